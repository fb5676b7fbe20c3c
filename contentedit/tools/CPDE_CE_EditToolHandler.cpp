/*
 * Runs one paragraph edit at a time from mouse input, and draws the frames around it. A left press
 * tries the frame handles first, then the open targets, then the page's paragraphs, and last the
 * image tool. BeginContentEdit builds the rich edit from the targets, and FinishContentEdit ends
 * it and clears the state around it, so changes of page, tool or document go through there.
 * Targets and the edits of the combination are matched by index. m_pActiveRect points into
 * m_Targets, so it has to be reset before that vector is cleared or refilled.
 */
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"

#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_InputMethod.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Toolbar.h"
#include "api/IPDE_Undo.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tools/CPDE_CE_EditInputMethod.h"
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_Notify.h"
#include "contentedit/tools/ce_trace.h"
#include "contentedit/tools/content_edit_utils.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_EditCombiation.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/char_classes.h"

namespace {

constexpr uint32_t kParagraphFrameColor = 0xCACACA;
constexpr uint32_t kLinkedFrameColor = 0x88BFBE;
constexpr uint32_t kEditFrameColor = 0xAAAAAA;
constexpr int kCursorArrow = 0;
constexpr int kCursorIBeam = 3;

CFX_PointF ToPage(IPDE_PageView* pView, const PDE_Point& point) {
  CFX_PointF page;
  if (pView) pView->DevicePointToPage(point.x, point.y, page.x, page.y);
  return page;
}

// Tests in device pixels. The null check also serves the callers, which use the view without
// testing it again once this has returned true.
bool InPageArea(IPDE_PageView* pView, const PDE_Point& point) {
  if (!pView) return false;
  FX_RECT rect;
  pView->GetPageRect(rect);
  return rect.Contains(point.x, point.y) != 0;
}

}  // namespace

// A service that can't be found yet stays null here. ActivateEditTool looks up each missing one
// again, and BeginContentEdit does so for the platform handler and the system fonts.
CPDE_CE_EditToolHandler::CPDE_CE_EditToolHandler(IPDE_App* pApp) : m_pApp(pApp) {
  m_pFormatTools = GetFormatTools(pApp);
  m_pPlatformHandler = GetPlatformHandler(pApp);
  if (IPDE_Toolbar* pToolbar = GetToolbarService(pApp)) m_pSysFonts = pToolbar->GetSysFont();
}

// The input method was given a raw pointer to m_pInputHandler, which dies with this object, so it
// has to let go of it first.
CPDE_CE_EditToolHandler::~CPDE_CE_EditToolHandler() { DetachInputMethod(); }

// Lets go of the previous view's input method before taking the new one, so at most one holds the
// handler. The handler object is made on first use and kept for later edits; a view without an
// input method just leaves typing to the keys.
void CPDE_CE_EditToolHandler::AttachInputMethod(IPDE_PageView* pPageView) {
  DetachInputMethod();
  m_pInputMethod = pPageView ? static_cast<IPDE_InputMethod*>(pPageView->GetInputMethod()) : nullptr;
  if (!m_pInputMethod) return;
  if (!m_pInputHandler) m_pInputHandler = std::make_unique<CPDE_CE_EditInputMethod>(this);
  m_pInputMethod->SetHandler(m_pInputHandler.get());
  m_pInputMethod->Activate();
}

// Deactivation comes before the handler is cleared, so the handler is still in place while the
// input method shuts down. Nulling the pointer makes a second call do nothing, which
// FinishContentEdit and the destructor rely on.
void CPDE_CE_EditToolHandler::DetachInputMethod() {
  if (!m_pInputMethod) return;
  m_pInputMethod->Deactivate();
  m_pInputMethod->ClearHandler();
  m_pInputMethod = nullptr;
}

CFX_ByteString& CPDE_CE_EditToolHandler::GetName(CFX_ByteString& name) {
  name = "EditTextAndImages";
  return name;
}

CFX_ByteString& CPDE_CE_EditToolHandler::GetType(CFX_ByteString& type) {
  type = SelectionType();
  return type;
}

IPDE_SelectionHandler* CPDE_CE_EditToolHandler::GetToolSelectionHandler() {
  // The name is a fixed literal and not SelectionType(), so a derived tool with its own selection
  // type still finds the same registered handler unless it overrides this method too. Without a
  // registered handler the tool serves as its own.
  IPDE_SelectionHandler* pHandler = m_pApp ? m_pApp->GetSelectionHandler("Edit Touchup") : nullptr;
  return pHandler ? pHandler : this;
}

IPDE_Module* CPDE_CE_EditToolHandler::GetModule() {
  // Only a module that was found is remembered; a failed lookup is tried again on the next call.
  if (!m_pModule && m_pApp) m_pModule = m_pApp->GetModuleByName("EditContent");
  return m_pModule;
}

int CPDE_CE_EditToolHandler::IsEditing() const {
  // The rich edit object alone doesn't count, because BeginContentEdit creates it before it knows
  // whether the edit opens. A result of 1 therefore promises that both m_pRichEdit and its
  // combination can be used without a further null check.
  return m_pRichEdit && m_pRichEdit->GetCombination() ? 1 : 0;
}

