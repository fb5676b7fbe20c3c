#pragma once

// The program's file dialog: the platform file dialog (through the modal
// service) whose file-name box follows the file type the user picks: a type
// with a single pattern such as "*.fdf" gives the typed name that extension;
// types with several patterns ("*.*", "*.bmp;*.dib") leave it.

#include <QWidget>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/IModalService.h"

// OPENFILENAME flags as the callers pass them.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

class CPDE_CMDlg_FileDlg {
 public:
  // `filter` in the MFC form ("FDF Files (*.fdf)|*.fdf||").
  CPDE_CMDlg_FileDlg(BOOL bOpen, const CFX_WideString& defaultExt, const CFX_WideString& fileName,
                     DWORD flags, const CFX_WideString& filter, QWidget* parent);
  virtual ~CPDE_CMDlg_FileDlg() = default;
  CPDE_CMDlg_FileDlg(const CPDE_CMDlg_FileDlg&) = delete;
  CPDE_CMDlg_FileDlg& operator=(const CPDE_CMDlg_FileDlg&) = delete;

  // IDOK or IDCANCEL.
  int DoModal();
  CFX_WideString GetPathName() const { return m_PathName; }

  // The user picked the file type `filterIndex` (1-based) while the file box
  // held `fileName`: the new box text (name + the type's extension), or
  // empty when the type has no single extension or the list is shorter.
  virtual CFX_WideString OnTypeChange(int filterIndex, const CFX_WideString& fileName);

  platform::FileDialogOptions m_ofn;

 private:
  BOOL m_bOpen;
  DWORD m_dwFlags;
  QWidget* m_pParent;
  CFX_WideString m_PathName;
};
