// Rich text (XHTML body with XFA styles): writing, reading and plain text.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CFX_RichTextXML.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;
using fvtest::U8;

// The body tag is left open so that Body can add the version attributes to it. The writer's output
// is compared with this text byte for byte, so the order of the namespaces and each single space
// count.
const char kBodyOpen[] =
    "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
    "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" ";

// The inner markup goes in as it stands, without escaping, so a caller writes character entities
// itself.
std::string Body(const std::string& api, const std::string& spec, const std::string& inner) {
  return std::string(kBodyOpen) + "xfa:APIVersion=\"" + api + "\" xfa:spec=\"" + spec + "\">" +
         inner + "</body>";
}

// Index 0 is the place before the first character. NextWord moves first and the read follows, so
// starting at index 1 would lose the first word.
std::vector<CFVT_Word> Words(IFX_Edit* edit) {
  std::vector<CFVT_Word> words;
  IFX_Edit_Iterator* it = edit->GetIterator();
  it->SetAtIndex(0);
  CFVT_Word word;
  while (it->NextWord()) {
    // A place that holds no character, such as a line head, makes GetWord fail and adds nothing to
    // the result.
    if (it->GetWord(word))
      words.push_back(word);
  }
  return words;
}

// Edits are made from host_ and held in locals of the tests, so they are gone before the fixture
// destroys the host.
class RichTextXMLTest : public ::testing::Test {
 protected:
  // Each call gives a new, independent edit with rich text switched on, so nothing from an earlier
  // read or write can reach the next one.
  std::unique_ptr<TestEdit> MakeRich() {
    TestEdit::Options options;
    options.rich = true;
    options.plate = CFX_FloatRect(0, 0, 400, 200);
    return std::make_unique<TestEdit>(host_, options);
  }
  // Reads rich text into a new edit and writes it again.
  std::string RoundTrip(const std::string& xml, const CFX_WideString* pStyle = nullptr) {
    // The default style, if there is one, goes to the reader and to the writer alike. Passing it
    // to one side only would change what the other takes as given.
    auto e = MakeRich();
    (*e)->SetRichTextXML(CFX_WideString::FromUTF8(xml), pStyle);
    return U8((*e)->GetRichTextXML(pStyle));
  }
  TextTestHost host_;
};

// Builds two paragraphs from three sets of properties and compares the whole output. The first
// paragraph needs two spans because the weight changes after "Hello ", and the return starts the
// second, which has one span.
TEST_F(RichTextXMLTest, Writer_TheWorkedExampleByteForByte) {
  auto e = MakeRich();
  // The index stands in every property record below, so the test stops here if the font can't be
  // had or goes by another name, which would also change each font-family written.
  const int32_t nHelvetica = e->map->FindOrAddFont("Helvetica", 0, 0, 1, 0, 0);
  ASSERT_GE(nHelvetica, 0);
  ASSERT_EQ(e->map->GetFontName(nHelvetica), "Helvetica");
  CFVT_WordProps regular(nHelvetica, 12);
  CFVT_WordProps bold = regular;
  bold.nWordStyle = PVTWORD_STYLE_BOLD;
  CFVT_WordProps red = regular;
  // Colours hold red in the lowest byte, so 0x0000FF is red and is written as #FF0000 with the
  // byte order turned round.
  red.dwWordColor = 0x0000FF;
  (*e)->SetText(u"Hello ", 1, nullptr, &regular);
  (*e)->SetCaret(6);
  (*e)->InsertText(u"world", 1, nullptr, &bold);
  (*e)->InsertReturn(nullptr, &regular);
  (*e)->InsertText(u"Red", 1, nullptr, &red);
  // The expected style is cut around weight and colour, the two values in which the three spans
  // differ. The tail also closes the attribute and the tag.
  const std::string style = "text-align:left;font-size:12pt;font-style:normal;font-weight:";
  const std::string tail = ";font-family:Helvetica\">";
  // The space that ends "Hello " is written as a character reference, not as a plain space.
  EXPECT_EQ(U8((*e)->GetRichTextXML()),
            Body("Acroform:2.7.0.0", "2.1",
                 "<p dir=\"ltr\"><span style=\"" + style + "normal;color:#000000" + tail +
                     "Hello&#x20;</span><span style=\"" + style + "bold;color:#000000" + tail +
                     "world</span></p><p dir=\"ltr\"><span style=\"" + style +
                     "normal;color:#FF0000" + tail + "Red</span></p>"));
  // With 1 as the second argument the header names the other version pair, and the paragraph break
  // is also written as a line feed reference inside the last span of the first paragraph. The last
  // paragraph gets none.
  EXPECT_EQ(U8((*e)->GetRichTextXML(nullptr, 1)),
            Body("Acrobat:11.0.0", "2.0.2",
                 "<p dir=\"ltr\"><span style=\"" + style + "normal;color:#000000" + tail +
                     "Hello&#x20;</span><span style=\"" + style + "bold;color:#000000" + tail +
                     "world&#x0A;</span></p><p dir=\"ltr\"><span style=\"" + style +
                     "normal;color:#FF0000" + tail + "Red</span></p>"));
}