bool CPDE_CE_EditToolHandler::ShiftDown() const {
  return m_pPlatformHandler && m_pPlatformHandler->IsShiftKeyDown();
}
bool CPDE_CE_EditToolHandler::CtrlDown() const { return m_pPlatformHandler && m_pPlatformHandler->IsCtrlKeyDown(); }
bool CPDE_CE_EditToolHandler::AltDown() const { return m_pPlatformHandler && m_pPlatformHandler->IsAltKeyDown(); }

void CPDE_CE_EditToolHandler::SelectNothing(IPDE_PEDocument* pDoc) {
  // Sets a selection of this tool's type with no data, so the document's selection belongs to the
  // tool although no object is selected.
  if (pDoc) pDoc->SetSelection(SelectionType(), nullptr);
}

IPDE_PEDocument* CPDE_CE_EditToolHandler::EditedDocument() const {
  // The rich edit is the fallback because m_pPageView can be null while an edit is open, for
  // example after SetActiveTarget found no view for the target's page.
  IPDE_PEPage* pPage = m_pPageView ? m_pPageView->GetPage() : nullptr;
  if (IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr) return pDoc;
  return m_pRichEdit ? m_pRichEdit->GetDocument() : nullptr;
}

int CPDE_CE_EditToolHandler::CurrentFocusIndex() const {
  IFX_EditCombiation* pComb = m_pRichEdit ? m_pRichEdit->GetCombination() : nullptr;
  // With nothing open this gives 0, not -1. Passing it on to SetActiveTarget is harmless then,
  // since an empty target list rejects every index.
  return pComb ? pComb->GetFocusIndex() : 0;
}

// Activation ---------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::OnActivate(int) {
  if (m_pApp) m_pApp->WriteLog(u"EditTool::OnActivate ");
  m_pImageDelegate = nullptr;
  ActivateEditTool();
}

void CPDE_CE_EditToolHandler::ActivateEditTool() {
  if (!m_pPlatformHandler) m_pPlatformHandler = GetPlatformHandler(m_pApp);
  if (!m_pFormatTools) m_pFormatTools = GetFormatTools(m_pApp);
  if (!m_pSysFonts)
    if (IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp)) m_pSysFonts = pToolbar->GetSysFont();
  if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(kCursorIBeam);
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp); pTools && pModule && pModule->GetNotify())
    pTools->SetNotify(pModule->GetNotify());
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc) return;
  SelectNothing(pDoc);
  if (IPDE_DocView* pView = pDoc->GetActiveDocView()) {
    pView->UpdateLayout();
    if (IPDE_PageView* pPageView = pView->GetCurrentPageView())
      if (HWND hWnd = pPageView->GetWindowHandle()) platform::InvalidateRect(hWnd, nullptr);
  }
}

void CPDE_CE_EditToolHandler::OnDeactivate() {
  m_pImageDelegate = nullptr;
  m_pReturnTool = nullptr;
  DeactivateEditTool();
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  // Taken away only while it is still this module's, so a notify that was installed by somebody
  // else in the meantime stays in place.
  if (pTools && pModule && pTools->GetNotify() == pModule->GetNotify()) pTools->SetNotify(nullptr);
}

void CPDE_CE_EditToolHandler::DeactivateEditTool() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  SelectNothing(pDoc);
  if (IsEditing()) FinishContentEdit(0);
  // Ending an edit leaves m_pPageView null and repaints by itself, so this branch runs only when
  // no edit was open.
  if (m_pPageView && pDoc) {
    if (IPDE_DocView* pView = pDoc->GetActiveDocView()) pView->UpdateLayout();
    if (HWND hWnd = m_pPageView->GetWindowHandle()) platform::InvalidateRect(hWnd, nullptr);
  }
  ResetEditTarget();
  m_pPageView = nullptr;
  m_pPDFDoc = nullptr;
}

int CPDE_CE_EditToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(8) ? 1 : 0;
}

void CPDE_CE_EditToolHandler::EndEditForDocument(IPDE_PEDocument* pDoc) {
  // A given document ends the edit only when the edited page view shows it, so closing one
  // document leaves an edit in another alone. Null skips the test and ends whatever is open.
  if (pDoc) {
    if (!m_pPageView) return;
    IPDE_PEPage* pPage = m_pPageView->GetPage();
    if (!pPage || pPage->GetDocument() != pDoc) return;
  }
  FinishContentEdit(0);
  m_pPageView = nullptr;
  m_pPDFDoc = nullptr;
  // The image tool's page view goes as well, so that it doesn't keep pointing to a view of the
  // document that is being left.
  if (CPDE_CE_Module* pModule = GetCEModule(m_pApp); pModule && pModule->GetImageTool())
    pModule->GetImageTool()->SetPageView(nullptr);
  m_pImageDelegate = nullptr;
}

