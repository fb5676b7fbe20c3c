/*
 * Draws a tab window's tabs as a narrow vertical column, with its own geometry, painting, mouse
 * handling and accessibility in place of QTabBar's. Relayout() turns the tabs and their panes into
 * slots, LayoutPanelTabs() turns the slots into rectangles kept in m_Layout, and painting, hit
 * tests, tooltips and accessible children read those rectangles. A change to a tab's icon, label
 * or order must therefore end in Relayout(). Mouse clicks and accessible presses meet in
 * CPE_PanelTabWnd::OnTabClick(), which chooses between activating a tab and folding or unfolding
 * the enclosing bar. InitPanelTabBar() must run first, since GetPanelTabBar() gives null until the
 * column is installed.
 */
#include "app/ui/panes/CPE_PanelTabWnd.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>

#include <algorithm>

#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_TabControlBar.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "platform/ui/drop_forwarding.h"
#include "platform/ui/window_handles.h"

namespace {

const QColor kColumnFill(251, 251, 251);

// Climbs the parent chain, so widgets may sit between the tab window and its bar. Null means the
// tab window is not inside such a bar, and callers have to handle that.
CPE_TabControlBar* ParentBar(const CPE_PanelTabWnd* pTabWnd) {
  for (QWidget* w = pTabWnd ? pTabWnd->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* bar = qobject_cast<CPE_TabControlBar*>(w)) return bar;
  return nullptr;
}

// A pane that is not a CPE_DockControlBar, or a null pane, counts as having no toggle flag.
int ToggleFlagOf(QWidget* pane) {
  auto* bar = qobject_cast<CPE_DockControlBar*>(pane);
  return bar ? bar->GetToggleFlag() : 0;
}

// False for a floating bar and for one whose parent is not a QMainWindow, so OnTabClick() treats
// those like a bar docked at the left or right.
bool IsHorizontal(CPE_TabControlBar* bar) {
  auto* window = bar ? qobject_cast<QMainWindow*>(bar->parentWidget()) : nullptr;
  if (!window || bar->isFloating()) return false;
  const Qt::DockWidgetArea area = window->dockWidgetArea(bar);
  return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

// One tab of the column as an accessible child: its rectangle, its label
// and a default action that clicks it.
class PanelTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PanelTabAccessible(CPE_PanelTabBar* bar, int index) : m_pBar(bar), m_nIndex(index) {}
  // The QPointer turns null when the column is destroyed, and the index can fall out of range when
  // tabs are removed. A client may still hold this object in both cases, so the methods that read
  // a tab check here first.
  bool isValid() const override { return m_pBar && m_nIndex < m_pBar->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_pBar ? m_pBar->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_pBar); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    if (t == QAccessible::Name) return m_pBar->tabText(m_nIndex);
    if (t == QAccessible::Description) return m_pBar->tabToolTip(m_nIndex);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect r = m_pBar->GetTabRect(m_nIndex);
    return QRect(m_pBar->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = isValid() && m_pBar->currentIndex() == m_nIndex;
    // A tab that the layout left out has an empty rectangle. It remains a child, so child indexes
    // match tab indexes, but it is reported as invisible.
    s.invisible = isValid() && m_pBar->GetTabRect(m_nIndex).isEmpty();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast is needed because the class has two bases: the caller reads the void* as a
    // QAccessibleActionInterface*, and a plain this would point at the other base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Takes the same path as a mouse click, so pressing the tab that is already active folds or
    // unfolds the bar.
    if (name == pressAction() && isValid() && m_pBar->GetTabWnd()) m_pBar->GetTabWnd()->OnTabClick(m_nIndex);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<CPE_PanelTabBar> m_pBar;
  int m_nIndex;
};

// The column: children are its tabs; the hit test finds the tab at a
// screen point; its own location is the icon column.
class PanelTabBarAccessible : public QAccessibleWidget {
 public:
  explicit PanelTabBarAccessible(CPE_PanelTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~PanelTabBarAccessible() override {
    // Children are registered with QAccessible, which owns them from then on; they are deleted
    // through their ids, not with delete.
    for (auto& entry : m_Children) QAccessible::deleteAccessibleInterface(entry.second);
  }
  CPE_PanelTabBar* Bar() const { return static_cast<CPE_PanelTabBar*>(widget()); }
  int childCount() const override { return Bar()->count(); }
  // Children are made on first request and cached by position. A cached child stands for whatever
  // tab is at that index now, so after a reorder it reports the new tab's text and rectangle.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Bar()->count()) return nullptr;
    auto it = m_Children.find(index);
    if (it != m_Children.end()) return QAccessible::accessibleInterface(it->second);
    auto* child = new PanelTabAccessible(Bar(), index);
    m_Children[index] = QAccessible::registerAccessibleInterface(child);
    return child;
  }
  // Finds only children that child() has already made; for others the answer is -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto& entry : m_Children)
      if (QAccessible::accessibleInterface(entry.second) == child) return entry.first;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const int index = Bar()->TabAt(Bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }
  QRect rect() const override {
    const QPoint topLeft = Bar()->mapToGlobal(QPoint(0, 0));
    return QRect(topLeft, QSize(CPE_PanelTabBar::kColumnWidth, Bar()->height()));
  }

 private:
  mutable std::map<int, QAccessible::Id> m_Children;
};

// Qt asks installed factories by class name, and null lets it go on looking. The name test is what
// makes the static_cast valid.
QAccessibleInterface* PanelTabBarFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("CPE_PanelTabBar") && object && object->isWidgetType())
    return new PanelTabBarAccessible(static_cast<CPE_PanelTabBar*>(object));
  return nullptr;
}

}  // namespace

