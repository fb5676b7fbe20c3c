#pragma once

// The window of the Note Type page's icon list: a child widget that hosts
// the windowless list of the 15 note icons with its own vertical scroll
// bar, passes mouse, wheel, key and focus input to the list (client pixels
// through the window matrix [1 0 0 -1 0 H], so the list works y-up from the
// window's bottom-left corner) and paints it double-buffered.

#include <QWidget>

#include "engine/graphics/CFX_Matrix.h"
#include "text/controls/IPWL_Provider.h"

class CPWL_IconList;
class IPDE_App;
class IPWL_FontMap;
class IPWL_IconList_Notify;
class QScrollBar;

class CPDE_TextAnnotTextTypeList : public QWidget, public IPWL_Provider {
 public:
  static constexpr int kScrollBarId = 23038;

  CPDE_TextAnnotTextTypeList(IPDE_App* pApp, QWidget* pParent);
  ~CPDE_TextAnnotTextTypeList() override;

  // Makes the list (once) for the notify; what the attached window's set-up
  // does. False when no list could be made.
  bool Attach(IPWL_IconList_Notify* pNotify);
  CPWL_IconList* GetIconList() const { return m_pIconList; }
  QScrollBar* GetScrollBar() const { return m_pScrollBar; }
  HWND GetHWnd() const { return m_hWnd; }

  // Scroll-bar codes as the window's vertical scroll messages carry them
  // (0 line up, 1 line down, 2 page up, 3 page down, 4/5 thumb, 6 top,
  // 7 bottom); other codes do nothing.
  void OnVScroll(int nCode, int nThumb);
  // The offset the list shows, on the scroll bar too.
  void SyncScrollBar();
  // Repaints with the list's enabled state.
  void EnableList(bool bEnable);

  // IPWL_Provider.
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CFX_PointF ToList(const QPointF& point) const;
  void Layout();

  IPDE_App* m_pApp;
  CPWL_IconList* m_pIconList = nullptr;
  IPWL_FontMap* m_pFontMap = nullptr;
  QScrollBar* m_pScrollBar = nullptr;
  HWND m_hWnd = nullptr;
  bool m_bSyncing = false;
};
