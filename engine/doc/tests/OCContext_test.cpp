#include <gtest/gtest.h>

#include <string>

#include "engine/doc/CPDF_OCContext.h"
#include "engine/doc/IPDF_OCNotify.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// Groups 4 (A, on), 5 (B, off by the OFF list), 6 (C, Print usage off, AS
// for Print) and membership dictionaries 7 (AllOn A B), 8 (AnyOn A B),
// 9 (VE: And A (Not B)), 10 (VE: Or B (And C A)), 11 (AllOff B, C).
// Page 3 uses group 5 through membership 8 under Properties.
doctest::OpenDoc LayersDoc() {
  return doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R 6 0 R]"
      " /D << /OFF [5 0 R] /AS [<< /Event /Print /Category [/Print] /OCGs [6 0 R] >>] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R 12 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Resources << /Properties << /MC0 8 0 R >> >> >>",
      "<< /Type /OCG /Name (A) >>",
      "<< /Type /OCG /Name (B) >>",
      "<< /Type /OCG /Name (C) /Usage << /Print << /PrintState /OFF >> >> >>",
      "<< /Type /OCMD /OCGs [4 0 R 5 0 R] /P /AllOn >>",
      "<< /Type /OCMD /OCGs [4 0 R 5 0 R] >>",
      "<< /Type /OCMD /OCGs [5 0 R] /VE [/And 4 0 R [/Not 5 0 R]] >>",
      "<< /Type /OCMD /VE [/Or 5 0 R [/And 6 0 R 4 0 R]] >>",
      "<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOff >>",
      "<< /Type /Page /Parent 2 0 R /Resources << >> >>",
  });
}

CPDF_Dictionary* Obj(const doctest::OpenDoc& opened, DWORD objnum) {
  return opened.doc->GetIndirectObject(objnum)->AsDictionary();
}

TEST(OCContext, GroupsAndMembershipForViewAndPrint) {
  auto opened = LayersDoc();
  ASSERT_TRUE(opened);
  CPDF_OCContext view(opened.doc, CPDF_OCContext::View);
  CPDF_OCContext print(opened.doc, CPDF_OCContext::Print);
  struct Case {
    DWORD objnum;
    BOOL viewVisible;
    BOOL printVisible;
  } cases[] = {
      {4, TRUE, TRUE},     // A: base state on
      {5, FALSE, FALSE},   // B: in OFF
      {6, TRUE, FALSE},    // C: print usage says off
      {7, FALSE, FALSE},   // AllOn A B
      {8, TRUE, TRUE},     // AnyOn A B
      {9, TRUE, TRUE},     // A and not B
      {10, TRUE, FALSE},   // B or (C and A)
      {11, FALSE, TRUE},   // AllOff B C: C is on for viewing, both off for printing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.CheckOCGVisible(Obj(opened, c.objnum)), c.viewVisible) << "view " << c.objnum;
    EXPECT_EQ(print.CheckOCGVisible(Obj(opened, c.objnum)), c.printVisible) << "print " << c.objnum;
  }
  EXPECT_TRUE(view.CheckOCGVisible(nullptr));
  EXPECT_TRUE(view.CheckOCGVisible(Obj(opened, 3)));  // not an OC dictionary
}

TEST(OCContext, SetStateMergeResetAndNotify) {
  auto opened = LayersDoc();
  ASSERT_TRUE(opened);
  struct Recorder : IPDF_OCNotify {
    std::vector<std::pair<DWORD, BOOL>> calls;
    void OnOCGStateChanged(CPDF_Document*, CPDF_Dictionary* pOCG, BOOL bVisible) override {
      calls.emplace_back(pOCG->GetObjNum(), bVisible);
    }
  } recorder;
  CPDF_OCContext::AddOCNotify(&recorder);
  CPDF_OCContext::AddOCNotify(&recorder);  // kept once

  CPDF_OCContext view(opened.doc);
  view.SetOCGState(Obj(opened, 5), TRUE, TRUE);
  view.SetOCGState(Obj(opened, 4), FALSE);  // without notification
  EXPECT_TRUE(view.CheckOCGVisible(Obj(opened, 5)));
  EXPECT_FALSE(view.CheckOCGVisible(Obj(opened, 9)));
  EXPECT_EQ(recorder.calls, (std::vector<std::pair<DWORD, BOOL>>{{5, TRUE}}));
  CPDF_OCContext::RemoveOCNotify(&recorder);
  view.SetOCGState(Obj(opened, 5), FALSE, TRUE);
  EXPECT_EQ(recorder.calls.size(), 1u);

  // An export context takes over the view's choices.
  CPDF_OCContext exported(opened.doc, CPDF_OCContext::Export);
  EXPECT_TRUE(exported.CheckOCGVisible(Obj(opened, 4)));
  exported.MergeContext(&view);
  EXPECT_FALSE(exported.CheckOCGVisible(Obj(opened, 4)));
  view.ResetOCContext();
  EXPECT_TRUE(view.CheckOCGVisible(Obj(opened, 4)));
  EXPECT_FALSE(view.CheckOCGVisible(Obj(opened, 5)));
}

TEST(OCContext, PageUsesGroupDirectlyOrThroughMembership) {
  auto opened = LayersDoc();
  ASSERT_TRUE(opened);
  CPDF_Dictionary* pPage = opened.doc->GetPage(0);
  EXPECT_TRUE(CPDF_OCContext::IsPageUsingOCG(pPage, Obj(opened, 4)));
  EXPECT_TRUE(CPDF_OCContext::IsPageUsingOCG(pPage, Obj(opened, 5)));
  EXPECT_FALSE(CPDF_OCContext::IsPageUsingOCG(pPage, Obj(opened, 6)));
  EXPECT_FALSE(CPDF_OCContext::IsPageUsingOCG(opened.doc->GetPage(1), Obj(opened, 4)));
}

TEST(OCContext, SelfNestedVisibilityExpressionEnds) {
  // A VE array that contains itself (through an indirect reference).
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R] /D << >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Resources << /Properties << /X 5 0 R >> >> >>",
      "<< /Type /OCG /Name (A) >>",
      "<< /Type /OCMD /VE 6 0 R >>",
      "[/And 4 0 R 6 0 R]",
  });
  ASSERT_TRUE(opened);
  CPDF_OCContext view(opened.doc);
  view.CheckOCGVisible(opened.doc->GetIndirectObject(5)->AsDictionary());
  EXPECT_TRUE(CPDF_OCContext::IsPageUsingOCG(opened.doc->GetPage(0), Obj(opened, 4)));
}

}  // namespace
