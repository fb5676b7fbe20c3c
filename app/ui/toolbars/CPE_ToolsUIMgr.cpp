/*
 * Keeps one frame's toolbars, drop-down toolbars, status bar buttons and the flat list of buttons
 * that commands are routed through, and saves toolbar state in the settings store. Setup runs in
 * stages: CreateDefaultToolbars loads the built-in bars, then SetUpDefaultToolbars names, styles
 * and shows the buttons and applies the saved button state on top. A button command travels by id
 * through the routed list to the button's callbacks and then to its toolbar's handler. The layout
 * is either restored from a saved window state or arranged afresh by ResetToolbarLayout. Many
 * steps leave toolbars out while a document is embedded, and ribbon mode makes the creating calls
 * return null.
 */
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <set>

#include "api/CCmdUI.h"
#include "api/CReader_StatusBarBtn.h"
#include "api/CReader_ToolbarHandler.h"
#include "api/IPDE_App.h"
#include "api/IReader_FrameWnd.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/localisation.h"
#include "app/ui/toolbars/CPE_InnerToolBar.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/toolbar_host.h"
#include "app/ui/uimgr/CBCGUIInfo.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/CPE_StatusBarBtnImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "app/core/log_file.h"
#include "platform/ui/qt_string.h"

namespace {

// The two lists of button names that stay when an embedded frame limits
// toolbars to reading; the short one lacks "SaveAs".
const char* const kReaderButtonsLong[] = {
    "Open", "Save", "SaveAs", "Email", "PrevPage", "NextPage", "GoToPage", "Print", "Hand",
    "Select Text", "Annot", "Full Search", "Find Edit", "Find Prev", "Find Next", "Filter",
    "ActualSize", "FitPage", "FitWidth", "ZoomViewOut", "ZoomViewIn", "FromFile",
    "From Multiple Files", "Create From Blank Page", "Create From Clipboard", "CreateFromScanner",
    "Highlight", "Note Tool"};

// Both lists come from one table: the short one is the table with "SaveAs" filtered out before the
// search, so a name added to the table counts for both. An empty name matches nothing.
bool IsReaderButton(const CFX_ByteString& name, bool bShortList) {
  if (bShortList && name == "SaveAs") return false;
  for (const char* entry : kReaderButtonsLong) {
    if (name == entry) return true;
  }
  return false;
}

// The show-mask bits in processing order; a null name means the set's own
// View (0x2), favourite (0x20000) or Basic (0x10) toolbar.
struct MaskEntry {
  int bit;
  const char* name;
};
// ShowToolbarsByMask walks this table from the top, so the order here and not the bit value
// decides: mask 0x13 handles 0x2 first, then 0x10, then 0x1.
const MaskEntry kMaskEntries[] = {
    {0x2, nullptr},          {0x20000, nullptr},          {0x10, nullptr},
    {0x1, "View"},           {0x20, "ShowHideToolBarFind"}, {0x40, "ShowHideToolbarEditing"},
    {0x80, "Commenting"},    {0x100, "Drawing"},          {0x200, "Forms"},
    {0x400, "Format"},       {0x800, "Digital Signature"}, {0x1000, "Measure"},
    {0x2000, "Property"},    {0x4000, "Security"},        {0x8000, "Stamp"},
    {0x10000, "Typewriter"}};

// The built-in toolbars: resource, texts and images in button order.
constexpr UINT kBasicTitle = 5357;
constexpr UINT kBasicDescription = 6088;
constexpr UINT kViewTitle = 5348;
constexpr UINT kViewDescription = 6084;
// The image tables have no entries for separators: the ten Basic positions less two separators
// need eight, the twelve View positions less three need nine. CreateDefaultToolbars passes these
// counts as plain numbers, so they must change together with the tables.
const UINT kBasicImages24[] = {346, 347, 348, 349, 351, 352, 352, 365};
const UINT kBasicImages16[] = {367, 370, 369, 368, 372, 373, 373, 383};
const UINT kViewImages24[] = {354, 355, 357, 358, 359, 436, 360, 361, 362};
const UINT kViewImages16[] = {388, 389, 380, 379, 378, 435, 382, 381, 376};
const char* const kBasicNames[] = {"Open", "Save", "Print", "Email", "", "PrevPage",
                                   "NextPage", "GoToPage", "", "Hand"};
const char* const kViewNames[] = {"GoBack", "GoForward", "", "ActualSize", "FitPage", "FitWidth",
                                  "FitVisible", "", "ScaleIn", "ScaleOut", "", "RotateCW"};
// Entries match kBasicNames position for position. The 0 at index 7 belongs to GoToPage, which
// SetUpDefaultToolbars turns into an edit box; the zeros at 4 and 8 are the separators.
const UINT kBasicTexts[] = {6142, 6143, 6056, 6140, 0, 6134, 6135, 0, 0, 6064};
const UINT kViewTexts[] = {6137, 6138, 0, 6141, 6058, 6061, 4257, 0, 6059, 6062, 0, 6060};
constexpr int kGoToPageWidth = 88;
constexpr UINT kToolbarMenuTooltip = 5027;

template <size_t N>
std::vector<CFX_ByteString> NameList(const char* const (&names)[N]) {
  return std::vector<CFX_ByteString>(std::begin(names), std::end(names));
}

bool HasButtons(CPE_ToolBarImpl* pToolbar) { return pToolbar && pToolbar->GetButtonCount() > 0; }

IReader_RegistryManager* Settings() {
  IPDE_App* pApp = ToolbarApp();
  return pApp ? pApp->GetRegistryManager() : nullptr;
}

// Splits the path at its last backslash and looks for the leaf among the parent's subkeys,
// ignoring case. "Windows\Toolbars\Toolbar\View" is thus the subkey "View" of
// "Windows\Toolbars\Toolbar". Without a store the answer is false, which ResetToolbarLayout treats
// like a toolbar that was never saved.
bool SectionExists(IReader_RegistryManager* pStore, const CFX_WideString& section) {
  if (!pStore) return false;
  // Looking must not create the key: its parent lists it or not.
  const FX_STRSIZE cut = section.ReverseFind(u'\\');
  const CFX_WideString parent = cut < 0 ? CFX_WideString() : section.Left(cut);
  const CFX_WideString leaf = cut < 0 ? section : section.Mid(cut + 1);
  const int nCount = pStore->CountSubKeys(parent.c_str());
  for (int i = 0; i < nCount; ++i) {
    CFX_WideString name;
    pStore->GetSubKeyName(name, parent.c_str(), i);
    if (name.EqualNoCase(leaf)) return true;
  }
  return false;
}

}  // namespace

CPE_ToolsUIMgr::CPE_ToolsUIMgr(IReader_FrameWnd* pFrame) : m_pFrame(pFrame) {}

