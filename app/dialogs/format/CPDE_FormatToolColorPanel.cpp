/*
 * Shows a frameless popup of numbered items and hands the choice back in m_Color and m_bNoColor.
 * OnInitDialog sizes and places the window, picks the first hot item and grabs the mouse, so
 * presses outside the window arrive here too. GetItemRect is the one geometry behind painting, hit
 * testing and repainting. Mouse moves shift m_nHotItem, and a left press on that item goes to
 * ChooseItem, which stores the result before it ends the dialog. A press outside, Escape or a
 * cancelled colour picker ends it with IDCANCEL.
 */
#include "app/dialogs/format/CPDE_FormatToolColorPanel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/dialogs/common/CPDE_CMDlg_ColorPanel.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/format/format_controls.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IModalService.h"

namespace {

constexpr UINT kTemplate = 1001;
constexpr int kCell = 18;
constexpr int kSample = 12;
constexpr int kEdge = 2;  // SM_CXEDGE, SM_CYEDGE
constexpr int kFontHeight = 12;
constexpr COLORREF kHighlight = 0x00A7D1FF;
constexpr COLORREF kCrossColor = 0x000000FF;

// COLORREF keeps red in the low byte: 0x00A7D1FF becomes red 255, green 209, blue 167.
QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CPDE_FormatToolColorPanel::CPDE_FormatToolColorPanel(IPDE_App* pApp, int left, int top, int right,
                                                     int bottom, QWidget* parent, BOOL bNoColorRow)
    : platform::CDialogEx(kTemplate, format::kSection, parent),
      m_pApp(pApp),
      m_Anchor{left, top, right, bottom},
      m_bNoColorRow(bNoColorRow) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setMouseTracking(true);
}

CPDE_FormatToolColorPanel::~CPDE_FormatToolColorPanel() { ReleaseCapture(); }

BOOL CPDE_FormatToolColorPanel::CreateModeless() {
  m_bModeless = TRUE;
  // The flags are passed again because setParent without them would drop the frameless dialog
  // style. Changing the parent also hides the widget, so show() has to come later.
  if (QWidget* pOwner = cmdlg::WidgetOf(m_pApp ? m_pApp->GetMainHWnd() : nullptr))
    setParent(pOwner, windowFlags());
  OnInitDialog();
  show();
  return TRUE;
}

COLORREF CPDE_FormatToolColorPanel::GetSwatchColor(int nItem) {
  // The swatches are the shared colour palette's cells.
  if (nItem < 1 || nItem > 91) return 0;
  return CPDE_CMDlg_ColorPanel::GetCellColor(nItem);
}

COLORREF CPDE_FormatToolColorPanel::GetItemColor(int nItem) const {
  if (nItem == 0) return 0x00FFFFFF;
  if (nItem == 92) return m_Color;
  return GetSwatchColor(nItem);
}

BOOL CPDE_FormatToolColorPanel::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  m_Font = QFont(QStringLiteral("Arial"));
  m_Font.setPixelSize(kFontHeight);
  m_Font.setWeight(QFont::Normal);
  m_Font.setStyleHint(QFont::SansSerif);
  // At 96 dpi the formula gives 12 * 72 / 96 = 9, so the floor of 18, the height of a swatch cell,
  // applies.
  m_nRowHeight = std::max(18, kFontHeight * 72 / platform::GetDpiProvider()->GetLogicalDpi());
  // With m_bNoColor preset the hot item stays 0, the "no color" row. Otherwise it is the first
  // swatch equal to m_Color, or 92 when none matches.
  if (!m_bNoColor) {
    m_nHotItem = 92;
    for (int nItem = 1; nItem <= 91; ++nItem) {
      if (GetSwatchColor(nItem) == m_Color) {
        m_nHotItem = nItem;
        break;
      }
    }
  }
  // 13 columns of 18 plus 2 pixels on either side make 238, and 7 rows of 18 make 126. At a row
  // height of 18 the window is 244 x 154, or 244 x 172 with the "no color" row.
  const int width = 3 * kEdge + 238;
  const int height = m_nRowHeight + 3 * kEdge + 4 + 126 + (m_bNoColorRow ? m_nRowHeight : 0);
  setFixedSize(width, height);
  move(m_Anchor[0], m_Anchor[3]);
  grabMouse();
  return TRUE;
}

QRect CPDE_FormatToolColorPanel::GetItemRect(int nItem) const {
  const int W = width();
  const int H = height();
  const int R = m_nRowHeight;
  const int T = m_bNoColorRow ? R + 2 : 2;
  if (nItem == 0) return QRect(2, 2, W - 4, R);
  if (nItem == 92) return QRect(2, H - 2 - R, W - 4, R);
  // Items run down the columns: item 10 is in column 9 / 7 = 1 and row 9 % 7 = 2, so its cell
  // starts at x = 2 + 18 = 20.
  const int column = (nItem - 1) / 7;
  const int row = (nItem - 1) % 7;
  return QRect(2 + kCell * column, T + kCell * row, kCell, kCell);
}

