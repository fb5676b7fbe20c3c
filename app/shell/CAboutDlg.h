#pragma once

// The About box: a frameless dialog that paints its own caption band,
// border and close glyph; the product picture, the version and a link to
// the maker's site. Moving and resizing follow a 3 x 3 hit test over the
// window rectangle.

#include <QPoint>
#include <QRect>

#include "app/dialogs/controls/CPDE_Dialog.h"

class CPDE_LinkBtnEx;
class CPDE_ImageFrame;

// Hit-test results, with their Windows values.
enum : int {
  kHitNowhere = 0, kHitCaption = 2, kHitLeft = 10, kHitRight = 11, kHitTop = 12, kHitTopLeft = 13,
  kHitTopRight = 14, kHitBottom = 15, kHitBottomLeft = 16, kHitBottomRight = 17
};

// The frame part under `point` (window coordinates): edges of width
// `edge`, the caption strip of height `captionStrip` from the top, and the
// top frame of height `topFrame` inside it. The left edge wins in its
// column, the right edge next; the bottom row is only the middle column, so
// the bottom corners give left and right.
int AboutFrameHitTest(const QRect& window, const QPoint& point, int edge, int captionStrip, int topFrame);

// The version line: the version first for language id 1, after the text
// otherwise.
CFX_WideString AboutVersionLine(const CFX_WideString& text, const CFX_WideString& version, int nLanguageId);

class CAboutDlg : public CPDE_Dialog {
 public:
  static constexpr UINT IDD = 1844;
  static constexpr UINT kLinkButton = 2882;
  static constexpr UINT kImageFrame = 2883;
  // Metrics of the painted frame (pixels).
  static constexpr int kCaptionBand = 30;   // size box height + two frames
  static constexpr int kCaptionStrip = 25;  // caption height + 2, for the hit test
  static constexpr int kEdge = 3;
  static constexpr int kTopFrame = 4;

  CAboutDlg(QWidget* pParent, IPDE_App* pApp);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  QRect GetCloseRect() const;
  QRect GetCaptionRect() const { return QRect(0, 0, width(), kCaptionBand); }
  CFX_WideString GetLinkAddress() const { return m_wsLink; }
  CPDE_LinkBtnEx* GetLinkButton() const { return m_pLink; }
  CPDE_ImageFrame* GetImageFrame() const { return m_pImage; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CPDE_LinkBtnEx* m_pLink = nullptr;
  CPDE_ImageFrame* m_pImage = nullptr;
  CFX_WideString m_wsLink;
  int m_nDragHit = kHitNowhere;
  QPoint m_DragStart;
  QRect m_DragGeometry;
};
