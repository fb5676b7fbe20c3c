// The stamps put on printed pages: the settings documents byte for byte, the
// layers and memberships they make in a document, where the watermark and
// the headers and footers land on a page, the PDF date, and the written file
// as other readers see it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "printer/core/CPF_Watermark.h"
#include "printer/core/HeadFootStamper.h"
#include "printer/core/page_stamping.h"
#include "printer/core/tests/stamp_documents.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using stamptest::NewDocument;
using stamptest::SaveAndReopen;
using stamptest::StampForms;

// Settings for a text watermark measured from the top left corner of the page. The caller gives
// top as a positive distance downwards; it is stored negated, as PDF coordinates grow upwards, so
// a top of 144 becomes -144. With horizAlign 0 and vertAlign 2 the offsets count from the left and
// top edges.
WatermarkStampSettings TextWatermark(const CFX_WideString& text, float left, float top) {
  WatermarkStampSettings s;
  s.scale = 1;
  s.horizAlign = 0;
  s.vertAlign = 2;
  s.fontFace = u"Arial";
  s.fontSize = 20;
  s.color = 0x0000FF;
  s.text = text;
  s.left = left;
  s.top = -top;
  return s;
}

// ---------------------------------------------------------------------------
// Settings documents.

TEST(StampSettingsDocuments, WatermarkTextAndImageGolden) {
  // The whole document is compared as one string, so the order of the elements, the spaces and the
  // six decimals are all fixed here. A colour byte is divided by 255: green 128 becomes 0.501961.
  // A vertAlign of 2 comes out as vertalign 0, so the number in the document cannot be read as the
  // value of the field.
  WatermarkStampSettings text;
  text.scale = 1;
  text.rotation = 45;
  text.opacity = 0.5f;
  text.color = 0x00FF8000;  // blue 255, green 128, red 0
  text.fontSize = 36;
  text.horizAlign = 0;
  text.vertAlign = 2;
  text.horizValue = 72;
  text.vertValue = -144;
  text.text = u"Draft <A&B> \u03A3";
  EXPECT_EQ(CPF_Watermark::BuildSettingsXml(text, "LiberationSans").c_str(),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                        "<WatermarkSettings version = \"8.0\">"
                        "<Font name=\"LiberationSans\" type=\"\" size=\"36.000000\"/>"
                        "Draft &lt;A&amp;B&gt; \xCE\xA3"
                        "<Scale value=\"1.000000\"/><Rotation value=\"45.000000\"/>"
                        "<Opacity value=\"0.500000\"/><Location ontop=\"1\"/>"
                        "<Color b=\"1.000000\" r=\"0.000000\" g=\"0.501961\"/>"
                        "<Alignment unit=\"1\" horizvalue=\"72.000000\" vertvalue=\"-144.000000\" "
                        "horizalign=\"0\" vertalign=\"0\"/>"
                        "<Appearance onscreen=\"1\" onprint=\"1\" fixedprint=\"1\"/>"
                        "<PageRange end=\"-1\" start=\"-1\" even=\"1\" odd=\"1\" />"
                        "</WatermarkSettings>"));

  WatermarkStampSettings image;
  image.scale = 1.5f;
  image.opacity = 1;
  // A path turns the document into the image form: SourceFile takes the place of the font and the
  // text, and neither the path nor the font name passed in appears in it. Fields left unset are
  // written as zeros.
  image.imagePath = u"/tmp/logo.bmp";
  image.horizAlign = 0;
  image.vertAlign = 2;
  EXPECT_EQ(CPF_Watermark::BuildSettingsXml(image, "ignored").c_str(),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                        "<WatermarkSettings version = \"8.0\">"
                        "<SourceFile name=\"CurrentImage\" type=\"\"/>"
                        "<Scale value=\"1.500000\"/><Rotation value=\"0.000000\"/>"
                        "<Opacity value=\"1.000000\"/><Location ontop=\"1\"/>"
                        "<Color b=\"0.000000\" r=\"0.000000\" g=\"0.000000\"/>"
                        "<Alignment unit=\"1\" horizvalue=\"0.000000\" vertvalue=\"0.000000\" "
                        "horizalign=\"0\" vertalign=\"0\"/>"
                        "<Appearance onscreen=\"1\" onprint=\"1\" fixedprint=\"1\"/>"
                        "<PageRange end=\"-1\" start=\"-1\" even=\"1\" odd=\"1\" />"
                        "</WatermarkSettings>"));
}