// Works on plain rectangles without touching a widget. The result has one rectangle per slot, in
// slot order, so a tab index can be used directly on rects. For example, three ordinary 44 px tabs
// in a column 200 px high get tops 0, 45 and 90, and one toggle tab gets top 156.
PanelTabLayout LayoutPanelTabs(const QRect& column, const std::vector<PanelTabSlot>& tabs, int tabHeight,
                               int borderSize, bool hideOverflow) {
  PanelTabLayout layout;
  layout.rects.assign(tabs.size(), QRect());
  const int columnBottom = column.y() + column.height();
  // Ordinary tabs from the top.
  int y = column.y();
  int stacked = 0;
  int gaps = 0;
  int topEnd = column.y();
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i].visible || tabs[i].toggle) continue;
    const int h = tabs[i].height > 0 ? tabs[i].height : tabHeight;
    // QRect's two-point form includes both corners, hence the - 1 terms: with y = 45 and h = 44
    // the tab covers rows 45 to 88, and the next one starts at 90.
    QRect r(QPoint(column.x() + 5, y), QPoint(column.x() + column.width() - 1, y + h - 1));
    y = r.y() + r.height() + 1;
    stacked += h;
    ++gaps;
    // y has already moved past this tab, so once one ordinary tab overflows, the later ones do
    // too. In a column 100 px high the third 44 px tab would end at 134 and is left out.
    if (hideOverflow && r.y() + r.height() > columnBottom) {
      layout.tabsHidden = true;
      continue;
    }
    // Advances only for tabs that are shown, so the toggle tabs below are tested against what is
    // really visible.
    topEnd = r.y() + r.height();
    layout.rects[i] = r.translated(1, 0);
  }
  // Tabs with the toggle flag from the bottom upwards.
  int bottom = columnBottom;
  // The first toggle tab in index order ends up lowest, and these tabs touch without a gap.
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i].visible || !tabs[i].toggle) continue;
    const int h = tabs[i].height > 0 ? tabs[i].height : tabHeight;
    const int top = bottom - h;
    stacked += h;
    ++gaps;
    // bottom stays where it is, so a later, shorter toggle tab can still take the space. With
    // topEnd at 89 and the column bottom at 100, a 44 px tab would start at 56, less than 91, and
    // is skipped.
    if (top < topEnd + 2) continue;  // it would overlap the top stack
    layout.rects[i] = QRect(QPoint(column.x() + 5, top), QPoint(column.x() + column.width() - 1, bottom - 1)).translated(1, 0);
    bottom = top;
  }
  // Counts visible tabs that were left out as well, so this is the height the column would like,
  // not the height it uses. Three 44 px tabs with a border of 2 give 132 + 2 + 1 = 135. It feeds
  // sizeHint().
  layout.totalHeight = stacked + std::max(0, gaps - 1) + borderSize / 2;
  return layout;
}

