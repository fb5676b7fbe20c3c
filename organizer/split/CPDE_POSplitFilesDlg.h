#pragma once

// "Select Files" (template 1579) of Split Document: the user builds the
// split dialog's list of files to split: adds PDFs through the file dialog
// or from the open documents, drops files and folders on the list, removes
// entries and changes their order. OK gives the list the order shown;
// Cancel leaves the list exactly as it was (entries removed meanwhile come
// back, only those added are freed).

#include <memory>
#include <vector>

#include "app/dialogs/controls/xlistctrl.h"
#include "organizer/CPDE_PODlg.h"
#include "organizer/split/split_intake.h"

class CPDE_POSplitFilesDlg : public CPDE_PODlg {
 public:
  using ListCtrl = omg::CGW_ListCtrl<CPDE_POSplitFilesDlg>;

  // Edits `pList` in place; the list keeps its entries after the dialog.
  CPDE_POSplitFilesDlg(IPDE_App* pApp, SplitFileList* pList);
  ~CPDE_POSplitFilesDlg() override;

  ListCtrl* GetListCtrl() const { return m_pListCtrl; }

  // Lists the entries from `nFirst` to the end as new rows.
  void ShowNewEntries(SplitFileList* pList, size_t nFirst);
  // The size column's text: "1024 Bytes", "1.00 KB", "1.00 MB" (a decimal
  // comma where the interface language writes one).
  static CFX_WideString FormatSizeText(IPDE_App* pApp, int nSize);
  // A file time (seconds since 1970) as the host writes local times.
  CFX_WideString FormatFileTime(int64_t nTime) const;

  // The list's callbacks: before a row is added (a file already listed
  // under that name or path is refused and named), after it was added,
  // before the dropped paths are added and after.
  BOOL CheckDuplicate(const CFX_WideString& text);
  void FillRow(int nRow, const CFX_WideString& text);
  void AddDroppedFiles(std::vector<CFX_WideString>& paths);
  void ReportEmptyDrop(int nAdded);

  // The commands.
  void OnAddFilesButton();
  void OnAddFiles();
  void OnAddOpenFiles();
  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();
  void OnListItemChanged();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(UINT id, UINT code) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CFX_WideString Text(UINT nId) const;
  int Show(const CFX_WideString& text, UINT nStyle);
  void ShowTotal();
  // Adds the entry's row (the list control refuses names without ".pdf",
  // such as an unsaved document's: those rows are made here).
  void AddRow(FileInfo* pEntry);
  bool InSnapshot(const FileInfo* pEntry) const;
  // Takes the entry out of the list: kept aside when it was there at the
  // start (Cancel brings it back), else freed.
  void DropEntry(FileInfo* pEntry);

  SplitFileList* m_pList;
  std::vector<FileInfo*> m_Snapshot;
  SplitFileList m_Removed;
  ListCtrl* m_pListCtrl = nullptr;
  size_t m_nDropCount = 0;
  // The entry whose row is being added, when the dialog adds it.
  FileInfo* m_pAdding = nullptr;
  // The entry the row being added stands for (found by CheckDuplicate).
  FileInfo* m_pRowEntry = nullptr;
  bool m_bRefused = false;
};
