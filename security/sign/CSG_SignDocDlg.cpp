/*
 * Runs the modal dialog in which the user picks a certificate, an appearance, a reason and a
 * location, and hands them to the caller's request. OnInitDialog arranges the controls for the
 * mode, fills the combo boxes and then restores remembered texts; afterwards OnCommand passes
 * changes to handlers that refresh the preview and the password row. The signer and style combo
 * boxes hold raw pointers to objects owned by Impl, so a list is cleared before its objects are
 * freed. A counter mutes the handlers while code changes the controls. OnSign writes to the
 * request only after its checks have passed.
 */
#include "security/sign/CSG_SignDocDlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>

#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "platform/ui/certificate_dialogs.h"
#include "platform/ui/qt_string.h"
#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_CfgStyleDlg.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigStyleData.h"
#include "security/sign/CSG_SignatureCtrl.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/sign_dialog_texts.h"

namespace {

constexpr UINT kSignAs = 20194;
constexpr UINT kInfo = 20195;
constexpr UINT kPasswordLabel = 20267;
constexpr UINT kPassword = 20242;
constexpr UINT kIssuerLabel = 20270;
constexpr UINT kIssuer = 20275;
constexpr UINT kTextGroup = 20206;
constexpr UINT kLocation = 20197;
constexpr UINT kReason = 20196;
constexpr UINT kPermittedLabel = 20258;
constexpr UINT kPermitted = 20245;
constexpr UINT kPreviewGroup = 20204;
constexpr UINT kAppearanceType = 20199;
constexpr UINT kPreview = 20200;
constexpr UINT kLock = 20198;
constexpr UINT kSignButton = 20191;
constexpr int kMaxText = 1024;

}  // namespace

SignDocRequest::SignDocRequest() = default;
// The request holds its own certificate reference, duplicated in OnSign, so it outlives the
// dialog's list.
SignDocRequest::~SignDocRequest() {
  if (certificate) platform::CertFreeCertificateContext(certificate);
}

struct CSG_SignDocDlg::Impl {
  std::unique_ptr<CSG_CertStore> store;
  // The listed certificates (the combo box's item data points at them).
  std::vector<platform::PCCERT_CONTEXT> certs;
  std::unique_ptr<CSG_SigStyleData> styles;
  // Kept apart from `styles`, so the built-in style is offered in the list but never written to
  // the user's file.
  std::unique_ptr<SigAppearanceStyle> standard;
  // Null until the control factory has run; the parent widget owns it.
  CSG_SignatureCtrl* preview = nullptr;
  CFX_WideString fontFace = u"Helvetica";
  CFX_WideString previewFace;
  DWORD textColor = 0;
  CFX_WideString reason;
  CFX_WideString location;
  int hideLock = 0;
  // A counter and not a flag, so that an inner fill cannot switch handling back on too early. Each
  // increment needs its decrement before the function returns.
  int filling = 0;  // combo boxes being filled: no change handling
  int gap = 0;      // between the password rows and the text group

  // The body runs before the members are destroyed, so the certificates are released while a store
  // still held here exists.
  ~Impl() { FreeCerts(); }
  void FreeCerts() {
    for (platform::PCCERT_CONTEXT c : certs) platform::CertFreeCertificateContext(c);
    certs.clear();
  }
};

CSG_SignDocDlg::CSG_SignDocDlg(SignDocRequest* pRequest, int nMode, CSG_Module* pModule, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE,
                    TRUE),
      m_pImpl(std::make_unique<Impl>()),
      m_pRequest(pRequest),
      m_nMode(nMode),
      m_pModule(pModule) {
  // Registered in the constructor so that it is known when the template's controls are built; the
  // preview then takes the place of the plain control.
  SetControlFactory(kPreview, [this](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
    m_pImpl->preview = new CSG_SignatureCtrl(m_pModule, u"Helvetica", p);
    return m_pImpl->preview;
  });
}

// Runs after Cancel as well as after OK, so a new style the user confirmed survives a cancelled
// signing. `styles` is null when certifying invisibly, as LoadStyles is not called then.
CSG_SignDocDlg::~CSG_SignDocDlg() {
  // A style made through "Create New Style" and kept goes into the file.
  if (m_pImpl->styles && m_pImpl->styles->IsModified()) m_pImpl->styles->Save();
}

