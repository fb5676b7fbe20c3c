/*
 * Runs the text edit that sits over a line annotation while its caption is typed. Begin builds the
 * edit and ties it to the document's selection, focus and undo; keys, clipboard commands and mouse
 * releases are then forwarded to it until End stores the text or Abandon drops it. m_pEdit is the
 * state they share: while it is null the forwarding methods do nothing. Closing calls back into
 * this class through the document, so m_bEnding guards End, and both End and Abandon let go in a
 * fixed order: input method, edit-undo stack, edit, font map.
 */
#include "annot/drawing/CPDE_DrawingAnnotLineCaptionEdit.h"

#include <algorithm>

#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/framework/CPDE_AnnotEditInputMethod.h"
#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_InputMethod.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

// The open editor, for the edit-undo callback (which gets only an int).
CPDE_DrawingAnnotLineCaptionEdit* g_pOpenEditor = nullptr;

// The caption's colour on the line: each byte of "C" turned by 0xA5, as the
// appearance draws it.
PWL_Color CaptionColor(COLORREF c) {
  // Inverts the turned byte and scales it to 0..1. Byte 0 becomes 0xA5 = 165, so the part is 1 -
  // 165/255, about 0.35; byte 255 becomes 90 and gives about 0.65.
  auto part = [](unsigned byte) { return 1.0f - static_cast<float>(byte ^ 0xA5) / 255.0f; };
  // A COLORREF keeps red in its lowest byte, then green, then blue.
  return PWL_Color(COLORTYPE_RGB, part(c & 0xFF), part((c >> 8) & 0xFF), part((c >> 16) & 0xFF));
}

}  // namespace

CPDE_DrawingAnnotLineCaptionEdit::CPDE_DrawingAnnotLineCaptionEdit(IPDE_App* pApp) : m_pApp(pApp) {}

CPDE_DrawingAnnotLineCaptionEdit::~CPDE_DrawingAnnotLineCaptionEdit() {
  // The edit-undo callback reaches the editor through this pointer, so it must not outlive the
  // object.
  if (g_pOpenEditor == this) g_pOpenEditor = nullptr;
  if (m_pInputMethod) {
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
  }
  if (m_pEdit) {
    m_pEdit->SetEditNotify(nullptr);
    m_pEdit->Destroy();
  }
  m_pEdit.reset();
  m_pInputHandler.reset();
  // The spell checker goes after the edit, which was given a raw pointer to it in Begin.
  m_pSpellCheck.reset();
}

bool CPDE_DrawingAnnotLineCaptionEdit::IsEditing(CReader_Annot* pAnnot) const {
  // The test on pAnnot matters when no line is edited: m_pAnnot is null then, and a null argument
  // would otherwise be compared with it.
  return pAnnot && m_pEdit && pAnnot == static_cast<CReader_Annot*>(m_pAnnot);
}

CReader_Annot* CPDE_DrawingAnnotLineCaptionEdit::GetEditedAnnot() const { return m_pAnnot; }

IPDE_PEDocument* CPDE_DrawingAnnotLineCaptionEdit::Document() const {
  // m_pDoc is set for the length of an edit; going through the line's page is the fallback.
  if (m_pDoc) return m_pDoc;
  IPDE_PEPage* pPage = m_pAnnot ? m_pAnnot->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

FX_RECT CPDE_DrawingAnnotLineCaptionEdit::EditArea(IPDE_PageView* pPageView) const {
  FX_RECT area;
  if (!pPageView || !m_pAnnot) return area;
  const CFX_FloatRect r = m_pAnnot->GetAnnotRect();
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, area);
  // The caption may run past the line's own rectangle (the edit is made with
  // PWL_EDIT_TEXTOVERFLOW), so a repaint of that rectangle alone would leave text behind.
  if (m_pEdit) {
    const CFX_FloatRect c = m_pEdit->GetContentRect();
    FX_RECT content;
    pPageView->PageRectToDevice(c.left, c.right, c.bottom, c.top, content);
    area = annot::UnionOf(area, content);
  }
  return area;
}

