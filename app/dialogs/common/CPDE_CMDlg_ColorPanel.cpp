/*
 * Shows a frameless palette next to its anchor and returns one colour or the "no color" state.
 * OnInitDialog finds the cell of the current colour, places the window and grabs the mouse. Mouse
 * moves and arrow keys then only change m_nHighlight, and a click, Space or OnOK hands that cell
 * to TakeCell, which stores the result and ends the dialog. GetCellRect is the one source of
 * geometry for painting and hit testing, so both stay in step. The grab must be given up before
 * another window needs the mouse, which is the task of Release.
 */
#include "app/dialogs/common/CPDE_CMDlg_ColorPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2176;
constexpr int kCell = 18;
constexpr int kEdge = 2;  // SM_CXEDGE, SM_CYEDGE
constexpr COLORREF kHighlightFill = 0xF2AA9F;
constexpr COLORREF kSwatchPen = 0x79ABC4;

QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// x is the hue as a fraction of a full turn, shifted by up to a third. One step of wrapping is
// enough, because the shifted value stays between -1/3 and 4/3 for hues from 0 to 240.
double HueChannel(double m1, double m2, double x) {
  if (x < 0) x += 1;
  if (x > 1) x -= 1;
  if (6 * x < 1) return m1 + (m2 - m1) * 6 * x;
  if (2 * x < 1) return m2;
  if (3 * x < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - x) * 6;
  return m1;
}

int ToByte(double value) { return static_cast<int>(value * 255 + 0.5); }

}  // namespace

CPDE_CMDlg_ColorPanel::CPDE_CMDlg_ColorPanel(IPDE_App* pApp, QWidget* parent, const FX_RECT& anchor,
                                             BOOL bShowNone)
    : platform::CDialogEx(kTemplate, "Quillon", parent),
      m_pApp(pApp),
      m_bShowNone(bShowNone),
      m_Anchor(anchor) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setMouseTracking(true);
  // The arrow while the panel holds the mouse, wherever the pointer is.
  setCursor(Qt::ArrowCursor);
}

CPDE_CMDlg_ColorPanel::~CPDE_CMDlg_ColorPanel() { Release(); }

