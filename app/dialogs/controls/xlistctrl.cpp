/*
 * Implements a file list with four columns that is filled by dropping files or folders and
 * reordered by dragging rows, by moving the selection or by clicking a header. The rows themselves
 * are the data: paths are rebuilt from the folder and name cells, and sizes are parsed back from
 * their text when sorting. Drops from outside run through AcceptFiles to AddFile, while drags of
 * the list's own rows end in MoveSelectionTo. Moves and sorts both compute an order of old row
 * numbers and hand it to ReorderRows. The flag m_bInternalDrag tells the two kinds of drag apart.
 */
#include "app/dialogs/controls/xlistctrl.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/qt_string.h"

namespace omg {
namespace {

// Covers the wildcard characters as well as the delimiters, so a file-dialog pattern such as
// "*.pdf;*.doc" splits into "pdf" and "doc".
bool IsSeparator(FX_WCHAR c) {
  return c == u' ' || c == u',' || c == u';' || c == u'*' || c == u'|' || c == u'.';
}

QFileIconProvider& IconProvider() {
  static QFileIconProvider provider;
  return provider;
}

// The folder and the name of a path (split at its last '/').
void SplitPath(const CFX_WideString& path, CFX_WideString* folder, CFX_WideString* name) {
  const int slash = path.ReverseFind(u'/');
  *folder = slash >= 0 ? path.Left(slash) : CFX_WideString();
  *name = slash >= 0 ? path.Mid(slash + 1) : path;
}

// Finds the timer by its object name among the owner's children and creates it on first use, so
// the constructor and the drag handlers share one timer, which Qt deletes with the owner.
QTimer* ScrollTimer(QObject* owner) {
  auto* timer = owner->findChild<QTimer*>(QStringLiteral("xlistctrl_autoscroll"));
  if (!timer) {
    timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("xlistctrl_autoscroll"));
    timer->setInterval(100);
  }
  return timer;
}

}  // namespace

std::vector<CFX_WideString> SplitExtensionWords(const CFX_WideString& list) {
  std::vector<CFX_WideString> words;
  CFX_WideString word;
  for (int i = 0; i < list.GetLength(); ++i) {
    const FX_WCHAR c = list.GetAt(i);
    if (IsSeparator(c)) {
      // Runs of separators such as ";*." would otherwise produce empty words.
      if (!word.IsEmpty()) words.push_back(word);
      word.Empty();
    } else {
      word += c;
    }
  }
  if (!word.IsEmpty()) words.push_back(word);
  return words;
}

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A word boundary before position `at` of the text: a word character on one
// side and none (or the text's end) on the other.
bool IsWordBoundary(const QString& text, qsizetype at) {
  const bool before = at > 0 && IsWordChar(text.at(at - 1));
  const bool after = at < text.size() && IsWordChar(text.at(at));
  // The ends of the text count as non-word characters, so a word at the very start or end of the
  // list still has both its boundaries.
  return before != after;
}

}  // namespace

BOOL ExtensionInList(const CFX_WideString& ext, const CFX_WideString& list) {
  if (ext.IsEmpty()) return FALSE;
  // The extension is searched for in the list as a whole word, ignoring
  // case; its characters count as themselves, not as a pattern.
  const QString needle = platform::ToQString(ext);
  const QString haystack = platform::ToQString(list);
  // Searching goes on one character after a failed hit, because a longer word may come first. For
  // "doc" in "*.docx;*.doc" the hit at index 2 fails on the "x" behind it, and the later one
  // matches.
  for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
       at = haystack.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
    if (IsWordBoundary(haystack, at) && IsWordBoundary(haystack, at + needle.size())) return TRUE;
  }
  return FALSE;
}

// Returns the extension without its dot, as the word lists hold it. A dot before the last slash
// belongs to a folder, so "/a.b/c" has no extension.
CFX_WideString PathExtension(const CFX_WideString& path) {
  const int dot = path.ReverseFind(u'.');
  const int slash = path.ReverseFind(u'/');
  if (dot < 0 || dot < slash) return CFX_WideString();
  return path.Mid(dot + 1);
}

