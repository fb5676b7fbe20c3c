// Macro expansion with Bates numbering, and the shared routines: units,
// tolerances, the profile file test, the document test, file names on disk,
// the displayed page box, padded numbers and placement matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/_tagPDE_PD_BGSETTINGS.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/settings_xml.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

// A fixed day keeps the date macros the same on every run. The month counts from 1, and month and
// day have one digit, so padding shows: mm/dd/yy gives 03/05/07.
const PDE_DATE kToday{2007, 3, 5};

CFX_WideString Expand(_tagPDE_PD_HAFSETTINGS* r, const char16_t* text, int page, int count,
                      bool preview = false) {
  // A new PageDesignFormats is made for each call, so what Bates numbering carries from one call
  // to the next is held in the record r.
  return PageDesignFormats().ExpandHeaderFooterText(r, text, page, count, preview, kToday);
}

TEST(HeaderFooterExpansion, MacrosByTable) {
  struct Case {
    const char* name;
    int offset;
    int rangeStart;
    const char16_t* text;
    int page;
    int count;
    const char16_t* expected;
  };
  // A page number is page - rangeStart + 1 + offset: in the first row 4 - 2 + 1 = 3, and the total
  // is 8, pages 2 to 9, as the range end of 100 is cut to the last page. Without a range, the
  // second row gives 0 + 1 + 10 = 11 of 3 + 10 = 13. A macro that cannot be read, or whose number
  // does not fit, stays as written: the Bates sum row starts at the largest signed 64-bit number
  // and would add page index 1 to it.
  const Case cases[] = {
      {"range start shifts numbers", 0, 2, u"<<Page 1 of n>>", 4, 10, u"Page 3 of 8"},
      {"offset", 10, -1, u"<<1>> <<1/n>>", 0, 3, u"11 11/13"},
      {"unterminated", 0, -1, u"Total <<1/n", 0, 3, u"Total <<1/n"},
      {"nested keeps outer brackets", 0, -1, u"<<x<<1>>y>>", 0, 1, u"<<x1y>>"},
      {"date names are case-sensitive", 0, -1, u"<<M/D>>", 0, 1, u"<<M/D>>"},
      {"page names are not", 0, -1, u"<<PAGE 1>>", 0, 1, u"Page 1"},
      {"date", 0, -1, u"on <<mm/dd/yy>>.", 0, 1, u"on 03/05/07."},
      {"empty and unknown names", 0, -1, u"<<>><<Page 9>>", 0, 1, u"<<>><<Page 9>>"},
      {"Bates start with a sign", 0, -1, u"<<Bates Number#6#-1>>", 0, 1, u"<<Bates Number#6#-1>>"},
      {"Bates start with a letter", 0, -1, u"<<Bates Number#6#1a>>", 0, 1,
       u"<<Bates Number#6#1a>>"},
      {"Bates digits beyond 64", 0, -1, u"<<Bates Number#65#1>>", 0, 1, u"<<Bates Number#65#1>>"},
      {"Bates start beyond 64 bits", 0, -1, u"<<Bates Number#6#9223372036854775808>>", 0, 1,
       u"<<Bates Number#6#9223372036854775808>>"},
      {"Bates sum beyond 64 bits", 0, -1, u"<<Bates Number#1#9223372036854775807>>", 1, 2,
       u"<<Bates Number#1#9223372036854775807>>"},
      {"Bates with a fifth field", 0, -1, u"<<Bates Number#6#1#a#b#c>>", 0, 1,
       u"<<Bates Number#6#1#a#b#c>>"},
      {"page numbers in 64 bits", 2147483647, -1, u"<<1>>", 0, 1, u"2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _tagPDE_PD_HAFSETTINGS record;
    record.m_PageNumberOffset = c.offset;
    record.m_PageRange.start = c.rangeStart;
    record.m_PageRange.end = c.rangeStart < 0 ? -1 : 100;
    EXPECT_EQ(Expand(&record, c.text, c.page, c.count), c.expected);
  }
}

TEST(HeaderFooterExpansion, DeepNestingReturns) {
  std::u16string text;
  for (int i = 0; i < 100000; ++i) text += u"<<";
  // Only the innermost pair closes. It turns into 1 and leaves 99999 openings of two characters
  // each, so 199999 characters come out. An expansion that recursed once per opening could run out
  // of stack at this depth.
  text += u"1>>";
  _tagPDE_PD_HAFSETTINGS record;
  const CFX_WideString out = Expand(&record, text.c_str(), 0, 1);
  EXPECT_EQ(out.GetLength(), 2 * 99999 + 1);
  EXPECT_EQ(out.Right(3), u"<<1");
}

TEST(BatesNumbering, CountersAcrossPagesPreviewAndCopies) {
  const char16_t* macro = u"<<Bates Number#6#1#ABC#-X>>";
  _tagPDE_PD_HAFSETTINGS record;
  EXPECT_EQ(Expand(&record, macro, 0, 5), u"ABC000001-X");
  EXPECT_EQ(record.GetBatesLastNumber(), 1);
  // The number follows from the page, start + page index = 1 + 2, not from how many calls came
  // before: page index 1 was skipped and its number is left out.
  EXPECT_EQ(Expand(&record, macro, 2, 5), u"ABC000003-X");
  EXPECT_EQ(Expand(&record, macro, 2, 5), u"ABC000003-X");  // same page, same number
  EXPECT_EQ(record.GetBatesFirstNumber(), 1);
  EXPECT_EQ(record.GetBatesLastNumber(), 3);

  // The preview number is worked out the same way, 1 + 4 = 5, but the record must stay at -1, so
  // that showing a page does not use up numbers.
  _tagPDE_PD_HAFSETTINGS preview;
  EXPECT_EQ(Expand(&preview, macro, 4, 5, true), u"ABC000005-X");
  EXPECT_EQ(preview.GetBatesLastNumber(), -1);  // nothing stored

  // The next file continues after the last number used.
  _tagPDE_PD_HAFSETTINGS earlier;
  for (int page = 0; page < 10; ++page) Expand(&earlier, macro, page, 10);
  _tagPDE_PD_HAFSETTINGS next;
  // Page indexes 0 to 9 used the numbers 1 to 10. Copying moves the start of the series to 11, so
  // the first page of the next record gets 11 + 0.
  next.CopyBatesState(earlier);
  EXPECT_EQ(next.GetBatesFirstNumber(), 11);
  EXPECT_EQ(Expand(&next, macro, 0, 3), u"ABC000011-X");

  // Series that differ only in non-Latin prefixes count apart: continuing
  // one series does not move the other.
  _tagPDE_PD_HAFSETTINGS first;
  // The two prefixes are different Cyrillic letters. If series were told apart by text narrowed to
  // a Latin character set, both could turn into the same substitute, and the second series would
  // go on at 011 instead of starting at 001.
  for (int page = 0; page < 10; ++page) Expand(&first, u"<<Bates Number#3#1#\u0416>>", page, 10);
  _tagPDE_PD_HAFSETTINGS second;
  second.CopyBatesState(first);
  EXPECT_EQ(Expand(&second, u"<<Bates Number#3#1#\u0417>>", 0, 3), u"\u0417001");
  EXPECT_EQ(Expand(&second, u"<<Bates Number#3#1#\u0416>>", 0, 3), u"\u0416011");
}

TEST(BatesNumbering, MacroTextAndFields) {
  _tagPDE_PD_BATESNUMBER b;
  b.digits = 6;
  b.start = 1;
  EXPECT_EQ(PageDesignFormats::BuildBatesMacro(b), u"<<Bates Number#6#1>>");
  b.prefix = u"P";
  EXPECT_EQ(PageDesignFormats::BuildBatesMacro(b), u"<<Bates Number#6#1#P>>");
  // # separates the fields and > closes the macro, so neither may stay in a suffix: S#> is written
  // as S. Empty prefix and suffix fields are left off, as the first two results show.
  b.suffix = u"S#>";
  EXPECT_EQ(PageDesignFormats::BuildBatesMacro(b), u"<<Bates Number#6#1#P#S>>");

  _tagPDE_PD_BATESNUMBER read;
  // ParseBatesMacro takes the text between the brackets. Digits and start are required and must be
  // numbers, the suffix may be missing, and the name is matched by case.
  ASSERT_TRUE(PageDesignFormats::ParseBatesMacro(u"Bates Number#4#20#pre", &read));
  EXPECT_EQ(read.digits, 4);
  EXPECT_EQ(read.start, 20);
  EXPECT_EQ(read.prefix, u"pre");
  EXPECT_FALSE(PageDesignFormats::ParseBatesMacro(u"Bates Number#x#1", &read));
  EXPECT_FALSE(PageDesignFormats::ParseBatesMacro(u"bates number#1#1", &read));
  EXPECT_FALSE(PageDesignFormats::ParseBatesMacro(u"Bates Number#6", &read));
}

TEST(PageDesignUnits, ConversionsAndTolerances) {
  struct Case {
    float value;
    float userUnit;
    int unit;
    float points;
  };
  // Each row is checked in both directions. For unit 1 the user unit divides, 2 * 72 / 2 = 72,
  // while unit 0 leaves 5 as it is even with a user unit of 2. Unit 2 gives 10 * 72 / 25.4 =
  // 28.346457, and unit 10 turns 10 per cent into the fraction 0.1.
  const Case cases[] = {
      {1, 1, 1, 72}, {2, 2, 1, 72}, {10, 1, 2, 28.346457f}, {1, 1, 3, 28.346457f},
      {2, 3, 4, 24}, {10, 1, 10, 0.1f}, {5, 2, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(UnitToPoints(c.value, c.userUnit, c.unit), c.points) << c.unit;
    EXPECT_FLOAT_EQ(PointsToUnit(c.points, c.userUnit, c.unit), c.value) << c.unit;
  }
  EXPECT_TRUE(NearlyEqual3(1.0f, 1.0009f));
  EXPECT_FALSE(NearlyEqual3(1.0f, 1.002f));
  EXPECT_TRUE(NearlyEqual4(1.0f, 1.00009f));
  EXPECT_FALSE(NearlyEqual4(1.0f, 1.0002f));
  // One coefficient or one edge off by 0.001 is enough to make matrices or boxes differ, while a
  // shift of 0.00005 still passes for a matrix.
  EXPECT_TRUE(MatrixNearlyEqual(CFX_Matrix(1, 0, 0, 1, 5, 5), CFX_Matrix(1, 0, 0, 1, 5.00005f, 5)));
  EXPECT_FALSE(MatrixNearlyEqual(CFX_Matrix(1, 0, 0, 1, 5, 5), CFX_Matrix(1, 0.001f, 0, 1, 5, 5)));
  EXPECT_FALSE(BoxNearlyEqual(CFX_FloatRect(0, 0, 10, 10), CFX_FloatRect(0, 0, 10, 10.001f)));
}

TEST(PageDesignRoutines, ProfileFileTest) {
  const std::string path = testing::TempDir() + "profile_check.xml";
  // The stream is a temporary that closes at the end of the statement, so the whole text is on
  // disk before the check opens the file. Each call replaces the previous content.
  const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  const std::vector<std::string> keys = {"HeaderFooterSettings", "Margin"};
  write("<HeaderFooterSettings version=\"8.0\"><Margin top=\"1\"/></HeaderFooterSettings>");
  EXPECT_EQ(CheckProfileFileContent(path, keys), PDE_ProfileCheck::Usable);
  write("<HeaderFooterSettings><Margins/></HeaderFooterSettings>");  // only inside a word
  EXPECT_EQ(CheckProfileFileContent(path, keys), PDE_ProfileCheck::KeyMissing);
  // A long saved profile (long path, long text) still loads.
  write("<HeaderFooterSettings><Margin/>" + std::string(20000, 'a') + "</HeaderFooterSettings>");
  EXPECT_EQ(CheckProfileFileContent(path, keys), PDE_ProfileCheck::Usable);
  // One byte over the limit and without any key: the size has to decide here, or the answer would
  // be KeyMissing.
  write(std::string(kPDE_MaxProfileFileSize + 1, ' '));
  EXPECT_EQ(CheckProfileFileContent(path, keys), PDE_ProfileCheck::TooLarge);
  std::remove(path.c_str());
  EXPECT_EQ(CheckProfileFileContent(path, keys), PDE_ProfileCheck::Missing);
}

TEST(PageDesignRoutines, ResolveFilePathGivesTheNameOnDisk) {
  const std::string dir = testing::TempDir() + "resolve_case/";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "Report.PDF") << "x";
  // A match gives only the file name as spelled on disk, without its directory. When nothing
  // matches, the argument comes back unchanged, directory included.
  EXPECT_EQ(ResolveFilePath(CFX_WideString::FromUTF8(dir + "Rep*.PDF")), u"Report.PDF");
  const CFX_WideString missing = CFX_WideString::FromUTF8(dir + "none.pdf");
  EXPECT_EQ(ResolveFilePath(missing), missing);
}

struct ParsedFile {
  std::string bytes;
  CPDF_Parser parser;
};

std::string OnePage(const std::string& pageExtra, const std::string& catalogExtra = "") {
  return fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " +
                                   pageExtra + " >>"});
}

