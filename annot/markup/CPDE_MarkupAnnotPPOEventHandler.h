#pragma once

// The markup module's listener to page organisation: the note windows of
// comments on pages about to be deleted or swapped are destroyed in every
// view first.

#include "api/IReader_POEventHandler.h"

class CPDE_MarkupAnnotPPOEventHandler : public IReader_POEventHandler {
 public:
  explicit CPDE_MarkupAnnotPPOEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  void OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) override;

 private:
  void DestroyNotesOfPage(IPDE_PEDocument* pDoc, int nPage);

  IPDE_App* m_pApp;
};
