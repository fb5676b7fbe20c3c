#include "app/shell/CAboutDlg.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/app_routines.h"
#include "app/core/image_resources.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "app/shell/CPDE_LinkBtnEx.h"
#include "app/shell/CPE_App.h"
#include "app/shell/shell_routines.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/qt_string.h"

namespace {

// COLORREF values are 0x00BBGGRR.
QColor FromColorRef(unsigned ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

constexpr unsigned kBackground = 0xFFF9F5;
constexpr unsigned kBorder = 0xFFB012;
constexpr unsigned kDarkText = 0x333333;
constexpr unsigned kLightText = 0x999999;
constexpr unsigned kCaptionLine = 0xE0E0E0;
constexpr const char* kDefaultSite = "https://www.corvalis.example/folivane/";

void StyleLabel(QWidget* pWidget, unsigned color, double points) {
  auto* pLabel = qobject_cast<QLabel*>(pWidget);
  if (!pLabel)
    return;
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  pLabel->setFont(font);
  QPalette palette = pLabel->palette();
  palette.setColor(QPalette::WindowText, FromColorRef(color));
  pLabel->setPalette(palette);
  pLabel->setAutoFillBackground(false);
}

}  // namespace

int AboutFrameHitTest(const QRect& window, const QPoint& point, int edge, int captionStrip, int topFrame) {
  if (!window.contains(point))
    return kHitNowhere;
  const bool left = point.x() < window.left() + edge;
  const bool right = point.x() > window.right() - edge;
  if (point.y() < window.top() + captionStrip) {
    if (left)
      return kHitTopLeft;
    if (right)
      return kHitTopRight;
    return point.y() < window.top() + topFrame ? kHitTop : kHitCaption;
  }
  if (left)
    return kHitLeft;
  if (right)
    return kHitRight;
  return point.y() > window.bottom() - edge ? kHitBottom : kHitNowhere;
}

CFX_WideString AboutVersionLine(const CFX_WideString& text, const CFX_WideString& version, int nLanguageId) {
  // The template's text loses its trailing blank when loaded: keep one
  // between the two parts.
  CFX_WideString words = text;
  words.TrimRight();
  if (words.IsEmpty())
    return version;
  return nLanguageId == 1 ? version + u" " + words : words + u" " + version;
}

CAboutDlg::CAboutDlg(QWidget* pParent, IPDE_App* pApp)
    : CPDE_Dialog(IDD, pParent, pApp, nullptr, "Quillon", FALSE, FALSE, TRUE) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  SetControlFactory(kLinkButton, [this](QWidget* parent, const platform::DialogItemTemplate&) {
    m_pLink = new CPDE_LinkBtnEx(parent);
    return m_pLink;
  });
  SetControlFactory(kImageFrame, [this, pApp](QWidget* parent, const platform::DialogItemTemplate&) {
    m_pImage = new CPDE_ImageFrame(parent, pApp);
    return m_pImage;
  });
}

BOOL CAboutDlg::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, FromColorRef(kBackground));
  setPalette(palette);
  setAutoFillBackground(true);
  setWindowTitle(platform::ToQString(GetWindowText()));

  if (m_pImage)
    m_pImage->SetImage(6737, FromColorRef(0xFFFFFF));
  StyleLabel(GetDlgItem(2792), kDarkText, 23);
  StyleLabel(GetDlgItem(2793), kLightText, 11);
  StyleLabel(GetDlgItem(2802), kLightText, 11);
  StyleLabel(GetDlgItem(2880), kDarkText, 11);
  StyleLabel(GetDlgItem(2881), kDarkText, 11);

  IPDE_App* pApp = GetApp();
  const int nLanguage = pApp ? pApp->GetLanguageId() : 0;
  SetDlgItemText(2793, AboutVersionLine(GetDlgItemText(2793), VersionText(), nLanguage));

  // The maker's site for the interface language, else the general one.
  CFX_WideString name;
  name.Format(u"HomePage%d", nLanguage);
  IReader_RegistryManager* pRegistry = pApp ? pApp->GetRegistryManager() : nullptr;
  if (pRegistry) {
    for (int known : {6, 7, 9, 13, 15, 17, 23, 28, 32}) {
      if (known == nLanguage)
        pRegistry->GetString(m_wsLink, u"CmnSettings\\Links", name.c_str(), u"");
    }
    if (m_wsLink.IsEmpty())
      pRegistry->GetString(m_wsLink, u"CmnSettings\\Links", u"HomePage", u"");
  }
  if (m_wsLink.IsEmpty())
    m_wsLink = CFX_WideString::FromUTF8(kDefaultSite);
  if (m_pLink) {
    m_pLink->SetColors(FromColorRef(0xFFFFFF), FromColorRef(kBorder));
    m_pLink->SetLinkFont(QStringLiteral("Arial"), 110, 500);
    m_pLink->SetLink(m_wsLink, TRUE);
  }
  return TRUE;
}

