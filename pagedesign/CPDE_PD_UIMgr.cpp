/*
 * Adds a heading and four buttons to the host's task pane and carries out their commands. Each
 * button's user data holds its index and the manager. A click runs the add command at once, while
 * the drop-down shows a shared menu and hands the chosen command to RunMenuCommand, which picks
 * the method by index. Headers and footers, backgrounds and watermarks share one dialog template
 * and one removal template on the active document. Bates numbers are added to a list of files, and
 * removed from the active document or, without one, from such a list. Init comes first; the
 * destructor undoes only what Init recorded.
 */
#include "pagedesign/CPDE_PD_UIMgr.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Page.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/batch/CPDE_AddFilesDlg.h"
#include "pagedesign/batch/CPDE_PDBatchJobMgr.h"
#include "pagedesign/batch/CPDE_PDErrorDlg.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "pagedesign/dialogs/CPDE_PDBackgroundSettingsDlg.h"
#include "pagedesign/dialogs/CPDE_PDHeaderFooterSettingsDlg.h"
#include "pagedesign/dialogs/CPDE_PDWatermarkSettingsDlg.h"
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"
#include "pagedesign/elements/CPDE_PDWatermarkElement.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr const char kSection[] = "Quillon";
constexpr const char kPageName[] = "Pages";
constexpr const char kGroupName[] = "Pages";
constexpr UINT kSectionTitle = 19721;
// A permission bit as in a PDF's encryption dictionary: bit 4, value 8, covers changing the
// document's contents.
constexpr DWORD kModifyContents = 8;

// One row per button. The row's position becomes the index in PD_ButtonContext, firstText ends up
// as the title and secondText as the tooltip.
struct ButtonSpec {
  const char* name;
  UINT firstText;
  UINT secondText;  // shown beside the image
  UINT image;
  PDE_DropDownProc menu;
  PDE_ComputeEnabledProc enabled;
};

// The order of the rows is a contract with the switches in RunMenuCommand: moving a row would make
// its button run another kind's command. RegisterTaskPaneItems loops to a literal 4, so a new row
// needs that bound raised too. Bates Number is enabled by HasHost because its commands can work on
// a file list with no document open.
const ButtonSpec kButtons[] = {
    {"Header and Footer", 4514, 6180, 526, &CPDE_PD_UIMgr::OnHeaderFooterMenu,
     &CPDE_PD_UIMgr::CanEditPages},
    {"Background", 4513, 4466, 527, &CPDE_PD_UIMgr::OnBackgroundMenu, &CPDE_PD_UIMgr::CanEditPages},
    {"Watermark", 6182, 4467, 528, &CPDE_PD_UIMgr::OnWatermarkMenu, &CPDE_PD_UIMgr::CanEditPages},
    {"Bates Number", 4490, 4489, 535, &CPDE_PD_UIMgr::OnBatesMenu, &CPDE_PD_UIMgr::HasHost},
};

PD_ButtonContext* Context(PDE_Value value) { return reinterpret_cast<PD_ButtonContext*>(value); }

// Handed to the host as the release callback of the button record; it frees the context that
// RegisterTaskPaneItems allocated with new.
void ReleaseContext(PDE_Value value) { delete Context(value); }

// A click runs the kind's add command.
void OnButtonClick(PDE_Value value) {
  if (PD_ButtonContext* context = Context(value); context && context->pMgr)
    context->pMgr->RunMenuCommand(context->index, CPDE_PD_UIMgr::kAddCommand);
}

// The menu only returns a command, which runs after the menu has been destroyed. The test for a
// positive value drops both 0 (nothing chosen) and -1 (no menu). For example, 3145 on the button
// with index 1 ends in AddBackGround(TRUE).
void ShowMenuFor(PDE_Value value, int left, int top, int right, int bottom, BOOL withUpdate) {
  PD_ButtonContext* context = Context(value);
  if (!context || !context->pMgr) return;
  const FX_RECT rect(left, top, right, bottom);
  const int command = context->pMgr->ShowElementMenu(rect, withUpdate);
  if (command > 0) context->pMgr->RunMenuCommand(context->index, command);
}

