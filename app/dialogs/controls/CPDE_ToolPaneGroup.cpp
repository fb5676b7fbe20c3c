/*
 * Lays out, paints and drives foldable button groups stacked on one page widget. The page passes
 * mouse events down; the groups test them against the rectangles Layout computed, in page
 * coordinates, and send repaints back through InvalidateRect. Button states come from two sides:
 * mouse moves set and clear the hot state, while UpdateButtonStates asks the enabled and checked
 * callbacks. Folding changes a group's height but moves no neighbour, so RelayoutGroups has to
 * follow it. Commands run on release, drop-downs on press.
 */
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

const QColor kHeaderExpanded(255, 240, 221);
const QColor kHeaderFolded(250, 250, 250);
const QColor kTitleText(77, 77, 109);
const QColor kBorder(203, 203, 203);
const QColor kRule(200, 200, 200);
const QColor kBody(250, 250, 250);
const QColor kPressedFill(250, 220, 190);
const QColor kDisabledText(128, 128, 128);

constexpr int kLeft = 12;
constexpr int kRowGap = 2;
constexpr int kGridRowStep = 34;

// RECT-style rectangles (right and bottom exclusive).
QRect FromLTRB(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }
// QRect::right() is x + width - 1, so these helpers give the exclusive edge instead: FromLTRB(12,
// 28, 44, 60) is 32 wide and Right returns 44.
int Right(const QRect& r) { return r.x() + r.width(); }
int Bottom(const QRect& r) { return r.y() + r.height(); }

}  // namespace

CPDE_ToolPaneGroup::CPDE_ToolPaneGroup(CPDE_ToolPanePage* pPage, const CFX_ByteString& name,
                                       const CFX_WideString& title, bool bListLayout)
    : m_Title(title), m_Name(name), m_pPage(pPage), m_bListLayout(bListLayout) {}

CPDE_ToolPaneGroup::~CPDE_ToolPaneGroup() {
  for (auto& button : m_Buttons) {
    if (button->releaseA) button->releaseA(button->userData);
    // pHosted is a QPointer, so the callback gets null when the hosted widget was destroyed before
    // the group.
    if (button->releaseB) button->releaseB(button->pHosted.data());
  }
}

CPDE_ToolPaneButton* CPDE_ToolPaneGroup::GetButton(int index) const {
  return index >= 0 && index < CountButtons() ? m_Buttons[static_cast<size_t>(index)].get() : nullptr;
}

// Returns null for a null info. The new button starts out disabled and stays so until
// UpdateButtonStates has asked its enabled query.
CPDE_ToolPaneButton* CPDE_ToolPaneGroup::AddButton(const PDE_ToolPaneButtonInfo* pInfo) {
  if (!pInfo) return nullptr;
  auto button = std::make_unique<CPDE_ToolPaneButton>();
  button->pGroup = this;
  button->name = pInfo->name;
  button->nKind = pInfo->nOption;
  button->userData = pInfo->userData;
  // With pCallback1 set, that procedure fills in the button and nothing from the else branch is
  // copied, so it has to set the callbacks, texts and images it wants. Name, kind and user data
  // are set before the call, so it can read or replace them.
  if (pInfo->pCallback1) {
    reinterpret_cast<PDE_ToolPaneButtonFillProc>(pInfo->pCallback1)(button.get());
  } else {
    button->command = pInfo->execute;
    button->dropDown = reinterpret_cast<PDE_DropDownProc>(pInfo->pCallback2);
    button->enabled = pInfo->enabled;
    button->checked = pInfo->checked;
    button->title = pInfo->title;
    button->text = pInfo->tooltip;
    if (pInfo->pBitmap) button->image = ImageFromBitmap(pInfo->pBitmap);
    if (pInfo->pHotBitmap) button->disabledImage = ImageFromBitmap(pInfo->pHotBitmap);
    button->releaseA = pInfo->release;
  }
  // The vector owns the buttons through unique_ptr, so pointers handed out stay valid when it
  // grows.
  m_Buttons.push_back(std::move(button));
  Layout();
  return m_Buttons.back().get();
}

// Rectangles are kept up to date in a folded group too, hence the explicit check: without it,
// hidden buttons would be found under the groups below.
CPDE_ToolPaneButton* CPDE_ToolPaneGroup::ButtonAt(const QPoint& point) const {
  if (!m_bExpanded) return nullptr;
  for (const auto& b : m_Buttons)
    if (b->rect.contains(point)) return b.get();
  return nullptr;
}

