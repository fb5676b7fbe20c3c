#pragma once

// Helpers that turn members of embedded objects into the binding's thunks
// and make a class's singleton object.

#include "js/binding/CJS_EngineContext.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"
#include "js/runtime/CJS_Runtime.h"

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

// Defines the class in the runtime's engine context, makes its wrapper and
// embedded object, binds a new script object of the class to them, enters
// it in the runtime's named objects under `objectName` and gives the wrapper
// to the runtime. 1 on success, -1 when no object could be made.
int JSDefineSingleton(CJS_Runtime* pRuntime, const JSClassDefinition& def, const char* objectName,
                      CJS_Object* pWrapper, CJS_EmbedObj* pEmbed);

// A new script object of class `className` (defined in the runtime's
// context) with a new wrapper and embedded object, the wrapper owned by
// `pOwner`'s object list: the embedded object, or null (then `out` is left
// as it was and nothing is kept).
template <class Wrapper, class Embed>
Embed* JSNewOwnedObject(CJS_Runtime* pRuntime, CJS_EmbedObj* pOwner, const char* className, CJS_Value& out) {
  if (!pRuntime || !pOwner)
    return nullptr;
  auto* pWrapper = new Wrapper(pRuntime);
  auto* pEmbed = new Embed(pWrapper);
  pWrapper->SetEmbedObject(pEmbed);
  v8::Local<v8::Object> object = pRuntime->GetEngine()->NewObject(className, pWrapper);
  if (object.IsEmpty()) {
    delete pWrapper;
    return nullptr;
  }
  pOwner->AddOwnedObject(pWrapper);
  out.Set(object);
  return pEmbed;
}
