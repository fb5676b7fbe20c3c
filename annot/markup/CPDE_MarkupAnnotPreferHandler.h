#pragma once

// The Preferences dialog's handler of the "Comments" page: it builds the
// page in the dialog, hands it over with its tab title and saves it when
// the dialog is confirmed.

#include "api/IReader_PreferenceHandler.h"

class CPDE_MarkupAnnotPreferComment;

class CPDE_MarkupAnnotPreferHandler : public IReader_PreferenceHandler {
 public:
  CPDE_MarkupAnnotPreferHandler(IPDE_App* pApp, CPDE_MarkupAnnotPreferComment* pPage)
      : m_pApp(pApp), m_pPage(pPage) {}

  void OnCreatePage(HWND hParent) override;
  void OnDestroyPage() override;
  void OnOK() override;

 private:
  IPDE_App* m_pApp;
  CPDE_MarkupAnnotPreferComment* m_pPage;
};
