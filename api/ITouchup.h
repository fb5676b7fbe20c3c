#pragma once

// The service of the content-editing module ("EditContent"): dropping the
// cached paragraphs of pages, and announcing and reporting changes of page
// objects so that the page's paragraph structure follows them. Reached by
// dynamic_cast from the module found by name.

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/CFX_ArrayTemplate.h"

class CPDF_PageObject;
class IPDE_PEDocument;
class IPDE_PEPage;
class IPDE_UndoItem;

// One announced page object and what happens to it (change bits: 0x001
// added, 0x002 removed, 0x004 and 0x080 replaced, 0x008 moved, 0x010, 0x020
// and 0x040 changed in place, 0x100 re-created).
struct TouchupItem {
  CPDF_PageObject* Object = nullptr;
  uint32_t Kind = 0;
  int32_t ObjectIndex = 0;  // in the page's object list
  int32_t Extra = 0;        // carried along unread
};

struct TouchupRequest {
  uint32_t Key = 0;
  IPDE_PEDocument* Document = nullptr;
  IPDE_PEPage* Page = nullptr;
  CFX_ArrayTemplate<TouchupItem> Items;
};

// Operates on every item of an undo list (the caller frees the list only
// through it): 0 undo (last to first), 1 redo (first to last), 2 release
// the items and free the list, 3 and 4 end an open paragraph edit of the
// paragraphs of the state before (3) or after (4) the change.
using TouchupResultHandler = void (*)(std::vector<IPDE_UndoItem*>* pUndoList, int nOperation);

struct TouchupResult {
  int32_t Key = 0;
  int32_t Reserved = 0;
  std::vector<IPDE_UndoItem*>* UndoList = nullptr;
  TouchupResultHandler Handler = nullptr;
};

class ITouchup {
 public:
  virtual ~ITouchup() = default;
  // For each page index: with bKeep the page's reload entry and cached
  // paragraphs go; without it the page also loses its stored paragraph
  // layout ("xmlParaInfo", "xmlParaLinks").
  virtual void ResetPageParas(IPDE_PEDocument* pDoc, const std::set<int>& pages, int bKeep) = 0;
  // Announces a change; fills and returns pOut.
  virtual TouchupResult* BeginParaStructChange(TouchupResult* pOut, TouchupRequest* pRequest) = 0;
  // Reports it: the paragraph structure follows the change, and pOut gets
  // the undo steps of that (fills and returns pOut). The request's items
  // may be thinned out.
  virtual TouchupResult* EndParaStructChange(TouchupRequest* pRequest, TouchupResult* pOut) = 0;
};
