#pragma once

// The thumbnail-grid layout of a page viewer: every page in a cell of one
// size (a Letter page at the zoom, whatever the real page sizes), scaled to
// fit above a caption strip the pages panel fills with the page number.
// No page layout modes, fits or history. Scroll positions are kept as
// positive amounts.

#include <vector>

#include "api/IPDE_ViewerPageLayout.h"

class CPDE_ViewerImpl;
class CPDF_Document;
struct PDE_ViewerSettings;

class CPDE_ViewerPagePanelLayout : public IPDE_ViewerPageLayout {
 public:
  CPDE_ViewerPagePanelLayout(CPDF_Document* pDoc, PDE_ViewerSettings* pSettings, CPDE_ViewerImpl* pViewer);
  ~CPDE_ViewerPagePanelLayout() override;

  FX_RECT GetVisiblePageRect(int nPage) override;
  FX_RECT GetPageRect(int nPage) override;
  int GetContentWidth() override { return m_nContentWidth; }
  int GetContentHeight() override { return m_nContentHeight; }
  int GetScrollX() override { return m_nScrollX; }
  int GetScrollY() override { return m_nScrollY; }
  int IsPageVisible(int nPage) override { (void)nPage; return 1; }
  void SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) override;
  void GoToPageEx(int nPage, int bAdjust) override;
  void SetRotation(int nRotation) override;
  void SetScrollX(int x) override;
  void SetScrollY(int y, int bPageFlip, int bStayInRow) override;
  void ScrollBy(int dx, int dy, int bStayInRow) override;
  void OnViewportSizeChanged(int width, int height) override;
  void SetFirstVisiblePage(int nPage) override { m_nAnchorPage = nPage; }
  void SetCurrentPage(int nPage) override { m_nCurPage = nPage; }
  void OnPageCountChanged() override;

  // The cell size of the current zoom and rotation, and the column count of
  // the last rebuild.
  int GetCellWidth() const;
  int GetCellHeight() const;
  int GetColumnCount() const { return m_nColumns; }
  int GetLeftEdge() const { return m_nLeftEdge; }

 private:
  void Rebuild();

  CPDF_Document* m_pDoc;
  PDE_ViewerSettings* m_pSettings;
  CPDE_ViewerImpl* m_pViewer;
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_nContentWidth = 0;
  int m_nContentHeight = 0;
  int m_nAnchorPage = -1;
  int m_nPageCount = 0;
  int m_nCurPage = 0;
  int m_nColumns = 0;
  int m_nLeftEdge = 0;
  std::vector<FX_RECT> m_Cells;
};
