#include "app/core/CPE_PageImpl.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "api/CReader_Annot.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_DocView.h"
#include "api/IReader_TextPage.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageAnnotList.h"
#include "app/core/CReader_AnnotIteratorEx.h"
#include "app/core/app_host.h"
#include "app/core/text_services_host.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/doc/CPDF_InterForm.h"
#include "platform/ui/window_handles.h"

CPE_PageImpl::CPE_PageImpl(CPE_DocumentImpl* pDoc, int nPageIndex)
    : m_pDoc(pDoc), m_nPageIndex(nPageIndex) {}

CPE_PageImpl::~CPE_PageImpl() {
  m_pDoc->ForgetPageState(this);
  ReleaseAnnots();
  m_pTextPage.reset();
  m_pPage.reset();
  m_pAnnotListPage.reset();
  m_HighlightRects.RemoveAll();
}

IPDE_PEDocument* CPE_PageImpl::GetDocument() { return m_pDoc; }

CReader_AnnotHandlerMgr* CPE_PageImpl::GetAnnotHandlerMgr() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
}

bool CPE_PageImpl::IsWidget(CReader_Annot* pAnnot) { return SubtypeOf(pAnnot) == "Widget"; }

CFX_ByteString CPE_PageImpl::SubtypeOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  return pDict ? pDict->GetString("Subtype") : CFX_ByteString();
}

void CPE_PageImpl::MarkModifiedFor(CReader_Annot* pAnnot) {
  m_bAnnotsTouched = true;
  if (IsWidget(pAnnot))
    m_bWidgetsModified = 1;
  else
    m_bAnnotsModified = 1;
}

// ---------------------------------------------------------------------------
// Engine page, parsing, text page

CPDF_Page* CPE_PageImpl::GetPDFPage() {
  if (m_pDoc->GetDocumentKind() == 1)
    return nullptr;
  return m_pPage && !m_pPage->IsUnloaded() ? m_pPage.get() : LoadPDFPage();
}

CPDF_Page* CPE_PageImpl::LoadPDFPage() {
  // A page object that let go of its dictionaries is loaded again in place:
  // the viewers and their caches keep its address. It stays when that fails.
  const bool inPlace = m_pPage && m_pPage->IsUnloaded();
  if (!inPlace)
    m_pPage.reset();
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  CPDF_Dictionary* pPageDict = pPDFDoc ? pPDFDoc->GetPage(m_nPageIndex) : nullptr;
  if (!pPageDict)
    return nullptr;
  if (inPlace) {
    if (!m_pPage->Load(pPDFDoc, pPageDict, TRUE))
      return nullptr;
  } else {
    auto pPage = std::make_unique<CPDF_Page>();
    if (!pPage->Load(pPDFDoc, pPageDict, TRUE))
      return nullptr;
    m_pPage = std::move(pPage);
  }
  m_bAnnotsReleased = false;
  m_nUnloadedObjNum = 0;
  if (CReader_InterForm* pForm = m_pDoc->GetFormHandler())
    pForm->LoadPageWidgets(pPageDict);
  if (!m_pAnnotList)
    m_pAnnotList = std::make_unique<CPE_PageAnnotList>(m_pPage.get());
  LoadAnnots();
  // A page of thousands of annotations took them from one large object
  // stream, whose decoded data (its whole size) is not needed once they are
  // the page's.
  pPDFDoc->ReleaseReadObjectStreams();
  return m_pPage.get();
}

int CPE_PageImpl::ParsePage() { return Parse(); }

int CPE_PageImpl::ParsePageWithoutWaiting() { return Parse(); }

int CPE_PageImpl::Parse() {
  if (m_bParsed)
    return 0;
  CPDF_Page* pPage = GetPDFPage();
  if (!pPage)
    return 0;
  // Set first: a notice that asks for the parse again gets 0.
  m_bParsed = 1;
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp)
    pApp->NotifyPageWillParse(this);
  // The content is read and its objects made when something reads them
  // (text, find, editing): the window draws the page from its recording,
  // so a page only looked at holds none of its content.
  if (!pPage->IsParsed())
    pPage->ParseContentOnUse();
  m_nContentBytes = pPage->EstimateMemory();
  m_bContentDeferred = pPage->HasDeferredContent();
  if (pApp)
    pApp->NotifyPageParsed(this);
  return 1;
}

IReader_TextPage* CPE_PageImpl::GetTextPage() {
  CPDF_Page* pPage = GetPDFPage();
  if (!pPage)
    return nullptr;
  ParsePage();
  if (!m_pTextPage)
    m_pTextPage.reset(CreateTextPage(pPage, m_nPageIndex));
  return m_pTextPage.get();
}

void CPE_PageImpl::RebuildTextPage() {
  CPDF_Page* pPage = GetPDFPage();
  if (!pPage)
    return;
  ParsePage();
  m_pTextPage.reset(CreateTextPage(pPage, m_nPageIndex));
}

void CPE_PageImpl::LockPage() {
  ++m_nShown;
  m_pDoc->NotePageShown(this);
}

void CPE_PageImpl::UnlockPage() {
  if (m_nShown > 0 && --m_nShown == 0)
    m_pDoc->NotePageLeftView(this);
}

size_t CPE_PageImpl::GetStateBytes() const {
  // A character of a text page with its box and links to its object.
  constexpr size_t kTextPageCharBytes = 96;
  if (m_bContentDeferred && m_pPage && !m_pPage->HasDeferredContent()) {
    m_nContentBytes = m_pPage->EstimateMemory();
    m_bContentDeferred = false;
  }
  size_t bytes = m_bParsed && m_pPage ? m_nContentBytes : 0;
  if (m_pTextPage)
    bytes += static_cast<size_t>(std::max(0, m_pTextPage->CountChars())) * kTextPageCharBytes;
  return bytes;
}

