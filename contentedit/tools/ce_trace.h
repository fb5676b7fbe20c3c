#pragma once

// Trace lines of the content tools: the text on entry to an operation and
// the same text followed by " [Exit]" on leaving it, through the host log;
// the edit-text tool's early returns write no exit line.

#include "api/IPDE_App.h"

class CE_TraceScope {
 public:
  CE_TraceScope(IPDE_App* pApp, const FX_WCHAR* text) : m_pApp(pApp), m_Text(text), m_Exit(m_Text + u" [Exit]") {
    if (m_pApp) m_pApp->WriteLog(m_Text);
  }
  // The entry line is the name and a blank; the exit line the name and
  // " [Exit]".
  struct NameAndBlank {};
  CE_TraceScope(IPDE_App* pApp, const FX_WCHAR* name, NameAndBlank)
      : m_pApp(pApp), m_Text(CFX_WideString(name) + u" "), m_Exit(CFX_WideString(name) + u" [Exit]") {
    if (m_pApp) m_pApp->WriteLog(m_Text);
  }
  ~CE_TraceScope() {
    if (m_pApp) m_pApp->WriteLog(m_Exit);
  }
  // A path that returns early leaves without the exit line.
  void Dismiss() { m_pApp = nullptr; }
  CE_TraceScope(const CE_TraceScope&) = delete;
  CE_TraceScope& operator=(const CE_TraceScope&) = delete;

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_Text;
  CFX_WideString m_Exit;
};
