// Web and mail addresses written as plain text on the pages: found per page
// on first use from the page's text, kept until the page's text changes,
// and opened in the user's browser or mail program on a click.

#include <memory>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDF_TextLink.h"
#include "api/IReader_TextPage.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPDF_LinkInfoExt.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/text_services_host.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/shell/shell_routines.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/tool_feedback.h"

namespace {

constexpr UINT kLinkCursor = 6663;
constexpr UINT kMailWarningText = 5334;
constexpr UINT kSecurityWarningCaption = 5396;

}  // namespace

void CPE_Preview::BuildTextLinks(int nPage) {
  IPDE_PEDocument* pDoc = GetDocument();
  if (!pDoc || nPage < 0 || nPage >= GetPageCount())
    return;
  IPDE_PEPage* pPage = pDoc->GetPage(nPage);
  if (!pPage)
    return;
  // A page whose content is still being read has no links yet. Content
  // that takes long to read (it inflates to gigabytes) is read on a worker
  // meanwhile, which closing the document stops: the window goes on
  // answering, and a later move of the pointer finds the links.
  pPage->ParsePageWithoutWaiting();
  if (!pPage->GetPDFPage() || !pPage->IsParsed() || !pPage->GetPDFPage()->PrepareContentWithoutWaiting())
    return;
  // The document's text page of the page and its parse time: a new parse
  // (the page edited or reloaded) makes the links be found again.
  IReader_TextPage* pText = pDoc->GetTextPage(nPage);
  const int stamp = pText ? static_cast<int>(pText->GetParseTime() & 0x7FFFFFFF) | 1 : 1;
  for (auto it = m_TextLinks.rbegin(); it != m_TextLinks.rend(); ++it) {
    if ((*it)->m_nPageIndex != nPage)
      continue;
    if ((*it)->m_nTextStamp == stamp)
      return;
    break;
  }
  std::erase_if(m_TextLinks, [nPage](const std::unique_ptr<CPDF_LinkInfoExt>& p) { return p->m_nPageIndex == nPage; });
  std::unique_ptr<IPDF_TextLink> pFinder(CreateTextLink(pText));
  const bool bFound = pFinder && pFinder->ExtractLinks();
  const int count = bFound ? pFinder->CountLinks() : 0;
  for (int i = 0; i < count; ++i) {
    auto pLink = std::make_unique<CPDF_LinkInfoExt>();
    pLink->m_nPageIndex = nPage;
    pLink->m_wsURL = pFinder->GetURL(i);
    CFX_ArrayTemplate<CFX_FloatRect> rects;
    pFinder->GetRects(i, rects);
    for (int r = 0; r < rects.GetSize(); ++r)
      pLink->m_Rects.push_back(rects[r]);
    pLink->m_nTextStamp = stamp;
    m_TextLinks.push_back(std::move(pLink));
  }
  // A page without links still records its stamp, so it is not searched
  // again on every pointer move.
  if (!count) {
    auto pNone = std::make_unique<CPDF_LinkInfoExt>();
    pNone->m_nKind = 0;
    pNone->m_nPageIndex = nPage;
    pNone->m_nTextStamp = stamp;
    m_TextLinks.push_back(std::move(pNone));
  }
}

CPDF_LinkInfoExt* CPE_Preview::FindTextLinkAt(int x, int y) {
  if (!CPE_Preferences::Get().m_bExtractURL || !m_pViewer)
    return nullptr;
  const int page = PageIndexAtPoint(x, y);
  if (page < 0)
    return nullptr;
  BuildTextLinks(page);
  CPE_ViewPage* pView = GetViewPage(page);
  if (!pView)
    return nullptr;
  float px = 0;
  float py = 0;
  pView->DevicePointToPage(x, y, &px, &py);
  for (const auto& pLink : m_TextLinks) {
    if (pLink->m_nPageIndex != page || pLink->m_nKind != 0xFFFF)
      continue;
    for (const CFX_FloatRect& rect : pLink->m_Rects) {
      if (px >= rect.left && px <= rect.right && py >= rect.bottom && py <= rect.top)
        return pLink.get();
    }
  }
  return nullptr;
}

int CPE_Preview::OpenTextLink(CPDF_LinkInfoExt* pLink) {
  if (!pLink)
    return 0;
  platform::SetWindowResourceCursor(GetSafeHwnd(), kLinkCursor);
  const CFX_WideString url = pLink->m_wsURL;
  const int bMail = LooksLikeMailAddress(url);
  if (bMail && CPE_Preferences::Get().m_bMailWarning) {
    CFX_WideString address = url;
    if (address.Left(7).EqualNoCase(u"mailto:"))
      address = address.Mid(7);
    CFX_WideString text;
    text.Format(LoadLangString("Quillon", kMailWarningText).c_str(), address.c_str());
    CPE_AppImpl* pApp = GetHostApp();
    if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
      pUIMgr->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION, LoadLangString("Quillon", kSecurityWarningCaption),
                             nullptr, 0, GetSafeHwnd());
    return 0;
  }
  // Only web and mail addresses leave the program; the address is one
  // argument of xdg-open, never a command line.
  if (!IsURLPermitted(url))
    return 1;
  const CFX_ByteString bytes = url.UTF8Encode();
  GetProgramStarter()({"xdg-open", std::string(bytes.c_str(), bytes.GetLength())});
  return 1;
}

// The page objects hand the text links to the mouse-pointer handlers.
CDataType* CPE_ViewPage::FindTextLinkAt(int x, int y) { return m_pPreview ? m_pPreview->FindTextLinkAt(x, y) : nullptr; }

int CPE_ViewPage::OpenTextLink(CDataType* pLink) {
  if (!m_pPreview || !pLink || pLink->GetDataType() != "TextLink")
    return 0;
  return m_pPreview->OpenTextLink(static_cast<CPDF_LinkInfoExt*>(pLink));
}