void CPDE_ToolPaneGroup::SetPosition(int x, int y) {
  m_nX = x;
  m_nY = y;
  Layout();
}

void CPDE_ToolPaneGroup::SetWidth(int width) {
  if (width == m_nWidth) return;
  m_nWidth = width;
  Layout();
}

// Computes header, button and body rectangles from position, width and the button list, and runs
// whether or not the group is unfolded, so unfolding needs no new button positions. The first row
// starts 28 pixels below the group's top, 4 below the header.
void CPDE_ToolPaneGroup::Layout() {
  m_rcHeader = FromLTRB(m_nX, m_nY, m_nX + m_nWidth, m_nY + kHeaderHeight);
  int top = m_nY + 28;
  int left = kLeft;
  int lastTop = top;
  int lastBottom = top;
  for (auto& b : m_Buttons) {
    if (m_bListLayout) {
      if (b->pHosted) {
        b->rect = FromLTRB(kLeft, top, kLeft + b->nHostedWidth, top + b->nHostedHeight);
      } else {
        // Rows leave 12 pixels free on both sides: at width 200 they run from 12 to 188. The
        // hosted size counts in list layout; the grid uses the fixed button sizes.
        b->rect = FromLTRB(kLeft, top, m_nWidth - 24 + kLeft, top + kButtonSize);
      }
      lastTop = top;
      lastBottom = Bottom(b->rect);
      top = lastBottom + kRowGap;
    } else {
      const int w = b->dropDown ? kDropDownWidth : kButtonSize;
      // A button that would come closer than 12 pixels to the header's right edge starts a new
      // row. The first of a row is placed in any case, so a very narrow page gets one button per
      // row and no empty rows. At width 100, 32-pixel buttons land at 12 and 46 (46 + 32 + 12 =
      // 90); the third, at 80, would need 124 and wraps.
      if (left != kLeft && left + w + kLeft > Right(m_rcHeader)) {
        left = kLeft;
        top += kGridRowStep;
      }
      b->rect = FromLTRB(left, top, left + w, top + kButtonSize);
      lastTop = top;
      lastBottom = Bottom(b->rect);
      left += w + kRowGap;
    }
  }
  // Both layouts end 4 pixels below the last button: in the grid, 36 is the button size 32 plus 4.
  // An empty group keeps a thin strip of body. With a group at y 0 and two grid rows, lastTop is
  // 62 and the body spans 25 to 98.
  const int bodyBottom = m_Buttons.empty() ? Bottom(m_rcHeader) + 4
                         : m_bListLayout   ? lastBottom + 4
                                           : lastTop + 36;
  m_rcBody = FromLTRB(m_nX, Bottom(m_rcHeader) + 1, Right(m_rcHeader), bodyBottom);
  PlaceHosted();
}

// Brings hosted widgets in line with the fold state and their rectangles. These are page
// coordinates while setGeometry takes parent coordinates, so they match for a widget whose parent
// is the page.
void CPDE_ToolPaneGroup::PlaceHosted() {
  for (auto& b : m_Buttons) {
    if (!b->pHosted) continue;
    if (m_bExpanded) {
      b->pHosted->setGeometry(b->rect);
      b->pHosted->show();
    } else {
      b->pHosted->hide();
    }
  }
}

// Flips the state and the hosted widgets only; the caller has to restack the groups and repaint,
// as mousePressEvent does through RelayoutGroups.
void CPDE_ToolPaneGroup::ToggleExpanded() {
  m_bExpanded = !m_bExpanded;
  PlaceHosted();
}

void CPDE_ToolPaneGroup::Invalidate(const QRect& rect) {
  if (m_pPage) m_pPage->InvalidateRect(rect);
}

void CPDE_ToolPaneGroup::SetState(CPDE_ToolPaneButton* pButton, int nState) {
  if (pButton->nState == nState) return;
  pButton->nState = nState;
  Invalidate(pButton->rect);
}

