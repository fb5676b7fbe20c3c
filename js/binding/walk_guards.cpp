#include "js/binding/walk_guards.h"

#include <algorithm>

#include "js/binding/CJS_EngineRuntime.h"
#include "js/binding/js_binding.h"

namespace {

// How a guarded call's walk is measured.
enum Walk {
  kReceiverLength = 0,  // the length of `this` (Array.prototype methods)
  kArgumentLength,      // the length of the first argument (Array.from)
  kArgumentElements,    // the elements of the first argument, an array (Object.keys)
  kSourceElements,      // the elements of the second and later arguments (Object.assign)
  kSplitPieces,         // the pieces a split can give
};

struct GuardedBuiltin {
  const char* holder;  // a global's name; "%TypedArray%" is the typed arrays' common prototype
  bool bPrototype;     // the member sits on the holder's prototype
  const char* name;
  Walk walk;
};

constexpr GuardedBuiltin kGuarded[] = {
    {"Array", true, "copyWithin", kReceiverLength},
    {"Array", true, "every", kReceiverLength},
    {"Array", true, "fill", kReceiverLength},
    {"Array", true, "filter", kReceiverLength},
    {"Array", true, "find", kReceiverLength},
    {"Array", true, "findIndex", kReceiverLength},
    {"Array", true, "findLast", kReceiverLength},
    {"Array", true, "findLastIndex", kReceiverLength},
    {"Array", true, "flat", kReceiverLength},
    {"Array", true, "flatMap", kReceiverLength},
    {"Array", true, "forEach", kReceiverLength},
    {"Array", true, "includes", kReceiverLength},
    {"Array", true, "indexOf", kReceiverLength},
    {"Array", true, "join", kReceiverLength},
    {"Array", true, "lastIndexOf", kReceiverLength},
    {"Array", true, "map", kReceiverLength},
    {"Array", true, "reduce", kReceiverLength},
    {"Array", true, "reduceRight", kReceiverLength},
    {"Array", true, "reverse", kReceiverLength},
    {"Array", true, "shift", kReceiverLength},
    {"Array", true, "slice", kReceiverLength},
    {"Array", true, "some", kReceiverLength},
    {"Array", true, "sort", kReceiverLength},
    {"Array", true, "splice", kReceiverLength},
    {"Array", true, "toLocaleString", kReceiverLength},
    {"Array", true, "toString", kReceiverLength},
    {"Array", true, "unshift", kReceiverLength},
    {"Array", false, "from", kArgumentLength},
    {"%TypedArray%", false, "sort", kReceiverLength},
    {"Object", false, "assign", kSourceElements},
    {"Object", false, "entries", kArgumentElements},
    {"Object", false, "freeze", kArgumentElements},
    {"Object", false, "getOwnPropertyDescriptors", kArgumentElements},
    {"Object", false, "getOwnPropertyNames", kArgumentElements},
    {"Object", false, "keys", kArgumentElements},
    {"Object", false, "seal", kArgumentElements},
    {"Object", false, "values", kArgumentElements},
    {"Reflect", false, "ownKeys", kArgumentElements},
    {"String", true, "split", kSplitPieces},
};

// Makes the guard of one built-in: a method (never a constructor) that
// measures the call, then applies the built-in to the same receiver and
// arguments. `apply` is the engine's own Reflect.apply, taken before any
// script of the context runs.
constexpr const char kMakerSource[] =
    "(function (check, apply) {\n"
    "  'use strict';\n"
    "  return function (original, walk) {\n"
    "    return { guard() { check(walk, this, arguments); return apply(original, this, arguments); } }.guard;\n"
    "  };\n"
    "})";

// The element count of an array, a typed array or a string; for another
// object only when `bArrayLike` (its length as a built-in reads it), else 0.
// -1 when reading the length raised an exception.
double ElementsOf(v8::Local<v8::Context> context, v8::Local<v8::Value> value, bool bArrayLike) {
  if (value->IsArray())
    return value.As<v8::Array>()->Length();
  if (value->IsTypedArray())
    return static_cast<double>(value.As<v8::TypedArray>()->Length());
  if (value->IsString())
    return value.As<v8::String>()->Length();
  if (value->IsStringObject())
    return value.As<v8::StringObject>()->ValueOf()->Length();
  // A proxy's every access runs a script function, which looks at stops.
  if (!bArrayLike || !value->IsObject() || value->IsProxy())
    return 0;
  v8::Isolate* isolate = context->GetIsolate();
  v8::Local<v8::Value> length;
  if (!value.As<v8::Object>()->Get(context, jsbinding::NewString(isolate, "length")).ToLocal(&length))
    return -1;
  double count = 0;
  if (!length->NumberValue(context).To(&count))
    return -1;
  return count > 0 ? count : 0;
}

double SplitPieces(v8::Local<v8::Context> context, v8::Local<v8::Value> self, v8::Local<v8::Object> args) {
  if (!self->IsString() && !self->IsStringObject())
    return 0;
  const double length = ElementsOf(context, self, false);
  v8::Local<v8::Value> separator;
  v8::Local<v8::Value> limit;
  if (!args->Get(context, 0).ToLocal(&separator) || !args->Get(context, 1).ToLocal(&limit))
    return -1;
  double pieces = length + 1;
  if (separator->IsUndefined())
    pieces = 1;
  else if (separator->IsString() && separator.As<v8::String>()->Length() > 0)
    pieces = length / separator.As<v8::String>()->Length() + 1;
  if (limit->IsNumber())
    pieces = std::min(pieces, std::max(0.0, limit.As<v8::Number>()->Value()));
  return pieces;
}

void CheckWalk(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  auto* pEngine = static_cast<CJS_EngineRuntime*>(info.Data().As<v8::External>()->Value());
  if (info.Length() < 3 || !info[0]->IsInt32() || !info[2]->IsObject())
    return;
  const v8::Local<v8::Value> self = info[1];
  const v8::Local<v8::Object> args = info[2].As<v8::Object>();
  double count = 0;
  switch (info[0].As<v8::Int32>()->Value()) {
    case kReceiverLength:
      if (!self->IsNullOrUndefined())
        count = ElementsOf(context, self, true);
      break;
    case kArgumentLength:
    case kArgumentElements: {
      v8::Local<v8::Value> first;
      if (!args->Get(context, 0).ToLocal(&first))
        return;
      count = ElementsOf(context, first, info[0].As<v8::Int32>()->Value() == kArgumentLength);
      break;
    }
    case kSourceElements: {
      v8::Local<v8::Value> length;
      if (!args->Get(context, jsbinding::NewString(isolate, "length")).ToLocal(&length))
        return;
      const uint32_t n = length->IsUint32() ? length.As<v8::Uint32>()->Value() : 0;
      for (uint32_t i = 1; i < n && count >= 0; ++i) {
        v8::Local<v8::Value> source;
        if (!args->Get(context, i).ToLocal(&source))
          return;
        count = std::max(count, ElementsOf(context, source, false));
      }
      break;
    }
    case kSplitPieces:
      count = SplitPieces(context, self, args);
      break;
    default:
      break;
  }
  // A negative count: reading the length raised, and that goes on.
  if (count <= pEngine->GetWalkBudget())
    return;
  pEngine->StopForMemory();
  isolate->ThrowException(v8::Exception::RangeError(jsbinding::NewString(isolate, "out of memory")));
}

v8::MaybeLocal<v8::Object> HolderOf(v8::Local<v8::Context> context, const GuardedBuiltin& row) {
  v8::Isolate* isolate = context->GetIsolate();
  const bool bTyped = row.holder[0] == '%';
  v8::Local<v8::Value> value;
  if (!context->Global()->Get(context, jsbinding::NewString(isolate, bTyped ? "Uint8Array" : row.holder)).ToLocal(&value) ||
      !value->IsObject())
    return {};
  v8::Local<v8::Object> holder = value.As<v8::Object>();
  if (row.bPrototype || bTyped) {
    if (!holder->Get(context, jsbinding::NewString(isolate, "prototype")).ToLocal(&value) || !value->IsObject())
      return {};
    holder = value.As<v8::Object>();
  }
  if (bTyped) {
    value = holder->GetPrototype();
    if (!value->IsObject())
      return {};
    holder = value.As<v8::Object>();
  }
  return holder;
}

}  // namespace

