#pragma once

// The cursor of an edit: the text's iterator, with every position it reads
// given in edit (display) coordinates. Owned by its edit.

#include <cstdint>

#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFVT_WordPlace.h"

class IFX_Edit;

class IFX_Edit_Iterator {
 public:
  virtual int32_t NextWord() = 0;
  virtual int32_t NextLine() = 0;
  virtual int32_t NextSection() = 0;
  virtual int32_t PrevWord() = 0;
  virtual int32_t PrevLine() = 0;
  virtual int32_t PrevSection() = 0;
  virtual int32_t GetWord(CFVT_Word& word) const = 0;
  virtual int32_t GetDisplayWord(CFVT_Word& word) const = 0;
  virtual int32_t GetLine(CFVT_Line& line) const = 0;
  virtual int32_t GetSection(CFVT_Section& section) const = 0;
  virtual void SetAt(const CFVT_WordPlace& place) = 0;
  virtual void SetAtIndex(int32_t nWordIndex) = 0;
  virtual const CFVT_WordPlace& GetAt() const = 0;
  virtual IFX_Edit* GetEdit() const = 0;
  virtual ~IFX_Edit_Iterator() = default;
};
