/*
 * Handles comments on PDF pages for a viewer: drawing, hover hints, popup notes, moving, deleting,
 * copying and pasting. Events arrive with a CReader_Annot, which is cast to a comment first; other
 * annotations mostly fall through with a default answer. A change follows a common path: read the
 * old rectangle and date, write the new ones, refresh the appearance and the popup note, mark the
 * document modified, record an undo step and repaint. Old values must be read before the first
 * setter, because both the undo step and the geometry matrix need them. Copying writes a comment,
 * its popup and its reply tree into one XML record, and pasting rebuilds them in that order.
 */
#include "annot/markup/CPDE_MarkupAnnotHandler.h"

#include <algorithm>
#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotEventHandlerMgr.h"
#include "annot/markup/CPDE_MarkupAnnotGroupAnnotUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotPageMoveUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/CPDE_MarkupAnnotPositionUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotXMLPopup.h"
#include "annot/markup/CPDE_MarkupAnnotXMLReply.h"
#include "annot/markup/markup_utilities.h"
#include "api/CReader_ActionHandler.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "api/IPopup_Note.h"
#include "engine/core/CXML_Element.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// How deep the reply tree of a copied comment and the "Parent" chain of a
// page are followed.
constexpr int kMaxDepth = 256;

// Gives null both for a null pointer and for an annotation that is not a comment, so callers need
// just one test.
CPDE_MarkupAnnot* AsComment(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_MarkupAnnot*>(pAnnot); }

CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

// The page's inheritable "Rotate", 0-359.
int PageRotation(CPDF_Dictionary* pPage) {
  // The nearest "Rotate" wins, as the value is inherited down the page tree. The depth limit ends
  // the walk even if the "Parent" links form a loop.
  for (int depth = 0; pPage && depth < kMaxDepth; ++depth, pPage = pPage->GetDict("Parent")) {
    if (pPage->KeyExist("Rotate")) {
      // The remainder keeps the sign of the dividend, so -90 stays -90 and becomes 270 on the next
      // line, while 450 becomes 90.
      const int r = pPage->GetInteger("Rotate") % 360;
      return r < 0 ? r + 360 : r;
    }
  }
  return 0;
}

// May return null, which PageRotation accepts and treats as a rotation of 0.
CPDF_Dictionary* PageDictOf(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetFormDict() : nullptr;
}

