#pragma once

// Input-method forwarding for one view window (see IPDE_InputMethod) on Qt's
// input-method events. It watches the host widget: a committed string goes
// to the handler's OnCompositionResult once (the event is consumed, so no
// key events follow for the same text), the cursor-rectangle and font
// queries are answered from the handler's caret and font, and input-method
// support is on only while a handler is active. Input-language changes
// (QInputMethod::localeChanged) tell the handler the character set and code
// page of the new locale; the last one is kept for every instance, so the
// next editor is told the same. There is no pen input panel here: those
// steps do nothing.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "api/IPDE_InputMethod.h"

class QInputMethodEvent;
class QInputMethodQueryEvent;
class QLocale;

class CPDE_InputMethod : public QObject, public IPDE_InputMethod {
  Q_OBJECT

 public:
  CPDE_InputMethod(QWidget* pHost, IPDE_InputMethodHandler* pHandler);
  ~CPDE_InputMethod() override;

  // IPDE_InputMethod:
  // WM_INPUTLANGCHANGE (character set in wParam) tells the handler and is
  // not consumed; WM_SETFOCUS is consumed; everything else is not.
  BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetHandler(IPDE_InputMethodHandler* pHandler) override;
  void ClearHandler() override;
  // Tells the handler the current input language and turns input-method
  // support on for the host.
  void Activate() override;
  void Deactivate() override;

  IPDE_InputMethodHandler* GetHandler() const { return m_pHandler; }
  QWidget* GetHost() const { return m_pHost; }
  BYTE GetCharset() const { return m_Charset; }
  int IsActive() const { return m_bActive; }

  // The view forwards these: true when the event was taken.
  bool InputMethodEvent(QInputMethodEvent* pEvent);
  // The answer to one query; an invalid value when this object has none.
  QVariant InputMethodQuery(Qt::InputMethodQuery query) const;

  // The code page every instance tells (0 until the first language change).
  static UINT GetInputCodePage();
  // The Windows character set and ANSI code page of a locale.
  static void CharsetOfLocale(const QLocale& locale, BYTE* pCharset, UINT* pCodePage);

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void OnLocaleChanged();
  void UpdateInputMethodEnabled();

  QPointer<QWidget> m_pHost;
  IPDE_InputMethodHandler* m_pHandler;
  BYTE m_Charset = 0;
  int m_bActive = 0;
};
