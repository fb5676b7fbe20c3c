#pragma once

// An open document as modules see it. Only the operations the host itself
// calls are declared here so far; the document object adds the rest.

#include "api/pde_types.h"

class IPDE_PEDocument {
 public:
  virtual ~IPDE_PEDocument() = default;
  virtual CPDF_Document* GetPDFDocument() { return nullptr; }
  // Empties the document's current selection (flag 1: repaint what it covered).
  virtual void ClearSelection(int bFlag) { (void)bFlag; }
  virtual int SetFocusAnnot(void* pAnnot, int nFlag) { (void)pAnnot; (void)nFlag; return 0; }
  virtual IPDE_DocView* GetActiveDocView() { return nullptr; }
  virtual int IsEmbedded() { return 0; }
  virtual int HasPageView(IPDE_PageView* pPageView) { (void)pPageView; return 0; }
};
