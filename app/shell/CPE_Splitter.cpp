/*
 * Shows one document in one to four panes, held by a vertical splitter of rows with a horizontal
 * splitter of columns inside each row. Splitting and deleting change the pane table together with
 * the row and column counts, and RecalcLayout then binds every pane's preview to its view's own
 * scroll bars or to the shared ones. A move of a shared bar comes in through OnSharedBar and goes
 * out to the panes it serves. In four-pane mode the Sync methods also repeat one pane's
 * navigation, zoom, rotation and scrolling in the others. A new pane must have its layout size
 * before its position is copied, so the order of calls in the split methods matters.
 */
#include "app/shell/CPE_Splitter.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "api/IPDE_PDViewer.h"
#include "api/IReader_CustomViewer.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_RulerView.h"
#include "app/shell/CPE_ShowView.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/shell/CPE_ViewScrollBar.h"
#include "platform/ui/win_ui_types.h"

namespace {

// Panes smaller than this cannot be made by a split.
constexpr int kMinPaneSize = 24;

// Lays out the widget tree now, so that new panes have their size before
// their view is positioned.
void ActivateLayouts(QWidget* pRoot) {
  // The null receiver delivers the pending layout requests of every object, not only those below
  // pRoot.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (pRoot->layout())
    pRoot->layout()->activate();
  for (QWidget* pChild : pRoot->findChildren<QWidget*>()) {
    if (pChild->layout())
      pChild->layout()->activate();
  }
  // Activating a layout can resize children and post fresh layout requests, so they are flushed
  // once more before the caller measures anything.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

// Builds the rows, column splitters and shared bars once; later splits only show them and add
// views. With a null pFirst the splitter starts without a pane, and SetFirstPane has to supply it.
CPE_Splitter::CPE_Splitter(CPE_ChildFrame* pFrame, CPE_Document* pDoc, CPE_View* pFirst, QWidget* pParent)
    : QWidget(pParent), m_pFrame(pFrame), m_pDocument(pDoc) {
  setObjectName(QStringLiteral("ViewSplitter"));
  auto* pGrid = new QGridLayout(this);
  pGrid->setContentsMargins(0, 0, 0, 0);
  pGrid->setSpacing(0);
  m_pRows = new QSplitter(Qt::Vertical, this);
  // Panes must be able to shrink to size 0: eventFilter recognises a pane dragged shut by that
  // size and deletes it.
  m_pRows->setChildrenCollapsible(true);
  m_pRows->setOpaqueResize(true);
  pGrid->addWidget(m_pRows, 0, 0);
  connect(m_pRows, &QSplitter::splitterMoved, this, [this] { OnRowsMoved(); });
  m_pBarRow = new QSplitter(Qt::Horizontal, this);
  m_pBarRow->setChildrenCollapsible(false);
  pGrid->addWidget(m_pBarRow, 1, 0);
  m_pCorner = new QWidget(this);
  pGrid->addWidget(m_pCorner, 1, 1);
  for (int c = 0; c < kMaxColumns; ++c) {
    auto* pBar = new CPE_ViewScrollBar(Qt::Horizontal, m_pBarRow);
    const int id = kFirstHorizontalBarId + c;
    pBar->setObjectName(QStringLiteral("SplitterBar%1").arg(id));
    pBar->setRange(0, 0);
    m_pBarRow->addWidget(pBar);
    m_HorzBars[static_cast<size_t>(c)] = pBar;
  }
  for (int r = 0; r < kMaxRows; ++r) {
    Row& row = m_Rows[static_cast<size_t>(r)];
    // Only the first row starts inside m_pRows. Any other box waits as a hidden child of the
    // splitter widget until SplitRow adds it.
    row.pBox = new QWidget(r == 0 ? static_cast<QWidget*>(m_pRows) : this);
    auto* pRowGrid = new QGridLayout(row.pBox);
    pRowGrid->setContentsMargins(0, 0, 0, 0);
    pRowGrid->setSpacing(0);
    row.pColumns = new QSplitter(Qt::Horizontal, row.pBox);
    row.pColumns->setChildrenCollapsible(true);
    // The lambda captures this pointer by value, so OnColumnsMoved learns which row's splitter was
    // dragged after the loop has ended.
    QSplitter* pColumns = row.pColumns;
    connect(row.pColumns, &QSplitter::splitterMoved, this, [this, pColumns] { OnColumnsMoved(pColumns); });
    pRowGrid->addWidget(row.pColumns, 0, 0);
    auto* pBar = new CPE_ViewScrollBar(Qt::Vertical, row.pBox);
    const int id = kFirstVerticalBarId + r;
    pBar->setObjectName(QStringLiteral("SplitterBar%1").arg(id));
    pBar->setRange(0, 0);
    pRowGrid->addWidget(pBar, 0, 1);
    m_VertBars[static_cast<size_t>(r)] = pBar;
    // The extra bar lies inside the first row's box, below its columns, so that with two rows the
    // upper one can scroll sideways by a bar of its own.
    if (r == 0) {
      m_pExtraBar = new CPE_ViewScrollBar(Qt::Horizontal, row.pBox);
      m_pExtraBar->setObjectName(QStringLiteral("SplitterBar%1").arg(kExtraHorizontalBarId));
      m_pExtraBar->setRange(0, 0);
      pRowGrid->addWidget(m_pExtraBar, 1, 0);
      m_pRows->addWidget(row.pBox);
    } else {
      row.pBox->hide();
    }
  }
  // The shared bars send their moves to the panes they serve.
  auto wire = [this](QScrollBar* pBar, int id) {
    // While the slider is held the move is reported as tracking, otherwise as a final position.
    connect(pBar, &QScrollBar::valueChanged, this, [this, pBar, id](int value) {
      OnSharedBar(id, pBar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION, value);
    });
    // Letting go of the slider need not change its value, so valueChanged may stay silent; this
    // handler sends the final position that ends the tracking.
    connect(pBar, &QScrollBar::sliderReleased, this,
            [this, pBar, id] { OnSharedBar(id, SB_THUMBPOSITION, pBar->value()); });
  };
  for (int c = 0; c < kMaxColumns; ++c)
    wire(m_HorzBars[static_cast<size_t>(c)], kFirstHorizontalBarId + c);
  for (int r = 0; r < kMaxRows; ++r)
    wire(m_VertBars[static_cast<size_t>(r)], kFirstVerticalBarId + r);
  wire(m_pExtraBar, kExtraHorizontalBarId);
  // The pane that gets the focus becomes the active one.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* pNow) {
    // Climbs from the focused widget to the nearest enclosing view. The signal covers the whole
    // application, so the view may belong to another splitter, which GetPanePosition sorts out. A
    // null pNow skips the loop and leaves the active pane as it is.
    for (QWidget* p = pNow; p; p = p->parentWidget()) {
      if (auto* pView = qobject_cast<CPE_View*>(p)) {
        if (GetPanePosition(pView, nullptr, nullptr))
          SetActivePane(pView);
        return;
      }
    }
  });
  if (pFirst)
    SetFirstPane(pFirst);
  else
    RecalcLayout();
}

