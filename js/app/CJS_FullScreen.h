#pragma once

// The script object "FullScreen": enters the main window's full-screen
// view, hides or shows the mouse cursor there and turns the pages on a
// timer while the view is full screen. app.fs makes a new one bound to the
// application on every read; the registration's global "FullScreen" is
// bound to none (it reads false and its writes and ticks do nothing).

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Timer;
class IPDE_App;

class CJS_FullScreen : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class FullScreen : public CJS_EmbedObj {
 public:
  explicit FullScreen(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  ~FullScreen() override;

  void SetApp(IPDE_App* pApp) { m_pApp = pApp; }
  CJS_Timer* GetTimer() const { return m_pTimer; }

  bool backgroundColor(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool cursor(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool isFullScreen(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool timeDelay(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool useTimer(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool usePageTiming(CJS_Value& vp, CFX_WideString& error, bool bPut);

  void OnTimer(CJS_Timer* pTimer) override;

  // How many times full screen has hidden the cursor and not shown it again
  // (the override cursors it pushed).
  static int CountHiddenCursors();

 private:
  int m_nTimeDelay = 0;
  int m_nCursor = -1;
  int m_bUseTimer = 0;
  int m_bUsePageTiming = 0;
  int m_bTimerRunning = 0;
  IPDE_App* m_pApp = nullptr;
  CJS_Timer* m_pTimer = nullptr;
};
