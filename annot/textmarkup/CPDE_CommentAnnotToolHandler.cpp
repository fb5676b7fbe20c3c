/*
 * Turns text selected with the mouse into markup comments; one handler object serves one kind of
 * tool. Press, move and release go to the document's text selection tool while m_bDragging is set.
 * Release and double click then run MakeFromSelection, which leads to CreateFromSelection or, for
 * the caret tool, straight to InsertCaret. Those build the annotations through CreateMarkup,
 * CreateCaret and AddReplace, and FinishComment records the undo item of each new one. The
 * selection is read while comments are made, so it is cleared only afterwards. m_Kind is shared
 * state: the replace tool switches it to StrikeOut for a while and must put it back.
 */
#include "annot/textmarkup/CPDE_CommentAnnotToolHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "annot/framework/annot_utilities.h"
#include "annot/markup/markup_utilities.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "annot/textmarkup/CPDE_CommentAnnotUndoItem.h"
#include "annot/textmarkup/CPDE_CommentUndoItemGroup.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_MarkupFormatPanel.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/ui/key_codes.h"

namespace {

// The three words are not interchangeable: subject is stored in the annotation, undo follows "Add
// " in the description of the undo group, and usage goes to MKA_ReportUsage. For the Highlight
// kind they are Hilight, Hilight and Highlight.
struct KindWords {
  const char* kind;
  const char16_t* subject;
  const char16_t* undo;
  const char16_t* usage;
  UINT cursor;
};

constexpr KindWords kKinds[] = {
    {"Underline", u"Underline", u"Underline", u"Underline", 6657},
    {"Highlight", u"Hilight", u"Hilight", u"Highlight", 6641},
    {"Squiggly", u"Squiggly", u"Squiggly", u"SquigglyUnderline", 6655},
    {"StrikeOut", u"Strikethrough", u"Strikethrogh", u"Strikeout", 6656},
    {"Caret", u"Caret", u"Caret", u"InsertText", 6653},
    {"Replace", u"Replace", u"Replace", u"ReplaceText", 6654},
};

// The result points into the static table, so it needs no release. A kind that is not listed gives
// null, which the callers turn into an empty word or, in the constructor, into leaving m_nCursor
// at 0.
const KindWords* WordsOf(const CFX_ByteString& kind) {
  for (const KindWords& words : kKinds)
    if (kind == words.kind)
      return &words;
  return nullptr;
}

// Gives an empty name when there is no application or no current tool.
CFX_ByteString CurrentToolName(IPDE_App* pApp) {
  CFX_ByteString name;
  if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr)
    pTool->GetName(name);
  return name;
}

// The sine and cosine arguments of the vertical tests stay in their range.
float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

}  // namespace

CPDE_CommentAnnotToolHandler::CPDE_CommentAnnotToolHandler(IPDE_App* pApp, const CFX_ByteString& kind)
    : m_pApp(pApp), m_Kind(kind) {
  if (const KindWords* pWords = WordsOf(kind))
    m_nCursor = pWords->cursor;
}

CFX_WideString CPDE_CommentAnnotToolHandler::GetSubjectWord() {
  const KindWords* pWords = WordsOf(m_Kind);
  return pWords ? CFX_WideString(pWords->subject) : CFX_WideString();
}

CFX_WideString CPDE_CommentAnnotToolHandler::GetUndoWord(const CFX_ByteString& kind) {
  const KindWords* pWords = WordsOf(kind);
  return pWords ? CFX_WideString(pWords->undo) : CFX_WideString();
}

const FX_WCHAR* CPDE_CommentAnnotToolHandler::GetUsageWord(const CFX_ByteString& kind) {
  const KindWords* pWords = WordsOf(kind);
  return pWords ? pWords->usage : u"";
}

