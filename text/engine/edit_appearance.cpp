// Appearance-stream text of an edit (IFX_Edit::GetEditAppearanceStream,
// GetRichEditAppearanceStream and GetSelectAppearanceStream): text-state,
// positioning, showing and path operators; callers add BT/ET, colours and
// clipping.

#include <cmath>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Font.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/edit_output_support.h"

namespace {


// A literal PDF string: line feed, carriage return, parentheses and
// backslash escaped, every other byte as it is.
CFX_ByteString LiteralString(const CFX_ByteString& bytes) {
  CFX_ByteString out = "(";
  for (FX_STRSIZE i = 0; i < bytes.GetLength(); ++i) {
    const char c = bytes.GetAt(i);
    switch (c) {
      // A PDF reader turns a raw carriage return in a literal string into a line feed, which would
      // change the character code, so line ends are written as escapes. The bytes a(b come out as
      // (a\(b).
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '(':
      case ')':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
        break;
    }
  }
  out += ")";
  return out;
}

CFX_ByteString HexString(const CFX_ByteString& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  CFX_ByteString out = "<";
  for (FX_STRSIZE i = 0; i < bytes.GetLength(); ++i) {
    // The cast matters where char is signed: a byte from 0x80 up would otherwise give a negative
    // index into kHex. The byte 0xE9 becomes E9.
    const uint8_t b = static_cast<uint8_t>(bytes.GetAt(i));
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  out += ">";
  return out;
}

// Writes operator text for one edit: the characters collected for the
// current font are shown in that font's encoding.
class AppearanceWriter {
 public:
  // Both pointers are borrowed. The font map must not be null, which the callers check first; a
  // null font array only means that used fonts are not listed.
  AppearanceWriter(IFX_Edit_FontMap* pFontMap, CFX_Edit_FontArray* pFontArray)
      : m_pFontMap(pFontMap), m_pFontArray(pFontArray) {}

  // Collected characters are not in this buffer until Show runs, so an operator written here
  // directly lands in front of them. Call Show first when the operator must not affect them.
  CFX_ByteTextBuf& Buffer() { return m_Buf; }

  // "/alias size Tf"; nothing for an empty alias or a size not above 0.
  void WriteFont(int32_t nFontIndex, float fFontSize) {
    const CFX_ByteString alias = m_pFontMap->GetPDFFontAlias(nFontIndex);
    if (alias.IsEmpty() || fFontSize <= 0)
      return;
    m_Buf << "/" << alias << " " << fFontSize << " Tf\n";
  }

  // Td counts from the start of the current text line, not from where the last glyph ended, so the
  // difference to the last Td target is written. From (10, 700) to (10, 686) that is 0 and -14.
  void MoveTo(const CFX_PointF& pt) {
    m_Buf << (pt.x - m_ptLast.x) << " " << (pt.y - m_ptLast.y) << " Td\n";
    m_ptLast = pt;
  }
  const CFX_PointF& LastPosition() const { return m_ptLast; }

  void Collect(uint16_t word) { m_Pending += static_cast<FX_WCHAR>(word); }

  // Shows the collected characters in a font and empties the collection.
  void Show(int32_t nFontIndex) {
    // Lets callers flush freely, also before the first word, when the font index is still -1.
    if (m_Pending.IsEmpty())
      return;
    CPDF_Font* pFont = m_pFontMap->GetPDFFont(nFontIndex, m_Pending, 0);
    if (pFont && m_pFontArray) {
      // Two font indices may share one document font: each alias the text
      // names is listed, so the resources hold every name used.
      const CFX_ByteString alias = m_pFontMap->GetPDFFontAlias(nFontIndex);
      // A font counts as listed only when both pointer and alias match, so repeated runs in one
      // font add a single entry.
      bool bListed = false;
      for (int i = 0; i < m_pFontArray->GetSize(); ++i) {
        const CFX_Edit_FontResource& entry = m_pFontArray->GetAt(i);
        bListed = bListed || (entry.pFont == pFont && entry.sAlias == alias);
      }
      if (!bListed)
        m_pFontArray->Add({pFont, alias});
    }
    CFX_ByteString bytes;
    const bool bLookUp = fxedit::TakesLookedUpCodes(pFont);
    for (FX_STRSIZE i = 0; i < m_Pending.GetLength(); ++i) {
      const FX_WCHAR ch = m_Pending.GetAt(i);
      if (bLookUp) {
        const DWORD code = pFont->CharCodeFromUnicode(ch);
        // A character the font has no code for is left out of the string without notice.
        if (code != PDFFONT_NOCODE)
          pFont->AppendChar(bytes, code);
      } else {
        // Without lookup the low byte is the code: 0xF041 is written as 0x41.
        bytes += static_cast<char>(ch & 0xFF);
      }
    }
    // Emptied before the check below, so that characters without codes don't slip into the next
    // run, which may use another font.
    m_Pending.Empty();
    if (bytes.IsEmpty())
      return;
    // An embedded font gets a hexadecimal string, any other a literal one.
    // The document font may carry its program although the font map's entry
    // does not (a face written in its glyph-index form): it counts as
    // embedded too.
    const bool bHex = m_pFontMap->IsEmbeddedFont(nFontIndex) || (pFont && pFont->IsEmbedded());
    m_Buf << (bHex ? HexString(bytes) : LiteralString(bytes)) << " Tj\n";
  }

 private:
  IFX_Edit_FontMap* m_pFontMap;
  CFX_Edit_FontArray* m_pFontArray;
  CFX_ByteTextBuf m_Buf;
  CFX_WideString m_Pending;
  // Target of the last Td. Showing text doesn't change it, just as Tj leaves the start of the text
  // line alone.
  CFX_PointF m_ptLast;
};

// Callers step with NextWord before they read, so the word at BeginPos itself is not output; the
// range covers the places after BeginPos up to and including EndPos.
void StartWalk(IFX_Edit_Iterator* pIt, const CFVT_WordRange* pRange) {
  if (pRange)
    pIt->SetAt(pRange->BeginPos);
  else
    pIt->SetAtIndex(0);
}

// Red is in the lowest byte, then green, then blue: 0x0000FF gives 1 0 0. The operator name
// chooses fill ("rg") or stroke ("RG").
CFX_ByteString ColorOperator(uint32_t color, const char* op) {
  return CFX_ByteString(FX_FormatCLocale(" %s %s %s %s\n", FX_FormatG((color & 0xFF) / 255.0).c_str(),
                                         FX_FormatG(((color >> 8) & 0xFF) / 255.0).c_str(),
                                         FX_FormatG(((color >> 16) & 0xFF) / 255.0).c_str(), op));
}

// An underline or strikeout strip, drawn as one stroked line whose width is the height of the
// rectangle.
struct DecorationLine {
  CFX_FloatRect rect;
  uint32_t color;
};

void WriteLines(CFX_ByteTextBuf& buf, const std::vector<DecorationLine>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const DecorationLine& line = lines[i];
    // The first line sets its colour in any case, since the stroke colour in force before it is
    // unknown here; later ones do so only on a change.
    if (i == 0 || line.color != lines[i - 1].color)
      buf << ColorOperator(line.color, "RG");
    // A strip from 98 to 100 becomes a line of width 2 at height 99, which covers the same area.
    const double mid = (static_cast<double>(line.rect.bottom) + line.rect.top) / 2;
    buf << FX_FormatF(std::fabs(line.rect.top - line.rect.bottom)) << " w\n"
        << FX_FormatF(line.rect.left) << " " << FX_FormatF(mid) << " m\n"
        << FX_FormatF(line.rect.right) << " " << FX_FormatF(mid) << " l\nS\n";
  }
}

}  // namespace

