// The free-text annotation object over code-built dictionaries: kinds and
// colours, border-style indexes, line endings, stored text, page moves,
// geometry (text rectangles, fringes, minimum sizes, call-out layout), the
// XFDF attributes and the exact appearance bytes of the edge cases.

#include <gtest/gtest.h>

#include <cmath>

#include "annot/freetext/CPDE_FreeTextAnnotNotify.h"
#include "annot/freetext/freetext_geometry.h"
#include "annot/tests/FreeTextFixture.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/outside_tools.h"

namespace annottest {
namespace {

// Drives free-text annotations from dictionary text through to the values, entries and appearance
// bytes they yield. A test passes dictionary fragments to Open, which loads them as one document,
// and then picks annotations out by their NM string. Setters are checked by reading back a getter
// or the dictionary itself, and drawing by calling ResetAppearance before the N stream is read.
// Several tests keep working on one annotation, so later steps depend on the state left by earlier
// ones and cannot be reordered freely. The geometry functions are called directly, and the notify
// objects at the end need no document.
class FreeTextAnnotTest : public FreeTextFixture {
 protected:
  // Returns null when the document cannot be opened, so callers assert on the result before using
  // Named. The fragments share one document; nm selects the one handed back, and the rest are
  // reached by name afterwards.
  CPDE_FreeTextAnnot* Open(const std::vector<std::string>& annots, const char* nm = "a") {
    if (!OpenFreeText(FreeTextDoc(annots)))
      return nullptr;
    return Named(nm);
  }
  static std::string Str(const CFX_WideString& w) { return fvtest::U8(w); }
  // A null array gives an empty vector, because the pointer is tested before GetCount on every
  // turn. A missing entry therefore fails as a plain mismatch instead of crashing the test.
  static std::vector<float> Numbers(CPDF_Array* pArray) {
    std::vector<float> out;
    for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
      out.push_back(pArray->GetNumber(i));
    return out;
  }
};

TEST_F(FreeTextAnnotTest, KindsMasksAndTextColourFollowTheDictionary) {
  ASSERT_TRUE(Open({"/NM (tb) /Rect [10 10 110 60]", "/NM (tw) /IT /FreeTextTypewriter /Rect [10 100 110 120]",
                    "/NM (co) /IT /FreeTextCallout /Rect [10 200 110 260]",
                    "/NM (x) /IT /FreeTextTypewriterX /Rect [200 10 300 60]"},
                   "tb"));
  // The kind comes from an exact match on IT: a missing IT and the near miss FreeTextTypewriterX
  // both read as kind 0. The masks for a text box and a call-out differ in one bit, 0x200.
  struct Case {
    const char* nm;
    int kind;
    const char* name;
    int mask;
  } cases[] = {{"tb", 0, "TextBox", 0x9C7}, {"tw", 1, "TypeWriter", 0x800}, {"co", 2, "CallOut", 0xBC7},
               {"x", 0, "TextBox", 0x9C7}};
  for (const Case& c : cases) {
    CPDE_FreeTextAnnot* p = Named(c.nm);
    ASSERT_TRUE(p) << c.nm;
    EXPECT_EQ(p->GetKind(), c.kind) << c.nm;
    EXPECT_EQ(S(p->GetKindName()), c.name) << c.nm;
    EXPECT_EQ(p->GetAppearancePageMask(), c.mask) << c.nm;
    EXPECT_EQ(p->GetGeneralPageMask(), 0x63);
  }
  // Without a fill colour operator "DA" reads as red, and is read again
  // the next time.
  CPDE_FreeTextAnnot* p = Named("tb");
  p->GetAnnotDict()->SetAtString("DA", "/Helv 12 Tf 0 0 1 RG");
  // Colours are held with red in the lowest byte, so red is 0x0000FF. The string here has RG, the
  // stroking operator, which is not taken as the text colour; otherwise its 0 0 1 would read as
  // blue, 0xFF0000.
  EXPECT_EQ(p->ReadTextColor(), 0x0000FFu);
  p->GetAnnotDict()->SetAtString("DA", "/Helv 12 Tf 0 1 0 rg");
  EXPECT_EQ(p->ReadTextColor(), 0x00FF00u);
  // Three different bytes show a swapped channel: 0x56 is red, 0x34 green and 0x12 blue. The
  // components go into DA as numbers before rg and must come back to the same bytes.
  p->WriteTextColor(0x123456);
  EXPECT_EQ(p->ReadTextColor(), 0x123456u);
  EXPECT_NE(S(p->GetAnnotDict()->GetString("DA")).find("rg"), std::string::npos);
}

TEST_F(FreeTextAnnotTest, BorderStyleIndexesRoundTripAndCloudyWinsOverDashes) {
  CPDE_FreeTextAnnot* p = Open({"/NM (a) /Rect [10 10 110 60] /BS << /W 1 /S /D /D [4 3 2 3] >>"});
  ASSERT_TRUE(p);
  int index = -1;
  EXPECT_TRUE(p->GetBorderStyleIndex(index));
  EXPECT_EQ(index, 5);
  // The indexes are set one after another on the same annotation, so a setter that left a stale
  // entry behind would make a later index read wrongly.
  for (int i = 1; i <= 9; ++i) {
    p->SetBorderStyleIndex(i);
    // Reset before the call, so that a getter that leaves its argument untouched cannot pass on
    // the previous value.
    index = -1;
    EXPECT_TRUE(p->GetBorderStyleIndex(index)) << i;
    EXPECT_EQ(index, i);
  }
  // Cloudy after dashed keeps the dashed "BS" style but reads as cloudy.
  p->SetBorderStyleIndex(3);
  p->SetBorderStyleIndex(8);
  EXPECT_EQ(S(p->GetAnnotDict()->GetDict("BS")->GetString("S")), "D");
  p->GetBorderStyleIndex(index);
  EXPECT_EQ(index, 8);
  // A pattern that is no preset has no index.
  p->SetBorderStyleIndex(1);
  p->GetAnnotDict()->GetDict("BS")->SetAtName("S", "D");
  auto* pDash = new CPDF_Array;
  pDash->AddInteger(5);
  pDash->AddInteger(1);
  p->GetAnnotDict()->GetDict("BS")->SetAt("D", pDash);
  EXPECT_FALSE(p->GetBorderStyleIndex(index));
  // On failure the out argument is overwritten with 0 as well; it still held 8 before this call.
  EXPECT_EQ(index, 0);
}

TEST_F(FreeTextAnnotTest, LineEndingsAndStoredText) {
  CPDE_FreeTextAnnot* p = Open({"/NM (a) /IT /FreeTextCallout /Rect [10 10 110 60]"});
  ASSERT_TRUE(p);
  // Without an LE entry the style reads as 0.
  EXPECT_EQ(p->GetLineStartStyle(), 0);
  p->SetLineStartStyle(4);
  CPDF_Array* pLE = p->GetAnnotDict()->GetArray("LE");
  ASSERT_TRUE(pLE);
  // The setter writes a pair although the call-out has a single styled end: the first name belongs
  // to the start of the line, the second stays None.
  ASSERT_EQ(pLE->GetCount(), 2u);
  EXPECT_EQ(S(pLE->GetString(0)), "OpenArrow");
  EXPECT_EQ(S(pLE->GetString(1)), "None");
  p->SetLineStartStyle(3);
  EXPECT_EQ(p->GetLineStartStyle(), 3);
  EXPECT_EQ(S(p->GetAnnotDict()->GetArray("LE")->GetString(1)), "None");
  // LE may also be a bare name instead of an array, and the getter has to accept both forms.
  p->GetAnnotDict()->SetAtName("LE", "Slash");
  EXPECT_EQ(p->GetLineStartStyle(), 9);

  // Line breaks are stored as a lone carriage return. A CR LF pair becomes one CR and a lone LF
  // becomes CR, while a CR standing by itself is kept: in a, CR, CR, LF, b the first CR stays and
  // the pair after it collapses, which leaves two.
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{u"one\r\ntwo\r\n", u"one\rtwo\r"}, {u"one\ntwo", u"one\rtwo"}, {u"\ntwo", u"\rtwo"},
               {u"a\r\r\nb", u"a\r\rb"}, {u"plain", u"plain"}};
  for (const Case& c : cases) {
    p->SetContentsText(c.in);
    EXPECT_EQ(Str(p->GetContents()), Str(c.out));
  }
}

TEST_F(FreeTextAnnotTest, MovedToATurnedPageTheTextTurnsWithIt) {
  CPDE_FreeTextAnnot* p = Open({"/NM (a) /IT /FreeTextCallout /Rect [100 100 200 160] /Rotate 0 "
                                "/CL [50 50 80 130 100 130] /RD [50 0 0 0] /DA (/Helv 12 Tf 0 0 1 rg)"});
  ASSERT_TRUE(p);
  IPDE_PEPage* pOld = Page(0);
  IPDE_PEPage* pNew = Page(1);
  // The move takes two calls in this order: the old page hands the annotation over, then the
  // annotation itself is told both pages and adapts its rotation, here from 0 to 90.
  pOld->MoveAnnotToPage(pNew, p);
  p->MoveToPage(pOld, pNew);
  EXPECT_EQ(p->GetRotation(), 90);
  EXPECT_EQ(p->GetPage(), pNew);
}

TEST_F(FreeTextAnnotTest, GeometryFunctions) {
  // A higher intensity gives fewer arcs on the same square, 4 instead of 6. The 4 by 4 square and
  // the one with a NaN edge both give 2, so a bad number still yields a small usable count.
  struct Cloud {
    CFX_FloatRect rect;
    int intensity;
    int count;
  } clouds[] = {{{0, 0, 10, 10}, 1, 6}, {{0, 0, 10, 10}, 2, 4}, {{0, 0, 4, 4}, 1, 2}, {{0, 0, NAN, 4}, 1, 2}};
  for (const Cloud& c : clouds)
    EXPECT_EQ(GetCloudCount(c.rect, c.intensity), c.count);

  const CFX_FloatRect box(100, 100, 200, 150);
  // The line joins the middle of a side, and the knee lies 10 units straight out from there. For
  // the point (10, 125) the end is (100, 125) and the knee (90, 125). The last two points lie
  // inside the box, 20 units from a vertical side and also 20 from the top; they go to the left or
  // right side.
  struct Join {
    CFX_PointF p;
    CFX_PointF knee;
    CFX_PointF end;
  } joins[] = {{{10, 125}, {90, 125}, {100, 125}},   {{300, 125}, {210, 125}, {200, 125}},
               {{150, 10}, {150, 90}, {150, 100}},   {{150, 300}, {150, 160}, {150, 150}},
               {{120, 130}, {90, 125}, {100, 125}},  {{180, 130}, {210, 125}, {200, 125}}};
  for (const Join& j : joins) {
    CFX_PointF knee, end;
    ComputeCalloutJoin(j.p, box, knee, end, 10);
    EXPECT_EQ(knee, j.knee) << j.p.x << "," << j.p.y;
    EXPECT_EQ(end, j.end) << j.p.x << "," << j.p.y;
  }
  const CFX_FloatRect page(0, 0, 600, 800);
  // With 0 the rectangle is moved and keeps its size: -20..80 becomes 0..100. With 1 it is cut at
  // the edge and becomes 0..80.
  EXPECT_EQ(ClampRectToBox(page, CFX_FloatRect(-20, 10, 80, 60), 0), CFX_FloatRect(0, 10, 100, 60));
  EXPECT_EQ(ClampRectToBox(page, CFX_FloatRect(-20, 10, 80, 60), 1), CFX_FloatRect(0, 10, 80, 60));
  // 720 units cannot fit on a page 600 wide, so moving gives way to cutting, and on both axes: the
  // vertical range -10..60 ends as 0..60, where a move would have given 0..70.
  EXPECT_EQ(ClampRectToBox(page, CFX_FloatRect(-20, -10, 700, 60), 0), CFX_FloatRect(0, 0, 600, 60));
  // The two coordinates are clamped separately, x up to 0 and y down to 800.
  EXPECT_EQ(ClampPointToRect(page, CFX_PointF(-5, 900)), CFX_PointF(0, 800));
  // The ending is drawn at the point; none gives the point itself.
  CFX_ByteString path;
  EXPECT_EQ(BuildLineEnding(path, CFX_PointF(5, 5), CFX_PointF(1, 0), 0, 1), CFX_FloatRect(5, 5, 5, 5));
  EXPECT_TRUE(path.IsEmpty());
  // The path is still empty here, so whatever it holds afterwards was written by this call. The
  // returned rectangle covers the drawn ending and must be wider than the bare point.
  const CFX_FloatRect arrow = BuildLineEnding(path, CFX_PointF(5, 5), CFX_PointF(1, 0), 4, 1);
  EXPECT_FALSE(path.IsEmpty());
  EXPECT_GT(arrow.Width(), 1);
}

TEST_F(FreeTextAnnotTest, TextRectanglesFringesAndMinimumSizes) {
  CPDE_FreeTextAnnot* p = Open({"/NM (tb) /Rect [100 100 200 150] /BS << /W 2 >>",
                                "/NM (co) /IT /FreeTextCallout /Rect [100 300 200 350] /CL [50 320 90 320]",
                                "/NM (small) /Rect [0 0 10 10] /RD [8 8 8 8] /BE << /S /C /I 1 >>",
                                "/NM (rot) /Rect [300 100 400 150] /Rotate 90 /BS << /W 1 >>"},
                               "tb");
  ASSERT_TRUE(p);
  // A border of 2 is taken off on each side: 100..200 becomes 102..198, and 100..150 becomes
  // 102..148.
  EXPECT_EQ(p->GetTextRect(), CFX_FloatRect(102, 102, 198, 148));
  CFX_FloatRect rect;
  p->GetRect(rect);
  EXPECT_EQ(rect, CFX_FloatRect(100, 100, 200, 150));

  CPDE_FreeTextAnnot* pCo = Named("co");
  // Four numbers in CL are a start and an end. The knee getter then answers (0, 0), which is also
  // a possible point, so callers need HasCalloutKnee to tell the two apart.
  EXPECT_FALSE(pCo->HasCalloutKnee());
  EXPECT_EQ(pCo->GetCalloutKnee(), CFX_PointF(0, 0));
  EXPECT_EQ(pCo->GetCalloutStart(), CFX_PointF(50, 320));
  EXPECT_EQ(pCo->GetCalloutEnd(), CFX_PointF(90, 320));

  // A rectangle smaller than its fringe has an empty text rectangle, not a
  // negative one; so has one whose numbers are not finite.
  CPDE_FreeTextAnnot* pSmall = Named("small");
  // The fringe alone takes 8 + 8 = 16 from a side of 10, which would leave -6; the size is held at
  // 0.
  CFX_FloatRect t = pSmall->GetTextRect();
  EXPECT_EQ(t.Width(), 0);
  EXPECT_EQ(t.Height(), 0);
  auto* pRD = new CPDF_Array;
  for (float v : {NAN, INFINITY, 1.0f, 1.0f})
    pRD->AddNumber(v);
  pSmall->GetAnnotDict()->SetAt("RD", pRD);
  t = pSmall->GetTextRect();
  EXPECT_TRUE(std::isfinite(t.left) && std::isfinite(t.bottom));
  EXPECT_GE(t.Width(), 0);
  EXPECT_GE(t.Height(), 0);

  // A turned text box takes the "+10" across.
  CPDE_FreeTextAnnot* pRot = Named("rot");
  // With a border of 1 the figures fit twice the border, 2, plus 10 on the width, and 2 alone on
  // the height.
  EXPECT_EQ(pRot->GetMinWidth(), 12);
  EXPECT_EQ(pRot->GetMinHeight(), 2);

  // Too narrow with the lower-left corner kept: widened to the right only.
  EXPECT_EQ(p->GetResizeMinWidth(), 8);
  EXPECT_EQ(p->GetResizeMinHeight(), 14);
  // The requested width of 3 is below the minimum of 8. The left edge is unchanged from the
  // current rectangle, so the right edge moves from 103 to 108.
  p->SetRectWithMinimum(CFX_FloatRect(100, 100, 103, 130));
  EXPECT_EQ(p->GetAnnotRect(), CFX_FloatRect(100, 100, 108, 130));
  // Width 11 and height 30 meet both minimums, so the rectangle is taken as given even though the
  // left edge moves.
  p->SetRectWithMinimum(CFX_FloatRect(97, 100, 108, 130));
  EXPECT_EQ(p->GetAnnotRect(), CFX_FloatRect(97, 100, 108, 130));
}

TEST_F(FreeTextAnnotTest, CallOutDraggedOffThePageComesBackBesideItsPoint) {
  CPDE_FreeTextAnnot* p = Open({"/NM (a) /IT /FreeTextCallout /Rect [80 380 220 440] /RD [30 0 0 0] "
                                "/CL [-40 400 90 410 110 410] /BS << /W 1 >> /DA (/Helv 10 Tf 0 0 1 rg) "
                                "/Contents (Look here)"});
  ASSERT_TRUE(p);
  // Rebuilding the appearance also corrects the geometry: the start point at x = -40 is brought
  // onto the page here, before the getters below are read.
  p->ResetAppearance();
  const CFX_PointF s = p->GetCalloutStart();
  // Clamped onto the page edge, then the whole call-out (ending included)
  // shifted onto the page.
  EXPECT_GE(s.x, 0);
  EXPECT_LT(s.x, 10);
  EXPECT_EQ(s.y, 400);
  // GetRect gives the text box, while GetAnnotRect further down gives the outer rectangle that
  // must lie within the page width of 600.
  CFX_FloatRect box;
  p->GetRect(box);
  EXPECT_GT(box.left, s.x);
  const CFX_FloatRect r = p->GetAnnotRect();
  EXPECT_GE(r.left, 0);
  EXPECT_LE(r.right, 600);
  EXPECT_TRUE(p->HasCalloutKnee());
  // The line still ends on the box.
  EXPECT_NEAR(p->GetCalloutEnd().x, box.left + 1, 1.01);
}

TEST_F(FreeTextAnnotTest, XfdfAttributesImportAsTheirWordsSay) {
  CPDE_FreeTextAnnot* p = Open({"/NM (a) /IT /FreeTextCallout /Rect [10 10 110 60] /CL [1 2 3 4 5 6]"});
  ASSERT_TRUE(p);
  struct Case {
    const char* attr;
    const char* value;
  };
  // A fresh element holds just the attributes given, so an import changes those and leaves the
  // others as the previous import set them. The checks below build on that.
  auto import = [&](std::initializer_list<Case> attrs) {
    CXML_Element element("freetext");
    for (const Case& c : attrs)
      element.SetAttrValue(c.attr, CFX_WideString::FromUTF8(c.value));
    p->ImportXFDF(&element);
  };
  // The words are matched exactly: Centered gives 1, whereas center gives 2, the same as right.
  // The last word imported leaves the alignment at 2, which the export check further down relies
  // on.
  struct Justify {
    const char* word;
    int q;
  } justify[] = {{"left", 0}, {"Centered", 1}, {"center", 2}, {"right", 2}};
  for (const Justify& j : justify) {
    import({{"justification", j.word}});
    EXPECT_EQ(p->GetAlignment(), j.q) << j.word;
  }
  // An odd count is made even by repeating the last number, so 3 is stored as 3 3 and 4,3,2 as 4 3
  // 2 2. A value that is not a number is stored as 0.
  struct Dashes {
    const char* text;
    std::vector<float> stored;
  } dashes[] = {{"3", {3, 3}}, {"4,3,2", {4, 3, 2, 2}}, {"nan,2", {0, 2}}};
  for (const Dashes& d : dashes) {
    import({{"dashes", d.text}});
    EXPECT_EQ(Numbers(p->GetAnnotDict()->GetDict("BS")->GetArray("D")), d.stored) << d.text;
  }
  import({{"style", "cloudy"}});
  int style = 0;
  // The word cloudy changes the border style but does not switch the cloud effect on, and neither
  // does an intensity imported alone. In this sequence the effect appears once style and intensity
  // arrive in the same element.
  p->GetBorderStyle(style);
  EXPECT_EQ(style, 1);
  EXPECT_FALSE(p->IsCloudy());
  import({{"intensity", "2"}});
  EXPECT_FALSE(p->IsCloudy());
  import({{"style", "solid"}, {"intensity", "2"}});
  EXPECT_TRUE(p->IsCloudy());
  EXPECT_EQ(p->GetCloudIntensity(), 2);

  // A line of fewer than four numbers leaves "CL" alone, the rest is read.
  import({{"callout", "7,8"}, {"fringe", "1,2,3,4"}, {"rotation", "90"}});
  EXPECT_EQ(Numbers(p->GetAnnotDict()->GetArray("CL")), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Numbers(p->GetAnnotDict()->GetArray("RD")), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(p->GetRotation(), 90);
  import({{"callout", "10,20,30,40"}});
  EXPECT_FALSE(p->HasCalloutKnee());
  // Only six numbers make a knee: eight give the line of the first four.
  import({{"callout", "1,2,3,4,5,6,7,8"}});
  EXPECT_EQ(Numbers(p->GetAnnotDict()->GetArray("CL")), (std::vector<float>{1, 2, 3, 4}));
  import({{"head", "OpenArrow"}});
  CPDF_Array* pLE = p->GetAnnotDict()->GetArray("LE");
  ASSERT_TRUE(pLE);
  // The import stores a single name, unlike SetLineStartStyle, which writes a pair. Code reading
  // LE must cope with an array of one.
  EXPECT_EQ(pLE->GetCount(), 1u);
  EXPECT_EQ(S(pLE->GetString(0)), "OpenArrow");

  // Export and import again: the knee comes back, and so do DA and DS.
  p->SetCalloutLine3(CFX_PointF(1, 2), CFX_PointF(3, 4), CFX_PointF(5, 6));
  p->GetAnnotDict()->SetAtString("DA", "/Helv 9 Tf 1 0 0 rg");
  p->GetAnnotDict()->SetAtString("DS", "font: Helvetica ,sans-serif 9.00pt;color:#FF0000");
  CXML_Element out("freetext");
  p->ExportXFDF(&out);
  EXPECT_EQ(Str(out.GetAttrValue("callout")), "1.000000,2.000000,3.000000,4.000000,5.000000,6.000000");
  EXPECT_EQ(Str(out.GetAttrValue("justification")), "right");
  // The line and DA are spoiled on purpose, so that the checks after the import can pass only if
  // the exported element brought them back.
  p->SetCalloutLine2(CFX_PointF(0, 0), CFX_PointF(1, 1));
  p->GetAnnotDict()->RemoveAt("DA");
  p->ImportXFDF(&out);
  EXPECT_TRUE(p->HasCalloutKnee());
  EXPECT_EQ(S(p->GetAnnotDict()->GetString("DA")), "/Helv 9 Tf 1 0 0 rg");
  EXPECT_EQ(p->ReadTextColor(), 0x0000FFu);
}

// Counts of a substring.
int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + 1))
    ++n;
  return n;
}

