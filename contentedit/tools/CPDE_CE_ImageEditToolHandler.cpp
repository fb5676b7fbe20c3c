/*
 * Lets the user place an image on a PDF page and select, move, resize, crop, rotate, flip,
 * restack, replace, delete and copy page objects by mouse, keys and context menu. A left press
 * picks one mode (insert, resize, crop, rotate or move) and fills its state, mouse moves update
 * that state, and the release turns it into a page change. A change clones the objects before and
 * after, records the clones through AddUndoStep and ends in FinishChange, which regenerates and
 * repaints the page. The selection holds raw object pointers, so handlers call DropDeadObjects
 * before using them, and RepointObject when one object replaces another. Page geometry has y
 * upward, while mouse points, frames and grips are device pixels with y downward.
 */
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"

#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QWidget>

#include "api/IPDE_App.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "contentedit/tools/ce_trace.h"
#include "contentedit/tools/image_edit_geometry.h"
#include "contentedit/tools/page_object_clipboard.h"
#include "api/ITouchup.h"
#include "contentedit/undo/CFX_TCUndoItem.h"
#include "contentedit/undo/CPDE_CE_TouchupUndoItem.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"

namespace {

// One name serves both as the tool's type (GetType) and as the selection name handed to documents
// in OnActivate and OnDocumentActivated, so the two cannot drift apart.
constexpr const char* kSelection = "Add ImageObj";
// WriteRecord stores this in a clipboard record and ReadRecord demands it, so after a change of
// the value earlier records no longer paste.
constexpr int kRecordType = 34944;
// A key code, tested in OnKeyDown. As a character, 46 is a full stop, so it must not be tested in
// OnChar.
constexpr UINT kDeleteKey = 46;
// OnChar receives Ctrl+Z as a control character; Z is the 26th letter.
constexpr UINT kCtrlZ = 26;

// Undo kinds of the page-object undo item.
constexpr int kKindDelete = 3;
// Rotate, flip, move, crop, scale and replace leave an object's index unchanged, so their steps
// pass one list as both the old and the new indexes. The two restacking kinds pass two different
// lists.
constexpr int kKindRotate = 4;
constexpr int kKindFlip = 6;
constexpr int kKindToFront = 7;
constexpr int kKindToBack = 8;
constexpr int kKindMove = 10;
// An add step fills only the second list and the second copies, a delete step only the first ones:
// there is no object before an add and none after a delete.
constexpr int kKindAdd = 11;
// Shared by EndCrop and RemoveCrop, since both replace an object by a version of itself with
// another clip path at the same index.
constexpr int kKindCrop = 12;
constexpr int kKindScale = 14;
constexpr int kKindReplace = 15;

// The alpha byte is fixed at 255, so the colour is opaque: Rgb(100, 255, 0) gives 0xFF64FF00. The
// components are not masked and must lie in 0 to 255.
constexpr FX_ARGB Rgb(int r, int g, int b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Pairs of label and pattern separated by bars, with a double bar at the end. ShowImageDialog
// falls back to it when the language file has no text for the filter.
const char16_t kDefaultFilter[] =
    u"All Supported Formats(*.bmp, *.png, *.jpg, *.tiff)|*.jpg;*.png;*.bmp;*.tiff|BMP Files(*.bmp)|*.bmp|PNG "
    u"Files(*.png)|*.png|JPG Files(*.jpg)|*.jpg|TIFF Files(*.tiff)|*.tiff||";

// Accepts a null view and gives null when the view has no page, so callers test just the result.
CPDF_Page* EnginePage(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPDFPage() : nullptr;
}

// The document view is asked first; the page's own document is the fallback when the view has no
// document view or that one has no document.
IPDE_PEDocument* DocumentOf(IPDE_PageView* pPageView) {
  IPDE_DocView* pView = pPageView ? pPageView->GetDocView() : nullptr;
  if (IPDE_PEDocument* pDoc = pView ? pView->GetDocument() : nullptr) return pDoc;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

// Normalized because callers compare and clamp against the edges and need left <= right and bottom
// <= top, whatever order the object stores them in.
CFX_FloatRect NormalBox(const CPDF_PageObject* pObj) {
  CFX_FloatRect box = pObj->GetRect();
  box.Normalize();
  return box;
}

// For device rectangles, where top is the smaller y. A rectangle of zero width or height counts as
// empty too.
bool IsEmptyRect(const FX_RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

FX_RECT Inflated(FX_RECT r, int n) { return FX_RECT(r.left - n, r.top - n, r.right + n, r.bottom + n); }

// The right and bottom edges are outside: a rectangle from 0 to 100 contains x = 0 and x = 99 but
// not x = 100.
bool PointInRect(const FX_RECT& r, const PDE_Point& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

FX_RECT PageRectOf(IPDE_PageView* pPageView) {
  FX_RECT rect;
  if (pPageView) pPageView->GetPageRect(rect);
  return rect;
}

// The objects' copies of an undo item; freed when no item takes them.
struct Copies {
  // Owned raw pointers, because the undo item is given the vectors themselves. Pass this struct by
  // pointer: a copy of it would delete the same objects a second time.
  std::vector<CPDF_PageObject*> items;
  ~Copies() {
    for (CPDF_PageObject* p : items) delete p;
  }
  std::vector<CPDF_PageObject*>* Take() { return &items; }
};

// A change of page objects announced to the paragraph structure of the
// page (the content-editing module's ITouchup) before it is made and
// reported after it, so that the page's paragraphs follow it; its undo
// steps go with the change's own.
class ParaStructChange {
 public:
  // Change bits of the announcement.
  static constexpr uint32_t kAdded = 0x001, kRemoved = 0x002, kMoved = 0x008, kChanged = 0x010,
                            kRestacked = 0x100;

  // Announces the change at construction, so create it before the page is touched, and call End
  // once the page is in its new state. For an add the list of objects is ignored, as they have no
  // place on the page yet.
  ParaStructChange(IPDE_App* pApp, IPDE_PageView* pPageView, uint32_t nKind,
                   const std::vector<CPDF_PageObject*>& objects)
      : m_nKind(nKind) {
    IPDE_Module* pModule = pApp ? pApp->GetModuleByName("EditContent") : nullptr;
    // Without the module, or with a module of another type, the pointer stays null and the whole
    // class does nothing; the page change itself goes ahead as usual.
    m_pTouchup = dynamic_cast<ITouchup*>(pModule);
    IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
    if (!m_pTouchup || !pPage || !pPage->GetPDFPage()) {
      m_pTouchup = nullptr;
      return;
    }
    m_Request.Document = DocumentOf(pPageView);
    m_Request.Page = pPage;
    if (nKind == kAdded) {
      Add(nullptr, -1);  // what comes is not there yet
    } else {
      // Indexes are read now, while the objects still have their old places; End reads them again
      // afterwards.
      for (CPDF_PageObject* pObj : objects) Add(pObj, pPage->GetPDFPage()->GetObjectIndex(pObj));
    }
    // Kept for End, because a removal must report as many entries as were announced although its
    // objects no longer exist.
    m_nAnnounced = m_Request.Items.GetSize();
    TouchupResult begun;
    m_pTouchup->BeginParaStructChange(&begun, &m_Request);
  }
  ~ParaStructChange() {
    // Never reported (the change did not happen): the announcement goes.
    if (m_pTouchup) {
      // An early return in the caller lands here with m_pTouchup still set. One blank item
      // replaces the announced ones and closes the change that was begun.
      m_Request.Items.RemoveAll();
      m_Request.Items.Add(TouchupItem());
      m_pTouchup->EndParaStructChange(&m_Request, &m_Result);
    }
    // Paragraph steps that Take did not collect are given back through their own handler. After
    // Take the result is blank, so they are not handed back twice.
    if (m_Result.Handler) m_Result.Handler(m_Result.UndoList, 2);
  }
  ParaStructChange(const ParaStructChange&) = delete;
  ParaStructChange& operator=(const ParaStructChange&) = delete;

  // Reports the objects after the change, in the order of the announced
  // ones (removed objects are gone and reported without their object).
  void End(const std::vector<CPDF_PageObject*>& objects) {
    // Also makes a second call harmless, since the pointer is cleared at the end of the first one.
    if (!m_pTouchup) return;
    CPDF_Page* pPage = m_Request.Page->GetPDFPage();
    m_Request.Items.RemoveAll();
    if (m_nKind == kRemoved) {
      // The object pointers may no longer be used after a removal, so blank entries stand in for
      // them: three announced objects give three entries with index -1.
      for (int k = 0; k < m_nAnnounced; ++k) Add(nullptr, -1);
    } else {
      for (CPDF_PageObject* pObj : objects) Add(pObj, pPage ? pPage->GetObjectIndex(pObj) : -1);
    }
    if (m_Request.Items.GetSize() == 0) m_Request.Items.Add(TouchupItem());  // nothing: dropped
    m_pTouchup->EndParaStructChange(&m_Request, &m_Result);
    m_pTouchup = nullptr;
  }
  // The paragraph steps, handed over once.
  TouchupResult Take() {
    // Resets the member before returning, which moves the duty to consume the steps to the caller;
    // the destructor then finds nothing to hand back.
    TouchupResult result = m_Result;
    m_Result = TouchupResult();
    return result;
  }

 private:
  void Add(CPDF_PageObject* pObj, int nIndex) {
    TouchupItem item;
    item.Object = pObj;
    item.Kind = m_nKind;
    item.ObjectIndex = nIndex;
    m_Request.Items.Add(item);
  }

  uint32_t m_nKind;
  ITouchup* m_pTouchup = nullptr;
  TouchupRequest m_Request;
  TouchupResult m_Result;
  int m_nAnnounced = 0;
};

// An undo step of the page view's page: the group, one item (with the
// paragraph steps of the change when there are any), the end.
void AddUndoStep(IPDE_App* pApp, IPDE_PageView* pPageView, const CFX_WideString& group, int nKind,
                 const std::vector<int>* pListA, const std::vector<int>* pListB, Copies* pA, Copies* pB,
                 ParaStructChange* pParagraphs = nullptr) {
  // Both checks come before anything is handed over. On this return the clones stay with the
  // caller's Copies and the paragraph steps with the caller's ParaStructChange, and their
  // destructors dispose of them.
  IPDE_Undo* pUndo = GetUndo(pApp);
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  if (!pUndo || !pDoc) return;
  // An empty group name means no group is opened here: DoPaste has already opened its own, and
  // AddImageToPos and DoRepalceImage add a single ungrouped item.
  if (!group.IsEmpty()) pUndo->BeginGroup(pDoc, group, 1);
  IPDE_UndoItem* pItem = new CFX_TCUndoItem(pApp, nKind, pListA, pListB, pA ? &pA->items : nullptr,
                                            pB ? &pB->items : nullptr, pPageView->GetPage(), pDoc);
  // The item owns the copies now.
  if (pA) pA->items.clear();
  // Clearing without deleting completes the handover. If the pointers stayed, ~Copies would free
  // objects the undo item still needs.
  if (pB) pB->items.clear();
  const TouchupResult paragraphs = pParagraphs ? pParagraphs->Take() : TouchupResult();
  // With paragraph steps the page-object item is wrapped, so that one undo restores both. An empty
  // step list is handed back to its handler at once, because no undo item will carry it.
  if (paragraphs.UndoList && !paragraphs.UndoList->empty())
    pItem = new CPDE_CE_TouchupUndoItem(pItem, paragraphs);
  else if (paragraphs.Handler)
    paragraphs.Handler(paragraphs.UndoList, 2);
  pUndo->AddItem(pDoc, pItem, 0);
  if (!group.IsEmpty()) pUndo->EndGroup(pDoc, 0);
}

// Qt names the diagonals by slash direction: SizeBDiagCursor is the one from bottom left to top
// right, SizeFDiagCursor the one from top left to bottom right. Unknown codes give the arrow.
Qt::CursorShape CursorShape(int nCursor) {
  switch (nCursor) {
    case ce_image::kCursorSizeAll: return Qt::SizeAllCursor;
    case ce_image::kCursorSizeNESW: return Qt::SizeBDiagCursor;
    case ce_image::kCursorSizeNS: return Qt::SizeVerCursor;
    case ce_image::kCursorSizeWE: return Qt::SizeHorCursor;
    case ce_image::kCursorSizeNWSE: return Qt::SizeFDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

// Four strips one pixel thick. The right and bottom strips lie on r.right and r.bottom, so a frame
// from 10 to 20 covers 11 pixels and reaches one pixel beyond the rectangle's area. Repaint
// margins have to allow for that.
void DrawFrame(CFX_RenderDevice* pDevice, const FX_RECT& r, FX_ARGB color) {
  pDevice->FillRect(FX_RECT(r.left, r.top, r.left + 1, r.bottom + 1), color);
  pDevice->FillRect(FX_RECT(r.left, r.bottom, r.right + 1, r.bottom + 1), color);
  pDevice->FillRect(FX_RECT(r.right, r.top, r.right + 1, r.bottom + 1), color);
  pDevice->FillRect(FX_RECT(r.left, r.top, r.right + 1, r.top + 1), color);
}

}  // namespace

CPDE_CE_ImageEditToolHandler::CPDE_CE_ImageEditToolHandler(IPDE_App* pApp)
    : m_pApp(pApp), m_pPlatform(GetPlatformHandler(pApp)) {
  // Until OnActivate runs ResetState, which sets this to 1, hit tests and Select All cover other
  // object types besides images. CanPaste relies on the 0 when another tool is current.
  m_bImagesOnly = 0;
  // Record files of earlier runs go; this run's go at exit.
  ce_clip::RemoveStaleFiles();
}

CPDE_CE_ImageEditToolHandler::~CPDE_CE_ImageEditToolHandler() = default;

CFX_ByteString& CPDE_CE_ImageEditToolHandler::GetName(CFX_ByteString& name) {
  name = "ContentEditImageObj";
  return name;
}

CFX_ByteString& CPDE_CE_ImageEditToolHandler::GetType(CFX_ByteString& type) {
  type = kSelection;
  return type;
}

// State and pointer validity ---------------------------------------------------------------

bool CPDE_CE_ImageEditToolHandler::IsLivePageView(IPDE_PageView* pPageView) const {
  // The pointer may belong to a view that is already gone, so it is not dereferenced here. The
  // views of the open documents are asked whether it is one of theirs.
  if (!pPageView || !m_pApp) return false;
  for (int i = 0; i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pDoc = m_pApp->GetDocument(i);
    for (int j = 0; pDoc && j < pDoc->CountDocViews(); ++j) {
      IPDE_DocView* pView = pDoc->GetDocView(j);
      if (pView && pView->IsPageViewOf(pPageView)) return true;
    }
  }
  return false;
}

namespace {
// Searches the page by pointer value and so accepts an object that may already be deleted. The
// page view, however, must be alive, as its page is fetched through it.
bool ObjectOnPage(IPDE_PageView* pPageView, const CPDF_PageObject* pObj) {
  CPDF_Page* pPage = EnginePage(pPageView);
  return pPage && pObj && pPage->FindObject(pObj) != nullptr;
}
}  // namespace

// Clears out pointers left behind by closed views, undo, redo or other tools. The page view is
// checked first, because the later tests reach the page through it; once it is null, the hover
// object, the pressed object and a running drag go as well.
void CPDE_CE_ImageEditToolHandler::DropDeadObjects() {
  if (m_pPageView && !IsLivePageView(m_pPageView)) {
    m_pPageView = nullptr;
    m_pInsertView = nullptr;
  }
  // The order of the two tests matters: ObjectOnPage uses the page view, so the view has to be
  // proved alive first.
  auto dead = [this](const SelectionEntry& e) { return !IsLivePageView(e.pPageView) || !ObjectOnPage(e.pPageView, e.pObject); };
  m_Selection.erase(std::remove_if(m_Selection.begin(), m_Selection.end(), dead), m_Selection.end());
  m_PlacedImages.erase(std::remove_if(m_PlacedImages.begin(), m_PlacedImages.end(), dead), m_PlacedImages.end());
  if (m_pHoverObject && !ObjectOnPage(m_pPageView, m_pHoverObject)) m_pHoverObject = nullptr;
  if (m_pPressedObject && !ObjectOnPage(m_pPageView, m_pPressedObject)) m_pPressedObject = nullptr;
  // A drag whose objects went cannot go on.
  auto pairsLive = [this](const std::vector<SavedPair>& pairs) {
    for (const SavedPair& p : pairs)
      if (!ObjectOnPage(m_pPageView, p.pObject)) return false;
    return true;
  };
  // One missing object cancels the whole drag, as the saved clones and the live objects would no
  // longer match. Objects already rescaled by the drag keep their present state.
  if (m_pResize && !pairsLive(m_pResize->pairs)) m_pResize.reset();
  if (m_pCrop && !pairsLive(m_pCrop->pairs)) m_pCrop.reset();
  if (m_pRotate && !pairsLive(m_pRotate->pairs)) m_pRotate.reset();
}

bool CPDE_CE_ImageEditToolHandler::IsSelected(IPDE_PageView* pPageView, const CPDF_PageObject* pObj) const {
  for (const SelectionEntry& e : m_Selection)
    if (e.pPageView == pPageView && e.pObject == pObj) return true;
  return false;
}

// Drops the entries of one view and leaves those of other views. The objects on the page are
// untouched.
void CPDE_CE_ImageEditToolHandler::RemoveEntries(IPDE_PageView* pPageView) {
  m_Selection.erase(std::remove_if(m_Selection.begin(), m_Selection.end(),
                                   [pPageView](const SelectionEntry& e) { return e.pPageView == pPageView; }),
                    m_Selection.end());
}

// A duplicate is ignored, which matters because the transforms walk the selection and would
// otherwise change and record the object twice. A new entry starts as not cropped.
void CPDE_CE_ImageEditToolHandler::AddEntry(IPDE_PageView* pPageView, CPDF_PageObject* pObj) {
  if (!IsSelected(pPageView, pObj)) m_Selection.push_back({pPageView, pObj, 0});
}

// Prefers the view the tool is working in when it belongs to the document or no document is given.
// Otherwise the document's current page view is used; with neither, the result is null.
IPDE_PageView* CPDE_CE_ImageEditToolHandler::PageViewForDocument(IPDE_PEDocument* pDoc) {
  DropDeadObjects();
  if (m_pPageView && (!pDoc || DocumentOf(m_pPageView) == pDoc)) return m_pPageView;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pView ? pView->GetCurrentPageView() : nullptr;
}

// For use after one object has taken another's place on the page. pOld is only compared, not
// dereferenced, because it may have been removed by then. The pairs of a running drag are not
// covered here; PutTransformedCopy updates its own pair.
void CPDE_CE_ImageEditToolHandler::RepointObject(const CPDF_PageObject* pOld, CPDF_PageObject* pNew) {
  for (auto* list : {&m_Selection, &m_PlacedImages})
    for (SelectionEntry& e : *list)
      if (e.pObject == pOld) e.pObject = pNew;
  if (m_pHoverObject == pOld) m_pHoverObject = pNew;
  if (m_pPressedObject == pOld) m_pPressedObject = pNew;
}

void CPDE_CE_ImageEditToolHandler::ResetContexts() {
  m_pResize.reset();
  m_pCrop.reset();
  m_pRotate.reset();
}

// Puts the interaction state back to idle; the point (-1, -1) means no point. The selection, the
// placed images, the image path and the list of changed pages are left as they are.
void CPDE_CE_ImageEditToolHandler::ResetState() {
  ResetContexts();
  m_pThumbnail.reset();
  m_pPressedObject = nullptr;
  m_pHoverObject = nullptr;
  m_pPageView = nullptr;
  m_pInsertView = nullptr;
  m_PressPoint = {-1, -1};
  m_InsertPoint = {-1, -1};
  m_bCapturing = 0;
  m_bMoveArmed = 0;
  m_bCropMode = 0;
  m_MoveRect = FX_RECT();
  m_MoveStartRect = FX_RECT();
  m_bImagesOnly = 1;
}

// A null view returns the selected objects of all views. Dead entries are removed first, so the
// pointers are valid on return but not after a later change of the page.
std::vector<CPDF_PageObject*> CPDE_CE_ImageEditToolHandler::GetSelectedObjects(IPDE_PageView* pPageView) {
  DropDeadObjects();
  std::vector<CPDF_PageObject*> out;
  for (const SelectionEntry& e : m_Selection)
    if (!pPageView || e.pPageView == pPageView) out.push_back(e.pObject);
  return out;
}

std::vector<CPDE_CE_ImageEditToolHandler::SelectionEntry> CPDE_CE_ImageEditToolHandler::GetSelectionEntries() {
  DropDeadObjects();
  return m_Selection;
}

CPDF_PageObject* CPDE_CE_ImageEditToolHandler::GetHoverObject() {
  DropDeadObjects();
  return m_pHoverObject;
}

// Text whose matrix has no rotation or skew terms, or has no matrix, counts as plain. The mouse
// handlers treat it as empty space, so only turned or slanted text can be picked here.
bool CPDE_CE_ImageEditToolHandler::IsPlainText(const CPDF_PageObject* pObj) {
  if (!pObj || pObj->GetType() != PDFPAGE_TEXT) return false;
  const float* m = pObj->m_TextState.GetMatrix();
  return !m || (m[1] == 0 && m[2] == 0);
}

// Goes by the extension after the last dot, ignoring case: "photo.v2.JPG" is accepted and reported
// as JPEG, "photo.jpeg" is refused. A path without a dot returns before bJpeg is written, so the
// caller has to initialize it.
bool CPDE_CE_ImageEditToolHandler::IsAcceptedImageFile(const CFX_WideString& path, bool* bJpeg) {
  const FX_STRSIZE dot = path.ReverseFind(u'.');
  if (dot < 0) return false;
  CFX_WideString ext = path.Mid(dot + 1);
  ext.MakeLower();
  const bool jpeg = ext == u"jpg";
  if (bJpeg) *bJpeg = jpeg;
  return jpeg || ext == u"png" || ext == u"bmp" || ext == u"tiff" || ext == u"gif";
}

// Geometry -----------------------------------------------------------------------------------

FX_RECT CPDE_CE_ImageEditToolHandler::ObjectDeviceRect(IPDE_PageView* pPageView, const CPDF_PageObject* pObj) {
  // Computed afresh from page coordinates on each call, so the result fits the current zoom and
  // scroll position and should not be kept across a view change.
  FX_RECT rect;
  if (!pPageView || !pObj) return rect;
  const CFX_FloatRect box = NormalBox(pObj);
  pPageView->PageRectToDevice(box.left, box.right, box.bottom, box.top, rect);
  return rect;
}

// The boxes are united in page units and converted once at the end, so the frame is not built from
// separately rounded device rectangles. An empty result means that nothing is selected in this
// view or that the frame has no area.
FX_RECT CPDE_CE_ImageEditToolHandler::GetSelectionRect(IPDE_PageView* pPageView) {
  FX_RECT rect;
  if (!pPageView) return rect;
  bool first = true;
  CFX_FloatRect all;
  for (CPDF_PageObject* pObj : GetSelectedObjects(pPageView)) {
    const CFX_FloatRect box = NormalBox(pObj);
    // Besides starting with the first box, this replaces a union that has no area so far by the
    // next box instead of extending it.
    if (first || !(all.right > all.left && all.top > all.bottom)) {
      all = box;
      first = false;
    } else {
      all.Union(box);
    }
  }
  if (first) return rect;
  pPageView->PageRectToDevice(all.left, all.right, all.bottom, all.top, rect);
  return rect;
}

// Tests bounding boxes, not shapes, from the first object of the page onward. Where boxes overlap,
// the object earlier in page order is returned. With m_bImagesOnly set, other object types are
// passed over.
CPDF_PageObject* CPDE_CE_ImageEditToolHandler::HitTest(IPDE_PageView* pPageView, const CFX_PointF& point) {
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage) return nullptr;
  for (FX_POSITION pos = pPage->GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    if (!pObj || (m_bImagesOnly && pObj->GetType() != PDFPAGE_IMAGE)) continue;
    if (NormalBox(pObj).Contains(point)) return pObj;
  }
  return nullptr;
}

namespace {
CFX_PointF ToPage(IPDE_PageView* pPageView, int x, int y) {
  CFX_PointF p;
  pPageView->DevicePointToPage(x, y, p.x, p.y);
  return p;
}
}  // namespace

// Feedback -----------------------------------------------------------------------------------

void CPDE_CE_ImageEditToolHandler::Refresh(IPDE_PageView* pPageView) {
  // Updates the layout only and repaints nothing by itself; callers follow it with InvalidatePage
  // or InvalidateDevice.
  if (IPDE_DocView* pView = pPageView ? pPageView->GetDocView() : nullptr) pView->UpdateLayout();
}

void CPDE_CE_ImageEditToolHandler::InvalidatePage(IPDE_PageView* pPageView) {
  if (pPageView) ce_undo::InvalidateDeviceRect(pPageView, PageRectOf(pPageView));
}

// The margin covers what is drawn outside the rectangle, such as frame lines and grips: a margin
// of 4 turns 10..20 into 6..24. An empty rectangle is ignored, so callers can pass a selection
// frame unchecked.
void CPDE_CE_ImageEditToolHandler::InvalidateDevice(IPDE_PageView* pPageView, FX_RECT rect, int inflate) {
  if (pPageView && !IsEmptyRect(rect)) ce_undo::InvalidateDeviceRect(pPageView, Inflated(rect, inflate));
}

void CPDE_CE_ImageEditToolHandler::SetToolCursor(IPDE_PageView* pPageView, int nCursor) {
  QWidget* pWidget = pPageView ? platform::WidgetFromWindow(pPageView->GetWindowHandle()) : nullptr;
  if (!pWidget) return;
  const Qt::CursorShape shape = CursorShape(nCursor);
  // Runs on nearly every mouse move, so the cursor is only set when its shape really changes.
  if (pWidget->cursor().shape() != shape) pWidget->setCursor(QCursor(shape));
}

// Last step of a page change, after the objects are in their final state: marks the document
// modified, rebuilds the page content, repaints, and notes the page for CommitDocPages. bText must
// be true when a text object was involved, or the parsed text page would keep the old content.
void CPDE_CE_ImageEditToolHandler::FinishChange(IPDE_PageView* pPageView, bool bText) {
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pDoc || !pPage) return;
  pDoc->SetModified();
  ce_undo::RegeneratePage(pPage);
  const int nPage = pPageView->GetPage()->GetPageIndex();
  if (bText) ce_undo::ReparseTextPage(pDoc, nPage);
  Refresh(pPageView);
  InvalidatePage(pPageView);
  // A page is listed once however often it changes, so CommitDocPages regenerates it once.
  for (const ChangedPage& c : m_ChangedPages)
    if (c.pDoc == pDoc && c.nPage == nPage) return;
  m_ChangedPages.push_back({pDoc, nPage});
}

int CPDE_CE_ImageEditToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix*) {
  if (!pPageView || !pDevice) return 1;
  DropDeadObjects();
  const FX_RECT page = PageRectOf(pPageView);
  // Paired with RestoreState at the end; a return added between the two would leave the clip set
  // for whatever is drawn next.
  pDevice->SaveState();
  pDevice->SetClip_Rect(page);
  auto line = [pDevice](int x1, int y1, int x2, int y2, FX_ARGB c) {
    pDevice->DrawCosmeticLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                              static_cast<float>(y2), c);
  };
  // 1. Insertion guides and the thumbnail.
  const bool ownView = !m_pPageView || m_pPageView == pPageView;
  // While an image waits to be placed, the guides follow the pointer into whichever view it is
  // over. Otherwise they belong to the view the tool works in.
  const bool insertHere = m_pThumbnail ? (m_pInsertView == pPageView) : ownView;
  if (insertHere && m_InsertPoint.x != -1 && m_InsertPoint.y != -1) {
    int kind = m_pThumbnail ? 0 : -1;
    // Guides accompany corner grips, which are the even numbers; an edge grip gives -1 and draws
    // none. Grip 4, the bottom right corner, gets one line to the right page edge and one to the
    // bottom edge.
    if (m_pResize) kind = (m_pResize->nGrip % 2 == 0) ? m_pResize->nGrip : -1;
    const int x = m_InsertPoint.x, y = m_InsertPoint.y;
    const FX_ARGB guide = Rgb(100, 255, 0);
    if (kind == 0 || kind == 2) line(x, y, page.left, y, guide);
    if (kind == 4 || kind == 6) line(x, y, page.right, y, guide);
    if (kind == 0 || kind == 6) line(x, y, x, page.top, guide);
    if (kind == 2 || kind == 4) line(x, y, x, page.bottom, guide);
    if (m_pThumbnail) {
      // The top left corner of the thumbnail sits at the pointer, which is also where
      // AddImageToPos puts the top left corner of the real image.
      pDevice->SetDIBits(m_pThumbnail.get(), x, y);
      DrawFrame(pDevice, FX_RECT(x, y, x + m_pThumbnail->GetWidth(), y + m_pThumbnail->GetHeight()), Rgb(0, 200, 255));
    }
  }
  if (ownView) {
    // 2. The moving rectangle's edges across the page.
    if (m_bMoveArmed && !IsEmptyRect(m_MoveRect)) {
      const FX_ARGB c = Rgb(50, 255, 0);
      line(page.left, m_MoveRect.top, page.right, m_MoveRect.top, c);
      line(page.left, m_MoveRect.bottom, page.right, m_MoveRect.bottom, c);
      line(m_MoveRect.left, page.top, m_MoveRect.left, page.bottom, c);
      line(m_MoveRect.right, page.top, m_MoveRect.right, page.bottom, c);
    }
    // 3. The object under the pointer.
    if (m_pHoverObject) DrawFrame(pDevice, ObjectDeviceRect(pPageView, m_pHoverObject), Rgb(0, 0, 255));
  }
  // 4. Selection with resize grips, or the crop frame with its bars.
  const FX_RECT sel = GetSelectionRect(pPageView);
  if (m_bCropMode && ownView) {
    // The dragged frame is empty until the first move of a crop drag, so the selection frame is
    // shown up to then.
    const FX_RECT frame = m_pCrop && !IsEmptyRect(m_pCrop->current) ? m_pCrop->current : sel;
    if (!IsEmptyRect(frame)) {
      const FX_ARGB c = Rgb(0, 100, 255);
      DrawFrame(pDevice, frame, c);
      FX_RECT bars[12];
      ce_image::CropGripRects(frame, bars);
      for (const FX_RECT& b : bars) pDevice->FillRect(b, c);
    }
  } else if (!IsEmptyRect(sel)) {
    const FX_ARGB c = Rgb(0, 0, 255);
    for (CPDF_PageObject* pObj : GetSelectedObjects(pPageView)) DrawFrame(pDevice, ObjectDeviceRect(pPageView, pObj), c);
    DrawFrame(pDevice, sel, c);
    CFX_Point points[8];
    ce_image::ResizeGripPoints(sel, points);
    for (const CFX_Point& p : points) pDevice->FillRect(ce_image::GripSquare(p), c);
  }
  // 5. The rotation preview.
  if (m_pRotate && ownView) {
    CFX_Point d[4];
    // The corners are kept in page units and converted at each paint, so the preview stays in
    // place when the view scrolls or zooms. The modulo in the next line joins the last corner to
    // the first.
    for (int i = 0; i < 4; ++i) pPageView->PagePointToDevice(m_pRotate->corners[i].x, m_pRotate->corners[i].y, d[i].x, d[i].y);
    for (int i = 0; i < 4; ++i) line(d[i].x, d[i].y, d[(i + 1) % 4].x, d[(i + 1) % 4].y, Rgb(0, 100, 255));
  }
  pDevice->RestoreState();
  return 1;
}

// Lifecycle ----------------------------------------------------------------------------------

void CPDE_CE_ImageEditToolHandler::OnActivate(int) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::OnActivate");
  // The state is reset before the file dialog opens, because the reset also discards the
  // thumbnail. When the dialog delivers a readable image, the thumbnail makes the next left press
  // insert it.
  ResetState();
  GetImageSource();
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr) pDoc->SetSelection(kSelection, nullptr);
}

