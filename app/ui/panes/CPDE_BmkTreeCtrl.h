#pragma once

// The bookmark tree of the bookmark panel: the document outline with each
// item in its own colour, bold or italic as its dictionary says, the item
// under the mouse underlined. Levels load lazily (open items at once, closed
// ones on first expansion); expanding or collapsing writes the open state
// back into the item's "Count". A click on an item's row or Enter asks for
// navigation (bookmarkActivated, posted after the click). Ctrl+F searches
// the titles with the document's bookmark title search and goes to the
// first title that holds the text; F3 and Shift+F3 go to the next and the
// previous one.

#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <memory>
#include <set>

#include "api/IReader_BMTextFind.h"

class CPDF_BookmarkTree;
class CPDF_Dictionary;
class CPDF_Document;

class CPDE_BmkTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  // Item data roles.
  static constexpr int kDictRole = Qt::UserRole + 1;
  static constexpr int kColorRole = Qt::UserRole + 2;   // COLORREF or -1
  static constexpr int kHotRole = Qt::UserRole + 3;     // underlined
  static constexpr int kHasChildrenRole = Qt::UserRole + 4;
  // How far left of an item's text a click still hits its row.
  static constexpr int kRowWidening = 20;
  // The item image and its gap before the text.
  static constexpr int kIconWidth = 18;
  // Levels deeper than this are not loaded (outlines that loop back).
  static constexpr int kMaxDepth = 128;

  explicit CPDE_BmkTreeCtrl(QWidget* pParent = nullptr);
  ~CPDE_BmkTreeCtrl() override;

  // Clears the tree and loads the outline of the document (full load).
  void LoadTree(CPDF_Document* pDoc);
  CPDF_Document* GetDocument() const { return m_pDocument; }
  CPDF_Dictionary* GetItemBookmark(QTreeWidgetItem* pItem) const;
  QTreeWidgetItem* GetCurrentItem() const { return m_pCurrent; }
  // The items' images: a bookmark, and the bookmark gone to last.
  static QIcon ItemIcon(bool bCurrent);
  QTreeWidgetItem* GetHotItem() const { return m_pHot; }
  // Makes the item the current one and asks for navigation to it now.
  void Activate(QTreeWidgetItem* pItem);
  // The row of an item: its text widened to the left.
  QRect ItemRowRect(QTreeWidgetItem* pItem) const;

  // The document's bookmark title search (not owned; null: none).
  void SetTitleFinder(IReader_BMTextFind* pFinder);
  // Searches every title for the text and goes to the first that holds
  // it; false when none does.
  bool FindTitle(const CFX_WideString& text);
  // Goes to the next (or previous) title of the last search, round past
  // either end; false without hits.
  bool FindAgain(bool bForward);
  // Asks for the text (Ctrl+F) and searches; says so when nothing holds it.
  void PromptFind();
  // The item of a bookmark, its levels loaded and opened down to it; null
  // when the tree does not show it.
  QTreeWidgetItem* RevealBookmark(CPDF_Dictionary* pBookmark);

 signals:
  void bookmarkActivated(CPDF_Dictionary* pBookmark);
  // A left click ended with a caret item in the tree.
  void caretClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A title cut at the panel's edge shows whole in a tooltip.
  bool viewportEvent(QEvent* event) override;

 private:
  void LoadLevel(CPDF_Dictionary* pParent, QTreeWidgetItem* pParentItem, int depth, bool bExpanding);
  void OnExpanding(QTreeWidgetItem* pItem);
  // An item opened or closed above the caret item: the caret becomes the
  // current bookmark.
  void OnCaretBelow(QTreeWidgetItem* pItem);
  void WriteOpenState(QTreeWidgetItem* pItem, bool bExpanded);
  void SetHot(QTreeWidgetItem* pItem);
  void SetCurrent(QTreeWidgetItem* pItem);
  int Depth(QTreeWidgetItem* pItem) const;
  bool GoToCurrentHit();

  CPDF_Document* m_pDocument = nullptr;
  std::unique_ptr<CPDF_BookmarkTree> m_pTree;
  // Every bookmark loaded so far: a bookmark met again is not loaded twice.
  std::set<CPDF_Dictionary*> m_Loaded;
  QTreeWidgetItem* m_pCurrent = nullptr;
  QTreeWidgetItem* m_pHot = nullptr;
  QTreeWidgetItem* m_pPressed = nullptr;
  bool m_bLoading = false;
  IReader_BMTextFind* m_pFinder = nullptr;
  // The bookmarks the last search collected, in the finder's order.
  PDE_BookmarkArray m_Searched;
  CFX_WideString m_FindText;
};

// Draws an item in its colour and style, underlined while hot; a selected
// item in an unfocused tree keeps its colour on light grey.
class CPDE_BmkItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
