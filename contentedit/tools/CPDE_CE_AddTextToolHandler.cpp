#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/undo/content_undo_support.h"
#include "text/engine/IFX_EditCombiation.h"

namespace {
constexpr uint32_t kEditFrameColor = 0xAAAAAA;
}

CFX_ByteString& CPDE_CE_AddTextToolHandler::GetName(CFX_ByteString& name) {
  name = "ContentAddTextObj";
  return name;
}

void CPDE_CE_AddTextToolHandler::OnActivate(int nActivation) {
  if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnActivate");
  CPDE_CE_EditToolHandler::OnActivate(nActivation);
  SelectNothing(m_pApp ? m_pApp->GetActiveDocument() : nullptr);
  if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(3);
}

void CPDE_CE_AddTextToolHandler::OnDocumentActivated(IPDE_PEDocument* pDoc) {
  SelectNothing(pDoc);
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pView) return;
  pView->UpdateLayout();
  if (IPDE_PageView* pPageView = pView->GetCurrentPageView()) {
    FX_RECT rect;
    ce_undo::InvalidateDeviceRect(pPageView, pPageView->GetPageRect(rect));
  }
}

int CPDE_CE_AddTextToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnLButtonDown");
  FX_RECT area;
  if (!pPageView || !pPageView->GetPageRect(area).Contains(point.x, point.y)) return 0;
  CPDE_CE_EditToolHandler::OnLButtonDown(pPageView, nFlags, point);
  if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnLButtonDown:Exit");
  return 1;
}

int CPDE_CE_AddTextToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnLButtonUp");
  const int bCapturing = m_bCapturing;
  m_bCapturing = 0;
  CFX_PointF at;
  if (pPageView) pPageView->DevicePointToPage(point.x, point.y, at.x, at.y);
  if (IsEditing()) {
    if (m_pApp)
      m_pApp->WriteLog(
          u"CPDE_CE_AddTextToolHandler::OnLButtonUp : [m_bStartEditing && return CPDE_CE_EditToolHandler::OnLButtonUp] ");
    m_bCapturing = bCapturing;
    return CPDE_CE_EditToolHandler::OnLButtonUp(pPageView, nFlags, point);
  }
  if (m_bTextAdded && m_pReturnTool) {
    IPDE_Tool* pReturn = m_pReturnTool;
    m_bTextAdded = 0;
    if (m_pApp) m_pApp->SetCurrentTool(pReturn, 0, 0);
    return 1;
  }
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_ParaBuilder* pBuilder = pModule ? pModule->GetParaBuilder() : nullptr;
  if (!pPage || !pBuilder) return 1;
  if (pPageView != m_pPageView) {
    m_pPageView = pPageView;
    m_pPage = pPage->GetPDFPage();
    m_pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  }
  // A paragraph one point wide and 14 high, the click 4 points below its top.
  CE_ParaInfo para;
  para.rect = CFX_FloatRect(at.x, at.y - 10, at.x + 1, at.y + 4);
  // AddPara puts it into the page's cached list already (merging the same
  // paragraph into the list again would list it twice).
  pBuilder->AddPara(pDoc, pPage, para, 1, 1);
  m_Targets.clear();
  m_BeginRects.clear();
  if (pBuilder->HitTestParaTargets(pDoc, pPage, 1, at, m_Targets) > 0) {
    if (!BeginContentEdit(m_Targets, pPageView, at, 1)) {
      ResetEditTarget();
      m_Targets.clear();
      m_BeginRects.clear();
      m_bTextAdded = 0;
      if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnLButtonUp Failed in Func: StartEditing");
      return 1;
    }
    SelectTargetAt(pPageView, at);
    if (!m_pPageView) SetActiveTarget(CurrentFocusIndex());
    if (m_pRichEdit->FindEditOfParagraph(pPageView, m_nActiveId)) {
      IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
      pComb->OnMouseDown(at, ShiftDown(), CtrlDown());
      if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) pComb->SetRichFontSize(pTools->GetFontSize());
    }
  }
  if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(3);
  m_pImageDelegate = nullptr;
  m_bTextAdded = 1;
  if (m_pApp) m_pApp->WriteLog(u"CPDE_CE_AddTextToolHandler::OnLButtonUp : [!m_bStartEditing && exit] ");
  return 1;
}

int CPDE_CE_AddTextToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(3);
  if (!IsEditing() || !m_pPageView) return 1;
  CFX_PointF at;
  if (pPageView) pPageView->DevicePointToPage(point.x, point.y, at.x, at.y);
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!m_bCapturing) {
    HitTestFrameHandles(at, pPage ? pPage->GetPageIndex() : 0, nullptr);
  } else if (m_bDragging) {
    DragFrame(point);
  } else if (m_pActiveRect && !m_pActiveRect->IsEmpty()) {
    m_pRichEdit->GetCombination()->OnMouseMove(at, ShiftDown(), CtrlDown());
    InvalidateTargets(pPageView, 0);
  }
  return 1;
}

int CPDE_CE_AddTextToolHandler::OnDraw(IPDE_PageView*, CFX_RenderDevice* pDevice, const CFX_Matrix*) {
  if (m_pPageView && m_pRichEdit) m_pRichEdit->Draw(pDevice, kEditFrameColor);
  return 1;
}
