/*
 * Reads and edits the XDG text files in the user's folders that decide which program opens a
 * document type. A check looks the MIME type up in mimeapps.list and then confirms that the
 * desktop entry found in the data folders really starts the given program. Registration runs the
 * same lookup, writes an entry when none fits, and only then points the list at it. Every write
 * goes through one atomic helper and is skipped when the text on disk already matches, so
 * registering again changes nothing. An object must be constructed before its type is registered,
 * because the constructor captures the earlier default that SavePreviousProgId later records.
 */
#include "app/core/CPE_FileAssociation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/registry_routines.h"
#include "app/core/url_services.h"

namespace {

// A value that is unset, empty or relative falls through to the home folder plus the fallback, so
// the fallback has to begin with a slash.
std::string EnvFolder(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/')
    return value;
  return platform::GetHomeDir() + fallback;
}

// A file that is missing or cannot be opened reads as an empty string. Callers rely on this: a
// missing list simply has no default, and a missing target differs from the text to be written and
// so gets created.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the whole text beside the target and renames it over the target,
// so a reader never sees half a file.
bool WriteTextAtomically(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The temporary file sits in the target's own folder because rename can replace a file only
  // within one file system.
  const std::string temp = platform::CreateTempFile(folder, ".folivane", ".tmp");
  if (temp.empty())
    return false;
  bool ok = false;
  // There is no O_CREAT here, so the open depends on CreateTempFile having already made the file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd >= 0) {
    // A short write counts as failure. The temporary file is then removed and the old target stays
    // as it was.
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The call comes before "&& ok" so that it runs even after a failed write; the same order on
    // the close below keeps the descriptor from leaking. The mode is set explicitly so the result
    // does not depend on how the temporary file was created.
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
  }
  if (ok)
    ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

// A desktop-entry Exec argument: as it is when it holds none of the
// characters the format reserves (so that tools which read the first word,
// such as xdg-mime, find the program), else quoted with them escaped; "%"
// doubled either way.
std::string ExecQuoted(const std::string& argument) {
  // An empty argument must take the quoted path, since unquoted it would vanish from the command
  // line.
  if (!argument.empty() && argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`%") == std::string::npos)
    return argument;
  std::string out = "\"";
  for (char c : argument) {
    // Two layers of escaping apply: the string value's own backslash escapes, then the quoting
    // rules of Exec. A double quote therefore becomes two backslashes and the quote in the file:
    // the first layer leaves one backslash and the quote, and the second leaves the quote.
    if (c == '\\')
      out += "\\\\\\";  // four in the file for one
    else if (c == '"' || c == '`' || c == '$')
      out += "\\\\";
    // A single "%" would start a field code such as %f, so a path like "/opt/50%/app" is written
    // with "%%".
    if (c == '%')
      out += '%';
    out += c;
  }
  return out + "\"";
}

// The carriage return is in the set so that lines with CRLF endings parse the same. A newline is
// not, as the callers pass text already split by getline.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The cast to unsigned char is required: tolower is undefined for negative values other than EOF,
// and the bytes of non-ASCII UTF-8 text are negative where char is signed.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The value of the main group's Exec key ("" when there is none).
std::string MainExecValue(const std::string& entry) {
  // Tracking the group matters because the entry this program writes has a second Exec in its
  // Print action, which must not be taken for the main command.
  std::istringstream in(entry);
  std::string line;
  bool inMain = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line[0] == '[') {
      inMain = line == "[Desktop Entry]";
      continue;
    }
    if (inMain && line.rfind("Exec", 0) == 0) {
      // Spaces around "=" are accepted, and a longer key that merely begins with "Exec" is passed
      // over because what follows the four letters is not "=".
      const std::string rest = Trim(line.substr(4));
      if (!rest.empty() && rest[0] == '=')
        return Trim(rest.substr(1));
    }
  }
  return std::string();
}

