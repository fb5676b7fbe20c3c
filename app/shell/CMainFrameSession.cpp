// The last session: the open documents with their page, position and zoom
// are written when the frame closes and reopened at the next start.

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include <QMdiSubWindow>
#include <QTimer>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_View.h"

namespace {

// The viewer's zoom mode of a plain zoom factor.
constexpr int kZoomByFactor = 1;

void PutFloat(BYTE (&bytes)[4], float value) { std::memcpy(bytes, &value, 4); }
float GetFloat(const BYTE (&bytes)[4]) {
  float value = 0;
  std::memcpy(&value, bytes, 4);
  return value;
}

bool IsReadableFile(const CFX_WideString& path) {
  struct stat info {};
  return ::stat(path.UTF8Encode().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Puts the view where the session left it once it is shown with its page
// display laid out (a view shown just now gets there from the event loop).
void RestoreViewPosition(CPE_View* pView, const CPE_LastSessionItem& item, int nTry) {
  if (!pView->HasPageView() || pView->height() <= 0) {
    if (nTry < 100)
      QTimer::singleShot(10, pView, [pView, item, nTry] { RestoreViewPosition(pView, item, nTry + 1); });
    return;
  }
  pView->SetPageLayoutMode(item.nDisplayMode);
  pView->SetCoverPage(item.nCoverPage);
  // The entry's zoom factor as a destination's: the zoom mode it carries
  // (fit page, fit width...) is kept in the list but not applied.
  const float zoom = GetFloat(item.zoomFactor);
  if (zoom > 0)
    pView->SetZoom(kZoomByFactor, zoom);
  pView->GoToPagePoint(item.nPage, GetFloat(item.left), GetFloat(item.top));
}

}  // namespace

void CMainFrame::StoreLastSession() {
  CPE_Preferences& prefs = CPE_Preferences::Get();
  prefs.m_LastSession.clear();
  int ordinal = 0;
  for (const OpenDocumentState& state : GetOpenDocumentStates()) {
    if (state.wsPath.IsEmpty())
      continue;
    CPE_LastSessionItem item;
    item.nOrdinal = ++ordinal;
    item.wsFileName = state.wsPath;
    item.nPage = state.nPage;
    PutFloat(item.left, state.fViewX);
    PutFloat(item.top, state.fViewY);
    PutFloat(item.zoomFactor, state.fZoom);
    item.bFacing = state.bFacing;
    item.nDisplayMode = state.nLayout;
    item.nZoomMode = state.nZoomMode;
    item.nCoverPage = static_cast<int>(state.ownerData);
    prefs.m_LastSession.push_back(item);
  }
  prefs.m_wsActiveDocName = GetActiveStatePath();
}

void CMainFrame::ReopenLastSession() {
  CPE_Preferences& prefs = CPE_Preferences::Get();
  CFX_WideString activeBefore;
  if (CPE_ChildFrame* pFrame = GetActiveChildFrame()) {
    if (CPE_Document* pDoc = pFrame->GetActiveDocument())
      activeBefore = pDoc->GetOwnPath();
  }
  CFX_WideString current = prefs.m_wsActiveDocName;
  const bool hadCurrent = !current.IsEmpty();
  CFX_WideString lastReopened;
  CPE_AppImpl* pHost = GetHostApp();
  const std::vector<CPE_LastSessionItem> items = prefs.m_LastSession;
  std::vector<std::pair<CPE_Document*, CPE_LastSessionItem>> reopened;
  for (const CPE_LastSessionItem& item : items) {
    if (item.wsFileName.IsEmpty())
      continue;
    CPE_Document* pDoc = nullptr;
    // A file that is gone is skipped without a message: the session only
    // brings back what is still there.
    if (IsReadableFile(item.wsFileName)) {
      if (pHost)
        pHost->OpenByFileType(item.wsFileName);
      pDoc = m_pApp ? m_pApp->OpenDocumentFile(item.wsFileName) : nullptr;
    }
    if (!pDoc) {
      if (item.wsFileName.EqualNoCase(current.AsStringView()))
        current.Empty();
      continue;
    }
    lastReopened = pDoc->GetOwnPath();
    reopened.emplace_back(pDoc, item);
  }
  prefs.m_LastSession.clear();
  if (hadCurrent && current.IsEmpty())
    current = lastReopened;
  const CFX_WideString& target = !activeBefore.IsEmpty() ? activeBefore : current;
  if (!target.IsEmpty())
    ActivateOrCloseDocumentByPath(target, 1, 1);
  // A window behind others is laid out when it comes forward: its position
  // waits for its first activation.
  CPE_ChildFrame* pActive = GetActiveChildFrame();
  for (const auto& [pDoc, item] : reopened) {
    CPE_View* pView = pDoc->GetFirstView();
    CPE_ChildFrame* pFrame = pDoc->GetFrames().empty() ? nullptr : pDoc->GetFrames().front();
    if (!pView || !pFrame)
      continue;
    const CPE_LastSessionItem state = item;
    if (pFrame == pActive) {
      QTimer::singleShot(0, pView, [pView, state] { RestoreViewPosition(pView, state, 0); });
      continue;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(pFrame, &QMdiSubWindow::aboutToActivate, pView,
                                   [pView, state, connection] {
                                     QObject::disconnect(*connection);
                                     QTimer::singleShot(0, pView, [pView, state] {
                                       RestoreViewPosition(pView, state, 0);
                                     });
                                   });
  }
}

int CMainFrame::ActivateOrCloseDocumentByPath(const CFX_WideString& path, int bActivate,
                                              int bRedraw) {
  CPE_MultiDocTemplate* pTemplate = m_pApp ? m_pApp->GetPDFTemplate() : nullptr;
  if (!pTemplate || path.IsEmpty())
    return 0;
  for (CPE_Document* pDoc : pTemplate->GetDocuments()) {
    if (!pDoc->GetOwnPath().EqualNoCase(path.AsStringView()) || pDoc->GetFrames().empty())
      continue;
    CPE_ChildFrame* pFrame = pDoc->GetFrames().front();
    if (bActivate) {
      ActivateDocumentWindow(pFrame, bRedraw);
    } else {
      pFrame->CloseFrame();
    }
    return 1;
  }
  return 0;
}