BOOL CAboutDlg::OnCommand(UINT id, UINT code) {
  if (id == kLinkButton) {
    OpenWebAddress(m_wsLink);
    return TRUE;
  }
  return CPDE_Dialog::OnCommand(id, code);
}

QRect CAboutDlg::GetCloseRect() const {
  // SM_CYFRAME 4, SM_CYSIZE 22.
  return QRect(width() - 21, 4 / 2 + (22 + 4 - 20) / 2, 16, 16);
}

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor caption = FromColorRef(kBackground);
  painter.fillRect(GetCaptionRect(), caption);
  painter.fillRect(QRect(0, 26, width(), 1), FromColorRef(kCaptionLine));
  const QColor border = FromColorRef(kBorder);
  painter.fillRect(QRect(0, 0, width(), 2), border);
  painter.fillRect(QRect(0, height() - 2, width(), 2), border);
  painter.fillRect(QRect(0, 0, 2, height()), border);
  painter.fillRect(QRect(width() - 2, 0, 2, height()), border);
  const QRect close = GetCloseRect();
  painter.fillRect(close, caption);
  static const QImage glyph = [] {
    auto pBitmap = LoadProgramImage(6736);
    return pBitmap ? ImageFromBitmap(pBitmap.get()) : QImage();
  }();
  // The glyph's picture carries a margin above it: drawn 6 pixels higher.
  if (!glyph.isNull())
    painter.drawImage(QPoint(close.left(), close.top() - 6), glyph);
  // The program icon and the window text.
  int x = 8;
  const QIcon icon = windowIcon();
  if (!icon.isNull()) {
    icon.paint(&painter, QRect(x, (26 - 16) / 2, 16, 16));
    x += 16 + 5;
  }
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9);
  painter.setFont(font);
  painter.setPen(FromColorRef(kDarkText));
  painter.drawText(QRect(x, 0, close.left() - x, 26), Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
}

void CAboutDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint point = event->position().toPoint();
  if (GetCloseRect().contains(point))
    return;  // the close glyph acts on release
  m_nDragHit = AboutFrameHitTest(rect(), point, kEdge, kCaptionStrip, kTopFrame);
  m_DragStart = event->globalPosition().toPoint();
  m_DragGeometry = geometry();
  Qt::Edges edges;
  switch (m_nDragHit) {
    case kHitLeft: edges = Qt::LeftEdge; break;
    case kHitRight: edges = Qt::RightEdge; break;
    case kHitTop: edges = Qt::TopEdge; break;
    case kHitBottom: edges = Qt::BottomEdge; break;
    case kHitTopLeft: edges = Qt::TopEdge | Qt::LeftEdge; break;
    case kHitTopRight: edges = Qt::TopEdge | Qt::RightEdge; break;
    default: break;
  }
  // The window system moves and resizes when it can; otherwise the moves
  // below do it.
  QWindow* pWindow = windowHandle();
  if (pWindow && m_nDragHit == kHitCaption && pWindow->startSystemMove())
    m_nDragHit = kHitNowhere;
  else if (pWindow && edges && pWindow->startSystemResize(edges))
    m_nDragHit = kHitNowhere;
}

void CAboutDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_nDragHit == kHitNowhere)
    return;
  const QPoint delta = event->globalPosition().toPoint() - m_DragStart;
  QRect g = m_DragGeometry;
  switch (m_nDragHit) {
    case kHitCaption: g.translate(delta); break;
    case kHitLeft: g.setLeft(g.left() + delta.x()); break;
    case kHitRight: g.setRight(g.right() + delta.x()); break;
    case kHitTop: g.setTop(g.top() + delta.y()); break;
    case kHitBottom: g.setBottom(g.bottom() + delta.y()); break;
    case kHitTopLeft: g.setTopLeft(g.topLeft() + delta); break;
    case kHitTopRight: g.setTopRight(g.topRight() + delta); break;
    default: break;
  }
  setGeometry(g);
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
  m_nDragHit = kHitNowhere;
  if (event->button() == Qt::LeftButton && GetCloseRect().contains(event->position().toPoint()))
    close();
}
