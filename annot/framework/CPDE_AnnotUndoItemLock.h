#pragma once

// The undo step of one annotation whose locked flag the Properties box
// changed. It keeps the annotation dictionary and page, and finds the
// annotation object again each time it runs.

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"

class CPDE_AnnotHandlerMgr;
class CPDF_Dictionary;
class IPropertyBox;

class CPDE_AnnotUndoItemLock : public IPDE_UndoItem {
 public:
  CPDE_AnnotUndoItemLock(CPDE_AnnotHandlerMgr* pMgr, IPDE_PEDocument* pDoc, IPropertyBox* pBox, IPDE_PEPage* pPage,
                         CPDF_Dictionary* pAnnotDict, int bOldLocked, int bNewLocked)
      : m_pMgr(pMgr), m_pDoc(pDoc), m_pBox(pBox), m_pPage(pPage), m_pAnnotDict(pAnnotDict),
        m_bOldLocked(bOldLocked), m_bNewLocked(bNewLocked) {}

  void Undo() override { Apply(m_bOldLocked); }
  void Redo() override { Apply(m_bNewLocked); }
  // The enclosing group carries the text.
  CFX_WideString GetDescription() override { return CFX_WideString(); }

 private:
  void Apply(int bLocked);

  CPDE_AnnotHandlerMgr* m_pMgr;
  IPDE_PEDocument* m_pDoc;
  IPropertyBox* m_pBox;
  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  int m_bOldLocked;
  int m_bNewLocked;
};
