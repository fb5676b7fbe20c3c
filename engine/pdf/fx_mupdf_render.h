#pragma once

// Private to engine/pdf: drawing PDF content with MuPDF into the engine's
// bitmaps. Content is recorded once into a display list (in PDF user space)
// and then drawn band by band into a device's bitmap.

#include <mupdf/fitz.h>

#include <atomic>
#include <memory>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_RenderDevice;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_RenderOptions;
class CPDF_Stream;

namespace engine::detail {

// Recorded content of a page, a form or a fragment, in user space.
class RecordedContent {
 public:
  ~RecordedContent();
  RecordedContent(const RecordedContent&) = delete;
  RecordedContent& operator=(const RecordedContent&) = delete;

  // A page's content (annotations excluded). pDoc is synchronised first.
  // Content that fails part-way gives the part recorded before the fault.
  // The recording stops, giving null and *pStopped, when either abort flag
  // is set or when the document changed while the recording had let
  // another thread at it (see RecordingCheckpoint); meanwhile it hands the
  // document to threads waiting for it between pieces of the file it reads.
  // pResume: see RecordingCheckpoint. pageIndex: the page's index when the
  // caller knows it (a worker's, found by the thread that handed the work
  // over), else -1 and it is looked up.
  static std::unique_ptr<RecordedContent> FromPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict,
                                                   BOOL bPrinting, const std::atomic<bool>* pAbort = nullptr,
                                                   const std::atomic<bool>* pAbort2 = nullptr,
                                                   bool* pStopped = nullptr,
                                                   const std::atomic<uint64_t>* pResume = nullptr,
                                                   int pageIndex = -1);
  // Content bytes with their resources (a form's stream, an appearance
  // stream, a fragment): run under pMatrix (form space to user space).
  static std::unique_ptr<RecordedContent> FromContent(CPDF_Document* pDoc, const BYTE* pData, DWORD size,
                                                      CPDF_Dictionary* pResources, const CFX_Matrix& matrix,
                                                      const CFX_FloatRect* pClip, BOOL bPrinting);

  // Draws the part of the content that falls into the device rectangle
  // `band` (device pixels, cut by the device's clip box), mapped by
  // user2Device, with the colour mode of pOptions. FALSE on failure.
  // A fault part-way keeps what was drawn before it and sets *pHadErrors.
  // MuPDF stops between drawing operations once pCookie->abort is set
  // (from any thread).
  BOOL Draw(CFX_RenderDevice* pDevice, const CFX_Matrix& user2Device, const FX_RECT& band,
            const CPDF_RenderOptions* pOptions, BOOL* pHadErrors = nullptr, fz_cookie* pCookie = nullptr) const;
  // TRUE when the content failed part-way: what came before the fault was
  // recorded and is drawn, the rest is missing.
  BOOL HadErrors() const;

 private:
  RecordedContent() = default;
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

// Draws a plain page's content (annotations excluded) straight into a
// 24-bit RGB bitmap through user2Device, without recording it, under the
// document's lock: for small drawings (a thumbnail), where the recording of
// a long page costs more memory and time than drawing it. Plain: no
// transparency, and no images, forms, shadings or patterns among its
// resources (what the recording prepares for drawing outside the document:
// images decoded and tint transforms sampled; blends in groups). kNotPlain
// (nothing drawn) for other pages and in other colour modes; kFailed when
// the page cannot be read or its content fails part-way, kStopped when the
// document changed while the drawing let another thread at it (the bitmap
// may hold part of the page either way). kStopped too when pAbort was set
// meanwhile (from any thread).
enum class DirectDraw { kDrawn, kNotPlain, kFailed, kStopped };
DirectDraw DrawPlainPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, int pageIndex, CFX_DIBitmap* pTarget,
                         const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                         const std::atomic<bool>* pAbort = nullptr);

// A plain page recorded in the pixels of the bitmap it is to be drawn into
// (user2Device applied while recording): drawing it later, without the
// document, gives the very pixels DrawPlainPage gives, so that a thread
// other than the reader can do the drawing.
class PlainPageRecording {
 public:
  ~PlainPageRecording();
  PlainPageRecording(const PlainPageRecording&) = delete;
  PlainPageRecording& operator=(const PlainPageRecording&) = delete;
  // Into a 24-bit RGB bitmap of the size recorded for; false for another
  // bitmap or when the drawing failed part-way (what came before stays).
  bool Draw(CFX_DIBitmap* pTarget) const;

 private:
  friend DirectDraw RecordPlainPage(CPDF_Document*, CPDF_Dictionary*, int, int, int, const CFX_Matrix&,
                                    const CPDF_RenderOptions*, std::unique_ptr<PlainPageRecording>*,
                                    const std::atomic<bool>*);
  PlainPageRecording() = default;
  fz_display_list* m_pList = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  bool m_bThin = false;
};
// Records what DrawPlainPage would draw into a bitmap of width x height;
// the same results, and kNotPlain also for a page whose contents are long
// (its recording could take much memory: draw it directly).
DirectDraw RecordPlainPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, int pageIndex, int width, int height,
                           const CFX_Matrix& user2Device, const CPDF_RenderOptions* pOptions,
                           std::unique_ptr<PlainPageRecording>* pRecording, const std::atomic<bool>* pAbort = nullptr);
// Contents longer than this (as stored) are not recorded by RecordPlainPage.
constexpr size_t kMaxPlainRecordingContentBytes = size_t{256} << 10;

// Decodes an image stream into a bitmap (see CPDF_ImageObject::LoadDIBitmap).
// pColorSpace, when given, replaces a colour space given by resource name.
std::unique_ptr<CFX_DIBitmap> DecodeImageStream(CPDF_Document* pDoc, const CPDF_Stream* pStream,
                                                const CPDF_Object* pColorSpace = nullptr);

}  // namespace engine::detail
