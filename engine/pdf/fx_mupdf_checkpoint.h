#pragma once

// Private to engine/pdf: what lets a long recording of page content be
// stopped and lets other threads at the document meanwhile.
//
// A document's file is read through a stream that hands its bytes out in
// small pieces and, before each piece, asks the recording checkpoint of the
// reading thread (if one is installed). However long a content stream is,
// or however much a small piece of it inflates to, MuPDF's interpreter
// keeps coming back to these reads, so the checkpoint can stop the
// recording (the caller's abort flag) and hand the document's lock to a
// waiting thread (the UI) and take it back.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <atomic>
#include <cstdint>
#include <vector>

class CPDF_Document;

namespace engine::detail {

// A stream over the bytes of buf (kept) in pieces of at most kPiece bytes,
// each piece first passing the reading thread's checkpoint. bContent: the
// bytes are content run from memory, counted by FX_ContentBytesRead.
fz_stream* OpenCheckedBuffer(fz_context* ctx, fz_buffer* buf, bool bContent = false);
// For such a stream, the bytes from where it stands to the end of buf
// (read on through the stream, not past it: the pieces pass the
// checkpoint as they are read); false for any other stream.
bool PeekCheckedBuffer(fz_context* ctx, fz_stream* stm, const unsigned char** pData, size_t* pSize);

// For such a stream, all of buf's bytes (which it reads in pieces); false
// for any other stream.
bool CheckedBufferBytes(fz_context* ctx, fz_stream* stm, const unsigned char** pData, size_t* pSize);

// A stream of one space followed by what `source` (taken) gives, read on
// in pieces of at most 64 KiB, each first passing the reading thread's
// checkpoint: decoded content read through it stops (and lets others at
// the document) however much one piece of the file inflates to. It reads
// on only: a seek may go forward, or stay where it is (as a stream of a
// document's file is sought before each read).
fz_stream* OpenCheckedView(fz_context* ctx, fz_stream* source);

// The document's own list of its pages lent to the backend while this
// thread loads pages of pDoc from it (under the document's lock): the
// backend finds page n by walking its page tree, reading the dictionary of
// every page before it, which on a long flat tree (a merged document) took
// longer the further down the page; with the list it takes the page's
// object at once, the very page the document lists at that index. Nobody
// else sees the list: a checkpoint that lets others at the document takes
// it back meanwhile. pageObjNum, when not 0, is the page's own object
// number for `index`.
class ScopedBackendPageList {
 public:
  ScopedBackendPageList(CPDF_Document* pDoc, int index, uint32_t pageObjNum);
  ~ScopedBackendPageList();
  ScopedBackendPageList(const ScopedBackendPageList&) = delete;
  ScopedBackendPageList& operator=(const ScopedBackendPageList&) = delete;

  // pdf_load_page through the list lent by this thread, if any. (The
  // backend's lookup of a listed page holds the page's dictionary once
  // more, and never lets go of it: that hold is let go of here.) Throws as
  // pdf_load_page does.
  static pdf_page* LoadPage(fz_context* ctx, pdf_document* doc, int index);

  // Takes the list away from the backend, and gives it again (a yield).
  static void DetachFromThisThread(pdf_document* doc);
  static void AttachToThisThread(pdf_document* doc);

 private:
  void Attach();
  void Detach();

  pdf_document* m_pBackend = nullptr;
  std::vector<int> m_Pages;
  bool m_bAttached = false;
  ScopedBackendPageList* m_pOuter;
};

class RecordingCheckpoint {
 public:
  static constexpr size_t kPiece = 4096;

  // Installs itself as this thread's checkpoint for a recording of pDoc
  // (whose lock the thread holds) stopped when either flag is set (each
  // may be null). A recording that let others at the document goes on
  // once nobody took the document for a moment, or, with pResume, as soon
  // as that count changed (its renderer asks for it while it waits for the
  // page). bMadeAgain: a stopped recording is made again by its caller, so
  // it stops rather than finishes when a thread waits to change the
  // document (CPDF_DocumentMutex::FinishParkedHolders).
  RecordingCheckpoint(CPDF_Document* pDoc, const std::atomic<bool>* pAbort,
                      const std::atomic<bool>* pAbort2 = nullptr,
                      const std::atomic<uint64_t>* pResume = nullptr, bool bMadeAgain = false);
  ~RecordingCheckpoint();
  RecordingCheckpoint(const RecordingCheckpoint&) = delete;
  RecordingCheckpoint& operator=(const RecordingCheckpoint&) = delete;

  // The cookie for MuPDF's interpreter: set when the recording must stop,
  // checked by MuPDF between operators.
  fz_cookie* GetCookie() { return &m_Cookie; }
  // Why the recording stopped, if it did: asked to, or the document
  // changed while the checkpoint had let go of it (the recording must be
  // made again). Either way it is not a failure of the page.
  bool Stopped() const { return m_bStopped; }

  // The reading thread's checkpoint, if any: throws (FZ_ERROR_TRYLATER)
  // when the recording must stop.
  static void Check(fz_context* ctx);
  // Whether a recording runs on this thread (its backend calls are under way).
  static bool IsActiveOnThisThread();
  // Marks the thread's recording as stopping when its abort flag is set
  // (from the recording device, between drawing operators).
  static void Poll();

 private:
  void CheckHere(fz_context* ctx);
  bool AbortRequested() const;

  // Drops the objects that threads let in while a reader was parked read
  // into the cache and a parked reader stored its own over since; once no
  // reader is parked (none can store over one any more).
  void DropObjectsStoredOver(fz_context* ctx);
  // After a yield: notes object `num` (which this thread was reading) if
  // others read it meanwhile.
  void NoteObjectCachedMeanwhile(fz_context* ctx, pdf_document* doc, int num);

  CPDF_Document* m_pDoc;
  const std::atomic<bool>* m_pAbort;
  const std::atomic<bool>* m_pAbort2;
  const std::atomic<uint64_t>* m_pResume;
  bool m_bMadeAgain;
  RecordingCheckpoint* m_pOuter;
  uint64_t m_Revision;
  int m_Repaired;
  fz_cookie m_Cookie = {};
  bool m_bStopped = false;
};

}  // namespace engine::detail