// A COLORREF holds red in its lowest byte and an ARGB value holds blue there, so the two swap
// places and green stays. The alpha is set to opaque: 0x0000FF becomes 0xFFFF0000, which is red in
// both forms.
FX_ARGB ArgbOf(COLORREF color) {
  return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Compares width and height only, so a pure move counts as unchanged. The tolerance absorbs the
// rounding of float subtraction, which would otherwise make a moved rectangle look resized.
bool SizeChanged(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return std::fabs((a.right - a.left) - (b.right - b.left)) >= 0.0001f ||
         std::fabs((a.top - a.bottom) - (b.top - b.bottom)) >= 0.0001f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Clipboard serializer and geometry

// "IRT" is left out too: a copy would otherwise carry a reference to the
// original's parent (or group head) and join a thread it does not belong to.
int CMA_CB_Annotation::IsCopiedKey(const CFX_ByteString& key) {
  // These entries tie an annotation to its page, time, identity or relatives. PasteAnnot gives the
  // copy a new name and new dates, and the popup and replies travel as child elements of the
  // record.
  if (key == "P" || key == "M" || key == "CreationDate" || key == "NM" || key == "Popup" || key == "Reply" ||
      key == "IRT")
    return 0;
  // The appearance is carried along for "FreeText" alone. PasteAnnot calls ResetAppearance on the
  // pasted comment in either case.
  return key == "AP" ? (m_Type == "FreeText" ? 1 : 0) : 1;
}

// Builds the matrix that carries points belonging to a comment, given in page space, from
// rectangle R on the source page to N on the target page. It shifts R's lower left corner to the
// origin, turns by the difference in page rotation, then shifts to N's lower left corner. There is
// no scaling: the size of N plays no part.
CFX_Matrix MKA_GetPageToPageMatrix(CPDF_Dictionary* pSourcePage, CPDF_Dictionary* pTargetPage,
                                   const CFX_FloatRect& R, const CFX_FloatRect& N) {
  // The difference is brought into 0-359: from a source at 90 to a target at 0 it is -90, which
  // becomes 270.
  const int d = ((PageRotation(pTargetPage) - PageRotation(pSourcePage)) % 360 + 360) % 360;
  const float w = R.right - R.left;
  const float h = R.top - R.bottom;
  CFX_Matrix m(1, 0, 0, 1, -R.left, -R.bottom);
  switch (d) {
    case 0:
      break;
    case 90:
      // Maps (x, y) to (h - y, x), a quarter turn pushed back into the positive quadrant by h.
      // With R 100 wide and 50 high, the corner (100, 50) goes to (0, 100), so the box ends up 50
      // wide and 100 high, with its lower left corner still at the origin.
      m.Concat(CFX_Matrix(0, 1, -1, 0, h, 0));
      break;
    case 180:
      // Maps (x, y) to (w - x, h - y), so the box keeps its width and height.
      m.Concat(CFX_Matrix(-1, 0, 0, -1, w, h));
      break;
    case 270:
      // Maps (x, y) to (y, w - x), the opposite quarter turn, with w as the offset that keeps the
      // result positive.
      m.Concat(CFX_Matrix(0, -1, 1, 0, 0, w));
      break;
    default:
      // A page rotation that is no multiple of 90 has no case here. The shift already put into m
      // is dropped and the points stay where they are.
      return CFX_Matrix();
  }
  m.Concat(CFX_Matrix(1, 0, 0, 1, N.left, N.bottom));
  return m;
}

// Converts the dropped device rectangle to page space of the target view. Without a comment or a
// view the result is a default rectangle, not an error.
CFX_FloatRect MKA_DropRectOnPage(CPDE_MarkupAnnot* pComment, IPDE_PageView* pTarget, const FX_RECT& device) {
  CFX_FloatRect N;
  if (!pComment || !pTarget)
    return N;
  // A comment with both flags keeps its size and orientation on screen whatever the zoom and page
  // rotation, so the comment's own conversion is used. With just one of the flags, or neither, the
  // view's plain conversion applies.
  const int flags = pComment->GetFlags();
  if ((flags & kAnnotFlagNoRotate) && (flags & kAnnotFlagNoZoom))
    pComment->DeviceToPageRect(pTarget, device.left, device.top, device.right, device.bottom, N);
  else
    pTarget->DeviceRectToPage(device.left, device.top, device.right, device.bottom, N);
  // Device y grows downwards and page y upwards, and a rotated page may swap edges as well. Later
  // code takes right - left and top - bottom as sizes, so the edges must be in order.
  N.Normalize();
  return N;
}

// Re-homes a comment and its popup, then refits rotation, rectangle and inner geometry to the
// target page. It records no undo step and does not mark the document modified; MoveToPage does
// both around this call. pTargetView may be null, in which case the note's date is not updated.
void MKA_MoveCommentToPage(CPDE_MarkupAnnot* pComment, IPDE_PEPage* pSource, IPDE_PEPage* pTarget,
                           const CFX_FloatRect& N, IPDE_PageView* pTargetView) {
  if (!pComment || !pSource || !pTarget)
    return;
  // The dictionary and the open flag are taken before ReleasePopup, since the popup is rebuilt
  // from them at the end. GetPopup(false) is used so that a comment without a popup does not gain
  // one here.
  CPDF_Dictionary* pPopupDict = pComment->GetPopup(false) ? pComment->GetPopupAnnotDict() : nullptr;
  const int bOpen = pComment->GetPopup(false) ? pComment->GetPopup(false)->GetOpen() : 0;
  if (pComment->GetPopup(false))
    pComment->ReleasePopup();
  // When both pages are the same, re-homing is skipped, but everything below still runs.
  if (pSource != pTarget) {
    pSource->MoveAnnotToPage(pTarget, pComment);
    pComment->MoveToPage(pSource, pTarget);
  }
  CPDF_Dictionary* pSourceDict = PageDictOf(pSource);
  CPDF_Dictionary* pTargetDict = PageDictOf(pTarget);
  int rotate = 0;
  pComment->GetRotate(rotate);
  // Keeps the comment's angle relative to the page as displayed: a comment at 0 that goes from an
  // unrotated page to one rotated by 90 gets 90.
  const int turned = ((rotate - PageRotation(pSourceDict) + PageRotation(pTargetDict)) % 360 + 360) % 360;
  // A comment without a "Rotate" entry whose angle does not change is left without one.
  if (turned != rotate || pComment->GetAnnotDict()->KeyExist("Rotate"))
    pComment->SetRotate(turned);
  // Must be read before SetRect, as the matrix below needs the old and the new rectangle.
  const CFX_FloatRect R = pComment->GetAnnotRect();
  pComment->SetRect(N);
  pComment->TransformExtra(MKA_GetPageToPageMatrix(pSourceDict, pTargetDict, R, N), 0, 0);
  pComment->SetModDate(CPDE_DateTime());
  // The cached drawing is dropped and the appearance built anew only after rotation, rectangle and
  // inner geometry have their final values.
  pComment->ClearCachedAppearance();
  pComment->ResetAppearance();
  // The popup is recreated only now, so that its note is placed from the comment's new centre.
  if (pPopupDict) {
    pComment->CreatePopupFromDict(pPopupDict);
    if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true)) {
      pPopup->MovePopupAnnot(pSource, pTarget);
      // The open flag is put back before ShowNote, which reads it through GetOpen to decide
      // whether the note appears.
      pPopup->SetOpen(bOpen);
      if (pTargetView)
        pPopup->UpdateNoteDate(pTargetView);
      pPopup->CreateNote(nullptr, 0);
      float x = 0;
      float y = 0;
      pComment->GetCenter(x, y);
      pPopup->SetNotePosition(x, y, nullptr);
      pPopup->PlaceAtDefault();
      pPopup->MoveNote(pPopup->GetRect(), nullptr);
      pPopup->ShowNote(pPopup->GetOpen() ? 1 : 0, nullptr);
    }
  }
  pTarget->UpdateAnnotInOtherViews(nullptr, pComment);
}

// ---------------------------------------------------------------------------
// Construction, timer

CPDE_MarkupAnnotHandler::CPDE_MarkupAnnotHandler(IPDE_App* pApp) : m_pApp(pApp) {
  m_pEventMgr = MKA_GetEventHandlerMgr(pApp);
}

CPDE_MarkupAnnotHandler::~CPDE_MarkupAnnotHandler() = default;

// Fires after the mouse has rested for kHintDelay. OnMouseMove starts the timer and OnMouseEnter
// names the annotation the hint is for.
void CPDE_MarkupAnnotHandler::TimerProc() { MKA_ShowHoverHint(m_pApp); }

IPDE_PlatformHandler* CPDE_MarkupAnnotHandler::GetSystemHandler() const { return GetPlatformHandler(m_pApp); }

