// Printing PDF and PostScript files as jobs through both printer libraries:
// what kind of job a file is, page sizes, links and outlines, the hand-over
// lock, recorded calls, PostScript, files that cannot be printed, jobs at
// once, and the files jobs without an output path get.

#include "platform/spool/tests/print_document_support.h"

namespace platform {
namespace {

using namespace print_test;

TEST_F(PrintDocumentTest, JobKindsAreSniffedFromTheFirstBytes) {
  const struct {
    std::string head;
    JobKind kind;
  } cases[] = {
      {"%PDF-1.7\n", JobKind::Pdf},
      {"garbage before %PDF-1.4\n", JobKind::Pdf},
      {"%!PS-Adobe-3.0\n", JobKind::PostScript},
      {"\x04%!PS\n", JobKind::PostScript},
      {"spoolix-job 1\n", JobKind::Recorded},
      {"\n  spoolix-job 1\n", JobKind::Recorded},
      {"GIF89a", JobKind::Unknown},
      {"", JobKind::Unknown},
  };
  for (const auto& c : cases) {
    const std::string path = dir_.Child("job");
    WriteAll(path, c.head);
    EXPECT_EQ(SniffJobKind(path), c.kind) << c.head;
  }
  EXPECT_EQ(SniffJobKind(dir_.Child("missing")), JobKind::Unknown);
}

// Vector and image pages of real files printed in both modes: the result is
// a valid PDF that draws like its input.
TEST_F(PrintDocumentTest, CorpusPagesDrawLikeTheirInput) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    // Largest mean channel difference (0..255) and share of far pixels, in
    // GDI punt mode (the engine draws, areas are captured at 300 dpi) and
    // with vectors.
    double punt, vectors, far;
  };
  const Case cases[] = {
      // A radial shading pattern and a tiling pattern (drawn by the engine).
      {"issue8565.pdf", 1.5, 1.5, 0.01},
      // A JPEG photo with a soft mask.
      {"firefox_logo.pdf", 0.5, 0.5, 0.01},
      // An axial shading pattern and a gray JPEG.
      {"issue9017_reduced.pdf", 0.5, 0.5, 0.01},
      // A JPEG 2000 gray photo: stretched to 300 dpi and captured as JPEG in
      // GDI punt mode, then drawn smaller again for the comparison; with
      // vectors decoded and written as a gray JPEG (a PDF 1.4 file cannot
      // hold JPEG 2000 data; lossy compression is allowed).
      {"issue5475.pdf", 9.0, 4.5, 0.01},
      // 1-bit images, stencil masks (regions filled), inline images.
      {"images_1bit_grayscale.pdf", 5.0, 2.0, 0.03},
      // Paths in clips.
      {"issue13003.pdf", 1.0, 1.0, 0.01},
      // A soft-masked group and a knockout group with a blend mode (engine).
      {"issue21346.pdf", 1.0, 1.0, 0.01},
      {"knockout_blend_multiply.pdf", 1.5, 1.5, 0.02},
  };
  for (DWORD punt : {1u, 0u}) {
    SetUserDword(u"GDIPunt", punt);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (punt ? " (GDI punt mode)" : " (vectors)"));
      const std::string input = fvtest::CorpusDir() + "/pdfjs/" + c.file;
      const std::string output = dir_.Child(std::string("out-") + c.file);
      ASSERT_EQ(Print(input, output), 0) << err_.str();
      ExpectValid(output);
      const Difference d = Compare(output, input);
      EXPECT_GT(d.ink, 0) << "blank page";
      EXPECT_LT(d.mean, punt ? c.punt : c.vectors);
      EXPECT_LT(d.far, c.far);
    }
  }
}

