#pragma once

// The one shared text-format state of the application and the contract
// between the "Format" toolbar and the editor that owns the text format.
// Editors push the format of their selection through the setters (which
// store it and redraw the font, size and colour controls); the toolbar
// stores what the user changes and tells the installed notify. None of the
// setters calls the notify. Reached with GetFormatTools, which finds the
// module named "Toolbar" on every call.
//
// Control indexes 1..20 stand for the controls of the "Format" toolbar:
// 1 text colour, 2 font name, 3 font size, 4 border colour, 5 fill colour,
// 6 bold, 7 italic, 8 align left, 9 align centre, 10 align right,
// 11 character spacing, 12 horizontal scale, 13 line spacing, 14 underline,
// 15 strikeout, 16 superscript, 17 subscript, 18 increase indent,
// 19 decrease indent, 20 word spacing. Colours are COLORREF (0x00BBGGRR).
// Operations that act only in ribbon mode (never on here) do nothing.

#include "api/IPDE_App.h"
#include "api/IPDE_Toolbar.h"
#include "api/pde_ui_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

#include <vector>

class CReader_Toolbar;
class CReader_ToolbarHandler;

// The receiver of the user's format changes: the editor that owns the text
// format. Every slot does nothing, except QueryEnabled, which writes 1.
class IPDE_FormatToolsNotify {
 public:
  virtual void OnFontChanged(CFX_WideString fontName, CFX_WideString altName) { (void)fontName; (void)altName; }
  virtual void OnFontSizeChanged(float size) { (void)size; }
  virtual void OnTextColorChanged(COLORREF color) { (void)color; }
  virtual void OnBorderColorChanged(COLORREF color, int bPresent) { (void)color; (void)bPresent; }
  virtual void OnFillColorChanged(COLORREF color, int bPresent) { (void)color; (void)bPresent; }
  virtual void OnBoldChanged(int bBold, int bValid) { (void)bBold; (void)bValid; }
  virtual void OnItalicChanged(int bItalic, int bValid) { (void)bItalic; (void)bValid; }
  // 0 left, 1 centre, 2 right.
  virtual void OnAlignChanged(int nAlign) { (void)nAlign; }
  virtual void OnCharSpaceChanged(float space) { (void)space; }
  // Percent.
  virtual void OnHorzScaleChanged(int nScale) { (void)nScale; }
  virtual void OnLineLeadingChanged(float leading) { (void)leading; }
  virtual void OnUnderlineChanged(int bUnderline) { (void)bUnderline; }
  virtual void OnStrikeoutChanged(int bStrikeout) { (void)bStrikeout; }
  virtual void OnSuperscriptChanged(int bSuperscript) { (void)bSuperscript; }
  virtual void OnSubscriptChanged(int bSubscript) { (void)bSubscript; }
  virtual void OnIncreaseIndent() {}
  virtual void OnDecreaseIndent() {}
  // Word spacing; nobody acts on it.
  virtual void OnReservedA(float wordSpacing) { (void)wordSpacing; }
  // Arrange kinds: align 0-5, centre 0-2, distribute 0-1.
  virtual void OnAlignObjects(int nKind) { (void)nKind; }
  virtual void OnCenterObjects(int nKind) { (void)nKind; }
  virtual void OnDistributeObjects(int nKind) { (void)nKind; }
  virtual void OnWritingDirectionChanged(int nDirection) { (void)nDirection; }
  virtual void IsArrangeEnabled(int nKind, int* pEnabled) { (void)nKind; (void)pEnabled; }
  // The border-colour control (told 0); nobody acts on it.
  virtual void OnReservedB(int* pValue) { (void)pValue; }
  // The fill-colour control (told 1).
  virtual void QueryEnabled(int* pValue) { if (pValue) *pValue = 1; }
  virtual void OnOpacityChanged(int nOpacity) { (void)nOpacity; }
  virtual void OnReservedC(PDE_Value value) { (void)value; }
  virtual ~IPDE_FormatToolsNotify() = default;
};