// The program a bare Exec name starts: the first match on PATH.
std::string FindOnPath(const std::string& name) {
  const char* value = std::getenv("PATH");
  std::istringstream in(value ? value : "");
  std::string folder;
  while (std::getline(in, folder, ':')) {
    // Empty and relative PATH elements are skipped, so the result does not depend on the current
    // directory.
    if (folder.empty() || folder[0] != '/')
      continue;
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

// Comparing device and inode after stat, which follows symbolic links, makes a link in a bin
// folder equal to the program it points to. An empty path or a failed stat means not the same.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 &&
         ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

// The out value is cleared first, so it is defined even when an unknown extension ends the check
// early. It can end up 1 while IsDefault is 0: the list names this program's entry id, but the
// entry found under that id starts another program.
CPE_FileAssociation::CPE_FileAssociation(const CFX_WideString& extension,
                                         const CFX_WideString& programPath, int* pOwn)
    : m_Extension(Lower(extension.UTF8Encode().c_str())),
      m_ProgramPath(programPath.IsEmpty() ? platform::GetProgramPath()
                                          : std::string(programPath.UTF8Encode().c_str())) {
  if (pOwn)
    *pOwn = 0;
  const std::string mime = MimeTypeOf(extension);
  if (mime.empty())
    return;
  m_FoundId = DefaultInList(ReadText(ConfigHome() + "/mimeapps.list"), mime);
  const int own = IsOwnProgId(extension, m_FoundId);
  if (pOwn)
    *pOwn = own;
  // Ours only when the entry the desktop finds also starts this program.
  m_nResult = own && StartsProgram(ReadText(FindDesktopEntry()), m_ProgramPath) ? 1 : 0;
}

// The order is the precedence. The user's folder comes first, so an entry written there hides an
// installed one of the same name. An empty XDG_DATA_DIRS is treated like an unset one, and
// relative elements are dropped.
std::vector<std::string> CPE_FileAssociation::DataDirs() {
  std::vector<std::string> dirs = {DataHome()};
  const char* value = std::getenv("XDG_DATA_DIRS");
  std::istringstream in(value && *value ? value : "/usr/local/share:/usr/share");
  std::string folder;
  while (std::getline(in, folder, ':')) {
    // The size test keeps a lone "/" from being stripped to nothing.
    while (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
    if (!folder.empty() && folder[0] == '/')
      dirs.push_back(folder);
  }
  return dirs;
}

std::string CPE_FileAssociation::FindDesktopEntry() {
  for (const std::string& folder : DataDirs()) {
    const std::string path = folder + "/applications/" + kDesktopId;
    if (::access(path.c_str(), R_OK) == 0)
      return path;
  }
  return std::string();
}

// Two forms are accepted. The first compares text, and the space added after the path stops
// "/opt/app" from matching a command that begins with "/opt/app2". The second takes the first
// word, so "folivane %F" is looked up on PATH and compared as a file with the given program.
bool CPE_FileAssociation::StartsProgram(const std::string& entryText,
                                        const std::string& programPath) {
  const std::string exec = MainExecValue(entryText);
  if (exec.empty() || programPath.empty())
    return false;
  // The form this program writes: the path as one quoted argument.
  if (exec.rfind(ExecQuoted(programPath) + " ", 0) == 0 || exec == ExecQuoted(programPath))
    return true;
  // An installed entry names the program plainly, by name or by path.
  const std::string first = exec.substr(0, exec.find_first_of(" \t"));
  // A quote, backslash, "$" or backtick means the first word is not a plain name. It is not
  // unquoted here, so the answer is no.
  if (first.empty() || first.find_first_of("\"'\\$`") != std::string::npos)
    return false;
  return SameFile(first.find('/') == std::string::npos ? FindOnPath(first) : first, programPath);
}

// The dot is part of the key: ".PDF" matches after lowering, "pdf" does not. The empty result is
// what makes the constructor and MakeDefaultFor stop for other extensions.
std::string CPE_FileAssociation::MimeTypeOf(const CFX_WideString& extension) {
  const std::string ext = Lower(extension.UTF8Encode().c_str());
  if (ext == ".pdf") return "application/pdf";
  if (ext == ".fdf") return "application/vnd.fdf";
  if (ext == ".xfdf") return "application/vnd.adobe.xfdf";
  if (ext == ".xdp") return "application/vnd.adobe.xdp+xml";
  return std::string();
}

// For the other known extensions this gives 0 even when the entry id matches, so the constructor
// leaves IsDefault at 0 for them.
int CPE_FileAssociation::IsOwnProgId(const CFX_WideString& extension, const std::string& desktopId) {
  const std::string ext = Lower(extension.UTF8Encode().c_str());
  if (desktopId.empty() || (ext != ".pdf" && ext != ".fdf"))
    return 0;
  return desktopId == kDesktopId ? 1 : 0;
}

std::string CPE_FileAssociation::DataHome() { return EnvFolder("XDG_DATA_HOME", "/.local/share"); }

std::string CPE_FileAssociation::ConfigHome() { return EnvFolder("XDG_CONFIG_HOME", "/.config"); }

// The text depends on the path alone, which lets MakeDefaultFor compare it with the file on disk
// to decide whether to write. %F lets one start receive several files, while the print action
// takes a single file with %f.
std::string CPE_FileAssociation::DesktopEntryText(const std::string& programPath) {
  const std::string program = ExecQuoted(programPath);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Folivane\n"
         "GenericName=PDF Editor\n"
         "Comment=View, edit and fill PDF documents\n"
         "Exec=" + program + " %F\n"
         "Icon=folivane\n"
         "Terminal=false\n"
         "Categories=Office;Viewer;Graphics;\n"
         "MimeType=application/pdf;application/vnd.fdf;application/vnd.adobe.xfdf;\n"
         "Keywords=PDF;Document;Form;Annotate;Sign;\n"
         "Actions=Print;\n"
         "\n"
         "[Desktop Action Print]\n"
         "Name=Print\n"
         "Exec=" + program + " -p %f\n";
}

std::string CPE_FileAssociation::ThumbnailerEntryText(const std::string& thumbnailerPath) {
  return "[Thumbnailer Entry]\n"
         "TryExec=" + thumbnailerPath + "\n"
         "Exec=" + ExecQuoted(thumbnailerPath) + " %i %o %s\n"
         "MimeType=application/pdf;\n";
}

// Only the first matching line of the defaults group counts, and only its first id:
// "application/pdf=a.desktop;b.desktop;" gives "a.desktop". The same key in other groups, such as
// added associations, is ignored.
std::string CPE_FileAssociation::DefaultInList(const std::string& listText,
                                               const std::string& mimeType) {
  std::istringstream in(listText);
  std::string line;
  bool inDefaults = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line[0] == '[') {
      inDefaults = line == "[Default Applications]";
      continue;
    }
    if (!inDefaults)
      continue;
    const size_t equal = line.find('=');
    if (equal == std::string::npos || Trim(line.substr(0, equal)) != mimeType)
      continue;
    const std::string value = Trim(line.substr(equal + 1));
    return Trim(value.substr(0, value.find(';')));
  }
  return std::string();
}

// Copies the list line by line and places the entry in one of three spots: over the first existing
// line for the type, at the end of the defaults group when that has no such line, or in a new
// group at the end of the text. Later duplicates for the type are dropped, as are further ids on
// the replaced line.
std::string CPE_FileAssociation::SetDefaultInList(const std::string& listText,
                                                  const std::string& mimeType,
                                                  const std::string& desktopId) {
  std::istringstream in(listText);
  std::string line;
  std::string out;
  bool inDefaults = false;
  bool sectionSeen = false;
  bool written = false;
  const std::string entry = mimeType + "=" + desktopId + ";\n";
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      // A new group begins while the entry is still due, so it has to go in before this header or
      // it would land in the wrong group.
      if (inDefaults && !written) {
        out += entry;
        written = true;
      }
      inDefaults = trimmed == "[Default Applications]";
      sectionSeen = sectionSeen || inDefaults;
      out += line + "\n";
      continue;
    }
    if (inDefaults) {
      const size_t equal = trimmed.find('=');
      if (equal != std::string::npos && Trim(trimmed.substr(0, equal)) == mimeType) {
        if (!written) {
          out += entry;
          written = true;
        }
        continue;  // the old default goes
      }
    }
    out += line + "\n";
  }
  // Reached when the defaults group is the last one and lacks the type, or when there is no such
  // group. In the second case the header is added first.
  if (!written) {
    if (!sectionSeen) {
      if (!out.empty() && out.back() != '\n')
        out += '\n';
      out += "[Default Applications]\n";
    }
    out += entry;
  }
  return out;
}

