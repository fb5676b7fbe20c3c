/*
 * Implements a strip of flat buttons, laid out in a row or a column and painted by the strip
 * itself. Append stores each button and RecalcLayout gives it the rectangle that painting, hit
 * testing and tooltips share. A button's state changes from two sides: the mouse handlers move the
 * hot state, and OnIdleUpdateCmdUI asks the enable and check callbacks, driven by an attached
 * update pass or by a timer of the strip's own. A click needs press and release on the same button
 * and ends in the button's callback or in a command message to the owner; drop-downs run on the
 * press.
 */
#include "app/shell/CPE_ToolPane.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "app/ui/uimgr/ui_windows.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr uint32_t kHotFill = 0xBEDCFA;  // fill of hot and checked buttons
constexpr uint32_t kDisabledText = 0x7D7D7D;
constexpr uint32_t kSeparatorFill = 0xFAFAFA;
constexpr uint32_t kReadModeFill = 0x363636;
// Caption offsets from the button's left edge, with and without an image.
constexpr int kTextOffsetWithImage = 40;
constexpr int kTextOffsetNoImage = 5;
constexpr int kImageOffset = 5;

}  // namespace

// The lowest byte is red: 0xBEDCFA gives red 250, green 220, blue 190.
QColor ColorFromRef(uint32_t colorRef) {
  return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------
// Buttons

CPE_ToolPaneBtn::~CPE_ToolPaneBtn() {
  // Tied to the button's destruction, so user data is released once, whether the buttons are
  // removed or the strip goes.
  if (m_Release)
    m_Release(m_UserData);
}

// The hot state falls back to the normal picture, the checked state does not. A null result means
// no picture, and DrawWith then starts the caption at offset 5 instead of 40.
const CFX_DIBitmap* CPE_ToolPaneBtn::ImageForState() const {
  switch (m_nState) {
    case kNormal:
      return m_pNormalImage;
    case kHot:
      return m_pHotImage ? m_pHotImage : m_pNormalImage;
    case kChecked:
      return m_pHotImage;
    default:
      return m_pDisabledImage;
  }
}

void CPE_ToolPaneBtn::DrawWith(QPainter& painter, const QFont& font, uint32_t normalFill,
                               uint32_t hotFill, const QColor* pLineColor, const QColor* pTextColor) {
  // A rectangle is empty until RecalcLayout has placed the button.
  if (m_Rect.isEmpty())
    return;
  painter.save();
  painter.fillRect(m_Rect, ColorFromRef(normalFill));
  if (m_bSeparator) {
    painter.fillRect(m_Rect, ColorFromRef(kSeparatorFill));
    painter.restore();
    return;
  }
  const bool hot = m_nState == kHot || m_nState == kChecked;
  painter.fillRect(m_Rect, ColorFromRef(hot ? hotFill : normalFill));
  // An explicit text colour wins over the disabled grey too. The comparison relies on the disabled
  // state having a higher number than normal, hot and checked.
  const QColor textColor =
      pTextColor ? *pTextColor : ColorFromRef(m_nState >= kDisabled ? kDisabledText : m_TextColor);
  const CFX_DIBitmap* pImage = ImageForState();
  if (pImage) {
    const QImage image = ImageFromBitmap(pImage);
    // Centred by halves: a button at top 5 with height 36 and a picture of 24 gives 5 + 18 - 12 =
    // 11.
    const int y = m_Rect.top() + m_Rect.height() / 2 - image.height() / 2;
    painter.drawImage(QPoint(m_Rect.left() + kImageOffset, y), image);
  }
  if (!m_Text.IsEmpty()) {
    QRect textRect = m_Rect;
    textRect.setLeft(m_Rect.left() + (pImage ? kTextOffsetWithImage : kTextOffsetNoImage));
    painter.setFont(font);
    painter.setPen(textColor);
    // Keeps a long caption from running into the next button; the restore at the end lifts the
    // clip again.
    painter.setClipRect(m_Rect);
    const QString text = platform::ToQString(m_Text);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (m_bUnderline) {
      const QFontMetrics metrics(font);
      const int textWidth = metrics.horizontalAdvance(text);
      const int textHeight = metrics.height();
      // Two pixels below the bottom of the centred text: top 5, height 30 and text height 24 give
      // 5 + 30 - 3 + 2 = 34, the last row still inside the clip.
      const int y = m_Rect.top() + m_Rect.height() - (m_Rect.height() - textHeight) / 2 + 2;
      painter.setPen(pLineColor ? *pLineColor : textColor);
      painter.drawLine(textRect.left(), y, textRect.left() + textWidth, y);
    }
  }
  painter.restore();
}

void CPE_ToolPaneBtn::Draw(QPainter& painter, const QFont& font, uint32_t background) {
  DrawWith(painter, font, background, kHotFill, nullptr, nullptr);
}

// Either output may be null. Without a picture, a caption 60 wide gives 73: it is drawn from 5 to
// 65 and 8 pixels stay free at its right.
void CPE_ToolPaneBtn::Measure(const QFont& font, int* pWidth, int* pHeight) {
  const QFontMetrics metrics(font);
  const QString text = platform::ToQString(m_Text);
  const CFX_DIBitmap* pImage = ImageForState();
  const int imageWidth = pImage ? pImage->GetWidth() : 0;
  if (pWidth)
    *pWidth = imageWidth + (text.isEmpty() ? 0 : metrics.horizontalAdvance(text)) + 13;
  if (pHeight)
    *pHeight = std::max(pImage ? pImage->GetHeight() : 0, metrics.height());
}

void CPE_ReadModeBarBtn::Draw(QPainter& painter, const QFont& font, uint32_t background) {
  (void)background;
  // Dark in every state; the caption keeps the bar's light text.
  const QColor line(Qt::black);
  const QColor text(0xFB, 0xFB, 0xFB);
  // Passing the same fill twice removes the hover highlight, and the explicit text colour keeps a
  // disabled caption light as well.
  DrawWith(painter, font, kReadModeFill, kReadModeFill, &line, &text);
}

// ---------------------------------------------------------------------------
// The strip

CPE_ToolPane::CPE_ToolPane(QWidget* pParent) : QWidget(pParent) {
  // Without tracking, Qt sends move events just while a mouse button is held, and hovering would
  // not highlight anything.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_Font.setFamily(QStringLiteral("Arial"));
  m_Font.setPixelSize(m_nFontHeight);
  m_Font.setWeight(static_cast<QFont::Weight>(m_nFontWeight));
  m_Font.setStyleHint(QFont::SansSerif);
}

CPE_ToolPane::~CPE_ToolPane() { RemoveAllButtons(); }

void CPE_ToolPane::SetFontHeight(int nHeight) {
  m_nFontHeight = nHeight;
  // Does not lay the strip out again. With automatic sizing, set the font before adding buttons,
  // or the widths stay as measured until the next RecalcLayout.
  m_Font.setPixelSize(std::max(1, nHeight));
}

void CPE_ToolPane::SetFontWeight(int nWeight) {
  m_nFontWeight = nWeight;
  // Clamped to 1 to 1000, the range of weights QFont accepts.
  m_Font.setWeight(static_cast<QFont::Weight>(std::clamp(nWeight, 1, 1000)));
}

// Common end of the four add methods: takes over the button, fills it from pInfo or, when that is
// null, from the single arguments, and returns its zero-based index. The button's destructor does
// not free the bitmaps, so whoever supplies them has to keep them alive as long as the button.
int CPE_ToolPane::Append(std::unique_ptr<CPE_ToolPaneBtn> pButton, const PDE_ToolPaneButtonInfo* pInfo,
                         CFX_DIBitmap* pHot, CFX_DIBitmap* pDisabled, CFX_DIBitmap* pNormal, int nCommand,
                         const CFX_ByteString& name, const CFX_WideString& text, int bUnderline,
                         int bSeparator) {
  CPE_ToolPaneBtn& button = *pButton;
  if (pInfo) {
    // Module buttons: one image for all states, a hot image when given.
    button.m_pHotImage = pInfo->pHotBitmap;
    button.m_pDisabledImage = pInfo->pBitmap;
    button.m_pNormalImage = pInfo->pBitmap;
    button.m_Name = pInfo->name;
    button.m_Text = pInfo->title;
    button.m_Tooltip = pInfo->tooltip;
    button.m_bSeparator = pInfo->nAttribute1 != 0 ? 1 : 0;
    // The callback field is untyped here, so the module must have stored a function with exactly
    // the PDE_DropDownProc signature.
    button.m_DropDown = reinterpret_cast<PDE_DropDownProc>(pInfo->pCallback1);
    button.m_Execute = pInfo->execute;
    button.m_Enable = pInfo->enabled;
    button.m_Check = pInfo->checked;
    button.m_Release = pInfo->release;
    button.m_UserData = pInfo->userData;
    // Module buttons act through their callbacks and have no command number.
    button.m_nCommand = -1;
    button.m_bUnderline = 0;
  } else {
    button.m_pHotImage = pHot;
    button.m_pDisabledImage = pDisabled;
    button.m_pNormalImage = pNormal;
    button.m_nCommand = nCommand;
    button.m_Name = name;
    button.m_Text = text;
    button.m_bUnderline = bUnderline;
    button.m_bSeparator = bSeparator;
  }
  button.m_TextColor = m_TextColor;
  m_Buttons.push_back(std::move(pButton));
  // Laid out after each addition, so rectangles are valid as soon as an add method returns.
  RecalcLayout();
  return static_cast<int>(m_Buttons.size()) - 1;
}

int CPE_ToolPane::AddButton(const PDE_ToolPaneButtonInfo& info) {
  return Append(std::make_unique<CPE_ToolPaneBtn>(), &info, nullptr, nullptr, nullptr, -1, {}, {}, 0, 0);
}

int CPE_ToolPane::AddCommandButton(CFX_DIBitmap* pHot, CFX_DIBitmap* pDisabled, CFX_DIBitmap* pNormal,
                                   int nCommand, const CFX_ByteString& name, const CFX_WideString& text,
                                   int bUnderline, int bSeparator) {
  return Append(std::make_unique<CPE_ToolPaneBtn>(), nullptr, pHot, pDisabled, pNormal, nCommand, name, text,
                bUnderline, bSeparator);
}

// Returns the index plus one, unlike AddButton: the first button gives 1 here and 0 there.
// Subtract one before calling GetButton.
int CPE_ToolPane::AddReadModeButton(const PDE_ToolPaneButtonInfo& info) {
  return Append(std::make_unique<CPE_ReadModeBarBtn>(), &info, nullptr, nullptr, nullptr, -1, {}, {}, 0, 0) +
         1;
}

int CPE_ToolPane::AddReadModeCommandButton(CFX_DIBitmap* pHot, CFX_DIBitmap* pDisabled,
                                           CFX_DIBitmap* pNormal, int nCommand, const CFX_ByteString& name,
                                           const CFX_WideString& text, int bUnderline, int bSeparator) {
  return Append(std::make_unique<CPE_ReadModeBarBtn>(), nullptr, pHot, pDisabled, pNormal, nCommand, name,
                text, bUnderline, bSeparator) +
         1;
}

void CPE_ToolPane::RemoveAllButtons() {
  // Points into m_Buttons, so it must be cleared before the buttons go.
  m_pPressed = nullptr;
  // Each button's release callback runs as it goes.
  std::vector<std::unique_ptr<CPE_ToolPaneBtn>> buttons;
  // Swapped out first, so a release callback that reaches back into the strip finds an empty list
  // and not one being destroyed.
  buttons.swap(m_Buttons);
  buttons.clear();
  update();
}

// With duplicate names the button added first is found.
CPE_ToolPaneBtn* CPE_ToolPane::FindButtonByName(const CFX_ByteString& name) const {
  for (const auto& pButton : m_Buttons) {
    if (pButton->m_Name == name)
      return pButton.get();
  }
  return nullptr;
}

CPE_ToolPaneBtn* CPE_ToolPane::GetButton(int index) const {
  // Accepts the -1 of HitTest and turns it into null, which the mouse handlers rely on.
  return index >= 0 && index < CountButtons() ? m_Buttons[static_cast<size_t>(index)].get() : nullptr;
}

int CPE_ToolPane::ContentWidth() const {
  int right = 0;
  // Uses left plus width since QRect::right() is one less. Two buttons of 100 with a gap of 2 end
  // at 212, so the result is 222; an empty strip gives 10.
  for (const auto& pButton : m_Buttons)
    right = std::max(right, pButton->m_Rect.left() + pButton->m_Rect.width());
  return right + 10;
}

int CPE_ToolPane::HitTest(const QPoint& point) const {
  for (size_t i = 0; i < m_Buttons.size(); ++i) {
    if (m_Buttons[i]->m_Rect.contains(point))
      return static_cast<int>(i);
  }
  return -1;
}

// Places the buttons in the order they were added. In a row of height 40 with buttons of 30 by 150
// and a gap of 2, y is 5 and x runs 10, 162, 314. In a column with height 36 and gap 2, y runs 5,
// 43, 81. A separator takes 2 pixels of width, and in a column 1 of height.
void CPE_ToolPane::RecalcLayout() {
  const QRect client = rect();
  int x = client.left() + 10;
  int y = m_bVertical ? 5 : (client.height() - m_nButtonHeight) / 2;
  for (const auto& pButton : m_Buttons) {
    int width = m_nDefaultWidth;
    if (pButton->m_bSeparator) {
      width = 2;
    } else if (m_bAutoSize) {
      int measured = 0;
      pButton->Measure(m_Font, &measured, nullptr);
      width = measured;
    }
    const int height = pButton->m_bSeparator && m_bVertical ? 1 : m_nButtonHeight;
    pButton->m_Rect = QRect(QPoint(x, y), QSize(width, height));
    if (m_bVertical)
      y += height + m_nGap;
    else
      x += width + m_nGap;
  }
  if (m_bRightToLeft && !m_bVertical) {
    // Mirrored: a button's new left edge is the client width minus its right edge.
    for (const auto& pButton : m_Buttons) {
      // In a client 300 wide, a button from 10 to 110 moves to 300 - 110 = 190. Columns are not
      // mirrored.
      const int right = pButton->m_Rect.left() + pButton->m_Rect.width();
      pButton->m_Rect.moveLeft(client.width() - right);
    }
  }
  update();
}

void CPE_ToolPane::PaintStrip(QPainter& painter) {
  painter.fillRect(rect(), ColorFromRef(m_Background));
  for (const auto& pButton : m_Buttons)
    pButton->Draw(painter, m_Font, m_ButtonBackground);
}

// Needs no paint event, so CPE_StartupWnd::Render can use it to compose the whole panel.
QImage CPE_ToolPane::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintStrip(painter);
  return image;
}

