#pragma once

// The hover hint behind IPopup_Hint: its window (CPopup_Hint_Wnd, a child
// widget of the page view) is made by the first operation that needs it.

#include <QPointer>

#include "annot/popups/CPopup_Hint_Wnd.h"

#include "api/IPopup_Hint.h"

class IPDE_App;

class CPopup_Hint : public IPopup_Hint {
 public:
  CPopup_Hint(IPDE_App* pApp, HWND hOwner);
  ~CPopup_Hint() override;

  void Show(int bShow) override;
  void SetAnchor(const POINT& point) override;
  void SetTitle(const CFX_WideString& text) override;
  void SetContents(const CFX_WideString& text) override;
  void OnReserved5() override {}
  void SetTransparency(int bRTL) override { m_bRTL = bRTL; }

  // The window, made when missing; null when it cannot be made.
  CPopup_Hint_Wnd* GetHintWindow();

 private:
  HWND m_hOwner;
  // A child of the page view: the view deletes it when it goes first.
  QPointer<CPopup_Hint_Wnd> m_pWnd;
  IPDE_App* m_pApp;
  int m_bRTL = 0;
};

// The caller owns the hint; DestroyPopupHint takes null.
IPopup_Hint* CreatePopupHint(IPDE_App* pApp, HWND hOwner);
void DestroyPopupHint(IPopup_Hint* pHint);
