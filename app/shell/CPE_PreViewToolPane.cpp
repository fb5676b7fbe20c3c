#include "app/shell/CPE_PreViewToolPane.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/ui/uimgr/ui_windows.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr uint32_t kPaneFill = 0x363636;
constexpr uint32_t kLabelText = 0xFBFBFB;
constexpr UINT kTrackImage = 6703;
constexpr UINT kThumbImage = 6704;
constexpr int kPresetPercents[] = {10, 25, 50, 100, 125, 150, 200, 400, 800, 1600, 2400, 3200, 6400};
// The view's zoom modes.
constexpr int kZoomFactor = 1;
constexpr int kZoomFitModes[] = {2, 3, 4, 7};  // actual size, fit page, fit width, fit visible
// Page navigation buttons of the pane: first, previous, next and last page.
constexpr int kPageCommands[] = {3252, 3253, 3254, 3255};
// The page-number box's width for short page numbers.
constexpr int kPageBoxWidth = 30;
constexpr UINT kPrevImage = 372;
constexpr UINT kNextImage = 373;

QFont ArialFont(int nHeight) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(nHeight);
  return font;
}

CFX_DIBitmap* CachedImage(UINT id) {
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? pHost->LoadCachedImage(nullptr, id) : nullptr;
}

}  // namespace

double SliderPositionToZoomPercent(int p) {
  if (p == 1)
    return 8.33;
  if (p <= 100)
    return p * 0.92 + 8;
  if (p <= 130)
    return p * 3.4 - 240;
  if (p <= 150)
    return p * 30.0 - 3700;
  if (p <= 170)
    return p * 40.0 - 5200;
  if (p <= 200)
    return p * 160.0 - 25600;
  return 0;
}

int ZoomPercentToSliderPosition(double z) {
  // A hair above the exact value so that 100 % lands on 100, not 99.
  constexpr double kNudge = 1e-7;
  if (std::fabs(z - 8.33) < 0.005)
    return 1;
  double position = 0;
  if (z <= 100)
    position = (z - 8) / 0.92;
  else if (z <= 200)
    position = (z + 240) / 3.4;
  else if (z <= 800)
    position = (z + 3700) / 30;
  else if (z <= 1600)
    position = (z + 5200) / 40;
  else if (z <= 6400)
    position = (z + 25600) / 160;
  else
    return 0;
  return static_cast<int>(position + kNudge);
}

CFX_WideString FormatSliderZoomText(double factor) {
  // Two decimals whenever the factor itself is not whole (50% of a factor
  // 0.5 shows as 50.00%); whole factors show as whole percentages.
  const double percent = factor * 100.0;
  char buffer[64];
  if (factor != std::floor(factor))
    std::snprintf(buffer, sizeof buffer, "%.2f%%", percent);
  else
    std::snprintf(buffer, sizeof buffer, "%d%%", static_cast<int>(std::lround(percent)));
  CFX_WideString text = CFX_WideString::FromUTF8(buffer);
  LocalizeNumberText(text, 0);
  return text;
}

// ---------------------------------------------------------------------------
// Off-screen drawing

CMyMemDC::CMyMemDC(QPainter* pTarget, const QRect& rect)
    : m_pTarget(pTarget), m_Rect(rect), m_Image(rect.size(), QImage::Format_ARGB32_Premultiplied) {
  m_Image.fill(Qt::transparent);
  m_Painter.begin(&m_Image);
  m_Painter.translate(-rect.topLeft());
}

CMyMemDC::~CMyMemDC() {
  m_Painter.end();
  if (m_pTarget)
    m_pTarget->drawImage(m_Rect.topLeft(), m_Image);
}

// ---------------------------------------------------------------------------
// Slider

CPDE_DrawSlider::CPDE_DrawSlider(QWidget* pParent) : QSlider(Qt::Horizontal, pParent) {
  setRange(1, 200);
  setValue(100);
  setObjectName(QStringLiteral("ZoomSlider"));
}

void CPDE_DrawSlider::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter window(this);
  window.fillRect(rect(), ColorFromRef(kPaneFill));
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const QRect channel = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  CMyMemDC dc(&window, rect());
  dc->fillRect(rect(), ColorFromRef(kPaneFill));
  if (CFX_DIBitmap* pTrack = CachedImage(kTrackImage)) {
    const QImage track = ImageFromBitmap(pTrack);
    dc->drawImage(QRect(channel.left(), 0, channel.left() + channel.width(), height()), track);
  }
  if (CFX_DIBitmap* pThumb = CachedImage(kThumbImage)) {
    const QImage image = ImageFromBitmap(pThumb);
    const int x = thumb.width() / 4 + thumb.left() + 1;
    const int y = thumb.top() + (thumb.height() - image.height()) / 2 + 2;
    dc->fillRect(QRect(QPoint(x, y), image.size()), ColorFromRef(kPaneFill));
    dc->drawImage(QPoint(x, y), image);
  }
}

