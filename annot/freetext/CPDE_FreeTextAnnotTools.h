#pragma once

// The three creation tools of free text. "Typewriter": a click writes a
// typewriter at the point and opens its editor. "Textbox": a drag gives the
// box (a click a one-line box at the point). "Callout": the press is the
// point the line points to, the drag gives the box (a click a box of
// 100 x 20 ending 40 left of the point). Each new annotation is one undo
// step and starts in its in-place editor; a press while an editor is open
// first ends that edit, keeping its text. Pending drags end before pages
// are reorganised.

#include "annot/freetext/CPDE_FreeTextAnnotImageSource.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotHandler;

// The free-text tools' cursor (a program cursor resource).
constexpr UINT kFreeTextToolCursor = 4567;

class CPDE_FreeTextAnnotToolBase : public IPDE_Tool, public IPDE_FreeTextToolReset {
 public:
  CPDE_FreeTextAnnotToolBase(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule, CPDE_FreeTextAnnotHandler* pHandler,
                             int nKind)
      : m_pApp(pApp), m_pModule(pModule), m_pHandler(pHandler), m_nKind(nKind) {}

  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int IsEnabled() override;
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 1; }
  int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnChar(UINT nChar, UINT nFlags) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;
  void ResetTool() override;

  // Makes the annotation of this tool's kind and opens its editor; the
  // rectangle (device pixels) is empty for a click.
  CPDE_FreeTextAnnot* Place(IPDE_PageView* pPageView, const PDE_Point& point, const FX_RECT& rect);
  int IsDragging() const { return m_bDragging; }
  // Menu procedures; the user data is the tool.
  static void ActivateProc(PDE_Value userData);
  static int EnabledProc(PDE_Value userData);
  static int CurrentProc(PDE_Value userData);

 protected:
  IPDE_App* m_pApp;
  CPDE_FreeTextAnnotModule* m_pModule;
  CPDE_FreeTextAnnotHandler* m_pHandler;
  int m_nKind;
  int m_bDragging = 0;
  PDE_Point m_Start;
  IPDE_PageView* m_pPageView = nullptr;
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
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Typewriter"; }

 private:
  // The image source the tool carries; the typewriter is placed at the
  // click, so nothing renders the page into it.
  CPDE_FreeTextAnnotImageSource m_ImageSource;
};

class CPDE_FreeTextAnnotTBToolHandler : public CPDE_FreeTextAnnotToolBase {
 public:
  CPDE_FreeTextAnnotTBToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                  CPDE_FreeTextAnnotHandler* pHandler);
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Textbox"; }
};

class CPDE_FreeTextAnnotCOToolHandler : public CPDE_FreeTextAnnotToolBase {
 public:
  CPDE_FreeTextAnnotCOToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                  CPDE_FreeTextAnnotHandler* pHandler);
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Callout"; }
};
