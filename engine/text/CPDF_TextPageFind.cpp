/*
 * Copies the page text once at construction, with maps between text offsets and character indices,
 * and runs searches over that copy. FindFirst must come first: it normalises the pattern and
 * stores the flags and start position that FindNext and FindPrev reuse. A hit is kept both as text
 * offsets, from which the next search continues, and as character indices, which callers and
 * GetRectArray use. The text page is not owned and must outlive the finder.
 */
#include "engine/text/CPDF_TextPageFind.h"

#include <algorithm>

#include "engine/text/text_chars.h"

IPDF_TextPageFind* IPDF_TextPageFind::CreatePageFind(const IPDF_TextPage* pTextPage) {
  return pTextPage ? new CPDF_TextPageFind(pTextPage) : nullptr;
}

CPDF_TextPageFind::CPDF_TextPageFind(const IPDF_TextPage* pTextPage) : m_pTextPage(pTextPage) {
  int count = pTextPage->CountChars();
  // Characters may have no text or several units, so offsets and indices differ: texts "a", "",
  // "b" give m_OffsetOfChar {0, 1, 1, 2} and m_CharOfOffset {0, 2}.
  m_OffsetOfChar.reserve(count + 1);
  for (int i = 0; i < count; ++i) {
    m_OffsetOfChar.push_back(static_cast<int>(m_Text.size()));
    CFX_WideString text = pTextPage->GetPageText(i, 1);
    for (int k = 0; k < text.GetLength(); ++k) {
      m_Text.push_back(text.GetAt(k));
      m_CharOfOffset.push_back(i);
    }
  }
  m_OffsetOfChar.push_back(static_cast<int>(m_Text.size()));
}

CPDF_TextPageFind::~CPDF_TextPageFind() = default;

int CPDF_TextPageFind::MatchAt(int pos) const {
  bool matchCase = (m_Flags & FPDFTEXT_MATCHCASE) != 0;
  int t = pos;
  size_t p = 0;
  const int n = static_cast<int>(m_Text.size());
  while (p < m_Pattern.size()) {
    FX_WCHAR want = m_Pattern[p];
    if (want == ' ') {
      // One pattern blank needs at least one white-space unit and takes the whole run, so "a b"
      // matches "a\r\nb" with length 4, not 3.
      if (t >= n || !FXText_IsSpace(m_Text[t])) return -1;
      while (t < n && FXText_IsSpace(m_Text[t])) ++t;
      ++p;
      continue;
    }
    if (t >= n) return -1;
    FX_WCHAR have = m_Text[t];
    if (matchCase ? have != want : FXText_FoldCase(have) != FXText_FoldCase(want)) return -1;
    ++t;
    ++p;
  }
  return t - pos;
}

bool CPDF_TextPageFind::IsWholeWord(int from, int to) const {
  // An edge fails only when word characters stand on both sides of it. Reads m_Text[from] and
  // m_Text[to - 1], so the range must not be empty.
  if (from > 0 && FXText_IsWordChar(m_Text[from - 1]) && FXText_IsWordChar(m_Text[from]))
    return false;
  if (to < static_cast<int>(m_Text.size()) && FXText_IsWordChar(m_Text[to]) &&
      FXText_IsWordChar(m_Text[to - 1]))
    return false;
  return true;
}

BOOL CPDF_TextPageFind::SetHit(int from, int to) {
  if (to <= from) return FALSE;
  m_HitFrom = from;
  m_HitTo = to;
  m_ResStart = m_CharOfOffset[from];
  // to is exclusive but m_ResEnd inclusive, hence the - 1.
  m_ResEnd = m_CharOfOffset[to - 1];
  return TRUE;
}

BOOL CPDF_TextPageFind::FindFirst(const CFX_WideString& findwhat, int flags, int startPos) {
  // Runs of blanks in the text searched for match any white space.
  m_Pattern.clear();
  for (int i = 0; i < findwhat.GetLength(); ++i) {
    FX_WCHAR ch = findwhat.GetAt(i);
    if (FXText_IsSpace(ch)) {
      // Leading blanks are dropped and inner runs become one blank.
      if (!m_Pattern.empty() && m_Pattern.back() != ' ') m_Pattern.push_back(' ');
    } else {
      m_Pattern.push_back(ch);
    }
  }
  while (!m_Pattern.empty() && m_Pattern.back() == ' ') m_Pattern.pop_back();
  m_Flags = flags;
  m_bStarted = true;
  m_HitFrom = m_HitTo = m_ResStart = m_ResEnd = -1;
  int total = static_cast<int>(m_OffsetOfChar.size()) - 1;
  // total is a valid index, thanks to the extra entry in m_OffsetOfChar, and means the end of the
  // text.
  m_StartPos = startPos < 0 || startPos > total ? total : startPos;
  if (m_Pattern.empty() || m_Text.empty()) return FALSE;
  if (startPos < 0) return TRUE;  // ready for FindPrev from the end
  int from = m_OffsetOfChar[m_StartPos];
  for (int pos = from; pos < static_cast<int>(m_Text.size()); ++pos) {
    int len = MatchAt(pos);
    if (len > 0 && (!(m_Flags & FPDFTEXT_MATCHWHOLEWORD) || IsWholeWord(pos, pos + len)))
      return SetHit(pos, pos + len);
  }
  return FALSE;
}

BOOL CPDF_TextPageFind::FindNext() {
  if (!m_bStarted || m_Pattern.empty()) return FALSE;
  // With "aa" in "aaa" and a hit at 0, consecutive mode resumes at 1 and hits again; otherwise the
  // search resumes at 2 and fails, keeping the old hit.
  int from = m_HitFrom < 0 ? m_OffsetOfChar[m_StartPos]
             : (m_Flags & FPDFTEXT_CONSECUTIVE) ? m_HitFrom + 1
                                                 : m_HitTo;
  for (int pos = from; pos < static_cast<int>(m_Text.size()); ++pos) {
    int len = MatchAt(pos);
    if (len > 0 && (!(m_Flags & FPDFTEXT_MATCHWHOLEWORD) || IsWholeWord(pos, pos + len)))
      return SetHit(pos, pos + len);
  }
  return FALSE;
}

BOOL CPDF_TextPageFind::FindPrev() {
  if (!m_bStarted || m_Pattern.empty()) return FALSE;
  // Hits that end at or before the current hit's start (or the start
  // position when there is no hit yet); consecutive mode also allows hits
  // that start before it.
  int limit = m_HitFrom < 0 ? m_OffsetOfChar[m_StartPos] : m_HitFrom;
  bool overlap = (m_Flags & FPDFTEXT_CONSECUTIVE) != 0;
  for (int pos = std::min(limit, static_cast<int>(m_Text.size())) - 1; pos >= 0; --pos) {
    int len = MatchAt(pos);
    // With "aa" in "aaaa" and the hit at 2, position 1 ends at 3 and is skipped unless overlap is
    // allowed; position 0 ends at 2 and is taken.
    if (len <= 0 || (!overlap && pos + len > limit)) continue;
    if ((m_Flags & FPDFTEXT_MATCHWHOLEWORD) && !IsWholeWord(pos, pos + len)) continue;
    return SetHit(pos, pos + len);
  }
  return FALSE;
}

void CPDF_TextPageFind::GetRectArray(CFX_RectArray& rects) const {
  if (m_ResStart < 0) return;
  m_pTextPage->GetRectArray(m_ResStart, m_ResEnd - m_ResStart + 1, rects);
}
