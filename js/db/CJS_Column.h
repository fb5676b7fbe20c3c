#pragma once

// "Column": the values of one result column, read when the Column was made
// (a snapshot), with the column's name, type code and type name.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/db/adbc_values.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_Column : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class Column : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;

  bool columnNum(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool type(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool typeName(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool value(CJS_Value& value, CFX_WideString& error, bool bPut);

  int m_nSQLType = -1;
  CFX_WideString m_TypeName;
  CFX_WideString m_Name;
  std::vector<ADBC_FieldValue> m_Values;
};
