// Annotation objects of document scripts in documents opened in the
// editor: every property read and written over code-built annotations of
// each type, delay mode, addAnnot, destroyed and deleted annotations, the
// Document's page queries, and what we saved read back by qpdf.

#include <gtest/gtest.h>

#include <QJsonArray>

#include <algorithm>
#include <map>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotHandler.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/core/CPE_AppImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "js/document/tests/doc_scripts_support.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

using fvtest::U8;

namespace {

// Page 1: objects 4 to 19 in this order.
std::string KindsPdf() {
  // References between the entries count on this order: the text note, the ninth entry, is object
  // 12 and the Parent of the popup, the popup is object 19, and the reply's IRT points at the
  // square, object 4. The link is the fourteenth entry, so its place on the page is 13, the key
  // that getLinks is expected to give it. An entry put in anywhere but at the end shifts all of
  // this.
  return jsdoctest::AnnotPdf({{
      "<< /Subtype /Square /Rect [100 600 200 700] /NM (sq) /C [1 0 0] /IC [0 0 1] /BS << /S /D /D "
      "[3 2] /W 2 >> "
      "/F 4 /T (Ann) /Contents (Square) /CreationDate (D:20260101120000Z) /M "
      "(D:20260102120000+01'00') >>",
      "<< /Subtype /Circle /Rect [300 600 360 660] /NM (ci) /BS << /W 5 >> /IC [] >>",
      "<< /Subtype /Line /Rect [0 0 200 240] /L [10 20 110 220] /NM (ln) /LE [/Circle /Square] /LL "
      "5 >>",
      "<< /Subtype /Ink /Rect [0 0 100 100] /InkList [[10 10 20 20] [30 30 40 40]] /NM (ink) >>",
      "<< /Subtype /Polygon /Rect [0 0 60 60] /Vertices [10 10 50 10 30 40] /NM (pg) /BS << /W 1 "
      ">> >>",
      "<< /Subtype /PolyLine /Rect [0 0 60 60] /Vertices [10 10 50 10] /NM (pl) /LE [/None "
      "/OpenArrow] >>",
      "<< /Subtype /Highlight /Rect [100 100 200 120] /QuadPoints [100 120 200 120 100 100 200 "
      "100] /NM (hl) "
      "/C [1 1 0] >>",
      "<< /Subtype /Caret /Rect [300 300 320 310] /NM (ca) /Sy /P >>",
      "<< /Subtype /Text /Rect [10 10 30 30] /NM (tx) /Popup 19 0 R >>",
      "<< /Subtype /FileAttachment /Rect [50 50 70 70] /NM (fa) >>",
      "<< /Subtype /FreeText /Rect [400 100 500 150] /NM (ft) /DA (/Helv 9 Tf 0.5 g) /Q 1 /CL [1 2 "
      "3 4] >>",
      "<< /Subtype /Sound /Rect [80 80 100 100] /NM (snd) >>",
      "<< /Subtype /Stamp /Rect [200 200 300 250] /Name /Approved /NM (st) >>",
      "<< /Subtype /Link /Rect [10 700 100 720] /NM (lk) /BS << /W 3 >> >>",
      "<< /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /RT /R /NM (re) /Contents (Reply) >>",
      "<< /Subtype /Popup /Rect [100 100 300 200] /Parent 12 0 R /Open true >>",
  }});
}

// A null stream gives an empty vector, so an annotation that had no appearance yet can be compared
// with the one it gets later.
std::vector<BYTE> StreamBytes(CPDF_Stream* pStream) {
  std::vector<BYTE> bytes;
  if (pStream) pStream->GetRawData(&bytes);
  return bytes;
}

// The pixels that are not white inside each annotation's rectangle when
// the annotations of the saved file's pages are drawn alone (72 dpi), by
// "NM".
std::map<std::string, int> InkPerAnnotation(const std::string& path) {
  std::map<std::string, int> ink;
  CPDF_Parser parser;
  // A file that cannot be parsed gives an empty map; the caller then fails on the first name it
  // looks up.
  if (parser.StartParse(path.c_str()) != 0 || !parser.GetDocument()) return ink;
  CPDF_Document* pDoc = parser.GetDocument();
  for (int p = 0; p < pDoc->GetPageCount(); ++p) {
    CPDF_Page page;
    if (!page.Load(pDoc, pDoc->GetPage(p), TRUE)) continue;
    // Flips the y axis, since PDF pages count upwards and the bitmap downwards: page y 700 lands
    // on row 800 - 700 = 100. The sizes fit the 600 by 800 pages that the tests build.
    const CFX_Matrix toDevice(1, 0, 0, -1, 0, 800);
    CPDF_Array* pAnnots = pDoc->GetPage(p)->GetArray("Annots");
    for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
      CPDF_Dictionary* pDict = pAnnots->GetDict(i);
      if (!pDict || pDict->GetString("Subtype") == "Popup") continue;
      // Each annotation gets a fresh white bitmap, so the ink of a neighbour that overlaps it is
      // never counted as its own.
      CFX_FxgeDevice device;
      device.Create(600, 800, FXDIB_Rgb32);
      device.GetBitmap()->Clear(0xFFFFFFFF);
      CPDF_Annot annot(pDict, pDoc);
      annot.DrawAppearance(&page, &device, &toDevice, CPDF_Annot::Normal, nullptr);
      CFX_FloatRect rect = pDict->GetRect("Rect");
      rect.Normalize();
      int count = 0;
      // The rectangle is clamped to the bitmap and its far edges are included. For a Rect of 10,
      // 20, 110, 220 the rows run from 800 - 220 = 580 to 800 - 20 = 780 and the columns from 10
      // to 110.
      for (int y = std::max(0, static_cast<int>(800 - rect.top));
           y < std::min(800, static_cast<int>(800 - rect.bottom) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(rect.left));
             x < std::min(600, static_cast<int>(rect.right) + 1); ++x)
          if ((device.GetBitmap()->GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
      // The map has one entry per name over all pages, so a name used twice keeps the count of the
      // later annotation. Names must be unique in a file measured this way.
      ink[fvtest::U8(pDict->GetUnicodeText("NM"))] = count;
    }
  }
  return ink;
}

// Squares whose appearance regenerations are counted.
int g_Regenerations = 0;

// Resetting the appearance only counts and draws nothing, so tests that use this class can judge
// the number of regenerations and the dictionary values, but not the look of the annotation. The
// inherited constructors let the handler build it like any markup annotation.
class CountedSquare : public CPDE_MarkupAnnot {
 public:
  using CPDE_MarkupAnnot::CPDE_MarkupAnnot;
  CFX_ByteString GetType() override { return "Square"; }
  void ResetAppearance() override { ++g_Regenerations; }
};

// Registered for the type "Square" before a document is opened, it makes the squares of that
// document CountedSquare objects, which is how the script calls reach the counter. The yes answers
// put no limit on answering, moving or resizing.
class CountingSquareHandler : public CPDE_MarkupAnnotHandler {
 public:
  explicit CountingSquareHandler(IPDE_App* pApp) : CPDE_MarkupAnnotHandler(pApp) {}
  int CanAnswer(CReader_Annot*) override { return 1; }
  int IsDesignMode(const CFX_ByteString&) override { return 1; }
  int CanMove(const CFX_ByteString&) override { return 1; }
  int CanResize(const CFX_ByteString&) override { return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "Square"; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Square"; }
  CReader_Annot* NewAnnot(CPDF_Annot* p, IPDE_PEPage* pPage) override {
    return new CountedSquare(p, pPage);
  }
  // Pairs with the new in NewAnnot. Since annotations are released through the handler, it has to
  // live longer than the pages that hold them.
  void ReleaseAnnot(CReader_Annot* p) override { delete p; }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString&) override {
    return title = u"Square";
  }
};

// One script expression and the text it must evaluate to. A refused call or access is expected as
// "ERR " followed by the object and member, such as "ERR Annotation.dash".
struct Case {
  const char* expr;
  const char* result;
};

class AnnotationScripts : public jsdoctest::DocScriptsTest {
 protected:
  void RunCases(IPDE_PEDocument* pDoc, const std::vector<Case>& cases) {
    // The cases run in order on one open document, so a write in one row is seen by the rows after
    // it. A failed row does not stop the others, and its expression is printed with the failure.
    for (const Case& c : cases) EXPECT_EQ(Eval(pDoc, c.expr), c.result) << c.expr;
  }
};

}  // namespace

TEST_F(AnnotationScripts, PropertiesReadByTypeFromTheDictionary) {
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  // Some expected values are converted on the way out. Rectangles read as left, top, right,
  // bottom, so the square's Rect 100 600 200 700 gives 100,700,200,600. The time 12:00 at +01:00
  // reads as 11:00 UTC. An empty IC array reads as the transparent colour "T", and an opacity that
  // is not in the dictionary reads as 0. The row with toString counts its calls and expects
  // exactly one conversion of the box name.
  RunCases(
      pDoc,
      {
          {"getAnnot(0,'hl').type", "Highlight"},
          {"getAnnot(0,'pl').type + getAnnot(0,'ft').type + getAnnot(0,'st').type",
           "PolyLineFreeTextStamp"},
          {"'[' + getAnnot(0,'lk').type + ']'", "[]"},
          {"getAnnot(0,'tx').alignment", "ERR Annotation.alignment"},
          {"getAnnot(0,'sq').fillColor", "RGB,0,0,1"},
          {"getAnnot(0,'sq').strokeColor", "RGB,1,0,0"},
          {"getAnnot(0,'ci').fillColor", "T"},
          {"getAnnot(0,'sq').dash", "3,2"},
          {"getAnnot(0,'tx').dash", "ERR Annotation.dash"},
          {"getAnnot(0,'ink').dash", "ERR Annotation.dash"},
          {"getAnnot(0,'sq').style + getAnnot(0,'ci').style", "DS"},
          {"getAnnot(0,'sq').borderEffectStyle + ' ' + getAnnot(0,'hl').borderEffectStyle",
           "D nothing"},
          {"typeof getAnnot(0,'sq').borderEffectIntensity", "undefined"},
          {"getAnnot(0,'ci').width + ',' + getAnnot(0,'sq').width", "5,2"},
          {"JSON.stringify(getAnnot(0,'ln').points)", "[[10,20],[110,220]]"},
          {"getAnnot(0,'ln').arrowBegin + ' ' + getAnnot(0,'ln').arrowEnd", "Circle Square"},
          {"getAnnot(0,'pl').arrowEnd", "OpenArrow"},
          {"getAnnot(0,'ci').arrowBegin", "ERR Annotation.arrowBegin"},
          {"getAnnot(0,'ln').leaderLength + ',' + getAnnot(0,'ln').leaderExtend", "5,0"},
          {"getAnnot(0,'ln').doCaption", "false"},
          {"getAnnot(0,'ink').gestures", "10,10,20,20,30,30,40,40"},
          {"getAnnot(0,'hl').quads", "100,120,200,120,100,100,200,100"},
          {"getAnnot(0,'ca').caretSymbol", "P"},
          {"getAnnot(0,'tx').noteIcon + getAnnot(0,'fa').attachIcon + getAnnot(0,'snd').soundIcon",
           "NotePushPinSpeaker"},
          {"getAnnot(0,'st').AP", "Approved"},
          {"getAnnot(0,'ft').alignment + getAnnot(0,'ft').textFont + getAnnot(0,'ft').textSize",
           "1Helv9"},
          {"getAnnot(0,'ft').callout + ' ' + getAnnot(0,'ft').lineEnding", "1,2,3,4 None"},
          {"getAnnot(0,'tx').point", "10,10"},
          {"getAnnot(0,'sq').point", "ERR Annotation.point"},
          {"getAnnot(0,'sq').rect", "100,700,200,600"},
          {"getAnnot(0,'tx').popupOpen + ' ' + getAnnot(0,'tx').popupRect", "true 100,200,300,100"},
          {"'[' + getAnnot(0,'sq').popupRect + ']' + getAnnot(0,'sq').popupOpen", "[]false"},
          {"getAnnot(0,'fa').popupOpen", "ERR Annotation.popupOpen"},
          {"getAnnot(0,'re').inReplyTo", "sq"},
          {"getAnnot(0,'sq').inReplyTo", "ERR Annotation.inReplyTo"},
          {"getAnnot(0,'sq').creationDate.toISOString()", "2026-01-01T12:00:00.000Z"},
          {"getAnnot(0,'sq').modDate.toISOString()", "2026-01-02T11:00:00.000Z"},
          {"isNaN(getAnnot(0,'ci').creationDate.getTime()) && getAnnot(0,'ci').modDate instanceof "
           "Date",
           "true"},
          {"getAnnot(0,'sq').page + ',' + getAnnot(0,'sq').print + ',' + getAnnot(0,'sq').hidden",
           "0,true,false"},
          {"getAnnot(0,'sq').author + ':' + getAnnot(0,'sq').contents + ':' + "
           "getAnnot(0,'sq').name",
           "Ann:Square:sq"},
          {"getAnnot(0,'sq').doc.numPages", "1"},
          {"typeof getAnnot(0,'sq').lock + typeof getAnnot(0,'tx').state", "undefinedundefined"},
          {"getAnnot(0,'sq').state", "ERR Annotation.state"},
          {"getAnnot(0,'sq').opacity", "0"},
          {"getAnnot(0,'sq').type = 'Circle'", "ERR Annotation.type"},
          {"getAnnot(0,'nope')", "null"},
          {"getAnnot(1,'sq')", "ERR Document.getAnnot"},
          {"getAnnot(0,'sq','x')", "ERR Document.getAnnot"},
          {"getAnnot('0','sq')", "ERR Document.getAnnot"},
          {"getAnnots() + ' ' + getAnnot3D() + ' ' + getAnnots3D() + ' ' + getPageTransition()",
           "null null undefined undefined"},
          {"getPageNthWordQuads(0, 0)", "ERR Document.getPageNthWordQuads"},
          {"getPageBox('MediaBox', 0) + ' ' + getPageBox()", "0,800,600,0 0,800,600,0"},
          {"getPageBox('CropBox', 1)", "ERR Document.getPageBox"},
          {"(function() { var read = 0; var box = getPageBox({toString: function() { ++read; return 'ArtBox'; }}); "
           "return box + ' ' + read; })()",
           "0,800,600,0 1"},
      // Links inside the rectangle, named by their place on the page.
      {"Object.keys(getLinks(0, [0, 0, 600, 800])).join()", "13"},
      {"Object.keys(getLinks(0, {0: 0, 1: 0, 2: 600, 3: 800, length: 4.5})).join()", "13"},
      {"Object.keys(getLinks(0, [0, 0, 50, 800])).length", "0"},
      {"getLinks(0, [0, 0, 600, 800])[13].borderWidth", "3"},
      {"getLinks(0, [0, 0, 600])", "ERR Document.getLinks"},
      {"getLinks(1, [0, 0, 600, 800])", "ERR Document.getLinks"},
      {"getLinks(0)", "ERR Document.getLinks"},
      });
}

TEST_F(AnnotationScripts, PropertyWritesReachTheDictionaryAndQpdfReadsThem) {
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  // Rows build on each other here. A refused write must leave the old value, as the second quads
  // row and its read show, and some values are ignored without an error: a leaderLength of 0 or -5
  // leaves the 5 from the file, and the style 'Z' leaves D. Numbers are cut to integers where the
  // property holds integers, so the dash [3,2.7,'x'] becomes 3,2 with the text entry left out.
  RunCases(
      pDoc,
      {
          {"(a=getAnnot(0,'fa'), a.attachIcon='Tag', a.attachIcon)", "Tag"},
          {"(a=getAnnot(0,'snd'), a.soundIcon='Mic', a.soundIcon)", "Mic"},
          {"getAnnot(0,'ca').caretSymbol='X'", "ERR Annotation.caretSymbol"},
          {"(a=getAnnot(0,'ca'), a.caretSymbol='', a.caretSymbol)", "None"},
          {"getAnnot(0,'ft').callout=[1,2,3]", "ERR Annotation.callout"},
          {"(a=getAnnot(0,'ft'), a.callout=[5,6,7,8,9,10], a.callout)", "5,6,7,8,9,10"},
          {"(a=getAnnot(0,'sq'), a.rect=[10.7,200,110,100], a.rect)", "10,200,110,100"},
          {"(a=getAnnot(0,'tx'), a.point=[30,40], a.point)", "30,40"},
          {"(a=getAnnot(0,'hl'), a.quads=[[1,2],[3,4],{},[5,6]], a.quads)", "1,2,3,4,5,6"},
          {"getAnnot(0,'hl').quads=[[1,2],'x']", "ERR Annotation.quads"},
          {"getAnnot(0,'hl').quads", "1,2,3,4,5,6"},
          {"(a=getAnnot(0,'ln'), a.leaderLength=0, a.leaderLength=-5, a.leaderExtend=12, "
           "a.leaderLength + ',' + a.leaderExtend)",
           "5,12"},
          // A colour array, its own read and the color object convert.
          {"(a=getAnnot(0,'sq'), a.fillColor=['RGB',0,1,0], a.fillColor)", "RGB,0,1,0"},
          {"(a=getAnnot(0,'sq'), a.strokeColor=color.blue, a.strokeColor)", "RGB,0,0,1"},
          {"(a=getAnnot(0,'ci'), a.strokeColor=['G',0], a.strokeColor)", "RGB,0,0,0"},
          {"(a=getAnnot(0,'ci'), a.fillColor=[1,0,0], a.fillColor)", "RGB,1,0,0"},
          {"(a=getAnnot(0,'pg'), a.fillColor=['T'], a.fillColor)", "T"},
          {"(a=getAnnot(0,'sq'), a.dash=[3,2.7,'x'], a.dash)", "3,2"},
          {"(a=getAnnot(0,'ln'), a.arrowBegin='OpenArrow', a.arrowEnd='openarrow', a.arrowBegin + "
           "a.arrowEnd)",
           "OpenArrowNone"},
          {"(a=getAnnot(0,'ft'), a.lineEnding='Butt', '[' + a.lineEnding + ']')", "[Butt]"},
          {"(a=getAnnot(0,'ink'), a.gestures=[[1,2,3,4],[[5,6],[7,8]]], a.gestures)",
           "1,2,3,4,5,6,7,8"},
          {"(a=getAnnot(0,'pg'), a.vertices=[[1,2],[3,4],[5,6]], typeof a.vertices)", "undefined"},
          {"getAnnot(0,'pg').vertices=5", "ERR Annotation.vertices"},
          {"(a=getAnnot(0,'sq'), a.style='Z', a.style)", "D"},
          {"(a=getAnnot(0,'sq'), a.style='B', a.style)", "B"},
          {"(a=getAnnot(0,'ci'), a.borderEffectStyle='C', a.borderEffectIntensity=2, "
           "a.borderEffectStyle + a.borderEffectIntensity)",
           "C2"},
          {"(a=getAnnot(0,'sq'), a.opacity=0.5, a.opacity)", "0.5"},
          {"(a=getAnnot(0,'sq'), a.hidden=true, a.noView=true, a.readOnly=true, a.print=false, "
           "a.hidden + ' ' + a.print)",
           "true false"},
          {"(a=getAnnot(0,'re'), a.inReplyTo='parent', getAnnot(0,'parent').type)", "Square"},
          {"getAnnot(0,'ln').points=[[0,0],[1,1]]", "ERR Annotation.points"},
          {"(a=getAnnot(0,'ft'), a.textFont='Cour', a.textSize=12, a.textFont + a.textSize)",
           "Cour12"},
          {"(a=getAnnot(0,'st'), a.AP='Draft', a.AP)", "Draft"},
          {"(a=getAnnot(0,'ln'), a.doCaption=true, a.doCaption)", "true"},
          {"(a=getAnnot(0,'parent'), a.page=1, a.page)", "0"},
          {"getAnnot(0,'parent').page=2", "ERR Annotation.page"},
          {"getAnnot(0,'parent').lock=true", "true"},
      });
  // The square is looked up as "parent" because the row that set inReplyTo on the reply changed
  // the name of the annotation replied to. From that row on, "sq" no longer finds it.
  CPDF_Dictionary* pSquare = Dict(pDoc, 0, "parent");
  ASSERT_NE(pSquare, nullptr);
  // The file starts with F 4, the print flag. The script sets hidden (2), noView (32) and readOnly
  // (64) and clears print, which leaves 98.
  EXPECT_EQ(pSquare->GetInteger("F"), 2 | 32 | 64);
  CPDF_Array* pRect = pSquare->GetArray("Rect");
  ASSERT_NE(pRect, nullptr);
  // The script gave left, top, right, bottom as 10.7, 200, 110, 100, while the dictionary holds
  // left, bottom, right, top. So index 1 must be the bottom, 100, and index 3 the top, 200.
  EXPECT_EQ(pRect->GetNumber(1), 100);
  EXPECT_EQ(pRect->GetNumber(3), 200);

  // The saved file is read by a separate program from here on, so an error that our own writer and
  // reader share cannot hide.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string path = Save(pDoc, "written.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0) << fvtest::QpdfCheck(path).output;
  const QJsonObject square = QpdfAnnot(path, "parent");
  EXPECT_EQ(square["/IC"].toArray(), QJsonArray({0, 1, 0}));
  EXPECT_EQ(square["/C"].toArray(), QJsonArray({0, 0, 1}));
  EXPECT_EQ(square["/BS"].toObject()["/D"].toArray(), QJsonArray({3, 2}));
  // The dash array and the style are separate entries of BS: the change of style from D to B
  // leaves the dash 3, 2 from the earlier row in place.
  EXPECT_EQ(square["/BS"].toObject()["/S"].toString(), "/B");
  EXPECT_EQ(QpdfAnnot(path, "fa")["/Name"].toString(), "/Tag");
  // The empty caret symbol is stored as the empty name, which qpdf prints as a bare slash. A
  // script reads the same entry as "None".
  EXPECT_EQ(QpdfAnnot(path, "ca")["/Sy"].toString(), "/");
  EXPECT_EQ(QpdfAnnot(path, "ft")["/CL"].toArray(), QJsonArray({5, 6, 7, 8, 9, 10}));
  // Line ending names are compared with their case: 'OpenArrow' is kept, but 'openarrow' matches
  // no ending and is written as None.
  EXPECT_EQ(QpdfAnnot(path, "ln")["/LE"].toArray(), QJsonArray({"/OpenArrow", "/None"}));
  EXPECT_EQ(QpdfAnnot(path, "ln")["/LLE"].toInt(), 12);
  // The gestures value mixed a flat list of numbers with a list of points. Both forms must end up
  // as flat number lists, one per stroke.
  EXPECT_EQ(QpdfAnnot(path, "ink")["/InkList"].toArray(),
            QJsonArray({QJsonArray({1, 2, 3, 4}), QJsonArray({5, 6, 7, 8})}));
  // Scripts read the vertices back as undefined even after the write, so the dictionary is the
  // place where the write can be checked.
  EXPECT_EQ(QpdfAnnot(path, "pg")["/Vertices"].toArray(), QJsonArray({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(QpdfAnnot(path, "pg")["/IC"].toArray(), QJsonArray());
  // The value had an empty object between its second and third points; it adds no numbers, so six
  // remain.
  EXPECT_EQ(QpdfAnnot(path, "hl")["/QuadPoints"].toArray(), QJsonArray({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(QpdfAnnot(path, "ci")["/BE"].toObject()["/S"].toString(), "/C");
}

// A link's width goes into its Border array when it has one, however short,
// else into BS.
TEST_F(AnnotationScripts, ALinksBorderWidthGoesIntoItsBorderArray) {
  // The three links cover a Border array too short to hold a width, a full one, and none at all.
  // Each has a BS width of 1, which shows whether that entry was touched.
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{
      "<< /Subtype /Link /Rect [10 700 100 720] /NM (short) /Border [0 0] /BS << /W 1 >> >>",
      "<< /Subtype /Link /Rect [10 600 100 620] /NM (full) /Border [0 0 1] /BS << /W 1 >> >>",
      "<< /Subtype /Link /Rect [10 500 100 520] /NM (bs) /BS << /W 1 >> >>",
  }}));
  ASSERT_NE(pDoc, nullptr);
  // The counter n proves that the loop visited all three links. Without it, an empty result of
  // getLinks would leave the widths unwritten with no error here.
  EXPECT_EQ(Eval(pDoc, "(l = getLinks(0, [0, 0, 600, 800]), n = 0, Object.keys(l).forEach(function (k) { "
                       "l[k].borderWidth = 4; ++n; }), n)"),
            "3");
  for (const char* name : {"short", "full"}) {
    CPDF_Dictionary* pLink = Dict(pDoc, 0, name);
    ASSERT_NE(pLink, nullptr) << name;
    CPDF_Array* pBorder = pLink->GetArray("Border");
    ASSERT_NE(pBorder, nullptr) << name;
    // The width is the third element of Border, so the array of two must have grown to three. The
    // count is asserted first because the next check reads index 2.
    ASSERT_EQ(pBorder->GetCount(), 3u) << name;
    EXPECT_EQ(pBorder->GetInteger(2), 4) << name;
    // With a Border array present the BS width keeps its old 1; only the link named "bs" gets its
    // 4 there.
    EXPECT_EQ(pLink->GetDict("BS")->GetInteger("W"), 1) << name;
  }
  EXPECT_EQ(Dict(pDoc, 0, "bs")->GetDict("BS")->GetInteger("W"), 4);
}

// Point lists take objects only, [x, y] arrays giving the points; ink
// strokes replace the ink's own; a broken popup refuses reads only; an
// annotation without "NM" answers the empty name.
TEST_F(AnnotationScripts, PointListsStrokesPopupsAndUnnamedAnnotations) {
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{
      "<< /Subtype /Highlight /Rect [0 0 10 10] /QuadPoints [1 2 3 4] /NM (hl) >>",
      "<< /Subtype /Polygon /Rect [0 0 60 60] /Vertices [10 10 50 10] /NM (pg) >>",
      "<< /Subtype /Ink /Rect [0 0 100 100] /InkList [[10 10 20 20]] /NM (ink) >>",
      "<< /Subtype /Text /Rect [10 10 30 30] /NM (tx) /Popup 5 >>",
      "<< /Subtype /Square /Rect [100 100 200 200] >>",
  }}));
  ASSERT_NE(pDoc, nullptr);
  // A value that is no array, such as quads=5, counts as an empty list and clears the quads, while
  // an array with a plain number in it is refused whole. The text note has the integer 5 where a
  // popup reference belongs: reading its popup properties is refused, but the write to popupRect
  // goes through without an error.
  RunCases(pDoc, {
                     {"getAnnot(0,'hl').quads=[[5,6],7]", "ERR Annotation.quads"},
                     {"getAnnot(0,'hl').quads", "1,2,3,4"},
                     {"(a=getAnnot(0,'hl'), a.quads=[], '[' + a.quads + ']')", "[]"},
                     {"(a=getAnnot(0,'hl'), a.quads=5, '[' + a.quads + ']')", "[]"},
                     {"getAnnot(0,'pg').vertices=[[1,2],3]", "ERR Annotation.vertices"},
                     {"getAnnot(0,'ink').gestures=[[1,2],5]", "ERR Annotation.gestures"},
                     {"getAnnot(0,'ink').gestures", "10,10,20,20"},
                     // An object that is no point repeats the point before.
                     {"(a=getAnnot(0,'ink'), a.gestures=[{},[1,2],{},[3,4]], a.gestures)",
                      "0,0,1,2,1,2,3,4"},
                     {"getAnnot(0,'tx').popupOpen", "ERR Annotation.popupOpen"},
                     {"getAnnot(0,'tx').popupRect", "ERR Annotation.popupRect"},
                     {"getAnnot(0,'tx').popupRect=[1,2,3,4]", "1,2,3,4"},
                     {"getAnnot(0,'nope')", "null"},
                     {"getAnnot(0,'').type", "Square"},
                 });
  // The last gestures value was one list of points, two of them filled in by repetition, so it
  // forms a single stroke. A count of 1 also shows that the stroke from the file was replaced and
  // not kept beside the new one.
  CPDF_Array* pInk = Dict(pDoc, 0, "ink")->GetArray("InkList");
  ASSERT_NE(pInk, nullptr);
  EXPECT_EQ(pInk->GetCount(), 1u);
  // The refused vertices write must not have changed anything: the two points from the file are
  // still there as four numbers.
  EXPECT_EQ(Dict(pDoc, 0, "pg")->GetArray("Vertices")->GetCount(), 4u);
  // The accepted write to popupRect built no popup and left the odd entry as it was.
  EXPECT_EQ(Dict(pDoc, 0, "tx")->GetInteger("Popup"), 5);
}

TEST_F(AnnotationScripts, OnlyDrawingWritesRegenerateAndMarkModified) {
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  // New contents or a new author leave the modified flag clear, while a subject or a stroke colour
  // sets it. The rows for name, hidden and print write what the square already has, since its F
  // value of 4 means printed and not hidden.
  const struct {
    const char* script;
    bool bModified;
  } cases[] = {
      {"getAnnot(0,'sq').contents='x'", false},       {"getAnnot(0,'sq').author='x'", false},
      {"getAnnot(0,'sq').name='sq'", false},          {"getAnnot(0,'sq').hidden=false", false},
      {"getAnnot(0,'sq').print=true", false},         {"getAnnot(0,'sq').subject='s'", true},
      {"getAnnot(0,'sq').strokeColor=[0,1,0]", true},
  };
  for (const auto& c : cases) {
    // Cleared before each script, so the flag tells about that one write and not about an earlier
    // row.
    pDoc->ClearModified();
    EXPECT_EQ(Run(pDoc, c.script), "") << c.script;
    EXPECT_EQ(pDoc->IsModified() != 0, c.bModified) << c.script;
  }
}

// A new font or size rebuilds "DA": the font operator, then the old
// string's stroke colour, fill colour and text matrix; nothing else.
TEST_F(AnnotationScripts, FontWritesRebuildTheDefaultAppearance) {
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{
      "<< /Subtype /FreeText /Rect [0 0 100 50] /NM (gray) /DA (/Helv 9 Tf 0.5 g) >>",
      "<< /Subtype /FreeText /Rect [0 0 100 50] /NM (all) /DA (1 0 0 RG /Helv 9 Tf 0 g 1 0 0 1 5 "
      "5 Tm 2 Tz) >>",
      "<< /Subtype /FreeText /Rect [0 0 100 50] /NM (none) >>",
  }}));
  ASSERT_NE(pDoc, nullptr);
  // In the first row only the size changes and the font name Helv stays. In the second the colour
  // operator that stood before the font moves behind it, and the Tz operator is dropped. The third
  // has no old string to take a size from, so it gets size 0.
  const struct {
    const char* name;
    const char* script;
    const char* da;
  } cases[] = {
      {"gray", "textSize = 12", "/Helv 12 Tf 0.5 g"},
      {"all", "textFont = 'Cour'", "/Cour 9 Tf 1 0 0 RG 0 g 1 0 0 1 5 5 Tm"},
      {"none", "textFont = 'Cour'", "/Cour 0 Tf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(pDoc, std::string("getAnnot(0, '") + c.name + "')." + c.script + ";"), "")
        << c.name;
    const CFX_ByteString da = Dict(pDoc, 0, c.name)->GetString("DA");
    // Built with its explicit length, so that the whole stored string is compared, even if it held
    // a zero byte.
    EXPECT_EQ(std::string(da.c_str(), da.GetLength()), c.da) << c.name;
  }
}

