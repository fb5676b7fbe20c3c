/*
 * Splits paths by index arithmetic and opens hyperlink targets without a shell. The path functions
 * rest on two helpers, the index of the last separator and the length of a drive prefix, so the
 * parts they cut fit together again. OpenWithShell tidies the target, sorts it by scheme and
 * passes it to one of the two callables in the shared launcher; its result is a shell-style code
 * that GetShellErrorText can turn into a message. ReadRegistryDefault stands apart and reads the
 * default text of a key.
 */
#include "app/dialogs/controls/shell_functions.h"

#include <sys/stat.h>

#include <QUrl>

#include "platform/process/document_open.h"
#include "platform/process/process_start.h"
#include "platform/ui/qt_string.h"

namespace {

bool IsSeparator(FX_WCHAR c) { return c == u'/' || c == u'\\'; }
bool IsAsciiLetter(FX_WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Callers rely on -1 for a path without separators: they add 1 and get 0, the start of the path.
FX_STRSIZE LastSeparator(const CFX_WideString& path) {
  for (FX_STRSIZE i = path.GetLength(); i-- > 0;)
    if (IsSeparator(path.GetAt(i))) return i;
  return -1;
}

FX_STRSIZE DriveLength(const CFX_WideString& path) {
  return path.GetLength() >= 2 && IsAsciiLetter(path.GetAt(0)) && path.GetAt(1) == u':' ? 2 : 0;
}

// The lower-cased scheme of an address ("http"), empty when the text has
// none; a drive letter is no scheme.
CFX_WideString SchemeOf(const CFX_WideString& text) {
  const FX_STRSIZE colon = text.Find(u':');
  // One test covers two cases: no colon (-1) and a drive letter, whose colon is at index 1, as in
  // "C:\a.pdf".
  if (colon < 2 || !IsAsciiLetter(text.GetAt(0))) return CFX_WideString();
  for (FX_STRSIZE i = 1; i < colon; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    // A character outside the scheme alphabet makes the text a path: "docs/a:b.txt" stops at the
    // slash and has no scheme.
    if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
      return CFX_WideString();
  }
  CFX_WideString scheme = text.Left(colon);
  scheme.MakeLower();
  return scheme;
}

}  // namespace

CFX_WideString GetPathDrive(const CFX_WideString& path) { return path.Left(DriveLength(path)); }

// Cuts at the same index as GetPathFileName, so folder plus file name give the path back. The
// drive length is the lower limit: "C:a.txt" has no separator and splits into "C:" and "a.txt".
CFX_WideString GetPathFolder(const CFX_WideString& path) {
  const FX_STRSIZE end = LastSeparator(path) + 1;
  return path.Left(end > DriveLength(path) ? end : DriveLength(path));
}

CFX_WideString GetPathFileName(const CFX_WideString& path) {
  const FX_STRSIZE start = LastSeparator(path) + 1;
  return path.Mid(start > DriveLength(path) ? start : DriveLength(path));
}

// Searches the file name alone, so a dot in a folder name does not count. The last dot decides:
// "a.tar.gz" gives ".gz", and ".profile" is all extension with an empty title.
CFX_WideString GetPathExtension(const CFX_WideString& path) {
  const CFX_WideString name = GetPathFileName(path);
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  return dot < 0 ? CFX_WideString() : name.Mid(dot);
}

CFX_WideString GetPathFileTitle(const CFX_WideString& path) {
  const CFX_WideString name = GetPathFileName(path);
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

// `extension` must carry its dot, because GetPathExtension returns one. A different extension is
// kept and the new one added after it: "a.txt" with ".pdf" becomes "a.txt.pdf".
BOOL EnsureExtension(CFX_WideString* path, const CFX_WideString& extension, BOOL bAppend) {
  if (!path) return FALSE;
  CFX_WideString current = GetPathExtension(*path);
  CFX_WideString wanted = extension;
  current.MakeLower();
  wanted.MakeLower();
  if (current == wanted) return TRUE;
  if (!bAppend) return FALSE;
  *path += extension;
  return TRUE;
}

LONG ReadRegistryDefault(platform::HKEY root, const CFX_WideString& subKey, CFX_WideString& out) {
  platform::HKEY key = nullptr;
  const LONG opened =
      platform::RegOpenKeyEx(root, subKey.c_str(), 0, platform::KEY_QUERY_VALUE, &key);
  if (opened != ERROR_SUCCESS) return opened;
  BYTE buffer[260] = {};
  // Goes in as the buffer's capacity and comes back as the number of bytes read, which sets the
  // length of the decoded text.
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG result = platform::RegQueryValueEx(key, nullptr, nullptr, &type, buffer, &size);
  // Closed before the result is looked at, so a failed query does not leak the key. `out` is
  // written on success alone.
  platform::RegCloseKey(key);
  if (result != ERROR_SUCCESS) return result;
  // Text values are UTF-16; the stored terminator, if any, ends the text.
  out = CFX_WideString::FromUTF16LE(buffer, static_cast<FX_STRSIZE>(size));
  const FX_STRSIZE nul = out.Find(u'\0');
  if (nul >= 0) out = out.Left(nul);
  return ERROR_SUCCESS;
}

// Built on the first call and returned by reference, so a callable replaced by one caller stays in
// effect for later ones.
ShellLauncher& GetShellLauncher() {
  static ShellLauncher launcher{
      [](const std::vector<std::string>& argv) { return platform::StartDetached(argv); },
      [](const std::string& path) { return platform::OpenWithDefaultApplication(path); }};
  return launcher;
}

int OpenWithShell(HWND hOwner, const CFX_WideString& target, int nShowCmd, BOOL bUseBrowserCommand) {
  (void)hOwner;
  (void)nShowCmd;
  (void)bUseBrowserCommand;
  CFX_WideString address = target;
  // Soft hyphens become plain ones before the scheme is read, so the scheme test, the launched
  // address and the file check work on the same text.
  address.Replace(u"\u00AD", u"-");
  address.Trim();
  if (address.IsEmpty()) return kShellFileNotFound;
  const CFX_WideString scheme = SchemeOf(address);
  if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
    // One argument, whatever quotes or blanks the address holds.
    const BOOL started = GetShellLauncher().startProgram({"xdg-open", address.UTF8Encode().c_str()});
    return started ? kShellOpenOk : 0;
  }
  CFX_WideString local = address;
  if (scheme == u"file") {
    const QUrl url(platform::ToQString(address));
    // A file on another host is no local file.
    if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
      return kShellAccessDenied;
    local = platform::FromQString(url.toLocalFile());
  } else if (!scheme.IsEmpty()) {
    return kShellAccessDenied;
  }
  const std::string path = local.UTF8Encode().c_str();
  struct stat info {};
  // A missing file is reported here with its own code; a launcher failure gives 0 instead.
  if (::stat(path.c_str(), &info) != 0) return kShellFileNotFound;
  return GetShellLauncher().openFile(path) ? kShellOpenOk : 0;
}

CFX_WideString GetShellErrorText(int nCode) {
  const char16_t* text = nullptr;
  switch (nCode) {
    case 0: text = u"The operating system is out\nof memory or resources."; break;
    case 2: text = u"The specified file was not found."; break;
    case 3: text = u"The specified path was not found."; break;
    case 5: text = u"The operating system denied\naccess to the specified file."; break;
    case 8: text = u"There was not enough memory to complete the operation."; break;
    case 11: text = u"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case 26: text = u"A sharing violation occurred. "; break;
    case 27: text = u"The filename association is\nincomplete or invalid."; break;
    case 28: text = u"The DDE transaction could not\nbe completed because the request timed out."; break;
    case 29: text = u"The DDE transaction failed."; break;
    case 30:
      text = u"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
      break;
    case 31: text = u"There is no application associated\nwith the given filename extension."; break;
    case 32: text = u"The specified dynamic-link library was not found."; break;
    default: break;
  }
  CFX_WideString message = u"Unable to open hyperlink:\n\n";
  if (text) {
    message += text;
  } else {
    CFX_WideString unknown;
    unknown.Format(u"Unknown Error (%d) occurred.", nCode);
    message += unknown;
  }
  return message;
}
