#pragma once

// The image edit tool "ContentEditImageObj" (selection type "Add ImageObj").
// Each activation asks for an image file; its thumbnail then follows the
// pointer and a click places the image at its natural size. Otherwise the
// tool selects objects of the page (a click selects the back-most object
// under the pointer, Ctrl+click adds one) and moves them by dragging,
// resizes them by eight grips, turns them by dragging beside a grip, crops
// them by twelve bars in crop mode, and from its context menu and keys
// cuts, copies, pastes, deletes, crops, replaces, flips, turns and
// restacks them, each change one undo step. After its own activation it
// takes image objects only; the edit-text tool hands it presses on objects
// that are not upright text with images-only off, and then every kind but
// upright text is taken.
//
// The page views draw the content stream, so every change writes the page
// content at once; CommitDocPages writes the changed pages once more when
// the document is saved, printed, closed or deactivated.
//
// The tool keeps plain pointers to page objects that deleting, replacing
// and undo free: before each use an object is looked up in its page's
// object list (and its page view among the open documents' views), and
// what has gone is dropped.

#include <memory>
#include <vector>

#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CFX_DIBitmap;
class CPDF_ImageObject;
class CPDF_Page;
class CPDF_PageObject;
class CXML_Element;
class IPDE_PEDocument;
class IPDE_PageView;
class IPDE_PlatformHandler;

class CPDE_CE_ImageEditToolHandler : public IPDE_Tool, public IPDE_SelectionHandler {
 public:
  // A selected object: its page view, the object, and 1 after this tool
  // cropped it.
  struct SelectionEntry {
    IPDE_PageView* pPageView = nullptr;
    CPDF_PageObject* pObject = nullptr;
    int bCropped = 0;
  };
  // An object and its copy taken when a drag started.
  struct SavedPair {
    CPDF_PageObject* pObject = nullptr;
    std::unique_ptr<CPDF_PageObject> pCopy;
  };
  // A resize or crop drag (drag types of image_edit_geometry.h).
  struct DragContext {
    std::vector<SavedPair> pairs;
    int nGrip = -1;
    CFX_Point dragged{-1, -1};
    CFX_Point fixed{-1, -1};
    FX_RECT start;
    // Cropping: the crop frame so far, empty until the pointer moved.
    FX_RECT current;
    // 1 after the pointer moved during the drag.
    int bMoved = 0;
  };
  // A rotation drag.
  struct RotateContext {
    std::vector<SavedPair> pairs;
    int nZone = 0;
    CFX_Point start;
    FX_RECT startRect;
    // The selection rectangle's corners (left, top), (left, bottom),
    // (right, bottom), (right, top) in page space after the rotation so far.
    CFX_PointF corners[4];
    int nDirection = 0;
  };

  // The popup menu's commands.
  enum MenuCommand : UINT {
    kCmdCut = 32753,
    kCmdCopy = 32754,
    kCmdPaste = 32755,
    kCmdDelete = 32756,
    kCmdSelectAll = 32757,
    kCmdDeselectAll = 32761,
    kCmdCrop = 32762,
    kCmdReplaceImage = 32763,
    kCmdFlipHorizontal = 32764,
    kCmdFlipVertical = 32765,
    kCmdRotateClockwise = 32766,
    kCmdRotateCounterclockwise = 32767,
    kCmdBringToFront = 32768,
    kCmdBringForward = 32769,
    kCmdSendBackward = 32770,
    kCmdSendBack = 32771,
    kCmdRemoveCrop = 32772,
  };

  explicit CPDE_CE_ImageEditToolHandler(IPDE_App* pApp);
  ~CPDE_CE_ImageEditToolHandler() override;
  CPDE_CE_ImageEditToolHandler(const CPDE_CE_ImageEditToolHandler&) = delete;
  CPDE_CE_ImageEditToolHandler& operator=(const CPDE_CE_ImageEditToolHandler&) = delete;

  // IPDE_Tool
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnKeyUp(UINT, UINT) override { return 1; }
  int OnChar(UINT nChar, UINT nFlags) override;
  // IsAllowed (8) on the active document; 0 without one.
  int IsEnabled() override;
  int IsCapturing() override { return m_bCapturing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return 1; }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override { return this; }

