#pragma once
// Page labels from the catalog's PageLabels number tree.
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Document;

class CPDF_PageLabel {
 public:
  explicit CPDF_PageLabel(CPDF_Document* pDoc) : m_pDocument(pDoc) {}

  // Whether the document has a PageLabels tree.
  BOOL HasLabels() const;
  // The label of a page: prefix P and the number in style S (D decimal, R/r
  // roman, A/a letters) counting from St (default 1) within the range the
  // page falls in. Pages without a range, and documents without labels, get
  // their decimal page number. Empty for an index outside the document.
  CFX_WideString GetLabel(int nPage) const;
  // The first page whose label equals the text; when none does and the text
  // is a decimal number n within 1..page count, page n - 1. -1 otherwise.
  int GetPageByLabel(const CFX_WideString& label) const;

  // The number text of a style ("" for no style), as labels use it.
  static CFX_WideString FormatNumber(int number, const CFX_ByteString& style);

 private:
  CPDF_Document* m_pDocument;
};
