/*
 * Shows two distances, their shared unit and their two origins, and tells the owner when the user
 * changes one. The setters store values first and touch the controls only once the panel is
 * created; OnInitDialog fills the boxes and then shows whatever was stored. User input arrives
 * through OnCommand and, for the spin buttons, through OnMessage; both paths compare with the
 * stored member, update it and then call Notify. Because the member is updated before the message
 * goes out, the owner can read the new state through the getters while handling it.
 */
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"

#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr double kLimit = 100000;
constexpr float kChange = 0.0001f;
// The unit boxes' entries in order, and the code each text stands for.
constexpr UINT kUnitTexts[] = {4398, 4419, 4420, 4421, 5267, 4416};
// A unit's code is not its position in the box: code 1 is text 4398, which kUnitTexts puts at
// position 0, while code 0 is text 4416 at position 5. Units are therefore matched through their
// texts, not by index.
struct UnitEntry {
  int code;
  UINT text;
};
constexpr UnitEntry kUnitCodes[] = {{0, 4416}, {1, 4398}, {2, 4421}, {3, 4420}, {4, 5267}, {10, 4419}};
// Here the position is the stored value itself: ShowOrigins passes the origin straight to
// setCurrentIndex, so reordering these arrays changes what a stored origin means. The default
// origin 1 shows text 4402 in both boxes.
constexpr UINT kVertOrigins[] = {4401, 4402, 4403};
constexpr UINT kHorizOrigins[] = {4414, 4402, 4415};

}  // namespace

CPDE_PDPositionAndRangeDlg::CPDE_PDPositionAndRangeDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner),
      m_VertEdit(pModule),
      m_HorizEdit(pModule),
      m_pModule(pModule),
      m_pOwner(pOwner) {
  for (CPDE_PDNumberEdit* pEdit : {&m_VertEdit, &m_HorizEdit}) {
    pEdit->SetInputMode(CPDE_PDNumberEdit::kDecimalInput);
    pEdit->SetRange(-kLimit, kLimit);
  }
  SetControlFactory(kVertEdit, m_VertEdit.Factory());
  SetControlFactory(kHorizEdit, m_HorizEdit.Factory());
}

int CPDE_PDPositionAndRangeDlg::CreateIn(QWidget* pOwner, int left, int top, int right, int bottom) {
  if (pOwner) m_pOwner = pOwner;
  CreateAsChild(m_pOwner);
  // right and bottom are edges, not sizes: 10, 20, 210, 120 gives a panel 200 wide and 100 high.
  setGeometry(left, top, right - left, bottom - top);
  show();
  return 1;
}

QComboBox* CPDE_PDPositionAndRangeDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

CFX_WideString CPDE_PDPositionAndRangeDlg::UnitText(int unit) const {
  for (const UnitEntry& entry : kUnitCodes)
    if (entry.code == unit) return m_pModule ? m_pModule->LoadText(entry.text) : CFX_WideString();
  return CFX_WideString();
}

int CPDE_PDPositionAndRangeDlg::UnitCodeOfText(const CFX_WideString& text) const {
  for (const UnitEntry& entry : kUnitCodes)
    if (m_pModule && m_pModule->LoadText(entry.text) == text) return entry.code;
  return -1;
}

BOOL CPDE_PDPositionAndRangeDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  auto fill = [this](UINT id, const UINT* texts, size_t count) {
    if (QComboBox* pBox = Combo(id)) {
      pBox->clear();
      for (size_t i = 0; i < count; ++i) pBox->addItem(platform::ToQString(m_pModule->LoadText(texts[i])));
    }
  };
  fill(kVertUnit, kUnitTexts, std::size(kUnitTexts));
  fill(kHorizUnit, kUnitTexts, std::size(kUnitTexts));
  fill(kVertOrigin, kVertOrigins, std::size(kVertOrigins));
  fill(kHorizOrigin, kHorizOrigins, std::size(kHorizOrigins));
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kVertSpin))) pSpin->SetBuddy(&m_VertEdit, false);
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kHorizSpin))) pSpin->SetBuddy(&m_HorizEdit, false);
  ShowValues();
  ShowOrigins();
  return TRUE;
}

void CPDE_PDPositionAndRangeDlg::SetValues(float horizontal, float vertical, int unit) {
  m_HorizValue = horizontal;
  m_VertValue = vertical;
  m_Unit = unit;
  // Before creation there are no controls to write to; OnInitDialog shows the stored values later.
  if (IsCreated()) ShowValues();
}

void CPDE_PDPositionAndRangeDlg::SetOrigins(int horizontal, int vertical) {
  m_HorizOrigin = horizontal;
  m_VertOrigin = vertical;
  if (IsCreated()) ShowOrigins();
}

void CPDE_PDPositionAndRangeDlg::ShowValues() {
  // Writing the edits can raise the same change command as typing. While this flag is set
  // OnCommand drops it, so values set by the owner are not reported back to it.
  m_bShowing = true;
  m_HorizEdit.SetValue(m_HorizValue);
  m_VertEdit.SetValue(m_VertValue);
  m_bShowing = false;
  // The entry that begins with the unit's text (the first after position 0
  // when there is none).
  const QString unit = platform::ToQString(UnitText(m_Unit));
  for (UINT id : {kVertUnit, kHorizUnit}) {
    QComboBox* pBox = Combo(id);
    if (!pBox) continue;
    for (int i = unit.isEmpty() ? 1 : 0; i < pBox->count(); ++i) {
      if (pBox->itemText(i).startsWith(unit, Qt::CaseInsensitive)) {
        pBox->setCurrentIndex(i);
        break;
      }
    }
  }
}