CFX_WideString FormatByteSize(int64_t bytes) {
  if (bytes < 1024) return platform::FromQString(QStringLiteral("%1 bytes").arg(bytes));
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1024.0;
  int unit = 0;
  // Moves to the next unit at 1000 rather than 1024, which keeps the number to three digits: 1023
  // KB is shown as "0.99 MB". The limit on `unit` stops at the last entry of kUnits.
  while (value >= 1000.0 && unit < 5) {
    value /= 1024.0;
    ++unit;
  }
  // Three significant digits, cut rather than rounded, as the shell does.
  const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
  const double scale = std::pow(10.0, decimals);
  // The small addend keeps a product that rounding left just below a whole number from losing its
  // last digit. 1536 bytes give 1.5, so 150 after scaling, and the text "1.50 KB".
  value = std::floor(value * scale + 1e-9) / scale;
  return platform::FromQString(
      QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(kUnits[unit])));
}

// Reads back text in the form FormatByteSize writes: "1.50 KB" gives 1536, and "512 bytes" keeps
// its number because no factor applies. The result is as coarse as the text. Text without a
// leading number, such as the empty size cell of a file that does not exist, gives 0.
double ParseSizeText(const CFX_WideString& text) {
  const QString s = platform::ToQString(text).trimmed();
  int i = 0;
  while (i < s.size() && (s[i].isDigit() || s[i] == u'.' || s[i] == u',')) ++i;
  bool ok = false;
  // Commas are taken as digit grouping and removed, so "1,234" reads as 1234.
  double value = s.left(i).remove(u',').toDouble(&ok);
  if (!ok) return 0;
  const QString unit = s.mid(i).trimmed();
  if (unit.startsWith(QLatin1String("GB"), Qt::CaseInsensitive))
    value *= 1073741824.0;
  else if (unit.startsWith(QLatin1String("MB"), Qt::CaseInsensitive))
    value *= 1048576.0;
  else if (unit.startsWith(QLatin1String("KB"), Qt::CaseInsensitive))
    value *= 1024.0;
  return value;
}

// Walks the folder tree depth first and appends to `out` without clearing it, which the recursion
// depends on. An empty extension list accepts files of every kind, including those without an
// extension.
void ListFilesInFolder(const CFX_WideString& folder, const CFX_WideString& extensions,
                       std::vector<CFX_WideString>* out) {
  if (!out) return;
  const std::vector<CFX_WideString> words = SplitExtensionWords(extensions);
  QDir dir(platform::ToQString(folder));
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    const CFX_WideString path = platform::FromQString(entry.filePath());
    // Links to folders are not entered, since a link that points back up the tree would make the
    // recursion endless. They fail the isFile test below and are skipped.
    if (entry.isDir() && !entry.isSymLink()) {
      ListFilesInFolder(path, extensions, out);
      continue;
    }
    if (!entry.isFile()) continue;
    if (words.empty()) {
      out->push_back(path);
      continue;
    }
    const CFX_WideString ext = PathExtension(path);
    for (const CFX_WideString& word : words)
      if (!ext.IsEmpty() && word.CompareNoCase(ext) == 0) out->push_back(path);
  }
}

std::vector<CFX_WideString> DroppedPaths(const QMimeData* data) {
  std::vector<CFX_WideString> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    QString local = url.toLocalFile();
    // A folder address may end in a slash, which would leave an empty name when the path is split.
    // The length test keeps the root "/" intact.
    if (local.size() > 1 && local.endsWith(u'/')) local.chop(1);
    paths.push_back(platform::FromQString(local));
  }
  return paths;
}

BOOL IsFolderPath(const CFX_WideString& path) {
  return QFileInfo(platform::ToQString(path)).isDir() ? TRUE : FALSE;
}

xlistctrl::xlistctrl(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("xlistctrl"));
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setColumnCount(4);
  setHeaderLabels({tr("Name"), tr("Folder"), tr("Size"), tr("Modified")});
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // The view's built-in scrolling is off because the timer set up below scrolls the list during a
  // drag.
  setAutoScroll(false);
  // Selected rows keep the highlight colours while the list has no focus.
  QPalette pal = palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderClicked(column); });
  QTimer* timer = ScrollTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    // Each tick scrolls one step at the current mouse position. The timer stops itself once the
    // drag is over or the list can scroll no further there, so no handler has to catch those
    // cases.
    if (!m_bInternalDrag || !AutoScrollAt(viewport()->mapFromGlobal(QCursor::pos())))
      ScrollTimer(this)->stop();
  });
}

