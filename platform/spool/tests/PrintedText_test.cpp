// Text printed through both printer libraries: it stays text other readers
// find, in its render modes and fonts (TrueType, CFF, Type 1, Type 3,
// vertical), subset, and in its place.

#include "platform/spool/tests/print_document_support.h"

namespace platform {
namespace {

using namespace print_test;

std::string Hex(const CFX_ByteString& bytes) {
  std::string hex;
  for (unsigned char c : bytes.AsStringView()) {
    char two[3];
    std::snprintf(two, sizeof(two), "%02X", c);
    hex += two;
  }
  return hex;
}

// A page of text in the kinds of fonts documents carry: a simple TrueType
// font with its whole program, an embedded TrueType subset and an embedded
// OpenType (CFF) font in Type 0 fonts, a Chinese font that is not embedded
// (UniGB-UCS2-H), and two standard fonts.
void MakeFontShowcase(const std::string& path) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  CPDF_EmbeddedFont* serif =
      CPDF_EmbeddedFont::AddSystemFont(&doc, "Liberation Serif", 400, FALSE, 0, FALSE, TRUE);
  CPDF_EmbeddedFont* cff = CPDF_EmbeddedFont::AddSystemFont(&doc, "FreeSerif", 400, FALSE, 0, FALSE, TRUE);
  CPDF_EmbeddedFont* chinese = CPDF_EmbeddedFont::AddSystemFont(&doc, "SimSun", 400, FALSE, 134, FALSE, FALSE);
  ASSERT_TRUE(serif && cff && chinese);
  CPDF_Font* helvetica = CPDF_Font::AddStandardFont(&doc, "Helvetica");
  CPDF_Font* timesBold = CPDF_Font::AddStandardFont(&doc, "Times-Bold");
  // The simple TrueType font, WinAnsi, with the whole program.
  CFX_Font sans;
  ASSERT_TRUE(sans.LoadFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
  auto* program = new CPDF_Stream(new CPDF_Dictionary());
  program->SetData(sans.GetFontData(), sans.GetFontDataSize());
  program->GetDict()->SetAtInteger("Length1", static_cast<int>(sans.GetFontDataSize()));
  auto* descriptor = new CPDF_Dictionary();
  descriptor->SetAtName("Type", "FontDescriptor");
  descriptor->SetAtName("FontName", "LiberationSans");
  descriptor->SetAtInteger("Flags", 32);
  descriptor->SetAtRect("FontBBox", CFX_FloatRect(-200, -300, 1200, 1000));
  descriptor->SetAtInteger("ItalicAngle", 0);
  descriptor->SetAtInteger("Ascent", 905);
  descriptor->SetAtInteger("Descent", -212);
  descriptor->SetAtInteger("CapHeight", 729);
  descriptor->SetAtInteger("StemV", 80);
  descriptor->SetAtReference("FontFile2", &doc, doc.AddIndirectObject(program));
  auto* simple = new CPDF_Dictionary();
  simple->SetAtName("Type", "Font");
  simple->SetAtName("Subtype", "TrueType");
  simple->SetAtName("BaseFont", "LiberationSans");
  simple->SetAtName("Encoding", "WinAnsiEncoding");
  simple->SetAtInteger("FirstChar", 32);
  simple->SetAtInteger("LastChar", 126);
  auto* widths = new CPDF_Array();
  for (int c = 32; c <= 126; ++c) widths->AddInteger(sans.GetGlyphWidth(sans.GetGlyphIndexFromUnicode(c)));
  simple->SetAt("Widths", widths);
  simple->SetAtReference("FontDescriptor", &doc, doc.AddIndirectObject(descriptor));
  const DWORD simpleNum = doc.AddIndirectObject(simple);

  struct Line {
    const char* font;
    std::u16string text;
  };
  const Line lines[] = {
      {"F1", u"Quarterly report of the northern district office"},
      {"F1", u"Revenue grew by twelve percent compared with the last quarter"},
      {"F2", u"Embedded serif text keeps its accents: r\u00E9sum\u00E9, na\u00EFve, fa\u00E7ade"},
      {"F2", u"Numbers and signs survive as well (2024) \u2013 \u20AC 1,250.75"},
      {"F3", u"OpenType outlines drawn from compact font format programs"},
      {"F3", u"Figures, ligatures and kerning stay readable in every viewer"},
      {"F4", u"\u4E2D\u6587\u6587\u672C \u7EDF\u8BA1\u62A5\u544A"},
      {"F5", u"Standard fonts are printed through the faces that stand in for them"},
      {"F6", u"Bold headings from the standard Times family close the page"},
  };
  std::string content;
  float y = 760;
  for (const Line& line : lines) {
    const std::string font = line.font;
    std::string hex;
    if (font == "F1") {
      for (char16_t c : line.text) hex += Hex(CFX_ByteString(static_cast<char>(c)));
    } else if (font == "F2" || font == "F3" || font == "F4") {
      CPDF_EmbeddedFont* f = font == "F2" ? serif : font == "F3" ? cff : chinese;
      hex = Hex(f->EncodeText(CFX_WideString(line.text)));
    } else {
      CPDF_Font* f = font == "F5" ? helvetica : timesBold;
      for (char16_t c : line.text) hex += Hex(CFX_ByteString(static_cast<char>(f->CharCodeFromUnicode(c))));
    }
    content += "BT /" + font + " 11 Tf 50 " + std::to_string(static_cast<int>(y)) + " Td <" + hex + "> Tj ET\n";
    y -= 28;
  }
  ASSERT_TRUE(CPDF_EmbeddedFont::FinishDocument(&doc));
  CPDF_Dictionary* page = doc.CreateNewPage(0);
  page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 612, 792));
  auto* resources = new CPDF_Dictionary();
  auto* fonts = new CPDF_Dictionary();
  fonts->SetAtReference("F1", &doc, simpleNum);
  fonts->SetAtReference("F2", &doc, serif->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F3", &doc, cff->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F4", &doc, chinese->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F5", &doc, helvetica->GetFontDict()->GetObjNum());
  fonts->SetAtReference("F6", &doc, timesBold->GetFontDict()->GetObjNum());
  resources->SetAt("Font", fonts);
  page->SetAt("Resources", resources);
  auto* contents = new CPDF_Stream(new CPDF_Dictionary());
  contents->SetData(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
  page->SetAtReference("Contents", &doc, doc.AddIndirectObject(contents));
  CPDF_Creator creator(&doc);
  ASSERT_TRUE(creator.Create(path.c_str()));
  CPDF_Font::ReleaseDocumentFonts(&doc);
}

// The F1 score of the words of `output` against those of `input`.
double WordScore(const std::string& input, const std::string& output) {
  const std::map<std::string, int> a = Words(input), b = Words(output);
  int common = 0, na = 0, nb = 0;
  for (const auto& [w, n] : a) {
    na += n;
    auto it = b.find(w);
    if (it != b.end()) common += std::min(n, it->second);
  }
  for (const auto& entry : b) nb += entry.second;
  if (na == 0 || nb == 0 || common == 0) return 0;
  const double precision = static_cast<double>(common) / nb, recall = static_cast<double>(common) / na;
  return 2 * precision * recall / (precision + recall);
}

// Text in every kind of font comes out as PDF text: embedded subsets with
// ToUnicode maps that other tools list and read back, drawn like the input.
TEST_F(PrintDocumentTest, TextComesOutAsSearchablePdfText) {
  for (const char* package : {"fonts-liberation2", "fonts-freefont-otf", "fonts-wqy-microhei", "poppler-data"})
    ASSERT_TRUE(fvtest::NeedPackage(package));
  for (const char* tool : {"pdffonts", "pdftotext", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string input = dir_.Child("fonts.pdf");
  MakeFontShowcase(input);
  SetUserDword(u"PDFVersion", 16);
  SpoolOptions options;
  options.outputPath = dir_.Child("fonts-out.pdf");
  options.recordPath = dir_.Child("fonts.spxj");
  const std::string output = options.outputPath;
  ASSERT_EQ(Print(input, options), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  ExpectValid(output);
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", output});
  std::istringstream lines(fonts.output);
  std::string line;
  int listed = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
    ++listed;
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^[A-Z]{6}\+.* yes yes yes +\d+ +0$)"))) << line;
  }
  EXPECT_EQ(listed, 6) << fonts.output;
  // The OpenType (CFF) font as a CID-keyed subset of its program.
  EXPECT_NE(fonts.output.find("+FreeSerif                     CID Type 0C       Identity-H"), std::string::npos)
      << fonts.output;
  EXPECT_GE(WordScore(input, output), 0.98) << fvtest::PdfToText(output).output;
  const Difference d = Compare(output, input);
  EXPECT_GT(d.ink, 0);
  EXPECT_LT(d.mean, 2.0);

  // The recorded job defines its fonts with their files and glyph sets and
  // prints the same text again.
  const std::string record = ReadAll(options.recordPath);
  EXPECT_EQ(Count(record, "\nfont id="), 6) << record.substr(0, 2000);
  EXPECT_NE(record.find(" cmap="), std::string::npos);
  SpoolOptions again;
  again.outputPath = dir_.Child("replayed.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  EXPECT_EQ(fvtest::PdfToText(again.outputPath).output, fvtest::PdfToText(output).output);
  EXPECT_EQ(fvtest::RunTool({"pdffonts", again.outputPath}).output, fonts.output);
}

// Text in every render mode, in a Type 3 font, filled with a tiling
// pattern or drawn with transparency stays text that other readers find,
// and draws like its input.
TEST_F(PrintDocumentTest, TextKeepsItsRenderModes) {
  for (const char* tool : {"pdffonts", "pdftotext", "mutool", "pdftoppm", "gs"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  const std::string content =
      "BT /F1 28 Tf 0 0 1 rg 1 0 0 RG 1.5 w 40 740 Td (Filled words) Tj\n"
      "0 -40 Td 1 Tr (Stroked outline) Tj 0 -40 Td 2 Tr (Heading faux bold) Tj\n"
      "0 -40 Td 3 Tr (Hidden scanned layer) Tj ET\n"
      "q BT /F1 28 Tf 40 580 Td 7 Tr (Clipping only) Tj ET 0 1 0 rg 40 570 300 40 re f Q\n"
      "BT 0 Tr 0 0 0 rg /F2 40 Tf 40 420 Td (abc) Tj /F3 0.04 Tf 200 0 Td (cab) Tj ET\n"
      "BT /P0 cs /Pat scn /F1 30 Tf 40 360 Td (Patterned title) Tj ET\n"
      "q /Half gs BT 0 0 0 rg /F1 20 Tf 40 300 Td (Half seen) Tj ET Q\n"
      "q /Half gs /Grouped Do Q\n";
  const std::string unicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T3 def "
      "1 begincodespacerange <00> <FF> endcodespacerange 3 beginbfchar <61> <0061> <62> <0062> "
      "<63> <0063> endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  const std::string pdf = dir_.Child("modes.pdf");
  // Objects 5.. after the page (3) and its content (4).
  WriteAll(pdf, MakePdf({{"0 0 612 792", content}},
                        "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 12 0 R >> /Pattern << /Pat 11 0 R >> "
                        "/ColorSpace << /P0 [/Pattern] >> /ExtGState << /Half << /ca 0.5 >> >> "
                        "/XObject << /Grouped 13 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 7 0 R /b 8 0 R /c 9 0 R >> "
                         "/Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 "
                         "/LastChar 99 /Widths [600 600 600] /ToUnicode 10 0 R >>",
                         StreamObject("", "600 0 0 0 500 700 d1 0 0 500 700 re f"),
                         StreamObject("", "600 0 0 0 500 700 d1 0 0 m 500 350 l 0 700 l h f"),
                         StreamObject("", "600 0 0 0 500 700 d1 0 0 m 500 0 l 250 700 l h f"),
                         StreamObject("", unicode),
                         StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                                      "/XStep 10 /YStep 10 /Resources << >>",
                                      "1 0 0 rg 0 0 5 5 re f 0 0 1 rg 5 5 5 5 re f"),
                         // The same glyphs with an em of a glyph unit.
                         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                         "/FontMatrix [1 0 0 1 0 0] /CharProcs << /a 7 0 R /b 8 0 R /c 9 0 R >> "
                         "/Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 "
                         "/LastChar 99 /Widths [600 600 600] /ToUnicode 10 0 R >>",
                         // A transparency group with text.
                         StreamObject("/Type /XObject /Subtype /Form /BBox [30 250 300 290] /Group "
                                      "<< /S /Transparency >> /Resources << /Font << /F1 5 0 R >> >>",
                                      "BT 0 0 1 rg /F1 20 Tf 40 260 Td (Grouped words) Tj ET")}));
  SpoolOptions options;
  options.outputPath = dir_.Child("modes-out.pdf");
  options.recordPath = dir_.Child("modes.spxj");
  ASSERT_EQ(Print(pdf, options), 0) << err_.str();
  ExpectValid(options.outputPath);
  // Type 3 words whole, as their advances space them; text drawn with
  // transparency by the engine over it.
  const std::string lines[] = {"Filled words",  "Stroked outline", "Heading faux bold",
                               "Hidden scanned layer", "Clipping only", "abc", "cab",
                               "Patterned title", "Half seen", "Grouped words"};
  const std::string poppler = fvtest::PdfToText(options.outputPath).output;
  const std::string ghostscript = fvtest::GhostscriptText(options.outputPath).output;
  const std::string mupdf = fvtest::RunTool({"mutool", "draw", "-q", "-F", "txt", "-o", "-", options.outputPath}).output;
  for (const std::string& line : lines) {
    EXPECT_NE(poppler.find(line), std::string::npos) << line << "\n" << poppler;
    EXPECT_NE(ghostscript.find(line), std::string::npos) << line << "\n" << ghostscript;
    EXPECT_NE(mupdf.find(line), std::string::npos) << line << "\n" << mupdf;
  }
  // The Type 3 text stays in Type 3 fonts of its glyphs; the modes reach
  // the page's text.
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", options.outputPath});
  EXPECT_NE(fonts.output.find("Type 3"), std::string::npos) << fonts.output;
  const std::string record = ReadAll(options.recordPath);
  for (const char* field : {" render=1 stroke=0xFF line=geometric width=6.25 ", " render=2 stroke=0xFF ",
                            "text=\"Hidden scanned layer\" fore=0xFF0000 clip=trivial render=3",
                            "text=\"Clipping only\"", "text=\"abc\"", "text=\"Patterned title\""})
    EXPECT_NE(record.find(field), std::string::npos) << field;
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(options.outputPath, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
  // Played again from the record, the job draws the same.
  SpoolOptions again;
  again.outputPath = dir_.Child("modes-again.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  EXPECT_EQ(fvtest::PdfToText(again.outputPath).output, poppler);
  EXPECT_LT(Compare(again.outputPath, options.outputPath).mean, 0.01);
}

// Tokens of the decoded streams of a printed file: each page's content and
// the form XObjects it paints, and how many forms there are in all.
struct PrintedContent {
  std::map<std::string, int> pageTokens, formTokens;
  int forms = 0;
};

PrintedContent ContentOf(const std::string& pdf) {
  PrintedContent result;
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open " << pdf;
    return result;
  }
  CPDF_Document* doc = parser.GetDocument();
  auto count = [](CPDF_Stream* stream, std::map<std::string, int>* tokens) {
    CPDF_StreamAcc acc;
    if (!stream || !acc.LoadAllData(stream)) return;
    std::istringstream words(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()));
    for (std::string word; words >> word;) ++(*tokens)[word];
  };
  std::set<DWORD> forms;
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    CPDF_Dictionary* page = doc->GetPage(i);
    count(page->GetStream("Contents"), &result.pageTokens);
    CPDF_Dictionary* resources = page->GetDict("Resources");
    CPDF_Dictionary* xobjects = resources ? resources->GetDict("XObject") : nullptr;
    if (!xobjects) continue;
    FX_POSITION pos = xobjects->GetStartPos();
    while (pos) {
      CFX_ByteString name;
      CPDF_Object* value = xobjects->GetNextElement(pos, name);
      CPDF_Object* direct = value ? value->GetDirect() : nullptr;
      CPDF_Stream* form = direct ? direct->AsStream() : nullptr;
      if (form && form->GetDict()->GetString("Subtype") == "Form" && forms.insert(form->GetObjNum()).second)
        count(form, &result.formTokens);
    }
  }
  result.forms = static_cast<int>(forms.size());
  return result;
}

// Type 3 glyphs that set their own colour reach the driver as paths: each
// use, at any place and on any page, is an outline of the page's own
// content, not a form; the file draws like its input.
TEST_F(PrintDocumentTest, Type3GlyphsPrintAsOutlinesOfThePage) {
  for (const char* tool : {"pdftotext", "pdftoppm", "gs", "pdffonts"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // Curves: a 3, b 4 and c 4.
  const std::string glyphs[] = {
      "600 0 d0 0 0 0.6 rg 100 0 m 300 400 500 100 500 300 c 450 600 200 650 100 500 c 50 300 80 100 100 0 c h f",
      "600 0 d0 0 0 0.6 rg 80 0 m 80 700 l 120 700 l 120 420 l 300 600 520 480 520 250 c 520 40 300 -40 120 80 c "
      "120 0 l h 120 180 m 280 60 440 120 440 250 c 440 400 280 480 120 330 c h f",
      "600 0 d0 0 0 0.6 rg 500 100 m 350 -40 60 40 60 350 c 60 650 350 740 500 600 c 460 560 l "
      "360 650 130 600 130 350 c 130 100 350 40 460 140 c h f"};
  const std::string pdf = dir_.Child("type3.pdf");
  const std::string font = "/Resources << /Font << /G 7 0 R >> >>";
  // Objects: catalog, pages, two pages with their contents, the font and
  // its glyphs.
  WriteAll(pdf, MakePdf({{"0 0 300 300", "0 0 0.6 rg BT /G 20 Tf 20.13 250 Td (abcab) Tj ET "
                                         "BT /G 20 Tf 40.61 200.37 Td (abcab) Tj ET "
                                         "BT /G 40 Tf 30 100 Td (ba) Tj ET"},
                         {"0 0 300 300", "BT /G 20 Tf 50.29 150.81 Td (ca) Tj ET"}},
                        font,
                        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 -50 600 750] "
                         "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a 8 0 R /b 9 0 R /c 10 0 R >> "
                         "/Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 "
                         "/LastChar 99 /Widths [600 600 600] >>",
                         StreamObject("", glyphs[0]), StreamObject("", glyphs[1]), StreamObject("", glyphs[2])},
                        std::string(), true));
  const std::string out = dir_.Child("type3-out.pdf");
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  const PrintedContent content = ContentOf(out);
  // Six a's (3 curves each), five b's (4) and three c's (4), all in the
  // pages.
  EXPECT_EQ(content.forms, 0);
  const auto tokens = [](const std::map<std::string, int>& t, const char* word) {
    const auto it = t.find(word);
    return it == t.end() ? 0 : it->second;
  };
  EXPECT_EQ(tokens(content.pageTokens, "c"), 6 * 3 + 5 * 4 + 3 * 4);
  EXPECT_EQ(tokens(content.pageTokens, "Do"), 0);
  const std::string text = fvtest::PdfToText(out).output;
  for (const char* word : {"abcab", "ba", "ca"}) EXPECT_NE(text.find(word), std::string::npos) << text;
  for (const char* renderer : {"pdftoppm", "gs"}) {
    for (int page : {1, 2}) {
      const Difference d = Compare(out, pdf, renderer, page);
      EXPECT_GT(d.ink, 0) << renderer << " page " << page;
      EXPECT_LT(d.off, 0.002) << renderer << " page " << page;
    }
  }
  // Its text is in the font of empty glyphs, not a Type 3 font.
  const std::string fonts = fvtest::RunTool({"pdffonts", out}).output;
  EXPECT_EQ(fonts.find("Type 3"), std::string::npos) << fonts;
}

// Type 3 fonts of drawn glyphs and of bitmap glyphs (inline image masks,
// their rows holding the bytes " EI ", and an image mask of the font's
// resources) stay Type 3 fonts of those glyphs:
// their text is text, each glyph's procedure is in the file once and the
// pages hold neither outlines nor images; the file reads and draws like
// its input.
TEST_F(PrintDocumentTest, Type3FontsStayFontsOfTheirGlyphs) {
  for (const char* tool : {"pdftotext", "pdftoppm", "gs", "pdffonts", "pdfimages", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  // 16 x 16 masks: a ring, a bar and a block of rows holding " EI ".
  auto mask = [](int kind) {
    std::string rows;
    for (int y = 0; y < 16; ++y) {
      for (int half = 0; half < 2; ++half) {
        uint8_t bits = 0;
        for (int b = 0; b < 8; ++b) {
          const int x = 8 * half + b;
          const bool ink = kind == 0   ? std::abs(x - 8) + std::abs(y - 8) < 7 && std::abs(x - 8) + std::abs(y - 8) > 3
                           : kind == 1 ? x >= 6 && x < 10
                                       : false;
          bits |= static_cast<uint8_t>(ink ? 0x80 >> b : 0);
        }
        rows.push_back(static_cast<char>(bits));
      }
    }
    if (kind == 2) {
      for (int y = 4; y < 12; ++y) rows.replace(2 * y, 2, y % 2 ? " E" : "I ");
    }
    return "500 0 0 0 500 500 d1 q 500 0 0 500 0 0 cm BI /W 16 /H 16 /IM true /BPC 1 ID " + rows + " EI Q";
  };
  const std::string drawn[] = {"600 0 d0 100 0 m 500 0 l 300 600 l h f",
                               "600 0 d0 100 0 m 500 0 l 500 600 l 100 600 l h 200 100 m 200 500 l 400 500 l "
                               "400 100 l h f",
                               "600 0 50 0 550 650 d1 50 0 m 550 650 l 50 650 l h f"};
  const std::string pdf = dir_.Child("type3-kinds.pdf");
  // Code 100 draws glyph a too.
  auto font = [](int first, const std::string& resources) {
    const std::string n = std::to_string(first);
    return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 600] /FontMatrix [0.001 0 0 0.001 0 0] "
           "/CharProcs << /a " + n + " 0 R /b " + std::to_string(first + 1) + " 0 R /c " +
           std::to_string(first + 2) + " 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b /c /a] >> "
           "/FirstChar 97 /LastChar 100 /Widths [600 600 600 600] " + resources + ">>";
  };
  const std::string bar = mask(1);
  const size_t rows = bar.find(" ID ") + 4;
  // Objects: catalog, pages, two pages with their contents (3 to 6), the
  // bitmap font and its glyphs (7 to 10), the drawn font and its glyphs
  // (11 to 14), the bar as an image mask (15).
  WriteAll(pdf, MakePdf({{"0 0 300 300", "0 0.4 0 rg BT /B 24 Tf 20 250 Td (abc cab) Tj 0 -40 Td (bcad) Tj ET"},
                         {"0 0 300 300", "0.5 0 0 rg BT /D 30 Tf 20 200 Td (abc bac) Tj ET "
                                         "BT /D 12 Tf 20 100 Td (cab) Tj ET"}},
                        "/Resources << /Font << /B 7 0 R /D 11 0 R >> >>",
                        {font(8, "/Resources << /XObject << /Bar 15 0 R >> >> "), StreamObject("", mask(0)),
                         StreamObject("", "500 0 0 0 500 500 d1 q 500 0 0 500 0 0 cm /Bar Do Q"),
                         StreamObject("", mask(2)), font(12, ""), StreamObject("", drawn[0]),
                         StreamObject("", drawn[1]), StreamObject("", drawn[2]),
                         StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ImageMask true",
                                      bar.substr(rows, 32))},
                        std::string(), true));
  const std::string out = dir_.Child("type3-kinds-out.pdf");
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  const std::string fonts = fvtest::RunTool({"pdffonts", out}).output;
  EXPECT_EQ(Count(fonts, "Type 3"), 2) << fonts;
  // No image at all: the masks are the glyphs' own.
  const std::string images = fvtest::RunTool({"pdfimages", "-list", out}).output;
  EXPECT_EQ(Count(images, "\n"), 2) << images;
  for (int page : {1, 2}) {
    const std::string text = fvtest::RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page),
                                              out, "-"}).output;
    const std::string source = fvtest::RunTool({"pdftotext", "-f", std::to_string(page), "-l",
                                                std::to_string(page), pdf, "-"}).output;
    EXPECT_EQ(text, source) << "page " << page;
    // Text lands on the printer's pixels: edges of glyphs drawn without
    // smoothing may move by one.
    for (const char* renderer : {"pdftoppm", "gs"}) {
      const Difference d = Compare(out, pdf, renderer, page);
      EXPECT_GT(d.ink, 0) << renderer << " page " << page;
      EXPECT_LT(d.off, 0.01) << renderer << " page " << page;
    }
  }
  // Each procedure once, as the source has it; the pages only show text.
  const std::string plain = fvtest::RunTool({"qpdf", "--qdf", "--object-streams=disable", out, "-"}).output;
  EXPECT_EQ(Count(plain, "/IM true /BPC 1 ID "), 2);
  EXPECT_EQ(Count(plain, "BI /W 16 /H 16 /IM true ID "), 1);
  EXPECT_EQ(Count(plain, "/Bar"), 0);
  EXPECT_EQ(Count(plain, "300 600 l h f"), 1);
  // Every glyph has a name of its own in each font: /CharProcs keys are
  // unique.
  const std::string written = ReadAll(out);
  for (size_t at = written.find("/CharProcs <<"); at != std::string::npos;
       at = written.find("/CharProcs <<", at + 1)) {
    std::set<std::string> keys;
    const std::string dict = written.substr(at + 13, written.find(">>", at) - at - 13);
    for (size_t k = dict.find('/'); k != std::string::npos; k = dict.find('/', k + 1))
      EXPECT_TRUE(keys.insert(dict.substr(k, dict.find(' ', k) - k)).second) << dict;
  }
  // The glyph that reaches above the font's box grows it: readers that
  // cache glyphs by it take the glyph without complaint.
  EXPECT_NE(plain.find("/FontBBox [\n    0\n    0\n    600\n    650\n  ]"), std::string::npos) << plain;
  const fvtest::ToolResult drawn2 = fvtest::RunTool({"pdftoppm", "-r", "72", "-f", "2", "-l", "2", out, dir_.Child("p")});
  EXPECT_EQ(drawn2.output, "");
  const PrintedContent content = ContentOf(out);
  EXPECT_EQ(content.forms, 0);
  for (const char* word : {"re", "c", "f", "Do", "BI"}) EXPECT_EQ(content.pageTokens.count(word), 0u) << word;
}

