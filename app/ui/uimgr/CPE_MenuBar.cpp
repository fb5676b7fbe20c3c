/*
 * Extends QMenuBar so that a docked bar too narrow for its buttons shows them in several rows.
 * ComputeLayout measures the visible actions and LayoutRows places them. WrapsRows refreshes the
 * cached m_Layout at the current width, and the painting, mouse and popup placement code reads
 * that cache afterwards, so WrapsRows has to run first. While the buttons fit in one row, painting
 * and mouse presses, moves and releases are left to QMenuBar. Entries without a menu are sent to
 * the frame as WM_COMMAND, and the bar's state is kept in the registry.
 */
#include "app/ui/uimgr/CPE_MenuBar.h"

#include <QAction>
#include <QActionEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include <algorithm>
#include <climits>

#include <cstring>
#include <string>

#include "api/IPDE_App.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/registry/registry.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr DWORD kAlignTop = 0x2000;  // CBRS_ALIGN_TOP
// The width a separator takes inside a row.
constexpr int kSeparatorWidth = 6;

// The default path already ends in a MenuBar part, so key K and profile P give
// SOFTWARE\K\P\MenuBar\MenuBar. A given path gets the suffix without a separator, so it needs its
// own trailing backslash. An empty result means that the key or profile name is missing.
CFX_WideString StatePath(const CFX_WideString& profilePath) {
  CFX_WideString path = profilePath;
  if (path.IsEmpty()) {
    const CFX_WideString key = GetAppRegistryKeyName();
    const CFX_WideString profile = GetAppProfileName();
    if (key.IsEmpty() || profile.IsEmpty()) return CFX_WideString();
    path = u"SOFTWARE\\";
    path += key;
    path += u"\\";
    path += profile;
    path += u"\\MenuBar\\";
  }
  path += u"MenuBar";
  return path;
}

// QRect::right() is left + width - 1, so one is added to store exclusive edges: a 100 x 20
// rectangle at 0, 0 gives 0, 0, 100, 20, and a null QRect gives four zeros.
std::string RectBytes(const QRect& rect) {
  const int32_t values[4] = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
  return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

}  // namespace

CPE_MenuBar::CPE_MenuBar(QWidget* pParentFrame, UINT nId) : QMenuBar(pParentFrame), m_nId(nId) {
  setObjectName(QStringLiteral("MenuBar"));
  setWindowTitle(platform::ToQString(LoadLangString("Quillon", 5215)));
  connect(this, &QMenuBar::triggered, this, [this](QAction* pAction) { OnTriggered(pAction); });
}

// Appends copies of the entries to what the bar already holds and leaves the source menu
// unchanged.
BOOL CPE_MenuBar::LoadMenu(HMENU hMenu) {
  const QMenu* source = platform::QMenuFromHMenu(hMenu);
  if (!source) return FALSE;
  for (QAction* entry : source->actions()) {
    if (entry->isSeparator()) {
      addSeparator();
    } else if (entry->menu()) {
      QMenu* copy = CopyMenu(entry->menu());
      // Passing the flags back in keeps the copy a popup window; setParent without them would
      // reset the flags and embed the menu in the bar.
      copy->setParent(this, copy->windowFlags());
      // The bar owns the entry: a model that later gives the entry a menu of
      // its own may delete the copy without the entry going with it.
      auto* action = new QAction(entry->text(), this);
      action->setMenu(copy);
      addAction(action);
    } else {
      QAction* action = addAction(entry->text());
      action->setData(entry->data());
    }
  }
  return TRUE;
}

// QMenuBar also emits triggered for actions inside its menus. Without the contains test such a
// command would be sent twice, once by its own menu and once here.
void CPE_MenuBar::OnTriggered(QAction* pAction) {
  // Commands of the menus send themselves; here only the bar's own entries.
  if (!pAction || pAction->menu() || !actions().contains(pAction) || !pAction->data().isValid()) return;
  const UINT nCmdId = pAction->data().toUInt();
  if (nCmdId == 0) return;
  IReader_FrameWnd* pFrame = FrameOfWidget(this);
  if (!pFrame) return;
  // The id travels in the low word of wParam, so only its low 16 bits arrive.
  platform::SendMessage(pFrame->GetFrameHWnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nCmdId), 0), 0);
}