CPE_PanelTabBar::CPE_PanelTabBar(CPE_PanelTabWnd* pTabWnd) : QTabBar(pTabWnd), m_pTabWnd(pTabWnd) {
  // A function-local static runs its initialiser once, so the factory is installed with the first
  // column and not again for later ones.
  static const bool factory = [] {
    QAccessible::installFactory(PanelTabBarFactory);
    return true;
  }();
  (void)factory;
  setObjectName(QStringLiteral("PanelTabBar"));
  // Without tracking, move events arrive only while a button is held, and the hot tab would not
  // follow a plain hover.
  setMouseTracking(true);
  setDrawBase(false);
  setUsesScrollButtons(false);
  platform::AssociateWidget(GetSafeHwnd(), this);
}

// The column is a child widget of the tab window, so it is normally destroyed after
// ~CPE_PanelTabWnd() has run. Nothing here may use m_pTabWnd.
CPE_PanelTabBar::~CPE_PanelTabBar() { ReleaseHandle(); }

QWidget* CPE_PanelTabBar::PaneOf(int index) const { return m_pTabWnd ? m_pTabWnd->widget(index) : nullptr; }

QSize CPE_PanelTabBar::tabSizeHint(int) const { return QSize(kColumnWidth, kTabHeight); }
QSize CPE_PanelTabBar::minimumTabSizeHint(int) const { return QSize(kColumnWidth, kTabHeight); }
QSize CPE_PanelTabBar::sizeHint() const { return QSize(kColumnWidth, std::max(m_Layout.totalHeight, kTabHeight)); }
// A minimum height of 0 lets the bar shrink below the stacked tabs; the layout then leaves out
// those that do not fit.
QSize CPE_PanelTabBar::minimumSizeHint() const { return QSize(kColumnWidth, 0); }

// Hidden tabs get a slot too, which keeps slot and tab indexes equal. The layout depends on the
// widget's height, so resizeEvent() has to come through here as well.
void CPE_PanelTabBar::Relayout() {
  std::vector<PanelTabSlot> tabSlots;
  for (int i = 0; i < count(); ++i) {
    PanelTabSlot slot;
    slot.visible = isTabVisible(i);
    QWidget* pane = PaneOf(i);
    auto* bar = qobject_cast<CPE_DockControlBar*>(pane);
    // While its pane floats, a toggle tab is stacked with the ordinary ones at the top.
    slot.toggle = ToggleFlagOf(pane) != 0 && !(bar && bar->isFloating());
    // Until a panel has its icon, its tab is as long as its label.
    if (TabIconImage(i).isNull())
      slot.height = std::max<int>(kTabHeight, fontMetrics().horizontalAdvance(tabText(i)) + 16);
    tabSlots.push_back(slot);
  }
  m_Layout = LayoutPanelTabs(QRect(0, 0, kColumnWidth, height()), tabSlots);
  updateGeometry();
  update();
}

void CPE_PanelTabBar::tabInserted(int index) {
  QTabBar::tabInserted(index);
  // The tooltip is the label, or a panel bar's own title.
  auto* bar = qobject_cast<CPE_DockControlBar*>(PaneOf(index));
  setTabToolTip(index, bar && !bar->windowTitle().isEmpty() ? bar->windowTitle() : tabText(index));
  Relayout();
}

void CPE_PanelTabBar::tabRemoved(int index) {
  QTabBar::tabRemoved(index);
  Relayout();
}

void CPE_PanelTabBar::tabLayoutChange() {
  QTabBar::tabLayoutChange();
  Relayout();
}

void CPE_PanelTabBar::resizeEvent(QResizeEvent* event) {
  QTabBar::resizeEvent(event);
  Relayout();
}

QRect CPE_PanelTabBar::GetTabRect(int index) const {
  return index >= 0 && index < static_cast<int>(m_Layout.rects.size()) ? m_Layout.rects[static_cast<size_t>(index)]
                                                                        : QRect();
}

// Tabs that are not shown have empty rectangles, which contain no point. The gap between two tabs
// and the strip left of them also give -1: with a tab in rows 0 to 43, row 44 belongs to none.
int CPE_PanelTabBar::TabAt(const QPoint& point) const {
  for (size_t i = 0; i < m_Layout.rects.size(); ++i)
    if (m_Layout.rects[i].contains(point)) return static_cast<int>(i);
  return -1;
}

