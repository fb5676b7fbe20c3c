#include "engine/pdf/fx_mupdf_render.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/fx_decode_limits.h"
#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/fx_run_limits.h"
#include "engine/pdf/fx_type3_glyphs.h"
#include "engine/pdf/tint_cache.h"

namespace engine::detail {

namespace {
fz_matrix ToFz(const CFX_Matrix& m) { return fz_make_matrix(m.a, m.b, m.c, m.d, m.e, m.f); }

// Notes the fonts that content run with resources `res` used (see
// NoteFontsUsed). Under the document's lock, once no recording checkpoint
// is installed (the walk may read objects: it must not let others in).
void NoteContentFonts(CPDF_Document* pDoc, fz_context* ctx, pdf_document* doc, pdf_obj* res) {
  if (pDoc->GetMutex().IsHeldByThisThread()) NoteFontsUsed(ctx, doc, res);
}

// The same for a page's content (the page's dictionary is object pageNum).
void NotePageFontsUsed(CPDF_Document* pDoc, fz_context* ctx, pdf_document* doc, uint32_t pageNum) {
  if (!pageNum || pageNum > static_cast<uint32_t>(INT32_MAX)) return;
  pdf_obj* page = nullptr;
  pdf_obj* res = nullptr;
  fz_var(page);
  fz_var(res);
  fz_try(ctx) {
    page = pdf_load_object(ctx, doc, static_cast<int>(pageNum));
    res = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
  }
  fz_catch(ctx) { res = nullptr; }
  if (res) NoteContentFonts(pDoc, ctx, doc, res);
  pdf_drop_obj(ctx, page);
}

// The object number of the page drawn: its dictionary's, or the one the
// document lists at its index.
uint32_t PageObjNum(CPDF_Document* pDoc, const CPDF_Dictionary* pPageDict, int index) {
  if (pPageDict && pPageDict->GetObjNum()) return pPageDict->GetObjNum();
  return pDoc->GetPageObjNum(index);
}

// Largest band drawn at once, in pixels, so hostile sizes cannot exhaust memory.
constexpr int64_t kMaxBandPixels = 64LL * 1024 * 1024;
}  // namespace

struct RecordedContent::Impl {
  fz_display_list* list = nullptr;
  bool hadErrors = false;
  // Whether it blends with a non-separable mode (see NewTintSamplingDrawDevice).
  bool nonSeparable = false;
  // Where the content can draw, in user space (its clip), when known.
  bool bounded = false;
  CFX_FloatRect bounds;
  ~Impl() {
    if (list) fz_drop_display_list(GetMuPDFContext(), list);
  }
};

RecordedContent::~RecordedContent() = default;

BOOL RecordedContent::HadErrors() const { return m_pImpl && m_pImpl->hadErrors ? TRUE : FALSE; }

std::unique_ptr<RecordedContent> RecordedContent::FromPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict,
                                                           BOOL bPrinting, const std::atomic<bool>* pAbort,
                                                           const std::atomic<bool>* pAbort2, bool* pStopped,
                                                           const std::atomic<uint64_t>* pResume, int pageIndex) {
  if (pStopped) *pStopped = false;
  if (!pDoc || !pPageDict) return nullptr;
  auto stop = [pAbort, pAbort2] {
    return (pAbort && pAbort->load(std::memory_order_acquire)) || (pAbort2 && pAbort2->load(std::memory_order_acquire));
  };
  if (!pDoc->GetMutex().LockUnlessAborted((pAbort || pAbort2) ? CPDF_DocumentMutex::StopFn(stop) : nullptr)) {
    if (pStopped) *pStopped = true;
    return nullptr;
  }
  // Released at the end unless the checkpoint gave the lock up for good.
  std::unique_lock<CPDF_DocumentMutex> lock(pDoc->GetMutex(), std::adopt_lock);
  const int index = pageIndex >= 0 ? pageIndex : pDoc->GetPageIndex(pPageDict);
  if (index < 0 || !pDoc->SyncToBackendForDrawing()) return nullptr;
  pdf_document* doc = BackendOf(pDoc);
  fz_context* ctx = GetMuPDFContext();
  if (!doc || !ctx) return nullptr;
  std::unique_ptr<RecordedContent> result(new RecordedContent);
  result->m_pImpl = std::make_unique<Impl>();
  const uint32_t pageNum = PageObjNum(pDoc, pPageDict, index);
  std::optional<ScopedBackendPageList> pageList;
  pageList.emplace(pDoc, index, pageNum);
  std::optional<RecordingCheckpoint> checkpoint;
  // A recording stopped when the document is about to change is made
  // again by its caller.
  checkpoint.emplace(pDoc, pAbort, pAbort2, pResume, true);
  const long blendsBefore = NonSeparableBlendsRecorded();
  pdf_page* page = nullptr;
  fz_device* dev = nullptr;
  bool ok = false;
  fz_var(page);
  fz_var(dev);
  fz_var(ok);
  fz_var(pageIndex);
  fz_try(ctx) {
    page = ScopedBackendPageList::LoadPage(ctx, doc, index);
    fz_rect mediabox;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, &mediabox, &pageCtm);
    result->m_pImpl->list = fz_new_display_list(ctx, fz_infinite_rect);
    dev = NewTintCachingListDevice(ctx, result->m_pImpl->list);
    BoundRecording(dev);
    // Content beyond the cap is left out, and the page counts as damaged.
    if (!RunPageContentsBounded(ctx, page, dev, fz_invert_matrix(pageCtm), bPrinting ? "Print" : "View",
                                checkpoint->GetCookie())) {
      result->m_pImpl->hadErrors = true;
      pDoc->NoteDamagedPage();
    }
    fz_close_device(ctx, dev);
    ok = !checkpoint->Stopped();
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    // The page is null when loading it failed: no member access then.
    if (page) fz_drop_page(ctx, &page->super);
  }
  fz_catch(ctx) {
    // Content that fails part-way keeps what was recorded before the fault,
    // so the page still shows; the fault is noted on the result.
    ok = result->m_pImpl->list != nullptr && !checkpoint->Stopped();
    result->m_pImpl->hadErrors = true;
  }
  result->m_pImpl->nonSeparable = NonSeparableBlendsRecorded() != blendsBefore;
  const bool stopped = checkpoint->Stopped();
  checkpoint.reset();
  pageList.reset();
  if (stopped) {
    // Stopped on request or because the document changed meanwhile: no
    // result, and no failure either.
    if (pStopped) *pStopped = true;
    return nullptr;
  }
  if (ok) NotePageFontsUsed(pDoc, ctx, doc, pageNum);
  return ok ? std::move(result) : nullptr;
}

