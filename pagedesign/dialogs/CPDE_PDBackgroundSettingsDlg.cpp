/*
 * Sets up a page background, a colour or a page from a file, with a preview, and adds it to the
 * document or updates the existing one. DoModal settles add or update, OnInitDialog fills the
 * controls, and the handlers write changes into GetSettings and repaint. The sign of m_Scale
 * carries the scale mode: -0.5 is 50 percent relative to the page, 0.5 is 50 percent absolute.
 * While m_bReady is 0 the edit and slider handlers return at once, so filling controls does not
 * count as input. OnOKClicked applies the result to the document.
 */
#include "pagedesign/dialogs/CPDE_PDBackgroundSettingsDlg.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/CPDE_BackGroundAppOptDlg.h"
#include "pagedesign/dialogs/CPDE_PDExistElementDlg.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/dialogs/profile_formats.h"
#include "pagedesign/dialogs/source_settings_dialogs.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/source/PreviewSource.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr FX_WCHAR kDegree = 176;
constexpr UINT kAddCaption = 4451, kUpdateCaption = 4452;
constexpr UINT kKindText = 4466, kNoBackgroundText = 4409, kEmptyText = 4516, kMissingSourceText = 4003,
               kInvalidRangeText = 6181;

// Edits hold percentages and settings hold fractions, so values are compared with a tolerance. An
// exact test could take the rounding of the division by 100 for a change and repaint for nothing.
bool Differs4(float a, float b) { return !NearlyEqual4(a, b); }
bool Differs3(float a, float b) { return !NearlyEqual3(a, b); }

// "/a/b.pdf" gives "b.pdf"; a name without a slash is returned whole.
CFX_WideString FileNameOnly(const CFX_WideString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

CPDE_PDBackgroundSettingsDlg::CPDE_PDBackgroundSettingsDlg(IPDE_PEDocument* pDoc, int mode,
                                                           CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner),
      m_Panel(pModule, this),
      m_Preview(pDoc, pModule),
      m_Mode(mode),
      m_OpacityEdit(pModule),
      m_RelativeEdit(pModule),
      m_RotationEdit(pModule),
      m_AbsoluteEdit(pModule),
      m_Element(pDoc, pModule ? pModule->GetUIMgr() : nullptr),
      m_pDocument(pDoc),
      m_pModule(pModule),
      m_Profiles(pModule, PDE_ProfileKind::Background) {
  // The factories have to be registered before the dialog creates its controls. m_pSlider and
  // m_pColorButton are filled in through them, which is why later code tests both pointers for
  // null.
  SetControlFactory(kSlider, CPDE_SliderCtrl::Factory(&m_pSlider));
  SetControlFactory(kColor, CPDE_ColorButton::Factory(&m_pColorButton));
  SetControlFactory(kPreview, m_Preview.Factory());
  SetControlFactory(kOpacity, m_OpacityEdit.Factory());
  SetControlFactory(kRelativeScale, m_RelativeEdit.Factory());
  SetControlFactory(kRotation, m_RotationEdit.Factory());
  SetControlFactory(kAbsoluteScale, m_AbsoluteEdit.Factory());
  SetControlFactory(kOptionsLink, m_OptionsLink.Factory());
  SetControlFactory(kRangeLink, m_RangeLink.Factory());
  m_Profiles.Attach(this, kProfiles, kDeleteProfile);
}

CPDE_PDBackgroundSettingsDlg::~CPDE_PDBackgroundSettingsDlg() = default;

void CPDE_PDBackgroundSettingsDlg::Log(const char* text) {
  if (IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr) pApp->WriteLog(CFX_WideString::FromUTF8(text));
}

int CPDE_PDBackgroundSettingsDlg::DoModal() {
  // The search runs before the dialog is built because its outcome can change m_Mode, and
  // SetUpControls picks the caption by m_Mode.
  const int found = m_Element.Find(&m_View, FALSE);
  if (found == kPDE_FindCancelled) return IDCANCEL;
  // Mode 1 updates and mode 0 adds. With nothing to update, the user may go on by adding a
  // background instead.
  if (found != kPDE_FindFound && m_Mode == 1) {
    if (PageDesignMessage(m_pModule, kNoBackgroundText, MB_YESNO | MB_ICONQUESTION) != IDYES) return IDCANCEL;
    m_Mode = 0;
  } else if (found == kPDE_FindFound && m_Mode == 0) {
    CPDE_PDExistElementDlg prompt(m_pModule, this);
    prompt.SetKind(m_pModule ? m_pModule->LoadText(kKindText) : CFX_WideString());
    // Here IDCANCEL does not stop the run: it means adding a new background, and m_Element is
    // reset first. IDOK switches to updating, and any other answer returns 0 without showing the
    // settings dialog.
    const int answer = prompt.DoModal();
    if (answer == IDOK) {
      m_Mode = 1;
    } else if (answer == IDCANCEL) {
      m_Mode = 0;
      m_Element.Reset();
    } else {
      return 0;
    }
  }
  return platform::CDialogEx::DoModal();
}

BOOL CPDE_PDBackgroundSettingsDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  SetUpControls();
  FillFromSettings();
  TranslatePageDesignDialog(m_pModule, this);
  // Set last, after the controls have been given their values, so that from here on edits reach
  // the settings.
  m_bReady = 1;
  return TRUE;
}

