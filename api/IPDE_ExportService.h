#pragma once

// What the conversion module ("ConvertPDF") offers the frames beside its
// commands; reached by dynamic_cast from the module.

class IPDE_PEDocument;

class IPDE_ExportService {
 public:
  virtual ~IPDE_ExportService() = default;
  // Asks which pages of the document to export ("Select Page Range"): 1
  // with the first and last page numbers (from 1), 0 when cancelled.
  virtual int SelectPageRange(IPDE_PEDocument* pDoc, int* pFirst, int* pLast) {
    (void)pDoc; (void)pFirst; (void)pLast;
    return 0;
  }
};
