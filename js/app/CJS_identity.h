#pragma once

// The script object "identity": who the user is (name, login name) and two
// texts a script may set for the rest of the runtime's life (corporation,
// e-mail address; neither stored nor shared with other runtimes).

#include "engine/core/CFX_ByteString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class IPDE_App;

class CJS_identity : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // Defines the class "CJS_IdentityRoot" and enters the runtime's object
  // under "identity".
  static int Init(CJS_Runtime* pRuntime);
};

class CJS_IdentityRoot : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool corporation(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool email(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool loginName(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& value, CFX_WideString& error, bool bPut);

 private:
  CFX_WideString m_LoginName;
  CFX_ByteString m_Email;
  CFX_ByteString m_Corporation;
};

// The author name of new comments: the "MarkupAnnot" module's default
// author when that module is there, else the identity name of the
// settings, else the account name.
CFX_WideString JS_GetDefaultAuthor(IPDE_App* pApp);
