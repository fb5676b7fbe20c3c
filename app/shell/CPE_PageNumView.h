#pragma once

// The box in the top-right corner of the page view window that shows the
// current page number and the page count for a second after vertical
// scrolling: the number large, a grey bar, the count small.

#include <QFont>
#include <QWidget>

class CPE_Preview;

class CPE_PageNumView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kControlId = 133456;

  explicit CPE_PageNumView(CPE_Preview* pPreview);
  ~CPE_PageNumView() override;

  // The two texts shown: the one-based current page and the page count.
  QString GetPageText() const;
  QString GetCountText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Clicks on the box do nothing (they do not reach the page view).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CPE_Preview* m_pPreview;
  QFont m_LargeFont;
  QFont m_SmallFont;
};