void CPE_ToolPane::paintEvent(QPaintEvent* event) {
  (void)event;
  // Drawn off-screen first, then copied, so the strip never flickers.
  const QImage image = Render();
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void CPE_ToolPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A row is centred in the client height and a mirrored one depends on the width, so both must be
  // worked out again.
  RecalcLayout();
}

void CPE_ToolPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a command-update pulse the strip polls its callbacks itself.
  if (!m_pIdleSource && !m_pIdleTimer) {
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(kIdleFallbackMs);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { OnIdleUpdateCmdUI(); });
    m_pIdleTimer->start();
  }
}

void CPE_ToolPane::AttachIdleSource(CPE_ToolbarUpdatePass* pSource) {
  // Attaching the same source again would add a second connection and poll the callbacks twice per
  // pass.
  if (!pSource || m_pIdleSource == pSource)
    return;
  if (m_pIdleSource)
    disconnect(m_pIdleSource, nullptr, this, nullptr);
  m_pIdleSource = pSource;
  // The timer must go, or the strip would be polled by timer and pulse alike; deleting null is
  // harmless.
  delete m_pIdleTimer;
  m_pIdleTimer = nullptr;
  connect(pSource, &CPE_ToolbarUpdatePass::passRan, this, [this] { OnIdleUpdateCmdUI(); });
}

