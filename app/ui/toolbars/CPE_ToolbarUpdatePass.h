#pragma once

// The state update of a frame's toolbar buttons: after input events, and
// after a title in the frame's window changes (a document opened, brought
// forward, modified or saved without any input, as by a second start), a
// single-shot timer (at most one pass every 100 ms, while the window shows
// and no modal dialog is up) asks the frame for the state of every button's
// command through a command-update object over the button's action. A
// command nobody decides is disabled, as the frames have no handler for it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QMainWindow;
class QTimer;
class IReader_FrameWnd;

class CPE_ToolbarUpdatePass : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinIntervalMs = 100;

  // Lives as long as the window.
  CPE_ToolbarUpdatePass(IReader_FrameWnd* pFrame, QMainWindow* pWindow);
  ~CPE_ToolbarUpdatePass() override;

  // Updates every button now; returns the number of buttons updated.
  int RunNow();
  // Asks for a pass soon (coalesced).
  void Schedule();
  bool IsScheduled() const;
  int CountPasses() const { return m_nPasses; }

 signals:
  // Every pass, before the toolbar buttons: other button strips of the
  // frame update their states with it.
  void passRan();

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void OnTimer();

  IReader_FrameWnd* m_pFrame;
  QPointer<QMainWindow> m_pWindow;
  QTimer* m_pTimer;
  QElapsedTimer m_SinceLastPass;
  int m_nPasses = 0;
};
