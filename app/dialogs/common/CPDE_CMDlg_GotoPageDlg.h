#pragma once

// "Go to a page": the small modeless dialog with which a link or bookmark
// takes a view of a page as its destination. The user scrolls, zooms, turns
// pages or switches documents; "Set here" reports the view then current,
// Cancel reports nothing; either way the view the dialog started from comes
// back. Wheel turns over the dialog scroll the active document.

#include "api/IGlobalWnd.h"
#include "platform/ui/CDialogEx.h"

class CPDE_CMDlg_GotoPageDlg : public platform::CDialogEx {
 public:
  CPDE_CMDlg_GotoPageDlg(IPDE_App* pApp, IPDE_PageView* pPageView, uint32_t callerValue,
                         PDE_GotoPageEndProc endProc, IGW_GotoPageView_Notify* pNotify);
  ~CPDE_CMDlg_GotoPageDlg() override;

  // Builds the window (owned by the main window), centres and shows it.
  BOOL CreateAndShow();
  // Takes the window away (the object stays); runs the end function once.
  void DestroyWindow();
  BOOL IsWindowAlive() const { return m_bAlive; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  IPDE_DocView* GetStartDocView() const { return m_pDocView; }

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void RestoreStartingView();

  IPDE_App* m_pApp;
  IGW_GotoPageView_Notify* m_pNotify;
  uint32_t m_nCallerValue;
  PDE_GotoPageEndProc m_pEndProc;
  IPDE_PEDocument* m_pDocument = nullptr;
  IPDE_DocView* m_pDocView = nullptr;
  IPDE_PageView* m_pPageView = nullptr;
  PDE_DestInfo m_SavedView;
  BOOL m_bAlive = FALSE;
};
