/*
 * Serves the text, words, lines, carets and search hits of one page from an engine text page that
 * the constructor parses. Positions are character indexes below m_nCharCount; GetPageText gives a
 * character's text, and GetCaretPos turns a character and a side into a caret, which the caret
 * moves build on. A character's text may be empty or hold several letters, so text offsets differ
 * from character indexes and are converted in the search code. Parsing again replaces the count
 * and drops the search state, so indexes and carets taken earlier no longer apply.
 */
#include "print/text/CPDE_TextPageImpl.h"

#include <cmath>
#include <limits>

#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/text/CPDF_TextPageImpl.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/IPDF_TextPageFind.h"
#include "engine/text/text_chars.h"
#include "engine/text/text_regex.h"
#include "platform/ui/thread_timers.h"

namespace {

// The caret of upright text at one side of a character: a vertical line at
// the box's left (before) or right (after) edge.
void HorizontalCaret(const FPDF_CHAR_INFO& info, int nIndex, int bBefore, int nRotation, PDE_TextCharInfo& out) {
  out.left = out.right = bBefore ? info.m_CharBox.left : info.m_CharBox.right;
  out.bottom = info.m_CharBox.bottom;
  out.top = info.m_CharBox.top;
  out.isBefore = bBefore;
  out.textObject = info.m_pTextObj;
  out.charIndex = nIndex;
  out.pageRotation = nRotation;
}

// The engine's parse option that the editor's text pages use (the others of
// its four are off).
constexpr int kTextPageOptions = FPDFTEXT_NORMALIZE_SPACES;

// Characters an excerpt reaches past the hit: up to the 12th non-word
// character from the hit on.
constexpr int kExcerptWordBreaks = 12;

// The last parse time handed out: every parse gets a later one, so a text
// page parsed again (or made anew) within the same millisecond still shows
// its holders a new time.
DWORD g_LastParseTick = 0;

// The signed difference survives the tick count wrapping round: 5 after 0xFFFFFFF0 is 21 ahead and
// is kept. A tick equal to or behind the last one becomes the last plus 1, so 100 after 100 gives
// 101.
DWORD NextParseTick() {
  DWORD tick = platform::GetTickCount();
  if (static_cast<int32_t>(tick - g_LastParseTick) <= 0)
    tick = g_LastParseTick + 1;
  g_LastParseTick = tick;
  return tick;
}

bool IsDigit(FX_WCHAR ch) { return ch >= '0' && ch <= '9'; }

// The caret's position along the line it marks, for line up and down.
float CaretDistance(const PDE_TextCharInfo& candidate, const PDE_TextCharInfo& caret) {
  // A horizontal caret line (vertical text) is compared by its height on the
  // page, a vertical one by its x.
  return candidate.left != candidate.right ? std::fabs(candidate.top - caret.top)
                                           : std::fabs(candidate.left - caret.left);
}

}  // namespace

IReader_TextPage* CPDE_TextPageImpl::CreateTextPage(CPDF_Page* pPage, int nPageIndex) {
  return pPage ? new CPDE_TextPageImpl(pPage, nPageIndex) : nullptr;
}

CPDE_TextPageImpl::CPDE_TextPageImpl(CPDF_Page* pPage, int nPageIndex)
    : m_nPageIndex(nPageIndex),
      m_pPDFPage(pPage),
      m_pEngineTextPage(pPage ? IPDF_TextPage::CreateTextPage(pPage, kTextPageOptions) : nullptr) {
  ParseTextPage();
}

CPDE_TextPageImpl::~CPDE_TextPageImpl() {
  // The finder was made from the raw engine page pointer, so it goes first.
  m_pFinder.reset();
  m_pEngineTextPage.reset();
}