CPE_Splitter::~CPE_Splitter() = default;

QWidget* CPE_Splitter::GetFirstPaneParent() const { return m_Rows[0].pColumns; }

// Adding the view to the column splitter reparents it. m_pActive is set directly, so unlike
// SetActivePane this neither changes the document's active view nor sends the page message.
void CPE_Splitter::SetFirstPane(CPE_View* pFirst) {
  m_Panes[0][0] = pFirst;
  m_Rows[0].pColumns->addWidget(pFirst);
  m_pActive = pFirst;
  RecalcLayout();
}

// Finds the nearest splitter above pWidget. The search starts at the parent, so a splitter passed
// in is never its own answer; null gives null.
CPE_Splitter* CPE_Splitter::Of(const QWidget* pWidget) {
  for (QWidget* p = pWidget ? pWidget->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (auto* pSplitter = qobject_cast<CPE_Splitter*>(p))
      return pSplitter;
  }
  return nullptr;
}

// An ordinary split answers 0 here: only the four-pane mode counts as synchronised.
int CPE_Splitter::IsSynchronised(const QWidget* pView) {
  CPE_Splitter* pSplitter = Of(pView);
  return pSplitter && pSplitter->IsFourPaneMode() ? 1 : 0;
}

// The limits are the current counts, not the size of the table: with one row, GetPane(1, 0) is
// null. A slot inside the limits can still be null while a split is being made.
CPE_View* CPE_Splitter::GetPane(int row, int column) const {
  if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns)
    return nullptr;
  return m_Panes[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

CPE_Preview* CPE_Splitter::PreviewOf(int row, int column) const {
  CPE_View* pView = GetPane(row, column);
  return pView ? pView->GetPreview() : nullptr;
}

// Falls back to the top left pane when m_pActive is null or is not among the current panes.
CPE_View* CPE_Splitter::GetActivePane() const {
  return GetPanePosition(m_pActive, nullptr, nullptr) ? m_pActive : GetPane(0, 0);
}

// Ignores a view that is not a pane here, and the pane already active. The page message goes last,
// after the splitter has recorded the view and the document has been given its doc view.
void CPE_Splitter::SetActivePane(CPE_View* pView) {
  if (!GetPanePosition(pView, nullptr, nullptr) || pView == m_pActive)
    return;
  m_pActive = pView;
  UpdatePaneTools();
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDoc && pView->GetDocViewImpl())
    pDoc->SetActiveDocView(pView->GetDocViewImpl());
  pView->SendMessage(CPE_View::kPageChangedMessage, static_cast<WPARAM>(pView->GetCurrentPage()));
}

// Compares addresses only and never dereferences pView. Both outputs are optional, and they stay
// untouched when the view is not found, so callers initialise them first.
int CPE_Splitter::GetPanePosition(const CPE_View* pView, int* pRow, int* pColumn) const {
  if (!pView)
    return 0;
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      if (GetPane(r, c) != pView)
        continue;
      if (pRow)
        *pRow = r;
      if (pColumn)
        *pColumn = c;
      return 1;
    }
  }
  return 0;
}

// Returns a bar only if the present split uses it, whether or not it is visible. With one row and
// two columns that means both horizontal bars and the first vertical one; the extra bar needs two
// rows outside four-pane mode. An unsplit window has none.
QScrollBar* CPE_Splitter::GetSharedBar(int nId) const {
  if (nId == kExtraHorizontalBarId && !m_bFourPane && m_nRows == 2)
    return m_pExtraBar;
  if (nId >= kFirstVerticalBarId && nId < kFirstVerticalBarId + m_nRows && (m_nRows > 1 || m_nColumns > 1))
    return m_VertBars[static_cast<size_t>(nId - kFirstVerticalBarId)];
  if (nId >= kFirstHorizontalBarId && nId < kFirstHorizontalBarId + m_nColumns && (m_nRows > 1 || m_nColumns > 1))
    return m_HorzBars[static_cast<size_t>(nId - kFirstHorizontalBarId)];
  return nullptr;
}