TEST(PageDesignRoutines, UsablePdfDocuments) {
  struct Case {
    const char* name;
    std::string bytes;
    bool usable;
  };
  // An /XFA entry alone does not rule a document out; together with /NeedsRendering true it does.
  // All these files parse, so a refusal comes from IsUsablePDFDocument and not from a broken file.
  const Case cases[] = {
      {"plain", OnePage(""), true},
      {"dynamic XFA form",
       OnePage("", "/AcroForm << /Fields [] /XFA [] >> /NeedsRendering true"), false},
      {"static XFA form", OnePage("", "/AcroForm << /Fields [] /XFA [] >>"), true},
      {"no pages",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}),
       false},
      {"rights-management wrapper",
       fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"},
                            "/Wrapper << /Type /TessalMSRMS >>"),
       false},
  };
  for (const Case& c : cases) {
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), 0u)
        << c.name;
    EXPECT_EQ(IsUsablePDFDocument(&parser) != nullptr, c.usable) << c.name;
  }
  // Encrypted without the modify permission: refused with the user password,
  // accepted with the owner's.
  for (const auto& [password, usable] : {std::pair{"user", false}, std::pair{"owner", true}}) {
    CPDF_Parser parser;
    // The password has to be set before StartParse, which opens the encrypted file with it. Each
    // password gets its own parser, since the permissions depend on who opened the file.
    parser.SetPassword(password);
    ASSERT_EQ(parser.StartParse(fvtest::TestDataPath("pagedesign/no-modify.pdf").c_str()), 0u);
    EXPECT_EQ(IsUsablePDFDocument(&parser) != nullptr, usable) << password;
  }
  EXPECT_EQ(IsUsablePDFDocument(nullptr), nullptr);
}

