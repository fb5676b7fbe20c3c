/*
 * Gives the shell its path tests, form-data probes, open-file dialog, program and web-address
 * starting, and private output folders. Path tests work on text or ask the file system; the
 * form-data functions share one XML loader. Three things outlive a call: the last-used folder in
 * the preferences, the replaceable program starter, and the list of private folders, which
 * MakePrivateOutputFolder fills and RemovePrivateOutputFolders empties.
 */
#include "app/shell/shell_routines.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/document_paths.h"
#include "app/core/localisation.h"
#include "app/core/file_kind_probes.h"
#include "app/dialogs/controls/shell_functions.h"
#include "engine/core/CXML_Element.h"
#include "platform/paths/special_folders.h"
#include "platform/process/process_start.h"
#include "platform/ui/IModalService.h"

namespace {

// Data files larger than this are not parsed to find their kind or target.
constexpr std::streamsize kMaxXmlDataFile = 64 * 1024 * 1024;

bool IsSeparator(FX_WCHAR c) { return c == u'/' || c == u'\\'; }

bool IsAsciiLetter(FX_WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Loads the whole file into memory and returns a tree the caller owns, or null when the file is
// missing, not regular, empty, over the size limit or not read in full.
std::unique_ptr<CXML_Element> ParseXmlFile(const CFX_WideString& path) {
  struct stat info;
  const CFX_ByteString name = path.UTF8Encode();
  // Tested before opening, since opening a pipe for reading could block until a writer appears.
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return nullptr;
  // Opened at its end so that tellg gives the size; the seek back to 0 must come before the read.
  std::ifstream in(name.c_str(), std::ios::binary | std::ios::ate);
  if (!in)
    return nullptr;
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxXmlDataFile)
    return nullptr;
  in.seekg(0);
  std::string data(static_cast<size_t>(size), '\0');
  if (!in.read(data.data(), size))
    return nullptr;
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(data.data(), data.size()));
}

}  // namespace

// stat follows symbolic links, so a link whose target is gone counts as not existing.
int FileExists(const CFX_WideString& path) {
  if (path.IsEmpty())
    return 0;
  struct stat info;
  return ::stat(path.UTF8Encode().c_str(), &info) == 0 ? 1 : 0;
}

