#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageLabel.h"
#include "engine/pdf/fx_engine_memory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "api/IReader_BMTextFind.h"
#include "api/ISignatureCheck.h"
#include "api/CReader_ActionHandler.h"
#include "api/CReader_Annot.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "api/CReader_InterForm.h"
#include "api/IJS_RuntimeFactory.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/CPE_ConsentService.h"
#include "api/IPDE_DocView.h"
#include "app/core/CPE_DocViewImpl.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_CaptureHandler.h"
#include "api/IReader_CustomViewer.h"
#include "api/IReader_MousePtHandler.h"
#include "api/IReader_PrintMgr.h"
#include "api/IReader_SecurityHandler.h"
#include "api/IReader_SecurityMethod.h"
#include "api/IReader_TextSelectTool.h"
#include "api/IReader_WndProvider.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_FileStream.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/CPE_OwnerRender.h"
#include "app/core/CPE_RenderContentProvider.h"
#include "app/core/CPE_RenderPageAttrProvider.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/text_services_host.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/sysinfo/local_time.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_handles.h"
#include "platform/ui/win_ui_types.h"

namespace {

int g_bRightsManagement = 0;

// Framework commands the document sends to its view windows.
constexpr UINT kCmdFileSave = 57603;
constexpr UINT kCmdFileSaveAs = 3160;
constexpr UINT kCmdOleUpdate = 57610;
constexpr UINT kCmdPrintSetup = 57606;

CPE_AppImpl* Host() { return GetHostApp(); }

// The tools that edit page content.
const char* const kContentTools[] = {"EditTextAndImages", "ContentAddTextObj", "ContentEditImageObj"};

void InvalidateViewer(IPDE_DocView* pDocView) {
  if (auto* pImpl = dynamic_cast<CPE_DocViewImpl*>(pDocView)) {
    pImpl->RepaintViewer();
    return;
  }
  if (HWND hViewer = pDocView ? pDocView->GetViewerWindow() : nullptr)
    platform::InvalidateRect(hViewer, nullptr);
}

}  // namespace

void CPE_DocumentImpl::SetRightsManagementEnabled(int bEnabled) { g_bRightsManagement = bEnabled; }

CPE_DocumentImpl::CPE_DocumentImpl(CPE_DocSource* pSource)
    : m_pSource(pSource),
      // The "CheckLogicalPage" preference of the moment the document is made
      // holds for its life.
      m_pPageLabel(std::make_unique<CPE_PageLabel>(this, CPE_Preferences::Get().m_bCheckLogicalPage)) {}

CPE_DocumentImpl::~CPE_DocumentImpl() {
  // Documents taken from this one's embedded files no longer point here.
  CPE_DocSource::ForgetContainer(this);
  m_DocViews.clear();
  m_pActiveDocView = nullptr;
  // Page objects go first: their annotation objects still look at the
  // document's focus, selection and editing state.
  for (auto& pPage : m_Pages)
    pPage.reset();
  m_Pages.clear();
  if (m_pFormHandler)
    m_pFormHandler->Release();
  if (m_pTextSelectTool)
    m_pTextSelectTool->Release();
  if (m_pJSRuntime) {
    CPE_AppImpl* pApp = Host();
    if (IJS_RuntimeFactory* pFactory = pApp ? pApp->GetServiceFactory() : nullptr)
      pFactory->DeleteJSRuntime(m_pJSRuntime);
  }
  // Consent given "for this document" ends with it.
  if (CPE_AppImpl* pApp = Host())
    pApp->GetConsent()->ForgetDocument(this);
  m_pOCContext.reset();
  m_pRenderContentProvider.reset();
  m_pTitleFinder.reset();
  std::free(m_pAttachedData);
  m_pHover.reset();
  m_pPageAttrProvider.reset();
  m_pOwnerRender.reset();
  m_PageValues.clear();
  // The private-data store frees its entries with their callbacks.
  ClearAll();
}

// ---------------------------------------------------------------------------
// Life

void CPE_DocumentImpl::AttachContent(IReader_ContentProviderEx* pProvider) {
  m_pContentProvider = pProvider;
  m_pPDFDoc = pProvider ? pProvider->GetDocument() : nullptr;
  m_pOCContext = m_pPDFDoc ? std::make_unique<CPDF_OCContext>(m_pPDFDoc, CPDF_OCContext::View)
                           : nullptr;
  if (pProvider)
    pProvider->SetPEDocument(this);
  m_pRenderContentProvider = std::make_unique<CPE_RenderContentProvider>(this);
  m_FileTime = FormatFileTime();
  m_bClosing = 0;
  SetPageCount(GetPDFPageCount());
  ResetSelection();
  m_pEditingObject = nullptr;
  m_EditingType.Empty();
  m_nUserValue = 0;
  m_bHoverGuard = 0;
  m_bReloadPending = 0;
  SetPageLabelsValid(CheckPageLabels());
}

void CPE_DocumentImpl::SetPageCount(int nCount) {
  m_nPageCount = nCount;
  m_pSource->SetPageCount(nCount);
}

int CPE_DocumentImpl::GetPDFPageCount() { return m_pPDFDoc ? m_pPDFDoc->GetPageCount() : 0; }