void CPDE_CE_ImageEditToolHandler::OnDeactivate() {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::OnDeactivate");
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  DropDeadObjects();
  // Needs m_pPageView to find the frame to repaint, so the page view is cleared further down,
  // after the last repaint.
  ClearSelection(pDoc, nullptr);
  m_Selection.clear();
  m_PlacedImages.clear();
  m_pThumbnail.reset();
  m_ImagePath.Empty();
  ResetContexts();
  m_pHoverObject = nullptr;
  m_pPressedObject = nullptr;
  m_bCapturing = 0;
  m_bMoveArmed = 0;
  m_bCropMode = 0;
  m_InsertPoint = {-1, -1};
  m_PressPoint = {-1, -1};
  if (m_pPageView && pDoc) {
    if (IPDE_DocView* pView = pDoc->GetActiveDocView()) pView->UpdateLayout();
    if (HWND hWnd = m_pPageView->GetWindowHandle()) platform::InvalidateRect(hWnd, nullptr);
  }
  m_pPageView = nullptr;
  m_pInsertView = nullptr;
  m_MoveRect = FX_RECT();
  m_MoveStartRect = FX_RECT();
}

void CPDE_CE_ImageEditToolHandler::EndDelegation() {
  DropDeadObjects();
  if (m_pPageView) {
    // The frame is measured while the entries still exist; after their removal it would be empty
    // and the old grips would stay on screen.
    const FX_RECT sel = GetSelectionRect(m_pPageView);
    RemoveEntries(m_pPageView);
    InvalidateDevice(m_pPageView, sel, 8);
  }
  ResetContexts();
  m_pHoverObject = nullptr;
  m_pPressedObject = nullptr;
  m_bCapturing = 0;
  m_bMoveArmed = 0;
  m_bCropMode = 0;
  m_PressPoint = {-1, -1};
  m_InsertPoint = {-1, -1};
}

