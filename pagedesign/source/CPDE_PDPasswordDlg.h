#pragma once

// Asks for the password of a PDF file that page design opens as a source
// (template 2434). Only collects the text: the callers check it, show their
// own message when it is wrong and ask again.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_PDPasswordDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplate = 2434;
  static constexpr UINT kPrompt = 2435;
  static constexpr UINT kPasswordEdit = 2437;

  // An empty file name keeps the template's prompt.
  CPDE_PDPasswordDlg(CPDE_PageDesignModule* pModule, QWidget* parent, const CFX_WideString& fileName);

  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // The typed password as UTF-8, the form AES-256 files expect.
  CFX_ByteString GetPassword() const;
  // The same in the system code page, the form older security handlers
  // were given; characters the code page lacks become '?'.
  CFX_ByteString GetCodePagePassword() const;
  const CFX_WideString& GetTypedPassword() const { return m_Password; }

  // The prompt's file name: cut to its first 20 characters and "..." when
  // it is longer than 25.
  static CFX_WideString ShortenFileName(const CFX_WideString& name);

 private:
  CPDE_PageDesignModule* m_pModule;
  CFX_WideString m_FileName;
  CFX_WideString m_Password;
};
