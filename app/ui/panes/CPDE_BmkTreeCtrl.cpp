#include "app/ui/panes/CPDE_BmkTreeCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_BookmarkTree.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

QColor FromColorRef(int ref) {
  return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

}  // namespace

CPDE_BmkTreeCtrl::CPDE_BmkTreeCtrl(QWidget* pParent) : QTreeWidget(pParent) {
  setObjectName("BookmarkTree");
  setHeaderHidden(true);
  setColumnCount(1);
  setMouseTracking(true);
  setRootIsDecorated(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(12);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  setItemDelegate(new CPDE_BmkItemDelegate(this));
  // The caret item is drawn highlighted by the delegate (its text only); the
  // view itself selects nothing, so the branch area stays plain.
  setSelectionMode(QAbstractItemView::NoSelection);
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* p) {
    OnCaretBelow(p);
    OnExpanding(p);
    WriteOpenState(p, true);
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* p) {
    OnCaretBelow(p);
    WriteOpenState(p, false);
  });
}

CPDE_BmkTreeCtrl::~CPDE_BmkTreeCtrl() = default;

void CPDE_BmkTreeCtrl::LoadTree(CPDF_Document* pDoc) {
  m_bLoading = true;
  clear();
  m_Loaded.clear();
  m_pCurrent = m_pHot = m_pPressed = nullptr;
  m_pDocument = pDoc;
  m_pTree = pDoc ? std::make_unique<CPDF_BookmarkTree>(pDoc) : nullptr;
  if (m_pTree)
    LoadLevel(nullptr, nullptr, 0, false);
  m_bLoading = false;
  scrollToTop();
}

void CPDE_BmkTreeCtrl::LoadLevel(CPDF_Dictionary* pParent, QTreeWidgetItem* pParentItem, int depth,
                                 bool bExpanding) {
  if (!m_pTree || depth >= kMaxDepth)
    return;
  const bool wasLoading = m_bLoading;
  m_bLoading = true;
  CPDF_Bookmark child = m_pTree->GetFirstChild(CPDF_Bookmark(pParent));
  bool first = true;
  while (child) {
    CPDF_Dictionary* pDict = child.GetDict();
    // A bookmark met again (a loop or a shared item) ends the level; the
    // items made so far stay.
    if (!m_Loaded.insert(pDict).second) {
      if (first) {
        m_bLoading = wasLoading;
        return;
      }
      break;
    }
    first = false;
    auto* pItem = pParentItem ? new QTreeWidgetItem(pParentItem) : new QTreeWidgetItem(this);
    QString title = platform::ToQString(child.GetTitle());
    for (QChar& c : title) {
      if (c.unicode() < 32)
        c = QLatin1Char(' ');
    }
    pItem->setText(0, title);
    pItem->setIcon(0, ItemIcon(false));
    pItem->setData(0, kDictRole, QVariant::fromValue(static_cast<void*>(pDict)));
    pItem->setData(0, kColorRole, static_cast<int>(child.GetColorRef()));
    const int style = child.GetFontStyle();
    QFont f = font();
    f.setItalic(style & 1);
    f.setBold(style & 2);
    pItem->setFont(0, f);
    const bool hasChildren = pDict->KeyExist("First");
    pItem->setData(0, kHasChildrenRole, hasChildren);
    if (hasChildren)
      pItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (pDict->GetInteger("Count") > 0)
      LoadLevel(pDict, pItem, depth + 1, false);
    child = m_pTree->GetNextSibling(child);
  }
  // The item being expanded by the user stays expanded whatever it says.
  if (!bExpanding && pParent && pParentItem && pParent->KeyExist("Count")) {
    const int n = pParent->GetInteger("Count");
    if (n > 0)
      pParentItem->setExpanded(true);
    else if (n < 0)
      pParentItem->setExpanded(false);
  }
  m_bLoading = wasLoading;
}

int CPDE_BmkTreeCtrl::Depth(QTreeWidgetItem* pItem) const {
  int depth = 0;
  for (QTreeWidgetItem* p = pItem; p && p->parent(); p = p->parent())
    ++depth;
  return depth;
}

void CPDE_BmkTreeCtrl::OnCaretBelow(QTreeWidgetItem* pItem) {
  QTreeWidgetItem* pCaret = currentItem();
  if (m_bLoading || !pItem || !pCaret || pCaret == pItem)
    return;
  for (QTreeWidgetItem* p = pCaret->parent(); p; p = p->parent()) {
    if (p != pItem)
      continue;
    pItem->setIcon(0, ItemIcon(false));
    SetCurrent(pCaret);
    return;
  }
}

