/*
 * Runs in-place text editing of a free-text annotation and its drawing, hit testing and resizing
 * on a page view. At most one editor is open at a time, held in m_pEditor: BeginEdit closes an
 * earlier one, makes the new one and selects the annotation, then keys, mouse events and clipboard
 * commands are forwarded to it. Editing ends through EndEdit, which writes the text back and
 * records an undo item, or through CancelEdit, which drops it. m_LastOuter remembers the area last
 * covered by the edited annotation, for repainting. The typewriter handler at the end adds moving
 * the annotation with the arrow keys.
 */
#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>
#include <cmath>
#include <utility>

#include "annot/framework/annot_utilities.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotEditEx.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnotNotify.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/freetext/freetext_geometry.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_DataCollector.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_functions.h"

// Steps the edit control's own history for a change made while typing; the contents change as a
// whole is a separate item that EndEdit makes. A null edit makes the step do nothing, which
// matters because OnAddUndo fills it from a dynamic_cast.
void CPDE_FreeTextAnnotEdit_Undo::Undo() {
  if (m_pEdit)
    m_pEdit->Undo();
}

void CPDE_FreeTextAnnotEdit_Undo::Redo() {
  if (m_pEdit)
    m_pEdit->Redo();
}

CPDE_FreeTextAnnotBaseAnnotHandler::CPDE_FreeTextAnnotBaseAnnotHandler(IPDE_App* pApp,
                                                                       CPDE_FreeTextAnnotModule* pModule)
    : m_pApp(pApp), m_pModule(pModule) {}

// An open editor goes without writing its text back.
CPDE_FreeTextAnnotBaseAnnotHandler::~CPDE_FreeTextAnnotBaseAnnotHandler() = default;

namespace {

// Null for a null annotation, one without a page and a page without a document, so callers test
// the result once instead of the whole chain.
IPDE_PEDocument* DocOf(CPDE_FreeTextAnnot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

// Page y runs upwards and the view may be turned, so the converted corners can arrive in either
// order; Normalize sorts them before a caller takes widths or compares edges. Without a view the
// result is the default rectangle.
FX_RECT DeviceRect(IPDE_PageView* pPageView, const CFX_FloatRect& r) {
  FX_RECT device;
  if (pPageView)
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
  device.Normalize();
  return device;
}

void SetHints(IPDE_App* pApp, int bEnable) {
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(pApp))
    pMarkup->EnableHint(bEnable);
}

// COLORREF keeps red in the low byte and FX_ARGB keeps blue there, so the outer two bytes trade
// places and alpha becomes opaque. For example 0x123456 becomes 0xFF563412, and red, 0x0000FF,
// becomes 0xFFFF0000.
FX_ARGB ToArgb(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A one-pixel outline inside the rectangle.
void OutlineRect(CFX_RenderDevice* pDevice, const FX_RECT& r, FX_ARGB color) {
  // Right and bottom are exclusive, as Hits also treats them: the last row painted is bottom - 1
  // and the last column right - 1.
  pDevice->FillRect(FX_RECT(r.left, r.top, r.right, r.top + 1), color);
  pDevice->FillRect(FX_RECT(r.left, r.bottom - 1, r.right, r.bottom), color);
  pDevice->FillRect(FX_RECT(r.left, r.top, r.left + 1, r.bottom), color);
  pDevice->FillRect(FX_RECT(r.right - 1, r.top, r.right, r.bottom), color);
}

bool Hits(const FX_RECT& r, const PDE_Point& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The box the user resizes: the frame of a call-out or of a cloudy text box
// ("Rect" less "RD"), "Rect" of any other text box and of a typewriter.
CFX_FloatRect BoxOf(CPDE_FreeTextAnnot* pAnnot) {
  if (pAnnot->GetKind() == CPDE_FreeTextAnnot::kTextBox && !pAnnot->IsCloudy())
    return pAnnot->GetAnnotRect();
  CFX_FloatRect box;
  pAnnot->GetRect(box);
  return box;
}

// A square of 6 by 6 pixels around the point at whatever zoom, because the 3 is added after the
// conversion to device pixels. AddGripRects uses the same size, so call-out points and box grips
// look alike. The view must not be null.
FX_RECT PointSquare(IPDE_PageView* pPageView, const CFX_PointF& p) {
  int x = 0;
  int y = 0;
  pPageView->PagePointToDevice(p.x, p.y, x, y);
  return FX_RECT(x - 3, y - 3, x + 3, y + 3);
}


}  // namespace

// True for whichever view the editor was opened on; where the view counts as well, GetEditorFor is
// the test to use.
bool CPDE_FreeTextAnnotBaseAnnotHandler::IsEditing(CPDE_FreeTextAnnot* pAnnot) const {
  return m_pEditor && pAnnot && m_pEditor->GetAnnot() == pAnnot;
}

// The editor belongs to one view. The same annotation shown in a second view gets null here, so
// OnDraw paints its stored appearance there and the mouse methods do not reach the editor from it.
CPDE_FreeTextAnnotEdit* CPDE_FreeTextAnnotBaseAnnotHandler::GetEditorFor(IPDE_PageView* pPageView,
                                                                         CPDE_FreeTextAnnot* pAnnot) const {
  return m_pEditor && m_pEditor->GetAnnot() == pAnnot && m_pEditor->GetPageView() == pPageView ? m_pEditor.get()
                                                                                                : nullptr;
}

FX_RECT CPDE_FreeTextAnnotBaseAnnotHandler::ToDevice(IPDE_PageView* pPageView, const CFX_FloatRect& rect) {
  return DeviceRect(pPageView, rect);
}

IPDE_PEDocument* CPDE_FreeTextAnnotBaseAnnotHandler::DocumentOf(CPDE_FreeTextAnnot* pAnnot) { return DocOf(pAnnot); }

void CPDE_FreeTextAnnotBaseAnnotHandler::Invalidate(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (pPageView)
    annot::InvalidateDeviceRect(pPageView, rect);
}

// The area the annotation covers with the text as it stands in the editor, joined with the stored
// "Rect". Typing can make the content larger than "Rect" before anything is written back, so
// "Rect" alone would leave parts unpainted. Empty without an editor.
CFX_FloatRect CPDE_FreeTextAnnotBaseAnnotHandler::OuterRect() {
  if (!m_pEditor || !m_pEditor->GetAnnot())
    return CFX_FloatRect();
  CFX_FloatRect outer = m_pEditor->GetAnnot()->CalcCalloutRect(m_pEditor->GetContentRect(), 0);
  outer.Union(m_pEditor->GetAnnot()->GetAnnotRect());
  return outer;
}

// ---------------------------------------------------------------------------
// Editing

int CPDE_FreeTextAnnotBaseAnnotHandler::BeginEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                  int bUpdateFormatTools, int bVisible) {
  // Checked before anything changes: an annotation without a page or document, or one that may not
  // be modified, gives 0 and leaves an editor open elsewhere untouched.
  IPDE_PEDocument* pDoc = DocOf(pAnnot);
  if (!pPageView || !pAnnot || !pDoc || !pAnnot->IsModifiable())
    return 0;
  // The earlier editor writes its text back first. The 0 keeps the format tools enabled and
  // attached, since the new editor is about to use them.
  if (m_pEditor)
    EndEdit(0);
  // Set even when the format tools are not updated, so that the module's format agrees with the
  // annotation being edited.
  if (m_pModule)
    m_pModule->GetFreeTextFormat()->nAlign = pAnnot->GetAlignment();
  if (bUpdateFormatTools)
    if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) {
      // The order matters: the notifier is taken off, the annotation's values are pushed, and the
      // notifier is attached again afterwards. With it in place during the push, the tools would
      // report the pushed values as if the user had chosen them.
      pTools->Enable(1);
      // Pushing the values must not echo back.
      pTools->SetNotify(nullptr);
      PushFormatToTools(pAnnot);
      AttachFormatTools();
      pTools->ShowFormatToolbar(1, 0);
    }
  // Smart-fill text grows from its anchor: the editor sizes itself and
  // "RD" holds the text's box around the anchor.
  if (pAnnot->IsSmartFill()) {
    // Read before SetFringe below, because the text rectangle is derived from "Rect" and the
    // fringe that is about to be overwritten.
    const CFX_FloatRect text = pAnnot->GetTextRect();
    float w = text.Width();
    float h = text.Height();
    // Brings negative and large angles into 0 to 359, as % keeps the sign: -90 gives 270 and 450
    // gives 90.
    const int r = ((pAnnot->GetRotation() % 360) + 360) % 360;
    // The text rectangle lies along the page axes, while the fringe written here is measured along
    // the text. A quarter turn therefore swaps the sides: a rectangle 20 wide and 80 high holds
    // text 80 wide and 20 high.
    if (r == 90 || r == 270)
      std::swap(w, h);
    const int align = pAnnot->GetAlignment();
    // The anchor is at 0. Text 80 wide and 20 high starts at 0 when left aligned, at -40 when
    // centred (1) and at -80 when right aligned (2); centred text gets the fringe left -40, bottom
    // -20, right 40, top 0.
    const float left = align == 1 ? -w / 2 : align == 2 ? -w : 0;
    m_pEditor = std::make_unique<CPDE_FreeTextAnnotEdit>(pPageView, pAnnot, 0);
    pAnnot->SetFringe(CFX_FloatRect(left, -h, left + w, 0));
  } else {
    m_pEditor = std::make_unique<CPDE_FreeTextAnnotEdit>(pPageView, pAnnot, 1);
  }
  CPDE_FreeTextAnnotEditEx* pWnd = m_pEditor->GetEditWnd();
  // The edit window can be opened hidden: OnKeyUp of the typewriter does so and shows it once the
  // editor is back. Registering this handler as notifier is what brings in OnContentChange and
  // OnAddUndo.
  if (pWnd) {
    pWnd->SetVisible(bVisible != 0);
    pWnd->SetEditNotify(this);
  }
  m_pEditor->SetFocus();
  // The edited annotation is the selection object: the views route keys
  // only to a selection that has one.
  pDoc->SetSelection(SelectionType(), pAnnot);
  pDoc->AddSelectedAnnot(pAnnot);
  pDoc->SetCurrentAnnot(pAnnot);
  const int grow = static_cast<int>(pPageView->GetZoomScale() + 2);
  Invalidate(pPageView, annot::Inflated(GetViewBBox(pPageView, pAnnot), grow));
  // Needs the new editor in place, since OuterRect reads its content. It is the starting value
  // that OnContentChange later repaints as the old area, and KeepFormatToolbarClear just below
  // reads it too, so it has to be set before that call.
  m_LastOuter = OuterRect();
  KeepFormatToolbarClear();
  // Hints stay off for as long as the editor is open; EndEdit and CancelEdit turn them on again.
  SetHints(m_pApp, 0);
  return 1;
}

