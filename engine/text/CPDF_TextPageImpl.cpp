#include "engine/text/CPDF_TextPageImpl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/core/CFX_BidiChar.h"
#include "engine/core/fx_unicode.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/text/text_chars.h"

namespace {

std::atomic<DWORD> g_NextVersion{1};

struct Vec {
  float x = 1, y = 0;
};

// Unit vector of the writing direction in page space.
Vec DirectionOf(const PDFTEXT_SourceChar& ch) {
  float x = ch.m_bVertical ? -ch.m_Matrix.c : ch.m_Matrix.a;
  float y = ch.m_bVertical ? -ch.m_Matrix.d : ch.m_Matrix.b;
  float len = std::sqrt(x * x + y * y);
  if (!(len > 1e-6f)) return Vec();
  return Vec{x / len, y / len};
}

float SizeOf(const PDFTEXT_SourceChar& ch) {
  if (ch.m_Height > 0) return ch.m_Height;
  float size = std::fabs(ch.m_FontSize) * ch.m_Matrix.GetYUnit();
  return size > 0 ? size : 1.0f;
}

// What a character covers across the writing direction dir (the axis turned
// a quarter left from it): from the descent to the ascent of a horizontal
// glyph, centred on the origin for a vertical one.
struct Extent {
  float low = 0, high = 0;
};

Extent ExtentAcross(const PDFTEXT_SourceChar& ch, const Vec& dir) {
  const float at = -ch.m_Origin.x * dir.y + ch.m_Origin.y * dir.x;
  const float h = SizeOf(ch);
  if (ch.m_bVertical) return Extent{at - 0.5f * h, at + 0.5f * h};
  // A mirrored text matrix puts the ascent below the baseline.
  const CFX_Matrix& m = ch.m_Matrix;
  const bool mirrored = m.a * m.d - m.b * m.c < 0;
  return mirrored ? Extent{at - 0.8f * h, at + 0.2f * h} : Extent{at - 0.2f * h, at + 0.8f * h};
}

CFX_PointF CentreOf(const CFX_FloatRect& r) {
  return CFX_PointF((r.left + r.right) / 2, (r.bottom + r.top) / 2);
}

bool IsStrongRTL(FX_WCHAR ch) {
  FX_BIDICLASS cls = FX_GetBidiClass(ch);
  return cls == FX_BIDICLASS_R || cls == FX_BIDICLASS_AL;
}

bool IsStrongLTR(FX_WCHAR ch) {
  return FX_GetBidiClass(ch) == FX_BIDICLASS_L && (ch & 0xF800) != 0xD800;
}

}  // namespace

CPDF_TextPageImpl::CPDF_TextPageImpl(const CPDF_Page* pPage, int flags,
                                     const CPDF_OCContext* pOCContext)
    : m_pPage(pPage), m_pOCContext(pOCContext), m_Flags(flags) {}

CPDF_TextPageImpl::CPDF_TextPageImpl(std::vector<PDFTEXT_SourceChar> chars, int flags)
    : m_Given(std::move(chars)), m_Flags(flags) {}

CPDF_TextPageImpl::~CPDF_TextPageImpl() = default;

BOOL CPDF_TextPageImpl::ParseTextPage() {
  std::vector<PDFTEXT_SourceChar> source;
  if (m_pPage && !m_pPage->IsParsed()) return FALSE;  // the page's content comes first
  if (m_pPage) {
    PDFText_ReadPageChars(m_pPage, &source, m_pOCContext);
    Build(source);
  } else {
    Build(m_Given);
  }
  m_bParsed = TRUE;
  m_Version = g_NextVersion++;
  return TRUE;
}

void CPDF_TextPageImpl::AddGenerated(FX_WCHAR ch, const Char* pAfter) {
  Char gen;
  gen.info.m_Unicode = ch;
  gen.info.m_Flag = FPDFTEXT_CHAR_GENERATED;
  if (pAfter) {
    // A zero-size box at the end of the character before.
    const CFX_FloatRect& box = pAfter->info.m_CharBox;
    gen.info.m_OriginX = box.right;
    gen.info.m_OriginY = pAfter->info.m_OriginY;
    gen.info.m_CharBox = CFX_FloatRect(box.right, box.bottom, box.right, box.top);
    gen.info.m_FontSize = pAfter->info.m_FontSize;
    gen.info.m_Matrix = pAfter->info.m_Matrix;
    gen.line = pAfter->line;
  }
  m_TextStart.push_back(static_cast<int>(m_Text.size()));
  m_Text.push_back(ch);
  m_Chars.push_back(gen);
}

