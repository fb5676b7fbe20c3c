// The end of a paragraph edit run: every edited paragraph written back to
// its page as new text objects (the old ones removed), the page paragraph
// store brought in line, the whole change one undo step "Typing", and the
// content streams of the pages concerned written again.

#include <algorithm>
#include <set>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_TextPage.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/content_edit_utils.h"
#include "contentedit/undo/CFX_TCUndoItem.h"
#include "contentedit/undo/CPDE_CE_LinUnlinkUndoItem.h"
#include "contentedit/undo/CPDE_CE_PageParaStructUndoItem.h"
#include "contentedit/undo/CPDE_CE_PathObjsUndoItem.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "text/engine/IFX_Edit.h"

namespace {

// Turns finished edits back into page objects and records both states of each paragraph for undo.
// EndEdit drives it: unless cancelled, and if something changed, CommitAllParagraphs runs, then
// each page's content is generated once. CommitAllParagraphs first swaps the objects of the
// paragraphs in order, each result going into a ParaCommitRecord, then updates the paragraph
// store, and last hands the records' items to one undo group. The store comes second because its
// treatment of an emptied paragraph depends on whether other paragraphs still have text.
const FX_WCHAR kStructure[] = u"paragraph structure";

// The document's page of a context: its page view's, else the one whose
// engine page it is.
IPDE_PEPage* PageOfContext(const ParaEditContext& context) {
  // The view's page wins. The search compares engine page pointers, and a null document ends it at
  // once with nullptr.
  if (context.pageView && context.pageView->GetPage()) return context.pageView->GetPage();
  IPDE_PEDocument* pDoc = context.document;
  for (int i = 0; pDoc && i < pDoc->GetPageCount(); ++i)
    if (IPDE_PEPage* pPage = pDoc->GetPage(i); pPage && pPage->GetPDFPage() == context.page) return pPage;
  return nullptr;
}

CPDE_CE_ParaBuilder* StoreOf(IPDE_App* pApp) {
  CPDE_CE_Module* pModule = GetCEModule(pApp);
  return pModule ? pModule->GetParaBuilder() : nullptr;
}

}  // namespace

// Objects pair with indices by position in their lists, and a missing index becomes -1: three
// objects with indices {4, 5} give 4, 5 and -1.
void CPDE_CE_ParaRichEdit::AppendObjectListRecord(const CE_ParaInfo& para, int kind, ParaChangeList& changes) {
  ParaChangeRecord change;
  change.kind = kind;
  change.paraId = para.id;
  for (size_t k = 0; k < para.objects.size(); ++k)
    change.pairs.emplace_back(para.objects[k], k < para.indices.size() ? para.indices[k] : -1);
  changes.push_back(std::move(change));
}

// Paragraphs loaded without text objects have no insert position. One is borrowed from the next
// paragraph that has one, whose objects are still on the page because commits run in order;
// failing that from the first record with a new object, and last from the page's first object.
void CPDE_CE_ParaRichEdit::ResolveInsertPosition(int nParagraph, const std::vector<ParaCommitRecord>& records) {
  ParaRichEditArrs* pArrs = GetArrs(nParagraph);
  if (!pArrs || pArrs->insertPosition) return;
  for (int j = nParagraph; j < static_cast<int>(m_Arrs.size()); ++j) {
    if (m_Arrs[static_cast<size_t>(j)]->insertPosition) {
      pArrs->insertPosition = m_Arrs[static_cast<size_t>(j)]->insertPosition;
      return;
    }
  }
  for (const ParaCommitRecord& record : records) {
    if (record.lastNewPosition) {
      pArrs->insertPosition = record.lastNewPosition;
      return;
    }
  }
  const ParaEditContext* pContext = GetContext(nParagraph);
  if (pContext && pContext->page) pArrs->insertPosition = pContext->page->GetFirstObjectPosition();
}

