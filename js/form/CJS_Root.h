#pragma once

// The global-scope object: the global object of the shared root context.
// Its properties answer the singleton objects (app, console, event, util
// ...) of the runtime whose context the running script entered, so a
// document's script always reaches its own objects.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Root : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
};

class Root : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
};