QRect CPDE_FormatToolColorPanel::GetSampleRect(int nItem) const {
  const int R = m_nRowHeight;
  const int T = m_bNoColorRow ? R + 2 : 2;
  // 221 is also the last column's sample position, 5 + 18 * 12, so the text rows' samples line up
  // with it.
  if (nItem == 0) return QRect(221, (R - kSample) / 2 + 2, kSample, kSample);
  if (nItem == 92) return QRect(221, height() - 2 - (R + kSample) / 2, kSample, kSample);
  const int column = (nItem - 1) / 7;
  const int row = (nItem - 1) % 7;
  return QRect(5 + kCell * column, T + 3 + kCell * row, kSample, kSample);
}

void CPDE_FormatToolColorPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setFont(m_Font);
  const QPen outline(ToQColor(kHighlight), 1);

  auto drawSample = [&](const QRect& sample, COLORREF fill) {
    painter.fillRect(sample, ToQColor(fill));
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen draws the right and bottom lines one pixel past the rectangle, so it is shrunk
    // to keep the outline inside the sample.
    painter.drawRect(sample.adjusted(0, 0, -1, -1));
  };
  auto drawTextRow = [&](int nItem, const QString& text) {
    const QRect cell = GetItemRect(nItem);
    if (m_nHotItem == nItem) painter.fillRect(cell, ToQColor(kHighlight));
    painter.setPen(Qt::black);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
  };

  if (m_bNoColorRow) {
    drawTextRow(0, QStringLiteral("no color"));
    const QRect sample = GetSampleRect(0);
    painter.fillRect(sample, Qt::white);
    painter.setPen(QPen(ToQColor(kCrossColor), 3));
    painter.drawLine(sample.left() + 1, sample.bottom() - 1, sample.right() - 2, sample.top() + 2);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sample.adjusted(0, 0, -1, -1));
  }
  drawTextRow(92, QStringLiteral("More color..."));
  for (int nItem = 1; nItem <= 91; ++nItem) {
    if (m_nHotItem == nItem) painter.fillRect(GetItemRect(nItem), ToQColor(kHighlight));
    drawSample(GetSampleRect(nItem), GetSwatchColor(nItem));
  }
  drawSample(GetSampleRect(92), m_Color);
}

int CPDE_FormatToolColorPanel::ItemAt(const QPoint& point) const {
  // Item 0 is skipped when its row is hidden, because its rectangle would then cover the top
  // swatches.
  for (int nItem = m_bNoColorRow ? 0 : 1; nItem <= 92; ++nItem) {
    if (GetItemRect(nItem).contains(point)) return nItem;
  }
  return -1;
}

void CPDE_FormatToolColorPanel::mouseMoveEvent(QMouseEvent* event) {
  if (isVisible() && QWidget::mouseGrabber() != this) grabMouse();
  const QPoint point = event->position().toPoint();
  // The grab also delivers moves outside the panel; they leave the hot item as it was.
  if (!rect().contains(point)) return;
  const int nItem = ItemAt(point);
  if (nItem < 0 || nItem == m_nHotItem) return;
  const QRect changed = GetItemRect(m_nHotItem).united(GetItemRect(nItem));
  m_nHotItem = nItem;
  update(changed);
}

void CPDE_FormatToolColorPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  const bool bOutside = !frameGeometry().contains(global);
  if (event->button() == Qt::LeftButton) {
    if (bOutside) {
      EndDialog(IDCANCEL);
      return;
    }
    const int nItem = ItemAt(event->position().toPoint());
    if (nItem >= 0 && nItem == m_nHotItem) {
      ChooseItem(nItem);
      return;
    }
  } else if (event->button() == Qt::RightButton && bOutside) {
    EndDialog(IDCANCEL);
    return;
  }
  platform::CDialogEx::mousePressEvent(event);
}

void CPDE_FormatToolColorPanel::ChooseItem(int nItem) {
  if (nItem <= 91) {
    m_Color = GetItemColor(nItem);
    m_bNoColor = nItem == 0 ? TRUE : FALSE;
    EndDialog(IDOK);
    return;
  }
  // "More color...": the colour picker, owned by the panel, which gives the
  // mouse back while it is open.
  ReleaseCapture();
  COLORREF chosen = m_Color;
  if (platform::GetModalService()->ChooseColor(this, m_Color, &chosen)) {
    m_Color = chosen;
    m_bNoColor = FALSE;
    EndDialog(IDOK);
  } else {
    EndDialog(IDCANCEL);
  }
}

void CPDE_FormatToolColorPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    EndDialog(IDCANCEL);
    return;
  }
  platform::CDialogEx::keyPressEvent(event);
}

void CPDE_FormatToolColorPanel::ReleaseCapture() {
  // Checked first so that a grab held by another widget is not released.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void CPDE_FormatToolColorPanel::closeEvent(QCloseEvent* event) {
  ReleaseCapture();
  platform::CDialogEx::closeEvent(event);
}