void CPDE_FreeTextAnnotBaseAnnotHandler::EndEdit(int bLeaveFormatTools) {
  if (!m_pEditor)
    return;
  if (IReader_DataCollector* pCollector = ::GetDataCollector()) {
    const CFX_WideString typed = m_pEditor->GetText();
    pCollector->CollectEvent(UsageWord(), u"Edit", typed.c_str());
  }
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
  // Skipped when editing carries on elsewhere, as in BeginEdit and the typewriter's key-up, where
  // the tools have to stay as they are. The font list is handed back to the tools before it is
  // cleared.
  if (bLeaveFormatTools && pTools && m_pModule) {
    pTools->SetFontItems(m_pModule->GetFontList());
    m_pModule->GetFontList().clear();
    pTools->Enable(0);
    DetachTools();
    // The editor gives the format up: the bar it showed goes with it.
    pTools->ShowFormatToolbar(0, 0);
  }
  // The member is emptied before anything else happens, so code called from here that asks for the
  // editor finds none, and a nested EndEdit, CancelEdit or ReleaseSelection returns at once. The
  // local pointer keeps the editor alive, because its text and layout are still needed below.
  std::unique_ptr<CPDE_FreeTextAnnotEdit> pEditor = std::move(m_pEditor);
  pEditor->KillFocus();
  CPDE_FreeTextAnnot* pAnnot = pEditor->GetAnnot();
  IPDE_PageView* pPageView = pEditor->GetPageView();
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = DocOf(pAnnot);
  if (pAnnot && pPage && pDoc) {
    CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
    // Text is compared in the form it is stored in. With "RC" present the rich forms are compared,
    // so giving one word another colour counts as a change although the plain text is the same;
    // without it the plain contents decide.
    const bool bRich = pDict && pDict->KeyExist("RC");
    const CFX_WideString oldText = bRich ? pDict->GetUnicodeText("RC") : pAnnot->GetContents();
    const CFX_WideString plain = pEditor->GetText();
    const bool bTextChanged = oldText != (bRich ? pEditor->GetRichText() : plain);
    // A new or changed text's colour is written where readers look for
    // it: "DS" (the default style) and, for a typewriter, whose "DA"
    // colour is its text's (it has no border), "DA". A new annotation keeps
    // its text as rich text too, so that an export carries the colours it
    // shows.
    COLORREF textColor = 0;
    if ((bTextChanged || pAnnot->IsCreating()) && pEditor->GetTextColor(textColor)) {
      if (pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter && pAnnot->ReadTextColor() != textColor)
        pAnnot->WriteTextColor(textColor);
      pAnnot->UpdateDefaultStyle(&textColor);
    }
    // Rich text stays rich. A new annotation gets it as soon as it has text, while an existing
    // plain one is not turned into rich text by editing.
    const bool bKeepRich = bRich || (pAnnot->IsCreating() && !plain.IsEmpty());
    // Taken before the appearance is rebuilt, because fitting to the text may change "Rect"; the
    // repaint further down covers both the old and the new box.
    const FX_RECT oldBox = GetViewBBox(pPageView, pAnnot);
    // Read before SetCreating(0) clears the creating flag. An existing annotation opened and
    // closed without an edit keeps the size its user gave it instead of shrinking or growing to
    // its text.
    const bool bFit = pAnnot->IsCreating() || pEditor->IsChanged();
    if (bTextChanged) {
      // Made before the contents are replaced, and CaptureNew runs after the appearance is
      // rebuilt, so the item spans the whole write. The undo list takes the item over; without a
      // list it is released here.
      auto* pItem = new CPDE_FreeTextAnnotUndo_Contents(pPage, pAnnot);
      if (bKeepRich)
        pAnnot->SetRichContents(pEditor->GetRichText());
      pAnnot->SetContentsText(plain);
      pAnnot->SetModDate(CPDE_DateTime());
      pAnnot->UpdateAppearance(1, pEditor.get());
      pItem->CaptureNew(pAnnot);
      pDoc->SetModified();
      pAnnot->MarkReported();
      if (IPDE_Undo* pUndo = GetUndo(m_pApp))
        pUndo->AddItem(pDoc, pItem, 0);
      else
        pItem->Release();
      // During a keyboard move the editor is closed only to be opened again on key release, so the
      // panels are left alone, as are the other views further down.
      if (bLeaveFormatTools && !m_bKeyboardMove)
        RefreshAnnotPanels(pAnnot);
    } else {
      // Reached by an annotation that is being created and whose text equals its stored contents:
      // it has no "RC" yet, so the rich text is written here although nothing counts as changed.
      if (bKeepRich && !bRich)
        pAnnot->SetRichContents(pEditor->GetRichText());
      pAnnot->UpdateAppearance(bFit ? 1 : 0, pEditor.get());
    }
    // Comes after the last use of the flag; the colour, rich-text and fit decisions above all
    // depend on it.
    pAnnot->SetCreating(0);
    Invalidate(pPageView, annot::Inflated(annot::UnionOf(oldBox, GetViewBBox(pPageView, pAnnot)), 4));
    if (!m_bKeyboardMove)
      pDoc->InvalidateOtherViews(pPageView ? pPageView->GetDocView() : nullptr);
  }
  // The editor must outlive the UpdateAppearance calls above, which lay the text out with it. It
  // is gone before the document's selection is cleared, so a release call that comes back from
  // there has nothing left to end.
  pEditor.reset();
  if (pDoc) {
    pDoc->KillFocusAnnot();
    pDoc->ClearSelectedAnnots();
    pDoc->ClearSelection(1);
  }
  SetHints(m_pApp, 1);
}