CPE_ToolsUIMgr::~CPE_ToolsUIMgr() {
  m_RecentTools.clear();
  if (!IsRibbonModeOn()) {
    // Each pointer leaves the list before its object is deleted, so code reached from the
    // destructor that walks the list cannot meet a toolbar that is half gone. Toolbars created
    // with bOwned 0 are dropped from the list but left alive for their owner.
    while (!m_Toolbars.empty()) {
      CPE_ToolBarImpl* pToolbar = m_Toolbars.back();
      m_Toolbars.pop_back();
      if (pToolbar->IsOwned()) delete pToolbar;
    }
    while (!m_DropDownToolbars.empty()) {
      CPE_ToolBarImpl* pToolbar = m_DropDownToolbars.back();
      m_DropDownToolbars.pop_back();
      if (pToolbar->IsOwned()) delete pToolbar;
    }
  }
  while (!m_StatusBarButtons.empty()) {
    CReader_StatusBarBtn* pButton = m_StatusBarButtons.back();
    m_StatusBarButtons.pop_back();
    delete pButton;
  }
  // The routed list holds plain pointers and owns nothing, so it is emptied without deleting.
  m_RoutedButtons.clear();
}

// Embedded use has a section of its own, so buttons hidden there do not disturb the choice saved
// for the normal window. SaveToolbarButtons and LoadToolbarButtons both ask here, and the answer
// follows the state at the time of the call.
CFX_WideString CPE_ToolsUIMgr::ButtonSection() {
  return IsInPlaceActiveNow() ? CFX_WideString(u"EmbeddingWindows\\Toolbars\\ToolBarButtons")
                              : CFX_WideString(u"Windows\\Toolbars\\ToolBarButtons");
}

// Unlike ButtonSection, this path is the same in embedded and normal use. SaveToolbarLayout writes
// under it and ResetToolbarLayout tests whether it exists, so the two must go on sharing this
// function.
CFX_WideString CPE_ToolsUIMgr::ToolbarStateSection(const CFX_ByteString& name) {
  return CFX_WideString(u"Windows\\Toolbars\\Toolbar\\") + CFX_WideString::FromUTF8(name.c_str());
}

bool CPE_ToolsUIMgr::IsEmbedded() const { return IsInPlaceActiveNow(); }

// ---------------------------------------------------------------------------
// Toolbars

CReader_Toolbar* CPE_ToolsUIMgr::CreateToolbar(const char* name, const CFX_WideString& title,
                                               HWND hFrame, CReader_ToolbarHandler* pHandler,
                                               int bOwned) {
  if (IsRibbonModeOn() || !name) return nullptr;
  // A name already in use hands back the existing toolbar as it is: the new title, handler, frame
  // and bOwned are ignored, and OnToolbarCreated is not called again.
  if (CPE_ToolBarImpl* pExisting = FindToolbarByName(name)) return pExisting;
  auto* pToolbar = new CPE_ToolBarImpl(this, 0);
  // The count is read before the toolbar is added, so the first one gets kFirstToolbarMenuId
  // itself and the third kFirstToolbarMenuId + 2. UpdateToolbarMenus puts this id on the toolbar's
  // menu entry, and FindToolbarByCommand finds the way back.
  pToolbar->SetMenuCommandId(kFirstToolbarMenuId + GetToolbarCount());
  m_Toolbars.push_back(pToolbar);
  pToolbar->SetName(name);
  pToolbar->SetTitle(title);
  pToolbar->SetHandler(pHandler);
  pToolbar->SetOwned(bOwned);
  pToolbar->SetFrame(hFrame ? hFrame : (m_pFrame ? m_pFrame->GetFrameHWnd() : nullptr));
  // Called last, when the toolbar is listed and has its name, title, owner flag and frame, so the
  // handler may look it up in this set or add buttons to it.
  if (pHandler) pHandler->OnToolbarCreated(pToolbar);
  return pToolbar;
}

CReader_Toolbar* CPE_ToolsUIMgr::CreateDropDownToolbar(const char* name, const CFX_WideString& title,
                                                       HWND hFrame) {
  if (IsRibbonModeOn() || !name) return nullptr;
  for (CPE_ToolBarImpl* pToolbar : m_DropDownToolbars) {
    // Here a repeated name gives null, where CreateToolbar would return the toolbar already there.
    // Names are compared among the drop-downs alone, so a normal toolbar may carry the same one.
    if (pToolbar->GetName() == name) return nullptr;
  }
  auto* pToolbar = new CPE_ToolBarImpl(this, CPE_InnerToolBar::kDropDown);
  pToolbar->SetMenuCommandId(kFirstToolbarMenuId + GetToolbarCount());
  // Drop-downs live in a list of their own, so the loops over m_Toolbars that show, save, lock or
  // arrange bars do not reach them. SetOwned is not called, which leaves the default of 1: the set
  // deletes them.
  m_DropDownToolbars.push_back(pToolbar);
  pToolbar->SetName(name);
  pToolbar->SetTitle(title);
  pToolbar->SetFrame(hFrame ? hFrame : (m_pFrame ? m_pFrame->GetFrameHWnd() : nullptr));
  return pToolbar;
}

CReader_Toolbar* CPE_ToolsUIMgr::GetToolbarByName(const char* name, HWND hFrame, int bCreate) {
  if (IsRibbonModeOn() || !name) return nullptr;
  if (CPE_ToolBarImpl* pToolbar = FindToolbarByName(name)) return pToolbar;
  if (!bCreate) return nullptr;
  // A toolbar made on demand has a blank title, no handler and the set as its owner. It gets its
  // window at once, while one from CreateToolbar has none until its Create is called or its
  // buttons are loaded.
  auto* pToolbar = static_cast<CPE_ToolBarImpl*>(CreateToolbar(name, CFX_WideString(u" "), hFrame, nullptr, 1));
  if (pToolbar) pToolbar->CreateWindowDefault();
  return pToolbar;
}

CReader_ToolbarHandler* CPE_ToolsUIMgr::GetToolbarHandler(const char* name, HWND hFrame) {
  auto* pToolbar = static_cast<CPE_ToolBarImpl*>(GetToolbarByName(name, hFrame, 0));
  return pToolbar ? pToolbar->GetHandler() : nullptr;
}

int CPE_ToolsUIMgr::GetToolbarCount() { return static_cast<int>(m_Toolbars.size()); }

CReader_Toolbar* CPE_ToolsUIMgr::GetToolbar(int index) { return GetToolbarImpl(index); }

CPE_ToolBarImpl* CPE_ToolsUIMgr::GetToolbarImpl(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Toolbars.size())) return nullptr;
  return m_Toolbars[static_cast<size_t>(index)];
}

CPE_ToolBarImpl* CPE_ToolsUIMgr::FindToolbarByName(const CFX_ByteString& name) const {
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (pToolbar->GetName() == name) return pToolbar;
  }
  return nullptr;
}

CPE_ToolBarImpl* CPE_ToolsUIMgr::FindToolbarByCommand(int nMenuCmdId) const {
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (pToolbar->GetMenuCommandId() == nMenuCmdId) return pToolbar;
  }
  return nullptr;
}

// Asks the application's manager by frame window, because pFrame can be another frame than the one
// this set belongs to. This set's own list serves when there is no manager or no frame. The
// dynamic_cast turns a toolbar of another class into null, so callers must test the result.
CPE_ToolBarImpl* CPE_ToolsUIMgr::ToolbarOfFrameByName(IReader_FrameWnd* pFrame, const char* name) const {
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  if (pUIMgr && pFrame)
    return dynamic_cast<CPE_ToolBarImpl*>(pUIMgr->GetToolbarByName(name, pFrame->GetFrameHWnd(), 0));
  return FindToolbarByName(name);
}

