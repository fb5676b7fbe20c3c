#pragma once

// "TableInfo": one table of a data source as getTableList lists it: its
// name and its kind (the driver's TABLE_TYPE) as description (read-only).

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CJS_TableInfo : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class TableInfo : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;
  bool description(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& value, CFX_WideString& error, bool bPut);

  CFX_WideString m_Name;
  CFX_WideString m_Description;
};