TEST_F(AnnotationScripts, DelayQueuesInOrderAndAppliesEveryCodeOnce) {
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  CPDF_Dictionary* pSquare = Dict(pDoc, 0, "sq");
  ASSERT_NE(pSquare, nullptr);
  // Five annotations queue changes of different kinds, so that number lists, names, colours and
  // plain numbers all pass through the queue. The stroke colour is set twice on purpose: the
  // second value has to win in the end.
  EXPECT_EQ(
      Run(pDoc,
          "var a = getAnnot(0,'sq'); a.delay = true;"
          "a.strokeColor = [0,0,1]; a.strokeColor = [0,1,0]; a.contents = 'a'; a.subject = 'b';"
          "a.opacity = 0.25; a.borderEffectStyle = 'C'; a.borderEffectIntensity = 2;"
          "var h = getAnnot(0,'hl'); h.delay = true; h.quads = [[7,8]];"
          "var p = getAnnot(0,'pg'); p.delay = true; p.vertices = [[1,1],[9,9]];"
          "var t = getAnnot(0,'tx'); t.delay = true; t.noteIcon = 'Key';"
          "var f = getAnnot(0,'ft'); f.delay = true; f.callout = [1,1,2,2];"),
      "");
  // Nothing written yet, also after another annotation leaves delay mode.
  EXPECT_EQ(Run(pDoc, "var c = getAnnot(0,'ci'); c.delay = true; c.delay = false;"), "");
  // A fresh getAnnot reads the dictionary, which must still have the red stroke and the contents
  // from the file while the changes wait.
  EXPECT_EQ(Eval(pDoc, "getAnnot(0,'sq').strokeColor + ' ' + getAnnot(0,'sq').contents"),
            "RGB,1,0,0 Square");
  CPDF_Stream* pBefore = pSquare->GetDict("AP") ? pSquare->GetDict("AP")->GetStream("N") : nullptr;
  // The bytes are copied now, because applying the queue regenerates the appearance and the stream
  // held by this pointer may not survive that.
  const std::vector<BYTE> before = StreamBytes(pBefore);
  // The variables from the earlier script are still known here: scripts run on the same document
  // share their globals.
  EXPECT_EQ(
      Run(pDoc,
          "a.delay = false; h.delay = false; p.delay = false; t.delay = false; f.delay = false;"),
      "");
  // Applied in order, the stroke colour passes through blue and ends as green, RGB,0,1,0. The "ab"
  // is the new contents 'a' followed by the new subject 'b'.
  RunCases(pDoc, {
                     {"getAnnot(0,'sq').strokeColor + ' ' + getAnnot(0,'sq').contents + "
                      "getAnnot(0,'sq').subject",
                      "RGB,0,1,0 ab"},
                     {"getAnnot(0,'sq').opacity + getAnnot(0,'sq').borderEffectStyle + "
                      "getAnnot(0,'sq').borderEffectIntensity",
                      "0.25C2"},
                     {"getAnnot(0,'hl').quads + ' ' + getAnnot(0,'tx').noteIcon + ' ' + "
                      "getAnnot(0,'ft').callout",
                      "7,8 Key 1,1,2,2"},
                 });
  // The polygon came with three points, six numbers. Four numbers show that the queued two points
  // replaced them.
  EXPECT_EQ(Dict(pDoc, 0, "pg")->GetArray("Vertices")->GetCount(), 4u);
  CPDF_Stream* pAfter = pSquare->GetDict("AP") ? pSquare->GetDict("AP")->GetStream("N") : nullptr;
  ASSERT_NE(pAfter, nullptr);
  // Colour, opacity and border effect all changed, so an unchanged stream would mean that the
  // queue was applied without a regeneration.
  EXPECT_NE(StreamBytes(pAfter), before);
}

