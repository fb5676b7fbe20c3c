// The signature styles file: styles written and read back (an image style
// with its image), pages without a style skipped, an empty collection
// leaving no file, and a write that cannot replace the file keeping the old
// one.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "security/sign/CSG_SigStyleData.h"
#include "security/tests/signed_fixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

// Writes signature styles to style.quillondata in a folder and checks what comes back. Most tests
// save with one CSG_SigStyleData and load with another, so the values compared have passed through
// the file. That file is a PDF with one style per page, which lets qpdf and CPDF_Parser inspect it
// and lets a hand-built CPDF_Document stand in for it. Each test has its own temporary directory,
// so the tests share no state.
class SignatureStyles : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_.path() + "/"; }
  fvtest::ScopedTempDir dir_;
};

TEST_F(SignatureStyles, StylesComeBackAsWritten) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  {
    CSG_SigStyleData styles(Folder());
    EXPECT_EQ(styles.Load(), 0);  // no file yet
    SigAppearanceStyle* first = styles.NewStyle();
    EXPECT_EQ(styles.IsModified(), 1);
    first->title = u"Style";
    // The three bytes differ (0x1E140A together), so a swapped or dropped channel shows up after
    // loading.
    first->textColor = 10 | (20 << 8) | (30 << 16);
    first->imageOpacity = 50;
    first->textDirection = 2;
    first->showReason = 0;
    // The pointer to the first style is used again further down, so adding a style must not move
    // the ones already there.
    SigAppearanceStyle* second = styles.NewStyle();
    second->title = u"Подпись 署名";
    second->graphicMode = 1;  // an image style without image
    // The second argument is the style left out of the search: "Style" is taken as seen from the
    // second style, but not as seen from its own holder.
    EXPECT_EQ(styles.TitleExists(u"Style", second), 1);
    EXPECT_EQ(styles.TitleExists(u"style", second), 0);
    EXPECT_EQ(styles.TitleExists(u"Style", first), 0);
    ASSERT_TRUE(styles.Save());
    EXPECT_EQ(styles.IsModified(), 0);
  }
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", Folder() + "style.quillondata"}).status, 0);
  CSG_SigStyleData read(Folder());
  ASSERT_EQ(read.Load(), 1);
  ASSERT_EQ(read.GetCount(), 2);
  const SigAppearanceStyle* first = read.GetItem(0);
  EXPECT_EQ(first->title, CFX_WideString(u"Style"));
  EXPECT_EQ(first->textColor, static_cast<DWORD>(10 | (20 << 8) | (30 << 16)));
  EXPECT_EQ(first->imageOpacity, 50);
  EXPECT_EQ(first->textDirection, 2);
  // The test set neither this nor showName and fontFace below, so the expected values are
  // defaults.
  EXPECT_EQ(first->graphicMode, 2);
  EXPECT_EQ(first->showReason, 0);
  EXPECT_EQ(first->showName, 1);
  EXPECT_EQ(first->fontFace, CFX_WideString(u"Helvetica"));
  EXPECT_EQ(read.GetItem(1)->title, CFX_WideString(u"Подпись 署名"));
  // Saved as 1, but with no image to store it loads as 0.
  EXPECT_EQ(read.GetItem(1)->graphicMode, 0);
  EXPECT_EQ(read.GetItem(2), nullptr);
}

TEST_F(SignatureStyles, PagesWithoutAStyleAreSkipped) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  // A default style still counts as a style. Page 1 gets none, so item 1 comes from page 2.
  CSG_SigStyleData::WriteStyle(doc.CreateNewPage(0), SigAppearanceStyle(), &doc);
  doc.CreateNewPage(1);
  SigAppearanceStyle titled;
  titled.title = u"Last";
  CSG_SigStyleData::WriteStyle(doc.CreateNewPage(2), titled, &doc);
  CPDF_Creator writer(&doc);
  ASSERT_TRUE(writer.Create((Folder() + "style.quillondata").c_str()));
  CSG_SigStyleData read(Folder());
  ASSERT_EQ(read.Load(), 1);
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_EQ(read.GetItem(1)->title, CFX_WideString(u"Last"));
  EXPECT_EQ(read.GetItem(0)->imageOpacity, 100);
}

