// Paths, images, shadings, patterns, transparency and annotations printed
// through both printer libraries: what becomes which drawing call, and what
// the printed file keeps of its input (pictures' data, colour spaces,
// smoothing, vector form).

#include "platform/spool/tests/print_document_support.h"

#include "engine/graphics/fx_codec_jpeg.h"

namespace platform {
namespace {

using namespace print_test;

TEST_F(PrintDocumentTest, PageContentBecomesDrawingCalls) {
  // Objects 5.. after the page (3) and its content (4).
  const std::string content =
      "q 100 100 m 120 40 180 40 200 100 c 180 160 120 160 100 100 c h W n 1 0 0 rg 0 0 300 300 re f Q\n"
      "q 0 0 1 rg 50 0 0 20 10 200 cm BI /IM true /W 8 /H 2 /BPC 1 ID \xF0\x0F EI Q\n"
      "BT /F1 24 Tf 20 250 Td (Hi) Tj ET\n"
      "BT /F1 24 Tf 1 Tr 20 150 Td (O) Tj ET\n"
      "/OC /Hidden BDC 0 1 0 rg 0 0 10 10 re f EMC\n";
  const std::string resources =
      "/Resources << /Font << /F1 5 0 R >> /Properties << /Hidden 6 0 R >> >> "
      "/Annots [7 0 R 8 0 R]";
  const std::string pdf = dir_.Child("content.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 300", content}}, resources,
                        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                         "<< /Type /OCG /Name (Hidden) >>",
                         "<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /F 4 /AP << /N 9 0 R >> >>",
                         "<< /Type /Annot /Subtype /Square /Rect [0 0 50 50] /F 0 /AP << /N 9 0 R >> >>",
                         "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length 26 >>\nstream\n"
                         "0 0 0 RG 5 5 40 40 re S\n\nendstream"},
                        "/OCProperties << /OCGs [6 0 R] /D << /OFF [6 0 R] >> >> "));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(pdf.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Page page;
  ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
  page.ParseContent();
  PageDevice device;
  device.width = device.height = 1250;  // 300 points at 300 dpi
  RecordedJobWriter writer;
  std::map<std::string, std::vector<uint8_t>> files;
  const PageCallCounts counts = WritePageCalls(doc, &page, device, "p1-", &writer, &files);
  const std::string text = writer.GetText();
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u) << text;
  // The red fill inside the curved clip: the clip's outline, its curves
  // kept, within its box.
  EXPECT_EQ(lines[1], "FillPath path=11:0,20000;0,0;20000,0;20000,20000;0,20000 brush=0xFF "
                      "mix=0x0D0D options=2 clip=outline:416,583,834,1084 "
                      "clip-path=27:6667,13333;8000,17333;12000,17333;13333,13333;12000,9333;8000,9333;6667,13333 "
                      "clip-uniq=1");
  // The stencil: its own bits blitted with the blue brush where they are
  // black (painted), what lies below kept elsewhere; its edges (10 and 60
  // points across, 80 and 100 down: 41.67, 250, 333.33 and 416.67 pixels)
  // within their pixels.
  EXPECT_EQ(lines[2], "StretchBltROP dest=42,333,250,417 src=p1-1.bmp brush=0xFF0000 rop=0xB8B8 "
                      "clip=trivial subpixel-dest=-21,21,0,-21");
  BmpImage stencil;
  std::string why;
  ASSERT_TRUE(ParseBmp(files["p1-1.bmp"], &stencil, &why)) << why;
  ASSERT_EQ(stencil.bitsPerPixel, 1);
  EXPECT_EQ(stencil.rows[0], 0xF0);
  EXPECT_EQ(stencil.rows[stencil.stride], 0x0F);
  // Filled text: its font defined before its first use (Helvetica as the
  // Windows face the font mapper pairs it with, the system face's program
  // as the file), then the string with its glyphs at their device places.
  EXPECT_EQ(lines[3], "font id=1 file=p1-font1.bin index=0 family=\"Arial\" style=\"Regular\" "
                      "face=\"Arial\" pitch=34");
  EXPECT_EQ(lines[4].rfind("TextOut font=1 font-xform=0.048828,0,0,0.048828 glyphs=", 0), 0u) << lines[4];
  EXPECT_NE(lines[4].find(",83,208;"), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find(" text=\"Hi\" fore=0x0 clip=trivial"), std::string::npos) << lines[4];
  ASSERT_EQ(files.count("p1-font1.bin"), 1u);
  EXPECT_EQ(std::string(files["p1-font1.bin"].begin(), files["p1-font1.bin"].begin() + 4),
            std::string("\0\1\0\0", 4));
  // Stroked text stays text, with its pen (1 point at 300 dpi).
  EXPECT_EQ(lines[5].rfind("TextOut font=1 ", 0), 0u) << lines[5];
  EXPECT_NE(lines[5].find(" text=\"O\" fore=0x0 clip=trivial render=1 stroke=0x0 line=geometric "
                          "width=4.16667 cap=butt join=miter miter=10"),
            std::string::npos)
      << lines[5];
  // The printable annotation's appearance, stroked; the other one and the
  // hidden layer are left out.
  EXPECT_EQ(lines[6].rfind("StrokePath path=", 0), 0u) << lines[6];
  EXPECT_EQ(counts.paths, 2);
  EXPECT_EQ(counts.texts, 2);
  EXPECT_EQ(counts.textOuts, 2);
  EXPECT_EQ(counts.stencils, 1);
  EXPECT_EQ(files.size(), 2u);
}