// Cuts toward zero instead of rounding: 0.70716 with 4 digits becomes 7071.6, then 7071, then
// 0.7071, and -0.00001 becomes 0. The scaled value must fit an int, which holds for the direction
// components passed in here.
float CPDE_CommentAnnotToolHandler::TruncateDecimals(float value, int digits) {
  const float scale = std::pow(10.0f, static_cast<float>(digits));
  return static_cast<float>(static_cast<int>(value * scale)) / scale;
}

IReader_TextSelectTool* CPDE_CommentAnnotToolHandler::GetTextSelectTool() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc ? pDoc->GetTextSelectTool() : nullptr;
}

IPDE_SelectionHandler* CPDE_CommentAnnotToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_CommentAnnotToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

void CPDE_CommentAnnotToolHandler::SetToolCursor(IPDE_PageView* pPageView) {
  MKA_SetWindowCursor(pPageView, m_nCursor);
}

void CPDE_CommentAnnotToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr) {
    pDoc->ClearSelectedAnnots();
    IPDE_DocView* pDocView = pDoc->GetActiveDocView();
    SetToolCursor(pDocView ? pDocView->GetCurrentPageView() : nullptr);
  }
  if (CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr)) {
    pModule->UpdatePropertyTools();
    pModule->AttachPropertyTools(0);
  }
}

void CPDE_CommentAnnotToolHandler::OnDeactivate() {
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr)
    pDoc->ClearSelectedAnnots();
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp)) {
    pTools->ShowPropertyPanel(0, 1);
    pTools->Enable(0);
  }
  if (CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr))
    pModule->AttachPropertyTools(1);
  if (IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(m_pApp))
    pPanel->ResetShapeControls();
  // Dropping the flag here keeps IsCapturing from reporting a drag after the tool was switched in
  // the middle of one.
  m_bDragging = 0;
}

// Keys reach the text selection tool only during a drag; otherwise 0 is returned and the key is
// not taken.
int CPDE_CommentAnnotToolHandler::OnKeyDown(UINT nKey, UINT nFlags) {
  IReader_TextSelectTool* pSelect = m_bDragging ? GetTextSelectTool() : nullptr;
  return pSelect ? pSelect->OnKeyDown(nKey, nFlags, 1) : 0;
}

int CPDE_CommentAnnotToolHandler::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

int CPDE_CommentAnnotToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(0x20) ? 1 : 0;
}

int CPDE_CommentAnnotToolHandler::OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta,
                                               const PDE_Point& point) {
  (void)nFlags;
  (void)zDelta;
  if (!pPageView)
    return 1;
  // The wheel is taken only while the text selection is being dragged.
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  return pSelect ? pSelect->IsDragging(pPageView, point.x, point.y) : 0;
}

int CPDE_CommentAnnotToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  if (!pPageView || !pSelect)
    return 0;
  // A press on an annotation of the tool's own kind is declined with 0 and starts no selection.
  // Annotations of other kinds do not stop the drag, so text below them can still be marked.
  if (CReader_Annot* pHit = pPageView->GetAnnotAtPoint(point.x, point.y, nullptr))
    if (pHit->GetType() == m_Kind)
      return 0;
  // m_pApp needs no test here, since GetTextSelectTool returns null without an application.
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  if (CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr)
    if (IPDE_PEPage* pPage = pFocus->GetPage())
      pPage->SetFocusAnnot(nullptr);
  if (pDoc)
    pDoc->ClearSelectedAnnots();
  pSelect->OnLButtonDown(pPageView, point.x, point.y, 0);
  SetToolCursor(pPageView);
  m_bDragging = 1;
  return 1;
}

int CPDE_CommentAnnotToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  if (!pSelect)
    return 0;
  if (m_bDragging) {
    // The button state is checked on every move because a release outside the view may never
    // arrive as OnLButtonUp; the flag would then stay set.
    if (!(nFlags & MK_LBUTTON)) {
      // Released outside the view: nothing is marked.
      m_bDragging = 0;
      pSelect->OnLButtonUp(pPageView, point.x, point.y);
      pSelect->ClearSelection();
      if (IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument())
        pDoc->SetSelection("Annotation", nullptr);
    }
    if (pPageView)
      pSelect->OnMouseMove(pPageView, point.x, point.y);
  }
  SetToolCursor(pPageView);
  return 1;
}