CFX_ByteString CPE_DocumentImpl::FormatFileTime() {
  CFX_ByteString text;
  CFX_WideString path;
  // The user's file, also when the bytes come from a private copy of it:
  // that is the file other programs change.
  GetFilePath(path, 1, 0);
  struct stat info;
  if (path.IsEmpty() || ::stat(path.UTF8Encode().c_str(), &info) != 0)
    return text;
  const platform::SystemTime t =
      platform::ToLocalSystemTime(static_cast<int64_t>(info.st_mtime) * 1000);
  text.Format("%d-%02d-%02d,%02d:%02d,%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              t.wSecond);
  return text;
}

int CPE_DocumentImpl::IsRestorable() {
  return !m_pSource->IsCreatedInMemory() && m_nStateValue2 != 4 && !m_pSource->IsEmbeddedDocument();
}

// ---------------------------------------------------------------------------
// Engine objects and kind

IPDE_App* CPE_DocumentImpl::GetApp() { return Host(); }

int CPE_DocumentImpl::GetDocumentKind() { return m_pSource ? m_pSource->GetDocumentKind() : -1; }

int CPE_DocumentImpl::RemoveXFA() {
  if (GetDocumentKind() != 2 || !m_pPDFDoc)
    return 0;
  CPDF_Dictionary* pRoot = m_pPDFDoc->GetRoot();
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  if (!pForm)
    return 0;
  pForm->RemoveAt("XFA");
  m_pSource->SetDocumentKind(0);
  return 1;
}

CPDF_Parser* CPE_DocumentImpl::GetParser() {
  IReader_ContentProviderEx* pProvider = m_pSource->GetContentProvider();
  return pProvider ? pProvider->GetParser() : nullptr;
}

int CPE_DocumentImpl::CheckKind() {
  if (GetDocumentKind() != 1)
    GetDocumentKind();
  return 1;
}

void CPE_DocumentImpl::ReadXFAKind() {
  if (GetDocumentKind() != 1)
    GetDocumentKind();
}

// ---------------------------------------------------------------------------
// Pages

IPDE_PEPage* CPE_DocumentImpl::GetPage(int nPage) { return GetPageImpl(nPage); }

CPE_PageImpl* CPE_DocumentImpl::GetPageImpl(int nPage) {
  if (nPage < 0 || nPage >= m_nPageCount)
    return nullptr;
  if (m_Pages.size() < static_cast<size_t>(nPage) + 1)
    m_Pages.resize(static_cast<size_t>(m_nPageCount));
  std::unique_ptr<CPE_PageImpl>& pPage = m_Pages[static_cast<size_t>(nPage)];
  if (!pPage)
    pPage = std::make_unique<CPE_PageImpl>(this, nPage);
  return pPage.get();
}

void CPE_DocumentImpl::NotePageShown(CPE_PageImpl* pPage) { m_LeftPages.remove(pPage); }

void CPE_DocumentImpl::NotePageLeftView(CPE_PageImpl* pPage) {
  m_LeftPages.remove(pPage);
  m_LeftPages.push_back(pPage);
  TrimPageStates();
}

void CPE_DocumentImpl::ForgetPageState(CPE_PageImpl* pPage) { m_LeftPages.remove(pPage); }

bool CPE_DocumentImpl::IsContentEditing() const {
  CPE_AppImpl* pApp = Host();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return false;
  CFX_ByteString name;
  pTool->GetName(name);
  return name == kContentTools[0] || name == kContentTools[1] || name == kContentTools[2];
}

void CPE_DocumentImpl::TrimPageStates() {
  if (GetKeepPages())
    return;
  size_t bytes = 0;
  size_t count = 0;
  for (const CPE_PageImpl* pPage : m_LeftPages) {
    bytes += pPage->GetStateBytes();
    ++count;
  }
  // A page still shown elsewhere (with a page view) stays listed, in its
  // place, until it can go.
  std::vector<DWORD> released;
  for (auto it = m_LeftPages.begin(); it != m_LeftPages.end() && (count > kKeptPageStates || bytes > kPageStateBudget);) {
    CPE_PageImpl* pPage = *it;
    const size_t held = pPage->GetStateBytes();
    if (!pPage->ReleasePageState()) {
      ++it;
      continue;
    }
    if (DWORD objnum = pPage->GetPageObjNum())
      released.push_back(objnum);
    bytes -= std::min(bytes, held);
    --count;
    it = m_LeftPages.erase(it);
  }
  if (released.empty())
    return;
  // The backend's own parsed objects of those pages go with them, and every
  // so many pages all it parsed that nothing holds: what the pages' walks do
  // not reach (pages drawn ahead that never came into view, objects named
  // past a page's parent) otherwise stays until the document closes.
  constexpr size_t kPagesPerFullDrop = 128;
  m_nReleasedSinceFullDrop += released.size();
  if (m_pPDFDoc && GetBackendDropMode() != BackendDrop::kOff) {
    const bool all = GetBackendDropMode() == BackendDrop::kAll || m_nReleasedSinceFullDrop >= kPagesPerFullDrop;
    // A drop that has to wait for the document is done by the next call.
    if (all)
      m_nReleasedSinceFullDrop = 0;
    m_pPDFDoc->ReleaseBackendObjects(released, all);
  }
  // And a tenth of its store for each page, the oldest items: in a document
  // made of many files, the fonts and pictures of the files paged past (the
  // store rests at about ten pages' worth of new items, where it stayed
  // full with those of pages long gone). Items the pages in view and ahead
  // use are the most recent, and those in use stay.
  double kept = 100;
  for (size_t k = 0; k < released.size(); ++k)
    kept *= 0.9;
  FX_ShrinkBackendStore(static_cast<unsigned>(std::max(1.0, kept)));
  // What the pages held goes back to the system, not only into the heap.
  FX_GiveBackFreedMemory();
}

CPE_DocumentImpl::BackendDrop CPE_DocumentImpl::GetBackendDropMode() {
  // FOLIVANE_BACKEND_DROP=all: every release lets the backend forget all
  // it parsed that nothing holds (a stress setting for tests and checks);
  // =off: nothing (to compare against).
  static const BackendDrop mode = [] {
    const char* value = std::getenv("FOLIVANE_BACKEND_DROP");
    if (value && std::strcmp(value, "all") == 0)
      return BackendDrop::kAll;
    if (value && std::strcmp(value, "off") == 0)
      return BackendDrop::kOff;
    return BackendDrop::kPages;
  }();
  return mode;
}

int CPE_DocumentImpl::CountPageObjects() const {
  int count = 0;
  for (const auto& p : m_Pages)
    count += p ? 1 : 0;
  return count;
}

int CPE_DocumentImpl::HasPage(IPDE_PEPage* pPage) {
  if (!pPage)
    return 0;
  for (const auto& p : m_Pages) {
    if (p.get() == pPage)
      return 1;
  }
  return 0;
}

int CPE_DocumentImpl::HasAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return 0;
  for (const auto& p : m_Pages) {
    if (p && p->HasAnnot(pAnnot))
      return 1;
  }
  return 0;
}

int CPE_DocumentImpl::HasPageView(IPDE_PageView* pPageView) {
  if (!pPageView)
    return 0;
  for (const auto& p : m_Pages) {
    if (p && p->HasPageView(pPageView))
      return 1;
  }
  return 0;
}

IReader_TextPage* CPE_DocumentImpl::GetTextPage(int nPage) {
  IPDE_PEPage* pPage = GetPage(nPage);
  return pPage ? pPage->GetTextPage() : nullptr;
}

IReader_TextSelectTool* CPE_DocumentImpl::GetTextSelectTool() {
  if (!m_pTextSelectTool)
    m_pTextSelectTool = CreateTextSelectTool(this, 1);
  return m_pTextSelectTool;
}

IReader_BMTextFind* CPE_DocumentImpl::GetBookmarkTitleFinder() {
  if (!m_pTitleFinder)
    m_pTitleFinder.reset(CreateBookmarkTitleFinder(m_pPDFDoc));
  return m_pTitleFinder.get();
}

int CPE_DocumentImpl::ReleasePageResources() {
  if (GetKeepPages())
    return 1;
  for (const auto& p : m_Pages) {
    if (p && p->IsParsed())
      p->OnReserved46();
  }
  for (int i = 0; i < m_nPageCount; ++i) {
    CPE_PageImpl* pPage = GetPageImpl(i);
    pPage->NormalizeAnnotOrder();
    pPage->ReleaseAnnotAppearances();
  }
  if (GetBackendDropMode() == BackendDrop::kAll && m_pPDFDoc)
    m_pPDFDoc->ReleaseBackendObjects({}, TRUE);
  return 1;
}

void CPE_DocumentImpl::AddPageHighlightRects(int nPage, const PDE_FloatRectArray& rects, int bDraw) {
  if (IPDE_PEPage* pPage = GetPage(nPage))
    pPage->AddHighlightRects(rects, bDraw);
}

void CPE_DocumentImpl::ClearAllHighlightRects() {
  for (int i = 0; i < m_nPageCount; ++i)
    GetPage(i)->ClearHighlightRects();
}

int CPE_DocumentImpl::GetPageHighlightRects(int nPage, PDE_FloatRectArray& rects) {
  if (IPDE_PEPage* pPage = GetPage(nPage))
    pPage->GetHighlightRects(rects);
  return rects.GetSize();
}

// ---------------------------------------------------------------------------
// Modified state and permissions

