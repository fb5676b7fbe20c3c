#pragma once

// The add-text tool "ContentAddTextObj" (selection type "Add Text"): the
// edit-text tool's operations under its own name and selection.

#include "contentedit/tools/CPDE_CE_EditToolHandler.h"

class CPDE_CE_AddTextToolHandler : public CPDE_CE_EditToolHandler {
 public:
  explicit CPDE_CE_AddTextToolHandler(IPDE_App* pApp) : CPDE_CE_EditToolHandler(pApp) {}
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDocumentActivated(IPDE_PEDocument* pDoc) override;

 protected:
  const char* SelectionType() const override { return "Add Text"; }
};
