/*
 * Finds web and e-mail addresses in a parsed text page and reports each as a URL with the range of
 * page characters it covers. ExtractLinks flattens the page into text units, cuts them into words
 * at white space and hands each word to ParseWord, which yields at most one address. Two index
 * tables lead back from a position in the word to a unit of the page text, and from there to a
 * page character. The getters read the stored results, so ExtractLinks has to run first.
 */
#include "engine/text/CPDF_LinkExtract.h"

#include <algorithm>

#include "engine/text/text_chars.h"

namespace {

// Only the text is folded, so the prefix must be passed in folded form already. Text that ends
// inside the prefix does not match.
bool StartsWithNoCase(const std::u16string& s, size_t at, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (at + i >= s.size() || FXText_FoldCase(s[at + i]) != static_cast<FX_WCHAR>(prefix[i]))
      return false;
  }
  return true;
}

bool IsEmailLocalChar(FX_WCHAR ch) {
  return FXText_IsWordChar(ch) || ch == '.' || ch == '_' || ch == '-' || ch == '+' || ch == '%';
}

bool IsHostChar(FX_WCHAR ch) { return FXText_IsWordChar(ch) || ch == '-' || ch == '.'; }

// Characters that may end an address broken over two lines.
bool ContinuesOnNextLine(FX_WCHAR ch) {
  return ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '=' || ch == '&' ||
         ch == '?' || ch == '#';
}

// Drops punctuation that closes the sentence around an address.
size_t TrimTail(const std::u16string& s, size_t start, size_t end) {
  while (end > start) {
    FX_WCHAR ch = s[end - 1];
    if (ch == '.' || ch == ',' || ch == ';' || ch == ':' || ch == '!' || ch == '?' ||
        ch == '"' || ch == '\'' || ch == '>' || ch == ']' || ch == '}' || ch == 0x201D ||
        ch == 0x2019) {
      --end;
      continue;
    }
    if (ch == ')') {
      // Keep a closing parenthesis that the address itself opened.
      long open = std::count(s.begin() + start, s.begin() + end, u'(');
      long close = std::count(s.begin() + start, s.begin() + end, u')');
      if (close > open) {
        --end;
        continue;
      }
    }
    break;
  }
  return end;
}

}  // namespace

IPDF_LinkExtract* IPDF_LinkExtract::CreateLinkExtract() { return new CPDF_LinkExtract(); }

CPDF_LinkExtract::CPDF_LinkExtract() = default;
CPDF_LinkExtract::~CPDF_LinkExtract() = default;

std::u16string CPDF_LinkExtract::ParseWord(const std::u16string& word, size_t* pStart,
                                           size_t* pLength) {
  // Web address: a scheme or "www." anywhere after leading punctuation.
  for (size_t at = 0; at < word.size(); ++at) {
    const char* schemes[] = {"http://", "https://", "ftp://", "www."};
    for (const char* scheme : schemes) {
      if (!StartsWithNoCase(word, at, scheme)) continue;
      // A prefix in the middle of a longer run of letters, as in "awww.", does not start an
      // address.
      if (at > 0 && FXText_IsWordChar(word[at - 1])) continue;
      size_t prefix = std::char_traits<char>::length(scheme);
      size_t end = TrimTail(word, at, word.size());
      if (end <= at + prefix) continue;
      // The host needs at least one letter or digit.
      if (!FXText_IsWordChar(word[at + prefix])) continue;
      if (scheme[0] == 'w' && std::find(word.begin() + at + prefix, word.begin() + end, u'.') ==
                                  word.begin() + end)
        continue;
      *pStart = at;
      *pLength = end - at;
      std::u16string url = word.substr(at, end - at);
      return scheme[0] == 'w' ? u"http://" + url : url;
    }
  }
  // E-mail address: local@host.tld
  size_t atSign = word.find(u'@');
  if (atSign == std::u16string::npos || atSign == 0) return std::u16string();
  size_t start = atSign;
  while (start > 0 && IsEmailLocalChar(word[start - 1])) --start;
  while (start < atSign && (word[start] == '.' || word[start] == '-')) ++start;
  size_t end = atSign + 1;
  while (end < word.size() && IsHostChar(word[end])) ++end;
  while (end > atSign + 1 && (word[end - 1] == '.' || word[end - 1] == '-')) --end;
  if (start == atSign || end == atSign + 1) return std::u16string();
  std::u16string host = word.substr(atSign + 1, end - atSign - 1);
  size_t dot = host.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0 || host.size() - dot - 1 < 2) return std::u16string();
  for (size_t i = dot + 1; i < host.size(); ++i) {
    if (!((host[i] >= 'a' && host[i] <= 'z') || (host[i] >= 'A' && host[i] <= 'Z')))
      return std::u16string();
  }
  if (host.find(u"..") != std::u16string::npos) return std::u16string();
  *pStart = start;
  *pLength = end - start;
  return u"mailto:" + word.substr(start, end - start);
}