// A document without a custom viewer can be split. The name must match exactly, and eventFilter
// uses the same test to hold the split handles still.
int CPE_Splitter::IsSplitRefused() const {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  IReader_CustomViewer* pCustom = pDoc ? pDoc->GetCustomViewer() : nullptr;
  if (!pCustom)
    return 0;
  CFX_ByteString name;
  return pCustom->GetName(name) == "Text View" ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Making and removing panes

CPE_View* CPE_Splitter::CreateView(int row, int column) {
  // The view starts without a parent, and insertWidget then hands it to the row's splitter. It is
  // only created and recorded here; OnInitialUpdate waits for CopyPaneState, when the layout has
  // given the pane its size.
  auto* pView = new CPE_View(m_pDocument, nullptr);
  pView->SetSplitPane(1);
  m_Rows[static_cast<size_t>(row)].pColumns->insertWidget(column, pView);
  m_Panes[static_cast<size_t>(row)][static_cast<size_t>(column)] = pView;
  pView->show();
  return pView;
}

// Initialises a new pane and makes it show what pActive shows. An ordinary split copies layout,
// zoom and position as they are; four-pane mode forces zoom mode 1 and layout 0 and places the
// pane at its own quarter of the page.
void CPE_Splitter::CopyPaneState(CPE_View* pActive, CPE_View* pNew, int row, int column) {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  pNew->OnInitialUpdate();
  // The document's active view stays the pane the user worked in.
  if (pDoc && pActive && pActive->GetDocViewImpl())
    pDoc->SetActiveDocView(pActive->GetDocViewImpl());
  CPE_Preview* pA = pActive ? pActive->GetPreview() : nullptr;
  CPE_Preview* pN = pNew->GetPreview();
  // Without a viewer on both sides there is no state to copy, so the new pane only gets its sync
  // flag.
  if (!pA || !pN || !pA->GetViewer() || !pN->GetViewer()) {
    if (pN)
      pN->SetSplitSync(1);
    return;
  }
  if (pActive->GetShowView() && pNew->GetShowView() && pActive->GetShowView()->GetRulersShown())
    pNew->GetShowView()->SetRulersShown(1);
  int page = 0;
  float x = 0;
  float y = 0;
  int zoomMode = 1;
  double zoom = 1.0;
  int facing = 0;
  int layout = 0;
  int cover = 0;
  pA->GetPageInfo(&page, &x, &y, &zoomMode, &zoom, &facing, &layout, &cover);
  pN->GetViewer()->SetRotation(pA->GetViewer()->GetRotation());
  if (pA->GetViewer()->GetReverseView())
    pN->SetColumns(1);
  if (m_bFourPane) {
    pN->SetZoom(1, zoom, 1);
    pN->SetFirstLayoutDone(1);
    // Remembers the layout before ChangeLayoutMode(0) below replaces it, so that leaving four-pane
    // mode can bring it back. The test for a negative value keeps the first one saved when further
    // panes are copied.
    if (layout != 0 && m_nSavedLayout < 0)
      m_nSavedLayout = layout;
    if (zoomMode != 1)
      pA->SetZoom(1, zoom, 1);
    if (layout != 0)
      pA->ChangeLayoutMode(0);
    pN->SetPageLayoutMode(0);
    pA->SetSplitSync(1);
    // Quarters are numbered down the left side and up the right: top left 0, bottom left 1, bottom
    // right 2, top right 3. SetFourPaneMode fills m_Points in the same order, and the two must
    // stay in step.
    size_t quadrant = 0;
    if (row == 1 && column == 0)
      quadrant = 1;
    else if (row == 1 && column == 1)
      quadrant = 2;
    else if (row == 0 && column == 1)
      quadrant = 3;
    const PagePoint point = m_Points[quadrant];
    // m_nPointsPage is 0 or more only while SetFourPaneMode is making its panes; at other times
    // the active pane's page is used.
    pN->GoToPagePoint(m_nPointsPage >= 0 ? m_nPointsPage : page, point.x, point.y);
  } else {
    pN->SetZoom(zoomMode, zoom, 1);
    pN->SetPageLayoutMode(layout);
    pN->GetViewer()->SetCoverPage(cover);
    pN->GoToPagePoint(page, x, y);
  }
  pN->SetSplitSync(1);
}

// Adds a second row whose upper part is nPosition pixels high, with one new pane per existing
// column so that the grid stays full. Returns 0 if the split is refused, two rows exist already or
// either part would be too small.
int CPE_Splitter::SplitRow(int nPosition) {
  if (IsSplitRefused() || m_nRows >= kMaxRows)
    return 0;
  // Split panes scroll with bars whatever the unsplit pane showed.
  if (!m_bFourPane)
    SetSharedBarState(3, 1);
  const int total = m_pRows->height();
  const int handle = m_pRows->handleWidth();
  // With a height of 500 and a handle of 5, positions from 24 to 471 are accepted. A height of 0
  // means there is no layout to measure yet, so both this check and the sizing below are skipped.
  if (total > 0 && (nPosition < kMinPaneSize || nPosition > total - handle - kMinPaneSize))
    return 0;
  // Fetched before any new view exists, so all the new panes copy from the pane that was active
  // before the split.
  CPE_View* pActive = GetActivePane();
  Row& row = m_Rows[1];
  m_pRows->addWidget(row.pBox);
  row.pBox->show();
  m_nRows = 2;
  std::vector<CPE_View*> made;
  for (int c = 0; c < m_nColumns; ++c)
    made.push_back(CreateView(1, c));
  if (total > 0)
    m_pRows->setSizes({nPosition, std::max(0, total - nPosition - handle)});
  // The order counts: RecalcLayout binds the bars, ActivateLayouts gives the new panes their real
  // size, and only then can CopyPaneState set a zoom and position. The closing RecalcLayout
  // refreshes the bars for the copied state.
  RecalcLayout();
  ActivateLayouts(this);
  for (int c = 0; c < m_nColumns; ++c)
    CopyPaneState(pActive, made[static_cast<size_t>(c)], 1, c);
  RecalcLayout();
  return 1;
}

// Adds a second column to every row. The width is measured on the first row only, and the same
// sizes go to all rows so the columns line up: 800 wide with a handle of 4 and position 300 gives
// 300 and 496.
int CPE_Splitter::SplitColumn(int nPosition) {
  if (IsSplitRefused() || m_nColumns >= kMaxColumns)
    return 0;
  const int total = m_Rows[0].pColumns->width();
  const int handle = m_Rows[0].pColumns->handleWidth();
  if (total > 0 && (nPosition < kMinPaneSize || nPosition > total - handle - kMinPaneSize))
    return 0;
  CPE_View* pActive = GetActivePane();
  m_nColumns = 2;
  std::vector<CPE_View*> made;
  for (int r = 0; r < m_nRows; ++r)
    made.push_back(CreateView(r, 1));
  const QList<int> sizes{nPosition, std::max(0, total - nPosition - handle)};
  if (total > 0) {
    for (int r = 0; r < m_nRows; ++r)
      m_Rows[static_cast<size_t>(r)].pColumns->setSizes(sizes);
  }
  RecalcLayout();
  ActivateLayouts(this);
  // Row 0 first, so that the centre pane copies after the top middle one.
  for (int r = 0; r < m_nRows; ++r)
    CopyPaneState(pActive, made[static_cast<size_t>(r)], r, 1);
  RecalcLayout();
  return 1;
}

// Lets a pane that stays show what a pane about to be destroyed is showing. Does nothing if either
// side lacks a preview or viewer, or if no state could be saved.
void CPE_Splitter::TakeOverView(CPE_View* pFrom, CPE_View* pTo) {
  CPE_Preview* pF = pFrom ? pFrom->GetPreview() : nullptr;
  CPE_Preview* pT = pTo ? pTo->GetPreview() : nullptr;
  if (!pF || !pT || !pF->GetViewer() || !pT->GetViewer())
    return;
  // The viewer's own record: layout, zoom, rotation and the exact position.
  PDE_ViewState* pState = pF->GetViewer()->SaveViewState();
  if (!pState)
    return;
  pT->GetViewer()->RestoreViewState(pState);
  // The record goes back to the viewer that made it, not to the one that restored it.
  pF->GetViewer()->FreeViewState(pState);
  pT->UpdateScrollBars();
  pT->update();
  // The view hears of its page only while it is the active one.
  pTo->SendMessage(CPE_View::kPageChangedMessage, static_cast<WPARAM>(pF->GetCurrentPage()));
}

// Moves the active role to the top left pane if needed, then takes the view out of its splitter
// and deletes it. The table still holds the old pointer afterwards, so the caller must clear that
// slot.
void CPE_Splitter::DestroyPane(CPE_View* pView) {
  if (!pView)
    return;
  if (m_pActive == pView)
    m_pActive = GetPane(0, 0);
  pView->hide();
  pView->setParent(nullptr);
  delete pView;
}

// Whichever row is asked for, it is the second row's views that are destroyed. Deleting row 0
// first copies each lower pane's view state to the pane above it.
void CPE_Splitter::DeleteRow(int nRow) {
  if (m_nRows < 2 || nRow < 0 || nRow >= m_nRows)
    return;
  // The first row holds the frame's own view: when it is the one to go, it
  // shows what the second row showed and the second row goes instead.
  if (nRow == 0) {
    for (int c = 0; c < m_nColumns; ++c)
      TakeOverView(GetPane(1, c), GetPane(0, c));
    // nRow is reused here to receive the active pane's row. Nothing below reads it again, as the
    // removal always works on row 1.
    if (m_pActive && GetPanePosition(m_pActive, &nRow, nullptr) && nRow == 1)
      m_pActive = GetPane(0, 0);
  }
  // Runs over the full column capacity, so no slot of the row keeps a pointer; DestroyPane skips
  // the empty ones.
  for (int c = 0; c < kMaxColumns; ++c) {
    DestroyPane(m_Panes[1][static_cast<size_t>(c)]);
    m_Panes[1][static_cast<size_t>(c)] = nullptr;
  }
  m_nRows = 1;
  m_Rows[1].pBox->hide();
  // The new parent takes the box out of m_pRows, which is left with a single row. The box, its
  // column splitter and its bar are kept for the next SplitRow.
  m_Rows[1].pBox->setParent(this);
  m_Rows[1].pBox->hide();
  // The document's active view may have belonged to a destroyed pane, so it is pointed at a
  // remaining one.
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDoc && GetActivePane() && GetActivePane()->GetDocViewImpl())
    pDoc->SetActiveDocView(GetActivePane()->GetDocViewImpl());
  // With a single pane left, four-pane mode ends. SetFourPaneMode clears the flag and then finds
  // no extra panes, so the two methods do not call each other endlessly.
  if (m_nColumns == 1 && m_bFourPane)
    SetFourPaneMode(0);
  RecalcLayout();
}