void CPDE_BmkTreeCtrl::OnExpanding(QTreeWidgetItem* pItem) {
  if (!pItem || pItem->childCount() > 0 || !pItem->data(0, kHasChildrenRole).toBool())
    return;
  LoadLevel(GetItemBookmark(pItem), pItem, Depth(pItem) + 1, true);
  if (pItem->childCount() == 0)
    pItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CPDE_BmkTreeCtrl::WriteOpenState(QTreeWidgetItem* pItem, bool bExpanded) {
  if (m_bLoading || !pItem || !pItem->data(0, kHasChildrenRole).toBool())
    return;
  CPDF_Dictionary* pDict = GetItemBookmark(pItem);
  if (!pDict)
    return;
  int n = pDict->GetInteger("Count");
  if (bExpanded && n <= 0)
    n = -n;
  else if (!bExpanded && n > 0)
    n = -n;
  pDict->SetAtInteger("Count", n);
}

CPDF_Dictionary* CPDE_BmkTreeCtrl::GetItemBookmark(QTreeWidgetItem* pItem) const {
  return pItem ? static_cast<CPDF_Dictionary*>(pItem->data(0, kDictRole).value<void*>()) : nullptr;
}

QRect CPDE_BmkTreeCtrl::ItemRowRect(QTreeWidgetItem* pItem) const {
  QRect r = visualItemRect(pItem);
  if (r.isEmpty())
    return r;
  const QFontMetrics fm(pItem->font(0));
  const int iconWidth = pItem->icon(0).isNull() ? 0 : kIconWidth;
  r.setWidth(std::min(r.width(), iconWidth + fm.horizontalAdvance(pItem->text(0)) + 6));
  r.setLeft(r.left() - kRowWidening);
  return r;
}

QIcon CPDE_BmkTreeCtrl::ItemIcon(bool bCurrent) {
  // A bookmark ribbon: grey outline, filled in the selection blue for the
  // bookmark last gone to.
  static const QIcon icons[2] = {[] {
                                   QPixmap pm(16, 16);
                                   pm.fill(Qt::transparent);
                                   QPainter p(&pm);
                                   p.setRenderHint(QPainter::Antialiasing);
                                   const QPointF ribbon[] = {{4.5, 1.5}, {11.5, 1.5}, {11.5, 14.5}, {8, 11}, {4.5, 14.5}};
                                   p.setPen(QColor(0x70, 0x70, 0x70));
                                   p.setBrush(Qt::white);
                                   p.drawPolygon(ribbon, 5);
                                   return QIcon(pm);
                                 }(),
                                 [] {
                                   QPixmap pm(16, 16);
                                   pm.fill(Qt::transparent);
                                   QPainter p(&pm);
                                   p.setRenderHint(QPainter::Antialiasing);
                                   const QPointF ribbon[] = {{4.5, 1.5}, {11.5, 1.5}, {11.5, 14.5}, {8, 11}, {4.5, 14.5}};
                                   p.setPen(QColor(0x1F, 0x4F, 0xA0));
                                   p.setBrush(QColor(0x2F, 0x6F, 0xD0));
                                   p.drawPolygon(ribbon, 5);
                                   return QIcon(pm);
                                 }()};
  return icons[bCurrent ? 1 : 0];
}

void CPDE_BmkTreeCtrl::SetCurrent(QTreeWidgetItem* pItem) {
  if (m_pCurrent && m_pCurrent != pItem)
    m_pCurrent->setIcon(0, ItemIcon(false));
  m_pCurrent = pItem;
  if (pItem)
    pItem->setIcon(0, ItemIcon(true));
}

void CPDE_BmkTreeCtrl::Activate(QTreeWidgetItem* pItem) {
  if (!pItem)
    return;
  setCurrentItem(pItem);
  SetCurrent(pItem);
  if (CPDF_Dictionary* pDict = GetItemBookmark(pItem))
    emit bookmarkActivated(pDict);
}

void CPDE_BmkTreeCtrl::mousePressEvent(QMouseEvent* event) {
  m_pPressed = nullptr;
  QTreeWidgetItem* pItem = itemAt(event->position().toPoint());
  if (pItem && event->button() == Qt::LeftButton && ItemRowRect(pItem).contains(event->position().toPoint())) {
    // A press on the row is the tree's own: no selection, no label editing.
    m_pPressed = pItem;
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  QTreeWidget::mousePressEvent(event);
}

void CPDE_BmkTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // Right-button presses and releases are the tree's to ignore.
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  setFocus();
  QTreeWidgetItem* pPressed = m_pPressed;
  m_pPressed = nullptr;
  QTreeWidgetItem* pItem = pPressed ? itemAt(event->position().toPoint()) : nullptr;
  if (!pPressed) {
    QTreeWidget::mouseReleaseEvent(event);
  } else if (pItem) {
    setCurrentItem(pItem);
    SetCurrent(pItem);
    // Navigation runs once the click has been fully handled.
    QTimer::singleShot(0, this, [this, pItem] {
      for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (*it == pItem) {
          if (CPDF_Dictionary* pDict = GetItemBookmark(pItem))
            emit bookmarkActivated(pDict);
          return;
        }
      }
    });
  }
  if (event->button() == Qt::LeftButton && currentItem())
    emit caretClicked();
}

