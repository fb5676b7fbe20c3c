#pragma once

// The three creation tools of free text. "Typewriter": a click writes a
// typewriter at the point and opens its editor. "Textbox": a drag gives the
// box (a click a one-line box at the point); a release outside the page
// keeps the drag going. "Callout": the press is the point the line points
// to and a release elsewhere (after a drag or a second click) the box; a
// double click makes a box of 100 x 20 ending 40 left of the point. While
// the second point is chosen the box and its line follow the pointer.
// Each new annotation is one undo step and starts in its in-place editor.
// Pending drags end before pages are reorganised.

#include "annot/framework/CPDE_AnnotFigureRecognition.h"
#include "annot/freetext/CPDE_FreeTextAnnotImageSource.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_DocViewEventHandler.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotHandler;
class IPDE_Annot;

// The free-text tools' cursor (a program cursor resource).
constexpr UINT kFreeTextToolCursor = 4567;

// Each tool also hears document events (the module registers it): without
// the right to comment the current free-text tool gives way to "Annot".
class CPDE_FreeTextAnnotToolBase : public IPDE_Tool, public IReader_DocEventHandler, public IPDE_FreeTextToolReset {
 public:
  CPDE_FreeTextAnnotToolBase(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule, CPDE_FreeTextAnnotHandler* pHandler,
                             int nKind)
      : m_pApp(pApp), m_pModule(pModule), m_pHandler(pHandler), m_nKind(nKind) {}

  int IsEnabled() override;
  void OnDeactivate() override;
  // Ctrl+Z and Ctrl+Shift+Z undo and redo while the tool is current, as
  // with the other comment tools; other characters are not the tool's.
  int OnChar(UINT nChar, UINT nFlags) override;
  // A creation gesture holds the mouse.
  int IsCapturing() override { return IsBusy(); }
  int NeedCaptureMouse() override { return IsBusy(); }
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return IsBusy(); }
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  // IReader_DocEventHandler.
  void OnDocPermissionsChanged(IPDE_PEDocument* pDoc) override { OnPermissionsChanged(pDoc); }
  void OnDocDeactivate(IPDE_PEDocument*) override { OnDocumentDeactivated(); }

  int GetKind() const { return m_nKind; }
  virtual int IsBusy() const = 0;
  // The document's permissions changed: without the right to comment the
  // current free-text tool gives way to "Annot".
  void OnPermissionsChanged(IPDE_PEDocument* pDoc);
  // The document stops being the active one.
  virtual void OnDocumentDeactivated() {}
  // Menu procedures; the user data is the tool.
  static void ActivateProc(PDE_Value userData);
  static int EnabledProc(PDE_Value userData);
  static int CurrentProc(PDE_Value userData);

 protected:
  // Makes the annotation of this tool's kind (click point and box in device
  // pixels; an empty box for a click) with the creating flag set.
  CPDE_FreeTextAnnot* Create(IPDE_PageView* pPageView, const PDE_Point& point, const FX_RECT& rect);
  // The new annotation is selected, focused, shown in the other views and
  // marked created.
  void Announce(CPDE_FreeTextAnnot* pAnnot);
  // One undo step that takes the new annotation off the page again.
  void RecordCreation(CPDE_FreeTextAnnot* pAnnot);
  // "Keep Tool Selected" other than 1: back to the select tool.
  void ApplyKeepTool();
  int BeginEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot);
  // The creation gesture is over.
  void EndCreating(CPDE_FreeTextAnnot* pAnnot);
  // The tool cursor, or the annotation service's cursor of kind 2.
  void ShowToolCursor(IPDE_PageView* pPageView);
  void ShowIdleCursor(IPDE_PageView* pPageView);
  IPDE_Annot* BaseAnnot();

  IPDE_App* m_pApp;
  CPDE_FreeTextAnnotModule* m_pModule;
  CPDE_FreeTextAnnotHandler* m_pHandler;
  int m_nKind;
};

// Clipboard text pasted with the Hand tool becomes a typewriter at the
// stored menu point or a third into the page (selection type "TypeWriter").
class CPDE_FreeTextAnnotPasteHandler : public IPDE_SelectionHandler {
 public:
  CPDE_FreeTextAnnotPasteHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule)
      : m_pApp(pApp), m_pModule(pModule) {}
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "TypeWriter"; }
  int CanPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int IsReserved10(IPDE_PEDocument*) override { return 0; }

 private:
  IPDE_App* m_pApp;
  CPDE_FreeTextAnnotModule* m_pModule;
};

class CPDE_FreeTextAnnotTWToolHandler : public CPDE_FreeTextAnnotToolBase {
 public:
  CPDE_FreeTextAnnotTWToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                  CPDE_FreeTextAnnotHandler* pHandler);
  ~CPDE_FreeTextAnnotTWToolHandler() override;
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Typewriter"; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return 1; }
  int OnLButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int IsBusy() const override { return m_bBusy; }
  void ResetTool() override { m_bBusy = 0; }

 private:
  int m_bBusy = 0;
  // The tool's document-view input hook: registered with the host for the
  // tool's lifetime, it takes no message.
  IReader_DocViewEventHandler m_InputHook;
  // The image source the tool carries and the box finder that reads it;
  // the typewriter is placed at the click, so nothing renders the page
  // into the source and nothing asks the finder for a box.
  CPDE_FreeTextAnnotImageSource m_ImageSource;
  CPDE_AnnotFigureRecognition m_Recognition;
};

class CPDE_FreeTextAnnotTBToolHandler : public CPDE_FreeTextAnnotToolBase {
 public:
  CPDE_FreeTextAnnotTBToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                  CPDE_FreeTextAnnotHandler* pHandler);
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Textbox"; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int IsBusy() const override { return m_bDragging; }
  void ResetTool() override;

 private:
  int m_bDragging = 0;
  PDE_Point m_Start;
  PDE_Point m_Last;
  IPDE_PageView* m_pPageView = nullptr;
};

class CPDE_FreeTextAnnotCOToolHandler : public CPDE_FreeTextAnnotToolBase {
 public:
  CPDE_FreeTextAnnotCOToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                  CPDE_FreeTextAnnotHandler* pHandler);
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Callout"; }
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int IsBusy() const override { return m_bPlacing; }
  void ResetTool() override;
  void OnDocumentDeactivated() override;

  // The call-out from the arrow point to the box point (device pixels):
  // the box (100 x 20 beside the box point, turned with the page), the
  // knee and end of its line, and the arrow point kept inside the page.
  struct Geometry {
    FX_RECT box;
    PDE_Point arrow;
    PDE_Point knee;
    PDE_Point end;
  };
  static bool ComputeGeometry(IPDE_PageView* pPageView, const PDE_Point& arrow, const PDE_Point& boxPoint,
                              Geometry& out);

 private:
  // Outline removed, the view repainted, placing over.
  void StopPlacing();
  void Finish(IPDE_PageView* pPageView, const PDE_Point& arrow, const PDE_Point& boxPoint);
  // The outline's area of the geometry, for repainting.
  static FX_RECT OutlineArea(const Geometry& g);
  bool SameDocView(IPDE_PageView* pPageView) const;

  int m_bPlacing = 0;
  int m_bDoubleClick = 0;
  IPDE_PageView* m_pPageView = nullptr;
  CFX_PointF m_Arrow;
  PDE_Point m_ArrowDevice;
  CFX_PointF m_Last;
  bool m_bHasLast = false;
};