BOOL CPDE_PDBackgroundSettingsDlg::IsChecked(UINT id) const {
  return IsDlgButtonChecked(id) == platform::BST_CHECKED ? TRUE : FALSE;
}

void CPDE_PDBackgroundSettingsDlg::Enable(std::initializer_list<UINT> ids, BOOL enable) {
  for (UINT id : ids) EnableDlgItem(id, enable);
}

bool CPDE_PDBackgroundSettingsDlg::HasMultiPagePdf() const {
  PreviewSource* pSource = m_View.GetSource();
  return pSource && pSource->GetSourceKind() == 2 && pSource->GetSourcePageCount() > 1;
}

void CPDE_PDBackgroundSettingsDlg::SetUpControls() {
  SetWindowText(m_pModule ? m_pModule->LoadText(m_Mode == 1 ? kUpdateCaption : kAddCaption) : CFX_WideString());
  SetSpinBuddy(this, kPageSpin, GetDlgItem(kPageNumber));
  PlacePanelInSlot(this, kPanelSlot, &m_Panel);
  m_Preview.SetElementFilter(this);
  m_Preview.PreSubclassWindow();
  SetSpinBuddy(this, kPreviewSpin, GetDlgItem(kPreviewPage));
  SetDlgItemInt(kPreviewPage, 1);
  SetUpNumberEdit(m_RotationEdit, -100000, 100000, kDegree, 0);
  // The relative range starts at 1 because 0 percent would store a scale of -0, which is not below
  // zero and would be read as absolute the next time.
  SetUpNumberEdit(m_RelativeEdit, 1, 100, u'%', 100);
  SetUpNumberEdit(m_AbsoluteEdit, 0, 100, u'%', 100);
  SetUpNumberEdit(m_OpacityEdit, 0, 100, u'%', 100);
  SetSpinBuddy(this, kRotationSpin, &m_RotationEdit);
  SetSpinBuddy(this, kRelativeSpin, &m_RelativeEdit);
  SetSpinBuddy(this, kAbsoluteSpin, &m_AbsoluteEdit);
  SetSpinBuddy(this, kOpacitySpin, &m_OpacityEdit);
  ConnectOpacitySlider(this, m_pSlider, [this] { OnSliderMoved(); });
  // The page field stays disabled until ShowSource finds a source with more than one page.
  Enable({kPageNumber, kPageSpin}, FALSE);
  NotifyKillFocus(this, kPageNumber);
  NotifyKillFocus(this, kPreviewPage);
  m_Preview.AddPreDraw(&m_View);
  m_View.SetSettings(&GetSettings());
  InstallDialogKeyFilter(this, [this](QWidget* pTarget, QKeyEvent* pEvent) { return OnKey(pTarget, pEvent); });
  // The choice is kept by the module, so it carries over from an earlier opening of the dialog.
  if (m_pModule && m_pModule->IsBackgroundPreviewHidden())
    SetCollapsed(TRUE);
  else
    CheckDlgButton(kShowPreview, platform::BST_CHECKED);
}

