#include "js/app/CJS_cursor.h"

#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<cursor, &cursor::n>, &JSPropertyThunkOf<cursor, &cursor::n>}
const JSPropertyEntry kProperties[] = {PROPERTY(delay), PROPERTY(hidden), PROPERTY(visible), {nullptr, nullptr, nullptr}};
#undef PROPERTY

}  // namespace

const JSClassDefinition& CJS_cursor::GetClass() {
  static const JSClassDefinition def = {"cursor", 0, kProperties, nullptr, 3, 0};
  return def;
}

int CJS_cursor::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_cursor(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "cursor", pWrapper, new cursor(pWrapper));
}
