/*
 * Declares a cursor over a variable text, whose moving methods change one stored place that the
 * reading and writing methods then use.
 */
#pragma once

// The iterator of a variable text; the text creates and owns it.

#include "text/engine/IFX_VariableText_Iterator.h"

class CFX_VariableText;
struct CFVT_WordInfo;
class CFX_Section;

class CFX_VariableText_Iterator : public IFX_VariableText_Iterator {
 public:
  explicit CFX_VariableText_Iterator(CFX_VariableText* pVT);
  ~CFX_VariableText_Iterator() override;

  int32_t NextWord() override;
  int32_t PrevWord() override;
  int32_t NextLine() override;
  int32_t PrevLine() override;
  int32_t NextSection() override;
  int32_t PrevSection() override;
  int32_t GetWord(CFVT_Word& word) const override;
  int32_t GetDisplayWord(CFVT_Word& word) const override;
  int32_t SetWord(const CFVT_Word& word) override;
  int32_t GetLine(CFVT_Line& line) const override;
  int32_t GetSection(CFVT_Section& section) const override;
  int32_t SetSection(const CFVT_Section& section) override;
  // Stores the place unchecked; a place that no longer exists shows up later as a 0 from the Get
  // methods.
  void SetAt(const CFVT_WordPlace& place) override { m_CurPos = place; }
  void SetAtIndex(int32_t nWordIndex) override;
  const CFVT_WordPlace& GetAt() const override { return m_CurPos; }

 private:
  // Expects a logical index, already checked by the caller.
  void FillWord(const CFX_Section& section, int32_t nLogical, CFVT_Word& word) const;

  // Not owned; the text must outlive the iterator.
  CFX_VariableText* m_pVT;
  CFVT_WordPlace m_CurPos;
};
