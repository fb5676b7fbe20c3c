#pragma once

// One undo step inside one paragraph edit box. Valid only while that
// paragraph stays open: the run removes its items when it ends.

#include "api/IPDE_UndoItem.h"
#include "contentedit/undo/CE_RunUndo.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CE_EditToolHandler;
class IFX_Edit;
class IPDE_App;
class IPDE_PageView;

class CPDE_CE_ParaUndoItem : public IPDE_UndoItem, public CE_RunUndoMember {
 public:
  CPDE_CE_ParaUndoItem(IPDE_App* pApp, IFX_Edit* pEdit, const CFX_WideString& description, IPDE_PageView* pPageView);
  ~CPDE_CE_ParaUndoItem() override = default;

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

 private:
  void Step(bool bUndo);

  IFX_Edit* m_pEdit;
  CFX_WideString m_Description;
  IPDE_PageView* m_pPageView;
  IPDE_App* m_pApp;
  CPDE_CE_EditToolHandler* m_pTool;
};