// An upright JPEG image reaches the printer as its own bytes (the printer
// passes them through), not decoded and scaled to the device; so does a
// turned one.
TEST_F(PrintDocumentTest, JpegImagesPassThroughUnchanged) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  static const char kJpeg[] =
      "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43"
      "\x00\x10\x0B\x0C\x0E\x0C\x0A\x10\x0E\x0D\x0E\x12\x11\x10\x13\x18\x28\x1A\x18\x16\x16\x18\x31\x23"
      "\x25\x1D\x28\x3A\x33\x3D\x3C\x39\x33\x38\x37\x40\x48\x5C\x4E\x40\x44\x57\x45\x37\x38\x50\x6D\x51"
      "\x57\x5F\x62\x67\x68\x67\x3E\x4D\x71\x79\x70\x64\x78\x5C\x65\x67\x63\xFF\xC0\x00\x0B\x08\x00\x08"
      "\x00\x08\x01\x01\x11\x00\xFF\xC4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x01\xFF\xC4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x1F\xFF\xD9";
  const std::string jpeg(kJpeg, sizeof(kJpeg) - 1);
  const std::string pdf = dir_.Child("jpeg.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 300", "q 200 0 0 100 50 50 cm /Im1 Do Q\n"
                                         "q 0 100 -100 0 150 150 cm /Im1 Do Q\n"}},
                        "/Resources << /XObject << /Im1 5 0 R >> >>",
                        {"<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
                         std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"}));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(pdf.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Page page;
  ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
  page.ParseContent();
  PageDevice device;
  device.width = device.height = 1250;
  RecordedJobWriter writer;
  std::map<std::string, std::vector<uint8_t>> files;
  const PageCallCounts counts = WritePageCalls(doc, &page, device, "p1-", &writer, &files);
  const std::string text = writer.GetText();
  EXPECT_NE(text.find("StretchBlt dest=208,625,1042,1042 src=p1-1.jpg"), std::string::npos) << text;
  EXPECT_NE(text.find("PlgBlt points="), std::string::npos) << text;
  EXPECT_NE(text.find(" src=p1-2.jpg"), std::string::npos) << text;
  EXPECT_EQ(counts.images, 2);
  EXPECT_EQ(counts.jpegImages, 2);
  ASSERT_EQ(files.count("p1-1.jpg"), 1u);
  EXPECT_EQ(std::string(files["p1-1.jpg"].begin(), files["p1-1.jpg"].end()), jpeg);

  // An inline JPEG whose ID is followed by CR LF (the LF stays before the
  // data) passes through from its start marker.
  const std::string inlinePdf = dir_.Child("inline-jpeg.pdf");
  WriteAll(inlinePdf, MakePdf({{"0 0 300 300", "q 200 0 0 100 50 50 cm BI /W 8 /H 8 /CS /G /BPC 8 /F [/DCT] ID\r\n" +
                                                    jpeg + "\nEI Q\n"}}));
  CPDF_Parser inlineParser;
  ASSERT_EQ(inlineParser.StartParse(inlinePdf.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_Page inlinePage;
  ASSERT_TRUE(inlinePage.Load(inlineParser.GetDocument(), inlineParser.GetDocument()->GetPage(0)));
  inlinePage.ParseContent();
  RecordedJobWriter inlineWriter;
  std::map<std::string, std::vector<uint8_t>> inlineFiles;
  WritePageCalls(inlineParser.GetDocument(), &inlinePage, device, "p1-", &inlineWriter, &inlineFiles);
  ASSERT_EQ(inlineFiles.count("p1-1.jpg"), 1u) << inlineWriter.GetText();
  EXPECT_EQ(std::string(inlineFiles["p1-1.jpg"].begin(), inlineFiles["p1-1.jpg"].end()), jpeg);

  // The same picture on two pages is stored once in the printed file, in
  // both modes of the driver.
  const std::string twice = dir_.Child("twice.pdf");
  const std::string place = "q 200 0 0 100 50 50 cm /Im1 Do Q\n";
  // Objects: catalog, pages, two pages with their contents, then the image.
  WriteAll(twice, MakePdf({{"0 0 300 300", place}, {"0 0 300 300", place}},
                          "/Resources << /XObject << /Im1 7 0 R >> >>",
                          {"<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
                           std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream"},
                          std::string(), true));
  for (DWORD punt : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "GDIPunt " << punt);
    SetUserDword(u"GDIPunt", punt);
    const std::string out = dir_.Child("twice-out.pdf");
    ASSERT_EQ(Print(twice, out), 0) << err_.str();
    ExpectValid(out);
    const std::string printed = ReadAll(out);
    EXPECT_EQ(Count(printed, "/Subtype /Image"), 1);
    EXPECT_LT(Compare(out, twice).mean, 1.0);
  }
}

// An image the file asks readers to smooth (/Interpolate) is smoothed in the
// printed file too; the others are not.
TEST_F(PrintDocumentTest, SmoothedImagesStaySmoothed) {
  for (const char* tool : {"mutool", "pdftoppm"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string image = "/Type /XObject /Subtype /Image /Width 3 /Height 1 /ColorSpace /DeviceRGB "
                            "/BitsPerComponent 8";
  const std::string pdf = dir_.Child("smooth.pdf"), out = dir_.Child("smooth-out.pdf");
  WriteAll(pdf, MakePdf({{"0 0 300 300", "q 280 0 0 120 10 170 cm /Im1 Do Q q 280 0 0 120 10 10 cm /Im2 Do Q\n"}},
                        "/Resources << /XObject << /Im1 5 0 R /Im2 6 0 R >> >>",
                        {StreamObject(image + " /Interpolate true", std::string("\xFF\0\0\0\xFF\0\0\0\xFF", 9)),
                         StreamObject(image, std::string("\0\xFF\0\0\0\xFF\xFF\0\0", 9))}));
  ASSERT_EQ(Print(pdf, out), 0) << err_.str();
  ExpectValid(out);
  EXPECT_EQ(Count(ReadAll(out), "/Interpolate true"), 1);
  // Unsmoothed, a fifth of the page differs; what is left is the images'
  // edges rounded to device pixels.
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(pdf, out, tool).off, 0.03) << tool;
}

// Paths and text of constant opacity, or in a blend mode, stay vector, and
// an image in a blend mode stays that image: the printed file paints them
// with its own graphics states (/ca, /CA, /BM) instead of pictures the
// engine drew of them and what lies below.
TEST_F(PrintDocumentTest, TransparentPathsTextAndImagesKeepTheirForm) {
  for (const char* tool : {"pdfimages", "pdftotext", "mutool", "pdftoppm", "gs"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pdf = dir_.Child("alpha.pdf"), output = dir_.Child("alpha-out.pdf");
  std::string pixels;
  for (int i = 0; i < 16; ++i) pixels += i % 3 == 0 ? std::string("\xF0\x20\x20") : std::string("\x20\xC0\xF0");
  WriteAll(pdf, MakePdf({{"0 0 300 300", "0 0 1 rg 20 20 200 200 re f "
                                         "/G1 gs 1 0 0 rg 0 0 1 RG 8 w 100 100 150 150 re B "
                                         "/G2 gs 0 1 0 rg BT /F1 30 Tf 30 60 Td (Multiplied) Tj ET "
                                         "/G3 gs q 120 0 0 120 160 30 cm /Im Do Q"}},
                        "/Resources << /ExtGState << /G1 << /ca 0.5 /CA 0.25 >> /G2 << /ca 1 /BM /Multiply >> "
                        "/G3 << /BM /Screen >> >> /XObject << /Im 5 0 R >> "
                        "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                        {StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8",
                                      pixels)}));
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  const std::string images = fvtest::RunTool({"pdfimages", "-list", output}).output;
  // The image alone, at its own size (no picture of the page drawn with it).
  const std::regex listed(R"(\n +\d+ +\d+ +\w+ +(\d+) +(\d+) )");
  std::vector<std::string> sizes;
  for (auto it = std::sregex_iterator(images.begin(), images.end(), listed); it != std::sregex_iterator(); ++it)
    sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
  EXPECT_EQ(sizes, std::vector<std::string>{"4x4"}) << images;
  const std::string resources = fvtest::RunTool({"mutool", "show", output, "pages/1/Resources/ExtGState"}).output;
  EXPECT_NE(resources.find("/ca .502"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/BM /Multiply"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/BM /Screen"), std::string::npos) << resources;
  EXPECT_NE(fvtest::PdfToText(output).output.find("Multiplied"), std::string::npos);
  for (const char* renderer : {"mutool", "pdftoppm", "gs"}) {
    const Difference d = Compare(output, pdf, renderer);
    EXPECT_GT(d.ink, 0) << renderer;
    // The substitute face of Helvetica is drawn a little differently.
    EXPECT_LT(d.off, 0.02) << renderer;
  }
}

// RGB samples of a w x h picture: colour from the position.
std::string RgbSamples(int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out += {char(40 + x * 200 / w), char(30 + y * 200 / h), char(120)};
  return out;
}

// Alpha samples: opaque inside a disc, clear outside.
std::string DiscSamples(int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      out += char(dx * dx + dy * dy < 0.2 ? 255 : 0);
    }
  return out;
}

// The rows of `pdfimages -list`: type, width, height, colour, bits, encoding.
struct ListedImage {
  std::string type, color, enc;
  int width = 0, height = 0, comp = 0, bpc = 0;
};

std::vector<ListedImage> ListImages(const std::string& pdf) {
  std::vector<ListedImage> images;
  std::istringstream lines(fvtest::RunTool({"pdfimages", "-list", pdf}).output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string page, num;
    ListedImage image;
    if (!(words >> page >> num >> image.type >> image.width >> image.height >> image.color >> image.comp >>
          image.bpc >> image.enc) ||
        page == "page")
      continue;
    images.push_back(image);
  }
  return images;
}

// The fixtures below place pictures and edges on whole device pixels (pages
// and lengths in multiples of 6 points, 25 pixels at 300 dpi) and keep text
// small, so that the comparison sees what was drawn, not where a printer's
// pixel grid rounds it.

// Transparency is drawn by the engine only where it is needed and at the
// resolution of what it applies to: a soft-masked picture keeps its own
// pixels and becomes an image with a soft mask (also inside a form scaled by
// its Matrix, also with a blend mode that needs what lies below), a
// translucent fill leaves the text below it as text, and a small masked
// picture on a big page stays small.
TEST_F(PrintDocumentTest, TransparencyIsDrawnOnlyWhereItIsNeeded) {
  for (const char* tool : {"mutool", "pdftoppm", "pdftotext", "pdfimages", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string image =
      StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB "
                   "/BitsPerComponent 8 /SMask 7 0 R",
                   RgbSamples(16, 16));
  const std::string mask = StreamObject(
      "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8",
      DiscSamples(16, 16));
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const std::string below = "0 0 1 rg 24 24 240 96 re f BT /F1 10 Tf 30 130 Td (Text under) Tj ET\n";
  // The form maps its space twice as large: the picture is 96 points.
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 96 96] /Matrix [2 0 0 2 0 0] ";
  struct Case {
    const char* name;
    std::string box, content, resources;
    std::vector<std::string> objects;
    bool softMask;  // the picture is an image with a soft mask of its own size
  };
  const Case cases[] = {
      {"soft mask in a scaled form", "0 0 288 288", below + "q 1 0 0 1 48 48 cm /Fm Do Q",
       "/XObject << /Fm 5 0 R >> /Font << /F1 8 0 R >>",
       {StreamObject(form + "/Resources << /XObject << /Im 6 0 R >> >>", "q 48 0 0 48 0 0 cm /Im Do Q"),
        image, mask, font},
       true},
      {"soft mask in a scaled form, multiplied", "0 0 288 288", below + "q 1 0 0 1 48 48 cm /Fm Do Q",
       "/XObject << /Fm 5 0 R >> /Font << /F1 8 0 R >>",
       {StreamObject(form + "/Resources << /XObject << /Im 6 0 R >> /ExtGState << /M << /BM /Multiply >> >> >>",
                     "/M gs q 48 0 0 48 0 0 cm /Im Do Q"),
        image, mask, font},
       false},
      {"translucent fill over text", "0 0 288 288", below + "/Half gs 1 0 0 rg 24 96 192 72 re f",
       "/ExtGState << /Half << /ca 0.5 >> >> /Font << /F1 8 0 R >>", {"null", "null", "null", font},
       false},
      {"small masked picture on a big page", "0 0 1224 1944", below + "q 96 0 0 96 504 900 cm /Im Do Q",
       "/XObject << /Im 6 0 R >> /Font << /F1 8 0 R >>", {"null", image, mask, font}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("transparent.pdf"), output = dir_.Child("transparent-out.pdf");
    WriteAll(input, OnePage(c.box, c.content, c.resources, c.objects));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"mutool", "pdftoppm"})
      EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    // What lies below stays as it was drawn: text stays text.
    EXPECT_NE(fvtest::PdfToText(output).output.find("Text under"), std::string::npos);
    // Only the picture's own pixels, with its mask.
    const std::vector<ListedImage> images = ListImages(output);
    if (c.softMask) {
      ASSERT_EQ(images.size(), 2u);
      EXPECT_EQ(images[0].type, "image");
      EXPECT_EQ(images[1].type, "smask");
      EXPECT_EQ(images[0].width, 16);
      EXPECT_EQ(images[0].height, 16);
      EXPECT_LT(fs::file_size(output), 50000u);
    }
  }
}

// Objects in blend modes inside a transparency group: an isolated group
// blends them with each other only and goes to the driver as a group of its
// own, isolated, its objects painted in their blend modes; a group that is
// not isolated blends them with what lies below, each in a group of its
// blend mode that the driver composes. Nothing is drawn by the engine; both
// draw like their input and leave the text below as text.
TEST_F(PrintDocumentTest, IsolatedGroupsBlendWithoutWhatLiesBelow) {
  for (const char* tool : {"gs", "pdftoppm", "pdftotext"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string below = "0 0 1 rg 24 24 240 96 re f BT /F1 10 Tf 30 130 Td (Text under) Tj ET\n";
  const std::string inside = "/M gs 1 0 0 rg 0 0 96 72 re f /S gs 0 0.8 0 rg 48 24 96 72 re f";
  for (const bool isolated : {true, false}) {
    SCOPED_TRACE(isolated ? "isolated" : "not isolated");
    const std::string input = dir_.Child("group.pdf"), output = dir_.Child("group-out.pdf");
    SpoolOptions options;
    options.outputPath = output;
    options.recordPath = dir_.Child("group.spxj");
    WriteAll(input, OnePage("0 0 288 288", below + "q 1 0 0 1 48 60 cm /Fm Do Q",
                            "/XObject << /Fm 5 0 R >> /Font << /F1 6 0 R >>",
                            {StreamObject(std::string("/Type /XObject /Subtype /Form /BBox [0 0 144 96] ") +
                                              "/Group << /S /Transparency /I " + (isolated ? "true" : "false") +
                                              " >> /Resources << /ExtGState << /M << /BM /Multiply >> "
                                              "/S << /BM /Screen >> >> >>",
                                          inside),
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    ASSERT_EQ(Print(input, options), 0) << err_.str();
    ExpectValid(output);
    const std::string record = ReadAll(options.recordPath);
    EXPECT_EQ(Count(record, "\nAlphaBlend "), 0) << record;
    EXPECT_EQ(Count(record, "\nBitBlt ") + Count(record, "\nStretchBlt "), 0) << record;
    EXPECT_EQ(Count(record, "\nBeginGroup "), isolated ? 1 : 2) << record;
    EXPECT_EQ(Count(record, "\nBeginGroup alpha=255 isolated=1\n"), isolated ? 1 : 0) << record;
    EXPECT_NE(fvtest::PdfToText(output).output.find("Text under"), std::string::npos);
    for (const char* tool : {"pdftoppm", "gs"}) {
      const Difference d = Compare(input, output, tool);
      EXPECT_GT(d.ink, 0) << tool;
      EXPECT_LT(d.off, 0.01) << tool;
    }
  }
}

// A path filled with a coloured tiling pattern prints vector (also through a
// turned pattern matrix, inside a scaled form, with a cell that reaches
// beyond its box), an uncoloured one in the colour given with it: as a
// pattern of the file, so many cells of many objects too; a fill that meets
// one cell (steps far larger than the page) as that cell's own content,
// clipped to the path and the cell's box.
// Every case draws like its input.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(PrintDocumentTest, TilingPatternsPrintAsTheirCells) {
  for (const char* tool : {"gs", "mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  auto pattern = [](const std::string& extra, const std::string& cell) {
    return StreamObject("/Type /Pattern /PatternType 1 /TilingType 1 /Resources << >> " + extra, cell);
  };
  const std::string squares = "0 0.5 0 rg 0 0 18 18 re f 1 0 0 RG 2 w 6 6 m 30 30 l S";
  const std::string fill = "q /Pattern cs /P scn 24 24 216 168 re f Q 0 G 36 36 m 252 216 l S";
  struct Case {
    const char* name;
    std::string content, resources;
    std::vector<std::string> objects;
    bool vector;  // printed without pictures
  };
  const Case cases[] = {
      {"cells of paths, one reaching beyond its box", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 36 /YStep 30", squares)}, true},
      {"turned pattern matrix", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 36 /YStep 30 /Matrix [0 1 -1 0 12 6]",
                squares)},
       true},
      {"steps beyond the page", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 400 400] /XStep 90000 /YStep 90000", "0 0 1 rg 30 30 120 60 re f")},
       true},
      {"in a scaled form", "q 1 0 0 1 12 12 cm /Fm Do Q", "/XObject << /Fm 6 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 36 /YStep 30", squares),
        StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 150 150] /Matrix [1.5 0 0 1.5 0 0] "
                     "/Resources << /Pattern << /P 5 0 R >> >>",
                     "q /Pattern cs /P scn 6 6 120 90 re f Q")},
       true},
      {"uncoloured", "q /Cs cs 0 0 1 /P scn 24 24 216 168 re f Q",
       "/Pattern << /P 5 0 R >> /ColorSpace << /Cs [/Pattern /DeviceRGB] >>",
       {pattern("/PaintType 2 /BBox [0 0 24 24] /XStep 36 /YStep 30", "0 0 18 18 re f 2 w 6 6 m 30 30 l S")},
       true},
      {"many cells of many objects", fill, "/Pattern << /P 5 0 R >>",
       {pattern("/PaintType 1 /BBox [0 0 24 24] /XStep 24 /YStep 24", Repeat("1 0 0 rg 0 0 18 18 re f ", 70))},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("tiling.pdf"), output = dir_.Child("tiling-out.pdf");
    WriteAll(input, OnePage("0 0 288 240", c.content, c.resources, c.objects));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    // An engine drawing is a picture of the printer's pixels: resampled at
    // 72 dpi, each of its edges blurs over a pixel.
    for (const char* tool : {"gs", "mutool", "pdftoppm"})
      EXPECT_LT(Compare(input, output, tool).off, c.vector ? 0.01 : 0.1) << tool;
    EXPECT_EQ(ListImages(output).empty(), c.vector);
  }
}

// Mesh shadings (free-form and lattice triangles, Coons patches sharing an
// edge and coloured by a function, tensor patches drawn by their boundary)
// print as triangles of their own colours, not as pictures.
TEST_F(PrintDocumentTest, MeshShadingsPrintAsTriangles) {
  for (const char* tool : {"gs", "mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // Big-endian 16-bit coordinates over a page of 288 x 240 points.
  auto point = [](double x, double y) {
    const auto x16 = static_cast<uint16_t>(std::lround(x / 288 * 65535));
    const auto y16 = static_cast<uint16_t>(std::lround(y / 240 * 65535));
    return std::string{char(x16 >> 8), char(x16 & 0xFF), char(y16 >> 8), char(y16 & 0xFF)};
  };
  auto bytes = [](std::initializer_list<int> values) {
    std::string b;
    for (int v : values) b.push_back(static_cast<char>(v));
    return b;
  };
  const std::string freeForm = bytes({0}) + point(30, 30) + bytes({255, 0, 0}) + bytes({0}) + point(250, 40) +
                               bytes({0, 255, 0}) + bytes({0}) + point(140, 210) + bytes({0, 0, 255}) +
                               bytes({1}) + point(270, 220) + bytes({255, 255, 0});
  const std::string lattice = point(30, 30) + bytes({0}) + point(140, 40) + bytes({128}) + point(250, 30) +
                              bytes({255}) + point(30, 210) + bytes({200}) + point(140, 200) + bytes({60}) +
                              point(250, 210) + bytes({0});
  // A square patch from (40, 20) to (140, 120) and one above it sharing its
  // top edge (flag 1): boundary points in patch order.
  std::string coons = bytes({0});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{40, 20}, {40, 53}, {40, 87}, {40, 120}, {73, 120},
                                                           {107, 120}, {140, 120}, {140, 87}, {140, 53},
                                                           {140, 20}, {107, 20}, {73, 20}})
    coons += point(x, y);
  coons += bytes({0, 80, 255, 160}) + bytes({1});
  for (auto [x, y] : std::vector<std::pair<double, double>>{
           {140, 153}, {140, 187}, {140, 220}, {107, 220}, {73, 220}, {40, 220}, {40, 187}, {40, 153}})
    coons += point(x, y);
  coons += bytes({40, 200});
  std::string tensor = bytes({0});
  for (auto [x, y] : std::vector<std::pair<double, double>>{{40, 20}, {40, 80}, {40, 140}, {40, 200}, {100, 200},
                                                           {160, 200}, {220, 200}, {220, 140}, {220, 80},
                                                           {220, 20}, {160, 20}, {100, 20}, {100, 80},
                                                           {100, 140}, {160, 140}, {160, 80}})
    tensor += point(x, y);
  tensor += bytes({255, 255, 255, 0, 128, 255, 40, 40, 40, 255, 200, 0});
  const std::string function = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  struct Case {
    const char* name;
    std::string dict, data;
  };
  const Case cases[] = {
      {"free-form triangles", "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                              "/BitsPerFlag 8 /Decode [0 288 0 240 0 1 0 1 0 1]",
       freeForm},
      {"lattice", "/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8 "
                  "/VerticesPerRow 3 /Decode [0 288 0 240 0 1]",
       lattice},
      {"Coons patches with a function", "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 "
                                        "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 288 0 240 0 1] " + function,
       coons},
      {"tensor patch", "/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                       "/BitsPerFlag 8 /Decode [0 288 0 240 0 1 0 1 0 1]",
       tensor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("mesh.pdf"), output = dir_.Child("mesh-out.pdf");
    WriteAll(input, OnePage("0 0 288 240", "q 10 10 268 220 re W n /Sh0 sh Q", "/Shading << /Sh0 5 0 R >>",
                            {StreamObject(c.dict, c.data)}));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"gs", "mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    EXPECT_TRUE(ListImages(output).empty());
  }
}

// Pictures reach the file in their own colour space, bit depth and
// compression: CMYK (raw and JPEG) stays CMYK, a 1-bit picture stays 1-bit,
// a profile stays with its picture, lossless pictures stay lossless; and
// calibrated colour draws in poppler and Ghostscript as in the input.
TEST_F(PrintDocumentTest, PicturesKeepTheirColourSpaceAndDepth) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "gs", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string grayProfilePath = "/usr/share/color/icc/ghostscript/sgray.icc";
  ASSERT_TRUE(fs::is_regular_file(grayProfilePath)) << "ghostscript's profiles (libgs-common) are needed";
  const std::string grayProfile = ReadAll(grayProfilePath);
  const std::string cmykProfile = ReadAll("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
  ASSERT_FALSE(cmykProfile.empty());
  // A CMYK JPEG as Ghostscript writes one (its profile taken out).
  const std::string jpegPath = dir_.Child("cmyk.jpg"), jpegPs = dir_.Child("cmyk.ps");
  WriteAll(jpegPs, "0.2 0.8 0.1 0.05 setcmykcolor 0 0 64 64 rectfill "
                   "0 0 1 0 setcmykcolor 0 0 32 32 rectfill showpage\n");
  ASSERT_EQ(fvtest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpegcmyk", "-r9",
                             "-dDEVICEWIDTHPOINTS=64", "-dDEVICEHEIGHTPOINTS=64",
                             "-sOutputFile=" + jpegPath, jpegPs})
                .status,
            0);
  const std::string rawJpeg = ReadAll(jpegPath);
  const std::vector<uint8_t> jpegBytes =
      JpegWithProfile(std::vector<uint8_t>(rawJpeg.begin(), rawJpeg.end()), std::string());
  const std::string jpeg(jpegBytes.begin(), jpegBytes.end());
  std::string cmyk, bits, gray;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) cmyk += {char(x * 16), char(y * 16), char(64), char(x < 8 ? 16 : 120)};
  for (int y = 0; y < 16; ++y) bits += std::string(2, char(y % 2 ? 0xAA : 0x55));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) gray += char(x * 16 + y);
  const std::string calRgb =
      "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1 1 1] "
      "/Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]";
  const std::string image = "/Type /XObject /Subtype /Image /BitsPerComponent 8 ";
  const std::string content =
      "q 96 0 0 96 48 648 cm /C1 Do Q q 96 0 0 96 192 648 cm /C2 Do Q "
      "q 96 0 0 96 336 648 cm /B1 Do Q q 96 0 0 96 48 504 cm /R1 Do Q "
      "q 96 0 0 96 192 504 cm /G1 Do Q q 96 0 0 96 336 504 cm /L1 Do Q "
      "q 96 0 0 96 48 360 cm /P1 Do Q";
  const std::string pictures = dir_.Child("pictures.pdf"), printed = dir_.Child("pictures-out.pdf");
  WriteAll(pictures,
           OnePage("0 0 612 792", content,
                   "/XObject << /C1 5 0 R /C2 6 0 R /B1 7 0 R /R1 8 0 R /G1 9 0 R /L1 11 0 R "
                   "/P1 12 0 R >>",
                   {StreamObject(image + "/Width 16 /Height 16 /ColorSpace /DeviceCMYK", cmyk),
                    StreamObject(image + "/Width 8 /Height 8 /ColorSpace /DeviceCMYK /Filter /DCTDecode "
                                         "/Decode [1 0 1 0 1 0 1 0]",
                                 jpeg),
                    StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace "
                                 "/DeviceGray /BitsPerComponent 1",
                                 bits),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace " + calRgb, RgbSamples(16, 16)),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace [/ICCBased 10 0 R]", gray),
                    StreamObject("/N 1", grayProfile),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace /DeviceRGB", RgbSamples(16, 16)),
                    StreamObject(image + "/Width 16 /Height 16 /ColorSpace [/ICCBased 13 0 R]", cmyk),
                    StreamObject("/N 4", cmykProfile)}));
  for (DWORD punt : {1u, 0u}) {
    SCOPED_TRACE(punt ? "GDI punt mode" : "vectors");
    SetUserDword(u"GDIPunt", punt);
    ASSERT_EQ(Print(pictures, printed), 0) << err_.str();
    ExpectValid(printed);
    const std::vector<ListedImage> images = ListImages(printed);
    ASSERT_EQ(images.size(), 7u);
    const struct {
      const char* color;
      int comp, bpc;
      const char* enc;
    } expected[] = {{"cmyk", 4, 8, "image"}, {"cmyk", 4, 8, "jpeg"}, {"gray", 1, 1, "image"},
                    {"rgb", 3, 8, "image"},  {"icc", 1, 8, "image"},  {"icc", 3, 8, "image"},
                    {"icc", 4, 8, "image"}};
    for (size_t i = 0; i < images.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(images[i].color, expected[i].color);
      EXPECT_EQ(images[i].comp, expected[i].comp);
      EXPECT_EQ(images[i].bpc, expected[i].bpc);
      EXPECT_EQ(images[i].enc, expected[i].enc);
    }
    for (const char* tool : {"mutool", "pdftoppm", "gs"})
      EXPECT_LT(Compare(pictures, printed, tool).off, 0.01) << tool;
  }
  // Fills in linear calibrated RGB and in device CMYK draw as poppler and
  // Ghostscript draw them in the input.
  const std::string fills = dir_.Child("calibrated.pdf"), fillsOut = dir_.Child("calibrated-out.pdf");
  WriteAll(fills, OnePage("0 0 288 288",
                          "/Cal cs 0.2 0.5 0.1 sc 24 24 240 120 re f 0.1 0.7 0.2 0.1 k 24 144 240 120 re f "
                          "0.8 0.1 0.3 0 K 12 w 48 168 m 240 168 l S",
                          "/ColorSpace << /Cal " + calRgb + " >>", {}));
  ASSERT_EQ(Print(fills, fillsOut), 0) << err_.str();
  for (const char* tool : {"pdftoppm", "gs"})
    EXPECT_LT(Compare(fills, fillsOut, tool).off, 0.01) << tool;
}