void CPDE_DrawSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_bDragging = 1;
  QSlider::mousePressEvent(event);
}

void CPDE_DrawSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_bDragging = 0;
  QSlider::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------
// Page-number box and page-count label

CPE_PreviewToolPaneNumberEdit::CPE_PreviewToolPaneNumberEdit(CPE_PreViewToolPane* pPane, QWidget* pParent)
    : QLineEdit(pParent), m_pPane(pPane) {
  setObjectName(QStringLiteral("PageNumber"));
  setFont(ArialFont(14));
  setAlignment(Qt::AlignCenter);
}

int CPE_PreviewToolPaneNumberEdit::WidthToShow(const QString& text) const {
  // As the line edit measures itself: the text with the edit's own margin
  // of 2 on each side and room for the cursor, inside the style's frame.
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QMargins margins = textMargins();
  const int inner = fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right();
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, height()), this).width();
}

void CPE_PreviewToolPaneNumberEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Consumed whether or not the text names a page.
    m_pPane->OnPageNumberEntered(text());
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

CPE_PreviewToolPaneNumberLable::CPE_PreviewToolPaneNumberLable(QWidget* pParent)
    : QWidget(pParent), m_SlashFont(ArialFont(18)), m_NumberFont(ArialFont(14)) {
  setObjectName(QStringLiteral("PageCount"));
}

void CPE_PreviewToolPaneNumberLable::SetPageCount(int nCount) {
  if (nCount == m_nCount)
    return;
  m_nCount = nCount;
  update();
}

void CPE_PreviewToolPaneNumberLable::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromRef(kPaneFill));
  painter.setPen(ColorFromRef(kLabelText));
  painter.setFont(m_SlashFont);
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("/"));
  // The count is centred a little right of the slash. A count too wide
  // for that place (thousands of pages) moves left up to the slash and, if
  // it is still too wide, is drawn in a smaller size, so it stays whole.
  const QString text = QString::number(m_nCount);
  const QRect centred = rect().translated(5, 2);
  QFont font = m_NumberFont;
  const int textWidth = QFontMetrics(font).horizontalAdvance(text);
  if ((centred.width() + textWidth) / 2 <= rect().width() - 5) {
    painter.setFont(font);
    painter.drawText(centred, Qt::AlignCenter, text);
    return;
  }
  const int left = QFontMetrics(m_SlashFont).horizontalAdvance(QStringLiteral("/")) + 1;
  QRect area(left, centred.top(), std::max(1, rect().width() - left - 1), centred.height());
  for (int size = font.pixelSize(); size > 8 && QFontMetrics(font).horizontalAdvance(text) > area.width(); --size)
    font.setPixelSize(size - 1);
  painter.setFont(font);
  painter.drawText(area, Qt::AlignCenter, text);
}

// ---------------------------------------------------------------------------
// The pane

CPE_PreViewToolPane::CPE_PreViewToolPane(CPE_View* pView, QWidget* pParent)
    : CPE_ToolPane(pParent), m_pView(pView) {
  setObjectName(QStringLiteral("DocumentPane"));
  setFixedHeight(kHeight);
  SetBackgroundColor(kPaneFill);
  SetButtonBackgroundColor(kPaneFill);
  SetTextColor(kLabelText);
  SetDefaultButtonWidth(36);
  SetButtonHeight(30);
  SetGap(4);
  // Page buttons left of the page-number box; the main frame routes their
  // commands to the active view.
  CPE_AppImpl* pHost = GetHostApp();
  if (CMainFrame* pFrame = pHost ? pHost->GetMainFrame() : nullptr) {
    SetOwnerWindow(pFrame->GetSafeHwnd());
    if (CPE_ToolbarUpdatePass* pPass = pFrame->GetToolbarUpdatePass())
      AttachIdleSource(pPass);
  }
  CFX_DIBitmap* pPrev = CachedImage(kPrevImage);
  CFX_DIBitmap* pNext = CachedImage(kNextImage);
  AddReadModeCommandButton(pPrev, pPrev, pPrev, kPageCommands[1], "PrevPage", {}, 0, 0);
  AddReadModeCommandButton(pNext, pNext, pNext, kPageCommands[2], "NextPage", {}, 0, 0);

  m_pPageBox = new CPE_PreviewToolPaneNumberEdit(this, this);
  m_pCountLabel = new CPE_PreviewToolPaneNumberLable(this);
  m_pSlider = new CPDE_DrawSlider(this);
  m_pZoomBox = new QComboBox(this);
  m_pZoomBox->setObjectName(QStringLiteral("ZoomBox"));
  m_pZoomBox->setEditable(true);
  m_pZoomBox->setFont(ArialFont(12));
  m_pZoomBox->view()->setMinimumWidth(60);  // the dropped list's width
  PlacePageControls();
  FillZoomBox();
  connect(m_pSlider, &QSlider::valueChanged, this, [this] { OnSliderChanged(); });
  connect(m_pZoomBox, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnZoomItemChosen(index); });
  if (m_pView)
    SetPageCount(m_pView->GetPageCount());
}

