#include "js/form/CJS_Root.h"

#include "js/binding/CJS_EngineRuntime.h"
#include "js/runtime/CJS_Runtime.h"

namespace {

// Reads the named object of the entered context's runtime; an assignment
// looks it up the same way and changes nothing.
template <const char* kName>
bool NamedObjectProperty(void* pWrapper, CJS_Value& value, CFX_WideString& error, bool bPut) {
  (void)pWrapper;
  (void)error;
  (void)bPut;
  CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(value.GetIsolate());
  if (!pRuntime)
    return false;
  CJS_ValueHolder holder(value.GetIsolate());
  if (!pRuntime->GetNamedObject(kName, holder))
    return false;
  if (!bPut)
    value.Set(holder.Get());
  return true;
}

#define ROOT_NAMES(X)                                                                          \
  X(app) X(console) X(color) X(util) X(event) X(global) X(SOAP) X(identity) X(Collab) X(cursor) \
      X(ADBC) X(border) X(display) X(font) X(highlight) X(position) X(scaleHow) X(scaleWhen)    \
          X(style) X(zoomtype)

#define DECLARE_NAME(n) constexpr char kName_##n[] = #n;
ROOT_NAMES(DECLARE_NAME)
#undef DECLARE_NAME

#define PROPERTY_ROW(n) {kName_##n, &NamedObjectProperty<kName_##n>, &NamedObjectProperty<kName_##n>},
const JSPropertyEntry kRootProperties[] = {ROOT_NAMES(PROPERTY_ROW){nullptr, nullptr, nullptr}};
#undef PROPERTY_ROW

}  // namespace

const JSClassDefinition& CJS_Root::GetClass() {
  static const JSClassDefinition def = {
      "Root", 0, kRootProperties, nullptr,
      static_cast<int>(sizeof(kRootProperties) / sizeof(kRootProperties[0])) - 1, 0};
  return def;
}
