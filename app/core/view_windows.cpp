#include "app/core/CPE_AppImpl.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/MessageWindow.h"

IPE_ViewWindow* FindViewWindow(HWND hWnd) {
  return dynamic_cast<IPE_ViewWindow*>(platform::MessageWindow::FromHandle(hWnd));
}

IPE_MainFrameWindow* FindMainFrameWindow(HWND hWnd) {
  return dynamic_cast<IPE_MainFrameWindow*>(platform::MessageWindow::FromHandle(hWnd));
}

void CPE_AppImpl::ExitReadMode() {
  if (IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd()); pFrame && pFrame->IsReadMode())
    pFrame->ExitReadMode();
}

int CPE_AppImpl::IsReadMode() {
  IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd());
  return pFrame ? pFrame->IsReadMode() : 0;
}
