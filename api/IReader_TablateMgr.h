#pragma once

// The pen-tablet manager a module hands to the host (IPDE_App::SetTabletMgr).
// Every operation answers 0 while no tablet is available; page views ask
// Initialize before they use pen input.
//
// A page view asks for the default context description (GetInfo with
// kTabletInfoDefaultContext), opens a context for its window with it
// (OpenContext, kTabletOptionMessages set) and then receives the pen's
// packets as messages: kTabletPacketMessage (wParam the packet serial,
// lParam the context), whose packet it reads with GetPacket, and
// kTabletProximityMessage when the pen comes near the tablet or leaves it.
// It closes the context with CloseContext; a closed or unknown context is
// answered 0 by every operation.

#include "api/pde_types.h"

// Messages to a context's window (numbers from the context's message base).
constexpr UINT kTabletPacketMessage = 0x7FF0;
constexpr UINT kTabletContextOpenMessage = 0x7FF1;
constexpr UINT kTabletProximityMessage = 0x7FF5;
constexpr UINT kTabletInfoChangeMessage = 0x7FF6;

// GetInfo categories: the default context descriptions (index 0).
constexpr UINT kTabletInfoDefaultContext = 3;
constexpr UINT kTabletInfoDefaultSystemContext = 4;

// A context description: 43 32-bit words (172 bytes).
constexpr int kTabletContextWords = 43;
constexpr int kTabletContextOptions = 10;     // option bits
constexpr int kTabletContextMessageBase = 13; // first message number
constexpr int kTabletContextPacketData = 16;  // which packet fields are filled
constexpr int kTabletContextInExtX = 24;      // input extent along x
constexpr int kTabletContextInExtY = 25;      // input extent along y
constexpr int kTabletContextOutExtX = 30;
constexpr int kTabletContextOutExtY = 31;
constexpr int kTabletContextSysExtX = 39;     // screen size the context maps to
constexpr int kTabletContextSysExtY = 40;
constexpr DWORD kTabletOptionSystem = 0x1;    // the pen also moves the system cursor
constexpr DWORD kTabletOptionMessages = 0x4;  // packets are announced to the window

// A packet: 15 32-bit words (60 bytes).
constexpr int kTabletPacketWords = 15;
constexpr int kTabletPacketContext = 0;
constexpr int kTabletPacketStatus = 1;
constexpr int kTabletPacketTime = 2;
constexpr int kTabletPacketChanged = 3;
constexpr int kTabletPacketButtons = 4;   // low word the button, high word its change
constexpr int kTabletPacketX = 5;         // 0 .. input extent x, left to right
constexpr int kTabletPacketY = 6;         // 0 .. input extent y, bottom to top
constexpr int kTabletPacketPressure = 7;  // normal pressure, 0 .. 1023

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
