/*
 * Builds and runs a modal message box from a parameter record. The constructor resolves texts,
 * icon, reading direction and buttons, then BuildLayout measures them and fixes the size, and
 * paintEvent draws the text, icon and separator at the places found there. Button clicks, Escape
 * and closing the window all lead to OnButton, which records the result that DoModal returns.
 * CFXMessageBoxService turns plain arguments into such a record, while RunMessageBox takes a
 * record and passes its contents to the modal service.
 */
#include "app/ui/skin/CFXMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "api/IPDE_App.h"
#include "app/core/localisation.h"
#include "app/ui/skin/CPDE_SkinTemeImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr int kIconSize = 32;  // SM_CXICON, SM_CYICON

struct ButtonEntry {
  int id;
  const char16_t* caption;  // built in, for when the platform has none
  // NoButton marks the entries for which Qt has no standard button; these use the built-in
  // caption.
  QDialogButtonBox::StandardButton standard;
};

const ButtonEntry kButtonTable[] = {
    {IDOK, u"OK", QDialogButtonBox::Ok},
    {IDCANCEL, u"Cancel", QDialogButtonBox::Cancel},
    {IDABORT, u"&Abort", QDialogButtonBox::Abort},
    {IDRETRY, u"&Retry", QDialogButtonBox::Retry},
    {IDIGNORE, u"&Ignore", QDialogButtonBox::Ignore},
    {IDYES, u"&Yes", QDialogButtonBox::Yes},
    {IDNO, u"&No", QDialogButtonBox::No},
    {IDTRYAGAIN, u"&Try Again", QDialogButtonBox::NoButton},
    {IDCONTINUE, u"&Continue", QDialogButtonBox::NoButton},
};

const ButtonEntry* FindButton(int nId) {
  for (const ButtonEntry& entry : kButtonTable) {
    if (entry.id == nId) return &entry;
  }
  return nullptr;
}

// Lists the ids from left to right. A type outside the list gives no buttons, so only the record's
// custom ones remain.
std::vector<int> ButtonsOfType(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
  }
}

// By Win32 convention a pointer value of at most 0xFFFF is a resource id and not an address. Null
// passes this test as well, which is why TextOf checks for null first.
bool IsStringId(const void* p) { return reinterpret_cast<uintptr_t>(p) <= 0xFFFF; }

// A text given as a pointer or as a string id of the program's strings.
CFX_WideString TextOf(const FX_WCHAR* text) {
  if (!text) return CFX_WideString();
  if (IsStringId(text))
    return LoadLangString("Quillon", static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
  return CFX_WideString(text);
}

IPDE_App* HostApp() {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  return pUIMgr ? pUIMgr->GetApp() : nullptr;
}

// Reflects a rectangle inside a box of the given width: at width 300, one with left 20 and width
// 50 moves to left 230, again 20 pixels from the edge.
QRect Mirror(const QRect& rect, int width) {
  return QRect(width - rect.left() - rect.width(), rect.top(), rect.width(), rect.height());
}

}  // namespace

CFX_WideString CFXMessageBox::StandardButtonText(int nId) {
  const ButtonEntry* entry = FindButton(nId);
  if (!entry) return CFX_WideString();
  if (entry->standard != QDialogButtonBox::NoButton) {
    // A temporary button box is asked for the platform's own wording. The table's caption is the
    // fallback when Qt gives no button or an empty text.
    QDialogButtonBox box;
    if (QPushButton* button = box.addButton(entry->standard)) {
      const QString text = button->text();
      if (!text.isEmpty()) return platform::FromQString(text);
    }
  }
  return CFX_WideString(entry->caption);
}

