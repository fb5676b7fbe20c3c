#include "engine/core/CFX_ByteString.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_number_text.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

FX_STRSIZE ClampLength(size_t len) {
  return len > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<FX_STRSIZE>(len);
}

}  // namespace

CFX_ByteString::CFX_ByteString(const char* str) {
  if (str && *str)
    data_ = std::make_shared<std::string>(str);
}

CFX_ByteString::CFX_ByteString(const char* str, FX_STRSIZE len) {
  if (!str || len == 0)
    return;
  if (len < 0)
    len = ClampLength(std::strlen(str));
  if (len > 0)
    data_ = std::make_shared<std::string>(str, static_cast<size_t>(len));
}

CFX_ByteString::CFX_ByteString(const BYTE* data, FX_STRSIZE len)
    : CFX_ByteString(reinterpret_cast<const char*>(data), len < 0 ? 0 : len) {}

CFX_ByteString::CFX_ByteString(std::string_view view) {
  if (!view.empty())
    data_ = std::make_shared<std::string>(view);
}

CFX_ByteString::CFX_ByteString(const std::string& str)
    : CFX_ByteString(std::string_view(str)) {}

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
  return data_ ? ClampLength(data_->size()) : 0;
}

const char* CFX_ByteString::c_str() const {
  return data_ ? data_->c_str() : "";
}

std::string_view CFX_ByteString::AsStringView() const {
  return data_ ? std::string_view(*data_) : std::string_view();
}

std::string CFX_ByteString::ToStdString() const {
  return data_ ? *data_ : std::string();
}

BYTE CFX_ByteString::GetAt(FX_STRSIZE index) const {
  if (index < 0 || index >= GetLength())
    return 0;
  return static_cast<BYTE>((*data_)[index]);
}

void CFX_ByteString::SetAt(FX_STRSIZE index, char ch) {
  if (index < 0 || index >= GetLength())
    return;
  Mutable()[index] = ch;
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
  if (!data_)
    data_ = std::make_shared<std::string>();
  else if (data_.use_count() > 1)
    data_ = std::make_shared<std::string>(*data_);
  return *data_;
}

bool CFX_ByteString::operator==(const CFX_ByteString& other) const {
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
  return CompareNoCase(view) == 0 && GetLength() == ClampLength(view.size());
}