bool CPE_PageImpl::ReleasePageState() {
  if (m_nShown > 0 || m_pDoc->IsContentEditing())
    return false;
  // A selection holds the page's text.
  IReader_TextSelectTool* pSelect = m_pDoc->PeekTextSelectTool();
  if (m_pTextPage && pSelect && pSelect->HasSelection()) {
    int first = 0;
    int last = -1;
    pSelect->GetSelectedPageRange(first, last);
    if (m_nPageIndex >= first && m_nPageIndex <= last)
      return false;
  }
  // The modules let go of their objects for the page first (the content
  // editor keeps its paragraphs by position for the next parse, the
  // comments close their note windows nobody sees).
  if (CPE_AppImpl* pApp = GetHostApp())
    pApp->RaisePageStateWillRelease(this);
  m_pTextPage.reset();
  if (m_pPage) {
    if (m_pPage->GetParseState() != CONTENT_NOT_PARSED)
      m_pPage->ReleaseContent();
    m_pPage->DropRenderCache();
  }
  m_bParsed = 0;
  m_nContentBytes = 0;
  m_bContentDeferred = false;
  ReleaseAnnotAppearances();
  if (CanReleaseAnnots())
    ReleaseAnnotObjects();
  UnloadPDFPage();
  return true;
}

void CPE_PageImpl::UnloadPDFPage() {
  if (!m_pPage || m_pPage->IsUnloaded() || !AnnotsAsInFile() || m_Annots.GetSize() > 0 || !m_WidgetOrder.empty() ||
      m_pFocusAnnot || (m_pAnnotList && m_pAnnotList->Count() > 0))
    return;
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  const DWORD objnum = GetPageObjNum();
  if (!pPDFDoc || !objnum || pPDFDoc->WasObjectEdited(objnum) || !m_pPage->Unload())
    return;
  m_pAnnotList.reset();
  m_nUnloadedObjNum = objnum;
  pPDFDoc->ReleaseIndirectObjects({objnum});
}

DWORD CPE_PageImpl::GetPageObjNum() const {
  if (m_pPage && m_pPage->IsUnloaded())
    return m_nUnloadedObjNum;
  const CPDF_Dictionary* pDict = m_pPage ? m_pPage->GetFormDict() : nullptr;
  return pDict ? pDict->GetObjNum() : 0;
}

void CPE_PageImpl::ReleasePageData() {
  if (m_nShown == 0 && m_pPage)
    m_pPage->DropRenderCache();
}

void* CPE_PageImpl::GetXFAPage() {
  if (m_pDoc->GetDocumentKind() != 1)
    return nullptr;
  if (!m_pXFAPage)
    m_pXFAPage = CreateXFAPage();
  return m_pXFAPage;
}