// With bContinuous, neighbouring words are gathered and shown by one Tj per run; without it each
// word gets its own Tj. The range may be null for the whole text, and wSubWord, when not 0,
// replaces each character shown while positions and fonts stay those of the real words.
CFX_ByteString IFX_Edit::GetEditAppearanceStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                                 const CFVT_WordRange* pRange,
                                                 int32_t bContinuous, uint16_t wSubWord,
                                                 CFX_Edit_FontArray* pFontArray) {
  IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
  IFX_Edit_FontMap* pFontMap = pEdit ? pEdit->GetFontMap() : nullptr;
  if (!pIt || !pFontMap)
    return CFX_ByteString();
  fxedit::PlaceKeeper keeper(pIt);
  AppearanceWriter writer(pFontMap, pFontArray);
  int32_t nCurFont = -1;
  CFVT_WordPlace oldplace;
  // With -2 the first word, at visual index 0, cannot pass for the successor of an earlier one; -1
  // would let it.
  int32_t nOldVisual = -2;
  StartWalk(pIt, pRange);
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    const bool bWord = pIt->GetWord(word) != 0;
    // Leaves the run state untouched, so the next word is compared with the last one shown.
    if (bWord && word.DisplayWord == kFVT_AbsorbedChar)
      continue;
    if (bContinuous) {
      // Visual indexes must follow each other because Tj advances in display order: where
      // reordered text jumps, a new position is needed.
      const bool bSameRun = bWord && place.nSecIndex == oldplace.nSecIndex &&
                            place.nLineIndex == oldplace.nLineIndex &&
                            word.nVisualIndex == nOldVisual + 1;
      if (!bSameRun) {
        // The pending characters belong to the old position and must be written before the Td.
        writer.Show(nCurFont);
        CFX_PointF ptNew;
        CFVT_Line line;
        // A place without a word, such as an empty section, still moves to the start of its line.
        if (bWord)
          ptNew = word.ptWord + ptOffset;
        else if (pIt->GetLine(line))
          ptNew = line.ptLine + ptOffset;
        if (ptNew != writer.LastPosition())
          writer.MoveTo(ptNew);
      }
      if (bWord) {
        // A font change inside a run needs no Td, since the next Tj continues where the last one
        // ended. The old font's characters must be shown before the new Tf.
        if (word.nFontIndex != nCurFont) {
          writer.Show(nCurFont);
          writer.WriteFont(word.nFontIndex, word.fFontSize);
          nCurFont = word.nFontIndex;
        }
        writer.Collect(wSubWord ? wSubWord : word.DisplayWord);
        nOldVisual = word.nVisualIndex;
      }
      oldplace = place;
    } else {
      if (!bWord)
        continue;
      const CFX_PointF ptNew = word.ptWord + ptOffset;
      if (ptNew != writer.LastPosition() || word.nVisualIndex != nOldVisual + 1)
        writer.MoveTo(ptNew);
      if (word.nFontIndex != nCurFont) {
        writer.WriteFont(word.nFontIndex, word.fFontSize);
        nCurFont = word.nFontIndex;
      }
      writer.Collect(wSubWord ? wSubWord : word.DisplayWord);
      // Shown at once, so nothing is pending when the next word writes its Td or Tf.
      writer.Show(nCurFont);
      nOldVisual = word.nVisualIndex;
      oldplace = place;
    }
  }
  writer.Show(nCurFont);
  // Checked before Tz and Tc are added, so text that shows nothing gives an empty result and not
  // lone state operators.
  if (writer.Buffer().GetLength() == 0)
    return CFX_ByteString();
  // Scale and character spacing hold for the whole text and must come before the first Tj, hence
  // the second buffer. The PDF defaults, 100 and 0, are left out.
  CFX_ByteTextBuf result;
  const float fHorzScale = pEdit->GetHorzScale();
  if (std::fabs(fHorzScale - 100) >= fxedit::kTolerance)
    result << fHorzScale << " Tz\n";
  const float fCharSpace = pEdit->GetCharSpace();
  if (std::fabs(fCharSpace) >= fxedit::kTolerance)
    result << fCharSpace << " Tc\n";
  result << writer.Buffer();
  return result.GetByteString();
}