CFX_PointF CPDE_DrawingAnnotLineCaptionEdit::ToPage(IPDE_PageView* pPageView,
                                                    const PDE_Point& point) const {
  CFX_PointF p;
  if (pPageView) pPageView->DevicePointToPage(point.x, point.y, p.x, p.y);
  return p;
}

void CPDE_DrawingAnnotLineCaptionEdit::Draw(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) {
  if (m_pEdit && pDevice) m_pEdit->DrawAppearance(pDevice, pMatrix);
}

void CPDE_DrawingAnnotLineCaptionEdit::EndAndRepaint(IPDE_PageView* pPageView) {
  if (!m_pEdit || !m_pAnnot) return;
  // Area and view are both taken before End, which clears m_pEdit, m_pAnnot and m_pPageView;
  // measured afterwards the area would be empty.
  const FX_RECT area = EditArea(pPageView ? pPageView : m_pPageView);
  IPDE_PageView* pView = pPageView ? pPageView : m_pPageView;
  End(0);
  if (pView) annot::InvalidateDeviceRect(pView, area);
}

// ---------------------------------------------------------------------------
// Opening and ending

int CPDE_DrawingAnnotLineCaptionEdit::Begin(IPDE_PageView* pPageView, CPDE_DrawingAnnotLine* pLine) {
  // Answers 0, with nothing changed, when the view, the line, its page or its document is missing.
  IPDE_PEPage* pPage = pLine ? pLine->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pPageView || !pDoc) return 0;
  // One edit at a time: an open one is ended first, and its text is written to its own line.
  if (m_pEdit) End(0);
  m_bEditOpen = 1;
  const CFX_FloatRect R = pLine->GetAnnotRect();
  const CFX_PointF M((R.left + R.right) / 2, (R.bottom + R.top) / 2);
  COLORREF color = 0;
  if (!pLine->GetColor(color)) color = 0;
  // The views send keys only to a selection with an object: the line is
  // the "Line" selection's object.
  pDoc->SetSelection(kKind, pLine);

  CPDF_Document* pPDFDoc = pLine->GetPDFDocument();
  CPWL_FontMap* pMap = m_pApp ? m_pApp->GetFontMap(pPDFDoc) : nullptr;
  // Without a shared font map from the application the editor makes its own and keeps it in
  // m_pOwnFontMap; m_pFontMap points at whichever is in use.
  if (!pMap) {
    m_pOwnFontMap = std::make_unique<CPWL_FontMap>(m_pApp, pPDFDoc);
    pMap = static_cast<CPWL_FontMap*>(m_pOwnFontMap.get());
  }
  m_pFontMap = pMap;
  int nFontIndex = pMap->FindOrAddFont("Helvetica", 1, 0, 1, 0, 0);
  // A negative index means no font was found or added; the map's first entry is used instead.
  if (nFontIndex < 0) nFontIndex = 0;

  if (!m_pSpellCheck) m_pSpellCheck = std::make_unique<CPDE_AnnotSpellCheck>(m_pApp, u"ANNOT");
  m_pEdit = std::make_unique<CPWL_Edit>();
  CPWL_CreateParam cp;
  // A rectangle without size at the line's middle: for left 100, right 300, bottom 200, top 260 it
  // is the point (200, 230). The text is laid out around that point and relies on the overflow
  // flag to be seen.
  cp.rect = CFX_FloatRect(M.x, M.y, M.x, M.y);
  cp.systemHandler = GetPlatformHandler(m_pApp);
  cp.fontMap = m_pFontMap;
  cp.fontIndex = nFontIndex;
  // The edit asks this object for its window matrix and menu strings. GetWindowMatrix finds the
  // view through m_pAnnot, so m_pAnnot has to be set before Create below; otherwise the edit would
  // get an identity matrix.
  cp.provider = this;
  cp.attachedHWnd = pPageView->GetWindowHandle();
  cp.spellCheck = m_pSpellCheck.get();
  cp.fontSize = 14.0f;
  cp.flags = PWL_STYLE_VISIBLE | PWL_EDIT_MULTILINE | PWL_EDIT_UNDO | PWL_EDIT_SPELLCHECK |
             PWL_EDIT_TEXTOVERFLOW;

  m_pInputMethod = static_cast<IPDE_InputMethod*>(pPageView->GetInputMethod());
  m_pAnnot = pLine;
  m_pPageView = pPageView;
  m_pDoc = pDoc;
  pDoc->SetEditingObject(kKind, pLine);
  m_pInputHandler = std::make_unique<CPDE_AnnotEditInputMethod>(m_pEdit.get());
  if (m_pInputMethod) {
    m_pInputMethod->SetHandler(m_pInputHandler.get());
    m_pInputMethod->Activate();
  }
  m_pEdit->SetEditNotify(this);
  // Set before BeginEditUndo, because OnEditUndoPassed has no other way to find this editor.
  g_pOpenEditor = this;
  // The edit-undo stack is opened before the edit is created and filled, so that any step reported
  // through OnAddUndo has a stack to go on.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp)) pUndo->BeginEditUndo(pDoc, &OnEditUndoPassed, 0);
  m_pEdit->Create(cp);
  m_pEdit->SetTextColor(CaptionColor(color));
  m_pEdit->SetAlignFormatH(1, true);
  m_pEdit->SetAlignFormatV(1, true);
  // Kept for End, which compares it with the final text and hands it to the undo item as the
  // caption to restore.
  m_StartCaption = pLine->GetCaptionText();
  m_pEdit->SetText(m_StartCaption);
  m_pEdit->SetCaret(m_pEdit->GetTotalWords());
  m_pEdit->SetFocus();

  // The flag comes before ResetAppearance, since the rebuilt appearance depends on it; End clears
  // it in the same order.
  pLine->SetCaptionEditing(1);
  pLine->ResetAppearance();
  // Invalidated after the text is set, so that EditArea covers the caption as laid out in the
  // edit.
  annot::InvalidateDeviceRect(pPageView, EditArea(pPageView));
  pDoc->ClearSelectedAnnots();
  pDoc->SetFocusAnnot(pLine, 0);
  pDoc->SetCurrentAnnot(pLine);
  return 1;
}