std::unique_ptr<RecordedContent> RecordedContent::FromContent(CPDF_Document* pDoc, const BYTE* pData, DWORD size,
                                                              CPDF_Dictionary* pResources, const CFX_Matrix& matrix,
                                                              const CFX_FloatRect* pClip, BOOL bPrinting) {
  if (!pDoc) return nullptr;
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  if (!pDoc->SyncToBackendForDrawing()) return nullptr;
  pdf_document* doc = BackendOf(pDoc);
  fz_context* ctx = GetMuPDFContext();
  if (!doc || !ctx) return nullptr;
  std::unique_ptr<RecordedContent> result(new RecordedContent);
  result->m_pImpl = std::make_unique<Impl>();
  pdf_obj* res = nullptr;
  fz_buffer* buf = nullptr;
  fz_device* dev = nullptr;
  pdf_processor* proc = nullptr;
  fz_path* path = nullptr;
  fz_default_colorspaces* defaultCs = nullptr;
  bool ok = false;
  const long blendsBefore = NonSeparableBlendsRecorded();
  const long limitsBefore = RunLimitsHit();
  fz_var(res);
  fz_var(defaultCs);
  fz_var(buf);
  fz_var(dev);
  fz_var(proc);
  fz_var(path);
  fz_var(ok);
  fz_try(ctx) {
    if (pResources) res = ObjectToMuPDF(ctx, doc, pResources);
    buf = fz_new_buffer_from_copied_data(ctx, pData ? pData : reinterpret_cast<const BYTE*>(""), size);
    result->m_pImpl->list = fz_new_display_list(ctx, fz_infinite_rect);
    dev = NewTintCachingListDevice(ctx, result->m_pImpl->list);
    fz_matrix ctm = ToFz(matrix);
    if (pClip) {
      path = fz_new_path(ctx);
      fz_rectto(ctx, path, pClip->left, pClip->bottom, pClip->right, pClip->top);
      fz_clip_path(ctx, dev, path, 0, ctm, fz_infinite_rect);
    }
    if (pClip) {
      result->m_pImpl->bounded = true;
      result->m_pImpl->bounds = *pClip;
      matrix.TransformRect(result->m_pImpl->bounds);
    }
    // Default colour spaces, as a page has: without them a nested form whose
    // resources hold colour spaces is not drawn at all.
    defaultCs = fz_new_default_colorspaces(ctx);
    if (res) {
      fz_default_colorspaces* updated = pdf_update_default_colorspaces(ctx, defaultCs, res);
      fz_drop_default_colorspaces(ctx, defaultCs);
      defaultCs = updated;
    }
    proc = pdf_new_run_processor(ctx, dev, ctm, bPrinting ? "Print" : "View", nullptr, defaultCs, nullptr);
    // Content bytes of our own are run directly, with the resources of doc.
    pdf_process_glyph(ctx, proc, doc, res, buf);
    pdf_close_processor(ctx, proc);
    if (res) NoteContentFonts(pDoc, ctx, doc, res);
    if (pClip) fz_pop_clip(ctx, dev);
    fz_close_device(ctx, dev);
    ok = true;
  }
  fz_always(ctx) {
    pdf_drop_processor(ctx, proc);
    fz_drop_default_colorspaces(ctx, defaultCs);
    fz_drop_device(ctx, dev);
    fz_drop_path(ctx, path);
    fz_drop_buffer(ctx, buf);
    pdf_drop_obj(ctx, res);
  }
  fz_catch(ctx) { ok = false; }
  result->m_pImpl->nonSeparable = NonSeparableBlendsRecorded() != blendsBefore;
  // Saves nested past the cap or patterns drawn wider.
  if (RunLimitsHit() != limitsBefore) result->m_pImpl->hadErrors = true;
  return ok ? std::move(result) : nullptr;
}

