#include "text/engine/CFX_Edit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/CFX_Font.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFX_Edit_GroupUndoItem.h"
#include "text/engine/CFX_Edit_Iterator.h"
#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/CFX_RichTextXML.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/CFXEU_Backspace.h"
#include "text/engine/CFXEU_Clear.h"
#include "text/engine/CFXEU_ClearRich.h"
#include "text/engine/CFXEU_Delete.h"
#include "text/engine/CFXEU_InsertReturn.h"
#include "text/engine/CFXEU_InsertText.h"
#include "text/engine/CFXEU_InsertWord.h"
#include "text/engine/CFXEU_SetDirectionRTL.h"
#include "text/engine/CFXEU_SetSecProps.h"
#include "text/engine/CFXEU_SetWordProps.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_Edit_Notify.h"
#include "text/engine/IFX_Edit_OprNotify.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"
#include "text/engine/IFX_VariableText_Provider.h"
#include "text/engine/char_classes.h"

namespace {

constexpr float kTolerance = 0.0001f;
constexpr uint16_t kLineBreakMark = 0xFFFE;

// Characters whose caret sits at their left edge.
bool IsRTLChar(uint16_t w) {
  return (w >= 0x0590 && w <= 0x05FF) || (w >= 0x0600 && w <= 0x06FF) ||
         (w >= 0x0750 && w <= 0x077F) || (w >= 0x08A0 && w <= 0x08FF) ||
         (w >= 0xFB1D && w <= 0xFB4F) || (w >= 0xFB50 && w <= 0xFDFF) ||
         (w >= 0xFE70 && w <= 0xFEFF);
}

// Characters of the Arabic classes whose explicit codes come in display order.
bool IsArabicClassChar(uint32_t w) {
  return (w >= 0x0600 && w <= 0x060F) || (w >= 0x061B && w <= 0x064A) ||
         (w >= 0x065F && w <= 0x066F) || (w >= 0x0671 && w <= 0x0673) ||
         (w >= 0x0675 && w <= 0x06D5) || (w >= 0x06DD && w <= 0x06DE) ||
         (w >= 0x06E5 && w <= 0x06E6) || w == 0x06E9 || (w >= 0x06EE && w <= 0x06FF) ||
         (w >= 0x0750 && w <= 0x077F) || (w >= 0xFB50 && w <= 0xFDFF) ||
         (w >= 0xFE70 && w <= 0xFEFE);
}

bool IsSpaceForReadOut(uint32_t w) { return w == 0x09 || w == 0x20 || w == 0x3000; }

// Character classes of word jumps.
bool IsWordJumpWord(uint16_t w) {
  return w == 0x27 || w == 0x2D || (w >= '0' && w <= '9') || (w >= 'A' && w <= 'Z') ||
         (w >= 'a' && w <= 'z') || (w >= 0x00C0 && w <= 0x02AF);
}
bool IsWordJumpSpace(uint16_t w) { return w == 0x20 || w == 0x2028 || w == 0x3000; }
bool IsWordJumpPunct(uint16_t w) {
  return (w >= 0x20 && w <= 0x2F) || (w >= 0x3A && w <= 0x40) || (w >= 0x5B && w <= 0x60) ||
         (w >= 0x7B && w <= 0xBF) || (w >= 0x02B0 && w <= 0x0385);
}

// Restores a text iterator's place when it goes out of scope.
class IteratorPlaceSaver {
 public:
  explicit IteratorPlaceSaver(IFX_VariableText_Iterator* pIt)
      : m_pIt(pIt), m_Place(pIt ? pIt->GetAt() : CFVT_WordPlace()) {}
  ~IteratorPlaceSaver() {
    if (m_pIt)
      m_pIt->SetAt(m_Place);
  }
  IteratorPlaceSaver(const IteratorPlaceSaver&) = delete;
  IteratorPlaceSaver& operator=(const IteratorPlaceSaver&) = delete;

 private:
  IFX_VariableText_Iterator* m_pIt;
  CFVT_WordPlace m_Place;
};

// Sets a flag for the duration of a sink call.
class FlagGuard {
 public:
  explicit FlagGuard(int32_t& flag) : m_Flag(flag) { m_Flag = 1; }
  ~FlagGuard() { m_Flag = 0; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  int32_t& m_Flag;
};

}  // namespace

CFX_Edit::CFX_Edit(IFX_VariableText* pVT) : m_pVT(pVT) {}

CFX_Edit::~CFX_Edit() {
  // A group still open is freed with its sub-groups; nothing reaches the list.
  for (CFX_Edit_GroupUndoItem* pSub : m_SubGroups)
    delete pSub;
  m_SubGroups.clear();
  delete m_pGroupUndoItem;
  m_pGroupUndoItem = nullptr;
  m_pSubGroupUndoItem = nullptr;
  m_pIterator.reset();
  if (m_pVT && m_pVTProvide)
    m_pVT->SetProvider(nullptr);
  m_pVTProvide.reset();
}

bool CFX_Edit::IsValid() const { return m_pVT && m_pVT->IsValid(); }

int32_t CFX_Edit::LineKey(const CFVT_WordPlace& place) {
  return place.nSecIndex * 65536 + (place.nLineIndex & 0xFFFF);
}

// Settings -------------------------------------------------------------------

void CFX_Edit::SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex) {
  m_pVTProvide = std::make_unique<CFX_Edit_Provider>(pFontMap);
  m_pVT->SetProvider(m_pVTProvide.get());
  m_pVTProvide->SetDefaultFontIndex(nFontIndex);
}

void CFX_Edit::SetVTProvider(IFX_VariableText_Provider* pProvider) {
  m_pVT->SetProvider(pProvider);
}

IFX_Edit_Iterator* CFX_Edit::GetIterator() {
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
  m_ptScrollPos = CFX_PointF(rect.left, rect.top);
  if (bPaint)
    Paint();
  m_bInSetPlate = 0;
}

int32_t CFX_Edit::IsVertical() const { return m_pVT->IsVertical(); }

