/*
 * Undo steps for free text annotations: creation, moves and reshapes, property changes, and the
 * in-place editor's plate area. The annotation steps remember the page and the annotation's
 * dictionary instead of the object, and look the object up again when they run. Move and property
 * steps hold two snapshots: the old one is taken in the constructor, the new one by CaptureNew
 * after the change. Undo or Redo then writes one side back, rebuilds the appearance, restores the
 * selection, repaints and resets the popup. The plate area step works on the open editor instead
 * and touches no page.
 */
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"

#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotEditEx.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "text/engine/IFX_Edit.h"

namespace {

// Works on its own copy, so the caller's rectangle stays as it was. A left edge of 10 and a right
// edge of 20 become 9 and 21, which leaves a margin around the box when repainting.
CFX_FloatRect Grown1(CFX_FloatRect r) {
  r.Inflate(1, 1);
  return r;
}

// A null page is ignored, so callers can pass their page members unchecked.
void Repaint(IPDE_PEPage* pPage, std::initializer_list<CFX_FloatRect> rects) {
  if (!pPage)
    return;
  PDE_FloatRectArray array;
  for (const CFX_FloatRect& r : rects)
    array.Add(r);
  pPage->NotifyOtherViews(nullptr, array);
}

// A popup closed and put back at the annotation.
void ResetPopup(CPDE_FreeTextAnnot* pAnnot) {
  CPDE_MarkupAnnotPopup* pPopup = pAnnot->GetPopup(false);
  if (!pPopup)
    return;
  // The note is closed first and only then moved to the annotation's centre, which is read after
  // the geometry has been restored.
  pPopup->ShowNote(0, nullptr);
  float x = 0;
  float y = 0;
  pAnnot->GetCenter(x, y);
  pPopup->SetNotePosition(x, y, nullptr);
}

// More than a test: a selected annotation is also taken out of the document's selection. A caller
// that gets true has to add it back once its change is done, as both Apply methods do.
bool Selected(IPDE_PEDocument* pDoc, CPDE_FreeTextAnnot* pAnnot) {
  if (!pDoc || !pAnnot || !pAnnot->IsSelected())
    return false;
  pDoc->RemoveSelectedAnnot(pAnnot);
  return true;
}

}  // namespace

void FreeTextGeometry::Capture(CPDE_FreeTextAnnot* pAnnot) {
  rect = pAnnot->GetAnnotRect();
  bFringe = pAnnot->HasFringe();
  fringe = pAnnot->GetFringe();
  start = pAnnot->GetCalloutStart();
  bKnee = pAnnot->HasCalloutKnee();
  knee = pAnnot->GetCalloutKnee();
  end = pAnnot->GetCalloutEnd();
  // The flag records whether there was a date at all; the date itself only counts when it is set.
  bDate = pAnnot->GetModDate(date);
}

// Writes a snapshot back. The modification date goes last, so the captured date stands even if one
// of the setters before it changes the date.
void FreeTextGeometry::Apply(CPDE_FreeTextAnnot* pAnnot) const {
  pAnnot->SetRect(rect);
  if (bFringe)
    pAnnot->SetFringe(fringe);
  // Capture reads the line points for any kind, but only a call-out gets them back.
  if (pAnnot->GetKind() == CPDE_FreeTextAnnot::kCallout) {
    // With a knee the line has three points, without one it runs straight from start to end.
    if (bKnee)
      pAnnot->SetCalloutLine3(start, knee, end);
    else
      pAnnot->SetCalloutLine2(start, end);
  }
  // A missing date is restored as missing, so undoing the first dated change leaves no date
  // behind.
  if (bDate)
    pAnnot->SetModDate(date);
  else
    pAnnot->RemoveModDate();
}

