#include "js/binding/CJS_EngineContext.h"

#include <map>
#include <tuple>
#include <mutex>

#include "js/binding/CJS_EngineRuntime.h"
#include "js/binding/walk_guards.h"

namespace {

constexpr int kOwnerSlot = 1;

// What a member's callback needs: its class and its row.
struct MemberData {
  const JSClassDefinition* pClass;
  int index;
};

// Member records live for the process; templates of later contexts reuse
// them.
const MemberData* GetMemberData(const JSClassDefinition* pClass, int index, bool bMethod) {
  static std::mutex mutex;
  static std::map<std::tuple<const JSClassDefinition*, int, bool>, MemberData> records;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = records.try_emplace({pClass, index, bMethod}, MemberData{pClass, index}).first;
  return &it->second;
}

CFX_WideString MemberErrorName(const JSClassDefinition* pClass, const char* member) {
  CFX_WideString name;
  name.Format(u"%s.%s", CFX_WideString::FromUTF8(pClass->name).c_str(),
              CFX_WideString::FromUTF8(member).c_str());
  return name;
}

// The accessor pattern: the member runs only on an object of its class that
// has a wrapper; a refusal raises "Class.member" with the member's text, an
// exception the same name with "Unknown error is catched!".
template <typename Call>
void RunMember(v8::Isolate* isolate, const JSClassDefinition* pClass, const char* member,
               v8::Local<v8::Value> self, Call call) {
  void* pWrapper = jsbinding::GetWrapper(isolate, self, pClass);
  if (!pWrapper) {
    CFX_WideString message;
    message.Format(u"The object is not a %s object.", CFX_WideString::FromUTF8(pClass->name).c_str());
    jsbinding::ThrowError(isolate, MemberErrorName(pClass, member), message);
    return;
  }
  CFX_WideString error;
  bool ok = false;
  try {
    ok = call(pWrapper, error);
  } catch (...) {
    jsbinding::ThrowError(isolate, MemberErrorName(pClass, member), u"Unknown error is catched!");
    return;
  }
  if (!ok && !isolate->IsExecutionTerminating())
    jsbinding::ThrowError(isolate, MemberErrorName(pClass, member), error);
}

void PropertyGetter(v8::Local<v8::Name> name, const v8::PropertyCallbackInfo<v8::Value>& info) {
  (void)name;
  const auto* data = static_cast<const MemberData*>(info.Data().As<v8::External>()->Value());
  const JSPropertyEntry& entry = data->pClass->properties[data->index];
  v8::Isolate* isolate = info.GetIsolate();
  CJS_Value value(isolate);
  RunMember(isolate, data->pClass, entry.name, info.Holder(), [&](void* pWrapper, CFX_WideString& error) {
    return entry.getter(pWrapper, value, error, false);
  });
  if (!value.IsEmpty())
    info.GetReturnValue().Set(value.ToV8());
}

void PropertySetter(v8::Local<v8::Name> name, v8::Local<v8::Value> assigned,
                    const v8::PropertyCallbackInfo<void>& info) {
  (void)name;
  const auto* data = static_cast<const MemberData*>(info.Data().As<v8::External>()->Value());
  const JSPropertyEntry& entry = data->pClass->properties[data->index];
  v8::Isolate* isolate = info.GetIsolate();
  CJS_Value value(isolate, assigned);
  RunMember(isolate, data->pClass, entry.name, info.Holder(), [&](void* pWrapper, CFX_WideString& error) {
    return entry.setter(pWrapper, value, error, true);
  });
}

void MethodCall(const v8::FunctionCallbackInfo<v8::Value>& info) {
  const auto* data = static_cast<const MemberData*>(info.Data().As<v8::External>()->Value());
  const JSMethodEntry& entry = data->pClass->methods[data->index];
  v8::Isolate* isolate = info.GetIsolate();
  JSCallArguments args(info);
  RunMember(isolate, data->pClass, entry.name, info.This(), [&](void* pWrapper, CFX_WideString& error) {
    return entry.method(pWrapper, args, error);
  });
  if (!args.Return().IsEmpty())
    info.GetReturnValue().Set(args.Return().ToV8());
}

// Named-property handlers: they run only on objects of their class, with
// the error frame of the members.
CFX_ByteString NameBytes(v8::Isolate* isolate, v8::Local<v8::Name> name) {
  return jsbinding::ToWideString(isolate, name).UTF8Encode();
}

template <typename Info, typename Call>
void RunNamedHandler(const Info& info, const char* handler, Call call) {
  const auto* pClass = static_cast<const JSClassDefinition*>(info.Data().template As<v8::External>()->Value());
  v8::Isolate* isolate = info.GetIsolate();
  void* pWrapper = jsbinding::GetWrapper(isolate, info.Holder(), pClass);
  if (!pWrapper)
    return;
  CFX_WideString errorName;
  errorName.Format(u"\"%s\".%s", CFX_WideString::FromUTF8(pClass->name).c_str(),
                   CFX_WideString::FromUTF8(handler).c_str());
  CFX_WideString error;
  bool ok = false;
  try {
    ok = call(pWrapper, error);
  } catch (...) {
    jsbinding::ThrowError(isolate, errorName, u"Unknown error is catched!");
    return;
  }
  if (!ok && !isolate->IsExecutionTerminating())
    jsbinding::ThrowError(isolate, errorName, error);
}

const JSNamedPropertyHandlers* HandlersOf(v8::Local<v8::Value> data) {
  return static_cast<const JSClassDefinition*>(data.As<v8::External>()->Value())->namedHandlers;
}

void NamedGetter(v8::Local<v8::Name> name, const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CJS_Value value(isolate);
  RunNamedHandler(info, "GetProperty", [&](void* pWrapper, CFX_WideString& error) {
    return HandlersOf(info.Data())->get(pWrapper, NameBytes(isolate, name), value, error);
  });
  if (!value.IsEmpty())
    info.GetReturnValue().Set(value.ToV8());
}

void NamedSetter(v8::Local<v8::Name> name, v8::Local<v8::Value> assigned,
                 const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CJS_Value value(isolate, assigned);
  RunNamedHandler(info, "PutProperty", [&](void* pWrapper, CFX_WideString& error) {
    return HandlersOf(info.Data())->put(pWrapper, NameBytes(isolate, name), value, error);
  });
  // Handled: the object keeps no property of its own.
  info.GetReturnValue().Set(assigned);
}

void NamedQuery(v8::Local<v8::Name> name, const v8::PropertyCallbackInfo<v8::Integer>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  const auto* pClass = static_cast<const JSClassDefinition*>(info.Data().As<v8::External>()->Value());
  void* pWrapper = jsbinding::GetWrapper(isolate, info.Holder(), pClass);
  if (!pWrapper)
    return;
  bool bHas = false;
  try {
    bHas = pClass->namedHandlers->query(pWrapper, NameBytes(isolate, name));
  } catch (...) {
    bHas = false;
  }
  if (bHas)
    info.GetReturnValue().Set(v8::Integer::New(isolate, v8::None));
}

void NamedDeleter(v8::Local<v8::Name> name, const v8::PropertyCallbackInfo<v8::Boolean>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  RunNamedHandler(info, "DelProperty", [&](void* pWrapper, CFX_WideString& error) {
    return HandlersOf(info.Data())->del(pWrapper, NameBytes(isolate, name), error);
  });
  info.GetReturnValue().Set(true);
}

// `new` on a class makes an object without a wrapper; its members refuse.
void Construct(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (!info.IsConstructCall()) {
    jsbinding::ThrowError(info.GetIsolate(), u"TypeError", u"Illegal constructor");
    return;
  }
  v8::Local<v8::Object> self = info.This();
  if (self->InternalFieldCount() >= 2) {
    self->SetAlignedPointerInInternalField(0, nullptr);
    self->SetAlignedPointerInInternalField(1, nullptr);
  }
}

}  // namespace