// The map data of a file as the converter reads it.
MapData LinksOf(const std::string& pdf) {
  CPDF_Parser parser;
  if (parser.StartParse(pdf.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot open " << pdf;
    return {};
  }
  return CollectDocumentLinks(parser.GetDocument(), u"");
}

// Printing hands the document's outline, links and destinations to the
// printer: the PDF it writes has the same outline titles, link targets and
// rectangles (within 2 points), and goes to the same pages and heights.
TEST_F(PrintDocumentTest, CorpusLinksAndOutlinesSurvivePrinting) {
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  // GoTo links and outline items; URI and mailto links; outline items of
  // named actions only (titles kept, no destination).
  for (const char* file : {"extract_link.pdf", "bug1669099.pdf", "issue2074.pdf", "issue15367.pdf"}) {
    SCOPED_TRACE(file);
    const std::string input = fvtest::CorpusDir() + "/pdfjs/" + file;
    const std::string output = dir_.Child(std::string("links-") + file);
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    ExpectValid(output);
    const MapData in = LinksOf(input), out = LinksOf(output);
    ASSERT_EQ(in.outlines.size(), out.outlines.size());
    for (size_t i = 0; i < in.outlines.size(); ++i) {
      EXPECT_EQ(in.outlines[i].title, out.outlines[i].title);
      EXPECT_EQ(in.outlines[i].first, out.outlines[i].first);
      EXPECT_EQ(in.outlines[i].next, out.outlines[i].next);
      EXPECT_EQ(in.outlines[i].dest.empty(), out.outlines[i].dest.empty());
      if (!in.outlines[i].dest.empty() && !out.outlines[i].dest.empty()) {
        const MapDest a = in.dests.at(in.outlines[i].dest), b = out.dests.at(out.outlines[i].dest);
        EXPECT_EQ(a.page, b.page);
        EXPECT_NEAR(a.y, b.y, 2);
      }
    }
    ASSERT_EQ(in.links.size(), out.links.size());
    EXPECT_GT(in.links.size() + in.outlines.size(), 0u);
    for (auto a = in.links.begin(), b = out.links.begin(); a != in.links.end(); ++a, ++b) {
      EXPECT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.kind, b->second.kind);
      if (a->second.kind == 0) {
        const MapDest x = in.dests.at(a->second.target), y = out.dests.at(b->second.target);
        EXPECT_EQ(x.page, y.page);
        EXPECT_NEAR(x.y, y.y, 2);
      } else {
        EXPECT_EQ(a->second.target, b->second.target);
      }
      EXPECT_NEAR(a->second.left, b->second.left, 2);
      EXPECT_NEAR(a->second.top, b->second.top, 2);
      EXPECT_NEAR(a->second.right, b->second.right, 2);
      EXPECT_NEAR(a->second.bottom, b->second.bottom, 2);
    }
  }
}

// A page of another size gets a device of its own (ResetPDEV), and each page
// keeps its size and orientation.
TEST_F(PrintDocumentTest, PagesOfOtherSizesGetTheirOwnDevice) {
  const std::string square = "0 0 1 rg 100 100 200 200 re f";
  const std::string pdf = dir_.Child("sizes.pdf");
  WriteAll(pdf, MakePdf({{"0 0 612 792", square},
                         {"0 0 595.28 419.53", square},
                         {"0 0 595.28 419.53", square},
                         {"0 0 612 792", square}}));
  SpoolOptions options;
  options.outputPath = dir_.Child("out.pdf");
  options.recordPath = dir_.Child("sizes.spxj");
  ASSERT_EQ(Print(pdf, options), 0) << err_.str();
  ExpectValid(options.outputPath);
  const std::vector<std::string> sizes = PageSizes(options.outputPath, 4);
  EXPECT_EQ(sizes, (std::vector<std::string>{"612 x 792", "595.2 x 419.52", "595.2 x 419.52",
                                             "612 x 792"}));
  const std::string record = ReadAll(options.recordPath);
  EXPECT_EQ(record.rfind("spoolix-job 1\ndevmode length=2794 width=2159 orientation=1\n", 0), 0u)
      << record;
  EXPECT_NE(record.find("ResetPDEV length=2100 width=1480 orientation=2"), std::string::npos);
  size_t resets = 0;
  for (size_t at = record.find("ResetPDEV"); at != std::string::npos;
       at = record.find("ResetPDEV", at + 1))
    ++resets;
  EXPECT_EQ(resets, 2u);
  EXPECT_LT(Compare(options.outputPath, pdf).mean, 1.0);
}

