#include "engine/pdf/CPDF_RenderContext.h"

#include <algorithm>

#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_render.h"

namespace {
void LimitImageCache(const CPDF_RenderOptions* pOptions) {
  if (pOptions && (pOptions->m_Flags & RENDER_LIMITEDIMAGECACHE))
    engine::detail::TrimImageCache(pOptions->m_dwLimitCacheSize);
}
}  // namespace

int CPDF_RenderContext::BandHeightFor(const FX_RECT& clip) {
  const int rows = (std::max(0, clip.Height()) + kBandsPerLayer - 1) / kBandsPerLayer;
  return std::max(kBandHeight, rows);
}

CPDF_RenderContext::CPDF_RenderContext(CPDF_Page* pPage)
    : m_pPage(pPage), m_pDocument(pPage ? pPage->GetDocument() : nullptr) {}

CPDF_RenderContext::CPDF_RenderContext(CPDF_Document* pDoc) : m_pPage(nullptr), m_pDocument(pDoc) {}

CPDF_RenderContext::~CPDF_RenderContext() = default;

void CPDF_RenderContext::AppendObjectList(CPDF_PageObjectHolder* pHolder, const CFX_Matrix* pObject2Device) {
  if (!pHolder) return;
  auto layer = std::make_unique<Layer>();
  layer->pHolder = pHolder;
  if (pObject2Device) layer->matrix = *pObject2Device;
  if (!m_pDocument) m_pDocument = pHolder->GetDocument();
  m_Layers.push_back(std::move(layer));
}

void CPDF_RenderContext::AppendAnnotList(CPDF_AnnotDisplayList* pList, CPDF_Page* pPage, const CFX_Matrix* pUser2Device,
                                         BOOL bPrinting, DWORD dwAnnotFlags) {
  if (!pList) return;
  AnnotLayer layer;
  layer.pList = pList;
  layer.pPage = pPage;
  if (pUser2Device) layer.matrix = *pUser2Device;
  layer.bPrinting = bPrinting;
  layer.flags = dwAnnotFlags;
  m_AnnotLayers.push_back(layer);
}

void CPDF_RenderContext::AppendAnnot(CPDF_Annot* pAnnot, const CFX_Matrix* pUser2Device, int mode) {
  if (!pAnnot) return;
  AnnotLayer layer;
  layer.pAnnot = pAnnot;
  layer.mode = mode;
  if (pUser2Device) layer.matrix = *pUser2Device;
  m_AnnotLayers.push_back(layer);
}

void CPDF_RenderContext::DrawAnnotLayer(CFX_RenderDevice* pDevice, const AnnotLayer& a, const CFX_Matrix& matrix,
                                        const CPDF_RenderOptions* pOptions) {
  if (a.pList) {
    a.pList->DisplayAnnots(a.pPage, pDevice, &matrix, a.bPrinting, a.flags, pOptions);
    return;
  }
  if (!a.pAnnot->DrawAppearance(m_pPage, pDevice, &matrix, static_cast<CPDF_Annot::AppearanceMode>(a.mode), pOptions))
    a.pAnnot->DrawBorder(pDevice, &matrix, pOptions);
}

BOOL CPDF_RenderContext::RecordLayer(Layer* pLayer, const CPDF_RenderOptions* pOptions) {
  if (pLayer->recorded) return TRUE;
  const BOOL bPrinting = pOptions && pOptions->IsPrinting();
  CPDF_PageObjectHolder* pHolder = pLayer->pHolder;
  if (!pHolder->IsForm()) {
    pLayer->recorded = static_cast<CPDF_Page*>(pHolder)->GetRecordedContent(bPrinting);
  } else {
    auto* pForm = static_cast<CPDF_Form*>(pHolder);
    CPDF_StreamAcc acc;
    if (!pForm->GetFormStream() || !acc.LoadAllData(pForm->GetFormStream())) return FALSE;
    CFX_FloatRect bbox = pForm->GetBBox();
    pLayer->recorded = engine::detail::RecordedContent::FromContent(
        pHolder->GetDocument(), acc.GetData(), acc.GetSize(), pForm->GetResources(), pForm->GetFormMatrix(),
        bbox.IsEmpty() ? nullptr : &bbox, bPrinting);
  }
  return pLayer->recorded != nullptr;
}

