#pragma once

// Open PDF Files: picks, from the documents open in the program, those to
// put on the batch list. Every row starts selected; after "Add Files" the
// caller takes the records whose chosen flag is 1 (no flags when nothing
// was selected).

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class IPDE_App;
class IPDE_PEDocument;

// One open document offered by the caller.
struct PDE_PD_OPEN_FILE {
  CFX_WideString path;
  CFX_WideString displayPath;
  CFX_WideString dateText;
  IPDE_PEDocument* pDocument = nullptr;
};

class CSelectOpenFilesDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2725;
  static constexpr UINT kList = 2728;

  CSelectOpenFilesDlg(IPDE_App* pApp, QWidget* pOwner);

  void SetFiles(const std::vector<PDE_PD_OPEN_FILE>* pFiles) { m_pFiles = pFiles; }
  // One flag per record after OK with a selection; empty otherwise.
  const std::vector<int>& GetChosen() const { return m_Chosen; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<int> m_Chosen;
  const std::vector<PDE_PD_OPEN_FILE>* m_pFiles = nullptr;
  IPDE_App* m_pApp;
};
