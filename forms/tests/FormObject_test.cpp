// The form object with a script runtime of the test's own: calculation
// order without nesting, one pass after a reset or an import, validation
// and keystroke scripts, the Hide and ResetForm actions, field lists of
// actions and push-button icons.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IJS_RuntimeFactory.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/CBF_Widget.h"
#include "forms/tests/forms_test_support.h"
#include "forms/tests/scripted_runtime_support.h"
#include "forms/widget_appearance.h"
#include "platform/ui/window_functions.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Scripts of the tests' tiny language (forms/tests/scripted_runtime_support.h).
using FakeRuntime = fvtest::ScriptedRuntime;
using FakeFactory = fvtest::ScriptedFactory;

std::string Normal(CBF_Widget* pWidget) {
  CPDF_Stream* pStream = GetWidgetAppearanceStream(pWidget->GetAnnotDict(), "N", "");
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream))
    return std::string();
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

// A text field whose additional actions run the scripts given.
std::string ScriptedField(const std::string& name, const std::string& value, int y,
                          const std::map<std::string, std::string>& scripts) {
  std::string aa;
  for (const auto& [key, js] : scripts)
    aa += "/" + key + " << /S /JavaScript /JS (" + js + ") >> ";
  return "<< /FT /Tx /T (" + name + ") /V (" + value + ") /Rect [100 " + std::to_string(y) + " 300 " +
         std::to_string(y + 20) + "] /DA (/Helv 10 Tf 0 g) " + (aa.empty() ? "" : "/AA << " + aa + ">> ") + ">>";
}

class FormObject : public fvtest::FormsTest {
 protected:
  IPDE_PEDocument* OpenScripted(const std::vector<std::string>& widgets, const std::string& formExtra = "") {
    if (!app_)
      Start();
    app_->GetHost()->SetServiceFactory(&m_Factory);
    return Open("scripted.pdf", fvtest::FormPdf(widgets, formExtra));
  }
  void TearDown() override {
    fvtest::FormsTest::TearDown();
  }
  FakeRuntime* Runtime(IPDE_PEDocument* pDoc) { return static_cast<FakeRuntime*>(pDoc->GetJSContext()); }
  static CPDF_FormField* Field(IPDE_PEDocument* pDoc, const char* name) {
    return Form(pDoc)->GetInterForm()->GetFieldByFullName(W(name));
  }

  FakeFactory m_Factory;
};

// Objects: 6 x, 7 a, 8 b, 9 c; the calculation order a, b, c.
TEST_F(FormObject, CalculationRunsInOrderWithoutNestingAndLeavesUnchangedFieldsAlone) {
  IPDE_PEDocument* pDoc = OpenScripted(
      {
          ScriptedField("x", "1", 700, {}),
          ScriptedField("a", "", 650, {{"C", "log a;set b fromA"}}),
          ScriptedField("b", "", 600, {{"C", "log b;value=B"}}),
          ScriptedField("c", "same", 550, {{"C", "log c;cursor;value=same"}}),
      },
      "/CO [7 0 R 8 0 R 9 0 R]");
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(Runtime(pDoc), nullptr);
  QWidget* pViewer = platform::WidgetFromWindow(pDoc->GetActiveDocView()->GetViewerWindow());
  ASSERT_NE(pViewer, nullptr);
  const Qt::CursorShape viewerCursor = pViewer->cursor().shape();
  ASSERT_NE(viewerCursor, Qt::WaitCursor);
  CBF_Widget* pB = Widget(pDoc, "b");
  CBF_Widget* pC = Widget(pDoc, "c");
  ASSERT_NE(pB, nullptr);
  const int cAge = pC->GetAppearanceAge();
  Widget(pDoc, "x")->SetValue(u"2", 1);
  // One pass in order: setting b from a's script started no pass of its own.
  // The viewer shows the wait cursor while the scripts run, its own after.
  EXPECT_EQ(Runtime(pDoc)->log,
            (std::vector<std::string>{"a", "b", "c", "cursor " + std::to_string(Qt::WaitCursor)}));
  EXPECT_EQ(pViewer->cursor().shape(), viewerCursor);
  EXPECT_EQ(U8(Field(pDoc, "b")->GetValue()), "B");
  // b's widget was regenerated for each of its values, the last one shown.
  EXPECT_NE(Normal(pB).find("(B) Tj"), std::string::npos);
  // c's script gave its own value back: no change, no new appearance.
  EXPECT_EQ(pC->GetAppearanceAge(), cAge);

  // Off: no script runs, not after changes and not after resets.
  Runtime(pDoc)->log.clear();
  Form(pDoc)->SetCalculateEnabled(0);
  Widget(pDoc, "x")->SetValue(u"3", 1);
  Form(pDoc)->GetInterForm()->ResetForm(TRUE);
  EXPECT_TRUE(Runtime(pDoc)->log.empty());
}