// Takes effect in LayoutForMode, so it must be called before the dialog initialises. It matters
// only when signing; the certify modes hide the lock box anyway.
void CSG_SignDocDlg::HideLockOption(int bHide) { m_pImpl->hideLock = bHide ? 1 : 0; }

// Two faces are kept: the field's own name, which goes into the styles, and a mapped one for
// drawing the preview, which differs only when the face is not a standard font and a system font
// list is available. An empty face changes the colour alone.
void CSG_SignDocDlg::SetFieldFont(const CFX_WideString& face, DWORD textColor) {
  IPDE_App* pApp = GetApp();
  CFX_WideString mapped = face;
  if (!face.IsEmpty()) {
    IPDE_PlatformHandler* pPlatform = GetPlatformHandler(pApp);
    if (!pPlatform || !pPlatform->IsStandardFont(face.UTF8Encode())) {
      IPDE_Toolbar* pToolbar = GetToolbarService(pApp);
      if (IPDE_SysFont* pFonts = pToolbar ? pToolbar->GetSysFont() : nullptr) mapped = pFonts->FindFaceName(face);
    }
    m_pImpl->fontFace = face;
    m_pImpl->previewFace = mapped;
  }
  m_pImpl->textColor = textColor;
  // Before the dialog is up there is neither a preview nor a selected style. The stored values are
  // then applied later by OnInitDialog and InitTexts.
  if (m_pImpl->preview && m_pImpl->preview->GetPreview() && !mapped.IsEmpty())
    m_pImpl->preview->GetPreview()->SetFontFace(mapped);
  if (SigAppearanceStyle* pStyle = SelectedStyle()) {
    pStyle->textColor = textColor;
    if (!face.IsEmpty()) pStyle->fontFace = face;
  }
}

QComboBox* CSG_SignDocDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

// Returns a borrowed pointer; duplicate it to keep it. The blank entry and the two command entries
// carry no item data, which reads as 0, so they give null.
platform::PCCERT_CONTEXT CSG_SignDocDlg::SelectedCertificate() const {
  QComboBox* pCombo = Combo(kSignAs);
  if (!pCombo || pCombo->currentIndex() < 0) return nullptr;
  return reinterpret_cast<platform::PCCERT_CONTEXT>(pCombo->currentData().value<quintptr>());
}

// The "Create New Style" entry has no data and gives null. Otherwise the pointer belongs to
// `standard` or `styles` and dies when LoadStyles replaces them.
SigAppearanceStyle* CSG_SignDocDlg::SelectedStyle() const {
  QComboBox* pCombo = Combo(kAppearanceType);
  if (!pCombo || pCombo->currentIndex() < 0) return nullptr;
  return reinterpret_cast<SigAppearanceStyle*>(pCombo->currentData().value<quintptr>());
}

CSG_SignaturePreview* CSG_SignDocDlg::Preview() const {
  return m_pImpl->preview ? m_pImpl->preview->GetPreview() : nullptr;
}

BOOL CSG_SignDocDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  IPDE_App* pApp = GetApp();
  if (m_pImpl->preview) {
    m_pImpl->preview->SubclassControl();
    if (!m_pImpl->previewFace.IsEmpty() && Preview()) Preview()->SetFontFace(m_pImpl->previewFace);
  }
  // Measured before anything moves. QRect's bottom() is the last row inside, hence the 1: a label
  // from 40 with height 12 ends at 51, and a group at 60 gives a gap of 8.
  m_pImpl->gap = GetDlgItemRect(kTextGroup).top() - GetDlgItemRect(kIssuerLabel).bottom() - 1;
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kLocation))) pEdit->setMaxLength(kMaxText);
  if (QComboBox* pReason = Combo(kReason)) {
    if (pReason->lineEdit()) pReason->lineEdit()->setMaxLength(kMaxText);
    // Typing in the edit field is reported by this signal; it reaches OnReasonEdited without
    // passing OnCommand.
    connect(pReason, &QComboBox::editTextChanged, this, [this](const QString&) { OnReasonEdited(); });
  }
  LayoutForMode();
  ++m_pImpl->filling;
  sign_dlg::FillComboFromList(Combo(kReason), sign_dlg::Text(pApp, 20070), true);
  if (Combo(kReason)) Combo(kReason)->setCurrentIndex(0);
  --m_pImpl->filling;
  LoadSigners();
  if (m_nMode != kCertifyInvisible) LoadStyles();
  if (m_nMode != kSign) {
    ++m_pImpl->filling;
    sign_dlg::FillComboFromList(Combo(kPermitted), sign_dlg::Text(pApp, 20079), false);
    if (Combo(kPermitted)) Combo(kPermitted)->setCurrentIndex(0);
    --m_pImpl->filling;
    SetWindowText(sign_dlg::Text(pApp, 20090));
  }
  // Comes last because it reads the selected certificate and style and may replace the reason
  // chosen above.
  InitTexts();
  return TRUE;
}

