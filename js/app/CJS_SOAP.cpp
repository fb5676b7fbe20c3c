#include "js/app/CJS_SOAP.h"

#include "js/runtime/js_define.h"

namespace {

const JSPropertyEntry kProperties[] = {
    {"wireDump", &JSPropertyThunkOf<SOAP, &SOAP::wireDump>, &JSPropertyThunkOf<SOAP, &SOAP::wireDump>},
    {nullptr, nullptr, nullptr},
};
const JSMethodEntry kMethods[] = {{"connect", &JSMethodThunkOf<SOAP, &SOAP::connect>}, {nullptr, nullptr}};

}  // namespace

const JSClassDefinition& CJS_SOAP::GetClass() {
  static const JSClassDefinition def = {"SOAP", 0, kProperties, kMethods, 1, 1};
  return def;
}

int CJS_SOAP::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_SOAP(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "SOAP", pWrapper, new SOAP(pWrapper));
}
