#pragma once

// The pen-tablet manager of the process, handed to the host by the drawing
// module. The pen comes through the toolkit's tablet events: a tablet counts
// as available when the toolkit lists a stylus or airbrush device or once a
// tablet event reached the application. A context opened for a window
// turns the tablet events that reach that window into packets, keeps them
// in a short queue and announces each to the window as a packet message;
// the window reads it back with GetPacket. The pen coming near the tablet
// or leaving it is announced to every context's window. Context handles
// are numbers that are never given out twice, so a handle that was closed
// already is refused rather than mistaken for a newer context.

#include <map>
#include <memory>

#include "api/IReader_TablateMgr.h"

class QObject;

class CPDE_DrawingAnnotTablateMgr : public IReader_TablateMgr {
 public:
  CPDE_DrawingAnnotTablateMgr();
  ~CPDE_DrawingAnnotTablateMgr() override;
  CPDE_DrawingAnnotTablateMgr(const CPDE_DrawingAnnotTablateMgr&) = delete;
  CPDE_DrawingAnnotTablateMgr& operator=(const CPDE_DrawingAnnotTablateMgr&) = delete;

  // 1 when a tablet is available, else 0 (asked again on the next call).
  int Initialize() override;
  // A context for the window (one of our windows) from the description
  // (the default context when null); null without a tablet or window.
  void* OpenContext(HWND hWnd, void* pContextDescription, int bEnable) override;
  // 1 when the context was open.
  int CloseContext(void* pContext) override;
  // The default context descriptions: with an output buffer they are
  // written to it; the answer is their size in bytes. Other categories: 0.
  UINT GetInfo(UINT nCategory, UINT nIndex, void* pOutput) override;
  // The queued packet of that serial into pPacket (when given); it and all
  // older packets leave the queue. 0 when the context holds no such packet.
  int GetPacket(void* pContext, UINT nSerial, void* pPacket) override;

  // Closes every context and forgets that a tablet was seen.
  void Unload();
  // A tablet event was seen (the watcher reports them).
  void NoteTabletEvent() { m_bSeen = 1; }
  // The pen came near the tablet (1) or left it (0): every context's
  // window is told.
  void NoteProximity(int bEntering);
  int CountOpenContexts() const { return static_cast<int>(m_Contexts.size()); }

  // Packets a context keeps before the oldest is dropped.
  static constexpr int kQueueSize = 32;

  class Context;

 private:
  void Forget(uintptr_t id);

  int m_bLoaded = 0;
  int m_bSeen = 0;
  uintptr_t m_nLastId = 0;
  std::map<uintptr_t, std::unique_ptr<Context>> m_Contexts;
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