// Ids with a null rectangle are skipped, so callers can pass one list for all modes.
void CSG_SignDocDlg::MoveItems(const std::vector<UINT>& ids, int dy) {
  for (UINT id : ids) {
    QRect r = GetDlgItemRect(id);
    if (r.isNull()) continue;
    r.translate(0, dy);
    MoveDlgItem(id, r);
  }
}

void CSG_SignDocDlg::GrowDialog(int dy) {
  const QSize size(width(), height() + dy);
  // A dialog with equal minimum and maximum size ignores resize, so its fixed size has to be set
  // anew.
  if (minimumSize() == maximumSize()) setFixedSize(size);
  else resize(size);
}

void CSG_SignDocDlg::LayoutForMode() {
  auto hide = [this](std::initializer_list<UINT> ids) {
    for (UINT id : ids)
      if (QWidget* w = GetDlgItem(id)) w->hide();
  };
  const int signTop = GetDlgItemRect(kSignButton).top();
  if (m_nMode == kSign) {
    // The permitted actions go; what is under them moves up in their place.
    hide({kPermittedLabel, kPermitted});
    // Negative, so everything moves up: with the label at 150 and the group at 180 it is -30, and
    // the dialog gets 30 lower. It is taken before MoveItems shifts the group.
    const int dy = GetDlgItemRect(kPermittedLabel).top() - GetDlgItemRect(kPreviewGroup).top();
    MoveItems({kPreviewGroup, 20205, kAppearanceType, kPreview, kLock, kSignButton, IDCANCEL}, dy);
    GrowDialog(dy);
    if (m_pImpl->hideLock) hide({kLock});
  } else if (m_nMode == kCertify) {
    hide({kLock});
  } else {
    // No visible signature: no style group.
    hide({kPreviewGroup, kAppearanceType, 20205, kPreview, kLock});
    // The buttons rise to where the hidden group began: with the group at 180 and the Sign button
    // at 320 they move by -140, and the dialog shrinks as much.
    const int dy = GetDlgItemRect(kPreviewGroup).top() - signTop;
    MoveItems({kLock, kSignButton, IDCANCEL}, dy);
    GrowDialog(dy);
  }
}