// Swaps one paragraph's objects and fills the record, but leaves the store alone, so the caller
// can still decide between update and removal. The edit must still be alive, since the new objects
// and the rectangle come from it.
void CPDE_CE_ParaRichEdit::CommitParagraph(const ParaEditContext& context, ParaRichEditArrs* pArrs, IFX_Edit* pEdit,
                                           ParaCommitRecord& record) {
  if (!m_pModule && m_pApp) m_pModule = m_pApp->GetModuleByName("EditContent");
  CPDF_Page* pPage = context.page;
  if (!pArrs || !pEdit || !pPage) return;
  record.page = PageOfContext(context);
  IPDE_PEDocument* pDoc = context.document;
  // Both lists start as the same copy of the page's paragraphs, taken before the store changes.
  // Later one gets the old paragraph and the other the new one, replaced by id.
  if (CPDE_CE_ParaBuilder* pStore = StoreOf(m_pApp)) {
    pStore->CopyPageParas(pDoc, record.page, record.parasBefore, 1);
    pStore->CopyPageParas(pDoc, record.page, record.parasAfter, 1);
  }
  // The old objects, copied for the undo of their removal.
  CE_ParaInfo para = context.paragraph;
  const CFX_FloatRect oldRect = para.rect;
  para.objects.clear();
  para.indices.clear();
  std::vector<int> removalIndexes;
  std::vector<CPDF_PageObject*> removalCopies;
  // Indexes are read while all old objects are still on the page, so objects at 4, 5 and 6 are
  // recorded as such; removing them one by one here would shift the later ones. A null position
  // still adds an entry, which keeps objects and indices parallel.
  for (FX_POSITION pos : para.positions) {
    CPDF_PageObject* pObj = pos ? pPage->GetObjectAt(pos) : nullptr;
    CPDF_PageObject* pCopy = pObj ? pObj->Clone() : nullptr;
    para.objects.push_back(pCopy);
    const int index = pos ? pPage->GetObjectIndexByPos(pos) : -1;
    para.indices.push_back(index);
    if (pCopy && index != -1) {
      removalCopies.push_back(pCopy);
      removalIndexes.push_back(index);
    } else if (pCopy) {
      // Copies pair with indexes in the removal step; this one has none.
      record.unplacedCopies.emplace_back(pCopy);
    }
  }
  ReplaceParaInList(record.parasBefore, para, para.id);
  AppendObjectListRecord(para, 12, record.undoChanges);
  record.removalItem = std::make_unique<CFX_TCUndoItem>(m_pApp, 3, &removalIndexes, nullptr, &removalCopies,
                                                        nullptr, record.page, pDoc);
  // The new objects, in place of the old ones.
  CFX_ArrayTemplate<CPDF_TextObject*> texts;
  CFX_ArrayTemplate<CPDF_PathObject*> paths;
  // Generation comes before the removal below, because the insert position is normally that of the
  // last old object and must still be on the page.
  IFX_Edit::GenerateRichPageObjects(pPage, pEdit, CFX_PointF(), nullptr, texts, &pArrs->insertPosition, &paths);
  if (paths.GetSize() > 0) {
    std::vector<CPDF_PageObject*> copies;
    std::vector<FX_POSITION> positions;
    for (int i = 0; i < paths.GetSize(); ++i) {
      copies.push_back(paths[i]->Clone());
      positions.push_back(FindObjectPosition(paths[i], pPage));
    }
    record.pathItem = std::make_unique<CPDE_CE_PathObjsUndoItem>(
        copies, positions, pDoc, record.page ? record.page->GetPageIndex() : 0);
  }
  for (FX_POSITION pos : pArrs->listPositions)
    if (pos && pPage->GetObjectAt(pos)) pPage->RemoveObject(pos);
  record.newParagraph.id = para.id;
  std::vector<int> insertionIndexes;
  std::vector<CPDF_PageObject*> insertionCopies;
  CFX_FloatRect rect = pEdit->GetContentRect();
  rect.Normalize();
  // Read after the removal, so the indexes are those of the finished page: new texts that stood at
  // 7 and 8 behind old ones at 4 to 6 are now 4 and 5. The new paragraph refers to the live page
  // objects, while the undo item gets clones.
  for (int i = 0; i < texts.GetSize(); ++i) {
    CPDF_TextObject* pText = texts[i];
    const FX_POSITION pos = FindObjectPosition(pText, pPage);
    const int index = pos ? pPage->GetObjectIndexByPos(pos) : -1;
    record.newParagraph.objects.push_back(pText);
    record.newParagraph.positions.push_back(pos);
    record.newParagraph.indices.push_back(index);
    insertionCopies.push_back(pText->Clone());
    if (index != -1) insertionIndexes.push_back(index);
    record.lastNewPosition = pos;
    rect.Union(pText->GetRect());
  }
  // The paragraph's indices have an entry for each text, -1 included, so they line up with the
  // copies: {7, -1, 8} keeps the first and third copy and deletes the second.
  if (insertionCopies.size() != insertionIndexes.size()) {
    // Copies pair with indexes: one whose object has no index goes.
    std::vector<CPDF_PageObject*> kept;
    for (size_t k = 0; k < insertionCopies.size(); ++k) {
      if (record.newParagraph.indices[k] != -1)
        kept.push_back(insertionCopies[k]);
      else
        delete insertionCopies[k];
    }
    insertionCopies.swap(kept);
  }
  record.insertionItem = std::make_unique<CFX_TCUndoItem>(m_pApp, 11, nullptr, &insertionIndexes, nullptr,
                                                          &insertionCopies, record.page, pDoc);
  // An emptied paragraph keeps its old rectangle, since no text is left to measure.
  record.newParagraph.rect = texts.GetSize() > 0 ? rect : oldRect;
  ReplaceParaInList(record.parasAfter, record.newParagraph, para.id);
  AppendObjectListRecord(record.newParagraph, 12, record.redoChanges);
}

