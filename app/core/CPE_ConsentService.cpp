#include "app/core/CPE_ConsentService.h"

#include <cstdio>
#include <random>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "api/pde_ui_types.h"
#include "app/core/localisation.h"
#include "app/core/prompt_texts.h"
#include "app/core/url_services.h"
#include "platform/net/form_submit.h"
#include "platform/ui/win_ui_types.h"

namespace {

CFX_WideString LangText(UINT nId, const char16_t* fallback) { return LoadLangStringOr(nId, fallback); }

// The question for a kind, with the target in place of %s: the texts of
// the language file where it has them (id), else the built-in ones.
struct Question {
  int nKind;
  UINT nId;
  const FX_WCHAR* text;
  bool bOwnEnding = false;  // the text says what Yes and No do (every text of the language file does)
};

constexpr Question kQuestions[] = {
    {IPDE_ConsentService::kOpenURL, 5397,
     u"This document is trying to open:\n\n%s\n\nIf you trust the address, click \"Yes\", otherwise "
     u"click \"No\"."},
    {IPDE_ConsentService::kSendMail, 5335,
     u"This document is trying to send an email to:\n\n%s\n\nIf you trust the email, click \"Yes\", "
     u"otherwise click \"No\". \n"},
    {IPDE_ConsentService::kSubmitData, 5398,
     u"This document is trying to send form data to:\n\n%s\n\nIf you trust the address, click \"Yes\", "
     u"otherwise click \"No\"."},
    {IPDE_ConsentService::kWriteFile, 0, u"This document is trying to write the file:\n\n%s"},
    {IPDE_ConsentService::kImportFile, 0, u"This document is trying to read the file:\n\n%s"},
    {IPDE_ConsentService::kDatabase, 0, u"This document is trying to use the database:\n\n%s"},
    {IPDE_ConsentService::kQuietPrint, 0,
     u"This document is trying to print without showing the print dialog to:\n\n%s"},
    {IPDE_ConsentService::kMenuCommand, 0, u"This document is trying to run the menu command:\n\n%s"},
    {IPDE_ConsentService::kCloseWithoutSaving, 0, u"This document is trying to close without saving:\n\n%s"},
    {IPDE_ConsentService::kLaunch, 0, u"This document is trying to start:\n\n%s"},
    {IPDE_ConsentService::kRunScript, 0, u"This document is trying to run a script that came from:\n\n%s"},
    {IPDE_ConsentService::kSubmitDocument, 0,
     u"This document is trying to send the whole document, not only its form data, as a PDF file to:\n\n%s\n\n"
     u"If you trust the address, click \"Yes\", otherwise click \"No\".",
     true},
};

// The question with the target in its safe form (prompt_texts.h).
CFX_WideString QuestionText(int nKind, const CFX_WideString& target) {
  CFX_WideString format = u"This document is trying to use:\n\n%s";
  bool bOwnEnding = false;
  for (const Question& q : kQuestions) {
    if (q.nKind == nKind) {
      format = q.nId ? LangText(q.nId, q.text) : CFX_WideString(q.text);
      bOwnEnding = q.nId != 0 || q.bOwnEnding;
    }
  }
  if (!bOwnEnding)
    format += u"\n\nIf you trust it, click \"Yes\", otherwise click \"No\".";
  CFX_WideString text;
  text.Format(format.c_str(), PromptTarget(nKind, target).c_str());
  return text;
}

// A submission to a target the host cannot send to (no address, or one the
// transfers cannot read) is refused unasked: a Yes would send nothing.
bool IsSendable(int nKind, const CFX_WideString& target) {
  if (nKind != IPDE_ConsentService::kSubmitData && nKind != IPDE_ConsentService::kSubmitDocument)
    return true;
  const int nService = ParseSubmitUrl(target).nService;
  if (nService == 0)
    return false;
  return nService == 4097 || nService == 4098 || platform::SplitTransferUrl(target.UTF8Encode().c_str()).ok;
}

}  // namespace

bool CPE_ConsentService::IsRemembered(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target) const {
  return pDoc && m_Allowed.count({pDoc, {nKind, ConsentScope(nKind, target).c_str()}}) != 0;
}

int CPE_ConsentService::CanAsk() {
  return m_bInteractive && m_pApp && m_pApp->GetUIMgr() ? 1 : 0;
}

int CPE_ConsentService::AskUser(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target,
                                const CFX_WideString& prompt) {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!m_bInteractive || !pUIMgr)
    return 0;
  PDE_MsgBoxCheckInfo check;
  check.bShowCheckBox = pDoc ? 1 : 0;
  check.checkBoxText = reinterpret_cast<PDE_Value>(u"Allow for this document");
  const int answer = pUIMgr->ShowMessageBox(prompt.c_str(), MB_YESNO | MB_ICONWARNING,
                                            LangText(5396, u"Security Warning"), &check, 0,
                                            m_pApp->GetMainHWnd());
  if (answer != IDYES)
    return 0;
  // What is kept is what the question showed: this target (an address's
  // server), not the kind.
  if (pDoc && check.nCheckState)
    m_Allowed.insert({pDoc, {nKind, ConsentScope(nKind, target).c_str()}});
  return 1;
}

CFX_ByteString CPE_ConsentService::NewToken(int nKind, const CFX_WideString& target) {
  // 128 bits from the system's random source: a document cannot guess one.
  std::random_device random;
  char hex[33] = {};
  for (int i = 0; i < 4; ++i)
    std::snprintf(hex + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
  const CFX_ByteString token(hex);
  m_Tokens[token] = {nKind, target};
  return token;
}

int CPE_ConsentService::Ask(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target,
                            CFX_ByteString* pToken) {
  if (!IsSendable(nKind, target))
    return 0;
  if (!IsRemembered(pDoc, nKind, target) && !AskUser(pDoc, nKind, target, QuestionText(nKind, target)))
    return 0;
  if (pToken)
    *pToken = NewToken(nKind, target);
  return 1;
}

int CPE_ConsentService::Redeem(int nKind, const CFX_WideString& target, const CFX_ByteString& token) {
  auto it = token.IsEmpty() ? m_Tokens.end() : m_Tokens.find(token);
  if (it == m_Tokens.end())
    return 0;
  const bool bMatch = it->second.first == nKind && it->second.second == target;
  m_Tokens.erase(it);
  return bMatch ? 1 : 0;
}

CFX_ByteString CPE_ConsentService::TakePresentedToken() {
  CFX_ByteString token = m_PresentedToken;
  m_PresentedToken.Empty();
  return token;
}

void CPE_ConsentService::ForgetDocument(IPDE_PEDocument* pDoc) {
  for (auto it = m_Allowed.begin(); it != m_Allowed.end();) {
    if (it->first == pDoc)
      it = m_Allowed.erase(it);
    else
      ++it;
  }
}

int CPE_ConsentService::Confirm(IPDE_PEDocument* pDoc, int nKind, const CFX_WideString& target,
                                const CFX_ByteString& token, const CFX_WideString& shown) {
  if (Redeem(nKind, target, token))
    return 1;
  if (IsRemembered(pDoc, nKind, target))
    return 1;
  return AskUser(pDoc, nKind, target, QuestionText(nKind, shown.IsEmpty() ? target : shown));
}

CFX_WideString CPE_ConsentService::GetQuestion(int nKind, const CFX_WideString& target) {
  return QuestionText(nKind, target);
}
