/*
 * Starts and tears down an in-place text editing run, hit-tests and draws its linked edits, and
 * answers their notifications. Contexts, layout records and edits are matched by position, so
 * index i means the same paragraph in all three. BeginEdit loads the paragraphs, builds the edits
 * and only then marks the run active. From then on the edits call back: IOnSetCaret moves the
 * caret, IOnInvalidateRect asks for a repaint that ends in Draw, and OnAddUndo and
 * OnCombinationChanged push steps through m_RunUndo. Teardown must remove those steps while the
 * contexts still exist.
 */
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"

#include <algorithm>

#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/content_edit_utils.h"
#include "contentedit/undo/CFX_TCUndoItem.h"
#include "contentedit/undo/CPDE_CE_ParaCombinationUndoItem.h"
#include "contentedit/undo/CPDE_CE_ParaUndoItem.h"
#include "contentedit/undo/CPDE_CE_PathObjsUndoItem.h"
#include "contentedit/undo/content_undo_support.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "text/controls/CPWL_Caret.h"
#include "text/controls/pwl_button_and_spelling.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"

namespace {

// Both kinds of undo step pushed here and GetUndoTitle share this title.
const FX_WCHAR kTypingTitle[] = u"Typing";

// A box 12 high and 0 wide comes back 2 wide, so a paragraph with a line height but no text still
// has something to frame. A box one unit high or less is returned unchanged.
CFX_FloatRect NarrowFix(CFX_FloatRect rect) {
  // A rectangle taller than a unit but narrower than one gets some width.
  if (rect.Height() > 1 && rect.Width() < 1) rect.right = rect.left + 2;
  return rect;
}

}  // namespace

CPDE_CE_ParaRichEdit::CPDE_CE_ParaRichEdit(IPDE_App* pApp, CPWL_FontMap* pFontMap)
    : m_pApp(pApp), m_pFontMap(pFontMap) {
  // Space and tab each map to themselves.
  m_WhiteSpaces[0x20] = 0x20;
  m_WhiteSpaces[0x09] = 0x09;
}

CPDE_CE_ParaRichEdit::~CPDE_CE_ParaRichEdit() {
  ReleaseEdits();
  // This has to come before ReleaseParagraphs: RemoveUndoItems takes the document from the first
  // context, and with the contexts cleared it would return without removing anything.
  RemoveUndoItems();
  ReleaseParagraphs();
  m_FontKeysByObject.clear();
  m_WhiteSpaces.clear();
}

int CPDE_CE_ParaRichEdit::BeginEdit(const std::vector<ParaEditContext>& contexts, IPDE_PageView* pPageView,
                                    const CFX_PointF& start, int bWiden) {
  m_bCaretHidden = 0;
  m_bBoxesChanged = 0;
  m_Contexts = contexts;
  // On failure the run stays inactive and no edits are built, but the copied contexts remain until
  // ReleaseParagraphs clears them.
  if (!LoadParagraphs()) return 0;
  BuildEdits(bWiden);
  // Set after BuildEdits so that filling the edits with the page's own text records no undo steps:
  // OnAddUndo and OnCombinationChanged return early while this is 0.
  m_bActive = 1;
  int index = -1;
  // A start point outside every edit is no error. The run begins without a focus caret, and
  // IOnSetCaret picks one when an edit first places its caret.
  if (FindEditAt(pPageView, start, &index) && index >= 0) {
    m_pFocusCaret = CaretOf(index);
    if (m_pFocusCaret) m_pFocusCaret->SetVisible(true);
  }
  return 1;
}

void CPDE_CE_ParaRichEdit::ReleaseEdits() {
  if (!m_pEditComb) return;
  IFX_EditCombiation::DelEditCombiation(m_pEditComb);
  // The null pointer is what the other methods test to see whether edits exist, and it makes a
  // second call harmless.
  m_pEditComb = nullptr;
}

