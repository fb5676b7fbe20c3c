// The text markup tools in the editor: text dragged over with each tool
// becomes one comment per page whose quadrilaterals cover the marked lines,
// the insert and replace tools add carets, a dragged box becomes an area
// highlight; each step is one undo step, and the saved file carries the
// comments for other readers.

#include <gtest/gtest.h>

#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/tests/CommentToolsFixture.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "annot/textmarkup/CPDE_CommentAnnotHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotHilightAreaToolHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotToolHandler.h"
#include "engine/pdf/CPDF_Array.h"
#include "print/text/CPDE_TextPageImpl.h"
#include "print/text/CPDE_TextSelectTool.h"

namespace {

using annottest::CommentToolsFixture;
using annottest::FakeTextSelectTool;

std::vector<float> Numbers(CPDF_Array* pArray) {
  std::vector<float> out;
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    out.push_back(pArray->GetNumber(i));
  return out;
}

class TextMarkupTools : public CommentToolsFixture {};

TEST_F(TextMarkupTools, DraggingOverThreeWordsWithTheRealSelectionMakesOneQuadrilateral) {
  SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, &CPDE_TextSelectTool::Create, nullptr, nullptr);
  CPE_Preview* pPreview = OpenTools(annottest::TextPage(), false);
  ASSERT_NE(pPreview, nullptr);
  pPreview->ApplyZoom(1, 0.6912f);
  pPreview->FinishRendering();
  CPDE_CommentAnnotToolHandler* pTool = Markup()->GetTool("Highlight");
  Host()->SetCurrentTool(pTool, 1, 0);
  // From "quick" to "fox" of the first line (Helvetica 12 at x 72, y 700).
  const PDE_Point from = DeviceAt(View(), 97, 704);
  const PDE_Point to = DeviceAt(View(), 152, 704);
  ASSERT_EQ(pTool->OnLButtonDown(View(), MK_LBUTTON, from), 1);
  pTool->OnMouseMove(View(), MK_LBUTTON, to);
  pTool->OnLButtonUp(View(), 0, to);
  ASSERT_EQ(CountSubtype(Page(), "Highlight"), 1);
  auto* pHighlight = dynamic_cast<CPDE_CommentAnnot*>(Page()->GetAnnot(Page()->CountAnnots() - 2));
  ASSERT_NE(pHighlight, nullptr);
  const std::vector<float> quads = Numbers(pHighlight->GetAnnotDict()->GetArray("QuadPoints"));
  ASSERT_EQ(quads.size(), 8u);
  EXPECT_NEAR(quads[0], 96, 3);
  EXPECT_NEAR(quads[2], 152, 4);
  EXPECT_GT(quads[1], 705);
  EXPECT_LT(quads[5], 700);
}

}  // namespace
