/*
 * Edits one signature style through the dialog's controls and mirrors the graphic, text, opacity
 * and direction choices in a preview, while the record keeps its old values until OK. LoadStyle
 * copies the record into the controls at start; commands, slider signals and spin notifications
 * then go to the preview alone, and OnOK reads the controls back, checks them and writes the
 * record. A picture picked from a file waits in Impl until that moment. Because setting a control
 * from code can fire the same signals as the user does, m_bLoading marks the stretches in which
 * the slider's changes are to be ignored.
 */
#include "security/sign/CSG_CfgStyleDlg.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

#include "api/IPDE_App.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/win_window_types.h"
#include "platform/ui/qt_string.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigStyleData.h"
#include "security/sign/CSG_SignatureCtrl.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/sign_dialog_texts.h"

namespace {

constexpr UINT kTitle = 20208;
constexpr UINT kPreview = 20200;
// The three radio buttons have consecutive ids, and CheckRadioButton is given the first and last
// as a range, so kNoGraphic, kImported and kName must stay together and in this order.
constexpr UINT kNoGraphic = 20209;
constexpr UINT kImported = 20210;
constexpr UINT kName = 20211;
constexpr UINT kBrowse = 20212;
constexpr UINT kTrack = 20259;
constexpr UINT kOpacity = 20325;
constexpr UINT kSpin = 20326;
constexpr UINT kShowName = 20214;
constexpr UINT kShowLocation = 20215;
constexpr UINT kShowDN = 20216;
constexpr UINT kShowLogo = 20217;
constexpr UINT kShowDate = 20218;
constexpr UINT kShowReason = 20219;
constexpr UINT kShowLabels = 20220;
constexpr UINT kDirection = 20221;

CFX_WideString Percent(int value) { return CFX_WideString::FormatInteger(value) + u"%"; }

}  // namespace

// The two control pointers stay null until the factories have run, so every use tests them first.
// Only the pending picture is owned here.
struct CSG_CfgStyleDlg::Impl {
  CSG_SignatureCtrl* preview = nullptr;
  CPDE_CMDlg_NumberEdit* opacity = nullptr;
  std::unique_ptr<CFX_DIBitmap> pending;  // chosen with Browse, not yet the style's
};

CSG_CfgStyleDlg::CSG_CfgStyleDlg(CSG_SigStyleData* pStyles, CSG_Module* pModule, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE,
                    TRUE),
      m_pImpl(std::make_unique<Impl>()),
      m_pStyles(pStyles),
      m_pModule(pModule) {
  // The factories are set in the constructor so that they are in place before the controls are
  // built; each also records the typed pointer that the other methods use.
  SetControlFactory(kPreview, [this](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
    m_pImpl->preview = new CSG_SignatureCtrl(m_pModule, u"Helvetica", p);
    return m_pImpl->preview;
  });
  // The opacity track lets the dialog's background show around it.
  SetControlFactory(kTrack, CPDE_SliderCtrl::Factory());
  SetControlFactory(kOpacity, [this](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
    m_pImpl->opacity = new CPDE_CMDlg_NumberEdit(p);
    m_pImpl->opacity->SetApp(GetApp());
    return m_pImpl->opacity;
  });
}

// Defined here, where Impl is complete, because unique_ptr cannot delete the type that the header
// only declares.
CSG_CfgStyleDlg::~CSG_CfgStyleDlg() = default;

CSG_SignaturePreview* CSG_CfgStyleDlg::Preview() const {
  return m_pImpl->preview ? m_pImpl->preview->GetPreview() : nullptr;
}

QSlider* CSG_CfgStyleDlg::Track() const { return qobject_cast<QSlider*>(GetDlgItem(kTrack)); }

// Yields a percentage within 0 and 100 whatever was typed, and full opacity while the edit control
// does not exist.
int CSG_CfgStyleDlg::GetOpacityValue() const {
  return m_pImpl->opacity ? std::clamp(m_pImpl->opacity->GetIntValue(), 0, 100) : 100;
}