void CPDE_ToolPaneGroup::PaintIconAndText(QPainter* p, const CPDE_ToolPaneButton& b) {
  const bool disabled = b.nState == CPDE_ToolPaneButton::kDisabled;
  // A disabled button without a disabled image of its own falls back to the normal one.
  const QImage& image = disabled && !b.disabledImage.isNull() ? b.disabledImage : b.image;
  const bool withText = b.nKind == CPDE_ToolPaneButton::kIconText || b.nKind == CPDE_ToolPaneButton::kIconTextDropDown;
  QPoint at = b.rect.topLeft();
  if (withText) at.rx() += 8;
  if (!image.isNull()) p->drawImage(at, image);
  if (withText) {
    // A missing image has width 0, so the text moves left. For a row at x 12 with a 24-pixel icon,
    // the icon is drawn at 20 and the text starts at 50.
    const int textLeft = at.x() + image.width() + 6;
    QRect textRect(QPoint(textLeft, b.rect.top()), QPoint(Right(b.rect) - 1, Bottom(b.rect) - 1));
    p->setFont(m_pPage ? m_pPage->GetTextFont() : QFont());
    p->setPen(disabled ? kDisabledText : kTitleText);
    // Button texts use "&" as the prefix character: "&&" draws one "&".
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                platform::ToQString(b.text));
  }
  if (b.nKind == CPDE_ToolPaneButton::kIconTextDropDown && m_pPage) {
    if (const QImage* arrow = m_pPage->GetGroupArrowBitmap(1))
      p->drawImage(QPoint(Right(b.rect) - 24, b.rect.top() + (b.rect.height() - arrow->height()) / 2), *arrow);
  }
}

// Works out the title's place in up to three steps: the normal gap after the arrow, a shift left
// to no less than 6 pixels from the arrow, then smaller fonts. With a 16-pixel arrow and a header
// from 0 to 200, the title starts at 52 and may reach 196. One 160 wide shifts to 36; one 180 wide
// stops at 34 and has to shrink.
void CPDE_ToolPaneGroup::LayoutTitle(QFont& font, int& left) const {
  const QImage* arrow = m_pPage ? m_pPage->GetGroupArrowBitmap(m_bExpanded ? 1 : 0) : nullptr;
  const int arrowRight = m_rcHeader.left() + 12 + (arrow ? arrow->width() : 4);
  left = arrowRight + (arrow ? 24 : 12);
  font = m_pPage ? m_pPage->GetHeaderFont() : QFont();
  const QString title = platform::ToQString(m_Title);
  const int right = Right(m_rcHeader) - 4;
  // A title too long for its place moves towards the arrow, then gets a
  // smaller size, so that it is read whole ("Work with Certificates").
  if (left + QFontMetrics(font).horizontalAdvance(title) <= right)
    return;
  left = std::max(arrowRight + 6, right - QFontMetrics(font).horizontalAdvance(title));
  // A QFont is sized either in pixels or in points, and the unused one reads as -1. The helper
  // therefore steps whichever is set, down to 10 pixels or about 7 points, and returns false at
  // the limit, which ends the loop below even if the title still does not fit.
  auto smaller = [&font] {
    if (font.pixelSize() > 10) {
      font.setPixelSize(font.pixelSize() - 1);
      return true;
    }
    if (font.pixelSize() <= 0 && font.pointSizeF() > 7) {
      font.setPointSizeF(font.pointSizeF() - 0.5);
      return true;
    }
    return false;
  };
  while (left + QFontMetrics(font).horizontalAdvance(title) > right && smaller())
    left = std::max(arrowRight + 6, right - QFontMetrics(font).horizontalAdvance(title));
}