void CPDE_DrawingAnnotLineCaptionEdit::End(int bKeepSelection) {
  // Does nothing without an open edit, and nothing when reached again from a call made further
  // down while the edit is ending.
  if (!m_pEdit || !m_pAnnot || m_bEnding) return;
  m_bEnding = 1;
  CPDE_DrawingAnnotLine* pLine = m_pAnnot;
  IPDE_PEPage* pPage = pLine->GetPage();
  IPDE_PEDocument* pDoc = Document();
  IPDE_PageView* pPageView = m_pPageView;

  CPDE_DateTime oldDate;
  // The old date is read before SetModDate replaces it; the undo item carries both, so that the
  // date can go back and forth with the text.
  pLine->GetModDate(oldDate);
  const CPDE_DateTime now;
  const CFX_WideString text = m_pEdit->GetText();
  pLine->SetCaptionText(text);
  pLine->SetModDate(now);
  pLine->SetCaptionEditing(0);
  pLine->ResetAppearance();
  pLine->MarkReported();

  // Measured while the edit still exists, then widened by 24 device pixels. The same area serves
  // the other views here and this view at the end.
  FX_RECT area = annot::Inflated(EditArea(pPageView), 24);
  CFX_FloatRect repaint;
  if (pPageView) {
    float l = 0, t = 0, r = 0, b = 0;
    pPageView->DevicePointToPage(area.left, area.top, l, t);
    pPageView->DevicePointToPage(area.right, area.bottom, r, b);
    // Device y normally grows downwards and page y upwards, so the converted corners can come out
    // swapped. Corners (100, 700) and (300, 650) give left 100, bottom 650, right 300, top 700.
    repaint = CFX_FloatRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  }
  if (pPage) MKA_RepaintInOtherViews(pPage, repaint, 0);

  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // The text and date are written either way; the undo group is added just when the caption
  // differs. Start "10 m" and end "12 m" give one group holding "10 m"; opening and closing the
  // edit without typing gives none.
  if (text != m_StartCaption && pUndo && pDoc && !pUndo->IsBusy(pDoc)) {
    pUndo->BeginGroup(pDoc, u"Edit Line", 1);
    auto* pItem = new CPDE_DrawingAnnotUndoShowTextInLine(pPage, pLine->GetAnnotDict(), m_StartCaption);
    pItem->m_Description = u"Edit Line";
    pItem->m_OldModDate = oldDate;
    pItem->m_NewModDate = now;
    pUndo->AddItem(pDoc, pItem, 0);
    pUndo->EndGroup(pDoc, 0);
  }
  // The line's popup note shows the same contents, so it is brought in step with the new text.
  if (CPDE_MarkupAnnotPopup* pPopup = pLine->GetPopup(true)) pPopup->SetNoteText(text, nullptr);
  MKA_RefreshPropertyBox(m_pApp);
  // Clearing the selection can come back through ReleaseSelection, which calls End(1); m_bEnding
  // stops that second pass.
  if (!bKeepSelection && pDoc) pDoc->ClearSelection(1);

  // The input method holds a raw pointer to m_pInputHandler, and that handler one to the edit, so
  // they are let go in this order.
  if (m_pInputMethod) {
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
    m_pInputMethod = nullptr;
  }
  m_pInputHandler.reset();
  // The steps on the edit-undo stack point at the edit, so the stack is closed while the edit
  // still exists.
  if (pUndo && pDoc) pUndo->EndEditUndo(pDoc);
  m_pEdit->SetEditNotify(nullptr);
  m_pEdit->KillFocus();
  m_pEdit->Destroy();
  m_pEdit.reset();
  m_pFontMap = nullptr;
  // The font map goes after the edit that draws with it.
  m_pOwnFontMap.reset();
  if (g_pOpenEditor == this) g_pOpenEditor = nullptr;

  // Dropping the focus can call back as well. By now m_pEdit is null and m_bEnding is still set,
  // so such a call finds nothing to end.
  if (pDoc) {
    pDoc->SetFocusAnnot(nullptr, 0);
    pDoc->SetCurrentAnnot(nullptr);
    pDoc->EndEditing();
  }
  m_pAnnot = nullptr;
  m_pPageView = nullptr;
  m_pDoc = nullptr;
  m_bEditOpen = 0;
  if (pPageView) annot::InvalidateDeviceRect(pPageView, area);
  // Cleared last, after the final call that could lead back into End.
  m_bEnding = 0;
}

