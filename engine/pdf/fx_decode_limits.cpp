#include "engine/pdf/fx_decode_limits.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/pdf/fx_content_progress.h"
#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_run_limits.h"
#include "engine/pdf/pdf_content_squeezer.h"

namespace engine::detail {
namespace {

thread_local ScopedPageDecoding* t_pageDecoding = nullptr;

std::atomic<uint64_t> g_contentBytesRead{0};

constexpr size_t kImageBudgetFloor = 16u * 1024 * 1024;
constexpr size_t kImageBudgetCap = 768u * 1024 * 1024;
// Pixels of region a JBIG2 image may decode beyond four times its own.
constexpr int64_t kJbig2SlackPixels = 16LL * 1024 * 1024;

// ---------------------------------------------------------------------------
// Coded data headers

uint32_t ReadBE32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The pixels a JBIG2 stream (embedded, as PDF has it: segments without a
// file header) decodes: its page and every region it decodes into, summed
// from the segment headers. -1 when the headers cannot be read as far as
// they go (a damaged stream the decoder itself will refuse).
int64_t Jbig2DecodedPixels(const unsigned char* data, size_t size) {
  int64_t total = 0;
  size_t pos = 0;
  while (pos + 6 <= size) {
    const uint32_t number = ReadBE32(data + pos);
    const unsigned flags = data[pos + 4];
    const unsigned type = flags & 63;
    pos += 5;
    // Referred-to segments: a short form of up to 4, or a long form.
    uint32_t referred = data[pos] >> 5;
    if (referred == 7) {
      if (pos + 4 > size) return -1;
      referred = ReadBE32(data + pos) & 0x1FFFFFFF;
      pos += 4 + (referred + 8) / 8;
    } else {
      pos += 1;
    }
    const size_t referredSize = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
    pos += referred * referredSize;
    pos += (flags & 0x40) ? 4 : 1;  // page association
    if (pos + 4 > size) return -1;
    const uint32_t length = ReadBE32(data + pos);
    pos += 4;
    const bool region = type == 4 || type == 6 || type == 7 || type == 20 || type == 22 || type == 23 ||
                        type == 36 || type == 38 || type == 39 || type == 40 || type == 42 || type == 43;
    if ((type == 48 || region) && pos + 8 <= size) {
      const int64_t w = ReadBE32(data + pos);
      int64_t h = ReadBE32(data + pos + 4);
      // A page of unknown height grows with its stripes, which its regions
      // count.
      if (type == 48 && h == 0xFFFFFFFF) h = 0;
      total += w * h;
      if (total > (int64_t{1} << 50)) return total;
    }
    if (type == 51) break;  // end of file
    // Only an immediate generic region may leave its length unknown; its
    // data runs to the end of what there is.
    if (length == 0xFFFFFFFF) break;
    if (length > size - pos) break;
    pos += length;
  }
  return total;
}

// The frame of a JPEG stream (from its first start-of-frame marker):
// width times height, or -1 when none is found.
int64_t JpegFramePixels(const unsigned char* data, size_t size) {
  size_t pos = 2;
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return -1;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return -1;
    const unsigned marker = data[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    const size_t length = (size_t{data[pos + 2]} << 8) | data[pos + 3];
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (pos + 9 > size) return -1;
      const int64_t h = (int64_t{data[pos + 5]} << 8) | data[pos + 6];
      const int64_t w = (int64_t{data[pos + 7]} << 8) | data[pos + 8];
      return w * h;
    }
    if (marker == 0xDA || length < 2) return -1;  // scan data before any frame
    pos += 2 + length;
  }
  return -1;
}

// The image area of a JPEG 2000 stream (a codestream or a JP2 file, from
// its SIZ marker), or -1 when none is found near the start.
int64_t JpxImagePixels(const unsigned char* data, size_t size) {
  const size_t limit = std::min<size_t>(size, 1 << 20);
  for (size_t pos = 0; pos + 4 <= limit; ++pos) {
    if (data[pos] != 0xFF || data[pos + 1] != 0x4F || data[pos + 2] != 0xFF || data[pos + 3] != 0x51) continue;
    const size_t siz = pos + 4;
    if (siz + 22 > size) return -1;
    const int64_t xsiz = ReadBE32(data + siz + 4);
    const int64_t ysiz = ReadBE32(data + siz + 8);
    const int64_t xo = ReadBE32(data + siz + 12);
    const int64_t yo = ReadBE32(data + siz + 16);
    return std::max<int64_t>(0, xsiz - xo) * std::max<int64_t>(0, ysiz - yo);
  }
  return -1;
}

int64_t DeclaredPixels(const fz_image* image) {
  return image && image->w > 0 && image->h > 0 ? int64_t{image->w} * image->h : 0;
}

// ---------------------------------------------------------------------------
// Drawing images under a budget

struct ImageOps {
  decltype(fz_device::fill_image) fill_image;
  decltype(fz_device::fill_image_mask) fill_image_mask;
  decltype(fz_device::clip_image_mask) clip_image_mask;
};
ImageOps g_imageOps;
std::once_flag g_imageOpsOnce;

// Calls `draw` under the image's budget. A decode that the budget stops,
// data refused beforehand and any other failure of the image leave the
// image out and count for the page; a request to stop goes on up.
template <typename Draw>
void DrawBounded(fz_context* ctx, fz_image* image, Draw draw) {
  if (IsImageDataOversized(ctx, image)) {
    ScopedPageDecoding::NoteStopped();
    return;
  }
  const size_t budget = ImageDecodeBudget(image);
  if (!budget) {
    ScopedPageDecoding::NoteStopped();
    return;
  }
  int code = 0;
  char message[256] = "";
  {
    ScopedDecodeBudget scope(budget);
    fz_try(ctx) { draw(); }
    fz_catch(ctx) {
      code = fz_caught(ctx);
      std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
  }
  if (!code) return;
  if (code == FZ_ERROR_ABORT || code == FZ_ERROR_TRYLATER) fz_throw(ctx, code, "%s", message);
  ScopedPageDecoding::NoteStopped();
}

void FillImageBounded(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                      fz_color_params cp) {
  DrawBounded(ctx, image, [&] { g_imageOps.fill_image(ctx, dev, image, ctm, alpha, cp); });
}

void FillImageMaskBounded(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                          const float* color, float alpha, fz_color_params cp) {
  DrawBounded(ctx, image, [&] { g_imageOps.fill_image_mask(ctx, dev, image, ctm, cs, color, alpha, cp); });
}

// A clip must be pushed whatever becomes of its mask, or the pops that
// follow would not match: a refused mask clips everything away.
void ClipImageMaskBounded(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor) {
  bool pushed = false;
  DrawBounded(ctx, image, [&] {
    g_imageOps.clip_image_mask(ctx, dev, image, ctm, scissor);
    pushed = true;
  });
  if (!pushed) {
    fz_path* path = fz_new_path(ctx);
    fz_try(ctx) { fz_clip_path(ctx, dev, path, 0, fz_identity, scissor); }
    fz_always(ctx) { fz_drop_path(ctx, path); }
    fz_catch(ctx) { fz_rethrow(ctx); }
  }
}

}  // namespace

ScopedPageDecoding::ScopedPageDecoding(int64_t pagePixels) : m_PagePixels(pagePixels), m_pOuter(t_pageDecoding) {
  t_pageDecoding = this;
}

ScopedPageDecoding::~ScopedPageDecoding() { t_pageDecoding = m_pOuter; }

int64_t ScopedPageDecoding::PagePixels() { return t_pageDecoding ? t_pageDecoding->m_PagePixels : 0; }

void ScopedPageDecoding::NoteStopped() {
  if (t_pageDecoding) ++t_pageDecoding->m_Stopped;
}

void NoteContentBytesRead(size_t n) { g_contentBytesRead.fetch_add(n, std::memory_order_relaxed); }

size_t ContentByteCap(int64_t fileBytes) {
  const double cap = 2.0 * 1032 * static_cast<double>(std::max<int64_t>(fileBytes, 0));
  if (cap >= static_cast<double>(kMaxContentBytes)) return kMaxContentBytes;
  return std::max(kMinContentByteCap, static_cast<size_t>(cap));
}

bool HasImageFilter(fz_context* ctx, pdf_obj* stream) {
  pdf_obj* filter = pdf_dict_get(ctx, stream, PDF_NAME(Filter));
  const int count = pdf_is_array(ctx, filter) ? pdf_array_len(ctx, filter) : filter ? 1 : 0;
  for (int i = 0; i < count; ++i) {
    pdf_obj* name = pdf_is_array(ctx, filter) ? pdf_array_get(ctx, filter, i) : filter;
    for (pdf_obj* image : {PDF_NAME(JBIG2Decode), PDF_NAME(DCTDecode), PDF_NAME(DCT), PDF_NAME(JPXDecode),
                           PDF_NAME(CCITTFaxDecode), PDF_NAME(CCF)})
      if (pdf_name_eq(ctx, name, image)) return true;
  }
  return false;
}

bool ContentsHoldImageFilter(fz_context* ctx, pdf_obj* contents) {
  if (!pdf_is_array(ctx, contents)) return contents && HasImageFilter(ctx, contents);
  const int n = pdf_array_len(ctx, contents);
  for (int i = 0; i < n; ++i)
    if (HasImageFilter(ctx, pdf_array_get(ctx, contents, i))) return true;
  return false;
}

size_t ImageDecodeBudget(const fz_image* image) {
  int64_t pixels = 0;
  int64_t bytes = 0;
  // The image and its soft mask (which has none of its own), decoded together.
  for (const fz_image* part : {image, static_cast<const fz_image*>(image ? image->mask : nullptr)}) {
    if (!part) continue;
    pixels = std::max(pixels, DeclaredPixels(part));
    bytes += DeclaredPixels(part) * (part->n + 1);
  }
  // More pixels than a page drawn this size could show many times over are
  // of no use to it.
  const int64_t usable = std::max(kUsableImagePixelsFloor, 64 * ScopedPageDecoding::PagePixels());
  if (pixels > usable) return 0;
  const int64_t budget = 4 * bytes + static_cast<int64_t>(kImageBudgetFloor);
  return static_cast<size_t>(std::min<int64_t>(budget, kImageBudgetCap));
}

bool IsCodedDataOversized(int type, const unsigned char* data, size_t size, int64_t declaredPixels) {
  if (!data || !size) return false;
  const int64_t allowed = 4 * declaredPixels;
  switch (type) {
    case FZ_IMAGE_JBIG2:
      return Jbig2DecodedPixels(data, size) > allowed + kJbig2SlackPixels;
    case FZ_IMAGE_JPEG:
      return JpegFramePixels(data, size) > allowed + kJbig2SlackPixels;
    case FZ_IMAGE_JPX:
      return JpxImagePixels(data, size) > allowed + kJbig2SlackPixels;
    default:
      return false;
  }
}

bool IsImageDataOversized(fz_context* ctx, fz_image* image) {
  for (fz_image* part : {image, image ? image->mask : nullptr}) {
    fz_compressed_buffer* coded = part ? fz_compressed_image_buffer(ctx, part) : nullptr;
    if (!coded || !coded->buffer) continue;
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, coded->buffer, &data);
    if (IsCodedDataOversized(coded->params.type, data, size, DeclaredPixels(part))) return true;
  }
  return false;
}

size_t StreamDecodeBudget(fz_context* ctx, pdf_document* doc, int num) {
  pdf_obj* dict = nullptr;
  fz_buffer* raw = nullptr;
  size_t budget = SIZE_MAX;
  fz_var(dict);
  fz_var(raw);
  fz_var(budget);
  fz_try(ctx) {
    dict = pdf_load_object(ctx, doc, num);
    pdf_obj* filter = pdf_dict_get(ctx, dict, PDF_NAME(Filter));
    const int filters = pdf_is_array(ctx, filter) ? pdf_array_len(ctx, filter) : filter ? 1 : 0;
    pdf_obj* last = pdf_is_array(ctx, filter) ? pdf_array_get(ctx, filter, filters - 1) : filter;
    int type = FZ_IMAGE_UNKNOWN;
    if (pdf_name_eq(ctx, last, PDF_NAME(JBIG2Decode))) type = FZ_IMAGE_JBIG2;
    else if (pdf_name_eq(ctx, last, PDF_NAME(DCTDecode)) || pdf_name_eq(ctx, last, PDF_NAME(DCT))) type = FZ_IMAGE_JPEG;
    else if (pdf_name_eq(ctx, last, PDF_NAME(JPXDecode))) type = FZ_IMAGE_JPX;
    else if (pdf_name_eq(ctx, last, PDF_NAME(CCITTFaxDecode)) || pdf_name_eq(ctx, last, PDF_NAME(CCF))) type = FZ_IMAGE_FAX;
    if (type != FZ_IMAGE_UNKNOWN) {
      const int64_t w = std::max<int64_t>(0, pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Width))));
      const int64_t h = std::max<int64_t>(0, pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Height))));
      const int64_t pixels = w * h;
      // The coded data is looked at when nothing comes before the image filter.
      if (filters == 1) {
        raw = pdf_load_raw_stream_number(ctx, doc, num);
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, raw, &data);
        if (IsCodedDataOversized(type, data, size, pixels)) budget = 0;
      }
      const int64_t usable = std::max(kUsableImagePixelsFloor, 64 * ScopedPageDecoding::PagePixels());
      if (w > 0 && h > 0 && pixels > usable) budget = 0;
      if (budget) {
        // Up to four components of up to 16 bits, and room for the decoder.
        const int64_t bytes = pixels * 8 + static_cast<int64_t>(kImageBudgetFloor);
        budget = static_cast<size_t>(std::min<int64_t>(4 * bytes, kImageBudgetCap));
      }
    }
  }
  fz_always(ctx) {
    fz_drop_buffer(ctx, raw);
    pdf_drop_obj(ctx, dict);
  }
  fz_catch(ctx) { budget = SIZE_MAX; }  // the decode itself meets the fault
  return budget;
}

