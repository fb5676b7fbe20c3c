#pragma once

// The tool "Note": a click on a page places a sticky note of 20 x 20 units
// whose top-left corner is the click point, kept inside the page box, with
// the author, subject, icon, colour and opacity of the settings section
// "Annotation\Text", its popup note open and one undo step "Create Note".
// A drag only shows a frame (painted with the page view); the note still
// goes where the button was pressed.

#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_TextAnnot;

class CPDE_TextAnnotToolHandler : public IPDE_Tool {
 public:
  explicit CPDE_TextAnnotToolHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Note"; }
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  // Keys and the wheel are swallowed while the button is held.
  int OnKeyDown(UINT nKey, UINT nFlags) override {
    (void)nKey; (void)nFlags;
    return m_bPressed;
  }
  int OnKeyUp(UINT, UINT) override { return 0; }
  // Ctrl+Z undoes, Ctrl+Shift+Z redoes.
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override { return 0; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return m_bPressed; }
  // The drag frame, inverted over the page.
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  // Makes a note at the page point; null when the page cannot take one.
  CPDE_TextAnnot* PlaceNote(IPDE_PageView* pPageView, float x, float y);

  const FX_RECT& GetLastFrame() const { return m_LastFrame; }
  int IsPressed() const { return m_bPressed; }

 private:
  void ResetSelection();

  IPDE_App* m_pApp;
  int m_bPressed = 0;
  int m_bDragging = 0;
  PDE_Point m_Start;
  IPDE_PageView* m_pPageView = nullptr;
  FX_RECT m_LastFrame;
};