BOOL CPE_MenuBar::SaveState(const CFX_WideString& profilePath) {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  IPDE_App* pApp = pUIMgr ? pUIMgr->GetApp() : nullptr;
  if (pApp && pApp->IsInPlaceActive()) return TRUE;
  const CFX_WideString path = StatePath(profilePath);
  if (path.IsEmpty()) return TRUE;
  platform::HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                               platform::KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
    return TRUE;
  // Only the id, the docked rectangle, its width and the visibility vary; the other values are
  // constants that describe a bar docked at the top in row 0.
  const QRect docked = geometry();
  platform::RegSetDword(hKey, u"ID", m_nId);
  platform::RegSetBinary(hKey, u"RectRecentFloat", RectBytes(QRect()));
  platform::RegSetBinary(hKey, u"RectRecentDocked", RectBytes(docked));
  platform::RegSetDword(hKey, u"RecentFrameAlignment", kAlignTop);
  platform::RegSetDword(hKey, u"RecentRowIndex", 0);
  platform::RegSetDword(hKey, u"IsFloating", 0);
  platform::RegSetDword(hKey, u"MRUWidth", static_cast<DWORD>(docked.width()));
  platform::RegSetDword(hKey, u"PinState", 0);
  // Asking relative to the parent tells whether the bar itself is hidden; isVisible would also be
  // false while the frame is not shown.
  platform::RegSetDword(hKey, u"IsVisible", isVisibleTo(parentWidget()) ? 1 : 0);
  platform::RegCloseKey(hKey);
  return TRUE;
}

// When the path is empty or the key cannot be opened, the bar's visibility stays as it was.
BOOL CPE_MenuBar::LoadState(const CFX_WideString& profilePath) {
  const CFX_WideString path = StatePath(profilePath);
  if (path.IsEmpty()) return FALSE;
  platform::HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, platform::KEY_READ,
                             &hKey) != ERROR_SUCCESS)
    return FALSE;
  // A menu bar always comes back docked at the top; only its visibility is
  // taken from the saved state.
  const DWORD visible = platform::RegGetDword(hKey, u"IsVisible", 1);
  platform::RegCloseKey(hKey);
  setVisible(visible != 0);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Rows

int CPE_MenuBar::LayoutRows(const std::vector<RowItem>& items, int nWidth, int nHeight, bool bFloating,
                            int nReserved, std::vector<QRect>* pRects, std::vector<bool>* pRowEnds) {
  pRects->assign(items.size(), QRect());
  pRowEnds->assign(items.size(), false);
  // For example, widths 40, 50 and 40 at height 20 in a width of 100 with nothing reserved: the
  // first two end at 90, the third would end at 130, so it goes to x 0, y 20 + 5 = 25, and the
  // result is 2 rows.
  const int available = nWidth - nReserved;
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  int rows = 0;
  int previous = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    QSize size = items[i].size;
    if (items[i].separator && x == 0)
      size = QSize(0, 0);
    // The first item stays in row one even when it is wider than the bar. A separator that
    // overruns the width stays at the end of its row, and the next button wraps instead.
    if (previous >= 0 && !items[i].separator && x + size.width() > available) {
      const int top = y + rowHeight + kRowGap;
      // If the new row would not fit the height, nothing is reset and the button runs on past the
      // width in the current row.
      if (bFloating || top + size.height() <= nHeight) {
        (*pRowEnds)[static_cast<size_t>(previous)] = true;
        x = 0;
        y = top;
        rowHeight = 0;
        ++rows;
      }
    }
    (*pRects)[i] = QRect(x, y, size.width(), size.height());
    x += size.width();
    rowHeight = std::max(rowHeight, size.height());
    previous = static_cast<int>(i);
    // The first item placed opens row one; later rows are counted where they wrap.
    if (rows == 0)
      rows = 1;
  }
  if (previous >= 0)
    (*pRowEnds)[static_cast<size_t>(previous)] = true;
  return rows;
}

