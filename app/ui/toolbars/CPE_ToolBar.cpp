/*
 * Hosts the toolbar's buttons as Qt actions and turns their triggering into WM_COMMAND for the
 * command target. The same widget is either docked or a frameless tool window: FloatAt and Dock
 * switch between the two, and the caption strip exists for the floating form. While floating,
 * m_FrameOffset remembers the bar's place relative to the frame, an event filter on the frame
 * makes the bar follow it, and event() records moves that did not come from following.
 */
#include "app/ui/toolbars/CPE_ToolBar.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "app/ui/panes/CPE_MiniFrame.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr char kCustomizeName[] = "fvCustomize";

}  // namespace

CPE_ToolBar::CPE_ToolBar(CPE_ToolBarImpl* pOwner) : m_pOwner(pOwner) {
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(ToolbarImageList::kLargeSize, ToolbarImageList::kLargeSize));
  setMovable(false);
  connect(this, &QToolBar::actionTriggered, this, [this](QAction* pAction) { OnActionTriggered(pAction); });
}

CPE_ToolBar::~CPE_ToolBar() = default;

void CPE_ToolBar::SetBarStyle(DWORD dwStyle) {
  m_dwBarStyle = dwStyle;
  setMovable((dwStyle & CBRS_GRIPPER) != 0);
}

ToolbarImageList& CPE_ToolBar::Images() {
  // An unlocked bar uses the image list shared by all such bars; a locked one gets its own, made
  // on first use.
  if (!m_bLocked) return SharedToolbarImages();
  if (!m_pOwnImages) m_pOwnImages = std::make_unique<ToolbarImageList>();
  return *m_pOwnImages;
}

LRESULT CPE_ToolBar::SendCommand(int nCmdId) {
  // Ids of 0 and below, such as the -1 of buttons without a command, never reach the target.
  if (nCmdId <= 0 || !m_hCommandTarget) return 0;
  return platform::SendMessage(m_hCommandTarget, WM_COMMAND, static_cast<WPARAM>(nCmdId), 0);
}

void CPE_ToolBar::OnActionTriggered(QAction* pAction) {
  // An action that carries no command id in its data sends nothing.
  if (!pAction || pAction == m_pCustomizeAction || !pAction->data().isValid()) return;
  SendCommand(pAction->data().toInt());
}

void CPE_ToolBar::EnableCustomizeButton(const QString& text) {
  // The button is built once; later calls only replace the tooltip.
  if (!m_pCustomizeAction) {
    auto* pButton = new QToolButton(this);
    pButton->setObjectName(QLatin1String(kCustomizeName));
    pButton->setAutoRaise(true);
    pButton->setArrowType(Qt::DownArrow);
    pButton->setPopupMode(QToolButton::InstantPopup);
    // The arrow is the button; no second menu arrow beside it.
    pButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto* pMenu = new QMenu(pButton);
    connect(pMenu, &QMenu::aboutToShow, this, [this]() { FillCustomizeMenu(); });
    pButton->setMenu(pMenu);
    // addWidget wraps the button in a QWidgetAction, which is why the button is reached through
    // defaultWidget() from here on.
    m_pCustomizeAction = addWidget(pButton);
  }
  if (auto* pWidgetAction = qobject_cast<QWidgetAction*>(m_pCustomizeAction.data())) {
    if (QWidget* pButton = pWidgetAction->defaultWidget()) pButton->setToolTip(text.trimmed());
  }
}

void CPE_ToolBar::FillCustomizeMenu() {
  auto* pWidgetAction = qobject_cast<QWidgetAction*>(m_pCustomizeAction.data());
  auto* pButton = pWidgetAction ? qobject_cast<QToolButton*>(pWidgetAction->defaultWidget()) : nullptr;
  QMenu* pMenu = pButton ? pButton->menu() : nullptr;
  if (!pMenu) return;
  // Rebuilt at each opening, so the entries and their checks match the buttons as they are now.
  pMenu->clear();
  if (!m_pOwner) return;
  for (int i = 0; i < m_pOwner->GetButtonCount(); ++i) {
    auto* pObject = static_cast<CPE_ToolBarBtnImpl*>(m_pOwner->GetButton(i));
    const int nCmdId = pObject->GetCommandId();
    if (!nCmdId || pObject->GetName().IsEmpty()) continue;
    CFX_WideString title = pObject->GetTitle();
    if (title.IsEmpty()) title = CFX_WideString::FromUTF8(pObject->GetName().c_str());
    // The mnemonic marker is dropped: "Zoom &In" is listed as "Zoom In".
    QAction* pEntry = pMenu->addAction(platform::ToQString(title).remove(QLatin1Char('&')));
    pEntry->setCheckable(true);
    // Checked before the signal is connected; the other order would run the handler while the menu
    // is only being filled.
    pEntry->setChecked(pObject->IsShown());
    // The command id is captured, not the button object, so the entry holds no pointer to an
    // object that might be replaced.
    connect(pEntry, &QAction::toggled, this, [this, nCmdId](bool bChecked) {
      if (!m_pOwner) return;
      m_pOwner->SetButtonHiddenByCommand(nCmdId, bChecked ? 0 : 1);
      m_pOwner->UpdateSeparators();
    });
  }
}