// The layout records and their caret windows are owned here through raw pointers. Each window is
// destroyed before it is deleted, and its record goes last.
void CPDE_CE_ParaRichEdit::ReleaseParagraphs() {
  for (ParaRichEditArrs* pArrs : m_Arrs) {
    if (pArrs->caretWindow) {
      pArrs->caretWindow->Destroy();
      delete pArrs->caretWindow;
      pArrs->caretWindow = nullptr;
    }
    delete pArrs;
  }
  m_Arrs.clear();
  m_Contexts.clear();
  m_ExtraFontNames.clear();
  m_FontKeysByName.clear();
  // This pointed at one of the caret windows just deleted, so it may not outlive them.
  m_pFocusCaret = nullptr;
  m_pCover.reset();
}

void CPDE_CE_ParaRichEdit::RemoveUndoItems() {
  // The document is known only through the first context, so without contexts there is nothing to
  // remove from.
  if (!m_Contexts.empty()) m_RunUndo.RemoveAll(m_pApp, m_Contexts.front().document);
}

// An index below zero or past the last paragraph gives null, so callers can pass the -1 of a
// failed search.
const ParaEditContext* CPDE_CE_ParaRichEdit::GetContext(int i) const {
  return i >= 0 && i < CountParagraphs() ? &m_Contexts[static_cast<size_t>(i)] : nullptr;
}

ParaRichEditArrs* CPDE_CE_ParaRichEdit::GetArrs(int i) const {
  return i >= 0 && i < static_cast<int>(m_Arrs.size()) ? m_Arrs[static_cast<size_t>(i)] : nullptr;
}

IFX_Edit* CPDE_CE_ParaRichEdit::GetEdit(int i) const { return m_pEditComb ? m_pEditComb->GetEdit(i) : nullptr; }

CPWL_Wnd* CPDE_CE_ParaRichEdit::CaretOf(int i) const {
  ParaRichEditArrs* pArrs = GetArrs(i);
  return pArrs ? pArrs->caretWindow : nullptr;
}

int CPDE_CE_ParaRichEdit::CanUndo() const { return m_pEditComb ? m_pEditComb->CanUndo() : 0; }
int CPDE_CE_ParaRichEdit::CanRedo() const { return m_pEditComb ? m_pEditComb->CanRedo() : 0; }

// One changed edit is enough to make the whole run count as modified.
int CPDE_CE_ParaRichEdit::IsModified() const {
  if (!m_pEditComb) return 0;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i)
    if (IFX_Edit* pEdit = m_pEditComb->GetEdit(i); pEdit && pEdit->IsModified()) return 1;
  return 0;
}

void CPDE_CE_ParaRichEdit::ResetUndo() {
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i)
    if (IFX_Edit* pEdit = m_pEditComb->GetEdit(i)) pEdit->ResetUndo();
}

IFX_Edit* CPDE_CE_ParaRichEdit::GetFocusEdit() const {
  return m_pEditComb ? m_pEditComb->GetEdit(m_pEditComb->GetFocusIndex()) : nullptr;
}

// Looks at all the edits and not just the focused one, because a selection can cross boxes.
int CPDE_CE_ParaRichEdit::HasSelection() const {
  if (!m_pEditComb) return 0;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i)
    if (IFX_Edit* pEdit = m_pEditComb->GetEdit(i); pEdit && pEdit->IsSelected()) return 1;
  return 0;
}

void CPDE_CE_ParaRichEdit::SelectAllEdits() {
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i)
    if (IFX_Edit* pEdit = m_pEditComb->GetEdit(i)) pEdit->SetSelByIndex(0, -1);
}

const CFX_WideString& CPDE_CE_ParaRichEdit::GetUndoTitle() {
  // The text is kept in a member because the caller receives a reference, which must stay valid
  // after the return.
  m_UndoTitle = kTypingTitle;
  return m_UndoTitle;
}

// The pointer leads into the map itself. Adding other families leaves it valid, but clearing the
// map in ReleaseParagraphs does not.
const FontKeyRecord* CPDE_CE_ParaRichEdit::FindFontKey(const CFX_WideString& family) {
  auto it = m_FontKeysByName.find(family);
  return it == m_FontKeysByName.end() ? nullptr : &it->second;
}

IPWL_SpellCheck* CPDE_CE_ParaRichEdit::GetSpellCheck() const { return m_pSpellCheck.get(); }

