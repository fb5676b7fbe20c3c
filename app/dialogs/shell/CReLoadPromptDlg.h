#pragma once

// Asks whether an open document whose file another program changed should
// be reloaded, with "Remember my choice for this document". The caller
// keeps the two answers with the document: `remember` (the check box) and
// the decision (1 "Yes", 0 "No"); while `remember` is 1 it acts on the
// decision without asking.

#include "app/dialogs/controls/CPDE_Dialog.h"

class IPDE_PEDocument;

class CReLoadPromptDlg : public CPDE_Dialog {
 public:
  CReLoadPromptDlg(IPDE_PEDocument* pDoc, QWidget* parent, IPDE_App* host = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // Out: the check box (starts unchecked) and 1 for "Yes", 0 for "No".
  int m_bRemember = 0;
  int m_nDecision = 0;

 private:
  IPDE_PEDocument* m_pDoc;
};

// What the main frame does for a document whose file changed on disk, with
// the two answers it keeps for it: while `*pRemember` is 0 the prompt asks
// and both answers are written back; with `*pRemember` 1 the stored decision
// stands. TRUE when the document is to be reloaded.
BOOL RunReloadPrompt(IPDE_PEDocument* pDoc, int* pRemember, int* pDecision, QWidget* parent,
                     IPDE_App* host = nullptr);
