/*
 * Fetches numbered texts through the host application, fills in their "%s" and shows them in its
 * message box, and also fills combo boxes and looks up icons. The functions keep no state, so
 * calls need no order. Missing host, module or widget pointers give an empty, zero or null result,
 * or no action.
 */
#include "security/sign/sign_dialog_texts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "security/sign/CSG_PKIVerifyResult.h"

namespace sign_dlg {

CFX_WideString Text(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", nId);
  return text;
}

// With "Sign %s now" the marker is at 5, so Left(5) and Mid(7) surround the argument. Without a
// marker the argument is dropped.
CFX_WideString TextWith(IPDE_App* pApp, UINT nId, const CFX_WideString& arg) {
  const CFX_WideString text = Text(pApp, nId);
  const FX_STRSIZE at = text.Find(u"%s");
  if (at < 0) return text;
  return text.Left(at) + arg + text.Mid(at + 2);
}

// 0 also means that no box was shown, for want of a UI manager.
int ShowMessage(IPDE_App* pApp, const CFX_WideString& text, UINT nStyle, QWidget* pOwner) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUI) return 0;
  return pUI->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0,
                             pOwner ? platform::GetWidgetHandle(pOwner) : nullptr);
}

// Empty pieces are kept, so positions stay stable: "a//b" gives "a", "" and "b", and an empty text
// gives one empty piece.
std::vector<CFX_WideString> SplitList(const CFX_WideString& text) {
  std::vector<CFX_WideString> pieces;
  FX_STRSIZE start = 0;
  for (;;) {
    const FX_STRSIZE slash = text.Find(u'/', start);
    if (slash < 0) break;
    pieces.push_back(text.Mid(start, slash - start));
    start = slash + 1;
  }
  pieces.push_back(text.Mid(start));
  return pieces;
}

void FillComboFromList(QComboBox* pCombo, const CFX_WideString& list, bool measure) {
  if (!pCombo) return;
  pCombo->clear();
  int widest = 0;
  const QFontMetrics metrics(pCombo->font());
  for (const CFX_WideString& piece : SplitList(list)) {
    const QString text = platform::ToQString(piece);
    pCombo->addItem(text);
    if (measure) widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  // The list may open wider than the box, never narrower.
  if (measure && pCombo->view()) pCombo->view()->setMinimumWidth(std::max(widest - 20, pCombo->width()));
}

bool HasCertificates(CSG_PKIVerifyResult* pResult) {
  if (!pResult) return false;
  platform::PCCERT_CONTEXT pCert = pResult->certs.FirstCertificate();
  if (!pCert) return false;
  // FirstCertificate hands over a context that must be released here; only its existence matters.
  platform::CertFreeCertificateContext(pCert);
  return true;
}

CFX_DIBitmap* IconImage(CSG_Module* pModule, int nIndex, int bLarge) {
  // A provider of another type fails the cast and yields null.
  auto* pIcons = pModule ? dynamic_cast<CSG_PKIIconsProvider*>(pModule->GetIconsProvider()) : nullptr;
  return pIcons ? pIcons->GetIconImage(nIndex, bLarge) : nullptr;
}

}  // namespace sign_dlg
