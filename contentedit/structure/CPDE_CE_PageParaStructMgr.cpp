/*
 * Keeps the stored paragraph list of a page in step with edits to its objects and builds the undo
 * item for each edit. BeginTouchup snapshots the paragraphs and sorts the objects about to change
 * into entries, empty boxes and hidden objects. EndTouchup finds that record again, picks one
 * update from the change bits and lets it write to the paragraph store. Each update works from the
 * snapshot, fills a before and an after change list for undo and redo, and passes the undo item
 * out through HandOut, which destroys the record. In the change lists kind 1 is a created
 * paragraph, 3 a removed one and 12 one whose objects changed.
 */
#include "contentedit/structure/CPDE_CE_PageParaStructMgr.h"

#include <algorithm>
#include <set>

#include "api/IPDE_App.h"
#include "api/IPDE_PEPage.h"
#include "contentedit/paragraphs/text_line_geometry.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_POEventHandler.h"
#include "contentedit/tools/content_edit_utils.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace {

const FX_WCHAR kStructure[] = u"paragraph structure";
// These are single bits, so one Kind can pass several tests and the order of tests in EndTouchup
// decides. Entries of Kind 0x006 carry both kRemoved and kReplaced and are handled as a removal,
// which is tested first. Only the moved test compares the whole value.
constexpr uint32_t kAdded = 0x001, kRemoved = 0x002, kReplaced = 0x004, kMoved = 0x008, kChangedA = 0x010,
                   kChangedB = 0x020, kChangedC = 0x040, kReplacedB = 0x080, kRecreated = 0x100;

bool IsText(const CPDF_PageObject* pObj) { return pObj && pObj->GetType() == PDFPAGE_TEXT; }

// A missing object yields an empty rectangle, which FindOverlappingParagraph matches with no
// paragraph.
CFX_FloatRect BoxOf(const CPDF_PageObject* pObj) { return pObj ? pObj->GetRect() : CFX_FloatRect(); }

// Returns a pointer into the list, so callers edit the paragraph in place. Null means the id is
// not there, which callers must expect: entries outside any paragraph carry -1.
CE_ParaInfo* FindPara(CE_ParaList& list, int32_t id) {
  for (CE_ParaInfo& p : list)
    if (p.id == id) return &p;
  return nullptr;
}

ParaChangeRecord* FindChange(ParaChangeList& changes, int32_t id) {
  for (ParaChangeRecord& c : changes)
    if (c.paraId == id) return &c;
  return nullptr;
}

CPDF_Page* EnginePage(IPDE_PEPage* pPage) { return pPage ? pPage->GetPDFPage() : nullptr; }

// An empty list answers false. Otherwise a record without entries would pass the first test in
// EndTouchup and be taken for an addition.
bool AllHave(const std::vector<TouchupEntry>& entries, uint32_t bit) {
  if (entries.empty()) return false;
  for (const TouchupEntry& e : entries)
    if (!(e.Kind & bit)) return false;
  return true;
}

// An index out of range gives a default item, so loops that run over the record's entries may ask
// for more items than the request has left.
TouchupItem ItemAt(const TouchupRequest* pRequest, int k) {
  if (!pRequest || k < 0 || k >= pRequest->Items.GetSize()) return TouchupItem();
  return pRequest->Items.GetAt(k);
}

std::vector<TouchupItem> ItemsOf(const TouchupRequest* pRequest) {
  std::vector<TouchupItem> items;
  for (int k = 0; pRequest && k < pRequest->Items.GetSize(); ++k) items.push_back(pRequest->Items.GetAt(k));
  return items;
}

// The position is looked up on the page now, so the object must already be in the page's object
// list. ParagraphId is not filled in; callers name the paragraph separately.
TouchupEntry EntryOf(const TouchupItem& item, CPDF_Page* pPage) {
  TouchupEntry e;
  e.Object = item.Object;
  e.Kind = item.Kind;
  e.ObjectIndex = item.ObjectIndex;
  e.Extra = item.Extra;
  e.Position = FindObjectPosition(item.Object, pPage);
  return e;
}

// Builds a paragraph from the text items only, keeping objects, indices and positions parallel. It
// sets no id, so the id may be read only after the store's AddPara has taken the paragraph.
CE_ParaInfo NewParagraphOf(const std::vector<TouchupItem>& items, CPDF_Page* pPage) {
  CE_ParaInfo para;
  for (const TouchupItem& item : items) {
    if (!IsText(item.Object)) continue;
    para.objects.push_back(item.Object);
    para.indices.push_back(item.ObjectIndex);
    para.positions.push_back(FindObjectPosition(item.Object, pPage));
  }
  ComputeParaRect(para, 0);
  return para;
}

}  // namespace

// Protocol ----------------------------------------------------------------------------------------

TouchupPageRecord* CPDE_CE_PageParaStructMgr::FindRecord(uint32_t key) {
  // The records are held by unique_ptr, so the returned pointer survives growth of the list. It
  // dies with DropRecord or HandOut.
  for (auto& pRecord : m_Records)
    if (pRecord->Key == key) return pRecord.get();
  return nullptr;
}

// Destroys the record together with an undo item it still owns, so nothing of this touchup can be
// undone. An unknown key is ignored.
void CPDE_CE_PageParaStructMgr::DropRecord(uint32_t key) {
  for (auto it = m_Records.begin(); it != m_Records.end(); ++it) {
    if ((*it)->Key != key) continue;
    m_Records.erase(it);
    return;
  }
}