fz_pixmap* DecodeImageBounded(fz_context* ctx, fz_image* image) {
  const size_t budget = IsImageDataOversized(ctx, image) ? 0 : ImageDecodeBudget(image);
  if (!budget) fz_throw(ctx, FZ_ERROR_GENERIC, "image data asks for more than the image can use");
  fz_pixmap* pix = nullptr;
  int code = 0;
  char message[256] = "";
  fz_var(pix);
  {
    ScopedDecodeBudget scope(budget);
    fz_try(ctx) { pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr); }
    fz_catch(ctx) {
      code = fz_caught(ctx);
      std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
  }
  if (code) fz_throw(ctx, code, "%s", message);
  return pix;
}

void BoundImageDecoding(fz_device* dev) {
  std::call_once(g_imageOpsOnce, [dev] {
    g_imageOps = ImageOps{dev->fill_image, dev->fill_image_mask, dev->clip_image_mask};
  });
  // Only devices of the kind first seen have the operations kept.
  if (dev->fill_image != g_imageOps.fill_image || dev->fill_image_mask != g_imageOps.fill_image_mask ||
      dev->clip_image_mask != g_imageOps.clip_image_mask)
    return;
  dev->fill_image = FillImageBounded;
  dev->fill_image_mask = FillImageMaskBounded;
  dev->clip_image_mask = ClipImageMaskBounded;
}

}  // namespace engine::detail

