/*
 * Holds the state of one edit beside a text object that it reaches through m_pVT and does not own:
 * caret, selection, scroll position, undo list and notice switches. A position has two forms, a
 * CFVT_WordPlace and a flat index, and WordPlaceToWordIndex and WordIndexToWordPlace convert
 * between them. Display notices depend on CanNotifyDisplay, which wants a sink, the switch on and
 * no notice already running. Undo items enter through AddUndoItem and are bundled by group calls
 * that have to be paired. Code that reads the text shares the iterator from GetIterator, so its
 * place is common state.
 */
#pragma once

// The edit engine behind IFX_Edit (see there). The non-virtual operations
// below are used by its undo items, the combined edit and the output
// functions: the Ex forms carry an add-undo switch (undo items replay with
// it off) and a paint switch (off while a caller batches changes).
// CFX_Edit.cpp holds its settings, queries, read-out and undo list; the
// display, text changes, selection, rich properties and line spacing are in
// CFX_EditDisplay.cpp, CFX_EditTextChanges.cpp, CFX_EditSelection.cpp,
// CFX_EditRichProps.cpp and CFX_EditLineSpacing.cpp.

#include <map>
#include <memory>
#include <vector>

#include "text/engine/CFX_Edit_Refresh.h"
#include "text/engine/CFX_Edit_Undo.h"
#include "text/engine/IFX_Edit.h"

class CFX_Edit_GroupUndoItem;
class CFX_Edit_Iterator;
class CFX_Edit_Provider;
class IFX_Edit_Notify;
class IFX_Edit_OprNotify;
struct CFVT_Line;
struct CFVT_Section;
struct CFVT_Word;

// Modes of RepaintChanges.
enum FX_EditRepaintMode : int32_t {
  // RepaintChanges takes its mode as a plain int32_t, so the compiler accepts any number there.
  // Pass one of these names.
  FXEDIT_REPAINT_COMPARE = 0,
  FXEDIT_REPAINT_ALL_LINES = 1,
  FXEDIT_REPAINT_RANGES = 2,
};

// Rich-text property codes of ApplyRichProp and the property undo items.
enum EDIT_PROPS_E : int32_t {
  // The code travels as a plain int32_t through ApplyRichProp, ApplySectionProp, ApplyWordProp and
  // RepaintProps, next to a whole property struct. The values have to stay distinct, since the
  // number is what tells one property from another.
  EP_LINELEADING = 0,
  EP_LINEINDENT = 1,
  EP_ALIGNMENT = 2,
  EP_FONTINDEX = 3,
  EP_FONTSIZE = 4,
  EP_WORDCOLOR = 5,
  EP_SCRIPTTYPE = 6,
  EP_UNDERLINE = 7,
  EP_CROSSOUT = 8,
  EP_CHARSPACE = 9,
  EP_WORDSPACE = 10,
  EP_HORZSCALE = 11,
  EP_BOLD = 12,
  EP_ITALIC = 13,
  EP_RENDERSTYLE = 14,
  EP_STROKECOLOR = 15,
  EP_KEEPLINEBREAKS = 16,
};

// Render style that marks simulated bold: filled and stroked glyphs with a
// line of font size / 35.
constexpr int32_t kFXEditRenderSimulatedBold = 11;

// Capacity of an edit's undo list.
constexpr int32_t kFXEditUndoSteps = 10000;

class CFX_Edit : public IFX_Edit {
 public:
  // The text is not owned (NewEdit and DelEdit make and free both).
  explicit CFX_Edit(IFX_VariableText* pVT);
  // Defined out of line because the unique_ptr members point to CFX_Edit_Provider and
  // CFX_Edit_Iterator, which are only forward-declared here. Their deletion needs the complete
  // types, so an inline or defaulted destructor in this header would not compile for users of the
  // class.
  ~CFX_Edit() override;
  // A copy would share the raw text pointer and the raw group pointers with the first edit, so
  // copying is ruled out.
  CFX_Edit(const CFX_Edit&) = delete;
  CFX_Edit& operator=(const CFX_Edit&) = delete;

