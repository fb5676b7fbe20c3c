#pragma once

// The annotation handler of free-text comments ("FreeText"): makes a
// CPDE_FreeTextAnnot for every loaded or created free-text annotation and
// draws it from its appearance, writing the appearance first when the
// annotation has a default appearance but no stream of its own. Moves,
// resizes and pastes regenerate the appearance like every comment's.

#include "annot/markup/CPDE_MarkupAnnotHandler.h"

class CPDE_FreeTextAnnotModule;

class CPDE_FreeTextAnnotHandler : public CPDE_MarkupAnnotHandler {
 public:
  CPDE_FreeTextAnnotHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule)
      : CPDE_MarkupAnnotHandler(pApp), m_pModule(pModule) {}

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  int CanMove(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  int CanResize(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "FreeText"; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "FreeTextAnnotHandler"; }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;

  CPDE_FreeTextAnnotModule* GetModule() const { return m_pModule; }

 private:
  CPDE_FreeTextAnnotModule* m_pModule;
};
