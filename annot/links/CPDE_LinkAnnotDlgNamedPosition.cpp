/*
 * Lets the user pick one of the names put into m_Names before the dialog runs; the pick is read
 * back from m_Chosen after OK.
 */
#include "annot/links/CPDE_LinkAnnotDlgNamedPosition.h"

#include <QListWidget>

#include "api/IPDE_App.h"
#include "platform/ui/qt_string.h"

namespace {
constexpr UINT kNameList = 6711;
}

CPDE_LinkAnnotDlgNamedPosition::CPDE_LinkAnnotDlgNamedPosition(IPDE_App* pApp, QWidget* pParent)
    : platform::CDialogEx(kDialogId, "Quillon", pParent), m_pApp(pApp) {}

BOOL CPDE_LinkAnnotDlgNamedPosition::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp)
    m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kDialogId);
  // Cleared on each start, so a cancelled run leaves no earlier pick behind.
  m_Chosen.Empty();
  auto* pList = qobject_cast<QListWidget*>(GetDlgItem(kNameList));
  if (pList) {
    pList->setSortingEnabled(true);
    for (const CFX_WideString& name : m_Names)
      pList->addItem(platform::ToQString(name));
    pList->sortItems();
  }
  // With nothing to pick, OK stays disabled; otherwise the first sorted row is preselected.
  if (!pList || pList->count() == 0)
    EnableDlgItem(IDOK, FALSE);
  else
    pList->setCurrentRow(0);
  return TRUE;
}

void CPDE_LinkAnnotDlgNamedPosition::OnOK() {
  auto* pList = qobject_cast<QListWidget*>(GetDlgItem(kNameList));
  // At most 260 characters of the name are kept.
  if (pList && pList->currentItem())
    m_Chosen = platform::FromQString(pList->currentItem()->text().left(260));
  EndDialog(1);
}