// JPEG 2000 data of the document reaches the printed file as it is where the
// picture is drawn whole (upright or turned) in gray, RGB or CMYK, of 8 or 16
// bits a sample. Where it cannot stay it is drawn as before under a soft
// mask (a photograph with its mask); in a file older than PDF 1.5 it is
// decoded and, as lossy compression is allowed, written as JPEG in its own
// colour space (lossless when it is not allowed, or when a small picture
// takes less room so).
TEST_F(PrintDocumentTest, JpegTwoThousandImagesKeepTheirData) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "gs", "qpdf", "convert"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  auto encode = [](int w, int h, bool gray) {
    CFX_DIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(w, h, gray ? FXDIB_8bppRgb : FXDIB_Rgb));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        bitmap.SetPixel(x, y, gray ? ArgbEncode(255, x * 255 / w, x * 255 / w, x * 255 / w)
                                   : ArgbEncode(255, 40 + x * 200 / w, 30 + y * 200 / h, 120));
    std::vector<uint8_t> jpx;
    EXPECT_TRUE(FXCodec_JpxEncode(&bitmap, 0, 4, &jpx));
    return std::string(jpx.begin(), jpx.end());
  };
  const std::string rgb = encode(48, 32, false), gray = encode(32, 32, true);
  // 16 bits a sample, as ImageMagick codes photographs.
  std::string ppm = "P6 48 32 65535\n";
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x)
      for (int v : {x * 1365, y * 2047, 40000}) ppm += {char(v >> 8), char(v & 0xFF)};
  WriteAll(dir_.Child("deep.ppm"), ppm);
  ASSERT_EQ(fvtest::RunTool({"convert", dir_.Child("deep.ppm"), "jp2:" + dir_.Child("deep.jp2")}).status, 0);
  const std::string deep = ReadAll(dir_.Child("deep.jp2"));
  // A codestream of four components that the image's space says are CMYK.
  ASSERT_EQ(fvtest::RunTool({"convert", dir_.Child("deep.ppm"), "-colorspace", "CMYK", "-separate", "+channel",
                             "-channel", "RGBA", "-combine", "j2k:" + dir_.Child("cmyk.j2k")})
                .status,
            0);
  const std::string cmyk = ReadAll(dir_.Child("cmyk.j2k"));
  const std::string image = "/Type /XObject /Subtype /Image /Filter /JPXDecode ";
  const std::string pdf = dir_.Child("jpx.pdf"), out = dir_.Child("jpx-out.pdf");
  // The CMYK picture on a page of its own: Ghostscript draws such data in
  // other colours than other readers (the document's as well).
  WriteAll(pdf, MakePdf({{"0 0 612 792", "q 144 0 0 96 48 648 cm /R Do Q q 96 0 0 96 240 648 cm /G Do Q "
                                         "q 0 96 -144 0 192 480 cm /R Do Q q 144 0 0 96 240 480 cm /M Do Q "
                                         "q 144 0 0 96 48 336 cm /D Do Q"},
                         {"0 0 612 792", "q 144 0 0 96 240 336 cm /C Do Q"}},
                        "/Resources << /XObject << /R 7 0 R /G 8 0 R /M 9 0 R /D 11 0 R /C 12 0 R >> >>",
                        {StreamObject(image + "/Width 48 /Height 32", rgb),
                         StreamObject(image + "/Width 32 /Height 32 /ColorSpace /DeviceGray "
                                              "/BitsPerComponent 8",
                                      gray),
                         StreamObject(image + "/Width 48 /Height 32 /ColorSpace /DeviceRGB /SMask 10 0 R", rgb),
                         StreamObject("/Type /XObject /Subtype /Image /Width 48 /Height 32 /ColorSpace "
                                      "/DeviceGray /BitsPerComponent 8",
                                      DiscSamples(48, 32)),
                         StreamObject(image + "/Width 48 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                      deep),
                         StreamObject(image + "/Width 48 /Height 32 /ColorSpace /DeviceCMYK /BitsPerComponent 8",
                                      cmyk)},
                        "", true));
  const struct {
    DWORD version, punt, lossy;
    // Of pdfimages, in page order (the mask after its picture).
    std::vector<std::string> encodings;
  } cases[] = {
      {17, 0, 1, {"jpx", "jpx", "jpx", "jpeg", "smask", "jpx", "jpx"}},
      {17, 1, 1, {"jpx", "jpx", "jpx", "jpeg", "smask", "jpx", "jpx"}},
      {15, 0, 0, {"jpx", "jpx", "jpx", "image", "smask", "jpx", "jpx"}},
      // The gray ramp takes less room lossless, and stays so.
      {14, 0, 1, {"jpeg", "image", "jpeg", "jpeg", "smask", "jpeg", "jpeg"}},
      {14, 1, 1, {"jpeg", "image", "jpeg", "jpeg", "smask", "jpeg", "jpeg"}},
      {14, 0, 0, {"image", "image", "image", "image", "smask", "image", "image"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("PDF " + std::to_string(c.version) + (c.punt ? ", GDI punt mode" : "") +
                 (c.lossy ? "" : ", lossless"));
    SetUserDword(u"PDFVersion", c.version);
    SetUserDword(u"GDIPunt", c.punt);
    SetUserDword(u"ImageCompress", c.lossy);
    ASSERT_EQ(Print(pdf, out), 0) << err_.str();
    ExpectValid(out);
    const std::vector<ListedImage> listed = ListImages(out);
    std::vector<std::string> encodings;
    for (const ListedImage& image : listed) encodings.push_back(image.type == "smask" ? "smask" : image.enc);
    EXPECT_EQ(encodings, c.encodings);
    // Each picture in its own colour space: gray stays gray, CMYK CMYK.
    ASSERT_EQ(listed.size(), 7u);
    EXPECT_EQ(listed[1].color, "gray");
    EXPECT_EQ(listed[6].color, "cmyk");
    EXPECT_EQ(listed[6].comp, 4);
    // The data kept is the document's, once for the picture drawn twice.
    const std::string printed = ReadAll(out);
    EXPECT_EQ(Count(printed, rgb) + Count(printed, gray) + Count(printed, deep) + Count(printed, cmyk),
              c.version >= 15 ? 4 : 0);
    for (const char* tool : {"mutool", "pdftoppm", "gs"}) EXPECT_LT(Compare(pdf, out, tool).off, 0.01) << tool;
    for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(pdf, out, tool, 2).off, 0.01) << tool;
  }
  SetUserDword(u"PDFVersion", 17);
  SetUserDword(u"GDIPunt", 0);
  SetUserDword(u"ImageCompress", 1);
}

std::string Uncompressed(const std::string& pdf, const std::string& qdf);

// What a viewer prints is printed: the value of a text field without an
// appearance (the document asks readers to make it) as text, also in comb
// cells; a list box's options from its top index down, though only its
// value marks it for an appearance; a check mark in a font of the form's
// resources; a note that keeps upright on a turned page, with its dotted border
// of no dots; dashed strokes as dashes.
TEST_F(PrintDocumentTest, FieldsAndNotesPrintAsViewersShowThem) {
  for (const char* tool : {"mutool", "pdftoppm", "pdftotext", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string fields = dir_.Child("fields.pdf"), fieldsOut = dir_.Child("fields-out.pdf");
  WriteAll(fields,
           OnePage("0 0 288 288", "", "",
                   {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (total) /V (Quarterly total 1250) "
                    "/Rect [24 200 264 230] /F 4 /DA (/Helv 12 Tf 0 g) /P 3 0 R >>",
                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (code) /V (8888) /Ff 16777216 /MaxLen 4 "
                    "/Rect [24 150 120 180] /F 4 /DA (/Helv 14 Tf 0 0 1 rg) /Q 1 /P 3 0 R >>",
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                   "/AcroForm << /Fields [5 0 R 6 0 R] /NeedAppearances true /DA (/Helv 0 Tf 0 g) "
                   "/DR << /Font << /Helv 7 0 R >> >> >> ",
                   "/Annots [5 0 R 6 0 R] "));
  ASSERT_EQ(Print(fields, fieldsOut), 0) << err_.str();
  ExpectValid(fieldsOut);
  std::string text = fvtest::PdfToText(fieldsOut).output;
  EXPECT_NE(text.find("Quarterly total 1250"), std::string::npos) << text;
  text.erase(std::remove_if(text.begin(), text.end(), ::isspace), text.end());
  EXPECT_NE(text.find("8888"), std::string::npos) << text;

  // A list of four options scrolled to its second, the third selected, in a
  // file that does not ask for appearances: the options above the top index
  // stay unprinted, those in the box print, the selected one in white on a
  // dark blue band.
  const std::string list = dir_.Child("list.pdf"), listOut = dir_.Child("list-out.pdf");
  WriteAll(list, OnePage("0 0 288 144", "", "",
                         {"<< /Type /Annot /Subtype /Widget /FT /Ch /T (fruit) /Opt [(Apple) (Banana) (Cherry) "
                          "(Damson)] /TI 1 /V (Cherry) /Rect [24 40 224 120] /F 4 /DA (/Helv 14 Tf 0 g) "
                          "/P 3 0 R >>",
                          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                         "/AcroForm << /Fields [5 0 R] /DR << /Font << /Helv 6 0 R >> >> >> ", "/Annots [5 0 R] "));
  ASSERT_EQ(Print(list, listOut), 0) << err_.str();
  ExpectValid(listOut);
  const std::string listed = fvtest::PdfToText(listOut).output;
  for (const char* option : {"Banana", "Cherry", "Damson"})
    EXPECT_NE(listed.find(option), std::string::npos) << option << " in " << listed;
  EXPECT_EQ(listed.find("Apple"), std::string::npos) << listed;
  EXPECT_LT(listed.find("Banana"), listed.find("Cherry")) << listed;
  const std::string listQdf = Uncompressed(listOut, dir_.Child("list-out.qdf"));
  EXPECT_NE(listQdf.find("0 0.2 0.443"), std::string::npos) << "no selection band";

  // A check box whose appearance has no resources names the font of the
  // form's resources: its check mark prints.
  const std::string check = dir_.Child("check.pdf"), checkOut = dir_.Child("check-out.pdf");
  WriteAll(check, OnePage("0 0 100 100", "", "",
                          {"<< /Type /Annot /Subtype /Widget /FT /Btn /T (ok) /V /Yes /AS /Yes /Rect [20 20 60 60] "
                           "/F 4 /AP << /N << /Yes 6 0 R >> >> /P 3 0 R >>",
                           StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 40 40]",
                                        "q 0 g BT /ZaDb 36 Tf 2 6 Td (4) Tj ET Q"),
                           "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"},
                          "/AcroForm << /Fields [5 0 R] /DR << /Font << /ZaDb 7 0 R >> >> >> ", "/Annots [5 0 R] "));
  ASSERT_EQ(Print(check, checkOut), 0) << err_.str();
  ExpectValid(checkOut);
  const std::string checked = fvtest::PdfToText(checkOut).output;
  EXPECT_NE(checked.find("\u2714"), std::string::npos) << checked;

  const std::string note = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 24 24]",
      "1 0.8 0 rg 0 0 24 24 re f 0 G 2 w [0 100] 0 d 1 1 22 22 re S 0 0 1 rg 6 12 12 6 re f");
  const std::string notes = dir_.Child("notes.pdf"), notesOut = dir_.Child("notes-out.pdf");
  WriteAll(notes,
           OnePage("0 0 288 288", "0 g 6 w [24 24] 0 d 24 36 m 264 36 l S", "",
                   {"<< /Type /Annot /Subtype /Text /Rect [192 96 216 120] /F 28 /AP << /N 6 0 R >> >>", note},
                   "", "/Rotate 90 /Annots [5 0 R] "));
  ASSERT_EQ(Print(notes, notesOut), 0) << err_.str();
  ExpectValid(notesOut);
  for (const char* tool : {"mutool", "pdftoppm"})
    EXPECT_LT(Compare(notes, notesOut, tool).off, 0.01) << tool;

  // Shapes without an appearance print as their entries describe them.
  const std::string shapes = dir_.Child("shapes.pdf"), shapesOut = dir_.Child("shapes-out.pdf");
  WriteAll(shapes,
           OnePage("0 0 288 288", "", "",
                   {"<< /Type /Annot /Subtype /Square /Rect [20 180 140 260] /F 4 /C [0 0 0.7] "
                    "/IC [0.6 0.6 0.6] /BS << /W 4 >> >>",
                    "<< /Type /Annot /Subtype /Circle /Rect [160 180 260 260] /F 4 /C [1 0 0] "
                    "/Border [0 0 6] >>",
                    "<< /Type /Annot /Subtype /Line /Rect [20 120 260 160] /F 4 /L [24 140 256 140] "
                    "/C [0 0.5 0] /BS << /W 8 >> >>",
                    "<< /Type /Annot /Subtype /Polygon /Rect [20 20 140 110] /F 4 "
                    "/Vertices [30 30 130 30 80 100] /C [0 0 0] /IC [1 1 0] /BS << /W 3 >> >>",
                    "<< /Type /Annot /Subtype /Ink /Rect [160 20 260 110] /F 4 "
                    "/InkList [[170 30 200 100 250 30]] /C [0 0 1] /BS << /W 6 >> >>"},
                   "", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] "));
  ASSERT_EQ(Print(shapes, shapesOut), 0) << err_.str();
  ExpectValid(shapesOut);
  for (const char* tool : {"mutool", "pdftoppm"})
    EXPECT_LT(Compare(shapes, shapesOut, tool).off, 0.01) << tool;
}

// The file's content streams and objects as text (qpdf's QDF form, streams
// uncompressed).
std::string Uncompressed(const std::string& pdf, const std::string& qdf) {
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--qdf", "--object-streams=disable", pdf, qdf});
  EXPECT_EQ(r.status, 0) << r.output;
  return ReadAll(qdf);
}

// Axial and radial shadings (painted by "sh", filling paths and text as
// shading patterns, at half opacity too) reach the file as axial and radial
// shadings clipped to what they fill: no pictures, no triangle meshes, and
// a file of a few kilobytes (as meshes it was 64 KB).
TEST_F(PrintDocumentTest, ShadingsPrintAsShadingsOfTheFile) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  auto axial = [](const std::string& coords, const std::string& c0, const std::string& c1) {
    return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [" + coords +
           "] /Function << /FunctionType 2 /Domain [0 1] /C0 [" + c0 + "] /C1 [" + c1 +
           "] /N 1 >> /Extend [true true] >>";
  };
  const std::string content =
      "/Pattern cs /P1 scn 48 432 192 144 re f\n"
      "/Pattern cs /P2 scn 288 432 m 384 432 l 432 576 l 288 576 l h f\n"
      "BT /Pattern cs /P3 scn /F1 72 Tf 96 192 Td (Shade) Tj ET\n"
      "q 336 48 192 192 re W n 1 0 0 1 432 144 cm /Sh1 sh Q\n"
      "q /Half gs 48 48 192 96 re W n 1 0 0 1 144 96 cm /Sh1 sh Q\n";
  const std::string input = dir_.Child("shadings.pdf"), output = dir_.Child("shadings-out.pdf");
  WriteAll(input,
           OnePage("0 0 576 720", content,
                   "/Pattern << /P1 5 0 R /P2 6 0 R /P3 7 0 R >> /Shading << /Sh1 8 0 R >> /Font << /F1 9 0 R >> "
                   "/ExtGState << /Half << /ca 0.5 >> >>",
                   {"<< /PatternType 2 /Shading " + axial("0 0 192 0", "1 0 0", "0 0 1") +
                        " /Matrix [1 0 0 1 48 432] >>",
                    "<< /PatternType 2 /Shading " + axial("0 0 0 144", "1 1 0", "0 0.5 0") +
                        " /Matrix [1 0 0 1 288 432] >>",
                    "<< /PatternType 2 /Shading " + axial("96 0 336 0", "0.1 0.1 0.5", "0.8 0.8 1") + " >>",
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 96] /Function << /FunctionType 2 "
                    "/Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.2 0.6] /N 1 >> /Extend [false true] >>",
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"}));
  ASSERT_EQ(Print(input, output), 0) << err_.str();
  ExpectValid(output);
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
  EXPECT_TRUE(ListImages(output).empty());
  const std::string text = Uncompressed(output, dir_.Child("shadings-qdf.pdf"));
  EXPECT_EQ(Count(text, "/ShadingType 2"), 3);
  // The radial one is drawn twice and stored once.
  EXPECT_EQ(Count(text, "/ShadingType 3"), 1);
  EXPECT_EQ(Count(text, "/ShadingType 4"), 0);
  EXPECT_EQ(Count(text, " sh "), 5);
  // The translucent one in a group painted at half opacity.
  EXPECT_EQ(Count(text, "/S /Transparency"), 1);
  EXPECT_EQ(Count(text, "/ca 0.5"), 1);
  EXPECT_LT(fs::file_size(output), 20000u);
}

// Text that clips (7 Tr) and a plain fill through it: the glyphs' outlines
// go to the file as the clip's path. As a region they were a rectangle for
// each 300-dpi row of the glyphs (160 KB of content for one word).
TEST_F(PrintDocumentTest, TextClipsPrintAsTheGlyphsOutlines) {
  for (const char* tool : {"mutool", "pdftoppm", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string input = dir_.Child("textclip.pdf"), output = dir_.Child("textclip-out.pdf");
  WriteAll(input, OnePage("0 0 576 288", "q BT 7 Tr /F1 120 Tf 40 100 Td (Clip) Tj ET 0 0 1 rg 30 80 520 130 re f Q\n",
                          "/Font << /F1 5 0 R >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"}));
  ASSERT_EQ(Print(input, output), 0) << err_.str();
  ExpectValid(output);
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
  const std::string text = Uncompressed(output, dir_.Child("textclip-qdf.pdf"));
  // The four letters' outlines: a few closed paths, not one a row.
  EXPECT_LT(Count(text, " h"), 40);
  EXPECT_GE(Count(text, " W n"), 1);
  EXPECT_LT(fs::file_size(output), 8000u);
}

// Strokes painted with a shading pattern print as the shading clipped to
// the stroke's outline (caps, joins and dashes as drawn, the line width
// scaled by the path's matrix): as a picture they were 300-dpi images.
TEST_F(PrintDocumentTest, StrokesWithAShadingPrintAsTheShadingInTheirOutline) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string radial =
      "<< /PatternType 2 /Shading << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [144 144 0 144 144 150] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >> >>";
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"thick line under a squeezing matrix", "q /Pattern CS /P1 SCN 0.3 0 0 0.1 0 0 cm 50 w 100 100 m 800 2700 l S Q"},
      {"dashed curve with round caps and joins",
       "q /Pattern CS /P1 SCN 12 w 1 J 1 j [30 20] 0 d 30 40 m 90 260 200 260 260 40 c 150 120 l S Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("stroke.pdf"), output = dir_.Child("stroke-out.pdf");
    WriteAll(input, OnePage("0 0 288 288", c.content, "/Pattern << /P1 5 0 R >>", {radial}));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    EXPECT_TRUE(ListImages(output).empty());
    const std::string text = Uncompressed(output, dir_.Child("stroke-qdf.pdf"));
    EXPECT_EQ(Count(text, "/ShadingType 3"), 1);
    EXPECT_LT(fs::file_size(output), 8000u);
  }
}

// Paths filled with tiling patterns reach the file as tiling patterns of its
// own, their cells drawn once: a coloured cell turned by its matrix, an
// uncoloured one in the colours it is filled with (one pattern for both
// fills, its cell without colours of its own; the stroke of one over it),
// a cell larger than the page, with their boxes and steps.
TEST_F(PrintDocumentTest, TilingPatternsPrintAsPatternsOfTheFile) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string pattern = "/PatternType 1 /TilingType 1 /Resources << >> ";
  const std::string input = dir_.Child("tiles.pdf"), output = dir_.Child("tiles-out.pdf");
  WriteAll(input,
           OnePage("0 0 576 720",
                   "/Pattern cs /P1 scn 36 400 240 200 re f\n"
                   "/Cs2 cs 1 0 0 /P2 scn 300 400 240 200 re f\n"
                   "q 0 0 1 RG 4 w /Cs2 cs 0 0 1 /P2 scn 300 100 240 200 re B Q\n"
                   "/Pattern cs /P3 scn 36 100 240 200 re f\n",
                   "/Pattern << /P1 5 0 R /P2 6 0 R /P3 7 0 R >> /ColorSpace << /Cs2 [/Pattern /DeviceRGB] >>",
                   {StreamObject(pattern + "/PaintType 1 /BBox [0 0 40 30] /XStep 40 /YStep 30 "
                                           "/Matrix [0.866 0.5 -0.5 0.866 36 400]",
                                 "0.9 0.5 0.1 rg 0 0 20 15 re f 0.1 0.4 0.8 rg 20 15 20 15 re f"),
                    StreamObject(pattern + "/PaintType 2 /BBox [0 0 24 24] /XStep 24 /YStep 24",
                                 "2 2 m 22 2 l 12 20 l h f"),
                    StreamObject(pattern + "/PaintType 1 /BBox [0 0 800 800] /XStep 120 /YStep 120",
                                 "0.2 0.6 0.3 rg 10 10 60 60 re f")}));
  for (DWORD punt : {1u, 0u}) {
    SCOPED_TRACE(punt ? "GDI punt mode" : "vectors");
    SetUserDword(u"GDIPunt", punt);
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    EXPECT_TRUE(ListImages(output).empty());
    const std::string text = Uncompressed(output, dir_.Child("tiles-qdf.pdf"));
    EXPECT_EQ(Count(text, "/PatternType 1"), 3);
    EXPECT_EQ(Count(text, "/PaintType 2"), 1);
    EXPECT_EQ(Count(text, "/XStep 40"), 1);
    EXPECT_EQ(Count(text, "/XStep 24"), 1);
    EXPECT_EQ(Count(text, "/BBox [\n    0\n    0\n    24\n    24\n  ]"), 1);
    EXPECT_EQ(Count(text, "/Pattern cs /P"), 2);
    EXPECT_EQ(Count(text, "/XStep 120"), 1);
    EXPECT_EQ(Count(text, "/CSP cs 1 0 0 /P"), 1);
    EXPECT_EQ(Count(text, "/CSP cs 0 0 1 /P"), 1);
    EXPECT_EQ(Count(text, " scn "), 4);
    EXPECT_EQ(Count(text, "/CSP [\n"), 1);
    EXPECT_EQ(Count(text, "4 w 0 J 0 j 10 M 0 0 1 SC "), 1);
    // The turned cell's matrix (0.866 0.5 -0.5 0.866 at 300 dpi back in
    // points).
    EXPECT_EQ(Count(text, "/Matrix [\n    0.866"), 1);
    EXPECT_LT(fs::file_size(output), 8000u);
  }
}

// A tiling pattern whose one cell covers the fill (cell, steps and page of
// one size) draws that cell where it lies, also when it is not plain: here
// a shading painted through a soft mask of another shading. Its neighbours
// touch the fill only at its edges, so they add nothing; counted, they made
// the fill a picture of the page at 300 dpi.
TEST_F(PrintDocumentTest, APatternCellCoveringTheFillPrintsItsTransparencyAsVectors) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  auto radial = [](const std::string& space, const std::string& c0, const std::string& c1) {
    return "<< /PatternType 2 /Shading << /ShadingType 3 /ColorSpace /" + space +
           " /Coords [200 200 0 200 200 200] /Function << /FunctionType 2 /Domain [0 1] /C0 [" + c0 +
           "] /C1 [" + c1 + "] /N 1 >> /Extend [true true] >> >>";
  };
  const std::string input = dir_.Child("cell.pdf"), output = dir_.Child("cell-out.pdf");
  WriteAll(input,
           OnePage("0 0 400 400", "0 0 400 400 re /Pattern cs /P1 scn f\n", "/Pattern << /P1 5 0 R >>",
                   {StreamObject("/PatternType 1 /PaintType 1 /TilingType 2 /BBox [0 0 400 400] /XStep 400 "
                                 "/YStep 400 /Resources << /ExtGState << /Gs1 << /SMask << /S /Luminosity "
                                 "/G 6 0 R >> >> >> /Pattern << /Sh1 7 0 R >> >>",
                                 "/Gs1 gs /Pattern cs /Sh1 scn 0 0 400 400 re f"),
                    StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 400 400] /Group << /S /Transparency "
                                 "/CS /DeviceGray >> /Resources << /Pattern << /Sh1 8 0 R >> >>",
                                 "/Pattern cs /Sh1 scn 0 0 400 400 re f"),
                    radial("DeviceRGB", "1 0.6 0", "1 0.6 0"), radial("DeviceGray", "0", "1")}));
  ASSERT_EQ(Print(input, output), 0) << err_.str();
  ExpectValid(output);
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
  EXPECT_TRUE(ListImages(output).empty());
  const std::string text = Uncompressed(output, dir_.Child("cell-qdf.pdf"));
  EXPECT_EQ(Count(text, "/ShadingType 3"), 2);
  EXPECT_GE(Count(text, "/SMask"), 1);
}

