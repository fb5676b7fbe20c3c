// The app object's timers: setInterval, setTimeOut, clearInterval and
// clearTimeOut, and the tick that runs a timer's script.

#include "js/app/CJS_App.h"
#include "js/app/CJS_Timer.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/js_define.h"
#include "platform/ui/thread_timers.h"

namespace {

constexpr uint32_t kDefaultTimerMs = 1000;
// A time-out timer ticks once a second and runs its script at the first
// tick after it came due.
constexpr uint32_t kTimeOutTickMs = 1000;

}  // namespace

bool app::MakeTimer(JSCallArguments& args, CFX_WideString& error, int nKind) {
  const int count = args.GetLength();
  if (count < 1 || count > 2) {
    error = nKind == CJS_Timer::kInterval ? CFX_WideString(u"Error") : CFX_WideString();
    return false;
  }
  const CFX_WideString script = args.Get(0).ToWideString();
  if (script.IsEmpty()) {
    error.Empty();
    return true;
  }
  const uint32_t ms = count == 2 ? static_cast<uint32_t>(args.Get(1).ToInt()) : kDefaultTimerMs;
  CJS_Runtime* pRuntime = GetRuntime();
  auto* pTimer = new CJS_Timer(this);
  m_Timers.push_back(pTimer);
  pTimer->SetKind(nKind);
  pTimer->SetRuntime(pRuntime);
  pTimer->SetScript(script);
  pTimer->SetTimeOut(nKind == CJS_Timer::kTimeOut ? ms : 0);
  pTimer->SetStartTime(platform::GetTickCount());
  pTimer->Start(nKind == CJS_Timer::kTimeOut ? kTimeOutTickMs : ms);
  TimerObj* pTimerObj = JSNewOwnedObject<CJS_TimerObj, TimerObj>(pRuntime, this, "TimerObj", args.Return());
  if (pTimerObj)
    pTimerObj->SetTimer(pTimer);
  return true;
}

bool app::setInterval(JSCallArguments& args, CFX_WideString& error) {
  return MakeTimer(args, error, CJS_Timer::kInterval);
}

bool app::setTimeOut(JSCallArguments& args, CFX_WideString& error) {
  return MakeTimer(args, error, CJS_Timer::kTimeOut);
}

int app::RemoveTimer(CJS_Timer* pTimer) {
  for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it) {
    if (*it == pTimer) {
      m_Timers.erase(it);
      return 1;
    }
  }
  return 0;
}

bool app::ClearTimer(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1) {
    error.Empty();
    return false;
  }
  auto* pWrapper = static_cast<CJS_Object*>(args.GetWrapper(0, &CJS_TimerObj::GetClass()));
  auto* pTimerObj = pWrapper ? static_cast<TimerObj*>(pWrapper->GetEmbedObject()) : nullptr;
  CJS_Timer* pTimer = pTimerObj ? pTimerObj->GetTimer() : nullptr;
  if (!pTimer)
    return true;
  pTimer->Stop();
  // A timer of another document's app object leaves its owner's list, so
  // that its owner does not delete it again.
  if (!RemoveTimer(pTimer)) {
    if (auto* pOwner = dynamic_cast<app*>(pTimer->GetOwner()))
      pOwner->RemoveTimer(pTimer);
  }
  delete pTimer;
  pTimerObj->SetTimer(nullptr);
  return true;
}

bool app::clearInterval(JSCallArguments& args, CFX_WideString& error) { return ClearTimer(args, error); }

bool app::clearTimeOut(JSCallArguments& args, CFX_WideString& error) { return ClearTimer(args, error); }

void app::OnTimer(CJS_Timer* pTimer) {
  switch (pTimer->GetKind()) {
    case CJS_Timer::kInterval:
      RunTimerScript(pTimer->GetRuntime(), CFX_WideString(pTimer->GetScript()));
      break;
    case CJS_Timer::kTimeOut: {
      if (pTimer->GetTimeOut() == 0)
        return;
      if (platform::GetTickCount() - pTimer->GetStartTime() < pTimer->GetTimeOut())
        return;
      CJS_Runtime* pRuntime = pTimer->GetRuntime();
      const CFX_WideString script = pTimer->GetScript();
      // Stopped first: the script may clear (delete) its own timer.
      pTimer->Stop();
      RunTimerScript(pRuntime, script);
      break;
    }
    default:
      break;
  }
}

void app::RunTimerScript(CJS_Runtime* pRuntime, const CFX_WideString& script) {
  // A host call with its own message loop waits: this tick is dropped.
  if (!pRuntime || pRuntime->IsBlocked())
    return;
  IJS_Context* pContext = pRuntime->NewContext();
  pContext->OnExternalExec();
  CFX_WideString info;
  pContext->RunScriptAlt(script, info);
  pRuntime->ReleaseContext(pContext);
}
