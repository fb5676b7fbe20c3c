#pragma once

// The "Digital Signatures" page of the Preferences dialog (template 20124):
// verify on open, sign at once after placing, save a signed copy, and the
// list of signature styles with New, Edit, Duplicate and Delete. The
// signature user-interface manager owns one and registers it with
// IPDE_App::RegisterPreferenceHandler; the Preferences dialog builds the
// page inside itself (OnCreatePage), and its OK writes the three values and
// saves the styles (OnOK). Cancel leaves settings and style file alone.

#include <memory>

#include "api/IReader_PreferenceHandler.h"
#include "app/dialogs/controls/CPDE_DialogEx.h"

class CSG_Module;
class CSG_SigStyleData;

class CSG_BasePreDlg : public CPDE_DialogEx, public IReader_PreferenceHandler {
 public:
  static constexpr UINT kTemplate = 20124;

  explicit CSG_BasePreDlg(CSG_Module* pModule);
  ~CSG_BasePreDlg() override;

  // IReader_PreferenceHandler.
  void OnCreatePage(HWND hParent) override;
  void OnDestroyPage() override;
  // Writes the three values and saves the style file (the Preferences
  // dialog's OK; Enter in the page does not reach it).
  void OnOK() override;

  // The three values as the page holds them.
  int GetOpenWithCheck() const { return m_bOpenWithCheck; }
  int GetInstantlySign() const { return m_bInstantlySign; }
  int GetNameSigned() const { return m_bNameSigned; }
  CSG_SigStyleData* GetStyles() const { return m_pStyles; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnCancel() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillStyleList(int select);
  void UpdateStyleButtons();

  CSG_Module* m_pModule;
  int m_bOpenWithCheck = 0;
  int m_bInstantlySign = 0;
  int m_bNameSigned = 0;
  CSG_SigStyleData* m_pStyles = nullptr;  // owned while the page exists
  int m_bStylesChanged = 0;
};
