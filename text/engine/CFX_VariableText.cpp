/*
 * Holds editable text as a list of sections, one per paragraph, and turns edits, layout and hit
 * tests into work on those sections. An edit takes a place (section, line, word) and returns the
 * place to go on from; inserting picks a font, then hands the word to its section. Rearrange lays
 * out the touched sections and stacks them into one content rectangle, so it has to run after
 * edits before rectangles or hit tests are used. Metrics and font choice come from the provider,
 * which must be set first for text to have any size. Layout works in inner coordinates measured
 * from the plate's top left corner, and OutToIn and InToOut convert at the border.
 */
#include "text/engine/CFX_VariableText.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "text/engine/CFX_VariableText_Iterator.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_VariableText_Provider.h"
#include "text/engine/char_classes.h"

namespace {

constexpr float kTolerance = 0.0001f;

// Font sizes tried by the automatic font size, in points.
constexpr float kFontSizeSteps[] = {4,  6,  8,  9,  10, 12, 14,  18,  20,  25,  30,  35, 40,
                                    45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 130, 144};
// The search in GetAutoFontSize halves this table, so the sizes must stay in ascending order.
constexpr int32_t kAllSteps = static_cast<int32_t>(sizeof(kFontSizeSteps) / sizeof(float));
// Multi-line text without the all-steps flag tries only the first ones.
constexpr int32_t kMultiLineSteps = 6;

}  // namespace

// Returns null when memory runs out, because of the nothrow form. The caller owns the result and
// gives it back through DelVariableText.
IFX_VariableText* IFX_VariableText::NewVariableText() {
  return new (std::nothrow) CFX_VariableText();
}

// The cast to the concrete class makes delete run that class's destructor. A null pointer is
// accepted, since deleting null does nothing.
void IFX_VariableText::DelVariableText(IFX_VariableText* pVT) {
  delete static_cast<CFX_VariableText*>(pVT);
}

CFX_VariableText::CFX_VariableText() = default;

// The iterator was built on this object, so it is released before the sections.
CFX_VariableText::~CFX_VariableText() {
  m_pVTIterator.reset();
  m_SectionArray.clear();
}

// Hands back the previous provider so that a caller can restore it. Neither provider is deleted
// here or in the destructor, so ownership stays outside.
IFX_VariableText_Provider* CFX_VariableText::SetProvider(IFX_VariableText_Provider* pProvider) {
  IFX_VariableText_Provider* pOld = m_pVTProvider;
  m_pVTProvider = pProvider;
  return pOld;
}

// The iterator is made on first use and then shared by later callers, and this object keeps
// ownership. Its existence also matters to InsertWord, which looks for a fallback font for a
// missing glyph only once there is an iterator.
IFX_VariableText_Iterator* CFX_VariableText::GetIterator() {
  if (!m_pVTIterator)
    m_pVTIterator = std::make_unique<CFX_VariableText_Iterator>(this);
  return m_pVTIterator.get();
}

void CFX_VariableText::SetPlateRect(const CFX_FloatRect& rect, int32_t bVertical) {
  CFX_EditContainer::SetPlateRect(rect);
  m_bVertical = bVertical;
}

IFX_Edit_FontMap* CFX_VariableText::GetFontMap() const {
  return m_pVTProvider ? m_pVTProvider->GetFontMap() : nullptr;
}

// Values in effect ---------------------------------------------------------

int32_t CFX_VariableText::GetWordFontIndex(const CFVT_WordInfo& word) const {
  // A word with its own properties takes the font from them, and the index stored in the word
  // itself serves the others. InsertWord writes the same index to both.
  return HasOwnProps(word) ? word.pWordProps->nFontIndex : word.nFontIndex;
}

// Superscript and subscript are drawn at 0.665 of their nominal size, so a 12 point superscript
// gives 7.98. Passing bFactSize returns the nominal 12 instead. Words without their own properties
// follow the common font size, which lets automatic sizing change them all at once.
float CFX_VariableText::GetWordFontSize(const CFVT_WordInfo& word, bool bFactSize) const {
  if (!HasOwnProps(word))
    return GetFontSize();
  const CFVT_WordProps& props = *word.pWordProps;
  const bool bScript = props.nScriptType == PVTWORD_SCRIPT_SUPER ||
                       props.nScriptType == PVTWORD_SCRIPT_SUB;
  return bScript && !bFactSize ? props.fFontSize * 0.665f : props.fFontSize;
}

float CFX_VariableText::GetCharSpace(const CFVT_WordInfo& word) const {
  return HasOwnProps(word) ? word.pWordProps->fCharSpace : m_fCharSpace;
}

float CFX_VariableText::GetHorzScale(const CFVT_WordInfo& word) const {
  return HasOwnProps(word) ? word.pWordProps->fHorzScale : m_fHorzScale;
}

float CFX_VariableText::GetWordSpace(const CFVT_WordInfo& word) const {
  return HasOwnProps(word) ? word.pWordProps->fWordSpace : m_fWordSpace;
}

namespace {

// The advance of one character: glyph width at the size, character and word
// space, horizontal scale and extra width.
float CharAdvance(const CFX_VariableText& vt, int32_t nFontIndex, uint16_t word, float fCharSpace,
                  float fWordSpace, float fHorzScale, float fFontSize, float fExtraWidth,
                  int32_t nWordStyle, int32_t nCharCode) {
  IFX_VariableText_Provider* pProvider = vt.GetProvider();
  // Word space applies to the space character only, as PDF's does.
  float ws = 0;
  // The test uses the real character, not the password character, so a masked space still gets its
  // word space. With an embedded font the space gets none.
  if (word == 0x20) {
    IFX_Edit_FontMap* pFontMap = vt.GetFontMap();
    if (!pFontMap || !pFontMap->IsEmbeddedFont(nFontIndex))
      ws = fWordSpace;
  }
  // The width has to match the glyph that is drawn, so under a password character each character
  // is measured as that one.
  const uint16_t wShown = vt.GetPasswordChar() ? vt.GetPasswordChar() : word;
  float glyph = 0;
  if (pProvider) {
    // A character code of -1 means none is known, and the provider then gets a null pointer and
    // has only the character to go by.
    glyph = static_cast<float>(pProvider->GetCharWidth(nFontIndex, wShown, nWordStyle,
                                                       nCharCode != -1 ? &nCharCode : nullptr));
  }
  // Character space is left out for a vertical font in vertical text, because there it runs down
  // the column and GetVerticalAdvance adds it.
  if (vt.IsVertical() && vt.IsVerticalFont(nFontIndex))
    return fExtraWidth + (fFontSize * glyph * 0.001f + ws) * fHorzScale * 0.01f;
  // Glyph widths are in thousandths of the font size and the scale is in percent. A glyph of 500
  // at size 12 with character space 1 and scale 50 gives (6 + 0 + 1) * 0.5 = 3.5. The extra width
  // is added after scaling and so is not affected by it.
  return fExtraWidth + (fFontSize * glyph * 0.001f + fCharSpace + ws) * fHorzScale * 0.01f;
}

}  // namespace