void CPDE_CE_EditToolHandler::OnDocumentActivated(IPDE_PEDocument* pDoc) {
  SelectNothing(pDoc);
  m_pImageDelegate = nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pView) return;
  pView->UpdateLayout();
  if (IPDE_PageView* pPageView = pView->GetCurrentPageView()) {
    FX_RECT rect;
    ce_undo::InvalidateDeviceRect(pPageView, pPageView->GetPageRect(rect));
  }
}

// Opening and ending paragraph edits ----------------------------------------------------------------

int CPDE_CE_EditToolHandler::BeginContentEdit(std::vector<CE_ParaTarget>& targets, IPDE_PageView* pPageView,
                                              const CFX_PointF& point, int bNewParagraph) {
  // Drops an earlier rich edit without ending it, so the caller must have called FinishContentEdit
  // before if its text is to be written back. OnLButtonDown does this ahead of its hit test.
  m_pRichEdit.reset();
  CE_TraceScope trace(m_pApp, u"EditTool::BeginContentEdit ");
  if (!m_pPlatformHandler) m_pPlatformHandler = GetPlatformHandler(m_pApp);
  if (!m_pSysFonts)
    if (IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp)) m_pSysFonts = pToolbar->GetSysFont();
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  // The document handle kept from the press comes first and the page's document is the fallback.
  // The handle has to be filled in before the font map is fetched, because the map is looked up by
  // it.
  IPDE_PEDocument* pDoc = m_pApp && m_pPDFDoc ? m_pApp->GetDocumentByHandle(m_pPDFDoc) : nullptr;
  if (!pDoc && pPage) pDoc = pPage->GetDocument();
  if (!m_pPDFDoc && pDoc) m_pPDFDoc = pDoc->GetPDFDocument();
  m_pFontMap = m_pApp ? m_pApp->GetFontMap(m_pPDFDoc) : nullptr;
  std::vector<ParaEditContext> contexts;
  MakeParaEditContexts(m_pApp, pDoc, m_pPlatformHandler, m_pSysFonts, 0, targets, contexts);
  m_pRichEdit = std::make_unique<CPDE_CE_ParaRichEdit>(m_pApp, m_pFontMap);
  // Without contexts or a font map BeginEdit isn't called at all. The empty rich edit then takes
  // the same failure path as an edit that refused to open.
  if (!contexts.empty() && m_pFontMap && m_pRichEdit->BeginEdit(contexts, pPageView, point, bNewParagraph)) {
    CFX_ByteString type;
    if (pDoc && pDoc->GetSelectionType(type) != SelectionType()) SelectNothing(pDoc);
    if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) {
      std::vector<CFX_WideString> names;
      for (const CFX_ByteString& name : m_pRichEdit->GetExtraFontNames()) names.push_back(name.UTF8Decode());
      pTools->SetFontNames(names);
    }
    // The starting rectangles let FinishContentEdit tell whether the frames ended up somewhere
    // else. A null edit adds no entry, so the counts differ later and the frames can't be taken as
    // unchanged.
    m_BeginRects.clear();
    IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
    for (int i = 0; pComb && i < pComb->GetEditCount(); ++i)
      if (IFX_Edit* pEdit = pComb->GetEdit(i)) m_BeginRects.push_back(pEdit->GetContentRect());
    // The targets still hold the frames from the hit test. They take over the laid-out content
    // first, so that the repaint below covers what the edits will draw.
    SyncTargetRects(0);
    InvalidateTargets(pPageView, 0);
    m_bEditOpen = 1;
    AttachInputMethod(pPageView);
  } else {
    // This also clears m_Targets. A caller that passed that vector as the argument, as
    // OnLButtonDown does, gets it back empty when the result is 0.
    FinishContentEdit(0);
    ResetEditTarget();
    m_bEditOpen = 0;
  }
  return m_bEditOpen;
}

void CPDE_CE_EditToolHandler::ForgetEditUndo() {
  // EditedDocument needs the page view or the rich edit, so this has to run before either is
  // dropped. The two lists hold plain pointers and are only emptied here; nothing is deleted
  // through them.
  if (m_pRichEdit) m_pRichEdit->GetRunUndo().RemoveAll(m_pApp, EditedDocument());
  m_UndoItems.clear();
  m_UndoGroups.clear();
}