// Neither the caption nor the date is written and no "Edit Line" group is made: text typed since
// Begin is lost. The document comes from m_pDoc rather than Document(), whose fallback would ask
// the line for its page.
void CPDE_DrawingAnnotLineCaptionEdit::Abandon() {
  if (!m_pEdit) return;
  if (m_pInputMethod) {
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
    m_pInputMethod = nullptr;
  }
  m_pInputHandler.reset();
  // The edit-undo steps point at the edit: the stack is closed first.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp); pUndo && m_pDoc) pUndo->EndEditUndo(m_pDoc);
  m_pEdit->SetEditNotify(nullptr);
  m_pEdit->Destroy();
  m_pEdit.reset();
  m_pFontMap = nullptr;
  m_pOwnFontMap.reset();
  if (g_pOpenEditor == this) g_pOpenEditor = nullptr;
  m_pAnnot = nullptr;
  m_pPageView = nullptr;
  m_pDoc = nullptr;
  m_bEditOpen = 0;
}

void CPDE_DrawingAnnotLineCaptionEdit::OnEditUndoPassed(intptr_t nData) {
  (void)nData;
  // An undo going back past the edit's own steps ends the edit: clearing
  // the focus annotation reaches the handler's kill-focus.
  if (CPDE_DrawingAnnotLineCaptionEdit* pEditor = g_pOpenEditor)
    if (IPDE_PEDocument* pDoc = pEditor->Document()) pDoc->SetFocusAnnot(nullptr, 0);
}