// Works like DeleteRow, but across: the second column's views are the ones destroyed, and deleting
// column 0 first copies their view state to the left.
void CPE_Splitter::DeleteColumn(int nColumn) {
  if (m_nColumns < 2 || nColumn < 0 || nColumn >= m_nColumns)
    return;
  if (nColumn == 0) {
    for (int r = 0; r < m_nRows; ++r)
      TakeOverView(GetPane(r, 1), GetPane(r, 0));
  }
  int column = 0;
  // An active pane in the second column hands over to its neighbour in the same row, so (1, 1)
  // becomes (1, 0).
  if (m_pActive && GetPanePosition(m_pActive, nullptr, &column) && column == 1) {
    int row = 0;
    GetPanePosition(m_pActive, &row, nullptr);
    m_pActive = GetPane(row, 0);
  }
  for (int r = 0; r < kMaxRows; ++r) {
    DestroyPane(m_Panes[static_cast<size_t>(r)][1]);
    m_Panes[static_cast<size_t>(r)][1] = nullptr;
  }
  m_nColumns = 1;
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDoc && GetActivePane() && GetActivePane()->GetDocViewImpl())
    pDoc->SetActiveDocView(GetActivePane()->GetDocViewImpl());
  if (m_nRows == 1 && m_bFourPane)
    SetFourPaneMode(0);
  RecalcLayout();
}