void CFX_Edit::SetAlignmentH(int32_t nFormat, int32_t bPaint) {
  m_pVT->SetAlignment(nFormat);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetAlignmentV(int32_t nFormat, int32_t bPaint) {
  m_nAlignment = nFormat;
  if (bPaint)
    Paint();
}

void CFX_Edit::SetPasswordChar(uint16_t wSubWord, int32_t bPaint) {
  m_pVT->SetPasswordChar(wSubWord);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetLimitChar(int32_t nLimitChar, int32_t bPaint) {
  m_pVT->SetLimitChar(nLimitChar);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetCharArray(int32_t nCharArray, int32_t bPaint) {
  m_pVT->SetCharArray(nCharArray);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetCharSpace(float fCharSpace, int32_t bPaint) {
  m_pVT->SetCharSpace(fCharSpace);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetWordSpace(float fWordSpace, int32_t bPaint) {
  m_pVT->SetWordSpace(fWordSpace);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetHorzScale(float fHorzScale, int32_t bPaint) {
  m_pVT->SetHorzScale(fHorzScale);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetLineLeading(float fLineLeading, int32_t bPaint) {
  m_pVT->SetLineLeading(fLineLeading);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetMultiLine(int32_t bMultiLine, int32_t bPaint) {
  m_pVT->SetMultiLine(bMultiLine);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetAutoReturn(int32_t bAuto, int32_t bPaint) {
  m_pVT->SetAutoReturn(bAuto);
  m_bAutoWrap = bAuto;
  if (bPaint)
    Paint();
}

void CFX_Edit::SetAutoFontSize(int32_t bAuto, int32_t bPaint) {
  m_pVT->SetAutoFontSize(bAuto);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetAutoFontSizeAllSteps(int32_t bAllSteps) {
  m_pVT->SetAutoFontSizeAllSteps(bAllSteps);
}

void CFX_Edit::SetAutoScroll(int32_t bAuto, int32_t bPaint) {
  m_bEnableScroll = bAuto;
  if (bPaint)
    Paint();
}

void CFX_Edit::SetFontSize(float fFontSize, int32_t bPaint) {
  m_pVT->SetFontSize(fFontSize);
  if (bPaint)
    Paint();
}

void CFX_Edit::SetTextOverflow(int32_t bAllowed, int32_t bPaint) {
  m_bEnableOverflow = bAllowed;
  if (bPaint)
    Paint();
}

int32_t CFX_Edit::IsRichText() const { return m_pVT->IsRichText(); }

void CFX_Edit::SetRichText(int32_t bRichText, int32_t bPaint) {
  m_pVT->SetRichText(bRichText);
  if (bPaint)
    Paint();
}

void CFX_Edit::DisableFontFallback() {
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
  IFX_Edit_FontMap* pFontMap = const_cast<CFX_Edit*>(this)->GetFontMap();
  return pFontMap ? pFontMap->CharSetFromUnicode(word, nOldCharset) : nOldCharset;
}

int32_t CFX_Edit::GetTotalLines() const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 1;
  IteratorPlaceSaver saver(pIt);
  int32_t nLines = 1;
  pIt->SetAtIndex(0);
  while (pIt->NextLine())
    ++nLines;
  return nLines;
}

int32_t CFX_Edit::IsOverfull() const {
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
    if (bSeveral && rcContent.Height() - rcPlate.Height() >= kTolerance)
      return 1;
  }
  if (!m_bAutoWrap && rcContent.Width() - rcPlate.Width() >= kTolerance)
    return 1;
  return 0;
}

int32_t CFX_Edit::IsTextFull() const {
  const int32_t nTotal = m_pVT->GetTotalWords();
  const int32_t nLimit = m_pVT->GetLimitChar();
  const int32_t nComb = m_pVT->GetCharArray();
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
  return m_nAlignment == 1 ? fSpare * 0.5f : fSpare;
}

// Vertical text lays its first column at the plate's left edge and the next
// ones to its left; the display puts the first column at the plate's right
// edge (alignment 0), the middle (1) or as far left as the text allows (2).
CFX_PointF CFX_Edit::TextToEditPoint(const CFX_PointF& point) const {
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const float fOffset = GetAlignOffset();
  if (m_pVT->IsVertical())
    return CFX_PointF(point.x + rcPlate.Width() - fOffset, point.y);
  return CFX_PointF(point.x - (m_ptScrollPos.x - rcPlate.left),
                    point.y - (m_ptScrollPos.y + fOffset - rcPlate.top));
}

CFX_PointF CFX_Edit::EditToTextPoint(const CFX_PointF& point) const {
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const float fOffset = GetAlignOffset();
  if (m_pVT->IsVertical())
    return CFX_PointF(point.x - rcPlate.Width() + fOffset, point.y);
  return CFX_PointF(point.x + (m_ptScrollPos.x - rcPlate.left),
                    point.y + (m_ptScrollPos.y + fOffset - rcPlate.top));
}

CFX_FloatRect CFX_Edit::TextToEditRect(const CFX_FloatRect& rect) const {
  const CFX_PointF lb = TextToEditPoint(CFX_PointF(rect.left, rect.bottom));
  const CFX_PointF rt = TextToEditPoint(CFX_PointF(rect.right, rect.top));
  return CFX_FloatRect(lb.x, lb.y, rt.x, rt.y);
}

// Read-out -------------------------------------------------------------------

CFX_WideString CFX_Edit::GetText() const {
  CFX_WideString swRet;
  if (!IsValid())
    return swRet;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return swRet;
  IteratorPlaceSaver saver(pIt);
  pIt->SetAtIndex(0);
  CFVT_WordPlace oldplace = pIt->GetAt();
  CFVT_Word word;
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (pIt->GetWord(word)) {
      if (word.Word == kLineBreakMark) {
        oldplace = place;
        continue;
      }
      swRet += static_cast<FX_WCHAR>(word.Word);
    }
    if (place.nSecIndex != oldplace.nSecIndex)
      swRet += u"\r\n";
    oldplace = place;
  }
  return swRet;
}

CFX_WideString CFX_Edit::GetSelText() const { return GetRangeText(GetSelectWordRange()); }

CFX_WideString CFX_Edit::GetRangeText(const CFVT_WordRange& range) const {
  CFX_WideString swRet;
  if (!IsValid())
    return swRet;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return swRet;
  IteratorPlaceSaver saver(pIt);
  CFVT_WordRange wrTemp = range;
  m_pVT->UpdateWordPlace(wrTemp.BeginPos);
  m_pVT->UpdateWordPlace(wrTemp.EndPos);
  pIt->SetAt(wrTemp.BeginPos);
  // Characters with explicit codes came from page content in display order;
  // right-to-left runs among them are given back in reading order.
  CFX_WideString swPending;
  auto flush = [&]() {
    for (int32_t i = swPending.GetLength() - 1; i >= 0; --i)
      swRet += swPending.GetAt(i);
    swPending.Empty();
  };
  CFVT_WordPlace oldplace = wrTemp.BeginPos;
  CFVT_Word word;
  while (pIt->NextWord()) {
    const CFVT_WordPlace place = pIt->GetAt();
    if (place.WordCmp(wrTemp.EndPos) > 0)
      break;
    if (pIt->GetWord(word)) {
      if (word.Word == kLineBreakMark) {
        oldplace = place;
        continue;
      }
      if (word.WordProps.nCharCode == -1) {
        swRet += static_cast<FX_WCHAR>(word.Word);
      } else {
        const uint32_t cls = word.Word == 0xFFFF ? static_cast<uint32_t>(word.WordProps.nCharCode)
                                                 : word.Word;
        if (IsSpaceForReadOut(word.Word) || IsArabicClassChar(cls)) {
          swPending += static_cast<FX_WCHAR>(word.Word);
        } else {
          flush();
          swRet += static_cast<FX_WCHAR>(word.Word);
        }
      }
    }
    if (place.nSecIndex != oldplace.nSecIndex)
      swRet += u"\r\n";
    oldplace = place;
  }
  flush();
  return swRet;
}

// Undo -----------------------------------------------------------------------

int32_t CFX_Edit::CanUndo() const { return m_bEnableUndo && m_Undo.CanUndo(); }
int32_t CFX_Edit::CanRedo() const { return m_bEnableUndo && m_Undo.CanRedo(); }
void CFX_Edit::ResetUndo() { m_Undo.Reset(); }
int32_t CFX_Edit::IsModified() const { return m_bEnableUndo && m_Undo.IsModified(); }

int32_t CFX_Edit::Undo() {
  if (!m_bEnableUndo || !m_Undo.CanUndo())
    return 0;
  m_Undo.Undo();
  return 1;
}

int32_t CFX_Edit::Redo() {
  if (!m_bEnableUndo || !m_Undo.CanRedo())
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
  if (!m_pGroupUndoItem)
    m_pGroupUndoItem = new CFX_Edit_GroupUndoItem(sTitle);
  ++m_nGroupDepth;
}

void CFX_Edit::BeginSubGroupUndo(const CFX_WideString& sTitle) {
  if (!m_bEnableUndo || !m_pGroupUndoItem)
    return;
  m_pSubGroupUndoItem = new CFX_Edit_GroupUndoItem(sTitle);
  m_SubGroups.push_back(m_pSubGroupUndoItem);
}

void CFX_Edit::EndGroupUndo() {
  if (!m_pGroupUndoItem) {
    m_pSubGroupUndoItem = nullptr;
    return;
  }
  if (--m_nGroupDepth != 0)
    return;
  for (CFX_Edit_GroupUndoItem* pSub : m_SubGroups) {
    if (pSub->GetItemCount() > 0) {
      pSub->UpdateItems();
      m_pGroupUndoItem->AddUndoItem(pSub);
    } else {
      delete pSub;
    }
  }
  m_SubGroups.clear();
  m_pGroupUndoItem->UpdateItems();
  CFX_Edit_GroupUndoItem* pGroup = m_pGroupUndoItem;
  m_pGroupUndoItem = nullptr;
  m_pSubGroupUndoItem = nullptr;
  PushUndoItem(pGroup);
}

// Caret steps ----------------------------------------------------------------

void CFX_Edit::SetCaretPlace(const CFVT_WordPlace& place) {
  m_wpOldCaret = m_wpCaret;
  m_wpCaret = place;
}

void CFX_Edit::CollapseSelection() {
  m_SelBegin = m_wpCaret;
  m_SelEnd = m_wpCaret;
}

void CFX_Edit::UpdateCaretAnchor() {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return;
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(m_wpCaret);
  CFVT_Word word;
  CFVT_Line line;
  if (pIt->GetWord(word)) {
    if (m_pVT->IsVertical())
      m_ptCaret = CFX_PointF(word.ptWord.x, word.ptWord.y + word.fDescent);
    else
      m_ptCaret = CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y);
  } else if (pIt->GetLine(line)) {
    m_ptCaret = line.ptLine;
  }
}

void CFX_Edit::NotifyCaret() {
  if (m_bNotify && m_pNotify && !m_bNotifyFlag && IsValid()) {
    IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(m_wpCaret);
    CFVT_Word word;
    CFVT_Line line;
    if (pIt->GetWord(word) && word.Word == kLineBreakMark)
      pIt->SetAt(m_pVT->GetPrevWordPlace(m_wpCaret));
    CFX_PointF ptHead;
    CFX_PointF ptFoot;
    const bool bWord = pIt->GetWord(word) != 0;
    if (!m_pVT->IsVertical()) {
      if (bWord) {
        const float x = IsRTLChar(word.Word) ? word.ptWord.x : word.ptWord.x + word.fWidth;
        ptHead = CFX_PointF(x, word.ptWord.y + word.fAscent);
        ptFoot = CFX_PointF(x, word.ptWord.y + word.fDescent);
      } else if (pIt->GetLine(line)) {
        bool bDone = false;
        if (line.lineEnd.nWordIndex != -1) {
          const CFVT_WordPlace head = pIt->GetAt();
          if (pIt->NextWord()) {
            const CFVT_WordPlace next = pIt->GetAt();
            CFVT_Word first;
            if (next.nSecIndex == head.nSecIndex && next.nLineIndex == head.nLineIndex &&
                pIt->GetWord(first)) {
              const float x =
                  IsRTLChar(first.Word) ? first.ptWord.x + first.fWidth : first.ptWord.x;
              ptHead = CFX_PointF(x, first.ptWord.y + first.fAscent);
              ptFoot = CFX_PointF(x, first.ptWord.y + first.fDescent);
              bDone = true;
            }
          }
        }
        if (!bDone) {
          ptHead = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineAscent);
          ptFoot = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineDescent);
        }
      }
    } else if (pIt->GetLine(line)) {
      if (bWord) {
        const float y = m_pVT->IsVerticalFont(word.nFontIndex) ? word.ptWord.y + word.fDescent
                                                               : word.ptWord.y - word.fWidth;
        ptHead = CFX_PointF(line.ptLine.x + line.fLineDescent, y);
        ptFoot = CFX_PointF(line.ptLine.x + line.fLineAscent, y);
      } else {
        ptHead = CFX_PointF(line.ptLine.x + line.fLineDescent, line.ptLine.y);
        ptFoot = CFX_PointF(line.ptLine.x + line.fLineAscent, line.ptLine.y);
      }
    }
    FlagGuard guard(m_bNotifyFlag);
    m_pNotify->IOnSetCaret(!IsSelected(), TextToEditPoint(ptHead), TextToEditPoint(ptFoot),
                           m_wpCaret);
  }
  NotifyCaretFormat();
}

void CFX_Edit::NotifyCaretFormat() {
  if (m_wpCaret == m_wpOldCaret || !m_bNotify || !m_pNotify || !IsValid() || !IsRichText())
    return;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(m_wpCaret);
  CFVT_SecProps secProps(0, 0, 0, 1, 0);
  CFVT_WordProps wordProps;
  CFVT_Section section;
  if (pIt->GetSection(section)) {
    secProps = section.SecProps;
    wordProps = section.WordProps;
  }
  CFVT_Word word;
  if (pIt->GetWord(word))
    wordProps = word.WordProps;
  if (!m_bNotifyFlag) {
    FlagGuard guard(m_bNotifyFlag);
    m_pNotify->IOnCaretChange(secProps, wordProps);
  }
}

// Relayout, scrolling and repaint -------------------------------------------

void CFX_Edit::Paint() {
  if (!IsValid())
    return;
  RelayoutAll();
  KeepCaretVisible();
  RepaintChanges(FXEDIT_REPAINT_ALL_LINES);
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::RelayoutAll() {
  if (!IsValid())
    return;
  m_pVT->UpdateWordPlace(m_wpCaret);
  m_pVT->RearrangeAll();
  if (IsRichText() && m_bLineSpacingCaptured) {
    if (AdjustLineSpacing(m_pVT->GetBeginWordPlace(), m_pVT->GetEndWordPlace()))
      m_pVT->RearrangeAll();
    if (!m_bInSetPlate)
      CaptureLineSpacing();
  }
  m_pVT->UpdateWordPlace(m_wpCaret);
  NotifyScrollRanges();
  NotifyContentRect();
}

void CFX_Edit::RelayoutRange(const CFVT_WordRange& range) {
  if (!IsValid())
    return;
  m_pVT->UpdateWordPlace(m_wpCaret);
  m_pVT->RearrangePart(range);
  if (IsRichText() && m_bLineSpacingCaptured) {
    CFVT_WordRange wide = range;
    if (range.BeginPos.nLineIndex > 0) {
      wide.BeginPos =
          CFVT_WordPlace(range.BeginPos.nSecIndex, range.BeginPos.nLineIndex - 1, -1);
    }
    if (AdjustLineSpacing(wide.BeginPos, wide.EndPos))
      m_pVT->RearrangePart(wide);
    if (!m_bInSetPlate)
      CaptureLineSpacing();
  }
  m_pVT->UpdateWordPlace(m_wpCaret);
  NotifyScrollRanges();
  NotifyContentRect();
}

void CFX_Edit::NotifyScrollRanges() {
  if (!m_bNotify || !m_pNotify || m_bNotifyFlag)
    return;
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  FlagGuard guard(m_bNotifyFlag);
  m_pNotify->IOnSetScrollInfoX(rcPlate.left, rcPlate.right, rcContent.left, rcContent.right,
                               rcPlate.Width() / 3, rcPlate.Width());
  m_pNotify->IOnSetScrollInfoY(rcPlate.bottom, rcPlate.top, rcContent.bottom, rcContent.top,
                               rcPlate.Height() / 3, rcPlate.Height());
}

void CFX_Edit::NotifyContentRect() {
  if (!m_bNotify || !m_pNotify)
    return;
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  if (rcContent.Width() == m_rcOldContent.Width() &&
      rcContent.Height() == m_rcOldContent.Height()) {
    return;
  }
  if (!m_bNotifyFlag) {
    FlagGuard guard(m_bNotifyFlag);
    m_pNotify->IOnContentChange(rcContent);
  }
  m_rcOldContent = rcContent;
}

void CFX_Edit::SetScrollPos(const CFX_PointF& point) {
  ScrollHorz(point.x);
  ScrollVert(point.y);
  ClampScroll();
  NotifyCaret();
}

void CFX_Edit::ScrollHorz(float fx) {
  if (!m_bEnableScroll || m_bAutoWrap || !IsValid())
    return;
  if (std::fabs(m_ptScrollPos.x - fx) < kTolerance)
    return;
  m_ptScrollPos.x = fx;
  RepaintChanges(FXEDIT_REPAINT_ALL_LINES);
  if (m_bNotify && m_pNotify && !m_bNotifyFlag) {
    FlagGuard guard(m_bNotifyFlag);
    m_pNotify->IOnSetScrollPosX(fx);
  }
}

void CFX_Edit::ScrollVert(float fy) {
  if (!m_bEnableScroll || !IsValid())
    return;
  if (std::fabs(m_ptScrollPos.y - fy) < kTolerance)
    return;
  m_ptScrollPos.y = fy;
  RepaintChanges(FXEDIT_REPAINT_ALL_LINES);
  if (m_bNotify && m_pNotify && !m_bNotifyFlag) {
    FlagGuard guard(m_bNotifyFlag);
    m_pNotify->IOnSetScrollPosY(fy);
  }
}

void CFX_Edit::ClampScroll() {
  if (!IsValid())
    return;
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFX_FloatRect rcContent = m_pVT->GetContentRect();
  if (rcContent.Width() < rcPlate.Width()) {
    ScrollHorz(rcPlate.left);
  } else if (m_ptScrollPos.x - rcContent.left <= -kTolerance) {
    ScrollHorz(rcContent.left);
  } else if (m_ptScrollPos.x - (rcContent.right - rcPlate.Width()) >= kTolerance) {
    ScrollHorz(rcContent.right - rcPlate.Width());
  }
  if (rcPlate.Height() > rcContent.Height()) {
    ScrollVert(rcPlate.top);
  } else if (m_ptScrollPos.y - (rcContent.bottom + rcPlate.Height()) <= -kTolerance) {
    ScrollVert(rcContent.bottom + rcPlate.Height());
  } else if (m_ptScrollPos.y - rcContent.top >= kTolerance) {
    ScrollVert(rcContent.top);
  }
}

void CFX_Edit::KeepCaretVisible() {
  ClampScroll();
  if (!IsValid())
    return;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  CFX_PointF ptHead;
  CFX_PointF ptFoot;
  {
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(m_wpCaret);
    CFVT_Word word;
    CFVT_Line line;
    if (!m_pVT->IsVertical()) {
      if (pIt->GetWord(word)) {
        const float x = word.ptWord.x + word.fWidth;
        ptHead = CFX_PointF(x, word.ptWord.y + word.fAscent);
        ptFoot = CFX_PointF(x, word.ptWord.y + word.fDescent);
      } else if (pIt->GetLine(line)) {
        ptHead = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineAscent);
        ptFoot = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineDescent);
      }
    } else if (pIt->GetWord(word)) {
      ptHead = CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y + word.fDescent);
      ptFoot = CFX_PointF(word.ptWord.x, word.ptWord.y + word.fDescent);
    } else if (pIt->GetLine(line)) {
      ptHead = CFX_PointF(line.ptLine.x + line.fLineAscent, line.ptLine.y);
      ptFoot = CFX_PointF(line.ptLine.x + line.fLineDescent, line.ptLine.y);
    }
  }
  const CFX_PointF ptHeadEdit = TextToEditPoint(ptHead);
  const CFX_PointF ptFootEdit = TextToEditPoint(ptFoot);
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  if (std::fabs(rcPlate.right - rcPlate.left) >= kTolerance) {
    if (ptHeadEdit.x - rcPlate.left <= kTolerance) {
      ScrollHorz(ptHead.x);
    } else if (ptHeadEdit.x - rcPlate.right >= kTolerance) {
      ScrollHorz(ptHead.x - rcPlate.Width());
    }
  }
  if (std::fabs(rcPlate.top - rcPlate.bottom) >= kTolerance) {
    if (ptFootEdit.y - rcPlate.bottom <= kTolerance) {
      if (ptHeadEdit.y - rcPlate.top < 0 && std::fabs(ptHeadEdit.y - rcPlate.top) >= kTolerance)
        ScrollVert(ptFoot.y + rcPlate.Height());
    } else if (ptHeadEdit.y - rcPlate.top >= kTolerance) {
      ScrollVert(ptHead.y);
    }
  }
}

void CFX_Edit::InvalidateAll() {
  if (m_bNotify && m_pNotify)
    m_pNotify->IOnInvalidateRect(nullptr);
}

void CFX_Edit::RepaintChanges(int32_t nMode, const CFVT_WordRange* pRange1,
                              const CFVT_WordRange* pRange2) {
  // Bidirectionally reordered sections and degenerate ranges repaint all.
  for (const CFVT_WordRange* pRange : {pRange1, pRange2}) {
    if (!pRange)
      continue;
    const bool bReordered = m_pVT->IsSectionReordered(pRange->BeginPos.nSecIndex) ||
                            m_pVT->IsSectionReordered(pRange->EndPos.nSecIndex);
    const bool bEmpty = pRange->BeginPos == pRange->EndPos;
    const bool bHeadToHead = pRange->BeginPos.LineCmp(pRange->EndPos) != 0 &&
                             pRange->BeginPos.nWordIndex == -1 &&
                             pRange->EndPos.nWordIndex == 0;
    if ((bReordered || bEmpty || bHeadToHead) && m_bNotify && m_pNotify) {
      InvalidateAll();
      return;
    }
  }
  if (!m_bEnableRefresh || !IsValid())
    return;
  m_Refresh.StartPass();
  CollectLineRects(GetVisibleWordRange());
  if (std::fabs(m_ptScrollPos.x - m_ptRefreshScrollPos.x) < kTolerance &&
      std::fabs(m_ptScrollPos.y - m_ptRefreshScrollPos.y) < kTolerance) {
    switch (nMode) {
      case FXEDIT_REPAINT_COMPARE:
        m_Refresh.CompareLineRects(m_pVT->GetAlignment());
        [[fallthrough]];
      case FXEDIT_REPAINT_RANGES:
        if (pRange1)
          AddRangeRects(*pRange1, true);
        if (pRange2)
          AddRangeRects(*pRange2, true);
        break;
      case FXEDIT_REPAINT_ALL_LINES:
        m_Refresh.AddAllLineRects();
        break;
      default:
        break;
    }
  } else {
    m_Refresh.AddAllLineRects();
    m_ptRefreshScrollPos = m_ptScrollPos;
  }
  if (m_bNotify && m_pNotify && !m_bNotifyFlag) {
    CFX_Edit_RectArray* pRects = m_Refresh.GetRects();
    FlagGuard guard(m_bNotifyFlag);
    for (int32_t i = 0; i < pRects->GetSize(); ++i)
      m_pNotify->IOnInvalidateRect(pRects->GetAt(i));
  }
  m_Refresh.ClearRects();
}

CFX_FloatRect CFX_Edit::LineRect(const CFVT_Line& line) const {
  return TextToEditRect(CFX_FloatRect(line.ptLine.x, line.ptLine.y + line.fLineDescent,
                                      line.ptLine.x + line.fLineWidth,
                                      line.ptLine.y + line.fLineAscent));
}

void CFX_Edit::CollectLineRects(const CFVT_WordRange& range) {
  if (!IsValid())
    return;
  CFVT_WordRange wr = range;
  m_pVT->UpdateWordPlace(wr.BeginPos);
  m_pVT->UpdateWordPlace(wr.EndPos);
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(wr.BeginPos);
  CFVT_Line line;
  do {
    if (!pIt->GetLine(line))
      break;
    if (line.lineplace.LineCmp(wr.EndPos) > 0)
      break;
    m_Refresh.AddLineRect(CFVT_WordRange(line.lineplace, line.lineEnd), LineRect(line));
  } while (pIt->NextLine());
}

// The word rectangles of the range's first and last lines, the whole lines
// between, and (with bStrips) a strip at the end of the line before each
// line head, where a break or a deleted last character was. Without strips
// the rectangles go straight to the sink.
void CFX_Edit::AddRangeRects(const CFVT_WordRange& range, bool bStrips) {
  if (!IsValid())
    return;
  CFVT_WordRange wr = range;
  m_pVT->UpdateWordPlace(wr.BeginPos);
  m_pVT->UpdateWordPlace(wr.EndPos);
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  auto add = [&](const CFX_FloatRect& rcText) {
    CFX_FloatRect rc = TextToEditRect(rcText);
    if (bStrips) {
      m_Refresh.AddRect(rc);
    } else if (m_bNotify && m_pNotify && !m_bNotifyFlag) {
      FlagGuard guard(m_bNotifyFlag);
      m_pNotify->IOnInvalidateRect(&rc);
    }
  };
  pIt->SetAt(wr.BeginPos);
  bool bStepped = false;
  while (bStepped || pIt->NextWord()) {
    bStepped = false;
    const CFVT_WordPlace place = pIt->GetAt();
    if (place.WordCmp(wr.EndPos) > 0)
      break;
    CFVT_Word word;
    CFVT_Line line;
    const bool bWord = pIt->GetWord(word) != 0;
    pIt->GetLine(line);
    if (place.LineCmp(wr.BeginPos) == 0 || place.LineCmp(wr.EndPos) == 0) {
      if (bWord) {
        add(CFX_FloatRect(word.ptWord.x, line.ptLine.y + line.fLineDescent,
                          word.ptWord.x + word.fWidth, line.ptLine.y + line.fLineAscent));
      }
    } else {
      add(CFX_FloatRect(line.ptLine.x, line.ptLine.y + line.fLineDescent,
                        line.ptLine.x + line.fLineWidth, line.ptLine.y + line.fLineAscent));
      if (!pIt->NextLine())
        break;
      bStepped = true;
    }
    if (!bWord && bStrips) {
      const CFVT_WordPlace resume = pIt->GetAt();
      CFVT_Line prevLine;
      pIt->SetAt(m_pVT->GetPrevWordPlace(place));
      if (pIt->GetLine(prevLine)) {
        const float x = prevLine.ptLine.x + prevLine.fLineWidth;
        add(CFX_FloatRect(x, prevLine.ptLine.y + prevLine.fLineDescent, x + 2,
                          prevLine.ptLine.y + prevLine.fLineAscent));
      }
      pIt->SetAt(resume);
    }
  }
}

CFVT_WordRange CFX_Edit::GetVisibleWordRange() const {
  if (m_bEnableOverflow)
    return GetWholeWordRange();
  if (!IsValid())
    return CFVT_WordRange();
  const CFX_FloatRect rcPlate = m_pVT->GetPlateRect();
  const CFVT_WordPlace place1 =
      m_pVT->SearchWordPlace(EditToTextPoint(CFX_PointF(rcPlate.left, rcPlate.top)));
  const CFVT_WordPlace place2 =
      m_pVT->SearchWordPlace(EditToTextPoint(CFX_PointF(rcPlate.right, rcPlate.bottom)));
  return CFVT_WordRange(m_pVT->GetSectionBeginPlace(place1),
                        m_pVT->GetSectionEndPlace(place2));
}

int32_t CFX_Edit::RefreshWordRange(const CFVT_WordRange& wr) {
  if (!m_pVT->GetIterator())
    return 0;
  AddRangeRects(wr, false);
  return 1;
}

void CFX_Edit::RepaintInsertion(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
  if (!IsValid())
    return;
  RelayoutRange(CFVT_WordRange(begin, end));
  KeepCaretVisible();
  const CFVT_WordPlace wpFrom =
      m_wpCaret.LineCmp(begin) != 0 ? m_pVT->GetLineBeginPlace(begin) : begin;
  const CFVT_WordRange range(wpFrom, m_pVT->GetSectionEndPlace(end));
  RepaintChanges(FXEDIT_REPAINT_COMPARE, &range);
  UpdateCaretAnchor();
  NotifyCaret();
}

// Editing --------------------------------------------------------------------

CFVT_WordPlace CFX_Edit::InsertString(const CFVT_WordPlace& place, const CFX_WideString& sText,
                                      int32_t charset, const CFVT_SecProps* pSecProps,
                                      const CFVT_WordProps* pWordProps, int32_t bShapeNow,
                                      int32_t bEmbed) {
  CFVT_WordPlace wp = place;
  const int32_t nLength = sText.GetLength();
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  for (int32_t i = 0; i < nLength; ++i) {
    uint16_t word = sText.GetAt(i);
    if (word == 0x09)
      word = 0x20;
    if (word == 0x0A || word == 0x0D) {
      const uint16_t pair = word == 0x0A ? 0x0D : 0x0A;
      if (i + 1 < nLength && sText.GetAt(i + 1) == pair)
        ++i;
      wp = m_pVT->InsertSection(wp, pSecProps, pWordProps);
      continue;
    }
    if (IsIgnorableControlChar(word))
      continue;
    if (pSecProps && m_pVT->GetTotalWords() == 0 && pIt) {
      IteratorPlaceSaver saver(pIt);
      pIt->SetAt(m_pVT->GetBeginWordPlace());
      CFVT_Section section;
      if (pIt->GetSection(section)) {
        section.SecProps = *pSecProps;
        pIt->SetSection(section);
      }
    }
    CFVT_WordProps tagged;
    const CFVT_WordProps* pProps = pWordProps;
    int32_t nCharset = charset;
    if (IsRichText() && pWordProps && m_bLineSpacingCaptured) {
      tagged = *pWordProps;
      tagged.nLineKey = LineKey(wp);
      pProps = &tagged;
      nCharset = GetCharSetFromUnicode(word, charset);
    } else if (charset == 0 || charset == 1) {
      nCharset = GetCharSetFromUnicode(word, charset);
    }
    wp = m_pVT->InsertWord(wp, word, nCharset, pProps, bShapeNow, bEmbed);
  }
  return wp;
}

int32_t CFX_Edit::InsertWordEx(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                               int32_t bAddUndo, int32_t bPaint, int32_t bShapeNow,
                               int32_t bEmbed) {
  if (!IsValid())
    return 0;
  if (bAddUndo && IsOverfull())
    return 0;
  const int32_t nCaretKey = LineKey(m_wpCaret);
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_WordProps tagged;
  const CFVT_WordProps* pProps = pWordProps;
  if (IsRichText() && pWordProps && m_bLineSpacingCaptured) {
    tagged = *pWordProps;
    if (bAddUndo) {
      tagged.nLineKey = nCaretKey;
      if (m_LineSpacing.find(static_cast<uint32_t>(nCaretKey)) == m_LineSpacing.end()) {
        int32_t bFound = 0;
        GetLineAverageRise(m_wpCaret, &bFound);
        m_LineSpacing[static_cast<uint32_t>(nCaretKey)] = bFound ? 0.0f : tagged.fRise;
      }
    }
    pProps = &tagged;
  }
  SetCaretPlace(m_pVT->InsertWord(m_wpCaret, word, GetCharSetFromUnicode(word, charset), pProps,
                                  bShapeNow, bEmbed));
  CollapseSelection();
  if (m_wpCaret == m_wpOldCaret)
    return 0;
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bPaint)
    RepaintInsertion(wpOld, m_wpCaret);
  if (!bAddUndo) {
    if (m_bOprNotify && m_pOprNotify)
      m_pOprNotify->OnInsertWord(m_wpCaret, wpOld);
    return 1;
  }
  if (bPaint && IsOverfull()) {
    CFXEU_InsertWord(this, wpOld, m_wpCaret, word, charset, pWordProps).Undo();
    return 0;
  }
  if (m_bEnableUndo)
    AddUndoItem(new CFXEU_InsertWord(this, wpOld, m_wpCaret, word, charset, pWordProps));
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnInsertWord(m_wpCaret, wpOld);
  return 1;
}

int32_t CFX_Edit::InsertReturnEx(const CFVT_SecProps* pSecProps,
                                 const CFVT_WordProps* pWordProps, int32_t bAddUndo,
                                 int32_t bPaint) {
  if (!IsValid())
    return 0;
  if (bAddUndo && IsOverfull())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  // The distance recorded for the line after the caret goes to the new line.
  bool bHasSpacing = false;
  float fSpacing = 0;
  {
    IteratorPlaceSaver saver(pIt);
    const CFVT_WordPlace next = m_pVT->GetNextWordPlace(m_wpCaret);
    if (next == m_wpCaret || next.nSecIndex != m_wpCaret.nSecIndex ||
        m_wpCaret.nWordIndex == -1) {
      m_bReturnAtSectionEnd = 1;
    }
    pIt->SetAt(next);
    if (pIt->NextLine())
      bHasSpacing = GetLineSpacing(pIt->GetAt(), fSpacing) != 0;
  }
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_SecProps secProps;
  CFVT_WordProps wordProps;
  const CFVT_SecProps* pSec = pSecProps;
  const CFVT_WordProps* pWord = pWordProps;
  if (IsRichText()) {
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(m_wpCaret);
    CFVT_Section section;
    const bool bSection = pIt->GetSection(section) != 0;
    if (!pSec && bSection) {
      secProps = section.SecProps;
      pSec = &secProps;
    }
    if (!pWord) {
      CFVT_Word word;
      if (pIt->GetWord(word))
        wordProps = word.WordProps;
      else if (bSection)
        wordProps = section.WordProps;
      pWord = &wordProps;
    }
  }
  SetCaretPlace(m_pVT->InsertSection(m_wpCaret, pSec, pWord));
  CollapseSelection();
  if (m_wpCaret == m_wpOldCaret) {
    m_bReturnAtSectionEnd = 0;
    return 0;
  }
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bPaint) {
    if (bHasSpacing && m_bLineSpacingCaptured)
      SetLineSpacing(m_wpCaret, fSpacing);
    RelayoutRange(CFVT_WordRange(wpOld, m_wpCaret));
    KeepCaretVisible();
    const CFVT_WordRange range(wpOld, GetVisibleWordRange().EndPos);
    RepaintChanges(FXEDIT_REPAINT_COMPARE, &range);
    UpdateCaretAnchor();
    NotifyCaret();
  }
  if (!bAddUndo) {
    if (m_bOprNotify && m_pOprNotify)
      m_pOprNotify->OnInsertReturn(m_wpCaret, wpOld);
    return 1;
  }
  if (bPaint && IsOverfull()) {
    CFXEU_InsertReturn(this, wpOld, m_wpCaret, pSecProps, pWordProps).Undo();
    m_bReturnAtSectionEnd = 0;
    return 0;
  }
  if (m_bEnableUndo)
    AddUndoItem(new CFXEU_InsertReturn(this, wpOld, m_wpCaret, pSecProps, pWordProps));
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnInsertReturn(m_wpCaret, wpOld);
  return 1;
}

