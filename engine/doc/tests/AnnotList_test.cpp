#include <gtest/gtest.h>

#include <cmath>

#include "engine/doc/CPDF_AnnotList.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"

namespace {

// Object numbers of the entries of the page's Annots, in order (0 for a
// direct entry, -1 for one that is not a dictionary).
std::vector<int> AnnotsOf(CPDF_Dictionary* pPage) {
  std::vector<int> nums;
  CPDF_Array* pAnnots = pPage->GetArray("Annots");
  for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
    CPDF_Dictionary* pDict = pAnnots->GetDict(i);
    nums.push_back(pDict ? static_cast<int>(pDict->GetObjNum()) : -1);
  }
  return nums;
}

TEST(AnnotList, EditsStayInStepWithAnnots) {
  // Annots: 4, a number, 5, 4 again, a direct annotation.
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Annots [4 0 R 7 5 0 R 4 0 R << /Subtype /Square >>] >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>",
  });
  ASSERT_TRUE(opened);
  CPDF_Dictionary* pPage = opened.doc->GetPage(0);
  CPDF_AnnotList list(opened.doc, pPage);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetAt(0)->GetObjNum(), 4u);
  EXPECT_EQ(list.GetAt(2)->GetString("Subtype"), "Square");
  EXPECT_EQ(list.GetAt(3), nullptr);

  auto* pNew = new CPDF_Dictionary;
  pNew->SetAtName("Subtype", "Circle");
  EXPECT_EQ(list.Insert(pNew, 1), 1);
  DWORD newNum = pNew->GetObjNum();
  ASSERT_GT(newNum, 0u);
  EXPECT_EQ(pNew->GetDict("P"), pPage);
  EXPECT_EQ(AnnotsOf(pPage), (std::vector<int>{4, -1, static_cast<int>(newNum), 5, 4, 0}));
  EXPECT_EQ(list.Insert(pNew), -1);  // already there

  EXPECT_TRUE(list.MoveTo(list.GetAt(0), 2));  // 4 behind 5
  EXPECT_EQ(list.GetIndex(opened.doc->GetIndirectObject(4)->AsDictionary()), 2);
  CPDF_AnnotList reread(opened.doc, pPage);
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(reread.GetAt(i), list.GetAt(i)) << i;
  EXPECT_FALSE(list.MoveTo(list.GetAt(3), 0));  // a direct entry cannot move

  EXPECT_TRUE(list.Remove(pNew));
  EXPECT_FALSE(list.Remove(pNew));
  EXPECT_TRUE(list.RemoveAt(list.Count() - 1));  // the direct one
  EXPECT_EQ(list.Count(), 2);
  CPDF_AnnotList after(opened.doc, pPage);
  EXPECT_EQ(after.Count(), 2);
  EXPECT_EQ(after.GetAt(0)->GetObjNum(), 5u);
}

TEST(AnnotList, DisplayMatrixForNoZoomAndNoRotate) {
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  auto* pAnnot = new CPDF_Dictionary;
  opened.doc->AddIndirectObject(pAnnot);
  pAnnot->SetAtRect("Rect", CFX_FloatRect(100, 600, 120, 620));
  // Page to device: 2x zoom, turned 90 degrees, y flipped.
  CFX_Matrix device(0, 2, 2, 0, 10, 20);
  CFX_Matrix plain = CPDF_AnnotList::GetDisplayMatrix(pAnnot, device);
  EXPECT_FLOAT_EQ(plain.a, device.a);

  auto check = [&](int flags, float expectSize, bool upright) {
    pAnnot->SetAtInteger("F", flags);
    CFX_Matrix m = CPDF_AnnotList::GetDisplayMatrix(pAnnot, device);
    // The upper-left corner lands where the page puts it.
    float x = 100, y = 620, px = 100, py = 620;
    m.TransformPoint(x, y);
    device.TransformPoint(px, py);
    EXPECT_NEAR(x, px, 1e-3) << flags;
    EXPECT_NEAR(y, py, 1e-3) << flags;
    // Width of the annotation in device units, and its direction.
    float dx = 20, dy = 0;
    m.TransformVector(dx, dy);
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), expectSize, 1e-3) << flags;
    EXPECT_EQ(upright, std::fabs(dy) < 1e-3) << flags;
  };
  check(PDFANNOT_FLAG_NOZOOM, 20, false);
  check(PDFANNOT_FLAG_NOROTATE, 40, true);
  check(PDFANNOT_FLAG_NOZOOM | PDFANNOT_FLAG_NOROTATE, 20, true);
}

}  // namespace

// F and Rect are kept between reads; every way of changing them, in the
// annotation itself or in an object it refers to, must show at the next read.
TEST(AnnotList, KeptFlagsAndRectFollowEveryEdit) {
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Annots [4 0 R << /Subtype /Square /Rect [5 5 1 1] /F 2 >>] >>",
      "<< /Type /Annot /Subtype /Link /Rect [10 20 30 40] /F 4 >>",
      "[0 0 1 1]",
  });
  ASSERT_TRUE(opened);
  CPDF_Dictionary* pDict = opened.doc->GetIndirectObject(4)->AsDictionary();
  ASSERT_TRUE(pDict);
  CPDF_Annot annot(pDict, opened.doc);
  auto rectIs = [](const CFX_FloatRect& r, float l, float b, float ri, float t) {
    return r.left == l && r.bottom == b && r.right == ri && r.top == t;
  };
  EXPECT_TRUE(rectIs(annot.GetRect(), 10, 20, 30, 40));
  EXPECT_EQ(annot.GetFlags(), 4u);

  pDict->SetAtInteger("F", 6);
  EXPECT_EQ(annot.GetFlags(), 6u) << "F set";
  pDict->GetArray("Rect")->SetAt(2, new CPDF_Number(50));
  EXPECT_TRUE(rectIs(annot.GetRect(), 10, 20, 50, 40)) << "an element of Rect";
  pDict->SetAtReference("Rect", opened.doc, 5);
  EXPECT_TRUE(rectIs(annot.GetRect(), 0, 0, 1, 1)) << "Rect by reference";
  opened.doc->GetIndirectObject(5)->AsArray()->SetAt(0, new CPDF_Number(-3));
  EXPECT_TRUE(rectIs(annot.GetRect(), -3, 0, 1, 1)) << "the referred array";
  pDict->RemoveAt("F");
  EXPECT_EQ(annot.GetFlags(), 0u) << "F removed";

  // A direct annotation tells the page's object of its edits.
  CPDF_Dictionary* pDirect = opened.doc->GetPage(0)->GetArray("Annots")->GetDict(1);
  ASSERT_TRUE(pDirect);
  CPDF_Annot direct(pDirect, opened.doc);
  EXPECT_TRUE(rectIs(direct.GetRect(), 1, 1, 5, 5));
  EXPECT_EQ(direct.GetFlags(), 2u);
  pDirect->SetAtInteger("F", 0);
  EXPECT_EQ(direct.GetFlags(), 0u);

  // A dictionary of no document is read every time.
  CPDF_Dictionary loose;
  loose.SetAtInteger("F", 1);
  CPDF_Annot unheld(&loose, opened.doc);
  EXPECT_EQ(unheld.GetFlags(), 1u);
  loose.SetAtInteger("F", 32);
  EXPECT_EQ(unheld.GetFlags(), 32u);
}