// A kind's Remove pass on the active document: the element asks first,
// says when there is none and makes one undo step; a changed document is
// refreshed.
template <typename Element>
void RemoveElement(CPDE_PD_UIMgr* pMgr, const FX_WCHAR* trace, BOOL bTraceFirst) {
  IPDE_App* pApp = pMgr->GetModule() ? pMgr->GetModule()->GetApp() : nullptr;
  if (!pApp) return;
  // With bTraceFirst the request is logged even when no document is open; without it, a request
  // that finds no document leaves no trace.
  if (bTraceFirst) pApp->WriteLog(trace);
  IPDE_PEDocument* pDoc = pApp->GetActiveDocument();
  if (!pDoc) return;
  if (!bTraceFirst) pApp->WriteLog(trace);
  Element element(pDoc, pMgr);
  const int result = element.Remove(FALSE);
  // Only results 1 and 2 refresh the view; after any other result the pages shown are left as they
  // are.
  if (result == 1 || result == 2) RefreshDocument(pDoc, 0);
}

// A kind's settings dialog on the active document, run to its end: the
// dialog finds the existing element, asks about it and applies the result.
template <typename Dialog, typename Make>
void RunSettingsDialog(CPDE_PD_UIMgr* pMgr, const FX_WCHAR* trace, Make make) {
  // The checks for host, document and main window come before make is called, so the callers'
  // lambdas can use both of their arguments without testing them.
  IPDE_App* pApp = pMgr->GetModule() ? pMgr->GetModule()->GetApp() : nullptr;
  if (!pApp) return;
  pApp->WriteLog(trace);
  IPDE_PEDocument* pDoc = pApp->GetActiveDocument();
  if (!pDoc) return;
  QWidget* pMain = platform::WidgetFromWindow(pApp->GetMainHWnd());
  if (!pMain) return;
  std::unique_ptr<Dialog> dialog = make(pDoc, pMain);
  // The test is made at compile time, so each dialog class needs only the DoModal form used for
  // it; an ordinary if would have to compile both calls for every class.
  if constexpr (std::is_same_v<Dialog, CPDE_PDHeaderFooterSettingsDlg>)
    dialog->DoModal(0);  // headers and footers: the document is searched first
  else
    dialog->DoModal();
}

// The text with its "%s" and "%d" places filled in turn.
CFX_WideString FillPlaces(CFX_WideString text, const std::vector<CFX_WideString>& values) {
  // The search resumes behind each inserted value, so a "%d" or "%s" inside a value is never
  // filled. With "%d of %s" and the values "3" and "%d", the first step gives "3 of %s" with from
  // 1, the second gives "3 of %d" with from 7.
  int from = 0;
  for (const CFX_WideString& value : values) {
    const int s = text.Find(u"%s", from), d = text.Find(u"%d", from);
    // Takes whichever place comes first, or the only one found. When neither is left, at is -1 and
    // the remaining values are dropped; places without a value stay in the text as they are.
    const int at = s < 0 ? d : d < 0 ? s : std::min(s, d);
    if (at < 0) break;
    text = text.Left(at) + value + text.Mid(at + 2);
    from = at + value.GetLength();
  }
  return text;
}

CFX_WideString Number(size_t value) { return CFX_WideString::FormatInteger(static_cast<int>(value)); }

}  // namespace

CPDE_PD_UIMgr::CPDE_PD_UIMgr(CPDE_PageDesignModule* pModule) : m_pModule(pModule) {}

// The two flags keep a manager whose Init failed or was never called from unregistering what it
// did not register. The module is still asked for its host here, so it must not be gone before the
// manager.
CPDE_PD_UIMgr::~CPDE_PD_UIMgr() {
  if (m_bRegisteredHandler && m_pModule && m_pModule->GetApp())
    m_pModule->GetApp()->UnregisterAppEventHandler(this);
  if (m_bRegisteredClass) platform::UnregisterControlClass(kPreviewClass);
}

BOOL CPDE_PD_UIMgr::Init() {
  // No factory: a plain window that never erases its background; the
  // preview control paints it.
  m_bRegisteredClass = platform::RegisterControlClass(kPreviewClass, nullptr);
  // Returning before the handler is registered means a failed Init leaves nothing behind, and
  // CreateUIMgr can simply drop the manager.
  if (!m_bRegisteredClass) return FALSE;
  // A missing host is not a failure: the class alone is registered and Init still succeeds.
  if (IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr) {
    pApp->RegisterAppEventHandler(this);
    m_bRegisteredHandler = TRUE;
  }
  return TRUE;
}

