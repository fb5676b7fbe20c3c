// Image files and pages of other PDF files as the self-contained form
// XObject of a background or watermark, written by `pdfprobe picture` and
// checked by outside readers and by drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/tests/source_fixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Looks for the tool beside the running test program, so the tests work from any current
// directory. It reads /proc, which ties it to Linux.
std::string Probe() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

std::unique_ptr<CFX_DIBitmap> Solid(int w, int h, FX_ARGB colour) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  bitmap->Create(w, h, FXDIB_Rgb);
  bitmap->Clear(colour);
  return bitmap;
}

// Building the string from a range keeps zero bytes, which occur in every image format used here.
std::string Bytes(const std::vector<uint8_t>& data) { return std::string(data.begin(), data.end()); }

// A two-frame GIF of 1 x 1 pixel: frame 0 red, frame 1 blue.
std::string AnimatedGif() {
  const unsigned char bytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                 0xFF, 0, 0, 0, 0, 0xFF,                                  // red, blue
                                 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,    // index 0
                                 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,    // index 1
                                 0x3B};
  // The length is passed explicitly because the data contains zero bytes and would otherwise be
  // cut at the first one.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The colour at the middle of page 1 of the file, drawn by the engine.
FX_ARGB MiddleColour(const std::string& pdf) {
  CPDF_Parser parser;
  // A file that cannot be parsed or drawn gives 0. Near would read that as black, which is far
  // from each colour the tests expect, so a failure cannot pass for a match.
  if (parser.StartParse(pdf.c_str()) != 0) return 0;
  CPDF_Page page;
  page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(0));
  auto bitmap = RenderPageToBitmap(&page, parser.GetDocument(), -1, -1, nullptr);
  return bitmap ? bitmap->GetPixel(bitmap->GetWidth() / 2, bitmap->GetHeight() / 2) : 0;
}

// "width height" of each image line of pdfimages -list.
std::vector<std::string> ListedImages(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, num, type, width, height;
    // The type check drops more than other kinds of rows. The column heading has the word "type"
    // in that place, and the dashed line is a single word, so reading five fields from it fails.
    if (fields >> page >> num >> type >> width >> height && type == "image") out.push_back(width + " " + height);
  }
  return out;
}

// Compares blue, green and red and leaves out alpha in the top byte. The tolerance is inclusive:
// with 6, channel values 0x30 and 0x36 still agree and 0x30 and 0x37 do not.
bool Near(FX_ARGB a, FX_ARGB b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

TEST(PictureSources, SourceKindsByTheirNames) {
  // Kind 1 is an image, 2 a PDF and -1 neither. Letter case does not matter, and the dot must
  // belong to the last path component, whether the separator is a slash or a backslash.
  // "dir.pdf/name" therefore has no extension.
  const std::pair<const char16_t*, int> cases[] = {
      {u"a.pdf", 2},         {u"/x/Scan.JPEG", 1}, {u"b.jpe", 1},   {u"c.DIB", 1},    {u"d.rle", 1},
      {u"e.tiff", 1},        {u"f.gif", 1},        {u"notes.txt", -1}, {u"no-dot", -1}, {u"dir.pdf/name", -1},
      {u"dir.png\\name", -1}};
  for (const auto& [path, kind] : cases) EXPECT_EQ(SourceKindOfFile(path), kind) << CFX_WideString(path).UTF8Encode().c_str();
}

TEST(PictureSources, AnImageBecomesAFormWithItsPictureAndATransparencyGroup) {
  fvtest::ScopedTempDir dir;
  std::vector<uint8_t> png;
  ASSERT_TRUE(FXCodec_PngEncode(Solid(300, 200, 0xFF2060C0).get(), FALSE, nullptr, &png));
  ASSERT_TRUE(pdtest::WriteFile(dir.Child("p.png"), Bytes(png)));
  CPDF_Document doc;
  doc.CreateNewDoc();
  // The stream pointer is kept because the checks below read the finished dictionary and content
  // through it, after the form has been filled.
  CPDF_Stream* pStream = NewElementFormStream(&doc);
  CPDF_Form form(&doc, nullptr, pStream);
  _tagPDE_PD_SOURCEFILE source;
  source.fileName = CFX_WideString::FromUTF8(dir.Child("p.png"));
  source.fileKind = 1;
  // One pixel becomes one unit, so the returned box repeats the 300 by 200 pixel size. The form's
  // BBox has to agree with it.
  EXPECT_EQ(SourceContentToForm(source, &form), CFX_FloatRect(0, 0, 300, 200));
  CPDF_Dictionary* dict = pStream->GetDict();
  EXPECT_EQ(dict->GetRect("BBox"), CFX_FloatRect(0, 0, 300, 200));
  CPDF_Dictionary* res = dict->GetDict("Resources");
  CPDF_Array* procSet = res->GetArray("ProcSet");
  ASSERT_TRUE(procSet);
  EXPECT_EQ(procSet->GetString(0) + " " + procSet->GetString(1), "PDF ImageC");
  EXPECT_EQ(res->GetDict("XObject")->GetKeys(), std::vector<CFX_ByteString>{"Im0"});
  EXPECT_EQ(res->GetDict("XObject")->GetStream("Im0")->GetDict()->GetInteger("Width"), 300);
  CPDF_Dictionary* group = dict->GetDict("Group");
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->GetBoolean("K"));
  EXPECT_EQ(group->GetString("S"), "Transparency");
  // A PDF image fills the unit square, so the matrix has to scale it by 300 and 200. Without it
  // the picture would be one unit wide and high.
  EXPECT_NE(pdtest::Data(pStream).find("300 0 0 200 0 0 cm /Im0 Do"), std::string::npos) << pdtest::Data(pStream);
  // The same form drawn as a preview.
  auto bitmap = RenderFormToBitmap(&form, &doc, CFX_FloatRect(0, 0, 300, 200));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetWidth(), 300);
  EXPECT_TRUE(Near(bitmap->GetPixel(150, 100), 0xFF2060C0, 2));
}

