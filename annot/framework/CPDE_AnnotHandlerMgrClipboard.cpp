// Copy, cut, paste and delete of the selection: clipboard records, the
// paste position (a stored point, a cascade of repeats or the centre of the
// visible page) and deleting comments with their groups.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_UIMgr.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CXML_Element.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

using namespace annot::mgr;

namespace {

// A clipboard record: "Subtype", the kind ("IT", or "FT" of widgets with
// "Sig" read as "Signature") and "Rect".
struct RecordInfo {
  CFX_ByteString type;
  CFX_ByteString kind;
  CFX_FloatRect rect;
};

// Annotation records (elements "Annot" whose children are the dictionary's
// entries), read with the serializer's record queries.
RecordInfo ReadRecord(CXML_Element* pRecord) {
  RecordInfo info;
  if (!pRecord)
    return info;
  GetRecordSubtype(info.type, pRecord);
  GetRecordKind(info.kind, pRecord);
  GetRecordRect(info.rect, pRecord);
  return info;
}

}  // namespace

int CPDE_AnnotHandlerMgr::CanCopy(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!pDoc || pDoc->CountSelectedAnnots() < 1)
    return 0;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler || !pHandler->CanModify(pDoc, pAnnot->GetKindName()) || !pHandler->CanCopy(pAnnot->GetKindName()))
      return 0;
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::DoCopy(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  CopySelection(pDoc);
  return 1;
}

int CPDE_AnnotHandlerMgr::CanDelete(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!pDoc || pDoc->CountSelectedAnnots() < 1 || !SelectionEditable(pDoc))
    return 0;
  return AllHandlers(pDoc, QueryCanDelete) ? 1 : 0;
}

int CPDE_AnnotHandlerMgr::DoDelete(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  DeleteSelection(pDoc, 0);
  return 1;
}

int CPDE_AnnotHandlerMgr::CanCut(IPDE_PEDocument* pDoc, void* pSelection) {
  if (!CanDelete(pDoc, pSelection))
    return 0;
  return AllHandlers(pDoc, QueryCanCut) ? 1 : 0;
}

int CPDE_AnnotHandlerMgr::DoCut(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  CutSelection(pDoc);
  return 1;
}

int CPDE_AnnotHandlerMgr::CanPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr) {
    CFX_ByteString name;
    if (pTool->GetName(name) == "PageEditor_SelectTool")
      return 0;
  }
  IPDE_PageView* pPageView = CurrentPageView(pDoc);
  return pPageView ? CanPasteOnPage(pDoc, pPageView->GetPage()) : 0;
}

int CPDE_AnnotHandlerMgr::DoPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (IPDE_PageView* pPageView = CurrentPageView(pDoc))
    PasteClipboard(pDoc, pPageView->GetPage());
  return 1;
}

void CPDE_AnnotHandlerMgr::CopySelection(IPDE_PEDocument* pDoc) {
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pClipboard || !pClipboard->Open(1))
    return;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      continue;
    if (CXML_Element* pRecord = pHandler->CopyAnnot(pAnnot))
      pClipboard->AddItem(pRecord);
  }
  pClipboard->Close();
}

void CPDE_AnnotHandlerMgr::CutSelection(IPDE_PEDocument* pDoc) {
  CopySelection(pDoc);
  DeleteSelection(pDoc, 1);
}

void CPDE_AnnotHandlerMgr::DeleteSelection(IPDE_PEDocument* pDoc, int bCut) {
  if (!pDoc)
    return;
  NotifyOperationBegin(pDoc, 0);
  std::vector<CReader_Annot*> units;
  int count = 0;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    CReader_Annot* pUnit = pAnnot;
    if (IsComment(pAnnot)) {
      pUnit = m_pMarkup->GetGroupHead(pAnnot);
      if (!pUnit)
        continue;
    }
    if (std::find(units.begin(), units.end(), pUnit) != units.end())
      continue;
    units.push_back(pUnit);
    count += IsComment(pUnit) ? m_pMarkup->CountGroupMembers(pUnit) + 1 : 1;
  }
  {
    UndoGroup group(this, pDoc, bCut || count >= 2, bCut ? annot::kTextCut : annot::kTextDelete);
    // The selection lets go of the annotations before their objects go.
    pDoc->ClearSelectedAnnots();
    for (CReader_Annot* pUnit : units) {
      if (!pDoc->HasAnnot(pUnit))
        continue;
      if (IPDE_AnnotHandler* pHandler = GetHandler(pUnit)) {
        pHandler->OnDelete(pUnit);
        pHandler->DeleteAnnot(pUnit);
      }
    }
  }
  NotifyOperationEnd();
}

int CPDE_AnnotHandlerMgr::CanDeleteSelection(IPDE_PEDocument* pDoc) {
  return AllHandlers(pDoc, QueryCanDelete) ? 1 : 0;
}

int CPDE_AnnotHandlerMgr::CanDeleteAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot || annot::IsLocked(pAnnot))
    return 0;
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler || !pHandler->CanModify(annot::DocumentOf(pAnnot), pAnnot->GetKindName()))
    return 0;
  return pHandler->CanDelete(pAnnot);
}

int CPDE_AnnotHandlerMgr::DeleteAnnot(CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler)
    return 0;
  pHandler->OnDelete(pAnnot);
  return pHandler->DeleteAnnot(pAnnot);
}

