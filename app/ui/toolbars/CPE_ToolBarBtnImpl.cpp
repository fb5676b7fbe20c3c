/*
 * Backs one button of a module toolbar: it keeps the ids, texts, callbacks and image index, and
 * mirrors them onto a QAction in the toolbar's window. The owner must be set first, because the
 * window, its images and its size are reached through it, and the command id should be set before
 * the action, because attaching the action builds the tooltip from that id. Turning the button
 * into an edit box, combo box or menu button swaps the action for a widget action, so the later
 * calls look the control up through the current action. Copies share one counted holder for the
 * release callback.
 */
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QWidgetAction>

#include "api/CReader_ToolbarHandler.h"
#include "api/IPDE_App.h"
#include "app/ui/panes/CPE_RibnToolTipCtrl.h"
#include "app/ui/toolbars/CPE_FMTComboBox.h"
#include "app/ui/toolbars/CPE_TBCmbBtn.h"
#include "app/ui/toolbars/CPE_TBMenuBtn.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/toolbar_host.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"

namespace {

// Edit style of edit-box buttons.
constexpr int ES_AUTOHSCROLL = 0x80;

// Gives null for a plain action and for a null one, so callers can pass the bar button unchecked.
QWidget* WidgetOfAction(QAction* pAction) {
  if (auto* pWidgetAction = qobject_cast<QWidgetAction*>(pAction)) return pWidgetAction->defaultWidget();
  return nullptr;
}

}  // namespace

CPE_ToolBarBtnImpl::CPE_ToolBarBtnImpl() = default;

// The owner stays null here, so the copy has no window until SetOwnerToolbar is called. The copied
// bar button is still the source's action until SetBarButton points the copy at its own.
CPE_ToolBarBtnImpl::CPE_ToolBarBtnImpl(const CPE_ToolBarBtnImpl& other)
    : m_pDropDownToolbar(other.m_pDropDownToolbar),
      m_pBarButton(other.m_pBarButton),
      m_nCmdId(other.m_nCmdId),
      m_nCmdIdReported(other.m_nCmdIdReported),
      m_bSeparator(other.m_bSeparator),
      m_nImage(other.m_nImage),
      m_bEditBox(other.m_bEditBox),
      m_bComboBox(other.m_bComboBox),
      m_bMenuButton(other.m_bMenuButton),
      m_pMenu(other.m_pMenu),
      m_bListed(other.m_bListed),
      m_DropDown(other.m_DropDown),
      m_Execute(other.m_Execute),
      m_Enable(other.m_Enable),
      m_Check(other.m_Check),
      m_TextChanged(other.m_TextChanged),
      m_Name(other.m_Name),
      m_Title(other.m_Title),
      m_Tooltip(other.m_Tooltip),
      m_UserData(other.m_UserData),
      m_pHolder(other.m_pHolder),
      m_bChanged(other.m_bChanged) {
  // The copy counts as one more user of the holder: with a source and two copies the count is 3,
  // and the release callback waits for the third destructor.
  if (m_pHolder) ++m_pHolder->nRefCount;
}

CPE_ToolBarBtnImpl::~CPE_ToolBarBtnImpl() {
  // Nothing keeps a pointer to a button that is gone.
  if (CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr()) pUIMgr->RemoveToolbarButtonUpdateHook(this);
  // The owner takes the button out of the routing list while the object still exists. A copy that
  // never got an owner skips this.
  if (m_pOwner) m_pOwner->OnButtonDestroyed(this);
  if (m_pHolder) {
    // A count of 1 means this is the last button using the data, so the callback runs and the
    // holder goes. Otherwise only the count drops and the data stays valid for the remaining
    // copies.
    if (m_pHolder->nRefCount <= 1) {
      if (m_pHolder->release) m_pHolder->release(m_UserData);
      delete m_pHolder;
    } else {
      --m_pHolder->nRefCount;
    }
  }
}

// Null both without an owner and while the owner's window has not been created, so callers must
// check it.
CPE_ToolBar* CPE_ToolBarBtnImpl::OwnerWindow() const {
  return m_pOwner ? m_pOwner->GetToolBarWnd() : nullptr;
}

