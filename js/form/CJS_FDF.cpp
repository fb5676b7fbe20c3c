/*
 * Registers the "FDF" script object from a method table and an empty property table; the calls end
 * in the inline methods of the class, which report success.
 */
#include "js/form/CJS_FDF.h"

#include "js/runtime/js_define.h"

namespace {

#define METHOD(n) {#n, &JSMethodThunkOf<FDF, &FDF::n>}
const JSMethodEntry kMethods[] = {
    METHOD(addContact), METHOD(addRequest), METHOD(close), METHOD(mail), METHOD(save), {nullptr, nullptr},
};
#undef METHOD

}  // namespace

void CJS_FDF::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

void CJS_FDF::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  // Five named rows; the closing null row is not counted.
  count = 5;
}

const JSClassDefinition& CJS_FDF::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("FDF", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_FDF::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_FDF(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "FDF", pWrapper, new FDF(pWrapper));
}
