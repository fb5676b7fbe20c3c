/*
 * Wires a combo box to its toolbar button: typing, Enter and list selections all end in Notify,
 * which finds the button object by command id through the bar's owner. The code passed to Notify
 * decides whether only the text callback runs or a command follows it.
 */
#include "app/ui/toolbars/CPE_TBCmbBtn.h"

#include <QLineEdit>

#include "app/ui/toolbars/CPE_FMTComboBox.h"
#include "app/ui/toolbars/CPE_TBComboBoxNumberEdit.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "platform/ui/qt_string.h"

CPE_TBCmbBtn::CPE_TBCmbBtn(CPE_ToolBar* pBar, int nCmdId, int nImage, int nStyle, int nWidth,
                           bool bNumber)
    : m_pBar(pBar), m_pCombo(new CPE_FMTComboBox(pBar)), m_nCmdId(nCmdId), m_nImage(nImage),
      m_bNumber(bNumber) {
  // As a direct child of the combo the controller is deleted with it, and FromCombo can find it
  // there.
  setParent(m_pCombo);
  m_pCombo->setFixedWidth(nWidth > 0 ? nWidth : 80);
  m_pCombo->setProperty("fvCommandId", nCmdId);
  // A number combo is editable whatever style was asked for, since it needs an edit.
  const bool bEditable = nStyle == CBS_DROPDOWN || bNumber;
  m_pCombo->setEditable(bEditable);
  if (bNumber) {
    m_pNumberEdit = new CPE_TBComboBoxNumberEdit(m_pCombo);
    // The edit starts with its own maximum of 300, so this object's range of 0 to 10000 has to be
    // handed over.
    m_pNumberEdit->SetRange(m_fMin, m_fMax);
    m_pCombo->setLineEdit(m_pNumberEdit);
    connect(m_pNumberEdit, &CPE_TBComboBoxNumberEdit::EditChanged, this,
            [this]() { Notify(kEditChange); });
  } else if (QLineEdit* pEdit = m_pCombo->lineEdit()) {
    // textEdited fires for user edits only; text set by the program causes no notification here.
    connect(pEdit, &QLineEdit::textEdited, this, [this]() { Notify(kEditChange); });
  }
  if (QLineEdit* pEdit = m_pCombo->lineEdit()) {
    connect(pEdit, &QLineEdit::returnPressed, this, [this]() { Notify(kCommand); });
  }
  // An editable combo must not add what is typed as a new item.
  m_pCombo->setInsertPolicy(QComboBox::NoInsert);
  connect(m_pCombo, &CPE_FMTComboBox::ListOpening, this, [this]() { OnListOpening(); });
  connect(m_pCombo, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { OnSelEndOk(index); });
}

QLineEdit* CPE_TBCmbBtn::GetEdit() const { return m_pCombo->lineEdit(); }

void CPE_TBCmbBtn::SetRange(float fMin, float fMax) {
  m_fMin = fMin;
  m_fMax = fMax;
  if (m_pNumberEdit) m_pNumberEdit->SetRange(fMin, fMax);
}

QString CPE_TBCmbBtn::GetText() const {
  if (const QLineEdit* pEdit = m_pCombo->lineEdit()) return pEdit->text();
  return m_pCombo->currentText();
}

CPE_TBCmbBtn* CPE_TBCmbBtn::FromCombo(QObject* pCombo) {
  return pCombo ? pCombo->findChild<CPE_TBCmbBtn*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void CPE_TBCmbBtn::OnListOpening() { m_nRemembered = m_pCombo->currentIndex(); }

void CPE_TBCmbBtn::OnSelEndOk(int index) {
  if (index < 0) return;
  // With item 2 current when the list opened, picking an empty item 5 selects 2 again, and Notify
  // then reports the text of item 2.
  if (m_pCombo->itemText(index).isEmpty() && m_nRemembered >= 0 && m_nRemembered < m_pCombo->count())
    m_pCombo->setCurrentIndex(m_nRemembered);
  Notify(kSelEndOk);
}

void CPE_TBCmbBtn::Notify(int nCode) {
  CPE_ToolBarImpl* pToolbar = m_pBar ? m_pBar->GetOwner() : nullptr;
  CPE_ToolBarBtnImpl* pButton = pToolbar ? pToolbar->FindButtonByCommandId(m_nCmdId) : nullptr;
  // The callback comes before the command, so it has the new text by the time the command is
  // handled.
  if (pButton && pButton->GetTextChangedProc())
    pButton->GetTextChangedProc()(pButton->GetUserData(), platform::FromQString(GetText()));
  m_pCombo->update();
  if ((nCode == kSelEndOk || nCode == kCommand) && m_pBar) m_pBar->SendCommand(m_nCmdId);
}
