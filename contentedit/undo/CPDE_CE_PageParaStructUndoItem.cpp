/*
 * Brings a page's paragraphs in the store to the before or after side by replaying that side's
 * change records. The setters fill the two sides through SetSide, and Undo and Redo both go
 * through Apply. For each record Apply first ends an open edit of the paragraph, then removes,
 * restores or updates it, and then merges the side's links into the page dictionary. Module, store
 * and page are looked up anew at each step, and a step that lacks one of them does nothing.
 */
#include "contentedit/undo/CPDE_CE_PageParaStructUndoItem.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// Without a list, or when no paragraph has the id, the record keeps its kind and id but has no
// pairs. Objects beyond the end of the index list get -1: three objects with indices {4, 7} are
// paired with 4, 7 and -1.
ParaChangeRecord ChangeOf(const CE_ParaList* pList, int32_t id, int32_t kind) {
  ParaChangeRecord change;
  change.kind = kind;
  change.paraId = id;
  if (!pList) return change;
  for (const CE_ParaInfo& p : *pList) {
    if (p.id != id) continue;
    for (size_t k = 0; k < p.objects.size(); ++k)
      change.pairs.emplace_back(p.objects[k], k < p.indices.size() ? p.indices[k] : -1);
    break;
  }
  return change;
}

}  // namespace

CPDE_CE_PageParaStructUndoItem::CPDE_CE_PageParaStructUndoItem(IPDE_App* pApp, IPDE_PEDocument* pDoc,
                                                               IPDE_PEPage* pPage, const CFX_WideString& description)
    : m_Description(description), m_pApp(pApp), m_pDoc(pDoc) {
  if (pPage) m_nPageIndex = pPage->GetPageIndex();
}

void CPDE_CE_PageParaStructUndoItem::SetSide(std::unique_ptr<CE_ParaList>& side, ParaChangeList& sideChanges,
                                             const CE_ParaList* pList, const ParaChangeList& changes) {
  // The old records go in either case, so a side without a list has no records either.
  sideChanges.clear();
  if (!pList) {
    side.reset();
    return;
  }
  if (!side) side = std::make_unique<CE_ParaList>();
  CopyParaList(*pList, *side);
  sideChanges.insert(sideChanges.end(), changes.begin(), changes.end());
}

void CPDE_CE_PageParaStructUndoItem::SetUndoParagraphs(const CE_ParaList* pList, const ParaChangeList& changes) {
  SetSide(m_pBefore, m_ChangesBefore, pList, changes);
}

void CPDE_CE_PageParaStructUndoItem::SetRedoParagraphs(const CE_ParaList* pList, const ParaChangeList& changes) {
  SetSide(m_pAfter, m_ChangesAfter, pList, changes);
}

void CPDE_CE_PageParaStructUndoItem::SetUndoChange(const CE_ParaList* pList, int32_t id, int32_t kind) {
  SetSide(m_pBefore, m_ChangesBefore, pList, {ChangeOf(pList, id, kind)});
}

void CPDE_CE_PageParaStructUndoItem::SetRedoChange(const CE_ParaList* pList, int32_t id, int32_t kind) {
  SetSide(m_pAfter, m_ChangesAfter, pList, {ChangeOf(pList, id, kind)});
}

void CPDE_CE_PageParaStructUndoItem::SetLinkLists(const CE_ParaLinkGroups& before, const CE_ParaLinkGroups& after) {
  m_LinksBefore = before;
  m_LinksAfter = after;
}

// Any nonzero value picks the records of the before side.
void CPDE_CE_PageParaStructUndoItem::EndEditingOfTouchedParagraphs(int bBefore) {
  for (int32_t id : m_TouchedIds) EndEditingOfParagraph(id);
  for (const ParaChangeRecord& change : bBefore ? m_ChangesBefore : m_ChangesAfter) EndEditingOfParagraph(change.paraId);
}

void CPDE_CE_PageParaStructUndoItem::EndEditingOfParagraph(int32_t id) {
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pActive || !m_pDoc) return;
  IPDE_PEPage* pPage = m_pDoc->GetPage(m_nPageIndex);
  // An edit counts when the item's document is the active one, or when the active document's
  // current view shows this very page. Otherwise the text tool is left alone.
  bool bConcerned = pActive == m_pDoc;
  if (!bConcerned) {
    IPDE_DocView* pView = pActive->GetActiveDocView();
    IPDE_PageView* pCurrent = pView ? pView->GetCurrentPageView() : nullptr;
    bConcerned = pCurrent && pCurrent->GetPage() == pPage;
  }
  if (!bConcerned) return;
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_EditToolHandler* pTool = pModule ? pModule->GetTextToolOfRun() : nullptr;
  // The edit is finished only if it targets this paragraph on this page; an edit of another
  // paragraph goes on.
  if (pTool && pTool->HasTarget(pPage, id)) pTool->FinishContentEdit(0);
}

