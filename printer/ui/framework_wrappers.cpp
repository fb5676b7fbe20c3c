/*
 * Gives the printer pages Win32-style calls that run on Qt widgets. Each list or combo call turns
 * its handle into the Qt widget first and does nothing, or answers a neutral value, when the
 * handle belongs to another kind of widget. Row settings such as the check box and the parameter
 * live in the tree items themselves, while list-wide settings are kept as dynamic properties on
 * the view. Message boxes and choosers go through the modal service, and chosen paths are cut to
 * fit the caller's buffer.
 */
#include "printer/ui/framework_wrappers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>

#include <vector>

#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace {

// The room ChooseFile assumes behind its `file` argument, terminator included; a caller with a
// smaller buffer would be overrun.
constexpr int kFileBufferUnits = 520;

QTreeWidget* ListView(HWND hList) {
  return qobject_cast<QTreeWidget*>(platform::WidgetFromWindow(hList));
}

// Null for a wrong handle or an index outside the list, which lets the row functions below take
// any index without a check of their own.
QTreeWidgetItem* Row(HWND hList, int index) {
  QTreeWidget* view = ListView(hList);
  return view && index >= 0 && index < view->topLevelItemCount() ? view->topLevelItem(index)
                                                                 : nullptr;
}

// Copies at most capacity - 1 units and then ends the string: with room for 4, "abcdef" becomes
// "abc". A null buffer or a capacity of 0 leaves everything untouched.
void CopyOut(const CFX_WideString& text, FX_WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  int i = 0;
  for (; i < capacity - 1 && i < text.GetLength(); ++i) buffer[i] = text.GetAt(i);
  buffer[i] = 0;
}

}  // namespace

void FXC_ShowWindow(HWND hWnd, BOOL show) {
  platform::ShowWindow(hWnd, show ? platform::SW_SHOW : platform::SW_HIDE);
}

void FXC_MoveWindow(HWND hWnd, const RECT& rect) {
  platform::MoveWindow(hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       TRUE);
}

RECT FXC_GetWindowRect(HWND hWnd) {
  RECT rect;
  platform::GetWindowRect(hWnd, &rect);
  return rect;
}

// Only the corner is converted and the size is added back. With the client origin at (80, 40) on
// the screen, {100, 50, 300, 90} becomes {20, 10, 220, 50}. The new rectangle is complete before
// it is assigned, so the old edges are still there to compute from.
void FXC_RectToClient(HWND hWnd, RECT* rect) {
  if (!rect) return;
  POINT corner{rect->left, rect->top};
  platform::ScreenToClient(hWnd, &corner);
  *rect = RECT{corner.x, corner.y, corner.x + rect->right - rect->left,
               corner.y + rect->bottom - rect->top};
}

void FXC_RectToScreen(HWND hWnd, RECT* rect) {
  if (!rect) return;
  POINT corner{rect->left, rect->top};
  platform::ClientToScreen(hWnd, &corner);
  *rect = RECT{corner.x, corner.y, corner.x + rect->right - rect->left,
               corner.y + rect->bottom - rect->top};
}

HWND FXC_GetDlgItem(HWND hDialog, int id) { return platform::GetDlgItem(hDialog, id); }

void FXC_SetItemText(HWND hDialog, int id, const CFX_WideString& text) {
  if (HWND item = platform::GetDlgItem(hDialog, id)) platform::SetWindowTextW(item, text.c_str());
}

CFX_WideString FXC_GetItemText(HWND hDialog, int id) {
  return platform::GetDlgItemTextW(hDialog, id);
}

// Only state 1 counts as checked; the indeterminate state 2 of a three-state box reads as FALSE.
BOOL FXC_IsChecked(HWND hDialog, int id) {
  return platform::IsDlgButtonChecked(hDialog, id) == 1 ? TRUE : FALSE;
}

void FXC_Check(HWND hDialog, int id, BOOL check) {
  platform::CheckDlgButton(hDialog, id, check ? 1 : 0);
}

void FXC_EnableItem(HWND hDialog, int id, BOOL enable) {
  platform::EnableWindow(platform::GetDlgItem(hDialog, id), enable);
}

LONG_PTR FXC_GetExStyle(HWND hWnd) { return platform::GetWindowLongPtrW(hWnd, GWL_EXSTYLE); }

void FXC_SetFocus(HWND hDialog, int id) { platform::SetFocus(platform::GetDlgItem(hDialog, id)); }

int FXC_MessageBox(HWND hOwner, const CFX_WideString& text, const CFX_WideString& caption,
                   UINT type) {
  return platform::GetModalService()->MessageBox(platform::WidgetFromWindow(hOwner), text,
                                                 caption, type);
}

namespace {

// Null when the item is missing or is not a combo box; the combo functions below then do nothing.
QComboBox* Combo(HWND hDialog, int id) {
  return qobject_cast<QComboBox*>(platform::WidgetFromWindow(platform::GetDlgItem(hDialog, id)));
}

}  // namespace