void CPDE_CommentAnnotToolHandler::FixSelectionType() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  CFX_ByteString type;
  pDoc->GetSelectionType(type);
  // A selection of type PopupSelect is left alone as well, because making a comment may just have
  // opened its popup and resetting the type would take the selection from it.
  if (type != "Annotation" && type != "PopupSelect")
    pDoc->SetSelection("Annotation", nullptr);
}

void CPDE_CommentAnnotToolHandler::ApplyKeepTool() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  // The tool stays selected when the setting is absent (default 1) or there is no registry
  // manager. Any stored value other than 1 goes back to the tool named Annot.
  if (pRegistry && pRegistry->GetInt(u"Keep Tool", u"Keep Tool Selected", 1) != 1)
    if (IPDE_Tool* pSelect = m_pApp->GetToolByName("Annot"))
      m_pApp->SetCurrentTool(pSelect, 0, 0);
}

// The caret tool bypasses CreateFromSelection because a plain click leaves a text caret but
// perhaps no selected pages, and CreateFromSelection gives up without a page range. Both paths
// return nonzero only after finding a text selection tool through m_pApp, so m_pApp is not null
// below.
int CPDE_CommentAnnotToolHandler::MakeFromSelection(IPDE_PageView* pPageView) {
  const int made = m_Kind == "Caret" ? InsertCaret(pPageView) : CreateFromSelection(nullptr);
  if (made)
    if (IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument())
      pDoc->SetModified();
  return made;
}

int CPDE_CommentAnnotToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  // Remembered now because the flag is reset before ApplyKeepTool runs; a release that ended no
  // drag must not switch the tool.
  const bool bEnded = m_bDragging != 0;
  if (m_bDragging && pSelect) {
    // The selection tool has to see the release first, so that the range read by MakeFromSelection
    // is the final one.
    pSelect->OnLButtonUp(pPageView, point.x, point.y);
    MakeFromSelection(pPageView);
  }
  if (pSelect)
    pSelect->ClearSelection();
  FixSelectionType();
  m_bDragging = 0;
  if (bEnded)
    ApplyKeepTool();
  return 1;
}

int CPDE_CommentAnnotToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  if (!pSelect || !pPageView)
    return 0;
  m_bDragging = 1;
  pSelect->OnLButtonDblClk(pPageView, point.x, point.y);
  MakeFromSelection(pPageView);
  pSelect->ClearSelection();
  m_bDragging = 0;
  FixSelectionType();
  return 0;
}

