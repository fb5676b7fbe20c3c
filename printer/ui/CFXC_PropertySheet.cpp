/*
 * Keeps the pages in the order they were added, finds a page's window by kind and walks the list
 * by one-based positions. The list holds plain pointers and deletes none of them, so a page must
 * outlive its use here.
 */
#include "printer/ui/CFXC_PropertySheet.h"

#include "printer/ui/CFXC_PropertyPage.h"

void CFXC_PropertySheet::AddPage(CFXC_PropertyPage* pPage) {
  if (!pPage) return;
  pPage->RegisterPage();
  m_Pages.push_back(pPage);
}

void CFXC_PropertySheet::FindPage(CFXC_PropertyPage* pPage) {
  for (CFXC_PropertyPage* page : m_Pages) {
    if (page == pPage) break;
  }
}

HWND CFXC_PropertySheet::GetPageWindow(int kind) {
  for (CFXC_PropertyPage* page : m_Pages) {
    if (page->GetPageKind() == kind) return page->GetSafeHwnd();
  }
  return nullptr;
}

CFXC_PropertyPage* CFXC_PropertySheet::GetNextPage(int& position) {
  if (position <= 0 || static_cast<size_t>(position) > m_Pages.size()) {
    position = 0;
    return nullptr;
  }
  CFXC_PropertyPage* page = m_Pages[position - 1];
  // With three pages the position runs 1, 2, 3 and then 0, which ends the caller's loop.
  position = static_cast<size_t>(position) < m_Pages.size() ? position + 1 : 0;
  return page;
}
