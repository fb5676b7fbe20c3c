// The form object's submissions: the SubmitForm action and the sending of
// form data to a web, file or e-mail target. The data go into a file of
// the document's name in a private temporary folder; the user agrees to
// the target once per submission (the host is handed that consent); an
// FDF answer fills the form.

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/form_data_files.h"

namespace {

constexpr size_t kMaxPath = 259;

const FX_WCHAR* ExtensionOfKind(int nKind) {
  switch (nKind) {
    case 0: return u".fdf";
    case 1: return u".xml";
    case 2: return u".txt";
    case 3: return u".xfdf";
    case 4: return u".xdp";
    case 5: return u".tmp";
    case 6: return u".pdf";
    default: return nullptr;
  }
}

void ShowMessage(IPDE_PEDocument* pDoc, const CFX_WideString& text, UINT nStyle) {
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
    pUIMgr->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0, nullptr);
}

bool FileExists(const CFX_WideString& path) {
  struct stat info;
  return !path.IsEmpty() && ::stat(path.UTF8Encode().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// ---------------------------------------------------------------------------

int CBF_InterForm::GetTempFilePath(CFX_WideString& path, const CFX_WideString& extension) {
  path.Empty();
  if (m_TempFolder.empty())
    m_TempFolder = CreateFormDataFolder();
  if (m_TempFolder.empty())
    return 0;
  CFX_WideString name;
  GetDocumentFileName(m_pDocument, name);
  if (name.IsEmpty())
    name = u"FormData";
  const CFX_WideString folder = CFX_WideString::FromUTF8(m_TempFolder) + u"/";
  CFX_WideString stem = ReplaceExtension(name, CFX_WideString());
  // At most 259 characters: the name gives way from its end.
  while (folder.GetLength() + stem.GetLength() + extension.GetLength() > static_cast<FX_STRSIZE>(kMaxPath) &&
         stem.GetLength() > 1)
    stem = stem.Left(stem.GetLength() - 1);
  path = folder + stem + extension;
  return 1;
}

int CBF_InterForm::SendDataFile(int nKind, const CFX_WideString& address, const CFX_WideString& dataFile,
                                int bConvert, CFX_ByteString& method) {
  IPDE_App* pApp = m_pDocument ? m_pDocument->GetApp() : nullptr;
  IPDE_ConsentService* pConsent = pApp ? pApp->GetConsentService() : nullptr;
  CFX_WideString fileToSend = dataFile;
  CFX_WideString textFile;
  if (bConvert) {
    GetTempFilePath(textFile, u".txt");
    if (!textFile.IsEmpty() && ConvertFDFFileToText(dataFile, textFile))
      fileToSend = textFile;
    else
      textFile.Empty();
  }
  int result = 0;
  bool bMailed = false;
  CFX_ByteString answer;
  if (pApp && pConsent && !IsEmailTarget(address)) {
    // One question: the host's transfer redeems the token and asks no more.
    CFX_ByteString token = TakeConsentToken();
    // The whole document is asked for as what it is, not as form data.
    const int nConsent = nKind == 6 ? IPDE_ConsentService::kSubmitDocument : IPDE_ConsentService::kSubmitData;
    if (!token.IsEmpty() || pConsent->Ask(m_pDocument, nConsent, address, &token)) {
      pConsent->PresentToken(token);
      result = pApp->SubmitData(fileToSend, address, &answer, &method) ? 1 : 0;
    }
  } else if (pApp && pConsent) {
    FormMail mail = PrepareFormMail(m_pDocument, address);
    CFX_ByteString token = TakeConsentToken();
    if (!token.IsEmpty() || pConsent->Ask(m_pDocument, IPDE_ConsentService::kSendMail, mail.recipient, &token)) {
      pConsent->PresentToken(token);
      result = pApp->EmailDocument(fileToSend, mail.recipient, CFX_WideString(), CFX_WideString(), mail.subject,
                                   mail.body, mail.bShowDialog, 1, nullptr, 1, 0) == 1
                   ? 1
                   : 0;
      bMailed = result != 0;
    }
  }
  // The text made from the data goes first, whatever becomes of the data
  // file; a data file's answer fills the form while the file is still
  // there; a PDF copy goes before its answer.
  if (!textFile.IsEmpty() && !bMailed)
    ::unlink(textFile.UTF8Encode().c_str());
  if (nKind != 6 && !answer.IsEmpty())
    ImportFDFData(answer, address);
  const std::string folder = m_TempFolder;
  m_TempFolder.clear();
  if (bMailed) {
    // The mail program reads the attachment later: it goes when the
    // program ends.
    if (auto* pModule = dynamic_cast<CBF_Module*>(m_pModule))
      pModule->KeepUntilExit(folder);
    else
      RemoveFormDataFolder(folder);
  } else if (result && nKind != 6 && address.GetLength() >= dataFile.GetLength() &&
             [&] {
               CFX_WideString tail = address.Right(dataFile.GetLength()), own = dataFile;
               tail.MakeLower();
               own.MakeLower();
               return tail == own;
             }()) {
    // A target that is the data file itself keeps it.
  } else {
    RemoveFormDataFolder(folder);
  }
  if (nKind == 6 && !answer.IsEmpty())
    ImportFDFData(answer, address);
  return result;
}

int CBF_InterForm::MailFormData(int nKind, const CFX_WideString& address, const std::vector<CPDF_FormField*>& fields,
                                int bInclude, int bConvert, CFX_ByteString& method) {
  const FX_WCHAR* extension = ExtensionOfKind(nKind);
  CFX_WideString path;
  if (!extension || !m_pDocument || !GetTempFilePath(path, extension))
    return 0;
  int bWritten = 0;
  switch (nKind) {
    case 0: bWritten = ExportFieldsToFDFFile(path, fields, bInclude); break;
    case 1: bWritten = ExportFieldsToXMLFile(path, fields, bInclude); break;
    case 2: bWritten = ExportFieldsToTextFile(path, fields, bInclude); break;
    case 3: bWritten = ExportFieldsToXFDFFile(path, fields, bInclude); break;
    case 4: bWritten = ExportToXDPFile(path); break;
    case 5: bWritten = ExportFieldsToHTMLFile(path, fields, bInclude); break;
    default: bWritten = m_pDocument->SaveAsEx(path, 0, 0, 1, 1, 1); break;
  }
  // Nothing missing or stale is ever sent.
  if (!bWritten || !FileExists(path)) {
    RemoveFormDataFolder(m_TempFolder);
    m_TempFolder.clear();
    return 0;
  }
  return SendDataFile(nKind, address, path, bConvert, method);
}

int CBF_InterForm::MailFormDataEx(int nKind, const CFX_WideString& address, int bConvert, CFX_ByteString& method) {
  const FX_WCHAR* extension = ExtensionOfKind(nKind);
  if (address.IsEmpty() || !extension || !m_pDocument)
    return 0;
  if (nKind == 6 && IsEmailTarget(address)) {
    // The document itself goes by mail.
    IPDE_App* pApp = m_pDocument->GetApp();
    IPDE_ConsentService* pConsent = pApp ? pApp->GetConsentService() : nullptr;
    FormMail mail = PrepareFormMail(m_pDocument, address);
    CFX_ByteString token = TakeConsentToken();
    if (!pConsent || (token.IsEmpty() && !pConsent->Ask(m_pDocument, IPDE_ConsentService::kSendMail, mail.recipient, &token)))
      return 0;
    pConsent->PresentToken(token);
    CFX_WideString own;
    m_pDocument->GetFilePath(own, 0, 1);
    return pApp->EmailDocument(own, mail.recipient, CFX_WideString(), CFX_WideString(), mail.subject, mail.body,
                               mail.bShowDialog, 0, m_pDocument, 1, bConvert) == 1
               ? 1
               : 0;
  }
  CFX_WideString path;
  if (!GetTempFilePath(path, extension))
    return 0;
  int bWritten = 0;
  switch (nKind) {
    case 0: bWritten = ExportToFDFFile(path, 1); break;
    case 1: bWritten = ExportToXMLFile(path); break;
    case 2: bWritten = ExportToTextFile(path); break;
    case 3: bWritten = ExportToXFDFFile(path); break;
    case 4: bWritten = ExportToXDPFile(path); break;
    case 5: bWritten = ExportToHTMLFile(path); break;
    default:
      bWritten = m_pDocument->GetDocumentOption() == 0 ? m_pDocument->SaveAsEx(path, 0, 0, 1, 1, 1)
                                                       : m_pDocument->SaveAs(path, 1, 1);
      break;
  }
  if (!bWritten || !FileExists(path)) {
    RemoveFormDataFolder(m_TempFolder);
    m_TempFolder.clear();
    return 0;
  }
  return SendDataFile(nKind, address, path, bConvert, method);
}

int CBF_InterForm::SubmitForm(PDE_Value value, const CPDF_Action& action) {
  (void)value;
  CPDF_Dictionary* pDict = action.GetDict();
  const CFX_WideString address = action.GetFilePath();
  if (!pDict || !m_pInterForm || address.IsEmpty())
    return 0;
  const int flags = pDict->GetInteger("Flags");
  const int nKind = (flags & 0x100) ? 6 : (flags & 0x20) ? 3 : (flags & 0x4) ? 5 : 0;
  const int bInclude = (flags & 0x1) ? 0 : 1;
  CFX_ByteString method;
  std::vector<CPDF_FormField*> fields;
  if (pDict->KeyExist("Fields"))
    GetFieldsFromObjects(action.GetFields(), fields);
  CPDF_FormField* pMissing =
      fields.empty() ? m_pInterForm->CheckRequiredFields() : m_pInterForm->CheckRequiredFields(&fields, bInclude);
  if (pMissing) {
    CFX_WideString text;
    text.Format(u"There is no value in form field \"%s\". Please fill in it.", pMissing->GetFullName().c_str());
    ShowMessage(m_pDocument, text, 0x30);
    return 0;
  }
  const int result = fields.empty() ? MailFormDataEx(nKind, address, 0, method)
                                    : MailFormData(nKind, address, fields, bInclude, 0, method);
  if (!result)
    ShowMessage(m_pDocument, u"Your form submission was fail ! ", 0x30);
  else if (method != "Mailto")
    ShowMessage(m_pDocument, u"Your form submission was successful ! ", 0x40);
  return result;
}