// Measures the word as it is shown: the display character, with the word's own spacing, scale,
// size, style and character code where it has them.
float CFX_VariableText::GetWordWidth(const CFVT_WordInfo& word) const {
  const bool bOwn = HasOwnProps(word);
  return CharAdvance(*this, GetWordFontIndex(word), word.DisplayWord, GetCharSpace(word),
                     GetWordSpace(word), GetHorzScale(word), GetWordFontSize(word),
                     word.fExtraWidth, bOwn ? static_cast<int32_t>(word.pWordProps->nWordStyle) : 0,
                     bOwn ? word.pWordProps->nCharCode : -1);
}

// Measures at a trial size. Only the font and the extra width come from the word; spacing and
// scale are the common ones, and the stored character is used rather than the display one.
float CFX_VariableText::GetWordWidthAtSize(const CFVT_WordInfo& word, float fFontSize) const {
  return CharAdvance(*this, GetWordFontIndex(word), word.Word, m_fCharSpace, m_fWordSpace,
                     m_fHorzScale, fFontSize, word.fExtraWidth, 0, -1);
}

// Type metrics are in thousandths of the font size, so an ascent of 800 at size 12 gives 9.6.
// Without a provider the result is 0 and lines have no height.
float CFX_VariableText::GetFontAscent(int32_t nFontIndex, float fFontSize) const {
  return m_pVTProvider
             ? static_cast<float>(m_pVTProvider->GetTypeAscent(nFontIndex)) * fFontSize * 0.001f
             : 0;
}

float CFX_VariableText::GetFontDescent(int32_t nFontIndex, float fFontSize) const {
  return m_pVTProvider
             ? static_cast<float>(m_pVTProvider->GetTypeDescent(nFontIndex)) * fFontSize * 0.001f
             : 0;
}

float CFX_VariableText::GetWordAscent(const CFVT_WordInfo& word, bool bFactSize) const {
  return GetFontAscent(GetWordFontIndex(word), GetWordFontSize(word, bFactSize));
}

float CFX_VariableText::GetWordDescent(const CFVT_WordInfo& word, bool bFactSize) const {
  return GetFontDescent(GetWordFontIndex(word), GetWordFontSize(word, bFactSize));
}

// Taken at the nominal font size, without the script reduction, and made positive whatever sign
// the provider returns. Words without their own properties have none.
float CFX_VariableText::GetExtraWidth(const CFVT_WordInfo& word) const {
  if (!HasOwnProps(word) || !m_pVTProvider)
    return 0;
  return std::fabs(static_cast<float>(m_pVTProvider->GetCharExtraWidth(GetWordFontIndex(word),
                                                                       word.Word)) *
                   0.001f * word.pWordProps->fFontSize);
}

// The step down the column is the full glyph height. Descent is subtracted because it is normally
// negative: 8 and -2 give 10. Character space is added here for vertical fonts, matching its
// absence from the width in CharAdvance.
float CFX_VariableText::GetVerticalAdvance(const CFVT_WordInfo& word) const {
  float advance = GetWordAscent(word) - GetWordDescent(word);
  if (HasOwnProps(word))
    advance += m_fFontSize * 0.001f;
  if (IsVerticalFont(GetWordFontIndex(word)))
    advance += GetCharSpace(word);
  return advance;
}

// Returns -1 without a provider. InsertWord turns that into index 0 before it stores a word.
int32_t CFX_VariableText::GetDefaultFontIndex() const {
  return m_pVTProvider ? m_pVTProvider->GetDefaultFontIndex() : -1;
}

// A section's own word properties count only in rich text; in plain text the default font is used
// even if properties are present.
int32_t CFX_VariableText::GetSectionFontIndex(const CFX_Section& section) const {
  if (m_bRichText && section.m_SecInfo.pWordProps)
    return section.m_SecInfo.pWordProps->nFontIndex;
  return GetDefaultFontIndex();
}

float CFX_VariableText::GetSectionFontSize(const CFX_Section& section) const {
  if (m_bRichText && section.m_SecInfo.pWordProps)
    return section.m_SecInfo.pWordProps->fFontSize;
  return GetFontSize();
}

float CFX_VariableText::GetLineLeading(const CFVT_SectionInfo& info) const {
  return m_bRichText && info.pSecProps ? info.pSecProps->fLineLeading : m_fLineLeading;
}

float CFX_VariableText::GetLineIndent(const CFVT_SectionInfo& info) const {
  return m_bRichText && info.pSecProps ? info.pSecProps->fLineIndent : 0;
}

int32_t CFX_VariableText::GetAlignment(const CFVT_SectionInfo& info) const {
  return m_bRichText && info.pSecProps ? info.pSecProps->nAlignment : m_nAlignment;
}

// The properties win over the plain field, which is why ApplyDirection has to update both.
int32_t CFX_VariableText::GetSectionDirection(const CFVT_SectionInfo& info) const {
  return info.pSecProps ? info.pSecProps->nDirection : info.nDirection;
}

bool CFX_VariableText::KeepsLineBreaks(const CFVT_SectionInfo& info) const {
  return info.pSecProps && info.pSecProps->bKeepLineBreaks != 0;
}

int32_t CFX_VariableText::IsVerticalFont(int32_t nFontIndex) const {
  return m_pVTProvider ? m_pVTProvider->IsVerticalFont(nFontIndex) : 0;
}

// Building ------------------------------------------------------------------

void CFX_VariableText::Initialize() {
  // Makes repeated calls harmless: text that already exists is kept until ResetAll clears the
  // flag.
  if (m_bInitial)
    return;
  CFVT_SectionInfo info;
  if (m_bRichText) {
    info.pSecProps = std::make_unique<CFVT_SecProps>(0.0f, 0.0f, 0, 1, m_nDirection);
    info.pWordProps = std::make_unique<CFVT_WordProps>();
    info.pWordProps->nFontIndex = GetDefaultFontIndex();
    // A font size of 0 stands for automatic sizing elsewhere, and a section's own properties need
    // a real size, so 18 is used when none is set.
    info.pWordProps->fFontSize = GetFontSize() > 0 ? GetFontSize() : 18.0f;
  }
  info.nDirection = m_nDirection;
  AddSection(CFVT_WordPlace(0, -1, -1), info);
  if (CFX_Section* pSection = GetSection(0)) {
    CFVT_LineInfo line;
    // An empty paragraph has no word to take a height from, so its single line gets the height of
    // the default font. This gives a caret something to measure before any text is typed.
    line.fLineAscent = GetFontAscent(GetDefaultFontIndex(), GetFontSize());
    line.fLineDescent = GetFontDescent(GetDefaultFontIndex(), GetFontSize());
    pSection->m_LineArray.Empty();
    pSection->m_LineArray.Add(line);
    pSection->m_LineArray.Clear();
    pSection->ResetLinePlace();
  }
  // Set last, once section 0 exists, because GetBeginWordPlace answers with a place in section 0
  // as soon as the flag is on.
  m_bInitial = 1;
}