BOOL CPDF_LinkExtract::ExtractLinks(const IPDF_TextPage* pTextPage) {
  m_Links.clear();
  m_bExtracted = FALSE;
  m_pTextPage = pTextPage;
  if (!pTextPage || !pTextPage->IsParsed()) return FALSE;
  // The page text with the character of each text unit.
  std::u16string text;
  // A character may give several units or none, so unit positions and character indices can drift
  // apart.
  std::vector<int> charOf;
  int count = pTextPage->CountChars();
  std::vector<bool> generated;
  for (int i = 0; i < count; ++i) {
    CFX_WideString t = pTextPage->GetPageText(i, 1);
    FPDF_CHAR_INFO info;
    pTextPage->GetCharInfo(i, info);
    for (int k = 0; k < t.GetLength(); ++k) {
      text.push_back(t.GetAt(k));
      charOf.push_back(i);
      generated.push_back(info.m_Flag == FPDFTEXT_CHAR_GENERATED);
    }
  }
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && FXText_IsSpace(text[pos])) ++pos;
    if (pos >= text.size()) break;
    // A word, with the offsets of its units in the page text.
    std::u16string word;
    std::vector<size_t> offsets;
    size_t end = pos;
    while (end < text.size()) {
      if (FXText_IsSpace(text[end])) {
        // An inserted line break inside an address broken after '/' etc.
        bool lineBreak = text[end] == '\r' && generated[end] && end + 2 < text.size() &&
                         text[end + 1] == '\n' && !FXText_IsSpace(text[end + 2]);
        if (!(lineBreak && !word.empty() && ContinuesOnNextLine(word.back()) &&
              (word.find(u"://") != std::u16string::npos ||
               StartsWithNoCase(word, 0, "www.")))) {
          break;
        }
        // Skips the "\r\n" pair without adding it to the word; offsets therefore jumps by two
        // here.
        end += 2;
        continue;
      }
      word.push_back(text[end]);
      offsets.push_back(end);
      ++end;
    }
    size_t start = 0, length = 0;
    std::u16string url = ParseWord(word, &start, &length);
    if (!url.empty()) {
      Link link;
      link.url = url;
      link.start = charOf[offsets[start]];
      link.count = charOf[offsets[start + length - 1]] - link.start + 1;
      m_Links.push_back(link);
    }
    pos = end;
  }
  m_bExtracted = TRUE;
  return TRUE;
}

CFX_WideString CPDF_LinkExtract::GetURL(int index) const {
  if (index < 0 || index >= CountLinks()) return CFX_WideString();
  return CFX_WideString(m_Links[index].url);
}

void CPDF_LinkExtract::GetBoundedSegment(int index, int& start, int& count) const {
  // A bad index leaves start and count as the caller set them.
  if (index < 0 || index >= CountLinks()) return;
  start = m_Links[index].start;
  count = m_Links[index].count;
}

void CPDF_LinkExtract::GetRects(int index, CFX_RectArray& rects) const {
  if (index < 0 || index >= CountLinks() || !m_pTextPage) return;
  m_pTextPage->GetRectArray(m_Links[index].start, m_Links[index].count, rects);
}