void CPDE_CE_EditToolHandler::FinishContentEdit(int bDiscard) {
  // The input method lets go first, so composed text can't reach an edit that is being taken down.
  // The undo steps follow while the document can still be found. With no rich edit the rest still
  // repaints and resets the state, so the call is also good for cleaning up after a failed start.
  DetachInputMethod();
  ForgetEditUndo();
  CE_TraceScope trace(m_pApp, u"EditTool::FinishContentEdit");
  if (m_pRichEdit) {
    if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) {
      std::vector<CFX_WideString> names;
      for (const CFX_ByteString& name : m_pRichEdit->GetExtraFontNames()) names.push_back(name.UTF8Decode());
      pTools->SetFontItems(names);
    }
    IFX_EditCombiation* pComb = m_pRichEdit->GetCombination();
    // A frame that was dragged and put back shouldn't count as changed. The flag is cleared only
    // if every side of every edit is less than 1 page unit from its start: left 72 to 72.4 is the
    // same, right 300 to 301 is a change. The flag is only ever lowered here, and it stays as it
    // is when targets and edits differ in number.
    if (pComb && static_cast<int>(m_Targets.size()) == pComb->GetEditCount() && m_bFramesChanged) {
      bool same = static_cast<int>(m_BeginRects.size()) == pComb->GetEditCount();
      for (int i = 0; same && i < pComb->GetEditCount(); ++i) {
        const CFX_FloatRect now = pComb->GetEdit(i)->GetContentRect();
        const CFX_FloatRect& was = m_BeginRects[static_cast<size_t>(i)];
        same = std::fabs(now.left - was.left) < 1 && std::fabs(now.right - was.right) < 1 &&
               std::fabs(now.bottom - was.bottom) < 1 && std::fabs(now.top - was.top) < 1;
      }
      m_bFramesChanged = same ? 0 : 1;
    }
    // The rich edit must know about the frames before EndEdit, which ends the edit with that
    // setting; the flag is reset only afterwards for the next edit.
    m_pRichEdit->SetBoxesChanged(m_bFramesChanged);
    m_pRichEdit->EndEdit(bDiscard);
    m_bFramesChanged = 0;
    m_pRichEdit->SetCaretHidden(0);
  }
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr) {
    pView->UpdateLayout();
    FX_RECT rect;
    ce_undo::InvalidateDeviceRect(pPageView, pPageView->GetPageRect(rect));
  }
  // The edited page need not be the current one, for instance after scrolling. It is repainted
  // separately, or the old frame would stay on it.
  if (m_pPageView && m_pPageView != (pView ? pView->GetCurrentPageView() : nullptr)) {
    FX_RECT rect;
    ce_undo::InvalidateDeviceRect(m_pPageView, m_pPageView->GetPageRect(rect));
  }
  m_pRichEdit.reset();
  // Has to come before the targets are cleared, because m_pActiveRect points to a frame inside
  // them.
  ResetEditTarget();
  m_Targets.clear();
  m_BeginRects.clear();
  m_bEditOpen = 0;
}

// Targets ---------------------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::SetActiveTarget(int index) {
  // An index out of range leaves the earlier target active and doesn't clear it.
  if (index < 0 || index >= static_cast<int>(m_Targets.size())) return;
  CE_ParaTarget& target = m_Targets[static_cast<size_t>(index)];
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  // The view follows the target's page, so choosing a linked paragraph on another page also
  // switches m_pPageView. It becomes null when there is no active view or the target has no page.
  m_pPageView = pView && target.page ? pView->GetPageView(target.page->GetPageIndex()) : nullptr;
  m_pPage = target.page ? target.page->GetPDFPage() : nullptr;
  // This is the address of the element itself, so later changes to the frame show through it, but
  // it is good only until m_Targets is changed in size.
  m_pActiveRect = &target.frame;
  m_nActiveId = target.para.id;
}

void CPDE_CE_EditToolHandler::SelectTargetAt(IPDE_PageView* pPageView, const CFX_PointF& point) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  // Remembers the first target on this page as a fallback. Where frames overlap, the lowest index
  // wins.
  int first = -1;
  for (size_t i = 0; i < m_Targets.size(); ++i) {
    if (m_Targets[i].page != pPage) continue;
    if (first < 0) first = static_cast<int>(i);
    CFX_FloatRect frame = m_Targets[i].frame;
    frame.Normalize();
    if (frame.Contains(point)) {
      SetActiveTarget(static_cast<int>(i));
      return;
    }
  }
  // A single target is chosen even if the point misses its frame. With two or more a miss would be
  // a guess, so the active target stays.
  if (m_Targets.size() < 2 && first >= 0) SetActiveTarget(first);
}

void CPDE_CE_EditToolHandler::ResetEditTarget() {
  m_pActiveRect = nullptr;
  m_nActiveId = -1;
  // Callers that go on working with the page must set the view again, as OnLButtonDown does after
  // each reset. m_pPage, the document handle and the targets are left alone.
  m_pPageView = nullptr;
}

