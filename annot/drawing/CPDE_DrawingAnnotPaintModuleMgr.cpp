/*
 * Turns pressure samples into a stroke made of discs joined by tangent quadrilaterals, for two
 * uses that share one sample list. AddPoint stores each point with its radius; Paint fills the
 * samples not yet drawn into the canvas bitmap and reports the touched area, while GetOutlinePath
 * builds the same shapes for the whole stroke as one path. Colour and width have to be set
 * beforehand, since the radius is fixed when a point is added and the colour is read when Paint
 * runs.
 */
#include "annot/drawing/CPDE_DrawingAnnotPaintModuleMgr.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "engine/graphics/CFX_RenderDevice.h"

namespace {

// The control distance of a quarter circle drawn with one cubic.
constexpr float kKappa = 0.5522848f;

// Runs counter-clockwise from the rightmost point, the same direction as the quadrilaterals. Under
// a non-zero winding fill overlapping pieces then add up; opposite directions would cancel and
// leave holes in the stroke.
void AppendDisc(CFX_PathData& path, float cx, float cy, float r) {
  const float k = r * kKappa;
  path.MoveTo(cx + r, cy);
  path.BezierTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  path.BezierTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  path.BezierTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  path.BezierTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  path.ClosePath();
}

// The quadrilateral between the outer tangents of two discs,
// counter-clockwise; nothing when one disc holds the other.
void AppendTangentQuad(CFX_PathData& path, const CPDE_DrawingAnnotPaintModuleMgr::Sample& a,
                       const CPDE_DrawingAnnotPaintModuleMgr::Sample& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::hypot(dx, dy);
  // Written as a negated comparison so that a NaN distance also returns. Two samples at the same
  // spot give 0 > 0 and stop here, before the division by d, and past this test the acos argument
  // lies strictly between -1 and 1.
  if (!(d > std::fabs(a.radius - b.radius)) || !std::isfinite(d)) return;
  const float theta = std::atan2(dy, dx);
  // The angle between the centre line and the radii to the tangent points. With equal radii of 3
  // and centres (0, 0) and (10, 0) it is 90 degrees, and the corners are (0, -3), (10, -3), (10,
  // 3) and (0, 3).
  const float alpha = std::acos((a.radius - b.radius) / d);
  const float c1 = std::cos(theta + alpha), s1 = std::sin(theta + alpha);
  const float c2 = std::cos(theta - alpha), s2 = std::sin(theta - alpha);
  // Right side of a to b, then back along the left side: counter-clockwise.
  path.MoveTo(a.x + a.radius * c2, a.y + a.radius * s2);
  path.LineTo(b.x + b.radius * c2, b.y + b.radius * s2);
  path.LineTo(b.x + b.radius * c1, b.y + b.radius * s1);
  path.LineTo(a.x + a.radius * c1, a.y + a.radius * s1);
  path.ClosePath();
}

// COLORREF keeps red in the low byte and ARGB keeps blue there, so the two swap: 0x000000FF
// becomes the opaque red 0xFFFF0000.
FX_ARGB ArgbOf(COLORREF color) {
  return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

}  // namespace

// A screen-sized transparent canvas from the start.
CPDE_DrawingAnnotPaintModuleMgr::CPDE_DrawingAnnotPaintModuleMgr() { ResetCanvas(0, 0, 0x220); }

CPDE_DrawingAnnotPaintModuleMgr::~CPDE_DrawingAnnotPaintModuleMgr() = default;

void CPDE_DrawingAnnotPaintModuleMgr::Release() {
  m_Samples.clear();
  m_nPainted = 0;
  m_Outline.Clear();
}

// The old bitmap is freed first, so pointers from GetCanvas end here. Each missing side is filled
// in separately: 300 by 0 on a 1920 by 1080 screen gives 300 by 1080. If Create fails the canvas
// stays null.
void CPDE_DrawingAnnotPaintModuleMgr::ResetCanvas(int width, int height, int format) {
  (void)format;
  m_pCanvas.reset();
  if (width <= 0 || height <= 0) {
    QScreen* pScreen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::primaryScreen()
                           : nullptr;
    const QSize size = pScreen ? pScreen->size() : QSize(1024, 768);
    if (width <= 0) width = std::max(1, size.width());
    if (height <= 0) height = std::max(1, size.height());
  }
  auto pCanvas = std::make_unique<CFX_DIBitmap>();
  if (pCanvas->Create(width, height, FXDIB_Argb)) {
    pCanvas->Clear(0);
    m_pCanvas = std::move(pCanvas);
  }
}

void CPDE_DrawingAnnotPaintModuleMgr::SetColor(COLORREF color) {
  m_Color = color;
}

void CPDE_DrawingAnnotPaintModuleMgr::SetWidth(int width) {
  m_nWidth = width > 0 ? width : 1;
}

void CPDE_DrawingAnnotPaintModuleMgr::BeginPath() {
  m_Samples.clear();
  m_nPainted = 0;
  m_Outline.Clear();
}

// For a width of 8, pressure 0.5 gives radius 4 and pressure 0 gives the floor of 1, so a light
// touch still leaves a mark.
float CPDE_DrawingAnnotPaintModuleMgr::RadiusFor(float width, float pressure) {
  if (!std::isfinite(pressure)) pressure = 0.5f;
  pressure = std::clamp(pressure, 0.0f, 1.0f);
  return std::max(width * pressure, width / 8);
}

void CPDE_DrawingAnnotPaintModuleMgr::AddPoint(float x, float y, float pressure, int flags) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (flags == kFirstPoint) {
    m_Samples.clear();
    m_nPainted = 0;
  }
  // Drops the cached outline, which GetOutlinePath takes as the sign to rebuild it.
  m_Outline.Clear();
  m_Samples.push_back({x + 0.001f, y + 0.001f, RadiusFor(static_cast<float>(m_nWidth), pressure)});
}

