#pragma once

// Headers and footers of a page range: up to six texts (left, centre and
// right header and footer) within the page margins, upright whatever the
// page's rotation, with page-number, date and Bates macros expanded for each
// page; stored in the page content or as fixed-print "HeaderFooter"
// annotations, in the "Headers/Footers" group, optionally shrinking the page
// content to make room. A text without page-dependent macros is laid out
// once per pass and shared by every page.

#include <memory>
#include <optional>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"

class CPDF_Form;
class IFX_Edit_FontMap;

class CPDE_PDHeaderFooterElement : public CPDE_PDArtElement {
 public:
  static constexpr int kPositions = 6;

  CPDE_PDHeaderFooterElement(IPDE_PEDocument* pDoc, CPDE_PD_UIMgr* pOwner);
  CPDE_PDHeaderFooterElement(CPDF_Document* pDoc, CPDE_PD_UIMgr* pOwner);
  ~CPDE_PDHeaderFooterElement() override;

  BOOL IsOwnAnnot(CReader_Annot* pAnnot) override;
  BOOL IsOwnPageObject(const CPDF_PageObject* pObj) override;
  int GetKind() const override { return 2; }
  void Reset() override;
  void PrepareAdd() override;
  void PrepareUpdate() override;
  int AddToBatchPage(CPDF_Page* pPage, int pageIndex, CPDF_AnnotDisplayList* pAnnots) override;
  int AddToPage(IPDE_PEPage* pPage) override;
  int UpdateOnPage(IPDE_PEPage* pPage) override;
  int RemoveFromPage(IPDE_PEPage* pPage) override;
  int FinishUpdate(int state) override;
  PDE_PDFoundAt FindOnPage(IPDE_PEPage* pPage) override { return FindOwnObject(pPage, TRUE); }
  void LoadFromAnnot(CReader_Annot* pAnnot, int annotIndex, IPDE_PEPage* pPage, IPDE_PDFoundNotify* pNotify) override;
  void LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                          IPDE_PDFoundNotify* pNotify) override;

  // A "HeaderFooter" annotation for the position appended to the page;
  // *pIndex its index.
  virtual CReader_Annot* AddPositionAnnot(const CFX_WideString& text, int position, IPDE_PEPage* pPage, int* pIndex,
                                          std::unique_ptr<CPDF_FormObject>& slot);
  // The annotation's rectangle, appearance and position form; 1 on success.
  virtual int BuildPositionAppearance(CPDF_Dictionary* pAnnotDict, const CFX_WideString& text, int position,
                                      int pageIndex, CPDF_Page* pPage, std::unique_ptr<CPDF_FormObject>& slot);
  // The position's form object appended to the page (*ppObj); 1 on success.
  virtual int AddPositionPageObject(const CFX_WideString& text, int position, CPDF_Page* pPage, int pageIndex,
                                    CPDF_FormObject** ppObj, std::unique_ptr<CPDF_FormObject>& slot);

  _tagPDE_PD_HAFSETTINGS& GetSettings() { return m_Settings; }
  // The day the date macros show (today's local date when not set).
  void SetToday(const PDE_DATE& today) { m_Today = today; }

  // The expanded text laid out into the form; its box (top at 0, lines
  // going down).
  CFX_FloatRect LayoutPositionText(const CFX_WideString& text, CPDF_Form* pForm);
  CFX_FloatRect MeasurePositionText(const CFX_WideString& text);
  // A page-number or Bates-number macro between "<<" and ">>".
  static BOOL HasPageDependentMacro(const CFX_WideString& text);
  BOOL TextStyleChanged() const;
  CPDF_Dictionary* CreateHeaderFooterGroup();
  // The position's box on the page in user space for a text box.
  CFX_FloatRect PositionBox(const CPDF_Page* pPage, const CFX_FloatRect& textBox, int position) const;

 protected:
  // The "Private" word of this kind's forms.
  virtual const char* OwnWord() const { return "Header"; }
  CFX_WideString Expand(const CFX_WideString& text, int pageIndex, int pageCount, BOOL preview);
  // Removes the page's own objects and annotations of another header/footer
  // and then matches and rebuilds the positions.
  int UpdateObjectsOnPage(IPDE_PEPage* pPage);
  int UpdateAnnotsOnPage(IPDE_PEPage* pPage);
  // Shrinks the page content on Add, and on Update only when the loaded
  // element did not (a page is never shrunk twice by one element).
  void ShrinkPage(CPDF_Page* pPage, int pageIndex, BOOL bUpdate);
  void ReleasePositionForms();

  _tagPDE_PD_HAFSETTINGS m_Settings;
  IFX_Edit_FontMap* m_pTextFontMap = nullptr;
  BOOL m_bSettingsChanged = FALSE;
  std::unique_ptr<CPDF_FormObject> m_PositionForms[kPositions];
  std::optional<PDE_DATE> m_Today;

 private:
  // The form of the position for this page, made or copied from the slot.
  CPDF_FormObject* PositionForm(const CFX_WideString& text, int position, int pageIndex, BOOL bPageObject,
                                std::unique_ptr<CPDF_FormObject>& slot, CFX_WideString* pExpanded,
                                bool* pOwned);
  void WriteAppearance(CPDF_Dictionary* pAnnotDict, const CPDF_Page* pPage, const CFX_FloatRect& textBox,
                       CPDF_FormObject* pForm, int position, BOOL bNewContent);
  IFX_Edit_FontMap* FontMap();
};
