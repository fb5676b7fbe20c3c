/*
 * Defines the script object "Collab" with its single property, user, which reads the account name
 * afresh each time and accepts an assignment without using it.
 */
#include "js/app/CJS_Collab.h"

#include "js/runtime/js_define.h"
#include "platform/paths/user_names.h"

namespace {

const JSPropertyEntry kProperties[] = {
    {"user", &JSPropertyThunkOf<Collab, &Collab::user>, &JSPropertyThunkOf<Collab, &Collab::user>},
    {nullptr, nullptr, nullptr},
};

}  // namespace

CFX_WideString JS_GetUserName() { return CFX_WideString::FromUTF8(platform::GetUserName()); }

const JSClassDefinition& CJS_Collab::GetClass() {
  // The 1 is the number of rows before the null row in kProperties; change both together.
  static const JSClassDefinition def = {"Collab", 0, kProperties, nullptr, 1, 0};
  return def;
}

int CJS_Collab::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Collab(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Collab", pWrapper, new Collab(pWrapper));
}

bool Collab::user(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (!bPut)
    value.SetWideString(JS_GetUserName());
  return true;
}
