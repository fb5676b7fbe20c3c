/*
 * Connects the application object with its main frame, the active view and the open documents.
 * Window calls look the frame up anew from the main window handle and cast it to the wanted type,
 * so no window pointer is kept between calls. Without a matching window, queries give 0 and
 * commands do nothing. Document options pass an open check before the document is touched.
 */
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/url_services.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/win_ui_types.h"

namespace {

// The view command that enters (or leaves) full screen.
constexpr UINT kCmdFullScreen = 3236;

// The framework document of an open document; null for anything else.
CPE_DocSource* FrameworkDocumentOf(CPE_AppImpl* pApp, IPDE_PEDocument* pDoc) {
  // Must come before the cast: dynamic_cast reads the object, which is undefined behaviour on a
  // pointer to a document that no longer exists.
  if (!pApp->IsDocumentOpen(pDoc))
    return nullptr;
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  return pImpl ? pImpl->GetDocSourceObject() : nullptr;
}

}  // namespace

IPE_ViewWindow* FindViewWindow(HWND hWnd) {
  // The cast gives null for a window of another kind, so callers need one null test for both
  // cases.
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

// The value is the frame's full-screen state; 0 also stands for a missing frame.
PDE_Value CPE_AppImpl::GetMainFrameState() {
  IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd());
  return pFrame ? pFrame->GetFullScreenState() : 0;
}

PDE_Value CPE_AppImpl::GetMainFrameData() {
  IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd());
  return pFrame ? pFrame->GetRestoreTaskPane() : 0;
}

void CPE_AppImpl::SetMainFrameData(PDE_Value value) {
  if (IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd()))
    pFrame->SetRestoreTaskPane(value);
}

void CPE_AppImpl::ExitFullScreenIfNoDocuments() {
  if (IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd()))
    pFrame->ExitFullScreenIfNoDocuments();
}

int CPE_AppImpl::GetActiveViewMode() {
  IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd());
  IPE_ViewWindow* pView = pFrame ? FindViewWindow(pFrame->GetActiveViewWindow()) : nullptr;
  return pView ? pView->GetChildFrameState() : 0;
}

void CPE_AppImpl::RefreshActiveView() {
  IPE_MainFrameWindow* pFrame = FindMainFrameWindow(GetMainHWnd());
  // A closing frame is left alone, so no full-screen command is sent while it is being torn down.
  if (!pFrame || pFrame->IsFrameClosing())
    return;
  const HWND hView = pFrame->GetActiveViewWindow();
  IPE_ViewWindow* pView = FindViewWindow(hView);
  if (!pView)
    return;
  // Set before the command goes out, so that the request is already in place when the view handles
  // it.
  pView->SetFullScreenRequest(1);
  platform::SendMessage(hView, WM_COMMAND, kCmdFullScreen, 0);
}

int CPE_AppImpl::GetStartupFlag() { return CPE_Preferences::Get().m_nHilightType; }

// Gives 4097, from the same table that ParseSubmitUrl uses.
PDE_Value CPE_AppImpl::QueryFileScheme() { return SchemeService("file"); }

void CPE_AppImpl::SetDocumentViewOption(IPDE_PEDocument* pDoc, PDE_Value value) {
  if (CPE_DocSource* pSource = FrameworkDocumentOf(this, pDoc))
    pSource->SetViewOption(value);
}

void CPE_AppImpl::SetDocumentViewOption2(IPDE_PEDocument* pDoc, PDE_Value value) {
  if (CPE_DocSource* pSource = FrameworkDocumentOf(this, pDoc))
    pSource->SetViewOption2(value);
}
