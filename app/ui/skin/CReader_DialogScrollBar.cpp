/*
 * Gives a dialog its scroll-bar helper and reports 1, or returns 0 for a null widget or one that
 * is no QDialog.
 */
#include "app/ui/skin/CReader_DialogScrollBar.h"

#include <QDialog>

#include "app/ui/skin/CReader_SubDialogScrollBarEx.h"
#include "app/ui/uimgr/ui_windows.h"

int CReader_DialogScrollBar::Attach(HWND hWnd) { return AttachToWidget(WidgetFromHWnd(hWnd)); }

int CReader_DialogScrollBar::AttachToWidget(QWidget* pWidget, int workAreaHeight) {
  if (!qobject_cast<QDialog*>(pWidget)) return 0;
  auto* pScrollBar = new CReader_SubDialogScrollBarEx();
  // The result is 1 even when the dialog fits the work area and the helper therefore makes no bar.
  pScrollBar->Attach(pWidget, workAreaHeight);
  return 1;
}
