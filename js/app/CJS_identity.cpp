#include "js/app/CJS_identity.h"

#include "api/IPDE_App.h"
#include "api/IPDE_Markup.h"
#include "api/PDE_Identity.h"
#include "js/app/CJS_Collab.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/js_define.h"

namespace {

#define PROPERTY(n) \
  {#n, &JSPropertyThunkOf<CJS_IdentityRoot, &CJS_IdentityRoot::n>, &JSPropertyThunkOf<CJS_IdentityRoot, &CJS_IdentityRoot::n>}
const JSPropertyEntry kProperties[] = {
    PROPERTY(corporation), PROPERTY(email), PROPERTY(loginName), PROPERTY(name), {nullptr, nullptr, nullptr},
};
#undef PROPERTY

bool StoredText(CFX_ByteString& text, CJS_Value& value, bool bPut) {
  if (bPut)
    text = value.ToUTF8();
  else
    value.SetWideString(CFX_WideString::FromUTF8(text.c_str(), text.GetLength()));
  return true;
}

}  // namespace

CFX_WideString JS_GetDefaultAuthor(IPDE_App* pApp) {
  // The comment module's default author when it is there: the name new
  // comments get.
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(pApp)) {
    CFX_WideString author;
    pMarkup->GetDefaultAuthor(author);
    return author;
  }
  PDE_Identity identity;
  if (pApp)
    pApp->GetIdentity(identity);
  return identity.name.IsEmpty() ? JS_GetUserName() : identity.name;
}

const JSClassDefinition& CJS_identity::GetClass() {
  static const JSClassDefinition def = {"CJS_IdentityRoot", 0, kProperties, nullptr, 4, 0};
  return def;
}

int CJS_identity::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_identity(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "identity", pWrapper, new CJS_IdentityRoot(pWrapper));
}

bool CJS_IdentityRoot::corporation(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return StoredText(m_Corporation, value, bPut);
}

bool CJS_IdentityRoot::email(CJS_Value& value, CFX_WideString& error, bool bPut) {
  return StoredText(m_Email, value, bPut);
}

bool CJS_IdentityRoot::loginName(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (!bPut) {
    m_LoginName = JS_GetUserName();
    value.SetWideString(m_LoginName);
  }
  return true;
}

bool CJS_IdentityRoot::name(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CJS_Runtime* pRuntime = GetRuntime();
  const CFX_WideString author = JS_GetDefaultAuthor(pRuntime ? pRuntime->GetApp() : nullptr);
  if (!bPut)
    value.SetWideString(author);
  else
    (void)value.ToWideString();
  return true;
}