// Stops the pending timer first, then closes a hint already on screen and forgets the target.
// OnMouseMove does just the first two, so the same annotation can show its hint again once the
// mouse rests.
void CPDE_MarkupAnnotHandler::EndHint() {
  EndTimer();
  MKA_CloseHint(m_pApp);
  MKA_SetHintTarget(m_pApp, nullptr);
}

// Returns the undo manager only when a step may be recorded now. Null means no manager, no
// document or a manager busy with this document, so callers must test the result and leave the
// step out.
IPDE_Undo* CPDE_MarkupAnnotHandler::RecordingUndo(IPDE_PEDocument* pDoc) {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  return pUndo && pDoc && !pUndo->IsBusy(pDoc) ? pUndo : nullptr;
}

// Mouse input on a group member acts on the group's head. A comment outside a group, or one whose
// head cannot be found, stands for itself; the result is null only if pAnnot is not a comment.
CPDE_MarkupAnnot* CPDE_MarkupAnnotHandler::HeadOf(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (pComment && pComment->IsInGroup())
    if (CPDE_MarkupAnnot* pHead = pComment->GetGroupHead())
      return pHead;
  return pComment;
}

// Reads the dictionary directly, so it also works for annotations that are not comments. "IRT"
// alone marks a reply; only together with "RT" equal to "Group" does it name a group head. If the
// parent is not found on the page, pAnnot itself comes back.
CReader_Annot* CPDE_MarkupAnnotHandler::GetGroupParent(CReader_Annot* pAnnot) {
  CPDF_Dictionary* pDict = DictOf(pAnnot);
  CPDF_Dictionary* pIRT = pDict ? pDict->GetDict("IRT") : nullptr;
  if (pDict && pIRT && pDict->GetString("RT") == "Group" && pAnnot->GetPage())
    if (CReader_Annot* pParent = pAnnot->GetPage()->GetAnnotByDict(pIRT))
      return pParent;
  return pAnnot;
}

int CPDE_MarkupAnnotHandler::CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) {
  (void)kindName;
  // The answer depends on the document's permission alone and is the same for every kind of
  // comment. No document means no.
  return pDoc && pDoc->IsAllowed(0x20) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Loading, drawing, focus

void CPDE_MarkupAnnotHandler::OnLoad(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pComment)
    return;
  // An appearance already present is kept as it is; one is generated only where it is lacking.
  if (!pComment->HasAppearance())
    pComment->ResetAppearance();
  pComment->OnLoaded();
}

// Gives the comment's rectangle in device space, 5 units larger on each side. The caller's
// rectangle is cleared first, so it is empty when the annotation or the view is missing, and the
// returned reference is that same object.
FX_RECT& CPDE_MarkupAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  rect = FX_RECT();
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot || !pPageView)
    return rect;
  const CFX_FloatRect r = pPDFAnnot->GetRect();
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
  rect = annot::Inflated(rect, 5);
  return rect;
}

void CPDE_MarkupAnnotHandler::DrawRectangle(CFX_RenderDevice* pDevice, const FX_RECT& rect, COLORREF color, int bFill,
                                            int nWidth) {
  if (!pDevice)
    return;
  const FX_ARGB argb = ArgbOf(color);
  if (bFill) {
    // A fill ignores nWidth.
    pDevice->FillRect(rect, argb);
    return;
  }
  // The frame is four filled bars lying inside the rectangle. With a rectangle from 0,0 to 100,50
  // and width 1, the bottom bar covers y 49 to 50. A width of 0 or less still draws one unit.
  const int w = std::max(1, nWidth);
  pDevice->FillRect(FX_RECT(rect.left, rect.top, rect.right, rect.top + w), argb);
  pDevice->FillRect(FX_RECT(rect.left, rect.bottom - w, rect.right, rect.bottom), argb);
  pDevice->FillRect(FX_RECT(rect.left, rect.top, rect.left + w, rect.bottom), argb);
  pDevice->FillRect(FX_RECT(rect.right - w, rect.top, rect.right, rect.bottom), argb);
}

void CPDE_MarkupAnnotHandler::DrawDragRect(IPDE_PageView* pPageView, const FX_RECT& previous, const FX_RECT& now) {
  // The frame is overlay state: the drag outline paints it on the view.
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  if (!pBase || !pPageView)
    return;
  // The old mark goes before the new one is set. One repaint then covers both places, with a
  // margin of 3, so the previous frame is wiped as the new one appears.
  pBase->ClearDragMark();
  pBase->SetDragMark(pPageView, now);
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(previous, now), 3));
}

int CPDE_MarkupAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                    CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFAnnot || !pPDFPage || !pDevice)
    return 0;
  pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  // The selection frame needs a view to convert the rectangle to device space, so drawing without
  // one yields the bare appearance.
  if (pAnnot->IsSelected() && pPageView) {
    const CFX_FloatRect r = pPDFAnnot->GetRect();
    FX_RECT device;
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
    IPDE_PEDocument* pDoc = pPage->GetDocument();
    // The focused annotation gets a red frame and other selected ones a black frame.
    const COLORREF color = pDoc && pDoc->GetFocusAnnot() == pAnnot ? 0x0000FF : 0;
    DrawRectangle(pDevice, device, color, 0, 1);
  }
  return 1;
}

void CPDE_MarkupAnnotHandler::OnSelected(CReader_Annot* pAnnot) {
  if (pAnnot && pAnnot->GetPage())
    pAnnot->GetPage()->UpdateAnnotInOtherViews(nullptr, pAnnot);
}

void CPDE_MarkupAnnotHandler::OnDeselected(CReader_Annot* pAnnot) { OnSelected(pAnnot); }

