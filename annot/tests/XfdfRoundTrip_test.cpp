// Every comment kind the editor makes goes out as XFDF and comes back into
// a fresh copy of the document unchanged: each entry of each comment
// compared, and each comment's area of the drawn page compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/tests/FreeTextFixture.h"
#include "annot/tests/RenderCompare.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_Tool.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Document.h"
#include "testing/outside_tools.h"

namespace annottest {
namespace {

// Entries that tie a comment to its file (its page, its appearance stream,
// its popup) rather than describe it.
const std::set<std::string> kFileBound = {"P", "AP", "Popup", "Parent", "IRT"};

// The comments of page 1, one of each kind that the modules make from
// dictionaries (the free texts are typed with their tools).
std::string CommentedPage(bool bComments) {
  // The NM values have to differ from one another, because the test later pairs the sent and the
  // returned comments by NM in a map. No entry here carries an AP, so the test has to have
  // appearances built before it saves.
  std::vector<std::string> annots = {
      "<< /Type /Annot /Subtype /Text /Rect [300 600 320 620] /Name /Key /C [1 1 0] /NM (note) /T (Ann) "
      "/Contents (A note) /CA 0.8 /F 28 >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [72 696 330 712] /QuadPoints [72 712 330 712 72 696 330 696] "
      "/C [1 1 0] /NM (hl) /T (Ann) /Contents (Key words) /CA 0.5 /F 4 >>",
      "<< /Type /Annot /Subtype /Underline /Rect [72 676 250 692] /QuadPoints [72 692 250 692 72 676 250 676] "
      "/C [0 0 1] /NM (ul) /T (Bob) /F 4 >>",
      "<< /Type /Annot /Subtype /StrikeOut /Rect [72 656 230 672] /QuadPoints [72 672 230 672 72 656 230 656] "
      "/C [1 0 0] /NM (so) /T (Bob) /F 4 >>",
      "<< /Type /Annot /Subtype /Squiggly /Rect [240 656 330 672] /QuadPoints [240 672 330 672 240 656 330 656] "
      "/C [0 0.5 0] /NM (sq) /T (Bob) /F 4 >>",
      "<< /Type /Annot /Subtype /Caret /Rect [100 500 110 520] /RD [1 2 3 4] /C [0 0 1] /NM (ca) /T (Cy) /F 4 >>",
      // A caret with a symbol keeps the appearance it came with (none here).
      "<< /Type /Annot /Subtype /Caret /Rect [140 500 150 520] /RD [1 2 3 4] /Sy /P /C [0 0 1] /NM (ca-sy) "
      "/T (Cy) /F 4 >>",
      "<< /Type /Annot /Subtype /Square /Rect [300 300 400 380] /C [1 0 0] /IC [0 1 0] /BS << /W 2 >> /NM (sq1) "
      "/T (Cy) /Contents (Box) /F 4 >>",
      "<< /Type /Annot /Subtype /Circle /Rect [420 300 500 380] /C [0 0 1] /BS << /W 3 >> /CA 0.6 /NM (ci) "
      "/T (Cy) /F 4 >>",
      "<< /Type /Annot /Subtype /Line /Rect [95 195 255 265] /L [100 200 250 260] /LE [/OpenArrow /None] "
      "/C [0 0 1] /BS << /W 1 >> /NM (ln) /T (Dee) /F 4 >>",
      "<< /Type /Annot /Subtype /Polygon /Rect [295 95 405 205] /Vertices [300 100 400 100 350 200] /C [1 0 1] "
      "/BS << /W 2 >> /NM (pg) /T (Dee) /F 4 >>",
      "<< /Type /Annot /Subtype /PolyLine /Rect [425 95 535 205] /Vertices [430 100 480 200 530 100] "
      "/C [0 0.5 0.5] /BS << /W 2 >> /NM (pl) /T (Dee) /F 4 >>",
      "<< /Type /Annot /Subtype /Ink /Rect [55 55 105 95] /InkList [[60 60 80 90 100 60]] /C [0 0 0] "
      "/BS << /W 2 >> /NM (ink) /T (Dee) /F 4 >>",
  };
  // Five objects come before the comments in the file, so the thirteen comments are objects 6 to
  // 18 and the list runs from "6 0 R" to "18 0 R". Another object put ahead of them in bodies
  // would shift this base.
  std::string refs;
  for (size_t i = 0; i < annots.size(); ++i)
    refs += std::to_string(6 + i) + " 0 R ";
  // The baselines at 700, 680 and 660 lie inside the markup rectangles above: the highlight spans
  // 696 to 712, the underline 676 to 692, the strikeout and squiggle 656 to 672.
  const std::string content = "BT /F1 12 Tf 72 700 Td (The quick brown fox jumps over the lazy dog.) Tj ET\n"
                              "BT /F1 12 Tf 72 680 Td (A second line of words to mark.) Tj ET\n"
                              "BT /F1 12 Tf 72 660 Td (And a third one below them.) Tj ET\n";
  // A body's place in this list, counted from 1, is its object number, which is what references
  // such as "2 0 R" and "5 0 R" rely on. The order cannot change without changing them too.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >>" +
          (bComments ? " /Annots [" + refs + "]" : std::string()) + " >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  };
  // Without comments, both the Annots entry and the comment objects are left out, while the page
  // text stays the same. Both variants therefore draw the same background.
  if (bComments)
    bodies.insert(bodies.end(), annots.begin(), annots.end());
  return fvtest::MakePdfBytes(bodies);
}

// Rich text as its XML says it, without the declaration or the spelling
// of empty elements.
std::string XmlOf(const CFX_WideString& text) {
  std::string bytes(text.UTF8Encode().AsStringView());
  if (bytes.compare(0, 5, "<?xml") == 0)
    bytes.erase(0, bytes.find("?>") + 2);
  // Parsing and writing out again puts both sides through the same serializer, so only differences
  // in the XML itself remain. Text that does not parse comes back with its bytes, so that a failed
  // comparison shows them.
  std::unique_ptr<CXML_Element> pRoot(CXML_Element::Parse(bytes.data(), bytes.size()));
  return pRoot ? std::string(pRoot->OutputStream().AsStringView()) : "unreadable: " + bytes;
}

// The differences between two entries, "" when they agree (numbers to a
// hundredth, as XFDF writes them).
std::string Differs(const CPDF_Object* a, const CPDF_Object* b) {
  // Here a is the value that was sent and b the one that came back: a value only in a is
  // "missing", one only in b is "added".
  if (!a || !b)
    return a ? "missing" : "added";
  // References are followed first, so a value held inline equals the same value held as an object
  // of its own.
  a = a->GetDirect();
  b = b->GetDirect();
  if (!a || !b || a->GetType() != b->GetType())
    return "of another type";
  switch (a->GetType()) {
    // A color of 0.333 that returns as 0.33 is off by 0.003 and agrees, while 0.8 returning as
    // 0.82 is reported.
    case PDFOBJ_NUMBER:
      return std::fabs(a->GetNumber() - b->GetNumber()) < 0.01 ? "" : S(a->GetString()) + " became " +
                                                                          S(b->GetString());
    case PDFOBJ_ARRAY: {
      const CPDF_Array* pA = a->AsArray();
      const CPDF_Array* pB = b->AsArray();
      // Equal counts are settled first, so the loop below can use one index for both arrays.
      if (pA->GetCount() != pB->GetCount())
        return "of " + std::to_string(pA->GetCount()) + " items became " + std::to_string(pB->GetCount());
      for (DWORD i = 0; i < pA->GetCount(); ++i) {
        // Each level puts its own index or key in front of the inner message, so a changed point
        // in an InkList reads like "[0] [3] ..." and leads straight to the value. The first
        // difference found ends the search.
        const std::string d = Differs(pA->GetElementValue(i), pB->GetElementValue(i));
        if (!d.empty())
          return "[" + std::to_string(i) + "] " + d;
      }
      return "";
    }
    case PDFOBJ_DICTIONARY: {
      const CPDF_Dictionary* pA = a->AsDictionary();
      const CPDF_Dictionary* pB = b->AsDictionary();
      // The keys of a alone are walked: an entry that only b holds is not counted as a difference.
      for (const CFX_ByteString& key : pA->GetKeys()) {
        const std::string d = Differs(pA->GetElementValue(key.AsStringView()), pB->GetElementValue(key.AsStringView()));
        if (!d.empty())
          return "/" + std::string(key.AsStringView()) + " " + d;
      }
      return "";
    }
    default:
      return a->GetString() == b->GetString() ? "" : "\"" + std::string(a->GetString().AsStringView()) +
                                                         "\" became \"" + std::string(b->GetString().AsStringView()) +
                                                         "\"";
  }
}

// The mean channel difference and the share of pixels far apart (a
// channel off by more than 64) of two bitmaps inside a page rectangle (72
// dpi, the page 800 high), and whether the first has ink there.
struct AreaDifference {
  // The mean is in channel levels from 0 to 255, while far is a share from 0 to 1. An area without
  // pixels keeps these defaults, and so reads as equal but without ink.
  double mean = 0;
  double far = 0;
  bool ink = false;
};

AreaDifference CompareArea(const CFX_DIBitmap& a, const CFX_DIBitmap& b, const CFX_FloatRect& rect) {
  AreaDifference d;
  // Page y grows upwards and bitmap y downwards, hence the subtraction from 800. The few pixels of
  // margin take in edges that spill over the rectangle. For [300 300 400 380] this gives x from
  // 298 up to 403 and y from 417 up to 502, ends excluded: 105 by 85 pixels.
  const int left = std::max(0, static_cast<int>(rect.left) - 2);
  const int right = std::min(a.GetWidth(), static_cast<int>(rect.right) + 3);
  const int top = std::max(0, 800 - static_cast<int>(rect.top) - 3);
  // The limits come from the size of a, so b must be at least as large.
  const int bottom = std::min(a.GetHeight(), 800 - static_cast<int>(rect.bottom) + 2);
  double total = 0;
  long far = 0, pixels = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x, ++pixels) {
      const FX_ARGB p = a.GetPixel(x, y);
      const FX_ARGB q = b.GetPixel(x, y);
      int worst = 0;
      // The shifts pick the three color channels; alpha is left out.
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        total += diff;
        worst = std::max(worst, diff);
      }
      // A pixel counts once, by its worst channel. This catches a small spot that is clearly
      // wrong, which the mean over a large area would hide.
      far += worst > 64 ? 1 : 0;
      d.ink = d.ink || (p & 0xFFFFFF) != 0xFFFFFF;
    }
  }
  if (pixels > 0) {
    // Each pixel added three channel differences to the total, hence the 3. One channel off by 90
    // in one pixel out of ten gives a mean of 3 and a far of 0.1.
    d.mean = total / (3.0 * static_cast<double>(pixels));
    d.far = static_cast<double>(far) / static_cast<double>(pixels);
  }
  return d;
}

