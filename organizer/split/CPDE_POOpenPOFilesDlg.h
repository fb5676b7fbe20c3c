#pragma once

// "Open PDF Files" (template 1637): the open documents by name and date;
// the user picks some (Ctrl+A picks all) and confirms with "Add Files".

#include <vector>

#include "organizer/split/split_intake.h"
#include "platform/ui/CDialogEx.h"

class QTreeWidget;

class CPDE_POOpenPOFilesDlg : public platform::CDialogEx {
 public:
  CPDE_POOpenPOFilesDlg(IPDE_App* pApp, QWidget* pParent);
  ~CPDE_POOpenPOFilesDlg() override;

  // The items shown (the caller keeps them).
  void SetItems(const POOpenFileItem* pItems, int nCount);
  // After OK: one flag per item, 1 for the chosen ones; null when nothing
  // was chosen because another document became active meanwhile.
  const int* GetSelectionFlags() const { return m_pFlags.empty() ? nullptr : m_pFlags.data(); }
  QTreeWidget* GetList() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pActiveDocument;
  const POOpenFileItem* m_pItems = nullptr;
  int m_nCount = 0;
  std::vector<int> m_pFlags;
};
