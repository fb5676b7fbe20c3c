// The first page of a form that asks for its appearances is made ready
// with the fields its widgets name (each with every control, on any page)
// before the rest of the field tree is read: its widgets are written, a
// value set there reaches the other pages, and what needs the whole form
// (the field list, the calculation order, a save) is as it is when the
// whole tree was read first.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QRect>

#include <chrono>
#include <thread>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IReader_DocEventHandler.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/tests/forms_test_support.h"
#include "forms/widget_appearance.h"
#include "js/runtime/CJS_Module.h"
#include "testing/pdf_bytes.h"

using fvtest::U8;

namespace {

std::string Appearance(const std::string& content) {
  return "<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /Helv 5 0 R >> >> /Length " +
         std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// Three pages. Page 1: a text field "name" (its second widget on page 3,
// both naming stream 6), a radio group "pick" (its second button on page
// 3) and a check box "first", the buttons sharing streams 7 and 16. Page 2:
// "group.note" and "group.sum" (type and DA from "group"), the latter
// first in the calculation order.
// `catalog` goes into the catalog (an open action, say).
std::string ThreePageForm(const std::string& catalog = std::string()) {
  const std::string widget = "/Type /Annot /Subtype /Widget ";
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R " + catalog + ">>",
      "<< /Type /Pages /Kids [3 0 R 8 0 R 9 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [11 0 R 14 0 R 20 0 R] >>",
      "<< /Fields [10 0 R 13 0 R 17 0 R 20 0 R] /CO [19 0 R 10 0 R] /NeedAppearances true "
      "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      Appearance("/Tx BMC q BT /Helv 10 Tf 0 g 2 5 Td (Ann) Tj ET Q EMC"),
      Appearance("q 0 g 3 3 6 6 re f Q"),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [18 0 R 19 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [12 0 R 15 0 R] >>",
      // 10-12: "name" and its widgets on pages 1 and 3.
      "<< /FT /Tx /T (name) /V (Ann) /DA (/Helv 10 Tf 0 g) /Kids [11 0 R 12 0 R] >>",
      "<< " + widget + "/P 3 0 R /Parent 10 0 R /Rect [100 700 300 720] /AP << /N 6 0 R >> >>",
      "<< " + widget + "/P 9 0 R /Parent 10 0 R /Rect [100 700 300 720] /AP << /N 6 0 R >> >>",
      // 13-16: "pick", its buttons on pages 1 and 3, the empty state.
      "<< /FT /Btn /Ff 49152 /T (pick) /V /Off /Kids [14 0 R 15 0 R] >>",
      "<< " + widget + "/P 3 0 R /Parent 13 0 R /AS /Off /Rect [100 620 112 632] /AP << /N << /a 7 0 R /Off 16 0 R >> >> >>",
      "<< " + widget + "/P 9 0 R /Parent 13 0 R /AS /Off /Rect [100 620 112 632] /AP << /N << /b 7 0 R /Off 16 0 R >> >> >>",
      Appearance("q Q"),
      // 17-19: "group" and its two fields on page 2.
      "<< /T (group) /FT /Tx /DA (/Helv 9 Tf 0 g) /Kids [18 0 R 19 0 R] >>",
      "<< " + widget + "/P 8 0 R /Parent 17 0 R /T (note) /V (n) /Rect [100 700 300 720] >>",
      "<< " + widget + "/P 8 0 R /Parent 17 0 R /T (sum) /V (0) /Rect [100 600 300 620] >>",
      // 20: "first", on page 1.
      "<< " + widget + "/P 3 0 R /FT /Btn /T (first) /V /Off /AS /Off /Rect [100 580 112 592] "
      "/AP << /N << /Yes 7 0 R /Off 16 0 R >> >> >>",
  });
}

// Reads the whole field tree as the document opens, before its first page.
class TreeReader : public IReader_DocEventHandler {
 public:
  void OnDocDidOpen(IPDE_PEDocument* pDoc) override {
    if (auto* pForm = pDoc ? dynamic_cast<CBF_InterForm*>(pDoc->GetFormHandler()) : nullptr)
      pForm->GetInterForm()->LoadFieldTree();
  }
};

std::string StreamText(CPDF_Stream* pStream) {
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream))
    return std::string();
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FormFirstPage : public fvtest::FormsTest {
 protected:
  // Opens the form showing its first page alone; with bTreeFirst the whole
  // field tree is read before that page.
  CPE_DocumentImpl* OpenForm(const std::string& name, bool bTreeFirst = false) {
    if (!app_)
      Start();
    TreeReader reader;
    if (bTreeFirst)
      app_->GetHost()->RegisterDocEventHandler(&reader);
    pDoc_ = dynamic_cast<CPE_DocumentImpl*>(Open(name, ThreePageForm()));
    if (bTreeFirst)
      app_->GetHost()->UnregisterDocEventHandler(&reader);
    if (!pDoc_)
      return nullptr;
    ShowPages();
    QCoreApplication::processEvents();
    return pDoc_;
  }
  CPDF_InterForm* EngineForm() { return Form(pDoc_)->GetInterForm(); }
  CPDF_Dictionary* Object(DWORD objnum) {
    CPDF_Object* pObj = pDoc_->GetPDFDocument()->GetIndirectObject(objnum);
    return pObj ? pObj->AsDictionary() : nullptr;
  }
  // The field of a widget dictionary, found the way the widget's page finds it.
  CPDF_FormField* FieldOfWidget(DWORD objnum) {
    CPDF_FormControl* pControl = EngineForm()->GetControlByDict(Object(objnum));
    return pControl ? pControl->GetField() : nullptr;
  }
  // Every field in order with its value and number of widgets, then the
  // calculation order.
  std::vector<std::string> FieldList() {
    std::vector<std::string> out;
    for (DWORD i = 0; i < EngineForm()->CountFields(); ++i) {
      CPDF_FormField* pField = EngineForm()->GetField(i);
      out.push_back(U8(pField->GetFullName()) + " = " + U8(pField->GetValue()) + " x" +
                    std::to_string(pField->CountControls()));
    }
    for (int i = 0; i < EngineForm()->CountFieldsInCalculationOrder(); ++i)
      out.push_back("calc " + U8(EngineForm()->GetFieldInCalculationOrder(i)->GetFullName()));
    return out;
  }

  CPE_DocumentImpl* pDoc_ = nullptr;
};