void CPE_ToolsUIMgr::ShowToolbar(CReader_Toolbar* pToolbar, int bShow) {
  auto* pImpl = dynamic_cast<CPE_ToolBarImpl*>(pToolbar);
  // Requests are ignored until SetReady was called, so a toolbar still being set up cannot appear
  // half built.
  if (!pImpl || !pImpl->IsReady()) return;
  CPE_ToolBar* pBar = pImpl->GetToolBarWnd();
  if (!pBar) return;
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  IReader_FrameWnd* pMain = pUIMgr ? pUIMgr->GetMainFrame() : m_pFrame;
  // ResetToolbarLayout marks bars it gave no place. Such a bar is positioned here, before it
  // becomes visible, so it does not show up at a stale spot first. In-place use skips this step.
  if (pBar->NeedsPlacement() && !IsInPlaceActiveNow() && pMain) pMain->PlaceFloatingToolbar(pImpl);
  // In full screen a docked bar is turned into a floating one, 30 right of and 100 below the
  // window's top left corner. Its size is read before FloatAt and put back afterwards, so that
  // floating does not change it.
  if (pMain && pMain->IsFullScreen() && !pBar->IsFloatingBar()) {
    QWidget* pWindow = pMain->GetMainWindow();
    const QSize size = pBar->size();
    pBar->FloatAt((pWindow ? pWindow->frameGeometry().topLeft() : QPoint()) + QPoint(30, 100));
    pBar->resize(size);
  }
  pBar->setVisible(bShow != 0);
  if (QWidget* pParent = pBar->parentWidget()) pParent->update();
}

void CPE_ToolsUIMgr::DockToolbar(CReader_Toolbar* pToolbar) {
  auto* pImpl = dynamic_cast<CPE_ToolBarImpl*>(pToolbar);
  CPE_ToolBar* pBar = pImpl ? pImpl->GetToolBarWnd() : nullptr;
  if (pBar && pBar->IsFloatingBar()) pBar->Dock();
}

// ---------------------------------------------------------------------------
// Buttons and routing

CReader_ToolbarButton* CPE_ToolsUIMgr::FindButtonByCommand(int nCmdId) {
  // The toolbar made last wins when two carry the command.
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    // The favourites bar is passed over so that the search yields the button on another toolbar.
    // FindButtonInAll is the same search without this exception.
    if ((*it)->GetName() == "Favorite") continue;
    if (CPE_ToolBarBtnImpl* pButton = (*it)->FindButtonByCommandId(nCmdId)) return pButton;
  }
  return nullptr;
}

CPE_ToolBarBtnImpl* CPE_ToolsUIMgr::FindButtonInAll(int nCmdId) const {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    if (CPE_ToolBarBtnImpl* pButton = (*it)->FindButtonByCommandId(nCmdId)) return pButton;
  }
  return nullptr;
}

// With a window given, the first toolbar that has this window settles the answer, even when it
// lacks the command and the result is null. Drop-downs are searched as well in that case; with a
// null window they are not, since FindButtonByCommand walks m_Toolbars.
CPE_ToolBarBtnImpl* CPE_ToolsUIMgr::FindButtonForWindow(int nCmdId, CPE_ToolBar* pWindow) const {
  if (!pWindow) return static_cast<CPE_ToolBarBtnImpl*>(const_cast<CPE_ToolsUIMgr*>(this)->FindButtonByCommand(nCmdId));
  for (const auto* pList : {&m_Toolbars, &m_DropDownToolbars}) {
    for (CPE_ToolBarImpl* pToolbar : *pList) {
      if (pToolbar->GetToolBarWnd() == pWindow) return pToolbar->FindButtonByCommandId(nCmdId);
    }
  }
  return nullptr;
}

CReader_Toolbar* CPE_ToolsUIMgr::FindToolbarOfButton(CPE_ToolBar* pWindow, int nCmdId) {
  for (const auto* pList : {&m_Toolbars, &m_DropDownToolbars}) {
    for (CPE_ToolBarImpl* pToolbar : *pList) {
      if (pToolbar->GetToolBarWnd() == pWindow && pToolbar->FindButtonByCommandId(nCmdId)) return pToolbar;
    }
  }
  return nullptr;
}

int CPE_ToolsUIMgr::HasButtonNamed(const CFX_ByteString& name) const {
  // Separators have an empty entry in the built-in name tables, so an empty name is refused before
  // it could match one of them.
  if (name.IsEmpty()) return 0;
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (pToolbar->FindButtonObject(name)) return 1;
  }
  return 0;
}

// The list order is the routing order: when two buttons share an id, the one added first gets the
// command. The list holds bare pointers that the routing loops follow, so DropRoutedButton has to
// run before a button is deleted; it removes every entry for that pointer.
void CPE_ToolsUIMgr::AddRoutedButton(CPE_ToolBarBtnImpl* pButton, int bListed) {
  if (!pButton) return;
  pButton->SetListed(bListed);
  m_RoutedButtons.push_back(pButton);
}

void CPE_ToolsUIMgr::DropRoutedButton(CPE_ToolBarBtnImpl* pButton) {
  m_RoutedButtons.erase(std::remove(m_RoutedButtons.begin(), m_RoutedButtons.end(), pButton),
                        m_RoutedButtons.end());
}

CPE_ToolBarBtnImpl* CPE_ToolsUIMgr::GetRoutedButton(int index) const {
  if (index < 0 || index >= CountRoutedButtons()) return nullptr;
  return m_RoutedButtons[static_cast<size_t>(index)];
}

// Picks an id that no routed or status bar button uses, and reserves nothing: the id counts as
// taken once its button is in one of the two lists. Two calls with no button added in between
// return the same id. A result of 0 means the range is full.
int CPE_ToolsUIMgr::TakeRuntimeButtonId() const {
  std::set<int> used;
  for (CPE_ToolBarBtnImpl* pButton : m_RoutedButtons) used.insert(pButton->GetLookupId());
  for (CReader_StatusBarBtn* pButton : m_StatusBarButtons) {
    if (auto* pImpl = dynamic_cast<CPE_StatusBarBtnImpl*>(pButton)) used.insert(pImpl->GetCommandId());
  }
  // 48001 + count as long as that id is free; after removals the count can
  // point at an id still in use, so the next free one of the range is taken.
  const int nRange = kLastRuntimeButtonId - kFirstRuntimeButtonId + 1;
  const int nStart = CountRoutedButtons() + CountStatusBarButtons();
  for (int step = 0; step < nRange; ++step) {
    // With three routed buttons and one status bar button the first candidate is 48005, then 48006
    // and so on. The modulo wraps past the end of the range to its start, so nRange steps try each
    // id once.
    const int nCandidate = kFirstRuntimeButtonId + (nStart + step) % nRange;
    if (!used.count(nCandidate)) return nCandidate;
  }
  WriteLogLine(u"CPE_ToolsUIMgr: every toolbar button command id is in use; the button is refused");
  return 0;
}

