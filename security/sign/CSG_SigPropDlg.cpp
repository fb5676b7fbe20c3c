/*
 * Shows the details of one signature: validity, signer, reason, place, contact and time.
 * OnInitDialog calls FillDialog, which has FillValidity judge a verified result or else sets the
 * texts for an unverified one, and then writes the collected lines to the controls. Signer and
 * entries come from the result and the signature dictionary. For a signer who is not known, a note
 * replaces the trust text; FillDialog only sets a flag and hides the control, and paintEvent draws
 * the note.
 */
#include "security/sign/CSG_SigPropDlg.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <cstdio>

#include "api/IPDE_App.h"
#include "api/PDE_DateTime.h"
#include "app/dialogs/common/email_validation.h"
#include "app/dialogs/controls/CFXHyperLink.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "app/ui/uimgr/ui_windows.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/certificate_dialogs.h"
#include "platform/ui/qt_string.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/signature_verify.h"
#include "security/sign/sign_dialog_texts.h"

namespace {

constexpr UINT kHeadline = 20148;
constexpr UINT kSignedBy = 20150;
constexpr UINT kReason = 20151;
constexpr UINT kDate = 20152;
constexpr UINT kLocation = 20154;
constexpr UINT kContact = 20155;
constexpr UINT kShowCertificate = 20153;
constexpr UINT kTrustText = 20156;
constexpr UINT kStatusIcon = 20157;
constexpr UINT kTrustIcon = 20167;
constexpr UINT kIntegrityLine = 20172;
constexpr UINT kIntegrityIcon = 20174;
constexpr UINT kIdentityLine = 20176;
constexpr UINT kIdentityIcon = 20177;
constexpr UINT kValidityIcon = 20178;
constexpr UINT kValidityLine = 20180;
constexpr UINT kTrustNoteImage = 20123;
// The controls that must be made as CSG_Static; SetIcon has no effect on a control of another
// class.
constexpr UINT kStaticIds[] = {kStatusIcon, kIntegrityIcon, kIdentityIcon, kValidityIcon, kTrustIcon};

CPE_ResourceModuleSource* ImageSource() {
  // One static object, so each load passes the same source pointer.
  static CPE_ResourceModuleSource source("Signature");
  return &source;
}

CFX_WideString Printed(const char* text) { return CFX_WideString::FromUTF8(text); }

}  // namespace

CSG_Static::CSG_Static(QWidget* parent) : QWidget(parent) {}

// Stores the pointer and returns the previous one. paintEvent reads the bitmap again at each
// repaint, so it must stay alive as long as it is set here.
CFX_DIBitmap* CSG_Static::SetImage(CFX_DIBitmap* pBitmap) {
  CFX_DIBitmap* old = m_pBitmap;
  m_pBitmap = pBitmap;
  // The widget takes the size of its picture. With null it keeps its size and paints nothing.
  if (pBitmap) {
    const QImage image = ImageFromBitmap(pBitmap);
    resize(image.width(), image.height());
  }
  update();
  return old;
}

void CSG_Static::paintEvent(QPaintEvent*) {
  if (!m_pBitmap) return;
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.drawImage(QPoint(0, 0), ImageFromBitmap(m_pBitmap));
}

// The language id selects order, padding and clock style; ids not listed use year first and 24
// hours. The zone is written with a sign and two digits, so 8 hours and 0 minutes become +08'00'.
CFX_WideString FormatSignDate(int nLanguageId, const CPDE_DateTime& t) {
  char buffer[96];
  const int zh = t.tzHour;
  const int zm = t.tzMinute;
  switch (nLanguageId) {
    case 49008:
    case 49019:
    case 49033:
    case 49037:
      if (t.hour < 13)
        std::snprintf(buffer, sizeof buffer, "%4d/%02d/%02d %02d:%02d:%02d am %+03d'%02d'", t.year, t.month, t.day,
                      t.hour, t.minute, t.second, zh, zm);
      else
        std::snprintf(buffer, sizeof buffer, "%4d/%02d/%02d %02d:%02d:%02d pm %+03d'%02d'", t.year, t.month, t.day,
                      t.hour - 12, t.minute, t.second, zh, zm);
      break;
    case 49010:
      // Day, month and hour are not padded here: 5 March 2024, 9:07:02 at one hour ahead gives
      // 5-3-2024 9:07:02 +01'00'.
      std::snprintf(buffer, sizeof buffer, "%d-%d-%04d %d:%02d:%02d %+03d'%02d'", t.day, t.month, t.year, t.hour,
                    t.minute, t.second, zh, zm);
      break;
    case 49014:
    case 49016:
    case 49018:
    case 49029:
    case 49039:
      std::snprintf(buffer, sizeof buffer, "%2d/%02d/%04d %02d:%02d:%02d %+03d'%02d'", t.day, t.month, t.year,
                    t.hour, t.minute, t.second, zh, zm);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%4d/%02d/%02d %02d:%02d:%02d %+03d'%02d'", t.year, t.month, t.day,
                    t.hour, t.minute, t.second, zh, zm);
      break;
  }
  return Printed(buffer);
}