// Leaves just the top left pane, which is the frame's own view.
void CPE_Splitter::DeleteExtraPanes() {
  if (m_nRows > 1)
    DeleteRow(1);
  if (m_nColumns > 1)
    DeleteColumn(1);
}

// Keeps what pView shows, not necessarily the view object. For the pane at (1, 1), deleting column
// 0 copies its state to (1, 0), and deleting row 0 copies that on to (0, 0); pView itself is
// destroyed on the way. The row found at the start stays valid because removing a column does not
// renumber rows.
void CPE_Splitter::KeepOnlyPane(CPE_View* pView) {
  int row = 0;
  int column = 0;
  if (!GetPanePosition(pView, &row, &column))
    return;
  if (m_nColumns > 1)
    DeleteColumn(column == 0 ? 1 : 0);
  if (m_nRows > 1)
    DeleteRow(row == 0 ? 1 : 0);
}

void CPE_Splitter::SetFourPaneMode(int bFourPane) {
  if (!bFourPane) {
    const int wasFourPane = m_bFourPane;
    // Cleared before the panes go, otherwise DeleteRow or DeleteColumn would call back into this
    // method.
    m_bFourPane = 0;
    DeleteExtraPanes();
    CPE_View* pFirst = GetPane(0, 0);
    CPE_Preview* pPreview = pFirst ? pFirst->GetPreview() : nullptr;
    if (pPreview) {
      pPreview->SetSplitSync(0);
      if (wasFourPane) {
        // A negative value means that entering the mode did not have to change the layout, so
        // there is nothing to put back.
        if (m_nSavedLayout >= 0)
          pPreview->ChangeLayoutMode(m_nSavedLayout);
        pPreview->GoToPage(pFirst->GetCurrentPage(), 1);
      }
    }
    m_nSavedLayout = -1;
    RecalcLayout();
    return;
  }
  if (IsSplitRefused())
    return;
  // Both calls depend on this order: SetSharedBarState does nothing while the window is split.
  DeleteExtraPanes();
  SetSharedBarState(3, 1);
  CPE_View* pFirst = GetPane(0, 0);
  CPE_Preview* pPreview = pFirst ? pFirst->GetPreview() : nullptr;
  if (!pPreview || !pPreview->GetViewer())
    return;
  // CopyPaneState copies from the active pane, so the first pane must be active before the splits.
  // The flag set next makes CopyPaneState take its four-pane branch.
  SetActivePane(pFirst);
  m_bFourPane = 1;
  RecalcLayout();
  ActivateLayouts(this);
  // The four quarters of the first pane, in page space, as the panes will
  // show them.
  const int page = pPreview->GetCurrentPage();
  const int w = pPreview->width();
  const int h = pPreview->height();
  const int bar = m_pRows->handleWidth();
  // Half a handle is taken off each middle. A preview of 800 by 600 with a handle of 6 gives 397
  // and 297, so the quarters start at (0, 0), (0, 297), (397, 297) and (397, 0).
  const int middleX = w / 2 - bar / 2;
  const int middleY = h / 2 - bar / 2;
  const QPoint device[4] = {{0, 0}, {0, middleY}, {middleX, middleY}, {middleX, 0}};
  m_nPointsPage = page;
  // The conversion depends on where the pane is scrolled now, so all four points are taken before
  // the pane is moved or shrunk below.
  if (CPE_ViewPage* pPage = pPreview->GetViewPage(page)) {
    for (size_t i = 0; i < 4; ++i)
      pPage->DevicePointToPage(device[i].x(), device[i].y(), &m_Points[i].x, &m_Points[i].y);
  }
  pPreview->UpdatePageDisplay();
  pPreview->GoToPagePoint(page, m_Points[0].x, m_Points[0].y);
  // The row split makes the lower left pane; the column split then makes both right-hand ones.
  SplitRow(m_pRows->height() / 2);
  SplitColumn(m_Rows[0].pColumns->width() / 2);
  // The points serve this one set of splits. Resetting the page to -1 makes later splits use the
  // active pane's page.
  m_Points = {};
  m_nPointsPage = -1;
}

// The horizontal and vertical choices stay stored while the bars are hidden, so showing them again
// brings back the same set.
void CPE_Splitter::SetScrollBarsHidden(int bHidden) {
  bHidden = bHidden ? 1 : 0;
  if (m_bBarsHidden == bHidden)
    return;
  m_bBarsHidden = bHidden;
  RecalcLayout();
}