int CPE_ToolsUIMgr::ExecuteButtonCommand(int nCmdId) {
  for (CPE_ToolBarBtnImpl* pButton : m_RoutedButtons) {
    // Id 0 stands for no command, as on separators, and must not run anything even if a button in
    // the list has it.
    if (pButton->GetLookupId() != nCmdId || !nCmdId) continue;
    // Read before the callback runs, because afterwards pButton itself may be gone. For the same
    // reason the toolbar pointer is compared with the list before it is used.
    CPE_ToolBarImpl* pToolbar = pButton->GetOwnerImpl();
    if (PDE_ExecuteProc execute = pButton->GetExecuteProc()) execute(pButton->GetUserData());
    // The callback may have taken the toolbar away: ask again.
    if (pToolbar && std::find(m_Toolbars.begin(), m_Toolbars.end(), pToolbar) != m_Toolbars.end() &&
        pToolbar->GetHandler())
      pToolbar->GetHandler()->OnCommand(nCmdId);
    // Leaving at the first match is also needed for the loop itself: the callback may have added
    // or dropped routed buttons, which would make its iterator invalid.
    return 1;
  }
  return 0;
}

int CPE_ToolsUIMgr::UpdateButtonCommand(int nCmdId, CCmdUI* pCmdUI) {
  if (!pCmdUI || !nCmdId) return 0;
  for (CPE_ToolBarBtnImpl* pButton : m_RoutedButtons) {
    if (pButton->GetLookupId() != nCmdId) continue;
    // A button without an enable callback counts as enabled. A result of 0 from this method means
    // that no routed button has the id, which is different from a button that is disabled.
    if (PDE_ComputeEnabledProc enabled = pButton->GetEnableProc())
      pCmdUI->Enable(enabled(pButton->GetUserData()) ? TRUE : FALSE);
    else
      pCmdUI->Enable(TRUE);
    if (PDE_ComputeMarkedProc checked = pButton->GetCheckProc())
      pCmdUI->SetCheck(checked(pButton->GetUserData()) ? 1 : 0);
    // The toolbar's handler comes last and gets the same pCmdUI, so what it sets replaces the
    // answer of the button's own callbacks.
    if (CPE_ToolBarImpl* pToolbar = pButton->GetOwnerImpl()) {
      if (CReader_ToolbarHandler* pHandler = pToolbar->GetHandler()) pHandler->OnUpdateCommand(nCmdId, pCmdUI);
    }
    return 1;
  }
  return 0;
}

// Passing a button in hands it over: the destructor deletes each entry, so the caller must not
// delete it while it is listed. A null pointer is ignored.
void CPE_ToolsUIMgr::AddStatusBarButton(CReader_StatusBarBtn* pButton) {
  if (pButton) m_StatusBarButtons.push_back(pButton);
}

CReader_StatusBarBtn* CPE_ToolsUIMgr::GetStatusBarButton(int index) const {
  if (index < 0 || index >= CountStatusBarButtons()) return nullptr;
  return m_StatusBarButtons[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// All toolbars at once

void CPE_ToolsUIMgr::LockToolbars(int bLock, int bRecalculate) {
  m_bLocked = bLock ? 1 : 0;
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    CPE_ToolBar* pBar = (*it)->GetToolBarWnd();
    if (!pBar || !HasButtons(*it)) continue;
    DWORD dwStyle = pBar->GetBarStyle();
    // Just the gripper bit changes and the bar's other styles stay: locking clears it, unlocking
    // sets it again. Bars without buttons are left alone. The layout of a single bar is
    // recalculated on unlocking, while the main window's geometry is refreshed in both cases if
    // bRecalculate is set.
    dwStyle = bLock ? (dwStyle & ~CBRS_GRIPPER) : (dwStyle | CBRS_GRIPPER);
    pBar->SetBarStyle(dwStyle);
    if (!bLock && bRecalculate) pBar->AdjustLayout();
  }
  if (bRecalculate && m_pFrame && m_pFrame->GetMainWindow()) m_pFrame->GetMainWindow()->updateGeometry();
}

void CPE_ToolsUIMgr::ShowAllToolbars(int nShowCommand) {
  const bool bEmbedded = IsEmbedded();
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    CPE_ToolBarImpl* pToolbar = *it;
    if (bEmbedded && (pToolbar->IsHiddenWhenEmbedded() || pToolbar->GetName() == "Favorite")) continue;
    // SW_SHOW is the one value that shows; any other show command hides the bar. Whether the bar
    // has buttons or is ready is not asked here.
    if (CPE_ToolBar* pBar = pToolbar->GetToolBarWnd()) pBar->setVisible(nShowCommand == SW_SHOW);
  }
}

void CPE_ToolsUIMgr::RememberVisibleToolbars() {
  m_RememberedBars.clear();
  const bool bEmbedded = IsEmbedded();
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (bEmbedded && pToolbar->GetName() == "Favorite") continue;
    CPE_ToolBar* pBar = pToolbar->GetToolBarWnd();
    // isHidden looks at the bar's own state and not at its parents, so a bar that is switched on
    // still counts while the main window itself is not on screen.
    if (pBar && !pBar->isHidden()) m_RememberedBars.push_back(pBar);
  }
}

int CPE_ToolsUIMgr::ShowHiddenToolbars() {
  if (m_RememberedBars.empty()) return 0;
  for (CPE_ToolBar* pBar : m_RememberedBars) {
    // A bar whose toolbar went meanwhile is not ours to show.
    for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
      if (pToolbar->GetToolBarWnd() == pBar) pBar->show();
    }
  }
  // Emptied after use, so a second call without a new RememberVisibleToolbars returns 0 and shows
  // nothing. The result 1 tells that there was a list to work on, not that a bar was shown.
  m_RememberedBars.clear();
  return 1;
}

int CPE_ToolsUIMgr::AnyToolbarVisible() {
  const bool bEmbedded = IsEmbedded();
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (bEmbedded && pToolbar->GetName() == "Favorite") continue;
    if (pToolbar->IsVisible()) return 1;
  }
  return 0;
}

int CPE_ToolsUIMgr::HasFloatingToolbar() {
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (pToolbar->IsVisible() && pToolbar->IsFloating()) return 1;
  }
  return 0;
}

CPE_ToolBarImpl* CPE_ToolsUIMgr::FindFloatingToolbarAt(int x, int y) {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    CPE_ToolBar* pBar = (*it)->GetToolBarWnd();
    // The corner must match exactly, since PlaceFloatingToolbar uses this to ask whether the very
    // spot it is about to use is taken. Hidden floating bars are found too, so the caller has to
    // check for that.
    if (pBar && pBar->IsFloatingBar() && pBar->frameGeometry().topLeft() == QPoint(x, y)) return *it;
  }
  return nullptr;
}

void CPE_ToolsUIMgr::DockFloatingToolbars(IReader_FrameWnd* pFrame) {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    CPE_ToolBar* pBar = (*it)->GetToolBarWnd();
    if (pBar && pBar->IsFloatingBar()) {
      pBar->Dock();
      if (QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr) {
        // Dock may bring the bar back to the area it was in before; this moves it to the top
        // unless it is there already. Without a main window the bars are docked and stay where
        // Dock puts them.
        if (pMain->toolBarArea(pBar) != Qt::TopToolBarArea) pMain->addToolBar(Qt::TopToolBarArea, pBar);
      }
    }
  }
}

void CPE_ToolsUIMgr::EnableDockingAll() {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) (*it)->EnableDocking(PDE_DOCK_TOP);
}

