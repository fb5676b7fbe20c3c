// A form page that left the view gives its widgets back with its state
// (the handlers' objects, the engine annotations, the widget dictionaries)
// while the form keeps its fields and controls; the page comes back with
// the same values, appearances and order. A page whose fields the user
// holds (a changed value, the focus) keeps its widgets, and the form still
// reaches every field of a released page.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/tests/forms_test_support.h"
#include "testing/pdf_bytes.h"

using fvtest::U8;
using fvtest::W;

namespace {

constexpr int kPages = static_cast<int>(CPE_DocumentImpl::kKeptPageStates) + 4;

std::string Appearance(const std::string& content) {
  return "<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /Helv 5 0 R >> >> /Length " +
         std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// Page 0: a text field with its appearance, a check box, a radio group of
// two (its parent on no page), a comment and a second text field; page 1
// one more field (its appearance one of page 0's); the other pages are
// empty.
std::string FormPages() {
  std::string kids;
  for (int i = 0; i < kPages; ++i)
    kids += std::to_string(i == 0 ? 3 : i == 1 ? 16 : 17 + i) + " 0 R ";
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 8 0 R 12 0 R 13 0 R 15 0 R 18 0 R] >>",
      "<< /Fields [6 0 R 8 0 R 11 0 R 18 0 R 17 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      // 6, 7: the text field and its appearance.
      "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /T (name) /V (Ann) /DA (/Helv 10 Tf 0 g) "
      "/Rect [100 700 300 720] /AP << /N 7 0 R >> >>",
      Appearance("/Tx BMC q BT /Helv 10 Tf 0 g 2 5 Td (Ann) Tj ET Q EMC"),
      // 8, 9, 10: the check box and its states.
      "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Btn /T (agree) /V /Yes /AS /Yes /Rect [100 660 114 674] "
      "/AP << /N << /Yes 9 0 R /Off 10 0 R >> >> >>",
      Appearance("q 0 g 1 1 12 12 re f Q"), Appearance("q 1 g 1 1 12 12 re f Q"),
      // 11, 12, 13, 14: the radio group, its two buttons and their state.
      "<< /FT /Btn /Ff 49152 /T (pick) /V /b /Kids [12 0 R 13 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /P 3 0 R /Parent 11 0 R /AS /Off /Rect [100 620 112 632] "
      "/AP << /N << /a 14 0 R /Off 10 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /P 3 0 R /Parent 11 0 R /AS /b /Rect [120 620 132 632] "
      "/AP << /N << /b 14 0 R /Off 10 0 R >> >> >>",
      Appearance("q 0 g 3 3 6 6 re f Q"),
      // 15: a comment among the widgets.
      "<< /Type /Annot /Subtype /Square /P 3 0 R /Rect [400 600 450 650] /C [1 0 0] /Contents (look) >>",
      // 16, 17: page 1 and its field.
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [17 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /P 16 0 R /FT /Tx /T (other) /V (far) /Rect [100 700 300 720] "
      "/AP << /N 10 0 R >> >>",
      // 18: the second text field of page 0.
      "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Tx /T (total) /V (3) /DA (/Helv 10 Tf 0 g) "
      "/Rect [100 580 300 600] >>",
  };
  for (int i = 2; i < kPages; ++i)
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  return fvtest::MakePdfBytes(bodies);
}

class ReleasedFormPages : public fvtest::FormsTest {
 protected:
  CPE_DocumentImpl* OpenForm(const std::string& name = "pages.pdf") {
    pDoc_ = dynamic_cast<CPE_DocumentImpl*>(Open(name, FormPages()));
    if (!pDoc_)
      return nullptr;
    ShowPages();
    // The window takes in which pages it shows.
    QCoreApplication::processEvents();
    return pDoc_;
  }
  CPE_PageImpl* First() { return pDoc_->GetPageImpl(0); }

  // The window goes to the last page (page 0 leaves it: its focus ends).
  void GoToLastPage() {
    CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
    pPreview->GoToPage(kPages - 1);
    pPreview->FinishRendering();
    QCoreApplication::processEvents();
  }
  // Page 0 is shown and left once more, then enough other pages for it to
  // be the oldest beyond the kept ones.
  void LeaveFirstPage() {
    for (int i = 0; i < kPages - 1; ++i) {
      pDoc_->GetPageImpl(i)->LockPage();
      pDoc_->GetPageImpl(i)->UnlockPage();
    }
  }
  void LeaveFirstPageForGood() {
    GoToLastPage();
    LeaveFirstPage();
  }

