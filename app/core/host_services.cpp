// The host's small services: documents by request, language and locale,
// identity, recent files, libraries, conversion through the creator
// library, web addresses, mail and form-data submission.

#include <dlfcn.h>

#include <QFont>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_DateTime.h"
#include "api/PDE_FontDesc.h"
#include "api/PDE_Identity.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_ConsentService.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPDF_LinkInfoExt.h"
#include "app/core/app_routines.h"
#include "app/core/document_paths.h"
#include "app/core/document_writer.h"
#include "app/core/localisation.h"
#include "app/core/prompt_texts.h"
#include "app/core/url_services.h"
#include "engine/core/CFX_WideStringArray.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/filemap/user_lock.h"
#include "platform/net/form_submit.h"
#include "platform/paths/special_folders.h"
#include "platform/registry/registry.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/win_ui_types.h"

namespace {

constexpr UINT kRestartMessage = 1062;

CFX_WideString LangText(UINT nId, const char16_t* fallback) { return LoadLangStringOr(nId, fallback); }

std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

// The creator library's exports.
using CreateCreatorFn = void* (*)();
using SetFileInfoFn = void (*)(void*, const char16_t*, const char16_t*, int, int, int);
using SetPrinterNameFn = void (*)(void*, const char16_t*);
using CreateFn = int (*)(void*);
using DestroyCreatorFn = void (*)(void*);

bool IsRegularFile(const CFX_WideString& path) {
  struct stat info {};
  return !path.IsEmpty() && ::stat(Utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The address a submission goes to: for the web, without "#FDF" (it names
// the reply's format) in its path, never in the part before the path, which
// names the server.
CFX_WideString TransferAddress(const CFX_WideString& url, int nService) {
  if (nService != 3 && nService != 4107)
    return url;
  std::string address = Utf8(url);
  const size_t server = address.find("://");
  const size_t path = server == std::string::npos ? std::string::npos : address.find('/', server + 3);
  if (path == std::string::npos)
    return url;
  for (size_t at = address.find("#FDF", path); at != std::string::npos; at = address.find("#FDF", path))
    address.erase(at, 4);
  return CFX_WideString::FromUTF8(address.c_str());
}

// Whether the file holds a PDF document (the whole document submitted).
bool IsPdfFile(const CFX_WideString& path) {
  const int fd = ::open(Utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  char head[5] = {};
  const bool bPdf = ::read(fd, head, sizeof(head)) == static_cast<ssize_t>(sizeof(head)) &&
                    std::string(head, sizeof(head)) == "%PDF-";
  ::close(fd);
  return bPdf;
}

// Copies handed to the mail composer, which reads them after the hand-over:
// they go when the program ends.
std::mutex g_MailCopiesMutex;
std::vector<std::string> g_MailCopies;

void RemoveMailCopies() {
  std::lock_guard<std::mutex> lock(g_MailCopiesMutex);
  // Files first, then the private folders they were put in.
  for (auto it = g_MailCopies.rbegin(); it != g_MailCopies.rend(); ++it) {
    if (::unlink(it->c_str()) != 0)
      ::rmdir(it->c_str());
  }
  g_MailCopies.clear();
}

void KeepUntilExit(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_MailCopiesMutex);
  static const bool registered = std::atexit(&RemoveMailCopies) == 0;
  (void)registered;
  g_MailCopies.push_back(path);
}

// The private copy moved into a new private folder under the attachment's
// name, so that the mail carries that name; the copy where it is when that
// cannot be done.
CFX_WideString NameMailCopy(const CFX_WideString& copy, const CFX_WideString& name) {
  const std::string from = Utf8(copy);
  const std::string leaf = Utf8(name);
  if (!leaf.empty() && leaf.find('/') == std::string::npos && leaf != "." && leaf != "..") {
    const size_t slash = from.rfind('/');
    std::string folder = (slash == std::string::npos ? std::string(".") : from.substr(0, slash)) + "/fvt-mail-XXXXXX";
    if (::mkdtemp(folder.data())) {
      const std::string to = folder + "/" + leaf;
      if (::rename(from.c_str(), to.c_str()) == 0) {
        KeepUntilExit(folder);
        KeepUntilExit(to);
        return CFX_WideString::FromUTF8(to.c_str());
      }
      ::rmdir(folder.c_str());
    }
  }
  KeepUntilExit(from);
  return copy;
}

}  // namespace

// ---------------------------------------------------------------------------
// Conversion through the creator library

int CPE_AppImpl::ConvertToPDF(const CFX_WideString& source, const CFX_WideString& output,
                              PDE_Value unused) {
  (void)unused;
  // "FileName" is the user's one hand-off value: it is written only under
  // the creators' lock, so that it never replaces the path of a conversion
  // that is running (that conversion's printer would write our file). The
  // lock is let go before the library runs: the library takes it again and
  // writes the value anew for its own job.
  {
    platform::UserLock handOff;
    if (handOff.Acquire(platform::kCreatorHandOffLock)) {
      platform::HKEY hKey = nullptr;
      if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0,
                                   nullptr, platform::REG_OPTION_NON_VOLATILE,
                                   platform::KEY_ALL_ACCESS, nullptr, &hKey,
                                   nullptr) == ERROR_SUCCESS) {
        platform::RegSetValueEx(hKey, u"FileName", 0, platform::REG_SZ,
                                reinterpret_cast<const BYTE*>(output.c_str()),
                                static_cast<DWORD>(output.GetLength() * sizeof(char16_t)));
        platform::RegCloseKey(hKey);
      }
    } else {
      WriteLog(CFX_WideString(u"ConvertToPDF: the output path is not handed over: ") +
               CFX_WideString::FromUTF8(handOff.GetError()));
    }
  }
  CFX_WideString folder;
  GetAppFolder(folder);
  // Loaded anew for every conversion, by its full path only.
  const std::string library = Utf8(folder) + "/Component/Docweaver/libdocforge.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return 1;
  auto createCreator = reinterpret_cast<CreateCreatorFn>(dlsym(handle, "CreateCreator"));
  auto setFileInfo = reinterpret_cast<SetFileInfoFn>(dlsym(handle, "SetFileInfo"));
  auto setPrinterName = reinterpret_cast<SetPrinterNameFn>(dlsym(handle, "SetPrinterName"));
  auto create = reinterpret_cast<CreateFn>(dlsym(handle, "Create"));
  auto destroyCreator = reinterpret_cast<DestroyCreatorFn>(dlsym(handle, "DestroyCreator"));
  if (!createCreator || !setFileInfo || !setPrinterName || !create || !destroyCreator) {
    dlclose(handle);
    return 1;  // a library without all five is not the creator
  }
  void* creator = createCreator();
  if (!creator) {
    dlclose(handle);
    return 2;
  }
  setFileInfo(creator, source.c_str(), output.c_str(), 1, 1, 1);
  setPrinterName(creator, u"Quillon Printer");
  create(creator);
  destroyCreator(creator);
  dlclose(handle);
  return 0;
}

// ---------------------------------------------------------------------------
// Libraries

FX_HMODULE CPE_AppImpl::LoadModuleLibrary(const CFX_WideString& fileName, int nWhere) {
  const std::string name = Utf8(fileName);
  if (name.empty())
    return nullptr;
  const bool bare = name.find('/') == std::string::npos;
  std::string path;
  switch (nWhere) {
    case 0:
      // The system's library path; never a path, so never the current folder.
      if (!bare)
        return nullptr;
      path = name;
      break;
    case 1:
    case 2: {
      if (!bare)
        return nullptr;
      CFX_WideString folder;
      GetAppFolder(folder);
      path = Utf8(folder) + (nWhere == 2 ? "/plugins/" : "/") + name;
      break;
    }
    case 3:
      if (name[0] != '/')
        return nullptr;  // relative paths would depend on the current folder
      path = name;
      break;
    default:
      return nullptr;
  }
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

int CPE_AppImpl::FreeModuleLibrary(FX_HMODULE hModule) {
  if (!hModule)
    return 0;
  return dlclose(hModule) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Restart, language, locale, units, identity

void CPE_AppImpl::RestartApp(int bOpenLastFile, int bPost) {
  if (!m_hMainWnd)
    return;
  if (bPost)
    platform::PostMessage(m_hMainWnd, kRestartMessage, static_cast<WPARAM>(bOpenLastFile), 0);
  else
    platform::SendMessage(m_hMainWnd, kRestartMessage, static_cast<WPARAM>(bOpenLastFile), 0);
}

int CPE_AppImpl::GetInstallLanguageId(int& nId) {
  nId = ReadInstallLanguageId();
  return nId;
}

CFX_WideString& CPE_AppImpl::GetDefaultFontName(CFX_WideString& name) {
  name = u"Helvetica";
  return name;
}

void CPE_AppImpl::GetDefaultGUIFont(PDE_FontDesc& font) {
  font = PDE_FontDesc();
  const QFont gui = QGuiApplication::font();
  const int pixels = gui.pixelSize() > 0 ? gui.pixelSize()
                                         : static_cast<int>(gui.pointSizeF() * 96.0 / 72.0 + 0.5);
  font.lfHeight = -pixels;
  font.lfWeight = gui.bold() ? 700 : 400;
  font.lfItalic = gui.italic() ? 1 : 0;
  font.lfCharSet = 1;  // the default charset
  const std::u16string face = gui.family().toStdU16String().substr(0, 31);
  std::copy(face.begin(), face.end(), font.lfFaceName);
  font.lfFaceName[face.size()] = 0;
}

CFX_WideString& CPE_AppImpl::FormatDateTime(CFX_WideString& out, const PDE_DateTime& time) {
  const int language = GetCurrentLanguageId();
  switch (language) {
    case 7:
    case 8:
    case 32: {
      const bool pm = time.wHour >= 12;
      out.Format(pm ? u"%04d-%02d-%02d %02d:%02d:%02d pm" : u"%04d-%02d-%02d %02d:%02d:%02d am",
                 time.wYear, time.wMonth, time.wDay, pm ? time.wHour - 12 : time.wHour,
                 time.wMinute, time.wSecond);
      break;
    }
    case 13:
    case 15:
      out.Format(u"%02d-%02d-%04d %02d:%02d:%02d ", time.wDay, time.wMonth, time.wYear, time.wHour,
                 time.wMinute, time.wSecond);
      break;
    case 36:
      out.Format(u"%d/%d/%04d %d:%02d:%02d", time.wDay, time.wMonth, time.wYear, time.wHour,
                 time.wMinute, time.wSecond);
      break;
    default:
      out.Format(u"%04d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                 time.wMinute, time.wSecond);
      break;
  }
  return out;
}

CFX_WideString& CPE_AppImpl::GetLanguageCode(CFX_WideString& code) {
  code = ::GetLanguageCode(GetCurrentLanguageId());
  if (code.IsEmpty())
    code = u"en_us";
  return code;
}

CFX_WideString& CPE_AppImpl::GetConfiguredLanguageCode(CFX_WideString& code) {
  WORD id = 0;
  GetConfiguredLanguage(&id, &code);
  if (code.IsEmpty())
    code = u"en_us";
  return code;
}

CFX_WideString CPE_AppImpl::GetStandardText(int nKind) {
  switch (nKind) {
    case 0: return LangText(5533, u"points");
    case 1: return LangText(5189, u"inch");
    case 2: return LangText(5532, u"cm");
    case 3: return LangText(5267, u"pc");
    case 4: return LangText(5256, u"mm");
    default: return CFX_WideString();
  }
}

CFX_WideString& CPE_AppImpl::GetAppDisplayName(CFX_WideString& name) {
  name = GetProductName();
  return name;
}

void CPE_AppImpl::GetIdentity(PDE_Identity& identity) {
  static constexpr const char16_t* kSection = u"Settins\\Identity";
  IReader_RegistryManager* pStore = GetRegistryManager();
  pStore->GetString(identity.name, kSection, u"IdentityName", u"");
  pStore->GetString(identity.title, kSection, u"IdentityTitle", u"");
  pStore->GetString(identity.organizationName, kSection, u"OrganizationName", u"");
  pStore->GetString(identity.organizationUnit, kSection, u"OrganizationUnit", u"");
  pStore->GetString(identity.emailAddress, kSection, u"EmailAddress", u"");
}

// ---------------------------------------------------------------------------
// Documents by request

IPDE_PEDocument* CPE_AppImpl::OpenFile(const CFX_WideString& path, int bOpenFlag, PDE_Value a,
                                       const CFX_WideString& password, PDE_Value reserved) {
  // Nothing to open keeps no password either.
  if (path.IsEmpty() || !m_ShellHooks.openPath)
    return nullptr;
  // The next opening takes the password and clears it.
  if (!password.IsEmpty())
    SetPendingOpenPassword(password);
  return OpenPath(path, bOpenFlag, a, reserved);
}

IPDE_PEDocument* CPE_AppImpl::OpenPath(const CFX_WideString& path, int bOpenFlag, PDE_Value a, PDE_Value b) {
  if (path.IsEmpty() || !m_ShellHooks.openPath)
    return nullptr;
  CFX_WideString full = path;
  if (full[0] != u'/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)))
      full = CFX_WideString::FromUTF8(cwd) + u"/" + path;
  }
  return m_ShellHooks.openPath(full, bOpenFlag, a, b);
}

IPDE_PEDocument* CPE_AppImpl::OpenDocumentFile(const CFX_WideString& path,
                                               const CFX_WideString& secondPath) {
  if (path.IsEmpty() || !m_ShellHooks.openDocumentFile)
    return nullptr;
  return m_ShellHooks.openDocumentFile(path, secondPath);
}

IPDE_PEDocument* CPE_AppImpl::OpenDocumentWithOptions(PDE_Value value, const CFX_WideString& path) {
  if (!value || !m_ShellHooks.openWithOptions)
    return nullptr;
  return m_ShellHooks.openWithOptions(value, path);
}

IPDE_PEDocument* CPE_AppImpl::OpenEngineDocument(CPDF_Document* pPDFDoc, const CFX_WideString& title) {
  if (!pPDFDoc)
    return nullptr;
  if (!m_ShellHooks.openEngine) {
    delete pPDFDoc;
    return nullptr;
  }
  return m_ShellHooks.openEngine(pPDFDoc, title);
}

IPDE_PEDocument* CPE_AppImpl::OpenNewDocument(float width, float height) {
  // A size of nothing (app.newDoc asks 0 by 0) makes the blank routine's
  // own page, a letter-size one.
  if (!m_ShellHooks.openNew || IsInPlaceActive())
    return nullptr;
  return m_ShellHooks.openNew(width, height);
}

namespace {

// The frame of an open embedded document's in-place item: the in-place
// frame of its active view, null when it has none.
HWND InPlaceItemFrame(IPDE_PEDocument* pDoc) {
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  return pImpl ? pImpl->GetInPlaceItemFrame() : nullptr;
}

}  // namespace

HWND CPE_AppImpl::GetCurrentFrameHWnd() {
  IPDE_PEDocument* pDoc = GetActiveDocument();
  if (pDoc && IsDocumentOpen(pDoc) && pDoc->IsEmbedded()) {
    if (HWND hItem = InPlaceItemFrame(pDoc))
      return hItem;
    if (m_hInPlaceFrame)
      return m_hInPlaceFrame;
  }
  return m_hMainWnd;
}

int CPE_AppImpl::IsInPlaceActive() {
  IPDE_PEDocument* pDoc = GetActiveDocument();
  return pDoc && IsDocumentOpen(pDoc) && pDoc->IsEmbedded() && m_hInPlaceFrame &&
                 platform::WidgetFromWindow(m_hInPlaceFrame)
             ? 1
             : 0;
}

IPDE_PEDocument* CPE_AppImpl::GetDocumentByFrame(HWND hFrame) {
  if (!hFrame)
    return nullptr;
  // An in-place frame: the document of its active item.
  for (IPDE_PEDocument* pDoc : m_Documents) {
    if (pDoc && pDoc->IsEmbedded() && InPlaceItemFrame(pDoc) == hFrame)
      return pDoc;
  }
  if (hFrame == m_hInPlaceFrame) {
    IPDE_PEDocument* pActive = GetActiveDocument();
    return pActive && IsDocumentOpen(pActive) && pActive->IsEmbedded() ? pActive : nullptr;
  }
  return hFrame == m_hMainWnd ? GetActiveDocument() : nullptr;
}

int CPE_AppImpl::CloseDocument(IPDE_PEDocument* pDoc, PDE_Value a, int bPost, PDE_Value b) {
  if (!pDoc || !IsDocumentOpen(pDoc) || !m_ShellHooks.closeDocument)
    return 0;
  return m_ShellHooks.closeDocument(pDoc, a, bPost, b);
}

int CPE_AppImpl::HasCollection(CPDF_Document* pPDFDoc) {
  CPDF_Dictionary* pRoot = pPDFDoc ? pPDFDoc->GetRoot() : nullptr;
  return pRoot && pRoot->KeyExist("Collection") ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Recent files

int CPE_AppImpl::GetRecentFileCount() {
  return m_ShellHooks.recentFiles ? static_cast<int>(m_ShellHooks.recentFiles().size()) : 0;
}

void CPE_AppImpl::GetRecentFiles(CFX_WideStringArray& files) {
  if (!m_ShellHooks.recentFiles)
    return;
  for (const CFX_WideString& path : m_ShellHooks.recentFiles()) {
    if (!path.IsEmpty())
      files.Add(path);
  }
}

int CPE_AppImpl::RemoveRecentFile(CFX_WideString path) {
  if (path.IsEmpty() || !m_ShellHooks.recentFiles || !m_ShellHooks.removeRecentFile ||
      m_ShellHooks.recentFiles().empty())
    return 0;
  m_ShellHooks.removeRecentFile(path);
  return 1;
}

void CPE_AppImpl::ResetRecentFiles(int bKeep) {
  if (m_ShellHooks.resetRecentFiles)
    m_ShellHooks.resetRecentFiles(bKeep);
}

void CPE_AppImpl::AddRecentFile(const CFX_WideString& path) {
  if (!path.IsEmpty() && m_ShellHooks.addRecentFile)
    m_ShellHooks.addRecentFile(path);
}

void CPE_AppImpl::GetCursorScreenPos(PDE_Point& point) {
  POINT pos{};
  platform::GetCursorPos(&pos);
  point.x = pos.x;
  point.y = pos.y;
}

PDE_Value CPE_AppImpl::GetMainThreadState() {
  QWidget* pMain = m_hMainWnd ? platform::WidgetFromWindow(m_hMainWnd) : nullptr;
  if (!pMain)
    return 0;
  if (pMain->isMinimized())
    return 2;
  return pMain->isMaximized() ? 3 : 1;
}

CFX_WideString& CPE_AppImpl::GetLastFilePath(CFX_WideString& path) {
  path = m_ShellHooks.lastFilePath ? m_ShellHooks.lastFilePath() : CFX_WideString();
  return path;
}

// ---------------------------------------------------------------------------
// Web addresses

CPE_ConsentService* CPE_AppImpl::GetConsent() {
  if (!m_pConsent)
    m_pConsent = std::make_unique<CPE_ConsentService>(this);
  return m_pConsent.get();
}

IPDE_ConsentService* CPE_AppImpl::GetConsentService() { return GetConsent(); }

CFX_WideString CPE_AppImpl::MakeURLAddress(const CFX_WideString& url) {
  // Against the place the document came from (its own title when it has
  // one) and the user's file, never the private copy a document may be
  // read from: the link's neighbours lie beside the user's file.
  CFX_WideString docPath;
  if (IPDE_PEDocument* pDoc = GetActiveDocument())
    pDoc->GetFilePath(docPath, 0, 0);
  return MakeOpenAddress(url, docPath);
}

int CPE_AppImpl::LaunchURL(const CFX_WideString& address) {
  if (address.IsEmpty())
    return 0;
  const std::string text = Utf8(address);
  // One argument, never through a shell; a text that would read as an
  // option is no address.
  if (text[0] == '-')
    return 0;
  if (GetProgramLauncher()({"xdg-open", text}))
    return 1;
  // The desktop could not open it: a browser of the user's may.
  OpenWithBrowser(address, CFX_WideString());
  return 0;
}

int CPE_AppImpl::OpenWithBrowser(const CFX_WideString& url, const CFX_WideString& extra) {
  (void)extra;
  const std::string text = Utf8(url);
  if (text.empty() || text[0] == '-')
    return 0;
  // The user's browsers, in the order of the BROWSER variable.
  const char* browser = std::getenv("BROWSER");
  if (!browser)
    return 0;
  for (const std::vector<std::string>& argv : BrowserCommands(browser, text)) {
    if (GetProgramLauncher()(argv))
      return 1;
  }
  return 0;
}

int CPE_AppImpl::OpenURL(const CFX_WideString& url, const CFX_WideString& extra) {
  const CFX_WideString address = MakeURLAddress(url);
  if (address.IsEmpty())
    return 0;
  // A file a link names (a relative link resolves to one beside the
  // document) is opened as the link asks; any other address opens only when
  // it is a web or mail address: handed to the desktop, "smb:" or a custom
  // scheme would start whatever program the desktop keeps for it.
  const bool bFile = address.GetLength() >= 5 && address.Left(5).EqualNoCase(u"file:");
  const CFX_WideString path = bFile ? PathFromFileUrl(address) : CFX_WideString();
  struct stat info {};
  const bool bFound = !path.IsEmpty() && ::stat(Utf8(path).c_str(), &info) == 0;
  if (bFile && bFound && !S_ISDIR(info.st_mode) && (!S_ISREG(info.st_mode) || IsProgramFile(path, info.st_mode)))
    return RefuseAddress(path);
  if (bFile && !path.IsEmpty() && !bFound) {
    CFX_WideString missing = LangText(5405, u"file error: not found or could not be opened.");
    if (IReader_UIMgr* pUIMgr = GetUIMgr())
      pUIMgr->ShowMessageBox((path + u"\n\n" + missing).c_str(), MB_OK | MB_ICONINFORMATION, CFX_WideString(),
                             nullptr, 0, m_hMainWnd);
    return 0;
  }
  if (bFile ? path.IsEmpty() : !IsURLPermitted(address))
    return RefuseAddress(address);
  // A document's link never opens unseen: the user sees the address first,
  // unless a script's request for it was just allowed (its token comes as
  // `extra`, given for the text the script named or for the address).
  const CFX_WideString shown = bFile ? path : address;
  const CFX_ByteString token = extra.UTF8Encode();
  CPE_ConsentService* pConsent = GetConsent();
  const bool bAllowed = (url != address && pConsent->Redeem(IPDE_ConsentService::kOpenURL, url, token)) ||
                        pConsent->Confirm(GetActiveDocument(), IPDE_ConsentService::kOpenURL, address, token, shown);
  if (!bAllowed)
    return 0;
  // A PDF opens here, in its own window (or comes forward when it is open).
  if (bFile && S_ISREG(info.st_mode) && path.GetLength() > 4 && path.Right(4).EqualNoCase(u".pdf"))
    return OpenFile(path, 0, 1, CFX_WideString(), 1) ? 1 : 0;
  return LaunchURL(bFile ? FileUrlFromPath(path) : address);
}

int CPE_AppImpl::IsProgramFile(const CFX_WideString& path, unsigned int nMode) {
  // Something the desktop would run rather than show: a file with an
  // execute right, or a desktop entry (started even without one).
  if (nMode & (S_IXUSR | S_IXGRP | S_IXOTH))
    return 1;
  return path.GetLength() > 8 && path.Right(8).EqualNoCase(u".desktop") ? 1 : 0;
}

int CPE_AppImpl::RefuseAddress(const CFX_WideString& shown) {
  CFX_WideString refused;
  refused.Format(LangText(5400, u"This document is trying to open:\n\n%s\n\nOnly web (http, https, ftp) and "
                                u"e-mail (mailto) addresses, and files on this computer that are not programs, "
                                u"are opened.")
                     .c_str(),
                 PromptTarget(IPDE_ConsentService::kOpenURL, shown).c_str());
  if (IReader_UIMgr* pUIMgr = GetUIMgr())
    pUIMgr->ShowMessageBox(refused.c_str(), MB_OK | MB_ICONWARNING, LangText(5396, u"Security Warning"), nullptr, 0,
                           m_hMainWnd);
  return 0;
}

// ---------------------------------------------------------------------------
// Mail

int CPE_AppImpl::SendMailStub(const CFX_WideString& attachment, const CFX_WideString& to,
                              const CFX_WideString& cc, const CFX_WideString& bcc,
                              const CFX_WideString& subject, const CFX_WideString& body, int nFlag,
                              const CFX_WideString& extra) {
  (void)nFlag;
  (void)extra;
  // The desktop's mail program composes the message; the user sends it
  // from there. 1 when the composer started.
  return GetProgramLauncher()(MailComposerCommand(attachment, to, cc, bcc, subject, body)) ? 1 : 0;
}

int CPE_AppImpl::MailWithDocument(CPE_DocumentImpl* pImpl, CFX_WideString path, const CPE_MailInfo& mail,
                                   int* pPending) {
  CPE_DocSource* pSource = pImpl ? pImpl->GetDocSourceObject() : nullptr;
  const bool bShown = pImpl && IsDocumentOpen(pImpl) && pImpl->GetActiveDocView();
  // The attachment's name: the file's, or the document's title for a shown
  // document when the caller asks for it.
  CFX_WideString name = path.Mid(path.ReverseFind(u'/') + 1);
  if (bShown && pSource && mail.nValue3) {
    const CFX_WideString title = pSource->GetFrameworkTitle();
    CFX_WideString safe = GetSafeFileTitle(title);
    name = (safe.IsEmpty() ? title : safe) + u".pdf";
  }
  // A path given as a file address is read with its escapes decoded.
  if (!IsRegularFile(path) && IsRegularFile(UrlDecode(path)))
    path = UrlDecode(path);
  int bMadeCopy = 0;
  int bSaved = 0;
  int bPending = 0;
  // Unsaved changes go as a private copy of what the document shows: a
  // mail never saves over the user's file.
  const ScopedSaveBeforeMail copyFirst;
  if (pSource && pSource->SaveCopyToTempFile(path, name, &bMadeCopy, &bSaved, &bPending)) {
    if (bPending) {
      // The document is being saved: the mail goes when that save has
      // ended (the document sends it then).
      CPE_MailInfo& waiting = pImpl->GetMailInfo();
      waiting = mail;
      pImpl->SetMailPending(1);
      if (pPending)
        *pPending = 1;
      return 1;
    }
    if (!bMadeCopy && bSaved) {
      // The document itself was saved (Save As may have moved it).
      pImpl->GetFilePath(path, 1, 1);
    } else if (!bMadeCopy && pImpl->GetDocumentOption()) {
      // A new document written nowhere has no file to attach.
      path.Empty();
      name.Empty();
    }
  }
  if (bMadeCopy)
    path = NameMailCopy(path, name);
  // Nothing on disk to attach: the mail goes without attachment.
  if (!IsRegularFile(path))
    path.Empty();
  return SendMailStub(path, mail.recipients, mail.cc, mail.bcc, mail.subject, mail.body, 0, CFX_WideString());
}

int CPE_AppImpl::SendPendingMail(IPDE_PEDocument* pDoc) {
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  if (!pImpl || !pImpl->IsMailPending() || !IsDocumentOpen(pImpl))
    return 0;
  // Taken first: what the mail writes is a save of its own.
  const CPE_MailInfo mail = pImpl->GetMailInfo();
  pImpl->GetMailInfo() = CPE_MailInfo();
  pImpl->SetMailPending(0);
  CFX_WideString path;
  pImpl->GetFilePath(path, 1, 1);
  return MailWithDocument(pImpl, path, mail, nullptr);
}

int CPE_AppImpl::SendDocumentByMail(const CFX_WideString* pFilePath, const CFX_WideString& to,
                                    const CFX_WideString& cc, const CFX_WideString& bcc,
                                    const CFX_WideString& subject, const CFX_WideString& message, int& bSent,
                                    int nOption1, int nOption2, int nOption3, int nOption4, IPDE_PEDocument* pDoc,
                                    const CFX_WideString* pSuggestedTitle) {
  (void)nOption1;
  (void)nOption2;
  (void)nOption3;
  (void)nOption4;
  bSent = 0;
  CPE_MailInfo mail;
  mail.nValue1 = 1;
  mail.nValue3 = pSuggestedTitle ? 1 : 0;
  mail.recipients = to;
  mail.cc = cc;
  mail.bcc = bcc;
  mail.subject = subject;
  mail.body = message;
  int bPending = 0;
  const int result = MailWithDocument(dynamic_cast<CPE_DocumentImpl*>(pDoc),
                                      pFilePath ? *pFilePath : CFX_WideString(), mail, &bPending);
  if (bPending)
    bSent = 1;
  return result;
}

int CPE_AppImpl::SendMail(const CFX_WideString& attachment, UINT nFlags, PDE_Value value) {
  (void)value;
  return SendMailStub(attachment, CFX_WideString(), CFX_WideString(), CFX_WideString(),
                      CFX_WideString(), CFX_WideString(), static_cast<int>(nFlags),
                      CFX_WideString());
}

int CPE_AppImpl::EmailDocument(IPDE_PEDocument* pDoc, const CFX_WideString& recipients,
                               const CFX_WideString& cc, const CFX_WideString& bcc,
                               const CFX_WideString& subject, const CFX_WideString& body,
                               UINT nFlags) {
  if (!ConfirmMail(pDoc, recipients))
    return 0;
  MailUrlParts parts;
  if (!SplitMailUrl(recipients, &parts, CFX_WideString()))
    parts.to = recipients;
  if (!cc.IsEmpty()) parts.cc = cc;
  if (!bcc.IsEmpty()) parts.bcc = bcc;
  if (!subject.IsEmpty()) parts.subject = subject;
  if (!body.IsEmpty()) parts.body = body;
  return SendMailStub(CFX_WideString(), parts.to, parts.cc, parts.bcc, parts.subject, parts.body,
                      static_cast<int>(nFlags), CFX_WideString());
}

int CPE_AppImpl::EmailDocument(const CFX_WideString& attachment, const CFX_WideString& recipients,
                               const CFX_WideString& cc, const CFX_WideString& bcc,
                               const CFX_WideString& subject, const CFX_WideString& body, int& bShowDialog,
                               int nOption, IPDE_PEDocument* pDoc, int nOption2, int bAsText) {
  if (!ConfirmMail(pDoc ? pDoc : GetActiveDocument(), recipients))
    return 0;
  // The form-data text of a mail URL without a body is for form data only:
  // a plain address gets no body of its own.
  MailUrlParts parts;
  if (!SplitMailUrl(recipients, &parts, CFX_WideString()))
    parts.to = recipients;
  if (!cc.IsEmpty()) parts.cc = cc;
  if (!bcc.IsEmpty()) parts.bcc = bcc;
  if (!subject.IsEmpty()) parts.subject = subject;
  if (!body.IsEmpty()) parts.body = body;
  // The document itself (attachment kind 0 with the attach flag) goes as it
  // shows, its unsaved changes (a filled form) included.
  auto* pImpl = dynamic_cast<CPE_DocumentImpl*>(pDoc);
  if (nOption == 0 && nOption2 && pImpl && IsDocumentOpen(pImpl)) {
    CPE_MailInfo mail;
    mail.nValue1 = 2;
    mail.nValue2 = nOption;
    mail.nValue3 = 1;
    mail.recipients = parts.to;
    mail.cc = parts.cc;
    mail.bcc = parts.bcc;
    mail.subject = parts.subject;
    mail.body = parts.body;
    int bPending = 0;
    const int result = MailWithDocument(pImpl, attachment, mail, &bPending);
    if (bPending)
      bShowDialog = 1;
    return result;
  }
  CFX_WideString file = attachment;
  if (bAsText && !attachment.IsEmpty()) {
    // Beside the data file, which the caller keeps as long as the mail.
    const CFX_WideString text = attachment + u".txt";
    if (WriteFormDataAsUrlText(attachment, text))
      file = text;
  }
  return SendMailStub(file, parts.to, parts.cc, parts.bcc, parts.subject, parts.body, 0, CFX_WideString());
}

int CPE_AppImpl::ConfirmMail(IPDE_PEDocument* pDoc, const CFX_WideString& recipients) {
  CPE_ConsentService* pConsent = GetConsent();
  return pConsent->Confirm(pDoc, IPDE_ConsentService::kSendMail, recipients, pConsent->TakePresentedToken());
}

// ---------------------------------------------------------------------------
// Form-data submission

int CPE_AppImpl::SubmitData(const CFX_WideString& dataFile, const CFX_WideString& url,
                            CFX_ByteString* pReply, CFX_ByteString* pScheme) {
  if (pScheme)
    pScheme->Empty();
  const SubmitTarget target = ParseSubmitUrl(url);
  // A script whose request was allowed presents its token beforehand.
  const CFX_ByteString token = GetConsent()->TakePresentedToken();
  if (target.nService == 4098) {
    if (pScheme)
      *pScheme = "Mailto";
    CFX_WideString recipients = url.Left(7) == u"mailto:" ? url.Mid(7) : url;
    if (!GetConsent()->Confirm(GetActiveDocument(), IPDE_ConsentService::kSendMail, recipients, token))
      return 1;  // declined: handled, nothing sent
  } else {
    if (target.nService == 0)
      return 0;
    // Form data leave the machine (or land in a file) only when the user
    // has seen where to, and what: the whole document is not form data.
    // The address shown is the one the transfer reads; one it cannot read
    // (control characters, blanks) is refused unasked.
    const CFX_WideString address = TransferAddress(url, target.nService);
    if (target.nService != 4097 && !platform::SplitTransferUrl(Utf8(address)).ok)
      return 0;
    const int nKind = IsPdfFile(dataFile) ? IPDE_ConsentService::kSubmitDocument : IPDE_ConsentService::kSubmitData;
    if (!GetConsent()->Confirm(GetActiveDocument(), nKind, url, token, address))
      return 0;
  }
  int nService = 0;
  const int result = SubmitFile(dataFile, url, pReply, &nService);
  if (pScheme && nService)
    *pScheme = SubmitSchemeName(nService);
  return result;
}

CFX_WideString CPE_AppImpl::AskFormDataTarget(const CFX_WideString& url,
                                              const CFX_WideString& dataName) {
  CFX_WideString name = PathFromFileUrl(url);
  name = name.Mid(name.ReverseFind(u'/') + 1);
  if (name.IsEmpty() || name == u"." || name == u"..")
    name = dataName;
  platform::FileDialogOptions options;
  options.title = LangText(5401, u"Save Form Data As");
  options.filter.Format(u"%s (*.*)|*.*||", LangText(5192, u"All Files").c_str());
  options.initialName = name;
  options.overwritePrompt = true;
  // Beside the document when it is a local file, else in the home folder;
  // never the folder the document names.
  CFX_WideString docPath;
  if (IPDE_PEDocument* pDoc = GetActiveDocument())
    pDoc->GetFilePath(docPath, 1, 1);
  if (!docPath.IsEmpty() && docPath.GetAt(0) == u'/')
    options.initialDir = docPath.Left(std::max<FX_STRSIZE>(docPath.ReverseFind(u'/'), 1));
  else
    options.initialDir = CFX_WideString::FromUTF8(platform::GetHomeDir());
  QWidget* pParent = m_hMainWnd ? platform::WidgetFromWindow(m_hMainWnd) : nullptr;
  CFX_WideString chosen;
  if (!platform::GetModalService()->GetSaveFileName(pParent, options, &chosen, nullptr))
    return CFX_WideString();
  return chosen;
}

int CPE_AppImpl::SubmitFile(const CFX_WideString& dataFile, const CFX_WideString& url,
                            CFX_ByteString* pReply, int* pService) {
  const std::string data = Utf8(dataFile);
  struct stat info {};
  if (data.empty() || ::stat(data.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return 0;
  const SubmitTarget target = ParseSubmitUrl(url);
  if (pService)
    *pService = target.nService;
  const std::string fileName = data.substr(data.rfind('/') + 1);
  switch (target.nService) {
    case 4098: {
      MailUrlParts parts;
      SplitMailUrl(url, &parts, ::LoadLangString("Quillon", 5220));
      if (parts.subject.IsEmpty()) {
        parts.subject.Format(LangText(5216, u"Data from %s").c_str(),
                             CFX_WideString::FromUTF8(fileName).c_str());
      }
      return SendMailStub(dataFile, parts.to, parts.cc, parts.bcc, parts.subject, parts.body, 0,
                          CFX_WideString());
    }
    case 4097: {
      // The document only proposes a name: the user picks the place in a
      // save dialog, so that a form cannot put a file where it likes (a
      // start-up folder, a settings file) after one Yes.
      const CFX_WideString chosen = AskFormDataTarget(url, CFX_WideString::FromUTF8(fileName));
      if (chosen.IsEmpty())
        return 0;
      const std::string path = Utf8(chosen);
      char* resolvedData = realpath(data.c_str(), nullptr);
      char* resolvedTarget = realpath(path.c_str(), nullptr);
      const bool same = resolvedData && resolvedTarget && std::string(resolvedData) == resolvedTarget;
      std::free(resolvedData);
      std::free(resolvedTarget);
      if (same)
        return 1;
      // Written beside the target and renamed into place when complete;
      // never into a folder, device or pipe.
      std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(path);
      if (!out || !CopyFileInto(data, out.get()))
        return 0;
      return out->Commit() ? 1 : 0;
    }
    case 1:
    case 3:
    case 4107: {
      platform::SubmitOptions options;
      CFX_ByteString appName;
      GetAppName(appName);
      options.agent = std::string(appName.c_str()) + "/1.0";
      std::string address = Utf8(TransferAddress(url, target.nService));
      // The server as the transfer reads the address.
      const CFX_WideString server = CFX_WideString::FromUTF8(platform::SplitTransferUrl(address).host.c_str());
      if (m_CredentialPrompt) {
        options.askCredentials = [&](long, std::string* user, std::string* password) {
          return m_CredentialPrompt(server, user, password);
        };
      }
      if (target.nService == 1) {
        // The anonymous user's password is the setting's, added only here.
        if (target.user == "anonymous" && target.password.empty()) {
          CFX_WideString password;
          GetRegistryManager()->GetString(password, u"Forms", u"AnonymousFTPPassword", u"guestpwd");
          address = AddFtpPassword(address, Utf8(password));
        }
        return platform::UploadFile(address, data, fileName, options).ok ? 1 : 0;
      }
      // The whole document goes as what it is; form data in every format as
      // form data.
      if (IsPdfFile(dataFile))
        options.contentType = "application/pdf";
      platform::SubmitResult result = platform::PostFile(address, data, options);
      if (result.ok && pReply && !result.fdfReply.empty())
        *pReply = CFX_ByteString(result.fdfReply.data(), static_cast<FX_STRSIZE>(result.fdfReply.size()));
      return result.ok ? 1 : 0;
    }
    default:
      return 0;
  }
}
