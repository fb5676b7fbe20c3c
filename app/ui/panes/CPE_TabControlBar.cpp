/*
 * Builds a dockable bar whose tabs are panel bars and which is either a narrow strip, a chosen
 * width or as wide as the frame. m_Tabs and m_Shown are parallel lists of all registered bars,
 * while the tab widget holds only the shown ones, so an index into one is not an index into the
 * other. The caption buttons, tab clicks and the divider lead to Collapse, Expand, Maximize,
 * LeaveMaximized or OnDividerDragged. These set the state flags first, then call ApplyWidth, which
 * reads them, and finish with stateChanged. Views are made late, by EnsureActiveView.
 */
#include "app/ui/panes/CPE_TabControlBar.h"

#include "app/ui/panes/CPE_MiniFrame.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <algorithm>
#include <atomic>

#include "app/core/localisation.h"
#include "api/IPDE_PanelWnd.h"
#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

std::atomic<int> g_nNextTabbedBarId{CPE_TabControlBar::kFirstControlId};

QString Text(UINT id, const char* fallback) {
  CFX_WideString text = LoadLangString("Quillon", id);
  return text.IsEmpty() ? QString::fromUtf8(fallback) : platform::ToQString(text);
}

// The panel's tab image at the column's 24 pixels (the column draws it
// upright).
QIcon TabIcon(const CPE_DockControlBar* pBar) {
  // The aspect ratio is kept, so a 48 x 24 image becomes 24 x 12. A panel without a usable image
  // gets an empty icon.
  const QImage image = ImageFromBitmap(pBar->GetPanelInfo().m_pIcon);
  if (image.isNull())
    return QIcon();
  return QIcon(QPixmap::fromImage(image.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

CPE_PanelBtn::CPE_PanelBtn(int nKind, QWidget* pParent) : QToolButton(pParent), m_nKind(nKind) {
  setAutoRaise(true);
  setProperty(CPDE_SkinStyel::kPaneCaptionButtonProperty, true);
  setObjectName(nKind == 33 ? "PanelToggleButton" : "PanelMaximizeButton");
  setFixedSize(22, 22);
}

CPE_PanelTabWnd::CPE_PanelTabWnd(QWidget* pParent) : QTabWidget(pParent) {
  setObjectName("PanelTabWnd");
  InitPanelTabBar();
  setTabPosition(QTabWidget::West);
  setDocumentMode(true);
  setMovable(true);
}

// The tabs stand along the left edge, so the strip's extent across the bar is its width, not its
// height.
int CPE_PanelTabWnd::GetTabAreaSize() const { return tabBar()->sizeHint().width(); }

CSlider::CSlider(CPE_TabControlBar* pBar, QWidget* pParent) : QWidget(pParent), m_pBar(pBar) {
  setObjectName("PanelDivider");
  setFixedWidth(kWidth);
  // The program's cursor of a vertical divider, the toolkit's without it.
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  setCursor(pModule && pModule->HasCursor(kCursorId) ? pModule->LoadCursor(kCursorId) : QCursor(Qt::SplitHCursor));
}

void CSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // Screen coordinates are used because the divider moves along with the bar's edge while it is
  // dragged; positions relative to the divider would shift with it.
  m_nPressX = static_cast<int>(event->globalPosition().x());
  m_nPressWidth = m_pBar->CurrentWidth();
}

void CSlider::mouseMoveEvent(QMouseEvent* event) {
  if (m_nPressX < 0)
    return;
  int offset = static_cast<int>(event->globalPosition().x()) - m_nPressX;
  // In a right-to-left layout a move to the left widens the bar.
  if (layoutDirection() == Qt::RightToLeft)
    offset = -offset;
  // The lowest width passed on is 45 - 12 = 33. A bar 265 wide pressed at x 300 and dragged to x
  // 100 asks for 65; dragged to x 50 it would ask for 15 and gets 33, which OnDividerDragged turns
  // into a collapse.
  m_pBar->OnDividerDragged(std::max(CPE_TabControlBar::kCollapsedWidth - 12, m_nPressWidth + offset));
}

void CSlider::mouseReleaseEvent(QMouseEvent*) { m_nPressX = -1; }

void CSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  CPDE_SkinStyel::DrawNavSplitter(&p, rect());
}

CPE_TabControlBar::CPE_TabControlBar(QWidget* pParent) : QDockWidget(pParent) {
  m_nControlId = TakeNextControlId();
  setObjectName(QStringLiteral("TabbedControlBar"));
  setAccessibleName(QStringLiteral("TabbedControlBar"));
  // Qt's own closing, moving and floating are off. A double click on the caption only emits
  // captionDoubleClicked and leaves the action to whoever listens.
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  auto* pCaption = new QWidget(this);
  pCaption->setObjectName("TabbedBarCaption");
  pCaption->setFixedHeight(kCaptionHeight);
  auto* pRow = new QHBoxLayout(pCaption);
  pRow->setContentsMargins(4, 0, 4, 0);
  // The dock widget lays its content out below the caption's size hint:
  // the strut makes the hint the caption's own height.
  pRow->addStrut(kCaptionHeight);
  pRow->addStretch(1);
  m_pMaximize = new CPE_PanelBtn(24, pCaption);
  m_pToggle = new CPE_PanelBtn(33, pCaption);
  pRow->addWidget(m_pMaximize);
  pRow->addWidget(m_pToggle);
  setTitleBarWidget(pCaption);
  m_pCaption = pCaption;
  // The caption is a plain QWidget; its painting and double clicks are handled in eventFilter.
  pCaption->installEventFilter(this);
  m_pTabWnd = new CPE_PanelTabWnd(this);
  setWidget(m_pTabWnd);
  connect(m_pToggle, &QToolButton::clicked, this, [this] { Toggle(); });
  connect(m_pMaximize, &QToolButton::clicked, this, [this] {
    if (m_bMaximized)
      LeaveMaximized();
    else
      Maximize();
  });
  // A tab clicked in the strip opens the bar at that tab.
  connect(m_pTabWnd->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
    // Only a collapsed bar reacts here, since an open one switches tabs by itself. The index is -1
    // for a click beside the tabs. The tab is remembered before Expand, because Expand without a
    // bar opens the remembered one.
    if (m_bCollapsed && index >= 0) {
      m_pTabWnd->SetRememberedTab(index);
      Expand(nullptr, 0);
    }
  });
  connect(m_pTabWnd, &CPE_PanelTabWnd::tabDraggedOut, this, [this](int index, const QPoint& globalPos) {
    if (auto* pBar = qobject_cast<CPE_DockControlBar*>(m_pTabWnd->widget(index)))
      emit tabTornOut(pBar, globalPos);
  });
  // The index is -1 once the last tab is gone; the title then keeps its old text.
  connect(m_pTabWnd, &QTabWidget::currentChanged, this, [this](int index) {
    // The floating caption shows the active panel's name.
    if (index >= 0 && !m_pTabWnd->tabText(index).isEmpty())
      setWindowTitle(m_pTabWnd->tabText(index));
    EnsureActiveView();
    emit stateChanged();
  });
  UpdateCaptionButtons(0);
}

