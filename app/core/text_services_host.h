#pragma once

// The text services of documents, pages and page views, made by the
// text-selection module: it installs its factories here. Without a factory
// the answer is null and the caller skips the work.

#include "api/pde_types.h"

class IPDF_TextLink;
class IReader_BMTextFind;
class IReader_TextPage;
class IReader_TextSelectTool;

using PDE_CreateTextPageProc = IReader_TextPage* (*)(CPDF_Page* pPage, int nPageIndex);
using PDE_CreateTextSelectToolProc = IReader_TextSelectTool* (*)(IPDE_PEDocument* pDoc, int nFlag);
using PDE_CreateBookmarkTitleFinderProc = IReader_BMTextFind* (*)(CPDF_Document* pDoc);
using PDE_CreateTextLinkProc = IPDF_TextLink* (*)(IReader_TextPage* pTextPage);

// Installs (or, with null, removes) the factories.
void SetTextServiceFactories(PDE_CreateTextPageProc textPage,
                             PDE_CreateTextSelectToolProc selectTool,
                             PDE_CreateBookmarkTitleFinderProc titleFinder,
                             PDE_CreateTextLinkProc textLink = nullptr);

// A new text page over the parsed page (the caller deletes it).
IReader_TextPage* CreateTextPage(CPDF_Page* pPage, int nPageIndex);
// The document's text-selection tool (released with its Release).
IReader_TextSelectTool* CreateTextSelectTool(IPDE_PEDocument* pDoc, int nFlag);
// The document's bookmark title finder (the document deletes it).
IReader_BMTextFind* CreateBookmarkTitleFinder(CPDF_Document* pDoc);
// A web-link finder over a text page (the caller deletes it).
IPDF_TextLink* CreateTextLink(IReader_TextPage* pTextPage);
