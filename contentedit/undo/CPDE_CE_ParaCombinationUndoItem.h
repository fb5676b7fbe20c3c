#pragma once

// One undo step of a chain of linked paragraph edit boxes. Valid only while
// the chain's paragraphs stay open: the run removes its items when it ends.

#include <cstdint>

#include "api/IPDE_UndoItem.h"
#include "contentedit/undo/CE_RunUndo.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CE_EditToolHandler;
class IFX_EditCombiation;
class IPDE_App;

class CPDE_CE_ParaCombinationUndoItem : public IPDE_UndoItem, public CE_RunUndoMember {
 public:
  CPDE_CE_ParaCombinationUndoItem(IPDE_App* pApp, const CFX_WideString& description);
  ~CPDE_CE_ParaCombinationUndoItem() override = default;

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

  void SetCombination(IFX_EditCombiation* pComb, int32_t nFocusIndex) {
    m_pComb = pComb;
    m_nFocusIndex = nFocusIndex;
  }

 private:
  void Step(bool bUndo);
  void RefreshEditTool();

  CFX_WideString m_Description;
  IPDE_App* m_pApp;
  CPDE_CE_EditToolHandler* m_pTool;
  IFX_EditCombiation* m_pComb = nullptr;
  int32_t m_nFocusIndex = 0;
};