// ---------------------------------------------------------------------------
// Content streams under a cap

namespace engine::detail {
namespace {

// What the recording of this thread has interpreted so far, and the
// decoded sizes of the forms it measured (by object number).
struct ContentCount {
  static constexpr int kMeasured = 256;
  size_t cap = kMaxContentBytes;  // of the file (ContentByteCap)
  size_t used = 0;
  bool cut = false;
  long operations = 0;
  bool operationsSpent = false;  // the recording was ended for them
  bool leftOut = false;  // a stream with an image filter was left out
  double strokeEdgesLeft = 0;  // edge height its strokes may still draw
  int measured[kMeasured][2];  // object number, decoded bytes (or -1: over the cap)
  int measuredCount = 0;
};
thread_local ContentCount* t_content = nullptr;

decltype(pdf_processor::op_Do_form) g_runDoForm = nullptr;

// Decoded bytes of a stream, read up to `limit` + 1; MuPDF errors go on up.
// The recording's checkpoint is asked between pieces of kCheckedPiece
// bytes (the stop, as MuPDF's try-later error, goes on up too).
size_t DecodedSize(fz_context* ctx, pdf_document* doc, pdf_obj* stream, size_t limit) {
  fz_stream* stm = pdf_is_stream(ctx, stream) ? pdf_open_stream(ctx, stream) : pdf_open_contents_stream(ctx, doc, stream);
  size_t n = 0;
  fz_var(n);
  fz_try(ctx) {
    for (;;) {
      const size_t want = std::min(kCheckedPiece, limit + 1 - n);
      const size_t got = fz_skip(ctx, stm, want);
      n += got;
      NoteContentBytesRead(got);
      if (got < want || n > limit) break;
      RecordingCheckpoint::Check(ctx);
    }
  }
  fz_always(ctx) { fz_drop_stream(ctx, stm); }
  fz_catch(ctx) { fz_rethrow(ctx); }
  return n;
}

// Most that the streams of `contents` (a stream or an array of them) can
// decode to, from their raw lengths and filters (Flate and LZW at most
// 1032 times, run-length 128 times per filter); SIZE_MAX when not known.
size_t ContentsBound(fz_context* ctx, pdf_obj* contents) {
  const int count = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
  double total = 0;
  for (int i = 0; i < count; ++i) {
    pdf_obj* stream = pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents;
    if (!pdf_is_stream(ctx, stream)) continue;
    double bound = static_cast<double>(std::max<int64_t>(0, pdf_to_int64(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Length)))));
    pdf_obj* filter = pdf_dict_get(ctx, stream, PDF_NAME(Filter));
    const int filters = pdf_is_array(ctx, filter) ? pdf_array_len(ctx, filter) : filter ? 1 : 0;
    for (int f = 0; f < filters; ++f) {
      pdf_obj* name = pdf_is_array(ctx, filter) ? pdf_array_get(ctx, filter, f) : filter;
      if (pdf_name_eq(ctx, name, PDF_NAME(FlateDecode)) || pdf_name_eq(ctx, name, PDF_NAME(Fl)) ||
          pdf_name_eq(ctx, name, PDF_NAME(LZWDecode)) || pdf_name_eq(ctx, name, PDF_NAME(LZW)))
        bound *= 1032;
      else if (pdf_name_eq(ctx, name, PDF_NAME(RunLengthDecode)) || pdf_name_eq(ctx, name, PDF_NAME(RL)))
        bound *= 128;
      else if (!pdf_name_eq(ctx, name, PDF_NAME(ASCII85Decode)) && !pdf_name_eq(ctx, name, PDF_NAME(A85)) &&
               !pdf_name_eq(ctx, name, PDF_NAME(ASCIIHexDecode)) && !pdf_name_eq(ctx, name, PDF_NAME(AHx)))
        return SIZE_MAX;
    }
    total += bound;
  }
  return total >= static_cast<double>(SIZE_MAX / 2) ? SIZE_MAX : static_cast<size_t>(total);
}