// The recorded calls of a document print it again the same way.
TEST_F(PrintDocumentTest, HandOverLockGoesOnceTheDriverHasTheLinks) {
  // The links go to the driver at the document's start; the pages are drawn
  // with the user's hand-over lock free for other jobs.
  HandOverProbeSink probe(err_);
  ddi::SetDriverUiSink(&probe);
  const std::string output = dir_.Child("welcome.pdf");
  ASSERT_EQ(Print(fvtest::SourceDir() + "/samples/welcome.pdf", output), 0) << err_.str();
  ddi::SetDriverUiSink(&sink_);
  EXPECT_GE(probe.free, 3);
  EXPECT_EQ(probe.held, 0);
  EXPECT_TRUE(fs::is_regular_file(output));
}

TEST_F(PrintDocumentTest, RecordedCallsPrintTheSameDocument) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  if (fvtest::CorpusDir().empty()) GTEST_SKIP() << "no corpus";
  SetUserDword(u"GDIPunt", 0);
  const std::string input = fvtest::CorpusDir() + "/pdfjs/images_1bit_grayscale.pdf";
  SpoolOptions options;
  options.outputPath = dir_.Child("direct.pdf");
  options.recordPath = dir_.Child("job.spxj");
  ASSERT_EQ(Print(input, options), 0) << err_.str();
  const std::string record = ReadAll(options.recordPath);
  for (const char* call : {"StartDoc", "StartPage", "StretchBlt ", "StretchBltROP ", "SendPage",
                           "EndDoc"})
    EXPECT_NE(record.find(std::string("\n") + call), std::string::npos) << call;
  EXPECT_TRUE(fs::is_regular_file(dir_.Child("job-files/p1-1.png")));

  SpoolOptions again;
  again.outputPath = dir_.Child("replayed.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  const Difference d = Compare(again.outputPath, options.outputPath);
  EXPECT_LT(d.mean, 0.01);
}

// Fills drawn in one clip of a curved outline: the record writes the
// outline once and repeats it with ^ (a clip of thousands of points given
// with thousands of calls made records of gigabytes), and replayed it
// prints the same page.
TEST_F(PrintDocumentTest, RecordsKeepAClipOfManyCallsOnce) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  std::string content = "q 150 20 m 280 20 280 280 150 280 c 20 280 20 20 150 20 c h W n\n";
  for (int i = 0; i < 12; ++i)
    content += std::to_string(i / 12.0) + " 0 " + std::to_string(1 - i / 12.0) + " rg " +
               std::to_string(10 + 23 * i) + " 10 20 280 re f\n";
  content += "Q";
  const std::string input = dir_.Child("clip.pdf");
  WriteAll(input, MakePdf({{"0 0 300 300", content}}));
  SpoolOptions options;
  options.outputPath = dir_.Child("direct.pdf");
  options.recordPath = dir_.Child("clip.spxj");
  ASSERT_EQ(Print(input, options), 0) << err_.str();
  const std::string record = ReadAll(options.recordPath);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = record.find(what); at != std::string::npos; at = record.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(" clip-path="), 12u) << record;
  EXPECT_EQ(count(" clip-path=^"), 11u) << record;

  SpoolOptions again;
  again.outputPath = dir_.Child("replayed.pdf");
  ASSERT_EQ(PrintRecordedJob(library_, options.recordPath, again, out_, err_, SheetRunner(),
                             FV_SPOOLIX_DRV_LIBRARY),
            0)
      << err_.str();
  EXPECT_LT(Compare(again.outputPath, options.outputPath).mean, 0.01);
  EXPECT_LT(Compare(input, options.outputPath).off, 0.01);
}