TEST_F(FormObject, ResetsAndImportsCalculateOnceAtTheirEnd) {
  IPDE_PEDocument* pDoc = OpenScripted(
      {
          ScriptedField("x", "1", 700, {}),
          ScriptedField("a", "a1", 650, {{"C", "log a"}}),
          ScriptedField("b", "b1", 600, {{"C", "log b"}}),
          ScriptedField("c", "c1", 550, {{"C", "log c"}}),
      },
      "/CO [7 0 R 8 0 R 9 0 R]");
  ASSERT_NE(pDoc, nullptr);
  CPDF_Dictionary reset;
  reset.SetAtName("S", "ResetForm");
  EXPECT_EQ(Form(pDoc)->DoResetFormAction(CPDF_Action(&reset)), 1);
  EXPECT_EQ(Runtime(pDoc)->log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Field(pDoc, "a")->GetValue().IsEmpty());

  Runtime(pDoc)->log.clear();
  const std::string fdf =
      "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (x) /V (9) >> << /T (a) /V (A) >> << /T (b) /V (B) >>] >> >>\n"
      "endobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  std::unique_ptr<CFDF_Document> pFDF =
      CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(fdf.data()), static_cast<DWORD>(fdf.size()));
  ASSERT_NE(pFDF, nullptr);
  EXPECT_TRUE(Form(pDoc)->GetInterForm()->ImportFromFDF(pFDF.get(), TRUE));
  EXPECT_EQ(Runtime(pDoc)->log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(U8(Field(pDoc, "a")->GetValue()), "A");
}

TEST_F(FormObject, ValidationReplacesTheValueAndKeystrokesCanRefuse) {
  IPDE_PEDocument* pDoc = OpenScripted({
      ScriptedField("v", "old", 700, {{"V", "value=CHANGED"}}),
      ScriptedField("k", "kept", 650, {{"K", "rc=0"}}),
      ScriptedField("f", "12", 600, {{"F", "value=$12.00"}}),
  });
  ASSERT_NE(pDoc, nullptr);
  Widget(pDoc, "v")->SetValue(u"typed", 1);
  EXPECT_EQ(U8(Field(pDoc, "v")->GetValue()), "CHANGED");
  Widget(pDoc, "k")->SetValue(u"typed", 1);
  EXPECT_EQ(U8(Field(pDoc, "k")->GetValue()), "kept");
  // The format script decides what the widget shows, not what it holds.
  CBF_Widget* pF = Widget(pDoc, "f");
  pF->UpdateAppearance();
  EXPECT_NE(Normal(pF).find("($12.00) Tj"), std::string::npos) << Normal(pF);
  EXPECT_EQ(U8(Field(pDoc, "f")->GetValue()), "12");
}

// Without a runtime no script runs and every value stays as set.
TEST_F(FormObject, WithoutARuntimeValuesStayAndResultsKeepTheirDefaults) {
  IPDE_PEDocument* pDoc = Open("plain.pdf", fvtest::FormPdf({
      ScriptedField("v", "old", 700, {{"V", "value=CHANGED"}, {"K", "rc=0"}}),
      ScriptedField("f", "12", 600, {{"F", "value=$12.00"}}),
  }));
  ASSERT_NE(pDoc, nullptr);
  ASSERT_EQ(pDoc->GetJSContext(), nullptr);
  Widget(pDoc, "v")->SetValue(u"typed", 1);
  EXPECT_EQ(U8(Field(pDoc, "v")->GetValue()), "typed");
  CBF_Widget* pF = Widget(pDoc, "f");
  pF->UpdateAppearance();
  EXPECT_NE(Normal(pF).find("(12) Tj"), std::string::npos);
}