CJS_EngineContext::CJS_EngineContext(CJS_EngineRuntime* pEngine, const JSClassDefinition* pGlobalClass,
                                     void* pGlobalWrapper, void* pOwner)
    : m_pEngine(pEngine) {
  v8::Isolate* isolate = GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::FunctionTemplate> globalClass = MakeTemplate(pGlobalClass);
  v8::Local<v8::Context> context = v8::Context::New(isolate, nullptr, globalClass->InstanceTemplate());
  context->SetSecurityToken(pEngine->GetSecurityToken());
  context->SetAlignedPointerInEmbedderData(kOwnerSlot, pOwner);
  InstallWalkGuards(context, pEngine);
  m_Context.Reset(isolate, context);
  m_Classes[pGlobalClass->name].fn.Reset(isolate, globalClass);
  m_Classes[pGlobalClass->name].pClass = pGlobalClass;
  v8::Local<v8::Object> global = GetGlobalObject();
  global->SetAlignedPointerInInternalField(0, pGlobalWrapper);
  global->SetAlignedPointerInInternalField(1, const_cast<JSClassDefinition*>(pGlobalClass));
}

CJS_EngineContext::~CJS_EngineContext() {
  v8::HandleScope scope(GetIsolate());
  v8::Local<v8::Context> context = Get();
  // Scripts that kept the global object find no wrapper behind it.
  v8::Local<v8::Object> global = GetGlobalObject();
  global->SetAlignedPointerInInternalField(0, nullptr);
  context->SetAlignedPointerInEmbedderData(kOwnerSlot, nullptr);
  m_Classes.clear();
  m_Context.Reset();
}