namespace {

// Pixels of one scratch bitmap (the recolouring path draws into one and
// composites it); the direct path takes bands of up to kMaxBandPixels.
constexpr int64_t kScratchPixels = 16LL * 1024 * 1024;

// Sets the unused byte of 32-bit RGB pixels to 0xFF: MuPDF reads the pixels
// as premultiplied BGRA, so they must be opaque.
void MakeOpaque(CFX_DIBitmap* pBitmap, const FX_RECT& band) {
  for (int y = band.top; y < band.bottom; ++y) {
    uint8_t* p = pBitmap->GetScanline(y) + band.left * 4 + 3;
    for (int x = band.left; x < band.right; ++x, p += 4) *p = 0xFF;
  }
}

void Premultiply(CFX_DIBitmap* pBitmap, const FX_RECT& band) {
  for (int y = band.top; y < band.bottom; ++y) {
    uint8_t* p = pBitmap->GetScanline(y) + band.left * 4;
    for (int x = band.left; x < band.right; ++x, p += 4) {
      const int a = p[3];
      if (a == 255) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
  }
}

void Unpremultiply(CFX_DIBitmap* pBitmap, const FX_RECT& band) {
  for (int y = band.top; y < band.bottom; ++y) {
    uint8_t* p = pBitmap->GetScanline(y) + band.left * 4;
    for (int x = band.left; x < band.right; ++x, p += 4) {
      const int a = p[3];
      if (a == 255) continue;
      if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
    }
  }
}

// Runs the list into a draw device over a BGR pixmap. Content with
// non-separable blend modes is drawn inside a group in RGB: MuPDF weighs
// the channels of those blends as red, green and blue in that order, so
// over BGR pixels they gave other colours. Patterns are tiled over the
// band only (ScopedRunBox, whose scope ends before an error goes on up).
void RunList(fz_context* ctx, fz_display_list* list, fz_device* dev, bool nonSeparable, const fz_matrix& ctm,
             const FX_RECT& band, fz_cookie* pCookie) {
  const fz_rect area = fz_make_rect(band.left, band.top, band.right, band.bottom);
  int code = 0;
  char message[256] = "";
  {
    ScopedRunBox box(dev, area);
    fz_try(ctx) {
      if (nonSeparable) fz_begin_group(ctx, dev, area, fz_device_rgb(ctx), 0, 0, FZ_BLEND_NORMAL, 1);
      fz_run_display_list(ctx, list, dev, ctm, area, pCookie);
      if (nonSeparable) fz_end_group(ctx, dev);
    }
    fz_catch(ctx) {
      code = fz_caught(ctx);
      std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
  }
  if (code) fz_throw(ctx, code, "%s", message);
}

// Draws the list into the device bitmap's own memory over the band: no
// scratch bitmap, no copy. For 32-bit RGB, 24-bit RGB and ARGB targets whose
// clip is a rectangle. A fault part-way keeps what was drawn before it.
bool DrawDirect(fz_context* ctx, fz_display_list* list, bool nonSeparable, CFX_DIBitmap* pTarget,
                const fz_matrix& ctm, const FX_RECT& band, bool thin, BOOL* pHadErrors, fz_cookie* pCookie) {
  const FXDIB_Format format = pTarget->GetFormat();
  if (format == FXDIB_Rgb32) MakeOpaque(pTarget, band);
  if (format == FXDIB_Argb) Premultiply(pTarget, band);
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  bool ok = false;
  const float oldMinWidth = fz_graphics_min_line_width(ctx);
  fz_var(pix);
  fz_var(dev);
  fz_var(ok);
  fz_try(ctx) {
    // 24-bit targets have no alpha byte; the others are drawn as BGRA.
    const bool rgb24 = pTarget->GetFormat() == FXDIB_Rgb;
    unsigned char* samples = pTarget->GetScanline(band.top) + band.left * (rgb24 ? 3 : 4);
    pix = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), band.Width(), band.Height(), nullptr, rgb24 ? 0 : 1,
                                  pTarget->GetPitch(), samples);
    pix->x = band.left;
    pix->y = band.top;
    if (thin) fz_set_graphics_min_line_width(ctx, 1.0f);
    dev = NewTintSamplingDrawDevice(ctx, fz_identity, pix, !nonSeparable);
    BoundImageDecoding(dev);
    RunList(ctx, list, dev, nonSeparable, ctm, band, pCookie);
    fz_close_device(ctx, dev);
    ok = true;
  }
  fz_always(ctx) {
    fz_set_graphics_min_line_width(ctx, oldMinWidth);
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
  }
  fz_catch(ctx) {
    // What was drawn before the fault stays; without a pixmap nothing was.
    ok = pix != nullptr;
    if (pHadErrors) *pHadErrors = TRUE;
  }
  if (format == FXDIB_Argb) Unpremultiply(pTarget, band);
  return ok;
}

// Draws the list into a scratch bitmap over the band, recolours what was
// drawn for the gray and two-colour modes, and composites it onto the
// device through its clip.
bool DrawThroughScratch(fz_context* ctx, fz_display_list* list, bool nonSeparable, CFX_RenderDevice* pDevice,
                        const fz_matrix& ctm, const FX_RECT& band, bool thin, const CPDF_RenderOptions* pOptions,
                        BOOL* pHadErrors, fz_cookie* pCookie) {
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  bool ok = false;
  const float oldMinWidth = fz_graphics_min_line_width(ctx);
  fz_var(pix);
  fz_var(dev);
  fz_var(ok);
  fz_try(ctx) {
    fz_irect box = fz_make_irect(band.left, band.top, band.right, band.bottom);
    pix = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), box, nullptr, 1);
    fz_clear_pixmap(ctx, pix);
    if (thin) fz_set_graphics_min_line_width(ctx, 1.0f);
    dev = NewTintSamplingDrawDevice(ctx, fz_identity, pix, !nonSeparable);
    BoundImageDecoding(dev);
    RunList(ctx, list, dev, nonSeparable, ctm, band, pCookie);
    fz_close_device(ctx, dev);
    ok = true;
  }
  fz_always(ctx) {
    fz_set_graphics_min_line_width(ctx, oldMinWidth);
    fz_drop_device(ctx, dev);
  }
  fz_catch(ctx) {
    // A fault part-way (a glyph that draws itself, a broken image) keeps
    // what was drawn before it.
    ok = pix != nullptr;
    if (pHadErrors) *pHadErrors = TRUE;
  }
  const bool recolour = pOptions && pOptions->m_ColorMode != RENDER_COLOR_NORMAL;
  CFX_DIBitmap bitmap;
  if (ok && bitmap.Create(band.Width(), band.Height(), FXDIB_Argb)) {
    const unsigned char* src = fz_pixmap_samples(ctx, pix);
    const int stride = fz_pixmap_stride(ctx, pix);
    for (int y = 0; y < band.Height(); ++y) {
      const unsigned char* s = src + static_cast<size_t>(y) * stride;
      uint8_t* d = bitmap.GetScanline(y);
      for (int x = 0; x < band.Width(); ++x, s += 4, d += 4) {
        int a = s[3];
        if (a == 0) {
          d[0] = d[1] = d[2] = d[3] = 0;
          continue;
        }
        if (a == 255) {
          std::memcpy(d, s, 4);
        } else {
          // MuPDF's samples are premultiplied; the engine's bitmaps are not.
          d[0] = static_cast<uint8_t>(std::min(255, s[0] * 255 / a));
          d[1] = static_cast<uint8_t>(std::min(255, s[1] * 255 / a));
          d[2] = static_cast<uint8_t>(std::min(255, s[2] * 255 / a));
          d[3] = static_cast<uint8_t>(a);
        }
        if (recolour) {
          FX_ARGB c = pOptions->TranslateColor((static_cast<FX_ARGB>(d[3]) << 24) | (d[2] << 16) | (d[1] << 8) | d[0]);
          d[0] = c & 0xFF;
          d[1] = (c >> 8) & 0xFF;
          d[2] = (c >> 16) & 0xFF;
        }
      }
    }
    ok = pDevice->SetDIBits(&bitmap, band.left, band.top);
  } else {
    ok = false;
  }
  fz_drop_pixmap(ctx, pix);
  return ok;
}

}  // namespace

