/*
 * Implements a line edit that lets only number text in, optionally with a suffix such as a percent
 * sign. Typed keys, input method text and pasted text all pass character by character through
 * TypeChar, which builds the text as it would become, checks it, and then inserts the character,
 * replaces the text or ignores the input. The mode, limits, minus permission and suffix are
 * members that TypeChar reads on each call, so they should be set before the user types. Reading a
 * value stops at the first character that is not part of a number, which is how the suffix is left
 * out.
 */
#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "api/IPDE_PlatformHandler.h"
#include "platform/ui/qt_string.h"

namespace {

// atof in the C locale: leading blanks, then the longest number prefix.
double ReadDouble(const CFX_ByteString& text) {
  const char* p = text.c_str();
  const char* end = p + text.GetLength();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  // from_chars takes a leading minus but not a plus, so the plus is stepped over here. It ignores
  // the locale and knows only the dot, and if no number is found, value stays 0.0.
  if (p < end && *p == '+') ++p;
  double value = 0.0;
  std::from_chars(p, end, value, std::chars_format::general);
  return value;
}

// atoi stops at the first character that does not belong to an integer, so "45%" gives 45 and
// empty text gives 0.
int ReadInt(const CFX_ByteString& text) { return std::atoi(text.c_str()); }

QString FormatNumber(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return QString::fromLatin1(buffer);
}

}  // namespace

CPDE_CMDlg_NumberEdit::CPDE_CMDlg_NumberEdit(QWidget* parent) : CPDE_CMDlg_CustomEdit(parent) {
  // Dropped text would pass by the typing rules.
  setAcceptDrops(false);
}

// The limit goes into the pair for the current mode, so m_bDecimal has to be set first. In integer
// mode the fraction is cut off: 9.8 becomes 9.
void CPDE_CMDlg_NumberEdit::SetMaxValue(double value) {
  if (m_bDecimal)
    m_dMaxValue = value;
  else
    m_nMaxValue = static_cast<int>(value);
}

// Follows the same mode rule as SetMaxValue. A minimum above the maximum switches range checking
// off in TypeChar.
void CPDE_CMDlg_NumberEdit::SetMinValue(double value) {
  if (m_bDecimal)
    m_dMinValue = value;
  else
    m_nMinValue = static_cast<int>(value);
}

// With no application, the dot is the only separator accepted.
bool CPDE_CMDlg_NumberEdit::CommaIsSeparator() const {
  if (!m_pApp) return false;
  int nId = 0;
  m_pApp->GetLanguageIdTo(nId);
  return nId == 13 || nId == 15 || nId == 28 || nId == 38;
}

// Yields one character per UTF-16 unit, so positions stay the same. Anything outside ASCII becomes
// '?', which IsValidNumberText refuses, so digits of other scripts do not get through.
CFX_ByteString CPDE_CMDlg_NumberEdit::ToNarrow(const QString& text) {
  std::string narrow;
  for (QChar c : text) narrow.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
  return CFX_ByteString(narrow);
}

// Checks the shape of text still being typed, so the empty string, a lone "-" and a lone "." all
// pass. A minus may stand only at the start, and dot and comma count together as the one
// separator: "1.2,3" fails. A suffix such as '%' fails too, and focusOutEvent relies on that.
int CPDE_CMDlg_NumberEdit::IsValidNumberText(const CFX_ByteString& text) {
  const bool comma = CommaIsSeparator();
  bool haveSeparator = false;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == '-') {
      if (i != 0 || !m_bAllowMinus) return 0;
    } else if (c == '.' || (comma && c == ',')) {
      if (!m_bDecimal || haveSeparator) return 0;
      haveSeparator = true;
    } else if (c < '0' || c > '9') {
      return 0;
    }
  }
  return 1;
}

double CPDE_CMDlg_NumberEdit::GetValue() {
  CFX_WideString value = platform::FromQString(text());
  // The separator is converted first because ReadDouble understands only the dot.
  if (m_pApp) m_pApp->ConvertDecimalSeparator(value, 1);
  return ReadDouble(ToNarrow(platform::ToQString(value)));
}

int CPDE_CMDlg_NumberEdit::GetIntValue() { return ReadInt(ToNarrow(text())); }

