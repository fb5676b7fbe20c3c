/*
 * Wires up the controls that the background and watermark dialogs share: spin buddies, the
 * position panel, the opacity slider and the colour button.
 */
#include "pagedesign/dialogs/source_settings_dialogs.h"

#include <QSlider>

#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "platform/ui/owner_drawn_controls.h"

void SetSpinBuddy(platform::CDialog* pDialog, UINT spinId, QWidget* pEdit) {
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(pDialog->GetDlgItem(spinId))) pSpin->SetBuddy(pEdit, false);
}

void PlacePanelInSlot(platform::CDialog* pDialog, UINT slotId, CPDE_PDPositionAndRangeDlg* pPanel) {
  QWidget* pSlot = pDialog->GetDlgItem(slotId);
  if (!pSlot) return;
  pSlot->hide();
  // The far edges are added up because QRect::right() is left + width - 1: a slot at 10 with width
  // 100 ends at 110, not 109.
  const QRect r = pSlot->geometry();
  pPanel->CreateIn(pDialog, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void ConnectOpacitySlider(QWidget* pDialog, QSlider* pSlider, std::function<void()> moved) {
  if (!pSlider) return;
  pSlider->setRange(0, 100);
  // With pDialog as the context object, Qt drops the connection when the dialog is destroyed, so
  // `moved` cannot run after it.
  QObject::connect(pSlider, &QSlider::valueChanged, pDialog, [moved] { moved(); });
  QObject::connect(pSlider, &QSlider::sliderReleased, pDialog, [moved] { moved(); });
}

BOOL ChooseButtonColor(CPDE_PageDesignModule* pModule, QWidget* pOwner, CPDE_ColorButton* pButton,
                       COLORREF* pColor) {
  // A local takes the choice, so *pColor keeps its value when nothing is chosen.
  COLORREF chosen = 0;
  if (!ChoosePageDesignColor(pModule, pOwner, pButton, *pColor, &chosen)) return FALSE;
  *pColor = chosen;
  if (pButton) pButton->SetColor(chosen);
  return TRUE;
}
