#pragma once

// Moving or resizing the boxes of the edits of a paragraph combination: the
// content and plate rectangles of every edit before and after, one entry
// per edit as recorded, and the caret. Undo and Redo walk only the recorded
// entries: when the combination holds another number of edits than were
// recorded, only the repaint happens.

#include <cstdint>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "contentedit/undo/CE_RunUndo.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_CE_EditToolHandler;
class IFX_EditCombiation;
class IPDE_PageView;

class CPDE_CE_ParaResizeUndoItem : public IPDE_UndoItem, public CE_RunUndoMember {
 public:
  // nDragMode: the tool's handle when the drag began, 1-8 resize, 9 move.
  CPDE_CE_ParaResizeUndoItem(IFX_EditCombiation* pComb, int32_t nFocusEdit, IPDE_PageView* pPageView,
                             std::vector<int32_t> paraIds, CPDE_CE_EditToolHandler* pTool, int32_t nDragMode);
  ~CPDE_CE_ParaResizeUndoItem() override = default;

  void Undo() override {
    if (IsRunAlive()) Step(true);
  }
  void Redo() override {
    if (IsRunAlive()) Step(false);
  }
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override {
    LeaveRun(this);
    delete this;
  }

  void SetDescription(const CFX_WideString& description) { m_Description = description; }
  void SetUndoRects(const std::vector<CFX_FloatRect>& contents, const std::vector<CFX_FloatRect>& plates,
                    int32_t nCaret);
  void SetRedoRects(const std::vector<CFX_FloatRect>& contents, const std::vector<CFX_FloatRect>& plates,
                    int32_t nCaret);

 private:
  void Step(bool bUndo);

  IFX_EditCombiation* m_pComb;
  int32_t m_nFocusEdit;
  IPDE_PageView* m_pPageView;
  std::vector<CFX_FloatRect> m_ContentsBefore;
  std::vector<CFX_FloatRect> m_PlatesBefore;
  std::vector<CFX_FloatRect> m_ContentsAfter;
  std::vector<CFX_FloatRect> m_PlatesAfter;
  std::vector<int32_t> m_ParaIds;
  CPDE_CE_EditToolHandler* m_pTool;
  int32_t m_nDragMode;
  int32_t m_nCaretBefore = -1;
  int32_t m_nCaretAfter = -1;
  CFX_WideString m_Description;
};