// Drops the text and the flag together, so that Initialize builds a first section again. Until
// then GetBeginWordPlace and GetEndWordPlace return default places.
void CFX_VariableText::ResetAll() {
  m_bInitial = 0;
  m_SectionArray.clear();
}

// Inserts a section at the index in place, limited to the range from 0 to the section count, so an
// index past the end appends. The place comes back unchanged even on success, so callers look the
// new section up with GetSection.
CFVT_WordPlace CFX_VariableText::AddSection(const CFVT_WordPlace& place,
                                            const CFVT_SectionInfo& info) {
  // Single-line text has one section only, and once it is valid further ones are refused.
  if (IsValid() && !IsMultiLine())
    return place;
  const int32_t nSecIndex = std::clamp(place.nSecIndex, 0, CountSections());
  auto pSection = std::make_unique<CFX_Section>(this);
  pSection->m_SecInfo = info;
  pSection->SecPlace = CFVT_WordPlace(nSecIndex, -1, -1);
  pSection->m_WordArray.SetDirection(info.pSecProps ? info.pSecProps->nDirection : info.nDirection);
  m_SectionArray.insert(m_SectionArray.begin() + nSecIndex, std::move(pSection));
  // Each section stores its own index, so those behind the new one have to be numbered again.
  for (int32_t i = nSecIndex + 1; i < CountSections(); ++i)
    m_SectionArray[static_cast<size_t>(i)]->SecPlace.nSecIndex = i;
  return place;
}

CFVT_WordPlace CFX_VariableText::AddWord(const CFVT_WordPlace& place, const CFVT_WordInfo& word,
                                         bool bShapeNow) {
  if (m_SectionArray.empty())
    return place;
  CFVT_WordPlace newplace = place;
  // Limits the section index to existing sections, so a place left over from before a deletion
  // still lands in the text.
  newplace.nSecIndex = std::clamp(newplace.nSecIndex, 0, CountSections() - 1);
  return GetSection(newplace.nSecIndex)->AddWord(newplace, word, bShapeNow);
}

// Either limit stops input, and a limit of 0 or less is off. Section breaks count as characters:
// "ab" and "c" in two sections make 4, since GetTotalWords adds one for the break.
bool CFX_VariableText::IsLimitReached() const {
  if (m_nLimitChar <= 0 && m_nCharArray <= 0)
    return false;
  const int32_t nTotal = GetTotalWords();
  return (m_nLimitChar > 0 && nTotal >= m_nLimitChar) ||
         (m_nCharArray > 0 && nTotal >= m_nCharArray);
}

CFVT_WordPlace CFX_VariableText::InsertWord(const CFVT_WordPlace& place, uint16_t word,
                                            int32_t charset, const CFVT_WordProps* pWordProps,
                                            int32_t bShapeNow, int32_t bEmbed) {
  // Refusal is reported only by returning the place unchanged, and InsertText relies on that to
  // stop.
  if (IsLimitReached())
    return place;
  CFVT_WordPlace newplace = place;
  // A place names the word it stands behind, so the new word takes the next index. At the start of
  // a section the index is -1 and the word becomes number 0.
  newplace.nWordIndex++;
  if (m_bRichText) {
    CFVT_WordProps props = pWordProps ? *pWordProps : CFVT_WordProps();
    const int32_t nGiven = pWordProps ? pWordProps->nFontIndex : -1;
    int32_t nFontIndex = props.nFontIndex;
    // No font was asked for, so the provider chooses one for the character. If it finds none, the
    // default font is taken, and index 0 as the last resort.
    if (nFontIndex < 0) {
      nFontIndex = m_pVTProvider
                       ? m_pVTProvider->GetWordFontIndex(word, GetDefaultFontIndex(),
                                                         static_cast<int32_t>(props.nWordStyle),
                                                         bEmbed, charset, m_bVertical)
                       : -1;
      if (nFontIndex < 0)
        nFontIndex = nGiven != -1 ? nGiven : GetDefaultFontIndex();
      if (nFontIndex < 0)
        nFontIndex = 0;
    } else if (!m_bFontFallbackDisabled && m_pVTIterator && props.nCharCode == -1) {
      IFX_Edit_FontMap* pFontMap = GetFontMap();
      if (!pFontMap)
        return place;
      const int32_t nCode = pFontMap->CharCodeFromUnicode(nFontIndex, word);
      // Glyph 0 is the missing-glyph shape, so a result below 1 means that the font lacks the
      // character.
      if (pFontMap->GlyphFromCharCode(nFontIndex, nCode) < 1) {
        // The provider needs no null test here, because GetFontMap returns a map only when a
        // provider is set. If no fallback is found, the requested font stays.
        const int32_t nFallback = m_pVTProvider->GetWordFontIndex(
            word, nGiven != -1 ? nGiven : 0, static_cast<int32_t>(props.nWordStyle), bEmbed,
            charset, m_bVertical);
        if (nFallback >= 0)
          nFontIndex = nFallback;
      }
    }
    // Changes the local copy, so the caller's properties are untouched. It must agree with the
    // index given to the word, because GetWordFontIndex prefers the properties.
    props.nFontIndex = nFontIndex;
    return AddWord(newplace, CFVT_WordInfo(word, charset, nFontIndex, &props), bShapeNow != 0);
  }

  int32_t nFontIndex = -1;
  // The password character is shown instead of the real one, so the default font serves whatever
  // was typed.
  if (GetPasswordChar()) {
    nFontIndex = GetDefaultFontIndex();
  } else {
    nFontIndex = m_pVTProvider
                     ? m_pVTProvider->GetWordFontIndex(
                           word, GetDefaultFontIndex(),
                           pWordProps ? static_cast<int32_t>(pWordProps->nWordStyle) : 0, bEmbed,
                           charset, m_bVertical)
                     : -1;
    if (nFontIndex < 0) {
      nFontIndex = pWordProps && pWordProps->nFontIndex != -1 ? pWordProps->nFontIndex
                                                              : GetDefaultFontIndex();
    }
  }
  if (nFontIndex == -1)
    nFontIndex = 0;
  return AddWord(newplace, CFVT_WordInfo(word, charset, nFontIndex), bShapeNow != 0);
}

