/*
 * Builds the content stream of a push button's face, finds word ranges around a place in an edit,
 * and draws wavy lines under misspelt words. The spelling code has two outputs, a content stream
 * and a device path, which share one walk over words and one over lines and differ only in the
 * callback that takes each result. These walks move the edit's own iterator, so the functions that
 * start them put its place back when they finish.
 */
#include "text/controls/pwl_button_and_spelling.h"

#include <functional>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/controls/CPWL_Icon.h"
#include "text/controls/IPWL_SpellCheck.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IPWL_FontMap.h"

namespace {

// Font sizes closer to zero than this mean automatic sizing.
constexpr float kTolerance = 0.0001f;
// A third, as the layout writes it.
constexpr float kThird = 0.33333334f;

CFVT_WordRange EmptyRange() {
  return CFVT_WordRange();
}

// Remembers where the iterator stands and returns it there when the scope ends, on early returns
// too. The iterator must not be null and must outlive the keeper.
class IteratorKeeper {
 public:
  explicit IteratorKeeper(IFX_Edit_Iterator* pIterator)
      : m_pIterator(pIterator), m_Place(pIterator->GetAt()) {}
  ~IteratorKeeper() { m_pIterator->SetAt(m_Place); }
  IteratorKeeper(const IteratorKeeper&) = delete;
  IteratorKeeper& operator=(const IteratorKeeper&) = delete;

