#pragma once

// Helpers that turn members of embedded objects into the binding's thunks
// and make a class's singleton object.

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

template <class Embed, bool (Embed::*Member)(CJS_Value&, CFX_WideString&, bool)>
bool JSPropertyThunkOf(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  auto* pEmbed = static_cast<Embed*>(static_cast<CJS_Object*>(pWrapper)->GetEmbedObject());
  if (!pEmbed)
    return false;
  return (pEmbed->*Member)(value, error, bPut);
}

template <class Embed, bool (Embed::*Member)(JSCallArguments&, CFX_WideString&)>
bool JSMethodThunkOf(void* pWrapper, JSCallArguments& args, CFX_WideString& error) {
  auto* pEmbed = static_cast<Embed*>(static_cast<CJS_Object*>(pWrapper)->GetEmbedObject());
  if (!pEmbed)
    return false;
  return (pEmbed->*Member)(args, error);
}

class CJS_Runtime;

// Defines the class in the runtime's engine context, makes its wrapper and
// embedded object, binds a new script object of the class to them, enters
// it in the runtime's named objects under `objectName` and gives the wrapper
// to the runtime. 1 on success, -1 when no object could be made.
int JSDefineSingleton(CJS_Runtime* pRuntime, const JSClassDefinition& def, const char* objectName,
                      CJS_Object* pWrapper, CJS_EmbedObj* pEmbed);
