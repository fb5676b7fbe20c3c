#pragma once
// The sink a form tells about changes made with notification. A Before
// callback answering a negative number refuses the change; every default
// body answers 0.
#include <vector>
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_FormField;
class CPDF_InterForm;

class CPDF_FormNotify {
 public:
  virtual ~CPDF_FormNotify() = default;
  // csValue may be changed by the sink; the changed value is what gets set.
  virtual int BeforeValueChange(CPDF_FormField* pField, CFX_WideString& csValue) {
    (void)pField;
    (void)csValue;
    return 0;
  }
  virtual int AfterValueChange(CPDF_FormField* pField) {
    (void)pField;
    return 0;
  }
  virtual int BeforeSelectionChange(CPDF_FormField* pField, CFX_WideString& csValue) {
    (void)pField;
    (void)csValue;
    return 0;
  }
  virtual int AfterSelectionChange(CPDF_FormField* pField) {
    (void)pField;
    return 0;
  }
  // statusArray: the checked state (0 or 1) of every control before the change.
  virtual int AfterCheckedStatusChange(CPDF_FormField* pField, const std::vector<BYTE>& statusArray) {
    (void)pField;
    (void)statusArray;
    return 0;
  }
  virtual int BeforeFormReset(CPDF_InterForm* pForm) {
    (void)pForm;
    return 0;
  }
  virtual int AfterFormReset(CPDF_InterForm* pForm) {
    (void)pForm;
    return 0;
  }
  virtual int BeforeFormImportData(CPDF_InterForm* pForm) {
    (void)pForm;
    return 0;
  }
  virtual int AfterFormImportData(CPDF_InterForm* pForm) {
    (void)pForm;
    return 0;
  }
};
