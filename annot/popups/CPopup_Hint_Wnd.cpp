/*
 * Lays out and paints a small box with an optional heading and an optional text, separated by a
 * line. The setters only store text and flags; ShowHint measures the labels, fixes the offsets and
 * places the window, and Render uses those offsets for each paint. Text changed while the hint is
 * visible therefore needs another ShowHint to be laid out. Pointer movement or a press on the hint
 * hides it.
 */
#include "annot/popups/CPopup_Hint_Wnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PlatformHandler.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/CPWL_Label.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

constexpr uint32_t kHeadingFlags = 0x4000084;  // visible, single line, left, vertically centred
constexpr uint32_t kTextFlags = 0x4000485;     // visible, multi-line with line breaks, left, centred
constexpr float kLabelWidth = 340;
constexpr float kLabelHeight = 14;
constexpr FX_ARGB kShadow = 0x647D7D7D;
constexpr FX_ARGB kBox = 0xFFFAFADC;
constexpr FX_ARGB kFrame = 0xFF0A0A0A;

// The text extent of a label sized to the default line, truncated.
void Measure(CPWL_Label* pLabel, int& w, int& h) {
  // Back to the full default size first: the label may still have the narrow size of the previous
  // ShowHint, which would affect the measurement.
  pLabel->Move(CFX_FloatRect(0, 0, kLabelWidth, kLabelHeight), true, false);
  const CFX_FloatRect rc = pLabel->GetContentRect();
  const float fw = rc.right - rc.left;
  const float fh = rc.top - rc.bottom;
  // Converting a non-finite float to int is undefined, so such an extent counts as 0.
  w = std::isfinite(fw) ? static_cast<int>(fw) : 0;
  h = std::isfinite(fh) ? static_cast<int>(fh) : 0;
}

}  // namespace

// The font map has to be set before the labels are made, because MakeLabel passes it on. It stays
// as initialised when there is no active document.
CPopup_Hint_Wnd::CPopup_Hint_Wnd(IPDE_App* pApp, QWidget* pParent) : QWidget(pParent), m_pApp(pApp) {
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  hide();
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (pApp && pDoc)
    m_pFontMap = pApp->GetFontMap(pDoc->GetPDFDocument());
  m_pHeading = MakeLabel(kHeadingFlags);
  m_pText = MakeLabel(kTextFlags);
}

CPopup_Hint_Wnd::~CPopup_Hint_Wnd() {
  // The labels are destroyed explicitly while this window, their provider, is still intact; the
  // smart pointers free the objects afterwards.
  if (m_pHeading)
    m_pHeading->Destroy();
  if (m_pText)
    m_pText->Destroy();
}

std::unique_ptr<CPWL_Label> CPopup_Hint_Wnd::MakeLabel(uint32_t flags) {
  auto pLabel = std::make_unique<CPWL_Label>();
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(0, 0, kLabelWidth, kLabelHeight);
  cp.systemHandler = GetPlatformHandler(m_pApp);
  cp.fontMap = m_pFontMap;
  cp.provider = this;
  cp.flags = flags;
  cp.fontIndex = 0;
  // Font index 0 remains in use if the map is of another type or cannot supply the font.
  if (auto* pMap = dynamic_cast<CPWL_FontMap*>(m_pFontMap)) {
    const int32_t index = pMap->FindOrAddFont("Helvetica", 1, 0, 1, 0, 0);
    if (index >= 0)
      cp.fontIndex = index;
  }
  cp.fontSize = 14;
  cp.textColor = PWL_Color(COLORTYPE_GRAY, 0);
  pLabel->Create(cp);
  pLabel->SetLimitChar(5000);
  return pLabel;
}

void CPopup_Hint_Wnd::SetHeading(const CFX_WideString& text) {
  m_pHeading->SetText(text);
  m_bHasHeading = !text.IsEmpty();
}

void CPopup_Hint_Wnd::SetText(const CFX_WideString& text) {
  m_pText->SetText(text);
  m_bHasText = !text.IsEmpty();
}

void CPopup_Hint_Wnd::SetRTL(bool bRTL) {
  m_pText->SetDirectionRTL(bRTL, true);
}

// Computes the layout from top to bottom and then the window position. With both parts empty it
// returns before touching the geometry or visibility.
void CPopup_Hint_Wnd::ShowHint(bool bShow) {
  if (!bShow) {
    HideHint();
    return;
  }
  // Zero stands for no known pointer position, so the first move over the hint only records where
  // the pointer is.
  m_LastMouse = POINT{0, 0};
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  int offset = 0;
  int contentHeight = 0;
  if (m_bHasHeading) {
    Measure(m_pHeading.get(), w1, h1);
    m_HeadingBox = FX_RECT(4, 4, w1 + 4, h1 + 4);
    // One unit wider than measured, because the measurement was truncated: a width of 80.6 is
    // measured as 80 and the label gets 81.
    m_pHeading->Move(CFX_FloatRect(0, 0, static_cast<float>(w1 + 1), static_cast<float>(h1)), true, false);
    offset = h1;
    if (m_bHasText) {
      // Leaves 14 pixels for the separator. A heading 14 high gives offset 28, so the text box
      // starts at 32; with a text 14 high the content is 42 and the window 54 high.
      offset += 14;
      contentHeight = offset;
    }
  }
  if (m_bHasText) {
    Measure(m_pText.get(), w2, h2);
    m_TextBox = FX_RECT(4, offset + 4, w2 + 4, offset + h2 + 4);
    m_pText->Move(CFX_FloatRect(0, 0, static_cast<float>(w2 + 1), static_cast<float>(h2)), true, false);
    contentHeight += h2;
  }
  if (!m_bHasHeading && !m_bHasText)
    return;
  m_nHeadingHeight = h1;
  m_nTextOffset = offset;
  m_nTextHeight = h2;
  const int width = std::max(w1, w2) + 12;
  const int height = std::max(contentHeight, 14) + 12;
  int x = m_Anchor.x;
  int y = m_Anchor.y;
  if (QWidget* pOwner = parentWidget()) {
    // Moves the window left until it fits: in an owner 500 wide, a hint 112 wide at x = 450 goes
    // to 388.
    if (x + width > pOwner->width())
      x = pOwner->width() - width;
    // Flips above the anchor with a gap of 20: with an owner 600 high, an anchor at 590 and a
    // height of 54, y becomes 516.
    if (y + height > pOwner->height())
      y = m_Anchor.y - 20 - height;
  }
  setGeometry(x, y, width, height);
  raise();
  show();
  update();
}