int CPDE_MarkupAnnotHandler::OnSetFocus(CReader_Annot* pAnnot) {
  // An open note comes to the front with its comment. A comment without a popup does not get one
  // just by taking focus.
  if (CPDE_MarkupAnnot* pComment = AsComment(pAnnot)) {
    if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
      if (pPopup->GetOpen())
        pPopup->BringNoteToTop(nullptr);
  }
  if (pAnnot && pAnnot->GetPage())
    pAnnot->GetPage()->UpdateAnnotInOtherViews(nullptr, pAnnot);
  return 1;
}

int CPDE_MarkupAnnotHandler::OnKillFocus(CReader_Annot* pAnnot) {
  if (pAnnot && pAnnot->GetPage())
    pAnnot->GetPage()->UpdateAnnotInOtherViews(nullptr, pAnnot);
  return 1;
}

// ---------------------------------------------------------------------------
// Mouse, hint, popup

void CPDE_MarkupAnnotHandler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // The highlighted note is that of the group's head, while the hint target below remains the
  // annotation under the mouse.
  CPDE_MarkupAnnot* pHead = HeadOf(pAnnot);
  if (CPDE_MarkupAnnotPopup* pPopup = pHead ? pHead->GetPopup(false) : nullptr)
    if (pPopup->IsOpen(nullptr))
      pPopup->SetNoteHover(1, pPageView);
  MKA_SetHintTarget(m_pApp, pAnnot);
}

void CPDE_MarkupAnnotHandler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  (void)pPageView;
  CPDE_MarkupAnnot* pHead = HeadOf(pAnnot);
  if (CPDE_MarkupAnnotPopup* pPopup = pHead ? pHead->GetPopup(false) : nullptr)
    if (pPopup->IsOpen(nullptr))
      pPopup->SetNoteHover(0, nullptr);
  EndHint();
}

int CPDE_MarkupAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                         const PDE_Point& point) {
  (void)pPageView;
  (void)pAnnot;
  // Windows may send move messages although the mouse has not moved. Without this test each of
  // them would close the hint and restart the timer.
  if (point.x == m_nLastX && point.y == m_nLastY)
    return 1;
  EndTimer();
  MKA_CloseHint(m_pApp);
  // No hint is scheduled while a button is down, so none pops up during a drag.
  if (!(nFlags & (MK_LBUTTON | MK_RBUTTON)))
    BeginTimer(kHintDelay);
  m_nLastX = point.x;
  m_nLastY = point.y;
  return 1;
}

int CPDE_MarkupAnnotHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  CPDE_MarkupAnnot* pHead = HeadOf(pAnnot);
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  // A click on a group member hands the focus to the head. When the head itself is clicked,
  // nothing is done here about the focus.
  if (pHead && pHead != pAnnot && pPage)
    pPage->SetFocusAnnot(pHead);
  return 1;
}

int CPDE_MarkupAnnotHandler::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  // A right click shifts the focus as a left click does, then also cancels the hint.
  OnLButtonDown(pPageView, pAnnot, nFlags, point);
  EndHint();
  return 1;
}

int CPDE_MarkupAnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                             const PDE_Point& point) {
  (void)nFlags;
  (void)point;
  CPDE_MarkupAnnot* pHead = HeadOf(pAnnot);
  if (!pHead)
    return 1;
  IPDE_PEPage* pPage = pHead->GetPage();
  if (pHead != pAnnot && pPage)
    pPage->SetFocusAnnot(pHead);
  // From here on the head is used, so a double click on any member opens or closes the one note of
  // the group.
  return TogglePopupNote(pPageView, pHead, true);
}

// pHead must not be null. The note is made if the comment has none; an open note is closed, and a
// closed one is opened, optionally at the comment's centre, and its contents field activated.
int CPDE_MarkupAnnotHandler::TogglePopupNote(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pHead, bool bToAnchor) {
  CPDE_MarkupAnnotPopup* pPopup = pHead->GetPopup(false);
  if (!pPopup) {
    pPopup = pHead->GetPopup(true);
    if (!pPopup)
      return 1;
    pPopup->CreateNote(nullptr, 0);
  }
  if (pPopup->IsOpen(nullptr)) {
    // The open mark and the window are separate states and both must change: ShowPopup later
    // consults the mark to decide whether the note appears.
    pPopup->SetOpen(0);
    pPopup->ShowNote(0, nullptr);
    pPopup->SetNoteHover(0, nullptr);
    return 1;
  }
  if (bToAnchor) {
    float x = 0;
    float y = 0;
    pHead->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
  }
  pPopup->SetOpen(1);
  pPopup->ShowNote(1, nullptr);
  // Hover is cleared first and then set for the clicked view, so an earlier highlight does not
  // linger.
  pPopup->SetNoteHover(0, nullptr);
  pPopup->SetNoteHover(1, pPageView);
  if (IPopup_Note* pNote = pPopup->FindNote(pPageView))
    pPopup->ActivateNote(pNote->GetContentsItem(), pPageView);
  return 1;
}

void CPDE_MarkupAnnotHandler::ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  // Popups and replies have no note of their own to show here.
  if (!pComment || pComment->GetSubtype() == "Popup" || pComment->IsReply())
    return;
  CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false);
  IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp);
  if (!pPopup || !pMarkup)
    return;
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  int bShow = 0;
  // While the view timer runs, or when notes may not be shown, bShow stays 0 and the call at the
  // end hides the note.
  if ((m_pEventMgr && m_pEventMgr->IsViewTimerRunning(pDocView)) || !MKA_CanShowNotes(m_pApp)) {
    bShow = 0;
  } else {
    bShow = pMarkup->IsPopupOpen(pComment) ? 1 : 0;
    // A note marked open ("Open") shows; it is made anew for this view. The
    // test is the mark, not a note window already shown: when a page first
    // shows, no window is, and open notes would never appear.
    if (bShow) {
      // Returning here leaves the note untouched, neither created nor hidden.
      if (!pPopup->GetOpen())
        return;
      pPopup->CreateNote(pPageView, 0);
    }
  }
  pPopup->ShowNote(bShow, nullptr);
}

