/*
 * Ties together the sections of an editable text, its default formatting and the switches that
 * steer layout. The setters defined inline here just store a value and lay nothing out themselves;
 * RearrangeAll and RearrangePart are separate calls. A position is a CFVT_WordPlace, made of a
 * section index, a line index and a word index, and most editing methods take one and return
 * another. Beside the interface methods stands a second public group, used by the iterator among
 * others, which hands out CFX_Section pointers and resolves the font, size and spacing in effect
 * for one character.
 */
#pragma once

// The variable text: the program's own typesetting engine for editable text
// (see IFX_VariableText). Positions are kept in layout coordinates: x to the
// right of the plate's left edge, y down from its top edge.

#include <memory>
#include <vector>

#include "text/engine/CFX_EditContainer.h"
#include "text/engine/CFX_Section.h"
#include "text/engine/IFX_VariableText.h"

// A forward declaration is enough for the unique_ptr member below, as long as the text's
// constructor and destructor are defined where the iterator's full type is known.
class CFX_VariableText_Iterator;
class IFX_Edit_FontMap;

// The line-break marker character: a line break inside a paragraph.
constexpr uint16_t kFVT_LineBreakChar = 0xFFFE;
// What a character merged into its neighbour's glyph displays as.
constexpr uint16_t kFVT_AbsorbedChar = 0xFFF8;

// Users that hold an IFX_VariableText see the overriding methods; code that needs the sections or
// a character's resolved formatting, such as CFX_VariableText_Iterator, has to hold this concrete
// type.
class CFX_VariableText : public IFX_VariableText, public CFX_EditContainer {
 public:
  CFX_VariableText();
  // Must stay out of line: destroying m_pVTIterator needs the complete iterator type, which this
  // header does not include.
  ~CFX_VariableText() override;
  // Copying is ruled out because the sections and the iterator have a single owner, and the
  // iterator keeps a plain pointer back to this very object.
  CFX_VariableText(const CFX_VariableText&) = delete;
  CFX_VariableText& operator=(const CFX_VariableText&) = delete;

