// The edit engine's settings, queries, coordinates, text read-out and undo
// list. Its display steps, text changes, caret moves, rich properties and
// line spacing live in the CFX_Edit*.cpp files named after them.

#include "text/engine/CFX_Edit.h"

#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFX_Edit_GroupUndoItem.h"
#include "text/engine/CFX_Edit_Iterator.h"
#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_Edit_OprNotify.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/char_classes.h"
#include "text/engine/edit_engine_support.h"

using fxedit::IteratorPlaceSaver;
using fxedit::kTolerance;

namespace {

// Characters of the Arabic classes whose explicit codes come in display order.
bool IsArabicClassChar(uint32_t w) {
  // The last range stops at U+FEFE, so the byte order mark U+FEFF is not in the class; combining
  // marks such as U+064B fall into the gaps too.
  return (w >= 0x0600 && w <= 0x060F) || (w >= 0x061B && w <= 0x064A) ||
         (w >= 0x065F && w <= 0x066F) || (w >= 0x0671 && w <= 0x0673) ||
         (w >= 0x0675 && w <= 0x06D5) || (w >= 0x06DD && w <= 0x06DE) ||
         (w >= 0x06E5 && w <= 0x06E6) || w == 0x06E9 || (w >= 0x06EE && w <= 0x06FF) ||
         (w >= 0x0750 && w <= 0x077F) || (w >= 0xFB50 && w <= 0xFDFF) ||
         (w >= 0xFE70 && w <= 0xFEFE);
}

// The characters from the iterator's place on, up to pEnd when given, with
// CR LF between sections; line-break marks are left out. With bReadingOrder,
// characters with explicit codes came from page content in display order:
// right-to-left runs among them are given back in reading order.
CFX_WideString ReadText(IFX_VariableText_Iterator* pIt, CFVT_WordPlace oldplace,
                        const CFVT_WordPlace* pEnd, bool bReadingOrder) {
  CFX_WideString swRet;
  // Spaces and Arabic-class characters wait here in display order until a character of another
  // kind or the end of the text arrives.
  CFX_WideString swPending;
  auto flush = [&]() {
    // Walks from the back: a run stored as C, B, A is appended as A, B, C.
    for (int32_t i = swPending.GetLength() - 1; i >= 0; --i)
      swRet += swPending.GetAt(i);
    swPending.Empty();
  };
  CFVT_Word word;
  // The iterator moves before it is read, so the character at the starting place is left out.
  // Within one section, a range from word index 2 to 5 gives the characters 3, 4 and 5.
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pEnd && place.WordCmp(*pEnd) > 0)
      break;
    if (pIt->GetWord(word)) {
      if (word.Word == kFVT_LineBreakChar) {
        oldplace = place;
        continue;
      }
      if (!bReadingOrder || word.WordProps.nCharCode == -1) {
        swRet += static_cast<FX_WCHAR>(word.Word);
      } else {
        // Word 0xFFFF says nothing about the class, so the explicit code is tested in its place;
        // the text still gets the word itself.
        const uint32_t cls = word.Word == 0xFFFF ? static_cast<uint32_t>(word.WordProps.nCharCode)
                                                 : word.Word;
        if (IsSpaceChar(word.Word) || IsArabicClassChar(cls)) {
          swPending += static_cast<FX_WCHAR>(word.Word);
        } else {
          // The held run comes before this character, so it must be written out first.
          flush();
          swRet += static_cast<FX_WCHAR>(word.Word);
        }
      }
    }
    if (place.nSecIndex != oldplace.nSecIndex)
      swRet += u"\r\n";
    oldplace = place;
  }
  // A run that reaches the end of the range has met no other character, and would be lost without
  // this.
  flush();
  return swRet;
}

}  // namespace

CFX_Edit::CFX_Edit(IFX_VariableText* pVT) : m_pVT(pVT) {}