CPE_TabControlBar::~CPE_TabControlBar() = default;

// A double click on the caption is consumed, while a paint event still goes on to the base class
// after the drawing.
bool CPE_TabControlBar::eventFilter(QObject* pWatched, QEvent* event) {
  if (pWatched == m_pCaption && event->type() == QEvent::MouseButtonDblClick) {
    emit captionDoubleClicked();
    return true;
  }
  if (pWatched == m_pCaption && event->type() == QEvent::Paint) {
    QPainter painter(m_pCaption);
    const bool bHorizontal = CPE_DockControlBar::IsHorizontallyDocked(this);
    CPDE_SkinStyel::DrawPaneCaption(&painter, m_pCaption->rect(), bHorizontal);
    // The bar's text (the active panel's name), centred on one line past
    // the tab column, cut with an ellipsis; not drawn in a sliver.
    const int nShift = m_pTabWnd->GetTabAreaSize() + 4;
    QRect text = m_pCaption->rect();
    text.setLeft(text.left() + nShift);
    // A horizontally docked bar gives up the same space on the right, which keeps the text centred
    // on the whole caption. With a caption 300 wide and a tab area of 45 the shift is 49: the text
    // gets 251 pixels, or 202 when docked horizontally.
    if (bHorizontal) text.setRight(text.right() - nShift);
    if (text.width() > 10 && !windowTitle().isEmpty()) {
      painter.setFont(m_pCaption->font());
      painter.setPen(m_pCaption->palette().color(QPalette::WindowText));
      const QString shown = painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, text.width());
      painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
  }
  return QDockWidget::eventFilter(pWatched, event);
}