// Geometry --------------------------------------------------------------------------------

IFX_Edit* CPDE_CE_ParaRichEdit::FindEditAt(IPDE_PageView* pPageView, const CFX_PointF& point, int* pIndex) const {
  // Set before the first return, so every kind of miss leaves -1 in the index.
  if (pIndex) *pIndex = -1;
  if (!m_pEditComb) return nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  for (int i = 0; i < CountParagraphs(); ++i) {
    const ParaEditContext& context = m_Contexts[static_cast<size_t>(i)];
    // The page is compared, not the view, so two views of one page find the same edits. With a
    // null view, or a context that has no view, the page is not checked.
    if (pPageView && context.pageView && context.pageView->GetPage() != pPage) continue;
    IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
    if (!pEdit) continue;
    CFX_FloatRect rect = pEdit->GetContentRect();
    rect.Normalize();
    // One unit of slack on each side makes thin or empty boxes easier to hit. With content from x
    // = 100 to 200, a point at 200.5 hits and one at 201 misses, since the comparisons are strict.
    // Where boxes overlap, the earlier paragraph wins.
    rect.Inflate(1, 1);
    if (point.x > rect.left && point.x < rect.right && point.y > rect.bottom && point.y < rect.top) {
      if (pIndex) *pIndex = i;
      return pEdit;
    }
  }
  return nullptr;
}

IFX_Edit* CPDE_CE_ParaRichEdit::FindEditAtDevicePoint(IPDE_PageView* pPageView, const PDE_Point& point) const {
  if (!pPageView) return nullptr;
  CFX_PointF page;
  pPageView->DevicePointToPage(point.x, point.y, page.x, page.y);
  return FindEditAt(pPageView, page, nullptr);
}

IFX_Edit* CPDE_CE_ParaRichEdit::FindEditOfParagraph(IPDE_PageView* pPageView, int32_t id) const {
  if (!m_pEditComb) return nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  for (int i = 0; i < CountParagraphs(); ++i) {
    const ParaEditContext& context = m_Contexts[static_cast<size_t>(i)];
    if (pPageView && context.pageView && context.pageView->GetPage() != pPage) continue;
    if (context.paragraph.id == id) return m_pEditComb->GetEdit(i);
  }
  return nullptr;
}

void CPDE_CE_ParaRichEdit::RefreshContentRects() {
  for (int i = 0; i < CountParagraphs(); ++i)
    if (IFX_Edit* pEdit = GetEdit(i); pEdit && GetArrs(i)) GetArrs(i)->contentRect = pEdit->GetContentRect();
}

void CPDE_CE_ParaRichEdit::GetEditRects(std::vector<CFX_FloatRect>& contents,
                                        std::vector<CFX_FloatRect>& plates) const {
  if (!m_pEditComb) return;
  for (int i = 0; i < m_pEditComb->GetEditCount(); ++i) {
    IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
    if (!pEdit) continue;
    // Both lists are appended to, not cleared, and grow in step. A missing edit adds to neither,
    // so a position in them need not equal the paragraph's index.
    contents.push_back(pEdit->GetContentRect());
    plates.push_back(pEdit->GetPlateRect());
  }
}

void CPDE_CE_ParaRichEdit::SetParagraphPlateRect(int32_t id, CFX_FloatRect& rect) {
  for (int i = 0; i < CountParagraphs(); ++i) {
    const ParaEditContext& context = m_Contexts[static_cast<size_t>(i)];
    if (context.paragraph.id != id) continue;
    CFX_FloatRect box = context.pageBox;
    box.Normalize();
    // The caller's rectangle is cut to the page box even when the paragraph has no layout record.
    // With an unknown id it is left as it was.
    rect.Intersect(box);
    if (ParaRichEditArrs* pArrs = GetArrs(i)) {
      pArrs->plateRect = rect;
      if (pArrs->caretWindow) pArrs->caretWindow->Move(rect, true, false);
    }
    return;
  }
}