namespace {

// Makes the program the default of the MIME type: its desktop entry and the
// mimeapps.list line.
bool MakeDefaultFor(const std::string& mime, const std::string& programPath) {
  if (mime.empty() || programPath.empty())
    return false;
  // An installed entry that starts this program serves as it is: only the
  // default changes, as `xdg-mime default` does it. Otherwise (a program
  // run from its build folder, or another program's entry in the way) the
  // user gets an entry of their own that starts this program.
  if (!CPE_FileAssociation::StartsProgram(ReadText(CPE_FileAssociation::FindDesktopEntry()), programPath)) {
    const std::string entryPath = CPE_FileAssociation::DataHome() + "/applications/" +
                                  CPE_FileAssociation::kDesktopId;
    const std::string entry = CPE_FileAssociation::DesktopEntryText(programPath);
    if (ReadText(entryPath) != entry && !WriteTextAtomically(entryPath, entry))
      return false;
  }
  const std::string listPath = CPE_FileAssociation::ConfigHome() + "/mimeapps.list";
  const std::string list = ReadText(listPath);
  const std::string updated = CPE_FileAssociation::SetDefaultInList(list, mime, CPE_FileAssociation::kDesktopId);
  // An unchanged list is a success without a write.
  return updated == list || WriteTextAtomically(listPath, updated);
}

// Control characters other than tab are dropped, line breaks included, since most of them are not
// allowed in XML 1.0 even when escaped. Single quotes stay as they are because the attributes
// built here use double quotes.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
          out += c;
    }
  }
  return out;
}

}  // namespace

