#pragma once

// A font that is referenced, not embedded: each character goes to the
// subfont of the first charset that encodes it (the current one, the
// font's own, its list, then the fallback charsets), or, when it has a
// glyph name and no charset of the font holds it, to a custom subfont.

#include <memory>
#include <vector>

#include "printer/driver/CFXC_Font.h"
#include "printer/driver/CFXC_SubFont.h"

class CFXC_UnicodeFont : public CFXC_Font {
 public:
  explicit CFXC_UnicodeFont(CFXC_JobContext* job) : CFXC_Font(job) {}

  BOOL Init(IFIMETRICS* metrics) override;
  void EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount, int* objnum,
                  int* width, BOOL vertical) override;
  void WriteFont() override;

  const std::vector<std::unique_ptr<CFXC_SubFont>>& GetSubFonts() const { return m_SubFonts; }

 private:
  CFXC_SubFont* SubFontOf(int charset);

  int m_nOwnCharset = 0;
  int m_nCurrentCharset = 0;
  std::vector<std::unique_ptr<CFXC_SubFont>> m_SubFonts;
};
