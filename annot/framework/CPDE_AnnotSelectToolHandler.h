#pragma once

// The tool "Annot": a press on a page starts a marquee; the release selects
// every annotation of that page view the rectangle meets. Presses on
// annotations reach the handler manager through the tool's mouse-pointer
// handler ("Annotation&GuidesLine") before the tool sees them.

#include "api/IPDE_Tool.h"
#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotSelectToolHandler : public IPDE_Tool {
 public:
  CPDE_AnnotSelectToolHandler(IPDE_App* pApp, CPDE_AnnotHandlerMgr* pMgr) : m_pApp(pApp), m_pMgr(pMgr) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  // An active document that is not a dynamic form and allows changing its
  // contents.
  int IsEnabled() override;
  int IsCapturing() override { return m_bDragging; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  // Ends the marquee as a release at the same point.
  int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  // Ends a marquee at the pointer's position (the application lost the
  // activation).
  void EndMarquee();

  const FX_RECT& GetMarquee() const { return m_Rect; }

 private:
  void RepaintViews();
  // Each side clamped to the marquee page view's page rectangle.
  FX_RECT ClampToPage(const FX_RECT& rect);

  IPDE_App* m_pApp;
  CPDE_AnnotHandlerMgr* m_pMgr;
  int m_bDragging = 0;
  int m_nStartX = 0;
  int m_nStartY = 0;
  IPDE_PageView* m_pPageView = nullptr;
  FX_RECT m_Rect;
};