// Works for any width and leaves m_Layout alone, so heightForWidth and minimumSizeHint can try
// widths the bar does not have.
CPE_MenuBar::Layout CPE_MenuBar::ComputeLayout(int nWidth) const {
  Layout layout;
  std::vector<RowItem> items;
  const QFontMetrics fm = fontMetrics();
  const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  for (QAction* pAction : actions()) {
    if (!pAction->isVisible())
      continue;
    RowItem item;
    if (pAction->isSeparator()) {
      item.separator = true;
      // Height 0 makes the rectangle empty: a separator takes width in its row but is left out of
      // the bounds and the painting.
      item.size = QSize(kSeparatorWidth, 0);
    } else {
      QSize size;
      if (!pAction->icon().isNull())
        size = QSize(icon, icon);
      else if (!pAction->text().isEmpty())
        size = fm.size(Qt::TextShowMnemonic, pAction->text());
      QStyleOptionMenuItem opt;
      initStyleOption(&opt, pAction);
      item.size = style()->sizeFromContents(QStyle::CT_MenuBarItem, &opt, size, this);
    }
    // Both lists grow together, and hidden actions enter neither, so rects[i] always belongs to
    // actions[i].
    layout.actions.push_back(pAction);
    items.push_back(item);
  }
  const int border = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
  const int hmargin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
  const int vmargin = style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this);
  // The child window's buttons of a maximised document stand at the end.
  int reserved = 0;
  if (QWidget* pCorner = cornerWidget(Qt::TopRightCorner); pCorner && !pCorner->isHidden())
    reserved = pCorner->sizeHint().width();
  const bool floating = isWindow();
  std::vector<bool> rowEnds;
  // INT_MAX lifts the height limit, since the bar grows to hold its rows. Border and margin come
  // off both sides here and return as an offset below.
  layout.rows = LayoutRows(items, nWidth - 2 * (border + hmargin), INT_MAX, floating, reserved, &layout.rects,
                           &rowEnds);
  QRect bounds;
  for (QRect& r : layout.rects) {
    r.translate(border + hmargin, border + vmargin);
    if (!r.isEmpty())
      bounds = bounds.united(r);
  }
  // Without buttons bounds is a null rectangle whose right() is -1, so the size comes down to the
  // borders and margins.
  layout.size = QSize(bounds.right() + 1 + border + hmargin, bounds.bottom() + 1 + border + vmargin);
  // Mirrors each rectangle within the full width: in a bar 300 wide, a button 40 wide at x 10
  // moves to x 250.
  if (isRightToLeft()) {
    const QRect all(0, 0, nWidth, layout.size.height());
    for (QRect& r : layout.rects)
      r = QStyle::visualRect(Qt::RightToLeft, all, r);
  }
  return layout;
}

// For a docked bar each call recomputes m_Layout at the current width, so a caller may read the
// cache right after a true result. A bar that is its own window returns earlier and leaves the
// cache as it was.
bool CPE_MenuBar::WrapsRows() const {
  if (isWindow())
    return false;
  m_Layout = ComputeLayout(width());
  return m_Layout.rows > 1;
}

int CPE_MenuBar::GetRowCount() const {
  m_Layout = ComputeLayout(width());
  return m_Layout.rows;
}

QRect CPE_MenuBar::GetButtonRect(QAction* pAction) const {
  if (!WrapsRows())
    return actionGeometry(pAction);
  for (size_t i = 0; i < m_Layout.actions.size(); ++i) {
    if (m_Layout.actions[i] == pAction)
      return m_Layout.rects[i];
  }
  return QRect();
}

// Searches the cached rows without refreshing them, so the caller has to call WrapsRows first.
// Separators, gaps and the space beyond the buttons give nullptr.
QAction* CPE_MenuBar::ActionAt(const QPoint& pos) const {
  for (size_t i = 0; i < m_Layout.actions.size(); ++i) {
    if (!m_Layout.actions[i]->isSeparator() && m_Layout.rects[i].contains(pos))
      return m_Layout.actions[i];
  }
  return nullptr;
}

int CPE_MenuBar::heightForWidth(int nWidth) const {
  if (isWindow())
    return QMenuBar::heightForWidth(nWidth);
  const Layout layout = ComputeLayout(nWidth);
  return layout.rows > 1 ? layout.size.height() : QMenuBar::heightForWidth(nWidth);
}

