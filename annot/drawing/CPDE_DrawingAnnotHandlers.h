#pragma once

// The annotation handlers of the drawn comments: one per subtype ("Square",
// "Circle", "Line", "Polygon", "PolyLine", "Ink"). Each makes the
// annotation objects of its subtype (polygons and polylines of the class
// the current tool asks for), takes mouse input while the select tool, the
// hand tool or one of its own tools is current, and otherwise behaves as
// the markup handler does.

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "annot/drawing/drawing_geometry.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "app/dialogs/controls/CPDE_DateTime.h"

class CPDE_DrawingAnnotUndoResize;
class IPDE_UndoItem;

class CPDE_DrawingAnnotHandlerBase : public CPDE_MarkupAnnotHandler {
 public:
  CPDE_DrawingAnnotHandlerBase(IPDE_App* pApp, const char* type, const char* name,
                               const char16_t* title, std::initializer_list<const char*> tools);

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 1;
  }
  int CanResize(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 1;
  }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = m_Type; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Name; }
  void ReleaseAnnot(CReader_Annot* pAnnot) override;
  // "Rect" in device pixels grown by 5 on every side.
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title,
                                     const CFX_ByteString& kindName) override {
    (void)kindName;
    return title = m_Title;
  }
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override {
    (void)kindName;
    return nCommand != 8;
  }
  int OnLButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  // The hot grip or vertex the last mouse move found (1-based, 0 none)
  // as the framework's grip code (1: the body).
  int HitTestGrip(IPDE_PageView*, CReader_Annot*, const PDE_Point&) override { return m_nGrip ? m_nGrip + 2 : 1; }
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&,
                      const PDE_Point&) override {}
  int DrawDragFrame(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&,
                    int) override {
    return 1;
  }

  // The current tool's name is one of the handler's tools ("Annot" and
  // "Hand" included).
  bool IsOwnTool();
  CFX_ByteString CurrentToolName();

  // The record of a body drag: the device rectangle at its start, of the
  // last step and the outline's box of the last step. Kept per annotation
  // dictionary and dropped when the annotation is released.
  struct DragRecord {
    FX_RECT start;
    FX_RECT last;
    FX_RECT outline;
  };
  DragRecord* FindDrag(CReader_Annot* pAnnot);

 protected:
  // The first step of a body drag makes the record (replacing an older one).
  DragRecord* BeginDrag(CReader_Annot* pAnnot, const FX_RECT& start, int bFirst);
  // A later step: the last and the new outline box (grown) repainted, the
  // step kept in the record.
  void StepDrag(IPDE_PageView* pPageView, DragRecord* pRecord, const FX_RECT& newRect,
                const FX_RECT& outline, int grow);

  // The end of a grip or body drag that changes the comment. BeginChange
  // clears the drag marks and keeps the device box and date before the
  // change; ResizeItem is the undo item with both dates; FinishChange
  // regenerates the appearance, dates the comment, refreshes its popup,
  // repaints the boxes before and after (and pExtra) grown, and records
  // the item.
  struct Change {
    FX_RECT oldBox;
    CPDE_DateTime oldDate;
    CPDE_DateTime now;
  };
  Change BeginChange(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pComment);
  static CPDE_DrawingAnnotUndoResize* ResizeItem(CPDE_MarkupAnnot* pComment, const Change& change,
                                                 const CFX_WideString& description);
  // The annotation's colour "C" (black without one), width (1 without a
  // border), whether it has "IC", whether it is its document's focus.
  static COLORREF ColorOf(CPDE_MarkupAnnot* pComment);
  static int WidthOf(CPDE_MarkupAnnot* pComment);
  static bool HasFill(CPDE_MarkupAnnot* pComment);
  static bool IsFocus(CReader_Annot* pAnnot);
  static FX_RECT DeviceRect(IPDE_PageView* pPageView, const CFX_FloatRect& rect);
  static CFX_FloatRect PageRect(IPDE_PageView* pPageView, const FX_RECT& rect);
  // The page offset of a device offset (dx, dy) in the view.
  static CFX_PointF PageOffset(IPDE_PageView* pPageView, int dx, int dy);
  static PDE_Point CentreOffset(const FX_RECT& from, const FX_RECT& to);
  void SetCursorKind(IPDE_PageView* pPageView, int nKind);
  // Outlines added to the framework's drag marks (style = target list).
  void AddRectOutline(IPDE_PageView* pPageView, const FX_RECT& rect, int nStyle);
  void AddEllipseOutline(IPDE_PageView* pPageView, const FX_RECT& rect, int nStyle);
  void AddPointsOutline(IPDE_PageView* pPageView, const DrawingTool_DevicePointArray& points,
                        bool bClosed, int nStyle);
  void ClearDragMarks();
  // The popup after a change: kResize refreshes its date and places its
  // notes, kMove and kPlace also refresh the note's colour in this view;
  // kMove sets the hover mark of the leading comment's open note, kPlace
  // re-creates the notes.
  enum PopupStep { kResize, kMove, kPlace };
  void RefreshPopup(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pComment, PopupStep step);
  // The end of every commit: the page rectangle repainted in every view of
  // the page, the item recorded, the document modified, the property box
  // refreshed.
  void Commit(CPDE_MarkupAnnot* pComment, const CFX_FloatRect& repaint, IPDE_UndoItem* pItem);
  // The end of a body drag dropped on a page: the appearance redrawn at the
  // new place, the date set, the popup placed, and the item committed with
  // the old rectangle and the new one repainted.
  void CommitPlaced(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pComment, const CFX_FloatRect& before,
                    const CPDE_DateTime& now, IPDE_UndoItem* pItem);
  void FinishChange(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pComment, const Change& change,
                    PopupStep step, IPDE_UndoItem* pItem, int grow,
                    const FX_RECT* pExtra = nullptr);
  // Records a cross-page move item on the source page's document.
  void Record(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem);

  CFX_ByteString m_Type;
  CFX_ByteString m_Name;
  CFX_WideString m_Title;
  std::vector<CFX_ByteString> m_Tools;
  std::map<const CPDF_Dictionary*, DragRecord> m_Drags;
  // The hot grip (vertex handles for polygons and polylines).
  int m_nGrip = 0;
};

