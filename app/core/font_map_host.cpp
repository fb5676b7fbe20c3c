/*
 * Forwards font-map creation and destruction to one process-wide pair of installed function
 * pointers.
 */
#include "app/core/font_map_host.h"

namespace {

PDE_FontMapCreate g_create = nullptr;
PDE_FontMapDestroy g_destroy = nullptr;

}  // namespace

void SetFontMapFactory(PDE_FontMapCreate create, PDE_FontMapDestroy destroy) {
  g_create = create;
  g_destroy = destroy;
}

CPWL_FontMap* CreateFontMapFor(IPDE_App* pApp, CPDF_Document* pDoc) {
  return g_create ? g_create(pApp, pDoc) : nullptr;
}

void DestroyFontMap(CPWL_FontMap* pFontMap) {
  // A null map, which creation returns without a factory, is ignored.
  if (pFontMap && g_destroy)
    g_destroy(pFontMap);
}
