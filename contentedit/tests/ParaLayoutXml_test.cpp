#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/tests/ContentWriterSupport.h"
#include "engine/pdf/CPDF_Name.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using writertest::MakePage;
using writertest::StreamBody;
using writertest::TestPage;

std::string Data(CPDF_Stream* s) {
  CPDF_StreamAcc acc;
  if (!s || !acc.LoadAllData(s)) return "";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

std::string RectText(const CFX_FloatRect& r) {
  char text[128];
  std::snprintf(text, sizeof text, "%g %g %g %g", r.left, r.bottom, r.right, r.top);
  return text;
}

TEST(ParaLayoutXml, WritesTheDocumentsAndReadsThemBack) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  TestPage t = MakePage("");
  CPDF_Dictionary* page = t.PageDict();
  const std::vector<CFX_FloatRect> rects = {CFX_FloatRect(10, 30, 20, 40), CFX_FloatRect(-1.5f, 0, 1e6f, 2)};
  WriteParaInfoOfPage(t.doc, page, rects);
  CPDF_Stream* info = page->GetStream("xmlParaInfo");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetDict()->GetString("Type"), "xmlParaInfo");
  EXPECT_EQ(info->GetDict()->GetString("SubType"), "XML");
  const std::string xml = Data(info);
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><xmlParaInfo>", 0), 0u) << xml;
  EXPECT_NE(xml.find("Rect=\"10.000000,30.000000,20.000000,40.000000;-1.500000,0.000000,1000000.000000,2.000000;\""),
            std::string::npos)
      << xml;
  std::vector<CFX_FloatRect> back;
  ReadParaInfo(page, back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(RectText(back[0]), "10 30 20 40");
  EXPECT_EQ(RectText(back[1]), "-1.5 0 1e+06 2");

  ParaLinkList links = {{{7, 3, CFX_FloatRect(1, 2, 3, 4)}, {7, 4, CFX_FloatRect(5, 6, 7, 8)}}, {}};
  WriteParaLinks(t.doc, page, links);
  const std::string linkXml = Data(page->GetStream("xmlParaLinks"));
  // An empty group is written as an element with an empty Rect and dropped on reading.
  EXPECT_NE(linkXml.find("Rect=\"\""), std::string::npos) << linkXml;
  ParaLinkList read;
  ReadParaLinks(page, read);
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(read[0].size(), 2u);
  EXPECT_EQ(read[0][1].ref, 0u);
  EXPECT_EQ(read[0][1].paraId, -1);
  EXPECT_EQ(RectText(read[0][1].rect), "5 6 7 8");

  fvtest::ScopedTempDir dir;
  for (const std::string& doc : {xml, linkXml}) {
    const std::string path = dir.Child("para.xml");
    std::ofstream(path, std::ios::binary) << doc;
    fvtest::ToolResult r = fvtest::RunTool({"xmllint", "--noout", path});
    EXPECT_EQ(r.status, 0) << r.output << doc;
  }
}

TEST(ParaLayoutXml, ReadsStoredStreamsOfEveryForm) {
  const struct {
    const char* name;
    std::string xml;
    std::vector<std::string> rects;
  } cases[] = {
      {"long element form", "<xmlParaInfo><RectsInfo Rect=\"1,2,3,4;5,6,7,8;\"></RectsInfo></xmlParaInfo>",
       {"1 2 3 4", "5 6 7 8"}},
      {"short form, declaration, further children ignored",
       "<?xml version=\"1.0\"?><xmlParaInfo><RectsInfo Rect=\"1,2,3,4;\"/><RectsInfo Rect=\"9,9,9,9;\"/></xmlParaInfo>",
       {"1 2 3 4"}},
      {"no final semicolon loses the last rectangle", "<a><b Rect=\"1,2,3,4;5,6,7,8\"/></a>", {"1 2 3 4"}},
      {"a number that does not parse reads as 0", "<a><b Rect=\"x,2, 3,+4;\"/></a>", {"0 2 3 4"}},
      {"a non-finite number empties the stream", "<a><b Rect=\"1,2,3,4;1,2,inf,4;\"/></a>", {}},
      {"an overflowing number empties the stream", "<a><b Rect=\"1,2,3,1e999;\"/></a>", {}},
      {"not XML", "Rect=\"1,2,3,4;\"", {}},
      {"no child", "<xmlParaInfo/>", {}},
      {"more than 1 MiB", "<a><b Rect=\"1,2,3,4;\"/>" + std::string(1024 * 1024, ' ') + "</a>", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestPage t = MakePage("");
    auto* s = new CPDF_Stream(reinterpret_cast<const BYTE*>(c.xml.data()), static_cast<DWORD>(c.xml.size()), nullptr);
    t.PageDict()->SetAtReference("xmlParaInfo", t.doc, t.doc->AddIndirectObject(s));
    std::vector<CFX_FloatRect> rects;
    ReadParaInfo(t.PageDict(), rects);
    std::vector<std::string> got;
    for (const CFX_FloatRect& r : rects) got.push_back(RectText(r));
    EXPECT_EQ(got, c.rects);
  }
}

TEST(ParaLayoutXml, ValueThatIsNotAStreamCountsAsAbsentAndIsReplaced) {
  TestPage t = MakePage("");
  t.PageDict()->SetAtName("xmlParaInfo", "Bogus");
  std::vector<CFX_FloatRect> rects;
  ReadParaInfo(t.PageDict(), rects);
  EXPECT_TRUE(rects.empty());
  EXPECT_FALSE(GetParaXmlStream(t.doc, t.PageDict(), "xmlParaInfo", false));
  WriteParaInfoOfPage(t.doc, t.PageDict(), {CFX_FloatRect(1, 2, 3, 4)});
  ReadParaInfo(t.PageDict(), rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(t.PageDict()->GetElement("xmlParaInfo")->IsReference());
}

TEST(ParaLayoutXml, MergeMovesStoredRectanglesIntoTheNewGroup) {
  TestPage t = MakePage("");
  const CFX_FloatRect a(0, 0, 10, 10), b(20, 0, 30, 10), c(40, 0, 50, 10), d(60, 0, 70, 10);
  WriteParaLinks(t.doc, t.PageDict(), {{{0, -1, a}, {0, -1, b}}, {{0, -1, c}}});
  // b (within the tolerance) and c go to the new group; the old second group
  // stays as an empty element and is dropped on the next read.
  MergeParaLinks(t.doc, t.PageDict(), {{{0, 1, CFX_FloatRect(20.0005f, 0, 30, 10)}, {0, 2, c}, {0, 3, d}}});
  const std::string xml = Data(t.PageDict()->GetStream("xmlParaLinks"));
  EXPECT_NE(xml.find("Rect=\"\""), std::string::npos) << xml;
  ParaLinkList read;
  ReadParaLinks(t.PageDict(), read);
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(read[0].size(), 1u);
  EXPECT_EQ(RectText(read[0][0].rect), "0 0 10 10");
  ASSERT_EQ(read[1].size(), 3u);
  EXPECT_EQ(RectText(read[1][2].rect), "60 0 70 10");
  EXPECT_TRUE(ParaRectsEqual(a, CFX_FloatRect(0.0009f, 0, 10, 10), 0.001f));
  EXPECT_FALSE(ParaRectsEqual(a, CFX_FloatRect(0.001f, 0, 10, 10), 0.001f));
}

}  // namespace