TEST_F(PrintDocumentTest, PostScriptIsPrintedThroughGhostscript) {
  if (!fvtest::IsToolAvailable("gs"))
    GTEST_SKIP() << "Ghostscript (gs) is not installed; the package ghostscript provides it";
  const std::string ps = dir_.Child("job.ps");
  WriteAll(ps,
           "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 300 200\n"
           "<< /PageSize [300 200] >> setpagedevice\n"
           "1 0 0 setrgbcolor 50 50 100 100 rectfill showpage\n");
  ASSERT_EQ(SniffJobKind(ps), JobKind::PostScript);
  JobFolder folder;
  ASSERT_TRUE(folder.Create());
  const std::string pdf = folder.Path() + "/job.pdf";
  std::string error;
  ASSERT_TRUE(ConvertPostScriptToPdf(ps, pdf, &error)) << error;
  const std::string output = dir_.Child("out.pdf");
  ASSERT_EQ(Print(pdf, output), 0) << err_.str();
  ExpectValid(output);
  EXPECT_EQ(PageSizes(output, 1), std::vector<std::string>{"299.76 x 199.92"});
  const Difference d = Compare(output, pdf);
  EXPECT_GT(d.ink, 0);
  EXPECT_LT(d.mean, 1.0);

  // What is not PostScript fails with the converter's reason.
  const std::string bad = dir_.Child("bad.ps");
  WriteAll(bad, "%!PS\n1 0 undefinedoperator\n");
  EXPECT_FALSE(ConvertPostScriptToPdf(bad, folder.Path() + "/bad.pdf", &error));
  EXPECT_NE(error.find("Ghostscript"), std::string::npos);
}

// How page content becomes calls: clip paths as regions, stencil masks as
// their bits blitted with a brush, text as TextOut calls over font
// definitions (stroked text with its render mode and pen), hidden layers
// and annotations that do not print left out.
TEST_F(PrintDocumentTest, AnImageAskingItsDecoderForGigabytesPrintsTheRestOfThePage) {
  const struct {
    const char* name;
    std::string pdf;
    bool damaged;  // the page is reported damaged
  } cases[] = {
      // 123 KB whose JBIG2 image (64 x 64 pixels) decodes 2300 regions of
      // 4096 x 4096 pixels: the image is left out, the job ends and the
      // text prints.
      {"a JBIG2 image decoding thousands of regions", fvtest::Jbig2OversizedImagePagePdf(2300, 4096, "Printed beside"),
       false},
      // 123 KB whose content streams decode as JBIG2 into 100,000 x 100,000
      // pixels: they are left out undecoded.
      {"content streams with a JBIG2 filter", fvtest::Jbig2ContentBombPdf("Printed beside"), true},
  };
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    err_.str("");
    const std::string pdf = dir_.Child("hostile.pdf");
    WriteAll(pdf, c.pdf);
    const std::string output = dir_.Child("hostile-out.pdf");
    ASSERT_EQ(Print(pdf, output), 0) << err_.str();
    ExpectValid(output);
    EXPECT_NE(fvtest::PdfToText(output).output.find("Printed beside"), std::string::npos);
    EXPECT_EQ(err_.str().find("WARNING: page 1 is damaged") != std::string::npos, c.damaged) << err_.str();
  }
}

TEST_F(PrintDocumentTest, UnprintableFilesFailWithAReason) {
  const std::string broken = dir_.Child("broken.pdf");
  WriteAll(broken, "%PDF-1.4\nnothing else\n");
  EXPECT_EQ(Print(broken, dir_.Child("out.pdf")), 2);
  EXPECT_NE(err_.str().find("ERROR: Cannot print"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(dir_.Child("out.pdf")));
  // A document that does not allow printing is not printed.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string plain = dir_.Child("plain.pdf"), locked = dir_.Child("locked.pdf");
  WriteAll(plain, MakePdf({{"0 0 100 100", "0 0 50 50 re f"}}));
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "", "owner", "256", "--print=none", "--", plain,
                             locked})
                .status,
            0);
  err_.str("");
  EXPECT_EQ(Print(locked, dir_.Child("out.pdf")), 2);
  EXPECT_NE(err_.str().find("does not allow printing"), std::string::npos) << err_.str();
  EXPECT_EQ(Print(plain, dir_.Child("out.pdf")), 0) << err_.str();
}

