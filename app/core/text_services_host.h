#pragma once

// The text services of documents and pages, made by the text-selection
// module: it installs its factories here. Without a factory the answer is
// null and the caller skips the work.

#include "api/pde_types.h"

class CPDE_BookmarkTitleFinder;
class IReader_TextPage;
class IReader_TextSelectTool;

using PDE_CreateTextPageProc = IReader_TextPage* (*)(CPDF_Page* pPage, int nPageIndex);
using PDE_CreateTextSelectToolProc = IReader_TextSelectTool* (*)(IPDE_PEDocument* pDoc, int nFlag);
using PDE_CreateBookmarkTitleFinderProc = CPDE_BookmarkTitleFinder* (*)(CPDF_Document* pDoc);

// Installs (or, with null, removes) the factories.
void SetTextServiceFactories(PDE_CreateTextPageProc textPage,
                             PDE_CreateTextSelectToolProc selectTool,
                             PDE_CreateBookmarkTitleFinderProc titleFinder);

// A new text page over the parsed page (the caller deletes it).
IReader_TextPage* CreateTextPage(CPDF_Page* pPage, int nPageIndex);
// The document's text-selection tool (released with its Release).
IReader_TextSelectTool* CreateTextSelectTool(IPDE_PEDocument* pDoc, int nFlag);
// The document's bookmark title finder (the document deletes it).
CPDE_BookmarkTitleFinder* CreateBookmarkTitleFinder(CPDF_Document* pDoc);