TEST_F(FormFirstPage, FirstPageIsWrittenBeforeTheTreeAndKeepsTheStreamsOfPagesNotLoaded) {
  ASSERT_NE(OpenForm("lazy.pdf"), nullptr);
  EXPECT_FALSE(EngineForm()->IsFieldTreeLoaded());
  EXPECT_FALSE(pDoc_->GetPageImpl(2)->IsParsed());
  // Page 1's widgets have their appearances.
  const std::string name = StreamText(GetWidgetAppearanceStream(Object(11), "N", ""));
  EXPECT_NE(name.find("(Ann) Tj"), std::string::npos);
  EXPECT_NE(name, "/Tx BMC q BT /Helv 10 Tf 0 g 2 5 Td (Ann) Tj ET Q EMC");
  // The buttons' streams are shared with page 3's button, not loaded: page
  // 1's buttons (the check box last) got copies, and page 3's keeps the
  // file's objects.
  EXPECT_EQ(GetWidgetAppearanceStream(Object(15), "N", "b")->GetObjNum(), 7u);
  EXPECT_EQ(GetWidgetAppearanceStream(Object(15), "N", "Off")->GetObjNum(), 16u);
  for (DWORD widget : {14u, 20u}) {
    EXPECT_NE(GetWidgetAppearanceStream(Object(widget), "N", "Off")->GetObjNum(), 16u) << widget;
    EXPECT_NE(GetWidgetAppearanceStream(Object(widget), "N", widget == 14 ? "a" : "Yes")->GetObjNum(), 7u) << widget;
  }
  EXPECT_FALSE(EngineForm()->IsFieldTreeLoaded());
}

