/*
 * Edits the list of documents to split, keeping the caller's file list and the rows of a list
 * control in step. For files added by the button's menu, ShowNewEntries sets bListed and calls
 * AddRow; the control's callbacks CheckDuplicate and FillRow then refuse the entry or fill its
 * row. FillRow clears bListed, so a set flag marks an entry still waiting for its row. m_pAdding
 * and m_pRowEntry carry the entry between these steps. The caller's list changes while the dialog
 * runs: OnOK puts it into row order, and OnCancel rebuilds it from the entries recorded at
 * construction.
 */
#include "organizer/split/CPDE_POSplitFilesDlg.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_DateTime.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/FileInfo.h"
#include "organizer/split/CPDE_POOpenPOFilesDlg.h"
#include "organizer/split/split_run.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1579;
constexpr UINT kAddFilesButton = 1580;
constexpr UINT kRemove = 1582;
constexpr UINT kMoveDown = 1585;
constexpr UINT kMoveUp = 1586;
constexpr UINT kList = 1587;
constexpr UINT kTotal = 1534;
constexpr UINT kAddMenu = 3139;
constexpr UINT kAddFilesCommand = 3140;
constexpr UINT kAddOpenFilesCommand = 3142;

// "Name\nLocation\nSize\nType\nAdded Time\nSelected Page Range"
constexpr UINT kColumnTitles = 6436;
// "Unsaved file"
constexpr UINT kUnsaved = 6586;
constexpr UINT kKB = 6598;
constexpr UINT kBytes = 6599;
constexpr UINT kMB = 6601;
// "Total %d Files"
constexpr UINT kTotalText = 6603;
// "have been added into the table."
constexpr UINT kAlreadyAdded = 6580;
// "No files will be added to the list, may be the folder is empty or the
// files' format is not supported."
constexpr UINT kNothingDropped = 4383;

// Pixel widths of the three columns; the loop in OnInitDialog reads exactly three entries.
constexpr int kColumnWidths[] = {150, 200, 70};
// The large-file limit of documents added from the open ones.
constexpr int kSizeLimitMB = 30;
constexpr int kPageLimit = 250;

// Accepts both separators. Without one, cut stays -1 and Mid(0) returns the whole text, so a bare
// document name passes through unchanged.
CFX_WideString NameOf(const CFX_WideString& text) {
  FX_STRSIZE cut = -1;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text[i] == u'/' || text[i] == u'\\')
      cut = i;
  }
  return text.Mid(cut + 1);
}

// Keeps the trailing slash: "/home/a/x.pdf" gives "/home/a/". AddRow depends on that when it
// compares folder + fileName with the full path. A path without a slash gives an empty folder,
// which FillRow shows as an unsaved file.
CFX_WideString FolderOf(const CFX_WideString& path) {
  const FX_STRSIZE cut = path.ReverseFind(u'/');
  return cut < 0 ? CFX_WideString() : path.Left(cut + 1);
}

}  // namespace

CPDE_POSplitFilesDlg::CPDE_POSplitFilesDlg(IPDE_App* pApp, SplitFileList* pList)
    : CPDE_PODlg(kTemplate, pApp), m_pList(pList) {
  // The snapshot holds plain pointers in the order the caller passed. They stay valid because
  // DropEntry parks removed snapshot entries in m_Removed instead of destroying them.
  if (m_pList) {
    for (const auto& pEntry : *m_pList)
      m_Snapshot.push_back(pEntry.get());
  }
  // The factory is registered here so that it is in place before the dialog's controls are made;
  // m_pListCtrl is set only when it runs.
  SetControlFactory(kList, [this](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    m_pListCtrl = new ListCtrl(this, parent);
    return m_pListCtrl;
  });
}

CPDE_POSplitFilesDlg::~CPDE_POSplitFilesDlg() = default;

CFX_WideString CPDE_POSplitFilesDlg::Text(UINT nId) const {
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", nId);
  return text;
}