int CPE_DocumentImpl::HasModifiedAnnots() {
  // The framework document reads its pages over its page-count copy.
  if (m_pSource)
    return m_pSource->AnyPageAnnotsModified();
  // A page object that was never made has changed nothing.
  for (const auto& p : m_Pages) {
    if (p && p->IsAnnotsModified())
      return 1;
  }
  return 0;
}

int CPE_DocumentImpl::HasModifiedWidgets() {
  if (m_pSource)
    return m_pSource->AnyPageWidgetsModified();
  for (const auto& p : m_Pages) {
    if (p && p->IsWidgetsModified())
      return 1;
  }
  return 0;
}

CPDF_InterForm* CPE_DocumentImpl::GetInterForm() {
  return m_pFormHandler ? m_pFormHandler->GetInterForm() : nullptr;
}

int CPE_DocumentImpl::IsFormModified() {
  if (m_pSource)
    return m_pSource->IsFormDataModified();
  CPDF_InterForm* pForm = GetInterForm();
  return pForm && pForm->IsModified() ? 1 : 0;
}

void CPE_DocumentImpl::SetModified() {
  ++m_nChangeCount;
  CPE_AppImpl* pApp = Host();
  if (m_pSource) {
    IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
    if (pTool) {
      CFX_ByteString name;
      pTool->GetName(name);
      static const char* const kTextBox[] = {"Typewriter", "Textbox", "Callout"};
      static const char* const kMarkup[] = {"Highlight", "Underline", "StrikeOut", "Squiggly",
                                            "Replace",   "Caret",     "Note",      "Select Text"};
      auto in = [&name](const auto& table) {
        return std::any_of(std::begin(table), std::end(table),
                           [&name](const char* entry) { return name == entry; });
      };
      if (in(kTextBox))
        m_pSource->SetChangeFlag(CPE_DocSource::kChangeTextBox, 1);
      else if (in(kMarkup))
        m_pSource->SetChangeFlag(CPE_DocSource::kChangeMarkup, 1);
      else if (in(kContentTools))
        m_pSource->SetChangeFlag(CPE_DocSource::kChangeContent, 1);
      else if (name != "Annot")
        m_pSource->SetChangeFlag(CPE_DocSource::kChangeOtherTool, 1);
    }
    if (m_pSource->IsEmbeddedDocument()) {
      m_pSource->SetModifiedFlag(1);
      m_pSource->NotifyContainerChanged();
    }
    m_pSource->RefreshTitles(0);
  }
  if (pApp)
    pApp->RaiseDocModified(this);
}

void CPE_DocumentImpl::SetModifiedBy(const CFX_ByteString& feature) {
  static const struct {
    const char* name;
    int flag;
  } kFeatures[] = {
      {"EditContent", CPE_DocSource::kChangeContent},
      {"FormDesigner", CPE_DocSource::kChangeFormDesign},
      {"OCR", CPE_DocSource::kChangeOCR},
      {"PageDesign", CPE_DocSource::kChangePageDesign},
      {"PageOrganizer", CPE_DocSource::kChangePageOrganize},
      {"Security", CPE_DocSource::kChangeSecurity},
      {"Create", CPE_DocSource::kChangeCreate},
  };
  for (const auto& entry : kFeatures) {
    if (feature.EqualNoCase(entry.name)) {
      m_pSource->SetChangeFlag(entry.flag, 1);
      return;
    }
  }
}

int CPE_DocumentImpl::IsModified() {
  return HasModifiedAnnots() || IsFormModified() || HasModifiedWidgets() || m_nChangeCount > 0;
}

void CPE_DocumentImpl::ClearModified() {
  // The engine document's own edit marks stay: they say which objects must
  // not be dropped and read back from the opened file (WasObjectEdited).
  m_nChangeCount = 0;
  if (!m_pSource)
    return;
  m_pSource->ClearFormDataModified();
  m_pSource->ClearPageAnnotsModified();
  m_pSource->ClearPageWidgetsModified();
  m_pSource->SetChangeFlag(CPE_DocSource::kChangeTextBox, 0);
  m_pSource->SetChangeFlag(CPE_DocSource::kChangeMarkup, 0);
  m_pSource->SetChangeFlag(CPE_DocSource::kChangeOtherTool, 0);
  m_pSource->SetModifiedFlag(0);
  m_pSource->RefreshTitles(0);
}

int CPE_DocumentImpl::GetDocumentOption() { return m_pSource->NeedsNewName(); }

int CPE_DocumentImpl::CanModifyAnnots() {
  return m_pPDFDoc ? static_cast<int>(m_pPDFDoc->GetUserPermissions() & 0x20) : 0;
}

void CPE_DocumentImpl::SettleSignatures() {
  CPE_AppImpl* pApp = Host();
  if (auto* check = pApp ? static_cast<ISignatureCheck*>(pApp->GetSignatureCheck()) : nullptr)
    check->SettleDocument(this);
}

DWORD CPE_DocumentImpl::GetPermissions() {
  SettleSignatures();
  return m_pContentProvider ? m_pContentProvider->GetPermissions() : 0xFFFFFFFF;
}

DWORD CPE_DocumentImpl::GetExtraPermissions() {
  return m_pContentProvider ? m_pContentProvider->GetExtraPermissions() : 0xFFFFFFFF;
}

DWORD CPE_DocumentImpl::HasPermission(DWORD dwMask) { return dwMask & GetPermissions(); }

DWORD CPE_DocumentImpl::HasExtraPermission(DWORD dwMask) { return dwMask & GetExtraPermissions(); }

DWORD CPE_DocumentImpl::IsAllowed(DWORD dwMask) {
  return dwMask & GetExtraPermissions() & GetPermissions();
}

void CPE_DocumentImpl::SetPermissions(DWORD dwPermissions) {
  if (m_pContentProvider)
    m_pContentProvider->SetPermissionBits(dwPermissions);
  if (CPE_AppImpl* pApp = Host())
    pApp->RaiseDocPermissionsChanged(this);
}

void CPE_DocumentImpl::SetExtraPermissions(DWORD dwMask) {
  if (m_pContentProvider)
    m_pContentProvider->SetExtraPermissionMask(dwMask);
  if (CPE_AppImpl* pApp = Host())
    pApp->RaiseDocPermissionsChanged(this);
}

void CPE_DocumentImpl::RefreshPermissions() {
  if (m_pPDFDoc)
    SetPermissions(m_pPDFDoc->GetUserPermissions());
}

int CPE_DocumentImpl::CanEditSignedDocument() {
  CPDF_Dictionary* pRoot = m_pPDFDoc ? m_pPDFDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  if (!pForm || !pForm->KeyExist("SigFlags"))
    return 1;
  return pForm->GetInteger("SigFlags") == 3 && !IsAllowed(8) ? 0 : 1;
}

int CPE_DocumentImpl::IsRightsManaged() {
  IReader_SecurityMethod* pMethod = GetSecurityMethod();
  if (!pMethod || !IsSecured())
    return 0;
  return pMethod->GetName().EqualNoCase(u"RMS Encryption") && g_bRightsManagement ? 1 : 0;
}

CFX_WideString& CPE_DocumentImpl::GetOpenPassword(CFX_WideString& password) {
  CPDF_Parser* pParser = GetParser();
  password = pParser ? CFX_WideString::FromUTF8(pParser->GetPassword().c_str()) : CFX_WideString();
  return password;
}

// ---------------------------------------------------------------------------
// Protection through the security handler