int IsReadableFile(const CFX_WideString& path) {
  // Opening the file lets the system itself decide about access. O_NONBLOCK keeps a pipe without a
  // writer from hanging the call, and O_CLOEXEC keeps the descriptor out of started programs.
  // fstat then examines the very file that was opened.
  const int fd = ::open(path.UTF8Encode().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  const bool ok = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // A folder can be opened for reading too, so the descriptor may need closing even when the
  // answer is 0.
  if (fd >= 0)
    ::close(fd);
  return ok ? 1 : 0;
}

int IsAbsolutePathName(const CFX_WideString& path) {
  if (path.IsEmpty())
    return 0;
  if (IsSeparator(path.GetAt(0)))
    return 1;
  return path.GetLength() >= 2 && IsAsciiLetter(path.GetAt(0)) && path.GetAt(1) == u':';
}

CFX_WideString ToLocalPath(const CFX_WideString& path) {
  CFX_WideString local = path;
  local.Replace(u"\\", u"/");
  return local;
}

int IsUrlPath(const CFX_WideString& text) {
  const FX_STRSIZE colon = text.Find(u':');
  // One comparison covers three cases: no colon (-1), a colon in front (0) and a drive letter as
  // in "C:/a" (1).
  if (colon < 2 || !IsAsciiLetter(text.GetAt(0)))
    return 0;
  for (FX_STRSIZE i = 1; i < colon; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
      return 0;
  }
  return 1;
}

// The PDF and FDF probes come first, so such files are not loaded as XML. pKind is written only on
// success and keeps the spelling of the file: a root "XDP" gives "XDP", so compare it without
// regard to case.
int GetFormDataKind(const CFX_WideString& path, CFX_WideString* pKind) {
  if (!FileExists(path) || IsPdfFile(path) || IsFdfFile(path))
    return 0;
  std::unique_ptr<CXML_Element> root = ParseXmlFile(path);
  if (!root)
    return 0;
  const CFX_ByteString tag = root->GetTagName();
  if (!tag.EqualNoCase("xdp") && !tag.EqualNoCase("xfdf"))
    return 0;
  if (pKind)
    *pKind = CFX_WideString::FromUTF8(tag.c_str(), tag.GetLength());
  return 1;
}

CFX_WideString GetXfdfTargetPath(const CFX_WideString& path) {
  std::unique_ptr<CXML_Element> root = ParseXmlFile(path);
  if (!root || root->GetTagName() != "xfdf")
    return CFX_WideString();
  // The element belongs to root, so its attribute has to be read before root goes out of scope.
  CXML_Element* pFile = root->GetElement("", "f");
  return pFile ? PdfFileSpecToPath(pFile->GetAttrValue("href")) : CFX_WideString();
}

CFX_WideString PdfFileSpecToPath(const CFX_WideString& name) {
  if (name.IsEmpty() || name.GetAt(0) != u'/')
    return SwapPathSeparators(name);
  if (name.GetLength() >= 3 && name.GetAt(2) == u'/') {
    CFX_WideString path;
    path += name.GetAt(1);
    path += u':';
    return path + SwapPathSeparators(name.Mid(2));
  }
  // The swapped name already starts with a backslash, so this one makes two: "/srv/x.pdf" becomes
  // "\\srv\x.pdf", the Windows form of a network path.
  return u"\\" + SwapPathSeparators(name);
}

namespace {

// The extension is given with its dot. A dot in a folder name does no harm: "a.pdf/c" yields
// ".pdf/c", which does not match.
int HasExtension(const CFX_WideString& path, const char16_t* extension) {
  const FX_STRSIZE dot = path.ReverseFind(u'.');
  return dot >= 0 && path.Mid(dot).EqualNoCase(extension) ? 1 : 0;
}

}  // namespace

int IsPdfExtension(const CFX_WideString& path) { return HasExtension(path, u".pdf"); }

int IsFdfExtension(const CFX_WideString& path) { return HasExtension(path, u".fdf"); }

CFX_WideString ResolveShortcut(const CFX_WideString& path) {
  const CFX_ByteString link = path.UTF8Encode();
  char target[PATH_MAX];
  // readlink writes no terminating zero, so the length n has to go along with the buffer. It
  // follows one link only; the target may be a link itself.
  const ssize_t n = ::readlink(link.c_str(), target, sizeof(target) - 1);
  if (n <= 0)
    return CFX_WideString();
  CFX_WideString result = CFX_WideString::FromUTF8(target, static_cast<FX_STRSIZE>(n));
  // The parts are joined without tidying: a link in "/home/u/" to "../b.pdf" gives
  // "/home/u/../b.pdf".
  if (result.GetAt(0) != u'/')
    result = GetPathFolder(path) + result;
  return result;
}

BOOL ShowOpenFileDialog(QWidget* pParent, const CFX_WideString& initialName, BOOL bMultiSelect,
                        std::vector<CFX_WideString>* pFiles) {
  platform::FileDialogOptions options;
  // Names on this system keep their case: each kind matches both spellings.
  options.filter.Format(u"PDF %s (*.pdf)|*.pdf;*.PDF|%s (*.fdf)|*.fdf;*.FDF|",
                        LoadLangStringOr(5435, u"Files").c_str(),
                        LoadLangStringOr(5201, u"Form Data Files").c_str());
  if (CPE_AppImpl* pHost = GetHostApp())
    options.filter += pHost->GetOpenFileTypeFilter();
  options.defaultExt = u"pdf";
  options.initialName = initialName;
  options.multiSelect = bMultiSelect != FALSE;
  options.overwritePrompt = false;
  // A proposed name without a folder opens in the folder used last.
  CPE_Preferences& prefs = CPE_Preferences::Get();
  // The remembered folder may have been removed since, so it is proposed only while it is still a
  // folder.
  struct stat info {};
  if (initialName.Find(u'/') < 0 && !prefs.m_wsOpenFolder.IsEmpty() &&
      ::stat(prefs.m_wsOpenFolder.UTF8Encode().c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    options.initialDir = prefs.m_wsOpenFolder;
  int filterIndex = 1;
  std::vector<CFX_WideString> files;
  // A cancelled dialog leaves both pFiles and the remembered folder as they were.
  if (!platform::GetModalService()->GetOpenFileName(pParent, options, &files, &filterIndex) ||
      files.empty())
    return FALSE;
  // Must come before the move below, which empties files.
  SetLastFolder(files.front());
  if (pFiles)
    *pFiles = std::move(files);
  return TRUE;
}

int SetLastFolder(const CFX_WideString& chosenPath) {
  CFX_WideString folder = GetPathFolder(chosenPath);
  // The final slash is dropped, so "/home/u/a.pdf" stores "/home/u"; the length test keeps the
  // root "/" from becoming empty.
  if (folder.GetLength() > 1 && folder.Right(1) == u"/")
    folder = folder.Left(folder.GetLength() - 1);
  if (folder.IsEmpty())
    return 0;
  CPE_Preferences::Get().m_wsOpenFolder = folder;
  return 1;
}

// Returns a reference to the one shared starter, so assigning to it changes what later callers get
// until it is assigned again.
ProgramStarter& GetProgramStarter() {
  static ProgramStarter starter = [](const std::vector<std::string>& argv) {
    return platform::StartDetached(argv);
  };
  return starter;
}

BOOL OpenWebAddress(const CFX_WideString& url) {
  const FX_STRSIZE colon = url.Find(u':');
  if (colon < 0)
    return FALSE;
  const CFX_WideString scheme = url.Left(colon);
  if (!scheme.EqualNoCase(u"http") && !scheme.EqualNoCase(u"https"))
    return FALSE;
  // The links' own opening routine: one argument to xdg-open.
  return OpenWithShell(nullptr, url, 5 /* SW_SHOW */, FALSE) > 32 ? TRUE : FALSE;
}

int IsWindows8() { return 0; }

int IsWow64() { return 0; }

namespace {

// Used both to make the folders and to recognise them in IsPrivateOutputPath, so the two always
// agree on the name.
constexpr char kPrivateOutputPrefix[] = "fvcreate-";

std::string TempFolderWithSlash() {
  std::string folder = platform::GetTempDir();
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  return folder;
}

}  // namespace

// The folders MakePrivateOutputFolder made in this run (UI thread only).
static std::vector<std::string>& PrivateOutputFolders() {
  static std::vector<std::string> folders;
  return folders;
}

std::string MakePrivateOutputFolder() {
  // mkdtemp needs the six X at the end and replaces them in place, hence the writable string. It
  // creates the folder with access for its owner only.
  std::string folder = TempFolderWithSlash() + kPrivateOutputPrefix + "XXXXXX";
  if (!::mkdtemp(folder.data()))
    return std::string();
  PrivateOutputFolders().push_back(folder);
  return folder;
}

void RemovePrivateOutputFolders() {
  // The error_code form of remove_all does not report failures by exception, so one folder that
  // cannot be removed does not keep the others. The list is cleared either way.
  for (const std::string& folder : PrivateOutputFolders()) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  PrivateOutputFolders().clear();
}

// Judges by the text of the path, without looking at the disk or at the list of folders.
int IsPrivateOutputPath(const CFX_WideString& path) {
  const std::string file = path.UTF8Encode().c_str();
  const std::string prefix = TempFolderWithSlash() + kPrivateOutputPrefix;
  if (file.compare(0, prefix.size(), prefix) != 0)
    return 0;
  // The folder's own six characters, then the file right inside it.
  const size_t slash = file.find('/', prefix.size());
  // With "/tmp/" the prefix has 14 characters, so in "/tmp/fvcreate-Ab12Cd/out.pdf" the slash must
  // be at 20. A further slash, as for a file in a subfolder, gives 0, and so does the folder's
  // path without a final slash.
  return slash == prefix.size() + 6 && file.find('/', slash + 1) == std::string::npos ? 1 : 0;
}