void CPopup_Hint_Wnd::HideHint() {
  m_LastMouse = POINT{0, 0};
  hide();
}

// Draws into an off-screen bitmap in back-to-front order: shadow, box, heading, line, text. A size
// of zero is raised to one pixel so that a bitmap can be made; null means it could not.
std::unique_ptr<CFX_DIBitmap> CPopup_Hint_Wnd::Render() const {
  CFX_FxgeDevice device;
  if (!device.Create(std::max(1, width()), std::max(1, height()), FXDIB_Argb))
    return nullptr;
  device.GetBitmap()->Clear(0);
  const int w = width();
  const int h = height();
  // The box drawn next ends 2 pixels short of the window, which leaves the shadow visible as a
  // strip at the right and bottom.
  device.FillRect(FX_RECT(3, 3, w, h), kShadow);
  CFX_PathData box;
  box.AppendRect(0.5f, 0.5f, static_cast<float>(w - 2) - 0.5f, static_cast<float>(h - 2) - 0.5f);
  CFX_GraphStateData line;
  line.m_LineWidth = 1;
  device.DrawPath(&box, nullptr, &line, kBox, kFrame, FXFILL_ALTERNATE);
  if (m_bHasHeading) {
    // Labels have y growing upwards, the bitmap downwards. With a heading 14 high, label y = 0
    // lands on row 18 and y = 14 on row 4.
    const CFX_Matrix m(1, 0, 0, -1, 4, static_cast<float>(m_nHeadingHeight + 4));
    m_pHeading->DrawAppearance(&device, &m);
    if (m_bHasText) {
      CFX_PathData separator;
      // Halfway between the parts: a heading 14 high ends at 18, the text starts at 32, and the
      // line lies at 25.5, on a pixel centre.
      const float row = static_cast<float>(m_nHeadingHeight + 11) + 0.5f;
      separator.MoveTo(4, row);
      separator.LineTo(static_cast<float>(w - 6), row);
      device.DrawPath(&separator, nullptr, &line, 0, kFrame, 0);
    }
  }
  if (m_bHasText) {
    const CFX_Matrix m(1, 0, 0, -1, 4, static_cast<float>(m_nTextOffset + m_nTextHeight + 4));
    m_pText->DrawAppearance(&device, &m);
  }
  return device.TakeBitmap();
}

CFX_Matrix CPopup_Hint_Wnd::GetWindowMatrix(void* /*pAttachedData*/) {
  return CFX_Matrix(1, 0, 0, -1, 0, static_cast<float>(height()));
}

CFX_WideString CPopup_Hint_Wnd::LoadPopupMenuString(CPWL_Wnd* /*pWnd*/, int32_t /*nIndex*/) {
  return CFX_WideString();
}

void CPopup_Hint_Wnd::paintEvent(QPaintEvent* /*event*/) {
  std::unique_ptr<CFX_DIBitmap> bitmap = Render();
  if (!bitmap)
    return;
  // The image only wraps the bitmap's buffer without copying it, so the bitmap must live until
  // drawing is done.
  QImage image(bitmap->GetBuffer(), bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetPitch(),
               QImage::Format_ARGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

// Compares with the previous event, not with where the pointer entered: a step of more than one
// pixel in x or y hides the hint, a one-pixel jitter does not.
void CPopup_Hint_Wnd::mouseMoveEvent(QMouseEvent* event) {
  const POINT p{static_cast<LONG>(event->position().x()), static_cast<LONG>(event->position().y())};
  if (isVisible() && (m_LastMouse.x != 0 || m_LastMouse.y != 0) &&
      (std::abs(p.x - m_LastMouse.x) > 1 || std::abs(p.y - m_LastMouse.y) > 1)) {
    HideHint();
  }
  m_LastMouse = p;
  // The page view under the hint learns where the pointer is: otherwise a
  // pointer resting on the hint over another field leaves the hint of the
  // field it came from on screen. Posted, because the view may delete the
  // hint when the pointer has left that field.
  if (QWidget* pOwner = parentWidget()) {
    // The position is converted to the parent's coordinates. The event has to be on the heap,
    // since the event queue takes ownership and deletes it.
    QCoreApplication::postEvent(pOwner, new QMouseEvent(QEvent::MouseMove, mapToParent(event->position()),
                                                        event->globalPosition(), event->button(), event->buttons(),
                                                        event->modifiers()));
  }
}

// Unlike a move, a press is not posted to the page view; it just hides the hint.
void CPopup_Hint_Wnd::mousePressEvent(QMouseEvent* /*event*/) {
  HideHint();
}