void CPDE_PDBackgroundSettingsDlg::FillFromSettings() {
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  SetDlgItemInt(kPageNumber, 1);
  const bool file = !s.m_SourceFile.fileName.IsEmpty();
  ShowSource(file);
  if (file) SetDlgItemText(kFileName, s.m_SourceFile.fileName);
  if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
  // The sign of the stored scale picks the mode. A scale of -0.75 shows 75 in the relative edit
  // and 100 in the absolute one; 0.4 shows 40 in the absolute edit and 100 in the relative one.
  ApplyScaleMode(s.m_Scale < 0);
  if (IsChecked(kRelative)) {
    m_AbsoluteEdit.SetValue(100);
    m_RelativeEdit.SetValue(s.m_Scale * -100);
  } else {
    m_RelativeEdit.SetValue(100);
    m_AbsoluteEdit.SetValue(s.m_Scale * 100);
  }
  m_RotationEdit.SetValue(s.m_Rotation);
  if (m_pSlider) m_pSlider->setValue(static_cast<int>(s.m_Opacity * 100));
  m_OpacityEdit.SetValue(s.m_Opacity * 100);
  ShowAlignment(s.m_Alignment, &m_Panel, &m_Preview);
  m_Profiles.Fill();
}

// ---- Source and scale -------------------------------------------------------

void CPDE_PDBackgroundSettingsDlg::ShowSource(bool file) {
  // Switches the controls between colour and file without touching m_SourceKind, which callers set
  // themselves. It ends by reapplying the scale mode, so it can change m_Scale once m_bReady is
  // set.
  CheckRadioButton(kColorSource, kFileSource, file ? kFileSource : kColorSource);
  EnableDlgItem(kColor, file ? FALSE : TRUE);
  Enable({kFileName, kBrowse, kAbsoluteScale, kAbsoluteSpin}, file ? TRUE : FALSE);
  Enable({kPageNumber, kPageSpin}, file && HasMultiPagePdf() ? TRUE : FALSE);
  ApplyScaleMode(IsChecked(kRelative) ? true : false);
}

void CPDE_PDBackgroundSettingsDlg::ApplyScaleMode(bool relative) {
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  // Switching from absolute 0.5 to relative with 80 in the relative edit first shows 50 in the
  // absolute edit, then stores -0.8. The order matters: once the active edit has stored its scale,
  // the old one is gone.
  ShowScaleChoice(this, relative, !relative);
  // The other edit shows the scale in its own terms; the active one then
  // decides the scale.
  if (relative) {
    m_AbsoluteEdit.SetValue(s.m_Scale * 100);
    OnRelativeChanged(false);
  } else {
    m_RelativeEdit.SetValue(s.m_Scale * -100);
    OnAbsoluteChanged(false);
  }
}