void CPDE_PD_UIMgr::RegisterTaskPaneItems() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return;
  // The heading: a separator record whose style -1 makes it a label.
  PDE_ToolPaneButtonInfo header;
  header.nAttribute1 = 1;
  header.nOption = -1;
  header.tooltip = m_pModule->LoadText(kSectionTitle);
  pUIMgr->AddTaskPanelPageGroupButton(kPageName, kGroupName, &header);
  for (int i = 0; i < 4; ++i) {
    const ButtonSpec& spec = kButtons[i];
    PDE_ToolPaneButtonInfo info;
    info.name = spec.name;
    info.title = m_pModule->LoadText(spec.firstText);
    info.tooltip = m_pModule->LoadText(spec.secondText);
    info.pBitmap = pApp->LoadCachedImage(nullptr, spec.image);
    info.nAttribute1 = 0;
    info.nOption = 3;  // style: image, text and drop-down arrow
    // The context is allocated per button and freed through ReleaseContext. It holds a plain
    // pointer to this manager, so the button callbacks may run only while the manager lives.
    info.userData = reinterpret_cast<PDE_Value>(new PD_ButtonContext{i, this});
    info.release = &ReleaseContext;
    info.execute = &OnButtonClick;
    // The cast removes the type, so the compiler no longer checks the signature here; the type of
    // ButtonSpec's menu field is what keeps these functions matching PDE_DropDownProc.
    info.pCallback2 = reinterpret_cast<void*>(spec.menu);
    info.enabled = spec.enabled;
    pUIMgr->AddTaskPanelPageGroupButton(kPageName, kGroupName, &info);
  }
}

// Follows the chain from the button to the active document, where any missing link gives null.
// With no document open the answer is therefore 0 and the button is disabled.
int CPDE_PD_UIMgr::CanEditPages(PDE_Value value) {
  PD_ButtonContext* context = Context(value);
  CPDE_PageDesignModule* pModule = context && context->pMgr ? context->pMgr->GetModule() : nullptr;
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->IsAllowed(kModifyContents) && pDoc->GetModuleValue() == 0 ? 1 : 0;
}

// Looks at no document, so what the Bates commands may do to an open one has to be checked when
// they run.
int CPDE_PD_UIMgr::HasHost(PDE_Value value) {
  PD_ButtonContext* context = Context(value);
  CPDE_PageDesignModule* pModule = context && context->pMgr ? context->pMgr->GetModule() : nullptr;
  return pModule && pModule->GetApp() ? 1 : 0;
}

void CPDE_PD_UIMgr::OnHeaderFooterMenu(PDE_Value value, int left, int top, int right, int bottom) {
  ShowMenuFor(value, left, top, right, bottom, TRUE);
}

void CPDE_PD_UIMgr::OnBackgroundMenu(PDE_Value value, int left, int top, int right, int bottom) {
  ShowMenuFor(value, left, top, right, bottom, TRUE);
}

void CPDE_PD_UIMgr::OnWatermarkMenu(PDE_Value value, int left, int top, int right, int bottom) {
  ShowMenuFor(value, left, top, right, bottom, TRUE);
}

// Bates numbers have no update command: the menu is shown without it, and RunMenuCommand ignores
// it for index 3 as well.
void CPDE_PD_UIMgr::OnBatesMenu(PDE_Value value, int left, int top, int right, int bottom) {
  ShowMenuFor(value, left, top, right, bottom, FALSE);
}

int CPDE_PD_UIMgr::ShowElementMenu(const FX_RECT& rect, BOOL withUpdate) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (!pApp) return -1;
  HMENU hMenu = platform::LoadMenuHandle(kSection, kMenuId);
  if (!hMenu) return -1;
  pApp->TranslateMenu(1, nullptr, kSection, hMenu, kMenuId);
  QMenu* pPopup = platform::GetSubMenu(platform::QMenuFromHMenu(hMenu), 0);
  int command = 0;
  if (pPopup) {
    // The menu is loaded for this call and destroyed at its end, so taking Update out here does
    // not change what the next button shows.
    if (!withUpdate) {
      if (QAction* pUpdate = platform::FindMenuCommand(pPopup, kUpdateCommand))
        pPopup->removeAction(pUpdate);
    }
    command = pApp->TrackAppPopupMenu(platform::HMenuFromQMenu(pPopup), rect.left, rect.bottom, 1,
                                      pApp->GetMainHWnd(), nullptr, 0);
  }
  // The popup is a submenu of this handle, so the handle is destroyed only once tracking has
  // ended. If there was no popup, command is still 0, the same as choosing nothing.
  platform::DestroyMenuHandle(hMenu);
  return command;
}

