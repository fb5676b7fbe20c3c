#pragma once

// An open document as modules see it. Declared so far as far as the host and
// the shell call it; the document object adds the rest.

#include "api/pde_types.h"

class CReader_InterForm;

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

  // The cached number of pages.
  virtual int GetPageCount() { return 0; }
  // The document's path (see CPE_Document::QueryPath for the two flags).
  virtual CFX_WideString& GetFilePath(CFX_WideString& path, int bNoTitle, int bLoadedFile) { (void)bNoTitle; (void)bLoadedFile; return path; }
  // True when annotations, widgets or form data changed or a change was counted.
  virtual int IsModified() { return 0; }
  // Counts one change and marks the framework document modified.
  virtual void SetModified() {}
  // Resets the change count and the framework document's modified state.
  virtual void ClearModified() {}
  // The data-file kind: 0 PDF, 3 FDF, 4 XDP, 5 XFDF.
  virtual void SetStateValue2(int nValue) { (void)nValue; }
  virtual int GetStateValue2() { return 0; }
  // -1 without framework document, else 0 plain PDF, 1 dynamic XFA, 2 static XFA.
  virtual int GetDocumentKind() { return -1; }
  // The needs-new-name flag of the framework document.
  virtual int GetDocumentOption() { return 0; }
  virtual int IsReloadPending() { return 0; }
  // The form handler the forms module installed, null when none.
  virtual CReader_InterForm* GetFormHandler() { return nullptr; }
  // Nonzero when the document defines page labels.
  virtual int HasPageLabels() { return 0; }
};
