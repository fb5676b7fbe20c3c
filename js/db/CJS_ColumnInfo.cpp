#include "js/db/CJS_ColumnInfo.h"

#include "js/db/adbc_values.h"
#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<ColumnInfo, &ColumnInfo::n>, &JSPropertyThunkOf<ColumnInfo, &ColumnInfo::n>}
const JSPropertyEntry kColumnProperties[] = {PROPERTY(description), PROPERTY(name), PROPERTY(type),
                                             PROPERTY(typeName), {nullptr, nullptr, nullptr}};
#undef PROPERTY

}  // namespace

const JSClassDefinition& CJS_ColumnInfo::GetClass() {
  static const JSClassDefinition def = {"ColumnInfo", 0, kColumnProperties, nullptr, 4, 0};
  return def;
}

int CJS_ColumnInfo::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_ColumnInfo(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "ColumnInfo", pWrapper, new ColumnInfo(pWrapper));
}

bool ColumnInfo::description(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_Description);
}
bool ColumnInfo::name(CJS_Value& value, CFX_WideString& error, bool bPut) { return ADBC_ReadOnlyText(value, bPut, m_Name); }
bool ColumnInfo::type(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut)
    return false;
  value.SetInt(ADBC_GetTypeCode(m_nSQLType));
  return true;
}
bool ColumnInfo::typeName(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_TypeName);
}
