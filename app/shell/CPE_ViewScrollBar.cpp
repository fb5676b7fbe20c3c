#include "app/shell/CPE_ViewScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

CPE_ViewScrollBar::CPE_ViewScrollBar(Qt::Orientation orientation, QWidget* pParent)
    : QScrollBar(orientation, pParent) {}

QRect CPE_ViewScrollBar::HandleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void CPE_ViewScrollBar::sliderChange(SliderChange change) {
  QStyleOptionSlider option;
  initStyleOption(&option);
  // A pressed page area (the press repeats while the handle moves) is drawn
  // as far as the handle, and transient bars fade in on every change: those
  // take the whole bar, as do range, step and orientation changes.
  const bool pagePressed = (option.state & QStyle::State_Sunken) &&
                           (option.activeSubControls & (QStyle::SC_ScrollBarAddPage | QStyle::SC_ScrollBarSubPage));
  const bool partial = change == SliderValueChange && isVisible() && !m_Handle.isEmpty() && !pagePressed &&
                       !style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, this);
  const QRect handle =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  if (!partial) {
    m_Handle = handle;
    QScrollBar::sliderChange(change);
    return;
  }
  if (handle != m_Handle) {
    // Across the whole bar and a few pixels along it: the style draws the
    // handle's outline and shade just outside its rectangle.
    const QRect moved = handle.united(m_Handle);
    constexpr int kMargin = 3;
    update(orientation() == Qt::Vertical ? QRect(0, moved.top() - kMargin, width(), moved.height() + 2 * kMargin)
                                         : QRect(moved.left() - kMargin, 0, moved.width() + 2 * kMargin, height()));
  }
  m_Handle = handle;
}

void CPE_ViewScrollBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  m_Handle = HandleRect();
}