TEST_F(RichTextXMLTest, Writer_EmptyEditsSpacerunsAndSpans) {
  auto e = MakeRich();
  // An edit without text still gives one paragraph, an empty element without a direction.
  EXPECT_EQ(U8((*e)->GetRichTextXML()), Body("Acroform:2.7.0.0", "2.1", "<p/>"));
  const CFVT_WordProps props(0, 10);
  // Empty first and last paragraphs are left out; one between two with text
  // is a space with xfa-spacerun.
  (*e)->SetText(u"\r\na\r\n\r\nb\r\n", 1, nullptr, &props);
  const std::string xml = U8((*e)->GetRichTextXML());
  EXPECT_EQ(xml.find("<p/>"), std::string::npos);
  size_t paragraphs = 0;
  // The search text ends in a space, so it finds paragraph tags that carry attributes. Going on
  // from at + 1 keeps the same tag from being found again.
  for (size_t at = xml.find("<p "); at != std::string::npos; at = xml.find("<p ", at + 1))
    ++paragraphs;
  // The text splits into five paragraphs: empty, "a", empty, "b", empty. Without the two outer
  // ones, three are left.
  EXPECT_EQ(paragraphs, 3u);
  EXPECT_NE(xml.find(";xfa-spacerun:yes\">&#x20;</span>"), std::string::npos);
  // Word space alone starts no span and is never written; a lead offset
  // makes a span of each such character.
  auto f = MakeRich();
  CFVT_WordProps spaced = props;
  spaced.fWordSpace = 3;
  (*f)->SetText(u"ab", 1, nullptr, &props);
  (*f)->SetCaret(2);
  (*f)->InsertText(u"cd", 1, nullptr, &spaced);
  // "ab" and "cd" differ in word space alone, so no span border may appear between them.
  EXPECT_EQ(U8((*f)->GetRichTextXML()).find("</span><span"), std::string::npos);
  CFVT_WordProps lead = props;
  lead.fLeadOffset = 1;
  (*f)->InsertText(u"ef", 1, nullptr, &lead);
  // "e" and "f" have the same properties and still get a span each, while "abcd" before them stays
  // whole.
  const std::string withLead = U8((*f)->GetRichTextXML());
  EXPECT_NE(withLead.find(">abcd</span><span"), std::string::npos);
  EXPECT_NE(withLead.find(">e</span><span"), std::string::npos);
  EXPECT_NE(withLead.find(">f</span></p>"), std::string::npos);
}

TEST_F(RichTextXMLTest, Writer_TextBeforeAnEmptyParagraphKeepsItsParagraphStyle) {
  // Alignment is given in the style of the spans, not of the paragraphs, and differs on the two
  // sides of the empty paragraph, so a mix-up between neighbours would show.
  const std::string xml = RoundTrip(Body(
      "T", "2.1",
      "<p><span style=\"font-size:10pt;text-align:center\">a</span></p><p/>"
      "<p><span style=\"font-size:10pt;text-align:right\">b</span></p>"));
  // "a" must come out centred, not with the right alignment of "b". Weight, slant, colour and
  // family are written too, although the input gave none of them.
  EXPECT_NE(xml.find("text-align:center;font-size:10pt;font-style:normal;font-weight:normal;"
                     "color:#000000;font-family:Helvetica\">a</span>"),
            std::string::npos)
      << xml;
}