TEST(PageDesignRoutines, DisplayedPageBoxAndSlotMatrix) {
  struct Case {
    const char* rotate;
    int quarter;
    float width;
    float height;
  };
  // Quarter turns run from 0 to 3: 450 is 360 + 90 and gives 1, -90 is the same as 270 and gives
  // 3, and 45, no multiple of 90, counts as 0. Odd quarters swap width and height.
  const Case cases[] = {{"", 0, 612, 792},       {"/Rotate 90", 1, 792, 612},
                        {"/Rotate -90", 3, 792, 612}, {"/Rotate 450", 1, 792, 612},
                        {"/Rotate 45", 0, 612, 792},  {"/Rotate 180", 2, 612, 792}};
  for (const Case& c : cases) {
    const std::string bytes = OnePage(c.rotate);
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
    CPDF_Page page;
    ASSERT_TRUE(page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(0)));
    CFX_FloatRect box;
    EXPECT_EQ(GetDisplayedPageBox(&page, &box), c.quarter) << c.rotate;
    EXPECT_EQ(std::fabs(box.right - box.left), c.width) << c.rotate;
    EXPECT_EQ(std::fabs(box.top - box.bottom), c.height) << c.rotate;

    _tagPDE_PD_HAFSETTINGS record;
    CFX_Matrix m;
    record.GetSlotMatrix(m, CFX_FloatRect(0, -10, 50, 0), &page, 0);
    if (c.quarter == 0) {
      // The content box reaches from -10 to 0. Moved up by 792 - 36 + 10 = 766 it covers 756 to
      // 766, so its bottom edge rests on the line of the 36 point top margin; 72 is the left
      // margin.
      EXPECT_TRUE(MatrixNearlyEqual(m, CFX_Matrix(1, 0, 0, 1, 72, 792 - 36 + 10))) << c.rotate;
    } else if (c.quarter == 1) {
      // Measured on the turned box, whose top edge is the page's left (x 0).
      EXPECT_TRUE(MatrixNearlyEqual(m, CFX_Matrix(0, 1, -1, 0, 0 + 36 - 10, 0 + 72))) << c.rotate;
    }
  }
}

