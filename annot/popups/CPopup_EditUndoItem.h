#pragma once

// One typing step in a popup note's edit, kept on the document's
// edit-undo stack; undo and redo run the edit's own history.

#include "api/IPDE_UndoItem.h"

class CPWL_EditCtrl;
class IPDE_App;

class CPopup_EditUndoItem : public IPDE_UndoItem {
 public:
  CPopup_EditUndoItem(CPWL_EditCtrl* pEdit, IPDE_App* pApp) : m_pEdit(pEdit), m_pApp(pApp) {}
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return u"Input"; }
  void Release() override { delete this; }

 private:
  CPWL_EditCtrl* m_pEdit;
  IPDE_App* m_pApp;
};
