/*
 * Shows a label that acts as a link: a click opens its address or, in mail mode, starts a message
 * to it. The setters store a value and apply it through ApplyColour, ApplyFont or PositionWindow,
 * so the look follows the fields. Attach completes the set-up; the constructor applies only the
 * colours, so underline, cursor and tooltip come with Attach or with their own setters.
 */
#include "app/dialogs/controls/CFXHyperLink.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/shell_functions.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"

namespace {

// Passed to SetColours as the hover colour, this selects the palette's highlight colour instead.
constexpr COLORREF kNoColour = 0xFFFFFFFF;

COLORREF ToColorRef(const QColor& c) {
  // A COLORREF keeps red in its lowest byte, so the blue (0, 0, 238) becomes 0x00EE0000.
  return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
         (static_cast<COLORREF>(c.blue()) << 16);
}

QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void ShowBox(const CFX_WideString& text, UINT style) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  // Without a host or its UI manager the message is dropped silently.
  if (pUIMgr) pUIMgr->ShowMessageBox(text.c_str(), style, CFX_WideString(), nullptr, 0, nullptr);
}

// A text of the program: the language file, else the built-in text.
CFX_WideString LoadText(UINT nId) {
  CFX_WideString text = LoadLangString("Quillon", nId);
  if (text.IsEmpty()) text = platform::LoadResString("Quillon", nId);
  return text;
}

}  // namespace

CFXHyperLink::CFXHyperLink(QWidget* parent)
    : QLabel(parent),
      m_LinkColour(0x00EE0000),     // RGB(0, 0, 238)
      m_VisitedColour(0x008B1A55),  // RGB(85, 26, 139)
      m_HoverColour(ToColorRef(QApplication::palette().color(QPalette::Highlight))) {
  setTextFormat(Qt::PlainText);
  // A static's text stands at its top left unless its style says otherwise.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The text stands on a white ground, whatever the dialog's own colour.
  setAutoFillBackground(true);
  ApplyColour();
}

void CFXHyperLink::Attach() {
  // Address and text stand in for each other. The address is settled first, so a label with only a
  // text opens that text, and one with only an address shows it.
  if (m_Address.IsEmpty()) m_Address = platform::FromQString(text());
  if (text().isEmpty()) setText(platform::ToQString(m_Address));
  ApplyFont();
  PositionWindow();
  SetDefaultCursor();
  setToolTip(platform::ToQString(m_Address));
}

void CFXHyperLink::SetURL(const CFX_WideString& address, BOOL bMailMode) {
  // The visible text is left alone; only the target and the tooltip change.
  m_Address = address;
  m_bMailMode = bMailMode;
  PositionWindow();
  setToolTip(platform::ToQString(address));
}

void CFXHyperLink::SetColours(COLORREF link, COLORREF visited, COLORREF hover) {
  m_LinkColour = link;
  m_VisitedColour = visited;
  m_HoverColour =
      hover == kNoColour ? ToColorRef(QApplication::palette().color(QPalette::Highlight)) : hover;
  ApplyColour();
}

void CFXHyperLink::SetVisited(BOOL bVisited) {
  m_bVisited = bVisited;
  ApplyColour();
}

void CFXHyperLink::SetLinkCursor(const QCursor* pCursor) {
  if (!pCursor) {
    // The flag is also set for the default hand, and SetDefaultCursor does nothing while it is
    // set, so it must be cleared first.
    m_bHasCursor = FALSE;
    SetDefaultCursor();
    return;
  }
  m_LinkCursor = *pCursor;
  m_bHasCursor = TRUE;
  setCursor(m_LinkCursor);
}

void CFXHyperLink::SetUnderline(BOOL bUnderline) {
  m_bUnderline = bUnderline;
  ApplyFont();
}

void CFXHyperLink::SetAutoSize(BOOL bAutoSize) {
  m_bAutoSize = bAutoSize;
  PositionWindow();
}