// An unknown id gives a default rectangle, not an error.
CFX_FloatRect CPDE_CE_ParaRichEdit::GetParagraphPlateRect(int32_t id) const {
  for (int i = 0; i < CountParagraphs(); ++i)
    if (m_Contexts[static_cast<size_t>(i)].paragraph.id == id && GetArrs(i)) return GetArrs(i)->plateRect;
  return CFX_FloatRect();
}

void CPDE_CE_ParaRichEdit::SetParagraphContentRect(int32_t id, const CFX_FloatRect& rect) {
  for (int i = 0; i < CountParagraphs(); ++i) {
    if (m_Contexts[static_cast<size_t>(i)].paragraph.id != id) continue;
    if (ParaRichEditArrs* pArrs = GetArrs(i)) pArrs->contentRect = rect;
    return;
  }
}

namespace {

// How far (page units) a glyph's ink may reach past its advance box: the
// overhang of italic and swash glyphs, and side bearings below zero. Repaints
// of an edit cover it, so that the first and last glyphs of its lines are
// drawn whole.
constexpr float kGlyphInkMargin = 3.0f;
// The frame around a paragraph being edited stands this many pixels off its
// text, so that it never runs through the first or last glyph of a line.
constexpr int kFrameGap = 2;

}  // namespace

// Drawing ------------------------------------------------------------------------------------

void CPDE_CE_ParaRichEdit::DrawHiddenTextCover(CFX_RenderDevice* pDevice) {
  // The paragraphs' own objects still stand in the file's content until the
  // run ends, so the view draws them: the areas they cover are painted with
  // the page drawn from its objects, where they are invisible now.
  if (m_Contexts.empty() || !pDevice || !pDevice->GetBitmap()) return;
  // The first context supplies the view, the page and the matrix for all the areas.
  const ParaEditContext& first = m_Contexts.front();
  if (!first.pageView || !first.page) return;
  CFX_Matrix matrix;
  if (!first.pageView->GetDisplayMatrix(matrix)) return;
  FX_RECT pageRect;
  first.pageView->GetPageRect(pageRect);
  std::vector<FX_RECT> areas;
  FX_RECT all;
  for (ParaRichEditArrs* pArrs : m_Arrs) {
    // The keys of renderModes are the text objects whose places on the page must be covered.
    for (const auto& entry : pArrs->renderModes) {
      CFX_FloatRect box = entry.first->GetRect();
      matrix.TransformRect(box);
      FX_RECT r = box.GetOutterRect();
      // Two pixels more on each side cover edges that were smoothed or rounded beyond the object's
      // box.
      r.left -= 2;
      r.top -= 2;
      r.right += 2;
      r.bottom += 2;
      r.Intersect(pageRect);
      if (r.IsEmpty()) continue;
      areas.push_back(r);
      // The bitmap spans the union of all areas, while each area is kept separately for clipping
      // when it is painted.
      all.Union(r);
    }
  }
  if (areas.empty()) return;
  // Generating and rendering the page content is the costly part, so the bitmap is reused while
  // the union and the matrix stay the same. Scrolling or zooming changes the matrix and forces a
  // new one.
  const bool stale = !m_pCover || m_CoverRect != all || m_CoverMatrix.a != matrix.a || m_CoverMatrix.b != matrix.b ||
                     m_CoverMatrix.c != matrix.c || m_CoverMatrix.d != matrix.d || m_CoverMatrix.e != matrix.e ||
                     m_CoverMatrix.f != matrix.f;
  if (stale) {
    auto cover = std::make_unique<CFX_DIBitmap>();
    // If the bitmap can't be created, nothing is painted and the earlier cover and its keys stay
    // as they were, so the next draw tries again.
    if (!cover->Create(all.Width(), all.Height(), pDevice->GetBitmap()->GetFormat())) return;
    cover->Clear(0xFFFFFFFF);
    CPDE_ContentGenerator generator(first.page);
    CFX_ByteTextBuf buf;
    generator.WritePageObjects(buf);
    CFX_RenderDevice device;
    device.Attach(cover.get());
    CFX_Matrix shifted = matrix;
    // Moves the union's corner to the bitmap's origin. With all.left = 120, what the view shows at
    // x = 150 is drawn in column 30.
    shifted.Translate(static_cast<float>(-all.left), static_cast<float>(-all.top));
    CPDF_RenderContext::RenderContentFragment(&device, first.page->GetDocument(), buf.GetBuffer(),
                                              static_cast<DWORD>(buf.GetSize()), first.page->GetResources(), &shifted);
    // The local device must let go of the bitmap before ownership passes to m_pCover.
    device.Detach();
    m_pCover = std::move(cover);
    m_CoverRect = all;
    m_CoverMatrix = matrix;
  }
  const FX_RECT paint = pDevice->GetClipBox();
  for (const FX_RECT& r : areas) {
    FX_RECT visible = r;
    visible.Intersect(paint);
    if (visible.IsEmpty()) continue;
    pDevice->SaveState();
    // The bitmap also holds the space between the areas. Clipping to one area at a time keeps it
    // from painting over the rest of the page there.
    pDevice->SetClip_Rect(r);
    pDevice->SetDIBits(m_pCover.get(), m_CoverRect.left, m_CoverRect.top);
    pDevice->RestoreState();
  }
}