void CSG_SignDocDlg::LoadSigners() {
  QComboBox* pCombo = Combo(kSignAs);
  if (!pCombo) return;
  IPDE_App* pApp = GetApp();
  ++m_pImpl->filling;
  // The entries point at the certificates freed on the next line, so they must go first.
  pCombo->clear();
  m_pImpl->FreeCerts();
  m_pImpl->store = std::make_unique<CSG_CertStore>(pApp);
  if (m_pImpl->store->OpenMemoryStore()) {
    m_pImpl->store->CollectSigningCertificates(1);
    const QFontMetrics metrics(pCombo->font());
    int widest = 0;
    for (platform::PCCERT_CONTEXT c = m_pImpl->store->FirstCertificate(); c;
         c = m_pImpl->store->NextCertificate(c)) {
      // The dialog takes its own reference for the entry's pointer; FreeCerts releases it.
      platform::PCCERT_CONTEXT kept = platform::CertDuplicateCertificateContext(c);
      m_pImpl->certs.push_back(kept);
      const CFX_WideString name = GetCertDisplayName(kept, 0);
      pCombo->addItem(platform::ToQString(name), QVariant::fromValue(reinterpret_cast<quintptr>(kept)));
      // An estimate from the average character width: a name of 31 characters at 7 pixels counts
      // as 210. Only the drop-down list is widened, not the control.
      widest = std::max(widest, metrics.averageCharWidth() * (name.GetLength() - 1));
    }
    if (pCombo->view() && widest > pCombo->width()) pCombo->view()->setMinimumWidth(widest);
  }
  const bool any = !m_pImpl->certs.empty();
  // With no certificate a blank entry takes index 0. Otherwise the preselected entry would be the
  // refresh command, and choosing it would not be a change.
  if (!any) pCombo->addItem(QString());
  EnableDlgItem(kInfo, any);
  EnableDlgItem(kSignButton, any);
  pCombo->addItem(platform::ToQString(sign_dlg::Text(pApp, 20051)));
  pCombo->addItem(platform::ToQString(sign_dlg::Text(pApp, 20298)));
  int select = 0;
  const CFX_WideString remembered = m_pModule ? m_pModule->GetDefaultSigner() : CFX_WideString();
  if (!remembered.IsEmpty() && pCombo->count() > 1) {
    // Certificates were added first and in this order, so an index in `certs` is also an index in
    // the combo box. A remembered serial that is gone leaves the first entry selected.
    for (size_t i = 0; i < m_pImpl->certs.size(); ++i)
      if (GetCertSerialText(m_pImpl->certs[i]) == remembered) {
        select = static_cast<int>(i);
        break;
      }
  }
  // No handler runs for this selection because of the counter; the callers bring the password row
  // and the preview up to date.
  pCombo->setCurrentIndex(select);
  --m_pImpl->filling;
}

// A serial that is not listed leaves the selection as it was.
void CSG_SignDocDlg::SelectSerial(const CFX_WideString& serial) {
  QComboBox* pCombo = Combo(kSignAs);
  for (size_t i = 0; pCombo && i < m_pImpl->certs.size(); ++i)
    if (GetCertSerialText(m_pImpl->certs[i]) == serial) {
      ++m_pImpl->filling;
      pCombo->setCurrentIndex(static_cast<int>(i));
      --m_pImpl->filling;
      return;
    }
}

void CSG_SignDocDlg::OnSignerChanged() {
  QComboBox* pCombo = Combo(kSignAs);
  if (!pCombo) return;
  const int index = pCombo->currentIndex();
  const int count = pCombo->count();
  // The two commands are always the last entries: with three certificates the count is 5, refresh
  // is index 3 and "New ID..." index 4.
  if (index == count - 2) {
    // "Refresh ID List".
    LoadSigners();
    // Selects the first entry, even if LoadSigners had just restored the remembered signer.
    ++m_pImpl->filling;
    pCombo->setCurrentIndex(0);
    --m_pImpl->filling;
  } else if (index == count - 1) {
    // "New ID...": the Add Digital ID wizard; the new ID is selected.
    CFX_WideString path, password;
    IGlobalWnd* pGlobal = GetGlobalWnd(GetApp());
    HCERTSTORE hStore = pGlobal ? pGlobal->AddDigitalId(GetSafeHwnd(), path, password) : nullptr;
    // The typed password is not needed here and is wiped on both outcomes of the wizard.
    WipeSecret(password);
    CFX_WideString serial;
    if (hStore) {
      // The wizard's store (its service keeps it open).
      platform::HCERTSTORE ids = CPDE_DigitalIdProvider::StoreOf(hStore);
      if (platform::PCCERT_CONTEXT first = ids ? platform::CertEnumCertificatesInStore(ids, nullptr) : nullptr) {
        serial = GetCertSerialText(first);
        // Stopping an enumeration early leaves its last context to the caller, who must free it;
        // only the serial is kept.
        platform::CertFreeCertificateContext(first);
      }
      LoadSigners();
    }
    // Without a store the list was not reloaded, and this still moves the selection off the
    // command entry.
    ++m_pImpl->filling;
    pCombo->setCurrentIndex(0);
    --m_pImpl->filling;
    if (!serial.IsEmpty()) SelectSerial(serial);
  }
  // By now a command entry has been replaced by a real one, or by the blank entry, which gives
  // null: the password row is then hidden and the default signer stays.
  platform::PCCERT_CONTEXT pCert = SelectedCertificate();
  UpdatePasswordRow(pCert);
  if (pCert && m_pModule) m_pModule->SetDefaultSigner(GetCertSerialText(pCert));
  if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetSignerCertificate(pCert, 1);
}