// The given rectangle is repainted even when BeginEdit refuses, so traces a tool left there
// disappear in both cases.
int CPDE_FreeTextAnnotBaseAnnotHandler::BeginEditAndRepaint(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                            int bUpdateFormatTools, int bVisible, const FX_RECT& rect) {
  const int result = BeginEdit(pPageView, pAnnot, bUpdateFormatTools, bVisible);
  Invalidate(pPageView, rect);
  return result;
}

// Brings the popup note, if there is one, to the annotation's centre, which may have moved when
// the box was fitted to its text. The property box is refreshed with or without a popup.
void CPDE_FreeTextAnnotBaseAnnotHandler::RefreshAnnotPanels(CPDE_FreeTextAnnot* pAnnot) {
  if (CPDE_MarkupAnnotPopup* pPopup = pAnnot ? pAnnot->GetPopup(false) : nullptr) {
    float x = 0;
    float y = 0;
    pAnnot->GetCenter(x, y);
    pPopup->CreateNote(nullptr, 0);
    pPopup->SetNotePosition(x, y, nullptr);
  }
  MKA_RefreshPropertyBox(m_pApp);
}

void CPDE_FreeTextAnnotBaseAnnotHandler::RepositionPopupAfterMove(CPDE_FreeTextAnnot* pAnnot,
                                                                  IPDE_PageView* pPageView) {
  // Passing false asks for an existing popup; free text is not given one of its own, so an
  // annotation without a popup ends here.
  CPDE_MarkupAnnotPopup* pPopup = pAnnot ? pAnnot->GetPopup(false) : nullptr;
  if (!pPopup)
    return;
  float x = 0;
  float y = 0;
  pAnnot->GetCenter(x, y);
  pPopup->CreateNote(nullptr, 0);
  pPopup->SetNotePosition(x, y, nullptr);
  IPDE_PEDocument* pDoc = DocOf(pAnnot);
  // A reply counts as current when it is in a group, another annotation when it is the document's
  // current one. A note that is not current loses its hover state; a current one gets it only
  // while its popup is open.
  const bool bCurrent = pDoc && (pAnnot->IsReply() ? pAnnot->IsInGroup() : pDoc->GetCurrentAnnot() == pAnnot);
  if (!bCurrent)
    pPopup->SetNoteHover(0, nullptr);
  else if (pPopup->IsOpen(nullptr))
    pPopup->SetNoteHover(1, pPageView);
}

// An editor in another document stays open, so closing or switching one document does not end
// typing in a different one.
void CPDE_FreeTextAnnotBaseAnnotHandler::EndEditInDocument(IPDE_PEDocument* pDoc, int bLeaveFormatTools) {
  if (m_pEditor && m_pEditor->GetDocument() == pDoc)
    EndEdit(bLeaveFormatTools);
}

// Nothing is written back: contents, colours and undo list stay as they were before editing. The
// creating flag is cleared all the same, since the creation is over.
void CPDE_FreeTextAnnotBaseAnnotHandler::CancelEdit() {
  if (!m_pEditor)
    return;
  std::unique_ptr<CPDE_FreeTextAnnotEdit> pEditor = std::move(m_pEditor);
  pEditor->KillFocus();
  if (CPDE_FreeTextAnnot* pAnnot = pEditor->GetAnnot())
    pAnnot->SetCreating(0);
  // Repaints the area last covered by the typed text, which can reach beyond "Rect". The view is
  // asked for through the editor, so this has to come before the reset.
  Invalidate(pEditor->GetPageView(), annot::Inflated(DeviceRect(pEditor->GetPageView(), m_LastOuter), 4));
  pEditor.reset();
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp)) {
    pTools->Enable(0);
    DetachTools();
  }
  SetHints(m_pApp, 1);
}

// ---------------------------------------------------------------------------
// Selection

int CPDE_FreeTextAnnotBaseAnnotHandler::CanCopy(IPDE_PEDocument*, void*) { return m_pEditor && m_pEditor->CanCopy(); }
int CPDE_FreeTextAnnotBaseAnnotHandler::DoCopy(IPDE_PEDocument*, void*) {
  if (m_pEditor)
    m_pEditor->Copy();
  return m_pEditor ? 1 : 0;
}
int CPDE_FreeTextAnnotBaseAnnotHandler::CanCut(IPDE_PEDocument*, void*) { return m_pEditor && m_pEditor->CanCut(); }
int CPDE_FreeTextAnnotBaseAnnotHandler::DoCut(IPDE_PEDocument*, void*) {
  if (m_pEditor)
    m_pEditor->Cut();
  return m_pEditor ? 1 : 0;
}
int CPDE_FreeTextAnnotBaseAnnotHandler::CanDelete(IPDE_PEDocument*, void*) {
  return m_pEditor && m_pEditor->CanClear();
}
int CPDE_FreeTextAnnotBaseAnnotHandler::DoDelete(IPDE_PEDocument*, void*) {
  if (m_pEditor)
    m_pEditor->Clear();
  return m_pEditor ? 1 : 0;
}
int CPDE_FreeTextAnnotBaseAnnotHandler::CanPaste(IPDE_PEDocument*, void*) {
  return m_pEditor && m_pEditor->CanPaste();
}
int CPDE_FreeTextAnnotBaseAnnotHandler::DoPaste(IPDE_PEDocument*, void*) {
  if (!m_pEditor)
    return 0;
  m_pEditor->Paste();
  return 1;
}
int CPDE_FreeTextAnnotBaseAnnotHandler::CanSelectAll(IPDE_PEDocument*, void*) {
  return m_pEditor && m_pEditor->CanSelectAll();
}
int CPDE_FreeTextAnnotBaseAnnotHandler::DoSelectAll(IPDE_PEDocument*, void*) {
  if (m_pEditor)
    m_pEditor->SelectAll();
  return m_pEditor ? 1 : 0;
}
// Drops the marked range inside the text and leaves the editor open. Ending the editor is the work
// of ReleaseSelection.
int CPDE_FreeTextAnnotBaseAnnotHandler::ClearSelection(IPDE_PEDocument*, void*) {
  if (m_pEditor)
    m_pEditor->SetSel(-1, -1);
  return 1;
}