int CPDE_CE_ParaRichEdit::Draw(CFX_RenderDevice* pDevice, uint32_t frameColor) {
  if (m_Contexts.empty() || !pDevice) return 0;
  // The cover comes first because it is opaque and would hide the frames, text, caret and spelling
  // marks drawn after it.
  DrawHiddenTextCover(pDevice);
  const int n = CountParagraphs();
  for (int i = 0; i < n; ++i) {
    ParaRichEditArrs* pArrs = GetArrs(i);
    const ParaEditContext& context = m_Contexts[static_cast<size_t>(i)];
    if (!pArrs) continue;
    CFX_FloatRect rect = NarrowFix(pArrs->contentRect);
    pArrs->contentRect = rect;
    // A lone empty paragraph gets no frame. In a chain even an empty box gets one, so that the
    // user can see where text may flow.
    if (!context.pageView || (rect.IsEmpty() && n <= 1)) continue;
    // Gives an empty box a visible size: one with no height and no width becomes 10 units high and
    // 6 wide. Only the local copy grows, the stored contentRect does not.
    if (rect.Height() == 0) {
      rect.top += 5;
      rect.bottom -= 5;
    }
    if (rect.Width() == 0) {
      rect.left -= 3;
      rect.right += 3;
    }
    FX_RECT device;
    context.pageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
    device.Normalize();
    device.left -= kFrameGap;
    device.top -= kFrameGap;
    device.right += kFrameGap;
    device.bottom += kFrameGap;
    FX_RECT pageRect;
    context.pageView->GetPageRect(pageRect);
    device.Intersect(pageRect);
    DrawBoxFrame(pDevice, frameColor, device, 1);
  }
  CFX_Matrix matrix;
  if (m_Contexts.front().pageView) m_Contexts.front().pageView->GetDisplayMatrix(matrix);
  std::vector<CFX_FloatRect> clips;
  for (const ParaEditContext& context : m_Contexts) clips.push_back(context.pageBox);
  // Only the edits whose text reaches into the area being painted are drawn
  // (as DrawEdits draws each): a keystroke repaints one box of a long chain.
  const FX_RECT paint = pDevice->GetClipBox();
  // The margin here must be no smaller than the one IOnInvalidateRect adds. Otherwise an edit
  // could ask for a repaint of its outermost ink and then be skipped as out of reach.
  auto reachesPaint = [&](IFX_Edit* pEdit) {
    CFX_FloatRect area = pEdit->GetContentRect();
    // The plate is included because an edit's text may fill less than its box, or reach past it.
    area.Union(pEdit->GetPlateRect());
    area.Normalize();
    area.Inflate(kGlyphInkMargin, kGlyphInkMargin);
    matrix.TransformRect(area);
    FX_RECT device = area.GetOutterRect();
    device.Normalize();
    device.left -= 4;
    device.top -= 4;
    device.right += 4;
    device.bottom += 4;
    device.Intersect(paint);
    return !device.IsEmpty();
  };
  const int nEdits = m_pEditComb ? m_pEditComb->GetEditCount() : 0;
  // Remembers which edits were drawn, so that the later loop puts spelling marks on those alone.
  std::vector<bool> painted(static_cast<size_t>(nEdits), false);
  // Each edit is clipped to the page box at its own index, so there must be at least as many
  // contexts as edits.
  if (m_pEditComb && static_cast<int>(clips.size()) >= nEdits) {
    for (int i = 0; i < nEdits; ++i) {
      IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
      if (!pEdit || !reachesPaint(pEdit)) continue;
      painted[static_cast<size_t>(i)] = true;
      IFX_Edit::DrawRichEdit(pDevice, &matrix, pEdit, clips[static_cast<size_t>(i)], CFX_PointF(0, 0), nullptr,
                             nullptr);
    }
  }
  // Drawn after the text so that glyphs don't cover the caret.
  if (!m_bCaretHidden && m_pFocusCaret) m_pFocusCaret->DrawAppearance(pDevice, &matrix);
  for (int i = 0; m_pEditComb && i < nEdits && i < n; ++i) {
    const ParaEditContext& context = m_Contexts[static_cast<size_t>(i)];
    IFX_Edit* pEdit = m_pEditComb->GetEdit(i);
    // Marks are left out for paragraphs flagged quiet and when there is no spell checker.
    if (context.quiet || !pEdit || !m_pSpellCheck || !painted[static_cast<size_t>(i)]) continue;
    const CFVT_WordRange range = pEdit->GetVisibleWordRange();
    PWL_DrawEditSpellCheck(pDevice, &matrix, pEdit, GetArrs(i)->plateRect, CFX_PointF(), &range,
                           m_pSpellCheck.get());
  }
  return 1;
}