// Kind 0 is the horizontal bar, 1 the vertical and 3 both; other kinds are ignored. The choice can
// change only while there is a single pane, and a split then uses it for the shared bars.
void CPE_Splitter::SetSharedBarState(int nKind, int bShow) {
  if (m_nRows != 1 || m_nColumns != 1)
    return;
  const bool horizontal = nKind == 0 || nKind == 3;
  const bool vertical = nKind == 1 || nKind == 3;
  if (!horizontal && !vertical)
    return;
  bShow = bShow ? 1 : 0;
  // While the bars are kept hidden the choice is stored for later only.
  if (CPE_Preview* pPreview = PreviewOf(0, 0))
    pPreview->ShowScrollBar(nKind == 3 ? SB_BOTH : horizontal ? SB_HORZ : SB_VERT,
                            bShow && !m_bBarsHidden);
  bool changed = false;
  if (horizontal && m_bSharedHorz != bShow) {
    m_bSharedHorz = bShow;
    changed = true;
  }
  if (vertical && m_bSharedVert != bShow) {
    m_bSharedVert = bShow;
    changed = true;
  }
  if (changed)
    RecalcLayout();
}

// The first row's column sizes stand for both rows, since OnColumnsMoved keeps them equal.
CPE_Splitter::SplitState CPE_Splitter::GetSplitState() const {
  SplitState state;
  state.nRows = m_nRows;
  state.nColumns = m_nColumns;
  state.bFourPane = m_bFourPane;
  state.rowSizes = m_pRows->sizes();
  state.columnSizes = m_Rows[0].pColumns->sizes();
  return state;
}

// Only adds splits; a window with more panes than the saved state keeps them. Four-pane mode is
// restored without its saved sizes, because SetFourPaneMode always splits in the middle.
void CPE_Splitter::RestoreSplitState(const SplitState& state) {
  if (state.bFourPane) {
    if (!m_bFourPane)
      SetFourPaneMode(1);
    return;
  }
  // A split at the place it had (the middle when that place is gone).
  auto first = [](const QList<int>& sizes, int total) {
    // Scales the old first part to the present extent: saved sizes 300 and 100 in a total of 800
    // give 600. A missing or collapsed part gives the middle, 400.
    return sizes.size() >= 2 && sizes[0] > 0 && sizes[1] > 0 ? sizes[0] * total / std::max(1, sizes[0] + sizes[1])
                                                              : total / 2;
  };
  if (state.nRows > 1 && m_nRows < 2)
    SplitRow(first(state.rowSizes, m_pRows->height()));
  if (state.nColumns > 1 && m_nColumns < 2)
    SplitColumn(first(state.columnSizes, m_Rows[0].pColumns->width()));
}

void CPE_Splitter::UpdatePaneTools() {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      if (CPE_View* pView = GetPane(r, c))
        pView->UpdatePaneTools();
    }
  }
}

// Toggles the split into two rows. From four-pane mode the first step returns to one pane, so the
// command ends with two rows rather than with one.
void CPE_Splitter::OnSplitCommand() {
  if (m_bFourPane)
    SetFourPaneMode(0);
  if (m_nRows < 2)
    SplitRow(m_pRows->height() / 2);
  else
    DeleteRow(1);
}

void CPE_Splitter::OnSpreadsheetSplitCommand() { SetFourPaneMode(m_bFourPane ? 0 : 1); }

// ---------------------------------------------------------------------------
// Layout and shared bars

void CPE_Splitter::RecalcLayout() {
  // A nested call returns at once, so the flag has to be cleared on every way out of this method.
  if (m_bInLayout)
    return;
  m_bInLayout = 1;
  const bool single = m_nRows == 1 && m_nColumns == 1;
  // An ordinary split into two rows gives the upper left pane the extra bar, while the lower left
  // one uses the first column bar. In four-pane mode both rows share the column bars.
  const bool extra = !m_bFourPane && m_nRows == 2;
  const bool horz = m_bSharedHorz && !m_bBarsHidden;
  const bool vert = m_bSharedVert && !m_bBarsHidden;
  for (int r = 0; r < kMaxRows; ++r)
    m_VertBars[static_cast<size_t>(r)]->setVisible(!single && vert && r < m_nRows);
  for (int c = 0; c < kMaxColumns; ++c)
    m_HorzBars[static_cast<size_t>(c)]->setVisible(!single && horz && c < m_nColumns);
  m_pExtraBar->setVisible(extra && horz);
  m_pBarRow->setVisible(!single && horz);
  m_pCorner->setVisible(!single && horz && vert);
  m_pCorner->setFixedWidth(m_VertBars[0]->sizeHint().width());
  // The bars' widths are set from the columns, so the user must not drag the handles between them.
  for (int i = 0; i < m_pBarRow->count(); ++i) {
    if (QSplitterHandle* pHandle = m_pBarRow->handle(i))
      pHandle->setEnabled(false);
  }
  for (int r = 0; r < kMaxRows; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      CPE_View* pView = m_Panes[static_cast<size_t>(r)][static_cast<size_t>(c)];
      CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
      if (!pView)
        continue;
      // One pane keeps the view's own bars; split panes use the shared ones.
      pView->GetHorizontalBar()->setVisible(single && horz);
      pView->GetVerticalBar()->setVisible(single && vert);
      if (!pPreview)
        continue;
      QScrollBar* pH = single ? pView->GetHorizontalBar()
                       : extra && r == 0 && c == 0 ? m_pExtraBar
                                                   : m_HorzBars[static_cast<size_t>(c)];
      QScrollBar* pV = single ? pView->GetVerticalBar() : m_VertBars[static_cast<size_t>(r)];
      // The bars are attached before the update, so that the range and position reach the bars the
      // pane now uses.
      pPreview->SetScrollBarCtrls(pH, pV);
      pPreview->UpdateScrollBars();
    }
  }
  // The bars under the columns follow the columns' widths.
  const QList<int> columns = m_Rows[0].pColumns->sizes();
  // With a single column the first bar takes the whole width.
  if (m_nColumns == 2 && columns.size() == 2)
    m_pBarRow->setSizes(columns);
  else
    m_pBarRow->setSizes({1, 0});
  // A split brings a new handle, so the filter is installed on each layout; installing it again on
  // the same handle does not make it run twice. Handle 0 is skipped because QSplitter keeps it
  // hidden.
  for (QSplitter* pSplitter : {m_pRows, m_Rows[0].pColumns, m_Rows[1].pColumns}) {
    for (int i = 1; i < pSplitter->count(); ++i) {
      if (QSplitterHandle* pHandle = pSplitter->handle(i))
        pHandle->installEventFilter(this);
    }
  }
  UpdatePaneTools();
  m_bInLayout = 0;
}