  // What the user sees of page 0's widgets, in tab order: field, value,
  // appearance state, appearance stream and position in the widget order.
  std::vector<std::string> Widgets() {
    std::vector<std::string> out;
    CPE_PageImpl* pPage = First();
    for (CReader_Annot* pAnnot = pPage->GetFirstAnnotOfType("Widget"); pAnnot;
         pAnnot = pPage->GetNextAnnotOfType(pAnnot, "Widget")) {
      auto* pWidget = dynamic_cast<CBF_Widget*>(pAnnot);
      if (!pWidget) {
        out.push_back("not a widget");
        continue;
      }
      CPDF_Dictionary* pDict = pWidget->GetAnnotDict();
      CPDF_FormControl* pControl = Form(pDoc_)->GetInterForm()->GetControlByDict(pDict);
      CPDF_Dictionary* pAP = pDict->GetDict("AP");
      CPDF_Object* pNormal = pAP ? pAP->GetElementValue("N") : nullptr;
      std::string normal = "none";
      if (CPDF_Stream* pStream = pNormal ? pNormal->AsStream() : nullptr)
        normal = std::to_string(pStream->GetObjNum());
      else if (pNormal)
        normal = "states";
      out.push_back(U8(pControl ? pControl->GetField()->GetFullName() : CFX_WideString()) + " = " +
                    U8(pControl ? pControl->GetField()->GetValue() : CFX_WideString()) + " AS " +
                    pDict->GetString("AS").ToStdString() + " AP " + normal + " at " +
                    std::to_string(pPage->GetAnnotZOrder(pAnnot)));
    }
    return out;
  }

  std::string ExportedValues() {
    std::unique_ptr<CFDF_Document> pFDF = Form(pDoc_)->GetInterForm()->ExportToFDF(CFX_WideString());
    return pFDF ? pFDF->WriteToString() : std::string();
  }

  CPE_DocumentImpl* pDoc_ = nullptr;
};

TEST_F(ReleasedFormPages, AFormPageThatLeftTheViewGoesAndComesBackAsItWas) {
  ASSERT_NE(OpenForm(), nullptr);
  ASSERT_EQ(First()->CountAnnots(), 6);
  const std::vector<std::string> shown = Widgets();
  // Topmost first.
  ASSERT_EQ(shown, std::vector<std::string>({
                       "total = 3 AS  AP none at 5",
                       "pick = b AS b AP states at 4",
                       "pick = b AS Off AP states at 3",
                       "agree = Yes AS Yes AP states at 2",
                       "name = Ann AS  AP 7 at 1",
                   }));
  const std::string exported = ExportedValues();
  CPDF_FormField* pName = Form(pDoc_)->GetInterForm()->GetFieldByFullName(u"name");
  ASSERT_NE(pName, nullptr);

  LeaveFirstPageForGood();
  EXPECT_TRUE(First()->AreAnnotsReleased());
  // The page comes back, from the file, as it was: its widgets are the
  // form's controls again (the same fields), with their values, states,
  // appearances, tab and z order; the comment is back among them.
  EXPECT_EQ(Widgets(), shown);
  EXPECT_EQ(First()->CountAnnots(), 6);
  EXPECT_EQ(Form(pDoc_)->GetInterForm()->GetFieldByFullName(u"name"), pName);
  ASSERT_NE(Widget(pDoc_, "name"), nullptr);
  EXPECT_EQ(Widget(pDoc_, "name")->GetAnnotDict(), pName->GetControl(0)->GetWidget());
  EXPECT_EQ(ExportedValues(), exported);
  EXPECT_EQ(Form(pDoc_)->GetInterForm()->CountFields(), 5u);
  EXPECT_EQ(Form(pDoc_)->GetInterForm()->CountControls(), 6u);

  // Released again, the form still reaches every field of the page:
  // export reads the released widgets back without the page.
  LeaveFirstPageForGood();
  ASSERT_TRUE(First()->AreAnnotsReleased());
  EXPECT_EQ(ExportedValues(), exported);
  EXPECT_EQ(Form(pDoc_)->GetInterForm()->GetFieldByFullName(u"pick")->CountControls(), 2);
  EXPECT_TRUE(Form(pDoc_)->GetInterForm()->GetFieldByFullName(u"pick")->GetControl(1)->IsChecked());
  EXPECT_EQ(Widgets(), shown);
}

TEST_F(ReleasedFormPages, AppearanceStreamsGoWithThePageUnlessAPageWithItsObjectsNamesThem) {
  ASSERT_NE(OpenForm(), nullptr);
  ASSERT_EQ(First()->CountAnnots(), 6);
  ASSERT_EQ(Widgets().size(), 5u);  // reads page 0's appearances
  CPE_PageImpl* pSecond = pDoc_->GetPageImpl(1);
  ASSERT_EQ(pSecond->CountAnnots(), 1);
  CPDF_Stream* pShared = pSecond->GetAnnot(0)->GetPDFAnnot()->GetAnnotDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(pShared, nullptr);
  // Page 1 stays shown: it keeps its objects.
  pSecond->LockPage();
  LeaveFirstPageForGood();
  ASSERT_TRUE(First()->AreAnnotsReleased());
  ASSERT_FALSE(pSecond->AreAnnotsReleased());
  CPDF_Document* pPDFDoc = pDoc_->GetPDFDocument();
  // A read from the file lets go of what waited for a worker, if anything.
  EXPECT_EQ(pPDFDoc->GetIndirectObject(pPDFDoc->GetLastObjNum()), nullptr);
  // Page 0's widget and its own appearance stream are no longer loaded.
  EXPECT_FALSE(pPDFDoc->ReleaseIndirectObject(6));
  EXPECT_FALSE(pPDFDoc->ReleaseIndirectObject(7));
  // The stream page 1 names too is still the one it holds.
  EXPECT_EQ(pPDFDoc->GetIndirectObject(10), pShared);
  EXPECT_EQ(pSecond->GetAnnot(0)->GetPDFAnnot()->GetAnnotDict()->GetDict("AP")->GetStream("N"), pShared);
  pSecond->UnlockPage();
}

TEST_F(ReleasedFormPages, ValuesSetForTheWholeFormReachAReleasedPageAndStayWithIt) {
  ASSERT_NE(OpenForm(), nullptr);
  ASSERT_EQ(First()->CountAnnots(), 6);
  LeaveFirstPageForGood();
  ASSERT_TRUE(First()->AreAnnotsReleased());
  CPDF_InterForm* pForm = Form(pDoc_)->GetInterForm();
  // As a calculation or an import does: values of fields whose widgets
  // the page gave back, with their appearances written from the widgets.
  ASSERT_TRUE(pForm->GetFieldByFullName(u"total")->SetValue(u"42", TRUE));
  ASSERT_TRUE(pForm->GetFieldByFullName(u"agree")->CheckControl(0, FALSE, TRUE));
  ASSERT_TRUE(pForm->GetFieldByFullName(u"name")->SetValue(u"Zed", TRUE));
  const std::vector<std::string> widgets = Widgets();
  ASSERT_EQ(widgets.size(), 5u);
  EXPECT_EQ(widgets[0].substr(0, 15), "total = 42 AS  ");
  EXPECT_EQ(widgets[3], "agree = Off AS Off AP states at 2");
  EXPECT_EQ(widgets[4].substr(0, 15), "name = Zed AS  ");
  CPDF_Stream* pAP = Widget(pDoc_, "total")->GetAnnotDict()->GetDict("AP")->GetStream("N");
  ASSERT_NE(pAP, nullptr);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(pAP));
  EXPECT_NE(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()).find("(42)"), std::string::npos);
  // The changed widgets are the user's now: the page keeps them.
  CBF_Widget* pTotal = Widget(pDoc_, "total");
  LeaveFirstPageForGood();
  EXPECT_FALSE(First()->AreAnnotsReleased());
  EXPECT_FALSE(First()->IsParsed());
  EXPECT_EQ(Widget(pDoc_, "total"), pTotal);
  EXPECT_EQ(U8(pForm->GetFieldByFullName(u"name")->GetValue()), "Zed");
  // Written out, the file has them.
  const std::vector<std::pair<std::string, std::string>> values =
      fvtest::QpdfFieldValues(Save(pDoc_, "saved.pdf"));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"name", "Zed"}, {"agree", "/Off"}, {"pick", "/b"}, {"pick", "/b"}, {"total", "42"}, {"other", "far"}};
  EXPECT_EQ(values, expected);
}

