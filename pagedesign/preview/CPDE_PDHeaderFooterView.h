#pragma once

// The Add Header and Footer dialog's preview drawer: dotted blue guides at
// the margins and the six texts, their macros expanded for the previewed
// page, over the page content.

#include "pagedesign/preview/IPDE_PD_PostDraw.h"

class IPDE_App;
class _tagPDE_PD_HAFSETTINGS;

class CPDE_PDHeaderFooterView : public IPDE_PD_PostDraw {
 public:
  CPDE_PDHeaderFooterView(_tagPDE_PD_HAFSETTINGS* pSettings, IPDE_App* pApp);
  ~CPDE_PDHeaderFooterView() override;

  void OnPostDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) override;

 private:
  _tagPDE_PD_HAFSETTINGS* m_pSettings;
  IPDE_App* m_pApp;
};

// The margin rectangle of a page in page space: the page box (left, right,
// bottom, top) narrowed by the margins as the page's quarter turns q
// (0..3) put them.
struct PDE_MarginEdges {
  float left, right, top, bottom;
};
PDE_MarginEdges MarginEdgesFor(int q, float left, float right, float bottom, float top, float topMargin,
                               float leftMargin, float bottomMargin, float rightMargin);