// Hides the note in this view only. Unlike TogglePopupNote it does not call SetOpen, so ShowPopup
// can bring the note back.
void CPDE_MarkupAnnotHandler::HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  CPDE_MarkupAnnotPopup* pPopup = pComment && !pComment->IsReply() ? pComment->GetPopup(false) : nullptr;
  IPopup_Note* pNote = pPopup ? pPopup->FindNote(pPageView) : nullptr;
  if (!pNote)
    return;
  pNote->ResetState();
  if (pNote->IsVisible())
    pPopup->ShowNote(0, pPageView);
}

void CPDE_MarkupAnnotHandler::RunPageAction(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const char* key,
                                            int nTrigger) {
  CPDF_Dictionary* pDict = DictOf(pAnnot);
  CPDF_Dictionary* pAA = pDict ? pDict->GetDict("AA") : nullptr;
  CPDF_Dictionary* pAction = pAA ? pAA->GetDict(key) : nullptr;
  // An action may itself open or close pages and so lead back here. The flag drops such a nested
  // action instead of letting the calls recurse; "PO" and "PC" share it.
  if (!pAction || m_bPageAction)
    return;
  CReader_ActionHandler* pHandler = m_pApp ? m_pApp->GetActionHandler() : nullptr;
  IPDE_PEPage* pPage = pAnnot->GetPage();
  if (!pHandler || !pPage)
    return;
  // The flag surrounds the call alone. An early return added between the two assignments would
  // block page actions from then on.
  m_bPageAction = 1;
  pHandler->DoAnnotAAction(CPDF_Action(pAction), nTrigger, pPage->GetDocument(),
                           pPageView ? pPageView->GetDocView() : nullptr);
  m_bPageAction = 0;
}

void CPDE_MarkupAnnotHandler::OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  RunPageAction(pPageView, pAnnot, "PO", 6);
}

void CPDE_MarkupAnnotHandler::OnPageClose(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  RunPageAction(pPageView, pAnnot, "PC", 7);
}

// ---------------------------------------------------------------------------
// Moving and resizing

int CPDE_MarkupAnnotHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                      const FX_RECT& newRect, int bFirst) {
  (void)oldRect;
  (void)newRect;
  // The comment itself does not change while the mouse moves; OnEndMove applies the result. Only
  // the first step has work to do: lay out the note and remove the hint.
  if (bFirst) {
    if (CPDE_MarkupAnnot* pComment = AsComment(pAnnot))
      if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
        if (IPopup_Note* pNote = pPopup->FindNote(pPageView))
          pNote->Relayout(0);
    EndHint();
  }
  return 0;
}

void CPDE_MarkupAnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                         const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                                         int bFirst) {
  (void)nGrip;
  (void)press;
  (void)previous;
  (void)current;
  // Empty rectangles will do, as OnMoving does not use them.
  OnMoving(pPageView, pAnnot, FX_RECT(), FX_RECT(), bFirst);
}

void CPDE_MarkupAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                        const FX_RECT& newRect) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pComment || !pPageView || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->ClearDragMark();
  CFX_FloatRect N;
  pPageView->DeviceRectToPage(newRect.left, newRect.top, newRect.right, newRect.bottom, N);
  N.Normalize();
  // The old box has to be taken before SetRect, for afterwards the area to be wiped could no
  // longer be worked out.
  FX_RECT oldBox;
  GetViewBBox(oldBox, pPageView, pComment);
  const CFX_FloatRect R = pComment->GetAnnotRect();
  CPDE_DateTime oldDate;
  pComment->GetModDate(oldDate);
  pComment->SetRect(N);
  const CPDE_DateTime now;
  pComment->SetModDate(now);
  CPDF_Dictionary* pPageDict = PageDictOf(pPage);
  // With the same page on both sides the turn is 0 and the matrix is a pure shift. From a corner
  // at (10, 20) to one at (40, 25) it adds 30 to x and 5 to y.
  pComment->TransformExtra(MKA_GetPageToPageMatrix(pPageDict, pPageDict, R, N), 0, 0);
  // A plain move can go on using the appearance, as it is placed by the rectangle; a new size
  // needs a new one. The cached drawing is dropped in both cases.
  if (SizeChanged(R, N))
    pComment->ResetAppearance();
  pComment->ClearCachedAppearance();
  pDoc->SetModified();
  // The mouse move is one undo step, as every other move: the selection
  // drag only groups the steps its handlers record.
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc)) {
    auto* pItem = new CPDE_MarkupAnnotPositionUndoItem(pComment);
    pItem->SetRects(R, N);
    pItem->SetDates(now, oldDate);
    pUndo->AddItem(pDoc, pItem, 0);
  }
  if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true)) {
    float x = 0;
    float y = 0;
    pComment->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
    // When several comments are dragged together, each one ends its move here. Only the group's
    // head, or outside a group the focused comment, may light up its note.
    const bool bLead = pComment->IsInGroup() ? pComment->HasGroupMembers() : pDoc->GetFocusAnnot() == pComment;
    if (bLead && pPopup->IsOpen(nullptr))
      pPopup->SetNoteHover(1, pPageView);
    else
      pPopup->SetNoteHover(0, nullptr);
  }
  FX_RECT newBox;
  GetViewBBox(newBox, pPageView, pComment);
  // Both boxes are repainted: the new one to show the comment, the old one to remove it.
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(newBox, 1));
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(oldBox, 1));
  (void)oldRect;
  pDoc->InvalidateOtherViews(pPageView->GetDocView());
  MKA_RefreshPropertyBox(m_pApp);
}

