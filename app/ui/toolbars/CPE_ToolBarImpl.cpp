/*
 * Builds a module toolbar and keeps its list of button objects in step with the actions of its
 * window. The window exists in the holder from the start but counts as created only after it was
 * placed in a frame; until then most methods do nothing or return 0. Buttons come from a toolbar
 * resource, from a caller's description or as copies of other buttons, and each insertion uses the
 * same position in the list and in the window. The set hands out command ids and keeps the routing
 * list, which a button leaves when it is destroyed. Hidden buttons are stored and restored by
 * name.
 */
#include "app/ui/toolbars/CPE_ToolBarImpl.h"

#include <QAction>
#include <QMainWindow>
#include <QToolButton>

#include <algorithm>

#include "api/CReader_ToolbarHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_ResourceSource.h"
#include "api/IReader_FrameWnd.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/localisation.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_InnerToolBar.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/toolbars/toolbar_host.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "app/ui/uimgr/CBCGUIInfo.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/qt_string.h"

namespace {

// Window styles of toolbar windows: child, gripper, aligned top, bottom
// border; and the same visible.
constexpr DWORD kToolbarWindowStyle = 0x40402800;
// Callers mask this with 0xFFFFFF, which drops the child and visible bits: both constants then
// give 0x402800, the gripper, top alignment and bottom border. Visibility is set separately on the
// widget.
constexpr DWORD kToolbarWindowStyleVisible = 0x50402800;
// Default control ids count down from here.
constexpr int kFirstDefaultControlId = 60697;
constexpr UINT kCustomizeText = 5214;
constexpr int kDisabledStyle = 0x40000;

QString LangText(UINT nId) { return platform::ToQString(LoadLangString("Quillon", nId)); }

// The prompt line and the tip line of a command's string ("prompt\ntip").
void CommandTexts(UINT nId, QString* pPrompt, QString* pTip) {
  // With "Open a file\nOpen" the prompt is "Open a file" and the tip is "Open". A string without a
  // line break is all prompt and has an empty tip, and id 0 gives two empty texts.
  const QString text = nId ? LangText(nId) : QString();
  const qsizetype newline = text.indexOf(QLatin1Char('\n'));
  *pPrompt = newline >= 0 ? text.left(newline) : text;
  *pTip = newline >= 0 ? text.mid(newline + 1) : QString();
}

// Turns the side bits into Qt areas. No bits give no area at all.
Qt::ToolBarAreas AreasOfSides(int nSides) {
  Qt::ToolBarAreas areas;
  if (nSides & PDE_DOCK_LEFT) areas |= Qt::LeftToolBarArea;
  if (nSides & PDE_DOCK_TOP) areas |= Qt::TopToolBarArea;
  if (nSides & PDE_DOCK_RIGHT) areas |= Qt::RightToolBarArea;
  if (nSides & PDE_DOCK_BOTTOM) areas |= Qt::BottomToolBarArea;
  return areas;
}

// Reads one 16-bit word, low byte first: the bytes 34 12 (hex) give 0x1234. The index counts
// words, not bytes, and the caller must have checked the size.
uint16_t WordAt(const std::vector<uint8_t>& data, size_t index) {
  return static_cast<uint16_t>(data[index * 2] | (data[index * 2 + 1] << 8));
}

}  // namespace

// The holder is made here for the given kind, so a drop-down toolbar cannot become an ordinary one
// later.
CPE_ToolBarImpl::CPE_ToolBarImpl(CPE_ToolsUIMgr* pSet, int nKind)
    : m_pHolder(std::make_unique<CPE_InnerToolBar>(this, nKind)), m_pSet(pSet) {}

CPE_ToolBarImpl::~CPE_ToolBarImpl() {
  // Buttons go first (they leave the routing list), then the window.
  std::vector<CPE_ToolBarBtnImpl*> buttons;
  // The list is emptied before the deletes, so a lookup made while the buttons go cannot return
  // one that is already gone.
  buttons.swap(m_Buttons);
  for (CPE_ToolBarBtnImpl* pButton : buttons) {
    // Only listed buttons are deleted by the toolbar.
    if (pButton->IsListed()) delete pButton;
  }
  // Buttons that UpdateSeparators took out of the list are still owned by the toolbar.
  for (CPE_ToolBarBtnImpl* pButton : m_Dropped) delete pButton;
  m_Dropped.clear();
  // The window is cut off from this object before the holder goes, so it cannot call back into a
  // toolbar that is being destroyed.
  if (CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr) pBar->SetOwner(nullptr);
  m_pHolder.reset();
}

// Null until CreateWindowIn has finished. Methods that must reach the window before that ask the
// holder directly.
CPE_ToolBar* CPE_ToolBarImpl::GetToolBarWnd() const {
  return m_pHolder && m_pHolder->IsCreated() ? m_pHolder->GetWindow() : nullptr;
}

int CPE_ToolBarImpl::GetControlId() const { return m_pHolder ? m_pHolder->GetControlId() : 0; }