// Files that other readers open without a password, or recover, print: an
// AES-256 file whose empty password is the owner's, one whose pages are not
// encrypted (only its embedded files are), a file cut off before its
// cross-reference table, and page trees broken in the ways other readers
// forgive.
TEST_F(PrintDocumentTest, FilesOtherReadersOpenPrint) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >>";
  const std::string text = "BT /F1 12 Tf 20 200 Td (Kestrel) Tj ET";
  const std::string stream =
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
  const std::string page = "/MediaBox [0 0 300 300] /Contents 3 0 R " + font;
  const std::string plain = dir_.Child("plain.pdf");
  WriteAll(plain, MakePdf({{"0 0 300 300", text}, {"0 0 300 300", text}}, font, {}, {}, true));
  const std::string whole = ReadAll(plain);
  // AES-256 for embedded files only (the password is not known here).
  auto attachmentsEncrypted = [&](const std::string& streams) {
    const std::string zeros(96, '0');
    return fvtest::MakePdfBytes(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids [4 0 R] >>", stream,
         "<< /Type /Page /Parent 2 0 R " + page + " >>",
         "<< /Filter /Standard /V 5 /R 6 /Length 256 /P -4 /O <" + zeros + "> /U <" + zeros +
             "> /OE <" + zeros.substr(0, 64) + "> /UE <" + zeros.substr(0, 64) + "> /Perms <" +
             zeros.substr(0, 32) + "> /CF << /StdCF << /CFM /AESV3 /Length 32 >> >> /StmF /" +
             streams + " /StrF /Identity /EFF /StdCF >>"},
        "/Encrypt 5 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>]");
  };
  struct Case {
    const char* what;
    std::string bytes;  // empty: made from plain.pdf by qpdf
    int pages;
  };
  const Case cases[] = {
      {"aes-256, empty owner password", "", 2},
      {"cut before the cross-reference table", whole.substr(0, whole.find("xref")), 2},
      {"the pages entry is a page",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Page " + page + " >>", stream}),
       1},
      {"kids given directly",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Count 1 /Kids [<< /Type /Page /Parent 2 0 R " + page + " >>] >>",
                             stream}),
       1},
      {"kids through one reference",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 1 /Kids 4 0 R >>",
                             stream, "<< /Type /Pages /Parent 2 0 R " + page + " >>"}),
       1},
      {"only embedded files encrypted", attachmentsEncrypted("Identity"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    err_.str("");
    const std::string input = dir_.Child("input.pdf"), output = dir_.Child("output.pdf");
    if (c.bytes.empty()) {
      const fvtest::ToolResult made = fvtest::RunTool(
          {"qpdf", "--encrypt", "user", "", "256", "--allow-insecure", "--", plain, input});
      ASSERT_EQ(made.status, 0) << made.output;
    } else {
      WriteAll(input, c.bytes);
    }
    ASSERT_EQ(Print(input, output), 0) << err_.str();
    EXPECT_EQ(PageSizes(output, c.pages).size(), static_cast<size_t>(c.pages));
    const std::map<std::string, int> words = Words(output);
    EXPECT_EQ(words.count("Kestrel") ? words.at("Kestrel") : 0, c.pages);
  }
  // Encrypted pages still need their password.
  WriteAll(dir_.Child("locked.pdf"), attachmentsEncrypted("StdCF"));
  err_.str("");
  EXPECT_EQ(Print(dir_.Child("locked.pdf"), dir_.Child("locked-out.pdf")), 2);
  EXPECT_NE(err_.str().find("it is protected by a password"), std::string::npos) << err_.str();
}