void CPDE_MarkupAnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                         const FX_RECT& oldRect, const FX_RECT& newRect) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!pComment || !pSourcePage || !pTargetPage || !pDoc)
    return;
  // The drop position is converted with the target view, since newRect is in that view's device
  // space, while oldRect belongs to the source view.
  const CFX_FloatRect N = MKA_DropRectOnPage(pComment, pTarget, newRect);
  // Rectangle, date and subject are kept for the undo item before the move overwrites the first
  // two.
  const CFX_FloatRect R = pComment->GetAnnotRect();
  CPDE_DateTime oldDate;
  pComment->GetModDate(oldDate);
  CFX_WideString subject;
  pComment->GetSubject(subject);
  MKA_MoveCommentToPage(pComment, pSourcePage, pTargetPage, N, pTarget);
  CPDE_DateTime now;
  // Reads back the date that the move has just set, so that the undo step holds exactly the value
  // stored in the comment.
  pComment->GetModDate(now);
  // Repaint where it was, in the other views of the source page.
  CFX_FloatRect oldPage;
  // The margin of 5 is added in device units, before the conversion, so it is the same on screen
  // at every zoom.
  pSource->DeviceRectToPage(oldRect.left - 5, oldRect.top - 5, oldRect.right + 5, oldRect.bottom + 5, oldPage);
  MKA_RepaintInOtherViews(pSourcePage, oldPage, 0);
  annot::InvalidateDeviceRect(pSource, annot::Inflated(oldRect, 5));
  MKA_RefreshPropertyBox(m_pApp);
  pDoc->SetModified();
  // The cross-page move is one undo step too (the selection drag records
  // none of its own).
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc))
    pUndo->AddItem(pDoc,
                   new CPDE_MarkupAnnotPageMoveUndoItem(pComment->GetAnnotDict(), pSourcePage, R, oldDate, pTargetPage,
                                                        pComment->GetAnnotRect(), now, subject),
                   0);
}

void CPDE_MarkupAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                              const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pComment || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->ClearDragMark();
  // Here the new rectangle comes in page space already, so no view is needed for a conversion. The
  // old values are again read before they are overwritten.
  const CFX_FloatRect R = pComment->GetAnnotRect();
  CPDE_DateTime oldDate;
  pComment->GetModDate(oldDate);
  CFX_FloatRect N = rect;
  N.Normalize();
  pComment->SetRect(N);
  if (SizeChanged(R, N))
    pComment->ResetAppearance();
  pComment->ClearCachedAppearance();
  const CPDE_DateTime now;
  pComment->SetModDate(now);
  if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true)) {
    // Only an open note is updated and placed at the new centre.
    if (pPopup->IsOpen(nullptr)) {
      pPopup->SetNoteHover(0, nullptr);
      pPopup->UpdateNoteDate(nullptr);
      float x = 0;
      float y = 0;
      pComment->GetCenter(x, y);
      pPopup->SetNotePosition(x, y, nullptr);
    }
  }
  pDoc->SetModified();
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc)) {
    auto* pItem = new CPDE_MarkupAnnotPositionUndoItem(pComment);
    pItem->SetRects(R, N);
    pItem->SetDates(now, oldDate);
    pUndo->AddItem(pDoc, pItem, 0);
  }
  // This call covers the comment at its new place; the next one repaints R, the place it left.
  pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  MKA_RepaintInOtherViews(pPage, R, 5);
  (void)pPageView;
}

// ---------------------------------------------------------------------------
// Deleting

int CPDE_MarkupAnnotHandler::DeleteAnnot(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pComment || !pDoc)
    return 0;
  std::vector<CReader_Annot*> list;
  if (pComment->HasGroupMembers()) {
    // Members are numbered from 1. The head may be among them and is left out, as it is appended
    // after the loop.
    for (int i = 1; i <= pComment->CountGroupMembers(); ++i)
      if (CReader_Annot* pMember = pComment->GetGroupMember(i))
        if (pMember != pComment)
          list.push_back(pMember);
    if (IPDE_Undo* pUndo = RecordingUndo(pDoc)) {
      auto* pItem = new CPDE_MarkupAnnotGroupAnnotUndoItem(pComment, list, 1);
      // The item does the work itself through Redo and is then recorded, so the first run and a
      // later redo take the same path. The group step comes before any single deletion, while all
      // members still exist.
      pItem->Redo();
      pUndo->AddItem(pDoc, pItem, 0);
    }
  }
  list.push_back(pComment);
  // The areas to repaint are collected now, because the annotations may be gone once the loop
  // below has run.
  PDE_FloatRectArray rects;
  CFX_FloatRect grown = pComment->GetAnnotRect();
  grown.Inflate(5, 5);
  rects.Add(grown);
  std::vector<CPDF_Dictionary*> dicts;
  for (CReader_Annot* p : list) {
    rects.Add(p->GetPDFAnnot()->GetRect());
    dicts.push_back(DictOf(p));
  }
  // Each by its dictionary: deleting one may take others with it.
  int deleted = 0;
  for (CPDF_Dictionary* pDict : dicts) {
    CReader_Annot* p = pPage->GetAnnotByDict(pDict);
    IPDE_Undo* pUndo = p ? RecordingUndo(pDoc) : nullptr;
    // No annotation for the dictionary means an earlier deletion has already taken it; it is not
    // counted.
    if (!pUndo)
      continue;
    // The second argument tells the kind of step: 1 here for a deletion, 0 in PasteAnnot for a
    // creation.
    auto* pItem = new CPDE_MarkupAnnotUndoItem(p, 1);
    pItem->Redo();
    pUndo->AddItem(pDoc, pItem, 0);
    ++deleted;
  }
  pPage->NotifyOtherViews(nullptr, rects);
  pDoc->SetModified();
  return deleted ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Copy and paste

