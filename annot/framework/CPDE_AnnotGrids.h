#pragma once

// The page grid: major and minor lines drawn over every visible page (when
// "Grid"/"Enabled" is on) and offered for snapping dragged annotations (when
// "Grid"/"SnapEnabled" is on). Lines are kept in the view's upright
// orientation, so the grid stays level with the screen on rotated pages.
// The settings are read once, at construction.

#include <memory>
#include <vector>

#include "api/IReader_DocEventHandler.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CPDE_AnnotGrids : public IReader_DocEventHandler {
 public:
  explicit CPDE_AnnotGrids(IPDE_App* pApp);
  ~CPDE_AnnotGrids() override;

  virtual int IsGridEnabled() { return m_bShown; }
  virtual void SetGridEnabled(int bEnabled);
  virtual int IsSnapEnabled() { return m_bSnap; }
  virtual void SetSnapEnabled(int bEnabled);
  // One cell in device pixels, per axis.
  virtual void GetCellSize(IPDE_PageView* pPageView, int& width, int& height);
  // Device positions of the vertical (xs) and horizontal (ys) lines, major
  // first; 0 while snapping is off.
  virtual int GetGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys);
  virtual int GetMajorGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys);
  // A device point to page space; a coordinate that equals a line's device
  // position takes the line's exact page position.
  virtual void SnapPoint(IPDE_PageView* pPageView, int x, int y, float& px, float& py);
  virtual void SnapRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom, CFX_FloatRect& rect);

  // IReader_DocEventHandler: draws the grid on the visible pages.
  void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) override;

  void DrawGrid(IPDE_PageView* pPageView, HDC hDC);

  float GetCellWidth() const { return m_CellWidth; }
  float GetCellHeight() const { return m_CellHeight; }
  int GetSubdivisions() const { return m_nSubdivisions; }
  COLORREF GetLineColor() const { return m_LineColor; }

 private:
  // The lines of one page view at one page rectangle and orientation.
  struct GridLineCache {
    std::vector<int> majorX, majorY, minorX, minorY;               // device
    std::vector<float> majorPageX, majorPageY, minorPageX, minorPageY;  // upright page space
    FX_RECT pageRect;
    int nTurns = 0;
    IPDE_PageView* pPageView = nullptr;
  };

  void ReadSettings();
  GridLineCache* GetCache(IPDE_PageView* pPageView);
  bool BuildLineCache(IPDE_PageView* pPageView, GridLineCache& cache);
  void RepaintActiveDocument();

  float m_CellWidth = 72.0f;
  float m_CellHeight = 72.0f;
  float m_LeftEdge = 18.0f;
  float m_TopEdge = 0.0f;
  int m_nSubdivisions = 10;
  COLORREF m_LineColor = 16744319;
  IPDE_App* m_pApp;
  int m_bShown = 0;
  int m_bSnap = 0;
  // Newest last; at most 32.
  std::vector<std::unique_ptr<GridLineCache>> m_Cache;
};