class IPDE_FormatTools {
 public:
  // Replaces the notify (null allowed); the tools never delete it.
  virtual void SetNotify(IPDE_FormatToolsNotify* pNotify) { (void)pNotify; }
  virtual IPDE_FormatToolsNotify* GetNotify() { return nullptr; }
  // "Times" and "Times-Roman" become "Times Roman", "ArialMT" "Arial"; the
  // name is stored and shown in the font-name control.
  virtual void SetFontName(CFX_WideString name) { (void)name; }
  // Asks the next update pass to show the name (size) again.
  virtual void EnableFontName(int bEnable) { (void)bEnable; }
  // A size that is 0 in hundredths becomes 9; stored and shown.
  virtual void SetFontSize(float size) { (void)size; }
  virtual void EnableFontSize(int bEnable) { (void)bEnable; }
  // Stored; the control's icon is recoloured.
  virtual void SetTextColor(COLORREF color) { (void)color; }
  virtual void SetBorderColor(COLORREF color, int bPresent) { (void)color; (void)bPresent; }
  virtual void SetFillColor(COLORREF color, int bPresent) { (void)color; (void)bPresent; }
  // The property tools' opacity (percent).
  virtual void SetOpacity(int nOpacity) { (void)nOpacity; }
  virtual void SetBold(int bBold, int bValid) { (void)bBold; (void)bValid; }
  virtual void SetItalic(int bItalic, int bValid) { (void)bItalic; (void)bValid; }
  virtual void SetAlign(int nAlign) { (void)nAlign; }
  virtual void SetCharSpace(float space) { (void)space; }
  virtual void SetHorzScale(int nScale) { (void)nScale; }
  virtual void SetLineLeading(float leading) { (void)leading; }
  virtual void SetSuperscript(int bSuperscript) { (void)bSuperscript; }
  virtual void SetSubscript(int bSubscript) { (void)bSubscript; }
  virtual void SetUnderline(int bUnderline) { (void)bUnderline; }
  virtual void SetStrikeout(int bStrikeout) { (void)bStrikeout; }
  virtual void SetSpacingValue(float wordSpacing) { (void)wordSpacing; }
  // The "Format" toolbar; null when it does not exist.
  virtual CReader_Toolbar* GetToolbar() { return nullptr; }
  // Replaces the name by the installed family it stands for; 0 without the
  // installed-font list.
  virtual int NormalizeFontName(CFX_WideString& name) { (void)name; return 0; }
  virtual CFX_WideString GetFontName() { return CFX_WideString(); }
  virtual float GetFontSize() { return 0.0f; }
  // Each writes the colour and returns its flag.
  virtual int GetTextColor(COLORREF& color) { (void)color; return 0; }
  virtual int GetBorderColor(COLORREF& color) { (void)color; return 0; }
  virtual int GetFillColor(COLORREF& color) { (void)color; return 0; }
  virtual int GetOpacity() { return 0; }
  virtual int GetAlign() { return 0; }
  virtual float GetCharSpace() { return 0.0f; }
  virtual int GetHorzScale() { return 0; }
  virtual float GetLineLeading() { return 0.0f; }
  virtual int IsUnderline() { return 0; }
  virtual int IsStrikeout() { return 0; }
  virtual int IsSuperscript() { return 0; }
  virtual int IsSubscript() { return 0; }
  // 0 while the state is not valid.
  virtual int IsBold() { return 0; }
  virtual int IsItalic() { return 0; }
  virtual float GetSpacingValue() { return 0.0f; }
  virtual int GetPanelValue(int& value) { (void)value; return 0; }
  virtual int IsFormatBarShown() { return 0; }
  // Kind 0 or 1 only; shows or hides the "Format" toolbar.
  virtual int ShowFormatToolbar(int bShow, int nKind) { (void)bShow; (void)nKind; return 0; }
  virtual void SetToolbarTitle(CFX_WideString title) { (void)title; }
  virtual IPDE_Module* GetToolbarModule() { return nullptr; }
  // The master flag: while 0 every control of the toolbar is disabled.
  virtual int IsEnabled() { return 0; }
  virtual void Enable(int bEnable) { (void)bEnable; }
  virtual int IsAvailable() { return 1; }
  // Hides (nonzero) or shows control 4..20.
  virtual void SetControlState(int nIndex, int bHide) { (void)nIndex; (void)bHide; }
  virtual void HideTextPanels(int bHide) { (void)bHide; }
  // 1 for indexes outside 1..20.
  virtual int IsControlEnabled(int nIndex) { (void)nIndex; return 1; }
  virtual void EnableControl(int nIndex, int bEnable) { (void)nIndex; (void)bEnable; }
  // Puts names missing from the font-name control at its top, followed by a
  // separator when any was added.
  virtual void SetFontNames(const std::vector<CFX_WideString>& names) { (void)names; }
  // Removes the first names.size() + 1 entries of the font-name control.
  virtual void SetFontItems(const std::vector<CFX_WideString>& names) { (void)names; }
  // The position of the entry equal to the name (case ignored), -1 when
  // none, 0 without the toolbar; selects nothing.
  virtual int SelectFontName(CFX_WideString name) { (void)name; return 0; }
  // -1 without the toolbar.
  virtual int GetFontCount() { return -1; }
  virtual CFX_WideString GetFontNameAt(int index) { (void)index; return CFX_WideString(); }
  virtual void LockUpdate() {}
  virtual void UnlockUpdate() {}
  // Other interfaces that offer the same values store them through the
  // setters and then call OnCommand of this handler with the control's
  // command id, so that every change reaches the notify along one path.
  virtual CReader_ToolbarHandler* GetToolbarHandler() { return nullptr; }
  virtual ~IPDE_FormatTools() = default;
  virtual IPDE_Module* GetOwnerModule() { return nullptr; }
  // Forwarded to the notify when one is set.
  virtual void IsArrangeEnabled(int nKind, int* pEnabled) { (void)nKind; (void)pEnabled; }
  virtual void AlignObjects(int nKind) { (void)nKind; }
  virtual void CenterObjects(int nKind) { (void)nKind; }
  virtual void DistributeObjects(int nKind) { (void)nKind; }
  // A floating "Format" toolbar moves off that screen area (the box being
  // typed into, in screen pixels) where it covers it.
  virtual void KeepToolbarClearOf(const FX_RECT& screenArea) { (void)screenArea; }
};

// The format tools of the module named "Toolbar"; null without the module.
inline IPDE_FormatTools* GetFormatTools(IPDE_App* pApp) {
  if (!pApp)
    return nullptr;
  auto* pAccess = dynamic_cast<IPDE_ToolbarAccess*>(pApp->GetModuleByName("Toolbar"));
  return pAccess ? pAccess->GetFormatTools() : nullptr;
}
