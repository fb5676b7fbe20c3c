#pragma once

// The text of one PDF page for the editor's modules (IReader_TextPage) over
// the engine's text page and finder: character questions, the editor's own
// word and line bounds, carets and caret moves, plain and regular-expression
// search, and excerpts around hits. The page object makes one per page
// through CreateTextPage, keeps it and deletes it.

#include <memory>

#include "api/IReader_TextPage.h"

class CPDF_Page;
class IPDF_TextPageFind;
struct FPDF_CHAR_INFO;

class CPDE_TextPageImpl : public IReader_TextPage {
 public:
  // The factory the host calls (through SetTextServiceFactories): a text
  // page over a parsed page, parsed at once.
  static IReader_TextPage* CreateTextPage(CPDF_Page* pPage, int nPageIndex);

  CPDE_TextPageImpl(CPDF_Page* pPage, int nPageIndex);
  ~CPDE_TextPageImpl() override;
  CPDE_TextPageImpl(const CPDE_TextPageImpl&) = delete;
  CPDE_TextPageImpl& operator=(const CPDE_TextPageImpl&) = delete;

  IPDF_TextPage* GetEngineTextPage() override { return m_pEngineTextPage.get(); }
  void Release() override { delete this; }
  int ParseTextPage() override;
  void SetFlags(int nFlags) override { m_nFlags = nFlags; }
  DWORD GetParseTime() override { return m_nParseTick; }
  int CountChars() override { return m_nCharCount; }
  CFX_WideString GetPageText(int nStart, int nCount) override;
  CFX_WideString GetTextByRect(float left, float right, float bottom, float top) override;
  int GetRectArray(int nReserved, int nCount, PDE_TextRectArray& rects) override;
  int GetIndexAtPos(float x, float y, float xTolerance, float yTolerance) override;
  int GetWordRange(int nIndex, int& nFirst, int& nLast) override;
  CFX_WideString GetWordAtPos(float x, float y, int& nOffset) override;
  int GetLineRange(int nIndex, int& nFirst, int& nLast) override;
  int GetCharInfoAtPos(float x, float y, PDE_TextCharInfo& info) override;
  int GetCaretPos(int nIndex, PDE_TextCharInfo& info, int nEdge, float x, float y) override;
  int MoveCaretRight(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int MoveCaretLeft(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int MoveCaretWordRight(PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int MoveCaretWordLeft(PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int MoveCaretLineDown(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int MoveCaretLineUp(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int GetTextStartCaret(PDE_TextCharInfo& out, int nEdge) override;
  int GetTextEndCaret(PDE_TextCharInfo& out, int nEdge) override;
  int GetLineStartCaret(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int GetLineEndCaret(const PDE_TextCharInfo& caret, PDE_TextCharInfo& out) override;
  int FindFirst(int bRegExp, const CFX_WideString& text, int nFlags, int nStart) override;
  int FindPrev() override;
  int FindNext() override;
  void FindClose() override;
  void GetFindRects(PDE_TextRectArray& rects) override;
  int GetFindStart() override;
  int GetFindLength() override;
  CFX_WideString GetTextAround(int nIndex, int nLength) override;

  int GetPageIndex() const { return m_nPageIndex; }
  CPDF_Page* GetPDFPage() const { return m_pPDFPage; }
  int GetFlags() const { return m_nFlags; }
  // The text object of the last character handed to the copy code.
  CPDF_TextObject* GetLastTextObject() const { return m_pLastTextObject; }
  void SetLastTextObject(CPDF_TextObject* pObject) { m_pLastTextObject = pObject; }

  // The editor's word characters: Hebrew, Arabic and the blocks up to
  // U+07BF, Greek, Cyrillic, and letters and digits up to U+00FF; with an
  // index (>= 0) a comma or full stop between two digits also counts.
  bool IsWordChar(FX_WCHAR ch, int nIndex);
  // Right-to-left characters: U+0590 to U+07BF.
  static bool IsRightToLeft(FX_WCHAR ch) { return ch >= 0x0590 && ch <= 0x07BF; }

 private:
  bool CharInfo(int nIndex, FPDF_CHAR_INFO& info) const;
  FX_WCHAR UnicodeOf(int nIndex) const;
  // Has a text object and is not LF, CR or a space.
  bool IsVisible(int nIndex) const;
  // A character left out of the page text that shows a hyphen.
  bool IsEmptyHyphen(int nIndex);
  bool IsRightToLeftAt(int nIndex) const { return IsRightToLeft(UnicodeOf(nIndex)); }
  int WordStart(int nIndex);
  int WordEnd(int nIndex);
  // The caret among the visible characters of [nFirst, nLast] nearest to the
  // caret given; 0 when there is none.
  int NearestCaretOnLine(int nFirst, int nLast, const PDE_TextCharInfo& caret, PDE_TextCharInfo& out);
  // Index 0 and a zero-size caret at the page's top-left corner.
  void EmptyPageCaret(PDE_TextCharInfo& out) const;
  int RegExpStep();
  // Page-text offsets and character indexes (they differ after a hyphen
  // that a line end dropped from the text).
  int CharOfTextOffset(int nOffset) const;
  int TextOffsetOfChar(int nIndex) const;

  int m_nPageIndex;
  CPDF_Page* m_pPDFPage;
  std::unique_ptr<IPDF_TextPage> m_pEngineTextPage;
  std::unique_ptr<IPDF_TextPageFind> m_pFinder;
  int m_nCharCount = 0;
  DWORD m_nParseTick = 0;
  int m_nFlags = 0;
  CPDF_TextObject* m_pLastTextObject = nullptr;
  CFX_WideString m_SearchText;
  int m_nRegExpPosition = 0;
  int m_bRegExpMode = 0;
  PDE_TextRectArray m_HitRects;
  int m_nHitStart = -1;
  int m_nHitEnd = -1;
};