BOOL RecordedContent::Draw(CFX_RenderDevice* pDevice, const CFX_Matrix& user2Device, const FX_RECT& bandIn,
                           const CPDF_RenderOptions* pOptions, BOOL* pHadErrors, fz_cookie* pCookie) const {
  if (!pDevice || !pDevice->GetBitmap() || !m_pImpl || !m_pImpl->list) return FALSE;
  FX_RECT band = bandIn;
  band.Intersect(pDevice->GetClipBox());
  band.Intersect(FX_RECT(0, 0, pDevice->GetWidth(), pDevice->GetHeight()));
  if (m_pImpl->bounded) {
    // Content with a clip (an appearance, a form) touches only its part of
    // the band: the rest is neither prepared nor walked.
    CFX_FloatRect area = m_pImpl->bounds;
    user2Device.TransformRect(area);
    const FX_RECT pixels = area.GetOutterRect();
    auto grow = [](int v, int by) {
      return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(v) + by, INT_MIN, INT_MAX));
    };
    band.Intersect(FX_RECT(grow(pixels.left, -1), grow(pixels.top, -1), grow(pixels.right, 1), grow(pixels.bottom, 1)));
  }
  if (band.IsEmpty()) return TRUE;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return FALSE;
  CFX_DIBitmap* pTarget = pDevice->GetBitmap();
  const FXDIB_Format format = pTarget->GetFormat();
  const bool recolour = pOptions && pOptions->m_ColorMode != RENDER_COLOR_NORMAL;
  const bool direct = !recolour && !pDevice->HasClipMask() &&
                      (format == FXDIB_Rgb32 || format == FXDIB_Rgb || format == FXDIB_Argb);
  const bool thin = pOptions && (pOptions->m_Flags & RENDER_THINLINE);
  const fz_matrix ctm = ToFz(user2Device);
  // Rows per pass, so that neither MuPDF's own buffers nor the scratch
  // bitmap grow beyond their budget however large the band is.
  const int64_t budget = direct ? kMaxBandPixels : kScratchPixels;
  const int rows = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(band.Height(), budget / band.Width())));
  const bool nonSeparable = m_pImpl->nonSeparable;
  bool ok = true;
  // Images decode within what a page of the device's size can use.
  ScopedPageDecoding decoding(static_cast<int64_t>(pDevice->GetWidth()) * pDevice->GetHeight());
  for (int top = band.top; top < band.bottom && ok && !(pCookie && pCookie->abort); top += rows) {
    FX_RECT part(band.left, top, band.right, std::min(band.bottom, top + rows));
    ok = direct ? DrawDirect(ctx, m_pImpl->list, nonSeparable, pTarget, ctm, part, thin, pHadErrors, pCookie)
                : DrawThroughScratch(ctx, m_pImpl->list, nonSeparable, pDevice, ctm, part, thin, pOptions,
                                     pHadErrors, pCookie);
  }
  if (decoding.Damaged() && pHadErrors) *pHadErrors = TRUE;
  return ok ? TRUE : FALSE;
}