// A null entry in the image list counts as missing and falls through to the tab's icon. Relayout()
// uses a null result to size the tab by its label, and PaintTab() uses it to draw that label, so
// both must ask this method.
QImage CPE_PanelTabBar::TabIconImage(int index) const {
  // The column's image list first, else the tab's own icon (the panel's).
  const int image = GetTabImage(index);
  if (image >= 0 && image < static_cast<int>(m_Images.size()) && !m_Images[static_cast<size_t>(image)].isNull())
    return m_Images[static_cast<size_t>(image)];
  const QIcon icon = tabIcon(index);
  if (icon.isNull()) return QImage();
  return icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()).toImage();
}

int CPE_PanelTabBar::SetTabImage(int index, int image) {
  QWidget* pane = PaneOf(index);
  if (index < 0 || index >= count()) return 0;
  // Keyed by pane and not by index, so the image stays with its panel when tabs are reordered.
  m_ImageOfPane[pane] = image;
  if (auto* bar = qobject_cast<CPE_DockControlBar*>(pane)) bar->SetImageIndex(image);
  Relayout();
  return 1;
}

int CPE_PanelTabBar::GetTabImage(int index) const {
  if (index < 0 || index >= count()) return 0;
  auto it = m_ImageOfPane.find(PaneOf(index));
  if (it != m_ImageOfPane.end()) return it->second;
  auto* bar = qobject_cast<CPE_DockControlBar*>(PaneOf(index));
  // -1 means that no image was assigned, which sends TabIconImage() on to the tab's own icon.
  return bar ? bar->GetImageIndex() : -1;
}

void CPE_PanelTabBar::SetImageList(const std::vector<QImage>& images) {
  m_Images = images;
  Relayout();
}

void CPE_PanelTabBar::PaintTab(QPainter& painter, int index, bool active) {
  const QRect r = GetTabRect(index);
  if (r.isEmpty()) return;
  CPDE_SkinStyel::DrawVerticalTab(&painter, r, active);
  const QImage iconImage = TabIconImage(index);
  if (!iconImage.isNull()) {
    const QRect icon(r.x() + (r.width() - kIconSize) / 2, r.y() + (r.height() - kIconSize) / 2, kIconSize, kIconSize);
    painter.drawImage(icon, iconImage);
  } else {
    // Without an icon the label runs upwards in the tab.
    painter.save();
    // With the origin at the tab's centre and the axes turned by -90 degrees, the text's x axis
    // runs up the tab. That is why the text rectangle swaps width and height and the label is
    // elided to the tab's height.
    painter.translate(r.center());
    painter.rotate(-90);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect text(-r.height() / 2, -r.width() / 2, r.height(), r.width());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(tabText(index), Qt::ElideRight, r.height() - 4));
    painter.restore();
  }
}

void CPE_PanelTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kColumnFill);
  const int active = currentIndex();
  CPE_TabControlBar* bar = ParentBar(m_pTabWnd);
  CPDE_SkinStyel::DrawNavTabArea(&painter, rect(), bar && !bar->isFloating());
  // The active tab is left for last, so it is painted over its neighbours.
  for (int i = count() - 1; i >= 0; --i)
    if (i != active) PaintTab(painter, i, false);
  // A folded bar shows no active tab unless it floats.
  if (active >= 0 && (!bar || !bar->IsCollapsed() || bar->isFloating())) PaintTab(painter, active, true);
  else if (active >= 0) PaintTab(painter, active, false);
}

void CPE_PanelTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTabBar::mousePressEvent(event);
    return;
  }
  // A left press is not passed to QTabBar, which would switch tabs at once and use its own
  // geometry. m_nDownTab keeps the pressed index for the click test, while m_nDragTab follows the
  // tab as it moves.
  m_nDownTab = TabAt(event->position().toPoint());
  m_nDragTab = m_nDownTab;
  m_bMoved = false;
  m_PressPos = event->position().toPoint();
  event->accept();
}

