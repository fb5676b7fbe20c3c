#include "app/dialogs/shell/CPE_PreferencesDlg.h"

#include <QListWidget>

#include "api/IReader_PreferenceHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

// The registered handlers, in registration order.
template <typename Fn>
void ForHandlers(IPDE_App* pApp, Fn fn) {
  auto* pHost = dynamic_cast<CPE_AppImpl*>(pApp);
  if (!pHost)
    return;
  std::vector<IReader_PreferenceHandler*> handlers;
  for (int i = 0; i < pHost->CountPreferenceHandlers(); ++i)
    if (IReader_PreferenceHandler* pHandler = pHost->GetPreferenceHandler(i))
      handlers.push_back(pHandler);
  for (IReader_PreferenceHandler* pHandler : handlers)
    fn(pHandler);
}

}  // namespace

CPE_PreferencesDlg::CPE_PreferencesDlg(IPDE_App* pApp, QWidget* pParent)
    : CPDE_Dialog(kTemplate, pParent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE), m_pApp(pApp) {}

CPE_PreferencesDlg::~CPE_PreferencesDlg() { DestroyPages(); }

QListWidget* CPE_PreferencesDlg::List() const { return qobject_cast<QListWidget*>(GetDlgItem(kPageList)); }

BOOL CPE_PreferencesDlg::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  if (QWidget* pArea = GetDlgItem(kPageArea))
    pArea->hide();
  const HWND hSelf = GetSafeHwnd();
  ForHandlers(m_pApp, [hSelf](IReader_PreferenceHandler* pHandler) { pHandler->OnCreatePage(hSelf); });
  if (QWidget* pEmpty = GetDlgItem(kNoPages))
    pEmpty->setVisible(m_Pages.empty());
  FitPages();
  SelectPage(m_Pages.empty() ? -1 : 0);
  return TRUE;
}

void CPE_PreferencesDlg::FitPages() {
  QWidget* pArea = GetDlgItem(kPageArea);
  if (!pArea)
    return;
  QSize need = pArea->size();
  for (const Page& page : m_Pages)
    need = need.expandedTo(page.natural);
  const int dx = need.width() - pArea->width();
  const int dy = need.height() - pArea->height();
  if (dx > 0 || dy > 0) {
    pArea->resize(need);
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
      if (QWidget* pButton = GetDlgItem(id))
        pButton->move(pButton->pos() + QPoint(dx, dy));
    if (QListWidget* pList = List())
      pList->resize(pList->width(), pList->height() + dy);
    resize(width() + dx, height() + dy);
  }
  for (const Page& page : m_Pages)
    if (page.widget)
      page.widget->setGeometry(pArea->geometry());
}

int CPE_PreferencesDlg::AddPreferencePage(const CFX_WideString& title, QWidget* pPage) {
  if (!pPage)
    return 0;
  for (const Page& page : m_Pages)
    if (page.widget == pPage)
      return 1;
  QWidget* pArea = GetDlgItem(kPageArea);
  // The page's own size and its controls' extent, before it takes the area.
  const QRect controls = pPage->childrenRect();
  const QSize natural =
      pPage->size().expandedTo(QSize(controls.right() + 1, controls.bottom() + 1));
  pPage->setParent(this);
  if (pArea)
    pPage->setGeometry(pArea->geometry());
  pPage->hide();
  m_Pages.push_back({title, pPage, natural});
  if (QListWidget* pList = List())
    pList->addItem(platform::ToQString(title));
  if (QWidget* pEmpty = GetDlgItem(kNoPages))
    pEmpty->hide();
  return 1;
}

CFX_WideString CPE_PreferencesDlg::GetPageTitle(int index) const {
  return index >= 0 && index < CountPages() ? m_Pages[static_cast<size_t>(index)].title : CFX_WideString();
}

QWidget* CPE_PreferencesDlg::GetPage(int index) const {
  return index >= 0 && index < CountPages() ? m_Pages[static_cast<size_t>(index)].widget.data() : nullptr;
}

void CPE_PreferencesDlg::SelectPage(int index) {
  if (index >= CountPages())
    return;
  m_nSelected = index;
  for (int i = 0; i < CountPages(); ++i)
    if (QWidget* pPage = GetPage(i))
      pPage->setVisible(i == index);
  if (QListWidget* pList = List()) {
    if (pList->currentRow() != index)
      pList->setCurrentRow(index);
  }
}

BOOL CPE_PreferencesDlg::OnCommand(UINT id, UINT code) {
  if (id == kPageList && code == platform::LBN_SELCHANGE) {
    if (QListWidget* pList = List())
      SelectPage(pList->currentRow());
    return TRUE;
  }
  return CPDE_Dialog::OnCommand(id, code);
}

void CPE_PreferencesDlg::OnOK() {
  ForHandlers(m_pApp, [](IReader_PreferenceHandler* pHandler) { pHandler->OnOK(); });
  DestroyPages();
  CPDE_Dialog::OnOK();
}

void CPE_PreferencesDlg::OnCancel() {
  DestroyPages();
  CPDE_Dialog::OnCancel();
}

void CPE_PreferencesDlg::DestroyPages() {
  if (m_bPagesDestroyed || !IsCreated())
    return;
  m_bPagesDestroyed = true;
  ForHandlers(m_pApp, [](IReader_PreferenceHandler* pHandler) { pHandler->OnDestroyPage(); });
  // A page its handler left here is not the dialog's to delete.
  for (Page& page : m_Pages) {
    if (page.widget && page.widget->parentWidget() == this) {
      page.widget->hide();
      page.widget->setParent(nullptr);
    }
  }
  m_Pages.clear();
}

int RunPreferencesDialog(IPDE_App* pApp, QWidget* pParent) {
  CPE_PreferencesDlg dialog(pApp, pParent);
  return dialog.DoModal();
}