QSize CPE_MenuBar::minimumSizeHint() const {
  // The widest button is the narrowest the bar can wrap to.
  QSize size = QMenuBar::minimumSizeHint();
  // At width 0 each button after the first wraps, so a right edge measures one button with its
  // left margin and any separators behind it, not a whole row.
  const Layout layout = ComputeLayout(0);
  for (const QRect& r : layout.rects)
    size.setWidth(std::max(size.width(), r.right() + 1));
  return size;
}

// The rows are computed before the frame is asked to lay itself out, and m_bFullLayout is nonzero
// only while a full recalculation runs.
void CPE_MenuBar::RecalcLayout(BOOL bFull) {
  m_bFullLayout = bFull ? 1 : 0;
  // A full layout forgets every button's place before the rows are made.
  if (m_bFullLayout)
    m_Layout = Layout();
  m_Layout = ComputeLayout(width());
  UpdateOverflowButton();
  updateGeometry();
  update();
  if (QWidget* pFrame = parentWidget(); pFrame && pFrame->layout()) {
    // invalidate drops the cached size hints, and activate redoes the layout now rather than at
    // the next posted layout request.
    pFrame->layout()->invalidate();
    pFrame->layout()->activate();
  }
  m_bFullLayout = 0;
}

// QMenuBar creates this button and shows or hides it by itself, so its maximum size is changed
// instead of its visibility: at 0 x 0 it stays out of sight even when QMenuBar shows it.
void CPE_MenuBar::UpdateOverflowButton() {
  auto* pOverflow = findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly);
  if (!pOverflow)
    return;
  if (WrapsRows())
    pOverflow->setMaximumSize(0, 0);
  else
    pOverflow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void CPE_MenuBar::resizeEvent(QResizeEvent* event) {
  QMenuBar::resizeEvent(event);
  UpdateOverflowButton();
}

void CPE_MenuBar::actionEvent(QActionEvent* event) {
  // Giving an action a menu later also arrives here as a change, so a replaced menu gets the
  // filter too. Installing the same filter again only moves it to the front; it does not run
  // twice.
  QMenuBar::actionEvent(event);
  // A menu opened from a row below the first is placed under its button.
  if (event->type() != QEvent::ActionRemoved && event->action() && event->action()->menu())
    event->action()->menu()->installEventFilter(this);
  UpdateOverflowButton();
  updateGeometry();
}

void CPE_MenuBar::paintEvent(QPaintEvent* event) {
  if (!WrapsRows()) {
    QMenuBar::paintEvent(event);
    return;
  }
  UpdateOverflowButton();
  QPainter painter(this);
  // Starts as the whole bar and loses each painted button, so the final draw fills only what is
  // left, the gaps between rows included.
  QRegion empty(rect());
  QAction* pActive = activeAction();
  const bool popupOpen = pActive && pActive->menu() && pActive->menu()->isVisible();
  for (size_t i = 0; i < m_Layout.actions.size(); ++i) {
    QAction* pAction = m_Layout.actions[i];
    const QRect& r = m_Layout.rects[i];
    if (pAction->isSeparator() || r.isEmpty())
      continue;
    QStyleOptionMenuItem opt;
    initStyleOption(&opt, pAction);
    opt.rect = r;
    // While a popup is open only its own button is highlighted, not the one under the mouse.
    if (pAction == m_pHot && !popupOpen && pAction->isEnabled())
      opt.state |= QStyle::State_Selected;
    if (pAction == pActive && popupOpen)
      opt.state |= QStyle::State_Selected | QStyle::State_Sunken;
    const QRegion region(r);
    empty -= region;
    painter.setClipRegion(region);
    style()->drawControl(QStyle::CE_MenuBarItem, &opt, &painter, this);
  }
  if (const int border = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this)) {
    QRegion frame(rect());
    frame -= rect().adjusted(border, border, -border, -border);
    painter.setClipRegion(frame);
    QStyleOptionFrame opt;
    opt.rect = rect();
    opt.palette = palette();
    opt.state = QStyle::State_None;
    opt.lineWidth = border;
    opt.midLineWidth = 0;
    style()->drawPrimitive(QStyle::PE_PanelMenuBar, &opt, &painter, this);
  }
  painter.setClipRegion(empty);
  QStyleOptionMenuItem area;
  area.palette = palette();
  area.state = QStyle::State_None;
  area.menuItemType = QStyleOptionMenuItem::EmptyArea;
  area.checkType = QStyleOptionMenuItem::NotCheckable;
  area.rect = rect();
  area.menuRect = rect();
  style()->drawControl(QStyle::CE_MenuBarEmptyArea, &area, &painter, this);
}