// An embedded Type 1 font is printed as a Type 1 font (its subset program,
// with the private part in hexadecimal) that Ghostscript, poppler and MuPDF
// draw and read, its
// ligature glyph mapped to its letters
// (Ghostscript 10.0's text device reads such two-letter entries with their
// bytes swapped, as it does for its own output: only poppler and MuPDF are
// asked for the letters).
TEST_F(PrintDocumentTest, Type1FontsAndLigaturesReadInEveryReader) {
  for (const char* tool : {"pdffonts", "pdftotext", "mutool", "pdftoppm", "gs"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string path = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  const std::string program = ReadAll(path);
  // A PFA program: clear text to "eexec" and its line end, the encrypted
  // part, then the 512 zeros and cleartomark.
  size_t clearEnd = program.find("eexec");
  ASSERT_NE(clearEnd, std::string::npos);
  clearEnd += 5;
  while (clearEnd < program.size() && (program[clearEnd] == '\r' || program[clearEnd] == '\n')) ++clearEnd;
  const size_t trailer = program.find("0000000000", clearEnd);
  ASSERT_NE(trailer, std::string::npos);
  CFX_Font face;
  ASSERT_TRUE(face.LoadFile(CFX_ByteString(path.c_str())));
  std::string widths;
  for (int code = 1; code <= 126; ++code) {
    const int glyph = face.GetGlyphIndexFromUnicode(code == 1 ? 0xFB01 : code);
    widths += std::to_string(code == 1 || code >= 32 ? face.GetGlyphWidth(glyph) : 0) + " ";
  }
  const std::string pdf = dir_.Child("type1.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 792", "BT /T1 24 Tf 20 700 Td (The speci\\001ed file) Tj "
                                         "0 -40 Td (was \\001ne) Tj ET"}},
                        "/Resources << /Font << /T1 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /FirstChar 1 "
                         "/LastChar 126 /Widths [" + widths + "] /Encoding << /BaseEncoding "
                         "/WinAnsiEncoding /Differences [1 /fi] >> /FontDescriptor 6 0 R "
                         "/ToUnicode 8 0 R >>",
                         "<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 32 "
                         "/FontBBox [-210 -299 1032 1075] /ItalicAngle 0 /Ascent 729 /Descent -218 "
                         "/CapHeight 729 /StemV 85 /FontFile 7 0 R >>",
                         StreamObject("/Length1 " + std::to_string(clearEnd) + " /Length2 " +
                                          std::to_string(trailer - clearEnd) + " /Length3 " +
                                          std::to_string(program.size() - trailer),
                                      program),
                         StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                          "/CMapName /L def 1 begincodespacerange <00> <FF> "
                                          "endcodespacerange 1 beginbfchar <01> <00660069> endbfchar "
                                          "endcmap CMapName currentdict /CMap defineresource pop end end")}));
  ASSERT_NE(fvtest::PdfToText(pdf).output.find("specified"), std::string::npos);
  const std::string output = dir_.Child("type1-out.pdf");
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", output});
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+NimbusSans-Regular +Type 1 +Custom +yes yes yes)")))
      << fonts.output;
  const fvtest::ToolResult poppler = fvtest::RunTool({"pdftotext", output, "-"});
  EXPECT_EQ(poppler.output.find("Mismatch"), std::string::npos) << poppler.output;
  const std::string mupdf = fvtest::RunTool({"mutool", "draw", "-q", "-F", "txt", output}).output;
  for (const std::string& text : {poppler.output, mupdf}) {
    for (const char* words : {"The specified file", "was fine"})
      EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  }
  const std::string ghostscript = fvtest::GhostscriptText(output).output;
  for (const char* words : {"The speci", "ed file", "was "})
    EXPECT_NE(ghostscript.find(words), std::string::npos) << words << "\n" << ghostscript;
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
}