int CPE_PageImpl::IsXFAPage() { return m_pDoc->GetDocumentKind() == 1 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Annotation objects

int CPE_PageImpl::LoadAnnots() {
  RestoreAnnots();
  if (!m_pAnnotList)
    return 0;
  // Entries that already have an object (a load before this one, or an
  // annotation added before the page was first loaded) keep it: the page
  // never holds two objects for one annotation. The look-ups go through
  // sets, so a page of tens of thousands of annotations loads in time
  // proportional to their number.
  std::unordered_set<const CPDF_Annot*> withObject;
  withObject.reserve(static_cast<size_t>(m_Annots.GetSize()));
  for (int j = 0; j < m_Annots.GetSize(); ++j)
    withObject.insert(m_Annots.GetAt(j)->GetPDFAnnot());
  std::unordered_set<CReader_Annot*> made;
  for (int i = 0; i < m_pAnnotList->Count(); ++i) {
    CPDF_Annot* pPDFAnnot = m_pAnnotList->GetAt(i);
    if (withObject.count(pPDFAnnot))
      continue;
    if (CReader_Annot* pAnnot = CreateAnnotObject(pPDFAnnot, i))
      made.insert(pAnnot);
  }
  if (CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr(); pMgr && !made.empty()) {
    CReader_InterForm* pForm = m_pDoc->GetFormHandler();
    if (pForm)
      pForm->OnPageAnnotsLoading(1);
    CReader_AnnotIteratorEx it(this, 0, 0, 0);
    int pos = -1;
    while (CReader_Annot* pAnnot = it.Next(pos)) {
      if (made.count(pAnnot))
        pMgr->OnAnnotLoaded(pAnnot);
    }
    if (pForm)
      pForm->OnPageAnnotsLoading(0);
  }
  return 1;
}

CReader_Annot* CPE_PageImpl::CreateAnnotObject(CPDF_Annot* pPDFAnnot, int nPos) {
  CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr();
  CReader_Annot* pAnnot = pMgr ? pMgr->NewAnnot(pPDFAnnot, this) : nullptr;
  if (!pAnnot)
    return nullptr;
  if (nPos < 0 || nPos >= m_Annots.GetSize())
    m_Annots.Add(pAnnot);
  else
    m_Annots.InsertAt(nPos, pAnnot);
  if (IsWidget(pAnnot))
    SetAnnotZOrder(pAnnot, static_cast<int>(m_WidgetOrder.size()) + 1);
  return pAnnot;
}

bool CPE_PageImpl::EnsureAnnotListForAdding() {
  RestoreAnnots();
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  if (!m_pAnnotListPage) {
    CPDF_Dictionary* pPageDict = pPDFDoc ? pPDFDoc->GetPage(m_nPageIndex) : nullptr;
    if (!pPageDict)
      return false;
    auto pPage = std::make_unique<CPDF_Page>();
    if (!pPage->Load(pPDFDoc, pPageDict, TRUE))
      return false;
    m_pAnnotListPage = std::move(pPage);
  }
  if (!m_pAnnotList)
    m_pAnnotList = std::make_unique<CPE_PageAnnotList>(m_pAnnotListPage.get());
  return true;
}

CReader_Annot* CPE_PageImpl::AddDictAt(CPDF_Dictionary* pAnnotDict, int nPos) {
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  int index = m_pAnnotList->IndexOfDict(pAnnotDict);
  if (index >= 0) {
    // Already listed: its existing object serves, or one is made for it.
    CPDF_Annot* pPDFAnnot = m_pAnnotList->GetAt(index);
    for (int j = 0; j < m_Annots.GetSize(); ++j) {
      if (m_Annots.GetAt(j)->GetPDFAnnot() == pPDFAnnot)
        return m_Annots.GetAt(j);
    }
    nPos = index;
  } else {
    index = m_pAnnotList->Insert(nPos, std::make_unique<CPDF_Annot>(pAnnotDict, pPDFDoc));
    if (index < 0)
      return nullptr;
  }
  CReader_Annot* pAnnot = CreateAnnotObject(m_pAnnotList->GetAt(index), index);
  if (!pAnnot)
    return nullptr;
  MarkModifiedFor(pAnnot);
  if (CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr())
    pMgr->OnAnnotCreated(pAnnot);
  return pAnnot;
}

CReader_Annot* CPE_PageImpl::AddAnnotDict(CPDF_Dictionary* pAnnotDict) {
  if (!pAnnotDict || !EnsureAnnotListForAdding())
    return nullptr;
  return AddDictAt(pAnnotDict, m_pAnnotList->Count());
}

CReader_Annot* CPE_PageImpl::InsertAnnot(const CFX_ByteString& subtype, CPDF_Dictionary* pAnnotDict,
                                         int nPos) {
  (void)subtype;
  if (!pAnnotDict || !GetPDFPage())
    return nullptr;
  RestoreAnnots();
  if (!m_pAnnotList)
    return nullptr;
  if (nPos < 0 || nPos > m_pAnnotList->Count())
    nPos = m_pAnnotList->Count();
  return AddDictAt(pAnnotDict, nPos);
}

CReader_Annot* CPE_PageImpl::AddAnnotFromDict(CPDF_Dictionary* pAnnotDict, int nPos) {
  if (!pAnnotDict)
    return nullptr;
  return InsertAnnot(pAnnotDict->GetString("Subtype"), pAnnotDict, nPos);
}

CReader_Annot* CPE_PageImpl::CreateAnnot(const CFX_ByteString& subtype, const CFX_FloatRect& rect) {
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtRect("Rect", rect);
  pDict->SetAtName("Subtype", subtype);
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  CPDF_Dictionary* pPageDict = pPDFDoc ? pPDFDoc->GetPage(m_nPageIndex) : nullptr;
  if (pPageDict && pPageDict->GetObjNum())
    pDict->SetAtReference("P", pPDFDoc, pPageDict->GetObjNum());
  CReader_Annot* pAnnot = InsertAnnot(subtype, pDict, -1);
  // The document took the dictionary when it entered the list; one that
  // never got there is still ours.
  if (!pDict->GetObjNum())
    delete pDict;
  return pAnnot;
}

int CPE_PageImpl::CountAnnots() {
  RestoreAnnots();
  return m_Annots.GetSize();
}

PDE_AnnotArray* CPE_PageImpl::GetAnnotArray() {
  RestoreAnnots();
  return &m_Annots;
}

CPE_PageAnnotList* CPE_PageImpl::GetAnnotDictList() {
  RestoreAnnots();
  return m_pAnnotList.get();
}

// A released page holds no objects: nothing to find, nothing to make again.
int CPE_PageImpl::HasAnnot(CReader_Annot* pAnnot) {
  return pAnnot && m_Annots.Find(pAnnot) >= 0 ? 1 : 0;
}

CReader_Annot* CPE_PageImpl::GetAnnot(int index) {
  RestoreAnnots();
  // An index outside the list is a caller error; it gets null.
  return m_Annots.GetAt(index);
}

int CPE_PageImpl::DeleteAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot || !HasAnnot(pAnnot))
    return 0;
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  if (pPDFAnnot)
    MarkModifiedFor(pAnnot);
  if (m_pDoc->GetCurrentAnnot() == pAnnot)
    m_pDoc->SetCurrentAnnot(nullptr);
  if (GetFocusAnnot() == pAnnot)
    SetFocusAnnot(nullptr);
  if (m_pDoc->GetFocusAnnot() == pAnnot)
    m_pDoc->SetFocusAnnot(nullptr, 0);
  if (pAnnot->IsSelected())
    m_pDoc->RemoveSelectedAnnot(pAnnot);
  if (m_pDoc->GetHoverObject() == pAnnot)
    m_pDoc->ClearHoverObject();
  if (m_pDoc->GetEditingObject() == pAnnot)
    m_pDoc->EndEditing();
  RemoveFromWidgetOrder(pAnnot);
  if (m_pFocusAnnot == pAnnot)
    m_pFocusAnnot = nullptr;
  m_Annots.RemoveAt(m_Annots.Find(pAnnot));
  if (CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr())
    pMgr->ReleaseAnnot(pAnnot);
  else
    delete pAnnot;
  if (pPDFAnnot && m_pAnnotList)
    m_pAnnotList->RemoveAt(m_pAnnotList->IndexOf(pPDFAnnot));
  return 1;
}