CFX_Edit::~CFX_Edit() {
  // A group still open is freed with its sub-groups; nothing reaches the list.
  for (CFX_Edit_GroupUndoItem* pSub : m_SubGroups)
    delete pSub;
  m_SubGroups.clear();
  // Sub-groups join the main group only in EndGroupUndo, so those deleted above are not its items
  // yet and nothing is freed twice.
  delete m_pGroupUndoItem;
  m_pGroupUndoItem = nullptr;
  m_pSubGroupUndoItem = nullptr;
  m_pIterator.reset();
  // The text object is not owned and may outlive the edit, so it must let go of the provider
  // before that is freed. A provider set by SetVTProvider alone stays attached.
  if (m_pVT && m_pVTProvide)
    m_pVT->SetProvider(nullptr);
  m_pVTProvide.reset();
}

bool CFX_Edit::IsValid() const { return m_pVT && m_pVT->IsValid(); }

int32_t CFX_Edit::LineKey(const CFVT_WordPlace& place) {
  return place.nSecIndex * 65536 + (place.nLineIndex & 0xFFFF);
}

CFVT_WordRange CFX_Edit::UpdatedRange(const CFVT_WordRange& range) const {
  CFVT_WordRange updated = range;
  // Changes the copy in place; the caller's range keeps its old line indexes, and the ends are not
  // put in order here.
  m_pVT->UpdateWordPlace(updated.BeginPos);
  m_pVT->UpdateWordPlace(updated.EndPos);
  return updated;
}

bool CFX_Edit::GetWordAt(const CFVT_WordPlace& place, CFVT_Word& word) const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  // The iterator belongs to the text and other code here walks with it too, so its place is kept
  // and put back after the lookup.
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(place);
  return pIt->GetWord(word) != 0;
}

bool CFX_Edit::GetSectionAt(const CFVT_WordPlace& place, CFVT_Section& section) const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(place);
  return pIt->GetSection(section) != 0;
}

void CFX_Edit::GetSectionAndWordAt(const CFVT_WordPlace& place, CFVT_Section& section,
                                   CFVT_Word& word) const {
  // Neither result is reported, so a caller that must know whether a character stands at the place
  // has to call GetWordAt.
  GetSectionAt(place, section);
  GetWordAt(place, word);
}

void CFX_Edit::NotifyOpr(OprNotifyCall call, const CFVT_WordPlace& oldplace) {
  // The caret is sent as the new place, so call this after m_wpCaret has changed.
  if (m_bOprNotify && m_pOprNotify)
    (m_pOprNotify->*call)(m_wpCaret, oldplace);
}

// Settings -------------------------------------------------------------------

void CFX_Edit::SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex) {
  // An earlier provider is freed by this assignment, so the text must be given the new one right
  // after it.
  m_pVTProvide = std::make_unique<CFX_Edit_Provider>(pFontMap);
  m_pVT->SetProvider(m_pVTProvide.get());
  m_pVTProvide->SetDefaultFontIndex(nFontIndex);
}

void CFX_Edit::SetVTProvider(IFX_VariableText_Provider* pProvider) {
  m_pVT->SetProvider(pProvider);
}

IFX_Edit_Iterator* CFX_Edit::GetIterator() {
  // Built on first use and owned by the edit; later calls give the same object, so callers must
  // not delete it.
  if (!m_pIterator)
    m_pIterator = std::make_unique<CFX_Edit_Iterator>(this, m_pVT->GetIterator());
  return m_pIterator.get();
}

IFX_Edit_FontMap* CFX_Edit::GetFontMap() {
  if (m_pVTProvide)
    return m_pVTProvide->GetFontMap();
  // A caller's own provider may still answer with a font map.
  if (CFX_VariableText* pVT = dynamic_cast<CFX_VariableText*>(m_pVT))
    return pVT->GetFontMap();
  return nullptr;
}

void CFX_Edit::Initialize() {
  m_pVT->Initialize();
  m_pVT->GetIterator();
  SetCaretPlace(m_pVT->GetBeginWordPlace());
  SetCaretPlace(m_wpCaret);
  UpdateCaretAnchor();
}

void CFX_Edit::SetPlateRect(const CFX_FloatRect& rect, int32_t bPaint, int32_t bVertical) {
  m_bInSetPlate = 1;
  m_pVT->SetPlateRect(rect, bVertical);
  // With the scroll position on the plate's top left corner, the scroll shift in MapPoint is zero.
  m_ptScrollPos = CFX_PointF(rect.left, rect.top);
  if (bPaint)
    Paint();
  m_bInSetPlate = 0;
}

