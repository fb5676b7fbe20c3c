#pragma once

// The paragraph structure of pages following changes of their page objects.
// A caller announces a change of page objects (ITouchup's begin step),
// changes them, and reports the same objects again (the end step); the
// manager snapshots the page's paragraphs at the announcement, brings the
// page paragraph store in line at the report by the kind of change (objects
// added, removed, moved, re-created, replaced or changed in place), and
// hands back one undo step with the paragraphs before and after, which the
// caller keeps with its own undo step and drives through the result's
// handler. The manager writes no page dictionary entry itself: the store
// records new and changed paragraph rectangles ("xmlParaInfo").

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "api/ITouchup.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/undo/CPDE_CE_PageParaStructUndoItem.h"

class CPDF_Page;
class IPDE_App;

// An announced object that concerns paragraphs.
struct TouchupEntry {
  CPDF_PageObject* Object = nullptr;
  uint32_t Kind = 0;
  int32_t ObjectIndex = 0;
  int32_t Extra = 0;
  FX_POSITION Position = nullptr;
  int32_t ParagraphId = -1;
};

// One announced change, waiting for its report.
struct TouchupPageRecord {
  TouchupPageRecord() = default;
  TouchupPageRecord(const TouchupPageRecord&) = delete;
  TouchupPageRecord& operator=(const TouchupPageRecord&) = delete;

  uint32_t Key = 0;
  IPDE_PEDocument* Document = nullptr;
  IPDE_PEPage* Page = nullptr;
  std::vector<TouchupEntry> Entries;
  // Owned until it is handed out in a result.
  std::unique_ptr<CPDE_CE_PageParaStructUndoItem> UndoItem;
  CE_ParaList Paragraphs;
  std::vector<TouchupEntry> EmptyBoxObjects;
  std::vector<int> EmptyBoxIndices;
  std::vector<TouchupEntry> HiddenObjects;
  std::vector<int> HiddenIndices;
  std::vector<TouchupItem> LateEmptyBoxObjects;
  std::vector<TouchupItem> LateHiddenObjects;
};

class CPDE_CE_PageParaStructMgr {
 public:
  CPDE_CE_PageParaStructMgr(IPDE_App* pApp, CPDE_CE_ParaBuilder* pStore) : m_pApp(pApp), m_pStore(pStore) {}
  ~CPDE_CE_PageParaStructMgr() = default;
  CPDE_CE_PageParaStructMgr(const CPDE_CE_PageParaStructMgr&) = delete;
  CPDE_CE_PageParaStructMgr& operator=(const CPDE_CE_PageParaStructMgr&) = delete;

  TouchupResult BeginTouchup(TouchupRequest* pRequest);
  TouchupResult EndTouchup(TouchupRequest* pRequest);
  void DropRecord(uint32_t key);
  int CountPendingRecords() const { return static_cast<int>(m_Records.size()); }

  // The result's handler: 0 undo, 1 redo, 2 release, 3 and 4 end the open
  // edits of the paragraphs before and after; anything else does nothing.
  static void TouchupResultHandler(std::vector<IPDE_UndoItem*>* pUndoList, int nOperation);

  // Paragraph operations of the updates.
  static CE_ParaInfo* FindOverlappingParagraph(const CFX_FloatRect& rect, CE_ParaList& paragraphs);
  static CE_ParaInfo* AddObjectToParagraph(CPDF_Page* pPage, const TouchupEntry& entry, int32_t id,
                                           CE_ParaList& paragraphs);
  static CE_ParaInfo* RemoveObjectFromParagraph(const CPDF_PageObject* pObj, int32_t id, CE_ParaList& paragraphs);
  static void RemoveEntriesFromParagraphs(const std::vector<TouchupEntry>& entries, const std::vector<int>* pIndices,
                                          CE_ParaList& paragraphs);
  static void RefreshParagraph(CPDF_Page* pPage, CE_ParaList& paragraphs, int32_t id,
                               const std::vector<TouchupEntry>* pEntries);
  static void GroupEntriesByParagraph(const std::vector<TouchupEntry>& entries, ParaChangeList& changes, int32_t kind);
  static void AddChangePair(ParaChangeList& changes, int32_t id, CPDF_PageObject* pObj, int32_t index);
  static void AssignItemsByOverlap(const std::vector<TouchupItem>& items, CE_ParaList& paragraphs,
                                   std::vector<int>& unplaced, std::map<int32_t, std::vector<int>>& placed);
  void StoreParagraphs(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const ParaChangeList& changes,
                       CE_ParaList& paragraphs, const std::vector<CE_LinkIdMap>& matches);
  static bool MarkWhollyRemovedParagraphs(const CE_ParaList& snapshot, const CE_ParaLinkGroups& links,
                                          ParaChangeList& changes);
  static bool Reconcile(ParaChangeList& before, ParaChangeList& after, CE_ParaList& paragraphs,
                        const std::vector<CE_LinkIdMap>& matches);

 private:
  TouchupPageRecord* FindRecord(uint32_t key);
  // Hands the record's undo step out in the result and forgets the record.
  void HandOut(TouchupPageRecord* pRecord, TouchupResult& result);
  void SetAside(TouchupPageRecord* pRecord, TouchupRequest* pRequest);
  void AddedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest, TouchupResult& result);
  void RemovedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest, TouchupResult& result);
  void MovedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest, TouchupResult& result);
  void RepositionedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest, TouchupResult& result);
  void ReplacedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest, TouchupResult& result);
  void ChangedObjects(TouchupPageRecord* pRecord, TouchupRequest* pRequest, TouchupResult& result);
  std::map<IPDE_PEPage*, CE_ParaList*> PageParagraphs(IPDE_PEPage* pPage, CE_ParaList& list) const;
  // The page's link list and its groups matched to the snapshot's ids.
  void ReadLinkMatches(TouchupPageRecord* pRecord, CE_ParaLinkGroups& links, std::vector<CE_LinkIdMap>& matches) const;

  IPDE_App* m_pApp;
  CPDE_CE_ParaBuilder* m_pStore;
  std::vector<std::unique_ptr<TouchupPageRecord>> m_Records;
};
