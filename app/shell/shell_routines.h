#pragma once

// Path, file and data-file helpers of the application shell, as the main
// frame and the documents use them. Paths are wide strings; files are
// reached through their UTF-8 form.

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/controls/shell_functions.h"  // the path parts
#include "engine/core/CFX_WideString.h"

class QWidget;

// 1 when the path names an existing file or folder.
int FileExists(const CFX_WideString& path);
// 1 when the path names a regular file this process may read (not a
// folder, a device or a pipe).
int IsReadableFile(const CFX_WideString& path);
// 1 when the path starts at the root, or with a drive letter and a colon.
int IsAbsolutePathName(const CFX_WideString& path);
// A Windows-form path made usable here: backslashes become slashes.
CFX_WideString ToLocalPath(const CFX_WideString& path);
// 1 when the text starts with a URL scheme of two or more characters and a
// colon ("http:", "file:", ...); a drive letter is no scheme.
int IsUrlPath(const CFX_WideString& text);

// A new folder of this run for Create PDF's outputs, that only the user can
// enter ("fvcreate-" and six characters in the temporary folder); its path
// without final slash, empty when it cannot be made.
std::string MakePrivateOutputFolder();
// Removes the folders MakePrivateOutputFolder made in this run, with what
// is left in them; the program calls it once its documents are closed.
void RemovePrivateOutputFolders();
// 1 for a file in such a folder: it goes with the run.
int IsPrivateOutputPath(const CFX_WideString& path);

// For an existing file that is neither a PDF nor an FDF file, parses it as
// XML and gives "xdp" or "xfdf" when the root element has that name; 1
// then, else 0.
int GetFormDataKind(const CFX_WideString& path, CFX_WideString* pKind);
// The PDF an XFDF file names: the "href" of the "f" element under its
// "xfdf" root, converted with PdfFileSpecToPath; empty when there is none.
CFX_WideString GetXfdfTargetPath(const CFX_WideString& path);
// A file name as PDF writes it, as a Windows path: "/C/dir/f.pdf" gives
// "C:\dir\f.pdf"; another leading slash gives a backslash and the rest;
// slashes and backslashes are exchanged throughout.
CFX_WideString PdfFileSpecToPath(const CFX_WideString& name);
// 1 when the extension (from the last ".") is ".pdf", or ".fdf", in any case.
int IsPdfExtension(const CFX_WideString& path);
int IsFdfExtension(const CFX_WideString& path);
// The target of a symbolic link (a shortcut here), relative targets taken
// from the link's folder; empty when the path is no link.
CFX_WideString ResolveShortcut(const CFX_WideString& path);

// The open-file dialog: PDF and form-data files (texts 5435 and 5201), then
// the kinds the file-type handlers open, in the folder used last
// ("OpenFolder") unless the proposed name has a folder of its own. TRUE
// with the chosen files.
BOOL ShowOpenFileDialog(QWidget* pParent, const CFX_WideString& initialName, BOOL bMultiSelect,
                       std::vector<CFX_WideString>* pFiles);
// Keeps the folder of a path chosen in an open or save-as dialog as the
// "OpenFolder" preference (the next dialog's folder); 1 when there was one.
int SetLastFolder(const CFX_WideString& chosenPath);

// Starts a program from an argument vector, never through a shell. Tests
// replace it to see what would be started.
using ProgramStarter = std::function<BOOL(const std::vector<std::string>& argv)>;
ProgramStarter& GetProgramStarter();
// Opens an http or https address in the user's browser through the links'
// opening routine (OpenWithShell); FALSE for other schemes.
BOOL OpenWebAddress(const CFX_WideString& url);

// Windows version questions; neither holds here.
int IsWindows8();
int IsWow64();
