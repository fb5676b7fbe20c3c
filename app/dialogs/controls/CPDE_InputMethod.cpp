/*
 * Connects a host widget to an editor's input method handler: committed text goes to the handler,
 * and questions about caret and font are answered from it. The host's events arrive through an
 * event filter, while language changes come as a window message or as Qt's locale signal.
 * UpdateInputMethodEnabled turns the input method on for the host when the object is active and
 * has a handler, and off otherwise, so the methods that change either one call it. The last code
 * page is shared by all instances.
 */
#include "app/dialogs/controls/CPDE_InputMethod.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLocale>
#include <QRect>
#include <QWidget>

#include <cstdlib>

#include "engine/graphics/fx_font_tables.h"

namespace {

constexpr UINT kInputLangChange = 0x0051;  // WM_INPUTLANGCHANGE

// Shared by every instance: the ANSI code page of the last input language.
UINT g_nInputCodePage = 0;

// Languages not listed get 1252.
UINT CodePageOfLocale(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Japanese:
      return 932;
    case QLocale::Chinese:
      // Either the script or the territory is enough for the traditional page: Chinese in Hong
      // Kong gives 950, simplified Chinese in Singapore 936.
      return locale.script() == QLocale::TraditionalChineseScript ||
                     locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
                     locale.territory() == QLocale::Macao
                 ? 950
                 : 936;
    case QLocale::Korean:
      return 949;
    case QLocale::Thai:
      return 874;
    case QLocale::Greek:
      return 1253;
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
      return 1254;
    case QLocale::Hebrew:
      return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
      return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
      return 1257;
    case QLocale::Vietnamese:
      return 1258;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Mongolian:
      return 1251;
    case QLocale::Serbian:
      // Serbian is written in two scripts; anything but Latin gets the Cyrillic page.
      return locale.script() == QLocale::LatinScript ? 1250 : 1251;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Bosnian:
      return 1250;
    default:
      return 1252;
  }
}

}  // namespace

CPDE_InputMethod::CPDE_InputMethod(QWidget* pHost, IPDE_InputMethodHandler* pHandler)
    : m_pHost(pHost), m_pHandler(pHandler) {
  // The character set of the last language change any instance saw.
  if (g_nInputCodePage != 0) m_Charset = static_cast<BYTE>(FX_GetCharsetFromCodePage(static_cast<int>(g_nInputCodePage)));
  if (pHost) pHost->installEventFilter(this);
  if (QInputMethod* pInputMethod = QGuiApplication::inputMethod())
    connect(pInputMethod, &QInputMethod::localeChanged, this, &CPDE_InputMethod::OnLocaleChanged);
}

CPDE_InputMethod::~CPDE_InputMethod() {
  // The handler is the editor's; only the pointer goes.
  m_pHandler = nullptr;
  // A host that outlives this object must not keep calling its filter or leave the input method on
  // for it.
  if (m_pHost) {
    m_pHost->removeEventFilter(this);
    m_pHost->setAttribute(Qt::WA_InputMethodEnabled, false);
  }
}

// 0 until some instance has learned the input language.
UINT CPDE_InputMethod::GetInputCodePage() { return g_nInputCodePage; }

// Either output may be null. The character set is derived from the code page, so both come from
// one choice.
void CPDE_InputMethod::CharsetOfLocale(const QLocale& locale, BYTE* pCharset, UINT* pCodePage) {
  const UINT nCodePage = CodePageOfLocale(locale);
  if (pCodePage) *pCodePage = nCodePage;
  if (pCharset) *pCharset = static_cast<BYTE>(FX_GetCharsetFromCodePage(static_cast<int>(nCodePage)));
}

BOOL CPDE_InputMethod::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  // Focus is the one message answered with 1; a language change is acted on but still returns 0.
  if (message == WM_SETFOCUS) return 1;
  if (message == kInputLangChange) {
    // The message brings the character set and the code page follows from it, the reverse of
    // OnLocaleChanged.
    m_Charset = static_cast<BYTE>(wParam);
    g_nInputCodePage = static_cast<UINT>(FX_GetCodePageFromCharset(m_Charset));
    if (m_pHandler) m_pHandler->OnInputLanguageChanged(m_Charset, g_nInputCodePage);
  }
  return 0;
}

void CPDE_InputMethod::SetHandler(IPDE_InputMethodHandler* pHandler) {
  m_pHandler = pHandler;
  UpdateInputMethodEnabled();
}

void CPDE_InputMethod::ClearHandler() {
  m_pHandler = nullptr;
  UpdateInputMethodEnabled();
}

void CPDE_InputMethod::Activate() {
  m_bActive = 1;
  if (m_pHandler) {
    if (g_nInputCodePage == 0) {
      // Nobody saw a language change yet: the input method's locale now.
      BYTE charset = 0;
      UINT nCodePage = 0;
      // With no input method both values stay 0, so the next activation asks again.
      if (QInputMethod* pInputMethod = QGuiApplication::inputMethod())
        CharsetOfLocale(pInputMethod->locale(), &charset, &nCodePage);
      m_Charset = charset;
      g_nInputCodePage = nCodePage;
    }
    m_pHandler->OnInputLanguageChanged(m_Charset, g_nInputCodePage);
  }
  UpdateInputMethodEnabled();
}

