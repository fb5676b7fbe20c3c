#include "engine/pdf/pdf_shared_names.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr const char* kNames[] = {
#define PDF_MAKE_NAME(STRING, NAME) STRING,
#include "mupdf/pdf/name-table.h"
#undef PDF_MAKE_NAME
};

struct SharedNames {
  SharedNames() {
    names.reserve(std::size(kNames));
    for (const char* name : kNames) {
      const std::string_view view(name);
      longest = std::max(longest, view.size());
      names.emplace(view, CFX_ByteString(view));
    }
  }
  // Read only once made.
  std::unordered_map<std::string_view, CFX_ByteString> names;
  size_t longest = 0;
};

// Never destroyed: objects freed while the process ends still copy keys.
const SharedNames& TheNames() {
  static const SharedNames* names = new SharedNames;
  return *names;
}

}  // namespace

CFX_ByteString PDF_SharedName(std::string_view name) {
  const SharedNames& shared = TheNames();
  if (name.empty() || name.size() > shared.longest) return CFX_ByteString(name);
  const auto it = shared.names.find(name);
  return it != shared.names.end() ? it->second : CFX_ByteString(name);
}