// Called by the edit for a step of its own. The item points at the edit, so it is usable just as
// long as the edit lives.
void CPDE_DrawingAnnotLineCaptionEdit::OnAddUndo(CPWL_Edit* pEdit) {
  IPDE_PEDocument* pDoc = Document();
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (!pEdit || !pDoc || !pUndo) return;
  auto* pItem = new CPDE_DrawingAnnotEditUndoItem(pEdit);
  pItem->m_Description = u"Edit Line";
  // The last argument is 1 here and 0 in End: these steps go on the edit-undo stack, while End's
  // group goes on the document's.
  pUndo->AddItem(pDoc, pItem, 1);
  pDoc->SetModified();
}

// ---------------------------------------------------------------------------
// Selection face

int CPDE_DrawingAnnotLineCaptionEdit::CanCopy(IPDE_PEDocument*, void*) {
  // The document and selection arguments are ignored throughout this part: there is one edit at
  // most, and without it the answer is 0.
  return m_pEdit && m_pEdit->CanCopy() ? 1 : 0;
}
int CPDE_DrawingAnnotLineCaptionEdit::DoCopy(IPDE_PEDocument*, void*) {
  if (!m_pEdit) return 0;
  m_pEdit->CopyText();
  return 1;
}
int CPDE_DrawingAnnotLineCaptionEdit::CanDelete(IPDE_PEDocument*, void*) {
  return m_pEdit && m_pEdit->CanClear() ? 1 : 0;
}
int CPDE_DrawingAnnotLineCaptionEdit::DoDelete(IPDE_PEDocument*, void*) {
  if (!m_pEdit) return 0;
  m_pEdit->Clear();
  // The 1 says that an edit took the command, not that any text was removed.
  return 1;
}
int CPDE_DrawingAnnotLineCaptionEdit::CanCut(IPDE_PEDocument*, void*) {
  return m_pEdit && m_pEdit->CanCut() ? 1 : 0;
}
int CPDE_DrawingAnnotLineCaptionEdit::DoCut(IPDE_PEDocument*, void*) {
  if (!m_pEdit) return 0;
  m_pEdit->CutText();
  return 1;
}
int CPDE_DrawingAnnotLineCaptionEdit::CanPaste(IPDE_PEDocument*, void*) {
  return m_pEdit && m_pEdit->CanPaste() ? 1 : 0;
}
int CPDE_DrawingAnnotLineCaptionEdit::DoPaste(IPDE_PEDocument*, void*) {
  if (!m_pEdit) return 0;
  m_pEdit->PasteText();
  return 1;
}
int CPDE_DrawingAnnotLineCaptionEdit::ClearSelection(IPDE_PEDocument*, void*) {
  if (!m_pEdit) return 0;
  int start = 0, end = 0;
  m_pEdit->GetSel(start, end);
  // Collapses the selection to its end and removes no text: a selection from 2 to 5 becomes a
  // caret at 5.
  m_pEdit->SetSel(end, end);
  return 1;
}
int CPDE_DrawingAnnotLineCaptionEdit::CanSelectAll(IPDE_PEDocument*, void*) {
  return m_pEdit && m_pEdit->CanSelectAll() ? 1 : 0;
}
int CPDE_DrawingAnnotLineCaptionEdit::DoSelectAll(IPDE_PEDocument*, void*) {
  if (!m_pEdit) return 0;
  m_pEdit->SelectAll();
  return 1;
}
void CPDE_DrawingAnnotLineCaptionEdit::ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection,
                                                        int nFlag) {
  ClearSelection(pDoc, pSelection);
  // End gets 1 because the document is already releasing this selection and must not be asked to
  // clear it again. With nFlag 0 the edit stays open.
  if (nFlag) End(1);
}
int CPDE_DrawingAnnotLineCaptionEdit::OnKeyDown(IPDE_PEDocument*, void*, UINT nKey, UINT) {
  if (!m_pEdit) return 0;
  m_pEdit->OnKeyDown(static_cast<uint16_t>(nKey));
  // Answers 1 for every key while an edit is open, whether or not the edit had a use for it.
  return 1;
}
int CPDE_DrawingAnnotLineCaptionEdit::OnChar(IPDE_PEDocument*, void*, UINT nChar, UINT) {
  if (!m_pEdit) return 0;
  m_pEdit->OnChar(static_cast<uint16_t>(nChar));
  return 1;
}

