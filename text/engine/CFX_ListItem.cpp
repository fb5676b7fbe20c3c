#include "text/engine/CFX_ListItem.h"

#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"

CFX_ListItem::CFX_ListItem() : m_pEdit(IFX_Edit::NewEdit()) {
  if (!m_pEdit) return;
  m_pEdit->SetAlignmentV(1, 1);
  m_pEdit->Initialize();
}

CFX_ListItem::~CFX_ListItem() {
  IFX_Edit::DelEdit(m_pEdit);
}

void CFX_ListItem::SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex) {
  if (m_pEdit) m_pEdit->SetFontMap(pFontMap, nFontIndex);
}

void CFX_ListItem::SetFontSize(float fFontSize) {
  if (m_pEdit) m_pEdit->SetFontSize(fFontSize, 1);
}

void CFX_ListItem::SetText(const CFX_WideString& text) {
  if (m_pEdit) m_pEdit->SetText(text, 1, nullptr, nullptr);
}

CFX_WideString CFX_ListItem::GetText() const {
  return m_pEdit ? m_pEdit->GetText() : CFX_WideString();
}

float CFX_ListItem::GetItemHeight() const {
  if (!m_pEdit) return 0;
  const CFX_FloatRect rect = m_pEdit->GetContentRect();
  return rect.top - rect.bottom;
}

uint16_t CFX_ListItem::GetFirstChar() const {
  if (!m_pEdit) return 0;
  IFX_Edit_Iterator* pIterator = m_pEdit->GetIterator();
  if (!pIterator) return 0;
  pIterator->SetAtIndex(1);
  CFVT_Word word;
  if (!pIterator->GetWord(word)) return 0;
  return word.Word;
}