// Works through the selected pages in the direction of the selection and puts all resulting undo
// items into one group. The return value 1 means that a page range was found, even if every page
// was then skipped.
int CPDE_CommentAnnotToolHandler::CreateFromSelection(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IReader_TextSelectTool* pSelect = pDoc ? pDoc->GetTextSelectTool() : nullptr;
  if (!pSelect)
    return 0;
  int first = -1;
  int last = -1;
  // Both ends start at -1, so a call that leaves them untouched counts as no selection.
  pSelect->GetSelectedPageRange(first, last);
  if (first < 0 || last < 0)
    return 0;
  MKA_ReportUsage(GetUsageWord(m_Kind));
  // The range may run backwards: first 5 and last 3 give 3 pages and step -1, so pages 5, 4 and 3
  // are visited in that order.
  m_nLastPages = std::abs(last - first) + 1;
  const int step = last >= first ? 1 : -1;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // From here to EndGroup there must be no early return, or the undo group would stay open.
  if (pUndo)
    pUndo->BeginGroup(pDoc, CFX_WideString(u"Add ") + GetUndoWord(m_Kind), 1);
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  std::vector<CPDE_CommentAnnot*> made;
  if (m_Kind != "Caret") {
    for (int page = first, n = 0; n < m_nLastPages; page += step, ++n) {
      PDE_TextQuadArray runs;
      // Pages without selected text, or without a page view just below, are skipped and do not end
      // the loop.
      if (!pSelect->GetPageSelectionQuads(page, runs) || runs.GetSize() == 0)
        continue;
      IPDE_PageView* pView = pDocView ? pDocView->GetPageView(page) : nullptr;
      if (!pView)
        continue;
      CPDE_CommentAnnot* pComment = nullptr;
      if (m_Kind == "Replace") {
        // The first page of the selection holds the replace pair; further
        // pages only strike their text out.
        if (page == first) {
          AddReplace(pView, pComment, runs);
        } else {
          // CreateMarkup takes the annotation type and the subject from m_Kind, so the kind is
          // switched for the call and restored right after it. Leaving it switched would change
          // the test in the next round and the popup step below.
          m_Kind = "StrikeOut";
          CreateMarkup(pView, pComment, runs);
          m_Kind = "Replace";
        }
      } else {
        CreateMarkup(pView, pComment, runs);
      }
      if (pComment)
        made.push_back(pComment);
    }
    if (m_Kind == "Replace") {
      // Only the first comment, normally the caret of the replace pair, opens its popup. The
      // current page view is passed along only when it shows that comment's page.
      if (!made.empty()) {
        IPDE_PageView* pCurrent = pDocView ? pDocView->GetCurrentPageView() : nullptr;
        CPDE_CommentAnnot* pFirst = made.front();
        if (pCurrent && pCurrent->GetPage() == pFirst->GetPage())
          pFirst->ShowPopup(1, pCurrent, 1);
        else
          pFirst->ShowPopup(1, nullptr, 0);
      }
    } else {
      for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->ShowPopup(0, nullptr, 0);
    }
  } else {
    IPDE_PageView* pView = pDocView ? pDocView->GetPageView(last) : nullptr;
    InsertCaret(pView);
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  m_nLastResult = made.empty() ? 0 : 1;
  return 1;
}

// Joins neighbouring runs and writes one set of eight numbers per joined run. The caller must seed
// rect with a point of the text, because it only ever grows: starting from an empty rectangle at
// 0,0 would stretch the result to the page origin. Without runs, rect and the array stay
// unchanged; a null array still gives the rectangle.
void CPDE_CommentAnnotToolHandler::BuildQuads(CFX_FloatRect& rect, const PDE_TextQuadArray& runs,
                                              CPDF_Array* pQuads) {
  const int n = runs.GetSize();
  if (n <= 0)
    return;
  auto addQuad = [&](const PDE_TextQuad& q) {
    const CFX_PointF* p = q.points;
    if (pQuads) {
      // For upright text the points run from bottom left counterclockwise, while the numbers go
      // top left, top right, bottom left, bottom right. Points (10,20), (50,20), (50,32), (10,32)
      // are written as 10 32 50 32 10 20 50 20.
      for (float v : {p[0].x, p[3].y, p[1].x, p[2].y, p[3].x, p[0].y, p[2].x, p[1].y})
        pQuads->AddNumber(v);
    }
    for (int k = 0; k < 4; ++k) {
      rect.left = std::min(rect.left, p[k].x);
      rect.right = std::max(rect.right, p[k].x);
      rect.bottom = std::min(rect.bottom, p[k].y);
      rect.top = std::max(rect.top, p[k].y);
    }
  };
  PDE_TextQuad acc = runs.GetAt(0);
  for (int i = 1; i < n; ++i) {
    const PDE_TextQuad& prev = runs.GetAt(i - 1);
    const PDE_TextQuad& cur = runs.GetAt(i);
    // Runs from x 10 to 50 and from 50.3 to 80 are joined into 10 to 80, as the gap of 0.3 is
    // within 0.5; a run starting at 51 opens a new quadrilateral. The heights must be exactly
    // equal, so a change of line or text size also splits.
    const bool bTouch = cur.points[0].x <= prev.points[1].x || std::fabs(prev.points[1].x - cur.points[0].x) <= 0.5f;
    if (bTouch && cur.points[0].y == prev.points[0].y && cur.points[2].y == prev.points[2].y) {
      // Only the right edge moves. The right edge of acc therefore always equals that of the
      // previous run, which is why the test above can look at prev alone.
      acc.points[1].x = cur.points[1].x;
      acc.points[2].x = cur.points[2].x;
    } else {
      addQuad(acc);
      acc = cur;
    }
  }
  // The loop writes a joined run only when the next one starts, so the last one is still pending
  // here.
  addQuad(acc);
}

void CPDE_CommentAnnotToolHandler::SetDefaultBorder(CPDE_CommentAnnot* pComment) {
  if (!pComment)
    return;
  auto* pBorder = new CPDF_Array;
  pBorder->AddInteger(0);
  pBorder->AddInteger(0);
  pBorder->AddInteger(1);
  pComment->GetAnnotDict()->SetAt("Border", pBorder);
}

// Call this last, when the comment is complete. The undo item's constructor looks for a popup at
// this moment, and one created later is not recorded in it.
void CPDE_CommentAnnotToolHandler::FinishComment(IPDE_PEPage* pPage, CPDE_CommentAnnot* pComment) {
  pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  MKA_MarkAnnotCreated(m_pApp, pComment);
  IPDE_PEDocument* pDoc = pPage->GetDocument();
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // Nothing is recorded while the undo manager reports that it is busy with this document.
  if (pUndo && pDoc && !pUndo->IsBusy(pDoc)) {
    auto* pItem = new CPDE_CommentAnnotUndoItem(pPage, pComment->GetAnnotDict());
    pItem->SetAdded();
    pUndo->AddItem(pDoc, pItem, 0);
  }
}

int CPDE_CommentAnnotToolHandler::CreateMarkup(IPDE_PageView* pPageView, CPDE_CommentAnnot*& pOut,
                                               const PDE_TextQuadArray& runs) {
  pOut = nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (runs.GetSize() == 0 || !pPage)
    return 0;
  CPDE_CommentAnnot* pComment = CreateCommentAnnot(m_Kind, pPage, CFX_FloatRect());
  if (!pComment)
    return 0;
  CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr);
  pComment->SetSubject(GetSubjectWord());
  pComment->SetTitle(MKA_GetDefaultAuthor(m_pApp));
  const CFX_PointF& start = runs.GetAt(0).points[0];
  // The rectangle starts as the first corner of the first run, a point that belongs to the result
  // anyway, and BuildQuads widens it from there.
  CFX_FloatRect rect(start.x, start.y, start.x, start.y);
  auto* pQuads = new CPDF_Array;
  BuildQuads(rect, runs, pQuads);
  pComment->SetQuadPoints(pQuads);
  pComment->SetRect(rect);
  if (pModule) {
    pComment->SetColor(static_cast<COLORREF>(pModule->GetCurrentColor()), 0);
    pComment->SetOpacity(pModule->GetCurrentOpacity());
    // Replaces the general author with the module's author for the current tool. If this handler
    // is that tool, its name is m_Kind, so a strike-out made for the replace tool is looked up as
    // StrikeOut here; AddReplace sets the title again afterwards.
    if (m_pApp->GetCurrentTool())
      pComment->SetTitle(pModule->GetDefaultAuthor(CurrentToolName(m_pApp)));
  }
  pComment->SetFlags(kAnnotFlagPrint);
  SetDefaultBorder(pComment);
  // The appearance is rebuilt after geometry, colour, opacity and border are set, so that it
  // reflects them all.
  pComment->ResetAppearance();
  FinishComment(pPage, pComment);
  pOut = pComment;
  return 1;
}

