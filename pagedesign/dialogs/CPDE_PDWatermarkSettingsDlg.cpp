/*
 * Lets the user set up a watermark, previews it live and then adds it to the document or updates
 * the one already there. The settings inside m_Element are the working copy: handlers write a
 * control's value there and repaint, and m_View is given the same object. DoModal looks for an
 * existing watermark before the dialog is shown and so settles m_Mode; OnInitDialog then fills the
 * controls with m_bReady still 0, so that filling is not mistaken for input. OnOK checks the
 * settings and writes the element.
 */
#include "pagedesign/dialogs/CPDE_PDWatermarkSettingsDlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/dialogs/common/CPDE_CMDlg_FilterEdit.h"
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/CPDE_PDExistElementDlg.h"
#include "pagedesign/dialogs/CPDE_PDWatermarkAppOptDlg.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/dialogs/profile_formats.h"
#include "pagedesign/dialogs/source_settings_dialogs.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/source/PreviewSource.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr float kTolerance = 0.0001f;
constexpr FX_WCHAR kDegree = 176;
constexpr int kJapanese = 49033;
constexpr UINT kAddCaption = 4453, kUpdateCaption = 4454;
constexpr UINT kKindText = 4467, kNoWatermarkText = 4450, kEmptyText = 4528, kMissingSourceText = 4003,
               kInvalidRangeText = 6181;
constexpr UINT kUnderlineOnImage = 613, kUnderlineOffImage = 614;

// A control that is set from the settings can report back a value that differs by rounding alone;
// differences up to 0.0001 count as none, which ends such round trips.
bool Differs(float a, float b) { return std::fabs(a - b) > kTolerance; }

// Cuts the fraction off rather than rounding: 10.5 is shown as 10.
CFX_WideString WholeNumber(double value) {
  CFX_WideString text;
  text.Format(u"%d", static_cast<int>(value));
  return text;
}

}  // namespace

// m_View is given a pointer to the settings inside m_Element, so m_Element has to be declared
// before m_View in the class; the declaration order, not this list, decides which is built first.
// A null document gives a page count of 0, and a null module a null app.
CPDE_PDWatermarkSettingsDlg::CPDE_PDWatermarkSettingsDlg(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule,
                                                         int mode, QWidget* pOwner)
    : CPDE_DialogEx(kTemplateId, pOwner, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE,
                    FALSE),
      m_Mode(mode),
      m_Panel(pModule, this),
      m_PageCount(pDoc ? pDoc->GetPageCount() : 0),
      m_Preview(pDoc, pModule),
      m_Element(pDoc, pModule ? pModule->GetUIMgr() : nullptr),
      m_View(&m_Element.GetSettings(), pModule ? pModule->GetApp() : nullptr),
      m_RelativeEdit(pModule),
      m_OpacityEdit(pModule),
      m_RotationEdit(pModule),
      m_AbsoluteEdit(pModule),
      m_pModule(pModule),
      m_pDocument(pDoc),
      m_Profiles(pModule, PDE_ProfileKind::Watermark) {
  SetControlFactory(kSlider, CPDE_SliderCtrl::Factory(&m_pSlider));
  SetControlFactory(kColor, CPDE_ColorButton::Factory(&m_pColorButton));
  SetControlFactory(kFontBox, CPDE_ComboBox::Factory(&m_pFontBox));
  SetControlFactory(kPreview, m_Preview.Factory());
  SetControlFactory(kRelativeScale, m_RelativeEdit.Factory());
  SetControlFactory(kOpacity, m_OpacityEdit.Factory());
  SetControlFactory(kRotation, m_RotationEdit.Factory());
  SetControlFactory(kAbsoluteScale, m_AbsoluteEdit.Factory());
  SetControlFactory(kOptionsLink, m_OptionsLink.Factory());
  SetControlFactory(kRangeLink, m_RangeLink.Factory());
  m_Profiles.Attach(this, kProfiles, kDeleteProfile);
}

CPDE_PDWatermarkSettingsDlg::~CPDE_PDWatermarkSettingsDlg() = default;

// ---- Opening ------------------------------------------------------------