void CPDE_FreeTextAnnotBaseAnnotHandler::ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) {
  (void)pDoc;
  (void)pSelection;
  if (!m_pEditor)
    return;
  // Decides the fate of the typed text: a non-zero flag writes it back and gives up the format
  // tools, 0 throws it away.
  if (nFlag)
    EndEdit(1);
  else
    CancelEdit();
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnKeyDown(IPDE_PEDocument*, void*, UINT nKey, UINT nFlags) {
  (void)nFlags;
  // Gives 0 without an editor, which leaves the key unhandled. The typewriter handler overrides
  // this method and calls it first for arrow keys, so the caret gets its chance before the
  // annotation moves.
  return m_pEditor ? m_pEditor->OnKeyDown(nKey) : 0;
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnKeyUp(IPDE_PEDocument*, void*, UINT nKey, UINT nFlags) {
  (void)nFlags;
  return m_pEditor ? m_pEditor->OnKeyUp(nKey) : 0;
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  if (!m_pEditor)
    return 0;
  const bool bCtrl = (platform::GetKeyState(platform::VK_CONTROL) & 0x8000) != 0;
  // Esc (27) and Ctrl+Enter (10 with Ctrl held) finish typing and leave the annotation selected.
  // Esc keeps the text, as this path ends in EndEdit and not in CancelEdit. A 10 without Ctrl goes
  // to the editor as an ordinary character.
  if (nChar == 27 || (nChar == 10 && bCtrl)) {
    // Annotation and document are fetched first, because clearing the selection can come back
    // through ReleaseSelection and close the editor. That is also why m_pEditor is tested again
    // before EndEdit.
    CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
    IPDE_PEDocument* pEditDoc = pDoc ? pDoc : m_pEditor->GetDocument();
    if (pEditDoc)
      pEditDoc->ClearSelection(1);
    if (m_pEditor)
      EndEdit(1);
    // EndEdit clears the document's selection, so selecting and focusing the annotation has to
    // come after it.
    if (pEditDoc && pAnnot) {
      if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
        pBase->SelectAnnot(pEditDoc, pAnnot);
      pEditDoc->SetFocusAnnot(pAnnot, 0);
    }
    return 1;
  }
  return m_pEditor->OnChar(nChar);
}

void CPDE_FreeTextAnnotBaseAnnotHandler::OnContentChange(const CFX_FloatRect& rcContent) {
  (void)rcContent;
  if (!m_pEditor)
    return;
  IPDE_PageView* pPageView = m_pEditor->GetPageView();
  // The old area is computed before m_LastOuter is replaced, then both areas are repainted. When
  // text is deleted the new area is smaller, and repainting it alone would leave the former frame
  // on the screen.
  const FX_RECT oldRect = annot::Inflated(DeviceRect(pPageView, m_LastOuter), 4);
  m_LastOuter = OuterRect();
  Invalidate(pPageView, annot::Inflated(DeviceRect(pPageView, m_LastOuter), 4));
  Invalidate(pPageView, oldRect);
  KeepFormatToolbarClear();
}

void CPDE_FreeTextAnnotBaseAnnotHandler::KeepFormatToolbarClear() {
  // The floating Format bar never covers the box being typed into (nor
  // its caret): the box in screen pixels goes to the bar.
  IPDE_PageView* pPageView = m_pEditor ? m_pEditor->GetPageView() : nullptr;
  IPDE_FormatTools* pTools = pPageView ? GetFormatTools(m_pApp) : nullptr;
  HWND hWnd = pTools ? pPageView->GetWindowHandle() : nullptr;
  if (!hWnd)
    return;
  // Uses the stored area, so callers refresh m_LastOuter first, as BeginEdit and OnContentChange
  // do. Both corners are converted from client to screen coordinates, which is what the bar
  // expects.
  const FX_RECT box = DeviceRect(pPageView, m_LastOuter);
  POINT topLeft{box.left, box.top};
  POINT bottomRight{box.right, box.bottom};
  platform::ClientToScreen(hWnd, &topLeft);
  platform::ClientToScreen(hWnd, &bottomRight);
  pTools->KeepToolbarClearOf(FX_RECT(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
}

void CPDE_FreeTextAnnotBaseAnnotHandler::OnAddUndo(CPWL_Edit* pEdit) {
  if (!m_pEditor)
    return;
  // Marks the text as edited. EndEdit reads this mark and fits the box to the text even if the
  // final text equals the stored one, for instance after typing a letter and deleting it.
  m_pEditor->SetChanged(1);
  IPDE_PEDocument* pDoc = m_pEditor->GetDocument();
  // The item is created only when there is an undo list to take it, so nothing has to be released
  // here. An edit of another class turns into a null pointer, which Undo and Redo ignore.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, new CPDE_FreeTextAnnotEdit_Undo(dynamic_cast<CPDE_FreeTextAnnotEditEx*>(pEdit)), 1);
  if (pDoc)
    pDoc->SetModified();
}

// ---------------------------------------------------------------------------
// Drawing and input while editing

FX_RECT CPDE_FreeTextAnnotBaseAnnotHandler::GetViewBBox(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) {
  if (!pPageView || !pAnnot)
    return FX_RECT();
  // While editing, the stored "Rect" may lag behind the typed text, so the last outer area is
  // joined in. Without it HitTest would miss clicks on text that has grown beyond "Rect".
  CFX_FloatRect r = pAnnot->GetAnnotRect();
  if (IsEditing(pAnnot))
    r.Union(m_LastOuter);
  // Room for the frame and grips.
  return annot::Inflated(DeviceRect(pPageView, r), 4);
}

void CPDE_FreeTextAnnotBaseAnnotHandler::OnDraw(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pDevice || !pPDFPage || !pAnnot->GetPDFAnnot())
    return;
  // In the editing view the live text replaces the stored appearance, which still shows the text
  // from before editing; drawing both would print them over each other.
  if (CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot)) {
    DrawEditing(pPageView, pAnnot, pEditor, pDevice, pMatrix);
    return;
  }
  pAnnot->GetPDFAnnot()->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  if (pAnnot->IsSelected() && pPageView) {
    // The frame colour stands out from the annotation's own colour (the
    // text colour, which is also the border's).
    const COLORREF frame = FrameColor(pAnnot);
    const FX_ARGB color = ToArgb(frame);
    IPDE_PEDocument* pDoc = DocOf(pAnnot);
    // Several annotations may be selected, but one has the focus, and its filled grips tell it
    // apart from the rest.
    const bool bCurrent = pDoc && pDoc->GetFocusAnnot() == pAnnot;
    // The current annotation's squares are filled, the others' white and
    // outlined.
    auto square = [&](const FX_RECT& g) {
      if (bCurrent) {
        pDevice->FillRect(g, color);
        return;
      }
      pDevice->FillRect(g, 0xFFFFFFFF);
      OutlineRect(pDevice, g, color);
    };
    const FX_RECT box = DeviceRect(pPageView, BoxOf(pAnnot));
    // Drawn one pixel outside the box, so the selection frame does not hide the annotation's own
    // border.
    OutlineRect(pDevice, annot::Inflated(box, 1), color);
    FX_RECT grips[8];
    AddGripRects(box, grips);
    for (const FX_RECT& g : grips)
      square(g);
    if (pAnnot->GetKind() == CPDE_FreeTextAnnot::kCallout) {
      int sx = 0, sy = 0, kx = 0, ky = 0, ex = 0, ey = 0;
      const CFX_PointF s = pAnnot->GetCalloutStart();
      const CFX_PointF e = pAnnot->GetCalloutEnd();
      const bool bKnee = pAnnot->HasCalloutKnee();
      // Without a knee the end point stands in for it, so the first line runs straight from start
      // to end, and the second line and the knee's square are left out. The end point gets no
      // square in either case.
      const CFX_PointF k = bKnee ? pAnnot->GetCalloutKnee() : e;
      pPageView->PagePointToDevice(s.x, s.y, sx, sy);
      pPageView->PagePointToDevice(k.x, k.y, kx, ky);
      pPageView->PagePointToDevice(e.x, e.y, ex, ey);
      pDevice->DrawCosmeticLine(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(kx),
                                static_cast<float>(ky), color);
      if (bKnee)
        pDevice->DrawCosmeticLine(static_cast<float>(kx), static_cast<float>(ky), static_cast<float>(ex),
                                  static_cast<float>(ey), color);
      square(PointSquare(pPageView, s));
      if (bKnee)
        square(PointSquare(pPageView, k));
    }
  }
}

// Fills the squares clockwise from the top left corner: corners at even indexes, edge middles at
// odd ones. The resize code relies on this order, as grip number is index + 2. For a box from (10,
// 20) to (110, 60), index 4 is the bottom right corner, a square from (107, 57) to (113, 63).
void CPDE_FreeTextAnnotBaseAnnotHandler::AddGripRects(const FX_RECT& r, FX_RECT out[8]) {
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  const int xs[8] = {r.left, cx, r.right, r.right, r.right, cx, r.left, r.left};
  const int ys[8] = {r.top, r.top, r.top, cy, r.bottom, r.bottom, r.bottom, cy};
  for (int i = 0; i < 8; ++i)
    out[i] = FX_RECT(xs[i] - 3, ys[i] - 3, xs[i] + 3, ys[i] + 3);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::HitTest(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                const PDE_Point& point) {
  // Tests the padded bounding box and not the drawn shape, so a click in the 4-pixel margin or
  // between a call-out's line and its box also hits. With left 10 and right 50, x = 49 is a hit
  // and x = 50 is not.
  const FX_RECT box = GetViewBBox(pPageView, pAnnot);
  return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom ? 1 : 0;
}

// Turns path operators as written in a content stream into a path, so the cloud drawn while
// editing comes from the same builder text. Numbers pile up in n until an operator takes the last
// ones it needs and empties the list. An unknown word, or an operator with too few numbers, adds
// nothing and also empties it.
CFX_PathData CPDE_FreeTextAnnotBaseAnnotHandler::PathFromOperators(const CFX_ByteString& ops) {
  CFX_PathData path;
  std::vector<float> n;
  const std::string text(ops.c_str(), ops.GetLength());
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
    size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])))
      ++j;
    const std::string token = text.substr(i, j - i);
    i = j;
    if (token.empty())
      break;
    if (token == "m" && n.size() >= 2) {
      path.MoveTo(n[n.size() - 2], n[n.size() - 1]);
    } else if (token == "l" && n.size() >= 2) {
      path.LineTo(n[n.size() - 2], n[n.size() - 1]);
    } else if (token == "c" && n.size() >= 6) {
      const size_t b = n.size() - 6;
      path.BezierTo(n[b], n[b + 1], n[b + 2], n[b + 3], n[b + 4], n[b + 5]);
    } else if (token == "re" && n.size() >= 4) {
      const size_t b = n.size() - 4;
      // "re" carries width and height while AppendRect wants the opposite corner: "10 20 30 40 re"
      // becomes the rectangle from (10, 20) to (40, 60).
      path.AppendRect(n[b], n[b + 1], n[b] + n[b + 2], n[b + 1] + n[b + 3]);
    } else if (token == "h") {
      path.ClosePath();
    } else {
      char* end = nullptr;
      const float v = std::strtof(token.c_str(), &end);
      // The token must be a number to its last character and finite; "3x" or "inf" is treated like
      // an unknown word. The continue keeps the collected numbers, which the clear below would
      // otherwise drop.
      if (end && *end == 0 && std::isfinite(v)) {
        n.push_back(v);
        continue;
      }
    }
    n.clear();
  }
  return path;
}