int CPDE_CE_ImageEditToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->IsAllowed(8) ? 1 : 0;
}

void CPDE_CE_ImageEditToolHandler::CommitDocPages(IPDE_PEDocument* pDoc) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::CommitDocPages");
  m_pPageView = nullptr;
  // Runs backwards because entries are erased on the way: erasing entry i shifts only entries
  // already visited. A page that cannot be reached keeps its entry.
  for (size_t i = m_ChangedPages.size(); i-- > 0;) {
    const ChangedPage c = m_ChangedPages[i];
    if (c.pDoc != pDoc) continue;
    if (CPDF_Page* pPage = ce_undo::EnginePageAt(pDoc, c.nPage)) {
      ce_undo::RegeneratePage(pPage);
      m_ChangedPages.erase(m_ChangedPages.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void CPDE_CE_ImageEditToolHandler::OnDocumentActivated(IPDE_PEDocument* pDoc) {
  if (!pDoc) return;
  pDoc->SetSelection(kSelection, nullptr);
  if (IPDE_DocView* pView = pDoc->GetActiveDocView()) {
    pView->UpdateLayout();
    InvalidatePage(pView->GetCurrentPageView());
  }
}

// Keys ---------------------------------------------------------------------------------------

int CPDE_CE_ImageEditToolHandler::OnKeyDown(UINT nKey, UINT) {
  DropDeadObjects();
  // Delete is ignored while a mouse press is pending, since the objects of a running drag must not
  // vanish under it.
  if (nKey == kDeleteKey && m_PressPoint.x == -1 && m_PressPoint.y == -1 && m_pPageView)
    DoDelete(DocumentOf(m_pPageView), nullptr);
  return 1;
}

int CPDE_CE_ImageEditToolHandler::OnChar(UINT nChar, UINT) {
  // Other characters return 0, which leaves them unhandled. Alt is excluded so that Ctrl+Alt
  // combinations do not trigger an undo.
  if (!m_pPlatform || nChar != kCtrlZ || !m_pPlatform->IsCtrlKeyDown() || m_pPlatform->IsAltKeyDown()) return 0;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pUndo || !pDoc) return 0;
  if (m_pPlatform->IsShiftKeyDown())
    pUndo->Redo(pDoc);
  else
    pUndo->Undo(pDoc);
  // A replayed step can put other objects in the place of the selected ones, so stale pointers are
  // dropped before the next event uses them.
  DropDeadObjects();
  return 1;
}

// Mouse --------------------------------------------------------------------------------------

int CPDE_CE_ImageEditToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::OnLButtonDown", CE_TraceScope::NameAndBlank());
  if (!pPageView || !PointInRect(PageRectOf(pPageView), point)) return 0;
  DropDeadObjects();
  if (m_pPageView && m_pPageView != pPageView) RemoveEntries(m_pPageView);
  // Set before the Start functions run, because they refuse a view that is not the current one.
  // The previous view loses its selection, so a selection made by mouse stays within one view.
  m_pPageView = pPageView;
  const CFX_PointF at = ToPage(pPageView, point.x, point.y);
  // A waiting image comes before everything else. The thumbnail is dropped whether or not the
  // insertion works, so one choice of file gives one attempt.
  if (m_pThumbnail) {
    m_pThumbnail.reset();
    m_InsertPoint = {-1, -1};
    // The -1 sizes ask for the image's own pixel size.
    AddImageToPos(pPageView, at.x, at.y, -1, -1);
    if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_ImageEditToolHandler::OnLButtonDown [AddImage Success]");
    return 1;
  }
  // Grips are tried before objects because they lie over them. Resize and rotate refuse in crop
  // mode and crop refuses outside it, and the first one that accepts ends the press.
  if (StartDragScaleOrCrop(pPageView, point) || StartCrop(pPageView, point) || StartRotateObjs(pPageView, point))
    return 1;
  m_PressPoint = {point.x, point.y};
  CPDF_PageObject* pHit = HitTest(pPageView, at);
  if (pHit && IsPlainText(pHit)) pHit = nullptr;
  if (pHit) {
    m_bCapturing = 1;
    m_pPressedObject = pHit;
    // With Ctrl the press only remembers the object; no move is armed, and the release adds it to
    // the selection.
    if (nFlags & MK_CONTROL) return 1;
    m_bMoveArmed = 1;
    const FX_RECT objRect = ObjectDeviceRect(pPageView, pHit);
    const FX_RECT sel = GetSelectionRect(pPageView);
    FX_RECT both = objRect;
    both.Intersect(sel);
    // The object lies fully inside the selection when the intersection equals its own rectangle.
    // An object at 20..40 in a selection of 10..100 passes, and the whole selection frame is shown
    // moving; otherwise just the object's frame is.
    const bool inside = !IsEmptyRect(sel) && both == objRect;
    m_MoveStartRect = m_MoveRect = inside ? sel : objRect;
    Refresh(pPageView);
    InvalidatePage(pPageView);
  } else {
    m_bMoveArmed = 0;
    m_MoveRect = m_MoveStartRect = FX_RECT();
    // A press on empty space ends crop mode.
    if (m_bCropMode) {
      m_bCropMode = 0;
      Refresh(pPageView);
      InvalidatePage(pPageView);
    }
  }
  return 1;
}

int CPDE_CE_ImageEditToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView || !PointInRect(PageRectOf(pPageView), point)) return 0;
  DropDeadObjects();
  if (m_pThumbnail) {
    // The view the pointer has left is repainted, or its guides and thumbnail would remain there.
    if (m_pInsertView && m_pInsertView != pPageView) InvalidatePage(m_pInsertView);
    m_pInsertView = pPageView;
    m_InsertPoint = {point.x, point.y};
    Refresh(pPageView);
    InvalidatePage(pPageView);
    return 1;
  }
  // Cleared on each move without a thumbnail. During a resize DragGeometry sets it again further
  // down, so the guides vanish as soon as the drag ends.
  m_InsertPoint = {-1, -1};
  if (m_pPageView && m_pPageView != pPageView) return 1;
  IPDE_PageView* pView = m_pPageView ? m_pPageView : pPageView;
  const CFX_Point p{point.x, point.y};
  // Nothing is pressed, so this only chooses a cursor. Resize grips are asked before rotation
  // zones, and those before crop bars, so an overlap goes to the earlier one.
  if (m_PressPoint.x == -1 && m_PressPoint.y == -1) {
    const FX_RECT sel = GetSelectionRect(pView);
    if (!IsEmptyRect(sel)) {
      const int grip = ce_image::HitResizeGrip(sel, p);
      if (grip >= 0) {
        SetToolCursor(pView, ce_image::ResizeGripCursor(grip));
        return 1;
      }
      if (ce_image::HitRotationZone(sel, p) >= 0) {
        SetToolCursor(pView, ce_image::kCursorSizeNS);
        return 1;
      }
      const int bar = ce_image::HitCropGrip(sel, p);
      if (bar >= 0) {
        SetToolCursor(pView, ce_image::CropGripCursor(bar));
        return 1;
      }
    }
  }
  if (m_bCapturing && m_bMoveArmed) {
    const FX_RECT page = PageRectOf(pView);
    // The inner max keeps the upper bound from falling below the lower one, a case in which
    // std::clamp is undefined.
    const int x = std::clamp(point.x, page.left, std::max(page.left, page.right));
    const int y = std::max(point.y, page.top);
    // Offset from the rectangle at the press, not from the last one, so moves do not add up.
    // Pressed at (100, 100) with a frame of 80,80,140,120, a pointer at (110, 95) gives
    // 90,75,150,115.
    m_MoveRect = m_MoveStartRect;
    m_MoveRect.Offset(x - m_PressPoint.x, y - m_PressPoint.y);
    Refresh(pView);
    InvalidatePage(pView);
    SetToolCursor(pView, ce_image::kCursorSizeAll);
    return 1;
  }
  // Crop mode decides which drag may take the move. A drag that is under way returns 1 and
  // suppresses the hover handling below.
  if (!m_bCropMode) {
    if (DoDragScale(pView, point) || DoRotatePageObjs(pView, point)) return 1;
  } else if (DoCroping(pView, point)) {
    return 1;
  }
  CPDF_PageObject* pHit = HitTest(pView, ToPage(pView, point.x, point.y));
  // Nothing new to highlight: the pointer is over plain text or still over the same object. No
  // repaint is requested.
  if ((pHit && IsPlainText(pHit)) || (pHit && pHit == m_pHoverObject)) {
    if (m_pHoverObject) SetToolCursor(pView, ce_image::kCursorSizeAll);
    return 0;
  }
  if (pHit) {
    // The old frame is invalidated before the pointer to its object is overwritten; afterwards its
    // place would be unknown.
    if (m_pHoverObject) InvalidateDevice(pView, ObjectDeviceRect(pView, m_pHoverObject), 4);
    m_pHoverObject = pHit;
    Refresh(pView);
    InvalidateDevice(pView, ObjectDeviceRect(pView, pHit), 4);
    SetToolCursor(pView, ce_image::kCursorSizeAll);
  } else {
    if (m_pHoverObject) {
      Refresh(pView);
      InvalidateDevice(pView, ObjectDeviceRect(pView, m_pHoverObject), 4);
    }
    m_pHoverObject = nullptr;
    SetToolCursor(pView, ce_image::kCursorArrow);
  }
  return 1;
}

