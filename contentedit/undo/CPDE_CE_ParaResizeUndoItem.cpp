/*
 * Puts recorded plate and content rectangles back on the edits of a chain and restores the caret.
 * The caller supplies one set for undo and one for redo, and Step serves both directions by
 * choosing between them. Entry i of the paragraph ids, contents and plates belongs to edit i of
 * the chain, so the rectangles are applied only when all these counts agree.
 */
#include "contentedit/undo/CPDE_CE_ParaResizeUndoItem.h"

#include <utility>

#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/undo/content_undo_support.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_EditCombiation.h"

namespace {
constexpr int32_t kMoveHandle = 9;
}

CPDE_CE_ParaResizeUndoItem::CPDE_CE_ParaResizeUndoItem(IFX_EditCombiation* pComb, int32_t nFocusEdit,
                                                       IPDE_PageView* pPageView, std::vector<int32_t> paraIds,
                                                       CPDE_CE_EditToolHandler* pTool, int32_t nDragMode)
    : m_pComb(pComb),
      m_nFocusEdit(nFocusEdit),
      m_pPageView(pPageView),
      m_ParaIds(std::move(paraIds)),
      m_pTool(pTool),
      m_nDragMode(nDragMode) {}

void CPDE_CE_ParaResizeUndoItem::SetUndoRects(const std::vector<CFX_FloatRect>& contents,
                                              const std::vector<CFX_FloatRect>& plates, int32_t nCaret) {
  m_ContentsBefore = contents;
  m_PlatesBefore = plates;
  m_nCaretBefore = nCaret;
}

void CPDE_CE_ParaResizeUndoItem::SetRedoRects(const std::vector<CFX_FloatRect>& contents,
                                              const std::vector<CFX_FloatRect>& plates, int32_t nCaret) {
  m_ContentsAfter = contents;
  m_PlatesAfter = plates;
  m_nCaretAfter = nCaret;
}

void CPDE_CE_ParaResizeUndoItem::Step(bool bUndo) {
  const std::vector<CFX_FloatRect>& contents = bUndo ? m_ContentsBefore : m_ContentsAfter;
  const std::vector<CFX_FloatRect>& plates = bUndo ? m_PlatesBefore : m_PlatesAfter;
  const int32_t nCaret = bUndo ? m_nCaretBefore : m_nCaretAfter;
  // With both lists empty there is just a caret to restore, and the next line then returns. A
  // caret of -1, the initial value, leaves the focus alone.
  if (nCaret >= 0 && m_pTool && contents.empty() && plates.empty()) m_pTool->FocusEdit(m_nFocusEdit, nCaret);
  if (!m_pPageView || contents.empty() || plates.empty()) return;
  const int32_t nEdits = m_pComb ? m_pComb->GetEditCount() : 0;
  // The recorded entries only: a chain that holds another number of edits
  // than were recorded is left as it is and only repainted.
  const bool bMatches = m_pComb && static_cast<size_t>(nEdits) == contents.size() &&
                        contents.size() == plates.size() && m_ParaIds.size() == contents.size();
  if (bMatches) {
    for (int32_t i = 0; i < nEdits; ++i) {
      IFX_Edit* pEdit = m_pComb->GetEdit(i);
      if (!pEdit) continue;
      // Read before the plate changes, so that the place the box leaves is repainted, grown by 10
      // on each side; the targets' present places are left to InvalidateTargets below.
      const CFX_FloatRect old = pEdit->GetContentRect();
      const size_t k = static_cast<size_t>(i);
      pEdit->SetPlateRect(plates[k], 1, 0);
      if (m_pTool) m_pTool->SetTargetPlate(m_ParaIds[k], plates[k], contents[k], pEdit);
      ce_undo::InvalidateDeviceRect(m_pPageView, ce_undo::PageRectToDevice(m_pPageView, old, 10));
    }
    if (m_nDragMode == kMoveHandle && m_nFocusEdit >= 0 && m_nFocusEdit < nEdits)
      if (IFX_Edit* pFocus = m_pComb->GetEdit(m_nFocusEdit))
        pFocus->SetPlateRect(plates[static_cast<size_t>(m_nFocusEdit)], 1, 0);
    // The focus is set after the loop, when the edits already have their restored plates.
    if (nCaret >= 0 && m_pTool) m_pTool->FocusEdit(m_nFocusEdit, nCaret);
  }
  if (m_pTool) {
    if (bMatches) m_pTool->SyncTargetRects(0);
    m_pTool->InvalidateTargets(m_pPageView, 1);
  }
}