void CPE_ToolPane::RepaintButton(CPE_ToolPaneBtn* pButton) {
  if (pButton)
    update(pButton->m_Rect);
}

// Polls the callbacks and returns 1 when it scheduled a repaint. Buttons with neither an enable
// nor a check callback, such as those from AddCommandButton, keep their state, so their hover
// highlight lasts.
int CPE_ToolPane::OnIdleUpdateCmdUI() {
  bool repaint = false;
  for (const auto& pButton : m_Buttons) {
    CPE_ToolPaneBtn& button = *pButton;
    // Read before the enable branch resets the state; the check branch below compares with what
    // was shown before this pass.
    const int previous = button.m_nState;
    if (button.m_Enable) {
      if (!button.m_Enable(button.m_UserData)) {
        button.m_nState = CPE_ToolPaneBtn::kDisabled;
        repaint = repaint || previous == CPE_ToolPaneBtn::kNormal || previous == CPE_ToolPaneBtn::kChecked;
        // A disabled button is not asked whether it is checked, so disabled wins over checked.
        continue;
      }
      button.m_nState = CPE_ToolPaneBtn::kNormal;
      repaint = repaint || previous == CPE_ToolPaneBtn::kChecked || previous == CPE_ToolPaneBtn::kDisabled;
    }
    if (button.m_Check) {
      if (button.m_Check(button.m_UserData)) {
        button.m_nState = CPE_ToolPaneBtn::kChecked;
        repaint = repaint || previous != CPE_ToolPaneBtn::kChecked;
      } else if (previous == CPE_ToolPaneBtn::kChecked) {
        button.m_nState = CPE_ToolPaneBtn::kNormal;
        repaint = true;
      }
    }
  }
  if (repaint)
    update();
  return repaint ? 1 : 0;
}

