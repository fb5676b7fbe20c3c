/*
 * Lets the dialog that holds a control paint it or steer it, by way of Windows messages.
 * SendDrawItem finds that dialog with OwnerOf, wraps a painter in a device context and sends
 * WM_DRAWITEM; the button and the static call it from their paint events. The up-down control asks
 * its owner with WM_NOTIFY before each step and, unless the owner takes over, writes the new
 * number into its buddy edit.
 */
#include "platform/ui/owner_drawn_controls.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdint>

#include "platform/ui/MessageWindow.h"
#include "platform/ui/device_context.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"

namespace platform {
namespace {

// The window (dialog) that holds a control.
HWND OwnerOf(QWidget* control) {
  // Starts at the parent, so a control is not its own owner; the nearest enclosing window wins.
  for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* window = dynamic_cast<MessageWindow*>(w)) return window->GetSafeHwnd();
  }
  return nullptr;
}

}  // namespace

BOOL SendDrawItem(QWidget* control, UINT id, UINT type, UINT state) {
  HWND owner = OwnerOf(control);
  if (!owner) return FALSE;
  // Qt allows painting on a widget only inside its paint event, so call this from there.
  QPainter painter(control);
  HDC hdc = CreatePainterDC(&painter);
  DRAWITEMSTRUCT item;
  item.CtlType = type;
  item.CtlID = id;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = state;
  item.hwndItem = WindowFromWidget(control);
  item.hDC = hdc;
  item.rcItem = RECT{0, 0, control->width(), control->height()};
  const LRESULT handled = SendMessage(owner, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
  // Released while the painter behind it still exists; the painter ends on return.
  DeletePainterDC(hdc);
  return handled ? TRUE : FALSE;
}

OwnerDrawButton::OwnerDrawButton(const QString& text, UINT id, QWidget* parent)
    : QPushButton(text, parent), id_(id) {}

void OwnerDrawButton::paintEvent(QPaintEvent* event) {
  UINT state = 0;
  if (isDown()) state |= ODS_SELECTED;
  if (!isEnabled()) state |= ODS_DISABLED;
  if (hasFocus()) state |= ODS_FOCUS;
  // The painter in SendDrawItem has ended by now, so the base class can open its own on this
  // widget.
  if (!SendDrawItem(this, id_, ODT_BUTTON, state)) QPushButton::paintEvent(event);
}

OwnerDrawStatic::OwnerDrawStatic(UINT id, QWidget* parent) : QWidget(parent), id_(id) {}

void OwnerDrawStatic::paintEvent(QPaintEvent*) {
  // There is no standard look to fall back on, so the result is not used.
  SendDrawItem(this, id_, ODT_STATIC, isEnabled() ? 0 : ODS_DISABLED);
}

UpDownControl::UpDownControl(UINT id, QWidget* parent)
    : QWidget(parent), id_(id), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up_, down_}) {
    // A held arrow repeats its click, and each click is one Step.
    button->setAutoRepeat(true);
    // Keeps the focus in the edit while the arrows are clicked.
    button->setFocusPolicy(Qt::NoFocus);
  }
  QObject::connect(up_, &QToolButton::clicked, this, [this] { Step(true); });
  QObject::connect(down_, &QToolButton::clicked, this, [this] { Step(false); });
}

void UpDownControl::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  // Takes the odd pixel: a height of 21 splits into 10 and 11.
  down_->setGeometry(0, half, width(), height() - half);
}

// Keeps the low 16 bits as a signed number, so 65535 becomes -1. The lower bound may exceed the
// upper one, which reverses the arrows.
void UpDownControl::SetRange(int lower, int upper) {
  lower_ = static_cast<int16_t>(lower);
  upper_ = static_cast<int16_t>(upper);
}

void UpDownControl::SetBuddy(QWidget* buddy, bool setBuddyInt, bool arrowKeys) {
  // The former buddy must stop sending its arrow keys here before it is replaced.
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = buddy;
  buddy_int_ = setBuddyInt;
  if (buddy_ && arrowKeys) buddy_->installEventFilter(this);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up);
      // Consumed, so the edit does not act on the arrow as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDownControl::Step(bool up) {
  HWND owner = OwnerOf(this);
  if (!owner || !isEnabled()) return;
  auto* edit = buddy_int_ ? qobject_cast<QLineEdit*>(buddy_) : nullptr;
  const int low = std::min(lower_, upper_);
  const int high = std::max(lower_, upper_);
  // Up moves toward the upper bound: with lower 100 and upper 0, up from 5 gives a change of -1
  // and ends at 4.
  const int toward = upper_ >= lower_ ? 1 : -1;
  bool number = false;
  int pos = edit ? edit->text().trimmed().toInt(&number) : 0;
  // Empty or non-numeric text falls back to the last stored position.
  if (!number) pos = pos_;
  pos = std::clamp(pos, low, high);
  NMUPDOWN change;
  change.hdr.hwndFrom = WindowFromWidget(this);
  change.hdr.idFrom = id_;
  change.hdr.code = UDN_DELTAPOS;
  change.iPos = pos;
  change.iDelta = up ? toward : -toward;
  // The owner gets a pointer and may alter iDelta, which is read again below. A nonzero answer
  // cancels the step, leaving the text and stored position alone.
  const LRESULT handled = SendMessage(owner, WM_NOTIFY, id_, reinterpret_cast<LPARAM>(&change));
  if (handled || !edit) return;
  const int next = std::clamp(pos + change.iDelta, low, high);
  pos_ = next;
  // Text that already reads right is not set again, which spares a change signal; "007" is still
  // rewritten as "7".
  if (next != pos || edit->text().trimmed() != QString::number(next)) edit->setText(QString::number(next));
}

// Clamps to the current range, so set the range first. The owner is not notified.
void UpDownControl::SetPos(int pos) {
  pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
  if (auto* edit = buddy_int_ ? qobject_cast<QLineEdit*>(buddy_) : nullptr) edit->setText(QString::number(pos_));
}

}  // namespace platform
