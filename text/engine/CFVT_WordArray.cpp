/*
 * Keeps a section's characters and their bidirectional records in step while words are added,
 * inserted and removed, and works out how they are shown. Each stored word at index i has its
 * record at the same index, so both vectors change together. Edits reshape the joined letters
 * nearby and mirror brackets, which writes DisplayWord and copies it into the record. Reorder
 * later reads those records line by line, so it must run after line breaking and after shaping.
 * VisualToLogical then answers from the indexes Reorder left behind.
 */
#include "text/engine/CFVT_WordArray.h"

#include <algorithm>

#include "engine/core/CFX_BidiChar.h"
#include "engine/core/fx_unicode.h"
#include "text/engine/CFX_Section.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/char_classes.h"

namespace {

bool IsShapedKind(uint16_t word) { return IsArabicScriptChar(word) || IsNonSpacingMark(word); }

// A CR or LF with an explicit char code is an ordinary glyph of its font and is stored like other
// words.
bool IsCRorLF(const CFVT_WordInfo& word) {
  return word.GetCharCode() == -1 && (word.Word == 0x0D || word.Word == 0x0A);
}

// Classes that can make a run right-to-left; a run without any of them in a
// left-to-right paragraph keeps its logical order.
bool NeedsBidi(FX_BIDICLASS cls) {
  return cls == FX_BIDICLASS_R || cls == FX_BIDICLASS_AL || cls == FX_BIDICLASS_AN ||
         cls == FX_BIDICLASS_RLE || cls == FX_BIDICLASS_RLO || cls == FX_BIDICLASS_RLI ||
         cls == FX_BIDICLASS_FSI;
}

// Explicit embedding controls, left out of reordered runs.
bool IsEmbeddingControl(FX_BIDICLASS cls) {
  return cls == FX_BIDICLASS_B || cls == FX_BIDICLASS_RLO || cls == FX_BIDICLASS_RLE ||
         cls == FX_BIDICLASS_LRO || cls == FX_BIDICLASS_LRE || cls == FX_BIDICLASS_PDF;
}

}  // namespace

// Both indexes start as the storage position, which is the identity order that holds until Reorder
// moves something.
CFVT_BidiRecord CFVT_WordArray::MakeRecord(const CFVT_WordInfo& word, int32_t index) const {
  CFVT_BidiRecord record;
  record.wch = word.DisplayWord;
  record.dwCharProps = FX_GetUnicodeProperties(word.DisplayWord);
  record.nLogicalIndex = index;
  record.nVisualIndex = index;
  return record;
}

int32_t CFVT_WordArray::FontIndexOf(const CFVT_WordInfo& word) const {
  return m_pSection->GetVT()->GetWordFontIndex(word);
}

void CFVT_WordArray::Add(const CFVT_WordInfo& word, bool bShapeNow) {
  if (IsCRorLF(word)) {
    m_nBreakChar = 13;
    return;
  }
  if (word.GetCharCode() != -1)
    m_bCodedWords = 1;
  // The copy brings the source's DisplayWord along. It is reset because a shaped or mirrored form
  // depends on the neighbours the word had there.
  auto pWord = std::make_unique<CFVT_WordInfo>(word);
  pWord->DisplayWord = pWord->Word;
  const int32_t index = GetSize();
  m_Bidi.push_back(MakeRecord(*pWord, index));
  m_Words.push_back(std::move(pWord));
  if (bShapeNow)
    ShapeNeighbourhood(index);
}

void CFVT_WordArray::InsertAt(int32_t index, const CFVT_WordInfo& word) {
  if (IsCRorLF(word)) {
    m_nBreakChar = 13;
    return;
  }
  // With five words, index -3 becomes 0 and index 9 becomes 5, which appends.
  index = std::clamp(index, 0, GetSize());
  if (word.GetCharCode() != -1)
    m_bCodedWords = 1;
  auto pWord = std::make_unique<CFVT_WordInfo>(word);
  pWord->DisplayWord = pWord->Word;
  m_Bidi.insert(m_Bidi.begin() + index, MakeRecord(*pWord, index));
  m_Words.insert(m_Words.begin() + index, std::move(pWord));
  // Later records keep pointing at their own words until the next reorder.
  for (size_t i = static_cast<size_t>(index) + 1; i < m_Bidi.size(); ++i) {
    ++m_Bidi[i].nLogicalIndex;
    ++m_Bidi[i].nVisualIndex;
  }
  ShapeNeighbourhood(index);
}