void CPE_PanelTabBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int hot = TabAt(point);
  if (hot != m_nHotTab) {
    m_nHotTab = hot;
    update();
  }
  if ((event->buttons() & Qt::LeftButton) && m_nDragTab >= 0 && hot >= 0 && hot != m_nDragTab) {
    // Reordering: the dragged tab moves to the tab under the cursor, and the
    // cursor stays at the same offset over it.
    const QPoint offset = point - GetTabRect(m_nDragTab).topLeft();
    moveTab(m_nDragTab, hot);
    m_nDragTab = hot;
    // Stays set until release, so a tab dragged away and back again does not count as a click.
    m_bMoved = true;
    Relayout();
    const QRect moved = GetTabRect(hot);
    if (!moved.isEmpty() && underMouse()) QCursor::setPos(mapToGlobal(moved.topLeft() + offset));
  }
  event->accept();
}

void CPE_PanelTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QTabBar::mouseReleaseEvent(event);
    return;
  }
  const int under = TabAt(event->position().toPoint());
  const int down = m_nDownTab;
  const int dragged = m_nDragTab;
  const bool moved = m_bMoved;
  // The press state is copied and cleared before the signal or OnTabClick() runs, because either
  // may start code that comes back into this column.
  m_nDownTab = -1;
  m_nDragTab = -1;
  m_bMoved = false;
  // A tab carried out of its bar leaves it (only one of several tabs does).
  const QPoint global = event->globalPosition().toPoint();
  CPE_TabControlBar* bar = ParentBar(m_pTabWnd);
  const bool outside = bar && !QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(global);
  // Four conditions must hold: a tab was pressed, the cursor is outside the whole bar, another tab
  // remains behind, and the pointer travelled at least the drag distance. No member is touched
  // after the emit.
  if (dragged >= 0 && outside && m_pTabWnd && m_pTabWnd->count() > 1 &&
      (event->position().toPoint() - m_PressPos).manhattanLength() >= QApplication::startDragDistance()) {
    event->accept();
    emit m_pTabWnd->tabDraggedOut(dragged, global);
    return;
  }
  // A click needs press and release on the same tab with no reordering in between.
  if (!moved && under >= 0 && under == down && m_pTabWnd) m_pTabWnd->OnTabClick(under);
  event->accept();
}

void CPE_PanelTabBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is two clicks for the column (fold, then unfold).
  mousePressEvent(event);
}

void CPE_PanelTabBar::leaveEvent(QEvent* event) {
  m_nHotTab = -1;
  update();
  QTabBar::leaveEvent(event);
}

bool CPE_PanelTabBar::event(QEvent* event) {
  // Tooltips follow the column's own tab rectangles.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = TabAt(help->pos());
    if (index >= 0 && !tabToolTip(index).isEmpty())
      QToolTip::showText(help->globalPos(), tabToolTip(index), this, GetTabRect(index));
    else
      QToolTip::hideText();
    // Returning true keeps QTabBar from answering with a tooltip based on its own tab rectangles.
    return true;
  }
  return QTabBar::event(event);
}

LRESULT CPE_PanelTabBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case platform::WM_OLE_DRAGENTER:
    case platform::WM_OLE_DRAGOVER: {
      auto* info = reinterpret_cast<platform::CFX_OleDropInfo*>(wParam);
      if (!info) return 0;
      const int index = TabAt(QPoint(info->m_x, info->m_y));
      // Drag-over messages repeat while the cursor rests on a tab; the currentIndex() test keeps
      // them from activating it again. The kind of data affects only the effect returned below,
      // not the activation.
      if (index >= 0 && index != currentIndex() && m_pTabWnd && m_pTabWnd->ActivateTab(index))
        emit m_pTabWnd->tabActivatedByDrag(index);
      return platform::DragHasFiles(info->m_pDataObject) ? platform::DROPEFFECT_COPY : platform::DROPEFFECT_NONE;
    }
    case platform::WM_OLE_DROP:
      return 0;
    case platform::WM_OLE_DROPEX:
      return -1;
    default:
      return platform::MessageWindow::OnMessage(message, wParam, lParam);
  }
}

// ---- CPE_PanelTabWnd members of the column ------------------------------------

void CPE_PanelTabWnd::InitPanelTabBar() {
  auto* bar = new CPE_PanelTabBar(this);
  // QTabWidget requires its tab bar to be replaced before tabs are added, so this has to run while
  // the window is still empty.
  setTabBar(bar);
  // A file dragged over a tab activates it.
  m_pDropTarget = new platform::CFX_OleDropTargetEx(this);
  m_pDropTarget->Register(bar);
}