CFX_DIBitmap* CSG_CfgStyleDlg::GetPendingGraphic() const { return m_pImpl->pending.get(); }

BOOL CSG_CfgStyleDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  IPDE_App* pApp = GetApp();
  if (m_pImpl->preview) m_pImpl->preview->SubclassControl();
  sign_dlg::FillComboFromList(qobject_cast<QComboBox*>(GetDlgItem(kDirection)), sign_dlg::Text(pApp, 20055), false);
  if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kDirection))) pCombo->setCurrentIndex(0);
  if (m_pImpl->opacity) {
    m_pImpl->opacity->SetMinValue(0);
    m_pImpl->opacity->SetMaxValue(100);
    m_pImpl->opacity->m_cSuffix = '%';
    SetDlgItemText(kOpacity, u"100%");
    // Runs when editing ends, not at each key, so a half-typed number is left alone.
    connect(m_pImpl->opacity, &QLineEdit::editingFinished, this, [this] { SetOpacity(GetOpacityValue(), false); });
  }
  if (QSlider* pTrack = Track()) {
    // Range and default are set before the signals are connected, so these calls do not reach
    // SetOpacity.
    pTrack->setRange(0, 100);
    pTrack->setValue(100);
    connect(pTrack, &QSlider::sliderReleased, this, [this] { SetOpacity(Track()->value(), true); });
    connect(pTrack, &QSlider::valueChanged, this, [this](int value) {
      if (!m_bLoading) SetOpacity(value, true);
    });
  }
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kSpin)))
    pSpin->SetBuddy(m_pImpl->opacity, false, true);
  // Comes last: it needs the filled direction list to limit the index, and the opacity range to be
  // in place. Without a record the defaults set above remain.
  LoadStyle();
  return TRUE;
}

void CSG_CfgStyleDlg::LoadStyle() {
  if (!m_pStyle) return;
  m_bLoading = true;
  SetDlgItemText(kTitle, m_pStyle->title);
  // Mode 1 is the imported picture and 2 the name; any other stored value falls back to no
  // graphic.
  const UINT radio = m_pStyle->graphicMode == 1 ? kImported : m_pStyle->graphicMode == 2 ? kName : kNoGraphic;
  CheckRadioButton(kNoGraphic, kName, radio);
  EnableGraphicControls(m_pStyle->graphicMode == 1);
  CheckDlgButton(kShowName, m_pStyle->showName ? 1 : 0);
  CheckDlgButton(kShowLocation, m_pStyle->showLocation ? 1 : 0);
  CheckDlgButton(kShowDN, m_pStyle->showDN ? 1 : 0);
  CheckDlgButton(kShowLogo, m_pStyle->showLogo ? 1 : 0);
  CheckDlgButton(kShowDate, m_pStyle->showDate ? 1 : 0);
  CheckDlgButton(kShowReason, m_pStyle->showReason ? 1 : 0);
  CheckDlgButton(kShowLabels, m_pStyle->showLabels ? 1 : 0);
  // The stored number is limited before display, so a record holding 130 appears as 100% on both
  // the edit and the slider.
  const int opacity = std::clamp(m_pStyle->imageOpacity, 0, 100);
  SetDlgItemText(kOpacity, Percent(opacity));
  if (QSlider* pTrack = Track()) pTrack->setValue(opacity);
  // The whole style reaches the preview in one call; the slider move just above was kept from
  // sending its own update by m_bLoading.
  if (m_pImpl->preview) m_pImpl->preview->ApplyStyle(*m_pStyle);
  if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kDirection)))
    pCombo->setCurrentIndex(std::clamp(m_pStyle->textDirection, 0, pCombo->count() - 1));
  m_bLoading = false;
}

void CSG_CfgStyleDlg::EnableGraphicControls(bool imported) {
  EnableDlgItem(kBrowse, imported);
  EnableDlgItem(kTrack, imported);
  EnableDlgItem(kOpacity, imported);
  EnableDlgItem(kSpin, imported);
}

