#pragma once

// Render device over a bitmap that it either observes (Attach) or creates
// and owns (Create).

#include <memory>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"

class CFX_FxgeDevice : public CFX_RenderDevice {
 public:
  CFX_FxgeDevice();
  ~CFX_FxgeDevice() override;

  // Paints into pBitmap, which the caller keeps.
  BOOL Attach(CFX_DIBitmap* pBitmap);
  // Creates an own bitmap (zero-filled) and paints into it.
  BOOL Create(int width, int height, FXDIB_Format format);
  // Hands the own bitmap to the caller; the device is detached afterwards.
  std::unique_ptr<CFX_DIBitmap> TakeBitmap();

 private:
  std::unique_ptr<CFX_DIBitmap> m_pOwnedBitmap;
};