void CPDE_PDBackgroundSettingsDlg::OnRelativeClicked() {
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  if (IsChecked(kRelative)) {
    ApplyScaleMode(true);
    // ApplyScaleMode stores the scale from the held value and only past a tolerance; this line
    // stores exactly what the edit gives.
    s.m_Scale = -m_RelativeEdit.GetValue() / 100;
  } else if (s.m_SourceKind == 3) {
    ApplyScaleMode(false);
    s.m_Scale = m_AbsoluteEdit.GetValue() / 100;
  } else {
    // Without a file source there is no absolute scale to change to, so m_Scale keeps its value
    // and just the relative controls are disabled.
    Enable({kRelativeScale, kRelativeSpin}, FALSE);
  }
  Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnRelativeChanged(bool leaving) {
  if (!m_bReady) return;
  // Unchecking the box can come with the edit losing focus; without this test the late notice
  // would put a relative scale back over the absolute one.
  if (leaving && !IsChecked(kRelative)) return;
  const float value = leaving ? m_RelativeEdit.GetValue() : m_RelativeEdit.ReadHeldValue();
  if (!Differs4(-value / 100, GetSettings().m_Scale)) return;
  GetSettings().m_Scale = -value / 100;
  Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnAbsoluteChanged(bool leaving) {
  if (!m_bReady) return;
  const float value = leaving ? m_AbsoluteEdit.GetValue() : m_AbsoluteEdit.ReadHeldValue();
  const float scale = value / 100;
  if (leaving ? !Differs3(scale, GetSettings().m_Scale) : !Differs4(scale, GetSettings().m_Scale)) return;
  GetSettings().m_Scale = scale;
  Repaint();
}

// ---- Rotation and opacity -----------------------------------------------------

void CPDE_PDBackgroundSettingsDlg::OnRotationChanged(bool leaving) {
  if (!m_bReady) return;
  const float value = leaving ? m_RotationEdit.GetValue() : m_RotationEdit.ReadHeldValue();
  if (!Differs4(value, GetSettings().m_Rotation)) return;
  GetSettings().m_Rotation = value;
  Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnOpacityChanged(bool leaving) {
  if (!m_bReady) return;
  const float value = leaving ? m_OpacityEdit.GetValue() : m_OpacityEdit.ReadHeldValue();
  if (!Differs4(value / 100, GetSettings().m_Opacity)) return;
  // The slider holds whole percentages: 62.5 puts it at 62 while m_Opacity becomes 0.625. A change
  // signal from it at this point would reach OnSliderMoved and round the typed value down.
  SetSliderQuietly(m_pSlider, static_cast<int>(value));
  GetSettings().m_Opacity = value / 100;
  Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnSliderMoved() {
  if (!m_pSlider || !m_bReady) return;
  const int p = m_pSlider->value();
  if (!Differs4(p / 100.0f, GetSettings().m_Opacity)) return;
  // The edit has to accept the value first; if it refuses, m_Opacity stays as it was.
  if (!m_OpacityEdit.SetValue(static_cast<float>(p))) return;
  GetSettings().m_Opacity = p / 100.0f;
  Repaint();
}

// ---- Colour and file -------------------------------------------------------------

void CPDE_PDBackgroundSettingsDlg::OnColor() {
  if (ChooseButtonColor(m_pModule, this, m_pColorButton, &GetSettings().m_Color)) Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnBrowse() {
  CFX_WideString path;
  // A cancelled file choice or a source that fails to load ends without a repaint.
  if (!ChooseSourceFile(m_pModule, this, &path)) return;
  if (LoadChosenSource(this, &m_View, m_pModule, &GetSettings().m_SourceFile, path, FileNameOnly(path), true))
    Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnPageNumberChanged(bool leaving) {
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  if (!m_bReady || (!leaving && IsChecked(kColorSource))) return;
  // At least 1, because clamp needs an upper bound no smaller than its lower one and a view
  // without a source may report 0 pages.
  const int sourcePages = std::max(1, m_View.GetSourcePageCount());
  const int limit = leaving ? sourcePages : (s.m_SourceFile.fileKind == 2 ? sourcePages : 1);
  const int typed = GetDlgItemInt(kPageNumber);
  const int value = std::clamp(typed, 1, limit);
  // The field counts from 1 and pageIndex from 0. Typing 9 for a source of 5 pages puts 5 in the
  // field and selects index 4.
  if (value != typed) SetDlgItemInt(kPageNumber, value);
  if (value - 1 == s.m_SourceFile.pageIndex) return;
  if (s.m_SourceFile.fileKind == 2 || leaving) m_View.SetSourcePage(value - 1);
  Repaint();
}

// ---- Appearance, range, preview ----------------------------------------------------

void CPDE_PDBackgroundSettingsDlg::OnAppearanceOptions() {
  CPDE_BackGroundAppOptDlg dialog(m_pModule, this);
  dialog.m_OnScreen = GetSettings().m_OnScreen;
  dialog.m_OnPrint = GetSettings().m_OnPrint;
  // The dialog works on copies, so anything but OK leaves the settings alone. The preview is not
  // repainted here.
  if (dialog.DoModal() != IDOK) return;
  GetSettings().m_OnScreen = dialog.m_OnScreen;
  GetSettings().m_OnPrint = dialog.m_OnPrint;
}

void CPDE_PDBackgroundSettingsDlg::OnPageRange() {
  const int pages = m_pDocument ? m_pDocument->GetPageCount() : 0;
  // The members for all pages and subset are passed by address along with the range, so the
  // options dialog can start from the last choice.
  if (RunPageRangeOptions(m_pModule, this, pages, &GetSettings().m_PageRange, &m_RangeAllPages, &m_RangeSubset,
                          FALSE) == IDOK)
    Repaint();
}

void CPDE_PDBackgroundSettingsDlg::SetCollapsed(BOOL collapse) {
  // Keeps CollapsePreview from running twice in the same direction.
  if (collapse == m_bCollapsed) return;
  m_bCollapsed = collapse;
  CollapsePreview(m_pModule, this, kPreviewGroup, kPreview, kShowPreview, kCollapsePixels, collapse);
}

// ---- Profiles -----------------------------------------------------------------

PDE_BackgroundProfile CPDE_PDBackgroundSettingsDlg::MakeProfile() const {
  auto* self = const_cast<CPDE_PDBackgroundSettingsDlg*>(this);
  const _tagPDE_PD_BGSETTINGS& s = self->GetSettings();
  PDE_BackgroundProfile p;
  p.color = s.m_Color;
  p.onScreen = s.m_OnScreen;
  p.onPrint = s.m_OnPrint;
  // The edits are passed as well as the settings because m_Scale holds one scale at a time, while
  // a profile has both a relative and an absolute percentage.
  FillImageProfile(s.m_SourceKind, s.m_SourceFile, self->m_AbsoluteEdit, self->m_RotationEdit, self->m_OpacityEdit,
                   self->m_RelativeEdit, IsChecked(kRelative), s.m_Alignment, s.m_PageRange, &p);
  return p;
}

void CPDE_PDBackgroundSettingsDlg::LoadProfile(const PDE_BackgroundProfile& p) {
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  const int ready = m_bReady;
  // Stops the edit handlers from writing half-loaded values into the settings. The former value is
  // restored at the end, not 1, so a call made during set-up does not switch the handlers on
  // early.
  m_bReady = 0;
  s.m_Rotation = static_cast<float>(p.rotation);
  m_RotationEdit.SetValue(s.m_Rotation);
  m_OpacityEdit.SetValue(static_cast<float>(p.opacity));
  SetSliderQuietly(m_pSlider, static_cast<int>(p.opacity));
  s.m_Opacity = static_cast<float>(p.opacity / 100);
  m_RelativeEdit.SetValue(static_cast<float>(p.relativeScale));
  m_AbsoluteEdit.SetValue(static_cast<float>(p.absoluteScale));
  ShowScaleChoice(this, p.relative, !p.relative);
  s.m_OnScreen = p.onScreen;
  s.m_OnPrint = p.onPrint;
  TakeProfilePlacement(p, &s.m_Alignment, &s.m_PageRange);
  ShowAlignment(s.m_Alignment, &m_Panel, &m_Preview);
  s.m_SourceKind = p.nType;
  if (p.nType != 0) {
    s.m_SourceFile.fileName = p.fileName;
    ShowSource(true);
    if (PDE_CanReadFile(p.fileName)) {
      SetDlgItemText(kFileName, p.fileName);
      s.m_SourceFile.fileKind = p.sourceType;
      // Page and password are taken over for source type 2 alone.
      if (p.sourceType == 2) {
        s.m_SourceFile.pageIndex = p.page;
        s.m_SourceFile.password = p.password;
      }
      ShowProfileSource(this, &m_View, m_pModule, s.m_SourceFile);
    } else {
      // A source that cannot be read is dropped with a message, but the rest of the profile still
      // loads.
      s.m_SourceFile.fileName.Empty();
      PageDesignMessage(m_pModule, kMissingSourceText, MB_OK | MB_ICONINFORMATION);
    }
  } else {
    ShowSource(false);
    s.m_Color = p.color;
    if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
    SetDlgItemInt(kPageNumber, 1);
    Enable({kPageNumber, kPageSpin}, FALSE);
  }
  // ShowSource reapplies the scale mode: the loaded choice stands.
  ShowScaleChoice(this, p.relative, !p.relative && p.nType != 0);
  // Set a second time because ShowSource goes through ApplyScaleMode, which writes the previous
  // m_Scale into the edit that is not active. m_Scale then follows from the profile: relative 75
  // gives -0.75, absolute 40 gives 0.4.
  m_RelativeEdit.SetValue(static_cast<float>(p.relativeScale));
  m_AbsoluteEdit.SetValue(static_cast<float>(p.absoluteScale));
  s.m_Scale = p.relative ? static_cast<float>(-p.relativeScale / 100) : static_cast<float>(p.absoluteScale / 100);
  m_bReady = ready;
  Repaint();
}

void CPDE_PDBackgroundSettingsDlg::ResetToDefaults() {
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  const int ready = m_bReady;
  m_bReady = 0;
  s.Reset(m_pModule);
  if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
  SetDlgItemText(kFileName, s.m_SourceFile.fileName);
  m_AbsoluteEdit.SetValue(100);
  m_RelativeEdit.SetValue(100);
  m_RotationEdit.SetValue(0);
  m_OpacityEdit.SetValue(100);
  SetSliderQuietly(m_pSlider, static_cast<int>(s.m_Opacity * 100));
  ShowScaleChoice(this, true, false);
  // -1 is 100 percent relative to the page, matching the 100 just put into the relative edit.
  s.m_Scale = -1;
  SetDlgItemInt(kPageNumber, 1);
  ShowSource(false);
  ShowAlignment(s.m_Alignment, &m_Panel, &m_Preview);
  m_bReady = ready;
  Repaint();
}

void CPDE_PDBackgroundSettingsDlg::OnProfileChosen() {
  PDE_BackgroundProfile profile;
  // The callback lets the profile reader restore the defaults itself; LoadProfile runs only when a
  // profile was read.
  if (ReadChosenProfile(m_Profiles, ReadBackgroundProfile, &profile, [this] { ResetToDefaults(); }, &m_Preview))
    LoadProfile(profile);
}

// ---- Keys, commands, messages -------------------------------------------------------

bool CPDE_PDBackgroundSettingsDlg::OnKey(QWidget* pTarget, QKeyEvent* pEvent) {
  const int key = pEvent->key();
  // Tab moves from the last usable scale control into the position panel: from the relative edit
  // when relative scaling is on, from its check box when it is off. Shift+Tab keeps its normal way
  // back.
  if (key == Qt::Key_Tab && !(pEvent->modifiers() & Qt::ShiftModifier) &&
      ((pTarget == &m_RelativeEdit && IsChecked(kRelative)) ||
       (pTarget == GetDlgItem(kRelative) && !IsChecked(kRelative)))) {
    m_Panel.FocusVerticalDistance();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // These controls handle Enter themselves; elsewhere it confirms the dialog.
    if (pTarget == GetDlgItem(kColor) || pTarget == GetDlgItem(kBrowse) || pTarget == &m_OptionsLink) return false;
    OnOKClicked();
    return true;
  }
  return false;
}

BOOL CPDE_PDBackgroundSettingsDlg::OnCommand(UINT id, UINT code) {
  // The edit handlers run on each change and again when focus leaves. The flag tells them apart:
  // they use ReadHeldValue while typing and GetValue on leaving. Other codes from a listed control
  // do nothing but still count as handled.
  const bool changed = code == platform::EN_CHANGE, left = code == EN_KILLFOCUS;
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  switch (id) {
    case kColorSource:
      if (code == BN_CLICKED) {
        ShowSource(false);
        s.m_SourceKind = 0;
        // A colour background always scales relative to the page.
        if (!IsChecked(kRelative)) ApplyScaleMode(true);
        Repaint();
      }
      return TRUE;
    case kFileSource:
      if (code == BN_CLICKED) {
        // The kind is set before ShowSource and the repaint, so both already work with a file
        // source.
        s.m_SourceKind = 3;
        ShowSource(true);
        Repaint();
      }
      return TRUE;
    case kColor: if (code == BN_CLICKED) OnColor(); return TRUE;
    case kBrowse: if (code == BN_CLICKED) OnBrowse(); return TRUE;
    case kPageNumber: if (changed || left) OnPageNumberChanged(left); return TRUE;
    case kRelative: if (code == BN_CLICKED) OnRelativeClicked(); return TRUE;
    case kRelativeScale: if (changed || left) OnRelativeChanged(left); return TRUE;
    case kAbsoluteScale: if (changed || left) OnAbsoluteChanged(left); return TRUE;
    case kRotation: if (changed || left) OnRotationChanged(left); return TRUE;
    case kOpacity: if (changed || left) OnOpacityChanged(left); return TRUE;
    case kOptionsLink: if (code == BN_CLICKED) OnAppearanceOptions(); return TRUE;
    case kRangeLink: if (code == BN_CLICKED) OnPageRange(); return TRUE;
    case kPreviewPage: if ((changed && m_bReady) || left) PreviewPageChanged(this, kPreviewPage, &m_Preview); return TRUE;
    case kShowPreview:
      if (code == BN_CLICKED) {
        const BOOL hidden = IsChecked(kShowPreview) ? FALSE : TRUE;
        SetCollapsed(hidden);
        // Remembered in the module for the next opening, where SetUpControls reads it.
        if (m_pModule) m_pModule->SetBackgroundPreviewHidden(hidden);
      }
      return TRUE;
    case kProfiles: if (code == platform::CBN_SELCHANGE) OnProfileChosen(); return TRUE;
    case kSaveProfile:
      if (code == BN_CLICKED) m_Profiles.Save([this] { return WriteBackgroundProfile(MakeProfile()); });
      return TRUE;
    case kDeleteProfile: if (code == BN_CLICKED) m_Profiles.Delete(); return TRUE;
    case IDOK: if (code == BN_CLICKED) OnOKClicked(); return TRUE;
    default: return platform::CDialogEx::OnCommand(id, code);
  }
}

LRESULT CPDE_PDBackgroundSettingsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPDE_PanelMessage)
    return ApplyPositionMessage(wParam, lParam, &GetSettings().m_Alignment, &m_Panel, &m_Preview, TRUE);
  if (message == kPDE_RangeMessage) return 1;
  UINT spin = 0;
  int step = 0;
  if (SpinStep(message, wParam, lParam, &spin, &step)) {
    _tagPDE_PD_BGSETTINGS& s = GetSettings();
    switch (spin) {
      case kRelativeSpin: {
        if (!IsChecked(kRelative)) return 1;
        // Steps are subtracted, so -1 at 50 gives 51. The scale follows only if the edit accepts
        // the new value, which keeps the setting and the display equal at the limits.
        const float next = m_RelativeEdit.GetValue() - step;
        if (Differs4(-next / 100, s.m_Scale) && m_RelativeEdit.SetValue(next)) {
          s.m_Scale = -next / 100;
          Repaint();
        }
        return 1;
      }
      case kAbsoluteSpin: {
        const float next = m_AbsoluteEdit.GetValue() - step;
        if (Differs3(next / 100, s.m_Scale) && m_AbsoluteEdit.SetValue(next)) {
          s.m_Scale = next / 100;
          Repaint();
        }
        return 1;
      }
      // The rotation, opacity and page spins change just the field; the settings are written by
      // the handlers of those fields.
      case kRotationSpin: m_RotationEdit.SetValue(m_RotationEdit.GetValue() - step); return 1;
      case kOpacitySpin: m_OpacityEdit.SetValue(m_OpacityEdit.GetValue() - step); return 1;
      case kPageSpin: SetDlgItemInt(kPageNumber, GetDlgItemInt(kPageNumber) - step); return 1;
      case kPreviewSpin: PreviewPageSpin(this, kPreviewPage, step, &m_Preview); return 1;
      default: break;
    }
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_PDBackgroundSettingsDlg::OnOKClicked() {
  Log("PageDesigner:BackgroundDlg:OnOK");
  _tagPDE_PD_BGSETTINGS& s = GetSettings();
  // Yes returns to the dialog to choose a background; any other answer closes it as cancelled. The
  // missing file question further down works the same way.
  if (s.IsEmpty()) {
    if (PageDesignMessage(m_pModule, kEmptyText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      Log("PageDesigner:BackgroundDlg:OnOK [IDNO]");
      EndDialog(IDCANCEL);
    }
    return;
  }
  // A range that selects no page of the document keeps the dialog open, since there would be
  // nothing to apply the background to.
  if (!s.m_PageRange.SelectsAnyPage(m_Element.GetPageCount())) {
    PageDesignMessage(m_pModule, kInvalidRangeText, MB_OK | MB_ICONERROR);
    return;
  }
  if (s.m_SourceKind == 3 && !s.m_SourceFile.fileName.IsEmpty() && !pagedesign::FileExists(s.m_SourceFile.fileName)) {
    if (PageDesignMessage(m_pModule, kMissingSourceText, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      Log("PageDesigner:BackgroundDlg:OnOK [IDNO]");
      EndDialog(IDCANCEL);
    }
    return;
  }
  EndDialog(IDOK);
  // Leaves one source in the settings before they are applied: a file background gets white as its
  // colour, and a colour background loses any file name chosen earlier.
  if (s.m_SourceKind == 3)
    s.m_Color = 0xFFFFFF;
  else
    s.m_SourceFile.fileName.Empty();
  const int result = m_Mode == 1 ? m_Element.Update() : m_Element.Add(FALSE);
  // Other results leave the document view without a refresh.
  if (result == 1 || result == 2) RefreshDocument(m_pDocument, 1);
  Log("PageDesigner:BackgroundDlg:OnOK [Exit]");
}

// While updating, the page still contains the old background. Returning 0 for its objects lets the
// preview leave them out, so the old one does not show beneath the new; while adding, every object
// gives 1.
int CPDE_PDBackgroundSettingsDlg::ShowElementAt(CPDF_PageObject* pObj) {
  return m_Mode == 1 && m_Element.IsOwnPageObject(pObj) ? 0 : 1;
}
