// Forms in the running editor: the message bar of a form's frame, the
// highlight over the widgets that answer the current tool, appearances
// regenerated on load and at save when the form asks for them, the page
// regeneration, field creation for scripts, and the action handler's form
// actions.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

#include "annot/actions/CPDE_ActionHandler.h"
#include "api/CReader_CaptionBar.h"
#include "api/IBaseForm.h"
#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IJS_RuntimeFactory.h"
#include "api/IPDE_BasicForm.h"
#include "api/IPDE_FieldCreationService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "forms/CBF_AnnotHandler.h"
#include "forms/CBF_HighLight.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/CBF_Widget.h"
#include "api/IPDE_DocView.h"
#include "forms/tests/forms_test_support.h"
#include "forms/widget_appearance.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"
#include "testing/outside_tools.h"

using fvtest::U8;
using fvtest::W;

namespace {

class FormsInEditor : public fvtest::FormsTest {};

TEST_F(FormsInEditor, AFormsFrameShowsTheMessageBarAndItsWidgetsAreTinted) {
  IPDE_PEDocument* pDoc = Open("bar.pdf", fvtest::FormPdf({
      "<< /FT /Tx /T (t) /V (x) /Rect [100 100 200 120] >>",
      "<< /FT /Tx /T (must) /Ff 2 /Rect [100 200 200 220] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(GetBaseForm(app_->GetHost()), nullptr);
  CFX_ArrayTemplate<CReader_CaptionBar*> bars;
  app_->GetHost()->GetUIMgr()->GetCaptionBars(bars);
  ASSERT_EQ(bars.GetSize(), 1);  // the visible ones
  EXPECT_EQ(Module()->GetHighLight()->IsMessageBarVisible(pDoc), 1);

  // With the hand tool the widgets answer and are tinted: the highlight
  // colour, the required colour for a required field.
  CBF_Widget* pWidget = Widget(pDoc, "t");
  CBF_Widget* pRequired = Widget(pDoc, "must");
  CBF_AnnotHandler* pHandler = Module()->GetAnnotHandler();
  ASSERT_TRUE(app_->GetHost()->IsHandToolActive());
  EXPECT_EQ(pHandler->CanAnswer(pWidget), 1);
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(612, 792, FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  const CFX_Matrix toDevice(1, 0, 0, -1, 0, 792);
  pHandler->OnDraw(nullptr, nullptr, pWidget, &device, &toDevice, 0, 0);
  pHandler->OnDraw(nullptr, nullptr, pRequired, &device, &toDevice, 0, 0);
  auto near = [](FX_ARGB pixel, COLORREF color) {
    return std::abs(FXARGB_R(pixel) - static_cast<int>(color & 0xFF)) < 8 &&
           std::abs(FXARGB_G(pixel) - static_cast<int>((color >> 8) & 0xFF)) < 8 &&
           std::abs(FXARGB_B(pixel) - static_cast<int>((color >> 16) & 0xFF)) < 8;
  };
  EXPECT_TRUE(near(device.GetBitmap()->GetPixel(190, 792 - 110), Module()->GetHighlightColor()));
  EXPECT_TRUE(near(device.GetBitmap()->GetPixel(190, 792 - 210), Module()->GetRequiredColor()));
  // The bar's button shows pressed and switches the highlight off.
  QToolButton* pButton = nullptr;
  for (QToolButton* p : Frame()->findChildren<QToolButton*>()) {
    if (p->text() == QLatin1String("Highlight Fields"))
      pButton = p;
  }
  ASSERT_NE(pButton, nullptr);
  EXPECT_TRUE(pButton->isChecked());
  pButton->click();
  EXPECT_EQ(Module()->IsHighlightOn(), 0);
  EXPECT_FALSE(pButton->isChecked());
  // Highlighting off: nothing over the widget.
  device.GetBitmap()->Clear(0xFFFFFFFF);
  pHandler->OnDraw(nullptr, nullptr, pWidget, &device, &toDevice, 0, 0);
  EXPECT_EQ(device.GetBitmap()->GetPixel(190, 792 - 110) & 0xFFFFFF, 0xFFFFFFu);
  // The decorations are the form filler's: without one nothing is drawn
  // over the widget and it has no box of its own, highlighting on or off.
  Module()->SetHighlight(1);
  IPDE_AnnotFiller* pFiller = pHandler->GetFiller();
  ASSERT_NE(pFiller, nullptr);
  pHandler->SetFiller(nullptr);
  EXPECT_EQ(pHandler->OnDraw(nullptr, nullptr, pWidget, &device, &toDevice, 0, 0), 0);
  EXPECT_EQ(pHandler->DrawAppearance(nullptr, nullptr, pWidget, &device, &toDevice, 0, 0), 0);
  EXPECT_EQ(device.GetBitmap()->GetPixel(190, 792 - 110) & 0xFFFFFF, 0xFFFFFFu);
  FX_RECT box(1, 1, 2, 2);
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  ASSERT_NE(pView, nullptr);
  pHandler->GetViewBBox(box, pView->GetPageView(0), pWidget);
  EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0);
  pHandler->SetFiller(pFiller);
}

// The toolbar area's menu offers to hide the message bar of a form.
TEST_F(FormsInEditor, TheToolbarMenuHidesAndShowsTheMessageBar) {
  IPDE_PEDocument* pDoc = Open("menu.pdf", fvtest::FormPdf({"<< /FT /Tx /T (t) /Rect [100 100 200 120] >>"}));
  ASSERT_NE(pDoc, nullptr);
  QToolBar* pBar = Frame()->findChild<QToolBar*>();
  ASSERT_NE(pBar, nullptr);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pBar->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(pBar, &event);
  QAction* pItem = nullptr;
  ASSERT_TRUE(fvtest::WaitFor([&] {
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    pItem = pMenu ? pMenu->findChild<QAction*>(QStringLiteral("ShowHighlight")) : nullptr;
    return pItem != nullptr;
  }));
  EXPECT_EQ(pItem->text(), QStringLiteral("Hide &Message Bar"));
  pItem->trigger();
  EXPECT_EQ(Module()->GetHighLight()->IsMessageBarVisible(pDoc), 0);
  QApplication::activePopupWidget()->close();
}

// "NeedAppearances": each widget gets its appearance once when its page is
// loaded; the save reaches the rest and clears the flag when every widget
// was reached.
TEST_F(FormsInEditor, NeededAppearancesAreMadeOnLoadAndAtSave) {
  IPDE_PEDocument* pDoc = Open("need.pdf", fvtest::FormPdf(
      {
          "<< /FT /Tx /T (a) /V (Alpha) /Rect [100 100 200 120] /DA (/Helv 10 Tf 0 g) >>",
          "<< /FT /Btn /T (b) /V /Yes /AS /Yes /Rect [100 200 120 220] /MK << /BC [0] >> >>",
          "<< /FT /Sig /T (signed) /V 10 0 R /Rect [300 100 400 140] /AP << /N 9 0 R >> >>",
      },
      "/NeedAppearances true",
      {"<< /Type /XObject /Subtype /Form /BBox [0 0 100 40] /Length 8 >>\nstream\n0 0 m S\n\nendstream",
       "<< /Type /Sig /Filter /Adobe.PPKLite >>"}));
  ASSERT_NE(pDoc, nullptr);
  CBF_Widget* pA = Widget(pDoc, "a");
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->GetAppearanceAge(), 1);
  EXPECT_TRUE(pA->IsWidgetAppearanceValid(0));
  // Loading again changes nothing.
  Module()->GetAnnotHandler()->OnLoad(pA);
  EXPECT_EQ(pA->GetAppearanceAge(), 1);
  CPDF_Stream* pSigned = GetWidgetAppearanceStream(Widget(pDoc, "signed")->GetAnnotDict(), "N", "");
  const DWORD signedNumber = pSigned ? pSigned->GetObjNum() : 0;

  const std::string path = dir_.Child("need-saved.pdf");
  ASSERT_EQ(pDoc->SaveAs(W(path), 1, 1), 1);
  EXPECT_EQ(pA->GetAppearanceAge(), 1);  // not twice
  EXPECT_FALSE(Form(pDoc)->GetInterForm()->NeedConstructAP());
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  EXPECT_FALSE(parser.GetDocument()->GetRoot()->GetDict("AcroForm")->GetBoolean("NeedAppearances"));
  // A signed signature keeps what it shows.
  EXPECT_EQ(GetWidgetAppearanceStream(Widget(pDoc, "signed")->GetAnnotDict(), "N", "")->GetObjNum(), signedNumber);
  if (fvtest::IsToolAvailable("qpdf")) {
    EXPECT_EQ(fvtest::QpdfCheck(path).status, 0);
  }
}

TEST_F(FormsInEditor, ADocumentWithCommentsAndNoFieldsIsSavedWithoutAForm) {
  // Its pages loaded (the form looks for widgets on each) and saved: outside
  // readers see no form in it.
  IPDE_PEDocument* pDoc = Open("comments.pdf", fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [50 50 150 150] /C [1 0 0] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  ASSERT_NE(pDoc->GetPage(0), nullptr);
  pDoc->GetPage(0)->GetPDFPage();
  const std::string path = dir_.Child("comments-saved.pdf");
  ASSERT_EQ(pDoc->SaveAs(W(path), 1, 1), 1);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), 0u);
  EXPECT_FALSE(parser.GetDocument()->GetRoot()->KeyExist("AcroForm"));
  if (fvtest::IsToolAvailable("pdfinfo")) {
    const fvtest::ToolResult info = fvtest::PdfInfo(path);
    const size_t at = info.output.find("Form:");
    ASSERT_NE(at, std::string::npos) << info.output;
    const std::string line = info.output.substr(at, info.output.find('\n', at) - at);
    EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), "none") << line;
  }
}