// Gives the writing direction as a matrix without offset. A caret with a text object uses that
// object's matrix; otherwise the corners of the first run decide, and if these match no case or
// there are no runs, the result is the identity, meaning upright text.
CFX_Matrix CPDE_CommentAnnotToolHandler::CaretDirection(const PDE_TextCharInfo& caret,
                                                        const PDE_TextQuadArray* pRuns) {
  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  if (caret.textObject) {
    const CFX_Matrix m = caret.textObject->GetTextMatrix();
    a = m.a;
    b = m.b;
    c = m.c;
    d = m.d;
    const float size = caret.textObject->GetFontSize();
    // A component above 1 shows that the font size is part of the matrix. With size 12, the matrix
    // 12 0 0 12 becomes 1 0 0 1; size 0 is excluded to avoid dividing by zero.
    if ((std::fabs(a) > 1 || std::fabs(b) > 1 || std::fabs(c) > 1 || std::fabs(d) > 1) && size != 0) {
      a /= size;
      b /= size;
      c /= size;
      d /= size;
    }
    CPDF_Font* pFont = caret.textObject->GetFont();
    if (pFont && pFont->IsVertWriting()) {
      // This is three quarters of a turn in radians. The identity becomes a = 0, b = -1, c = 1, d
      // = 0, the form CreateCaret recognises as bVerticalA. Clamp1 is needed since asin and acos
      // give NaN outside -1 to 1.
      const float k = 4.71238899230957f;
      a = std::cos(std::acos(Clamp1(a)) + k);
      b = std::sin(std::asin(Clamp1(b)) + k);
      c = -std::sin(std::asin(Clamp1(-c)) + k);
      d = std::cos(std::acos(Clamp1(d)) + k);
    }
  } else if (pRuns && pRuns->GetSize() > 0) {
    const CFX_PointF* p = pRuns->GetAt(0).points;
    // The four cases are text running right, up, left and down. Corners (10,20), (50,20), (50,32),
    // (10,32) meet the first one: the baseline goes right and the top edge lies above it.
    if (p[1].x > p[0].x && p[1].y < p[2].y) {
      a = 1, b = 0, c = 0, d = 1;
    } else if (p[0].x > p[3].x && p[1].y > p[0].y) {
      a = 0, b = 1, c = -1, d = 0;
    } else if (p[3].x > p[2].x && p[0].y > p[3].y) {
      a = -1, b = 0, c = 0, d = -1;
    } else if (p[1].x < p[2].x && p[2].y < p[3].y) {
      a = 0, b = -1, c = 1, d = 0;
    }
  }
  // Cutting to 4 decimals turns the tiny remainders of the trigonometry, such as a cosine of about
  // 0.00000001, into plain 0.
  return CFX_Matrix(TruncateDecimals(a, 4), TruncateDecimals(b, 4), TruncateDecimals(c, 4),
                    TruncateDecimals(d, 4), 0, 0);
}

