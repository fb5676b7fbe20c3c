/*
 * Keeps the poster options in step between the panel's controls, the shared settings record and
 * the owner. OnInitDialog resets the overlap and takes the two check boxes from the owner; later
 * changes arrive through OnCommand, are written to the record and end in a preview refresh. The
 * two number edits are filled under m_bInitializing, which makes their change handlers ignore
 * values set by code.
 */
#include "print/CPDE_PrinterTileLargeDlg.h"

#include <cstdio>
#include <cstdlib>

#include "app/core/app_routines.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace {

constexpr UINT kNotify = 0x0300;

// A length of inches in the unit, rounded as the edit shows it ("%.3f").
double InUnit(double inches, int unit) {
  // The value goes through text so that it carries exactly the three decimals on display. In
  // centimetres, for instance, 0.005 inch is 0.0127 and comes back as 0.013. An unrounded value in
  // the record would differ from the edit's and look like a change by the user.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", ConvertUnit(static_cast<float>(inches), 1, unit));
  for (char* p = buffer; *p; ++p) {
    if (*p == ',')
      *p = '.';
  }
  return std::strtod(buffer, nullptr);
}

}  // namespace

CPDE_PrinterTileLargeDlg::CPDE_PrinterTileLargeDlg(CPDE_PrinterDlg* pOwner)
    : CPDE_PrinterPanelBase(kTemplate, pOwner) {
  SetControlFactory(kTileScale, CPDE_PrinterPageRangeEdit::Factory(&m_pTileScale));
  SetControlFactory(kOverlap, CPDE_PrinterPageRangeEdit::Factory(&m_pOverlap));
}

BOOL CPDE_PrinterTileLargeDlg::OnInitDialog() {
  CPDE_PrinterPanelBase::OnInitDialog();
  CPDE_PrinterDlg* pOwner = GetOwner();
  CPDE_PrinterSettings& s = *pOwner->settings;
  // The overlap in the user's unit: 0.005 inch, at most 2 inches; the
  // record keeps it in that unit.
  const int unit = GetUnitType();
  const double value = InUnit(0.005, unit);
  m_OverlapMax = InUnit(2.0, unit);
  // The overlap is a bare number that means nothing without its unit, so both are written
  // together, here and in OnOverlapChanged. An overlap left in the record from before is replaced
  // each time the panel is initialised.
  s.unitType = unit;
  s.tileOverlap = value;
  // Holds back both change handlers while the edits get their limits and first values.
  m_bInitializing = 1;
  if (m_pOverlap) {
    m_pOverlap->SetProvider(pOwner->provider);
    m_pOverlap->InitMeasure(0, m_OverlapMax, value, unit, kNotify);
    m_pOverlap->SetUnitStep();
  }
  if (m_pTileScale) {
    m_pTileScale->SetProvider(pOwner->provider);
    m_pTileScale->InitDecimal(0.1, 800, 100.0, kNotify);
    m_pTileScale->SetStep(0.1);
  }
  m_bInitializing = 0;
  // The overlap's unit by its name (the template says inches).
  const CFX_WideString name = GetUnitNameText(unit);
  if (!name.IsEmpty())
    SetDlgItemText(kOverlapUnit, name);
  // The overlap starts from its default; cut marks and labels as the last
  // print chose them.
  m_bCutMarks = pOwner->GetPosterCutMarks();
  m_bLabels = pOwner->GetPosterLabels();
  // The record gets the owner's values at once, so it is right even if the user never touches the
  // boxes.
  s.tileCutMarks = m_bCutMarks;
  s.tileLabels = m_bLabels;
  CheckDlgButton(kCutMarks, m_bCutMarks ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kLabels, m_bLabels ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  return TRUE;
}

// Shows a scale set from code without writing customScale or refreshing the preview; both are left
// to the caller.
void CPDE_PrinterTileLargeDlg::SetTileScaleValue(double percent) {
  if (!m_pTileScale)
    return;
  m_bInitializing = 1;
  m_pTileScale->InitDecimal(0.1, 800, percent, kNotify);
  m_bInitializing = 0;
}

CFX_WideString CPDE_PrinterTileLargeDlg::GetTileScaleText() const { return GetDlgItemText(kTileScale); }

void CPDE_PrinterTileLargeDlg::FocusTileScale() {
  if (m_pTileScale)
    m_pTileScale->setFocus();
}

void CPDE_PrinterTileLargeDlg::OnTileScaleChanged() {
  if (m_bInitializing || !m_pTileScale)
    return;
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  const double value = m_pTileScale->GetWorkingValue();
  // Percent against factor: an entry of 250 is compared and stored as 2.5. Zero and an unchanged
  // value end here without a refresh.
  if (value / 100 == 0 || value / 100 == s.customScale)
    return;
  // The Size panel writes this same field, so the latest edit in either panel decides the scale.
  s.customScale = value / 100;
  GetOwner()->SetPosterScale(value);
  GetOwner()->RefreshPreview();
}

void CPDE_PrinterTileLargeDlg::OnOverlapChanged() {
  if (m_bInitializing || !m_pOverlap)
    return;
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  const double value = m_pOverlap->GetWorkingValue();
  // Zero is a valid overlap, unlike a zero scale; only negative and unchanged values are dropped.
  if (value < 0 || value == s.tileOverlap)
    return;
  s.tileOverlap = value;
  s.unitType = GetUnitType();
  GetOwner()->RefreshPreview();
}

BOOL CPDE_PrinterTileLargeDlg::OnCommand(UINT id, UINT code) {
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  switch (id) {
    case kTileScale:
      if (code == platform::EN_CHANGE)
        OnTileScaleChanged();
      return TRUE;
    case kOverlap:
      if (code == platform::EN_CHANGE)
        OnOverlapChanged();
      return TRUE;
    case kCutMarks:
      // Each box is stored three times: in the member, in the record for this job, and with the
      // owner, from which OnInitDialog reads it back.
      m_bCutMarks = IsDlgButtonChecked(kCutMarks) == platform::BST_CHECKED ? 1 : 0;
      s.tileCutMarks = m_bCutMarks;
      GetOwner()->SetPosterCutMarks(m_bCutMarks);
      GetOwner()->RefreshPreview();
      return TRUE;
    case kLabels:
      m_bLabels = IsDlgButtonChecked(kLabels) == platform::BST_CHECKED ? 1 : 0;
      s.tileLabels = m_bLabels;
      GetOwner()->SetPosterLabels(m_bLabels);
      GetOwner()->RefreshPreview();
      return TRUE;
    case kTileOnlyLarge:
      return TRUE;
    default:
      return CPDE_PrinterPanelBase::OnCommand(id, code);
  }
}

LRESULT CPDE_PrinterTileLargeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Both edits were given this message as their notice. It is only acknowledged, since their
  // changes are handled as EN_CHANGE in OnCommand.
  if (message == kNotify)
    return 1;
  return CPDE_PrinterPanelBase::OnMessage(message, wParam, lParam);
}
