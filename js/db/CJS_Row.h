#pragma once

// "Row": the row of the latest getRow of the runtime (one Row per runtime,
// shared by every Row object). Reading a property named like a column gives
// {value: ...} of that column in the row; writing one stores the value into
// that row of the data source (drivers with keyset-driven cursors that
// update by position only); the Row's own values stay as read.

#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/db/adbc_values.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CDatabase;
class CRecordset;

class CJS_Row : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class Row : public CJS_EmbedObj {
 public:
  explicit Row(CJS_Object* pWrapper);
  ~Row() override;

  bool columnArray(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool columnproperties(CJS_Value& value, CFX_WideString& error, bool bPut);
  // The named properties: the column of that name.
  void GetColumnValue(const CFX_WideString& name, CJS_Value& value);
  // False when nothing could be stored (the error Row.<name> follows).
  bool PutColumnValue(const CFX_WideString& name, const CJS_Value& value);

  void Fill(CRecordset* pRecordset, std::shared_ptr<CDatabase> pDatabase, int nRow,
            std::vector<CFX_WideString> names, std::vector<ADBC_FieldValue> values);

 private:
  CRecordset* m_pRecordset = nullptr;  // the filling statement's; not owned
  std::shared_ptr<CDatabase> m_pDatabase;
  int m_nRow = 0;
  int m_nColumn = 0;  // the column a write is storing, 0 outside one
  std::unique_ptr<std::vector<CFX_WideString>> m_pNames;
  std::unique_ptr<std::vector<ADBC_FieldValue>> m_pValues;
};