TEST(StampSettingsDocuments, HeaderFooterGolden) {
  HeadFootStampSettings s;
  s.fontSize = 10;
  // Margins go in as millimetres and come out as points with one decimal. Left 20 mm is 56.7. The
  // top also takes in 2 mm and one font size: 12 / 25.4 * 72 + 10 = 44.0. The bottom takes in a
  // line of 1.2 font sizes: 14.2 + 12 = 26.2.
  s.top = 10;
  s.left = 20;
  s.right = 15;
  s.bottom = 5;
  s.color = 0x00336699;  // blue 0x33, green 0x66, red 0x99
  s.pageIndexFormat = 7;
  // The leading space and the CR LF below are written as character references, since XML readers
  // may trim or normalise plain ones. Spaces inside the text stay plain.
  s.headLeft = u" Page <<page 1>>";
  s.footRight = u"<<CompanyName>> \u6587\r\n<<mm/dd/yyyy>>";
  EXPECT_EQ(HeadFootStamper::BuildSettingsXml(s, "Helvetica").c_str(),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                        "<HeaderFooterSettings version=\"8.0\">"
                        "<Font name=\"Helvetica\" size=\"10\" />"
                        "<Color b=\"0.2\" r=\"0.6\" g=\"0.4\" />"
                        "<Margin top=\"44.0\" left=\"56.7\" right=\"42.5\" bottom=\"26.2\" />"
                        "<Appearance shrink=\"0\" fixedprint=\"0\" />"
                        "<PageRange end=\"-1\" start=\"-1\" even=\"1\" odd=\"1\" />"
                        "<Page offset=\"0\"><PageIndex format=\"7\" /></Page>"
                        "<Date><Month format=\"1\" />/<Day format=\"1\" /><Year format=\"0\" /></Date>"
                        "<Header><Left>&#x20;Page &lt;&lt;page 1&gt;&gt;</Left><Center></Center>"
                        "<Right></Right></Header>"
                        "<Footer><Left></Left><Center></Center><Right>&lt;&lt;CompanyName&gt;&gt; "
                        "\xE6\x96\x87&#x0D;&#x0A;&lt;&lt;mm/dd/yyyy&gt;&gt;</Right></Footer>"
                        "</HeaderFooterSettings>"));
}

// ---------------------------------------------------------------------------
// Dates.

TEST(StampDates, OffsetOfTheMomentWithAndWithoutDaylightSaving) {
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  struct Case {
    const char* zone;
    time_t moment;
    const char* withOffset;
  };
  // 15 January and 15 July 2024, 12:00:00 UTC.
  const time_t winter = 1705320000;
  const time_t summer = 1721044800;
  // The offset has to be that of the given moment, not of today: Berlin is at +01 in January and
  // +02 in July. New York covers negative offsets and Kolkata an offset that is not in whole
  // hours.
  const Case cases[] = {
      {"UTC", winter, "D:20240115120000Z00'00'"},
      {"Europe/Berlin", winter, "D:20240115130000+01'00'"},
      {"Europe/Berlin", summer, "D:20240715140000+02'00'"},
      {"America/New_York", winter, "D:20240115070000-05'00'"},
      {"America/New_York", summer, "D:20240715080000-04'00'"},
      {"Asia/Kolkata", summer, "D:20240715173000+05'30'"},
  };
  for (const Case& c : cases) {
    fvtest::ScopedEnv tz("TZ", c.zone);
    EXPECT_EQ(FormatPdfDate(TRUE, c.moment).c_str(), std::string(c.withOffset)) << c.zone;
    // With FALSE the time stays in UTC and ends in Z, whatever zone is set.
    EXPECT_EQ(FormatPdfDate(FALSE, c.moment).c_str(),
              std::string(c.moment == winter ? "D:20240115120000Z" : "D:20240715120000Z"));
  }
}

TEST(StampDates, DateTokenUsesTheLocalDate) {
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  // 5 March 2024 23:30 UTC is already 6 March in Tokyo and still 5 March in
  // New York.
  const time_t moment = 1709681400;
  fvtest::ScopedEnv tokyo("TZ", "Asia/Tokyo");
  EXPECT_EQ(HeadFootStamper::ExpandTemplate(u"<<mm/dd/yyyy>>", 1, moment), u"03/06/2024");
  // Set on top of the Tokyo zone, which is still in scope. New York is five hours behind UTC, so
  // it is 18:30 on 5 March there.
  fvtest::ScopedEnv newYork("TZ", "America/New_York");
  EXPECT_EQ(HeadFootStamper::ExpandTemplate(u"<<mm/dd/yyyy>>", 1, moment), u"03/05/2024");
}

