#pragma once

// The background of a page range: a solid colour covering the page, or the
// content of an image or PDF file, behind (or over) the page content, in the
// "Background" optional-content group. A colour is drawn by one form per
// page size, a file by one form shared by every page of a pass.

#include <map>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/format/_tagPDE_PD_BGSETTINGS.h"

class CPDE_PD_BackgroundElement : public CPDE_PDArtElement {
 public:
  CPDE_PD_BackgroundElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner);
  CPDE_PD_BackgroundElement(CPDF_Document* pDoc, CPDE_PD_UIMgr* pOwner);
  ~CPDE_PD_BackgroundElement() override;

  BOOL IsOwnPageObject(const CPDF_PageObject* pObj) override;
  int GetKind() const override { return 1; }
  void Reset() override;
  void PrepareAdd() override;
  void PrepareUpdate() override;
  // Backgrounds are not added to bare documents: 0 (the pass fails).
  int AddToBatchPage(CPDF_Page* pPage, int pageIndex, CPDF_AnnotDisplayList* pAnnots) override;
  int AddToPage(IPDE_PEPage* pPage) override;
  int UpdateOnPage(IPDE_PEPage* pPage) override;
  int FinishUpdate(int state) override;
  void LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                          IPDE_PDFoundNotify* pNotify) override;

  _tagPDE_PD_BGSETTINGS& GetSettings() { return m_Settings; }

  // The page's new background object, placed and inserted (first, or last
  // when on top); null when no form could be made.
  CPDF_FormObject* AddAsPageObject(CPDF_Page* pPage);
  // Whether the working settings draw other content than the loaded ones.
  BOOL ContentChanged() const;
  // A dictionary named "Background".
  static BOOL IsBackgroundGroup(const CPDF_Dictionary* pDict);
  // "[left,top,right,bottom]" with six decimals.
  static CFX_ByteString PageBoxKey(const CFX_FloatRect& box);

 private:
  void BuildColourForm(CPDF_FormObject* pForm, const CFX_FloatRect& box);
  CPDF_FormObject* NewBackgroundForm();
  void ReleaseForms();
  void ReleaseForm(std::unique_ptr<CPDF_FormObject>& pForm);
  // The group of the element: /OCGs of the membership dictionary, or the
  // dictionary itself when it is the group.
  CPDF_Dictionary* ElementGroup() const;
  void SetGroupStates(CPDF_Dictionary* pGroup);
  void RecordAndReplaceSettings(CPDF_FormObject* pForm);

  _tagPDE_PD_BGSETTINGS m_Settings;
  BOOL m_bRewriteSettings = FALSE;
  std::unique_ptr<CPDF_FormObject> m_pCachedForm;
  std::map<CFX_ByteString, std::unique_ptr<CPDF_FormObject>> m_ColourForms;
};
