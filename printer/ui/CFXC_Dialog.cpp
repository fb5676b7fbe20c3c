/*
 * Turns the raw messages of a template dialog into virtual calls that derived dialogs override.
 * Create puts the object in a shared creating slot while the window is being made, so that the
 * first-message hook can bind the two. From then on WindowProc picks the handler by message and
 * notification code and passes what it does not recognise to CFXC_Window. A window that still
 * exists is destroyed along with its object.
 */
#include "printer/ui/CFXC_Dialog.h"

#include "platform/ddi/property_sheet_ui.h"
#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_functions.h"
#include "printer/core/IFXC_Language.h"
#include "printer/core/core_access.h"
#include "printer/ui/window_framework.h"

CFXC_Dialog::CFXC_Dialog(HANDLE hInstance, HWND hParent, UINT nIDTemplate)
    : CFXC_Window(hInstance, hParent), m_nIDTemplate(nIDTemplate) {}

CFXC_Dialog::~CFXC_Dialog() {
  // A modeless dialog ends by being destroyed.
  if (m_hWnd && platform::IsWindow(m_hWnd)) {
    // Unmapped and cleared first, because DestroyWindow sends messages synchronously and the
    // derived part of the object is already gone.
    HWND hWnd = m_hWnd;
    FXC_UnmapWindow(hWnd);
    m_hWnd = nullptr;
    platform::DestroyWindow(hWnd);
  }
}

BOOL CFXC_Dialog::OnInitDialog() {
  if (!m_hWnd) return 0;
  IFXC_Language* language = FXC_GetLanguage();
  return language ? language->RelabelDialog(m_hWnd, m_nIDTemplate) : 0;
}

BOOL CFXC_Dialog::Create() {
  FXC_SetCreatingWindow(this);
  HWND hWnd = platform::CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(m_nIDTemplate),
                                           m_hParent, &FirstMessageHook, 0);
  // Empties the slot if it still holds this object, for instance after a failed creation, so that
  // a later window is not bound to it.
  if (FXC_GetCreatingWindow() == this) FXC_SetCreatingWindow(nullptr);
  if (!hWnd) return FALSE;
  m_hWnd = hWnd;
  return TRUE;
}

BOOL CFXC_Dialog::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* result) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  if (message == WM_COMMAND) {
    HWND control = reinterpret_cast<HWND>(lParam);
    const UINT id = LOWORD(wParam);
    // The code alone picks the call, whatever the control's class; 1 and 9 are a combo box's
    // CBN_SELCHANGE and CBN_SELENDOK.
    switch (HIWORD(wParam)) {
      case 0: return OnCommand(control, id);
      case 1:
      case 9: return OnSelChange(control, id);
      case 3:
      case 6:
      case EN_SETFOCUS: return OnSetFocus(control, id);
      case 4:
      case 7:
      case EN_KILLFOCUS: return OnKillFocus(control, id);
      case 5: return OnDoubleClicked(control, id);
      case 0x300: return OnEditChange(control, id);
      case EN_UPDATE: return OnEditUpdate(control, id);
      default: break;
    }
  } else if (message == WM_NOTIFY && lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    const UINT id = static_cast<UINT>(wParam);
    if (header->code == LVN_ITEMCHANGED) return OnItemChanged(id, header);
    if (header->code == PSN_APPLY) {
      if (OnApply(header)) {
        platform::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        if (result) *result = 1;
        return 1;
      }
      // When OnApply answers 0, no message result is set and OnDeltaPos is offered the
      // notification.
      return OnDeltaPos(id, header);
    }
    if (header->code == UDN_DELTAPOS) return OnDeltaPos(id, header);
  }
  return CFXC_Window::WindowProc(hWnd, message, wParam, lParam, result);
}