  // IPDE_SelectionHandler
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  int CanCopy(IPDE_PEDocument* pDoc, void*) override { return HasSelection(pDoc, nullptr); }
  int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanDelete(IPDE_PEDocument* pDoc, void*) override { return HasSelection(pDoc, nullptr); }
  int DoDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanCut(IPDE_PEDocument* pDoc, void*) override { return HasSelection(pDoc, nullptr); }
  int DoCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  // 1 while this tool, or the edit-text tool that hands objects to it, is
  // current: the document's paste falls back on every handler that can
  // paste, and the other tools' pastes are not for this one.
  int CanPaste(IPDE_PEDocument* pDoc, void*) override;
  int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int IsReserved10(IPDE_PEDocument*) override { return 0; }
  int HasSelection(IPDE_PEDocument* pDoc, void*) override;
  int ClearSelection(IPDE_PEDocument* pDoc, void*) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void*) override;
  int DoSelectAll(IPDE_PEDocument* pDoc, void*) override;
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int) override { ClearSelection(pDoc, pSelection); }

  // For the module's document handlers: writes the pages of the document
  // the tool changed and forgets them; makes the tool's selection the
  // document's.
  virtual void CommitDocPages(IPDE_PEDocument* pDoc);
  virtual void OnDocumentActivated(IPDE_PEDocument* pDoc);

  // Images -----------------------------------------------------------------------
  // Asks for an image file to place (the module's "Add Image" entry calls
  // it while this tool is current).
  virtual void GetImageSource();
  // Decodes the chosen file into the thumbnail that follows the pointer.
  void GetThumbail();
  // Places the image file at the page point (its top-left corner), at the
  // size given or, for -1, one unit per pixel; one undo step.
  void AddImageToPos(IPDE_PageView* pPageView, float x, float y, float width, float height);
  // Puts a picture from a file into the one selected image's frame.
  void DoRepalceImage(IPDE_PageView* pPageView);

  // Transforms of the page view's selected objects, each one undo step ----------------
  void RotatePageObjs(IPDE_PageView* pPageView, float degrees);
  void FlipPageObjs(IPDE_PageView* pPageView, int bVertical);
  void BringToFront(IPDE_PageView* pPageView, int bFlag);
  void SendToBack(IPDE_PageView* pPageView, int bFlag);
  void RemoveCrop(IPDE_PageView* pPageView);
  // Runs a command of the context menu.
  void RunMenuCommand(IPDE_PageView* pPageView, UINT nCmd);

  // The edit-text tool's hand-over --------------------------------------------------
  // With images-only off every kind of object is taken but upright text.
  void SetImagesOnly(int bImagesOnly) { m_bImagesOnly = bImagesOnly; }
  int IsImagesOnly() const { return m_bImagesOnly; }
  void SetPageView(IPDE_PageView* pPageView) { m_pPageView = pPageView; }
  // The edit-text tool stopped handing objects over: the selection, the
  // drags and the cursor go.
  void EndDelegation();

  // State, for the frame's drawing and the tests.
  // The live selected objects of the page view (all page views with null),
  // in selection order.
  std::vector<CPDF_PageObject*> GetSelectedObjects(IPDE_PageView* pPageView);
  std::vector<SelectionEntry> GetSelectionEntries();
  const CFX_DIBitmap* GetPendingThumbnail() const { return m_pThumbnail.get(); }
  const CFX_WideString& GetImagePath() const { return m_ImagePath; }
  CPDF_PageObject* GetHoverObject();
  int IsCropMode() const { return m_bCropMode; }
  // The selection rectangle of the page view (device pixels).
  FX_RECT GetSelectionRect(IPDE_PageView* pPageView);
  // The object a press at the page point takes (back-most first); null.
  CPDF_PageObject* HitTest(IPDE_PageView* pPageView, const CFX_PointF& point);

  // A text object that is neither rotated nor skewed.
  static bool IsPlainText(const CPDF_PageObject* pObj);
  // Whether a file name is taken ("jpg", "png", "bmp", "tiff", "gif" after
  // its last dot, in any case); bJpeg tells whether its bytes stay JPEG.
  static bool IsAcceptedImageFile(const CFX_WideString& path, bool* bJpeg);

 private:
  struct ChangedPage {
    IPDE_PEDocument* pDoc = nullptr;
    int nPage = -1;
  };

  // Pointer validity and selection.
  bool IsLivePageView(IPDE_PageView* pPageView) const;
  void DropDeadObjects();
  bool IsSelected(IPDE_PageView* pPageView, const CPDF_PageObject* pObj) const;
  void RemoveEntries(IPDE_PageView* pPageView);
  void AddEntry(IPDE_PageView* pPageView, CPDF_PageObject* pObj);
  // The page view an operation of the document works on: the tool's, or
  // the current one of the document's active view.
  IPDE_PageView* PageViewForDocument(IPDE_PEDocument* pDoc);
  // Points each pointer of the tool at an object replaced in its page.
  void RepointObject(const CPDF_PageObject* pOld, CPDF_PageObject* pNew);
  void ResetState();
  void ResetContexts();

  // Feedback.
  void Refresh(IPDE_PageView* pPageView);
  void InvalidatePage(IPDE_PageView* pPageView);
  void InvalidateDevice(IPDE_PageView* pPageView, FX_RECT rect, int inflate);
  FX_RECT ObjectDeviceRect(IPDE_PageView* pPageView, const CPDF_PageObject* pObj);
  void SetToolCursor(IPDE_PageView* pPageView, int nCursor);

  // After a change of the page view's page: the document is modified, the
  // page is written again (its text read again after text changed), the
  // view repaints and the page is remembered as changed.
  void FinishChange(IPDE_PageView* pPageView, bool bText);

  // Press, drag and release handlers of the transforms.
  int StartDragScaleOrCrop(IPDE_PageView* pPageView, const PDE_Point& point);
  int StartCrop(IPDE_PageView* pPageView, const PDE_Point& point);
  int StartRotateObjs(IPDE_PageView* pPageView, const PDE_Point& point);
  int DoDragScale(IPDE_PageView* pPageView, const PDE_Point& point);
  int DoCroping(IPDE_PageView* pPageView, const PDE_Point& point);
  int DoRotatePageObjs(IPDE_PageView* pPageView, const PDE_Point& point);
  void DoMove(IPDE_PageView* pPageView, const PDE_Point& point);
  int EndDragScale(IPDE_PageView* pPageView, const PDE_Point& point);
  int EndCrop(IPDE_PageView* pPageView, const PDE_Point& point);
  int EndRotatePageObjs(IPDE_PageView* pPageView, const PDE_Point& point);
  std::vector<SavedPair> SaveSelection(IPDE_PageView* pPageView);
  // Bring to Front (true) or Send Back (false) of the selected objects.
  void RestackSelection(IPDE_PageView* pPageView, bool bToFront);
  // The resize geometry at the pointer: the page rectangle the start
  // rectangle becomes (for a resize by an edge, crossed when the edge went
  // past the opposite one; for a crop, always upright); false for a
  // degenerate selection.
  bool DragGeometry(IPDE_PageView* pPageView, const DragContext& context, const PDE_Point& point,
                    CFX_FloatRect& target, CFX_FloatRect& source, bool bCrop);
  float RotationAngle(IPDE_PageView* pPageView, RotateContext& context, const PDE_Point& point);
  // The saved copy, transformed by the matrix, takes the object's place.
  void PutTransformedCopy(CPDF_Page* pPage, SavedPair& pair, const CFX_Matrix& matrix);

  // Images.
  bool ShowImageDialog(CFX_WideString& path);
  // A new image object of the document's page holding the file; null for
  // files that are not taken or do not read.
  std::unique_ptr<CPDF_ImageObject> LoadImageObject(IPDE_PageView* pPageView, const CFX_WideString& path,
                                                    const CPDF_ImageObject* pFrame);

  // Clipboard records.
  CXML_Element* WriteRecord(CPDF_Page* pPage, const CPDF_PageObject* pObj);
  std::vector<std::unique_ptr<CPDF_PageObject>> ReadRecord(CPDF_Page* pPage, CXML_Element* pRecord);

  IPDE_App* m_pApp;
  IPDE_PlatformHandler* m_pPlatform = nullptr;
  CFX_WideString m_ImagePath;
  std::unique_ptr<CFX_DIBitmap> m_pThumbnail;
  IPDE_PageView* m_pPageView = nullptr;
  // The page view the thumbnail was last moved over.
  IPDE_PageView* m_pInsertView = nullptr;
  std::vector<SelectionEntry> m_Selection;
  std::vector<SelectionEntry> m_PlacedImages;
  int m_bCapturing = 0;
  CFX_Point m_PressPoint{-1, -1};
  CFX_Point m_InsertPoint{-1, -1};
  CPDF_PageObject* m_pPressedObject = nullptr;
  int m_bMoveArmed = 0;
  CPDF_PageObject* m_pHoverObject = nullptr;
  FX_RECT m_MoveRect;
  FX_RECT m_MoveStartRect;
  int m_bCropMode = 0;
  int m_bImagesOnly = 1;
  std::unique_ptr<DragContext> m_pResize;
  std::unique_ptr<DragContext> m_pCrop;
  std::unique_ptr<RotateContext> m_pRotate;
  std::vector<ChangedPage> m_ChangedPages;
};
