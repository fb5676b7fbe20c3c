/*
 * Helpers for exporting and submitting form data that keep no state between calls. For mail,
 * IsEmailTarget tells an address from other targets, and PrepareFormMail starts from the settings'
 * subject and body, lets the query that ParseMailtoURL splits off override them, and strips the
 * scheme from the recipient. The folder helpers are a pair: what one makes, the other empties and
 * removes.
 */
#include "forms/form_data_files.h"

#include <dirent.h>
#include <unistd.h>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/url_services.h"
#include "platform/paths/temp_files.h"
#include "platform/sysinfo/code_page.h"

namespace {

bool IsAsciiLetter(FX_WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

// Only the text is folded to lower case, so the prefix must be given in lower case; a capital in
// it would never match.
bool StartsWithNoCase(const CFX_WideString& text, const char* prefix) {
  for (FX_STRSIZE i = 0; prefix[i]; ++i) {
    if (i >= text.GetLength())
      return false;
    FX_WCHAR c = text[i];
    if (c >= u'A' && c <= u'Z')
      c = static_cast<FX_WCHAR>(c - u'A' + u'a');
    if (c != static_cast<FX_WCHAR>(prefix[i]))
      return false;
  }
  return true;
}

int HexValue(FX_WCHAR c) {
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

// "%XX" escapes as the bytes they stand for, the text read in the system
// code page.
CFX_WideString PercentDecode(const CFX_WideString& text) {
  const std::string bytes = platform::WideToCodePage(std::u16string_view(text.c_str(), text.GetLength()));
  std::string decoded;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Both digits must lie within the text, so a cut or malformed escape stays as it is:
    // "a%2Bb+c%zz%4" becomes "a+b+c%zz%4". Decoding works on bytes because one character of a
    // multi-byte code page can take several escapes.
    const int high = i + 2 < bytes.size() ? HexValue(bytes[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(bytes[i + 2]) : -1;
    if (bytes[i] == '%' && low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += bytes[i];
    }
  }
  return CFX_WideString(platform::CodePageToWide(decoded));
}

}  // namespace

// "2nd Name" becomes "ndName" and returns false. The name is compared after the element is
// assigned, so the two must not be the same object.
bool MakeXMLElementName(CFX_WideString& element, const CFX_WideString& name) {
  FX_STRSIZE start = 0;
  while (start < name.GetLength() && !IsAsciiLetter(name[start]) && name[start] != u'_' && name[start] != u':')
    ++start;
  CFX_WideString result;
  for (FX_STRSIZE i = start; i < name.GetLength(); ++i) {
    const FX_WCHAR c = name[i];
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'-' || c == u'.' || c == u':' || c == u'_')
      result += c;
  }
  // "xmlData" becomes "Data", while a bare "xml" leaves nothing and gets the fallback below.
  if (result.GetLength() > 2 && StartsWithNoCase(result, "xml"))
    result = result.Mid(3);
  if (result.IsEmpty())
    result = u"tessaltag";
  element = result;
  return result == name;
}

CFX_ByteString EncodeUTF8(const CFX_WideString& text) { return text.UTF8Encode(); }

int ConvertFDFFileToText(const CFX_WideString& fdfPath, const CFX_WideString& outPath) {
  return WriteFormDataAsUrlText(fdfPath, outPath);
}

int IsEmailTarget(const CFX_WideString& address) {
  FX_STRSIZE i = 0;
  while (i < address.GetLength() &&
         (address[i] == u' ' || address[i] == u'\t' || address[i] == u'\n' || address[i] == u'\v' ||
          address[i] == u'\f' || address[i] == u'\r'))
    ++i;
  const CFX_WideString rest = address.Mid(i);
  if (rest.GetLength() >= 8 && StartsWithNoCase(rest, "mailto:"))
    return 1;
  for (FX_STRSIZE k = 0; k < rest.GetLength(); ++k) {
    const FX_WCHAR c = rest[k];
    if (c == u'\\' || c == u'/' || c == u'?' || c == u' ')
      return 0;
    if (c == u'@')
      return 1;
  }
  return 0;
}

int ParseMailtoURL(const CFX_WideString& address, CFX_WideString& addressPart,
                   std::map<CFX_WideString, CFX_WideString>& query) {
  const FX_STRSIZE question = address.Find(u'?');
  if (question < 0)
    return 0;
  addressPart = address.Left(question);
  CFX_WideString rest = address.Mid(question + 1);
  while (true) {
    const FX_STRSIZE amp = rest.Find(u'&');
    const CFX_WideString piece = amp < 0 ? rest : rest.Left(amp);
    const FX_STRSIZE equals = piece.Find(u'=');
    // A piece without "=" is skipped, and a repeated key keeps its last value. Keys are not
    // decoded. "a=b=c" splits at the first sign into "a" and "b=c".
    if (equals >= 0)
      query[piece.Left(equals)] = PercentDecode(piece.Mid(equals + 1));
    if (amp < 0)
      break;
    rest = rest.Mid(amp + 1);
  }
  return 1;
}

FormMail PrepareFormMail(IPDE_PEDocument* pDoc, const CFX_WideString& address) {
  FormMail mail;
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  if (IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr) {
    CFX_WideString name;
    GetDocumentFileName(pDoc, name);
    CFX_WideString title;
    title.Format(u"Data from %s", name.c_str());
    pStore->GetString(mail.subject, u"GlobalData\\Widget", u"DefaultTitle", title.c_str());
    pStore->GetString(mail.body, u"GlobalData\\Widget", u"DefaultContents",
                      u"The attached file contains data which was filled into a form. It's not the form itself. "
                      u"\nThe recipient of this data file should save it locally with a unique name. ");
  }
  // Preset to the whole address, since ParseMailtoURL leaves it alone when there is no query.
  CFX_WideString part = address;
  std::map<CFX_WideString, CFX_WideString> query;
  if (ParseMailtoURL(address, part, query)) {
    // The count check matters: operator[] would add a missing key and blank the subject from the
    // settings.
    if (query.count(u"subject"))
      mail.subject = query[u"subject"];
    if (query.count(u"body"))
      mail.body = query[u"body"];
    if (query.count(u"ui")) {
      CFX_WideString ui = query[u"ui"];
      ui.MakeLower();
      if (ui == u"false")
        mail.bShowDialog = 0;
    }
  }
  if (part.GetLength() >= 8 && StartsWithNoCase(part, "mailto:"))
    part = part.Mid(7);
  mail.recipient = part;
  return mail;
}

void GetDocumentFileName(IPDE_PEDocument* pDoc, CFX_WideString& name) {
  CFX_WideString path;
  if (pDoc)
    pDoc->GetFilePath(path, 1, 1);
  // With one kind of separator left, a single search finds the last component: "forms\a.pdf" gives
  // "a.pdf".
  path.Replace(u"\\", u"/");
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  name = slash >= 0 ? path.Mid(slash + 1) : path;
}

CFX_WideString ReplaceExtension(const CFX_WideString& name, const CFX_WideString& extension) {
  // "form.v2.pdf" with ".fdf" gives "form.v2.fdf". The extension brings its own dot, and the name
  // should hold no folders, as a dot in one could be taken for the extension's.
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  return (dot >= 0 ? name.Left(dot) : name) + extension;
}

std::string CreateFormDataFolder() { return platform::CreateTempDir(std::string(), "fvform"); }

void RemoveFormDataFolder(const std::string& folder) {
  // CreateFormDataFolder returns an empty name on failure, and that result can be passed here.
  if (folder.empty())
    return;
  if (DIR* pDir = ::opendir(folder.c_str())) {
    while (dirent* pEntry = ::readdir(pDir)) {
      const std::string entry = pEntry->d_name;
      // unlink does not remove directories, so a folder that holds a subfolder stays, as rmdir
      // needs it empty.
      if (entry != "." && entry != "..")
        ::unlink((folder + "/" + entry).c_str());
    }
    ::closedir(pDir);
  }
  ::rmdir(folder.c_str());
}