void CPDE_CE_ParaRichEdit::CommitAllParagraphs() {
  const int n = m_pEditComb ? m_pEditComb->GetEditCount() : 0;
  if (n < 1 || m_Contexts.empty()) return;
  IPDE_PEDocument* pDoc = m_Contexts.front().document;
  IPDE_PEPage* pPage = PageOfContext(m_Contexts.front());
  CE_ParaLinkGroups linksBefore;
  LoadParaLinks(pDoc, pPage, linksBefore, 0);
  std::vector<ParaCommitRecord> records;
  for (int i = 0; i < n && i < CountParagraphs(); ++i) {
    // Must come before the commit, which passes the position on to the object generation.
    ResolveInsertPosition(i, records);
    ParaCommitRecord record;
    CommitParagraph(m_Contexts[static_cast<size_t>(i)], GetArrs(i), m_pEditComb->GetEdit(i), record);
    records.push_back(std::move(record));
  }
  CPDE_CE_ParaBuilder* pStore = StoreOf(m_pApp);
  // The removal goes first in the undo list and last in the redo list, so the two mirror each
  // other: {3, 12} against {12, 3}.
  auto removeFromStore = [&](size_t i) {
    ParaCommitRecord& record = records[i];
    const ParaEditContext& context = m_Contexts[i];
    if (pStore) pStore->RemoveParaById(context.document, record.page, record.newParagraph.id);
    ParaChangeRecord removed;
    removed.kind = 3;
    removed.paraId = record.newParagraph.id;
    record.undoChanges.insert(record.undoChanges.begin(), removed);
    record.redoChanges.push_back(removed);
  };
  bool anyText = false;
  for (const ParaCommitRecord& record : records) anyText = anyText || !record.newParagraph.objects.empty();
  for (size_t i = 0; i < records.size(); ++i) {
    ParaCommitRecord& record = records[i];
    // A lone emptied paragraph leaves the store. In a run of several, an emptied one stays,
    // without objects, as long as another has text; if none has, the loop below removes them all.
    if (!record.newParagraph.objects.empty() || n > 1) {
      if (pStore) pStore->UpdatePara(m_Contexts[i].document, record.page, record.newParagraph);
    } else {
      removeFromStore(i);
    }
  }
  if (n > 1 && !anyText)
    for (size_t i = 0; i < records.size(); ++i) removeFromStore(i);
  CE_ParaLinkGroups linksAfter;
  LoadParaLinks(pDoc, pPage, linksAfter, 0);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // By now page and store are changed. Without an undo manager the changes stay and the records
  // free their items.
  if (!pUndo) return;
  pUndo->BeginGroup(pDoc, GetUndoTitle(), 1);
  for (ParaCommitRecord& record : records) {
    // The pair brackets the object items in the order of the commit: the first carries the undo
    // state, the second the redo state.
    auto* pBefore = new CPDE_CE_PageParaStructUndoItem(m_pApp, pDoc, record.page, kStructure);
    auto* pAfter = new CPDE_CE_PageParaStructUndoItem(m_pApp, pDoc, record.page, kStructure);
    pBefore->SetUndoParagraphs(&record.parasBefore, record.undoChanges);
    pAfter->SetRedoParagraphs(&record.parasAfter, record.redoChanges);
    pBefore->SetTouchedParagraphIds({record.newParagraph.id});
    pAfter->SetTouchedParagraphIds({record.newParagraph.id});
    pBefore->KeepObjects(std::move(record.unplacedCopies));
    pUndo->AddItem(pDoc, pBefore, 0);
    pUndo->AddItem(pDoc, record.removalItem.release(), 0);
    if (record.pathItem) pUndo->AddItem(pDoc, record.pathItem.release(), 0);
    pUndo->AddItem(pDoc, record.insertionItem.release(), 0);
    pUndo->AddItem(pDoc, pAfter, 0);
  }
  // Link groups are recorded just for runs of several paragraphs, from the states loaded before
  // the first commit and after the store update.
  if (n > 1) {
    auto* pLinks = new CPDE_CE_LinUnlinkUndoItem(m_pApp, pDoc, m_pModule, 3, 0);
    pLinks->SetUndoState(pPage, linksBefore, nullptr);
    pLinks->SetRedoState(linksAfter, nullptr);
    pUndo->AddItem(pDoc, pLinks, 0);
  }
  pUndo->EndGroup(pDoc, 0);
}

