/*
 * Holds the current font, colour, spacing and style values between the code that pushes them and
 * the toolbar handler that reads them on its update pass. Most setters only store; the ones
 * defined out of line may also update a toolbar icon or box at once. None of the value setters
 * calls the notify, so pushing a value in does not come back as a user command. Bold and italic
 * carry a separate valid flag, and the refresh flags ask the update pass to rewrite the font name
 * and size boxes.
 */
#pragma once

// The shared text-format state (see IPDE_FormatTools). One exists, owned by
// the format-tool module ("Toolbar"); the toolbar display goes through that
// module, found by name on every call, so the values are stored even when
// the module, its toolbar or a control is missing.

#include "api/IPDE_FormatTools.h"
#include "app/dialogs/format/format_controls.h"

class CPDE_FormatToolModule;

class CPDE_FormatToolsImpl : public IPDE_FormatTools {
 public:
  explicit CPDE_FormatToolsImpl(IPDE_App* pApp);
  ~CPDE_FormatToolsImpl() override;

  // IPDE_FormatTools:
  void SetNotify(IPDE_FormatToolsNotify* pNotify) override { m_pNotify = pNotify; }
  IPDE_FormatToolsNotify* GetNotify() override { return m_pNotify; }
  void SetFontName(CFX_WideString name) override;
  // Sets just the refresh request read by the update pass; the control's enabled slot and the
  // stored name do not change. EnableFontSize does the same for the size.
  void EnableFontName(int bEnable) override { m_bRefreshFontName = bEnable; }
  void SetFontSize(float size) override;
  void EnableFontSize(int bEnable) override { m_bRefreshFontSize = bEnable; }
  void SetTextColor(COLORREF color) override;
  void SetBorderColor(COLORREF color, int bPresent) override;
  void SetFillColor(COLORREF color, int bPresent) override;
  void SetOpacity(int nOpacity) override;
  void SetBold(int bBold, int bValid) override;
  void SetItalic(int bItalic, int bValid) override;
  void SetAlign(int nAlign) override { m_nAlign = nAlign; }
  void SetCharSpace(float space) override { m_fCharSpace = space; }
  void SetHorzScale(int nScale) override { m_nHorzScale = nScale; }
  void SetLineLeading(float leading) override { m_fLineLeading = leading; }
  void SetSuperscript(int bSuperscript) override { m_bSuperscript = bSuperscript; }
  void SetSubscript(int bSubscript) override { m_bSubscript = bSubscript; }
  void SetUnderline(int bUnderline) override { m_bUnderline = bUnderline; }
  void SetStrikeout(int bStrikeout) override { m_bStrikeout = bStrikeout; }
  void SetSpacingValue(float wordSpacing) override { m_fWordSpacing = wordSpacing; }
  CReader_Toolbar* GetToolbar() override;
  int NormalizeFontName(CFX_WideString& name) override;
  CFX_WideString GetFontName() override { return m_FontName; }
  float GetFontSize() override { return m_fFontSize; }
  int GetTextColor(COLORREF& color) override;
  int GetBorderColor(COLORREF& color) override;
  int GetFillColor(COLORREF& color) override;
  int GetOpacity() override;
  int GetAlign() override { return m_nAlign; }
  float GetCharSpace() override { return m_fCharSpace; }
  int GetHorzScale() override { return m_nHorzScale; }
  float GetLineLeading() override { return m_fLineLeading; }
  int IsUnderline() override { return m_bUnderline; }
  int IsStrikeout() override { return m_bStrikeout; }
  int IsSuperscript() override { return m_bSuperscript; }
  int IsSubscript() override { return m_bSubscript; }
  // Gives 0 both for "not bold" and for "no valid value". A caller that must tell these apart
  // needs IsBoldValid as well.
  int IsBold() override { return m_bBoldValid ? m_bBold : 0; }
  int IsItalic() override { return m_bItalicValid ? m_bItalic : 0; }
  float GetSpacingValue() override { return m_fWordSpacing; }
  // Returns 0 and leaves value unwritten, so the caller must not read it afterwards.
  int GetPanelValue(int& value) override { (void)value; return 0; }
  int IsFormatBarShown() override;
  int ShowFormatToolbar(int bShow, int nKind) override;
  void KeepToolbarClearOf(const FX_RECT& screenArea) override;
  void SetToolbarTitle(CFX_WideString title) override { (void)title; }
  IPDE_Module* GetToolbarModule() override;
  // The overall flag, separate from the flags per control: EnableControl does not change it, while
  // Enable sets both.
  int IsEnabled() override { return m_bEnabled; }
  void Enable(int bEnable) override;
  int IsAvailable() override { return 1; }
  void SetControlState(int nIndex, int bHide) override;
  void HideTextPanels(int bHide) override { (void)bHide; }
  int IsControlEnabled(int nIndex) override;
  void EnableControl(int nIndex, int bEnable) override;
  void SetFontNames(const std::vector<CFX_WideString>& names) override;
  void SetFontItems(const std::vector<CFX_WideString>& names) override;
  int SelectFontName(CFX_WideString name) override;
  int GetFontCount() override;
  CFX_WideString GetFontNameAt(int index) override;
  // The lock is a flag and not a counter, so a single UnlockUpdate ends it however many times
  // LockUpdate was called.
  void LockUpdate() override { m_bUpdateLocked = 1; }
  void UnlockUpdate() override { m_bUpdateLocked = 0; }
  CReader_ToolbarHandler* GetToolbarHandler() override;
  IPDE_Module* GetOwnerModule() override { return GetToolbarModule(); }
  void IsArrangeEnabled(int nKind, int* pEnabled) override;
  void AlignObjects(int nKind) override;
  void CenterObjects(int nKind) override;
  void DistributeObjects(int nKind) override;