void CPE_MenuBar::mousePressEvent(QMouseEvent* event) {
  if (!WrapsRows()) {
    QMenuBar::mousePressEvent(event);
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  QAction* pAction = ActionAt(event->position().toPoint());
  // Kept for the release, which triggers a command only on the button that was pressed.
  m_pPressed = pAction;
  QAction* pActive = activeAction();
  const bool popupOpen = pActive && pActive->menu() && pActive->menu()->isVisible();
  if (!pAction || !pAction->isEnabled()) {
    if (popupOpen)
      pActive->menu()->hide();
  } else if (pAction->menu()) {
    // A second press on the open menu's button closes it.
    if (pAction == pActive && popupOpen)
      pAction->menu()->hide();
    else
      setActiveAction(pAction);
  }
  update();
}

void CPE_MenuBar::mouseMoveEvent(QMouseEvent* event) {
  if (!WrapsRows()) {
    QMenuBar::mouseMoveEvent(event);
    return;
  }
  QAction* pAction = ActionAt(event->position().toPoint());
  // While a menu is open, moving onto another button opens that one.
  QAction* pActive = activeAction();
  if (pActive && pActive->menu() && pActive->menu()->isVisible() && pAction && pAction != pActive &&
      pAction->menu() && pAction->isEnabled())
    setActiveAction(pAction);
  if (pAction != m_pHot) {
    m_pHot = pAction;
    update();
  }
}

void CPE_MenuBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!WrapsRows()) {
    QMenuBar::mouseReleaseEvent(event);
    return;
  }
  QAction* pAction = ActionAt(event->position().toPoint());
  const bool same = event->button() == Qt::LeftButton && pAction && pAction == m_pPressed;
  // Cleared on each release, so a press cannot pair with a later one.
  m_pPressed = nullptr;
  // Buttons with a menu have already acted on the press; the others emit triggered, which
  // OnTriggered turns into a command.
  if (same && !pAction->menu() && pAction->isEnabled())
    pAction->activate(QAction::Trigger);
  update();
}

void CPE_MenuBar::leaveEvent(QEvent* event) {
  m_pHot = nullptr;
  update();
  QMenuBar::leaveEvent(event);
}

bool CPE_MenuBar::eventFilter(QObject* pWatched, QEvent* event) {
  auto* pMenu = qobject_cast<QMenu*>(pWatched);
  // The popup has its size and position by the time Show arrives, so moving it here replaces the
  // place derived from QMenuBar's one-row geometry.
  if (pMenu && event->type() == QEvent::Show && WrapsRows()) {
    QAction* pActive = activeAction();
    if (pActive && pActive->menu() == pMenu) {
      // Under the button's row, or above it where the screen ends first.
      const QRect r = GetButtonRect(pActive);
      QPoint pos = mapToGlobal(QPoint(r.left(), r.bottom() + 1));
      const QSize size = pMenu->size();
      if (const QScreen* pScreen = screen()) {
        const QRect avail = pScreen->availableGeometry();
        // On a screen ending at 1080, a menu 300 high under a button from 900 to 920 would end at
        // 1220, so it moves up to 900 - 300 = 600, but no higher than the screen's top.
        if (pos.y() + size.height() > avail.bottom() + 1)
          pos.setY(std::max(avail.top(), mapToGlobal(r.topLeft()).y() - size.height()));
        // The inner max keeps the upper bound from falling below the lower one when the menu is
        // wider than the screen, which std::clamp does not allow.
        pos.setX(std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - size.width())));
      }
      pMenu->move(pos);
    }
  }
  return QMenuBar::eventFilter(pWatched, event);
}