namespace {

// The stored length of the page's contents (a stream or an array of them).
size_t StoredContentBytes(fz_context* ctx, pdf_page* page) {
  auto length = [ctx](pdf_obj* stream) {
    return static_cast<size_t>(std::max(0, pdf_dict_get_int(ctx, stream, PDF_NAME(Length))));
  };
  pdf_obj* contents = pdf_page_contents(ctx, page);
  if (!pdf_is_array(ctx, contents)) return length(contents);
  size_t bytes = 0;
  const int n = pdf_array_len(ctx, contents);
  for (int i = 0; i < n; ++i) bytes += length(pdf_array_get(ctx, contents, i));
  return bytes;
}

// Draws a plain page's recording into the pixmap as RunPlainPage draws the
// page: the same device, and the recorded calls replayed as they were made.
void DrawPlainList(fz_context* ctx, fz_display_list* list, fz_pixmap* pix) {
  fz_device* dev = NewTintSamplingDrawDevice(ctx, fz_identity, pix, true);
  int code = 0;
  char message[256] = "";
  {
    // Patterns are tiled over the pixmap only.
    ScopedRunBox box(dev, fz_rect_from_irect(fz_pixmap_bbox(ctx, pix)));
    fz_try(ctx) {
      BoundImageDecoding(dev);
      fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, nullptr);
      fz_close_device(ctx, dev);
    }
    fz_always(ctx) { fz_drop_device(ctx, dev); }
    fz_catch(ctx) {
      code = fz_caught(ctx);
      std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
  }
  if (code) fz_throw(ctx, code, "%s", message);
}

// Loads the page and, when it is plain, runs its contents into a draw
// device over the bitmap's pixels (see DrawPlainPage) or, with pList, into
// a new display list in the bitmap's pixels (see RecordPlainPage).
DirectDraw RunPlainPage(fz_context* ctx, pdf_document* doc, int index, CFX_DIBitmap* pTarget, fz_matrix user2Device,
                        fz_cookie* cookie, fz_display_list** pList, bool* pCut) {
  DirectDraw result = DirectDraw::kFailed;
  pdf_page* page = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  fz_display_list* list = nullptr;
  fz_var(page);
  fz_var(pix);
  fz_var(dev);
  fz_var(list);
  fz_var(result);
  fz_try(ctx) {
    page = ScopedBackendPageList::LoadPage(ctx, doc, index);
    pdf_obj* res = pdf_page_resources(ctx, page);
    bool plain = !page->transparency;
    for (pdf_obj* name : {PDF_NAME(XObject), PDF_NAME(Shading), PDF_NAME(Pattern)})
      plain = plain && pdf_dict_len(ctx, pdf_dict_get(ctx, res, name)) == 0;
    if (plain && pList && StoredContentBytes(ctx, page) > kMaxPlainRecordingContentBytes) plain = false;
    // Contents with streams left out are drawn as other pages, which report
    // the page damaged.
    if (plain && ContentsHoldImageFilter(ctx, pdf_page_contents(ctx, page))) plain = false;
    if (!plain) {
      result = DirectDraw::kNotPlain;
    } else {
      fz_rect mediabox;
      fz_matrix pageCtm;
      pdf_page_transform(ctx, page, &mediabox, &pageCtm);
      if (pList) {
        list = fz_new_display_list(ctx, fz_infinite_rect);
        dev = fz_new_list_device(ctx, list);
        BoundPlainRecording(dev);
        PrepareType3GlyphsOnTheWay(dev);
      } else {
        pix = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), pTarget->GetWidth(), pTarget->GetHeight(), nullptr,
                                      0, pTarget->GetPitch(), pTarget->GetBuffer());
        dev = NewTintSamplingDrawDevice(ctx, fz_identity, pix, true);
        BoundImageDecoding(dev);
        BoundDrawing(dev);
        PrepareType3GlyphsOnTheWay(dev);
      }
      // As a recording is made (in user space) and then drawn through the
      // matrix.
      *pCut = !RunPageContentsBounded(ctx, page, dev, fz_concat(fz_invert_matrix(pageCtm), user2Device), "View",
                                      cookie);
      fz_close_device(ctx, dev);
      result = DirectDraw::kDrawn;
    }
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    if (page) fz_drop_page(ctx, &page->super);
  }
  fz_catch(ctx) { result = DirectDraw::kFailed; }
  if (pList && result == DirectDraw::kDrawn) {
    *pList = list;
  } else if (list) {
    fz_drop_display_list(ctx, list);
  }
  return result;
}

}  // namespace