bool CPDF_TextPageImpl::IsRepeat(const PDFTEXT_SourceChar& src, float size) const {
  if (src.m_Text.IsEmpty()) return false;
  int looked = 0;
  for (int i = static_cast<int>(m_Chars.size()) - 1; i >= 0 && looked < 64; --i) {
    const Char& ch = m_Chars[i];
    if (ch.info.m_Flag == FPDFTEXT_CHAR_GENERATED || ch.info.m_Flag == FPDFTEXT_CHAR_CONTINUED)
      continue;
    ++looked;
    if (ch.info.m_Unicode == src.m_Text.GetAt(0) &&
        std::fabs(ch.info.m_OriginX - src.m_Origin.x) < 0.1f * size &&
        std::fabs(ch.info.m_OriginY - src.m_Origin.y) < 0.1f * size)
      return true;
  }
  return false;
}

void CPDF_TextPageImpl::Build(const std::vector<PDFTEXT_SourceChar>& source) {
  m_Chars.clear();
  m_Text.clear();
  m_TextStart.clear();
  m_Segments.clear();
  const PDFTEXT_SourceChar* prev = nullptr;  // last character placed
  int lastReal = -1;                         // its index in m_Chars
  int line = 0;
  // The current line's writing direction and what its characters cover
  // across it.
  Vec lineDir;
  Extent lineExtent;
  for (const PDFTEXT_SourceChar& src : source) {
    FX_WCHAR first = src.m_Text.IsEmpty() ? 0 : src.m_Text.GetAt(0);
    if (!prev) {
      lineDir = DirectionOf(src);
      lineExtent = ExtentAcross(src, lineDir);
    } else {
      Vec dir = DirectionOf(*prev);
      Vec dirNow = DirectionOf(src);
      float size = std::max(SizeOf(*prev), SizeOf(src));
      float dx = src.m_Origin.x - prev->m_Origin.x;
      float dy = src.m_Origin.y - prev->m_Origin.y;
      float along = dx * dir.x + dy * dir.y - prev->m_Width;
      float across = -dx * dir.y + dy * dir.x;
      bool sameDir = dir.x * dirNow.x + dir.y * dirNow.y > 0.95f;
      // The same glyph drawn again at (almost) the same place as one of the
      // last characters: fake bold.
      if (sameDir && IsRepeat(src, size)) continue;
      // A run joins the line when what it covers across the line overlaps the
      // line by at least half the smaller height: raised and lowered runs
      // (exponents, notes, subscripts) stay on their line.
      const Extent extent = ExtentAcross(src, lineDir);
      const float overlap = std::min(extent.high, lineExtent.high) - std::max(extent.low, lineExtent.low);
      const float smallerExtent =
          std::min(extent.high - extent.low, lineExtent.high - lineExtent.low);
      bool newLine = !sameDir || overlap < 0.5f * smallerExtent || along < -1.5f * size;
      if (!newLine) {
        lineExtent.low = std::min(lineExtent.low, extent.low);
        lineExtent.high = std::max(lineExtent.high, extent.high);
      }
      if (newLine) {
        lineDir = dirNow;
        lineExtent = ExtentAcross(src, lineDir);
        Char& last = m_Chars[lastReal];
        FX_WCHAR before = 0;
        for (int k = lastReal - 1; k >= 0 && !before; --k) {
          if (m_TextStart[k + 1] > m_TextStart[k]) before = m_Text[m_TextStart[k + 1] - 1];
        }
        bool hyphen = across < 0 && FXText_IsHyphen(last.info.m_Unicode) &&
                      last.info.m_Flag == FPDFTEXT_CHAR_NORMAL && FXText_IsWordChar(before) &&
                      FXText_IsWordChar(first) && lastReal == static_cast<int>(m_Chars.size()) - 1;
        if (hyphen) {
          // Dropped from the text, kept as a character.
          last.info.m_Flag = FPDFTEXT_CHAR_HYPHEN;
          m_Text.resize(m_TextStart[lastReal]);
        } else {
          AddGenerated('\r', &m_Chars[lastReal]);
          AddGenerated('\n', &m_Chars[lastReal]);
        }
        ++line;
      } else if (along > 0.15f * size && !FXText_IsSpace(first) &&
                 !FXText_IsSpace(m_Chars[lastReal].info.m_Unicode) &&
                 !(m_Chars.back().info.m_Flag == FPDFTEXT_CHAR_GENERATED)) {
        AddGenerated(' ', &m_Chars[lastReal]);
      }
    }
    // One character per UTF-16 unit; a ligature's box is shared out among its letters.
    int units = std::max(1, src.m_Text.GetLength());
    bool surrogates = units == 2 && (src.m_Text.GetAt(0) & 0xFC00) == 0xD800;
    for (int u = 0; u < units; ++u) {
      Char ch;
      FPDF_CHAR_INFO& info = ch.info;
      info.m_Unicode = src.m_Text.IsEmpty() ? 0 : src.m_Text.GetAt(u);
      info.m_Charcode = src.m_Charcode;
      info.m_Flag = src.m_Text.IsEmpty() ? FPDFTEXT_CHAR_UNUNICODE
                    : u > 0              ? FPDFTEXT_CHAR_CONTINUED
                                         : FPDFTEXT_CHAR_NORMAL;
      info.m_FontSize = src.m_FontSize;
      info.m_OriginX = src.m_Origin.x;
      info.m_OriginY = src.m_Origin.y;
      info.m_CharBox = src.m_CharBox;
      if (units > 1 && !surrogates) {
        float w = (src.m_CharBox.right - src.m_CharBox.left) / units;
        info.m_CharBox.left = src.m_CharBox.left + w * u;
        info.m_CharBox.right = info.m_CharBox.left + w;
      }
      info.m_pTextObj = src.m_pTextObj;
      info.m_Matrix = src.m_Matrix;
      ch.height = SizeOf(src);
      ch.line = line;
      m_TextStart.push_back(static_cast<int>(m_Text.size()));
      // A code without Unicode still takes a place in the text.
      m_Text.push_back(info.m_Unicode ? info.m_Unicode : static_cast<char16_t>(0xFFFD));
      m_Chars.push_back(ch);
    }
    lastReal = static_cast<int>(m_Chars.size()) - 1;
    prev = &src;
  }
  m_TextStart.push_back(static_cast<int>(m_Text.size()));
  ReorderRightToLeft();
}