  // IFX_Edit:
  void SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex = 0) override;
  void SetVTProvider(IFX_VariableText_Provider* pProvider) override;
  // Null is a valid value: CanNotifyDisplay tests the pointer and then holds back display notices.
  void SetNotify(IFX_Edit_Notify* pNotify) override { m_pNotify = pNotify; }
  // Setting the sink is not enough to receive operation notices: m_bOprNotify starts at 0, so
  // EnableOprNotify(1) is needed as well.
  void SetOprNotify(IFX_Edit_OprNotify* pOprNotify) override { m_pOprNotify = pOprNotify; }
  // Repeated calls hand out the same iterator. The combined edit relies on this: it sets the place
  // through one call and reads it back through another. Code that moves the iterator while someone
  // else is reading has to save GetAt first and restore it with SetAt.
  IFX_Edit_Iterator* GetIterator() override;
  IFX_VariableText* GetVariableText() override { return m_pVT; }
  IFX_Edit_FontMap* GetFontMap() override;
  void Initialize() override;
  void SetPlateRect(const CFX_FloatRect& rect, int32_t bPaint = 1, int32_t bVertical = 0) override;
  void SetScrollPos(const CFX_PointF& point) override;
  int32_t IsVertical() const override;
  void SetAlignmentH(int32_t nFormat = 0, int32_t bPaint = 1) override;
  void SetAlignmentV(int32_t nFormat = 0, int32_t bPaint = 1) override;
  void SetPasswordChar(uint16_t wSubWord = '*', int32_t bPaint = 1) override;
  void SetLimitChar(int32_t nLimitChar = 0, int32_t bPaint = 1) override;
  void SetCharArray(int32_t nCharArray = 0, int32_t bPaint = 1) override;
  void SetCharSpace(float fCharSpace = 0.0f, int32_t bPaint = 1) override;
  void SetWordSpace(float fWordSpace = 0.0f, int32_t bPaint = 1) override;
  void SetHorzScale(float fHorzScale = 100.0f, int32_t bPaint = 1) override;
  void SetLineLeading(float fLineLeading, int32_t bPaint = 1) override;
  void SetMultiLine(int32_t bMultiLine = 1, int32_t bPaint = 1) override;
  void SetAutoReturn(int32_t bAuto = 1, int32_t bPaint = 1) override;
  void SetAutoFontSize(int32_t bAuto = 1, int32_t bPaint = 1) override;
  void SetAutoFontSizeAllSteps(int32_t bAllSteps = 1) override;
  void SetAutoScroll(int32_t bAuto = 1, int32_t bPaint = 1) override;
  void SetFontSize(float fFontSize, int32_t bPaint = 1) override;
  void SetTextOverflow(int32_t bAllowed = 0, int32_t bPaint = 1) override;
  void SetDirectionRTL(int32_t bRTL, int32_t bWhole = 1, int32_t bPaint = 1) override;
  int32_t IsRichText() const override;
  void SetRichText(int32_t bRichText = 1, int32_t bPaint = 1) override;
  int32_t SetRichFontSize(float fFontSize) override;
  int32_t SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) override;
  int32_t SetRichTextBold(int32_t bBold = 1, int32_t bSimulate = 0) override;
  int32_t SetRichTextItalic(int32_t bItalic = 1) override;
  int32_t SetRichTextColor(uint32_t dwColor) override;
  int32_t SetRichTextStrokeColor(uint32_t dwColor) override;
  int32_t SetRichTextRenderStyle(int32_t nRenderStyle) override;
  int32_t SetRichTextScript(int32_t nScriptType) override;
  int32_t SetRichTextUnderline(int32_t bUnderline = 1) override;
  int32_t SetRichTextCrossout(int32_t bCrossout = 1) override;
  int32_t SetRichTextCharSpace(float fCharSpace) override;
  int32_t SetRichTextWordSpace(float fWordSpace) override;
  int32_t SetRichTextHorzScale(float fHorzScale = 100.0f) override;
  int32_t SetRichTextLineLeading(float fLineLeading) override;
  int32_t SetRichTextLineIndent(float fLineIndent) override;
  int32_t SetRichTextAlignment(int32_t nAlignment) override;
  int32_t SetRichTextKeepLineBreaks(int32_t bKeep) override;
  void SetSel(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) override;
  // The two indexes bound a half-open span. With a selection from 8 to 10, Clear removes units 8
  // and 9, which is how the combined edit cuts off the tail of a box.
  void SetSelByIndex(int32_t nStartChar, int32_t nEndChar) override;
  // The start may be the larger number, so callers that need the lower end take the minimum of the
  // two.
  void GetSel(int32_t& nStartChar, int32_t& nEndChar) const override;
  void SelectAll() override;
  void SelectNone() override;
  int32_t GetCaret() const override;
  CFVT_WordPlace GetCaretWordPlace() const override { return m_wpCaret; }
  CFX_WideString GetSelText() const override;
  CFX_WideString GetText() const override;
  CFX_WideString GetRichTextXML(const CFX_WideString* pDefaultStyle = nullptr,
                                int32_t bCompatible = 0) override;
  int32_t IsSelected() const override;
  CFX_PointF GetScrollPos() const override { return m_ptScrollPos; }
  CFX_FloatRect GetPlateRect() const override;
  CFX_FloatRect GetContentRect() const override;
  CFVT_WordRange GetVisibleWordRange() const override;
  CFVT_WordRange GetWholeWordRange() const override;
  CFVT_WordRange GetSelectWordRange() const override;
  // The combined edit takes the BeginPos of this range as the point from which text moves on when
  // a box is full.
  CFVT_WordRange GetLastWordRange() const override;
  void OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) override;
  void OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) override;
  void OnVK_UP(int32_t bShift, int32_t bCtrl) override;
  void OnVK_DOWN(int32_t bShift, int32_t bCtrl) override;
  void OnVK_LEFT(int32_t bShift, int32_t bCtrl) override;
  void OnVK_RIGHT(int32_t bShift, int32_t bCtrl) override;
  void OnVK_HOME(int32_t bShift, int32_t bCtrl) override;
  void OnVK_END(int32_t bShift, int32_t bCtrl) override;
  void SetText(const CFX_WideString& sText, int32_t charset = 1,
               const CFVT_SecProps* pSecProps = nullptr,
               const CFVT_WordProps* pWordProps = nullptr, int32_t bEmbed = 0) override;
  void SetRichTextXML(const CFX_WideString& sRichTextXML,
                      const CFX_WideString* pDefaultStyle = nullptr, int32_t bReserved = 1,
                      int32_t bApplyDirection = 0) override;
  // Returns 0 when the character did not go in. The combined edit reads that as a full box, moves
  // text on and tries again, so the result must not be ignored there.
  int32_t InsertWord(uint16_t word, int32_t charset = 1, const CFVT_WordProps* pWordProps = nullptr,
                     int32_t bPaint = 1, int32_t bShapeNow = 1, int32_t bEmbed = 0) override;
  // Like InsertWord, reports by 0 that the break was not inserted; the combined edit then moves
  // the last line on.
  int32_t InsertReturn(const CFVT_SecProps* pSecProps = nullptr,
                       const CFVT_WordProps* pWordProps = nullptr, int32_t bPaint = 1) override;
  int32_t InsertText(const CFX_WideString& sText, int32_t charset = 1,
                     const CFVT_SecProps* pSecProps = nullptr,
                     const CFVT_WordProps* pWordProps = nullptr, int32_t bPaint = 1,
                     int32_t bShapeNow = 1, int32_t bEmbed = 0) override;
  // Returns 0 when nothing was removed, as at the head of the text. The combined edit then lets
  // the paragraph of the previous box run on into this one.
  int32_t Backspace() override;
  // The counterpart of Backspace: with 0 the combined edit joins this box's paragraph to the next
  // box.
  int32_t Delete() override;
  // Returns nonzero when a selection was removed; the combined edit finds the first changed box by
  // that result.
  int32_t Clear() override;
  int32_t Redo() override;
  int32_t Undo() override;
  void SetCaret(int32_t nPos) override;
  void Paint() override;
  void EnableRefresh(int32_t bRefresh) override { m_bEnableRefresh = bRefresh; }
  int32_t RefreshWordRange(const CFVT_WordRange& wr) override;
  void EnableUndo(int32_t bUndo) override { m_bEnableUndo = bUndo; }
  // Switches the display notices, which CanNotifyDisplay guards. The operation notices have their
  // own switch, EnableOprNotify.
  void EnableNotify(int32_t bNotify) override { m_bNotify = bNotify; }
  void EnableOprNotify(int32_t bNotify) override { m_bOprNotify = bNotify; }
  // Index n names the place after n units, so 0 is the head of the text. A break between sections
  // takes up one unit, like a character.
  int32_t WordPlaceToWordIndex(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace WordIndexToWordPlace(int32_t index) const override;
  CFVT_WordPlace GetLineBeginPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetLineEndPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetSectionBeginPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace GetSectionEndPlace(const CFVT_WordPlace& place) const override;
  CFVT_WordPlace SearchWordPlace(const CFX_PointF& point) const override;
  float GetFontSize() const override;
  uint16_t GetPasswordChar() const override;
  int32_t GetCharArray() const override;
  float GetHorzScale() const override;
  float GetCharSpace() const override;
  CFX_WideString GetRangeText(const CFVT_WordRange& range) const override;
  int32_t IsTextFull() const override;
  int32_t CanUndo() const override;
  int32_t CanRedo() const override;
  void ResetUndo() override;
  int32_t IsModified() const override;
  // Breaks between sections count as units too: the text "abc", a break and "d" give 5. A loop
  // over the units must therefore expect some that are not characters.
  int32_t GetTotalWords() const override;
  // The edit takes over the item: callers pass a fresh object and keep no pointer to it.
  void AddUndoItem(IFX_Edit_UndoItem* pUndoItem) override;
  // Groups may nest, and each begin needs its own EndGroupUndo. The combined edit opens one group
  // for a whole inserted text and another inside it for every character.
  void BeginGroupUndo(const CFX_WideString& sTitle) override;
  void EndGroupUndo() override;
  // Has no matching end call. The combined edit calls it again, inside an open group, whenever it
  // turns to change another box.
  void BeginSubGroupUndo(const CFX_WideString& sTitle) override;
  int32_t CaptureLineSpacing() override;
  // The result says whether a spacing is known for the line; the value comes back through the
  // reference. Callers set fSpacing to 0 beforehand so that they hold a usable number when the
  // lookup finds nothing.
  int32_t GetLineSpacing(const CFVT_WordPlace& place, float& fSpacing) const override;
  int32_t SetLineSpacing(const CFVT_WordPlace& place, float fSpacing) override;
  // A one-way switch: the class declares no call that turns fallback on again. The combined edit
  // calls it for the boxes it is given.
  void DisableFontFallback() override;

  // Caret and editing primitives.
  void SetCaretPlace(const CFVT_WordPlace& place);
  // The undo and paint switches have no defaults, so a caller must decide both. Shaping and
  // embedding fall back to 1 and 0, the same as in InsertWord.
  int32_t InsertWordEx(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                       int32_t bAddUndo, int32_t bPaint, int32_t bShapeNow = 1,
                       int32_t bEmbed = 0);
  int32_t InsertReturnEx(const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                         int32_t bAddUndo, int32_t bPaint);
  int32_t InsertTextEx(const CFX_WideString& sText, int32_t charset,
                       const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                       int32_t bAddUndo, int32_t bPaint, int32_t bShapeNow = 1,
                       int32_t bEmbed = 0);
  int32_t BackspaceEx(int32_t bAddUndo, int32_t bPaint);
  int32_t DeleteEx(int32_t bAddUndo, int32_t bPaint);
  int32_t ClearEx(int32_t bAddUndo, int32_t bPaint);
  // Works from a given place, not from the caret, and returns a place. It has no undo or paint
  // switch, so a caller cannot steer either of them through this call.
  CFVT_WordPlace InsertString(const CFVT_WordPlace& place, const CFX_WideString& sText,
                              int32_t charset, const CFVT_SecProps* pSecProps,
                              const CFVT_WordProps* pWordProps, int32_t bShapeNow = 1,
                              int32_t bEmbed = 0);
  int32_t EraseAll();
  void RepaintInsertion(const CFVT_WordPlace& begin, const CFVT_WordPlace& end);
  void RepaintProps(int32_t nProp, const CFVT_WordRange& range);

  // Rich properties and direction.
  int32_t ApplyRichProp(int32_t nProp, const CFVT_SecProps* pSecProps,
                        const CFVT_WordProps* pWordProps, const CFX_ByteString* pFontName,
                        int32_t bSimulate);
  // Takes a single place, while the range tells the span that the whole change covers.
  int32_t ApplySectionProp(int32_t nProp, const CFVT_WordPlace& place,
                           const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                           const CFVT_WordRange& range, int32_t bAddUndo);
  // The font name and the simulate switch are optional because they matter to two helpers alone:
  // ApplyFontIndex takes the name and ApplyBold takes the switch.
  int32_t ApplyWordProp(int32_t nProp, const CFVT_WordPlace& place,
                        const CFVT_WordProps* pWordProps, const CFVT_WordRange& range,
                        int32_t bAddUndo, const CFX_ByteString* pFontName = nullptr,
                        int32_t bSimulate = 0);
  // Sets one direction for the whole range. Undo cannot simply call it with the opposite value,
  // since the sections may have differed before; RestoreDirections therefore takes a list of
  // directions.
  void SetDirectionRTLEx(int32_t bRTL, const CFVT_WordRange& range, int32_t bPaint,
                         int32_t bAddUndo);
  // Puts back the directions the sections of the range had (undo).
  void RestoreDirections(const CFVT_WordRange& range, int32_t nDefault,
                         const std::vector<int32_t>& directions);

  // Line-spacing preservation.
  int32_t AdjustLineSpacing(const CFVT_WordPlace& begin, const CFVT_WordPlace& end);
  float EstimateLineSpacing(const CFVT_WordPlace& place);
  // The average rise of the characters of the place's line; *pFound tells
  // whether any place follows the line's begin place.
  float GetLineAverageRise(const CFVT_WordPlace& place, int32_t* pFound);
  // The value stays set until the next call, so code that turns it on for one operation has to
  // turn it off again.
  void SetReturnAtSectionEnd(int32_t bSet) { m_bReturnAtSectionEnd = bSet; }

  // Coordinates.
  CFX_PointF TextToEditPoint(const CFX_PointF& point) const;
  CFX_PointF EditToTextPoint(const CFX_PointF& point) const;
  CFX_FloatRect TextToEditRect(const CFX_FloatRect& rect) const;

  // Display steps.
  void UpdateCaretAnchor();
  void NotifyCaret();
  void NotifyCaretFormat();
  void RelayoutAll();
  void RelayoutRange(const CFVT_WordRange& range);
  void KeepCaretVisible();
  void RepaintChanges(int32_t nMode, const CFVT_WordRange* pRange1 = nullptr,
                      const CFVT_WordRange* pRange2 = nullptr);

  int32_t IsOverfull() const;
  int32_t GetCharSetFromUnicode(uint16_t word, int32_t nOldCharset) const;
  int32_t GetTotalLines() const;
  // Points into the edit itself: the pointer is valid as long as the edit lives and must not be
  // deleted.
  CFX_Edit_Undo* GetUndo() { return &m_Undo; }

 private:
  using OprNotifyCall = void (IFX_Edit_OprNotify::*)(const CFVT_WordPlace& place,
                                                     const CFVT_WordPlace& oldplace);

  CFX_FloatRect GetTextPlate() const;
  bool IsValid() const;
  // The word and the section at a place, the text iterator's place kept.
  bool GetWordAt(const CFVT_WordPlace& place, CFVT_Word& word) const;
  // Fills the section through the reference; the bool tells whether there was one, so test it
  // before using the output.
  bool GetSectionAt(const CFVT_WordPlace& place, CFVT_Section& section) const;
  void GetSectionAndWordAt(const CFVT_WordPlace& place, CFVT_Section& section,
                           CFVT_Word& word) const;
  // The range with both ends on the lines their characters stand on now.
  CFVT_WordRange UpdatedRange(const CFVT_WordRange& range) const;
  // Tells the operation sink, when it is on, the caret and the old place.
  void NotifyOpr(OprNotifyCall call, const CFVT_WordPlace& oldplace);

  // Settings.
  template <typename T>
  void SetTextValue(void (IFX_VariableText::*pSet)(T), T value, int32_t bPaint);
  // Takes the member flag by reference, so that several switches can share one path for storing
  // and painting.
  void SetEditFlag(int32_t& flag, int32_t value, int32_t bPaint);

  // Coordinates.
  float GetAlignOffset() const;
  CFX_PointF MapPoint(const CFX_PointF& point, float fSign) const;

  // Display.
  bool CanNotifyDisplay() const { return m_bNotify && m_pNotify && !m_bNotifyFlag; }
  // A member template: its body has to be visible in any source file that calls it, or the call
  // will not link.
  template <typename Call>
  void NotifyDisplay(Call call);
  void Relayout(const CFVT_WordRange* pRange);
  void NotifyScrollRanges();
  void NotifyContentRect();
  void ScrollHorz(float fx);
  void ScrollVert(float fy);
  // The position comes by reference and the sink method by member pointer, so one routine can
  // serve both axes.
  void ScrollTo(float& fPos, float fNew, void (IFX_Edit_Notify::*pTell)(float));
  void ClampScroll();
  void CollectLineRects(const CFVT_WordRange& range);
  void AddRangeRects(const CFVT_WordRange& range, bool bStrips);
  CFX_FloatRect LineRect(const CFVT_Line& line) const;
  void InvalidateAll();
  // The compared repaint of the range, then the caret's anchor and notice.
  void FinishRepaint(const CFVT_WordRange& range);
  // The changed range laid out again, the caret kept in view and the text
  // repainted from `from` to the end of what is visible.
  void RepaintToVisibleEnd(const CFVT_WordRange& changed, const CFVT_WordPlace& from);
  void RepaintRemoval(const CFVT_WordPlace& wpOld, bool bForward, bool bSecEnd);

  // Undo.
  void PushUndoItem(IFX_Edit_UndoItem* pItem);

  // Caret and selection.
  void CollapseSelection();
  // The caret and an empty selection at the place; whether the caret moved.
  bool PlaceCaret(const CFVT_WordPlace& place);
  bool ExtendSelection(bool bSkipUnmoved);
  void MoveCaretTo(const CFVT_WordPlace& target, int32_t bShift, bool bToBegin);
  void MoveCaretLine(bool bUp, int32_t bShift);
  void CaretBackward(int32_t bShift, int32_t bCtrl) { MoveCaretAlong(false, bShift, bCtrl); }
  void CaretForward(int32_t bShift, int32_t bCtrl) { MoveCaretAlong(true, bShift, bCtrl); }
  void MoveCaretAlong(bool bForward, int32_t bShift, int32_t bCtrl);
  CFVT_WordPlace WordJumpBackward() const;
  CFVT_WordPlace WordJumpForward() const;
  bool IsLineBreakMarkAt(const CFVT_WordPlace& place) const;
  CFVT_WordPlace StepSkipMarks(const CFVT_WordPlace& place, bool bForward) const;
  CFVT_WordPlace GetNextPlaceSkipMarks(const CFVT_WordPlace& place) const;
  CFVT_WordPlace GetPrevPlaceSkipMarks(const CFVT_WordPlace& place) const;
  CFVT_WordPlace GetLineEndPlaceSkipMarks(const CFVT_WordPlace& place) const;
  bool IsSectionRTL(const CFVT_WordPlace& place) const;

  // Rich properties.
  int32_t ApplyBold(CFVT_Word& word, const CFVT_WordProps& props, int32_t bAddUndo,
                    int32_t bSimulate);
  int32_t ApplyItalic(CFVT_Word& word, const CFVT_WordProps& props, int32_t bAddUndo);
  int32_t ApplyFontIndex(CFVT_Word& word, const CFVT_WordProps& props, int32_t bAddUndo,
                         const CFX_ByteString* pFontName);

  // Line spacing.
  void ClearLineSpacingMap();
  // Returns a signed number while m_LineSpacing is keyed by uint32_t. The conversion wraps modulo
  // 2^32, so a key of -1 is stored and found as 4294967295; the lookup stays consistent as long as
  // both sides convert the same way.
  static int32_t LineKey(const CFVT_WordPlace& place);

  // Must stay alive as long as the edit uses it; nothing in this class keeps it alive.
  IFX_VariableText* m_pVT;
  IFX_Edit_Notify* m_pNotify = nullptr;
  IFX_Edit_OprNotify* m_pOprNotify = nullptr;
  // Members are destroyed in reverse order of declaration, so this provider outlives m_pIterator
  // and m_Undo, which are declared further down. Keep that in mind when moving members.
  std::unique_ptr<CFX_Edit_Provider> m_pVTProvide;
  // This is the place that GetCaretWordPlace returns. The places here are values, not links into
  // the text, so an edit of the text does not update them by itself.
  CFVT_WordPlace m_wpCaret;
  CFVT_WordPlace m_wpOldCaret;
  CFVT_WordPlace m_SelBegin;
  CFVT_WordPlace m_SelEnd;
  CFX_PointF m_ptScrollPos;
  CFX_PointF m_ptRefreshScrollPos;
  int32_t m_bEnableScroll = 0;  // auto scroll
  int32_t m_bAutoWrap = 0;
  std::unique_ptr<CFX_Edit_Iterator> m_pIterator;
  CFX_Edit_Refresh m_Refresh;
  CFX_PointF m_ptCaret;
  // Built with a capacity of 10000 steps. The combined edit opens its groups in all its boxes
  // together, so the lists of those boxes are meant to advance in step.
  CFX_Edit_Undo m_Undo{kFXEditUndoSteps};
  int32_t m_nAlignment = 0;
  // While this is set, CanNotifyDisplay is false. A sink that calls back into the edit thus starts
  // no nested display notice, which could otherwise recurse.
  int32_t m_bNotifyFlag = 0;  // inside an IFX_Edit_Notify call
  int32_t m_bEnableOverflow = 0;
  int32_t m_bEnableRefresh = 1;
  CFX_FloatRect m_rcOldContent;
  int32_t m_bEnableUndo = 1;
  int32_t m_bNotify = 1;
  // Starts off, unlike m_bNotify, which starts on.
  int32_t m_bOprNotify = 0;
  std::map<uint32_t, float> m_LineSpacing;
  int32_t m_bLineSpacingCaptured = 0;
  // Raw pointers to the open group and sub group, null when none is open. They are observers by
  // type: clearing one frees nothing.
  CFX_Edit_GroupUndoItem* m_pGroupUndoItem = nullptr;
  CFX_Edit_GroupUndoItem* m_pSubGroupUndoItem = nullptr;
  // Needed because groups nest. While the combined edit inserts "ab", the outer group makes the
  // depth 1 and the group of each character raises it to 2 and brings it back.
  int32_t m_nGroupDepth = 0;
  std::vector<CFX_Edit_GroupUndoItem*> m_SubGroups;
  int32_t m_bNoFallback = 0;
  int32_t m_bReturnAtSectionEnd = 0;
  int32_t m_bInSetPlate = 0;
};
