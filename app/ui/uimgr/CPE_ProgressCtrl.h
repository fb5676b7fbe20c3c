#pragma once

// The progress window: a small frameless window with rounded corners at the
// bottom-right of its owner, holding a message line, a gradient bar and an
// optional Cancel button. While it exists it is modal: the top of the owner's
// enabled chain is disabled. The running operation keeps it alive with
// PumpMessages; Esc and the Cancel button set the cancelled flag, which is
// never cleared.

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

class QPushButton;
class CFXGradientProgressCtrl;

// The message line: its text stands on the window's background.
class CMyStatic : public QLabel {
 public:
  explicit CMyStatic(QWidget* pParent);
};

class CPE_ProgressCtrl : public QWidget {
 public:
  // Control ids of the children.
  static constexpr int kCancelId = 10;
  static constexpr int kMessageId = 11;
  static constexpr int kBarId = 12;
  static constexpr int kLayoutWidth = 320;

  // pParent: the owner (may be null); nOwnerLevel 1 places the window at the
  // parent, else at the parent's parent.
  CPE_ProgressCtrl(QWidget* pParent, const CFX_WideString& baseTitle, int bShowCancel,
                   int nOwnerLevel = 1);
  ~CPE_ProgressCtrl() override;

  // Disables the top of the owner's enabled chain and enables this window.
  void MakeModal();
  void SetText(const CFX_WideString& text);
  CFX_WideString GetText() const;
  void SetRange(int nLower, int nUpper);
  int SetPos(int nPos);
  int GetPos() const;
  void PumpMessages();
  // The Cancel command: sets the flag, hides the window, brings the owner
  // forward.
  void OnCancel();
  void SetCancelled() { m_bCancelled = 1; }
  int IsCancelled() const { return m_bCancelled; }
  int IsModal() const { return m_bModal; }
  QWidget* GetDisabledWindow() const { return m_pDisabledWnd.data(); }
  CFXGradientProgressCtrl* GetBar() const { return m_pBar; }
  QPushButton* GetCancelButton() const { return m_pCancelBtn; }
  CMyStatic* GetMessageLine() const { return m_pMessage; }
  int GetLastPercent() const { return m_nLastPercent; }
  // Places the window at the bottom-right (bottom-left when right-to-left)
  // of its owner.
  void PlaceAtOwner();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* pWatched, QEvent* event) override;

 private:
  void LayoutChildren();

  QPointer<QWidget> m_pDisabledWnd;
  int m_bCancelled = 0;
  int m_bModal = 0;
  int m_bShowCancel = 0;
  int m_nPos = 0;
  int m_nLastPercent = 0;
  int m_nStep = 1;
  int m_nUpper = 100;
  int m_nLower = 0;
  int m_nMessageLines = 1;
  CMyStatic* m_pMessage = nullptr;
  CFXGradientProgressCtrl* m_pBar = nullptr;
  QPushButton* m_pCancelBtn = nullptr;
  CFX_WideString m_BaseTitle;
  CFX_WideString m_CancelText;
  int m_nOwnerLevel = 1;
  QPointer<QWidget> m_pFocusWnd;
  QPointer<QWidget> m_pOwner;
  bool m_bPumping = false;
};
