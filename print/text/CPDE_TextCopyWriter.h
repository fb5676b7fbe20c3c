#pragma once

// Copying selected text with its look: the copy layout (the plain text and
// its style runs), gathered character by character from the text pages,
// and the writer that turns the runs into an RTF document and an HTML
// fragment for the clipboard.

#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_TextObject;
class IReader_TextPage;
class IReader_UIProgress;

// One style run of a copy.
struct _tagPDE_TEXTOBJ_DATA {
  CFX_WideString text;
  // The run's font in the RTF font table; -1 for inserted line breaks.
  int fontIndex = -1;
  int colourIndex = 0;
  // 0x00BBGGRR.
  DWORD colour = 0;
  int sizeHalfPoints = 24;
  int bold = 0;
  int italic = 0;
  int charset = -1;
  CFX_ByteString fontName;
};

struct PDE_CopyLayout {
  CFX_WideString text;
  std::vector<std::unique_ptr<_tagPDE_TEXTOBJ_DATA>> runs;
};

class CPDE_TextCopyWriter {
 public:
  // The fixed fonts of every RTF document take \f0 .. \f6; the fonts of the
  // copied runs are numbered from here.
  static constexpr int kFirstRunFont = 7;

  // Empties the font and colour tables (before each copy).
  void Reset();
  // The colour's entry in the colour table, added when new.
  int AddColour(int red, int green, int blue);
  // The font's entry in the font table, added when new; an empty name is
  // font 0.
  int AddFont(const CFX_ByteString& name, const char* family, int charset);

  // Appends the runs of characters first .. first + count - 1 of a text
  // page to the layout (and their text, U+00A0 as a space, to its text).
  // pLastObject carries the text object of the previous character across
  // calls.
  void GatherRange(IReader_TextPage* pTextPage, int first, int count, PDE_CopyLayout& layout,
                   CPDF_TextObject*& pLastObject);
  // Appends a "\r\n" break run and "\r\n".
  static void AppendBreak(PDE_CopyLayout& layout);

  // Writes the runs as an RTF document and an HTML fragment (empty without
  // runs). A cancel on the progress keeps what was written so far.
  void Write(const PDE_CopyLayout& layout, IReader_UIProgress* pProgress, CFX_ByteString& rtf,
             CFX_WideString& html);

  // RTF text of a run in a font of that character set (134: GB2312, whose
  // characters are written as their GBK bytes).
  static CFX_ByteString EscapeRtf(const CFX_WideString& text, int charset);
  // The text with "&", "<" and ">" as entities.
  static CFX_WideString EscapeHtml(const CFX_WideString& text);
  // A font name fit for a style attribute: quotes, "<", ">", "&", ";", "\"
  // and control characters removed.
  static CFX_WideString CleanCssFontName(const CFX_WideString& name);
  // The CF_HTML document ("HTML Format") of a fragment.
  static CFX_ByteString WrapHtml(const CFX_WideString& fragment);

 private:
  CFX_ByteString m_FontTable;
  std::vector<CFX_ByteString> m_FontNames;
  CFX_ByteString m_ColourTable;
  std::vector<DWORD> m_Colours;
};