TEST(PictureSources, EveryImageFormatIsWrittenAsAPictureOutsideReadersAccept) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfimages"));
  fvtest::ScopedTempDir dir;
  auto picture = Solid(40, 30, 0xFF30A050);
  std::vector<uint8_t> png, jpeg, bmp, tiff;
  ASSERT_TRUE(FXCodec_PngEncode(picture.get(), FALSE, nullptr, &png));
  ASSERT_TRUE(FXCodec_JpegEncode(picture.get(), 95, nullptr, &jpeg));
  ASSERT_TRUE(FXCodec_BmpEncode(picture.get(), nullptr, &bmp));
  const CFX_DIBitmap* pages[] = {picture.get()};
  ASSERT_TRUE(FXCodec_TiffEncode(pages, 1, nullptr, FXCODEC_TIFF_LZW, &tiff));
  struct Case {
    const char* name;
    std::string bytes;
    const char* size;  // "width height" of the one image pdfimages lists
    FX_ARGB colour;
  };
  // The .dib case reuses the BMP bytes under a second extension. "b.Scan.JPEG" has two dots and
  // capital letters, so it is accepted if the text after the last dot counts and case is ignored.
  const Case cases[] = {{"a.png", Bytes(png), "40 30", 0xFF30A050},   {"b.Scan.JPEG", Bytes(jpeg), "40 30", 0xFF30A050},
                        {"c.bmp", Bytes(bmp), "40 30", 0xFF30A050},   {"d.dib", Bytes(bmp), "40 30", 0xFF30A050},
                        {"e.tif", Bytes(tiff), "40 30", 0xFF30A050},  {"f.gif", AnimatedGif(), "1 1", 0xFFFF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = dir.Child(c.name), out = dir.Child(std::string(c.name) + ".pdf");
    ASSERT_TRUE(pdtest::WriteFile(in, c.bytes));
    const fvtest::ToolResult made = fvtest::RunTool({Probe(), "picture", in, out});
    ASSERT_EQ(made.status, 0) << made.output;
    std::filesystem::remove(in);  // the written file stands alone
    const fvtest::ToolResult check = fvtest::QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
    const fvtest::ToolResult images = fvtest::RunTool({"pdfimages", "-list", out});
    // The list must hold exactly one entry. A second copy of the picture or a changed pixel size
    // fails here even if the page looks right.
    EXPECT_EQ(ListedImages(images.output), std::vector<std::string>{c.size}) << images.output;
    // The tolerance leaves room for JPEG, which does not keep colours exactly.
    EXPECT_TRUE(Near(MiddleColour(out), c.colour, 6));  // frame 0 of the GIF: red
  }
}