void FXC_ComboBoxReset(HWND hDialog, int id) {
  if (QComboBox* combo = Combo(hDialog, id)) {
    // Clearing changes the current index, which would otherwise signal a selection change to the
    // page as if the user had made it.
    QSignalBlocker quiet(combo);
    combo->clear();
  }
}

// Qt may make the first item added to an empty combo box current. The selection is therefore taken
// back when the count reaches 1; later additions leave the index alone.
void FXC_ComboBoxAddString(HWND hDialog, int id, const CFX_WideString& text) {
  if (QComboBox* combo = Combo(hDialog, id)) {
    QSignalBlocker quiet(combo);
    combo->addItem(platform::ToQString(text));
    // A list without a selection stays without one.
    if (combo->count() == 1) combo->setCurrentIndex(-1);
  }
}

int FXC_ComboBoxGetCurSel(HWND hDialog, int id) {
  QComboBox* combo = Combo(hDialog, id);
  return combo ? combo->currentIndex() : -1;
}

// An index outside the list clears the selection, so a stale stored index shows nothing selected
// instead of a wrong entry.
void FXC_ComboBoxSetCurSel(HWND hDialog, int id, int index) {
  if (QComboBox* combo = Combo(hDialog, id)) {
    QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

// Qt measures the drop-down in rows, so the pixels are divided by the font height: 100 pixels at
// 16 per row add 6 rows, and less than one row adds none. The lower bound of 1 avoids a division
// by zero.
void FXC_ComboBoxGrowDropDown(HWND hDialog, int id, int pixels) {
  if (QComboBox* combo = Combo(hDialog, id)) {
    const int rowHeight = std::max(1, combo->fontMetrics().height());
    combo->setMaxVisibleItems(combo->maxVisibleItems() + pixels / rowHeight);
  }
}

void FXC_ListViewInsertColumn(HWND hList, int column, const CFX_WideString& text, int format,
                              int width, int subItem) {
  QTreeWidget* view = ListView(hList);
  if (!view || column < 0) return;
  // A new list view has Qt's one unnamed column; the first inserted column
  // takes its place.
  const int existing = view->property("fvColumnCount").toInt();
  // setHeaderLabels replaces the whole header, so the labels so far are collected, the new one is
  // put in its place and all are set again. A column past the end is appended. The count kept in
  // the property tells inserted columns from Qt's initial one, which the column count alone
  // cannot.
  QStringList labels;
  for (int i = 0; i < existing; ++i) labels << view->headerItem()->text(i);
  if (column > labels.size()) column = static_cast<int>(labels.size());
  labels.insert(column, platform::ToQString(text));
  view->setColumnCount(static_cast<int>(labels.size()));
  view->setHeaderLabels(labels);
  view->setProperty("fvColumnCount", static_cast<int>(labels.size()));
  view->headerItem()->setTextAlignment(column, format == 1   ? Qt::AlignRight
                                               : format == 2 ? Qt::AlignHCenter
                                                             : Qt::AlignLeft);
  // The width of -1 is resolved once, against the present size: a view 500 wide gives a column of
  // 400, which does not follow later resizing.
  view->setColumnWidth(column, width == -1 ? view->width() * 4 / 5 : width);
}

// The property makes FXC_ListViewInsertItem give later rows a box; the loop gives one to the rows
// already there and unticks them.
void FXC_ListViewEnableCheckBoxes(HWND hList) {
  QTreeWidget* view = ListView(hList);
  if (!view) return;
  view->setProperty("fvCheckBoxes", true);
  for (int i = 0; i < view->topLevelItemCount(); ++i) FXC_ListViewSetCheck(hList, i, FALSE);
}

int FXC_ListViewInsertItem(HWND hList, int index, const CFX_WideString& text) {
  QTreeWidget* view = ListView(hList);
  if (!view) return -1;
  auto* item = new QTreeWidgetItem(QStringList{platform::ToQString(text)});
  if (view->property("fvCheckBoxes").toBool()) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a box only for an item that has a check state, so the flag alone would show
    // nothing.
    item->setCheckState(0, Qt::Unchecked);
  }
  if (index < 0 || index > view->topLevelItemCount()) index = view->topLevelItemCount();
  // The view owns the item from here on and deletes it with the row or with itself.
  view->insertTopLevelItem(index, item);
  return index;
}

// Deleting a tree item also takes it out of its view. The rows below move up by one, so a loop
// that deletes several rows should run from the last to the first.
BOOL FXC_ListViewDeleteItem(HWND hList, int index) {
  QTreeWidgetItem* row = Row(hList, index);
  if (!row) return FALSE;
  delete row;
  return TRUE;
}

void FXC_ListViewDeleteAll(HWND hList) {
  if (QTreeWidget* view = ListView(hList)) view->clear();
}

int FXC_ListViewGetCount(HWND hList) {
  QTreeWidget* view = ListView(hList);
  return view ? view->topLevelItemCount() : 0;
}

int FXC_ListViewGetSelectedCount(HWND hList) {
  QTreeWidget* view = ListView(hList);
  return view ? static_cast<int>(view->selectedItems().size()) : 0;
}

// The result is one-based so that 0 can mean none; subtract 1 before passing it to the functions
// that take an index.
int FXC_ListViewGetFirstSelected(HWND hList) {
  QTreeWidget* view = ListView(hList);
  if (!view) return 0;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    if (view->topLevelItem(i)->isSelected()) return i + 1;
  }
  return 0;
}