// A new action carries none of the button's texts, so they are applied at once. The image is not:
// callers follow with RefreshBarButton.
void CPE_ToolBarBtnImpl::SetBarButton(QAction* pAction) {
  m_pBarButton = pAction;
  ApplyTexts();
}

// The first id is what the toolbar's lookups compare, the second is what GetCommandId returns and
// Execute sends. Both must change together or a button would be found under one id and run
// another.
void CPE_ToolBarBtnImpl::SetCommandId(int nCmdId) {
  m_nCmdId = nCmdId;
  m_nCmdIdReported = nCmdId;
}

// A toolbar of another implementation fails the cast and leaves the button without an owner.
void CPE_ToolBarBtnImpl::SetOwnerToolbar(CReader_Toolbar* pToolbar) {
  m_pOwner = dynamic_cast<CPE_ToolBarImpl*>(pToolbar);
}

// Reads the action's own visible flag, so a button of a hidden toolbar can still count as shown.
bool CPE_ToolBarBtnImpl::IsShown() const { return m_pBarButton && m_pBarButton->isVisible(); }

void CPE_ToolBarBtnImpl::SetShown(bool bShown) {
  if (m_pBarButton) m_pBarButton->setVisible(bShown);
}

// The right and bottom edges are the left and top plus the size: a 24 by 24 control at (200, 60)
// gives 200, 60, 224, 84. Without a window or control the default rectangle is returned. The
// result is also copied to pRect when one is given.
FX_RECT CPE_ToolBarBtnImpl::GetScreenRect(FX_RECT* pRect) {
  FX_RECT rect;
  CPE_ToolBar* pBar = OwnerWindow();
  QWidget* pWidget = pBar && m_pBarButton ? pBar->widgetForAction(m_pBarButton) : nullptr;
  if (pWidget) {
    const QPoint topLeft = pWidget->mapToGlobal(QPoint(0, 0));
    rect = FX_RECT(topLeft.x(), topLeft.y(), topLeft.x() + pWidget->width(),
                   topLeft.y() + pWidget->height());
  }
  if (pRect) *pRect = rect;
  return rect;
}

// Runs the command by way of the main window's WM_COMMAND and does not call the execute callback
// directly. Without a main window nothing is sent and the result is 0.
LRESULT CPE_ToolBarBtnImpl::Execute() {
  IPDE_App* pApp = ToolbarApp();
  HWND hMain = pApp ? pApp->GetMainHWnd() : nullptr;
  if (!hMain) return 0;
  return platform::SendMessage(hMain, WM_COMMAND, static_cast<WPARAM>(m_nCmdIdReported), 0);
}

// A button without an enable callback reports 0 here. This does not read the enabled state of the
// action.
int CPE_ToolBarBtnImpl::IsEnabled() { return m_Enable ? m_Enable(m_UserData) : 0; }

int CPE_ToolBarBtnImpl::IsChecked() { return m_Check ? m_Check(m_UserData) : 0; }

PDE_DropDownProc CPE_ToolBarBtnImpl::SetDropDownProc(PDE_DropDownProc proc) {
  PDE_DropDownProc previous = m_DropDown;
  m_DropDown = proc;
  return previous;
}

PDE_ExecuteProc CPE_ToolBarBtnImpl::SetExecuteProc(PDE_ExecuteProc proc) {
  PDE_ExecuteProc previous = m_Execute;
  m_Execute = proc;
  return previous;
}

PDE_ComputeEnabledProc CPE_ToolBarBtnImpl::SetEnableProc(PDE_ComputeEnabledProc proc) {
  PDE_ComputeEnabledProc previous = m_Enable;
  m_Enable = proc;
  // Only built-in buttons use the update hook, so SetBuiltIn has to come before this call. Passing
  // a null callback switches the hook off again.
  if (m_bBuiltIn) {
    if (CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr()) pUIMgr->SetToolbarButtonUpdateHook(this, proc != nullptr);
  }
  return previous;
}

void CPE_ToolBarBtnImpl::SetDropDownToolbar(CReader_Toolbar* pToolbar) {
  auto* pDropDown = dynamic_cast<CPE_ToolBarImpl*>(pToolbar);
  // Attaching swaps the bar button for an opener, which needs an owner. The pointer is stored even
  // if nothing was attached, and a null toolbar clears it.
  if (m_pOwner && pDropDown) m_pOwner->AttachDropDown(m_nCmdId, pDropDown);
  m_pDropDownToolbar = pDropDown;
}