CXML_Element* CPDE_MarkupAnnotHandler::CopyRepliesOf(CPDE_MarkupAnnot* pComment, int depth,
                                                     std::vector<CPDE_MarkupAnnot*>& seen) {
  // Null means there are no replies, so the caller adds no element. The depth test bounds the
  // recursion.
  if (!pComment || pComment->CountReplies() == 0 || depth > kMaxDepth)
    return nullptr;
  // The tree nests as record, "Reply" container, record and so on, which is the shape
  // PasteRepliesUnder walks. The caller owns the returned element.
  auto* pContainer = new CXML_Element("Reply");
  CPDF_Document* pPDFDoc = pComment->GetPDFDocument();
  for (int i = 1; i <= pComment->CountReplies(); ++i) {
    CPDE_MarkupAnnot* pReply = AsComment(pComment->GetReply(i));
    // One list serves the entire tree, so a reply reached twice is written once, and a loop of
    // replies comes to an end.
    if (!pReply || std::find(seen.begin(), seen.end(), pReply) != seen.end())
      continue;
    seen.push_back(pReply);
    auto* pRecord = new CXML_Element;
    CPDE_MarkupAnnotXMLReply serializer(pPDFDoc);
    if (!serializer.WriteAnnot(pReply->GetAnnotDict(), pRecord)) {
      delete pRecord;
      // A reply that cannot be written is dropped together with the replies below it.
      continue;
    }
    if (CXML_Element* pSub = CopyRepliesOf(pReply, depth + 1, seen))
      pRecord->AddChildElement(pSub);
    pContainer->AddChildElement(pRecord);
  }
  return pContainer;
}

CXML_Element* CPDE_MarkupAnnotHandler::CopyReplies(CReader_Annot* pAnnot) {
  // The comment itself starts the list, so a reply chain that leads back to it does not copy it
  // again.
  std::vector<CPDE_MarkupAnnot*> seen{AsComment(pAnnot)};
  return CopyRepliesOf(AsComment(pAnnot), 0, seen);
}

// Returns a new record that the caller owns, or null if pAnnot is not a comment or cannot be
// written. A popup that fails to serialize is left out, and the rest is still copied.
CXML_Element* CPDE_MarkupAnnotHandler::CopyAnnot(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pComment)
    return nullptr;
  CFX_ByteString type = pComment->GetSubtype();
  CMA_CB_Annotation serializer(pComment->GetPDFDocument(), type);
  auto* pRecord = new CXML_Element;
  if (!WriteAnnotRecord(pComment, &serializer, pRecord)) {
    delete pRecord;
    return nullptr;
  }
  // Only a popup the comment has is copied: copying makes none, so that a
  // copy leaves the source document unchanged.
  if (pComment->GetPopup(false) || pComment->GetAnnotDict()->KeyExist("Popup")) {
    // GetPopup(true) is reached only when a popup object or a "Popup" entry exists already.
    if (CPDF_Dictionary* pPopupDict = pComment->GetPopup(true) ? pComment->GetPopupAnnotDict() : nullptr) {
      auto* pPopupRecord = new CXML_Element;
      CPDE_MarkupAnnotXMLPopup popupSerializer(pComment->GetPDFDocument());
      if (popupSerializer.WriteAnnot(pPopupDict, pPopupRecord))
        pRecord->AddChildElement(pPopupRecord);
      else
        delete pPopupRecord;
    }
  }
  if (CXML_Element* pReplies = CopyReplies(pComment))
    pRecord->AddChildElement(pReplies);
  return pRecord;
}

void CPDE_MarkupAnnotHandler::PasteRepliesUnder(CXML_Element* pReplies, CPDE_MarkupAnnot* pParent, int depth) {
  // The same depth limit as in copying, so a tree that CopyReplies wrote is not cut shorter here.
  if (!pReplies || !pParent || depth > kMaxDepth)
    return;
  for (DWORD i = 0; i < pReplies->CountChildren(); ++i) {
    CXML_Element* pChild = pReplies->GetElement(i);
    // Child nodes that are not elements, such as text, give null and are passed over.
    if (!pChild)
      continue;
    CPDE_MarkupAnnot* pReply = AsComment(pParent->CreateReply());
    if (!pReply)
      continue;
    CPDE_MarkupAnnotXMLReply serializer(pReply->GetPDFDocument());
    if (serializer.ReadDictionary("Reply", pChild, pReply->GetAnnotDict())) {
      // Nested replies hang from the reply just created, not from the top comment, which preserves
      // the shape of the thread.
      if (CXML_Element* pSub = pChild->GetElement("", "Reply"))
        PasteRepliesUnder(pSub, pReply, depth + 1);
    }
  }
}