// Splits the paragraph at place: the words after it move to a new section behind the old one. With
// words a, b, c and a place at word 0, the old section keeps a and the new one gets b and c.
// Returns the start of the new section, or the place unchanged when refused.
CFVT_WordPlace CFX_VariableText::InsertSection(const CFVT_WordPlace& place,
                                               const CFVT_SecProps* pSecProps,
                                               const CFVT_WordProps* pWordProps) {
  if (!m_bMultiLine || IsLimitReached())
    return place;
  CFVT_WordPlace wordplace = place;
  const CFVT_WordPlace next = GetNextWordPlace(wordplace);
  if (CFX_Section* pNextSec = GetSection(next.nSecIndex)) {
    const CFVT_WordInfo* pNextWord = pNextSec->m_WordArray.GetAt(next.nWordIndex);
    // A line break character directly behind the place stays with the old paragraph; otherwise the
    // new one would begin with an empty line.
    if (next.nSecIndex == wordplace.nSecIndex && pNextWord &&
        pNextWord->Word == kFVT_LineBreakChar) {
      wordplace = next;
    }
  }
  UpdateWordPlace(wordplace);
  CFX_Section* pSection = GetSection(wordplace.nSecIndex);
  if (!pSection)
    return place;

  CFVT_SectionInfo info;
  if (m_bRichText) {
    // Without given paragraph properties the new section takes a copy of the old one's, so
    // alignment and indents carry on after a break.
    if (pSecProps)
      info.pSecProps = std::make_unique<CFVT_SecProps>(*pSecProps);
    else if (pSection->m_SecInfo.pSecProps)
      info.pSecProps = std::make_unique<CFVT_SecProps>(*pSection->m_SecInfo.pSecProps);
    if (pWordProps)
      info.pWordProps = std::make_unique<CFVT_WordProps>(*pWordProps);
  }
  info.nDirection = pSection->m_SecInfo.nDirection;

  // The old section's pointer stays good across the insertion, because the array holds owning
  // pointers and moves only those, not the sections.
  const int32_t nNewIndex = wordplace.nSecIndex + 1;
  AddSection(CFVT_WordPlace(nNewIndex, 0, -1), info);
  CFX_Section* pNewSection = GetSection(nNewIndex);
  if (!pNewSection)
    return place;
  // The new paragraph ends as the old one did; the old one now ends with
  // the break just inserted.
  pNewSection->m_WordArray.SetBreakChar(pSection->m_WordArray.GetBreakChar());
  // The old break has to be read for the new section before it is overwritten here.
  pSection->m_WordArray.SetBreakChar(13);
  const int32_t nCount = pSection->m_WordArray.GetSize();
  for (int32_t w = wordplace.nWordIndex + 1; w < nCount; ++w) {
    if (const CFVT_WordInfo* pWord = pSection->m_WordArray.GetAt(w))
      pNewSection->m_WordArray.Add(*pWord, true);
  }
  // The words are removed only after they have been copied to the new section.
  pSection->ClearRightWords(wordplace.nWordIndex);
  return CFVT_WordPlace(nNewIndex, 0, -1);
}

// Replaces the whole text. Deleting leaves section 0 in place, which then gets the new properties
// and direction before the characters go in. Layout is not done here.
void CFX_VariableText::SetText(const CFX_WideString& text, int32_t charset,
                               const CFVT_SecProps* pSecProps,
                               const CFVT_WordProps* pWordProps) {
  DeleteWords(CFVT_WordRange(GetBeginWordPlace(), GetEndWordPlace()));
  CFVT_WordPlace wp(0, 0, -1);
  CFVT_SectionInfo info;
  if (m_bRichText) {
    if (pSecProps)
      info.pSecProps = std::make_unique<CFVT_SecProps>(*pSecProps);
    if (pWordProps)
      info.pWordProps = std::make_unique<CFVT_WordProps>(*pWordProps);
  }
  info.nDirection = m_nDirection;
  if (CFX_Section* pSection = GetSection(0)) {
    pSection->m_SecInfo = info;
    pSection->m_WordArray.SetDirection(GetSectionDirection(info));
  }

  const int32_t nLength = text.GetLength();
  int32_t nCharCount = 0;
  for (int32_t i = 0; i < nLength; ++i) {
    // The limits are tested against the characters read from the input. A pair of CR and LF counts
    // once, as its section break does in GetTotalWords.
    if (m_nLimitChar > 0 && nCharCount >= m_nLimitChar)
      break;
    if (m_nCharArray > 0 && nCharCount >= m_nCharArray)
      break;
    uint16_t word = text.GetAt(i);
    switch (word) {
      case 0x0D:
      case 0x0A:
        if (m_bMultiLine) {
          // CR LF and LF CR are each one break, so the second half is skipped. Two equal
          // characters in a row are two breaks and leave an empty paragraph between them.
          const uint16_t pair = word == 0x0D ? 0x0A : 0x0D;
          if (i + 1 < nLength && text.GetAt(i + 1) == pair)
            ++i;
          // The new section is appended after the current one and the place stands before its
          // first word, where the next character goes.
          wp = CFVT_WordPlace(wp.nSecIndex + 1, 0, -1);
          AddSection(wp, info);
        }
        break;
      case 0x09:
        // A tab is stored as a plain space, so it takes part in word space and in word searches
        // like any other space.
        word = 0x20;
        [[fallthrough]];
      default:
        wp = InsertWord(wp, word, charset, pWordProps, 1, 0);
        break;
    }
    ++nCharCount;
  }
}

// Inserts at place and returns the place behind the last inserted character. Unlike SetText it
// splits the paragraph at each break, so the text that followed the place ends up after the
// inserted text.
CFVT_WordPlace CFX_VariableText::InsertText(const CFVT_WordPlace& place,
                                            const CFX_WideString& text, int32_t charset,
                                            const CFVT_SecProps* pSecProps,
                                            const CFVT_WordProps* pWordProps, int32_t bEmbed) {
  CFVT_WordPlace wp = place;
  const int32_t nLength = text.GetLength();
  for (int32_t i = 0; i < nLength; ++i) {
    const CFVT_WordPlace old = wp;
    uint16_t word = text.GetAt(i);
    switch (word) {
      case 0x0D:
      case 0x0A:
        if (m_bMultiLine) {
          const uint16_t pair = word == 0x0D ? 0x0A : 0x0D;
          if (i + 1 < nLength && text.GetAt(i + 1) == pair)
            ++i;
          wp = InsertSection(wp, pSecProps, pWordProps);
        }
        break;
      case 0x09:
        word = 0x20;
        [[fallthrough]];
      default:
        wp = InsertWord(wp, word, charset, pWordProps, 1, bEmbed);
        break;
    }
    // An unchanged place means nothing was inserted, through a limit or a break in single-line
    // text, and the rest of the input is dropped.
    if (wp == old)
      break;
  }
  return wp;
}