 private:
  IFX_Edit_Iterator* m_pIterator;
  CFVT_WordPlace m_Place;
};

// A word value of zero separates words just as line feed, carriage return and space do.
bool IsWordDelimiter(uint16_t word) {
  return word == 0 || word == 0x0A || word == 0x0D || word == 0x20;
}

// Walks from place over the characters that pass the test: forward the
// range's end becomes the last one, backward its begin the place before the
// first one. bSkipHeads steps once more over a place without a character (a
// line or paragraph head).
CFVT_WordPlace WalkForward(IFX_Edit_Iterator* pIterator, const CFVT_WordPlace& place,
                           const std::function<bool(uint16_t)>& test, bool bSkipHeads,
                           const CFVT_WordPlace* pLimit) {
  CFVT_WordPlace end = place;
  pIterator->SetAt(place);
  // Stepping first means the character at place itself is not tested here; the backward walk tests
  // it. With place at the a of "abc d", this walk passes b and c and ends at c.
  if (!pIterator->NextWord()) return end;
  while (true) {
    CFVT_Word word;
    if (!pIterator->GetWord(word)) {
      if (!bSkipHeads || !pIterator->NextWord() || !pIterator->GetWord(word)) break;
    }
    if (!test(word.Word)) break;
    const CFVT_WordPlace at = pIterator->GetAt();
    // A character past the limit is not taken; the range then ends exactly at the limit.
    if (pLimit && at.WordCmp(*pLimit) > 0) {
      end = *pLimit;
      break;
    }
    end = at;
    if (!pIterator->NextWord()) break;
  }
  return end;
}

CFVT_WordPlace WalkBackward(IFX_Edit_Iterator* pIterator, const CFVT_WordPlace& place,
                            const std::function<bool(uint16_t)>& test, bool bSkipHeads,
                            const CFVT_WordPlace* pLimit) {
  // No step is taken first, so the character at place is tested. The walk stops on the first place
  // that fails, which makes the range's begin exclusive: for "x abc" it is the place of the space.
  pIterator->SetAt(place);
  while (true) {
    CFVT_Word word;
    bool bRead = pIterator->GetWord(word) != 0;
    if (!bRead && bSkipHeads) {
      // A line or paragraph head: look at the character before it.
      if (!pIterator->PrevWord()) break;
      bRead = pIterator->GetWord(word) != 0;
    }
    if (!bRead || !test(word.Word)) break;
    if (!pIterator->PrevWord()) break;
  }
  CFVT_WordPlace begin = pIterator->GetAt();
  // Skipping a head can carry the walk into the paragraph before; the limit pulls the begin back.
  if (pLimit && begin.WordCmp(*pLimit) < 0) begin = *pLimit;
  return begin;
}

// The wavy lines under the words of a range, one per line: x from the range's
// first character (or the line's start) to its last character (or the
// line's end), on the baseline, rising by a sixteenth of the line height.
void ForEachSquiggly(IFX_Edit_Iterator* pIterator, const CFX_PointF& ptOffset,
                     const CFVT_WordRange& wrWord,
                     const std::function<void(float, float, float, float)>& emitLine) {
  // Both ends of wrWord are places of characters that belong to the word, unlike the ranges of the
  // backward walk, whose begin lies before the first character.
  IteratorKeeper keeper(pIterator);
  pIterator->SetAt(wrWord.BeginPos);
  do {
    CFVT_Line line;
    if (!pIterator->GetLine(line)) break;
    const CFVT_WordPlace lineplace = line.lineplace;
    const float fY = line.ptLine.y + ptOffset.y;
    // With an ascent of 12 and a descent of -4 the line is 16 high and the step is 1.
    const float fStep = (line.fLineAscent - line.fLineDescent) * 0.0625f;
    float fStartX = ptOffset.x + line.ptLine.x;
    float fEndX = ptOffset.x + line.ptLine.x + line.fLineWidth;
    CFVT_Word word;
    if (lineplace.LineCmp(wrWord.BeginPos) == 0) {
      pIterator->SetAt(wrWord.BeginPos);
      if (pIterator->GetWord(word)) fStartX = ptOffset.x + word.ptWord.x;
    }
    // A range on one line passes both tests, so both of its ends come from characters; lines in
    // the middle of a longer range keep the full line width.
    const bool bLastLine = lineplace.LineCmp(wrWord.EndPos) == 0;
    if (bLastLine) {
      pIterator->SetAt(wrWord.EndPos);
      if (pIterator->GetWord(word)) fEndX = ptOffset.x + word.ptWord.x + word.fWidth;
    }
    emitLine(fStartX, fEndX, fY, fStep);
    if (bLastLine) break;
    // Reading the first or last character moved the iterator, so it goes back to this line before
    // asking for the next.
    pIterator->SetAt(lineplace);
  } while (pIterator->NextLine());
}

// Walks the words from the iterator's place up to the range's end (all of
// the text without one) and hands every misspelt word's first and last
// places on.
void ForEachMisspeltWord(IFX_Edit_Iterator* pIterator, const CFVT_WordRange* pRange,
                         IPWL_SpellCheck* pSpellCheck,
                         const std::function<void(const CFVT_WordRange&)>& emitRange) {
  CFX_WideString sWord;
  CFVT_WordPlace wpStart;
  CFVT_WordPlace wpEnd;
  // Checks the word gathered so far and starts a new one. The callback may move this same
  // iterator, so the place is saved around it; otherwise the outer walk would go on from the wrong
  // spot. Without a checker no word is reported.
  auto flush = [&]() {
    if (!sWord.IsEmpty() && pSpellCheck && !pSpellCheck->CheckWord(sWord.UTF8Encode())) {
      const CFVT_WordPlace stop = pIterator->GetAt();
      emitRange(CFVT_WordRange(wpStart, wpEnd));
      pIterator->SetAt(stop);
    }
    sWord.Empty();
  };
  // The step comes before the first read, so a walk set to a range's begin starts with the
  // character after it.
  while (pIterator->NextWord()) {
    const CFVT_WordPlace place = pIterator->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0) break;
    CFVT_Word word;
    if (pIterator->GetWord(word) && PWL_IsSpellWordChar(word.Word)) {
      if (sWord.IsEmpty()) wpStart = place;
      sWord += static_cast<FX_WCHAR>(word.Word);
      wpEnd = place;
    } else {
      flush();
    }
  }
  // A word that runs up to the end of the text or range has no character after it to trigger the
  // check.
  flush();
}

}  // namespace

// Apostrophe and hyphen count as letters, so "don't" and "well-known" are each checked as one
// word, while digits end a word. The last range covers the accented and extended Latin letters.
bool PWL_IsSpellWordChar(uint16_t word) {
  return word == 0x27 || word == 0x2D || (word >= 'A' && word <= 'Z') ||
         (word >= 'a' && word <= 'z') || (word >= 0xC0 && word <= 0x2AF);
}

