/*
 * Sets palettes and background filling for themed windows and their controls. The themes call
 * ApplyThemeBackground and the pass over the children when they attach, then the single-control
 * rule for later children. Each function ignores null.
 */
#include "app/ui/skin/control_colors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/skin/skin_colors.h"

namespace {

// Goes channel by channel because COLORREF keeps red in the low byte while QRgb keeps blue there;
// passing the number directly would swap the two.
QColor ToQColor(COLORREF color) { return QColor(FxGetR(color), FxGetG(color), FxGetB(color)); }

// The brush of every handled control is the dialog brush.
void SetBlackTextOn(QWidget* pControl) {
  QPalette palette = pControl->palette();
  // Only the active and inactive groups turn black; the disabled group keeps its text colours, so
  // a disabled control can still look disabled.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Active, role, Qt::black);
    palette.setColor(QPalette::Inactive, role, Qt::black);
  }
  palette.setColor(QPalette::Window, ToQColor(skin::kDialogBackground));
  pControl->setPalette(palette);
  pControl->setAutoFillBackground(false);
}

}  // namespace

void ApplyControlColorRule(QWidget* pControl, bool) {
  if (!pControl) return;
  // The casts also accept subclasses of these controls.
  if (qobject_cast<QLabel*>(pControl) || qobject_cast<QCheckBox*>(pControl) ||
      qobject_cast<QRadioButton*>(pControl) || qobject_cast<QGroupBox*>(pControl) ||
      qobject_cast<QLineEdit*>(pControl) || qobject_cast<QComboBox*>(pControl)) {
    SetBlackTextOn(pControl);
    return;
  }
  if (auto* pButton = qobject_cast<QPushButton*>(pControl)) {
    // Read when the rule runs: a default button gets black text, another keeps its palette.
    if (pButton->isDefault()) {
      SetBlackTextOn(pControl);
      return;
    }
    // A plain push button: transparent, no brush of its own.
    pButton->setAutoFillBackground(false);
  }
}

void ApplyControlColorRuleToChildren(QWidget* pWindow, bool bDialog) {
  if (!pWindow) return;
  // Controls nested deeper, such as those inside a group box, are not reached by this pass.
  for (QWidget* pChild : pWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    ApplyControlColorRule(pChild, bDialog);
}

void ApplyThemeBackground(QWidget* pWindow, bool bDialog) {
  if (!pWindow) return;
  QPalette palette = pWindow->palette();
  palette.setColor(QPalette::Window, ToQColor(bDialog ? skin::kDialogBackground : skin::kWindowBackground));
  pWindow->setPalette(palette);
  // A child widget does not fill its background from the palette unless this is set.
  pWindow->setAutoFillBackground(true);
}