TEST_F(ReleasedFormPages, APageWhoseFieldsTheUserHoldsKeepsItsWidgets) {
  struct Case {
    const char* name;
    std::function<void()> hold;
  } const cases[] = {
      {"value typed", [this] {
         ASSERT_TRUE(Form(pDoc_)->GetInterForm()->GetFieldByFullName(u"name")->SetValue(u"Bob", TRUE));
       }},
      {"value typed and saved", [this] {
         ASSERT_TRUE(Form(pDoc_)->GetInterForm()->GetFieldByFullName(u"name")->SetValue(u"Bob", TRUE));
         Save(pDoc_, "typed.pdf");
         First()->ClearModifiedFlags();
       }},
      {"focused", [this] {
         pDoc_->SetFocusAnnot(Widget(pDoc_, "agree"), 0);
         ASSERT_EQ(pDoc_->GetFocusAnnot(), Widget(pDoc_, "agree"));
       }},
      {"selected", [this] { Widget(pDoc_, "total")->SetSelected(1); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenForm("held" + std::to_string(n++) + ".pdf"), nullptr);
    ASSERT_EQ(First()->CountAnnots(), 6);
    GoToLastPage();
    c.hold();
    CBF_Widget* pName = Widget(pDoc_, "name");
    const std::vector<std::string> before = Widgets();
    LeaveFirstPage();
    EXPECT_FALSE(First()->IsParsed());
    EXPECT_FALSE(First()->AreAnnotsReleased());
    EXPECT_EQ(Widget(pDoc_, "name"), pName);
    EXPECT_EQ(Widgets(), before);
    Widget(pDoc_, "total")->SetSelected(0);
    pDoc_->SetFocusAnnot(nullptr, 0);
  }
}

}  // namespace