// What comes before and after the kept content of ReadContentsPrefix in
// its buffer: the file of a scratch document whose one stream, at offset
// 1, is the content (see RunContentsOfFile).
constexpr char kKeptHead[] = " ";
constexpr char kKeptTail[] = "\nendstream\n";

// The first `limit` decoded bytes of the contents, runs of white space cut
// short, kept up to kMaxKeptContentBytes, between kKeptHead and kKeptTail;
// *pKept: how many bytes were kept. The recording's checkpoint is asked
// between pieces.
fz_buffer* ReadContentsPrefix(fz_context* ctx, pdf_document* doc, pdf_obj* contents, size_t limit, size_t* pKept) {
  fz_stream* stm = pdf_open_contents_stream(ctx, doc, contents);
  std::vector<BYTE>* kept = new std::vector<BYTE>;
  fz_buffer* buf = nullptr;
  fz_var(buf);
  fz_try(ctx) {
    constexpr size_t kHead = sizeof kKeptHead - 1;
    kept->assign(kKeptHead, kKeptHead + kHead);
    WhiteSpaceSqueezer squeezer;
    unsigned char piece[64 * 1024];
    size_t read = 0;
    size_t unchecked = 0;
    while (read < limit && kept->size() - kHead < kMaxKeptContentBytes) {
      const size_t n = fz_read(ctx, stm, piece, std::min(sizeof piece, limit - read));
      if (!n) break;
      NoteContentBytesRead(n);
      squeezer.Feed(piece, n, kept);
      read += n;
      unchecked += n;
      if (unchecked >= kCheckedPiece) {
        unchecked = 0;
        RecordingCheckpoint::Check(ctx);
      }
    }
    kept->resize(kHead + std::min(kept->size() - kHead, kMaxKeptContentBytes));
    *pKept = kept->size() - kHead;
    kept->insert(kept->end(), kKeptTail, kKeptTail + sizeof kKeptTail - 1);
    buf = fz_new_buffer_from_copied_data(ctx, kept->data(), kept->size());
  }
  fz_always(ctx) {
    fz_drop_stream(ctx, stm);
    delete kept;
  }
  fz_catch(ctx) {
    fz_drop_buffer(ctx, buf);
    fz_rethrow(ctx);
  }
  return buf;
}