int CPDE_TextPageImpl::ParseTextPage() {
  m_nParseTick = NextParseTick();
  if (!m_pEngineTextPage)
    return 0;
  const BOOL bParsed = m_pEngineTextPage->ParseTextPage();
  m_nCharCount = m_pEngineTextPage->CountChars();
  // Hits and finders of the old text no longer fit.
  m_pFinder.reset();
  m_nRegExpPosition = 0;
  m_nHitStart = m_nHitEnd = -1;
  m_HitRects.RemoveAll();
  return bParsed ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Characters

bool CPDE_TextPageImpl::CharInfo(int nIndex, FPDF_CHAR_INFO& info) const {
  if (!m_pEngineTextPage || nIndex < 0 || nIndex >= m_nCharCount)
    return false;
  m_pEngineTextPage->GetCharInfo(nIndex, info);
  return true;
}

FX_WCHAR CPDE_TextPageImpl::UnicodeOf(int nIndex) const {
  FPDF_CHAR_INFO info;
  return CharInfo(nIndex, info) ? info.m_Unicode : 0;
}

// Visible means taken from a text object and neither a space nor a line break; characters the
// engine put in have no object and fail. The caret moves use this to pass over blanks.
bool CPDE_TextPageImpl::IsVisible(int nIndex) const {
  FPDF_CHAR_INFO info;
  if (!CharInfo(nIndex, info) || !info.m_pTextObj)
    return false;
  return info.m_Unicode != '\n' && info.m_Unicode != '\r' && info.m_Unicode != ' ';
}

// A dropped hyphen has a character index but no text. Code 0x2D counts directly; for other codes
// the font's mapping must give "-". The word walks pass over such a character, while GetLineRange
// ends a line at it.
bool CPDE_TextPageImpl::IsEmptyHyphen(int nIndex) {
  FPDF_CHAR_INFO info;
  if (!CharInfo(nIndex, info) || !GetPageText(nIndex, 1).IsEmpty())
    return false;
  if (info.m_Charcode == 0x2D)
    return true;
  CPDF_Font* pFont = info.m_pTextObj ? info.m_pTextObj->GetFont() : nullptr;
  return pFont && pFont->UnicodeFromCharCode(info.m_Charcode) == u"-";
}

bool CPDE_TextPageImpl::IsWordChar(FX_WCHAR ch, int nIndex) {
  // Hebrew and Arabic up to U+07BF, Greek and Cyrillic count in whole blocks. Han characters match
  // none of the tests, so one of them forms a word by itself.
  if ((ch >= 0x0590 && ch <= 0x07BF) || (ch >= 0x0370 && ch <= 0x03FF) || (ch >= 0x0400 && ch <= 0x04FF))
    return true;
  if (ch <= 0xFF && FXText_IsAlphaNumeric(ch))
    return true;
  // 1,000.50 stays one word: a comma or full stop between two digits.
  if ((ch == ',' || ch == '.') && nIndex >= 0) {
    // At index 0 the lookup gets -1 and returns empty text, so a leading comma is no word
    // character. Callers that pass nIndex -1 switch this test off.
    const CFX_WideString before = GetPageText(nIndex - 1, 1);
    const CFX_WideString after = GetPageText(nIndex + 1, 1);
    return !before.IsEmpty() && IsDigit(before.GetAt(before.GetLength() - 1)) && !after.IsEmpty() &&
           IsDigit(after.GetAt(after.GetLength() - 1));
  }
  return false;
}

CFX_WideString CPDE_TextPageImpl::GetPageText(int nStart, int nCount) {
  if (!m_pEngineTextPage || nStart < 0)
    return CFX_WideString();
  return m_pEngineTextPage->GetPageText(nStart, nCount);
}

CFX_WideString CPDE_TextPageImpl::GetTextByRect(float left, float right, float bottom, float top) {
  if (!m_pEngineTextPage)
    return CFX_WideString();
  return m_pEngineTextPage->GetTextByRect(CFX_FloatRect(left, bottom, right, top));
}

int CPDE_TextPageImpl::GetRectArray(int nReserved, int nCount, PDE_TextRectArray& rects) {
  (void)nReserved;
  if (!m_pEngineTextPage)
    return 0;
  if (nCount > 0)
    m_pEngineTextPage->GetRectArray(0, nCount, rects);
  return rects.GetSize();
}

int CPDE_TextPageImpl::GetIndexAtPos(float x, float y, float xTolerance, float yTolerance) {
  if (!m_pEngineTextPage)
    return -1;
  return m_pEngineTextPage->GetIndexAtPos(x, y, xTolerance, yTolerance);
}

// ---------------------------------------------------------------------------
// Words and lines

int CPDE_TextPageImpl::WordStart(int nIndex) {
  // Walks back to a character that is not part of a word and returns the index after it. In "say
  // 1,000" a start at 8 meets the space at 3 and gives 4. A start that is itself no word character
  // is returned as it is.
  for (int i = nIndex; i >= 0; --i) {
    const CFX_WideString text = GetPageText(i, 1);
    if (text.IsEmpty()) {
      if (IsEmptyHyphen(i))
        continue;
      return i;
    }
    for (int c = text.GetLength() - 1; c >= 0; --c) {
      if (!IsWordChar(text.GetAt(c), i))
        return i == nIndex ? i : i + 1;
    }
  }
  return 0;
}

int CPDE_TextPageImpl::WordEnd(int nIndex) {
  for (int i = nIndex; i < m_nCharCount; ++i) {
    const CFX_WideString text = GetPageText(i, 1);
    if (text.IsEmpty()) {
      if (IsEmptyHyphen(i))
        continue;
      return i;
    }
    for (int c = 0; c < text.GetLength(); ++c) {
      if (!IsWordChar(text.GetAt(c), i))
        return i == nIndex ? i : i - 1;
    }
  }
  return m_nCharCount - 1;
}

int CPDE_TextPageImpl::GetWordRange(int nIndex, int& nFirst, int& nLast) {
  if (nIndex < 0 || nIndex >= m_nCharCount)
    return 0;
  nFirst = WordStart(nIndex);
  nLast = WordEnd(nIndex);
  if (nFirst < 0)
    nFirst = nIndex;
  if (nLast < 0)
    nLast = nIndex;
  return 1;
}

CFX_WideString CPDE_TextPageImpl::GetWordAtPos(float x, float y, int& nOffset) {
  nOffset = -1;
  const int index = GetIndexAtPos(x, y, 0, 0);
  int first = 0;
  int last = 0;
  if (index < 0 || !GetWordRange(index, first, last))
    return CFX_WideString();
  if (first == last) {
    nOffset = index - first;
    return GetPageText(index, 1);
  }
  CFX_WideString word;
  // The alphanumeric tail of the first character's text.
  const CFX_WideString head = GetPageText(first, 1);
  int from = head.GetLength();
  while (from > 0 && FXText_IsAlphaNumeric(head.GetAt(from - 1)))
    --from;
  word += head.Mid(from);
  int next = first + 1;
  // Text before the hit is added first, because its length is the hit's offset in the word. For
  // "word" at 0 to 3 and a hit at 2, "w" and "o" are in place, so nOffset is 2; the rest follows
  // from index 2.
  if (index != first) {
    for (int i = first + 1; i < index; ++i)
      word += GetPageText(i, 1);
    nOffset = word.GetLength();
    next = index;
  } else {
    nOffset = 0;
  }
  for (int i = next; i < last; ++i)
    word += GetPageText(i, 1);
  // The alphanumeric head of the last character's text.
  const CFX_WideString tail = GetPageText(last, 1);
  int to = 0;
  while (to < tail.GetLength() && FXText_IsAlphaNumeric(tail.GetAt(to)))
    ++to;
  word += tail.Left(to);
  return word;
}

int CPDE_TextPageImpl::GetLineRange(int nIndex, int& nFirst, int& nLast) {
  if (nIndex < 0)
    return 0;
  // An empty page returns 1 with the range untouched, which is why the caret methods check
  // m_nCharCount themselves.
  if (m_nCharCount <= 0)
    return 1;
  // A line runs from the character after the previous line feed or dropped hyphen to its own break
  // or hyphen, inclusive. In "ab\r\ncd", index 1 gives 0 to 3 and index 5 gives 4 to 5.
  nFirst = 0;
  nLast = m_nCharCount - 1;
  const int index = std::min(nIndex, m_nCharCount - 1);
  for (int i = index - 1; i >= 0; --i) {
    if (GetPageText(i, 1) == u"\n" || IsEmptyHyphen(i)) {
      nFirst = i + 1;
      break;
    }
  }
  // The line feed of a line break closes the line it ends.
  if (GetPageText(index, 1) == u"\n") {
    nLast = index;
    return 1;
  }
  for (int i = index; i < m_nCharCount; ++i) {
    if (GetPageText(i, 1) == u"\r") {
      nLast = std::min(i + 1, m_nCharCount - 1);
      break;
    }
    if (IsEmptyHyphen(i)) {
      nLast = i;
      break;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Carets

int CPDE_TextPageImpl::GetCaretPos(int nIndex, PDE_TextCharInfo& out, int nEdge, float x, float y) {
  // In horizontal text nEdge 1 asks for the left edge and 0 for the right one. Vertical text goes
  // by the point instead, where a negative x or y means that there is none. isBefore tells the
  // reading-order side, which can differ from the edge.
  FPDF_CHAR_INFO info;
  if (nIndex < 0 || !CharInfo(nIndex, info))
    return 0;
  const CFX_Matrix& m = info.m_Matrix;
  CPDF_Font* pFont = info.m_pTextObj ? info.m_pTextObj->GetFont() : nullptr;
  // Vertical also covers horizontal writing turned by a quarter: with a = d = 0, b = 12 and c =
  // -12 the off-diagonal terms dominate and orientation becomes 3. With a and d both negative,
  // non-vertical text gets 2.
  const bool bVertical = (pFont && pFont->IsVertWriting()) ||
                         (std::fabs(m.b) > 1000 * std::fabs(m.a) && std::fabs(m.c) > 1000 * std::fabs(m.d));
  int orientation = 0;
  if (bVertical)
    orientation = m.c < 0 ? 3 : m.b < 0 ? 1 : 0;
  else if (m.a < 0 && m.d < 0)
    orientation = 2;
  // Without a numeric Rotate entry out.pageRotation keeps what the caller put there, so several
  // callers copy it in first. A value of 270 gives 3.
  if (m_pPDFPage) {
    if (CPDF_Object* pRotate = m_pPDFPage->GetPageAttr("Rotate")) {
      if (pRotate->IsNumber())
        out.pageRotation = (pRotate->GetInteger() / 90) % 4;
    }
  }
  CFX_FloatRect box = info.m_CharBox;
  PDE_TextRectArray rects;
  m_pEngineTextPage->GetRectArray(nIndex, 1, rects);
  if (rects.GetSize() > 0)
    box = rects.GetAt(0);
  int flag = nEdge;
  if (bVertical) {
    if (x < 0 || y < 0) {
      flag = 1;
    } else {
      flag = (box.top > box.bottom && y < (box.bottom + box.top) / 2) ? 0 : 1;
    }
    const float edge = flag ? box.top : box.bottom;
    out.left = box.left;
    out.right = box.right;
    out.bottom = out.top = edge;
  } else {
    const float edge = flag ? box.left : box.right;
    out.left = out.right = edge;
    out.bottom = box.bottom;
    out.top = box.top;
  }
  const bool bRtl = IsRightToLeft(info.m_Unicode);
  // In right-to-left text the left edge is the end of the character, so an upright Hebrew letter
  // asked for with edge 1 gets isBefore 0. Text turned by half reverses this again.
  if ((bRtl && orientation <= 1) || (!bRtl && orientation >= 2))
    flag = !flag;
  out.isBefore = flag;
  out.textObject = info.m_pTextObj;
  out.charIndex = nIndex;
  return 1;
}

int CPDE_TextPageImpl::GetCharInfoAtPos(float x, float y, PDE_TextCharInfo& info) {
  const int index = GetIndexAtPos(x, y, 0, 0);
  if (index < 0)
    return 0;
  FPDF_CHAR_INFO ch;
  CharInfo(index, ch);
  const CFX_FloatRect& box = ch.m_CharBox;
  // In a box from 10 to 20, x = 14 gives edge 1 and x = 16 gives 0. A box without width gives 1.
  const int edge = (box.right <= box.left || x <= (box.left + box.right) / 2) ? 1 : 0;
  return GetCaretPos(index, info, edge, x, y);
}

int CPDE_TextPageImpl::MoveCaretRight(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  const int last = m_nCharCount - 1;
  if (caret.charIndex < 0 || last < 0)
    return 0;
  FPDF_CHAR_INFO info;
  // At the end of the page out is still filled, with the caret at the last character's right edge,
  // but the result 0 says that there was no move.
  if (caret.charIndex >= last && !caret.isBefore) {
    out = caret;
    if (CharInfo(last, info))
      out.left = out.right = info.m_CharBox.right;
    return 0;
  }
  // The caret lands after the next visible character. In "a b" it goes from before index 0 to
  // after 0, then past the blank to after 2.
  int i = caret.isBefore ? caret.charIndex : caret.charIndex + 1;
  while (i < last && !IsVisible(i))
    ++i;
  if (!IsVisible(i) || !CharInfo(i, info))
    return 0;
  HorizontalCaret(info, i, 0, caret.pageRotation, out);
  return 1;
}

int CPDE_TextPageImpl::MoveCaretLeft(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  if (caret.charIndex < 0 || m_nCharCount <= 0)
    return 0;
  if (caret.charIndex == 0 && caret.isBefore) {
    out = caret;
    out.charIndex = 0;
    return 0;
  }
  // Mirrors MoveCaretRight: the caret lands before the previous visible character.
  int i = caret.isBefore ? caret.charIndex - 1 : caret.charIndex;
  while (i >= 0 && !IsVisible(i))
    --i;
  FPDF_CHAR_INFO info;
  if (i < 0 || !CharInfo(i, info))
    return 0;
  HorizontalCaret(info, i, 1, caret.pageRotation, out);
  return 1;
}

int CPDE_TextPageImpl::MoveCaretWordRight(PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  const int last = m_nCharCount - 1;
  if (caret.charIndex < 0 || last < 0)
    return 0;
  if (!caret.isBefore) {
    if (caret.charIndex >= last) {
      out = caret;
      return 0;
    }
    // A caret after its character becomes the caret before the next one, so the search starts
    // beyond the word just left. This rewrites the caller's caret, which is why the parameter is
    // not const.
    GetCaretPos(caret.charIndex + 1, caret, 1, -1, -1);
  }
  int i = caret.charIndex;
  while (i < last && !IsVisible(i))
    ++i;
  if (i != caret.charIndex)
    GetCaretPos(i, caret, 1, -1, -1);
  int first = i;
  int end = i;
  GetWordRange(i, first, end);
  // The trailing side is the left edge, 1, for right-to-left text and the right edge, 0,
  // otherwise. In "say it" the caret goes from before 0 to after 2, then to after 5.
  return GetCaretPos(end, out, IsRightToLeftAt(end) ? 1 : 0, -1, -1);
}

int CPDE_TextPageImpl::MoveCaretWordLeft(PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  if (caret.charIndex < 0 || m_nCharCount <= 0)
    return 0;
  if (caret.isBefore) {
    if (caret.charIndex == 0) {
      out = caret;
      return 0;
    }
    GetCaretPos(caret.charIndex - 1, caret, 0, -1, -1);
  }
  int i = caret.charIndex;
  while (i >= 0 && !IsVisible(i))
    --i;
  if (i < 0)
    return 0;
  if (i != caret.charIndex)
    GetCaretPos(i, caret, 0, -1, -1);
  int first = i;
  int end = i;
  GetWordRange(i, first, end);
  return GetCaretPos(first, out, IsRightToLeftAt(first) ? 0 : 1, -1, -1);
}

// Tries both edges of each visible character and keeps the one closest to the old caret. Equal
// distances keep the earlier candidate: between boxes 0 to 10 and 10 to 20, a caret at 10 goes
// after the first character. Without a candidate out is left alone.
int CPDE_TextPageImpl::NearestCaretOnLine(int nFirst, int nLast, const PDE_TextCharInfo& caret,
                                          PDE_TextCharInfo& out) {
  float best = std::numeric_limits<float>::max();
  bool found = false;
  PDE_TextCharInfo result;
  for (int i = nFirst; i <= nLast; ++i) {
    if (!IsVisible(i))
      continue;
    const int edges[2] = {IsRightToLeftAt(i) ? 0 : 1, IsRightToLeftAt(i) ? 1 : 0};
    for (int edge : edges) {
      PDE_TextCharInfo candidate;
      candidate.pageRotation = caret.pageRotation;
      if (!GetCaretPos(i, candidate, edge, -1, -1))
        continue;
      const float distance = CaretDistance(candidate, caret);
      if (distance < best) {
        best = distance;
        result = candidate;
        found = true;
      }
    }
  }
  if (!found)
    return 0;
  out = result;
  return 1;
}

int CPDE_TextPageImpl::MoveCaretLineDown(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  int first = 0;
  int last = -1;
  if (caret.charIndex < 0 || m_nCharCount <= 0 || !GetLineRange(caret.charIndex, first, last))
    return 0;
  // No line below: a caret before its character moves to that character's right edge and reports
  // 1; one already after it stays and reports 0.
  if (last >= m_nCharCount - 1) {
    out = caret;
    if (!caret.isBefore)
      return 0;
    GetCaretPos(caret.charIndex, out, 0, -1, -1);
    out.isBefore = IsRightToLeftAt(caret.charIndex) ? 1 : 0;
    return 1;
  }
  // Lines without a visible character are passed over: in "ab\r\n\r\ncd" the line at 4 to 5 is
  // skipped and the one from 6 on is searched.
  int next = last + 1;
  while (next < m_nCharCount) {
    int lineFirst = next;
    int lineLast = next;
    GetLineRange(next, lineFirst, lineLast);
    int end = lineLast;
    while (end >= lineFirst && !IsVisible(end))
      --end;
    if (end >= lineFirst)
      return NearestCaretOnLine(lineFirst, end, caret, out);
    if (lineLast < next)
      break;
    next = lineLast + 1;
  }
  return 0;
}

int CPDE_TextPageImpl::MoveCaretLineUp(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  int first = 0;
  int last = -1;
  if (caret.charIndex < 0 || m_nCharCount <= 0 || !GetLineRange(caret.charIndex, first, last))
    return 0;
  if (first == 0) {
    out = caret;
    if (caret.isBefore)
      return 0;
    GetCaretPos(caret.charIndex, out, 1, -1, -1);
    out.isBefore = IsRightToLeftAt(first) ? 0 : 1;
    return 1;
  }
  // Going back to a visible character skips the line break and blank lines in one walk. That
  // character is the last visible one of its line, so it also ends the range searched below.
  int i = first - 1;
  while (i >= 0 && !IsVisible(i))
    --i;
  if (i < 0)
    return 0;
  int lineFirst = i;
  int lineLast = i;
  GetLineRange(i, lineFirst, lineLast);
  return NearestCaretOnLine(lineFirst, i, caret, out);
}

void CPDE_TextPageImpl::EmptyPageCaret(PDE_TextCharInfo& out) const {
  const float height = m_pPDFPage ? m_pPDFPage->GetPageHeight() : 0;
  out.left = out.right = 0;
  out.bottom = out.top = height;
  out.textObject = nullptr;
  out.charIndex = 0;
}

int CPDE_TextPageImpl::GetTextStartCaret(PDE_TextCharInfo& out, int nEdge) {
  if (m_nCharCount <= 0) {
    EmptyPageCaret(out);
    return 0;
  }
  int i = 0;
  while (i < m_nCharCount && !IsVisible(i))
    ++i;
  if (i >= m_nCharCount)
    i = m_nCharCount - 1;
  // nEdge means the reading side here, 1 for before, and is turned into a left or right edge. For
  // upright text GetCaretPos turns it back when it sets isBefore.
  return GetCaretPos(i, out, IsRightToLeftAt(i) ? !nEdge : nEdge, -1, -1);
}

int CPDE_TextPageImpl::GetTextEndCaret(PDE_TextCharInfo& out, int nEdge) {
  if (m_nCharCount <= 0) {
    EmptyPageCaret(out);
    return 0;
  }
  int i = m_nCharCount - 1;
  while (i >= 0 && !IsVisible(i))
    --i;
  if (i < 0)
    i = 0;
  return GetCaretPos(i, out, IsRightToLeftAt(i) ? !nEdge : nEdge, -1, -1);
}

int CPDE_TextPageImpl::GetLineStartCaret(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  int first = 0;
  int last = -1;
  if (caret.charIndex < 0 || m_nCharCount <= 0 || !GetLineRange(caret.charIndex, first, last))
    return 0;
  out.pageRotation = caret.pageRotation;
  return GetCaretPos(first, out, IsRightToLeftAt(first) ? 0 : 1, -1, -1);
}

int CPDE_TextPageImpl::GetLineEndCaret(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) {
  int first = 0;
  int last = -1;
  if (caret.charIndex < 0 || m_nCharCount <= 0 || !GetLineRange(caret.charIndex, first, last))
    return 0;
  // The range includes the line's break, so the walk goes back to the last visible character. It
  // stays within the line, and a blank line gives its first character.
  int i = last;
  while (i > first && !IsVisible(i))
    --i;
  out.pageRotation = caret.pageRotation;
  return GetCaretPos(i, out, IsRightToLeftAt(i) ? 1 : 0, -1, -1);
}

// ---------------------------------------------------------------------------
// Search

int CPDE_TextPageImpl::FindFirst(int bRegExp, const CFX_WideString& text, int nFlags, int nStart) {
  // Regular expression mode stores the pattern and succeeds without searching: nFlags and nStart
  // are not used, and the first hit comes from FindNext. Plain mode builds a new finder and passes
  // the call on.
  m_SearchText = text;
  m_bRegExpMode = bRegExp ? 1 : 0;
  m_nHitStart = m_nHitEnd = -1;
  m_HitRects.RemoveAll();
  if (m_bRegExpMode) {
    m_nRegExpPosition = 0;
    return 1;
  }
  m_pFinder.reset();
  if (!m_pEngineTextPage)
    return 0;
  m_pFinder.reset(IPDF_TextPageFind::CreatePageFind(m_pEngineTextPage.get()));
  if (!m_pFinder)
    return 0;
  return m_pFinder->FindFirst(text, nFlags, nStart) ? 1 : 0;
}

int CPDE_TextPageImpl::RegExpStep() {
  // m_nRegExpPosition counts in this text and not in characters, so the offsets found are
  // converted before they are stored as a hit.
  const CFX_WideString text = GetPageText(0, m_nCharCount);
  m_HitRects.RemoveAll();
  m_nHitStart = m_nHitEnd = -1;
  if (text.IsEmpty())
    return 0;
  int start = -1;
  int length = 0;
  if (m_nRegExpPosition >= text.GetLength() ||
      FXText_RegexFind(m_SearchText, text, m_nRegExpPosition, &start, &length) != FXTEXT_REGEX_MATCH) {
    // The next step starts at the top of the page again.
    m_nRegExpPosition = 0;
    return 0;
  }
  // A match of the empty string moves on by one character, so stepping on
  // ends at the page's end instead of finding the same place again.
  m_nRegExpPosition = start + (length > 0 ? length : 1);
  // The hit in characters (a hyphen dropped at a line end has no text).
  m_nHitStart = CharOfTextOffset(start);
  // The end is inclusive: a match at 10 of length 3 ends at offset 12, and the next search starts
  // at 13. An empty match ends one before its start, which makes GetFindLength return 0.
  m_nHitEnd = length > 0 ? CharOfTextOffset(start + length - 1) : m_nHitStart - 1;
  if (m_nHitStart < 0) {
    m_nHitEnd = -1;
    return 1;
  }
  if (length > 0 && m_pEngineTextPage)
    m_pEngineTextPage->GetRectArray(m_nHitStart, m_nHitEnd - m_nHitStart + 1, m_HitRects);
  return 1;
}

// The two counts drift apart where a character has no text or several letters. For an engine page
// of another class, offset and index are taken as equal.
int CPDE_TextPageImpl::CharOfTextOffset(int nOffset) const {
  if (auto* pImpl = dynamic_cast<const CPDF_TextPageImpl*>(m_pEngineTextPage.get()))
    return pImpl->CharIndexOfTextOffset(nOffset);
  return nOffset;
}

int CPDE_TextPageImpl::TextOffsetOfChar(int nIndex) const {
  if (auto* pImpl = dynamic_cast<const CPDF_TextPageImpl*>(m_pEngineTextPage.get()))
    return pImpl->TextOffsetOf(nIndex);
  return nIndex;
}

int CPDE_TextPageImpl::FindNext() {
  if (m_bRegExpMode)
    return RegExpStep();
  return m_pFinder && m_pFinder->FindNext() ? 1 : 0;
}

int CPDE_TextPageImpl::FindPrev() {
  // Regular expression hits can be stepped through forwards but not backwards.
  if (m_bRegExpMode)
    return 0;
  return m_pFinder && m_pFinder->FindPrev() ? 1 : 0;
}

void CPDE_TextPageImpl::FindClose() {
  m_pFinder.reset();
  m_nRegExpPosition = 0;
  m_nHitStart = m_nHitEnd = -1;
  m_HitRects.RemoveAll();
}

void CPDE_TextPageImpl::GetFindRects(PDE_TextRectArray& rects) {
  if (m_bRegExpMode)
    rects.Append(m_HitRects);
  else if (m_pFinder)
    m_pFinder->GetRectArray(rects);
}

int CPDE_TextPageImpl::GetFindStart() {
  if (m_bRegExpMode)
    return m_nHitStart;
  return m_pFinder ? m_pFinder->GetCurOrder() : -1;
}

int CPDE_TextPageImpl::GetFindLength() {
  if (m_bRegExpMode)
    return m_nHitStart < 0 ? 0 : m_nHitEnd - m_nHitStart + 1;
  return m_pFinder ? m_pFinder->GetMatchedCount() : 0;
}

CFX_WideString CPDE_TextPageImpl::GetTextAround(int nIndex, int nLength) {
  // nLength is tested for -1 and has no other effect; the excerpt's size follows from the word
  // breaks around nIndex.
  if (nIndex == -1 || nLength == -1)
    return CFX_WideString();
  CFX_WideString text = GetPageText(0, -1);
  if (text.IsEmpty() || nIndex < 0 || nIndex >= m_nCharCount)
    return CFX_WideString();
  nIndex = TextOffsetOfChar(nIndex);
  if (nIndex < 0 || nIndex >= text.GetLength())
    return CFX_WideString();
  // Two spaces for each line break keep the indexes where they were.
  text.Replace(u"\r\n", u"  ");
  int start = 0;
  for (int i = nIndex; i >= 0; --i) {
    // The test gets -1 because i is a text offset and would look up the wrong neighbours as a
    // character index. "1,000" therefore has a break at its comma here.
    if (!IsWordChar(text.GetAt(i), -1)) {
      start = i;
      break;
    }
  }
  int end = text.GetLength() - 1;
  int breaks = 0;
  for (int i = nIndex; i < text.GetLength(); ++i) {
    if (!IsWordChar(text.GetAt(i), -1) && ++breaks == kExcerptWordBreaks) {
      end = i;
      break;
    }
  }
  CFX_WideString excerpt = text.Mid(start, end - start + 1);
  excerpt.Trim();
  // Repeats because one pass halves a row of spaces: four become two, then one.
  while (excerpt.Replace(u"  ", u" ") > 0) {
  }
  return excerpt;
}