void CPDE_CE_PageParaStructUndoItem::RemoveParagraph(int32_t id) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_ParaBuilder* pStore = pModule ? pModule->GetParaBuilder() : nullptr;
  if (pStore && m_pDoc) pStore->RemoveParaById(m_pDoc, m_pDoc->GetPage(m_nPageIndex), id);
}

void CPDE_CE_PageParaStructUndoItem::RestoreParagraph(CE_ParaList& list, int32_t id) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_ParaBuilder* pStore = pModule ? pModule->GetParaBuilder() : nullptr;
  IPDE_PEPage* pPage = m_pDoc ? m_pDoc->GetPage(m_nPageIndex) : nullptr;
  if (!pStore || !pPage) return;
  for (CE_ParaInfo& p : list) {
    if (p.id != id) continue;
    // The saved object pointers may be out of date by now, so they are bound to the page's objects
    // by index before the store gets them.
    RebindParaObjectsByIndex(pPage->GetPDFPage(), id, list);
    // Copied after the rebinding, so that the record carries the rebound objects. The store is
    // handed this copy and not the entry of the side's own list.
    CE_ParaInfo record = p;
    pStore->AddPara(m_pDoc, pPage, record, 0, 1);
    return;
  }
}

void CPDE_CE_PageParaStructUndoItem::RestoreChangedParagraph(CE_ParaList& list, int32_t id) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_ParaBuilder* pStore = pModule ? pModule->GetParaBuilder() : nullptr;
  IPDE_PEPage* pPage = m_pDoc ? m_pDoc->GetPage(m_nPageIndex) : nullptr;
  if (!pStore || !pPage) return;
  for (CE_ParaInfo& p : list) {
    if (p.id != id) continue;
    RebindParaObjectsByIndex(pPage->GetPDFPage(), id, list);
    CE_ParaInfo saved = p;
    // The store may no longer hold the paragraph, or may have no list for the page at all. The id
    // is looked up first, and the saved state is then added instead of updated.
    bool bStored = false;
    if (CE_ParaList* pStored = pStore->GetPageParas(m_pDoc, pPage))
      for (const CE_ParaInfo& q : *pStored) bStored = bStored || q.id == id;
    if (bStored)
      pStore->UpdatePara(m_pDoc, pPage, saved);
    else
      pStore->AddPara(m_pDoc, pPage, saved, 0, 1);
    return;
  }
}

void CPDE_CE_PageParaStructUndoItem::Apply(bool bUndo) {
  // Runs before the check of the side, so open edits of touched paragraphs end even when there is
  // nothing to restore.
  for (int32_t id : m_TouchedIds) EndEditingOfParagraph(id);
  CE_ParaList* pList = bUndo ? m_pBefore.get() : m_pAfter.get();
  if (!pList) return;
  const ParaChangeList changes = bUndo ? m_ChangesBefore : m_ChangesAfter;
  const CE_ParaLinkGroups& links = bUndo ? m_LinksBefore : m_LinksAfter;
  CPDF_Document* pPDFDoc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pPageDict = pPDFDoc ? pPDFDoc->GetPage(m_nPageIndex) : nullptr;
  bool bRepaint = false;
  for (const ParaChangeRecord& change : changes) {
    EndEditingOfParagraph(change.paraId);
    // The kind whose paragraph must go in this direction. Undo removes what was created (1) and
    // brings back what was removed (3). Redo reads the after side the other way round: a record of
    // kind 3 removes its paragraph and one of kind 1 brings it back.
    const int added = bUndo ? 1 : 3;
    // Tested first, as a changed paragraph is handled alike in both directions; it does not ask
    // for the repaint below.
    if (change.kind == 12) {
      RestoreChangedParagraph(*pList, change.paraId);
    } else if (change.kind == added) {
      RemoveParagraph(change.paraId);
      bRepaint = true;
    } else if (change.kind == 1 || change.kind == 3) {
      RestoreParagraph(*pList, change.paraId);
      bRepaint = true;
    }
    if (!links.empty() && pPageDict) MergeParaLinks(pPDFDoc, pPageDict, LinkGroupsToStored(links));
  }
  // One repaint serves all the records. Without an active view of the page it is skipped, while
  // the store has already been changed.
  if (bRepaint && m_pDoc) {
    IPDE_PageView* pView = ce_undo::ActivePageViewAt(m_pDoc, m_nPageIndex);
    if (pView) {
      FX_RECT rect;
      ce_undo::InvalidateDeviceRect(pView, pView->GetPageRect(rect));
    }
  }
}

void CPDE_CE_PageParaStructUndoItem::Undo() { Apply(true); }
void CPDE_CE_PageParaStructUndoItem::Redo() { Apply(false); }
