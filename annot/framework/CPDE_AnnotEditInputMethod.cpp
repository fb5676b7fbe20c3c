/*
 * Carries language and committed text from the input method into the edit, and font and caret
 * position back out. Without an edit nothing is exchanged, though a given font description is
 * still reset to its defaults.
 */
#include "annot/framework/CPDE_AnnotEditInputMethod.h"

#include <cmath>
#include <cstring>

#include "text/controls/CPWL_EditCtrl.h"
#include "text/engine/IPWL_FontMap.h"

void CPDE_AnnotEditInputMethod::OnInputLanguageChanged(BYTE charset, UINT codePage) {
  if (!m_pEdit)
    return;
  m_pEdit->SetCharSet(charset & 0xFF);
  m_pEdit->SetInputCodePage(codePage);
}

void CPDE_AnnotEditInputMethod::OnCompositionResult(const FX_WCHAR* text, int count) {
  if (!m_pEdit || !text || count <= 0)
    return;
  // The length is explicit, so the text need not end with a zero.
  const CFX_WideString typed(std::u16string_view(text, static_cast<size_t>(count)));
  for (FX_STRSIZE i = 0; i < typed.GetLength(); ++i) {
    if (!m_pEdit->OnChar(typed[i]))
      break;
  }
}

void CPDE_AnnotEditInputMethod::GetCompositionFont(PDE_FontDesc* pFont) {
  if (!pFont)
    return;
  *pFont = PDE_FontDesc();
  if (!m_pEdit)
    return;
  // The sign of d only tells a flipped y axis, so it is dropped: size 12 with d = -1.5 gives
  // height 18.
  const float scale = std::fabs(m_pEdit->GetWindowMatrix().d);
  const float height = m_pEdit->GetFontSize() * scale;
  // Converting an infinite or NaN float to an integer is undefined, hence the 0.
  pFont->lfHeight = std::isfinite(height) ? static_cast<int32_t>(height) : 0;
  pFont->lfCharSet = static_cast<uint8_t>(m_pEdit->GetCharSet());
  CFX_WideString face;
  if (IPWL_FontMap* pMap = m_pEdit->GetFontMap())
    face = CFX_WideString::FromUTF8(pMap->GetFontName(m_pEdit->GetCreateParam().fontIndex).AsStringView());
  if (face.IsEmpty())
    face = u"Fixedsys";
  // A 40-character name is cut to 31, leaving index 31 for the terminator.
  const FX_STRSIZE n = std::min<FX_STRSIZE>(face.GetLength(), 31);
  for (FX_STRSIZE i = 0; i < n; ++i)
    pFont->lfFaceName[i] = face[i];
  pFont->lfFaceName[n] = 0;
}

void CPDE_AnnotEditInputMethod::GetCaretPos(PDE_Point* pPoint) {
  if (!pPoint || !m_pEdit)
    return;
  int32_t x = 0;
  int32_t y = 0;
  m_pEdit->GetCaretPos(x, y);
  pPoint->x = x;
  pPoint->y = y;
}