// Deleting ------------------------------------------------------------------

void CFX_VariableText::ClearWords(const CFVT_WordRange& range) {
  const int32_t nBegin = std::max(range.BeginPos.nSecIndex, 0);
  const int32_t nEnd = std::min(range.EndPos.nSecIndex, CountSections() - 1);
  for (int32_t s = nEnd; s >= nBegin; --s) {
    CFX_Section* pSection = GetSection(s);
    if (!pSection)
      continue;
    if (s == range.BeginPos.nSecIndex && s == range.EndPos.nSecIndex)
      pSection->ClearMidWords(range.BeginPos.nWordIndex, range.EndPos.nWordIndex);
    else if (s == range.BeginPos.nSecIndex)
      pSection->ClearRightWords(range.BeginPos.nWordIndex);
    else if (s == range.EndPos.nSecIndex)
      pSection->ClearLeftWords(range.EndPos.nWordIndex);
    else
      pSection->ClearWords();
  }
}

// Removes the section only if it has no words and is not the last one left, as the text keeps at
// least one section to type into. Later sections are then renumbered.
void CFX_VariableText::ClearEmptySection(const CFVT_WordPlace& place) {
  CFX_Section* pSection = GetSection(place.nSecIndex);
  if (!pSection || pSection->m_WordArray.GetSize() > 0 || CountSections() <= 1)
    return;
  m_SectionArray.erase(m_SectionArray.begin() + place.nSecIndex);
  for (int32_t i = place.nSecIndex; i < CountSections(); ++i)
    m_SectionArray[static_cast<size_t>(i)]->SecPlace.nSecIndex = i;
}

void CFX_VariableText::ClearEmptySections(const CFVT_WordRange& range) {
  const int32_t nEnd = std::min(range.EndPos.nSecIndex, CountSections() - 1);
  bool bRemoved = false;
  // Runs from the back so that an erase does not shift sections still to be visited. The section
  // where the range begins is kept even when empty, because the caller returns a place in it.
  for (int32_t s = nEnd; s > range.BeginPos.nSecIndex && s >= 0; --s) {
    CFX_Section* pSection = GetSection(s);
    if (!pSection || pSection->m_WordArray.GetSize() > 0 || CountSections() <= 1)
      continue;
    m_SectionArray.erase(m_SectionArray.begin() + s);
    bRemoved = true;
  }
  if (bRemoved) {
    for (int32_t i = 0; i < CountSections(); ++i)
      m_SectionArray[static_cast<size_t>(i)]->SecPlace.nSecIndex = i;
  }
}

// Joins the next section onto this one, as when the break between them is deleted. The joined
// paragraph takes the second one's break, since it now ends where that one did.
void CFX_VariableText::LinkLatterSection(const CFVT_WordPlace& place) {
  CFX_Section* pSection = GetSection(place.nSecIndex);
  CFX_Section* pNext = GetSection(place.nSecIndex + 1);
  if (!pSection || !pNext)
    return;
  const int32_t nCount = pNext->m_WordArray.GetSize();
  for (int32_t w = 0; w < nCount; ++w)
    pSection->m_WordArray.Add(*pNext->m_WordArray.GetAt(w), true);
  pSection->m_WordArray.SetBreakChar(pNext->m_WordArray.GetBreakChar());
  // ClearEmptySection refuses a section that still has words, so the copied words are cleared
  // first.
  pNext->ClearWords();
  ClearEmptySection(CFVT_WordPlace(place.nSecIndex + 1, 0, -1));
}

// Deletes from the begin place to the end place, across sections if needed. With "abc", "def",
// "ghi" and a range from after a to after g, the words leave "a", "" and "hi"; the empty section
// goes and the rest is joined to "ahi".
CFVT_WordPlace CFX_VariableText::DeleteWords(const CFVT_WordRange& range) {
  bool bLastSecPos = false;
  int32_t nEndBreak = 13;
  if (CFX_Section* pSection = GetSection(range.EndPos.nSecIndex)) {
    // Read before ClearWords, which changes the section's end and so would spoil the comparison.
    bLastSecPos = range.EndPos == pSection->GetEndWordPlace();
    nEndBreak = pSection->m_WordArray.GetBreakChar();
  }
  ClearWords(range);
  if (range.BeginPos.nSecIndex != range.EndPos.nSecIndex) {
    ClearEmptySections(range);
    // Words remain behind the range's end. With the empty sections gone, their section directly
    // follows the first one, which is what LinkLatterSection expects.
    if (!bLastSecPos) {
      LinkLatterSection(range.BeginPos);
    } else if (CFX_Section* pBegin = GetSection(range.BeginPos.nSecIndex)) {
      // The paragraph now ends where the last removed one did.
      pBegin->m_WordArray.SetBreakChar(nEndBreak);
    }
  }
  return range.BeginPos;
}

// Deletes forwards, so the place itself stays valid and is returned. At the end of a section the
// next place lies in the following one, and the break is removed by joining the two.
CFVT_WordPlace CFX_VariableText::DeleteWord(const CFVT_WordPlace& place) {
  const CFVT_WordPlace wp = AdjustLineHeader(place, 1);
  // Skips the start-of-line place, which stands for the same position as the end of the line
  // above; otherwise no real word would be deleted.
  const CFVT_WordPlace next = AdjustLineHeader(GetNextWordPlace(wp), 0);
  if (next.nSecIndex != wp.nSecIndex) {
    LinkLatterSection(wp);
  } else if (next != wp) {
    if (CFX_Section* pSection = GetSection(next.nSecIndex))
      pSection->ClearWord(next);
  }
  return place;
}