v8::Isolate* CJS_EngineContext::GetIsolate() const { return m_pEngine->GetIsolate(); }

v8::Local<v8::Context> CJS_EngineContext::Get() const { return m_Context.Get(GetIsolate()); }

v8::Local<v8::Object> CJS_EngineContext::GetGlobalObject() const {
  v8::Local<v8::Object> proxy = Get()->Global();
  return proxy->GetPrototype().As<v8::Object>();
}

v8::Local<v8::FunctionTemplate> CJS_EngineContext::MakeTemplate(const JSClassDefinition* pClass) {
  v8::Isolate* isolate = GetIsolate();
  v8::Local<v8::FunctionTemplate> fn = v8::FunctionTemplate::New(isolate, &Construct);
  fn->SetClassName(jsbinding::NewString(isolate, pClass->name));
  v8::Local<v8::ObjectTemplate> instance = fn->InstanceTemplate();
  instance->SetInternalFieldCount(2);
  for (int i = 0; i < pClass->propertyCount; ++i) {
    const JSPropertyEntry& entry = pClass->properties[i];
    v8::Local<v8::External> data =
        v8::External::New(isolate, const_cast<MemberData*>(GetMemberData(pClass, i, false)));
    instance->SetAccessor(jsbinding::NewString(isolate, entry.name), &PropertyGetter,
                          entry.setter ? &PropertySetter : nullptr, data, v8::DEFAULT,
                          entry.setter ? v8::None : v8::ReadOnly);
  }
  for (int i = 0; i < pClass->methodCount; ++i) {
    const JSMethodEntry& entry = pClass->methods[i];
    v8::Local<v8::External> data =
        v8::External::New(isolate, const_cast<MemberData*>(GetMemberData(pClass, i, true)));
    instance->Set(jsbinding::NewString(isolate, entry.name),
                  entry.bare ? v8::FunctionTemplate::New(isolate, entry.bare)
                             : v8::FunctionTemplate::New(isolate, &MethodCall, data),
                  v8::DontEnum);
  }
  if (pClass->namedHandlers) {
    // Only names the object lacks reach the handlers, so its methods and
    // the inherited Object members stay what they are.
    instance->SetHandler(v8::NamedPropertyHandlerConfiguration(
        &NamedGetter, &NamedSetter, &NamedQuery, &NamedDeleter, nullptr,
        v8::External::New(isolate, const_cast<JSClassDefinition*>(pClass)),
        static_cast<v8::PropertyHandlerFlags>(static_cast<int>(v8::PropertyHandlerFlags::kNonMasking) |
                                              static_cast<int>(v8::PropertyHandlerFlags::kOnlyInterceptStrings))));
  }
  return fn;
}

void CJS_EngineContext::DefineClass(const JSClassDefinition* pClass) {
  if (!pClass || HasClass(pClass->name))
    return;
  v8::HandleScope scope(GetIsolate());
  ClassEntry& entry = m_Classes[pClass->name];
  entry.fn.Reset(GetIsolate(), MakeTemplate(pClass));
  entry.pClass = pClass;
}

