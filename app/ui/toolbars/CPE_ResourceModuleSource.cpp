/*
 * Answers resource requests by looking up the section's module anew on each call, so an unknown
 * section yields 0 or null instead of failing at construction.
 */
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"

#include "app/ui/toolbars/toolbar_images.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/ResourceModule.h"

int CPE_ResourceModuleSource::LoadResourceData(UINT nType, UINT nId, std::vector<uint8_t>* pData) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find(m_Section);
  if (!pModule || nType != PDE_RT_TOOLBAR) return 0;
  const platform::ToolbarTemplate* pToolbar = pModule->GetToolbar(nId);
  if (!pToolbar) return 0;
  // A null pData turns the call into a mere test that the toolbar exists.
  if (pData) *pData = platform::ToolbarResourceBytes(*pToolbar);
  return 1;
}

CFX_DIBitmap* CPE_ResourceModuleSource::LoadImage(UINT nId) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find(m_Section);
  if (!pModule) return nullptr;
  // Ownership of the bitmap passes to the caller.
  return BitmapFromImage(pModule->LoadImage(nId)).release();
}

CPE_ResourceModuleSource* CPE_ResourceModuleSource::Program() {
  static CPE_ResourceModuleSource source("Quillon");
  return &source;
}
