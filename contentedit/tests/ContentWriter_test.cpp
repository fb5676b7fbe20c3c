/*
 * Pins down what the content generator writes for pages and forms, mostly byte for byte. A test
 * builds a small document in memory, appends page objects or parses content, runs the generator
 * and reads the stored stream back. Since resource names carry running numbers and an operator is
 * left out while its state is still in force, the expected bytes depend on the order in which
 * objects are appended. Further tests cover the reuse of ExtGState dictionaries, drawing after a
 * write, inline images, and the nesting of marked content with text objects, which qpdf also
 * checks for pages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "contentedit/tests/ContentWriterSupport.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "contentedit/writer/content_number_format.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/CPDF_Creator.h"
#include "testing/outside_tools.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"

namespace {

using writertest::MakePage;
using writertest::NewFont;
using writertest::NewRect;
using writertest::NewText;
using writertest::TestPage;

// Six significant digits apply to the fraction, while whole digits are kept: 123.456789 becomes
// 123.457, but 1234567.8 becomes 1234568 with all seven. Rounding may carry, as 99999.99 gives
// 100000. A value that rounds to nothing loses its sign too, so -1e-7 is "0". PDF has no notation
// for NaN or infinity, which also come out as 0.
TEST(ContentNumberFormat, WritesSixDigitsWithoutExponent) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0, "0"},          {2, "2"},           {-2, "-2"},         {0.05f, "0.05"},       {123.456789f, "123.457"},
      {0.5f, "0.5"},     {1e-7f, "0"},       {-1e-7f, "0"},      {0.000001f, "0.000001"}, {1234567.8f, "1234568"},
      {1e20f, "100000002004087734272"},      {-0.125f, "-0.125"}, {612, "612"},       {99999.99f, "100000"},
      {NAN, "0"},        {INFINITY, "0"},    {-INFINITY, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatContentNumber(c.value), c.text) << c.value;
}

// What the first object with default states writes for its fill and stroke colours. The closing
// blank matters, because the next operator follows on the same line.
const char kGray[] = "/DeviceGray cs 0 scn /DeviceGray CS 0 SCN ";

// One row of the table: build appends objects to a freshly loaded page whose content is empty, and
// expected is the whole stream afterwards, not a part of it.
struct WriterCase {
  const char* name;
  const char* resources;
  std::function<void(TestPage&)> build;
  std::string expected;
};

std::string Full(const std::string& body) {
  return body;
}

TEST(ContentWriter, WritesTheExactBytesOfEachCase) {
  // The state operators of a text block that follows another block. The Q that ended the earlier
  // block dropped the states set inside it, so even default values such as "1 w" are written
  // again.
  const std::string defaultsAfterBlock =
      std::string(kGray) +
      "0 J [] 0 d 0 j 1 w 10 M /FVEF3 12 Tf 1 0 0 1 0 0 Tm /RelativeColorimetric ri 1 i /TESSALE1 gs ";
  const std::vector<WriterCase> cases = {
      {"empty page", "<< >>", [](TestPage&) {}, ""},
      {"first text object: colours take counters 1 and 2, the new font FVEF3", "<< >>",
       [](TestPage& t) { t.page->AppendObject(NewText(t.doc, NewFont(t.doc), 12, 10, 20, "Hi")); },
       "q\nBT\n" + std::string(kGray) + "/FVEF3 12 Tf 1 0 0 1 0 0 Tm 10 20 TD\r\n(Hi)Tj\nET\nQ\n"},
      {"equal text CTMs share one block; the second moves relative to the first", "<< >>",
       [](TestPage& t) {
         // The clone has the same font and states, so the second string needs only a move. TD
         // counts from the start of the previous string: 40 - 10 = 30 and 20 - 20 = 0 give "30 0
         // TD".
         CPDF_TextObject* a = NewText(t.doc, NewFont(t.doc), 12, 10, 20, "Hi");
         t.page->AppendObject(a);
         auto* b = static_cast<CPDF_TextObject*>(a->Clone());
         b->SetPosition(40, 20);
         t.page->AppendObject(b);
       },
       "q\nBT\n" + std::string(kGray) + "/FVEF3 12 Tf 1 0 0 1 0 0 Tm 10 20 TD\r\n(Hi)Tj\n30 0 TD\r\n(Hi)Tj\nET\nQ\n"},
      {"a scaled text CTM opens its own block; the next CTM closes it and every state is written again",
       "<< >>",
       [](TestPage& t) {
         // Both texts use one font dictionary, so both blocks name it FVEF3. The scale of the
         // first moves into "2 0 0 2 0 0 cm", which leaves an identity Tm and halves the position:
         // (20, 40) becomes "10 20 TD".
         CPDF_Dictionary* font = NewFont(t.doc);
         t.page->AppendObject(NewText(t.doc, font, 12, 20, 40, "Hi", 2));
         t.page->AppendObject(NewText(t.doc, font, 12, 5, 6, "Hi"));
       },
       "q\n2 0 0 2 0 0 cm\nBT\n" + std::string(kGray) +
           "/FVEF3 12 Tf 1 0 0 1 0 0 Tm \r\n10 20 TD\r\n(Hi)Tj\nET\nQ\nq\nBT\n" + defaultsAfterBlock +
           "5 6 TD\r\n(Hi)Tj\nET\nQ\n"},
      {"kerning items make an array; amounts follow their string", "<< >>",
       [](TestPage& t) {
         CPDF_TextObject* text = NewText(t.doc, NewFont(t.doc), 12, 10, 20, "");
         // The two lists run in parallel: an amount counts only where the code is
         // PDF_TEXT_KERNING, and the other places hold 0. Here 120 follows W, and -50 and 25 both
         // follow "or", so two numbers stand side by side and need a blank between them.
         text->SetItems({'W', PDF_TEXT_KERNING, 'o', 'r', PDF_TEXT_KERNING, PDF_TEXT_KERNING, 'd'},
                        {0, 120, 0, 0, -50, 25, 0});
         t.page->AppendObject(text);
       },
       "q\nBT\n" + std::string(kGray) + "/FVEF3 12 Tf 1 0 0 1 0 0 Tm 10 20 TD\r\n[(W)120(or)-50 25(d)]TJ\nET\nQ\n"},
      {"render mode 5 is written as 1", "<< >>",
       [](TestPage& t) {
         CPDF_TextObject* text = NewText(t.doc, NewFont(t.doc), 12, 10, 20, "Hi");
         // Mode 5 strokes the text and adds it to the clip; the expected "1 Tr" keeps only the
         // stroking.
         text->m_TextState.GetModify()->m_TextMode = PDFTEXT_STROKE_CLIP;
         t.page->AppendObject(text);
       },
       "q\nBT\n" + std::string(kGray) + "/FVEF3 12 Tf 1 0 0 1 0 0 Tm 1 Tr 10 20 TD\r\n(Hi)Tj\nET\nQ\n"},
      {"an identity path still writes its cm; a moved one is bracketed; curves and lines", "<< >>",
       [](TestPage& t) {
         CPDF_PathObject* rect = NewRect(10, 10, 50, 50);
         t.page->AppendObject(rect);
         // The clone keeps the colours already in force, so no colour operators come before the
         // second path.
         auto* curve = static_cast<CPDF_PathObject*>(rect->Clone());
         curve->m_Path.Clear();
         curve->m_Path.MoveTo(0, 0);
         curve->m_Path.BezierTo(1, 2, 3, 4, 5, 6);
         curve->m_Path.LineTo(7, 8);
         curve->m_Path.ClosePath();
         // A matrix that moves the path needs q and Q around it, or its cm would shift whatever is
         // drawn next. The identity cm of the rectangle changes nothing and can stand without
         // them.
         curve->m_Matrix = CFX_Matrix(1, 0, 0, 1, 50, 60);
         curve->m_FillType = PDFFILL_NONE;
         curve->m_bStroke = TRUE;
         t.page->AppendObject(curve);
       },
       std::string(kGray) + "1 0 0 1 0 0 cm 10 10 50 50 re\nf\nq 1 0 0 1 50 60 cm 0 0 m\n1 2 3 4 5 6 c\n7 8 l h\nS\nQ "},
      {"a dash is written, and its removal too", "<< >>",
       [](TestPage& t) {
         CPDF_PathObject* a = NewRect(10, 10, 50, 50);
         CFX_GraphStateData* g = a->m_GraphState.GetModify();
         // The count and the array describe the same dash and are changed together, here and when
         // the dash is removed below.
         g->m_DashCount = 2;
         g->m_DashArray = {3, 2};
         t.page->AppendObject(a);
         auto* b = static_cast<CPDF_PathObject*>(a->Clone());
         // No q and Q enclose the first path, so its dash would still apply to this one. "[] 0 d"
         // has to be written to end it. The first path must keep its own [3 2], so this change may
         // not reach the object that was cloned.
         b->m_GraphState.GetModify()->m_DashCount = 0;
         b->m_GraphState.GetModify()->m_DashArray.clear();
         t.page->AppendObject(b);
       },
       std::string(kGray) + "[3 2 ] 0 d 1 0 0 1 0 0 cm 10 10 50 50 re\nf\n[] 0 d 1 0 0 1 0 0 cm 10 10 50 50 re\nf\n"},
      {"an image with a degenerate matrix writes nothing of its own", "<< >>",
       [](TestPage& t) {
         auto* image = new CPDF_ImageObject;
         image->DefaultStates();
         auto* stream = new CPDF_Stream;
         t.doc->AddIndirectObject(stream);
         image->SetStream(stream);
         // The first column is zero, so the determinant is 0 * 10 - 0 * 0 = 0 and the image has no
         // width. Only the colours of its default states are written, with no q, cm or Do.
         image->m_Matrix = CFX_Matrix(0, 0, 0, 10, 5, 5);
         t.page->AppendObject(image);
       },
       kGray},
      {"an inline image: abbreviations, escapes, hex strings, then EI and two blanks before Q", "<< >>",
       [](TestPage& t) {
         auto* dict = new CPDF_Dictionary;
         dict->SetAtInteger("Width", 2);
         dict->SetAtInteger("Height", 1);
         dict->SetAtName("ColorSpace", "DeviceRGB");
         dict->SetAtInteger("BitsPerComponent", 8);
         // The filter is given as an array of one name and is written as an array too, with the
         // name inside shortened: /F[ /AHx].
         auto* filters = new CPDF_Array;
         filters->AddName("ASCIIHexDecode");
         dict->SetAt("Filter", filters);
         auto* parms = new CPDF_Dictionary;
         // The last argument selects the string form. This literal string needs its parenthesis
         // and backslash escaped, while the next one is marked as hex and its bytes 01 and FF
         // become <01FF>.
         parms->SetAt("K", new CPDF_String(CFX_ByteString("a(b\\"), FALSE));
         parms->SetAt("L", new CPDF_String(CFX_ByteString("\x01\xff", 2), TRUE));
         dict->SetAt("DecodeParms", parms);
         // The 14 bytes are already in ASCIIHex form, closing > included, and appear between ID
         // and EI unchanged.
         auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>("FF0000 00FF00>"), 14, dict);
         auto* image = new CPDF_ImageObject;
         image->DefaultStates();
         image->SetInlineStream(stream);
         image->m_Matrix = CFX_Matrix(20, 0, 0, 10, 0, 0);
         t.page->AppendObject(image);
       },
       std::string(kGray) +
           "/DeviceGray cs 0 scn q 20 0 0 10 0 0 cm \nBI /W 2 /H 1 /CS /RGB /BPC 8 /F[ /AHx] "
           "/DP<</K(a\\(b\\\\)/L<01FF>>> ID\nFF0000 00FF00>\nEI  Q\n"},
      {"a clip still in force at the end closes after the text block; marks close before", "<< >>",
       [](TestPage& t) {
         // The clip lies outside the text block and the mark inside it, so they end in reverse
         // order: EMC, ET, the Q of the block, and last the Q that lifts the clip.
         CPDF_TextObject* text = NewText(t.doc, NewFont(t.doc), 12, 10, 20, "Hi");
         CFX_PathData clip;
         clip.AppendRect(0, 0, 100, 100);
         text->m_ClipPath.AppendPath(clip, 2, FALSE);
         CPDF_ContentMarkItem item;
         item.SetName("Span");
         text->m_ContentMark.AddMark(item);
         t.page->AppendObject(text);
       },
       "q 0 0 100 100 re\nW n\nq\nBT\n" + std::string(kGray) +
           "/FVEF3 12 Tf 1 0 0 1 0 0 Tm /Span BMC 10 20 TD\r\n(Hi)Tj\nEMC ET\nQ\nQ "},
      {"leaving a sequence writes EMC after the state operators, before the body", "<< >>",
       [](TestPage& t) {
         CPDF_PathObject* a = NewRect(10, 10, 50, 50);
         CPDF_ContentMarkItem item;
         item.SetName("Artifact");
         a->m_ContentMark.AddMark(item);
         t.page->AppendObject(a);
         auto* b = static_cast<CPDF_PathObject*>(a->Clone());
         // Removing the mark is what ends the sequence. The new line width only makes the order
         // visible: "2 w" comes first, then EMC, then the path.
         b->m_ContentMark.SetNull();
         b->m_GraphState.GetModify()->m_LineWidth = 2;
         t.page->AppendObject(b);
       },
       std::string(kGray) +
           "/Artifact BMC 1 0 0 1 0 0 cm 10 10 50 50 re\nf\n2 w EMC 1 0 0 1 0 0 cm 10 10 50 50 re\nf\n"},
      {"a fill alpha makes an ExtGState holding only ca", "<< >>",
       [](TestPage& t) {
         CPDF_PathObject* a = NewRect(10, 10, 50, 50);
         // Only the fill alpha differs from the defaults, so ca is the only key needed. The name
         // ends in 1 although the colours have already used counters 1 and 2: ExtGState names
         // count separately.
         a->m_GeneralState.GetModify()->m_FillAlpha = 0.5f;
         t.page->AppendObject(a);
       },
       std::string(kGray) + "/TESSALE1 gs 1 0 0 1 0 0 cm 10 10 50 50 re\nf\n"},
      {"spacing another object set outside the blocks is known again after a block", "<< >>",
       [](TestPage& t) {
         // The path writes "2 Tc" outside any block. The first text sets "0 Tc" inside its own q
         // and Q, after which 2 is in force again, so the second text must write "0 Tc" once more.
         // Without tracking what Q restores, the second text would be drawn with spacing 2.
         CPDF_PathObject* rect = NewRect(10, 10, 50, 50);
         rect->m_TextState.GetModify()->m_CharSpace = 2;
         t.page->AppendObject(rect);
         CPDF_Dictionary* font = NewFont(t.doc);
         t.page->AppendObject(NewText(t.doc, font, 12, 10, 20, "Hi"));
         t.page->AppendObject(NewText(t.doc, font, 12, 20, 40, "Hi", 2));
       },
       std::string(kGray) + "2 Tc 1 0 0 1 0 0 cm 10 10 50 50 re\nf\nq\nBT\n/FVEF3 12 Tf 0 Tc 1 0 0 1 0 0 Tm 10 20 TD\r\n"
           "(Hi)Tj\nET\nQ\nq\n2 0 0 2 0 0 cm\nBT\n" + kGray +
           "0 J [] 0 d 0 j 1 w 10 M /FVEF3 12 Tf 0 Tc /RelativeColorimetric ri 1 i /TESSALE1 gs 1 0 0 1 0 0 Tm \r\n"
           "10 20 TD\r\n(Hi)Tj\nET\nQ\n"},
      {"resource name collision: a key of an earlier run is never replaced", "<< /Font << /FVEF3 5 0 R >> >>",
       [](TestPage& t) { t.page->AppendObject(NewText(t.doc, NewFont(t.doc), 12, 10, 20, "Hi")); },
       "q\nBT\n" + std::string(kGray) + "/FVEF4 12 Tf 1 0 0 1 0 0 Tm 10 20 TD\r\n(Hi)Tj\nET\nQ\n"},
      {"a key of the document's own stays as it is", "<< /Font << /FXF1 5 0 R >> >>",
       [](TestPage& t) {
         // Object 5 is the font that the resources already list as FXF1, so that key is used and
         // no FVEF name is made.
         t.page->AppendObject(
             NewText(t.doc, t.doc->GetIndirectObject(5)->AsDictionary(), 12, 10, 20, "Hi"));
       },
       "q\nBT\n" + std::string(kGray) + "/FXF1 12 Tf 1 0 0 1 0 0 Tm 10 20 TD\r\n(Hi)Tj\nET\nQ\n"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Object 5 is a Courier font in every case, though only the two cases with a Font resource
    // refer to it.
    TestPage t = MakePage("", c.resources, {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    ASSERT_TRUE(t.page);
    c.build(t);
    CPDE_ContentGenerator(t.page.get()).GenerateContent();
    EXPECT_EQ(t.Content(), Full(c.expected));
    CPDF_Stream* stream = t.PageDict()->GetStream("Contents");
    ASSERT_TRUE(stream);
    // The bytes are stored uncompressed, so a Filter key would make readers decode plain text, and
    // Length must equal the size of the expected string.
    EXPECT_FALSE(stream->GetDict()->KeyExist("Filter"));
    EXPECT_EQ(stream->GetDict()->GetInteger("Length"), static_cast<int>(c.expected.size()));
  }
}

TEST(ContentWriter, CollisionKeepsTheEarlierEntry) {
  TestPage t = MakePage("", "<< /Font << /FVEF3 5 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
  CPDF_Dictionary* font = NewFont(t.doc);
  t.page->AppendObject(NewText(t.doc, font, 12, 10, 20, "Hi"));
  CPDE_ContentGenerator(t.page.get()).GenerateContent();
  CPDF_Dictionary* fonts = t.PageDict()->GetDict("Resources")->GetDict("Font");
  // Replacing this entry would change the font of any content that already uses the name. The
  // second check compares pointers: the new key must lead to the very dictionary that was passed
  // in, not to a copy.
  EXPECT_EQ(fonts->GetDict("FVEF3")->GetString("BaseFont"), "Courier");
  EXPECT_EQ(fonts->GetDict("FVEF4"), font);
}

// A form's Matrix applies to everything in its stream, while the parsed path already carries it in
// its own matrix. Starting with the inverse cancels one of the two: 2 * 0.5 * 2 = 2, so the unit
// square is still drawn two units wide.
TEST(ContentWriter, FormStreamStartsWithTheInverseMatrix) {
  TestPage t = MakePage("", "<< >>",
                        {writertest::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 0 0]",
                                                "0 0 1 1 re f")});
  CPDF_Stream* formStream = t.doc->GetIndirectObject(5)->AsStream();
  CPDF_Form form(t.doc, nullptr, formStream);
  form.ParseContent();
  ASSERT_EQ(form.CountObjects(), 1);
  CPDE_ContentGenerator generator;
  // A generator made without a page has to be given the form before it can generate. The result
  // goes into the form's own stream, which is read back below.
  generator.InitForForm(&form);
  generator.GenerateContent();
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(formStream));
  std::string bytes(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
  EXPECT_EQ(bytes, "0.5 0 0 0.5 0 0 cm " + std::string(kGray) + "q 2 0 0 2 0 0 cm 0 0 1 1 re\nf\nQ ");
}

}  // namespace

namespace {

// Joins the keys in the order GetKeys gives them, each followed by a blank. A comparison with the
// result therefore checks the full set of keys and their order, not just that some are present.
std::string KeysOf(CPDF_Dictionary* dict) {
  std::string keys;
  for (const CFX_ByteString& key : dict->GetKeys()) keys += std::string(key.c_str()) + " ";
  return keys;
}

// An existing dictionary may be used again only if applying it has no unwanted effect. The third
// case has the right ca, but its LW would also change the line width. In the fourth, TESSALE1 is
// taken by ca 0.25, so the value 0.5 goes to TESSALE2. The entries field counts the dictionaries
// after the run.
TEST(ContentWriter, ExtGStateDictionariesAreFoundAgain) {
  const struct {
    const char* resources;
    const char* gsName;
    int entries;
  } cases[] = {
      {"<< >>", "TESSALE1", 1},
      {"<< /ExtGState << /G1 << /ca 0.5 /OP true /Type /ExtGState >> >> >>", "G1", 1},  // unhandled key: used again
      {"<< /ExtGState << /G1 << /ca 0.5 /LW 2 >> >> >>", "TESSALE1", 2},                 // unknown key: never
      {"<< /ExtGState << /TESSALE1 << /ca 0.25 >> >> >>", "TESSALE2", 2},               // next free number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resources);
    TestPage t = MakePage("", c.resources);
    CPDF_PathObject* rect = NewRect(10, 10, 50, 50);
    rect->m_GeneralState.GetModify()->m_FillAlpha = 0.5f;
    t.page->AppendObject(rect);
    CPDE_ContentGenerator(t.page.get()).GenerateContent();
    const std::string first = t.Content();
    EXPECT_NE(first.find(std::string("/") + c.gsName + " gs "), std::string::npos) << first;
    CPDF_Dictionary* gs = t.PageDict()->GetDict("Resources")->GetDict("ExtGState");
    ASSERT_TRUE(gs);
    EXPECT_EQ(static_cast<int>(gs->GetCount()), c.entries);
    // G1 came with the document and holds OP and Type as well, so only a dictionary made by this
    // run must consist of ca alone.
    if (std::string(c.gsName) != "G1") { EXPECT_EQ(KeysOf(gs->GetDict(c.gsName)), "ca "); }
    // A second run over the parsed result makes no new names and the same bytes.
    t.Reload();
    // Reload replaces the page object but not the document, so gs still points to the live
    // dictionary. The parsed alpha of 0.5 must lead back to the entry used by the first run.
    CPDE_ContentGenerator(t.page.get()).GenerateContent();
    EXPECT_EQ(t.Content(), first);
    EXPECT_EQ(static_cast<int>(gs->GetCount()), c.entries);
  }
}

TEST(ContentWriter, ExtGStateAgainstNoRememberedStateHoldsEveryHandledKey) {
  TestPage t = MakePage("");
  CPDE_ContentGenerator generator(t.page.get());
  CPDF_GeneralStateData normal;
  // With null as the remembered state nothing is known to be in force, so every handled key is
  // written even at its default. Asking again below must find this dictionary instead of making
  // TESSALE2.
  CFX_ByteString name = generator.RealizeExtGState(nullptr, &normal);
  EXPECT_EQ(name, "TESSALE1");
  CPDF_Dictionary* dict = t.PageDict()->GetDict("Resources")->GetDict("ExtGState")->GetDict("TESSALE1");
  ASSERT_TRUE(dict);
  EXPECT_EQ(KeysOf(dict), "BM SMask CA ca AIS ");
  EXPECT_EQ(dict->GetString("BM"), "Normal");
  EXPECT_EQ(dict->GetString("SMask"), "None");
  EXPECT_EQ(dict->GetElement("AIS")->GetInteger(), 0);
  EXPECT_EQ(generator.RealizeExtGState(nullptr, &normal), "TESSALE1");
  // Flatness and intent alone need no dictionary.
  CPDF_GeneralStateData other = normal;
  // Flatness and rendering intent have operators of their own, i and ri, so a difference in these
  // two alone gives an empty name and adds no entry.
  other.m_Flatness = 5;
  other.m_RenderIntent = PDFRI_PERCEPTUAL;
  EXPECT_EQ(generator.RealizeExtGState(&normal, &other), "");
  // A soft mask's group stream held directly becomes an indirect object.
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> mask(new CPDF_Dictionary);
  mask->SetAtName("S", "Luminosity");
  // A stream must be an indirect object in a PDF file, so the group cannot stay inside the mask
  // dictionary once that is written.
  mask->SetAt("G", new CPDF_Stream);
  CPDF_GeneralStateData masked = normal;
  // The state gets a plain pointer while the unique_ptr keeps the mask, which therefore has to
  // outlive the call to RealizeExtGState.
  masked.m_pSoftMask = mask.get();
  const CFX_ByteString maskName = generator.RealizeExtGState(&normal, &masked);
  EXPECT_EQ(maskName, "TESSALE2");
  CPDF_Dictionary* written =
      t.PageDict()->GetDict("Resources")->GetDict("ExtGState")->GetDict(maskName.c_str());
  ASSERT_TRUE(written);
  EXPECT_EQ(KeysOf(written), "SMask ");
  EXPECT_TRUE(written->GetDict("SMask")->GetElement("G")->IsReference());
  EXPECT_TRUE(written->GetDict("SMask")->GetStream("G"));
  // A group made in memory and reached by reference: a stream held directly
  // in its resources becomes indirect too, and a reference cycle ends.
  auto* groupDict = new CPDF_Dictionary;
  auto* xobjects = new CPDF_Dictionary;
  xobjects->SetAt("Im1", new CPDF_Stream);
  auto* resources = new CPDF_Dictionary;
  resources->SetAt("XObject", xobjects);
  groupDict->SetAt("Resources", resources);
  auto* group = new CPDF_Stream(groupDict);
  const DWORD groupNum = t.doc->AddIndirectObject(group);
  // The number exists only once the stream has been added, so the reference back to the group is
  // set last. It closes the cycle that a walk through the group has to survive.
  groupDict->SetAtReference("Self", t.doc, groupNum);
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> referring(new CPDF_Dictionary);
  referring->SetAtName("S", "Alpha");
  referring->SetAtReference("G", t.doc, groupNum);
  CPDF_GeneralStateData referred = normal;
  referred.m_pSoftMask = referring.get();
  const CFX_ByteString referredName = generator.RealizeExtGState(&normal, &referred);
  EXPECT_EQ(referredName, "TESSALE3");
  // The checks go through the pointer from before the call: the stream held directly must have
  // been replaced by a reference within this same dictionary, and that reference must still lead
  // to a stream.
  EXPECT_TRUE(xobjects->GetElement("Im1")->IsReference());
  EXPECT_TRUE(xobjects->GetStream("Im1"));
}

}  // namespace

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_RenderContext.h"

namespace {

// The page drawn at one pixel per point on white.
std::unique_ptr<CFX_DIBitmap> Draw(CPDF_Page* page) {
  CFX_FxgeDevice device;
  if (!device.Create(200, 200, FXDIB_Rgb32)) return nullptr;
  // Starting from white lets a test recognise an untouched pixel as 0xFFFFFF once the top byte is
  // masked off.
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, 200, 200, 0);
  CPDF_RenderContext context(page);
  context.AppendObjectList(page, &matrix);
  if (!context.Render(&device)) return nullptr;
  return device.TakeBitmap();
}

TEST(ContentWriter, TheNextDrawingShowsTheWrittenContent) {
  TestPage t = MakePage("0 0 1 rg 10 10 30 30 re f");
  auto before = Draw(t.page.get());
  ASSERT_TRUE(before);
  // Row 175 from the top is y = 200 - 175 = 25 in page space, so the pixel lies inside the
  // rectangle, which spans 10 to 40 both ways.
  EXPECT_NE(before->GetPixel(20, 175) & 0xFFFFFF, 0xFFFFFFu);  // y downwards
  // Move the rectangle to the top right and write the page again.
  t.page->GetObjectByIndex(0)->Transform(CFX_Matrix(1, 0, 0, 1, 140, 140));
  CPDE_ContentGenerator(t.page.get()).GenerateContent();
  // Draws the same page object without a reload. The rectangle now spans 150 to 180, so the old
  // place must be white again, while pixel (160, 35), which is y = 165, must be painted.
  auto after = Draw(t.page.get());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->GetPixel(20, 175) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(after->GetPixel(160, 35) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ContentWriter, InlineImageDictionariesKeepStringFormsAndAreDepthLimited) {
  // Parsed: hex and literal strings keep their form when written again.
  TestPage t = MakePage(std::string("q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 /DP << /X <41> /Y (a\\)b) >> ID ") +
                        "\x80" + " EI Q");
  ASSERT_EQ(t.page->CountObjects(), 1);
  CPDE_ContentGenerator(t.page.get()).GenerateContent();
  const std::string written = t.Content();
  EXPECT_NE(written.find("/DP<</X<41>/Y(a\\)b)>> ID\n\x80\nEI  Q\n"), std::string::npos) << written;
  // Built by code: nesting past the limit is cut with null, not followed.
  auto* dict = new CPDF_Dictionary;
  dict->SetAtInteger("Width", 1);
  CPDF_Array* deep = new CPDF_Array;
  dict->SetAt("Decode", deep);
  // Each new array goes inside the previous one, which makes 201 levels counting the outermost.
  for (int i = 0; i < 200; ++i) {
    auto* inner = new CPDF_Array;
    deep->Add(inner);
    deep = inner;
  }
  auto* image = new CPDF_ImageObject;
  image->DefaultStates();
  image->SetInlineStream(new CPDF_Stream(reinterpret_cast<const BYTE*>("\x80"), 1, dict));
  image->m_Matrix = CFX_Matrix(10, 0, 0, 10, 0, 0);
  TestPage empty = MakePage("");
  empty.page->AppendObject(image);
  CFX_ByteTextBuf buf;
  // Writes into a buffer of the test's own, so the stored content stream must still be empty at
  // the end.
  CPDE_ContentGenerator(empty.page.get()).WritePageObjects(buf);
  const std::string bytes(reinterpret_cast<const char*>(buf.GetBuffer()), buf.GetSize());
  EXPECT_NE(bytes.find(" null"), std::string::npos);
  // Written in full, 201 arrays would need at least 402 bytes for their brackets alone, so a size
  // below 400 shows that the nesting was cut short.
  EXPECT_LT(bytes.size(), 400u);
  // WritePageObjects stores nothing.
  EXPECT_EQ(empty.Content(), "");
}

}  // namespace

namespace {

// Whether text objects and marked-content sequences nest in the bytes
// (strings of the cases hold none of the operator names).
bool NestsProperly(const std::string& bytes) {
  std::vector<char> open;
  size_t i = 0;
  auto isDelimiter = [&bytes](size_t at) {
    // The end of the bytes counts as a delimiter, so a last operator with nothing after it is
    // still recognised.
    return at >= bytes.size() || std::string(" \r\n\t()<>[]/").find(bytes[at]) != std::string::npos;
  };
  while (i < bytes.size()) {
    if (!isDelimiter(i) && (i == 0 || isDelimiter(i - 1))) {
      size_t end = i;
      while (!isDelimiter(end)) ++end;
      const std::string op = bytes.substr(i, end - i);
      if (op == "BT") open.push_back('T');
      if (op == "BDC" || op == "BMC") open.push_back('M');
      if (op == "ET" || op == "EMC") {
        if (open.empty() || open.back() != (op == "ET" ? 'T' : 'M')) return false;
        open.pop_back();
      }
      i = end;
    } else {
      ++i;
    }
  }
  // Anything still open at the end is a failure too, such as a BT without its ET.
  return open.empty();
}

TEST(ContentWriter, MarkedContentNestsWithTextObjectsOnPagesAndForms) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string font = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
  struct Case {
    const char* what;
    const char* content;
  };
  // In each case a text block or a marked-content sequence ends before the next object starts. The
  // writer groups text into blocks by its own rules, so it must not leave a sequence open across a
  // BT or ET that it puts elsewhere.
  const std::vector<Case> cases = {
      {"a sequence begun in the text, then a path", "BT /F1 12 Tf /Span <</MCID 0>> BDC 10 10 Td (x) Tj EMC ET 0 0 5 5 re f"},
      {"a sequence begun in the text, then text of another matrix",
       "BT /F1 12 Tf /Span <</MCID 0>> BDC 10 10 Td (x) Tj EMC ET BT /F1 12 Tf 2 0 0 2 5 5 Tm (y) Tj ET"},
      {"a path's sequence, then text outside it", "/A BMC 0 0 5 5 re f EMC BT /F1 12 Tf 10 10 Td (x) Tj ET"},
      {"text inside a sequence, then text that leaves it",
       "/A BMC BT /F1 12 Tf 10 10 Td (x) Tj ET EMC BT /F1 12 Tf 30 30 Td (y) Tj ET"},
      {"a sequence begun in the text, then a clipped path",
       "BT /F1 12 Tf /Span <</MCID 1>> BDC 10 10 Td (x) Tj EMC ET q 0 0 50 50 re W n 0 0 5 5 re f Q"},
  };
  for (const Case& c : cases) {
    // On a page, written and checked by qpdf.
    TestPage t = MakePage(c.content, "<< " + font + " >>");
    ASSERT_TRUE(t.page) << c.what;
    CPDE_ContentGenerator(t.page.get()).GenerateContent();
    EXPECT_TRUE(NestsProperly(t.Content())) << c.what << "\n" << t.Content();
    fvtest::ScopedTempDir dir;
    const std::string out = dir.Child("marks.pdf");
    CPDF_Creator creator(t.doc);
    ASSERT_TRUE(creator.Create(out.c_str(), 0)) << c.what;
    const fvtest::ToolResult check = fvtest::QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << c.what << "\n" << check.output;
    // The output is searched as well, so that a warning fails the case and not only an error
    // status.
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << c.what << "\n" << check.output;

    // In a form XObject.
    TestPage f = MakePage("", "<< " + font + " >>",
                          {writertest::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << " +
                                                      font + " >>",
                                                  c.content)});
    CPDF_Stream* formStream = f.doc->GetIndirectObject(5)->AsStream();
    CPDF_Form form(f.doc, nullptr, formStream);
    form.ParseContent();
    CPDE_ContentGenerator generator;
    // The same content now goes through the form path. The result is read from the form's own
    // stream, since the page of this document stays empty.
    generator.InitForForm(&form);
    generator.GenerateContent();
    CPDF_StreamAcc acc;
    ASSERT_TRUE(acc.LoadAllData(formStream)) << c.what;
    const std::string bytes(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
    EXPECT_TRUE(NestsProperly(bytes)) << c.what << "\n" << bytes;
  }
}

}  // namespace
