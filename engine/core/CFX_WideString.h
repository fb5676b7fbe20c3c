#pragma once

// Reference-counted UTF-16 string (FX_WCHAR = char16_t) with copy-on-write.
// Lengths and indices count UTF-16 code units, as on Windows, in V8, Qt and
// ICU, so a character outside the BMP counts two.

#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CFX_WideString {
 public:
  CFX_WideString() = default;
  CFX_WideString(const CFX_WideString& other) = default;
  CFX_WideString(CFX_WideString&& other) noexcept = default;
  CFX_WideString(const FX_WCHAR* str);  // NOLINT: implicit, as the engine allows
  CFX_WideString(const FX_WCHAR* str, FX_STRSIZE len);
  CFX_WideString(std::u16string_view view);  // NOLINT
  CFX_WideString(const std::u16string& str);  // NOLINT
  explicit CFX_WideString(FX_WCHAR ch);
  ~CFX_WideString() = default;

  CFX_WideString& operator=(const CFX_WideString& other) = default;
  CFX_WideString& operator=(CFX_WideString&& other) noexcept = default;
  CFX_WideString& operator=(const FX_WCHAR* str);
  CFX_WideString& operator=(std::u16string_view view);

  // Size and access.
  FX_STRSIZE GetLength() const;
  BOOL IsEmpty() const { return GetLength() == 0; }
  // Always zero-terminated; u"" for an empty string.
  const FX_WCHAR* c_str() const;
  std::u16string_view AsStringView() const;
  operator std::u16string_view() const { return AsStringView(); }  // NOLINT
  std::u16string ToU16String() const;
  // Code unit at index; 0 when the index is out of range.
  FX_WCHAR GetAt(FX_STRSIZE index) const;
  FX_WCHAR operator[](FX_STRSIZE index) const { return GetAt(index); }
  // Ignored when the index is out of range.
  void SetAt(FX_STRSIZE index, FX_WCHAR ch);
  void Empty();
  // Identity of the shared buffer (null when empty).
  const void* GetID() const;

  // Comparison (by code unit).
  bool operator==(const CFX_WideString& other) const;
  bool operator==(const FX_WCHAR* str) const;
  bool operator==(std::u16string_view view) const;
  bool operator==(const std::u16string& str) const { return *this == std::u16string_view(str); }
  bool operator!=(const CFX_WideString& other) const { return !(*this == other); }
  bool operator!=(const FX_WCHAR* str) const { return !(*this == str); }
  bool operator!=(std::u16string_view view) const { return !(*this == view); }
  bool operator!=(const std::u16string& str) const { return !(*this == str); }
  bool operator<(const CFX_WideString& other) const;
  bool Equal(std::u16string_view view) const { return *this == view; }
  // <0, 0, >0 by code unit.
  int Compare(std::u16string_view view) const;
  // Compares the case-folded texts (Unicode simple case folding).
  int CompareNoCase(std::u16string_view view) const;
  bool EqualNoCase(std::u16string_view view) const { return CompareNoCase(view) == 0; }

  // Concatenation.
  CFX_WideString& operator+=(const CFX_WideString& str);
  CFX_WideString& operator+=(const FX_WCHAR* str);
  CFX_WideString& operator+=(std::u16string_view view);
  CFX_WideString& operator+=(FX_WCHAR ch);
  void ConcatInPlace(const FX_WCHAR* data, FX_STRSIZE len);

  // printf-style formatting in the C locale. %s (also %ls, %S) takes a
  // const FX_WCHAR*, %hs a const char* (UTF-8), %c an FX_WCHAR passed as int;
  // the numeric conversions (%d %i %u %x %X %o %f %F %e %E %g %G %a %A %p, with
  // h hh l ll z j t L and I64 sizes) behave as in C. Width and precision of %s
  // count UTF-16 code units.
  void Format(const FX_WCHAR* fmt, ...);
  void FormatV(const FX_WCHAR* fmt, va_list args);
  static CFX_WideString FormatInteger(int value);
  static CFX_WideString FormatFloat(float value, int precision = -1);

  // Numbers at the start of the text (leading white space skipped), C locale;
  // 0 when there is none.
  float GetFloat() const;
  int GetInteger() const;

  // Searching; results are indices or -1.
  FX_STRSIZE Find(std::u16string_view sub, FX_STRSIZE start = 0) const;
  FX_STRSIZE Find(FX_WCHAR ch, FX_STRSIZE start = 0) const;
  FX_STRSIZE ReverseFind(FX_WCHAR ch) const;

  // Editing, as CFX_ByteString.
  FX_STRSIZE Replace(std::u16string_view old_sub, std::u16string_view new_sub);
  FX_STRSIZE Remove(FX_WCHAR ch);
  FX_STRSIZE Insert(FX_STRSIZE index, FX_WCHAR ch);
  FX_STRSIZE Delete(FX_STRSIZE index, FX_STRSIZE count = 1);
  CFX_WideString Mid(FX_STRSIZE first) const;
  CFX_WideString Mid(FX_STRSIZE first, FX_STRSIZE count) const;
  CFX_WideString Left(FX_STRSIZE count) const;
  CFX_WideString Right(FX_STRSIZE count) const;
  // Without arguments: white space (\t \n \v \f \r, space, and the Unicode
  // space separators).
  void TrimLeft();
  void TrimLeft(FX_WCHAR target);
  void TrimLeft(std::u16string_view targets);
  void TrimRight();
  void TrimRight(FX_WCHAR target);
  void TrimRight(std::u16string_view targets);
  void Trim() { TrimRight(); TrimLeft(); }
  // Full Unicode case mapping in the root locale (the length may change).
  void MakeLower();
  void MakeUpper();

  // Encodings. Invalid input never fails: bad UTF-8 sequences and unpaired
  // surrogates become U+FFFD.
  static CFX_WideString FromUTF8(std::string_view utf8);
  static CFX_WideString FromUTF8(const char* str, FX_STRSIZE len);
  CFX_ByteString UTF8Encode() const;
  // Bytes without byte-order mark; an odd last byte is ignored.
  static CFX_WideString FromUTF16LE(const BYTE* data, FX_STRSIZE byte_len);
  static CFX_WideString FromUTF16BE(const BYTE* data, FX_STRSIZE byte_len);
  CFX_ByteString UTF16LE_Encode() const;
  CFX_ByteString UTF16BE_Encode() const;
  // Local (code page) text. `charset` names an ICU converter ("windows-1252",
  // "Shift_JIS", ...); null means the process's local code page, which is
  // UTF-8 unless SetLocalCharset changed it. Characters that the target cannot
  // hold become '?'; undecodable bytes become U+FFFD.
  static CFX_WideString FromLocal(std::string_view bytes, const char* charset = nullptr);
  CFX_ByteString ToLocal(const char* charset = nullptr) const;
  // Windows code page numbers: 1252, 932 (Shift-JIS), 936 (GBK), 949 (Korean),
  // 950 (Big5), 65001 (UTF-8), 1200/1201 (UTF-16LE/BE), and the other
  // windows-125x pages. An unknown code page gives an empty result.
  static CFX_WideString FromCodePage(std::string_view bytes, int code_page);
  CFX_ByteString ToCodePage(int code_page) const;
  static void SetLocalCharset(const char* charset);

  // Direct buffer access, as CFX_ByteString (lengths in code units).
  FX_WCHAR* GetBuffer(FX_STRSIZE min_len);
  void ReleaseBuffer(FX_STRSIZE new_len = -1);
  void Reserve(FX_STRSIZE len);

 private:
  std::u16string& Mutable();

  std::shared_ptr<std::u16string> data_;
};

CFX_WideString operator+(const CFX_WideString& a, const CFX_WideString& b);
CFX_WideString operator+(const CFX_WideString& a, const FX_WCHAR* b);
CFX_WideString operator+(const FX_WCHAR* a, const CFX_WideString& b);
CFX_WideString operator+(const CFX_WideString& a, FX_WCHAR b);
CFX_WideString operator+(FX_WCHAR a, const CFX_WideString& b);

template <>
struct std::hash<CFX_WideString> {
  size_t operator()(const CFX_WideString& str) const noexcept {
    return std::hash<std::u16string_view>()(str.AsStringView());
  }
};
