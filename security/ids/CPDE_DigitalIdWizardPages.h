#pragma once

// The six pages of the "Add Digital ID" wizard. Each is shown modally with
// the host and the wizard's record and ends with the id of the button that
// closed it (Next 2857, Back 2842, Cancel 2, Finish 2856 on the detail page,
// IDOK on the file page); the shared dialogs' wizard runs them in order.
// A page writes what it collected into the record when it ends, so going
// back shows what was typed before.

#include "api/IPDE_DigitalIdProvider.h"
#include "app/dialogs/controls/CPDE_Dialog.h"

// Shared behaviour: the record, message boxes, the page's Back and Next.
class CPDE_DigitalIdPage : public CPDE_Dialog {
 public:
  static constexpr UINT kNext = 2857;
  static constexpr UINT kBack = 2842;
  static constexpr UINT kBrowse = 2844;

  CPDE_DigitalIdPage(UINT templateId, IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent,
                     BOOL translate = TRUE);

 protected:
  BOOL OnCommand(UINT id, UINT code) override;
  // Next and Back; the default ends the page with the button.
  virtual void OnNext() { EndDialog(static_cast<int>(kNext)); }
  virtual void OnBack() { EndDialog(static_cast<int>(kBack)); }
  virtual void OnBrowse() {}
  // An error box with the text (empty caption: the program's title).
  void ShowError(const CFX_WideString& text);
  void FocusItem(UINT id);
  CFX_WideString ItemText(UINT id) const;

  IPDE_App* m_pApp;
  DigitalIdWizardData* m_pData;
};

// 6717: an existing ID from a file, or a new one.
class CPDE_CertCreateModeDlg : public CPDE_DigitalIdPage {
 public:
  static constexpr UINT kTemplate = 6717;
  static constexpr UINT kExisting = 2840;
  static constexpr UINT kCreate = 2841;
  CPDE_CertCreateModeDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnNext() override;
  void OnBack() override {}  // the first page
};

// 6718: the path and password of the .pfx to import.
class CPDE_CertImportDlg : public CPDE_DigitalIdPage {
 public:
  static constexpr UINT kTemplate = 6718;
  static constexpr UINT kPath = 20251;
  static constexpr UINT kPassword = 1003;
  CPDE_CertImportDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);
  ~CPDE_CertImportDlg() override;

 protected:
  BOOL OnInitDialog() override;
  void OnNext() override;
  void OnBack() override;
  void OnBrowse() override;
  void ClearPassword();
};

// 6719: the IDs the .pfx holds.
class CPDE_CertDetailDlg : public CPDE_DigitalIdPage {
 public:
  static constexpr UINT kTemplate = 6719;
  static constexpr UINT kList = 2367;
  static constexpr UINT kFinish = 2856;
  CPDE_CertDetailDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
};

// 6720: a new PKCS #12 file or the personal store.
class CPDE_CertStoreSelDlg : public CPDE_DigitalIdPage {
 public:
  static constexpr UINT kTemplate = 6720;
  static constexpr UINT kFile = 2848;
  static constexpr UINT kSystemStore = 2850;
  CPDE_CertStoreSelDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);

 protected:
  BOOL OnInitDialog() override;
  void OnNext() override;
};

// 6721: the identity, key algorithm and use of a new ID.
class CPDE_CertIdentityDlg : public CPDE_DigitalIdPage {
 public:
  static constexpr UINT kTemplate = 6721;
  static constexpr UINT kName = 21055;
  static constexpr UINT kUnit = 20241;
  static constexpr UINT kOrganization = 20242;
  static constexpr UINT kEmail = 20243;
  static constexpr UINT kCountry = 2852;
  static constexpr UINT kAlgorithm = 2853;
  static constexpr UINT kUsage = 2854;
  CPDE_CertIdentityDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);

  // The name with the characters a file name cannot hold as "_".
  static CFX_WideString FileSafeName(const CFX_WideString& name);

 protected:
  BOOL OnInitDialog() override;
  void OnNext() override;
  void OnBack() override;
  void Store(const CFX_WideString& name);
};

// 6722: the new file's name and password.
class CPDE_FinishCreateCertDlg : public CPDE_DigitalIdPage {
 public:
  static constexpr UINT kTemplate = 6722;
  static constexpr UINT kFileName = 20239;
  static constexpr UINT kPassword = 1003;
  static constexpr UINT kConfirm = 1004;
  CPDE_FinishCreateCertDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);
  ~CPDE_FinishCreateCertDlg() override;

  // The desktop folder (else the home folder), "/", the name and ".pfx".
  static CFX_WideString DefaultPath(const CFX_WideString& name);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBack() override;
  void OnBrowse() override;
  void ClearPasswords();
};

// Builds the page with that number, runs it and answers its button;
// IDCANCEL for another number.
int RunDigitalIdWizardPage(UINT nPage, IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent);