// Notes the left release without consuming it: returning false lets the event go on to its real
// target.
bool CPE_ToolPane::ReleaseWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    released = true;
  return false;
}

// Moves the highlight between buttons. The old hot button returns to normal, and the one under the
// pointer turns hot if it was normal, so a disabled button never lights up.
void CPE_ToolPane::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  setCursor(Qt::ArrowCursor);
  m_nTrackingFlags |= kTrackingActive;
  const int index = HitTest(event->position().toPoint());
  CPE_ToolPaneBtn* pUnder = GetButton(index);
  CPE_ToolPaneBtn* pHot = nullptr;
  for (const auto& pButton : m_Buttons) {
    if (pButton->m_nState == CPE_ToolPaneBtn::kHot) {
      pHot = pButton.get();
      break;
    }
  }
  if (pUnder && (pUnder->m_nState == CPE_ToolPaneBtn::kHot || pUnder->m_nState == CPE_ToolPaneBtn::kChecked))
    return;
  if (!pUnder && !pHot)
    return;
  if (pHot) {
    pHot->m_nState = CPE_ToolPaneBtn::kNormal;
    RepaintButton(pHot);
  }
  if (pUnder && pUnder->m_nState == CPE_ToolPaneBtn::kNormal) {
    pUnder->m_nState = CPE_ToolPaneBtn::kHot;
    RepaintButton(pUnder);
  }
}

