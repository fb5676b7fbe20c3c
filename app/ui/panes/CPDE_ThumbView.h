#pragma once

// The thumbnail view of the pages panel: a page viewer in the thumbnail-grid
// layout drawn into a scroll area. Thumbnails are drawn by a pool of worker
// threads into a cache (the viewer copies them in through its owner-drawer)
// and appear as they arrive. Every thumbnail has a frame, a shadow and its
// page label under it. On the current page the view box shows the part the
// document view displays; dragging it pans the document view, resizing it
// from its bottom-right corner zooms the document view to it.
//
// The view keeps its own page selection (click, Ctrl and Shift clicks, band
// drags, keys) and runs the page commands of its context menu through the
// host's page organizer and the document's print manager; without them those
// commands do nothing. The selection is registered with the document, so
// IPDE_PEDocument::GetThumbnailSelection reads it while the panel is active.

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QFont>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "api/IReader_ThumbnailView.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/ui/win_ui_types.h"

class CFX_Matrix;
class CPDF_OCContext;
class CPDE_ThumbContentProvider;
class CPDE_ThumbOwnerDrawer;
class CPDE_ThumbRenderPool;
class IPDE_App;
class IPDE_DocView;
class IPDE_PDViewer;
class IPDE_PEDocument;
class IPDE_PEPage;
class IPDE_ViewerContentProvider;
class IPDE_ViewerEventHandler;
class QMenu;
class QMimeData;
class QPainter;

// The arguments of one drag-and-drop callback, handed to the view's drop
// messages (3000 enter, 3001 over, 3002 drop, 3003 extended drop, 3004
// leave).
struct CPDE_OleDropInfopg {
  const QMimeData* m_pDataObject = nullptr;
  DWORD m_dwKeyState = 0;
  int m_nDropEffect = 0;
  int m_nDropList = 0;
  QPoint m_Point;
};

class IPDE_PanelWnd;
class CPDE_ThumbView;

// One thumbnail of the view: its page, whether the viewer draws it now
// (told by the viewer at every frame) and the provider's dynamic-XFA flag.
// While it is shown its page is locked in the document, so that the page
// keeps its parsed data; hiding or deleting it unlocks the page.
class CPP_ViewPage {
 public:
  CPP_ViewPage(CPDE_ThumbView* pOwner, int nPage, int bDynamicXFA);
  ~CPP_ViewPage();
  CPP_ViewPage(const CPP_ViewPage&) = delete;
  CPP_ViewPage& operator=(const CPP_ViewPage&) = delete;
  void SetShown(int bShown);
  int IsShown() const { return m_bShown; }
  int GetPageIndex() const { return m_nPage; }
  int IsDynamicXFA() const { return m_bDynamicXFA; }

 private:
  CPDE_ThumbView* m_pOwner;
  int m_nPage;
  int m_bDynamicXFA;
  int m_bShown = 0;
  IPDE_PEPage* m_pLocked = nullptr;
};

class CPDE_ThumbView : public QAbstractScrollArea, public IReader_ThumbnailView {
  Q_OBJECT

 public:
  // The thumbnails' zoom steps and the zoom on first show.
  static constexpr double kZoomSteps[] = {0.0312, 0.0625, 0.125, 0.18, 0.25, 0.3333, 0.396, 0.5, 0.6667};
  static constexpr double kDefaultZoom = 0.125;

  // Page commands of the context menu.
  enum : UINT {
    kCmdZoomIn = 10304,
    kCmdZoomOut = 10305,
    kCmdNone = 10306,
    kCmdExtract = 10308,
    kCmdReplace = 10309,
    kCmdDelete = 10310,
    kCmdSwap = 10311,
    kCmdRotate = 10312,
    kCmdCrop = 10313,
    kCmdDuplicate = 10314,
    kCmdMove = 10316,
    kCmdPrint = 10317,
    kCmdSplit = 10337,
    kCmdInsertFromFile = 10338,
    kCmdInsertFromOpenFiles = 10339,
    kCmdReserved5 = 10340,
    kCmdReserved6 = 10341,
    kCmdInsertFromClipboard = 10342,
    kCmdOutsideService = 10343,
    kCmdInsertBlank = 10344,
  };
  // Drop messages.
  enum : UINT { kDragEnter = 3000, kDragOver = 3001, kDrop = 3002, kDropEx = 3003, kDragLeave = 3004 };

  explicit CPDE_ThumbView(QWidget* pParent = nullptr);
  ~CPDE_ThumbView() override;