int CPDE_CE_ImageEditToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  if (!pPageView || !PointInRect(PageRectOf(pPageView), point)) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::OnLButtonUp");
  DropDeadObjects();
  if (m_bCropMode) {
    if (EndCrop(pPageView, point)) return 1;
  } else {
    // Returns at once unless a move is armed, so calling it ahead of the resize and rotate endings
    // is harmless. It also resets the press point, after which the code below selects the object
    // under the release point.
    DoMove(pPageView, point);
    if (EndDragScale(pPageView, point)) return 1;
    if (EndRotatePageObjs(pPageView, point)) return 1;
  }
  if (pPageView != m_pPageView) return 1;
  const FX_RECT sel = GetSelectionRect(pPageView);
  const bool moved = point.x != m_PressPoint.x || point.y != m_PressPoint.y;
  // Dragging with Ctrl held clears the view's selection instead of extending it.
  if ((nFlags & MK_CONTROL) && moved) {
    RemoveEntries(pPageView);
    m_PressPoint = {-1, -1};
    m_bCapturing = 0;
    if (!IsEmptyRect(sel)) {
      Refresh(pPageView);
      InvalidateDevice(pPageView, sel, 0);
    }
    return 1;
  }
  CPDF_PageObject* pHit = HitTest(pPageView, ToPage(pPageView, point.x, point.y));
  if (!pHit || IsPlainText(pHit)) {
    m_PressPoint = {-1, -1};
    m_pPressedObject = nullptr;
    RemoveEntries(pPageView);
    if (!IsEmptyRect(sel)) {
      Refresh(pPageView);
      InvalidatePage(pPageView);
    }
  } else {
    // A plain click replaces the selection, a Ctrl click extends it. Since AddEntry ignores
    // duplicates, a Ctrl click on a selected object keeps it selected.
    if (!(nFlags & MK_CONTROL)) RemoveEntries(pPageView);
    AddEntry(pPageView, pHit);
    Refresh(pPageView);
    InvalidatePage(pPageView);
  }
  m_PressPoint = {-1, -1};
  m_bCapturing = 0;
  return 1;
}

