/*
 * Lets the user pick how pages are sized and passes each choice on through two routes: the
 * settings record that the owner shares, and a call to the owner. OnInitDialog fills the controls
 * from the record. After that, OnCommand turns button clicks and edits into record changes,
 * followed by a tab selection or a preview refresh. Filling the percentage edit from code sets
 * m_bInitializing around the call, so that it is not mistaken for typing.
 */
#include "print/CPDE_PrinterScaleDlg.h"

#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterPreview.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace {
constexpr UINT kNotify = 0x0300;
}

CPDE_PrinterScaleDlg::CPDE_PrinterScaleDlg(CPDE_PrinterDlg* pOwner) : CPDE_PrinterPanelBase(kTemplate, pOwner) {
  // m_pCustom stays null until the factory has made the edit, which is why the methods here test
  // it before use.
  SetControlFactory(kCustomEdit, CPDE_PrinterPageRangeEdit::Factory(&m_pCustom));
}

BOOL CPDE_PrinterScaleDlg::OnInitDialog() {
  CPDE_PrinterPanelBase::OnInitDialog();
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  // While the flag is set, OnCustomChanged returns at once. Without it, putting in the starting
  // 100 could overwrite customScale in the record.
  m_bInitializing = 1;
  if (m_pCustom) {
    m_pCustom->SetProvider(GetOwner()->provider);
    m_pCustom->InitDecimal(0.1, 800, 100.0, kNotify);
    m_pCustom->SetStep(0.1);
  }
  m_bInitializing = 0;
  // The record's paper-by-page choice counts only for scale modes 0 to 2. In another mode, such as
  // 5, the box starts cleared, but the record keeps its value.
  m_bPaperByPage = s.requestedScaleMode >= 0 && s.requestedScaleMode <= 2 ? s.paperSizeByPage : 0;
  if (s.sizeChoice == 4) {
    ShowCustomEdit(true);
    ShowPaperCheck(false);
  } else {
    ShowCustomEdit(false);
  }
  CheckDlgButton(kPaperByPage, m_bPaperByPage ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  SyncRadios();
  return TRUE;
}

void CPDE_PrinterScaleDlg::SyncRadios() {
  const int choice = GetOwner()->settings->sizeChoice;
  UINT checked = 0;
  switch (choice) {
    case 0:
      checked = kActualSize;
      break;
    case 1:
      checked = kFit;
      break;
    case 2:
      checked = kShrink;
      break;
    case 4:
      checked = kCustom;
      break;
    // A choice without a radio here, such as 3, leaves the buttons as they are.
    default:
      return;
  }
  for (UINT id : {kFit, kActualSize, kShrink, kCustom})
    CheckDlgButton(id, id == checked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Shows a percentage that comes from code. customScale is not touched, so a caller that wants the
// record to match has to set it as well.
void CPDE_PrinterScaleDlg::SetCustomValue(double percent) {
  EnableDlgItem(kCustomEdit, TRUE);
  ShowCustomEdit(true);
  if (m_pCustom) {
    m_bInitializing = 1;
    m_pCustom->InitDecimal(0.1, 800, percent, kNotify);
    m_bInitializing = 0;
  }
}

void CPDE_PrinterScaleDlg::ShowPaperCheck(bool bShow) { ShowControl(kPaperByPage, bShow); }

void CPDE_PrinterScaleDlg::ShowCustomEdit(bool bShow) {
  ShowControl(kCustomEdit, bShow);
  ShowControl(kPercent, bShow);
}

CFX_WideString CPDE_PrinterScaleDlg::GetCustomText() const { return GetDlgItemText(kCustomEdit); }

void CPDE_PrinterScaleDlg::FocusCustomEdit() {
  if (m_pCustom)
    m_pCustom->setFocus();
}

// The percentage edit and the paper box exclude each other: choice 4 shows the edit and hides the
// box, the other choices do the reverse.
void CPDE_PrinterScaleDlg::OnSizeRadio(int choice) {
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  if (choice == 4) {
    EnableDlgItem(kCustomEdit, TRUE);
    ShowCustomEdit(true);
    ShowPaperCheck(false);
  } else {
    EnableDlgItem(kCustomEdit, FALSE);
    ShowCustomEdit(false);
    if (!IsControlShown(kPaperByPage))
      ShowPaperCheck(true);
  }
  // Stored before the owner is called, because SyncRadios reads the choice back from the record.
  s.sizeChoice = choice;
  GetOwner()->SelectHandlingTab(choice, 1);
}

void CPDE_PrinterScaleDlg::OnCustomChanged() {
  if (m_bInitializing || !m_pCustom)
    return;
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  const double value = m_pCustom->GetWorkingValue();
  // The edit works in percent, the record in factors: 150 becomes 1.5. Zero, as a half-typed
  // number may give, is dropped, and so is an unchanged value, which saves a refresh. The exact
  // comparison works because the stored factor came from the same division.
  if (value / 100 == 0 || value / 100 == s.customScale)
    return;
  s.customScale = value / 100;
  GetOwner()->SetCustomScale(value);
  GetOwner()->RefreshPreview();
}

void CPDE_PrinterScaleDlg::OnPaperByPage() {
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  // The box is the source; the member and the record both follow it.
  m_bPaperByPage = IsDlgButtonChecked(kPaperByPage) == platform::BST_CHECKED ? 1 : 0;
  s.paperSizeByPage = m_bPaperByPage;
  // Cleared: the next refresh returns to the printer's own paper.
  GetOwner()->SetPaperRefresh(m_bPaperByPage ? 0 : 1);
  if (CPDE_PrinterPreview* pPreview = GetOwner()->GetPreview())
    pPreview->update();
  GetOwner()->RefreshPreview();
}

BOOL CPDE_PrinterScaleDlg::OnCommand(UINT id, UINT code) {
  // The choice numbers do not follow the order of the control ids: kFit is 1 and kActualSize is 0.
  // SyncRadios holds the reverse mapping, so the two must be changed together.
  switch (id) {
    case kFit:
      OnSizeRadio(1);
      return TRUE;
    case kActualSize:
      OnSizeRadio(0);
      return TRUE;
    case kShrink:
      OnSizeRadio(2);
      return TRUE;
    case kCustom:
      OnSizeRadio(4);
      return TRUE;
    case kCustomEdit:
      if (code == platform::EN_CHANGE)
        OnCustomChanged();
      return TRUE;
    case kPaperByPage:
      OnPaperByPage();
      return TRUE;
    default:
      return CPDE_PrinterPanelBase::OnCommand(id, code);
  }
}

LRESULT CPDE_PrinterScaleDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The number edit's own change notice: answered, nothing else.
  if (message == kNotify)
    return 1;
  return CPDE_PrinterPanelBase::OnMessage(message, wParam, lParam);
}
