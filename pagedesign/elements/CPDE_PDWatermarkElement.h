#pragma once

// The watermark of a page range: a text (font, size, colour, underline) or
// the content of an image or PDF file, behind or over the page content at
// any scale, rotation, opacity and alignment, stored in the page content or
// as fixed-print "Watermark" annotations, in the "Watermark" group. One
// drawing is built per pass and shared by every page.

#include <memory>

#include "engine/graphics/CFX_FloatRect.h"
#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"

class CPDF_Form;

class CPDE_PDWatermarkElement : public CPDE_PDArtElement {
 public:
  CPDE_PDWatermarkElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner);
  CPDE_PDWatermarkElement(CPDF_Document* pDoc, CPDE_PD_UIMgr* pOwner);
  ~CPDE_PDWatermarkElement() override;

  BOOL IsOwnAnnot(CReader_Annot* pAnnot) override;
  BOOL IsOwnPageObject(const CPDF_PageObject* pObj) override;
  int GetKind() const override { return 3; }
  void Reset() override;
  void PrepareAdd() override;
  void PrepareUpdate() override;
  // Watermarks are not added to bare documents: 0 (the pass fails).
  int AddToBatchPage(CPDF_Page* pPage, int pageIndex, CPDF_AnnotDisplayList* pAnnots) override;
  int AddToPage(IPDE_PEPage* pPage) override;
  int UpdateOnPage(IPDE_PEPage* pPage) override;
  int RemoveFromPage(IPDE_PEPage* pPage) override;
  int FinishUpdate(int state) override;
  PDE_PDFoundAt FindOnPage(IPDE_PEPage* pPage) override { return FindOwnObject(pPage, TRUE); }
  void LoadFromAnnot(CReader_Annot* pAnnot, int annotIndex, IPDE_PEPage* pPage, IPDE_PDFoundNotify* pNotify) override;
  void LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                          IPDE_PDFoundNotify* pNotify) override;

  PDE_WARTEMARK_SETTINS& GetSettings() { return m_Settings; }

  // The text drawn into the form (its /BBox set); the box.
  CFX_FloatRect BuildTextForm(CPDF_Form* pForm);
  // Page-content mode: the page's new watermark object, placed and
  // inserted; null when nothing can be drawn.
  CPDF_FormObject* AddAsPageObject(CPDF_Page* pPage);
  // Annotation mode: the page's new "Watermark" annotation; *pIndex its
  // index (the last).
  CReader_Annot* AddAsAnnotation(IPDE_PEPage* pPage, int* pIndex);
  // Whether the working settings draw another drawing than the loaded ones.
  BOOL ContentChanged() const;

 private:
  // The shared drawing, made on first need: CreateElementForm with its
  // settings, filled with the text or the source file. FALSE when the
  // source kind draws nothing.
  BOOL EnsureCachedForm(BOOL bAttachOC);
  CFX_FloatRect CachedBox() const;
  // The annotation rectangle Algorithm 4 gives for the box on the page.
  CFX_FloatRect AnnotationRect(const CFX_FloatRect& box, const CPDF_Page* pPage, CFX_Matrix* pRotateScale,
                               CFX_FloatRect* pAppearanceBox) const;
  int UpdateObjectsOnPage(IPDE_PEPage* pPage);
  int UpdateAnnotsOnPage(IPDE_PEPage* pPage);
  CPDF_Dictionary* ElementGroup() const;
  void ReleaseCachedForm();

  PDE_WARTEMARK_SETTINS m_Settings;
  std::unique_ptr<CPDF_FormObject> m_pCachedForm;
  BOOL m_bRewriteSettings = FALSE;
};
