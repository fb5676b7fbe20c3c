#include "js/db/CJS_DataSourceInfo.h"

#include "js/db/adbc_values.h"
#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<DataSourceInfo, &DataSourceInfo::n>, &JSPropertyThunkOf<DataSourceInfo, &DataSourceInfo::n>}
const JSPropertyEntry kSourceProperties[] = {PROPERTY(description), PROPERTY(name), {nullptr, nullptr, nullptr}};
#undef PROPERTY

}  // namespace

const JSClassDefinition& CJS_DataSourceInfo::GetClass() {
  static const JSClassDefinition def = {"DataSourceInfo", 0, kSourceProperties, nullptr, 2, 0};
  return def;
}

int CJS_DataSourceInfo::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_DataSourceInfo(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "DataSourceInfo", pWrapper, new DataSourceInfo(pWrapper));
}

bool DataSourceInfo::description(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_Description);
}
bool DataSourceInfo::name(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_Name);
}

