/*
 * Moves a document view to a requested or saved place, either from the command line's "A" values
 * or across a close and reopen of its document. The values are applied strictly in order, so an
 * earlier one can decide whether a later one has any effect. The reload copies what it needs out
 * of the old document and view, closes them, opens the file through the document template and sets
 * up the new view. Both functions find the application through GetHostApp and do nothing when it,
 * or another object they depend on, is absent.
 */
#include "app/shell/view_open_params.h"

#include <cstdlib>

#include "api/IPDE_PDViewer.h"
#include "api/IReader_CommandLineMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_HistoryEx.h"
#include "app/core/app_host.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_CommandLine.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Array.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/win_ui_types.h"

namespace {

constexpr UINT kCmdCommandLineHelp = 3306;
constexpr UINT kCmdShowHideToolbars = 3204;

// Only a CPE_CommandLine can be emptied; any other manager, or null, is left alone.
void ClearSwitches(IReader_CommandLineMgr* pMgr) {
  if (auto* pLine = dynamic_cast<CPE_CommandLine*>(pMgr))
    pLine->Clear();
}

void ShowNamedPanel(CPE_NavPanelMgr* pPanels, const char* name) {
  if (pPanels)
    pPanels->ShowPanel(name, 1);
}

}  // namespace

void ApplyOpenParameters(CPE_View* pView) {
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  IReader_CommandLineMgr* pMgr = pApp ? pApp->GetCommandLineMgr() : nullptr;
  // Leaving here keeps the switches, so a later view can still read them.
  if (!pView || !pMain || !pMgr || !pMgr->HasSwitch(u"A"))
    return;
  CPE_ChildFrame* pFrame = pView->FindChildFrame();
  CPE_NavPanelMgr* pPanels = pFrame ? pFrame->GetNavPanelMgrImpl() : nullptr;
  // Covers this run of values only. "navpanes=0 pagemode=thumbs" skips the second value, while the
  // reverse order shows the panel first and then hides it.
  int bNavPanes = 1;
  const int count = pMgr->GetSwitchValueCount(u"A");
  for (int i = 0; i < count; ++i) {
    CFX_WideString value;
    pMgr->GetSwitchValue(value, u"A", i);
    // Splits at the first "=", so "nameddest=a=b" looks up "a=b". "=3" has an empty name and
    // "page=" an empty value, and both end in the help command.
    const FX_STRSIZE eq = value.Find(u'=');
    const CFX_WideString name = eq > 0 ? value.Left(eq) : CFX_WideString();
    const CFX_WideString arg = eq > 0 ? value.Mid(eq + 1) : CFX_WideString();
    if (name.IsEmpty() || arg.IsEmpty()) {
      // Values before the faulty one stay applied, and the switches are still cleared after the
      // loop.
      platform::PostMessage(pMain->GetSafeHwnd(), WM_COMMAND, kCmdCommandLineHelp, 0);
      break;
    }
    const CFX_ByteString text = arg.UTF8Encode();
    if (name.EqualNoCase(u"nameddest")) {
      CPDF_Document* pPDF = pView->GetPDFDocument();
      // A name that is not found leaves the view where it is.
      if (CPDF_Array* pDest = pPDF ? CPDF_NameTree::LookupNamedDest(pPDF, text) : nullptr)
        pView->GotoPage(CPDF_Dest(pDest).GetPageIndex(pPDF), pDest);
    } else if (name.EqualNoCase(u"zoom")) {
      // The value is a percentage: 150 becomes 1.5. atof stops at the first character that is not
      // part of a number, so "150%" gives the same.
      pView->SetZoom(1, std::atof(text.c_str()) / 100.0);
    } else if (name.EqualNoCase(u"page")) {
      // Pages count from 1 on the command line and from 0 in the view: 3 becomes 2. Zero, negative
      // numbers and plain text all lead to the first page.
      const int n = std::atoi(text.c_str());
      pView->GotoPage(n < 1 ? 0 : n - 1, nullptr);
    } else if (name.EqualNoCase(u"navpanes")) {
      // The panels come back only when this view had put them away; 0 tabs
      // them together and hides them all.
      if (!pView->GetPanelsShown() && arg == u"1") {
        if (pPanels)
          pPanels->ShowAllPanels(1);
        pView->SetPanelsShown(1);
        bNavPanes = 1;
      } else if (arg == u"0") {
        if (pPanels) {
          pPanels->TabPanels();
          pPanels->ShowAllPanels(0);
        }
        // Set even when the frame has no panel manager, so later pagemode values are skipped there
        // too.
        bNavPanes = 0;
        pView->SetPanelsShown(0);
      }
    } else if (name.EqualNoCase(u"pagemode")) {
      if (!bNavPanes)
        continue;
      if (arg == u"bookmarks")
        ShowNamedPanel(pPanels, "ShowHideBookmarks");
      else if (arg == u"thumbs")
        ShowNamedPanel(pPanels, "ShowHideThumbnails");
      else if (arg == u"layers")
        ShowNamedPanel(pPanels, "ShowHideOptCont");
      else if (arg == u"none" && pPanels)
        pPanels->CollapsePanels();
    } else if (name.EqualNoCase(u"toolbar")) {
      CPE_ToolsUIMgr* pTools = pMain->GetToolsUIMgr();
      // The command carries no on or off value, so it is posted only when the toolbars' present
      // state differs from the one asked for.
      const int any = pTools ? pTools->AnyToolbarVisible() : 0;
      if (pTools && ((arg == u"0" && any) || (arg == u"1" && !any)))
        platform::PostMessage(pMain->GetSafeHwnd(), WM_COMMAND, kCmdShowHideToolbars, 0);
    } else if (name.EqualNoCase(u"fdf")) {
      if (CPE_Document* pDoc = pView->GetDocument()) {
        // The path is stored first because the import takes no argument of its own.
        pDoc->SetDataFilePath(arg);
        pDoc->ImportFdfIntoViews();
      }
    }
  }
  ClearSwitches(pMgr);
}