int32_t CFX_Edit::IsVertical() const { return m_pVT->IsVertical(); }

// Sets a layout value of the text and, with bPaint, lays out and paints.
template <typename T>
void CFX_Edit::SetTextValue(void (IFX_VariableText::*pSet)(T), T value, int32_t bPaint) {
  (m_pVT->*pSet)(value);
  if (bPaint)
    Paint();
}

// Sets an edit flag and, with bPaint, lays out and paints.
void CFX_Edit::SetEditFlag(int32_t& flag, int32_t value, int32_t bPaint) {
  flag = value;
  if (bPaint)
    Paint();
}

void CFX_Edit::SetAlignmentH(int32_t nFormat, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetAlignment, nFormat, bPaint);
}
void CFX_Edit::SetPasswordChar(uint16_t wSubWord, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetPasswordChar, wSubWord, bPaint);
}
void CFX_Edit::SetLimitChar(int32_t nLimitChar, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetLimitChar, nLimitChar, bPaint);
}
void CFX_Edit::SetCharArray(int32_t nCharArray, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetCharArray, nCharArray, bPaint);
}
void CFX_Edit::SetCharSpace(float fCharSpace, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetCharSpace, fCharSpace, bPaint);
}
void CFX_Edit::SetWordSpace(float fWordSpace, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetWordSpace, fWordSpace, bPaint);
}
void CFX_Edit::SetHorzScale(float fHorzScale, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetHorzScale, fHorzScale, bPaint);
}
void CFX_Edit::SetLineLeading(float fLineLeading, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetLineLeading, fLineLeading, bPaint);
}
void CFX_Edit::SetMultiLine(int32_t bMultiLine, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetMultiLine, bMultiLine, bPaint);
}
void CFX_Edit::SetAutoFontSize(int32_t bAuto, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetAutoFontSize, bAuto, bPaint);
}
void CFX_Edit::SetFontSize(float fFontSize, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetFontSize, fFontSize, bPaint);
}
void CFX_Edit::SetRichText(int32_t bRichText, int32_t bPaint) {
  SetTextValue(&IFX_VariableText::SetRichText, bRichText, bPaint);
}

void CFX_Edit::SetAutoReturn(int32_t bAuto, int32_t bPaint) {
  // The wrap setting is kept twice: the text has its own, and IsOverfull reads m_bAutoWrap. Both
  // are set before the paint.
  m_pVT->SetAutoReturn(bAuto);
  SetEditFlag(m_bAutoWrap, bAuto, bPaint);
}

void CFX_Edit::SetAlignmentV(int32_t nFormat, int32_t bPaint) {
  // GetAlignOffset knows 1 and 2; any other value leaves the content at the start.
  SetEditFlag(m_nAlignment, nFormat, bPaint);
}
void CFX_Edit::SetAutoScroll(int32_t bAuto, int32_t bPaint) {
  SetEditFlag(m_bEnableScroll, bAuto, bPaint);
}
void CFX_Edit::SetTextOverflow(int32_t bAllowed, int32_t bPaint) {
  SetEditFlag(m_bEnableOverflow, bAllowed, bPaint);
}

void CFX_Edit::SetAutoFontSizeAllSteps(int32_t bAllSteps) {
  m_pVT->SetAutoFontSizeAllSteps(bAllSteps);
}

int32_t CFX_Edit::IsRichText() const { return m_pVT->IsRichText(); }

void CFX_Edit::DisableFontFallback() {
  // PushUndoItem reads this flag as well and then stops reporting items to the notifier.
  m_bNoFallback = 1;
  m_pVT->DisableFontFallback();
}

// Queries --------------------------------------------------------------------

int32_t CFX_Edit::GetCaret() const {
  return IsValid() ? m_pVT->WordPlaceToWordIndex(m_wpCaret) : -1;
}

int32_t CFX_Edit::IsSelected() const { return m_SelBegin != m_SelEnd; }

CFX_FloatRect CFX_Edit::GetPlateRect() const { return m_pVT->GetPlateRect(); }