namespace {

IReader_SecurityHandler* SecurityHandler() {
  CPE_AppImpl* pApp = Host();
  return pApp ? pApp->GetSecurityHandler() : nullptr;
}

}  // namespace

IReader_SecurityMethod* CPE_DocumentImpl::GetSecurityMethod() {
  IReader_SecurityHandler* pHandler = SecurityHandler();
  return pHandler ? pHandler->FindMethod(this) : nullptr;
}

int CPE_DocumentImpl::QuerySecurity() {
  IReader_SecurityHandler* pHandler = SecurityHandler();
  return pHandler ? pHandler->CanChangeSecurity(this) : 0;
}

int CPE_DocumentImpl::ChangeSecurity() {
  IReader_SecurityHandler* pHandler = SecurityHandler();
  return pHandler ? pHandler->ChangeSecurity(this) : 0;
}

int CPE_DocumentImpl::IsSecured() {
  IReader_SecurityHandler* pHandler = SecurityHandler();
  return pHandler ? pHandler->HasMethod(this) : 0;
}

int CPE_DocumentImpl::RemoveSecurity() {
  IReader_SecurityHandler* pHandler = SecurityHandler();
  return pHandler ? pHandler->RemoveSecurity(this) : 0;
}

// ---------------------------------------------------------------------------
// Focus, current annotation and the annotation selection

int CPE_DocumentImpl::SetFocusAnnot(CReader_Annot* pAnnot, int bAsync) {
  if (m_bClosing)
    return 0;
  if (pAnnot == m_pFocusAnnot)
    return 1;
  if (bAsync) {
    HWND hView = m_pActiveDocView ? m_pActiveDocView->GetViewHWnd() : nullptr;
    if (hView)
      platform::PostMessage(hView, kFocusAnnotMessage, reinterpret_cast<WPARAM>(pAnnot), 0);
    return 1;
  }
  CPE_AppImpl* pApp = Host();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  CReader_Annot* pPrevious = m_pFocusAnnot;
  if (m_pFocusAnnot && !DropFocus(0))
    return 0;
  if (pMgr && !pMgr->OnFocusChanged(pAnnot, pPrevious))
    return 0;
  if (!pAnnot)
    return 0;
  if (pMgr && !pMgr->SetFocusAnnot(pAnnot))
    return 0;
  m_pFocusAnnot = pAnnot;
  return 1;
}

int CPE_DocumentImpl::OnPostedFocusChange(CReader_Annot* pAnnot) {
  // Between the post and now the annotation may have been deleted or its
  // page released: a pointer that is no longer the document's is dropped.
  if (pAnnot && !HasAnnot(pAnnot))
    return 0;
  return SetFocusAnnot(pAnnot, 0);
}

int CPE_DocumentImpl::DropFocus(int bCheck) {
  CPE_AppImpl* pApp = Host();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  if (!m_pFocusAnnot || !pMgr)
    return 0;
  if (bCheck && !pMgr->OnFocusChanged(nullptr, m_pFocusAnnot))
    return 0;
  CReader_Annot* pFormer = m_pFocusAnnot;
  m_pFocusAnnot = nullptr;
  if (pMgr->KillFocusAnnot(pFormer))
    return 1;
  m_pFocusAnnot = pFormer;
  return 0;
}

int CPE_DocumentImpl::SetCurrentAnnot(CReader_Annot* pAnnot) {
  m_pCurrentAnnot = pAnnot;
  return 1;
}

void CPE_DocumentImpl::AddSelectedAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot || pAnnot->IsSelected())
    return;
  pAnnot->SetSelected(1);
  m_SelectedAnnots.push_back(pAnnot);
  CPE_AppImpl* pApp = Host();
  if (CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr)
    pMgr->OnAnnotSelected(pAnnot);
  if (pApp)
    pApp->RaiseSelectedAnnotsChanged();
}

void CPE_DocumentImpl::ClearSelectedAnnots() {
  CPE_AppImpl* pApp = Host();
  CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr;
  std::vector<CReader_Annot*> annots;
  annots.swap(m_SelectedAnnots);
  for (CReader_Annot* pAnnot : annots) {
    pAnnot->SetSelected(0);
    if (pMgr)
      pMgr->OnAnnotDeselected(pAnnot);
  }
  if (pApp)
    pApp->RaiseSelectedAnnotsChanged();
}

void CPE_DocumentImpl::RemoveSelectedAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot || !pAnnot->IsSelected())
    return;
  pAnnot->SetSelected(0);
  auto it = std::find(m_SelectedAnnots.begin(), m_SelectedAnnots.end(), pAnnot);
  if (it != m_SelectedAnnots.end())
    m_SelectedAnnots.erase(it);
  CPE_AppImpl* pApp = Host();
  if (CReader_AnnotHandlerMgr* pMgr = pApp ? pApp->GetAnnotHandlerMgr() : nullptr)
    pMgr->OnAnnotDeselected(pAnnot);
  if (pApp)
    pApp->RaiseSelectedAnnotsChanged();
}

CReader_Annot* CPE_DocumentImpl::GetSelectedAnnot(int index) {
  if (index < 0 || index >= CountSelectedAnnots())
    return nullptr;
  return m_SelectedAnnots[static_cast<size_t>(index)];
}

void CPE_DocumentImpl::ForgetAnnot(CReader_Annot* pAnnot) {
  auto it = std::find(m_SelectedAnnots.begin(), m_SelectedAnnots.end(), pAnnot);
  if (it != m_SelectedAnnots.end())
    m_SelectedAnnots.erase(it);
  if (m_pCurrentAnnot == pAnnot)
    m_pCurrentAnnot = nullptr;
  if (m_pFocusAnnot == pAnnot)
    m_pFocusAnnot = nullptr;
  if (m_pHover && m_pHover->pObject == pAnnot) {
    m_pHover.reset();
    m_pHoverRecordPageView = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Typed selection and capture editing

IPDE_SelectionHandler* CPE_DocumentImpl::SelectionHandler() const {
  CPE_AppImpl* pApp = Host();
  if (!pApp || m_SelectionType.IsEmpty())
    return nullptr;
  return pApp->GetSelectionHandler(m_SelectionType);
}

IPDE_SelectionHandler* CPE_DocumentImpl::ToolSelectionHandler() const {
  CPE_AppImpl* pApp = Host();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  return pTool ? pTool->GetToolSelectionHandler() : nullptr;
}

IReader_CaptureHandler* CPE_DocumentImpl::EditingHandler() const {
  CPE_AppImpl* pApp = Host();
  if (!pApp || !m_pEditingObject || m_EditingType.IsEmpty())
    return nullptr;
  return pApp->GetCaptureHandler(m_EditingType);
}

void CPE_DocumentImpl::ResetSelection() {
  m_SelectionType.Empty();
  m_pSelection = nullptr;
}

int CPE_DocumentImpl::SetSelection(const CFX_ByteString& type, void* pObject) {
  if (type == m_SelectionType && pObject == m_pSelection)
    return 0;
  if (IPDE_SelectionHandler* pOld = SelectionHandler())
    pOld->ReleaseSelection(this, m_pSelection, 1);
  CPE_AppImpl* pApp = Host();
  IPDE_SelectionHandler* pNew = pApp && !type.IsEmpty() ? pApp->GetSelectionHandler(type) : nullptr;
  if (!pNew)
    return 0;
  pNew->IsReserved16(this, pObject);
  m_pSelection = pObject;
  m_SelectionType = type;
  return 1;
}

void* CPE_DocumentImpl::SelectNext(void* pObject, PDE_Value value) {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  if (!pHandler || pObject != m_pSelection)
    return nullptr;
  void* pNext = pHandler->IsReserved18(this, m_pSelection, value);
  if (pNext)
    m_pSelection = pNext;
  return pNext;
}

void* CPE_DocumentImpl::SelectPrev(void* pObject, PDE_Value value) {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  if (!pHandler || pObject != m_pSelection)
    return nullptr;
  void* pPrev = pHandler->IsReserved17(this, m_pSelection, value);
  if (pPrev)
    m_pSelection = pPrev;
  return pPrev;
}

CFX_ByteString& CPE_DocumentImpl::GetSelectionType(CFX_ByteString& type) {
  type = m_SelectionType;
  return type;
}

void CPE_DocumentImpl::RefreshSelection() {
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    pHandler->ShowSelection(this, m_pSelection);
}

void CPE_DocumentImpl::ClearSelection(int bFlag) {
  if (m_SelectionType.IsEmpty())
    return;
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    pHandler->ReleaseSelection(this, m_pSelection, bFlag);
  InvalidateOtherViews(nullptr);
  ResetSelection();
}

void CPE_DocumentImpl::DeleteSelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  if (pHandler && pHandler->CanDelete(this, m_pSelection))
    pHandler->DoDelete(this, m_pSelection);
}

void CPE_DocumentImpl::CopySelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  if (pHandler && pHandler->CanCopy(this, m_pSelection))
    pHandler->DoCopy(this, m_pSelection);
}

