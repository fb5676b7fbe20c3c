#pragma once

// One mapped view of a named file mapping (MapViewOfFile). Every access goes
// through bounds checks: a read or write that would cross the end of the view
// fails and touches nothing. The view stays valid after the mapping object
// that made it is closed, as on Windows; it is unmapped when destroyed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/fx_system.h"

namespace platform {

class MappedView {
 public:
  MappedView(void* base, size_t baseLength, size_t skip, size_t size, bool writable);
  ~MappedView();
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  size_t GetSize() const { return size_; }
  bool IsWritable() const { return writable_; }
  // Raw bytes, for callers that check bounds themselves.
  const uint8_t* GetData() const { return data_; }
  // Null for a read-only view.
  uint8_t* GetWritableData() { return writable_ ? data_ : nullptr; }

  // Copies `count` bytes at `offset`; FALSE (nothing copied) past the end.
  BOOL Read(size_t offset, void* out, size_t count) const;
  // FALSE past the end or on a read-only view.
  BOOL Write(size_t offset, const void* bytes, size_t count);

  // Little-endian 32-bit integers, as the mapping layouts store them.
  BOOL ReadInt32(size_t offset, int32_t* value) const;
  BOOL WriteInt32(size_t offset, int32_t value);

  // A UTF-16LE string ending with a 16-bit zero, starting at `offset`. On
  // success `*next` (when given) is the offset just after the zero. FALSE
  // when no zero comes before the end of the view.
  BOOL ReadUtf16String(size_t offset, std::u16string* text, size_t* next = nullptr) const;
  // Writes the text and its 16-bit zero; `*next` as above.
  BOOL WriteUtf16String(size_t offset, const std::u16string& text, size_t* next = nullptr);

 private:
  bool InBounds(size_t offset, size_t count) const;

  void* base_;
  size_t baseLength_;
  uint8_t* data_;
  size_t size_;
  bool writable_;
};

}  // namespace platform