// Hue 0, saturation 240, lightness 120 gives l = 0.5, m2 = 1 and m1 = 0. Red is read at 1/3 and
// yields 1, green and blue yield 0, so the result is 0x0000FF, pure red.
COLORREF CPDE_CMDlg_ColorPanel::HslToColor(int hue, int saturation, int lightness) {
  const double h = hue / 240.0;
  const double s = saturation / 240.0;
  const double l = lightness / 240.0;
  int r = 0;
  int g = 0;
  int b = 0;
  // Without saturation the hue has no effect, and the lightness alone gives a grey.
  if (s <= 0.0001) {
    r = g = b = ToByte(l);
  } else {
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    r = ToByte(HueChannel(m1, m2, h + 1.0 / 3.0));
    g = ToByte(HueChannel(m1, m2, h));
    b = ToByte(HueChannel(m1, m2, h - 1.0 / 3.0));
  }
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

COLORREF CPDE_CMDlg_ColorPanel::GetCellColor(int cell) {
  if (cell == 0) return 0xFFFFFF;
  if (cell < 1 || cell > 91) return 0;
  // Cells run down the columns, seven to each. Cell 9 is column 1, row 1, so its hue is 20 and its
  // lightness 180.
  const int column = (cell - 1) / 7;
  const int row = (cell - 1) % 7;
  // The last column holds the greys, from white in cell 85 to black in cell 91.
  if (column == 12) return HslToColor(0, 0, 240 - 40 * row);
  return HslToColor(20 * column, 240, 210 - 30 * row);
}

int CPDE_CMDlg_ColorPanel::NextCell(int key, int i, BOOL n) {
  switch (key) {
    case Qt::Key_Left:
      if (i == 0) return 92;
      if (i == 1) return n ? 0 : 92;
      // Left of the first column wraps to the last column one row higher: cell 2 goes to 85.
      // Key_Right mirrors this, taking 85 back to 2.
      if (i >= 2 && i <= 7) return i + 83;
      if (i == 92) return 91;
      return i - 7;
    case Qt::Key_Up:
      if (i == 0) return 0;
      if (i == 92) return 91;
      // The first row has cell numbers 1, 8, 15 and so on. Up leaves it only when the "no color"
      // row is shown.
      if ((i - 1) % 7 == 0) return n ? 0 : i;
      return i - 1;
    case Qt::Key_Right:
      if (i == 0) return 1;
      if (i == 92) return n ? 0 : 1;
      if (i == 91) return 92;
      if (i >= 85 && i <= 90) return (i % 7) + 1;
      return i + 7;
    case Qt::Key_Down:
      if (i == 0) return 1;
      if (i == 92) return 92;
      // Multiples of seven form the bottom row, below which lies "other colors".
      if (i % 7 == 0) return 92;
      return i + 1;
    default:
      return i;
  }
}

QRect CPDE_CMDlg_ColorPanel::PlacePanel(const FX_RECT& a, const QSize& size, const QRect& d) {
  // Windows rectangles: right and bottom are exclusive.
  int left = a.left;
  // The first choice is directly below the anchor, with left edges aligned.
  int top = a.bottom;
  const int deskRight = d.x() + d.width();
  const int deskBottom = d.y() + d.height();
  const int w = size.width();
  const int h = size.height();
  // With the desk bottom at 600, an anchor from 580 to 600 and a panel 160 high, top moves from
  // 600 to 580 - 160 = 420, just above the button.
  if (top + h > deskBottom) top = std::min(deskBottom, a.top) - h;
  if (left + w > deskRight) {
    // An anchor wholly to the right of the desk only pulls the panel back to the desk's edge.
    // Otherwise the panel moves to the left side of the button and up by the button's height, so
    // that it stands beside it.
    if (deskRight < a.left) {
      left -= left + w - deskRight;
    } else {
      left = a.left - w;
      top -= a.bottom - a.top;
    }
  }
  if (top < d.y()) top = std::max(d.y(), a.bottom);
  if (left < d.x()) {
    if (a.right < d.x()) {
      left += d.x() - left;
    } else {
      left = a.right;
      top -= a.bottom - a.top;
    }
  }
  return QRect(left, top, w, h);
}

QRect CPDE_CMDlg_ColorPanel::GetCellRect(int cell) const {
  const int top = 2 + (m_bShowNone ? m_nRowHeight : 0);
  // QRect counts its bottom right corner as inside, hence the -1 in both row rectangles.
  if (cell == 0) return QRect(QPoint(2, 2), QPoint(width() - 2 - 1, 2 + m_nRowHeight - 1));
  if (cell == 92)
    return QRect(QPoint(2, height() - 2 - m_nRowHeight), QPoint(width() - 2 - 1, height() - 2 - 1));
  const int column = (cell - 1) / 7;
  const int row = (cell - 1) % 7;
  return QRect(2 + kCell * column, top + kCell * row, kCell, kCell);
}

BOOL CPDE_CMDlg_ColorPanel::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  m_Font = QFont(QStringLiteral("Tahoma"));
  m_Font.setPixelSize(15);
  m_Font.setWeight(QFont::Normal);
  m_Font.setStyleHint(QFont::SansSerif);
  // At 96 dpi the quotient is 1080 / 96 = 11, so the minimum of 18 applies; it is exceeded only
  // below 60 dpi.
  m_nRowHeight = std::max(18, 15 * 72 / platform::GetDpiProvider()->GetLogicalDpi());

  // A colour that matches no palette cell leaves "other colors" highlighted.
  m_nHighlight = 92;
  if (m_bNoColor && m_bShowNone) {
    m_nHighlight = 0;
  } else {
    for (int cell = 1; cell <= 91; ++cell) {
      if (GetCellColor(cell) == m_Color) {
        m_nHighlight = cell;
        break;
      }
    }
  }

  const QSize size(238 + 3 * kEdge, 126 + m_nRowHeight + 4 + 3 * kEdge + (m_bShowNone ? m_nRowHeight : 0));
  QRect desk = platform::GetDpiProvider()->GetWorkArea();
  const QPoint anchorPoint(m_Anchor.left, m_Anchor.bottom);
  // The work area set before stays in use when no screen contains the anchor point.
  if (QScreen* screen = QGuiApplication::screenAt(anchorPoint)) desk = screen->availableGeometry();
  setFixedSize(size);
  setGeometry(PlacePanel(m_Anchor, size, desk));
  // With the grab, presses outside the panel arrive here too, and mousePressEvent can close the
  // panel on them.
  grabMouse();
  return TRUE;
}

void CPDE_CMDlg_ColorPanel::Release() {
  // The check makes repeated calls harmless: closing, the destructor and TakeCell may each get
  // here.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void CPDE_CMDlg_ColorPanel::closeEvent(QCloseEvent* event) {
  Release();
  platform::CDialogEx::closeEvent(event);
}

