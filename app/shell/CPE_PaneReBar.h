#pragma once

// The band area docked along the top of a document window that carries the
// tool panes modules add to the window. Each pane is one band; bands run
// left to right in rows, a band with the break style starts a new row and
// the last band of a row takes the rest of its width. Band borders are
// etched lines between bands and between rows; a band shows a gripper at
// its left when the area has more than one band (always with the
// gripper-always style, never with no-gripper or fixed-size).

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

class CPE_PaneReBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarId = 59396;
  // Control style: borders drawn around every band.
  static constexpr int kBandBorders = 0x0400;
  // Band styles.
  static constexpr int kBreak = 0x0001;
  static constexpr int kFixedSize = 0x0002;
  static constexpr int kChildEdge = 0x0004;
  static constexpr int kHidden = 0x0008;
  static constexpr int kGripperAlways = 0x0080;
  static constexpr int kNoGripper = 0x0100;

  static constexpr int kGripperWidth = 8;
  static constexpr int kBorder = 2;     // etched band border
  static constexpr int kChildEdgeGap = 2;

  explicit CPE_PaneReBar(QWidget* pParent, int nControlStyle = kBandBorders);

  // Adds a pane as a band with the given band style (no text, no image);
  // the pane becomes a child of the area. 0 for no pane or one already in.
  int AddBand(QWidget* pPane, int nStyle);
  int GetBandCount() const { return static_cast<int>(m_Bands.size()); }
  QWidget* GetBandChild(int nBand) const;
  int GetBandStyle(int nBand) const;
  // The band's rectangle in the area (empty for a hidden band).
  QRect GetBandRect(int nBand) const;
  int GetRowCount() const { return m_nRows; }
  int HasGripper(int nBand) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Band {
    QPointer<QWidget> pChild;
    int nStyle = 0;
    QRect rect;
  };
  bool IsShown(const Band& band) const;
  void Relayout();

  std::vector<Band> m_Bands;
  int m_nControlStyle;
  int m_nRows = 0;
  int m_nHeight = 0;
};