CFXMessageBox::CFXMessageBox(const FXMSGBOXPARAMS* pParams, QWidget* pParent) : QDialog(pParent) {
  // The record is copied and its texts are resolved into members, but pResult stays a pointer to
  // the caller's variable. That variable must live until the box is closed, because OnButton
  // writes through it.
  if (pParams) m_Params = *pParams;
  const UINT style = m_Params.dwStyle;
  // Owner: the record's, else the active window.
  if (!pParent) {
    QWidget* pOwner = WidgetFromHWnd(m_Params.hwndOwner);
    if (!pOwner) pOwner = QApplication::activeWindow();
    // The window flags are passed along because setParent with a parent alone would clear them and
    // embed the dialog in its owner as a child widget.
    if (pOwner && pOwner != this) setParent(pOwner, windowFlags());
  }
  m_Text = TextOf(m_Params.lpszText);
  m_Caption = m_Params.lpszCaption ? TextOf(m_Params.lpszCaption) : CFX_WideString(u"Error");
  if (m_Params.bHasCheckBox)
    m_CheckText = TextOf(reinterpret_cast<const FX_WCHAR*>(m_Params.checkBoxText));

  // Mirrored for a right-to-left user interface.
  IPDE_App* pApp = HostApp();
  m_bRightToLeft = pApp && pApp->IsRTLLanguage();
  if (m_bRightToLeft) setLayoutDirection(Qt::RightToLeft);

  QStyle* pStyle = QApplication::style();
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: m_Icon = pStyle->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(kIconSize); break;
    case MB_ICONQUESTION: m_Icon = pStyle->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(kIconSize); break;
    case MB_ICONEXCLAMATION: m_Icon = pStyle->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize); break;
    case MB_ICONASTERISK: m_Icon = pStyle->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize); break;
    case MB_USERICON:
      // Only an icon given by id is loaded; with a real pointer the box has no icon, and the
      // layout reserves no room for one.
      if (IsStringId(m_Params.lpszIcon)) {
        if (const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon")) {
          const QImage image = module->LoadImage(static_cast<UINT>(reinterpret_cast<uintptr_t>(m_Params.lpszIcon)));
          if (!image.isNull()) m_Icon = QPixmap::fromImage(image).scaled(kIconSize, kIconSize);
        }
      }
      break;
    default: break;
  }
  switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON1: m_nDefaultIndex = 0; break;
    case MB_DEFBUTTON2: m_nDefaultIndex = 1; break;
    case MB_DEFBUTTON3: m_nDefaultIndex = 2; break;
    case MB_DEFBUTTON4: m_nDefaultIndex = 3; break;
    default: m_nDefaultIndex = -1; break;
  }

  m_TextFont = QApplication::font("QMessageBox");
  m_TextFont.setFamily(QStringLiteral("Tahoma"));
  m_ButtonFont = QFont(QStringLiteral("Tahoma"));
  m_ButtonFont.setPixelSize(15);
  m_ButtonFont.setWeight(QFont::Normal);

  // Buttons of the type, left to right (each row reversed when mirrored),
  // then the custom ones.
  if (!m_Params.bNoStandardButtons) {
    std::vector<int> ids = ButtonsOfType(style);
    if (m_bRightToLeft) std::reverse(ids.begin(), ids.end());
    for (int nId : ids) AddButton(nId, CFX_WideString());
  }
  for (int i = 0; i < 4; ++i) {
    // A zero id marks an unused slot. A slot with an id but no text gets its caption from
    // StandardButtonText, by way of AddButton.
    if (m_Params.customIds[i])
      AddButton(m_Params.customIds[i], m_Params.customTexts[i] ? CFX_WideString(m_Params.customTexts[i])
                                                               : CFX_WideString());
  }
  // AddButton allows cancelling when it adds IDCANCEL. A box with a lone OK button may be
  // dismissed too, while a Yes/No box has to be answered with one of its buttons.
  if (m_Buttons.size() == 1 && (style & MB_TYPEMASK) == MB_OK) m_bCancelAllowed = 1;

  if (m_Params.bHasCheckBox) {
    m_pCheckBox = new QCheckBox(platform::ToQString(m_CheckText), this);
    m_pCheckBox->setChecked(m_Params.nInitialCheck != 0);
  }
  setWindowTitle(platform::ToQString(m_Caption));
  setModal(true);
  if (style & MB_SYSTEMMODAL) setWindowModality(Qt::ApplicationModal);
  // Has to follow the adding of all buttons, since these decide whether the box can be cancelled.
  if (!m_bCancelAllowed) setWindowFlag(Qt::WindowCloseButtonHint, false);
  BuildLayout();
  // The program's look, unless the record asks for the plain one.
  if (!m_Params.bPlainLook && !m_Params.bPlainFrame) CPDE_SkinTemeImpl().ApplyThemeToWidget(this);
  // The index may lie past the last button, as with MB_DEFBUTTON3 on an OK/Cancel box; no button
  // is made the default then.
  if (m_nDefaultIndex >= 0 && m_nDefaultIndex < static_cast<int>(m_Buttons.size())) {
    m_Buttons[static_cast<size_t>(m_nDefaultIndex)]->setDefault(true);
    m_Buttons[static_cast<size_t>(m_nDefaultIndex)]->setFocus();
  }
}