// The dictionary is the lasting identity: undoing a creation deletes the annotation object and
// redo makes another from the same dictionary, so a stored object pointer would not survive that.
CPDE_FreeTextAnnotUndo::CPDE_FreeTextAnnotUndo(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : m_pPage(pPage), m_pDoc(pPage ? pPage->GetDocument() : nullptr),
      m_pAnnotDict(pAnnot ? pAnnot->GetAnnotDict() : nullptr) {}

// Null when the page or dictionary is null, when the annotation is not on that page, or when the
// object found is not free text. Callers then do nothing.
CPDE_FreeTextAnnot* CPDE_FreeTextAnnotUndo::Find(IPDE_PEPage* pPage) const {
  return pPage && m_pAnnotDict ? dynamic_cast<CPDE_FreeTextAnnot*>(pPage->GetAnnotByDict(m_pAnnotDict)) : nullptr;
}

// Read from the dictionary, so the description still works while the annotation is off the page.
int CPDE_FreeTextAnnotUndo::Kind() const { return CPDE_FreeTextAnnot::GetFreeTextKind(m_pAnnotDict); }

// ---------------------------------------------------------------------------
// Create

CPDE_FreeTextAnnotUndo_Create::CPDE_FreeTextAnnotUndo_Create(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : CPDE_FreeTextAnnotUndo(pPage, pAnnot) {
  if (pAnnot && pAnnot->GetPopup(false))
    m_pPopupDict = pAnnot->GetPopupAnnotDict();
}

CFX_WideString CPDE_FreeTextAnnotUndo_Create::GetDescription() {
  switch (Kind()) {
    case CPDE_FreeTextAnnot::kTextBox:
      return u"Add text box";
    case CPDE_FreeTextAnnot::kTypewriter:
      return u"Add text";
    case CPDE_FreeTextAnnot::kCallout:
      return u"Add text callout";
    default:
      return CFX_WideString();
  }
}

void CPDE_FreeTextAnnotUndo_Create::Undo() {
  CPDE_FreeTextAnnot* pAnnot = Find(m_pPage);
  if (!pAnnot)
    return;
  // Copied now because the repaint after the deletion still needs it.
  const CFX_FloatRect rect = pAnnot->GetAnnotRect();
  IPDE_App* pApp = pAnnot->GetApp();
  // Must come before the deletion, since the annotation itself is passed along.
  if (IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr)
    pComments->NotifyCommentsChanged(pAnnot);
  // The popup may have been made after this step was recorded. Its dictionary is fetched before
  // the popup is released, otherwise Redo could not bring it back.
  if (!m_pPopupDict && pAnnot->GetPopup(false))
    m_pPopupDict = pAnnot->GetPopupAnnotDict();
  if (pAnnot->GetPopup(false))
    pAnnot->ReleasePopup();
  // Deselected before deletion, so the selection does not keep a pointer to a deleted annotation.
  if (m_pDoc && pAnnot->IsSelected())
    m_pDoc->RemoveSelectedAnnot(pAnnot);
  m_pPage->DeleteAnnot(pAnnot);
  // The popup is an annotation of its own on the page and has to be deleted separately.
  if (m_pPopupDict)
    if (CReader_Annot* pPopup = m_pPage->GetAnnotByDict(m_pPopupDict))
      m_pPage->DeleteAnnot(pPopup);
  Repaint(m_pPage, {Grown1(rect), rect});
  if (m_pDoc)
    m_pDoc->SetModified();
}

void CPDE_FreeTextAnnotUndo_Create::Redo() {
  // If the annotation is already on the page nothing happens, so a repeated Redo adds no second
  // copy.
  if (!m_pPage || !m_pAnnotDict || Find(m_pPage))
    return;
  auto* pAnnot = dynamic_cast<CPDE_FreeTextAnnot*>(m_pPage->AddAnnotFromDict(m_pAnnotDict, -1));
  if (!pAnnot)
    return;
  m_pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  if (m_pPopupDict) {
    // The popup goes back on the page only if it is not there yet; after that the new annotation
    // object is tied to it and shown closed.
    if (!m_pPage->GetAnnotByDict(m_pPopupDict))
      m_pPage->AddAnnotFromDict(m_pPopupDict, -1);
    pAnnot->CreatePopupFromDict(m_pPopupDict);
    if (CPDE_MarkupAnnotPopup* pPopup = pAnnot->GetPopup(true)) {
      pPopup->SetOpen(0);
      ResetPopup(pAnnot);
    }
  }
  if (m_pDoc)
    m_pDoc->SetModified();
}

// ---------------------------------------------------------------------------
// Move

CPDE_FreeTextAnnotUndo_Move::CPDE_FreeTextAnnotUndo_Move(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot, int bMoved)
    : CPDE_FreeTextAnnotUndo(pPage, pAnnot), m_pDestPage(pPage), m_bMoved(bMoved) {
  if (pAnnot) {
    m_Old.Capture(pAnnot);
    // Until CaptureNew runs both sides are equal and the destination is the source page, so the
    // step would change nothing.
    m_New = m_Old;
  }
}

void CPDE_FreeTextAnnotUndo_Move::CaptureNew(CPDE_FreeTextAnnot* pAnnot, IPDE_PEPage* pDestPage) {
  if (pAnnot)
    m_New.Capture(pAnnot);
  // A null destination means the annotation stayed on its page.
  if (pDestPage)
    m_pDestPage = pDestPage;
}

CFX_WideString CPDE_FreeTextAnnotUndo_Move::GetDescription() {
  switch (Kind()) {
    case CPDE_FreeTextAnnot::kTextBox:
      return m_bMoved ? u"Move text box" : u"Change text box";
    case CPDE_FreeTextAnnot::kTypewriter:
      return m_bMoved ? u"Move typewritter" : u"Change typewritter";
    case CPDE_FreeTextAnnot::kCallout:
      return m_bMoved ? u"Move text callout" : u"Change text callout";
    default:
      return CFX_WideString();
  }
}


void CPDE_FreeTextAnnotUndo_Move::Undo() { Apply(1); }
void CPDE_FreeTextAnnotUndo_Move::Redo() { Apply(0); }

// After a move from page A to page B, Undo looks for the annotation on B and returns it to A with
// the old geometry; Redo looks on A and goes to B with the new one.
void CPDE_FreeTextAnnotUndo_Move::Apply(int bUndo) {
  IPDE_PEPage* pFrom = bUndo ? m_pDestPage : m_pPage;
  IPDE_PEPage* pTo = bUndo ? m_pPage : m_pDestPage;
  CPDE_FreeTextAnnot* pAnnot = Find(pFrom);
  if (!pAnnot)
    return;
  const bool bSelected = Selected(m_pDoc, pAnnot);
  const FreeTextGeometry& g = bUndo ? m_Old : m_New;
  g.Apply(pAnnot);
  if (pFrom != pTo && pFrom && pTo) {
    pFrom->MoveAnnotToPage(pTo, pAnnot);
    pAnnot->MoveToPage(pFrom, pTo);
    // Written again after the page change, so the captured values are the final ones whatever the
    // move did to the geometry.
    g.Apply(pAnnot);
  }
  // Comes after the last geometry write, so the appearance matches the restored shape.
  pAnnot->ResetAppearance();
  if (bSelected && m_pDoc)
    m_pDoc->AddSelectedAnnot(pAnnot);
  if (m_pDoc)
    m_pDoc->SetModified();
  // The old rectangle belongs to the source page and the new one to the destination. If both are
  // the same page, it is repainted at both places.
  Repaint(m_pPage, {Grown1(m_Old.rect)});
  Repaint(m_pDestPage, {Grown1(m_New.rect)});
  ResetPopup(pAnnot);
  pAnnot->MarkReported();
  MKA_RefreshPropertyBox(pAnnot->GetApp());
}

// ---------------------------------------------------------------------------
// Properties

CPDE_FreeTextAnnotUndo_Prop::CPDE_FreeTextAnnotUndo_Prop(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : CPDE_FreeTextAnnotUndo(pPage, pAnnot) {
  if (pAnnot) {
    m_Old.Capture(pAnnot);
    m_New = m_Old;
  }
}

void CPDE_FreeTextAnnotUndo_Prop::CaptureNew(CPDE_FreeTextAnnot* pAnnot) {
  if (pAnnot)
    m_New.Capture(pAnnot);
}

// Shared by the property steps, which supply only ApplyOld and ApplyNew. The property is written
// first and the snapshot after it, so the captured rectangle and date win over side effects of the
// property setters.
void CPDE_FreeTextAnnotUndo_Prop::Apply(int bUndo) {
  CPDE_FreeTextAnnot* pAnnot = Find(m_pPage);
  if (!pAnnot)
    return;
  const bool bSelected = Selected(m_pDoc, pAnnot);
  pAnnot->MarkReported();
  if (bUndo)
    ApplyOld(pAnnot);
  else
    ApplyNew(pAnnot);
  (bUndo ? m_Old : m_New).Apply(pAnnot);
  pAnnot->ResetAppearance();
  if (bSelected && m_pDoc)
    m_pDoc->AddSelectedAnnot(pAnnot);
  if (m_pDoc)
    m_pDoc->SetModified();
  // Both rectangles are repainted because a property change can also alter the box.
  Repaint(m_pPage, {Grown1(m_Old.rect), Grown1(m_New.rect)});
  pAnnot->MarkReported();
  ResetPopup(pAnnot);
  MKA_RefreshPropertyBox(pAnnot->GetApp());
}

CPDE_FreeTextAnnotUndo_BorderColor::CPDE_FreeTextAnnotUndo_BorderColor(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : CPDE_FreeTextAnnotUndo_Prop(pPage, pAnnot) {
  // Here m_Old and m_New are this class's colours, which hide the base class's geometry snapshots
  // of the same names. The value kept is the text colour.
  if (pAnnot)
    m_Old = m_New = pAnnot->ReadTextColor();
}

void CPDE_FreeTextAnnotUndo_BorderColor::CaptureNew(CPDE_FreeTextAnnot* pAnnot) {
  CPDE_FreeTextAnnotUndo_Prop::CaptureNew(pAnnot);
  if (pAnnot)
    m_New = pAnnot->ReadTextColor();
}

void CPDE_FreeTextAnnotUndo_BorderColor::ApplyOld(CPDE_FreeTextAnnot* pAnnot) { pAnnot->WriteTextColor(m_Old); }
void CPDE_FreeTextAnnotUndo_BorderColor::ApplyNew(CPDE_FreeTextAnnot* pAnnot) { pAnnot->WriteTextColor(m_New); }

CPDE_FreeTextAnnotUndo_FillColor::CPDE_FreeTextAnnotUndo_FillColor(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : CPDE_FreeTextAnnotUndo_Prop(pPage, pAnnot) {
  if (pAnnot) {
    // The flag tells "no fill" apart from a fill colour, which the colour value alone could not
    // do.
    m_bOldFill = m_bNewFill = pAnnot->QueryFillColor(m_Old);
    m_New = m_Old;
  }
}

void CPDE_FreeTextAnnotUndo_FillColor::CaptureNew(CPDE_FreeTextAnnot* pAnnot) {
  CPDE_FreeTextAnnotUndo_Prop::CaptureNew(pAnnot);
  if (pAnnot)
    m_bNewFill = pAnnot->QueryFillColor(m_New);
}

// An annotation that had no fill gets its fill removed rather than set to some colour.
void CPDE_FreeTextAnnotUndo_FillColor::ApplyOld(CPDE_FreeTextAnnot* pAnnot) {
  if (m_bOldFill)
    pAnnot->SetInteriorColor(m_Old, 0);
  else
    pAnnot->RemoveFillColor();
}

void CPDE_FreeTextAnnotUndo_FillColor::ApplyNew(CPDE_FreeTextAnnot* pAnnot) {
  if (m_bNewFill)
    pAnnot->SetInteriorColor(m_New, 0);
  else
    pAnnot->RemoveFillColor();
}

CPDE_FreeTextAnnotUndo_Opacity::CPDE_FreeTextAnnotUndo_Opacity(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : CPDE_FreeTextAnnotUndo_Prop(pPage, pAnnot) {
  if (pAnnot)
    m_Old = m_New = pAnnot->GetOpacityPercent();
}

// The base call records the new geometry and date, the line after it the opacity in percent.
void CPDE_FreeTextAnnotUndo_Opacity::CaptureNew(CPDE_FreeTextAnnot* pAnnot) {
  CPDE_FreeTextAnnotUndo_Prop::CaptureNew(pAnnot);
  if (pAnnot)
    m_New = pAnnot->GetOpacityPercent();
}

void CPDE_FreeTextAnnotUndo_Opacity::ApplyOld(CPDE_FreeTextAnnot* pAnnot) { pAnnot->SetOpacity(m_Old); }
void CPDE_FreeTextAnnotUndo_Opacity::ApplyNew(CPDE_FreeTextAnnot* pAnnot) { pAnnot->SetOpacity(m_New); }

CPDE_FreeTextAnnotUndo_Contents::CPDE_FreeTextAnnotUndo_Contents(IPDE_PEPage* pPage, CPDE_FreeTextAnnot* pAnnot)
    : CPDE_FreeTextAnnotUndo_Prop(pPage, pAnnot) {
  if (pAnnot) {
    Read(pAnnot, m_Old);
    m_New = m_Old;
  }
}

void CPDE_FreeTextAnnotUndo_Contents::CaptureNew(CPDE_FreeTextAnnot* pAnnot) {
  CPDE_FreeTextAnnotUndo_Prop::CaptureNew(pAnnot);
  if (pAnnot)
    Read(pAnnot, m_New);
}

void CPDE_FreeTextAnnotUndo_Contents::Read(CPDE_FreeTextAnnot* pAnnot, Side& side) {
  CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
  side.contents = pAnnot->GetContents();
  // RC is the PDF entry for rich text. The flag keeps an empty entry distinct from a missing one,
  // and a null dictionary counts as missing.
  side.bRich = pDict && pDict->KeyExist("RC");
  side.rich = side.bRich ? pDict->GetUnicodeText("RC") : CFX_WideString();
}

// Restores plain and rich text together. If this side had no rich text, RC is removed, otherwise
// the other side's formatted text would stay beside the restored plain text.
void CPDE_FreeTextAnnotUndo_Contents::Write(CPDE_FreeTextAnnot* pAnnot, const Side& side) {
  pAnnot->SetContents(side.contents);
  if (side.bRich)
    pAnnot->SetRichContents(side.rich);
  else if (CPDF_Dictionary* pDict = pAnnot->GetAnnotDict())
    pDict->RemoveAt("RC");
}

void CPDE_FreeTextAnnotUndo_Contents::ApplyOld(CPDE_FreeTextAnnot* pAnnot) { Write(pAnnot, m_Old); }
void CPDE_FreeTextAnnotUndo_Contents::ApplyNew(CPDE_FreeTextAnnot* pAnnot) { Write(pAnnot, m_New); }

// ---------------------------------------------------------------------------
// PlateRect

CPDE_FreeTextAnnotUndo_PlateRect::CPDE_FreeTextAnnotUndo_PlateRect(CPDE_FreeTextAnnotEdit* pEdit,
                                                                   CPDE_FreeTextAnnotModule* pModule,
                                                                   const CFX_WideString& title,
                                                                   const CFX_FloatRect& oldArea,
                                                                   const CFX_FloatRect& newArea, int nOldAlign,
                                                                   int nNewAlign)
    : m_pEdit(pEdit), m_pModule(pModule), m_Title(title), m_OldArea(oldArea), m_NewArea(newArea),
      m_nOldAlign(nOldAlign), m_nNewAlign(nNewAlign) {}

// The alignment is kept in three places: the module's current format, the annotation and the
// editor. Without an editor only the module's format is updated.
void CPDE_FreeTextAnnotUndo_PlateRect::Apply(const CFX_FloatRect& area, int nAlign) {
  if (m_pModule)
    m_pModule->GetFreeTextFormat()->nAlign = nAlign;
  if (!m_pEdit)
    return;
  if (CPDE_FreeTextAnnot* pAnnot = m_pEdit->GetAnnot())
    pAnnot->SetAlignment(nAlign);
  m_pEdit->SetAlignment(nAlign);
  if (CPDE_FreeTextAnnotEditEx* pWnd = m_pEdit->GetEditWnd()) {
    pWnd->Move(area, true, true);
    // The clip is 1 larger than the area on each side, so an area from 100 to 200 is clipped at 99
    // and 201. The text plate below gets the exact area.
    CFX_FloatRect clip = area;
    clip.Inflate(1, 1);
    pWnd->SetClipRect(clip);
    if (IFX_Edit* pEdit = pWnd->GetEdit())
      pEdit->SetPlateRect(area, 1);
  }
}