TEST(PageDesignRoutines, ShrinkAndPlacementMatrices) {
  const std::string bytes = OnePage("");
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
  CPDF_Page page;
  ASSERT_TRUE(page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(0)));

  _tagPDE_PD_HAFSETTINGS haf;
  CFX_Matrix shrink;
  haf.GetShrinkMatrix(shrink, &page);
  // Top and bottom margins of 36 leave 720 of 792 points, a factor of about 0.909. The width freed
  // is split evenly, 27.8 on each side, and the bottom margin lifts the result by 36.
  const float s = 720.0f / 792.0f;
  EXPECT_TRUE(MatrixNearlyEqual(shrink, CFX_Matrix(s, 0, 0, s, 612 * (1 - s) / 2, 36)));

  // A colour background takes its scale as is; a file one fits the page.
  const CFX_FloatRect content(0, 0, 100, 50);
  _tagPDE_PD_BGSETTINGS bg;
  // The sign does not mirror the content: it is drawn at 0.5 and centred, 306 - 25 across and 396
  // - 12.5 up.
  bg.m_Scale = -0.5f;
  CFX_Matrix m;
  bg.GetPlacementMatrix(m, content, &page);
  EXPECT_TRUE(MatrixNearlyEqual(m, CFX_Matrix(0.5f, 0, 0, 0.5f, 306 - 25, 396 - 12.5f)));
  bg.m_SourceKind = 3;
  bg.GetPlacementMatrix(m, content, &page);
  // The page is 6.12 times as wide and 15.84 times as high as the content. The smaller factor fits
  // it, and the scale of 0.5 applies on top: 3.06.
  EXPECT_FLOAT_EQ(m.a, 0.5f * 6.12f);

  // Percent offsets are fractions of the page; alignment only, no scale.
  PDE_WARTEMARK_SETTINS wm;
  wm.m_Alignment.unit = 10;
  wm.m_Alignment.horizalign = 0;
  wm.m_Alignment.horizvalue = 0.1f;
  wm.m_Alignment.vertalign = 2;
  // Ignored here, because the call asks for alignment alone. The offset is 0.1 * 612 = 61.2 from
  // the left, and vertical alignment 2 puts the content at the bottom, y 0.
  wm.m_Scale = 3;
  wm.GetPlacementMatrix(m, content, &page, kPDE_PlaceAlign);
  EXPECT_TRUE(MatrixNearlyEqual(m, CFX_Matrix(1, 0, 0, 1, 61.2f, 0)));
}

TEST(PageDesignRoutines, PaddedNumbers) {
  EXPECT_EQ(FormatPaddedNumber(42, 6), u"000042");
  EXPECT_EQ(FormatPaddedNumber(1234567, 6), u"1234567");
  EXPECT_EQ(FormatPaddedNumber(42, 0), u"42");
  // The sign counts towards the width and the zeros go in front of it. A number longer than the
  // width, as above, is not cut.
  EXPECT_EQ(FormatPaddedNumber(-5, 4), u"00-5");
}

}  // namespace
