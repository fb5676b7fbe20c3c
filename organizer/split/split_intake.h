#pragma once

// How files enter the list of files to split: the file picker of "Add
// Files...", one dropped file, and the check every PDF passes before it is
// listed. Portfolios, rights-managed, damaged and unopenable files are
// refused with their messages; passwords the user gives stay in the entry
// for the split (and are never logged); large files ask first.

#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Parser;
class IPDE_App;
class IPDE_PEDocument;
class QWidget;
struct FileInfo;

namespace omg {
class xlistctrl;
}

using SplitFileList = std::vector<std::unique_ptr<FileInfo>>;

// One open document offered by the open-documents chooser.
struct POOpenFileItem {
  CFX_WideString fullPath;
  CFX_WideString fileName;
  CFX_WideString dateText;
  IPDE_PEDocument* pDocument = nullptr;
};

// Set once the portfolio message was shown, so that one batch of additions
// shows it at most once; the commands that add files clear it afterwards.
extern int PortfolioWarningShown;
void SetPortfolioWarningShown(int nValue);

// The file dialog (several PDFs), then each chosen file: one already in the
// list (same full path) is selected in the list control and named in one
// message; the others are checked and appended. 1 when the list grew.
int AddSplitFilesFromDialog(QWidget* pDialog, IPDE_App* pApp, SplitFileList* pList, omg::xlistctrl* pListCtrl);
// Makes an entry for one dropped file and appends it: a PDF only when it
// passes CheckSplitFile, any other file with type 0 (*pUnsupported set).
void AddDroppedSplitFile(IPDE_App* pApp, const CFX_WideString& path, SplitFileList* pList, int* pUnsupported);
// 1 when the file may be listed; 0 when it was refused (a message was
// shown) or the user declined it.
int CheckSplitFile(IPDE_App* pApp, FileInfo* pEntry);
// After a failed parse: nonzero when the caller shall parse again (a
// password was given to the parser), 0 when the file is refused.
int HandleSplitFileOpenError(CPDF_Parser* pParser, FileInfo* pEntry, DWORD nCode, int* pFirstAttempt,
                             IPDE_App* pApp);
// 2 when the typed permission password is the owner's (kept in the entry),
// 1 when it was wrong (the user was told), 0 when the user cancelled.
int AskSplitFilePermissionPassword(CPDF_Parser* pParser, FileInfo* pEntry, IPDE_App* pApp);

// The entry a row of the split file list stands for; null for none.
FileInfo* SplitFileOfRow(const omg::xlistctrl* pList, int nRow);
void SetSplitFileOfRow(omg::xlistctrl* pList, int nRow, FileInfo* pEntry);
// The row of the entry, -1 when no row shows it.
int SplitFileRow(const omg::xlistctrl* pList, const FileInfo* pEntry);
