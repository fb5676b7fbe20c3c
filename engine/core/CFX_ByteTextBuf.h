#pragma once

// Growable byte buffer for building content streams and other texts. Floats
// are appended in the engine's number text (fx_number_text.h); integers in
// decimal.

#include <string>
#include <string_view>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CFX_ByteTextBuf {
 public:
  CFX_ByteTextBuf() = default;

  // Allocation hint (the engine's growth step); content is unchanged.
  void EstimateSize(FX_STRSIZE size, FX_STRSIZE step = 0);

  void AppendChar(int ch);
  void AppendBlock(const void* data, FX_STRSIZE size);
  void AppendString(std::string_view str);
  void AppendByte(BYTE byte) { AppendChar(byte); }

  // A single character, not its code as a number.
  CFX_ByteTextBuf& operator<<(char ch);
  CFX_ByteTextBuf& operator<<(int i);
  CFX_ByteTextBuf& operator<<(unsigned int i);
  CFX_ByteTextBuf& operator<<(INT64 i);
  CFX_ByteTextBuf& operator<<(UINT64 i);
  CFX_ByteTextBuf& operator<<(float f);
  // Narrowed to float, as the engine writes every real number.
  CFX_ByteTextBuf& operator<<(double f);
  CFX_ByteTextBuf& operator<<(const char* str);
  CFX_ByteTextBuf& operator<<(std::string_view str);
  CFX_ByteTextBuf& operator<<(const CFX_ByteString& str);
  CFX_ByteTextBuf& operator<<(const CFX_ByteTextBuf& buf);

  FX_STRSIZE GetSize() const;
  FX_STRSIZE GetLength() const { return GetSize(); }
  const BYTE* GetBuffer() const;
  std::string_view AsStringView() const { return data_; }
  CFX_ByteString GetByteString() const;
  // Removes count bytes from start (clipped to the content).
  void Delete(FX_STRSIZE start, FX_STRSIZE count);
  void Clear();

 private:
  std::string data_;
};