// Runs content as pdf_process_contents runs a page's contents, from the
// one stream of a scratch document: `length` bytes after the first byte of
// `file` (taken), a stream that hands its bytes out in pieces each passing
// the recording's checkpoint (OpenCheckedBuffer, OpenCheckedView). So the
// run stops, and lets waiting threads in, between pieces of the content
// itself: from the document's own file those checks come a piece of the
// file apart, which nested filters inflate to hundreds of MiB, and MuPDF
// runs a buffer of content (pdf_process_glyph) without a cookie and
// without reads between (64 MiB of operators that draw nothing took
// seconds that nothing could stop). The resources are the document's.
void RunContentsOfFile(fz_context* ctx, pdf_processor* proc, pdf_document* doc, pdf_obj* resources, fz_stream* file,
                       size_t length, fz_cookie* cookie) {
  pdf_document* scratch = nullptr;
  pdf_obj* dict = nullptr;
  pdf_obj* list = nullptr;
  fz_var(scratch);
  fz_var(dict);
  fz_var(list);
  fz_var(file);
  fz_try(ctx) {
    scratch = pdf_create_document(ctx);
    scratch->file = file;
    file = nullptr;
    const int num = pdf_create_object(ctx, scratch);
    dict = pdf_new_dict(ctx, scratch, 1);
    pdf_dict_put_int(ctx, dict, PDF_NAME(Length), static_cast<int64_t>(length));
    pdf_update_object(ctx, scratch, num, dict);
    pdf_xref_entry* entry = pdf_get_xref_entry(ctx, scratch, num);
    if (!entry) fz_throw(ctx, FZ_ERROR_GENERIC, "no entry for the content");
    fz_drop_buffer(ctx, entry->stm_buf);
    entry->stm_buf = nullptr;
    entry->stm_ofs = 1;
    // An array of the one stream: each stream of an array is read from its
    // own document, the resources from doc.
    list = pdf_new_array(ctx, scratch, 1);
    pdf_array_push_drop(ctx, list, pdf_new_indirect(ctx, scratch, num, 0));
    pdf_process_contents(ctx, proc, doc, resources, list, cookie);
  }
  fz_always(ctx) {
    pdf_drop_obj(ctx, list);
    pdf_drop_obj(ctx, dict);
    pdf_drop_document(ctx, scratch);
    fz_drop_stream(ctx, file);
  }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

// Original drawing operations of a kind of device, the same for every
// device of the kind (BoundRecording and BoundDrawing keep them).
struct RecordOps {
  decltype(fz_device::fill_path) fill_path;
  decltype(fz_device::stroke_path) stroke_path;
  decltype(fz_device::fill_text) fill_text;
  decltype(fz_device::stroke_text) stroke_text;
  decltype(fz_device::fill_shade) fill_shade;
  decltype(fz_device::fill_image) fill_image;
  decltype(fz_device::fill_image_mask) fill_image_mask;
};
RecordOps g_recordOps;
std::once_flag g_recordOpsOnce;
RecordOps g_drawOps;
std::once_flag g_drawOpsOnce;
RecordOps g_plainListOps;
std::once_flag g_plainListOpsOnce;

// Whether one more drawing operation may be recorded. The one past the cap
// ends the recording (MuPDF's abort error, which the interpreter passes on
// up); any after that (the interpreter closing what is open) is dropped.
bool RecordOperation(fz_context* ctx) {
  ContentCount* count = t_content;
  if (!count) return true;
  if (count->operationsSpent) return false;
  if (++count->operations <= kMaxRecordedOperations) return true;
  count->operationsSpent = true;
  count->cut = true;
  fz_throw(ctx, FZ_ERROR_ABORT, "the page has more drawing operations than can be recorded");
}

template <RecordOps& Ops>
void RecordFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                    fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  if (RecordOperation(ctx)) Ops.fill_path(ctx, dev, path, evenOdd, ctm, cs, color, alpha, cp);
}
// Strokes go in pieces within the run's budget of edges (StrokeInPieces);
// one cut short or left out cuts the recording.
template <RecordOps& Ops>
void RecordStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  if (!RecordOperation(ctx)) return;
  ContentCount* count = t_content;
  if (!StrokeInPieces(ctx, dev, Ops.stroke_path, path, stroke, ctm, cs, color, alpha, cp,
                      count ? &count->strokeEdgesLeft : nullptr) &&
      count)
    count->cut = true;
}
template <RecordOps& Ops>
void RecordFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp) {
  if (RecordOperation(ctx)) Ops.fill_text(ctx, dev, text, ctm, cs, color, alpha, cp);
}
template <RecordOps& Ops>
void RecordStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
  if (RecordOperation(ctx)) Ops.stroke_text(ctx, dev, text, stroke, ctm, cs, color, alpha, cp);
}
template <RecordOps& Ops>
void RecordFillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                     fz_color_params cp) {
  if (RecordOperation(ctx)) Ops.fill_shade(ctx, dev, shade, ctm, alpha, cp);
}
template <RecordOps& Ops>
void RecordFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                     fz_color_params cp) {
  if (RecordOperation(ctx)) Ops.fill_image(ctx, dev, image, ctm, alpha, cp);
}
template <RecordOps& Ops>
void RecordFillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp) {
  if (RecordOperation(ctx)) Ops.fill_image_mask(ctx, dev, image, ctm, cs, color, alpha, cp);
}

