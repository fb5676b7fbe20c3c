/*
 * Shows a print job's message boxes and progress dialog on the application's main thread while the
 * job calls in from another one. Message boxes, opening the dialog and sent progress messages
 * block the caller until the main thread has handled them, so that thread must be running its
 * event loop; posted messages return at once. The caller keeps the dialog's handle and passes it
 * in with each message. The user may close the dialog in between, so its widget is looked up again
 * every time.
 */
#include "platform/spool/qt/qt_driver_sink.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <iostream>

#include "platform/ddi/property_sheet_ui.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/driver_sinks.h"
#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace platform {
namespace {

// The module handle the driver's resources are registered under here.
HANDLE DriverResourceInstance() {
  // Only the address matters: it serves as a handle value that no other object shares.
  static int marker;
  static bool registered = false;
  if (!registered) {
    RegisterInstanceResources(&marker, "spoolix_drv");
    registered = true;
  }
  return &marker;
}

// Runs `work` on the main thread and waits for it.
template <typename Work>
void OnMainThread(Work work) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the current thread would wait for itself forever, so the work is
  // called directly there.
  if (!app || QThread::currentThread() == app->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

intptr_t ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      if (auto* bar = qobject_cast<QProgressBar*>(
              WidgetFromWindow(GetDlgItem(dialog, ddi::kProgressBarId))))
        bar->setRange(0, 100);
      if (QWidget* widget = WidgetFromWindow(dialog)) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
          // The size must be final before centring. On a 1920 x 1080 screen at 0,0 a 400 x 100
          // dialog moves to 959 - 199 = 760 and 539 - 49 = 490.
          widget->adjustSize();
          widget->move(screen->geometry().center() - widget->rect().center());
        }
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      // Cancel and hide both close the window only; nothing here tells the job to stop.
      if (id == IDCANCEL || id == ddi::kProgressHideId) {
        DestroyWindow(dialog);
        return TRUE;
      }
      return FALSE;
    }
    default:
      if (message == ddi::kProgressCloseMessage) {
        DestroyWindow(dialog);
        return TRUE;
      }
      return FALSE;
  }
}

}  // namespace

HWND QtDriverSink::FindWindow(const std::u16string& className, const std::u16string& title) {
  // No search takes place: each matching call opens a new progress dialog.
  return IsConverterWindow(className, title) ? OpenProgressDialog() : nullptr;
}

QtDriverSink::QtDriverSink() = default;
QtDriverSink::~QtDriverSink() = default;

int QtDriverSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                              UINT flags) {
  // The box has an OK button only, so IDOK is the answer however it is closed.
  int result = IDOK;
  OnMainThread([&] {
    const bool error = IsErrorBox(flags);
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning, ToQString(std::u16string_view(caption)),
                    ToQString(std::u16string_view(text)), QMessageBox::Ok);
    box.exec();
    result = IDOK;
  });
  return result;
}

HWND QtDriverSink::OpenProgressDialog() {
  HWND dialog = nullptr;
  OnMainThread([&] {
    dialog = CreateDialogParamW(DriverResourceInstance(), MAKEINTRESOURCEW(ddi::kProgressDialogId),
                                nullptr, &ProgressDialogProc, 0);
    if (QWidget* widget = WidgetFromWindow(dialog)) widget->show();
  });
  return dialog;
}

LRESULT QtDriverSink::SendProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  // The text travels as a copy: the caller's buffer is only valid now.
  const std::u16string text =
      (message == WM_SETTEXT && lParam) ? std::u16string(reinterpret_cast<const char16_t*>(lParam))
                                        : std::u16string();
  LRESULT result = 0;
  // `result` can be captured by reference because the caller is blocked until this has run.
  OnMainThread([=, &result] {
    if (!WidgetFromWindow(dialog)) return;  // hidden by the user
    // Control 0 means the dialog itself. For its controls only text and bar position are handled;
    // other messages answer 0.
    if (control == 0) {
      result = SendMessage(dialog, message, wParam, lParam);
    } else if (message == WM_SETTEXT) {
      result = SetDlgItemTextW(dialog, control, text.c_str());
    } else if (message == ddi::PBM_SETPOS) {
      if (auto* bar = qobject_cast<QProgressBar*>(WidgetFromWindow(GetDlgItem(dialog, control))))
        bar->setValue(static_cast<int>(wParam));
    }
  });
  return result;
}

void QtDriverSink::PostProgressMessage(HWND dialog, int control, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The caller has moved on when this runs, so everything is captured by value and only positions,
  // which carry no pointer, are taken.
  QMetaObject::invokeMethod(
      app,
      [=] {
        if (message != ddi::PBM_SETPOS) return;
        if (auto* bar = qobject_cast<QProgressBar*>(WidgetFromWindow(GetDlgItem(dialog, control))))
          bar->setValue(static_cast<int>(wParam));
      },
      Qt::QueuedConnection);
}

void QtDriverSink::ReportStatus(const std::u16string& text) {
  std::cerr << "INFO: " << Utf16ToUtf8(text) << "\n";
}

}  // namespace platform