void CPDE_BmkTreeCtrl::SetHot(QTreeWidgetItem* pItem) {
  if (pItem == m_pHot)
    return;
  if (m_pHot)
    m_pHot->setData(0, kHotRole, false);
  m_pHot = pItem;
  if (m_pHot)
    m_pHot->setData(0, kHotRole, true);
}

void CPDE_BmkTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pt = event->position().toPoint();
  QTreeWidgetItem* pItem = itemAt(pt);
  if (pItem && (pItem == currentItem() || !ItemRowRect(pItem).contains(pt)))
    pItem = nullptr;
  SetHot(pItem);
  QTreeWidget::mouseMoveEvent(event);
}

void CPDE_BmkTreeCtrl::leaveEvent(QEvent* event) {
  SetHot(nullptr);
  QTreeWidget::leaveEvent(event);
}

void CPDE_BmkTreeCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Activate(currentItem());
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
    event->accept();
    PromptFind();
    return;
  }
  if (event->key() == Qt::Key_F3) {
    event->accept();
    FindAgain(!(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  // There is no keyboard navigation inside the tree: other keys are taken
  // and do nothing (the window's shortcuts are matched before this).
  event->accept();
}

void CPDE_BmkTreeCtrl::SetTitleFinder(IReader_BMTextFind* pFinder) {
  m_pFinder = pFinder;
  m_Searched.RemoveAll();
}

bool CPDE_BmkTreeCtrl::FindTitle(const CFX_WideString& text) {
  m_FindText = text;
  m_Searched.RemoveAll();
  if (!m_pFinder || !m_pDocument)
    return false;
  m_pFinder->SetCancel(0);
  m_pFinder->LoadBookmarks(m_Searched, nullptr, nullptr);
  m_pFinder->Find(text, 0);
  const int count = m_pFinder->GetHitCount();
  if (count <= 0)
    return false;
  // A new search starts at its first hit, wherever the last one stood.
  for (int i = 0; i <= count + 1 && m_pFinder->GetCurrentHit() != 0; ++i)
    m_pFinder->NextHit();
  return GoToCurrentHit();
}

bool CPDE_BmkTreeCtrl::FindAgain(bool bForward) {
  if (!m_pFinder || m_Searched.GetSize() == 0 || m_pFinder->GetHitCount() <= 0)
    return false;
  const int count = m_pFinder->GetHitCount();
  bForward ? m_pFinder->NextHit() : m_pFinder->PrevHit();
  // The finder passes through a place past either end; the tree goes round.
  const int current = m_pFinder->GetCurrentHit();
  if (current < 0 || current >= count)
    bForward ? m_pFinder->NextHit() : m_pFinder->PrevHit();
  return GoToCurrentHit();
}

bool CPDE_BmkTreeCtrl::GoToCurrentHit() {
  CFX_WideString title;
  int index = -1;
  if (!m_pFinder || !m_pFinder->GetHit(m_pFinder->GetCurrentHit(), title, index) || index < 0 ||
      index >= m_Searched.GetSize())
    return false;
  QTreeWidgetItem* pItem = RevealBookmark(m_Searched[index]);
  if (!pItem)
    return false;
  scrollToItem(pItem);
  Activate(pItem);
  return true;
}

void CPDE_BmkTreeCtrl::PromptFind() {
  platform::IModalService* pModal = platform::GetModalService();
  CFX_WideString text;
  if (!pModal || !pModal->PromptText(this, u"Find the bookmarks whose title holds this text:", u"Find Bookmark",
                                     u"Find:", m_FindText, FALSE, &text))
    return;
  if (!FindTitle(text))
    pModal->MessageBox(this, u"No bookmark title holds \"" + text + u"\".", u"Find Bookmark",
                       MB_OK | MB_ICONINFORMATION);
}

QTreeWidgetItem* CPDE_BmkTreeCtrl::RevealBookmark(CPDF_Dictionary* pBookmark) {
  if (!pBookmark || !m_pDocument)
    return nullptr;
  // The bookmark and its ancestors up to the outline root, loops cut.
  CPDF_Dictionary* pRootDict = m_pDocument->GetRoot() ? m_pDocument->GetRoot()->GetDict("Outlines") : nullptr;
  std::vector<CPDF_Dictionary*> chain;
  std::set<CPDF_Dictionary*> seen;
  for (CPDF_Dictionary* p = pBookmark; p && p != pRootDict && static_cast<int>(chain.size()) < kMaxDepth &&
                                       seen.insert(p).second;
       p = p->GetDict("Parent"))
    chain.push_back(p);
  auto childOf = [this](QTreeWidgetItem* pParent, CPDF_Dictionary* pDict) -> QTreeWidgetItem* {
    const int n = pParent ? pParent->childCount() : topLevelItemCount();
    for (int i = 0; i < n; ++i) {
      QTreeWidgetItem* pChild = pParent ? pParent->child(i) : topLevelItem(i);
      if (GetItemBookmark(pChild) == pDict)
        return pChild;
    }
    return nullptr;
  };
  QTreeWidgetItem* pItem = nullptr;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    QTreeWidgetItem* pNext = childOf(pItem, *it);
    if (!pNext) {
      pItem = nullptr;
      break;
    }
    // Opening a level loads it, as the user's expanding does.
    if (*it != pBookmark && !pNext->isExpanded())
      pNext->setExpanded(true);
    pItem = pNext;
  }
  if (pItem)
    return pItem;
  // A bookmark whose "Parent" entries are wrong: among the items loaded.
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if (GetItemBookmark(*it) == pBookmark)
      return *it;
  }
  return nullptr;
}