// Places a caret annotation beside the line given by l, r, b and t, which may come in either
// order. pOut is null unless 1 is returned. With bNoPopup set the caller takes care of the popup.
int CPDE_CommentAnnotToolHandler::CreateCaret(IPDE_PageView* pPageView, float l, float r, float b, float t,
                                              COLORREF color, int opacity, const CFX_Matrix& direction,
                                              CPDE_CommentAnnot*& pOut, int bNoPopup) {
  pOut = nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pPage || !pDoc)
    return 0;
  if (l > r)
    std::swap(l, r);
  if (b > t)
    std::swap(b, t);
  constexpr float kTolerance = 0.7753982f;
  constexpr float kHalfPi = 1.5707963705062866f;
  const float asinB = std::asin(Clamp1(direction.b));
  const float asinC = std::asin(Clamp1(direction.c));
  // The tolerance accepts a lean of a little under 45 degrees: b must be at most about -0.714 and
  // c at least about 0.714, or the reverse for bVerticalB. Anything else is laid out as horizontal
  // text.
  const bool bVerticalA = IsNear(asinB, -kHalfPi, kTolerance) && IsNear(asinC, kHalfPi, kTolerance);
  const bool bVerticalB = IsNear(asinB, kHalfPi, kTolerance) && IsNear(asinC, -kHalfPi, kTolerance);
  int turns = 0;
  if (IPDE_DocView* pDocView = pDoc->GetActiveDocView())
    turns = pDocView->GetRotation();
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  const int pageRotate = pPDFPage ? pPDFPage->GetPageRotation() * 90 : 0;
  const bool bUpsideDown = turns * 90 + pageRotate == 180;

  CPDE_CommentAnnot* pComment = CreateCommentAnnot("Caret", pPage, CFX_FloatRect());
  if (!pComment)
    return 0;
  CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr);
  pComment->SetSubject(GetSubjectWord());
  pComment->SetTitle(MKA_GetDefaultAuthor(m_pApp));
  if (pModule && m_pApp->GetCurrentTool())
    pComment->SetTitle(pModule->GetDefaultAuthor(CurrentToolName(m_pApp)));
  pComment->SetColor(color, 0);
  pComment->SetOpacity(opacity);
  pComment->SetFlags(kAnnotFlagPrint);

  // Both sizes use whole units: t = 712.8 and b = 700.3 give 712 - 700 = 12. For sideways text the
  // line lies flat and h is 0, so s takes the larger of the two.
  const float h = static_cast<float>(std::abs(static_cast<int>(t) - static_cast<int>(b)));
  const float w = static_cast<float>(std::abs(static_cast<int>(r) - static_cast<int>(l)));
  const float s = std::max(h, w);
  CFX_FloatRect rect;
  float rd = 0;
  if (bVerticalA || bVerticalB) {
    if (bVerticalA) {
      // Left may exceed right here: with l = r = 100 and s = 12 they are 107.5 and 104.5. The
      // Normalize call below puts them in order.
      rect.left = l + 0.625f * s;
      rect.right = r + 0.375f * s;
    } else {
      rect.left = l - 0.375f * s;
      rect.right = r - 0.625f * s;
    }
    rect.bottom = b - 0.255f * s;
    rect.top = b + 0.255f * s;
    rd = std::floor((rect.top - rect.bottom) * 1000) / 6000;
  } else {
    rect.left = l;
    // With l = r = 10, b = 20 and t = 32, h is 12 and the box runs from 10 to 13.3 across and from
    // 14.6 to 24.5 in height, so it straddles the foot of the text line.
    rect.right = r + 0.275f * h;
    if (!bUpsideDown) {
      rect.top = t - 0.625f * h;
      rect.bottom = rect.top - 0.825f * h;
    } else {
      rect.bottom = b - 0.625f * h;
      rect.top = rect.bottom + 0.825f * h;
    }
    // The inset is a fifth of the box width, about 0.66 for a width of 3.3; the vertical case
    // takes a sixth of the height instead.
    rd = std::floor((rect.right - rect.left) * 1000) / 5000;
  }
  // A caret line without width (l == r) still gets a box.
  rect.Normalize();
  pComment->SetRect(rect);
  CFX_FloatRect rdRect;
  rdRect.left = rdRect.bottom = rdRect.right = rdRect.top = rd;
  pComment->SetRD(rdRect);
  pComment->SetCaretDirection(direction.a, direction.b, direction.c, direction.d);
  if (!bNoPopup) {
    // The popup is shown before FinishComment, so that the undo item can pick up its dictionary.
    pDoc->SetSelection("Annotation", nullptr);
    pComment->ShowPopup(1, nullptr, 1);
  }
  pComment->ResetAppearance();
  pComment->ClearCachedAppearance();
  FinishComment(pPage, pComment);
  pOut = pComment;
  return 1;
}

