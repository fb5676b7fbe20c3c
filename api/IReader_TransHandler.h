#pragma once

// A page-transition effect of full-screen presentation.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CFX_DIBitmap;
class CPDF_Dictionary;

class IReader_TransHandler {
 public:
  virtual ~IReader_TransHandler() = default;
  // Called once at shutdown before the handler leaves the host's list.
  virtual void Release() {}
  // The page's transition style name, such as "Blinds".
  virtual CFX_ByteString GetStyleName() { return CFX_ByteString(); }
  // Draws the transition from what the window shows to pTarget over the
  // rectangle of the drawing context, taking about nDuration seconds.
  virtual void Run(CPDF_Dictionary* pTrans, HDC hDC, int left, int top, int right, int bottom, CFX_DIBitmap* pTarget,
                   int nDuration) {
    (void)pTrans; (void)hDC; (void)left; (void)top; (void)right; (void)bottom; (void)pTarget; (void)nDuration;
  }
  // Fills a new transition dictionary with the handler's defaults.
  virtual void InitParams(CPDF_Dictionary* pTrans) { (void)pTrans; }
  virtual void SetDirection(CPDF_Dictionary* pTrans, const CFX_WideString& direction) { (void)pTrans; (void)direction; }
  // The display title.
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
};