// Has to run before the page objects change: it notes the old pointers, indices, positions and
// paragraph ids that the updates later need to find what was replaced or removed.
TouchupResult CPDE_CE_PageParaStructMgr::BeginTouchup(TouchupRequest* pRequest) {
  TouchupResult result;
  if (!pRequest) return result;
  auto pRecord = std::make_unique<TouchupPageRecord>();
  pRecord->UndoItem =
      std::make_unique<CPDE_CE_PageParaStructUndoItem>(m_pApp, pRequest->Document, pRequest->Page, kStructure);
  pRecord->Key = 0;
  pRecord->Document = pRequest->Document;
  pRecord->Page = pRequest->Page;
  CPDF_Page* pPage = EnginePage(pRequest->Page);
  if (m_pStore) m_pStore->CopyPageParas(pRequest->Document, pRequest->Page, pRecord->Paragraphs, 1);
  // FindParaIdByObject below searches by object pointer, so the copied paragraphs must first point
  // at the objects now on the page.
  RebindParaObjectsByPosition(pPage, pRecord->Paragraphs);
  for (int k = 0; k < pRequest->Items.GetSize(); ++k) {
    const TouchupItem& item = pRequest->Items.GetAt(k);
    TouchupEntry entry;
    entry.Object = item.Object;
    entry.Kind = item.Kind;
    entry.ObjectIndex = item.ObjectIndex;
    entry.Extra = item.Extra;
    // An added object has no place or paragraph to look up yet. One such entry is enough, as
    // EndTouchup reads only its kind from it, and AddedObjects takes the objects from the request.
    if (item.Kind == kAdded) {
      pRecord->Entries.push_back(entry);
      break;
    }
    if (!IsText(item.Object)) continue;
    entry.Position = FindObjectPosition(item.Object, pPage);
    entry.ParagraphId = FindParaIdByObject(pRecord->Paragraphs, item.Object);
    const CPDF_PageObject* pObj = item.Object;
    // A box without width or height counts as empty, for example left 10 and right 10. Such an
    // object is set apart only if no paragraph holds it; one that belongs to a paragraph remains a
    // normal entry.
    const bool emptyBox = pObj->m_Left >= pObj->m_Right || pObj->m_Bottom >= pObj->m_Top;
    if (entry.ParagraphId == -1 && emptyBox) {
      pRecord->EmptyBoxObjects.push_back(entry);
      pRecord->EmptyBoxIndices.push_back(k);
      continue;
    }
    // Text mode 3 is PDF's invisible text, neither filled nor stroked. An object without a text
    // state counts as mode 0, which is filled.
    const int mode = pObj->m_TextState.GetObject() ? pObj->m_TextState->m_TextMode : 0;
    if (entry.ParagraphId == -1 && (mode == 3 || IsObjectHiddenOnPage(pRequest->Page, pObj, nullptr))) {
      pRecord->HiddenObjects.push_back(entry);
      pRecord->HiddenIndices.push_back(k);
      continue;
    }
    pRecord->Entries.push_back(entry);
  }
  m_Records.push_back(std::move(pRecord));
  return result;
}

// Moves the undo item into a new list owned by the result and then erases the record. It must be
// the last step of an update, because pRecord dangles afterwards; the list lives until
// TouchupResultHandler is called with operation 2.
void CPDE_CE_PageParaStructMgr::HandOut(TouchupPageRecord* pRecord, TouchupResult& result) {
  auto* pList = new std::vector<IPDE_UndoItem*>();
  if (pRecord->UndoItem) pList->push_back(pRecord->UndoItem.release());
  result.UndoList = pList;
  for (auto it = m_Records.begin(); it != m_Records.end(); ++it) {
    if (it->get() != pRecord) continue;
    m_Records.erase(it);
    return;
  }
}

// Takes the items of empty-box and hidden objects out of the request and keeps them in the
// record's late lists. The caller's request is changed by this.
void CPDE_CE_PageParaStructMgr::SetAside(TouchupPageRecord* pRecord, TouchupRequest* pRequest) {
  if (!pRecord || (pRecord->EmptyBoxObjects.empty() && pRecord->HiddenObjects.empty())) return;
  // Going from the back keeps the smaller indices of this list valid: with 1 and 3, removing item
  // 3 first leaves item 1 where it was. Inserting at the front restores the ascending order.
  for (size_t i = pRecord->EmptyBoxIndices.size(); i-- > 0;) {
    const int k = pRecord->EmptyBoxIndices[i];
    if (k < 0 || k >= pRequest->Items.GetSize()) continue;
    pRecord->LateEmptyBoxObjects.insert(pRecord->LateEmptyBoxObjects.begin(), pRequest->Items.GetAt(k));
    pRequest->Items.RemoveAt(k);
  }
  for (size_t i = pRecord->HiddenIndices.size(); i-- > 0;) {
    const int k = pRecord->HiddenIndices[i];
    if (k < 0 || k >= pRequest->Items.GetSize()) continue;
    pRecord->LateHiddenObjects.insert(pRecord->LateHiddenObjects.begin(), pRequest->Items.GetAt(k));
    pRequest->Items.RemoveAt(k);
  }
}