// A line of text in a font of the system, embedded whole in the document
// (TrueType and Type 1 programs as files hold them) or not embedded (a
// standard font the printer draws through the face that stands in for it),
// comes out as a subset every reader takes: a CID TrueType font whose
// program holds the tables a renderer needs in their order, or a Type 1
// font whose three lengths cover its program; the words and pixels stay.
TEST_F(PrintDocumentTest, SystemFontsPrintAsSubsetsEveryReaderTakes) {
  for (const char* tool : {"pdffonts", "pdftotext", "mutool", "pdftoppm", "gs", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  struct Case {
    const char* what;
    std::string file;  // empty: not embedded
    const char* baseFont;
    const char* printed;  // pdffonts' name, type and encoding
    std::vector<std::string> tables;
  };
  const std::vector<std::string> trueType = {"glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "cvt ",
                                             "fpgm", "prep"};
  const Case cases[] = {
      {"TrueType sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "LiberationSans",
       R"(\+LiberationSans +CID TrueType +Identity-H)", trueType},
      {"TrueType mono bold", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf", "LiberationMono-Bold",
       R"(\+LiberationMono-Bold +CID TrueType +Identity-H)", trueType},
      {"Type 1 with a binary private part", "/usr/share/fonts/type1/urw-base35/P052-Roman.t1", "P052-Roman",
       R"(\+P052-Roman +Type 1 +Custom)", {}},
      {"standard font not embedded", "", "Helvetica", R"(\+\S+ +CID TrueType +Identity-H)", trueType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> objects = {std::string("<< /Type /Font /Subtype /") +
                                        (c.file.find(".ttf") != std::string::npos ? "TrueType" : "Type1") +
                                        " /BaseFont /" + c.baseFont + " /Encoding /WinAnsiEncoding" +
                                        (c.file.empty() ? "" : " /FontDescriptor 6 0 R") + " >>"};
    if (!c.file.empty()) {
      const std::string program = ReadAll(c.file);
      std::string lengths = "/Length1 " + std::to_string(program.size());
      const bool type1 = c.file.find(".t1") != std::string::npos;
      if (type1) {
        size_t clearEnd = program.find("eexec") + 5;
        while (program[clearEnd] == '\r' || program[clearEnd] == '\n') ++clearEnd;
        const size_t zeros = program.find(std::string(64, '0'), clearEnd);
        ASSERT_NE(zeros, std::string::npos);
        lengths = "/Length1 " + std::to_string(clearEnd) + " /Length2 " + std::to_string(zeros - clearEnd) +
                  " /Length3 " + std::to_string(program.size() - zeros);
      }
      objects.push_back(std::string("<< /Type /FontDescriptor /FontName /") + c.baseFont +
                        " /Flags 32 /FontBBox [-200 -300 1200 1000] /ItalicAngle 0 /Ascent 900 /Descent -210 "
                        "/CapHeight 700 /StemV 80 " + (type1 ? "/FontFile" : "/FontFile2") + " 7 0 R >>");
      objects.push_back(StreamObject(lengths, program));
    }
    const std::string pdf = dir_.Child("font.pdf"), output = dir_.Child("font-out.pdf");
    WriteAll(pdf, MakePdf({{"0 0 612 792", "BT /F1 22 Tf 20 700 Td (Quick brown fox: \351t\351 \305ngstr\366m 2047) Tj ET"}},
                          "/Resources << /Font << /F1 5 0 R >> >>", objects));
    ASSERT_EQ(Print(pdf, output), 0) << err_.str();
    ExpectValid(output);
    const std::string fonts = fvtest::RunTool({"pdffonts", output}).output;
    EXPECT_TRUE(std::regex_search(fonts, std::regex(std::string(c.printed) + " +yes yes yes"))) << fonts;
    EXPECT_EQ(Words(output), Words(pdf));
    EXPECT_EQ(fvtest::RunTool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", output}).output, "");
    const fvtest::ToolResult mupdf = fvtest::RunTool({"mutool", "draw", "-q", "-o", dir_.Child("m.pnm"), output});
    EXPECT_EQ(std::regex_replace(mupdf.output, std::regex("warning: ICC support is not available\n"), ""), "");
    for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
      const Difference d = Compare(output, pdf, renderer);
      EXPECT_GT(d.ink, 0) << renderer;
      EXPECT_LT(d.off, 0.01) << renderer;
    }
    // The printed program, decoded.
    const std::string qdf = dir_.Child("font-qdf.pdf");
    ASSERT_EQ(fvtest::RunTool({"qpdf", "--qdf", "--object-streams=disable", output, qdf}).status, 0);
    const std::string plain = ReadAll(qdf);
    std::smatch file;
    ASSERT_TRUE(std::regex_search(plain, file, std::regex(R"(/FontFile2? (\d+) 0 R)")));
    const std::string number = file[1].str();
    const std::string program =
        fvtest::RunTool({"qpdf", "--show-object=" + number, "--filtered-stream-data", qdf}).output;
    const std::string dict = fvtest::RunTool({"qpdf", "--show-object=" + number, qdf}).output;
    auto length = [&](const char* key) {
      std::smatch m;
      return std::regex_search(dict, m, std::regex(std::string(key) + R"( (\d+))")) ? std::stoul(m[1].str()) : 0ul;
    };
    if (c.tables.empty()) {
      // Clear text to eexec, the hexadecimal private part, the trailer.
      const unsigned long l1 = length("/Length1"), l2 = length("/Length2"), l3 = length("/Length3");
      ASSERT_EQ(l1 + l2 + l3, program.size()) << dict;
      EXPECT_EQ(program.rfind("eexec", l1), l1 - 6);
      EXPECT_EQ(program[l1], '\n');
      EXPECT_EQ(program.find_first_not_of("0123456789abcdef", l1 + 1), l1 + l2);
      EXPECT_EQ(program.substr(l1 + l2, 66), "\n" + std::string(64, '0') + "\n");
      continue;
    }
    EXPECT_EQ(length("/Length1"), program.size()) << dict;
    ASSERT_GT(program.size(), 12u);
    auto u16 = [&](size_t at) { return (static_cast<uint8_t>(program[at]) << 8) | static_cast<uint8_t>(program[at + 1]); };
    std::vector<std::string> tags;
    for (int i = 0; i < u16(4) && 12 + 16 * i + 4 <= static_cast<int>(program.size()); ++i)
      tags.push_back(program.substr(12 + 16 * i, 4));
    EXPECT_EQ(tags, c.tables);
  }
}

// The CFF program of an OpenType font file (its "CFF " table); empty when
// it has none.
std::string CffTableOf(const std::string& otf) {
  auto u16 = [&](size_t at) { return (static_cast<unsigned char>(otf[at]) << 8) | static_cast<unsigned char>(otf[at + 1]); };
  auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); };
  if (otf.size() < 12) return {};
  for (size_t i = 0, n = u16(4); i < n && 28 + 16 * i <= otf.size(); ++i) {
    const size_t record = 12 + 16 * i;
    if (otf.compare(record, 4, "CFF ") == 0 && u32(record + 8) + u32(record + 12) <= otf.size())
      return otf.substr(u32(record + 8), u32(record + 12));
  }
  return {};
}

// A simple font over a bare CFF program (FontFile3 /Type1C) whose codes
// name glyphs through /Differences; objects 5 to 7 (8 with a ToUnicode).
std::vector<std::string> CffFontObjects(const std::string& cff, const std::string& differences,
                                        const std::string& toUnicode = std::string()) {
  std::string widths;
  for (int code = 1; code <= 126; ++code) widths += "556 ";
  std::vector<std::string> objects = {
      "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+NimbusSans-Regular /FirstChar 1 /LastChar 126 "
      "/Widths [" + widths + "] /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" +
          differences + "] >> /FontDescriptor 6 0 R" + (toUnicode.empty() ? "" : " /ToUnicode 8 0 R") + " >>",
      "<< /Type /FontDescriptor /FontName /ABCDEF+NimbusSans-Regular /Flags 32 /FontBBox [-210 -299 1032 1075] "
      "/ItalicAngle 0 /Ascent 729 /Descent -218 /CapHeight 729 /StemV 85 /FontFile3 7 0 R >>",
      StreamObject("/Subtype /Type1C", cff)};
  if (!toUnicode.empty())
    objects.push_back(StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                                       "/CMapName /L def 1 begincodespacerange <00> <FF> endcodespacerange " +
                                           toUnicode + " endcmap CMapName currentdict /CMap defineresource pop end end"));
  return objects;
}

