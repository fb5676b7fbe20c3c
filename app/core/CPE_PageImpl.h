#pragma once

// The page object of one page of an open document (IPDE_PEPage). Made by the
// document on the first request for its index and owned by it; nothing is
// loaded at construction. The engine page is loaded on first use and parsed
// once on request; the annotation objects are made by the application's
// annotation handler manager (none without one) and kept in step with the
// page's annotation list and its "Annots" array. A page that left the view
// may give its annotation objects back with its state (ReleasePageState):
// they are made again, from the file, on the next request for them.

#include <cstdint>
#include <memory>
#include <vector>

#include "api/IPDE_PEPage.h"

class CPDF_Annot;
class CPE_DocumentImpl;
class CPE_PageAnnotList;
class CReader_AnnotHandlerMgr;

class CPE_PageImpl : public IPDE_PEPage {
 public:
  CPE_PageImpl(CPE_DocumentImpl* pDoc, int nPageIndex);
  ~CPE_PageImpl() override;
  CPE_PageImpl(const CPE_PageImpl&) = delete;
  CPE_PageImpl& operator=(const CPE_PageImpl&) = delete;

  void SetPageIndex(int nIndex) { m_nPageIndex = nIndex; }
  // Loads and parses the page and makes its text page afresh.
  void RebuildTextPage();
  // Puts the engine annotations and "Annots" in the order of the page's
  // annotation objects (the order they are drawn in), the widgets among
  // their own places by ascending tab position.
  void NormalizeAnnotOrder();
  // Forgets the recorded appearances of the page's engine annotations.
  void ReleaseAnnotAppearances();
  // The page viewer adds and removes the page views it makes for the page.
  void AddPageView(IPDE_PageView* pPageView);
  void RemovePageView(IPDE_PageView* pPageView);
  // Releases every annotation object and the annotation list.
  void ReleaseAnnots();
  // Drops what the page makes again on demand: its parsed content (parsed
  // afresh on the next request, with its notices), its text page and its
  // annotations' recorded appearances. The page object, the engine page
  // and the modified flags stay. Nothing goes while the page is shown
  // (locked, or with page views) or text on it is selected (false then);
  // the modules are told first. The annotation objects go too (the
  // handlers' objects, the engine annotations and the dictionaries read
  // for them) unless the user may hold one: see CanReleaseAnnots. The
  // page's dictionary goes as well when no annotation object is left
  // (UnloadPDFPage).
  bool ReleasePageState();
  // The object number of the page's dictionary once the engine page is
  // loaded (0 before).
  DWORD GetPageObjNum() const;
  // Whether the annotation objects were given back and are not made again yet.
  bool AreAnnotsReleased() const { return m_bAnnotsReleased; }
  // About how many bytes ReleasePageState would give back.
  size_t GetStateBytes() const;
  // Leaves the widget order; the widgets behind it move up by one.
  void RemoveFromWidgetOrder(CReader_Annot* pAnnot);
  // The widgets in the order, lowest position first as kept.
  const std::vector<CReader_Annot*>& GetWidgetOrder() const { return m_WidgetOrder; }
  bool IsPDFPageLoaded() const { return m_pPage != nullptr; }

