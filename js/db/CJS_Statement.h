#pragma once

// "StatementObj": runs SQL on its connection's data source and reads the
// result: column and row counts, whole columns (Column objects) and one
// row at a time (the runtime's Row object). The result is read whole when
// a query runs (CRecordset); statements of a closed connection refuse.

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CDatabase;
class CRecordset;
class Column;

class CJS_Statement : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class StatementObj : public CJS_EmbedObj {
 public:
  explicit StatementObj(CJS_Object* pWrapper);
  ~StatementObj() override;

  bool columnCount(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool rowCount(CJS_Value& value, CFX_WideString& error, bool bPut);
  bool execute(JSCallArguments& args, CFX_WideString& error);
  bool getColumn(JSCallArguments& args, CFX_WideString& error);
  bool getColumnArray(JSCallArguments& args, CFX_WideString& error);
  bool getRow(JSCallArguments& args, CFX_WideString& error);
  bool nextRow(JSCallArguments& args, CFX_WideString& error);

  // A record set of its own on the connection's database.
  void Attach(std::shared_ptr<CDatabase> pDatabase);

 private:
  // The record set, while the connection is open.
  CRecordset* Usable() const;
  int CountRows() const;
  // A Column of position `p` owned by this statement; false when the
  // driver did not describe the column (no Column is made).
  bool MakeColumn(short p, CJS_Value& out, bool& bDescribed);

  std::shared_ptr<CDatabase> m_pDatabase;
  std::unique_ptr<CRecordset> m_pRecordset;
  int m_bHasResult = 0;
  int m_nRowIndex = 0;
};