// Covers the basic Arabic block and the span holding its presentation forms, the shaped variants
// of the letters.
bool PWL_IsArabicChar(uint16_t word) {
  return (word >= 0x600 && word <= 0x6FF) || (word >= 0xFB50 && word <= 0xFEFC);
}

// Push button ----------------------------------------------------------------

CFX_ByteString GetPushButtonAppStream(const CFX_FloatRect& rcBBox, IPWL_FontMap* pFontMap,
                                      CPDF_Stream* pIconStream, CPDF_IconFit& IconFit,
                                      const CFX_WideString& sLabel, const PWL_Color& crText,
                                      float fFontSize, int32_t nLayOut, int32_t nDefaultFontIndex,
                                      CFX_Edit_FontArray* pFontArray, bool bRTL) {
  // The range test relies on CaptionOnly and CaptionOverlaysIcon being the lowest and highest
  // layout values. It comes before the edit is created, so nothing has to be freed here.
  if (nLayOut < CaptionOnly || nLayOut > CaptionOverlaysIcon) return CFX_ByteString();
  IFX_Edit* pEdit = IFX_Edit::NewEdit();
  if (!pEdit) return CFX_ByteString();
  const bool bAuto = fFontSize > -kTolerance && fFontSize < kTolerance;
  pEdit->SetFontMap(pFontMap, nDefaultFontIndex);
  pEdit->SetAlignmentH(1, 1);
  pEdit->SetAlignmentV(1, 1);
  pEdit->SetMultiLine(0, 1);
  pEdit->SetAutoReturn(0, 1);
  if (bAuto)
    pEdit->SetAutoFontSize(1, 1);
  else
    pEdit->SetFontSize(fFontSize, 1);
  // The caption is measured laid out in the whole button.
  pEdit->SetPlateRect(rcBBox, 1, 0);
  pEdit->Initialize();
  pEdit->SetText(sLabel, 1, nullptr, nullptr, 0);
  pEdit->SetDirectionRTL(bRTL ? 1 : 0, 1, 1);
  // The measured size decides below how much room the caption takes from the icon.
  const CFX_FloatRect rcContent = pEdit->GetContentRect();
  const float fWidth = rcContent.right - rcContent.left;
  const float fHeight = rcContent.top - rcContent.bottom;

  CPWL_Icon icon;
  CPWL_CreateParam cp;
  cp.flags = PWL_STYLE_VISIBLE;
  icon.Create(cp);
  icon.SetIconFit(&IconFit);
  icon.SetPDFStream(pIconStream);

  const float l = rcBBox.left;
  const float r = rcBBox.right;
  const float b = rcBBox.bottom;
  const float t = rcBBox.top;
  const float W = r - l;
  const float H = t - b;
  CFX_FloatRect rcLabel;
  CFX_FloatRect rcIcon;
  // Used when there is no icon or no room for one: the caption gets the whole button, and the
  // empty icon rectangle is skipped when drawing.
  auto captionAlone = [&]() {
    rcLabel = rcBBox;
    rcIcon = CFX_FloatRect();
  };
  switch (nLayOut) {
    case CaptionOnly:
      rcLabel = rcBBox;
      break;
    case IconOnly:
      rcIcon = rcBBox;
      break;
    case CaptionOverlaysIcon:
      rcLabel = rcBBox;
      rcIcon = rcBBox;
      break;
    case CaptionBelowIcon:
    case CaptionAboveIcon: {
      if (!pIconStream) {
        captionAlone();
        break;
      }
      float fCaption = fHeight;
      // An automatic size has no fixed height to reserve, so the caption gets a third: 10 of a
      // button 30 high. A fixed size takes its measured height, and a caption of 24 in a button 20
      // high drops the icon.
      if (bAuto) {
        fCaption = H * kThird;
      } else if (t < b + fHeight) {
        captionAlone();
        break;
      }
      // For a button from 0 to 40 and a caption height of 12, the caption below takes 0 to 12 and
      // the icon 12 to 40; the caption above takes 28 to 40.
      if (nLayOut == CaptionBelowIcon) {
        rcLabel = CFX_FloatRect(l, b, r, b + fCaption);
        rcIcon = CFX_FloatRect(l, b + fCaption, r, t);
      } else {
        rcLabel = CFX_FloatRect(l, t - fCaption, r, t);
        rcIcon = CFX_FloatRect(l, b, r, t - fCaption);
      }
      break;
    }
    case CaptionRightOfIcon:
    case CaptionLeftOfIcon: {
      if (!pIconStream) {
        captionAlone();
        break;
      }
      float fCaption = fWidth;
      // For an automatic size in a button 90 wide, a text width of 20 is raised to 30, a width of
      // 50 is kept, and 90 or more leaves the caption alone.
      if (bAuto) {
        if (fWidth < W * kThird) {
          fCaption = W * kThird;
        } else if (fWidth >= W) {
          captionAlone();
          break;
        }
      } else if (r < l + fWidth) {
        captionAlone();
        break;
      }
      if (nLayOut == CaptionRightOfIcon) {
        rcLabel = CFX_FloatRect(r - fCaption, b, r, t);
        rcIcon = CFX_FloatRect(l, b, r - fCaption, t);
      } else {
        rcLabel = CFX_FloatRect(l, b, l + fCaption, t);
        rcIcon = CFX_FloatRect(l + fCaption, b, r, t);
      }
      break;
    }
    default:
      break;
  }

  CFX_ByteTextBuf sAppStream;
  // A caption exactly as large as the button leaves an icon strip of zero size, which is dropped
  // here.
  if (rcIcon.right > rcIcon.left && rcIcon.top > rcIcon.bottom) {
    icon.Move(rcIcon, false, false);
    sAppStream << icon.GetImageAppStream();
  }
  // The control's destructor does not do this itself, so it must happen before the icon goes out
  // of scope.
  icon.Destroy();

  if (rcLabel.right > rcLabel.left && rcLabel.top > rcLabel.bottom) {
    // Moves the text from the whole button, where it was measured, into its final rectangle before
    // it is written out.
    pEdit->SetPlateRect(rcLabel, 1, 0);
    const CFX_ByteString sEdit =
        PWL_GetEditAppStream(pEdit, CFX_PointF(), nullptr, 1, 0, pFontArray);
    if (!sEdit.IsEmpty())
      sAppStream << "BT\n" << PWL_GetColorAppStream(crText, 1) << sEdit << "ET\n";
  }
  IFX_Edit::DelEdit(pEdit);

  if (sAppStream.AsStringView().empty()) return CFX_ByteString();
  CFX_ByteTextBuf sResult;
  // The clip keeps icon and caption inside the button, and the q and Q pair keeps clip and colour
  // from leaking into what follows.
  sResult << "q\n" << l << " " << b << " " << W << " " << H << " re W n\n" << sAppStream << "Q\n";
  return CFX_ByteString(sResult.AsStringView());
}