TEST(StampTemplates, TokensAreExpandedForThePage) {
  const time_t moment = 1709640000;  // 5 March 2024, noon UTC
  fvtest::ScopedEnv tz("TZ", "UTC");
  // The token stands for the word and the number together, which is why "Page <<page 1>>" gives
  // "Page page 3".
  EXPECT_EQ(HeadFootStamper::ExpandTemplate(u"Page <<page 1>>", 3, moment), u"Page page 3");
  EXPECT_EQ(HeadFootStamper::ExpandTemplate(u"<<page 1>>/<<page 1>>", 12, moment),
            u"page 12/page 12");
  EXPECT_EQ(HeadFootStamper::ExpandTemplate(u"(c) <<CompanyName>> <<mm/dd/yyyy>>", 1, moment),
            u"(c) Quillon 03/05/2024");
  // Tokens match with case and need their closing brackets. Otherwise they stay in the text as
  // typed.
  EXPECT_EQ(HeadFootStamper::ExpandTemplate(u"<<Page 1>> <<page 1", 2, moment),
            u"<<Page 1>> <<page 1");
}

// ---------------------------------------------------------------------------
// Layers.

// A stamp of a grey square, to look at the layer handling alone.
class SquareStamp : public CPF_PageFormat {
 public:
  // The name given to the base class becomes the Name of the layer group. Layer 1 puts the stamp
  // behind the page content and 2 in front of it.
  SquareStamp(CPDF_Document* doc, int layer) : CPF_PageFormat(doc, "Square"), m_Layer(layer) {}
  int GetLayer() override { return m_Layer; }
  const FXC_PAGE_RANGE& GetPageRange() override { return m_Range; }
  BOOL BuildStamp(CPDF_FormObject* form, CPDF_Page* page) override {
    CPDF_Dictionary* dict = form->m_pForm->GetFormDict();
    dict->SetAtRect("BBox", CFX_FloatRect(0, 0, 10, 10));
    CPDF_Stream* stream = form->m_pForm->GetFormStream();
    const char kSquare[] = "0.5 g 0 0 10 10 re f";
    stream->SetData(reinterpret_cast<const BYTE*>(kSquare), sizeof(kSquare) - 1);
    return 1;
  }
  FXC_PAGE_RANGE m_Range;

 private:
  int m_Layer;
};

TEST(StampLayers, GroupMembershipAndPropertiesOfAFreshDocument) {
  auto doc = NewDocument(2);
  SquareStamp stamp(doc.get(), 2);
  ASSERT_TRUE(stamp.StampDocument());
  CPDF_Dictionary* group = stamp.GetLayerGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetString("Type"), "OCG");
  EXPECT_EQ(group->GetUnicodeText("Name"), CFX_WideString(u"Square"));
  CPDF_Dictionary* usage = group->GetDict("Usage");
  ASSERT_NE(usage, nullptr);
  EXPECT_EQ(usage->GetDict("PageElement")->GetString("Subtype"), "FG");
  EXPECT_EQ(usage->GetDict("Print")->GetString("PrintState"), "ON");
  EXPECT_EQ(usage->GetDict("View")->GetString("ViewState"), "ON");
  EXPECT_EQ(usage->GetDict("Export")->GetString("ExportState"), "ON");

  // A form does not point at the group itself but at this membership dictionary, an indirect
  // object that all forms can share. Its OCGs entry is compared by pointer: it has to be the same
  // group, not a copy.
  CPDF_Dictionary* membership =
      doc->GetIndirectObject(stamp.GetMembershipObjNum())->AsDictionary();
  ASSERT_NE(membership, nullptr);
  EXPECT_EQ(membership->GetString("Type"), "OCMD");
  EXPECT_EQ(membership->GetDict("OCGs"), group);

  CPDF_Dictionary* properties = doc->GetRoot()->GetDict("OCProperties");
  ASSERT_NE(properties, nullptr);
  ASSERT_EQ(properties->GetArray("OCGs")->GetCount(), 1u);
  CPDF_Dictionary* config = properties->GetDict("D");
  EXPECT_EQ(config->GetArray("ON")->GetDict(0), group);
  // Order and RBGroups are present but empty. A group that Order does not list is not offered in a
  // reader's layer panel.
  EXPECT_EQ(config->GetArray("Order")->GetCount(), 0u);
  EXPECT_EQ(config->GetArray("RBGroups")->GetCount(), 0u);
  CPDF_Array* applications = config->GetArray("AS");
  ASSERT_EQ(applications->GetCount(), 3u);
  const char* events[] = {"View", "Print", "Export"};
  // Each entry ties one event to the usage category of the same name, so a reader takes the state
  // from the ViewState, PrintState or ExportState checked above.
  for (DWORD i = 0; i < 3; ++i) {
    CPDF_Dictionary* application = applications->GetDict(i);
    EXPECT_EQ(application->GetString("Event"), events[i]);
    EXPECT_EQ(application->GetArray("Category")->GetString(0), events[i]);
    EXPECT_EQ(application->GetArray("OCGs")->GetDict(0), group);
  }
  // Every page has its form, drawn last and pointing at the membership.
  for (int i = 0; i < 2; ++i) {
    // Loaded anew from the document, so the form is found the way a reader would find it. The page
    // was blank before, so the single object is the stamp.
    CPDF_Page page;
    ASSERT_TRUE(page.Load(doc.get(), doc->GetPage(i)));
    page.ParseContent();
    ASSERT_EQ(page.CountObjects(), 1);
    auto* form = static_cast<CPDF_FormObject*>(page.GetObjectByIndex(0));
    ASSERT_EQ(form->GetType(), PDFPAGE_FORM);
    EXPECT_EQ(form->m_pForm->GetFormDict()->GetString("Subtype"), "Form");
  }
}

