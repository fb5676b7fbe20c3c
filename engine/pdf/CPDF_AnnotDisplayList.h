#pragma once

// The annotations of a page, in "Annots" order, as drawn with the page.

#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Annot.h"

class CFX_RenderDevice;
class CPDF_Page;
class CPDF_RenderContext;
class CPDF_RenderOptions;

// Which annotations DisplayAnnots draws.
#define ANNOTLIST_DRAW_ANNOTS 0x01   // everything but form widgets
#define ANNOTLIST_DRAW_WIDGETS 0x02  // form widgets

class CPDF_AnnotDisplayList {
 public:
  // Reads the page's Annots: dictionaries with a Subtype (and a Type of
  // "Annot" when there is one).
  explicit CPDF_AnnotDisplayList(CPDF_Page* pPage);
  ~CPDF_AnnotDisplayList();

  int Count() const { return static_cast<int>(m_Annots.size()); }
  CPDF_Annot* GetAt(int index) const;
  int GetIndex(const CPDF_Annot* pAnnot) const;

  // Draws the annotations that the flags select, skipping hidden ones, those
  // marked NoView when viewing and those without the Print flag when
  // printing. Annotations without appearance get their border.
  void DisplayAnnots(const CPDF_Page* pPage, CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                     BOOL bPrinting, DWORD dwAnnotFlags, const CPDF_RenderOptions* pOptions);
  // Adds the list to a render context, drawn after its layers.
  void DisplayAnnots(CPDF_Page* pPage, CPDF_RenderContext* pContext, BOOL bPrinting, const CFX_Matrix* pMatrix,
                     DWORD dwAnnotFlags, const CPDF_RenderOptions* pOptions);
  // Whether the annotation would be drawn in that mode.
  static BOOL IsVisible(const CPDF_Annot* pAnnot, BOOL bPrinting, DWORD dwAnnotFlags);

 private:
  std::vector<std::unique_ptr<CPDF_Annot>> m_Annots;
  // Keeps the page's dictionaries (its Annots) loaded while the list lives.
  std::shared_ptr<const void> m_pPageHold;
};