bool CJS_EngineContext::HasClass(const char* name) const {
  return name && m_Classes.count(name) != 0;
}

const JSClassDefinition* CJS_EngineContext::FindClass(const char* name) const {
  auto it = name ? m_Classes.find(name) : m_Classes.end();
  return it == m_Classes.end() ? nullptr : it->second.pClass;
}

v8::Local<v8::Object> CJS_EngineContext::NewObject(const char* className, void* pWrapper) {
  v8::Isolate* isolate = GetIsolate();
  v8::EscapableHandleScope scope(isolate);
  auto it = className ? m_Classes.find(className) : m_Classes.end();
  if (it == m_Classes.end())
    return v8::Local<v8::Object>();
  v8::Local<v8::Context> context = Get();
  v8::Context::Scope contextScope(context);
  v8::Local<v8::Function> fn;
  v8::Local<v8::Object> object;
  if (!it->second.fn.Get(isolate)->GetFunction(context).ToLocal(&fn) ||
      !fn->NewInstance(context).ToLocal(&object))
    return v8::Local<v8::Object>();
  object->SetAlignedPointerInInternalField(0, pWrapper);
  // The class tag: the definition this class was made from.
  object->SetAlignedPointerInInternalField(1, const_cast<JSClassDefinition*>(it->second.pClass));
  return scope.Escape(object);
}

bool CJS_EngineContext::RunScript(const CFX_WideString& script, RunError* error) {
  v8::Isolate* isolate = GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = Get();
  v8::Context::Scope contextScope(context);
  v8::TryCatch tryCatch(isolate);
  m_pEngine->BeginRun();
  bool ok = false;
  v8::Local<v8::Script> compiled;
  if (v8::Script::Compile(context, jsbinding::NewString(isolate, script)).ToLocal(&compiled)) {
    v8::Local<v8::Value> result;
    ok = compiled->Run(context).ToLocal(&result);
  }
  const CJS_EngineRuntime::StopReason stop = m_pEngine->EndRun();
  if (stop != CJS_EngineRuntime::kNotStopped) {
    if (error) {
      error->line = 0;
      error->column = 0;
      error->name = u"Error";
      error->bStopped = true;
      if (stop == CJS_EngineRuntime::kTimeLimit)
        error->message.Format(u"Script stopped: it ran longer than %d seconds",
                              m_pEngine->GetTimeLimit());
      else
        error->message = u"Script stopped: out of memory";
    }
    return false;
  }
  if (ok)
    return true;
  if (!error)
    return false;
  *error = RunError();
  v8::Local<v8::Message> message = tryCatch.Message();
  if (!message.IsEmpty()) {
    error->line = message->GetLineNumber(context).FromMaybe(0);
    error->column = message->GetStartColumn(context).FromMaybe(0);
  }
  v8::Local<v8::Value> exception = tryCatch.Exception();
  if (!exception.IsEmpty() && exception->IsObject()) {
    v8::Local<v8::Object> object = exception.As<v8::Object>();
    v8::Local<v8::Value> value;
    if (object->Get(context, jsbinding::NewString(isolate, "name")).ToLocal(&value) && !value->IsUndefined())
      error->name = jsbinding::ToWideString(isolate, value);
    if (object->Get(context, jsbinding::NewString(isolate, "message")).ToLocal(&value) &&
        !value->IsUndefined())
      error->message = jsbinding::ToWideString(isolate, value);
  } else if (!exception.IsEmpty()) {
    error->name = u"Error";
    error->message = jsbinding::ToWideString(isolate, exception);
  }
  return false;
}

void* CJS_EngineContext::GetEnteredOwner(v8::Isolate* isolate) {
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = isolate->GetEnteredOrMicrotaskContext();
  if (context.IsEmpty())
    return nullptr;
  return context->GetAlignedPointerFromEmbedderData(kOwnerSlot);
}

void* CJS_EngineContext::GetOwner() const {
  v8::HandleScope scope(GetIsolate());
  return Get()->GetAlignedPointerFromEmbedderData(kOwnerSlot);
}

void CJS_EngineContext::SetOwner(void* pOwner) {
  v8::HandleScope scope(GetIsolate());
  Get()->SetAlignedPointerInEmbedderData(kOwnerSlot, pOwner);
}
