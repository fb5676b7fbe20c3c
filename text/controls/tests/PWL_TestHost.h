#pragma once

// A host for windowless controls in tests: a widget registered under a
// window handle that serves the controls as IPWL_Provider (page space to
// widget pixels), routes its Qt mouse and key events into a root control
// and paints the root through the engine's render device. Tests drive it
// offscreen; under a display it also gives screenshots.

#include <QImage>
#include <QWidget>

#include <memory>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/IPWL_Provider.h"

class CPWL_Wnd;
class IPDE_PlatformHandler;

namespace fvtest {

class PWLTestHost : public QWidget, public IPWL_Provider {
 public:
  // The widget shows the page area (left, bottom, right, top) at the scale.
  PWLTestHost(IPDE_PlatformHandler* pSystemHandler, const CFX_FloatRect& pageArea,
              float fScale = 1.0f);
  ~PWLTestHost() override;

  HWND GetHWnd() const { return m_hWnd; }
  // Page space to widget pixels.
  const CFX_Matrix& GetPageMatrix() const { return m_PageMatrix; }
  CFX_PointF WidgetToPage(const QPointF& point) const;
  QPoint PageToWidget(const CFX_PointF& point) const;

  // Create parameters of a root in this host: the system handler, this
  // provider, the host window and the given rectangle and flags.
  CPWL_CreateParam MakeCreateParam(const CFX_FloatRect& rect, uint32_t dwFlags) const;
  // The root that receives events and is painted; not owned.
  void SetRoot(CPWL_Wnd* pRoot) { m_pRoot = pRoot; }
  CPWL_Wnd* GetRoot() const { return m_pRoot; }

  // The root drawn on a white device of the widget's size.
  std::unique_ptr<CFX_DIBitmap> DrawRoot() const;
  static QImage ToImage(const CFX_DIBitmap& bitmap);

  // IPWL_Provider.
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;
  bool IsDirectionMenuEnabled() override { return m_bDirectionMenu; }
  void SetDirectionMenuEnabled(bool bEnabled) { m_bDirectionMenu = bEnabled; }
  void SetDirectionCaption(const CFX_WideString& sCaption) { m_sDirectionCaption = sCaption; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  HWND m_hWnd = nullptr;
  CFX_Matrix m_PageMatrix;
  CPWL_Wnd* m_pRoot = nullptr;
  IPDE_PlatformHandler* m_pSystemHandler;
  bool m_bDirectionMenu = true;
  CFX_WideString m_sDirectionCaption = u"Text Direction";
};

}  // namespace fvtest