TEST_F(FormObject, HideResetAndFieldListsOfActions) {
  IPDE_PEDocument* pDoc = Open("actions.pdf", fvtest::FormPdf({
      "<< /FT /Tx /T (one) /V (1) /DV (d1) /F 0 /Rect [100 700 200 720] >>",
      "<< /FT /Tx /T (two) /V (2) /DV (d2) /F 35 /Rect [100 650 200 670] >>",
      "<< /FT /Tx /T (three) /V (3) /DV (d3) /Rect [100 600 200 620] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  CBF_InterForm* pForm = Form(pDoc);
  // Hide without "H" hides; "H" false shows and clears invisible and
  // no-view too.
  CPDF_Dictionary hide;
  hide.SetAtName("S", "Hide");
  hide.SetAtString("T", CFX_ByteString("one"));
  EXPECT_EQ(pForm->DoHideAction(CPDF_Action(&hide)), 1);
  EXPECT_EQ(Widget(pDoc, "one")->GetFlags(), 0x2);
  CPDF_Dictionary show;
  show.SetAtName("S", "Hide");
  show.SetAtString("T", CFX_ByteString("two"));
  show.SetAtBoolean("H", FALSE);
  EXPECT_EQ(pForm->DoHideAction(CPDF_Action(&show)), 1);
  EXPECT_EQ(Widget(pDoc, "two")->GetFlags(), 0);
  EXPECT_EQ(pForm->DoHideAction(CPDF_Action(&show)), 0);  // nothing left to change

  // "Flags" 1: every field but the listed ones is reset.
  CPDF_Dictionary reset;
  reset.SetAtName("S", "ResetForm");
  auto* pFields = new CPDF_Array;
  pFields->Add(new CPDF_String(CFX_ByteString("two")));
  reset.SetAt("Fields", pFields);
  reset.SetAtInteger("Flags", 1);
  EXPECT_EQ(pForm->DoResetFormAction(CPDF_Action(&reset)), 1);
  EXPECT_EQ(U8(Field(pDoc, "one")->GetValue()), "d1");
  EXPECT_EQ(U8(Field(pDoc, "two")->GetValue()), "2");
  EXPECT_EQ(U8(Field(pDoc, "three")->GetValue()), "d3");
  // The module's ResetForm marks the document and clears its undo stack.
  EXPECT_EQ(Module()->DoActionResetForm(CPDF_Action(&reset), pDoc), 1);

  // Names of fields the form does not have give an empty list; a field's
  // dictionary stands for the field.
  CPDF_String missing(CFX_ByteString("nowhere"));
  std::vector<CPDF_FormField*> fields;
  pForm->GetFieldsFromObjects({&missing}, fields);
  EXPECT_TRUE(fields.empty());
  pForm->GetFieldsFromObjects({Field(pDoc, "three")->GetFieldDict()}, fields);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0], Field(pDoc, "three"));
}

TEST_F(FormObject, AnImageBecomesAnIconCentredOnItsOrigin) {
  IPDE_PEDocument* pDoc = Open("icon.pdf", fvtest::FormPdf({}));
  ASSERT_NE(pDoc, nullptr);
  QImage image(101, 51, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 30));
  const std::string png = dir_.Child("icon.png");
  ASSERT_TRUE(image.save(QString::fromStdString(png)));
  CPDF_Stream* pIcon = CreateIconFormFromImage(pDoc->GetPDFDocument(), W(png));
  ASSERT_NE(pIcon, nullptr);
  CPDF_Dictionary* pDict = pIcon->GetDict();
  const CFX_Matrix m = pDict->GetMatrix("Matrix");
  EXPECT_EQ(m.e, -50);
  EXPECT_EQ(m.f, -25);
  const CFX_FloatRect box = pDict->GetRect("BBox");
  EXPECT_EQ(box.right, 101);
  EXPECT_EQ(box.top, 51);
  EXPECT_NE(pDict->GetDict("Resources")->GetDict("XObject")->GetStream("Img"), nullptr);
  EXPECT_NE(pIcon->GetObjNum(), 0u);
  // Not an image: nothing is made.
  EXPECT_EQ(CreateIconFormFromImage(pDoc->GetPDFDocument(), W(WriteFile("x.png", "text"))), nullptr);
}

}  // namespace