void CPE_DocumentImpl::SelectAll() {
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    pHandler->DoSelectAll(this, m_pSelection);
  else if (IPDE_SelectionHandler* pTool = ToolSelectionHandler())
    pTool->DoSelectAll(this, nullptr);
}

int CPE_DocumentImpl::CanSelectAll() {
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    return pHandler->CanSelectAll(this, m_pSelection);
  IPDE_SelectionHandler* pTool = ToolSelectionHandler();
  return pTool ? pTool->CanSelectAll(this, nullptr) : 0;
}

void CPE_DocumentImpl::DeselectAll() {
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    pHandler->ClearSelection(this, m_pSelection);
  else if (IPDE_SelectionHandler* pTool = ToolSelectionHandler())
    pTool->ClearSelection(this, nullptr);
}

int CPE_DocumentImpl::CanDeselectAll() {
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    return pHandler->HasSelection(this, m_pSelection);
  IPDE_SelectionHandler* pTool = ToolSelectionHandler();
  return pTool ? pTool->HasSelection(this, nullptr) : 0;
}

void CPE_DocumentImpl::CutSelection() {
  if (IPDE_SelectionHandler* pHandler = SelectionHandler())
    pHandler->DoCut(this, m_pSelection);
}

int CPE_DocumentImpl::CanCutSelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->CanCut(this, m_pSelection) : 0;
}

int CPE_DocumentImpl::CanCopySelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->CanCopy(this, m_pSelection) : 0;
}

int CPE_DocumentImpl::CanDeleteSelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->CanDelete(this, m_pSelection) : 0;
}

int CPE_DocumentImpl::CanPasteSelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  if (pHandler && !pHandler->IsReserved10(this))
    return pHandler->CanPaste(this, nullptr);
  CPE_AppImpl* pApp = Host();
  for (int i = 0; pApp && i < pApp->CountSelectionHandlers(); ++i) {
    IPDE_SelectionHandler* p = pApp->GetSelectionHandlerAt(i);
    if (p && p->CanPaste(this, nullptr))
      return 1;
  }
  return 0;
}

void CPE_DocumentImpl::PasteSelection() {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  if (pHandler && !pHandler->IsReserved10(this)) {
    pHandler->DoPaste(this, nullptr);
    return;
  }
  CPE_AppImpl* pApp = Host();
  for (int i = 0; pApp && i < pApp->CountSelectionHandlers(); ++i) {
    IPDE_SelectionHandler* p = pApp->GetSelectionHandlerAt(i);
    if (p && p->CanPaste(this, nullptr))
      p->DoPaste(this, nullptr);
  }
}

int CPE_DocumentImpl::SetEditingObject(const CFX_ByteString& type, void* pObject) {
  if (IReader_CaptureHandler* pOld = EditingHandler())
    pOld->OnEndCapture(this, m_pEditingObject);
  CPE_AppImpl* pApp = Host();
  IReader_CaptureHandler* pNew = pApp && !type.IsEmpty() ? pApp->GetCaptureHandler(type) : nullptr;
  if (!pNew)
    return 0;
  pNew->OnBeginCapture(this, pObject);
  m_pEditingObject = pObject;
  m_EditingType = type;
  return 1;
}

CFX_ByteString& CPE_DocumentImpl::GetEditingType(CFX_ByteString& type) {
  type = m_EditingType;
  return type;
}

void CPE_DocumentImpl::EndEditing() {
  if (!m_pEditingObject)
    return;
  if (IReader_CaptureHandler* pHandler = EditingHandler())
    pHandler->OnEndCapture(this, m_pEditingObject);
  m_pEditingObject = nullptr;
  m_EditingType.Empty();
}

#define FV_EDITING_DISPATCH(call)                                   \
  do {                                                              \
    IReader_CaptureHandler* pHandler = EditingHandler();            \
    return pHandler ? pHandler->call(pPageView, m_pEditingObject, nFlags, point) : 0; \
  } while (0)

int CPE_DocumentImpl::DispatchToEditingObject(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnLButtonDown); }
int CPE_DocumentImpl::EditingLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnLButtonUp); }
int CPE_DocumentImpl::EditingLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnLButtonDblClk); }
int CPE_DocumentImpl::EditingMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnMouseMove); }
int CPE_DocumentImpl::EditingRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnRButtonDown); }
int CPE_DocumentImpl::EditingRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnRButtonUp); }
int CPE_DocumentImpl::EditingRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) { FV_EDITING_DISPATCH(OnRButtonDblClk); }

#undef FV_EDITING_DISPATCH

int CPE_DocumentImpl::EditingMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) {
  IReader_CaptureHandler* pHandler = m_pEditingObject ? EditingHandler() : nullptr;
  return pHandler ? pHandler->OnMouseWheel(pPageView, m_pEditingObject, nFlags, zDelta, point) : 0;
}

int CPE_DocumentImpl::SelectionKeyDown(UINT nKey, UINT nFlags) {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->OnKeyDown(this, m_pSelection, nKey, nFlags) : 0;
}

int CPE_DocumentImpl::SelectionKeyUp(UINT nKey, UINT nFlags) {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->OnKeyUp(this, m_pSelection, nKey, nFlags) : 0;
}

int CPE_DocumentImpl::SelectionChar(UINT nChar, UINT nFlags) {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->OnChar(this, m_pSelection, nChar, nFlags) : 0;
}

int CPE_DocumentImpl::SelectionMouseWheel(IPDE_PageView* pPageView, UINT nFlags,
                                          const PDE_Point& point) {
  IPDE_SelectionHandler* pHandler = SelectionHandler();
  return pHandler ? pHandler->OnMouseWheel(pPageView, m_pSelection, nFlags, point) : 0;
}

