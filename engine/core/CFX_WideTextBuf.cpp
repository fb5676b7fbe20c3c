/*
 * Builds up UTF-16 text in one growing string. Numbers are turned into ASCII text first and
 * widened by AppendAscii, while strings and other buffers are appended unit by unit. The stream
 * operators return the buffer itself, so appends can be chained before GetWideString hands over
 * the result.
 */
#include "engine/core/CFX_WideTextBuf.h"

#include <algorithm>
#include <climits>

#include "engine/core/fx_number_text.h"

void CFX_WideTextBuf::EstimateSize(FX_STRSIZE size, FX_STRSIZE step) {
  (void)step;
  if (size > 0)
    data_.reserve(static_cast<size_t>(size));
}

void CFX_WideTextBuf::AppendChar(FX_WCHAR ch) {
  data_.push_back(ch);
}

void CFX_WideTextBuf::AppendAscii(std::string_view ascii) {
  // Widens char by char with no decoding, so only ASCII comes out right: a UTF-8 sequence would
  // become several unrelated code units.
  data_.append(ascii.begin(), ascii.end());
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(FX_WCHAR ch) {
  data_.push_back(ch);
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(int i) {
  AppendAscii(std::to_string(i));
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(unsigned int i) {
  AppendAscii(std::to_string(i));
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(float f) {
  AppendAscii(FX_FloatToText(f));
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(double f) {
  // Narrowed so that doubles and floats share one text form; digits beyond float precision are
  // lost.
  return *this << static_cast<float>(f);
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(const FX_WCHAR* str) {
  if (str)
    data_.append(str);
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(std::u16string_view str) {
  data_.append(str);
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(const CFX_WideString& str) {
  data_.append(str.AsStringView());
  return *this;
}

CFX_WideTextBuf& CFX_WideTextBuf::operator<<(const CFX_WideTextBuf& buf) {
  data_.append(std::u16string(buf.data_));  // buf may be *this
  return *this;
}

FX_STRSIZE CFX_WideTextBuf::GetLength() const {
  return static_cast<FX_STRSIZE>(std::min<size_t>(data_.size(), INT_MAX));
}

CFX_WideString CFX_WideTextBuf::GetWideString() const {
  return CFX_WideString(std::u16string_view(data_));
}

void CFX_WideTextBuf::Delete(FX_STRSIZE start, FX_STRSIZE count) {
  if (start < 0 || count <= 0 || static_cast<size_t>(start) >= data_.size())
    return;
  // A count past the end is cut by erase: Delete(3, 10) on 5 units removes 2.
  data_.erase(static_cast<size_t>(start), static_cast<size_t>(count));
}

void CFX_WideTextBuf::Clear() {
  data_.clear();
}
