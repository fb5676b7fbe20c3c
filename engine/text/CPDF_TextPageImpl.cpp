#include "engine/text/CPDF_TextPageImpl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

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

CFX_PointF CentreOf(const CFX_FloatRect& r) {
  return CFX_PointF((r.left + r.right) / 2, (r.bottom + r.top) / 2);
}

}  // namespace

CPDF_TextPageImpl::CPDF_TextPageImpl(const CPDF_Page* pPage, int flags)
    : m_pPage(pPage), m_Flags(flags) {}

CPDF_TextPageImpl::CPDF_TextPageImpl(std::vector<PDFTEXT_SourceChar> chars, int flags)
    : m_Given(std::move(chars)), m_Flags(flags) {}

CPDF_TextPageImpl::~CPDF_TextPageImpl() = default;

BOOL CPDF_TextPageImpl::ParseTextPage() {
  std::vector<PDFTEXT_SourceChar> source;
  if (m_pPage && !m_pPage->IsParsed()) return FALSE;  // the page's content comes first
  if (m_pPage) {
    PDFText_ReadPageChars(m_pPage, &source);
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
  for (const PDFTEXT_SourceChar& src : source) {
    FX_WCHAR first = src.m_Text.IsEmpty() ? 0 : src.m_Text.GetAt(0);
    if (prev) {
      Vec dir = DirectionOf(*prev);
      Vec dirNow = DirectionOf(src);
      float size = std::max(SizeOf(*prev), SizeOf(src));
      float smaller = std::min(SizeOf(*prev), SizeOf(src));
      float dx = src.m_Origin.x - prev->m_Origin.x;
      float dy = src.m_Origin.y - prev->m_Origin.y;
      float along = dx * dir.x + dy * dir.y - prev->m_Width;
      float across = -dx * dir.y + dy * dir.x;
      bool sameDir = dir.x * dirNow.x + dir.y * dirNow.y > 0.95f;
      // The same glyph drawn again at (almost) the same place as one of the
      // last characters: fake bold.
      if (sameDir && IsRepeat(src, size)) continue;
      bool newLine = !sameDir || std::fabs(across) > 0.5f * smaller || along < -1.5f * size;
      if (newLine) {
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
