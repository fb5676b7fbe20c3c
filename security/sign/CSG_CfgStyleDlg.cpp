#include "security/sign/CSG_CfgStyleDlg.h"

#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

struct CSG_CfgStyleDlg::Impl {};

CSG_CfgStyleDlg::CSG_CfgStyleDlg(CSG_SigStyleData* pStyles, CSG_Module* pModule, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE, TRUE),
      m_pImpl(std::make_unique<Impl>()),
      m_pStyles(pStyles),
      m_pModule(pModule) {}

CSG_CfgStyleDlg::~CSG_CfgStyleDlg() = default;
BOOL CSG_CfgStyleDlg::OnInitDialog() { return CPDE_DialogEx::OnInitDialog(); }
BOOL CSG_CfgStyleDlg::OnCommand(UINT id, UINT code) { return CPDE_DialogEx::OnCommand(id, code); }
void CSG_CfgStyleDlg::OnOK() { EndDialog(IDOK); }
