#pragma once

// The undo item of a replace edit's grouping: undoing takes the strike-out
// out of the caret's group, redoing puts it back.

#include "api/IPDE_UndoItem.h"

class CPDE_MarkupAnnot;
class CPDF_Dictionary;
class IPDE_PEPage;

class CPDE_CommentUndoItemGroup : public IPDE_UndoItem {
 public:
  // The group's head (the caret).
  explicit CPDE_CommentUndoItemGroup(CPDE_MarkupAnnot* pFirst);
  void SetSecond(CPDE_MarkupAnnot* pSecond);

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return CFX_WideString(); }

 private:
  IPDE_PEPage* m_pPage = nullptr;
  CPDF_Dictionary* m_pFirstDict = nullptr;
  CPDF_Dictionary* m_pSecondDict = nullptr;
};