TEST_F(FreeTextAnnotTest, AppearanceBytesOfTheEdgeCases) {
  const std::string da = "/DA (/Helv 10 Tf 0 0 1 rg) /Contents (Text)";
  ASSERT_TRUE(Open({"/NM (o100) /Rect [10 10 110 60] " + da, "/NM (o99) /Rect [10 100 110 150] /CA 0.99 " + da,
                    "/NM (w0) /Rect [10 200 110 250] /BS << /W 0 >> " + da,
                    "/NM (thin) /Rect [200 10 204 60] /BS << /W 2 >> " + da,
                    "/NM (dash) /Rect [200 100 300 150] /BS << /W 1 /S /D /D [3] >> " + da,
                    "/NM (cloud) /Rect [200 200 300 250] /C [1 1 0] /BE << /S /C /I 1 >> " + da,
                    "/NM (co0) /IT /FreeTextCallout /Rect [300 300 420 360] /RD [20 0 0 0] /CL [305 330 315 330 320 330] " + da,
                    "/NM (twfill) /IT /FreeTextTypewriter /Rect [10 400 110 420] /C [1 1 1] " + da,
                    "/NM (tw) /IT /FreeTextTypewriter /Rect [10 450 110 470] " + da,
                    "/NM (r90) /Rect [400 10 450 110] /Rotate 90 " + da},
                   "o100"));
  // The N streams are built here; the checks below only read them.
  for (const char* nm : {"o100", "o99", "w0", "thin", "dash", "cloud", "co0", "twfill", "tw", "r90"})
    Named(nm)->ResetAppearance();

  // May return null for an annotation whose appearance has no resources, which is why the check
  // for o100 tests the pointer first.
  auto resources = [&](const char* nm) {
    return Named(nm)->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetDict()->GetDict("Resources");
  };
  EXPECT_EQ(Appearance(Named("o100")).find(" gs"), std::string::npos);
  EXPECT_FALSE(resources("o100") && resources("o100")->GetDict("ExtGState"));
  // Searching backwards from position 0 is a prefix test: the state must be set before anything is
  // drawn, or the opacity would miss the earlier marks.
  EXPECT_EQ(Appearance(Named("o99")).rfind("/QuillonFreetext gs\n", 0), 0u);
  EXPECT_FLOAT_EQ(resources("o99")->GetDict("ExtGState")->GetDict("QuillonFreetext")->GetNumber("CA"), 0.99f);

  // A border width of 0 is still written as a line width of 1.
  EXPECT_NE(Appearance(Named("w0")).find("1 w\n"), std::string::npos);
  // The box is 4 wide and the border takes 2 from each side, so no width is left for text: a
  // filled rectangle is drawn and no text object is begun.
  const std::string thin = Appearance(Named("thin"));
  EXPECT_NE(thin.find(" re f\n"), std::string::npos);
  EXPECT_EQ(thin.find("BT"), std::string::npos);
  // The single dash length from the dictionary is written out as an equal dash and gap.
  EXPECT_NE(Appearance(Named("dash")).find("[3 3] 0 d\n"), std::string::npos);
  const std::string cloud = Appearance(Named("cloud"));
  // The fill ends by restoring the graphics state. The cloud outline is begun twice in the stream,
  // and the text block still follows the same rules as for a plain box.
  EXPECT_NE(cloud.find("f\nQ\n"), std::string::npos);
  EXPECT_EQ(Count(cloud, " m\n"), 2);
  EXPECT_NE(cloud.find("/Tx BMC"), std::string::npos);
  const std::string co = Appearance(Named("co0"));
  const size_t w = co.find(" w\n");
  ASSERT_NE(w, std::string::npos);
  // Three is the length of the searched operator, so this looks at the bytes straight after the
  // line width; they must be the stroke itself. The assertion above keeps the offset from being
  // computed from npos.
  EXPECT_EQ(co.compare(w + 3, 2, "S\n"), 0) << co;
  const std::string twfill = Appearance(Named("twfill"));
  // The fill has to come before the text, since later marks cover earlier ones. A missing fill
  // fails too, because npos is the largest value.
  EXPECT_LT(twfill.find(" re f\n"), twfill.find("/Tx BMC"));
  // With neither fill nor opacity, the text block follows the opening q directly.
  EXPECT_EQ(Appearance(Named("tw")).rfind("q\n/Tx BMC\n", 0), 0u);
  CPDF_Array* pMatrix = Named("r90")->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetDict()->GetArray("Matrix");
  // This matrix sends (x, y) to (-y, x), a quarter turn anticlockwise: the corner (100, 50) of the
  // frame lands at (-50, 100), which matches the page rectangle 50 wide and 100 high.
  EXPECT_EQ(Numbers(pMatrix), (std::vector<float>{0, 1, -1, 0, 0, 0}));
  // The box of the turned frame: 100 wide along the text, 50 across.
  const CFX_FloatRect bbox = Named("r90")->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetDict()->GetRect("BBox");
  EXPECT_FLOAT_EQ(bbox.Width(), 100);
  EXPECT_FLOAT_EQ(bbox.Height(), 50);
}

