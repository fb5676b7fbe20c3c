#include "annot/freetext/CPDE_FreeTextAnnotHandler.h"

#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/markup/markup_utilities.h"
#include "engine/pdf/CPDF_Dictionary.h"

int CPDE_FreeTextAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  IPDE_App* pApp = GetApp();
  for (const char* tool : {"Annot", "Hand", "Typewriter", "Textbox", "Callout"})
    if (MKA_ToolNameIs(pApp, tool))
      return 1;
  return 0;
}

CReader_Annot* CPDE_FreeTextAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  return new CPDE_FreeTextAnnot(pPDFAnnot, pPage);
}

CFX_WideString& CPDE_FreeTextAnnotHandler::GetPropertiesTitle(CFX_WideString& title,
                                                              const CFX_ByteString& kindName) {
  if (kindName == "TypeWriter")
    title = u"Typewriter Properties";
  else if (kindName == "CallOut")
    title = u"Callout Properties";
  else
    title = u"Text Box Properties";
  return title;
}

int CPDE_FreeTextAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                      CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                      int nOption2) {
  // A free-text annotation of another program may come with "DA" only.
  if (auto* pFreeText = dynamic_cast<CPDE_FreeTextAnnot*>(pAnnot)) {
    CPDF_Dictionary* pDict = pFreeText->GetAnnotDict();
    if (pDict && !pDict->GetDict("AP") && pDict->KeyExist("DA"))
      pFreeText->ResetAppearance();
  }
  return CPDE_MarkupAnnotHandler::OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
}
