#pragma once

// The modal "Password" dialog of the document opener: it asks for the
// password of one protected file and only collects it (the caller checks
// it and asks again). The prompt names the file; a name too long for the
// prompt's room is shortened and ends in "...".

#include <QFont>
#include <QSize>

#include "app/dialogs/controls/CPDE_Dialog.h"

class CPDF_DlgPassword : public CPDE_Dialog {
 public:
  explicit CPDF_DlgPassword(QWidget* parent, IPDE_App* host = nullptr);

  // The file whose name the prompt shows; set before DoModal.
  void SetFileName(const CFX_WideString& path) { m_FileName = path; }

  BOOL OnInitDialog() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // After IDOK: the password as typed (possibly empty).
  const CFX_WideString& GetPassword() const { return m_Password; }

  // The prompt built from the format and the file's name, shortened until it
  // fits `room` when word-wrapped in `font`: first ".pdf" goes (any case),
  // then three characters at a time; a shortened name ends in "...".
  static CFX_WideString FitPrompt(const CFX_WideString& format, const CFX_WideString& name,
                                  const QFont& font, const QSize& room);

 private:
  CFX_WideString m_FileName;
  CFX_WideString m_Password;
};

// Asks for the open password of the file through this dialog, owned by
// `parent`. TRUE with the typed password, FALSE when cancelled.
BOOL AskOpenPassword(QWidget* parent, const CFX_WideString& path, CFX_WideString* password);