void CPDE_DrawingAnnotPaintModuleMgr::Paint() {
  if (m_nPainted >= m_Samples.size()) return;
  CFX_PathData piece;
  for (size_t i = m_nPainted; i < m_Samples.size(); ++i) {
    const Sample& s = m_Samples[i];
    AppendDisc(piece, s.x, s.y, s.radius);
    // At the start of a batch this reaches back to the last sample already painted, so strokes
    // stay joined across Paint calls.
    if (i > 0) AppendTangentQuad(piece, m_Samples[i - 1], s);
  }
  m_nPainted = m_Samples.size();
  if (!m_pCanvas) ResetCanvas(0, 0, FXDIB_Argb);
  if (!m_pCanvas) return;
  CFX_RenderDevice device;
  device.Attach(m_pCanvas.get());
  device.DrawPath(&piece, nullptr, nullptr, ArgbOf(m_Color), 0, FXFILL_WINDING);
  device.Detach();
  const CFX_FloatRect box = piece.GetBoundingBox();
  // In device space y grows downwards, so the box's lower y value, its bottom, becomes the
  // rectangle's top. The extra pixel on each side leaves room for soft edges.
  FX_RECT area(
      static_cast<int>(std::floor(box.left)) - 1, static_cast<int>(std::floor(box.bottom)) - 1,
      static_cast<int>(std::ceil(box.right)) + 1, static_cast<int>(std::ceil(box.top)) + 1);
  area.Intersect(FX_RECT(0, 0, m_pCanvas->GetWidth(), m_pCanvas->GetHeight()));
  if (!area.IsEmpty()) OnFilterNotify(area);
}

CFX_PathData* CPDE_DrawingAnnotPaintModuleMgr::GetOutlinePath() {
  if (m_Samples.empty()) return nullptr;
  if (m_Outline.GetPointCount() == 0) BuildOutline(m_Samples, m_Outline);
  return m_Outline.GetPointCount() ? &m_Outline : nullptr;
}

void CPDE_DrawingAnnotPaintModuleMgr::OnFilterNotify(const FX_RECT& rect) {
  // An empty area is replaced, not united, so its coordinates cannot stretch the result.
  if (m_PaintedArea.left < m_PaintedArea.right && m_PaintedArea.top < m_PaintedArea.bottom)
    m_PaintedArea.Union(rect);
  else
    m_PaintedArea = rect;
}

void CPDE_DrawingAnnotPaintModuleMgr::BuildOutline(const std::vector<Sample>& samples,
                                                   CFX_PathData& out) {
  out.Clear();
  for (size_t i = 0; i < samples.size(); ++i) {
    AppendDisc(out, samples[i].x, samples[i].y, samples[i].radius);
    if (i > 0) AppendTangentQuad(out, samples[i - 1], samples[i]);
  }
}
