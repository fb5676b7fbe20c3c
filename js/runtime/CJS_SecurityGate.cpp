/*
 * Stands between a script member and the host's consent service: the caller gives a kind and a
 * target, and gets back the answer plus, if it passed one, a token slot handed on to the service.
 * The service is reached through the runtime's app, and the question carries the runtime's reader
 * document. A refusal is put into words here and sent to the module's console.
 */
#include "js/runtime/CJS_SecurityGate.h"

#include "api/IPDE_App.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"

namespace {

// The phrase has to read on into the target: kDatabase with Sales gives "not allowed to use the
// database Sales".
const FX_WCHAR* AbilityText(int nKind) {
  switch (nKind) {
    case IPDE_ConsentService::kOpenURL: return u"open";
    case IPDE_ConsentService::kSubmitData: return u"send data to";
    case IPDE_ConsentService::kSubmitDocument: return u"send the whole document to";
    case IPDE_ConsentService::kSendMail: return u"send mail to";
    case IPDE_ConsentService::kWriteFile: return u"write the file";
    case IPDE_ConsentService::kImportFile: return u"read the file";
    case IPDE_ConsentService::kDatabase: return u"use the database";
    case IPDE_ConsentService::kQuietPrint: return u"print without a dialog to";
    case IPDE_ConsentService::kMenuCommand: return u"run the menu command";
    case IPDE_ConsentService::kCloseWithoutSaving: return u"close without saving";
    case IPDE_ConsentService::kLaunch: return u"start";
    default: return u"use";
  }
}

}  // namespace

CFX_WideString CJS_SecurityGate::RefusalText(int nKind, const CFX_WideString& target) {
  CFX_WideString text;
  text.Format(u"Security: the script was not allowed to %s %s", AbilityText(nKind), target.c_str());
  return text;
}

int CJS_SecurityGate::Allow(CJS_Runtime* pRuntime, int nKind, const CFX_WideString& target,
                            CFX_ByteString* pToken) {
  if (!pRuntime)
    return 0;
  IPDE_App* pApp = pRuntime->GetApp();
  IPDE_ConsentService* pConsent = pApp ? pApp->GetConsentService() : nullptr;
  int bAllowed = 0;
  if (pConsent) {
    // The user's answer may take long: no script time.
    const int bWasBlocked = pRuntime->IsBlocked();
    // The old state is put back afterwards instead of 0, so a question asked inside an already
    // blocked call does not restart the clock.
    pRuntime->SetBlocked(1);
    bAllowed = pConsent->Ask(pRuntime->GetReaderDocument(), nKind, target, pToken);
    pRuntime->SetBlocked(bWasBlocked);
  }
  // Having no app or no consent service also ends here, and prints the same line as the user's no.
  if (!bAllowed && pRuntime->GetModule())
    pRuntime->GetModule()->PrintlnConsole(RefusalText(nKind, target));
  return bAllowed;
}
