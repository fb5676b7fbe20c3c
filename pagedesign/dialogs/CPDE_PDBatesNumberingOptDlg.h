#pragma once

// Bates Numbering Options: the number of digits (3 to 15), the start
// number (1 to the largest number of that many digits), a prefix and a
// suffix; after OK it builds the Bates-number macro the header/footer
// dialog inserts. Every opening starts from the defaults.

#include <cstdint>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_PDBatesNumberingOptDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2697;
  enum : UINT { kDigits = 2701, kDigitsSpin = 2702, kStart = 2704, kStartSpin = 2705, kPrefix = 2707, kSuffix = 2709 };

  CPDE_PDBatesNumberingOptDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

  // After OK: TRUE with the macro ("<<Bates Number#d#start#prefix#suffix>>"
  // without the trailing separators of empty fields); FALSE leaves `macro`.
  BOOL GetMacroText(CFX_WideString& macro) const;
  // The macro of the values, as GetMacroText builds it.
  static CFX_WideString BuildMacro(int digits, int64_t start, const CFX_WideString& prefix,
                                   const CFX_WideString& suffix);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  int m_Digits = 6;
  CFX_WideString m_Prefix;
  CFX_WideString m_Suffix;
  int m_bAccepted = 0;
  int m_Busy = 0;
  int64_t m_Start = 1;

 private:
  // The data exchange of the three bound boxes.
  void ReadBoxes();
  void WriteBoxes();
  BOOL CheckStartNumber();
  void CheckDigits();
  void ShowRangeMessage(UINT textId, int64_t lo, int64_t hi);
  void FocusAndSelect(UINT id);
  // Whether a focus change from a box goes somewhere that is checked (not
  // to Cancel, not out of the dialog).
  bool FocusGoesToCheckedPlace() const;

  CPDE_PageDesignModule* m_pModule;
};
