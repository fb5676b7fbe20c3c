#pragma once

// One item of a list: a one-line edit centred vertically in its own
// rectangle, a selected flag and a caret flag. The rectangle is in list
// space; only its top and bottom are used.

#include <cstdint>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IFX_Edit;
class IFX_Edit_FontMap;

class CFX_ListItem {
 public:
  CFX_ListItem();
  virtual ~CFX_ListItem();
  CFX_ListItem(const CFX_ListItem&) = delete;
  CFX_ListItem& operator=(const CFX_ListItem&) = delete;

  // False when the item's edit could not be made.
  bool IsValid() const { return m_pEdit != nullptr; }
  IFX_Edit* GetEdit() const { return m_pEdit; }

  void SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex);
  void SetFontSize(float fFontSize);
  void SetText(const CFX_WideString& text);
  CFX_WideString GetText() const;
  // Height of the edit's content; 0 without edit.
  float GetItemHeight() const;
  // The first character of the text, 0 when empty.
  uint16_t GetFirstChar() const;

  void SetSelect(int32_t bSelected) { m_bSelected = bSelected; }
  int32_t IsSelected() const { return m_bSelected; }
  void SetCaret(int32_t bCaret) { m_bCaret = bCaret; }
  int32_t IsCaret() const { return m_bCaret; }

  void SetRect(const CFX_FloatRect& rect) { m_rcListItem = rect; }
  const CFX_FloatRect& GetRect() const { return m_rcListItem; }

 private:
  IFX_Edit* m_pEdit;
  int32_t m_bSelected = 0;
  int32_t m_bCaret = 0;
  CFX_FloatRect m_rcListItem;
};
