#include "app/dialogs/tests/dialogs_test_support.h"

#include <algorithm>

#include "engine/pdf/pdf_filters.h"

namespace fvtest {

void PackBuilder::Add(uint32_t id, uint32_t type, const Bytes& plain) {
  entries_.push_back({id, type, plain, false});
}

void PackBuilder::AddEmpty(uint32_t id, uint32_t type) { entries_.push_back({id, type, {}, true}); }

void PackBuilder::Build(bool keepOrder) {
  std::vector<Entry> sorted = entries_;
  if (!keepOrder) {
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
      return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
  }
  index_.clear();
  data_.clear();
  for (const Entry& e : sorted) {
    std::vector<BYTE> coded;
    if (!e.empty) {
      if (e.type == 2)
        PDF_RunLengthEncode(e.plain.data(), e.plain.size(), &coded);
      else
        PDF_FlateEncode(e.plain.data(), e.plain.size(), &coded);
    }
    index_.push_back(e.id);
    index_.push_back(e.type);
    index_.push_back(static_cast<uint32_t>(data_.size()));
    index_.push_back(static_cast<uint32_t>(coded.size()));
    data_.insert(data_.end(), coded.begin(), coded.end());
  }
}

Bytes MakeDib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
              const std::vector<uint32_t>& pixels, bool clrUsedZero) {
  ByteWriter w;
  w.U32(40);
  w.U32(static_cast<uint32_t>(width));
  w.U32(static_cast<uint32_t>(height));
  w.U16(1);
  w.U16(static_cast<uint16_t>(bitCount));
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(clrUsedZero ? 0 : static_cast<uint32_t>(palette.size()));
  w.U32(0);
  const size_t tableEntries =
      bitCount <= 8 ? (clrUsedZero ? (size_t{1} << bitCount) : palette.size()) : 0;
  for (size_t i = 0; i < tableEntries; ++i) {
    const uint32_t rgb = i < palette.size() ? palette[i] : 0;
    w.U8(static_cast<uint8_t>(rgb));
    w.U8(static_cast<uint8_t>(rgb >> 8));
    w.U8(static_cast<uint8_t>(rgb >> 16));
    w.U8(0);
  }
  const int stride = ((width * bitCount + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
      if (bitCount == 8) {
        row[static_cast<size_t>(x)] = static_cast<uint8_t>(p);
      } else if (bitCount == 4) {
        row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(p << (x % 2 ? 0 : 4));
      } else if (bitCount == 24) {
        row[static_cast<size_t>(x * 3)] = static_cast<uint8_t>(p);
        row[static_cast<size_t>(x * 3 + 1)] = static_cast<uint8_t>(p >> 8);
        row[static_cast<size_t>(x * 3 + 2)] = static_cast<uint8_t>(p >> 16);
      }
    }
    w.bytes.insert(w.bytes.end(), row.begin(), row.end());
  }
  return w.bytes;
}

Bytes MakeStringBlock(const std::vector<std::u16string>& strings) {
  ByteWriter w;
  for (size_t i = 0; i < 16; ++i) {
    const std::u16string text = i < strings.size() ? strings[i] : std::u16string();
    w.U16(static_cast<uint16_t>(text.size()));
    for (char16_t c : text) w.U16(static_cast<uint16_t>(c));
  }
  return w.bytes;
}

}  // namespace fvtest
