#pragma once

// The modal dialog that asks for the password of a protected document (the
// open password or the permission password) on behalf of the common-dialogs
// service. Only collects the text; checking it belongs to the caller.

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CGW_PassWord : public platform::CDialogEx {
 public:
  // nKind 0: Document Open Password; else Permission Password. A non-empty
  // custom prompt replaces the generated one.
  CGW_PassWord(IPDE_App* pApp, const CFX_WideString& fileName, int nKind,
               const CFX_WideString& customPrompt, QWidget* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // The prompt for a file name with the name cut as the dialog does when the
  // prompt does not fit a control of `bounds` in that font: at the first
  // prefix of 10 or more characters wider than 240 pixels, the name becomes
  // that prefix less its last character and "... .pdf".
  static CFX_WideString BuildPrompt(const CFX_WideString& format, const CFX_WideString& fileName,
                                    const QFont& font, const QSize& bounds);

  // After IDOK: the typed password (possibly empty).
  CFX_WideString m_Password;

 private:
  CFX_WideString m_FileName;
  int m_nKind;
  IPDE_App* m_pApp;
  CFX_WideString m_CustomPrompt;
};