int32_t CFX_Edit::InsertTextEx(const CFX_WideString& sText, int32_t charset,
                               const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                               int32_t bAddUndo, int32_t bPaint, int32_t bShapeNow,
                               int32_t bEmbed) {
  // Only a new insertion is refused or cut to fit a full plate: undo and
  // redo put back exactly what was there, or a deletion could not be undone.
  if (!IsValid() || (bAddUndo && IsOverfull()))
    return 0;
  m_pVT->UpdateWordPlace(m_wpCaret);
  SetCaretPlace(
      InsertString(m_wpCaret, sText, charset, pSecProps, pWordProps, bShapeNow, bEmbed));
  CollapseSelection();
  if (m_wpCaret == m_wpOldCaret)
    return 0;
  CFVT_WordPlace wpBegin = m_wpOldCaret;
  CFX_WideString sInserted = sText;
  if (bPaint) {
    RepaintInsertion(wpBegin, m_wpCaret);
    if (bAddUndo && IsOverfull()) {
      // Too long for the plate: keep the longest prefix that fits.
      CFXEU_InsertText(this, wpBegin, m_wpCaret, sText, charset, pSecProps, pWordProps).Undo();
      const int32_t nLength = sText.GetLength();
      if (nLength < 3)
        return 0;
      int32_t lo = 0;
      int32_t hi = nLength - 1;
      wpBegin = m_wpCaret;
      auto isPair = [&](int32_t at) {
        const FX_WCHAR a = sText.GetAt(at - 1);
        const FX_WCHAR b = sText.GetAt(at);
        return (a == u'\r' && b == u'\n') || (a == u'\n' && b == u'\r');
      };
      do {
        int32_t mid = (lo + hi) / 2;
        // A chunk never ends between CR and LF: apart they would make two
        // paragraphs where the kept text, inserted whole on redo, has one.
        if (isPair(mid))
          mid = mid + 1 < hi ? mid + 1 : mid - 1;
        if (mid <= lo)
          break;
        const CFVT_WordPlace wpChunk = m_wpCaret;
        const CFX_WideString sChunk = sText.Mid(lo, mid - lo);
        SetCaretPlace(InsertString(m_wpCaret, sChunk, charset, pSecProps, pWordProps, bShapeNow,
                                   bEmbed));
        CollapseSelection();
        RepaintInsertion(wpChunk, m_wpCaret);
        if (IsOverfull()) {
          CFXEU_InsertText(this, wpChunk, m_wpCaret, sChunk, charset, pSecProps, pWordProps)
              .Undo();
          SetCaretPlace(wpChunk);
          CollapseSelection();
          hi = mid;
        } else {
          lo = mid;
        }
      } while (lo < hi - 1);
      if (lo == 0)
        return 0;
      sInserted = sText.Left(lo);
    }
  }
  if (bAddUndo && m_bEnableUndo) {
    AddUndoItem(new CFXEU_InsertText(this, wpBegin, m_wpCaret, sInserted, charset, pSecProps,
                                     pWordProps));
  }
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnInsertText(m_wpCaret, wpBegin);
  return 1;
}