// ---------------------------------------------------------------------------
// Hover

void CPE_DocumentImpl::SetHoverPageView(IPDE_PageView* pPageView) {
  if (pPageView == m_pHoverPageView)
    return;
  ReleaseHoverPageView();
  m_pHoverPageView = pPageView;
}

IPDE_PageView* CPE_DocumentImpl::ReleaseHoverPageView() {
  IPDE_PageView* pPageView = m_pHoverPageView;
  if (!pPageView)
    return nullptr;
  CPE_AppImpl* pApp = Host();
  if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr)
    pTool->OnMouseLeave(pPageView);
  m_pHoverPageView = nullptr;
  return pPageView;
}

void CPE_DocumentImpl::SetHoverObject(IPDE_PageView* pPageView, void* pObject) {
  if (m_pHover && m_pHover->pObject == pObject && m_pHoverRecordPageView == pPageView)
    return;
  if (m_pHover) {
    if (m_pHover->pObject)
      ClearHoverObject();
    else {
      m_pHover.reset();
      m_pHoverRecordPageView = nullptr;
    }
  }
  CPE_AppImpl* pApp = Host();
  IReader_MousePtHandler* pHandler = pApp ? pApp->GetToolMousePtHandler() : nullptr;
  if (!pHandler)
    return;
  m_pHover = std::make_unique<HoverRecord>();
  m_pHover->pHandler = pHandler;
  m_pHover->pObject = pObject;
  m_pHoverRecordPageView = pPageView;
  pHandler->OnMouseEnter(pPageView, pObject);
}

void CPE_DocumentImpl::ClearHoverObject() {
  if (m_bHoverGuard)
    return;
  m_bHoverGuard = 1;
  if (m_pHover && m_pHover->pHandler && m_pHover->pObject)
    m_pHover->pHandler->OnMouseExit(m_pHoverRecordPageView, m_pHover->pObject);
  m_pHover.reset();
  m_pHoverRecordPageView = nullptr;
  m_bHoverGuard = 0;
}

void* CPE_DocumentImpl::GetHoverObject() { return m_pHover ? m_pHover->pObject : nullptr; }

void CPE_DocumentImpl::ForgetPageView(IPDE_PageView* pPageView) {
  if (!pPageView)
    return;
  if (m_pHoverPageView == pPageView)
    ReleaseHoverPageView();
  if (m_pHoverRecordPageView == pPageView) {
    ClearHoverObject();
    // Inside the exit notice of that record: it must not keep naming the view.
    m_pHoverRecordPageView = nullptr;
  }
}

// ---------------------------------------------------------------------------
// File, scripts and saving

CFX_WideString& CPE_DocumentImpl::GetFilePath(CFX_WideString& path, int bNoTitle, int bLoadedFile) {
  return m_pSource->QueryPath(path, bNoTitle, bLoadedFile);
}

IJS_Runtime* CPE_DocumentImpl::GetJSContext() {
  CPE_AppImpl* pApp = Host();
  IJS_RuntimeFactory* pFactory = pApp ? pApp->GetServiceFactory() : nullptr;
  // The application's script switch ("EnableJS") and the document's own.
  if (!pFactory || !m_bJSEnabled || !CPE_Preferences::Get().m_bEnableJS)
    return nullptr;
  if (!m_pJSRuntime)
    m_pJSRuntime = pFactory->NewJSRuntime(pApp, 0, 0, this);
  return m_pJSRuntime;
}

int CPE_DocumentImpl::SaveAsEx(const CFX_WideString& path, PDE_Value a, PDE_Value b, PDE_Value c,
                               PDE_Value d, PDE_Value e) {
  return m_pSource->DoSave(path, 1, a, b, c, d, e);
}

int CPE_DocumentImpl::SaveAs(const CFX_WideString& path, PDE_Value a, PDE_Value b) {
  return m_pSource->SaveCopyAs(path, a, b);
}

int CPE_DocumentImpl::SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject,
                                       PDE_Value b) {
  return m_pSource->SaveWithCallback(callback, a, pObject, b);
}

int CPE_DocumentImpl::UpdateEmbedded(PDE_UpdateEmbeddedProc callback, PDE_Value data) {
  if (!m_bUpdateMode)
    return 0;
  m_UpdateCallback = callback;
  m_UpdateData = data;
  if (HWND hView = m_pActiveDocView ? m_pActiveDocView->GetViewHWnd() : nullptr)
    platform::SendMessage(hView, WM_COMMAND, kCmdOleUpdate, 0);
  return 1;
}

void CPE_DocumentImpl::Save() {
  if (HWND hView = m_DocViews.empty() ? nullptr : m_DocViews.front()->GetViewHWnd())
    platform::SendMessage(hView, WM_COMMAND, kCmdFileSave, 0);
}

void CPE_DocumentImpl::ShowSaveAs() {
  if (HWND hView = m_DocViews.empty() ? nullptr : m_DocViews.front()->GetViewHWnd())
    platform::SendMessage(hView, WM_COMMAND, kCmdFileSaveAs, 0);
}

int CPE_DocumentImpl::CheckSave() { return m_pSource->CheckSave(); }

void CPE_DocumentImpl::CloseIfPath(const CFX_WideString& path) {
  CPE_FileStream* pFile = m_pSource->GetFileStream();
  CFX_WideString own;
  if (!pFile || path.IsEmpty() || !GetFilePath(own, 1, 1).EqualNoCase(path.AsStringView()))
    return;
  pFile->CloseFile();
}

void CPE_DocumentImpl::ReopenIfPath(const CFX_WideString& path) {
  CPE_FileStream* pFile = m_pSource->GetFileStream();
  CFX_WideString own;
  if (!pFile || path.IsEmpty() || !GetFilePath(own, 1, 1).EqualNoCase(path.AsStringView()))
    return;
  pFile->ReopenFile(path);
}

void* CPE_DocumentImpl::GetDocSource() { return m_pSource ? m_pSource->GetWriter() : nullptr; }

void* CPE_DocumentImpl::GetDocumentObject() { return m_pSource ? m_pSource->GetDocumentObject() : nullptr; }

int CPE_DocumentImpl::SetEmbeddedOrigin(const PDE_EmbeddedOrigin& origin) {
  return m_pSource ? m_pSource->SetEmbeddedOrigin(origin) : 0;
}

// ---------------------------------------------------------------------------
// Document views

void CPE_DocumentImpl::AddDocView(IPDE_DocView* pDocView) {
  if (!pDocView)
    return;
  m_DocViews.push_back(pDocView);
  pDocView->SetDocument(this);
}

void CPE_DocumentImpl::RemoveDocView(IPDE_DocView* pDocView) {
  auto it = std::find(m_DocViews.begin(), m_DocViews.end(), pDocView);
  if (it != m_DocViews.end())
    m_DocViews.erase(it);
  if (m_pActiveDocView == pDocView)
    m_pActiveDocView = nullptr;
}

void CPE_DocumentImpl::SetActiveDocView(IPDE_DocView* pDocView) {
  if (m_pActiveDocView && m_pActiveDocView->GetViewerWindow() && pDocView != m_pActiveDocView)
    ClearSelection(1);
  m_pActiveDocView = pDocView;
  InvalidateViewer(pDocView);
}

IPDE_DocView* CPE_DocumentImpl::GetDocView(int index) {
  if (index < 0 || index >= CountDocViews())
    return nullptr;
  return m_DocViews[static_cast<size_t>(index)];
}

