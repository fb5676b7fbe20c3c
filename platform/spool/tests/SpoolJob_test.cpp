// Printing recorded jobs through both printer libraries, as spoolix-spool
// does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_png.h"
#include "platform/ddi/driver_ui.h"
#include "platform/ddi/engine_objects.h"
#include "platform/filemap/user_lock.h"
#include "platform/spool/bmp_files.h"
#include "platform/spool/driver_sinks.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "platform/spool/recorded_job.h"
#include "platform/spool/spool_commands.h"
#include "platform/spool/tests/hand_over_probe.h"
#include "platform/spool/qt/qt_property_sheets.h"
#include "platform/ui/ComPropSheetHost.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using W = RecordedJobWriter;

// Installed by the fonts-liberation2 package, so a test that uses this path asks for that package
// first.
constexpr char kFont[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Connects a job file to the two libraries: the interface library is loaded in SetUp, and the
// driver library's path goes along with each Print call. The driver's messages reach err_ through
// the registered sink, so a test can read progress, warnings and errors from one stream.
class SpoolJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(library_.Load(FV_SPOOLIX_UI_LIBRARY, &error)) << error;
    InstallQtPropertySheets();
    ddi::SetDriverUiSink(&sink_);
  }
  // The sink is registered by address, so it is withdrawn here, before the fixture's members are
  // destroyed.
  void TearDown() override { ddi::SetDriverUiSink(nullptr); }

  // The runner matters only to jobs printed with the properties option; the other tests leave it
  // at its default.
  int Print(const std::string& job, SpoolOptions options = SpoolOptions(),
            const SheetRunner& run = SheetRunner()) {
    return PrintRecordedJob(library_, job, options, out_, err_, run, FV_SPOOLIX_DRV_LIBRARY);
  }
  // Uses EXPECT and not ASSERT because a fatal assertion needs a function returning void. The path
  // is returned even if writing failed, and Print then reports the problem too. The default name
  // is reused, so a second call in one test replaces the first job.
  std::string Job(const W& writer, const std::string& name = "job.spxj") {
    const std::string path = dir_.Child(name);
    std::string error;
    EXPECT_TRUE(writer.WriteTo(path, &error)) << error;
    return path;
  }
  static std::string Info(const std::string& pdf) {
    EXPECT_TRUE(fvtest::NeedTool("pdfinfo"));
    return fvtest::PdfInfo(pdf).output;
  }
  // The fatal check ends only this helper, not the test that called it. Status and wording are
  // both checked, so a zero exit without the expected sentence also fails.
  static void ExpectValid(const std::string& pdf) {
    ASSERT_TRUE(fvtest::NeedTool("qpdf"));
    const fvtest::ToolResult check = fvtest::QpdfCheck(pdf);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.output;
  }

  PrinterInterfaceLibrary library_;
  fvtest::ScopedTempDir dir_;
  std::ostringstream out_;
  std::ostringstream err_;
  // Must stay below err_: members are initialised in the order of declaration, and the sink is
  // built on that stream.
  ConsoleDriverSink sink_{err_, false};
};

// The smallest complete job: one document, one page, one filled square. Path coordinates are
// sixteenths of a pixel, so 1600 is pixel 100 and 16000 is pixel 1000. There is no device mode
// line, so the driver's default of Letter at 300 dpi applies.
W OnePage() {
  W w;
  w.Call("StartDoc").Text("name", "One page").Field("job", 1);
  w.Call("StartPage");
  w.Call("FillPath").Field("path", "0x3:1600,1600;16000,1600;16000,16000;1600,16000")
      .Field("brush", "0x0000FF");
  w.Call("SendPage");
  w.Call("EndDoc");
  return w;
}

