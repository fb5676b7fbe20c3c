#pragma once

// Drives modal dialogs in widget tests.

#include <QTimer>

#include <functional>

class QWidget;

namespace fvtest {

// Runs the action on the next modal dialog once it is shown; waits for it
// while the event loop runs (during a DoModal).
class OnNextModal {
 public:
  explicit OnNextModal(std::function<void(QWidget*)> action);
  bool Ran() const { return ran_; }

 private:
  std::function<void(QWidget*)> action_;
  QTimer timer_;
  bool ran_ = false;
};

}  // namespace fvtest