int32_t CFX_Edit::BackspaceEx(int32_t bAddUndo, int32_t bPaint) {
  if (!IsValid() || m_wpCaret == m_pVT->GetBeginWordPlace())
    return 0;
  // The caret is clamped before the character about to go is read: at a
  // soft line head nothing could be read there.
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_Section section;
  CFVT_Word word;
  if (bAddUndo) {
    IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(m_wpCaret);
    pIt->GetSection(section);
    pIt->GetWord(word);
  }
  SetCaretPlace(m_pVT->BackSpaceWord(m_wpCaret));
  CollapseSelection();
  if (m_wpCaret == m_wpOldCaret)
    return 0;
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bAddUndo && m_bEnableUndo) {
    const bool bJoined = m_wpCaret.nSecIndex != wpOld.nSecIndex;
    // The head of a wrapped line names a gap only in this layout; the
    // record keeps the same gap by its character, which relayout keeps.
    const CFVT_WordPlace wpNew = m_pVT->AdjustLineHeader(m_wpCaret, 1);
    AddUndoItem(new CFXEU_Backspace(this, wpOld, wpNew, word.Word, word.nCharset,
                                    section.SecProps,
                                    bJoined ? section.WordProps : word.WordProps));
  }
  if (bPaint) {
    RelayoutRange(CFVT_WordRange(m_wpCaret, wpOld));
    KeepCaretVisible();
    CFVT_WordRange range;
    if (m_wpCaret.nSecIndex != wpOld.nSecIndex) {
      range = CFVT_WordRange(m_pVT->GetPrevWordPlace(m_wpCaret), GetVisibleWordRange().EndPos);
    } else if (m_wpCaret.LineCmp(wpOld) != 0) {
      range = CFVT_WordRange(m_pVT->GetLineBeginPlace(m_wpCaret),
                             m_pVT->GetSectionEndPlace(m_wpCaret));
    } else {
      range = CFVT_WordRange(m_pVT->GetPrevWordPlace(m_wpCaret),
                             m_pVT->GetSectionEndPlace(m_wpCaret));
    }
    RepaintChanges(FXEDIT_REPAINT_COMPARE, &range);
    UpdateCaretAnchor();
    NotifyCaret();
  }
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnBackSpace(m_wpCaret, wpOld);
  return 1;
}

int32_t CFX_Edit::DeleteEx(int32_t bAddUndo, int32_t bPaint) {
  if (!IsValid() || m_wpCaret == m_pVT->GetEndWordPlace())
    return 0;
  m_pVT->UpdateWordPlace(m_wpCaret);
  CFVT_Section section;
  CFVT_Word word;
  if (bAddUndo) {
    IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
    IteratorPlaceSaver saver(pIt);
    // At a soft line end the next place is the next line's head, which holds
    // no character: the character about to go is the one after it.
    pIt->SetAt(m_pVT->AdjustLineHeader(m_pVT->GetNextWordPlace(m_wpCaret), 0));
    pIt->GetSection(section);
    pIt->GetWord(word);
  }
  const bool bSecEnd = m_wpCaret == m_pVT->GetSectionEndPlace(m_wpCaret);
  SetCaretPlace(m_pVT->DeleteWord(m_wpCaret));
  CollapseSelection();
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bAddUndo && m_bEnableUndo) {
    AddUndoItem(new CFXEU_Delete(this, wpOld, m_wpCaret, word.Word, word.nCharset,
                                 section.SecProps, bSecEnd ? section.WordProps : word.WordProps,
                                 bSecEnd));
  }
  if (bPaint) {
    RelayoutRange(CFVT_WordRange(wpOld, m_wpCaret));
    KeepCaretVisible();
    CFVT_WordRange range;
    if (bSecEnd) {
      range = CFVT_WordRange(m_pVT->GetPrevWordPlace(wpOld), GetVisibleWordRange().EndPos);
    } else if (m_wpCaret.LineCmp(wpOld) != 0) {
      range = CFVT_WordRange(m_pVT->GetLineBeginPlace(m_wpCaret),
                             m_pVT->GetSectionEndPlace(m_wpCaret));
    } else {
      range = CFVT_WordRange(m_pVT->GetPrevWordPlace(wpOld),
                             m_pVT->GetSectionEndPlace(m_wpCaret));
    }
    RepaintChanges(FXEDIT_REPAINT_COMPARE, &range);
    UpdateCaretAnchor();
    NotifyCaret();
  }
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnDelete(m_wpCaret, wpOld);
  return 1;
}

