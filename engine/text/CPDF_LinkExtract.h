#pragma once

// The engine's link extractor: splits the page text at white space (a line
// break inside an address that ends in '/', '-', '.', '_', '=', '&', '?' or
// '#' does not end it) and keeps the words that are addresses.

#include <string>
#include <vector>

#include "engine/text/IPDF_LinkExtract.h"

class CPDF_LinkExtract final : public IPDF_LinkExtract {
 public:
  CPDF_LinkExtract();
  ~CPDF_LinkExtract() override;

  BOOL ExtractLinks(const IPDF_TextPage* pTextPage) override;
  BOOL IsExtract() const override { return m_bExtracted; }
  int CountLinks() const override { return static_cast<int>(m_Links.size()); }
  CFX_WideString GetURL(int index) const override;
  void GetBoundedSegment(int index, int& start, int& count) const override;
  void GetRects(int index, CFX_RectArray& rects) const override;

  // The address a word stands for ("http://..." or "mailto:..."), with the
  // offset and length of the part of the word it covers; empty when the word
  // is no address.
  static std::u16string ParseWord(const std::u16string& word, size_t* pStart, size_t* pLength);

 private:
  struct Link {
    std::u16string url;
    int start = 0;
    int count = 0;
  };

  const IPDF_TextPage* m_pTextPage = nullptr;
  BOOL m_bExtracted = FALSE;
  std::vector<Link> m_Links;
};
