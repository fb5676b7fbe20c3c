// The drawing hooks: each call is either dropped (IgnoreBackground), handed
// to the engine first and its area recorded for capture (GDI punt mode), or
// written by the page writers.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ddi/engine_services.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/shading_writer.h"
#include "printer/driver/spoolix_drv_entry.h"
#include "printer/driver/text_writer.h"

namespace {

RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// The source rectangle of a call that gives only a source point: the
// destination's size from that point.
RECTL SourceRect(const POINTL* src, const RECTL& dest) {
  const POINTL origin = src ? *src : POINTL{0, 0};
  const RECTL d = Ordered(dest);
  // Sizes and ends in 64 bits, the ends kept inside a LONG.
  auto end = [](LONG from, LONG low, LONG high) {
    return static_cast<LONG>(std::min<int64_t>(int64_t{from} + (int64_t{high} - low), INT32_MAX));
  };
  return RECTL{origin.x, origin.y, end(origin.x, d.left, d.right), end(origin.y, d.top, d.bottom)};
}

// The bounds of a path in pixels: left and top truncated, right and bottom
// rounded up.
RECTL PathBounds(PATHOBJ* ppo) {
  RECTFX box = {0, 0, 0, 0};
  PATHOBJ_vGetBounds(ppo, &box);
  return RECTL{box.xLeft / 16, box.yTop / 16, static_cast<LONG>((int64_t{box.xRight} + 15) / 16),
               static_cast<LONG>((int64_t{box.yBottom} + 15) / 16)};
}

bool IsPng(SURFOBJ* pso) { return pso && pso->iBitmapFormat == BMF_PNG; }

// The job of a hook's surface, or null when the call has nowhere to go.
CFXC_JobContext* JobOf(SURFOBJ* pso, PDEV** pdevOut) {
  PDEV* pdev = PdevOf(pso);
  if (pdevOut) *pdevOut = pdev;
  return pdev ? pdev->m_pJob : nullptr;
}

// A pattern cell's drawing lies at no place of the page: it is written,
// never drawn into the surface or captured.
bool Punting(PDEV* pdev) {
  return pdev->m_nGDIPunt != 0 && !(pdev->m_pJob && pdev->m_pJob->InPatternCell());
}

// Whitens the punt surface before the engine draws into it or reads it, when
// it still holds the last page.
void ReadySurface(PDEV* pdev, SURFOBJ* pso) {
  if (!pdev->m_bSurfaceStale || !pso || pso->hsurf != pdev->m_hStaleSurface || !pso->pvBits) return;
  std::memset(pso->pvBits, 0xFF, pso->cjBits);
  pdev->m_bSurfaceStale = false;
}
void ReadySurfaces(PDEV* pdev, SURFOBJ* target, SURFOBJ* source) {
  ReadySurface(pdev, target);
  ReadySurface(pdev, source);
}

// Takes the edges the escape gave the next blit's destination within their
// pixels: pictures placed at `dest` go there.
void TakePictureOffsets(PDEV* pdev, CFXC_JobContext* job, const RECTL& dest) {
  if (!pdev->m_bPictureOffsetsPending) return;
  pdev->m_bPictureOffsetsPending = FALSE;
  if (!job) return;
  const LONG* o = pdev->m_PictureOffsets;
  const double u = GLYPH_OFFSET_UNITS;
  job->m_ExactDests[{dest.left, dest.top, dest.right, dest.bottom}] = {
      dest.left + o[0] / u, dest.top + o[1] / u, dest.right + o[2] / u, dest.bottom + o[3] / u};
}

// Takes the parallelogram the escape gave the next blit's picture: pictures
// placed at `dest` go onto it.
void TakePictureCorners(PDEV* pdev, CFXC_JobContext* job, const RECTL& dest) {
  const bool pending = pdev->m_bPictureCornersPending != FALSE;
  pdev->m_bPictureCornersPending = FALSE;
  if (!job) return;
  // A blit without corners lies on its rectangle, whatever an earlier one
  // on the same rectangle lay on.
  if (!pending) {
    job->m_PlacedDests.erase({dest.left, dest.top, dest.right, dest.bottom});
    return;
  }
  const LONG* c = pdev->m_PictureCorners;
  std::array<double, 6> corners;
  for (int i = 0; i < 6; ++i) corners[i] = c[i] / 16.0;
  job->m_PlacedDests[{dest.left, dest.top, dest.right, dest.bottom}] = corners;
}

// The opacity the escape gave the next path or string: it holds for that
// one drawing, painted inside "q /A.. gs ... Q" (null: opaque).
class AlphaScope {
 public:
  AlphaScope(PDEV* pdev, CFXC_JobContext* job) : job_(job) {
    const bool pending = pdev->m_bAlphaPending != FALSE;
    pdev->m_bAlphaPending = FALSE;
    const CONSTANTALPHA& a = pdev->m_Alpha;
    if (!pending || !job || (a.iFill >= 255 && a.iStroke >= 255 && a.iBlend == 0)) return;
    FlushText(job);
    job->GetPageContent() += "q /" + job->UseAlphaState(a.iFill, a.iStroke, a.iBlend) + " gs ";
    open_ = true;
  }
  ~AlphaScope() {
    if (!open_) return;
    FlushText(job_);
    job_->GetPageContent() += "Q ";
    // What the bracket set is gone after it.
    ResetGraphicsCache(job_);
  }
  AlphaScope(const AlphaScope&) = delete;
  AlphaScope& operator=(const AlphaScope&) = delete;

