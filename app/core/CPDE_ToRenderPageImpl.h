#pragma once

// One page slot of a page viewer: the page's size, its place in the last
// frame, its engine page and its rendering state (tiles, status, annotation
// list, pause, content box). The viewer makes and owns the slots and works
// on their fields directly.

#include <memory>
#include <vector>

#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_PageBitmapCache.h"
#include "app/core/CPDE_ViewerPause.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_DIBitmap;
class CFX_FxgeDevice;
class CPDE_ViewerImpl;
class CPDF_AnnotDisplayList;
class CPDF_Page;
class CPDF_ProgressiveRenderer;
class CPDF_RenderContext;

class CPDE_ToRenderPageImpl : public IPDE_ToRenderPage {
 public:
  // Render status: the engine renderer's values for not finished, done and
  // failed.
  static constexpr int kNotFinished = 0;
  static constexpr int kFinished = 2;
  static constexpr int kFailed = 3;

  // One part of the page: copied from the page drawn whole (the viewer's
  // page cache) or drawn by its own renderer.
  struct Tile {
    Tile();
    ~Tile();
    // Viewport pixels.
    FX_RECT rect;
    std::unique_ptr<CFX_DIBitmap> bitmap;
    std::unique_ptr<CFX_FxgeDevice> device;
    std::unique_ptr<CPDF_RenderContext> context;
    std::unique_ptr<CPDF_ProgressiveRenderer> renderer;
    bool started = false;
    // Waits for the page drawn whole, then copies its part.
    bool fromPage = false;
    bool done = false;
    bool failed = false;
  };

  // The page drawn whole into a bitmap of its own for the page cache. It
  // outlives frames: a scroll does not stop it.
  struct PageJob {
    PageJob();
    ~PageJob();
    PageBitmapKey key;
    std::shared_ptr<CFX_DIBitmap> bitmap;
    std::unique_ptr<CFX_FxgeDevice> device;
    std::unique_ptr<CPDF_RenderContext> context;
    std::unique_ptr<CPDF_ProgressiveRenderer> renderer;
  };

  CPDE_ToRenderPageImpl(CPDE_ViewerImpl* pViewer, int nIndex);
  ~CPDE_ToRenderPageImpl() override;
  CPDE_ToRenderPageImpl(const CPDE_ToRenderPageImpl&) = delete;
  CPDE_ToRenderPageImpl& operator=(const CPDE_ToRenderPageImpl&) = delete;

  // IPDE_ToRenderPage
  void GetPageRect(FX_RECT& rect, int bUpdate) override;
  int GetRenderState() override { return m_bInView; }
  int GetPageIndex() override { return m_nIndex; }
  void GetPageBox(FX_RECT& rect) override;

  // The engine page from the provider, fetched on first need and kept
  // (fetched again when it let go of its dictionaries).
  CPDF_Page* GetPDFPage();
  // The engine page when one was fetched already (never asks the provider).
  CPDF_Page* PeekPDFPage() const { return m_pPDFPage; }
  // Pixel sizes at zoom 1 from the point size, the resolution and rotation.
  void UpdatePixelSize(int dpiX, int dpiY, int nRotation);
  void DropTiles();

  int m_nIndex;
  CPDE_ViewerImpl* m_pViewer;
  // Points, UserUnit applied.
  float m_fWidth = 0;
  float m_fHeight = 0;
  // Pixels at zoom 1 in view orientation.
  int m_nPixelWidth = 0;
  int m_nPixelHeight = 0;
  int m_bInView = 0;
  // Listed among the viewer's active pages (CPDE_ViewerImpl::MarkActive).
  bool m_bActive = false;
  // Viewport pixels, as of the last frame that looked at the page
  // (m_nRectFrame; see CPDE_ViewerImpl::FramePageRect).
  FX_RECT m_Rect;
  uint64_t m_nRectFrame = 0;

  int m_nStatus = kNotFinished;
  std::vector<std::unique_ptr<Tile>> m_Tiles;
  std::unique_ptr<PageJob> m_pPageJob;
  std::unique_ptr<CPDF_AnnotDisplayList> m_pAnnots;
  CPDE_ViewerPause m_Pause;

  // Content box: page pixels at zoom 1, its top-left corner in page space.
  FX_RECT m_ContentBox;
  float m_fContentLeft = 0;
  float m_fContentTop = 0;
  int m_bContentBoxKnown = 0;
  int m_bHasContent = 0;

 private:
  CPDF_Page* m_pPDFPage = nullptr;
  bool m_bPDFPageFetched = false;
};