int32_t CFX_Edit::ClearEx(int32_t bAddUndo, int32_t bPaint) {
  if (!IsValid())
    return 0;
  CFVT_WordRange range = GetSelectWordRange();
  if (range.BeginPos == range.EndPos)
    return 0;
  m_pVT->UpdateWordPlace(range.BeginPos);
  m_pVT->UpdateWordPlace(range.EndPos);
  if (bAddUndo && m_bEnableUndo) {
    if (IsRichText()) {
      // One item per removed character or break, recorded from the end, in
      // a group of their own: the last one redoes the whole clear, also
      // when a caller's group holds other items after them.
      auto* pClearGroup = new CFX_Edit_GroupUndoItem(CFX_WideString());
      IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
      IteratorPlaceSaver saver(pIt);
      pIt->SetAt(range.EndPos);
      CFVT_Word word;
      CFVT_Section section;
      while (pIt->GetAt().WordCmp(range.BeginPos) > 0) {
        const CFVT_WordPlace place = pIt->GetAt();
        const CFVT_WordPlace prev = m_pVT->GetPrevWordPlace(place);
        if (prev.nSecIndex != place.nSecIndex) {
          pIt->GetSection(section);
          pClearGroup->AddUndoItem(new CFXEU_ClearRich(this, prev, place, range, word.Word,
                                                       word.nCharset, section.SecProps,
                                                       section.WordProps));
        } else if (pIt->GetWord(word)) {
          // A soft line head holds no character and records nothing.
          pClearGroup->AddUndoItem(new CFXEU_ClearRich(
              this, m_pVT->AdjustLineHeader(prev, 1), m_pVT->AdjustLineHeader(place, 1), range,
              word.Word, word.nCharset, section.SecProps, word.WordProps));
        }
        if (!pIt->PrevWord())
          break;
      }
      pClearGroup->UpdateItems();
      AddUndoItem(pClearGroup);
    } else {
      AddUndoItem(new CFXEU_Clear(this, range, GetRangeText(range)));
    }
  }
  SelectNone();
  SetCaretPlace(m_pVT->DeleteWords(range));
  CollapseSelection();
  const CFVT_WordPlace wpOld = m_wpOldCaret;
  if (bPaint) {
    RelayoutRange(range);
    KeepCaretVisible();
    const CFVT_WordRange repaint(wpOld, GetVisibleWordRange().EndPos);
    RepaintChanges(FXEDIT_REPAINT_COMPARE, &repaint);
    UpdateCaretAnchor();
    NotifyCaret();
  }
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnClear(m_wpCaret, wpOld);
  return 1;
}

int32_t CFX_Edit::InsertWord(uint16_t word, int32_t charset, const CFVT_WordProps* pWordProps,
                             int32_t bPaint, int32_t bShapeNow, int32_t bEmbed) {
  return InsertWordEx(word, charset, pWordProps, 1, bPaint, bShapeNow, bEmbed);
}

int32_t CFX_Edit::InsertReturn(const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                               int32_t bPaint) {
  return InsertReturnEx(pSecProps, pWordProps, 1, bPaint);
}

int32_t CFX_Edit::InsertText(const CFX_WideString& sText, int32_t charset,
                             const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                             int32_t bPaint, int32_t bShapeNow, int32_t bEmbed) {
  return InsertTextEx(sText, charset, pSecProps, pWordProps, 1, bPaint, bShapeNow, bEmbed);
}

int32_t CFX_Edit::Backspace() { return BackspaceEx(1, 1); }
int32_t CFX_Edit::Delete() { return DeleteEx(1, 1); }
int32_t CFX_Edit::Clear() { return ClearEx(1, 1); }

int32_t CFX_Edit::EraseAll() {
  if (!IsValid())
    return 0;
  m_pVT->DeleteWords(CFVT_WordRange(m_pVT->GetBeginWordPlace(), m_pVT->GetEndWordPlace()));
  SetCaretPlace(m_pVT->GetBeginWordPlace());
  return 1;
}

void CFX_Edit::SetText(const CFX_WideString& sText, int32_t charset,
                       const CFVT_SecProps* pSecProps, const CFVT_WordProps* pWordProps,
                       int32_t bEmbed) {
  EraseAll();
  InsertString(CFVT_WordPlace(0, 0, -1), sText, charset, pSecProps, pWordProps, 1, bEmbed);
  // The places of the old text mean nothing in the new one: its undo steps go.
  ResetUndo();
  Paint();
  if (m_bOprNotify && m_pOprNotify)
    m_pOprNotify->OnSetText(m_wpCaret, m_wpOldCaret);
}

void CFX_Edit::SetRichTextXML(const CFX_WideString& sRichTextXML,
                              const CFX_WideString* pDefaultStyle, int32_t bReserved,
                              int32_t bApplyDirection) {
  EraseAll();
  // Importing is not an editing step: nothing is recorded or reported.
  const int32_t bEnableUndo = m_bEnableUndo;
  m_bEnableUndo = 0;
  CFX_RichTextXML reader;
  reader.SetXML(sRichTextXML, pDefaultStyle);
  reader.ImportToEdit(this, GetFontMap(), bApplyDirection);
  m_bEnableUndo = bEnableUndo;
  ResetUndo();
}

CFX_WideString CFX_Edit::GetRichTextXML(const CFX_WideString* pDefaultStyle,
                                        int32_t bCompatible) {
  CFX_RichTextXML writer;
  return CFX_WideString::FromUTF8(
      writer.ExportFromEdit(this, pDefaultStyle, bCompatible).AsStringView());
}

// Navigation and selection ---------------------------------------------------

CFVT_WordPlace CFX_Edit::GetNextPlaceSkipMarks(const CFVT_WordPlace& place) const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  CFVT_WordPlace wp = place;
  while (true) {
    const CFVT_WordPlace next = m_pVT->GetNextWordPlace(wp);
    if (next == wp)
      return next;
    pIt->SetAt(next);
    CFVT_Word word;
    if (!pIt->GetWord(word) || word.Word != kLineBreakMark)
      return next;
    wp = next;
  }
}

CFVT_WordPlace CFX_Edit::GetPrevPlaceSkipMarks(const CFVT_WordPlace& place) const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  CFVT_WordPlace wp = place;
  while (true) {
    const CFVT_WordPlace prev = m_pVT->GetPrevWordPlace(wp);
    if (prev == wp)
      return prev;
    pIt->SetAt(prev);
    CFVT_Word word;
    if (!pIt->GetWord(word) || word.Word != kLineBreakMark)
      return prev;
    wp = prev;
  }
}

CFVT_WordPlace CFX_Edit::GetLineEndPlaceSkipMarks(const CFVT_WordPlace& place) const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  const CFVT_WordPlace end = m_pVT->GetLineEndPlace(place);
  CFVT_Word word;
  bool bMark;
  {
    IteratorPlaceSaver saver(pIt);
    pIt->SetAt(end);
    bMark = pIt->GetWord(word) && word.Word == kLineBreakMark;
  }
  return bMark ? GetPrevPlaceSkipMarks(end) : end;
}

bool CFX_Edit::IsSectionRTL(const CFVT_WordPlace& place) const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(place);
  CFVT_Section section;
  return pIt->GetSection(section) && section.SecProps.nDirection != 0;
}

void CFX_Edit::ExtendSelection() {
  if (m_SelBegin == m_SelEnd)
    m_SelBegin = m_wpOldCaret;
  m_SelEnd = m_wpCaret;
}

void CFX_Edit::OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  const CFVT_WordPlace hit = m_pVT->SearchWordPlace(EditToTextPoint(point));
  if (bShift) {
    SetCaretPlace(hit);
    ExtendSelection();
    KeepCaretVisible();
    const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  } else {
    SelectNone();
    SetCaretPlace(hit);
    CollapseSelection();
    KeepCaretVisible();
  }
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  SetCaretPlace(m_pVT->SearchWordPlace(EditToTextPoint(point)));
  if (m_wpCaret == m_wpOldCaret)
    return;
  m_SelEnd = m_wpCaret;
  KeepCaretVisible();
  const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::OnVK_UP(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  CFVT_WordPlace target = m_pVT->GetUpWordPlace(m_wpCaret, m_ptCaret);
  if (target == m_wpCaret && bShift)
    target = m_pVT->GetBeginWordPlace();
  SetCaretPlace(target);
  if (bShift) {
    ExtendSelection();
    if (m_wpCaret == m_wpOldCaret)
      return;
    KeepCaretVisible();
    const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  } else {
    SelectNone();
    KeepCaretVisible();
  }
  NotifyCaret();
}

void CFX_Edit::OnVK_DOWN(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  CFVT_WordPlace target = m_pVT->GetDownWordPlace(m_wpCaret, m_ptCaret);
  if (target == m_wpCaret && bShift)
    target = m_pVT->GetEndWordPlace();
  SetCaretPlace(target);
  if (bShift) {
    ExtendSelection();
    if (m_wpCaret == m_wpOldCaret)
      return;
    KeepCaretVisible();
    const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  } else {
    SelectNone();
    KeepCaretVisible();
  }
  NotifyCaret();
}

void CFX_Edit::OnVK_LEFT(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  if (IsSectionRTL(m_wpCaret))
    CaretForward(bShift, bCtrl);
  else
    CaretBackward(bShift, bCtrl);
}

void CFX_Edit::OnVK_RIGHT(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  if (IsSectionRTL(m_wpCaret))
    CaretBackward(bShift, bCtrl);
  else
    CaretForward(bShift, bCtrl);
}

void CFX_Edit::CaretBackward(int32_t bShift, int32_t bCtrl) {
  if (!bShift && !bCtrl) {
    if (m_SelBegin == m_SelEnd) {
      SetCaretPlace(GetPrevPlaceSkipMarks(m_wpCaret));
      KeepCaretVisible();
      UpdateCaretAnchor();
    } else {
      SetCaretPlace(GetSelectWordRange().BeginPos);
      SelectNone();
      KeepCaretVisible();
    }
    NotifyCaret();
    return;
  }
  if (!bShift) {
    SetCaretPlace(WordJumpBackward());
    SelectNone();
    KeepCaretVisible();
    NotifyCaret();
    return;
  }
  if (bCtrl) {
    SetCaretPlace(WordJumpBackward());
  } else {
    // Leaving a soft line head takes one extra step.
    if (m_wpCaret == m_pVT->GetLineBeginPlace(m_wpCaret) &&
        m_wpCaret != m_pVT->GetSectionBeginPlace(m_wpCaret)) {
      SetCaretPlace(GetPrevPlaceSkipMarks(m_wpCaret));
    }
    SetCaretPlace(GetPrevPlaceSkipMarks(m_wpCaret));
  }
  ExtendSelection();
  if (m_wpCaret == m_wpOldCaret)
    return;
  KeepCaretVisible();
  const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  if (bCtrl)
    UpdateCaretAnchor();
  NotifyCaret();
}

void CFX_Edit::CaretForward(int32_t bShift, int32_t bCtrl) {
  if (!bShift && !bCtrl) {
    if (m_SelBegin == m_SelEnd) {
      SetCaretPlace(GetNextPlaceSkipMarks(m_wpCaret));
      KeepCaretVisible();
      UpdateCaretAnchor();
    } else {
      SetCaretPlace(GetSelectWordRange().EndPos);
      SelectNone();
      KeepCaretVisible();
    }
    NotifyCaret();
    return;
  }
  if (!bShift) {
    SetCaretPlace(WordJumpForward());
    SelectNone();
    KeepCaretVisible();
    NotifyCaret();
    return;
  }
  if (bCtrl) {
    SetCaretPlace(WordJumpForward());
  } else {
    SetCaretPlace(GetNextPlaceSkipMarks(m_wpCaret));
    // Arriving at a soft line end takes one extra step.
    if (m_wpCaret == m_pVT->GetLineEndPlace(m_wpCaret) &&
        m_wpCaret != m_pVT->GetSectionEndPlace(m_wpCaret)) {
      SetCaretPlace(GetNextPlaceSkipMarks(m_wpCaret));
    }
  }
  ExtendSelection();
  if (m_wpCaret == m_wpOldCaret)
    return;
  KeepCaretVisible();
  const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  if (bCtrl)
    UpdateCaretAnchor();
  NotifyCaret();
}

CFVT_WordPlace CFX_Edit::WordJumpBackward() const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(m_wpCaret);
  CFVT_Word word;
  // The character left of the caret (line heads before it are passed over).
  bool bRead = pIt->GetWord(word) != 0;
  while (!bRead) {
    if (!pIt->PrevWord())
      return m_pVT->GetBeginWordPlace();
    bRead = pIt->GetWord(word) != 0;
  }
  uint16_t right = word.Word;
  CFVT_WordPlace wpRight = pIt->GetAt();
  while (pIt->PrevWord()) {
    if (!pIt->GetWord(word))
      break;
    const uint16_t left = word.Word;
    const bool bGoOn =
        (IsWordJumpWord(left) && IsWordJumpWord(right)) ||
        (IsWordJumpSpace(left) && IsWordJumpSpace(right)) ||
        (IsWordJumpSpace(right) && (IsWordJumpWord(left) || IsWordJumpPunct(left))) ||
        (IsWordJumpPunct(right) && !IsWordJumpSpace(right) && IsWordJumpPunct(left) &&
         left != 0x20);
    if (!bGoOn)
      break;
    right = left;
    wpRight = pIt->GetAt();
  }
  return GetPrevPlaceSkipMarks(wpRight);
}