int CPDE_POSplitFilesDlg::Show(const CFX_WideString& text, UINT nStyle) {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  return pUI ? pUI->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

BOOL CPDE_POSplitFilesDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  if (!m_pListCtrl)
    return TRUE;
  QStringList titles = platform::ToQString(Text(kColumnTitles)).split(u'\n');
  // The title string holds more columns than are shown. Padding first and cutting to three
  // afterwards gives exactly three labels, even when the text is missing or short.
  while (titles.size() < 3)
    titles << QString();
  titles = titles.mid(0, 3);
  m_pListCtrl->setHeaderLabels(titles);
  m_pListCtrl->setColumnCount(3);
  for (int i = 0; i < 3; ++i)
    m_pListCtrl->setColumnWidth(i, kColumnWidths[i]);
  m_pListCtrl->SetAllowedExtensions(u"*.pdf");
  m_pListCtrl->SetExcludedExtensions(CFX_WideString());
  // The callbacks have to be set before ShowNewEntries below, because the rows are checked and
  // filled through them.
  m_pListCtrl->SetCallbacks(&CPDE_POSplitFilesDlg::CheckDuplicate, &CPDE_POSplitFilesDlg::FillRow,
                            &CPDE_POSplitFilesDlg::AddDroppedFiles, &CPDE_POSplitFilesDlg::ReportEmptyDrop);
  m_pListCtrl->installEventFilter(this);
  QObject::connect(m_pListCtrl, &QTreeWidget::itemSelectionChanged, m_pListCtrl, [this] { OnListItemChanged(); });
  if (m_pList)
    ShowNewEntries(m_pList, 0);
  ShowTotal();
  OnListItemChanged();
  return TRUE;
}

void CPDE_POSplitFilesDlg::ShowTotal() {
  SetDlgItemText(kTotal, split::Fill(Text(kTotalText), {split::Number(m_pListCtrl ? m_pListCtrl->GetItemCount() : 0)}));
}

// Gives rows to the entries from nFirst to the end of the list. The pointers are collected first
// because AddRow can drop a duplicate from the list, which would shift the indexes of a direct
// loop. Each AddRow drops at most its own entry, so the pointers still waiting remain valid.
void CPDE_POSplitFilesDlg::ShowNewEntries(SplitFileList* pList, size_t nFirst) {
  if (!pList)
    return;
  std::vector<FileInfo*> pending;
  for (size_t i = nFirst; i < pList->size(); ++i) {
    (*pList)[i]->bListed = 1;
    pending.push_back((*pList)[i].get());
  }
  for (FileInfo* pEntry : pending)
    AddRow(pEntry);
}

void CPDE_POSplitFilesDlg::AddRow(FileInfo* pEntry) {
  if (!m_pListCtrl || !pEntry)
    return;
  // While m_pAdding is set, CheckDuplicate takes this very entry as the new one instead of
  // searching by bListed. It is cleared at the end so that dropped files are matched by the flag
  // again.
  m_pAdding = pEntry;
  m_pRowEntry = nullptr;
  m_bRefused = false;
  // The full path gives the row the file's icon; the name alone stands for
  // a document without a file.
  const bool bOnDisk = !pEntry->folder.IsEmpty() && pEntry->fullPath == pEntry->folder + pEntry->fileName;
  const int row = m_pListCtrl->AddFile(bOnDisk ? pEntry->fullPath : pEntry->fileName);
  // CheckDuplicate may have dropped the entry during AddFile, and one that is not in the snapshot
  // is then destroyed. Only the pointer value is compared here; pEntry must not be dereferenced
  // until this has found it in the list.
  const bool bListed = std::any_of(m_pList->begin(), m_pList->end(),
                                   [pEntry](const std::unique_ptr<FileInfo>& p) { return p.get() == pEntry; });
  // The control made no row although the check did not refuse the entry, so the row is built by
  // hand. FillRow is called directly and needs m_pRowEntry set first.
  if (row < 0 && !m_bRefused && bListed) {
    auto* pItem = new QTreeWidgetItem;
    pItem->setText(omg::xlistctrl::kColName, platform::ToQString(pEntry->fileName));
    pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    m_pListCtrl->addTopLevelItem(pItem);
    m_pRowEntry = pEntry;
    FillRow(m_pListCtrl->indexOfTopLevelItem(pItem), pEntry->fileName);
  }
  m_pAdding = nullptr;
}

bool CPDE_POSplitFilesDlg::InSnapshot(const FileInfo* pEntry) const {
  return std::find(m_Snapshot.begin(), m_Snapshot.end(), pEntry) != m_Snapshot.end();
}

// Takes the entry out of the list. One the caller passed in moves to m_Removed so that OnCancel
// can put it back; one added in this dialog is destroyed on return, so callers must not use the
// pointer afterwards.
void CPDE_POSplitFilesDlg::DropEntry(FileInfo* pEntry) {
  auto it = std::find_if(m_pList->begin(), m_pList->end(),
                         [pEntry](const std::unique_ptr<FileInfo>& p) { return p.get() == pEntry; });
  if (it == m_pList->end())
    return;
  std::unique_ptr<FileInfo> pOwned = std::move(*it);
  m_pList->erase(it);
  if (InSnapshot(pEntry))
    m_Removed.push_back(std::move(pOwned));
}