bool CPE_ToolBarImpl::IsFloating() const {
  CPE_ToolBar* pBar = GetToolBarWnd();
  return pBar && pBar->IsFloatingBar();
}

// The window's object name follows the toolbar's name even before creation, because the main
// window's saved state finds bars by it.
void CPE_ToolBarImpl::SetName(const CFX_ByteString& name) {
  m_Name = name;
  if (CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr)
    pBar->setObjectName(QString::fromUtf8(name.c_str()));
}

// ---------------------------------------------------------------------------
// Windows

IReader_FrameWnd* CPE_ToolBarImpl::FrameForCreate(HWND hFrame) const {
  // A given frame is used as it is. Otherwise an embedded active document puts the toolbar into
  // the current in-place frame, and in all other cases the main frame is used.
  if (hFrame) return FrameFromHWnd(hFrame);
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  IPDE_App* pApp = ToolbarApp();
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (pUIMgr && pDoc && pApp->IsDocumentOpen(pDoc) && pDoc->IsEmbedded()) {
    IReader_FrameWnd* pCurrent = pUIMgr->GetCurrentFrame();
    if (pCurrent && pCurrent->GetFrameKind() == PDE_FRAME_INPLACE) return pCurrent;
  }
  return pUIMgr ? pUIMgr->GetMainFrame() : nullptr;
}

// During in-place activation the bar belongs in the container's frame. If there is no such frame
// the result is null and the creation fails; it does not fall back to the main frame.
IReader_FrameWnd* CPE_ToolBarImpl::FrameForLoading() const {
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  if (!pUIMgr) return nullptr;
  if (IsInPlaceActiveNow()) {
    IReader_FrameWnd* pInPlace = pUIMgr->GetCurrentFrame();
    HWND hContainer = pInPlace ? pInPlace->GetContainerFrame() : nullptr;
    return hContainer ? FrameFromHWnd(hContainer) : nullptr;
  }
  return pUIMgr->GetMainFrame();
}

int CPE_ToolBarImpl::CreateWindowIn(IReader_FrameWnd* pFrame, bool bVisible) {
  CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr;
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  if (!pBar || !pMain) return 0;
  // A second call succeeds without moving the window, so the loaders can call this whether or not
  // the bar was created before.
  if (m_pHolder->IsCreated()) return 1;
  // An id that was set earlier is kept. A default id counts down by the caption buttons and
  // toolbars there are: with 2 and 3 of them it is 60697 - 2 - 3 = 60692.
  if (m_pHolder->GetControlId() == 0) {
    CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
    m_pHolder->SetControlId(kFirstDefaultControlId - CPE_CaptionBarImpl::GetButtonCounter() -
                            (pUIMgr ? pUIMgr->GetToolbarCount() : 0));
  }
  // The name has to be on the window before addToolBar, so that the main window knows the bar by
  // it from the start.
  pBar->setObjectName(QString::fromUtf8(m_Name.c_str()));
  pBar->setLayoutDirection(CBCGUIInfo::Get()->GetLayoutDirection());
  pBar->SetCommandTarget(pFrame->GetFrameHWnd());
  pBar->SetBarStyle((bVisible ? kToolbarWindowStyleVisible : kToolbarWindowStyle) & 0xFFFFFF);
  if (m_pHolder->GetKind() == CPE_InnerToolBar::kDropDown) {
    // A drop-down toolbar opens under its button; it is not docked.
    pBar->setParent(pMain, Qt::Popup);
    // Changing the parent makes it a popup window, which stays hidden until its opener is clicked.
    pBar->hide();
  } else {
    pMain->addToolBar(Qt::TopToolBarArea, pBar);
    pBar->setVisible(bVisible);
  }
  // Set last: from here on GetToolBarWnd returns the window, which is why the callers can use it
  // unchecked after a result of 1.
  m_pHolder->SetCreated();
  return 1;
}

void CPE_ToolBarImpl::EnableCustomize() {
  if (CPE_ToolBar* pBar = GetToolBarWnd()) pBar->EnableCustomizeButton(LangText(kCustomizeText));
}

// Creates an empty bar for a caller who adds the buttons. A title set before the window existed
// was only stored, so it is put on the window here.
int CPE_ToolBarImpl::Create(HWND hFrame, int bOwned) {
  if (!CreateWindowIn(FrameForCreate(hFrame), true)) return 0;
  m_bOwnedBySet = bOwned;
  CPE_ToolBar* pBar = GetToolBarWnd();
  pBar->setWindowTitle(platform::ToQString(m_Title));
  const int size = IsRibbonModeOn() ? 32 : ToolbarImageList::kLargeSize;
  pBar->setIconSize(QSize(size, size));
  pBar->SetBarStyle(kToolbarWindowStyleVisible & 0xFFFFFF);
  EnableCustomize();
  return 1;
}