void CPE_ToolPane::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  m_nTrackingFlags &= ~(kTrackingActive | 1);
  // Checked buttons stay as they are; just the hover highlight ends when the pointer goes.
  for (const auto& pButton : m_Buttons) {
    if (pButton->m_nState == CPE_ToolPaneBtn::kHot) {
      pButton->m_nState = CPE_ToolPaneBtn::kNormal;
      RepaintButton(pButton.get());
      break;
    }
  }
}

bool CPE_ToolPane::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* pHelp = static_cast<QHelpEvent*>(event);
    const CPE_ToolPaneBtn* pButton = GetButton(HitTest(pHelp->pos()));
    if (pButton && !pButton->m_Tooltip.IsEmpty())
      QToolTip::showText(pHelp->globalPos(), platform::ToQString(pButton->m_Tooltip), this, pButton->m_Rect);
    else
      QToolTip::hideText();
    // Counts as handled even without a tooltip, so the base class does not act on it too.
    return true;
  }
  return QWidget::event(event);
}

void CPE_ToolPane::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton)
    return;
  // A press stays recorded when its release falls outside the button, so this may still name a
  // button from an earlier press.
  CPE_ToolPaneBtn* pPrevious = m_pPressed;
  m_pPressed = GetButton(HitTest(event->position().toPoint()));
  if (m_pPressed == pPrevious)
    return;
  if (m_pPressed && m_pPressed->m_DropDown) {
    m_pPressed->m_nState = CPE_ToolPaneBtn::kNormal;
    RepaintButton(m_pPressed);
    const QRect r = m_pPressed->m_Rect;
    const QPoint topLeft = mapToGlobal(r.topLeft());
    // The corner lies just outside the button. With the strip at 200, 100 on the screen, a button
    // at 10, 5 of 150 by 30 gives left 210, top 105, right 360 and bottom 135; right to left, the
    // callback gets 360 as left and 210 as right.
    const QPoint bottomRight = mapToGlobal(QPoint(r.left() + r.width(), r.top() + r.height()));
    int left = topLeft.x();
    int right = bottomRight.x();
    if (m_bRightToLeft)
      std::swap(left, right);
    // A drop-down that shows a menu (and the work the menu starts) takes
    // the release of this press: the press is then over, and the next press
    // on the button opens it again instead of waiting for a release.
    ReleaseWatch watch;
    qApp->installEventFilter(&watch);
    // The callback may run a menu's event loop in which the strip itself is deleted, so members
    // may be touched afterwards only while this pointer is still set.
    QPointer<CPE_ToolPane> self(this);
    m_pPressed->m_DropDown(m_pPressed->m_UserData, left, topLeft.y(), right, bottomRight.y());
    // Must happen before watch leaves the scope, since the application would otherwise hold a
    // filter that no longer exists.
    qApp->removeEventFilter(&watch);
    if (self && watch.released)
      m_pPressed = nullptr;
    return;
  }
  // The button of an earlier press loses its highlight before the new one gets it; a press on a
  // gap clears it as well.
  if (pPrevious) {
    pPrevious->m_nState = CPE_ToolPaneBtn::kNormal;
    RepaintButton(pPrevious);
  }
  if (m_pPressed) {
    m_pPressed->m_nState = CPE_ToolPaneBtn::kHot;
    RepaintButton(m_pPressed);
  }
}

void CPE_ToolPane::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton)
    return;
  CPE_ToolPaneBtn* pUnder = GetButton(HitTest(event->position().toPoint()));
  // Pressing one button and letting go over another, or over a gap, triggers nothing.
  if (!pUnder || pUnder != m_pPressed)
    return;
  // Cleared before the action runs, because a callback or command may rebuild the buttons, as
  // RefreshRecentFiles does, or delete the strip. For the same reason nothing here touches the
  // strip or the button after the call.
  m_pPressed = nullptr;
  if (pUnder->m_Execute) {
    pUnder->m_Execute(pUnder->m_UserData);
  } else if (pUnder->m_DropDown) {
    // The drop-down ran when the button went down.
  } else if (m_hOwner) {
    // The low word of WM_COMMAND's first parameter carries the command and the high word stays 0;
    // a recent-file command such as 58001 fits in 16 bits.
    platform::SendMessage(m_hOwner, WM_COMMAND, static_cast<WPARAM>(pUnder->m_nCommand & 0xFFFF), 0);
  }
}