void CPDE_CE_EditToolHandler::SyncTargetRects(int bReanchor) {
  IFX_EditCombiation* pComb = m_pRichEdit ? m_pRichEdit->GetCombination() : nullptr;
  if (!pComb) return;
  for (size_t i = 0; i < m_Targets.size(); ++i) {
    IFX_Edit* pEdit = pComb->GetEdit(static_cast<int>(i));
    if (!pEdit) continue;
    CE_ParaTarget& target = m_Targets[i];
    // The old frame is kept for two uses: as the anchor for the shift below, and as the area to
    // repaint where the paragraph used to be.
    target.previousFrame = target.frame;
    CFX_FloatRect content = pEdit->GetContentRect();
    // While the border is dragged, a frame wider than its text keeps its width. A frame 200 wide
    // around content 150 wide at left 80 gets right 280 instead of 230.
    if (m_bDragging && m_nHandle == 9 && target.frame.Width() > content.Width())
      content.right = content.left + target.frame.Width();
    // Content that runs below the page's zero line has its frame cut there; the edit itself isn't
    // moved.
    if (content.bottom < 0) content.bottom = 0;
    target.frame = content;
    if (bReanchor) {
      CFX_FloatRect plate = pEdit->GetPlateRect();
      // Moves the plate by the distance the top-left corner has strayed. If the top was 700 and
      // the reflowed content has 706, dy is -6 and the plate goes down by 6. The content is then
      // read again from the edit, since the rectangle fetched above is out of date.
      const float dx = target.previousFrame.left - content.left;
      const float dy = target.previousFrame.top - content.top;
      if (std::fabs(dx) >= 0.000001f || std::fabs(dy) >= 0.000001f) {
        plate.Translate(dx, dy);
        pEdit->SetPlateRect(plate, 1, 0);
        m_pRichEdit->SetParagraphPlateRect(target.para.id, plate);
        target.frame = pEdit->GetContentRect();
        if (target.frame.bottom < 0) target.frame.bottom = 0;
      }
    }
    m_pRichEdit->SetParagraphContentRect(target.para.id, target.frame);
  }
}

void CPDE_CE_EditToolHandler::InvalidateTargets(IPDE_PageView* pPageView, int bIncludePrevious) {
  if (!pPageView) return;
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr) pView->UpdateLayout();
  IPDE_PEPage* pPage = pPageView->GetPage();
  // An empty paragraph can have a rectangle without area, which would repaint nothing, so it is
  // given 3 units on each side.
  auto grown = [](CFX_FloatRect r) {
    r.Normalize();
    if (r.IsEmpty()) r.Inflate(3, 3);
    return r;
  };
  for (const CE_ParaTarget& target : m_Targets) {
    if (target.page != pPage) continue;
    CFX_FloatRect area = grown(target.frame);
    if (bIncludePrevious) area.Union(grown(target.previousFrame));
    FX_RECT device = ce_undo::PageRectToDevice(pPageView, area, 0);
    // A thin area can still come out empty in device pixels at a small zoom, so it is converted
    // again with a margin. The 10 pixels added afterwards cover what is drawn outside the text,
    // such as the frame line.
    if (device.IsEmpty()) device = ce_undo::PageRectToDevice(pPageView, area, 3);
    device.left -= 10;
    device.top -= 10;
    device.right += 10;
    device.bottom += 10;
    ce_undo::InvalidateDeviceRect(pPageView, device);
  }
}

void CPDE_CE_EditToolHandler::InvalidateTypedTargets(IPDE_PageView* pPageView, int nFocusBefore) {
  if (!pPageView) return;
  IPDE_PEPage* pPage = pPageView->GetPage();
  const int nFocus = CurrentFocusIndex();
  for (size_t i = 0; i < m_Targets.size(); ++i) {
    const CE_ParaTarget& target = m_Targets[i];
    if (target.page != pPage) continue;
    const int index = static_cast<int>(i);
    // A box is skipped only if it neither has nor had the focus and its frame moved less than
    // 0.01. Typing in box 0 thus leaves a linked box 1 alone until its frame really changes.
    if (index != nFocus && index != nFocusBefore && ParaRectsEqual(target.frame, target.previousFrame, 0.01f)) continue;
    CFX_FloatRect area = target.frame;
    area.Normalize();
    CFX_FloatRect previous = target.previousFrame;
    previous.Normalize();
    area.Union(previous);
    if (area.IsEmpty()) area.Inflate(3, 3);
    FX_RECT device = ce_undo::PageRectToDevice(pPageView, area, 0);
    if (device.IsEmpty()) device = ce_undo::PageRectToDevice(pPageView, area, 3);
    device.left -= 10;
    device.top -= 10;
    device.right += 10;
    device.bottom += 10;
    ce_undo::InvalidateDeviceRect(pPageView, device);
  }
}

bool CPDE_CE_EditToolHandler::IsTargetId(int32_t id) const {
  for (const CE_ParaTarget& t : m_Targets)
    if (t.para.id == id) return true;
  return false;
}

bool CPDE_CE_EditToolHandler::IsTargetRect(const CFX_FloatRect& rect) const {
  // Link members are known here by rectangle, so they are compared with the paragraph's own
  // rectangle and not with the frame, which follows the typing. The tolerance of 2 allows for
  // small differences between the two.
  for (const CE_ParaTarget& t : m_Targets)
    if (ParaRectsEqual(t.para.rect, rect, 2.0f)) return true;
  return false;
}

bool CPDE_CE_EditToolHandler::HasTarget(IPDE_PEPage* pPage, int32_t id) const {
  for (const CE_ParaTarget& t : m_Targets)
    if (t.page == pPage && t.para.id == id) return true;
  return false;
}

// Mouse ------------------------------------------------------------------------------------------