// Creates the bar in the frame used for loading, with the default styles, and lets it dock at the
// top only. The style ends as 0x402800 | 0x400034 = 0x402834.
int CPE_ToolBarImpl::CreateWindowDefault() {
  if (!CreateWindowIn(FrameForLoading(), true)) return 0;
  AddDefaultStyles();
  EnableDocking(PDE_DOCK_TOP);
  CPE_ToolBar* pBar = GetToolBarWnd();
  pBar->setWindowTitle(platform::ToQString(m_Title));
  const int size = IsRibbonModeOn() ? 32 : ToolbarImageList::kLargeSize;
  pBar->setIconSize(QSize(size, size));
  EnableCustomize();
  return 1;
}

// Falls back to the program's own resources when no source is given. The buttons get runtime
// command ids, not the ids of the resource. The window argument is ignored.
int CPE_ToolBarImpl::LoadButtons(IPDE_ResourceSource* pSource, HWND, UINT nResId) {
  if (IsRibbonModeOn()) return 0;
  return LoadResourceButtons(pSource ? pSource : CPE_ResourceModuleSource::Program(), nResId, 0, 0);
}

// Reads the program's resources whatever module value is passed. The last argument marks a module
// bar, which gets no customize button if it is a drop-down.
int CPE_ToolBarImpl::LoadModuleButtons(PDE_Value, HWND, UINT nResId) {
  if (IsRibbonModeOn()) return 0;
  return LoadResourceButtons(CPE_ResourceModuleSource::Program(), nResId, 0, 1);
}

// The texts go onto the action as properties, which ApplyTexts reads when the action is attached
// to its button. A resource id of 0 leaves both empty, and the tip then comes from the button's
// title and tooltip.
QAction* CPE_ToolBarImpl::MakeBarAction(int nCmdId, int nResId) {
  auto* pAction = new QAction(GetToolBarWnd());
  pAction->setData(nCmdId);
  QString prompt, tip;
  CommandTexts(static_cast<UINT>(nResId), &prompt, &tip);
  pAction->setProperty("fvPrompt", prompt);
  pAction->setProperty("fvTip", tip);
  return pAction;
}

int CPE_ToolBarImpl::LoadResourceButtons(IPDE_ResourceSource* pSource, UINT nResId, int bBuiltIn,
                                         int bModule) {
  if (IsRibbonModeOn() || !pSource) return 0;
  if (bBuiltIn) m_bBuiltIn = 1;
  if (!CreateWindowIn(FrameForLoading(), true)) return 0;
  std::vector<uint8_t> data;
  if (!pSource->LoadResourceData(PDE_RT_TOOLBAR, nResId, &data) || data.size() < 8) return 0;
  // The resource is a row of words: word 1 is the button width, word 2 the height, word 3 the
  // number of entries, and the entries start at word 4. The four leading words are the 8 bytes
  // checked above.
  const size_t nCount = WordAt(data, 3);
  // All entries must be present: 5 of them need (4 + 5) * 2 = 18 bytes. Without this check WordAt
  // would read past the end.
  if (data.size() < (4 + nCount) * 2) return 0;
  const int width = WordAt(data, 1);
  const int height = WordAt(data, 2);
  CPE_ToolBar* pBar = GetToolBarWnd();
  const bool bDropDown = m_pHolder->GetKind() == CPE_InnerToolBar::kDropDown;
  if (IsRibbonModeOn())
    pBar->setIconSize(QSize(32, 32));
  else
    pBar->setIconSize(QSize(width, height));
  int nOffset = 0;
  // Ordinary bars take a stretch of the running image numbers, one for each entry that is not a
  // separator. Drop-down bars start at 0 and leave the counter alone.
  if (!bDropDown) {
    nOffset = GetRunningImageCounter();
    pBar->SetFirstImage(nOffset);
    int nButtons = 0;
    for (size_t i = 0; i < nCount; ++i) nButtons += WordAt(data, 4 + i) != 0 ? 1 : 0;
    SetRunningImageCounter(nOffset + nButtons);
  }
  if (!bModule || !bDropDown) EnableCustomize();
  pBar->setWindowTitle(platform::ToQString(m_Title));

  // With an offset of 10 and the entries command, separator, command, the buttons get the images
  // 10 and 11 and the counter moves on to 12.
  int nImage = nOffset;
  for (size_t i = 0; i < nCount; ++i) {
    const int nResCmd = WordAt(data, 4 + i);
    auto* pButton = new CPE_ToolBarBtnImpl();
    pButton->SetOwnerToolbar(this);
    pButton->SetBuiltIn(bBuiltIn);
    // An entry of 0 is a separator. It gets a button object too, so the positions in the list and
    // in the window stay the same, but it uses no image number.
    if (nResCmd == 0) {
      auto* pSeparator = new QAction(pBar);
      pSeparator->setSeparator(true);
      pBar->InsertButtonAction(pSeparator, -1);
      pButton->SetCommandId(0);
      pButton->SetBarButton(pSeparator);
    } else {
      // Built-in buttons keep the resource's id as their command id. Others take a free runtime
      // id, while their texts are still looked up by the resource's id.
      const int nCmdId = bBuiltIn ? nResCmd : (m_pSet ? m_pSet->TakeRuntimeButtonId() : 0);
      if (nCmdId == 0) {
        // No free command id: the button is refused.
        delete pButton;
        // The image number is skipped along with the button, so the buttons after it keep their
        // own pictures.
        ++nImage;
        continue;
      }
      QAction* pAction = MakeBarAction(nCmdId, static_cast<UINT>(nResCmd));
      pBar->InsertButtonAction(pAction, -1);
      pButton->SetCommandId(nCmdId);
      pButton->SetImageIndex(nImage++);
      // Comes after the id and the action's properties are set, because attaching the action
      // builds the tooltip from them.
      pButton->SetBarButton(pAction);
    }
    m_Buttons.push_back(pButton);
    if (m_pSet) m_pSet->AddRoutedButton(pButton, 1);
  }
  RefreshButtonImages();
  return 1;
}

