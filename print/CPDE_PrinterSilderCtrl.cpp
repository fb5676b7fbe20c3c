/*
 * Extends the shared slider so that its parent hears when a move is finished, not of each step on
 * the way. Both event handlers let the base class work first and then report through Tell.
 */
#include "print/CPDE_PrinterSilderCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/MessageWindow.h"

CPDE_PrinterSilderCtrl::CPDE_PrinterSilderCtrl(QWidget* parent) : CPDE_SliderCtrl(Qt::Horizontal, parent) {
  setObjectName(QStringLiteral("CPDE_PrinterSilderCtrl"));
}

platform::CDialog::ControlFactory CPDE_PrinterSilderCtrl::Factory(CPDE_PrinterSilderCtrl** created) {
  // The lambda keeps the address it was given, so the caller's pointer variable must still exist
  // when the dialog makes its controls.
  return [created](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    auto* slider = new CPDE_PrinterSilderCtrl(parent);
    if (created)
      *created = slider;
    return slider;
  };
}

void CPDE_PrinterSilderCtrl::Tell(UINT message) {
  // A parent that is not a MessageWindow, or no parent at all, is simply not told.
  if (auto* pParent = dynamic_cast<platform::MessageWindow*>(parentWidget()))
    pParent->SendMessage(message, 0, 0);
}

void CPDE_PrinterSilderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first, so that it has dealt with the release before the parent reacts.
  CPDE_SliderCtrl::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton)
    Tell(kMouseReleased);
}

void CPDE_PrinterSilderCtrl::keyReleaseEvent(QKeyEvent* event) {
  CPDE_SliderCtrl::keyReleaseEvent(event);
  const int key = event->key();
  // A held key produces repeated release events in Qt; only the real release is reported.
  if (!event->isAutoRepeat() &&
      (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down))
    Tell(kKeyReleased);
}