CPE_PreViewToolPane::~CPE_PreViewToolPane() = default;

void CPE_PreViewToolPane::FillZoomBox() {
  m_ZoomItems.clear();
  m_pZoomBox->clear();
  for (int percent : kPresetPercents) {
    auto pItem = std::make_unique<ZoomItem>();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d%%", percent);
    pItem->text = CFX_WideString::FromUTF8(buffer);
    pItem->nPercent = percent;
    m_pZoomBox->addItem(platform::ToQString(pItem->text));
    m_ZoomItems.push_back(std::move(pItem));
  }
  m_pZoomBox->addItem(QStringLiteral("-------------------"));
  m_ZoomItems.push_back(nullptr);
  const char16_t* fits[] = {u"Actual Size", u"Zoom to Page Level", u"Fit Width", u"Fit Visible"};
  for (int i = 0; i < 4; ++i) {
    auto pItem = std::make_unique<ZoomItem>();
    pItem->text = fits[i];
    pItem->nFitIndex = i;
    m_pZoomBox->addItem(platform::ToQString(pItem->text));
    m_ZoomItems.push_back(std::move(pItem));
  }
  m_pZoomBox->setEditText(QStringLiteral("100%"));
}

const CPE_PreViewToolPane::ZoomItem* CPE_PreViewToolPane::GetZoomItem(int index) const {
  return index >= 0 && index < static_cast<int>(m_ZoomItems.size()) ? m_ZoomItems[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

void CPE_PreViewToolPane::AttachPreview(CPE_Preview* pPreview) {
  if (!pPreview)
    return;
  connect(pPreview, &CPE_Preview::viewChanged, this, [this] { OnViewChanged(); });
  connect(pPreview, &CPE_Preview::currentPageChanged, this, [this](int nPage) { SetPageNumber(nPage); });
  // Fit modes change the zoom when the window is laid out: every repaint
  // of the page view brings the pane up to date once the event loop is free.
  pPreview->installEventFilter(this);
  OnViewChanged();
}

bool CPE_PreViewToolPane::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() == QEvent::Paint && !m_bRefreshQueued) {
    m_bRefreshQueued = 1;
    QTimer::singleShot(0, this, [this] {
      m_bRefreshQueued = 0;
      OnViewChanged();
    });
  }
  return CPE_ToolPane::eventFilter(pWatched, pEvent);
}

void CPE_PreViewToolPane::OnViewChanged() {
  if (!m_pView)
    return;
  // A presentation shows the page alone; a split window shows the panes of
  // its active pane.
  const bool shown = m_pView->ShowsPaneTools() != 0;
  if (m_bFloating) {
    if (!shown && !isHidden())
      hide();
  } else if (isHidden() == shown) {
    setVisible(shown);
  }
  SetPageCount(m_pView->GetPageCount());
  SetPageNumber(m_pView->GetCurrentPage());
  const double zoom = m_pView->GetZoom();
  if (zoom > 0 && std::fabs(zoom - m_LastViewZoom) > 1e-6) {
    m_LastViewZoom = zoom;
    SetZoomDisplay(zoom, 0);
  }
}

void CPE_PreViewToolPane::SetPageNumber(int nPage) {
  if (!m_pPageBox || m_pPageBox->hasFocus())
    return;
  // A labelled document shows the label, as the toolbar's box does.
  CFX_WideString label;
  if (m_pView && m_pView->GetPageLabelText(nPage, &label)) {
    const QString text = platform::ToQString(label);
    m_pPageBox->setText(text);
    m_pPageBox->setToolTip(QStringLiteral("%1 (%2 / %3)").arg(text).arg(nPage + 1).arg(m_pView->GetPageCount()));
    m_pPageBox->setCursorPosition(0);
    return;
  }
  m_pPageBox->setText(QString::number(nPage + 1));
  m_pPageBox->setToolTip(QString());
}