 private:
  CFXC_JobContext* job_;
  bool open_ = false;
};

// A blit whose source replaces what lies below (no mask, a plain source
// copy) keeps its picture in GDI punt mode too: what the engine drew before
// it is captured first, then the picture is written as it came, never
// redrawn and captured as a raster.
bool DirectImage(PDEV* pdev, CFXC_JobContext* job, SURFOBJ* pso, SURFOBJ* psoSrc,
                 SURFOBJ* psoMask, bool plainCopy) {
  if (!psoSrc) return false;
  if (!Punting(pdev)) return true;
  if (psoMask || !plainCopy) return false;
  FlushPendingGraphics(job, pso);
  return true;
}

}  // namespace

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
               POINTL* pptlBrush, ROP4 rop4) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoTrg, &pdev);
    if (!pdev || !job || !prclTrg) return TRUE;
    const RECTL dest = Ordered(*prclTrg);
    TakePictureOffsets(pdev, job, dest);
    TakePictureCorners(pdev, job, dest);
    // A 1-bit stencil painted with a brush is an image mask in either mode.
    if (psoSrc && !psoMask && psoSrc->iBitmapFormat == BMF_1BPP &&
        (rop4 == 0xB8B8 || rop4 == 0xE2E2)) {
      UpdateClip(job, psoTrg, pco, &dest);
      if (Punting(pdev)) FlushPendingGraphics(job, psoTrg);
      if (DrawStencilImage(job, psoSrc, pxlo, dest, SourceRect(pptlSrc, dest), pbo, rop4))
        return TRUE;
    }
    if (pdev->m_nIgnoreBackground && FXC_IsDestinationDependentRop(rop4)) return TRUE;
    UpdateClip(job, psoTrg, pco, &dest);
    AlphaScope alpha(pdev, job);
    // PNG sources are pictures whatever the operation.
    const bool png = IsPng(psoSrc);
    if (DirectImage(pdev, job, psoTrg, psoSrc, png ? nullptr : psoMask,
                    png || (rop4 & 0xFFFF) == 0xCCCC)) {
      DrawImage(job, psoSrc, pxlo, dest, SourceRect(pptlSrc, dest));
      return TRUE;
    }
    if (!Punting(pdev)) {
      if (!psoSrc && !psoMask) FillRect(job, psoTrg, dest, pbo, rop4);
      return TRUE;
    }
    if (pdev->m_bNoBackdrop && !psoSrc && !psoMask && FillRect(job, psoTrg, dest, pbo, rop4)) return TRUE;
    ReadySurfaces(pdev, psoTrg, psoSrc);
    EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    if (!psoSrc && !psoMask && FillRect(job, psoTrg, dest, pbo, rop4)) return TRUE;
    AddDirtyRect(job, dest);
    return TRUE;
  });
}

BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoDest, &pdev);
    if (!pdev || !job || !prclDest) return TRUE;
    const RECTL dest = Ordered(*prclDest);
    UpdateClip(job, psoDest, pco, &dest);
    if (!Punting(pdev) || DirectImage(pdev, job, psoDest, psoSrc, nullptr, true)) {
      if (psoSrc) DrawImage(job, psoSrc, pxlo, dest, SourceRect(pptlSrc, dest));
      return TRUE;
    }
    ReadySurfaces(pdev, psoDest, psoSrc);
    EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    AddDirtyRect(job, dest);
    return TRUE;
  });
}

BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoDest, &pdev);
    if (!pdev || !job || !prclDest || !prclSrc) return TRUE;
    const RECTL dest = Ordered(*prclDest);
    TakePictureOffsets(pdev, job, dest);
    TakePictureCorners(pdev, job, dest);
    UpdateClip(job, psoDest, pco, &dest);
    AlphaScope alpha(pdev, job);
    if (!Punting(pdev) ||
        DirectImage(pdev, job, psoDest, psoSrc, IsPng(psoSrc) ? nullptr : psoMask, true)) {
      if (psoSrc) DrawImage(job, psoSrc, pxlo, *prclDest, *prclSrc, FALSE, iMode == HALFTONE);
      return TRUE;
    }
    ReadySurfaces(pdev, psoDest, psoSrc);
    EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                  pptlMask, iMode);
    AddDirtyRect(job, dest);
    return TRUE;
  });
}

BOOL DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                      RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                      BRUSHOBJ* pbo, DWORD rop4) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoDest, &pdev);
    if (!pdev || !job || !prclDest || !prclSrc) return TRUE;
    const RECTL dest = Ordered(*prclDest);
    TakePictureOffsets(pdev, job, dest);
    TakePictureCorners(pdev, job, dest);
    if (psoSrc && !psoMask && psoSrc->iBitmapFormat == BMF_1BPP &&
        (rop4 == 0xB8B8 || rop4 == 0xE2E2)) {
      UpdateClip(job, psoDest, pco, &dest);
      if (Punting(pdev)) FlushPendingGraphics(job, psoDest);
      if (DrawStencilImage(job, psoSrc, pxlo, *prclDest, *prclSrc, pbo, rop4)) return TRUE;
    }
    if (pdev->m_nIgnoreBackground && FXC_IsDestinationDependentRop(rop4)) return TRUE;
    UpdateClip(job, psoDest, pco, &dest);
    const ULONG rop3 = rop4 & 0xFF;
    if (!Punting(pdev) ||
        DirectImage(pdev, job, psoDest, psoSrc, psoMask, rop3 == 0xCC || rop3 == 0x33)) {
      // Source copy and inverted source copy are images (the latter with
      // its colours inverted); the other operations whose source bits are
      // copied or inverted (bits 2-4 giving 3 or 4) have no image form.
      const ULONG kind = (rop3 >> 2) & 7;
      if (psoSrc && (rop3 == 0xCC || rop3 == 0x33 || (kind != 3 && kind != 4)))
        DrawImage(job, psoSrc, pxlo, *prclDest, *prclSrc, rop3 == 0x33);
      return TRUE;
    }
    ReadySurfaces(pdev, psoDest, psoSrc);
    EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                     pptlMask, iMode, pbo, rop4);
    AddDirtyRect(job, dest);
    return TRUE;
  });
}

BOOL DrvAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   RECTL* prclDest, RECTL* prclSrc, BLENDOBJ* pBlendObj) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoDest, &pdev);
    if (!pdev || !job || !prclDest || !prclSrc) return TRUE;
    if (pdev->m_nIgnoreBackground) return TRUE;
    const RECTL dest = Ordered(*prclDest);
    TakePictureOffsets(pdev, job, dest);
    TakePictureCorners(pdev, job, dest);
    PictureAlpha given;
    const bool hasAlpha = pdev->m_bPictureAlphaPending != FALSE;
    pdev->m_bPictureAlphaPending = FALSE;
    if (hasAlpha) {
      given.width = pdev->m_PictureAlphaWidth;
      given.height = pdev->m_PictureAlphaHeight;
      given.values = std::move(pdev->m_PictureAlpha);
      given.matte = std::move(pdev->m_PictureMatte);
      pdev->m_PictureAlpha.clear();
      pdev->m_PictureMatte.clear();
    }
    UpdateClip(job, psoDest, pco, &dest);
    AlphaScope alpha(pdev, job);
    // Alpha becomes the picture's soft mask where the file can hold one.
    if (psoSrc && (!Punting(pdev) || DirectImage(pdev, job, psoDest, psoSrc, nullptr, true)) &&
        DrawAlphaImage(job, psoSrc, pxlo, *prclDest, *prclSrc, pBlendObj, hasAlpha ? &given : nullptr))
      return TRUE;
    if (!Punting(pdev)) {
      if (psoSrc) DrawImage(job, psoSrc, pxlo, *prclDest, *prclSrc);
      return TRUE;
    }
    ReadySurfaces(pdev, psoDest, psoSrc);
    EngAlphaBlend(psoDest, psoSrc, pco, pxlo, prclDest, prclSrc, pBlendObj);
    AddDirtyRect(job, dest);
    return TRUE;
  });
}

