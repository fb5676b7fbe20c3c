#pragma once

// Editable text laid out in a box (the plate): sections (paragraphs) of
// words (single characters), broken into lines, positioned, and answered
// place by place. Settings do not re-typeset; callers rearrange after each
// change before they read positions.
//
// Calling order: create, SetProvider, settings, Initialize, then edits each
// followed by RearrangePart or RearrangeAll.

#include <cstdint>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFVT_WordRange.h"

class IFX_VariableText_Iterator;
class IFX_VariableText_Provider;

class IFX_VariableText {
 public:
  // A new, empty and invalid text; null when it cannot be made.
  static IFX_VariableText* NewVariableText();
  static void DelVariableText(IFX_VariableText* pVT);

  // Returns the previous provider.
  virtual IFX_VariableText_Provider* SetProvider(IFX_VariableText_Provider* pProvider) { return nullptr; }
  // The text's iterator, created on first call and owned by the text.
  virtual IFX_VariableText_Iterator* GetIterator() { return nullptr; }
  // The plate in page coordinates, and whether the text runs vertically.
  virtual void SetPlateRect(const CFX_FloatRect& rect, int32_t bVertical = 0) {}
  virtual int32_t IsVertical() const { return 0; }
  virtual void SetAlignment(int32_t nFormat = 0) {}
  virtual void SetPasswordChar(uint16_t wSubWord = '*') {}
  virtual void SetLimitChar(int32_t nLimitChar = 0) {}
  virtual void SetCharArray(int32_t nCharArray = 0) {}
  virtual void SetCharSpace(float fCharSpace = 0.0f) {}
  virtual void SetWordSpace(float fWordSpace = 0.0f) {}
  virtual void SetHorzScale(float fHorzScale = 100.0f) {}
  virtual void SetMultiLine(int32_t bMultiLine = 1) {}
  virtual void SetAutoReturn(int32_t bAuto = 1) {}
  virtual void SetAutoFontSize(int32_t bAuto = 1) {}
  virtual void SetAutoFontSizeAllSteps(int32_t bAllSteps = 1) {}
  virtual void SetFontSize(float fFontSize) {}
  virtual void SetLineLeading(float fLineLeading) {}
  virtual void SetRichText(int32_t bRichText) {}
  // Right-to-left paragraphs: the text's default, and in rich text with a
  // range the sections of the range only.
  virtual void SetDirectionRTL(int32_t bRTL, const CFVT_WordRange* pRange = nullptr) {}
  virtual void Initialize() {}
  virtual int32_t IsValid() const { return 0; }
  virtual int32_t IsRichText() const { return 0; }
  // Typesets and returns the content rectangle in layout coordinates.
  virtual CFX_FloatRect RearrangeAll() { return CFX_FloatRect(); }
  virtual CFX_FloatRect RearrangePart(const CFVT_WordRange& range) { return CFX_FloatRect(); }
  virtual void ResetAll() {}
  virtual void SetText(const CFX_WideString& text, int32_t charset = 1,
                       const CFVT_SecProps* pSecProps = nullptr,
                       const CFVT_WordProps* pWordProps = nullptr) {}
  virtual CFVT_WordPlace InsertWord(const CFVT_WordPlace& place, uint16_t word,
                                    int32_t charset = 1,
                                    const CFVT_WordProps* pWordProps = nullptr,
                                    int32_t bShapeNow = 1, int32_t bEmbed = 0) {
    return place;
  }
  virtual CFVT_WordPlace InsertSection(const CFVT_WordPlace& place,
                                       const CFVT_SecProps* pSecProps = nullptr,
                                       const CFVT_WordProps* pWordProps = nullptr) {
    return place;
  }
  virtual CFVT_WordPlace InsertText(const CFVT_WordPlace& place, const CFX_WideString& text,
                                    int32_t charset = 1,
                                    const CFVT_SecProps* pSecProps = nullptr,
                                    const CFVT_WordProps* pWordProps = nullptr,
                                    int32_t bEmbed = 0) {
    return place;
  }
  virtual CFVT_WordPlace DeleteWords(const CFVT_WordRange& range) { return range.BeginPos; }
  virtual CFVT_WordPlace DeleteWord(const CFVT_WordPlace& place) { return place; }
  virtual CFVT_WordPlace ClearSectionBreak(int32_t nSecIndex) { return CFVT_WordPlace(); }
  virtual int32_t HasSectionBreak(int32_t nSecIndex) const { return 0; }
  virtual int32_t SetSectionBreak(int32_t nSecIndex) { return 0; }
  virtual CFVT_WordPlace BackSpaceWord(const CFVT_WordPlace& place) { return place; }
  virtual const CFX_FloatRect& GetPlateRect() const = 0;
  // The content rectangle in page coordinates.
  virtual CFX_FloatRect GetContentRect() const { return CFX_FloatRect(); }
  // Characters plus one per section break; -1 without sections.
  virtual int32_t GetTotalWords() const { return -1; }
  virtual float GetFontSize() const { return 0; }
  virtual int32_t GetAlignment() const { return 0; }
  virtual float GetWordSpace() const { return 0; }
  virtual uint16_t GetPasswordChar() const { return 0; }
  virtual int32_t GetCharArray() const { return 0; }
  virtual int32_t GetLimitChar() const { return 0; }
  virtual int32_t IsMultiLine() const { return 0; }
  virtual int32_t IsAutoReturn() const { return 0; }
  virtual float GetHorzScale() const { return 100; }
  virtual float GetCharSpace() const { return 0; }
  virtual CFVT_WordPlace GetBeginWordPlace() const { return CFVT_WordPlace(); }
  virtual CFVT_WordPlace GetEndWordPlace() const { return CFVT_WordPlace(); }
  virtual CFVT_WordPlace GetPrevWordPlace(const CFVT_WordPlace& place) const { return place; }
  virtual CFVT_WordPlace GetNextWordPlace(const CFVT_WordPlace& place) const { return place; }
  // The place nearest a point in page coordinates.
  virtual CFVT_WordPlace SearchWordPlace(const CFX_PointF& point) const { return CFVT_WordPlace(); }
  virtual CFVT_WordPlace GetUpWordPlace(const CFVT_WordPlace& place, const CFX_PointF& point) const { return place; }
  virtual CFVT_WordPlace GetDownWordPlace(const CFVT_WordPlace& place, const CFX_PointF& point) const { return place; }
  virtual CFVT_WordPlace GetLineBeginPlace(const CFVT_WordPlace& place) const { return place; }
  virtual CFVT_WordPlace GetLineEndPlace(const CFVT_WordPlace& place) const { return place; }
  virtual CFVT_WordPlace GetSectionBeginPlace(const CFVT_WordPlace& place) const { return place; }
  virtual CFVT_WordPlace GetSectionEndPlace(const CFVT_WordPlace& place) const { return place; }
  // The last word of the text after its last space (the word being typed).
  virtual CFVT_WordRange GetLastWordRange() const { return CFVT_WordRange(); }
  // Clamps a place and finds its line.
  virtual void UpdateWordPlace(CFVT_WordPlace& place) const {}
  virtual CFVT_WordPlace AdjustLineHeader(const CFVT_WordPlace& place, int32_t bPrevOrNext) const { return place; }
  virtual int32_t WordPlaceToWordIndex(const CFVT_WordPlace& place) const { return 0; }
  virtual CFVT_WordPlace WordIndexToWordPlace(int32_t index) const { return CFVT_WordPlace(); }
  virtual int32_t IsSectionReordered(int32_t nSecIndex) const { return 0; }
  virtual int32_t IsVerticalFont(int32_t nFontIndex) const { return 0; }
  virtual void DisableFontFallback() {}

 protected:
  virtual ~IFX_VariableText() = default;
};