// Right-to-left text is mostly drawn in visual order: its letters placed left
// to right, so content order reads the words backwards. Per line, when the
// right-to-left letters advance forwards along the text direction, the line
// is put into reading order with the bidi algorithm (reordering visual text
// once more gives the logical order). Lines whose right-to-left letters
// already go backwards are in reading order and stay as they are. Boxes stay
// with their characters; a shown character's units stay together.
void CPDF_TextPageImpl::ReorderRightToLeft() {
  const int total = static_cast<int>(m_Chars.size());
  bool anyRTL = false;
  for (const Char& ch : m_Chars) anyRTL = anyRTL || IsStrongRTL(ch.info.m_Unicode);
  if (!anyRTL) return;

  std::vector<Char> chars;
  std::u16string text;
  std::vector<int> starts;
  chars.reserve(total);
  text.reserve(m_Text.size());
  starts.reserve(total + 1);
  auto copyChar = [&](int i) {
    starts.push_back(static_cast<int>(text.size()));
    text.append(m_Text, m_TextStart[i], m_TextStart[i + 1] - m_TextStart[i]);
    chars.push_back(m_Chars[i]);
  };

  int a = 0;
  while (a < total) {
    int b = a;
    while (b < total && m_Chars[b].line == m_Chars[a].line) ++b;
    // The line's own characters: the break after it and a joined hyphen keep their place.
    int end = b;
    while (end > a && ((m_Chars[end - 1].info.m_Flag == FPDFTEXT_CHAR_GENERATED &&
                        (m_Chars[end - 1].info.m_Unicode == '\r' ||
                         m_Chars[end - 1].info.m_Unicode == '\n')) ||
                       m_Chars[end - 1].info.m_Flag == FPDFTEXT_CHAR_HYPHEN)) {
      --end;
    }
    // Groups: a shown character with its continued units.
    std::vector<int> groupStart;
    std::u16string probe;
    int rtl = 0, ltr = 0, forwards = 0, backwards = 0;
    const Char* prevRTL = nullptr;
    for (int i = a; i < end; ++i) {
      const Char& ch = m_Chars[i];
      if (ch.info.m_Flag == FPDFTEXT_CHAR_CONTINUED && !groupStart.empty()) continue;
      groupStart.push_back(i);
      FX_WCHAR u = ch.info.m_Unicode ? ch.info.m_Unicode : 0xFFFD;
      probe.push_back(u);
      if (IsStrongLTR(u)) ++ltr;
      if (!IsStrongRTL(u) || ch.info.m_Flag == FPDFTEXT_CHAR_GENERATED) continue;
      ++rtl;
      if (prevRTL) {
        float dx = ch.info.m_OriginX - prevRTL->info.m_OriginX;
        float dy = ch.info.m_OriginY - prevRTL->info.m_OriginY;
        float along = dx * ch.info.m_Matrix.a + dy * ch.info.m_Matrix.b;
        if (along > 0) ++forwards;
        else if (along < 0) ++backwards;
      }
      prevRTL = &ch;
    }
    CFX_BidiChar bidi;
    bool visual = rtl > 0 && forwards > backwards;
    if (visual && bidi.Reorder(probe.data(), static_cast<int>(probe.size()), rtl > ltr ? 1 : 0) &&
        bidi.IsReordered()) {
      groupStart.push_back(end);
      for (int g : bidi.GetVisualOrder()) {
        for (int i = groupStart[g]; i < groupStart[g + 1]; ++i) copyChar(i);
      }
    } else {
      for (int i = a; i < end; ++i) copyChar(i);
    }
    for (int i = end; i < b; ++i) copyChar(i);
    a = b;
  }
  starts.push_back(static_cast<int>(text.size()));
  m_Chars = std::move(chars);
  m_Text = std::move(text);
  m_TextStart = std::move(starts);
}

