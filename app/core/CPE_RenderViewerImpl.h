#pragma once

// An off-screen viewer of a document view's pages for a module: an embedded
// page viewer over the view's document that keeps the view's rotation and
// places a page point at the centre of a bitmap of the module's size at a
// zoom. The module fetches the bitmap and drives the rendering; its handler
// hears when rendering starts and finishes.

#include <memory>

#include "api/IPDE_ViewerEventHandler.h"
#include "api/IReader_DispViewer.h"
#include "engine/core/fx_system.h"

class CPE_RenderViewerImpl;
class IPDE_DocView;
class IPDE_PDViewer;
class IReader_DispViewerHandler;

// The inner viewer's event handler: workspace background, page frames and
// shadows, and the start and end of rendering passed to the module.
class CPE_RenderViewerEventHandlerImpl : public IPDE_ViewerEventHandler {
 public:
  // The application-workspace colour the background is cleared to.
  static constexpr FX_ARGB kWorkspaceColor = 0xFFABABAB;

  CPE_RenderViewerEventHandlerImpl(IReader_DispViewerHandler* pHandler, CPE_RenderViewerImpl* pViewer)
      : m_pHandler(pHandler), m_pViewer(pViewer) {}

  void OnEraseBackground(CFX_DIBitmap* pBitmap) override;
  void OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) override;
  void OnRenderStart() override;
  void OnRenderFinished() override;

 private:
  IReader_DispViewerHandler* m_pHandler;
  CPE_RenderViewerImpl* m_pViewer;
};

class CPE_RenderViewerImpl : public IReader_DispViewer {
 public:
  CPE_RenderViewerImpl(IPDE_DocView* pDocView, IReader_DispViewerHandler* pHandler);
  ~CPE_RenderViewerImpl() override;
  CPE_RenderViewerImpl(const CPE_RenderViewerImpl&) = delete;
  CPE_RenderViewerImpl& operator=(const CPE_RenderViewerImpl&) = delete;

  void Release() override { delete this; }
  void SetViewSize(int width, int height) override;
  CFX_DIBitmap* GetBitmap() override;
  int Render() override;
  void SetPosition(int nPage, double zoom, float x, float y) override;
  const void* GetTypeTag() override;

  // The page-space point in viewport pixels of the inner viewer.
  void PageToDevice(int nPage, float x, float y, int* pX, int* pY);
  int GetViewWidth() const { return m_nViewWidth; }
  int GetViewHeight() const { return m_nViewHeight; }
  IPDE_PDViewer* GetViewer() const { return m_pViewer; }

 private:
  std::unique_ptr<CPE_RenderViewerEventHandlerImpl> m_pEventHandler;
  IPDE_PDViewer* m_pViewer = nullptr;
  IPDE_DocView* m_pDocView;
  int m_nViewWidth = 0;
  int m_nViewHeight = 0;
  int m_bPositioned = 0;
  double m_dLastZoom = 0;
};

// A new off-screen viewer of the document view (the module releases it).
IReader_DispViewer* NewRenderViewer(IPDE_DocView* pDocView, IReader_DispViewerHandler* pHandler);