int CPE_PageImpl::MoveAnnotToPage(IPDE_PEPage* pTarget, CReader_Annot* pAnnot) {
  auto* pTargetPage = dynamic_cast<CPE_PageImpl*>(pTarget);
  if (!pTargetPage || !pAnnot || pTargetPage == this || !HasAnnot(pAnnot))
    return 0;
  MarkModifiedFor(pAnnot);
  m_Annots.RemoveAt(m_Annots.Find(pAnnot));
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  std::unique_ptr<CPDF_Annot> pTaken =
      pPDFAnnot && m_pAnnotList ? m_pAnnotList->RemoveAnnot(pPDFAnnot) : nullptr;
  RemoveFromWidgetOrder(pAnnot);
  if (m_pFocusAnnot == pAnnot)
    m_pFocusAnnot = nullptr;
  pTargetPage->AttachWith(pAnnot, std::move(pTaken));
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  CPDF_Dictionary* pTargetDict = pPDFDoc ? pPDFDoc->GetPage(pTargetPage->GetPageIndex()) : nullptr;
  if (pPDFAnnot && pTargetDict && pTargetDict->GetObjNum())
    pPDFAnnot->GetAnnotDict()->SetAtReference("P", pPDFDoc, pTargetDict->GetObjNum());
  return pAnnot->SetPage(pTarget);
}

void CPE_PageImpl::AttachAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot || HasAnnot(pAnnot))
    return;
  // The engine annotation comes out of the page that holds it now.
  std::unique_ptr<CPDF_Annot> pTaken;
  auto* pSource = dynamic_cast<CPE_PageImpl*>(pAnnot->GetPage());
  if (pAnnot->GetPDFAnnot() && pSource && pSource != this && pSource->m_pAnnotList)
    pTaken = pSource->m_pAnnotList->RemoveAnnot(pAnnot->GetPDFAnnot());
  AttachWith(pAnnot, std::move(pTaken));
}

void CPE_PageImpl::AttachWith(CReader_Annot* pAnnot, std::unique_ptr<CPDF_Annot> pPDFAnnot) {
  RestoreAnnots();
  m_bAnnotsTouched = true;
  if (!pAnnot->GetPDFAnnot()) {
    m_Annots.Add(pAnnot);
    return;
  }
  if (pPDFAnnot) {
    GetPDFPage();
    if (m_pAnnotList || EnsureAnnotListForAdding())
      m_pAnnotList->Insert(-1, std::move(pPDFAnnot));
  }
  m_Annots.Add(pAnnot);
  if (IsWidget(pAnnot)) {
    m_bWidgetsModified = 1;
    SetAnnotZOrder(pAnnot, static_cast<int>(m_WidgetOrder.size()) + 1);
  } else {
    m_bAnnotsModified = 1;
  }
}

CReader_Annot* CPE_PageImpl::LoadAnnotByXFAWidget(void* pWidget) {
  CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr();
  CReader_Annot* pAnnot = pMgr ? pMgr->QueryXFA(pWidget, this) : nullptr;
  if (pAnnot)
    m_Annots.Add(pAnnot);
  return pAnnot;
}

int CPE_PageImpl::LoadXFAWidgets() {
  // No XFA page is ever made here, so there are no XFA widgets to load.
  return GetXFAPage() ? 0 : 0;
}

// ---------------------------------------------------------------------------
// Lookups in iterator order

CReader_Annot* CPE_PageImpl::GetAnnotByDict(const CPDF_Dictionary* pAnnotDict) {
  CReader_AnnotIteratorEx it(this, 0, 0, 0);
  int pos = -1;
  while (CReader_Annot* pAnnot = it.Next(pos)) {
    CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
    if (pPDFAnnot && pPDFAnnot->GetAnnotDict() == pAnnotDict)
      return pAnnot;
  }
  return nullptr;
}

CReader_Annot* CPE_PageImpl::GetAnnotById(int nId) {
  CReader_AnnotIteratorEx it(this, 0, 0, 0);
  int pos = -1;
  while (CReader_Annot* pAnnot = it.Next(pos)) {
    if (pAnnot->IsReserved3() == nId)
      return pAnnot;
  }
  return nullptr;
}

CReader_Annot* CPE_PageImpl::FindOfType(int bReverse, CReader_Annot* pFrom, bool bFromGiven,
                                        const char* subtype) {
  CReader_AnnotIteratorEx it(this, bReverse, 1, 0);
  int pos = -1;
  if (bFromGiven) {
    // Find the current annotation first; nothing when it is not there.
    bool found = false;
    while (CReader_Annot* pAnnot = it.Next(pos)) {
      if (pAnnot == pFrom) {
        found = true;
        break;
      }
    }
    if (!found)
      return nullptr;
  }
  while (CReader_Annot* pAnnot = it.Next(pos)) {
    if (!subtype || SubtypeOf(pAnnot) == subtype)
      return pAnnot;
  }
  return nullptr;
}

CReader_Annot* CPE_PageImpl::GetLastAnnotOfType(const char* subtype) {
  return FindOfType(1, nullptr, false, subtype);
}

CReader_Annot* CPE_PageImpl::GetFirstAnnotOfType(const char* subtype) {
  return FindOfType(0, nullptr, false, subtype);
}

CReader_Annot* CPE_PageImpl::GetNextAnnotOfType(CReader_Annot* pCurrent, const char* subtype) {
  return FindOfType(0, pCurrent, true, subtype);
}

CReader_Annot* CPE_PageImpl::GetPrevAnnotOfType(CReader_Annot* pCurrent, const char* subtype) {
  return FindOfType(1, pCurrent, true, subtype);
}

CReader_Annot* CPE_PageImpl::GetCurrentAnnot() {
  CReader_Annot* pAnnot = m_pDoc->GetCurrentAnnot();
  return HasAnnot(pAnnot) ? pAnnot : nullptr;
}