// Chooses the update by the kinds noted in BeginTouchup, except for the moved test, which reads
// the request as it is now. Tests run from added through removed, moved, recreated and replaced to
// changed, and the first match wins.
TouchupResult CPDE_CE_PageParaStructMgr::EndTouchup(TouchupRequest* pRequest) {
  TouchupResult result;
  result.Key = pRequest ? static_cast<int32_t>(pRequest->Key) : 0;
  result.Handler = &CPDE_CE_PageParaStructMgr::TouchupResultHandler;
  if (!pRequest) return result;
  bool allZero = true;
  // Kind 0 on all items means that nothing happened to the objects. A request without items ends
  // here too, and the record is dropped without a store update.
  for (int k = 0; k < pRequest->Items.GetSize(); ++k) allZero = allZero && pRequest->Items.GetAt(k).Kind == 0;
  if (allZero) {
    DropRecord(pRequest->Key);
    return result;
  }
  TouchupPageRecord* pRecord = FindRecord(pRequest->Key);
  // Lets a removal through when the record holds only objects set apart, which have no paragraph.
  // RemovedObjects then answers with an empty undo list.
  auto allEmptyOrHidden = [&](uint32_t bit) {
    if (!pRecord || !pRecord->Entries.empty()) return false;
    return AllHave(pRecord->EmptyBoxObjects, bit) || AllHave(pRecord->HiddenObjects, bit);
  };
  bool applied = true;
  if (!pRecord) {
    applied = false;
  } else if (AllHave(pRecord->Entries, kAdded)) {
    AddedObjects(pRecord, pRequest, result);
  } else if (AllHave(pRecord->Entries, kRemoved) || allEmptyOrHidden(kRemoved)) {
    RemovedObjects(pRecord, pRequest, result);
  } else {
    // The moved test keeps the text items (and items without an object).
    for (int k = pRequest->Items.GetSize() - 1; k >= 0; --k) {
      const TouchupItem& item = pRequest->Items.GetAt(k);
      if (item.Object && !IsText(item.Object)) pRequest->Items.RemoveAt(k);
    }
    // Here every remaining item must have exactly kMoved; an extra bit in one of them sends the
    // request on to the later tests. No items left means not moved.
    bool moved = pRequest->Items.GetSize() > 0;
    for (int k = 0; moved && k < pRequest->Items.GetSize(); ++k) moved = pRequest->Items.GetAt(k).Kind == kMoved;
    auto hiddenAll = [&](uint32_t bit) {
      return pRecord->Entries.empty() && AllHave(pRecord->HiddenObjects, bit);
    };
    if (moved) {
      // MovedObjects pairs entry k with item k, and the entries do not include objects set apart,
      // so their items leave the request first.
      SetAside(pRecord, pRequest);
      MovedObjects(pRecord, pRequest, result);
    } else if (AllHave(pRecord->Entries, kRecreated)) {
      RepositionedObjects(pRecord, pRequest, result);
    } else if (AllHave(pRecord->Entries, kReplaced) || hiddenAll(kReplaced) || AllHave(pRecord->Entries, kReplacedB) ||
               hiddenAll(kReplacedB)) {
      ReplacedObjects(pRecord, pRequest, result);
    } else if (AllHave(pRecord->Entries, kChangedA) || AllHave(pRecord->Entries, kChangedB) ||
               AllHave(pRecord->Entries, kChangedC)) {
      SetAside(pRecord, pRequest);
      ChangedObjects(pRecord, pRequest, result);
    } else {
      applied = false;
    }
  }
  // A missing record or a mix of kinds that no update covers changes no paragraph. The caller
  // still gets a list, an empty one, which it can pass to the handler like any other.
  if (!applied) {
    if (pRecord) DropRecord(pRecord->Key);
    result.UndoList = new std::vector<IPDE_UndoItem*>();
    return result;
  }
  // The update has already destroyed the record by now, so the document and page are taken from
  // the request.
  if (CPDE_CE_Module* pModule = GetCEModule(m_pApp); pModule && pModule->GetPOHandler() && pRequest->Page)
    pModule->GetPOHandler()->ResavePage(pRequest->Document, pRequest->Page->GetPageIndex());
  return result;
}

// Runs one operation on a list made by HandOut or EndTouchup: 0 undoes, 1 redoes, 2 frees, 3 and 4
// end the editing of touched paragraphs. Other values do nothing.
void CPDE_CE_PageParaStructMgr::TouchupResultHandler(std::vector<IPDE_UndoItem*>* pUndoList, int nOperation) {
  if (!pUndoList) return;
  switch (nOperation) {
    case 0:
      // Undo runs from the last item to the first, as later items build on the state left by
      // earlier ones; redo runs forward.
      for (auto it = pUndoList->rbegin(); it != pUndoList->rend(); ++it)
        if (*it) (*it)->Undo();
      break;
    case 1:
      for (IPDE_UndoItem* pItem : *pUndoList)
        if (pItem) pItem->Redo();
      break;
    // This ends the life of the list and its items, so the pointer must not be used for another
    // operation afterwards.
    case 2:
      for (IPDE_UndoItem* pItem : *pUndoList)
        if (pItem) pItem->Release();
      delete pUndoList;
      break;
    case 3:
    case 4:
      for (auto it = pUndoList->rbegin(); it != pUndoList->rend(); ++it)
        if (auto* pItem = dynamic_cast<CPDE_CE_PageParaStructUndoItem*>(*it))
          pItem->EndEditingOfTouchedParagraphs(nOperation == 3 ? 1 : 0);
      break;
    default:
      break;
  }
}

// Paragraph operations ------------------------------------------------------------------------------

CE_ParaInfo* CPDE_CE_PageParaStructMgr::FindOverlappingParagraph(const CFX_FloatRect& rectIn, CE_ParaList& paragraphs) {
  // Returns the first paragraph in list order that overlaps, not the one with the largest overlap.
  // Normalizing copies of both rectangles makes the comparison independent of swapped edges.
  CFX_FloatRect rect = rectIn;
  rect.Normalize();
  for (CE_ParaInfo& p : paragraphs) {
    CFX_FloatRect r = p.rect;
    r.Normalize();
    // The comparison is strict, so rectangles that only touch do not overlap: with right edge 100
    // and left edge 100, 100 > 100 fails. For the same reason a rectangle without width or height
    // matches nothing.
    if (std::min(r.right, rect.right) > std::max(r.left, rect.left) &&
        std::min(r.top, rect.top) > std::max(r.bottom, rect.bottom))
      return &p;
  }
  return nullptr;
}

CE_ParaInfo* CPDE_CE_PageParaStructMgr::AddObjectToParagraph(CPDF_Page* pPage, const TouchupEntry& entry, int32_t id,
                                                            CE_ParaList& paragraphs) {
  CE_ParaInfo* pPara = FindPara(paragraphs, id);
  if (!pPara) return nullptr;
  // The three arrays are parallel, one slot per object, so they grow together. The object goes to
  // the end, whatever its place on the page.
  pPara->objects.push_back(entry.Object);
  pPara->indices.push_back(entry.ObjectIndex);
  pPara->positions.push_back(FindObjectPosition(entry.Object, pPage));
  ComputeParaRect(*pPara, 0);
  return pPara;
}