void CPDE_CMDlg_NumberEdit::Copy() {
  if (!m_pApp || !hasSelectedText()) return;
  if (IPDE_PlatformHandler* handler = GetPlatformHandler(m_pApp))
    handler->SetClipboardText(GetHandle(), platform::FromQString(selectedText()));
}

// setText moves the caret to the end, so the selection is saved and put back, leaving the caret in
// front of the new suffix.
void CPDE_CMDlg_NumberEdit::AppendSuffixKeepingSelection() {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  setText(text() + QLatin1Char(m_cSuffix));
  SetSel(start, end);
}

// Applies one character, or a backspace for 0x08. With rewrite false, an accepted character is
// inserted at the caret, which keeps the undo history; with true, the whole text is replaced by
// setText, which clears that history and leaves the caret at the start.
void CPDE_CMDlg_NumberEdit::TypeChar(FX_WCHAR c, bool rewrite) {
  int start = 0;
  int end = 0;
  // The caret never stands after a '%'.
  if (m_cSuffix == '%') {
    GetSel(start, end);
    const int length = static_cast<int>(text().size());
    // In "50%" a caret at 3 moves back to 2, so that the next digit lands before the sign.
    if (start == length && start > 0) --start;
    if (end == length && end > 0) --end;
    SetSel(start, end);
  }
  if (c == 0x08) {
    backspace();
  } else {
    GetSel(start, end);
    Clear();
    QString candidate = text();
    if (m_cSuffix && !candidate.isEmpty()) candidate.chop(1);
    candidate.insert(std::min<int>(start, static_cast<int>(candidate.size())), QChar(c));
    // Drops leading zeros before a digit: "05" becomes "5", while "0.5" stays because a dot
    // follows. The field's own text must change then, not just gain a character, so rewrite is
    // forced. The code check is needed because isDigit also accepts digits of other scripts.
    while (candidate.size() >= 2 && candidate[0] == u'0' && candidate[1].isDigit() &&
           candidate[1].unicode() < 0x80) {
      candidate.remove(0, 1);
      rewrite = true;
    }
    const CFX_ByteString narrow = ToNarrow(candidate);
    if (!IsValidNumberText(narrow)) return;
    if (m_bDecimal) {
      CFX_WideString value = platform::FromQString(candidate);
      if (m_pApp) m_pApp->ConvertDecimalSeparator(value, 1);
      // A decimal is held only to the upper limit while typing: with a maximum of 14.5, typing 5
      // after 1 gives 15, and the field shows "14.50".
      if (m_dMinValue <= m_dMaxValue && ReadDouble(ToNarrow(platform::ToQString(value))) > m_dMaxValue) {
        setText(FormatNumber("%0.2f", m_dMaxValue));
        end = static_cast<int>(text().size());
        SetSel(end, end);
        return;
      }
    } else if (m_nMaxValue >= m_nMinValue) {
      // An integer is held to both limits at every character. With 1 to 50, typing 7 after 6 gives
      // 67 and the field shows 50.
      const int value = ReadInt(narrow);
      if (value < m_nMinValue || value > m_nMaxValue) {
        setText(QString::number(value < m_nMinValue ? m_nMinValue : m_nMaxValue));
        end = static_cast<int>(text().size());
        SetSel(end, end);
        return;
      }
    }
    if (rewrite) {
      setText(candidate);
      SetSel(0, 0);
      if (m_cSuffix == '%' && !text().endsWith(u'%')) AppendSuffixKeepingSelection();
      return;
    }
    insert(QString(QChar(c)));
  }
  if (m_cSuffix == '%') {
    // Also reached after a backspace. Typing 5 into "10%" before the sign gives "105%", which
    // reads as 105, so the text becomes "100%" with the caret at 3, before the sign.
    if (GetValue() > 100) {
      setText(QStringLiteral("100%"));
      SetSel(3, 3);
    } else if (!text().endsWith(u'%')) {
      AppendSuffixKeepingSelection();
    }
  }
}

