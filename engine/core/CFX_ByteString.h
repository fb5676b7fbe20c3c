#pragma once

// Reference-counted byte string with copy-on-write. Holds any bytes (embedded
// zeros included); lengths and indices are FX_STRSIZE (int). Copies share one
// buffer until one of them is changed.

#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fx_system.h"

class CFX_WideString;

class CFX_ByteString {
 public:
  CFX_ByteString() = default;
  CFX_ByteString(const CFX_ByteString& other) = default;
  CFX_ByteString(CFX_ByteString&& other) noexcept = default;
  CFX_ByteString(const char* str);  // NOLINT: implicit, as the engine allows
  CFX_ByteString(const char* str, FX_STRSIZE len);
  CFX_ByteString(const BYTE* data, FX_STRSIZE len);
  CFX_ByteString(std::string_view view);  // NOLINT
  explicit CFX_ByteString(const std::string& str);
  explicit CFX_ByteString(char ch);
  ~CFX_ByteString() = default;

  CFX_ByteString& operator=(const CFX_ByteString& other) = default;
  CFX_ByteString& operator=(CFX_ByteString&& other) noexcept = default;
  CFX_ByteString& operator=(const char* str);
  CFX_ByteString& operator=(std::string_view view);

  // Size and access.
  FX_STRSIZE GetLength() const;
  BOOL IsEmpty() const { return GetLength() == 0; }
  // Always zero-terminated; "" for an empty string.
  const char* c_str() const;
  const char* GetCStr() const { return c_str(); }
  const BYTE* GetPtr() const { return reinterpret_cast<const BYTE*>(c_str()); }
  const BYTE* raw_str() const { return GetPtr(); }
  // Inline: every dictionary look-up compares keys through it.
  std::string_view AsStringView() const { return data_ ? std::string_view(*data_) : std::string_view(); }
  operator std::string_view() const { return AsStringView(); }  // NOLINT
  std::string ToStdString() const;
  // Byte at index; 0 when the index is out of range.
  BYTE GetAt(FX_STRSIZE index) const;
  BYTE operator[](FX_STRSIZE index) const { return GetAt(index); }
  // Ignored when the index is out of range.
  void SetAt(FX_STRSIZE index, char ch);
  void Empty();
  void Load(const BYTE* data, FX_STRSIZE len);
  // Identity of the shared buffer (null when empty); copies compare equal
  // until one of them is changed.
  const void* GetID() const;

  // Comparison (bytewise).
  bool operator==(const CFX_ByteString& other) const;
  bool operator==(const char* str) const;
  bool operator==(std::string_view view) const;
  bool operator==(const std::string& str) const { return *this == std::string_view(str); }
  bool operator!=(const CFX_ByteString& other) const { return !(*this == other); }
  bool operator!=(const char* str) const { return !(*this == str); }
  bool operator!=(std::string_view view) const { return !(*this == view); }
  bool operator!=(const std::string& str) const { return !(*this == str); }
  bool operator<(const CFX_ByteString& other) const;
  bool Equal(std::string_view view) const { return *this == view; }
  // ASCII case-insensitive.
  bool EqualNoCase(std::string_view view) const;
  // <0, 0, >0 like strcmp, bytes unsigned.
  int Compare(std::string_view view) const;
  int CompareNoCase(std::string_view view) const;

  // Concatenation.
  CFX_ByteString& operator+=(const CFX_ByteString& str);
  CFX_ByteString& operator+=(const char* str);
  CFX_ByteString& operator+=(std::string_view view);
  CFX_ByteString& operator+=(char ch);
  void ConcatInPlace(const char* data, FX_STRSIZE len);

  // printf-style formatting, always with the C locale's number text.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);
  static CFX_ByteString FormatInteger(int value);
  // "%.<precision>f" in the C locale; a negative precision gives the engine's
  // shortest number text (see fx_number_text.h).
  static CFX_ByteString FormatFloat(float value, int precision = -1);

  // Searching; results are indices or -1.
  FX_STRSIZE Find(std::string_view sub, FX_STRSIZE start = 0) const;
  FX_STRSIZE Find(char ch, FX_STRSIZE start = 0) const;
  FX_STRSIZE ReverseFind(char ch) const;

  // Editing; counts and new lengths are returned as the engine does.
  FX_STRSIZE Replace(std::string_view old_sub, std::string_view new_sub);
  FX_STRSIZE Remove(char ch);
  FX_STRSIZE Insert(FX_STRSIZE index, char ch);
  FX_STRSIZE Delete(FX_STRSIZE index, FX_STRSIZE count = 1);
  CFX_ByteString Mid(FX_STRSIZE first) const;
  CFX_ByteString Mid(FX_STRSIZE first, FX_STRSIZE count) const;
  CFX_ByteString Left(FX_STRSIZE count) const;
  CFX_ByteString Right(FX_STRSIZE count) const;
  // Without arguments: ASCII white space (space, \t, \n, \v, \f, \r).
  void TrimLeft();
  void TrimLeft(char target);
  void TrimLeft(std::string_view targets);
  void TrimRight();
  void TrimRight(char target);
  void TrimRight(std::string_view targets);
  void Trim() { TrimRight(); TrimLeft(); }
  void MakeLower();
  void MakeUpper();

  // Conversions. Wide text is UTF-16; UTF-8 is the byte form used here
  // for "local" text unless a code page is named (CFX_WideString::ToLocal).
  static CFX_ByteString FromUnicode(const CFX_WideString& str);
  static CFX_ByteString FromUnicode(const FX_WCHAR* str, FX_STRSIZE len = -1);
  CFX_WideString UTF8Decode() const;
  // Decimal integer prefix, like atoi in the C locale (0 when none).
  int GetInteger() const;
  float GetFloat() const;

  // Direct buffer access: GetBuffer returns room for at least min_len bytes
  // (plus the terminator) that the caller may write; ReleaseBuffer sets the
  // length (-1: up to the first zero byte).
  char* GetBuffer(FX_STRSIZE min_len);
  void ReleaseBuffer(FX_STRSIZE new_len = -1);
  void Reserve(FX_STRSIZE len);

 private:
  std::string& Mutable();

  std::shared_ptr<std::string> data_;
};

CFX_ByteString operator+(const CFX_ByteString& a, const CFX_ByteString& b);
CFX_ByteString operator+(const CFX_ByteString& a, const char* b);
CFX_ByteString operator+(const char* a, const CFX_ByteString& b);
CFX_ByteString operator+(const CFX_ByteString& a, char b);
CFX_ByteString operator+(char a, const CFX_ByteString& b);

template <>
struct std::hash<CFX_ByteString> {
  size_t operator()(const CFX_ByteString& str) const noexcept {
    return std::hash<std::string_view>()(str.AsStringView());
  }
};
