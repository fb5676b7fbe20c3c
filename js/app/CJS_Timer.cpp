#include "js/app/CJS_Timer.h"

#include <utility>
#include <vector>

#include "js/runtime/js_define.h"
#include "platform/ui/thread_timers.h"

namespace {

// Searched from the first record; used on the UI thread only.
std::vector<std::pair<UINT_PTR, CJS_Timer*>>& Registry() {
  static auto* registry = new std::vector<std::pair<UINT_PTR, CJS_Timer*>>();
  return *registry;
}

void Register(UINT_PTR id, CJS_Timer* pTimer) {
  for (auto& record : Registry()) {
    if (record.first == id) {
      record.second = pTimer;
      return;
    }
  }
  Registry().emplace_back(id, pTimer);
}

void Unregister(UINT_PTR id) {
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->first == id) {
      registry.erase(it);
      return;
    }
  }
}

// Every timer object alive: a callback may delete its own timer.
std::vector<CJS_Timer*>& Alive() {
  static auto* alive = new std::vector<CJS_Timer*>();
  return *alive;
}

bool IsAlive(CJS_Timer* pTimer) {
  for (CJS_Timer* p : Alive()) {
    if (p == pTimer)
      return true;
  }
  return false;
}

}  // namespace

CJS_Timer::CJS_Timer(CJS_EmbedObj* pOwner) : m_pOwner(pOwner) { Alive().push_back(this); }

CJS_Timer::~CJS_Timer() {
  Stop();
  auto& alive = Alive();
  for (auto it = alive.begin(); it != alive.end(); ++it) {
    if (*it == this) {
      alive.erase(it);
      break;
    }
  }
}

UINT_PTR CJS_Timer::Start(uint32_t interval) {
  Stop();
  m_nTimerID = platform::SetThreadTimer(interval, [](UINT_PTR id, DWORD) { CJS_Timer::OnSystemTimer(id); });
  if (m_nTimerID)
    Register(m_nTimerID, this);
  m_dwInterval = interval;
  return m_nTimerID;
}

void CJS_Timer::Stop() {
  if (!m_nTimerID)
    return;
  platform::KillThreadTimer(m_nTimerID);
  Unregister(m_nTimerID);
  m_nTimerID = 0;
}

CJS_Timer* CJS_Timer::Find(UINT_PTR id) {
  for (const auto& record : Registry()) {
    if (record.first == id)
      return record.second;
  }
  return nullptr;
}

std::vector<UINT_PTR> CJS_Timer::RunningIds() {
  std::vector<UINT_PTR> ids;
  for (const auto& record : Registry())
    ids.push_back(record.first);
  return ids;
}

void CJS_Timer::OnSystemTimer(UINT_PTR id) {
  CJS_Timer* pTimer = Find(id);
  if (!pTimer || pTimer->m_bProcessing)
    return;
  pTimer->m_bProcessing = true;
  if (pTimer->m_pOwner)
    pTimer->m_pOwner->OnTimer(pTimer);
  if (IsAlive(pTimer))
    pTimer->m_bProcessing = false;
}

const JSClassDefinition& CJS_TimerObj::GetClass() {
  static const JSClassDefinition def = {"TimerObj", 0, nullptr, nullptr, 0, 0};
  return def;
}

int CJS_TimerObj::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_TimerObj(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "TimerObj", pWrapper, new TimerObj(pWrapper));
}