TEST_F(AnnotationScripts, ABatchRegeneratesOnceAfterItsChangesInOrder) {
  // The order matters: the application must exist before a handler can be registered, and the
  // handler must be registered before the document is opened, or the squares would be made by
  // another handler and never counted.
  Start();
  CountingSquareHandler handler(app_->GetHost());
  IPDE_Annot* pBase = GetBaseAnnot(app_->GetHost());
  ASSERT_NE(pBase, nullptr);
  pBase->RegisterAnnotHandler(&handler);
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  // Makes sure that the handler was really used. Otherwise the zero expected while the changes are
  // queued would hold without proving anything.
  ASSERT_NE(dynamic_cast<CountedSquare*>(Find(pDoc, 0, "sq")), nullptr);
  // Opening the document may already have asked for appearances, so counting starts here.
  g_Regenerations = 0;
  // Six changes are queued: two of the contents, which need no drawing, and four others that do.
  EXPECT_EQ(Run(pDoc,
                "var a = getAnnot(0,'sq'); a.delay = true; a.contents = 'a'; a.contents = 'b';"
                "a.strokeColor = [0,0,1]; a.width = 4; a.opacity = 0.5; a.subject = 's';"),
            "");
  EXPECT_EQ(g_Regenerations, 0);
  EXPECT_EQ(Run(pDoc, "a.delay = false;"), "");
  // One regeneration for the batch, not one for each drawing change.
  EXPECT_EQ(g_Regenerations, 1);
  EXPECT_EQ(
      Eval(pDoc,
           "a.contents + ' ' + a.strokeColor + ' ' + a.width + ' ' + a.opacity + ' ' + a.subject"),
      "b RGB,0,0,1 4 0.5 s");
  // Without delay each drawing change regenerates at once.
  EXPECT_EQ(Run(pDoc, "a.strokeColor = [1,0,0]; a.contents = 'c';"), "");
  // The stroke colour adds one to the count and the contents add none, so it goes from 1 to 2.
  EXPECT_EQ(g_Regenerations, 2);
  // The page goes before the handler does.
  app_.reset();
}