xlistctrl::~xlistctrl() = default;

// Returns the new row, or -1 when the file is refused. A file without an extension is refused even
// with both filter lists empty, and the exclusion list wins over the allowed list. The file need
// not exist: its size and date cells then stay empty.
int xlistctrl::AddFile(const CFX_WideString& path) {
  const CFX_WideString ext = PathExtension(path);
  if (ext.IsEmpty()) return -1;
  if (!m_strExcludedExt.IsEmpty() && ExtensionInList(ext, m_strExcludedExt)) return -1;
  if (!m_strAllowedExt.IsEmpty() && !ExtensionInList(ext, m_strAllowedExt)) return -1;
  if (m_bNoDuplicates && ContainsPath(path)) return -1;
  CFX_WideString folder, name;
  SplitPath(path, &folder, &name);
  const QFileInfo info(platform::ToQString(path));
  auto* item = new QTreeWidgetItem;
  item->setText(kColName, platform::ToQString(name));
  item->setIcon(kColName, IconProvider().icon(info));
  item->setText(kColFolder, platform::ToQString(folder));
  if (info.exists()) {
    item->setText(kColSize, platform::ToQString(FormatByteSize(info.size())));
    item->setText(kColDate, info.lastModified().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
  // Without the drop flag no row is a drop target for Qt; the place of a drop is worked out by
  // HitTest instead.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  addTopLevelItem(item);
  return indexOfTopLevelItem(item);
}

// With `add` FALSE this is a test run for a drag that enters the list: it adds nothing and returns
// from within the first pass of the loop. With `add` TRUE the result says that some candidate
// passed the extension filter, not that a row was added, since AddFile may still refuse it as a
// duplicate or an excluded type.
BOOL xlistctrl::AcceptFiles(const QMimeData* data, BOOL add) {
  const std::vector<CFX_WideString> dropped = DroppedPaths(data);
  if (dropped.empty()) return FALSE;
  BOOL any = FALSE;
  for (const CFX_WideString& path : dropped) {
    std::vector<CFX_WideString> candidates;
    if (IsFolderPath(path)) {
      // A folder is welcomed without being searched, because walking a large tree while the drag
      // enters would stall the interface.
      if (!add) return TRUE;
      ListFilesInFolder(path, m_strAllowedExt, &candidates);
    } else {
      candidates.push_back(path);
    }
    if (!m_strAllowedExt.IsEmpty()) {
      // ExtensionInList answers FALSE for an empty extension, so files without one drop out here
      // as well.
      candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                      [this](const CFX_WideString& p) {
                                        return !ExtensionInList(PathExtension(p), m_strAllowedExt);
                                      }),
                       candidates.end());
    }
    if (!add) return candidates.empty() ? FALSE : TRUE;
    // A dropped item without acceptable files is skipped; the rest of the
    // drop is still taken.
    for (const CFX_WideString& candidate : candidates) {
      any = TRUE;
      AddFile(candidate);
    }
  }
  if (GetItemCount() > 0) scrollToItem(topLevelItem(GetItemCount() - 1));
  return any;
}

BOOL xlistctrl::OnDropFiles(const QMimeData* data) { return AcceptFiles(data, TRUE); }

BOOL xlistctrl::ContainsPath(const CFX_WideString& path) const {
  // File names on this system differ by case: "A.pdf" and "a.pdf" are two files.
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetPath(row) == path) return TRUE;
  return FALSE;
}

// Reverses SplitPath by joining the two cells with a slash. A file in the root has an empty folder
// cell, and "" plus "/" plus "a.pdf" gives "/a.pdf" again. The cell texts must therefore stay
// exactly as AddFile set them.
CFX_WideString xlistctrl::GetPath(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return CFX_WideString();
  return platform::FromQString(item->text(kColFolder) + u'/' + item->text(kColName));
}

CFX_WideString xlistctrl::GetItemText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? platform::FromQString(item->text(column)) : CFX_WideString();
}