void CPDE_ToolPaneGroup::OnPaint(QPainter* p) {
  // One painter serves all groups of the page, so the pen, brush and font set here are put back at
  // the end.
  p->save();
  p->fillRect(m_rcHeader, m_bExpanded ? kHeaderExpanded : kHeaderFolded);
  const QImage* arrow = m_pPage ? m_pPage->GetGroupArrowBitmap(m_bExpanded ? 1 : 0) : nullptr;
  if (arrow)
    p->drawImage(QPoint(m_rcHeader.left() + 12, m_rcHeader.top() + 2), *arrow);
  QFont font;
  int titleLeft = 0;
  LayoutTitle(font, titleLeft);
  p->setFont(font);
  p->setPen(kTitleText);
  p->drawText(QRect(QPoint(titleLeft, m_rcHeader.top() + 2), QPoint(Right(m_rcHeader) - 1, Bottom(m_rcHeader) - 1)),
              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, platform::ToQString(m_Title));
  p->setPen(kBorder);
  p->setBrush(Qt::NoBrush);
  // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height; the
  // adjustment keeps the border inside the header.
  p->drawRect(m_rcHeader.adjusted(0, 0, -1, -1));
  if (m_bExpanded) {
    p->fillRect(m_rcBody, kBody);
    for (auto& bp : m_Buttons) {
      const CPDE_ToolPaneButton& b = *bp;
      // Hosted widgets paint themselves over the body.
      if (b.pHosted) continue;
      if (b.nKind == CPDE_ToolPaneButton::kLabel) {
        p->setFont(m_pPage ? m_pPage->GetTextFont() : QFont());
        p->setPen(Qt::black);
        const QString text = platform::ToQString(b.text);
        const QRect textRect(b.rect.left() + 8, b.rect.top(), b.rect.width() - 8, b.rect.height());
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        const int ruleLeft = b.rect.left() + 8 + p->fontMetrics().horizontalAdvance(text) + 4;
        const int mid = b.rect.top() + b.rect.height() / 2;
        p->setPen(kRule);
        // The rule fills the rest of the row after the label, and is left out when the text leaves
        // no room for it.
        if (ruleLeft < Right(b.rect) - 4) p->drawLine(ruleLeft, mid, Right(b.rect) - 5, mid);
        continue;
      }
      if (b.nState == CPDE_ToolPaneButton::kHot) {
        const QRect fill = FromLTRB(b.rect.left(), b.rect.top(), Right(b.rect) - 1, Bottom(b.rect) - 1);
        p->fillRect(fill, kBody);
        p->setPen(kBorder);
        p->drawRect(fill.adjusted(0, 0, -1, -1));
        PaintIconAndText(p, b);
      } else if (b.nState == CPDE_ToolPaneButton::kPressed || b.nState == CPDE_ToolPaneButton::kChecked) {
        // This fill starts one pixel left of and above the button, outside its rectangle. That is
        // why InvalidateRect repaints a margin around the area it is given.
        const QRect fill = FromLTRB(b.rect.left() - 1, b.rect.top() - 1, Right(b.rect) - 1, Bottom(b.rect) - 1);
        p->fillRect(fill, kPressedFill);
        PaintIconAndText(p, b);
        // Drawn after the icon, which starts at the button's corner and would otherwise cover part
        // of the border.
        p->setPen(kBorder);
        p->drawRect(fill.adjusted(0, 0, -1, -1));
      } else {
        PaintIconAndText(p, b);
      }
    }
  }
  p->restore();
}

// Keeps at most one hot button: the loop finds the one that is hot now and the first one under the
// point, and a difference moves the state. A point outside the group clears the header and the hot
// button, which is how leaveEvent uses it. True means the point is on the header or the group is
// unfolded, not that a button was hit.
bool CPDE_ToolPaneGroup::OnMouseMove(const QPoint& point) {
  const bool onHeader = m_rcHeader.contains(point);
  if (onHeader != m_bHeaderHot) {
    m_bHeaderHot = onHeader;
    Invalidate(m_rcHeader);
  }
  if (onHeader) return true;
  if (!m_bExpanded) return false;
  CPDE_ToolPaneButton* hot = nullptr;
  CPDE_ToolPaneButton* under = nullptr;
  for (auto& b : m_Buttons) {
    if (b->nState == CPDE_ToolPaneButton::kHot) hot = b.get();
    if (!under && b->rect.contains(point)) under = b.get();
  }
  if (under && under->nKind == CPDE_ToolPaneButton::kLabel) return true;
  // A pressed or checked button never turns hot.
  if (under && (under->nState == CPDE_ToolPaneButton::kPressed || under->nState == CPDE_ToolPaneButton::kChecked))
    under = nullptr;
  // Equal pointers mean the pointer is still on the same button, or on none as before, so nothing
  // is repainted.
  if (under != hot) {
    if (hot) SetState(hot, CPDE_ToolPaneButton::kNormal);
    if (under && under->nState != CPDE_ToolPaneButton::kDisabled) SetState(under, CPDE_ToolPaneButton::kHot);
  }
  return true;
}

