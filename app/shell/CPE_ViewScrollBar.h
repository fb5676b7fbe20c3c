#ifndef APP_SHELL_CPE_VIEWSCROLLBAR_H_
#define APP_SHELL_CPE_VIEWSCROLLBAR_H_

#include <QRect>
#include <QScrollBar>

// The page view's scroll bar. A new position repaints only where the handle
// was and where it is now: the rest of the bar looks the same, and the style
// paints a long bar's gradients row by row over worker threads, which costs
// more than the page copy itself on every Page Down.
class CPE_ViewScrollBar : public QScrollBar {
 public:
  explicit CPE_ViewScrollBar(Qt::Orientation orientation, QWidget* pParent = nullptr);

  // The handle's rectangle as the style places it now.
  QRect HandleRect() const;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect m_Handle;  // where the handle was last drawn or moved to; empty: not drawn yet
};

#endif  // APP_SHELL_CPE_VIEWSCROLLBAR_H_