CReader_Annot* CPE_PageImpl::GetFocusAnnot() {
  return m_pFocusAnnot && m_pDoc->GetFocusAnnot() == m_pFocusAnnot ? m_pFocusAnnot : nullptr;
}

void CPE_PageImpl::SetFocusAnnot(CReader_Annot* pAnnot) {
  m_pDoc->SetFocusAnnot(pAnnot, 0);
  m_pFocusAnnot = pAnnot;
}

// ---------------------------------------------------------------------------
// Widget order

int CPE_PageImpl::GetAnnotZOrder(CReader_Annot* pAnnot) { return pAnnot ? pAnnot->GetIndex() : 0; }

void CPE_PageImpl::RecomputeWidgetBounds() {
  m_nLowestPos = 0;
  m_nHighestPos = 0;
  for (size_t i = 0; i < m_WidgetOrder.size(); ++i) {
    const int pos = m_WidgetOrder[i]->GetIndex();
    if (i == 0 || pos < m_nLowestPos)
      m_nLowestPos = pos;
    if (i == 0 || pos > m_nHighestPos)
      m_nHighestPos = pos;
  }
}

void CPE_PageImpl::FoldIntoWidgetBounds(int nPos) {
  if (m_WidgetOrder.size() <= 1) {
    m_nLowestPos = m_nHighestPos = nPos;
    return;
  }
  m_nLowestPos = std::min(m_nLowestPos, nPos);
  m_nHighestPos = std::max(m_nHighestPos, nPos);
}

void CPE_PageImpl::InsertIntoWidgetOrder(CReader_Annot* pAnnot, int nPos) {
  if (m_WidgetOrder.empty() || nPos > m_nHighestPos) {
    m_WidgetOrder.push_back(pAnnot);
    return;
  }
  if (nPos < m_nLowestPos) {
    m_WidgetOrder.insert(m_WidgetOrder.begin(), pAnnot);
    return;
  }
  auto it = std::find_if(m_WidgetOrder.begin(), m_WidgetOrder.end(),
                         [nPos](CReader_Annot* p) { return p->GetIndex() > nPos; });
  m_WidgetOrder.insert(it, pAnnot);
}

int CPE_PageImpl::SetAnnotZOrder(CReader_Annot* pAnnot, int nPos) {
  if (!pAnnot)
    return 0;
  const int count = static_cast<int>(m_WidgetOrder.size());
  if (nPos > count)
    nPos = count + 1;
  const int oldPos = pAnnot->GetIndex();
  // Every widget of the order holds a position within the bounds: an
  // object whose position lies outside them is not in the order, and no
  // widget holds a position outside them. A widget made for a page being
  // loaded takes the place after the last without a walk of the order.
  const auto within = [this](int pos) {
    return !m_WidgetOrder.empty() && pos >= m_nLowestPos && pos <= m_nHighestPos;
  };
  auto self = within(oldPos) ? std::find(m_WidgetOrder.begin(), m_WidgetOrder.end(), pAnnot) : m_WidgetOrder.end();
  const bool bInOrder = self != m_WidgetOrder.end();
  if (bInOrder && oldPos == nPos)
    return nPos;
  auto holder = within(nPos) ? std::find_if(m_WidgetOrder.begin(), m_WidgetOrder.end(),
                                            [&](CReader_Annot* p) { return p != pAnnot && p->GetIndex() == nPos; })
                             : m_WidgetOrder.end();
  CReader_Annot* pHolder = holder != m_WidgetOrder.end() ? *holder : nullptr;
  if (pHolder)
    pHolder->SetIndex(bInOrder ? oldPos : count + 1);
  pAnnot->SetIndex(nPos);
  if (bInOrder && pHolder) {
    std::iter_swap(self, holder);
  } else if (bInOrder) {
    m_WidgetOrder.erase(self);
    RecomputeWidgetBounds();
    InsertIntoWidgetOrder(pAnnot, nPos);
  } else if (pHolder) {
    *holder = pAnnot;
    m_WidgetOrder.push_back(pHolder);
    FoldIntoWidgetBounds(count + 1);
  } else {
    InsertIntoWidgetOrder(pAnnot, nPos);
  }
  FoldIntoWidgetBounds(nPos);
  return nPos;
}

void CPE_PageImpl::RemoveFromWidgetOrder(CReader_Annot* pAnnot) {
  auto it = std::find(m_WidgetOrder.begin(), m_WidgetOrder.end(), pAnnot);
  if (it == m_WidgetOrder.end())
    return;
  const int pos = pAnnot->GetIndex();
  for (CReader_Annot* pWidget : m_WidgetOrder) {
    if (pWidget != pAnnot && pWidget->GetIndex() > pos)
      pWidget->SetIndex(pWidget->GetIndex() - 1);
  }
  m_WidgetOrder.erase(it);
  RecomputeWidgetBounds();
}