void CPE_ToolsUIMgr::AddDefaultStylesAll() {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) (*it)->AddDefaultStyles();
}

void CPE_ToolsUIMgr::UpdateAllSeparators() {
  const bool bEmbedded = IsEmbedded();
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (!HasButtons(pToolbar)) continue;
    if (bEmbedded && pToolbar->GetName() == "Favorite") continue;
    pToolbar->UpdateSeparators();
    if (bEmbedded && pToolbar->IsHiddenWhenEmbedded()) pToolbar->Show(0, 0);
  }
}

void CPE_ToolsUIMgr::SetCommandTargetAll(IReader_FrameWnd* pFrame) {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    if (!HasButtons(*it) || (*it)->GetName() == "Favorite") continue;
    (*it)->SetCommandTarget(pFrame ? pFrame->GetFrameHWnd() : nullptr);
  }
}

void CPE_ToolsUIMgr::SetDockSiteAll(IReader_FrameWnd* pFrame) {
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    if (!HasButtons(*it) || (*it)->GetName() == "Favorite") continue;
    (*it)->SetDockSite(pFrame);
  }
}

void CPE_ToolsUIMgr::ShowAllBasicButtons() {
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (pToolbar->GetName() != "Basic" && pToolbar->GetName() != "Zoom") continue;
    for (CPE_ToolBarBtnImpl* pButton : pToolbar->GetButtons()) pButton->SetShown(true);
  }
}

// Tells whether the toolbar has a shown button that counts. Separators, with id 0, do not, nor do
// buttons dropped for embedded use. On the View bar the name must also be in the reader list, so a
// View bar showing nothing but "GoBack" is empty, while one showing "FitPage" is not.
int CPE_ToolsUIMgr::IsToolbarEmpty(CPE_ToolBarImpl* pToolbar) {
  if (!pToolbar) return 1;
  const bool bEmbedded = IsEmbedded();
  const bool bView = pToolbar->GetName() == "View";
  for (CPE_ToolBarBtnImpl* pButton : pToolbar->GetButtons()) {
    if (pButton->GetLookupId() == 0) continue;
    if (bEmbedded && pButton->GetEmbeddedDrop()) continue;
    if (bView && !IsReaderButton(pButton->GetName(), false)) continue;
    if (pButton->IsShown()) return 0;
  }
  return 1;
}

// Hides each button whose name is not in the short reader list and returns 1 if a listed one
// exists. Listed buttons are counted even when hidden and are not shown here. On a result of 0 the
// other buttons are hidden already; ResetToolbarLayout then leaves the toolbar out of its row.
int CPE_ToolsUIMgr::RestrictToReaderButtons(CPE_ToolBarImpl* pToolbar) {
  if (!pToolbar) return 1;
  const bool bEmbedded = IsEmbedded();
  int nKept = 0;
  for (CPE_ToolBarBtnImpl* pButton : pToolbar->GetButtons()) {
    if (pButton->GetLookupId() == 0) continue;
    if (bEmbedded && pButton->GetEmbeddedDrop()) {
      pButton->SetShown(false);
      continue;
    }
    if (IsReaderButton(pButton->GetName(), true))
      ++nKept;
    else
      pButton->SetShown(false);
  }
  if (!nKept) return 0;
  pToolbar->UpdateSeparators();
  return 1;
}

void CPE_ToolsUIMgr::ShowToolbarsByMask(IReader_FrameWnd* pFrame, int nMask) {
  // A mask of 0 repeats the last one given: after a call with 0x12, a call with 0 shows View and
  // Basic again. Nothing is hidden for bits that are not set.
  if (nMask) m_nShowMask = nMask;
  if (!m_nShowMask || !pFrame) return;
  const bool bEmbedded = IsEmbedded();
  for (const MaskEntry& entry : kMaskEntries) {
    if (!(m_nShowMask & entry.bit)) continue;
    CPE_ToolBarImpl* pToolbar = nullptr;
    if (entry.name)
      pToolbar = ToolbarOfFrameByName(pFrame, entry.name);
    else if (entry.bit == kMaskOwnView)
      pToolbar = m_pViewToolbar;
    else if (entry.bit == kMaskFavorite)
      pToolbar = m_pFavoriteToolbar;
    else
      pToolbar = m_pBasicToolbar;
    if (!pToolbar) continue;
    if (bEmbedded && pToolbar->IsHiddenWhenEmbedded()) return;
    if (CPE_ToolBar* pBar = pToolbar->GetToolBarWnd()) pBar->show();
  }
}