// Render modes are restored before the commit, which clones the old objects as they then stand.
// Edits and paragraphs are released after it, because it reads both.
void CPDE_CE_ParaRichEdit::EndEdit(int bCancel) {
  m_bActive = 0;
  RestoreRenderModes();
  RemoveUndoItems();
  if (!bCancel) {
    IPDE_PEDocument* pDoc = m_Contexts.empty() ? nullptr : m_Contexts.front().document;
    IPDE_Undo* pUndo = GetUndo(m_pApp);
    // While the undo manager is busy with this document nothing is committed, and the typed
    // changes are dropped with the run's undo.
    if (!m_Contexts.empty() && pUndo && pUndo->IsBusy(pDoc)) {
      ResetUndo();
    } else {
      if (IsModified() || m_bBoxesChanged) {
        CommitAllParagraphs();
        // Several paragraphs may share a page: contexts on pages A, A, B lead to two generations,
        // not three.
        std::set<CPDF_Page*> done;
        for (const ParaEditContext& context : m_Contexts) {
          if (!context.page || !done.insert(context.page).second) continue;
          CPDE_ContentGenerator generator(context.page);
          generator.GenerateContent();
          if (context.textPage) context.textPage->ParseTextPage();
        }
        if (pDoc) pDoc->SetModified();
      }
      ResetUndo();
    }
  }
  m_bActive = 0;
  ReleaseEdits();
  m_bBoxesChanged = 0;
  m_bCaretHidden = 0;
  ReleaseParagraphs();
}