void CSG_SignDocDlg::UpdatePasswordRow(platform::PCCERT_CONTEXT pCert) {
  CFX_WideString path, password;
  // Without a certificate, or for one that is not in a local ID file, the row is hidden.
  const int file = pCert ? FindSignDigitalIdFile(GetApp(), pCert, path, password) : 0;
  // Only the row's visibility is wanted here; the password is looked up
  // again when it is compared.
  WipeSecret(password);
  ShowPasswordRow(file != 0, pCert);
}

// Returns the text whole if it fits the box or has at most 10 characters. Otherwise it looks for
// the first prefix wider than 270 pixels and cuts one character earlier: if 42 characters are the
// first to exceed it, 41 are kept plus "...". The limit is fixed and does not depend on `box`; a
// text that never passes it stays whole.
CFX_WideString CSG_SignDocDlg::CutIssuerText(const CFX_WideString& issuer, const QFont& font, const QSize& box) {
  const QFontMetrics metrics(font);
  const QString whole = platform::ToQString(issuer);
  const QRect needed = metrics.boundingRect(whole);
  if ((metrics.horizontalAdvance(whole) <= box.width() && needed.height() <= box.height()) ||
      issuer.GetLength() <= 10)
    return issuer;
  for (int i = 10; i < issuer.GetLength(); ++i) {
    if (metrics.horizontalAdvance(platform::ToQString(issuer.Left(i))) > 270)
      return issuer.Left(i - 1) + u"...";
  }
  return issuer;
}

void CSG_SignDocDlg::ShowPasswordRow(bool show, platform::PCCERT_CONTEXT pCert) {
  for (UINT id : {kPasswordLabel, kPassword, kIssuerLabel, kIssuer})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
  // A password typed for one signer must not stay in the field for the next.
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kPassword))) pEdit->clear();
  CFX_WideString issuer;
  if (pCert) {
    std::u16string name(512, u'\0');
    const DWORD n = platform::CertGetNameStringW(pCert, platform::CERT_NAME_SIMPLE_DISPLAY_TYPE,
                                                 platform::CERT_NAME_ISSUER_FLAG, nullptr, name.data(), 512);
    // The returned length includes the terminating null: 12 means 11 characters, and 1 means no
    // name was found.
    issuer = CFX_WideString(name.data(), n ? static_cast<FX_STRSIZE>(n - 1) : 0);
  }
  if (QWidget* pIssuer = GetDlgItem(kIssuer)) issuer = CutIssuerText(issuer, pIssuer->font(), pIssuer->size());
  SetDlgItemText(kIssuer, issuer);
  // The text group starts the template's gap below the row's last line.
  const int edge = show ? GetDlgItemRect(kIssuerLabel).bottom() + 1 : GetDlgItemRect(kPasswordLabel).top();
  const int dy = edge + m_pImpl->gap - GetDlgItemRect(kTextGroup).top();
  if (dy == 0) return;
  MoveItems({kTextGroup, 20202, kLocation, 20203, kReason, kPermittedLabel, kPermitted, kPreviewGroup, 20205,
             kAppearanceType, kPreview, kLock, kSignButton, IDCANCEL},
            dy);
  GrowDialog(dy);
}

