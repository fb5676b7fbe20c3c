#pragma once

// The file dialog of the page export, the document conversion and the
// text export: the save dialog (run through the modal service) with a
// "Settings..." button (id 2012) that opens the settings of the chosen
// image format, or the conversion settings (pages, layout, languages) of
// the dialog's file type.

#include <vector>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;
class QWidget;

class CSaveAsSettingDlg {
 public:
  static constexpr unsigned kSettingsButton = 2012;

  // bOpen must be 0; flags: OFN_* (OFN_OVERWRITEPROMPT asks before
  // replacing a file); filter in MFC form; imageMode 1 for the page export.
  CSaveAsSettingDlg(IPDE_App* host, int pageExportFlag, int bOpen, const CFX_WideString& defaultExt,
                    const CFX_WideString& fileName, unsigned flags, const CFX_WideString& filter, QWidget* parent,
                    int initialFormat, int imageMode);

  // IDOK with a chosen path, IDCANCEL otherwise.
  int DoModal();
  const CFX_WideString& GetPathName() const { return m_Path; }
  int GetFilterIndex() const { return m_nFilterIndex; }
  void SetDefaultExt(const CFX_WideString& extension) { m_DefaultExt = extension; }
  const CFX_WideString& GetDefaultExt() const { return m_DefaultExt; }

  // The button: the settings of the type of filter entry n (1-based).
  void ShowFormatSettings(int filterIndex, QWidget* dialog);
  // The image format of filter entry n: the initial format first, PNG in
  // its place.
  int FormatOfFilterIndex(int filterIndex) const;
  // The pages chosen in the settings, zero-based: nothing in image mode,
  // the current page, an empty list for all pages, or the range. The stored
  // page numbers stay as they are.
  void GetPageList(CFX_ArrayTemplate<int>& pages) const;
  // The languages chosen in the settings, else the saved ones.
  CFX_WideString GetLanguageText();
  // 2 JPEG for "jpg", "jpeg", "jpe", "jif"; 1 "png"; 3 "tif", "tiff"; 5
  // "jpf", "jpx", "jp2", "j2k", "j2c", "jpc"; 4 "bmp", "dib", "rle"; -1 for
  // anything else (the comparison keeps the case).
  static int FormatFromExtension(const CFX_WideString& extension);

  int m_nChosenFormat = -1;
  CFX_WideString m_LanguageText;
  int m_bCurrentPage = 0;
  int m_bAllPages = 1;
  int m_nFirstPage = 1;
  int m_nLastPage = 1;

 private:
  IPDE_App* Host() const;
  IPDE_App* m_pHost;
  int m_nPageExportFlag;
  CFX_WideString m_DefaultExt;
  CFX_WideString m_FileName;
  unsigned m_Flags;
  CFX_WideString m_Filter;
  QWidget* m_pParent;
  int m_nInitialFormat;
  int m_nImageMode;
  CFX_WideString m_Path;
  int m_nFilterIndex = 1;
};