// A picture the document hands over whole goes into the file whole, in its
// own encoding: a mirrored 1-bit stencil stays one 1-bit image mask (not
// rows of rectangles), a mirrored 1-bit picture one 1-bit image, a JPEG with a soft mask keeps its JPEG data byte for
// byte with the mask beside it at its own size, upright and mirrored alike,
// and a mask's matte (the colour the JPEG was blended with) stays with it.
TEST_F(PrintDocumentTest, PicturesKeepTheirEncodingAndMask) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "qpdf"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // 240 x 120 bits: squares of 24 with a ring through them.
  const int bw = 240, bh = 120;
  std::string bits(static_cast<size_t>(bw / 8) * bh, '\0');
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      const double r = std::hypot(x - 120.0, y - 60.0);
      if (((x / 24 + y / 24) % 2 == 0) != (std::fabs(r - 45) < 3)) bits[y * (bw / 8) + x / 8] |= char(0x80 >> (x % 8));
    }
  const std::string stencil =
      StreamObject("/Type /XObject /Subtype /Image /Width 240 /Height 120 /ImageMask true", bits);
  const std::string bilevel = StreamObject(
      "/Type /XObject /Subtype /Image /Width 240 /Height 120 /ColorSpace /DeviceGray /BitsPerComponent 1", bits);
  // A 320 x 64 photograph-like JPEG and a soft mask of 160 x 32 fading out
  // to both sides.
  CFX_DIBitmap photo;
  ASSERT_TRUE(photo.Create(320, 64, FXDIB_Rgb32));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 320; ++x)
      photo.SetPixel(x, y, 0xFF000000u | ((40 + x * 200 / 320) << 16) | ((30 + y * 3) << 8) | (120 + (x * y) % 60));
  std::vector<uint8_t> jpegBytes;
  ASSERT_TRUE(FXCodec_JpegEncode(&photo, 85, nullptr, &jpegBytes));
  const std::string jpeg(jpegBytes.begin(), jpegBytes.end());
  std::string fade;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 160; ++x) fade += char(255 - std::abs(x - 80) * 3);
  const std::string photoObject = StreamObject(
      "/Type /XObject /Subtype /Image /Width 320 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Filter /DCTDecode /SMask 6 0 R",
      jpeg);
  const std::string fadeObject = StreamObject(
      "/Type /XObject /Subtype /Image /Width 160 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 8", fade);
  const std::string matteObject = StreamObject(
      "/Type /XObject /Subtype /Image /Width 160 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Matte [1 1 1]",
      fade);
  const std::string below = "0 0.5 0 rg 48 330 480 48 re f\n";
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> objects;
    bool jpegKept;  // else: one 1-bit image of the source's size
  };
  const Case cases[] = {
      {"mirrored stencil", "0 0 0.6 rg q 480 0 0 -240 48 600 cm /Im Do Q", {stencil}, false},
      {"mirrored 1-bit picture", "q -480 0 0 240 528 360 cm /Im Do Q", {bilevel}, false},
      {"JPEG with a soft mask", below + "q 480 0 0 96 48 312 cm /Im Do Q", {photoObject, fadeObject}, true},
      {"mirrored JPEG with a soft mask", below + "q -480 0 0 96 528 312 cm /Im Do Q", {photoObject, fadeObject},
       true},
      {"JPEG with a soft mask and a matte", below + "q 480 0 0 96 48 312 cm /Im Do Q", {photoObject, matteObject},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_.Child("pictures.pdf"), output = dir_.Child("pictures-out.pdf");
    WriteAll(input, OnePage("0 0 576 720", c.content, "/XObject << /Im 5 0 R >>", c.objects));
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
    const std::vector<ListedImage> images = ListImages(output);
    const std::string text = Uncompressed(output, dir_.Child("pictures-qdf.pdf"));
    EXPECT_LT(Count(text, " re"), 10);
    if (!c.jpegKept) {
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(images[0].type, c.objects[0] == stencil ? "stencil" : "image");
      EXPECT_EQ(images[0].bpc, 1);
      EXPECT_EQ(images[0].width, 240);
      EXPECT_EQ(images[0].height, 120);
      EXPECT_LT(fs::file_size(output), 10000u);
      continue;
    }
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].enc, "jpeg");
    EXPECT_EQ(images[0].width, 320);
    EXPECT_EQ(images[1].type, "smask");
    EXPECT_EQ(images[1].width, 160);
    EXPECT_EQ(images[1].height, 32);
    EXPECT_EQ(Count(text, "/Matte"), c.objects[1] == matteObject ? 1 : 0);
    const std::string prefix = dir_.Child("kept");
    ASSERT_EQ(fvtest::RunTool({"pdfimages", "-j", output, prefix}).status, 0);
    EXPECT_EQ(ReadAll(prefix + "-000.jpg"), jpeg);
  }
}

