// Printing every open document (command 3293): each in turn with its own
// Print command or quietly with the saved settings, as the preferences say,
// under a progress window that can stop before the next document.

#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "api/pde_ui_types.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_View.h"
#include "app/shell/print_settings.h"
#include "platform/ui/win_ui_types.h"

namespace {

constexpr UINT kAskPrintAllTabs = 6150;
constexpr UINT kBatchPrintingCaption = 6151;
constexpr UINT kDontShowAgain = 6154;
constexpr UINT kOneNotPrintable = 5210;
constexpr UINT kManyNotPrintable = 5459;

// A frame without a view, or a view without a document, counts as not printable. A true result
// therefore also guarantees that the view and its document exist, which the print loop relies on
// when it uses both unchecked.
bool IsPrintable(CPE_ChildFrame* pFrame) {
  CPE_View* pView = pFrame ? pFrame->GetView() : nullptr;
  CPE_Document* pDoc = pView ? pView->GetDocument() : nullptr;
  return pDoc && pDoc->CanPrintDocument();
}

}  // namespace

void CMainFrame::OnPrintAllTabs() {
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  const std::vector<CPE_ChildFrame*> frames = GetChildFrames();
  int printable = 0;
  for (CPE_ChildFrame* pFrame : frames)
    printable += IsPrintable(pFrame) ? 1 : 0;
  // Counted before anything is printed and kept for the closing message: 5 frames with 3 printable
  // give 2 here.
  const int notPrintable = static_cast<int>(frames.size()) - printable;

  CPE_Preferences& prefs = CPE_Preferences::Get();
  if (prefs.m_bShowBatchJobPrompt) {
    PDE_MsgBoxCheckInfo check;
    check.bShowCheckBox = 1;
    check.checkBoxText = kDontShowAgain;
    check.nCheckState = 0;
    const CFX_WideString text = LoadLangString("Quillon", kAskPrintAllTabs);
    const CFX_WideString caption = LoadLangString("Quillon", kBatchPrintingCaption);
    // Any answer but Yes leaves before the check box is read, so a tick made together with No is
    // not kept.
    if (pUIMgr->ShowMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION, caption, &check, 0, GetSafeHwnd()) !=
        IDYES)
      return;
    if (check.nCheckState)
      prefs.m_bShowBatchJobPrompt = 0;
    // Written after every Yes, ticked or not; the value is 0 once the box was ticked.
    pHost->GetRegistryManager()->WriteString(u"CmnSettings\\Print", u"bShowBatchPrintMsg",
                                             CFX_WideString::FormatInteger(prefs.m_bShowBatchJobPrompt).c_str());
  }

  // Printing goes on without a progress window when none is created, hence the null test at each
  // use.
  IReader_UIProgress* pProgress = pUIMgr->CreateProgress(GetSafeHwnd(), 1);
  if (pProgress)
    pProgress->SetRange(0, 100 * printable);
  // Counts printed documents, not frames. Each is worth 100 steps: with 3 printable the range is 0
  // to 300 and the position moves to 100, 200 and 300.
  int done = 0;
  for (CPE_ChildFrame* pFrame : frames) {
    if (pProgress && pProgress->IsCancelled())
      break;
    // Skipped before the counter moves, so the "(2/3)" in the progress text numbers printable
    // documents only.
    if (!IsPrintable(pFrame))
      continue;
    CPE_View* pView = pFrame->GetView();
    if (pProgress) {
      CFX_WideString text = pView->GetDocument()->GetTitle();
      text += u"(";
      text += CFX_WideString::FormatInteger(done + 1);
      text += u"/";
      text += CFX_WideString::FormatInteger(printable);
      text += u")";
      pProgress->SetText(text);
      pProgress->PumpMessages();
    }
    if (prefs.m_bShowBatchPrintSettingPrompt)
      pView->OnCommand(CPE_View::ID_FILE_PRINT);
    else
      PrintViewWithSavedSettings(pView);
    ++done;
    if (pProgress)
      pProgress->SetPos(100 * done);
  }
  if (pProgress)
    pUIMgr->DestroyProgress(pProgress);

  // Also reached after a cancel; documents the cancel left unprinted are not in this number.
  if (notPrintable > 0) {
    CFX_WideString format = LoadLangString("Quillon", notPrintable == 1 ? kOneNotPrintable : kManyNotPrintable);
    CFX_WideString text;
    // Only the first "%d" is replaced, and the 2 skips its two characters. A text without it is
    // shown unchanged.
    const int at = format.Find(u"%d");
    if (at >= 0) {
      text = format.Left(at);
      text += CFX_WideString::FormatInteger(notPrintable);
      text += format.Mid(at + 2);
    } else {
      text = format;
    }
    pUIMgr->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, CFX_WideString(), nullptr, 0, GetSafeHwnd());
  }
}
