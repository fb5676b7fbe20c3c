/*
 * Each call works straight through the tool handler, so the page view, typing format and caret are
 * read afresh every time and nothing is kept between calls.
 */
#include "contentedit/tools/CPDE_CE_EditInputMethod.h"

#include <algorithm>
#include <cmath>

#include "api/IPDE_PageView.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "engine/graphics/CFX_Matrix.h"

void CPDE_CE_EditInputMethod::OnCompositionResult(const FX_WCHAR* text, int count) {
  if (!m_pTool || !text) return;
  // The condition is tested again before each character, so once the edit is no longer open the
  // rest of the text is dropped.
  for (int i = 0; i < count && m_pTool->IsEditing(); ++i) m_pTool->OnChar(static_cast<UINT>(text[i]), 0);
}

void CPDE_CE_EditInputMethod::GetCompositionFont(PDE_FontDesc* pFont) {
  if (!pFont) return;
  *pFont = PDE_FontDesc();
  if (!m_pTool) return;
  const ContentTextFormat& format = m_pTool->GetCurrentFormat();
  float scale = 1;
  CFX_Matrix matrix;
  // The length of (c, d) is how far one vertical page unit reaches on screen, whatever the
  // rotation. With size 12, c 0 and d -1.5 the scale is 1.5 and lfHeight becomes -18.
  if (IPDE_PageView* pView = m_pTool->GetEditedPageView(); pView && pView->GetDisplayMatrix(matrix))
    scale = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
  const float height = format.size * scale;
  pFont->lfHeight = std::isfinite(height) ? -static_cast<int32_t>(std::lround(height)) : 0;
  pFont->lfWeight = format.styleFlags & 0x40000 ? 700 : 400;
  pFont->lfItalic = format.styleFlags & 0x40 ? 1 : 0;
  // A charset outside 1 to 255, 0 included, becomes 1.
  pFont->lfCharSet = static_cast<uint8_t>(format.charset > 0 && format.charset < 256 ? format.charset : 1);
  const CFX_WideString& face = format.displayName.IsEmpty() ? format.fontName : format.displayName;
  const FX_STRSIZE n = std::min<FX_STRSIZE>(face.GetLength(), 31);
  for (FX_STRSIZE i = 0; i < n; ++i) pFont->lfFaceName[i] = face.GetAt(i);
}

void CPDE_CE_EditInputMethod::GetCaretPos(PDE_Point* pPoint) {
  if (!pPoint || !m_pTool) return;
  IPDE_PageView* pView = m_pTool->GetEditedPageView();
  CPDE_CE_ParaRichEdit* pRichEdit = m_pTool->GetRichEdit();
  if (!pView || !pRichEdit) return;
  const CFX_PointF head = pRichEdit->GetCaretHead();
  pView->PagePointToDevice(head.x, head.y, pPoint->x, pPoint->y);
}
