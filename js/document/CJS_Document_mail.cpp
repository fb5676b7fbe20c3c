// The Document members that mail the document or its form data, save a
// copy, close the window and run the form's calculations, and the import
// and export requests this system answers without carrying them out.
// Mailing, saving to a script's path and closing a changed document
// without saving ask the user first.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "js/document/CJS_Document.h"
#include "js/document/script_arrays.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"

using jsarrays::PropertyOf;

namespace {

struct MailArguments {
  int bUI = 1;
  CFX_WideString to, cc, bcc, subject, message;
};

void ReadPositionalMail(JSCallArguments& args, MailArguments& mail) {
  const int count = args.GetLength();
  if (count > 0) mail.bUI = args.Get(0).ToBool() ? 1 : 0;
  CFX_WideString* texts[] = {&mail.to, &mail.cc, &mail.bcc, &mail.subject, &mail.message};
  for (int i = 1; i < count && i <= 5; ++i) *texts[i - 1] = args.Get(i).ToWideString();
}

// Temporary form-data files handed to the mail composer, which reads them
// after the hand-over: they go when the program ends.
std::mutex g_TempMutex;
std::vector<std::string> g_TempFiles;

void RemoveTempFiles() {
  std::lock_guard<std::mutex> lock(g_TempMutex);
  for (const std::string& path : g_TempFiles) {
    ::unlink(path.c_str());
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) ::rmdir(path.substr(0, slash).c_str());
  }
  g_TempFiles.clear();
}

// A new private folder (0700) in the temporary folder holding the path of
// the document's file name with the extension ".FDF"; empty on failure.
std::string PrivateFdfPath(IPDE_PEDocument* pDoc) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/folivane-mail-XXXXXX";
  if (!::mkdtemp(folder.data())) return std::string();
  CFX_WideString docPath;
  pDoc->GetFilePath(docPath, 1, 1);
  std::string name = docPath.UTF8Encode().c_str();
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) name = "form";
  static bool bRegistered = false;
  {
    std::lock_guard<std::mutex> lock(g_TempMutex);
    if (!bRegistered) {
      std::atexit(&RemoveTempFiles);
      bRegistered = true;
    }
  }
  return folder + "/" + name + ".FDF";
}

// Mails the file with the user's consent to the recipients; whether it
// was handed to the composer.
bool SendFileByMail(CJS_Runtime* pRuntime, IPDE_PEDocument* pDoc, const CFX_WideString& file,
                    MailArguments& mail) {
  CFX_ByteString token;
  if (!CJS_SecurityGate::Allow(pRuntime, IPDE_ConsentService::kSendMail, mail.to, &token))
    return false;
  CJS_Context* pContext = pRuntime->GetCurrentContext();
  IPDE_App* pApp = pContext ? pContext->GetReaderApp() : pDoc->GetApp();
  if (!pApp) return false;
  if (IPDE_ConsentService* pConsent = pApp->GetConsentService()) pConsent->PresentToken(token);
  pRuntime->SetBlocked(1);
  const int bSent = pApp->EmailDocument(file, mail.to, mail.cc, mail.bcc, mail.subject,
                                        mail.message, mail.bUI, 1, pDoc, 1, 0);
  pRuntime->SetBlocked(0);
  return bSent != 0;
}

bool AllowsFormChange(IPDE_PEDocument* pDoc) {
  return pDoc && (pDoc->IsAllowed(8) || pDoc->IsAllowed(32) || pDoc->IsAllowed(256));
}

}  // namespace

