/*
 * Puts a tree of windowless controls into a real Qt widget. Input events are converted from widget
 * pixels to page coordinates and handed to the root control, which does its own routing; painting
 * runs the other way, drawing the root through the page matrix into a bitmap that is then copied
 * to the widget. One matrix serves both directions, so a click lands on what is drawn there.
 * Without a root, input is dropped and the picture stays white.
 */
#include "text/controls/tests/PWL_TestHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <cstring>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_handles.h"
#include "text/controls/CPWL_Wnd.h"

namespace fvtest {

PWLTestHost::PWLTestHost(IPDE_PlatformHandler* pSystemHandler, const CFX_FloatRect& pageArea,
                         float fScale)
    : m_pSystemHandler(pSystemHandler) {
  // y runs down in the widget and up on the page.
  m_PageMatrix = CFX_Matrix(fScale, 0, 0, -fScale, -pageArea.left * fScale, pageArea.top * fScale);
  // Rounded up so that a fractional page edge still gets a whole pixel: 100.5 units at scale 1
  // give 101 pixels.
  resize(static_cast<int>(std::ceil(pageArea.Width() * fScale)),
         static_cast<int>(std::ceil(pageArea.Height() * fScale)));
  // Without tracking, Qt sends move events only while a button is held, and controls would see no
  // hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  m_hWnd = platform::GetWidgetHandle(this);
}

PWLTestHost::~PWLTestHost() = default;

CFX_PointF PWLTestHost::WidgetToPage(const QPointF& point) const {
  return m_PageMatrix.GetInverse().Transform(
      CFX_PointF(static_cast<float>(point.x()), static_cast<float>(point.y())));
}

// Rounds to the nearest pixel, so going to the widget and back can shift a point by up to half a
// pixel on each axis.
QPoint PWLTestHost::PageToWidget(const CFX_PointF& point) const {
  const CFX_PointF p = m_PageMatrix.Transform(point);
  return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

CPWL_CreateParam PWLTestHost::MakeCreateParam(const CFX_FloatRect& rect, uint32_t dwFlags) const {
  CPWL_CreateParam cp;
  cp.rect = rect;
  cp.flags = dwFlags;
  cp.systemHandler = m_pSystemHandler;
  cp.provider = const_cast<PWLTestHost*>(this);
  cp.attachedHWnd = m_hWnd;
  // GetWindowMatrix compares this pointer with the host; with any other value the control would
  // not get the page matrix.
  cp.attachedData = const_cast<PWLTestHost*>(this);
  return cp;
}

CFX_Matrix PWLTestHost::GetWindowMatrix(void* pAttachedData) {
  return pAttachedData == this ? m_PageMatrix : CFX_Matrix();
}

CFX_WideString PWLTestHost::LoadPopupMenuString(CPWL_Wnd* /*pWnd*/, int32_t nIndex) {
  switch (nIndex) {
    case 7:
      return m_sDirectionCaption;
    case 8:
      return u"Left to Right";
    case 9:
      return u"Right to Left";
    default:
      return CFX_WideString();
  }
}

std::unique_ptr<CFX_DIBitmap> PWLTestHost::DrawRoot() const {
  CFX_FxgeDevice device;
  // An empty widget still gets a 1 x 1 bitmap. A null result means that the device could not be
  // created, and paintEvent then draws nothing.
  if (!device.Create(std::max(1, width()), std::max(1, height()), FXDIB_Rgb32)) return nullptr;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  if (m_pRoot) {
    // The window's right-to-left layout, as a device context reports it.
    m_pRoot->SetLayout(layoutDirection() == Qt::RightToLeft ? 1 : 0);
    m_pRoot->DrawAppearance(&device, &m_PageMatrix);
  }
  return device.TakeBitmap();
}

QImage PWLTestHost::ToImage(const CFX_DIBitmap& bitmap) {
  QImage image(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    // Copied row by row because the two images may pad their rows differently. The bitmap must
    // have 4 bytes per pixel, as the one from DrawRoot does.
    std::memcpy(image.scanLine(y), bitmap.GetBuffer() + static_cast<size_t>(y) * bitmap.GetPitch(),
                static_cast<size_t>(bitmap.GetWidth()) * 4);
  }
  return image;
}

void PWLTestHost::paintEvent(QPaintEvent* /*event*/) {
  std::unique_ptr<CFX_DIBitmap> bitmap = DrawRoot();
  if (!bitmap) return;
  QPainter painter(this);
  painter.drawImage(0, 0, ToImage(*bitmap));
}

void PWLTestHost::mousePressEvent(QMouseEvent* event) {
  if (!m_pRoot) return;
  const CFX_PointF point = WidgetToPage(event->position());
  switch (event->button()) {
    case Qt::LeftButton:
      m_pRoot->OnLButtonDown(point);
      break;
    case Qt::RightButton:
      m_pRoot->OnRButtonDown(point);
      break;
    case Qt::MiddleButton:
      m_pRoot->OnMButtonDown(point);
      break;
    default:
      break;
  }
}

void PWLTestHost::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pRoot) return;
  const CFX_PointF point = WidgetToPage(event->position());
  switch (event->button()) {
    case Qt::LeftButton:
      m_pRoot->OnLButtonUp(point);
      break;
    case Qt::RightButton:
      m_pRoot->OnRButtonUp(point);
      break;
    case Qt::MiddleButton:
      m_pRoot->OnMButtonUp(point);
      break;
    default:
      break;
  }
}

// Qt reports the second press of a double click here instead of as a press, so the root gets down,
// up, double click, up.
void PWLTestHost::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!m_pRoot) return;
  const CFX_PointF point = WidgetToPage(event->position());
  switch (event->button()) {
    case Qt::LeftButton:
      m_pRoot->OnLButtonDblClk(point);
      break;
    case Qt::RightButton:
      m_pRoot->OnRButtonDblClk(point);
      break;
    case Qt::MiddleButton:
      m_pRoot->OnMButtonDblClk(point);
      break;
    default:
      break;
  }
}

void PWLTestHost::mouseMoveEvent(QMouseEvent* event) {
  if (m_pRoot) m_pRoot->OnMouseMove(WidgetToPage(event->position()));
}

void PWLTestHost::wheelEvent(QWheelEvent* event) {
  if (m_pRoot) {
    // Only the vertical angle is passed on, usually 120 per wheel notch; a purely horizontal
    // scroll arrives as 0.
    m_pRoot->OnMouseWheel(static_cast<int16_t>(event->angleDelta().y()),
                          WidgetToPage(event->position()));
  }
}

void PWLTestHost::keyPressEvent(QKeyEvent* event) {
  if (!m_pRoot) return;
  // One Qt event can yield both calls, key down first and then the character; a code of 0 skips
  // its call.
  if (const UINT vk = platform::VirtualKeyOfEvent(*event))
    m_pRoot->OnKeyDown(static_cast<uint16_t>(vk));
  if (const FX_WCHAR ch = platform::CharCodeOfEvent(*event)) m_pRoot->OnChar(ch);
}

void PWLTestHost::keyReleaseEvent(QKeyEvent* event) {
  if (!m_pRoot) return;
  if (const UINT vk = platform::VirtualKeyOfEvent(*event))
    m_pRoot->OnKeyUp(static_cast<uint16_t>(vk));
}

}  // namespace fvtest