// Word ranges ------------------------------------------------------------------

CFVT_WordRange PWL_IntersectWordRange(const CFVT_WordRange& wr1, const CFVT_WordRange& wr2) {
  // Ranges that lie apart give a default range. Ranges that only touch do not count as apart: 2 to
  // 4 and 4 to 9 give 4 to 4, while 2 to 6 and 4 to 9 give 4 to 6.
  if (wr2.EndPos.WordCmp(wr1.BeginPos) < 0 || wr2.BeginPos.WordCmp(wr1.EndPos) > 0 ||
      wr1.EndPos.WordCmp(wr2.BeginPos) < 0 || wr1.BeginPos.WordCmp(wr2.EndPos) > 0) {
    return EmptyRange();
  }
  CFVT_WordRange range;
  range.BeginPos = wr1.BeginPos.WordCmp(wr2.BeginPos) < 0 ? wr2.BeginPos : wr1.BeginPos;
  range.EndPos = wr1.EndPos.WordCmp(wr2.EndPos) < 0 ? wr1.EndPos : wr2.EndPos;
  return range;
}

// Extends place both ways over letters of one script, with Latin winning if both flags are set. A
// place without a character stops the walk. With neither flag, or no letters around, the range is
// empty at place.
CFVT_WordRange PWL_GetLetterWordRange(IFX_Edit* pEdit, const CFVT_WordPlace& place, bool bLatin,
                                      bool bArabic) {
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator) return EmptyRange();
  IteratorKeeper keeper(pIterator);
  CFVT_WordPlace begin = place;
  CFVT_WordPlace end = place;
  std::function<bool(uint16_t)> test;
  if (bLatin)
    test = PWL_IsSpellWordChar;
  else if (bArabic)
    test = PWL_IsArabicChar;
  if (test) {
    end = WalkForward(pIterator, place, test, false, nullptr);
    begin = WalkBackward(pIterator, place, test, false, nullptr);
  }
  return CFVT_WordRange(begin, end);
}