CReader_Toolbar* CPE_ToolBarBtnImpl::GetDropDownToolbar() { return m_pDropDownToolbar; }

// Takes over the widget: without a bar or an action to replace it is deleted here, so callers must
// not use it afterwards.
void CPE_ToolBarBtnImpl::ReplaceBarButton(QWidget* pWidget) {
  CPE_ToolBar* pBar = OwnerWindow();
  if (!pBar || !m_pBarButton) {
    delete pWidget;
    return;
  }
  QAction* pNew = pBar->ReplaceButtonWithWidget(m_pBarButton, pWidget);
  // The old action is gone after the replacement, and with it the command id and the texts, so
  // both are set again on the new one.
  if (pNew) pNew->setData(m_nCmdId);
  m_pBarButton = pNew;
  ApplyTexts();
}

void CPE_ToolBarBtnImpl::MakeMenuButton(CReader_Menu* pMenu) {
  m_pMenu = pMenu;
  CPE_ToolBar* pBar = OwnerWindow();
  if (!pBar || !m_pBarButton) return;
  auto* pButton = new CPE_TBMenuBtn(pBar, m_nCmdId, m_nImage, pMenu);
  pButton->setIconSize(pBar->iconSize());
  ReplaceBarButton(pButton);
  m_bMenuButton = 1;
  // The widget action starts without the button's icon. The refresh puts it on both the action and
  // the tool button.
  RefreshBarButton();
}

void CPE_ToolBarBtnImpl::MakeEditBox(int nWidth) {
  m_bEditBox = 1;
  CPE_ToolBar* pBar = OwnerWindow();
  if (!pBar || !m_pBarButton) return;
  auto* pEdit = new QLineEdit(pBar);
  // A width of zero or less means the default of 80 pixels.
  pEdit->setFixedWidth(nWidth > 0 ? nWidth : 80);
  pEdit->setProperty("fvCommandId", m_nCmdId);
  pEdit->setProperty("fvEditStyle", ES_AUTOHSCROLL);
  // The id is copied into the handler, so Enter sends the id the button had at this moment. The
  // bar is the connection's context, so the connection ends when the bar goes.
  const int nCmdId = m_nCmdId;
  QObject::connect(pEdit, &QLineEdit::returnPressed, pBar, [pBar, nCmdId]() { pBar->SendCommand(nCmdId); });
  ReplaceBarButton(pEdit);
}

// Finds the line edit of an edit box or of an editable combo box. A combo box that only offers its
// list has no line edit, so the result is null there too.
QLineEdit* CPE_ToolBarBtnImpl::EditOf() const {
  QWidget* pWidget = WidgetOfAction(m_pBarButton);
  if (m_bEditBox) return qobject_cast<QLineEdit*>(pWidget);
  if (m_bComboBox) {
    if (auto* pCombo = qobject_cast<QComboBox*>(pWidget)) return pCombo->lineEdit();
  }
  return nullptr;
}

CFX_WideString CPE_ToolBarBtnImpl::GetEditText() {
  // Combo boxes are left out on purpose of the flag check: only edit boxes return text here.
  if (!m_bEditBox) return CFX_WideString();
  QLineEdit* pEdit = EditOf();
  return pEdit ? platform::FromQString(pEdit->text()) : CFX_WideString();
}

QWidget* CPE_ToolBarBtnImpl::GetControlWnd() { return EditOf(); }

void CPE_ToolBarBtnImpl::FocusEdit() {
  if (QLineEdit* pEdit = EditOf()) {
    pEdit->setFocus();
    pEdit->selectAll();
  }
}

void CPE_ToolBarBtnImpl::SetEditText(CFX_WideString text) {
  if (!m_bEditBox) return;
  if (QLineEdit* pEdit = EditOf()) pEdit->setText(platform::ToQString(text));
}

