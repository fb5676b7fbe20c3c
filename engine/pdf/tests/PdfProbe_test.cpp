/*
 * Runs the built pdfprobe program as a separate process and checks its exit status, its printed
 * text and the files it writes. Probe puts the program's path before the arguments and hands back
 * status and output. PdfProbe gives each test a temporary folder with a small in.pdf, and
 * ProbeSample adds sample.pdf, whose drawing, text and form fields are laid out in SamplePagePdf.
 * The pixel positions, object numbers and field names expected in the tests come from that layout,
 * so a change there has to be followed in them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/needs.h"

namespace {

// pdfprobe is built into the same folder as this test program.
std::string ProbePath() {
  // /proc/self/exe links to the running binary, so the result does not depend on the working
  // directory. read_symlink throws if the link cannot be read.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

// The arguments are taken by value, so putting the path in front leaves the caller's list as it
// was; callers still use theirs in failure messages.
fvtest::ToolResult Probe(std::vector<std::string> args) {
  args.insert(args.begin(), ProbePath());
  return fvtest::RunTool(args);
}

// googletest makes a new fixture object for each test, so no test sees files that another one
// wrote.
class PdfProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a program that was not built
    // shows up as this one message with its path.
    ASSERT_TRUE(std::filesystem::exists(ProbePath())) << ProbePath();
    input_ = dir_.Child("in.pdf");
    ASSERT_TRUE(pdftest::WriteFile(input_, pdftest::OnePagePdf()));
  }
  fvtest::ScopedTempDir dir_;
  std::string input_;
};

// A 200 x 100 page: a red square at (10,10)-(40,40), "Hello World" in
// Helvetica, a blue square annotation at the top right drawn only from its
// appearance, and a form with a text field below a parent and a check box.
std::string SamplePagePdf() {
  // Both streams are kept in strings so that their /Length entries can be computed from the text;
  // it can be edited without counting bytes.
  const std::string content = "1 0 0 rg 10 10 30 30 re f BT /F1 12 Tf 60 40 Td (Hello World) Tj ET";
  const std::string appearance = "0 0 1 rg 0 0 40 30 re f";
  // References such as 9 0 R depend on the order of this list, since objects are numbered from 1
  // by position: 4 is the content, 5 the font, 6 and 7 the two fields, 8 the square, 9 the parent
  // field and 10 the appearance. An object added in the middle shifts the rest. The appearance box
  // of 40 x 30 matches the annotation's rectangle, 150 to 190 by 60 to 90, so it is drawn
  // unscaled.
  return pdftest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [9 0 R 7 0 R] >> >>",
       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
       "/Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R 8 0 R] >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       "<< /Type /Annot /Subtype /Widget /Parent 9 0 R /T (name) /FT /Tx /V (Ada Lovelace) /Rect [0 0 0 0] >>",
       "<< /Type /Annot /Subtype /Widget /T (agree) /FT /Btn /V /Yes /AS /Yes /Rect [0 0 0 0] >>",
       "<< /Type /Annot /Subtype /Square /Rect [150 60 190 90] /AP << /N 10 0 R >> >>",
       "<< /T (person) /Kids [6 0 R] >>",
       "<< /Type /XObject /Subtype /Form /BBox [0 0 40 30] /Length " + std::to_string(appearance.size()) +
           " >>\nstream\n" + appearance + "\nendstream"});
}

// Decodes the file from memory. Callers assert that the result is not null before they use it.
std::unique_ptr<CFX_DIBitmap> LoadPng(const std::string& path) {
  const std::string bytes = pdftest::ReadFile(path);
  return FXCodec_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A newline at the end adds no empty line, and empty text gives no lines at all; the search test
// relies on that when it expects 0 hits.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ProbeSample : public PdfProbe {
 protected:
  void SetUp() override {
    // The base set-up checks for the program and writes input_, which the test that combines two
    // files needs as well.
    PdfProbe::SetUp();
    sample_ = dir_.Child("sample.pdf");
    ASSERT_TRUE(pdftest::WriteFile(sample_, SamplePagePdf()));
  }
  std::string sample_;
};

}  // namespace

// Looks for single entries rather than the whole output, so further lines in the report do not
// break the test.
TEST_F(PdfProbe, Info_PrintsPagesVersionEncryptionAndResult) {
  fvtest::ToolResult r = Probe({"info", input_});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("result: 0 (ok)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("pages: 1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("version: 1.7"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("encryption: none"), std::string::npos) << r.output;
}

TEST_F(PdfProbe, Failures_ExitNonZeroWithOneLineReason) {
  // In turn: an input that does not exist, a save without an output, an unknown cipher name, a
  // password without --encrypt, an unknown option and an unknown command.
  const std::vector<std::vector<std::string>> cases = {
      {"info", dir_.Child("missing.pdf")},
      {"save", input_},
      {"save", input_, dir_.Child("o.pdf"), "--encrypt", "des"},
      {"save", input_, dir_.Child("o.pdf"), "--user", "u"},
      {"save", input_, dir_.Child("o.pdf"), "--bogus"},
      {"frobnicate"},
  };
  for (const auto& args : cases) {
    fvtest::ToolResult r = Probe(args);
    EXPECT_NE(r.status, 0) << args[0];
    // The reason may stand anywhere in the output, because info also prints its result line when
    // the file cannot be opened, as checked below.
    EXPECT_NE(r.output.find("pdfprobe: "), std::string::npos) << r.output;
  }
  fvtest::ToolResult r = Probe({"info", dir_.Child("missing.pdf")});
  EXPECT_NE(r.output.find("result: 1 (file error)"), std::string::npos) << r.output;
}

TEST_F(PdfProbe, SaveOverAFileKeepsWhatTheFileWas) {
  // A private file stays private, a read-only one is refused and left as it
  // was, a link stays a link to the file saved.
  const std::string secret = dir_.Child("secret.pdf");
  ASSERT_TRUE(pdftest::WriteFile(secret, "old"));
  // Mode 0600 differs from what a newly made file usually gets, so a save that swapped in a new
  // file without copying the mode would be caught.
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  fvtest::ToolResult r = Probe({"save", input_, secret});
  EXPECT_EQ(r.status, 0) << r.output;
  struct stat info {};
  ASSERT_EQ(::stat(secret.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(fvtest::QpdfCheck(secret).status, 0);

  const std::string locked = dir_.Child("locked.pdf");
  ASSERT_TRUE(pdftest::WriteFile(locked, "old"));
  // The folder stays writable, so renaming a new file over this one would succeed in spite of its
  // mode. The save has to refuse such a file, not just fail to open it.
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  r = Probe({"save", input_, locked});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("read-only"), std::string::npos) << r.output;
  EXPECT_EQ(pdftest::ReadFile(locked), "old");

  const std::string link = dir_.Child("link.pdf");
  // The target is a relative name, which is resolved from the link's own folder and not from the
  // working directory of the program.
  ASSERT_EQ(::symlink("secret.pdf", link.c_str()), 0);
  r = Probe({"save", input_, link});
  EXPECT_EQ(r.status, 0) << r.output;
  // lstat looks at the link itself; stat would follow it and report the saved file.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // Nothing is left in the folder but what was there and what was saved.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.pdf", "link.pdf", "locked.pdf", "secret.pdf"}));
}

TEST_F(PdfProbe, Save_EncryptsAndAppends) {
  const std::string encrypted = dir_.Child("enc.pdf");
  fvtest::ToolResult r =
      Probe({"save", input_, encrypted, "--encrypt", "aes-256", "--user", "u", "--owner", "o", "--perm", "-3904"});
  ASSERT_EQ(r.status, 0) << r.output;
  // Opening without a password fails with its own result code, unlike the missing file above,
  // which gives 1.
  r = Probe({"info", encrypted});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("result: 3 (password needed)"), std::string::npos) << r.output;
  r = Probe({"info", encrypted, "--password", "u"});
  EXPECT_EQ(r.status, 0) << r.output;
  // The value given to --perm must come back unchanged as P, next to the version, revision and key
  // size that stand for AES-256.
  EXPECT_NE(r.output.find("encryption: Standard V=5 R=6 cipher=AES key=256 P=-3904"), std::string::npos) << r.output;

  const std::string appended = dir_.Child("inc.pdf");
  r = Probe({"save", input_, appended, "--incremental"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string original = pdftest::ReadFile(input_);
  // An incremental save appends, so the file has to begin with the input's bytes unchanged. The
  // comparison also fails if the output is shorter than the input.
  EXPECT_EQ(pdftest::ReadFile(appended).compare(0, original.size(), original), 0);

  const std::string packed = dir_.Child("packed.pdf");
  r = Probe({"save", input_, packed, "--objstm"});
  ASSERT_EQ(r.status, 0) << r.output;
  r = Probe({"info", packed});
  // Objects packed in object streams cannot be listed in a classic cross-reference table, so this
  // option has to bring a cross-reference stream with it.
  EXPECT_NE(r.output.find("xref stream: yes"), std::string::npos) << r.output;
}

TEST_F(ProbeSample, Render_SizeFollowsResolutionAndDrawsPage) {
  for (int dpi : {72, 144}) {
    const std::string png = dir_.Child("page" + std::to_string(dpi) + ".png");
    fvtest::ToolResult r = Probe({"render", sample_, "1", std::to_string(dpi), png});
    ASSERT_EQ(r.status, 0) << r.output;
    auto bitmap = LoadPng(png);
    ASSERT_TRUE(bitmap);
    // One unit is 1/72 inch: 200 units are 200 pixels at 72 dpi and 400 at 144.
    EXPECT_EQ(bitmap->GetWidth(), 200 * dpi / 72);
    EXPECT_EQ(bitmap->GetHeight(), 100 * dpi / 72);
    // Pixels per unit, exact because both resolutions are multiples of 72. Image rows count from
    // the top, so a point 25 units above the bottom of the page is row 75 at 72 dpi and row 150 at
    // 144.
    const int s = dpi / 72;
    // The red square, 25 units from the bottom left; paper elsewhere.
    EXPECT_EQ(bitmap->GetPixel(25 * s, (100 - 25) * s) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bitmap->GetPixel(5 * s, 5 * s) & 0xFFFFFF, 0xFFFFFFu);
    // The annotation is left out without --annots.
    EXPECT_EQ(bitmap->GetPixel(170 * s, 25 * s) & 0xFFFFFF, 0xFFFFFFu);
  }
}

TEST_F(ProbeSample, Render_AnnotsAndGrayOptions) {
  const std::string png = dir_.Child("annots.png");
  fvtest::ToolResult r = Probe({"render", sample_, "1", "72", png, "--annots"});
  ASSERT_EQ(r.status, 0) << r.output;
  auto bitmap = LoadPng(png);
  ASSERT_TRUE(bitmap);
  // The same pixel that stayed white without the option is now the blue of the annotation's
  // appearance.
  EXPECT_EQ(bitmap->GetPixel(170, 25) & 0xFFFFFF, 0x0000FFu);

  const std::string gray = dir_.Child("gray.png");
  r = Probe({"render", sample_, "1", "72", gray, "--gray", "--annots"});
  ASSERT_EQ(r.status, 0) << r.output;
  bitmap = LoadPng(gray);
  ASSERT_TRUE(bitmap);
  // One pixel from the page content and one from the annotation, since both have to be turned to
  // gray. Equal channels mean gray; the exact shade is left open.
  for (FX_ARGB pixel : {bitmap->GetPixel(25, 75), bitmap->GetPixel(170, 25)}) {
    const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    EXPECT_EQ(red, green);
    EXPECT_EQ(green, blue);
    EXPECT_LT(red, 255);  // still ink, not paper
  }
}

TEST_F(ProbeSample, Roundtrip_RegeneratedContentKeepsPageAndText) {
  const std::string out = dir_.Child("rt.pdf");
  fvtest::ToolResult r = Probe({"roundtrip", sample_, out});
  ASSERT_EQ(r.status, 0) << r.output;
  // Without qpdf this step is left out and the checks with pdfprobe itself still run.
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult check = fvtest::QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
  }
  r = Probe({"info", out});
  EXPECT_NE(r.output.find("pages: 1"), std::string::npos) << r.output;
  // Text and picture are checked separately: content written anew could still draw the square
  // while its text no longer maps to characters, or the other way round.
  r = Probe({"text", out, "1"});
  EXPECT_NE(r.output.find("Hello World"), std::string::npos) << r.output;
  const std::string png = dir_.Child("rt.png");
  ASSERT_EQ(Probe({"render", out, "1", "72", png}).status, 0);
  auto bitmap = LoadPng(png);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetPixel(25, 75) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ProbeSample, Text_PrintsPageTextAsUtf8) {
  fvtest::ToolResult r = Probe({"text", sample_, "1"});
  ASSERT_EQ(r.status, 0) << r.output;
  // Comparing the whole output also shows that field values such as Ada Lovelace do not count as
  // page text.
  EXPECT_EQ(r.output, "Hello World\n");
}

TEST_F(ProbeSample, Find_HitsFollowCaseAndWholeWordOptions) {
  struct Case {
    std::vector<std::string> args;
    int hits;
  };
  // Case is ignored unless --case is given. Wor is found inside World but is not a whole word, and
  // o occurs once in Hello and once in World.
  const std::vector<Case> cases = {
      {{"world"}, 1},
      {{"world", "--case"}, 0},
      {{"World", "--case"}, 1},
      {{"Wor"}, 1},
      {{"Wor", "--word"}, 0},
      {{"World", "--word"}, 1},
      {{"o"}, 2},
      {{"absent"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"find", sample_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    fvtest::ToolResult r = Probe(args);
    // A search without hits is still a success with empty output, whereas an empty search text is
    // an error, as a later test checks.
    ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.output;
    std::vector<std::string> lines = Lines(r.output);
    EXPECT_EQ(static_cast<int>(lines.size()), c.hits) << c.args[0] << ": " << r.output;
    for (const std::string& line : lines) {
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      int page = 0;
      // sscanf returns the number of fields it filled, so 5 means that the page number and all
      // four coordinates were there.
      ASSERT_EQ(std::sscanf(line.c_str(), "page %d: %f %f %f %f", &page, &x0, &y0, &x1, &y1), 5) << line;
      EXPECT_EQ(page, 1);
      // On the text line at y 40, right of x 60, and inside the page.
      EXPECT_LT(x0, x1);
      EXPECT_LT(y0, y1);
      EXPECT_GE(x0, 60.f) << line;
      EXPECT_LE(x1, 200.f) << line;
      EXPECT_GE(y0, 30.f) << line;
      EXPECT_LE(y1, 60.f) << line;
      // Two decimals, whatever the locale.
      EXPECT_NE(line.find('.'), std::string::npos) << line;
      EXPECT_EQ(line.find(','), std::string::npos) << line;
    }
  }
}

TEST_F(ProbeSample, FontsAndForms_OneLinePerItem) {
  fvtest::ToolResult r = Probe({"fonts", sample_});
  ASSERT_EQ(r.status, 0) << r.output;
  // The leading 5 is the font's object number in the sample file.
  EXPECT_EQ(Lines(r.output), std::vector<std::string>({"5 Type1 Helvetica no yes"})) << r.output;

  r = Probe({"forms", sample_});
  ASSERT_EQ(r.status, 0) << r.output;
  // The first name is joined from the parent and child titles, person and name. The order follows
  // the /Fields array, and the check box is listed although the page's /Annots does not name it.
  EXPECT_EQ(Lines(r.output), std::vector<std::string>({"person.name\ttext\tAda Lovelace", "agree\tcheckbox\tYes"}))
      << r.output;
}

TEST_F(ProbeSample, ReadingCommands_FailWithOneLineReason) {
  const std::string png = dir_.Child("x.png");
  const std::string missing = dir_.Child("missing.pdf");
  // Page numbers start at 1 and the sample has one page, so 0, 2, -1 and x are all refused. The
  // other rows cover bad resolutions, a missing argument, outputs in a folder that does not exist,
  // missing inputs and an empty search text.
  const std::vector<std::vector<std::string>> cases = {
      {"render", sample_, "0", "72", png},
      {"render", sample_, "2", "72", png},
      {"render", sample_, "-1", "72", png},
      {"render", sample_, "x", "72", png},
      {"render", sample_, "1", "0", png},
      {"render", sample_, "1", "abc", png},
      {"render", sample_, "1", "72"},
      {"render", sample_, "1", "72", dir_.Child("no/such/folder/x.png")},
      {"render", missing, "1", "72", png},
      {"text", sample_, "2"},
      {"text", missing, "1"},
      {"find", sample_, ""},
      {"find", missing, "a"},
      {"roundtrip", missing, dir_.Child("o.pdf")},
      {"roundtrip", sample_, dir_.Child("no/such/folder/o.pdf")},
      {"fonts", missing},
      {"forms", missing},
      {"fonts"},
  };
  for (const auto& args : cases) {
    fvtest::ToolResult r = Probe(args);
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_NE(r.status, 0) << joined;
    // rfind with start position 0 can match just at the beginning, so this asks whether the output
    // starts with the prefix. Together with the line count it is stricter than the check for info
    // and save above.
    EXPECT_EQ(r.output.rfind("pdfprobe: ", 0), 0u) << joined << ": " << r.output;
    EXPECT_EQ(Lines(r.output).size(), 1u) << joined << ": " << r.output;
  }
  // Several of the failed renders name this file, and none may leave it behind.
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(ProbeSample, EncryptedFile_NeedsTheRightPassword) {
  const std::string encrypted = dir_.Child("enc.pdf");
  ASSERT_EQ(Probe({"save", sample_, encrypted, "--encrypt", "aes-128", "--user", "u", "--owner", "o"}).status, 0);
  const std::string png = dir_.Child("enc.png");
  // The empty string stands for no --password option at all; both rounds must give the same
  // reason.
  for (const std::string& password : {std::string(), std::string("wrong")}) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"render", encrypted, "1", "72", png},
                                                                   {"text", encrypted, "1"},
                                                                   {"roundtrip", encrypted, dir_.Child("o.pdf")},
                                                                   {"forms", encrypted}}) {
      std::vector<std::string> full = args;
      if (!password.empty()) full.insert(full.end(), {"--password", password});
      fvtest::ToolResult r = Probe(full);
      EXPECT_NE(r.status, 0) << args[0];
      EXPECT_NE(r.output.find("password needed"), std::string::npos) << args[0] << ": " << r.output;
    }
  }
  fvtest::ToolResult r = Probe({"text", encrypted, "1", "--password", "u"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Hello World"), std::string::npos) << r.output;
  // The forms are read with the owner password and the text with the user password, so both are
  // shown to open the file.
  r = Probe({"forms", encrypted, "--password", "o"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Ada Lovelace"), std::string::npos) << r.output;
  ASSERT_EQ(Probe({"render", encrypted, "1", "72", png, "--password", "u"}).status, 0);
  auto bitmap = LoadPng(png);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetPixel(25, 75) & 0xFFFFFF, 0xFF0000u);
}

// pdfprobe holds the engine (or loads the shared one where it cannot) and
// loads none of the application core (Qt, network, settings), nor libcrypto
// or ICU's regular expressions before they are used, so its start-up is the
// engine's; `pages` runs in it all the same.
TEST_F(ProbeSample, LoadsOnlyTheEngine_PagesIncluded) {
  // ldd lists what is loaded at program start, including the libraries of libraries. One opened
  // later at run time does not appear, so this leaves room for loading on first use.
  fvtest::ToolResult r = fvtest::RunTool({"ldd", ProbePath()});
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* library : {"libQt6", "libcurl", "libsqlite3", "libplatform_ui", "libcrypto",
                              "libicui18n"})
    EXPECT_EQ(r.output.find(library), std::string::npos) << library;

  const std::string combined = dir_.Child("combined.pdf");
  // The output comes before the inputs, and the inputs keep their order: one page each makes two,
  // and page 1 is the sample's.
  r = Probe({"pages", "combine", combined, sample_, input_});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("pages: 2"), std::string::npos) << r.output;
  r = Probe({"text", combined, "1"});
  EXPECT_EQ(r.output, "Hello World\n");
}

// The viewer commands are handed to pdfprobe-viewer with their arguments.
TEST_F(ProbeSample, ViewerCommands_RunByTheViewerProbe) {
  const std::string ppm = dir_.Child("viewer.ppm");
  fvtest::ToolResult r = Probe({"viewer-page", sample_, "1", "72", ppm});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("render: "), std::string::npos) << r.output;
  // The header of a binary PPM: 200 x 100 pixels at 72 dpi, with 255 as the largest channel value.
  EXPECT_EQ(pdftest::ReadFile(ppm).rfind("P6\n200 100\n255\n", 0), 0u);
  r = Probe({"viewer-page", sample_, "9", "72", ppm});
  EXPECT_NE(r.status, 0);
  // The prefix names pdfprobe-viewer, which shows that the command was passed on and that its
  // failure came back through pdfprobe.
  EXPECT_EQ(r.output.rfind("pdfprobe-viewer: bad page number 9", 0), 0u) << r.output;

  // A file that needs a password fails with a reason when none or a wrong
  // one is given (no password prompt without a screen), and draws with it.
  const std::string encrypted = dir_.Child("enc.pdf");
  ASSERT_EQ(Probe({"save", sample_, encrypted, "--encrypt", "aes-128", "--user", "u", "--owner", "o"}).status, 0);
  for (const std::string& password : {std::string(), std::string("wrong")}) {
    std::vector<std::string> args = {"viewer-page", encrypted, "1", "72", ppm};
    if (!password.empty()) args.insert(args.end(), {"--password", password});
    r = Probe(args);
    EXPECT_EQ(r.status, 1) << r.output;
    // The whole output is compared, so the reason has to be the same with no password and with a
    // wrong one, and nothing else may be printed.
    EXPECT_EQ(r.output, "pdfprobe-viewer: cannot open " + encrypted + "\n");
  }
  r = Probe({"viewer-page", encrypted, "1", "72", ppm, "--password", "u"});
  ASSERT_EQ(r.status, 0) << r.output;
  // The red square at (10,10)-(40,40) from the bottom left: pixel (25, 75).
  const std::string image = pdftest::ReadFile(ppm);
  // Three bytes a pixel, rows from the top, after a header of 15 bytes: (75 * 200 + 25) * 3 + 15 =
  // 45090.
  const size_t pixel = std::string("P6\n200 100\n255\n").size() + (75 * 200 + 25) * 3;
  // substr throws when it starts past the end, so a short file has to stop the test here.
  ASSERT_GT(image.size(), pixel + 2);
  // The length is given because the value holds zero bytes, which would end a plain C string after
  // the first byte.
  EXPECT_EQ(image.substr(pixel, 3), std::string("\xFF\x00\x00", 3));
}
