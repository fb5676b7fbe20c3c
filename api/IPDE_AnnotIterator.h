#pragma once

// The annotations of one page in the order the keyboard visits them (the
// page's "Tabs": rows, columns or the structure tree). Made by
// IPDE_Annot::CreateAnnotIterator; the caller frees it with Release.

#include "api/pde_types.h"

class CReader_Annot;

class IPDE_AnnotIterator {
 public:
  // Null when the page has none.
  virtual CReader_Annot* GetFirst() { return nullptr; }
  virtual CReader_Annot* GetLast() { return nullptr; }
  // The one after (before) the annotation; null gives the first (last).
  // Past the end: the other end with bWrap, else null; null also for an
  // annotation that is not listed.
  virtual CReader_Annot* GetNext(CReader_Annot* pAnnot, int bWrap) { (void)pAnnot; (void)bWrap; return nullptr; }
  virtual CReader_Annot* GetPrev(CReader_Annot* pAnnot, int bWrap) { (void)pAnnot; (void)bWrap; return nullptr; }
  // Deletes the iterator.
  virtual void Release() { delete this; }
  virtual ~IPDE_AnnotIterator() = default;
};