void CPDE_FreeTextAnnotBaseAnnotHandler::StrokePath(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix,
                                                    const CFX_PathData& path, CPDE_FreeTextAnnot* pAnnot, bool bDash,
                                                    const COLORREF* pFill) {
  CFX_GraphStateData state;
  // Border and text share the "DA" colour, so the stroke takes ReadTextColor. A null fill turns
  // filling off, with the fill mode 0 as well as a zero colour.
  state.m_LineWidth = static_cast<float>(pAnnot->GetBorderThickness());
  int style = 1;
  if (bDash && pAnnot->GetBorderStyle(style) && style == 2) {
    std::vector<int> dash;
    pAnnot->GetBorderDash(dash);
    // A dash of one number means gaps as long as the dashes, so the value is doubled: 3 becomes 3,
    // 3. An empty dash leaves a count of 0, a solid line.
    if (dash.size() == 1)
      dash.push_back(dash[0]);
    state.SetDashCount(static_cast<int>(dash.size()));
    for (size_t i = 0; i < dash.size(); ++i)
      state.m_DashArray[i] = static_cast<float>(dash[i]);
  }
  pDevice->DrawPath(&path, pMatrix, &state, pFill ? ToArgb(*pFill) : 0, ToArgb(pAnnot->ReadTextColor()),
                    pFill ? FXFILL_WINDING : 0);
}