// A Type 1 font (as TeX embeds them) with glyphs "a", "b", "space" and two
// that no reader knows the characters of, with the encoding `differences`.
// A simple font's /Widths from FIRST to LAST: the given widths by code, 0
// for the others.
std::string Type3Widths(const std::map<int, int>& widths, int first, int last) {
  std::string out;
  for (int code = first; code <= last; ++code) {
    if (code > first) out += ' ';
    out += std::to_string(widths.count(code) ? widths.at(code) : 0);
  }
  return out;
}

std::vector<std::string> Type1FontObjects(const std::string& differences) {
  using namespace font_test;
  auto box = [](int width) {
    return std::vector<int>{0, width, kHsbw, 50, 0, kRMoveTo, width - 100, 0, kRLineTo, 0, 400, kRLineTo,
                            kClosePath, kEndChar};
  };
  Type1Spec spec;
  spec.glyphs = {{".notdef", {0, 500, kHsbw, kEndChar}}, {"a", box(500)}, {"b", box(520)},
                 {"noteheads.s2", box(300)}, {"flags.d3", box(260)},
                 {"space", {0, 250, kHsbw, kEndChar}}};
  const std::vector<uint8_t> program = MakeType1(spec);
  const std::string bytes(program.begin(), program.end());
  const size_t eexec = bytes.find("eexec\n") + 6, zeros = bytes.find(std::string(64, '0'));
  std::string widths = "300 260 ";
  for (int code = 3; code <= 96; ++code) widths += code == 32 ? "250 " : "0 ";
  return {"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+TestType1 /FirstChar 1 /LastChar 98 "
          "/Widths [" + widths + "500 520] /Encoding << /Type /Encoding /Differences [" + differences +
              "] >> /FontDescriptor 6 0 R >>",
          "<< /Type /FontDescriptor /FontName /ABCDEF+TestType1 /Flags 4 /FontBBox [0 0 1000 1000] "
          "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>",
          StreamObject("/Length1 " + std::to_string(eexec) + " /Length2 " + std::to_string(zeros - eexec) +
                           " /Length3 " + std::to_string(bytes.size() - zeros),
                       bytes)};
}

