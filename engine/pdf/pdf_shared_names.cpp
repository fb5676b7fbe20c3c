#include "engine/pdf/pdf_shared_names.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

constexpr const char* kNames[] = {
#define PDF_MAKE_NAME(STRING, NAME) STRING,
#include "mupdf/pdf/name-table.h"
#undef PDF_MAKE_NAME
};

// The table's names in order, put in order when the program is built.
constexpr auto kOrder = [] {
  std::array<std::string_view, std::size(kNames)> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = kNames[i];
  std::sort(order.begin(), order.end());
  return order;
}();

// Where each name of the table stands in kOrder.
constexpr auto kSortedIndex = [] {
  std::array<size_t, std::size(kNames)> index{};
  for (size_t i = 0; i < index.size(); ++i)
    index[i] = static_cast<size_t>(std::lower_bound(kOrder.begin(), kOrder.end(), std::string_view(kNames[i])) -
                                   kOrder.begin());
  return index;
}();

constexpr size_t kLongest = [] {
  size_t longest = 0;
  for (const std::string_view name : kOrder) longest = std::max(longest, name.size());
  return longest;
}();

// Each name's shared string, made when the name is first met: most
// processes meet a few dozen of them, and making all five hundred strings
// at the first name was a good part of the start of a short one (a page
// drawn or a file saved by a command).
struct SharedNames {
  std::array<std::atomic<const CFX_ByteString*>, kOrder.size()> strings{};
};

// Never destroyed: objects freed while the process ends still copy keys.
SharedNames& TheNames() {
  static SharedNames* names = new SharedNames;
  return *names;
}

// The shared string of kOrder's name at `sorted`, made on first use.
const CFX_ByteString& SharedAt(size_t sorted) {
  std::atomic<const CFX_ByteString*>& slot = TheNames().strings[sorted];
  const CFX_ByteString* string = slot.load(std::memory_order_acquire);
  if (!string) {
    // Two threads may make it at once: the first to store it wins, and
    // the other's goes.
    auto* made = new CFX_ByteString(kOrder[sorted]);
    const CFX_ByteString* expected = nullptr;
    if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
      string = made;
    } else {
      delete made;
      string = expected;
    }
  }
  return *string;
}

}  // namespace

CFX_ByteString PDF_SharedName(std::string_view name) {
  if (name.empty() || name.size() > kLongest) return CFX_ByteString(name);
  const auto it = std::lower_bound(kOrder.begin(), kOrder.end(), name);
  if (it == kOrder.end() || *it != name) return CFX_ByteString(name);
  return SharedAt(static_cast<size_t>(it - kOrder.begin()));
}

CFX_ByteString PDF_SharedTableName(size_t index) {
  return index < kSortedIndex.size() ? SharedAt(kSortedIndex[index]) : CFX_ByteString();
}

int PDF_SharedNameNumber(std::string_view name) {
  if (name.empty() || name.size() > kLongest) return -1;
  const auto it = std::lower_bound(kOrder.begin(), kOrder.end(), name);
  if (it == kOrder.end() || *it != name) return -1;
  return static_cast<int>(it - kOrder.begin());
}

int PDF_SharedTableNameNumber(size_t index) {
  return index < kSortedIndex.size() ? static_cast<int>(kSortedIndex[index]) : -1;
}

const CFX_ByteString& PDF_SharedNameOfNumber(int number) { return SharedAt(static_cast<size_t>(number)); }
