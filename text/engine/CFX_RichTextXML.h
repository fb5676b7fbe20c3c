#pragma once

// Rich text as one XML string: an XHTML "body" of "p" paragraphs holding
// "span" runs, formatting in CSS-like "style" attributes with the XFA
// rich-text properties. Reads such a string into runs (and from there into
// an edit) and writes an edit's text as one. One object serves one call.
//
// Rich text read from documents is outside input: the element walk stays
// within the XML parser's depth limit, style values are read within their
// own text, and numbers that are not finite read as 0.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordProps.h"

class CXML_Element;
class IFX_Edit;
class IFX_Edit_FontMap;

// The namespaces written on "body".
extern const char kRichTextXHTMLNamespace[];
extern const char kRichTextXFADataNamespace[];

// Bits of CFX_RichTextStyle::m_dwFlags: the properties a declaration set.
enum FX_RichTextStyleFlag : uint32_t {
  FXRTS_TEXTALIGN = 0x1,
  FXRTS_VERTICALALIGN = 0x2,
  FXRTS_FONTSIZE = 0x4,
  FXRTS_FONTSTYLE = 0x8,
  FXRTS_FONTWEIGHT = 0x10,
  FXRTS_FONTFAMILY = 0x20,
  FXRTS_COLOR = 0x40,
  FXRTS_TEXTDECORATION = 0x80,
  FXRTS_FONTSTRETCH = 0x100,
  FXRTS_LINEHEIGHT = 0x400,
  FXRTS_LETTERSPACING = 0x800,
  FXRTS_HORZSCALE = 0x1000,
  FXRTS_SCRIPT = 0x2000,
};

// The style in force for a piece of text. Lengths are points.
struct CFX_RichTextStyle {
  CFX_WideString m_sTextAlign = u"left";
  float m_fVerticalAlign = 0;
  float m_fFontSize = 12;
  CFX_WideString m_sFontStyle = u"normal";
  CFX_WideString m_sFontWeight = u"normal";
  std::vector<CFX_WideString> m_FontFamilies;
  uint32_t m_dwColor = 0;  // red in the lowest byte, then green, blue
  CFX_WideString m_sTextDecoration;
  CFX_WideString m_sFontStretch;
  float m_fLineHeight = 0;
  float m_fLetterSpacing = 0;
  float m_fHorzScale = 100;
  int32_t m_nScript = 0;  // 0 normal, 1 superscript, 2 subscript
  uint32_t m_dwFlags = 0;
  int32_t m_bRTL = 0;
  int32_t m_bSpaceRun = 0;  // "xfa-spacerun:yes": spaces are text
};

// Marks of CFX_RichTextRun.
enum FX_RichTextRunMark : int32_t {
  FXRTR_TEXT = 0,
  FXRTR_PARAGRAPH_START = 1,
  FXRTR_PARAGRAPH_END = 2,
};

// A piece of text with one style; "\n" for a paragraph mark.
struct CFX_RichTextRun {
  CFX_WideString m_sText;
  CFX_RichTextStyle m_Style;
  int32_t m_nMark = FXRTR_TEXT;
};

class CFX_RichTextXML {
 public:
  CFX_RichTextXML();
  ~CFX_RichTextXML();
  CFX_RichTextXML(const CFX_RichTextXML&) = delete;
  CFX_RichTextXML& operator=(const CFX_RichTextXML&) = delete;

  // Reading: the default style (when given) first, then the XML into runs.
  void SetXML(const CFX_WideString& sXML, const CFX_WideString* pDefaultStyle);
  void ParseXML();
  void ParseStyle(const CFX_WideString& sStyle, CFX_RichTextStyle& style) const;
  // Inserts the runs into an empty edit.
  void ImportToEdit(IFX_Edit* pEdit, IFX_Edit_FontMap* pFontMap, int32_t bApplyDirection);
  // The runs as plain text: every paragraph mark or line break is one CR.
  CFX_WideString GetPlainText() const;

  // Writing: the edit's text as UTF-8 XML; empty without iterator or font map.
  CFX_ByteString ExportFromEdit(IFX_Edit* pEdit, const CFX_WideString* pDefaultStyle,
                                int32_t bCompatible);
  CFX_WideString BuildParagraphStyle(const CFVT_SecProps& secProps, IFX_Edit_FontMap* pFontMap,
                                     const CFVT_WordProps& wordProps) const;
  CFX_WideString BuildSpanStyle(const CFVT_WordProps& wordProps, IFX_Edit_FontMap* pFontMap,
                                const CFX_RichTextStyle& reference);

  int32_t CountRuns() const { return static_cast<int32_t>(m_Runs.size()); }
  const CFX_RichTextRun* GetRun(int32_t index) const;
  const CFX_RichTextStyle& GetDefaultStyle() const { return m_DefaultStyle; }
  const CFX_WideString& GetSpec() const { return m_sSpec; }
  const CFX_WideString& GetAPIVersion() const { return m_sAPIVersion; }
  int32_t IsRTLSeen() const { return m_bRTLSeen; }

 private:
  void LoadElement(CXML_Element* pElement, const CFX_RichTextStyle& inherited,
                   CFX_RichTextStyle* pPendingStart, int32_t nDepth);
  void TidyRuns();
  CFX_RichTextRun* AddRun(const CFX_WideString& sText, const CFX_RichTextStyle& style,
                          int32_t nMark);

  CFX_ByteString m_sSource;
  CFX_WideString m_sSpec = u"2.1";
  CFX_WideString m_sAPIVersion = u"Acroform:2.7.0.0";
  CFX_RichTextStyle m_DefaultStyle;
  int32_t m_bRTLSeen = 0;
  int32_t m_bCenterSeen = 0;
  std::vector<std::unique_ptr<CFX_RichTextRun>> m_Runs;
  const CXML_Element* m_pBody = nullptr;
};