bool CPDE_BmkTreeCtrl::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QTreeWidget::viewportEvent(event);
  auto* pHelp = static_cast<QHelpEvent*>(event);
  QTreeWidgetItem* pItem = itemAt(pHelp->pos());
  const QRect rect = pItem ? visualItemRect(pItem) : QRect();
  QFont itemFont = pItem ? pItem->font(0) : font();
  itemFont.setUnderline(true);  // as the hot item is drawn
  const int textRight =
      pItem ? rect.left() + kIconWidth + QFontMetrics(itemFont).horizontalAdvance(pItem->text(0)) + 6 : 0;
  if (pItem && textRight > viewport()->width())
    QToolTip::showText(pHelp->globalPos(), pItem->text(0), viewport(), rect);
  else
    QToolTip::hideText();
  return true;
}

void CPDE_BmkItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const int colorRef = index.data(CPDE_BmkTreeCtrl::kColorRole).toInt();
  const auto* pView = qobject_cast<const QAbstractItemView*>(opt.widget);
  const bool selected = pView ? pView->currentIndex() == index : (opt.state & QStyle::State_Selected) != 0;
  const bool focused = opt.widget && opt.widget->hasFocus();
  QFont font = opt.font;
  if (index.data(CPDE_BmkTreeCtrl::kHotRole).toBool())
    font.setUnderline(true);
  QColor text = colorRef > 0 ? FromColorRef(colorRef) : QColor(Qt::black);
  QColor back = opt.palette.color(QPalette::Base);
  if (selected && focused) {
    text = opt.palette.color(QPalette::HighlightedText);
    back = opt.palette.color(QPalette::Highlight);
  } else if (selected) {
    back = QColor(0xDF, 0xDF, 0xDF);
  }
  const QFontMetrics fm(font);
  // The item's image, then its text on its own background.
  const int iconWidth = opt.icon.isNull() ? 0 : CPDE_BmkTreeCtrl::kIconWidth;
  QRect r = opt.rect.adjusted(iconWidth, 0, 0, 0);
  r.setWidth(std::max(0, std::min(r.width(), fm.horizontalAdvance(opt.text) + 6)));
  painter->save();
  painter->fillRect(opt.rect, opt.palette.color(QPalette::Base));
  if (iconWidth)
    opt.icon.paint(painter, QRect(opt.rect.left() + 1, opt.rect.top() + (opt.rect.height() - 16) / 2, 16, 16));
  painter->fillRect(r, back);
  painter->setFont(font);
  painter->setPen(text);
  painter->drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, opt.text);
  painter->restore();
}
