#pragma once

// "Submit a form": the export format, where the data goes (e-mail, FTP,
// HTTP or a local file, each method remembering its own address while the
// dialog is open), the FTP log-in, and which fields are sent. The password
// stays in a masked edit and leaves the dialog only as its out value.

#include "api/IGlobalWnd.h"
#include "platform/ui/CDialogEx.h"

class QTreeWidget;

class CFX_BitMapButton;

class CGW_SubmitForm : public platform::CDialogEx {
 public:
  // Export formats and submission methods.
  static constexpr int kFormatFDF = 0;
  static constexpr int kFormatXFDF = 3;
  static constexpr int kFormatHTML = 5;
  static constexpr int kFormatPDF = 6;
  static constexpr int kMethodEmail = 0;
  static constexpr int kMethodFTP = 1;
  static constexpr int kMethodHTTP = 2;
  static constexpr int kMethodLocalFile = 3;

  CGW_SubmitForm(IPDE_App* pApp, QWidget* parent, IPDE_PEDocument* pDoc, int nFormat, int nMethod,
                 const CFX_WideString& address, int bAllFields, const PDE_FormFieldArray& fields,
                 int bAnonymous, const CFX_WideString& userName, const CFX_WideString& password);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  QTreeWidget* GetTree() const;
  // The format of the checked radio (FDF when none), the selected method.
  int ReadFormat() const;
  int ReadMethod() const;
  const CFX_WideString& GetRememberedAddress(int nMethod) const { return m_Remembered[nMethod]; }

  int m_nFormat;
  int m_nMethod;
  CFX_WideString m_Address;
  int m_bAllFields;
  PDE_FormFieldArray m_Fields;
  int m_bAnonymous;
  CFX_WideString m_UserName;
  CFX_WideString m_Password;

 private:
  void LayoutMethod();
  void EnableLogin();
  void EnableFieldSelection();
  void UpdateButtons();
  void OnFormatChanged();
  void OnBrowse();

  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pDoc;
  CFX_BitMapButton* m_pBrowse = nullptr;
  CFX_WideString m_Remembered[4];
  bool m_bInitialised = false;
};