TEST_F(SpoolJobTest, PrintsAJobWithEveryKindOfCall) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
  // Side files: bitmaps of several depths, a JPEG, a PNG and a font.
  std::string error;
  // Eight pixels of three bytes make 24 bytes a row, already a multiple of four, so the rows need
  // no padding.
  std::vector<uint8_t> rgb(8 * 24);
  // The cast keeps the low byte, so the pattern wraps: entry 19 is 247 and entry 20 is 260 - 256 =
  // 4.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
  ASSERT_TRUE(WriteBmpFile(dir_.Child("rgb.bmp"), 8, 8, 24, rgb, 24, {}, &error));
  // Each pixel is index 1 and so takes the second palette entry, 0x00FF00.
  std::vector<uint8_t> indexed(8 * 8, 1);
  ASSERT_TRUE(WriteBmpFile(dir_.Child("indexed.bmp"), 8, 8, 8, indexed, 8,
                           {0x000000, 0x00FF00}, &error));
  std::vector<uint8_t> argb(4 * 16, 0x80);
  ASSERT_TRUE(WriteBmpFile(dir_.Child("alpha.bmp"), 4, 4, 32, argb, 16, {}, &error));
  // Eight one-bit pixels fit in one byte, but BMP rows are padded to four, hence 8 * 4 bytes. 0xAA
  // is 10101010 in binary, which gives alternating columns.
  std::vector<uint8_t> mono(8 * 4, 0xAA);
  ASSERT_TRUE(WriteBmpFile(dir_.Child("mask.bmp"), 8, 8, 1, mono, 4, {0, 0xFFFFFF}, &error));
  CFX_DIBitmap picture;
  ASSERT_TRUE(picture.Create(16, 16, FXDIB_Rgb));
  picture.Clear(0xFF336699);
  std::vector<uint8_t> jpeg, png;
  ASSERT_TRUE(FXCodec_JpegEncode(&picture, 80, nullptr, &jpeg));
  ASSERT_TRUE(FXCodec_PngEncode(&picture, FALSE, nullptr, &png));
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before the job reads it.
  std::ofstream(dir_.Child("photo.jpg"), std::ios::binary).write(
      reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  std::ofstream(dir_.Child("photo.png"), std::ios::binary).write(
      reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Side files have to lie inside the job's folder, as the failing cases further down show, so the
  // font is copied there and not named by its system path.
  fs::copy_file(kFont, dir_.Child("sans.ttf"));
  std::ifstream fontFile(kFont, std::ios::binary);
  // The same font is opened here as well, because TextOut takes glyph numbers and the test has to
  // look them up first.
  auto face = ddi::FontFace::FromFile(
      std::vector<uint8_t>((std::istreambuf_iterator<char>(fontFile)), {}), 0, {});
  ASSERT_NE(face, nullptr);
  // Finds the run of characters that contains c and indexes its glyph handles by the distance from
  // the run's start. With a run from 0x20 holding 95 glyphs, 'H' (0x48) is entry 40. A character
  // in no run gives 0.
  auto glyph = [&](char16_t c) -> long long {
    FD_GLYPHSET* set = face->GetGlyphSet();
    for (ULONG r = 0; r < set->cRuns; ++r) {
      const WCRUN& run = set->awcrun[r];
      if (c >= run.wcLow && c < run.wcLow + run.cGlyphs) return run.phg[c - run.wcLow];
    }
    return 0;
  };

  W w;
  // The device mode and the fonts come before StartDoc. Paper 9 is A4, as in the printer's list of
  // forms, and 300 dpi makes the page 2480 by 3507 pixels, the same size as the first clip
  // rectangle below.
  w.Call("devmode").Field("paper", 9).Field("quality", 300);
  w.Call("font").Field("id", 1).Field("file", "sans.ttf");
  // A font with a family name and characters but no file: the one that must cause the embedding
  // warning checked below.
  w.Call("font").Field("id", 2).Text("family", "Printer Sans").Text("chars", "Hi");
  w.Call("Escape").Field("code", 8).Field("in", 6001);
  w.Call("StartDoc").Text("name", "All calls").Field("job", 7);
  w.Call("StartPage");
  w.Call("BitBlt").Field("dest", W::Rect(100, 100, 108, 108)).Field("src", "rgb.bmp")
      .Field("clip", "rect:0,0,2480,3507");
  w.Call("BitBlt").Field("dest", W::Rect(120, 100, 128, 108)).Field("src", "indexed.bmp")
      .Field("mask", "mask.bmp").Field("rop", "0xAACC");
  w.Call("BitBlt").Field("dest", W::Rect(140, 100, 200, 160)).Field("brush", "pattern:rgb.bmp")
      .Field("rop", "0xF0F0");
  w.Call("BitBlt").Field("dest", W::Rect(200, 100, 260, 160)).Field("src", "photo.png");
  // The clip is two separate rectangles that leave parts of the 8 by 8 destination uncovered, so
  // it cannot be reduced to its bounds.
  w.Call("CopyBits").Field("dest", W::Rect(300, 100, 308, 108)).Field("src", "rgb.bmp")
      .Field("clip", "region:300,100,304,104;305,105,308,108").Field("clip-uniq", 4);
  w.Call("StretchBlt").Field("dest", W::Rect(400, 100, 480, 180)).Field("src", "photo.jpg");
  w.Call("StretchBltROP").Field("dest", W::Rect(500, 100, 540, 140)).Field("src", "rgb.bmp")
      .Field("rop", "0x6666");
  w.Call("AlphaBlend").Field("dest", W::Rect(600, 100, 640, 140)).Field("src", "alpha.bmp")
      .Field("alpha", 200).Field("alpha-format", 1);
  w.Call("TransparentBlt").Field("dest", W::Rect(700, 100, 716, 116)).Field("src", "indexed.bmp")
      .Field("trans-color", 0);
  w.Call("PlgBlt").Field("points", "12800,3200;12800,1600;14400,3200").Field("src", "rgb.bmp");
  // Each vertex is six numbers, position first and then colour, and the mesh lists vertices by
  // index. Two indices describe a rectangle by opposite corners, while the next call's three
  // describe a triangle.
  w.Call("GradientFill").Field("vertices", "100,300,65280,0,0,0;300,400,0,0,65280,0")
      .Field("mesh", "0,1").Field("gradient", "rect-h");
  w.Call("GradientFill")
      .Field("vertices", "400,300,65280,0,0,0;600,300,0,65280,0,0;500,450,0,0,65280,0")
      .Field("mesh", "0,1,2");
  w.Call("SendPage");
  // A second page, so that state left over from the first one would show up as an error or a wrong
  // page count.
  w.Call("StartPage");
  w.Call("LineTo").Field("from", W::Point(100, 500)).Field("to", W::Point(900, 520))
      .Field("brush", "0xFF0000");
  // The bar separates two records of one path, of two points and of three, each with flags of its
  // own.
  w.Call("StrokePath").Field("path", "0x1:1600,9600;16000,9600|0x1A:17600,11200;19200,12800;20800,9600")
      .Field("line", "geometric").Field("width", 3).Field("join", "miter").Field("cap", "square")
      .Field("xform", "1,0,0,1,0,0").Field("brush", "0x00FF00");
  w.Call("StrokePath").Field("path", "0x3:1600,11200;8000,11200").Field("line", "cosmetic")
      .Field("style", "3,1").Field("brush", "0x0000FF").Field("mix", "0x0707");
  w.Call("FillPath").Field("path", "0x3:1600,16000;16000,16000;16000,32000;1600,32000")
      .Field("brush", "0xFF00FF").Field("options", 2).Field("clip", "region:0,0,600,1200;700,0,900,1200");
  w.Call("StrokeAndFillPath").Field("path", "0x3:20000,16000;32000,16000;26000,32000")
      .Field("stroke", "0x000000").Field("fill", "0x00FFFF").Field("line", "geometric")
      .Field("width", 2);
  // Each glyph entry is number, x and y, and the numbers come from the lookup above since they
  // depend on the font file. The "text" field carries the characters themselves.
  w.Call("TextOut").Field("font", 1).Field("font-xform", "0.02,0,0,0.02")
      .Field("glyphs", std::to_string(glyph(u'H')) + ",200,2000;" + std::to_string(glyph(u'i')) +
                           ",230,2000")
      .Text("text", "Hi").Field("fore", "0x000000").Field("opaque", W::Rect(190, 1950, 260, 2010))
      .Field("opaque-brush", "0xEEEEEE");
  // The font without a file is addressed by character codes: 72 is 'H' and 105 is 'i', the two
  // characters it was declared with.
  w.Call("TextOut").Field("font", 2).Field("glyphs", "72,300,2100;105,330,2100")
      .Field("type", "0x2").Field("style-size", 12).Field("cx-max", 40);
  w.Call("SendPage");
  w.Call("EndDoc");

  const std::string job = Job(w);
  SpoolOptions options;
  options.outputPath = dir_.Child("all.pdf");
  ASSERT_EQ(Print(job, options), 0) << err_.str();
  // Compares the whole of standard output, so any extra line fails the test. Progress and warnings
  // belong on the error stream.
  EXPECT_EQ(out_.str(), "Written: " + options.outputPath + "\n");
  EXPECT_NE(err_.str().find("INFO: Printing page 1\nINFO: Printing page 2\n"), std::string::npos)
      << err_.str();
  // The device font has no font file to embed: warned about, never waited for.
  const std::string warning =
      "WARNING: Printer Sans font can't be embedded. The results depend on the availability of "
      "fonts in the environment.\n";
  const size_t warned = err_.str().find(warning);
  EXPECT_NE(warned, std::string::npos) << err_.str();
  // Searching from one character past the first warning skips that warning itself, so any hit is a
  // second one.
  EXPECT_EQ(err_.str().find("WARNING", warned + 1), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("ERROR"), std::string::npos) << err_.str();
  ExpectValid(options.outputPath);
  EXPECT_NE(fvtest::PdfToText(options.outputPath).output.find("Hi"), std::string::npos);
  const std::string info = Info(options.outputPath);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The size follows from whole pixels at 300 dpi: 2480 * 72 / 300 = 595.2 and 3507 * 72 / 300 =
  // 841.68. A page of exact A4 size would print slightly different numbers.
  EXPECT_NE(info.find("Page size:       595.2 x 841.68 pts (A4)"), std::string::npos) << info;
  // Each surface the job created must be gone once printing is over.
  EXPECT_EQ(ddi::CountSurfaces(), 0);
}

TEST_F(SpoolJobTest, DeviceModeAndJobSettingsOfTheJob) {
  // A saved job settings file with document information.
  const std::string settings = dir_.Child("saved.ini");
  {
    // The inner block closes the file, so its contents are on disk before the job is printed.
    std::ofstream file(settings, std::ios::binary);
    const std::u16string text =
        u"[StringTable]\r\n[DocumentInfo]\r\nIsAddDocInfo=1\r\nTitle=[Quarterly r\u00E9sum\u00E9]\r\n"
        u"Author=[Ann]\r\n";
    file << "\xFF\xFE";
    // Writes the low byte first, as the mark FF FE announces: U+00E9 becomes E9 00.
    for (char16_t c : text) file.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
  }
  const std::string job = dir_.Child("landscape.spxj");
  // The header "spoolix-job 1" and its newline are 14 characters. They are cut from the generated
  // text so that a device mode line can follow a single header.
  std::ofstream(job, std::ios::binary)
      << "spoolix-job 1\ndevmode paper=1 orientation=2\n" << OnePage().GetText().substr(14);
  SpoolOptions options;
  options.outputPath = dir_.Child("landscape.pdf");
  options.jobSettings = settings;
  ASSERT_EQ(Print(job, options), 0) << err_.str();
  const std::string info = Info(options.outputPath);
  // Letter is 612 by 792 points; orientation 2 swaps the sides. The device mode of the job must
  // therefore win over the default portrait page.
  EXPECT_NE(info.find("Page size:       792 x 612 pts (letter)"), std::string::npos) << info;
  // The title passes from UTF-16 settings through the PDF to UTF-8 tool output, where U+00E9 is C3
  // A9. The square brackets around the value in the settings file are not part of it.
  EXPECT_NE(info.find("Title:           Quarterly r\xC3\xA9sum\xC3\xA9"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Ann"), std::string::npos) << info;
}

// Runs a table of broken jobs through the same checks: the expected status, no output file, and a
// message that names the trouble. Status 2 is expected where the header or the device mode cannot
// be used, and 1 where the job fails later.
TEST_F(SpoolJobTest, FailedJobsWriteNothing) {
  struct Case {
    const char* what;
    std::string text;
    std::string output;
    int status;
    // Only a part of the error text, so the wording around it may change without touching the
    // table.
    std::string message;
  };
  const std::string good = OnePage().GetText();
  const std::string head = "spoolix-job 1\nStartDoc name=\"x\" job=1\nStartPage\n";
  // Several values sit just past a limit: opacity 256 where 255 is the highest, and backdrop
  // 0x1000000, one more than 0xFFFFFF. The message then proves the range check and not merely the
  // parsing.
  const std::vector<Case> cases = {
      {"missing folder", good, dir_.Child("no/folder/x.pdf"), 1, "cannot be created"},
      {"no end", head + "SendPage\n", dir_.Child("a.pdf"), 1, "no EndDoc"},
      {"malformed line", head + "FillPath path=1:2\nSendPage\nEndDoc\n", dir_.Child("b.pdf"), 1,
       "line 4 (FillPath): a path point needs two numbers"},
      {"side file outside", head + "BitBlt dest=0,0,1,1 src=../x.bmp\nEndDoc\n",
       dir_.Child("c.pdf"), 1, "must be a file inside the job's folder"},
      {"unknown call", head + "Frobnicate\nEndDoc\n", dir_.Child("d.pdf"), 1, "unknown call"},
      {"unknown render mode",
       head + "font id=1 units=1000 chars=\"H\"\nTextOut font=1 glyphs=72,10,10 render=9\nEndDoc\n",
       dir_.Child("i.pdf"), 1, "line 5 (TextOut): \"render\" must be 0, 1, 2 or 3"},
      {"outside a document", "spoolix-job 1\nStartPage\n", dir_.Child("e.pdf"), 1,
       "outside a document"},
      {"no document", "spoolix-job 1\n", dir_.Child("f.pdf"), 1, "holds no document"},
      {"bad device mode", "spoolix-job 1\ndevmode paper=x\n" + good.substr(14),
       dir_.Child("g.pdf"), 2, "\"paper\" is not a number"},
      {"not a job", "hello\n", dir_.Child("h.pdf"), 2, "not a recorded print job"},
      // Side files that are no files: an error of that line, never an abort.
      {"font file is a folder", "spoolix-job 1\nfont id=1 file=sub\n" + good.substr(14),
       dir_.Child("i.pdf"), 1, "line 2 (font): cannot read \"" + dir_.Child("sub") + "\": it is a folder"},
      {"bitmap is a folder", head + "BitBlt dest=0,0,1,1 src=sub\nEndDoc\n", dir_.Child("j.pdf"), 1,
       "line 4 (BitBlt): cannot read \"" + dir_.Child("sub") + "\": it is a folder"},
      {"bitmap is a device", head + "BitBlt dest=0,0,1,1 src=zero\nEndDoc\n", dir_.Child("k.pdf"),
       1, "it is not a regular file"},
      // What a mesh stands for, where a picture lies, groups and their masks.
      {"unknown shading", head + "GradientFill vertices=0,0,0,0,0,0;9,9,0,0,0,0;0,9,0,0,0,0 mesh=0,1,2 "
                                 "shading=5,0\nEndDoc\n",
       dir_.Child("l.pdf"), 1, "line 4 (GradientFill): \"shading\" needs the kind (1 function-based, 2 axial, 3 radial)"},
      {"one shading colour", head + "GradientFill vertices=0,0,0,0,0,0;9,9,0,0,0,0;0,9,0,0,0,0 mesh=0,1,2 "
                                    "shading=2,3 shading-coords=0,0,9,0 shading-matrix=1,0,0,1,0,0 "
                                    "shading-colors=255\nEndDoc\n",
       dir_.Child("m.pdf"), 1, "\"shading-colors\" needs 2 to 4096 colours"},
      {"two picture corners", head + "BitBlt dest=0,0,9,9 brush=0x0 picture-corners=0,0;144,0\nEndDoc\n",
       dir_.Child("n.pdf"), 1, "\"picture-corners\" needs three corners"},
      {"group opacity", head + "BeginGroup alpha=256\nEndGroup\nEndDoc\n", dir_.Child("o.pdf"), 1,
       "line 4 (BeginGroup): a group needs an opacity of 0 to 255"},
      {"group mask no picture", head + "BeginGroup mask=junk.bmp mask-dest=0,0,9,9\nEndGroup\nEndDoc\n",
       dir_.Child("p.pdf"), 1, "\"junk.bmp\" is not an 8-bit gray picture"},
      {"mask transfer too short", head + "BeginMask transfer=0,255\nEndMask\nEndDoc\n", dir_.Child("q.pdf"), 1,
       "line 4 (BeginMask): \"transfer\" needs 256 numbers"},
      {"mask backdrop", head + "BeginMask backdrop=0x1000000\nEndMask\nEndDoc\n", dir_.Child("r.pdf"), 1,
       "\"backdrop\" needs a colour 0x00BBGGRR"},
      {"pattern paint type", head + "BeginPattern paint=3\nEndPattern\nEndDoc\n", dir_.Child("s.pdf"), 1,
       "line 4 (BeginPattern): a pattern needs a paint type of 1 or 2"},
      {"pattern without steps", head + "BeginPattern paint=1 bbox=0,0,9,9 matrix=1,0,0,1,0,0\nEndPattern\nEndDoc\n",
       dir_.Child("t.pdf"), 1, "\"step\" needs 2 numbers"},
  };
  // The table refers to these three entries by name, so they must exist before the loop. Without
  // them the cases would fail for a missing file and give another message.
  std::ofstream(dir_.Child("junk.bmp"), std::ios::binary) << "BM not a bitmap";
  fs::create_directory(dir_.Child("sub"));
  // Reading /dev/zero never reaches an end, so the device has to be refused before its contents
  // are read.
  fs::create_symlink("/dev/zero", dir_.Child("zero"));
  for (const Case& c : cases) {
    // Clears the previous case's errors; otherwise an old message could satisfy the search for
    // this one.
    err_.str("");
    const std::string job = dir_.Child("failing.spxj");
    // The same job file is overwritten for each case, and the temporary stream closes it before
    // Print opens it.
    std::ofstream(job, std::ios::binary | std::ios::trunc) << c.text;
    SpoolOptions options;
    options.outputPath = c.output;
    EXPECT_EQ(Print(job, options), c.status) << c.what << "\n" << err_.str();
    EXPECT_FALSE(fs::exists(c.output)) << c.what;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.what << "\n" << err_.str();
  }
  // Failed jobs must release their surfaces as well, including those that stopped in the middle of
  // a page.
  EXPECT_EQ(ddi::CountSurfaces(), 0);
}

TEST_F(SpoolJobTest, HandOverLockIsFreeWhileTheJobDraws) {
  // The job takes the user's hand-over lock only around its document's
  // start; while it draws (here a line across the whole coordinate range,
  // which must not take long either) other jobs may hand data over.
  HandOverProbeSink probe(err_);
  ddi::SetDriverUiSink(&probe);
  W w;
  w.Call("StartDoc").Text("name", "Long").Field("job", 1);
  for (int page = 0; page < 2; ++page) {
    w.Call("StartPage");
    // Both ends fit in a signed 32-bit number, but the distance between them, 4000000000, does
    // not, so the line also exercises the width arithmetic.
    w.Call("LineTo").Field("from", W::Point(-2000000000, 5)).Field("to", W::Point(2000000000, 7));
    w.Call("SendPage");
  }
  w.Call("EndDoc");
  SpoolOptions options;
  options.outputPath = dir_.Child("long.pdf");
  ASSERT_EQ(Print(Job(w), options), 0) << err_.str();
  // The probe is local to this test, so the fixture's sink is put back before the probe goes away.
  ddi::SetDriverUiSink(&sink_);
  // The job has two pages, and at least two looks at the lock must have found it free. The lower
  // bound matters: a probe that never ran would also report no held lock.
  EXPECT_GE(probe.free, 2);
  EXPECT_EQ(probe.held, 0);
}

TEST_F(SpoolJobTest, NumbersBeyondAnyPageStayReadableNumbers) {
  // Widths, miter limits and transforms of 1e30 reach the PDF as numbers
  // other readers take (no integer past 2^31 - 1).
  W w;
  w.Call("font").Field("id", 1).Text("family", "Sans").Text("chars", "A");
  w.Call("StartDoc").Field("job", 1);
  w.Call("StartPage");
  // 1e30 fits in a float, whose limit is about 3.4e38, but in no integer type a PDF reader is
  // likely to use.
  w.Call("StrokePath").Field("path", "0x3:160,160;1600,1600").Field("line", "geometric")
      .Field("width", "1e30").Field("join", "miter").Field("miter", "1e30");
  // Here the transform and not the width is huge, so path coordinates are multiplied by it: 1600
  // becomes 1.6e33.
  w.Call("StrokePath").Field("path", "0x3:160,160;1600,1600").Field("line", "geometric")
      .Field("width", 3).Field("xform", "1e30,0,0,1e30,1e30,1e30");
  w.Call("TextOut").Field("font", 1).Field("glyphs", "65,10,10").Field("font-xform", "1e30,0,0,1e30");
  w.Call("SendPage");
  w.Call("EndDoc");
  SpoolOptions options;
  options.outputPath = dir_.Child("huge.pdf");
  ASSERT_EQ(Print(Job(w), options), 0) << err_.str();
  ExpectValid(options.outputPath);
}

// Calls in one outline clip share its bracket; a clip that differs only in
// its outline (same bounds, same identifier) is another clip, and the first
// one given again opens its bracket again.
TEST_F(SpoolJobTest, CallsInOneClipShareItsBracket) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  // The outlines differ only in the last point's y: 4800 / 16 = 300 pixels against 4640 / 16 =
  // 290. Both stay inside the same bounds of 100 to 300.
  const std::string first = "0x3:1600,1600;4800,1600;4800,4800", second = "0x3:1600,1600;4800,1600;4800,4640";
  W w;
  w.Call("StartDoc").Field("job", 1);
  w.Call("StartPage");
  // The order decides the counts below: three calls in the first clip, one in the second, then the
  // first again. That is five calls in three groups with two changes between them.
  for (const std::string* outline : {&first, &first, &first, &second, &first}) {
    w.Call("FillPath").Field("path", "0x3:1760,1760;3200,1760;3200,3200").Field("brush", "0x0000FF")
        .Field("clip", "outline:100,100,300,300").Field("clip-path", *outline).Field("clip-uniq", 1);
  }
  w.Call("SendPage");
  w.Call("EndDoc");
  SpoolOptions options;
  options.outputPath = dir_.Child("clips.pdf");
  ASSERT_EQ(Print(Job(w), options), 0) << err_.str();
  const std::string qdf = dir_.Child("clips.qdf");
  // Rewrites the PDF with uncompressed streams, so that the drawing operators can be searched as
  // plain text.
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--qdf", "--object-streams=disable", options.outputPath, qdf}).status, 0);
  std::ifstream in(qdf, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto count = [&](const std::string& what) {
    size_t n = 0;
    // Moves on by one character after a hit, so overlapping matches would be counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // One rectangle clip for each of the three groups. Five would mean a bracket for each call, and
  // one would mean the outline's change went unnoticed.
  EXPECT_EQ(count(" re W* n "), 3u) << text;
  EXPECT_EQ(count("Q q "), 2u) << text;
  // The second outline's last point, 290 pixels down the Letter page at
  // 300 dpi.
  EXPECT_EQ(count(" 72 722.4 l W n"), 1u) << text;
}

TEST_F(SpoolJobTest, QuietPrintsNoProgress) {
  // Silence is asked for twice: the sink is built quiet for the driver's messages, and the option
  // is set for the command. Both streams must stay empty although the file is written.
  ConsoleDriverSink quiet(err_, true);
  ddi::SetDriverUiSink(&quiet);
  SpoolOptions options;
  options.quiet = true;
  options.outputPath = dir_.Child("quiet.pdf");
  ASSERT_EQ(Print(Job(OnePage()), options), 0) << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  EXPECT_TRUE(fs::is_regular_file(options.outputPath));
  // Puts the fixture's sink back while the local one still exists.
  ddi::SetDriverUiSink(&sink_);
}

TEST_F(SpoolJobTest, PropertySheetBeforeTheJob) {
  SpoolOptions options;
  options.properties = true;
  options.outputPath = dir_.Child("sheet.pdf");
  const std::string job = Job(OnePage());
  // The callback never starts the sheet, so its return value alone decides. Cancel is tried first,
  // while no output file exists; after the OK run the check for a missing file would mean nothing.
  EXPECT_EQ(Print(job, options, [](ComPropSheetHost&) { return IDCANCEL; }), 1);
  EXPECT_FALSE(fs::exists(options.outputPath));
  EXPECT_EQ(Print(job, options, [](ComPropSheetHost&) { return IDOK; }), 0) << err_.str();
  EXPECT_TRUE(fs::is_regular_file(options.outputPath));
}

// A creator's job (--creator-job) takes the "FileName" the creator handed
// over while the hand-off lock is held, at once, and a file of its own when
// nobody holds the lock; a job that does not say so takes the handed-over
// name only when the lock stays held.
TEST_F(SpoolJobTest, CreatorJobTakesTheHandedOverFileNameOnlyUnderTheLock) {
  // Each row gives the two conditions and whether the PDF is expected at the handed-over path. The
  // job succeeds in each row; only the place of the result differs.
  const struct Case {
    bool creatorJob;
    bool held;
    bool handedOver;  // the job wrote the handed-over path
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, true}};
  const std::string job = Job(OnePage());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.creatorJob ? "creator job" : "other job") +
                 (c.held ? ", lock held" : ", lock free"));
    // A new name for each row, so a file written by an earlier row cannot count for a later one.
    const std::string handed = dir_.Child("creator" + std::to_string(++n) + ".pdf");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Plays the creator's part by storing the path where the job looks for it. The key is closed
    // before printing, so the job opens it for itself.
    RegSetString(key, u"FileName", REG_SZ, Utf8ToUtf16(handed));
    RegCloseKey(key);
    // Belongs to one turn of the loop: the second row needs the lock free after the first has held
    // it.
    UserLock lock;
    if (c.held) {
      ASSERT_TRUE(lock.Acquire(kCreatorHandOffLock));
    }
    // No output path is set, which leaves the job to find its destination through the hand-over or
    // choose a file itself.
    SpoolOptions options;
    options.creatorJob = c.creatorJob;
    options.quiet = true;
    ASSERT_EQ(Print(job, options), 0) << err_.str();
    EXPECT_EQ(fs::is_regular_file(handed), c.handedOver);
  }
}