void CPE_PageImpl::NormalizeAnnotOrder() {
  RestoreAnnots();
  if (!m_pAnnotList)
    return;
  // "Annots" takes the order the page's annotation objects are drawn in, so
  // other readers layer them as the window does (a comment added over a
  // field stays above it); only the widgets change places among
  // themselves, into their tab positions.
  std::unordered_set<const CPDF_Annot*> listed;
  listed.reserve(static_cast<size_t>(m_pAnnotList->Count()));
  for (int i = 0; i < m_pAnnotList->Count(); ++i)
    listed.insert(m_pAnnotList->GetAt(i));
  const std::unordered_set<const CReader_Annot*> inWidgetOrder(m_WidgetOrder.begin(), m_WidgetOrder.end());
  std::vector<CPDF_Annot*> order;
  std::unordered_set<const CPDF_Annot*> ordered;
  std::vector<size_t> widgetSlots;
  for (int i = 0; i < m_Annots.GetSize(); ++i) {
    CReader_Annot* pAnnot = m_Annots.GetAt(i);
    CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
    if (!pPDFAnnot || !listed.count(pPDFAnnot) || !ordered.insert(pPDFAnnot).second)
      continue;
    if (inWidgetOrder.count(pAnnot))
      widgetSlots.push_back(order.size());
    order.push_back(pPDFAnnot);
  }
  // The widget order runs by ascending position.
  std::vector<CPDF_Annot*> widgets;
  std::unordered_set<const CPDF_Annot*> taken;
  for (CReader_Annot* pWidget : m_WidgetOrder) {
    CPDF_Annot* pPDFAnnot = pWidget->GetPDFAnnot();
    if (pPDFAnnot && ordered.count(pPDFAnnot) && taken.insert(pPDFAnnot).second)
      widgets.push_back(pPDFAnnot);
  }
  for (size_t i = 0; i < widgets.size() && i < widgetSlots.size(); ++i)
    order[widgetSlots[i]] = widgets[i];
  bool bInOrder = true;
  for (size_t i = 0; i < order.size() && bInOrder; ++i)
    bInOrder = m_pAnnotList->GetAt(static_cast<int>(i)) == order[i];
  if (bInOrder)
    return;
  // Brought to the front from the last to the first; entries without an
  // object stay behind them.
  for (size_t i = order.size(); i-- > 0;)
    m_pAnnotList->MoveToFront(m_pAnnotList->IndexOf(order[i]));
}

void CPE_PageImpl::ReleaseAnnotAppearances() {
  if (!m_pAnnotList)
    return;
  for (int i = 0; i < m_pAnnotList->Count(); ++i)
    m_pAnnotList->GetAt(i)->ClearCachedAP();
}

bool CPE_PageImpl::AnnotsAsInFile() const {
  return !m_pAnnotListPage && !m_pXFAPage && !m_bAnnotsTouched && !m_bAnnotsModified && !m_bWidgetsModified;
}

bool CPE_PageImpl::CanReleaseAnnots() {
  if (m_bAnnotsReleased || !m_pAnnotList || !m_pPage || !AnnotsAsInFile())
    return false;
  // Without handlers the viewer draws the page's annotations itself, from
  // dictionaries it reads on its workers.
  if (!GetAnnotHandlerMgr())
    return false;
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  if (!pPDFDoc || m_pAnnotList->Count() == 0)
    return false;
  std::unordered_set<const CPDF_Annot*> listed;
  listed.reserve(static_cast<size_t>(m_pAnnotList->Count()));
  for (int i = 0; i < m_pAnnotList->Count(); ++i)
    listed.insert(m_pAnnotList->GetAt(i));
  for (int i = 0; i < m_Annots.GetSize(); ++i) {
    CReader_Annot* pAnnot = m_Annots.GetAt(i);
    if (!pAnnot->GetPDFAnnot() || !listed.count(pAnnot->GetPDFAnnot()) || pAnnot->IsSelected())
      return false;
    if (m_pDoc->GetFocusAnnot() == pAnnot || m_pDoc->GetCurrentAnnot() == pAnnot ||
        m_pDoc->GetHoverObject() == pAnnot || m_pDoc->GetEditingObject() == pAnnot ||
        m_pDoc->GetDocTag() == reinterpret_cast<PDE_Value>(pAnnot))
      return false;
  }
  // The widgets come back in the order of the list: an order changed here
  // stays with the page.
  std::vector<CReader_Annot*> widgets;
  for (int i = 0; i < m_Annots.GetSize(); ++i) {
    if (IsWidget(m_Annots.GetAt(i)))
      widgets.push_back(m_Annots.GetAt(i));
  }
  if (widgets != m_WidgetOrder)
    return false;
  for (size_t i = 0; i < widgets.size(); ++i) {
    if (widgets[i]->GetIndex() != static_cast<int>(i) + 1)
      return false;
  }
  CReader_InterForm* pFormHandler = m_pDoc->GetFormHandler();
  CPDF_InterForm* pForm = pFormHandler ? pFormHandler->GetInterForm() : nullptr;
  // Each dictionary must be an object of its own (one written in "Annots"
  // belongs to the array) and not edited here (an edited one is the user's:
  // a field value typed, set by a script or an import, or undone, edits
  // the widget). A widget is a control of the form, which reads it again
  // by its number; any other dictionary the form holds stays.
  std::unordered_set<const CPDF_Dictionary*> dicts;
  for (int i = 0; i < m_pAnnotList->Count(); ++i) {
    CPDF_Dictionary* pDict = m_pAnnotList->GetAt(i)->GetAnnotDict();
    const DWORD objnum = pDict->GetObjNum();
    if (!objnum || pPDFDoc->WasObjectEdited(objnum))
      return false;
    if (pDict->GetString("Subtype") == "Widget") {
      if (!pForm || !pForm->HoldsDict(pDict))
        return false;
    } else if (pForm && pForm->HoldsDict(pDict)) {
      return false;
    }
    dicts.insert(pDict);
  }
  // An annotation listed on two pages (damaged files) stays for the other.
  for (int n = 0; n < m_pDoc->GetPageCount(); ++n) {
    CPE_PageImpl* pOther = m_pDoc->GetMadePage(n);
    if (!pOther || pOther == this || !pOther->m_pAnnotList)
      continue;
    for (int i = 0; i < pOther->m_pAnnotList->Count(); ++i) {
      if (dicts.count(pOther->m_pAnnotList->GetAt(i)->GetAnnotDict()))
        return false;
    }
  }
  return true;
}