CFX_FloatRect CFX_Edit::GetContentRect() const {
  return TextToEditRect(m_pVT->GetContentRect());
}

CFVT_WordRange CFX_Edit::GetWholeWordRange() const {
  if (!IsValid())
    return CFVT_WordRange();
  return CFVT_WordRange(m_pVT->GetBeginWordPlace(), m_pVT->GetEndWordPlace());
}

CFVT_WordRange CFX_Edit::GetSelectWordRange() const {
  if (m_SelBegin == m_SelEnd || !IsValid())
    return CFVT_WordRange(m_SelBegin, m_SelEnd);
  // Places name their line too, which an edit since may have moved: both
  // ends take the line of their character again before they are ordered.
  CFVT_WordPlace begin = m_SelBegin;
  CFVT_WordPlace end = m_SelEnd;
  m_pVT->UpdateWordPlace(begin);
  m_pVT->UpdateWordPlace(end);
  return CFVT_WordRange(begin, end);
}

CFVT_WordRange CFX_Edit::GetLastWordRange() const { return m_pVT->GetLastWordRange(); }

int32_t CFX_Edit::WordPlaceToWordIndex(const CFVT_WordPlace& place) const {
  return IsValid() ? m_pVT->WordPlaceToWordIndex(place) : -1;
}

CFVT_WordPlace CFX_Edit::WordIndexToWordPlace(int32_t index) const {
  return IsValid() ? m_pVT->WordIndexToWordPlace(index) : CFVT_WordPlace();
}

CFVT_WordPlace CFX_Edit::GetLineBeginPlace(const CFVT_WordPlace& place) const {
  return m_pVT->GetLineBeginPlace(place);
}

CFVT_WordPlace CFX_Edit::GetLineEndPlace(const CFVT_WordPlace& place) const {
  return m_pVT->GetLineEndPlace(place);
}

CFVT_WordPlace CFX_Edit::GetSectionBeginPlace(const CFVT_WordPlace& place) const {
  return m_pVT->GetSectionBeginPlace(place);
}

CFVT_WordPlace CFX_Edit::GetSectionEndPlace(const CFVT_WordPlace& place) const {
  return m_pVT->GetSectionEndPlace(place);
}

CFVT_WordPlace CFX_Edit::SearchWordPlace(const CFX_PointF& point) const {
  return IsValid() ? m_pVT->SearchWordPlace(EditToTextPoint(point)) : CFVT_WordPlace();
}

float CFX_Edit::GetFontSize() const { return m_pVT->GetFontSize(); }
uint16_t CFX_Edit::GetPasswordChar() const { return m_pVT->GetPasswordChar(); }
int32_t CFX_Edit::GetCharArray() const { return m_pVT->GetCharArray(); }
float CFX_Edit::GetHorzScale() const { return m_pVT->GetHorzScale(); }
float CFX_Edit::GetCharSpace() const { return m_pVT->GetCharSpace(); }
int32_t CFX_Edit::GetTotalWords() const { return m_pVT->GetTotalWords(); }

int32_t CFX_Edit::GetCharSetFromUnicode(uint16_t word, int32_t nOldCharset) const {
  // The cast is needed because GetFontMap is not const; it changes nothing in the edit.
  IFX_Edit_FontMap* pFontMap = const_cast<CFX_Edit*>(this)->GetFontMap();
  return pFontMap ? pFontMap->CharSetFromUnicode(word, nOldCharset) : nOldCharset;
}

int32_t CFX_Edit::GetTotalLines() const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 1;
  IteratorPlaceSaver saver(pIt);
  // The first line is counted up front, as NextLine counts moves; a text where it fails at once
  // gives 1.
  int32_t nLines = 1;
  pIt->SetAtIndex(0);
  while (pIt->NextLine())
    ++nLines;
  return nLines;
}