int CPE_DocumentImpl::HasDocView(IPDE_DocView* pDocView) {
  return pDocView && std::find(m_DocViews.begin(), m_DocViews.end(), pDocView) != m_DocViews.end()
             ? 1
             : 0;
}

IPE_ViewWindow* CPE_DocumentImpl::ViewWindowOf(IPDE_DocView* pDocView) {
  HWND hView = pDocView ? pDocView->GetViewHWnd() : nullptr;
  return hView ? FindViewWindow(hView) : nullptr;
}

IPE_ViewWindow* CPE_DocumentImpl::ActiveViewWindow() const { return ViewWindowOf(m_pActiveDocView); }

void CPE_DocumentImpl::InvalidateOtherViews(IPDE_DocView* pExcept) {
  for (IPDE_DocView* pDocView : m_DocViews) {
    if (pDocView != pExcept)
      InvalidateViewer(pDocView);
  }
}

void CPE_DocumentImpl::InvalidateAnnotsOfType(const char* subtype) {
  for (IPDE_DocView* pDocView : m_DocViews) {
    if (auto* pImpl = dynamic_cast<CPE_DocViewImpl*>(pDocView))
      pImpl->InvalidateAnnotsOfType(subtype);
  }
}

void CPE_DocumentImpl::SetViewsStatusText(const CFX_ByteString& text) {
  for (IPDE_DocView* pDocView : m_DocViews) {
    if (auto* pImpl = dynamic_cast<CPE_DocViewImpl*>(pDocView))
      pImpl->SetStatusText(text);
    else if (IPE_ViewWindow* pWindow = ViewWindowOf(pDocView))
      pWindow->SetViewerStatusText(text);
  }
}

void CPE_DocumentImpl::RefreshAllViews() {
  for (IPDE_DocView* pDocView : m_DocViews) {
    if (IPE_ViewWindow* pWindow = ViewWindowOf(pDocView))
      pWindow->RefreshAllPages();
    // Drawn again, so what changed (a signature's status icon) shows.
    InvalidateViewer(pDocView);
  }
}

int CPE_DocumentImpl::IsEmbedded() {
  return (m_pSource->IsEmbeddedDocument() || m_pSource->IsInPlaceActive()) && !m_bUpdateMode ? 1 : 0;
}

HWND CPE_DocumentImpl::GetInPlaceItemFrame() const {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow ? pWindow->GetInPlaceFrame() : nullptr;
}

HWND CPE_DocumentImpl::GetFrameWnd() {
  if (IsEmbedded()) {
    if (IPE_ViewWindow* pWindow = ActiveViewWindow())
      return pWindow->GetInPlaceFrame();
  }
  CPE_AppImpl* pApp = Host();
  return pApp ? pApp->GetMainHWnd() : nullptr;
}

IReader_PrintMgr* CPE_DocumentImpl::GetPrinterMgr() {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow ? pWindow->CreatePrinterMgr() : nullptr;
}

void CPE_DocumentImpl::ReleaseObject(IReader_PrintMgr* pObject) {
  if (pObject)
    pObject->Release();
}

int CPE_DocumentImpl::GetChildFrameState() {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow ? pWindow->GetChildFrameState() : 0;
}

HWND CPE_DocumentImpl::GetChildFrameHandle() {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow ? pWindow->GetChildFrameHandle() : nullptr;
}

int CPE_DocumentImpl::AnyViewInState1() {
  for (IPDE_DocView* pDocView : m_DocViews) {
    if (auto* pImpl = dynamic_cast<CPE_DocViewImpl*>(pDocView)) {
      if (pImpl->IsDisplayStateSet())
        return 1;
      continue;
    }
    IPE_ViewWindow* pWindow = ViewWindowOf(pDocView);
    if (pWindow && pWindow->GetViewerDisplayState() == 1)
      return 1;
  }
  return 0;
}

int CPE_DocumentImpl::IsViewerSetUp() {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow ? pWindow->IsViewerSetUp() : 0;
}

int CPE_DocumentImpl::IsFacingLayout() {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow ? pWindow->IsFacingLayout() : 0;
}

void CPE_DocumentImpl::SetViewHostValue(int nValue) {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  if (pWindow && pWindow->HasShowView() && pWindow->GetShowViewValue() != nValue)
    pWindow->SetShowViewValue(nValue);
}

int CPE_DocumentImpl::GetViewHostValue() {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  return pWindow && pWindow->HasShowView() ? pWindow->GetShowViewValue() : 0;
}

void CPE_DocumentImpl::SetDisplayName(const CFX_WideString& name) {
  m_wsDisplayName = name;
  if (IPE_ViewWindow* pWindow = ActiveViewWindow())
    pWindow->OnDisplayNameChanged();
}

CFX_WideString& CPE_DocumentImpl::GetExtraText(CFX_WideString& text) {
  text = m_wsExtraText;
  return text;
}

CFX_WideString& CPE_DocumentImpl::GetExtraText2(CFX_WideString& text) {
  text = m_wsExtraText2;
  return text;
}

void CPE_DocumentImpl::SetCustomViewer(IReader_CustomViewer* pViewer) {
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  HWND hView = m_pActiveDocView ? m_pActiveDocView->GetViewHWnd() : nullptr;
  CFX_ByteString name;
  if (pViewer) {
    int width = 0;
    int height = 0;
    if (pWindow) {
      pWindow->GetClientSize(width, height);
      pWindow->ShowShowView(0);
    }
    pViewer->OnSize(this, 0, 0, width, height, 1);
    pViewer->OnSetFocus(this, hView);
    pViewer->Show(this, 5);
    pViewer->GetName(name);
  } else {
    if (pWindow)
      pWindow->ShowShowView(1);
    if (m_pCustomViewer)
      m_pCustomViewer->Show(this, 0);
  }
  m_pCustomViewer = pViewer;
  if (CPE_AppImpl* pApp = Host())
    pApp->RaiseDocViewerChanged(this, name);
}

IReader_WndProvider* CPE_DocumentImpl::GetViewerProvider(const CFX_ByteString& name) {
  CPE_AppImpl* pApp = Host();
  return pApp ? pApp->FindWndProvider(name) : nullptr;
}

void CPE_DocumentImpl::OpenWithViewerProvider(const CFX_ByteString& name) {
  IReader_WndProvider* pProvider = GetViewerProvider(name);
  HWND hView = m_pActiveDocView ? m_pActiveDocView->GetViewHWnd() : nullptr;
  if (!pProvider || !hView)
    return;
  pProvider->OnCreate(this, hView);
  IPE_ViewWindow* pWindow = ActiveViewWindow();
  pProvider->SetScrollBars(this, pWindow ? pWindow->GetScrollBar(0) : nullptr,
                           pWindow ? pWindow->GetScrollBar(1) : nullptr);
}

int CPE_DocumentImpl::GetThumbnailSelection(CFX_ArrayTemplate<int>& pages) {
  CPE_AppImpl* pApp = Host();
  IPDE_PanelHandler* pPanel = pApp ? pApp->GetPanelHandler("ShowHideThumbnails") : nullptr;
  if (!pPanel || !pPanel->GetActivePanelWnd(m_pPDFDoc) || !m_pThumbnailSelection ||
      m_pThumbnailSelection->IsEmpty())
    return 0;
  std::vector<int> sorted;
  for (int i = 0; i < m_pThumbnailSelection->GetSize(); ++i)
    sorted.push_back(m_pThumbnailSelection->GetAt(i));
  std::sort(sorted.begin(), sorted.end());
  pages.RemoveAll();
  for (int page : sorted)
    pages.Add(page);
  return 1;
}

