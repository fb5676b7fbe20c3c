#pragma once

// The use half of the signature widget handler (no design tool current):
// the field's highlight, focus mark and status icon, its hover hint after
// the mouse rests 800 ms, its additional actions (enter, exit, down, up,
// focus, blur), the signature context menu on a right click and the
// validation of a signed field on a click.

#include "api/IPDE_AnnotFiller.h"
#include "text/controls/CPWL_TimerHandler.h"

class CSG_AnnotHandler;
class CSG_Module;
class CSG_SignatureF;
class IPDE_App;

// What the signature user interface does for a field: verify it and show
// its status, and its context menu (validate, properties, go to, clear,
// sign, certify). Also the XFA widgets' menu and signing.
class ISG_FieldUI {
 public:
  virtual ~ISG_FieldUI() = default;
  virtual void ValidateSignature(CSG_SignatureF* pField, IPDE_PageView* pPageView) = 0;
  // Nonzero when a command of the menu was carried out.
  virtual int ShowFieldContextMenu(CSG_SignatureF* pField, const PDE_Point& screen, HWND hWnd, int bGoTo) = 0;
  virtual int ShowXFAFieldContextMenu(CReader_Annot* pAnnot, const PDE_Point& screen, HWND hWnd, int bGoTo) = 0;
  virtual void SignFromXFAWidget(CReader_Annot* pAnnot, IPDE_PageView* pPageView) = 0;
};

class CSG_Filler : public IPDE_AnnotFiller, public CPWL_TimerHandler {
 public:
  static constexpr int kHintDelay = 800;

  CSG_Filler(CSG_AnnotHandler* pHandler, CSG_Module* pModule);
  ~CSG_Filler() override;

  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                   const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;

  // CPWL_TimerHandler: the hint of the widget under the cursor.
  void TimerProc() override;
  IPDE_PlatformHandler* GetSystemHandler() const override;

  // The hint timer restarts: how often (for tests).
  int GetHintStarts() const { return m_nHintStarts; }
  CReader_Annot* GetHovered() const { return m_pHovered; }
  // The annotation goes away: no hint or action of it any more.
  void Forget(CReader_Annot* pAnnot);

 private:
  // Runs the widget's action of the trigger with fresh action data.
  void RunTrigger(CReader_Annot* pAnnot, int nTrigger, IPDE_PageView* pPageView);
  void RestartHint();
  void Repaint(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
  IPDE_PageView* FocusView(CReader_Annot* pAnnot);

  CSG_AnnotHandler* m_pHandler;
  CSG_Module* m_pModule;
  int m_bButtonDown = 0;
  int m_bRunning = 0;
  PDE_Point m_LastPoint{-1, -1};
  CReader_Annot* m_pHovered = nullptr;
  IPDE_PageView* m_pHoveredView = nullptr;
  int m_nHintStarts = 0;
};