TEST_F(FormFirstPage, FieldListCalculationOrderAndSaveAreThoseOfTheTreeReadFirst) {
  ASSERT_NE(OpenForm("eager.pdf", true), nullptr);
  ASSERT_TRUE(EngineForm()->IsFieldTreeLoaded());
  const std::string eager = FileBytes(Save(pDoc_, "eager-saved.pdf"));
  const std::vector<std::string> fields = FieldList();
  // The program's save first writes every widget not written yet.
  Module()->OnDocWillSave(pDoc_);
  const std::string eagerAll = FileBytes(Save(pDoc_, "eager-all.pdf"));
  EXPECT_NE(eagerAll, eager);
  EXPECT_EQ(fields, std::vector<std::string>({"name = Ann x2", "pick = Off x2", "group.note = n x1",
                                              "group.sum = 0 x1", "first = Off x1", "calc group.sum",
                                              "calc name"}));

  ASSERT_NE(OpenForm("lazy.pdf"), nullptr);
  ASSERT_FALSE(EngineForm()->IsFieldTreeLoaded());
  // Saved before and after the tree is read: the same bytes as the other.
  EXPECT_EQ(FileBytes(Save(pDoc_, "lazy-saved.pdf")), eager);
  EXPECT_EQ(FieldList(), fields);
  EXPECT_TRUE(EngineForm()->IsFieldTreeLoaded());
  EXPECT_EQ(FileBytes(Save(pDoc_, "lazy-read.pdf")), eager);
  Module()->OnDocWillSave(pDoc_);
  EXPECT_EQ(FileBytes(Save(pDoc_, "lazy-all.pdf")), eagerAll);
}