void CPE_ToolBar::FloatAt(const QPoint& topLeft) {
  // Read first because setWindowFlags hides the widget; the bar is shown again at the end only if
  // it was not hidden before.
  const bool bHidden = isHidden();
  if (!isWindow()) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    if (QWidget* pParent = parentWidget()) {
      if (pParent->layout()) pParent->layout()->invalidate();
    }
  }
  // The floating frame's caption: title, close button, drag to move,
  // double-click to dock back.
  if (!m_pMiniFrame) {
    m_pMiniFrame = new CPE_MiniFrame(this);
    m_pMiniFrame->m_DockBack = [this] { Dock(); };
  }
  setContentsMargins(0, CPE_MiniFrame::kCaptionHeight, 0, 0);
  m_pMiniFrame->setGeometry(0, 0, width(), CPE_MiniFrame::kCaptionHeight);
  m_pMiniFrame->show();
  m_pMiniFrame->raise();
  FitToControls();
  move(topLeft);
  if (QWidget* pFrame = FrameWindow()) {
    m_FrameOffset = topLeft - pFrame->geometry().topLeft();
    // The filter sits on one frame at a time: it leaves the old frame before it goes to the new
    // one.
    if (m_pWatchedFrame != pFrame) {
      if (m_pWatchedFrame) m_pWatchedFrame->removeEventFilter(this);
      m_pWatchedFrame = pFrame;
      pFrame->installEventFilter(this);
    }
    FollowFrame();
  }
  if (!bHidden) show();
}

QWidget* CPE_ToolBar::FrameWindow() const {
  QWidget* pParent = parentWidget();
  // The parent's window is asked, not the bar's own: a floating bar is itself a window and would
  // return itself.
  return pParent ? pParent->window() : nullptr;
}

void CPE_ToolBar::FitToControls() {
  adjustSize();
  // The bar's layout measures its controls without the caption's margin.
  int right = 0;
  int bottom = 0;
  for (QObject* pChild : children()) {
    auto* pWidget = qobject_cast<QWidget*>(pChild);
    if (!pWidget || pWidget == m_pMiniFrame || pWidget->isWindow() || pWidget->isHidden()) continue;
    right = std::max(right, pWidget->x() + pWidget->width());
    bottom = std::max(bottom, pWidget->y() + pWidget->height());
  }
  QSize need = layout() ? layout()->sizeHint() : sizeHint();
  need.rheight() += CPE_MiniFrame::kCaptionHeight;
  // The size only grows here. If the hint is 300 wide, the bar 280 and the last control ends at
  // 340, the width becomes 340.
  need = need.expandedTo(QSize(right, bottom)).expandedTo(size());
  if (need != size()) resize(need);
}

void CPE_ToolBar::FollowFrame() {
  QWidget* pFrame = FrameWindow();
  if (!IsFloatingBar() || !pFrame) return;
  const QRect area = pFrame->geometry();
  QPoint at = area.topLeft() + m_FrameOffset;
  // Inside the frame where the bar fits: never past its right or bottom
  // edge, never before its left or top edge.
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
  // The flag tells event() that this move is not the user's. Without it a position pushed in by a
  // small frame would overwrite m_FrameOffset, and the bar would not return to its chosen place
  // when the frame grows again.
  m_bFollowing = true;
  move(at);
  m_bFollowing = false;
}

bool CPE_ToolBar::KeepClearOf(const QRect& area) {
  if (!IsFloatingBar() || !isVisible() || area.isEmpty()) return false;
  // A small gap, so that the caret at the box's edge stays in sight too.
  const QRect keep = area.adjusted(-6, -6, 6, 6);
  // A floating bar's geometry is in screen coordinates, so the area must be given in them too.
  const QRect bar = geometry();
  if (!bar.intersects(keep)) return false;
  QWidget* pFrame = FrameWindow();
  const QRect limits = pFrame ? pFrame->geometry() : QRect();
  // For an area with top 300 and height 20, keep runs from 294 to 325; a bar 60 high would stand
  // at y = 234 above it or at 326 below.
  const int above = keep.top() - bar.height();
  const int below = keep.bottom() + 1;
  const bool bAboveFits = limits.isEmpty() || above >= limits.top();
  const bool bBelowFits = limits.isEmpty() || below + bar.height() <= limits.bottom() + 1;
  // Above is preferred to below, and the bar keeps its x. An empty limits rectangle means there is
  // no frame to stay within.
  int y = bAboveFits ? above : bBelowFits ? below : bar.top();
  if (!bAboveFits && !bBelowFits) {
    // No room above or below inside the frame: beside the box instead.
    const int right = keep.right() + 1;
    const int left = keep.left() - bar.width();
    int x = bar.left();
    if (limits.isEmpty() || right + bar.width() <= limits.right() + 1)
      x = right;
    else if (left >= limits.left())
      x = left;
    else
      return false;
    move(x, y);
    return true;
  }
  // m_bFollowing is clear here, so event() takes the new place as the bar's offset in the frame
  // and the bar does not jump back later.
  move(bar.left(), y);
  return true;
}