CFX_WideString FXC_ListViewGetText(HWND hList, int index) {
  QTreeWidgetItem* row = Row(hList, index);
  return row ? platform::FromQString(row->text(0)) : CFX_WideString();
}

void FXC_ListViewSetText(HWND hList, int index, int subItem, const CFX_WideString& text) {
  if (QTreeWidgetItem* row = Row(hList, index)) row->setText(subItem, platform::ToQString(text));
}

// 0 is the answer for a missing row as well as for a row whose parameter was never set or is 0.
LPARAM FXC_ListViewGetParam(HWND hList, int index) {
  QTreeWidgetItem* row = Row(hList, index);
  return row ? static_cast<LPARAM>(row->data(0, Qt::UserRole).toLongLong()) : 0;
}

void FXC_ListViewSetParam(HWND hList, int index, LPARAM param) {
  if (QTreeWidgetItem* row = Row(hList, index))
    row->setData(0, Qt::UserRole, static_cast<qlonglong>(param));
}

int FXC_ListViewGetCheck(HWND hList, int index) {
  QTreeWidgetItem* row = Row(hList, index);
  return row && row->checkState(0) == Qt::Checked ? 1 : 0;
}

void FXC_ListViewSetCheck(HWND hList, int index, BOOL check) {
  QTreeWidgetItem* row = Row(hList, index);
  if (!row) return;
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
}

BOOL FXC_ListViewIsSelected(HWND hList, int index) {
  QTreeWidgetItem* row = Row(hList, index);
  return row && row->isSelected() ? TRUE : FALSE;
}

void FXC_ListViewSetSelected(HWND hList, int index, BOOL selected) {
  if (QTreeWidgetItem* row = Row(hList, index)) row->setSelected(selected != FALSE);
}

void FXC_ListViewSelectAndFocus(HWND hList, int index) {
  QTreeWidget* view = ListView(hList);
  QTreeWidgetItem* row = Row(hList, index);
  if (!view || !row) return;
  row->setSelected(true);
  // The command carries no select or clear flag, so moving the focus does not itself alter which
  // rows are selected.
  view->setCurrentItem(row, 0, QItemSelectionModel::Current);
}

void FXC_ListViewFullRowSelect(HWND hList) {
  if (QTreeWidget* view = ListView(hList)) view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

int FXC_ListViewClientWidth(HWND hList) {
  QTreeWidget* view = ListView(hList);
  // The frame's inside: the viewport is laid out only once the view shows.
  return view ? view->width() - 2 * view->frameWidth() : 0;
}

// Expects a list already sorted without regard to case. Between "Apple" and "cherry", "Banana"
// gets 1; a text equal to an existing item goes after it, since only a greater item stops the
// search. A handle that is no list box also gives -1.
int FindSortedInsertPosition(HWND hListBox, const CFX_WideString& text) {
  auto* list = qobject_cast<QListWidget*>(platform::WidgetFromWindow(hListBox));
  if (!list) return -1;
  const QString wanted = platform::ToQString(text);
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text().compare(wanted, Qt::CaseInsensitive) > 0) return i;
  }
  return -1;
}

// On cancel `path` keeps what it held.
BOOL BrowseForFolder(HWND hOwner, FX_WCHAR* path, int size) {
  CFX_WideString folder;
  if (!platform::GetModalService()->BrowseForFolder(platform::WidgetFromWindow(hOwner),
                                                    CFX_WideString(u"Browse for Folder"),
                                                    CFX_WideString(), &folder))
    return 0;
  CopyOut(folder, path, size);
  return 1;
}

// Opening takes the first file of the answer and leaves `initialName` unused; saving offers it as
// the proposed name. `file` is written only on a choice, so a cancel keeps the earlier path. The
// dialogs are opened without an owner window.
BOOL ChooseFile(BOOL open, const CFX_WideString& filter, FX_WCHAR* file,
                const CFX_WideString& initialName, const CFX_WideString& defaultExt) {
  platform::FileDialogOptions options;
  options.filter = filter;
  options.filterIndex = 1;
  options.defaultExt = defaultExt;
  options.overwritePrompt = true;
  platform::IModalService* service = platform::GetModalService();
  if (open) {
    std::vector<CFX_WideString> files;
    int index = 1;
    if (!service->GetOpenFileName(nullptr, options, &files, &index) || files.empty()) return 0;
    CopyOut(files.front(), file, kFileBufferUnits);
    return 1;
  }
  options.initialName = initialName;
  CFX_WideString chosen;
  int index = 1;
  if (!service->GetSaveFileName(nullptr, options, &chosen, &index)) return 0;
  CopyOut(chosen, file, kFileBufferUnits);
  return 1;
}