// The window's first frame: the first page's content was recorded from
// its open on, its widgets show with the appearances written at load, and
// the pages around it are loaded only once that frame is on screen (the
// next events); the page looks the same when drawn again after them.
TEST_F(FormFirstPage, TheFirstFrameShowsTheWidgetsBeforeTheNextPageLoads) {
  Start();
  pDoc_ = dynamic_cast<CPE_DocumentImpl*>(Open("first-frame.pdf", ThreePageForm()));
  ASSERT_NE(pDoc_, nullptr);
  ASSERT_TRUE(pDoc_->GetPageImpl(0)->IsPDFPageLoaded());
  CPDF_Page* pFirst = pDoc_->GetPageImpl(0)->GetPDFPage();
  for (int i = 0; i < 2000 && !pFirst->PeekRecordedContent(FALSE); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NE(pFirst->PeekRecordedContent(FALSE), nullptr);
  EXPECT_NE(StreamText(GetWidgetAppearanceStream(Object(11), "N", "")).find("(Ann) Tj"), std::string::npos);

  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  pPreview->SetOwnerFrame(nullptr);  // keeps the size given here, outside the window's layout
  pPreview->resize(800, 900);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(1, 1.0);
  pPreview->FinishRendering();
  const QImage first = pPreview->grab().toImage();
  EXPECT_FALSE(pDoc_->GetPageImpl(1)->IsPDFPageLoaded());
  // The text field's value ("Ann", from 102 pt at 705 pt up) is drawn.
  FX_RECT page;
  pPreview->GetViewer()->GetPage(0)->GetPageRect(page, 0);
  int ink = 0;
  for (int y = page.top + (792 - 720) * 4 / 3; y < page.top + (792 - 700) * 4 / 3; ++y) {
    for (int x = page.left + 133; x < page.left + 173; ++x)
      ink += (first.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  }
  EXPECT_GT(ink, 10);
  QCoreApplication::processEvents();
  EXPECT_TRUE(pDoc_->GetPageImpl(1)->IsPDFPageLoaded());
  pPreview->GetViewer()->Invalidate();
  pPreview->FinishRendering();
  // The widgets' half of the page (the floating tool pane comes in over
  // the bottom of the window with the first events).
  const QRect top(page.left, page.top, page.Width(), page.Height() / 2);
  EXPECT_EQ(pPreview->grab().toImage().copy(top), first.copy(top));
  EXPECT_FALSE(EngineForm()->IsFieldTreeLoaded());
}

// An open script that sets a field of the first page runs once, with the
// window's first events (as the page is ready), and the page is drawn with
// the value it set; the script engine started ahead of it while the file
// was read.
TEST_F(FormFirstPage, AnOpenScriptSettingAFirstPageFieldRunsOnceAndIsDrawn) {
  SetModuleFactory("JavaScript", &CJS_Module::Create);
  struct Reset {
    ~Reset() { SetModuleFactory("JavaScript", nullptr); }
  } reset;
  Start();
  const std::string script =
      "/OpenAction << /S /JavaScript /JS (this.getField\\(\"name\"\\).value = \"Bob\"; "
      "var n = this.getField\\(\"group.note\"\\); n.value = n.value + \"x\";) >> ";
  pDoc_ = dynamic_cast<CPE_DocumentImpl*>(Open("open-script.pdf", ThreePageForm(script)));
  ASSERT_NE(pDoc_, nullptr);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  pPreview->SetOwnerFrame(nullptr);  // keeps the size given here, outside the window's layout
  pPreview->resize(800, 900);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(1, 1.0);
  ASSERT_TRUE(fvtest::WaitFor([&] { return U8(FieldOfWidget(11)->GetValue()) == "Bob"; }));
  fvtest::RunEvents(50);
  EXPECT_EQ(U8(FieldOfWidget(18)->GetValue()), "nx");
  EXPECT_NE(StreamText(GetWidgetAppearanceStream(Object(11), "N", "")).find("(Bob) Tj"), std::string::npos);
  pPreview->FinishRendering();
  const QImage first = pPreview->grab().toImage();
  // The text field's area differs from that of the form opened without
  // the script ("Ann").
  FX_RECT page;
  pPreview->GetViewer()->GetPage(0)->GetPageRect(page, 0);
  const QRect field(page.left + 133, page.top + (792 - 720) * 4 / 3, 267, 27);
  const QImage withScript = first.copy(field);
  pDoc_ = dynamic_cast<CPE_DocumentImpl*>(Open("no-script.pdf", ThreePageForm()));
  ASSERT_NE(pDoc_, nullptr);
  pPreview = Frame()->GetActiveView()->GetPreview();
  pPreview->SetOwnerFrame(nullptr);  // keeps the size given here, outside the window's layout
  pPreview->resize(800, 900);
  pPreview->ChangeLayoutMode(1);
  pPreview->ApplyZoom(1, 1.0);
  QCoreApplication::processEvents();
  pPreview->FinishRendering();
  EXPECT_NE(pPreview->grab().toImage().copy(field), withScript);
}

// A value set on page 1 reaches the widgets of page 3, shown or not.
TEST_F(FormFirstPage, ValuesSetOnTheFirstPageReachTheThirdLoadedOrNot) {
  for (bool bThirdShown : {false, true}) {
    SCOPED_TRACE(bThirdShown ? "page 3 shown" : "page 3 not loaded");
    ASSERT_NE(OpenForm(bThirdShown ? "shown.pdf" : "unseen.pdf"), nullptr);
    if (bThirdShown) {
      Frame()->GetActiveView()->GetPreview()->GoToPage(2);
      Frame()->GetActiveView()->GetPreview()->FinishRendering();
      QCoreApplication::processEvents();
      ASSERT_TRUE(pDoc_->GetPageImpl(2)->IsParsed());
    }
    CPDF_FormField* pName = FieldOfWidget(11);
    CPDF_FormField* pPick = FieldOfWidget(14);
    ASSERT_NE(pName, nullptr);
    ASSERT_NE(pPick, nullptr);
    EXPECT_EQ(FieldOfWidget(12), pName);
    EXPECT_EQ(FieldOfWidget(15), pPick);

    ASSERT_TRUE(pName->SetValue(u"Zed", TRUE));
    ASSERT_TRUE(pPick->CheckControl(pPick->GetControlIndex(EngineForm()->GetControlByDict(Object(14))), TRUE, TRUE));
    EXPECT_EQ(U8(pPick->GetValue()), "a");
    EXPECT_EQ(Object(14)->GetString("AS"), "a");
    EXPECT_EQ(Object(15)->GetString("AS"), "Off");
    // Page 3's text widget shows the new value; page 1's too.
    for (DWORD widget : {11u, 12u}) {
      const std::string text = StreamText(GetWidgetAppearanceStream(Object(widget), "N", ""));
      EXPECT_NE(text.find("(Zed) Tj"), std::string::npos) << widget << ": " << text;
      EXPECT_EQ(text.find("(Ann)"), std::string::npos) << widget;
    }
    // The other button, checked from page 3, clears page 1's.
    ASSERT_TRUE(pPick->CheckControl(pPick->GetControlIndex(EngineForm()->GetControlByDict(Object(15))), TRUE, TRUE));
    EXPECT_EQ(U8(pPick->GetValue()), "b");
    EXPECT_EQ(Object(14)->GetString("AS"), "Off");
    EXPECT_EQ(Object(15)->GetString("AS"), "b");
    const std::vector<std::pair<std::string, std::string>> values = fvtest::QpdfFieldValues(Save(pDoc_, "values.pdf"));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"name", "Zed"}, {"pick", "/b"}, {"first", "/Off"}, {"group.note", "n"},
        {"group.sum", "0"}, {"name", "Zed"}, {"pick", "/b"}};
    EXPECT_EQ(values, expected);
  }
}