// Decides whether a file gets a row, and leaves its entry in m_pRowEntry for FillRow. An entry
// matches by full path or by file name alone, so with "/a/x.pdf" already shown, "/b/x.pdf" is
// refused as a duplicate and dropped from the list.
BOOL CPDE_POSplitFilesDlg::CheckDuplicate(const CFX_WideString& text) {
  m_pRowEntry = nullptr;
  if (!m_pList)
    return TRUE;
  // Names compare exactly: on this system "A.pdf" and "a.pdf" are two
  // files.
  const CFX_WideString name = NameOf(text);
  FileInfo* pNew = nullptr;
  FileInfo* pEarlier = nullptr;
  for (const auto& pEntry : *m_pList) {
    const bool bPath = pEntry->fullPath == text;
    if (!bPath && pEntry->fileName != name)
      continue;
    // The new entry is the one AddRow is adding or, for a drop, one whose bListed is still set. A
    // matching entry with the flag cleared already has a row and counts as the earlier one; others
    // still waiting for a row are passed over, so the first of two equal names wins.
    if (m_pAdding ? pEntry.get() == m_pAdding : pEntry->bListed != 0) {
      // A path that matches exactly names the new entry before a name does.
      if (!pNew || bPath)
        pNew = pEntry.get();
    } else if (!pEntry->bListed) {
      pEarlier = pEntry.get();
    }
  }
  if (!pNew) {
    // Nothing was listed for this file: the checks refused it (and said
    // why), so it gets no row.
    m_bRefused = true;
    return FALSE;
  }
  if (pEarlier) {
    // The name is copied first because DropEntry may destroy pNew.
    const CFX_WideString shown = pNew->fileName;
    DropEntry(pNew);
    Show(u"\"" + shown + u"\" " + Text(kAlreadyAdded), MB_ICONINFORMATION);
    m_bRefused = true;
    return FALSE;
  }
  m_pRowEntry = pNew;
  return TRUE;
}

CFX_WideString CPDE_POSplitFilesDlg::FormatSizeText(IPDE_App* pApp, int nSize) {
  // The size is an unsigned value kept in an int, so 3 GiB arrives as -1073741824 and the cast
  // turns it back into 3221225472, shown as 3072.00 in the MB unit.
  const unsigned size = static_cast<unsigned>(nSize);
  auto unit = [pApp](UINT nId) {
    CFX_WideString text;
    if (pApp)
      pApp->LoadLangString(text, "Quillon", nId);
    return text;
  };
  char number[64];
  CFX_WideString text;
  // Both limits are exclusive: 1024 is still written as plain bytes, 1536 becomes 1.50 in the KB
  // unit, and exactly 1048576 becomes 1024.00 in that unit.
  if (size > 1048576u) {
    std::snprintf(number, sizeof(number), "%.2f ", size / 1024.0 / 1024.0);
    text = CFX_WideString::FromUTF8(number) + unit(kMB);
  } else if (size > 1024u) {
    std::snprintf(number, sizeof(number), "%.2f ", size / 1024.0);
    text = CFX_WideString::FromUTF8(number) + unit(kKB);
  } else {
    std::snprintf(number, sizeof(number), "%u ", size);
    text = CFX_WideString::FromUTF8(number) + unit(kBytes);
  }
  if (pApp)
    pApp->ConvertDecimalSeparator(text, 0);
  return text;
}

CFX_WideString CPDE_POSplitFilesDlg::FormatFileTime(int64_t nTime) const {
  const QDateTime local = QDateTime::fromSecsSinceEpoch(nTime).toLocalTime();
  PDE_DateTime time;
  time.wYear = static_cast<uint16_t>(local.date().year());
  time.wMonth = static_cast<uint16_t>(local.date().month());
  // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
  // days as they are.
  time.wDayOfWeek = static_cast<uint16_t>(local.date().dayOfWeek() % 7);
  time.wDay = static_cast<uint16_t>(local.date().day());
  time.wHour = static_cast<uint16_t>(local.time().hour());
  time.wMinute = static_cast<uint16_t>(local.time().minute());
  time.wSecond = static_cast<uint16_t>(local.time().second());
  CFX_WideString text;
  if (m_pApp)
    m_pApp->FormatDateTime(text, time);
  return text;
}

