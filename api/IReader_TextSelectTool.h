#pragma once

// The text selection of one document, made by the text-selection module
// (CreateTextSelectTool) on the document's first request and released by the
// document with Release.

#include "api/pde_types.h"

class IReader_TextSelectTool {
 public:
  virtual ~IReader_TextSelectTool() = default;
  // Frees the tool.
  virtual void Release() {}
  // Erases the selection on screen and empties it.
  virtual void ClearSelection() {}
  // Page changes of the document (a first page and a count): the tool drops
  // its page selections, text pages and caret state for those pages.
  virtual void OnDocEvent1(int nPage, int nCount) { (void)nPage; (void)nCount; }
  virtual void OnDocEvent2(int nPage, int nCount) { (void)nPage; (void)nCount; }
  virtual void OnDocEvent3(int nPage, int nCount) { (void)nPage; (void)nCount; }
  virtual void OnDocEvent4(int nPage, int nCount) { (void)nPage; (void)nCount; }
};
