#pragma once

// Web and mail addresses in the text of one page (IPDF_TextLink) through
// the engine's link extractor.

#include <memory>

#include "api/IPDF_TextLink.h"

class IPDF_LinkExtract;
class IReader_TextPage;

class CPDE_TextLinkImpl : public IPDF_TextLink {
 public:
  // The factory the host calls (through SetTextServiceFactories).
  static IPDF_TextLink* Create(IReader_TextPage* pTextPage);

  explicit CPDE_TextLinkImpl(IReader_TextPage* pTextPage);
  ~CPDE_TextLinkImpl() override;

  int ExtractLinks() override;
  int CountLinks() override;
  CFX_WideString GetURL(int nIndex) override;
  void GetRects(int nIndex, CFX_ArrayTemplate<CFX_FloatRect>& rects) override;

 private:
  IReader_TextPage* m_pTextPage;
  std::unique_ptr<IPDF_LinkExtract> m_pExtract;
  int m_bExtracted = 0;
};
