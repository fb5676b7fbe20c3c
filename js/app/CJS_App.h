#pragma once

// The script object "app": the application as document scripts see it.
// One per runtime; it owns the timers of setInterval and setTimeOut and the
// script objects its members hand out (Document, TimerObj). The dialogs of
// alert and response and the popup menus are in their own files.

#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Context;
class CJS_Timer;
class IPDE_App;
class IPDE_PageView;
class IPDE_PEDocument;

class CJS_App : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // Defines the class and makes the runtime's "app" object.
  static int Init(CJS_Runtime* pRuntime);
};

// Popup menus deeper than this are cut (their deeper entries are left out);
// one menu shows at most kMaxPopupMenuItems entries of a list (an array-like
// object may claim any length).
constexpr int kMaxPopupMenuDepth = 32;
constexpr int kMaxPopupMenuItems = 4096;

class app : public CJS_EmbedObj {
 public:
  explicit app(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  ~app() override;

  // Properties.
  bool activeDocs(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool calculate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool formsVersion(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool fs(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool fullscreen(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool language(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool media(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool platform(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool plugIns(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool printerNames(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool runtimeHighlight(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool runtimeHighlightColor(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool viewerType(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool viewerVariation(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool viewerVersion(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool appVersion(CJS_Value& vp, CFX_WideString& error, bool bPut);

  // Methods.
  bool alert(JSCallArguments& args, CFX_WideString& error);
  bool beep(JSCallArguments& args, CFX_WideString& error);
  bool browseForDoc(JSCallArguments& args, CFX_WideString& error);
  bool clearInterval(JSCallArguments& args, CFX_WideString& error);
  bool clearTimeOut(JSCallArguments& args, CFX_WideString& error);
  bool execDialog(JSCallArguments& args, CFX_WideString& error);
  bool execMenuItem(JSCallArguments& args, CFX_WideString& error);
  bool findComponent(JSCallArguments& args, CFX_WideString& error);
  bool goBack(JSCallArguments& args, CFX_WideString& error);
  bool goForward(JSCallArguments& args, CFX_WideString& error);
  bool launchURL(JSCallArguments& args, CFX_WideString& error);
  bool mailMsg(JSCallArguments& args, CFX_WideString& error);
  bool newFDF(JSCallArguments& args, CFX_WideString& error);
  bool newDoc(JSCallArguments& args, CFX_WideString& error);
  bool openDoc(JSCallArguments& args, CFX_WideString& error);
  bool openFDF(JSCallArguments& args, CFX_WideString& error);
  bool popUpMenuEx(JSCallArguments& args, CFX_WideString& error);
  bool popUpMenu(JSCallArguments& args, CFX_WideString& error);
  bool response(JSCallArguments& args, CFX_WideString& error);
  bool setInterval(JSCallArguments& args, CFX_WideString& error);
  bool setTimeOut(JSCallArguments& args, CFX_WideString& error);

  void OnTimer(CJS_Timer* pTimer) override;
  // Takes a timer out of the list without deleting it; 1 when it was there.
  int RemoveTimer(CJS_Timer* pTimer);
  int CountTimers() const { return static_cast<int>(m_Timers.size()); }

 private:
  IPDE_App* GetApp() const;
  IPDE_PEDocument* GetDocument() const;
  // A new Document object for the host document, kept in the owned list.
  bool NewDocumentObject(IPDE_PEDocument* pDoc, CJS_Value& out);
  bool MakeTimer(JSCallArguments& args, CFX_WideString& error, int nKind);
  bool ClearTimer(JSCallArguments& args, CFX_WideString& error);
  void RunTimerScript(CJS_Runtime* pRuntime, const CFX_WideString& script);

  bool m_bCalculate = true;
  std::vector<CJS_Timer*> m_Timers;
};

// The current page view of the context's document, or null.
IPDE_PageView* JS_GetCurrentPageView(CJS_Context* pContext);
// Shows the alert box (message lines made CR-LF) and gives its result: 1
// OK, 2 Cancel, 3 No, 4 Yes.
int JS_MsgBox(IPDE_App* pApp, IPDE_PageView* pPageView, const CFX_WideString& message,
              const CFX_WideString& title, int nType, int nIcon);
// Every CR-LF, LF-CR, lone LF and lone CR as CR-LF.
CFX_WideString JS_MsgBoxText(const CFX_WideString& message);
// A relative path against the base's folder (its part up to the last "/"
// or "\"); other paths unchanged.
CFX_WideString ResolveRelativePath(const CFX_WideString& path, const CFX_WideString& base);
