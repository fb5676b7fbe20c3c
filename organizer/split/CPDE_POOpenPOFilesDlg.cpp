/*
 * Fills a two-column list from the array given to SetItems and turns the rows selected at OK into
 * one flag per item. The array is kept by pointer, so SetItems must come before OnInitDialog and
 * the array must last until the rows are built. Rows are added in item order and never sorted
 * here, which is what lets OnOK match row i to item i.
 */
#include "organizer/split/CPDE_POOpenPOFilesDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

#include "api/IPDE_App.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 1637;
constexpr UINT kList = 1640;
// "Name", "Date" of "Quillon".
constexpr UINT kNameTitle = 4384;
constexpr UINT kDateTitle = 4385;

}  // namespace

// The document active now is remembered so that OnOK can tell whether another one took its place.
CPDE_POOpenPOFilesDlg::CPDE_POOpenPOFilesDlg(IPDE_App* pApp, QWidget* pParent)
    : platform::CDialogEx(kTemplate, "Quillon", pParent),
      m_pApp(pApp),
      m_pActiveDocument(pApp ? pApp->GetActiveDocument() : nullptr) {}

CPDE_POOpenPOFilesDlg::~CPDE_POOpenPOFilesDlg() = default;

void CPDE_POOpenPOFilesDlg::SetItems(const POOpenFileItem* pItems, int nCount) {
  m_pItems = pItems;
  // A null array counts as empty whatever nCount says, so the loops never index it.
  m_nCount = pItems ? nCount : 0;
}

QTreeWidget* CPDE_POOpenPOFilesDlg::GetList() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kList)); }

BOOL CPDE_POOpenPOFilesDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp)
    m_pApp->TranslateDialog(GetSafeHwnd(), "Quillon", kTemplate);
  QTreeWidget* pList = GetList();
  if (!pList)
    return TRUE;
  pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  pList->setAllColumnsShowFocus(true);
  CFX_WideString name, date;
  if (m_pApp) {
    m_pApp->LoadLangString(name, "Quillon", kNameTitle);
    m_pApp->LoadLangString(date, "Quillon", kDateTitle);
  }
  pList->setColumnCount(2);
  pList->setHeaderLabels({platform::ToQString(name), platform::ToQString(date)});
  pList->setColumnWidth(0, 220);
  pList->setColumnWidth(1, 140);
  pList->installEventFilter(this);
  if (m_nCount == 0)
    return TRUE;
  for (int i = 0; i < m_nCount; ++i) {
    auto* pItem = new QTreeWidgetItem(
        {platform::ToQString(m_pItems[i].fileName), platform::ToQString(m_pItems[i].dateText)});
    pList->addTopLevelItem(pItem);
  }
  pList->setCurrentItem(pList->topLevelItem(0));
  pList->topLevelItem(0)->setSelected(true);
  pList->setFocus();
  // By the MFC convention, FALSE says that the focus was already set here, on the list.
  return FALSE;
}

bool CPDE_POOpenPOFilesDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GetList() && event->type() == QEvent::KeyPress) {
    auto* pKey = static_cast<QKeyEvent*>(event);
    if (pKey->key() == Qt::Key_A && (pKey->modifiers() & Qt::ControlModifier)) {
      GetList()->selectAll();
      return true;
    }
  }
  return platform::CDialogEx::eventFilter(watched, event);
}

void CPDE_POOpenPOFilesDlg::OnOK() {
  m_pFlags.clear();
  // If the active document changed, the flags stay empty and GetSelectionFlags gives null. Plain
  // OK with no row selected gives zeros instead; with the second of three rows selected the flags
  // are 0, 1, 0.
  if (m_pApp && m_pApp->GetActiveDocument() == m_pActiveDocument && m_nCount > 0) {
    m_pFlags.assign(static_cast<size_t>(m_nCount), 0);
    if (QTreeWidget* pList = GetList()) {
      for (int row = 0; row < m_nCount && row < pList->topLevelItemCount(); ++row)
        m_pFlags[static_cast<size_t>(row)] = pList->topLevelItem(row)->isSelected() ? 1 : 0;
    }
  }
  EndDialog(IDOK);
}
