#pragma once

// "Signature Validation Status" (template 20122): the outcome of verifying
// one signature as an icon and a text built from its last verification;
// "Signature Properties..." closes it and opens the properties dialog for
// the same field.

#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "engine/core/CFX_WideString.h"

class CSG_Module;
class CSG_Static;
struct CSG_SignatureField;

class CSG_SigCheckStatusDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 20122;

  CSG_SigCheckStatusDlg(CSG_SignatureField* pField, CSG_Module* pModule, QWidget* parent);
  ~CSG_SigCheckStatusDlg() override;

  // The status text of a field's verification, as the dialog shows it.
  static CFX_WideString BuildStatusText(CSG_SignatureField* pField, CSG_Module* pModule);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CSG_SignatureField* m_pField;
  CSG_Module* m_pModule;
  CSG_Static* m_pIcon = nullptr;
};
