#pragma once

// Warnings and Errors: the files a Bates run could not save, as a tree. Each
// failure is a root item with its reason and three children: the source
// file, the status and the target file.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "pagedesign/batch/batch_records.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_PDErrorDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2694;
  static constexpr UINT kTree = 2696;
  static constexpr int kItemHeight = 20;

  CPDE_PDErrorDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

  // Takes the records (not owned; they must outlive the run) and runs the
  // dialog modally.
  virtual int DoModal(const std::vector<PDE_PD_BATCH_RESULT>& results);
  // Takes the records and builds the dialog without running it.
  BOOL Create(const std::vector<PDE_PD_BATCH_RESULT>& results);

  BOOL OnInitDialog() override;

 private:
  void SetList(const std::vector<PDE_PD_BATCH_RESULT>& results);

  CPDE_PageDesignModule* m_pModule;
  std::vector<const PDE_PD_BATCH_RESULT*> m_Results;
};
