#pragma once

// The thumbnail view of the pages panel: a page viewer in the thumbnail-grid
// layout drawn into a scroll area. A click on a thumbnail asks the document
// view to show that page (pageActivated).

#include <QAbstractScrollArea>

class IPDE_PDViewer;
class IPDE_ViewerContentProvider;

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

 signals:
  void pageActivated(int nPage);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateBars();

  IPDE_PDViewer* m_pViewer = nullptr;
};