CE_ParaInfo* CPDE_CE_PageParaStructMgr::RemoveObjectFromParagraph(const CPDF_PageObject* pObj, int32_t id,
                                                                 CE_ParaList& paragraphs) {
  // Returns the paragraph even if it does not hold the object; null means only that the id is
  // unknown. The rectangle is left as it was, so callers that need the new extent call
  // ComputeParaRect themselves.
  CE_ParaInfo* pPara = FindPara(paragraphs, id);
  if (!pPara) return nullptr;
  auto it = std::find(pPara->objects.begin(), pPara->objects.end(), pObj);
  if (it == pPara->objects.end()) return pPara;
  // The offset has to be taken before the erase, which invalidates the iterator. The other two
  // arrays then lose the same slot.
  const auto k = it - pPara->objects.begin();
  pPara->objects.erase(it);
  pPara->positions.erase(pPara->positions.begin() + k);
  pPara->indices.erase(pPara->indices.begin() + k);
  return pPara;
}

void CPDE_CE_PageParaStructMgr::RemoveEntriesFromParagraphs(const std::vector<TouchupEntry>& entries,
                                                            const std::vector<int>* pIndices,
                                                            CE_ParaList& paragraphs) {
  // Without an index list all entries are removed; with one, only those it names, and indices out
  // of range are skipped.
  if (pIndices) {
    for (int k : *pIndices)
      if (k >= 0 && k < static_cast<int>(entries.size()))
        RemoveObjectFromParagraph(entries[static_cast<size_t>(k)].Object, entries[static_cast<size_t>(k)].ParagraphId,
                                  paragraphs);
    return;
  }
  for (const TouchupEntry& e : entries) RemoveObjectFromParagraph(e.Object, e.ParagraphId, paragraphs);
}

void CPDE_CE_PageParaStructMgr::RefreshParagraph(CPDF_Page* pPage, CE_ParaList& paragraphs, int32_t id,
                                                 const std::vector<TouchupEntry>* pEntries) {
  // Reads the paragraph's untouched objects and their indices again from their list positions. If
  // indices 5 and 8 belonged to it and the object at 5 has left the page, the other is now found
  // at 7.
  CE_ParaInfo* pPara = FindPara(paragraphs, id);
  if (!pPara || !pPage) return;
  for (size_t k = 0; k < pPara->objects.size(); ++k) {
    bool isEntry = false;
    for (size_t e = 0; pEntries && e < pEntries->size() && !isEntry; ++e)
      isEntry = (*pEntries)[e].ParagraphId == id && (*pEntries)[e].Object == pPara->objects[k];
    // Entries keep their old pointer, because the updates still search the paragraph for exactly
    // that object to remove or replace it. Objects without a position cannot be read again.
    if (isEntry || !pPara->positions[k]) continue;
    pPara->objects[k] = pPage->GetObjectAt(pPara->positions[k]);
    pPara->indices[k] = pPage->GetObjectIndexByPos(pPara->positions[k]);
  }
}

void CPDE_CE_PageParaStructMgr::GroupEntriesByParagraph(const std::vector<TouchupEntry>& entries,
                                                        ParaChangeList& changes, int32_t kind) {
  // Makes one record per paragraph: entries with ids 2, 2 and 5 give a record for 2 with two pairs
  // and one for 5 with a single pair. Entries without a paragraph gather under -1.
  for (const TouchupEntry& e : entries) {
    ParaChangeRecord* pChange = FindChange(changes, e.ParagraphId);
    if (!pChange) {
      ParaChangeRecord change;
      change.kind = kind;
      change.paraId = e.ParagraphId;
      changes.push_back(change);
      pChange = &changes.back();
    }
    pChange->pairs.emplace_back(e.Object, e.ObjectIndex);
  }
}

void CPDE_CE_PageParaStructMgr::AddChangePair(ParaChangeList& changes, int32_t id, CPDF_PageObject* pObj,
                                              int32_t index) {
  // A null object adds no pair but still makes sure the paragraph has a record, which is how a
  // paragraph that only gains or only loses an object gets into the opposite list.
  if (ParaChangeRecord* pChange = FindChange(changes, id)) {
    if (pObj) pChange->pairs.emplace_back(pObj, index);
    return;
  }
  ParaChangeRecord change;
  change.kind = 12;
  change.paraId = id;
  if (pObj) change.pairs.emplace_back(pObj, index);
  changes.push_back(std::move(change));
}

void CPDE_CE_PageParaStructMgr::AssignItemsByOverlap(const std::vector<TouchupItem>& items, CE_ParaList& paragraphs,
                                                     std::vector<int>& unplaced,
                                                     std::map<int32_t, std::vector<int>>& placed) {
  // The numbers stored are places in items, not object indices, so callers can use them to find
  // the matching request item and record entry.
  for (size_t k = 0; k < items.size(); ++k) {
    CE_ParaInfo* pPara = FindOverlappingParagraph(BoxOf(items[k].Object), paragraphs);
    if (pPara)
      placed[pPara->id].push_back(static_cast<int>(k));
    else
      unplaced.push_back(static_cast<int>(k));
  }
}

void CPDE_CE_PageParaStructMgr::StoreParagraphs(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage,
                                                const ParaChangeList& changes, CE_ParaList& paragraphs,
                                                const std::vector<CE_LinkIdMap>& matches) {
  // Writes the listed paragraphs to the store, except those marked as removed, which callers
  // delete by id afterwards.
  for (const ParaChangeRecord& change : changes) {
    if (change.kind == 3) continue;
    CE_ParaInfo* pPara = FindPara(paragraphs, change.paraId);
    if (!pPara) continue;
    // A paragraph emptied inside a link group keeps the rectangle that Reconcile took from the
    // group, as it has no objects to compute one from.
    if (!pPara->objects.empty() || !FindLinkedParaRect(matches, change.paraId, nullptr)) ComputeParaRect(*pPara, 0);
    if (m_pStore) m_pStore->UpdatePara(pDoc, pPage, *pPara);
  }
}

