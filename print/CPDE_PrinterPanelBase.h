#pragma once

// What the four page-handling panels of the Print dialog share: the owning
// dialog, the language section "Quillon", Escape that cancels the whole
// Print dialog, Enter that does nothing (it neither closes the panel nor
// prints), enabling every control at once, and drop-down lists as wide as
// their widest entry.

#include <initializer_list>

#include "app/dialogs/controls/CPDE_DialogEx.h"

class CPDE_PrinterDlg;
class QComboBox;

class CPDE_PrinterPanelBase : public CPDE_DialogEx {
 public:
  CPDE_PrinterPanelBase(UINT templateId, CPDE_PrinterDlg* pOwner);

  // Escape: the Print dialog closes as cancelled.
  void OnCancel() override;
  // Enter is consumed.
  void OnOK() override {}
  // Every control of the panel.
  void EnablePanel(BOOL bEnable);
  CPDE_PrinterDlg* GetOwner() const { return m_pOwner; }

 protected:
  QComboBox* Combo(UINT id) const;
  // Fills a list with texts of section "Quillon" (ids, with their English
  // fallbacks) and widens its drop-down.
  void FillList(UINT id, std::initializer_list<std::pair<UINT, const char16_t*>> entries);
  // The drop-down as wide as the widest entry plus 20 device-independent
  // pixels, no wider than the room to the panel's right edge.
  void WidenDropDown(QComboBox* pCombo);
  void ShowControl(UINT id, bool bShow);
  bool IsControlShown(UINT id) const;
  // Set while OnInitDialog gives the edits their first values: their
  // change notifications then change nothing.
  int m_bInitializing = 0;

 private:
  CPDE_PrinterDlg* m_pOwner;
};
