// Factories of the combined edit.

#include "text/engine/IFX_EditCombiation.h"

#include <new>

#include "text/engine/CFX_EditCombiation.h"

IFX_EditCombiation* IFX_EditCombiation::NewEditCombiation() {
  // Running out of memory gives null instead of an exception, so callers must check the result.
  return new (std::nothrow) CFX_EditCombiation();
}

void IFX_EditCombiation::DelEditCombiation(IFX_EditCombiation* pEditComb) {
  delete pEditComb;
}