TEST_F(SignatureStyles, EmptyCollectionsAndFailedWrites) {
  const std::string path = Folder() + "style.quillondata";
  {
    CSG_SigStyleData styles(Folder());
    styles.NewStyle()->title = u"Kept";
    ASSERT_TRUE(styles.Save());
  }
  const std::string before = fvtest::ReadFileBytes(path);
  // A file that may not be replaced stays as it was.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  {
    CSG_SigStyleData styles(Folder());
    ASSERT_EQ(styles.Load(), 1);
    styles.NewStyle()->title = u"Lost";
    // The directory is still writable, so a rename over the file would succeed; Save has to
    // respect the mode of the file itself.
    EXPECT_FALSE(styles.Save());
    // The new style is still unsaved, so the flag must stay set.
    EXPECT_EQ(styles.IsModified(), 1);
  }
  EXPECT_EQ(fvtest::ReadFileBytes(path), before);
  // A count of one shows that the failed save left no temporary file behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // No style: no file.
  CSG_SigStyleData styles(Folder());
  ASSERT_EQ(styles.Load(), 1);
  styles.NewStyle();
  styles.DiscardLastStyle();
  styles.DiscardLastStyle();  // the loaded one goes too
  EXPECT_EQ(styles.GetCount(), 0);
  // Saving an empty collection counts as success and removes the file.
  EXPECT_TRUE(styles.Save());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(CSG_SigStyleData::GetStandardStyle(nullptr)->title, CFX_WideString(u"Standard Style"));
}

// An image style keeps its image (with its transparency) as the page's
// content: the page measures the image and draws it whole.
TEST_F(SignatureStyles, ImageStylesKeepTheirImage) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  {
    CSG_SigStyleData styles(Folder());
    SigAppearanceStyle* style = styles.NewStyle();
    style->title = u"Picture";
    style->graphicMode = 1;
    style->imageOpacity = 50;
    style->image = std::make_unique<CFX_DIBitmap>();
    ASSERT_TRUE(style->image->CreateFilled(30, 12, FXDIB_Argb, 0x80204060));
    // One odd pixel in the corner reveals an image that comes back flipped or shifted.
    style->image->SetPixel(0, 0, 0xFFFF0000);
    ASSERT_TRUE(styles.Save());
  }
  const std::string path = Folder() + "style.quillondata";
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", path}).status, 0);
  {
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
    CPDF_Dictionary* page = parser.GetDocument()->GetPage(0);
    // The page is one unit per pixel, so 30 by 12 pixels give this box.
    EXPECT_EQ(page->GetRect("MediaBox"), CFX_FloatRect(0, 0, 30, 12));
    ASSERT_NE(page->GetDict("Resources"), nullptr);
    EXPECT_NE(page->GetDict("Resources")->GetDict("XObject")->GetStream("Im0"), nullptr);
  }
  CSG_SigStyleData read(Folder());
  ASSERT_EQ(read.Load(), 1);
  ASSERT_EQ(read.GetCount(), 1);
  const SigAppearanceStyle* style = read.GetItem(0);
  EXPECT_EQ(style->graphicMode, 1);
  EXPECT_EQ(style->imageOpacity, 50);
  ASSERT_NE(style->image, nullptr);
  EXPECT_EQ(style->image->GetWidth(), 30);
  EXPECT_EQ(style->image->GetHeight(), 12);
  EXPECT_EQ(style->image->GetPixel(0, 0), 0xFFFF0000u);
  const FX_ARGB inner = style->image->GetPixel(10, 5);
  // Translucent pixels may be off by one from rounding, while the opaque corner must match
  // exactly.
  EXPECT_NEAR(static_cast<int>(inner >> 24), 0x80, 1);
  EXPECT_NEAR(static_cast<int>((inner >> 16) & 0xFF), 0x20, 1);
}

}  // namespace