class XfdfRoundTrip : public FreeTextFixture {
 protected:
  // The editor with every comment module on the bytes.
  CPE_Preview* OpenAll(const std::string& bytes) {
    without_ = {"Text",   "Highlight", "Underline", "StrikeOut", "Squiggly", "Caret",   "Square",
                "Circle", "Line",      "Polygon",   "PolyLine",  "Ink",      "FreeText"};
    // The factories are registered before OpenDocument, so that they are in place when the editor
    // comes up with the document.
    SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
    SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
    SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
    SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
    SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
    CPE_Preview* pPreview = OpenDocument(bytes, "commented.pdf");
    ForgetFreeTextSettings();
    return pPreview;
  }
  void TearDown() override {
    FreeTextFixture::TearDown();
    // OpenAll registered this factory, and it is withdrawn here so that it does not carry over
    // into a test that runs later.
    SetModuleFactory("qle_drawingannot", nullptr);
  }
  // A free text typed with its tool, from a press to a release (page
  // space), ended with Escape.
  void TypeFreeText(const char* tool, float x, float y, float x2, float y2, const std::u16string& text) {
    IPDE_PageView* pView = View(0);
    Host()->SetCurrentToolByName(tool, 1);
    IPDE_Tool* pTool = Host()->GetCurrentTool();
    // A failed assertion leaves only this helper and the test carries on; the check for 16
    // comments then comes up short.
    ASSERT_NE(pTool, nullptr) << tool;
    // Equal start and end points make a plain click, as for the typewriter; different ones make a
    // drag, as for the text box.
    pTool->OnLButtonDown(pView, 0, DeviceAt(pView, x, y));
    pTool->OnMouseMove(pView, 0, DeviceAt(pView, x2, y2));
    pTool->OnLButtonUp(pView, 0, DeviceAt(pView, x2, y2));
    // Characters go in one UTF-16 unit at a time, and the appended Escape comes last to end the
    // typing.
    for (char16_t c : text + u"\x1b")
      Frame()->GetActiveView()->GetPreview()->OnChar(c, 1, 0);
  }
};