int CPDE_CE_ImageEditToolHandler::OnRButtonDown(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView || !PointInRect(PageRectOf(pPageView), point)) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::OnRButtonDown");
  DropDeadObjects();
  if (m_pPageView && m_pPageView != pPageView) RemoveEntries(m_pPageView);
  m_pPageView = pPageView;
  CPDF_PageObject* pHit = HitTest(pPageView, ToPage(pPageView, point.x, point.y));
  const FX_RECT sel0 = GetSelectionRect(pPageView);
  if (!pHit || IsPlainText(pHit)) {
    // A right click on empty space first leaves crop mode and keeps the selection; only outside
    // crop mode does it drop the selection. No menu appears in either case.
    if (m_bCropMode) {
      m_bCropMode = 0;
    } else if (IsEmptyRect(sel0)) {
      return 1;
    } else {
      RemoveEntries(pPageView);
    }
    Refresh(pPageView);
    InvalidateDevice(pPageView, sel0, 8);
    InvalidatePage(pPageView);
    return 1;
  }
  // The object under the pointer joins the selection instead of replacing it, so the menu commands
  // act on the earlier selection as well.
  AddEntry(pPageView, pHit);
  const FX_RECT sel = GetSelectionRect(pPageView);
  const bool inside = !IsEmptyRect(sel) && PointInRect(sel, point);
  bool anyCropped = false;
  for (const SelectionEntry& e : m_Selection) anyCropped = anyCropped || e.bCropped;
  const bool singleImage = m_Selection.size() == 1 && m_Selection[0].pObject->GetType() == PDFPAGE_IMAGE;
  Refresh(pPageView);
  InvalidatePage(pPageView);
  HMENU hMenu = m_pPlatform ? m_pPlatform->CreatePopupMenu() : nullptr;
  if (!hMenu) return 0;
  auto item = [this, hMenu](UINT nString, UINT nCmd, const char16_t* def) {
    CFX_WideString text;
    if (m_pApp) m_pApp->LoadLangString(text, "Quillon", nString);
    // The built-in English text is used when the language file has no entry.
    if (text.IsEmpty()) text = def;
    m_pPlatform->AppendMenuItem(hMenu, nCmd, text);
  };
  auto separator = [this, hMenu]() { m_pPlatform->AppendMenuItem(hMenu, 0, CFX_WideString()); };
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  if (inside) {
    item(19747, kCmdCut, u"Cu&t");
    item(19748, kCmdCopy, u"&Copy");
    item(19749, kCmdPaste, u"P&aste");
    item(19750, kCmdDelete, u"&Delete");
    separator();
  }
  bool added = false;
  if (CanSelectAll(pDoc, nullptr)) {
    item(19792, kCmdSelectAll, u"&Select All");
    added = true;
  }
  if (HasSelection(pDoc, nullptr)) {
    item(19793, kCmdDeselectAll, u"De&select All");
    added = true;
  }
  if (inside) {
    if (added) separator();
    item(19751, kCmdCrop, u"Cro&p");
    if (anyCropped) item(19752, kCmdRemoveCrop, u"Re&move Crop");
    if (singleImage) item(19753, kCmdReplaceImage, u"&Replace Image");
    separator();
    item(19754, kCmdFlipHorizontal, u"Flip &Horizontal");
    item(19755, kCmdFlipVertical, u"Flip &Vertical");
    item(19756, kCmdRotateClockwise, u"Rotate Cloc&kwise");
    item(19757, kCmdRotateCounterclockwise, u"Rotate Co&unterclockwise");
    separator();
    item(19758, kCmdBringToFront, u"&Bring to Front");
    item(19761, kCmdSendBack, u"Se&nd Back");
  }
  int x = point.x, y = point.y;
  // The menu needs screen coordinates; x and y are converted in place.
  m_pPlatform->ClientPointToScreen(pPageView->GetWindowHandle(), x, y);
  m_pPlatform->SetCursor(0);
  const UINT nCmd = static_cast<UINT>(m_pPlatform->TrackPopupMenu(hMenu, x, y, pPageView->GetWindowHandle()));
  // The menu is destroyed before the command runs, because a command may open a dialog of its own.
  // A menu closed without a choice yields a command that RunMenuCommand ignores.
  m_pPlatform->DestroyMenu(hMenu);
  RunMenuCommand(pPageView, nCmd);
  return 1;
}

void CPDE_CE_ImageEditToolHandler::RunMenuCommand(IPDE_PageView* pPageView, UINT nCmd) {
  // The menu was open for an unknown time, so the pointers are checked again before a command uses
  // them.
  DropDeadObjects();
  if (!pPageView) return;
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  switch (nCmd) {
    case kCmdCut: DoCut(pDoc, nullptr); break;
    case kCmdCopy: DoCopy(pDoc, nullptr); break;
    case kCmdPaste: DoPaste(pDoc, nullptr); break;
    case kCmdDelete: DoDelete(pDoc, nullptr); break;
    case kCmdSelectAll: DoSelectAll(pDoc, nullptr); break;
    case kCmdDeselectAll: ClearSelection(pDoc, nullptr); break;
    case kCmdCrop:
      // Only switches the mode. The clipping happens in EndCrop, after a bar has been dragged.
      m_bCropMode = 1;
      Refresh(pPageView);
      InvalidatePage(pPageView);
      break;
    case kCmdReplaceImage: DoRepalceImage(pPageView); break;
    case kCmdFlipHorizontal: FlipPageObjs(pPageView, 0); break;
    case kCmdFlipVertical: FlipPageObjs(pPageView, 1); break;
    // Page y points up, so a positive angle turns counterclockwise and clockwise is negative.
    case kCmdRotateClockwise: RotatePageObjs(pPageView, -90); break;
    case kCmdRotateCounterclockwise: RotatePageObjs(pPageView, 90); break;
    case kCmdBringToFront:
    case 32769: BringToFront(pPageView, 1); break;
    case 32770:
    case kCmdSendBack: SendToBack(pPageView, 1); break;
    case kCmdRemoveCrop: RemoveCrop(pPageView); break;
    default: break;
  }
}

// Selection handler --------------------------------------------------------------------------

int CPDE_CE_ImageEditToolHandler::HasSelection(IPDE_PEDocument* pDoc, void*) {
  IPDE_PageView* pView = PageViewForDocument(pDoc);
  return pView && !GetSelectedObjects(pView).empty() ? 1 : 0;
}

int CPDE_CE_ImageEditToolHandler::ClearSelection(IPDE_PEDocument* pDoc, void*) {
  IPDE_PageView* pView = PageViewForDocument(pDoc);
  if (!pView) return 0;
  // Measured before the entries go, since their frame is the area to repaint. The margin of 8
  // takes in the grips around it.
  const FX_RECT sel = GetSelectionRect(pView);
  RemoveEntries(pView);
  if (!IsEmptyRect(sel)) {
    Refresh(pView);
    InvalidateDevice(pView, sel, 8);
  }
  return 1;
}

int CPDE_CE_ImageEditToolHandler::CanSelectAll(IPDE_PEDocument*, void*) {
  DropDeadObjects();
  // In images-only mode Select All covers just the images placed with this tool, so it is offered
  // once there is at least one. Otherwise it is always offered.
  return m_bImagesOnly ? (m_PlacedImages.empty() ? 0 : 1) : 1;
}

int CPDE_CE_ImageEditToolHandler::DoSelectAll(IPDE_PEDocument* pDoc, void*) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoSelectAll", CE_TraceScope::NameAndBlank());
  IPDE_PageView* pView = PageViewForDocument(pDoc);
  CPDF_Page* pPage = EnginePage(pView);
  if (!pPage) return 0;
  RemoveEntries(pView);
  // The two branches match CanSelectAll: placed images of this view in images-only mode, otherwise
  // the page's objects except plain text.
  if (m_bImagesOnly) {
    for (const SelectionEntry& e : m_PlacedImages)
      if (e.pPageView == pView) AddEntry(pView, e.pObject);
  } else {
    for (FX_POSITION pos = pPage->GetFirstObjectPosition(); pos;) {
      CPDF_PageObject* pObj = pPage->GetNextObject(pos);
      if (pObj && !IsPlainText(pObj)) AddEntry(pView, pObj);
    }
  }
  const FX_RECT sel = GetSelectionRect(pView);
  if (!IsEmptyRect(sel)) {
    Refresh(pView);
    InvalidateDevice(pView, sel, 8);
  }
  return 1;
}

int CPDE_CE_ImageEditToolHandler::CanPaste(IPDE_PEDocument* pDoc, void*) {
  if (!m_pApp || !pDoc) return 0;
  IPDE_Tool* pCurrent = m_pApp->GetCurrentTool();
  if (pCurrent == this) return 1;
  CFX_ByteString name;
  // Pasting is also allowed while the combined text and image tool is current, provided this
  // handler is not limited to images.
  return pCurrent && pCurrent->GetName(name) == "EditTextAndImages" && !m_bImagesOnly ? 1 : 0;
}

int CPDE_CE_ImageEditToolHandler::DoDelete(IPDE_PEDocument* pDoc, void*) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoDelete", CE_TraceScope::NameAndBlank());
  IPDE_PageView* pView = PageViewForDocument(pDoc);
  CPDF_Page* pPage = EnginePage(pView);
  if (!pPage || !GetUndo(m_pApp) || !DocumentOf(pView)) return 0;
  const FX_RECT sel = GetSelectionRect(pView);
  // Every index is taken before anything goes, so undo puts each object
  // back at its old place.
  std::vector<int> list;
  Copies copies;
  std::vector<CPDF_PageObject*> doomed;
  bool bText = false;
  for (size_t i = m_Selection.size(); i-- > 0;) {
    if (m_Selection[i].pPageView != pView) continue;
    CPDF_PageObject* pObj = m_Selection[i].pObject;
    // Example: with objects 2 and 5 selected the list holds both numbers as they are now. Taken
    // after the removal of object 2, the other would read 4 and come back in the wrong place.
    list.push_back(pPage->GetObjectIndex(pObj));
    copies.items.push_back(pObj->Clone());
    doomed.push_back(pObj);
    bText = bText || pObj->GetType() == PDFPAGE_TEXT;
  }
  if (doomed.empty()) return 0;
  ParaStructChange paragraphs(m_pApp, pView, ParaStructChange::kRemoved, doomed);
  // The entries go before the objects do, so the selection does not point at removed objects in
  // between. The loop works from the separate doomed list.
  RemoveEntries(pView);
  for (CPDF_PageObject* pObj : doomed) {
    if (FX_POSITION pos = pPage->FindObject(pObj)) pPage->RemoveObject(pos);
  }
  // Clears the hover, pressed and placed-image pointers to the removed objects. It compares
  // pointers and does not read the objects.
  DropDeadObjects();
  paragraphs.End({});
  AddUndoStep(m_pApp, pView, u"DeletePageObjs", kKindDelete, &list, nullptr, &copies, nullptr, &paragraphs);
  FinishChange(pView, bText);
  InvalidateDevice(pView, sel, 4);
  return 1;
}

int CPDE_CE_ImageEditToolHandler::DoCut(IPDE_PEDocument* pDoc, void* pSelection) {
  DoCopy(pDoc, pSelection);
  return DoDelete(pDoc, pSelection);
}

// Clipboard ----------------------------------------------------------------------------------

CXML_Element* CPDE_CE_ImageEditToolHandler::WriteRecord(CPDF_Page* pPage, const CPDF_PageObject* pObj) {
  std::vector<BYTE> bytes;
  // The object is saved as a PDF of its own in a record file; the clipboard element carries only
  // the path and size. Null is returned when either step fails, and DoCopy then leaves the object
  // out. The caller takes over the new element.
  if (!ce_clip::WriteObjectPdf(pPage, pObj, bytes)) return nullptr;
  const std::string path = ce_clip::WriteRecordFile(bytes);
  if (path.empty()) return nullptr;
  auto* pRecord = new CXML_Element("TC_IMAGE");
  pRecord->SetAttrValue("Type", kRecordType);
  pRecord->SetAttrValue("StmSize", static_cast<int>(bytes.size()));
  pRecord->SetAttrValue("ImgObjData", CFX_WideString::FromUTF8(path));
  return pRecord;
}

std::vector<std::unique_ptr<CPDF_PageObject>> CPDE_CE_ImageEditToolHandler::ReadRecord(CPDF_Page* pPage,
                                                                                        CXML_Element* pRecord) {
  std::vector<std::unique_ptr<CPDF_PageObject>> none;
  // Clipboard items of other kinds give an empty result and are skipped by DoPaste. Tag, missing
  // namespace, type, positive size and path must all fit before the file is opened.
  if (!pRecord || pRecord->GetTagName() != "TC_IMAGE" || !pRecord->GetNamespace().IsEmpty()) return none;
  int type = 0, size = 0;
  if (!pRecord->GetAttrInteger("Type", type) || type != kRecordType) return none;
  if (!pRecord->GetAttrInteger("StmSize", size) || size <= 0) return none;
  const CFX_WideString path = pRecord->GetAttrValue("ImgObjData");
  if (path.IsEmpty()) return none;
  std::vector<BYTE> bytes;
  const CFX_ByteString utf8 = path.UTF8Encode();
  if (!ce_clip::ReadRecordFile(std::string(utf8.c_str(), utf8.GetLength()), static_cast<size_t>(size), bytes))
    return none;
  return ce_clip::ReadObjectPdf(bytes, pPage);
}