  // IPDE_PEPage
  IPDE_PEDocument* GetDocument() override;
  CPDF_Page* GetPDFPage() override;
  int ParsePage() override;
  int ParsePageWithoutWaiting() override;
  CPDF_Page* GetAnnotListPage() override { return m_pAnnotListPage.get(); }
  int GetPageIndex() override { return m_nPageIndex; }
  CReader_Annot* AddAnnotFromDict(CPDF_Dictionary* pAnnotDict, int nPos) override;
  CReader_Annot* CreateAnnot(const CFX_ByteString& subtype, const CFX_FloatRect& rect) override;
  CReader_Annot* AddAnnotDict(CPDF_Dictionary* pAnnotDict) override;
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  int MoveAnnotToPage(IPDE_PEPage* pTarget, CReader_Annot* pAnnot) override;
  int CountAnnots() override;
  CReader_Annot* GetAnnot(int index) override;
  CReader_Annot* GetAnnotByDict(const CPDF_Dictionary* pAnnotDict) override;
  CReader_Annot* GetAnnotById(int nId) override;
  int HasAnnot(CReader_Annot* pAnnot) override;
  CPE_PageAnnotList* GetAnnotDictList() override;
  CReader_Annot* GetFocusAnnot() override;
  void SetFocusAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* GetLastAnnotOfType(const char* subtype) override;
  CReader_Annot* GetFirstAnnotOfType(const char* subtype) override;
  CReader_Annot* GetNextAnnotOfType(CReader_Annot* pCurrent, const char* subtype) override;
  CReader_Annot* GetPrevAnnotOfType(CReader_Annot* pCurrent, const char* subtype) override;
  int CountPageViews() override { return static_cast<int>(m_PageViews.size()); }
  IPDE_PageView* GetPageView(IPDE_DocView* pDocView) override;
  IPDE_PageView* GetPageViewAt(int index) override;
  int HasPageView(IPDE_PageView* pPageView) override;
  void UpdateAnnotInOtherViews(IPDE_PageView* pSource, CReader_Annot* pAnnot) override;
  void NotifyOtherViews(IPDE_PageView* pSource, const PDE_FloatRectArray& rects) override;
  // Every holder locks the page once while it shows or draws it (a page
  // view, a thumbnail, a thumbnail being drawn on a worker); the page stays
  // locked until the last of them unlocks it. The document keeps the state
  // of pages that left the view within its budget
  // (CPE_DocumentImpl::TrimPageStates).
  void LockPage() override;
  void UnlockPage() override;
  int IsLocked() override { return m_nShown > 0 ? 1 : 0; }
  // How many holders have the page locked now.
  int GetLockCount() const { return m_nShown; }
  int IsParsed() override { return m_bParsed; }
  void* GetXFAPage() override;
  int IsXFAPage() override;
  void* CreateXFAPage() override { return nullptr; }
  CReader_Annot* LoadAnnotByXFAWidget(void* pWidget) override;
  int GetAnnotZOrder(CReader_Annot* pAnnot) override;
  int SetAnnotZOrder(CReader_Annot* pAnnot, int nPos) override;
  void AttachAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* InsertAnnot(const CFX_ByteString& subtype, CPDF_Dictionary* pAnnotDict, int nPos) override;
  CReader_Annot* CreateAnnotObject(CPDF_Annot* pPDFAnnot, int nPos) override;
  int LoadAnnots() override;
  int LoadXFAWidgets() override;
  CPDF_Page* LoadPDFPage() override;
  void ReleasePageData() override;
  void OnReserved45() override {}
  int OnReserved46() override { return 0; }
  PDE_AnnotArray* GetAnnotArray() override;
  int IsAnnotsModified() override { return m_bAnnotsModified; }
  int IsWidgetsModified() override { return m_bWidgetsModified; }
  void AddHighlightRects(const PDE_FloatRectArray& rects, int bDraw) override;
  int ClearHighlightRects() override;
  int GetHighlightRects(PDE_FloatRectArray& rects) override;
  IReader_TextPage* GetTextPage() override;
  CReader_Annot* GetCurrentAnnot() override;
  IPDE_PageView* FindPageViewByViewer(HWND hViewer) override;

  // The document's modified state reads and clears these.
  void ClearModifiedFlags() {
    m_bAnnotsModified = 0;
    m_bWidgetsModified = 0;
  }
  void ClearAnnotsModified() { m_bAnnotsModified = 0; }
  void ClearWidgetsModified() { m_bWidgetsModified = 0; }

