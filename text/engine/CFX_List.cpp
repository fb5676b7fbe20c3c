#include "text/engine/CFX_List.h"

#include <new>

#include "text/engine/CFX_ListItem.h"
#include "text/engine/IFX_Edit.h"

namespace {

constexpr float kListTolerance = 0.0001f;

// Type-ahead folding: only a-z fold to upper case.
int16_t FoldChar(uint16_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint16_t>(ch - 0x20);
  return static_cast<int16_t>(ch);
}

}  // namespace

CFX_List::CFX_List() = default;

CFX_List::~CFX_List() {
  for (CFX_ListItem* pItem : m_ListItems) delete pItem;
}

void CFX_List::SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex) {
  m_pFontMap = pFontMap;
  m_nFontIndex = nFontIndex;
}

void CFX_List::SetFontSize(float fFontSize) {
  m_fFontSize = fFontSize;
}

CFX_FloatRect CFX_List::GetPlateRect() const {
  return GetPlate();
}

float CFX_List::GetFontSize() const {
  return m_fFontSize;
}

void CFX_List::SetMultipleSel(int32_t bMultiple) {
  m_bMultiple = bMultiple;
}

int32_t CFX_List::IsMultipleSel() const {
  return m_bMultiple;
}

int32_t CFX_List::GetCount() const {
  return static_cast<int32_t>(m_ListItems.size());
}

int32_t CFX_List::IsValid(int32_t nItemIndex) const {
  return nItemIndex >= 0 && nItemIndex < GetCount();
}

CFX_ListItem* CFX_List::GetItem(int32_t nIndex) const {
  return IsValid(nIndex) ? m_ListItems[static_cast<size_t>(nIndex)] : nullptr;
}

IFX_Edit* CFX_List::GetItemEdit(int32_t nIndex) const {
  CFX_ListItem* pItem = GetItem(nIndex);
  return pItem ? pItem->GetEdit() : nullptr;
}

int32_t CFX_List::IsItemSelected(int32_t nIndex) const {
  CFX_ListItem* pItem = GetItem(nIndex);
  return pItem ? pItem->IsSelected() : 0;
}

int32_t CFX_List::GetItemSelect(int32_t nItemIndex) const {
  return IsItemSelected(nItemIndex);
}

void CFX_List::SetItemSelect(int32_t nItemIndex, int32_t bSelected) {
  if (CFX_ListItem* pItem = GetItem(nItemIndex)) pItem->SetSelect(bSelected);
}

void CFX_List::SetItemCaret(int32_t nItemIndex, int32_t bCaret) {
  if (CFX_ListItem* pItem = GetItem(nItemIndex)) pItem->SetCaret(bCaret);
}

CFX_WideString CFX_List::GetItemText(int32_t nIndex) const {
  CFX_ListItem* pItem = GetItem(nIndex);
  return pItem ? pItem->GetText() : CFX_WideString();
}

float CFX_List::GetFirstHeight() const {
  CFX_ListItem* pItem = GetItem(0);
  return pItem ? pItem->GetItemHeight() : 1.0f;
}

CFX_PointF CFX_List::InnerToOuter(const CFX_PointF& point) const {
  const CFX_FloatRect& plate = GetPlate();
  return CFX_PointF(point.x + plate.left, plate.top - point.y);
}

CFX_PointF CFX_List::OuterToInner(const CFX_PointF& point) const {
  const CFX_FloatRect& plate = GetPlate();
  return CFX_PointF(point.x - plate.left, plate.top - point.y);
}

CFX_FloatRect CFX_List::InnerToOuter(const CFX_FloatRect& rect) const {
  const CFX_PointF lt = InnerToOuter(CFX_PointF(rect.left, rect.top));
  const CFX_PointF rb = InnerToOuter(CFX_PointF(rect.right, rect.bottom));
  return CFX_FloatRect(lt.x, rb.y, rb.x, lt.y);
}

CFX_FloatRect CFX_List::GetContentRect() const {
  return InnerToOuter(GetListContent());
}

CFX_FloatRect CFX_List::GetItemRect(int32_t nIndex) const {
  CFX_ListItem* pItem = GetItem(nIndex);
  if (!pItem) return CFX_FloatRect();
  // Items span the plate's width; only their top and bottom are laid out.
  CFX_FloatRect rcItem = pItem->GetRect();
  const CFX_FloatRect& plate = GetPlate();
  rcItem.left = 0;
  rcItem.right = plate.right - plate.left;
  return InnerToOuter(rcItem);
}