int ReloadDocumentInPlace(CPE_View* pView, const CFX_WideString& path, PDE_Value value) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_Document* pDoc = pView ? pView->GetDocument() : nullptr;
  CPE_MultiDocTemplate* pTemplate = pApp ? pApp->GetDocTemplate() : nullptr;
  if (!pDoc || !pTemplate || path.IsEmpty())
    return 0;
  // Raised while the old document is still open, so that handlers can still use it.
  if (pDoc->GetDocumentImpl())
    pApp->RaiseDocWillReload(pDoc->GetDocumentImpl(), value);
  CPE_ViewStateValues state;
  double zoom = 0;
  CPE_Preview* pPreview = pView->GetPreview();
  // Without a viewer there is no state to read, and the reopened view keeps the place it opens at.
  const bool hasState = pPreview && pPreview->GetViewer();
  if (hasState)
    pPreview->GetPageInfo(&state.page, &state.posX, &state.posY, &state.zoomMode, &zoom, &state.facing,
                          &state.mode, &state.coverPage);
  // The panels are saved now because the frame goes away with the document.
  if (CPE_ChildFrame* pFrame = pView->FindChildFrame())
    pFrame->GetNavPanelMgrImpl()->SaveState(0);
  const int bTempCopy = pDoc->IsTemporaryCopy();
  // For a temporary copy the user's own path is reopened and the path passed in is not used. Being
  // a copy, the string stays valid after the close even if the argument refers to one the old
  // document owns.
  const CFX_WideString reopen = bTempCopy ? pDoc->GetUserPath() : path;
  // The reopened document is the same one to the user: it keeps the
  // answers of the changed-on-disk prompt.
  const int remember = pDoc->GetReloadRemember();
  const int decision = pDoc->GetReloadDecision();
  // Neither the old document nor its view is touched after this call; all that is needed later is
  // already in locals.
  pDoc->OnCloseDocument();  // the view goes with its frame, later
  // A document read through a temporary copy is read through a new one.
  if (bTempCopy)
    pApp->SetOpenThroughCopyPath(reopen);

  CPE_Document* pNew = pTemplate->OpenDocumentFile(&reopen, TRUE);
  pApp->SetOpenThroughCopyPath(CFX_WideString());  // also when the open failed early
  if (pNew)
    pNew->SetReloadAnswers(remember, decision);
  CPE_View* pNewView = pNew ? pNew->GetFirstView() : nullptr;
  // A document that opened without a view still counts as reopened, but gets no saved place and no
  // closing event.
  if (!pNewView)
    return pNew ? 1 : 0;
  CPE_Preview* pNewPreview = pNewView->GetPreview();
  if (hasState && pNewPreview && pNewPreview->GetViewer()) {
    const int count = pNewPreview->GetPageCount();
    // The rewritten file may be shorter: saved page 9 of a file that now has 5 pages falls back to
    // page 0.
    const int page = state.page >= 0 && state.page < count ? state.page : 0;
    // A mode outside 0 to 5 leaves the new view's own layout in place.
    if (state.mode >= 0 && state.mode <= 5)
      pNewPreview->SetPageLayoutMode(state.mode);
    pNewPreview->GetViewer()->SetCoverPage(state.coverPage ? 1 : 0);
    pNewView->GotoPage(page, nullptr);
    if (state.zoomMode > 0 && zoom > 0)
      pNewPreview->ApplyZoom(state.zoomMode, zoom);
    // The position comes last, since changing the layout, page or zoom after it could move the
    // view away again.
    pNewPreview->GoToPagePoint(page, state.posX, state.posY);
  }
  // The event needs the view's document-view object; without one it is left out and the result is
  // still 1.
  if (pNewView->GetDocViewImpl())
    pApp->RaiseDocDidReload(pNewView->GetDocViewImpl(), value);
  return 1;
}