CFXMessageBox::~CFXMessageBox() = default;

int CFXMessageBox::GetButtonId(int index) const {
  if (index < 0 || index >= static_cast<int>(m_ButtonIds.size())) return 0;
  return m_ButtonIds[static_cast<size_t>(index)];
}

void CFXMessageBox::AddButton(int nId, const CFX_WideString& text) {
  CFX_WideString caption = text.IsEmpty() ? StandardButtonText(nId) : text;
  auto* button = new QPushButton(platform::ToQString(caption), this);
  button->setFont(m_ButtonFont);
  // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would then
  // take over the Enter key from the chosen default.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, nId]() { OnButton(nId); });
  // The button and its id are added together, so the same index in both lists means the same
  // button.
  m_Buttons.push_back(button);
  m_ButtonIds.push_back(nId);
  if (nId == IDCANCEL) m_bCancelAllowed = 1;
}

int CFXMessageBox::CaptionWidth(const CFX_WideString& caption) {
  // The window manager draws the caption in about the application's font
  // (bold with many themes).
  QFont captionFont = QApplication::font();
  captionFont.setBold(true);
  return QFontMetrics(captionFont).horizontalAdvance(platform::ToQString(caption)) + kCaptionFrameRoom;
}

void CFXMessageBox::BuildLayout() {
  const platform::DialogBaseUnits units = platform::GetDpiProvider()->GetDialogBaseUnits(font());
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height: with a base width of 6, dx(10) is 60 / 4 = 15 pixels.
  auto dx = [&units](int du) { return platform::MulDiv(du, units.cx, 4); };
  auto dy = [&units](int du) { return platform::MulDiv(du, units.cy, 8); };
  const QRect workArea = platform::GetDpiProvider()->GetWorkArea();
  const bool bIcon = !m_Icon.isNull();
  const int iconWidth = bIcon ? kIconSize + dx(kIconGap) : 0;
  const int buttonWidth = dx(kButtonWidth);
  const int buttonHeight = dy(kButtonHeight);
  const int vgap = dy(kVerticalGap);

  // Buttons: their own widths (a long caption widens its button).
  const QFontMetrics buttonMetrics(m_ButtonFont);
  int rowWidth = 0;
  std::vector<int> widths;
  for (QPushButton* button : m_Buttons) {
    int width = buttonWidth;
    // The mnemonic mark is not drawn as a character, so it is left out of the measured width.
    const int textWidth = buttonMetrics.horizontalAdvance(button->text().remove(QLatin1Char('&')));
    // Five pixels stay free on each side of the caption. With a standard width of 75, a text of 65
    // keeps it and a text of 66 widens the button to 76, up to the maximum.
    if (textWidth > buttonWidth - 10) width = std::min(textWidth + 10, kMaxButtonWidth);
    widths.push_back(width);
    rowWidth += width;
  }
  // Three buttons have two gaps. The test for an empty list matters because size() is unsigned and
  // 0 - 1 would wrap round.
  if (!m_Buttons.empty()) rowWidth += dx(kButtonGap) * static_cast<int>(m_Buttons.size() - 1);

  // The text: at most half the work area + 80 pixels wide, and no higher
  // than leaves the margins, the check box and the buttons on the work
  // area: a text of many lines is cut, the buttons stay in sight.
  const int maxTextWidth = std::max(1, workArea.width() / 2 + 80 - iconWidth);
  int fixedHeight = dy(kMarginTop) + vgap + buttonHeight + dy(kMarginBottom);
  if (m_pCheckBox)
    fixedHeight += vgap + (m_Params.bSeparatorLine ? vgap : 0) +
                   std::max(dy(kCheckBoxSize), m_pCheckBox->sizeHint().height());
  const int maxTextHeight = std::max(1, workArea.height() - fixedHeight);
  const QFontMetrics textMetrics(m_TextFont);
  // On a work area 1920 pixels wide, without an icon, the text wraps at 960 + 80 = 1040 pixels.
  // The measured rectangle can still exceed the limits, through a long unbreakable word or too
  // many lines, so both sides are capped below.
  const QRect measured = textMetrics.boundingRect(QRect(0, 0, maxTextWidth, maxTextHeight),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs,
                                                  platform::ToQString(m_Text));
  const int textWidth = std::min(measured.width(), maxTextWidth);
  const int textHeight = std::min(measured.height(), maxTextHeight);

  int contentWidth = std::max(textWidth + iconWidth, rowWidth);
  if (m_pCheckBox) {
    const int checkWidth = textMetrics.horizontalAdvance(m_pCheckBox->text()) + 2 * dx(kCheckBoxSize);
    contentWidth = std::max(contentWidth, checkWidth + iconWidth);
  }
  const int left = dx(kMarginLeft);
  const int top = dy(kMarginTop);
  // A short text does not cut the caption: the box is as wide as the
  // caption needs (within the work area).
  const int captionWidth = std::min(CaptionWidth(m_Caption), workArea.width());
  // The margins are taken off because the total width adds them back further down.
  contentWidth = std::max(contentWidth, captionWidth - left - dx(kMarginRight));
  int textTop = top;
  // A text lower than the icon is centred on it: one of 16 pixels beside the 32 pixel icon starts
  // 8 pixels lower.
  if (bIcon && textHeight < kIconSize) textTop = top + (kIconSize - textHeight) / 2;
  int textLeft = left + iconWidth;
  if (m_Params.dwStyle & MB_RIGHT) textLeft = left + contentWidth - textWidth;
  m_TextRect = QRect(textLeft, textTop, textWidth, textHeight);
  // The next row starts below whichever reaches further down, the icon or the text.
  int y = std::max(top + (bIcon ? kIconSize : 0), textTop + textHeight);

  const int width = left + contentWidth + dx(kMarginRight);
  if (m_pCheckBox) {
    y += vgap;
    if (m_Params.bSeparatorLine) {
      // Setting this is what makes paintEvent draw the line, as it tests for a value of at least
      // 0.
      m_nSeparatorY = y;
      y += vgap;
    }
    const QRect check(left + iconWidth, y, contentWidth - iconWidth, std::max(dy(kCheckBoxSize), m_pCheckBox->sizeHint().height()));
    m_pCheckBox->setGeometry(m_bRightToLeft ? Mirror(check, width) : check);
    // QRect::bottom() is the last row inside the rectangle, so one more gives the first free row.
    y = check.bottom() + 1;
  }
  y += vgap;
  // Centres the row of buttons: with a content width of 300 and a row of 200 it starts 50 pixels
  // in from the left margin.
  int x = left + (contentWidth - rowWidth) / 2;
  for (size_t i = 0; i < m_Buttons.size(); ++i) {
    const QRect rect(x, y, widths[i], buttonHeight);
    m_Buttons[i]->setGeometry(m_bRightToLeft ? Mirror(rect, width) : rect);
    x += widths[i] + dx(kButtonGap);
  }
  if (!m_Buttons.empty()) y += buttonHeight;
  setFixedSize(width, y + dy(kMarginBottom));
  // paintEvent uses the text rectangle as it stands, so it is mirrored here, whereas the icon is
  // mirrored while painting.
  if (m_bRightToLeft) m_TextRect = Mirror(m_TextRect, width);
}