 private:
  int Parse();
  CReader_AnnotHandlerMgr* GetAnnotHandlerMgr();
  // Builds the list over the annotation-list page when there is none yet.
  bool EnsureAnnotListForAdding();
  // Adds the dictionary to the list at the position and makes its object
  // (steps shared by AddAnnotDict and InsertAnnot).
  CReader_Annot* AddDictAt(CPDF_Dictionary* pAnnotDict, int nPos);
  void MarkModifiedFor(CReader_Annot* pAnnot);
  static bool IsWidget(CReader_Annot* pAnnot);
  static CFX_ByteString SubtypeOf(CReader_Annot* pAnnot);
  // The first object of the iterator order matching the type, starting
  // after pFrom (null: from the start). No wrap-around.
  CReader_Annot* FindOfType(int bReverse, CReader_Annot* pFrom, bool bFromGiven, const char* subtype);
  void RecomputeWidgetBounds();
  // Widens the bounds to a position a widget of the order now holds (the
  // only one when the order has one widget).
  void FoldIntoWidgetBounds(int nPos);
  // Appends the object and, when given, its engine annotation.
  void AttachWith(CReader_Annot* pAnnot, std::unique_ptr<CPDF_Annot> pPDFAnnot);
  void InsertIntoWidgetOrder(CReader_Annot* pAnnot, int nPos);
  // The annotation objects may go when nothing of them is the user's: no
  // change to the page's annotations ever (saved or not: undo steps hold
  // them), none selected, focused, hovered, current or being edited, the
  // widgets in the order of the list (they come back in it), every
  // dictionary an object of the file's own, not edited here (a field value
  // set edits its widget), known to no other page, and known to the form
  // only as a control (the form reads those again by number).
  bool CanReleaseAnnots();
  // No annotation of the page was ever added, deleted, moved or changed
  // here, and they are listed over the page's own engine page (not one made
  // to add to it) with nothing of XFA.
  bool AnnotsAsInFile() const;
  // Releases the annotation objects and lets the document forget the
  // dictionaries and appearance streams read for them (later when a worker
  // has the document); the form lets go of its widgets' first.
  void ReleaseAnnotObjects();
  // Makes the annotation objects again after ReleaseAnnotObjects.
  void RestoreAnnots();
  // Lets the engine page go of its dictionary and the document forget it
  // (a long document otherwise holds the dictionary, with its resources, of
  // every page shown), when nothing of the page needs it: no annotation
  // object or list of them (released, or none on the page), none changed,
  // the dictionary as read, nothing drawing the page. The object stays and
  // is loaded again in place (LoadPDFPage) on the next request for it or
  // its annotations.
  void UnloadPDFPage();

  CPE_DocumentImpl* m_pDoc;
  int m_nPageIndex;
  std::vector<IPDE_PageView*> m_PageViews;
  PDE_AnnotArray m_Annots;
  std::vector<CReader_Annot*> m_WidgetOrder;
  // The lowest and highest positions the widgets of the order hold (0
  // when the order is empty).
  int m_nLowestPos = 0;
  int m_nHighestPos = 0;
  CReader_Annot* m_pFocusAnnot = nullptr;
  std::unique_ptr<CPDF_Page> m_pPage;
  // The object number of the page's dictionary while m_pPage let go of it.
  DWORD m_nUnloadedObjNum = 0;
  std::unique_ptr<CPDF_Page> m_pAnnotListPage;
  std::unique_ptr<CPE_PageAnnotList> m_pAnnotList;
  void* m_pXFAPage = nullptr;
  std::unique_ptr<IReader_TextPage> m_pTextPage;
  int m_bParsed = 0;
  // The holders that have the page locked now.
  int m_nShown = 0;
  // Bytes of the parsed content, estimated when it was parsed: none while
  // the objects are not made yet (estimated again once a reader made them).
  mutable size_t m_nContentBytes = 0;
  mutable bool m_bContentDeferred = false;
  int m_bAnnotsModified = 0;
  int m_bWidgetsModified = 0;
  // An annotation of the page was added, deleted or moved (never cleared).
  bool m_bAnnotsTouched = false;
  bool m_bAnnotsReleased = false;
  PDE_FloatRectArray m_HighlightRects;
};