bool CPE_Splitter::eventFilter(QObject* pObject, QEvent* pEvent) {
  // The split bars do not move while the document is in the "Text View".
  if ((pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseMove) && IsSplitRefused())
    return true;
  if (pEvent->type() != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(pObject, pEvent);
  // A split bar dragged to an edge removes the pane it covered, once the
  // drag has ended.
  QTimer::singleShot(0, this, [this] {
    // Runs from the event loop, since deleting panes changes the splitter whose handle is still
    // processing the release. A size of 0 marks a collapsed pane.
    const QList<int> rows = m_pRows->sizes();
    if (m_nRows == 2 && rows.size() >= 2 && (rows[0] == 0 || rows[1] == 0)) {
      DeleteRow(rows[0] == 0 ? 0 : 1);
      // One release removes either a row or a column, not both.
      return;
    }
    const QList<int> columns = m_Rows[0].pColumns->sizes();
    if (m_nColumns == 2 && columns.size() >= 2 && (columns[0] == 0 || columns[1] == 0))
      DeleteColumn(columns[0] == 0 ? 0 : 1);
  });
  return QWidget::eventFilter(pObject, pEvent);
}

// The panes' sizes have changed, so their scroll ranges are worked out again. OnColumnsMoved ends
// here as well.
void CPE_Splitter::OnRowsMoved() {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      if (CPE_Preview* pPreview = PreviewOf(r, c))
        pPreview->UpdateScrollBars();
    }
  }
}

// Gives the other row and the bars below the widths of the dragged row. setSizes does not emit
// splitterMoved, so this does not call itself again. Rows with a different number of columns, such
// as an unused one, are passed over.
void CPE_Splitter::OnColumnsMoved(QSplitter* pFrom) {
  const QList<int> sizes = pFrom->sizes();
  for (int r = 0; r < kMaxRows; ++r) {
    QSplitter* pColumns = m_Rows[static_cast<size_t>(r)].pColumns;
    if (pColumns != pFrom && pColumns->count() == pFrom->count())
      pColumns->setSizes(sizes);
  }
  if (m_nColumns == 2 && sizes.size() == 2)
    m_pBarRow->setSizes(sizes);
  OnRowsMoved();
}

// Vertical ids are recognised by being at or above kFirstVerticalBarId, so the horizontal ids,
// including the extra bar's, must stay below it.
void CPE_Splitter::OnSharedBar(int nId, int nCode, int nPos) {
  if (nId >= kFirstVerticalBarId) {
    // The bar of a row moves the panes of that row.
    const int row = nId - kFirstVerticalBarId;
    for (int c = 0; c < m_nColumns; ++c) {
      if (CPE_Preview* pPreview = PreviewOf(row, c))
        pPreview->OnVScroll(nCode, nPos);
    }
    return;
  }
  if (!m_bFourPane && m_nRows == 2) {
    // Two rows: bar 59905 under the first row, the column's bar under the
    // second.
    CPE_Preview* pPreview = PreviewOf(nId == kExtraHorizontalBarId ? 0 : 1, 0);
    if (pPreview)
      pPreview->OnHScroll(nCode, nPos);
    return;
  }
  const int column = nId - kFirstHorizontalBarId;
  if (column < 0 || column >= m_nColumns)
    return;
  // Outside the two-row case above, a column's bar moves every pane stacked in that column.
  for (int r = 0; r < m_nRows; ++r) {
    if (CPE_Preview* pPreview = PreviewOf(r, column))
      pPreview->OnHScroll(nCode, nPos);
  }
}

// Looks only at the panes before pPane, going row by row. In a full grid, (0, 1) is told about (0,
// 0) but not about (1, 0), so two panes can never each be told to wait for the other.
int CPE_Splitter::IsOtherPaneRendering(const CPE_Preview* pPane) const {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      CPE_Preview* pPreview = PreviewOf(r, c);
      if (pPreview == pPane)
        return 0;
      if (pPreview && pPreview->IsRenderingInProgress())
        return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Four-pane fan-out

template <typename F>
void CPE_Splitter::ForOtherPanes(CPE_Preview* pFrom, F&& action) {
  // The Sync methods built on this helper therefore do nothing in an ordinary split.
  if (!m_bFourPane)
    return;
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      CPE_Preview* pPreview = PreviewOf(r, c);
      if (!pPreview || pPreview == pFrom || !pPreview->GetViewer())
        continue;
      // The driven pane does not drive the others back.
      pPreview->SetSplitSync(0);
      // While its flag is 0 the pane finds no splitter through GetSyncSplitter, so the action
      // cannot start a second fan-out. The flag is 1 afterwards, whatever it was before.
      action(pPreview, r, c);
      pPreview->SetSplitSync(1);
    }
  }
}