// Like GetEditAppearanceStream, but colour, scale and spacing come from each word's properties. In
// continuous mode the underline and strikeout strips are gathered during the walk and written
// after all the text.
CFX_ByteString IFX_Edit::GetRichEditAppearanceStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                                     const CFVT_WordRange* pRange,
                                                     int32_t bContinuous, uint16_t wSubWord,
                                                     CFX_Edit_FontArray* pFontArray) {
  IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
  IFX_Edit_FontMap* pFontMap = pEdit ? pEdit->GetFontMap() : nullptr;
  if (!pIt || !pFontMap)
    return CFX_ByteString();
  fxedit::PlaceKeeper keeper(pIt);
  AppearanceWriter writer(pFontMap, pFontArray);
  CFX_ByteTextBuf& buf = writer.Buffer();
  // Holds the properties last written. Its default values stand for the initial state, so a first
  // word with the default colour, scale or spacing writes no operator for it.
  CFVT_WordProps last;
  int32_t nCurFont = -1;
  float fCurSize = 0;
  CFVT_WordPlace oldplace;
  int32_t nOldVisual = -2;
  std::vector<DecorationLine> underlines;
  std::vector<DecorationLine> strikeouts;
  CFX_FloatRect underline;
  CFX_FloatRect strikeout;
  uint32_t crUnderline = 0;
  uint32_t crStrikeout = 0;
  // Files a finished strip under the colour of the words it covers and resets it. An empty strip
  // has zero width and is dropped, so closing one that was never opened is harmless.
  auto closeStrip = [](CFX_FloatRect& strip, uint32_t color, std::vector<DecorationLine>& list) {
    if (strip.right - strip.left != 0)
      list.push_back({strip, color});
    strip = CFX_FloatRect();
  };
  auto shifted = [&](CFX_FloatRect rc) {
    rc.Translate(ptOffset.x, ptOffset.y);
    return rc;
  };
  bool bHasPrevWord = false;
  uint32_t nPrevStyle = 0;
  StartWalk(pIt, pRange);
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pRange && place.WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    const bool bWord = pIt->GetWord(word) != 0;
    if (bWord && word.DisplayWord == kFVT_AbsorbedChar)
      continue;
    // A password field shows its substitute character here too.
    const uint16_t wShown = wSubWord ? wSubWord : word.DisplayWord;
    const CFVT_WordProps& props = word.WordProps;
    if (!bContinuous) {
      if (!bWord)
        continue;
      if (props.dwWordColor != last.dwWordColor) {
        // Can go straight into the buffer because Show has already emptied the collection after
        // the previous word.
        buf << ColorOperator(props.dwWordColor, "rg");
        last = props;
      }
      const CFX_PointF ptNew = word.ptWord + ptOffset;
      if (ptNew != writer.LastPosition() || word.nVisualIndex != nOldVisual + 1)
        writer.MoveTo(ptNew);
      if (word.nFontIndex != nCurFont) {
        writer.WriteFont(word.nFontIndex, word.fFontSize);
        nCurFont = word.nFontIndex;
      }
      writer.Collect(wShown);
      writer.Show(nCurFont);
      nOldVisual = word.nVisualIndex;
      oldplace = place;
      continue;
    }
    // No Td is needed here: the next one counts from the last position written and so takes in the
    // height of empty lines.
    if (!bWord) {
      oldplace = place;
      continue;
    }
    // One Tj has a single font, size, colour, spacing and scale, so a change in any of these ends
    // the run, as does a new line or a jump in display order.
    const bool bSameRun = place.nSecIndex == oldplace.nSecIndex &&
                          place.nLineIndex == oldplace.nLineIndex &&
                          props.fRise == last.fRise &&
                          props.nScriptType == last.nScriptType &&
                          props.fCharSpace == last.fCharSpace &&
                          props.fHorzScale == last.fHorzScale &&
                          props.dwWordColor == last.dwWordColor &&
                          word.nFontIndex == nCurFont && word.fFontSize == fCurSize &&
                          word.nVisualIndex == nOldVisual + 1;
    // Decorations change with the style bits or at the end of a run.
    if (bHasPrevWord && (!bSameRun || ((nPrevStyle ^ props.nWordStyle) & FXFONT_UNDERLINE)))
      closeStrip(underline, crUnderline, underlines);
    // The XOR leaves only the bits that changed: going from underlined to underlined and struck
    // out closes no underline. Closing comes before crStrikeout is updated, so the strip keeps the
    // previous words' colour.
    if (bHasPrevWord && (!bSameRun || ((nPrevStyle ^ props.nWordStyle) & FXFONT_LINETHROUGH)))
      closeStrip(strikeout, crStrikeout, strikeouts);
    if (!bSameRun) {
      // Must come before the operators below, which would otherwise restyle or move the characters
      // still pending.
      writer.Show(nCurFont);
      if (word.nFontIndex != nCurFont || word.fFontSize != fCurSize)
        writer.WriteFont(word.nFontIndex, word.fFontSize);
      if (props.dwWordColor != last.dwWordColor)
        buf << ColorOperator(props.dwWordColor, "rg");
      if (props.fHorzScale != last.fHorzScale)
        buf << props.fHorzScale << " Tz\n";
      if (props.fCharSpace != last.fCharSpace)
        buf << props.fCharSpace << " Tc\n";
      // Written even when the difference is 0 0, because the pen has moved on with the shown text
      // and Td brings it back to a known point.
      writer.MoveTo(word.ptWord + ptOffset);
    }
    if (props.nWordStyle & FXFONT_UNDERLINE) {
      fxedit::AddDecorationStrip(underline, shifted(fxedit::GetUnderlineStrip(word)));
      crUnderline = props.dwWordColor;
    }
    if (props.nWordStyle & FXFONT_LINETHROUGH) {
      fxedit::AddDecorationStrip(strikeout, shifted(fxedit::GetStrikeOutStrip(word)));
      crStrikeout = props.dwWordColor;
    }
    writer.Collect(wShown);
    // Updated only after all comparisons with the previous word are done.
    last = props;
    nCurFont = word.nFontIndex;
    fCurSize = word.fFontSize;
    nOldVisual = word.nVisualIndex;
    nPrevStyle = props.nWordStyle;
    bHasPrevWord = true;
    oldplace = place;
  }
  // No further word comes to end the last run and strips, so they are flushed here.
  writer.Show(nCurFont);
  closeStrip(underline, crUnderline, underlines);
  closeStrip(strikeout, crStrikeout, strikeouts);
  CFX_ByteTextBuf result;
  result << buf;
  WriteLines(result, underlines);
  WriteLines(result, strikeouts);
  return result.GetByteString();
}