TEST(StampLayers, ExistingGroupsAreKeptAndEachRunAddsItsOwn) {
  auto doc = NewDocument(1);
  stamptest::AddOtherLayer(doc.get());
  // Fetched before the runs and used after them, so the counts below also need the stamp to extend
  // this dictionary in place.
  CPDF_Dictionary* config = doc->GetRoot()->GetDict("OCProperties")->GetDict("D");
  const std::string order = stamptest::Serialize(config->GetArray("Order"));
  const std::string radio = stamptest::Serialize(config->GetArray("RBGroups"));
  ASSERT_EQ(config->GetArray("AS")->GetCount(), 1u);

  for (int run = 1; run <= 2; ++run) {
    // A second SquareStamp of the same name does not take over the earlier group: two runs add two
    // groups to the one that was there, and three AS entries each.
    SquareStamp stamp(doc.get(), 1);
    ASSERT_TRUE(stamp.StampDocument());
    EXPECT_EQ(stamp.GetLayerGroup()->GetDict("Usage")->GetDict("PageElement")->GetString("Subtype"),
              "BG");
  }
  CPDF_Dictionary* properties = doc->GetRoot()->GetDict("OCProperties");
  EXPECT_EQ(properties->GetArray("OCGs")->GetCount(), 3u);
  EXPECT_EQ(config->GetArray("ON")->GetCount(), 2u);  // the other layer had no entry
  EXPECT_EQ(config->GetArray("AS")->GetCount(), 1u + 3u + 3u);
  EXPECT_EQ(stamptest::Serialize(config->GetArray("Order")), order);
  EXPECT_EQ(stamptest::Serialize(config->GetArray("RBGroups")), radio);
}

TEST(StampLayers, BackgroundGoesFirstAndForegroundLast) {
  for (int layer : {1, 2}) {
    auto doc = NewDocument(1, "0 0 1 rg 20 20 50 50 re f");
    SquareStamp stamp(doc.get(), layer);
    ASSERT_TRUE(stamp.StampDocument());
    CPDF_Page page;
    ASSERT_TRUE(page.Load(doc.get(), doc->GetPage(0)));
    page.ParseContent();
    ASSERT_EQ(page.CountObjects(), 2);
    // The page has one path of its own. Page objects are painted in order, so index 0 lies
    // underneath: the form is expected there for layer 1, and at index 1, after the path, for
    // layer 2.
    const int formIndex = layer == 1 ? 0 : 1;
    EXPECT_EQ(page.GetObjectByIndex(formIndex)->GetType(), PDFPAGE_FORM) << "layer " << layer;
    EXPECT_EQ(page.GetObjectByIndex(1 - formIndex)->GetType(), PDFPAGE_PATH) << "layer " << layer;
  }
}

