#pragma once

// Asks the program's consent service before an action reaches outside its
// document (a web or mail address, another file, an embedded file written
// out, form data read in, a menu command that saves, sends, prints or
// quits). The service shows the target with "Allow for this document",
// remembers the answer per document and kind until the document closes and
// refuses when there is no one to ask. Without a service everything is
// refused.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;
class IPDE_PEDocument;

class CPDE_ActionConsent {
 public:
  explicit CPDE_ActionConsent(IPDE_App* pApp) : m_pApp(pApp) {}

  // 1 allowed, 0 refused. An allowed request gets a one-time token for the
  // host's trusted path (OpenURL, EmailDocument) when `pToken` is given.
  int Ask(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target, CFX_ByteString* pToken = nullptr);
  // Hands the token to the next trusted host call that takes none itself.
  void Present(const CFX_ByteString& token);

 private:
  IPDE_App* m_pApp;
};
