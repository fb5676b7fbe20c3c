/*
 * Publishes a script object whose names resolve but which stores nothing. Init creates the wrapper
 * and the embedded object bound to it, and passes both to JSDefineSingleton with the class
 * definition that GetClass builds once from the two tables. A write to rect is checked for its
 * shape and then dropped.
 */
#include "js/form/CJS_XFAField.h"

#include "api/IPDE_PEDocument.h"
#include "js/runtime/js_define.h"

namespace {

const JSPropertyEntry kProperties[] = {
    {"rect", &JSPropertyThunkOf<XFAField, &XFAField::rect>, &JSPropertyThunkOf<XFAField, &XFAField::rect>},
    {nullptr, nullptr, nullptr},
};

// Makes the script name from the argument and binds it to Succeed, so these rows differ in their
// text alone.
#define SUCCEED(n) {#n, &JSMethodThunkOf<XFAField, &XFAField::Succeed>}
const JSMethodEntry kMethods[] = {
    {"setFocus", &JSMethodThunkOf<XFAField, &XFAField::setFocus>},
    SUCCEED(setLock),
    SUCCEED(signatureGetModifications),
    SUCCEED(signatureGetSeedValue),
    SUCCEED(signatureInfo),
    SUCCEED(signatureSetSeedValue),
    SUCCEED(signatureSign),
    SUCCEED(signatureValidate),
    {nullptr, nullptr},
};
#undef SUCCEED

}  // namespace

void CJS_XFAField::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  // The counts here and in GetMethodSpecs leave out the closing null row; a new row needs its
  // count raised too.
  count = 1;
}

void CJS_XFAField::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = 8;
}

const JSClassDefinition& CJS_XFAField::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("XFAField", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_XFAField::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_XFAField(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "XFAField", pWrapper, new XFAField(pWrapper));
}

bool XFAField::rect(CJS_Value& value, CFX_WideString& error, bool bPut) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  if (!bPut) {
    v8::Local<v8::Array> array = v8::Array::New(isolate);
    for (int i = 0; i < 4; ++i)
      array->Set(context, i, v8::Integer::New(isolate, 0)).Check();
    value.Set(array);
    return true;
  }
  if (!value.IsArray())
    return false;
  v8::Local<v8::Value> length;
  // A length below 4 is refused: three entries fail, four pass, and the entries themselves are not
  // looked at.
  if (value.ToV8().As<v8::Object>()->Get(context, jsbinding::NewString(isolate, "length")).ToLocal(&length) &&
      length->IsInt32() && length.As<v8::Int32>()->Value() < 4)
    return false;
  return true;
}

bool XFAField::setFocus(JSCallArguments& args, CFX_WideString& error) {
  return m_pDocument && m_pDocument->GetActiveDocView();
}