int CFX_ByteString::Compare(std::string_view view) const {
  // std::string_view compares char_traits<char>, which orders as unsigned char.
  int r = AsStringView().compare(view);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CFX_ByteString::CompareNoCase(std::string_view view) const {
  std::string_view self = AsStringView();
  size_t n = std::min(self.size(), view.size());
  for (size_t i = 0; i < n; ++i) {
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
  if (IsEmpty()) {
    data_ = str.data_;  // share instead of copying
    return *this;
  }
  return *this += str.AsStringView();
}

CFX_ByteString& CFX_ByteString::operator+=(const char* str) {
  return *this += std::string_view(str ? str : "");
}

CFX_ByteString& CFX_ByteString::operator+=(std::string_view view) {
  if (!view.empty())
    Mutable().append(view);
  return *this;
}

CFX_ByteString& CFX_ByteString::operator+=(char ch) {
  Mutable().push_back(ch);
  return *this;
}

void CFX_ByteString::ConcatInPlace(const char* data, FX_STRSIZE len) {
  if (data && len > 0)
    *this += std::string_view(data, static_cast<size_t>(len));
}

void CFX_ByteString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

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
  if (start < 0 || start > GetLength())
    return -1;
  size_t pos = AsStringView().find(sub, static_cast<size_t>(start));
  return pos == std::string_view::npos ? -1 : static_cast<FX_STRSIZE>(pos);
}

FX_STRSIZE CFX_ByteString::Find(char ch, FX_STRSIZE start) const {
  return Find(std::string_view(&ch, 1), start);
}

FX_STRSIZE CFX_ByteString::ReverseFind(char ch) const {
  size_t pos = AsStringView().rfind(ch);
  return pos == std::string_view::npos ? -1 : static_cast<FX_STRSIZE>(pos);
}

FX_STRSIZE CFX_ByteString::Replace(std::string_view old_sub, std::string_view new_sub) {
  if (old_sub.empty() || Find(old_sub) < 0)
    return 0;
  std::string_view self = AsStringView();
  std::string out;
  FX_STRSIZE count = 0;
  size_t pos = 0;
  while (true) {
    size_t hit = self.find(old_sub, pos);
    if (hit == std::string_view::npos)
      break;
    out.append(self.substr(pos, hit - pos));
    out.append(new_sub);
    pos = hit + old_sub.size();
    ++count;
  }
  out.append(self.substr(pos));
  *this = CFX_ByteString(out);
  return count;
}

FX_STRSIZE CFX_ByteString::Remove(char ch) {
  if (Find(ch) < 0)
    return 0;
  std::string& s = Mutable();
  size_t before = s.size();
  s.erase(std::remove(s.begin(), s.end(), ch), s.end());
  FX_STRSIZE removed = static_cast<FX_STRSIZE>(before - s.size());
  if (s.empty())
    data_.reset();
  return removed;
}

FX_STRSIZE CFX_ByteString::Insert(FX_STRSIZE index, char ch) {
  FX_STRSIZE len = GetLength();
  index = std::clamp(index, 0, len);
  Mutable().insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

FX_STRSIZE CFX_ByteString::Delete(FX_STRSIZE index, FX_STRSIZE count) {
  FX_STRSIZE len = GetLength();
  if (index < 0 || index >= len || count <= 0)
    return len;
  count = std::min(count, len - index);
  Mutable().erase(static_cast<size_t>(index), static_cast<size_t>(count));
  if (GetLength() == 0)
    data_.reset();
  return GetLength();
}

CFX_ByteString CFX_ByteString::Mid(FX_STRSIZE first) const {
  return Mid(first, GetLength() - std::max(first, 0));
}

CFX_ByteString CFX_ByteString::Mid(FX_STRSIZE first, FX_STRSIZE count) const {
  FX_STRSIZE len = GetLength();
  first = std::max(first, 0);
  if (first >= len || count <= 0)
    return CFX_ByteString();
  count = std::min(count, len - first);
  if (first == 0 && count == len)
    return *this;
  return CFX_ByteString(AsStringView().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CFX_ByteString CFX_ByteString::Left(FX_STRSIZE count) const {
  return Mid(0, count);
}

CFX_ByteString CFX_ByteString::Right(FX_STRSIZE count) const {
  FX_STRSIZE len = GetLength();
  count = std::clamp(count, 0, len);
  return Mid(len - count, count);
}

void CFX_ByteString::TrimLeft() {
  TrimLeft(kWhiteSpace);
}

void CFX_ByteString::TrimLeft(char target) {
  TrimLeft(std::string_view(&target, 1));
}

void CFX_ByteString::TrimLeft(std::string_view targets) {
  std::string_view self = AsStringView();
  size_t pos = self.find_first_not_of(targets);
  if (pos == 0)
    return;
  if (pos == std::string_view::npos)
    Empty();
  else
    *this = CFX_ByteString(self.substr(pos));
}

void CFX_ByteString::TrimRight() {
  TrimRight(kWhiteSpace);
}

void CFX_ByteString::TrimRight(char target) {
  TrimRight(std::string_view(&target, 1));
}

void CFX_ByteString::TrimRight(std::string_view targets) {
  std::string_view self = AsStringView();
  size_t pos = self.find_last_not_of(targets);
  if (pos == std::string_view::npos) {
    Empty();
    return;
  }
  if (pos + 1 == self.size())
    return;
  Mutable().resize(pos + 1);
}

void CFX_ByteString::MakeLower() {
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
  std::string& s = Mutable();
  if (min_len > 0 && static_cast<size_t>(min_len) > s.size())
    s.resize(static_cast<size_t>(min_len));
  return s.data();
}

void CFX_ByteString::ReleaseBuffer(FX_STRSIZE new_len) {
  if (!data_)
    return;
  std::string& s = Mutable();
  if (new_len < 0)
    new_len = ClampLength(std::strlen(s.c_str()));
  s.resize(std::min(static_cast<size_t>(new_len), s.size()));
  if (s.empty())
    data_.reset();
}

void CFX_ByteString::Reserve(FX_STRSIZE len) {
  if (len > 0)
    Mutable().reserve(static_cast<size_t>(len));
}

CFX_ByteString operator+(const CFX_ByteString& a, const CFX_ByteString& b) {
  CFX_ByteString r(a);
  r += b;
  return r;
}

CFX_ByteString operator+(const CFX_ByteString& a, const char* b) {
  CFX_ByteString r(a);
  r += b;
  return r;
}

CFX_ByteString operator+(const char* a, const CFX_ByteString& b) {
  CFX_ByteString r(a);
  r += b;
  return r;
}

CFX_ByteString operator+(const CFX_ByteString& a, char b) {
  CFX_ByteString r(a);
  r += b;
  return r;
}

CFX_ByteString operator+(char a, const CFX_ByteString& b) {
  CFX_ByteString r(a);
  r += b;
  return r;
}
