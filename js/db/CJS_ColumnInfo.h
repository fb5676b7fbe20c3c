#pragma once

// "ColumnInfo": one column of a table as getColumnList describes it: name,
// label (description), the source's type name and the type code of its
// SQL data type (read-only).

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_ColumnInfo : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class ColumnInfo : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool description(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool type(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool typeName(CJS_Value& value, CFX_WideString& error, bool bPut);

  CFX_WideString m_Name;
  CFX_WideString m_Description;
  CFX_WideString m_TypeName;
  int m_nSQLType = -1;
};
