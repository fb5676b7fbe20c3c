#pragma once

// The embedded object of a script class: its state and members. Script
// objects its members hand out are owned here until it goes.

#include <vector>

#include "engine/core/CFX_WideString.h"

class CJS_Context;
class CJS_Object;
class CJS_Runtime;
class CJS_Timer;

// Shows `message` with the warning icon unless the context's message boxes
// are off (then 0); the id of the button pressed.
int JS_Alert(CJS_Context* pContext, const CFX_WideString& message);

class CJS_EmbedObj {
 public:
  explicit CJS_EmbedObj(CJS_Object* pWrapper) : m_pWrapper(pWrapper) {}
  virtual ~CJS_EmbedObj();
  // A tick of a timer this object owns.
  virtual void OnTimer(CJS_Timer* pTimer) { (void)pTimer; }
  // A new running timer with this object as its owner, for its runtime; the
  // caller owns it (StopTimer deletes it).
  CJS_Timer* StartTimer(unsigned int elapseMs);
  void StopTimer(CJS_Timer* pTimer);

  CJS_Object* GetWrapper() const { return m_pWrapper; }
  CJS_Runtime* GetRuntime() const;
  // Takes ownership of a wrapper handed to scripts.
  void AddOwnedObject(CJS_Object* pObject) { m_OwnedObjects.push_back(pObject); }

  int Alert(CJS_Context* pContext, const CFX_WideString& message) { return JS_Alert(pContext, message); }
  // 1 when privileged members must do nothing (the host restricts scripts);
  // the first such answer for a document shows an empty alert.
  int CheckJSEnabled();

 private:
  std::vector<CJS_Object*> m_OwnedObjects;
  CJS_Object* m_pWrapper;
};
