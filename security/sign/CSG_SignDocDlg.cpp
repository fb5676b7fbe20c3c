#include "security/sign/CSG_SignDocDlg.h"

#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

SignDocRequest::SignDocRequest() = default;
SignDocRequest::~SignDocRequest() {
  if (certificate) platform::CertFreeCertificateContext(certificate);
}

struct CSG_SignDocDlg::Impl {};

CSG_SignDocDlg::CSG_SignDocDlg(SignDocRequest* pRequest, int nMode, CSG_Module* pModule, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE, TRUE),
      m_pImpl(std::make_unique<Impl>()),
      m_pRequest(pRequest),
      m_nMode(nMode),
      m_pModule(pModule) {}

CSG_SignDocDlg::~CSG_SignDocDlg() = default;

void CSG_SignDocDlg::HideLockOption(int) {}
void CSG_SignDocDlg::SetFieldFont(const CFX_WideString&, DWORD) {}
BOOL CSG_SignDocDlg::OnInitDialog() { return CPDE_DialogEx::OnInitDialog(); }
BOOL CSG_SignDocDlg::OnCommand(UINT id, UINT code) { return CPDE_DialogEx::OnCommand(id, code); }
void CSG_SignDocDlg::OnOK() { EndDialog(IDCANCEL); }