bool Document::mailDoc(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  if (!m_pDocument) return false;
  MailArguments mail;
  const int count = args.GetLength();
  if (count >= 2 && count <= 6) {
    ReadPositionalMail(args, mail);
  } else if (count == 1 && args.Get(0).IsObject()) {
    const CJS_Value object = args.Get(0);
    const CJS_Value ui = PropertyOf(object, "bUI");
    if (ui.IsBoolean()) mail.bUI = ui.ToBool() ? 1 : 0;
    const std::pair<const char*, CFX_WideString*> texts[] = {{"cTo", &mail.to},
                                                             {"cCc", &mail.cc},
                                                             {"cBcc", &mail.bcc},
                                                             {"cSubject", &mail.subject},
                                                             {"cMsg", &mail.message}};
    for (const auto& entry : texts) {
      const CJS_Value value = PropertyOf(object, entry.first);
      if (value.IsString()) *entry.second = value.ToWideString();
    }
  }
  CFX_WideString path;
  m_pDocument->GetFilePath(path, 1, 1);
  // The mail carries what the document shows: a document with unsaved
  // changes is written first (a private copy, or the file after asking).
  CJS_Runtime* pRuntime = GetRuntime();
  if (!CJS_SecurityGate::Allow(pRuntime, IPDE_ConsentService::kSendMail, mail.to)) return true;
  CJS_Context* pContext = pRuntime->GetCurrentContext();
  IPDE_App* pApp = pContext ? pContext->GetReaderApp() : m_pDocument->GetApp();
  if (!pApp) return true;
  const CFX_WideString title(u"document");
  pRuntime->SetBlocked(1);
  // Whether the mail went is not the script's error; the user-interface
  // flag goes to the host by reference.
  pApp->SendDocumentByMail(&path, mail.to, mail.cc, mail.bcc, mail.subject, mail.message, mail.bUI, 1, 0, 1, 0,
                           m_pDocument, &title);
  pRuntime->SetBlocked(0);
  return true;
}

bool Document::mailForm(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  if (!m_pDocument || IsDynamicXFA() || !m_pDocument->IsAllowed(0x200)) return false;
  CReader_InterForm* pForm = m_pDocument->GetFormHandler();
  if (!pForm) return false;
  MailArguments mail;
  ReadPositionalMail(args, mail);
  if (args.GetLength() == 0) mail.bUI = 1;
  const std::string path = PrivateFdfPath(m_pDocument);
  if (path.empty()) return false;
  const CFX_WideString widePath = CFX_WideString::FromUTF8(path);
  // The data names the document by its own path: relative to the private
  // folder it would lead nowhere.
  const bool bWritten = pForm->ExportToFDFFile(widePath, 1) != 0;
  ::chmod(path.c_str(), 0600);
  {
    std::lock_guard<std::mutex> lock(g_TempMutex);
    g_TempFiles.push_back(path);
  }
  if (!bWritten) return false;
  // The answer is whether the mail was handed over.
  return SendFileByMail(GetRuntime(), m_pDocument, widePath, mail);
}

bool Document::saveAs(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  if (!m_pDocument) return false;
  const int count = args.GetLength();
  CFX_WideString path;
  if (count >= 1 && count <= 5) {
    path = ScriptFilePath(args.Get(0).ToWideString());
    // The conversion, file system and copy flags are read (an object's
    // toString runs) and not used.
    for (int i = 1; i < count; ++i) {
      if (i <= 2)
        (void)args.Get(i).ToWideString();
      else
        (void)args.Get(i).ToBool();
    }
  }
  if (path.IsEmpty()) return false;
  // A file the script names is written only with the user's word.
  if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kWriteFile, path)) return true;
  // A failed save is the script's error.
  return m_pDocument->SaveAsEx(path, 0, 0, 0, 1, 1) != 0;
}

bool Document::closeDoc(JSCallArguments& args, CFX_WideString&) {
  if (!m_pDocument) return false;
  const bool bNoSave = args.GetLength() > 0 && args.Get(0).ToBool();
  // Changes are dropped only with the user's word.
  if (bNoSave && m_pDocument->IsModified()) {
    CFX_WideString path;
    m_pDocument->GetFilePath(path, 1, 1);
    if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kCloseWithoutSaving, path))
      return true;
  }
  IPDE_App* pApp = m_pDocument->GetApp();
  if (pApp) pApp->CloseDocument(m_pDocument, bNoSave ? 0 : 1, 1, 1);
  return true;
}

bool Document::calculateNow(JSCallArguments&, CFX_WideString&) {
  if (IsDynamicXFA() || !AllowsFormChange(m_pDocument)) return false;
  CReader_InterForm* pForm = m_pDocument->GetFormHandler();
  if (pForm && pForm->IsCalculateEnabled()) pForm->CalculateAll();
  return true;
}

bool Document::exportAsText(JSCallArguments&, CFX_WideString&) {
  CheckJSEnabled();
  return true;
}

bool Document::exportAsXFDF(JSCallArguments&, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  if (IsDynamicXFA()) return false;
  return m_pDocument && m_pDocument->IsAllowed(0x200);
}

bool Document::importAnXFDF(JSCallArguments&, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  return AllowsFormChange(m_pDocument);
}

bool Document::importTextData(JSCallArguments&, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  return AllowsFormChange(m_pDocument);
}
