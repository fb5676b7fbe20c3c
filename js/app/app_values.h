#pragma once

// Reading members of the plain objects and arrays scripts pass to the app
// object's methods.

#include <v8.h>

#include "js/binding/js_binding.h"

namespace jsapp {

// A member of an object; undefined when the value is no object or lacks it.
inline CJS_Value MemberOf(const CJS_Value& object, const char* key) {
  v8::Isolate* isolate = object.GetIsolate();
  v8::Local<v8::Value> value;
  if (!object.IsObject() || !object.ToV8()
                                 .As<v8::Object>()
                                 ->Get(isolate->GetCurrentContext(), jsbinding::NewString(isolate, key))
                                 .ToLocal(&value))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, value);
}

// Element `index` of an array-like object; undefined when missing.
inline CJS_Value ElementAt(const CJS_Value& object, uint32_t index) {
  v8::Isolate* isolate = object.GetIsolate();
  v8::Local<v8::Value> value;
  if (!object.IsObject() ||
      !object.ToV8().As<v8::Object>()->Get(isolate->GetCurrentContext(), index).ToLocal(&value))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, value);
}

// A new empty array as the value.
inline v8::Local<v8::Array> SetNewArray(CJS_Value& value) {
  v8::Local<v8::Array> array = v8::Array::New(value.GetIsolate());
  value.Set(array);
  return array;
}

inline void SetElement(v8::Local<v8::Array> array, uint32_t index, const CJS_Value& element) {
  v8::Isolate* isolate = element.GetIsolate();
  if (!element.IsEmpty())
    array->Set(isolate->GetCurrentContext(), index, element.ToV8()).Check();
}

inline void SetMember(v8::Local<v8::Object> object, const char* key, const CJS_Value& member) {
  v8::Isolate* isolate = member.GetIsolate();
  object->Set(isolate->GetCurrentContext(), jsbinding::NewString(isolate, key), member.ToV8()).Check();
}

}  // namespace jsapp
