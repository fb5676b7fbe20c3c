#pragma once

// Field creation for scripts: a form field of a name and type with one
// widget at a rectangle of a page, made in the engine document (the field
// hierarchy of a dotted name included) and given its appearance.

#include "api/IPDE_FieldCreationService.h"

class IBaseForm;

class CBF_FieldCreationService : public IPDE_FieldCreationService {
 public:
  explicit CBF_FieldCreationService(IBaseForm* pModule = nullptr) : m_pModule(pModule) {}

  int CreateField(IPDE_PEDocument* pDoc, int nPageIndex, float left, float right, float bottom, float top,
                  int nFieldType, int nRotation, const CFX_WideString& name, int nFlag) override;

 private:
  IBaseForm* m_pModule;
};
