#pragma once

// The pencil's paint canvas: a round-nib stroker whose width follows the
// pen pressure. Each stroke point is a disc of diameter 2 x width x
// pressure (never below a quarter of the width, so pressure 0.5 gives the
// set width); the stroke is the union of the discs and of the
// quadrilaterals tangent to consecutive discs. The pencil tool paints its
// live strokes into the screen-sized ARGB canvas bitmap, point by point,
// and copies the painted area to the page view; the ink annotation turns
// a pressure stroke into its outline path (one path, non-zero winding),
// which it fills in its appearance stream.

#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_PathData.h"
#include "platform/win_window_types.h"

class CPDE_DrawingAnnotPaintModuleMgr {
 public:
  // Point flags of AddPoint.
  static constexpr int kFirstPoint = 4;
  static constexpr int kNextPoint = 2;
  static constexpr int kLastPoint = 10;

  CPDE_DrawingAnnotPaintModuleMgr();
  virtual ~CPDE_DrawingAnnotPaintModuleMgr();
  CPDE_DrawingAnnotPaintModuleMgr(const CPDE_DrawingAnnotPaintModuleMgr&) = delete;
  CPDE_DrawingAnnotPaintModuleMgr& operator=(const CPDE_DrawingAnnotPaintModuleMgr&) = delete;

  // Forgets the stroke in progress (called before the owner deletes it).
  void Release();
  // A new transparent canvas; 0 stands for the screen's width or height.
  // Only the 32-bit format with alpha (0x220) is made. Without one, the
  // first Paint makes one of the screen's size.
  void ResetCanvas(int width, int height, int format);
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_Color; }
  // The nib size; 0 counts as 1.
  void SetWidth(int width);
  int GetWidth() const { return m_nWidth; }
  void BeginPath();
  // One input point with its pressure (0 to 1) and its flag (4 the first
  // point of a stroke, 2 the next ones, 10 the last).
  void AddPoint(float x, float y, float pressure, int flags);
  // Paints the points added since the last call onto the canvas and
  // reports the painted areas to OnFilterNotify.
  void Paint();
  // The outline of the stroke fed since the last first point; null
  // without points. Valid until the next AddPoint or BeginPath.
  CFX_PathData* GetOutlinePath();
  // Painted-area notice: the painted area grows by the device rectangle.
  virtual void OnFilterNotify(const FX_RECT& rect);

  // Null only when a bitmap of that size could not be made.
  CFX_DIBitmap* GetCanvas() const { return m_pCanvas.get(); }
  const FX_RECT& GetPaintedArea() const { return m_PaintedArea; }
  void ClearPaintedArea() { m_PaintedArea = FX_RECT(); }

  // The radius of the disc at a pressure for a width.
  static float RadiusFor(float width, float pressure);
  struct Sample {
    float x, y, radius;
  };
  // The outline of the discs and of the tangent quadrilaterals between
  // consecutive ones, every piece counter-clockwise.
  static void BuildOutline(const std::vector<Sample>& samples, CFX_PathData& out);

 private:
  std::unique_ptr<CFX_DIBitmap> m_pCanvas;
  COLORREF m_Color = 0;
  int m_nWidth = 1;
  std::vector<Sample> m_Samples;
  size_t m_nPainted = 0;
  CFX_PathData m_Outline;
  FX_RECT m_PaintedArea;
};
