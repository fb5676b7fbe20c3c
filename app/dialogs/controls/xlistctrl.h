#pragma once

// The file list of the batch dialogs: one row per file with its icon, name,
// folder, size and modification date. Files come in by dropping them from
// the file manager (folders expand into the files below them), by the owner
// adding paths, and move by dragging rows inside the list or by the owner's
// move commands. A header click sorts; Ctrl+A selects all. An extension
// filter decides which files are taken.
//
// Extension lists are words separated by any of " ,;*|." ("*.pdf" allows
// pdf); an extension matches a word when both are equal ignoring case.

#include <QTreeWidget>

#include <cstdint>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class QMimeData;

namespace omg {

// The words of an extension list.
std::vector<CFX_WideString> SplitExtensionWords(const CFX_WideString& list);
// TRUE when `ext` is found in `list` ignoring case with a word boundary
// (a letter, digit or '_' on one side only) at each of its ends.
BOOL ExtensionInList(const CFX_WideString& ext, const CFX_WideString& list);
// The text after the path's last '.', empty when that '.' is not after the
// last '/' (a name without extension).
CFX_WideString PathExtension(const CFX_WideString& path);
// Byte sizes as the file manager writes them: "900 bytes", "1.50 KB",
// "12.5 KB", "2.00 MB" (three significant digits above 1 KB).
CFX_WideString FormatByteSize(int64_t bytes);
// The number a size text starts with, times 2^30, 2^20 or 1024 when it is
// followed by GB, MB or KB (ignoring case); 0 for a text without number.
double ParseSizeText(const CFX_WideString& text);
// Appends the files below `folder` (depth first, sub-folders included)
// whose extension is a word of `extensions`, once per equal word; every file
// once when the list has no words. Entries come in name order without regard
// to case, folders among the files; linked folders are not followed.
void ListFilesInFolder(const CFX_WideString& folder, const CFX_WideString& extensions,
                       std::vector<CFX_WideString>* out);
// The local file paths of a drag's data (text/uri-list entries).
std::vector<CFX_WideString> DroppedPaths(const QMimeData* data);

class xlistctrl : public QTreeWidget {
  Q_OBJECT

 public:
  enum { kColName = 0, kColFolder = 1, kColSize = 2, kColDate = 3 };

  explicit xlistctrl(QWidget* parent = nullptr);
  ~xlistctrl() override;

  // The new row's index, -1 when the file was refused.
  virtual int AddFile(const CFX_WideString& path);
  // With `add` FALSE only judges whether the drop would be taken (the first
  // dropped item decides); with TRUE takes the files.
  virtual BOOL AcceptFiles(const QMimeData* data, BOOL add);
  virtual BOOL SortItems(int column, BOOL ascending);
  virtual int SetSortArrow(int column, BOOL ascending);
  // Drops from outside: the files taken by AcceptFiles(data, TRUE).
  virtual BOOL OnDropFiles(const QMimeData* data);

  BOOL MoveSelectionTo(int target);
  BOOL MoveSelectionUp();
  BOOL MoveSelectionDown();
  BOOL ContainsPath(const CFX_WideString& path) const;
  // The row (-1 when none) and column at a point of the viewport.
  int HitTest(const QPoint& point, int* subItem = nullptr) const;

  int GetItemCount() const { return topLevelItemCount(); }
  // folder + "/" + name of a row; empty for a row out of range.
  CFX_WideString GetPath(int row) const;
  CFX_WideString GetItemText(int row, int column) const;
  std::vector<int> GetSelectedRows() const;
  void SelectRows(const std::vector<int>& rows);

  void SetAllowedExtensions(const CFX_WideString& exts) { m_strAllowedExt = exts; }
  const CFX_WideString& GetAllowedExtensions() const { return m_strAllowedExt; }
  void SetExcludedExtensions(const CFX_WideString& exts) { m_strExcludedExt = exts; }
  void SetNoDuplicates(BOOL b) { m_bNoDuplicates = b; }
  // The owner's interface language; the date column keeps the ISO form for
  // every language the host offers.
  void SetLanguage(int nLanguage) { m_nLanguage = nLanguage; }

  int GetSortColumn() const { return m_nSortColumn; }
  BOOL IsSortAscending() const { return m_bSortAscending; }
  BOOL HasDropHighlight() const { return m_bDropHighlight; }
  QRect GetHighlightRect() const { return m_rcHighlight; }
  // Whether a drag started by this list is under way.
  BOOL IsInternalDrag() const { return m_bInternalDrag; }

  // One step of auto-scrolling during an internal drag at a viewport point:
  // TRUE when the list scrolled (the point is within a row of the top or
  // bottom edge).
  BOOL AutoScrollAt(const QPoint& point);
  // Whether AutoScrollAt would scroll at this point.
  BOOL CanAutoScrollAt(const QPoint& point) const;