CSG_SigPropDlg::CSG_SigPropDlg(CSG_SignatureField* pField, CSG_Module* pModule, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE,
                    TRUE),
      m_pField(pField),
      m_pModule(pModule) {
  // The factories are registered in the constructor, before OnInitDialog looks the controls up to
  // set their pictures.
  for (UINT id : kStaticIds)
    SetControlFactory(id, [](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
      return new CSG_Static(p);
    });
}

CSG_SigPropDlg::~CSG_SigPropDlg() = default;

BOOL CSG_SigPropDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  FillDialog();
  return TRUE;
}

static void SetIcon(platform::CDialog* pDlg, UINT id, CFX_DIBitmap* pBitmap) {
  // A missing control makes the cast yield null, so the call does nothing.
  if (auto* pStatic = dynamic_cast<CSG_Static*>(pDlg->GetDlgItem(id))) pStatic->SetImage(pBitmap);
}

// A contact that is an e-mail address or a web address is shown as a link in
// place of the contact text: a click writes to the signer or opens the page.
void CSG_SigPropDlg::ShowContactLink(const CFX_WideString& contact) {
  QWidget* pEdit = GetDlgItem(kContact);
  CFX_WideString address = contact;
  address.TrimLeft();
  address.TrimRight();
  // The lower-case copy serves only the test of the scheme; the link keeps the address as it was
  // written, since the case of a path can matter.
  const CFX_WideString lower = [&] {
    CFX_WideString l = address;
    l.MakeLower();
    return l;
  }();
  // The ends are trimmed already, so a space found here lies inside the text and rules out a web
  // address.
  const bool web = (lower.Left(7) == u"http://" || lower.Left(8) == u"https://") && address.Find(u' ') < 0;
  const bool mail = !web && ValidateEmailEdit(address);
  // Plain text: a link left from an earlier call is hidden and the text control shown again.
  if (!pEdit || (!web && !mail)) {
    if (m_pContactLink) m_pContactLink->hide();
    if (pEdit) pEdit->show();
    return;
  }
  if (!m_pContactLink) {
    // The link is made once and reused. It shares the text control's parent, so that control's
    // geometry can be applied to it unchanged.
    m_pContactLink = new CFXHyperLink(pEdit->parentWidget());
    m_pContactLink->SetAutoSize(FALSE);  // it takes the text's place
  }
  m_pContactLink->setGeometry(pEdit->geometry());
  m_pContactLink->SetWindowText(address);
  // The flag tells the link control whether the text is a mail address or a web address.
  m_pContactLink->SetURL(address, mail ? TRUE : FALSE);
  m_pContactLink->Attach();
  pEdit->hide();
  m_pContactLink->show();
}

