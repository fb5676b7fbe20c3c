#pragma once

// The cursor of a variable text: walks it by word, line and section, and
// reads or writes the record at its place. Owned by its text.

#include <cstdint>

#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFVT_WordPlace.h"

class IFX_VariableText_Iterator {
 public:
  // Moving operations return 1 when they moved, 0 when they could not.
  virtual int32_t NextWord() { return 0; }
  virtual int32_t PrevWord() { return 0; }
  virtual int32_t NextLine() { return 0; }
  virtual int32_t PrevLine() { return 0; }
  virtual int32_t NextSection() { return 0; }
  virtual int32_t PrevSection() { return 0; }
  // Reading operations write the place fields of the record first, then
  // return 0 when the place does not exist.
  virtual int32_t GetWord(CFVT_Word& word) const { return 0; }
  virtual int32_t GetDisplayWord(CFVT_Word& word) const { return 0; }
  virtual int32_t SetWord(const CFVT_Word& word) { return 0; }
  virtual int32_t GetLine(CFVT_Line& line) const { return 0; }
  virtual int32_t GetSection(CFVT_Section& section) const { return 0; }
  virtual int32_t SetSection(const CFVT_Section& section) { return 0; }
  virtual void SetAt(const CFVT_WordPlace& place) {}
  virtual void SetAtIndex(int32_t nWordIndex) {}
  virtual const CFVT_WordPlace& GetAt() const = 0;
  virtual ~IFX_VariableText_Iterator() = default;
};