CPE_MultiMiniFrame* CPE_TabControlBar::GetFloatingCaption() {
  if (!m_pFloatCaption) {
    m_pFloatCaption = new CPE_MultiMiniFrame(this);
    m_pFloatCaption->setAccessibleName(QStringLiteral("FloatingPanelCaption"));
    m_pFloatCaption->m_bHoldsNavTabBar = true;
    // The toolkit's own moving stays off (it would dock into no main window).
    m_pFloatCaption->m_bMovesDockWindow = true;
    m_pFloatCaption->hide();
  }
  return m_pFloatCaption;
}

void CPE_TabControlBar::UseFloatingCaption(int bFloating) {
  // The floating caption is asked for only when it is wanted, so a bar that never floats never
  // makes one.
  QWidget* pWanted = bFloating ? static_cast<QWidget*>(GetFloatingCaption()) : m_pCaption;
  if (titleBarWidget() != pWanted)
    setTitleBarWidget(pWanted);
  // The replaced caption was hidden by the dock widget; this one shows.
  pWanted->show();
}

// Returns the value before the increment: the first bar gets 9950, the next 9951. Ids are not
// given back when a bar goes away.
int CPE_TabControlBar::TakeNextControlId() { return g_nNextTabbedBarId++; }
int CPE_TabControlBar::PeekNextControlId() { return g_nNextTabbedBarId.load(); }

// Registers a bar once; null and bars already registered are ignored. A hidden bar is registered
// too, but gets no page in the tab widget.
void CPE_TabControlBar::AddTab(CPE_DockControlBar* pBar) {
  if (!pBar || FindTab(pBar) >= 0)
    return;
  m_Tabs.push_back(pBar);
  // Kept strictly at 0 or 1, because CountShownTabs and SetTabShown add these values up.
  m_Shown.push_back(pBar->GetPanelInfo().m_bTabVisible ? 1 : 0);
  pBar->SetTabbedBar(this);
  if (m_Shown.back())
    m_pTabWnd->addTab(pBar, TabIcon(pBar), platform::ToQString(pBar->GetPanelInfo().m_TabTitle));
  else
    pBar->hide();
}

// Undoes AddTab for shown and hidden bars alike. The panel bar itself is not deleted, as removeTab
// only takes out the page.
void CPE_TabControlBar::RemoveTab(CPE_DockControlBar* pBar) {
  const int pos = FindTab(pBar);
  if (pos < 0)
    return;
  const int tab = m_pTabWnd->indexOf(pBar);
  // A hidden bar has no page, and indexOf gives -1 for it.
  if (tab >= 0)
    m_pTabWnd->removeTab(tab);
  // Both lists must lose the same position, or the flags would belong to the wrong bars.
  m_Tabs.erase(m_Tabs.begin() + pos);
  m_Shown.erase(m_Shown.begin() + pos);
  pBar->SetTabbedBar(nullptr);
}

// With flags 0, 2, 2, 0 and nFlag 2, the index stays at 1 for two removals and then moves on,
// leaving the two bars with flag 0. The signal comes once at the end, even if nothing matched.
void CPE_TabControlBar::TakeTabsWithFlag(std::vector<CPE_DockControlBar*>& bars, int nFlag) {
  for (size_t i = 0; i < m_Tabs.size();) {
    CPE_DockControlBar* pBar = m_Tabs[i];
    if (pBar->GetPanelInfo().m_nBarFlag != nFlag) {
      ++i;
      continue;
    }
    bars.push_back(pBar);
    // The next tab moves into this place: it is looked at next.
    RemoveTab(pBar);
  }
  emit stateChanged();
}

