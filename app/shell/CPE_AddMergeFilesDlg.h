#pragma once

// "Add Files" of Combine PDF: the user collects files (from the file
// dialog or by dropping files and folders on the list), orders them and
// removes some; OK hands the list in its order.

#include <vector>

#include <QDialog>

#include "app/dialogs/controls/xlistctrl.h"
#include "engine/core/CFX_WideString.h"

class QPushButton;

class CPE_AddMergeFilesDlg : public QDialog {
 public:
  static constexpr UINT IDD = 2454;

  // Which buttons a selection allows.
  struct ButtonStates {
    bool moveUp = false;
    bool moveDown = false;
    bool remove = false;
  };
  // selectedRows ascending: no selection disables all three; a selection
  // that is not one run of rows disables both moves; otherwise up unless the
  // run starts at row 0 and down unless it ends at the last row.
  static ButtonStates ComputeButtonStates(const std::vector<int>& selectedRows, int rowCount);

  explicit CPE_AddMergeFilesDlg(QWidget* pParent);

  // Filter mode 0: every kind Combine converts; nonzero: PDF only. The
  // initial files (may be null) start the list. QDialog::Accepted on OK.
  int RunModal(int nFilterMode, const std::vector<CFX_WideString>* pInitial);

  // Asks for files and adds them; a file already in the list is reported
  // once per choice (4438) and skipped.
  void AddFiles();
  // Adds one path; false when the list already has it. A file of a kind
  // Combine cannot take is left out (true: nothing to report).
  bool AddPath(const CFX_WideString& path);
  void RemoveSelected();
  void MoveSelected(int nDelta);
  void SelectRows(const std::vector<int>& rows);
  std::vector<int> GetSelectedRows() const;
  std::vector<CFX_WideString> GetFiles() const;
  void UpdateButtons();

  QPushButton* MoveUpButton() const { return m_pUp; }
  QPushButton* MoveDownButton() const { return m_pDown; }
  QPushButton* RemoveButton() const { return m_pRemove; }
  QPushButton* OkButton() const { return m_pOk; }
  omg::xlistctrl* FileList() const { return m_pList; }

  // The kinds the list takes in filter mode 0.
  static const char16_t* AllKinds();

 protected:
  // Delete in the list removes the selected rows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The file list's callbacks.
  void OnFileAdded(int row, const CFX_WideString& path);
  void OnFilesDropped(int added);

  int m_nFilterMode = 0;
  omg::CGW_ListCtrl<CPE_AddMergeFilesDlg>* m_pList = nullptr;
  QPushButton* m_pUp = nullptr;
  QPushButton* m_pDown = nullptr;
  QPushButton* m_pRemove = nullptr;
  QPushButton* m_pOk = nullptr;
};