TEST_F(AnnotationScripts, GoneAnnotationsRefuseAndTheirQueuedChangesAreDropped) {
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  // q and d are two script objects for the same annotation. The change is queued through q and the
  // annotation is destroyed through d, so q has to find out for itself that its target is gone.
  EXPECT_EQ(Run(pDoc,
                "var q = getAnnot(0,'sq'); q.delay = true; q.contents = 'late'; var d = "
                "getAnnot(0,'sq');"),
            "");
  EXPECT_EQ(Eval(pDoc, "d.destroy()"), "true");
  EXPECT_EQ(Find(pDoc, 0, "sq"), nullptr);
  // Both objects refuse, q as well, though destroy was never called on it. Leaving delay mode is
  // refused too, so its change has no way to be applied.
  RunCases(pDoc, {
                     {"d.destroy()", "ERR Annotation.destroy"},
                     {"d.contents", "ERR Annotation.contents"},
                     {"q.delay = false", "ERR Annotation.delay"},
                 });
  // A new annotation of the same name does not receive the change queued
  // for the gone one.
  EXPECT_EQ(Run(pDoc,
                "var n = addAnnot({type:'Square', page:0, rect:[10,20,110,220], name:'sq', "
                "contents:'new'});"
                "n.delay = false;"),
            "");
  // The queued 'late' belonged to the destroyed square. Matching by name alone would have written
  // it into this new one.
  EXPECT_EQ(Eval(pDoc, "n.contents"), "new");
  // The user's deletion, outside scripts.
  EXPECT_EQ(Run(pDoc, "var c = getAnnot(0,'ci');"), "");
  // The script object c was made before the deletion and still exists, so the last check shows
  // that it notices a deletion made through the page.
  CReader_Annot* pCircle = Find(pDoc, 0, "ci");
  ASSERT_NE(pCircle, nullptr);
  pCircle->GetPage()->DeleteAnnot(pCircle);
  EXPECT_EQ(Eval(pDoc, "c.strokeColor = [0,0,1]"), "ERR Annotation.strokeColor");
}

