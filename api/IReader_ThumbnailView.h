#pragma once

// What other modules may ask of a document's thumbnail view (the pages
// panel): where a page's thumbnail is and which thumbnails are on screen.

#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Page;

class IReader_ThumbnailView {
 public:
  virtual ~IReader_ThumbnailView() = default;
  // The page rectangle of the thumbnail in the view's client pixels; empty
  // for an index out of range.
  virtual void GetThumbnailRect(FX_RECT& rect, int nPage) { (void)nPage; rect = FX_RECT(); }
  // The first shown thumbnail and the last of the run that follows it; an
  // out value is left as it is when there is none.
  virtual void GetShownRange(int& nFirst, int& nLast) { (void)nFirst; (void)nLast; }
  // The parsed engine page of the active document view, or null.
  virtual CPDF_Page* GetPageValue(int nPage) { (void)nPage; return nullptr; }
  virtual int GetPageCount() { return 0; }
  virtual int GetShownCount() { return 0; }
};
