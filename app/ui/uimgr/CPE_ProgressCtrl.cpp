#include "app/ui/uimgr/CPE_ProgressCtrl.h"

#include <QApplication>
#include <QBitmap>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "app/ui/skin/CFXGradientProgressCtrl.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_layout_direction.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr int kEdge = 2;            // SM_CXEDGE, SM_CYEDGE
constexpr int kCancelImageId = 406;
constexpr int kCornerEllipse = 8;

QColor ToQColor(COLORREF color) { return QColor(FxGetR(color), FxGetG(color), FxGetB(color)); }

bool IsRightToLeftUI() {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  IPDE_App* pApp = pUIMgr ? pUIMgr->GetApp() : nullptr;
  return pApp && pApp->IsRTLLanguage();
}

QRect ScreenRectOf(const QWidget* pWidget) {
  if (pWidget->isWindow()) return pWidget->frameGeometry();
  return QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
}

}  // namespace

CMyStatic::CMyStatic(QWidget* pParent) : QLabel(pParent) {
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, ToQColor(CPDE_SkinStyel::GetProgressColors().messageText));
  setPalette(pal);
}

CPE_ProgressCtrl::CPE_ProgressCtrl(QWidget* pParent, const CFX_WideString& baseTitle,
                                   int bShowCancel, int nOwnerLevel)
    : QWidget(pParent, Qt::Tool | Qt::FramelessWindowHint),
      m_bShowCancel(bShowCancel),
      m_BaseTitle(baseTitle),
      m_CancelText(u" Cancel "),
      m_nOwnerLevel(nOwnerLevel),
      m_pFocusWnd(QApplication::focusWidget()),
      m_pOwner(pParent) {
  setWindowTitle(platform::ToQString(baseTitle));
  setCursor(Qt::BusyCursor);
  setAttribute(Qt::WA_ShowWithoutActivating);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  font.setWeight(QFont::Normal);
  setFont(font);
  // Mirrored when the owner's top-level window is.
  if (pParent && IsLayoutMirrored(pParent->window())) setLayoutDirection(Qt::RightToLeft);

  m_pMessage = new CMyStatic(this);
  m_pMessage->setObjectName(QStringLiteral("11"));
  m_pBar = new CFXGradientProgressCtrl(this);
  m_pBar->setObjectName(QStringLiteral("12"));
  m_pCancelBtn = new QPushButton(this);
  m_pCancelBtn->setObjectName(QStringLiteral("10"));
  m_pCancelBtn->setFlat(true);
  const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon");
  const QImage image = module ? module->LoadImage(kCancelImageId) : QImage();
  if (!image.isNull()) {
    m_pCancelBtn->setIcon(QIcon(QPixmap::fromImage(image)));
    m_pCancelBtn->setIconSize(image.size());
  } else {
    m_pCancelBtn->setText(platform::ToQString(m_CancelText).trimmed());
  }
  connect(m_pCancelBtn, &QPushButton::clicked, this, [this]() { OnCancel(); });
  m_pBar->SetRange32(0, 100);
  LayoutChildren();
  PlaceAtOwner();
  show();
}

CPE_ProgressCtrl::~CPE_ProgressCtrl() {
  if (m_bModal) {
    m_bModal = 0;
    if (m_pDisabledWnd) m_pDisabledWnd->setEnabled(true);
  }
  hide();
  if (m_pFocusWnd) m_pFocusWnd->setFocus();
}

void CPE_ProgressCtrl::LayoutChildren() {
  const QFontMetrics metrics(font());
  QString sample = QStringLiteral("M");
  for (int i = 1; i < m_nMessageLines; ++i) sample += QStringLiteral("\nM");
  const int lineHeight = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::TextDontClip, sample).height();
  const QRect message(1, 1, kLayoutWidth, lineHeight);
  m_pMessage->setGeometry(message);

  const int placeWidth =
      metrics.horizontalAdvance(platform::ToQString(m_CancelText) + QStringLiteral("  ")) + 4 * kEdge;
  const int buttonLeft = message.right() + 1 - placeWidth;
  const int buttonTop = message.bottom() + 2;
  QSize buttonSize = m_pCancelBtn->iconSize();
  if (m_pCancelBtn->icon().isNull())
    buttonSize = QSize(metrics.horizontalAdvance(m_pCancelBtn->text()) + 2 * kEdge, metrics.height());
  buttonSize += QSize(2, 1);
  // The window is narrower than the message line: a button wider than its
  // place moves left until it ends inside the window, whole.
  const int windowWidth = kLayoutWidth - 28;
  const int left = std::min(buttonLeft, windowWidth - kEdge - buttonSize.width());
  const QRect button(QPoint(left, buttonTop), buttonSize);
  m_pCancelBtn->setGeometry(button);
  m_pCancelBtn->setVisible(m_bShowCancel != 0);

  const QRect bar(message.left(), button.top() + kEdge, button.left() - 1 - message.left(),
                  button.height() - 2 * kEdge);
  m_pBar->setGeometry(bar);

  setFixedSize(windowWidth, lineHeight + 32);
  QBitmap mask(size());
  mask.fill(Qt::color0);
  QPainter painter(&mask);
  painter.setBrush(Qt::color1);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(rect(), kCornerEllipse / 2.0, kCornerEllipse / 2.0);
  painter.end();
  setMask(mask);
}