int32_t CFX_Edit::IsOverfull() const {
  // With scrolling or permitted overflow the content may be larger than the plate, so it does not
  // count as overfull.
  if (m_bEnableScroll || m_bEnableOverflow || !IsValid())
    return 0;
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  if (m_pVT->IsMultiLine()) {
    // Only whether there is more than one line matters: count up to two.
    IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
    bool bSeveral = false;
    if (pIt) {
      IteratorPlaceSaver saver(pIt);
      pIt->SetAtIndex(0);
      bSeveral = pIt->NextLine() != 0;
    }
    // A single line is accepted even if it is taller than the plate; height counts from the second
    // line on.
    if (bSeveral && rcContent.Height() - rcPlate.Height() >= kTolerance)
      return 1;
  }
  // With automatic wrapping the width is not tested.
  if (!m_bAutoWrap && rcContent.Width() - rcPlate.Width() >= kTolerance)
    return 1;
  return 0;
}

int32_t CFX_Edit::IsTextFull() const {
  const int32_t nTotal = m_pVT->GetTotalWords();
  const int32_t nLimit = m_pVT->GetLimitChar();
  const int32_t nComb = m_pVT->GetCharArray();
  // A limit of 0 or less is off. With a limit of 5, four characters are not full and five are.
  return IsOverfull() || (nLimit > 0 && nTotal >= nLimit) || (nComb > 0 && nTotal >= nComb);
}

// Coordinates ----------------------------------------------------------------

float CFX_Edit::GetAlignOffset() const {
  if (m_nAlignment != 1 && m_nAlignment != 2)
    return 0;
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  const float fSpare = m_pVT->IsVertical() ? rcPlate.Width() - rcContent.Width()
                                           : rcPlate.Height() - rcContent.Height();
  // With a plate 100 high and content 60 high, 40 is spare: alignment 1 moves the content by 20,
  // alignment 2 by 40. Content larger than the plate gives a negative offset.
  return m_nAlignment == 1 ? fSpare * 0.5f : fSpare;
}

// Vertical text lays its first column at the plate's left edge and the next
// ones to its left; the display puts the first column at the plate's right
// edge (alignment 0), the middle (1) or as far left as the text allows (2).
// fSign 1 maps text to edit coordinates, -1 back.
CFX_PointF CFX_Edit::MapPoint(const CFX_PointF& point, float fSign) const {
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const float fOffset = GetAlignOffset();
  // The scroll position is not used for vertical text. With a plate 200 wide, content 50 wide and
  // alignment 1 the offset is 75, so x 10 becomes 10 + 200 - 75 = 135, and fSign -1 leads back to
  // 10.
  if (m_pVT->IsVertical())
    return CFX_PointF(point.x + fSign * rcPlate.Width() - fSign * fOffset, point.y);
  // With plate top 100, scroll y 80 and no offset, y 50 becomes 50 - (80 - 100) = 70.
  return CFX_PointF(point.x - fSign * (m_ptScrollPos.x - rcPlate.left),
                    point.y - fSign * (m_ptScrollPos.y + fOffset - rcPlate.top));
}

CFX_PointF CFX_Edit::TextToEditPoint(const CFX_PointF& point) const { return MapPoint(point, 1); }

CFX_PointF CFX_Edit::EditToTextPoint(const CFX_PointF& point) const { return MapPoint(point, -1); }

CFX_FloatRect CFX_Edit::TextToEditRect(const CFX_FloatRect& rect) const {
  // The mapping is a pure shift, so two opposite corners are enough.
  const CFX_PointF lb = TextToEditPoint(CFX_PointF(rect.left, rect.bottom));
  const CFX_PointF rt = TextToEditPoint(CFX_PointF(rect.right, rect.top));
  return CFX_FloatRect(lb.x, lb.y, rt.x, rt.y);
}

// Read-out -------------------------------------------------------------------

CFX_WideString CFX_Edit::GetText() const {
  IFX_VariableText_Iterator* pIt = IsValid() ? m_pVT->GetIterator() : nullptr;
  if (!pIt)
    return CFX_WideString();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAtIndex(0);
  // No end and no reordering: the characters come in stored order, while GetRangeText asks for
  // reading order.
  return ReadText(pIt, pIt->GetAt(), nullptr, false);
}

CFX_WideString CFX_Edit::GetSelText() const { return GetRangeText(GetSelectWordRange()); }