  // Binds the view to a document of the host: its content provider, the
  // selection registration, the active document view (view box, going to
  // pages; the view keeps this thumbnail view as its tag, where other
  // modules find it) and the page commands. Null unbinds.
  void SetDocument(IPDE_PEDocument* pDocument, IPDE_App* pApp);
  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  // Shows the pages of a provider without a host document (null: nothing).
  void SetContentProvider(IPDE_ViewerContentProvider* pProvider);
  IPDE_PDViewer* GetViewer() const { return m_pViewer; }
  CPDE_ThumbRenderPool* GetRenderPool() const { return m_pPool.get(); }
  // The thumbnails, one per page, index = page index.
  int CountItems() const { return static_cast<int>(m_Items.size()); }
  const CPP_ViewPage* GetItem(int nPage) const;
  // The viewer's layer state: taken from the active document view when
  // the viewer was made (its default configuration without one); owned.
  CPDF_OCContext* GetLayerContext() const { return m_pOCContext.get(); }

  // Makes the viewer when there is none and lays the thumbnails out again.
  void Load();
  // After a change to the page set: drops the cached thumbnails (workers
  // cancelled and joined), reloads the viewer, keeps the selection.
  void Rebuild();
  // Quarter turns of the document view.
  void SetRotation(int nRotation);
  // Marks the visible part (page space) of a page of the document view.
  void ShowViewBox(int nPage, const CFX_FloatRect& rect);
  QRect GetViewBox() const { return m_ViewBox; }
  // Scrolls to the document view's current page; with bMark marks its
  // visible part. Posted (message 1127) so the panel is laid out first.
  int LocateCurrentPage(int bMark);
  void PostLocateCurrentPage(int bMark);
  // The pages panel window holding the view: it draws the current page's
  // mark (IPDE_PanelWnd::LocatePage).
  void SetPanelWnd(IPDE_PanelWnd* pPanelWnd) { m_pPanelWnd = pPanelWnd; }

  // Scrolls a thumbnail that is not in sight (or, with bEvenShown, any)
  // so that its cell's top meets the viewport's top, or its bottom the
  // viewport's bottom when the cell reaches down to it or further.
  void EnsureVisible(int nPage, bool bEvenShown = false);
  // The page whose thumbnail holds the point of the viewport, -1 for none.
  int PageAt(const QPoint& pt);
  // The page rectangle and cell of a thumbnail (viewport pixels).
  QRect PageRect(int nPage);
  QRect CellRect(int nPage);

  // The page the document view shows: framed (or carrying the view box) and
  // scrolled into sight when it changes. -1 marks none.
  void SetCurrentPage(int nPage);
  int GetCurrentPage() const { return m_nCurrentPage; }
  // Where the current page is read from without a host document; polled
  // while the view is shown so the mark follows the document view.
  void SetCurrentPageSource(std::function<int()> source);
  // Reads the document view (or the source) once (what the poll does).
  void FollowCurrentPage();
  // The caption under a page: its label (decimal numbers without labels).
  QString CaptionText(int nPage) const;

  // Selection.
  void GetSelectedPages(CFX_ArrayTemplate<int>& pages) const;
  std::vector<int> GetSelection() const;
  int GetFocus() const { return m_nFocus; }
  void SetSelection(const std::vector<int>& pages, int nFocus);
  void ClearSelection();

  // Commands (context menu, routing).
  int OnCommand(UINT nID);
  int IsCommandEnabled(UINT nID);
  QMenu* BuildContextMenu(QWidget* pParent);
  // The thumbnail zoom after zooming in or out from a zoom; 1.0 when there
  // is no such step.
  static double NextZoomStep(double zoom, bool bIn);
  // The page the focused one is swapped with.
  static int SwapPartner(int nFocus, const std::vector<int>& selection, int nPageCount);
  // Deletes the selection through the page organizer; nonzero on success.
  int DeleteSelection(int bShowDialog);

  // Drag and drop: the view's answers to the drop messages.
  LRESULT OnDropMessage(UINT nMsg, CPDE_OleDropInfopg* pInfo);
  // Where dropped pages would go at the point; -1 outside the thumbnails.
  int InsertionIndexAt(const QPoint& pt);
  int GetLastDropIndex() const { return m_nLastDropIndex; }
  // One auto-scroll step for a pointer at the point (viewport pixels): the
  // 20-pixel strips at the top and bottom scroll by 10, the 5-pixel side
  // strips by 2. Answers whether anything scrolled.
  bool AutoScrollAt(const QPoint& pt);

  // IReader_ThumbnailView
  void GetThumbnailRect(FX_RECT& rect, int nPage) override;
  void GetShownRange(int& nFirst, int& nLast) override;
  CPDF_Page* GetPageValue(int nPage) override;
  int GetPageCount() override;
  int GetShownCount() override;

  // The view box's pen colour.
  static constexpr unsigned kViewBoxColor = 0xFF006CF0;
  const QFont& GetCaptionFont() const { return m_CaptionFont; }

