/*
 * Shows the outcome of one signature's last verification and leads on to its properties.
 * BuildStatusText composes the text from the stored result without verifying again: a headline,
 * the state of the document, the signer's identity and, if it applies, expiry. OnInitDialog puts
 * that text and the field's icon into the controls.
 */
#include "security/sign/CSG_SigCheckStatusDlg.h"

#include "api/IPDE_App.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigPropDlg.h"
#include "security/sign/signature_verify.h"
#include "security/sign/sign_dialog_texts.h"

namespace {

constexpr UINT kIcon = 20157;
constexpr UINT kText = 20158;

}  // namespace

CSG_SigCheckStatusDlg::CSG_SigCheckStatusDlg(CSG_SignatureField* pField, CSG_Module* pModule, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE,
                    TRUE),
      m_pField(pField),
      m_pModule(pModule) {
  // Registered in the constructor so that the icon control is made as a CSG_Static. m_pIcon stays
  // null until this function has run.
  SetControlFactory(kIcon, [this](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
    m_pIcon = new CSG_Static(p);
    return m_pIcon;
  });
}

CSG_SigCheckStatusDlg::~CSG_SigCheckStatusDlg() = default;

CFX_WideString CSG_SigCheckStatusDlg::BuildStatusText(CSG_SignatureField* pField, CSG_Module* pModule) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  CSG_PKIVerifyResult* pResult = pField ? pField->result.get() : nullptr;
  const int certification = pField && pField->value ? IsCertification(*pField->value) : 0;
  // The parts below that use pResult without a null test depend on this being false when there is
  // no result.
  const bool hasCerts = sign_dlg::HasCertificates(pResult);
  const CFX_WideString P = sign_dlg::Text(pApp, 20027);
  const CFX_WideString gap = u"\r\n\r\n";
  auto T = [pApp](UINT id) { return sign_dlg::Text(pApp, id); };
  CFX_WideString text;
  // The headline of a valid signature.
  auto validHeadline = [&] {
    if (!hasCerts) return;
    CFX_WideString name;
    if (!pResult->IsSignerKnown(pApp))
      text += T(20033);
    else if (pResult->GetSignerName(name, 0) && !name.IsEmpty())
      text += sign_dlg::TextWith(pApp, certification ? 20282 : 20025, name);
    text += gap;
  };
  // A field without a result gets -1 and falls to the default, leaving only the line for missing
  // certificates.
  const int status = pResult ? pResult->status : -1;
  switch (status) {
    case 0:
      validHeadline();
      text += P + T(certification ? 20283 : 20015);
      break;
    case 1:
      text += T(20032) + gap + P + T(20030);
      break;
    case 4:
      text += T(20034) + gap + P + T(20035) + u"\r\n" + P + T(20036);
      break;
    case 5:
      validHeadline();
      text += P + T(20000);
      break;
    case 6:
      text += T(20044);
      // Without a handler there is no signer to describe, so the text ends after this one line.
      if (pResult->handler.IsEmpty()) return text;
      break;
    default:
      break;
  }
  if (!hasCerts) {
    text += gap + P + T(20043);
    return text;
  }
  text += gap + P;
  // The own signer is asked for first because IsSignerKnown also accepts the user's own IDs. A
  // valid ordinary signature by a known other signer thus reads 20025 with the name, 20015 and
  // 20026.
  if (pResult->IsOwnSigner(pApp))
    text += T(certification ? 20286 : 20016);
  else if (pResult->IsSignerKnown(pApp))
    text += T(20026);
  else
    text += T(20031);
  if (pResult->IsSignerExpired()) text += gap + P + T(20046);
  return text;
}

BOOL CSG_SigCheckStatusDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  SetDlgItemText(kText, BuildStatusText(m_pField, m_pModule));
  if (m_pIcon && m_pModule) m_pIcon->SetImage(m_pModule->GetFieldIcon(m_pField, 0));
  return TRUE;
}

void CSG_SigCheckStatusDlg::OnOK() {
  // This dialog is ended first, and the next one takes the main window as parent instead of the
  // one closing.
  EndDialog(IDOK);
  // The properties of the same field, over the main window.
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  QWidget* pMain = pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
  CSG_SigPropDlg properties(m_pField, m_pModule, pMain);
  properties.DoModal();
}