// Two check boxes of different sizes, on pages 1 and 3, share their
// streams: the first page is written without the other field's page, and
// by the save each box has streams of its own size.
TEST_F(FormFirstPage, TwoFieldsSharingStreamsAcrossPagesEachHaveTheirOwnBySave) {
  const std::string widget = "/Type /Annot /Subtype /Widget /FT /Btn /V /Yes /AS /Yes ";
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 9 0 R 10 0 R] /Count 3 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R] >>",
      "<< /Fields [6 0 R 11 0 R] /NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< " + widget + "/P 3 0 R /T (small) /Rect [100 700 112 712] /AP << /N << /Yes 7 0 R /Off 8 0 R >> >> >>",
      Appearance("q 0 g 3 3 6 6 re f Q"),
      Appearance("q Q"),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [11 0 R] >>",
      "<< " + widget + "/P 10 0 R /T (large) /Rect [100 600 140 640] /AP << /N << /Yes 7 0 R /Off 8 0 R >> >> >>",
  });
  pDoc_ = dynamic_cast<CPE_DocumentImpl*>(Open("two.pdf", bytes));
  ASSERT_NE(pDoc_, nullptr);
  ASSERT_FALSE(pDoc_->GetPageImpl(2)->IsParsed());
  Module()->OnDocWillSave(pDoc_);
  for (const char* state : {"Yes", "Off"}) {
    SCOPED_TRACE(state);
    CPDF_Stream* pSmall = GetWidgetAppearanceStream(Object(6), "N", state);
    CPDF_Stream* pLarge = GetWidgetAppearanceStream(Object(11), "N", state);
    ASSERT_TRUE(pSmall && pLarge);
    EXPECT_NE(pSmall->GetObjNum(), pLarge->GetObjNum());
    EXPECT_EQ(pSmall->GetDict()->GetRect("BBox").Width(), 12.0f);
    EXPECT_EQ(pLarge->GetDict()->GetRect("BBox").Width(), 40.0f);
  }
}

}  // namespace