// An Identity-H CID TrueType font over `program` (objects 5 to 8), its
// glyphs 600 units wide; with a ToUnicode map of `toUnicode` (bfchar
// lines) as object 9.
std::vector<std::string> CidTrueTypeObjects(const std::vector<uint8_t>& program,
                                            const std::string& toUnicode = std::string()) {
  std::vector<std::string> objects = {
      "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+TestMath /Encoding /Identity-H /DescendantFonts [6 0 R]" +
          std::string(toUnicode.empty() ? "" : " /ToUnicode 9 0 R") + " >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+TestMath /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity /DW 600 /FontDescriptor 7 0 R >>",
      "<< /Type /FontDescriptor /FontName /ABCDEF+TestMath /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
      "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
      StreamObject("/Length1 " + std::to_string(program.size()), std::string(program.begin(), program.end()))};
  if (!toUnicode.empty())
    objects.push_back(StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                                       "1 begincodespacerange <0000> <FFFF> endcodespacerange " +
                                           toUnicode + " endcmap CMapName currentdict /CMap defineresource pop end end"));
  return objects;
}

// The printed text reads word for word as the printed document does, in
// the cases where it did not: character spacing and kerning that became
// spaces ("Powered b y"), a glyph that stands for two letters ("a achment"),
// glyphs without text that became U+FFFD or blanks (readers read them by
// their codes, in the printed file as in the document), and characters the
// substitute Symbol face lacks (a face of the system that has them draws
// them). No control character or U+FFFD is made up for glyphs with text.
TEST_F(PrintDocumentTest, PrintedTextReadsAsTheDocument) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string cff = CffTableOf(ReadAll("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
  ASSERT_FALSE(cff.empty());
  const std::string helvetica = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                "/Encoding /WinAnsiEncoding >> /S << /Type /Font /Subtype /Type1 "
                                "/BaseFont /Symbol >> >> >>";
  font_test::TrueTypeSpec cmapFont, plainFont;
  cmapFont.cmap = true;
  plainFont.glyphs = 120;
  struct Case {
    const char* what;
    std::string content, resources;
    std::vector<std::string> objects;
    std::vector<std::string> words;
  } cases[] = {
      {"character spacing and kerning",
       "BT /F1 8 Tf 0.4 Tc 20 150 Td (Powered by TCPDF \\(www.tcpdf.org\\)) Tj ET "
       "BT /F1 8 Tf 20 120 Td [(P) -60 (o) -60 (w) -60 (e) -60 (r) -60 (e) -60 (d) -60 ( ) (b) -60 (y)] TJ ET "
       "BT /F1 10 Tf 20 90 Td [(word) -333 (gap) -40 (s)] TJ ET",
       helvetica, {}, {"Powered", "by", "TCPDF", "www", "tcpdf", "org", "Powered", "by", "word", "gaps"}},
      {"a glyph for two letters",
       "BT /F1 24 Tf 20 100 Td (a\\001achment test) Tj ET", "/Resources << /Font << /F1 5 0 R >> >>",
       CffFontObjects(cff, "1 /t", "1 beginbfchar <01> <00740074> endbfchar"), {"attachment", "test"}},
      {"glyphs without text",
       "BT /F1 24 Tf 20 100 Td (ab \\001\\002 ab \\002) Tj ET", "/Resources << /Font << /F1 5 0 R >> >>",
       Type1FontObjects("1 /noteheads.s2 /flags.d3 32 /space 97 /a /b"), {"ab", "\x01\x02", "ab", "\x02"}},
      // Type 3 glyphs named as no reader knows (as TeX's bitmap fonts name
      // them), one the document maps to a control character: readers read
      // them by their codes, or as that character.
      {"Type 3 glyphs without text",
       "BT /F1 24 Tf 20 100 Td (ab \\001\\002 ab \\100) Tj ET", "/Resources << /Font << /F1 5 0 R >> >>",
       {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /a 6 0 R /b 6 0 R /AG 7 0 R /A2 7 0 R /BS 7 0 R /space 8 0 R >> "
        "/Encoding << /Type /Encoding /Differences [1 /AG /A2 32 /space 64 /BS 97 /a /b] >> /FirstChar 1 "
        "/LastChar 98 /Widths [" + Type3Widths({{1, 400}, {2, 400}, {32, 250}, {64, 400}, {97, 500}, {98, 500}}, 1, 98) +
        "] /ToUnicode 9 0 R >>",
        StreamObject("", "500 0 0 0 450 500 d1 50 0 400 500 re f"),
        StreamObject("", "400 0 0 -100 350 300 d1 50 -100 300 400 re f"), StreamObject("", "250 0 d0"),
        StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T3 def "
                         "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <40> <0008> endbfchar "
                         "endcmap CMapName currentdict /CMap defineresource pop end end")},
       {"ab", "\x01\x02", "ab", "\x08"}},
      {"characters the substitute Symbol face lacks",
       "BT /S 20 Tf 20 100 Td (\\260m\\261W\\161) Tj ET", helvetica, {}, {}},
      // A font program that is a collection whose faces' full names are not
      // the font's name: the face the document draws is embedded, with its
      // widths (without them the glyphs stood apart as words).
      {"a font collection",
       "BT /F1 20 Tf 20 100 Td [<000100020003> -1500 <00030002>] TJ ET", "/Resources << /Font << /F1 5 0 R >> >>",
       CidTrueTypeObjects(font_test::MakeCollection({font_test::MakeTrueType(cmapFont), font_test::MakeTrueType(cmapFont)}),
                          "3 beginbfchar <0001> <2218> <0002> <2220> <0003> <22A5> endbfchar"),
       {}},
      // Type 3 glyphs named by their character codes ("C6d" reads as "m"),
      // placed piece by piece as by the document, 0.96 pt apart: readers
      // size the text by its "m", so the printed font's em is sized so too
      // (by its first named glyph, the narrow space, the pieces read apart).
      {"Type 3 glyphs named by their codes",
       "BT /F1 0.24 Tf 1 0 0 1 192.24 100 Tm (P) Tj 1 0 0 1 201.84 100 Tm (ro) Tj 1 0 0 1 215.52 100 Tm (p) Tj "
       "1 0 0 1 223.92 100 Tm (e) Tj 1 0 0 1 232.32 100 Tm (r) Tj 1 0 0 1 237.6 100 Tm (t) Tj "
       "1 0 0 1 241.92 100 Tm (y) Tj ET",
       "/Resources << /Font << /F1 5 0 R >> >>",
       {"<< /Type /Font /Subtype /Type3 /FontBBox [0 -14 64 58] /FontMatrix [1 0 0 1 0 0] /CharProcs << /C20 6 0 R "
        "/C50 7 0 R /C65 7 0 R /C6d 7 0 R /C6f 7 0 R /C70 7 0 R /C72 7 0 R /C74 7 0 R /C79 7 0 R >> "
        "/Encoding << /Type /Encoding /Differences [32 /C20 80 /C50 101 /C65 109 /C6d 111 /C6f /C70 114 /C72 116 "
        "/C74 121 /C79] >> /FirstChar 32 /LastChar 121 /Widths [" +
        Type3Widths({{32, 16}, {80, 37}, {101, 31}, {109, 50}, {111, 34}, {112, 34}, {114, 22}, {116, 18}, {121, 31}},
                    32, 121) + "] >>",
        StreamObject("", "16 0 d0"), StreamObject("", "30 0 0 0 30 40 d1 0 0 30 40 re f")},
       {"Property"}},
      // Glyphs of a CID font that the document gives no text (no ToUnicode,
      // no character map): readers read their codes, which the printed
      // font keeps (its glyph indices are others).
      {"CID glyphs without text",
       "BT /F1 20 Tf 20 100 Td [<00480049> -1500 <004A00480049>] TJ ET", "/Resources << /Font << /F1 5 0 R >> >>",
       CidTrueTypeObjects(font_test::MakeTrueType(plainFont)), {}},
      // Arial named without its program, its codes the CIDs of Arial's
      // glyphs (Identity-H, no ToUnicode): the substitute of Arial's glyph
      // order draws them, and they read as its characters.
      {"a TrueType CID font without its program",
       "BT /F1 14 Tf 20 100 Td <002B0048004F004F00520003003A00520055004F0047> Tj ET",
       "/Resources << /Font << /F1 5 0 R >> >>",
       {"<< /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /W [3 [278] 43 [722] 58 [944] 71 [556 556] "
        "79 [222] 82 [556] 85 [333]] >>",
        "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [-665 -325 2000 1040] /ItalicAngle 0 "
        "/Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>"},
       {"Hello", "World"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = dir_.Child("text.pdf"), output = dir_.Child("text-out.pdf");
    WriteAll(pdf, MakePdf({{"0 0 400 200", c.content}}, c.resources, c.objects));
    // The words the document reads as (its glyphs without text read as
    // nothing rather than as their codes).
    std::map<std::string, int> expected = Words(pdf);
    const bool controls = std::any_of(c.words.begin(), c.words.end(), [](const std::string& w) {
      return static_cast<unsigned char>(w[0]) < 0x20;
    });
    if (!c.words.empty()) {
      // The document reads as the case says (its unnamed glyphs by their codes).
      expected.clear();
      for (const std::string& w : c.words) ++expected[w];
      if (controls) {
        EXPECT_EQ(Words(pdf), expected);
      }
    }
    ASSERT_EQ(Print(pdf, output), 0) << err_.str();
    ExpectValid(output);
    EXPECT_EQ(Words(output), expected);
    const std::string text = fvtest::RunTool({"pdftotext", "-q", output, "-"}).output;
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
    if (!controls) {
      EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 && ch != '\n' && ch != '\f';
      })) << text;
    }
  }
}