namespace {

// A plain page run under the document's lock: drawn into pTarget, or, with
// none, recorded into *pList. As a recording does, the run lets a waiting
// thread (the UI) at the document between pieces of the file it reads, and
// stops if the document changed meanwhile, when a thread waits to change it
// or when pAbort is set. Inline images are decoded when drawn, within the
// target's size.
DirectDraw RunPlainPageLocked(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, int pageIndex, CFX_DIBitmap* pTarget,
                              const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                              fz_display_list** pList, const std::atomic<bool>* pAbort) {
  auto stop = [pAbort] { return pAbort->load(std::memory_order_acquire); };
  if (!pDoc->GetMutex().LockUnlessAborted(pAbort ? CPDF_DocumentMutex::StopFn(stop) : nullptr))
    return DirectDraw::kStopped;
  // Released at the end unless the checkpoint gave the lock up for good.
  std::unique_lock<CPDF_DocumentMutex> lock(pDoc->GetMutex(), std::adopt_lock);
  const int index = pageIndex >= 0 ? pageIndex : pDoc->GetPageIndex(pPageDict);
  if (index < 0 || !pDoc->SyncToBackendForDrawing()) return DirectDraw::kFailed;
  pdf_document* doc = BackendOf(pDoc);
  fz_context* ctx = GetMuPDFContext();
  if (!doc || !ctx) return DirectDraw::kFailed;
  DirectDraw result;
  const uint32_t pageNum = PageObjNum(pDoc, pPageDict, index);
  {
    ScopedBackendPageList pageList(pDoc, index, pageNum);
    RecordingCheckpoint checkpoint(pDoc, pAbort, nullptr, nullptr, true);
    std::optional<ScopedPageDecoding> decoding;
    if (pTarget) decoding.emplace(static_cast<int64_t>(pTarget->GetWidth()) * pTarget->GetHeight());
    const float oldMinWidth = fz_graphics_min_line_width(ctx);
    if (pOptions && (pOptions->m_Flags & RENDER_THINLINE)) fz_set_graphics_min_line_width(ctx, 1.0f);
    bool cut = false;
    result = RunPlainPage(ctx, doc, index, pTarget, ToFz(user2Device), checkpoint.GetCookie(), pList, &cut);
    if (cut) pDoc->NoteDamagedPage();
    fz_set_graphics_min_line_width(ctx, oldMinWidth);
    if (checkpoint.Stopped()) result = DirectDraw::kStopped;
  }
  if (pList && *pList && result != DirectDraw::kDrawn) {
    fz_drop_display_list(ctx, *pList);
    *pList = nullptr;
  }
  if (result == DirectDraw::kDrawn) NotePageFontsUsed(pDoc, ctx, doc, pageNum);
  return result;
}

}  // namespace