namespace {

void AddReferenced(const CPDF_Object* pObj, std::vector<DWORD>* pOut) {
  const CPDF_Reference* pRef = pObj ? pObj->AsReference() : nullptr;
  if (pRef && pRef->GetRefObjNum())
    pOut->push_back(pRef->GetRefObjNum());
}

// The objects of the annotation's appearances ("AP" N, R and D: streams,
// or dictionaries of states and their streams) named by reference.
void CollectAppearanceObjects(const CPDF_Dictionary* pAnnotDict, std::vector<DWORD>* pOut) {
  AddReferenced(pAnnotDict->GetElement("AP"), pOut);
  const CPDF_Dictionary* pAP = pAnnotDict->GetDict("AP");
  if (!pAP)
    return;
  for (const char* mode : {"N", "R", "D"}) {
    AddReferenced(pAP->GetElement(mode), pOut);
    CPDF_Object* pMode = pAP->GetElementValue(mode);
    const CPDF_Dictionary* pStates = pMode && pMode->IsDictionary() ? pMode->AsDictionary() : nullptr;
    if (!pStates)
      continue;
    FX_POSITION pos = pStates->GetStartPos();
    while (pos) {
      CFX_ByteString state;
      AddReferenced(pStates->GetNextElement(pos, state), pOut);
    }
  }
}

// The forms and patterns the resources name, and theirs below them
// (bounded): a parsed page's objects hold those streams. Those the walk
// loaded itself go into `pRead` (nobody else holds them).
void CollectResourceObjects(CPDF_Document* pDoc, const CPDF_Dictionary* pResources, int depth,
                            std::set<DWORD>* pSeen, std::vector<DWORD>* pRead) {
  constexpr int kMaxDepth = 8;
  constexpr size_t kMaxObjects = 20000;
  if (!pResources || depth > kMaxDepth)
    return;
  for (const char* category : {"XObject", "Pattern"}) {
    const CPDF_Dictionary* pNames = pResources->GetDict(category);
    if (!pNames)
      continue;
    FX_POSITION pos = pNames->GetStartPos();
    while (pos && pSeen->size() < kMaxObjects) {
      CFX_ByteString name;
      const CPDF_Object* pLink = pNames->GetNextElement(pos, name);
      const CPDF_Reference* pRef = pLink ? pLink->AsReference() : nullptr;
      if (!pRef || !pSeen->insert(pRef->GetRefObjNum()).second)
        continue;
      if (!pDoc->IsObjectLoaded(pRef->GetRefObjNum()))
        pRead->push_back(pRef->GetRefObjNum());
      CPDF_Object* pObj = pDoc->GetIndirectObject(pRef->GetRefObjNum());
      const CPDF_Dictionary* pDict = pObj && pObj->IsStream() ? pObj->AsStream()->GetDict() : nullptr;
      if (pDict && pDict->GetString("Subtype") != "Image")
        CollectResourceObjects(pDoc, pDict->GetDict("Resources"), depth + 1, pSeen, pRead);
    }
  }
}

}  // namespace

void CPE_PageImpl::ReleaseAnnotObjects() {
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  std::vector<DWORD> objnums;
  for (int i = 0; i < m_pAnnotList->Count(); ++i)
    objnums.push_back(m_pAnnotList->GetAt(i)->GetAnnotDict()->GetObjNum());
  const std::vector<DWORD> annots = objnums;
  // Their appearance streams go too, but for those another page may hold:
  // named by an annotation of a page with its objects, or among the forms
  // of a page whose content is parsed.
  std::vector<DWORD> appearances;
  for (int i = 0; i < m_pAnnotList->Count(); ++i)
    CollectAppearanceObjects(m_pAnnotList->GetAt(i)->GetAnnotDict(), &appearances);
  if (!appearances.empty()) {
    std::vector<DWORD> shared;
    // What the walk over the other pages' resources loaded goes again: a
    // page leaving the view must not bring far pages' forms into memory.
    // Under the document's lock nobody takes them meanwhile.
    std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
    std::vector<DWORD> read;
    for (int n = 0; n < m_pDoc->GetPageCount(); ++n) {
      CPE_PageImpl* pOther = m_pDoc->GetMadePage(n);
      if (!pOther || pOther == this)
        continue;
      for (int i = 0; pOther->m_pAnnotList && i < pOther->m_pAnnotList->Count(); ++i)
        CollectAppearanceObjects(pOther->m_pAnnotList->GetAt(i)->GetAnnotDict(), &shared);
      if (pOther->m_pPage && pOther->m_pPage->GetParseState() != CONTENT_NOT_PARSED) {
        std::set<DWORD> seen;
        CollectResourceObjects(pPDFDoc, pOther->m_pPage->GetResources(), 0, &seen, &read);
        shared.insert(shared.end(), seen.begin(), seen.end());
      }
    }
    pPDFDoc->ReleaseIndirectObjects(read);
    std::sort(shared.begin(), shared.end());
    for (DWORD objnum : appearances) {
      if (!std::binary_search(shared.begin(), shared.end(), objnum))
        objnums.push_back(objnum);
    }
  }
  ReleaseAnnots();
  m_bAnnotsReleased = true;
  if (CReader_InterForm* pFormHandler = m_pDoc->GetFormHandler()) {
    if (CPDF_InterForm* pForm = pFormHandler->GetInterForm())
      pForm->ReleaseDicts(objnums);
  }
  pPDFDoc->ReleaseIndirectObjects(objnums);
  // The appearances made for the widgets because the form asks for them
  // leave the backend too (made again when the page comes back): a form of
  // thousands of pages otherwise holds every appearance it ever showed.
  pPDFDoc->DropGeneratedEdits(annots);
}