// ---------------------------------------------------------------------------
// Values kept for modules

void CPE_DocumentImpl::SetSnapshotRegion(int bActive, float left, float right, float bottom,
                                         float top, int nPage) {
  m_Snapshot = {bActive, left, right, bottom, top, nPage};
}

void CPE_DocumentImpl::SetPrivateData(void* pKey, void* pData, PD_CALLBACK_FREEDATA callback) {
  CFX_PrivateData::SetPrivateData(pKey, pData, callback);
}

void* CPE_DocumentImpl::GetPrivateData(void* pKey) { return CFX_PrivateData::GetPrivateData(pKey); }

void CPE_DocumentImpl::SetNamedObject(const CFX_ByteString& name, void* pObject) {
  m_NamedObjects.SetAt(name, pObject);
}

void* CPE_DocumentImpl::GetNamedObject(const CFX_ByteString& name) {
  void* pObject = nullptr;
  if (!m_NamedObjects.Lookup(name, pObject))
    return reinterpret_cast<void*>(1);
  return pObject;
}

void CPE_DocumentImpl::SetPageFlag(int nPage, int nValue) {
  for (auto& record : m_PageValues) {
    if (record.first == nPage) {
      record.second = nValue;
      return;
    }
  }
  m_PageValues.emplace_back(nPage, nValue);
}

int CPE_DocumentImpl::IsPageRangeClear(int nPage) {
  for (const auto& record : m_PageValues) {
    if (record.first < nPage && record.second != 0)
      return 0;
  }
  return 1;
}

IPDE_ViewerContentProvider* CPE_DocumentImpl::GetRenderContentProvider() {
  return m_pRenderContentProvider.get();
}

void CPE_DocumentImpl::CreatePageAttrProvider(IPDE_RenderOwner* pOwner) {
  if (!m_pPageAttrProvider)
    m_pPageAttrProvider = std::make_unique<CPE_RenderPageAttrProvider>(pOwner, this);
}

void CPE_DocumentImpl::CreateOwnerRender(IPDE_RenderOwner* pOwner) {
  if (!m_pOwnerRender)
    m_pOwnerRender = std::make_unique<CPE_OwnerRender>(pOwner, this);
}

IPDE_ToRenderPageAttrsProvider* CPE_DocumentImpl::GetPageAttrProvider() const {
  return m_pPageAttrProvider.get();
}

IPDE_ViewerOwnerDrawer* CPE_DocumentImpl::GetOwnerRender() const { return m_pOwnerRender.get(); }

PDE_PasswordCallback CPE_DocumentImpl::GetPasswordProc() const {
  return reinterpret_cast<PDE_PasswordCallback>(m_PasswordCallback);
}

// ---------------------------------------------------------------------------
// Forwarders to the active document view

int CPE_DocumentImpl::GetCurrentDest(int& nPage, PDE_DestInfo& dest) {
  IPDE_PageView* pPageView = m_pActiveDocView ? m_pActiveDocView->GetVisiblePageView(0) : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return 0;
  nPage = pPage->GetPageIndex();
  pPageView->GetCurrentDest(dest);
  return 1;
}

IPDE_PageView* CPE_DocumentImpl::GetPageViewAtPoint(int x, int y) {
  return m_pActiveDocView ? m_pActiveDocView->GetPageViewAtPoint(x, y) : nullptr;
}

IPDE_PageView* CPE_DocumentImpl::GetActivePageView(int nPage) {
  return m_pActiveDocView ? m_pActiveDocView->GetPageView(nPage) : nullptr;
}

int CPE_DocumentImpl::CountVisiblePageViews() {
  return m_pActiveDocView ? m_pActiveDocView->CountVisiblePageViews() : 0;
}

IPDE_PageView* CPE_DocumentImpl::GetVisiblePageView(int n) {
  return m_pActiveDocView ? m_pActiveDocView->GetVisiblePageView(n) : nullptr;
}

int CPE_DocumentImpl::ZoomToRect(int nPage, const CFX_FloatRect& rect) {
  return m_pActiveDocView
             ? m_pActiveDocView->ZoomToRect(nPage, rect.left, rect.right, rect.bottom, rect.top)
             : 0;
}

int CPE_DocumentImpl::GotoPagePoint(int nPage, float x, float y) {
  return m_pActiveDocView ? m_pActiveDocView->GotoPagePoint(nPage, x, y) : 0;
}

int CPE_DocumentImpl::ShowAnnotPopup(CReader_Annot* pAnnot) {
  return m_pActiveDocView ? m_pActiveDocView->ScrollToAnnot(pAnnot) : 0;
}

int CPE_DocumentImpl::GotoDest(int nPage, int nFitType, const CFX_ArrayTemplate<float>* pParams) {
  return m_pActiveDocView ? m_pActiveDocView->GotoDest(nPage, nFitType, pParams) : 0;
}

int CPE_DocumentImpl::GotoPage(int nPage) {
  return m_pActiveDocView ? m_pActiveDocView->GotoPage(nPage) : 0;
}

void CPE_DocumentImpl::GotoPageDict(CPDF_Dictionary* pPageDict) {
  if (m_pActiveDocView)
    m_pActiveDocView->GotoPageDict(pPageDict);
}

int CPE_DocumentImpl::ExecuteAction(const CPDF_Action& action) {
  return m_pActiveDocView ? m_pActiveDocView->ExecuteAction(action) : 0;
}

void CPE_DocumentImpl::ScrollBy(int dx, int dy) {
  PDE_Point scrolled;
  if (m_pActiveDocView)
    m_pActiveDocView->ScrollBy(scrolled, dx, dy);
}

void CPE_DocumentImpl::ScrollToPagePoint(int nPage, float x, float y) {
  if (m_pActiveDocView)
    m_pActiveDocView->ScrollToPagePoint(nPage, x, y);
}

void CPE_DocumentImpl::UpdateAnnots(CFX_ArrayTemplate<CReader_Annot*>& annots, int nFlag) {
  if (m_pActiveDocView)
    m_pActiveDocView->UpdateAnnots(annots, nFlag);
}

IPDE_PageView* CPE_DocumentImpl::GetCurrentPageView() {
  return m_pActiveDocView ? m_pActiveDocView->GetCurrentPageView() : nullptr;
}

void CPE_DocumentImpl::ResetDisplayOptions() {
  if (m_pActiveDocView)
    m_pActiveDocView->ApplyDisplayOptions(0, 0, 0);
}

void CPE_DocumentImpl::ShowPrintSetup() {
  CPE_AppImpl* pApp = Host();
  if (HWND hMain = pApp ? pApp->GetMainHWnd() : nullptr)
    platform::SendMessage(hMain, WM_COMMAND, kCmdPrintSetup, 0);
}

IPDE_PageView* CPE_DocumentImpl::GetPageViewAtRect(const FX_RECT& rect, IPDE_PageView* pStart) {
  return m_pActiveDocView ? m_pActiveDocView->GetPageViewAtRect(rect, pStart) : nullptr;
}