int CPDE_CE_EditToolHandler::RouteToImageTool(IPDE_PageView* pPageView, UINT, const PDE_Point& point, int bForce) {
  // A delegate that is already set keeps the input without a new hit test, wherever the point is.
  // With bForce the objects under the point are tested again.
  if (m_pImageDelegate && !bForce) return 1;
  if (!InPageArea(pPageView, point)) return 0;
  IPDE_PEPage* pPage = pPageView->GetPage();
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return 0;
  const CFX_PointF at = ToPage(pPageView, point);
  for (FX_POSITION pos = pPDFPage->GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* pObj = pPDFPage->GetNextObject(pos);
    if (!pObj) continue;
    CFX_FloatRect box = pObj->GetRect();
    box.Normalize();
    if (!box.Contains(at)) continue;
    // The first object in page order whose box holds the point settles the matter. Upright text
    // gives 0 even if an image further on in the list covers the same point.
    bool take = pObj->GetType() != PDFPAGE_TEXT;
    if (!take) {
      const float* m = pObj->m_TextState.GetMatrix();
      // Values off the diagonal mean turned or slanted text, which the paragraph edit doesn't
      // take. With 1, 0, 0, 1 the text is upright and stays here; 0, 1, -1, 0 is a quarter turn
      // and goes to the image tool.
      take = m && (m[1] != 0 || m[2] != 0);
    }
    if (!take) return 0;
    CPDE_CE_Module* pModule = GetCEModule(m_pApp);
    m_pImageDelegate = pModule ? pModule->GetImageTool() : nullptr;
    if (m_pImageDelegate) m_pImageDelegate->SetImagesOnly(0);
    return m_pImageDelegate ? 1 : 0;
  }
  return 0;
}

void CPDE_CE_EditToolHandler::OpenEditAt(IPDE_PageView* pPageView, const CFX_PointF& point, UINT nFlags) {
  IFX_EditCombiation* pComb = m_pRichEdit ? m_pRichEdit->GetCombination() : nullptr;
  if (!pComb) return;
  // The press's own key state first: the global one may lag behind it.
  pComb->OnMouseDown(point, (nFlags & MK_SHIFT) || ShiftDown(), (nFlags & MK_CONTROL) || CtrlDown());
  if (HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr) platform::SetFocus(hWnd);
}

int CPDE_CE_EditToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  // A press beside the page isn't handled, and it leaves an open edit open.
  if (!InPageArea(pPageView, point)) return 0;
  CE_TraceScope trace(m_pApp, u"EditTool::OnLButtonDown ");
  const CFX_PointF at = ToPage(pPageView, point);
  if (IsEditing() && m_pActiveRect) m_pRichEdit->SetCaretHidden(0);
  // An edit belongs to the page view it was opened from, so a press in another one ends it before
  // the page and document are switched. The branch also runs when the view was reset to null,
  // which fills those fields again.
  if (pPageView != m_pPageView) {
    if (IsEditing()) FinishContentEdit(0);
    ResetEditTarget();
    m_pPageView = pPageView;
    IPDE_PEPage* pPage = pPageView->GetPage();
    m_pPage = pPage ? pPage->GetPDFPage() : nullptr;
    IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
    m_pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  }
  m_bCapturing = 1;
  m_bDragging = 0;
  m_bColorChosen = 0;
  // OnLButtonUp passes this rectangle on even if the mouse never moved, so one left from an
  // earlier drag would be applied to the new press.
  m_DragRect = FX_RECT();
  IPDE_PEPage* pPage = pPageView->GetPage();
  const int nPageIndex = pPage ? pPage->GetPageIndex() : 0;
  int32_t hitId = -1;
  HitTestFrameHandles(at, nPageIndex, &hitId);
  // The hit test leaves its result in m_nHandle. Handles come before text, because they lie on the
  // frame and would otherwise be lost to the paragraph or object below them.
  if (m_nHandle) {
    m_nHitId = hitId;
    m_bDragging = 1;
    if (m_pRichEdit) m_pRichEdit->SetCaretHidden(1);
    m_PressPoint = point;
    m_pImageDelegate = nullptr;
    trace.Dismiss();
    return 1;
  }
  m_nHitId = -1;
  for (size_t i = 0; IsEditing() && i < m_Targets.size(); ++i) {
    CE_ParaTarget& target = m_Targets[i];
    if (target.page != pPage) continue;
    FX_RECT device = ce_undo::PageRectToDevice(pPageView, target.frame, 0);
    if (!device.Contains(point.x, point.y)) continue;
    // A press in a box that isn't active makes it active first. If the rich edit has no edit for
    // it in this page view, the next target is tried, and in the end the press counts as outside.
    bool inside = target.para.id == m_nActiveId;
    if (!inside) {
      SelectTargetAt(pPageView, at);
      inside = m_pRichEdit->FindEditOfParagraph(pPageView, m_nActiveId) != nullptr;
    }
    if (!inside) continue;
    OpenEditAt(pPageView, at, nFlags);
    SetActiveTarget(static_cast<int>(i));
    m_pImageDelegate = nullptr;
    trace.Dismiss();
    return 1;
  }
  // A press outside the open edit ends it and opens what lies there.
  if (IsEditing()) FinishContentEdit(0);
  // The reset has cleared the page view, and ending the edit does the same, so both view and page
  // are set again before the new hit test.
  ResetEditTarget();
  m_pPageView = pPageView;
  m_pPage = pPage ? pPage->GetPDFPage() : nullptr;
  m_Targets.clear();
  m_BeginRects.clear();
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_ParaBuilder* pBuilder = pModule ? pModule->GetParaBuilder() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (pBuilder && pBuilder->HitTestParaTargets(pDoc, pPage, 1, at, m_Targets) > 0) {
    // When the paragraphs were hit but can't be opened, the press still counts as handled and
    // isn't passed on to the image tool.
    if (!BeginContentEdit(m_Targets, pPageView, at, 0)) {
      ResetEditTarget();
      m_Targets.clear();
      m_BeginRects.clear();
      trace.Dismiss();
      return 1;
    }
    m_pImageDelegate = nullptr;
    SelectTargetAt(pPageView, at);
    // SelectTargetAt can leave the view null if the active document's view has none for that page;
    // the target with the focus is tried instead.
    if (!m_pPageView) SetActiveTarget(CurrentFocusIndex());
    if (m_pRichEdit->FindEditOfParagraph(pPageView, m_nActiveId)) OpenEditAt(pPageView, at, nFlags);
    return 1;
  }
  m_Targets.clear();
  // A delegate still set from an earlier press takes this one too (it lets
  // go of its selection); a result of 0 ends the hand-over.
  if (RouteToImageTool(pPageView, nFlags, point, 0) && m_pImageDelegate) {
    if (!m_pImageDelegate->OnLButtonDown(pPageView, nFlags, point)) m_pImageDelegate = nullptr;
  }
  return 1;
}

