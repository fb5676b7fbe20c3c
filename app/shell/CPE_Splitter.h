#pragma once

// The splitter of a document window: up to two rows and two columns of
// document views over one document. The split bars are Qt splitter handles
// (drag one to an edge to remove that pane); the panes share scroll bars:
// one vertical bar per row (id 59920 + row) at the right and one horizontal
// bar per column (id 59904 + column) at the bottom, plus bar 59905 under
// the first row while the window is split in two rows only.
// In four-pane mode every pane follows the others: page, zoom, rotation,
// history steps and scrolling of the same row or column. A pane driven by
// the splitter has its split-sync flag cleared meanwhile, so it does not
// drive the others back.

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class CPDF_Array;
class CPE_ChildFrame;
class CPE_Document;
class CPE_Preview;
class CPE_View;
class QScrollBar;
class QSplitter;

class CPE_Splitter : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 2;
  static constexpr int kMaxColumns = 2;
  static constexpr int kFirstHorizontalBarId = 59904;  // + column
  static constexpr int kExtraHorizontalBarId = 59905;
  static constexpr int kFirstVerticalBarId = 59920;  // + row

  // The first pane is the frame's view (kept for the life of the window).
  // Without one here it is given by SetFirstPane, made as a child of
  // GetFirstPaneParent (where it stays: a view moved there from another
  // parent has all its widgets styled again).
  CPE_Splitter(CPE_ChildFrame* pFrame, CPE_Document* pDoc, CPE_View* pFirst, QWidget* pParent);
  ~CPE_Splitter() override;
  QWidget* GetFirstPaneParent() const;
  void SetFirstPane(CPE_View* pFirst);

  // The splitter whose pane holds the widget (null outside a splitter).
  static CPE_Splitter* Of(const QWidget* pWidget);
  // Whether the window of the view is split in four synchronised panes
  // (the view commands that would break the sync are disabled then).
  static int IsSynchronised(const QWidget* pView);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nColumns; }
  CPE_View* GetPane(int row, int column) const;
  // The pane that last had the focus (the first pane when none did).
  CPE_View* GetActivePane() const;
  void SetActivePane(CPE_View* pView);
  int GetPanePosition(const CPE_View* pView, int* pRow, int* pColumn) const;
  // A shared bar by its id (null when it does not exist now).
  QScrollBar* GetSharedBar(int nId) const;

  int IsFourPaneMode() const { return m_bFourPane; }
  // 1 while the panes and shared bars are being laid out.
  int IsInLayout() const { return m_bInLayout; }
  // Splitting is refused while the document is shown in the "Text View"
  // custom viewer.
  int IsSplitRefused() const;
  // A new row below the first at position (pixels from the top); 1 when split.
  int SplitRow(int nPosition);
  int SplitColumn(int nPosition);
  // Removes a row or column; one pane left ends four-pane mode.
  void DeleteRow(int nRow);
  void DeleteColumn(int nColumn);
  void DeleteExtraPanes();
  void KeepOnlyPane(CPE_View* pView);
  void SetFourPaneMode(int bFourPane);

  // The scroll bars of an unsplit pane: kind 0 horizontal, 1 vertical, 3
  // both, shown or hidden (nothing while the window is split). The choice
  // holds for the shared bars of later splits too.
  void SetSharedBarState(int nKind, int bShow);
  int IsSharedBarShown(int bVertical) const { return bVertical ? m_bSharedVert : m_bSharedHorz; }
  // Scroll bars kept hidden: no bar of any pane shows, whatever the panes
  // or a split ask, until the flag is cleared (the bars then show as the
  // panes need them).
  void SetScrollBarsHidden(int bHidden);
  int AreScrollBarsHidden() const { return m_bBarsHidden; }
  // How the window is split, to split it the same way again (full screen
  // shows one pane and gives the split back when it ends).
  struct SplitState {
    int nRows = 1;
    int nColumns = 1;
    int bFourPane = 0;
    QList<int> rowSizes;
    QList<int> columnSizes;
  };
  SplitState GetSplitState() const;
  void RestoreSplitState(const SplitState& state);

  // The Split (3175) and Spreadsheet Split (3176) commands of the frame.
  void OnSplitCommand();
  void OnSpreadsheetSplitCommand();
  // 3175 is checked with two rows outside four-pane mode, 3176 in four-pane
  // mode.
  int IsSplitChecked() const { return m_nRows > 1 && !m_bFourPane; }

  // 1 when a pane before the given one (row by row) is still rendering: the
  // later pane waits with its render slice.
  int IsOtherPaneRendering(const CPE_Preview* pPane) const;

  // Four-pane fan-out from the pane that moved (nothing outside four-pane
  // mode).
  void SyncGoToDest(CPE_Preview* pFrom, CPDF_Array* pDest);
  void SyncGoToPagePoint(CPE_Preview* pFrom, int nPage, float x, float y);
  // The other panes go to the page, each keeping its horizontal position.
  void SyncGoToPage(CPE_Preview* pFrom, int nPage);
  void SyncRotate(CPE_Preview* pFrom, int bClockwise);
  void SyncZoom(CPE_Preview* pFrom, int nZoomMode, double zoom);
  // After a history step: the other panes take the stepping pane's view.
  void SyncViewState(CPE_Preview* pFrom);
  // The other pane of the same column (vertical) or row (horizontal) scrolls
  // to the same position.
  void SyncScroll(CPE_Preview* pFrom, int bVertical, int nPos);
  // On all other panes regardless of the mode.
  void SyncShowLineWeights(CPE_Preview* pFrom, int bShow);
  void SyncRulersShown(CPE_View* pFrom, int bShown);
  void SyncRulerUnit(const QWidget* pFromShowView, int nUnit);
  // Every pane's page view window, row by row (other panes' scroll-origin
  // markers and the like).
  void ForEachPane(const std::function<void(CPE_Preview*)>& action) const;

 protected:
  // Releases of the split bars: a bar dragged to an edge removes a pane.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  struct Row {
    QWidget* pBox = nullptr;
    QSplitter* pColumns = nullptr;
  };

  CPE_Preview* PreviewOf(int row, int column) const;
  template <typename F>
  void ForOtherPanes(CPE_Preview* pFrom, F&& action);
  // Makes the view of a new pane and copies the active pane's state.
  CPE_View* CreateView(int row, int column);
  void CopyPaneState(CPE_View* pActive, CPE_View* pNew, int row, int column);
  // Gives every pane its bars: the view's own with one pane, shared ones
  // otherwise.
  void RecalcLayout();
  void OnSharedBar(int nId, int nCode, int nPos);
  void OnRowsMoved();
  void OnColumnsMoved(QSplitter* pFrom);
  void DestroyPane(CPE_View* pView);
  // The remaining pane takes over a pane's view before that pane goes.
  void TakeOverView(CPE_View* pFrom, CPE_View* pTo);

  CPE_ChildFrame* m_pFrame;
  CPE_Document* m_pDocument;
  QSplitter* m_pRows = nullptr;
  std::array<Row, kMaxRows> m_Rows;
  std::array<std::array<CPE_View*, kMaxColumns>, kMaxRows> m_Panes{};
  std::array<QScrollBar*, kMaxRows> m_VertBars{};
  std::array<QScrollBar*, kMaxColumns> m_HorzBars{};
  QScrollBar* m_pExtraBar = nullptr;
  QSplitter* m_pBarRow = nullptr;
  QWidget* m_pCorner = nullptr;
  CPE_View* m_pActive = nullptr;
  int m_nRows = 1;
  int m_nColumns = 1;
  int m_bFourPane = 0;
  int m_bSharedHorz = 1;
  int m_bSharedVert = 1;
  int m_bBarsHidden = 0;
  int m_bInLayout = 0;
  // Each pane's document pane and floating pane show for the active pane
  // only.
  void UpdatePaneTools();
  // Page-space points of the first pane when four-pane mode starts (top
  // left, left middle, centre, top middle) and its page.
  struct PagePoint {
    float x = 0;
    float y = 0;
  };
  std::array<PagePoint, 4> m_Points{};
  int m_nPointsPage = -1;
  int m_nSavedLayout = -1;
};