CFX_WideString CFX_Edit::GetRangeText(const CFVT_WordRange& range) const {
  IFX_VariableText_Iterator* pIt = IsValid() ? m_pVT->GetIterator() : nullptr;
  if (!pIt)
    return CFX_WideString();
  IteratorPlaceSaver saver(pIt);
  // Both ends take their character's current line first, as the walk starts at one and is compared
  // with the other.
  const CFVT_WordRange wrTemp = UpdatedRange(range);
  pIt->SetAt(wrTemp.BeginPos);
  return ReadText(pIt, wrTemp.BeginPos, &wrTemp.EndPos, true);
}

// Undo -----------------------------------------------------------------------

int32_t CFX_Edit::CanUndo() const { return m_bEnableUndo && m_Undo.CanUndo(); }
int32_t CFX_Edit::CanRedo() const { return m_bEnableUndo && m_Undo.CanRedo(); }
void CFX_Edit::ResetUndo() { m_Undo.Reset(); }
int32_t CFX_Edit::IsModified() const { return m_bEnableUndo && m_Undo.IsModified(); }

int32_t CFX_Edit::Undo() {
  if (!CanUndo())
    return 0;
  m_Undo.Undo();
  return 1;
}

int32_t CFX_Edit::Redo() {
  if (!CanRedo())
    return 0;
  m_Undo.Redo();
  return 1;
}

void CFX_Edit::PushUndoItem(IFX_Edit_UndoItem* pItem) {
  m_Undo.AddItem(pItem);
  if (m_bOprNotify && m_pOprNotify && !m_bNoFallback)
    m_pOprNotify->OnAddUndo(pItem);
}

void CFX_Edit::AddUndoItem(IFX_Edit_UndoItem* pUndoItem) {
  if (!pUndoItem)
    return;
  // The innermost open group takes the item; without a group it goes to the list as a step of its
  // own.
  if (m_pSubGroupUndoItem)
    m_pSubGroupUndoItem->AddUndoItem(pUndoItem);
  else if (m_pGroupUndoItem)
    m_pGroupUndoItem->AddUndoItem(pUndoItem);
  else
    PushUndoItem(pUndoItem);
}

void CFX_Edit::BeginGroupUndo(const CFX_WideString& sTitle) {
  if (!m_bEnableUndo)
    return;
  // Nested calls share the first group and its title and just raise the depth; each needs its own
  // EndGroupUndo.
  if (!m_pGroupUndoItem)
    m_pGroupUndoItem = new CFX_Edit_GroupUndoItem(sTitle);
  ++m_nGroupDepth;
}

void CFX_Edit::BeginSubGroupUndo(const CFX_WideString& sTitle) {
  if (!m_bEnableUndo || !m_pGroupUndoItem)
    return;
  // The previous sub-group stays in m_SubGroups but takes no more items.
  m_pSubGroupUndoItem = new CFX_Edit_GroupUndoItem(sTitle);
  m_SubGroups.push_back(m_pSubGroupUndoItem);
}

void CFX_Edit::EndGroupUndo() {
  // No group is open when undo was off at BeginGroupUndo, so the call ends here.
  if (!m_pGroupUndoItem) {
    m_pSubGroupUndoItem = nullptr;
    return;
  }
  // Two nested begins leave depth 1 after the first end, so only the last end closes the group.
  if (--m_nGroupDepth != 0)
    return;
  // The main group's own items came before the first sub-group, since AddUndoItem prefers an open
  // sub-group; appending in creation order keeps the edits in sequence.
  for (CFX_Edit_GroupUndoItem* pSub : m_SubGroups) {
    if (pSub->GetItemCount() > 0) {
      pSub->UpdateItems();
      m_pGroupUndoItem->AddUndoItem(pSub);
    } else {
      delete pSub;
    }
  }
  // The kept ones now belong to the main group; entries left here would be deleted again by the
  // destructor.
  m_SubGroups.clear();
  m_pGroupUndoItem->UpdateItems();
  // The members are cleared before the push, so the notifier called by PushUndoItem finds no group
  // open.
  CFX_Edit_GroupUndoItem* pGroup = m_pGroupUndoItem;
  m_pGroupUndoItem = nullptr;
  m_pSubGroupUndoItem = nullptr;
  PushUndoItem(pGroup);
}
