#pragma once

// Private to engine/pdf: how much a page's decoders may spend. A small file
// can ask for gigabytes: a JBIG2 stream whose regions are far larger than
// its image, a content stream that inflates without end. Each decode gets a
// budget tied to what the page can use (the image's declared size, the
// page's pixels at the drawing resolution; a fixed cap for content), and a
// decode that would go past it is stopped and the page reported damaged:
// what was drawn before the stop stays.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>

namespace engine::detail {

// What one recording of a page may interpret: decoded content bytes (its
// contents and the forms they run, each time they run), bytes of it kept
// when the contents themselves are cut (runs of white space cut short),
// and drawing operations recorded. The same caps as the content parser's.
// The decoded bytes are capped further by the file's size (ContentByteCap).
constexpr size_t kMaxContentBytes = 1024u * 1024 * 1024;
constexpr size_t kMinContentByteCap = 64u * 1024 * 1024;
constexpr size_t kMaxKeptContentBytes = 64u * 1024 * 1024;
constexpr long kMaxRecordedOperations = 2000000;
// Below this many pixels an image always gets a budget of its own, however
// small the page is drawn (a thumbnail of a scan).
constexpr int64_t kUsableImagePixelsFloor = 256LL * 1024 * 1024;

// Decoded content bytes read from a content stream (or a form's) between
// two checks of the reading thread's recording checkpoint: a piece of the
// file, checked as it is read, may inflate to far more than this.
constexpr size_t kCheckedPiece = 1024u * 1024;

// Counts n more content bytes read (FX_ContentBytesRead).
void NoteContentBytesRead(size_t n);

// Decoded content bytes a page of a file of `fileBytes` may read: twice
// what one layer of Flate (at most 1032 to 1) makes of the whole file, at
// least kMinContentByteCap and at most kMaxContentBytes. Content no real
// page comes near; filters stacked to make gigabytes of a small file stop
// as soon as they pass it.
size_t ContentByteCap(int64_t fileBytes);

// Whether a stream's Filter (a name or an array of them) holds an image
// filter (JBIG2, DCT, JPX, CCITT): as content it gives nothing, since it
// can only decode to samples, and it is never decoded as content.
bool HasImageFilter(fz_context* ctx, pdf_obj* stream);
// The same for a page's contents: a stream, or any stream of an array.
bool ContentsHoldImageFilter(fz_context* ctx, pdf_obj* contents);

// While in scope, the decoders of this thread draw a page of `pagePixels`
// pixels (0: not known, only the floors hold), and count what they stop.
class ScopedPageDecoding {
 public:
  explicit ScopedPageDecoding(int64_t pagePixels);
  ~ScopedPageDecoding();
  ScopedPageDecoding(const ScopedPageDecoding&) = delete;
  ScopedPageDecoding& operator=(const ScopedPageDecoding&) = delete;

  // Whether a decode in scope was stopped or refused.
  bool Damaged() const { return m_Stopped != 0; }

  // The page pixels of this thread's scope (0 without one).
  static int64_t PagePixels();
  // Counts a stopped decode for this thread's scope, if any.
  static void NoteStopped();

 private:
  int64_t m_PagePixels;
  long m_Stopped = 0;
  ScopedPageDecoding* m_pOuter;
};

// Bytes a decode of `image` (with its mask) may allocate: four times its
// declared pixels in bytes and 16 MiB more, at most 768 MiB; 0 when its
// declared size is beyond what a page drawn at PagePixels can use.
size_t ImageDecodeBudget(const fz_image* image);

// Whether the image's coded data asks for far more work than its declared
// size needs: JBIG2 regions, or JPEG and JPEG 2000 frames, much larger than
// the image. Such data is refused before it is decoded.
bool IsImageDataOversized(fz_context* ctx, fz_image* image);

// The same for coded data seen on its own (tests): `type` is an
// FZ_IMAGE_* value, `declaredPixels` the image's width times height.
bool IsCodedDataOversized(int type, const unsigned char* data, size_t size, int64_t declaredPixels);

// For a stream whose last filter is an image filter (JBIG2, DCT, JPX,
// CCITT), decoded whole by pdf_load_stream: the decode budget its /Width,
// /Height, /BitsPerComponent and colour space ask for, or 0 when its coded
// data asks for far more (refused). SIZE_MAX for other streams (no budget).
size_t StreamDecodeBudget(fz_context* ctx, pdf_document* doc, int num);

// fz_get_pixmap_from_image of the whole image under its budget, refusing
// oversized data (throws as MuPDF does).
fz_pixmap* DecodeImageBounded(fz_context* ctx, fz_image* image);

// Makes the device's image drawing (fill_image, fill_image_mask and
// clip_image_mask) decode under ImageDecodeBudget and refuse oversized
// data. A decode stopped or refused leaves the image out and is counted
// by the thread's ScopedPageDecoding.
void BoundImageDecoding(fz_device* dev);

// Makes the recording device's drawing operations count against
// kMaxRecordedOperations while RunPageContentsBounded runs.
void BoundRecording(fz_device* dev);
// The same for a draw device that content is run into directly (its
// drawing stops where a recording of the content would).
void BoundDrawing(fz_device* dev);
// The same for a plain list device that records content in device space
// (RecordPlainPage): it stops where drawing the content directly would.
void BoundPlainRecording(fz_device* dev);

// Runs the page's contents into dev as MuPDF's pdf_run_page_contents_with_usage
// does, within the caps above: the page's own contents are read up to
// kMaxContentBytes, a form run once that much was interpreted is left out,
// and the recording ends after kMaxRecordedOperations. Returns false when a
// cap cut the page short.
bool RunPageContentsBounded(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm, const char* usage,
                            fz_cookie* cookie);

}  // namespace engine::detail