// Returns true when the header or a button took the press, which ends the page's search through
// the groups. Labels, disabled buttons and checked ones are passed over, so a press on the active
// tool does nothing.
bool CPDE_ToolPaneGroup::OnLButtonDown(const QPoint& point) {
  if (m_rcHeader.contains(point)) {
    ToggleExpanded();
    return true;
  }
  if (!m_bExpanded) return false;
  for (auto& b : m_Buttons) {
    if (b->nState == CPDE_ToolPaneButton::kDisabled || !b->rect.contains(point)) continue;
    if (b->nKind == CPDE_ToolPaneButton::kLabel) continue;
    if (b->nState != CPDE_ToolPaneButton::kNormal && b->nState != CPDE_ToolPaneButton::kHot) continue;
    // A hosted button is pressed like any other; its release runs nothing.
    if (b->nKind == CPDE_ToolPaneButton::kIconDropDown || b->nKind == CPDE_ToolPaneButton::kIconTextDropDown) {
      if (b->dropDown && m_pPage) {
        // The callback gets screen coordinates as left, top, right and bottom, the last two
        // exclusive, so a menu can open at the button's edge. Drop-down kinds never set bPressed,
        // so the release runs no command for them.
        const QPoint topLeft = m_pPage->mapToGlobal(b->rect.topLeft());
        b->dropDown(b->userData, topLeft.x(), topLeft.y(), topLeft.x() + b->rect.width(),
                    topLeft.y() + b->rect.height());
      }
    } else {
      b->bPressed = 1;
    }
    return true;
  }
  return false;
}

bool CPDE_ToolPaneGroup::OnLButtonUp(const QPoint& point) {
  if (!m_bExpanded) return false;
  for (auto& b : m_Buttons) {
    if (b->nState == CPDE_ToolPaneButton::kDisabled || !b->rect.contains(point)) continue;
    if (b->nState != CPDE_ToolPaneButton::kNormal && b->nState != CPDE_ToolPaneButton::kHot) continue;
    if (b->bPressed && !b->pHosted) {
      // Cleared before the command runs, so a command that handles further events itself cannot be
      // started again by the same press.
      b->bPressed = 0;
      if (b->command) b->command(b->userData);
    }
    return true;
  }
  return false;
}

CPDE_ToolPanePage::CPDE_ToolPanePage(QWidget* pParent) : QWidget(pParent) {
  setObjectName(QStringLiteral("ToolPanePage"));
  setMouseTracking(true);
  // The paint fills the whole page itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(250, 250, 250));
  setPalette(pal);
  // The header arrows of the program's images: 546 folded, 547 unfolded.
  if (const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon")) {
    m_Arrows[0] = pModule->LoadImage(546);
    m_Arrows[1] = pModule->LoadImage(547);
  }
  // Arial 18 heavy for the group titles, Arial 14 for the button texts.
  m_HeaderFont = QFont(QStringLiteral("Arial"));
  m_HeaderFont.setPixelSize(18);
  m_HeaderFont.setWeight(QFont::Black);
  m_HeaderFont.setStyleHint(QFont::SansSerif);
  m_TextFont = QFont(QStringLiteral("Arial"));
  m_TextFont.setPixelSize(14);
  m_TextFont.setWeight(QFont::Normal);
  m_TextFont.setStyleHint(QFont::SansSerif);
  platform::AssociateWidget(GetSafeHwnd(), this);
}

CPDE_ToolPanePage::~CPDE_ToolPanePage() {
  // Groups go first, so the buttons' release callbacks run while the page's handle is still held
  // and before QWidget deletes the child widgets they may refer to.
  m_Groups.clear();
  ReleaseHandle();
}

// A new group starts folded. The name is not checked for duplicates; with two equal names
// FindGroup returns the earlier group. The returned pointer stays valid as more groups are added.
CPDE_ToolPaneGroup* CPDE_ToolPanePage::AddGroup(const CFX_ByteString& name, const CFX_WideString& title,
                                                bool bListLayout) {
  m_Groups.push_back(std::make_unique<CPDE_ToolPaneGroup>(this, name, title, bListLayout));
  RelayoutGroups();
  return m_Groups.back().get();
}

