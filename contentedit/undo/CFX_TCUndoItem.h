#pragma once

// The undo item of a change of page objects on one page: objects added,
// deleted, changed in place or restacked. The item keeps copies of the
// objects and their indexes in the page's object list, never live objects;
// every time a copy goes into the page a fresh clone takes its place, so any
// number of undo and redo cycles work. Each step changes the objects and
// writes the page's content stream again, also when no view shows the page;
// only the repaint needs a page view.
//
// Kinds: 1, 2, 11 objects added (list B, copies B); 3, 13 objects deleted
// (list A, copies A); 4, 5, 6, 9, 10, 12, 14, 15 objects changed in place
// (list A, copies A before and copies B after); 7, 8 restacked (list A
// before, list B after).

#include <vector>

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Page;
class CPDF_PageObject;
class IPDE_App;
class IPDE_PEDocument;
class IPDE_PEPage;

class CFX_TCUndoItem : public IPDE_UndoItem {
 public:
  // The lists are copied; the object copies pass to the item.
  CFX_TCUndoItem(IPDE_App* pApp, int nKind, const std::vector<int>* pListA, const std::vector<int>* pListB,
                 const std::vector<CPDF_PageObject*>* pCopiesA, const std::vector<CPDF_PageObject*>* pCopiesB,
                 IPDE_PEPage* pPage, IPDE_PEDocument* pDoc);
  ~CFX_TCUndoItem() override;
  CFX_TCUndoItem(const CFX_TCUndoItem&) = delete;
  CFX_TCUndoItem& operator=(const CFX_TCUndoItem&) = delete;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override { delete this; }

  int GetKind() const { return m_nKind; }
  int GetPageIndex() const { return m_nPageIndex; }
  const std::vector<int>& GetListA() const { return m_ListA; }
  const std::vector<int>& GetListB() const { return m_ListB; }

 private:
  // Side A (true) or B (false).
  void RemoveObjects(bool bSideA);
  void InsertObjects(bool bSideA);
  void RestoreObjectStates(bool bSideA);
  // From the current list (B on undo) to the target list (A on undo).
  void ReorderObjects(bool bToA);
  void Finish();

  int m_nKind;
  std::vector<int> m_ListA;
  std::vector<int> m_ListB;
  std::vector<CPDF_PageObject*> m_CopiesA;
  std::vector<CPDF_PageObject*> m_CopiesB;
  int m_nPageIndex = 0;
  IPDE_PEDocument* m_pDoc;
  CFX_WideString m_Description;
};
