/*
 * Keeps four factory pointers, installed from outside, and calls them on request, so that code
 * here can ask for text services without linking to their maker.
 */
#include "app/core/text_services_host.h"

namespace {

// Null until installed, so requests made earlier get null.
PDE_CreateTextPageProc g_TextPage = nullptr;
PDE_CreateTextSelectToolProc g_SelectTool = nullptr;
PDE_CreateBookmarkTitleFinderProc g_TitleFinder = nullptr;
PDE_CreateTextLinkProc g_TextLink = nullptr;

}  // namespace

void SetTextServiceFactories(PDE_CreateTextPageProc textPage,
                             PDE_CreateTextSelectToolProc selectTool,
                             PDE_CreateBookmarkTitleFinderProc titleFinder,
                             PDE_CreateTextLinkProc textLink) {
  // All four are replaced together: a call that leaves out textLink also removes the link factory
  // installed before.
  g_TextPage = textPage;
  g_SelectTool = selectTool;
  g_TitleFinder = titleFinder;
  g_TextLink = textLink;
}

IReader_TextPage* CreateTextPage(CPDF_Page* pPage, int nPageIndex) {
  // A factory is not called with a null page, so it need not expect one; the three functions below
  // keep the same rule for their argument.
  return g_TextPage && pPage ? g_TextPage(pPage, nPageIndex) : nullptr;
}

IReader_TextSelectTool* CreateTextSelectTool(IPDE_PEDocument* pDoc, int nFlag) {
  return g_SelectTool && pDoc ? g_SelectTool(pDoc, nFlag) : nullptr;
}

IReader_BMTextFind* CreateBookmarkTitleFinder(CPDF_Document* pDoc) {
  return g_TitleFinder && pDoc ? g_TitleFinder(pDoc) : nullptr;
}

IPDF_TextLink* CreateTextLink(IReader_TextPage* pTextPage) {
  return g_TextLink && pTextPage ? g_TextLink(pTextPage) : nullptr;
}