DirectDraw DrawPlainPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, int pageIndex, CFX_DIBitmap* pTarget,
                         const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                         const std::atomic<bool>* pAbort) {
  if (!pDoc || !pPageDict || !pTarget || pTarget->GetFormat() != FXDIB_Rgb || !pTarget->GetBuffer())
    return DirectDraw::kFailed;
  if (pOptions && pOptions->m_ColorMode != RENDER_COLOR_NORMAL) return DirectDraw::kNotPlain;
  // The whole bitmap in one pass: a thumbnail, not a page at a high zoom.
  if (static_cast<int64_t>(pTarget->GetWidth()) * pTarget->GetHeight() > kScratchPixels) return DirectDraw::kNotPlain;
  return RunPlainPageLocked(pDoc, pPageDict, pageIndex, pTarget, user2Device, pOptions, nullptr, pAbort);
}

PlainPageRecording::~PlainPageRecording() {
  if (m_pList) fz_drop_display_list(GetMuPDFContext(), m_pList);
}

bool PlainPageRecording::Draw(CFX_DIBitmap* pTarget) const {
  if (!m_pList || !pTarget || pTarget->GetFormat() != FXDIB_Rgb || !pTarget->GetBuffer() ||
      pTarget->GetWidth() != m_nWidth || pTarget->GetHeight() != m_nHeight)
    return false;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return false;
  ScopedPageDecoding decoding(static_cast<int64_t>(m_nWidth) * m_nHeight);
  const float oldMinWidth = fz_graphics_min_line_width(ctx);
  if (m_bThin) fz_set_graphics_min_line_width(ctx, 1.0f);
  fz_pixmap* pix = nullptr;
  bool ok = true;
  fz_var(pix);
  fz_var(ok);
  fz_try(ctx) {
    pix = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), m_nWidth, m_nHeight, nullptr, 0, pTarget->GetPitch(),
                                  pTarget->GetBuffer());
    DrawPlainList(ctx, m_pList, pix);
  }
  fz_always(ctx) {
    fz_drop_pixmap(ctx, pix);
    fz_set_graphics_min_line_width(ctx, oldMinWidth);
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

DirectDraw RecordPlainPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, int pageIndex, int width, int height,
                           const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                           std::unique_ptr<PlainPageRecording>* pRecording, const std::atomic<bool>* pAbort) {
  if (pRecording) pRecording->reset();
  if (!pDoc || !pPageDict || !pRecording || width <= 0 || height <= 0) return DirectDraw::kFailed;
  if (pOptions && pOptions->m_ColorMode != RENDER_COLOR_NORMAL) return DirectDraw::kNotPlain;
  // As DrawPlainPage: a thumbnail, not a page at a high zoom.
  if (static_cast<int64_t>(width) * height > kScratchPixels) return DirectDraw::kNotPlain;
  fz_display_list* list = nullptr;
  const DirectDraw result =
      RunPlainPageLocked(pDoc, pPageDict, pageIndex, nullptr, user2Device, pOptions, &list, pAbort);
  if (list) {
    std::unique_ptr<PlainPageRecording> recording(new PlainPageRecording);
    recording->m_pList = list;
    recording->m_nWidth = width;
    recording->m_nHeight = height;
    recording->m_bThin = pOptions && (pOptions->m_Flags & RENDER_THINLINE);
    *pRecording = std::move(recording);
  }
  return result;
}

