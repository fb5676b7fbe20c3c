/*
 * Collects text and raw bytes in one std::string, data_, which the append methods and << overloads
 * extend at its end. Numbers become text first, and each << returns the buffer so that calls can
 * be chained. Results are read back as a pointer and size or as a byte string.
 */
#include "engine/core/CFX_ByteTextBuf.h"

#include <algorithm>
#include <climits>

#include "engine/core/fx_number_text.h"

void CFX_ByteTextBuf::EstimateSize(FX_STRSIZE size, FX_STRSIZE step) {
  (void)step;
  // A negative size cast to size_t would be huge and make reserve throw.
  if (size > 0)
    data_.reserve(static_cast<size_t>(size));
}

void CFX_ByteTextBuf::AppendChar(int ch) {
  // Keeps just the low byte: 0x141 is stored as 0x41.
  data_.push_back(static_cast<char>(ch));
}

void CFX_ByteTextBuf::AppendBlock(const void* data, FX_STRSIZE size) {
  // A null block or a size of zero or less adds nothing; a negative size must not reach the cast.
  if (data && size > 0)
    data_.append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void CFX_ByteTextBuf::AppendString(std::string_view str) {
  data_.append(str);
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(char ch) {
  data_.push_back(ch);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(int i) {
  data_ += std::to_string(i);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(unsigned int i) {
  data_ += std::to_string(i);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(INT64 i) {
  data_ += std::to_string(i);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(UINT64 i) {
  data_ += std::to_string(i);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(float f) {
  char buf[FX_FTOA_BUFSIZE];
  FX_STRSIZE len = FX_ftoa(f, buf);
  // Appends by the returned length, so buf needs no terminating zero.
  data_.append(buf, static_cast<size_t>(len));
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(double f) {
  // Digits beyond float precision are lost: 16777217.0 is written from 16777216.0f.
  return *this << static_cast<float>(f);
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(const char* str) {
  // Null adds nothing. Otherwise the text ends at its first zero byte, unlike the string_view
  // overload, which keeps embedded zeros.
  if (str)
    data_.append(str);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(std::string_view str) {
  data_.append(str);
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(const CFX_ByteString& str) {
  data_.append(str.AsStringView());
  return *this;
}

CFX_ByteTextBuf& CFX_ByteTextBuf::operator<<(const CFX_ByteTextBuf& buf) {
  data_.append(std::string(buf.data_));  // buf may be *this
  return *this;
}

FX_STRSIZE CFX_ByteTextBuf::GetSize() const {
  // Capped at INT_MAX so that a larger buffer does not report a negative size.
  return static_cast<FX_STRSIZE>(std::min<size_t>(data_.size(), INT_MAX));
}

const BYTE* CFX_ByteTextBuf::GetBuffer() const {
  // The pointer is good until the content next changes, since an append may move the storage.
  return reinterpret_cast<const BYTE*>(data_.data());
}

CFX_ByteString CFX_ByteTextBuf::GetByteString() const {
  return CFX_ByteString(std::string_view(data_));
}

void CFX_ByteTextBuf::Delete(FX_STRSIZE start, FX_STRSIZE count) {
  // erase throws when start is past the end, so such calls return early. A count that is too large
  // is fine: start 2, count 10 on "abcde" leaves "ab".
  if (start < 0 || count <= 0 || static_cast<size_t>(start) >= data_.size())
    return;
  data_.erase(static_cast<size_t>(start), static_cast<size_t>(count));
}

void CFX_ByteTextBuf::Clear() {
  data_.clear();
}
