#pragma once

#include <cstdint>

// The document page layout of a page viewer: single page, continuous, facing
// and continuous facing, with cover page and reverse order; the zoom modes,
// the current page, destinations and page points, and the back/forward view
// history. Lengths are pixels of the device resolution; page sizes at zoom 1
// come from the viewer's page slots and are multiplied by the zoom where
// placed. The origin is the layout position drawn at the viewport's top-left
// corner, negated.

#include <memory>
#include <vector>

#include "api/IPDE_ViewerPageLayout.h"
#include "api/PDE_LayoutPosition.h"

class CPDE_ViewerImpl;
class CPDF_Document;
struct PDE_ViewerSettings;

class CPDE_ViewerPageLayout : public IPDE_ViewerPageLayout {
 public:
  CPDE_ViewerPageLayout(CPDF_Document* pDoc, PDE_ViewerSettings* pSettings, CPDE_ViewerImpl* pViewer);
  ~CPDE_ViewerPageLayout() override;

  FX_RECT GetVisiblePageRect(int nPage) override;
  // GetVisiblePageRect of every page, in page order, at the cost of one
  // page's place each: what is the same for all pages (offsets, column
  // sums, the border) is worked out once.
  void GetVisiblePageRects(std::vector<FX_RECT>* pRects);

  // What the places of all pages share (offsets, column sums, the border,
  // the scroll), taken for the layout as it is: with it a page's place is
  // worked out alike later, for one page or a few.
  struct RectBasis {
    double zoom = 1;
    int left = 0;
    int top = 0;
    int border = 0;
    int originX = 0;
    int originY = 0;
    bool continuous = false;
    std::vector<double> colSums;  // ColSum(col) for col 0 .. columns
    // The grid the basis was taken for (a later one places pages anew).
    uint64_t grid = 0;
  };
  void MakeRectBasis(RectBasis* pBasis);
  // GetVisiblePageRect as it was when the basis was taken (as it is now when
  // the grid changed since).
  FX_RECT VisibleRectOf(int nPage, const RectBasis& basis);
  // The pages of the rows that reach into the view's pixel rows top to
  // bottom (with the gaps around them), in page order, under the basis:
  // the pages a frame can show, found without a look at every page.
  void GetPagesInBand(const RectBasis& basis, int top, int bottom, std::vector<int>* pPages);
  FX_RECT GetPageRect(int nPage) override;
  int GetContentWidth() override;
  int GetContentHeight() override;
  int GetScrollX() override { return -m_nOriginX; }
  int GetScrollY() override { return -m_nOriginY; }
  int IsPageVisible(int nPage) override;
  void SetZoom(int nZoomMode, double zoom, int nFitHeight, int nFitWidth, int bComputeVisible) override;
  void SetZoomMode(int nZoomMode) override;
  void SetPageLayoutMode(int nMode, int nFacingCount) override;
  void ScrollToPagePoint(int nPage, float x, float y) override;
  void GoToDestination(CPDF_Array* pDest) override;
  void GoToPageEx(int nPage, int bAdjust) override;
  void SetRotation(int nRotation) override;
  void SetScrollX(int x) override;
  void SetScrollY(int y, int bPageFlip, int bStayInRow) override;
  void ScrollBy(int dx, int dy, int bStayInRow) override;
  void SetReverseView(int bReverse) override;
  void OnViewportSizeChanged(int width, int height) override;
  void SetFirstVisiblePage(int nPage) override { m_nFirstVisible = nPage; }
  void SetCurrentPage(int nPage) override { m_nCurPage = nPage; }
  void AdjustFitVisible(int nPage) override { FitVisibleAdjust(nPage, true); }
  int GetPageAtY(int y) override;
  double GetFitZoom(int nZoomMode) override;
  void ClearViewHistory() override;
  void PushViewState() override;
  void GoBack() override;
  void GoForward() override;
  int CanGoBack() override;
  int CanGoForward() override;
  int IsSameViewState(const PDE_ViewState* pA, const PDE_ViewState* pB) override;
  PDE_ViewState* SaveViewState() override;
  void FreeViewState(PDE_ViewState* pState) override { delete pState; }
  void RestoreViewState(const PDE_ViewState* pState) override;
  void OnPageCountChanged() override;
  void SetDirty() override { m_bDirty = true; }