bool CPDE_CE_PageParaStructMgr::MarkWhollyRemovedParagraphs(const CE_ParaList& snapshot, const CE_ParaLinkGroups& links,
                                                            ParaChangeList& changes) {
  // Turns a change into a removal when it covers all objects of the paragraph: 3 objects and 3
  // pairs give kind 3, while 2 pairs leave it at 12. Members of a link group are left for
  // Reconcile, which must look at the whole group.
  bool marked = false;
  for (ParaChangeRecord& change : changes) {
    for (const CE_ParaInfo& p : snapshot) {
      if (p.id != change.paraId) continue;
      if (p.objects.size() == change.pairs.size() && !IsLinkMemberRect(links, p.rect)) {
        change.kind = 3;
        marked = true;
      }
      break;
    }
  }
  return marked;
}

bool CPDE_CE_PageParaStructMgr::Reconcile(ParaChangeList& before, ParaChangeList& after, CE_ParaList& paragraphs,
                                          const std::vector<CE_LinkIdMap>& matches) {
  bool removed = false;
  // Both lists must agree on a removal, so the kind is set in each of them. The pairs go, since
  // the removal applies to the whole paragraph.
  auto setRemoved = [&](int32_t id) {
    for (ParaChangeList* pList : {&before, &after}) {
      if (ParaChangeRecord* pChange = FindChange(*pList, id)) {
        pChange->kind = 3;
        pChange->pairs.clear();
      }
    }
  };
  // Only paragraphs in the before list are examined, so an update must put each paragraph that may
  // lose its objects there. The set makes sure that each is judged once.
  std::set<int32_t> ids, emptied;
  for (const ParaChangeRecord& change : before)
    if (change.kind != 3) ids.insert(change.paraId);
  for (int32_t id : ids) {
    CE_ParaInfo* pPara = FindPara(paragraphs, id);
    if (!pPara) continue;
    // An emptied paragraph of a link group takes its rectangle from the group, in case the group
    // stays and the paragraph is stored without objects.
    if (pPara->objects.empty()) {
      CFX_FloatRect rect;
      if (FindLinkedParaRect(matches, id, &rect)) pPara->rect = rect;
      emptied.insert(id);
    } else if (IsParaEmpty(*pPara)) {
      // Only zero-size objects left: emptied like one without objects, in
      // a chain or not, as loading the page drops such a paragraph outside
      // a chain; its objects go to the change record for the undo.
      CFX_FloatRect rect;
      if (FindLinkedParaRect(matches, id, &rect)) pPara->rect = rect;
      ParaChangeRecord* pChange = FindChange(before, id);
      for (size_t k = 0; pChange && k < pPara->objects.size(); ++k)
        pChange->pairs.emplace_back(pPara->objects[k], k < pPara->indices.size() ? pPara->indices[k] : -1);
      pPara->objects.clear();
      pPara->positions.clear();
      pPara->indices.clear();
      emptied.insert(id);
    }
  }
  // A link group goes only as a whole. With members 4 and 7, where 4 was just emptied, both are
  // removed if 7 has no objects either; if 7 still has text, the group and the empty 4 stay.
  for (const CE_LinkIdMap& group : matches) {
    std::vector<int32_t> remembered;
    bool leftAlone = false;
    for (const auto& [id, rect] : group) {
      if (emptied.count(id)) continue;
      CE_ParaInfo other;
      GetParaFromList(paragraphs, id, other);
      if (other.id == -1 || !other.objects.empty()) {
        leftAlone = true;
        break;
      }
      // This member was empty before the edit and not among the emptied ones, so it gets its own
      // removal records below.
      remembered.push_back(id);
    }
    if (leftAlone) continue;
    for (const auto& [id, rect] : group) {
      setRemoved(id);
      emptied.erase(id);
    }
    for (int32_t id : remembered) {
      ParaChangeRecord change;
      change.kind = 3;
      change.paraId = id;
      before.push_back(change);
      after.push_back(change);
    }
    removed = true;
  }
  // Emptied paragraphs outside any group have no reason to stay. Those still in a surviving group
  // are passed over.
  for (int32_t id : emptied) {
    if (FindLinkedParaRect(matches, id, nullptr)) continue;
    setRemoved(id);
    removed = true;
  }
  return removed;
}

std::map<IPDE_PEPage*, CE_ParaList*> CPDE_CE_PageParaStructMgr::PageParagraphs(IPDE_PEPage* pPage,
                                                                           CE_ParaList& list) const {
  // The map points at the caller's list, which has to outlive it.
  std::map<IPDE_PEPage*, CE_ParaList*> pages;
  pages[pPage] = &list;
  return pages;
}

// Updates ---------------------------------------------------------------------------------------------------