// Deletes backwards and returns the previous place, worked out before anything is removed. At the
// start of a section this removes the break before it.
CFVT_WordPlace CFX_VariableText::BackSpaceWord(const CFVT_WordPlace& place) {
  const CFVT_WordPlace wp = AdjustLineHeader(place, 1);
  const CFVT_WordPlace prev = GetPrevWordPlace(wp);
  if (prev.nSecIndex != wp.nSecIndex) {
    CFX_Section* pSection = GetSection(wp.nSecIndex);
    // With words present the section is joined to the one before. An empty one is simply erased,
    // after its break has been passed on.
    if (pSection && pSection->m_WordArray.GetSize() > 0) {
      LinkLatterSection(prev);
    } else if (pSection && CountSections() > 1) {
      // The paragraph before now ends where the removed one did.
      if (CFX_Section* pPrev = GetSection(prev.nSecIndex))
        pPrev->m_WordArray.SetBreakChar(pSection->m_WordArray.GetBreakChar());
      ClearEmptySection(wp);
    }
  } else if (CFX_Section* pSection = GetSection(wp.nSecIndex)) {
    pSection->ClearWord(wp);
  }
  return prev;
}

CFVT_WordPlace CFX_VariableText::ClearSectionBreak(int32_t nSecIndex) {
  CFX_Section* pSection = GetSection(nSecIndex);
  if (!pSection)
    return m_pVTIterator ? m_pVTIterator->GetAt() : CFVT_WordPlace();
  // A break character of -1 means that the section has no break, which is what HasSectionBreak
  // tests.
  pSection->m_WordArray.SetBreakChar(-1);
  return pSection->GetEndWordPlace();
}

int32_t CFX_VariableText::HasSectionBreak(int32_t nSecIndex) const {
  const CFX_Section* pSection = GetSection(nSecIndex);
  return pSection && pSection->m_WordArray.GetBreakChar() != -1;
}

int32_t CFX_VariableText::SetSectionBreak(int32_t nSecIndex) {
  CFX_Section* pSection = GetSection(nSecIndex);
  if (!pSection)
    return 0;
  pSection->m_WordArray.SetBreakChar(13);
  return 1;
}

// Direction -----------------------------------------------------------------

void CFX_VariableText::ApplyDirection(CFX_Section* pSection, int32_t bRTL) {
  if (pSection->m_SecInfo.pSecProps)
    pSection->m_SecInfo.pSecProps->nDirection = bRTL;
  pSection->m_SecInfo.nDirection = bRTL;
  if (pSection->m_WordArray.GetDirection() != bRTL) {
    pSection->m_WordArray.SetDirection(bRTL);
    pSection->m_WordArray.Reorder(bRTL);
  }
}

// The common direction is changed even when a range is given, so text set later follows it. The
// range narrows the change to its sections in rich text only; plain text changes as a whole.
void CFX_VariableText::SetDirectionRTL(int32_t bRTL, const CFVT_WordRange* pRange) {
  m_nDirection = bRTL;
  if (m_bRichText && pRange) {
    const int32_t nBegin = pRange->BeginPos.nSecIndex < 0 ? 0 : pRange->BeginPos.nSecIndex;
    const int32_t nEnd = std::max(nBegin, pRange->EndPos.nSecIndex);
    if (!GetSection(nBegin))
      return;
    for (int32_t s = nBegin; s <= nEnd && s < CountSections(); ++s)
      ApplyDirection(GetSection(s), bRTL);
    return;
  }
  for (auto& pSection : m_SectionArray)
    ApplyDirection(pSection.get(), bRTL);
}

int32_t CFX_VariableText::IsSectionReordered(int32_t nSecIndex) const {
  const CFX_Section* pSection = GetSection(nSecIndex);
  return pSection ? pSection->m_WordArray.IsReordered() : 0;
}

// Layout --------------------------------------------------------------------

CFX_FloatRect CFX_VariableText::RearrangeAll() {
  return Rearrange(CFVT_WordRange(GetBeginWordPlace(), GetEndWordPlace()));
}

CFX_FloatRect CFX_VariableText::RearrangePart(const CFVT_WordRange& range) {
  return Rearrange(range);
}

// Lays out the sections in the range and moves those behind it to close up. With heights 20, 30
// and 10, if the second grows to 45, the third only moves from 50 to 65. Sections before the range
// keep their boxes and just add to the offset.
CFX_FloatRect CFX_VariableText::Rearrange(const CFVT_WordRange& range) {
  CFX_FloatRect rcRet;
  if (!IsValid()) {
    SetContentRect(rcRet);
    return rcRet;
  }
  CFVT_WordRange typeset = range;
  if (m_bAutoFontSize) {
    // A new size affects every section, so the range is widened to the whole text.
    SetFontSize(GetAutoFontSize());
    typeset = CFVT_WordRange(GetBeginWordPlace(), GetEndWordPlace());
  }
  float fOffset = 0;
  for (int32_t s = 0; s < CountSections(); ++s) {
    CFX_Section* pSection = GetSection(s);
    pSection->SecPlace = CFVT_WordPlace(s, -1, -1);
    CFX_FloatRect& box = pSection->m_SecInfo.rcSection;
    if (s >= typeset.BeginPos.nSecIndex) {
      if (s <= typeset.EndPos.nSecIndex) {
        box = pSection->Rearrange();
        if (m_bVertical) {
          // In vertical text sections stack from right to left, so the offset is subtracted and
          // boxes run into negative x.
          box.left -= fOffset;
          box.right -= fOffset;
        } else {
          box.top += fOffset;
          box.bottom += fOffset;
        }
      } else if (m_bVertical) {
        // The size is taken before the edges are overwritten, since both new edges depend on it.
        const float fWidth = box.right - box.left;
        box.right = -fOffset;
        box.left = -fOffset - fWidth;
      } else {
        const float fHeight = box.bottom - box.top;
        box.top = fOffset;
        box.bottom = fOffset + fHeight;
      }
      pSection->ResetLinePlace();
    }
    fOffset += m_bVertical ? box.right - box.left : box.bottom - box.top;
    if (s == 0) {
      rcRet = box;
    } else {
      rcRet.left = std::min(rcRet.left, box.left);
      rcRet.top = std::min(rcRet.top, box.top);
      rcRet.right = std::max(rcRet.right, box.right);
      rcRet.bottom = std::max(rcRet.bottom, box.bottom);
    }
  }
  SetContentRect(rcRet);
  return rcRet;
}

// Finds the largest size in the table that fits the plate, by halving. If 10 fits and 12 does not
// among the first six, it tries 9, 10 and 12 and settles on 10. If nothing fits, the middle ends
// at 0 and the smallest size, 4, is used.
float CFX_VariableText::GetAutoFontSize() {
  const int32_t nTotal = m_bMultiLine && !m_bAutoFontSizeAllSteps ? kMultiLineSteps : kAllSteps;
  // A plate without width can hold no text, so no size is searched and 0 is returned.
  if (GetPlateWidth() <= 0)
    return 0;
  int32_t nLeft = 0;
  int32_t nRight = nTotal - 1;
  int32_t nMid = nTotal / 2;
  while (nLeft <= nRight) {
    if (IsBigger(kFontSizeSteps[nMid]))
      nRight = nMid - 1;
    else
      nLeft = nMid + 1;
    nMid = (nLeft + nRight) / 2;
  }
  return kFontSizeSteps[nMid];
}

