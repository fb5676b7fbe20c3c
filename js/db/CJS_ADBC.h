#pragma once

// "ADBC": the entry to ODBC data sources for document scripts. It lists the
// data sources and opens connections; both first ask the user through the
// security gate (once per document and target: the answer is kept for the
// document's runtime).

#include <map>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_ADBC : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class ADBC : public CJS_EmbedObj {
 public:
  // What the gate shows when a script lists the data sources.
  static constexpr const FX_WCHAR* kSourceListTarget = u"the list of ODBC data sources";

  using CJS_EmbedObj::CJS_EmbedObj;

  bool JavaScripttypes(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool SQLtypes(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool getDataSourceList(JSCallArguments& args, CFX_WideString& error);
  bool newConnection(JSCallArguments& args, CFX_WideString& error);

  // The connection string of a source, user and password: the source name
  // as it is (ValidSourceName holds), the others in braces with "}" doubled,
  // so no text can add attributes.
  static CFX_WideString ConnectionString(const CFX_WideString& source, const CFX_WideString& user,
                                         const CFX_WideString& password);
  // Whether a text can be a data source name: not empty and free of the
  // characters ODBC keeps out of names ("[]{}(),;?*=!@\").
  static bool ValidSourceName(const CFX_WideString& source);

 private:
  // The user's answer for a target, asked once per document.
  bool Allowed(CJS_Runtime* pRuntime, const CFX_WideString& target);

  std::map<CFX_WideString, bool> m_Answers;
};
