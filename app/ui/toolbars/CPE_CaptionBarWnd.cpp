/*
 * Lays out an icon, wrapping text, buttons and an optional close button in one row, and paints its
 * own ground and bottom line. Button images sit in a list that only grows, so an index from
 * AddImage stays valid for later AddButton and SetButtonText calls. Widgets and image indices are
 * kept in two maps under the same button name. The close button and the timer only hide the strip,
 * so it can be shown again.
 */
#include "app/ui/toolbars/CPE_CaptionBarWnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "app/ui/skin/skin_colors.h"
#include "platform/ui/MessageWindow.h"

namespace {

QColor ColorOf(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

}  // namespace

CPE_CaptionBarWnd::CPE_CaptionBarWnd(QWidget* pParent, DWORD dwBarStyle, int nControlId)
    : QFrame(pParent), m_dwBarStyle(dwBarStyle), m_nControlId(nControlId),
      m_pIcon(new QLabel(this)), m_pText(new QLabel(this)), m_pButtons(new QHBoxLayout()),
      m_pHideTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("fvCaptionBar"));
  // paintEvent fills the whole ground itself.
  setAutoFillBackground(false);
  auto* pLayout = new QHBoxLayout(this);
  pLayout->setContentsMargins(6, 3, 4, 3);
  pLayout->setSpacing(6);
  m_pIcon->hide();
  pLayout->addWidget(m_pIcon);
  m_pText->setWordWrap(true);
  QPalette palette = m_pText->palette();
  palette.setColor(QPalette::WindowText, ColorOf(skin::kMessageBarText));
  m_pText->setPalette(palette);
  // The stretch of 1 gives the text all spare width and pushes the buttons to the far end.
  pLayout->addWidget(m_pText, 1);
  m_pButtons->setSpacing(4);
  // A layout of their own keeps buttons added later in front of the close button.
  pLayout->addLayout(m_pButtons);
  if (dwBarStyle & kHideInPlace) {
    m_pClose = new QToolButton(this);
    m_pClose->setText(QStringLiteral("\u00D7"));
    m_pClose->setAutoRaise(true);
    connect(m_pClose, &QToolButton::clicked, this, [this]() { hide(); });
    pLayout->addWidget(m_pClose);
  }
  m_pHideTimer->setSingleShot(true);
  connect(m_pHideTimer, &QTimer::timeout, this, [this]() { hide(); });
}

void CPE_CaptionBarWnd::SetMessageText(const QString& text, int nOption1, int nOption2) {
  m_pText->setText(text);
  // Both options are only stored as a property; setting them does not change the label's layout
  // here.
  m_pText->setProperty("fvTextOptions", QPoint(nOption1, nOption2));
}

QString CPE_CaptionBarWnd::GetMessageText() const { return m_pText->text(); }

void CPE_CaptionBarWnd::SetIconImage(const QPixmap& icon) {
  m_pIcon->setPixmap(icon);
  // A hidden label takes no room in the row, so the text moves up to the edge when there is no
  // icon.
  m_pIcon->setVisible(!icon.isNull());
}

bool CPE_CaptionBarWnd::HasIcon() const { return !m_pIcon->pixmap().isNull(); }

void CPE_CaptionBarWnd::SetCloseText(const QString& text) {
  // Strips created without kHideInPlace have no close button.
  if (!m_pClose) return;
  m_pClose->setToolTip(text);
  m_pClose->setAccessibleName(text);
}

// Values are kept for GetOption only, since painting and layout do not read them. Indices outside
// 0 to 2 are ignored.
void CPE_CaptionBarWnd::SetOption(int nWhich, int nValue) {
  if (nWhich >= 0 && nWhich < 3) m_Options[nWhich] = nValue;
}

int CPE_CaptionBarWnd::GetOption(int nWhich) const { return nWhich >= 0 && nWhich < 3 ? m_Options[nWhich] : 0; }