void CPE_ToolsUIMgr::DockToolbarRightOf(IReader_FrameWnd* pFrame, CPE_ToolBarImpl* pToolbar,
                                        CPE_ToolBarImpl* pNeighbour) {
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  CPE_ToolBar* pBar = pToolbar ? pToolbar->GetToolBarWnd() : nullptr;
  if (!pMain || !pBar || pToolbar->IsDropDown()) return;
  // Remembered because taking a bar out of a QMainWindow hides it; each path below ends by putting
  // this state back.
  const bool bHidden = pBar->isHidden();
  pBar->Dock();
  CPE_ToolBar* pLeft = pNeighbour ? pNeighbour->GetToolBarWnd() : nullptr;
  // Without a docked neighbour in the top area there is no row to join, so the bar goes to the end
  // of that area.
  if (!pLeft || pLeft == pBar || pLeft->IsFloatingBar() || pMain->toolBarArea(pLeft) != Qt::TopToolBarArea) {
    pMain->addToolBar(Qt::TopToolBarArea, pBar);
    pBar->setVisible(!bHidden);
    return;
  }
  // The bars of the top area in their rows, from the laid-out positions.
  pMain->removeToolBar(pBar);
  std::vector<CPE_ToolBar*> top;
  for (CPE_ToolBar* pOther : pMain->findChildren<CPE_ToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (pOther != pBar && !pOther->IsFloatingBar() && pMain->toolBarArea(pOther) == Qt::TopToolBarArea)
      top.push_back(pOther);
  }
  // Gives reading order, by row and then from left to right: bars at (200,0), (0,30) and (0,0)
  // become (0,0), (200,0), (0,30). The entry after the neighbour is then either its right-hand one
  // or the start of the next row, which the comparison of y below tells apart.
  std::sort(top.begin(), top.end(), [](CPE_ToolBar* a, CPE_ToolBar* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  const auto at = std::find(top.begin(), top.end(), pLeft);
  CPE_ToolBar* pNext = at != top.end() && at + 1 != top.end() ? *(at + 1) : nullptr;
  if (pNext && pNext->y() == pLeft->y()) {
    pMain->insertToolBar(pNext, pBar);
  } else if (pNext) {
    // The neighbour ends its row: go before the next row, then join the
    // neighbour's row.
    pMain->insertToolBar(pNext, pBar);
    // Take rows [A B] and [C], with X to go right of B. Inserting before C gives [A B] [X C], the
    // break before C gives [A B] [X] [C], and removing X's own break gives [A B X] [C]. Without
    // the last two steps X would open the next row.
    pMain->insertToolBarBreak(pNext);
    if (pMain->toolBarBreak(pBar)) pMain->removeToolBarBreak(pBar);
  } else {
    pMain->addToolBar(Qt::TopToolBarArea, pBar);
  }
  pBar->setVisible(!bHidden);
}

void CPE_ToolsUIMgr::PlaceFloatingToolbar(IReader_FrameWnd* pFrame, CPE_ToolBarImpl* pToolbar) {
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  CPE_ToolBar* pBar = pToolbar ? pToolbar->GetToolBarWnd() : nullptr;
  if (!pMain || !pBar) return;
  // A frame not on screen yet has not laid its client area out below its
  // toolbars: lay it out first, so that the bar goes below them (it then
  // moves with the frame when the frame is placed and shown).
  if (!pMain->isVisible() && pMain->layout()) pMain->layout()->activate();
  QWidget* pClient = pMain->centralWidget() ? pMain->centralWidget() : pMain;
  // The start is a point just inside the client area, in screen coordinates because a floating bar
  // is a window of its own.
  QPoint point = pClient->mapToGlobal(QPoint(5, 35));
  for (int guard = 0; guard < 64; ++guard) {
    CPE_ToolBarImpl* pThere = FindFloatingToolbarAt(point.x(), point.y());
    CPE_ToolBar* pOther = pThere ? pThere->GetToolBarWnd() : nullptr;
    if (!pOther || pOther == pBar || pOther->isHidden()) break;
    // Bars are stacked downwards: a visible one 40 high at the point moves it down by 45, and the
    // new point is tested again. The guard ends the search after 64 steps, and the last point is
    // used.
    point.ry() += pOther->frameGeometry().height() + 5;
  }
  pBar->FloatAt(point);
  // Cleared so that ShowToolbar does not place the bar again and undo a move made by the user.
  pBar->SetNeedsPlacement(false);
}

// ---------------------------------------------------------------------------
// Built-in toolbars

int CPE_ToolsUIMgr::CreateDefaultToolbars(IReader_FrameWnd* pFrame) {
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_CONTAINER && pFrame->GetInPlaceFrame()) {
    // While a document is edited in place the toolbars belong to the inner frame, so it takes the
    // container's place. If its window has no frame object, the container is kept.
    if (IReader_FrameWnd* pInner = FrameFromHWnd(pFrame->GetInPlaceFrame())) pFrame = pInner;
  }
  HWND hFrame = pFrame ? pFrame->GetFrameHWnd() : nullptr;
  auto* pBasic = static_cast<CPE_ToolBarImpl*>(
      CreateToolbar("Basic", LoadLangString("Quillon", kBasicTitle), hFrame, nullptr, 1));
  if (!pBasic || !pBasic->LoadResourceButtons(CPE_ResourceModuleSource::Program(), kBasicToolbarId, 1, 0))
    return 0;
  pBasic->SetImages(nullptr, kBasicImages24, kBasicImages16, 8);
  pBasic->SetDescription(LoadLangString("Quillon", kBasicDescription));
  // Set after loading succeeded, so a non-null m_pBasicToolbar means that the buttons are there.
  // If View fails afterwards, the method returns 0 but Basic stays set and listed.
  m_pBasicToolbar = pBasic;
  auto* pView = static_cast<CPE_ToolBarImpl*>(
      CreateToolbar("View", LoadLangString("Quillon", kViewTitle), hFrame, nullptr, 1));
  if (!pView || !pView->LoadResourceButtons(CPE_ResourceModuleSource::Program(), kViewToolbarId, 1, 0))
    return 0;
  pView->SetImages(nullptr, kViewImages24, kViewImages16, 9);
  pView->SetDescription(LoadLangString("Quillon", kViewDescription));
  m_pViewToolbar = pView;
  return 1;
}

// Works through the stored pointers, so it does nothing for a bar that CreateDefaultToolbars could
// not load.
void CPE_ToolsUIMgr::SetDefaultButtonNames() {
  if (m_pBasicToolbar) m_pBasicToolbar->SetButtonNames(NameList(kBasicNames));
  if (m_pViewToolbar) m_pViewToolbar->SetButtonNames(NameList(kViewNames));
}

void CPE_ToolsUIMgr::SetDefaultButtonTexts() {
  if (m_pBasicToolbar)
    m_pBasicToolbar->SetButtonTexts(std::vector<UINT>(std::begin(kBasicTexts), std::end(kBasicTexts)));
  if (m_pViewToolbar)
    m_pViewToolbar->SetButtonTexts(std::vector<UINT>(std::begin(kViewTexts), std::end(kViewTexts)));
}

void CPE_ToolsUIMgr::SetUpDefaultToolbars(IReader_FrameWnd* pFrame) {
  // Names come first: the lookups of "GoToPage", "Open" and the others below go by name.
  SetDefaultButtonNames();
  SetDefaultButtonTexts();
  if (CPE_ToolBarImpl* pBasic = FindToolbarByName("Basic")) {
    if (auto* pPageBox = pBasic->FindButtonObject("GoToPage")) pPageBox->MakeEditBox(kGoToPageWidth);
    for (const char* name : {"Open", "FullScreen", "Save", "ChangeToolbarMode"}) pBasic->SetButtonFlag(name, 1);
  }
  if (CPE_ToolBarImpl* pEdit = FindToolbarByName("Edit")) pEdit->SetButtonFlag("Editor", 1);
  AddDefaultStylesAll();
  EnableDockingAll();
  BuildFavoriteToolbar(pFrame);
  SetCommandTargetAll(pFrame);
  SetDockSiteAll(pFrame);
  const bool bEmbedded = IsEmbedded();
  // Shows the buttons before LoadToolbarButtons applies the saved state; the other way round this
  // loop would bring back buttons the user had hidden. Separators are left to UpdateAllSeparators,
  // which has to run when it is settled which buttons show.
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (pToolbar->GetName() == "Favorite" || (bEmbedded && pToolbar->IsHiddenWhenEmbedded())) continue;
    for (CPE_ToolBarBtnImpl* pButton : pToolbar->GetButtons()) {
      if (pButton->IsSeparator()) continue;
      if (!pButton->GetEmbeddedDrop()) pButton->SetShown(true);
    }
  }
  LoadToolbarButtons(pFrame);
  UpdateAllSeparators();
  // The last step, because from here on ShowToolbar accepts requests for the two bars.
  if (m_pBasicToolbar) m_pBasicToolbar->SetReady();
  if (m_pViewToolbar) m_pViewToolbar->SetReady();
}