// Unlike the letter range, the Latin case takes everything between delimiters, so digits and
// punctuation stay in: a place inside "x-1," gives all four characters. It passes over line heads
// but is held within the paragraph of place.
CFVT_WordRange PWL_GetWordRangeAt(IFX_Edit* pEdit, const CFVT_WordPlace& place, bool bLatin,
                                  bool bArabic) {
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator) return EmptyRange();
  IteratorKeeper keeper(pIterator);
  CFVT_WordPlace begin = place;
  CFVT_WordPlace end = place;
  if (bLatin) {
    const CFVT_WordPlace secBegin = pEdit->GetSectionBeginPlace(place);
    const CFVT_WordPlace secEnd = pEdit->GetSectionEndPlace(place);
    auto test = [](uint16_t word) { return !IsWordDelimiter(word); };
    end = WalkForward(pIterator, place, test, true, &secEnd);
    begin = WalkBackward(pIterator, place, test, true, &secBegin);
  } else if (bArabic) {
    end = WalkForward(pIterator, place, PWL_IsArabicChar, true, nullptr);
    begin = WalkBackward(pIterator, place, PWL_IsArabicChar, true, nullptr);
  }
  return CFVT_WordRange(begin, end);
}

CFX_PointF PWL_GetWordEndPoint(IFX_Edit* pEdit, const CFVT_WordPlace& place) {
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator) return CFX_PointF();
  IteratorKeeper keeper(pIterator);
  pIterator->SetAt(place);
  CFVT_Word word;
  if (!pIterator->GetWord(word)) return CFX_PointF();
  // With a character at 100, 50, a width of 6 and a descent of -3 this is 106, 47, its lower right
  // corner.
  return CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y + word.fDescent);
}

// Wavy lines -----------------------------------------------------------------------

CFX_ByteString PWL_GetSquigglyAppStream(float fStartX, float fEndX, float fY, float fStep) {
  // A step of zero would never reach the end and the loop would not finish; the negated test also
  // turns away a NaN.
  if (!(fStep > 0)) return CFX_ByteString();
  CFX_ByteTextBuf sRet;
  sRet << "0 w\n" << fStartX << " " << fY << " m\n";
  int32_t i = 1;
  // Each x is computed from the start, so rounding errors do not add up. Odd points are raised and
  // even ones lie on the baseline: from 10 to 14.5 with step 1, the points 11 and 13 are up, 12
  // and 14 down, and the line stops at 14.
  for (float fx = fStartX + fStep; fx < fEndX; fx = fStartX + fStep * static_cast<float>(++i))
    sRet << fx << " " << fY + static_cast<float>(i & 1) * fStep << " l\n";
  sRet << "S\n";
  return CFX_ByteString(sRet.AsStringView());
}

// Must keep the same geometry as the stream version, so that a word's underline looks alike on
// screen and in an appearance stream.
void PWL_AddSquigglyToPath(CFX_PathData& path, float fStartX, float fEndX, float fY, float fStep) {
  if (!(fStep > 0)) return;
  path.MoveTo(fStartX, fY);
  int32_t i = 1;
  for (float fx = fStartX + fStep; fx < fEndX; fx = fStartX + fStep * static_cast<float>(++i))
    path.LineTo(fx, fY + static_cast<float>(i & 1) * fStep);
}