int CFXMessageBox::DoModal() {
  if (QWidget* pOwner = parentWidget()) {
    const QRect owner = pOwner->window()->geometry();
    // Centred on the owner, but on the work area whole.
    const QRect work = platform::GetDpiProvider()->GetWorkArea();
    QPoint at = owner.center() - QPoint(width() / 2, height() / 2);
    // right() is the last column inside, hence the + 1: on a work area from 0 to 1919 a box 400
    // wide goes no further right than 1520. The outer max wins when the box is larger than the
    // work area, which keeps its left edge in view; the next line does the same for the top.
    at.setX(std::max(work.left(), std::min(at.x(), work.right() + 1 - width())));
    at.setY(std::max(work.top(), std::min(at.y(), work.bottom() + 1 - height())));
    move(at);
  }
  // Without a usable default button the box announces itself with a beep.
  if (m_nDefaultIndex < 0 || m_nDefaultIndex >= static_cast<int>(m_Buttons.size()))
    QApplication::beep();
  m_nResult = 0;
  const int result = exec();
  // exec's own value counts only when the dialog ended without passing through OnButton.
  return m_nResult ? m_nResult : result;
}

// The single way to answer the box. A cancel that is not allowed and an id that belongs neither to
// the table nor to the box are ignored, and the box stays open.
void CFXMessageBox::OnButton(int nId) {
  if (nId == IDCANCEL && !m_bCancelAllowed) return;
  if (!FindButton(nId) && std::find(m_ButtonIds.begin(), m_ButtonIds.end(), nId) == m_ButtonIds.end())
    return;
  // The caller gets the id when the check box is ticked and 0 when it is not, so a non-zero value
  // means ticked.
  if (m_Params.pResult && m_pCheckBox) *m_Params.pResult = m_pCheckBox->isChecked() ? nId : 0;
  // Dismissing a lone OK box with Escape arrives as IDCANCEL but is reported as IDOK.
  if ((m_Params.dwStyle & MB_TYPEMASK) == MB_OK && m_Buttons.size() == 1) nId = IDOK;
  m_nResult = nId;
  done(nId);
}

