#pragma once

// Finding open documents by path and turning path separators around.

#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

namespace platform {
struct FileDialogOptions;
}

// The open document whose full path equals the path ignoring case, searched
// from the most recently opened; null when none. Callers reuse it instead of
// parsing the file a second time.
IPDE_PEDocument* FindOpenDocumentByPath(const CFX_WideString& path);

// The file title of a path or document title (its last component without
// folder and extension) cut at its first '?' and made a valid file name:
// path separators, control characters and the characters Windows refuses
// in names become '_'; leading and trailing blanks and dots go.
CFX_WideString GetSafeFileTitle(const CFX_WideString& path);

// A copy in which every backslash becomes a slash and every slash a backslash.
CFX_WideString SwapPathSeparators(const CFX_WideString& text);

// Starts a file dialog about a document in the document's folder with a
// name made from the document's: its title, `suffix`, then ".pdf"
// ("/docs/report.pdf" and " (page 2)" give "report (page 2).pdf" in
// "/docs"). A document without a folder keeps the dialog's own start
// folder; one without a name gets none.
void StartFileDialogAtDocument(const CFX_WideString& documentPath, const CFX_WideString& suffix,
                               platform::FileDialogOptions* pOptions);
