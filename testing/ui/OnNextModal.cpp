/*
 * Polls with a timer for a visible modal widget, runs the action on it once, then guards against a
 * dialog that stays open.
 */
#include "testing/ui/OnNextModal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace fvtest {

OnNextModal::OnNextModal(std::function<void(QWidget*)> action) : action_(std::move(action)) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopped before the action, which may run an event loop of its own; a further tick would run
    // the action again.
    timer_.stop();
    ran_ = true;
    action_(modal);
    // A modal the action failed to close fails the test instead of hanging it.
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal);
    if (dialog) {
      // Using the dialog as context drops the callback if the dialog is destroyed first.
      QTimer::singleShot(15000, dialog, [dialog] {
        if (!dialog || !dialog->isVisible()) return;
        ADD_FAILURE() << "the modal window was still open 15 s after the test acted on it";
        dialog->reject();
      });
    }
  });
  timer_.start();
}

}  // namespace fvtest
