/*
 * Opens a PDF through MuPDF, reports page sizes and renders pages into plain pixel buffers. Open
 * fills an Impl, which owns the document handle, and wraps it in a PreviewDocument only once the
 * password and page count are settled. Later calls check the index against that stored count, then
 * take the mutex before touching the document. MuPDF errors are caught inside each method and
 * become a null or false result with a message.
 */
#include "engine/pdf/PreviewDocument.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_run_limits.h"
#include "engine/pdf/pdf_lenient_read.h"

namespace engine {

namespace {
// Largest bitmap a single page render may allocate (pixels), so that a page with
// an absurd size cannot exhaust memory.
constexpr double kMaxPixels = 120.0 * 1000 * 1000;

// The result is never empty, which Open relies on: it takes an empty failure text as success.
std::string Caught(fz_context* ctx) {
  const char* message = fz_caught_message(ctx);
  return message && *message ? message : "unknown error";
}
}  // namespace

struct PreviewDocument::Impl {
  // Pages, page count and object lookups of one document are serialised.
  mutable std::mutex mutex;
  fz_document* doc = nullptr;
  int page_count = 0;

  ~Impl() {
    if (!doc) return;
    fz_context* ctx = detail::GetMuPDFContext();
    // Done while doc is still alive, because the lookup needs the document that the next call lets
    // go.
    detail::ForgetReadPastDamage(pdf_document_from_fz_document(ctx, doc));
    fz_drop_document(ctx, doc);
  }
};

PreviewDocument::PreviewDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreviewDocument::~PreviewDocument() = default;

std::unique_ptr<PreviewDocument> PreviewDocument::Open(const std::string& path,
                                                       const std::string& password,
                                                       std::string* error) {
  fz_context* ctx = detail::GetMuPDFContext();
  if (!ctx) {
    if (error) *error = "the PDF engine could not start";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  std::string failure;
  fz_try(ctx) {
    pdf_document* pdf = pdf_open_document(ctx, path.c_str());
    // Stored before the password check, so that a throw further down still has the document
    // dropped when impl goes out of scope.
    impl->doc = &pdf->super;
    if (fz_needs_password(ctx, impl->doc) &&
        !fz_authenticate_password(ctx, impl->doc, password.c_str())) {
      fz_throw(ctx, FZ_ERROR_GENERIC, "%s",
               password.empty() ? "the document is protected by a password"
                                : "the password is not correct");
    }
    impl->page_count = fz_count_pages(ctx, impl->doc);
    if (impl->page_count <= 0) fz_throw(ctx, FZ_ERROR_GENERIC, "the document has no pages");
  }
  fz_catch(ctx) { failure = Caught(ctx); }
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;
  }
  return std::unique_ptr<PreviewDocument>(new PreviewDocument(std::move(impl)));
}

// Read without the lock: the count is set in Open and does not change afterwards.
int PreviewDocument::CountPages() const { return impl_->page_count; }

bool PreviewDocument::GetPageSize(int index, float* width, float* height,
                                  std::string* error) const {
  if (index < 0 || index >= impl_->page_count) {
    if (error) *error = "no such page";
    return false;
  }
  std::lock_guard<std::mutex> lock(impl_->mutex);
  fz_context* ctx = detail::GetMuPDFContext();
  fz_page* page = nullptr;
  bool ok = false;
  // fz_try is built on setjmp, so locals changed inside it and read after a throw need fz_var to
  // keep their values.
  fz_var(page);
  fz_var(ok);
  fz_try(ctx) {
    page = fz_load_page(ctx, impl_->doc, index);
    fz_rect box = fz_bound_page(ctx, page);
    *width = box.x1 - box.x0;
    *height = box.y1 - box.y0;
    ok = true;
  }
  fz_always(ctx) { fz_drop_page(ctx, page); }
  fz_catch(ctx) {
    if (error) *error = Caught(ctx);
  }
  return ok;
}

bool PreviewDocument::RenderPage(int index, float dpi, RenderedPage* out,
                                 std::string* error) const {
  // Written as !(dpi > 0) so that NaN is refused too.
  if (index < 0 || index >= impl_->page_count || !(dpi > 0) || !out) {
    if (error) *error = "no such page";
    return false;
  }
  std::lock_guard<std::mutex> lock(impl_->mutex);
  fz_context* ctx = detail::GetMuPDFContext();
  fz_page* page = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  bool ok = false;
  // Patterns are tiled over the pixmap only (ended after the try).
  std::optional<detail::ScopedRunBox> tiles;
  fz_var(page);
  fz_var(pix);
  fz_var(dev);
  fz_var(ok);
  fz_try(ctx) {
    page = fz_load_page(ctx, impl_->doc, index);
    // A point is 1/72 inch: at 144 dpi the scale is 2, and a 612 by 792 page becomes 1224 by 1584
    // pixels.
    fz_matrix ctm = fz_scale(dpi / 72.0f, dpi / 72.0f);
    fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, page), ctm);
    fz_irect box = fz_round_rect(bounds);
    // Multiplied as double, since the product of two large int sides could overflow; 12000 by
    // 10000 is exactly the limit and still passes.
    double pixels = double(box.x1 - box.x0) * double(box.y1 - box.y0);
    if (box.x1 <= box.x0 || box.y1 <= box.y0) fz_throw(ctx, FZ_ERROR_GENERIC, "the page is empty");
    if (pixels > kMaxPixels) fz_throw(ctx, FZ_ERROR_GENERIC, "the page is too large to show");
    // The last argument asks for an alpha channel, giving the 4 bytes per pixel that the output
    // stride relies on.
    pix = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), box, nullptr, 1);
    fz_clear_pixmap_with_value(ctx, pix, 0xFF);
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    tiles.emplace(dev, fz_rect_from_irect(box));
    fz_run_page(ctx, page, dev, ctm, nullptr);
    fz_close_device(ctx, dev);

    // out is first written here, after drawing has finished, so a page that fails to load or draw
    // leaves it as it was.
    out->width = fz_pixmap_width(ctx, pix);
    out->height = fz_pixmap_height(ctx, pix);
    out->stride = out->width * 4;
    out->pixels.resize(size_t(out->stride) * out->height);
    const unsigned char* src = fz_pixmap_samples(ctx, pix);
    const int src_stride = fz_pixmap_stride(ctx, pix);
    for (int y = 0; y < out->height; ++y) {
      std::memcpy(out->pixels.data() + size_t(y) * out->stride, src + size_t(y) * src_stride,
                  size_t(out->stride));
    }
    ok = true;
  }
  fz_always(ctx) {
    // Ended before the device it was given is dropped.
    tiles.reset();
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
  }
  fz_catch(ctx) {
    if (error) *error = Caught(ctx);
  }
  return ok;
}

}  // namespace engine