int CPDE_CE_EditToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  CE_TraceScope trace(m_pApp, u"EditTool::OnLButtonUp ");
  // With an edit open this ends either a text selection or a frame drag. The capture flag keeps a
  // release that had no press on this page from resizing anything.
  if (m_bCapturing && m_pRichEdit) {
    if (m_pPageView) {
      CFX_FloatRect frame;
      m_pPageView->DeviceRectToPage(m_DragRect.left, m_DragRect.top, m_DragRect.right, m_DragRect.bottom, frame);
      // Device y runs downwards and page y upwards, and a drag may go in any direction, so the
      // sides can arrive swapped.
      frame.Normalize();
      ApplyFrameResize(frame);
    }
    // Tested again because the resize has run in between. The format tools then show what is at
    // the new caret or selection.
    if (m_pRichEdit && m_pRichEdit->GetCombination()) SetFormatInfoFormTexts(CurrentFocusIndex());
  } else if (RouteToImageTool(pPageView, nFlags, point, 0) && m_pImageDelegate) {
    // Cleared before the call because this path returns directly, and the tool would otherwise go
    // on capturing the mouse.
    m_bCapturing = 0;
    trace.Dismiss();
    return m_pImageDelegate->OnLButtonUp(pPageView, nFlags, point);
  }
  m_bCapturing = 0;
  return 1;
}

int CPDE_CE_EditToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  CE_TraceScope trace(m_pApp, u"EditTool::OnLButtonDblClk ");
  if (RouteToImageTool(pPageView, nFlags, point, 0) && m_pImageDelegate) {
    trace.Dismiss();
    return m_pImageDelegate->OnLButtonDblClk(pPageView, nFlags, point);
  }
  if (!IsEditing() || !m_pPageView) return 1;
  const CFX_PointF at = ToPage(pPageView, point);
  IFX_Edit* pEdit = m_pRichEdit->FindEditAt(pPageView, at, nullptr);
  if (!pEdit) {
    trace.Dismiss();
    return 1;
  }
  const CFVT_WordPlace place = pEdit->SearchWordPlace(at);
  // The word around the place: the characters on either side that are
  // neither spaces, punctuation nor breaks.
  IFX_Edit_Iterator* pIt = pEdit->GetIterator();
  // Index n stands for the place behind the nth character, so index 0 has no character and counts
  // as a boundary.
  auto isWordChar = [&](int32_t index) {
    if (!pIt || index <= 0) return false;
    pIt->SetAt(pEdit->WordIndexToWordPlace(index));
    CFVT_Word word;
    if (!pIt->GetWord(word)) return false;
    const uint16_t ch = word.Word;
    return !IsSpaceChar(ch) && !IsPunctuationChar(ch) && ch != 0xFFFE && ch != 0x0D && ch != 0x0A;
  };
  const int32_t total = pEdit->GetTotalWords();
  // A click before the first character is counted as one on it. In "a cat" a click on the second
  // "a" gives 4, so the range begins as 3 to 4 and grows to 2 to 5, which selects "cat". On a
  // space or punctuation mark it doesn't grow, and just that one character is selected.
  const int32_t clicked = std::max(1, pEdit->WordPlaceToWordIndex(place));
  int32_t start = clicked - 1;
  int32_t stop = clicked;
  if (isWordChar(clicked)) {
    while (start > 0 && isWordChar(start)) --start;
    while (stop < total && isWordChar(stop + 1)) ++stop;
  }
  if (start == stop) start -= 1;
  pEdit->SetSelByIndex(start, stop);
  SetFormatInfoFormTexts(CurrentFocusIndex());
  if (m_pActiveRect) ce_undo::InvalidateDeviceRect(pPageView, ce_undo::PageRectToDevice(pPageView, *m_pActiveRect, 3));
  SetActiveTarget(CurrentFocusIndex());
  return 1;
}

