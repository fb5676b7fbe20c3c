/*
 * Lists the caller's open files in a two-column tree and turns the final selection into one flag
 * per file. OnInitDialog adds the rows in record order and OnOK relies on that order, matching row
 * i to record i. The file vector is borrowed through SetFiles, so it must be set before the dialog
 * runs and stay alive and unchanged until OnOK.
 */
#include "pagedesign/dialogs/CSelectOpenFilesDlg.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "api/IPDE_App.h"
#include "platform/ui/qt_string.h"

CSelectOpenFilesDlg::CSelectOpenFilesDlg(IPDE_App* pApp, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pApp(pApp) {}

BOOL CSelectOpenFilesDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kTemplateId);
  auto* pList = qobject_cast<QTreeWidget*>(GetDlgItem(kList));
  if (!pList) return TRUE;
  pList->setColumnCount(2);
  pList->setHeaderLabels({QString(), QStringLiteral("Properties")});
  pList->setColumnWidth(0, 220);
  pList->setColumnWidth(1, 140);
  pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (size_t i = 0; m_pFiles && i < m_pFiles->size(); ++i) {
    const PDE_PD_OPEN_FILE& file = (*m_pFiles)[i];
    auto* pRow = new QTreeWidgetItem(pList, {platform::ToQString(file.displayPath), platform::ToQString(file.dateText)});
    pRow->setSelected(true);
    // NoUpdate moves only the current item. A plain setCurrentItem would select this row alone and
    // undo the selection of the earlier ones.
    pList->setCurrentItem(pRow, 0, QItemSelectionModel::NoUpdate);
  }
  if (m_pFiles && !m_pFiles->empty()) pList->setFocus();
  return TRUE;
}

void CSelectOpenFilesDlg::OnOK() {
  auto* pList = qobject_cast<QTreeWidget*>(GetDlgItem(kList));
  m_Chosen.clear();
  if (pList && m_pFiles && !pList->selectedItems().isEmpty()) {
    // With three files and only the second row selected, the flags become 0, 1, 0. With nothing
    // selected the vector stays empty instead of holding three zeros.
    m_Chosen.assign(m_pFiles->size(), 0);
    for (int i = 0; i < pList->topLevelItemCount() && i < static_cast<int>(m_Chosen.size()); ++i)
      if (pList->topLevelItem(i)->isSelected()) m_Chosen[static_cast<size_t>(i)] = 1;
  }
  EndDialog(IDOK);
}
