#include "annot/freetext/CPDE_FreeTextAnnotTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/freetext/freetext_create.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/clipboard.h"

namespace {

// Moves shorter than this are clicks.
constexpr int kDragThreshold = 3;

bool IsFreeTextSelection(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return false;
  CFX_ByteString type;
  pDoc->GetSelectionType(type);
  return type == "FreeTextSelectHandler_TW" || type == "FreeTextSelectHandler_TB" ||
         type == "FreeTextSelectHandler_CO";
}

}  // namespace

CPDE_FreeTextAnnotTWToolHandler::CPDE_FreeTextAnnotTWToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                                                 CPDE_FreeTextAnnotHandler* pHandler)
    : CPDE_FreeTextAnnotToolBase(pApp, pModule, pHandler, CPDE_FreeTextAnnot::kTypewriter) {}

CPDE_FreeTextAnnotTBToolHandler::CPDE_FreeTextAnnotTBToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                                                 CPDE_FreeTextAnnotHandler* pHandler)
    : CPDE_FreeTextAnnotToolBase(pApp, pModule, pHandler, CPDE_FreeTextAnnot::kTextBox) {}

CPDE_FreeTextAnnotCOToolHandler::CPDE_FreeTextAnnotCOToolHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule,
                                                                 CPDE_FreeTextAnnotHandler* pHandler)
    : CPDE_FreeTextAnnotToolBase(pApp, pModule, pHandler, CPDE_FreeTextAnnot::kCallout) {}

void CPDE_FreeTextAnnotToolBase::ActivateProc(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_FreeTextAnnotToolBase*>(userData);
  if (pTool && pTool->m_pApp)
    pTool->m_pApp->SetCurrentTool(pTool, 1, 0);
}

int CPDE_FreeTextAnnotToolBase::EnabledProc(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_FreeTextAnnotToolBase*>(userData);
  return pTool && pTool->m_pApp && pTool->m_pApp->GetActiveDocument() ? pTool->IsEnabled() : 0;
}

int CPDE_FreeTextAnnotToolBase::CurrentProc(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_FreeTextAnnotToolBase*>(userData);
  return pTool && pTool->m_pApp && pTool->m_pApp->GetCurrentTool() == pTool ? 1 : 0;
}

void CPDE_FreeTextAnnotToolBase::OnActivate(int nActivation) {
  (void)nActivation;
  ResetTool();
}

void CPDE_FreeTextAnnotToolBase::OnDeactivate() {
  ResetTool();
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr)
    if (IsFreeTextSelection(pDoc))
      pDoc->ClearSelection(1);
}

void CPDE_FreeTextAnnotToolBase::ResetTool() {
  if (m_bDragging)
    if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
      pBase->ClearDragMark();
  m_bDragging = 0;
  m_pPageView = nullptr;
}

int CPDE_FreeTextAnnotToolBase::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 1;
  if (pDoc->GetDocumentKind() == 1)
    return 0;
  return pDoc->IsAllowed(0x20) ? 1 : 0;
}

int CPDE_FreeTextAnnotToolBase::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  if (nChar == 27 && m_bDragging) {
    ResetTool();
    return 1;
  }
  return MKA_UndoShortcut(m_pApp, nChar);
}

IPDE_SelectionHandler* CPDE_FreeTextAnnotToolBase::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_FreeTextAnnotToolBase::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

int CPDE_FreeTextAnnotToolBase::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView)
    return 0;
  IPDE_PEPage* pPage = pPageView->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  // A press while text is being typed ends that edit first.
  if (IsFreeTextSelection(pDoc)) {
    pDoc->ClearSelection(1);
    return 1;
  }
  FX_RECT page;
  pPageView->GetPageRect(page);
  if (point.x < page.left || point.x >= page.right || point.y < page.top || point.y >= page.bottom)
    return 0;
  // Existing free text takes its own clicks.
  if (pPageView->GetAnnotAtPoint(point.x, point.y, "FreeText"))
    return 1;
  if (m_nKind == CPDE_FreeTextAnnot::kTypewriter) {
    Place(pPageView, point, FX_RECT());
    return 1;
  }
  m_bDragging = 1;
  m_Start = point;
  m_pPageView = pPageView;
  return 1;
}

int CPDE_FreeTextAnnotToolBase::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  // The tool cursor over the page; the call-out shows it while placing and
  // the idle annotation cursor otherwise.
  if (m_nKind != CPDE_FreeTextAnnot::kCallout || m_bDragging)
    MKA_SetWindowCursor(pPageView, kFreeTextToolCursor);
  else
    MKA_SetAnnotCursor(m_pApp, pPageView, 2);
  if (!m_bDragging || pPageView != m_pPageView)
    return 1;
  FX_RECT page;
  pPageView->GetPageRect(page);
  FX_RECT frame(std::min(m_Start.x, point.x), std::min(m_Start.y, point.y), std::max(m_Start.x, point.x),
                std::max(m_Start.y, point.y));
  frame.Intersect(page);
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->SetDragMark(pPageView, frame);
  return 1;
}

