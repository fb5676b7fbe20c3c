#pragma once

// "Password" of Combine PDF (template 2434): asks for the password of a
// protected PDF that is being added to the list. The prompt names the file
// (text 4426); the caller tries the password and asks again.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class IPDE_App;

class CPDE_MergePasswordDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2434;
  static constexpr UINT kPrompt = 2435;
  static constexpr UINT kPasswordEdit = 2437;

  // An empty file name keeps the template's prompt.
  CPDE_MergePasswordDlg(IPDE_App* pApp, QWidget* pOwner, const CFX_WideString& fileName);
  ~CPDE_MergePasswordDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // The entered password (UTF-8), cut at its first zero byte.
  CFX_ByteString GetPassword() const;

  // The prompt's file name: a name of more than 25 characters becomes its
  // first 20 and "...".
  static CFX_WideString ShortenFileName(const CFX_WideString& name);

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_FileName;
  CFX_WideString m_Password;
};
