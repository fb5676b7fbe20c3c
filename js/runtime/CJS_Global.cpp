#include "js/runtime/CJS_Global.h"

#include "js/binding/CJS_EngineContext.h"
#include "js/form/CJS_Root.h"
#include "js/form/js_constants.h"
#include "js/runtime/CJS_GlobalData.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/js_define.h"

namespace {

global* EmbedOf(void* pWrapper) {
  return static_cast<global*>(static_cast<CJS_Object*>(pWrapper)->GetEmbedObject());
}

bool QueryThunk(void* pWrapper, const CFX_ByteString& name) {
  global* pGlobal = EmbedOf(pWrapper);
  return pGlobal && pGlobal->QueryProperty(name);
}
bool GetThunk(void* pWrapper, const CFX_ByteString& name, CJS_Value& value, CFX_WideString&) {
  global* pGlobal = EmbedOf(pWrapper);
  return !pGlobal || pGlobal->GetProperty(name, value);
}
bool PutThunk(void* pWrapper, const CFX_ByteString& name, CJS_Value& value, CFX_WideString&) {
  global* pGlobal = EmbedOf(pWrapper);
  return !pGlobal || pGlobal->PutProperty(name, value);
}
bool DelThunk(void* pWrapper, const CFX_ByteString& name, CFX_WideString&) {
  global* pGlobal = EmbedOf(pWrapper);
  return !pGlobal || pGlobal->DelProperty(name);
}

const JSNamedPropertyHandlers kHandlers = {&QueryThunk, &GetThunk, &PutThunk, &DelThunk};
const JSMethodEntry kMethods[] = {
    {"setPersistent", &JSMethodThunkOf<global, &global::setPersistent>},
    {nullptr, nullptr},
};

// The kinds the globals file holds; false for the others. Numbers keep
// their double: taking them through single precision, as the file's first
// readers did, brought 16777217 back as 16777216.
bool ToStoreValue(v8::Isolate* isolate, v8::Local<v8::Value> value, CJS_GlobalValue& out) {
  if (value->IsNumber()) {
    out.type = CJS_GlobalValue::kNumber;
    out.number = value.As<v8::Number>()->Value();
  } else if (value->IsBoolean()) {
    out.type = CJS_GlobalValue::kBoolean;
    out.boolean = value->BooleanValue(isolate);
  } else if (value->IsString()) {
    out.type = CJS_GlobalValue::kString;
    out.text = jsbinding::ToWideString(isolate, value).UTF8Encode();
  } else if (value->IsNull()) {
    out.type = CJS_GlobalValue::kNull;
  } else {
    return false;
  }
  return true;
}

v8::Local<v8::Value> FromStoreValue(v8::Isolate* isolate, const CJS_GlobalValue& value) {
  switch (value.type) {
    case CJS_GlobalValue::kNumber: return v8::Number::New(isolate, value.number);
    case CJS_GlobalValue::kBoolean: return v8::Boolean::New(isolate, value.boolean);
    case CJS_GlobalValue::kString:
      return jsbinding::NewString(isolate, CFX_WideString::FromUTF8(value.text.c_str(), value.text.GetLength()));
    default: return v8::Null(isolate);
  }
}

}  // namespace

const JSClassDefinition& CJS_Global::GetClass() {
  static const JSClassDefinition def = {"global", 0, nullptr, kMethods, 0, 1, &kHandlers};
  return def;
}

int CJS_Global::Init(CJS_Runtime* pRuntime) {
  CJS_Module* pModule = pRuntime->GetModule();
  // Once per process: later runtimes find the object in the process-wide
  // map.
  if (pModule->GetGlobalObject("global"))
    return 1;
  CJS_EngineContext* pRoot = pModule->GetRootContext();
  v8::Isolate* isolate = pRoot->GetIsolate();
  v8::HandleScope scope(isolate);
  pRoot->DefineClass(&GetClass());
  // The module owns the object: it outlives every runtime.
  auto pWrapper = std::make_unique<CJS_Global>(nullptr);
  pWrapper->SetEmbedObject(new global(pWrapper.get(), isolate));
  v8::Local<v8::Object> object = pRoot->NewObject("global", pWrapper.get());
  if (object.IsEmpty())
    return -1;
  pModule->SetGlobalObject("global", std::make_unique<CJS_ValueHolder>(isolate, object));
  CJS_Global* pGlobal = pWrapper.get();
  pModule->SetGlobalWrapper(std::move(pWrapper));
  pGlobal->Initialise(pModule);
  DefineRegExpConstants(pRuntime);
  return 1;
}