CFVT_WordPlace CFX_Edit::WordJumpForward() const {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  const CFVT_WordPlace start = GetNextPlaceSkipMarks(m_wpCaret);
  if (start == m_wpCaret)
    return m_pVT->GetEndWordPlace();
  pIt->SetAt(start);
  CFVT_Word word;
  // At a section end the jump goes to the next section's head.
  if (!pIt->GetWord(word))
    return start;
  // Each step: false at the text end, else reads the character there
  // (bRead false at a line or section head).
  bool bRead = true;
  auto step = [&]() -> bool {
    if (!pIt->NextWord())
      return false;
    bRead = pIt->GetWord(word) != 0;
    return true;
  };
  if (IsWordJumpWord(word.Word)) {
    do {
      if (!step())
        return m_pVT->GetEndWordPlace();
    } while (bRead && IsWordJumpWord(word.Word));
  } else {
    if (!step())
      return m_pVT->GetEndWordPlace();
    while (bRead && IsWordJumpPunct(word.Word)) {
      if (!step())
        return m_pVT->GetEndWordPlace();
    }
  }
  while (bRead && IsWordJumpSpace(word.Word)) {
    if (!step())
      return m_pVT->GetEndWordPlace();
  }
  return GetPrevPlaceSkipMarks(pIt->GetAt());
}

void CFX_Edit::OnVK_HOME(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  const CFVT_WordPlace target =
      bCtrl ? m_pVT->GetBeginWordPlace() : m_pVT->GetLineBeginPlace(m_wpCaret);
  if (bShift) {
    SetCaretPlace(target);
    ExtendSelection();
    KeepCaretVisible();
    const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  } else if (m_SelBegin == m_SelEnd) {
    SetCaretPlace(target);
    KeepCaretVisible();
    UpdateCaretAnchor();
  } else {
    SetCaretPlace(GetSelectWordRange().BeginPos);
    SelectNone();
    KeepCaretVisible();
  }
  NotifyCaret();
}

void CFX_Edit::OnVK_END(int32_t bShift, int32_t bCtrl) {
  if (!IsValid())
    return;
  CFVT_WordPlace target;
  if (bCtrl)
    target = m_pVT->GetEndWordPlace();
  else if (bShift)
    target = m_pVT->GetLineEndPlace(m_wpCaret);
  else
    target = GetLineEndPlaceSkipMarks(m_wpCaret);
  if (bShift) {
    SetCaretPlace(target);
    ExtendSelection();
    KeepCaretVisible();
    const CFVT_WordRange range(m_wpOldCaret, m_wpCaret);
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  } else if (m_SelBegin == m_SelEnd) {
    SetCaretPlace(target);
    KeepCaretVisible();
    UpdateCaretAnchor();
  } else {
    SetCaretPlace(GetSelectWordRange().EndPos);
    SelectNone();
    KeepCaretVisible();
  }
  NotifyCaret();
}

void CFX_Edit::SetSel(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
  if (!IsValid())
    return;
  SelectNone();
  m_SelBegin = begin;
  m_SelEnd = end;
  SetCaretPlace(end);
  KeepCaretVisible();
  if (m_SelBegin != m_SelEnd) {
    const CFVT_WordRange range = GetSelectWordRange();
    RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  }
  NotifyCaret();
}

void CFX_Edit::SetSelByIndex(int32_t nStartChar, int32_t nEndChar) {
  if (!IsValid())
    return;
  if (nStartChar == 0 && nEndChar < 0) {
    SelectAll();
  } else if (nStartChar < 0) {
    SelectNone();
  } else {
    SetSel(m_pVT->WordIndexToWordPlace(nStartChar), m_pVT->WordIndexToWordPlace(nEndChar));
  }
}

void CFX_Edit::GetSel(int32_t& nStartChar, int32_t& nEndChar) const {
  nStartChar = -1;
  nEndChar = -1;
  if (!IsValid())
    return;
  if (m_SelBegin != m_SelEnd) {
    const CFVT_WordRange range = GetSelectWordRange();
    nStartChar = m_pVT->WordPlaceToWordIndex(range.BeginPos);
    nEndChar = m_pVT->WordPlaceToWordIndex(range.EndPos);
  } else {
    nStartChar = nEndChar = m_pVT->WordPlaceToWordIndex(m_wpCaret);
  }
}

void CFX_Edit::SelectAll() {
  if (!IsValid())
    return;
  m_SelBegin = m_pVT->GetBeginWordPlace();
  m_SelEnd = m_pVT->GetEndWordPlace();
  SetCaretPlace(m_SelEnd);
  KeepCaretVisible();
  const CFVT_WordRange range = GetVisibleWordRange();
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
  NotifyCaret();
}

void CFX_Edit::SelectNone() {
  if (!IsValid() || m_SelBegin == m_SelEnd)
    return;
  const CFVT_WordRange range = GetSelectWordRange();
  m_SelBegin.Default();
  m_SelEnd.Default();
  RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
}

void CFX_Edit::SetCaret(int32_t nPos) {
  if (!IsValid())
    return;
  SelectNone();
  SetCaretPlace(m_pVT->WordIndexToWordPlace(nPos));
  CollapseSelection();
  KeepCaretVisible();
  UpdateCaretAnchor();
  NotifyCaret();
}

// Rich-text properties --------------------------------------------------------