// A large drawing with transparency groups painted at half opacity (one of
// them knocking out, one multiplied) and soft masks (on a group and on a
// path) stays vector: each group becomes a group of the file painted with
// its opacity, each soft mask a luminosity mask of the file whose group
// holds the mask's shading, the objects paths and text as before, and no
// part of the drawing a picture.
TEST_F(PrintDocumentTest, TransparencyGroupsStayVector) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "pdftotext", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  std::string content;
  for (int i = 0; i < 60; ++i) {
    const int x = 24 + (i % 10) * 120, y = 48 + (i / 10) * 312;
    content += std::to_string((i % 3) / 2.0) + " 0.4 " + std::to_string((i % 5) / 4.0) + " rg " +
               std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 96) + " " +
               std::to_string(y + 48) + " " + std::to_string(x + 24) + " " + std::to_string(y + 144) + " " +
               std::to_string(x + 72) + " " + std::to_string(y + 192) + " c h f\n";
  }
  content += "BT /F1 24 Tf 96 1900 Td (Drawing with groups) Tj ET\n"
             // A group between paths of the clip it is in.
             "q 0 0 360 1984 re W n 0 0 1 rg 12 264 336 12 re f q /Half gs 1 0 0 1 192 288 cm /Fm Do Q "
             "1 0 0 rg 12 492 336 12 re f Q\n"
             "q /Half gs 1 0 0 1 600 960 cm /Ko Do Q\n"
             "q /Mul gs 1 0 0 1 240 1440 cm /Fm Do Q\n"
             "q 1 0 0 1 720 1440 cm /Faded gs /Fm Do Q\n"
             "q /Faded gs 0.8 0 0.2 rg 720 240 360 240 re f Q\n";
  const std::string group = "/Type /XObject /Subtype /Form /BBox [0 0 240 192] /Resources << /Font << /F1 5 0 R >> >> ";
  const std::string inside =
      "1 0.5 0 rg 0 0 240 192 re f 0 0 1 rg 48 48 144 96 re f BT /F1 12 Tf 12 12 Td (In the group) Tj ET";
  const std::string input = dir_.Child("groups.pdf"), output = dir_.Child("groups-out.pdf");
  WriteAll(input, OnePage("0 0 1247 1984", content,
                          "/Font << /F1 5 0 R >> /XObject << /Fm 6 0 R /Ko 7 0 R >> "
                          "/ExtGState << /Half << /ca 0.5 /CA 0.5 >> /Mul << /ca 0.5 /BM /Multiply >> "
                          "/Faded << /SMask << /S /Luminosity /G 8 0 R >> >> >>",
                          {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                           StreamObject(group + "/Group << /S /Transparency /I true >>", inside),
                           StreamObject(group + "/Group << /S /Transparency /K true >>", inside),
                           // A fade from black (hidden) at the left to white at
                           // the right, in the space the mask was set in.
                           StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 1247 1984] "
                                        "/Group << /S /Transparency /CS /DeviceGray >> /Resources << /Shading << "
                                        "/Fade << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 360 0] "
                                        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
                                        "/Extend [true true] >> >> >>",
                                        "/Fade sh")}));
  ASSERT_EQ(Print(input, output), 0) << err_.str();
  ExpectValid(output);
  for (const char* tool : {"mutool", "pdftoppm"}) EXPECT_LT(Compare(input, output, tool).off, 0.01) << tool;
  EXPECT_TRUE(ListImages(output).empty());
  const std::string text = Uncompressed(output, dir_.Child("groups-qdf.pdf"));
  // The drawing's four groups, one made for the masked path and the two
  // masks' luminosity groups.
  EXPECT_EQ(Count(text, "/S /Transparency"), 7);
  EXPECT_EQ(Count(text, "/S /Luminosity"), 2);
  EXPECT_EQ(Count(text, "/K true"), 1);
  EXPECT_EQ(Count(text, "/BM /Multiply"), 1);
  EXPECT_EQ(Count(fvtest::PdfToText(output).output, "In the group"), 4);
  EXPECT_LT(fs::file_size(output), 60000u);
}