TEST_F(RichTextXMLTest, Writer_ScriptsTurnTheSpecToTheCompatibleOne) {
  for (int32_t script : {PVTWORD_SCRIPT_SUPER, PVTWORD_SCRIPT_SUB}) {
    auto e = MakeRich();
    CFVT_WordProps props(0, 10);
    props.nScriptType = script;
    (*e)->SetText(u"x", 1, nullptr, &props);
    // No second argument is passed, yet the header below is the one that 1 asks for: a script type
    // in the text is enough to switch it.
    const std::string xml = U8((*e)->GetRichTextXML());
    // The sign alone tells the two scripts apart, plus for super and minus for sub; the distance
    // is written as 0.0 in both.
    EXPECT_NE(xml.find(script == PVTWORD_SCRIPT_SUPER ? "vertical-align:+0.0pt"
                                                      : "vertical-align:-0.0pt"),
              std::string::npos);
    EXPECT_NE(xml.find("xfa:APIVersion=\"Acrobat:11.0.0\" xfa:spec=\"2.0.2\""), std::string::npos);
  }
}

// What a reader makes of one span's style, and what the writer then says.
TEST_F(RichTextXMLTest, Reader_StylesAndTheirWritingBack) {
  // The spec decides what vertical-align means: under 2.0.2 a value of +3pt turns into a script
  // and comes back as +0.0pt, while under 2.1 3pt stays a rise of 3pt.
  struct Case {
    const char* spec;
    const char* style;
    // A piece of the expected output, not all of it. Some values change on the way: weight 700
    // becomes bold but 600 normal, oblique becomes normal, and a scale of 95.5% is cut to 95%.
    // Property names may be in capitals, with spaces around the colon and the semicolon.
    const char* expectInOutput;
  } cases[] = {
      {"2.0.2", "font-size:10pt;vertical-align:+3pt", "vertical-align:+0.0pt"},
      {"2.1", "font-size:10pt;vertical-align:3pt", "vertical-align:3pt"},
      {"2.1", "font-size:10pt;color:#0000FF", "color:#0000FF"},
      {"2.1", "font-size:10pt;font-weight:700", "font-weight:bold"},
      {"2.1", "font-size:10pt;font-weight:600", "font-weight:normal"},
      {"2.1", "font-size:10pt;font-style:oblique", "font-style:normal"},
      {"2.1", "font-size:10pt;xfa-font-horizontal-scale:95.5%", "xfa-font-horizontal-scale:95%"},
      {"2.1", "font-size:10pt;letter-spacing:1.5pt", "letter-spacing:1.5pt"},
      {"2.1", "font-size:10pt;text-decoration:underline line-through",
       "text-decoration:underline line-through"},
      {"2.1", "FONT-SIZE : 14pt ; color: #FF0000", "font-size:14pt;font-style:normal;font-weight:normal;color:#FF0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const std::string xml = Body("Test", c.spec,
                                 std::string("<p dir=\"ltr\"><span style=\"") + c.style +
                                     "\">ab</span></p>");
    EXPECT_NE(RoundTrip(xml).find(c.expectInOutput), std::string::npos) << RoundTrip(xml);
  }
  // The colour keeps blue in its third byte; a rise of -3 is the number read.
  auto e = MakeRich();
  (*e)->SetRichTextXML(CFX_WideString::FromUTF8(Body(
      "T", "2.1", "<p><span style=\"color:#0000FF;vertical-align:3pt\">a</span></p>")));
  const auto words = Words(e->edit);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].WordProps.dwWordColor, 0xFF0000u);
  // The stored rise has the opposite sign of the markup. The writer turns it back, as the 3pt row
  // of the table shows.
  EXPECT_EQ(words[0].WordProps.fRise, -3);
}