void CPDE_POSplitFilesDlg::FillRow(int nRow, const CFX_WideString& text) {
  // The entry is taken and cleared at once, so a later call without a fresh CheckDuplicate cannot
  // attach it to another row.
  FileInfo* pEntry = m_pRowEntry;
  m_pRowEntry = nullptr;
  QTreeWidgetItem* pItem = m_pListCtrl ? m_pListCtrl->topLevelItem(nRow) : nullptr;
  if (!pEntry || !pItem)
    return;
  (void)text;
  // Ties the row to its entry; OnRemove and OnOK find the entry again through this link, not
  // through the row's text.
  SetSplitFileOfRow(m_pListCtrl, nRow, pEntry);
  pItem->setText(omg::xlistctrl::kColName, platform::ToQString(pEntry->fileName));
  pItem->setText(omg::xlistctrl::kColFolder,
                 platform::ToQString(pEntry->folder.IsEmpty() ? Text(kUnsaved) : pEntry->folder));
  pItem->setText(omg::xlistctrl::kColSize, platform::ToQString(FormatSizeText(m_pApp, pEntry->nSize)));
  pItem->setText(omg::xlistctrl::kColDate, QString());
  // The entry now has its row, and CheckDuplicate treats it as an earlier one from here on.
  pEntry->bListed = 0;
  ShowTotal();
}

void CPDE_POSplitFilesDlg::AddDroppedFiles(std::vector<CFX_WideString>& paths) {
  // Remembered for ReportEmptyDrop, which has to tell a drop that held no paths from one whose
  // files were all turned down.
  m_nDropCount = paths.size();
  int unsupported = 0;
  for (const CFX_WideString& path : paths) {
    if (QFileInfo::exists(platform::ToQString(path)))
      AddDroppedSplitFile(m_pApp, path, m_pList, &unsupported);
  }
  SetPortfolioWarningShown(0);
}

void CPDE_POSplitFilesDlg::ReportEmptyDrop(int nAdded) {
  // The message appears only when the drop yielded no paths at all. When there were paths but no
  // rows came of them, nothing more is said here.
  if (nAdded == 0 && m_nDropCount == 0)
    Show(Text(kNothingDropped), MB_ICONERROR);
  // Reset so that the next drop is not judged by this one's count.
  m_nDropCount = 0;
  OnListItemChanged();
}

BOOL CPDE_POSplitFilesDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kAddFilesButton:
        OnAddFilesButton();
        return TRUE;
      case kRemove:
        OnRemove();
        return TRUE;
      case kMoveUp:
        OnMoveUp();
        return TRUE;
      case kMoveDown:
        OnMoveDown();
        return TRUE;
      default:
        break;
    }
  }
  return CPDE_PODlg::OnCommand(id, code);
}

void CPDE_POSplitFilesDlg::OnAddFilesButton() {
  HMENU hMenu = platform::LoadMenuHandle("Quillon", kAddMenu);
  if (!hMenu)
    return;
  if (m_pApp)
    m_pApp->TranslateMenu(0, nullptr, "Quillon", hMenu, kAddMenu);
  QMenu* pPopup = platform::GetSubMenu(platform::QMenuFromHMenu(hMenu), 0);
  HMENU hPopup = platform::HMenuFromQMenu(pPopup);
  UINT command = 0;
  if (hPopup) {
    // With no document open there is nothing to choose from, so the open files command is greyed.
    if (!m_pApp || m_pApp->CountDocuments() < 1)
      platform::EnableMenuHandleItem(hPopup, kAddOpenFilesCommand, FALSE);
    QWidget* pButton = GetDlgItem(kAddFilesButton);
    // The button's lower left corner in screen coordinates, so the menu opens directly beneath it.
    const QPoint corner = pButton ? pButton->mapToGlobal(QPoint(0, pButton->height())) : QPoint();
    command = m_pApp ? static_cast<UINT>(m_pApp->TrackAppPopupMenu(hPopup, corner.x(), corner.y(), 1,
                                                                   GetSafeHwnd(), nullptr, 0))
                     : 0;
  }
  // The popup is a submenu of hMenu, so only hMenu is destroyed. The chosen command is a plain
  // number and outlives it; 0 means nothing was chosen.
  platform::DestroyMenuHandle(hMenu);
  if (command == kAddFilesCommand)
    OnAddFiles();
  else if (command == kAddOpenFilesCommand)
    OnAddOpenFiles();
}