void CPDE_CE_PageParaStructMgr::AddedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest,
                                             TouchupResult& result) {
  const std::vector<TouchupItem> items = ItemsOf(pRequest);
  if (items.empty()) {
    DropRecord(pRecord->Key);
    return;
  }
  CPDF_Page* pPage = EnginePage(pRecord->Page);
  CPDE_CE_PageParaStructUndoItem* pUndo = pRecord->UndoItem.get();
  CFX_FloatRect box = BoxOf(items.front().Object);
  for (size_t k = 1; k < items.size(); ++k)
    if (IsText(items[k].Object)) box.Union(BoxOf(items[k].Object));
  CE_ParaList& snapshot = pRecord->Paragraphs;
  // Text added over an existing paragraph joins it; otherwise the added text objects form one new
  // paragraph together.
  if (CE_ParaInfo* pPara = FindOverlappingParagraph(box, snapshot)) {
    const int32_t id = pPara->id;
    ParaChangeList before{ParaChangeRecord{12, id, {}}};
    // The undo side is set while the snapshot still shows the old state. The same list is then
    // edited in place and serves as the redo side.
    pUndo->SetUndoParagraphs(&snapshot, before);
    RefreshParagraph(pPage, snapshot, id, nullptr);
    ParaChangeRecord afterChange{12, id, {}};
    for (const TouchupItem& item : items) {
      if (!IsText(item.Object)) continue;
      AddObjectToParagraph(pPage, EntryOf(item, pPage), id, snapshot);
      afterChange.pairs.emplace_back(item.Object, item.ObjectIndex);
    }
    if (!afterChange.pairs.empty() && m_pStore)
      if (CE_ParaInfo* pNow = FindPara(snapshot, id)) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, *pNow);
    pUndo->SetRedoParagraphs(&snapshot, ParaChangeList{afterChange});
  } else {
    CE_ParaInfo para = NewParagraphOf(items, pPage);
    if (m_pStore) {
      m_pStore->AddPara(pRecord->Document, pRecord->Page, para, 1, 1);
      CE_ParaList* pList = m_pStore->GetPageParas(pRecord->Document, pRecord->Page);
      pUndo->SetUndoChange(pList, para.id, 1);
      pUndo->SetRedoChange(pList, para.id, 1);
    }
  }
  HandOut(pRecord, result);
}

void CPDE_CE_PageParaStructMgr::RemovedObjects(TouchupPageRecord* pRecord, TouchupRequest*, TouchupResult& result) {
  // Objects set apart belong to no paragraph, so their removal changes no structure and leaves
  // nothing to undo here.
  if (pRecord->Entries.empty() && (!pRecord->EmptyBoxObjects.empty() || !pRecord->HiddenObjects.empty())) {
    DropRecord(pRecord->Key);
    result.UndoList = new std::vector<IPDE_UndoItem*>();
    return;
  }
  CPDF_Page* pPage = EnginePage(pRecord->Page);
  CPDE_CE_PageParaStructUndoItem* pUndo = pRecord->UndoItem.get();
  const CE_ParaList& snapshot = pRecord->Paragraphs;
  CE_ParaList working;
  CopyParaList(snapshot, working);
  ParaChangeList before;
  GroupEntriesByParagraph(pRecord->Entries, before, 12);
  CE_ParaLinkGroups links;
  // The links are read before the store is touched, so that the undo item gets the state before
  // the edit; they are read again once the store is updated.
  LoadParaLinks(pRecord->Document, pRecord->Page, links, 0);
  CE_ParaList snapshotCopy = snapshot;
  std::vector<CE_LinkIdMap> matches;
  LinkGroupsToIdMaps(PageParagraphs(pRecord->Page, snapshotCopy), links, matches);
  bool wholly = MarkWhollyRemovedParagraphs(snapshot, links, before);
  for (const ParaChangeRecord& change : before) RefreshParagraph(pPage, working, change.paraId, &pRecord->Entries);
  // Paragraphs marked for whole removal keep their objects in the working list, as they are
  // deleted by id. Once one is marked, only the others lose objects singly.
  if (!wholly) {
    RemoveEntriesFromParagraphs(pRecord->Entries, nullptr, working);
  } else {
    for (const ParaChangeRecord& change : before)
      if (change.kind != 3)
        for (const auto& pair : change.pairs) RemoveObjectFromParagraph(pair.first, change.paraId, working);
  }
  ParaChangeList after = before;
  // Reconcile stands on the left of || because it must run even if wholly is already true. The
  // after list is copied first so that it can mark removals in both.
  wholly = Reconcile(before, after, working, matches) || wholly;
  StoreParagraphs(pRecord->Document, pRecord->Page, before, working, matches);
  pUndo->SetUndoParagraphs(&snapshot, before);
  // The removed objects belong to the undo side only; after the removal no object remains to be
  // listed for a changed paragraph.
  for (ParaChangeRecord& change : after)
    if (change.kind == 12) change.pairs.clear();
  pUndo->SetRedoParagraphs(&working, after);
  if (wholly && m_pStore)
    for (const ParaChangeRecord& change : after)
      if (change.kind == 3) m_pStore->RemoveParaById(pRecord->Document, pRecord->Page, change.paraId);
  CE_ParaLinkGroups linksAfter;
  LoadParaLinks(pRecord->Document, pRecord->Page, linksAfter, 0);
  pUndo->SetLinkLists(links, linksAfter);
  HandOut(pRecord, result);
}

void CPDE_CE_PageParaStructMgr::ReadLinkMatches(TouchupPageRecord* pRecord, CE_ParaLinkGroups& links,
                                                std::vector<CE_LinkIdMap>& matches) const {
  // Must be called before the update writes to the store, since links is later handed over as the
  // state before the edit. The matching is given a copy of the record's paragraphs.
  LoadParaLinks(pRecord->Document, pRecord->Page, links, 0);
  CE_ParaList snapshotCopy = pRecord->Paragraphs;
  LinkGroupsToIdMaps(PageParagraphs(pRecord->Page, snapshotCopy), links, matches);
}