// Two fonts a document names alike ("NAEWGW+Calibri", two subsets of one
// font) drawing the same codes: two programs in the printed file, each
// named with a subset tag of its own.
TEST_F(PrintDocumentTest, FontsOfOneNameGetSubsetTagsOfTheirOwn) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  auto font = [](int first, int glyphs) {
    font_test::TrueTypeSpec spec;
    spec.glyphs = glyphs;
    const std::vector<uint8_t> program = font_test::MakeTrueType(spec);
    auto ref = [&](int k) { return std::to_string(first + k) + " 0 R"; };
    return std::vector<std::string>{
        "<< /Type /Font /Subtype /Type0 /BaseFont /NAEWGW+Calibri /Encoding /Identity-H /DescendantFonts [" + ref(1) +
            "] /ToUnicode " + ref(4) + " >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /NAEWGW+Calibri /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity /DW 600 /FontDescriptor " + ref(2) + " >>",
        "<< /Type /FontDescriptor /FontName /NAEWGW+Calibri /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
        "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 " + ref(3) + " >>",
        StreamObject("/Length1 " + std::to_string(program.size()), std::string(program.begin(), program.end())),
        StreamObject("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
                         "1 begincodespacerange <0000> <FFFF> endcodespacerange 2 beginbfchar <0001> <0041> "
                         "<0002> <0042> endbfchar endcmap CMapName currentdict /CMap defineresource pop end end")};
  };
  std::vector<std::string> objects = font(5, 10);
  for (const std::string& o : font(10, 12)) objects.push_back(o);
  const std::string pdf = dir_.Child("names.pdf"), out = dir_.Child("names-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 100", "BT /F1 20 Tf 20 60 Td <00010002> Tj ET BT /F2 20 Tf 20 20 Td <00010002> Tj ET"}},
                        "/Resources << /Font << /F1 5 0 R /F2 10 0 R >> >>", objects));
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  const std::string listing = fvtest::RunTool({"pdffonts", out}).output;
  static const std::regex tagged(R"(([A-Z]{6})\+Calibri +CID TrueType +Identity-H +yes +yes)");
  std::set<std::string> tags;
  int fonts = 0;
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), tagged); it != std::sregex_iterator(); ++it, ++fonts)
    tags.insert((*it)[1].str());
  EXPECT_EQ(fonts, 2) << listing;
  EXPECT_EQ(tags.size(), 2u) << listing;
}

// A TrueType CID font named without its program whose widths are not the
// substitute's advances of those glyph indices (a font of another glyph
// order): its codes are not taken for the substitute's glyphs, which would
// print and read as other letters.
TEST_F(PrintDocumentTest, CidFontsOfAnotherGlyphOrderAreNotMisread) {
  const std::string pdf = dir_.Child("order.pdf"), out = dir_.Child("order-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 100", "BT /F1 14 Tf 20 50 Td <002B0048004F004F0052> Tj ET"}},
                        "/Resources << /Font << /F1 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type0 /BaseFont /Arial /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
                         "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Arial /CIDSystemInfo << /Registry (Adobe) "
                         "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R "
                         "/W [43 [420] 72 [880] 79 [640] 82 [310]] >>",
                         "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [-665 -325 2000 1040] "
                         "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>"}));
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  const std::string text = fvtest::RunTool({"pdftotext", "-q", out, "-"}).output;
  EXPECT_EQ(text.find("Hello"), std::string::npos) << text;
}