void CSG_SigPropDlg::FillDialog() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  CSG_PKIVerifyResult* pResult = m_pField ? m_pField->result.get() : nullptr;
  // A stored result alone is not enough; the field must also be marked as verified.
  const bool verified = m_pField && m_pField->verified && pResult;
  if (verified) {
    FillValidity();
  } else {
    m_Identity = sign_dlg::Text(pApp, 20043);
    m_Integrity = sign_dlg::Text(pApp, 20042);
    SetIcon(this, kIntegrityIcon, sign_dlg::IconImage(m_pModule, 2, 1));
    SetIcon(this, kIdentityIcon, sign_dlg::IconImage(m_pModule, 2, 1));
    SetIcon(this, kStatusIcon, m_pModule ? m_pModule->GetFieldIcon(m_pField, 0) : nullptr);
  }
  // Written only now because both branches above merely store these lines in members. The validity
  // line gets its text only for an expired certificate.
  SetDlgItemText(kIntegrityLine, m_Integrity);
  SetDlgItemText(kIdentityLine, m_Identity);
  SetDlgItemText(kValidityLine, m_Validity);

  // The certificate can be shown only when a handler read one.
  const bool hasHandler = pResult && !pResult->handler.IsEmpty();
  const bool hasCerts = sign_dlg::HasCertificates(pResult);
  EnableDlgItem(kShowCertificate, hasHandler && hasCerts);
  const CPDF_Dictionary* pValue = m_pField ? m_pField->value : nullptr;
  CFX_WideString signer;
  // The name in the certificate comes first; the dictionary's "Name" entry is used only when the
  // certificates give none.
  if (!pResult || !pResult->GetSignerName(signer, 0) || signer.IsEmpty())
    signer = pValue ? pValue->GetUnicodeText("Name") : CFX_WideString();
  SetDlgItemText(kSignedBy, signer);

  const CFX_WideString missing = sign_dlg::Text(pApp, 20028);
  auto entry = [&](const char* key) {
    // An entry that exists but is empty is shown empty; the substitute text is for an absent key.
    return pValue && pValue->KeyExist(key) ? pValue->GetUnicodeText(key) : missing;
  };
  SetDlgItemText(kReason, entry("Reason"));
  SetDlgItemText(kLocation, entry("Location"));
  SetDlgItemText(kContact, entry("ContactInfo"));
  // Gets the entry itself and not the substitute text, which must not be tested as an address.
  ShowContactLink(pValue ? pValue->GetUnicodeText("ContactInfo") : CFX_WideString());

  if (pValue && pValue->KeyExist("M")) {
    PDE_DateTime signedAt;
    int zone = 0;
    GetSigningTime(*pValue, &signedAt, &zone);
    CPDE_DateTime time;
    time.year = static_cast<int16_t>(signedAt.wYear);
    time.month = static_cast<uint8_t>(signedAt.wMonth);
    time.day = static_cast<uint8_t>(signedAt.wDay);
    time.hour = static_cast<uint8_t>(signedAt.wHour);
    time.minute = static_cast<uint8_t>(signedAt.wMinute);
    time.second = static_cast<uint8_t>(signedAt.wSecond);
    // The zone packs the hours in the upper 16 bits and the minutes in the lower: 524318 is 8
    // hours and 30 minutes. The shift keeps the sign of negative hours.
    time.tzHour = static_cast<int8_t>(zone >> 16);
    time.tzMinute = static_cast<uint8_t>(zone & 0xFFFF);
    int language = 0;
    if (pApp) pApp->GetLanguageIdTo(language);
    SetDlgItemText(kDate, FormatSignDate(language, time));
  } else {
    SetDlgItemText(kDate, missing);
  }

  // A signer the user has not come to trust gets the note on trusting one.
  if (!pResult || !hasHandler || !hasCerts || !pResult->IsSignerKnown(pApp)) {
    m_pTrustNote = pApp ? pApp->LoadCachedImage(ImageSource(), kTrustNoteImage) : nullptr;
    SetIcon(this, kTrustIcon, m_pTrustNote);
    // The text control is hidden but not removed, because paintEvent takes the note's area from
    // its geometry.
    if (QWidget* pText = GetDlgItem(kTrustText)) pText->hide();
    m_bTrustNote = true;
  }
}

