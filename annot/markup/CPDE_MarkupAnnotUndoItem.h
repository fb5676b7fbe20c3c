#pragma once

// The undo step of a comment being created (kind 0) or deleted (kind 1)
// together with its popup and everything that refers to it (replies and
// state notes, one child step each). It keeps the comment's dictionary,
// page, popup dictionary and "M", and finds the comment again each time it
// runs.

#include <vector>

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"

class CPDE_MarkupAnnotIRTUndoItem;
class CPDF_Dictionary;
class CReader_Annot;

class CPDE_MarkupAnnotUndoItem : public IPDE_UndoItem {
 public:
  CPDE_MarkupAnnotUndoItem(CReader_Annot* pAnnot, int nKind);
  ~CPDE_MarkupAnnotUndoItem() override;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override;

 private:
  void Remove(int bUndo);
  void Restore(int bUndo);
  void ReplayChildren(int bUndo);
  void Finish();

  IPDE_App* m_pApp = nullptr;
  IPDE_PEPage* m_pPage = nullptr;
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  CPDF_Dictionary* m_pPopupDict = nullptr;
  CPDE_DateTime m_OldDate;
  int m_nKind;
  std::vector<CPDE_MarkupAnnotIRTUndoItem*> m_Children;
};