CFX_ByteString PWL_GetEditSquigglyAppStream(IFX_Edit_Iterator* pIterator,
                                            const CFX_PointF& ptOffset,
                                            const CFVT_WordRange& wrWord) {
  if (!pIterator) return CFX_ByteString();
  CFX_ByteTextBuf sRet;
  ForEachSquiggly(pIterator, ptOffset, wrWord, [&](float x0, float x1, float y, float s) {
    sRet << PWL_GetSquigglyAppStream(x0, x1, y, s);
  });
  return CFX_ByteString(sRet.AsStringView());
}

void PWL_AddEditSquigglyToPath(IFX_Edit* pEdit, CFX_PathData& path, const CFVT_WordRange& wrWord) {
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator) return;
  ForEachSquiggly(pIterator, CFX_PointF(), wrWord, [&](float x0, float x1, float y, float s) {
    PWL_AddSquigglyToPath(path, x0, x1, y, s);
  });
}

CFX_ByteString PWL_GetSpellCheckAppStream(IFX_Edit* pEdit, IPWL_SpellCheck* pSpellCheck,
                                          const CFX_PointF& ptOffset,
                                          const CFVT_WordRange* pRange) {
  // A range is required here, whereas the drawing function takes a null range as the whole text.
  if (!pRange || pRange->BeginPos == pRange->EndPos || !pSpellCheck) return CFX_ByteString();
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator) return CFX_ByteString();
  IteratorKeeper keeper(pIterator);
  CFX_ByteTextBuf sRet;
  pIterator->SetAt(pRange->BeginPos);
  ForEachMisspeltWord(pIterator, pRange, pSpellCheck, [&](const CFVT_WordRange& wr) {
    sRet << PWL_GetEditSquigglyAppStream(pIterator, ptOffset, wr);
  });
  return CFX_ByteString(sRet.AsStringView());
}

void PWL_DrawEditSpellCheck(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device,
                            IFX_Edit* pEdit, const CFX_FloatRect& rcClip,
                            const CFX_PointF& /*ptOffset*/, const CFVT_WordRange* pRange,
                            IPWL_SpellCheck* pSpellCheck) {
  if (!pDevice || !pEdit) return;
  // No return may be added between here and the restore at the end, or the clip would stay on the
  // device.
  pDevice->SaveState();
  if (!rcClip.IsEmpty()) {
    CFX_FloatRect rc = rcClip;
    if (pUser2Device) pUser2Device->TransformRect(rc);
    // Device y grows downward, so the smaller value, which the float rectangle calls bottom, goes
    // into the top slot.
    pDevice->SetClip_Rect(FX_RECT(static_cast<int>(rc.left), static_cast<int>(rc.bottom),
                                  static_cast<int>(rc.right), static_cast<int>(rc.top)));
  }
  IFX_Edit_Iterator* pIterator = pEdit->GetIterator();
  CFX_PathData path;
  if (pIterator && pEdit->GetFontMap()) {
    IteratorKeeper keeper(pIterator);
    if (pRange)
      pIterator->SetAt(pRange->BeginPos);
    else
      pIterator->SetAtIndex(0);
    // All underlines are collected in one path in the edit's coordinates and drawn with a single
    // call, where the matrix takes them to the device.
    ForEachMisspeltWord(pIterator, pRange, pSpellCheck, [&](const CFVT_WordRange& wr) {
      PWL_AddEditSquigglyToPath(pEdit, path, wr);
    });
  }
  if (path.GetPointCount() > 0) {
    CFX_GraphStateData gsd;
    // Width zero asks for the thinnest line, matching the "0 w" of the stream version.
    gsd.m_LineWidth = 0;
    pDevice->DrawPath(&path, pUser2Device, &gsd, 0, 0xFFFF0000, FXFILL_ALTERNATE);
  }
  pDevice->RestoreState();
}