// Notifications -------------------------------------------------------------------------------

void CPDE_CE_ParaRichEdit::IOnInvalidateRect(CFX_FloatRect* pRect) {
  if (!m_pEditComb || m_Contexts.empty()) return;
  // The working edit is the one being changed, which can differ from the focused one when text
  // flows on into another box.
  const int nWorking = m_pEditComb->GetWorkingIndex();
  if (nWorking < 0 || nWorking >= static_cast<int>(m_Contexts.size())) return;
  IPDE_PageView* pView = m_Contexts[static_cast<size_t>(nWorking)].pageView;
  IFX_Edit* pEdit = m_pEditComb->GetEdit(nWorking);
  if (!pView || !pEdit) return;
  CFX_FloatRect area;
  if (pRect) {
    area = *pRect;
  } else {
    area = pEdit->GetContentRect();
    area.Union(pEdit->GetPlateRect());
  }
  area.Normalize();
  // The first and last glyphs' ink reaches past the text's advance box.
  area.Inflate(kGlyphInkMargin, kGlyphInkMargin);
  ce_undo::InvalidateDeviceRect(pView, ce_undo::PageRectToDevice(pView, area, 4));
}

CFX_Matrix CPDE_CE_ParaRichEdit::GetWindowMatrix(void*) {
  CFX_Matrix matrix;
  // The first paragraph's view stands for the whole run. Without one the default matrix is
  // returned.
  if (!m_Contexts.empty() && m_Contexts.front().pageView) m_Contexts.front().pageView->GetDisplayMatrix(matrix);
  return matrix;
}

CFX_WideString CPDE_CE_ParaRichEdit::LoadPopupMenuString(CPWL_Wnd*, int32_t nIndex) {
  CFX_WideString text;
  // The text stays empty unless the run is active and an edit has the focus.
  if (GetFocusEdit() && m_bActive) LoadContentEditMenuString(m_pApp, nIndex, text);
  return text;
}

void CPDE_CE_ParaRichEdit::Undo(CPWL_Wnd*) {
  if (m_pEditComb) m_pEditComb->Undo();
}

void CPDE_CE_ParaRichEdit::Redo(CPWL_Wnd*) {
  if (m_pEditComb) m_pEditComb->Redo();
}