void CPE_ToolBarImpl::RefreshButtonImages() {
  for (CPE_ToolBarBtnImpl* pButton : m_Buttons) pButton->RefreshBarButton();
}

// Loads a large picture for each button, with a double-size version where the loader supplies one,
// and a small picture beside it. The small ids are optional.
void CPE_ToolBarImpl::SetImages(IPDE_ResourceSource* pSource, const UINT* ids24, const UINT* ids16,
                                int nCount) {
  CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr;
  if (!pBar || !ids24) return;
  ToolbarImageList& images = pBar->Images();
  for (int i = 0; i < nCount; ++i) {
    QImage large2x;
    const QImage large = LoadToolbarImage(pSource, ids24[i], &large2x);
    if (large.isNull()) continue;
    const int index = images.AddLarge(StretchImage(large, ToolbarImageList::kLargeSize), large2x);
    QImage small = ids16 ? LoadToolbarImage(pSource, ids16[i]) : QImage();
    // Without a small picture of its own the entry gets the large one scaled down.
    if (small.isNull()) small = large;
    images.SetSmall(index, StretchImage(small, ToolbarImageList::kSmallSize));
  }
  RefreshButtonImages();
}

// Uses one picture for both sizes, taken from the first id array if it is given and from the
// second otherwise. SetImages is the one that loads a separate small picture.
void CPE_ToolBarImpl::LoadImages(IPDE_ResourceSource* pModule, const UINT* ids24, const UINT* ids16,
                                 int nCount) {
  CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr;
  if (!pBar || (!ids24 && !ids16)) return;
  ToolbarImageList& images = pBar->Images();
  for (int i = 0; i < nCount; ++i) {
    const QImage image = LoadToolbarImage(pModule, ids24 ? ids24[i] : ids16[i]);
    if (image.isNull()) continue;
    const int index = images.AddLarge(StretchImage(image, ToolbarImageList::kLargeSize));
    images.SetSmall(index, StretchImage(image, ToolbarImageList::kSmallSize));
  }
  RefreshButtonImages();
}

// The bits are added to the present style. CreateWindowIn sets the whole style anew, so a call
// before creation would be overwritten.
void CPE_ToolBarImpl::AddDefaultStyles() {
  if (CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr)
    pBar->SetBarStyle(pBar->GetBarStyle() | kDefaultBarStyles);
}

void CPE_ToolBarImpl::EnableDocking(int nSides) {
  CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr;
  if (!pBar) return;
  pBar->setAllowedAreas(AreasOfSides(nSides));
  // With no side allowed the bar cannot be floated either.
  pBar->setFloatable(nSides != 0);
}

void CPE_ToolBarImpl::SetCommandTarget(HWND hWnd) {
  if (CPE_ToolBar* pBar = m_pHolder ? m_pHolder->GetWindow() : nullptr) pBar->SetCommandTarget(hWnd);
}

int CPE_ToolBarImpl::IsDropDown() {
  return m_pHolder && m_pHolder->GetKind() == CPE_InnerToolBar::kDropDown ? 1 : 0;
}

int CPE_ToolBarImpl::IsVisible() {
  CPE_ToolBar* pBar = GetToolBarWnd();
  // Asks for the bar's own hidden flag, so a bar in a frame that is not on screen still counts as
  // visible.
  return pBar && !pBar->isHidden() ? 1 : 0;
}

void CPE_ToolBarImpl::Show(int bShow, int bDelay) {
  (void)bDelay;
  CPE_ToolBar* pBar = GetToolBarWnd();
  if (!pBar) return;
  if (bShow) {
    pBar->AdjustLayout();
    CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
    IReader_FrameWnd* pFrame = pUIMgr ? (IsInPlaceActiveNow() ? pUIMgr->GetCurrentFrame()
                                                              : pUIMgr->GetMainFrame())
                                      : nullptr;
    // A docked bar shown while its frame is full screen is floated first, at 30 pixels right of
    // and 100 below the frame's top left corner. A frame at (0, 0) puts it at (30, 100).
    if (pFrame && pFrame->IsFullScreen() && !pBar->IsFloatingBar()) {
      QWidget* pWindow = pFrame->GetMainWindow();
      const QPoint origin = pWindow ? pWindow->frameGeometry().topLeft() : QPoint();
      const QSize size = pBar->size();
      pBar->FloatAt(origin + QPoint(30, 100));
      // Floating sizes the bar anew, so the size it had before is given back.
      pBar->resize(size);
    }
  }
  pBar->setVisible(bShow != 0);
  if (bShow) pBar->raise();
}

