/*
 * Decides where a dragged floating frame docks, carries that out on a QMainWindow, and provides
 * the caption strip that starts and ends such drags. The Decide functions are pure: they turn a
 * filled-in request into a result and touch no widget, while ApplyDocking and TakeInFloatingPane
 * change the layout. The caption either moves its window itself or ignores the mouse events so
 * that a QDockWidget can handle them. BeginDrag and EndDrag form a pair around the window's
 * opacity. Owners step in through optional callbacks, each tested before it is called.
 */
#include "app/ui/panes/CPE_MiniFrame.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/skin/CPDE_SkinStyel.h"

namespace {

int g_nCompositingOverride = 0;  // 0 ask, 1 yes, -1 no
// 0 takes the depth of the frame's screen. Both overrides are shared by all captions and read when
// a drag begins, so a change made during a drag shows only in the next one.
int g_nDepthOverride = 0;

Qt::DockWidgetArea AreaOf(DockEdge edge) {
  switch (edge) {
    case DockEdge::Left: return Qt::LeftDockWidgetArea;
    case DockEdge::Top: return Qt::TopDockWidgetArea;
    case DockEdge::Right: return Qt::RightDockWidgetArea;
    case DockEdge::Bottom: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
  }
}

}  // namespace

// The tests run from general to special and the first match wins. A refusal returns the decision
// as it was default-constructed.
DockDecision DecideDocking(const DockRequest& r) {
  DockDecision d;
  if (!r.typeDefined) return d;
  // An immediate request skips the target's refusal.
  if (!r.immediate && r.targetBar && !r.targetAcceptsBars) return d;
  // The edge is passed on unfiltered here, so Bottom is possible, although the rules further down
  // refuse it.
  if (r.frameHoldsOtherBars) {
    d.action = DockAction::Platform;
    d.edge = r.edgeUnderCursor;
    return d;
  }
  if (r.targetBar && r.targetIsNavTabBar) {
    // A navigation tab bar takes no panes dropped on it; standard docking
    // attaches the frame's bars to it as tabs.
    if (r.immediate) return d;
    d.action = DockAction::AttachAsTabs;
    return d;
  }
  const DockEdge edge = r.edgeUnderCursor;
  if (edge == DockEdge::None) return d;
  // The edge's enum value is the array index, so the order of DockEdge matters. None was turned
  // away just above and never reaches the lookup.
  if (r.tabBarDockedAt[static_cast<int>(edge)]) return d;
  if (edge == DockEdge::Bottom) return d;
  d.edge = edge;
  // Top and Right open a row outside the existing ones, Left opens one inside. The merge variant
  // needs all three conditions; if one is missing, Left falls back to a plain inner row.
  if (edge != DockEdge::Left) {
    d.action = DockAction::NewRowOuter;
  } else if (r.frameHoldsNavTabBar && r.ownerIsDocFrame && r.dockedHorzTabBar) {
    d.action = DockAction::MergeThenNewRowInner;
  } else {
    d.action = DockAction::NewRowInner;
  }
  return d;
}

// side is the edge to note for the next move, with -1 for none. An edge that matches no branch
// keeps the earlier side: with previousSide 0, smart docking on and the cursor near the top, side
// stays 0 and the highlight stays on.
DragMoveResult DecideDragMove(const DragMoveInput& in) {
  DragMoveResult out;
  const int noted = in.previousSide;
  bool forced = false;
  int side = noted;
  if (!in.hasDockManager || in.nearEdge == DockEdge::None) {
    side = -1;
  } else if (in.nearEdge == DockEdge::Left && in.mayDockLeft &&
             (!in.ownerHasNavPanelMgr || !in.navTabBarDocked)) {
    side = 0;
    forced = true;
  } else if (in.nearEdge == DockEdge::Right && in.mayDockRight && in.barIsNavPanelBar) {
    side = static_cast<int>(DockEdge::Right);
    forced = true;
  }
  out.side = side;
  // This tests the side noted before this move, not the new one. On leaving the edges, side is -1
  // yet a smart-docking highlight lasts for one more result, while moveOutline is already false.
  out.highlighted = forced || (in.smartDocking && noted != -1);
  out.moveOutline = out.highlighted && side != -1 && !in.ctrlHeld;
  return out;
}

