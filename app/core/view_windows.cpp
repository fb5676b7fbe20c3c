#include "app/core/IPE_MainFrameWindow.h"
#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/MessageWindow.h"

IPE_ViewWindow* FindViewWindow(HWND hWnd) {
  return dynamic_cast<IPE_ViewWindow*>(platform::MessageWindow::FromHandle(hWnd));
}

IPE_MainFrameWindow* FindMainFrameWindow(HWND hWnd) {
  return dynamic_cast<IPE_MainFrameWindow*>(platform::MessageWindow::FromHandle(hWnd));
}