int CPDF_TextPageImpl::TextOffsetOf(int index) const {
  if (m_TextStart.empty()) return 0;
  index = std::clamp(index, 0, static_cast<int>(m_Chars.size()));
  return m_TextStart[index];
}

int CPDF_TextPageImpl::CharIndexOfTextOffset(int offset) const {
  if (offset < 0 || offset >= static_cast<int>(m_Text.size())) return -1;
  // The last character whose text starts at or before the offset and holds it.
  auto it = std::upper_bound(m_TextStart.begin(), m_TextStart.end() - 1, offset);
  int index = static_cast<int>(it - m_TextStart.begin()) - 1;
  while (index >= 0 && m_TextStart[index + 1] <= offset) ++index;
  return index;
}

void CPDF_TextPageImpl::GetCharInfo(int index, FPDF_CHAR_INFO& info) const {
  if (index < 0 || index >= CountChars()) return;
  info = m_Chars[index].info;
}

CFX_WideString CPDF_TextPageImpl::GetPageText(int start, int count) const {
  int total = CountChars();
  if (start < 0 || start >= total) return CFX_WideString();
  int end = (count < 0 || count > total - start) ? total : start + count;
  int from = m_TextStart[start], to = m_TextStart[end];
  return CFX_WideString(std::u16string_view(m_Text).substr(from, to - from));
}

void CPDF_TextPageImpl::GetRectArray(int start, int count, CFX_RectArray& rects) const {
  int total = CountChars();
  if (start < 0 || start >= total) return;
  int end = (count < 0 || count > total - start) ? total : start + count;
  bool open = false;
  CFX_FloatRect current;
  const Char* owner = nullptr;
  for (int i = start; i < end; ++i) {
    const Char& ch = m_Chars[i];
    if (ch.info.m_Flag == FPDFTEXT_CHAR_GENERATED || !ch.info.m_pTextObj) {
      if (ch.info.m_Unicode != ' ' && open) {
        rects.Add(current);
        open = false;
      }
      continue;
    }
    if (open && owner && owner->info.m_pTextObj == ch.info.m_pTextObj && owner->line == ch.line) {
      current.Union(ch.info.m_CharBox);
    } else {
      if (open) rects.Add(current);
      current = ch.info.m_CharBox;
      open = true;
    }
    owner = &ch;
  }
  if (open) rects.Add(current);
}