// Draws the box of a text box around the area the text takes up now, since the stored appearance
// is not shown during editing. A cloud is filled and stroked as one path, because its colour has
// to reach into the bulges; it is not dashed. A plain box is filled first and framed afterwards.
void CPDE_FreeTextAnnotBaseAnnotHandler::DrawBoxWhileEditing(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix,
                                                             CPDE_FreeTextAnnot* pAnnot, const CFX_FloatRect& area) {
  COLORREF fill = 0;
  const bool bFill = pAnnot->QueryFillColor(fill);
  if (pAnnot->IsCloudy()) {
    CFX_ByteString ops;
    BuildCloudPath(ops, area, pAnnot->GetCloudIntensity());
    StrokePath(pDevice, pMatrix, PathFromOperators(ops), pAnnot, false, bFill ? &fill : nullptr);
    return;
  }
  if (bFill) {
    CFX_PathData inside;
    inside.AppendRect(area.left, area.bottom, area.right, area.top);
    pDevice->DrawPath(&inside, pMatrix, nullptr, ToArgb(fill), 0, FXFILL_WINDING);
  }
  // A stroke lies half on each side of its path, so the path is moved out by half the thickness to
  // keep the border off the text area. With thickness 2 and the area starting at 100, the path
  // runs at 99 and the line covers 98 to 100.
  const float half = pAnnot->GetBorderThickness() / 2.0f;
  CFX_PathData frame;
  frame.AppendRect(area.left - half, area.bottom - half, area.right + half, area.top + half);
  StrokePath(pDevice, pMatrix, frame, pAnnot, true, nullptr);
}

void CPDE_FreeTextAnnotBaseAnnotHandler::DrawEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                     CPDE_FreeTextAnnotEdit* pEditor, CFX_RenderDevice* pDevice,
                                                     const CFX_Matrix* pMatrix) {
  // A typewriter: its fill under the text, a light frame around it.
  // The edit window reaches the page's edge while the text may grow: the
  // fill and frame go around the text's own rectangle.
  const CFX_FloatRect area = pEditor->GetContentRect();
  COLORREF fill = 0;
  if (pAnnot->QueryFillColor(fill)) {
    CFX_PathData inside;
    inside.AppendRect(area.left, area.bottom, area.right, area.top);
    pDevice->DrawPath(&inside, pMatrix, nullptr, ToArgb(fill), 0, FXFILL_WINDING);
  }
  // Text goes on top of the fill, and the frame comes last.
  pEditor->Draw(pDevice, pMatrix);
  // One page unit is added left and right, then one pixel on each side, which leaves room for a
  // caret at the edge of the text. The frame is a fixed colour and no part of the annotation: it
  // is gone once editing ends.
  const FX_RECT frame =
      annot::Inflated(DeviceRect(pPageView, CFX_FloatRect(area.left - 1, area.bottom, area.right + 1, area.top)), 1);
  OutlineRect(pDevice, frame, ToArgb(0xB89D75));
}

// For a text box the real border shows during editing, so no helper frame is added. The box has to
// be drawn before the text, or its fill would cover it.
void CPDE_FreeTextAnnotTBAnnotHandler::DrawEditing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                   CPDE_FreeTextAnnotEdit* pEditor, CFX_RenderDevice* pDevice,
                                                   const CFX_Matrix* pMatrix) {
  (void)pPageView;
  DrawBoxWhileEditing(pDevice, pMatrix, pAnnot, pEditor->GetContentRect());
  pEditor->Draw(pDevice, pMatrix);
}

COLORREF CPDE_FreeTextAnnotBaseAnnotHandler::FrameColor(CPDE_FreeTextAnnot* pAnnot) {
  // Flipping the same four bits in each channel gives a colour that differs from the text colour
  // in red, green and blue alike. Black text gives 0xAAAAAA, red text (0x0000FF) gives 0xAAAA55.
  return pAnnot ? (pAnnot->ReadTextColor() ^ 0xAAAAAA) & 0xFFFFFF : 0xAAAAAA;
}

int CPDE_FreeTextAnnotBaseAnnotHandler::GripCursorKind(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                       int nGrip) {
  (void)pAnnot;
  // Opposite grips pull along the same line and share a cursor: grips 2 and 6 (top left, bottom
  // right) give 7, grips 3 and 7 (top, bottom) give 6, grips 4 and 8 give 5, grips 5 and 9 (right,
  // left) give 8.
  static const int kKinds[8] = {7, 6, 5, 8, 7, 6, 5, 8};
  if (nGrip >= 2 && nGrip <= 9)
    return kKinds[nGrip - 2];
  if (nGrip == 10 || nGrip == 15)
    return 4;
  if (nGrip >= 11 && nGrip <= 14) {
    // A knee above or below the box moves up and down, one beside it
    // sideways; turned on a view whose page x axis is vertical.
    bool bTurned = false;
    if (pPageView) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // Two points one unit apart on the page's x axis are converted; an equal device x means that
      // axis runs up or down the screen.
      pPageView->PagePointToDevice(0, 0, x0, y0);
      pPageView->PagePointToDevice(1, 0, x1, y1);
      bTurned = x0 == x1;
    }
    const bool bBeside = nGrip >= 13;
    // 8 is the sideways cursor, 6 the up-and-down one. Grip 13 beside the box gives 8 on an
    // upright view and 6 on a turned one; grip 11 gives 6 and 8.
    return (bBeside != bTurned) ? 8 : 6;
  }
  return 1;
}

void CPDE_FreeTextAnnotBaseAnnotHandler::SetGripCursor(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                       const PDE_Point& point) {
  // While the annotation is edited the cursor is left to the editor. An unselected annotation
  // shows no grips, so it counts as grip 1, its body.
  if (!pPageView || !pAnnot || IsEditing(pAnnot))
    return;
  const int nGrip = pAnnot->IsSelected() ? HitTestGrip(pPageView, pAnnot, point) : 1;
  MKA_SetAnnotCursor(m_pApp, pPageView, GripCursorKind(pPageView, pAnnot, nGrip));
}

// Gives 2 to 9 for the eight box grips, 1 for the body and 0 without a view or annotation. It does
// not test whether the point lies in the annotation, so callers need HitTest for that. On a box so
// small that the squares overlap, the lower grip number wins.
int CPDE_FreeTextAnnotBaseAnnotHandler::HitTestGrip(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                    const PDE_Point& point) {
  if (!pPageView || !pAnnot)
    return 0;
  if (pAnnot->IsSelected() && !IsEditing(pAnnot)) {
    FX_RECT grips[8];
    AddGripRects(DeviceRect(pPageView, BoxOf(pAnnot)), grips);
    for (int i = 0; i < 8; ++i)
      if (Hits(grips[i], point))
        return i + 2;
  }
  return 1;
}