// Squares and circles: eight grips (four for the ellipse), Shift keeps
// the box square, body drags, placement and cross-page moves.
class CPDE_DrawingAnnotBoxHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  CPDE_DrawingAnnotBoxHandler(IPDE_App* pApp, bool bEllipse);

  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                    const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                  const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
               const FX_RECT& newRect, int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                  const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                  int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                   const PDE_Point& press, const PDE_Point& release) override;
  int DrawDragFrame(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                    const FX_RECT& newRect, int bFirst) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                  const FX_RECT& oldRect, const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  // Squares and circles refuse no command (the other drawn kinds refuse 8).
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override {
    return CPDE_MarkupAnnotHandler::IsCommandEnabled(kindName, nCommand);
  }

  // Sets the grip (0 none, 1-8 / 1-4) under the point and the cursor.
  void UpdateGrip(IPDE_PageView* pPageView, int left, int top, int right, int bottom,
                  const PDE_Point& point);
  int GetGrip() const { return m_nGrip; }
  const FX_RECT& GetTrackerRect() const { return m_Tracker; }
  // The tracker rectangle of a resize step to (x, y), the page area given
  // (pure: the grip's edges follow the point, Shift makes a square box).
  static FX_RECT ResizedRect(bool bEllipse, int nGrip, const FX_RECT& start, int x, int y,
                             bool bShift, const FX_RECT& page);

 protected:
  CFX_FloatRect ShapeRect(CReader_Annot* pAnnot);
  void SetShapeRect(CReader_Annot* pAnnot, const CFX_FloatRect& rect);
  void AddOutline(IPDE_PageView* pPageView, const FX_RECT& rect);

  bool m_bEllipse;
  FX_RECT m_Tracker;
  FX_RECT m_Start;
  int m_bKeepAspect = 0;
};

class CPDE_DrawingAnnotRectangleAnnotHandler : public CPDE_DrawingAnnotBoxHandler {
 public:
  explicit CPDE_DrawingAnnotRectangleAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

class CPDE_DrawingAnnotEllipseAnnotHandler : public CPDE_DrawingAnnotBoxHandler {
 public:
  explicit CPDE_DrawingAnnotEllipseAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  // The selection frame of a circle: the ellipse inscribed in the device
  // rectangle and its four grips, in the colour XOR 0xAAAAAA, the grips
  // filled for the focus annotation and white otherwise.
  virtual void DrawSelection(CFX_RenderDevice* pDevice, COLORREF color, int left, int top,
                             int right, int bottom, int bFocus);
};

class CPDE_DrawingAnnotLine;
class CPDE_DrawingAnnotLineCaptionEdit;

// Lines, arrows and distance lines (arrows by "IT" "LineArrow" or while
// the arrow tool makes them, distance lines by "LineDimension"): a grip at
// each end point (Shift snaps to 45 degrees), body drags, placement,
// cross-page moves and Flip. A double click on a line showing its caption
// edits the caption in place; while that edit is open the line's mouse,
// focus and drawing go to it.
class CPDE_DrawingAnnotLineAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  explicit CPDE_DrawingAnnotLineAnnotHandler(IPDE_App* pApp);
  ~CPDE_DrawingAnnotLineAnnotHandler() override;
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;

  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override;
  int CanResize(const CFX_ByteString& kindName) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                  const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                      const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                    const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                  const PDE_Point& point) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;
  // The caption editor: the document's "Line" selection and capture
  // handler, registered by the module.
  CPDE_DrawingAnnotLineCaptionEdit* GetCaptionEdit() const { return m_pCaption.get(); }

  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                    const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                  const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
               const FX_RECT& newRect, int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                  const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                  int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                   const PDE_Point& press, const PDE_Point& release) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                  const FX_RECT& oldRect, const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) override;
  int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) override;
  void AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) override;

  // Flip: the end points of the selected lines of the active document
  // swapped, one undo group. Other selected kinds are left alone.
  static constexpr int kFlipCommand = 24079;
  int Flip(IPDE_PEDocument* pDoc);
  // Whether the document has a selected line (the "Flip Line" item).
  static int HasSelectedLine(IPDE_PEDocument* pDoc);

  int GetGrip() const { return m_nGrip; }
  const CFX_PointF& GetTrackedStart() const { return m_TrackedStart; }
  const CFX_PointF& GetTrackedEnd() const { return m_TrackedEnd; }

 private:
  void CopyTrackedPoints(CPDE_DrawingAnnotLine* pLine);
  void FindGrip(IPDE_PageView* pPageView, const PDE_Point& point);

  CFX_PointF m_TrackedStart;
  CFX_PointF m_TrackedEnd;
  int m_bAngleSnap = 0;
  std::unique_ptr<CPDE_DrawingAnnotLineCaptionEdit> m_pCaption;
};

