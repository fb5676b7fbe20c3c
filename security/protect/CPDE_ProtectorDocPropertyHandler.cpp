/*
 * Puts the security page into the properties sheet of the active document and follows it until the
 * sheet goes. The sheet is the dialog's parent and destroys it, so the pointer kept here is only a
 * reference.
 */
#include "security/protect/CPDE_ProtectorDocPropertyHandler.h"

#include <QPointer>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/window_handles.h"
#include "security/protect/CPDE_ProtectorSecurityPropertyDlg.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kTitle = 4153;

}  // namespace

CPDE_ProtectorDocPropertyHandler::CPDE_ProtectorDocPropertyHandler(IPDE_App* pApp) : m_pApp(pApp) {}

CPDE_ProtectorDocPropertyHandler::~CPDE_ProtectorDocPropertyHandler() = default;

void CPDE_ProtectorDocPropertyHandler::OnCreatePage(HWND hParent) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc || pDoc->GetDocumentKind() == 1 || m_pApp->HasCollection(pDoc->GetPDFDocument())) return;
  IReader_UIMgr* pUI = m_pApp->GetUIMgr();
  QWidget* sheet = platform::GetHandleWidget(hParent);
  if (!pUI || !sheet) return;
  CFX_WideString title = protect::LoadText(m_pApp, kTitle);
  if (title.IsEmpty()) title = u"Security";
  // The sheet destroys its pages with itself.
  m_pDialog = new CPDE_ProtectorSecurityPropertyDlg(m_pApp, sheet);
  if (!m_pDialog->CreatePage(sheet) ||
      !pUI->AddDocPropertiesPage(hParent, title, m_pDialog->GetSafeHwnd(), kOrder)) {
    // Reached when the page could not be created or the sheet refused it; deleting it now keeps an
    // unused child off the sheet.
    delete m_pDialog;
    m_pDialog = nullptr;
  }
}

void CPDE_ProtectorDocPropertyHandler::OnDestroyPage() {
  if (m_pDialog) m_pDialog->DestroyMethodPages();
  // Only forgets the dialog, since deleting it is the sheet's job.
  m_pDialog = nullptr;
}
