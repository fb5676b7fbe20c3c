/*
 * Finds the links in one page's text and hands out their addresses and rectangles by index.
 * ExtractLinks has to succeed first: until then CountLinks returns -1, GetURL an empty string, and
 * GetRects leaves its array alone.
 */
#include "print/text/CPDE_TextLinkImpl.h"

#include "api/IReader_TextPage.h"
#include "engine/text/IPDF_LinkExtract.h"
#include "engine/text/IPDF_TextPage.h"

IPDF_TextLink* CPDE_TextLinkImpl::Create(IReader_TextPage* pTextPage) { return new CPDE_TextLinkImpl(pTextPage); }

CPDE_TextLinkImpl::CPDE_TextLinkImpl(IReader_TextPage* pTextPage)
    : m_pTextPage(pTextPage), m_pExtract(IPDF_LinkExtract::CreateLinkExtract()) {}

CPDE_TextLinkImpl::~CPDE_TextLinkImpl() = default;

int CPDE_TextLinkImpl::ExtractLinks() {
  IPDF_TextPage* pEngine = m_pTextPage ? m_pTextPage->GetEngineTextPage() : nullptr;
  if (!pEngine || !m_pExtract)
    return 0;
  // The other methods use m_pExtract without a null check of their own; they rely on this flag
  // being set after the check above.
  m_bExtracted = m_pExtract->ExtractLinks(pEngine) ? 1 : 0;
  return m_bExtracted;
}

int CPDE_TextLinkImpl::CountLinks() { return m_bExtracted ? m_pExtract->CountLinks() : -1; }

CFX_WideString CPDE_TextLinkImpl::GetURL(int nIndex) {
  if (!m_bExtracted || nIndex < 0 || nIndex >= m_pExtract->CountLinks())
    return CFX_WideString();
  return m_pExtract->GetURL(nIndex);
}

void CPDE_TextLinkImpl::GetRects(int nIndex, CFX_ArrayTemplate<CFX_FloatRect>& rects) {
  if (m_bExtracted && nIndex >= 0 && nIndex < m_pExtract->CountLinks())
    m_pExtract->GetRects(nIndex, rects);
}