void CPDE_CMDlg_ColorPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(m_Font);
  const QPen swatchPen(ToQColor(kSwatchPen), 1);

  auto drawRow = [&](int cell, UINT textId, int swatchTop, bool crossed) {
    const QRect row = GetCellRect(cell);
    if (m_nHighlight == cell) painter.fillRect(row, ToQColor(kHighlightFill));
    painter.setPen(Qt::black);
    painter.drawText(row, Qt::AlignCenter | Qt::TextSingleLine,
                     platform::ToQString(cmdlg::LoadText(m_pApp, textId)));
    const QRect swatch(221, swatchTop, 12, 12);
    if (crossed) {
      painter.fillRect(swatch, Qt::white);
      painter.setPen(QPen(Qt::red, 3));
      painter.drawLine(swatch.left() + 1, swatch.bottom() - 1, swatch.right() - 2, swatch.top() + 2);
      painter.setPen(swatchPen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    // The swatch rectangle goes back to the caller, which fills the one for "other colors" with
    // m_Color at the end.
    return swatch;
  };

  if (m_bShowNone) drawRow(0, 4133, 2 + (m_nRowHeight - 12) / 2, true);
  const QRect otherSwatch = drawRow(92, 4122, height() - 2 - (m_nRowHeight + 12) / 2, false);
  // drawRow may leave the black text pen set, so the swatch pen is selected again.
  painter.setPen(swatchPen);
  for (int cell = 1; cell <= 91; ++cell) {
    const QRect box = GetCellRect(cell);
    if (cell == m_nHighlight) painter.fillRect(box, ToQColor(kHighlightFill));
    painter.setBrush(ToQColor(GetCellColor(cell)));
    // A one pixel pen makes this 12 pixels wide, which leaves a margin of 3 on each side of the 18
    // pixel cell.
    painter.drawRect(box.left() + 3, box.top() + 3, 11, 11);
  }
  painter.setBrush(ToQColor(m_Color));
  painter.drawRect(otherSwatch.adjusted(0, 0, -1, -1));
}

int CPDE_CMDlg_ColorPanel::HitTest(const QPoint& point) const {
  // Without the "no color" row, cell 0 must be left out, as its rectangle would cover the top
  // palette cells.
  for (int cell = m_bShowNone ? 0 : 1; cell <= 92; ++cell)
    if (GetCellRect(cell).contains(point)) return cell;
  return -1;
}

void CPDE_CMDlg_ColorPanel::SetHighlight(int cell) {
  // A miss arrives as -1 and keeps the last highlight, so the highlight does not vanish in the
  // borders.
  if (cell == m_nHighlight || cell < 0) return;
  const QRect changed = GetCellRect(m_nHighlight).united(GetCellRect(cell));
  m_nHighlight = cell;
  update(changed);
}

void CPDE_CMDlg_ColorPanel::mouseMoveEvent(QMouseEvent* event) {
  // Takes the grab back if it was lost while the panel is still visible.
  if (isVisible() && QWidget::mouseGrabber() != this) grabMouse();
  const QPoint point = event->position().toPoint();
  if (rect().contains(point)) SetHighlight(HitTest(point));
}

void CPDE_CMDlg_ColorPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!rect().contains(point)) {
    EndDialog(IDCANCEL);
    return;
  }
  // The highlight can lag behind the pointer in the borders, so a press counts only inside the
  // highlighted cell.
  if (event->button() == Qt::LeftButton && GetCellRect(m_nHighlight).contains(point)) {
    TakeCell(m_nHighlight);
    return;
  }
  platform::CDialogEx::mousePressEvent(event);
}

void CPDE_CMDlg_ColorPanel::TakeCell(int cell) {
  if (cell >= 0 && cell <= 91) {
    // Cell 0 stores white along with m_bNoColor, so callers must look at the flag to tell it from
    // the white of cell 85.
    m_Color = GetCellColor(cell);
    m_bNoColor = cell == 0 ? TRUE : FALSE;
    EndDialog(IDOK);
    return;
  }
  // "Other colors": the colour picker, owned by the panel.
  Release();
  // A grab still held here would keep the mouse from the picker. Cancelling the picker also closes
  // the panel, with m_Color unchanged.
  COLORREF chosen = m_Color;
  if (platform::GetModalService()->ChooseColor(this, m_Color, &chosen)) {
    m_Color = chosen;
    m_bNoColor = FALSE;
    EndDialog(IDOK);
  } else {
    EndDialog(IDCANCEL);
  }
}

void CPDE_CMDlg_ColorPanel::OnOK() { TakeCell(m_nHighlight); }

void CPDE_CMDlg_ColorPanel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
      OnOK();
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      SetHighlight(NextCell(event->key(), m_nHighlight, m_bShowNone));
      return;
    default:
      platform::CDialogEx::keyPressEvent(event);
  }
}