void InstallWalkGuards(v8::Local<v8::Context> context, CJS_EngineRuntime* pEngine) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Context::Scope contextScope(context);
  v8::TryCatch tryCatch(isolate);
  v8::Local<v8::Value> reflect;
  v8::Local<v8::Value> apply;
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> outer;
  v8::Local<v8::Function> check;
  if (!context->Global()->Get(context, jsbinding::NewString(isolate, "Reflect")).ToLocal(&reflect) ||
      !reflect->IsObject() ||
      !reflect.As<v8::Object>()->Get(context, jsbinding::NewString(isolate, "apply")).ToLocal(&apply) ||
      !apply->IsFunction() ||
      !v8::Script::Compile(context, jsbinding::NewString(isolate, kMakerSource)).ToLocal(&script) ||
      !script->Run(context).ToLocal(&outer) || !outer->IsFunction() ||
      !v8::FunctionTemplate::New(isolate, &CheckWalk, v8::External::New(isolate, pEngine))
           ->GetFunction(context)
           .ToLocal(&check))
    return;
  v8::Local<v8::Value> makerArgs[] = {check, apply};
  v8::Local<v8::Value> maker;
  if (!outer.As<v8::Function>()->Call(context, v8::Undefined(isolate), 2, makerArgs).ToLocal(&maker) ||
      !maker->IsFunction())
    return;
  const v8::Local<v8::String> nameKey = jsbinding::NewString(isolate, "name");
  const v8::Local<v8::String> lengthKey = jsbinding::NewString(isolate, "length");
  for (const GuardedBuiltin& row : kGuarded) {
    v8::Local<v8::Object> holder;
    v8::Local<v8::Value> original;
    const v8::Local<v8::String> name = jsbinding::NewString(isolate, row.name);
    if (!HolderOf(context, row).ToLocal(&holder) || !holder->Get(context, name).ToLocal(&original) ||
        !original->IsFunction())
      continue;
    v8::Local<v8::Value> guardArgs[] = {original, v8::Integer::New(isolate, row.walk)};
    v8::Local<v8::Value> guard;
    if (!maker.As<v8::Function>()->Call(context, v8::Undefined(isolate), 2, guardArgs).ToLocal(&guard) ||
        !guard->IsObject())
      continue;
    // The guard answers to the built-in's name and length.
    v8::Local<v8::Object> guardObject = guard.As<v8::Object>();
    v8::Local<v8::Value> length;
    if (original.As<v8::Object>()->Get(context, lengthKey).ToLocal(&length))
      guardObject->DefineOwnProperty(context, lengthKey, length, v8::ReadOnly).FromMaybe(false);
    guardObject->DefineOwnProperty(context, nameKey, name, v8::ReadOnly).FromMaybe(false);
    holder->DefineOwnProperty(context, name, guard, v8::DontEnum).FromMaybe(false);
  }
}
