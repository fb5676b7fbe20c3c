#pragma once

// Controls whose owner takes part: buttons and statics that the dialog
// paints (WM_DRAWITEM with a painter-backed device context), and the
// up-down control that reports each arrow click (WM_NOTIFY, UDN_DELTAPOS).

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "engine/core/fx_system.h"

class QToolButton;

namespace platform {

// Control types and item states of DRAWITEMSTRUCT.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// A button (BS_OWNERDRAW) painted by its dialog; when the dialog leaves
// WM_DRAWITEM alone it looks like a push button.
class OwnerDrawButton : public QPushButton {
 public:
  OwnerDrawButton(const QString& text, UINT id, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  UINT id_;
};

// A static (SS_OWNERDRAW) painted by its dialog.
class OwnerDrawStatic : public QWidget {
 public:
  OwnerDrawStatic(UINT id, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  UINT id_;
};

// "msctls_updown32": two arrows. The range runs from 100 down to 0 as an
// up-down control's default range does, so the up arrow reports a change of
// -1 and the down arrow +1. The owner answers UDN_DELTAPOS with nonzero when
// it moved the value itself; otherwise a buddy edit that shows whole
// numbers (UDS_SETBUDDYINT) gets the new position, kept within the range.
class UpDownControl : public QWidget {
 public:
  UpDownControl(UINT id, QWidget* parent);

  // What a click of an arrow sends (also used by tests).
  void Step(bool up);
  // UDM_SETRANGE: the up arrow moves toward `upper`; both are 16-bit.
  void SetRange(int lower, int upper);
  int GetRangeLower() const { return lower_; }
  int GetRangeUpper() const { return upper_; }
  // UDM_SETPOS: the position, kept within the range; a buddy edit that
  // shows whole numbers shows it. A step starts from the buddy's number, or
  // from this position when the buddy holds none.
  void SetPos(int pos);
  int GetPos() const { return pos_; }
  // The edit whose text is the position (UDS_AUTOBUDDY takes the control
  // before this one in the template).
  // With `arrowKeys` the Up and Down keys in the buddy step the control.
  void SetBuddy(QWidget* buddy, bool setBuddyInt, bool arrowKeys = false);
  QWidget* GetBuddy() const { return buddy_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  UINT id_;
  QToolButton* up_;
  QToolButton* down_;
  int lower_ = 100;
  int upper_ = 0;
  int pos_ = 0;
  QPointer<QWidget> buddy_;
  bool buddy_int_ = false;
};

// Sends WM_DRAWITEM for the control to its dialog; TRUE when the dialog
// painted it.
BOOL SendDrawItem(QWidget* control, UINT id, UINT type, UINT state);

}  // namespace platform
