#pragma once

// "Convert PDF to Mircrosoft Word" (template 6746): the pages of a
// conversion (current page, all pages or a range), the layout (flowing
// text or page layout, kept in ("OCR", "Type")) and the languages of the
// conversion engine object. The opener sets the flags and the range and
// reads them back after OK.

#include <memory>

#include "app/dialogs/controls/CPDE_DialogEx.h"

class CExport_LangSettingDlg;
class IPDE_App;

class CExportDocSettingDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 6746;
  static constexpr UINT kCurrentPage = 2913;
  static constexpr UINT kAllPages = 2914;
  static constexpr UINT kRange = 2915;
  static constexpr UINT kFrom = 20243;
  static constexpr UINT kTo = 20244;
  static constexpr UINT kOf = 2918;
  static constexpr UINT kLayoutGroup = 2922;
  static constexpr UINT kFlowingText = 2923;
  static constexpr UINT kPageLayout = 2924;
  static constexpr UINT kLanguage = 2925;

  CExportDocSettingDlg(IPDE_App* host, const CFX_WideString& fileExtension, QWidget* parent);
  ~CExportDocSettingDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // The page choice; a first or last page of 0 or less is 1.
  void GetPageChoice(int* pCurrentPage, int* pAllPages, int* pFirstPage, int* pLastPage) const;
  // Whether the layout group shows for an extension ("doc", "rtf", "docx",
  // case ignored), and the language button ("txt" has none).
  static bool ShowsLayoutFor(const CFX_WideString& extension);
  static bool ShowsLanguageFor(const CFX_WideString& extension);

  CFX_WideString m_FileExtension;
  int m_nLayoutType = -1;
  CFX_WideString m_LanguageText;
  int m_bCurrentPage = 0;
  int m_bAllPages = 1;
  int m_nFirstPage = 1;
  int m_nLastPage = 1;
  int m_nPageCount = 0;
  int m_bHideLayout = 0;
  int m_bHideLanguageButton = 0;

 private:
  IPDE_App* Host() const;
  CExport_LangSettingDlg* LanguageDialog();
  void EnableLists(BOOL bEnable);
  IPDE_App* m_pHost;
  std::unique_ptr<CExport_LangSettingDlg> m_pLanguageDialog;
};