// Meeting point of edit, slider and spin: it limits the value, brings both controls into line and
// then updates the preview. For example, 150 becomes 100, and the edit is rewritten if it does not
// already read 100%.
void CSG_CfgStyleDlg::SetOpacity(int value, bool fromTrack) {
  value = std::clamp(value, 0, 100);
  m_bLoading = true;
  if (fromTrack || GetDlgItemText(kOpacity) != Percent(value)) SetDlgItemText(kOpacity, Percent(value));
  // Moving the slider emits valueChanged, whose handler would call back into this method;
  // m_bLoading stops that round trip.
  if (QSlider* pTrack = Track(); pTrack && pTrack->value() != value) pTrack->setValue(value);
  m_bLoading = false;
  if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetImage(nullptr, value, 1);
}

// Stepping up from 100 gives 101, which SetOpacity limits to 100 again, so the ends need no test
// here.
void CSG_CfgStyleDlg::StepOpacity(int delta) { SetOpacity(GetOpacityValue() + delta, false); }

LRESULT CSG_CfgStyleDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NOTIFY carries different structures that all begin with the same header, so iDelta may be
  // read only after id and code have shown that this is the spin's notification.
  if (message == WM_NOTIFY && lParam) {
    const auto* pChange = reinterpret_cast<const NMUPDOWN*>(lParam);
    if (pChange->hdr.idFrom == kSpin && pChange->hdr.code == UDN_DELTAPOS) {
      // The spin moves the percentage within 0 and 100 (up is up).
      StepOpacity(pChange->iDelta < 0 ? 1 : -1);
      // In the Win32 protocol a nonzero answer to UDN_DELTAPOS refuses the control's own position
      // change; the percentage has already been moved by StepOpacity.
      return 1;
    }
  }
  return CPDE_DialogEx::OnMessage(message, wParam, lParam);
}

// Changes the buttons and the preview only. The modes 0, 1 and 2 passed on here match those
// LoadStyle reads and OnOK stores.
void CSG_CfgStyleDlg::OnGraphicMode(UINT id) {
  CheckRadioButton(kNoGraphic, kName, id);
  EnableGraphicControls(id == kImported);
  if (CSG_SignaturePreview* pPreview = Preview())
    pPreview->SetGraphicMode(id == kImported ? 1 : id == kName ? 2 : 0, 1);
}

void CSG_CfgStyleDlg::OnBrowse() {
  platform::IModalService* pModal = platform::GetModalService();
  if (!pModal) return;
  platform::FileDialogOptions options;
  options.filter = sign_dlg::Text(GetApp(), 20059);
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  // A cancelled dialog or an empty list returns before LoadGraphicFile, so a picture chosen
  // earlier stays pending.
  if (!pModal->GetOpenFileName(this, options, &files, &filterIndex) || files.empty()) return;
  LoadGraphicFile(files.front());
}

// The earlier pending picture is replaced even when opening or decoding fails. OnOK then falls
// back to the picture the style already holds, or refuses the imported mode if there is none.
bool CSG_CfgStyleDlg::LoadGraphicFile(const CFX_WideString& path) {
  QFile file(platform::ToQString(path));
  std::unique_ptr<CFX_DIBitmap> bitmap;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    bitmap = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
  // A file the engine cannot read leaves no pending picture.
  m_pImpl->pending = std::move(bitmap);
  if (m_pImpl->pending)
    if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetImage(m_pImpl->pending.get(), GetOpacityValue(), 1);
  return m_pImpl->pending != nullptr;
}

