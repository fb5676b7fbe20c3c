// The comment appearance writer: streams hung into "AP" by mode and state,
// boxes and matrices re-stamped, graphics states renamed in place, and a
// page whose cloudy and ellipse appearances were written here passes
// qpdf and renders in poppler as in our engine.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "annot/markup/CPDE_MarkupAnnotAppearance.h"
#include "annot/markup/markup_paths.h"
#include "annot/tests/RenderCompare.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

std::string S(const CFX_ByteString& s) {
  return std::string(s.AsStringView());
}

// A 200 x 200 page; object 4 a square comment, 5 a circle comment, the
// circle's "N" a state dictionary of two streams (6, 7).
std::string Fixture() {
  const std::string box = "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream";
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R 5 0 R] >>",
      "<< /Type /Annot /Subtype /Square /F 4 /Rect [20 20 100 80] >>",
      "<< /Type /Annot /Subtype /Circle /F 4 /Rect [110 110 190 190] /AP << /N << /On 6 0 R /Off 7 0 R >> >> "
      "/AS /On >>",
      box,
      box,
  });
}

struct OpenDoc {
  explicit OpenDoc(const std::string& bytes) : data(bytes) {
    ok = parser.StartParse(reinterpret_cast<const BYTE*>(data.data()), data.size()) == 0;
  }
  CPDF_Document* Doc() { return parser.GetDocument(); }
  CPDF_Dictionary* Annot(int objnum) { return Doc()->GetIndirectObject(objnum)->AsDictionary(); }
  std::string data;
  CPDF_Parser parser;
  bool ok = false;
};

MKA_AppearanceContent Record(const CFX_FloatRect& box, float opacity) {
  MKA_AppearanceContent c;
  c.box = box;
  c.procSets = {"PDF", "Text"};
  c.gsName = "TransGs";
  c.opacity = opacity;
  return c;
}

int Write(CPDE_MarkupAnnotAppearance& ap, const std::string& content, MKA_AppearanceContent& c, int mode,
          const char* state = "") {
  return ap.WriteAppearance(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()), c,
                            mode, state);
}

std::string Data(CPDF_Stream* pStream) {
  std::vector<BYTE> raw;
  if (!pStream || !pStream->GetRawData(&raw))
    return {};
  return std::string(raw.begin(), raw.end());
}

TEST(MarkupAppearance, StreamsHungByModeAndState) {
  OpenDoc f(Fixture());
  ASSERT_TRUE(f.ok);
  CPDF_Dictionary* pSquare = f.Annot(4);

  // No "AP": mode 0 makes "AP" with "N" a new form XObject whose matrix is
  // the box translation.
  {
    CPDE_MarkupAnnotAppearance ap(pSquare, f.Doc());
    MKA_AppearanceContent c = Record(CFX_FloatRect(20, 20, 100, 80), 0.5f);
    ASSERT_EQ(Write(ap, "0 0 1 RG 20 20 80 60 re S", c, 0), 1);
  }
  CPDF_Dictionary* pAP = pSquare->GetDict("AP");
  ASSERT_NE(pAP, nullptr);
  CPDF_Stream* pNormal = pAP->GetStream("N");
  ASSERT_NE(pNormal, nullptr);
  EXPECT_NE(pAP->GetElement("N")->GetType(), PDFOBJ_STREAM);  // a reference
  CPDF_Dictionary* pForm = pNormal->GetDict();
  EXPECT_EQ(S(pForm->GetString("Subtype")), "Form");
  const CFX_Matrix m = pForm->GetMatrix("Matrix");
  EXPECT_FLOAT_EQ(m.e, -20);
  EXPECT_FLOAT_EQ(m.f, -20);
  CPDF_Dictionary* pGS = pForm->GetDict("Resources")->GetDict("ExtGState")->GetDict("TransGs");
  ASSERT_NE(pGS, nullptr);
  EXPECT_FLOAT_EQ(pGS->GetNumber("CA"), 0.5f);
  EXPECT_FLOAT_EQ(pGS->GetNumber("ca"), 0.5f);
  EXPECT_EQ(pForm->GetDict("Resources")->GetArray("ProcSet")->GetCount(), 2u);

  // Writing again replaces the data of the same stream object.
  const DWORD objnum = pNormal->GetObjNum();
  {
    CPDE_MarkupAnnotAppearance ap(pSquare, f.Doc());
    MKA_AppearanceContent c = Record(CFX_FloatRect(20, 20, 100, 80), 1);
    ASSERT_EQ(Write(ap, "1 0 0 RG 20 20 80 60 re S", c, 0), 1);
  }
  EXPECT_EQ(pAP->GetStream("N")->GetObjNum(), objnum);
  EXPECT_EQ(Data(pAP->GetStream("N")), "1 0 0 RG 20 20 80 60 re S");

  // Mode 1 with a state and no "R": "R" becomes {state -> stream}.
  {
    CPDE_MarkupAnnotAppearance ap(pSquare, f.Doc());
    MKA_AppearanceContent c = Record(CFX_FloatRect(20, 20, 100, 80), 1);
    ASSERT_EQ(Write(ap, "0 g", c, 1, "On"), 1);
    // A state dictionary refuses an empty state name.
    CPDF_Stream* pLoose = new CPDF_Stream;
    const DWORD loose = f.Doc()->AddIndirectObject(pLoose);
    EXPECT_EQ(ap.AttachStream(loose, 1, ""), 0);
    EXPECT_EQ(ap.AttachStream(f.Doc()->AddIndirectObject(new CPDF_Dictionary), 0, ""), 0);
  }
  ASSERT_NE(pAP->GetDict("R"), nullptr);
  EXPECT_EQ(Data(pAP->GetDict("R")->GetStream("On")), "0 g");

  // Re-stamping the box reaches both state streams of the circle.
  CPDF_Dictionary* pCircle = f.Annot(5);
  CPDE_MarkupAnnotAppearance circle(pCircle, f.Doc());
  circle.SetAppearanceBBox(CFX_FloatRect(0, 0, 80, 80));
  for (DWORD n : {6u, 7u})
    EXPECT_FLOAT_EQ(f.Doc()->GetIndirectObject(n)->GetDict()->GetRect("BBox").right, 80) << n;
  EXPECT_EQ(circle.GetAppearanceStream(0, "Off")->GetObjNum(), 7u);
  EXPECT_EQ(circle.GetAppearanceStream(0, "Gone"), nullptr);

  // An old fixed-key graphics state takes the record's name; no second one.
  CPDF_Dictionary* pOff = f.Doc()->GetIndirectObject(7)->GetDict();
  auto* pRes = new CPDF_Dictionary;
  auto* pStates = new CPDF_Dictionary;
  auto* pOld = new CPDF_Dictionary;
  pOld->SetAtNumber("CA", 0.2f);
  pStates->SetAt("XJC", pOld);
  pRes->SetAt("ExtGState", pStates);
  pOff->SetAt("Resources", pRes);
  MKA_AppearanceContent c = Record(CFX_FloatRect(110, 110, 190, 190), 0.7f);
  ASSERT_EQ(Write(circle, "0 g", c, 0, "Off"), 1);
  CPDF_Dictionary* pExt = pOff->GetDict("Resources")->GetDict("ExtGState");
  EXPECT_EQ(pExt->GetCount(), 1u);
  EXPECT_FALSE(pExt->KeyExist("XJC"));
  EXPECT_FLOAT_EQ(pExt->GetDict("TransGs")->GetNumber("CA"), 0.7f);
}