// Needs a text caret but no selected text. It returns 1 as soon as a caret was found; whether the
// annotation could be made is kept in m_nLastResult.
int CPDE_CommentAnnotToolHandler::InsertCaret(IPDE_PageView* pPageView) {
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  if (!pSelect)
    return 0;
  int nPage = -1;
  m_Caret = PDE_TextCharInfo();
  pSelect->GetCaret(nPage, m_Caret);
  if (m_Caret.charIndex == -1)
    return 0;
  MKA_ReportUsage(GetUsageWord("Caret"));
  IPDE_PEDocument* pDoc = m_pApp->GetActiveDocument();
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  // The caret goes on the page of the text caret.
  if (pDocView && nPage >= 0)
    if (IPDE_PageView* pView = pDocView->GetPageView(nPage))
      pPageView = pView;
  CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr);
  const COLORREF color = pModule ? static_cast<COLORREF>(pModule->GetCurrentColor()) : 0;
  const int opacity = pModule ? pModule->GetCurrentOpacity() : 100;
  CPDE_CommentAnnot* pCaret = nullptr;
  m_nLastResult = CreateCaret(pPageView, m_Caret.left, m_Caret.right, m_Caret.bottom, m_Caret.top, color, opacity,
                              CaretDirection(m_Caret, nullptr), pCaret, 0);
  return 1;
}