// Standard fonts a document names without embedding them: with "Embed
// nonstandard fonts" they are named again, not embedded, where the
// substitute's glyphs have the standard fonts' widths; letters beyond
// WinAnsi and glyphs of other widths go in a subset. The default embeds
// every font.
TEST_F(PrintDocumentTest, StandardFontsStayNamedWhenOnlyNonstandardFontsAreEmbedded) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::string content =
      "BT /F1 12 Tf 20 160 Td (Hello standard fonts) Tj ET "
      "BT /F2 12 Tf 20 130 Td (Times Roman text) Tj ET "
      "BT /F3 12 Tf 20 100 Td (\\101\\102) Tj ET "
      "BT /F4 12 Tf 20 70 Td (Wide letters) Tj ET";
  const std::string resources =
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
      "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> "
      "/F3 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding << /Differences [65 /Lslash /zcaron] >> >> "
      "/F4 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Oblique /FirstChar 32 /LastChar 122 /Widths [" +
      [] {
        std::string widths;
        for (int c = 32; c <= 122; ++c) widths += "900 ";
        return widths;
      }() + "] >> >> >>";
  const std::string pdf = dir_.Child("standard.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 200", content}}, resources));
  struct Case {
    DWORD mode;
    // pdffonts lines: name (without a subset tag) and "emb" column.
    std::vector<std::pair<std::string, std::string>> fonts;
  } cases[] = {
      // "\\102" is zcaron, in WinAnsi; Lslash is not.
      {3,
       {{"Helvetica", "no"}, {"Times-Roman", "no"}, {"Helvetica-Bold", "no"}, {"Arial Bold", "yes"}, {"Arial Italic", "yes"}}},
      {2, {{"Arial", "yes"}, {"Times New Roman", "yes"}, {"Arial Bold", "yes"}, {"Arial Italic", "yes"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUserDword(u"FontEmbed", c.mode);
    const std::string out = dir_.Child("standard-" + std::to_string(c.mode) + ".pdf");
    ASSERT_EQ(Print(pdf, out), 0) << err_.str();
    ExpectValid(out);
    const std::string listing = fvtest::RunTool({"pdffonts", out}).output;
    std::set<std::pair<std::string, std::string>> fonts;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::vector<std::string> parts;
      for (std::string w; words >> w;) parts.push_back(w);
      if (parts.size() < 7) continue;
      // The name runs up to the type column (it may hold blanks).
      std::string name;
      size_t k = 0;
      for (; k < parts.size() && parts[k] != "Type" && parts[k] != "CID" && parts[k] != "TrueType"; ++k)
        name += (name.empty() ? "" : " ") + parts[k];
      if (name.size() > 7 && name[6] == '+') name.erase(0, 7);
      const size_t emb = parts.size() - 5;
      fonts.emplace(name, parts[emb]);
    }
    const std::set<std::pair<std::string, std::string>> expected(c.fonts.begin(), c.fonts.end());
    EXPECT_EQ(fonts, expected) << listing;
    const std::map<std::string, int> words = Words(out);
    for (const char* word : {"Hello", "standard", "fonts", "Times", "Roman", "text", "\xC5\x81\xC5\xBE", "Wide",
                             "letters"})
      EXPECT_EQ(words.count(word), 1u) << word;
  }
}

// Words of a page smaller than any paper (200 x 50 pt) stay where the
// document spaces them, however it does: word and character spacing,
// horizontal scaling, numbers in TJ arrays, a scaled text matrix, the "
// operator. Each word as pdftotext places it, left and right edges within
// a point of the document's, the last one on the page.
TEST_F(PrintDocumentTest, WordsOfANarrowPageKeepTheirPlaces) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  struct Word {
    std::string text;
    double left, right;
  };
  auto wordsOf = [](const std::string& pdf) {
    std::vector<Word> words;
    const std::string boxes = fvtest::RunTool({"pdftotext", "-q", "-bbox", pdf, "-"}).output;
    static const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
      words.push_back(Word{(*it)[3].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    return words;
  };
  const char* const contents[] = {
      "BT /F1 10 Tf 5 20 Td 3 Tw (One two three four five six) Tj ET",
      "BT /F1 10 Tf 5 20 Td 120 Tz 2 Tw (One two three four five) Tj ET",
      "BT /F1 10 Tf 5 20 Td 0.5 Tc 4 Tw (One two three four five) Tj ET",
      "BT /F1 10 Tf 5 20 Td [(One)-900(two)-900(three)-900(four)-900(five)-900(six)-900(seven)] TJ ET",
      "BT /F1 1 Tf 10 0 0 10 5 20 Tm 0.3 Tw (One two three four five six) Tj ET",
      "BT /F1 10 Tf 12 TL 5 40 Td (First line) Tj 4 0.5 (One two three four five six) \" ET",
  };
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    const std::string pdf = dir_.Child("narrow.pdf"), out = dir_.Child("narrow-out.pdf");
    WriteAll(pdf, MakePdf({{"0 0 200 50", content}},
                          "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"));
    ASSERT_EQ(Print(pdf, out), 0) << err_.str();
    const std::vector<Word> expected = wordsOf(pdf), printed = wordsOf(out);
    ASSERT_GE(expected.size(), 5u);
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(printed[i].text, expected[i].text);
      EXPECT_NEAR(printed[i].left, expected[i].left, 1.0) << expected[i].text;
      EXPECT_NEAR(printed[i].right, expected[i].right, 1.0) << expected[i].text;
    }
    EXPECT_LT(printed.back().right, 200.0);
  }
}

