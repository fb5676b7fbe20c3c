/*
 * Adds the Actions page to the Properties box and two entries to the page's context menu. The
 * constructor registers the page, its three back-ends and, if kind 2 has no source yet, a source
 * for the current page; the destructor withdraws the menu addition and that source before it frees
 * the objects. Opening the menu runs AddPageMenuItem, which remembers the link under the pointer
 * in m_pMenuLink, and ShowLinkProperties later reads it. The menu callbacks are static and get the
 * editors back from their user data.
 */
#include "annot/actions/CPDE_ActionEditors.h"

#include <QCursor>
#include <QWidget>

#include "annot/actions/CPDE_PageAct_AnnotHandler.h"
#include "annot/actions/CPDE_PageAct_BmkHandler.h"
#include "annot/actions/CPDE_PageAct_PageHandler.h"
#include "annot/actions/CPDE_PropertyActs.h"
#include "api/CReader_Annot.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

constexpr const char* kPagePropertiesName = "PageActionProperties";
constexpr const char* kLinkPropertiesName = "LinkActionProperties";

}  // namespace

// Without a Properties box nothing is created or registered and the members stay null, so the
// other methods test m_pPage or m_pBox before they use them.
CPDE_ActionEditors::CPDE_ActionEditors(IPDE_App* pApp) : m_pApp(pApp), m_pBox(GetPropertyBox(pApp)) {
  if (!m_pBox)
    return;
  m_pPage = std::make_unique<CPDE_PropertyActs>(pApp);
  m_pBox->AddPage(m_pPage.get());
  m_pAnnotHandler = std::make_unique<CPDE_PageAct_AnnotHandler>(pApp);
  m_pBmkHandler = std::make_unique<CPDE_PageAct_BmkHandler>(pApp);
  m_pPageHandler = std::make_unique<CPDE_PageAct_PageHandler>(pApp);
  m_pPage->RegisterHandler(0, m_pAnnotHandler.get());
  m_pPage->RegisterHandler(1, m_pBmkHandler.get());
  m_pPage->RegisterHandler(2, m_pPageHandler.get());
  // A page source that is already registered is left in place. m_pPageSource then stays null,
  // which tells the destructor that there is nothing of ours to withdraw.
  if (!m_pBox->GetSource(2)) {
    m_pPageSource = std::make_unique<CurrentPageSource>(pApp);
    m_pBox->RegisterSource(2, 0, m_pPageSource.get(), nullptr);
  }
  if (IReader_UIMgr* pUIMgr = pApp->GetUIMgr())
    pUIMgr->AddContextMenuAddition("Page", &AddPageMenuItem, reinterpret_cast<PDE_Value>(this));
}

CPDE_ActionEditors::~CPDE_ActionEditors() {
  // m_pBox is only tested here, not used: it being set means that the constructor got as far as
  // adding the menu entry.
  if (IReader_UIMgr* pUIMgr = m_pBox ? m_pApp->GetUIMgr() : nullptr)
    pUIMgr->RemoveContextMenuAddition("Page", &AddPageMenuItem);
  // The box may have gone first: it is looked up again.
  if (IPropertyBox* pBox = m_pPageSource ? GetPropertyBox(m_pApp) : nullptr)
    pBox->RegisterSource(2, 0, nullptr, nullptr);
  // The page's window first, then the page, then its back-ends.
  m_pPage.reset();
  m_pAnnotHandler.reset();
  m_pBmkHandler.reset();
  m_pPageHandler.reset();
}

void CPDE_ActionEditors::RegisterActPageHandler(int nKind, IPDE_AnnotActPageHandler* pHandler) {
  if (m_pPage)
    m_pPage->RegisterHandler(nKind, pHandler);
}

IPDE_PEDocument* CPDE_ActionEditors::CurrentPageSource::GetDocument() { return m_pApp->GetActiveDocument(); }

void* CPDE_ActionEditors::CurrentPageSource::GetAt(int index) {
  // Only index 0 exists. A missing document, view, page view or page gives null, and GetCount and
  // GetAll take that as no source.
  IPDE_PEDocument* pDoc = index == 0 ? GetDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetFormDict() : nullptr;
}

int CPDE_ActionEditors::CurrentPageSource::GetAll(std::vector<CFX_ByteString>& keys) {
  if (GetAt(0))
    keys.push_back("Page");
  return static_cast<int>(keys.size());
}

void CPDE_ActionEditors::CurrentPageSource::GetTitle(CFX_WideString& title, const CFX_ByteString& key) {
  (void)key;
  title = u"Page Properties";
}

