#pragma once

// Growable UTF-16 text buffer; numbers are appended as in CFX_ByteTextBuf.

#include <string>
#include <string_view>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_WideTextBuf {
 public:
  CFX_WideTextBuf() = default;

  void EstimateSize(FX_STRSIZE size, FX_STRSIZE step = 0);
  void AppendChar(FX_WCHAR ch);

  // A single character, not its code as a number.
  CFX_WideTextBuf& operator<<(FX_WCHAR ch);
  CFX_WideTextBuf& operator<<(int i);
  CFX_WideTextBuf& operator<<(unsigned int i);
  CFX_WideTextBuf& operator<<(float f);
  CFX_WideTextBuf& operator<<(double f);
  CFX_WideTextBuf& operator<<(const FX_WCHAR* str);
  CFX_WideTextBuf& operator<<(std::u16string_view str);
  CFX_WideTextBuf& operator<<(const CFX_WideString& str);
  CFX_WideTextBuf& operator<<(const CFX_WideTextBuf& buf);

  // Length in UTF-16 code units.
  FX_STRSIZE GetLength() const;
  const FX_WCHAR* GetBuffer() const { return data_.c_str(); }
  std::u16string_view AsStringView() const { return data_; }
  CFX_WideString GetWideString() const;
  void Delete(FX_STRSIZE start, FX_STRSIZE count);
  void Clear();

 private:
  void AppendAscii(std::string_view ascii);

  std::u16string data_;
};