  // IFX_VariableText:
  IFX_VariableText_Provider* SetProvider(IFX_VariableText_Provider* pProvider) override;
  IFX_VariableText_Iterator* GetIterator() override;
  void SetPlateRect(const CFX_FloatRect& rect, int32_t bVertical = 0) override;
  // SetPlateRect is the one method declared here that takes a vertical flag, so direction of
  // writing and plate are given together. The iterator reads this to decide whether to limit a
  // character's height to its line.
  int32_t IsVertical() const override { return m_bVertical; }
  void SetAlignment(int32_t nFormat = 0) override { m_nAlignment = nFormat; }
  // A call without an argument chooses '*', while the field itself starts at 0, so a text on which
  // this was not called does not hold '*'.
  void SetPasswordChar(uint16_t wSubWord = '*') override { m_wSubWord = wSubWord; }
  void SetLimitChar(int32_t nLimitChar = 0) override { m_nLimitChar = nLimitChar; }
  void SetCharArray(int32_t nCharArray = 0) override { m_nCharArray = nCharArray; }
  void SetCharSpace(float fCharSpace = 0.0f) override { m_fCharSpace = fCharSpace; }
  void SetWordSpace(float fWordSpace = 0.0f) override { m_fWordSpace = fWordSpace; }
  // The default argument and the field's initial value are both 100, not 0 as for the character
  // and word spacing.
  void SetHorzScale(float fHorzScale = 100.0f) override { m_fHorzScale = fHorzScale; }
  // Here and in the next three switches the default argument turns the feature on, whereas the
  // matching field is initialised to 0. Leaving the call out and calling it without an argument
  // are therefore opposites.
  void SetMultiLine(int32_t bMultiLine = 1) override { m_bMultiLine = bMultiLine; }
  // Stored under another name: m_bLimitWidth is the field behind both SetAutoReturn and
  // IsAutoReturn.
  void SetAutoReturn(int32_t bAuto = 1) override { m_bLimitWidth = bAuto; }
  void SetAutoFontSize(int32_t bAuto = 1) override { m_bAutoFontSize = bAuto; }
  void SetAutoFontSizeAllSteps(int32_t bAllSteps = 1) override { m_bAutoFontSizeAllSteps = bAllSteps; }
  void SetFontSize(float fFontSize) override { m_fFontSize = fFontSize; }
  void SetLineLeading(float fLineLeading) override { m_fLineLeading = fLineLeading; }
  void SetRichText(int32_t bRichText) override { m_bRichText = bRichText; }
  void SetDirectionRTL(int32_t bRTL, const CFVT_WordRange* pRange = nullptr) override;
  void Initialize() override;
  // Reports m_bInitial, whose initial value is 0.
  int32_t IsValid() const override { return m_bInitial; }
  int32_t IsRichText() const override { return m_bRichText; }
  CFX_FloatRect RearrangeAll() override;
  CFX_FloatRect RearrangePart(const CFVT_WordRange& range) override;
  void ResetAll() override;
  void SetText(const CFX_WideString& text, int32_t charset = 1,
               const CFVT_SecProps* pSecProps = nullptr,
               const CFVT_WordProps* pWordProps = nullptr) override;
  CFVT_WordPlace InsertWord(const CFVT_WordPlace& place, uint16_t word, int32_t charset = 1,
                            const CFVT_WordProps* pWordProps = nullptr, int32_t bShapeNow = 1,
                            int32_t bEmbed = 0) override;
  CFVT_WordPlace InsertSection(const CFVT_WordPlace& place,
                               const CFVT_SecProps* pSecProps = nullptr,
                               const CFVT_WordProps* pWordProps = nullptr) override;
  CFVT_WordPlace InsertText(const CFVT_WordPlace& place, const CFX_WideString& text,
                            int32_t charset = 1, const CFVT_SecProps* pSecProps = nullptr,
                            const CFVT_WordProps* pWordProps = nullptr,
                            int32_t bEmbed = 0) override;
  CFVT_WordPlace DeleteWords(const CFVT_WordRange& range) override;
  CFVT_WordPlace DeleteWord(const CFVT_WordPlace& place) override;
  CFVT_WordPlace ClearSectionBreak(int32_t nSecIndex) override;
  int32_t HasSectionBreak(int32_t nSecIndex) const override;
  int32_t SetSectionBreak(int32_t nSecIndex) override;
  CFVT_WordPlace BackSpaceWord(const CFVT_WordPlace& place) override;
  // Returns a reference to the inherited m_rcPlate, so a caller that keeps it sees later changes
  // of the plate. Copy the rectangle if the old value is needed.
  const CFX_FloatRect& GetPlateRect() const override { return m_rcPlate; }
  CFX_FloatRect GetContentRect() const override;
  int32_t GetTotalWords() const override;
  float GetFontSize() const override { return m_fFontSize; }
  // The default for the whole text. The overload that takes a CFVT_SectionInfo answers for one
  // section.
  int32_t GetAlignment() const override { return m_nAlignment; }
  float GetWordSpace() const override { return m_fWordSpace; }
  uint16_t GetPasswordChar() const override { return m_wSubWord; }
  int32_t GetCharArray() const override { return m_nCharArray; }
  int32_t GetLimitChar() const override { return m_nLimitChar; }
  int32_t IsMultiLine() const override { return m_bMultiLine; }
  int32_t IsAutoReturn() const override { return m_bLimitWidth; }
  float GetHorzScale() const override { return m_fHorzScale; }
  // The default for the whole text, like GetHorzScale and GetWordSpace without an argument. Use
  // the overloads that take a CFVT_WordInfo when measuring a character, since in rich text it may
  // carry its own values.
  float GetCharSpace() const override { return m_fCharSpace; }
  CFVT_WordPlace GetBeginWordPlace() const override;
  CFVT_WordPlace GetEndWordPlace() const override;
  CFVT_WordPlace GetPrevWordPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetNextWordPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace SearchWordPlace(const CFX_PointF& point) const override;
  CFVT_WordPlace GetUpWordPlace(const CFVT_WordPlace& place, const CFX_PointF& point) const override;
  CFVT_WordPlace GetDownWordPlace(const CFVT_WordPlace& place, const CFX_PointF& point) const override;
  CFVT_WordPlace GetLineBeginPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetLineEndPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetSectionBeginPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetSectionEndPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordRange GetLastWordRange() const override;
  // The place is corrected in the caller's variable; nothing is returned, so pass a copy if the
  // old place is still needed.
  void UpdateWordPlace(CFVT_WordPlace& place) const override;
  CFVT_WordPlace AdjustLineHeader(const CFVT_WordPlace& place, int32_t bPrevOrNext) const override;
  int32_t WordPlaceToWordIndex(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace WordIndexToWordPlace(int32_t index) const override;
  int32_t IsSectionReordered(int32_t nSecIndex) const override;
  int32_t IsVerticalFont(int32_t nFontIndex) const override;
  // Works one way: the class declares no method that turns the fallback on again.
  void DisableFontFallback() override { m_bFontFallbackDisabled = 1; }

  // The sections, for the typesetter, the iterator and the edit.
  int32_t CountSections() const { return static_cast<int32_t>(m_SectionArray.size()); }
  // An index out of range gives null instead of failing, which lets callers probe past the ends:
  // the iterator asks for section -1 to learn that there is no previous section. The section stays
  // owned by the array, so the pointer must not be deleted or kept once the section is removed.
  CFX_Section* GetSection(int32_t index) const {
    return index >= 0 && index < CountSections() ? m_SectionArray[static_cast<size_t>(index)].get()
                                                 : nullptr;
  }
  IFX_VariableText_Provider* GetProvider() const { return m_pVTProvider; }
  IFX_Edit_FontMap* GetFontMap() const;
  int32_t GetDirection() const { return m_nDirection; }
  // The default direction alone, sections untouched (undo of a direction change).
  void SetDefaultDirection(int32_t bRTL) { m_nDirection = bRTL; }

  // Values in effect for a character: its own formatting in rich text, else
  // the text's defaults.
  bool HasOwnProps(const CFVT_WordInfo& word) const { return m_bRichText && word.pWordProps; }
  int32_t GetWordFontIndex(const CFVT_WordInfo& word) const;
  // With bFactSize the full size, also for super- and subscript.
  float GetWordFontSize(const CFVT_WordInfo& word, bool bFactSize = false) const;
  float GetCharSpace(const CFVT_WordInfo& word) const;
  float GetHorzScale(const CFVT_WordInfo& word) const;
  float GetWordSpace(const CFVT_WordInfo& word) const;
  // The character's advance along its line.
  float GetWordWidth(const CFVT_WordInfo& word) const;
  // The advance of a character measured at a font size with the text's
  // defaults (automatic font size).
  float GetWordWidthAtSize(const CFVT_WordInfo& word, float fFontSize) const;
  float GetWordAscent(const CFVT_WordInfo& word, bool bFactSize = false) const;
  float GetWordDescent(const CFVT_WordInfo& word, bool bFactSize = false) const;
  float GetFontAscent(int32_t nFontIndex, float fFontSize) const;
  float GetFontDescent(int32_t nFontIndex, float fFontSize) const;
  // |provider extra width| of a rich character; 0 without own formatting.
  float GetExtraWidth(const CFVT_WordInfo& word) const;
  // Advance along a vertical column.
  float GetVerticalAdvance(const CFVT_WordInfo& word) const;
  int32_t GetDefaultFontIndex() const;
  // Font and size of a section's empty lines.
  int32_t GetSectionFontIndex(const CFX_Section& section) const;
  float GetSectionFontSize(const CFX_Section& section) const;
  float GetLineLeading(const CFVT_SectionInfo& info) const;
  float GetLineIndent(const CFVT_SectionInfo& info) const;
  int32_t GetAlignment(const CFVT_SectionInfo& info) const;
  int32_t GetSectionDirection(const CFVT_SectionInfo& info) const;
  // Sections without own props never keep U+FFFE breaks.
  bool KeepsLineBreaks(const CFVT_SectionInfo& info) const;
  // The switches are kept as int32_t to suit the interface; this and the next method turn them
  // into bool for internal callers.
  bool IsAutoFontSizeAllSteps() const { return m_bAutoFontSizeAllSteps; }
  bool IsFontFallbackDisabled() const { return m_bFontFallbackDisabled; }

 private:
  CFVT_WordPlace AddSection(const CFVT_WordPlace& place, const CFVT_SectionInfo& info);
  CFVT_WordPlace AddWord(const CFVT_WordPlace& place, const CFVT_WordInfo& word, bool bShapeNow);
  bool IsLimitReached() const;
  void ClearWords(const CFVT_WordRange& range);
  void ClearEmptySection(const CFVT_WordPlace& place);
  void ClearEmptySections(const CFVT_WordRange& range);
  void LinkLatterSection(const CFVT_WordPlace& place);
  void ApplyDirection(CFX_Section* pSection, int32_t bRTL);
  CFX_FloatRect Rearrange(const CFVT_WordRange& range);
  float GetAutoFontSize();
  bool IsBigger(float fFontSize);
  CFVT_WordPlace SearchInLine(const CFX_Section& section, int32_t nLine, float fx) const;
  // Layout coordinates of a page point, and back.
  CFX_PointF InToOut(const CFX_PointF& point) const;
  CFX_PointF OutToIn(const CFX_PointF& point) const;

  // Indexed by the nSecIndex of a word place, so inserting or removing a section shifts the
  // meaning of later places. Each section is allocated on its own, hence its address survives when
  // the vector grows.
  std::vector<std::unique_ptr<CFX_Section>> m_SectionArray;
  int32_t m_nLimitChar = 0;
  int32_t m_nCharArray = 0;
  int32_t m_bMultiLine = 0;
  int32_t m_bLimitWidth = 0;
  int32_t m_bAutoFontSize = 0;
  int32_t m_bAutoFontSizeAllSteps = 0;
  int32_t m_nAlignment = 0;
  float m_fLineLeading = 0;
  float m_fCharSpace = 0;
  float m_fHorzScale = 100;
  uint16_t m_wSubWord = 0;
  float m_fWordSpace = 0;
  float m_fFontSize = 0;
  int32_t m_bInitial = 0;
  int32_t m_bRichText = 0;
  int32_t m_bVertical = 0;
  IFX_VariableText_Provider* m_pVTProvider = nullptr;
  // One slot, so the text owns at most one iterator at a time. It points back to this text and
  // must not be used after the text is gone.
  std::unique_ptr<CFX_VariableText_Iterator> m_pVTIterator;
  int32_t m_nDirection = 0;
  int32_t m_bFontFallbackDisabled = 0;

  // Lets the typesetter reach private fields and helpers directly; renaming or changing the
  // meaning of a field here can affect it as well.
  friend class CFX_Typeset;
};