TEST(StampLayers, PageRangeAndEmptyDocument) {
  auto empty = NewDocument(0);
  SquareStamp none(empty.get(), 2);
  EXPECT_TRUE(none.StampDocument());
  EXPECT_NE(none.GetLayerGroup(), nullptr);
  EXPECT_NE(none.GetMembershipObjNum(), 0u);

  struct Case {
    // The order of the fields is end, start, even, odd. Page indexes start at 0 and both ends are
    // included, so {2, 1, 1, 1} covers indexes 1 and 2; -1 means no limit. Even and odd refer to
    // page numbers, so even selects indexes 1 and 3.
    FXC_PAGE_RANGE range;
    std::vector<int> stamped;
  };
  const Case cases[] = {
      {{-1, -1, 1, 1}, {0, 1, 2, 3}},
      {{-1, -1, 1, 0}, {1, 3}},      // even page numbers
      {{-1, -1, 0, 1}, {0, 2}},      // odd page numbers
      {{2, 1, 1, 1}, {1, 2}},
      {{-1, -1, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    auto doc = NewDocument(4);
    SquareStamp stamp(doc.get(), 2);
    stamp.m_Range = c.range;
    ASSERT_TRUE(stamp.StampDocument());
    std::vector<int> stamped;
    for (int i = 0; i < 4; ++i) {
      CPDF_Page page;
      page.Load(doc.get(), doc->GetPage(i));
      page.ParseContent();
      if (page.CountObjects() > 0) stamped.push_back(i);
    }
    EXPECT_EQ(stamped, c.stamped) << c.range.end << " " << c.range.start;
  }
}

// ---------------------------------------------------------------------------
// Watermark placement.

struct Placed {
  CFX_FloatRect box;  // of the form object on the page
  // Belongs to the page kept by the caller, so it is valid only as long as that page. Null means
  // that no form was found on the page.
  CPDF_FormObject* form = nullptr;
};

// The watermark's form object on the first page after stamping.
Placed StampAndFind(CPDF_Document* doc, const WatermarkStampSettings& settings,
                    std::unique_ptr<CPDF_Page>* keep) {
  CPF_Watermark watermark(doc);
  watermark.GetSettings() = settings;
  EXPECT_TRUE(watermark.StampDocument());
  *keep = std::make_unique<CPDF_Page>();
  (*keep)->Load(doc, doc->GetPage(0));
  (*keep)->ParseContent();
  Placed placed;
  for (int i = 0; i < (*keep)->CountObjects(); ++i) {
    auto* object = (*keep)->GetObjectByIndex(i);
    if (object->GetType() == PDFPAGE_FORM) {
      placed.form = static_cast<CPDF_FormObject*>(object);
      placed.box = object->GetRect();
    }
  }
  return placed;
}

TEST(WatermarkPlacement, TextAndImageOffsetsFromTheTopLeftCorner) {
  fvtest::ScopedTempDir dir;
  const std::string image = stamptest::WriteBmp(dir.Child("logo.bmp"), 40, 20);
  // This is 2 mm in points, 2 / 25.4 * 72. Text boxes start that much below the offset, images
  // right at it.
  constexpr double kDrop = 5.669291338582678;
  struct Case {
    const char* name;
    bool isImage;
    float rotation;
    float pageWidth;
    float pageHeight;
    const char* line;
  };
  const Case cases[] = {
      {"text", false, 0, 612, 792, "Draft"},
      {"text rotated 90", false, 90, 612, 792, "Draft"},
      {"text on landscape", false, 0, 792, 612, "Draft"},
      {"first line only", false, 0, 612, 792, "Draft\r\nSecond line"},
      {"image", true, 0, 612, 792, nullptr},
      {"image rotated 90", true, 90, 612, 792, nullptr},
  };
  // Offsets of 254 and 508 tenths of a millimetre: 72 and 144 points.
  const float left = 72;
  const float top = 144;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = NewDocument(1, "", c.pageWidth, c.pageHeight);
    WatermarkStampSettings s = TextWatermark(c.line ? CFX_WideString::FromUTF8(c.line) : u"", left, top);
    s.rotation = c.rotation;
    if (c.isImage) {
      s.imagePath = CFX_WideString::FromUTF8(image);
      s.width = 80;
      s.height = 40;
    }
    std::unique_ptr<CPDF_Page> page;
    Placed placed = StampAndFind(doc.get(), s, &page);
    ASSERT_NE(placed.form, nullptr);
    // Measured up from the bottom of the page. On portrait paper that is 792 - 144 = 648 for an
    // image and 642.33 for text; on landscape the text is at 612 - 144 - 5.67 = 462.33.
    const double expectedTop = c.pageHeight - top - (c.isImage ? 0 : kDrop);
    // The offsets place the box around the stamp after it is turned, so left and top are the same
    // at 0 and at 90 degrees.
    EXPECT_NEAR(placed.box.left, left, 0.05);
    EXPECT_NEAR(placed.box.top, expectedTop, 0.05);
    const bool turned = c.rotation == 90;
    if (c.isImage) {
      // The size comes from width and height and not from the 40 by 20 pixels of the file. A
      // quarter turn swaps the sides.
      EXPECT_NEAR(placed.box.Width(), turned ? 40 : 80, 0.05);
      EXPECT_NEAR(placed.box.Height(), turned ? 80 : 40, 0.05);
    } else {
      // The box is as tall as 1.2 font sizes; turned, that is its width.
      EXPECT_NEAR(turned ? placed.box.Width() : placed.box.Height(), 24, 0.05);
      CPDF_Form* form = placed.form->m_pForm.get();
      ASSERT_EQ(form->CountObjects(), 1);
      auto* text = static_cast<CPDF_TextObject*>(form->GetObjectByIndex(0));
      ASSERT_EQ(text->GetType(), PDFPAGE_TEXT);
      EXPECT_EQ(text->CountChars(), 5);  // "Draft", never the second line
      // The baseline is one font size below the top of the 24-point box, which leaves 4 points
      // under it.
      EXPECT_NEAR(text->m_PosY, 24 - 20, 0.01);
    }
    CPDF_Dictionary* dict = placed.form->m_pForm->GetFormDict();
    EXPECT_TRUE(dict->KeyExist("OC"));
    CPDF_Dictionary* compound = dict->GetDict("PieceInfo")->GetDict("ADBE_CompoundType");
    EXPECT_EQ(compound->GetString("Private"), "Watermark");
    EXPECT_NE(compound->GetStream("DocSettings"), nullptr);
    // Takes Z00'00' as well as a signed offset, because this test does not set the time zone.
    EXPECT_TRUE(std::regex_match(compound->GetString("LastModified").c_str(),
                                 std::regex("D:\\d{14}(Z00|[+-]\\d\\d)'\\d\\d'")));
  }
}

TEST(WatermarkPlacement, OpacityBecomesTheFormsFillAlpha) {
  auto doc = NewDocument(1);
  WatermarkStampSettings s = TextWatermark(u"Faint", 72, 72);
  s.opacity = 0.25f;
  std::unique_ptr<CPDF_Page> page;
  Placed placed = StampAndFind(doc.get(), s, &page);
  ASSERT_NE(placed.form, nullptr);
  // Read back from the page: the alpha is in force where the form is painted, so it applies to the
  // form as a whole.
  EXPECT_NEAR(placed.form->m_GeneralState->m_FillAlpha, 0.25f, 0.001f);
}

TEST(WatermarkPlacement, NothingToDrawLeavesTheLayerWithoutForms) {
  fvtest::ScopedTempDir dir;
  const std::string notAnImage = dir.Child("broken.jpg");
  // Four bytes that do not make a JPEG: the file exists and can be read, and only the decoding
  // fails.
  ASSERT_TRUE(FXCodec_WriteFile(CFX_ByteString(notAnImage), std::vector<uint8_t>{1, 2, 3, 4}));
  struct Case {
    const char* name;
    CFX_WideString text;
    CFX_WideString path;
  };
  // Only the text before the first line break is drawn, so a text that starts with a break has
  // nothing to show even though "Second" follows.
  const Case cases[] = {
      {"empty text, no image", u"", u""},
      {"line break first", u"\r\nSecond", u""},
      {"undecodable image", u"", CFX_WideString::FromUTF8(notAnImage)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = NewDocument(2);
    WatermarkStampSettings s = TextWatermark(c.text, 10, 10);
    s.imagePath = c.path;
    s.width = s.height = 50;
    std::unique_ptr<CPDF_Page> page;
    Placed placed = StampAndFind(doc.get(), s, &page);
    EXPECT_EQ(placed.form, nullptr);
    // The layer is made whether or not a form follows. That differs from a missing image file in a
    // print job, where the module stops before the layer.
    EXPECT_EQ(doc->GetRoot()->GetDict("OCProperties")->GetArray("OCGs")->GetCount(), 1u);
  }
}

// ---------------------------------------------------------------------------
// Headers and footers.

TEST(HeadFootStamping, ElementsFormsSettingsAndPaintingStreams) {
  auto doc = NewDocument(10, "0 0 1 rg 100 100 50 50 re f");
  HeadFootStampSettings s;
  s.fontFace = u"Arial";
  s.fontSize = 10;
  s.top = s.bottom = s.left = s.right = 10;
  s.color = 0;
  s.headLeft = u"Report";
  s.footCenter = u"Page <<page 1>>";
  // The stamper works on the caller's settings through the pointer, so they must outlive it, and
  // it changes them. Each element takes the next number: 1 and 2 on the first page, 3 and 4 on the
  // second. After 10 pages with 2 elements pageIndexFormat has gone from 1 to 21.
  HeadFootStamper stamper(doc.get(), &s);
  ASSERT_TRUE(stamper.StampDocument());
  EXPECT_EQ(s.pageIndexFormat, 21);

  std::vector<int> formats;
  for (int i = 0; i < 10; ++i) {
    auto forms = StampForms(doc.get(), i, "Header");
    ASSERT_EQ(forms.size(), 2u) << "page " << i;
    for (const auto& form : forms) {
      EXPECT_TRUE(form.dict->KeyExist("OC"));
      EXPECT_EQ(form.dict->GetDict("OC")->GetObjNum(), stamper.GetMembershipObjNum());
      std::smatch m;
      ASSERT_TRUE(std::regex_search(form.settings, m, std::regex("<PageIndex format=\"(\\d+)\" />")));
      formats.push_back(std::stoi(m[1]));
    }
    // The original content stays first, inside q ... Q, and each element is
    // painted by its own stream after it.
    const std::string content = stamptest::PageContent(doc.get(), i);
    // The q and Q around the old content keep colours and transforms set there from reaching the
    // stamps.
    EXPECT_TRUE(std::regex_search(
        content, std::regex("^q\n0 0 1 rg 100 100 50 50 re f\nQ\nq /GS1 gs /Fm1 Do Q\n"
                            "\nq /GS1 gs /Fm2 Do Q\n$")))
        << content;
  }
  std::vector<int> expected;
  for (int i = 1; i <= 20; ++i) expected.push_back(i);
  EXPECT_EQ(formats, expected);

  // The group is found again by a second run: no new group, no /OC.
  HeadFootStampSettings again = s;
  again.pageIndexFormat = 1;
  HeadFootStamper second(doc.get(), &again);
  ASSERT_TRUE(second.StampDocument());
  // The forms of a second run join no membership: the number stays 0 and they have no OC entry. Of
  // the four forms on the page the last two come from this run, so forms[2] is the first of them.
  EXPECT_EQ(second.GetMembershipObjNum(), 0u);
  EXPECT_EQ(second.GetLayerGroup(), stamper.GetLayerGroup());
  auto forms = StampForms(doc.get(), 0, "Header");
  ASSERT_EQ(forms.size(), 4u);
  EXPECT_FALSE(forms[2].dict->KeyExist("OC"));
  EXPECT_EQ(doc->GetRoot()->GetDict("OCProperties")->GetArray("OCGs")->GetCount(), 1u);
}

TEST(HeadFootStamping, LayoutOfLinesAtTheSixPositions) {
  auto doc = NewDocument(3);
  HeadFootStampSettings s;
  s.fontFace = u"Arial";
  s.fontSize = 12;
  s.top = 10;
  s.bottom = 15;
  s.left = 20;
  s.right = 25;
  s.headLeft = u"A";
  s.headCenter = u"Page <<page 1>>";
  s.headRight = u"Right";
  s.footLeft = u"one\r\ntwo";
  HeadFootStamper stamper(doc.get(), &s);
  ASSERT_TRUE(stamper.StampDocument());
  const double mm = 72 / 25.4;
  // Two of the six templates are empty and make no form. The rest follow the order head left, head
  // centre, head right, foot left, which the indexes passed to textsOf rely on.
  auto forms = StampForms(doc.get(), 2, "Header");
  ASSERT_EQ(forms.size(), 4u);
  // The pointers returned belong to the parsed forms, so forms has to stay alive while they are
  // used. The cast assumes that these forms contain only text objects.
  auto textsOf = [&](size_t index) {
    std::vector<CPDF_TextObject*> texts;
    for (int i = 0; i < forms[index].form->CountObjects(); ++i)
      texts.push_back(static_cast<CPDF_TextObject*>(forms[index].form->GetObjectByIndex(i)));
    return texts;
  };
  // The baseline is 2 mm and one font size below the 10 mm margin: 792 - 34.02 - 12 = 745.98.
  const double headY = 792 - 12 * mm - 12;
  auto left = textsOf(0);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(left[0]->m_PosX, 20 * mm, 0.01);
  EXPECT_NEAR(left[0]->m_PosY, headY, 0.01);
  auto center = textsOf(1);
  ASSERT_EQ(center.size(), 1u);
  EXPECT_EQ(center[0]->CountChars(), 11);  // "Page page 3"
  const double centerWidth = center[0]->m_Right - center[0]->m_Left;
  EXPECT_NEAR(center[0]->m_PosX + centerWidth / 2, 306, 1.0);
  auto right = textsOf(2);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NEAR(right[0]->m_Right, 612 - 25 * mm, 1.0);
  auto foot = textsOf(3);
  ASSERT_EQ(foot.size(), 2u);
  // The first line is given a height of 1.2 font sizes above the margin, so its baseline is at
  // 42.52 + 14.4 - 12 = 44.92. The second baseline is one font size further down, at 32.92.
  EXPECT_NEAR(foot[0]->m_PosY, 15 * mm + 12 * 1.2 - 12, 0.01);
  EXPECT_NEAR(foot[1]->m_PosY, 15 * mm + 12 * 1.2 - 24, 0.01);
}

TEST(HeadFootStamping, PageWithoutOwnResourcesGetsACopyOfTheInheritedOnes) {
  auto doc = stamptest::DocumentWithInheritedResources();
  HeadFootStampSettings s;
  s.fontFace = u"Arial";
  s.headCenter = u"Title";
  HeadFootStamper stamper(doc.get(), &s);
  ASSERT_TRUE(stamper.StampDocument());
  CPDF_Dictionary* page = doc->GetPage(0);
  // A page's own Resources replace the inherited ones entirely. Without a copy of the inherited
  // fonts the page would lose those that its content uses.
  CPDF_Dictionary* own = page->GetDict("Resources");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->GetDict("Font")->GetElement("Inherited"), nullptr);
  EXPECT_EQ(own->GetDict("XObject")->GetCount(), 1u);
  // The parent's dictionary did not change.
  CPDF_Dictionary* parent = page->GetDict("Parent")->GetDict("Resources");
  // A form added to the shared dictionary instead would reach every page that inherits from it.
  EXPECT_EQ(parent->GetDict("XObject"), nullptr);
}

// ---------------------------------------------------------------------------
// The written file.

TEST(StampedFile, GreekAndChineseTextReachOtherReaders) {
  // The file is judged by other programs, so a mistake made alike in the writing and reading code
  // used here cannot hide.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  fvtest::ScopedTempDir dir;
  auto doc = NewDocument(3);
  HeadFootStampSettings hf;
  hf.fontFace = u"Arial";
  hf.fontSize = 11;
  hf.top = hf.bottom = hf.left = hf.right = 15;
  hf.headLeft = u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC";  // Ελληνικά
  hf.footRight = u"\u7B2C <<page 1>> \u9875";                          // 第 page N 页
  ASSERT_TRUE(HeadFootStamper(doc.get(), &hf).StampDocument());
  CPF_Watermark watermark(doc.get());
  watermark.GetSettings() = TextWatermark(u"\u6837\u672C \u0394\u03B5\u03AF\u03B3\u03BC\u03B1", 72, 300);
  ASSERT_TRUE(watermark.StampDocument());

  const std::string path = dir.Child("stamped.pdf");
  ASSERT_TRUE(CPDF_Creator(doc.get()).Create(path.c_str()));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
  const std::string text = fvtest::PdfToText(path).output;
  EXPECT_NE(text.find("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"),
            std::string::npos)
      << text;
  // Pages 1 and 3 show that the token is expanded for each page, and inside Chinese text.
  for (const char* footer : {"\xE7\xAC\xAC page 1 \xE9\xA1\xB5", "\xE7\xAC\xAC page 3 \xE9\xA1\xB5"})
    EXPECT_NE(text.find(footer), std::string::npos) << text;
  EXPECT_NE(text.find("\xE6\xA0\xB7\xE6\x9C\xAC \xCE\x94\xCE\xB5\xCE\xAF\xCE\xB3\xCE\xBC\xCE\xB1"),
            std::string::npos)
      << text;
  // None of the stamped texts has a question mark, so one in the output would point to a character
  // lost in conversion.
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
  // Every font is embedded.
  const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", path});
  // pdffonts prints yes or no for embedded, subset and Unicode map. The search covers all three
  // columns, so every font has to be a subset with such a map as well.
  EXPECT_EQ(fonts.output.find(" no "), std::string::npos) << fonts.output;
}

}  // namespace
