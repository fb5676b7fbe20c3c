#pragma once

// The host's consent service: asks the user, with the target shown, before
// a document reaches outside itself. "Allow for this document" keeps the
// answer for that document, kind and target (an address's server) until it
// closes. A run that cannot ask
// (no screen, a quiet run, no UI manager) refuses without asking. Allowed
// requests get one-time tokens that the trusted host paths accept.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "api/IPDE_ConsentService.h"

class IPDE_App;

class CPE_ConsentService : public IPDE_ConsentService {
 public:
  explicit CPE_ConsentService(IPDE_App* pApp) : m_pApp(pApp) {}

  int Ask(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target, CFX_ByteString* pToken) override;
  int Redeem(int nKind, const CFX_WideString& target, const CFX_ByteString& token) override;
  void PresentToken(const CFX_ByteString& token) override { m_PresentedToken = token; }
  CFX_ByteString TakePresentedToken() override;
  void ForgetDocument(IPDE_PEDocument* pDoc) override;
  int CanAsk() override;

  // For a trusted host path: a valid token for this kind and target allows
  // at once; otherwise the user is asked the kind's question with `shown`
  // (empty: the target) as what the request reaches.
  int Confirm(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target, const CFX_ByteString& token,
              const CFX_WideString& shown = CFX_WideString());
  // The question the user is asked for this kind and target.
  static CFX_WideString GetQuestion(int nKind, const CFX_WideString& target);
  // False in quiet runs and without a screen: nothing is asked, all refused.
  void SetInteractive(bool bInteractive) { m_bInteractive = bInteractive; }

 private:
  bool IsRemembered(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target) const;
  int AskUser(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target, const CFX_WideString& prompt);
  CFX_ByteString NewToken(int nKind, const CFX_WideString& target);

  IPDE_App* m_pApp;
  bool m_bInteractive = true;
  // The answers kept: document, kind and scope (ConsentScope).
  std::set<std::pair<IPDE_PEDocument*, std::pair<int, std::u16string>>> m_Allowed;
  std::map<CFX_ByteString, std::pair<int, CFX_WideString>> m_Tokens;
  CFX_ByteString m_PresentedToken;
};