// On failure both the result and the registered id keep their earlier values, and the empty
// registered id then makes SavePreviousProgId do nothing.
int CPE_FileAssociation::RegisterProgId() {
  if (!MakeDefaultFor(MimeTypeOf(CFX_WideString::FromUTF8(m_Extension)), m_ProgramPath))
    return 0;
  // The found id stays the one the check found: it is what the type had
  // before (SavePreviousProgId).
  m_RegisteredId = kDesktopId;
  m_nResult = 1;
  return 1;
}

int CPE_FileAssociation::SavePreviousProgId(const CFX_WideString& keyPath) {
  // Equal ids mean the program was already the default. Stopping here keeps a repeated
  // registration from overwriting the recorded earlier program with this one.
  if (m_RegisteredId.empty() || m_FoundId.empty() || m_RegisteredId == m_FoundId || m_Extension.empty())
    return 0;
  const CFX_WideString name = u"Prev_" + CFX_WideString::FromUTF8(m_Extension);
  return WriteRegistryString(platform::HKEY_LOCAL_MACHINE, keyPath, name, CFX_WideString::FromUTF8(m_FoundId));
}

// The dot of the extension serves as the separator in the result, so it must be present with at
// least one character after it. A second dot is refused, so ".tar.gz" gives "". Refusing slashes,
// quotes and angle brackets also lets RegisterPluginType put the extension into a file name and
// into XML unescaped.
std::string CPE_FileAssociation::PluginMimeType(const CFX_WideString& dotted) {
  const std::string ext = Lower(dotted.UTF8Encode().c_str());
  if (ext.size() < 2 || ext[0] != '.')
    return std::string();
  for (size_t i = 1; i < ext.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ext[i]);
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '+')
      return std::string();
  }
  return "application/vnd" + ext;
}

int CPE_FileAssociation::IsPluginTypeDefault(const CFX_WideString& dotted, const std::string& programPath) {
  const std::string mime = PluginMimeType(dotted);
  return !mime.empty() && DefaultInList(ReadText(ConfigHome() + "/mimeapps.list"), mime) == kDesktopId &&
                 StartsProgram(ReadText(FindDesktopEntry()), programPath)
             ? 1
             : 0;
}

// The steps build on each other: the icon is installed first because the package names it, then
// the package is written and the MIME database updated, and last the type gets its default. For
// ".abc" the package is "folivane-abc.xml" with the glob "*.abc", and an empty description becomes
// "abc".
int CPE_FileAssociation::RegisterPluginType(const CFX_WideString& dotted, const CFX_WideString& description,
                                            const std::string& programPath) {
  const std::string mime = PluginMimeType(dotted);
  if (mime.empty())
    return 0;
  const std::string ext = Lower(dotted.UTF8Encode().c_str());
  // The desktop learns which files are of the type from the package's glob.
  const std::string mimeFolder = DataHome() + "/mime";
  const std::string package = mimeFolder + "/packages/folivane-" + ext.substr(1) + ".xml";
  const std::string comment = description.IsEmpty() ? ext.substr(1) : std::string(description.UTF8Encode().c_str());
  // A missing or unusable icon does not stop the registration; the package is then written without
  // an icon line.
  const std::string icon = m_IconFile.IsEmpty() ? std::string() : InstallTypeIcon(mime, m_IconFile.UTF8Encode().c_str());
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + mime + "\">\n"
      "    <comment>" + XmlEscaped(comment) + "</comment>\n" +
      (icon.empty() ? std::string() : "    <icon name=\"" + XmlEscaped(icon) + "\"/>\n") +
      "    <glob pattern=\"*" + ext + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  // The database is rebuilt only when the package text changed, so registering the same type again
  // starts no extra process.
  if (ReadText(package) != text) {
    if (!WriteTextAtomically(package, text))
      return 0;
    GetProgramLauncher()({"update-mime-database", mimeFolder});
  }
  return MakeDefaultFor(mime, programPath) ? 1 : 0;
}