// Feeds the clipboard through TypeChar one character at a time, so unsuitable ones drop out
// singly: "1a2" pasted into an empty field without a suffix gives "12".
void CPDE_CMDlg_NumberEdit::Paste() {
  if (!m_pApp) return;
  IPDE_PlatformHandler* handler = GetPlatformHandler(m_pApp);
  if (!handler) return;
  const CFX_WideString clip = handler->GetClipboardText(GetHandle());
  for (FX_STRSIZE i = 0; i < clip.GetLength(); ++i) {
    TypeChar(clip[i], true);
    const int length = static_cast<int>(text().size());
    // Rewriting leaves the caret at the start; without this move the next character would go in
    // front of the previous ones.
    SetSel(length, length);
  }
}

// Reduces a key event to one character, with 0 meaning that the base class should handle it, as
// for arrows or Enter. Ctrl with a letter becomes its control code: C is the third letter and
// gives 3.
FX_WCHAR CPDE_CMDlg_NumberEdit::TypedChar(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace) return 0x08;
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
      return static_cast<FX_WCHAR>(event->key() - Qt::Key_A + 1);
    return 0;
  }
  if (event->modifiers() & Qt::AltModifier) return 0;
  const QString typed = event->text();
  if (typed.size() != 1 || typed[0].unicode() < 0x20 || typed[0].unicode() == 0x7F) return 0;
  return static_cast<FX_WCHAR>(typed[0].unicode());
}

// Catches every key binding the platform has for paste, such as Shift+Insert, which would
// otherwise reach the base edit and skip the checks.
bool CPDE_CMDlg_NumberEdit::TakePasteKey(QKeyEvent* event) {
  if (!event->matches(QKeySequence::Paste)) return false;
  event->accept();
  Paste();
  return true;
}

void CPDE_CMDlg_NumberEdit::inputMethodEvent(QInputMethodEvent* event) {
  event->accept();
  if (isReadOnly()) return;
  // Only committed text is used; text still being composed is not shown in the field.
  for (QChar c : event->commitString()) TypeChar(c.unicode(), false);
}

void CPDE_CMDlg_NumberEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button would paste the primary selection past the rules.
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  CPDE_CMDlg_CustomEdit::mouseReleaseEvent(event);
}

// Paste keys are tried first, then keys without a character go to the base class, then Ctrl
// combinations are handled here, and only what remains counts as typing.
void CPDE_CMDlg_NumberEdit::keyPressEvent(QKeyEvent* event) {
  if (TakePasteKey(event)) return;
  const FX_WCHAR c = TypedChar(event);
  if (!c) {
    CPDE_CMDlg_CustomEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  if (event->modifiers() & Qt::ControlModifier) {
    switch (c) {
      case 1:  // Ctrl+A
        selectAll();
        break;
      case 3:  // Ctrl+C
        Copy();
        break;
      case 22:  // Ctrl+V
        Paste();
        break;
      case 24:  // Ctrl+X
        Copy();
        Clear();
        break;
      case 26:  // Ctrl+Z
        undo();
        break;
      default:
        break;  // other control characters are dropped
    }
    return;
  }
  TypeChar(c, false);
}

void CPDE_CMDlg_NumberEdit::focusOutEvent(QFocusEvent* event) {
  // Text that already ends in '%' is not a valid number text, so a second sign is not added: "12"
  // becomes "12%", and "12%" stays.
  if (m_cSuffix && !text().isEmpty() && IsValidNumberText(ToNarrow(text())))
    setText(text() + QLatin1Char(m_cSuffix));
  CPDE_CMDlg_CustomEdit::focusOutEvent(event);
}

// Runs the menu's commands through this class's own methods, so that pasting from the menu obeys
// the same rules as the keyboard.
void CPDE_CMDlg_NumberEdit::RunContextMenu(const QPoint& screenPos) {
  switch (TrackContextMenu(screenPos, false)) {
    case kEditCmdCopy:
      Copy();
      break;
    case kEditCmdCut:
      Copy();
      Clear();
      break;
    case kEditCmdClear:
      Clear();
      break;
    case kEditCmdPaste:
      Paste();
      break;
    default:
      break;
  }
}

void CPDE_CMDlg_NumberEdit::contextMenuEvent(QContextMenuEvent* event) {
  RunContextMenu(event->globalPos());
  event->accept();
}
