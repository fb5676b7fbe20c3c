/*
 * Gives the byte string its behaviour over one shared buffer pointer, data_, where a null pointer
 * stands for an empty string. Constructors and assignments build a new buffer, while edits go
 * through Mutable or a helper from engine::detail that receives data_ itself, so that copies
 * sharing the buffer keep their bytes. Reads and comparisons work on the view from AsStringView
 * and copy nothing. Case handling is ASCII only, and conversions to and from wide text go through
 * CFX_WideString as UTF-8.
 */
#include "engine/core/CFX_ByteString.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_number_text.h"
#include "engine/core/fx_string_template.h"

using namespace engine::detail;

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Tests the range directly instead of calling tolower, so the locale has no say and bytes from
// 0x80 up, such as the parts of a UTF-8 sequence, pass unchanged.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

CFX_ByteString::CFX_ByteString(const char* str) {
  // Null and "" both leave data_ null, so no buffer is allocated for them.
  if (str && *str)
    data_ = std::make_shared<std::string>(str);
}

CFX_ByteString::CFX_ByteString(const char* str, FX_STRSIZE len) {
  if (!str || len == 0)
    return;
  // A negative length means zero-terminated text, measured here; a positive one is taken as given,
  // zeros included. For the bytes a, b, 0, c a length of -1 stores 2 bytes and a length of 4
  // stores all of them.
  if (len < 0)
    len = ClampStrLength(std::strlen(str));
  if (len > 0)
    data_ = std::make_shared<std::string>(str, static_cast<size_t>(len));
}

// Raw bytes need not end in a zero, so a negative length becomes 0 here and gives an empty string;
// passed on as it is, it would make the other constructor run strlen over the data.
CFX_ByteString::CFX_ByteString(const BYTE* data, FX_STRSIZE len)
    : CFX_ByteString(reinterpret_cast<const char*>(data), len < 0 ? 0 : len) {}

CFX_ByteString::CFX_ByteString(std::string_view view) : data_(MakeStrData(view)) {}

CFX_ByteString::CFX_ByteString(const std::string& str)
    : CFX_ByteString(std::string_view(str)) {}

// A zero ch still makes a string of length 1, unlike the pointer constructors, which stop at it.
CFX_ByteString::CFX_ByteString(char ch) : data_(std::make_shared<std::string>(1, ch)) {}

CFX_ByteString& CFX_ByteString::operator=(const char* str) {
  *this = CFX_ByteString(str);
  return *this;
}

CFX_ByteString& CFX_ByteString::operator=(std::string_view view) {
  *this = CFX_ByteString(view);
  return *this;
}

FX_STRSIZE CFX_ByteString::GetLength() const {
  return LengthOf(data_);
}

const char* CFX_ByteString::c_str() const {
  return CStrOf(data_);
}

std::string CFX_ByteString::ToStdString() const {
  return data_ ? *data_ : std::string();
}

BYTE CFX_ByteString::GetAt(FX_STRSIZE index) const {
  // This test must come before the dereference: an empty string may have no buffer at all, and its
  // length of 0 rejects every index.
  if (index < 0 || index >= GetLength())
    return 0;
  return static_cast<BYTE>((*data_)[index]);
}

void CFX_ByteString::SetAt(FX_STRSIZE index, char ch) {
  SetAtIn(data_, index, ch);
}

void CFX_ByteString::Empty() {
  data_.reset();
}

void CFX_ByteString::Load(const BYTE* data, FX_STRSIZE len) {
  *this = CFX_ByteString(data, len);
}

const void* CFX_ByteString::GetID() const {
  return data_ ? data_.get() : nullptr;
}

std::string& CFX_ByteString::Mutable() {
  return MutableOf(data_);
}

bool CFX_ByteString::operator==(const CFX_ByteString& other) const {
  // Copies that still share a buffer, or are both null, are settled by the pointer test without
  // looking at the bytes.
  return data_ == other.data_ || AsStringView() == other.AsStringView();
}

