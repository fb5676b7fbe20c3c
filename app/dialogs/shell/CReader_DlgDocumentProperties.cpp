/*
 * Builds the property pages into a tab sheet, runs them modally and takes them down again.
 * OnInitDialog adds Fonts, lets the host's handlers add theirs, adds Description and only then
 * calls BuildTabs, which makes tabs from the pages added so far. An application-wide event filter,
 * in place from the end of OnInitDialog until OnDestroyPages, governs the keys. OnDestroyPages is
 * called from done and again from the destructor, and its flags keep the work from being done
 * twice.
 */
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"

#include <QApplication>
#include <QKeyEvent>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/shell/CPDF_DlgProperties.h"
#include "app/dialogs/shell/CReader_DlgDocumentFonts.h"
#include "app/dialogs/shell/CTabSheet.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"

namespace {

constexpr UINT kTemplate = 1829;
constexpr uint32_t kFontsOrder = 100;
// Equal to the Fonts order: with no page of a lower order in the sheet, AddPageWindow leaves its
// position at 0, so Description, though added later, lands in front of Fonts.
constexpr uint32_t kDescriptionOrder = 100;

}  // namespace

CReader_DlgDocumentProperties::CReader_DlgDocumentProperties(QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE) {
  SetControlFactory(kTabSheet, [](QWidget* parent, const platform::DialogItemTemplate&) {
    return new CTabSheet(parent);
  });
}

CReader_DlgDocumentProperties::~CReader_DlgDocumentProperties() { OnDestroyPages(); }

CTabSheet* CReader_DlgDocumentProperties::GetTabSheet() const {
  return dynamic_cast<CTabSheet*>(GetDlgItem(kTabSheet));
}

BOOL CReader_DlgDocumentProperties::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  m_bPagesDestroyed = false;
  CTabSheet* sheet = GetTabSheet();
  if (!sheet) return TRUE;
  IPDE_App* pApp = GetApp();
  IPDE_PEDocument* pPEDoc = m_pDoc ? m_pDoc->GetDocumentImpl() : nullptr;
  sheet->SetOwner(pPEDoc);

  m_pFonts = new CReader_DlgDocumentFonts(sheet, pApp);
  m_pFonts->SetEngineDocument(m_pDoc ? m_pDoc->GetEngineDocument() : nullptr);
  m_pFonts->CreateAsChild(sheet);
  sheet->AddPageWindow(shelldlg::LoadText(pApp, 5513), m_pFonts, kFontsOrder);

  if (auto* pHost = dynamic_cast<CPE_AppImpl*>(pApp)) pHost->RaiseDocPropertyCreatePages(sheet->GetSafeHwnd());

  CFX_WideString path;
  if (pPEDoc) pPEDoc->GetFilePath(path, 1, 1);
  m_pDescription = new CPDF_DlgProperties(path, m_pDoc, m_nCurrentPage, sheet, pApp);
  m_pDescription->CreateAsChild(sheet);
  sheet->AddPageWindow(shelldlg::LoadText(pApp, 5512), m_pDescription, kDescriptionOrder);

  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr) pTheme->ApplyTheme(sheet->GetSafeHwnd());

  const CFX_ByteString requested = CPE_UIMgrImpl::GetRequestedPropertiesPage();
  // The requested name has to equal a page title as loaded above; otherwise the first tab is
  // chosen.
  sheet->BuildTabs(CFX_WideString::FromUTF8(requested.AsStringView()));

  if (!m_bFilterInstalled) {
    qApp->installEventFilter(this);
    m_bFilterInstalled = true;
  }
  return TRUE;
}

// Returning true swallows the event. The filter sees the events of the whole application, so it
// judges only key presses meant for this dialog or a widget inside it; isAncestorOf is false for a
// child that is a window of its own.
bool CReader_DlgDocumentProperties::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return false;
    case Qt::Key_Escape:
      // Escape closes the whole dialog from every page: a page that is a
      // dialog of its own would otherwise take it for itself.
      reject();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (CTabSheet* sheet = GetTabSheet()) {
        QWidget* focus = QApplication::focusWidget();
        const int current = sheet->GetCurrentIndex();
        // Clamped at both ends: with 3 pages, Left on 0 stays at 0, and Right on 2 gives min(3, 2)
        // = 2.
        const int next = key->key() == Qt::Key_Left ? qMax(current - 1, 0)
                                                    : qMin(current + 1, sheet->GetCount() - 1);
        sheet->SelectPage(next);
        // Hiding the old page can move the focus, so it goes back to the widget that had it.
        if (focus) focus->setFocus();
      }
      return true;
    default:
      // The pages only show values: nothing else reaches them.
      return true;
  }
}

void CReader_DlgDocumentProperties::OnOK() {
  if (auto* pHost = dynamic_cast<CPE_AppImpl*>(GetApp())) pHost->RaiseDocPropertyOK();
  EndDialog(IDOK);
}

void CReader_DlgDocumentProperties::done(int result) {
  CPDE_Dialog::done(result);
  OnDestroyPages();
}

void CReader_DlgDocumentProperties::OnDestroyPages() {
  if (m_bFilterInstalled) {
    qApp->removeEventFilter(this);
    m_bFilterInstalled = false;
  }
  // A dialog that was never created has no pages to take down, and a second call must not tell the
  // handlers again.
  if (m_bPagesDestroyed || !IsCreated()) return;
  m_bPagesDestroyed = true;
  if (m_pFonts) {
    // The worker reads the engine document, which the caller is free to close once the dialog has
    // returned, so the wait happens here. Deleting the page also clears m_pFonts, a QPointer.
    m_pFonts->StopWorker();
    delete m_pFonts.data();
  }
  if (auto* pHost = dynamic_cast<CPE_AppImpl*>(GetApp())) pHost->RaiseDocPropertyDestroyPages();
}

int ShowDocumentPropertiesDialog(CPE_DocSource* pDoc, int nCurrentPage, QWidget* parent,
                                 IPDE_App* host) {
  CReader_DlgDocumentProperties dialog(parent, host);
  dialog.SetDocument(pDoc);
  dialog.SetCurrentPage(nCurrentPage);
  return dialog.DoModal();
}
