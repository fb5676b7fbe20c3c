/*
 * Declares a thin wrapper that holds two borrowed pointers and no position of its own. The edit
 * supplies the coordinate conversion and the text iterator supplies the data and the cursor, so
 * both must outlive this object.
 */
#pragma once

// The edit's cursor: forwards to the text's iterator and converts every
// position read to edit coordinates.

#include "text/engine/IFX_Edit_Iterator.h"

class CFX_Edit;
class IFX_VariableText_Iterator;

class CFX_Edit_Iterator : public IFX_Edit_Iterator {
 public:
  CFX_Edit_Iterator(CFX_Edit* pEdit, IFX_VariableText_Iterator* pVTIterator);
  ~CFX_Edit_Iterator() override;

  int32_t NextWord() override;
  int32_t NextLine() override;
  int32_t NextSection() override;
  int32_t PrevWord() override;
  int32_t PrevLine() override;
  int32_t PrevSection() override;
  int32_t GetWord(CFVT_Word& word) const override;
  int32_t GetDisplayWord(CFVT_Word& word) const override;
  int32_t GetLine(CFVT_Line& line) const override;
  int32_t GetSection(CFVT_Section& section) const override;
  void SetAt(const CFVT_WordPlace& place) override;
  void SetAtIndex(int32_t nWordIndex) override;
  const CFVT_WordPlace& GetAt() const override;
  IFX_Edit* GetEdit() const override;

 private:
  CFX_Edit* m_pEdit;
  // Not freed here. Moving this iterator through another pointer moves this cursor too, as the
  // position lives there.
  IFX_VariableText_Iterator* m_pVTIterator;
};