int CPDE_CE_ImageEditToolHandler::DoCopy(IPDE_PEDocument* pDoc, void*) {
  IPDE_PageView* pView = PageViewForDocument(pDoc);
  const std::vector<CPDF_PageObject*> objects = GetSelectedObjects(pView);
  if (objects.empty()) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoCopy", CE_TraceScope::NameAndBlank());
  CPDF_Page* pPage = EnginePage(pView);
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pPage || !pClipboard) return 0;
  // The clipboard is opened here: the document's Copy command leaves that
  // to the handler.
  if (!pClipboard->Open(1)) return 0;
  // An object that cannot be written is left out while the others are still copied.
  for (CPDF_PageObject* pObj : objects)
    if (CXML_Element* pRecord = WriteRecord(pPage, pObj)) pClipboard->AddItem(pRecord);
  pClipboard->Close();
  return 1;
}

int CPDE_CE_ImageEditToolHandler::DoPaste(IPDE_PEDocument* pDoc, void*) {
  IPDE_PageView* pView = PageViewForDocument(pDoc);
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoPaste", CE_TraceScope::NameAndBlank());
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  CPDF_Page* pPage = EnginePage(pView);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  IPDE_PEDocument* pTarget = DocumentOf(pView);
  if (!pClipboard || !pPage || !pUndo || !pTarget) return 0;
  if (!pClipboard->Open(0)) return 0;
  ClearSelection(pDoc, nullptr);
  // The pasted objects become the selection, of this page view alone.
  if (m_pPageView && m_pPageView != pView) RemoveEntries(m_pPageView);
  m_pPageView = pView;
  // The group is opened here, so AddUndoStep is later called with an empty name and does not open
  // a second one.
  pUndo->BeginGroup(pTarget, u"PastePageObjs", 1);
  std::vector<int> list;
  Copies copies;
  bool bText = false;
  // Announced before the first object is appended, as the paragraph structure must see the page in
  // its old state.
  ParaStructChange paragraphs(m_pApp, pView, ParaStructChange::kAdded, {});
  std::vector<CPDF_PageObject*> pasted;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i) {
    for (auto& pObj : ReadRecord(pPage, pClipboard->GetItem(i))) {
      // From here on the page owns the object; the selection holds a plain pointer and the undo
      // step gets a separate clone.
      CPDF_PageObject* pLive = pObj.release();
      pPage->AppendObject(pLive);
      AddEntry(pView, pLive);
      pasted.push_back(pLive);
      // Appended objects go to the end, so the index is the new count less one: pasting two
      // objects on a page with 10 gives 10 and 11.
      list.push_back(pPage->CountObjects() - 1);
      copies.items.push_back(pLive->Clone());
      bText = bText || pLive->GetType() == PDFPAGE_TEXT;
    }
  }
  paragraphs.End(pasted);
  AddUndoStep(m_pApp, pView, CFX_WideString(), kKindAdd, nullptr, &list, nullptr, &copies, &paragraphs);
  pUndo->EndGroup(pTarget, 0);
  FinishChange(pView, bText);
  pClipboard->Close();
  return 1;
}

// Images -------------------------------------------------------------------------------------

bool CPDE_CE_ImageEditToolHandler::ShowImageDialog(CFX_WideString& path) {
  platform::FileDialogOptions options;
  if (m_pApp) m_pApp->LoadLangString(options.filter, "Quillon", 19762);
  if (options.filter.IsEmpty()) options.filter = kDefaultFilter;
  options.defaultExt = u"jpg";
  options.overwritePrompt = false;
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  // A cancelled dialog returns false and leaves the path unchanged. Only the first chosen file is
  // used.
  if (!platform::GetModalService()->GetOpenFileName(nullptr, options, &files, &filterIndex) || files.empty())
    return false;
  path = files.front();
  return !path.IsEmpty();
}

void CPDE_CE_ImageEditToolHandler::GetImageSource() {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::GetImageSource");
  CFX_WideString path;
  if (!ShowImageDialog(path)) return;
  m_ImagePath = path;
  GetThumbail();
}

void CPDE_CE_ImageEditToolHandler::GetThumbail() {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::GetThumbail");
  // Dropped first, so that a file that cannot be read or decoded leaves no thumbnail behind.
  // Without one, the next press selects instead of inserting.
  m_pThumbnail.reset();
  if (m_ImagePath.IsEmpty()) return;
  std::vector<uint8_t> bytes;
  if (!FXCodec_ReadFile(m_ImagePath.UTF8Encode(), &bytes)) return;
  std::unique_ptr<CFX_DIBitmap> pFull = FXCodec_DecodeImage(bytes.data(), bytes.size());
  if (!pFull || pFull->GetWidth() <= 0 || pFull->GetHeight() <= 0) return;
  // Each side is limited on its own and small images are not enlarged: 400 by 50 becomes 100 by
  // 50, and 60 by 40 stays as it is.
  m_pThumbnail = pFull->StretchTo(std::min(pFull->GetWidth(), 100), std::min(pFull->GetHeight(), 100));
}

std::unique_ptr<CPDF_ImageObject> CPDE_CE_ImageEditToolHandler::LoadImageObject(IPDE_PageView* pPageView,
                                                                                 const CFX_WideString& path,
                                                                                 const CPDF_ImageObject* pFrame) {
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  bool jpeg = false;
  if (!pPDFDoc || !IsAcceptedImageFile(path, &jpeg)) return nullptr;
  std::vector<uint8_t> bytes;
  if (!FXCodec_ReadFile(path.UTF8Encode(), &bytes) || bytes.empty()) return nullptr;
  std::unique_ptr<CPDF_ImageObject> pImage;
  if (pFrame) {
    // Cloning the frame object keeps its matrix, clip and graphic state, so a replacement image
    // fills the place of the old one. The static cast is valid because the clone has the frame's
    // type.
    pImage.reset(static_cast<CPDF_ImageObject*>(pFrame->Clone()));
  } else {
    pImage = std::make_unique<CPDF_ImageObject>();
    pImage->DefaultStates();
  }
  BOOL ok = FALSE;
  if (jpeg) {
    // JPEG data goes in as it is, without decoding and thus without a second loss of quality.
    // Other formats are decoded to a bitmap first.
    ok = pImage->SetJpegImage(bytes.data(), static_cast<DWORD>(bytes.size()), pPDFDoc);
  } else if (std::unique_ptr<CFX_DIBitmap> pBitmap = FXCodec_DecodeImage(bytes.data(), bytes.size())) {
    ok = pImage->SetImage(pBitmap.get(), pPDFDoc);
  }
  if (!ok) return nullptr;
  return pImage;
}

void CPDE_CE_ImageEditToolHandler::AddImageToPos(IPDE_PageView* pPageView, float x, float y, float width,
                                                 float height) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::AddImageToPos");
  CPDF_Page* pPage = EnginePage(pPageView);
  IPDE_PEDocument* pDoc = DocumentOf(pPageView);
  if (!pPage || !pDoc) return;
  std::unique_ptr<CPDF_ImageObject> pImage = LoadImageObject(pPageView, m_ImagePath, nullptr);
  if (!pImage) return;
  // One pixel becomes one page unit when no size is given.
  const float w = width < 0 ? static_cast<float>(pImage->GetPixelWidth()) : width;
  const float h = height < 0 ? static_cast<float>(pImage->GetPixelHeight()) : height;
  // A PDF image fills the unit square, so the matrix holds its size and lower left corner.
  // Subtracting h puts the top left corner at the click: 200 by 80 pixels at (50, 500) cover x 50
  // to 250 and y 420 to 500.
  pImage->m_Matrix = CFX_Matrix(w, 0, 0, h, x, y - h);
  pImage->CalcBoundingBox();
  CPDF_ImageObject* pLive = pImage.release();
  ParaStructChange paragraphs(m_pApp, pPageView, ParaStructChange::kAdded, {});
  pPage->AppendObject(pLive);
  paragraphs.End({pLive});
  std::vector<int> list{pPage->CountObjects() - 1};
  Copies copies;
  copies.items.push_back(pLive->Clone());
  AddUndoStep(m_pApp, pPageView, CFX_WideString(), kKindAdd, nullptr, &list, nullptr, &copies, &paragraphs);
  RemoveEntries(pPageView);
  // Added directly, since the object is new and the view's entries were just removed. The second
  // list is what Select All uses in images-only mode.
  m_Selection.push_back({pPageView, pLive, 0});
  m_PlacedImages.push_back({pPageView, pLive, 0});
  FinishChange(pPageView, false);
}

void CPDE_CE_ImageEditToolHandler::DoRepalceImage(IPDE_PageView* pPageView) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoRepalceImage");
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage || !DocumentOf(pPageView)) return;
  const std::vector<CPDF_PageObject*> objects = GetSelectedObjects(pPageView);
  if (objects.size() != 1 || objects[0]->GetType() != PDFPAGE_IMAGE) return;
  CFX_WideString path;
  if (!ShowImageDialog(path)) return;
  auto* pOld = static_cast<CPDF_ImageObject*>(objects[0]);
  std::unique_ptr<CPDF_ImageObject> pNew = LoadImageObject(pPageView, path, pOld);
  if (!pNew) return;
  // Looked up after the dialog, as the page may have changed while it was open. If the object is
  // gone, the new image is freed on return.
  FX_POSITION pos = pPage->FindObject(pOld);
  if (!pos) return;
  std::vector<int> list{pPage->GetObjectIndex(pOld)};
  Copies before, after;
  before.items.push_back(pOld->Clone());
  pNew->CalcBoundingBox();
  CPDF_ImageObject* pLive = pNew.release();
  FX_POSITION prev = pos;
  // The preceding position is taken before the removal, which invalidates pos. Inserting after it
  // keeps the stacking order, so one index serves both sides of the undo step.
  pPage->GetPrevObject(prev);
  pPage->RemoveObject(pos);
  pPage->InsertObject(prev, pLive);
  RepointObject(pOld, pLive);
  after.items.push_back(pLive->Clone());
  AddUndoStep(m_pApp, pPageView, CFX_WideString(), kKindReplace, &list, &list, &before, &after);
  FinishChange(pPageView, false);
}

// Transforms ---------------------------------------------------------------------------------

