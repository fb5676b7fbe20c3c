#pragma once

// The pen-tablet manager a module hands to the host (IPDE_App::SetTabletMgr).
// Every operation answers 0 while no tablet is available; page views ask
// Initialize before they use pen input.

#include "api/pde_types.h"

class IReader_TablateMgr {
 public:
  // 1 when a tablet can be used.
  virtual int Initialize() = 0;
  virtual void* OpenContext(HWND hWnd, void* pContextDescription, int bEnable) = 0;
  virtual int CloseContext(void* pContext) = 0;
  virtual UINT GetInfo(UINT nCategory, UINT nIndex, void* pOutput) = 0;
  virtual int GetPacket(void* pContext, UINT nSerial, void* pPacket) = 0;
  virtual ~IReader_TablateMgr() = default;
};
