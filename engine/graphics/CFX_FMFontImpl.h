#pragma once

// The matcher's font: a shared device font plus the char-code scheme that
// fits how it was found (see IFX_FMFont.h).

#include <array>
#include <memory>
#include <unordered_map>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/IFX_FMFont.h"

class CFX_FMFontImpl final : public IFX_FMFont {
 public:
  enum class CodeScheme {
    kWinAnsi,   // built-in Latin standard face: WinAnsi bytes
    kBuiltin,   // built-in Symbol / ZapfDingbats: the font's own byte codes
    kUnicode,   // installed or wrapped font: Unicode code points
  };

  CFX_FMFontImpl(std::shared_ptr<CFX_Font> pFont, CodeScheme scheme);
  ~CFX_FMFontImpl() override;

  // A font over a device font the caller keeps alive.
  static CFX_FMFontImpl* Wrap(CFX_Font* pFont);

  // IFX_FMFont
  void Release() override;
  CFX_Font* GetDeviceFont() override;
  int CharCodeFromUnicode(FX_WCHAR unicode) override;
  int GlyphFromCharCode(int charCode) override;
  int CharCodeFromGlyph(int glyph) override;
  CFX_WideString UnicodeFromCharCode(int charCode) override;
  int GetCharWidth(int charCode, int option) override;
  DWORD GetEmbeddingPermission() override;
  BOOL IsEmbedded() override;
  BOOL IsVertical() override;

  CodeScheme GetCodeScheme() const { return m_Scheme; }

 private:
  // Unicode of a glyph through the font's Unicode charmap; 0 when none.
  DWORD UnicodeFromGlyph(DWORD glyph);
  // Glyph of a byte code through the program's own encoding; 0 when none.
  DWORD GlyphFromByteCode(int code);

  std::shared_ptr<CFX_Font> m_pFont;
  CodeScheme m_Scheme;
  // Filled on first use: glyph to Unicode, byte code to glyph.
  std::unique_ptr<std::unordered_map<DWORD, DWORD>> m_pGlyphToUnicode;
  std::unique_ptr<std::array<DWORD, 256>> m_pByteGlyphs;
};
