#include "print/CPDE_PrinterBookletDlg.h"

#include <QComboBox>

#include "print/CPDE_PrinterDlg.h"
#include "print/job/CPDE_PrinterSettings.h"

CPDE_PrinterBookletDlg::CPDE_PrinterBookletDlg(CPDE_PrinterDlg* pOwner) : CPDE_PrinterPanelBase(kTemplate, pOwner) {}

BOOL CPDE_PrinterBookletDlg::OnInitDialog() {
  CPDE_PrinterPanelBase::OnInitDialog();
  FillList(kSubset, {{19876, u"Both sides"}, {19877, u"Front side only"}, {19878, u"Back side only"}});
  FillList(kBinding, {{19874, u"Left"}, {19875, u"Right"}});
  // The space between pages has no control: 0.2 inch.
  m_Margin = 0.2;
  // Both sides, left binding: the record's defaults.
  if (QComboBox* pSubset = Combo(kSubset))
    pSubset->setCurrentIndex(0);
  if (QComboBox* pBinding = Combo(kBinding))
    pBinding->setCurrentIndex(0);
  return TRUE;
}

BOOL CPDE_PrinterBookletDlg::OnCommand(UINT id, UINT code) {
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  if (id == kSubset && code == platform::CBN_SELCHANGE) {
    const int selection = Combo(kSubset) ? Combo(kSubset)->currentIndex() : 0;
    s.bookletSubset = selection >= 0 && selection <= 2 ? selection : 0;
    GetOwner()->ApplyPageHandling();
    return TRUE;
  }
  if (id == kBinding && code == platform::CBN_SELCHANGE) {
    const int selection = Combo(kBinding) ? Combo(kBinding)->currentIndex() : 0;
    s.bookletBinding = selection == 1 ? 0 : 1;
    s.currentSheet = 0;
    s.firstShownEntry = 0;
    GetOwner()->ApplyPageHandling();
    return TRUE;
  }
  if (id == kSubset || id == kBinding)
    return TRUE;
  return CPDE_PrinterPanelBase::OnCommand(id, code);
}
