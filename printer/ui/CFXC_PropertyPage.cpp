/*
 * Gives the property pages their shared behaviour: labels and titles looked up in the language by
 * template number, and the common entry for dialog messages.
 */
#include "printer/ui/CFXC_PropertyPage.h"

#include <algorithm>

#include "platform/ui/window_functions.h"
#include "printer/core/IFXC_Language.h"
#include "printer/core/core_access.h"
#include "printer/ui/window_framework.h"

CFXC_PropertyPage::CFXC_PropertyPage(HANDLE hInstance, HWND hParent, UINT nIDTemplate)
    : CFXC_Dialog(hInstance, hParent, nIDTemplate) {}

BOOL CFXC_PropertyPage::OnInitDialog() {
  IFXC_Language* language = FXC_GetLanguage();
  if (m_hWnd && language) language->RelabelDialog(m_hWnd, m_nIDTemplate);
  return 1;
}

void CFXC_PropertyPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  // Emptied before the lookup, so that without a language the caller finds an empty string, which
  // GetTitleOr tests for.
  buffer[0] = 0;
  IFXC_Language* language = FXC_GetLanguage();
  if (language) language->GetDialogText(m_nIDTemplate, buffer, capacity);
}

void CFXC_PropertyPage::GetTitleOr(const FX_WCHAR* fallback, FX_WCHAR* buffer, int capacity) {
  // The qualified call bypasses the override: a GetTitle that calls GetTitleOr, as the Security
  // page's does, would otherwise recurse without end.
  CFXC_PropertyPage::GetTitle(buffer, capacity);
  if (!buffer || capacity <= 0 || buffer[0]) return;
  int i = 0;
  // Stops one short of the capacity for the terminator: with capacity 4, "Security" becomes "Sec".
  // A null fallback gives an empty title.
  for (; i < capacity - 1 && fallback && fallback[i]; ++i) buffer[i] = fallback[i];
  buffer[i] = 0;
}

intptr_t CFXC_PropertyPage::EnterPage(CFXC_PropertyPage* page, HWND hWnd, UINT message,
                                      WPARAM wParam, LPARAM lParam) {
  if (page) {
    page->SetParentWnd(platform::GetParent(hWnd));
    FXC_SetCreatingWindow(page);
  }
  return FirstMessageHook(hWnd, message, wParam, lParam);
}
