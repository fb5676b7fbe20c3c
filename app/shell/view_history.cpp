#include "app/shell/view_history.h"

#include "api/IPDE_PDViewer.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"

namespace {

// The history in use for this view's file, or null when the preferences
// turn it off or the view shows nothing.
CPE_FileHistory* HistoryFor(CPE_View* pView, CFX_WideString* pKey) {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  if (!pView || !prefs.m_bUseHistoryWhenOpen || prefs.m_nMaxItemSize <= 0)
    return nullptr;
  CPE_Document* pDoc = pView->GetDocument();
  CPE_Preview* pPreview = pView->GetPreview();
  if (!pDoc || !pPreview || !pPreview->GetViewer() || pPreview->GetPageCount() <= 0)
    return nullptr;
  // The window is set up before the document records its path name; the
  // loaded file's path is known from the start.
  CFX_WideString path = pDoc->GetPathName();
  if (path.IsEmpty() && pDoc->GetDocumentImpl())
    pDoc->GetDocumentImpl()->GetFilePath(path, 1, 1);
  *pKey = CPE_FileHistory::MakeKey(path);
  CPE_AppImpl* pApp = GetHostApp();
  return pKey->IsEmpty() || !pApp ? nullptr : pApp->GetFileHistory();
}

}  // namespace

int RestoreViewFromHistory(CPE_View* pView) {
  CFX_WideString key;
  CPE_FileHistory* pHistory = HistoryFor(pView, &key);
  CPE_HistoryEx* pEntry = pHistory ? pHistory->Find(key) : nullptr;
  if (!pEntry)
    return 0;
  CPE_Preview* pPreview = pView->GetPreview();
  const int count = pPreview->GetPageCount();
  int page = pEntry->GetPage();
  if (page < 0 || page >= count)
    page = 0;
  const int layout = pEntry->GetMode();
  if (layout >= 0 && layout <= 5)
    pPreview->SetPageLayoutMode(layout);
  pPreview->GetViewer()->SetCoverPage(pEntry->GetCoverPage() ? 1 : 0);
  pView->GotoPage(page, nullptr);
  const int zoomMode = pEntry->GetZoomMode();
  const double scale = pEntry->GetScale();
  if (zoomMode > 0 && scale > 0)
    pPreview->ApplyZoom(zoomMode, scale);
  pPreview->GoToPagePoint(page, pEntry->GetPosX(), pEntry->GetPosY());
  // The window is usually not laid out yet: the place must outlast the
  // sizes it passes through on its way to the frame's.
  pPreview->HoldPagePointUntilShown(page, pEntry->GetPosX(), pEntry->GetPosY());
  return 1;
}

void RememberViewInHistory(CPE_View* pView) {
  CFX_WideString key;
  CPE_FileHistory* pHistory = HistoryFor(pView, &key);
  if (!pHistory)
    return;
  CPE_ViewStateValues state;
  double zoom = 0;
  pView->GetPreview()->GetPageInfo(&state.page, &state.posX, &state.posY, &state.zoomMode, &zoom, &state.facing,
                                   &state.mode, &state.coverPage);
  state.scale = zoom > 0 ? zoom : 1.0;
  // The frame's panel layout travels with the entry.
  CPE_ChildFrame* pFrame = pView->FindChildFrame();
  CPE_NavPanelMgr* pPanels = pFrame ? pFrame->GetNavPanelMgrImpl() : nullptr;
  if (!pPanels || !pPanels->IsAttached() || pPanels->CountPanelBars() == 0) {
    pHistory->Remember(key, state);
    return;
  }
  pPanels->SaveState(1);
  const std::vector<std::unique_ptr<CPE_HistoryPane>> panes = pPanels->GetHistoryPanes();
  std::vector<const CPE_HistoryPane*> list;
  for (const auto& pPane : panes)
    list.push_back(pPane.get());
  state.hasPaneSizes = 1;
  state.leftWidth = pPanels->GetFramePanelWidth();
  state.bottomHeight = CPE_NavPanelMgr::GetPanelHeight();
  pHistory->Remember(key, state, &list);
}