void CPE_ProgressCtrl::PlaceAtOwner() {
  QWidget* pOwner = m_pOwner.data();
  if (pOwner && m_nOwnerLevel != 1) pOwner = pOwner->parentWidget();
  if (!pOwner) return;
  const QRect owner = ScreenRectOf(pOwner);
  const int x = IsRightToLeftUI() ? owner.left() + 65 : owner.right() + 1 - width() - 40;
  const int y = owner.bottom() + 1 - height() - 45;
  // Whole on the screen the owner is on, however large or far out the
  // owner is.
  QPoint at(x, y);
  const QScreen* screen = QGuiApplication::screenAt(owner.center());
  if (!screen) screen = pOwner->screen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    at.setX(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - height())));
  }
  move(at);
}

void CPE_ProgressCtrl::MakeModal() {
  QWidget* pTop = nullptr;
  for (QWidget* w = parentWidget(); w && w->isEnabled(); w = w->parentWidget()) pTop = w;
  if (pTop) {
    m_pDisabledWnd = pTop;
    pTop->setEnabled(false);
  }
  setEnabled(true);
  m_bModal = 1;
}

void CPE_ProgressCtrl::SetText(const CFX_WideString& text) {
  const QString old = m_pMessage->text().trimmed();
  QString shown = platform::ToQString(text);
  if (shown.size() < old.size()) {
    // Pads a shorter text so that the rest of the old one is cleared too.
    const qsizetype d = old.size() - shown.size();
    shown += QString(QStringLiteral("  ")).repeated(d + 21);
  }
  m_pMessage->setText(shown);
}

CFX_WideString CPE_ProgressCtrl::GetText() const { return platform::FromQString(m_pMessage->text()); }

void CPE_ProgressCtrl::SetRange(int nLower, int nUpper) {
  m_pBar->SetRange32(nLower, nUpper);
  m_nLower = nLower;
  m_nUpper = nUpper;
  m_nStep = 1;
}

int CPE_ProgressCtrl::SetPos(int nPos) {
  if (!isVisible()) {
    show();
    update();
  }
  m_nPos = nPos;
  int percent = 0;
  if (m_nLower < m_nUpper)
    percent = static_cast<int>(static_cast<double>(nPos - m_nLower) * 100.0 /
                                   static_cast<double>(m_nUpper - m_nLower) +
                               0.5);
  if (percent != m_nLastPercent) {
    m_nLastPercent = percent;
    setWindowTitle(QStringLiteral("%1 [%2%]").arg(platform::ToQString(m_BaseTitle)).arg(percent));
  }
  m_pBar->SetPos(nPos);
  return m_nPos;
}

int CPE_ProgressCtrl::GetPos() const { return m_pBar->GetPos(); }

void CPE_ProgressCtrl::PumpMessages() {
  if (m_bModal && !hasFocus() && isVisible()) {
    activateWindow();
    setFocus();
  }
  if (m_bCancelled || m_bPumping) return;
  // Esc anywhere and a click on the Cancel button cancel, as the pump looks
  // at the waiting input before it is dispatched. A quit request stays with
  // the application's loop.
  m_bPumping = true;
  qApp->installEventFilter(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(this);
  m_bPumping = false;
}

bool CPE_ProgressCtrl::eventFilter(QObject* pWatched, QEvent* event) {
  if (m_bPumping && !m_bCancelled) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      OnCancel();
      return true;
    }
    if (m_bModal && event->type() == QEvent::MouseButtonRelease && m_pCancelBtn->isVisible()) {
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      const QRect button(m_pCancelBtn->mapToGlobal(QPoint(0, 0)), m_pCancelBtn->size());
      if (button.contains(global)) {
        OnCancel();
        return true;
      }
    }
  }
  return QWidget::eventFilter(pWatched, event);
}

void CPE_ProgressCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    OnCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CPE_ProgressCtrl::OnCancel() {
  m_bCancelled = 1;
  if (isVisible()) hide();
  if (QWidget* pParent = parentWidget()) {
    pParent->window()->raise();
    pParent->window()->activateWindow();
  }
}

void CPE_ProgressCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(CPDE_SkinStyel::GetProgressColors().messageBackground));
}
