/*
 * Gives scripts a read-only object for one table of a data source. The property table leads to the
 * two accessors, and both end in ADBC_ReadOnlyText, which copies a member out on a read and
 * refuses a write, so the members have to be filled from C++.
 */
#include "js/db/CJS_TableInfo.h"

#include "js/db/adbc_values.h"
#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<TableInfo, &TableInfo::n>, &JSPropertyThunkOf<TableInfo, &TableInfo::n>}
const JSPropertyEntry kTableProperties[] = {PROPERTY(description), PROPERTY(name), {nullptr, nullptr, nullptr}};
#undef PROPERTY

}  // namespace

const JSClassDefinition& CJS_TableInfo::GetClass() {
  static const JSClassDefinition def = {"TableInfo", 0, kTableProperties, nullptr, 2, 0};
  return def;
}

int CJS_TableInfo::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_TableInfo(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "TableInfo", pWrapper, new TableInfo(pWrapper));
}

bool TableInfo::description(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return ADBC_ReadOnlyText(value, bPut, m_Description);
}
bool TableInfo::name(CJS_Value& value, CFX_WideString& error, bool bPut) { return ADBC_ReadOnlyText(value, bPut, m_Name); }

