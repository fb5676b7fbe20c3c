#pragma once

// A script runtime of the tests: scripts of a tiny language, one command
// per ";":
//   "log NAME"       records NAME
//   "event"          records the event as "trigger:commitKey:willCommit:
//                    change:value" (trigger K keystroke, V validate, F
//                    focus, B blur, U mouse up, D mouse down)
//   "value=TEXT"     sets the event's value, "change=TEXT" its change
//   "rc=0"           refuses
//   "set FIELD TEXT" gives another field a value (with notifications)
//   "focus FIELD"    moves the focus to the field's widget
//   "delete"         deletes the widget of the event's field
//   "close"          closes the document
//   "cursor"         records "cursor N", N the shape over the active view's
//                    viewer

#include <string>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IJS_RuntimeFactory.h"

namespace fvtest {

class ScriptedRuntime;

class ScriptedContext : public IJS_Context {
 public:
  explicit ScriptedContext(ScriptedRuntime* pRuntime) : m_pRuntime(pRuntime) {}
  int RunScriptAlt(const CFX_WideString& script, CFX_WideString& info) override;
  void OnFieldCalculate(CPDF_FormField*, CPDF_FormField* pTarget, CFX_WideString& value, int& bRc) override;
  void OnFieldFormat(int nCommitKey, CPDF_FormField* pTarget, CFX_WideString& value, int) override;
  void OnFieldKeystroke(int nCommitKey, CFX_WideString& change, const CFX_WideString&, int, int, int&, int&, int,
                        CPDF_FormField* pTarget, CFX_WideString& value, int bWillCommit, int, int& bRc) override;
  void OnFieldValidate(CFX_WideString* pChange, const CFX_WideString&, int, int, int, CPDF_FormField* pTarget,
                       CFX_WideString& value, int* pRc) override;
  void OnFieldFocus(int, int, CPDF_FormField* pTarget, CFX_WideString& value) override;
  void OnFieldBlur(int, int, CPDF_FormField* pTarget, CFX_WideString& value) override;
  void OnFieldMouseUp(int, int, CPDF_FormField* pTarget) override { Prepare('U', pTarget); }
  void OnFieldMouseDown(int, int, CPDF_FormField* pTarget) override { Prepare('D', pTarget); }
  void OnExternalExec() override { Prepare('X', nullptr); }

 private:
  void Prepare(char trigger, CPDF_FormField* pTarget) {
    m_Trigger = trigger;
    m_pField = pTarget;
  }

  ScriptedRuntime* m_pRuntime;
  char m_Trigger = 0;
  CPDF_FormField* m_pField = nullptr;
  CFX_WideString* m_pValue = nullptr;
  CFX_WideString* m_pChange = nullptr;
  int* m_pRc = nullptr;
  int m_nCommitKey = 0;
  int m_bWillCommit = 0;
};

class ScriptedRuntime : public IJS_Runtime {
 public:
  IJS_Context* NewContext() override { return new ScriptedContext(this); }
  void ReleaseContext(IJS_Context* p) override { delete p; }
  void SetReaderDocument(IPDE_PEDocument* pDoc) override { m_pDoc = pDoc; }
  IPDE_PEDocument* GetReaderDocument() override { return m_pDoc; }

  IPDE_PEDocument* m_pDoc = nullptr;
  std::vector<std::string> log;
  // Scripts that ran, counted.
  int runs = 0;
};

class ScriptedFactory : public IJS_RuntimeFactory {
 public:
  IJS_Runtime* NewJSRuntime(IPDE_App*, PDE_Value, PDE_Value, IPDE_PEDocument*) override {
    runtimes.push_back(new ScriptedRuntime);
    return runtimes.back();
  }
  void DeleteJSRuntime(IJS_Runtime* p) override { delete p; }
  std::vector<ScriptedRuntime*> runtimes;
};

}  // namespace fvtest