TEST_F(XfdfRoundTrip, EveryKindComesBackIntoAFreshCopyAsItWent) {
  ASSERT_NE(OpenAll(CommentedPage(true)), nullptr);
  // The dictionaries came without appearances, so they are built now; otherwise the saved file
  // would have nothing of these comments to compare in the drawing.
  for (int i = 0; i < Page(0)->CountAnnots(); ++i)
    if (auto* p = dynamic_cast<CPDE_Annot*>(Page(0)->GetAnnot(i)))
      p->ResetAppearance();
  TypeFreeText("Typewriter", 80, 560, 80, 560, u"Typed in blue");
  TypeFreeText("Textbox", 80, 460, 260, 400, u"In a box");
  TypeFreeText("Callout", 420, 560, 280, 570, u"Look here");
  const std::string before = dir_.Child("before.pdf");
  // Saved before the export, this file is the reference picture that the imported comments are
  // measured against.
  ASSERT_TRUE(Save(before));
  const std::string xfdf = dir_.Child("comments.xfdf");
  IPDE_CommentsAnnot* pService = Host()->GetCommentsAnnot();
  ASSERT_EQ(pService->ExportXFDF(Doc(), fvtest::W(xfdf)), 1);
  // With --noout, xmllint prints no document and exits with 0 when the file is well-formed XML.
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", xfdf});
  EXPECT_EQ(lint.status, 0) << lint.output;

  // Every style of rich text and every default style the XFDF carries is
  // a list of "property:value" declarations; a span's line height and font
  // size share one, joined by a comma.
  std::ifstream in(xfdf);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* opener : {"<span style=\"", "<p style=\"", "<defaultstyle>"}) {
    for (size_t at = text.find(opener); at != std::string::npos; at = text.find(opener, at + 1)) {
      const size_t begin = at + std::strlen(opener);
      // A style attribute ends at its quote and a default style at the next tag, so whichever
      // comes first closes the text.
      const std::string style = text.substr(begin, text.find_first_of("\"<", begin) - begin);
      std::stringstream declarations(style);
      for (std::string d; std::getline(declarations, d, ';');) {
        const bool bJoined = d.rfind("line-height:", 0) == 0 && d.find(",font-size:") != std::string::npos;
        // Counting colons finds a lost separator: "color:#0000FF;font-size:12pt" splits into two
        // pieces with one colon each, but without the semicolon it is one piece with two. The
        // joined form "line-height:14pt,font-size:12pt" rightly has two.
        EXPECT_EQ(std::count(d.begin(), d.end(), ':'), bJoined ? 2 : 1) << style;
      }
    }
  }

  // These pointers belong to the first document and are read again after the import, so that
  // document must stay open until the end of the test.
  std::map<std::string, CPDF_Dictionary*> sent;
  for (int i = 0; i < Page(0)->CountAnnots(); ++i) {
    CPDF_Dictionary* pDict = Page(0)->GetAnnot(i)->GetPDFAnnot()->GetAnnotDict();
    if (pDict->GetString("Subtype") != "Popup")
      sent[S(pDict->GetString("NM"))] = pDict;
  }
  // Thirteen comments from dictionaries and three typed ones make 16. As the map merges equal
  // names, this also shows that each typed comment got a distinct NM.
  ASSERT_EQ(sent.size(), 16u);
  // The typewriter shows its text in the format's blue, and says so in
  // its default appearance and style too.
  for (const auto& [name, pDict] : sent) {
    if (pDict->GetString("IT") != "FreeTextTypewriter")
      continue;
    // The same blue is written as "0 0 1 rg" in the default appearance and the drawn stream, but
    // as #0000FF in the style string.
    EXPECT_NE(S(pDict->GetString("DA")).find("0 0 1 rg"), std::string::npos) << S(pDict->GetString("DA"));
    EXPECT_NE(S(pDict->GetString("DS")).find("color:#0000FF"), std::string::npos) << S(pDict->GetString("DS"));
    EXPECT_NE(Data(pDict->GetDict("AP")->GetStream("N")).find("0 0 1 rg"), std::string::npos);
  }

  ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(WriteFile("fresh.pdf", CommentedPage(false)))));
  // From here on Page(0) and Doc() mean the fresh copy. Starting from zero comments shows that
  // whatever is found later came from the XFDF.
  ASSERT_EQ(Page(0)->CountAnnots(), 0);
  ASSERT_EQ(pService->ImportXFDF(Doc(), fvtest::W(xfdf), 1), 1);
  const std::string after = dir_.Child("after.pdf");
  ASSERT_TRUE(Save(after));
  std::map<std::string, CPDF_Dictionary*> came;
  for (int i = 0; i < Page(0)->CountAnnots(); ++i) {
    CPDF_Dictionary* pDict = Page(0)->GetAnnot(i)->GetPDFAnnot()->GetAnnotDict();
    if (pDict->GetString("Subtype") != "Popup")
      came[S(pDict->GetString("NM"))] = pDict;
  }
  // The loop below goes through the sent comments and would not notice an extra one; the equal
  // count does.
  EXPECT_EQ(came.size(), sent.size());

  // At 600 by 800 one pixel is one page unit, which CompareArea takes for granted.
  std::unique_ptr<CFX_DIBitmap> drawnBefore = OurRender(before, 600, 800);
  std::unique_ptr<CFX_DIBitmap> drawnAfter = OurRender(after, 600, 800);
  ASSERT_TRUE(drawnBefore && drawnAfter);
  for (const auto& [name, pSent] : sent) {
    const std::string kind = std::string(pSent->GetString("Subtype").AsStringView()) + " " +
                             std::string(pSent->GetString("IT").AsStringView()) + " " + name;
    SCOPED_TRACE(kind);
    CPDF_Dictionary* pCame = came.count(name) ? came[name] : nullptr;
    ASSERT_NE(pCame, nullptr);
    // As in Differs, the sent keys lead, so an entry that the import adds by itself is not
    // compared.
    for (const CFX_ByteString& key : pSent->GetKeys()) {
      const std::string k(key.AsStringView());
      if (kFileBound.count(k))
        continue;
      if (k == "RC") {
        // Rich text is compared as parsed XML, since a plain string comparison would fail on a
        // declaration or on another spelling of an empty element.
        EXPECT_EQ(XmlOf(pSent->GetUnicodeText("RC")), XmlOf(pCame->GetUnicodeText("RC")));
      } else if (k == "BE" && pSent->GetDict("BE") && pSent->GetDict("BE")->GetString("S") == "S") {
        // No border effect reads as none at all.
        EXPECT_TRUE(!pCame->GetDict("BE") || pCame->GetDict("BE")->GetString("S") == "S");
      } else {
        EXPECT_EQ(Differs(pSent->GetElementValue(k), pCame->GetElementValue(k)), "") << "/" << k;
      }
    }
    const AreaDifference d = CompareArea(*drawnBefore, *drawnAfter, pSent->GetRect("Rect"));
    // Two blank areas would match perfectly, so ink is demanded wherever something should be
    // drawn. The caret with a symbol has no appearance and must leave its area white.
    EXPECT_EQ(d.ink, name != "ca-sy");
    EXPECT_LT(d.mean, 3.0);
    // For the square's 8925 pixels this allows at most 178 that are far apart.
    EXPECT_LT(d.far, 0.02);
  }
}

}  // namespace
}  // namespace annottest
