/*
 * Takes path objects off a page and puts them back, writing the content stream again and
 * repainting after either direction. Undo and Redo are linked through m_Positions: Redo stores
 * where each object went in, and Undo clears an entry once its object is removed.
 */
#include "contentedit/undo/CPDE_CE_PathObjsUndoItem.h"

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"

CPDE_CE_PathObjsUndoItem::CPDE_CE_PathObjsUndoItem(const std::vector<CPDF_PageObject*>& copies,
                                                   const std::vector<FX_POSITION>& positions, IPDE_PEDocument* pDoc,
                                                   int nPageIndex)
    : m_pDoc(pDoc), m_nPageIndex(nPageIndex), m_Copies(copies), m_Positions(positions) {
  // One position per copy, padded with null, so that Redo can store by index; Undo passes over
  // null entries.
  m_Positions.resize(m_Copies.size(), nullptr);
}

CPDE_CE_PathObjsUndoItem::~CPDE_CE_PathObjsUndoItem() {
  for (CPDF_PageObject* pObj : m_Copies) delete pObj;
}

void CPDE_CE_PathObjsUndoItem::Undo() {
  CPDF_Page* pPage = ce_undo::EnginePageAt(m_pDoc, m_nPageIndex);
  if (!pPage) return;
  for (FX_POSITION& pos : m_Positions) {
    if (!pos || !pPage->GetObjectAt(pos)) continue;
    pPage->RemoveObject(pos);
    pos = nullptr;
  }
  Refresh();
}

void CPDE_CE_PathObjsUndoItem::Redo() {
  CPDF_Page* pPage = ce_undo::EnginePageAt(m_pDoc, m_nPageIndex);
  if (!pPage) return;
  for (size_t i = 0; i < m_Copies.size(); ++i) {
    if (!m_Copies[i]) continue;
    CPDF_PageObject* pObj = m_Copies[i];
    // The held object itself goes to the page, so a clone takes its place for the next Redo and
    // for the destructor to delete.
    m_Copies[i] = pObj->Clone();
    m_Positions[i] = pPage->InsertObjectAtHead(pObj);
  }
  Refresh();
}

void CPDE_CE_PathObjsUndoItem::Refresh() {
  ce_undo::RegeneratePage(ce_undo::EnginePageAt(m_pDoc, m_nPageIndex));
  ce_undo::RepaintPage(m_pDoc, m_nPageIndex);
}
