#pragma once

// The Add Background dialog's preview drawer: the colour or the source
// picture of the working settings, drawn beneath the page content of the
// previewed page (whatever the Location setting says).

#include <memory>

#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/preview/IPDE_PDPreDraw.h"
#include "pagedesign/preview/PreviewDrawerSource.h"

class _tagPDE_PD_BGSETTINGS;

class CPDE_PDBackgroundView : public IPDE_PDPreDraw, public IPDE_PDFoundNotify {
 public:
  CPDE_PDBackgroundView();
  ~CPDE_PDBackgroundView() override;

  void OnPreDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) override;
  void OnSourceFound(std::unique_ptr<CFX_DIBitmap> bitmap) override;

  // The working settings the dialog edits (not owned).
  void SetSettings(_tagPDE_PD_BGSETTINGS* pSettings) { m_pSettings = pSettings; }
  int LoadSourceFile(CPDE_PageDesignModule* pModule);
  void SetSourcePage(int pageIndex);
  PreviewSource* GetSource() const { return m_Source.Get(); }
  int GetSourcePageCount() const { return m_Source.GetPageCount(); }

 private:
  _tagPDE_PD_BGSETTINGS* m_pSettings = nullptr;
  PreviewDrawerSource m_Source;
};