// The order matters: a frame holding both kinds of bar is treated as a tab bar frame and never
// docks right.
CaptionDoubleClick DecideCaptionDoubleClick(bool onButton, bool holdsNavTabBar, bool hasNavPanelMgr,
                                            bool holdsNavPanelBar) {
  if (onButton) return CaptionDoubleClick::Default;
  if (holdsNavTabBar) return hasNavPanelMgr ? CaptionDoubleClick::RedockTabBar : CaptionDoubleClick::Nothing;
  if (holdsNavPanelBar) return CaptionDoubleClick::DockRight;
  return CaptionDoubleClick::Nothing;
}

bool AcceptsFloatingFrameDrop(DropArea area) { return area == DropArea::Caption || area == DropArea::TabArea; }

bool TakeInFloatingPane(QMainWindow* window, QDockWidget* target, QDockWidget* dropped, DropArea area) {
  if (!window || !target || !dropped || target == dropped || !AcceptsFloatingFrameDrop(area)) return false;
  dropped->setFloating(false);
  window->tabifyDockWidget(target, dropped);
  // The target keeps its shown tab; nothing is activated under the cursor.
  target->raise();
  return true;
}

// The limit is strict: 8 bits per pixel gives an opaque drag, 16 a translucent one.
bool UseTranslucentDrag(bool compositing, int bitsPerPixel) { return compositing && bitsPerPixel > 8; }

// Returns true only when the pane was placed. A missing target or an edge without an area is
// refused before setFloating(false), so a refused pane keeps floating.
bool ApplyDocking(QMainWindow* window, QDockWidget* pane, const DockDecision& decision, QDockWidget* target) {
  if (!window || !pane) return false;
  switch (decision.action) {
    case DockAction::None:
      return false;
    case DockAction::AttachAsTabs:
      if (!target) return false;
      pane->setFloating(false);
      window->tabifyDockWidget(target, pane);
      return true;
    case DockAction::Platform:
    case DockAction::NewRowOuter:
    case DockAction::NewRowInner:
    case DockAction::MergeThenNewRowInner: {
      const Qt::DockWidgetArea area = AreaOf(decision.edge);
      if (area == Qt::NoDockWidgetArea) return false;
      // Panes already along the edge: the new row goes outside them, or
      // (left edge) inside them, next to the document area.
      QDockWidget* neighbour = nullptr;
      // Floating and hidden panes take up no room along the edge and are passed over. An outer row
      // stops at the first match, while an inner row runs on and keeps the last.
      for (QDockWidget* other : window->findChildren<QDockWidget*>()) {
        if (other != pane && !other->isFloating() && !other->isHidden() && window->dockWidgetArea(other) == area) {
          neighbour = other;
          if (decision.action != DockAction::NewRowInner && decision.action != DockAction::MergeThenNewRowInner)
            break;
        }
      }
      pane->setFloating(false);
      if (!neighbour) {
        window->addDockWidget(area, pane);
        return true;
      }
      // Panes at the left or right edge stand side by side as columns, those at the top or bottom
      // are stacked as rows.
      const Qt::Orientation across =
          (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) ? Qt::Horizontal : Qt::Vertical;
      const bool inner = decision.action == DockAction::NewRowInner ||
                         decision.action == DockAction::MergeThenNewRowInner;
      // splitDockWidget moves its second argument next to its first, which must already be docked.
      // The outer case passes the pane first, so it has to be in the layout by then.
      window->addDockWidget(area, pane, across);
      if (inner) {
        // splitDockWidget puts the pane after the neighbour: inward for the
        // left edge.
        window->splitDockWidget(neighbour, pane, across);
      } else {
        window->splitDockWidget(pane, neighbour, across);
      }
      return true;
    }
  }
  return false;
}

CPE_MiniFrame::CPE_MiniFrame(QWidget* bar) : QWidget(bar), m_pBar(bar) {
  setObjectName(QStringLiteral("MiniFrameCaption"));
  setAttribute(Qt::WA_Hover);
  AddCaptionButton(kCloseHitCode);
  if (bar) bar->installEventFilter(this);
}

CPE_MiniFrame::~CPE_MiniFrame() {
  // Restores the opacity of a window that outlives a caption destroyed in the middle of a drag.
  if (m_bDragging) EndDrag();
}

void CPE_MiniFrame::SetDisplayOverride(int compositing, int bitsPerPixel) {
  g_nCompositingOverride = compositing;
  g_nDepthOverride = bitsPerPixel;
}