// Puts the counting operations in front of the device's own, kept in ops
// from the first device of its kind; a device of another kind is left as
// it is.
template <RecordOps& Ops>
void CountOperations(fz_device* dev, std::once_flag& once) {
  std::call_once(once, [dev] {
    Ops = RecordOps{dev->fill_path,  dev->stroke_path, dev->fill_text,      dev->stroke_text,
                    dev->fill_shade, dev->fill_image,  dev->fill_image_mask};
  });
  if (dev->fill_path != Ops.fill_path || dev->fill_image != Ops.fill_image) return;
  dev->fill_path = RecordFillPath<Ops>;
  dev->stroke_path = RecordStrokePath<Ops>;
  dev->fill_text = RecordFillText<Ops>;
  dev->stroke_text = RecordStrokeText<Ops>;
  dev->fill_shade = RecordFillShade<Ops>;
  dev->fill_image = RecordFillImage<Ops>;
  dev->fill_image_mask = RecordFillImageMask<Ops>;
}

// A form run once the recording interpreted its cap is left out; each run
// counts its decoded size (measured once per form).
void DoFormCounted(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form, pdf_obj* pageResources) {
  ContentCount* count = t_content;
  // A form whose stream can only decode to samples gives nothing.
  if (count && !count->cut && HasImageFilter(ctx, form)) {
    count->leftOut = true;
    return;
  }
  if (count && !count->cut) {
    const int num = pdf_to_num(ctx, form);
    long size = -2;
    for (int i = 0; i < count->measuredCount; ++i)
      if (count->measured[i][0] == num && num) size = count->measured[i][1];
    if (size == -2) {
      const size_t left = count->cap - count->used;
      const size_t measured = DecodedSize(ctx, pdf_get_bound_document(ctx, form), form, left);
      size = measured > left ? -1 : static_cast<long>(measured);
      if (num && count->measuredCount < ContentCount::kMeasured) {
        count->measured[count->measuredCount][0] = num;
        count->measured[count->measuredCount][1] = static_cast<int>(size);
        ++count->measuredCount;
      }
    }
    if (size < 0 || static_cast<size_t>(size) > count->cap - count->used) {
      count->cut = true;
    } else {
      count->used += static_cast<size_t>(size);
    }
  }
  if (count && count->cut) return;
  g_runDoForm(ctx, proc, name, form, pageResources);
}

}  // namespace

