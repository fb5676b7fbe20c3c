#pragma once

// The Add Watermark dialog's preview drawer: the text or the source picture
// of the working settings, drawn beneath the page content (pre-draw) or over
// it (post-draw) as its Location says, never both.

#include <memory>

#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/preview/IPDE_PDPreDraw.h"
#include "pagedesign/preview/IPDE_PD_PostDraw.h"
#include "pagedesign/preview/PreviewDrawerSource.h"

class IPDE_App;
class PDE_WARTEMARK_SETTINS;

class CPDE_PDWatermarkView : public IPDE_PD_PostDraw, public IPDE_PDPreDraw, public IPDE_PDFoundNotify {
 public:
  CPDE_PDWatermarkView(PDE_WARTEMARK_SETTINS* pSettings, IPDE_App* pApp);
  ~CPDE_PDWatermarkView() override;

  void OnPostDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) override;
  void OnPreDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) override;
  void OnSourceFound(std::unique_ptr<CFX_DIBitmap> bitmap) override;

  int LoadSourceFile(CPDE_PageDesignModule* pModule);
  void SetSourcePage(int pageIndex);
  PreviewSource* GetSource() const { return m_Source.Get(); }
  int GetSourcePageCount() const { return m_Source.GetPageCount(); }

 private:
  void Draw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice);

  PreviewDrawerSource m_Source;
  PDE_WARTEMARK_SETTINS* m_pSettings;
  IPDE_App* m_pApp;
};