int CPDE_FreeTextAnnotToolBase::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!m_bDragging || !m_pPageView || pPageView != m_pPageView) {
    ResetTool();
    return 1;
  }
  const PDE_Point start = m_Start;
  IPDE_PageView* pView = m_pPageView;
  ResetTool();
  FX_RECT rect;
  if (std::abs(point.x - start.x) > kDragThreshold || std::abs(point.y - start.y) > kDragThreshold) {
    FX_RECT page;
    pView->GetPageRect(page);
    rect = FX_RECT(std::min(start.x, point.x), std::min(start.y, point.y), std::max(start.x, point.x),
                   std::max(start.y, point.y));
    rect.Intersect(page);
  }
  if (m_nKind == CPDE_FreeTextAnnot::kCallout && rect.IsEmpty()) {
    // A click: the box ends 40 units left of the point, 100 by 20.
    float x = 0;
    float y = 0;
    pView->DevicePointToPage(start.x, start.y, x, y);
    int l = 0, t = 0, r = 0, b = 0;
    pView->PagePointToDevice(x - 140, y + 20, l, t);
    pView->PagePointToDevice(x - 40, y, r, b);
    rect = FX_RECT(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  }
  Place(pView, start, rect);
  return 1;
}

int CPDE_FreeTextAnnotToolBase::OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  if (!m_bDragging)
    return 0;
  ResetTool();
  return 1;
}

CPDE_FreeTextAnnot* CPDE_FreeTextAnnotToolBase::Place(IPDE_PageView* pPageView, const PDE_Point& point,
                                                      const FX_RECT& rect) {
  if (!pPageView || !m_pModule || !m_pHandler || !IsEnabled())
    return nullptr;
  IPDE_PEPage* pPage = pPageView->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return nullptr;
  CPDE_FreeTextAnnot* pAnnot =
      CreateFreeTextAnnot(pPageView, point, m_nKind, *m_pModule->GetFreeTextFormat(), rect, CFX_WideString(), 1);
  if (!pAnnot)
    return nullptr;
  pDoc->AddSelectedAnnot(pAnnot);
  pDoc->SetFocusAnnot(pAnnot, 0);
  pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
    pMarkup->MarkAnnotCreated(pAnnot);
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, new CPDE_FreeTextAnnotUndo_Create(pPage, pAnnot), 0);
  IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager();
  if (pRegistry && pRegistry->GetInt(u"Keep Tool", u"Keep Tool Selected", 1) != 1)
    if (IPDE_Tool* pAnnotTool = m_pApp->GetToolByName("Annot"))
      m_pApp->SetCurrentTool(pAnnotTool, 1, 0);
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = m_pHandler->KindHandler(m_nKind))
    pKind->BeginEdit(pPageView, pAnnot, 1, 1);
  return pAnnot;
}

int CPDE_FreeTextAnnotPasteHandler::CanPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool)
    pTool->GetName(name);
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  (void)pDoc;
  return name == "Hand" && pActive && pActive->IsAllowed(0x20) && platform::IsClipboardTextAvailable() ? 1 : 0;
}

int CPDE_FreeTextAnnotPasteHandler::DoPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!pDoc || pDoc->GetDocumentKind() == 1 || !m_pModule)
    return 0;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  if (!pPageView)
    return 0;
  FX_RECT page;
  pPageView->GetPageRect(page);
  PDE_Point point;
  point.x = page.left + pPageView->GetPageWidth() / 3;
  point.y = page.top + pPageView->GetPageHeight() / 3;
  const CFX_WideString text = platform::GetClipboardText();
  if (text.IsEmpty())
    return 0;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Typing", 1);
  IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager();
  const int def = m_pApp->IsRTLLanguage();
  const int dir = pRegistry ? pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirection", def) : def;
  const int on = pRegistry ? pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirectionEnabled", def) : def;
  FreeTextFormat* pFormat = m_pModule->GetFreeTextFormat();
  pFormat->nAlign = dir && on ? 2 : 0;
  CPDE_FreeTextAnnot* pAnnot =
      CreateFreeTextAnnot(pPageView, point, CPDE_FreeTextAnnot::kTypewriter, *pFormat, FX_RECT(), text, 0);
  if (pAnnot && pUndo)
    pUndo->AddItem(pDoc, new CPDE_FreeTextAnnotUndo_Create(pAnnot->GetPage(), pAnnot), 0);
  if (pAnnot)
    if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
      pMarkup->MarkAnnotCreated(pAnnot);
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  pDoc->SetModified();
  return pAnnot ? 1 : 0;
}
