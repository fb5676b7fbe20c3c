#pragma once

// A framework dialog: a window from a dialog template of the printer
// library, with control notifications (WM_COMMAND by notification code) and
// WM_NOTIFY notifications routed to virtual calls.

#include "printer/ui/CFXC_Window.h"

class CFXC_Dialog : public CFXC_Window {
 public:
  CFXC_Dialog(HANDLE hInstance, HWND hParent, UINT nIDTemplate);
  // Ends the dialog and destroys its window when it still exists.
  ~CFXC_Dialog() override;

  // Relabels the dialog from the language file by its template number and
  // answers that result; 0 without a window.
  virtual BOOL OnInitDialog();
  virtual BOOL OnEditChange(HWND hControl, UINT id) { return 0; }   // EN_CHANGE
  virtual BOOL OnEditUpdate(HWND hControl, UINT id) { return 0; }   // EN_UPDATE
  virtual BOOL OnSelChange(HWND hControl, UINT id) { return 0; }    // codes 1 and 9
  // UDN_DELTAPOS, and PSN_APPLY when OnApply left it alone.
  virtual BOOL OnDeltaPos(UINT id, NMHDR* header) { return 0; }
  virtual BOOL OnItemChanged(UINT id, NMHDR* header) { return 0; }  // LVN_ITEMCHANGED
  virtual BOOL OnCommand(HWND hControl, UINT id) { return 0; }      // code 0
  virtual BOOL OnDoubleClicked(HWND hControl, UINT id) { return 0; }  // code 5
  virtual BOOL OnSetFocus(HWND hControl, UINT id) { return 0; }     // codes 3, 6, 0x100
  virtual BOOL OnKillFocus(HWND hControl, UINT id) { return 0; }    // codes 4, 7, 0x200
  virtual BOOL OnApply(NMHDR* header) { return 0; }                 // PSN_APPLY

  BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) override;

  // Makes the dialog as a modeless window of the template, bound on its
  // first message. FALSE when the template cannot be made.
  BOOL Create();
  UINT GetTemplateId() const { return m_nIDTemplate; }

 protected:
  UINT m_nIDTemplate;
};
