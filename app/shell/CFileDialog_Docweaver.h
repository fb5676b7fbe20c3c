#pragma once

// The open-file dialog of Create PDF > From File. A PDF portfolio is
// refused (the dialog stays open, without a message): converting it would
// give only its cover sheet and leave its documents behind.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/IModalService.h"

class QWidget;

class CFileDialog_Docweaver {
 public:
  CFileDialog_Docweaver(QWidget* pParent, const platform::FileDialogOptions& options);

  // TRUE with the chosen files when the user chose some.
  BOOL DoModal();
  // 0 accepts the choice, 1 refuses it: a choice holding a file with the
  // extension "pdf" (in any case) that is a portfolio.
  int OnFileNameOK(const std::vector<CFX_WideString>& files);
  // With flag 2: 3 when the file parses as a PDF without a password and
  // its catalog has a "Collection"; else 0.
  static int IsPortfolioFile(const CFX_WideString& path, int nFlags);

  const std::vector<CFX_WideString>& GetFiles() const { return m_Files; }
  int GetFilterIndex() const { return m_nFilterIndex; }

 private:
  QWidget* m_pParent;
  platform::FileDialogOptions m_Options;
  std::vector<CFX_WideString> m_Files;
  int m_nFilterIndex = 1;
};
