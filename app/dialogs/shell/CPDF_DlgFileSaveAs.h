#pragma once

// The program's Save As dialog: the file dialog in save mode (the program's
// own style, so that it can carry a button) with "S&etting..." below
// Cancel. The first type is PDF; the further types are the export formats
// of the registered file-type item providers. Choosing a type records the
// kind of save (SaveAsFileTypeCode) and the export extension
// (SaveAsFileExtension) for the Save As command, puts the type's extension
// on the file name, and enables "S&etting..." when the type's provider item
// has settings; the button shows them (IPDE_App::QueryProviderItem). Runs
// through the modal service, so tests answer it.

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"

class QWidget;

// 0 for PDF, 11 for the special type, 12 for any other type. The Save As
// command sets 0 before it shows the dialog and reads both after OK.
extern int SaveAsFileTypeCode;
// The lower-cased extension (".docx") of the last chosen type other than
// PDF and the special type.
extern CFX_WideString SaveAsFileExtension;

class CPDF_DlgFileSaveAs {
 public:
  // bOpen must be 0 (save mode); filter in MFC form ("PDF Files (*.pdf)|*.pdf||");
  // flags: OFN_* (OFN_OVERWRITEPROMPT asks before replacing a file).
  CPDF_DlgFileSaveAs(BOOL bOpen, PDE_Value ownerValue, const CFX_WideString& defaultExt,
                     const CFX_WideString& fileName, DWORD flags, const CFX_WideString& filter,
                     QWidget* parent, IPDE_App* host = nullptr);

  // IDOK with a chosen path, IDCANCEL otherwise.
  int DoModal();
  const CFX_WideString& GetSavePath() const { return m_SavePath; }
  // The 1-based type chosen when the dialog ended.
  int GetFilterIndex() const { return m_nFilterIndex; }
  PDE_Value GetOwnerValue() const { return m_OwnerValue; }

  // The type that counts as the special one (the Save As command sets 2).
  void SetSpecialTypeIndex(int nIndex) { m_nSpecialType = nIndex; }
  void SetFilterIndex(int nIndex) { m_nFilterIndex = nIndex; }

  // The user chose type n (1-based) with `fileName` in the name box: the
  // new text of the name box (empty: unchanged).
  CFX_WideString OnTypeChange(int n, const CFX_WideString& fileName);
  // Whether "S&etting..." is enabled now, and its click.
  BOOL IsSettingEnabled() const { return m_bSettingEnabled; }
  void OnSetting(int n, QWidget* dialog);

  // The pattern of the n-th type of an MFC filter ("*.docx"), empty when
  // there is none.
  static CFX_WideString FilterPattern(const CFX_WideString& filter, int n);

  static constexpr UINT kSettingButton = 1904;

 private:
  PDE_Value m_OwnerValue;
  CFX_WideString m_DefaultExt;
  CFX_WideString m_FileName;
  DWORD m_Flags;
  CFX_WideString m_Filter;
  QWidget* m_pParent;
  IPDE_App* m_pApp;
  int m_nSpecialType = 0;
  int m_nFilterIndex = 1;
  BOOL m_bSettingEnabled = FALSE;
  CFX_WideString m_SavePath;
};