void CPDE_CE_PageParaStructMgr::MovedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest,
                                             TouchupResult& result) {
  CPDF_Page* pPage = EnginePage(pRecord->Page);
  CPDE_CE_PageParaStructUndoItem* pUndo = pRecord->UndoItem.get();
  CE_ParaLinkGroups links;
  std::vector<CE_LinkIdMap> matches;
  ReadLinkMatches(pRecord, links, matches);
  CE_ParaList stateBefore = pRecord->Paragraphs;
  CE_ParaList working = pRecord->Paragraphs;
  std::set<int32_t> ids;
  for (const TouchupEntry& e : pRecord->Entries) ids.insert(e.ParagraphId);
  for (int32_t id : ids) RefreshParagraph(pPage, working, id, &pRecord->Entries);
  const std::vector<TouchupItem> items = ItemsOf(pRequest);
  std::vector<int> unplaced;
  std::map<int32_t, std::vector<int>> placed;
  // Targets are found with the rectangles from before the move, so the result does not depend on
  // the order in which items are moved below.
  AssignItemsByOverlap(items, stateBefore, unplaced, placed);
  ParaChangeList before, after;
  // Position k stands for the same object in the request and in the entries. A missing entry gives
  // a default one.
  auto entryAt = [&](int k) {
    return k >= 0 && k < static_cast<int>(pRecord->Entries.size()) ? pRecord->Entries[static_cast<size_t>(k)]
                                                                      : TouchupEntry();
  };
  for (const auto& [p, positions] : placed) {
    for (int k : positions) {
      const TouchupItem item = ItemAt(pRequest, k);
      const TouchupEntry old = entryAt(k);
      // An object that stays in its paragraph is taken out and added again, so that index,
      // position and the paragraph's rectangle are renewed. It ends up last in the arrays.
      if (old.ParagraphId == p) {
        RemoveObjectFromParagraph(old.Object, p, working);
        AddObjectToParagraph(pPage, EntryOf(item, pPage), p, working);
        if (m_pStore)
          if (CE_ParaInfo* pPara = FindPara(working, p)) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, *pPara);
        AddChangePair(before, p, old.Object, old.ObjectIndex);
      } else {
        const int32_t q = old.ParagraphId;
        if (q != -1) {
          if (CE_ParaInfo* pQ = RemoveObjectFromParagraph(old.Object, q, working)) {
            ComputeParaRect(*pQ, 0);
            if (m_pStore) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, *pQ);
          }
        }
        AddObjectToParagraph(pPage, EntryOf(item, pPage), p, working);
        if (m_pStore)
          if (CE_ParaInfo* pPara = FindPara(working, p)) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, *pPara);
        // For a move from paragraph 2 to 5, the before list gets the old object under 2 and an
        // empty record for 5; the after list gets the reverse, with the new object under 5.
        AddChangePair(before, q, old.Object, old.ObjectIndex);
        AddChangePair(before, p, nullptr, 0);
        AddChangePair(after, q, nullptr, 0);
      }
      AddChangePair(after, p, item.Object, item.ObjectIndex);
    }
  }
  for (int k : unplaced) {
    const TouchupItem item = ItemAt(pRequest, k);
    // An item that landed outside all paragraphs starts its own, even if others landed beside it.
    CE_ParaInfo para = NewParagraphOf({item}, pPage);
    if (m_pStore) m_pStore->AddPara(pRecord->Document, pRecord->Page, para, 1, 1);
    working.push_back(para);
    const TouchupEntry old = entryAt(k);
    if (CE_ParaInfo* pOld = RemoveObjectFromParagraph(old.Object, old.ParagraphId, working)) {
      ComputeParaRect(*pOld, 0);
      if (m_pStore) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, *pOld);
    }
    AddChangePair(before, old.ParagraphId, old.Object, old.ObjectIndex);
    ParaChangeRecord created{1, para.id, {{item.Object, item.ObjectIndex}}};
    before.push_back(created);
    AddChangePair(after, old.ParagraphId, nullptr, 0);
    after.push_back(created);
  }
  // Waits until all items are placed, because a paragraph that gave up its last object may have
  // received another one from a later item.
  Reconcile(before, after, working, matches);
  StoreParagraphs(pRecord->Document, pRecord->Page, after, working, matches);
  if (m_pStore)
    for (const ParaChangeRecord& change : after)
      if (change.kind == 3) m_pStore->RemoveParaById(pRecord->Document, pRecord->Page, change.paraId);
  if (!links.empty()) {
    CE_ParaLinkGroups linksAfter;
    LoadParaLinks(pRecord->Document, pRecord->Page, linksAfter, 0);
    pUndo->SetLinkLists(links, linksAfter);
  }
  pUndo->SetUndoParagraphs(&stateBefore, before);
  pUndo->SetRedoParagraphs(&working, after);
  HandOut(pRecord, result);
}

void CPDE_CE_PageParaStructMgr::RepositionedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest,
                                                    TouchupResult& result) {
  CPDF_Page* pPage = EnginePage(pRecord->Page);
  CPDE_CE_PageParaStructUndoItem* pUndo = pRecord->UndoItem.get();
  CE_ParaLinkGroups links;
  std::vector<CE_LinkIdMap> matches;
  ReadLinkMatches(pRecord, links, matches);
  CE_ParaList working = pRecord->Paragraphs;
  ParaChangeList before;
  // The old objects are grouped and taken out first, then the new ones are added wherever their
  // boxes now lie.
  GroupEntriesByParagraph(pRecord->Entries, before, 12);
  RemoveEntriesFromParagraphs(pRecord->Entries, nullptr, working);
  const std::vector<TouchupItem> items = ItemsOf(pRequest);
  std::vector<int> unplaced;
  std::map<int32_t, std::vector<int>> placed;
  // Removing entries left the rectangles as they were, so a paragraph that has just lost all its
  // objects can still catch the new ones at its old place. Computing the rectangles earlier would
  // break this.
  AssignItemsByOverlap(items, working, unplaced, placed);
  // Done after the old entries are gone, so only the objects that remain are read again from their
  // positions.
  RebindParaObjectsByPosition(pPage, working);
  ParaChangeList after = before;
  for (ParaChangeRecord& change : after) change.pairs.clear();
  for (const auto& [p, positions] : placed) {
    // The receiving paragraph may not have held any of the old objects. The empty record brings it
    // into the undo side and lets Reconcile examine it.
    AddChangePair(before, p, nullptr, 0);
    for (int k : positions) {
      const TouchupItem item = ItemAt(pRequest, k);
      AddObjectToParagraph(pPage, EntryOf(item, pPage), p, working);
      AddChangePair(after, p, item.Object, item.ObjectIndex);
    }
  }
  const bool removed = Reconcile(before, after, working, matches);
  StoreParagraphs(pRecord->Document, pRecord->Page, after, working, matches);
  pUndo->SetUndoParagraphs(&pRecord->Paragraphs, before);
  pUndo->SetRedoParagraphs(&working, after);
  if (removed && m_pStore)
    for (const ParaChangeRecord& change : after)
      if (change.kind == 3) m_pStore->RemoveParaById(pRecord->Document, pRecord->Page, change.paraId);
  CE_ParaLinkGroups linksAfter;
  LoadParaLinks(pRecord->Document, pRecord->Page, linksAfter, 0);
  pUndo->SetLinkLists(links, linksAfter);
  HandOut(pRecord, result);
}