// Each kind of transparency that used to be drawn as a picture prints as
// vectors of the file: a function-based shading as a function-based shading,
// an isolated group whose objects blend as a group with their blend modes, a
// knockout group over its backdrop as a knockout group, a soft mask with a
// transfer function (and an alpha mask) as a mask whose group holds its
// content, and a stencil with an opacity as the stencil in a group of that
// opacity. Each draws like its source, and no picture stands where a vector
// is written (a stencil stays the one image mask it is).
TEST_F(PrintDocumentTest, TransparencyKindsStayVector) {
  for (const char* tool : {"mutool", "pdftoppm", "pdfimages", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string below =
      "0.9 0.6 0.1 rg 20 20 260 120 re f 0.1 0.3 0.8 rg 140 60 140 200 re f\n";
  const std::string fade = StreamObject(
      "/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency /CS "
      "/DeviceGray >> "
      "/Resources << /Shading << /F << /ShadingType 2 /ColorSpace /DeviceGray /Coords [40 0 260 0] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> /Extend [true true] >> "
      ">> >>",
      "/F sh");
  const std::string blends =
      "/Mul gs 1 0 0 rg 0 0 120 90 re f /Scr gs 0 0.8 0 rg 60 30 120 90 re f "
      "/Dif gs 0.2 0.2 1 rg 30 50 120 60 re f";
  const std::string halves = "/Half gs 1 0 0 rg 0 0 120 90 re f 0 0.6 0 rg 60 30 120 90 re f";
  const std::string states =
      "/ExtGState << /Mul << /BM /Multiply >> /Scr << /BM /Screen >> /Dif << /BM /Difference >> "
      "/Half << /ca 0.6 >> >>";
  auto group = [&](const std::string& flags, const std::string& inside) {
    return StreamObject(
        "/Type /XObject /Subtype /Form /BBox [0 0 180 120] /Group << /S /Transparency " + flags +
            " >> /Resources << " + states + " >>",
        inside);
  };
  struct Case {
    const char* name;
    std::string content, resources;
    std::vector<std::string> objects;
    std::vector<std::string> written;  // in the output's content or resources
    std::vector<std::string> images;   // pdfimages' types
  };
  const std::vector<Case> cases = {
      {"function-based shading",
       below + "q 40 40 220 160 re W n /Fn sh Q",
       "/Shading << /Fn << /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [220 0 "
       "0 160 40 40] "
       "/Function 5 0 R >> >>",
       {StreamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 2 copy mul }")},
       {"/ShadingType 1", " sh"},
       {}},
      {"isolated group whose objects blend",
       below + "q 1 0 0 1 60 60 cm /G Do Q",
       "/XObject << /G 5 0 R >>",
       {group("/I true", blends)},
       {"/I true", "/BM /Multiply", "/BM /Screen", "/BM /Difference"},
       {}},
      {"knockout group over its backdrop",
       below + "q 1 0 0 1 60 60 cm /G Do Q",
       "/XObject << /G 5 0 R >>",
       {group("/I false /K true", halves)},
       {"/K true", "/ca 0.6"},
       {}},
      {"mask with a transfer function",
       below + "q /Tr gs 0.5 0 0.5 rg 20 100 260 120 re f Q",
       "/ExtGState << /Tr << /SMask << /S /Luminosity /G 5 0 R /TR << /FunctionType 2 /Domain [0 "
       "1] /C0 [1] "
       "/C1 [0] /N 2 >> >> >> >>",
       {fade},
       {"/S /Luminosity", "/TR ", "/FunctionType 0"},
       {}},
      {"alpha mask of a group",
       below + "q /Al gs 1 0 0 1 60 60 cm /G Do Q",
       "/XObject << /G 5 0 R >> /ExtGState << /Al << /SMask << /S /Alpha /G 6 0 R >> >> >>",
       {group("/I true", halves),
        StreamObject(
            "/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency >> "
            "/Resources << /ExtGState << /Q << /ca 0.3 >> >> >>",
            "0 g 0 0 90 120 re f /Q gs 90 0 90 120 re f")},
       {"/S /Alpha", "/I true", "/ca 0.3"},
       {}},
      {"stencil with an opacity",
       below + "q /Op gs 0.8 0 0.4 rg 160 0 0 160 60 60 cm /St Do Q",
       "/XObject << /St 5 0 R >> /ExtGState << /Op << /ca 0.5 >> >>",
       {StreamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ImageMask true "
                     "/BitsPerComponent 1",
                     std::string(16, '\x0F') + std::string(16, '\xF0'))},
       {"/ca 0.5", "/ImageMask true"},
       {"stencil"}},
  };
  for (const Case& c : cases) {
    for (const DWORD punt : {0u, 1u}) {
      SCOPED_TRACE(std::string(c.name) + (punt ? ", GDI punt mode" : ""));
      SetUserDword(u"GDIPunt", punt);
      const std::string input = dir_.Child("kind.pdf"), output = dir_.Child("kind-out.pdf");
      WriteAll(input, OnePage("0 0 300 300", c.content, c.resources, c.objects));
      ASSERT_EQ(Print(input, output), 0) << err_.str();
      ExpectValid(output);
      for (const char* tool : {"mutool", "pdftoppm"}) {
        const Difference d = Compare(input, output, tool);
        EXPECT_GT(d.ink, 0) << tool;
        EXPECT_LT(d.off, 0.01) << tool;
      }
      std::vector<std::string> types;
      for (const ListedImage& image : ListImages(output)) types.push_back(image.type);
      EXPECT_EQ(types, c.images);
      const std::string text = Uncompressed(output, dir_.Child("kind-qdf.pdf"));
      for (const std::string& written : c.written)
        EXPECT_NE(text.find(written), std::string::npos) << written;
    }
  }
  SetUserDword(u"GDIPunt", 0);
}

// A file that holds no transparency (PDF 1.3) takes neither groups nor soft
// masks: a path painted through a mask prints opaque, and the mask's own
// content (a shading) is nowhere on the page, in either drawing mode.
TEST_F(PrintDocumentTest, AMaskedPathPrintsOpaqueWithoutItsMaskInAFileWithoutTransparency) {
  const std::string input = dir_.Child("masked.pdf"), output = dir_.Child("masked-out.pdf");
  WriteAll(
      input,
      OnePage("0 0 300 300", "q /Fd gs 0.5 0 0.5 rg 20 100 260 120 re f Q",
              "/ExtGState << /Fd << /SMask << /S /Luminosity /G 5 0 R >> >> >>",
              {StreamObject(
                  "/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency "
                  "/CS /DeviceGray >> /Resources << /Shading << /F << /ShadingType 2 /ColorSpace "
                  "/DeviceGray /Coords [40 0 260 0] /Function << /FunctionType 2 /Domain [0 1] "
                  "/C0 [0] /C1 [1] /N 1 >> /Extend [true true] >> >> >>",
                  "/F sh")}));
  for (const DWORD punt : {0u, 1u}) {
    SCOPED_TRACE(punt ? "GDI punt mode" : "direct");
    SetUserDword(u"PDFVersion", 13);
    SetUserDword(u"GDIPunt", punt);
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    const std::string text = Uncompressed(output, dir_.Child("masked-qdf.pdf"));
    // (The dropped drawing may leave its shading's object unused.)
    for (const char* absent : {"/SMask", "/Group", " sh"})
      EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // Opaque purple at the left, where the mask would hide the path.
    const std::string png = dir_.Child("masked");
    ASSERT_EQ(
        fvtest::RunTool({"pdftoppm", "-q", "-r", "72", "-singlefile", "-png", output, png}).status,
        0);
    const std::string bytes = ReadAll(png + ".png");
    auto page = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetPixel(30, 300 - 160) & 0xFFFFFF, 0x800080u)
        << std::hex << page->GetPixel(30, 140);
  }
  SetUserDword(u"PDFVersion", 17);
  SetUserDword(u"GDIPunt", 0);
}

