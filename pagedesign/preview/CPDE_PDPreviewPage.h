#pragma once

// The snapshot of one page behind every live preview: the page fitted into
// the preview window, its content rendered once into a cached bitmap
// (transparent where the page draws nothing, so what the drawers paint
// beneath shows through), its annotations collected as for printing, and the
// matrices that map page space into the preview. An element filter leaves
// the element being edited out of both, without touching the document.

#include <memory>
#include <optional>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_DIBitmap;
class CFX_RenderDevice;
class CPDF_AnnotDisplayList;
class CPDF_Document;
class CPDF_Page;
class CPDF_RenderContext;
class CPDF_RenderOptions;
class IPDE_PDShowElementFilter;
class IPDE_PEDocument;

class CPDE_PDPreviewPage {
 public:
  CPDE_PDPreviewPage();
  ~CPDE_PDPreviewPage();
  CPDE_PDPreviewPage(const CPDE_PDPreviewPage&) = delete;
  CPDE_PDPreviewPage& operator=(const CPDE_PDPreviewPage&) = delete;

  // The open document's page (not owned), parsed when it is not.
  void LoadFromDocument(int pageIndex, IPDE_PEDocument* pDoc);
  // A page loaded here on the engine document and parsed (owned); no page
  // when the document has none of that index.
  void LoadFromPDFDocument(int pageIndex, CPDF_Document* pDoc);
  void ReleasePreviewPage();

  // Fits the page into `rect` (whole page centred with fit 1, full width and
  // top-aligned with fit 0), renders it and collects its annotations; the
  // page's rectangle comes back in `rect`. 1 when a bitmap was made.
  int Layout(FX_RECT& rect, const CPDF_RenderOptions* pOptions, IPDE_PDShowElementFilter* pFilter, int fit);
  // The page content at the rectangle's size.
  std::unique_ptr<CFX_DIBitmap> RenderContent(const CPDF_RenderOptions* pOptions, IPDE_PDShowElementFilter* pFilter);
  // The cached bitmap at the page rectangle (stretched through the extra
  // matrix when one is set), and the annotations over it.
  void DrawContent(CFX_RenderDevice* pDevice);
  void DrawAnnots(CFX_RenderDevice* pDevice);
  // Page space to the preview window: as shown (the page's /Rotate
  // applied), or with the turned page treated as an upright page filling
  // the same rectangle.
  void GetDisplayMatrix(CFX_Matrix& matrix, int asShown) const;
  // A page-space transform applied before the display matrix when the
  // bitmap is drawn; null removes it.
  void SetExtraMatrix(const CFX_Matrix* pMatrix);
  const CFX_Matrix* GetExtraMatrix() const { return m_ExtraMatrix ? &*m_ExtraMatrix : nullptr; }

  int GetPageIndex() const { return m_PageIndex; }
  CPDF_Page* GetPage() const { return m_pPage; }
  CPDF_Document* GetDocument() const { return m_pDocument; }
  FX_RECT GetRect() const { return FX_RECT(m_Left, m_Top, m_Right, m_Bottom); }
  const CFX_DIBitmap* GetBitmap() const { return m_pBitmap.get(); }
  // The annotations that will be drawn (those the filter kept and that
  // print).
  int CountDrawnAnnots() const { return m_DrawnAnnots; }
  // How often the page content was rendered.
  int GetRenderCount() const { return m_RenderCount; }

 private:
  int m_PageIndex = -1;
  int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
  CPDF_Page* m_pPage = nullptr;
  CPDF_Document* m_pDocument = nullptr;
  std::unique_ptr<CPDF_Page> m_pOwnedPage;
  std::unique_ptr<CFX_DIBitmap> m_pBitmap;
  CFX_Matrix m_DisplayMatrix;
  std::unique_ptr<CPDF_AnnotDisplayList> m_pAnnotList;
  std::unique_ptr<CPDF_RenderContext> m_pAnnotContext;
  std::optional<CFX_Matrix> m_ExtraMatrix;
  int m_DrawnAnnots = 0;
  int m_RenderCount = 0;
};

// Whether the page's /Rotate (inherited; integer or real) is an odd
// multiple of 90.
BOOL IsQuarterTurned(const CPDF_Page* pPage);