std::vector<CPDE_CE_ImageEditToolHandler::SavedPair> CPDE_CE_ImageEditToolHandler::SaveSelection(
    IPDE_PageView* pPageView) {
  // Pairs the live object with a clone of its state at the press. A drag recomputes from the
  // clone, and the end of the drag uses it as the undo state.
  std::vector<SavedPair> pairs;
  for (CPDF_PageObject* pObj : GetSelectedObjects(pPageView)) {
    SavedPair pair;
    pair.pObject = pObj;
    pair.pCopy.reset(pObj->Clone());
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

void CPDE_CE_ImageEditToolHandler::PutTransformedCopy(CPDF_Page* pPage, SavedPair& pair, const CFX_Matrix& matrix) {
  FX_POSITION pos = pPage->FindObject(pair.pObject);
  if (!pos) return;
  // The saved copy's clone takes the object's place: the result always
  // derives from the state at the press.
  CPDF_PageObject* pFresh = pair.pCopy->Clone();
  pFresh->Transform(matrix);
  FX_POSITION prev = pos;
  pPage->GetPrevObject(prev);
  const CPDF_PageObject* pOld = pair.pObject;
  pPage->RemoveObject(pos);
  pPage->InsertObject(prev, pFresh);
  // The object on the page is now a different one, so the selection, hover and pressed pointers
  // and this pair must follow, or the next move would not find it.
  RepointObject(pOld, pFresh);
  pair.pObject = pFresh;
}

int CPDE_CE_ImageEditToolHandler::StartDragScaleOrCrop(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (m_bCropMode || pPageView != m_pPageView) return 0;
  const FX_RECT sel = GetSelectionRect(pPageView);
  if (IsEmptyRect(sel)) return 0;
  const int grip = ce_image::HitResizeGrip(sel, {point.x, point.y});
  // The press handlers capture only a press they take: a press that none
  // takes and that hits no object is released by nothing, and the pointer
  // would stay captured by this tool.
  if (grip < 0) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::StartDragScaleOrCrop", CE_TraceScope::NameAndBlank());
  m_bCapturing = 1;
  m_pResize = std::make_unique<DragContext>();
  m_pResize->nGrip = grip;
  m_pResize->start = sel;
  // Both points are device pixels: the one being dragged and the opposite one that stays put.
  // DragGeometry converts them to page units.
  ce_image::DragPoints(sel, grip, m_pResize->dragged, m_pResize->fixed);
  m_pResize->pairs = SaveSelection(pPageView);
  m_PressPoint = {point.x, point.y};
  return 1;
}

int CPDE_CE_ImageEditToolHandler::StartCrop(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (!m_bCropMode || pPageView != m_pPageView) return 0;
  const FX_RECT sel = GetSelectionRect(pPageView);
  if (IsEmptyRect(sel)) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::StartCrop");
  Refresh(pPageView);
  InvalidatePage(pPageView);
  const int bar = ce_image::HitCropGrip(sel, {point.x, point.y});
  if (bar < 0) return 0;
  m_bCapturing = 1;
  m_pCrop = std::make_unique<DragContext>();
  // Several crop bars map to one grip type, so DragGeometry can use the same numbering as for a
  // resize: even for corners, odd for edges.
  m_pCrop->nGrip = ce_image::CropGripType(bar);
  m_pCrop->start = sel;
  ce_image::DragPoints(sel, m_pCrop->nGrip, m_pCrop->dragged, m_pCrop->fixed);
  m_pCrop->pairs = SaveSelection(pPageView);
  m_PressPoint = {point.x, point.y};
  return 1;
}

int CPDE_CE_ImageEditToolHandler::StartRotateObjs(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (m_bCropMode || pPageView != m_pPageView) return 0;
  const FX_RECT sel = GetSelectionRect(pPageView);
  if (IsEmptyRect(sel)) return 0;
  const int zone = ce_image::HitRotationZone(sel, {point.x, point.y});
  if (zone < 0) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::StartRotateObjs");
  m_bCapturing = 1;
  m_pRotate = std::make_unique<RotateContext>();
  m_pRotate->nZone = zone;
  m_pRotate->start = {point.x, point.y};
  m_pRotate->startRect = sel;
  m_pRotate->pairs = SaveSelection(pPageView);
  CFX_FloatRect r;
  pPageView->DeviceRectToPage(sel.left, sel.top, sel.right, sel.bottom, r);
  r.Normalize();
  // Top left, bottom left, bottom right, top right in page units. DoRotatePageObjs uses the same
  // order, and OnDraw joins neighbours to an outline.
  m_pRotate->corners[0] = {r.left, r.top};
  m_pRotate->corners[1] = {r.left, r.bottom};
  m_pRotate->corners[2] = {r.right, r.bottom};
  m_pRotate->corners[3] = {r.right, r.top};
  m_PressPoint = {point.x, point.y};
  return 1;
}

// Turns the pointer position into the new rectangle (target) and the one at the press (source),
// both in page units. Returns false when no usable rectangle results; the caller then keeps its
// last state. On success it also moves m_InsertPoint, which places the guides.
bool CPDE_CE_ImageEditToolHandler::DragGeometry(IPDE_PageView* pPageView, const DragContext& c, const PDE_Point& point,
                                                CFX_FloatRect& target, CFX_FloatRect& source, bool bCrop) {
  const CFX_PointF D = ToPage(pPageView, c.dragged.x, c.dragged.y);
  const CFX_PointF P = ToPage(pPageView, point.x, point.y);
  CFX_PointF F = ToPage(pPageView, c.fixed.x, c.fixed.y);
  F.x = std::max(F.x, 0.0f);
  F.y = std::max(F.y, 0.0f);
  pPageView->DeviceRectToPage(c.start.left, c.start.top, c.start.right, c.start.bottom, source);
  source.Normalize();
  // A selection without width or height cannot be scaled.
  if (!(source.Width() > 0) || !(source.Height() > 0)) return false;
  target = source;
  const int type = c.nGrip;
  CFX_PointF corner = P;
  if (type % 2 == 0) {
    // The next line divides by this distance.
    if (F.x == D.x) return false;
    // A corner stays on the diagonal, which keeps the proportions; only the pointer's x counts.
    // Fixed (200, 100), dragged (100, 200) and pointer x 150 give y = 200 - 100 * 50 / 100 = 150,
    // so a square of 100 becomes one of 50.
    corner.y = D.y + (F.y - D.y) * (P.x - D.x) / (F.x - D.x);
    target = CFX_FloatRect(std::min(F.x, corner.x), std::min(F.y, corner.y), std::max(F.x, corner.x),
                           std::max(F.y, corner.y));
  } else if (type == 1) {
    target.left = P.x;
  } else if (type == 3) {
    target.bottom = P.y;
  } else if (type == 5) {
    target.right = P.x;
  } else {
    target.top = P.y;
  }
  CFX_FloatRect normal = target;
  normal.Normalize();
  if (!(normal.Width() > 0) || !(normal.Height() > 0) || !std::isfinite(normal.left) || !std::isfinite(normal.top))
    return false;
  // A crop needs the area itself; a resize whose edge was dragged past the
  // opposite one keeps the crossed rectangle, so the objects mirror with it.
  if (bCrop || type % 2 == 0) target = normal;
  int dx = 0, dy = 0;
  pPageView->PagePointToDevice(corner.x, corner.y, dx, dy);
  m_InsertPoint = {dx, dy};
  return true;
}

int CPDE_CE_ImageEditToolHandler::DoDragScale(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (!m_pResize) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoDragScale", CE_TraceScope::NameAndBlank());
  CPDF_Page* pPage = EnginePage(pPageView);
  CFX_FloatRect target, source;
  // Returns 1 even without usable geometry, because the drag is still running and the move must
  // not fall through to hover handling.
  if (!pPage || !DragGeometry(pPageView, *m_pResize, point, target, source, false)) return 1;
  CFX_Matrix m;
  // The matrix maps the rectangle at the press onto the new one, so several selected objects keep
  // their relative places.
  m.MatchRect(target, source);
  m_pResize->bMoved = 1;
  for (SavedPair& pair : m_pResize->pairs) PutTransformedCopy(pPage, pair, m);
  ce_undo::RegeneratePage(pPage);
  Refresh(pPageView);
  InvalidatePage(pPageView);
  return 1;
}

int CPDE_CE_ImageEditToolHandler::EndDragScale(IPDE_PageView* pPageView, const PDE_Point&) {
  if (!m_pResize) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::EndDragScale");
  // Moving the context out ends the drag before the page work begins, so later calls see no resize
  // in progress.
  std::unique_ptr<DragContext> context = std::move(m_pResize);
  m_bCapturing = 0;
  m_PressPoint = {-1, -1};
  m_InsertPoint = {-1, -1};
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage) return 1;
  std::vector<int> list;
  Copies before, after;
  bool bText = false;
  for (SavedPair& pair : context->pairs) {
    if (!pPage->FindObject(pair.pObject)) continue;
    list.push_back(pPage->GetObjectIndex(pair.pObject));
    // The saved clone is cloned again because the context keeps its own copies and frees them at
    // the end of this function.
    before.items.push_back(pair.pCopy->Clone());
    after.items.push_back(pair.pObject->Clone());
    bText = bText || pair.pObject->GetType() == PDFPAGE_TEXT;
  }
  AddUndoStep(m_pApp, pPageView, u"ScalePageObjs", kKindScale, &list, &list, &before, &after);
  FinishChange(pPageView, bText);
  return 1;
}

int CPDE_CE_ImageEditToolHandler::DoCroping(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (!m_pCrop) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoCroping");
  if (!PointInRect(PageRectOf(pPageView), point)) return 1;
  CFX_FloatRect target, source;
  // DragGeometry moves the insertion point for the resize guides. A crop shows no guides, so the
  // old value is put back.
  const CFX_Point insert = m_InsertPoint;
  if (!DragGeometry(pPageView, *m_pCrop, point, target, source, true)) return 1;
  m_InsertPoint = insert;
  // Only the frame follows the pointer; the objects stay unchanged until EndCrop.
  pPageView->PageRectToDevice(target.left, target.right, target.bottom, target.top, m_pCrop->current);
  m_pCrop->bMoved = 1;
  Refresh(pPageView);
  InvalidatePage(pPageView);
  return 1;
}

int CPDE_CE_ImageEditToolHandler::EndCrop(IPDE_PageView* pPageView, const PDE_Point&) {
  if (!m_pCrop) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::EndCrop");
  std::unique_ptr<DragContext> context = std::move(m_pCrop);
  m_bCapturing = 0;
  m_PressPoint = {-1, -1};
  CPDF_Page* pPage = EnginePage(pPageView);
  // A release without movement crops nothing (the frame was never set).
  if (!pPage || !context->bMoved || IsEmptyRect(context->current)) {
    Refresh(pPageView);
    InvalidatePage(pPageView);
    return 1;
  }
  CFX_FloatRect C;
  pPageView->DeviceRectToPage(context->current.left, context->current.top, context->current.right,
                              context->current.bottom, C);
  C.Normalize();
  std::vector<int> list;
  Copies before, after;
  for (SavedPair& pair : context->pairs) {
    if (!pPage->FindObject(pair.pObject)) continue;
    CFX_FloatRect clip = C;
    // The frame may reach beyond an object, so it is cut to that object's box at the press: a
    // frame of x 100 to 200 over a box of 150 to 300 clips at 150 to 200. Without overlap the
    // frame itself is used, which hides the object.
    clip.Intersect(NormalBox(pair.pCopy.get()));
    if (clip.IsEmpty()) clip = C;
    CFX_PathData path;
    path.AppendRect(clip.left, clip.bottom, clip.right, clip.top);
    // Added to the clip path the object already has. Clip areas intersect, so a further crop can
    // narrow the visible part but not widen it.
    pair.pObject->m_ClipPath.AppendPath(path, 2, TRUE);
    pair.pObject->CalcBoundingBox();
    list.push_back(pPage->GetObjectIndex(pair.pObject));
    before.items.push_back(pair.pCopy->Clone());
    after.items.push_back(pair.pObject->Clone());
  }
  for (SelectionEntry& e : m_Selection)
    if (e.pPageView == pPageView) e.bCropped = 1;
  AddUndoStep(m_pApp, pPageView, u"CropPageObjects", kKindCrop, &list, &list, &before, &after);
  FinishChange(pPageView, false);
  return 1;
}

void CPDE_CE_ImageEditToolHandler::RemoveCrop(IPDE_PageView* pPageView) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::RemoveCrop");
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage || pPageView != m_pPageView || !GetUndo(m_pApp)) return;
  std::vector<int> list;
  Copies before, after;
  for (CPDF_PageObject* pObj : GetSelectedObjects(pPageView)) {
    list.push_back(pPage->GetObjectIndex(pObj));
    before.items.push_back(pObj->Clone());
    // Takes away the object's whole clip path, not just the latest crop. The box is recomputed
    // before the second clone is made, so the redo copy carries it too.
    pObj->RemoveClipPath();
    pObj->CalcBoundingBox();
    after.items.push_back(pObj->Clone());
  }
  if (list.empty()) return;
  for (SelectionEntry& e : m_Selection)
    if (e.pPageView == pPageView) e.bCropped = 0;
  AddUndoStep(m_pApp, pPageView, u"RemoveCrop", kKindCrop, &list, &list, &before, &after);
  FinishChange(pPageView, false);
}

