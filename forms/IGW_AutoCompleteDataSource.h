#pragma once

// The values behind form auto-complete: per field name, the values users
// committed there, and which of them extend a typed text.

#include <vector>

#include "engine/core/CFX_WideString.h"

class IGW_AutoCompleteDataSource {
 public:
  virtual ~IGW_AutoCompleteDataSource() = default;
  virtual CFX_WideString GetOwner() = 0;
  // Appends every field name, in the store's order.
  virtual void GetFieldNames(std::vector<CFX_WideString>& names) = 0;
  // Appends the field's values that are longer than the typed text and
  // begin with it (case ignored), in store order; 1 when one was appended.
  virtual int GetFieldValues(const CFX_WideString& fieldName, const CFX_WideString& typed,
                             std::vector<CFX_WideString>& values) = 0;
  // 1 when added or counted, 0 for an empty value.
  virtual int AddValue(const CFX_WideString& fieldName, const CFX_WideString& value) = 0;
  virtual void RemoveValue(const CFX_WideString& fieldName, const CFX_WideString& value) = 0;
  virtual void RemoveField(const CFX_WideString& fieldName) = 0;
};