int CPDE_AnnotHandlerMgr::CanPasteOnPage(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  if (!pDoc || pDoc->GetDocumentKind() == 1)
    return 0;
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pClipboard || !pClipboard->Open(0))
    return 0;
  int result = pClipboard->GetItemCount() > 0 ? 1 : 0;
  CFX_FloatRect all;
  for (int i = 0; result && i < pClipboard->GetItemCount(); ++i) {
    const RecordInfo info = ReadRecord(pClipboard->GetItem(i));
    IPDE_AnnotHandler* pHandler = FindHandlerByType(info.type);
    if (!pHandler || !pHandler->CanModify(pDoc, info.kind) || !pHandler->CanPaste(info.kind))
      result = 0;
    all = UnionOfPageRects(all, info.rect);
  }
  const CFX_FloatRect page = PageBoxOf(pPage);
  if (result && (all.Width() > page.Width() || all.Height() > page.Height()))
    result = 0;
  pClipboard->Close();
  return result;
}

void CPDE_AnnotHandlerMgr::PasteAt(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, float x, float y) {
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pDoc || !pPage || !pClipboard || !pClipboard->Open(0))
    return;
  CFX_FloatRect all;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i) {
    const RecordInfo info = ReadRecord(pClipboard->GetItem(i));
    if (FindHandlerByType(info.type))
      all = UnionOfPageRects(all, info.rect);
  }
  const CFX_FloatRect placed =
      PushInsidePage(CFX_FloatRect(x, y - all.Height(), x + all.Width(), y), PageBoxOf(pPage));
  const float dx = placed.left - all.left;
  const float dy = placed.top - all.top;
  OperationScope scope(this, pDoc, 7, annot::kTextPaste);
  pDoc->ClearSelectedAnnots();
  CFX_ArrayTemplate<CXML_Element*> records;
  CFX_ArrayTemplate<CReader_Annot*> pasted;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i) {
    CXML_Element* pRecord = pClipboard->GetItem(i);
    const RecordInfo info = ReadRecord(pRecord);
    IPDE_AnnotHandler* pHandler = FindHandlerByType(info.type);
    if (!pHandler)
      continue;
    CFX_FloatRect rect = Shifted(info.rect, dx, dy);
    CReader_Annot* pAnnot = pHandler->PasteAnnot(pRecord, pPage, rect);
    if (!pAnnot)
      continue;
    SelectAnnot(pDoc, pAnnot);
    if (IsComment(pAnnot)) {
      records.Add(pRecord);
      pasted.Add(pAnnot);
    }
  }
  if (pasted.GetSize() > 1 && m_pMarkup)
    m_pMarkup->RelinkPastedGroup(records, pasted);
  pClipboard->GetData(m_PastedDigest);
  pClipboard->Close();
}

void CPDE_AnnotHandlerMgr::PasteClipboard(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pDoc || !pPage || !pClipboard || !pClipboard->Open(0))
    return;
  CFX_FloatRect all;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i)
    all = UnionOfPageRects(all, ReadRecord(pClipboard->GetItem(i)).rect);
  CFX_ByteString digest;
  pClipboard->GetData(digest);
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pPage->GetPageView(pDocView);
  CFX_FloatRect visible;
  if (pPageView)
    pPageView->GetVisiblePageRect(visible);

  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  PDE_Point stored;
  if (pUIMgr && pUIMgr->GetStoredPoint(&stored)) {
    POINT pt{stored.x, stored.y};
    HWND hWnd = pDocView ? pDocView->GetViewerWindow() : nullptr;
    if (hWnd)
      platform::ScreenToClient(hWnd, &pt);
    IPDE_PageView* pUnder = pDocView ? pDocView->GetPageViewAtPoint(pt.x, pt.y) : nullptr;
    if (pUnder) {
      float px = 0;
      float py = 0;
      pUnder->DevicePointToPage(pt.x, pt.y, px, py);
      pClipboard->Close();
      PasteAt(pDoc, pUnder->GetPage(), px, py);
      return;
    }
    pClipboard->Close();
    return;
  }
  const bool bRepeat = !m_PastedDigest.IsEmpty() && digest == m_PastedDigest && m_pPasteDoc == pDoc &&
                       m_nPastePage == pPage->GetPageIndex() && visible.left == m_PasteViewBox.left &&
                       visible.right == m_PasteViewBox.right && visible.top == m_PasteViewBox.top &&
                       visible.bottom == m_PasteViewBox.bottom;
  const float cx = (visible.left + visible.right) / 2;
  const float cy = (visible.top + visible.bottom) / 2;
  if (bRepeat) {
    switch (annot::ViewQuarterTurns(pPageView)) {
      case 0: m_PasteX += 10; m_PasteY -= 10; break;
      case 1: m_PasteX += 10; m_PasteY += 10; break;
      case 2: m_PasteX -= 10; m_PasteY += 10; break;
      case 3: m_PasteX -= 10; m_PasteY -= 10; break;
      default: break;
    }
    if (m_PasteX + all.Width() > visible.right || !(m_PasteY - all.Height() > visible.bottom)) {
      m_PasteX = cx;
      m_PasteY = cy;
    }
  } else {
    m_pPasteDoc = pDoc;
    m_nPastePage = pPage->GetPageIndex();
    m_PasteViewBox = visible;
    m_PasteX = cx;
    m_PasteY = cy;
  }
  pClipboard->Close();
  PasteAt(pDoc, pPage, m_PasteX, m_PasteY);
}

void CPDE_AnnotHandlerMgr::OnDocWillClose(IPDE_PEDocument* pDoc) {
  if (m_pPasteDoc == pDoc) {
    m_pPasteDoc = nullptr;
    m_nPastePage = -1;
    m_PasteViewBox = CFX_FloatRect();
  }
  if (m_pNoticeDoc == pDoc)
    m_pNoticeDoc = nullptr;
  if (m_pPressView && m_pPressView->GetDocView() && m_pPressView->GetDocView()->GetDocument() == pDoc) {
    m_pPressView = nullptr;
    m_pPressAnnot = nullptr;
    m_bLButtonDown = m_bDragging = m_bRButtonDown = 0;
    m_pDragMark->Clear();
  }
}