TEST_F(RichTextXMLTest, Reader_RunsOfTheWalk) {
  // Prints each run as its mark and its text in brackets, so one string comparison checks the
  // number, order, marks and text of the runs. The break between two paragraphs is a run of its
  // own, with mark 1 and a line feed as text.
  auto runs = [](const std::string& xml, const CFX_WideString* pStyle = nullptr) {
    CFX_RichTextXML reader;
    reader.SetXML(CFX_WideString::FromUTF8(xml), pStyle);
    std::string out;
    for (int32_t i = 0; i < reader.CountRuns(); ++i) {
      const CFX_RichTextRun* run = reader.GetRun(i);
      out += "[" + std::to_string(run->m_nMark) + ":" + U8(run->m_sText) + "]";
    }
    return out;
  };
  // Pretty-printed input keeps the spaces between p and span.
  EXPECT_EQ(runs(Body("T", "2.1", "<p>\n  <span>a</span></p><p><span>b</span></p>")),
            "[0:  ][0:a][1:\n][0:b]");
  // br and unknown elements add only their text.
  EXPECT_EQ(runs(Body("T", "2.1", "<p>a<br/>b<x>c</x></p>")), "[0:a][0:b][0:c]");
  // Not XML: one run of the whole text in the default style.
  const CFX_WideString style(u"font: 'Times New Roman' 10pt");
  CFX_RichTextXML plain;
  // A "<" followed by a space can't open a tag, so this string can't be parsed as XML.
  plain.SetXML(u"a < b", &style);
  ASSERT_EQ(plain.CountRuns(), 1);
  EXPECT_EQ(U8(plain.GetRun(0)->m_sText), "a < b");
  // The quotes around the family name are not part of the result, and the space inside them
  // doesn't split it.
  EXPECT_EQ(U8(plain.GetRun(0)->m_Style.m_FontFamilies.front()), "Times New Roman");
  EXPECT_EQ(plain.GetRun(0)->m_Style.m_fFontSize, 10);
  // Plain text: paragraphs joined by one CR.
  EXPECT_EQ(U8(IFX_Edit::RichTextToPlainText(CFX_WideString::FromUTF8(
                Body("T", "2.1", "<p><span>a</span></p><p><span>b</span></p>")))),
            "a\rb");
}

TEST_F(RichTextXMLTest, Reader_DefaultStyleShorthandAndFamilies) {
  // The size is 12 and the family Helvetica where the string names none. The flags tell such
  // defaults from values that were given: "font: Courier" yields size 12 without the font size
  // flag.
  struct Case {
    const char16_t* style;
    // The shorthand drops the generic name after the comma, so "Helvetica,sans-serif" gives one
    // family. The font-family property keeps each name, with the space after the comma left on "
    // Helvetica".
    std::vector<std::string> families;
    float size;
    uint32_t flags;
  } cases[] = {
      {u"font: Helvetica,sans-serif 12.0pt", {"Helvetica"}, 12, FXRTS_FONTSIZE | FXRTS_FONTFAMILY},
      {u"font: 'Minion Pro' 9pt", {"Minion Pro"}, 9, FXRTS_FONTSIZE | FXRTS_FONTFAMILY},
      {u"font: Courier", {"Courier"}, 12, FXRTS_FONTFAMILY},
      {u"font-family: Arial, Helvetica", {"Arial", " Helvetica"}, 12, FXRTS_FONTFAMILY},
      {u"color:#00", {"Helvetica"}, 12, FXRTS_COLOR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.style));
    CFX_RichTextXML reader;
    // ParseStyle fills in an existing style, so each case needs a new one; flags or families from
    // the case before would otherwise mix in.
    CFX_RichTextStyle style;
    reader.ParseStyle(c.style, style);
    std::vector<std::string> families;
    for (const CFX_WideString& f : style.m_FontFamilies)
      families.push_back(U8(f));
    EXPECT_EQ(families, c.families);
    EXPECT_EQ(style.m_fFontSize, c.size);
    EXPECT_EQ(style.m_dwFlags, c.flags);
  }
}

