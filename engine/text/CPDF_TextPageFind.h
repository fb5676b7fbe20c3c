#pragma once

// The engine's finder over the page text of a text page.

#include <string>
#include <vector>

#include "engine/text/IPDF_TextPageFind.h"

class CPDF_TextPageFind final : public IPDF_TextPageFind {
 public:
  explicit CPDF_TextPageFind(const IPDF_TextPage* pTextPage);
  ~CPDF_TextPageFind() override;

  BOOL FindFirst(const CFX_WideString& findwhat, int flags, int startPos = 0) override;
  BOOL FindNext() override;
  BOOL FindPrev() override;
  void GetRectArray(CFX_RectArray& rects) const override;
  int GetCurOrder() const override { return m_ResStart; }
  int GetMatchedCount() const override { return m_ResStart < 0 ? 0 : m_ResEnd - m_ResStart + 1; }

 private:
  // Length of the text matched at offset pos, or -1.
  int MatchAt(int pos) const;
  bool IsWholeWord(int from, int to) const;
  // Sets the hit for the text range [from, to); FALSE when empty.
  BOOL SetHit(int from, int to);

  const IPDF_TextPage* m_pTextPage;
  std::u16string m_Text;
  std::vector<int> m_CharOfOffset;  // page-text offset -> character index
  std::vector<int> m_OffsetOfChar;  // character index -> page-text offset (n + 1 entries)
  std::u16string m_Pattern;
  int m_Flags = 0;
  bool m_bStarted = false;
  int m_HitFrom = -1, m_HitTo = -1;  // text offsets of the hit
  int m_ResStart = -1, m_ResEnd = -1;  // character indices, inclusive
  int m_StartPos = 0;
};
