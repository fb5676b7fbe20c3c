#pragma once

// Finds the outline titles of a document for text export. Made by the
// text-selection module through CreateBookmarkTitleFinder on the document's
// first request and deleted with the document.

class CPDE_BookmarkTitleFinder {
 public:
  virtual ~CPDE_BookmarkTitleFinder() = default;
};
