#pragma once

// The Fonts page's settings: which fonts the driver embeds, whether it warns
// about fonts that may not be embedded, and a bitmap font size that is kept
// but changes nothing. The chosen font names live in the printer's data
// ("FFaces"), shared by every user of the printer.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/win_types.h"
#include "printer/core/CFXC_PageSettings.h"
#include "printer/core/page_messages.h"

// Embedding modes.
constexpr int FXC_EMBED_NONE = 0;
constexpr int FXC_EMBED_LIST = 1;
constexpr int FXC_EMBED_ALL = 2;
constexpr int FXC_EMBED_NONSTANDARD = 3;

class CFXC_FontSettings : public CFXC_PageSettings {
 public:
  int GetPageKind() const override { return FXC_PAGE_FONTS; }
  UINT GetTemplateId() const override { return FXC_IDD_FONTS; }
  void LoadDefaults() override;
  // Section "Font": "Embed", "FontWarnMsg", "BitmapFontSize".
  void WriteJobFile() override;
  void StoreDefaults() override;

  // The "FFaces" value: a little-endian 32-bit total size, then each name
  // (at most 256 units) in UTF-16LE with a 16-bit zero. No names: 4 bytes.
  static std::vector<BYTE> BuildFacesValue(const std::vector<CFX_WideString>& names);
  // The names of an "FFaces" value, walking no further than the stored size
  // and the bytes actually read; a name without its zero ends the walk.
  static std::vector<CFX_WideString> ParseFacesValue(const BYTE* data, size_t size);
  // The names the printer keeps; empty when there is no value.
  static std::vector<CFX_WideString> ReadFaces(HANDLE printer);
  // Writes the value; the Win32 result.
  static LONG WriteFaces(HANDLE printer, const std::vector<BYTE>& value);

  // The installed TrueType and OpenType families the list offers: each
  // family once, vertical ("@") faces left out, sorted without case.
  static std::vector<CFX_WideString> ListInstalledFaces();

  // The bitmap font size field: a decimal number truncated toward zero and
  // reduced to its low 16 bits; 0 for an empty text.
  static int ParseBitmapFontSize(const CFX_WideString& text);

  int m_nEmbedMode = FXC_EMBED_ALL;
  int m_bWarnMessage = 1;
  int m_nBitmapFontSize = 100;
  int m_bPDFA1B = 0;  // the General page's PDF/A-1b, as last seen
};