// Rich text from documents is outside input.
TEST_F(RichTextXMLTest, Reader_HostileInputEndsCleanly) {
  // Numbers outside the range of float, not-a-number and infinity, colours with no digits, too
  // many or wrong ones, an open quote, and declarations that lack a name or a value.
  const char16_t* styles[] = {
      u"font-size:1e999pt",  u"font-size:nan",     u"line-height:-inf",
      u"color:#",            u"color:",            u"color:#FFFFFFFFFFFFFFFFFFFFFFFF",
      u"color:#GG",          u"font:pt",           u"font:'unterminated",
      u"font:12",            u";;;:;",              u"vertical-align",
      u"font-family:,,,",    u"xfa-font-horizontal-scale:0x1p9999"};
  for (const char16_t* s : styles) {
    SCOPED_TRACE(U8(s));
    CFX_RichTextXML reader;
    CFX_RichTextStyle style;
    reader.ParseStyle(s, style);
    // Infinity and not-a-number both fail this check. Either would spread into every sum and
    // product computed from the value.
    EXPECT_TRUE(std::isfinite(style.m_fFontSize));
    EXPECT_TRUE(std::isfinite(style.m_fLineHeight));
    EXPECT_TRUE(std::isfinite(style.m_fHorzScale));
    // A colour has three bytes, so no bit above the lowest 24 may be set, however many digits the
    // input has.
    EXPECT_LE(style.m_dwColor, 0xFFFFFFu);
  }
  // Nesting deeper than the parser takes is plain text, not a crash.
  std::string deep;
  for (int i = 0; i < 5000; ++i)
    deep += "<span>";
  deep += "x";
  CFX_RichTextXML reader;
  reader.SetXML(CFX_WideString::FromUTF8(deep), nullptr);
  // One run is the same fallback that "a < b" gets.
  EXPECT_EQ(reader.CountRuns(), 1);
  auto e = MakeRich();
  (*e)->SetRichTextXML(CFX_WideString::FromUTF8(Body("T", "2.1",
      "<p><span style=\"font-size:1e999pt;color:#12\">ok</span></p>")));
  // The text survives although its style has a size beyond the range of float and a colour of two
  // digits.
  EXPECT_EQ(e->Text(), "ok");
}

TEST_F(RichTextXMLTest, Import_DirectionAlignmentAndUndo) {
  auto e = MakeRich();
  (*e)->SetRichTextXML(CFX_WideString::FromUTF8(Body("T", "2.1", "<p dir=\"rtl\"/>")), nullptr, 1,
                       1);
  EXPECT_EQ(e->Text(), "");
  IFX_Edit_Iterator* it = (*e)->GetIterator();
  // Word index -1 is the head of the line, the one place that exists in an empty paragraph, and it
  // is enough to read the section.
  it->SetAt(CFVT_WordPlace(0, 0, -1));
  CFVT_Section section;
  ASSERT_TRUE(it->GetSection(section));
  EXPECT_EQ(section.SecProps.nDirection, 1);
  // The markup sets no text-align, so this alignment comes from the paragraph's direction.
  EXPECT_EQ(section.SecProps.nAlignment, 2);
  // Reading rich text is not an editing step.
  (*e)->SetRichTextXML(CFX_WideString::FromUTF8(
      Body("T", "2.1", "<p><span style=\"font-size:10pt\">abc</span></p>")));
  EXPECT_FALSE((*e)->CanUndo());
  EXPECT_FALSE((*e)->IsModified());
}

// Written, read and written again: the same string.
TEST_F(RichTextXMLTest, WriteReadWrite_GivesTheSameString) {
  const std::string p = "<p dir=\"ltr\">";
  // The inputs are not in the writer's own form. Each sets a different group of properties, among
  // them right-to-left text, an empty paragraph between two others and characters that need
  // escaping.
  const std::string inners[] = {
      p + "<span style=\"font-size:10pt\">plain text</span></p>",
      p + "<span style=\"font-size:10pt;font-weight:bold\">bold </span><span "
          "style=\"font-size:10pt;font-style:italic\">italic</span></p>",
      "<p dir=\"ltr\" style=\"text-align:center\"><span style=\"font-size:14pt;color:#336699\">"
      "centred colour</span></p><p dir=\"rtl\"><span style=\"font-size:8pt;text-align:right\">"
      "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85</span></p>",
      p + "<span style=\"font-size:10pt;text-decoration:underline\">under</span><span "
          "style=\"font-size:10pt;text-decoration:line-through\">struck</span></p>",
      p + "<span style=\"font-size:10pt;letter-spacing:2pt;xfa-font-horizontal-scale:80%\">"
          "spaced</span><span style=\"font-size:10pt;vertical-align:2pt\">raised</span></p>",
      p + "<span style=\"font-size:10pt\">a</span></p><p dir=\"ltr\"/><p dir=\"ltr\">"
          "<span style=\"font-size:10pt\">b \xD0\xBA\xD0\xB8\xD1\x80 &amp; &lt;c&gt; "
          "&#x09;</span></p>",
      p + "<span style=\"font-size:12pt;line-height:20pt\">leading</span></p>",
  };
  // With a default style the writer may rely on values the reader gets from the same string, so
  // the round trip is checked both with it and without.
  const CFX_WideString style(u"font-size:10pt;font-family:Helvetica;color:#000000");
  for (const std::string& inner : inners) {
    SCOPED_TRACE(inner);
    // The cast gives both list entries one type; a bare nullptr beside &style would not compile
    // here.
    for (const CFX_WideString* pStyle : {static_cast<const CFX_WideString*>(nullptr), &style}) {
      // The first pass brings the input into the writer's form, and from then on another pass must
      // change nothing. Comparing with the input itself would fail on defaults that the writer
      // adds.
      const std::string first = RoundTrip(Body("T", "2.1", inner), pStyle);
      EXPECT_EQ(RoundTrip(first, pStyle), first);
    }
  }
}