void BoundRecording(fz_device* dev) { CountOperations<g_recordOps>(dev, g_recordOpsOnce); }

void BoundDrawing(fz_device* dev) { CountOperations<g_drawOps>(dev, g_drawOpsOnce); }

void BoundPlainRecording(fz_device* dev) { CountOperations<g_plainListOps>(dev, g_plainListOpsOnce); }

bool RunPageContentsBounded(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm, const char* usage,
                            fz_cookie* cookie) {
  pdf_document* doc = page->doc;
  ContentCount count;
  ContentCount* outer = t_content;
  pdf_processor* proc = nullptr;
  fz_default_colorspaces* defaultCs = nullptr;
  fz_colorspace* groupCs = nullptr;
  fz_buffer* cutContents = nullptr;
  pdf_obj* keptContents = nullptr;
  int code = 0;
  char message[256] = "";
  fz_var(keptContents);
  fz_var(proc);
  fz_var(defaultCs);
  fz_var(groupCs);
  fz_var(cutContents);
  fz_var(code);
  t_content = &count;
  const long limitsBefore = RunLimitsHit();
  std::optional<ScopedRunBox> runBox;
  fz_try(ctx) {
    // As MuPDF runs a page's contents: its default colour spaces, its
    // transform, its transparency group.
    defaultCs = pdf_load_default_colorspaces(ctx, doc, page);
    if (defaultCs) fz_set_default_colorspaces(ctx, dev, defaultCs);
    fz_rect mediabox;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, &mediabox, &pageCtm);
    ctm = fz_concat(pageCtm, ctm);
    mediabox = fz_transform_rect(mediabox, ctm);
    // Patterns count their cells over the page only; strokes draw within
    // a budget at the run's scale.
    runBox.emplace(dev, mediabox);
    count.strokeEdgesLeft = StrokeEdgeBudget(ctm);
    pdf_obj* resources = pdf_page_resources(ctx, page);
    pdf_obj* contents = pdf_page_contents(ctx, page);
    count.cap = ContentByteCap(doc->file_size);
    // Streams with an image filter are left out of the contents, undecoded.
    count.leftOut = ContentsHoldImageFilter(ctx, contents);
    if (count.leftOut && pdf_is_array(ctx, contents)) {
      const int n = pdf_array_len(ctx, contents);
      keptContents = pdf_new_array(ctx, doc, n);
      for (int i = 0; i < n; ++i) {
        pdf_obj* stream = pdf_array_get(ctx, contents, i);
        if (!HasImageFilter(ctx, stream)) pdf_array_push(ctx, keptContents, stream);
      }
      contents = keptContents;
    } else if (count.leftOut) {
      contents = nullptr;
    }
    if (page->transparency) {
      pdf_obj* group = pdf_page_group(ctx, page);
      if (group) {
        pdf_obj* cs = pdf_dict_get(ctx, group, PDF_NAME(CS));
        if (cs) {
          fz_try(ctx) { groupCs = pdf_load_colorspace(ctx, cs); }
          fz_catch(ctx) { fz_rethrow_if(ctx, FZ_ERROR_TRYLATER); }
          if (groupCs && !fz_is_valid_blend_colorspace(ctx, groupCs)) {
            fz_drop_colorspace(ctx, groupCs);
            groupCs = nullptr;
          }
        }
      } else {
        groupCs = fz_keep_colorspace(ctx, fz_default_output_intent(ctx, defaultCs));
      }
      fz_begin_group(ctx, dev, mediabox, groupCs, 1, 0, 0, 1);
    }
    proc = pdf_new_run_processor(ctx, dev, ctm, usage, nullptr, defaultCs, cookie);
    // Forms the contents run, at any depth, come back through the
    // processor's own operation.
    if (!g_runDoForm) g_runDoForm = proc->op_Do_form;
    if (proc->op_Do_form == g_runDoForm) proc->op_Do_form = DoFormCounted;
    // The page's own contents are read up to the cap; beyond it they are
    // cut. Contents that cannot decode to a tenth of the cap are not measured.
    size_t size = 0;
    bool measured = false;
    fz_var(size);
    fz_var(measured);
    if (contents) {
      const size_t bound = ContentsBound(ctx, contents);
      measured = bound > count.cap / 10;
      size = measured ? DecodedSize(ctx, doc, contents, count.cap) : bound;
    }
    fz_try(ctx) {
      if (!contents) {
        // Nothing to run.
      } else if (size <= count.cap && measured) {
        // Content that may inflate to far more than its stored size is run
        // through a checked view of its decoded bytes.
        count.used = size;
        RunContentsOfFile(ctx, proc, doc, resources,
                          OpenCheckedView(ctx, pdf_open_contents_stream(ctx, doc, contents)), size, cookie);
      } else if (size <= count.cap) {
        count.used = size;
        pdf_process_contents(ctx, proc, doc, resources, contents, cookie);
      } else {
        count.used = count.cap;
        count.cut = true;
        size_t kept = 0;
        cutContents = ReadContentsPrefix(ctx, doc, contents, count.cap, &kept);
        RunContentsOfFile(ctx, proc, doc, resources, OpenCheckedBuffer(ctx, cutContents, true), kept, cookie);
      }
    }
    fz_catch(ctx) {
      // Ended at the cap of operations: what is open is closed below.
      if (!count.operationsSpent || fz_caught(ctx) != FZ_ERROR_ABORT) fz_rethrow(ctx);
    }
    pdf_close_processor(ctx, proc);
    if (page->transparency) fz_end_group(ctx, dev);
  }
  fz_always(ctx) {
    pdf_drop_processor(ctx, proc);
    fz_drop_colorspace(ctx, groupCs);
    fz_drop_default_colorspaces(ctx, defaultCs);
    fz_drop_buffer(ctx, cutContents);
    pdf_drop_obj(ctx, keptContents);
  }
  fz_catch(ctx) {
    code = fz_caught(ctx);
    std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
  }
  t_content = outer;
  runBox.reset();
  if (code) fz_throw(ctx, code, "%s", message);
  // Saves nested past the cap, patterns drawn wider and strokes left out.
  return !count.cut && !count.leftOut && RunLimitsHit() == limitsBefore;
}

}  // namespace engine::detail

uint64_t FX_ContentBytesRead() { return engine::detail::g_contentBytesRead.load(std::memory_order_relaxed); }