// Tests the widest section against the plate's width and the sum of heights against its height,
// and stops at the first excess. The tolerance keeps a rounding error from rejecting an exact fit.
bool CFX_VariableText::IsBigger(float fFontSize) {
  float fWidest = 0;
  float fHeight = 0;
  for (auto& pSection : m_SectionArray) {
    const CFX_PointF size = pSection->GetSectionSize(fFontSize);
    fWidest = std::max(fWidest, size.x);
    fHeight += size.y;
    if (fWidest - GetPlateWidth() >= kTolerance || fHeight - GetPlateHeight() >= kTolerance)
      return true;
  }
  return false;
}

// Inner y grows downwards from the plate's top and outer y grows upwards, so the edges swap. With
// the plate's top at 700, an inner top of 0 and bottom of 20 become 700 and 680.
CFX_FloatRect CFX_VariableText::GetContentRect() const {
  const CFX_FloatRect& rc = m_rcContent;
  return CFX_FloatRect(m_rcPlate.left + rc.left, m_rcPlate.top - rc.bottom,
                       m_rcPlate.left + rc.right, m_rcPlate.top - rc.top);
}

// With the plate's left at 10 and top at 700, the point (15, 690) becomes (5, 10). InToOut undoes
// it with the same y formula, as a flip is its own inverse.
CFX_PointF CFX_VariableText::OutToIn(const CFX_PointF& point) const {
  return CFX_PointF(point.x - m_rcPlate.left, m_rcPlate.top - point.y);
}

CFX_PointF CFX_VariableText::InToOut(const CFX_PointF& point) const {
  return CFX_PointF(m_rcPlate.left + point.x, m_rcPlate.top - point.y);
}

// Places --------------------------------------------------------------------

int32_t CFX_VariableText::GetTotalWords() const {
  int32_t nTotal = 0;
  for (const auto& pSection : m_SectionArray)
    nTotal += pSection->m_WordArray.GetSize() + 1;
  return nTotal - 1;
}

CFVT_WordPlace CFX_VariableText::GetBeginWordPlace() const {
  return m_bInitial ? CFVT_WordPlace(0, 0, -1) : CFVT_WordPlace();
}

CFVT_WordPlace CFX_VariableText::GetEndWordPlace() const {
  if (m_SectionArray.empty())
    return CFVT_WordPlace();
  return m_SectionArray.back()->GetEndWordPlace();
}

// Steps back one place, going to the end of the previous section when already at a section's
// start. At the start of the text it stays there, so callers detect the limit by comparing places.
CFVT_WordPlace CFX_VariableText::GetPrevWordPlace(const CFVT_WordPlace& place) const {
  if (place.nSecIndex < 0)
    return GetBeginWordPlace();
  if (place.nSecIndex >= CountSections())
    return GetEndWordPlace();
  const CFX_Section* pSection = GetSection(place.nSecIndex);
  if (place.WordCmp(pSection->GetBeginWordPlace()) > 0)
    return pSection->GetPrevWordPlace(place);
  if (const CFX_Section* pPrev = GetSection(place.nSecIndex - 1))
    return pPrev->GetEndWordPlace();
  return GetBeginWordPlace();
}

CFVT_WordPlace CFX_VariableText::GetNextWordPlace(const CFVT_WordPlace& place) const {
  if (place.nSecIndex < 0)
    return GetBeginWordPlace();
  if (place.nSecIndex >= CountSections())
    return GetEndWordPlace();
  const CFX_Section* pSection = GetSection(place.nSecIndex);
  if (place.WordCmp(pSection->GetEndWordPlace()) < 0)
    return pSection->GetNextWordPlace(place);
  if (const CFX_Section* pNext = GetSection(place.nSecIndex + 1))
    return pNext->GetBeginWordPlace();
  return GetEndWordPlace();
}

CFVT_WordPlace CFX_VariableText::GetLineBeginPlace(const CFVT_WordPlace& place) const {
  return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, -1);
}

// Falls back to the given place when the section or line does not exist, for instance before
// layout has made lines.
CFVT_WordPlace CFX_VariableText::GetLineEndPlace(const CFVT_WordPlace& place) const {
  if (const CFX_Section* pSection = GetSection(place.nSecIndex)) {
    if (const CFX_Line* pLine = pSection->m_LineArray.GetAt(place.nLineIndex))
      return CFVT_WordPlace(place.nSecIndex, place.nLineIndex, pLine->m_LineInfo.nEndWordIndex);
  }
  return place;
}

CFVT_WordPlace CFX_VariableText::GetSectionBeginPlace(const CFVT_WordPlace& place) const {
  return CFVT_WordPlace(place.nSecIndex, 0, -1);
}

CFVT_WordPlace CFX_VariableText::GetSectionEndPlace(const CFVT_WordPlace& place) const {
  if (const CFX_Section* pSection = GetSection(place.nSecIndex))
    return pSection->GetEndWordPlace();
  return place;
}

// Scans the last section backwards: trailing spaces are passed over, then the first space before a
// word ends the search. For "foo bar " the range runs from behind the space at index 3 to the end.
// If no such space is found, the whole section is returned.
CFVT_WordRange CFX_VariableText::GetLastWordRange() const {
  if (m_SectionArray.empty())
    return CFVT_WordRange();
  const CFX_Section* pSection = m_SectionArray.back().get();
  const CFVT_WordPlace end = GetEndWordPlace();
  bool bSeenWord = false;
  for (int32_t i = pSection->m_WordArray.GetSize() - 1; i >= 1; --i) {
    if (IsSpaceChar(pSection->m_WordArray.GetAt(i)->Word)) {
      if (bSeenWord)
        return CFVT_WordRange(CFVT_WordPlace(end.nSecIndex, end.nLineIndex, i), end);
    } else {
      bSeenWord = true;
    }
  }
  return CFVT_WordRange(pSection->GetBeginWordPlace(), end);
}

// A word index of -1 on a later line is the same text position as the end of the line above. Such
// a place is moved back or forward to one that names a word; the start of a section's first line
// is left alone.
CFVT_WordPlace CFX_VariableText::AdjustLineHeader(const CFVT_WordPlace& place,
                                                  int32_t bPrevOrNext) const {
  if (place.nWordIndex < 0 && place.nLineIndex > 0)
    return bPrevOrNext ? GetPrevWordPlace(place) : GetNextWordPlace(place);
  return place;
}