CPE_PanelTabWnd::~CPE_PanelTabWnd() {
  // Child widgets are deleted later, in the base destructor, so the column still exists while its
  // drop target is revoked.
  if (m_pDropTarget) m_pDropTarget->Revoke();
}

CPE_PanelTabBar* CPE_PanelTabWnd::GetPanelTabBar() const { return qobject_cast<CPE_PanelTabBar*>(tabBar()); }

QRect CPE_PanelTabWnd::GetIconColumnRect() const { return QRect(0, 0, CPE_PanelTabBar::kColumnWidth, height()); }

QRect CPE_PanelTabWnd::GetContentRect() const {
  return QRect(CPE_PanelTabBar::kColumnWidth, 0, std::max(0, width() - CPE_PanelTabBar::kColumnWidth), height());
}

int CPE_PanelTabWnd::SetTabImage(int index, int image) {
  CPE_PanelTabBar* bar = GetPanelTabBar();
  return bar ? bar->SetTabImage(index, image) : 0;
}

int CPE_PanelTabWnd::GetTabImage(int index) const {
  CPE_PanelTabBar* bar = GetPanelTabBar();
  return bar ? bar->GetTabImage(index) : 0;
}

void CPE_PanelTabWnd::SetTabImageList(const std::vector<QImage>& images) {
  if (CPE_PanelTabBar* bar = GetPanelTabBar()) bar->SetImageList(images);
}

// Refuses an empty label and a bad index with 0. A new label can change the height of a tab
// without an icon, hence the relayout; the bar's title changes only if this tab is the current
// one.
int CPE_PanelTabWnd::SetTabLabel(int index, const QString& text) {
  if (index < 0 || index >= count() || text.isEmpty()) return 0;
  setTabText(index, text);
  auto* pane = qobject_cast<CPE_DockControlBar*>(widget(index));
  setTabToolTip(index, pane && !pane->windowTitle().isEmpty() ? pane->windowTitle() : text);
  if (CPE_PanelTabBar* column = GetPanelTabBar()) column->Relayout();
  if (index == currentIndex()) {
    if (CPE_TabControlBar* bar = ParentBar(this)) {
      bar->setWindowTitle(text);
      bar->update();
    }
  }
  return 1;
}

int CPE_PanelTabWnd::ActivateTab(int index) {
  if (index < 0 || index >= count()) return 0;
  // Runs before the switch, while the previous tab is still current, and also when index is
  // already current. The result is read back afterwards, since the callback may have changed the
  // tabs.
  if (m_OnActivatingTab) m_OnActivatingTab(index);
  setCurrentIndex(index);
  return currentIndex() == index ? 1 : 0;
}

// Returns 1 only when the click folded the bar on a pane with the toggle flag, otherwise 0. With
// two ordinary tabs in a folded docked bar, a click on the inactive one activates it and unfolds
// the bar, a second click folds it, and a third unfolds it.
int CPE_PanelTabWnd::OnTabClick(int index) {
  if (index < 0 || index >= count() || !widget(index)) return 0;
  CPE_TabControlBar* bar = ParentBar(this);
  const int active = currentIndex();
  QWidget* pane = widget(index);
  const int toggle = ToggleFlagOf(pane);
  auto* paneBar = qobject_cast<CPE_DockControlBar*>(pane);
  if (!bar) {
    if (index != active) ActivateTab(index);
    return 0;
  }
  // A lone tab is only activated; once active it folds and unfolds the bar
  // like any active tab.
  if (count() < 2 && index != active) {
    ActivateTab(index);
    return 0;
  }
  if (index != active) {
    // paneBar may be null here for an ordinary pane, but not in the else branch: a nonzero toggle
    // flag can only come from a CPE_DockControlBar. There the switch is left to Expand(), without
    // a call to ActivateTab().
    if (!toggle || IsHorizontal(bar)) {
      if (ActivateTab(index) && bar->IsCollapsed()) bar->Expand(paneBar, 0);
    } else {
      bar->Expand(paneBar, 0);
    }
    return 0;
  }
  // The active tab: fold to the icon column, or unfold.
  if (bar->isFloating()) return 0;
  if (bar->IsCollapsed()) {
    bar->Expand(paneBar, 0);
    bar->update();
    return 0;
  }
  bar->Collapse(paneBar, toggle);
  return toggle ? 1 : 0;
}