TEST(PictureSources, HostileImagesAndNamesAreRefusedCleanly) {
  fvtest::ScopedTempDir dir;
  std::vector<uint8_t> png;
  ASSERT_TRUE(FXCodec_PngEncode(Solid(64, 64, 0xFF000000).get(), FALSE, nullptr, &png));
  // In a PNG the 8-byte signature and the chunk's 4-byte length and 4-byte type come first, so the
  // width starts at offset 16 and the height at 20. The bytes 00 01 86 A0 are 100000 in big-endian
  // order.
  std::string huge = Bytes(png);
  // Width and height of the IHDR chunk set to 100000 (CRC left wrong too).
  for (int at : {16, 20}) huge.replace(at, 4, std::string("\x00\x01\x86\xA0", 4));
  // Each entry fails for a different reason: absurd dimensions, data that ends halfway, no data, a
  // name of no known kind, and a bare GIF signature. notes.txt holds a perfectly good PNG, so it
  // is the name that rules it out.
  const std::pair<std::string, std::string> cases[] = {
      {"huge.png", huge}, {"cut.png", Bytes(png).substr(0, png.size() / 2)}, {"empty.jpg", ""},
      {"notes.txt", Bytes(png)}, {"garbage.gif", "GIF89a\x01"}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(pdtest::WriteFile(dir.Child(name), bytes));
    CPDF_Document doc;
    doc.CreateNewDoc();
    CPDF_Form form(&doc, nullptr, NewElementFormStream(&doc));
    _tagPDE_PD_SOURCEFILE source;
    source.fileName = CFX_WideString::FromUTF8(dir.Child(name));
    source.fileKind = SourceKindOfFile(source.fileName);
    EXPECT_EQ(SourceContentToForm(source, &form), CFX_FloatRect());
    // The transparency group belongs to a form that received content. Finding none shows that a
    // refused source did not leave the form half set up.
    EXPECT_FALSE(form.GetFormDict()->KeyExist("Group"));
  }
  // A page far larger than any preview is drawn smaller, not refused.
  auto giant = pdtest::Open(pdtest::OnePagePdf("/MediaBox [0 0 14400 14400]", "0 g 0 0 14400 14400 re f"));
  // At one pixel per unit this page would need 14400 * 14400 = 207,360,000 pixels.
  ASSERT_TRUE(giant);
  CPDF_Page page;
  page.Load(giant->doc(), giant->doc()->GetPage(0));
  auto bitmap = RenderPageToBitmap(&page, giant->doc(), -1, -1, nullptr);
  ASSERT_TRUE(bitmap);
  // One factor is widened before multiplying, so the product cannot overflow an int and slip under
  // the limit.
  EXPECT_LE(static_cast<long long>(bitmap->GetWidth()) * bitmap->GetHeight(), kMaxPreviewPixels);
  // Equal sides show that the reduction keeps the page's proportions.
  EXPECT_EQ(bitmap->GetWidth(), bitmap->GetHeight());
}

