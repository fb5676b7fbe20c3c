/*
 * Makes a document's font map with its system fonts ready, or gives null when the document or the
 * memory is lacking.
 */
#include "text/engine/font_map_factory.h"

#include <new>

#include "text/engine/CPWL_FontMap.h"

CPWL_FontMap* CreateDocumentFontMap(IPDE_App* pApp, CPDF_Document* pDoc) {
  if (!pDoc)
    return nullptr;
  auto* pFontMap = new (std::nothrow) CPWL_FontMap(pApp, pDoc);
  if (pFontMap)
    pFontMap->InitSystemFonts();
  return pFontMap;
}

void DestroyDocumentFontMap(CPWL_FontMap* pFontMap) { delete pFontMap; }