// Kind 0 is a pure list, kind 1 an editable list and kind 2 an editable list for numbers. Another
// kind leaves the style at 0. The flag and the callback are kept even if there is no window yet.
void CPE_ToolBarBtnImpl::MakeComboBox(int nWidth, int nKind, PDE_TextChangedProc proc) {
  m_bComboBox = 1;
  int nStyle = 0;
  bool bNumber = false;
  switch (nKind) {
    case 0: nStyle = CPE_TBCmbBtn::CBS_DROPDOWNLIST; break;
    case 1: nStyle = CPE_TBCmbBtn::CBS_DROPDOWN; break;
    case 2: nStyle = CPE_TBCmbBtn::CBS_DROPDOWN; bNumber = true; break;
    default: break;
  }
  m_TextChanged = proc;
  CPE_ToolBar* pBar = OwnerWindow();
  if (!pBar || !m_pBarButton) return;
  auto* pCombo = new CPE_TBCmbBtn(pBar, m_nCmdId, m_nImage, nStyle, nWidth, bNumber);
  // Only the combo widget goes into the bar. GetComboButton later finds its controller again from
  // that widget.
  ReplaceBarButton(pCombo->GetCombo());
}

CPE_TBCmbBtn* CPE_ToolBarBtnImpl::GetComboButton() const {
  return m_bComboBox ? CPE_TBCmbBtn::FromCombo(WidgetOfAction(m_pBarButton)) : nullptr;
}

QWidget* CPE_ToolBarBtnImpl::GetComboWnd() {
  CPE_TBCmbBtn* pCombo = GetComboButton();
  return pCombo ? pCombo->GetCombo() : nullptr;
}

void CPE_ToolBarBtnImpl::SetComboText(CFX_WideString text) {
  CPE_TBCmbBtn* pCombo = GetComboButton();
  if (!pCombo) return;
  const QString value = platform::ToQString(text);
  // An editable combo box takes any text. A pure list can only select an entry it already has, so
  // an unknown text leaves the selection as it was.
  if (QLineEdit* pEdit = pCombo->GetEdit()) {
    pEdit->setText(value);
    return;
  }
  const int index = pCombo->GetCombo()->findText(value);
  if (index >= 0) pCombo->GetCombo()->setCurrentIndex(index);
}

void CPE_ToolBarBtnImpl::SetNumberRange(float fMin, float fMax) {
  CPE_TBCmbBtn* pCombo = GetComboButton();
  // Ignored unless the combo box was made with kind 2.
  if (pCombo && pCombo->IsNumber()) pCombo->SetRange(fMin, fMax);
}

void CPE_ToolBarBtnImpl::SetUserData(PDE_Value userData, PDE_ReleaseProc release) {
  m_UserData = userData;
  // An existing holder is reused so that its count stays right. The new callback therefore applies
  // to every copy that shares the holder.
  if (m_pHolder)
    m_pHolder->release = release;
  else
    m_pHolder = new UserDataHolder{1, release};
}

void CPE_ToolBarBtnImpl::SetTooltip(CFX_WideString tooltip) {
  m_Tooltip = tooltip;
  ApplyTexts();
}

void CPE_ToolBarBtnImpl::SetTitle(CFX_WideString title) {
  m_Title = title;
  ApplyTexts();
}

void CPE_ToolBarBtnImpl::ApplyTexts() {
  if (!m_pBarButton) return;
  const QString title = platform::ToQString(m_Title);
  m_pBarButton->setText(title);
  m_pBarButton->setIconText(title);
  if (auto* pMenuButton = qobject_cast<QToolButton*>(WidgetOfAction(m_pBarButton))) pMenuButton->setText(title);
  // The tip: the command's tip line (or the title), the tooltip (or the
  // command's prompt line) below it.
  QString tipTitle = m_pBarButton->property("fvTip").toString();
  // Without a tip line the title serves, less its mnemonic marks: "&Print" becomes "Print".
  if (tipTitle.isEmpty()) tipTitle = QString(title).remove(QLatin1Char('&'));
  QString description = platform::ToQString(m_Tooltip);
  // A tooltip that only repeats the tip title gives way to the prompt line, and if that repeats it
  // too the description is dropped. With title and tooltip both "Print" and the prompt "Print the
  // file", the tip shows "Print" above "Print the file".
  if (description.isEmpty() || description == tipTitle) description = m_pBarButton->property("fvPrompt").toString();
  if (description == tipTitle) description.clear();
  const QString tip = CPE_RibnToolTipCtrl::FormatToolTip(tipTitle, description, m_nCmdIdReported);
  m_pBarButton->setToolTip(tip);
  if (QWidget* pWidget = WidgetOfAction(m_pBarButton)) pWidget->setToolTip(tip);
  const QString prompt = m_pBarButton->property("fvPrompt").toString();
  // The status bar prefers the prompt line and falls back to the description worked out above.
  m_pBarButton->setStatusTip(prompt.isEmpty() ? description : prompt);
}