TEST_F(RichTextXMLTest, Output_IsWellFormedForXmllint) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  auto e = MakeRich();
  // The text below has markup characters, both kinds of quotes, spaces at the ends, an empty
  // paragraph and U+0001. XML 1.0 doesn't allow that control character even as a reference, so it
  // may not reach the output in either form.
  const CFVT_WordProps props(0, 10);
  (*e)->SetText(u" lead & <tags> \"quotes\" 'apos' \u0001ctl\ttab\r\n\r\nnext ", 1, nullptr,
                &props);
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("rich.xml");
  // The stream is a temporary that ends with this statement, so the file is flushed and closed
  // before xmllint opens it.
  std::ofstream(path) << U8((*e)->GetRichTextXML());
  // With --noout the tool doesn't print the document, so what it prints are its messages, shown if
  // the check fails.
  const fvtest::ToolResult r = fvtest::RunTool({"xmllint", "--noout", path});
  EXPECT_EQ(r.status, 0) << r.output;
}

// The rich contents of comments in real files read, give their plain text
// and write back.
TEST_F(RichTextXMLTest, CorpusRichContents_ReadAndWriteBack) {
  const std::string dir = fvtest::CorpusDir();
  if (dir.empty())
    GTEST_SKIP() << "no corpus";
  struct Case {
    const char* file;
    // One entry for each annotation with rich contents, in page order and then in the order of the
    // page's array.
    std::vector<std::string> plain;
  } cases[] = {
      {"issue11362.pdf", {"Issue 11535"}},
      // Line ends at either end of a text are dropped.
      {"issue17215.pdf", {"test comment #1", "test comment#2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CPDF_Parser parser;
    // A file that can't be parsed ends the test here, before the document is used.
    ASSERT_EQ(parser.StartParse((dir + "/pdfjs/" + c.file).c_str()), 0u);
    CPDF_Document* doc = parser.GetDocument();
    std::vector<std::string> plain;
    for (int i = 0; i < doc->GetPageCount(); ++i) {
      CPDF_Array* annots = doc->GetPage(i)->GetArray("Annots");
      // A page without annotations has no array, so the pointer is tested ahead of the count.
      for (DWORD a = 0; annots && a < annots->GetCount(); ++a) {
        CPDF_Dictionary* annot = annots->GetDict(a);
        if (!annot || !annot->KeyExist("RC"))
          continue;
        const CFX_WideString rc = annot->GetUnicodeText("RC");
        plain.push_back(U8(IFX_Edit::RichTextToPlainText(rc)));
        auto e = MakeRich();
        (*e)->SetRichTextXML(rc);
        const std::string text = e->Text();
        EXPECT_FALSE(text.empty());
        const std::string written = U8((*e)->GetRichTextXML());
        // The writer's own output must come back unchanged, as in the test with made-up inputs.
        EXPECT_EQ(RoundTrip(written), written);
      }
    }
    // Comparing whole lists after the last page also catches an annotation that is missing, extra
    // or out of order.
    EXPECT_EQ(plain, c.plain);
  }
}

}  // namespace