void CFXHyperLink::SetDefaultCursor() {
  if (m_bHasCursor) return;
  // The hand the system shows over links.
  m_LinkCursor = QCursor(Qt::PointingHandCursor);
  m_bHasCursor = TRUE;
  setCursor(m_LinkCursor);
}

void CFXHyperLink::SetWindowText(const CFX_WideString& text) {
  setText(platform::ToQString(text));
  PositionWindow();
}

void CFXHyperLink::ReportError(int nCode) {
  ShowBox(GetShellErrorText(nCode), MB_ICONEXCLAMATION);
}

void CFXHyperLink::PositionWindow() {
  // Shrinking the label to its text keeps the empty area around it from reacting to clicks and
  // hovering.
  if (!m_bAutoSize) return;
  const QFontMetrics metrics(font());
  const QSize size = metrics.size(0, text());
  QRect rect = geometry();
  const Qt::Alignment align = alignment();
  if (align & Qt::AlignVCenter) {
    const int dy = (rect.height() - size.height()) / 2;
    // Moving the top edge leaves the bottom in place and so changes the height, which is why the
    // height is set afterwards. A 16-pixel text in a 30-pixel label moves down by 7.
    rect.setTop(rect.top() + dy);
    rect.setHeight(size.height());
  } else {
    rect.setHeight(size.height());
  }
  if (align & Qt::AlignHCenter) {
    const int dx = (rect.width() - size.width()) / 2;
    rect.setLeft(rect.left() + dx);
    rect.setWidth(size.width());
  } else if (align & Qt::AlignRight) {
    // QRect::right() is one less than left plus width, hence the 1. With left 10, width 100 and a
    // 40-pixel text, the new left is 109 + 1 - 40 = 70.
    rect.setLeft(rect.right() + 1 - size.width());
  } else {
    rect.setWidth(size.width());
  }
  setGeometry(rect);
}

COLORREF CFXHyperLink::GetTextColour() const {
  // Hovering takes precedence over visited, and visited over the plain link colour.
  return m_bHovering ? m_HoverColour : m_bVisited ? m_VisitedColour : m_LinkColour;
}

void CFXHyperLink::ApplyColour() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ToQColor(GetTextColour()));
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  // The program's style sheet hands a widget its palette again when it is
  // polished, so the colours also go in as the widget's own style sheet.
  setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: #ffffff; }")
                    .arg(ToQColor(GetTextColour()).name()));
  update();
}

void CFXHyperLink::ApplyFont() {
  QFont linkFont = font();
  linkFont.setUnderline(m_bUnderline);
  setFont(linkFont);
  update();
}

void CFXHyperLink::OnClicked() {
  if (!m_bMailMode) {
    const int result = OpenWithShell(nullptr, m_Address, 5 /* SW_SHOW */, FALSE);
    // Results above 32 mean success, the convention of ShellExecute. The link turns visited only
    // then; mail mode leaves that state untouched.
    if (result > 32) {
      SetVisited(TRUE);
    } else {
      QApplication::beep();
      ReportError(result);
    }
    return;
  }
  // A new message with the address as recipient, in the user's mail program.
  CFX_WideString address = m_Address;
  CFX_WideString scheme = address.Left(7);
  // Only this copy is lowercased, so "MAILTO:" is recognised while the address itself keeps its
  // case.
  scheme.MakeLower();
  if (scheme != u"mailto:") address = CFX_WideString(u"mailto:") + address;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int result = OpenWithShell(nullptr, address, 5, FALSE);
  // Override cursors stack, so each one needs its restore; doing it here also keeps the wait
  // cursor off the message box.
  QApplication::restoreOverrideCursor();
  // No mail program could be started: the mail system is not there.
  if (result <= 32) ShowBox(LoadText(61840), MB_ICONINFORMATION);
}

void CFXHyperLink::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The release must fall inside the label, so dragging off it before letting go cancels the
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) OnClicked();
}

void CFXHyperLink::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  // Set before ApplyColour, which picks the colour from this flag.
  m_bHovering = TRUE;
  ApplyColour();
  repaint();
}

void CFXHyperLink::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  m_bHovering = FALSE;
  ApplyColour();
  repaint();
}
