#pragma once

// The user's consent to what a document asks to do outside itself (open an
// address, send data, write a file ...). The host asks the user once with
// the target shown; "Allow for this document" keeps the answer for that
// document, kind and target until the document closes (for an address: its
// server, scheme, host and port). Without a screen, or in a
// quiet run, nothing is asked and everything is refused.
//
// An allowed request gets a one-time token: a trusted host path (OpenURL,
// EmailDocument, SubmitData) given that token for the same kind and target
// does not ask again.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_ConsentService {
 public:
  enum Kind {
    kOpenURL = 1,
    kSubmitData,
    kSendMail,
    kWriteFile,
    kImportFile,
    kDatabase,
    kQuietPrint,
    kMenuCommand,
    kCloseWithoutSaving,
    kLaunch,
    // A script that came from outside (an FDF answer of a submission).
    kRunScript,
    // The whole document sent as a PDF file (a submission of it).
    kSubmitDocument,
  };

  virtual ~IPDE_ConsentService() = default;
  // 1 allowed, 0 refused. When allowed and `pToken` is given, it receives a
  // token for one trusted call of that kind and target.
  virtual int Ask(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target,
                  CFX_ByteString* pToken) { (void)pDoc; (void)nKind; (void)target; (void)pToken; return 0; }
  // 1 when `token` was given out for this kind and target and is unused
  // (it is used up); else 0.
  virtual int Redeem(int nKind, const CFX_WideString& target, const CFX_ByteString& token) { (void)nKind; (void)target; (void)token; return 0; }
  // Hands a token to the next trusted call that has no argument for it.
  virtual void PresentToken(const CFX_ByteString& token) { (void)token; }
  virtual CFX_ByteString TakePresentedToken() { return CFX_ByteString(); }
  // Forgets the document's remembered answers (it closes).
  virtual void ForgetDocument(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // 1 when the run can put a question to the user (it has a screen and is
  // not quiet); a member that would open a dialog answers as cancelled
  // otherwise.
  virtual int CanAsk() { return 0; }
};