// The kind of picture is decided from the content as well as the name: a PNG by its signature and
// IHDR chunk whatever its suffix, an SVG by its suffix together with an "<svg" tag. The path must
// be absolute.
std::string CPE_FileAssociation::InstallTypeIcon(const std::string& mime, const std::string& iconFile) {
  if (mime.empty() || iconFile.empty() || iconFile[0] != '/')
    return std::string();
  const std::string bytes = ReadText(iconFile);
  std::string folder;
  std::string suffix;
  static const char kPng[] = "\x89PNG\r\n\x1a\n";
  // The 24 bytes cover the signature, the chunk header and the two sizes at offsets 16 and 20, so
  // the reads below stay inside the data.
  if (bytes.size() >= 24 && bytes.compare(0, 8, kPng, 8) == 0 && bytes.compare(12, 4, "IHDR") == 0) {
    // The picture's size (big-endian in the header) names the theme folder.
    auto dimension = [&bytes](size_t at) {
      // Each step shifts the earlier bytes up by eight bits: 00 00 01 00 gives 256, and the folder
      // is then "256x256".
      uint32_t value = 0;
      for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
      return value;
    };
    const uint32_t width = dimension(16), height = dimension(20);
    if (width == 0 || width != height || width > 1024)
      return std::string();
    folder = std::to_string(width) + "x" + std::to_string(width);
    suffix = ".png";
  } else if (Lower(iconFile).size() > 4 && Lower(iconFile).compare(iconFile.size() - 4, 4, ".svg") == 0 &&
             bytes.find("<svg") != std::string::npos) {
    folder = "scalable";
    suffix = ".svg";
  } else {
    return std::string();
  }
  std::string name = mime;
  // The slash has to go because the icon name is a single file name.
  std::replace(name.begin(), name.end(), '/', '-');
  const std::string target = DataHome() + "/icons/hicolor/" + folder + "/mimetypes/" + name + suffix;
  if (ReadText(target) != bytes && !WriteTextAtomically(target, bytes))
    return std::string();
  return name;
}

// The first out value is written only when the program is not the default, so the caller has to
// set it to 0 beforehand.
int IsDefaultPdfViewer(int* pNotDefault, int* pOwn) {
  CPE_FileAssociation association(u".pdf", CFX_WideString(), pOwn);
  if (!association.IsDefault() && pNotDefault)
    *pNotDefault = 1;
  return association.IsDefault();
}

int RegisterFileTypes() {
  CPE_FileAssociation pdf(u".pdf", CFX_WideString(), nullptr);
  CPE_FileAssociation fdf(u".fdf", CFX_WideString(), nullptr);
  CPE_FileAssociation xfdf(u".xfdf", CFX_WideString(), nullptr);
  CPE_FileAssociation xdp(u".xdp", CFX_WideString(), nullptr);
  // The single "&" is deliberate in effect: unlike "&&" it runs the second registration even when
  // the first fails, while the result is 1 only if both succeed.
  const int ok = pdf.RegisterProgId() & fdf.RegisterProgId();
  RegisterShellExtensions();
  // Only the types just registered can have a previous default to record.
  for (CPE_FileAssociation* pType : {&pdf, &fdf, &xfdf, &xdp})
    pType->SavePreviousProgId(kPreviousAssociationsKey);
  NotifyAssociationsChanged();
  return ok;
}

// The thumbnailer is looked for in the running program's own folder, and its entry is written only
// if it can be executed, so the desktop is not pointed at a program that cannot start.
int RegisterShellExtensions() {
  const CPE_Preferences& prefs = CPE_Preferences::Get();
  if (!prefs.m_bThumbAssoc)
    return 0;
  const std::string program = platform::GetProgramPath();
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos)
    return 0;
  const std::string thumbnailer = program.substr(0, slash) + "/folivane-thumbnailer";
  if (::access(thumbnailer.c_str(), X_OK) != 0)
    return 0;
  const std::string entryPath = CPE_FileAssociation::DataHome() + "/thumbnailers/folivane.thumbnailer";
  const std::string entry = CPE_FileAssociation::ThumbnailerEntryText(thumbnailer);
  // "||" binds tighter than "?:", so this is 1 when the entry is already current or was written
  // now.
  return ReadText(entryPath) == entry || WriteTextAtomically(entryPath, entry) ? 1 : 0;
}

void NotifyAssociationsChanged() {
  GetProgramLauncher()({"update-desktop-database", CPE_FileAssociation::DataHome() + "/applications"});
}