// Commands other than the three known ones, and kinds outside 0 to 3, do nothing. Add and Update
// share a path and differ only in the flag passed on.
void CPDE_PD_UIMgr::RunMenuCommand(int kind, int command) {
  const bool update = command == static_cast<int>(kUpdateCommand);
  if (command == static_cast<int>(kAddCommand) || update) {
    switch (kind) {
      case 0: AddHeaderFooter(update); break;
      case 1: AddBackGround(update); break;
      case 2: AddWaterMark(update); break;
      case 3: if (!update) AddBatesNumber(); break;
      default: break;
    }
  } else if (command == static_cast<int>(kRemoveCommand)) {
    switch (kind) {
      case 0: RemoveHeaderFooter(); break;
      case 1: RemoveBackGround(); break;
      case 2: RemoveWaterMark(); break;
      case 3: RemoveBatesNumber(); break;
      default: break;
    }
  }
}

// Returns null when there is no host UI, so the result has to be tested before use. A window
// obtained here is given back through CloseProgress.
IReader_UIProgress* CPDE_PD_UIMgr::OpenProgress(HWND hParent) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->CreateProgress(hParent, 1) : nullptr;
}

// Accepts null, so the result of OpenProgress can be passed back without a test.
void CPDE_PD_UIMgr::CloseProgress(IReader_UIProgress* pProgress) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (pUIMgr && pProgress) pUIMgr->DestroyProgress(pProgress);
}

// Gives 0 when there is no host UI to show the box; that is not the id of a standard button, as
// IDOK is 1.
int CPDE_PD_UIMgr::ShowMessage(const CFX_WideString& text, UINT style, const CFX_WideString& caption,
                               void* pCheckBox, PDE_Value reserved, HWND hOwner) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), style, caption, pCheckBox, reserved, hOwner) : 0;
}

void CPDE_PD_UIMgr::AddHeaderFooter(BOOL bUpdate) {
  RunSettingsDialog<CPDE_PDHeaderFooterSettingsDlg>(this, u"AddHeaderFooter", [&](IPDE_PEDocument* pDoc, QWidget* pMain) {
    return std::make_unique<CPDE_PDHeaderFooterSettingsDlg>(pDoc, m_pModule, bUpdate ? 1 : 0, pMain);
  });
}
// This dialog takes the update flag before the module, the reverse of the other two.
void CPDE_PD_UIMgr::AddBackGround(BOOL bUpdate) {
  RunSettingsDialog<CPDE_PDBackgroundSettingsDlg>(this, u"PageDesigner:AddBackGround", [&](IPDE_PEDocument* pDoc, QWidget* pMain) {
    return std::make_unique<CPDE_PDBackgroundSettingsDlg>(pDoc, bUpdate ? 1 : 0, m_pModule, pMain);
  });
}
void CPDE_PD_UIMgr::AddWaterMark(BOOL bUpdate) {
  RunSettingsDialog<CPDE_PDWatermarkSettingsDlg>(this, u"PageDesigner:AddWaterMark", [&](IPDE_PEDocument* pDoc, QWidget* pMain) {
    return std::make_unique<CPDE_PDWatermarkSettingsDlg>(pDoc, m_pModule, bUpdate ? 1 : 0, pMain);
  });
}
void CPDE_PD_UIMgr::RemoveHeaderFooter() {
  RemoveElement<CPDE_PDHeaderFooterElement>(this, u"PageDesigner:RemoveHeaderFooter", TRUE);
}
void CPDE_PD_UIMgr::RemoveBackGround() {
  RemoveElement<CPDE_PD_BackgroundElement>(this, u"PageDesigner:RemoveBackGround", TRUE);
}
void CPDE_PD_UIMgr::RemoveWaterMark() {
  // Its trace line is written only once there is a document.
  RemoveElement<CPDE_PDWatermarkElement>(this, u"PageDesigner:RemoveWaterMark", FALSE);
}
namespace {

// The two captions have a place for kBatesName. The applied and removed texts take two counts in a
// fixed order: first the files done, then the files listed.
constexpr UINT kAddCaption = 4468;
constexpr UINT kRemoveCaption = 4463;
constexpr UINT kBatesName = 4489;
constexpr UINT kNoDocumentsText = 4430;
constexpr UINT kAppliedText = 4429;
constexpr UINT kRemovedText = 4503;

}  // namespace

