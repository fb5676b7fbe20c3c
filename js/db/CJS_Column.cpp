#include "js/db/CJS_Column.h"

#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<Column, &Column::n>, &JSPropertyThunkOf<Column, &Column::n>}
const JSPropertyEntry kProperties[] = {PROPERTY(columnNum), PROPERTY(name),  PROPERTY(type),
                                       PROPERTY(typeName),  PROPERTY(value), {nullptr, nullptr, nullptr}};
#undef PROPERTY

}  // namespace

const JSClassDefinition& CJS_Column::GetClass() {
  static const JSClassDefinition def = {"Column", 0, kProperties, nullptr, 5, 0};
  return def;
}

int CJS_Column::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Column(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Column", pWrapper, new Column(pWrapper));
}

bool Column::columnNum(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut)
    return false;
  value.SetInt(static_cast<int32_t>(m_Values.size()));
  return true;
}

bool Column::name(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_Name);
}

bool Column::type(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut)
    return false;
  value.SetInt(ADBC_GetTypeCode(m_nSQLType));
  return true;
}

bool Column::typeName(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_TypeName);
}

bool Column::value(CJS_Value& value, CFX_WideString& error, bool bPut) {
  // A write is accepted and changes nothing.
  if (bPut)
    return true;
  v8::Isolate* isolate = value.GetIsolate();
  if (m_Values.size() == 1) {
    CJS_Value one(isolate);
    ADBC_ValueToScript(m_Values[0], true, one);
    value.Set(one.IsEmpty() ? v8::Local<v8::Value>(v8::Array::New(isolate)) : one.ToV8());
    return true;
  }
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> list = v8::Array::New(isolate);
  for (size_t i = 0; i < m_Values.size(); ++i) {
    CJS_Value element(isolate);
    ADBC_ValueToScript(m_Values[i], true, element);
    if (!element.IsEmpty())
      list->Set(context, static_cast<uint32_t>(i), element.ToV8()).Check();
  }
  value.Set(list);
  return true;
}
