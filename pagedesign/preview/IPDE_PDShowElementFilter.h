#pragma once

// Asked by the preview snapshot which existing page-design objects and
// annotations it draws: a settings dialog that edits an element hides that
// element's old drawing so only the new one is seen. A null filter draws
// everything.

class CPDF_Annot;
class CPDF_PageObject;

class IPDE_PDShowElementFilter {
 public:
  virtual ~IPDE_PDShowElementFilter() = default;
  // Nonzero to draw the annotation.
  virtual int ShowElement(CPDF_Annot* pAnnot) { (void)pAnnot; return 0; }
  // Nonzero to draw the page object.
  virtual int ShowElementAt(CPDF_PageObject* pObj) { (void)pObj; return 0; }
};
