/*
 * Keeps the bitmap the device owns in step with the one it paints into.
 */
#include "engine/graphics/CFX_FxgeDevice.h"

CFX_FxgeDevice::CFX_FxgeDevice() = default;

CFX_FxgeDevice::~CFX_FxgeDevice() = default;

BOOL CFX_FxgeDevice::Attach(CFX_DIBitmap* pBitmap) {
  if (!CFX_RenderDevice::Attach(pBitmap)) return FALSE;
  // Runs only after the base has switched over, so an old own bitmap lives until then; attaching
  // the own bitmap again keeps it.
  if (m_pOwnedBitmap.get() != pBitmap) m_pOwnedBitmap.reset();
  return TRUE;
}

BOOL CFX_FxgeDevice::Create(int width, int height, FXDIB_Format format) {
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  if (!pBitmap->Create(width, height, format)) return FALSE;
  if (!CFX_RenderDevice::Attach(pBitmap.get())) return FALSE;
  m_pOwnedBitmap = std::move(pBitmap);
  return TRUE;
}

std::unique_ptr<CFX_DIBitmap> CFX_FxgeDevice::TakeBitmap() {
  if (!m_pOwnedBitmap) return nullptr;
  Detach();
  return std::move(m_pOwnedBitmap);
}
