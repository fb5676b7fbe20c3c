#pragma once

// A page: loaded from its dictionary without parsing; its content is parsed
// into page objects on request (at once or in steps with a pause).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"

class CPDF_Object;
class CPDF_ParseOptions;

namespace engine::detail {
class RecordedContent;
struct PageRecordingSlot;

// What a worker needs to obtain a page's recording without the page object
// (which may go meanwhile): see ObtainRecording.
struct PageRecordingRef {
  std::shared_ptr<PageRecordingSlot> slot;
  CPDF_Document* pDoc = nullptr;
  CPDF_Dictionary* pPageDict = nullptr;
  BOOL bPrinting = FALSE;
  // The page's render cache generation when the reference was taken.
  uint64_t generation = 0;
  // The page's index, found when the reference was taken (by the thread
  // that owns the document's objects): the worker reads no page tree.
  int pageIndex = -1;
};

// The page's recording, made here when nobody has made it or is making it
// (MuPDF's heap kept within heapLimit, 0: none), else waited for. Null when
// the page cannot be recorded, or when *pAbort is set first (a recording
// made here is then stopped only by the page's own cache clearing, so it
// can serve others); null with *pStale when the page object went or its
// cache was cleared since the reference was taken.
// A recording made this way lets the document go to threads that wait for
// it (the UI) and goes on only once ResumeRecording is called for it (by a
// renderer waiting for the page), so the UI has the document between.
std::shared_ptr<RecordedContent> ObtainRecording(const PageRecordingRef& ref, const std::atomic<bool>* pAbort,
                                                 size_t heapLimit, bool* pStale);
void ResumeRecording(const PageRecordingRef& ref);
// Stops the recording of the page being made now, if any (by whichever
// thread): it ends as one stopped, and the next request records again. For
// workers stopped because the document closes or the process exits.
void StopRecording(const PageRecordingRef& ref);
}

class CPDF_Page : public CPDF_PageObjectHolder {
 public:
  CPDF_Page();
  ~CPDF_Page() override;

  // Reads boxes, rotation and resources; nothing is parsed. bPageCache is
  // accepted for the engine's signature. FALSE without document or dictionary.
  BOOL Load(CPDF_Document* pDocument, CPDF_Dictionary* pPageDict, BOOL bPageCache = TRUE);

  // Parses the content (again with bReParse); pOptions is not used.
  void ParseContent(CPDF_ParseOptions* pOptions = nullptr, BOOL bReParse = FALSE);
  // Starts a parse in steps; ContinueParse(pause) does the steps.
  void StartParse(CPDF_ParseOptions* pOptions = nullptr, BOOL bReParse = FALSE);

  // A page attribute, inherited through the page tree.
  CPDF_Object* GetPageAttr(std::string_view name) const;
  // Crop box cut by the media box; the media box when there is no usable
  // crop box; 612 x 792 when there is no usable media box.
  CFX_FloatRect GetPageBBox() const { return m_BBox; }
  CFX_FloatRect GetMediaBox() const { return m_MediaBox; }
  // Size after rotation.
  float GetPageWidth() const { return m_PageWidth; }
  float GetPageHeight() const { return m_PageHeight; }
  // Rotate / 90 normalised to 0..3.
  int GetPageRotation() const { return m_Rotation; }
  float GetUserUnit() const { return m_UserUnit; }
  // Maps the page box into the device rectangle (xPos, yPos, xSize, ySize),
  // y downwards, turned clockwise by (page rotation + iRotate) quarter turns.
  void GetDisplayMatrix(CFX_Matrix& matrix, int xPos, int yPos, int xSize, int ySize, int iRotate) const;
  CFX_Matrix GetPageMatrix() const { return m_PageMatrix; }

  // Lets go of the page's dictionaries, which the document may then release
  // (a long document otherwise holds the dictionary of every page it
  // showed): the object stays, for whoever kept its address, and is
  // loaded again (Load) before its next use. Refused while its content is
  // parsed or something that draws it holds it (HoldForDrawing); recordings
  // being made are stopped and waited for, as when the page goes. Whether
  // it let go.
  bool Unload();
  bool IsUnloaded() const { return m_bUnloaded; }
  // Held by what draws the page or lists its annotations for drawing (render
  // contexts, annotation display lists) for as long as they live.
  std::shared_ptr<const void> HoldForDrawing() const { return m_pDrawHold; }