bool CPE_ToolBar::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == m_pWatchedFrame && IsFloatingBar() &&
      (pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize))
    FollowFrame();
  // The frame's event is only observed; it is passed on to the base class and not swallowed.
  return QToolBar::eventFilter(pWatched, pEvent);
}

void CPE_ToolBar::Dock() {
  if (!isWindow()) return;
  const bool bHidden = isHidden();
  if (m_pMiniFrame) m_pMiniFrame->hide();
  // The caption's margin goes with the caption, or the docked bar would keep an empty strip at its
  // top.
  setContentsMargins(0, 0, 0, 0);
  setWindowFlags(Qt::Widget);
  if (!bHidden) show();
  if (QWidget* pParent = parentWidget()) {
    if (pParent->layout()) pParent->layout()->invalidate();
  }
}

void CPE_ToolBar::PlaceAt(const QRect& rect) {
  if (!isWindow()) return;
  setGeometry(rect);
}

QList<QAction*> CPE_ToolBar::ButtonActions() const {
  QList<QAction*> list = actions();
  // The customize button is not one of the toolbar's buttons, so positions are counted without it.
  list.removeAll(m_pCustomizeAction.data());
  return list;
}

QAction* CPE_ToolBar::BeforeForPosition(int nPos) const {
  const QList<QAction*> list = ButtonActions();
  if (nPos >= 0 && nPos < list.size()) return list[nPos];
  // Any other position, -1 included, means the end: before the customize button, or after the last
  // action when that is null.
  return m_pCustomizeAction.data();
}

void CPE_ToolBar::InsertButtonAction(QAction* pAction, int nPos) {
  if (!pAction) return;
  insertAction(BeforeForPosition(nPos), pAction);
}

void CPE_ToolBar::ReplaceButtonAction(QAction* pOld, QAction* pNew) {
  if (!pOld || !pNew || pOld == pNew) return;
  // Inserted before the old action is deleted, since the old one marks the position. The caller's
  // pOld is invalid afterwards.
  insertAction(pOld, pNew);
  delete pOld;
}

QAction* CPE_ToolBar::ReplaceButtonWithWidget(QAction* pOld, QWidget* pWidget) {
  if (!pOld || !pWidget) return nullptr;
  QAction* pNew = insertWidget(pOld, pWidget);
  delete pOld;
  return pNew;
}

QToolButton* CPE_ToolBar::ButtonOf(QAction* pAction) const {
  // Null for separators and for controls that are not tool buttons, such as a combo box.
  return qobject_cast<QToolButton*>(widgetForAction(pAction));
}

void CPE_ToolBar::AdjustLayout() {
  if (layout()) layout()->invalidate();
  if (isWindow()) adjustSize();
  updateGeometry();
}

bool CPE_ToolBar::event(QEvent* pEvent) {
  // The base class goes first: its layout places the buttons, and the corrections below must come
  // after that or they would be undone.
  const bool bDone = QToolBar::event(pEvent);
  const QEvent::Type type = pEvent->type();
  if (IsFloatingBar() && (type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Show))
    KeepButtonsUnderCaption();
  if (IsFloatingBar() && type == QEvent::Show) FitToControls();
  // The user moved the floating bar: it keeps its new place in the frame.
  if (IsFloatingBar() && type == QEvent::Move && !m_bFollowing && isVisible()) {
    if (QWidget* pFrame = FrameWindow()) m_FrameOffset = pos() - pFrame->geometry().topLeft();
  }
  return bDone;
}

void CPE_ToolBar::KeepButtonsUnderCaption() {
  // The tool bar's layout places its buttons from the bar's top edge and
  // ignores the margin the caption takes: without this the caption covers
  // the upper half of every control of a floating bar.
  const int top = CPE_MiniFrame::kCaptionHeight;
  for (QObject* pChild : children()) {
    auto* pWidget = qobject_cast<QWidget*>(pChild);
    if (!pWidget || pWidget == m_pMiniFrame || pWidget->isWindow() || pWidget->isHidden())
      continue;
    // Only controls still above the line are moved, each by the full caption height. One moved
    // from y = 3 then stands at 3 + top, so another pass leaves it alone and repeated layout
    // events do not push it further down.
    if (pWidget->y() < top)
      pWidget->move(pWidget->x(), pWidget->y() + top);
  }
  if (m_pMiniFrame)
    m_pMiniFrame->raise();
}

void CPE_ToolBar::contextMenuEvent(QContextMenuEvent* pEvent) {
  // The frame's main window shows its bar menu for the toolbar area.
  pEvent->ignore();
}