void CPDE_POSplitFilesDlg::OnAddFiles() {
  if (m_pList && AddSplitFilesFromDialog(this, m_pApp, m_pList, m_pListCtrl)) {
    // The new entries are the run at the end of the list with bListed still set, as those with
    // rows have it cleared. With three rows shown and two files added, first goes from 5 to 3.
    size_t first = m_pList->size();
    while (first > 0 && (*m_pList)[first - 1]->bListed)
      --first;
    ShowNewEntries(m_pList, first);
  }
  SetPortfolioWarningShown(0);
  OnListItemChanged();
}

// Offers the open documents in a chooser and adds those picked. Entries are appended first and get
// their rows together at the end, where CheckDuplicate can still refuse one whose name is already
// shown.
void CPDE_POSplitFilesDlg::OnAddOpenFiles() {
  if (!m_pApp || !m_pList)
    return;
  std::vector<POOpenFileItem> items;
  for (int i = 0; i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pDoc = m_pApp->GetDocument(i);
    if (!pDoc)
      continue;
    POOpenFileItem item;
    item.pDocument = pDoc;
    pDoc->GetFilePath(item.fullPath, 1, 1);
    // Such a document is listed under its whole path text with the current time, since no file is
    // consulted for its name or date.
    if (pDoc->GetDocumentOption() == 1) {
      item.fileName = item.fullPath;
      item.dateText = FormatFileTime(QDateTime::currentSecsSinceEpoch());
    } else {
      const QFileInfo info(platform::ToQString(item.fullPath));
      item.fileName = platform::FromQString(info.fileName());
      item.dateText = FormatFileTime(info.lastModified().toSecsSinceEpoch());
    }
    items.push_back(item);
  }
  CPDE_POOpenPOFilesDlg chooser(m_pApp, this);
  chooser.SetItems(items.data(), static_cast<int>(items.size()));
  if (chooser.DoModal() != IDOK || !chooser.GetSelectionFlags())
    return;
  const int* pFlags = chooser.GetSelectionFlags();
  const size_t first = m_pList->size();
  for (size_t i = 0; i < items.size(); ++i) {
    // The flags run parallel to items, not to the application's document indexes, because null
    // documents were skipped above.
    if (!pFlags[i])
      continue;
    const POOpenFileItem& item = items[i];
    if (!CPDE_POMgr::CanCopyPagesOut(item.pDocument, m_pApp))
      continue;
    auto pEntry = std::make_unique<FileInfo>();
    pEntry->pOpenDocument = item.pDocument;
    pEntry->fileName = item.fileName;
    pEntry->fullPath = item.fullPath;
    pEntry->openPath = item.fullPath;
    pEntry->extension = CFX_WideString(u"pdf");
    pEntry->nFileTypeId = 6435;
    pEntry->bAccepted = 1;
    pEntry->bListed = 1;
    // Only the full path is compared here, against the whole list including entries appended
    // earlier in this loop. The entry is not in the list yet, so skipping it simply lets it go.
    const bool bListed = std::any_of(m_pList->begin(), m_pList->end(), [&item](const std::unique_ptr<FileInfo>& p) {
      return p->fullPath == item.fullPath;
    });
    if (bListed) {
      Show(u"\"" + pEntry->fileName + u"\" " + Text(kAlreadyAdded), MB_ICONINFORMATION);
      continue;
    }
    // Only these documents get a folder and a size and can raise the large-file question, where
    // answering No skips the document. For the others the folder stays empty, so FillRow shows
    // them as unsaved.
    if (item.pDocument->GetDocumentOption() == 0) {
      int answer = 0;
      IGlobalWnd* pDialogs = GetGlobalWnd(m_pApp);
      if (pDialogs && !pDialogs->ConfirmLargeFile(nullptr, item.fullPath, 1, &answer, 0, nullptr, kPageLimit,
                                                  kSizeLimitMB) &&
          answer == IDNO)
        continue;
      pEntry->folder = FolderOf(item.fullPath);
      // Stored through unsigned to match FormatSizeText, which casts back the same way.
      pEntry->nSize = static_cast<int>(static_cast<unsigned>(QFileInfo(platform::ToQString(item.fullPath)).size()));
    }
    m_pList->push_back(std::move(pEntry));
  }
  ShowNewEntries(m_pList, first);
  OnListItemChanged();
}