// Brings a place back into the text after edits: the section index is limited first, then the line
// start resolved, and the section corrects the rest.
void CFX_VariableText::UpdateWordPlace(CFVT_WordPlace& place) const {
  if (place.nSecIndex < 0)
    place = GetBeginWordPlace();
  if (place.nSecIndex >= CountSections())
    place = GetEndWordPlace();
  place = AdjustLineHeader(place, 1);
  if (const CFX_Section* pSection = GetSection(place.nSecIndex))
    pSection->UpdateWordPlace(place);
}

// The index is the number of characters and breaks before the place. With sections "ab" and "cd",
// the place behind c is 3 + 0 + 1 = 4.
int32_t CFX_VariableText::WordPlaceToWordIndex(const CFVT_WordPlace& place) const {
  CFVT_WordPlace newplace = place;
  UpdateWordPlace(newplace);
  if (newplace.nSecIndex >= CountSections())
    return GetTotalWords();
  int32_t nIndex = 0;
  for (int32_t s = 0; s < newplace.nSecIndex; ++s)
    nIndex += GetSection(s)->m_WordArray.GetSize() + 1;
  return nIndex + newplace.nWordIndex + 1;
}

// The inverse of WordPlaceToWordIndex. For "ab" and "cd", index 2 is the end of the first section,
// 3 the start of the second and 4 the place behind c. Indices outside the text go to its beginning
// or end.
CFVT_WordPlace CFX_VariableText::WordIndexToWordPlace(int32_t index) const {
  if (index < 0)
    return GetBeginWordPlace();
  int32_t nOldIndex = 0;
  int32_t nIndex = 0;
  const int32_t nCount = CountSections();
  for (int32_t s = 0; s < nCount; ++s) {
    const CFX_Section* pSection = GetSection(s);
    nIndex += pSection->m_WordArray.GetSize();
    if (nIndex == index)
      return pSection->GetEndWordPlace();
    if (nIndex > index) {
      CFVT_WordPlace place(s, 0, index - nOldIndex - 1);
      pSection->UpdateWordPlace(place);
      return place;
    }
    // The break counts as one position, except after the last section, matching GetTotalWords.
    if (s != nCount - 1)
      ++nIndex;
    nOldIndex = nIndex;
  }
  return GetEndWordPlace();
}

// Hit tests -----------------------------------------------------------------

CFVT_WordPlace CFX_VariableText::SearchWordPlace(const CFX_PointF& point) const {
  const CFX_PointF pt = OutToIn(point);
  CFVT_WordPlace place = GetBeginWordPlace();
  int32_t nLeft = 0;
  int32_t nRight = CountSections() - 1;
  int32_t nMid = CountSections() / 2;
  bool bAfterAll = true;
  while (nLeft <= nRight) {
    const CFX_Section* pSection = GetSection(nMid);
    if (!pSection)
      break;
    const CFX_FloatRect& rc = pSection->m_SecInfo.rcSection;
    bool bBefore;
    bool bAfter;
    if (m_bVertical) {
      // Sections stack leftwards: "before" is to the right.
      bBefore = pt.x > rc.right + kTolerance;
      bAfter = pt.x < rc.left - kTolerance;
      if (pt.x >= rc.left)
        bAfterAll = false;
    } else {
      bBefore = pt.y < rc.top - kTolerance;
      // Stays true only while the point lies beyond each section tested, and so tells the two ends
      // apart once the search has failed.
      bAfter = pt.y > rc.bottom + kTolerance;
      if (pt.y <= rc.bottom)
        bAfterAll = false;
    }
    if (bBefore) {
      nRight = nMid - 1;
    } else if (bAfter) {
      nLeft = nMid + 1;
    } else {
      // The section searches relative to its own box, so the box's corner is subtracted first.
      place = pSection->SearchWordPlace(CFX_PointF(pt.x - rc.left, pt.y - rc.top));
      place.nSecIndex = nMid;
      return place;
    }
    nMid = (nLeft + nRight) / 2;
  }
  return bAfterAll ? GetEndWordPlace() : place;
}

CFVT_WordPlace CFX_VariableText::SearchInLine(const CFX_Section& section, int32_t nLine,
                                              float fx) const {
  return section.SearchWordPlace(fx, CFVT_WordPlace(section.SecPlace.nSecIndex, nLine, -1));
}

// Moves one line up while keeping the position along the line: x in horizontal text, y in
// vertical. From a section's first line it goes to the last line of the previous section, and from
// the very first line the place is returned unchanged.
CFVT_WordPlace CFX_VariableText::GetUpWordPlace(const CFVT_WordPlace& place,
                                                const CFX_PointF& point) const {
  const CFX_Section* pSection = GetSection(place.nSecIndex);
  if (!pSection)
    return place;
  const CFX_PointF pt = OutToIn(point);
  // Measured from the box of the section being searched, since neighbouring sections can start at
  // different offsets.
  auto along = [&](const CFX_Section& sec) {
    const CFX_FloatRect& rc = sec.m_SecInfo.rcSection;
    return m_bVertical ? pt.y - rc.top : pt.x - rc.left;
  };
  if (place.nLineIndex > 0)
    return SearchInLine(*pSection, place.nLineIndex - 1, along(*pSection));
  if (const CFX_Section* pPrev = GetSection(place.nSecIndex - 1)) {
    if (pPrev->m_LineArray.GetSize() > 0)
      return SearchInLine(*pPrev, pPrev->m_LineArray.GetSize() - 1, along(*pPrev));
  }
  return place;
}

// The mirror of GetUpWordPlace: the next line of the section, then the first line of the following
// one. On the last line of the text, or when the next section has no lines yet, the place stays as
// it is.
CFVT_WordPlace CFX_VariableText::GetDownWordPlace(const CFVT_WordPlace& place,
                                                  const CFX_PointF& point) const {
  const CFX_Section* pSection = GetSection(place.nSecIndex);
  if (!pSection)
    return place;
  const CFX_PointF pt = OutToIn(point);
  auto along = [&](const CFX_Section& sec) {
    const CFX_FloatRect& rc = sec.m_SecInfo.rcSection;
    return m_bVertical ? pt.y - rc.top : pt.x - rc.left;
  };
  if (place.nLineIndex + 1 < pSection->m_LineArray.GetSize())
    return SearchInLine(*pSection, place.nLineIndex + 1, along(*pSection));
  if (const CFX_Section* pNext = GetSection(place.nSecIndex + 1)) {
    if (pNext->m_LineArray.GetSize() > 0)
      return SearchInLine(*pNext, 0, along(*pNext));
  }
  return place;
}