void CPE_PageImpl::RestoreAnnots() {
  // A page object that let go of its dictionaries is loaded again first,
  // and its annotations with it.
  if (m_pPage && m_pPage->IsUnloaded()) {
    LoadPDFPage();
    return;
  }
  if (!m_bAnnotsReleased)
    return;
  m_bAnnotsReleased = false;
  if (!m_pPage || m_pAnnotList)
    return;
  m_pAnnotList = std::make_unique<CPE_PageAnnotList>(m_pPage.get());
  LoadAnnots();
}

void CPE_PageImpl::ReleaseAnnots() {
  if (m_pAnnotList || m_pXFAPage) {
    CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr();
    // The walk runs over a copy: releasing must not disturb it. It reads the
    // objects as they are (a released page makes none again for it).
    std::vector<CReader_Annot*> order;
    CReader_AnnotIteratorEx it(this, 0, 0, 0, &m_Annots);
    int pos = -1;
    while (CReader_Annot* pAnnot = it.Next(pos))
      order.push_back(pAnnot);
    for (CReader_Annot* pAnnot : order) {
      if (m_pDoc->GetFocusAnnot() == pAnnot)
        m_pDoc->ClearFocusDirect();
      else if (m_pDoc->GetDocTag() == reinterpret_cast<PDE_Value>(pAnnot))
        m_pDoc->ClearDocTag();
      else if (m_pDoc->GetCurrentAnnot() == pAnnot)
        m_pDoc->SetCurrentAnnot(nullptr);
      else if (m_pDoc->GetEditingObject() == pAnnot)
        m_pDoc->EndEditing();
      m_pDoc->ForgetAnnot(pAnnot);
      if (pMgr)
        pMgr->ReleaseAnnot(pAnnot);
      else
        delete pAnnot;
    }
  }
  m_Annots.RemoveAll();
  m_WidgetOrder.clear();
  m_nLowestPos = m_nHighestPos = 0;
  m_pFocusAnnot = nullptr;
  m_pAnnotList.reset();
}

// ---------------------------------------------------------------------------
// Page views and highlight rectangles

void CPE_PageImpl::AddPageView(IPDE_PageView* pPageView) {
  if (pPageView)
    m_PageViews.push_back(pPageView);
}

void CPE_PageImpl::RemovePageView(IPDE_PageView* pPageView) {
  auto it = std::find(m_PageViews.begin(), m_PageViews.end(), pPageView);
  if (it != m_PageViews.end())
    m_PageViews.erase(it);
}

IPDE_PageView* CPE_PageImpl::GetPageViewAt(int index) {
  if (index < 0 || index >= CountPageViews())
    return nullptr;
  return m_PageViews[static_cast<size_t>(index)];
}

int CPE_PageImpl::HasPageView(IPDE_PageView* pPageView) {
  return pPageView &&
                 std::find(m_PageViews.begin(), m_PageViews.end(), pPageView) != m_PageViews.end()
             ? 1
             : 0;
}

IPDE_PageView* CPE_PageImpl::FindPageViewByViewer(HWND hViewer) {
  if (!hViewer)
    return nullptr;
  for (IPDE_PageView* pPageView : m_PageViews) {
    if (pPageView->GetWindowHandle() == hViewer)
      return pPageView;
  }
  return nullptr;
}

IPDE_PageView* CPE_PageImpl::GetPageView(IPDE_DocView* pDocView) {
  return pDocView ? FindPageViewByViewer(pDocView->GetViewerWindow()) : nullptr;
}

namespace {

void InvalidateDeviceRect(HWND hWnd, const FX_RECT& rect) {
  platform::WinRect area;
  area.left = rect.left;
  area.top = rect.top;
  area.right = rect.right;
  area.bottom = rect.bottom;
  platform::InvalidateRect(hWnd, &area);
}

}  // namespace

void CPE_PageImpl::UpdateAnnotInOtherViews(IPDE_PageView* pSource, CReader_Annot* pAnnot) {
  CReader_AnnotHandlerMgr* pMgr = GetAnnotHandlerMgr();
  if (!pMgr)
    return;
  for (IPDE_PageView* pPageView : m_PageViews) {
    if (pPageView == pSource)
      continue;
    FX_RECT rect;
    pMgr->GetViewBBox(rect, pPageView, pAnnot);
    InvalidateDeviceRect(pPageView->GetWindowHandle(), rect);
  }
}

void CPE_PageImpl::NotifyOtherViews(IPDE_PageView* pSource, const PDE_FloatRectArray& rects) {
  for (IPDE_PageView* pPageView : m_PageViews) {
    if (pPageView == pSource)
      continue;
    for (int i = 0; i < rects.GetSize(); ++i) {
      const CFX_FloatRect& r = rects.GetAt(i);
      FX_RECT rect;
      pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
      InvalidateDeviceRect(pPageView->GetWindowHandle(), rect);
    }
  }
}

void CPE_PageImpl::AddHighlightRects(const PDE_FloatRectArray& rects, int bDraw) {
  m_HighlightRects.Append(rects);
  if (!bDraw)
    return;
  for (IPDE_PageView* pPageView : m_PageViews)
    pPageView->DrawHighlightRects(nullptr, rects, 1, 0);
}

int CPE_PageImpl::ClearHighlightRects() {
  for (IPDE_PageView* pPageView : m_PageViews)
    pPageView->DrawHighlightRects(nullptr, m_HighlightRects, 0, 0);
  m_HighlightRects.RemoveAll();
  return 1;
}

int CPE_PageImpl::GetHighlightRects(PDE_FloatRectArray& rects) {
  rects.Copy(m_HighlightRects);
  return rects.GetSize();
}
