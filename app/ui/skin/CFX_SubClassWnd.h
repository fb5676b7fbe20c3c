#pragma once

// Objects chained onto a window to answer its painting and colour events
// with the program's look. Several may share one window: each is an event
// filter of the window, and Qt asks the newest filter first, so the object
// attached last sees the events first. A process-wide map keeps every
// window's chain (newest first). An attached object is a child of its window
// and goes with it.

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

class CFX_SubClassWnd : public QObject {
 public:
  CFX_SubClassWnd();
  ~CFX_SubClassWnd() override;

  // Attaches to the widget (null detaches). Returns 1.
  int SubclassWindow(QWidget* pWidget);
  int IsAttached() const { return m_pWidget != nullptr; }
  QWidget* GetWidget() const { return m_pWidget.data(); }

  // The chain of a window, newest first; empty when it has none.
  static std::vector<CFX_SubClassWnd*> GetChain(const QWidget* pWidget);
  static CFX_SubClassWnd* GetFirst(const QWidget* pWidget);

 protected:
  // One event of the window; true when handled (the older objects and the
  // window then do not see it).
  virtual bool WindowProc(QEvent* event);
  bool eventFilter(QObject* pWatched, QEvent* event) override;

 private:
  void Detach();

  QPointer<QWidget> m_pWidget;
};
