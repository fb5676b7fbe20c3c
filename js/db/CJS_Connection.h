#pragma once

// "Connection": an open connection to one data source. It lists the
// source's tables and a table's columns and makes statements; close
// releases the database, after which it and its statements refuse.

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CDatabase;
class CRecordset;

class CJS_Connection : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  static int Init(CJS_Runtime* pRuntime);
};

class Connection : public CJS_EmbedObj {
 public:
  explicit Connection(CJS_Object* pWrapper);
  ~Connection() override;

  bool close(JSCallArguments& args, CFX_WideString& error);
  bool getColumnList(JSCallArguments& args, CFX_WideString& error);
  bool getTableList(JSCallArguments& args, CFX_WideString& error);
  bool newStatement(JSCallArguments& args, CFX_WideString& error);

  // Takes the opened database of newConnection.
  void Open(const CFX_WideString& source, std::shared_ptr<CDatabase> pDatabase);
  // The text of getColumnList for a table name: the name as it is when it
  // is made of letters, digits, "_", "$" and "." (or already quoted), else
  // quoted with the driver's quote character; empty when it cannot be
  // quoted.
  static CFX_WideString ColumnQuery(const CFX_WideString& table, const CFX_WideString& quote);

 private:
  CFX_WideString m_Source;
  std::shared_ptr<CDatabase> m_pDatabase;
  std::unique_ptr<CRecordset> m_pRecordset;  // present while the connection is open
};