void CPDE_MarkupAnnotHandler::PasteReplies(CXML_Element* pReplies, CReader_Annot* pAnnot) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  if (!pComment)
    return;
  PasteRepliesUnder(pReplies, pComment, 0);
  CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true);
  // The relations are rebuilt once, after the whole tree exists, and before the note's reply items
  // are made anew in each view of the page.
  pComment->RebuildRelations();
  IPDE_PEPage* pPage = pComment->GetPage();
  for (int i = 0; pPopup && pPage && i < pPage->CountPageViews(); ++i)
    pPopup->RebuildReplyItems(pPage->GetPageViewAt(i));
}

// Creates an annotation on pPage from a copied record and fits it to rect. The result is null if
// the page or document is unusable or the page refuses the dictionary. The record is only read and
// not deleted here.
CReader_Annot* CPDE_MarkupAnnotHandler::PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage,
                                                   const CFX_FloatRect& rect) {
  if (!pRecord || !pPage || !pPage->GetPDFPage())
    return nullptr;
  IPDE_PEDocument* pDoc = pPage->GetDocument();
  CFX_ByteString subtype;
  CFX_ByteString kind;
  // Subtype and kind are needed ahead of the other entries, so that the dictionary already states
  // them when AddAnnotFromDict turns it into an annotation.
  GetRecordSubtype(subtype, pRecord);
  GetRecordKind(kind, pRecord);
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!pPDFDoc)
    return nullptr;
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "Annot");
  if (!subtype.IsEmpty())
    pDict->SetAtName("Subtype", subtype);
  if (!kind.IsEmpty())
    pDict->SetAtName("IT", kind);
  // Being an indirect object gives the dictionary an object number, which the popup's "Parent"
  // reference below relies on.
  pPDFDoc->AddIndirectObject(pDict);
  CReader_Annot* pAnnot = pPage->AddAnnotFromDict(pDict, -1);
  if (!pAnnot)
    return nullptr;
  CPDE_AnnotClipboard serializer(pPDFDoc);
  if (!ReadAnnotRecord(pRecord, &serializer, pAnnot))
    return pAnnot;
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  // An annotation of a comment subtype that no comment handler made is a
  // plain object: it keeps what the record gave it.
  if (!pComment)
    return pAnnot;
  AdjustPasted(pComment, rect);
  MKA_MarkAnnotCreated(m_pApp, pComment);
  // The paste gets a name of its own.
  pComment->SetAnnotName(GenerateAnnotName());
  // This yellow serves as the note colour if GetColor leaves the variable unchanged.
  COLORREF noteColor = 0xFFFF;
  pComment->GetColor(noteColor);
  CFX_WideString subject;
  pComment->GetSubject(subject);
  CFX_WideString author;
  pComment->GetTitle(author);
  // The rectangle that came with the record; the shift from it to rect moves the comment's inner
  // geometry along.
  const CFX_FloatRect R = pComment->GetAnnotRect();
  pComment->SetRect(rect);
  CPDF_Dictionary* pPageDict = PageDictOf(pPage);
  pComment->TransformExtra(MKA_GetPageToPageMatrix(pPageDict, pPageDict, R, rect), 0, 0);
  // A copied popup is made on the paste when the comment has none yet, so
  // that its note (place, open state) is not lost.
  CXML_Element* pPopupRecord = pRecord->GetElement("", "Popup");
  if (pPopupRecord) {
    if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true)) {
      CPDE_MarkupAnnotXMLPopup popupSerializer(pPDFDoc);
      CPDF_Dictionary* pPopupDict = pComment->GetPopupAnnotDict();
      if (pPopupDict && popupSerializer.ReadAnnot(pRecord, pPopupDict)) {
        // Set after the record has been read, so that the popup points to the pasted comment
        // whatever the record contained.
        pPopupDict->SetAtReference("Parent", pPDFDoc, pComment->GetAnnotDict()->GetObjNum());
        pPopup->SetNoteColor(noteColor, 0, nullptr);
        pPopup->SetNoteSubject(subject, nullptr);
        pPopup->SetNoteAuthor(author, nullptr);
        float x = 0;
        float y = 0;
        pComment->GetCenter(x, y);
        pPopup->SetNotePosition(x, y, nullptr);
        pPopup->PlaceAtDefault();
        pPopup->MoveNote(pPopup->GetRect(), nullptr);
        pPopup->SetOpen(pPopupDict->GetBoolean("Open") ? 1 : 0);
        pPopup->UpdateNoteDate(nullptr);
        // The note appears only if the copied popup was marked open and the popup state kept for
        // the comment agrees.
        pPopup->ShowNote(pPopup->GetOpen() && MKA_IsPopupOpen(m_pApp, pComment) ? 1 : 0, nullptr);
      }
    }
  }
  // Creation and modification get the same date, the current time if the comment has no
  // modification date yet.
  CPDE_DateTime date;
  if (!pComment->GetModDate(date))
    date = CPDE_DateTime();
  pComment->SetCreationDate(date);
  pComment->SetModDate(date);
  if (pDoc)
    pDoc->SetFocusAnnot(pComment, 0);
  // Replies come after the comment's own name, dates and popup are in place, since PasteReplies
  // works on that popup.
  if (CXML_Element* pReplies = pRecord->GetElement("", "Reply"))
    PasteReplies(pReplies, pComment);
  // Recorded last, when popup and replies exist, so the step describes the finished paste.
  if (IPDE_Undo* pUndo = RecordingUndo(pDoc))
    pUndo->AddItem(pDoc, new CPDE_MarkupAnnotUndoItem(pComment, 0), 0);
  // The rectangle is set once more before the appearance is built, so the drawing is made for
  // exactly the requested place. The repaint after it follows the new appearance.
  pComment->SetRect(rect);
  pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  pComment->ResetAppearance();
  pComment->ClearCachedAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  if (pDoc)
    pDoc->SetModified();
  return pComment;
}