int CPDE_CE_EditToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  if (IsEditing() && m_pPageView) {
    if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(kCursorIBeam);
    const CFX_PointF at = ToPage(pPageView, point);
    IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
    // Without a pressed button the handle and the cursor follow the pointer. During a press they
    // aren't tested again, so a drag keeps the handle it began with even when the pointer crosses
    // another one.
    if (!m_bCapturing) {
      HitTestFrameHandles(at, pPage ? pPage->GetPageIndex() : 0, nullptr);
    } else if (m_bDragging) {
      DragFrame(point);
    } else if (m_pActiveRect && !m_pActiveRect->IsEmpty()) {
      m_pRichEdit->GetCombination()->OnMouseMove(at, ShiftDown(), CtrlDown());
      InvalidateTargets(pPageView, 0);
    }
    // While an edit is open, moves never reach the image tool, so passing over an image can't take
    // the input away from the text.
    return 1;
  }
  if (m_pPlatformHandler) m_pPlatformHandler->SetCursor(kCursorArrow);
  // Moving over an image or turned text hands the input to the image tool
  // already, so that its cursor and keys follow the pointer.
  if (RouteToImageTool(pPageView, nFlags, point, 0) && m_pImageDelegate)
    m_pImageDelegate->OnMouseMove(pPageView, nFlags, point);
  return 1;
}

int CPDE_CE_EditToolHandler::OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  // A right press on an object that is not upright text hands it over too,
  // so its menu opens without a left press first.
  if (RouteToImageTool(pPageView, nFlags, point, 0) && m_pImageDelegate)
    return m_pImageDelegate->OnRButtonDown(pPageView, nFlags, point);
  return 0;
}

// Drawing ----------------------------------------------------------------------------------------

void CPDE_CE_EditToolHandler::DrawParagraphFrames(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  CPDE_CE_ParaBuilder* pBuilder = pModule ? pModule->GetParaBuilder() : nullptr;
  if (!pPDFPage || !pBuilder) return;
  auto frame = [&](const CFX_FloatRect& rect, uint32_t color) {
    // A few pixels off the text: the frame never runs through the first or
    // last glyph of a line.
    DrawBoxFrame(pDevice, color, ce_undo::PageRectToDevice(pPageView, rect, 2), 0);
  };
  CE_ParaList* pList = nullptr;
  pBuilder->GetPageParasTo({pPage->GetDocument(), pPage, &pList});
  if (pList) {
    // Open paragraphs are left out because the rich edit draws their frames at the current size.
    // Those no wider than 2 units would give a frame with nothing to see in it.
    for (const CE_ParaInfo& para : *pList)
      if (!IsTargetId(para.id) && para.rect.Width() > 2) frame(para.rect, kParagraphFrameColor);
  }
  for (FX_POSITION pos = pPDFPage->GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* pObj = pPDFPage->GetNextObject(pos);
    if (pObj && pObj->GetType() == PDFPAGE_IMAGE) frame(pObj->GetRect(), kParagraphFrameColor);
  }
  CE_ParaLinkGroups groups;
  LoadParaLinks(pPage->GetDocument(), pPage, groups, 0);
  for (const CE_ParaLinkGroup& group : groups) {
    // One open member hides the frames of its whole group, since linked paragraphs are opened
    // together. The other groups are drawn after the grey frames, so their colour lies on top.
    bool touched = false;
    for (const CE_ParaLinkItem& member : group) touched = touched || IsTargetRect(member.rect);
    if (touched) continue;
    for (const CE_ParaLinkItem& member : group) frame(member.rect, kLinkedFrameColor);
  }
}

int CPDE_CE_EditToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix*) {
  if (!pDevice) return 1;
  // Every page the view shows gets its paragraph frames, not only the
  // current one.
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  if (!pDocView && pDoc) pDocView = pDoc->GetActiveDocView();
  // The count is 0 without a document view or with no page visible; then just the page that was
  // passed in is drawn.
  const int visible = pDocView ? pDocView->CountVisiblePageViews() : 0;
  if (visible > 0) {
    for (int i = 0; i < visible; ++i) DrawParagraphFrames(pDocView->GetVisiblePageView(i), pDevice);
  } else {
    DrawParagraphFrames(pPageView, pDevice);
  }
  // The open edit goes over the paragraph frames, and the image tool's drawing comes last so that
  // neither covers it.
  if (IsEditing()) m_pRichEdit->Draw(pDevice, kEditFrameColor);
  if (m_pImageDelegate) m_pImageDelegate->OnDraw(pPageView, pDevice, nullptr);
  return 1;
}