void CPDE_CE_PageParaStructMgr::ReplacedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest,
                                                TouchupResult& result) {
  // One item with the removed bit turns the whole request into a removal, whatever the other items
  // carry.
  for (int k = 0; k < pRequest->Items.GetSize(); ++k) {
    if (pRequest->Items.GetAt(k).Kind & kRemoved) {
      RemovedObjects(pRecord, pRequest, result);
      return;
    }
  }
  // Hidden objects had no paragraph, so what replaces them is treated as newly added text.
  if (pRecord->Entries.empty() && !pRecord->HiddenObjects.empty()) {
    AddedObjects(pRecord, pRequest, result);
    return;
  }
  CPDF_Page* pPage = EnginePage(pRecord->Page);
  CPDE_CE_PageParaStructUndoItem* pUndo = pRecord->UndoItem.get();
  CE_ParaLinkGroups links;
  LoadParaLinks(pRecord->Document, pRecord->Page, links, 0);
  // All new objects go into the paragraph of the first entry, even if the old ones came from
  // several. With entries from 2 and 5, paragraph 2 receives everything and 5 only loses objects.
  const int32_t target = pRecord->Entries.empty() ? -1 : pRecord->Entries.front().ParagraphId;
  CE_ParaList working = pRecord->Paragraphs;
  ParaChangeList before;
  GroupEntriesByParagraph(pRecord->Entries, before, 12);
  RemoveEntriesFromParagraphs(pRecord->Entries, nullptr, working);
  RebindParaObjectsByPosition(pPage, working);
  const std::vector<TouchupItem> items = ItemsOf(pRequest);
  for (const TouchupItem& item : items) AddObjectToParagraph(pPage, EntryOf(item, pPage), target, working);
  if (CE_ParaInfo* pTarget = FindPara(working, target)) {
    ComputeParaRect(*pTarget, 0);
    if (m_pStore) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, *pTarget);
  }
  ParaChangeList after = before;
  for (ParaChangeRecord& change : after) change.pairs.clear();
  if (ParaChangeRecord* pChange = FindChange(after, target))
    for (const TouchupItem& item : items) pChange->pairs.emplace_back(item.Object, item.ObjectIndex);
  // This looks at every paragraph of the page, not just the touched ones, and drops those without
  // objects. The removal record goes to the front of the before list and to the end of the after
  // list.
  for (const CE_ParaInfo& para : working) {
    if (!para.objects.empty()) continue;
    if (m_pStore) m_pStore->RemoveParaById(pRecord->Document, pRecord->Page, para.id);
    ParaChangeRecord removed{3, para.id, {}};
    before.insert(before.begin(), removed);
    after.push_back(removed);
  }
  pUndo->SetUndoParagraphs(&pRecord->Paragraphs, before);
  pUndo->SetRedoParagraphs(&working, after);
  if (!links.empty()) {
    CE_ParaLinkGroups linksAfter;
    LoadParaLinks(pRecord->Document, pRecord->Page, linksAfter, 0);
    pUndo->SetLinkLists(links, linksAfter);
  }
  HandOut(pRecord, result);
}

void CPDE_CE_PageParaStructMgr::ChangedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest,
                                               TouchupResult& result) {
  CPDF_Page* pPage = EnginePage(pRecord->Page);
  CPDE_CE_PageParaStructUndoItem* pUndo = pRecord->UndoItem.get();
  CE_ParaList working = pRecord->Paragraphs;
  ParaChangeList before;
  GroupEntriesByParagraph(pRecord->Entries, before, 12);
  ParaChangeList after = before;
  for (const ParaChangeRecord& change : after) RefreshParagraph(pPage, working, change.paraId, &pRecord->Entries);
  // Entry k is exchanged for item k, so the request must have been through SetAside first.
  for (size_t k = 0; k < pRecord->Entries.size(); ++k) {
    const TouchupEntry& entry = pRecord->Entries[k];
    const TouchupItem item = ItemAt(pRequest, static_cast<int>(k));
    for (CE_ParaInfo& para : working) {
      if (para.id != entry.ParagraphId) continue;
      auto it = std::find(para.objects.begin(), para.objects.end(), entry.Object);
      if (it == para.objects.end()) continue;
      const auto j = static_cast<size_t>(it - para.objects.begin());
      // The new object takes over the old one's slot, so the order of objects within the paragraph
      // is kept, unlike with a removal followed by an addition.
      para.objects[j] = item.Object;
      para.indices[j] = item.ObjectIndex;
      para.positions[j] = FindObjectPosition(item.Object, pPage);
      ComputeParaRect(para, 0);
      if (m_pStore) m_pStore->UpdatePara(pRecord->Document, pRecord->Page, para);
      break;
    }
  }
  pUndo->SetUndoParagraphs(&pRecord->Paragraphs, before);
  pUndo->SetRedoParagraphs(&working, after);
  HandOut(pRecord, result);
}