int32_t CFX_List::GetItemIndex(const CFX_PointF& point) const {
  const float y = OuterToInner(point).y;
  const int32_t nCount = GetCount();
  if (nCount == 0) return 0;
  for (int32_t i = 0; i < nCount; ++i) {
    const CFX_FloatRect& rect = m_ListItems[static_cast<size_t>(i)]->GetRect();
    // In list space an item's "bottom" is its larger y.
    if (rect.top <= y && y < rect.bottom) return i;
  }
  const float fFirstTop = m_ListItems.front()->GetRect().top;
  const float fLastBottom = m_ListItems.back()->GetRect().bottom;
  if (fFirstTop - y >= kListTolerance) return 0;
  if (y - fLastBottom > -kListTolerance) return nCount - 1;
  return -1;
}

int32_t CFX_List::GetFirstSelected() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (m_ListItems[static_cast<size_t>(i)]->IsSelected()) return i;
  }
  return -1;
}

int32_t CFX_List::GetHighestSelected() const {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (m_ListItems[static_cast<size_t>(i)]->IsSelected()) return i;
  }
  return -1;
}

int32_t CFX_List::FindNext(int32_t nIndex, uint16_t nChar) const {
  const int32_t nCount = GetCount();
  int32_t nCircle = nIndex;
  const int16_t nWanted = FoldChar(nChar);
  for (int32_t i = 0; i < nCount; ++i) {
    if (++nCircle >= nCount) nCircle = 0;
    if (nCircle < 0) continue;
    CFX_ListItem* pItem = m_ListItems[static_cast<size_t>(nCircle)];
    if (FoldChar(pItem->GetFirstChar()) == nWanted) return nCircle;
  }
  return nCircle;
}

void CFX_List::Empty() {
  for (CFX_ListItem* pItem : m_ListItems) delete pItem;
  m_ListItems.clear();
}

void CFX_List::AppendItem(const CFX_WideString& str) {
  auto* pItem = new (std::nothrow) CFX_ListItem();
  if (!pItem) return;
  if (!pItem->IsValid()) {
    delete pItem;
    return;
  }
  const CFX_FloatRect& plate = GetPlate();
  pItem->GetEdit()->SetPlateRect(CFX_FloatRect(0, 0, plate.right - plate.left, 0), 1, 0);
  pItem->SetFontMap(m_pFontMap, m_nFontIndex);
  pItem->SetFontSize(m_fFontSize);
  pItem->SetText(str);
  m_ListItems.push_back(pItem);
  pItem->GetEdit()->SetDirectionRTL(m_bRTL, 1, 1);
  pItem->GetEdit()->SetAlignmentH(m_nAlignment, 1);
}

void CFX_List::LayoutItems(int32_t nIndex) {
  float fPosY = 0;
  if (CFX_ListItem* pPrev = GetItem(nIndex - 1)) fPosY = pPrev->GetRect().bottom;
  if (nIndex < 0) nIndex = 0;
  for (int32_t i = nIndex; i < GetCount(); ++i) {
    CFX_ListItem* pItem = m_ListItems[static_cast<size_t>(i)];
    const float fHeight = pItem->GetItemHeight();
    CFX_FloatRect rcItem;
    rcItem.left = 0;
    rcItem.right = 0;
    rcItem.top = fPosY;
    rcItem.bottom = fPosY + fHeight;
    pItem->SetRect(rcItem);
    fPosY += fHeight;
  }
  CFX_FloatRect rcContent;
  rcContent.bottom = fPosY;
  SetListContent(rcContent);
}

void CFX_List::SetDirectionRTL(int32_t bRTL, int32_t bWhole, int32_t bPaint) {
  m_bRTL = bRTL;
  for (CFX_ListItem* pItem : m_ListItems) pItem->GetEdit()->SetDirectionRTL(bRTL, bWhole, bPaint);
}

void CFX_List::SetAlignment(int32_t nAlignment) {
  m_nAlignment = nAlignment;
  for (CFX_ListItem* pItem : m_ListItems) {
    IFX_Edit* pEdit = pItem->GetEdit();
    if (pEdit->IsRichText())
      pEdit->SetRichTextAlignment(nAlignment);
    else
      pEdit->SetAlignmentH(nAlignment, 1);
  }
}

int32_t CFX_List::GetAlignment() const {
  return m_nAlignment;
}