void CSG_SignDocDlg::LoadStyles() {
  QComboBox* pCombo = Combo(kAppearanceType);
  if (!pCombo) return;
  IPDE_App* pApp = GetApp();
  ++m_pImpl->filling;
  // Cleared before the next two lines replace the objects its entries point at.
  pCombo->clear();
  m_pImpl->styles = std::make_unique<CSG_SigStyleData>(m_pModule);
  m_pImpl->standard = CSG_SigStyleData::GetStandardStyle(pApp);
  pCombo->addItem(platform::ToQString(m_pImpl->standard->title),
                  QVariant::fromValue(reinterpret_cast<quintptr>(m_pImpl->standard.get())));
  // If the file cannot be read, the standard style and the create command are still offered.
  if (m_pImpl->styles->Load()) {
    const QFontMetrics metrics(pCombo->font());
    int widest = 0;
    for (int i = 0; i < m_pImpl->styles->GetCount(); ++i) {
      SigAppearanceStyle* pStyle = m_pImpl->styles->GetItem(i);
      pCombo->addItem(platform::ToQString(pStyle->title), QVariant::fromValue(reinterpret_cast<quintptr>(pStyle)));
      widest = std::max(widest, metrics.averageCharWidth() * (pStyle->title.GetLength() - 1));
    }
    if (pCombo->view() && widest > pCombo->width()) pCombo->view()->setMinimumWidth(widest);
  }
  pCombo->addItem(platform::ToQString(sign_dlg::Text(pApp, 20053)));
  int select = 0;
  const CFX_WideString remembered = m_pModule ? m_pModule->GetDefaultSigStyles() : CFX_WideString();
  if (!remembered.IsEmpty()) {
    int found = -1;
    // The last entry is left out of the search because it is the create command and no style.
    for (int i = 0; i < pCombo->count() - 1 && found < 0; ++i)
      if (platform::ToQString(remembered) == pCombo->itemText(i)) found = i;
    // The remembered title belongs to no listed style any more, so the setting is emptied and the
    // standard style at index 0 is used.
    if (found < 0 && m_pModule) m_pModule->SetDefaultSigStyles(CFX_WideString());
    select = std::max(found, 0);
  }
  pCombo->setCurrentIndex(select);
  --m_pImpl->filling;
  // The counter suppressed the change handler, so the two text fields are enabled or disabled
  // here.
  UpdateTextControlsForStyle();
}

void CSG_SignDocDlg::UpdateTextControlsForStyle() {
  SigAppearanceStyle* pStyle = SelectedStyle();
  if (!pStyle) return;
  EnableDlgItem(kLocation, pStyle->showLocation);
  EnableDlgItem(kReason, pStyle->showReason);
}

void CSG_SignDocDlg::OnAppearanceTypeChanged() {
  QComboBox* pCombo = Combo(kAppearanceType);
  if (!pCombo || !m_pImpl->styles) return;
  const int index = pCombo->currentIndex();
  if (index == pCombo->count() - 1) {
    // "Create New Style": the style dialog on a new style.
    SigAppearanceStyle* pNew = m_pImpl->styles->NewStyle();
    CSG_CfgStyleDlg dialog(m_pImpl->styles.get(), m_pModule, this);
    dialog.SetStyle(pNew);
    // Stays raised while the style dialog is open, so changes to this dialog's controls are not
    // handled in that time.
    ++m_pImpl->filling;
    if (dialog.DoModal() == IDOK) {
      // Inserting at the command's index keeps the command last: with the standard style and two
      // saved ones it sits at 3, the new style takes 3 and the command moves to 4.
      pCombo->insertItem(index, platform::ToQString(pNew->title), QVariant::fromValue(reinterpret_cast<quintptr>(pNew)));
      pCombo->setCurrentIndex(index);
    } else {
      m_pImpl->styles->DiscardLastStyle();
      pCombo->setCurrentIndex(0);
    }
    --m_pImpl->filling;
  }
  SigAppearanceStyle* pStyle = SelectedStyle();
  if (!pStyle) return;
  // Colour and face come from the signature field and not from the saved style, so they are set on
  // whichever style is chosen before it is drawn.
  pStyle->textColor = m_pImpl->textColor;
  pStyle->fontFace = m_pImpl->fontFace;
  if (m_pImpl->preview) m_pImpl->preview->ApplyStyle(*pStyle);
  EnableDlgItem(kLocation, pStyle->showLocation);
  QComboBox* pReason = Combo(kReason);
  EnableDlgItem(kReason, pStyle->showReason);
  if (pReason) {
    ++m_pImpl->filling;
    // Index -1 also empties the edit field, so a style without a reason leaves the reason empty;
    // otherwise the first list entry is chosen again.
    pReason->setCurrentIndex(pStyle->showReason ? 0 : -1);
    --m_pImpl->filling;
    // Called after the counter is lowered, since it does nothing while filling.
    OnReasonEdited();
  }
}

void CSG_SignDocDlg::OnReasonEdited() {
  // The edit signal comes here directly, so the check in OnCommand does not cover it.
  if (m_pImpl->filling) return;
  QComboBox* pReason = Combo(kReason);
  m_pImpl->reason = pReason ? platform::FromQString(pReason->currentText()) : CFX_WideString();
  if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetReasonText(&m_pImpl->reason, 1);
}

