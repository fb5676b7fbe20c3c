/*
 * Shows the modal restart prompt and passes a "yes" on to the main frame. AskRestart keeps the
 * dialog on the stack for one modal run. The constructor picks the window icon, and OnInitDialog
 * reads that icon back to fill the picture label, so the icon has to be set first.
 */
#include "app/ui/panes/CPE_RestartDlg.h"

#include <QApplication>
#include <QLabel>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/MessageWindow.h"

namespace {

constexpr UINT kIcon = 6725;
constexpr UINT kText = 2870;

}  // namespace

CPE_RestartDlg::CPE_RestartDlg(QWidget* parent) : platform::CDialogEx(kTemplate, "Quillon", parent) {
  // The main frame's icon, big and small.
  const QIcon icon = parent && !parent->window()->windowIcon().isNull() ? parent->window()->windowIcon()
                                                                        : QApplication::windowIcon();
  setWindowIcon(icon);
}

BOOL CPE_RestartDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (CPE_AppImpl* pApp = GetHostApp()) pApp->TranslateDialog(GetSafeHwnd(), "Quillon", kTemplate);
  // Every control on the dialog's near-white ground.
  SetBackgroundColor(kBackground);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(254, 254, 254));
  setPalette(colours);
  setAutoFillBackground(true);
  // The cast gives null for a missing control as for one that is not a QLabel, and the colouring
  // is then skipped.
  if (auto* text = qobject_cast<QLabel*>(GetDlgItem(kText))) {
    QPalette textColours = text->palette();
    textColours.setColor(QPalette::Window, QColor(254, 254, 254));
    text->setPalette(textColours);
    text->setAutoFillBackground(true);
  }
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItem(kIcon))) {
    const QIcon icon = windowIcon();
    if (!icon.isNull()) picture->setPixmap(icon.pixmap(picture->size()));
  }
  return TRUE;
}

BOOL CPE_RestartDlg::AskRestart(QWidget* parent, HWND hMainFrame) {
  CPE_RestartDlg dialog(parent);
  if (dialog.DoModal() != IDOK) return FALSE;
  // Sent only after the modal run has ended; any result other than IDOK has already returned FALSE
  // without a message.
  platform::SendMessage(hMainFrame, kRestartMessage, 1, 0);
  return TRUE;
}
