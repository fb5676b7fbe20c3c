// Copying the selection of the text selection tool: gathering the selected
// characters of every page into a copy layout and putting it on the
// clipboard as text, HTML and RTF.

#include <algorithm>
#include <cstdlib>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_DataCollector.h"
#include "api/IReader_TextPage.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "app/core/log_file.h"
#include "platform/ui/clipboard.h"
#include "platform/win_window_types.h"
#include "print/text/CPDE_TextSelectTool.h"

namespace {

CFX_WideString WithPlainSpaces(CFX_WideString text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) == 0x00A0)
      text.SetAt(i, u' ');
  }
  return text;
}

void ReportCopiedText(const CFX_WideString& text) {
  if (IReader_DataCollector* pCollector = GetDataCollector())
    pCollector->CollectEvent(u"SelectText", u"Copy", text.c_str());
}

}  // namespace

void CPDE_TextSelectTool::GatherPage(_TEXT_PAGE* pRecord, PDE_CopyLayout& layout) {
  const CPDE_TextPageSelector& sel = pRecord->selector;
  std::vector<std::pair<int, int>> ranges = sel.ranges;
  if (ranges.empty() && sel.wholePage && sel.CountChars() > 0)
    ranges.emplace_back(0, sel.CountChars() - 1);
  CPDF_TextObject* pLast = nullptr;
  for (size_t i = 0; i < ranges.size(); ++i) {
    const int first = std::min(ranges[i].first, ranges[i].second);
    const int last = std::max(ranges[i].first, ranges[i].second);
    m_Writer.GatherRange(pRecord->pTextPage, first, last - first + 1, layout, pLast);
    if (i + 1 < ranges.size() && std::min(ranges[i + 1].first, ranges[i + 1].second) != last + 1)
      CPDE_TextCopyWriter::AppendBreak(layout);
  }
}

int CPDE_TextSelectTool::CopySelection(int nFlags) {
  m_bCopying = 1;
  m_Writer.Reset();
  PDE_CopyLayout layout;
  m_pProgress = CreateProgress();
  if (m_pProgress) {
    m_pProgress->SetRange(0, static_cast<int>(m_SelectedPages.size()));
    m_pProgress->SetText(u"Copy...");
  }
  for (size_t i = 0; i < m_SelectedPages.size(); ++i) {
    if (m_pProgress) {
      m_pProgress->SetPos(static_cast<int>(i));
      m_pProgress->PumpMessages();
      if (m_pProgress->IsCancelled()) {
        m_bAllSelected = 0;
        break;
      }
    }
    _TEXT_PAGE* pRecord = FindPageSelection(m_SelectedPages[i]);
    if (!pRecord || !pRecord->pTextPage)
      break;
    pRecord->pTextPage->SetFlags(m_bCopying);
    if (m_bCopying)
      GatherPage(pRecord, layout);
    pRecord->pTextPage->SetFlags(0);
    if (!layout.runs.empty() && i + 1 < m_SelectedPages.size())
      CPDE_TextCopyWriter::AppendBreak(layout);
  }
  m_bCopying = 0;
  if (!layout.text.IsEmpty() || !layout.runs.empty())
    SetClipboardData(nFlags, layout);
  else
    platform::EmptyClipboard();
  DestroyProgress(m_pProgress);
  m_pProgress = nullptr;
  return 1;
}

void CPDE_TextSelectTool::SetClipboardData(int nFlags, const PDE_CopyLayout& layout) {
  (void)nFlags;
  const CFX_WideString text = WithPlainSpaces(layout.text);
  if (IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr)
    pApp->NotifyDocReserved16(reinterpret_cast<PDE_Value>(m_pDoc));
  ReportCopiedText(text);
  CFX_ByteString rtf;
  CFX_WideString html;
  m_Writer.Write(layout, m_pProgress, rtf, html);
  std::vector<platform::ClipboardItem> items;
  if (!html.IsEmpty()) {
    const CFX_ByteString wrapped = CPDE_TextCopyWriter::WrapHtml(html);
    WriteLogLine(CFX_WideString::FromUTF8(wrapped.c_str(), wrapped.GetLength()));
    items.push_back({platform::kHtmlFormatName, wrapped});
  }
  if (!rtf.IsEmpty()) {
    WriteLogLine(CFX_WideString::FromUTF8(rtf.c_str(), rtf.GetLength()));
    items.push_back({platform::kRichTextFormatName, rtf});
  }
  if (!platform::SetClipboardItems(items, text.IsEmpty() ? nullptr : &text))
    ReportClipboardFailure();
}

void CPDE_TextSelectTool::CopyTextToClipboard(const CFX_WideString& text) {
  const CFX_WideString plain = WithPlainSpaces(text);
  if (IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr)
    pApp->NotifyDocReserved16(reinterpret_cast<PDE_Value>(m_pDoc));
  ReportCopiedText(plain);
  if (!platform::SetClipboardText(plain))
    ReportClipboardFailure();
}

void CPDE_TextSelectTool::ReportClipboardFailure() {
  IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr;
  if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
    pUIMgr->ShowMessageBox(u"Can not open Clipboard.", MB_OK | MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0,
                           nullptr);
}
