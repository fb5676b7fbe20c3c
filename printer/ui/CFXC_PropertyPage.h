#pragma once

// A page of the printer's property sheet. Each page class has one live
// instance (its process-wide pointer, set by RegisterPage) and a static
// dialog procedure, registered in the core's procedure map under the page's
// kind, that binds the page to its dialog on the first message.

#include "engine/core/CFX_WideString.h"
#include "printer/ui/CFXC_Dialog.h"

class CFXC_PropertyPage : public CFXC_Dialog {
 public:
  CFXC_PropertyPage(HANDLE hInstance, HWND hParent, UINT nIDTemplate);

  // Relabels the page from the language file; answers 1.
  BOOL OnInitDialog() override;
  virtual int GetPageKind() { return 0; }
  // The page title from the language file; empty when it has none.
  virtual void GetTitle(FX_WCHAR* buffer, int capacity);
  // Stores the page in its class's instance pointer and registers the
  // class's dialog procedure under the page's kind.
  virtual void RegisterPage() {}

  // What the sheet host answered when the page was added.
  intptr_t GetPageHandle() const { return m_hPage; }
  void SetPageHandle(intptr_t hPage) { m_hPage = hPage; }

 protected:
  // What a page class's static dialog procedure does with any message: the
  // sheet becomes the page's parent, the page the object being created, and
  // the message goes to FirstMessageHook.
  static intptr_t EnterPage(CFXC_PropertyPage* page, HWND hWnd, UINT message, WPARAM wParam,
                            LPARAM lParam);
  // The language's title, else `fallback`.
  void GetTitleOr(const FX_WCHAR* fallback, FX_WCHAR* buffer, int capacity);

 private:
  intptr_t m_hPage = 0;
};