int CPE_TabControlBar::CountShownTabs() const {
  int shown = 0;
  for (int bShown : m_Shown)
    shown += bShown;
  return shown;
}

int CPE_TabControlBar::FindTab(const CPE_DockControlBar* pBar) const {
  auto it = std::find(m_Tabs.begin(), m_Tabs.end(), pBar);
  return it == m_Tabs.end() ? -1 : static_cast<int>(it - m_Tabs.begin());
}

CPE_DockControlBar* CPE_TabControlBar::GetTabBar(int index) const {
  return index >= 0 && index < GetTabCount() ? m_Tabs[index] : nullptr;
}

// Translates the tab widget's current page into a position in m_Tabs. With bars A, B, C and B
// hidden, C is page 1 but the result is 2.
int CPE_TabControlBar::GetActiveTab() const {
  auto* pBar = qobject_cast<CPE_DockControlBar*>(m_pTabWnd->currentWidget());
  return pBar ? FindTab(pBar) : -1;
}

// Takes a position in m_Tabs; the remembered tab, by contrast, is a tab widget index. A hidden bar
// or an index out of range changes nothing.
void CPE_TabControlBar::SetActiveTab(int index) {
  CPE_DockControlBar* pBar = GetTabBar(index);
  const int tab = pBar ? m_pTabWnd->indexOf(pBar) : -1;
  if (tab >= 0) {
    m_pTabWnd->setCurrentIndex(tab);
    // A collapsed bar opens at the tab chosen last.
    if (m_bCollapsed)
      m_pTabWnd->SetRememberedTab(tab);
  }
  // Called directly because setCurrentIndex sends no currentChanged when the tab was already
  // current.
  EnsureActiveView();
}

int CPE_TabControlBar::IsTabShown(const CPE_DockControlBar* pBar) const {
  const int pos = FindTab(pBar);
  return pos >= 0 ? m_Shown[pos] : 0;
}

// An unknown bar or an unchanged state returns early, without a signal. Hiding keeps the bar
// registered, so that it can come back at its place.
void CPE_TabControlBar::SetTabShown(CPE_DockControlBar* pBar, int bShow) {
  const int pos = FindTab(pBar);
  if (pos < 0 || m_Shown[pos] == (bShow ? 1 : 0))
    return;
  m_Shown[pos] = bShow ? 1 : 0;
  if (!bShow) {
    m_pTabWnd->removeTab(m_pTabWnd->indexOf(pBar));
    pBar->hide();
  } else {
    // Keep the registration order among the shown tabs.
    int tab = 0;
    // Counts the shown tabs registered before this one. With flags 1, 0, 0 and the third bar being
    // shown, the sum is 1, so it goes in right after the first.
    for (int i = 0; i < pos; ++i)
      tab += m_Shown[i];
    m_pTabWnd->insertTab(tab, pBar, TabIcon(pBar), platform::ToQString(pBar->GetPanelInfo().m_TabTitle));
    pBar->show();
  }
  emit stateChanged();
}

void CPE_TabControlBar::EnsureActiveView() {
  // A panel's view is shown (made, filled) the first time its tab opens.
  auto* pBar = qobject_cast<CPE_DockControlBar*>(m_pTabWnd->currentWidget());
  // A strip shows no page, and during placing each tab may become current for a moment; neither
  // should cost the making of a view.
  if (!pBar || m_bCollapsed || m_bPlacingTabs)
    return;
  const PanelBarInfo& info = pBar->GetPanelInfo();
  if (info.m_bViewCreated)
    return;
  if (IPDE_PanelWnd* pWnd = info.m_pPanelWnd) {
    pWnd->Show();
    // A bar that already has a content window keeps it; otherwise the panel's window is looked up
    // by its handle and put in.
    if (!pBar->GetContentWindow()) {
      if (QWidget* pView = platform::GetHandleWidget(pWnd->GetHwnd()))
        pBar->SetContentWindow(pView);
    }
  } else if (info.m_pContent) {
    info.m_pContent->show();
  }
  pBar->MarkViewCreated();
}

int CPE_TabControlBar::CurrentWidth() const { return width(); }