// An index out of range is ignored. The records behind the gap step down by one to stay aligned
// with their words.
void CFVT_WordArray::RemoveAt(int32_t index) {
  if (index < 0 || index >= GetSize())
    return;
  m_Words.erase(m_Words.begin() + index);
  m_Bidi.erase(m_Bidi.begin() + index);
  for (size_t i = static_cast<size_t>(index); i < m_Bidi.size(); ++i) {
    --m_Bidi[i].nLogicalIndex;
    --m_Bidi[i].nVisualIndex;
  }
  // After the erase, index - 1 is the left neighbour and index is the word that moved into the
  // gap. The two may now join, so their forms are worked out again.
  if (index > 0)
    ShapeNeighbourhood(index - 1);
  if (index < GetSize() - 1)
    ShapeNeighbourhood(index);
}

// The break character and direction stay as they were; only the words and their order go.
void CFVT_WordArray::RemoveAll() {
  m_Words.clear();
  m_Bidi.clear();
  m_bReordered = 0;
}

int32_t CFVT_WordArray::VisualToLogical(int32_t v) const {
  // Without reordering every word shows where it stands.
  if (!m_bReordered && v >= 0 && v < GetSize() &&
      m_Bidi[static_cast<size_t>(v)].nVisualIndex == v) {
    return v;
  }
  // After a reorder the record has to be searched for, so a lookup costs time linear in the
  // section's length. An index that no record holds gives -1.
  for (size_t i = 0; i < m_Bidi.size(); ++i) {
    if (m_Bidi[i].nVisualIndex == v)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// Shaping -------------------------------------------------------------------

void CFVT_WordArray::ShapeNeighbourhood(int32_t index) {
  const CFVT_WordInfo* pWord = GetAt(index);
  if (!pWord)
    return;
  if (IsShapedKind(pWord->Word)) {
    ShapeIndex(index);
  } else {
    // A word that does not join separates the runs on its two sides, so each side is shaped anew.
    // At the ends of the section GetAt returns null and ShapeIndex does nothing.
    ShapeIndex(index - 1);
    ShapeIndex(index + 1);
  }
  MirrorBrackets(index);
}

// Collects the run around index, shapes it as one string and hands the resulting glyphs back to
// the words. Each early return leaves the display forms as they were. Words with an explicit code
// are skipped, since their glyph is already fixed.
void CFVT_WordArray::ShapeIndex(int32_t index) {
  const CFVT_WordInfo* pWord = GetAt(index);
  if (!pWord || !IsShapedKind(pWord->Word) || pWord->GetCharCode() != -1)
    return;
  IFX_Edit_FontMap* pFontMap = m_pSection->GetVT()->GetFontMap();
  if (!pFontMap)
    return;
  const int32_t nFontIndex = FontIndexOf(*pWord);

  // The run stays on the line the word is on (when the section is typeset).
  int32_t nLow = 0;
  int32_t nHigh = GetSize() - 1;
  for (int32_t l = 0; l < m_pSection->m_LineArray.GetSize(); ++l) {
    const CFVT_LineInfo& line = m_pSection->m_LineArray.GetAt(l)->m_LineInfo;
    if (index >= line.nBeginWordIndex && index <= line.nEndWordIndex) {
      // An empty line may begin at -1. Clamping both ends to stored words is what lets the loops
      // below dereference GetAt without a check.
      nLow = std::max(line.nBeginWordIndex, 0);
      nHigh = std::min(line.nEndWordIndex, nHigh);
      break;
    }
  }
  auto belongs = [&](const CFVT_WordInfo& word) {
    if (word.GetCharCode() != -1)
      return false;
    // A mark joins the run whatever its font, whereas a letter must share the font of the word at
    // index, because the run is shaped with one font.
    if (IsNonSpacingMark(word.Word))
      return true;
    return IsArabicScriptChar(word.Word) && FontIndexOf(word) == nFontIndex;
  };
  int32_t nStart = index;
  while (nStart - 1 >= nLow && belongs(*GetAt(nStart - 1)))
    --nStart;
  int32_t nEnd = index;
  while (nEnd + 1 <= nHigh && belongs(*GetAt(nEnd + 1)))
    ++nEnd;

  // The text is built from Word, not DisplayWord, so shaping again starts from the typed
  // characters and not from earlier results.
  CFX_WideString text;
  for (int32_t i = nStart; i <= nEnd; ++i)
    text += static_cast<FX_WCHAR>(GetAt(i)->Word);
  if (!pFontMap->SetShapingFont(nFontIndex))
    return;
  FXFM_ShapedGlyphs glyphs;
  if (pFontMap->ShapeText(text, 0, glyphs) <= 0)
    return;

  // nGlyph is the next unread glyph. With counts 1, 0, 1 and two glyphs, the first word takes
  // glyph 0, the second is marked absorbed and the third takes glyph 1.
  size_t nGlyph = 0;
  for (int32_t i = nStart; i <= nEnd; ++i) {
    CFVT_WordInfo* pRunWord = GetAt(i);
    const size_t k = static_cast<size_t>(i - nStart);
    const int nCount = k < glyphs.glyphCounts.size() ? glyphs.glyphCounts[k] : 1;
    if (nCount == 0) {
      pRunWord->DisplayWord = kFVT_AbsorbedChar;
    } else if (nCount == 1 && nGlyph < glyphs.glyphs.size()) {
      // The glyph goes back to a char code and then to a Unicode value, as DisplayWord holds a
      // character. If either step gives 0 the word shows its own character.
      const int32_t nCode =
          pFontMap->CharCodeFromGlyph(nFontIndex, static_cast<int32_t>(glyphs.glyphs[nGlyph]));
      const uint16_t wShaped = nCode != 0 ? pFontMap->UnicodeFromCharCode(nFontIndex, nCode) : 0;
      pRunWord->DisplayWord = wShaped ? wShaped : pRunWord->Word;
    } else {
      // Several glyphs for one character (a decomposition): the character
      // keeps its own form. Inserting copies of it would put characters into
      // the text that nobody typed.
      pRunWord->DisplayWord = pRunWord->Word;
    }
    // Glyphs of a decomposed character are stepped over too, or the following words would take the
    // wrong ones.
    nGlyph += static_cast<size_t>(std::max(nCount, 0));
    CFVT_BidiRecord& record = m_Bidi[static_cast<size_t>(i)];
    // Reorder reads the record and not the word, so the character and its properties must follow
    // DisplayWord.
    record.wch = pRunWord->DisplayWord;
    record.dwCharProps = FX_GetUnicodeProperties(record.wch);
  }
}

void CFVT_WordArray::MirrorBrackets(int32_t index) {
  CFVT_WordInfo* pWord = GetAt(index);
  if (!pWord)
    return;
  const CFX_VariableText* pVT = m_pSection->GetVT();
  const bool bRTL = pVT->GetSectionDirection(m_pSection->m_SecInfo) == 1;
  auto mirror = [&](int32_t i) {
    CFVT_WordInfo* pBracket = GetAt(i);
    // Mirroring starts from Word, so doing it twice gives the same bracket and does not flip it
    // back.
    pBracket->DisplayWord = GetMirrorBracket(pBracket->Word);
    m_Bidi[static_cast<size_t>(i)].wch = pBracket->DisplayWord;
    m_Bidi[static_cast<size_t>(i)].dwCharProps = FX_GetUnicodeProperties(pBracket->DisplayWord);
  };
  if (bRTL && IsBracketChar(pWord->Word)) {
    mirror(index);
    return;
  }
  std::vector<int32_t> brackets;
  int32_t i = index;
  // Walks back over brackets and spaces to the character that decides their direction. In a
  // left-to-right section, an Arabic letter, "(" and a space just added stop at the letter, and
  // the bracket is shown as ")".
  for (; i >= 0; --i) {
    const uint16_t word = GetAt(i)->Word;
    if (IsBracketChar(word))
      brackets.push_back(i);
    else if (!IsSpaceChar(word))
      break;
  }
  // The word at index is neither a bracket nor a space, so there is nothing to mirror.
  if (i == index)
    return;
  const bool bArabicBefore = i >= 0 && IsArabicScriptChar(GetAt(i)->Word);
  if (bRTL == bArabicBefore)
    return;
  for (int32_t b : brackets)
    mirror(b);
}

// Visual order --------------------------------------------------------------

void CFVT_WordArray::Reorder(int32_t nDirection) {
  const int32_t nCount = GetSize();
  for (int32_t i = 0; i < nCount; ++i) {
    m_Bidi[static_cast<size_t>(i)].nLogicalIndex = i;
    m_Bidi[static_cast<size_t>(i)].nVisualIndex = i;
  }
  m_bReordered = 0;
  if (nCount == 0)
    return;
  const CFX_VariableText* pVT = m_pSection->GetVT();

  // Trailing spaces after a formatted non-right-to-left character keep
  // their places in a right-to-left paragraph.
  int32_t nLimit = nCount;
  if (nDirection == 1) {
    int32_t j = nCount - 1;
    while (j >= 0 && IsSpaceChar(GetAt(j)->Word))
      --j;
    if (j >= 0 && j < nCount - 1) {
      const CFVT_WordInfo& prev = *GetAt(j);
      // With "ab" and two spaces, where b qualifies, nLimit is 2 and the spaces keep visual
      // indexes 2 and 3.
      if (!IsRTLScriptChar(prev.Word) && pVT->HasOwnProps(prev) && prev.GetCharCode() == -1)
        nLimit = j + 1;
    }
  }

  auto reorderLine = [&](int32_t nBegin, int32_t nEnd) {
    std::vector<int32_t> run;
    auto flush = [&]() {
      if (!run.empty())
        ReorderRun(run, nBegin, run.front() - nBegin, nDirection);
      run.clear();
    };
    for (int32_t i = nBegin; i <= nEnd; ++i) {
      const CFVT_WordInfo& word = *GetAt(i);
      if (word.GetCharCode() != -1) {
        // A coded word ends the run and stays in place, so text on its two sides is reordered
        // separately.
        flush();
        continue;
      }
      const FX_BIDICLASS cls = static_cast<FX_BIDICLASS>(
          (m_Bidi[static_cast<size_t>(i)].dwCharProps & FX_BIDICLASSBITSMASK) >> FX_BIDICLASSBITS);
      if (IsEmbeddingControl(cls)) {
        // A control with its own formatting also splits the run; one without is left out while the
        // run goes on past it.
        if (pVT->HasOwnProps(word))
          flush();
        continue;
      }
      run.push_back(i);
    }
    flush();
  };

  const int32_t nLines = m_pSection->m_LineArray.GetSize();
  if (nLines == 0) {
    // Before line breaking the whole section counts as one line.
    reorderLine(0, nLimit - 1);
  } else {
    for (int32_t l = 0; l < nLines; ++l) {
      const CFVT_LineInfo& line = m_pSection->m_LineArray.GetAt(l)->m_LineInfo;
      if (line.nBeginWordIndex < 0)
        continue;
      // A line wholly beyond nLimit gets an end before its beginning, and the loop does nothing.
      reorderLine(line.nBeginWordIndex, std::min(line.nEndWordIndex, nLimit - 1));
    }
  }
  for (int32_t i = 0; i < nCount; ++i) {
    if (m_Bidi[static_cast<size_t>(i)].nVisualIndex != i) {
      m_bReordered = 1;
      break;
    }
  }
}

void CFVT_WordArray::ReorderRun(const std::vector<int32_t>& run, int32_t lineBegin,
                                int32_t runOffset, int32_t nDirection) {
  std::vector<FX_WCHAR> text;
  text.reserve(run.size());
  bool bNeeded = nDirection == 1;
  for (int32_t i : run) {
    const CFVT_BidiRecord& record = m_Bidi[static_cast<size_t>(i)];
    text.push_back(record.wch);
    if (!bNeeded)
      bNeeded = NeedsBidi(static_cast<FX_BIDICLASS>(
          (record.dwCharProps & FX_BIDICLASSBITSMASK) >> FX_BIDICLASSBITS));
  }
  // Left-to-right text without such classes keeps the identity order and skips the algorithm.
  if (!bNeeded)
    return;
  CFX_BidiChar bidi;
  if (!bidi.Reorder(text.data(), static_cast<int>(text.size()), nDirection == 1 ? 1 : 0))
    return;
  for (size_t k = 0; k < run.size(); ++k) {
    const int visual = bidi.GetVisualIndex(static_cast<int>(k));
    // GetVisualIndex counts from the start of the run. With a line at 10, a run starting at 12 and
    // a result of 3, the word is shown at 10 + 2 + 3 = 15.
    if (visual >= 0)
      m_Bidi[static_cast<size_t>(run[k])].nVisualIndex = lineBegin + runOffset + visual;
  }
}
