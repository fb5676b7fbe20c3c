#pragma once

// The Qt owner of an embedded page viewer over a document's render content
// provider: paints the viewer's bitmap (a QImage over its buffer, no copy),
// runs ContinueRender from a 0 ms timer while it answers 1, keeps the scroll
// bars in step with the viewer's content and scroll position, scrolls by
// wheel and keys (page flip in the single page and facing layouts), zooms by
// Ctrl+wheel along the zoom ladder, and carries out the view commands:
// layouts, cover page, reverse view, zooms, rotation and view history.
// Document windows host it; an owner with its own drawing gives an event
// sink (background and page decorations become the sink's) and an overlay
// painter.

#include <QAbstractScrollArea>
#include <QTimer>

#include <functional>

#include "api/IPDE_ViewerEventHandler.h"
#include "engine/core/fx_system.h"

class CCmdUI;
class IPDE_PDViewer;
class IPDE_ViewerContentProvider;
class QPainter;

class ViewerHostWidget : public QAbstractScrollArea, private IPDE_ViewerEventHandler {
  Q_OBJECT

 public:
  // The view commands the host carries out.
  static constexpr UINT ID_VIEW_SINGLE_PAGE = 3169;
  static constexpr UINT ID_VIEW_CONTINUOUS = 3170;
  static constexpr UINT ID_VIEW_FACING = 3171;
  static constexpr UINT ID_VIEW_CONTINUOUS_FACING = 3172;
  static constexpr UINT ID_VIEW_COVER_PAGE = 3173;
  static constexpr UINT ID_VIEW_REVERSE = 3174;
  static constexpr UINT ID_VIEW_ACTUAL_SIZE = 3229;
  static constexpr UINT ID_VIEW_FIT_PAGE = 3230;
  static constexpr UINT ID_VIEW_FIT_WIDTH = 3231;
  static constexpr UINT ID_VIEW_FIT_VISIBLE = 3232;
  static constexpr UINT ID_VIEW_ZOOM_IN = 3237;
  static constexpr UINT ID_VIEW_ZOOM_OUT = 3238;
  static constexpr UINT ID_VIEW_ROTATE_RIGHT = 3239;
  static constexpr UINT ID_VIEW_ROTATE_LEFT = 3251;
  static constexpr UINT ID_VIEW_PREVIOUS = 3257;
  static constexpr UINT ID_VIEW_NEXT = 3258;
  // The workspace colour around the pages.
  static constexpr FX_ARGB kWorkspaceColor = 0xFFABABAB;
  // Page count from which every page takes page 0's size until the viewer
  // measures them.
  static constexpr int kLargeDocumentPages = 400;

  explicit ViewerHostWidget(QWidget* pParent = nullptr);
  ~ViewerHostWidget() override;

  // Makes the viewer over the provider with the display preferences (zoom,
  // zoom mode, page layout, facing count, page gap) and shows page 0. False
  // without provider or when the viewer cannot be made.
  bool Attach(IPDE_ViewerContentProvider* pProvider);
  // Releases the viewer (the document goes away); nothing is shown after.
  void Detach();
  IPDE_PDViewer* GetViewer() const { return m_pViewer; }
  // The provider the viewer reads its pages from (null without viewer).
  IPDE_ViewerContentProvider* GetProvider() const;

  // The owner's share of the viewer's events: every event is passed on
  // after the host's own handling; with a sink, the background and the page
  // decorations are the sink's to draw.
  void SetEventSink(IPDE_ViewerEventHandler* pSink) { m_pSink = pSink; }
  // Drawn over the pages at every paint (annotations, selections, tools).
  void SetOverlayPainter(std::function<void(QPainter&)> painter) { m_OverlayPainter = std::move(painter); }

  // Navigation and view changes; each repaints.
  void GoToPage(int nPage);
  void GoToPagePoint(int nPage, float x, float y);
  // The page under the view's top-left corner and that point in page space.
  void GetTopLeftPagePoint(int* pPage, float* pX, float* pY);
  void ApplyZoom(int nZoomMode, double zoom);
  void ZoomIn();
  void ZoomOut();
  void ChangeLayoutMode(int nMode);
  void ToggleCoverPage();
  void ToggleReverseView();
  void RotateClockwise();
  void RotateCounterClockwise();
  void GoBack();
  void GoForward();
  void PageDown();
  void PageUp();
  int GetCurrentPage() const;
  // Scroll bars from the viewer's content size and position.
  void UpdateScrollBars();
  // Renders the pending frame to its end at once (off-screen pictures, tests).
  void FinishRendering();
  bool IsRendering() const { return m_RenderTimer.isActive(); }

  // The view commands: TRUE when handled; their enable and check states.
  BOOL OnCommand(UINT nID);
  int OnUpdateCommand(CCmdUI* pCmdUI);

 signals:
  void currentPageChanged(int nPage);
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // IPDE_ViewerEventHandler
  void OnBeforeDraw(CFX_DIBitmap* pBitmap) override;
  int OnAfterDraw(CFX_DIBitmap* pBitmap) override;
  void OnEraseBackground(CFX_DIBitmap* pBitmap) override;
  void OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) override;
  void OnPageStateChanged(IPDE_ToRenderPage* pPage, int bInView) override;
  void OnCurrentPageChanged(IPDE_ToRenderPage* pPage) override;
  void OnRenderStart() override;
  void OnRenderFinished() override;
  void OnLayoutChanged(int nPage) override;
  void OnPageShown(int nPage) override;

  void ConfigureViewer();
  void OnScrollBarMoved(Qt::Orientation orientation, int value);
  void ContinueRendering();
  // After the view changed: new history entry, scroll bars, repaint.
  void ViewChanged(bool bPushHistory);
  int LineStepX() const;
  int LineStepY() const;

  IPDE_PDViewer* m_pViewer = nullptr;
  IPDE_ViewerEventHandler* m_pSink = nullptr;
  std::function<void(QPainter&)> m_OverlayPainter;
  QTimer m_RenderTimer;
  bool m_bReadyToPaint = false;
  bool m_bSyncingBars = false;
};