int CPDE_PDWatermarkSettingsDlg::DoModal() {
  // Search result and mode together decide what happens. Update with a watermark found, or add
  // with none, opens the dialog at once. Update with none asks whether to add instead. Add with
  // one found shows the existing-element prompt: OK switches to update, Cancel goes on adding, and
  // another answer ends without opening.
  const int found = m_Element.Find(&m_View, FALSE);
  if (found == kPDE_FindCancelled) return IDCANCEL;
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (found != kPDE_FindFound && m_Mode == 1) {
    if (PageDesignMessage(m_pModule, kNoWatermarkText, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    m_Mode = 0;
  } else if (found == kPDE_FindFound && m_Mode == 0) {
    IPDE_PEDocument* pBefore = pApp ? pApp->GetActiveDocument() : nullptr;
    CPDE_PDExistElementDlg prompt(m_pModule, this);
    prompt.SetKind(m_pModule ? m_pModule->LoadText(kKindText) : CFX_WideString());
    const int answer = prompt.DoModal();
    // The prompt runs its own event loop, in which the document can be closed. Returning here
    // keeps the code from touching an element whose document is gone. With no active document
    // beforehand the test would prove nothing, hence pBefore.
    if (pBefore && pApp && !pApp->GetActiveDocument()) return kDocumentGone;
    if (answer == IDOK) {
      m_Mode = 1;
    } else if (answer == IDCANCEL) {
      // Cancel in this prompt does not cancel the dialog: it resets m_Element and goes on in add
      // mode.
      m_Mode = 0;
      m_Element.Reset();
    } else {
      return answer == kDocumentGone ? kDocumentGone : 0;
    }
  }
  return CPDE_DialogEx::DoModal();
}

BOOL CPDE_PDWatermarkSettingsDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  SetUpControls();
  FillFromSettings();
  // Set last: the handlers that test this flag ignore the change notices caused by filling the
  // controls, which could otherwise overwrite settings with half-filled values.
  m_bReady = 1;
  TranslatePageDesignDialog(m_pModule, this);
  return TRUE;
}

// ---- Set-up and fill ------------------------------------------------------

QComboBox* CPDE_PDWatermarkSettingsDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

BOOL CPDE_PDWatermarkSettingsDlg::IsChecked(UINT id) const {
  return IsDlgButtonChecked(id) == platform::BST_CHECKED ? TRUE : FALSE;
}

void CPDE_PDWatermarkSettingsDlg::Enable(std::initializer_list<UINT> ids, BOOL enable) {
  for (UINT id : ids) EnableDlgItem(id, enable);
}

CFX_WideString CPDE_PDWatermarkSettingsDlg::BoxText(UINT id) const {
  if (QComboBox* pBox = Combo(id)) return platform::FromQString(pBox->currentText());
  return GetDlgItemText(id);
}

void CPDE_PDWatermarkSettingsDlg::SetUpControls() {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  SetWindowText(m_pModule ? m_pModule->LoadText(m_Mode == 1 ? kUpdateCaption : kAddCaption) : CFX_WideString());
  // The text box takes every character (no excluded ones) and shows the
  // edits' own context menu.
  CPDE_CMDlg_MultiLineFilterEdit::Attach(qobject_cast<QPlainTextEdit*>(GetDlgItem(kTextBox)), pApp);
  FillFontList(m_pModule, m_pFontBox);
  if (QComboBox* pSizes = Combo(kSizeBox)) {
    FillSizeList(pSizes);
    if (QLineEdit* pLine = pSizes->lineEdit()) {
      connect(pLine, &QLineEdit::textEdited, this, [this] { OnSizeTyped(); });
    }
    NotifyKillFocus(this, kSizeBox);
  }
  // Makes the preview ask ShowElement and ShowElementAt which page content to leave out.
  m_Preview.SetElementFilter(this);
  m_Preview.PreSubclassWindow();
  SetDlgItemInt(kPreviewPage, 1);
  SetSpinBuddy(this, kPreviewSpin, GetDlgItem(kPreviewPage));
  m_UnderlineOn = LoadPageDesignBitmap(kUnderlineOnImage);
  m_UnderlineOff = LoadPageDesignBitmap(kUnderlineOffImage);
  ShowUnderlineImage();
  PlacePanelInSlot(this, kPanelSlot, &m_Panel);
  SetUpNumberEdit(m_RotationEdit, -100000, 100000, kDegree, 0);
  SetSpinBuddy(this, kRotationSpin, &m_RotationEdit);
  CheckRadioButton(kRotateMinus45, kRotateCustom, kRotateNone);
  int language = 0;
  if (pApp) pApp->GetLanguageIdTo(language);
  if (language != kJapanese) {
    for (UINT id : {kRotate45, kRotateMinus45}) SetDlgItemText(id, GetDlgItemText(id) + CFX_WideString(kDegree));
  }
  SetUpNumberEdit(m_OpacityEdit, 0, 100, u'%', 100);
  SetSpinBuddy(this, kOpacitySpin, &m_OpacityEdit);
  ConnectOpacitySlider(this, m_pSlider, [this] { OnSliderMoved(); });
  CheckDlgButton(kRelative, platform::BST_CHECKED);
  SetUpNumberEdit(m_RelativeEdit, 1, 100, u'%', 50);
  SetSpinBuddy(this, kRelativeSpin, &m_RelativeEdit);
  SetSpinBuddy(this, kPageSpin, GetDlgItem(kPageNumber));
  Enable({kPageNumber, kPageSpin}, FALSE);
  SetUpNumberEdit(m_AbsoluteEdit, 0, 100, u'%', 100);
  SetSpinBuddy(this, kAbsoluteSpin, &m_AbsoluteEdit);
  NotifyKillFocus(this, kPageNumber);
  NotifyKillFocus(this, kPreviewPage);
  m_Preview.AddPreDraw(&m_View);
  m_Preview.AddPostDraw(&m_View);
  InstallDialogKeyFilter(this, [this](QWidget* pTarget, QKeyEvent* pEvent) { return OnKey(pTarget, pEvent); });
  // SetCollapsed acts only on a change of state, so only the hidden case needs it; the visible
  // case just ticks the box.
  if (m_pModule && m_pModule->IsWatermarkPreviewHidden())
    SetCollapsed(TRUE);
  else
    CheckDlgButton(kShowPreview, platform::BST_CHECKED);
}

void CPDE_PDWatermarkSettingsDlg::ShowUnderlineImage() {
  if (auto* pButton = qobject_cast<QPushButton*>(GetDlgItem(kUnderline))) {
    const QPixmap& image = GetSettings().m_Underline ? m_UnderlineOn : m_UnderlineOff;
    // If a picture could not be loaded, the button keeps its text and stays recognisable.
    if (!image.isNull()) {
      pButton->setIcon(QIcon(image));
      pButton->setIconSize(image.size());
      pButton->setText(QString());
    }
  }
}

// Picks the first entry that begins with the name, ignoring case, so "Arial" also takes "Arial
// Black" if that entry comes first. An empty name is excluded because it would match any entry.
// With no match the box is set to -1, which LoadProfile uses to detect a font that is not in the
// list.
void CPDE_PDWatermarkSettingsDlg::SelectFont(const CFX_WideString& name) {
  QComboBox* pBox = Combo(kFontBox);
  if (!pBox) return;
  const QString text = platform::ToQString(name);
  for (int i = 0; i < pBox->count(); ++i) {
    if (!text.isEmpty() && pBox->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
      pBox->setCurrentIndex(i);
      return;
    }
  }
  pBox->setCurrentIndex(-1);
}

void CPDE_PDWatermarkSettingsDlg::FillFromSettings() {
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  SetDlgItemInt(kPageNumber, 1);
  CheckRadioButton(kBehind, kOnTop, s.m_OnTop ? kOnTop : kBehind);
  if (!s.m_SourceFile.fileName.IsEmpty()) {
    CheckRadioButton(kTextSource, kFileSource, kFileSource);
    OnFileSourceClicked();
    SetDlgItemText(kFileName, s.m_SourceFile.fileName);
  } else {
    // Only what the text source shows: the found scale stays as it is.
    ShowTextSource();
  }
  // The sign of m_Scale holds the mode: -0.5 means 50 % relative, 0.5 means 50 % absolute. This
  // call has to come before the values are filled in, because for a text source it clears the size
  // box.
  ApplyScaleMode(s.m_Scale < 0);
  if (IsChecked(kRelative))
    m_RelativeEdit.SetValue(s.m_Scale * -100);
  else if (s.m_SourceKind == 3)
    m_AbsoluteEdit.SetValue(s.m_Scale * 100);
  else
    SetDlgItemText(kSizeBox, WholeNumber(s.m_FontSize));
  SelectFont(s.m_FontName);
  if (m_pSlider) m_pSlider->setValue(static_cast<int>(s.m_Opacity * 100));
  m_OpacityEdit.SetValue(s.m_Opacity * 100);
  m_RotationEdit.SetValue(s.m_Rotation);
  CheckRotationRadio();
  if (!s.m_Text.IsEmpty()) SetDlgItemText(kTextBox, s.m_Text);
  if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
  ShowAlignment(s.m_Alignment, &m_Panel, &m_Preview);
  // Points into the element's settings, so it stays valid only as long as m_Element does.
  m_pRange = &s.m_PageRange;
  ShowUnderlineImage();
  EnableLocation();
  m_Profiles.Fill();
}

// ---- Source and scale -----------------------------------------------------

void CPDE_PDWatermarkSettingsDlg::ShowTextSource() {
  // Touches controls only; a caller that means to change the source must set m_SourceKind itself.
  CheckRadioButton(kTextSource, kFileSource, kTextSource);
  Enable({kPageNumber, kPageSpin, kAbsoluteScale, kAbsoluteSpin, kBrowse}, FALSE);
  Enable({kTextBox, kFontBox, kSizeBox, kColor, kUnderline}, TRUE);
}

void CPDE_PDWatermarkSettingsDlg::ShowFileSource() {
  CheckRadioButton(kTextSource, kFileSource, kFileSource);
  EnableDlgItem(kBrowse, TRUE);
  Enable({kTextBox, kFontBox, kSizeBox, kColor, kUnderline}, FALSE);
}

void CPDE_PDWatermarkSettingsDlg::OnTextSourceClicked() {
  ShowTextSource();
  // Must be set before OnRelativeClicked, which reads the kind to decide between a file scale and
  // a font size.
  GetSettings().m_SourceKind = 0;
  OnRelativeClicked();
}

void CPDE_PDWatermarkSettingsDlg::OnFileSourceClicked() {
  ShowFileSource();
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  s.m_SourceKind = 3;
  if (PreviewSource* pSource = m_View.GetSource(); pSource && pSource->GetBitmap())
    s.m_SourceFile.fileKind = pSource->GetSourceKind();
  ApplyScaleMode(!IsChecked(kRelative) ? false : true);
  Repaint();
}

// Three states result: relative, absolute for a file with its percentage box, and absolute for
// text, where the font size takes its place. For text the size box is emptied in both modes, so a
// caller in absolute mode has to write m_FontSize back afterwards, as OnRelativeClicked does.
void CPDE_PDWatermarkSettingsDlg::ApplyScaleMode(bool relative) {
  const bool file = GetSettings().m_SourceKind == 3;
  ShowScaleChoice(this, relative, file && !relative);
  if (!file) SetDlgItemText(kSizeBox, CFX_WideString());
}

void CPDE_PDWatermarkSettingsDlg::OnRelativeClicked() {
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  if (IsChecked(kRelative)) {
    ApplyScaleMode(true);
    // Relative scales are stored negative: 50 in the box becomes -0.5. An absolute file scale of
    // 50 becomes 0.5, and text gets 1 because its size comes from the font.
    s.m_Scale = -m_RelativeEdit.GetValue() / 100;
  } else {
    ApplyScaleMode(false);
    if (s.m_SourceKind == 3) {
      s.m_Scale = m_AbsoluteEdit.GetValue() / 100;
    } else {
      SetDlgItemText(kSizeBox, WholeNumber(s.m_FontSize));
      s.m_Scale = 1;
    }
  }
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnRelativeChanged(bool leaving) {
  // Only the box that belongs to the current mode may write m_Scale; the inactive one could
  // otherwise flip its sign and with it the mode.
  if (!m_bReady || !IsChecked(kRelative)) return;
  const float value = leaving ? m_RelativeEdit.GetValue() : m_RelativeEdit.ReadHeldValue();
  if (!Differs(-value / 100, GetSettings().m_Scale)) return;
  GetSettings().m_Scale = -value / 100;
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnAbsoluteChanged(bool leaving) {
  if (!m_bReady || IsChecked(kRelative)) return;
  const float value = leaving ? m_AbsoluteEdit.GetValue() : m_AbsoluteEdit.ReadHeldValue();
  if (!Differs(value / 100, GetSettings().m_Scale)) return;
  GetSettings().m_Scale = value / 100;
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnSizeChosen() {
  if (IsChecked(kRelative)) {
    // A chosen size needs the absolute mode, so relative is switched off first. That can rewrite
    // the box with the old m_FontSize, and therefore the new size is read from the chosen item,
    // not from the shown text.
    CheckDlgButton(kRelative, platform::BST_UNCHECKED);
    OnRelativeClicked();
  }
  QComboBox* pSizes = Combo(kSizeBox);
  const int size = pSizes && pSizes->currentIndex() >= 0 ? pSizes->itemText(pSizes->currentIndex()).toInt() : 0;
  if (size > 0) {
    GetSettings().m_FontSize = static_cast<float>(size);
    SetDlgItemText(kSizeBox, WholeNumber(size));
  }
  Repaint();
}

// Runs on every keystroke and puts a usable size back at once: "12" gives 12, while "0", "12a" or
// an empty box give 8. It is connected to textEdited, which Qt does not emit for setText, so
// rewriting the line does not call it again.
void CPDE_PDWatermarkSettingsDlg::OnSizeTyped() {
  if (!m_bReady) return;
  QComboBox* pSizes = Combo(kSizeBox);
  QLineEdit* pLine = pSizes ? pSizes->lineEdit() : nullptr;
  if (!pLine) return;
  bool number = false;
  int value = pLine->text().trimmed().toInt(&number);
  if (!number || value <= 0) value = 8;
  pLine->setText(QString::number(value));
  pLine->setCursorPosition(static_cast<int>(pLine->text().size()));
  GetSettings().m_FontSize = static_cast<float>(value);
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnSizeFocus(bool in) {
  // Taken before OnRelativeClicked, which overwrites the box with the stored size; on leaving, the
  // typed text is put back below.
  const CFX_WideString typed = BoxText(kSizeBox);
  // Leaving an empty box is no choice of size, so mode and font size stay as they are.
  if (!in && typed.IsEmpty()) return;
  if (IsChecked(kRelative)) {
    CheckDlgButton(kRelative, platform::BST_UNCHECKED);
    OnRelativeClicked();
    if (!in) SetDlgItemText(kSizeBox, typed);
  }
  if (!in) {
    const double size = ParseDecimalText(typed);
    if (size > 0) GetSettings().m_FontSize = static_cast<float>(size);
  }
  Repaint();
}

// ---- Rotation and opacity ----------------------------------------------------

void CPDE_PDWatermarkSettingsDlg::CheckRotationRadio() {
  // Marks the radio button that fits the stored angle: 45, -45 and 0 have their own, within the
  // tolerance, and an angle such as 30 falls to the custom one.
  const float r = GetSettings().m_Rotation;
  const UINT radio = !Differs(r, 45)    ? kRotate45
                     : !Differs(r, -45) ? kRotateMinus45
                     : !Differs(r, 0)   ? kRotateNone
                                        : kRotateCustom;
  CheckRadioButton(kRotateMinus45, kRotateCustom, radio);
}

void CPDE_PDWatermarkSettingsDlg::SetRotation(float rotation) {
  if (!Differs(rotation, GetSettings().m_Rotation)) return;
  GetSettings().m_Rotation = rotation;
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnRotationChanged(bool leaving) {
  // A change during filling is ignored, but leaving the box is handled even then, so a last typed
  // value is not lost.
  if (!m_bReady && !leaving) return;
  const float value = leaving ? m_RotationEdit.GetValue() : m_RotationEdit.ReadHeldValue();
  if (!Differs(value, GetSettings().m_Rotation)) return;
  SetRotation(value);
  CheckRotationRadio();
}

void CPDE_PDWatermarkSettingsDlg::OnOpacityChanged(bool leaving) {
  if (!m_bReady && !leaving) return;
  const float value = leaving ? m_OpacityEdit.GetValue() : m_OpacityEdit.ReadHeldValue();
  if (!Differs(value / 100, GetSettings().m_Opacity)) return;
  GetSettings().m_Opacity = value / 100;
  // The slider holds whole percents. If it reported this move, 37.5 typed in the box would come
  // back as 37, so it has to be set without a report.
  SetSliderQuietly(m_pSlider, static_cast<int>(value));
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnSliderMoved() {
  if (!m_pSlider || !m_bReady) return;
  const int p = m_pSlider->value();
  if (!Differs(p / 100.0f, GetSettings().m_Opacity)) return;
  // The edit is updated first; if it does not take the value, m_Opacity is left unchanged.
  if (!m_OpacityEdit.SetValue(static_cast<float>(p))) return;
  GetSettings().m_Opacity = p / 100.0f;
  Repaint();
}

// ---- File source ---------------------------------------------------------------

void CPDE_PDWatermarkSettingsDlg::OnBrowse() {
  CFX_WideString path;
  if (!ChooseSourceFile(m_pModule, this, &path)) return;
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  if (LoadChosenSource(this, &m_View, m_pModule, &s.m_SourceFile, path, path, s.m_SourceKind == 3)) Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnPageNumberChanged(bool leaving) {
  if (!m_bReady) return;
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  // Pages are shown from 1 but stored from 0: typing 9 for a five-page file of kind 2 puts 5 in
  // the box and passes 4 to the view. std::max keeps the upper bound at 1 or more, since
  // std::clamp needs a lower bound that does not exceed the upper one.
  const int limit = s.m_SourceFile.fileKind == 2 ? std::max(1, m_View.GetSourcePageCount()) : 1;
  const int typed = GetDlgItemInt(kPageNumber);
  const int value = std::clamp(typed, 1, leaving ? std::max(1, m_View.GetSourcePageCount()) : limit);
  if (value != typed) SetDlgItemInt(kPageNumber, value);
  if (leaving && value - 1 == s.m_SourceFile.pageIndex) return;
  if (s.m_SourceFile.fileKind == 2) m_View.SetSourcePage(value - 1);
  Repaint();
}

// ---- Text, font, colour, underline ------------------------------------------------

void CPDE_PDWatermarkSettingsDlg::OnColor() {
  if (ChooseButtonColor(m_pModule, this, m_pColorButton, &GetSettings().m_Color)) Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnUnderline() {
  GetSettings().m_Underline = GetSettings().m_Underline ? 0 : 1;
  ShowUnderlineImage();
  Repaint();
}

// ---- Location, appearance, page range ----------------------------------------------

void CPDE_PDWatermarkSettingsDlg::SetOnTop(int onTop) {
  CheckRadioButton(kBehind, kOnTop, onTop ? kOnTop : kBehind);
  GetSettings().m_OnTop = onTop;
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::EnableLocation() {
  Enable({kBehind, kOnTop}, GetSettings().m_FixedPrint ? FALSE : TRUE);
}

void CPDE_PDWatermarkSettingsDlg::OnAppearanceOptions() {
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  CPDE_PDWatermarkAppOptDlg dialog(m_pModule, this);
  dialog.m_OnScreen = s.m_OnScreen;
  dialog.m_OnPrint = s.m_OnPrint;
  dialog.m_FixedPrint = s.m_FixedPrint;
  // The dialog works on its own copies, so Cancel leaves the settings untouched.
  if (dialog.DoModal() != IDOK) return;
  const bool fixed = dialog.m_FixedPrint != 0;
  s.m_FixedPrint = fixed ? 1 : 0;
  EnableLocation();
  // Fixed print keeps the watermark over the page.
  if (fixed) SetOnTop(1);
  s.m_OnPrint = dialog.m_OnPrint;
  s.m_OnScreen = dialog.m_OnScreen;
}

void CPDE_PDWatermarkSettingsDlg::OnPageRange() {
  RunPageRangeOptions(m_pModule, this, m_PageCount, &GetSettings().m_PageRange, nullptr, nullptr, TRUE);
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::SetCollapsed(BOOL collapse) {
  // Keeps the same state from being applied to the layout twice.
  if (collapse == m_bCollapsed) return;
  m_bCollapsed = collapse;
  CollapsePreview(m_pModule, this, kPreviewGroup, kPreview, kShowPreview, kCollapsePixels, collapse);
}

// ---- Profiles ----------------------------------------------------------------

PDE_WatermarkProfile CPDE_PDWatermarkSettingsDlg::MakeProfile() const {
  auto* self = const_cast<CPDE_PDWatermarkSettingsDlg*>(this);
  const PDE_WARTEMARK_SETTINS& s = self->GetSettings();
  PDE_WatermarkProfile p;
  p.content = GetDlgItemText(kTextBox);
  p.fontName = s.m_FontName;
  p.fontSize = s.m_FontSize;
  p.underline = s.m_Underline;
  p.color = s.m_Color;
  p.onTop = s.m_OnTop;
  p.onPrint = s.m_OnPrint;
  p.onScreen = s.m_OnScreen;
  p.fixedPrint = s.m_FixedPrint;
  // Both percentage boxes go into the profile, whichever mode is checked, and LoadProfile fills
  // both again, so the percentage of the mode not in use is kept too.
  FillImageProfile(s.m_SourceKind, s.m_SourceFile, self->m_AbsoluteEdit, self->m_RotationEdit, self->m_OpacityEdit,
                   self->m_RelativeEdit, IsChecked(kRelative), s.m_Alignment, s.m_PageRange, &p);
  return p;
}

void CPDE_PDWatermarkSettingsDlg::LoadProfile(const PDE_WatermarkProfile& p) {
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  const int ready = m_bReady;
  // The controls are written in bulk, so their change notices must not be taken as input. The old
  // value is restored at the end instead of 1, which keeps the flag right if this is called while
  // it is already 0.
  m_bReady = 0;
  s.m_SourceKind = p.nType;
  if (p.nType != 0) {
    s.m_SourceFile.fileName = p.fileName;
    s.m_SourceFile.fileKind = p.sourceType;
    if (p.sourceType == 2) {
      s.m_SourceFile.password = p.password;
      s.m_SourceFile.pageIndex = p.page;
    }
    m_AbsoluteEdit.SetValue(static_cast<float>(p.absoluteScale));
    CheckRadioButton(kTextSource, kFileSource, kFileSource);
    OnFileSourceClicked();
    // A file that cannot be read any more empties the file name and is reported; the rest of the
    // profile is applied all the same.
    if (PDE_CanReadFile(s.m_SourceFile.fileName)) {
      SetDlgItemText(kFileName, s.m_SourceFile.fileName);
      ShowProfileSource(this, &m_View, m_pModule, s.m_SourceFile);
    } else {
      s.m_SourceFile.fileName.Empty();
      SetDlgItemText(kFileName, CFX_WideString());
      PageDesignMessage(m_pModule, kMissingSourceText, MB_OK | MB_ICONINFORMATION);
    }
  } else {
    s.m_Text = p.content;
    s.m_FontName = p.fontName;
    s.m_FontSize = static_cast<float>(p.fontSize);
    s.m_Underline = p.underline;
    s.m_Color = p.color;
    if (!s.m_Text.IsEmpty()) SetDlgItemText(kTextBox, s.m_Text);
    SelectFont(s.m_FontName);
    // A profile font that is not in the list is replaced by the default font, and the profile's
    // size goes with it.
    if (Combo(kFontBox) && Combo(kFontBox)->currentIndex() < 0) {
      PDE_WARTEMARK_SETTINS defaults(m_pModule);
      s.m_FontName = defaults.m_FontName;
      s.m_FontSize = defaults.m_FontSize;
      SelectFont(s.m_FontName);
    }
    SetDlgItemText(kSizeBox, WholeNumber(s.m_FontSize));
    if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
    ShowUnderlineImage();
    SetDlgItemInt(kPageNumber, 1);
    Enable({kPageNumber, kPageSpin}, FALSE);
    ShowTextSource();
  }
  s.m_Rotation = static_cast<float>(p.rotation);
  m_RotationEdit.SetValue(s.m_Rotation);
  CheckRotationRadio();
  m_OpacityEdit.SetValue(static_cast<float>(p.opacity));
  s.m_Opacity = static_cast<float>(p.opacity / 100);
  SetSliderQuietly(m_pSlider, static_cast<int>(p.opacity));
  m_RelativeEdit.SetValue(static_cast<float>(p.relativeScale));
  // The scale choice has to be shown before the end of the method: for text, OnTextSourceClicked
  // works out m_Scale from this check box and the relative percentage.
  ShowScaleChoice(this, p.relative, !p.relative);
  s.m_OnTop = p.onTop;
  CheckRadioButton(kBehind, kOnTop, s.m_OnTop ? kOnTop : kBehind);
  s.m_OnPrint = p.onPrint;
  s.m_OnScreen = p.onScreen;
  s.m_FixedPrint = p.fixedPrint;
  EnableLocation();
  // Overrides the location read above: a profile with fixed print and onTop 0 still ends on top.
  if (s.m_FixedPrint) SetOnTop(1);
  TakeProfilePlacement(p, &s.m_Alignment, &s.m_PageRange);
  ShowAlignment(s.m_Alignment, &m_Panel, &m_Preview);
  m_bReady = ready;
  // Text gets its scale through OnTextSourceClicked, which reads the boxes just set. A file gets
  // it from the profile directly, with the same sign rule: relative 40 gives -0.4, absolute 40
  // gives 0.4.
  if (p.nType == 0)
    OnTextSourceClicked();
  else
    s.m_Scale = p.relative ? static_cast<float>(-p.relativeScale / 100) : static_cast<float>(p.absoluteScale / 100);
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::ResetToDefaults() {
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  const int ready = m_bReady;
  m_bReady = 0;
  // The settings are reset first and the controls then follow them; m_bReady is 0 meanwhile, so
  // change notices from the number boxes are ignored.
  s.Reset(m_pModule);
  SetDlgItemText(kTextBox, s.m_Text);
  SelectFont(s.m_FontName);
  SetDlgItemText(kSizeBox, CFX_WideString());
  if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
  ShowUnderlineImage();
  SetDlgItemText(kFileName, s.m_SourceFile.fileName);
  SetDlgItemInt(kPageNumber, std::max(1, s.m_SourceFile.pageIndex));
  ShowTextSource();
  m_AbsoluteEdit.SetValue(50);
  m_RelativeEdit.SetValue(50);
  m_RotationEdit.SetValue(0);
  CheckRadioButton(kRotateMinus45, kRotateCustom, kRotateNone);
  m_OpacityEdit.SetValue(s.m_Opacity * 100);
  SetSliderQuietly(m_pSlider, static_cast<int>(s.m_Opacity * 100));
  ShowScaleChoice(this, true, false);
  CheckRadioButton(kBehind, kOnTop, s.m_OnTop ? kOnTop : kBehind);
  Enable({kBehind, kOnTop}, TRUE);
  ShowAlignment(s.m_Alignment, &m_Panel, &m_Preview);
  m_bReady = ready;
  Repaint();
}

void CPDE_PDWatermarkSettingsDlg::OnProfileChosen() {
  // Taken before the read, because a profile whose file is missing is removed from the list there
  // and the selection can move.
  const int index = m_Profiles.GetSelection();
  PDE_WatermarkProfile profile;
  if (!ReadChosenProfile(m_Profiles, ReadWatermarkProfile, &profile, [this] { ResetToDefaults(); }, &m_Preview))
    return;
  // A profile named like entry 0 is listed but never loaded.
  if (m_Profiles.GetText(index) == (m_pModule ? m_pModule->LoadText(4542) : CFX_WideString())) return;
  LoadProfile(profile);
}

// ---- Keys, commands, messages ------------------------------------------------------

bool CPDE_PDWatermarkSettingsDlg::OnKey(QWidget* pTarget, QKeyEvent* pEvent) {
  const int key = pEvent->key();
  // Plain Tab from either location button moves into the position panel's vertical distance. With
  // Shift the key is left to the normal focus order.
  if (key == Qt::Key_Tab && !(pEvent->modifiers() & Qt::ShiftModifier) &&
      (pTarget == GetDlgItem(kBehind) || pTarget == GetDlgItem(kOnTop))) {
    m_Panel.FocusVerticalDistance();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Return has its own meaning in these controls, a new line in the text box and a press on the
    // two buttons, so it is passed on; elsewhere it is the same as OK.
    if (pTarget == GetDlgItem(kTextBox) || pTarget == GetDlgItem(kColor) || pTarget == GetDlgItem(kUnderline))
      return false;
    OnOK();
    return true;
  }
  return false;
}

BOOL CPDE_PDWatermarkSettingsDlg::OnCommand(UINT id, UINT code) {
  const bool changed = code == platform::EN_CHANGE, left = code == EN_KILLFOCUS;
  switch (id) {
    case kTextSource: if (code == BN_CLICKED) { OnTextSourceClicked(); Repaint(); } return TRUE;
    case kFileSource: if (code == BN_CLICKED) OnFileSourceClicked(); return TRUE;
    case kRelative: if (code == BN_CLICKED) OnRelativeClicked(); return TRUE;
    case kRelativeScale: if (changed || left) OnRelativeChanged(left); return TRUE;
    case kAbsoluteScale: if (changed || left) OnAbsoluteChanged(left); return TRUE;
    case kSizeBox:
      if (code == platform::CBN_SELCHANGE) OnSizeChosen();
      else if (left) OnSizeFocus(false);
      else if (code == EN_SETFOCUS) OnSizeFocus(true);
      return TRUE;
    case kRotateMinus45:
    case kRotateNone:
    case kRotate45:
      if (code == BN_CLICKED) {
        const float value = id == kRotate45 ? 45.0f : id == kRotateMinus45 ? -45.0f : 0.0f;
        if (Differs(value, GetSettings().m_Rotation)) {
          // Stored before the box is written, and with m_bReady at 0, so the box's change notice
          // is ignored and the redraw happens once.
          GetSettings().m_Rotation = value;
          const int ready = m_bReady;
          m_bReady = 0;
          m_RotationEdit.SetValue(value);
          m_bReady = ready;
          Repaint();
        }
        CheckRadioButton(kRotateMinus45, kRotateCustom, id);
      }
      return TRUE;
    // Choosing custom changes no angle; the rotation stays until the box gets a new value.
    case kRotateCustom: if (code == BN_CLICKED) CheckRadioButton(kRotateMinus45, kRotateCustom, id); return TRUE;
    case kRotation: if (changed || left) OnRotationChanged(left); return TRUE;
    case kOpacity: if (changed || left) OnOpacityChanged(left); return TRUE;
    case kBrowse: if (code == BN_CLICKED) OnBrowse(); return TRUE;
    case kPageNumber: if (changed || left) OnPageNumberChanged(left); return TRUE;
    case kTextBox: if (changed) { GetSettings().m_Text = GetDlgItemText(kTextBox); Repaint(); } return TRUE;
    case kFontBox:
      if (code == platform::CBN_SELCHANGE) {
        GetSettings().m_FontName = BoxText(kFontBox);
        Repaint();
      }
      return TRUE;
    case kColor: if (code == BN_CLICKED) OnColor(); return TRUE;
    case kUnderline: if (code == BN_CLICKED) OnUnderline(); return TRUE;
    case kBehind: if (code == BN_CLICKED) SetOnTop(0); return TRUE;
    case kOnTop: if (code == BN_CLICKED) SetOnTop(1); return TRUE;
    case kOptionsLink: if (code == BN_CLICKED) OnAppearanceOptions(); return TRUE;
    case kRangeLink: if (code == BN_CLICKED) OnPageRange(); return TRUE;
    case kPreviewPage: if ((changed && m_bReady) || left) PreviewPageChanged(this, kPreviewPage, &m_Preview); return TRUE;
    case kShowPreview:
      if (code == BN_CLICKED) {
        const BOOL hidden = IsChecked(kShowPreview) ? FALSE : TRUE;
        SetCollapsed(hidden);
        // Remembered in the module, where SetUpControls looks the next time the dialog opens.
        if (m_pModule) m_pModule->SetWatermarkPreviewHidden(hidden);
      }
      return TRUE;
    case kProfiles: if (code == platform::CBN_SELCHANGE) OnProfileChosen(); return TRUE;
    case kSaveProfile:
      if (code == BN_CLICKED) {
        // The text is brought up to date first. The callback builds the profile only after a name
        // was entered and confirmed, so cancelling there writes nothing.
        GetSettings().m_Text = GetDlgItemText(kTextBox);
        m_Profiles.Save([this] { return WriteWatermarkProfile(MakeProfile()); });
      }
      return TRUE;
    case kDeleteProfile: if (code == BN_CLICKED) m_Profiles.Delete(); return TRUE;
    case IDOK: if (code == BN_CLICKED) OnOK(); return TRUE;
    default: return CPDE_DialogEx::OnCommand(id, code);
  }
}

LRESULT CPDE_PDWatermarkSettingsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The position panel reports here; distances arrive as a pointer in lParam, units and origins as
  // the number itself.
  if (message == kPDE_PanelMessage)
    return ApplyPositionMessage(wParam, lParam, &GetSettings().m_Alignment, &m_Panel, &m_Preview, FALSE);
  if (message == kPDE_RangeMessage) return 1;
  UINT spin = 0;
  int step = 0;
  if (SpinStep(message, wParam, lParam, &spin, &step)) {
    // The up arrow's step is negative, so it is subtracted: 50 with a step of -1 becomes 51. The
    // settings are not written here; that is left to the change notice of the edit.
    auto stepEdit = [&](CPDE_PDNumberEdit& edit) { return edit.SetValue(edit.GetValue() - step); };
    switch (spin) {
      case kRelativeSpin: if (IsChecked(kRelative)) stepEdit(m_RelativeEdit); return 1;
      case kAbsoluteSpin: stepEdit(m_AbsoluteEdit); return 1;
      case kRotationSpin: stepEdit(m_RotationEdit); return 1;
      case kOpacitySpin: stepEdit(m_OpacityEdit); return 1;
      // No limits are checked here; OnPageNumberChanged brings a number outside the range back,
      // for example 0 to 1.
      case kPageSpin: SetDlgItemInt(kPageNumber, GetDlgItemInt(kPageNumber) - step); return 1;
      case kPreviewSpin: PreviewPageSpin(this, kPreviewPage, step, &m_Preview); return 1;
      default: break;
    }
  }
  return CPDE_DialogEx::OnMessage(message, wParam, lParam);
}

// ---- OK -------------------------------------------------------------------------

void CPDE_PDWatermarkSettingsDlg::OnOK() {
  PDE_WARTEMARK_SETTINS& s = GetSettings();
  // The checks below need the box's final text, and each one that fails returns early. For an
  // empty watermark or a missing source file, Yes closes the dialog as cancelled and No returns to
  // it; a page range that selects no page only shows a message and keeps it open.
  s.m_Text = GetDlgItemText(kTextBox);
  if (s.IsEmpty()) {
    if (PageDesignMessage(m_pModule, kEmptyText, MB_YESNO | MB_ICONQUESTION) == IDYES) EndDialog(IDCANCEL);
    return;
  }
  if (s.m_SourceKind == 3 && !s.m_SourceFile.fileName.IsEmpty() && !pagedesign::FileExists(s.m_SourceFile.fileName)) {
    if (PageDesignMessage(m_pModule, kMissingSourceText, MB_YESNO | MB_ICONQUESTION) == IDYES) EndDialog(IDCANCEL);
    return;
  }
  if (!s.m_PageRange.SelectsAnyPage(m_Element.GetPageCount())) {
    PageDesignMessage(m_pModule, kInvalidRangeText, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Absolute text is sized by its font alone.
  if (!IsChecked(kRelative) && s.m_SourceKind != 3) s.m_Scale = 1;
  // The rest of this method still runs after this call and writes the element. Settings of the
  // unused source are cleared first, so that the element carries either a file or a text.
  EndDialog(IDOK);
  if (s.m_SourceKind == 3) {
    s.m_Text.Empty();
    s.m_Color = 0;
  } else {
    s.m_SourceFile.fileName.Empty();
  }
  const int result = m_Mode == 1 ? m_Element.Update() : m_Element.Add(FALSE);
  if (result == 1 || result == 2) RefreshDocument(m_pDocument, 1);
}

// ---- The element filter ----------------------------------------------------------

int CPDE_PDWatermarkSettingsDlg::ShowElement(CPDF_Annot* pAnnot) {
  // Returns 0 to hide an annotation and 1 to draw it. In update mode the watermark being edited is
  // hidden, because the preview draws the new version itself; in add mode all content is shown.
  // The preview passes an engine annotation, so its dictionary is used to find the editor's object
  // that m_Element can recognise.
  if (m_Mode != 1 || !pAnnot || !m_pDocument) return 1;
  IPDE_PEPage* pPage = m_pDocument->GetPage(m_Preview.GetPageIndex());
  CReader_Annot* pEditorAnnot = pPage ? pPage->GetAnnotByDict(pAnnot->GetAnnotDict()) : nullptr;
  return pEditorAnnot && m_Element.IsOwnAnnot(pEditorAnnot) ? 0 : 1;
}

int CPDE_PDWatermarkSettingsDlg::ShowElementAt(CPDF_PageObject* pObj) {
  // Same rule for watermarks that are page objects; these can be compared directly.
  return m_Mode == 1 && m_Element.IsOwnPageObject(pObj) ? 0 : 1;
}