void CPE_ToolsUIMgr::ResetToolbarLayout(IReader_FrameWnd* pFrame, int bArrange) {
  IReader_RegistryManager* pStore = Settings();
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    CPE_ToolBar* pBar = pToolbar->GetToolBarWnd();
    if (!pBar || !HasButtons(pToolbar) || pToolbar->IsDropDown()) continue;
    // No saved section means the toolbar has no stored state yet: it is floated at a free spot and
    // hidden, to be shown on request or by the arranging part below.
    if (!SectionExists(pStore, ToolbarStateSection(pToolbar->GetName()))) {
      pToolbar->EnableDocking(PDE_DOCK_TOP);
      PlaceFloatingToolbar(pFrame, pToolbar);
      pBar->hide();
    }
    bool bAnyShown = false;
    for (CPE_ToolBarBtnImpl* pButton : pToolbar->GetButtons()) {
      if (!pButton->IsSeparator() && pButton->IsShown()) bAnyShown = true;
    }
    if (bAnyShown) {
      pToolbar->SetAllButtonsImageOnly();
    } else {
      // With all its buttons hidden, the toolbar would open as an empty bar. The buttons are
      // therefore switched on again and the bar itself is hidden instead.
      for (CPE_ToolBarBtnImpl* pButton : pToolbar->GetButtons()) {
        if (!pButton->IsSeparator()) pButton->SetShown(true);
      }
      pBar->hide();
    }
  }
  if (!bArrange) return;
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  // Stops repainting while bars are taken out and put back. It is switched on again at the end, so
  // a return added in between would leave the window frozen.
  if (pMain) pMain->setUpdatesEnabled(false);
  CPE_ToolBarImpl* pBasic = m_pBasicToolbar ? m_pBasicToolbar : ToolbarOfFrameByName(pFrame, "Basic");
  CPE_ToolBarImpl* pFind = ToolbarOfFrameByName(pFrame, "ShowHideToolBarFind");
  CPE_ToolBarImpl* pView = m_pViewToolbar ? m_pViewToolbar : ToolbarOfFrameByName(pFrame, "View");

  // The arranged row, left to right: Basic, Find, View, then every other
  // toolbar shown by default.
  std::vector<CPE_ToolBarImpl*> row;
  std::vector<CPE_ToolBarImpl*> placed;
  // Works on the list alone; the windows move later in one go. A neighbour that is null or not in
  // the row puts the toolbar at the end.
  auto dockRightOf = [&row](CPE_ToolBarImpl* pToolbar, CPE_ToolBarImpl* pNeighbour) {
    auto at = std::find(row.begin(), row.end(), pNeighbour);
    row.insert(at == row.end() ? row.end() : at + 1, pToolbar);
  };
  CPE_ToolBarImpl* pLastDocked = nullptr;
  if (pBasic && !IsToolbarEmpty(pBasic)) {
    pBasic->SetOption(1);
    row.push_back(pBasic);
    placed.push_back(pBasic);
    pLastDocked = pBasic;
  }
  const bool bBasicDocked = pLastDocked != nullptr;
  bool bFindDocked = false;
  if (pFind && !IsToolbarEmpty(pFind) && RestrictToReaderButtons(pFind)) {
    pFind->SetOption(1);
    dockRightOf(pFind, bBasicDocked ? pBasic : nullptr);
    placed.push_back(pFind);
    pLastDocked = pFind;
    bFindDocked = true;
  }
  bool bViewDocked = false;
  if (pView && !IsToolbarEmpty(pView)) {
    pView->SetOption(1);
    dockRightOf(pView, pLastDocked);
    placed.push_back(pView);
    bViewDocked = true;
  }
  CPE_ToolBarImpl* pAnchor = bViewDocked ? pView : bFindDocked ? pFind : bBasicDocked ? pBasic : nullptr;
  // Each toolbar goes directly behind the same anchor, so the walk runs backwards to keep the
  // creation order: with P made before Q, Q goes in first and P then lands in front of it, giving
  // View, P, Q.
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    CPE_ToolBarImpl* pToolbar = *it;
    const CFX_ByteString name = pToolbar->GetName();
    if (!HasButtons(pToolbar) || pToolbar->IsDropDown() || !pToolbar->GetOption()) continue;
    if (name == "Comments" || name == "Convert" || pToolbar == pBasic || pToolbar == pFind || pToolbar == pView)
      continue;
    dockRightOf(pToolbar, pAnchor);
  }
  if (pMain) {
    // The whole row is taken out before anything is added, so old positions and row breaks cannot
    // mix with the new order. It also keeps these bars out of the test for others in the top area.
    for (CPE_ToolBarImpl* pToolbar : row) pMain->removeToolBar(pToolbar->GetToolBarWnd());
    bool bOthersInTop = false;
    for (CPE_ToolBar* pOther : pMain->findChildren<CPE_ToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!pOther->IsFloatingBar() && pMain->toolBarArea(pOther) == Qt::TopToolBarArea && !pOther->isHidden())
        bOthersInTop = true;
    }
    // Visible bars that remain at the top keep their rows, and the arranged row starts on a line
    // of its own below them.
    if (bOthersInTop && !row.empty()) pMain->addToolBarBreak(Qt::TopToolBarArea);
    for (CPE_ToolBarImpl* pToolbar : row) {
      CPE_ToolBar* pBar = pToolbar->GetToolBarWnd();
      pBar->Dock();
      pMain->addToolBar(Qt::TopToolBarArea, pBar);
      pBar->SetNeedsPlacement(false);
    }
  }
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    CPE_ToolBar* pBar = pToolbar->GetToolBarWnd();
    if (!pBar) continue;
    const bool bPlaced = std::find(placed.begin(), placed.end(), pToolbar) != placed.end() || pToolbar->GetOption();
    if (!bPlaced) {
      if (pMain && !pBar->IsFloatingBar() && pMain->toolBarArea(pBar) == Qt::NoToolBarArea)
        pMain->addToolBar(Qt::TopToolBarArea, pBar);
      // A bar outside the arrangement has no position yet; this mark makes ShowToolbar place it
      // when it is first asked for.
      pBar->SetNeedsPlacement(true);
    }
  }
  const bool bEmbedded = IsEmbedded();
  // Visibility comes last because removeToolBar has hidden the bars of the row. The option
  // decides: a toolbar with option 0 ends up hidden, even if it was visible before. Bars not meant
  // for embedded use keep their state there.
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    if (bEmbedded && pToolbar->IsHiddenWhenEmbedded()) continue;
    if (CPE_ToolBar* pBar = pToolbar->GetToolBarWnd())
      pBar->setVisible(pToolbar->GetOption() && HasButtons(pToolbar) && !pToolbar->IsDropDown());
  }
  if (pMain) pMain->setUpdatesEnabled(true);
}