BOOL CPDF_RenderContext::DrawLayerBand(CFX_RenderDevice* pDevice, Layer* pLayer, int top, int bottom,
                                       const CPDF_RenderOptions* pOptions, BOOL* pHadErrors) {
  FX_RECT band = pDevice->GetClipBox();
  band.top = std::max(band.top, top);
  band.bottom = std::min(band.bottom, bottom);
  if (!pLayer->pHolder->IsForm()) {
    // A page is cut to its page box.
    CFX_FloatRect box = static_cast<CPDF_Page*>(pLayer->pHolder)->GetPageBBox();
    pLayer->matrix.TransformRect(box);
    band.Intersect(box.GetOutterRect());
  }
  if (band.IsEmpty()) return TRUE;
  return pLayer->recorded->Draw(pDevice, pLayer->matrix, band, pOptions, pHadErrors);
}

BOOL CPDF_RenderContext::DoStep(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions, StepState* pState,
                                BOOL* pFailed) {
  if (!pDevice || !pState) return FALSE;
  const FX_RECT clip = pDevice->GetClipBox();
  while (pState->layer < static_cast<int>(m_Layers.size())) {
    Layer* pLayer = m_Layers[pState->layer].get();
    if (pState->nextRow < 0) {
      if (!RecordLayer(pLayer, pOptions)) {
        if (pFailed) *pFailed = TRUE;
        ++pState->layer;
        continue;
      }
      if (pLayer->recorded->HadErrors()) pState->hadErrors = true;
      pState->nextRow = clip.top;
      return TRUE;
    }
    if (pState->nextRow >= clip.bottom) {
      ++pState->layer;
      pState->nextRow = -1;
      continue;
    }
    int top = pState->nextRow;
    pState->nextRow = pState->wholeLayers ? clip.bottom : top + BandHeightFor(clip);
    BOOL hadErrors = FALSE;
    if (!DrawLayerBand(pDevice, pLayer, top, pState->nextRow, pOptions, &hadErrors) && pFailed) *pFailed = TRUE;
    if (hadErrors) pState->hadErrors = true;
    LimitImageCache(pOptions);
    return TRUE;
  }
  if (!pState->annotsDone) {
    pState->annotsDone = true;
    for (const AnnotLayer& a : m_AnnotLayers) DrawAnnotLayer(pDevice, a, a.matrix, pOptions);
    return TRUE;
  }
  return FALSE;
}

BOOL CPDF_RenderContext::Render(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions,
                                const CFX_Matrix* pLastMatrix) {
  if (!pDevice) return FALSE;
  BOOL ok = TRUE;
  for (auto& pLayer : m_Layers) {
    CFX_Matrix saved = pLayer->matrix;
    if (pLastMatrix) pLayer->matrix.Concat(*pLastMatrix);
    if (!RecordLayer(pLayer.get(), pOptions)) {
      ok = FALSE;
    } else {
      if (pLayer->recorded->HadErrors()) ok = FALSE;
      // One pass over the clip box; the drawing splits very large areas itself.
      const FX_RECT clip = pDevice->GetClipBox();
      BOOL hadErrors = FALSE;
      if (!DrawLayerBand(pDevice, pLayer.get(), clip.top, clip.bottom, pOptions, &hadErrors) || hadErrors) ok = FALSE;
    }
    pLayer->matrix = saved;
  }
  for (const AnnotLayer& a : m_AnnotLayers) {
    CFX_Matrix m = a.matrix;
    if (pLastMatrix) m.Concat(*pLastMatrix);
    DrawAnnotLayer(pDevice, a, m, pOptions);
  }
  LimitImageCache(pOptions);
  return ok;
}

BOOL CPDF_RenderContext::RenderContentFragment(CFX_RenderDevice* pDevice, CPDF_Document* pDoc, const BYTE* pData,
                                               DWORD size, CPDF_Dictionary* pResources, const CFX_Matrix* pUser2Device,
                                               const CPDF_RenderOptions* pOptions) {
  if (!pDevice || !pDoc) return FALSE;
  auto recorded = engine::detail::RecordedContent::FromContent(pDoc, pData, size, pResources, CFX_Matrix(), nullptr,
                                                                pOptions && pOptions->IsPrinting());
  if (!recorded) return FALSE;
  return recorded->Draw(pDevice, pUser2Device ? *pUser2Device : CFX_Matrix(), pDevice->GetClipBox(), pOptions);
}
