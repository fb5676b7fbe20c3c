#include "js/binding/walk_guards.h"

#include <algorithm>
#include <string>
#include <vector>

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

double SplitPieces(v8::Local<v8::Context> context, v8::Local<v8::Value> self, v8::Local<v8::Value> separator,
                   v8::Local<v8::Value> limit) {
  if (!self->IsString() && !self->IsStringObject())
    return 0;
  const double length = ElementsOf(context, self, false);
  double pieces = length + 1;
  if (separator->IsUndefined())
    pieces = 1;
  else if (separator->IsString() && separator.As<v8::String>()->Length() > 0)
    pieces = length / separator.As<v8::String>()->Length() + 1;
  if (limit->IsNumber())
    pieces = std::min(pieces, std::max(0.0, limit.As<v8::Number>()->Value()));
  return pieces;
}

// The elements the call would walk; -1 when reading a length raised (the
// exception goes on to the script).
double CountWalk(v8::Local<v8::Context> context, int walk, v8::Local<v8::Value> self,
                 const v8::FunctionCallbackInfo<v8::Value>& info) {
  const v8::Local<v8::Value> first = info.Length() > 0 ? info[0] : v8::Undefined(context->GetIsolate()).As<v8::Value>();
  switch (walk) {
    case kReceiverLength:
      return ElementsOf(context, self, true);
    case kArgumentLength:
      return ElementsOf(context, first, true);
    case kArgumentElements:
      return ElementsOf(context, first, false);
    case kSourceElements: {
      double count = 0;
      for (int i = 1; i < info.Length(); ++i)
        count = std::max(count, ElementsOf(context, info[i], false));
      return count;
    }
    case kSplitPieces:
      return SplitPieces(context, self, first, info.Length() > 1 ? info[1] : v8::Undefined(context->GetIsolate()).As<v8::Value>());
    default:
      return 0;
  }
}

// The guard: data holds the engine, the built-in, the walk and the
// built-in's full name. A native function leaves no script frame of its
// own, so that an error the built-in raises names the script's line.
void GuardedCall(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  const v8::Local<v8::Array> data = info.Data().As<v8::Array>();
  v8::Local<v8::Value> engine, original, walk, name;
  if (!data->Get(context, 0).ToLocal(&engine) || !data->Get(context, 1).ToLocal(&original) ||
      !data->Get(context, 2).ToLocal(&walk) || !data->Get(context, 3).ToLocal(&name))
    return;
  auto* pEngine = static_cast<CJS_EngineRuntime*>(engine.As<v8::External>()->Value());
  const int nWalk = walk.As<v8::Int32>()->Value();
  v8::Local<v8::Value> self = info.This();
  // A method called on nothing reaches a native function as the global
  // object: the built-in's own refusal.
  if (nWalk == kReceiverLength || nWalk == kSplitPieces) {
    if (self->StrictEquals(context->Global())) {
      CFX_WideString message = jsbinding::ToWideString(isolate, name);
      message += u" called on null or undefined";
      isolate->ThrowException(v8::Exception::TypeError(jsbinding::NewString(isolate, message)));
      return;
    }
  }
  const double count = CountWalk(context, nWalk, self, info);
  if (count < 0)
    return;
  if (count > pEngine->GetWalkBudget()) {
    pEngine->StopForMemory();
    isolate->ThrowException(v8::Exception::RangeError(jsbinding::NewString(isolate, "out of memory")));
    return;
  }
  std::vector<v8::Local<v8::Value>> args;
  args.reserve(static_cast<size_t>(info.Length()));
  for (int i = 0; i < info.Length(); ++i)
    args.push_back(info[i]);
  v8::Local<v8::Value> result;
  if (original.As<v8::Function>()
          ->Call(context, self, static_cast<int>(args.size()), args.data())
          .ToLocal(&result))
    info.GetReturnValue().Set(result);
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
  const v8::Local<v8::External> engine = v8::External::New(isolate, pEngine);
  for (const GuardedBuiltin& row : kGuarded) {
    v8::Local<v8::Object> holder;
    v8::Local<v8::Value> original;
    const v8::Local<v8::String> name = jsbinding::NewString(isolate, row.name);
    if (!HolderOf(context, row).ToLocal(&holder) || !holder->Get(context, name).ToLocal(&original) ||
        !original->IsFunction())
      continue;
    std::string fullName = row.holder[0] == '%' ? "%TypedArray%" : row.holder;
    fullName += std::string(row.bPrototype || row.holder[0] == '%' ? ".prototype." : ".") + row.name;
    v8::Local<v8::Array> data = v8::Array::New(isolate, 4);
    if (data->Set(context, 0, engine).IsNothing() || data->Set(context, 1, original).IsNothing() ||
        data->Set(context, 2, v8::Integer::New(isolate, row.walk)).IsNothing() ||
        data->Set(context, 3, jsbinding::NewString(isolate, fullName.c_str())).IsNothing())
      continue;
    // A method as the built-in is: its name and length, never a constructor.
    v8::Local<v8::Value> length;
    int nLength = 0;
    if (original.As<v8::Object>()->Get(context, jsbinding::NewString(isolate, "length")).ToLocal(&length) &&
        length->IsInt32())
      nLength = length.As<v8::Int32>()->Value();
    v8::Local<v8::Function> guard;
    if (!v8::FunctionTemplate::New(isolate, &GuardedCall, data, v8::Local<v8::Signature>(), nLength,
                                   v8::ConstructorBehavior::kThrow)
             ->GetFunction(context)
             .ToLocal(&guard))
      continue;
    guard->SetName(name);
    holder->DefineOwnProperty(context, name, guard, v8::DontEnum).FromMaybe(false);
  }
}
