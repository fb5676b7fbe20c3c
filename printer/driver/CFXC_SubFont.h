#pragma once

// The PDF fonts a Unicode font (not embedded) is split into, one per
// character set: CJK charsets become Type 0 fonts over a predefined UCS-2
// CMap, other charsets single-byte TrueType fonts (WinAnsi, with
// /Differences for the charset's upper half), and characters no charset
// holds go to custom single-byte fonts whose codes are handed out in turn.

#include <array>
#include <cstdint>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CFXC_Font;

// The charset of custom subfonts.
constexpr int FXC_CUSTOM_CHARSET = 255;

class CFXC_SubFont {
 public:
  // Takes the subfont's object number.
  CFXC_SubFont(CFXC_Font* owner, int charset);
  virtual ~CFXC_SubFont() = default;
  CFXC_SubFont(const CFXC_SubFont&) = delete;
  CFXC_SubFont& operator=(const CFXC_SubFont&) = delete;

  virtual void WriteFont(int descriptorNum) = 0;
  // Width of a character at its code, 1/1000 em.
  virtual int GetWidth(FX_WCHAR unicode, int code) = 0;
  // The first nonzero width (the descriptor's /MissingWidth of a fixed-pitch
  // font).
  virtual int GetFirstWidth() = 0;
  // The code given to a character; 0 when the subfont cannot take it.
  virtual int AddChar(FX_WCHAR unicode) { return 0; }
  virtual int GetObjectNumber(BOOL vertical) { return m_nObjNum; }

  int GetCharset() const { return m_nCharset; }

 protected:
  CFXC_Font* m_pOwner;
  int m_nCharset;
  int m_nObjNum;
};

// A CJK charset as a Type 0 font with a predefined UCS-2 CMap; a second
// object serves vertical text on the same descendant font.
class CFXC_CIDSubFont : public CFXC_SubFont {
 public:
  CFXC_CIDSubFont(CFXC_Font* owner, int charset);
  void WriteFont(int descriptorNum) override;
  int GetWidth(FX_WCHAR unicode, int code) override { return 1000; }
  int GetFirstWidth() override { return 1000; }
  int GetObjectNumber(BOOL vertical) override;

 private:
  int m_nVerticalObjNum;
  bool m_bHorizontalUsed = false;
  bool m_bVerticalUsed = false;
};

// A single-byte TrueType font.
class CFXC_SingleByteSubFont : public CFXC_SubFont {
 public:
  using CFXC_SubFont::CFXC_SubFont;
  // The /Encoding value.
  virtual CFX_ByteString GetEncoding() = 0;

 protected:
  void WriteSingleByteFont(int descriptorNum);
  std::array<int, 256> m_Widths{};
};

// A single-byte charset with its code page's characters.
class CFXC_PredefinedSubFont : public CFXC_SingleByteSubFont {
 public:
  CFXC_PredefinedSubFont(CFXC_Font* owner, int charset);
  void WriteFont(int descriptorNum) override { WriteSingleByteFont(descriptorNum); }
  int GetWidth(FX_WCHAR unicode, int code) override;
  int GetFirstWidth() override;
  CFX_ByteString GetEncoding() override;

 private:
  // Codes drawn: their widths are read again when first drawn, when the
  // document may have given its own.
  std::array<bool, 256> m_Drawn{};
};

// Codes 1..255 given to characters in the order they come, each named by
// its glyph name in /Differences.
class CFXC_CustomSubFont : public CFXC_SingleByteSubFont {
 public:
  explicit CFXC_CustomSubFont(CFXC_Font* owner);
  void WriteFont(int descriptorNum) override { WriteSingleByteFont(descriptorNum); }
  int GetWidth(FX_WCHAR unicode, int code) override;
  int GetFirstWidth() override;
  int AddChar(FX_WCHAR unicode) override;
  CFX_ByteString GetEncoding() override;

 private:
  std::array<FX_WCHAR, 256> m_Unicodes{};
  int m_nNextCode = 1;
};