TEST(MarkupAppearance, WrittenShapesSaveCleanAndRenderAlike) {
  for (const char* tool : {"qpdf", "pdftoppm"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("shapes.pdf");
  {
    OpenDoc f(Fixture());
    ASSERT_TRUE(f.ok);
    // The square gets a cloudy border with a closed-arrow mark, the circle
    // an ellipse, each through the builders.
    CFX_ByteString cloud, arrow, ellipse;
    int n = 16;
    const CFX_FloatRect cloudBox = MKA_BuildCloudyPath(cloud, CFX_FloatRect(30, 30, 90, 70), n, 0);
    MKA_BuildClosedArrowEnding(arrow, 60, 50, {1, 0}, 12);
    MKA_BuildEllipse(ellipse, CFX_FloatRect(115, 115, 185, 185), 0.3f);
    const std::string square = "0 0 1 RG 2 w\n" + S(cloud) + "S\n1 0 0 rg\n" + S(arrow) + "f\n";
    const std::string circle = "0 0.5 0 rg\n" + S(ellipse) + "f\n";
    {
      CPDF_Dictionary* pSquare = f.Annot(4);
      pSquare->SetAtRect("Rect", cloudBox);
      CPDE_MarkupAnnotAppearance ap(pSquare, f.Doc());
      MKA_AppearanceContent c = Record(cloudBox, 1);
      ASSERT_EQ(Write(ap, square, c, 0), 1);
      CPDF_Dictionary* pCircle = f.Annot(5);
      pCircle->RemoveAt("AP");
      pCircle->RemoveAt("AS");
      CPDE_MarkupAnnotAppearance ap2(pCircle, f.Doc());
      MKA_AppearanceContent c2 = Record(CFX_FloatRect(110, 110, 190, 190), 1);
      ASSERT_EQ(Write(ap2, circle, c2, 0), 1);
    }
    CPDF_Creator creator(f.Doc());
    ASSERT_TRUE(creator.Create(path.c_str()));
  }
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;

  std::unique_ptr<CFX_DIBitmap> ours = annottest::OurRender(path, 200, 200);
  std::unique_ptr<CFX_DIBitmap> theirs = annottest::PopplerRender(path, dir.Child("page"));
  ASSERT_TRUE(ours && theirs);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *theirs));
  EXPECT_TRUE(fvtest::InkAgrees(*ours, *theirs, 0.1));
}

}  // namespace