  const PDE_LayoutPosition& GetPosition() const { return m_Pos; }
  int GetColumnCount() { EnsureGrid(); return m_nCols; }
  int GetRowCount() { EnsureGrid(); return m_nRows; }
  int GetPageRow(int nPage);
  int GetPageColumn(int nPage);
  int GetCurrentPage() const { return m_nCurPage; }

 private:
  bool IsSingle() const;
  bool IsFacingOnly() const;
  bool IsContinuous() const;
  // Page pixel sizes at zoom 1.
  int PageWidth(int nPage) const;
  int PageHeight(int nPage) const;
  // Rows and columns of every page, and the row and column arrays when the
  // counts changed or the layout is dirty.
  void EnsureGrid();
  int PageAt(int row, int col) const;
  int CurrentRow();
  double ColSum(int k);
  int Gaps(int k) const;
  int LeftOffset();
  double ColumnWidth(int nPage);
  int InColumnOffset(int nPage, double z);
  int PageX(int nPage);
  int Border();
  int TopOffset() { return static_cast<int>(Border() / 2.0 + 0.5); }
  int RowY(int row);
  int InRowOffset(int nPage);
  int PageY(int nPage);
  // GetVisiblePageRect with a basis of the grid as it is now.
  FX_RECT VisibleRect(int nPage, const RectBasis& basis);
  // Where row `row` starts in the content under the basis (its pages lie
  // within its height below), before the scroll.
  double RowTopUnder(int row, const RectBasis& basis) const;
  // The rectangle in the view of a page of that size (pixels at zoom 1)
  // placed at (x, y) in the content, at the scroll of now or the given one.
  FX_RECT PlaceRect(int x, int y, int pageWidth, int pageHeight);
  FX_RECT PlaceRect(int x, int y, int pageWidth, int pageHeight, int originX, int originY);
  double MaxRowHeight();
  double ZoomForMode(int nMode, double zoom, int nFitHeight, int nFitWidth, bool bComputeVisible, bool bFallback);
  double FitVisibleZoom(bool bFallback, double zoom);
  void Relayout();
  void PositionOrigin();
  void ClampOrigin();
  void VerticalMove(int nOld, int bFlip, int bStay);
  // The page's point (page space) as page pixels at zoom 1; false without
  // an engine page.
  bool PagePointToPixels(int nPage, float x, float y, float* px, float* py);
  bool ResolveDestination(CPDF_Array* pDest);
  void FitVisibleAdjust(int nPage, bool bZoomCheck);
  void Restore(const PDE_ViewState& state);
  void NotifyLayoutChanged(int nPage);

  CPDF_Document* m_pDoc;
  PDE_ViewerSettings* m_pSettings;
  CPDE_ViewerImpl* m_pViewer;
  int m_nOriginX = 0;
  int m_nOriginY = 0;
  PDE_LayoutPosition m_Pos;
  int m_nPageCount = 0;
  std::vector<int> m_PageRow;
  std::vector<int> m_PageCol;
  std::vector<int> m_RowHeight;  // rows + 1 entries; the last is 0
  std::vector<int> m_RowTop;     // rows + 1 entries; the last is the total
  std::vector<int> m_ColWidth;
  std::vector<int> m_Cells;      // rows x columns: page index or -1
  int m_nCols = 0;
  int m_nRows = 0;
  bool m_bDirty = true;
  // Counts the grids made (RectBasis::grid).
  uint64_t m_nGrid = 0;
  bool m_bLaidOut = false;
  int m_nFirstVisible = 0;
  int m_nCurPage = 0;
  // Union of the content boxes of the pages in view, page pixels at zoom 1.
  FX_RECT m_FitVisibleRect;
  std::vector<std::unique_ptr<PDE_ViewState>> m_History;
  int m_nHistoryIndex = 0;
};