// ---------------------------------------------------------------------------
// Buttons

CReader_ToolbarButton* CPE_ToolBarImpl::GetButton(int index) {
  if (index < 0 || index >= GetButtonCount()) return nullptr;
  return m_Buttons[static_cast<size_t>(index)];
}

// Separators carry the id 0, so looking for 0 finds the first separator. If two buttons have the
// same id the first one wins.
CPE_ToolBarBtnImpl* CPE_ToolBarImpl::FindButtonByCommandId(int nCmdId) const {
  for (CPE_ToolBarBtnImpl* pButton : m_Buttons) {
    if (pButton->GetLookupId() == nCmdId) return pButton;
  }
  return nullptr;
}

CReader_ToolbarButton* CPE_ToolBarImpl::FindButtonByCommand(int nCmdId) {
  return FindButtonByCommandId(nCmdId);
}

CPE_ToolBarBtnImpl* CPE_ToolBarImpl::FindButtonObject(const CFX_ByteString& name) const {
  // Separators and unnamed buttons have an empty name, so an empty name must not match them.
  if (name.IsEmpty()) return nullptr;
  for (CPE_ToolBarBtnImpl* pButton : m_Buttons) {
    if (pButton->GetName() == name) return pButton;
  }
  return nullptr;
}

CReader_ToolbarButton* CPE_ToolBarImpl::FindButton(CFX_ByteString name) { return FindButtonObject(name); }