void CPDE_POSplitFilesDlg::OnRemove() {
  if (!m_pListCtrl)
    return;
  int firstRemoved = -1;
  for (;;) {
    // The selection is read again after each removal because the rows below move up: with rows 1
    // and 3 selected, the second is row 2 once the first is gone.
    const std::vector<int> selected = m_pListCtrl->GetSelectedRows();
    if (selected.empty())
      break;
    const int row = selected.front();
    if (firstRemoved < 0)
      firstRemoved = row;
    // The entry is looked up before its row is deleted, and dropped only after that, so no row is
    // left pointing to a destroyed entry.
    FileInfo* pEntry = SplitFileOfRow(m_pListCtrl, row);
    delete m_pListCtrl->takeTopLevelItem(row);
    if (pEntry)
      DropEntry(pEntry);
  }
  ShowTotal();
  const int count = m_pListCtrl->GetItemCount();
  if (count > 0 && firstRemoved >= 0)
    m_pListCtrl->SelectRows({std::min(firstRemoved, count - 1)});
  // Selects the row now standing where the first removed one was, or the last row: with first row
  // 4 removed and three rows left, row 2 is selected. This lets Delete be pressed repeatedly.
  OnListItemChanged();
}

void CPDE_POSplitFilesDlg::OnMoveUp() {
  if (m_pListCtrl)
    m_pListCtrl->MoveSelectionUp();
  OnListItemChanged();
}

void CPDE_POSplitFilesDlg::OnMoveDown() {
  if (m_pListCtrl)
    m_pListCtrl->MoveSelectionDown();
  OnListItemChanged();
}

// Sets the buttons to fit the selection, taking the rows as ascending. With rows 0 and 2 of five
// selected, moving up is disabled because the first is at the top, while moving down stays
// enabled.
void CPDE_POSplitFilesDlg::OnListItemChanged() {
  const std::vector<int> selected = m_pListCtrl ? m_pListCtrl->GetSelectedRows() : std::vector<int>();
  const int count = m_pListCtrl ? m_pListCtrl->GetItemCount() : 0;
  const bool any = !selected.empty() && count > 0;
  EnableDlgItem(kRemove, any);
  EnableDlgItem(kMoveUp, any && selected.front() != 0);
  EnableDlgItem(kMoveDown, any && selected.back() != count - 1);
}

bool CPDE_POSplitFilesDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pListCtrl && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The Delete key acts like the Remove button, and returning true keeps the list control from
    // handling the key as well.
    OnRemove();
    return true;
  }
  return CPDE_PODlg::eventFilter(watched, event);
}

void CPDE_POSplitFilesDlg::OnOK() {
  // The document that was active when the dialog was made (none included).
  if (m_pList && m_pListCtrl && (!m_pApp || m_pApp->GetActiveDocument() == m_pDocument)) {
    // Moving rows changes only the control, so the list is rebuilt here in row order. If the
    // active document has changed, this is skipped and the list keeps its own order, still with
    // the files added and removed.
    SplitFileList ordered;
    for (int row = 0; row < m_pListCtrl->GetItemCount(); ++row) {
      FileInfo* pEntry = SplitFileOfRow(m_pListCtrl, row);
      // Entries already moved leave null slots in the list, hence the test of p before the
      // comparison.
      auto it = std::find_if(m_pList->begin(), m_pList->end(),
                             [pEntry](const std::unique_ptr<FileInfo>& p) { return p && p.get() == pEntry; });
      if (it != m_pList->end())
        ordered.push_back(std::move(*it));
    }
    // After the swap, ordered holds the old list, so an entry that had no row is destroyed with it
    // when the block ends.
    m_pList->swap(ordered);
  }
  EndDialog(IDOK);
}

void CPDE_POSplitFilesDlg::OnCancel() {
  if (m_pList) {
    // The list as it was: its entries in their order, those removed
    // meanwhile back; what the dialog added goes.
    SplitFileList restored;
    // With A, B and C passed in, B removed and D added, the list holds A, C, D and m_Removed holds
    // B. The loop collects A, B, C in snapshot order, and D is destroyed with the old list after
    // the swap.
    for (FileInfo* pEntry : m_Snapshot) {
      for (SplitFileList* pFrom : {m_pList, &m_Removed}) {
        auto it = std::find_if(pFrom->begin(), pFrom->end(),
                               [pEntry](const std::unique_ptr<FileInfo>& p) { return p && p.get() == pEntry; });
        if (it != pFrom->end()) {
          restored.push_back(std::move(*it));
          break;
        }
      }
    }
    m_pList->swap(restored);
    m_Removed.clear();
  }
  EndDialog(IDCANCEL);
}
