#pragma once

// Whether the editor is the desktop's program for a document type, and
// making it so. On this system an association is a desktop entry
// ("folivane.desktop" in the user's XDG applications folder, with open and
// print actions) named as the default application of the type's MIME type
// in the user's mimeapps.list. Everything is per user: nothing needs rights
// the user does not have, so no elevated second instance is started. The
// shell extension is the thumbnailer beside the program
// ("folivane-thumbnailer"), registered in the user's "thumbnailers" folder.

#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"

class CPE_FileAssociation {
 public:
  // The desktop entry's file name, the "ProgID" of this system.
  static constexpr const char* kDesktopId = "folivane.desktop";

  // Checks the extension (".pdf", ".fdf", ...) against the program (empty:
  // the running program); *pOwn (may be null) gets whether the type's
  // default entry is the program's own.
  CPE_FileAssociation(const CFX_WideString& extension, const CFX_WideString& programPath,
                      int* pOwn);
  CPE_FileAssociation() = default;

  int IsDefault() const { return m_nResult; }
  int SetResult(int nResult) { return m_nResult = nResult; }
  // The MIME type of the extension, empty for extensions the program does
  // not know.
  static std::string MimeTypeOf(const CFX_WideString& extension);
  // 1 when the entry id is the program's own for the extension (".pdf" and
  // ".fdf" only).
  static int IsOwnProgId(const CFX_WideString& extension, const std::string& desktopId);
  // The desktop entry now default for the extension's type ("" when none).
  const std::string& GetFoundProgId() const { return m_FoundId; }
  // Makes the program the default of the extension's type: writes the
  // desktop entry (when missing or different) and the mimeapps.list line.
  // 1 on success.
  int RegisterProgId();
  // The entry id RegisterProgId made default ("" before it succeeded).
  const std::string& GetRegisteredProgId() const { return m_RegisteredId; }
  // Records the entry that was the type's default before the program made
  // itself the default: "Prev_" + extension under the key path below
  // HKEY_LOCAL_MACHINE. 1 when a value was written (only when both ids are
  // known and differ).
  int SavePreviousProgId(const CFX_WideString& keyPath);

  // A file type a module brings ("-" for an extension that cannot name
  // one): "application/vnd" followed by the dotted extension in lower case,
  // such as application/vnd.abc for ".abc"; empty when the extension holds
  // anything but letters, digits, "-", "_" and "+".
  static std::string PluginMimeType(const CFX_WideString& dotted);
  // 1 when the program is already the desktop's default for that type.
  static int IsPluginTypeDefault(const CFX_WideString& dotted, const std::string& programPath);
  // Declares the type to the desktop (a shared-MIME-info package in the
  // user's data folder naming its glob and description, then
  // update-mime-database) and makes the program its default. 1 on success.
  // With an icon file given (SetIconFile: a PNG or SVG picture), the icon
  // is put in the user's icon theme under the type's icon name and the
  // package names it.
  int RegisterPluginType(const CFX_WideString& dotted, const CFX_WideString& description,
                         const std::string& programPath);
  // The icon file of the type a module brings.
  void SetIconFile(const CFX_WideString& path) { m_IconFile = path; }
  // Copies a PNG (square) or SVG picture into the user's "hicolor" theme as
  // the icon of the MIME type ("application/vnd.abc" gives
  // "application-vnd.abc"); the icon name, or "" when the file is none of
  // those or cannot be copied.
  static std::string InstallTypeIcon(const std::string& mime, const std::string& iconFile);

  // The user's folders (XDG_DATA_HOME and XDG_CONFIG_HOME or their defaults).
  static std::string DataHome();
  static std::string ConfigHome();
  // XDG_DATA_HOME, then each folder of XDG_DATA_DIRS (default
  // /usr/local/share and /usr/share): where the desktop looks for entries.
  static std::vector<std::string> DataDirs();
  // The path of the "folivane.desktop" the desktop uses (the first one in
  // the data folders' applications folders); "" when there is none.
  static std::string FindDesktopEntry();
  // Whether the entry's Exec starts the program: its path quoted as this
  // program writes it, or (an installed entry) a name found on PATH or a
  // path that is the same file.
  static bool StartsProgram(const std::string& entryText, const std::string& programPath);
  // The thumbnailer entry's text for the thumbnailer program.
  static std::string ThumbnailerEntryText(const std::string& thumbnailerPath);
  // The desktop entry's text for the program.
  static std::string DesktopEntryText(const std::string& programPath);
  // The first default desktop entry of the MIME type in a mimeapps.list
  // text; "" when none.
  static std::string DefaultInList(const std::string& listText, const std::string& mimeType);
  // The list text with the desktop entry as the type's default (other lines
  // kept, the section made when missing).
  static std::string SetDefaultInList(const std::string& listText, const std::string& mimeType,
                                      const std::string& desktopId);

 private:
  int m_nResult = 0;
  std::string m_Extension;
  std::string m_ProgramPath;
  std::string m_FoundId;
  std::string m_RegisteredId;
  CFX_WideString m_IconFile;
};

// 1 when the program is the default for PDF documents; *pNotDefault (may be
// null) is set to 1 when it is not.
int IsDefaultPdfViewer(int* pNotDefault, int* pOwn);
// Makes the program the user's PDF and FDF handler ("-register", "Set to
// Default PDF Reader"), records the entries the four document types (PDF,
// FDF, XFDF, XDP) had before under kPreviousAssociationsKey and tells the
// desktop that associations changed. 1 when both types were registered.
int RegisterFileTypes();
// Registers the shell extensions the preferences ask for: with "ThumbAssoc"
// the thumbnailer entry "folivane.thumbnailer" for PDF files. Desktops have
// no registration for a preview-pane handler, so "UsingPreView" adds none.
// 1 when a registration succeeded; 0 when none was asked for or the
// thumbnailer is not beside the program.
int RegisterShellExtensions();
// Where RegisterFileTypes records the previous defaults (HKEY_LOCAL_MACHINE).
inline constexpr const FX_WCHAR kPreviousAssociationsKey[] = u"Software\\Corvalis\\Folivane\\FileAssociation";
// Has the desktop rebuild its cache of which entries open which types
// (update-desktop-database on the user's applications folder).
void NotifyAssociationsChanged();