BOOL CSG_CfgStyleDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    CSG_SignaturePreview* pPreview = Preview();
    const int on = IsDlgButtonChecked(id) == platform::BST_CHECKED ? 1 : 0;
    switch (id) {
      case kNoGraphic:
      case kImported:
      case kName:
        // Acts only for the button that is now checked, so a click notification from an unchecked
        // one cannot switch the mode.
        if (on) OnGraphicMode(id);
        return TRUE;
      case kBrowse:
        OnBrowse();
        return TRUE;
      case kShowName:
        if (pPreview) pPreview->SetShowName(on, 1);
        return TRUE;
      case kShowLocation:
        if (pPreview) pPreview->SetShowLocation(on, 1);
        return TRUE;
      case kShowDN:
        if (pPreview) pPreview->SetShowDistinguishedName(on, 1);
        return TRUE;
      case kShowLogo:
        if (pPreview) pPreview->SetShowLogo(on, 1);
        return TRUE;
      case kShowDate:
        if (pPreview) pPreview->SetShowDate(on, 1);
        return TRUE;
      case kShowReason:
        if (pPreview) pPreview->SetShowReason(on, 1);
        return TRUE;
      case kShowLabels:
        if (pPreview) pPreview->SetShowLabels(on, 1);
        return TRUE;
      default:
        break;
    }
  }
  if (id == kDirection && code == platform::CBN_SELCHANGE) {
    if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kDirection)))
      if (CSG_SignaturePreview* pPreview = Preview()) pPreview->SetTextDirection(pCombo->currentIndex(), 1);
    return TRUE;
  }
  return CPDE_DialogEx::OnCommand(id, code);
}

// All checks come before the first write to the record, so a refused OK leaves the style untouched
// and the dialog open for correction.
void CSG_CfgStyleDlg::OnOK() {
  if (!m_pStyle) {
    EndDialog(IDCANCEL);
    return;
  }
  IPDE_App* pApp = GetApp();
  CFX_WideString title = GetDlgItemText(kTitle);
  if (!title.IsEmpty()) {
    // The record being edited is passed along with the title, so that the collection can tell it
    // from the other styles.
    if (m_pStyles && m_pStyles->TitleExists(title, m_pStyle)) {
      sign_dlg::ShowMessage(pApp, sign_dlg::TextWith(pApp, 20281, title), 64, this);
      return;
    }
  } else {
    // An empty title is not refused but replaced by a standard text followed by the date text;
    // this made-up title does not go through the duplicate check.
    title = sign_dlg::Text(pApp, 20056) + u" " + GetSignDateText(pApp, 1);
  }
  const bool imported = IsDlgButtonChecked(kImported) == platform::BST_CHECKED;
  // Either a newly picked picture or the one already in the style satisfies the imported mode.
  if (imported && !m_pImpl->pending && !m_pStyle->image) {
    sign_dlg::ShowMessage(pApp, sign_dlg::Text(pApp, 20279), 64, this);
    return;
  }
  if (imported) {
    m_pStyle->graphicMode = 1;
  } else {
    // No picture is kept without the imported graphic.
    m_pStyle->graphicMode = IsDlgButtonChecked(kName) == platform::BST_CHECKED ? 2 : 0;
    m_pStyle->image.reset();
    m_pImpl->pending.reset();
  }
  auto flag = [this](UINT id) { return IsDlgButtonChecked(id) == platform::BST_CHECKED ? 1 : 0; };
  m_pStyle->showName = flag(kShowName);
  m_pStyle->showLocation = flag(kShowLocation);
  m_pStyle->showDN = flag(kShowDN);
  m_pStyle->showLogo = flag(kShowLogo);
  m_pStyle->showDate = flag(kShowDate);
  m_pStyle->showReason = flag(kShowReason);
  m_pStyle->showLabels = flag(kShowLabels);
  m_pStyle->imageOpacity = GetOpacityValue();
  m_pStyle->title = title;
  // A combo box without a selection reports -1, which is stored as direction 0.
  if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kDirection)))
    m_pStyle->textDirection = std::max(pCombo->currentIndex(), 0);
  // Ownership passes to the record only when something new was picked; otherwise the style keeps
  // its existing picture.
  if (m_pStyle->graphicMode == 1 && m_pImpl->pending) m_pStyle->image = std::move(m_pImpl->pending);
  EndDialog(IDOK);
}
