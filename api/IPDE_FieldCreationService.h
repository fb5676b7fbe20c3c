#pragma once

// Creating form fields for scripts (a document's addField): a field of a
// name and type with one widget at a rectangle of a page. The forms module
// installs it in the host's service slot (IPDE_App::SetSignatureService);
// callers reach it with dynamic_cast from IPDE_App::GetSignatureService.

#include "api/IPDE_ServiceBase.h"
#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class IPDE_FieldCreationService : public IPDE_ServiceBase {
 public:
  // Field types: 1 push button, 2 check box, 3 radio button, 4 combo box,
  // 5 list box, 6 text field. The rectangle is in page space (left, right,
  // bottom, top); the rotation in degrees (0, 90, 180, 270). 1 when the
  // field was made, 0 for a page outside the document, an unknown type, an
  // empty rectangle or a name another field holds.
  virtual int CreateField(IPDE_PEDocument* pDoc, int nPageIndex, float left, float right, float bottom, float top,
                          int nFieldType, int nRotation, const CFX_WideString& name, int nFlag) {
    (void)pDoc; (void)nPageIndex; (void)left; (void)right; (void)bottom; (void)top;
    (void)nFieldType; (void)nRotation; (void)name; (void)nFlag;
    return 0;
  }
};