// Gives -1 for a point below the last row, which MoveSelectionTo takes as "move to the end".
int xlistctrl::HitTest(const QPoint& point, int* subItem) const {
  QTreeWidgetItem* item = itemAt(point);
  if (subItem) *subItem = item ? columnAt(point.x()) : -1;
  return item ? indexOfTopLevelItem(item) : -1;
}

// The rows come out in ascending order, and MoveSelectionTo needs that for its binary searches and
// for front() and back().
std::vector<int> xlistctrl::GetSelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < GetItemCount(); ++row)
    if (topLevelItem(row)->isSelected()) rows.push_back(row);
  return rows;
}

void xlistctrl::SelectRows(const std::vector<int>& rows) {
  clearSelection();
  for (int row : rows)
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setSelected(true);
}

// `order` lists old row numbers in their new sequence and must name each row exactly once. An item
// left out would belong to no one after the removal loop, and an invalid row would give a null
// pointer that is used at once.
void xlistctrl::ReorderRows(const std::vector<int>& order) {
  QTreeWidgetItem* current = currentItem();
  std::vector<QTreeWidgetItem*> items;
  std::set<QTreeWidgetItem*> selected;
  for (int row : order) {
    items.push_back(topLevelItem(row));
    // An item loses its selection when it leaves the tree, so the state is recorded by pointer
    // before the removal and set again afterwards.
    if (items.back()->isSelected()) selected.insert(items.back());
  }
  while (topLevelItemCount() > 0) takeTopLevelItem(topLevelItemCount() - 1);
  for (QTreeWidgetItem* item : items) addTopLevelItem(item);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  // NoUpdate restores the focus row without touching the selection just rebuilt.
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

// Moves the selected rows as one block to `target`, a row number from before the move; a negative
// number or one past the end means the end of the list. Scattered rows are gathered and keep their
// relative order. FALSE means that nothing was done.
BOOL xlistctrl::MoveSelectionTo(int target) {
  const std::vector<int> selected = GetSelectedRows();
  const int count = GetItemCount();
  if (selected.empty()) return FALSE;
  if (selected.size() == 1 && selected[0] == target) return FALSE;
  if (target >= count) target = -1;
  std::vector<int> unselected;
  for (int row = 0; row < count; ++row)
    if (!std::binary_search(selected.begin(), selected.end(), row)) unselected.push_back(row);
  std::vector<int> order;
  if (target < 0) {
    order = unselected;
    order.insert(order.end(), selected.begin(), selected.end());
  } else if (std::binary_search(selected.begin(), selected.end(), target)) {
    // The target is part of the block: the block closes up where it stands.
    auto at = std::lower_bound(unselected.begin(), unselected.end(), target);
    order.assign(unselected.begin(), at);
    order.insert(order.end(), selected.begin(), selected.end());
    order.insert(order.end(), at, unselected.end());
  } else {
    const bool anyAbove = selected.front() < target;
    auto at = std::find(unselected.begin(), unselected.end(), target);
    // A block coming from above lands behind the target row, one from below in front of it. Moving
    // rows 1 and 2 to target 3 of five gives 0, 3, 1, 2, 4; without this step the block would go
    // back where it was.
    if (anyAbove) ++at;
    order.assign(unselected.begin(), at);
    order.insert(order.end(), selected.begin(), selected.end());
    order.insert(order.end(), at, unselected.end());
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReorderRows(order);
  QApplication::restoreOverrideCursor();
  return TRUE;
}

BOOL xlistctrl::MoveSelectionUp() {
  const std::vector<int> selected = GetSelectedRows();
  // The check for row 0 is essential: the target would become -1, which means the end of the list.
  if (selected.empty() || selected.front() == 0) return FALSE;
  setFocus();
  if (!MoveSelectionTo(selected.front() - 1)) return FALSE;
  // The row numbers have changed with the move, so the selection is read again before scrolling.
  const std::vector<int> now = GetSelectedRows();
  if (!now.empty()) scrollToItem(topLevelItem(now.front()));
  return TRUE;
}

BOOL xlistctrl::MoveSelectionDown() {
  const std::vector<int> selected = GetSelectedRows();
  // With the last row selected the target would be past the end, which MoveSelectionTo takes as a
  // move to the end and would gather scattered rows there.
  if (selected.empty() || selected.back() == GetItemCount() - 1) return FALSE;
  if (!MoveSelectionTo(selected.back() + 1)) return FALSE;
  const std::vector<int> now = GetSelectedRows();
  if (!now.empty()) scrollToItem(topLevelItem(now.back()));
  return TRUE;
}

BOOL xlistctrl::SortItems(int column, BOOL ascending) {
  const int count = GetItemCount();
  if (count == 0) return TRUE;
  if (column < 0 || column >= columnCount()) return FALSE;
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  // Sorting works on the shown text, at most its first 256 characters. The date format runs from
  // year to second, so comparing it as text puts the dates in time order.
  auto text = [this, column](int row) { return topLevelItem(row)->text(column).left(256); };
  auto compare = [&](int a, int b) -> int {
    // Sizes need a numeric comparison, as text would put "10.0 KB" before "9.00 KB".
    if (column == kColSize) {
      const double d = ParseSizeText(platform::FromQString(text(a))) -
                       ParseSizeText(platform::FromQString(text(b)));
      return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    return QString::compare(text(a), text(b), Qt::CaseSensitive);
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = compare(a, b);
    // Descending order swaps the test instead of reversing the result, so rows with equal values
    // keep their present order in both directions.
    return ascending ? c < 0 : c > 0;
  });
  ReorderRows(order);
  QApplication::restoreOverrideCursor();
  return TRUE;
}

// Changes just the arrow, because the tree's own sorting is switched off. A negative column hides
// it. Returns the number of header sections.
int xlistctrl::SetSortArrow(int column, BOOL ascending) {
  header()->setSortIndicatorShown(column >= 0);
  header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  return header()->count();
}

// A second click on the same column turns the direction round, while a new column starts
// ascending. The arrow is set after the sort has succeeded, so it matches the rows.
void xlistctrl::OnHeaderClicked(int column) {
  setFocus();
  if (column == m_nSortColumn) {
    m_bSortAscending = !m_bSortAscending;
  } else {
    m_nSortColumn = column;
    m_bSortAscending = TRUE;
  }
  if (SortItems(m_nSortColumn, m_bSortAscending)) SetSortArrow(m_nSortColumn, m_bSortAscending);
}

void xlistctrl::ClearDropHighlight() {
  if (!m_bDropHighlight) return;
  m_bDropHighlight = FALSE;
  viewport()->update();
}

// Scrolls one step when the point lies within a row's height of the top or bottom edge, and tells
// whether it did. The timer keeps running on that answer.
BOOL xlistctrl::AutoScrollAt(const QPoint& point) {
  if (GetItemCount() == 0) return FALSE;
  const int rowHeight = std::max(1, visualItemRect(topLevelItem(0)).height());
  QScrollBar* bar = verticalScrollBar();
  if (point.y() < rowHeight && bar->value() > bar->minimum()) {
    // The highlight is a rectangle in viewport coordinates and would outline the wrong row once
    // the content moves.
    ClearDropHighlight();
    bar->setValue(bar->value() - bar->singleStep());
    return TRUE;
  }
  if (point.y() > viewport()->height() - rowHeight && bar->value() < bar->maximum()) {
    ClearDropHighlight();
    const int before = bar->value();
    bar->setValue(bar->value() + bar->singleStep());
    return bar->value() != before ? TRUE : FALSE;
  }
  return FALSE;
}

void xlistctrl::dragEnterEvent(QDragEnterEvent* event) {
  // The source alone is not enough: the flag is set just while startDrag runs its own drag.
  if (event->source() == this && m_bInternalDrag) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  if (!AcceptFiles(event->mimeData(), FALSE)) {
    m_bAccepting = FALSE;
    event->ignore();
    return;
  }
  m_bAccepting = TRUE;
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void xlistctrl::dragMoveEvent(QDragMoveEvent* event) {
  if (!(event->source() == this && m_bInternalDrag)) {
    // Uses the verdict reached when the drag entered, so the dropped data is not examined again at
    // each mouse move.
    if (!m_bAccepting) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  const DragEffect effect = DragOverInternal(event->position().toPoint());
  if (effect == kDragNone) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

// Asks the same question as AutoScrollAt without moving anything, so that mouse moves do not add
// to the timer's scrolling speed.
BOOL xlistctrl::CanAutoScrollAt(const QPoint& point) const {
  if (GetItemCount() == 0) return FALSE;
  const int rowHeight = std::max(1, visualItemRect(topLevelItem(0)).height());
  const QScrollBar* bar = verticalScrollBar();
  if (point.y() < rowHeight) return bar->value() > bar->minimum() ? TRUE : FALSE;
  if (point.y() > viewport()->height() - rowHeight) return bar->value() < bar->maximum() ? TRUE : FALSE;
  return FALSE;
}

xlistctrl::DragEffect xlistctrl::DragOverInternal(const QPoint& point) {
  if (point.y() < 0) return kDragNone;
  if (CanAutoScrollAt(point)) {
    // Near an edge that can scroll the list moves a row every 100 ms while
    // the drag rests there; the highlight goes until the drag leaves the edge.
    ClearDropHighlight();
    QTimer* timer = ScrollTimer(this);
    if (!timer->isActive()) timer->start();
    return kDragScroll;
  }
  // Over a row, including the first and last rows of a list that cannot
  // scroll further: the row under the point is outlined.
  ScrollTimer(this)->stop();
  const int row = HitTest(point);
  const QRect rect = row >= 0 ? visualItemRect(topLevelItem(row)) : QRect();
  // Repaints when the outlined row changes, not at each mouse move. Over empty space the rectangle
  // is null, and paintEvent then draws no outline.
  if (!m_bDropHighlight || rect != m_rcHighlight) {
    m_bDropHighlight = TRUE;
    m_rcHighlight = rect;
    viewport()->update();
  }
  return kDragMove;
}

void xlistctrl::dragLeaveEvent(QDragLeaveEvent* event) {
  ScrollTimer(this)->stop();
  ClearDropHighlight();
  event->accept();
}

void xlistctrl::dropEvent(QDropEvent* event) {
  ScrollTimer(this)->stop();
  ClearDropHighlight();
  if (event->source() == this && m_bInternalDrag) {
    OnDropInternal(event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  if (OnDropFiles(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

BOOL xlistctrl::OnDropInternal(const QPoint& point) {
  const int row = HitTest(point);
  if (!MoveSelectionTo(row)) {
    viewport()->update(m_rcHighlight.adjusted(-2, -2, 2, 2));
    return FALSE;
  }
  // The row now at the drop place comes into view and takes the focus.
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    scrollToItem(item);
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  }
  return TRUE;
}

void xlistctrl::startDrag(Qt::DropActions) {
  if (GetSelectedRows().empty()) return;
  auto* data = new QMimeData;
  data->setText(QStringLiteral("put something useful into the clipboard"));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // exec() runs until the drag ends, and the drag events that arrive meanwhile read this flag. It
  // must be set before the call and cleared after it, or a later drop of files would be taken for
  // a row move.
  m_bInternalDrag = TRUE;
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
  m_bInternalDrag = FALSE;
  ClearDropHighlight();
}

void xlistctrl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void xlistctrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The base class paints first, otherwise the cell backgrounds would cover the grid lines.
  QTreeWidget::drawRow(painter, option, index);
  // Grid lines: a rule under the row and one at the right edge of each cell.
  painter->save();
  painter->setPen(palette().color(QPalette::Midlight));
  const QRect row = option.rect;
  painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  for (int column = 0; column < columnCount(); ++column) {
    // The header's viewport position takes horizontal scrolling into account, so the lines stay on
    // the column edges.
    const int right = header()->sectionViewportPosition(column) + header()->sectionSize(column) - 1;
    painter->drawLine(right, row.top(), right, row.bottom());
  }
  painter->restore();
}

void xlistctrl::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (!m_bDropHighlight || m_rcHighlight.isEmpty()) return;
  QPainter painter(viewport());
  QPen pen(Qt::black, 3);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The inset keeps the 3-pixel pen inside the row. For a row covering y 0 to 19 the lines are
  // centred on 1 and 18 and fill 0 to 2 and 17 to 19.
  painter.drawRect(m_rcHighlight.adjusted(1, 1, -2, -2));
}

}  // namespace omg