// Writes one filled rectangle per word, with no colour operator. A null or empty range gives an
// empty string.
CFX_ByteString IFX_Edit::GetSelectAppearanceStream(IFX_Edit* pEdit, const CFX_PointF& ptOffset,
                                                   const CFVT_WordRange* pRange) {
  if (!pEdit || !pRange || pRange->BeginPos == pRange->EndPos)
    return CFX_ByteString();
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  if (!pIt)
    return CFX_ByteString();
  fxedit::PlaceKeeper keeper(pIt);
  CFX_ByteTextBuf buf;
  pIt->SetAt(pRange->BeginPos);
  while (pIt->NextWord()) {
    if (pIt->GetAt().WordCmp(pRange->EndPos) > 0)
      break;
    CFVT_Word word;
    CFVT_Line line;
    if (!pIt->GetWord(word) || !pIt->GetLine(line))
      continue;
    // Height and base come from the line, not the word, so mixed font sizes give an even band.
    // With a line at 700, ascent 9, descent -3 and no offset, the rectangle starts at 697 and is
    // 12 high.
    buf << (ptOffset.x + word.ptWord.x) << " "
        << (ptOffset.y + line.ptLine.y + line.fLineDescent) << " " << word.fWidth << " "
        << (line.fLineAscent - line.fLineDescent) << " re\nf\n";
  }
  return buf.GetByteString();
}
