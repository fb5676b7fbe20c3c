// The form widget's own operations: values as the field stores them (empty
// lines kept, the rich value of rich-text fields), the widget's geometry in
// its appearance space, its field actions and radio groups.

#include <gtest/gtest.h>

#include <string>

#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "forms/CBF_Widget.h"
#include "forms/tests/forms_test_support.h"
#include "testing/outside_tools.h"

using fvtest::U8;
using fvtest::W;

namespace {

class FormWidget : public fvtest::FormsTest {};

std::string StreamText(CPDF_Stream* pStream) {
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream))
    return std::string();
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

TEST_F(FormWidget, ValuesKeepEmptyLinesAndRichValuesFollowThePlainValue) {
  IPDE_PEDocument* pDoc = Open("values.pdf", fvtest::FormPdf({
      "<< /FT /Tx /T (t) /Ff 4096 /Rect [100 100 300 160] >>",
      "<< /FT /Tx /T (rich) /Ff 33558528 /Rect [100 200 300 260] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  // Line feeds go; a run of returns keeps its empty lines with a space.
  CBF_Widget* pText = Widget(pDoc, "t");
  ASSERT_NE(pText, nullptr);
  pText->SetValue(u"a\r\r\n\rb\n", 0, nullptr);
  EXPECT_EQ(U8(pText->GetValue()), "a\r \r \rb");

  // A rich-text field without a rich string takes the plain value as "RV":
  // a string up to 64 bytes, a stream beyond.
  CBF_Widget* pRich = Widget(pDoc, "rich");
  ASSERT_NE(pRich, nullptr);
  CPDF_Dictionary* pField = pRich->GetFormField()->GetFieldDict();
  pRich->SetValue(u"short", 0, nullptr);
  EXPECT_EQ(U8(pField->GetUnicodeText("RV")), "short");
  EXPECT_EQ(pField->GetStream("RV"), nullptr);
  const std::string longValue(70, 'x');
  pRich->SetValue(W(longValue), 0, nullptr);
  ASSERT_NE(pField->GetStream("RV"), nullptr);
  EXPECT_EQ(StreamText(pField->GetStream("RV")), longValue);
  EXPECT_EQ(U8(pRich->GetFormField()->GetRichTextString()), longValue);
  const std::string saved = Save(pDoc, "values-saved.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
  // A rich string given replaces it.
  const CFX_ByteString rich("<body><p>bold</p></body>");
  pRich->SetValue(u"bold", 0, &rich);
  EXPECT_EQ(U8(pField->GetUnicodeText("RV")), "<body><p>bold</p></body>");
}

TEST_F(FormWidget, GeometryActionsAndRadioGroups) {
  IPDE_PEDocument* pDoc = Open("geometry.pdf", fvtest::FormPdf({
      "<< /FT /Tx /T (turned) /MK << /R 90 >> /Rect [100 100 200 120] "
      "/AA << /F << /S /JavaScript /JS (1) >> >> >>",
      "<< /FT /Btn /T (radio) /Ff 32768 /Rect [100 300 120 320] >>",
      "<< /FT /Btn /T (check) /Rect [100 400 120 420] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  CBF_Widget* pTurned = Widget(pDoc, "turned");
  ASSERT_NE(pTurned, nullptr);
  // 100 wide and 20 high, turned by 90 degrees: 20 by 100 in its own space.
  const CFX_FloatRect rotated = pTurned->GetRotatedRect();
  EXPECT_EQ(rotated, CFX_FloatRect(0, 0, 20, 100));
  const CFX_Matrix matrix = pTurned->GetMatrix();
  EXPECT_TRUE(matrix.a == 0 && matrix.b == 1 && matrix.c == -1 && matrix.d == 0 && matrix.e == 100 &&
              matrix.f == 0);
  // The default border is 1 wide.
  EXPECT_EQ(pTurned->GetClientRect(), CFX_FloatRect(1, 1, 19, 99));

  // The field's format action though the widget has no "AA" of its own;
  // trigger 11 never has one.
  EXPECT_NE(pTurned->GetAAction(13).GetDict(), nullptr);
  EXPECT_EQ(pTurned->HasAAction(13), 1);
  EXPECT_EQ(pTurned->HasAAction(11), 0);

  CBF_Widget* pRadio = Widget(pDoc, "radio");
  CBF_Widget* pCheck = Widget(pDoc, "check");
  ASSERT_NE(pRadio, nullptr);
  ASSERT_NE(pCheck, nullptr);
  EXPECT_EQ(pRadio->IsSameRadioGroup(pRadio), 1);
  EXPECT_EQ(pRadio->IsSameRadioGroup(pCheck), 0);
  EXPECT_EQ(pCheck->IsSameRadioGroup(pRadio), 0);
}

}  // namespace
