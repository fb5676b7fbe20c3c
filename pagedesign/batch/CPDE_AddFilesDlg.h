#pragma once

// Add Files of a Bates run: collects the PDF files to number (one by one,
// whole folders, or documents open in the program), checks every PDF before
// it is listed and refuses the ones page design may not change, orders
// them, and holds the run's output options. OK hands the list over as file
// entries in list order.

#include <memory>
#include <vector>

#include <QFont>

#include "app/dialogs/controls/xlistctrl.h"
#include "engine/core/CFX_WideString.h"
#include "pagedesign/batch/batch_records.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;
class CPDF_Document;
class CPDF_Parser;
class IPDE_PEDocument;
class QTreeWidgetItem;

// The document checks: 1 allowed, 0 refused (after its message; a few
// messages are shown even when the caller asks for silence).
// An open document: content changes allowed, at least one page, then its parser.
int CheckOpenDocumentAllowed(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule, BOOL bSilent);
// An engine document: at least one page, no XFA form, then its parser.
int CheckEngineDocumentAllowed(CPDF_Document* pDoc, CPDE_PageDesignModule* pModule, BOOL bSilent);
// A parsed file: no signatures that forbid changes (/SigFlags 3 or 2),
// content changes permitted, pages, no rights management.
int CheckDocumentAllowed(CPDF_Parser* pParser, CPDE_PageDesignModule* pModule, BOOL bSilent);

class CPDE_AddFilesDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2454;
  enum : UINT {
    kAddFiles = 2456, kOutput = 2459, kList = 2461, kMoveUp = 2462, kMoveDown = 2463, kRemove = 2464,
    kDescription = 2801,
  };
  // The types the list takes.
  static const char16_t* AllowedTypes();

  CPDE_AddFilesDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);
  ~CPDE_AddFilesDlg() override;

  // Runs the dialog with the caption in the mode (0 adding, 1 removing
  // Bates numbers). IDOK when the user confirmed.
  int DoModal(const CFX_WideString& caption, int mode);
  // Builds it without running (the tests drive it).
  BOOL Create(const CFX_WideString& caption, int mode);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // The "Add Files..." pop-up and its three commands.
  void ShowAddMenu();
  void AddFiles();
  void AddFolder();
  void AddOpenFiles();
  void MoveUp();
  void MoveDown();
  void RemoveSelected();
  void OnOutput();
  void UpdateButtons();
  std::vector<int> GetSelectedItems() const;
  void SelectRows(const std::vector<int>& rows);

  // The file list's callbacks.
  BOOL CanAddFile(const CFX_WideString& path);
  void OnFileAdded(int row, const CFX_WideString& path);
  void OnFilesDropped(int added);

  // A checked entry for the file, or null when it is refused.
  std::unique_ptr<PDE_PD_FILE_ENTRY> MakeFileEntry(const CFX_WideString& path, BOOL bSilent);
  // The open document whose file path is exactly this path (the last opened
  // first); paths differ by case on Linux.
  IPDE_PEDocument* FindOpenDocument(const CFX_WideString& path) const;

  // After OK: the entries in list order (owned by the dialog).
  std::vector<PDE_PD_FILE_ENTRY*> GetFileEntries() const;
  // Releases the result entries.
  void ReleaseFileEntries() { m_Result.clear(); }
  PDE_PD_OUTPUT_OPTIONS& GetOutputOptions() { return m_Options; }
  int GetMode() const { return m_Mode; }
  omg::xlistctrl* FileList() const { return m_pList; }
  // The entry a row holds.
  const PDE_PD_FILE_ENTRY* RowEntry(int row) const;
  const QFont* GetDescriptionFont() const { return m_pDescriptionFont.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PDE_PD_FILE_ENTRY* EntryOf(QTreeWidgetItem* pItem) const;
  const QFont& DescriptionFont();

  CPDE_PageDesignModule* m_pModule;
  int m_Mode = 0;
  CFX_WideString m_Caption;
  omg::CGW_ListCtrl<CPDE_AddFilesDlg>* m_pList = nullptr;
  std::unique_ptr<PDE_PD_FILE_ENTRY> m_pPending;
  // The rows' entries (each row holds a pointer to its own).
  std::vector<std::unique_ptr<PDE_PD_FILE_ENTRY>> m_RowEntries;
  PDE_PD_OUTPUT_OPTIONS m_Options;
  std::vector<std::unique_ptr<PDE_PD_FILE_ENTRY>> m_Result;
  std::unique_ptr<QFont> m_pDescriptionFont;
};