std::unique_ptr<CFX_DIBitmap> DecodeImageStream(CPDF_Document* pDoc, const CPDF_Stream* pStream,
                                                const CPDF_Object* pColorSpace) {
  if (!pStream) return nullptr;
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return nullptr;
  std::unique_ptr<std::lock_guard<CPDF_DocumentMutex>> lock;
  if (pDoc) lock = std::make_unique<std::lock_guard<CPDF_DocumentMutex>>(pDoc->GetMutex());
  pdf_document* doc = nullptr;
  pdf_document* scratch = nullptr;
  pdf_obj* obj = nullptr;
  pdf_obj* dict = nullptr;
  fz_buffer* buf = nullptr;
  fz_image* image = nullptr;
  fz_pixmap* pix = nullptr;
  fz_pixmap* conv = nullptr;
  std::unique_ptr<CFX_DIBitmap> result;
  std::vector<BYTE> raw;
  const bool indirect = pStream->GetObjNum() && pDoc && pStream->GetDocument() == pDoc;
  if (indirect) {
    if (!pDoc->SyncToBackendForDrawing()) return nullptr;
    doc = BackendOf(pDoc);
    if (!doc) return nullptr;
  } else if (!pStream->GetRawData(&raw)) {
    return nullptr;
  }
  fz_var(scratch);
  fz_var(obj);
  fz_var(dict);
  fz_var(buf);
  fz_var(image);
  fz_var(pix);
  fz_var(conv);
  bool converting = false;
  fz_var(converting);
  fz_try(ctx) {
    if (indirect) {
      obj = pdf_new_indirect(ctx, doc, static_cast<int>(pStream->GetObjNum()), 0);
      image = pdf_load_image(ctx, doc, obj);
    } else {
      scratch = pdf_create_document(ctx);
      std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> direct(pStream->GetDict()->Clone(TRUE));
      if (pColorSpace) direct->AsDictionary()->SetAt("ColorSpace", pColorSpace->Clone(TRUE));
      dict = ObjectToMuPDF(ctx, scratch, direct.get());
      buf = fz_new_buffer_from_copied_data(ctx, raw.data(), raw.size());
      obj = pdf_add_stream(ctx, scratch, buf, dict, 1);
      image = pdf_load_image(ctx, scratch, obj);
    }
    RememberTintTransforms(ctx, image->colorspace);
    BeginPixelConversion(false);
    converting = true;
    pix = DecodeImageBounded(ctx, image);
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix);
    result = std::make_unique<CFX_DIBitmap>();
    if (!fz_pixmap_colorspace(ctx, pix)) {
      // A stencil mask: coverage only.
      if (!result->Create(w, h, FXDIB_8bppMask)) fz_throw(ctx, FZ_ERROR_GENERIC, "no memory");
      const int n = fz_pixmap_components(ctx, pix);
      for (int y = 0; y < h; ++y) {
        const unsigned char* s = fz_pixmap_samples(ctx, pix) + static_cast<size_t>(y) * fz_pixmap_stride(ctx, pix);
        uint8_t* d = result->GetScanline(y);
        for (int x = 0; x < w; ++x) d[x] = s[x * n + n - 1];
      }
    } else {
      conv = fz_convert_pixmap(ctx, pix, fz_device_bgr(ctx), nullptr, nullptr, fz_default_color_params, 1);
      const bool alpha = fz_pixmap_alpha(ctx, conv) != 0;
      if (!result->Create(w, h, alpha ? FXDIB_Argb : FXDIB_Rgb32)) fz_throw(ctx, FZ_ERROR_GENERIC, "no memory");
      const int n = fz_pixmap_components(ctx, conv);
      for (int y = 0; y < h; ++y) {
        const unsigned char* s = fz_pixmap_samples(ctx, conv) + static_cast<size_t>(y) * fz_pixmap_stride(ctx, conv);
        uint8_t* d = result->GetScanline(y);
        for (int x = 0; x < w; ++x, s += n, d += 4) {
          int a = alpha ? s[3] : 255;
          for (int c = 0; c < 3; ++c) d[c] = a ? static_cast<uint8_t>(std::min(255, s[c] * 255 / a)) : 0;
          d[3] = static_cast<uint8_t>(a);
        }
      }
    }
  }
  fz_always(ctx) {
    if (converting) EndPixelConversion(false);
    fz_drop_pixmap(ctx, conv);
    fz_drop_pixmap(ctx, pix);
    fz_drop_image(ctx, image);
    pdf_drop_obj(ctx, obj);
    pdf_drop_obj(ctx, dict);
    fz_drop_buffer(ctx, buf);
    pdf_drop_document(ctx, scratch);
  }
  fz_catch(ctx) { result.reset(); }
  return result;
}

}  // namespace engine::detail