// Gives the position that GetButton and RemoveButton take, or -1 for an unknown name.
int CPE_ToolBarImpl::GetButtonIndex(CFX_ByteString name) {
  for (size_t i = 0; i < m_Buttons.size(); ++i) {
    if (m_Buttons[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The result tells whether the button exists, not whether its state changed.
int SetEnabledState(CPE_ToolBarBtnImpl* pButton, int bEnable) {
  if (!pButton) return 0;
  QAction* pAction = pButton->GetBarButton();
  // Only a change is written; the next state update may change it again.
  if (pAction && pAction->isEnabled() != (bEnable != 0)) pAction->setEnabled(bEnable != 0);
  (void)kDisabledStyle;
  return 1;
}

}  // namespace

int CPE_ToolBarImpl::EnableButton(CFX_ByteString name, int bEnable) {
  return SetEnabledState(FindButtonObject(name), bEnable);
}

int CPE_ToolBarImpl::EnableButtonByCommand(int nCmdId, int bEnable) {
  return SetEnabledState(FindButtonByCommandId(nCmdId), bEnable);
}

int CPE_ToolBarImpl::SetButtonHidden(CFX_ByteString name, int bHide) {
  CPE_ToolBarBtnImpl* pButton = FindButtonObject(name);
  if (!pButton) return 0;
  pButton->SetShown(bHide == 0);
  // The bar has to be laid out again, since a hidden button frees its space.
  if (CPE_ToolBar* pBar = GetToolBarWnd()) pBar->AdjustLayout();
  return 1;
}

int CPE_ToolBarImpl::SetButtonHiddenByCommand(int nCmdId, int bHide) {
  CPE_ToolBarBtnImpl* pButton = FindButtonByCommandId(nCmdId);
  if (!pButton) return 0;
  pButton->SetShown(bHide == 0);
  if (CPE_ToolBar* pBar = GetToolBarWnd()) {
    pBar->AdjustLayout();
    // The parent is told that the bar's size wishes may have changed, so that it can lay itself
    // out as well.
    if (QWidget* pHolder = pBar->parentWidget()) pHolder->updateGeometry();
  }
  return 1;
}

// The flag takes effect in UpdateSeparators: a button that has it leaves the list while a document
// is active in place.
int CPE_ToolBarImpl::SetButtonFlag(CFX_ByteString name, int nValue) {
  CPE_ToolBarBtnImpl* pButton = FindButtonObject(name);
  if (!pButton) return 0;
  pButton->SetEmbeddedDrop(nValue);
  return 1;
}

void CPE_ToolBarImpl::SetTitle(CFX_WideString title) {
  m_Title = title;
  if (CPE_ToolBar* pBar = GetToolBarWnd()) pBar->setWindowTitle(platform::ToQString(title));
}

// A name must be unique in the whole set. A toolbar without a set can only check its own buttons.
int CPE_ToolBarImpl::HasButtonNamedInFrame(const CFX_ByteString& name) const {
  return m_pSet ? m_pSet->HasButtonNamed(name) : (FindButtonObject(name) ? 1 : 0);
}

CReader_ToolbarButton* CPE_ToolBarImpl::AddButton(const PDE_ToolbarButtonInfo* pInfo, int nPos) {
  if (IsRibbonModeOn() || !pInfo) return nullptr;
  // The "Favorite" toolbar is exempt, since its buttons are copies that carry the names of their
  // sources.
  if (m_Name != "Favorite" && HasButtonNamedInFrame(pInfo->name)) return nullptr;
  CPE_ToolBar* pBar = GetToolBarWnd();
  if (!pBar) return nullptr;
  auto* pButton = new CPE_ToolBarBtnImpl();
  pButton->SetOwnerToolbar(this);
  pButton->SetName(pInfo->name);
  if (pInfo->bSeparator) {
    pButton->SetCommandId(0);
    pButton->SetSeparator(1);
  } else {
    // Both the id and the picture are checked before anything goes into the window or the list, so
    // a refusal leaves the toolbar as it was.
    const int nCmdId = m_pSet ? m_pSet->TakeRuntimeButtonId() : 0;
    const QImage large = ImageFromBitmap(pInfo->pImage24);
    if (nCmdId == 0 || large.isNull()) {
      // Without a free command id or an image the button cannot be added.
      delete pButton;
      return nullptr;
    }
    pButton->SetCommandId(nCmdId);
    ToolbarImageList& images = pBar->Images();
    const int index = images.AddLarge(StretchImage(large, ToolbarImageList::kLargeSize));
    pButton->SetImageIndex(index);
    QImage small = ImageFromBitmap(pInfo->pImage16);
    if (small.isNull()) small = large;
    if (small.isNull()) small = ImageFromBitmap(pInfo->pFallbackImage);
    if (!small.isNull()) images.SetSmall(index, StretchImage(small, ToolbarImageList::kSmallSize));
  }
  const int nCount = GetButtonCount();
  // A position outside the list means the end. With 3 buttons, -1 and 7 both become 3, while 0
  // puts the button first.
  const int nInsert = (nCount == 0 || nPos == -1 || nPos < 0 || nPos > nCount) ? nCount : nPos;
  QAction* pAction;
  if (pInfo->bSeparator) {
    pAction = new QAction(pBar);
    pAction->setSeparator(true);
  } else {
    // A runtime id has no string of its own, so the texts are left to SetTitle and SetTooltip.
    pAction = MakeBarAction(pButton->GetLookupId(), 0);
  }
  pBar->InsertButtonAction(pAction, nInsert);
  pButton->SetBarButton(pAction);
  // Needs the image index, the owner and the attached action, so it comes last of the button's
  // setup.
  pButton->RefreshBarButton();
  m_Buttons.insert(m_Buttons.begin() + nInsert, pButton);
  if (m_pSet) m_pSet->AddRoutedButton(pButton, 1);
  return pButton;
}

// Takes over a finished button object. Without a window it only enters the list and gets no
// action. Unlike AddButton it does not enter the button in the set's routing list.
void CPE_ToolBarImpl::AddButtonObject(CPE_ToolBarBtnImpl* pButton, int nPos) {
  if (!pButton) return;
  const int nCount = GetButtonCount();
  const int nInsert = (nPos < 0 || nPos > nCount) ? nCount : nPos;
  if (CPE_ToolBar* pBar = GetToolBarWnd()) {
    QAction* pAction;
    // The id decides here, not the separator flag: a button with id 0 is shown as a separator.
    if (pButton->GetLookupId() == 0) {
      pAction = new QAction(pBar);
      pAction->setSeparator(true);
    } else {
      pAction = MakeBarAction(pButton->GetLookupId(), 0);
    }
    pBar->InsertButtonAction(pAction, nInsert);
    pButton->SetBarButton(pAction);
    pButton->RefreshBarButton();
  }
  m_Buttons.insert(m_Buttons.begin() + nInsert, pButton);
}

CPE_ToolBarBtnImpl* CPE_ToolBarImpl::AddSeparator(int nPos) {
  auto* pButton = new CPE_ToolBarBtnImpl();
  pButton->SetOwnerToolbar(this);
  pButton->SetCommandId(0);
  pButton->SetSeparator(1);
  AddButtonObject(pButton, nPos);
  return pButton;
}

CPE_ToolBarBtnImpl* CPE_ToolBarImpl::AddFavoriteCopy(CPE_ToolBarBtnImpl* pSource, int nPos) {
  if (!pSource) return nullptr;
  auto* pCopy = new CPE_ToolBarBtnImpl(*pSource);
  // The copy starts without an owner and must get this one before it is inserted, or its image
  // could not be found. It keeps the source's command id, so both run the same command.
  pCopy->SetOwnerToolbar(this);
  AddButtonObject(pCopy, nPos);
  return pCopy;
}

// Deletes the button at that position together with separators that would be left without a
// purpose. The button objects are gone afterwards, so callers must drop their pointers.
void CPE_ToolBarImpl::RemoveButton(int index) {
  if (index < 0 || index >= GetButtonCount()) return;
  CPE_ToolBarBtnImpl* pRemoved = m_Buttons[static_cast<size_t>(index)];
  auto isSeparator = [](CPE_ToolBarBtnImpl* p) { return p && p->GetLookupId() == 0; };
  std::vector<CPE_ToolBarBtnImpl*> toDelete;
  if (index > 0) {
    const size_t next = static_cast<size_t>(index) + 1;
    CPE_ToolBarBtnImpl* pNext = next < m_Buttons.size() ? m_Buttons[next] : nullptr;
    CPE_ToolBarBtnImpl* pPrev = m_Buttons[static_cast<size_t>(index) - 1];
    const bool bNextIsLast = next + 1 == m_Buttons.size();
    // The separator after the button goes too if it would end the bar or follow another separator.
    // Removing B from A, separator, B, separator, C leaves A, separator, C; removing B from A, B,
    // separator leaves A.
    if (pNext && isSeparator(pNext) && (bNextIsLast || isSeparator(pPrev))) {
      toDelete.push_back(pNext);
      m_Buttons.erase(m_Buttons.begin() + static_cast<long>(next));
    }
    // Checked after the step above, so it also covers separator, B, separator: that has shrunk to
    // two entries by now, and removing B would leave a lone separator.
    if (index == 1 && m_Buttons.size() == 2 && isSeparator(m_Buttons[0])) {
      toDelete.push_back(m_Buttons[0]);
      m_Buttons.clear();
    }
  }
  // Searches for the pointer because the positions may have shifted or the list may already be
  // empty.
  m_Buttons.erase(std::remove(m_Buttons.begin(), m_Buttons.end(), pRemoved), m_Buttons.end());
  // The removed button leaves the window; the separators deleted with it
  // keep theirs.
  delete pRemoved->GetBarButton();
  delete pRemoved;
  for (CPE_ToolBarBtnImpl* pButton : toDelete) delete pButton;
  if (CPE_ToolBar* pBar = GetToolBarWnd()) pBar->AdjustLayout();
}

// The set forgets the button before the deletion. A button that is not in this toolbar is left
// alone.
void CPE_ToolBarImpl::RemoveButtonObject(CPE_ToolBarBtnImpl* pButton) {
  auto it = std::find(m_Buttons.begin(), m_Buttons.end(), pButton);
  if (it == m_Buttons.end()) return;
  if (m_pSet) m_pSet->DropRoutedButton(pButton);
  RemoveButton(static_cast<int>(it - m_Buttons.begin()));
}

// Called from the button's destructor. Dropping it here covers every way a button can be deleted.
void CPE_ToolBarImpl::OnButtonDestroyed(CPE_ToolBarBtnImpl* pButton) {
  if (m_pSet) m_pSet->DropRoutedButton(pButton);
}

void CPE_ToolBarImpl::UpdateSeparators() {
  if (!m_pHolder) return;
  // While a document is active in place, the flagged buttons move to the dropped list. Lookups no
  // longer find them, but the toolbar still deletes them in the end.
  if (IsInPlaceActiveNow()) {
    for (auto it = m_Buttons.begin(); it != m_Buttons.end();) {
      if ((*it)->GetEmbeddedDrop()) {
        m_Dropped.push_back(*it);
        it = m_Buttons.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Holds the last separator that has not yet seen a shown button after it.
  CPE_ToolBarBtnImpl* pRemembered = nullptr;
  for (CPE_ToolBarBtnImpl* pButton : m_Buttons) {
    if (pButton->GetLookupId() == 0) {
      // Two separators with no shown button between them: the earlier one is hidden. For separator
      // 1, hidden A, separator 2, shown B, separator 3, only separator 2 stays shown.
      if (pRemembered && pRemembered->IsShown()) pRemembered->SetShown(false);
      pRemembered = pButton;
    } else if (pButton->IsShown() && pRemembered) {
      pRemembered->SetShown(true);
      pRemembered = nullptr;
    }
  }
  // No shown button follows the last separator, so it would stand at the end of the bar.
  if (pRemembered) pRemembered->SetShown(false);
  if (CPE_ToolBar* pBar = GetToolBarWnd()) pBar->AdjustLayout();
}

int CPE_ToolBarImpl::RegisterButtonName(CFX_ByteString name) {
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  return pUIMgr ? pUIMgr->AddFavoriteName(name) : 0;
}

// The names go by list position, and separators count: the entry at a separator's position is
// skipped, not handed to the next button. Surplus names or buttons are ignored.
void CPE_ToolBarImpl::SetButtonNames(const std::vector<CFX_ByteString>& names) {
  for (size_t i = 0; i < m_Buttons.size() && i < names.size(); ++i) {
    if (m_Buttons[i]->GetLookupId() != 0) m_Buttons[i]->SetName(names[i]);
  }
}

void CPE_ToolBarImpl::SetButtonTexts(const std::vector<UINT>& textIds) {
  size_t next = 0;
  for (CPE_ToolBarBtnImpl* pButton : m_Buttons) {
    // Buttons that are not built in use up no text id, so added buttons do not shift the texts.
    // Built-in separators do use one up, and an id of 0 gives an empty title.
    if (!pButton->IsBuiltIn()) continue;
    if (next >= textIds.size()) break;
    const UINT nId = textIds[next++];
    pButton->SetTitle(nId ? LoadLangString("Quillon", nId) : CFX_WideString());
  }
}

// Turns a button into an opener for the given toolbar. The drop-down's window must have been
// created before, since it is looked up once here and a click does nothing without it.
void CPE_ToolBarImpl::AttachDropDown(int nCmdId, CPE_ToolBarImpl* pDropDown) {
  CPE_ToolBarBtnImpl* pButton = FindButtonByCommandId(nCmdId);
  CPE_ToolBar* pBar = GetToolBarWnd();
  if (!pButton || !pBar || !pDropDown || !pButton->GetBarButton()) return;
  auto* pOpener = new QToolButton(pBar);
  pOpener->setText(QStringLiteral("DropDown"));
  pOpener->setAutoRaise(true);
  pOpener->setProperty("fvCommandId", nCmdId);
  // The icon is taken from the old action now, because the replacement below deletes that action.
  pOpener->setIcon(pButton->GetBarButton()->icon());
  pOpener->setIconSize(pBar->iconSize());
  CPE_ToolBar* pDropBar = pDropDown->GetToolBarWnd();
  QObject::connect(pOpener, &QToolButton::clicked, pOpener, [pOpener, pDropBar]() {
    if (!pDropBar) return;
    // Changing the window flags hides a widget, so the bar is sized and moved first and shown
    // last.
    pDropBar->setWindowFlags(Qt::Popup);
    pDropBar->adjustSize();
    // The popup opens at the lower left corner of the opener: one at (100, 50) that is 28 pixels
    // high opens it at (100, 78).
    pDropBar->move(pOpener->mapToGlobal(QPoint(0, pOpener->height())));
    pDropBar->show();
  });
  // A popup stays open when one of its own buttons is clicked, so it is closed once an action has
  // run.
  if (pDropBar) QObject::connect(pDropBar, &QToolBar::actionTriggered, pDropBar, [pDropBar]() { pDropBar->hide(); });
  QAction* pNew = pBar->ReplaceButtonWithWidget(pButton->GetBarButton(), pOpener);
  if (pNew) pNew->setData(nCmdId);
  pButton->SetBarButton(pNew);
}

void CPE_ToolBarImpl::SetAllButtonsImageOnly() {
  CPE_ToolBar* pBar = GetToolBarWnd();
  if (!pBar) return;
  pBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  pBar->SetImageOnlyMarked(true);
}

void CPE_ToolBarImpl::SetDockSite(IReader_FrameWnd* pFrame) {
  CPE_ToolBar* pBar = GetToolBarWnd();
  QMainWindow* pMain = pFrame ? pFrame->GetMainWindow() : nullptr;
  if (!pBar || !pMain || IsDropDown()) return;
  // A bar already in this main window keeps its place. Adding it again would move it to the end of
  // the top area.
  if (pBar->parentWidget() != pMain) {
    // Moving to another window can change the visibility, so the earlier state is noted and set
    // again.
    const bool bHidden = pBar->isHidden();
    pMain->addToolBar(Qt::TopToolBarArea, pBar);
    pBar->setVisible(!bHidden);
  }
  m_hFrame = pFrame->GetFrameHWnd();
}

CFX_WideString CPE_ToolBarImpl::GetMenuText() const {
  return m_Description.IsEmpty() ? m_Title : m_Description;
}

void CPE_ToolBarImpl::SaveHiddenButtons() {
  IPDE_App* pApp = ToolbarApp();
  IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr;
  if (!pStore) return;
  const CFX_WideString section = CPE_ToolsUIMgr::ButtonSection() + u"\\" + CFX_WideString::FromUTF8(m_Name.c_str());
  for (CPE_ToolBarBtnImpl* pButton : m_Buttons) {
    // Only hidden buttons are written. Separators are left out because UpdateSeparators works out
    // their state, and a button without a name could not be found again.
    if (pButton->GetLookupId() == 0 || pButton->IsShown() || pButton->GetName().IsEmpty()) continue;
    pStore->WriteInt(section.c_str(), CFX_WideString::FromUTF8(pButton->GetName().c_str()).c_str(), 0);
  }
}

int CPE_ToolBarImpl::LoadSavedButtons() {
  IPDE_App* pApp = ToolbarApp();
  IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr;
  if (!pStore) return 1;
  // Must be the same section that SaveHiddenButtons writes to, so the toolbar's name has to be set
  // before.
  const CFX_WideString section = CPE_ToolsUIMgr::ButtonSection() + u"\\" + CFX_WideString::FromUTF8(m_Name.c_str());
  const int nCount = pStore->CountValues(section.c_str());
  for (int i = 0; i < nCount; ++i) {
    CFX_WideString valueName;
    pStore->GetValueName(valueName, section.c_str(), i);
    // The buttons the user had hidden are hidden again.
    if (!valueName.IsEmpty()) SetButtonHidden(valueName.UTF8Encode(), 1);
  }
  return 1;
}