void CPDE_InputMethod::Deactivate() {
  m_bActive = 0;
  UpdateInputMethodEnabled();
}

void CPDE_InputMethod::UpdateInputMethodEnabled() {
  if (!m_pHost) return;
  const bool bOn = m_bActive && m_pHandler;
  // An attribute that already matches spares the input method a needless update.
  if (m_pHost->testAttribute(Qt::WA_InputMethodEnabled) == bOn) return;
  m_pHost->setAttribute(Qt::WA_InputMethodEnabled, bOn);
  // The input method works with the focused widget, so there is nothing for it to re-read while
  // the host lacks focus.
  if (m_pHost->hasFocus()) {
    if (QInputMethod* pInputMethod = QGuiApplication::inputMethod()) pInputMethod->update(Qt::ImEnabled);
  }
}

void CPDE_InputMethod::OnLocaleChanged() {
  QInputMethod* pInputMethod = QGuiApplication::inputMethod();
  if (!pInputMethod) return;
  BYTE charset = 0;
  UINT nCodePage = 0;
  CharsetOfLocale(pInputMethod->locale(), &charset, &nCodePage);
  m_Charset = charset;
  g_nInputCodePage = nCodePage;
  if (m_pHandler) m_pHandler->OnInputLanguageChanged(charset, nCodePage);
}

bool CPDE_InputMethod::InputMethodEvent(QInputMethodEvent* pEvent) {
  if (!pEvent || !m_pHandler || !m_pHost) return false;
  const QString text = pEvent->commitString();
  // An event carrying only preedit text has no commit string; false lets eventFilter pass it on to
  // the host.
  if (text.isEmpty()) return false;
  // The pointer leads into a local string and is valid only during this call. The length counts
  // UTF-16 units, so a character outside the basic plane counts as two.
  m_pHandler->OnCompositionResult(reinterpret_cast<const FX_WCHAR*>(text.utf16()),
                                  static_cast<int>(text.size()));
  pEvent->accept();
  return true;
}

QVariant CPDE_InputMethod::InputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return QVariant(m_bActive && m_pHandler != nullptr);
    case Qt::ImCursorRectangle: {
      if (!m_pHandler) return QVariant();
      PDE_Point caret;
      m_pHandler->GetCaretPos(&caret);
      PDE_FontDesc font;
      m_pHandler->GetCompositionFont(&font);
      // The height may be negative, as in Windows font records: -16 gives 16, and 0 gives 1 so
      // that the rectangle is not empty.
      const int height = font.lfHeight ? std::abs(font.lfHeight) : 1;
      return QVariant(QRect(caret.x, caret.y, 1, height));
    }
    case Qt::ImFont: {
      if (!m_pHandler) return QVariant();
      PDE_FontDesc desc;
      m_pHandler->GetCompositionFont(&desc);
      // A face name that fills all 32 units has no terminator, so the count stops there.
      int length = 0;
      while (length < 32 && desc.lfFaceName[length]) ++length;
      QFont font(QString::fromUtf16(desc.lfFaceName, length));
      // setPixelSize does not accept 0, so an unset height keeps Qt's default size.
      if (desc.lfHeight) font.setPixelSize(std::abs(desc.lfHeight));
      // Weights from semi-bold (600) up become bold; 500 stays normal.
      if (desc.lfWeight >= 600) font.setBold(true);
      font.setItalic(desc.lfItalic != 0);
      return QVariant(font);
    }
    default:
      return QVariant();
  }
}

bool CPDE_InputMethod::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched != m_pHost || !pEvent) return QObject::eventFilter(pWatched, pEvent);
  if (pEvent->type() == QEvent::InputMethod)
    return InputMethodEvent(static_cast<QInputMethodEvent*>(pEvent));
  // Without a handler the query goes on to the host unanswered.
  if (pEvent->type() == QEvent::InputMethodQuery && m_pHandler) {
    auto* pQuery = static_cast<QInputMethodQueryEvent*>(pEvent);
    bool bAnswered = false;
    for (Qt::InputMethodQuery query : {Qt::ImEnabled, Qt::ImCursorRectangle, Qt::ImFont}) {
      if (!(pQuery->queries() & query)) continue;
      pQuery->setValue(query, InputMethodQuery(query));
      bAnswered = true;
    }
    if (bAnswered) {
      // The host answers the rest.
      const Qt::InputMethodQueries others = pQuery->queries() & ~(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImFont);
      // Returning true keeps the event from the host, so whatever else was asked must be filled in
      // here, one flag bit at a time.
      for (int bit = 0; bit < 32; ++bit) {
        const auto query = static_cast<Qt::InputMethodQuery>(1u << bit);
        if (others & query) pQuery->setValue(query, m_pHost->inputMethodQuery(query));
      }
      pQuery->accept();
      return true;
    }
  }
  return QObject::eventFilter(pWatched, pEvent);
}