// Finds the visible page that contains the pointer, then compares the pointer with the device
// rectangle of each link on it. Both are in the coordinates of the page view's window.
CReader_Annot* CPDE_ActionEditors::LinkUnderPointer() {
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  for (int i = 0; pView && i < pView->CountVisiblePageViews(); ++i) {
    IPDE_PageView* pPageView = pView->GetVisiblePageView(i);
    QWidget* pWindow = pPageView ? cmdlg::WidgetOf(pPageView->GetWindowHandle()) : nullptr;
    if (!pWindow)
      continue;
    const QPoint point = pWindow->mapFromGlobal(QCursor::pos());
    FX_RECT area;
    pPageView->GetPageRect(area);
    if (!area.Contains(point.x(), point.y()))
      continue;
    // Links have no editing handler to hit-test them: their rectangles do.
    IPDE_PEPage* pPage = pPageView->GetPage();
    // The walk goes from the last annotation to the first, so where two links overlap the later
    // one in the page's list wins. A missing page starts at -1 and skips the loop.
    for (int a = pPage ? pPage->CountAnnots() - 1 : -1; a >= 0; --a) {
      CReader_Annot* pAnnot = pPage->GetAnnot(a);
      CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
      if (!pPDFAnnot || pPDFAnnot->GetSubType() != "Link")
        continue;
      const CFX_FloatRect rect = pPDFAnnot->GetRect();
      FX_RECT box;
      pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, box);
      box.Normalize();
      if (box.Contains(point.x(), point.y()))
        return pAnnot;
    }
    // The pointer lies on this page but over no link, so the remaining pages are not searched.
    return nullptr;
  }
  return nullptr;
}

void CPDE_ActionEditors::AddPageMenuItem(PDE_Value userData, CReader_Menu* pMenu) {
  auto* pEditors = reinterpret_cast<CPDE_ActionEditors*>(userData);
  IReader_UIMgr* pUIMgr = pEditors ? pEditors->m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr || !pMenu || !pEditors->m_pApp->GetActiveDocument())
    return;
  auto add = [&](const char* name, const char16_t* title, const char16_t* tooltip, PDE_ExecuteProc proc) {
    PDE_MenuItemInfo info;
    info.name = name;
    info.title = title ? title : u"";
    info.tooltip = tooltip ? tooltip : u"";
    // An entry without a procedure is a separator; it gets no user data either.
    info.bSeparator = proc ? 0 : 1;
    if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0)) {
      if (proc) {
        pItem->SetExecuteProc(proc);
        pItem->SetUserData(userData, nullptr);
      }
      pMenu->InsertItem(pItem, pMenu->GetItemCount(), 1);
    }
  };
  add("PageActionPropertiesSeparator", nullptr, nullptr, nullptr);
  // Over a link, its properties (the actions it runs) come first.
  pEditors->m_pMenuLink = pEditors->LinkUnderPointer();
  if (pEditors->m_pMenuLink)
    add(kLinkPropertiesName, u"&Link Properties...", u"Link Properties", &ShowLinkProperties);
  add(kPagePropertiesName, u"Page &Properties...", u"Page Properties", &ShowPageProperties);
}

void CPDE_ActionEditors::ShowLinkProperties(PDE_Value userData) {
  auto* pEditors = reinterpret_cast<CPDE_ActionEditors*>(userData);
  IPDE_PEDocument* pDoc = pEditors ? pEditors->m_pApp->GetActiveDocument() : nullptr;
  CReader_Annot* pLink = pEditors ? pEditors->m_pMenuLink : nullptr;
  // The link was remembered when the menu opened and may be gone by now, or another document may
  // be active. HasAnnot is asked before the pointer is put to use.
  if (!pDoc || !pLink || !pDoc->HasAnnot(pLink) || !pEditors->m_pBox)
    return;
  // The link becomes the selection the box shows.
  pDoc->ClearSelectedAnnots();
  pDoc->AddSelectedAnnot(pLink);
  pEditors->m_pBox->Show(0);
  pEditors->m_pBox->SelectSource(0);
}

void CPDE_ActionEditors::ShowPageProperties(PDE_Value userData) {
  auto* pEditors = reinterpret_cast<CPDE_ActionEditors*>(userData);
  if (pEditors && pEditors->m_pBox) {
    pEditors->m_pBox->Show(2);
    pEditors->m_pBox->SelectSource(2);
  }
}