// Polygons (a cloud while the "Cloudy" tool is current, an area while the
// "Area" tool is) and polylines (a perimeter while the "Perimeter" tool
// is): a handle at every vertex, vertex drags, body drags, placement,
// cross-page moves and pasted copies.
class CPDE_DrawingAnnotVertexHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  CPDE_DrawingAnnotVertexHandler(IPDE_App* pApp, bool bPolygon);

  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                    const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                  const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
               const FX_RECT& newRect, int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                  const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                  int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                   const PDE_Point& press, const PDE_Point& release) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                  const FX_RECT& oldRect, const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  void AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) override;

  // The edges with a handle at every vertex.
  int DrawVertexHandles(CFX_RenderDevice* pDevice, CReader_Annot* pAnnot, IPDE_PageView* pPageView,
                        COLORREF color, int bFocus);
  // Sets the hot vertex (1-based, 0 none; the later of overlapping ones)
  // and the cursor; with bCapture the drag point becomes the point.
  void HitTestVertices(CReader_Annot* pAnnot, IPDE_PageView* pPageView, const PDE_Point& point,
                       int bCapture);
  int GetHotVertex() const { return m_nGrip; }
  // The neighbours of vertex k (1-based) of n.
  void Neighbours(int k, int n, std::vector<int>& out) const;

 protected:
  DrawingTool_PointArray* Vertices(CReader_Annot* pAnnot);
  void SetVertices(CReader_Annot* pAnnot, const DrawingTool_PointArray& vertices);
  void UpdateMeasure(CReader_Annot* pAnnot);
  CFX_WideString Described(const char16_t* verb, CReader_Annot* pAnnot);

  bool m_bPolygon;
  PDE_Point m_DragPoint{0, 0};
};

class CPDE_DrawingAnnotHandler : public CPDE_DrawingAnnotVertexHandler {
 public:
  explicit CPDE_DrawingAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

class CPDE_DrawingAnnotPolyLineAnnotHandler : public CPDE_DrawingAnnotVertexHandler {
 public:
  explicit CPDE_DrawingAnnotPolyLineAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

class CPDE_DrawingAnnotModule;

// Ink: the pencil tool takes part only while "Annotation\Ink" "bEnable"
// is 1. Deleted ink leaves the current-ink list.
class CPDE_DrawingAnnotInkAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  CPDE_DrawingAnnotInkAnnotHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule);
  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void OnDelete(CReader_Annot* pAnnot) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;

  // Strokes and, when selected, the eight grips of "Rect".
  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                    const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                  const PDE_Point& point) override;
  int OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
               const FX_RECT& newRect, int bFirst) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                  const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                  int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                   const PDE_Point& press, const PDE_Point& release) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                  const FX_RECT& oldRect, const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  void AdjustPasted(CReader_Annot* pAnnot, const CFX_FloatRect& rect) override;

  // The grip (1-8, 0 none) of the device rectangle under the point: squares
  // from 8 pixels before to 9 after each grip's centre, earlier grips first.
  static int GripFromPoint(int left, int top, int right, int bottom, int x, int y);
  // Sets the hot grip and its cursor.
  void SetGripCursor(IPDE_PageView* pPageView, int left, int top, int right, int bottom,
                     const PDE_Point& point);
  // The drag rectangle of a resize by grip q (1-8) to P from the start
  // rectangle; with bProportional the start's proportions are kept.
  static FX_RECT ResizedRect(int q, const FX_RECT& start, int x, int y, bool bProportional,
                             const FX_RECT& page);
  int GetGrip() const { return m_nGrip; }
  const FX_RECT& GetDragRect() const { return m_DragRect; }

 private:
  int PencilEnabled();
  CPDE_DrawingAnnotModule* m_pModule;
  FX_RECT m_DragRect;
  FX_RECT m_StartRect;
  int m_nResizeGrip = 0;
  int m_bProportional = 0;
};
