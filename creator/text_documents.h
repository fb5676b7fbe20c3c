#pragma once

// Text and rich text (RTF) files printed to the virtual printer: read into
// styled paragraphs, laid out on the printer's paper, and written as a
// recorded print job (TextOut calls over embedded font files) that
// spoolix-spool prints.

#include <cstdint>
#include <string>
#include <vector>

struct TextStyle {
  int family = 0;  // 0 monospaced, 1 serif, 2 sans serif
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double size = 10;     // points
  uint32_t color = 0;   // 0x00BBGGRR
  bool operator==(const TextStyle& o) const {
    return family == o.family && bold == o.bold && italic == o.italic &&
           underline == o.underline && size == o.size && color == o.color;
  }
};

// A run of text in one style; "\n" in it breaks the line, "\t" is a tab.
struct TextRun {
  std::u16string text;
  TextStyle style;
};

// The page a paragraph's section is printed on, as the file gives it
// (points). Sizes of 0 and margins below 0 are not given: the printer's
// paper and the layout's 25 mm margins stand in for them.
struct PageSetup {
  double width = 0, height = 0;
  double left = -1, right = -1, top = -1, bottom = -1;
  bool landscape = false;  // the longer side across
  bool operator==(const PageSetup& o) const {
    return width == o.width && height == o.height && left == o.left && right == o.right &&
           top == o.top && bottom == o.bottom && landscape == o.landscape;
  }
};

struct TextParagraph {
  std::vector<TextRun> runs;
  int align = 0;  // 0 left, 1 centre, 2 right, 3 justified
  double leftIndent = 0, rightIndent = 0, firstIndent = 0;  // points
  double spaceBefore = 0, spaceAfter = 0;                    // points
  // Line spacing: a multiple of the single line (the fonts' ascent and
  // descent), or, when above 0, exactly or at least so many points.
  double lineMultiple = 1;
  double lineExact = 0, lineAtLeast = 0;
  bool pageBreakBefore = false;
  PageSetup page;
};

using TextDocument = std::vector<TextParagraph>;

// A text file: byte-order mark, else UTF-8 when the bytes are valid UTF-8,
// else code page 1252; Liberation Mono 10 pt, tabs every 8 columns, a form
// feed starts a page; lines 1.15 times the single line apart.
TextDocument ReadPlainText(const std::string& bytes);

// An RTF file: font and colour tables, \b \i \ul \fs \f \cf, \par \line \tab
// \page, \uN with \uc, \'hh in the \ansicpg code page, \ql \qc \qr \qj, \li
// \ri \fi \sb \sa \sl \slmult (single spacing by default); the paper, margins and orientation of the document
// (\paperw \paperh \margl \margr \margt \margb \landscape) and of its
// sections (\sectd, \pgwsxn \pghsxn \marglsxn ... \lndscpsxn, \sect with
// its \sbk break); {\*...} destinations and pictures are skipped. False for
// a file that is not RTF.
bool ReadRichText(const std::string& bytes, TextDocument* document);

struct PaperSizePt {
  double width = 595.3;
  double height = 841.9;
  int dmPaper = 9;  // the device mode's paper number
};

// The printer's default paper (A4, or Letter where that is the custom).
PaperSizePt DefaultPaper();

// Lays the document out on each paragraph's page (`paper` and 25 mm margins
// where the document gives none) and writes the recorded job "job.spxj"
// (and the font files it names) into `folder`; a page of another paper
// than the one before resets the device. False with a reason (no fonts
// installed, nothing written).
bool WriteTextJob(const TextDocument& document, const PaperSizePt& paper,
                  const std::string& title, const std::string& folder, std::string* jobPath,
                  std::string* error);
