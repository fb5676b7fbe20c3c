#pragma once

// What to draw: layers of page objects (a page's or a form's list) each
// with its matrix to the device, and annotation lists drawn after them.
// Drawing is done from the document's objects: pages and forms are drawn
// as their content streams say (regenerate the content after changing
// page objects).

#include <atomic>
#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_DIBitmap;
class CFX_RenderDevice;
class CPDF_Annot;
class CPDF_AnnotDisplayList;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Page;
class CPDF_PageObjectHolder;
class CPDF_RenderOptions;

namespace engine::detail {
class PlainPageRecording;
// Owns a plain page's recording where its type is not known.
struct PlainPageRecordingDeleter {
  void operator()(PlainPageRecording* pRecording) const;
};
using PlainPageRecordingPtr = std::unique_ptr<PlainPageRecording, PlainPageRecordingDeleter>;
class RecordedContent;
struct BackgroundDraw;
}

class CPDF_RenderContext {
 public:
  explicit CPDF_RenderContext(CPDF_Page* pPage = nullptr);
  explicit CPDF_RenderContext(CPDF_Document* pDoc);
  ~CPDF_RenderContext();
  CPDF_RenderContext(const CPDF_RenderContext&) = delete;
  CPDF_RenderContext& operator=(const CPDF_RenderContext&) = delete;

  // Adds a layer: the holder (observed) drawn through pObject2Device
  // (identity when null). A page's layer is cut to its page box.
  void AppendObjectList(CPDF_PageObjectHolder* pHolder, const CFX_Matrix* pObject2Device);
  // Adds an annotation list (observed) drawn after the layers.
  void AppendAnnotList(CPDF_AnnotDisplayList* pList, CPDF_Page* pPage, const CFX_Matrix* pUser2Device, BOOL bPrinting,
                       DWORD dwAnnotFlags);
  // Adds one annotation's appearance (observed), drawn after the layers in
  // the order annotations and annotation lists were added.
  void AppendAnnot(CPDF_Annot* pAnnot, const CFX_Matrix* pUser2Device, int mode = 0);
  int CountLayers() const { return static_cast<int>(m_Layers.size()); }
  CPDF_Document* GetDocument() const { return m_pDocument; }

  // Draws everything at once. pLastMatrix, when given, is applied after each
  // layer's matrix. FALSE when some part could not be drawn (content that
  // fails part-way still has its earlier part drawn).
  BOOL Render(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions = nullptr,
              const CFX_Matrix* pLastMatrix = nullptr);

  // Draws content bytes (a fragment of a content stream) that name pResources,
  // mapped by pUser2Device (identity when null). FALSE when it cannot be drawn.
  static BOOL RenderContentFragment(CFX_RenderDevice* pDevice, CPDF_Document* pDoc, const BYTE* pData, DWORD size,
                                    CPDF_Dictionary* pResources, const CFX_Matrix* pUser2Device,
                                    const CPDF_RenderOptions* pOptions = nullptr);

  // Draws a plain page's content (annotations excluded) straight into a
  // 24-bit RGB bitmap of thumbnail size through pUser2Device, without
  // recording it: no transparency, and no images, forms, shadings or
  // patterns among its resources. 1 when drawn; 0 when the page is not plain
  // (nothing drawn: record and draw it instead); -1 when it could not be
  // drawn (its content failed part-way: the recording keeps what came
  // before the fault); -2 when the document changed while the drawing let
  // another thread (the UI) at it, so the page may be another now. The
  // bitmap may hold part of the page after -1 and -2. pageIndex: the page's
  // index, or -1 to look it up. -2 also when pAbort was set meanwhile (from
  // any thread): the drawing stops at its next check, inside a long decode
  // too.
  static int RenderPlainPage(CFX_DIBitmap* pBitmap, CPDF_Page* pPage, int pageIndex, const CFX_Matrix& user2Device,
                             const CPDF_RenderOptions* pOptions = nullptr, const std::atomic<bool>* pAbort = nullptr);
  // RenderPlainPage in two halves, so that another thread can draw: the
  // page recorded (under the document's lock) in the pixels of a bitmap of
  // width x height, with the same results (0 also for a page whose contents
  // are too long to record: draw it with RenderPlainPage); then, after 1,
  // DrawPlainRecording draws into such a bitmap, without the document, the
  // pixels RenderPlainPage would have drawn.
  static int RecordPlainPage(CPDF_Page* pPage, int pageIndex, int width, int height, const CFX_Matrix& user2Device,
                             const CPDF_RenderOptions* pOptions, engine::detail::PlainPageRecordingPtr* pRecording,
                             const std::atomic<bool>* pAbort = nullptr);
  static BOOL DrawPlainRecording(const engine::detail::PlainPageRecording& recording, CFX_DIBitmap* pBitmap);

