#pragma once

// The engine's text page. It reads the shown characters of a page (in
// content order, one record per code) and lays them out as text: a new line
// where the baseline moves or the direction turns, a space where a gap wider
// than a fraction of the font size separates two characters, repeated glyphs
// drawn over each other (fake bold) only once, and a hyphen that ends a line
// inside a word joined to the word's rest. Right-to-left runs drawn in
// visual order (left to right) come out in reading order.

#include <memory>
#include <string>
#include <vector>

#include "engine/text/IPDF_TextPage.h"

// One shown character as the page objects give it.
struct PDFTEXT_SourceChar {
  CFX_WideString m_Text;    // Unicode text of the code; empty when unknown
  DWORD m_Charcode = 0;
  float m_FontSize = 0;     // size set by Tf
  CFX_PointF m_Origin;      // page space
  float m_Width = 0;        // advance along the text direction, page units
  float m_Height = 0;       // ascent - descent, page units
  CFX_FloatRect m_CharBox;  // page space
  CFX_Matrix m_Matrix;      // text space to page space (without font size)
  BOOL m_bVertical = FALSE;
  CPDF_TextObject* m_pTextObj = nullptr;
};

class CPDF_TextPageImpl final : public IPDF_TextPage {
 public:
  // Over a page: ParseTextPage reads its text objects (those the
  // optional-content context hides left out, when one is given).
  CPDF_TextPageImpl(const CPDF_Page* pPage, int flags,
                    const CPDF_OCContext* pOCContext = nullptr);
  // Over characters given directly (in content order).
  explicit CPDF_TextPageImpl(std::vector<PDFTEXT_SourceChar> chars, int flags = 0);
  ~CPDF_TextPageImpl() override;

  // IPDF_TextPage
  BOOL ParseTextPage() override;
  BOOL IsParsed() const override { return m_bParsed; }
  DWORD GetVersion() const override { return m_Version; }
  int CountChars() const override { return static_cast<int>(m_Chars.size()); }
  void GetCharInfo(int index, FPDF_CHAR_INFO& info) const override;
  CFX_WideString GetPageText(int start = 0, int count = -1) const override;
  void GetRectArray(int start, int count, CFX_RectArray& rects) const override;
  using IPDF_TextPage::GetIndexAtPos;
  int GetIndexAtPos(float x, float y, float xTolerance, float yTolerance) const override;
  CFX_WideString GetTextByRect(const CFX_FloatRect& rect) const override;
  void GetRectsArrayByRect(const CFX_FloatRect& rect, CFX_RectArray& rects) const override;
  int CountBoundedSegments(float left, float top, float right, float bottom,
                           BOOL bContains = FALSE) override;
  void GetBoundedSegment(int index, int& start, int& count) const override;

  // Page-text offset of a character (the text of character i runs from
  // TextOffsetOf(i) to TextOffsetOf(i + 1)); i may be CountChars().
  int TextOffsetOf(int index) const;
  // The character whose text holds the page-text offset; -1 when none.
  int CharIndexOfTextOffset(int offset) const;

 private:
  struct Char {
    FPDF_CHAR_INFO info;
    float height = 0;    // line height, page units
    int line = 0;        // line number
  };

  void Build(const std::vector<PDFTEXT_SourceChar>& source);
  void AddGenerated(FX_WCHAR ch, const Char* pAfter);
  bool IsRepeat(const PDFTEXT_SourceChar& src, float size) const;
  bool InRect(const Char& ch, const CFX_FloatRect& rect, bool bContains) const;

  void ReorderRightToLeft();

  const CPDF_Page* m_pPage = nullptr;
  const CPDF_OCContext* m_pOCContext = nullptr;
  std::vector<PDFTEXT_SourceChar> m_Given;
  int m_Flags = 0;
  BOOL m_bParsed = FALSE;
  DWORD m_Version = 0;
  std::vector<Char> m_Chars;
  std::u16string m_Text;
  std::vector<int> m_TextStart;  // per character, plus one past the end
  std::vector<std::pair<int, int>> m_Segments;
};

// The shown characters of a parsed page in content order (form objects
// included). Defined with the page-object reader.
void PDFText_ReadPageChars(const CPDF_Page* pPage, std::vector<PDFTEXT_SourceChar>* pChars,
                           const CPDF_OCContext* pOCContext = nullptr);
