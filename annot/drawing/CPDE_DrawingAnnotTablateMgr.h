#pragma once

// The pen-tablet manager of the process, handed to the host by the drawing
// module. Pen input comes from the toolkit's tablet events, which the page
// view turns into packets for the current tool; no tablet library is
// loaded. A tablet counts as available when the toolkit lists a stylus or
// airbrush device or once a tablet event reached the application. The
// context operations keep no driver state: a context is the window it was
// opened for.

#include "api/IReader_TablateMgr.h"

class QObject;

class CPDE_DrawingAnnotTablateMgr : public IReader_TablateMgr {
 public:
  CPDE_DrawingAnnotTablateMgr();
  ~CPDE_DrawingAnnotTablateMgr() override;
  CPDE_DrawingAnnotTablateMgr(const CPDE_DrawingAnnotTablateMgr&) = delete;
  CPDE_DrawingAnnotTablateMgr& operator=(const CPDE_DrawingAnnotTablateMgr&) = delete;

  // 1 when a tablet is available, else 0 ("not available").
  int Initialize() override;
  // The window as the context handle when a tablet is available, else null.
  void* OpenContext(HWND hWnd, void* pContextDescription, int bEnable) override;
  int CloseContext(void* pContext) override;
  // Nothing is described: 0.
  UINT GetInfo(UINT nCategory, UINT nIndex, void* pOutput) override;
  // Packets go straight from the page view to the tool: 0.
  int GetPacket(void* pContext, UINT nSerial, void* pPacket) override;

  // Forgets what was seen (tests).
  void Unload();
  // A tablet event was seen (the watcher reports them).
  void NoteTabletEvent() { m_bSeen = 1; }

 private:
  int m_bLoaded = 0;
  int m_bSeen = 0;
  QObject* m_pWatcher = nullptr;
};

// The one manager of the process, made on the first call.
CPDE_DrawingAnnotTablateMgr* GetTabletManager();
// Deletes it (the drawing module's teardown).
void ReleaseTabletManager();

// Buttons word of a pen packet in the tablet form: the low word the
// button (0 the tip), the high word its change (0 none, 1 released, 2
// pressed).
constexpr unsigned MakeTabletButtons(unsigned button, unsigned change) {
  return (change << 16) | (button & 0xFFFF);
}
