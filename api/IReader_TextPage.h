#pragma once

// The text of one parsed page as the editor's modules see it: characters by
// index, by point and by rectangle, the editor's own word and line bounds,
// caret positions and caret moves for keyboard selection, plain and
// regular-expression search, and excerpts around a hit. A page object keeps
// one (made through CreateTextPage) and deletes it with itself.
//
// Positions are character indexes of the page's text; coordinates are page
// space; booleans are 0/1. Rectangle arrays hold page-space rectangles.

#include "api/PDE_TextCharInfo.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IPDF_TextPage;

using PDE_TextRectArray = CFX_ArrayTemplate<CFX_FloatRect>;

class IReader_TextPage {
 public:
  virtual ~IReader_TextPage() = default;
  // The engine's text page it wraps.
  virtual IPDF_TextPage* GetEngineTextPage() { return nullptr; }
  virtual void Release() { delete this; }
  // Builds the character list of the page anew; 1 on success.
  virtual int ParseTextPage() { return 0; }
  // An option word kept for the caller (the selection tool marks a copy in
  // progress); the text page itself does not read it.
  virtual void SetFlags(int nFlags) { (void)nFlags; }
  // The tick count of the last parse: callers keep it to notice a new parse.
  virtual DWORD GetParseTime() { return 0; }
  virtual int CountChars() { return 0; }
  // nCount characters from nStart (-1: to the end).
  virtual CFX_WideString GetPageText(int nStart, int nCount) { (void)nStart; (void)nCount; return CFX_WideString(); }
  // The text inside the rectangle.
  virtual CFX_WideString GetTextByRect(float left, float right, float bottom, float top) { (void)left; (void)right; (void)bottom; (void)top; return CFX_WideString(); }
  // Appends the rectangles of characters 0 .. nCount - 1; the array's size.
  virtual int GetRectArray(int nReserved, int nCount, PDE_TextRectArray& rects) { (void)nReserved; (void)nCount; (void)rects; return 0; }
  // The character at the point within the tolerances; negative when none.
  virtual int GetIndexAtPos(float x, float y, float xTolerance, float yTolerance) { (void)x; (void)y; (void)xTolerance; (void)yTolerance; return -1; }
  // The word around a character; 0 for an index out of range.
  virtual int GetWordRange(int nIndex, int& nFirst, int& nLast) { (void)nIndex; (void)nFirst; (void)nLast; return 0; }
  // The word under the point and the offset of the hit character in it
  // (-1 and an empty text when none).
  virtual CFX_WideString GetWordAtPos(float x, float y, int& nOffset) { (void)x; (void)y; nOffset = -1; return CFX_WideString(); }
  // The line around a character, its trailing CR LF included.
  virtual int GetLineRange(int nIndex, int& nFirst, int& nLast) { (void)nIndex; (void)nFirst; (void)nLast; return 0; }
  // The caret at the point; 0 when no character is there.
  virtual int GetCharInfoAtPos(float x, float y, PDE_TextCharInfo& info) { (void)x; (void)y; (void)info; return 0; }
  // The caret at one edge of a character (nEdge 1 before, 0 after in
  // horizontal text); x, y decide the edge of vertical text (-1: none).
  virtual int GetCaretPos(int nIndex, PDE_TextCharInfo& info, int nEdge, float x, float y) { (void)nIndex; (void)info; (void)nEdge; (void)x; (void)y; return 0; }
  // Caret moves: 1 when the caret moved, 0 when it stays.
  virtual int MoveCaretRight(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  virtual int MoveCaretLeft(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  virtual int MoveCaretWordRight(PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  virtual int MoveCaretWordLeft(PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  virtual int MoveCaretLineDown(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  virtual int MoveCaretLineUp(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  // The caret at the first or last visible character; on a page without
  // text index 0 at the page's top-left corner and result 0.
  virtual int GetTextStartCaret(PDE_TextCharInfo& out, int nEdge) { (void)out; (void)nEdge; return 0; }
  virtual int GetTextEndCaret(PDE_TextCharInfo& out, int nEdge) { (void)out; (void)nEdge; return 0; }
  virtual int GetLineStartCaret(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  virtual int GetLineEndCaret(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) { (void)caret; (void)out; return 0; }
  // Search: plain text through the engine's finder, or a regular expression
  // (case-sensitive, ECMAScript-like) over the page text.
  virtual int FindFirst(int bRegExp, const CFX_WideString& text, int nFlags, int nStart) { (void)bRegExp; (void)text; (void)nFlags; (void)nStart; return 0; }
  virtual int FindPrev() { return 0; }
  virtual int FindNext() { return 0; }
  virtual void FindClose() {}
  // Appends the rectangles of the current hit.
  virtual void GetFindRects(PDE_TextRectArray& rects) { (void)rects; }
  // First character and length of the current hit (-1 and 0 when none).
  virtual int GetFindStart() { return -1; }
  virtual int GetFindLength() { return 0; }
  // An excerpt of the page text around a hit, for result lists.
  virtual CFX_WideString GetTextAround(int nIndex, int nLength) { (void)nIndex; (void)nLength; return CFX_WideString(); }
};