// Makes the strike-out first, then a caret at the start of the first run, and joins the two. pOut
// receives the caret, which is the comment whose popup the caller opens.
int CPDE_CommentAnnotToolHandler::AddReplace(IPDE_PageView* pPageView, CPDE_CommentAnnot*& pOut,
                                             const PDE_TextQuadArray& runs) {
  pOut = nullptr;
  CPDE_CommentAnnot* pStrike = nullptr;
  m_Kind = "StrikeOut";
  CreateMarkup(pPageView, pStrike, runs);
  m_Kind = "Replace";
  if (!pStrike)
    return 0;
  // CreateMarkup stored the subject of a plain strike-out; with m_Kind restored, this replaces it
  // with the subject Replace.
  pStrike->SetSubject(GetSubjectWord());
  pStrike->SetIntent("StrikeOutTextEdit");
  IReader_TextSelectTool* pSelect = GetTextSelectTool();
  int nPage = -1;
  m_Caret = PDE_TextCharInfo();
  if (pSelect)
    pSelect->GetCaret(nPage, m_Caret);
  m_Caret2 = m_Caret;
  const CFX_Matrix direction = CaretDirection(m_Caret, &runs);
  CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr);
  const COLORREF color = pModule ? static_cast<COLORREF>(pModule->GetCurrentColor()) : 0;
  const int opacity = pModule ? pModule->GetCurrentOpacity() : 100;
  const CFX_PointF* p = runs.GetAt(0).points;
  CPDE_CommentAnnot* pCaret = nullptr;
  // Corners 3 and 0 are the ends of the run's starting edge. For upright text both have the same
  // x, so the caret gets a line without width. The popup is held back because CreateFromSelection
  // opens it once the pair is grouped.
  CreateCaret(pPageView, p[3].x, p[0].x, p[0].y, p[3].y, color, opacity, direction, pCaret, 1);
  if (!pCaret)
    return 0;
  pCaret->SetIntent("Replace");
  // Now that m_Kind is Replace again, the strike-out gets the same author as the caret.
  if (pModule && m_pApp->GetCurrentTool())
    pStrike->SetTitle(pModule->GetDefaultAuthor(CurrentToolName(m_pApp)));
  // The grouping item is added after the items that CreateMarkup and CreateCaret recorded for the
  // two annotations, and it needs both to exist.
  pStrike->JoinGroup(pCaret);
  pCaret->RebuildRelations();
  IPDE_PEPage* pPage = pCaret->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo && pDoc && !pUndo->IsBusy(pDoc)) {
    auto* pItem = new CPDE_CommentUndoItemGroup(pCaret);
    pItem->SetSecond(pStrike);
    pUndo->AddItem(pDoc, pItem, 0);
  }
  pOut = pCaret;
  return 1;
}