// Jobs of one user printed at once by separate spoolix-spool processes: each
// output is its own input (its page count and its words), and each exit
// status tells whether that job's file was written.
TEST_F(PrintDocumentTest, ConcurrentJobsEachWriteTheirOwnFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  constexpr int kJobs = 6;
  const std::string font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >>";
  std::vector<std::string> inputs, outputs;
  for (int job = 0; job < kJobs; ++job) {
    std::vector<std::pair<std::string, std::string>> pages;
    for (int page = 0; page <= job; ++page)
      pages.push_back({"0 0 300 300", "BT /F1 12 Tf 20 200 Td (Document" + std::to_string(job) +
                                          " sheet" + std::to_string(page) + ") Tj ET"});
    inputs.push_back(dir_.Child("in" + std::to_string(job) + ".pdf"));
    outputs.push_back(dir_.Child("out" + std::to_string(job) + ".pdf"));
    WriteAll(inputs.back(), MakePdf(pages, font, {}, {}, true));
  }
  for (int round = 0; round < 2; ++round) {
    std::vector<fvtest::ToolResult> results(kJobs);
    std::vector<std::thread> runs;
    for (int job = 0; job < kJobs; ++job) {
      fs::remove(outputs[job]);
      runs.emplace_back([&, job] {
        results[job] = fvtest::RunTool({FV_SPOOLIX_SPOOL, "--quiet", "-o", outputs[job], inputs[job]});
      });
    }
    for (std::thread& run : runs) run.join();
    for (int job = 0; job < kJobs; ++job) {
      SCOPED_TRACE("round " + std::to_string(round) + ", job " + std::to_string(job));
      ASSERT_EQ(results[job].status, 0) << results[job].output;
      EXPECT_NE(fvtest::PdfInfo(outputs[job]).output.find("Pages:           " + std::to_string(job + 1) + "\n"),
                std::string::npos);
      const std::map<std::string, int> words = Words(outputs[job]);
      EXPECT_EQ(words.count("Document" + std::to_string(job)), 1u);
      EXPECT_EQ(words.size(), static_cast<size_t>(job + 2));
    }
  }
}

// A job printed again onto the file of the last one replaces it and says it
// did: the new file may carry the inode number of the one it replaced.
TEST_F(PrintDocumentTest, PrintingOverTheLastOutputReplacesItEveryTime) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  // A real file (its font not embedded) printed over its own last output.
  const std::string input = fvtest::CaseFile("issue4304.pdf");
  if (input.empty()) GTEST_SKIP() << "no cases";
  const std::string output = dir_.Child("again.pdf");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const fvtest::ToolResult result = fvtest::RunTool({FV_SPOOLIX_SPOOL, "--quiet", "-o", output, input});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Words(output).empty());
  }
}

// A lock file that another user put in the place of this user's hand-over
// lock is never used: the job stops and says so, instead of printing
// without its links or taking another job's data.
TEST_F(PrintDocumentTest, ForeignHandOverLockStopsTheJobWithAReason) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file that belongs to another user";
  const std::string lock = UserLock::PathFor(kMapDataName);
  ASSERT_FALSE(lock.empty());
  const int fd = open(lock.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0666);
  ASSERT_GE(fd, 0) << lock;
  ASSERT_EQ(fchown(fd, 65534, 65534), 0);
  close(fd);
  const std::string pdf = dir_.Child("in.pdf"), job = dir_.Child("in.spxj");
  WriteAll(pdf, MakePdf({{"0 0 100 100", "0 0 50 50 re f"}}));
  WriteAll(job, "spoolix-job 1\nStartDoc name=\"x\" job=1\nStartPage\nSendPage\nEndDoc\n");
  SpoolOptions options;
  options.outputPath = dir_.Child("out.pdf");
  EXPECT_EQ(Print(pdf, options), 1);
  EXPECT_EQ(PrintRecordedJob(library_, job, options, out_, err_, SheetRunner(), FV_SPOOLIX_DRV_LIBRARY), 1);
  unlink(lock.c_str());
  EXPECT_EQ(Count(err_.str(), "\"" + lock + "\" belongs to another user (uid 65534); remove it"), 2)
      << err_.str();
  EXPECT_FALSE(fs::exists(options.outputPath));
}