// The box a drag would give, worked out in device pixels from the annotation's present box and the
// whole distance since the press. It changes nothing, so OnResizing can call it for the old and
// the new mouse position and OnEndResize gets the same box the user saw.
CFX_FloatRect CPDE_FreeTextAnnotBaseAnnotHandler::ResizedBox(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                             int nGrip, const PDE_Point& press, const PDE_Point& now) {
  const CFX_FloatRect box0 = BoxOf(pAnnot);
  FX_RECT r = DeviceRect(pPageView, box0);
  const int dx = now.x - press.x;
  const int dy = now.y - press.y;
  // The smallest box in pixels: a cloudy text box and a call-out need room
  // for their text, the others also for their frame.
  const bool bCloudyBox = pAnnot->GetKind() == CPDE_FreeTextAnnot::kTextBox && pAnnot->IsCloudy();
  const bool bContentMin = bCloudyBox || pAnnot->GetKind() == CPDE_FreeTextAnnot::kCallout;
  const float minW = bContentMin ? pAnnot->GetMinWidth() : pAnnot->GetResizeMinWidth();
  const float minH = bContentMin ? pAnnot->GetMinHeight() : pAnnot->GetResizeMinHeight();
  // Converting a rectangle of the minimum size, not two lengths, takes care of zoom and rotation
  // together: on a view turned by 90 degrees the minimum width limits the height on the screen.
  // One pixel is added so that rounding does not end up below the minimum.
  const FX_RECT minRect = DeviceRect(pPageView, CFX_FloatRect(0, 0, minW, minH));
  const int W = minRect.Width() + 1;
  const int H = minRect.Height() + 1;
  // Which edges each grip moves: left, top, right, bottom.
  static const int kEdges[8][4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 0},
                                   {0, 0, 1, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 0}};
  if (nGrip >= 2 && nGrip <= 9) {
    const int* e = kEdges[nGrip - 2];
    // The dragged edge stops at the minimum distance from the opposite edge, so the box cannot
    // turn inside out. With left 100, right 200 and W 31, dragging the left edge by 90 gives
    // min(190, 169) = 169.
    if (e[0])
      r.left = std::min(r.left + dx, r.right - W);
    if (e[1])
      r.top = std::min(r.top + dy, r.bottom - H);
    if (e[2])
      r.right = std::max(r.right + dx, r.left + W);
    if (e[3])
      r.bottom = std::max(r.bottom + dy, r.top + H);
  }
  r.Normalize();
  FX_RECT page;
  pPageView->GetPageRect(page);
  if (bCloudyBox) {
    // The cloud outside the box stays on the page too.
    const FX_RECT outer = DeviceRect(pPageView, pAnnot->GetAnnotRect());
    const FX_RECT inner = DeviceRect(pPageView, box0);
    // The page is narrowed by the present width of the cloud on each side. If the cloud starts at
    // 90 and the box at 100, the box must stay 10 pixels away from the left page edge.
    page.left += std::max(0, inner.left - outer.left);
    page.top += std::max(0, inner.top - outer.top);
    page.right -= std::max(0, outer.right - inner.right);
    page.bottom -= std::max(0, outer.bottom - inner.bottom);
  }
  // Cutting at the page comes after the minimum size, so the page edge has the last word here.
  r.Intersect(page);
  CFX_FloatRect box;
  pPageView->DeviceRectToPage(r.left, r.top, r.right, r.bottom, box);
  box.Normalize();
  return box;
}

void CPDE_FreeTextAnnotBaseAnnotHandler::OnResizing(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip,
                                                    const PDE_Point& press, const PDE_Point& previous,
                                                    const PDE_Point& now, int bFirst) {
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  if (!pBase || !pPageView || !pAnnot)
    return;
  // Only the drag mark moves; the annotation keeps its geometry until OnEndResize.
  const FX_RECT frame = DeviceRect(pPageView, ResizedBox(pPageView, pAnnot, nGrip, press, now));
  pBase->SetDragMark(pPageView, frame);
  Invalidate(pPageView, annot::Inflated(frame, 1));
  // The former frame is not stored but computed again from the previous mouse position, which
  // works because the annotation has not changed since. The first call has no former frame to
  // erase.
  if (!bFirst)
    Invalidate(pPageView, annot::Inflated(DeviceRect(pPageView, ResizedBox(pPageView, pAnnot, nGrip, press, previous)), 1));
}

void CPDE_FreeTextAnnotBaseAnnotHandler::OnCancelResize(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) {
  (void)pAnnot;
  if (!pPageView)
    return;
  // Repaints the whole page with a margin instead of the last frame, as the mouse position that
  // frame was computed from is not passed in.
  FX_RECT page;
  pPageView->GetPageRect(page);
  Invalidate(pPageView, annot::Inflated(page, 8));
}

void CPDE_FreeTextAnnotBaseAnnotHandler::OnEndResize(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int nGrip,
                                                     const PDE_Point& press, const PDE_Point& now) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = DocOf(pAnnot);
  if (!pPageView || !pPage || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->ClearDragMark();
  const CFX_FloatRect box = ResizedBox(pPageView, pAnnot, nGrip, press, now);
  // An empty box, such as one dragged off the page, leaves the annotation, its date and the undo
  // list untouched. The drag mark is already gone by then.
  if (box.IsEmpty())
    return;
  const FX_RECT oldBox = GetViewBBox(pPageView, pAnnot);
  // Made before the date and geometry change; CaptureNew follows once the appearance is rebuilt.
  // As in EndEdit, the undo list takes the item, or it is released.
  auto* pItem = new CPDE_FreeTextAnnotUndo_Move(pPage, pAnnot, 0);
  pAnnot->SetModDate(CPDE_DateTime());
  if (pAnnot->IsCloudy() && pAnnot->GetKind() == CPDE_FreeTextAnnot::kTextBox) {
    // "RD" keeps the cloud outside the box inside "Rect".
    pAnnot->SetRectWithMinimum(pAnnot->CalcCalloutRect(box, 0));
    // "Rect" is read back because SetRectWithMinimum may have made it larger than asked, and the
    // fringe must fit the real one. With a box from (100, 100) to (200, 150) and "Rect" from (90,
    // 92) to (210, 158), the fringe is left 10, bottom 8, right 10, top 8.
    const CFX_FloatRect N = pAnnot->GetAnnotRect();
    pAnnot->SetFringe(CFX_FloatRect(box.left - N.left, box.bottom - N.bottom, N.right - box.right, N.top - box.top));
  } else {
    pAnnot->SetRectWithMinimum(box);
  }
  // The 0 keeps the size the user dragged; fitting to the text would undo the resize.
  pAnnot->UpdateAppearance(0, nullptr);
  Invalidate(pPageView, annot::Inflated(annot::UnionOf(oldBox, GetViewBBox(pPageView, pAnnot)), 2));
  pDoc->InvalidateOtherViews(pPageView->GetDocView());
  pDoc->SetModified();
  pItem->CaptureNew(pAnnot, pPage);
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  RepositionPopupAfterMove(pAnnot, pPageView);
  MKA_RefreshPropertyBox(m_pApp);
}

