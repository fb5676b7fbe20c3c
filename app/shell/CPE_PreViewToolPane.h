#pragma once

// The document pane under each document view: page-number box, page-count
// label, a zoom slider over 200 positions (8 % to 6400 %) and a zoom box
// with preset percentages and fit modes. The view tells the pane when its
// page or zoom changes; the pane tells the view when the user types a page
// number, picks a preset or moves the slider.

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <memory>
#include <vector>

#include "app/shell/CPE_ToolPane.h"

class CPE_View;
class CPE_Preview;

// Slider position to zoom percentage and back (the view's zoom is the
// percentage divided by 100).
double SliderPositionToZoomPercent(int nPosition);
int ZoomPercentToSliderPosition(double percent);
// "8.33%" for a fractional percentage, "200%" for a whole one, with the
// language's decimal separator.
CFX_WideString FormatSliderZoomText(double factor);

// Off-screen drawing that lands on its target when it ends: a painter over
// an image of the rectangle's size, copied to the target at the rectangle.
class CMyMemDC {
 public:
  CMyMemDC(QPainter* pTarget, const QRect& rect);
  ~CMyMemDC();
  CMyMemDC(const CMyMemDC&) = delete;
  CMyMemDC& operator=(const CMyMemDC&) = delete;
  QPainter* operator->() { return &m_Painter; }
  QPainter& Painter() { return m_Painter; }

 private:
  QPainter* m_pTarget;
  QRect m_Rect;
  QImage m_Image;
  QPainter m_Painter;
};

// The zoom slider, drawn dark with the track and thumb images.
class CPDE_DrawSlider : public QSlider {
  Q_OBJECT

 public:
  static constexpr int kControlId = 2805;
  explicit CPDE_DrawSlider(QWidget* pParent);
  int IsDragging() const { return m_bDragging; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_bDragging = 0;
};

// The page-number box: Enter goes to the typed page.
class CPE_PreviewToolPaneNumberEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kControlId = 21581;
  CPE_PreviewToolPaneNumberEdit(class CPE_PreViewToolPane* pPane, QWidget* pParent);
  // The width at which the box shows the text whole, frame and margins
  // included.
  int WidthToShow(const QString& text) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class CPE_PreViewToolPane* m_pPane;
};

// "/ 12": the page count after the page-number box.
class CPE_PreviewToolPaneNumberLable : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kControlId = 21580;
  explicit CPE_PreviewToolPaneNumberLable(QWidget* pParent);
  void SetPageCount(int nCount);
  int GetPageCount() const { return m_nCount; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_nCount = 0;
  QFont m_SlashFont;
  QFont m_NumberFont;
};

class CPE_PreViewToolPane : public CPE_ToolPane {
  Q_OBJECT

 public:
  static constexpr int kZoomBoxId = 20243;
  static constexpr int kHeight = 40;
  // One zoom-box item: a percentage (fit index -1) or a fit mode (0).
  struct ZoomItem {
    CFX_WideString text;
    int nPercent = 0;
    int nFitIndex = -1;
  };

  CPE_PreViewToolPane(CPE_View* pView, QWidget* pParent);
  ~CPE_PreViewToolPane() override;

  // Follows the page view's page and zoom changes.
  void AttachPreview(CPE_Preview* pPreview);
  // The page view's floating pane: the page view shows it (its band, a
  // timer); a change of the view only hides it where tools are not shown.
  void SetFloating(int bFloating) { m_bFloating = bFloating; }
  // Shows index + 1 in the page-number box.
  void SetPageNumber(int nPage);
  void SetPageCount(int nCount);
  // Moves the slider to the factor's position and shows its text; with
  // bApply 0 the move does not zoom the view again.
  void SetZoomDisplay(double factor, int bApply);

  // What the user did: a typed page (Enter), a chosen zoom-box item, a new
  // slider position.
  void OnPageNumberEntered(const QString& text);
  void OnZoomItemChosen(int index);
  void OnSliderChanged();

  CPDE_DrawSlider* GetSlider() const { return m_pSlider; }
  QComboBox* GetZoomBox() const { return m_pZoomBox; }
  QLineEdit* GetPageBox() const { return m_pPageBox; }
  CPE_PreviewToolPaneNumberLable* GetCountLabel() const { return m_pCountLabel; }
  const ZoomItem* GetZoomItem(int index) const;
  int GetLastSliderPosition() const { return m_nLastPosition; }
  int IsSuppressed() const { return m_bSuppress; }
  // How much wider than at its first size the page-number box is, so that
  // the document's largest page number fits; the controls after it move
  // right by as much.
  int GetExtraWidth() const { return m_nExtraWidth; }

 signals:
  // The page controls grew or shrank (a page count of another length).
  void pageControlsResized();

 protected:
  void PaintStrip(QPainter& painter) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  // The view's side (tests replace them).
  virtual void RequestZoom(int nMode, double factor);
  virtual void RequestPage(int nPage);

 private:
  void FillZoomBox();
  void OnViewChanged();
  void PlacePageControls();

  CPE_View* m_pView;
  CPDE_DrawSlider* m_pSlider = nullptr;
  QComboBox* m_pZoomBox = nullptr;
  CPE_PreviewToolPaneNumberEdit* m_pPageBox = nullptr;
  CPE_PreviewToolPaneNumberLable* m_pCountLabel = nullptr;
  std::vector<std::unique_ptr<ZoomItem>> m_ZoomItems;  // by zoom-box index; null for the separator
  int m_bSuppress = 0;
  int m_nLastPosition = 100;
  double m_LastViewZoom = -1;
  int m_bRefreshQueued = 0;
  int m_bFloating = 0;
  int m_nExtraWidth = 0;
};
