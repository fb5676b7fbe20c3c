#include "platform/filemap/MappedView.h"

#include <sys/mman.h>

#include <cstring>

namespace platform {

MappedView::MappedView(void* base, size_t baseLength, size_t skip, size_t size, bool writable)
    : base_(base),
      baseLength_(baseLength),
      data_(static_cast<uint8_t*>(base) + skip),
      size_(size),
      writable_(writable) {}

MappedView::~MappedView() {
  if (base_) munmap(base_, baseLength_);
}

bool MappedView::InBounds(size_t offset, size_t count) const {
  return offset <= size_ && count <= size_ - offset;
}

BOOL MappedView::Read(size_t offset, void* out, size_t count) const {
  if (!InBounds(offset, count) || (count && !out)) return FALSE;
  if (count) std::memcpy(out, data_ + offset, count);
  return TRUE;
}

BOOL MappedView::Write(size_t offset, const void* bytes, size_t count) {
  if (!writable_ || !InBounds(offset, count) || (count && !bytes)) return FALSE;
  if (count) std::memcpy(data_ + offset, bytes, count);
  return TRUE;
}

BOOL MappedView::ReadInt32(size_t offset, int32_t* value) const {
  uint8_t b[4];
  if (!value || !Read(offset, b, 4)) return FALSE;
  *value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
  return TRUE;
}

BOOL MappedView::WriteInt32(size_t offset, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return Write(offset, b, 4);
}

BOOL MappedView::ReadUtf16String(size_t offset, std::u16string* text, size_t* next) const {
  if (!text || offset > size_) return FALSE;
  std::u16string out;
  for (size_t pos = offset; InBounds(pos, 2); pos += 2) {
    const char16_t c = static_cast<char16_t>(data_[pos] | data_[pos + 1] << 8);
    if (c == 0) {
      *text = std::move(out);
      if (next) *next = pos + 2;
      return TRUE;
    }
    out.push_back(c);
  }
  return FALSE;
}

BOOL MappedView::WriteUtf16String(size_t offset, const std::u16string& text, size_t* next) {
  const size_t count = (text.size() + 1) * 2;
  if (!writable_ || !InBounds(offset, count)) return FALSE;
  size_t pos = offset;
  for (char16_t c : text) {
    data_[pos++] = static_cast<uint8_t>(c);
    data_[pos++] = static_cast<uint8_t>(c >> 8);
  }
  data_[pos++] = 0;
  data_[pos++] = 0;
  if (next) *next = pos;
  return TRUE;
}

}  // namespace platform
