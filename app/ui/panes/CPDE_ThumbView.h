#pragma once

// The thumbnail view of the pages panel: a page viewer in the thumbnail-grid
// layout drawn into a scroll area. Every thumbnail has a frame and a shadow
// (white pages stay visible on the white panel) and its page label in the
// caption strip under it; the page the document view shows is framed in the
// selection colour and its caption is bold. A click on a thumbnail asks the
// document view to show that page (pageActivated).

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <functional>

class IPDE_PDViewer;
class IPDE_ViewerContentProvider;
class QPainter;

class CPDE_ThumbView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // The thumbnails' zoom on first show.
  static constexpr double kDefaultZoom = 0.2;

  explicit CPDE_ThumbView(QWidget* pParent = nullptr);
  ~CPDE_ThumbView() override;

  // Shows the document of the provider (null: shows nothing).
  void SetContentProvider(IPDE_ViewerContentProvider* pProvider);
  IPDE_PDViewer* GetViewer() const { return m_pViewer; }
  // The page whose thumbnail holds the point of the viewport, -1 for none.
  int PageAt(const QPoint& pt);

  // The page the document view shows: framed, and scrolled into sight when
  // it changes. -1 marks none.
  void SetCurrentPage(int nPage);
  int GetCurrentPage() const { return m_nCurrentPage; }
  // Where the current page is read from; polled while the view is shown so
  // the frame follows the document view however it moves.
  void SetCurrentPageSource(std::function<int()> source);
  // Reads the source once (what the poll timer does).
  void FollowCurrentPage();
  // The caption under a page: its label (decimal numbers without labels).
  QString CaptionText(int nPage) const;

  // Frame colours.
  static constexpr unsigned kFrameColor = 0xFF8C8C8C;
  static constexpr unsigned kShadowColor = 0xFFC4C4C4;
  static constexpr unsigned kCurrentColor = 0xFF2F6FD0;

 signals:
  void pageActivated(int nPage);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateBars();
  void DrawDecorations(QPainter& painter);
  void EnsurePageVisible(int nPage);

  IPDE_PDViewer* m_pViewer = nullptr;
  IPDE_ViewerContentProvider* m_pProvider = nullptr;
  int m_nCurrentPage = -1;
  std::function<int()> m_CurrentSource;
  QTimer m_FollowTimer;
};
