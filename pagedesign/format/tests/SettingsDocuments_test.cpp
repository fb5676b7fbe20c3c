// The page-element settings documents: what the records write, what the
// readers accept and take from a document, and the number and date formats
// inside header/footer texts.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CXML_Element.h"
#include "pagedesign/format/IPDE_PD_FormatServices.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/_tagPDE_PD_BGSETTINGS.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/format/settings_xml.h"

namespace {

// services may be null; font names are then taken as they stand.
BOOL Read(_tagPDE_PD_SETTINGS* record, const std::string& xml,
          IPDE_PD_FormatServices* services = nullptr) {
  return record->ReadXml(reinterpret_cast<const BYTE*>(xml.data()), xml.size(), services);
}

std::string Written(_tagPDE_PD_SETTINGS* record) {
  CFX_ByteString out;
  record->WriteXml(out, nullptr);
  return out.c_str();
}

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

TEST(HeaderFooterDocument, MacrosBecomeElementsAndComeBack) {
  _tagPDE_PD_HAFSETTINGS s;
  s.m_FontName = u"Arial";
  s.m_HeaderLeft = u"Page <<Page 1 of n>>";
  // The Bates macro and the unknown name x have no elements of their own. Both are stored as
  // escaped text, and reading brings them back unchanged.
  s.m_FooterCenter = u"<<Bates Number#6#1>> & <<x>>";
  s.m_DateFormat = 4;
  const std::string xml = Written(&s);
  // The comparison is exact, so the order of elements and attributes counts. Blanks in the texts
  // are written as character references, since a plain blank beside an element could be dropped as
  // layout. Date format 4 becomes a month and day of format 2 and a year of format 4, with the
  // slashes kept as text between them.
  EXPECT_EQ(xml,
            kDecl + "<HeaderFooterSettings version=\"8.0\"><Font name=\"Arial\" size=\"9.0\"/>"
                    "<Color b=\"0.000000\" r=\"0.000000\" g=\"0.000000\"/>"
                    "<Margin top=\"36.0\" left=\"72.0\" right=\"72.0\" bottom=\"36.0\" />"
                    "<Appearance shrink=\"0\" fixedprint=\"0\" />"
                    "<PageRange end=\"-1\" start=\"-1\" even=\"-1\" odd=\"-1\" />"
                    "<Page offset=\"0\"><PageIndex format=\"1\" /></Page>"
                    "<Date><Month format=\"2\" />/<Day format=\"2\" />/<Year format=\"4\" /></Date>"
                    "<Header><Left>Page&#x20;<Page offset=\"0\">Page<PageIndex format=\"1\" />of"
                    "<PageTotalNum format=\"n\"/></Page></Left><Center></Center><Right></Right>"
                    "</Header><Footer><Left></Left><Center>&lt;&lt;Bates Number#6#1&gt;&gt;&#x20;&amp;"
                    "&#x20;&lt;&lt;x&gt;&gt;</Center><Right></Right></Footer></HeaderFooterSettings>");
  _tagPDE_PD_HAFSETTINGS back;
  ASSERT_TRUE(Read(&back, xml));
  EXPECT_TRUE(back.Equals(s));
  EXPECT_EQ(back.m_HeaderLeft, u"Page <<Page 1 of n>>");
  EXPECT_EQ(back.m_FooterCenter, u"<<Bates Number#6#1>> & <<x>>");
}

TEST(HeaderFooterDocument, ReaderRules) {
  struct Case {
    const char* name;
    std::string body;
    std::string version;
    bool accepted;
  };
  const Case cases[] = {
      {"version 7.95", "", "7.95", false},
      {"version 8.0", "", "8.0", true},
      {"upper-case font attributes",
       "<Font NAME=\"Courier\" SIZE=\"12\" underline=\"false\"/>", "8.0", true},
      {"margin", "<Margin top=\"20.5\"/>", "8.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _tagPDE_PD_HAFSETTINGS s;
    // Set to 1 beforehand, so that the check below shows whether the reader touches the field for
    // a value it does not take.
    s.m_Underline = 1;
    const std::string xml = kDecl + "<HeaderFooterSettings version=\"" + c.version + "\">" +
                            c.body + "</HeaderFooterSettings>";
    EXPECT_EQ(Read(&s, xml), c.accepted ? TRUE : FALSE);
    if (c.body.find("NAME") != std::string::npos) {
      EXPECT_EQ(s.m_FontName, u"Courier");
      EXPECT_EQ(s.m_FontSize, 12.0f);
      EXPECT_EQ(s.m_Underline, 1);  // "false" leaves it as it was
    }
    if (c.body.find("Margin") != std::string::npos) {
      EXPECT_EQ(s.m_TopMargin, 20.5f);
    }
  }
  // Unknown page and date forms read as -1; writing falls back.
  _tagPDE_PD_HAFSETTINGS s;
  ASSERT_TRUE(Read(&s, kDecl + "<HeaderFooterSettings version=\"8.0\"><Page offset=\"3\">"
                               "<PageIndex format=\"7\" /></Page><Date>x</Date>"
                               "</HeaderFooterSettings>"));
  EXPECT_EQ(s.m_PageNumberOffset, 3);
  EXPECT_EQ(s.m_PageNumberFormat, -1);
  EXPECT_EQ(s.m_DateFormat, -1);
  const std::string again = Written(&s);
  // Page format -1 falls back to format 1, while date format -1 drops the Date element: Header
  // follows directly after Page.
  EXPECT_NE(again.find("<Page offset=\"3\"><PageIndex format=\"1\" /></Page><Header>"),
            std::string::npos);
}

TEST(WatermarkDocument, TextRoundTripAndReaderRules) {
  // Texts that are easily lost on the way: outer blanks, a CR LF pair, which an XML parser turns
  // into a single LF when it is written raw, and characters that are markup themselves.
  for (const char16_t* text : {u" leading and trailing ", u"two\r\nlines", u"<&>\"'"}) {
    PDE_WARTEMARK_SETTINS s;
    s.m_FontName = u"Arial";
    s.m_Text = text;
    s.m_Color = 0x0000FF;
    // Alignment 2 is the right edge and 0 the top. Offsets there point inward, so the document
    // holds them negated, -36 and -10, and the reader turns the sign back.
    s.m_Alignment.horizalign = 2;
    s.m_Alignment.horizvalue = 36;
    s.m_Alignment.vertalign = 0;
    s.m_Alignment.vertvalue = 10;
    const std::string xml = Written(&s);
    EXPECT_NE(xml.find("horizvalue=\"-36.000000\" vertvalue=\"-10.000000\""), std::string::npos);
    PDE_WARTEMARK_SETTINS back;
    ASSERT_TRUE(Read(&back, xml));
    EXPECT_EQ(back.m_Text, CFX_WideString(text));
    EXPECT_EQ(back.m_Alignment.horizvalue, 36);
    EXPECT_EQ(back.m_Alignment.vertvalue, 10);
    EXPECT_TRUE(back.Equals(s));
  }

  struct Case {
    const char* name;
    std::string document;
    bool accepted;
  };
  const std::string root = kDecl + "<WatermarkSettings version = \"";
  // Versions are compared as numbers, so a bare 9 passes. The lowest version taken lies above 7.9
  // and no higher than 7.95, and a document without a version is refused.
  const Case cases[] = {
      {"7.9 refused", root + "7.9\"></WatermarkSettings>", false},
      {"7.95 accepted", root + "7.95\"></WatermarkSettings>", true},
      {"9 accepted", root + "9\"></WatermarkSettings>", true},
      {"no version", kDecl + "<WatermarkSettings></WatermarkSettings>", false},
      {"not XML", "<WatermarkSettings version=\"8.0\">", false},
  };
  for (const Case& c : cases) {
    PDE_WARTEMARK_SETTINS s;
    EXPECT_EQ(Read(&s, c.document), c.accepted ? TRUE : FALSE) << c.name;
  }

  PDE_WARTEMARK_SETTINS s;
  // A later run of text replaces the earlier one, so only "second" remains. A colour given by r
  // alone has 0 in the other channels. "yes" does not switch underlining on, and an onprint of 2
  // ends as 1.
  ASSERT_TRUE(Read(&s, root + "8.0\">first<Scale value=\"2\"/>second"
                              "<Color r=\"1.000000\"/><Font name=\"X\" underline=\"yes\"/>"
                              "<Appearance onscreen=\"0\" onprint=\"2\"/></WatermarkSettings>"));
  EXPECT_EQ(s.m_Text, u"second");
  EXPECT_EQ(s.m_Scale, 2.0f);
  EXPECT_EQ(s.m_Color, 0x0000FFu);
  EXPECT_EQ(s.m_Underline, 0);
  EXPECT_EQ(s.m_OnScreen, 0);
  EXPECT_EQ(s.m_OnPrint, 1);
}

TEST(WatermarkDocument, FileWatermarkWritesNoFontOrText) {
  PDE_WARTEMARK_SETTINS s;
  // Source kind 3 is a file. Its path stays out of the document, which names the source
  // CurrentImage, and font and text are left out even though m_Text is set.
  s.m_SourceKind = 3;
  s.m_SourceFile.fileName = u"/tmp/logo.png";
  s.m_Text = u"ignored";
  const std::string xml = Written(&s);
  EXPECT_EQ(xml.find("<Font"), std::string::npos);
  EXPECT_EQ(xml.find("ignored"), std::string::npos);
  EXPECT_NE(xml.find("<WatermarkSettings version = \"8.0\"><SourceFile name=\"CurrentImage\" "
                     "type=\"\"/><Scale value=\"-0.50\"/><Rotation value=\"0.00\"/>"
                     "<Opacity value=\"0.50\"/><Location ontop=\"1\"/>"),
            std::string::npos)
      << xml;
}

TEST(PageRange, ContainsAndOrdinal) {
  _tagPDE_PD_PAGERANGE all;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(all.Contains(i));
  _tagPDE_PD_PAGERANGE even;
  // Bounds are zero-based and inclusive, but even and odd go by page numbers counted from 1: index
  // 3 is page 4 and index 5 is page 6. Indexes 2 and 4 lie in the range and drop out as pages 3
  // and 5. Ordinal counts the selected pages from 0, so index 5 gives 1.
  even.start = 2;
  even.end = 5;
  even.odd = 0;
  even.even = 1;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(even.Contains(i), i == 3 || i == 5 ? TRUE : FALSE) << i;
  EXPECT_EQ(even.Ordinal(5), 1);
  _tagPDE_PD_PAGERANGE none = all;
  // With both parities off nothing is left to select, even though the bounds still cover the whole
  // document.
  none.even = none.odd = 0;
  EXPECT_FALSE(none.Contains(0));
  EXPECT_FALSE(none.SelectsAnyPage(1));
}

TEST(Formats, DatesPagesAndTheirElements) {
  PageDesignFormats formats;
  struct DateCase {
    int index;
    PDE_DATE date;
    const char16_t* text;
  };
  // The dates tell the fields apart: 5 March 2007 is 03/05/07 in format 3 and 5.3.2007, day first
  // and unpadded, in format 16.
  const DateCase dates[] = {
      {3, {2007, 3, 5}, u"03/05/07"},  {16, {2007, 3, 5}, u"5.3.2007"},
      {19, {2007, 3, 5}, u"07-03-05"}, {0, {2020, 12, 9}, u"12/9"},
      {9, {2005, 12, 1}, u"12/05"},    {20, {2024, 1, 31}, u"2024-01-31"},
  };
  for (const DateCase& c : dates) {
    CFX_WideString text;
    ASSERT_TRUE(formats.FormatDate(c.index, c.date, &text));
    EXPECT_EQ(text, c.text) << c.index;
  }
  // Date names are matched by case and page names are not; a name that is not found gives -1.
  EXPECT_EQ(formats.GetDateFormatIndex(u"M/D"), -1);
  EXPECT_EQ(formats.GetPageFormatIndex(u"PAGE 1"), 3);
  EXPECT_EQ(formats.GetPageFormatIndex(u"Bates Numbering"), 5);
  CFX_WideString text;
  ASSERT_TRUE(formats.FormatPageNumberText(2, 11, 13, &text));
  EXPECT_EQ(text, u"11/13");
  // Format 5 is Bates numbering, which has no plain page text of its own. The loop over page forms
  // below ends before it.
  EXPECT_FALSE(formats.FormatPageNumberText(5, 1, 1, &text));

  // Every date and page form reads back as its own name.
  for (int i = 0; i < PageDesignFormats::kDateFormatCount; ++i) {
    CFX_ByteString xml;
    ASSERT_TRUE(formats.DateFormatToXml(i, &xml));
    // The XML of each format is parsed on its own and has to lead back to the name of the same
    // index. This keeps writer and reader in step when a format is added or changed.
    std::unique_ptr<CXML_Element> element(CXML_Element::Parse(xml.c_str(), xml.GetLength(), TRUE));
    CFX_WideString name, expected;
    ASSERT_TRUE(formats.DateXmlToFormatName(element.get(), &name));
    formats.GetDateFormatName(i, &expected);
    EXPECT_EQ(name, expected);
  }
  for (int i = 0; i < 5; ++i) {
    CFX_ByteString xml;
    formats.PageFormatToXml(i, 2, &xml);
    std::unique_ptr<CXML_Element> element(CXML_Element::Parse(xml.c_str(), xml.GetLength(), TRUE));
    CFX_WideString name, expected;
    formats.PageXmlToFormatName(element.get(), &name);
    formats.GetPageFormatName(i, &expected);
    EXPECT_EQ(name, expected);
  }
}

}  // namespace

namespace {

// Compared byte for byte, so attribute order and decimals count: scale, rotation and opacity have
// two decimals, colours and offsets six.
const std::string kDefaultBackground =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><BackgroundSettings version=\"8.0\">"
    "<Scale value=\"-1.00\"/><Rotation value=\"0.00\"/><Opacity value=\"1.00\"/>"
    "<Location ontop=\"0\"/><Color b=\"1.000000\" r=\"1.000000\" g=\"1.000000\"/>"
    "<Alignment unit=\"1\" horizvalue=\"0.000000\" vertvalue=\"0.000000\" horizalign=\"1\" "
    "vertalign=\"1\"/><Appearance onscreen=\"1\" onprint=\"1\"/>"
    "<PageRange end=\"-1\" start=\"-1\" even=\"-1\" odd=\"-1\" /></BackgroundSettings>";

TEST(BackgroundDocument, DefaultsAreWrittenAsOneLineAndReadBackEqual) {
  _tagPDE_PD_BGSETTINGS s;
  EXPECT_EQ(Written(&s), kDefaultBackground);
  _tagPDE_PD_BGSETTINGS back;
  // A value unlike the default, so that Equals can hold only if reading replaced it.
  back.m_Scale = 3;
  ASSERT_TRUE(Read(&back, kDefaultBackground));
  EXPECT_TRUE(back.Equals(s));

  // A chosen file is stored as the element's own source; the password stays
  // in memory.
  s.m_SourceFile.fileName = u"/tmp/a.pdf";
  s.m_SourceFile.password = "secret";
  const std::string xml = Written(&s);
  EXPECT_EQ(xml.find("secret"), std::string::npos);
  EXPECT_NE(xml.find("<BackgroundSettings version=\"8.0\"><SourceFile name=\"CurrentImage\"/>"
                     "<Scale"),
            std::string::npos);
  _tagPDE_PD_BGSETTINGS file;
  ASSERT_TRUE(Read(&file, xml));
  EXPECT_EQ(file.m_SourceFile.fileName, u"CurrentImage");
  EXPECT_TRUE(file.m_SourceFile.password.IsEmpty());
}

TEST(BackgroundDocument, VersionsAgainstHeaderFooter) {
  struct Case {
    const char* version;  // nullptr: no version attribute
    bool background;
    bool headerFooter;
  };
  // Backgrounds are accepted at 7.95, header/footer settings not before 8.0, and both readers
  // refuse a document without a version.
  const Case cases[] = {{"7.9", false, false}, {"7.95", true, false}, {"8.0", true, true},
                        {"9", true, true},     {nullptr, false, false}};
  for (const Case& c : cases) {
    const std::string attribute = c.version ? std::string(" version=\"") + c.version + "\"" : "";
    _tagPDE_PD_BGSETTINGS bg;
    _tagPDE_PD_HAFSETTINGS haf;
    EXPECT_EQ(Read(&bg, kDecl + "<BackgroundSettings" + attribute + "/>"), c.background ? TRUE : FALSE)
        << (c.version ? c.version : "none");
    EXPECT_EQ(Read(&haf, kDecl + "<HeaderFooterSettings" + attribute + "/>"),
              c.headerFooter ? TRUE : FALSE)
        << (c.version ? c.version : "none");
  }
}

TEST(BackgroundDocument, ReaderRules) {
  const std::string root = kDecl + "<BackgroundSettings version=\"8.0\">";
  _tagPDE_PD_BGSETTINGS s;
  // Not the default, so the check below shows that an attribute missing from Appearance leaves its
  // field alone. The onprint value "no" is not understood and leaves m_OnPrint at 1.
  s.m_OnScreen = 0;
  ASSERT_TRUE(Read(&s, root + "<Color r=\"1.000000\"/>\n  <Appearance onprint=\"no\"/>"
                              "<Alignment unit=\"10\" horizalign=\"2\" horizvalue=\"-36.000000\"/>"
                              "</BackgroundSettings>"));
  EXPECT_EQ(s.m_Color, 0x0000FFu);  // r only: pure red
  EXPECT_EQ(s.m_OnPrint, 1);
  EXPECT_EQ(s.m_OnScreen, 0);  // absent: as it was
  EXPECT_EQ(s.m_Alignment.unit, 10);
  EXPECT_EQ(s.m_Alignment.horizvalue, 36.0f);  // inward from the right edge
  EXPECT_NE(Written(&s).find("horizvalue=\"-36.000000\""), std::string::npos);

  // The printer's forms: a byte-order mark, integers, "%.1f" colours and
  // blanks before "/>".
  _tagPDE_PD_BGSETTINGS printed;
  ASSERT_TRUE(Read(&printed, "\xEF\xBB\xBF" + root + "<Scale value=\"2\" /><Color b=\"1.0\" "
                             "r=\"0.5\" g=\"0.0\" /></BackgroundSettings>"));
  EXPECT_EQ(printed.m_Scale, 2.0f);
  // 0.5 * 255 is 127.5 and is cut to 127, hex 7F, not rounded up. Blue sits in the high byte and
  // red in the low one, so b 1.0, g 0.0 and r 0.5 give FF 00 7F.
  EXPECT_EQ(printed.m_Color, 0xFF007Fu);

  // Values a file may hold but a setting cannot: not numbers, out of range.
  _tagPDE_PD_BGSETTINGS odd;
  ASSERT_TRUE(Read(&odd, root + "<Scale value=\"inf\"/><Rotation value=\"nan\"/>"
                                "<Opacity value=\"1e999\"/><Color r=\"7\" g=\"-2\" b=\"0.5\"/>"
                                "</BackgroundSettings>"));
  // Infinite, not-a-number and overflowing values all become 0. Colour channels are limited to the
  // range 0 to 1 instead: r 7 gives FF, g -2 gives 00 and b 0.5 gives 7F.
  EXPECT_EQ(odd.m_Scale, 0.0f);
  EXPECT_EQ(odd.m_Rotation, 0.0f);
  EXPECT_EQ(odd.m_Opacity, 0.0f);
  EXPECT_EQ(odd.m_Color, 0x7F00FFu);

  // A document beyond 1 MiB is refused without being parsed.
  const std::string big =
      root + std::string(kPDE_MaxSettingsDocumentSize, ' ') + "</BackgroundSettings>";
  _tagPDE_PD_BGSETTINGS unchanged;
  EXPECT_FALSE(Read(&unchanged, big));
  _tagPDE_PD_HAFSETTINGS haf;
  EXPECT_FALSE(Read(&haf, kDecl + "<HeaderFooterSettings version=\"8.0\">" +
                              std::string(kPDE_MaxSettingsDocumentSize, ' ') +
                              "</HeaderFooterSettings>"));
}

TEST(SettingsRecords, EqualsComparesWhatMatters) {
  struct Case {
    const char* name;
    void (*change)(_tagPDE_PD_BGSETTINGS&);
    bool equal;
  };
  // Scale is compared with a tolerance and alignment exactly: 0.0005 more on the scale is still
  // equal, 0.000001 on an offset is not. The password counts too, although the document does not
  // carry it.
  const Case cases[] = {
      {"scale within 0.001", [](_tagPDE_PD_BGSETTINGS& s) { s.m_Scale += 0.0005f; }, true},
      {"scale beyond", [](_tagPDE_PD_BGSETTINGS& s) { s.m_Scale += 0.01f; }, false},
      {"alignment bit for bit", [](_tagPDE_PD_BGSETTINGS& s) { s.m_Alignment.vertvalue = 1e-6f; }, false},
      {"password", [](_tagPDE_PD_BGSETTINGS& s) { s.m_SourceFile.password = "p"; }, false},
      {"page range", [](_tagPDE_PD_BGSETTINGS& s) { s.m_PageRange.start = 0; }, false},
      {"source kind", [](_tagPDE_PD_BGSETTINGS& s) { s.m_SourceKind = 3; }, false},
  };
  for (const Case& c : cases) {
    _tagPDE_PD_BGSETTINGS a, b;
    c.change(b);
    EXPECT_EQ(a.Equals(b), c.equal ? TRUE : FALSE) << c.name;
    // The copy is taken from the changed record, so a Clone that dropped this row's field would
    // show, except where the change is within the tolerance.
    std::unique_ptr<_tagPDE_PD_SETTINGS> copy = b.Clone();
    EXPECT_TRUE(copy->Equals(b)) << c.name;
  }
  _tagPDE_PD_BGSETTINGS bg;
  _tagPDE_PD_HAFSETTINGS haf;
  EXPECT_FALSE(bg.Equals(haf));
  EXPECT_FALSE(bg.IsEmpty());
  // The default colour background has something to draw; a file source without a file name does
  // not.
  bg.m_SourceKind = 3;
  EXPECT_TRUE(bg.IsEmpty());
}

TEST(WatermarkDocument, UnderlinedTextRoundTrip) {
  PDE_WARTEMARK_SETTINS s;
  s.m_FontName = u"NoSuchFace";
  s.m_Text = u"DRAFT";
  s.m_Underline = 1;
  const std::string xml = Written(&s);
  // The search text starts at the quote that closes the attribute before underline, so it does not
  // depend on what is written for the face itself. The two blanks before underline and those
  // around its equals sign are part of the expected text.
  EXPECT_NE(xml.find("\"  underline = \"true\" size=\"24.000000\"/>DRAFT<Scale"), std::string::npos)
      << xml;
  PDE_WARTEMARK_SETTINS back;
  ASSERT_TRUE(Read(&back, xml));
  EXPECT_TRUE(back.Equals(s));
}

}  // namespace

#include <fstream>

#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/ScopedTempDir.h"

namespace {

TEST(SettingsDocuments, WrittenDocumentsAreWellFormed) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  _tagPDE_PD_BGSETTINGS bg;
  bg.m_SourceFile.fileName = u"a.png";
  _tagPDE_PD_HAFSETTINGS haf;
  // The records carry characters that break a document when written raw: an ampersand and quotes
  // in an attribute, angle brackets in a Bates prefix, and line breaks. The watermark adds a
  // character beyond U+FFFF, two char16_t units that must come out as one UTF-8 sequence of four
  // bytes.
  haf.m_FontName = u"A&B \"Sans\"";
  haf.m_HeaderLeft = u" <<Page 1 of n>> & <<mm/dd/yyyy>>\n";
  haf.m_FooterRight = u"<<Bates Number#6#1#<x>#>>";
  haf.m_Underline = haf.m_Embed = 1;
  PDE_WARTEMARK_SETTINS wm;
  wm.m_Text = u"\u00c9bauche\r\n<draft> \U0001F600";
  wm.m_Underline = 1;
  fvtest::ScopedTempDir dir;
  for (_tagPDE_PD_SETTINGS* record : std::initializer_list<_tagPDE_PD_SETTINGS*>{&bg, &haf, &wm}) {
    const std::string doc = Written(record);
    const std::string path = dir.Child("settings.xml");
    // The temporary stream closes at the end of the statement, so xmllint reads a complete file.
    // Each record overwrites the one before.
    std::ofstream(path, std::ios::binary) << doc;
    const fvtest::ToolResult r = fvtest::RunTool({"xmllint", "--noout", path});
    EXPECT_EQ(r.status, 0) << r.output << doc;
  }
}

// A system-font service that knows one face under a localised name.
class OneLocalisedFace : public IPDE_PD_FormatServices {
 public:
  // The face is found under either name and comes back as SimSun; an empty string means that the
  // name is not known.
  CFX_WideString FindFaceName(const CFX_WideString& name) override {
    return name == u"\u5b8b\u4f53" || name == u"SimSun" ? CFX_WideString(u"SimSun") : CFX_WideString();
  }
  CFX_WideString GetLocalizedName(const CFX_WideString& face) override {
    return face == u"SimSun" ? CFX_WideString(u"\u5b8b\u4f53") : CFX_WideString();
  }
};

TEST(SettingsDocuments, FontNamesAreLocalisedInTheDocumentAndMappedBack) {
  OneLocalisedFace fonts;
  struct Case {
    const char16_t* face;
    IPDE_PD_FormatServices* services;
    std::string written;  // the name attribute as written
    const char16_t* readBack;
  };
  // The bytes E5 AE 8B E4 BD 93 are the UTF-8 form of the localised name. The service does not
  // know Bell & Howell, so that name is kept and only escaped.
  const Case cases[] = {
      {u"SimSun", &fonts, "name=\"\xE5\xAE\x8B\xE4\xBD\x93\"", u"SimSun"},
      {u"Bell & Howell", &fonts, "name=\"Bell &amp; Howell\"", u"Bell & Howell"},
      {u"SimSun", nullptr, "name=\"SimSun\"", u"SimSun"},  // no service: names as they are
  };
  for (const Case& c : cases) {
    _tagPDE_PD_HAFSETTINGS hf;
    hf.m_FontName = c.face;
    hf.m_HeaderLeft = u"x";
    CFX_ByteString out;
    hf.WriteXml(out, c.services);
    EXPECT_NE(std::string(out.c_str()).find("<Font " + c.written), std::string::npos) << out.c_str();
    _tagPDE_PD_HAFSETTINGS hfBack;
    // Reading gets the same service as writing. Without it the localised name would be kept as it
    // stands and not mapped back to SimSun.
    ASSERT_TRUE(Read(&hfBack, out.c_str(), c.services));
    EXPECT_EQ(hfBack.m_FontName, CFX_WideString(c.readBack));

    PDE_WARTEMARK_SETTINS wm;
    wm.m_FontName = c.face;
    wm.m_Text = u"Draft";
    wm.WriteXml(out, c.services);
    EXPECT_NE(std::string(out.c_str()).find("<Font " + c.written), std::string::npos) << out.c_str();
    PDE_WARTEMARK_SETTINS wmBack;
    ASSERT_TRUE(Read(&wmBack, out.c_str(), c.services));
    EXPECT_EQ(wmBack.m_FontName, CFX_WideString(c.readBack));
  }
}

}  // namespace