  // Engine-side render cache: the page's recorded content, shared by every
  // render context, tile and viewer that draws this page, so the content is
  // run once and then only replayed. ClearRenderCache drops it because the
  // content changed (outside the content generator, or through it) and
  // stops a recording being made; DropRenderCache drops it only to give the
  // memory back (the page left the view): the content is the same.
  void ClearRenderCache();
  void DropRenderCache();
  // Whether ClearRenderCache would have anything to drop or stop.
  bool HasRenderCache() const;
  // Grows with every drop of the render cache.
  DWORD GetRenderCacheGeneration() const { return m_RenderCacheGeneration; }
  // Grows with every ClearRenderCache: what was drawn at another value may
  // show old content; drawings of the same value show the same.
  DWORD GetContentGeneration() const { return m_ContentGeneration; }
  // The recorded content for viewing or printing, made on first request and
  // kept until the render cache is cleared; null when the page cannot be
  // recorded (also remembered until then). When another thread is making
  // it, waits for that one. Null without remembering anything when *pAbort
  // is set before it is there.
  std::shared_ptr<engine::detail::RecordedContent> GetRecordedContent(BOOL bPrinting,
                                                                      const std::atomic<bool>* pAbort = nullptr);
  // The recorded content when it is made already (never waits or records).
  std::shared_ptr<engine::detail::RecordedContent> PeekRecordedContent(BOOL bPrinting) const;
  // For workers recording the page in the background (ObtainRecording).
  engine::detail::PageRecordingRef GetRecordingRef(BOOL bPrinting) const;

  // The content for the page objects, read in steps another thread can
  // take: PlanContent (this page's thread) notes where the bytes are,
  // ReadContent (any thread) decodes them, ParseContentData (this page's
  // thread) parses the result. ParseContent does all three.
  struct ContentPlan {
    struct Piece {
      CPDF_Document* pDoc = nullptr;  // decoded there, by object number
      DWORD objnum = 0;
      std::vector<BYTE> bytes;  // else these (decoded already)
    };
    std::vector<Piece> pieces;
    // A stream of the contents was left out: one with an image filter,
    // which can only decode to samples (often a decoder's bomb).
    bool leftOut = false;
  };
  enum ContentRead { kContentRead, kContentTooLong, kContentStopped };
  ContentPlan PlanContent() const;
  // Decodes the plan's streams one after the other into *pOut. Runs of
  // white space between tokens are cut to kKeptWhiteSpace bytes (they only
  // separate tokens): content padded with gigabytes of spaces costs the
  // time to decode them, not the memory. kContentTooLong once more than
  // rawLimit bytes were decoded (0: no limit), kContentStopped when
  // *pAbort was set or the document changed while others had it. A stream
  // that cannot be decoded is left out, as when parsing at once. What is
  // read is taken from *pBudget (a fresh budget when null): once it is
  // spent, decoding stops for good, what came before is kept and the
  // budget is marked cut.
  static constexpr size_t kKeptWhiteSpace = 64;  // as the squeezer keeps
  static ContentRead ReadContent(const ContentPlan& plan, uint64_t rawLimit, const std::atomic<bool>* pAbort,
                                 std::vector<BYTE>* pOut, ContentBudget* pBudget = nullptr);
  // Parses content read by ReadContent, with the budget that read left.
  void ParseContentData(std::vector<BYTE> data, const ContentBudget& budget = ContentBudget());
  // The same, parsed only when the objects are first read or changed: the
  // content counts as parsed from now on.
  void ParseContentDataOnUse(std::vector<BYTE> data, const ContentBudget& budget = ContentBudget()) {
    DeferParseData(std::move(data), budget);
  }
  // The same with the content still unread: it is read from the document
  // (as ParseContent reads it) when the objects are first needed.
  void ParseContentOnUse() { DeferParse(); }
  // For content still unread (ParseContentOnUse) that can inflate to far
  // more than it holds: reads it on a render worker, so that what wants the
  // objects without waiting (the links under the pointer) does not hold
  // this thread for the whole read. True when the objects can be had
  // without a long read now: nothing unread, content short enough to read
  // at once, or the read in the background ended (its bytes are the
  // deferred content then). False while that read runs; the first call
  // starts it. It stops at its next check when the page goes, is unloaded
  // or its content changes (ClearRenderCache), and when the document goes.
  bool PrepareContentWithoutWaiting();
  // Content bounded by this many decoded bytes (from the streams' stored
  // lengths and filters) is read at once by PrepareContentWithoutWaiting.
  static constexpr uint64_t kReadAtOnceBytes = uint64_t{16} << 20;

 protected:
  void ReadDeferredContent(std::vector<BYTE>* pData, ContentBudget* pBudget) override;

 private:
  CFX_FloatRect m_BBox;
  CFX_FloatRect m_MediaBox;
  float m_PageWidth = 612;
  float m_PageHeight = 792;
  int m_Rotation = 0;
  float m_UserUnit = 1.0f;
  CFX_Matrix m_PageMatrix;
  DWORD m_RenderCacheGeneration = 0;
  DWORD m_ContentGeneration = 0;
  // Viewing and printing recordings; shared with the workers making them.
  std::shared_ptr<engine::detail::PageRecordingSlot> m_pRecording[2];
  std::shared_ptr<const void> m_pDrawHold = std::make_shared<int>(0);
  bool m_bUnloaded = false;

  // Stops the recordings and waits for those being made to let go.
  void StopRecordings();

  // The content read in the background (PrepareContentWithoutWaiting),
  // shared with the worker reading it.
  struct ContentReadState;
  std::shared_ptr<ContentReadState> m_pContentRead;
  // Stops that read, if any (it ends at its next check), and forgets it.
  void StopContentRead();
};