void CSG_SignDocDlg::InitTexts() {
  IReader_RegistryManager* pRegistry = GetApp() ? GetApp()->GetRegistryManager() : nullptr;
  CFX_WideString location, reasonText;
  int reasonIndex = -1;
  if (pRegistry) {
    pRegistry->GetString(location, u"Signature", u"Location", u"");
    // A stored list index wins; the stored text is read only when there is none. An index outside
    // the list changes nothing and leaves the first entry chosen by OnInitDialog.
    reasonIndex = pRegistry->GetInt(u"Signature", u"ReasonIndex", -1);
    if (reasonIndex == -1) pRegistry->GetString(reasonText, u"Signature", u"Reason", u"");
  }
  QComboBox* pReason = Combo(kReason);
  ++m_pImpl->filling;
  if (pReason && reasonIndex >= 0 && reasonIndex < pReason->count()) pReason->setCurrentIndex(reasonIndex);
  if (pReason && !reasonText.IsEmpty()) {
    // A remembered text found in the list selects that entry; any other goes into the edit field
    // as typed text.
    const int found = pReason->findText(platform::ToQString(reasonText));
    if (found >= 0) {
      pReason->setCurrentIndex(found);
    } else {
      pReason->setEditText(platform::ToQString(reasonText));
    }
  }
  m_pImpl->reason = pReason ? platform::FromQString(pReason->currentText()) : reasonText;
  if (!location.IsEmpty()) {
    m_pImpl->location = location;
    SetDlgItemText(kLocation, location);
  }
  --m_pImpl->filling;
  if (CSG_SignaturePreview* pPreview = Preview()) {
    // Reason and location go to the preview before the style and the certificate are applied to it
    // below.
    pPreview->SetReasonText(&m_pImpl->reason, 0);
    pPreview->SetLocationText(&m_pImpl->location, 0);
  }
  platform::PCCERT_CONTEXT pCert = SelectedCertificate();
  UpdatePasswordRow(pCert);
  if (m_nMode != kCertifyInvisible) {
    if (SigAppearanceStyle* pStyle = SelectedStyle()) {
      pStyle->textColor = m_pImpl->textColor;
      pStyle->fontFace = m_pImpl->fontFace;
      if (m_pImpl->preview) m_pImpl->preview->ApplyStyle(*pStyle);
    }
    if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetSignerCertificate(pCert, 1);
  }
}

BOOL CSG_SignDocDlg::OnCommand(UINT id, UINT code) {
  // Only the change messages are muted while filling; the buttons below still respond.
  if (!m_pImpl->filling) {
    if (id == kSignAs && code == platform::CBN_SELCHANGE) {
      OnSignerChanged();
      return TRUE;
    }
    if (id == kAppearanceType && code == platform::CBN_SELCHANGE) {
      OnAppearanceTypeChanged();
      return TRUE;
    }
    if (id == kReason && code == platform::CBN_SELCHANGE) {
      OnReasonEdited();
      return TRUE;
    }
    if (id == kLocation && code == platform::EN_CHANGE) {
      m_pImpl->location = GetDlgItemText(kLocation);
      if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetLocationText(&m_pImpl->location, 1);
      return TRUE;
    }
  }
  if (id == kInfo && code == BN_CLICKED) {
    if (platform::PCCERT_CONTEXT pCert = SelectedCertificate())
      platform::CryptUIDlgViewContext(platform::CERT_STORE_CERTIFICATE_CONTEXT, pCert, GetSafeHwnd(), nullptr, 0,
                                      nullptr);
    return TRUE;
  }
  if (id == kSignButton && code == BN_CLICKED) {
    OnSign();
    return TRUE;
  }
  return CPDE_DialogEx::OnCommand(id, code);
}

// Confirming through the base class takes the same checks as the Sign button, so the dialog cannot
// close with an unfilled request.
void CSG_SignDocDlg::OnOK() { OnSign(); }