// Free-text comments without an appearance print as the editor draws them:
// a text box framed in its text colour, a typewriter as text alone, each
// wrapped inside its rectangle in the font its default appearance names.
TEST_F(PrintDocumentTest, FreeTextWithoutAppearancePrintsItsText) {
  const std::string in = dir_.Child("freetext.pdf"), out = dir_.Child("freetext-out.pdf");
  WriteAll(in, OnePage("0 0 300 200", "", "",
                       {"<< /Type /Annot /Subtype /FreeText /Rect [20 120 140 180] /F 4 "
                        "/Contents (A B) /DA (/Helv 14 Tf 0 0 1 rg) >>",
                        "<< /Type /Annot /Subtype /FreeText /IT /FreeTextTypewriter /Rect [20 20 110 100] "
                        "/F 4 /Contents (Typed words wrap inside the box) /DA (/Cour 12 Tf 0 g) >>",
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                        // Not printed: no Print flag.
                        "<< /Type /Annot /Subtype /FreeText /Rect [160 20 280 60] /F 0 "
                        "/Contents (Hidden) /DA (/Helv 12 Tf 0 g) >>"},
                       "/AcroForm << /DR << /Font << /Cour 7 0 R >> >> >> ",
                       "/Annots [5 0 R 6 0 R 8 0 R] "));
  ASSERT_EQ(Print(in, out), 0) << err_.str();
  ExpectValid(out);
  const std::string text = fvtest::PdfToText(out).output;
  // Words as pdftotext places them (its plain text runs "A B" together).
  const std::string boxes = fvtest::RunTool({"pdftotext", "-q", "-bbox", out, "-"}).output;
  for (const char* word : {"A", "B", "wrap", "inside", "box"})
    EXPECT_NE(boxes.find(std::string(">") + word + "</word>"), std::string::npos) << word << "\n" << boxes;
  EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
  // The typewriter's words: the box is narrower than the sentence.
  EXPECT_NE(text.find("Typed words"), std::string::npos) << text;
  EXPECT_EQ(text.find("Typed words wrap inside the box"), std::string::npos) << text;
  const std::string fonts = fvtest::RunTool({"pdffonts", out}).output;
  EXPECT_NE(fonts.find("Courier"), std::string::npos) << fonts;
  // The text box's blue frame and text; nothing drawn outside the boxes.
  const std::string png = dir_.Child("freetext");
  ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-q", "-r", "72", "-singlefile", "-png", out, png}).status, 0);
  const std::string bytes = ReadAll(png + ".png");
  auto page = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(page);
  auto blue = [](FX_ARGB p) { return (p & 0xFF) > 160 && ((p >> 16) & 0xFF) < 96; };
  EXPECT_TRUE(blue(page->GetPixel(20, 200 - 150))) << std::hex << page->GetPixel(20, 50);
  EXPECT_TRUE(blue(page->GetPixel(139, 200 - 150))) << std::hex << page->GetPixel(139, 50);
  EXPECT_EQ(page->GetPixel(200, 200 - 100) & 0xFFFFFF, 0xFFFFFFu);
}