TEST(PictureSources, PageOfACorpusFileWithAnnotationsStandsAloneAndDrawsAsTheSource) {
  for (const char* tool : {"qpdf", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string corpus = fvtest::CorpusDir() + "/pdfjs/freetexts.pdf";
  // A missing tool fails the test, but a missing corpus file merely skips it.
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "corpus file missing: " << corpus;
  fvtest::ScopedTempDir dir;
  const std::string source = dir.Child("source.pdf"), out = dir.Child("out.pdf");
  // Works on a copy that can be deleted after the conversion, so that any link from the output
  // back to its source would show as a broken page.
  std::filesystem::copy_file(corpus, source);
  // The source has to be drawn before it is removed. At 72 dpi one pixel equals one point, which
  // gives the drawings the same scale as the preview.
  fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", dir.Child("source.png"), source, "1"});
  const fvtest::ToolResult made = fvtest::RunTool({Probe(), "picture", source, out, "--preview", dir.Child("ours.png")});
  ASSERT_EQ(made.status, 0) << made.output;
  std::filesystem::remove(source);
  const fvtest::ToolResult check = fvtest::QpdfCheck(out);
  EXPECT_EQ(check.status, 0) << check.output;
  fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", dir.Child("out.png"), out, "1"});
  auto before = fvtest::LoadImageFile(dir.Child("source.png"));
  auto after = fvtest::LoadImageFile(dir.Child("out.png"));
  auto ours = fvtest::LoadImageFile(dir.Child("ours.png"));
  // The results of the two mutool runs are not checked where they are made. A failed drawing shows
  // up here as an image that cannot be loaded.
  ASSERT_TRUE(before && after && ours);
  EXPECT_TRUE(fvtest::ImagesAgree(*before, *after));
  EXPECT_TRUE(fvtest::InkAgrees(*before, *after));
  // Our preview is transparent where the page is empty: on white it is the page.
  auto oursOnWhite = Solid(ours->GetWidth(), ours->GetHeight(), 0xFFFFFFFF);
  // The preview is laid over a white bitmap because mutool's drawings have a white page, and
  // transparent pixels could not be compared with it.
  oursOnWhite->CompositeBitmap(0, 0, ours->GetWidth(), ours->GetHeight(), ours.get(), 0, 0);
  EXPECT_TRUE(fvtest::ImagesAgree(*after, *oursOnWhite));
  EXPECT_TRUE(fvtest::InkAgrees(*after, *oursOnWhite));
}

TEST(PictureSources, PictureCommandRefusesWhatItCannotUse) {
  fvtest::ScopedTempDir dir;
  const std::string locked = dir.Child("locked.pdf"), out = dir.Child("out.pdf");
  ASSERT_TRUE(pdtest::WriteEncrypted(locked, pdtest::OnePagePdf("/MediaBox [0 0 50 80]", "0 g"), "pw", "owner"));
  struct Case {
    std::vector<std::string> args;
    const char* message;  // empty: success
  };
  // Each case gets a step further than the one before: a missing argument, an unusable name, no
  // password, a wrong one, the right one with a page that does not exist, and success. notes.txt
  // is never created, so its refusal comes from the name alone.
  const Case cases[] = {
      {{"picture", locked}, "usage: pdfprobe picture SOURCE OUT.pdf"},
      {{"picture", dir.Child("notes.txt"), out}, "not an image or PDF file name"},
      {{"picture", locked, out}, "cannot use"},
      {{"picture", locked, out, "--password", "wrong"}, "cannot use"},
      {{"picture", locked, out, "--password", "pw", "--page", "2"}, "cannot use"},
      {{"picture", locked, out, "--password", "pw"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {Probe()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const fvtest::ToolResult r = fvtest::RunTool(argv);
    // Adds the tool's own output to any failure message below, since the arguments are not
    // printed.
    SCOPED_TRACE(r.output);
    if (*c.message) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.output.find(c.message), std::string::npos);
    } else {
      EXPECT_EQ(r.status, 0);
      // No page was asked for in the successful case, so page 1 is the default. The size is that
      // of the page box, 50 by 80.
      EXPECT_NE(r.output.find("picture: 50 x 80 points, PDF page 1"), std::string::npos);
    }
  }
}

TEST(PictureSources, FolderListingKeepsToItsExtensionsAndNeverFollowsFolderLinks) {
  fvtest::ScopedTempDir dir;
  std::filesystem::create_directories(dir.Child("sub/deeper"));
  for (const char* name : {"a.xml", "b.XML", "c.txt", "sub/d.xml", "sub/deeper/e.xml", "noext"})
    ASSERT_TRUE(pdtest::WriteFile(dir.Child(name), "x"));
  // The link leads back to the top folder. A listing that followed it would enter itself again and
  // report the same files repeatedly.
  std::filesystem::create_directory_symlink(dir.path(), dir.Child("sub/loop"));
  std::vector<CFX_WideString> found;
  // The semicolon ends an entry of the list, and the empty rest after it must not match anything,
  // or c.txt and noext would turn up below. b.XML has to be found in spite of its capitals.
  CollectFilesByExtensions(CFX_WideString::FromUTF8(dir.path()), u"*.xml;", &found);
  std::vector<std::string> names;
  for (const CFX_WideString& f : found)
    names.push_back(std::filesystem::path(f.UTF8Encode().c_str()).lexically_relative(dir.path()).string());
  // The file system gives no fixed order, so the names are sorted before they are compared with a
  // fixed list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "b.XML", "sub/d.xml", "sub/deeper/e.xml"}));
  found.clear();
  CollectFilesByExtensions(CFX_WideString::FromUTF8(dir.path()), u"all", &found);
  // All six files written above count, including the one without an extension. The folder link
  // adds nothing.
  EXPECT_EQ(found.size(), 6u);
  // The subfolder's files stand where the folder's own listing meets "sub".
  size_t filesBeforeSub = 0;
  // Walks the top folder just as far as "sub" and counts the plain files met on the way. If two
  // come first, the subfolder's two files must stand at positions 2 and 3 of the result. This
  // relies on an unchanged folder being listed in the same order each time.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename() == "sub") break;
    filesBeforeSub += entry.is_regular_file();
  }
  // Guards the two index accesses in the loop that follows, which would otherwise read past the
  // end of a short result.
  ASSERT_LT(filesBeforeSub + 1, found.size());
  for (size_t i : {filesBeforeSub, filesBeforeSub + 1})
    EXPECT_EQ(found[i].Left(CFX_WideString::FromUTF8(dir.Child("sub/")).GetLength()),
              CFX_WideString::FromUTF8(dir.Child("sub/")))
        << found[i].UTF8Encode().c_str();
  EXPECT_EQ(pagedesign::FileExists(CFX_WideString::FromUTF8(dir.Child("noext"))), 1);
  EXPECT_EQ(pagedesign::FileExists(CFX_WideString::FromUTF8(dir.Child("missing"))), 0);
}

}  // namespace