  // Step interface used by the progressive renderer: the number of steps
  // (recording a layer counts as one, then one per band of rows) is open;
  // DoStep does the next step and returns FALSE when nothing is left.
  // pState->hadErrors is set when a layer's content failed part-way and only
  // its earlier part is drawn. With pState->wholeLayers a layer is drawn in
  // one step after its recording (a render that never pauses).
  struct StepState;
  BOOL DoStep(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions, StepState* pState, BOOL* pFailed);
  // The same in the background: the layers are drawn by a render worker
  // (which first makes a page's recording, shared with all who draw the
  // page, or waits for the one being made) into a bitmap of the context's
  // own, copied onto the device once complete; annotation lists are then
  // drawn by the calling thread. *pWaiting is set when the step could only
  // find the work still running; WaitBackground waits up to `ms` for it.
  // CanDrawInBackground is FALSE for a device this cannot serve (a clip that
  // is not a rectangle, an unusual bitmap format): use DoStep then.
  static BOOL CanDrawInBackground(CFX_RenderDevice* pDevice);
  BOOL DoBackgroundStep(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions, StepState* pState,
                        BOOL* pFailed, bool* pWaiting);
  void WaitBackground(StepState* pState, int ms);
  // Stops background drawing for the state (the workers drop their work).
  static void CancelBackground(StepState* pState);
  // Fewest rows drawn per step.
  static constexpr int kBandHeight = 32;
  // A layer is drawn in about this many steps: each band replays the
  // recorded content (cut to the band), so bands are few and tall.
  static constexpr int kBandsPerLayer = 4;
  // Rows per step for a clip box.
  static int BandHeightFor(const FX_RECT& clip);

 private:
  struct Layer {
    CPDF_PageObjectHolder* pHolder = nullptr;
    CFX_Matrix matrix;
    // A page's recording is the page's own (shared through its render
    // cache); a form's belongs to the layer.
    std::shared_ptr<engine::detail::RecordedContent> recorded;
  };
  struct AnnotLayer {
    CPDF_AnnotDisplayList* pList = nullptr;
    CPDF_Annot* pAnnot = nullptr;
    int mode = 0;
    CPDF_Page* pPage = nullptr;
    CFX_Matrix matrix;
    BOOL bPrinting = FALSE;
    DWORD flags = 0;
  };
  BOOL RecordLayer(Layer* pLayer, const CPDF_RenderOptions* pOptions);
  void DrawAnnotLayer(CFX_RenderDevice* pDevice, const AnnotLayer& a, const CFX_Matrix& matrix,
                      const CPDF_RenderOptions* pOptions);
  BOOL DrawLayerBand(CFX_RenderDevice* pDevice, Layer* pLayer, int top, int bottom, const CPDF_RenderOptions* pOptions,
                     BOOL* pHadErrors);
  // The band of a layer on the device: the device's clip rows top..bottom,
  // a page layer cut to its page box.
  FX_RECT LayerBand(CFX_RenderDevice* pDevice, const Layer* pLayer, int top, int bottom) const;
  void StartBackgroundDraw(CFX_RenderDevice* pDevice, const CPDF_RenderOptions* pOptions, StepState* pState);

  CPDF_Page* m_pPage;
  // Keeps the page's dictionaries loaded while the context lives.
  std::shared_ptr<const void> m_pPageHold;
  CPDF_Document* m_pDocument;
  std::vector<std::unique_ptr<Layer>> m_Layers;
  std::vector<AnnotLayer> m_AnnotLayers;
};

struct CPDF_RenderContext::StepState {
  StepState();
  ~StepState();
  StepState(const StepState&) = delete;
  StepState& operator=(const StepState&) = delete;
  StepState& operator=(StepState&&) noexcept;

  int layer = 0;
  int nextRow = -1;  // -1: the layer is not recorded yet
  bool annotsDone = false;
  bool hadErrors = false;
  bool wholeLayers = false;
  // Background drawing: shared with the worker drawing the layers.
  std::shared_ptr<engine::detail::BackgroundDraw> background;
  bool composited = false;
  // The device's bitmap when the worker may draw straight into it.
  std::shared_ptr<CFX_DIBitmap> sharedTarget;
  // The worker fills the shared target with fillColor before it draws.
  bool fillTarget = false;
  FX_ARGB fillColor = 0;
};