namespace {

// Writes the page point even when it returns false. The button-up, wheel and drag methods depend
// on that: they call it for the conversion and pass the point on although it may lie outside. A
// point exactly on the edge counts as outside.
bool Inside(CPDE_FreeTextAnnotEdit* pEditor, IPDE_PageView* pPageView, const PDE_Point& point, CFX_PointF& page) {
  pPageView->DevicePointToPage(point.x, point.y, page.x, page.y);
  const CFX_FloatRect r = pEditor->GetContentRect();
  return r.left < page.x && page.x < r.right && r.bottom < page.y && page.y < r.top;
}

}  // namespace

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditLButtonDown(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                          const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  CFX_PointF page;
  // A press outside the text returns 0 and does not reach the editor, which leaves the caller free
  // to treat it as a click elsewhere.
  if (!pEditor || !Inside(pEditor, pPageView, point, page))
    return 0;
  return pEditor->OnLButtonDown(page);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditLButtonUp(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                        const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  if (!pEditor)
    return 1;
  CFX_PointF page;
  // The result is ignored on purpose: a drag that began in the text may be released outside it,
  // and the editor has to see the release to end the drag.
  Inside(pEditor, pPageView, point, page);
  return pEditor->OnLButtonUp(page);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditLButtonDblClk(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                            const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  CFX_PointF page;
  if (!pEditor || !Inside(pEditor, pPageView, point, page))
    return 0;
  return pEditor->OnLButtonDblClk(page);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditMouseMove(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                        const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  CFX_PointF page;
  if (!pEditor)
    return 0;
  // A selection drag keeps going outside the box.
  if (!Inside(pEditor, pPageView, point, page) && !pEditor->HasCapture())
    return 0;
  return pEditor->OnMouseMove(page);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditRButtonDown(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                          const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  CFX_PointF page;
  // Only a press inside the text counts as handled; it then returns 1 whatever the editor makes of
  // it.
  if (!pEditor || !Inside(pEditor, pPageView, point, page))
    return 0;
  pEditor->OnRButtonDown(page);
  return 1;
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditRButtonUp(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                        const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  if (!pEditor)
    return 1;
  CFX_PointF page;
  Inside(pEditor, pPageView, point, page);
  return pEditor->OnRButtonUp(page);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditRButtonDblClk(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                            const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  CFX_PointF page;
  if (!pEditor || !Inside(pEditor, pPageView, point, page))
    return 0;
  return pEditor->OnRButtonDblClk(page);
}

int CPDE_FreeTextAnnotBaseAnnotHandler::OnEditMouseWheel(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot,
                                                         short zDelta, const PDE_Point& point) {
  CPDE_FreeTextAnnotEdit* pEditor = GetEditorFor(pPageView, pAnnot);
  if (!pEditor)
    return 1;
  CFX_PointF page;
  // Used for the conversion alone, so the wheel works wherever the pointer is on the view that
  // holds the editor.
  Inside(pEditor, pPageView, point, page);
  return pEditor->OnMouseWheel(zDelta, page);
}

// ---------------------------------------------------------------------------
// Typewriter arrows

namespace {

// The virtual key codes 37 to 40 are left, up, right and down.
bool IsArrow(UINT nKey) { return nKey >= 37 && nKey <= 40; }

// The top bit of the 16-bit key state says that the key is held now.
bool KeyDown(int vk) { return (platform::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// An arrow key first moves the caret as usual. If neither caret nor selection changed, the caret
// was already at the end of the text in that direction, and the key moves the annotation instead.
// With Ctrl held, or for other keys, the common handling applies.
int CPDE_FreeTextAnnotTWAnnotHandler::OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  if (!m_pEditor || !IsArrow(nKey) || KeyDown(platform::VK_CONTROL))
    return CPDE_FreeTextAnnotBaseAnnotHandler::OnKeyDown(pDoc, pSelection, nKey, nFlags);
  const int caret = m_pEditor->GetCaret();
  int start = 0;
  int end = 0;
  m_pEditor->GetSel(start, end);
  if (!CPDE_FreeTextAnnotBaseAnnotHandler::OnKeyDown(pDoc, pSelection, nKey, nFlags))
    return 0;
  int start2 = 0;
  int end2 = 0;
  m_pEditor->GetSel(start2, end2);
  // Shift with an arrow extends the selection, so at the end of the text it stays without effect
  // and does not move the annotation.
  if (m_pEditor->GetCaret() != caret || start2 != start || end2 != end || KeyDown(platform::VK_SHIFT))
    return 1;
  // Already at the end the key moves towards: the annotation moves.
  CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
  IPDE_PEDocument* pEditDoc = m_pEditor->GetDocument();
  // Done on the first step of a move and not on its repeats: the stored appearance is brought up
  // to the typed text before the annotation is handled as an object on the page.
  if (!m_bKeyboardMove)
    pAnnot->UpdateAppearance(1, m_pEditor.get());
  // Stays set until the key is released. EndEdit reads it and leaves out the panel refresh and the
  // repaint of other views while the move is under way.
  m_bKeyboardMove = 1;
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->SelectAnnot(pEditDoc, pAnnot);
  pEditDoc->SetFocusAnnot(pAnnot, 0);
  // The handler for selected annotations receives the same arrow key and does the moving, so the
  // step is the one used for any selected annotation.
  if (IPDE_SelectionHandler* pAnnots = m_pApp->GetSelectionHandler("Annotation"))
    pAnnots->OnKeyDown(pEditDoc, pSelection, nKey, nFlags);
  return 1;
}

// Finishes a keyboard move: the editor is closed, the key release is passed to the annotation
// handler, and a new editor is opened at the new position with the old caret and selection. To the
// user, typing seems never to have stopped.
int CPDE_FreeTextAnnotTWAnnotHandler::OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  if (!m_pEditor || !IsArrow(nKey) || KeyDown(platform::VK_CONTROL))
    return CPDE_FreeTextAnnotBaseAnnotHandler::OnKeyUp(pDoc, pSelection, nKey, nFlags);
  CPDE_FreeTextAnnotBaseAnnotHandler::OnKeyUp(pDoc, pSelection, nKey, nFlags);
  if (!m_bKeyboardMove || !m_pEditor)
    return 1;
  // Caret, selection, annotation, view and document are copied out first, since EndEdit destroys
  // the editor they come from.
  const int caret = m_pEditor->GetCaret();
  int start = 0;
  int end = 0;
  m_pEditor->GetSel(start, end);
  CPDE_FreeTextAnnot* pAnnot = m_pEditor->GetAnnot();
  IPDE_PageView* pPageView = m_pEditor->GetPageView();
  IPDE_PEDocument* pEditDoc = m_pEditor->GetDocument();
  // The 0 keeps the format tools up, as editing resumes a moment later. EndEdit also clears the
  // selection, which is why the annotation is selected and focused again before the key release is
  // passed on.
  EndEdit(0);
  pEditDoc->ClearSelection(1);
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->SelectAnnot(pEditDoc, pAnnot);
  pEditDoc->SetFocusAnnot(pAnnot, 0);
  if (IPDE_SelectionHandler* pAnnots = m_pApp->GetSelectionHandler("Annotation")) {
    void* pAnnotSelection = nullptr;
    pAnnots->OnKeyUp(pEditDoc, pAnnotSelection, nKey, nFlags);
  }
  pAnnot->UpdateAppearance(0, nullptr);
  // Cleared after EndEdit, which still has to see it, and before the new editor opens, so that a
  // later EndEdit refreshes panels and other views again.
  m_bKeyboardMove = 0;
  // Opened hidden and without touching the format tools, then shown. Since BeginEdit attaches the
  // tools only when asked to update them, they are attached by hand once selection and caret are
  // back.
  if (BeginEdit(pPageView, pAnnot, 0, 0) && m_pEditor) {
    if (CPDE_FreeTextAnnotEditEx* pWnd = m_pEditor->GetEditWnd())
      pWnd->SetVisible(true);
    m_pEditor->SetSel(start, end);
    m_pEditor->SetCaret(caret);
    AttachFormatTools();
  }
  return 1;
}