int CJS_Global::Initialise(CJS_Module* pModule) {
  auto* pGlobal = static_cast<global*>(GetEmbedObject());
  pGlobal->AttachStore(pModule, pModule->RetainGlobalStore());
  return 1;
}

global::global(CJS_Object* pWrapper, v8::Isolate* pIsolate) : CJS_EmbedObj(pWrapper), m_pIsolate(pIsolate) {}

global::~global() = default;

bool global::setPersistent(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() == 2) {
    auto it = m_Variables.find(args.Get(0).ToUTF8());
    if (it != m_Variables.end() && !it->second.bDeleted) {
      it->second.bPersistent = args.Get(1).ToBool();
      m_bChanged = true;
      return true;
    }
  }
  error = JSGetStringFromID();
  return false;
}

bool global::QueryProperty(const CFX_ByteString& name) { return HasProperty(name) != 0; }

bool global::GetProperty(const CFX_ByteString& name, CJS_Value& value) {
  auto it = m_Variables.find(name);
  if (it == m_Variables.end()) {
    value.SetNull();
    return true;
  }
  if (!it->second.bDeleted)
    value.Set(it->second.value->Get());
  return true;
}

bool global::PutProperty(const CFX_ByteString& name, CJS_Value& value) {
  if (value.IsUndefined()) {
    MarkDeleted(name);
    return true;
  }
  SetEntry(name, value.ToV8(), false);
  return true;
}

bool global::DelProperty(const CFX_ByteString& name) {
  MarkDeleted(name);
  return true;
}

int global::SetEntry(const CFX_ByteString& name, v8::Local<v8::Value> value, bool bPersistent) {
  if (name.IsEmpty())
    return 0;
  auto it = m_Variables.find(name);
  if (it != m_Variables.end()) {
    it->second.value->Set(value);
    it->second.bDeleted = false;
    if (it->second.bPersistent)
      m_bChanged = true;
    return 1;
  }
  Variable& variable = m_Variables[name];
  variable.value = std::make_unique<CJS_ValueHolder>(m_pIsolate, value);
  variable.bPersistent = bPersistent;
  return 1;
}

void global::MarkDeleted(const CFX_ByteString& name) {
  auto it = m_Variables.find(name);
  if (it == m_Variables.end())
    return;
  it->second.bDeleted = true;
  if (it->second.bPersistent)
    m_bChanged = true;
}

void global::AttachStore(CJS_Module* pModule, CJS_GlobalData* pStore) {
  m_pModule = pModule;
  m_pStore = pStore;
  LoadFromStore();
}

void global::LoadFromStore() {
  if (!m_pStore)
    return;
  v8::HandleScope scope(m_pIsolate);
  for (int i = 0; i < m_pStore->GetCount(); ++i) {
    const CJS_GlobalData_Element* pElement = m_pStore->GetElement(i);
    if (!pElement->name.IsEmpty())
      SetEntry(pElement->name, FromStoreValue(m_pIsolate, pElement->value), pElement->persistent == 1);
  }
  m_bChanged = false;
}

void global::CommitToStore() {
  m_bChanged = false;
  if (!m_pStore)
    return;
  v8::HandleScope scope(m_pIsolate);
  for (const auto& [name, variable] : m_Variables) {
    CJS_GlobalValue value;
    if (variable.bDeleted || !ToStoreValue(m_pIsolate, variable.value->Get(), value)) {
      if (!variable.bDeleted && variable.bPersistent && m_pModule) {
        CFX_WideString line;
        line.Format(u"global.%s is not kept: only numbers, texts, true, false and null are saved",
                    CFX_WideString::FromUTF8(name.c_str(), name.GetLength()).c_str());
        m_pModule->PrintlnConsole(line);
      }
      // By index: the store's DeleteVariable trims the name it is given.
      const int index = m_pStore->FindVariable(name);
      if (index >= 0)
        m_pStore->RemoveElement(index);
      continue;
    }
    m_pStore->SetVariable(name, value);
    // Set on the element itself: a name with spaces at its ends keeps its
    // flag.
    m_pStore->GetVariable(name)->persistent = variable.bPersistent ? 1 : 0;
  }
}