int CPE_TabControlBar::FrameClientWidth() const {
  return m_pFrameClient ? m_pFrameClient->width() : 0;
}

QWidget* CPE_TabControlBar::GetTabPageParent() const {
  // This is the name Qt gives the stacked widget that holds a tab widget's pages. If it is not
  // found, the tab window itself serves as the parent.
  QWidget* pPages = m_pTabWnd->findChild<QWidget*>("qt_tabwidget_stackedwidget");
  return pPages ? pPages : m_pTabWnd;
}

// A fixed width keeps the dock layout from resizing the bar; 33 is the floor. m_bCollapsed must be
// up to date before the call, as it decides whether the pages show.
void CPE_TabControlBar::ApplyWidth(int nWidth) {
  setFixedWidth(std::max(nWidth, 33));
  // While collapsed only the strip of tabs shows.
  if (QWidget* pPage = m_pTabWnd->findChild<QWidget*>("qt_tabwidget_stackedwidget"))
    pPage->setVisible(!m_bCollapsed);
}

// Folds the bar to the 45-pixel strip. LastWidth is left alone, so that Expand can return to it.
// The result is 1 also when the bar was collapsed already.
int CPE_TabControlBar::Collapse(CPE_DockControlBar* pBar, int bFlag) {
  (void)pBar;
  if (m_bCollapsed)
    return 1;
  m_bCollapsed = 1;
  // Saved before the search below may switch tabs, so that Expand comes back to the tab the user
  // had open. As m_bCollapsed is already set, that switch makes no view.
  m_pTabWnd->SetRememberedTab(m_pTabWnd->currentIndex());
  UpdateCaptionButtons(0);
  // The strip shows a panel without the per-bar flag: the active one when
  // it has none, else the first tab that has none.
  const CPE_DockControlBar* pActive = GetTabBar(GetActiveTab());
  if (!bFlag && pActive && pActive->GetPanelInfo().m_nBarFlag != 0) {
    for (int i = 0; i < m_pTabWnd->count(); ++i) {
      auto* pTab = qobject_cast<CPE_DockControlBar*>(m_pTabWnd->widget(i));
      if (pTab && pTab->GetPanelInfo().m_nBarFlag == 0) {
        m_pTabWnd->setCurrentIndex(i);
        break;
      }
    }
  }
  ApplyWidth(kCollapsedWidth);
  UpdateCaptionButtons(0);
  emit stateChanged();
  return 1;
}

// Opens the bar at pBar's tab if it has one, else at the remembered tab, else at the first. With
// no width chosen yet it takes 265.
int CPE_TabControlBar::Expand(CPE_DockControlBar* pBar, int bFloat) {
  (void)bFloat;
  if (pBar && m_pTabWnd->indexOf(pBar) >= 0)
    m_pTabWnd->SetRememberedTab(m_pTabWnd->indexOf(pBar));
  if (m_pTabWnd->GetRememberedTab() < 0)
    m_pTabWnd->SetRememberedTab(0);
  if (LastWidth() == 0)
    LastWidth() = kDefaultWidth;
  m_bCollapsed = 0;
  ApplyWidth(LastWidth());
  const int tab = m_pTabWnd->GetRememberedTab();
  // Tabs may have been removed since the index was stored; one past the end leaves the current tab
  // as it is.
  m_pTabWnd->setCurrentIndex(tab < m_pTabWnd->count() ? tab : m_pTabWnd->currentIndex());
  EnsureActiveView();
  UpdateCaptionButtons(0);
  emit stateChanged();
  return 1;
}

// Fills the frame but leaves room for the divider: a frame 1200 wide gives 1195. Without a frame
// the width falls back to 45. LastWidth is not changed, and the earlier collapsed state is kept
// for LeaveMaximized.
void CPE_TabControlBar::Maximize() {
  m_bCollapsedBeforeMax = m_bCollapsed;
  m_bMaximized = 1;
  m_bCollapsed = 0;
  ApplyWidth(std::max(FrameClientWidth() - CSlider::kWidth, kCollapsedWidth));
  EnsureActiveView();
  UpdateCaptionButtons(0);
  emit stateChanged();
}

