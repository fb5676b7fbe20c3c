/*
 * Gives the panels their common handling of controls by id: filling and widening lists, enabling,
 * showing and hiding. Cancelling is handed to the owning dialog, and lookups that find no control
 * of the expected kind are quietly skipped.
 */
#include "print/CPDE_PrinterPanelBase.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <algorithm>

#include "platform/ui/DpiProvider.h"
#include "platform/ui/qt_string.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/job/print_messages.h"

CPDE_PrinterPanelBase::CPDE_PrinterPanelBase(UINT templateId, CPDE_PrinterDlg* pOwner)
    : CPDE_DialogEx(templateId, pOwner, nullptr, nullptr, "Quillon", TRUE, FALSE, TRUE), m_pOwner(pOwner) {}

void CPDE_PrinterPanelBase::OnCancel() {
  if (m_pOwner)
    m_pOwner->OnCancel();
}

void CPDE_PrinterPanelBase::EnablePanel(BOOL bEnable) {
  for (UINT id : GetDlgItemIds()) {
    // Labels share this id, so it cannot name a single control.
    if (id != platform::IDC_STATIC)
      EnableDlgItem(id, bEnable);
  }
}

QComboBox* CPDE_PrinterPanelBase::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

void CPDE_PrinterPanelBase::FillList(UINT id, std::initializer_list<std::pair<UINT, const char16_t*>> entries) {
  QComboBox* pCombo = Combo(id);
  if (!pCombo)
    return;
  pCombo->clear();
  for (const auto& entry : entries) {
    const CFX_WideString text = entry.first ? LoadPrintString(entry.first, entry.second) : CFX_WideString(entry.second);
    pCombo->addItem(platform::ToQString(text));
  }
  WidenDropDown(pCombo);
}

void CPDE_PrinterPanelBase::WidenDropDown(QComboBox* pCombo) {
  if (!pCombo)
    return;
  const QFontMetrics metrics(pCombo->font());
  int widest = 0;
  for (int i = 0; i < pCombo->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(pCombo->itemText(i)));
  // The room is at least the list's own width. In a panel 300 wide, a list at x 200 and 80 wide
  // has room for 100, so a text needing 150 is limited to 100.
  const int room = std::max(width() - pCombo->x(), pCombo->width());
  pCombo->view()->setMinimumWidth(std::min(widest + platform::ScaleFrom96(20), room));
}

void CPDE_PrinterPanelBase::ShowControl(UINT id, bool bShow) {
  if (QWidget* pItem = GetDlgItem(id))
    pItem->setVisible(bShow);
}

bool CPDE_PrinterPanelBase::IsControlShown(UINT id) const {
  QWidget* pItem = GetDlgItem(id);
  // isHidden tells whether the control itself was hidden; isVisible would also be false while the
  // whole panel is not on screen.
  return pItem && !pItem->isHidden();
}