bool CFX_ByteString::operator==(const char* str) const {
  return AsStringView() == std::string_view(str ? str : "");
}

bool CFX_ByteString::operator==(std::string_view view) const {
  return AsStringView() == view;
}

bool CFX_ByteString::operator<(const CFX_ByteString& other) const {
  return Compare(other) < 0;
}

bool CFX_ByteString::EqualNoCase(std::string_view view) const {
  return CompareNoCase(view) == 0 && GetLength() == ClampStrLength(view.size());
}

int CFX_ByteString::Compare(std::string_view view) const {
  // std::string_view compares char_traits<char>, which orders as unsigned char.
  return CompareViews(AsStringView(), view);
}

// Both sides are folded to lower case, then the first difference decides; if there is none, the
// shorter string sorts first. "abc" against "ABD" compares c (99) with d (100) and gives -1, and
// "ab" against "ABC" gives -1 by length.
int CFX_ByteString::CompareNoCase(std::string_view view) const {
  std::string_view self = AsStringView();
  size_t n = std::min(self.size(), view.size());
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, 0xE9 would be negative and sort before 'a'; the cast keeps the
    // unsigned order that Compare uses.
    auto a = static_cast<unsigned char>(LowerAscii(self[i]));
    auto b = static_cast<unsigned char>(LowerAscii(view[i]));
    if (a != b)
      return a < b ? -1 : 1;
  }
  if (self.size() == view.size())
    return 0;
  return self.size() < view.size() ? -1 : 1;
}

CFX_ByteString& CFX_ByteString::operator+=(const CFX_ByteString& str) {
  AppendTo(data_, str.data_);
  return *this;
}

CFX_ByteString& CFX_ByteString::operator+=(const char* str) {
  return *this += std::string_view(str ? str : "");
}

CFX_ByteString& CFX_ByteString::operator+=(std::string_view view) {
  AppendTo(data_, view);
  return *this;
}

CFX_ByteString& CFX_ByteString::operator+=(char ch) {
  Mutable().push_back(ch);
  return *this;
}

void CFX_ByteString::ConcatInPlace(const char* data, FX_STRSIZE len) {
  // A negative length appends nothing here; it does not mean "measure the text" as it does in the
  // constructor.
  if (data && len > 0)
    *this += std::string_view(data, static_cast<size_t>(len));
}

void CFX_ByteString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

// The text is complete before the old buffer is let go, so an argument may point into this same
// string, as in s.Format("%s!", s.c_str()).
void CFX_ByteString::FormatV(const char* fmt, va_list args) {
  *this = CFX_ByteString(FX_FormatCLocaleV(fmt ? fmt : "", args));
}

CFX_ByteString CFX_ByteString::FormatInteger(int value) {
  return CFX_ByteString(FX_FormatCLocale("%d", value));
}

CFX_ByteString CFX_ByteString::FormatFloat(float value, int precision) {
  if (precision < 0)
    return CFX_ByteString(FX_FloatToText(value));
  return CFX_ByteString(FX_FormatF(value, precision));
}

FX_STRSIZE CFX_ByteString::Find(std::string_view sub, FX_STRSIZE start) const {
  return FindIn(AsStringView(), sub, start);
}

FX_STRSIZE CFX_ByteString::Find(char ch, FX_STRSIZE start) const {
  return Find(std::string_view(&ch, 1), start);
}

FX_STRSIZE CFX_ByteString::ReverseFind(char ch) const {
  return ReverseFindIn(AsStringView(), ch);
}

FX_STRSIZE CFX_ByteString::Replace(std::string_view old_sub, std::string_view new_sub) {
  return ReplaceIn(data_, old_sub, new_sub);
}

FX_STRSIZE CFX_ByteString::Remove(char ch) {
  return RemoveIn(data_, ch);
}

FX_STRSIZE CFX_ByteString::Insert(FX_STRSIZE index, char ch) {
  return InsertIn(data_, index, ch);
}

