#pragma once

// The wrapper of a script object: what the binding carries in the script
// object; it belongs to a runtime and owns its embedded object, which does
// the work.

#include <memory>

#include "engine/core/CFX_ByteString.h"

class CJS_EmbedObj;
class CJS_Runtime;

class CJS_Object {
 public:
  explicit CJS_Object(CJS_Runtime* pRuntime) : m_pRuntime(pRuntime) {}
  virtual ~CJS_Object();
  virtual int IsType(const char* className) { (void)className; return 1; }
  virtual CFX_ByteString GetClassName() { return CFX_ByteString(); }
  virtual int InitInstance() { return 1; }
  virtual int ExitInstance() { return 1; }

  void SetEmbedObject(CJS_EmbedObj* pEmbedObj);
  CJS_EmbedObj* GetEmbedObject() const { return m_pEmbedObj; }
  CJS_Runtime* GetRuntime() const { return m_pRuntime; }

 private:
  CJS_EmbedObj* m_pEmbedObj = nullptr;
  CJS_Runtime* m_pRuntime;
};
