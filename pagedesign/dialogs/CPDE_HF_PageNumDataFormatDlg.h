#pragma once

// Page Number and Date Format: the date format "Insert Date" uses, the
// page-number format "Insert Page Number" uses (in Bates mode also "Bates
// Number") and the number of the first page. Opening it names the
// page-number formats in the interface language for the program run.

#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_HF_PageNumDataFormatDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2620;
  enum : UINT { kDateList = 2622, kPageList = 2624, kStartPage = 2626, kStartSpin = 2627 };

  CPDE_HF_PageNumDataFormatDlg(CPDE_PageDesignModule* pModule, int bates, QWidget* pOwner);

  void SetDateFormat(int format) { m_DateFormat = format; }
  void SetPageNumberFormat(int format) { m_PageFormat = format; }
  // The settings' page-number offset: the first page shows offset + 1.
  void SetPageNumberOffset(int offset) { m_StartPage = offset + 1; }
  int GetDateFormat() const { return m_DateFormat; }
  int GetPageNumberFormat() const { return m_PageFormat; }
  int GetPageNumberOffset() const { return m_StartPage - 1; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  int m_StartPage = 0;
  int m_PageFormat = -1;
  int m_DateFormat = -1;
  CPDE_PageDesignModule* m_pModule;
  int m_bBates;
};