 signals:
  // A thumbnail asks the document view (without a host document) to show a page.
  void pageActivated(int nPage);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The right button's (or the menu key's) page-command menu: the selection
  // follows the click first; the request never goes on to the panel bar.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class EventHandler;
  friend class EventHandler;
  friend class CPP_ViewPage;
  enum class DragMode { kNone, kBand, kBoxMove, kBoxResize };

  void CreateViewer();
  void ReleaseViewer();
  // One thumbnail per page of the document; the old ones (and their page
  // locks) go.
  void RebuildItems();
  void DeleteItems();
  // A page of the document locked for a thumbnail or a worker drawing it,
  // and unlocked again.
  IPDE_PEPage* LockDocumentPage(int nPage);
  void UnlockDocumentPage(IPDE_PEPage* pPage);
  // The pool's hold on a page its workers read.
  void HoldWorkerPage(int nPage, bool bHold);
  void UpdateBars();
  void ContinueRender();
  void OnThumbnailsReady();
  // Redraws the thumbnails when the document was edited since the last look.
  void CheckEdits();
  void DrawDecorations(QPainter& painter);
  void PrefetchNeighbours();
  std::vector<int> ShownList();
  bool IsShown(int nPage);
  bool PageMatrix(int nPage, CFX_Matrix& matrix);
  QRect PageToView(int nPage, const CFX_FloatRect& rect);
  CFX_FloatRect ViewToPage(int nPage, const QRect& rect);
  IPDE_DocView* ActiveDocView() const;
  bool ReadViewBox(int& nPage, CFX_FloatRect& rect);
  void GoToFocusedPage();
  void GoToPage(int nPage);
  void SelectByClick(int nHit, Qt::KeyboardModifiers mods);
  void SelectByRect(const QRect& band, const QPoint& release);
  void OnRightRelease(int nHit, Qt::KeyboardModifiers mods);
  int KeyTarget(int key, int from);
  bool IsSelected(int nPage) const;
  void AddToSelection(int nPage);
  void RemoveFromSelection(int nPage);
  void SortedSelection(CFX_ArrayTemplate<int>& pages) const;
  void MarkThumbnailSelection();
  int ViewerPageCount() const;
  void AutoScrollTick(bool bBand);

  IPDE_App* m_pApp = nullptr;
  IPDE_PEDocument* m_pDocument = nullptr;
  // The document view this view is kept on (IPDE_DocView::SetTag) while it
  // shows that view's document.
  IPDE_DocView* m_pTaggedView = nullptr;
  void RegisterOnActiveView();
  void UnregisterFromView();
  IPDE_ViewerContentProvider* m_pProvider = nullptr;
  IPDE_PDViewer* m_pViewer = nullptr;
  std::unique_ptr<EventHandler> m_pHandler;
  std::unique_ptr<CPDE_ThumbRenderPool> m_pPool;
  std::unique_ptr<CPDE_ThumbOwnerDrawer> m_pDrawer;
  std::unique_ptr<CPDE_ThumbContentProvider> m_pThumbProvider;
  std::unique_ptr<CPDF_OCContext> m_pOCContext;
  std::vector<std::unique_ptr<CPP_ViewPage>> m_Items;
  // Pages locked while the workers have jobs for them, by page index.
  std::vector<std::pair<int, IPDE_PEPage*>> m_WorkerLocks;
  std::atomic<bool> m_bReadyPosted{false};
  int m_nRotation = 0;
  uint64_t m_nEditCount = 0;

  CFX_ArrayTemplate<int> m_Selection;  // in the order pages were added
  int m_nFocus = -1;
  int m_nCurrentPage = -1;
  std::function<int()> m_CurrentSource;
  IPDE_PanelWnd* m_pPanelWnd = nullptr;
  // Arial at a 14-pixel cell height, the window's font too.
  QFont m_CaptionFont;
  QTimer m_FollowTimer;
  QTimer m_RenderTimer;      // continues a progressive frame
  QTimer m_ViewStateTimer;   // pushes the viewer's state once a render has run 500 ms
  QTimer m_BandScrollTimer;  // auto-scroll during a band drag
  QTimer m_DropScrollTimer;  // auto-scroll during a drag over the view

  // Mouse state.
  bool m_bLeftDown = false;
  bool m_bRightDown = false;
  DragMode m_DragMode = DragMode::kNone;
  QPoint m_PressPoint;
  QPoint m_LastPoint;
  int m_nPressHit = -1;
  QRect m_Band;  // the band being dragged, normalised; empty when none

  // The view box (viewport pixels) on the current page; empty when none.
  QRect m_ViewBox;
  CFX_FloatRect m_ViewBoxPage;
  bool m_bHasViewBox = false;

  int m_nLastDropIndex = -1;
};