int32_t CFX_Edit::SetRichFontSize(float fFontSize) {
  CFVT_WordProps props;
  props.fFontSize = fFontSize;
  return ApplyRichProp(EP_FONTSIZE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichFontIndex(const CFX_ByteString* pFontName, int32_t nFontIndex) {
  CFVT_WordProps props;
  props.nFontIndex = nFontIndex;
  return ApplyRichProp(EP_FONTINDEX, nullptr, &props, pFontName, 0);
}

int32_t CFX_Edit::SetRichTextBold(int32_t bBold, int32_t bSimulate) {
  CFVT_WordProps props;
  props.nWordStyle = bBold ? PVTWORD_STYLE_BOLD : 0;
  return ApplyRichProp(EP_BOLD, nullptr, &props, nullptr, bSimulate);
}

int32_t CFX_Edit::SetRichTextItalic(int32_t bItalic) {
  CFVT_WordProps props;
  props.nWordStyle = bItalic ? PVTWORD_STYLE_ITALIC : 0;
  return ApplyRichProp(EP_ITALIC, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextColor(uint32_t dwColor) {
  CFVT_WordProps props;
  props.dwWordColor = dwColor;
  return ApplyRichProp(EP_WORDCOLOR, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextStrokeColor(uint32_t dwColor) {
  CFVT_WordProps props;
  props.dwStrokeColor = dwColor;
  return ApplyRichProp(EP_STROKECOLOR, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextRenderStyle(int32_t nRenderStyle) {
  CFVT_WordProps props;
  props.nRenderStyle = nRenderStyle;
  return ApplyRichProp(EP_RENDERSTYLE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextScript(int32_t nScriptType) {
  CFVT_WordProps props;
  props.nScriptType = nScriptType;
  return ApplyRichProp(EP_SCRIPTTYPE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextUnderline(int32_t bUnderline) {
  CFVT_WordProps props;
  props.nWordStyle = bUnderline ? FXFONT_UNDERLINE : 0;
  return ApplyRichProp(EP_UNDERLINE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextCrossout(int32_t bCrossout) {
  CFVT_WordProps props;
  props.nWordStyle = bCrossout ? FXFONT_LINETHROUGH : 0;
  return ApplyRichProp(EP_CROSSOUT, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextCharSpace(float fCharSpace) {
  CFVT_WordProps props;
  props.fCharSpace = fCharSpace;
  return ApplyRichProp(EP_CHARSPACE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextWordSpace(float fWordSpace) {
  CFVT_WordProps props;
  props.fWordSpace = fWordSpace;
  return ApplyRichProp(EP_WORDSPACE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextHorzScale(float fHorzScale) {
  CFVT_WordProps props;
  props.fHorzScale = fHorzScale;
  return ApplyRichProp(EP_HORZSCALE, nullptr, &props, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextLineLeading(float fLineLeading) {
  const CFVT_SecProps props(fLineLeading, 0, 0, 1, 0);
  return ApplyRichProp(EP_LINELEADING, &props, nullptr, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextLineIndent(float fLineIndent) {
  const CFVT_SecProps props(0, fLineIndent, 0, 1, 0);
  return ApplyRichProp(EP_LINEINDENT, &props, nullptr, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextAlignment(int32_t nAlignment) {
  const CFVT_SecProps props(0, 0, nAlignment, 1, 0);
  return ApplyRichProp(EP_ALIGNMENT, &props, nullptr, nullptr, 0);
}

int32_t CFX_Edit::SetRichTextKeepLineBreaks(int32_t bKeep) {
  // The relayout may move places: the selection is kept by indices.
  int32_t nStart = -1;
  int32_t nEnd = -1;
  GetSel(nStart, nEnd);
  const CFVT_SecProps props(0, 0, 0, bKeep, 0);
  const int32_t bChanged = ApplyRichProp(EP_KEEPLINEBREAKS, &props, nullptr, nullptr, 0);
  SetSelByIndex(nStart, nEnd);
  return bChanged;
}

int32_t CFX_Edit::ApplyRichProp(int32_t nProp, const CFVT_SecProps* pSecProps,
                                const CFVT_WordProps* pWordProps,
                                const CFX_ByteString* pFontName, int32_t bSimulate) {
  if (!IsValid() || !IsRichText())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  CFVT_WordRange range = IsSelected() ? GetSelectWordRange() : CFVT_WordRange(m_wpCaret, m_wpCaret);
  m_pVT->UpdateWordPlace(range.BeginPos);
  m_pVT->UpdateWordPlace(range.EndPos);
  IteratorPlaceSaver saver(pIt);
  pIt->SetAt(range.BeginPos);
  BeginGroupUndo(CFX_WideString());
  int32_t bChanged = ApplySectionProp(nProp, range.BeginPos, pSecProps, pWordProps, range, 1);
  if (range.BeginPos != range.EndPos) {
    while (pIt->NextWord()) {
      const CFVT_WordPlace place = pIt->GetAt();
      if (place.WordCmp(range.EndPos) > 0)
        break;
      const int32_t bSec = ApplySectionProp(nProp, place, pSecProps, pWordProps, range, 1);
      const int32_t bWord =
          ApplyWordProp(nProp, place, pWordProps, range, 1, pFontName, bSimulate);
      if (bSec || bWord)
        bChanged = 1;
    }
  }
  EndGroupUndo();
  if (bChanged)
    RepaintProps(nProp, range);
  return bChanged;
}

int32_t CFX_Edit::ApplySectionProp(int32_t nProp, const CFVT_WordPlace& place,
                                   const CFVT_SecProps* pSecProps,
                                   const CFVT_WordProps* pWordProps, const CFVT_WordRange& range,
                                   int32_t bAddUndo) {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  CFVT_Section section;
  CFVT_Section old;
  switch (nProp) {
    case EP_LINELEADING:
    case EP_LINEINDENT:
    case EP_ALIGNMENT:
    case EP_KEEPLINEBREAKS: {
      if (!pSecProps)
        return 0;
      pIt->SetAt(place);
      if (!pIt->GetSection(section))
        return 0;
      old = section;
      CFVT_SecProps& props = section.SecProps;
      if (nProp == EP_LINELEADING) {
        if (std::fabs(props.fLineLeading - pSecProps->fLineLeading) < kTolerance)
          return 0;
        props.fLineLeading = pSecProps->fLineLeading;
      } else if (nProp == EP_LINEINDENT) {
        if (std::fabs(props.fLineIndent - pSecProps->fLineIndent) < kTolerance)
          return 0;
        props.fLineIndent = pSecProps->fLineIndent;
      } else if (nProp == EP_ALIGNMENT && props.nAlignment != pSecProps->nAlignment) {
        props.nAlignment = pSecProps->nAlignment;
        props.bKeepLineBreaks = pSecProps->bKeepLineBreaks;
      } else {
        if (props.bKeepLineBreaks == pSecProps->bKeepLineBreaks)
          return 0;
        props.bKeepLineBreaks = pSecProps->bKeepLineBreaks;
      }
      break;
    }
    case EP_FONTINDEX:
    case EP_FONTSIZE:
    case EP_WORDCOLOR:
    case EP_SCRIPTTYPE:
    case EP_UNDERLINE:
    case EP_CROSSOUT:
    case EP_CHARSPACE:
    case EP_WORDSPACE:
    case EP_HORZSCALE:
    case EP_BOLD:
    case EP_ITALIC: {
      if (!pWordProps || nProp == EP_WORDSPACE)
        return 0;
      if (place != m_pVT->GetSectionBeginPlace(place))
        return 0;
      pIt->SetAt(place);
      if (!pIt->GetSection(section))
        return 0;
      old = section;
      CFVT_WordProps& props = section.WordProps;
      const CFVT_WordProps& k = *pWordProps;
      auto setBit = [&](uint32_t bit) {
        if ((props.nWordStyle & bit) == (k.nWordStyle & bit))
          return false;
        props.nWordStyle = (props.nWordStyle & ~bit) | (k.nWordStyle & bit);
        return true;
      };
      switch (nProp) {
        case EP_FONTINDEX:
          if (k.nFontIndex == -1 || k.nFontIndex == props.nFontIndex)
            return 0;
          props.nFontIndex = k.nFontIndex;
          break;
        case EP_FONTSIZE:
          if (std::fabs(props.fFontSize - k.fFontSize) < kTolerance)
            return 0;
          props.fFontSize = k.fFontSize;
          break;
        case EP_WORDCOLOR:
          if (props.dwWordColor == k.dwWordColor)
            return 0;
          props.dwWordColor = k.dwWordColor;
          break;
        case EP_SCRIPTTYPE:
          if (props.nScriptType == k.nScriptType)
            return 0;
          props.nScriptType = k.nScriptType;
          break;
        case EP_UNDERLINE:
          if (!setBit(FXFONT_UNDERLINE))
            return 0;
          break;
        case EP_CROSSOUT:
          if (!setBit(FXFONT_LINETHROUGH))
            return 0;
          break;
        case EP_BOLD:
          if (!setBit(PVTWORD_STYLE_BOLD))
            return 0;
          break;
        case EP_ITALIC:
          if (!setBit(PVTWORD_STYLE_ITALIC))
            return 0;
          break;
        case EP_CHARSPACE:
          if (std::fabs(props.fCharSpace - k.fCharSpace) < kTolerance)
            return 0;
          props.fCharSpace = k.fCharSpace;
          break;
        case EP_HORZSCALE:
          if (props.fHorzScale == k.fHorzScale)
            return 0;
          props.fHorzScale = k.fHorzScale;
          break;
        default:
          return 0;
      }
      break;
    }
    default:
      return 0;
  }
  pIt->SetSection(section);
  if (bAddUndo && m_bEnableUndo) {
    AddUndoItem(new CFXEU_SetSecProps(this, place, nProp, old.SecProps, old.WordProps,
                                      section.SecProps, section.WordProps, range));
  }
  return 1;
}

int32_t CFX_Edit::ApplyWordProp(int32_t nProp, const CFVT_WordPlace& place,
                                const CFVT_WordProps* pWordProps, const CFVT_WordRange& range,
                                int32_t bAddUndo, const CFX_ByteString* pFontName,
                                int32_t bSimulate) {
  if (!pWordProps)
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  // A line head holds no character. A recorded place may name a line of an
  // older layout: its line comes from its character again.
  if (place.nWordIndex < 0)
    return 0;
  CFVT_WordPlace wp = place;
  m_pVT->UpdateWordPlace(wp);
  pIt->SetAt(wp);
  CFVT_Word word;
  if (!pIt->GetWord(word))
    return 0;
  const CFVT_WordProps old = word.WordProps;
  CFVT_WordProps& props = word.WordProps;
  const CFVT_WordProps& k = *pWordProps;
  auto setBit = [&](uint32_t bit) {
    if ((props.nWordStyle & bit) == (k.nWordStyle & bit))
      return false;
    props.nWordStyle = (props.nWordStyle & ~bit) | (k.nWordStyle & bit);
    return true;
  };
  bool bChanged = false;
  switch (nProp) {
    case EP_FONTINDEX:
      bChanged = ApplyFontIndex(word, k, bAddUndo, pFontName) != 0;
      break;
    case EP_FONTSIZE:
      if (std::fabs(props.fFontSize - k.fFontSize) >= kTolerance) {
        props.fFontSize = k.fFontSize;
        if (props.nRenderStyle == kFXEditRenderSimulatedBold)
          props.fStrokeWidth = props.fFontSize / 35;
        bChanged = true;
      }
      break;
    case EP_WORDCOLOR:
      bChanged = props.dwWordColor != k.dwWordColor;
      props.dwWordColor = k.dwWordColor;
      break;
    case EP_SCRIPTTYPE:
      bChanged = props.nScriptType != k.nScriptType;
      props.nScriptType = k.nScriptType;
      break;
    case EP_STROKECOLOR:
      bChanged = props.dwStrokeColor != k.dwStrokeColor;
      props.dwStrokeColor = k.dwStrokeColor;
      break;
    case EP_HORZSCALE:
      bChanged = props.fHorzScale != k.fHorzScale;
      props.fHorzScale = k.fHorzScale;
      break;
    case EP_CHARSPACE:
      if (std::fabs(props.fCharSpace - k.fCharSpace) >= kTolerance) {
        props.fCharSpace = k.fCharSpace;
        bChanged = true;
      }
      break;
    case EP_WORDSPACE:
      if (std::fabs(props.fWordSpace - k.fWordSpace) >= kTolerance) {
        props.fWordSpace = k.fWordSpace;
        bChanged = true;
      }
      break;
    case EP_UNDERLINE:
      bChanged = setBit(FXFONT_UNDERLINE);
      break;
    case EP_CROSSOUT:
      bChanged = setBit(FXFONT_LINETHROUGH);
      break;
    case EP_RENDERSTYLE:
      props.nRenderStyle = k.nRenderStyle;
      if (props.nRenderStyle == kFXEditRenderSimulatedBold)
        props.fStrokeWidth = props.fFontSize / 35;
      bChanged = true;
      break;
    case EP_BOLD:
      bChanged = ApplyBold(word, k, bAddUndo, bSimulate) != 0;
      break;
    case EP_ITALIC:
      bChanged = ApplyItalic(word, k, bAddUndo) != 0;
      break;
    default:
      return 0;
  }
  if (!bChanged)
    return 0;
  pIt->SetWord(word);
  if (bAddUndo && m_bEnableUndo)
    AddUndoItem(new CFXEU_SetWordProps(this, place, nProp, old, word.WordProps, range));
  return 1;
}

int32_t CFX_Edit::ApplyFontIndex(CFVT_Word& word, const CFVT_WordProps& k, int32_t bAddUndo,
                                 const CFX_ByteString* pFontName) {
  CFVT_WordProps& props = word.WordProps;
  IFX_Edit_FontMap* pFontMap = GetFontMap();
  if (word.Word == 0xFFFF || !pFontMap)
    return 0;
  if (!bAddUndo) {
    // Undo and redo put the recorded font back as it was.
    if (props.nFontIndex == k.nFontIndex && props.nCharCode == k.nCharCode)
      return 0;
    props.nFontIndex = k.nFontIndex;
    props.nCharCode = k.nCharCode;
    props.nRenderStyle = k.nRenderStyle;
    props.fStrokeWidth = k.fStrokeWidth;
    props.fLeadOffset = k.fLeadOffset;
    props.nWordStyle = (props.nWordStyle & ~PVTWORD_STYLE_BOLD) | (k.nWordStyle & PVTWORD_STYLE_BOLD);
    return 1;
  }
  if (pFontMap->HasGlyph(k.nFontIndex, word.Word)) {
    if (props.nFontIndex == k.nFontIndex)
      return 0;
    props.nFontIndex = k.nFontIndex;
    if (props.nRenderStyle == kFXEditRenderSimulatedBold)
      props.nRenderStyle = k.nRenderStyle;
    if (k.nRenderStyle == kFXEditRenderSimulatedBold)
      props.nRenderStyle = kFXEditRenderSimulatedBold;
  } else {
    const CFX_ByteString name = pFontName ? *pFontName : pFontMap->GetFontName(props.nFontIndex);
    int32_t nFlags = 0;
    if (props.nWordStyle & PVTWORD_STYLE_ITALIC)
      nFlags |= PVTWORD_STYLE_ITALIC;
    if ((props.nWordStyle & PVTWORD_STYLE_BOLD) ||
        props.nRenderStyle == kFXEditRenderSimulatedBold) {
      nFlags |= PVTWORD_STYLE_BOLD;
    }
    const int32_t nNew = pFontMap->GetWordFontIndex(word.Word, name, nFlags, 1, 0,
                                                    pFontMap->IsVerticalFont(props.nFontIndex));
    if (nNew != -1 && nNew != props.nFontIndex) {
      props.nFontIndex = nNew;
      props.nCharCode = -1;
    }
  }
  if (props.fLeadOffset < 0)
    props.fLeadOffset = 0;
  CFX_Font* pFont = pFontMap->GetFXFont(props.nFontIndex);
  if (pFont && pFont->IsBold()) {
    props.nWordStyle |= PVTWORD_STYLE_BOLD;
    if (props.nRenderStyle == kFXEditRenderSimulatedBold)
      props.nRenderStyle = 0;
  }
  return 1;
}

int32_t CFX_Edit::ApplyBold(CFVT_Word& word, const CFVT_WordProps& k, int32_t bAddUndo,
                            int32_t bSimulate) {
  CFVT_WordProps& props = word.WordProps;
  IFX_Edit_FontMap* pFontMap = GetFontMap();
  if (!bAddUndo || !pFontMap) {
    // Undo and redo: the recorded style, face and stroke come back whole.
    props.nWordStyle = k.nWordStyle;
    props.nFontIndex = k.nFontIndex;
    props.nRenderStyle = k.nRenderStyle;
    props.fStrokeWidth = k.fStrokeWidth;
    props.nCharCode = k.nCharCode;
    return 1;
  }
  auto simulate = [&]() {
    props.nRenderStyle = kFXEditRenderSimulatedBold;
    props.fStrokeWidth = props.fFontSize / 35;
  };
  bool bChanged = false;
  bool bFaceStep = false;
  if (k.nWordStyle & PVTWORD_STYLE_BOLD) {
    if (props.nWordStyle & PVTWORD_STYLE_BOLD) {
      bFaceStep = true;
    } else if (pFontMap->GetFontEntryFlags(props.nFontIndex) != 0) {
      // A document's embedded font has no other faces: simulate or nothing.
      if (bSimulate) {
        props.nWordStyle |= PVTWORD_STYLE_BOLD;
        simulate();
      }
      bChanged = true;
    } else {
      props.nWordStyle |= PVTWORD_STYLE_BOLD;
      bChanged = true;
      bFaceStep = true;
    }
  } else {
    if (props.nWordStyle & PVTWORD_STYLE_BOLD) {
      props.nWordStyle &= ~PVTWORD_STYLE_BOLD;
      bChanged = true;
    }
    if (props.nRenderStyle == kFXEditRenderSimulatedBold) {
      props.nRenderStyle = k.nRenderStyle;
      bChanged = true;
    } else {
      bFaceStep = true;
    }
  }
  if (!bFaceStep)
    return bChanged;
  const bool bBold = (props.nWordStyle & PVTWORD_STYLE_BOLD) != 0;
  if (word.Word == 0xFFFF) {
    if (!bBold || !bSimulate)
      props.nWordStyle &= ~PVTWORD_STYLE_BOLD;
    else
      simulate();
    return 1;
  }
  const int32_t nOld = props.nFontIndex;
  const CFX_ByteString name = pFontMap->GetFontName(nOld);
  const int32_t nFlags = (props.nWordStyle & PVTWORD_STYLE_BOLD) |
                         (props.nWordStyle & PVTWORD_STYLE_ITALIC ? PVTWORD_STYLE_ITALIC : 0);
  const int32_t bVertical = pFontMap->IsVerticalFont(nOld);
  int32_t nNew = bBold ? pFontMap->FindOrAddFont(name, pFontMap->GetCharset(nOld), nFlags, 1, 0,
                                                 bVertical)
                       : pFontMap->GetWordFontIndex(word.Word, name, nFlags, 1, 0, bVertical);
  if (nNew == -1)
    nNew = nOld;
  if (bBold) {
    CFX_Font* pFont = pFontMap->GetFXFont(nNew);
    if (!pFontMap->HasGlyph(nNew, word.Word) || !pFont || !pFont->IsBold()) {
      nNew = nOld;
      if (bSimulate)
        simulate();
      else
        props.nWordStyle &= ~PVTWORD_STYLE_BOLD;
      bChanged = true;
    }
  }
  if (nNew != nOld) {
    props.nFontIndex = nNew;
    props.nCharCode = -1;
    bChanged = true;
  }
  return bChanged;
}

int32_t CFX_Edit::ApplyItalic(CFVT_Word& word, const CFVT_WordProps& k, int32_t bAddUndo) {
  CFVT_WordProps& props = word.WordProps;
  if (word.Word == 0xFFFF)
    return 0;
  IFX_Edit_FontMap* pFontMap = GetFontMap();
  if (!bAddUndo || !pFontMap) {
    props.nWordStyle = k.nWordStyle;
    props.nFontIndex = k.nFontIndex;
    props.nCharCode = k.nCharCode;
    return 1;
  }
  const int32_t nOld = props.nFontIndex;
  const int32_t nFlags = (k.nWordStyle & PVTWORD_STYLE_ITALIC ? PVTWORD_STYLE_ITALIC : 0) |
                         (props.nWordStyle & PVTWORD_STYLE_BOLD);
  int32_t nNew = pFontMap->GetWordFontIndex(word.Word, pFontMap->GetFontName(nOld), nFlags, 1, 0,
                                            pFontMap->IsVerticalFont(nOld));
  if (nNew == -1)
    nNew = nOld;
  bool bItalic = false;
  if (CFX_Font* pFont = pFontMap->GetFXFont(nNew)) {
    CFX_ByteString face = pFont->GetFaceName();
    face.MakeLower();
    bItalic = pFont->IsItalic() || face.Find("italic") >= 0;
  }
  if (bItalic == ((props.nWordStyle & PVTWORD_STYLE_ITALIC) != 0))
    return 0;
  if (bItalic)
    props.nWordStyle |= PVTWORD_STYLE_ITALIC;
  else
    props.nWordStyle &= ~PVTWORD_STYLE_ITALIC;
  if (nNew != nOld) {
    props.nFontIndex = nNew;
    props.nCharCode = -1;
  }
  return 1;
}

void CFX_Edit::RepaintProps(int32_t nProp, const CFVT_WordRange& range) {
  switch (nProp) {
    case EP_LINELEADING:
    case EP_LINEINDENT:
    case EP_ALIGNMENT:
      RelayoutRange(range);
      KeepCaretVisible();
      RepaintChanges(FXEDIT_REPAINT_COMPARE);
      break;
    case EP_WORDCOLOR:
    case EP_UNDERLINE:
    case EP_CROSSOUT:
      RepaintChanges(FXEDIT_REPAINT_RANGES, &range);
      return;
    case EP_RENDERSTYLE:
    case EP_STROKECOLOR:
      return;
    case EP_KEEPLINEBREAKS: {
      const CFVT_WordRange wrSections(m_pVT->GetSectionBeginPlace(range.BeginPos),
                                      m_pVT->GetSectionEndPlace(range.EndPos));
      const int32_t nBegin = m_pVT->WordPlaceToWordIndex(wrSections.BeginPos);
      const int32_t nEnd = m_pVT->WordPlaceToWordIndex(wrSections.EndPos);
      RelayoutRange(wrSections);
      KeepCaretVisible();
      const CFVT_WordPlace begin = m_pVT->WordIndexToWordPlace(nBegin);
      const CFVT_WordRange repaint(m_pVT->GetSectionBeginPlace(begin),
                                   m_pVT->WordIndexToWordPlace(nEnd));
      RepaintChanges(FXEDIT_REPAINT_ALL_LINES, &repaint);
      break;
    }
    default:
      if (nProp < 0 || nProp > EP_KEEPLINEBREAKS)
        return;
      {
        RelayoutRange(range);
        KeepCaretVisible();
        const CFVT_WordRange repaint(m_pVT->GetSectionBeginPlace(range.BeginPos),
                                     m_pVT->GetSectionEndPlace(range.EndPos));
        RepaintChanges(FXEDIT_REPAINT_COMPARE, &repaint);
      }
      break;
  }
  UpdateCaretAnchor();
  NotifyCaret();
}

// Direction ------------------------------------------------------------------

void CFX_Edit::SetDirectionRTL(int32_t bRTL, int32_t bWhole, int32_t bPaint) {
  if (!IsValid())
    return;
  CFVT_WordRange range;
  if (bWhole || !IsRichText())
    range = GetWholeWordRange();
  else
    range = IsSelected() ? GetSelectWordRange() : CFVT_WordRange(m_wpCaret, m_wpCaret);
  SetDirectionRTLEx(bRTL, range, bPaint, 1);
}

void CFX_Edit::SetDirectionRTLEx(int32_t bRTL, const CFVT_WordRange& range, int32_t bPaint,
                                 int32_t bAddUndo) {
  if (!IsValid())
    return;
  std::vector<int32_t> oldDirections;
  int32_t nOldDefault = 0;
  if (bAddUndo) {
    if (CFX_VariableText* pVT = dynamic_cast<CFX_VariableText*>(m_pVT))
      nOldDefault = pVT->GetDirection();
    IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
    IteratorPlaceSaver saver(pIt);
    const int32_t nFirst = std::max(range.BeginPos.nSecIndex, 0);
    for (int32_t s = nFirst; s <= range.EndPos.nSecIndex; ++s) {
      pIt->SetAt(CFVT_WordPlace(s, 0, -1));
      CFVT_Section section;
      if (!pIt->GetSection(section))
        break;
      oldDirections.push_back(section.SecProps.nDirection);
    }
  }
  m_pVT->SetDirectionRTL(bRTL, &range);
  if (bAddUndo) {
    AddUndoItem(new CFXEU_SetDirectionRTL(this, range, bRTL, nOldDefault,
                                          std::move(oldDirections)));
  }
  if (bPaint)
    RepaintProps(EP_ALIGNMENT, range);
}

void CFX_Edit::RestoreDirections(const CFVT_WordRange& range, int32_t nDefault,
                                 const std::vector<int32_t>& directions) {
  if (!IsValid())
    return;
  const int32_t nFirst = std::max(range.BeginPos.nSecIndex, 0);
  for (size_t i = 0; i < directions.size(); ++i) {
    const int32_t s = nFirst + static_cast<int32_t>(i);
    const CFVT_WordPlace head(s, 0, -1);
    const CFVT_WordRange section(head, m_pVT->GetSectionEndPlace(head));
    m_pVT->SetDirectionRTL(directions[i], IsRichText() ? &section : nullptr);
  }
  if (CFX_VariableText* pVT = dynamic_cast<CFX_VariableText*>(m_pVT))
    pVT->SetDefaultDirection(nDefault);
  RepaintProps(EP_ALIGNMENT, range);
}

// Line-spacing preservation ---------------------------------------------------

void CFX_Edit::ClearLineSpacingMap() { m_LineSpacing.clear(); }

int32_t CFX_Edit::CaptureLineSpacing() {
  ClearLineSpacingMap();
  if (!IsValid())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  // Every character remembers the line it stands on now.
  pIt->SetAt(m_pVT->GetBeginWordPlace());
  CFVT_Word word;
  do {
    if (pIt->GetWord(word)) {
      word.WordProps.nLineKey = LineKey(pIt->GetAt());
      pIt->SetWord(word);
    }
  } while (pIt->NextWord());
  // The distance of each line from the one before (the first line's from
  // its section's top).
  pIt->SetAt(m_pVT->GetBeginWordPlace());
  CFVT_Line line;
  CFVT_Section section;
  if (!pIt->GetLine(line))
    return 0;
  pIt->GetSection(section);
  m_LineSpacing[static_cast<uint32_t>(LineKey(line.lineplace))] =
      section.rcSection.top - line.ptLine.y - line.fLineAscent;
  m_bLineSpacingCaptured = 1;
  CFVT_Line prev = line;
  while (pIt->NextLine()) {
    if (!pIt->GetLine(line))
      break;
    pIt->GetSection(section);
    const float fDistance = prev.ptLine.y == 0
                                ? 0.0f
                                : prev.ptLine.y - line.ptLine.y - line.fLineAscent +
                                      prev.fLineDescent - section.SecProps.fLineLeading;
    m_LineSpacing[static_cast<uint32_t>(LineKey(line.lineplace))] = fDistance;
    prev = line;
  }
  return 0;
}

int32_t CFX_Edit::GetLineSpacing(const CFVT_WordPlace& place, float& fSpacing) const {
  const auto it = m_LineSpacing.find(static_cast<uint32_t>(LineKey(place)));
  if (it == m_LineSpacing.end())
    return 0;
  fSpacing = it->second;
  return 1;
}

int32_t CFX_Edit::SetLineSpacing(const CFVT_WordPlace& place, float fSpacing) {
  m_LineSpacing[static_cast<uint32_t>(LineKey(place))] = fSpacing;
  return 1;
}

float CFX_Edit::GetLineAverageRise(const CFVT_WordPlace& place, int32_t* pFound) {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (pFound)
    *pFound = 0;
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  const CFVT_WordPlace end = m_pVT->GetLineEndPlace(place);
  pIt->SetAt(m_pVT->GetLineBeginPlace(place));
  float fSum = 0;
  int32_t nCount = 0;
  CFVT_Word word;
  while (pIt->NextWord()) {
    if (pFound)
      *pFound = 1;
    if (pIt->GetAt().WordCmp(end) > 0 || !pIt->GetWord(word))
      break;
    fSum += word.WordProps.fRise;
    ++nCount;
  }
  return nCount ? fSum / static_cast<float>(nCount) : 0.0f;
}

float CFX_Edit::EstimateLineSpacing(const CFVT_WordPlace& place) {
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  if (!pIt)
    return 0;
  IteratorPlaceSaver saver(pIt);
  float fBefore = 0;
  float fAfter = 0;
  bool bBefore = false;
  bool bAfter = false;
  pIt->SetAt(m_pVT->GetLineBeginPlace(place));
  do {
    const CFVT_WordPlace line = pIt->GetAt();
    if (line.nSecIndex == 0 && line.nLineIndex == 0)
      break;
    if (GetLineSpacing(line, fBefore)) {
      bBefore = true;
      break;
    }
  } while (pIt->PrevLine());
  if (!bBefore)
    fBefore = 0;
  pIt->SetAt(m_pVT->GetLineBeginPlace(place));
  do {
    if (GetLineSpacing(pIt->GetAt(), fAfter)) {
      bAfter = true;
      break;
    }
  } while (pIt->NextLine());
  if (!bAfter)
    fAfter = fBefore;
  if (!bBefore && !bAfter) {
    float fSum = 0;
    int32_t nLines = 0;
    pIt->SetAt(m_pVT->GetBeginWordPlace());
    while (pIt->NextLine()) {
      fSum += GetLineAverageRise(pIt->GetAt(), nullptr);
      ++nLines;
    }
    fBefore = fAfter = nLines ? fSum / static_cast<float>(nLines) : 0.0f;
  }
  return std::max(0.0f, std::min(fBefore, fAfter));
}

int32_t CFX_Edit::AdjustLineSpacing(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
  if (!m_bLineSpacingCaptured || !IsValid())
    return 0;
  IFX_VariableText_Iterator* pIt = m_pVT->GetIterator();
  IteratorPlaceSaver saver(pIt);
  bool bChanged = false;
  bool bMoved = false;
  int32_t nMovedSection = -1;
  auto entryFor = [&](int32_t nKey, int32_t nOldTag, const CFVT_WordPlace& place) {
    const auto found = m_LineSpacing.find(static_cast<uint32_t>(nKey));
    if (found != m_LineSpacing.end())
      return found->second;
    float fValue;
    const auto old = m_LineSpacing.find(static_cast<uint32_t>(nOldTag));
    if (old != m_LineSpacing.end() && (place.nLineIndex == 0 || place.nLineIndex == 1))
      fValue = old->second;
    else
      fValue = EstimateLineSpacing(place);
    m_LineSpacing[static_cast<uint32_t>(nKey)] = fValue;
    return fValue;
  };
  pIt->SetAt(begin);
  CFVT_Word word;
  do {
    if (!pIt->GetWord(word) || word.Word == kLineBreakMark)
      continue;
    const CFVT_WordPlace place = pIt->GetAt();
    const int32_t nKey = LineKey(place);
    const int32_t nTag = word.WordProps.nLineKey;
    if (m_bReturnAtSectionEnd ||
        (bMoved && place.nSecIndex != nMovedSection && place.nLineIndex == (nTag & 0xFFFF))) {
      word.WordProps.nLineKey = nKey;
      pIt->SetWord(word);
      bChanged = true;
      entryFor(nKey, nTag, place);
    } else if (nTag == -1) {
      if (m_LineSpacing.find(static_cast<uint32_t>(nKey)) == m_LineSpacing.end())
        m_LineSpacing[static_cast<uint32_t>(nKey)] = GetLineAverageRise(place, nullptr);
    } else if (nTag != nKey) {
      bMoved = true;
      nMovedSection = place.nSecIndex;
      const float fValue = entryFor(nKey, nTag, place);
      const auto old = m_LineSpacing.find(static_cast<uint32_t>(nTag));
      if (old != m_LineSpacing.end() && old->second != fValue) {
        word.WordProps.fRise += fValue - old->second;
        bChanged = true;
      }
      word.WordProps.nLineKey = nKey;
      pIt->SetWord(word);
    }
  } while (pIt->NextWord());
  m_bReturnAtSectionEnd = 0;
  return bChanged;
}