// A job given its own output path leaves the user's "FileName" (what a
// creator handed over) as it was, and leaves no hand-off key behind.
TEST_F(SpoolJobTest, OwnOutputPathLeavesTheUsersHandOffAlone) {
  const std::u16string creators = Utf8ToUtf16(dir_.Child("creator.pdf"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetString(key, u"FileName", REG_SZ, creators);
  RegCloseKey(key);
  SpoolOptions options;
  options.outputPath = dir_.Child("own.pdf");
  ASSERT_EQ(Print(Job(OnePage()), options), 0) << err_.str();
  EXPECT_TRUE(fs::is_regular_file(options.outputPath));
  // The stored name must still be the creator's after the job, and the next check shows that
  // nothing was written there.
  EXPECT_TRUE(ReadOutputPath() == creators);
  EXPECT_FALSE(fs::exists(dir_.Child("creator.pdf")));
  // Stays 0 if the key cannot be opened, so a missing key and a key without subkeys both pass.
  // Only a subkey left by a job makes the count non-zero.
  DWORD jobs = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver\\Print Jobs", 0, KEY_READ,
                   &key) == ERROR_SUCCESS) {
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, &jobs, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
    RegCloseKey(key);
  }
  EXPECT_EQ(jobs, 0u);
}

}  // namespace
}  // namespace platform
