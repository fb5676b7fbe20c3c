#pragma once

// "Add Files" of Combine PDF: the user collects files (from the file
// dialog or by dropping files and folders on the list), orders them and
// removes some; OK hands the list in its order.

#include <memory>
#include <vector>

#include <QDialog>

#include "app/dialogs/controls/file_list_rules.h"
#include "app/dialogs/controls/xlistctrl.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Parser;
class QPushButton;
class QWidget;

// One file checked for Combine. The password lives only in memory for the
// combine and is wiped when the entry goes.
struct CPE_CombineEntry {
  CFX_WideString path;
  CFX_ByteString password;  // what opened the PDF; empty when none was needed
  bool needsConversion = false;
  CPE_CombineEntry() = default;
  CPE_CombineEntry(const CPE_CombineEntry&) = delete;
  CPE_CombineEntry& operator=(const CPE_CombineEntry&) = delete;
  ~CPE_CombineEntry();
};

// A path names a PDF when its last three characters are "pdf" in any case
// (".Pdf" is one, ".pdfx" is not).
bool IsCombinePdfPath(const CFX_WideString& path);

// Up to three password prompts for `path`; each typed password is tried on
// the parser. 1 with the password in *pTyped when one opened the file; 0 on
// Cancel, after three wrong ones (4460 after each) or another failure.
int AskCombinePassword(CPDF_Parser* pParser, QWidget* pParent, const CFX_WideString& path,
                       CFX_ByteString* pTyped);

// Checks a PDF for Combine: a document already open lends its password,
// otherwise the file is parsed, asking for a password when it has one. Null
// when it cannot be opened; unless the caller gave a password, 4458 is shown.
std::unique_ptr<CPE_CombineEntry> CheckPdfForCombine(QWidget* pParent, const CFX_WideString& path,
                                                     const CFX_ByteString& password);

// The rules of the output options (CPDE_MergeOutputRules) live beside the
// file list, shared with the Bates run.

class CPE_AddMergeFilesDlg : public QDialog {
 public:
  static constexpr UINT IDD = 2454;

  // The shared rules of the batch file lists (file_list_rules.h).
  using ButtonStates = omg::FileListButtonStates;
  static ButtonStates ComputeButtonStates(const std::vector<int>& selectedRows, int rowCount) {
    return omg::ComputeButtonStates(selectedRows, rowCount);
  }
  static int RowAfterRemoval(const std::vector<int>& removedRows) { return omg::RowAfterRemoval(removedRows); }

  explicit CPE_AddMergeFilesDlg(QWidget* pParent);
  ~CPE_AddMergeFilesDlg() override;

  // The password that opened `path` when it was added (empty when none).
  CFX_ByteString GetPassword(const CFX_WideString& path) const;
  // Wipes every kept password.
  void ClearPasswords();

  // Filter mode 0: every kind Combine converts; nonzero: PDF only. The
  // initial files (may be null) start the list. QDialog::Accepted on OK.
  int RunModal(int nFilterMode, const std::vector<CFX_WideString>* pInitial);

  // The "Add Files..." button's popup (menu 3143's "AddFiles": Add Files...,
  // Add Folder...) at the button's lower left corner; runs the choice.
  void ShowAddMenu();
  // Asks for files and adds them; a file already in the list is reported
  // once per choice (4438) and skipped.
  void AddFiles();
  // Asks for a folder and adds every file of the kinds Combine takes in it
  // and its subfolders.
  void AddFolder();
  // Adds one path; false when the list already has it. A file of a kind
  // Combine cannot take is left out (true: nothing to report).
  bool AddPath(const CFX_WideString& path);
  void RemoveSelected();
  void MoveSelected(int nDelta);
  void SelectRows(const std::vector<int>& rows);
  std::vector<int> GetSelectedRows() const;
  std::vector<CFX_WideString> GetFiles() const;
  void UpdateButtons();
  // "Out&put...": the Output Options in the short mode; the choices are
  // kept for the next time (the combine opens its result as a new
  // document and does not read them).
  void ShowOutputOptions();
  struct OutputOptions {
    int bOverwrite = 1;
    CFX_WideString prefix;
    CFX_WideString suffix;
    CFX_WideString targetFolder;
  };
  const OutputOptions& GetOutputOptions() const { return m_Output; }
  QPushButton* OutputButton() const { return m_pOutput; }

  QPushButton* MoveUpButton() const { return m_pUp; }
  QPushButton* MoveDownButton() const { return m_pDown; }
  QPushButton* RemoveButton() const { return m_pRemove; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* AddButton() const { return m_pAdd; }
  omg::xlistctrl* FileList() const { return m_pList; }

  // The kinds the list takes in filter mode 0.
  static const char16_t* AllKinds();

 protected:
  // Up and Down in the list move the selected rows (before the list moves
  // its current row), Delete removes them.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The file list's callbacks. CheckAddedFile keeps a PDF that cannot be
  // opened out of the list.
  BOOL CheckAddedFile(const CFX_WideString& path);
  void OnFileAdded(int row, const CFX_WideString& path);
  void OnFilesDropped(int added);

  int m_nFilterMode = 0;
  std::vector<std::unique_ptr<CPE_CombineEntry>> m_Entries;  // the PDFs that came in
  omg::CGW_ListCtrl<CPE_AddMergeFilesDlg>* m_pList = nullptr;
  QPushButton* m_pAdd = nullptr;
  QPushButton* m_pUp = nullptr;
  QPushButton* m_pDown = nullptr;
  QPushButton* m_pRemove = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pOutput = nullptr;
  OutputOptions m_Output;
  // The portfolio refusal (6597) is told once per add.
  bool m_bPortfolioTold = false;
};