BOOL DrvTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       RECTL* prclDst, RECTL* prclSrc, ULONG iTransColor, ULONG ulReserved) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoDst, &pdev);
    if (!pdev || !job || !prclDst || !prclSrc) return TRUE;
    if (pdev->m_nIgnoreBackground) return TRUE;
    const RECTL dest = Ordered(*prclDst);
    UpdateClip(job, psoDst, pco, &dest);
    if (!Punting(pdev)) {
      if (psoSrc) DrawImage(job, psoSrc, pxlo, *prclDst, *prclSrc);
      return TRUE;
    }
    ReadySurfaces(pdev, psoDst, psoSrc);
    EngTransparentBlt(psoDst, psoSrc, pco, pxlo, prclDst, prclSrc, iTransColor, ulReserved);
    AddDirtyRect(job, dest);
    return TRUE;
  });
}

BOOL DrvGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                     ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                     POINTL* pptlDitherOrg, ULONG ulMode) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoDest, &pdev);
    if (!pdev || !job || !prclExtents) return TRUE;
    if (pdev->m_nIgnoreBackground) return TRUE;
    const RECTL extents = Ordered(*prclExtents);
    UpdateClip(job, psoDest, pco, &extents);
    // A gradient is a shading of the file in either mode: in GDI punt mode
    // what the engine drew before it is captured first, and the gradient is
    // never captured as a raster (whose rectangle would cover what lies
    // around it, text the engine does not draw included).
    if (Punting(pdev)) FlushPendingGraphics(job, psoDest);
    // The shading the mesh stands for, when the application named it.
    const bool named = pdev->m_bShadingPending != FALSE;
    pdev->m_bShadingPending = FALSE;
    if (named && DrawShading(job, pdev->m_Shading, pdev->m_ShadingColors)) return TRUE;
    DrawGradient(job, psoDest, pVertex, nVertex, pMesh, nMesh, extents, ulMode);
    return TRUE;
  });
}

BOOL DrvPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco,
               XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlBrushOrg, POINTFIX* pptfx,
               RECTL* prcl, POINTL* pptl, ULONG iMode) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(psoTrg, &pdev);
    if (!pdev || !job || !pptfx || !prcl) return TRUE;
    // The corners A (upper left), B (upper right), C (lower left) in pixels
    // and the fourth, B + C - A.
    const POINTL points[3] = {{pptfx[0].x / 16, pptfx[0].y / 16},
                              {pptfx[1].x / 16, pptfx[1].y / 16},
                              {pptfx[2].x / 16, pptfx[2].y / 16}};
    const POINTL fourth{points[1].x + points[2].x - points[0].x,
                        points[1].y + points[2].y - points[0].y};
    const RECTL box{std::min({points[0].x, points[1].x, points[2].x, fourth.x}),
                    std::min({points[0].y, points[1].y, points[2].y, fourth.y}),
                    std::max({points[0].x, points[1].x, points[2].x, fourth.x}),
                    std::max({points[0].y, points[1].y, points[2].y, fourth.y})};
    UpdateClip(job, psoTrg, pco, &box);
    AlphaScope alpha(pdev, job);
    if (!Punting(pdev) || DirectImage(pdev, job, psoTrg, psoSrc, psoMsk, true)) {
      if (psoSrc) DrawParallelogramImage(job, psoSrc, pxlo, points, *prcl);
      return TRUE;
    }
    ReadySurfaces(pdev, psoTrg, psoSrc);
    EngPlgBlt(psoTrg, psoSrc, psoMsk, pco, pxlo, pca, pptlBrushOrg, pptfx, prcl, pptl, iMode);
    AddDirtyRect(job, box);
    return TRUE;
  });
}

BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* prclBounds, MIX mix) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(pso, &pdev);
    if (!pdev || !job) return TRUE;
    if (pdev->m_nIgnoreBackground && FXC_IsDestinationDependentMix(mix)) return TRUE;
    if (Punting(pdev)) {
        ReadySurface(pdev, pso);
        EngLineTo(pso, pco, pbo, x1, y1, x2, y2, prclBounds, mix);
    }
    UpdateClip(job, pso, pco, prclBounds);
    DrawLine(job, pso, x1, y1, x2, y2, pbo, mix);
    return TRUE;
  });
}

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(pso, &pdev);
    if (!pdev || !job || !ppo) return TRUE;
    if (pdev->m_nIgnoreBackground && FXC_IsDestinationDependentMix(mix)) return TRUE;
    const RECTL bounds = PathBounds(ppo);
    UpdateClip(job, pso, pco, &bounds);
    AlphaScope alpha(pdev, job);
    const bool written = DrawPath(job, pso, ppo, pxo, pbo, nullptr, pptlBrushOrg, plineattrs, mix, 0);
    if (Punting(pdev) && !(pdev->m_bNoBackdrop && written)) {
        ReadySurface(pdev, pso);
        EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
    }
    return TRUE;
  });
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(pso, &pdev);
    if (!pdev || !job || !ppo) return TRUE;
    if (pdev->m_nIgnoreBackground && FXC_IsDestinationDependentMix(mix)) return TRUE;
    const RECTL bounds = PathBounds(ppo);
    UpdateClip(job, pso, pco, &bounds);
    AlphaScope alpha(pdev, job);
    // A fill with a tiling pattern is not drawn into the surface in the
    // brush's plain colour.
    const bool patterned = job->m_nPendingPattern != 0;
    const bool written = DrawPath(job, pso, ppo, nullptr, nullptr, pbo, pptlBrushOrg, nullptr, mix, flOptions);
    if (Punting(pdev) && !(pdev->m_bNoBackdrop && written) && !(patterned && written)) {
        ReadySurface(pdev, pso);
        EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
    }
    return TRUE;
  });
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(pso, &pdev);
    if (!pdev || !job || !ppo) return TRUE;
    if (pdev->m_nIgnoreBackground && FXC_IsDestinationDependentMix(mixFill)) return TRUE;
    const RECTL bounds = PathBounds(ppo);
    UpdateClip(job, pso, pco, &bounds);
    AlphaScope alpha(pdev, job);
    const bool written = DrawPath(job, pso, ppo, pxo, pboStroke, pboFill, pptlBrushOrg, plineattrs,
                                  mixFill, flOptions);
    if (Punting(pdev) && !(pdev->m_bNoBackdrop && written)) {
        ReadySurface(pdev, pso);
        EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg,
                           mixFill, flOptions);
    }
    return TRUE;
  });
}

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix) {
  return FXC_GuardHook<BOOL>(FALSE, [&]() -> BOOL {
    PDEV* pdev = nullptr;
    CFXC_JobContext* job = JobOf(pso, &pdev);
    if (!pdev) return TRUE;
    // The escape's painting holds for this string only.
    const TEXTRENDER render = pdev->m_TextRender;
    const bool rendered = pdev->m_bTextRenderPending != FALSE;
    pdev->m_bTextRenderPending = FALSE;
    std::vector<std::pair<ULONG, std::u16string>> glyphTexts;
    if (pdev->m_bGlyphTextPending) glyphTexts.swap(pdev->m_GlyphTexts);
    pdev->m_bGlyphTextPending = FALSE;
    std::vector<LONG> glyphWidths;
    if (pdev->m_bGlyphWidthsPending) glyphWidths.swap(pdev->m_GlyphWidths);
    pdev->m_bGlyphWidthsPending = FALSE;
    std::vector<std::pair<ULONG, int>> glyphCodes;
    if (pdev->m_bGlyphCodesPending) glyphCodes.swap(pdev->m_GlyphCodes);
    pdev->m_bGlyphCodesPending = FALSE;
    std::vector<std::pair<LONG, LONG>> glyphOffsets;
    if (pdev->m_bGlyphOffsetsPending) glyphOffsets.swap(pdev->m_GlyphOffsets);
    pdev->m_bGlyphOffsetsPending = FALSE;
    FXC_Type3Glyphs type3;
    const bool hasType3 = pdev->m_bType3GlyphsPending != FALSE;
    if (hasType3) std::swap(type3, pdev->m_Type3Glyphs);
    pdev->m_bType3GlyphsPending = FALSE;
    if (!job) return TRUE;
    const int version = FXC_GetWindowsVersionNumber();
    const bool invisible = rendered && render.iMode == TEXT_RENDER_INVISIBLE;
    if (Punting(pdev) && version >= 501 && version <= 600 && !invisible) {
        ReadySurface(pdev, pso);
        EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    }
    UpdateClip(job, pso, pco, nullptr);
    AlphaScope alpha(pdev, job);
    DrawText(job, pso, pstro, pfo, prclOpaque, pboFore, pboOpaque, rendered ? &render : nullptr,
             glyphTexts, glyphWidths, glyphCodes, glyphOffsets, hasType3 ? &type3 : nullptr);
    return TRUE;
  });
}