// QDialog's own reject would close the box even when cancelling is not allowed, so it is sent
// through the checks in OnButton.
void CFXMessageBox::reject() { OnButton(IDCANCEL); }

void CFXMessageBox::closeEvent(QCloseEvent* event) {
  if (!m_bCancelAllowed) {
    event->ignore();
    return;
  }
  event->accept();
  // A box that already has its result is not answered a second time.
  if (!m_nResult) OnButton(IDCANCEL);
}

void CFXMessageBox::keyPressEvent(QKeyEvent* event) {
  const bool bCtrl = event->modifiers() & Qt::ControlModifier;
  // Copies the whole box as text. The event is not passed on, and the box stays open.
  if (bCtrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert)) {
    platform::SetClipboardText(GetCopyText());
    return;
  }
  if (event->key() == Qt::Key_F1) {
    OnHelp();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    OnButton(IDCANCEL);
    return;
  }
  QDialog::keyPressEvent(event);
}

void CFXMessageBox::OnHelp() {
  PDE_HelpInfo info;
  info.dwContextId = m_Params.dwContextHelpId;
  // A callback takes precedence over the owner window. Without one, WM_HELP goes to the record's
  // owner or else to the parent widget. The info lives on the stack, so the receiver may use the
  // pointer only while it handles the message.
  if (m_Params.lpfnMsgBoxCallback) {
    m_Params.lpfnMsgBoxCallback(&info);
    return;
  }
  const HWND hOwner = m_Params.hwndOwner ? m_Params.hwndOwner : HWndFromWidget(parentWidget());
  if (hOwner) platform::SendMessage(hOwner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Builds a plain-text picture of the box: caption, text, check box if there is one, and the row of
// button captions, separated by dashed lines.
CFX_WideString CFXMessageBox::GetCopyText() const {
  const CFX_WideString line(u"---------------------------\r\n");
  CFX_WideString text = line;
  text += m_Caption;
  text += u"\r\n";
  text += line;
  text += m_Text;
  text += u"\r\n";
  text += line;
  if (m_pCheckBox) {
    text += platform::FromQString(m_pCheckBox->text());
    text += u"\r\n";
    text += line;
  }
  for (QPushButton* button : m_Buttons) {
    // "&&" stands for "&"; a single "&" marks the mnemonic.
    const QString caption = button->text();
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
      // "&Yes" becomes "Yes" and "A && B" becomes "A & B": the first of a pair is kept and the
      // second is skipped by the extra step.
      if (caption[i] == QLatin1Char('&')) {
        if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
          plain += QLatin1Char('&');
          ++i;
        }
        continue;
      }
      plain += caption[i];
    }
    text += platform::FromQString(plain);
    text += u" ";
  }
  text += u"\r\n";
  text += line;
  return text;
}

void CFXMessageBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const platform::DialogBaseUnits units = platform::GetDpiProvider()->GetDialogBaseUnits(font());
  // These margins repeat the calculation in BuildLayout, and the two must change together or the
  // icon no longer lines up with the text.
  const int left = platform::MulDiv(kMarginLeft, units.cx, 4);
  const int top = platform::MulDiv(kMarginTop, units.cy, 8);
  if (!m_Icon.isNull()) {
    QRect icon(left, top, kIconSize, kIconSize);
    if (m_bRightToLeft) icon = Mirror(icon, width());
    painter.drawPixmap(icon, m_Icon);
  }
  painter.setFont(m_TextFont);
  painter.setPen(palette().color(QPalette::WindowText));
  int flags = Qt::TextWordWrap | Qt::TextExpandTabs;
  flags |= (m_Params.dwStyle & MB_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  painter.drawText(m_TextRect, flags, platform::ToQString(m_Text));
  // A darker line directly above a lighter one looks like a groove cut into the window.
  if (m_pCheckBox && m_nSeparatorY >= 0) {
    const int right = width() - platform::MulDiv(kMarginRight, units.cx, 4);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(left, m_nSeparatorY, right, m_nSeparatorY);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(left, m_nSeparatorY + 1, right, m_nSeparatorY + 1);
  }
}

int CFXMessageBoxService::MessageBox(QWidget* parent, const CFX_WideString& text,
                                     const CFX_WideString& caption, UINT type,
                                     const CFX_WideString& checkText, BOOL* checked) {
  FXMSGBOXPARAMS params;
  params.cbSize = 40;
  params.hwndOwner = HWndFromWidget(parent);
  // The record only points into the caller's strings, which stay alive because the box is built
  // and closed within this call.
  params.lpszText = text.c_str();
  params.lpszCaption = caption.c_str();
  params.dwStyle = type;
  int result = 0;
  // The check box appears only if there is both a text for it and a variable to take its state.
  // That is why checked can be written after the box closes without another null test.
  if (checked && !checkText.IsEmpty()) {
    params.bHasCheckBox = 1;
    params.checkBoxText = reinterpret_cast<PDE_Value>(checkText.c_str());
    params.nInitialCheck = *checked ? 1 : 0;
    params.pResult = &result;
  }
  CFXMessageBox box(&params, parent);
  const int nButton = box.DoModal();
  if (params.bHasCheckBox) *checked = result != 0 ? TRUE : FALSE;
  return nButton;
}

// Resolves string ids to text first, because the modal service takes strings. A missing caption
// becomes "Error", as it does in the dialog's constructor.
int RunMessageBox(const FXMSGBOXPARAMS& params, QWidget* pOwner) {
  const CFX_WideString text = TextOf(params.lpszText);
  const CFX_WideString caption = params.lpszCaption ? TextOf(params.lpszCaption) : CFX_WideString(u"Error");
  CFX_WideString checkText;
  BOOL checked = params.nInitialCheck ? TRUE : FALSE;
  if (params.bHasCheckBox) checkText = TextOf(reinterpret_cast<const FX_WCHAR*>(params.checkBoxText));
  const int nButton = platform::GetModalService()->MessageBox(
      pOwner, text, caption, params.dwStyle, checkText, params.bHasCheckBox ? &checked : nullptr);
  // Follows the same convention as OnButton: the button's id when the check box is ticked,
  // otherwise 0, which is also the value for a record without a check box.
  if (params.pResult) *params.pResult = (params.bHasCheckBox && checked) ? nButton : 0;
  return nButton;
}
