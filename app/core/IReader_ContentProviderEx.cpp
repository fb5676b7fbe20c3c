/*
 * Runs the engine parser over a file or a memory block and repeats the parse for as long as
 * another password is supplied. OpenFile and OpenMemory differ in the parse call they hand to
 * OpenLoop. After an error the loop asks HandleOpenError, which either puts a password on the
 * shared parser for the next attempt or ends the open. After a success the loop takes the document
 * and its user permissions from that parser.
 */
#include "app/core/IReader_ContentProviderEx.h"

#include <string.h>

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "engine/core/IFX_FileRead.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"
#include "platform/ui/win_ui_types.h"


void IReader_ContentProviderEx::ShowOpenMessage(UINT nTextId, UINT nStyle) {
  ShowAppMessageBox(FileMessageText(m_wsPath, LoadLangString("Quillon", nTextId)), nStyle, CFX_WideString());
}

void WipeSecret(CFX_WideString& secret) {
  // The zeroing must come before Empty, after which the string no longer leads to the old
  // characters. explicit_bzero is used because a plain memset on memory that is not read again may
  // be optimised away.
  if (!secret.IsEmpty())
    explicit_bzero(const_cast<FX_WCHAR*>(secret.c_str()),
                   static_cast<size_t>(secret.GetLength()) * sizeof(FX_WCHAR));
  secret.Empty();
}

void WipeSecret(CFX_ByteString& secret) {
  if (!secret.IsEmpty())
    explicit_bzero(const_cast<char*>(secret.c_str()), static_cast<size_t>(secret.GetLength()));
  secret.Empty();
}

IReader_ContentProviderEx::IReader_ContentProviderEx()
    : m_pParser(std::make_unique<CPDF_Parser>()) {}

IReader_ContentProviderEx::~IReader_ContentProviderEx() {
  // This closes the parser's own document; one given through SetDocument is not touched, because
  // it never reaches the parser.
  if (m_pParser && m_pParser->GetDocument())
    m_pParser->CloseParser();
  m_pParser.reset();
}

void IReader_ContentProviderEx::SetDocument(CPDF_Document* pDoc) {
  m_pPDFDoc = pDoc;
  // Without a document all permission bits are set, which is also the initial value.
  m_dwPermissions = pDoc ? pDoc->GetUserPermissions() : 0xFFFFFFFF;
}

void IReader_ContentProviderEx::SetParserPassword(const CFX_WideString& password) {
  CFX_ByteString bytes = password.UTF8Encode();
  // The other overload wipes these UTF-8 bytes. The wide string is left as it was, so a caller
  // that owns it has to wipe it.
  SetParserPassword(bytes);
}

void IReader_ContentProviderEx::SetParserPassword(CFX_ByteString& password) {
  m_pParser->SetPassword(password.c_str());
  WipeSecret(password);
}

int IReader_ContentProviderEx::OpenLoop(const std::function<DWORD()>& parse,
                                        const CFX_WideString& password) {
  // Stays 1 until a password has been set on the parser. At 0 it tells HandleOpenError that an
  // earlier password has failed.
  int bUntriedPassword = 1;
  m_bCallbackTried = 0;
  for (;;) {
    const DWORD code = parse();
    if (code == PDFPARSE_ERROR_SUCCESS) {
      m_pPDFDoc = m_pParser->GetDocument();
      if (!m_pPDFDoc)
        return 0;
      m_dwPermissions = m_pPDFDoc->GetUserPermissions();
      return 1;
    }
    if (!HandleOpenError(password, code, bUntriedPassword))
      return 0;
  }
}

int IReader_ContentProviderEx::OpenFile(IFX_FileRead* pFile, const CFX_WideString& password,
                                        int nParserOption) {
  (void)nParserOption;
  if (!pFile)
    return 0;
  return OpenLoop([&] { return m_pParser->StartParse(pFile, FALSE, FALSE); }, password);
}

int IReader_ContentProviderEx::OpenMemory(const BYTE* pData, size_t size,
                                          const CFX_WideString& password, int nParserOption) {
  (void)nParserOption;
  if (!pData || size == 0)
    return 0;
  return OpenLoop([&] { return m_pParser->StartParse(pData, size); }, password);
}

int IReader_ContentProviderEx::IsFileOpenSecurity() const {
  CPDF_Dictionary* pEncrypt = m_pParser ? m_pParser->GetEncryptDict() : nullptr;
  return pEncrypt && pEncrypt->GetString("Filter") == "FOPN_foweb" ? 1 : 0;
}

// Password sources are tried in a fixed order, one per call. If both the caller's password and the
// callback's answer are wrong, the first call sets the caller's, the second sets the callback's,
// and the third shows text 5391 and then prompts. With neither source, the first call prompts
// without that text.
int IReader_ContentProviderEx::HandleOpenError(const CFX_WideString& password, DWORD nError,
                                               int& bUntriedPassword) {
  CPE_AppImpl* pApp = GetHostApp();
  // Set back to 0 when the password prompt returns without a password, so a cancelled open can be
  // told from a failed one.
  if (pApp)
    pApp->SetOpenNotCancelled(1);
  // The windows behind a message paint themselves while it is up; nothing is
  // redrawn here first.
  switch (nError) {
    case PDFPARSE_ERROR_FILE:
      ShowOpenMessage(5405, MB_ICONERROR);
      return 0;
    case PDFPARSE_ERROR_FORMAT:
      ShowOpenMessage(5390, MB_ICONERROR);
      return 0;
    case PDFPARSE_ERROR_PASSWORD:
      break;
    case PDFPARSE_ERROR_HANDLER:
      if (IsFileOpenSecurity()) {
        if (pApp)
          pApp->RequestAddon("FileOpen", nullptr, nullptr);
      } else {
        ShowOpenMessage(5392, MB_ICONERROR);
      }
      return 0;
    default:
      // Codes not listed above end the open without a message.
      return 0;
  }
  if (!password.IsEmpty() && bUntriedPassword) {
    SetParserPassword(password);
    bUntriedPassword = 0;
    return 1;
  }
  // With prompting off the callback is not asked either; the caller's password has already had its
  // attempt above.
  if (!m_bPromptAllowed)
    return 0;
  // The callback supplies one password per open: one that keeps answering
  // with a wrong password would otherwise hold the open in a loop.
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(m_pPEDoc);
  PDE_PasswordCallback callback = pDoc ? pDoc->GetPasswordProc() : nullptr;
  if (callback && !m_bCallbackTried) {
    m_bCallbackTried = 1;
    CFX_ByteString fromCallback;
    const int bGiven = callback(m_pPEDoc, fromCallback, m_bPromptAllowed);
    if (bGiven) {
      SetParserPassword(fromCallback);
      bUntriedPassword = 0;
      return 1;
    }
    WipeSecret(fromCallback);
  }
  if (!bUntriedPassword)
    ShowAppMessageBox(LoadLangString("Quillon", 5391), MB_ICONINFORMATION, CFX_WideString());
  CFX_WideString typed;
  const HWND hOwner = pApp && pApp->IsBrowserMode() && pApp->GetOwnerHWnd() ? pApp->GetOwnerHWnd()
                      : pApp ? pApp->GetMainHWnd()
                             : nullptr;
  const BOOL ok = platform::GetModalService()->GetPassword(platform::GetHandleWidget(hOwner),
                                                           m_wsPath, &typed);
  if (!ok) {
    WipeSecret(typed);
    if (pApp)
      pApp->SetOpenNotCancelled(0);
    return 0;
  }
  SetParserPassword(typed);
  WipeSecret(typed);
  bUntriedPassword = 0;
  return 1;
}