// Text markup without an appearance prints over its quadrilaterals: the
// highlight's colour below the text (the text stays readable), the lines
// of underline and strike-out in theirs.
TEST_F(PrintDocumentTest, TextMarkupWithoutAppearancePrintsOverItsText) {
  const std::string in = dir_.Child("markup.pdf"), out = dir_.Child("markup-out.pdf");
  WriteAll(in, OnePage("0 0 300 200",
                       "BT /F1 20 Tf 20 150 Td (Marked words) Tj ET BT /F1 20 Tf 20 100 Td (Struck out) Tj ET "
                       "BT /F1 20 Tf 20 50 Td (Underlined) Tj ET",
                       "/Font << /F1 8 0 R >>",
                       {"<< /Type /Annot /Subtype /Highlight /Rect [18 144 160 172] /F 4 /C [1 1 0] "
                        "/QuadPoints [18 172 160 172 18 144 160 144] >>",
                        "<< /Type /Annot /Subtype /StrikeOut /Rect [18 94 130 122] /F 4 /C [1 0 0] "
                        "/QuadPoints [18 122 130 122 18 94 130 94] >>",
                        "<< /Type /Annot /Subtype /Underline /Rect [18 44 130 72] /F 4 /C [0 0 1] "
                        "/QuadPoints [18 72 130 72 18 44 130 44] >>",
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                       "", "/Annots [5 0 R 6 0 R 7 0 R] "));
  ASSERT_EQ(Print(in, out), 0) << err_.str();
  ExpectValid(out);
  const std::map<std::string, int> words = Words(out);
  for (const char* word : {"Marked", "words", "Struck", "out", "Underlined"}) EXPECT_EQ(words.count(word), 1u) << word;
  const std::string png = dir_.Child("markup");
  ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-q", "-r", "72", "-singlefile", "-png", out, png}).status, 0);
  const std::string bytes = ReadAll(png + ".png");
  auto page = FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(page);
  auto rgb = [&](int x, int y) { return page->GetPixel(x, 200 - y) & 0xFFFFFF; };
  // Yellow between the highlighted letters' lines, black text on it.
  EXPECT_EQ(rgb(150, 168), 0xFFFF00u) << std::hex << rgb(150, 168);
  // The strike-out through the middle of its box, the underline 3.5 pt up
  // from its box's bottom; nothing beside them.
  EXPECT_EQ(rgb(125, 108), 0xFF0000u) << std::hex << rgb(125, 108);
  EXPECT_EQ(rgb(125, 47), 0x0000FFu) << std::hex << rgb(125, 47);
  EXPECT_EQ(rgb(200, 108), 0xFFFFFFu);
}

}  // namespace
}  // namespace platform