void CPDE_PDPositionAndRangeDlg::ShowOrigins() {
  if (QComboBox* pBox = Combo(kHorizOrigin)) pBox->setCurrentIndex(m_HorizOrigin);
  if (QComboBox* pBox = Combo(kVertOrigin)) pBox->setCurrentIndex(m_VertOrigin);
}

int CPDE_PDPositionAndRangeDlg::FocusVerticalDistance() {
  m_VertEdit.setFocus();
  m_VertEdit.selectAll();
  return 1;
}

int CPDE_PDPositionAndRangeDlg::Notify(UINT code, LPARAM value) {
  auto* pOwner = dynamic_cast<platform::MessageWindow*>(m_pOwner);
  if (!pOwner) return 0;
  // For distances value is a pointer to the panel's own float, for units and origins the number
  // itself; the receiver must cast by code.
  pOwner->SendMessage(kPDE_PanelMessage, code, value);
  return 1;
}

void CPDE_PDPositionAndRangeDlg::DistanceChanged(bool vertical, bool leaving) {
  CPDE_PDNumberEdit& edit = vertical ? m_VertEdit : m_HorizEdit;
  float& stored = vertical ? m_VertValue : m_HorizValue;
  // Typed values beyond the limits are rewritten with the limit.
  const float value = leaving ? edit.GetValue() : edit.ReadHeldValue();
  // Equal within 0.0001 counts as unchanged, so leaving the box after its last keystroke was
  // reported sends no second message.
  if (std::fabs(value - stored) <= kChange) return;
  stored = value;
  Notify(vertical ? kPDE_VertValueChanged : kPDE_HorizValueChanged, reinterpret_cast<LPARAM>(&stored));
}

// Counts in tenths and then clamps. From 2.5 a delta of -1 gives (25 + 1) / 10 = 2.6; from 100000
// it gives 100000.1, which is cut back to 100000 and ends at the compare without a message.
void CPDE_PDPositionAndRangeDlg::SpinDistance(bool vertical, int delta) {
  CPDE_PDNumberEdit& edit = vertical ? m_VertEdit : m_HorizEdit;
  float& stored = vertical ? m_VertValue : m_HorizValue;
  // Each click moves by 0.1; the up arrow's step is negative.
  const double value = std::clamp((static_cast<double>(edit.GetValue()) * 10 - delta) / 10, -kLimit, kLimit);
  if (std::fabs(value - stored) <= kChange) return;
  // Stored first, so the edit's own change notification finds nothing new.
  stored = static_cast<float>(value);
  edit.SetValue(stored);
  Notify(vertical ? kPDE_VertValueChanged : kPDE_HorizValueChanged, reinterpret_cast<LPARAM>(&stored));
}

void CPDE_PDPositionAndRangeDlg::UnitChosen(UINT box) {
  QComboBox* pChosen = Combo(box);
  QComboBox* pOther = Combo(box == kVertUnit ? kHorizUnit : kVertUnit);
  if (!pChosen) return;
  // Both boxes hold the same entries in the same order, so the index can be copied. Should this
  // raise a selection command for the other box, that nested call stores the unit and sends the
  // message, and the compare below then stops a second one.
  if (pOther) pOther->setCurrentIndex(pChosen->currentIndex());
  const int unit = UnitCodeOfText(platform::FromQString(pChosen->currentText()));
  if (unit == m_Unit) return;
  m_Unit = unit;
  Notify(kPDE_UnitChanged, unit);
}

BOOL CPDE_PDPositionAndRangeDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kVertEdit:
    case kHorizEdit:
      if (m_bShowing) return TRUE;
      if (code == platform::EN_CHANGE || code == EN_KILLFOCUS) DistanceChanged(id == kVertEdit, code == EN_KILLFOCUS);
      return TRUE;
    case kVertOrigin:
    case kHorizOrigin:
      if (code == platform::CBN_SELCHANGE) {
        const int index = Combo(id) ? Combo(id)->currentIndex() : -1;
        int& stored = id == kVertOrigin ? m_VertOrigin : m_HorizOrigin;
        if (index != stored) {
          stored = index;
          Notify(id == kVertOrigin ? kPDE_VertAlignChanged : kPDE_HorizAlignChanged, index);
        }
      }
      return TRUE;
    case kVertUnit:
    case kHorizUnit:
      if (code == platform::CBN_SELCHANGE) UnitChosen(id);
      return TRUE;
    default:
      return platform::CDialogEx::OnCommand(id, code);
  }
}

LRESULT CPDE_PDPositionAndRangeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const auto* pChange = reinterpret_cast<const NMUPDOWN*>(lParam);
    // The code is checked before iDelta is read, because other notifications can carry a different
    // structure behind the common header.
    if (pChange->hdr.code == UDN_DELTAPOS && (wParam == kVertSpin || wParam == kHorizSpin)) {
      SpinDistance(wParam == kVertSpin, pChange->iDelta);
      return 1;  // the spin's own position stays
    }
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_PDPositionAndRangeDlg::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
    // The owner's key handling: the event goes on to the parent window.
    event->ignore();
    return;
  }
  platform::CDialogEx::keyPressEvent(event);
}