// Returns 1 when the button exists afterwards, so a second call adds nothing, and 0 for a hit code
// other than close.
int CPE_MiniFrame::AddCaptionButton(int nHitCode) {
  if (nHitCode != kCloseHitCode) return 0;
  if (m_pClose) return 1;
  m_pClose = new CPE_CloseButton(this);
  m_pClose->setFixedSize(kCaptionHeight - 4, kCaptionHeight - 4);
  // A handler in m_OnClose replaces the closing of the bar; it does not run in addition to it.
  connect(m_pClose, &QToolButton::clicked, this, [this] {
    if (m_OnClose)
      m_OnClose();
    else if (m_pBar)
      m_pBar->close();
  });
  AddButton(m_pClose, true);
  return 1;
}

void CPE_MiniFrame::AddButton(QToolButton* button, bool first) {
  if (first)
    m_Buttons.insert(m_Buttons.begin(), button);
  else
    m_Buttons.push_back(button);
  // Shown before the layout, because LayoutButtons passes over hidden buttons.
  button->show();
  LayoutButtons();
  updateGeometry();
  update();
}

QSize CPE_MiniFrame::sizeHint() const { return QSize(120, kCaptionHeight); }
QSize CPE_MiniFrame::minimumSizeHint() const { return QSize(40, kCaptionHeight); }

QString CPE_MiniFrame::GetCaptionText() const { return m_pBar ? m_pBar->windowTitle() : QString(); }

QRect CPE_MiniFrame::CaptionTextRect() const {
  // Buttons stand at the right, first button rightmost.
  int right = width();
  for (QToolButton* button : m_Buttons)
    if (button->isVisible()) right = std::min(right, button->x());
  // Two pixels are kept at each side: with the leftmost button at x 100 the text gets 96 pixels,
  // from 2 to 97. A caption too narrow for text gets width 0, not a negative one.
  QRect r(2, 0, std::max(0, right - 2 - 2), height());
  return r.translated(0, -3);
}

// Places buttons from right to left with one pixel between them. In a caption 200 wide, two
// 20-pixel buttons land at x 178 and x 157.
void CPE_MiniFrame::LayoutButtons() {
  int x = width() - 2;
  for (QToolButton* button : m_Buttons) {
    // isHidden, not isVisible: a button in a caption that is not on screen yet is not visible but
    // still needs its place.
    if (button->isHidden()) continue;
    x -= button->width();
    button->move(x, (height() - button->height()) / 2);
    x -= 1;
  }
}

void CPE_MiniFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutButtons();
}

void CPE_MiniFrame::paintEvent(QPaintEvent*) {
  // CaptionTextRect measures from the buttons' positions, so they are settled before the text is
  // drawn.
  LayoutButtons();
  QPainter p(this);
  // The visual style paints the caption and gives the text its colour.
  p.setPen(CPDE_SkinStyel::DrawFloatingCaption(&p, rect()));
  const QRect text = CaptionTextRect();
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fontMetrics().elidedText(GetCaptionText(), Qt::ElideRight, text.width()));
}

QToolButton* CPE_MiniFrame::ButtonAt(const QPoint& point) const {
  for (QToolButton* button : m_Buttons)
    if (button->isVisible() && button->geometry().contains(point)) return button;
  return nullptr;
}

void CPE_MiniFrame::BeginDrag() {
  if (m_bDragging) return;
  m_bDragging = true;
  // The whole top-level window fades, not just the caption.
  QWidget* frame = m_pBar ? m_pBar->window() : window();
  // Window opacity needs a compositing window system; Qt ignores it where
  // there is none, so it is assumed unless overridden.
  const bool compositing = g_nCompositingOverride ? g_nCompositingOverride > 0 : true;
  int depth = g_nDepthOverride;
  if (!depth) depth = frame->screen() ? frame->screen()->depth() : 32;
  if (UseTranslucentDrag(compositing, depth)) frame->setWindowOpacity(kDragOpacity);
}

void CPE_MiniFrame::EndDrag() {
  if (!m_bDragging) return;
  m_bDragging = false;
  QWidget* frame = m_pBar ? m_pBar->window() : window();
  frame->setWindowOpacity(1.0);
}

// True for a floating bar that is no QDockWidget, such as a toolbar, or for a dock widget once
// m_bMovesDockWindow is set. A docked or missing bar gives false.
bool CPE_MiniFrame::MovesWindowItself() const {
  return m_pBar && m_pBar->isWindow() && (m_bMovesDockWindow || !qobject_cast<QDockWidget*>(m_pBar.data()));
}

void CPE_MiniFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !ButtonAt(event->position().toPoint())) {
    m_bPressed = true;
    m_PressPos = event->globalPosition().toPoint();
    // Moves are computed from this start position plus the whole distance, so rounding or skipped
    // events do not add up.
    if (m_pBar) m_WindowPos = m_pBar->window()->pos();
  }
  if (MovesWindowItself()) {
    event->accept();
    return;
  }
  // A floating dock widget moves itself (and docks) from the caption's presses.
  event->ignore();
}

