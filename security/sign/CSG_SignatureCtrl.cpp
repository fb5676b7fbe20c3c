/*
 * Shows the look of a future signature in a Qt widget. SubclassControl builds the preview,
 * ApplyStyle and resizeEvent change its settings and area, and paintEvent renders it into a bitmap
 * that is then drawn on the widget. Until SubclassControl has run there is no preview: ApplyStyle
 * does nothing and painting gives just the white area and its frame. The registered factory makes
 * such widgets for dialogs and calls SubclassControl itself.
 */
#include "security/sign/CSG_SignatureCtrl.h"

#include <QImage>
#include <QPainter>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/window_functions.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

// The module that serves controls made from dialog templates.
CSG_Module* g_pTemplateModule = nullptr;

}  // namespace

CSG_SignatureCtrl::CSG_SignatureCtrl(CSG_Module* pModule, const CFX_WideString& fontFace, QWidget* parent)
    : QWidget(parent), m_FontFace(fontFace), m_pModule(pModule) {
  // Painted whole in the paint event; the tab key passes it by.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

CSG_SignatureCtrl::~CSG_SignatureCtrl() = default;

// A control of 200 by 50 gives the preview the rectangle (1, 0, 199, 48). A second call replaces
// the preview, and with it the settings ApplyStyle gave the old one.
int CSG_SignatureCtrl::SubclassControl() {
  setFocusPolicy(Qt::NoFocus);
  m_pPreview = std::make_unique<CSG_SignaturePreview>(this, 0, nullptr, m_pModule);
  const CFX_FloatRect rect(1, 0, static_cast<float>(width() - 1), static_cast<float>(height() - 2));
  return m_pPreview->Init(m_FontFace, rect);
}

void CSG_SignatureCtrl::ApplyStyle(const SigAppearanceStyle& style) {
  if (!m_pPreview) return;
  CSG_SignaturePreview* p = m_pPreview.get();
  p->SetFontFace(style.fontFace);
  p->SetTextColour(style.textColor, 0);
  p->SetShowDate(style.showDate, 0);
  p->SetShowDistinguishedName(style.showDN, 0);
  p->SetShowLogo(style.showLogo, 0);
  p->SetShowLabels(style.showLabels, 0);
  p->SetShowLocation(style.showLocation, 0);
  p->SetShowName(style.showName, 0);
  p->SetShowReason(style.showReason, 0);
  p->SetGraphicMode(style.graphicMode, 0);
  p->SetTextDirection(style.textDirection, 0);
  if (style.graphicMode == 1 && style.image) p->SetImage(style.image.get(), style.imageOpacity, 0);
  update();
}

HWND CSG_SignatureCtrl::GetWindow() { return platform::WindowFromWidget(this); }

void CSG_SignatureCtrl::Invalidate(float, float, float, float) { update(); }

void CSG_SignatureCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The preview follows the control's size (a template control is placed
  // after it was made).
  if (m_pPreview) {
    const CFX_FloatRect rect(1, 0, static_cast<float>(width() - 1), static_cast<float>(height() - 2));
    // The font comes from the preview, not from m_FontFace, because ApplyStyle may have changed it
    // since.
    m_pPreview->Init(m_pPreview->GetFontFace(), rect);
  }
}

void CSG_SignatureCtrl::paintEvent(QPaintEvent*) {
  ++m_nPaints;
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  CFX_DIBitmap bitmap;
  if (!bitmap.CreateFilled(w, h, FXDIB_Argb, 0xFFFFFFFF)) return;
  if (m_pPreview) {
    CFX_RenderDevice device;
    if (device.Attach(&bitmap)) {
      // The matrix turns y into h - y: with h = 50, y = 0 lands on 50 and y = 48 on 2.
      m_pPreview->Paint(&device, CFX_Matrix(1, 0, 0, -1, 0, static_cast<float>(h)));
      device.Detach();
    }
  }
  // The bitmap's bytes are B, G, R, A: a QImage of ARGB32 on this machine.
  const QImage image(bitmap.GetBuffer(), w, h, bitmap.GetPitch(), QImage::Format_ARGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(0, 0, w - 1, h - 1);
}

BOOL CSG_SignatureCtrl::RegisterPreviewClass(CSG_Module* pModule) {
  if (pModule) g_pTemplateModule = pModule;
  return platform::RegisterControlClass(kSignaturePreviewClass, [](QWidget* parent) -> QWidget* {
    // The module is read when a control is created, not at registration, so a later call with
    // another module serves the controls made after it.
    auto* ctrl = new CSG_SignatureCtrl(g_pTemplateModule, u"Helvetica", parent);
    ctrl->SubclassControl();
    return ctrl;
  });
}

BOOL CSG_SignatureCtrl::UnregisterPreviewClass() {
  g_pTemplateModule = nullptr;
  return platform::UnregisterControlClass(kSignaturePreviewClass);
}