// Gives the signed turn in degrees from the press point to the pointer about the centre of the
// frame. It updates the direction stored in the context, so the result depends on the moves before
// it and not on the pointer alone.
float CPDE_CE_ImageEditToolHandler::RotationAngle(IPDE_PageView* pPageView, RotateContext& c, const PDE_Point& point) {
  const CFX_Point centre{ce_image::Middle(c.startRect.left, c.startRect.right),
                         ce_image::Middle(c.startRect.top, c.startRect.bottom)};
  const CFX_PointF S = ToPage(pPageView, c.start.x, c.start.y);
  const CFX_PointF C = ToPage(pPageView, centre.x, centre.y);
  const CFX_PointF P = ToPage(pPageView, point.x, point.y);
  const float angle = ce_image::DeviceAngle(c.start, centre, {point.x, point.y});
  // The turn follows the pointer's side of the start line; past a quarter
  // turn the sense is kept, so that a pointer swinging round the far side
  // stops at a half turn instead of jumping to the other side.
  const int sense = ce_image::RotationSense(S, C, P);
  // At 170 degrees a change of side is ignored and the result stays 170 instead of jumping to
  // -170. At 30 degrees the change is accepted and gives -30.
  if (!(c.nDirection != 0 && sense != c.nDirection && angle > 90)) c.nDirection = sense;
  if (c.nDirection == 0) return 0;
  return c.nDirection < 0 ? -angle : angle;
}

int CPDE_CE_ImageEditToolHandler::DoRotatePageObjs(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (!m_pRotate) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoRotatePageObjs");
  const float angle = RotationAngle(pPageView, *m_pRotate, point);
  CFX_FloatRect r;
  const FX_RECT& s = m_pRotate->startRect;
  pPageView->DeviceRectToPage(s.left, s.top, s.right, s.bottom, r);
  r.Normalize();
  // The preview turns the frame at the press by the full angle each time. The objects are not
  // touched until the release.
  const CFX_Matrix m = ce_image::RotationAbout((r.left + r.right) / 2, (r.bottom + r.top) / 2, angle);
  const CFX_PointF corners[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
  for (int i = 0; i < 4; ++i) {
    float x = corners[i].x, y = corners[i].y;
    m.TransformPoint(x, y);
    m_pRotate->corners[i] = {x, y};
  }
  Refresh(pPageView);
  InvalidatePage(pPageView);
  return 1;
}

int CPDE_CE_ImageEditToolHandler::EndRotatePageObjs(IPDE_PageView* pPageView, const PDE_Point& point) {
  if (!m_pRotate) return 0;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::EndRotatePageObjs");
  std::unique_ptr<RotateContext> context = std::move(m_pRotate);
  m_bCapturing = 0;
  m_PressPoint = {-1, -1};
  if (!pPageView) return 0;
  // The local context is passed on, since it holds the direction gathered during the drag that
  // RotationAngle needs for the final angle.
  RotatePageObjs(pPageView, RotationAngle(pPageView, *context, point));
  return 1;
}

void CPDE_CE_ImageEditToolHandler::RotatePageObjs(IPDE_PageView* pPageView, float degrees) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::RotatePageObjs");
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage || !GetUndo(m_pApp)) return;
  std::vector<int> list;
  Copies before, after;
  bool bText = false;
  for (CPDF_PageObject* pObj : GetSelectedObjects(pPageView)) {
    list.push_back(pPage->GetObjectIndex(pObj));
    before.items.push_back(pObj->Clone());
    const CFX_FloatRect box = NormalBox(pObj);
    // Each object turns about the centre of its own box and not about that of the selection. A box
    // of x 100 to 300 and y 100 to 200 has its centre at (200, 150) and covers x 150 to 250 and y
    // 50 to 250 after 90 degrees.
    pObj->Transform(ce_image::RotationAbout((box.left + box.right) / 2, (box.bottom + box.top) / 2, degrees));
    after.items.push_back(pObj->Clone());
    bText = bText || pObj->GetType() == PDFPAGE_TEXT;
  }
  if (list.empty()) return;
  AddUndoStep(m_pApp, pPageView, u"RotatePageObjects", kKindRotate, &list, &list, &before, &after);
  FinishChange(pPageView, bText);
}

void CPDE_CE_ImageEditToolHandler::FlipPageObjs(IPDE_PageView* pPageView, int bVertical) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::FlipPageObjs");
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage || !GetUndo(m_pApp)) return;
  std::vector<int> list;
  Copies before, after;
  bool bText = false;
  const std::vector<CPDF_PageObject*> objects = GetSelectedObjects(pPageView);
  ParaStructChange paragraphs(m_pApp, pPageView, ParaStructChange::kChanged, objects);
  for (CPDF_PageObject* pObj : objects) {
    list.push_back(pPage->GetObjectIndex(pObj));
    before.items.push_back(pObj->Clone());
    // Mirroring x maps it to left + right - x, so the two edges trade places: in a box from 100 to
    // 160 the offset is 260, and 100 becomes 160. The vertical case does the same with bottom and
    // top.
    const CFX_FloatRect b = NormalBox(pObj);
    // Mirrored in its own box; the clip stays where it was.
    const CFX_Matrix m = bVertical ? CFX_Matrix(1, 0, 0, -1, 0, b.bottom + b.top)
                                   : CFX_Matrix(-1, 0, 0, 1, b.left + b.right, 0);
    const CPDF_ClipPath clip = pObj->m_ClipPath;
    pObj->Transform(m);
    // Transform also changes the clip path, so the saved one is put back. The box is then computed
    // again from the flipped object and the old clip.
    pObj->m_ClipPath = clip;
    pObj->CalcBoundingBox();
    after.items.push_back(pObj->Clone());
    bText = bText || pObj->GetType() == PDFPAGE_TEXT;
  }
  // On this return the ParaStructChange destructor withdraws the announcement.
  if (list.empty()) return;
  paragraphs.End(objects);
  AddUndoStep(m_pApp, pPageView, bVertical ? u"FlipImageVertical" : u"FlipImageHorizontal", kKindFlip, &list, &list,
              &before, &after, &paragraphs);
  FinishChange(pPageView, bText);
}

namespace {
// Restacks the objects one by one after the position the callback gives
// (null: leave the object); the lists get every object's index before and
// after the whole change, as the undo item puts them back: the indexes
// before are all taken before the first object moves, or undoing a restack
// of several objects would mix their order.
template <typename AfterFn>
bool Restack(CPDF_Page* pPage, const std::vector<CPDF_PageObject*>& objects, AfterFn after, std::vector<int>& listA,
             std::vector<int>& listB) {
  std::vector<CPDF_PageObject*> moved;
  for (CPDF_PageObject* pObj : objects) {
    if (!pPage->FindObject(pObj)) continue;
    listA.push_back(pPage->GetObjectIndex(pObj));
    moved.push_back(pObj);
  }
  for (CPDF_PageObject* pObj : moved) {
    // Looked up again for each object, because the moves before it may have changed positions.
    FX_POSITION pos = pPage->FindObject(pObj);
    if (!pos) continue;
    FX_POSITION target = after(pPage, pos);
    // An object already at the target is left alone, as it cannot be placed after itself.
    if (target && target != pos) pPage->MoveObjectAfter(pos, target);
  }
  // Read after the last move, since later moves shift earlier ones. Bringing A and C of A, B, C, D
  // to the front gives B, D, A, C, with the lists 0, 2 before and 2, 3 after.
  for (CPDF_PageObject* pObj : moved) listB.push_back(pPage->GetObjectIndex(pObj));
  return !moved.empty();
}
}  // namespace

void CPDE_CE_ImageEditToolHandler::BringToFront(IPDE_PageView* pPageView, int) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::BringToFront", CE_TraceScope::NameAndBlank());
  RestackSelection(pPageView, true);
}

void CPDE_CE_ImageEditToolHandler::SendToBack(IPDE_PageView* pPageView, int) {
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::SendToBack", CE_TraceScope::NameAndBlank());
  RestackSelection(pPageView, false);
}

void CPDE_CE_ImageEditToolHandler::RestackSelection(IPDE_PageView* pPageView, bool bToFront) {
  CPDF_Page* pPage = EnginePage(pPageView);
  if (!pPage || !GetUndo(m_pApp)) return;
  const std::vector<CPDF_PageObject*> objects = GetSelectedObjects(pPageView);
  Copies before, after;
  for (CPDF_PageObject* pObj : objects) before.items.push_back(pObj->Clone());
  std::vector<int> listA, listB;
  // To the front: after the last object; to the back: after the first one.
  auto target = [bToFront](CPDF_Page* p, FX_POSITION) {
    // Evaluated anew for each object, so the object moved last ends up nearest the front when
    // several are brought forward.
    return bToFront ? p->GetLastObjectPosition() : p->GetFirstObjectPosition();
  };
  ParaStructChange paragraphs(m_pApp, pPageView, ParaStructChange::kRestacked, objects);
  if (!Restack(pPage, objects, target, listA, listB)) return;
  for (CPDF_PageObject* pObj : objects) after.items.push_back(pObj->Clone());
  paragraphs.End(objects);
  AddUndoStep(m_pApp, pPageView, bToFront ? u"SetBackgroundPageObjects" : u"SetForgroundPageObjects",
              bToFront ? kKindToFront : kKindToBack, &listA, &listB, &before, &after, &paragraphs);
  FinishChange(pPageView, false);
}

void CPDE_CE_ImageEditToolHandler::DoMove(IPDE_PageView* pPageView, const PDE_Point& point) {
  // Both flags are needed: a Ctrl press captures without arming a move, and the resize, crop and
  // rotate drags capture as well.
  if (!m_bCapturing || !m_bMoveArmed) return;
  CE_TraceScope trace(m_pApp, u"CPDE_CE_ImageEditToolHandler::DoMove");
  CPDF_Page* pPage = EnginePage(pPageView);
  std::vector<CPDF_PageObject*> objects = GetSelectedObjects(pPageView);
  const bool still = point.x == m_PressPoint.x && point.y == m_PressPoint.y;
  // A press and release at one point is a click. The move state is cleared without an undo step,
  // and OnLButtonUp goes on to select the object.
  if (!pPage || still || (!m_pPressedObject && objects.empty()) || !GetUndo(m_pApp)) {
    m_bMoveArmed = 0;
    m_bCapturing = 0;
    m_PressPoint = {-1, -1};
    Refresh(pPageView);
    InvalidatePage(pPageView);
    return;
  }
  const CFX_PointF from = ToPage(pPageView, m_PressPoint.x, m_PressPoint.y);
  CFX_PointF to = ToPage(pPageView, point.x, point.y);
  CFX_FloatRect box = pPage->GetPageBBox();
  box.Normalize();
  // The drop point is kept on the page, so on a page 612 wide a release at x = 650 counts as 612.
  // The clamp needs the box normalized in the line above. Only the pointer is limited, so objects
  // may still overhang the edge.
  to.x = std::clamp(to.x, box.left, box.right);
  to.y = std::clamp(to.y, box.bottom, box.top);
  // A pure shift by the pointer's way in page units: from (100, 700) to (130, 690) moves the
  // objects by 30 and -10.
  const CFX_Matrix m(1, 0, 0, 1, to.x - from.x, to.y - from.y);
  // An object can be dragged without being selected first. It is added only if missing, or it
  // would be moved twice.
  if (m_pPressedObject && std::find(objects.begin(), objects.end(), m_pPressedObject) == objects.end())
    objects.push_back(m_pPressedObject);
  std::vector<int> list;
  Copies before, after;
  bool bText = false;
  ParaStructChange paragraphs(m_pApp, pPageView, ParaStructChange::kMoved, objects);
  for (CPDF_PageObject* pObj : objects) {
    list.push_back(pPage->GetObjectIndex(pObj));
    before.items.push_back(pObj->Clone());
    pObj->Transform(m);
    after.items.push_back(pObj->Clone());
    bText = bText || pObj->GetType() == PDFPAGE_TEXT;
  }
  paragraphs.End(objects);
  AddUndoStep(m_pApp, pPageView, u"MovePageObjs", kKindMove, &list, &list, &before, &after, &paragraphs);
  // Cleared before the repaint in FinishChange, so the guides of the moving frame are gone when
  // the page is drawn again.
  m_PressPoint = {-1, -1};
  m_bMoveArmed = 0;
  m_bCapturing = 0;
  m_MoveRect = m_MoveStartRect = FX_RECT();
  FinishChange(pPageView, bText);
}
