#pragma once
// Receives changes of optional-content group states made with notification.
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;

class IPDF_OCNotify {
 public:
  virtual ~IPDF_OCNotify() = default;
  virtual void OnOCGStateChanged(CPDF_Document* pDoc, CPDF_Dictionary* pOCG, BOOL bVisible) {
    (void)pDoc;
    (void)pOCG;
    (void)bVisible;
  }
};