CPDE_ToolPaneGroup* CPDE_ToolPanePage::FindGroup(const CFX_ByteString& name) const {
  // Folds A to Z only and does not depend on the locale; other bytes have to match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const auto& group : m_Groups) {
    const CFX_ByteString& candidate = group->GetName();
    if (candidate.GetLength() != name.GetLength()) continue;
    bool same = true;
    for (int i = 0; same && i < name.GetLength(); ++i) same = lower(candidate[i]) == lower(name[i]);
    if (same) return group.get();
  }
  return nullptr;
}

CPDE_ToolPaneGroup* CPDE_ToolPanePage::GetGroup(int index) const {
  return index >= 0 && index < CountGroups() ? m_Groups[static_cast<size_t>(index)].get() : nullptr;
}

// For a null info the result is null, though a missing group is still made. The final relayout is
// needed because a new button can add a row and so push down the groups below.
CPDE_ToolPaneButton* CPDE_ToolPanePage::AddGroupButton(const CFX_ByteString& groupName,
                                                        const PDE_ToolPaneButtonInfo* pInfo) {
  CPDE_ToolPaneGroup* group = FindGroup(groupName);
  if (!group) group = AddGroup(groupName, CFX_WideString::FromUTF8(groupName.AsStringView()), false);
  CPDE_ToolPaneButton* button = group->AddButton(pInfo);
  UpdateButtonStates();
  RelayoutGroups();
  return button;
}

const QImage* CPDE_ToolPanePage::GetGroupArrowBitmap(int bExpanded) const {
  // An image that could not be loaded is none: the group draws no arrow.
  if (bExpanded != 0 && bExpanded != 1 || m_Arrows[bExpanded].isNull()) return nullptr;
  return &m_Arrows[bExpanded];
}

// Each group's top depends on the heights above it, so groups are laid out in order, width first:
// a new width can change the number of grid rows and with it the body height.
int CPDE_ToolPanePage::LayoutGroups() {
  int y = 0;
  for (auto& group : m_Groups) {
    group->SetWidth(width());
    group->SetPosition(0, y);
    // The header's height, the body's when unfolded, and one pixel. The
    // body starts a pixel below the header, so the next header touches an
    // unfolded body and sits a pixel below a folded header.
    y += group->GetRect().height();
    if (group->IsExpanded())
      y += group->GetBodyRect().height();
    y += 1;
  }
  return y;
}

void CPDE_ToolPanePage::RelayoutGroups() {
  LayoutGroups();
  update();
}

// Folded groups are skipped, so their states can be out of date. Whatever unfolds a group has to
// call this afterwards, as mousePressEvent does.
void CPDE_ToolPanePage::UpdateButtonStates() {
  for (auto& group : m_Groups) {
    if (!group->IsExpanded()) continue;
    for (int i = 0; i < group->CountButtons(); ++i) {
      CPDE_ToolPaneButton* b = group->GetButton(i);
      // The enabled query decides first: a button that is both checked and disabled is shown as
      // disabled.
      const bool enabled = b->enabled && b->enabled(b->userData);
      const bool checked = b->checked && b->checked(b->userData);
      int state = b->nState;
      if (!enabled)
        state = CPDE_ToolPaneButton::kDisabled;
      else if (checked && state != CPDE_ToolPaneButton::kPressed)
        state = CPDE_ToolPaneButton::kChecked;  // the active tool shows, even under the pointer
      else if (state == CPDE_ToolPaneButton::kNormal || state == CPDE_ToolPaneButton::kDisabled)
        state = CPDE_ToolPaneButton::kNormal;
      else if (state == CPDE_ToolPaneButton::kChecked && !checked)
        state = CPDE_ToolPaneButton::kNormal;
      // Hot and pressed buttons keep their state until the mouse moves on.
      if (state != b->nState) {
        // Writes the state directly and repaints only buttons that changed, so frequent idle calls
        // cost no painting while nothing changes.
        b->nState = state;
        update(b->rect);
      }
    }
  }
}

LRESULT CPDE_ToolPanePage::OnMessage(UINT message, WPARAM, LPARAM) {
  constexpr UINT kIdleUpdateCmdUI = 0x0363;
  if (message == kIdleUpdateCmdUI) UpdateButtonStates();
  return 0;
}

void CPDE_ToolPanePage::InvalidateRect(const QRect& rect) { update(rect.adjusted(-1, -1, 1, 1)); }

