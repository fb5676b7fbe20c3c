#pragma once

// An image button of the frames' read-mode controls. In immediate-command
// mode a press sends WM_COMMAND with the control id to the parent window at
// once; otherwise the release sends it to the owner (or the parent) window,
// after a check button changed its state.

#include <QToolButton>

#include "api/pde_types.h"
#include "platform/ui/win_ui_types.h"

class CPE_ReadModeBtn : public QToolButton {
  Q_OBJECT

 public:
  enum Kind { kPush = 0, kCheck = 1, kThreeState = 2, kRadio = 3 };

  explicit CPE_ReadModeBtn(QWidget* pParent = nullptr);

  // Loads the PNG image, sizes the button to the image + 4 and keeps the
  // id and the value; 0 without a parent.
  int Create(QWidget* pParent, int nControlId, UINT nImageId, int nValue);
  // -1 gives 0; else the image is replaced and the button redrawn.
  int SetImage(int nImageId);
  int GetImageId() const { return m_nImageId; }
  int GetValue() const { return m_nValue; }
  int GetControlId() const { return m_nControlId; }
  void SetImmediateCommand(bool bImmediate) { m_bImmediate = bImmediate; }
  void SetKind(Kind kind) { m_Kind = kind; }
  // 0 unchecked, 1 checked, 2 indeterminate.
  int GetCheck() const { return m_nCheck; }
  void SetCheck(int nCheck);
  // The window the release sends to (null: the parent).
  void SetOwnerWindow(HWND hOwner) { m_hOwner = hOwner; }

 protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  HWND ParentWindow() const;
  void SendCommand(HWND hTarget);

  int m_nImageId = -1;
  int m_nValue = -1;
  int m_nControlId = 0;
  bool m_bImmediate = false;
  Kind m_Kind = kPush;
  int m_nCheck = 0;
  bool m_bPressed = false;
  HWND m_hOwner = nullptr;
};