FX_STRSIZE CFX_ByteString::Delete(FX_STRSIZE index, FX_STRSIZE count) {
  return DeleteIn(data_, index, count);
}

CFX_ByteString CFX_ByteString::Mid(FX_STRSIZE first) const {
  // Clamping first keeps a negative start from inflating the count: with length 5, a start of 2
  // gives 3 and a start of -1 gives 5, not 6. A start of 7 gives -2, which is passed on to MidOf.
  return Mid(first, GetLength() - std::max(first, 0));
}

CFX_ByteString CFX_ByteString::Mid(FX_STRSIZE first, FX_STRSIZE count) const {
  return MidOf(*this, first, count);
}

CFX_ByteString CFX_ByteString::Left(FX_STRSIZE count) const {
  return Mid(0, count);
}

CFX_ByteString CFX_ByteString::Right(FX_STRSIZE count) const {
  return RightOf(*this, count);
}

void CFX_ByteString::TrimLeft() {
  TrimLeft(kWhiteSpace);
}

void CFX_ByteString::TrimLeft(char target) {
  TrimLeft(std::string_view(&target, 1));
}

void CFX_ByteString::TrimLeft(std::string_view targets) {
  TrimLeftIn(data_, IsOneOf(targets));
}

void CFX_ByteString::TrimRight() {
  TrimRight(kWhiteSpace);
}

void CFX_ByteString::TrimRight(char target) {
  TrimRight(std::string_view(&target, 1));
}

void CFX_ByteString::TrimRight(std::string_view targets) {
  TrimRightIn(data_, IsOneOf(targets));
}

void CFX_ByteString::MakeLower() {
  // Leaves before Mutable is called, as an empty string has nothing to change and needs no buffer.
  if (IsEmpty())
    return;
  for (char& c : Mutable())
    c = LowerAscii(c);
}

void CFX_ByteString::MakeUpper() {
  if (IsEmpty())
    return;
  for (char& c : Mutable())
    c = UpperAscii(c);
}

CFX_ByteString CFX_ByteString::FromUnicode(const CFX_WideString& str) {
  return str.UTF8Encode();
}

CFX_ByteString CFX_ByteString::FromUnicode(const FX_WCHAR* str, FX_STRSIZE len) {
  return CFX_WideString(str, len).UTF8Encode();
}

CFX_WideString CFX_ByteString::UTF8Decode() const {
  return CFX_WideString::FromUTF8(AsStringView());
}

int CFX_ByteString::GetInteger() const {
  return FX_atoi(AsStringView());
}

float CFX_ByteString::GetFloat() const {
  return static_cast<float>(FX_atof(AsStringView()));
}

char* CFX_ByteString::GetBuffer(FX_STRSIZE min_len) {
  return GetBufferOf(data_, min_len);
}

// Bytes written through GetBuffer count only once the length is set here. Data that may contain
// zeros needs an explicit new_len, since -1 cuts it at the first one.
void CFX_ByteString::ReleaseBuffer(FX_STRSIZE new_len) {
  ReleaseBufferOf(data_, new_len);
}

void CFX_ByteString::Reserve(FX_STRSIZE len) {
  ReserveIn(data_, len);
}

CFX_ByteString operator+(const CFX_ByteString& a, const CFX_ByteString& b) {
  return Concat(a, b);
}

CFX_ByteString operator+(const CFX_ByteString& a, const char* b) {
  return Concat(a, b);
}

CFX_ByteString operator+(const char* a, const CFX_ByteString& b) {
  // Wrapping the left side also turns a null pointer into an empty string.
  return Concat(CFX_ByteString(a), b);
}

CFX_ByteString operator+(const CFX_ByteString& a, char b) {
  return Concat(a, b);
}

CFX_ByteString operator+(char a, const CFX_ByteString& b) {
  return Concat(CFX_ByteString(a), b);
}