TEST_F(AnnotationScripts, AddAnnotRowsAndWhatItRefuses) {
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{}, {}}));
  ASSERT_NE(pDoc, nullptr);
  // The rows refuse, in turn: a missing or empty type, types that have no creation, names in the
  // wrong spelling, pages outside 0 and 1, missing geometry, and a second argument. A line needs
  // exactly two points, so none, one and three are all refused. "PolyLine" is refused here,
  // although it is the name that the type property gives back.
  RunCases(
      pDoc,
      {
          {"addAnnot({page:0})", "ERR Document.addAnnot"},
          {"addAnnot({type:'', page:0})", "ERR Document.addAnnot"},
          {"addAnnot({type:'FreeText', page:0, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Sound', page:0, point:[1,1]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Stamp', page:0, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'square', page:0, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'PolyLine', page:0, vertices:[[0,0],[5,5]]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Square', page:2, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Square', page:-1, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Line', page:0})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Line', page:0, points:[[1,1]]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Line', page:0, points:[]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Line', page:0, points:[[0,0],[1,1],[2,2]]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Polygon', page:0})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Ink', page:0, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Highlight', page:0, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
          {"addAnnot({type:'Square', page:0}, 1)", "ERR Document.addAnnot"},
      });
  // Nothing half made stays on the page.
  EXPECT_EQ(pDoc->GetPage(0)->CountAnnots(), 0);

  // Values of the wrong kind fall back to their defaults without an error: page '1' is a string
  // and gives page 0, width 2.5 is no integer and gives 1, opacity '0.5' gives 1. The intensity 7
  // is limited to 2. A text note takes only a point and gets a box of 20 by 20, so [100,200] reads
  // as 100,220,120,200. The spelling "Polyline" is accepted and reads back as "PolyLine".
  RunCases(
      pDoc,
      {
          {"addAnnot({type:'Square', page:0, rect:[10,20,110,220], name:'s1'}).type", "Square"},
          {"addAnnot({type:'Square', page:'1', rect:[10,20,110,220], name:'s2', print:true}).page",
           "0"},
          {"addAnnot({type:'Circle', page:1, rect:[300,300,400,400], width:5, name:'c1', "
           "fillColor:['RGB',0,0.5,1]}).width",
           "5"},
          {"addAnnot({type:'Circle', page:1, rect:[300,300,400,400], width:2.5, name:'c2'}).width",
           "1"},
          {"addAnnot({type:'Text', page:0, point:[100,200], name:'t1'}).rect", "100,220,120,200"},
          {"addAnnot({type:'Caret', page:0, rect:[0,10,20,0], name:'k1'}).type", "Caret"},
          {"addAnnot({type:'Line', page:0, points:[[0,0],[100,100]], name:'l1'}).arrowBegin",
           "None"},
          {"addAnnot({type:'Square', page:0, rect:[200,200,300,300], name:'b1', "
           "borderEffectStyle:'C', "
           "borderEffectIntensity:7}).borderEffectIntensity",
           "2"},
          {"addAnnot({type:'Polyline', page:0, vertices:[[10,10],[50,60],90,10], name:'p1'}).type",
           "PolyLine"},
          {"addAnnot({type:'Polygon', page:0, vertices:[[10,10],[50,60],[90,10]], name:'g1', "
           "fillColor:[0,1,0]}).type",
           "Polygon"},
          {"addAnnot({type:'Ink', page:0, rect:[0,0,100,100], "
           "gestures:[[10,10,50,50],[[60,60],[90,20]]], name:'i1'}).gestures",
           "10,10,50,50,60,60,90,20"},
          {"addAnnot({type:'Highlight', page:0, rect:[0,0,100,20], "
           "quads:[[0,20],[100,20],[0,0],[100,0]], name:'h1'}).quads",
           "0,20,100,20,0,0,100,0"},
          {"addAnnot({type:'Underline', page:0, rect:[0,0,100,20], quads:[0,20,100,20,0,0,100,0], "
           "name:'u1'}).type",
           "Underline"},
          {"addAnnot({type:'FileAttachment', page:0, point:[300,500], attachIcon:'Graph', "
           "name:'a1'}).attachIcon",
           "Graph"},
          {"addAnnot({type:'Square', page:0, rect:[10,10,20,20], opacity:'0.5', "
           "name:'o1'}).opacity",
           "1"},
          // A point list given empty is given: the shape is made without points.
          {"addAnnot({type:'Highlight', page:0, rect:[0,0,10,10], quads:[], name:'h0'}).quads", ""},
          {"addAnnot({type:'Polygon', page:0, vertices:[], name:'g0'}).type", "Polygon"},
      });
  // The numbers expected in one array entry of a created annotation, found by its page and name.
  struct Row {
    int page;
    const char* name;
    const char* key;
    std::vector<float> numbers;
  };
  // No colour was given for s1, so C is the default stroke colour 255, which is red in the
  // 0x00BBGGRR order. The fill of c1 asked for a green of 0.5; colours are kept in 8 bits, 0.5 *
  // 255 = 127.5 is cut to 127, and 127 / 255 is written.
  const Row rows[] = {
      // The editor keeps rectangles normalised.
      {0, "s1", "Rect", {10, 20, 110, 220}},
      {0, "s1", "C", {1, 0, 0}},
      {0, "t1", "Rect", {100, 200, 120, 220}},
      {0, "k1", "RD", {4, 4, 4, 4}},
      {0, "l1", "L", {0, 0, 100, 100}},
      {1, "c1", "IC", {0, 127.0f / 255.0f, 1}},
      {0, "g1", "IC", {0, 1, 0}},
  };
  for (const Row& row : rows) {
    CPDF_Dictionary* pDict = Dict(pDoc, row.page, row.name);
    ASSERT_NE(pDict, nullptr) << row.name;
    CPDF_Array* pArray = pDict->GetArray(row.key);
    ASSERT_NE(pArray, nullptr) << row.name << " " << row.key;
    // The size is asserted before the loop, which takes its bound from the expected numbers.
    ASSERT_EQ(pArray->GetCount(), row.numbers.size()) << row.name << " " << row.key;
    for (size_t i = 0; i < row.numbers.size(); ++i)
      EXPECT_NEAR(pArray->GetNumber(static_cast<DWORD>(i)), row.numbers[i], 1e-3)
          << row.name << " " << row.key;
  }
  EXPECT_EQ(Dict(pDoc, 0, "s1")->GetInteger("F"), 0);
  // s2 asked for print, flag 4, and is found on page 0 because its page was given as a string. s1
  // did not ask and has no flags at all.
  EXPECT_EQ(Dict(pDoc, 0, "s2")->GetInteger("F"), 4);
  // These entries were not in the property objects, so they show the defaults of the record: a
  // solid border, full opacity, the Note icon and None for the line ending.
  EXPECT_EQ(Dict(pDoc, 0, "s1")->GetDict("BS")->GetString("S"), "S");
  EXPECT_EQ(Dict(pDoc, 0, "s1")->GetNumber("CA"), 1.0f);
  EXPECT_EQ(Dict(pDoc, 0, "t1")->GetString("Name"), "Note");
  EXPECT_EQ(Dict(pDoc, 0, "l1")->GetArray("LE")->GetString(0), "None");
  EXPECT_EQ(Dict(pDoc, 0, "b1")->GetDict("BE")->GetInteger("I"), 2);
  EXPECT_EQ(Dict(pDoc, 0, "p1")->GetString("Subtype"), "PolyLine");
  CPDF_Dictionary* pCaretAP = Dict(pDoc, 0, "k1")->GetDict("AP");
  // The shift of the appearance is checked only if the caret has a normal appearance. It must
  // equal the RD inset of 4 on the left and bottom, or the symbol would sit in the wrong place in
  // its rectangle.
  if (CPDF_Stream* pN = pCaretAP ? pCaretAP->GetStream("N") : nullptr) {
    const CFX_Matrix m = pN->GetDict()->GetMatrix("Matrix");
    EXPECT_EQ(m.e, 4.0f);
    EXPECT_EQ(m.f, 4.0f);
  }

  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string path = Save(pDoc, "added.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0) << fvtest::QpdfCheck(path).output;
  // Every created annotation draws inside its rectangle.
  const std::map<std::string, int> ink = InkPerAnnotation(path);
  // h0 and g0 are left out because they were made without points and have nothing to draw.
  for (const char* name :
       {"s1", "s2", "c1", "c2", "t1", "k1", "l1", "b1", "p1", "g1", "i1", "h1", "u1", "a1"}) {
    auto it = ink.find(name);
    // Stops here when the name was not found, since the next line reads through the iterator.
    ASSERT_NE(it, ink.end()) << name;
    EXPECT_GT(it->second, 0) << name;
  }
}

TEST_F(AnnotationScripts, PermissionsGateWritesButNotReads) {
  IPDE_PEDocument* pDoc = Open(KindsPdf());
  ASSERT_NE(pDoc, nullptr);
  // Clears the bits for changing the document (0x08) and for editing annotations (0x20) and leaves
  // all other rights in place.
  pDoc->SetPermissions(0xFFFFFFFF & ~(0x08u | 0x20u));
  // Reading the contents still works, while writing, destroying and adding are refused. The lock
  // row gives true because an assignment has the value of its right side; it shows that this
  // property is not refused along with the others.
  RunCases(pDoc,
           {
               {"getAnnot(0,'sq').contents", "Square"},
               {"getAnnot(0,'sq').contents='x'", "ERR Annotation.contents"},
               {"getAnnot(0,'sq').lock=true", "true"},
               {"getAnnot(0,'sq').destroy()", "ERR Annotation.destroy"},
               {"addAnnot({type:'Square', page:0, rect:[0,0,10,10]})", "ERR Document.addAnnot"},
           });
}