void CPE_ToolsUIMgr::UpdateToolbarMenus(IReader_FrameWnd* pFrame, QMenu* pPopup, CReader_Menu* pMenu,
                                        int nAfterCmdId, int bRefresh) {
  if (pPopup) {
    QAction* pAfter = nullptr;
    const QList<QAction*> entries = pPopup->actions();
    for (QAction* pEntry : entries) {
      if (pEntry->data().isValid() && pEntry->data().toInt() == nAfterCmdId) pAfter = pEntry;
    }
    if (pAfter) {
      // Each entry is inserted directly behind pAfter, so walking backwards leaves the menu in
      // creation order. Built-in and drop-down toolbars get no entry in this popup.
      for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
        CPE_ToolBarImpl* pToolbar = *it;
        if (pToolbar->IsBuiltIn() || pToolbar->IsDropDown()) continue;
        QAction* pExisting = nullptr;
        for (QAction* pEntry : pPopup->actions()) {
          if (pEntry->data().isValid() && pEntry->data().toInt() == pToolbar->GetMenuCommandId()) pExisting = pEntry;
        }
        if (pExisting && !bRefresh) break;
        const CFX_WideString text = pToolbar->GetMenuText();
        if (text.IsEmpty()) continue;
        // A refresh replaces the entry instead of adding a second one.
        delete pExisting;
        // Read again after the delete, since removing an entry shifts the positions behind it. If
        // pAfter is the last entry, the null passed to insertAction appends the new one.
        const QList<QAction*> now = pPopup->actions();
        const qsizetype at = now.indexOf(pAfter);
        auto* pEntry = new QAction(platform::ToQString(text), pPopup);
        pEntry->setData(pToolbar->GetMenuCommandId());
        pEntry->setCheckable(true);
        pEntry->setChecked(pToolbar->IsVisible() != 0);
        pPopup->insertAction(at + 1 < now.size() ? now[at + 1] : nullptr, pEntry);
      }
      pPopup->adjustSize();
    }
  } else if (auto* pMenuImpl = dynamic_cast<CPE_MenuImpl*>(pMenu)) {
    const QString format = platform::ToQString(LoadLangString("Quillon", kToolbarMenuTooltip));
    const bool bEmbedded = IsEmbedded();
    // Moves on for new items alone, so they take the places 0, 1, 2 at the front of the menu in
    // list order, whatever items exist already.
    int nPos = 0;
    for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
      if (bEmbedded && (pToolbar->GetName() == "Favorite" || pToolbar->IsHiddenWhenEmbedded())) continue;
      CFX_WideString title = pToolbar->GetTitle();
      title.Trim();
      // The title replaces "%s" in the localised text by string replacement and not by a format
      // call, so a percent sign within a title stays plain text. The title is trimmed first
      // because its default is a single blank.
      const CFX_WideString tooltip = platform::FromQString(QString(format).replace(QStringLiteral("%s"), platform::ToQString(title)));
      if (auto* pItem = dynamic_cast<CPE_MenuItemImpl*>(pMenuImpl->FindItemByCommand(pToolbar->GetMenuCommandId()))) {
        if (bRefresh) {
          SetMenuItemTexts(pItem, pToolbar->GetMenuText(), &tooltip);
        }
        continue;
      }
      auto* pItem = new CPE_MenuItemImpl(pToolbar->GetName(), pToolbar->GetMenuText(), tooltip,
                                         pToolbar->GetMenuCommandId(), nullptr);
      // Inserted with the insert flag: the menu owns the item.
      pMenuImpl->InsertItem(pItem, nPos++, 1);
    }
  }
  if (QWidget* pBar = pFrame ? pFrame->GetMenuBarWnd() : nullptr) pBar->update();
}

// ---------------------------------------------------------------------------
// Persistence

void CPE_ToolsUIMgr::SaveToolbarButtons() {
  IReader_RegistryManager* pStore = Settings();
  if (!pStore) return;
  // The old section goes first. A toolbar that is no longer listed or has nothing to save would
  // otherwise keep its former entries, and the next load would apply them again.
  pStore->DeleteSection(ButtonSection().c_str());
  for (auto it = m_Toolbars.rbegin(); it != m_Toolbars.rend(); ++it) {
    CPE_ToolBarImpl* pToolbar = *it;
    if (!HasButtons(pToolbar) || pToolbar->IsDropDown() || pToolbar->GetName() == "Favorite") continue;
    pToolbar->SaveHiddenButtons();
  }
}

void CPE_ToolsUIMgr::LoadToolbarButtons(IReader_FrameWnd* pFrame) {
  IReader_RegistryManager* pStore = Settings();
  if (!pStore) return;
  const CFX_WideString section = ButtonSection();
  const int nCount = pStore->CountSubKeys(section.c_str());
  const bool bEmbedded = IsEmbedded();
  // Driven by the saved keys and not by the toolbar list: a toolbar without a key keeps its
  // buttons as they are, and a key whose toolbar does not exist in this frame is skipped without
  // being removed.
  for (int i = 0; i < nCount; ++i) {
    CFX_WideString name;
    pStore->GetSubKeyName(name, section.c_str(), i);
    CPE_ToolBarImpl* pToolbar = ToolbarOfFrameByName(pFrame, name.UTF8Encode().c_str());
    if (!pToolbar || (bEmbedded && pToolbar->IsHiddenWhenEmbedded())) continue;
    pToolbar->LoadSavedButtons();
    if (pToolbar->IsVisible()) pToolbar->UpdateSeparators();
  }
}

void CPE_ToolsUIMgr::SaveToolbarLayout(IReader_FrameWnd* pFrame) {
  IReader_RegistryManager* pStore = Settings();
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  if (!pStore || !pMain) return;
  // Qt identifies each bar in this data by its object name, so a bar whose object name changes
  // between sessions loses its saved place.
  const QByteArray state = pMain->saveState();
  pStore->WriteBinary(u"Windows\\Toolbars", u"State", reinterpret_cast<const BYTE*>(state.constData()),
                      static_cast<int>(state.size()));
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    CPE_ToolBar* pBar = pToolbar->GetToolBarWnd();
    if (!pBar) continue;
    // The key the toolbar state goes under is named by the UI library's
    // name lookup, which walks the current set.
    CFX_ByteString name = CBCGUIInfo::Get()->GetToolbarName(pToolbar->GetControlId()).UTF8Encode();
    // Falls back to the toolbar's own name, so that a failed lookup does not make several toolbars
    // share a key with no name.
    if (name.IsEmpty()) name = pToolbar->GetName();
    const CFX_WideString section = ToolbarStateSection(name);
    // ResetToolbarLayout later takes the existence of this section as the sign that the toolbar
    // has a saved state, whatever the two values are.
    pStore->WriteInt(section.c_str(), u"IsVisible", pBar->isHidden() ? 0 : 1);
    pStore->WriteInt(section.c_str(), u"IsFloating", pBar->IsFloatingBar() ? 1 : 0);
  }
}

int CPE_ToolsUIMgr::LoadToolbarLayout(IReader_FrameWnd* pFrame) {
  IReader_RegistryManager* pStore = Settings();
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  if (!pStore || !pMain) return 0;
  BYTE* pData = nullptr;
  int nSize = 0;
  if (!pStore->GetBinary(u"Windows\\Toolbars", u"State", &pData, &nSize) || !pData || nSize <= 0) {
    // The store hands over a buffer that has to be released here with delete[], on this path too;
    // for a null pointer that does nothing.
    delete[] pData;
    return 0;
  }
  // QByteArray copies the bytes, so the buffer can be released before the state is used.
  const QByteArray state(reinterpret_cast<const char*>(pData), nSize);
  delete[] pData;
  // Qt refuses data it cannot read or that carries another version number. The result 0 then tells
  // the caller that no layout was restored, and the placement marks stay as they were.
  if (!pMain->restoreState(state)) return 0;
  for (CPE_ToolBarImpl* pToolbar : m_Toolbars) {
    // The bars now have their restored positions, and a mark left on would make ShowToolbar float
    // them away from there.
    if (CPE_ToolBar* pBar = pToolbar->GetToolBarWnd()) pBar->SetNeedsPlacement(false);
  }
  return 1;
}

void CPE_ToolsUIMgr::BuildFavoriteToolbar(IReader_FrameWnd*) {
  if (!m_pFavoriteToolbar || !m_pFavoriteToolbar->GetToolBarWnd()) return;
}

void CPE_ToolsUIMgr::BuildDefaultFavorites() {
  if (!m_pFavoriteToolbar) return;
}

void CPE_ToolsUIMgr::AddRecentTool(CPE_ToolBarBtnImpl*) {
  if (!IsRibbonModeOn() || !m_pFavoriteToolbar) return;
}