// ---------------------------------------------------------------------------
// Capture face

int CPDE_DrawingAnnotLineCaptionEdit::Route(IPDE_PageView* pPageView, const PDE_Point& point,
                                            bool bDouble) {
  // Answers 1, as on every other path here, even with no edit to route to.
  if (!m_pEdit || !m_pAnnot || !pPageView) return 1;
  const CFX_PointF p = ToPage(pPageView, point);
  FX_RECT box;
  const CFX_FloatRect r = m_pAnnot->GetAnnotRect();
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, box);
  // Left and top count as inside, right and bottom do not: with left 100 and right 200, x = 100
  // hits and x = 200 misses. The test uses the line's own rectangle, not EditArea, so a click on
  // overflowing text ends the edit. The page is compared too, since the same pixel numbers can
  // occur in another page's view.
  const bool bInside = point.x >= box.left && point.x < box.right && point.y >= box.top &&
                       point.y < box.bottom && pPageView->GetPage() == m_pAnnot->GetPage();
  if (!bInside)
    EndAndRepaint(pPageView);
  else if (bDouble)
    m_pEdit->OnLButtonDblClk(p);
  else
    m_pEdit->OnLButtonUp(p);
  return 1;
}

int CPDE_DrawingAnnotLineCaptionEdit::OnLButtonUp(IPDE_PageView* pPageView, void*, UINT,
                                                  const PDE_Point& point) {
  return Route(pPageView, point, false);
}

int CPDE_DrawingAnnotLineCaptionEdit::OnLButtonDblClk(IPDE_PageView* pPageView, void*, UINT,
                                                      const PDE_Point& point) {
  return Route(pPageView, point, true);
}

// ---------------------------------------------------------------------------
// Provider face

CFX_Matrix CPDE_DrawingAnnotLineCaptionEdit::GetWindowMatrix(void* pAttachedData) {
  (void)pAttachedData;
  CFX_Matrix matrix;
  IPDE_PEPage* pPage = m_pAnnot ? m_pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  // Looks the view up afresh from the active document view, rather than using m_pPageView, so the
  // edit follows the view in which the page is now shown.
  IPDE_PageView* pView = pDocView ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
  if (pView && pView->GetDisplayMatrix(matrix)) return matrix;
  // A new identity matrix, not the local one, which the failed call may have touched.
  return CFX_Matrix();
}

CFX_WideString CPDE_DrawingAnnotLineCaptionEdit::LoadPopupMenuString(CPWL_Wnd* pWnd,
                                                                     int32_t nIndex) {
  (void)pWnd;
  // With no edited line, or no base annotation module, the menu string comes back empty.
  IPDE_Annot* pBase = m_pAnnot ? GetBaseAnnot(m_pApp) : nullptr;
  CFX_WideString text;
  if (pBase)
    pBase->LoadPopupMenuString(text, Document(), static_cast<UINT>(nIndex));
  return text;
}