// Needs a field with a result, which FillDialog has checked. The headline goes straight to its
// control, while the other lines are left in members for FillDialog to write.
void CSG_SigPropDlg::FillValidity() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  CSG_PKIVerifyResult* pResult = m_pField->result.get();
  const int certification = m_pField->value ? IsCertification(*m_pField->value) : 0;
  const bool hasCerts = sign_dlg::HasCertificates(pResult);
  // Shared by statuses 0 and 5. Without certificates the headline stays as it is, and an unknown
  // signer is reported without a name.
  auto headlineOfValid = [&] {
    if (!hasCerts) return;
    CFX_WideString name;
    if (!pResult->IsSignerKnown(pApp))
      SetDlgItemText(kHeadline, sign_dlg::Text(pApp, 20033));
    else if (pResult->GetSignerName(name, 1) && !name.IsEmpty())
      SetDlgItemText(kHeadline, sign_dlg::TextWith(pApp, certification ? 20282 : 20025, name));
  };
  switch (pResult->status) {
    case 0:
      headlineOfValid();
      m_Integrity = sign_dlg::Text(pApp, 20029);
      // For a certification the picture is 7 with status 0 as well as 5; only the integrity text
      // then tells whether the document changed.
      SetIcon(this, kIntegrityIcon, sign_dlg::IconImage(m_pModule, certification ? 7 : 3, 1));
      break;
    case 1:
      SetDlgItemText(kHeadline, sign_dlg::Text(pApp, 20032));
      m_Integrity = sign_dlg::Text(pApp, 20030);
      SetIcon(this, kIntegrityIcon, sign_dlg::IconImage(m_pModule, 6, 1));
      break;
    case 4:
      // Shares its headline with status 1; the integrity line tells the two apart.
      SetDlgItemText(kHeadline, sign_dlg::Text(pApp, 20032));
      m_Integrity = sign_dlg::Text(pApp, 20037);
      SetIcon(this, kIntegrityIcon, sign_dlg::IconImage(m_pModule, 6, 1));
      break;
    case 5:
      headlineOfValid();
      m_Integrity = sign_dlg::Text(pApp, 20000);
      SetIcon(this, kIntegrityIcon, sign_dlg::IconImage(m_pModule, certification ? 7 : 4, 1));
      break;
    case 6:
      SetDlgItemText(kHeadline, sign_dlg::Text(pApp, 20045));
      m_Integrity = sign_dlg::Text(pApp, 20044);
      SetIcon(this, kIntegrityIcon, sign_dlg::IconImage(m_pModule, 6, 1));
      break;
    default:
      // Other statuses, such as 3, have no integrity statement, and their headline and integrity
      // picture are not touched.
      m_Integrity.Empty();
      break;
  }

  // An empty handler name means no handler took the signature, so nothing is said about identity
  // or expiry.
  if (pResult->handler.IsEmpty()) {
    m_Identity = sign_dlg::Text(pApp, 20043);
    SetIcon(this, kIdentityIcon, sign_dlg::IconImage(m_pModule, 2, 1));
  } else if (hasCerts) {
    // Asked before IsSignerKnown, which also accepts the user's own IDs and would hide the more
    // specific text.
    if (pResult->IsOwnSigner(pApp)) {
      SetIcon(this, kIdentityIcon, sign_dlg::IconImage(m_pModule, 3, 1));
      m_Identity = sign_dlg::Text(pApp, certification ? 20286 : 20016);
    } else if (pResult->IsSignerKnown(pApp)) {
      SetIcon(this, kIdentityIcon, sign_dlg::IconImage(m_pModule, 3, 1));
      m_Identity = sign_dlg::Text(pApp, 20026);
    } else {
      SetIcon(this, kIdentityIcon, sign_dlg::IconImage(m_pModule, 1, 1));
      m_Identity = sign_dlg::Text(pApp, 20031);
    }
    // Expiry has its own line and picture, so it adds to the identity shown above instead of
    // replacing it.
    if (pResult->IsSignerExpired()) {
      SetIcon(this, kValidityIcon, sign_dlg::IconImage(m_pModule, 5, 1));
      m_Validity = sign_dlg::Text(pApp, 20046);
    }
  }
  SetIcon(this, kStatusIcon, m_pModule ? m_pModule->GetFieldIcon(m_pField, 0) : nullptr);
}

BOOL CSG_SigPropDlg::OnCommand(UINT id, UINT code) {
  if (id == kShowCertificate && code == BN_CLICKED) {
    CSG_PKIVerifyResult* pResult = m_pField ? m_pField->result.get() : nullptr;
    if (platform::PCCERT_CONTEXT pCert = pResult ? pResult->certs.FirstCertificate() : nullptr) {
      // The viewer is modal, so the context is in use until this returns and may be freed only
      // afterwards.
      platform::CryptUIDlgViewContext(platform::CERT_STORE_CERTIFICATE_CONTEXT, pCert, GetSafeHwnd(), nullptr, 0,
                                      nullptr);
      platform::CertFreeCertificateContext(pCert);
    }
    // The click counts as handled even when there was no certificate to show.
    return TRUE;
  }
  return CPDE_DialogEx::OnCommand(id, code);
}

CFX_WideString CSG_SigPropDlg::GetTrustNoteText() const {
  return m_bTrustNote ? sign_dlg::Text(m_pModule ? m_pModule->GetApp() : nullptr, 20021) : CFX_WideString();
}

void CSG_SigPropDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first so that the note lands on top of the dialog's background.
  CPDE_DialogEx::paintEvent(event);
  if (!m_bTrustNote) return;
  QWidget* pText = GetDlgItem(kTrustText);
  if (!pText) return;
  // The note in place of its text area, wrapped at word boundaries.
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  // The hidden control still has its geometry, which gives the rectangle to wrap the note in.
  painter.drawText(pText->geometry(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                   platform::ToQString(GetTrustNoteText()));
}