// Runs in a fixed order: list the files, take the settings from one of them, number them all,
// refresh those that are open, show the errors, release the entries. Cancelling the settings
// dialog skips only the numbering.
void CPDE_PD_UIMgr::AddBatesNumber() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (!pApp) return;
  pApp->WriteLog(u"PageDesigner:AddBatesNumber");
  QWidget* pMain = platform::WidgetFromWindow(pApp->GetMainHWnd());
  if (!pMain) return;
  CPDE_AddFilesDlg files(m_pModule, pMain);
  const CFX_WideString caption = FillPlaces(m_pModule->LoadText(kAddCaption), {m_pModule->LoadText(kBatesName)});
  if (files.DoModal(caption, 0) != IDOK) return;
  // These are plain pointers that stay in use until ReleaseFileEntries at the end, so nothing may
  // touch them after that call.
  const std::vector<PDE_PD_FILE_ENTRY*> entries = files.GetFileEntries();
  // The settings come from the last file that can be opened as a PDF.
  PDE_PD_FILE_ENTRY* pTemplate = nullptr;
  // A file that is not a PDF counts only if it has a converted copy. With a.pdf followed by an
  // unconverted text file, the search passes over the text file and takes a.pdf.
  for (auto it = entries.rbegin(); it != entries.rend() && !pTemplate; ++it)
    if (!(*it)->nonPdf || !(*it)->convertedPath.IsEmpty()) pTemplate = *it;
  if (!pTemplate) {
    ShowMessage(m_pModule->LoadText(kNoDocumentsText), MB_ICONINFORMATION);
    return;
  }
  std::unique_ptr<CPF_BatchJobTemplate<CPDE_PDBatesNumberingElement>> job;
  std::vector<PDE_PD_BATCH_RESULT> errors;
  {
    // Declared before the dialog so that it is destroyed after it: the dialog may be working on
    // the document this parser owns.
    std::unique_ptr<CPDF_Parser> parser;
    std::unique_ptr<CPDE_PDHeaderFooterSettingsDlg> settings;
    // A listed file that is already open is shown from its open document; only the others are
    // parsed from disk.
    if (pTemplate->pDocument) {
      settings = std::make_unique<CPDE_PDHeaderFooterSettingsDlg>(pTemplate->pDocument, m_pModule, pMain);
    } else {
      parser = std::make_unique<CPDF_Parser>();
      const CFX_WideString& path = pTemplate->nonPdf ? pTemplate->convertedPath : pTemplate->path;
      // The password belongs to the listed PDF itself, so it is not set for a converted copy, and
      // it has to be set before parsing starts.
      if (!pTemplate->nonPdf && !pTemplate->password.IsEmpty()) parser->SetPassword(pTemplate->password.c_str());
      parser->StartParse(path.UTF8Encode().c_str());
      // If the parser yields no document, settings stays null and the numbering is skipped, but
      // the steps after this block still run.
      if (CPDF_Document* pDoc = parser->GetDocument())
        settings = std::make_unique<CPDE_PDHeaderFooterSettingsDlg>(pDoc, m_pModule, pMain);
    }
    if (settings && settings->DoModal(1) == IDOK) {
      // The run's settings outlive the dialog and the template's parser.
      std::unique_ptr<_tagPDE_PD_SETTINGS> chosen = settings->GetSettings().Clone();
      // The dialog goes before the parser whose document it may use, and both are gone before the
      // run starts on the files, the template among them.
      settings.reset();
      parser.reset();
      job = std::make_unique<CPF_BatchJobTemplate<CPDE_PDBatesNumberingElement>>(this);
      job->BuildBatesElements(entries, this);
      const int done = job->ApplyToAll(*chosen, files.GetOutputOptions(), &errors);
      ShowMessage(FillPlaces(m_pModule->LoadText(kAppliedText), {Number(static_cast<size_t>(done)), Number(entries.size())}),
                  MB_ICONINFORMATION);
      // A log that could not be written is reported on its own, after the result; it does not
      // change the count shown.
      if (!job->GetLogError().IsEmpty()) {
        pApp->WriteLog(u"PageDesigner:AddBatesNumber [no log file] " + job->GetLogError());
        ShowMessage(u"The log file could not be written:\n" + job->GetLogError(), MB_ICONEXCLAMATION);
      }
    }
  }
  // The listed open documents show their pages again. Their modified state
  // is cleared only when they had no unsaved changes when listed or the run
  // saved them over their own file, and never when the run changed them
  // without saving.
  for (PDE_PD_FILE_ENTRY* pEntry : entries) {
    IPDE_PEDocument* pDoc = pEntry->pDocument;
    if (!pDoc) continue;
    // Only pages that have been parsed hold content that can be out of date, so the others are not
    // reloaded.
    for (int i = pDoc->GetPageCount() - 1; i >= 0; --i) {
      IPDE_PEPage* pPage = pDoc->GetPage(i);
      CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
      if (pPDFPage && pPDFPage->IsParsed()) pDoc->ReloadPage(i, 1);
    }
    // Without a run job is null and wasModified alone decides. A document with earlier changes
    // that the run saved over its own file is cleared; one with earlier changes that was not saved
    // in place stays modified.
    if (job && job->LeftUnsaved(pDoc)) continue;
    if (!pEntry->wasModified || (job && job->SavedInPlace(pDoc))) pDoc->ClearModified();
  }
  // The job was built from the entries, so it ends before they are released; the errors are in
  // their own vector and remain for the dialog.
  job.reset();
  if (!errors.empty()) {
    CPDE_PDErrorDlg dialog(m_pModule, pMain);
    dialog.DoModal(errors);
  }
  files.ReleaseFileEntries();
}

