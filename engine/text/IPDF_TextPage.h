#pragma once

// The text of one page: its characters in reading order, with the spaces
// and line breaks that the layout implies inserted as characters of their
// own (they have no text object). Every other character knows its text
// object, code, font size, origin, box and matrix. Coordinates are page
// space (PDF user space of the page, y up).

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CPDF_OCContext;
class CPDF_Page;
class CPDF_TextObject;

// Character flags (FPDF_CHAR_INFO::m_Flag).
#define FPDFTEXT_CHAR_NORMAL 0
#define FPDFTEXT_CHAR_GENERATED 1  // inserted space or line break (no text object)
#define FPDFTEXT_CHAR_UNUNICODE 2  // the font gives no Unicode for the code
#define FPDFTEXT_CHAR_HYPHEN 3     // hyphen at a line end, left out of the page text
#define FPDFTEXT_CHAR_CONTINUED 4      // second or later unit of one shown character

// Parse options of CreateTextPage.
#define FPDFTEXT_NORMALIZE_SPACES 0x01

// Answer of GetIndexAtPos when no character is near the point.
#define FPDFTEXT_NO_CHAR (-3)

struct FPDF_CHAR_INFO {
  FX_WCHAR m_Unicode = 0;
  DWORD m_Charcode = 0;
  int m_Flag = FPDFTEXT_CHAR_NORMAL;
  float m_FontSize = 0;
  float m_OriginX = 0;
  float m_OriginY = 0;
  CFX_FloatRect m_CharBox;
  CPDF_TextObject* m_pTextObj = nullptr;
  CFX_Matrix m_Matrix;  // text space to page space (font size not included)
};

using CFX_RectArray = CFX_ArrayTemplate<CFX_FloatRect>;

class IPDF_TextPage {
 public:
  // A text page over a loaded and parsed page (not owned; it must outlive
  // the text page). ParseTextPage builds the text. With an optional-content
  // context (not owned, it must outlive the text page) text in content the
  // context hides is left out; without one all text counts.
  static IPDF_TextPage* CreateTextPage(const CPDF_Page* pPage, int flags = 0,
                                       const CPDF_OCContext* pOCContext = nullptr);

  virtual ~IPDF_TextPage() = default;

  // Builds the characters anew; FALSE when the page's content is not parsed.
  virtual BOOL ParseTextPage() { return FALSE; }
  virtual BOOL IsParsed() const { return FALSE; }
  // Changes with every parse (also across text pages), so holders notice a
  // rebuilt text.
  virtual DWORD GetVersion() const { return 0; }

  virtual int CountChars() const { return 0; }
  // Leaves info untouched for an index out of range.
  virtual void GetCharInfo(int /*index*/, FPDF_CHAR_INFO& /*info*/) const {}
  // Text of count characters from start (count -1: to the end); a hyphen at
  // a line end adds nothing.
  virtual CFX_WideString GetPageText(int /*start*/ = 0, int /*count*/ = -1) const {
    return CFX_WideString();
  }

  // Rectangles of the characters start .. start + count - 1 (count -1: to
  // the end), neighbouring characters of one text object on one line merged.
  virtual void GetRectArray(int /*start*/, int /*count*/, CFX_RectArray& /*rects*/) const {}
  // The character whose box, widened by the tolerances, holds the point;
  // the nearest one when several do; FPDFTEXT_NO_CHAR when none.
  virtual int GetIndexAtPos(float /*x*/, float /*y*/, float /*xTolerance*/,
                            float /*yTolerance*/) const {
    return FPDFTEXT_NO_CHAR;
  }
  int GetIndexAtPos(const CFX_PointF& point, float xTolerance, float yTolerance) const {
    return GetIndexAtPos(point.x, point.y, xTolerance, yTolerance);
  }
  // Text of the characters whose box centre lies in the rectangle, with the
  // spaces and line breaks between them.
  virtual CFX_WideString GetTextByRect(const CFX_FloatRect& /*rect*/) const {
    return CFX_WideString();
  }
  // Rectangles of the characters whose box centre lies in the rectangle.
  virtual void GetRectsArrayByRect(const CFX_FloatRect& /*rect*/, CFX_RectArray& /*rects*/) const {}
  // Runs of consecutive characters inside a rectangle (box centre inside;
  // with bContains the whole box). Returns the number of runs.
  virtual int CountBoundedSegments(float /*left*/, float /*top*/, float /*right*/,
                                   float /*bottom*/, BOOL /*bContains*/ = FALSE) {
    return 0;
  }
  virtual void GetBoundedSegment(int /*index*/, int& /*start*/, int& /*count*/) const {}
};