// The first button found under the point decides. A label or hosted window there ends the search
// with an empty text.
QString CPDE_ToolPanePage::TooltipAt(const QPoint& point) const {
  for (const auto& group : m_Groups) {
    const CPDE_ToolPaneButton* b = group->ButtonAt(point);
    if (!b) continue;
    if (b->nKind == CPDE_ToolPaneButton::kLabel || b->pHosted) return QString();
    return platform::ToQString(b->text.IsEmpty() ? b->title : b->text);
  }
  return QString();
}

bool CPDE_ToolPanePage::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = TooltipAt(help->pos());
  if (tip.isEmpty()) {
    QToolTip::hideText();
    // Ignored, the event can go on to the parent widget, which may have a tip of its own.
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tip, this);
  }
  return true;
}

void CPDE_ToolPanePage::paintEvent(QPaintEvent*) {
  // Drawn off screen and copied in one go so a repaint never flickers.
  const qreal ratio = devicePixelRatioF();
  // The image is sized in device pixels but painted in page coordinates: at a ratio of 1.5, a
  // 200x400 page uses a 300x600 image.
  QImage back(size() * ratio, QImage::Format_RGB32);
  back.setDevicePixelRatio(ratio);
  // A new QImage holds uninitialised memory and the groups cover only their own rectangles, so the
  // rest has to be filled here. It also meets the promise of WA_OpaquePaintEvent that every pixel
  // is painted.
  back.fill(QColor(250, 250, 250));
  {
    // The inner scope ends this painter before the finished image is drawn to the page.
    QPainter buffer(&back);
    for (auto& group : m_Groups) group->OnPaint(&buffer);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, back);
}

void CPDE_ToolPanePage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // All groups get the move, with no early stop, so the group the pointer has just left can drop
  // its hot state.
  for (auto& group : m_Groups) group->OnMouseMove(point);
}

void CPDE_ToolPanePage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // A point no group holds: the hot button and header go back to normal.
  for (auto& group : m_Groups) group->OnMouseMove(QPoint(-1, -1));
  // The moves above reset a hot button to normal; this brings back the state its queries ask for.
  UpdateButtonStates();
}

void CPDE_ToolPanePage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  // Looked up before the press is handed on, since a header click flips the fold state and the
  // group open until then could no longer be told apart.
  CPDE_ToolPaneGroup* expandedBefore = nullptr;
  for (auto& group : m_Groups) {
    if (group->IsExpanded()) {
      expandedBefore = group.get();
      break;
    }
  }
  CPDE_ToolPaneGroup* taker = nullptr;
  for (auto& group : m_Groups) {
    if (group->OnLButtonDown(point)) {
      taker = group.get();
      break;
    }
  }
  if (!taker) return;
  // A header click folds the group that was open before: at most one stays open.
  if (taker->GetRect().contains(point) && expandedBefore && expandedBefore != taker)
    expandedBefore->ToggleExpanded();
  // Runs after both toggles, so the header test above still uses the positions the user clicked
  // on.
  RelayoutGroups();
  UpdateButtonStates();
}

void CPDE_ToolPanePage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  for (auto& group : m_Groups) {
    for (int i = 0; i < group->CountButtons(); ++i) {
      // A press that ends elsewhere runs nothing.
      CPDE_ToolPaneButton* b = group->GetButton(i);
      // Done before the group sees the release, so OnLButtonUp can start a command only for a
      // button that was both pressed and released on.
      if (b->bPressed && !b->rect.contains(point)) b->bPressed = 0;
    }
    if (group->OnLButtonUp(point)) break;
  }
  UpdateButtonStates();
}

void CPDE_ToolPanePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The resize repaints the page by itself.
  LayoutGroups();
}

void CPDE_ToolPanePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateButtonStates();
}

// Accepting an event keeps Qt from passing it on to the parent widget, so a wheel turn over the
// page does not scroll what surrounds it.
void CPDE_ToolPanePage::wheelEvent(QWheelEvent* event) { event->accept(); }
// QWidget would by default treat a double click as another press. Here the second click of a fast
// pair presses nothing, so a command runs once.
void CPDE_ToolPanePage::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CPDE_ToolPanePage::keyPressEvent(QKeyEvent* event) { event->accept(); }
void CPDE_ToolPanePage::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void CPDE_ToolPanePage::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
