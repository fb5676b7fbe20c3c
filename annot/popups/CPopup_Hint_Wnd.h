#pragma once

// The hint's window: a child widget of the page view that draws a heading
// label and a word-wrapped text label on a pale box with a drop shadow,
// placed at an anchor and kept inside the owner, and hidden when the
// pointer moves over it or presses it. Moves over it also reach the page
// view under it, so the view's hover follows the pointer.

#include <QWidget>

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"
#include "text/controls/IPWL_Provider.h"

class CFX_DIBitmap;
class CPWL_Label;
class IPDE_App;
class IPWL_FontMap;

class CPopup_Hint_Wnd : public QWidget, public IPWL_Provider {
 public:
  CPopup_Hint_Wnd(IPDE_App* pApp, QWidget* pParent);
  ~CPopup_Hint_Wnd() override;

  void SetHeading(const CFX_WideString& text);
  void SetText(const CFX_WideString& text);
  void SetAnchor(const POINT& point) { m_Anchor = point; }
  void SetRTL(bool bRTL);
  // Lays out and shows (or hides).
  void ShowHint(bool bShow);
  void HideHint();

  // The box drawn into a new ARGB bitmap of the window's size.
  std::unique_ptr<CFX_DIBitmap> Render() const;
  const FX_RECT& GetHeadingBox() const { return m_HeadingBox; }
  const FX_RECT& GetTextBox() const { return m_TextBox; }
  CPWL_Label* GetHeadingLabel() const { return m_pHeading.get(); }
  CPWL_Label* GetTextLabel() const { return m_pText.get(); }

  // IPWL_Provider.
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<CPWL_Label> MakeLabel(uint32_t flags);

  IPDE_App* m_pApp;
  IPWL_FontMap* m_pFontMap = nullptr;
  std::unique_ptr<CPWL_Label> m_pHeading;
  std::unique_ptr<CPWL_Label> m_pText;
  bool m_bHasHeading = false;
  bool m_bHasText = false;
  FX_RECT m_HeadingBox;
  FX_RECT m_TextBox;
  POINT m_Anchor{0, 0};
  POINT m_LastMouse{0, 0};
  int m_nHeadingHeight = 0;
  int m_nTextOffset = 0;
  int m_nTextHeight = 0;
};
