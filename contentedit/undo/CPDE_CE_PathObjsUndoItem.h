#pragma once

// The underline and strike-out path objects a paragraph commit added to a
// page: Undo removes the live objects, Redo puts copies back at the head of
// the page's object list (the item keeps a fresh clone each time).

#include <vector>

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_PageObject;
class IPDE_PEDocument;

class CPDE_CE_PathObjsUndoItem : public IPDE_UndoItem {
 public:
  // The copies pass to the item; positions are those of the live objects.
  CPDE_CE_PathObjsUndoItem(const std::vector<CPDF_PageObject*>& copies, const std::vector<FX_POSITION>& positions,
                           IPDE_PEDocument* pDoc, int nPageIndex);
  ~CPDE_CE_PathObjsUndoItem() override;
  CPDE_CE_PathObjsUndoItem(const CPDE_CE_PathObjsUndoItem&) = delete;
  CPDE_CE_PathObjsUndoItem& operator=(const CPDE_CE_PathObjsUndoItem&) = delete;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override { delete this; }

  const std::vector<CPDF_PageObject*>& GetCopies() const { return m_Copies; }

 private:
  void Refresh();

  CFX_WideString m_Description;
  IPDE_PEDocument* m_pDoc;
  int m_nPageIndex;
  std::vector<CPDF_PageObject*> m_Copies;
  std::vector<FX_POSITION> m_Positions;
};
