#pragma once

// The windowless edit control placed over a page: form text fields, combo
// box edits, free-text and note editors. On top of CPWL_EditCtrl it applies
// the edit styles, works the clipboard, shows a context menu (undo,
// spelling suggestions, direction), selects words and paragraphs on double
// and triple clicks, announces keystrokes to the form filler, and writes the
// field's appearance ("/Tx BMC ... EMC") or paints itself on a device.

#include <cstdint>
#include <vector>

#include "text/controls/CPWL_EditCtrl.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_OprNotify.h"

class CFX_Font;
class IPWL_Filler_Notify;
class IPWL_SpellCheck;

// Command ids of the context menu (suggestions take 32760 to 32764).
constexpr uint32_t kPWLEditCommandUndo = 32751;
constexpr uint32_t kPWLEditCommandRedo = 32752;
constexpr uint32_t kPWLEditCommandCut = 32753;
constexpr uint32_t kPWLEditCommandCopy = 32754;
constexpr uint32_t kPWLEditCommandPaste = 32755;
constexpr uint32_t kPWLEditCommandDelete = 32756;
constexpr uint32_t kPWLEditCommandSelectAll = 32757;
constexpr uint32_t kPWLEditCommandSuggestion = 32760;
// Suggestions the menu lists at most.
constexpr int32_t kPWLEditMaxSuggestions = 5;

class CPWL_Edit : public CPWL_EditCtrl, public IFX_Edit_OprNotify {
 public:
  CPWL_Edit();
  ~CPWL_Edit() override;

  // CPWL_Wnd.
  CFX_ByteString GetClassName() const override;
  int32_t OnKeyDown(uint16_t nKeyCode) override;
  int32_t OnChar(uint16_t nChar) override;
  int32_t OnLButtonDblClk(const CFX_PointF& point) override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnRButtonUp(const CFX_PointF& point) override;
  int32_t OnMouseWheel(int16_t zDelta, const CFX_PointF& point) override;
  CFX_FloatRect GetFocusRect() const override { return CFX_FloatRect(); }
  CFX_FloatRect GetClientRect() const override;
  bool WndHitTest(const CFX_PointF& point) const override;

  // CPWL_EditCtrl.
  void SetText(const CFX_WideString& sText) override;
  void CopyText() override;
  void PasteText() override;
  void CutText() override;
  void ShowVScrollBar(bool bShow) override;

  // Added virtual operations.
  virtual IFX_Edit* GetEdit() { return m_pEdit; }
  virtual void SetDirectionRTL(bool bRTL, bool bWhole);
  virtual void SetRichTextXML(const CFX_WideString& sRichTextXML, const CFX_WideString& sStyle,
                              int32_t nFlags);

  CFX_WideString GetText() const;
  // Null pDefaultStyle: no default style.
  CFX_WideString GetRichTextXML(const CFX_WideString* pDefaultStyle, int32_t bCompatible) const;
  CFX_FloatRect GetContentRect() const;
  void SetSel(int32_t nStartChar, int32_t nEndChar);
  void GetSel(int32_t& nStartChar, int32_t& nEndChar) const;
  int32_t GetTotalWords() const;
  bool IsTextFull() const;
  void SetLimitChar(int32_t nLimitChar);
  // Comb of nCharArray cells; only with PWL_EDIT_COMB.
  void SetCharArray(int32_t nCharArray);
  void SetHorzScale(int32_t nHorzScale, bool bPaint);
  void SetCharSpace(float fCharSpace, bool bPaint);
  bool SetRichFontSize(float fFontSize);
  bool SetRichFontIndex(const CFX_ByteString* pFontName);
  bool SetRichTextColor(uint32_t dwColor);
  bool SetRichTextScript(int32_t nScriptType);
  bool SetRichTextUnderline(bool bUnderline);
  bool SetRichTextCrossout(bool bCrossout);
  bool SetRichTextCharSpace(float fCharSpace);
  bool SetRichTextHorzScale(int32_t nHorzScale);
  bool SetRichTextLineLeading(float fLineLeading);
  bool SetRichTextAlignment(int32_t nAlignment);
  bool SetRichTextBold(bool bBold);
  bool SetRichTextItalic(bool bItalic);
  // 0 left, 1 centre, 2 right; the style bits follow.
  void SetAlignFormatH(int32_t nFormat, bool bPaint);
  // 0 top, 1 middle, 2 bottom.
  void SetAlignFormatV(int32_t nFormat, bool bPaint);
  void SetSpellCheckStyle(bool bSpellCheck);
  bool CanCopy() const;
  bool CanCut() const;
  bool CanClear() const;
  bool CanPaste() const;
  bool CanSelectAll() const;
  // Deletes the selection and inserts the text in its place.
  void ReplaceSel(const CFX_WideString& sText);
  // "BT ... ET" of the whole text, for hosts that write their own appearance.
  CFX_ByteString GetTextAppearanceStream(const CFX_PointF& ptOffset,
                                         CFX_Edit_FontArray* pFontArray) const;
  // The selection's places; the empty range without a selection.
  CFVT_WordRange GetSelectWordRange() const;
  CFVT_WordRange GetLatinWordsRange(const CFVT_WordPlace& place, bool bLatin, bool bArabic) const;
  CFVT_WordRange CombineWordRange(const CFVT_WordRange& wr1, const CFVT_WordRange& wr2) const;
  // The size at which the font's box fits each comb cell; 0 without a font,
  // for a standard font and for a box without width or height.
  static float GetCharArrayAutoFontSize(CFX_Font* pFont, const CFX_FloatRect& rcPlate,
                                        int32_t nCharArray);

  void SetFillerNotify(IPWL_Filler_Notify* pNotify) { m_pFillerNotify = pNotify; }
  IPWL_Filler_Notify* GetFillerNotify() const { return m_pFillerNotify; }
  IPWL_SpellCheck* GetSpellCheck() const { return m_pSpellCheck; }
  bool IsFocusedEdit() const { return m_bFocus != 0; }

  // IFX_Edit_OprNotify.
  void OnInsertWord(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) override;
  void OnInsertReturn(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) override;
  void OnBackSpace(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) override;
  void OnDelete(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) override;
  void OnClear(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) override;
  void OnInsertText(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) override;
  void OnSetText(const CFVT_WordPlace&, const CFVT_WordPlace&) override {}
  void OnAddUndo(IFX_Edit_UndoItem* pUndoItem) override;

 protected:
  void RePosChildWnd() override;
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void OnCreated() override;
  void OnDestroy() override {}
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  // Repaints the letter words around both places (spelling underlines).
  void RefreshSpelling(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace);
  // The edit's default style for rich text set as a string.
  CFX_WideString GetDefaultRichStyle() const;
  void AppendCombDividers(CFX_ByteTextBuf& sAppStream) const;
  void DrawCombDividers(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) const;

  int32_t m_bWholeTextDirection = 1;
  IPWL_Filler_Notify* m_pFillerNotify = nullptr;
  IPWL_SpellCheck* m_pSpellCheck = nullptr;
  int32_t m_bFocus = 0;
  bool m_bHidingBar = false;
  CFX_FloatRect m_rcOldWindow;
  uint32_t m_nLastDblClkTime = 0;
  uint32_t m_nLastClickTime = 0;
  uint32_t m_nDblClkInterval = 0;
};