  // Read by the toolbar handler's update pass, which clears them.
  int IsFontNameRefreshRequested() const { return m_bRefreshFontName; }
  int IsFontSizeRefreshRequested() const { return m_bRefreshFontSize; }
  int IsBoldValid() const { return m_bBoldValid; }
  int IsItalicValid() const { return m_bItalicValid; }
  // The stored value regardless of the valid flag, unlike IsBold: after SetBold(1, 0) this gives 1
  // and IsBold gives 0.
  int GetStoredBold() const { return m_bBold; }
  int GetStoredItalic() const { return m_bItalic; }
  int IsUpdateLocked() const { return m_bUpdateLocked; }

  // "Times" and "Times-Roman" become "Times Roman", "ArialMT" "Arial".
  static CFX_WideString ReplaceStandardNames(const CFX_WideString& name);
  // A size that is 0 in hundredths (truncated) becomes 9.
  static float NormalizeFontSize(float size);

 private:
  // Gives null when the module is not found, so each caller has to check the result.
  CPDE_FormatToolModule* Module() const;

  IPDE_App* m_pApp;
  // Borrowed and not deleted here. Its owner must replace it or set it to null through SetNotify
  // before destroying it, as the arrange functions call through it.
  IPDE_FormatToolsNotify* m_pNotify = nullptr;
  CFX_WideString m_FontName;
  // Starts at 1 so that the first update pass already finds a request to fill the box; the size
  // flag below does too.
  int m_bRefreshFontName = 1;
  // The size box starts showing 9 before any editor pushed a size.
  float m_fFontSize = 9.0f;
  int m_bRefreshFontSize = 1;
  // A COLORREF is laid out as 0x00bbggrr, so this is pure blue, and the border default below,
  // 0x000000FF, is pure red.
  COLORREF m_TextColor = 0x00FF0000;
  int m_bTextColorFlag = 0;
  COLORREF m_BorderColor = 0x000000FF;
  int m_bBorderPresent = 0;
  COLORREF m_FillColor = 0x00000000;
  // A fill counts as present from the start, while a border does not.
  int m_bFillPresent = 1;
  int m_bBold = 0;
  int m_bBoldValid = 1;
  int m_bItalic = 0;
  int m_bItalicValid = 1;
  int m_nAlign = 0;
  float m_fCharSpace = 0.0f;
  int m_nHorzScale = 100;
  float m_fLineLeading = 0.0f;
  // Starts at 0 although most control flags start at 1; the two agree only once Enable has run.
  int m_bEnabled = 0;
  int m_bUnderline = 0;
  int m_bStrikeout = 0;
  int m_bSuperscript = 0;
  int m_bSubscript = 0;
  float m_fWordSpacing = 0.0f;
  // Enabled flags of control indexes 1..20 (slot 0 unused).
  int m_bControlEnabled[format::kControlCount + 1] = {};
  int m_bUpdateLocked = 0;
};