int CPE_CaptionBarWnd::AddImage(const QPixmap& image) {
  if (image.isNull()) return -1;
  QPixmap sized = image;
  // Later images are stretched to the first one's size without keeping proportions: after a 16 x
  // 16 image, one of 24 x 20 is stored as 16 x 16.
  if (!m_Images.empty() && image.size() != m_Images.front().size())
    sized = image.scaled(m_Images.front().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  m_Images.push_back(sized);
  return CountImages() - 1;
}

void CPE_CaptionBarWnd::AddButton(const CFX_ByteString& name, const QString& title, int nCmdId, int nImage,
                                  int nType, bool bRelayout) {
  auto* pButton = new QToolButton(this);
  pButton->setProperty("fvMessageBarButton", true);
  pButton->setProperty("fvCommandId", nCmdId);
  // A nonzero type marks a drop-down button, shown by a small arrow after the title.
  pButton->setText(nType ? title + QStringLiteral(" \u25BE") : title);
  pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  if (nImage >= 0 && nImage < CountImages()) pButton->setIcon(QIcon(m_Images[static_cast<size_t>(nImage)]));
  connect(pButton, &QToolButton::clicked, this, [this, nCmdId]() {
    // The owner is read at click time, so SetOwnerWindow also affects buttons that exist already.
    // With no owner the click is dropped.
    HWND hTarget = m_hOwner;
    if (hTarget) platform::SendMessage(hTarget, WM_COMMAND, static_cast<WPARAM>(nCmdId), 0);
  });
  m_pButtons->addWidget(pButton);
  m_ButtonWidgets[name] = pButton;
  m_ButtonImages[name] = nImage;
  if (bRelayout) updateGeometry();
}

QToolButton* CPE_CaptionBarWnd::FindButton(const CFX_ByteString& name) const {
  auto it = m_ButtonWidgets.find(name);
  return it == m_ButtonWidgets.end() ? nullptr : it->second;
}

int CPE_CaptionBarWnd::GetButtonImage(const CFX_ByteString& name) const {
  auto it = m_ButtonImages.find(name);
  return it == m_ButtonImages.end() ? -1 : it->second;
}

void CPE_CaptionBarWnd::SetButtonText(const CFX_ByteString& name, const QString& text, int nImage) {
  QToolButton* pButton = FindButton(name);
  if (!pButton) return;
  pButton->setText(text);
  // An index outside the list, such as -1, changes the text alone and keeps the present icon.
  if (nImage >= 0 && nImage < CountImages()) {
    pButton->setIcon(QIcon(m_Images[static_cast<size_t>(nImage)]));
    m_ButtonImages[name] = nImage;
  }
  updateGeometry();
  update();
}

void CPE_CaptionBarWnd::SetButtonTooltip(const CFX_ByteString& name, const QString& text) {
  if (QToolButton* pButton = FindButton(name)) pButton->setToolTip(text);
}

void CPE_CaptionBarWnd::SetButtonState(const CFX_ByteString& name, int nValue) {
  QToolButton* pButton = FindButton(name);
  if (!pButton) return;
  // Must come before setChecked, which Qt ignores on a button that is not checkable.
  pButton->setCheckable(true);
  pButton->setChecked(nValue != 0);
  // Keeps the number itself, as the checked state holds only yes or no: a value of 2 shows the
  // button pressed and reads back as 2.
  pButton->setProperty("fvState", nValue);
  updateGeometry();
  pButton->update();
}

int CPE_CaptionBarWnd::GetButtonState(const CFX_ByteString& name) const {
  QToolButton* pButton = FindButton(name);
  return pButton ? pButton->property("fvState").toInt() : 0;
}

// Shares the pressed look with SetButtonState, so the later call decides it. After state 1 and
// then flag 0 the button looks released, while GetButtonState still returns 1.
void CPE_CaptionBarWnd::SetButtonFlag(const CFX_ByteString& name, int nValue) {
  QToolButton* pButton = FindButton(name);
  if (!pButton) return;
  // The button shows pressed while the flag is set (the message bar's
  // "Highlight Fields" while fields are highlighted).
  pButton->setCheckable(true);
  pButton->setChecked(nValue != 0);
  pButton->update();
}

QRect CPE_CaptionBarWnd::ButtonRect(const CFX_ByteString& name) const {
  QToolButton* pButton = FindButton(name);
  return pButton ? pButton->geometry() : QRect();
}

void CPE_CaptionBarWnd::HideAfter(int nMilliseconds) {
  // Zero or less neither hides the strip at once nor stops a countdown that is running.
  if (nMilliseconds <= 0) return;
  m_pHideTimer->start(nMilliseconds);
}

void CPE_CaptionBarWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorOf(skin::kMessageBarFill));
  painter.setPen(ColorOf(skin::kMessageBarEdit));
  // QRect::bottomLeft and bottomRight lie in the last pixel row, so the line falls inside the
  // strip.
  painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
