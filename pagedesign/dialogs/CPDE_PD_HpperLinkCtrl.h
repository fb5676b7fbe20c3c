#pragma once

// A push button drawn as underlined link text ("Appearance Options...",
// "Page Range Options..."): blue, and purple-red once it has been pressed,
// for the rest of the dialog's life; a focus rectangle while it has the
// focus. The dialog handles its clicks as for any button.

#include "app/dialogs/controls/CPDE_BaseBtn.h"
#include "engine/core/fx_system.h"
#include "platform/ui/CDialog.h"

class CPDE_PD_HpperLinkCtrl : public CPDE_BaseBtn {
 public:
  // State bits as the button reports them.
  enum : int { kCaptured = 1, kHasFocus = 8, kWasPressed = 16 };
  // Text-layout bits.
  enum : int { kBottom = 1, kRight = 2, kCentre = 4, kVCentre = 8, kSingleLine = 16 };
  static constexpr DWORD kVisitedColor = 10040013;  // 0x00BBGGRR: red 205, green 50, blue 153
  static constexpr DWORD kLinkColor = 0xFF0000;     // blue

  explicit CPDE_PD_HpperLinkCtrl(QWidget* pParent = nullptr);

  int GetLinkState() const;
  void SetTextLayout(int bits) { m_Layout = bits; }
  // The colour the text is drawn in now (0x00BBGGRR).
  DWORD GetTextColor() const { return m_bVisited ? kVisitedColor : kLinkColor; }
  // Puts this button in place of a template button.
  platform::CDialog::ControlFactory Factory();

 protected:
  void DrawNormal(QPainter& painter, const QRect& rect) override { DrawLink(painter, rect); }
  void DrawHover(QPainter& painter, const QRect& rect) override { DrawLink(painter, rect); }
  void DrawPressed(QPainter& painter, const QRect& rect) override { DrawLink(painter, rect); }
  void DrawDisabled(QPainter& painter, const QRect& rect) override { DrawLink(painter, rect); }
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawLink(QPainter& painter, const QRect& rect);

  bool m_bVisited = false;
  int m_Layout = 0;
};