// Glyphs and pictures keep their place within a device pixel (positions
// are whole pixels of 1/300 inch, 0.24 pt): a string begins, and a picture's
// edges lie, where the document puts them, not up to 0.12 pt off (readers
// join or split words by such gaps; lines of pictures fall on other pixels).
TEST_F(PrintDocumentTest, GlyphsAndPicturesKeepTheirPlaceWithinAPixel) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  // Each word 0.45 of a pixel past a whole one.
  std::string content;
  const double pixel = 72.0 / 300;
  for (int i = 0; i < 5; ++i)
    content += "BT /F1 10 Tf " + std::to_string((417 + 200 * i + 0.45) * pixel) + " " +
               std::to_string(100 + 20 * i) + " Td (Word" + std::to_string(i) + ") Tj ET ";
  content += "q 40.1 0 0 30.1 400.188 150.108 cm /Im Do Q";
  const std::string pdf = dir_.Child("subpixel.pdf"), output = dir_.Child("subpixel-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 300", content}},
                        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                        "/Encoding /WinAnsiEncoding >> >> /XObject << /Im 5 0 R >> >>",
                        {StreamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8",
                                      std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 12))}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  auto starts = [](const std::string& file) {
    const std::string boxes = fvtest::RunTool({"pdftotext", "-bbox", file, "-"}).output;
    std::map<std::string, double> x;
    static const std::regex word(R"re(<word xMin="([0-9.]+)"[^>]*>(Word\d)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
      x[(*it)[2].str()] = std::stod((*it)[1].str());
    return x;
  };
  const std::map<std::string, double> expected = starts(pdf), printed = starts(output);
  ASSERT_EQ(expected.size(), 5u);
  ASSERT_EQ(printed.size(), 5u);
  for (const auto& [word, x] : expected) EXPECT_NEAR(printed.at(word), x, 0.03) << word;
  // The picture's place and size as MuPDF draws it.
  auto placement = [](const std::string& file) {
    const std::string trace = fvtest::RunTool({"mutool", "trace", file}).output;
    std::smatch m;
    std::vector<double> values;
    if (std::regex_search(trace, m, std::regex(R"re(<fill_image [^>]*transform="([^"]+)")re"))) {
      std::istringstream in(m[1].str());
      for (double v; in >> v;) values.push_back(v);
    }
    return values;
  };
  const std::vector<double> source = placement(pdf), placed = placement(output);
  ASSERT_EQ(source.size(), 6u);
  ASSERT_EQ(placed.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(placed[i], source[i], 0.03) << i;
}

// A CFF font (here a subset-named one carrying its whole program, as files
// do) is subset like TrueType and Type 1 fonts: the printed program is a
// small part of it, and the page reads and draws as before.
TEST_F(PrintDocumentTest, CffFontsAreSubset) {
  for (const char* tool : {"pdftotext", "pdffonts", "mutool", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string cff = CffTableOf(ReadAll("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
  ASSERT_GT(cff.size(), 40000u);
  const std::string pdf = dir_.Child("cff.pdf"), output = dir_.Child("cff-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 400 200", "BT /F1 24 Tf 20 100 Td (Quick \\305ngstr\\366m fix) Tj ET"}},
                        "/Resources << /Font << /F1 5 0 R >> >>", CffFontObjects(cff, "1 /fi")));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_LT(fs::file_size(output), cff.size() / 4);
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", output});
  EXPECT_TRUE(std::regex_search(fonts.output, std::regex(R"(\+NimbusSans-Regular +Type 1C +Custom +yes yes yes)")))
      << fonts.output;
  EXPECT_EQ(Words(output), Words(pdf));
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
}

// An OpenType (CFF) font embedded in a composite font whose widths are not
// its program's advances, printed from PDF 1.6 on (as a CID-keyed subset
// of its program): the words stay where the document's widths put them,
// as the printed file's widths say.
TEST_F(PrintDocumentTest, OpenTypeFontsKeepTheDocumentsWidths) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  const std::string path = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  CFX_Font face;
  ASSERT_TRUE(face.LoadFile(path.c_str()));
  std::string codes;
  for (char16_t c : std::u16string(u"Wide widths hold")) {
    char hex[8];
    std::snprintf(hex, sizeof(hex), "%04X", static_cast<unsigned>(face.GetGlyphIndexFromUnicode(c)));
    codes += hex;
  }
  const std::string pdf = dir_.Child("otf.pdf"), output = dir_.Child("otf-out.pdf");
  WriteAll(pdf, OnePage("0 0 500 100", "BT /F1 20 Tf 10 40 Td <" + codes + "> Tj ET", "/Font << /F1 5 0 R >>",
                        {"<< /Type /Font /Subtype /Type0 /BaseFont /NimbusSans-Regular /Encoding /Identity-H "
                         "/DescendantFonts [6 0 R] >>",
                         "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NimbusSans-Regular /CIDSystemInfo "
                         "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 900 /FontDescriptor 7 0 R >>",
                         "<< /Type /FontDescriptor /FontName /NimbusSans-Regular /Flags 32 /FontBBox [-210 -299 1032 1075] "
                         "/ItalicAngle 0 /Ascent 729 /Descent -218 /CapHeight 729 /StemV 85 /FontFile3 8 0 R >>",
                         StreamObject("/Subtype /OpenType", ReadAll(path))}));
  SetUserDword(u"PDFVersion", 16);
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  // Each glyph 18 points wide: the words begin 5 and 12 glyphs on.
  const std::string xml = fvtest::RunTool({"pdftotext", "-q", "-bbox", output, "-"}).output;
  static const std::regex word(R"re(<word xMin="([\d.]+)")re");
  std::vector<double> lefts;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
    lefts.push_back(std::stod((*it)[1].str()));
  ASSERT_EQ(lefts.size(), 3u) << xml;
  EXPECT_NEAR(lefts[0], 10, 0.5);
  EXPECT_NEAR(lefts[1], 10 + 5 * 18, 0.5);
  EXPECT_NEAR(lefts[2], 10 + 12 * 18, 0.5);
}

// The missing glyph drawn where the document's width of it is not the
// program's (a space a subset lacks, say): the printed font gives it the
// document's width, and what follows it stays in place.
TEST_F(PrintDocumentTest, TheMissingGlyphKeepsTheDocumentsWidth) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  font_test::TrueTypeSpec spec;
  spec.glyphs = 8;
  const std::string pdf = dir_.Child("notdef.pdf"), output = dir_.Child("notdef-out.pdf");
  // Glyphs 1 to 5 read A to E; 600 units wide each, so 12 points at 20.
  WriteAll(pdf, OnePage("0 0 300 100", "BT /F1 20 Tf 10 40 Td <0001000200000003000400000005> Tj ET",
                        "/Font << /F1 5 0 R >>",
                        CidTrueTypeObjects(font_test::MakeTrueType(spec),
                                           "5 beginbfchar <0001> <0041> <0002> <0042> <0003> <0043> <0004> <0044> "
                                           "<0005> <0045> endbfchar")));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  const std::string xml = fvtest::RunTool({"pdftotext", "-q", "-bbox", output, "-"}).output;
  static const std::regex word(R"re(<word xMin="([\d.]+)" [^>]*>([^<]*)<)re");
  std::vector<std::pair<std::string, double>> words;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
    words.emplace_back((*it)[2].str(), std::stod((*it)[1].str()));
  ASSERT_EQ(words.size(), 3u) << xml;
  EXPECT_EQ(words[1].first, "CD");
  EXPECT_NEAR(words[1].second, 10 + 3 * 12, 0.5);
  EXPECT_EQ(words[2].first, "E");
  EXPECT_NEAR(words[2].second, 10 + 6 * 12, 0.5);
}

// Text filled with a shading stays vector: the shading clipped to the
// glyph outlines (a clip path, not a region of rectangles or a raster),
// with the text over it still text.
TEST_F(PrintDocumentTest, ShadedTextStaysVector) {
  for (const char* tool : {"pdftotext", "pdfimages", "mutool", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pdf = dir_.Child("shaded.pdf"), output = dir_.Child("shaded-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 400 200", "/Pattern cs /P1 scn BT /F1 60 Tf 20 100 Td (Shaded title) Tj ET "
                                         "0 g BT /F1 12 Tf 20 40 Td (plain text) Tj ET"}},
                        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >> "
                        "/Pattern << /P1 5 0 R >> >>",
                        {"<< /Type /Pattern /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
                         "/Coords [0 0 400 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
                         "/N 1 >> /Extend [true true] >> >>"}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(fvtest::RunTool({"pdfimages", "-list", output}).output.find(" image "), std::string::npos);
  EXPECT_LT(fs::file_size(output), 20000u);
  const std::string text = fvtest::PdfToText(output).output;
  for (const char* words : {"Shaded title", "plain text"}) EXPECT_NE(text.find(words), std::string::npos) << text;
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.02) << renderer;
  }
}

// Type 3 glyphs that draw text of another Type 3 font are drawn from both
// fonts' procedures (vector, no picture of the text), and the text is the
// outer font's alone; a font whose glyphs draw itself ends.
TEST_F(PrintDocumentTest, Type3GlyphsInsideType3GlyphsStayVector) {
  for (const char* tool : {"pdftotext", "pdfimages", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pdf = dir_.Child("nested.pdf"), output = dir_.Child("nested-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 400 200", "BT /A 24 Tf 20 100 Td (aaaaaaaa) Tj ET"}},
                        "/Resources << /Font << /A 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                         "/CharProcs << /a 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
                         "/FirstChar 97 /LastChar 97 /Widths [1000] /Resources << /Font << /B 6 0 R /A 5 0 R >> >> >>",
                         "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix [0.01 0 0 0.01 0 0] "
                         "/CharProcs << /sq 8 0 R >> /Encoding << /Type /Encoding /Differences [120 /sq] >> "
                         "/FirstChar 120 /LastChar 120 /Widths [100] /Resources << >> >>",
                         StreamObject("", "1000 0 d0 BT /B 400 Tf 0 0 Td (xxx) Tj 0 500 Td (x) Tj ET"),
                         StreamObject("", "100 0 0 0 90 90 d1 0 0 90 90 re f")}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(fvtest::RunTool({"pdfimages", "-list", output}).output.find(" image "), std::string::npos);
  EXPECT_EQ(Words(output), (std::map<std::string, int>{{"aaaaaaaa", 1}}));
  for (const char* renderer : {"pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
  // A glyph that draws its own font: printed, to a bounded depth.
  const std::string cycle = dir_.Child("cycle.pdf");
  std::string bytes = ReadAll(pdf);
  const std::string inner = "BT /B 400 Tf 0 0 Td (xxx) Tj 0 500 Td (x) Tj ET";
  bytes.replace(bytes.find(inner), inner.size(), "BT /A 0.5 Tf 0 0 Td (aa) Tj /B 400 Tf (x) Tj ET");
  WriteAll(cycle, bytes);
  EXPECT_EQ(Print(cycle, dir_.Child("cycle-out.pdf")), 0) << err_.str();
}

// Vertical CJK text stays vertical text in a vertical font, each glyph
// where it stood.
TEST_F(PrintDocumentTest, VerticalTextStaysText) {
  for (const char* tool : {"pdftotext", "mutool", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  for (const char* package : {"fonts-wqy-microhei", "poppler-data"}) ASSERT_TRUE(fvtest::NeedPackage(package));
  const std::u16string chinese = u"\u4E2D\u6587\u7AD6\u6392\u6587\u5B57";
  std::string hex;
  for (char16_t c : chinese) {
    char four[5];
    std::snprintf(four, sizeof(four), "%04X", static_cast<unsigned>(c));
    hex += four;
  }
  const std::string pdf = dir_.Child("vertical.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 792", "BT /V 24 Tf 300 700 Td <" + hex + "> Tj ET"}},
                        "/Resources << /Font << /V 5 0 R >> >>",
                        {"<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /UniGB-UCS2-V "
                         "/DescendantFonts [6 0 R] >>",
                         "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun /CIDSystemInfo "
                         "<< /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /FontDescriptor "
                         "<< /Type /FontDescriptor /FontName /SimSun /Flags 6 /FontBBox [0 -141 996 855] "
                         "/ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 >> /DW 1000 >>"}));
  SpoolOptions options;
  options.outputPath = dir_.Child("vertical-out.pdf");
  options.recordPath = dir_.Child("vertical.spxj");
  ASSERT_EQ(Print(pdf, options), 0) << err_.str();
  ExpectValid(options.outputPath);
  const std::string record = ReadAll(options.recordPath);
  EXPECT_EQ(Count(record, "\nTextOut "), 1);
  EXPECT_EQ(Count(record, " vertical=1"), 1);
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::string fonts = fvtest::RunTool({"pdffonts", options.outputPath}).output;
  EXPECT_NE(fonts.find("Identity-V"), std::string::npos) << fonts;
  // Read as one column.
  const std::string text = fvtest::RunTool({"pdftotext", options.outputPath, "-"}).output;
  EXPECT_NE(text.find(Utf16ToUtf8(chinese)), std::string::npos) << text;
  for (const char* renderer : {"mutool", "pdftoppm"}) {
    const Difference d = Compare(options.outputPath, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    EXPECT_LT(d.off, 0.01) << renderer;
  }
}

}  // namespace
}  // namespace platform