  // An internal drag over a viewport point: near an edge that can scroll the
  // list starts scrolling, elsewhere the row under the point is outlined.
  enum DragEffect { kDragNone, kDragScroll, kDragMove };
  DragEffect DragOverInternal(const QPoint& point);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Each row with grid lines along its cells.
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The internal drop: the selection moves to the row under the point.
  virtual BOOL OnDropInternal(const QPoint& point);
  void ClearDropHighlight();

  CFX_WideString m_strAllowedExt;
  CFX_WideString m_strExcludedExt;
  BOOL m_bNoDuplicates = TRUE;
  BOOL m_bAccepting = TRUE;
  BOOL m_bDropHighlight = FALSE;
  BOOL m_bInternalDrag = FALSE;
  QRect m_rcHighlight;
  int m_nSortColumn = -1;
  BOOL m_bSortAscending = FALSE;
  int m_nLanguage = 0;

 private:
  void OnHeaderClicked(int column);
  void ReorderRows(const std::vector<int>& order);
};

// The file list bound to its owning dialog: four optional callbacks that are
// members of the dialog (before-add may refuse a file; after-add gets the
// row; before-drop gets the dropped paths; after-drop the number of rows
// added).
template <class Dialog>
class CGW_ListCtrl : public xlistctrl {
 public:
  using BeforeAddFn = BOOL (Dialog::*)(const CFX_WideString& path);
  using AfterAddFn = void (Dialog::*)(int row, const CFX_WideString& path);
  using BeforeDropFn = void (Dialog::*)(std::vector<CFX_WideString>& paths);
  using AfterDropFn = void (Dialog::*)(int added);

  explicit CGW_ListCtrl(Dialog* owner, QWidget* parent = nullptr) : xlistctrl(parent), m_pOwner(owner) {}

  void SetCallbacks(BeforeAddFn beforeAdd, AfterAddFn afterAdd, BeforeDropFn beforeDrop,
                    AfterDropFn afterDrop) {
    m_BeforeAdd = beforeAdd;
    m_AfterAdd = afterAdd;
    m_BeforeDrop = beforeDrop;
    m_AfterDrop = afterDrop;
  }

  int AddFile(const CFX_WideString& path) override {
    if (m_pOwner && m_BeforeAdd && !(m_pOwner->*m_BeforeAdd)(path)) return -1;
    const int row = xlistctrl::AddFile(path);
    if (row >= 0 && m_pOwner && m_AfterAdd) (m_pOwner->*m_AfterAdd)(row, path);
    return row;
  }

  // Collects the dropped files (folders expanded, others filtered), hands
  // them to before-drop, adds each and reports the count to after-drop
  // (0 when nothing was left to add).
  BOOL AcceptFiles(const QMimeData* data, BOOL add) override {
    const std::vector<CFX_WideString> dropped = DroppedPaths(data);
    if (dropped.empty()) return FALSE;
    std::vector<CFX_WideString> paths;
    for (const CFX_WideString& path : dropped) {
      if (IsFolder(path)) {
        if (!add) return TRUE;
        ListFilesInFolder(path, m_strAllowedExt, &paths);
      } else {
        paths.push_back(path);
      }
    }
    for (const CFX_WideString& path : paths)
      if (PathExtension(path).IsEmpty()) return FALSE;
    std::vector<CFX_WideString> kept;
    for (const CFX_WideString& path : paths)
      if (m_strAllowedExt.IsEmpty() || ExtensionInList(PathExtension(path), m_strAllowedExt))
        kept.push_back(path);
    if (!add) return kept.empty() ? FALSE : TRUE;
    // A drop that leaves nothing (a folder without such files) still tells
    // after-drop, with no rows added.
    if (kept.empty()) {
      if (m_pOwner && m_AfterDrop) (m_pOwner->*m_AfterDrop)(0);
      return FALSE;
    }
    if (m_pOwner && m_BeforeDrop) (m_pOwner->*m_BeforeDrop)(kept);
    int added = 0;
    for (const CFX_WideString& path : kept)
      if (AddFile(path) >= 0) ++added;
    if (m_pOwner && m_AfterDrop) (m_pOwner->*m_AfterDrop)(added);
    if (GetItemCount() > 0) scrollToItem(topLevelItem(GetItemCount() - 1));
    return TRUE;
  }

 private:
  static bool IsFolder(const CFX_WideString& path);

  Dialog* m_pOwner;
  BeforeAddFn m_BeforeAdd = nullptr;
  AfterAddFn m_AfterAdd = nullptr;
  BeforeDropFn m_BeforeDrop = nullptr;
  AfterDropFn m_AfterDrop = nullptr;
};

BOOL IsFolderPath(const CFX_WideString& path);

template <class Dialog>
bool CGW_ListCtrl<Dialog>::IsFolder(const CFX_WideString& path) {
  return IsFolderPath(path);
}

}  // namespace omg