// Jobs without -o (as printing applications send them) each get a file of
// their own in the General page's folder, named after the document with a
// number added when the name is taken: at once and one after another, every
// job reports the file that holds its own document, and no file is replaced.
TEST_F(PrintDocumentTest, JobsWithoutOutputPathNeverShareAFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  constexpr int kJobs = 20;
  const std::string folder = dir_.Child("printed");
  fs::create_directories(folder);
  SetUserText(u"Folder", folder + "\\");
  const std::string font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >>";
  std::vector<std::string> inputs;
  for (int job = 0; job <= kJobs; ++job) {
    fs::create_directories(dir_.Child("in" + std::to_string(job)));
    inputs.push_back(dir_.Child("in" + std::to_string(job)) + "/Report.pdf");
    WriteAll(inputs.back(), MakePdf({{"0 0 300 300", "BT /F1 12 Tf 20 200 Td (Document" +
                                                         std::to_string(job) + ") Tj ET"}}, font));
  }
  std::vector<fvtest::ToolResult> results(kJobs + 1);
  std::vector<std::thread> runs;
  for (int job = 0; job < kJobs; ++job)
    runs.emplace_back([&, job] { results[job] = fvtest::RunTool({FV_SPOOLIX_SPOOL, inputs[job]}); });
  for (std::thread& run : runs) run.join();
  // One more job after them takes the next number.
  results[kJobs] = fvtest::RunTool({FV_SPOOLIX_SPOOL, inputs[kJobs]});
  std::set<std::string> written;
  for (int job = 0; job <= kJobs; ++job) {
    SCOPED_TRACE("job " + std::to_string(job));
    ASSERT_EQ(results[job].status, 0) << results[job].output;
    const size_t at = results[job].output.find("Written: ");
    ASSERT_NE(at, std::string::npos) << results[job].output;
    const std::string path = results[job].output.substr(
        at + 9, results[job].output.find('\n', at) - at - 9);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
    EXPECT_TRUE(written.insert(path).second) << path;
    EXPECT_EQ(Words(path).count("Document" + std::to_string(job)), 1u) << path;
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  std::set<std::string> expected = {"Report.pdf"};
  for (int n = 1; n <= kJobs; ++n) expected.insert("Report (" + std::to_string(n) + ").pdf");
  EXPECT_EQ(names, expected);
  EXPECT_EQ(written.count(folder + "/Report (" + std::to_string(kJobs) + ").pdf"), 1u);
}

// --output-folder answers where a job without -o goes: the General page's
// folder (as the page stores it, with its final separator), else, when none
// is chosen or it is no folder here, the home folder.
TEST_F(PrintDocumentTest, OutputFolderNamesWhereJobsWithoutOutputPathGo) {
  const std::string chosen = dir_.Child("chosen");
  fs::create_directories(chosen);
  const std::string home = dir_.Child("home");
  fs::create_directories(home);
  fvtest::ScopedEnv homeEnv("HOME", home);
  const struct {
    const char* name;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"none chosen", "", home},
      {"a folder", chosen + "\\", chosen},
      {"a folder that is gone", dir_.Child("gone"), home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUserText(u"Folder", c.stored);
    const fvtest::ToolResult r = fvtest::RunTool({FV_SPOOLIX_SPOOL, "--output-folder"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, c.expected + "\n");
  }
}

// Names of jobs without -o lose folders, control characters and the
// extension; a job read from standard input is named after the document's
// title.
TEST_F(PrintDocumentTest, JobsWithoutOutputPathTakeTheDocumentsName) {
  const std::string folder = dir_.Child("named");
  fs::create_directories(folder);
  std::string error;
  EXPECT_EQ(ReserveOutputName(folder, "../x/Plan\x01 B.PDF", &error), folder + "/Plan B.pdf");
  EXPECT_EQ(ReserveOutputName(folder, "Plan B.pdf", &error), folder + "/Plan B (1).pdf");
  EXPECT_EQ(ReserveOutputName(folder, "...", &error), folder + "/xxxxx.pdf");
  EXPECT_EQ(ReserveOutputName(folder + "/missing", "a", &error), "");
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;

  SetUserText(u"Folder", folder);
  const std::string titled = dir_.Child("titled.pdf");
  WriteAll(titled, MakePdf({{"0 0 100 100", "0 0 50 50 re f"}}, "", {"<< /Title (Minutes/May) >>"}));
  std::string bytes = ReadAll(titled);
  bytes.insert(bytes.rfind("/Root"), "/Info 5 0 R ");
  WriteAll(titled, bytes);
  const fvtest::ToolResult r = fvtest::RunTool({"sh", "-c", std::string(FV_SPOOLIX_SPOOL) + " --quiet - < '" + titled + "'"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_regular_file(folder + "/May.pdf")) << r.output;
}

}  // namespace
}  // namespace platform
