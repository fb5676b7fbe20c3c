#pragma once

// Script timers: one CJS_Timer per setInterval, setTimeOut or page-turning
// timer, over a thread timer of the UI thread, in one process-wide registry
// by system timer id. A tick goes to the timer's owner (an embedded
// object's OnTimer); a tick that arrives while the owner's callback for the
// same timer still runs (a nested modal loop) is dropped. Also the class
// "TimerObj", the script's handle of a timer.

#include <cstdint>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"
#include "platform/ui/win_ui_types.h"

class CJS_Runtime;

class CJS_Timer {
 public:
  enum Kind { kInterval = 0, kTimeOut = 1 };

  explicit CJS_Timer(CJS_EmbedObj* pOwner);
  virtual ~CJS_Timer();

  // Stops a running system timer, starts a new one with the period and
  // registers it; the new id (0 when none could start).
  UINT_PTR Start(uint32_t interval);
  // Stops the system timer and leaves the registry; the id becomes 0.
  void Stop();

  // The shared tick procedure of every script timer.
  static void OnSystemTimer(UINT_PTR id);
  // The timer registered under the id, or null.
  static CJS_Timer* Find(UINT_PTR id);
  // The ids of the running script timers of the process, in registry order.
  static std::vector<UINT_PTR> RunningIds();

  UINT_PTR GetTimerID() const { return m_nTimerID; }
  CJS_EmbedObj* GetOwner() const { return m_pOwner; }
  bool IsProcessing() const { return m_bProcessing; }
  uint32_t GetStartTime() const { return m_dwStartTime; }
  void SetStartTime(uint32_t time) { m_dwStartTime = time; }
  uint32_t GetTimeOut() const { return m_dwTimeOut; }
  void SetTimeOut(uint32_t timeOut) { m_dwTimeOut = timeOut; }
  uint32_t GetInterval() const { return m_dwInterval; }
  CJS_Runtime* GetRuntime() const { return m_pRuntime; }
  void SetRuntime(CJS_Runtime* pRuntime) { m_pRuntime = pRuntime; }
  const CFX_WideString& GetScript() const { return m_Script; }
  void SetScript(const CFX_WideString& script) { m_Script = script; }
  int GetKind() const { return m_nKind; }
  void SetKind(int nKind) { m_nKind = nKind; }

 private:
  UINT_PTR m_nTimerID = 0;
  CJS_EmbedObj* m_pOwner;
  bool m_bProcessing = false;
  uint32_t m_dwStartTime = 0;
  uint32_t m_dwTimeOut = 0;
  uint32_t m_dwInterval = 0;
  CJS_Runtime* m_pRuntime = nullptr;
  CFX_WideString m_Script;
  int m_nKind = kInterval;
};

class CJS_TimerObj : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

// Does not own its timer: the app object's timer list does.
class TimerObj : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  void SetTimer(CJS_Timer* pTimer) { m_pTimer = pTimer; }
  CJS_Timer* GetTimer() const { return m_pTimer; }

 private:
  CJS_Timer* m_pTimer = nullptr;
};