TEST_F(FreeTextAnnotTest, ARebuiltAppearanceKeepsTheResourcesItHad) {
  const std::string da = "/DA (/Helv 10 Tf 0 0 1 rg) /Contents (Text)";
  // The opacity of 0.5 makes the first build create a graphics state entry, which the rebuild
  // without CA must then carry over.
  ASSERT_TRUE(Open({"/NM (ft) /Rect [10 10 110 60] /CA 0.5 " + da}, "ft"));
  CPDE_FreeTextAnnot* pAnnot = Named("ft");
  pAnnot->ResetAppearance();
  CPDF_Stream* pFirst = pAnnot->GetAnnotDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(pFirst, nullptr);
  CPDF_Dictionary* pResources = pFirst->GetDict()->GetDict("Resources");
  ASSERT_TRUE(pResources && pResources->GetDict("Font") && pResources->GetDict("ExtGState"));
  const int nFonts = pResources->GetDict("Font")->GetCount();
  ASSERT_GT(nFonts, 0);
  auto* pOld = new CPDF_Dictionary;
  pOld->SetAtName("Type", "Font");
  pOld->SetAtName("Subtype", "Type1");
  pOld->SetAtName("BaseFont", "Courier");
  pResources->GetDict("Font")->SetAt("OldF", pOld);

  // Opaque now: the content sets no state, the earlier entries stay, and
  // the font the text names is registered again in place.
  pAnnot->GetAnnotDict()->RemoveAt("CA");
  pAnnot->ResetAppearance();
  // The stream and its resources are fetched again after the rebuild instead of relying on the
  // earlier pointers.
  CPDF_Stream* pStream = pAnnot->GetAnnotDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(Appearance(pAnnot).find(" gs"), std::string::npos);
  CPDF_Dictionary* pAfter = pStream->GetDict()->GetDict("Resources");
  ASSERT_TRUE(pAfter && pAfter->GetDict("Font"));
  EXPECT_NE(pAfter->GetDict("Font")->GetDict("OldF"), nullptr);
  // One more than at first, and that one is OldF: registering the text font again reuses its name
  // and adds no second entry.
  EXPECT_EQ(pAfter->GetDict("Font")->GetCount(), nFonts + 1);
  EXPECT_NE(pAfter->GetDict("ExtGState"), nullptr);

  const std::string path = ::testing::TempDir() + "/freetext_resources_kept.pdf";
  // The rebuilt resources must also survive being written out; qpdf then checks the file's
  // structure, and status 0 means it reported neither errors nor warnings.
  ASSERT_TRUE(Save(path));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
}

}  // namespace
}  // namespace annottest

// Notifies made before a handler exists take every change without passing
// it on.
TEST(FreeTextNotify, WithoutAHandlerChangesGoNowhere) {
  CPDE_FreeTextAnnotFormatToolsNotify format(nullptr, nullptr);
  format.OnWritingDirectionChanged(1);
  format.OnOpacityChanged(50);
  format.OnFontSizeChanged(12);
  format.OnFillColorChanged(0xFFFFFF, 1);
  CPDE_FreeTextAnnotPropertyTools_Notify property(nullptr, nullptr);
  property.OnOpacityChanged(50);
  SUCCEED();
}