TEST_F(FormsInEditor, AWidgetTheSaveCannotReachKeepsTheFlag) {
  // Field "lost" has a widget on no page.
  IPDE_PEDocument* pDoc = Open("lost.pdf", fvtest::FormPdf(
      {
          "<< /FT /Tx /T (a) /V (Alpha) /Rect [100 100 200 120] >>",
      },
      "/NeedAppearances true",
      {"<< /FT /Tx /T (lost) /V (x) /Type /Annot /Subtype /Widget /Rect [0 0 10 10] >>"}));
  ASSERT_NE(pDoc, nullptr);
  // The form lists the widget of no page too.
  CPDF_Array* pFields = pDoc->GetPDFDocument()->GetRoot()->GetDict("AcroForm")->GetArray("Fields");
  pFields->AddReference(pDoc->GetPDFDocument(), 7);
  Form(pDoc)->GetInterForm()->ReloadForm();
  Module()->OnDocWillSave(pDoc);
  EXPECT_TRUE(Form(pDoc)->GetInterForm()->NeedConstructAP());
  EXPECT_TRUE(Widget(pDoc, "a")->IsWidgetAppearanceValid(0));
}

TEST_F(FormsInEditor, AWidgetThatAsksForItsOwnAppearanceGetsIt) {
  IPDE_PEDocument* pDoc = Open("own.pdf", fvtest::FormPdf({
      "<< /FT /Tx /T (asks) /V (Mine) /NeedAppearances true /Rect [100 100 200 120] >>",
      "<< /FT /Tx /T (quiet) /V (Other) /Rect [100 200 200 220] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Widget(pDoc, "asks")->GetAppearanceAge(), 1);
  EXPECT_EQ(Widget(pDoc, "quiet")->GetAppearanceAge(), 0);
  EXPECT_FALSE(Widget(pDoc, "quiet")->IsWidgetAppearanceValid(0));
}

class FormatRuntime : public IJS_Runtime {
 public:
  class Context : public IJS_Context {
   public:
    void OnFieldFormat(int, CPDF_FormField*, CFX_WideString& value, int) override { m_pValue = &value; }
    int RunScriptAlt(const CFX_WideString& script, CFX_WideString&) override {
      if (m_pValue)
        *m_pValue = script;
      return 1;
    }
    CFX_WideString* m_pValue = nullptr;
  };
  IJS_Context* NewContext() override { return new Context; }
  void ReleaseContext(IJS_Context* p) override { delete p; }
};

class FormatFactory : public IJS_RuntimeFactory {
 public:
  IJS_Runtime* NewJSRuntime(IPDE_App*, PDE_Value, PDE_Value, IPDE_PEDocument*) override { return new FormatRuntime; }
  void DeleteJSRuntime(IJS_Runtime* p) override { delete p; }
};

// The page regeneration: with "only missing" it leaves drawn widgets
// alone, unless the form asks for every appearance; a format script
// decides the text (a runtime's script text is its result here).
TEST_F(FormsInEditor, PageRegenerationWritesMissingAndFormattedAppearances) {
  Start();
  FormatFactory factory;
  app_->GetHost()->SetServiceFactory(&factory);
  IPDE_PEDocument* pDoc = Open("page.pdf", fvtest::FormPdf(
      {
          "<< /FT /Tx /T (drawn) /V (Old) /Rect [100 100 200 120] /AP << /N 8 0 R >> >>",
          "<< /FT /Tx /T (bare) /V (12) /Rect [100 200 200 220] /AA << /F << /S /JavaScript /JS (Twelve) >> >> >>",
      },
      "", {"<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Length 8 >>\nstream\n0 0 m S\n\nendstream"}));
  ASSERT_NE(pDoc, nullptr);
  IPDE_BasicForm* pBasic = GetBasicForm(app_->GetHost());
  ASSERT_NE(pBasic, nullptr);
  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  CPDF_Dictionary* pDrawn = pPDF->GetPage(0)->GetArray("Annots")->GetDict(0);
  CPDF_Dictionary* pBare = pPDF->GetPage(0)->GetArray("Annots")->GetDict(1);
  pBasic->UpdatePageWidgetAppearances(app_->GetHost(), pPDF, 0, 1);
  auto text = [](CPDF_Dictionary* pWidget) {
    CPDF_Stream* pStream = GetWidgetAppearanceStream(pWidget, "N", "");
    std::vector<BYTE> data;
    return pStream && pStream->GetRawData(&data) ? std::string(data.begin(), data.end()) : std::string();
  };
  EXPECT_EQ(text(pDrawn), "0 0 m S\n");
  EXPECT_NE(text(pBare).find("(Twelve) Tj"), std::string::npos) << text(pBare);
  Form(pDoc)->GetInterForm()->NeedConstructAP(TRUE);
  pBasic->UpdatePageWidgetAppearances(app_->GetHost(), pPDF, 0, 1);
  EXPECT_NE(text(pDrawn).find("(Old) Tj"), std::string::npos);
  // The test's factory goes before the host lets it go.
  app_.reset();
}

// Formatting a text field's value asks for the document's script runtime
// whether or not the field has a Format script (made once, on that first
// request); only a Format script changes the text shown.
TEST_F(FormsInEditor, FormattingAsksForTheScriptRuntimeAndOnlyAFormatScriptChangesTheText) {
  struct CountingFactory : FormatFactory {
    IJS_Runtime* NewJSRuntime(IPDE_App* a, PDE_Value b, PDE_Value c, IPDE_PEDocument* d) override {
      ++made;
      return FormatFactory::NewJSRuntime(a, b, c, d);
    }
    int made = 0;
  };
  struct Case {
    const char* field;
    bool formatted;
  } cases[] = {
      {"<< /FT /Tx /T (plain) /V (12) /Rect [100 100 200 120] >>", false},
      {"<< /FT /Tx /T (plain) /V (12) /Rect [100 100 200 120] /AA << /K << /S /JavaScript /JS (k) >> >> >>", false},
      {"<< /FT /Tx /T (plain) /V (12) /Rect [100 100 200 120] /AA << /F << /S /JavaScript /JS (Twelve) >> >> >>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Start();
    CountingFactory factory;
    app_->GetHost()->SetServiceFactory(&factory);
    IPDE_PEDocument* pDoc = Open("fmt.pdf", fvtest::FormPdf({c.field}, "/NeedAppearances true"));
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(Widget(pDoc, "plain"), nullptr);
    for (int round = 0; round < 2; ++round) {
      CFX_WideString value;
      int bFormatted = 0;
      Form(pDoc)->OnFormat(value, Widget(pDoc, "plain")->GetFormField(), 0, bFormatted);
      EXPECT_EQ(bFormatted, c.formatted ? 1 : 0);
      EXPECT_EQ(value, CFX_WideString(c.formatted ? u"Twelve" : u"12"));
    }
    EXPECT_EQ(factory.made, 1);
    // The test's factory goes before the host lets it go.
    app_.reset();
  }
}

// Scripts create fields through the host's service slot: one field with
// one widget at the rectangle, of every type; a page outside the document
// makes nothing.
TEST_F(FormsInEditor, FieldsAreCreatedForScriptsOfEveryType) {
  for (const char* tool : {"qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  IPDE_PEDocument* pDoc = Open("create.pdf", fvtest::MakeBlankPagesPdfBytes(2));
  ASSERT_NE(pDoc, nullptr);
  auto* pService = dynamic_cast<IPDE_FieldCreationService*>(app_->GetHost()->GetSignatureService());
  ASSERT_NE(pService, nullptr);
  const char* names[] = {"push", "check", "radio", "combo", "list", "group.text"};
  for (int type = 1; type <= 6; ++type) {
    SCOPED_TRACE(type);
    const float bottom = 100.0f * static_cast<float>(type);
    EXPECT_EQ(pService->CreateField(pDoc, 1, 50, 250, bottom, bottom + 30, type, type == 6 ? 90 : 0, W(names[type - 1]),
                                    1),
              1);
  }
  EXPECT_EQ(pService->CreateField(pDoc, 2, 50, 250, 10, 40, 6, 0, u"outside", 1), 0);
  EXPECT_EQ(pService->CreateField(pDoc, 0, 50, 250, 10, 40, 6, 0, u"push", 1), 0);  // taken
  EXPECT_EQ(Form(pDoc)->GetInterForm()->CountFields(), 6u);
  const std::string path = dir_.Child("created.pdf");
  ASSERT_EQ(pDoc->SaveAs(W(path), 1, 1), 1);
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0) << fvtest::QpdfCheck(path).output;
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--json=2", "--json-key=acroform", path});
  ASSERT_EQ(r.status, 0);
  const std::vector<std::pair<std::string, std::string>> fields = fvtest::QpdfFieldValues(path);
  ASSERT_EQ(fields.size(), 6u);
  for (const char* name : names) {
    EXPECT_NE(std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; }),
              fields.end())
        << name;
    // One widget, on the second page, with an appearance.
    CPDF_FormField* pField = Form(pDoc)->GetInterForm()->GetFieldByFullName(W(name));
    ASSERT_NE(pField, nullptr);
    EXPECT_EQ(pField->CountControls(), 1);
    CPDF_Dictionary* pWidget = pField->GetControl(0)->GetWidget();
    EXPECT_EQ(pWidget->GetDict("P"), pDoc->GetPDFDocument()->GetPage(1));
    EXPECT_TRUE(DictHasAppearance(pWidget));
  }
  EXPECT_NE(r.output.find("\"pageposfrom1\": 2"), std::string::npos);
  EXPECT_EQ(r.output.find("\"pageposfrom1\": 1"), std::string::npos);
}

// The action handler hands Hide and ResetForm to the forms module.
TEST_F(FormsInEditor, FormActionsRunThroughTheActionHandler) {
  IPDE_PEDocument* pDoc = Open("act.pdf", fvtest::FormPdf({
      "<< /FT /Tx /T (t) /V (typed) /DV (start) /Rect [100 100 200 120] >>",
  }));
  ASSERT_NE(pDoc, nullptr);
  auto* pHandler = dynamic_cast<CPDE_ActionHandler*>(app_->GetHost()->GetActionHandler());
  ASSERT_NE(pHandler, nullptr);
  EXPECT_EQ(pHandler->GetFormActionHandler(), static_cast<IPDE_FormActionHandler*>(Module()));
  CPDF_Dictionary hide;
  hide.SetAtName("S", "Hide");
  hide.SetAtString("T", CFX_ByteString("t"));
  CPDF_Dictionary reset;
  reset.SetAtName("S", "ResetForm");
  EXPECT_EQ(pHandler->DoAction(CPDF_Action(&hide), pDoc, pDoc->GetActiveDocView()), 1);
  EXPECT_EQ(Widget(pDoc, "t")->GetFlags() & 0x2, 0x2);
  EXPECT_EQ(pHandler->DoAction(CPDF_Action(&reset), pDoc, pDoc->GetActiveDocView()), 1);
  EXPECT_EQ(U8(Form(pDoc)->GetInterForm()->GetFieldByFullName(u"t")->GetValue()), "start");
  // The reset value is drawn.
  std::vector<BYTE> data;
  GetWidgetAppearanceStream(Widget(pDoc, "t")->GetAnnotDict(), "N", "")->GetRawData(&data);
  EXPECT_NE(std::string(data.begin(), data.end()).find("(start) Tj"), std::string::npos);
}

}  // namespace