// Empty texts are not written, so the previously stored ones remain.
void CSG_SignDocDlg::SaveReasonAndLocation() {
  IReader_RegistryManager* pRegistry = GetApp() ? GetApp()->GetRegistryManager() : nullptr;
  if (!pRegistry) return;
  if (!m_pImpl->location.IsEmpty()) pRegistry->WriteString(u"Signature", u"Location", m_pImpl->location.c_str());
  if (m_pImpl->reason.IsEmpty()) return;
  QComboBox* pReason = Combo(kReason);
  // Prefix match from the start, case ignored, as the list box's own search does.
  const int found = pReason ? pReason->findText(platform::ToQString(m_pImpl->reason), Qt::MatchStartsWith) : -1;
  if (found >= 0)
    pRegistry->WriteInt(u"Signature", u"ReasonIndex", found);
  else
    pRegistry->WriteString(u"Signature", u"Reason", m_pImpl->reason.c_str());
}

// Every early return leaves the dialog open and the request untouched, so the user can correct the
// input and try again.
void CSG_SignDocDlg::OnSign() {
  IPDE_App* pApp = GetApp();
  // Read again from the controls, so the request gets what is shown now, whether or not a change
  // message was handled.
  m_pImpl->location = GetDlgItemText(kLocation);
  if (QComboBox* pReason = Combo(kReason)) m_pImpl->reason = platform::FromQString(pReason->currentText());
  platform::PCCERT_CONTEXT pCert = SelectedCertificate();
  if (!pCert) {
    sign_dlg::ShowMessage(pApp, sign_dlg::Text(pApp, 20271), 16, this);
    return;
  }
  {
    // A file ID's password: compared here, then wiped, never kept or logged.
    CFX_WideString path, expected;
    if (FindSignDigitalIdFile(pApp, pCert, path, expected)) {
      auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kPassword));
      QString typedText = pEdit ? pEdit->text() : QString();
      CFX_WideString typed = platform::FromQString(typedText);
      typedText.fill(u'\0');
      // Both answers are taken before the texts are wiped; afterwards only these two flags are
      // used.
      const bool empty = typed.IsEmpty();
      const bool match = typed == expected;
      WipeSecret(typed);
      WipeSecret(expected);
      if (empty || !match) {
        sign_dlg::ShowMessage(pApp, sign_dlg::Text(pApp, empty ? 20102 : 20308), 16, this);
        return;
      }
      if (pEdit) pEdit->clear();
    }
  }
  SaveReasonAndLocation();
  // Certifying invisibly uses no style, and the request's style, location and reason then stay as
  // the caller left them.
  SigAppearanceStyle* pStyle = m_nMode != kCertifyInvisible ? SelectedStyle() : nullptr;
  if (m_pRequest && pStyle) {
    // The dialog's styles end with the dialog, so the request gets a copy. A style object it
    // already has is filled in place, which keeps pointers to it valid.
    if (m_pRequest->style)
      m_pRequest->style->CopyFrom(*pStyle);
    else
      m_pRequest->style = pStyle->Clone();
    if (pStyle->showLocation) m_pRequest->location = std::make_unique<CFX_WideString>(m_pImpl->location);
    if (pStyle->showReason) m_pRequest->reason = std::make_unique<CFX_WideString>(m_pImpl->reason);
  }
  if (m_pRequest) {
    // Releases the reference of an earlier run before taking a new one; the list's own reference
    // is still freed by Impl.
    if (m_pRequest->certificate) platform::CertFreeCertificateContext(m_pRequest->certificate);
    m_pRequest->certificate = platform::CertDuplicateCertificateContext(pCert);
    const int lock = IsDlgButtonChecked(kLock) == platform::BST_CHECKED ? 1 : 0;
    if (m_nMode == kSign) {
      m_pRequest->permission = lock;
    } else {
      QComboBox* pPermitted = Combo(kPermitted);
      // List positions count from 0 and permissions from 1: the first entry gives 1, the third 3,
      // and no selection counts as the first. When signing, the value is just the lock box, 0 or
      // 1.
      m_pRequest->permission = (pPermitted ? std::max(pPermitted->currentIndex(), 0) : 0) + 1;
    }
    m_pRequest->lock = lock;
    // Ownership moves to the request, so the dialog has no store from here on and must not use it
    // again.
    m_pRequest->store = std::move(m_pImpl->store);
  }
  // LoadStyles finds the style again by this title the next time the dialog opens.
  if (pStyle && m_pModule) m_pModule->SetDefaultSigStyles(pStyle->title);
  EndDialog(IDOK);
}
