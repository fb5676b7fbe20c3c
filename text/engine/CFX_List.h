#pragma once

// The list model: items stacked in list space, their font settings, and
// the operations that need no scroll origin or notify. The control
// operations are CFX_ListCtrl's. Rectangles answered here are in unscrolled
// outer coordinates: outer y = plate top - list y.

#include <vector>

#include "text/engine/CFX_ListContainer.h"
#include "text/engine/IFX_List.h"

class CFX_ListItem;

class CFX_List : public CFX_ListContainer, public IFX_List {
 public:
  CFX_List();
  ~CFX_List() override;
  CFX_List(const CFX_List&) = delete;
  CFX_List& operator=(const CFX_List&) = delete;

  // Lays out the items from nIndex on and sets the content rectangle.
  virtual void LayoutItems(int32_t nIndex);

  void SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex = 0) override;
  void SetFontSize(float fFontSize) override;
  CFX_FloatRect GetPlateRect() const override;
  CFX_FloatRect GetContentRect() const override;
  float GetFontSize() const override;
  IFX_Edit* GetItemEdit(int32_t nIndex) const override;
  int32_t GetCount() const override;
  int32_t IsItemSelected(int32_t nIndex) const override;
  float GetFirstHeight() const override;
  void SetMultipleSel(int32_t bMultiple) override;
  int32_t IsMultipleSel() const override;
  int32_t IsValid(int32_t nItemIndex) const override;
  int32_t FindNext(int32_t nIndex, uint16_t nChar) const override;
  CFX_FloatRect GetItemRect(int32_t nIndex) const override;
  int32_t GetItemIndex(const CFX_PointF& point) const override;
  int32_t GetFirstSelected() const override;
  void Empty() override;
  void SetDirectionRTL(int32_t bRTL, int32_t bWhole = 1, int32_t bPaint = 1) override;
  void SetAlignment(int32_t nAlignment) override;
  int32_t GetAlignment() const override;

 protected:
  // Appends an item; nothing when it cannot be made.
  void AppendItem(const CFX_WideString& str);
  int32_t GetHighestSelected() const;
  CFX_ListItem* GetItem(int32_t nIndex) const;
  void SetItemSelect(int32_t nItemIndex, int32_t bSelected);
  void SetItemCaret(int32_t nItemIndex, int32_t bCaret);
  int32_t GetItemSelect(int32_t nItemIndex) const;
  CFX_WideString GetItemText(int32_t nIndex) const;
  // List space to unscrolled outer coordinates and back.
  CFX_PointF InnerToOuter(const CFX_PointF& point) const;
  CFX_PointF OuterToInner(const CFX_PointF& point) const;
  CFX_FloatRect InnerToOuter(const CFX_FloatRect& rect) const;

 private:
  std::vector<CFX_ListItem*> m_ListItems;
  float m_fFontSize = 0;
  IFX_Edit_FontMap* m_pFontMap = nullptr;
  int32_t m_nFontIndex = 0;
  int32_t m_bMultiple = 0;
  int32_t m_bRTL = 0;
  int32_t m_nAlignment = 0;
};
