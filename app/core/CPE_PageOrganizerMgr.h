#pragma once

// Changes the page tree of an engine document for the document's page
// operations: pages imported from another document, duplicated, copied out,
// replaced, deleted, moved and exchanged, page boxes and rotation, and the
// bookmarks of an inserted document. Works on engine objects only; the
// caller refreshes page objects, views and counts. One instance per
// operation: construct, Begin, page operations, End.

#include <unordered_map>

#include "api/IPDE_PEDocument.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Document;
class CPDF_Dictionary;
class CPDF_InterForm;
class CPDF_Object;
class CPDF_Reference;

class CPE_PageOrganizerMgr {
 public:
  CPE_PageOrganizerMgr(CPDF_Document* pMainDoc, CPDF_InterForm* pForm);
  virtual ~CPE_PageOrganizerMgr();
  CPE_PageOrganizerMgr(const CPE_PageOrganizerMgr&) = delete;
  CPE_PageOrganizerMgr& operator=(const CPE_PageOrganizerMgr&) = delete;

  // The giver of imported or replacing pages, or (bNewTarget) a fresh
  // receiver of pages copied out, whose page tree and information are reset.
  // 0 for a null document or when the receiver cannot be set up.
  int Begin(CPDF_Document* pOther, int bNewTarget);
  void End();

  CPDF_Dictionary* ImportPage(int nPosition, int nSourceIndex);
  // The new top-level bookmark, or null when the source has no bookmarks.
  CPDF_Dictionary* ImportOutline(CPDF_Document* pMainDoc, int nPosition, CPDF_Document* pSource,
                                 const PDE_PageIndexList& pages, const CFX_WideString& title);
  CPDF_Dictionary* DuplicatePage(int nPosition, CPDF_Dictionary* pPage);
  int CopyPageOut(int nIndex);
  CPDF_Dictionary* ReplacePage(int nIndex, int nSourceIndex);
  int DeletePage(int nIndex);
  int MovePages(int nInsertBefore, const PDE_PageIndexList& pages);
  int ExchangePages(int a, int b);
  CPDF_Dictionary* SetMediaBox(int nIndex, float left, float bottom, float right, float top);
  CPDF_Dictionary* SetCropBox(int nIndex, float left, float bottom, float right, float top);
  CPDF_Dictionary* SetRotation(int nIndex, int nQuarterTurns);
  // Before a merge that handles signatures: the giver's signature state is
  // read now, so signature dictionaries of a signed giver stay behind.
  void PrepareSignatures(CPDF_Document* pTarget, CPDF_Document* pSource);

  // Shared steps (public for the document's own use and for tests).
  static CPDF_Object* GetInheritedEntry(CPDF_Dictionary* pPage, const char* key);
  static int MakeInheritedExplicit(CPDF_Dictionary* pSource, CPDF_Dictionary* pTarget);
  static int CopyPageEntries(CPDF_Dictionary* pSource, CPDF_Dictionary* pTarget);
  static int IsWidget(const CPDF_Dictionary* pDict);

 private:
  int CopyPage(CPDF_Dictionary* pSource, CPDF_Dictionary* pNewPage, CPDF_Document* pReceiver);
  DWORD ImportObject(CPDF_Document* pReceiver, CPDF_Reference* pRef);
  int RemapReferences(CPDF_Object* pObj, CPDF_Document* pReceiver, int bTopPage = 0);
  int ClearPageEntries(CPDF_Document* pDoc, int nIndex);
  void FixAnnotationParents(CPDF_Document* pDoc, CPDF_Dictionary* pPage);
  int RemovePageFormFields(int nIndex);
  int SwapPageNodes(CPDF_Dictionary* pA, CPDF_Dictionary* pB, int bReset);
  void MapPrecedingPages(CPDF_Document* pMainDoc, int nPosition, CPDF_Document* pSource,
                         const PDE_PageIndexList& pages);
  int InitTargetDocument(CPDF_Document* pDoc);
  void CheckSignatureFlags(int bGiverIsMain);
  int IsSignatureObject(const CPDF_Dictionary* pDict) const;
  CPDF_Dictionary* SetBox(int nIndex, const char* key, float left, float bottom, float right,
                          float top);

  CPDF_Document* m_pMainDoc;
  CPDF_InterForm* m_pForm;
  CPDF_Document* m_pOtherDoc = nullptr;
  int m_bNewTarget = 0;
  // Source object number -> number of its copy in the receiving document.
  std::unordered_map<DWORD, DWORD>* m_pObjMap = nullptr;
  // The document whose objects are being copied (for the map's keys).
  CPDF_Document* m_pGiver = nullptr;
  int m_bSignatureCheckPending = 1;
  int m_bGiverSigned = 0;
};