// Works on the active document if there is one and offers the file list only when there is none.
void CPDE_PD_UIMgr::RemoveBatesNumber() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (!pApp) return;
  pApp->WriteLog(u"PageDesigner:RemoveBatesNumber");
  if (IPDE_PEDocument* pDoc = pApp->GetActiveDocument()) {
    // The Bates button is enabled without regard to the document, unlike the other three, so the
    // check is made here.
    if (!CheckOpenDocumentAllowed(pDoc, m_pModule, FALSE)) return;
    CPDE_PDBatesNumberingElement element(pDoc, this);
    const int result = element.Remove(FALSE);
    if (result == 1 || result == 2) RefreshDocument(pDoc, 0);
    // Returns whatever the result was: an open document without Bates numbers does not lead on to
    // the file list.
    return;
  }
  QWidget* pMain = platform::WidgetFromWindow(pApp->GetMainHWnd());
  if (!pMain) return;
  CPDE_AddFilesDlg files(m_pModule, pMain);
  const CFX_WideString caption = FillPlaces(m_pModule->LoadText(kRemoveCaption), {m_pModule->LoadText(kBatesName)});
  if (files.DoModal(caption, 1) != IDOK) return;
  const std::vector<PDE_PD_FILE_ENTRY*> entries = files.GetFileEntries();
  std::vector<PDE_PD_BATCH_RESULT> errors;
  {
    CPF_BatchJobTemplate<CPDE_PDBatesNumberingElement> job(this);
    job.BuildBatesElements(entries, this);
    const int saved = job.RemoveFromAll(files.GetOutputOptions(), &errors);
    ShowMessage(FillPlaces(m_pModule->LoadText(kRemovedText), {Number(static_cast<size_t>(saved)), Number(entries.size())}),
                MB_ICONINFORMATION);
    files.ReleaseFileEntries();
  }
  // The list was filled by the job but does not belong to it, so it can be shown after the job is
  // gone.
  if (!errors.empty()) {
    CPDE_PDErrorDlg dialog(m_pModule, pMain);
    dialog.DoModal(errors);
  }
}