void CPE_TabControlBar::LeaveMaximized() {
  m_bMaximized = 0;
  if (m_bCollapsedBeforeMax) {
    // Maximize cleared m_bCollapsed, so this call does not stop at Collapse's early return.
    Collapse(nullptr, 0);
  } else {
    // The last width becomes 33 when unset and at most the frame's width
    // less 90; the bar takes it.
    int w = LastWidth() ? LastWidth() : 33;
    const int frame = FrameClientWidth();
    // In a frame 1200 wide a last width of 265 stays, while 1150 is cut to 1110. The cut value is
    // stored, and bars sharing the width see it too.
    if (frame > 0)
      w = std::min(w, frame - 90);
    LastWidth() = w;
    ApplyWidth(w);
  }
  UpdateCaptionButtons(0);
  emit stateChanged();
}

void CPE_TabControlBar::Toggle() {
  if (!m_bCollapsed)
    Collapse(nullptr, 0);
  else
    Expand(nullptr, 0);
}

void CPE_TabControlBar::OnDividerDragged(int nWidth) {
  // A strip between 34 and 59 pixels (or narrower) snaps to the collapsed strip.
  if (nWidth < 60) {
    // Cleared so that Collapse runs in full and sets the strip's width again, even if the bar was
    // a strip before the drag.
    m_bCollapsed = 0;
    m_bMaximized = 0;
    Collapse(nullptr, 0);
    return;
  }
  if (m_bCollapsed) {
    m_bCollapsed = 0;
    EnsureActiveView();
  }
  // A drag to the left leaves the maximised state; a bar still wider than
  // the frame less 10 takes the frame's width again below.
  if (m_bMaximized && nWidth < CurrentWidth())
    m_bMaximized = 0;
  const int frame = FrameClientWidth();
  // In a frame 1200 wide, 1191 maximises and 1190 is still an ordinary width.
  if (!m_bMaximized && frame > 0 && nWidth > frame - 10) {
    Maximize();
    return;
  }
  // The bar is still maximised here only if the drag did not make it narrower. The state ends when
  // the frame has grown meanwhile: a bar 1195 wide dragged to 1200 in a frame now 1400 wide is
  // below 1388.
  if (m_bMaximized && frame > 0 && nWidth < frame - 12)
    m_bMaximized = 0;
  ApplyWidth(nWidth);
  // A maximised width is not remembered, so leaving that state finds the earlier one.
  if (!m_bMaximized) {
    LastWidth() = nWidth;
    emit widthChosen(nWidth);
  }
  UpdateCaptionButtons(0);
  emit stateChanged();
}

// Brings both buttons in line with the state flags, so it must run after they change. The strip
// has no maximise button.
void CPE_TabControlBar::UpdateCaptionButtons(int bForce) {
  (void)bForce;
  m_pToggle->setText(m_bCollapsed ? QStringLiteral("\u00BB") : QStringLiteral("\u00AB"));
  m_pToggle->setToolTip(m_bCollapsed ? Text(4054, "Show") : Text(6087, "Hide"));
  m_pMaximize->setVisible(!m_bCollapsed);
  m_pMaximize->setText(m_bMaximized ? QStringLiteral("\u25A3") : QStringLiteral("\u25A1"));
  m_pMaximize->setToolTip(m_bMaximized ? Text(5251, "Restore") : Text(5263, "Maximize"));
  // Screen readers name and describe the buttons by their tips.
  for (QToolButton* pButton : {static_cast<QToolButton*>(m_pToggle), static_cast<QToolButton*>(m_pMaximize)}) {
    pButton->setAccessibleName(pButton->toolTip());
    pButton->setAccessibleDescription(pButton->toolTip());
  }
}

CPE_PanelBtn* CPE_TabControlBar::GetCaptionButton(int nKind) const {
  return nKind == 33 ? m_pToggle : nKind == 24 ? m_pMaximize : nullptr;
}

void CPE_TabControlBar::contextMenuEvent(QContextMenuEvent* event) {
  emit menuRequested(event->globalPos());
  // Accepting the event keeps it from going on to the parent widget, which could open a second
  // menu.
  event->accept();
}