// Runs for the working edit, whether or not it has the focus. It always refreshes what is known of
// that edit's extent, but places the caret only when the working edit is also the focused one.
void CPDE_CE_ParaRichEdit::IOnSetCaret(int32_t bVisible, const CFX_PointF& ptHead, const CFX_PointF& ptFoot,
                                       const CFVT_WordPlace& place) {
  if (!m_pApp || !m_pApp->GetActiveDocument() || !m_pEditComb) return;
  const int nFocus = m_pEditComb->GetFocusIndex();
  const int nWorking = m_pEditComb->GetWorkingIndex();
  IFX_Edit* pWorking = m_pEditComb->GetEdit(nWorking);
  if (!pWorking) return;
  m_pFocusCaret = CaretOf(nFocus);
  if (!m_pFocusCaret) return;
  const bool bSelected = pWorking->IsSelected() != 0;
  CFX_FloatRect content = pWorking->GetContentRect();
  // A content box of at most one unit each way is ignored, so a paragraph emptied of text keeps
  // its last useful rectangle for the frame and the caret window.
  if (content.Width() > 1 || content.Height() > 1) {
    content = NarrowFix(content);
    if (ParaRichEditArrs* pArrs = GetArrs(nWorking)) pArrs->contentRect = content;
  }
  // Text flowing into another box moves that edit's own caret too. Returning here keeps the
  // visible caret, and the stored head, with the focused edit.
  if (nWorking != nFocus) return;
  m_CaretHead = ptHead;
  CFX_PointF foot = ptFoot;
  // Head and foot on the same whole unit would give a caret with no height to see, so the height
  // is taken from the line. With head 700.6, foot 700.2, ascent 9 and descent -3, the foot becomes
  // 712.2.
  if (static_cast<int>(ptHead.y) == static_cast<int>(ptFoot.y)) {
    if (IFX_Edit_Iterator* pIt = pWorking->GetIterator()) {
      // The iterator belongs to the edit, so its position is put back after looking up the line.
      const CFVT_WordPlace saved = pIt->GetAt();
      pIt->SetAt(place);
      CFVT_Line line;
      if (pIt->GetLine(line)) foot.y = ptFoot.y + line.fLineAscent - line.fLineDescent;
      pIt->SetAt(saved);
    }
  }
  if (ParaRichEditArrs* pArrs = GetArrs(nFocus)) m_pFocusCaret->Move(pArrs->contentRect, true, false);
  // Every caret is hidden first, so that moving from one box to another never leaves two showing.
  for (ParaRichEditArrs* pArrs : m_Arrs)
    if (auto* pCaret = static_cast<CPWL_Caret*>(pArrs->caretWindow)) pCaret->SetCaret(false, CFX_PointF(), CFX_PointF());
  // While text is selected the caret is placed but not shown.
  static_cast<CPWL_Caret*>(m_pFocusCaret)->SetCaret(bVisible && !bSelected, ptHead, foot);
}

// The edit's own undo item is not used. The step pushed instead refers to the working edit, so it
// must be read before another edit becomes the working one.
void CPDE_CE_ParaRichEdit::OnAddUndo(IFX_Edit_UndoItem*) {
  if (!m_pEditComb || !m_bActive || m_Contexts.empty()) return;
  IFX_Edit* pEdit = m_pEditComb->GetEdit(m_pEditComb->GetWorkingIndex());
  if (!pEdit) return;
  auto* pItem = new CPDE_CE_ParaUndoItem(m_pApp, pEdit, kTypingTitle, m_Contexts.front().pageView);
  m_RunUndo.Push(m_pApp, m_Contexts.front().document, pItem, pItem);
}

// Records a change to the chain as a whole, together with the index of the edit that has the focus
// at that moment.
void CPDE_CE_ParaRichEdit::OnCombinationChanged() {
  if (!m_pEditComb || !m_bActive || m_Contexts.empty()) return;
  auto* pItem = new CPDE_CE_ParaCombinationUndoItem(m_pApp, kTypingTitle);
  pItem->SetCombination(m_pEditComb, m_pEditComb->GetFocusIndex());
  m_RunUndo.Push(m_pApp, m_Contexts.front().document, pItem, pItem);
}