int CPDF_TextPageImpl::GetIndexAtPos(float x, float y, float xTolerance, float yTolerance) const {
  int best = FPDFTEXT_NO_CHAR;
  float bestDistance = std::numeric_limits<float>::max();
  for (int i = 0; i < CountChars(); ++i) {
    const Char& ch = m_Chars[i];
    if (!ch.info.m_pTextObj) continue;
    CFX_FloatRect box = ch.info.m_CharBox;
    box.left -= xTolerance / 2;
    box.right += xTolerance / 2;
    box.bottom -= yTolerance / 2;
    box.top += yTolerance / 2;
    if (!box.Contains(x, y)) continue;
    CFX_PointF c = CentreOf(ch.info.m_CharBox);
    float d = (c.x - x) * (c.x - x) + (c.y - y) * (c.y - y);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

bool CPDF_TextPageImpl::InRect(const Char& ch, const CFX_FloatRect& rect, bool bContains) const {
  if (!ch.info.m_pTextObj) return false;
  if (bContains) return rect.Contains(ch.info.m_CharBox);
  return rect.Contains(CentreOf(ch.info.m_CharBox));
}

CFX_WideString CPDF_TextPageImpl::GetTextByRect(const CFX_FloatRect& rect) const {
  std::u16string out;
  int last = -1;
  for (int i = 0; i < CountChars(); ++i) {
    if (!InRect(m_Chars[i], rect, false)) continue;
    if (last >= 0) {
      // What was inserted between the two characters.
      bool lineBreak = m_Chars[i].line != m_Chars[last].line;
      bool space = false;
      for (int k = last + 1; k < i; ++k) space = space || FXText_IsSpace(m_Chars[k].info.m_Unicode);
      if (lineBreak) out += u"\r\n";
      else if (space && (out.empty() || out.back() != ' ')) out += u' ';
    }
    out.append(m_Text, m_TextStart[i], m_TextStart[i + 1] - m_TextStart[i]);
    last = i;
  }
  return CFX_WideString(out);
}

void CPDF_TextPageImpl::GetRectsArrayByRect(const CFX_FloatRect& rect, CFX_RectArray& rects) const {
  int runStart = -1;
  for (int i = 0; i <= CountChars(); ++i) {
    bool in = i < CountChars() && InRect(m_Chars[i], rect, false);
    if (in && runStart < 0) runStart = i;
    if (!in && runStart >= 0) {
      GetRectArray(runStart, i - runStart, rects);
      runStart = -1;
    }
  }
}

int CPDF_TextPageImpl::CountBoundedSegments(float left, float top, float right, float bottom,
                                            BOOL bContains) {
  m_Segments.clear();
  CFX_FloatRect rect(left, std::min(top, bottom), right, std::max(top, bottom));
  int runStart = -1, runEnd = -1;
  for (int i = 0; i < CountChars(); ++i) {
    const Char& ch = m_Chars[i];
    if (!ch.info.m_pTextObj) continue;  // inserted characters join the run around them
    if (InRect(ch, rect, bContains != 0)) {
      if (runStart < 0) runStart = i;
      runEnd = i;
    } else if (runStart >= 0) {
      m_Segments.emplace_back(runStart, runEnd - runStart + 1);
      runStart = -1;
    }
  }
  if (runStart >= 0) m_Segments.emplace_back(runStart, runEnd - runStart + 1);
  return static_cast<int>(m_Segments.size());
}

void CPDF_TextPageImpl::GetBoundedSegment(int index, int& start, int& count) const {
  if (index < 0 || index >= static_cast<int>(m_Segments.size())) return;
  start = m_Segments[index].first;
  count = m_Segments[index].second;
}