void CPE_PreViewToolPane::SetPageCount(int nCount) {
  if (!m_pCountLabel || m_pCountLabel->GetPageCount() == nCount)
    return;
  m_pCountLabel->SetPageCount(nCount);
  const int extra = m_nExtraWidth;
  PlacePageControls();
  if (m_nExtraWidth != extra)
    emit pageControlsResized();
}

void CPE_PreViewToolPane::PlacePageControls() {
  // The box keeps its width of 30 until the largest page number needs more.
  const int count = m_pCountLabel->GetPageCount();
  const int width = std::max(kPageBoxWidth, m_pPageBox->WidthToShow(QString::number(std::max(count, 1))));
  m_nExtraWidth = width - kPageBoxWidth;
  m_pPageBox->setGeometry(200, 12, width, 16);
  m_pCountLabel->setGeometry(235 + m_nExtraWidth, 10, 35, 20);
  m_pSlider->setGeometry(280 + m_nExtraWidth, 10, 100, 20);
  // Wider than the list it drops (60): the toolkit's frame and arrow would
  // otherwise cut a zoom text such as "338.72%".
  m_pZoomBox->setGeometry(385 + m_nExtraWidth, 10, 84, 20);
  update();
}

void CPE_PreViewToolPane::SetZoomDisplay(double factor, int bApply) {
  const int position = ZoomPercentToSliderPosition(factor * 100.0);
  m_nLastPosition = position;
  m_bSuppress = bApply ? 0 : 1;
  m_pSlider->setValue(position);
  // The slider's own notice of this move did not come (same or clamped
  // position): the user's next move must reach the view.
  m_bSuppress = 0;
  m_pZoomBox->setEditText(platform::ToQString(FormatSliderZoomText(factor)));
}

void CPE_PreViewToolPane::OnSliderChanged() {
  const int position = m_pSlider->value();
  if (position == m_nLastPosition) {
    m_bSuppress = 0;
    return;
  }
  m_nLastPosition = position;
  const double factor = SliderPositionToZoomPercent(position) / 100.0;
  m_pZoomBox->setEditText(platform::ToQString(FormatSliderZoomText(factor)));
  if (!m_bSuppress)
    RequestZoom(kZoomFactor, factor);
  m_bSuppress = 0;
}

void CPE_PreViewToolPane::OnZoomItemChosen(int index) {
  const ZoomItem* pItem = GetZoomItem(index);
  if (!pItem)
    return;
  if (pItem->nPercent > 0) {
    RequestZoom(kZoomFactor, pItem->nPercent / 100.0);
    return;
  }
  if (pItem->nFitIndex >= 0 && pItem->nFitIndex < 4)
    RequestZoom(kZoomFitModes[pItem->nFitIndex], 0);
}

void CPE_PreViewToolPane::OnPageNumberEntered(const QString& text) {
  // A labelled document takes labels, as the toolbar's box does.
  if (m_pView && m_pView->GetPageLabelText(m_pView->GetCurrentPage(), nullptr)) {
    const int page = m_pView->ParsePageNumber(platform::FromQString(text));
    if (page >= 1)
      RequestPage(page - 1);
    else
      SetPageNumber(m_pView->GetCurrentPage());
    return;
  }
  // Leading digits as a decimal number; anything else reads as 0.
  int n = 0;
  const QString trimmed = text.trimmed();
  for (QChar c : trimmed) {
    if (!c.isDigit() || n > 100000000)
      break;
    n = n * 10 + c.digitValue();
  }
  if (n - 1 >= 0)
    RequestPage(n - 1);
}

void CPE_PreViewToolPane::RequestZoom(int nMode, double factor) {
  if (m_pView)
    m_pView->SetZoom(nMode, factor);
}

void CPE_PreViewToolPane::RequestPage(int nPage) {
  // The view ignores pages beyond the last.
  if (m_pView && nPage < m_pView->GetPageCount())
    m_pView->GotoPage(nPage, nullptr);
}

void CPE_PreViewToolPane::PaintStrip(QPainter& painter) {
  CPE_ToolPane::PaintStrip(painter);
  // The separator between the page controls and the slider.
  painter.fillRect(QRect(277 + m_nExtraWidth, 5, 2, 32), ColorFromRef(0xFAFAFA));
}