void CPE_Splitter::SyncGoToDest(CPE_Preview* pFrom, CPDF_Array* pDest) {
  ForOtherPanes(pFrom, [pDest](CPE_Preview* p, int, int) { p->GoToDest(pDest); });
}

void CPE_Splitter::SyncGoToPagePoint(CPE_Preview* pFrom, int nPage, float x, float y) {
  ForOtherPanes(pFrom, [nPage, x, y](CPE_Preview* p, int, int) {
    // The going-to call may scroll sideways, so the pane's own horizontal position is read first
    // and put back: left and right panes follow to the page but keep their different halves in
    // view.
    const int oldX = p->GetViewer()->GetScrollX();
    p->GoToPagePoint(nPage, x, y);
    p->SetScrollX(oldX);
  });
}

void CPE_Splitter::SyncGoToPage(CPE_Preview* pFrom, int nPage) {
  ForOtherPanes(pFrom, [nPage](CPE_Preview* p, int, int) {
    const int oldX = p->GetViewer()->GetScrollX();
    p->GoToPage(nPage, 1);
    p->SetScrollX(oldX);
  });
}

void CPE_Splitter::SyncRotate(CPE_Preview* pFrom, int bClockwise) {
  ForOtherPanes(pFrom, [bClockwise](CPE_Preview* p, int, int) {
    if (bClockwise)
      p->RotateClockwise();
    else
      p->RotateCounterClockwise();
  });
}

void CPE_Splitter::SyncZoom(CPE_Preview* pFrom, int nZoomMode, double zoom) {
  ForOtherPanes(pFrom, [nZoomMode, zoom](CPE_Preview* p, int, int) { p->SetZoom(nZoomMode, zoom, 1); });
}

void CPE_Splitter::SyncViewState(CPE_Preview* pFrom) {
  // The pane that stepped through its history gives its view to the others.
  if (!pFrom || !pFrom->GetViewer())
    return;
  ForOtherPanes(pFrom, [pFrom](CPE_Preview* p, int, int) {
    // A fresh record is saved for each driven pane, and the viewer that made it frees it again.
    PDE_ViewState* pState = pFrom->GetViewer()->SaveViewState();
    if (!pState)
      return;
    p->GetViewer()->RestoreViewState(pState);
    pFrom->GetViewer()->FreeViewState(pState);
    p->UpdateScrollBars();
    p->update();
  });
}

void CPE_Splitter::SyncScroll(CPE_Preview* pFrom, int bVertical, int nPos) {
  int row = -1;
  int column = -1;
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      if (PreviewOf(r, c) == pFrom) {
        row = r;
        column = c;
      }
    }
  }
  // pFrom is not one of the panes, so there is no row or column to match.
  if (row < 0)
    return;
  // The panes that share the moved bar: the row's for the vertical bar, the
  // column's for the horizontal one.
  ForOtherPanes(pFrom, [=](CPE_Preview* p, int r, int c) {
    // In a four-pane grid, a vertical move in (0, 0) reaches only (0, 1), and a horizontal one
    // only (1, 0).
    if (bVertical && r == row)
      p->SetScrollY(nPos, 0);
    else if (!bVertical && c == column)
      p->SetScrollX(nPos);
  });
}

// Walks the panes itself instead of using ForOtherPanes, so ordinary splits follow the setting
// too.
void CPE_Splitter::SyncShowLineWeights(CPE_Preview* pFrom, int bShow) {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      CPE_Preview* pPreview = PreviewOf(r, c);
      if (pPreview && pPreview != pFrom)
        pPreview->SetShowLineWeights(bShow);
    }
  }
}

// Applies to ordinary splits as well as four-pane mode. The rulers are shown first, then updated
// from the pane's preview.
void CPE_Splitter::SyncRulersShown(CPE_View* pFrom, int bShown) {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      CPE_View* pView = GetPane(r, c);
      if (!pView || pView == pFrom || !pView->GetShowView())
        continue;
      pView->GetShowView()->SetRulersShown(bShown);
      if (CPE_Preview* pPreview = pView->GetPreview()) {
        pView->UpdateRulers(pPreview);
        pPreview->update();
      }
    }
  }
}

// Both rulers of each other pane take the unit, in any kind of split; the show view where the
// change began is skipped.
void CPE_Splitter::SyncRulerUnit(const QWidget* pFromShowView, int nUnit) {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      CPE_View* pView = GetPane(r, c);
      CPE_ShowView* pShow = pView ? pView->GetShowView() : nullptr;
      if (!pShow || pShow == pFromShowView)
        continue;
      for (CPE_RulerView* pRuler : {pShow->GetHorizontalRuler(), pShow->GetVerticalRuler()}) {
        if (!pRuler)
          continue;
        pRuler->SetUnit(nUnit);
        pRuler->update();
      }
    }
  }
}

// Visits the panes row by row, the active one included, and passes no null preview to the action.
void CPE_Splitter::ForEachPane(const std::function<void(CPE_Preview*)>& action) const {
  for (int r = 0; r < m_nRows; ++r) {
    for (int c = 0; c < m_nColumns; ++c) {
      if (CPE_Preview* pPreview = PreviewOf(r, c))
        action(pPreview);
    }
  }
}

// ---------------------------------------------------------------------------
// The page view window's side

CPE_Splitter* CPE_Preview::GetSyncSplitter() const {
  // A non-null result means that this pane should pass its moves on to the others. It takes both
  // the pane's own flag, which ForOtherPanes lowers while driving it, and a splitter in four-pane
  // mode.
  if (!m_bSplitSync)
    return nullptr;
  CPE_Splitter* pSplitter = CPE_Splitter::Of(this);
  return pSplitter && pSplitter->IsFourPaneMode() ? pSplitter : nullptr;
}
