#pragma once

// A font handed out by the engine font matcher (IFX_FontMatch): the device
// font it stands on, char codes, glyphs, widths and licence bits. The holder
// gives it back with Release.
//
// Char codes: for the built-in Latin standard faces a code is a WinAnsi byte;
// for the built-in Symbol and ZapfDingbats faces it is a byte of the font's
// own encoding; for installed fonts it is the Unicode code point.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_Font;
class CPDF_Document;
class CPDF_Font;

class IFX_FMFont {
 public:
  virtual ~IFX_FMFont() = default;

  // Gives the font back; the object is gone afterwards.
  virtual void Release() {}
  // The device font (FreeType face with metrics); owned by the font.
  virtual CFX_Font* GetDeviceFont() { return nullptr; }
  // Char code of a UTF-16 unit; -1 when the font cannot show it.
  virtual int CharCodeFromUnicode(FX_WCHAR /*unicode*/) { return 0; }
  // Glyph index of a char code; -1 when none.
  virtual int GlyphFromCharCode(int /*charCode*/) { return 0; }
  // Char code of a glyph; 0 when none.
  virtual int CharCodeFromGlyph(int /*glyph*/) { return 0; }
  // Unicode text of a char code; empty when unknown.
  virtual CFX_WideString UnicodeFromCharCode(int /*charCode*/) { return CFX_WideString(); }
  // Advance width of a char code in thousandths of the em; the option is
  // passed through from the caller (0 = normal).
  virtual int GetCharWidth(int /*charCode*/, int /*option*/) { return 0; }
  // OS/2 fsType of the font program (bit 0x0002: restricted licence).
  virtual DWORD GetEmbeddingPermission() { return 0; }
  virtual BOOL IsEmbedded() { return FALSE; }
  virtual BOOL IsVertical() { return FALSE; }
  // The document font for this font in a document; the PDF layer's
  // implementation supplies it.
  virtual CPDF_Font* GetPDFFont(CPDF_Document* /*pDoc*/) { return nullptr; }
};
