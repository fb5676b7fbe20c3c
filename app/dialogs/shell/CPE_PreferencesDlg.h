#pragma once

// The Preferences dialog (Edit > Preferences...): every registered
// preference handler builds its page in it (OnCreatePage), the UI manager
// hands each page over with its tab title (AddPreferencePage), the titles
// are listed at the left and the chosen page shows at the right. OK lets
// every handler save (OnOK); however the dialog closes, every handler then
// takes its page back (OnDestroyPage).

#include <vector>

#include <QPointer>
#include <QSize>

#include "api/IReader_PreferencesHost.h"
#include "app/dialogs/controls/CPDE_Dialog.h"

class QListWidget;

class CPE_PreferencesDlg : public CPDE_Dialog, public IReader_PreferencesHost {
 public:
  static constexpr UINT kTemplate = 2540;
  static constexpr UINT kPageList = 2541;
  static constexpr UINT kPageArea = 2542;
  static constexpr UINT kNoPages = 2543;

  CPE_PreferencesDlg(IPDE_App* pApp, QWidget* pParent);
  ~CPE_PreferencesDlg() override;

  // IReader_PreferencesHost:
  int AddPreferencePage(const CFX_WideString& title, QWidget* pPage) override;

  int CountPages() const { return static_cast<int>(m_Pages.size()); }
  CFX_WideString GetPageTitle(int index) const;
  QWidget* GetPage(int index) const;
  // Shows the page of that list position.
  void SelectPage(int index);
  int GetSelectedPage() const { return m_nSelected; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  struct Page {
    CFX_WideString title;
    QPointer<QWidget> widget;
    QSize natural;  // what the page needs to show all of itself
  };
  // Grows the page area, and the dialog with it, to the largest page.
  void FitPages();
  QListWidget* List() const;
  // Every handler takes its page back (once).
  void DestroyPages();

  IPDE_App* m_pApp;
  std::vector<Page> m_Pages;
  int m_nSelected = -1;
  bool m_bPagesDestroyed = false;
};

// Runs the dialog over the frame window; IDOK or IDCANCEL.
int RunPreferencesDialog(IPDE_App* pApp, QWidget* pParent);