void CPE_MiniFrame::mouseMoveEvent(QMouseEvent* event) {
  const QPoint delta = event->globalPosition().toPoint() - m_PressPos;
  if (m_bPressed && !m_bDragging && delta.manhattanLength() >= QApplication::startDragDistance()) BeginDrag();
  if (MovesWindowItself()) {
    // A true answer from m_DragMoved means the owner shows an outline instead, and the window
    // stays put. Otherwise a window pressed at (300, 200) and dragged by (15, -5) goes to (315,
    // 195).
    const bool outline = m_bDragging && m_DragMoved && m_DragMoved(event->globalPosition().toPoint(), event->modifiers());
    if (m_bDragging && !outline) m_pBar->window()->move(m_WindowPos + delta);
    event->accept();
    return;
  }
  event->ignore();
}

void CPE_MiniFrame::mouseReleaseEvent(QMouseEvent* event) {
  // Read first, because EndDrag clears the flag that decides whether m_DragEnded is called.
  const bool dragged = m_bDragging;
  const bool moved = MovesWindowItself();
  m_bPressed = false;
  EndDrag();
  if (moved)
    event->accept();
  else
    event->ignore();
  // Last: the owner may dock the bar, which takes this caption away.
  if (dragged && m_DragEnded) m_DragEnded(event->globalPosition().toPoint());
}

void CPE_MiniFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ButtonAt(event->position().toPoint())) {
    event->ignore();
    return;
  }
  OnCaptionDoubleClick();
  event->accept();
}

// m_DockBack takes the place of the default. Without it a dock widget stops floating, and another
// kind of bar does nothing.
void CPE_MiniFrame::OnCaptionDoubleClick() {
  // A floating single bar docks back.
  if (m_DockBack)
    m_DockBack();
  else if (auto* dock = qobject_cast<QDockWidget*>(m_pBar.data()))
    dock->setFloating(false);
}

// Only watches: the event still goes on to the bar. A release seen here restores the opacity but
// does not call m_DragEnded, which mouseReleaseEvent alone does.
bool CPE_MiniFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pBar) {
    // The bar grabs the mouse while it moves: its release ends the drag.
    if (event->type() == QEvent::MouseButtonRelease) {
      m_bPressed = false;
      EndDrag();
    } else if (event->type() == QEvent::MouseMove && m_bPressed && !m_bDragging) {
      // No distance is checked here, unlike in mouseMoveEvent: any move of the bar after a press
      // on the caption counts as a drag.
      BeginDrag();
    } else if (event->type() == QEvent::WindowTitleChange) {
      update();
    } else if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
               !qobject_cast<QDockWidget*>(m_pBar.data()) && isVisibleTo(m_pBar)) {
      // Over the top of a floating toolbar.
      setGeometry(0, 0, m_pBar->width(), kCaptionHeight);
      raise();
    }
  }
  return QWidget::eventFilter(watched, event);
}

CPE_MultiMiniFrame::CPE_MultiMiniFrame(QWidget* bar) : CPE_MiniFrame(bar) {
  setObjectName(QStringLiteral("MultiMiniFrameCaption"));
}

void CPE_MultiMiniFrame::OnCaptionDoubleClick() {
  // onButton is false because mouseDoubleClickEvent has already turned button clicks away. The
  // presence of m_RedockTabBar stands for the manager, so the RedockTabBar case never calls an
  // empty function.
  m_LastDoubleClick = DecideCaptionDoubleClick(false, m_bHoldsNavTabBar, static_cast<bool>(m_RedockTabBar),
                                               m_bHoldsNavPanelBar);
  switch (m_LastDoubleClick) {
    case CaptionDoubleClick::RedockTabBar:
      m_RedockTabBar();
      break;
    case CaptionDoubleClick::DockRight:
      if (m_DockRight) {
        m_DockRight();
      } else if (auto* dock = qobject_cast<QDockWidget*>(m_pBar.data())) {
        // Without an m_DockRight callback the dock goes to the right edge of its parent main
        // window. With any other parent nothing happens.
        if (auto* main = qobject_cast<QMainWindow*>(dock->parentWidget())) {
          DockDecision right;
          right.action = DockAction::NewRowOuter;
          right.edge = DockEdge::Right;
          ApplyDocking(main, dock, right);
        }
      }
      break;
    default:
      // The toolkit's default double-click docking is not used.
      break;
  }
}