// An index of -1 means no image, as for separators. If the list has no icon for the index, the
// icon now shown stays.
void CPE_ToolBarBtnImpl::RefreshBarButton() {
  CPE_ToolBar* pBar = OwnerWindow();
  if (!pBar || !m_pBarButton || m_nImage < 0) return;
  const QIcon icon = pBar->Images().GetIcon(m_nImage);
  if (icon.isNull()) return;
  m_pBarButton->setIcon(icon);
  if (auto* pButton = qobject_cast<QToolButton*>(WidgetOfAction(m_pBarButton))) pButton->setIcon(icon);
}

// Accepts only a large picture of exactly kLargeSize on each side and adds it as a new list entry,
// so buttons that use the old index keep their picture. The small picture is scaled from the large
// one if none is given.
int CPE_ToolBarBtnImpl::SetImage(CFX_DIBitmap* pImage24, CFX_DIBitmap* pImage16) {
  CPE_ToolBar* pBar = OwnerWindow();
  const QImage large = ImageFromBitmap(pImage24);
  if (large.isNull() || !m_pBarButton || !pBar || large.width() != ToolbarImageList::kLargeSize ||
      large.height() != ToolbarImageList::kLargeSize)
    return 0;
  ToolbarImageList& images = pBar->Images();
  m_nImage = images.AddLarge(large);
  RefreshBarButton();
  const QImage small = pImage16 ? ImageFromBitmap(pImage16) : StretchImage(large, ToolbarImageList::kSmallSize);
  if (small.width() != ToolbarImageList::kSmallSize || small.height() != ToolbarImageList::kSmallSize)
    return 0;
  images.SetSmall(m_nImage, small);
  RefreshBarButton();
  if (pBar) pBar->update();
  return 1;
}

// Overwrites the button's present list entry, so other buttons with the same index in that list
// get the new picture as well. Both sizes are checked before the list is touched, so a picture of
// the wrong size changes nothing.
int CPE_ToolBarBtnImpl::ReplaceImage(CFX_DIBitmap* pImage24, CFX_DIBitmap* pImage16) {
  CPE_ToolBar* pBar = OwnerWindow();
  const QImage large = ImageFromBitmap(pImage24);
  if (large.isNull() || !m_pBarButton || !pBar || m_nImage < 0 ||
      large.width() != ToolbarImageList::kLargeSize || large.height() != ToolbarImageList::kLargeSize)
    return 0;
  const QImage small = pImage16 ? ImageFromBitmap(pImage16) : StretchImage(large, ToolbarImageList::kSmallSize);
  if (small.width() != ToolbarImageList::kSmallSize || small.height() != ToolbarImageList::kSmallSize)
    return 0;
  ToolbarImageList& images = pBar->Images();
  if (!images.ReplaceLarge(m_nImage, large)) return 0;
  images.SetSmall(m_nImage, small);
  RefreshBarButton();
  pBar->update();
  return 1;
}

int CPE_ToolBarBtnImpl::RunDropDown() {
  FX_RECT rect;
  GetScreenRect(&rect);
  // The toolbar's handler takes precedence: when there is one, the button's own callback is not
  // called.
  CReader_ToolbarHandler* pHandler = m_pOwner ? m_pOwner->GetHandler() : nullptr;
  if (pHandler) {
    pHandler->OnDropDown(m_nCmdId, rect.left, rect.top, rect.right, rect.bottom);
    return 1;
  }
  if (m_DropDown) {
    m_DropDown(m_UserData, rect.left, rect.top, rect.right, rect.bottom);
    return 1;
  }
  return 0;
}
