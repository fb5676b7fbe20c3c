// Filling forms in the running editor: clicks and keys on the page view
// fill every field kind, commits run the field's scripts with the key that
// ended the editing, Escape and Enter, read-only fields, the page view's
// keys that an open field keeps, and saved values read by other programs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <string>
#include <vector>

#include "api/IBF_FormNotify.h"
#include "api/IBaseForm.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Tool.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_FormFiller.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_MessageHook.h"
#include "forms/tests/filler_test_support.h"
#include "platform/ui/key_codes.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/controls/CPWL_ComboBox.h"
#include "text/controls/CPWL_ListBox.h"
#include "text/engine/IFX_List.h"
#include "testing/pdf_bytes.h"

using fvtest::U8;
using fvtest::W;

namespace {

class FormFilling : public fvtest::FillingTest {
 protected:
  // The device point of a list box item's middle.
  QPoint ListItem(const std::string& name, int index) {
    CFFL_FormFiller* pFiller = Filler()->GetFiller(Widget(m_pDoc, name), true);
    auto* pList = pFiller ? dynamic_cast<CPWL_ListBox*>(pFiller->GetControl(PageView(), true)) : nullptr;
    EXPECT_NE(pList, nullptr);
    if (!pList)
      return QPoint();
    const CFX_FloatRect item = pList->GetList()->GetItemRect(index);
    const CFX_FloatRect page = pFiller->ControlToPageRect(item);
    int x = 0, y = 0;
    PageView()->PagePointToDevice((page.left + page.right) / 2, (page.bottom + page.top) / 2, x, y);
    return QPoint(x, y);
  }
  CPWL_Edit* Edit(const std::string& name) {
    CFFL_FormFiller* pFiller = FieldFiller(name);
    return pFiller ? dynamic_cast<CPWL_Edit*>(pFiller->GetControl(PageView(), false)) : nullptr;
  }
};

// Every kind through the page view, committed, saved: pdftotext and qpdf
// read what was typed and chosen, and mutool draws what we draw.
TEST_F(FormFilling, EveryKindIsFilledByKeysAndClicksAndOtherProgramsReadIt) {
  for (const char* tool : {"qpdf", "pdftotext", "mutool"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Click("name");
  Type("Jane Doe");
  Click("code");
  Type("1234567");  // five cells
  Click("secret");
  Type("s3cret");
  Click("notes");
  Type("one");
  Key(Qt::Key_Return);
  Type("two");
  Click("rich");
  Key(Qt::Key_End);
  Type(" text");
  Click("agree");
  Click("color", 0.5f, 0.5f, 1);  // green
  Click("city");
  CPWL_Wnd* pCombo = FieldFiller("city")->GetControl(PageView(), false);
  ASSERT_NE(pCombo, nullptr);
  Key(Qt::Key_A, Qt::ControlModifier);  // Edit > Select All
  fvtest::RunEvents(50);
  Type("Berlin");
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, ListItem("fruits", 1));
  platform::SetModifierSource([] { return static_cast<int>(Qt::ControlModifier); });
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::ControlModifier, ListItem("fruits", 3));
  platform::SetModifierSource({});
  ClickOutside();

  EXPECT_EQ(Value("name"), "Jane Doe");
  EXPECT_EQ(Value("code"), "12345");
  EXPECT_EQ(Value("secret"), "s3cret");
  EXPECT_EQ(Value("notes"), "one\rtwo");
  EXPECT_EQ(Value("rich"), "Plain text");
  EXPECT_NE(U8(Form(m_pDoc)->GetInterForm()->GetFieldByFullName(u"rich")->GetRichTextString()).find("Plain text"),
            std::string::npos);
  EXPECT_EQ(Value("agree"), "Yes");
  EXPECT_EQ(Value("color"), "green");
  EXPECT_EQ(Value("city"), "Berlin");
  CPDF_FormField* pFruits = Form(m_pDoc)->GetInterForm()->GetFieldByFullName(u"fruits");
  ASSERT_EQ(pFruits->CountSelectedItems(), 2);
  EXPECT_EQ(pFruits->GetSelectedIndex(0), 1);
  EXPECT_EQ(pFruits->GetSelectedIndex(1), 3);
  EXPECT_NE(m_pDoc->IsModified(), 0);

  const std::string path = Save(m_pDoc, "filled.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0);
  const std::string text = fvtest::PdfTextNoSpaces(path);
  for (const char* shown : {"JaneDoe", "12345", "one", "two", "Plaintext", "Berlin", "Banana", "******"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in " << text;
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : fvtest::QpdfFieldValues(path))
    values[name] = value;
  EXPECT_EQ(values["name"], "Jane Doe");
  EXPECT_EQ(values["agree"], "/Yes");
  EXPECT_EQ(values["color"], "/green");
  EXPECT_EQ(values["city"], "Berlin");

  const std::string png = dir_.Child("mutool.png");
  std::unique_ptr<CFX_DIBitmap> mutool = fvtest::DrawWithTool({"mutool", "draw", "-q", "-r", "72", "-o", png, path, "1"}, png);
  ASSERT_NE(mutool, nullptr);
  std::unique_ptr<CFX_FxgeDevice> ours = fvtest::DrawPageWidgets(path, mutool->GetWidth(), mutool->GetHeight(), 72);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours->GetBitmap(), *mutool));
  EXPECT_TRUE(fvtest::InkAgrees(*ours->GetBitmap(), *mutool, 0.15));
}


// Two text fields "a" and "b" ("b" holding Hello) with the scripts given
// for "b" as additional-action entries.
std::string TwoFields(const std::string& bScripts = "", const std::string& more = "") {
  const std::string da = " /DA (/Helv 12 Tf 0 g) /MK << /BC [0] >> ";
  std::vector<fvtest::FormObject> objects = {
      {"<< /FT /Tx /T (a) /Rect [50 700 250 722]" + da + " >>"},
      {"<< /FT /Tx /T (b) /V (Hello) /Rect [50 650 250 672]" + da +
       (bScripts.empty() ? "" : "/AA << " + bScripts + " >> ") + " >>"},
  };
  if (!more.empty())
    objects.push_back({more});
  return fvtest::FillingPdf(objects);
}

std::string Js(const char* key, const std::string& script) {
  return std::string("/") + key + " << /S /JavaScript /JS (" + script + ") >> ";
}

// The keystroke script's commit event carries the key that ended the
// editing: Enter 2, Tab 3, a click elsewhere 1, a commit by code 0.
TEST_F(FormFilling, CommitKeysReachTheKeystrokeScript) {
  ASSERT_NE(OpenForm(TwoFields(Js("K", "event")), true), nullptr);
  struct Case {
    const char* how;
    int key;
  };
  const Case cases[] = {{"enter", 2}, {"tab", 3}, {"click", 1}, {"code", 0}};
  int n = 0;
  for (const Case& test : cases) {
    Click("b");
    Key(Qt::Key_End);
    Type(std::to_string(n++));
    Runtime()->log.clear();
    if (std::string(test.how) == "enter") {
      Key(Qt::Key_Return);
    } else if (std::string(test.how) == "tab") {
      Key(Qt::Key_Tab);
    } else if (std::string(test.how) == "click") {
      ClickOutside();
    } else {
      fvtest::RunEvents(10);
      CFFL_MessageHook::SetLastInput(0, 0);
      m_pDoc->KillFocusAnnot();
    }
    std::string commit;
    for (const std::string& line : Runtime()->log) {
      if (line.rfind("K:", 0) == 0 && line[4] == '1')
        commit = line;
    }
    EXPECT_EQ(commit.substr(0, 5), "K:" + std::to_string(test.key) + ":1") << test.how << " " << commit;
  }
  EXPECT_EQ(Value("b"), "Hello0123");
}

// Escape drops the typing; Enter in a single-line field commits and ends
// the editing, and the next Enter starts it again.
TEST_F(FormFilling, EscapeDiscardsAndEnterEndsAndStartsEditing) {
  ASSERT_NE(OpenForm(TwoFields()), nullptr);
  Click("b");
  Type("xyz");
  ASSERT_NE(Edit("b"), nullptr);
  EXPECT_EQ(U8(Edit("b")->GetText()).find("xyz") != std::string::npos, true);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Edit("b"), nullptr);
  EXPECT_EQ(Value("b"), "Hello");
  EXPECT_EQ(m_pDoc->IsModified(), 0);

  Key(Qt::Key_Return);  // starts editing
  ASSERT_NE(Edit("b"), nullptr);
  Key(Qt::Key_End);
  Type("!");
  Key(Qt::Key_Return);  // commits and ends
  EXPECT_EQ(Value("b"), "Hello!");
  EXPECT_EQ(Edit("b"), nullptr);
  EXPECT_EQ(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "b"));
  Key(Qt::Key_Return);
  EXPECT_NE(Edit("b"), nullptr);
}

namespace {

// Counts the form-change notices the forms module hands its listener.
struct CountingFormNotify : IBF_FormNotify {
  void OnFormChanged(CBF_InterForm*) override { ++changes; }
  int changes = 0;
};

}  // namespace

// A typed value committed tells the form's listener (signatures that a form
// change invalidates listen there); a discarded edit does not.
TEST_F(FormFilling, ACommittedTypedValueIsAFormChange) {
  CountingFormNotify notify;
  Start();
  IBaseForm* forms = GetBaseForm(app_->GetHost());
  ASSERT_NE(forms, nullptr);
  forms->SetFormNotify(&notify);
  ASSERT_NE(OpenForm(TwoFields()), nullptr);
  Click("b");
  Type("xyz");
  Key(Qt::Key_Escape);
  EXPECT_EQ(notify.changes, 0);
  Key(Qt::Key_Return);
  Key(Qt::Key_End);
  Type("!");
  Key(Qt::Key_Return);
  EXPECT_EQ(Value("b"), "Hello!");
  EXPECT_EQ(notify.changes, 1);
  forms->SetFormNotify(nullptr);
}

// Tabbing into a field selects its whole text; clicking into it does not.
TEST_F(FormFilling, TabSelectsTheWholeTextAClickDoesNot) {
  ASSERT_NE(OpenForm(TwoFields()), nullptr);
  Click("a");
  Key(Qt::Key_Tab);
  ASSERT_EQ(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "b"));
  int start = -1, end = -1;
  ASSERT_NE(Edit("b"), nullptr);
  Edit("b")->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  Click("a");
  Click("b", 0.9f);
  Edit("b")->GetSel(start, end);
  EXPECT_EQ(start, end);
}

// A read-only text field takes the focus but no typing; a read-only check
// box takes neither.
TEST_F(FormFilling, ReadOnlyTextFieldAnswersReadOnlyCheckBoxDoesNot) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Click("fixed");
  EXPECT_EQ(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "fixed"));
  Type("xy");
  ClickOutside();
  EXPECT_EQ(Value("fixed"), "Locked");
  Click("locked");
  EXPECT_NE(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "locked"));
  EXPECT_EQ(Value("locked"), "Off");
  EXPECT_EQ(m_pDoc->IsModified(), 0);
}

// The page view's own keys: in an open edit Space and the arrows edit the
// text and the page stays where it is (no page turn, no scrolling, no
// temporary Hand tool); Home and End stay in the edit although the frame
// binds them to the first and last page. Space on a push button does
// nothing, Enter runs its mouse-up action.
TEST_F(FormFilling, PageViewKeysStayInTheOpenField) {
  const std::string press =
      "<< /FT /Btn /Ff 65536 /T (press) /Rect [300 700 400 730] /MK << /BC [0] /CA (Go) >> "
      "/DA (/Helv 12 Tf 0 g) /AA << /U << /S /JavaScript /JS (log up) >> >> >>";
  ASSERT_NE(OpenForm(TwoFields("", press), true), nullptr);
  m_pPreview->ApplyZoom(1, 2.0);
  m_pPreview->FinishRendering();
  IPDE_App* pHost = app_->GetHost();
  CFX_ByteString tool;
  pHost->GetCurrentTool()->GetName(tool);
  ASSERT_EQ(tool, "Hand");
  Click("b", 0.99f);
  auto where = [this] {
    int x = 0, y = 0;
    PageView()->PagePointToDevice(100, 100, x, y);
    return QPoint(x, y);
  };
  const QPoint before = where();
  Key(Qt::Key_Left);
  Key(Qt::Key_Space);
  Key(Qt::Key_Down);
  Key(Qt::Key_Up);
  Key(Qt::Key_Right);
  Key(Qt::Key_Home);
  Type("x");
  Key(Qt::Key_End);
  Type("y");
  fvtest::RunEvents(50);
  ASSERT_NE(Edit("b"), nullptr);
  EXPECT_EQ(U8(Edit("b")->GetText()), "xHell oy");
  EXPECT_EQ(where(), before);
  pHost->GetCurrentTool()->GetName(tool);
  EXPECT_EQ(tool, "Hand");

  Click("press");
  ASSERT_EQ(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "press"));
  Runtime()->log.clear();
  const QPoint still = where();
  Key(Qt::Key_Space);
  fvtest::RunEvents(50);
  EXPECT_TRUE(Runtime()->log.empty());
  EXPECT_EQ(where(), still);
  Key(Qt::Key_Return);
  EXPECT_EQ(Runtime()->log, std::vector<std::string>{"up"});
}


// Keystroke scripts: a refusal leaves the edit exactly as it was (text and
// selection), an accepted change that the script altered is applied.
TEST_F(FormFilling, KeystrokeScriptsRefuseOrChangeTheTypedText) {
  ASSERT_NE(OpenForm(TwoFields(Js("K", "rc=0")), true), nullptr);
  Click("b");
  ASSERT_NE(Edit("b"), nullptr);
  Edit("b")->SetSel(1, 3);
  Type("x");
  Key(Qt::Key_Backspace);
  int start = 0, end = 0;
  Edit("b")->GetSel(start, end);
  EXPECT_EQ(U8(Edit("b")->GetText()), "Hello");
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  ClickOutside();
  EXPECT_EQ(Value("b"), "Hello");
}

TEST_F(FormFilling, AnAcceptedChangedChangeIsApplied) {
  ASSERT_NE(OpenForm(TwoFields(Js("K", "change=Z")), true), nullptr);
  Click("b");
  Edit("b")->SetSel(0, 5);
  Type("a");
  EXPECT_EQ(U8(Edit("b")->GetText()), "Z");
  ClickOutside();
  EXPECT_EQ(Value("b"), "Z");
}

// A validation that puts another value in the record makes it the field's
// value at once: no calculation and no format script run for that commit.
TEST_F(FormFilling, AValidationsValueIsWrittenAtOnce) {
  const std::string calc =
      "<< /FT /Tx /T (sum) /Rect [50 600 250 622] /DA (/Helv 12 Tf 0 g) "
      "/AA << /C << /S /JavaScript /JS (log calc) >> >> >>";
  std::string bytes = TwoFields(Js("V", "value=Checked") + Js("F", "log format"), calc);
  bytes.replace(bytes.find("/Fields"), 7, "/CO [8 0 R] /Fields");
  ASSERT_NE(OpenForm(bytes, true), nullptr);
  Click("b");
  Type("typed");
  Runtime()->log.clear();
  ClickOutside();
  EXPECT_EQ(Value("b"), "Checked");
  EXPECT_TRUE(Runtime()->log.empty()) << Runtime()->log.front();
  // Without the validation's change both follow the commit.
  Click("a");
  Type("x");
  Runtime()->log.clear();
  ClickOutside();
  EXPECT_EQ(Runtime()->log, std::vector<std::string>{"calc"});
}

// A mouse-down script that sets the field's value while its edit is open:
// the rebuilt edit shows the script's value, and the commit that follows
// does not write the edit's older text over it.
TEST_F(FormFilling, AValueAMouseScriptSetsShowsInTheOpenField) {
  ASSERT_NE(OpenForm(TwoFields(Js("D", "set b Script")), true), nullptr);
  Click("b");
  ASSERT_NE(Edit("b"), nullptr);
  EXPECT_EQ(U8(Edit("b")->GetText()), "Script");
  ClickOutside();
  EXPECT_EQ(Value("b"), "Script");
}

// A document opens with only its shown pages' fields; a calculation after
// a commit still reaches every field of the calculation order, here one
// whose widget is on no loaded page.
TEST_F(FormFilling, ACommitCalculatesFieldsOfPagesNotLoaded) {
  const std::string da = " /DA (/Helv 12 Tf 0 g) ";
  const std::string bytes = fvtest::FillingPdf(
      {
          {"<< /FT /Tx /T (a) /Rect [50 700 250 722]" + da + ">>"},
          {"<< /FT /Tx /T (sum) /Rect [50 600 250 622]" + da + "/AA << " + Js("C", "log calc") + ">> >>", true, false},
      },
      "/CO [7 0 R]");
  ASSERT_NE(OpenForm(bytes, true), nullptr);
  EXPECT_FALSE(Form(m_pDoc)->GetInterForm()->IsFieldTreeLoaded());
  Click("a");
  Type("1");
  Runtime()->log.clear();
  ClickOutside();
  EXPECT_EQ(Runtime()->log, std::vector<std::string>{"calc"});
  EXPECT_TRUE(Form(m_pDoc)->GetInterForm()->IsFieldTreeLoaded());
}

// While a field's script runs no other action starts: the focus script of
// the field that a focus script moved the focus to does not run.
TEST_F(FormFilling, ScriptsDoNotNest) {
  const std::string da = " /DA (/Helv 12 Tf 0 g) ";
  ASSERT_NE(OpenForm(fvtest::FillingPdf({
                         {"<< /FT /Tx /T (a) /Rect [50 700 250 722]" + da + "/AA << " + Js("Fo", "log a;focus c") + ">> >>"},
                         {"<< /FT /Tx /T (c) /Rect [50 650 250 672]" + da + "/AA << " + Js("Fo", "log c") + ">> >>"},
                     }),
                     true),
            nullptr);
  Click("a");
  EXPECT_EQ(Runtime()->log, std::vector<std::string>{"a"});
  EXPECT_EQ(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "c"));
}

// A keystroke script that deletes its widget: the typing stops there and
// nothing of the widget or its filler is touched afterwards.
TEST_F(FormFilling, AScriptThatDeletesItsWidgetEndsTheEvent) {
  ASSERT_NE(OpenForm(TwoFields(Js("K", "delete")), true), nullptr);
  Click("b");
  CBF_Widget* pWidget = Widget(m_pDoc, "b");
  ASSERT_NE(pWidget, nullptr);
  IPDE_PEPage* pPage = pWidget->GetPage();
  const int before = pPage->CountAnnots();
  Type("q");
  EXPECT_EQ(pPage->CountAnnots(), before - 1);
  EXPECT_EQ(Filler()->CountFillers(), 0);
  Type("more");
  ClickOutside();
  EXPECT_EQ(m_pDoc->GetFocusAnnot(), nullptr);
}

// An open combo box list lies over the widgets after it on the page, also
// when only a part of the list is painted again: a button filled red under
// the list shows none of its red inside the list.
TEST_F(FormFilling, AnOpenComboListLiesOverTheWidgetsBelow) {
  const std::string red = "1 0 0 rg 0 0 200 120 re f";
  const std::string da = " /DA (/Helv 12 Tf 0 g) /MK << /BC [0] >> ";
  ASSERT_NE(OpenForm(fvtest::FillingPdf(
                {
                    {"<< /FT /Ch /Ff 131072 /T (city) /Opt [(Paris) (Rome) (Oslo) (Bern) (Riga)] /V (Rome) "
                     "/Rect [300 440 500 462]" + da + " >>"},
                    {"<< /FT /Btn /Ff 65536 /T (under) /Rect [300 300 500 420] /AP << /N 8 0 R >>" + da + " >>"},
                    {"<< /Type /XObject /Subtype /Form /BBox [0 0 200 120] /Length " + std::to_string(red.size()) +
                         " >>\nstream\n" + red + "\nendstream",
                     false, false},
                },
                "")),
            nullptr);
  // Only the area is painted, as when something under the list changes.
  auto redIn = [this](const QRect& area) {
    m_pPreview->FinishRendering();
    QImage shot(m_pPreview->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    m_pPreview->render(&shot, area.topLeft(), QRegion(area));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    return count;
  };
  // The list's rows between the combo box and the button's middle.
  const QRect list(At("city", 0.1f, 1.0f) + QPoint(0, 4), At("under", 0.6f, 0.5f));
  ASSERT_GT(redIn(list), 0);  // the button shows there while the list is shut
  Click("city", 0.97f, 0.5f);  // the arrow
  fvtest::RunEvents(50);
  EXPECT_EQ(redIn(list), 0);
}

// An open combo box list lies over everything on the page: ink comments
// scribbled across the form after it (later in the page's annotation list)
// show none of their red inside the list.
TEST_F(FormFilling, AnOpenComboListLiesOverTheInkCommentsOfThePage) {
  const std::string red = "1 0 0 RG 12 w 0 0 m 200 120 l S 0 120 m 200 0 l S";
  const std::string da = " /DA (/Helv 12 Tf 0 g) /MK << /BC [0] >> ";
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R 7 0 R] >>",
      "<< /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Annot /Subtype /Widget /P 3 0 R /FT /Ch /Ff 131072 /T (city) "
      "/Opt [(Paris) (Rome) (Oslo) (Bern) (Riga)] /V (Rome) /Rect [300 440 500 462]" + da + ">>",
      "<< /Type /Annot /Subtype /Ink /P 3 0 R /F 4 /C [1 0 0] /Rect [300 300 500 420] "
      "/InkList [[300 300 500 420] [300 420 500 300]] /BS << /W 12 >> /AP << /N 8 0 R >> >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 200 120] /Length " + std::to_string(red.size()) +
          " >>\nstream\n" + red + "\nendstream",
  });
  ASSERT_NE(OpenForm(bytes), nullptr);
  auto redIn = [this](const QRect& area) {
    m_pPreview->FinishRendering();
    QImage shot(m_pPreview->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    m_pPreview->render(&shot, area.topLeft(), QRegion(area));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    return count;
  };
  // The list's rows between the combo box and the ink's middle.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  PageView()->PagePointToDevice(320, 436, x0, y0);
  PageView()->PagePointToDevice(480, 360, x1, y1);
  const QRect list(QPoint(x0, y0), QPoint(x1, y1));
  ASSERT_GT(redIn(list), 0);  // the ink shows there while the list is shut
  Click("city", 0.97f, 0.5f);  // the arrow
  fvtest::RunEvents(50);
  EXPECT_EQ(redIn(list), 0);
  // Shut again, the ink is back on top of the page.
  ClickOutside();
  fvtest::RunEvents(50);
  EXPECT_GT(redIn(list), 0);
}

// Where a combo box's list opens: below with at most 140 units (the
// minimum when it is more), else above, else on the side with more room,
// below when both sides are equal.
TEST(FormFillerPlacement, ListsOpenWhereTheyHaveRoom) {
  struct Case {
    float below, above, min, max;
    int where;
    float height;
  };
  const Case cases[] = {
      {400, 300, 20, 300, 0, 140}, {400, 300, 160, 300, 0, 160}, {400, 300, 10, 90, 0, 90},
      {100, 300, 20, 300, 1, 140}, {100, 120, 150, 300, 1, 120}, {200, 200, 450, 500, 0, 200},
      {140, 50, 20, 300, 0, 140},
  };
  for (const Case& test : cases) {
    int where = -1;
    float height = -1;
    CFFL_IFormFiller::ChoosePopupPlace(test.below, test.above, test.min, test.max, where, height);
    EXPECT_EQ(where, test.where) << test.below << " " << test.above << " " << test.min;
    EXPECT_FLOAT_EQ(height, test.height) << test.below << " " << test.above << " " << test.min;
  }
}

// The rooms are measured in the widget's own frame: a widget turned by 90
// degrees has its bottom towards the page's right edge.
TEST_F(FormFilling, TheRoomsFollowTheWidgetsRotation) {
  const std::string da = " /DA (/Helv 12 Tf 0 g) ";
  ASSERT_NE(OpenForm(fvtest::FillingPdf({
                {"<< /FT /Ch /Ff 131072 /T (low) /Opt [(a) (b)] /Rect [50 40 250 60]" + da + " >>"},
                {"<< /FT /Ch /Ff 131072 /T (turned) /Opt [(a) (b)] /MK << /R 90 >> /Rect [20 300 40 500]" + da +
                 " >>"},
            })),
            nullptr);
  auto place = [this](const char* field, float min, float max) {
    ControlAttachment attachment;
    attachment.pWidget = Widget(m_pDoc, field);
    attachment.pPageView = PageView();
    int where = -1;
    float height = -1;
    Filler()->QueryWherePopup(&attachment, min, max, where, height);
    return std::make_pair(where, height);
  };
  // 40 units below the low widget: it opens above.
  EXPECT_EQ(place("low", 20, 100), std::make_pair(1, 100.0f));
  // The turned widget has the page's width to its right (its bottom), only
  // 20 to its left.
  EXPECT_EQ(place("turned", 20, 100), std::make_pair(0, 100.0f));
  const auto all = place("turned", 1500, 2000);
  EXPECT_EQ(all.first, 0);
  EXPECT_GT(all.second, 400.0f);
}


// The control's space and its create parameters follow the widget: the
// rotation exchanges width and height, a font size of 0 sizes the text
// automatically, beveled and inset borders count twice, "MEOptions" alone
// decides the right-to-left style.
TEST_F(FormFilling, ControlsFollowTheWidgetsGeometryAndLook) {
  const std::string da = " /MK << /BC [0] /R 90 >> ";
  ASSERT_NE(OpenForm(fvtest::FillingPdf({
                {"<< /FT /Tx /T (turned) /Rect [100 200 130 300] /DA (/Helv 0 Tf 0 g)" + da +
                 "/BS << /W 2 /S /B >> /MEOptions 0 >>"},
                {"<< /FT /Tx /T (rtl) /Rect [100 400 300 420] /DA (/Helv 10 Tf 0 g) /MEOptions 1 >>"},
            })),
            nullptr);
  CFFL_FormFiller* pFiller = Filler()->GetFiller(Widget(m_pDoc, "turned"), true);
  const CFX_Matrix matrix = pFiller->GetWidgetMatrix();
  EXPECT_EQ(matrix, CFX_Matrix(0, 1, -1, 0, 30 + 100, 200));
  const CFX_FloatRect control = pFiller->GetControlRect();
  EXPECT_FLOAT_EQ(control.Width(), 100);
  EXPECT_FLOAT_EQ(control.Height(), 30);
  CPWL_CreateParam cp;
  pFiller->BuildCreateParams(cp);
  EXPECT_NE(cp.flags & PWL_STYLE_AUTOFONTSIZE, 0u);
  EXPECT_EQ(cp.borderWidth, 4);
  EXPECT_EQ(cp.xfa, 0);
  CPWL_Wnd* pControl = pFiller->GetControl(PageView(), true);
  ASSERT_NE(pControl, nullptr);
  EXPECT_FALSE(pControl->HasFlag(PWL_STYLE_RTL));
  CPWL_Wnd* pRtl = Filler()->GetFiller(Widget(m_pDoc, "rtl"), true)->GetControl(PageView(), true);
  ASSERT_NE(pRtl, nullptr);
  EXPECT_TRUE(pRtl->HasFlag(PWL_STYLE_RTL));
  // A point of the page maps into control space and back.
  const CFX_PointF inside = pFiller->PageToControlPoint(CFX_PointF(110, 290));
  EXPECT_NEAR(inside.x, 90, 0.01);
  EXPECT_NEAR(inside.y, 20, 0.01);

  // The edit of a static XFA form (an "XFA" entry, no "NeedsRendering")
  // is told so.
  IPDE_PEDocument* pXfa = Open("static-xfa.pdf",
                               fvtest::FillingPdf({{"<< /FT /Tx /T (x) /Rect [100 400 300 420] /DA (/Helv 10 Tf 0 g) >>"}},
                                                  "/XFA (<xdp:xdp/>)"));
  ASSERT_NE(pXfa, nullptr);
  ASSERT_EQ(pXfa->GetDocumentKind(), 2);
  CPWL_CreateParam xfa;
  Filler()->GetFiller(Widget(pXfa, "x"), true)->BuildCreateParams(xfa);
  EXPECT_EQ(xfa.xfa, 1);
}


// Text an input method commits goes into the focused field.
TEST_F(FormFilling, InputMethodTextIsTypedIntoTheField) {
  ASSERT_NE(OpenForm(fvtest::EveryKindPdf()), nullptr);
  Click("name");
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf8("\xC3\xA4\xC3\xB6 ok"));
  QApplication::sendEvent(m_pPreview, &event);
  ASSERT_NE(Edit("name"), nullptr);
  EXPECT_EQ(U8(Edit("name")->GetText()), "\xC3\xA4\xC3\xB6 ok");
  ClickOutside();
  EXPECT_EQ(Value("name"), "\xC3\xA4\xC3\xB6 ok");
}

// A list box that commits on every change writes each choice at once and
// keeps its control.
TEST_F(FormFilling, ACommitOnChangeListWritesEveryChoice) {
  ASSERT_NE(OpenForm(fvtest::FillingPdf({
                {"<< /FT /Ch /Ff 67108864 /T (pick) /Opt [(One) (Two) (Three)] /Rect [50 600 250 700] "
                 "/DA (/Helv 12 Tf 0 g) >>"},
            })),
            nullptr);
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, ListItem("pick", 1));
  EXPECT_EQ(Value("pick"), "Two");
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, ListItem("pick", 2));
  EXPECT_EQ(Value("pick"), "Three");
  EXPECT_EQ(m_pDoc->GetFocusAnnot(), Widget(m_pDoc, "pick"));
  EXPECT_TRUE(FieldFiller("pick")->HasControl(PageView()));
}


// A list's keystroke script decides whether the user's choice stands: an
// accepted choice is kept (and written at blur), a refused one goes back.
TEST_F(FormFilling, AListsKeystrokeScriptKeepsOrRefusesTheChoice) {
  const std::string list = "/FT /Ch /Opt [(One) (Two) (Three)] /DA (/Helv 12 Tf 0 g) ";
  ASSERT_NE(OpenForm(fvtest::FillingPdf({
                         {"<< " + list + "/T (kept) /Rect [50 600 250 700] /AA << " + Js("K", "log pick") + ">> >>"},
                         {"<< " + list + "/T (refused) /Rect [300 600 500 700] /AA << " + Js("K", "rc=0") + ">> >>"},
                     }),
                     true),
            nullptr);
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, ListItem("kept", 1));
  EXPECT_EQ(Runtime()->log, std::vector<std::string>{"pick"});
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, ListItem("refused", 2));
  auto* pRefused = dynamic_cast<CPWL_ListBox*>(FieldFiller("refused")->GetControl(PageView(), false));
  ASSERT_NE(pRefused, nullptr);
  EXPECT_FALSE(pRefused->IsItemSelected(2));
  ClickOutside();
  EXPECT_EQ(Value("kept"), "Two");
  EXPECT_EQ(Value("refused"), "");
}

// A text field's context menu names its commands with the program's
// texts; Select All from it selects the field's text.
TEST_F(FormFilling, ATextFieldsContextMenuNamesItsCommands) {
  ASSERT_NE(OpenForm(TwoFields()), nullptr);
  Click("b");
  ASSERT_NE(Edit("b"), nullptr);
  auto rightClick = [&](UINT command) {
    modal_.QueueMenuCommand(command);
    QTest::mouseClick(m_pPreview, Qt::RightButton, Qt::NoModifier, At("b"));
    fvtest::RunEvents(1);
    std::vector<std::string> out;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
      out.push_back(item.separator ? "-" : (item.grayed ? "(" : "") + U8(item.text) + (item.grayed ? ")" : ""));
    return out;
  };
  // Nothing selected: Cut, Copy and Delete are off; Paste follows the
  // clipboard. The form filler offers no direction submenu.
  std::vector<std::string> menu = rightClick(0);
  ASSERT_EQ(menu.size(), 6u);
  EXPECT_TRUE(menu[2] == "P&aste" || menu[2] == "(P&aste)") << menu[2];
  menu[2] = "P&aste";
  EXPECT_EQ(menu, (std::vector<std::string>{"(Cu&t)", "(&Copy)", "P&aste", "(&Delete)", "-", "&Select All"}));
  rightClick(32757);
  ASSERT_NE(Edit("b"), nullptr);
  int32_t start = -1, end = -1;
  Edit("b")->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
}

// What a combo box writes: a list choice whose label the edit still shows
// is written as the option, any other text of an editable box as the
// field's value; a fixed box counts only its choice as a change.
TEST_F(FormFilling, AComboWritesItsChoiceOrItsTypedText) {
  const std::string combo = "/FT /Ch /Opt [(Paris) (Rome) (Oslo)] /V (Rome) /I [1] /DA (/Helv 12 Tf 0 g) ";
  ASSERT_NE(OpenForm(fvtest::FillingPdf({
                {"<< " + combo + "/Ff 393216 /T (open) /Rect [50 600 250 622] >>"},
                {"<< " + combo + "/Ff 131072 /T (fixed) /Rect [300 600 500 622] >>"},
            })),
            nullptr);
  struct Case {
    const char* field;
    int select;
    const char* text;
    int changed;
    const char* value;
    int selected;  // the field's first selected index after the write
  };
  const Case cases[] = {
      {"open", 2, "Oslo", 1, "Oslo", 2},      // the option itself
      {"open", 0, "Parisx", 1, "Parisx", -1},  // an edited label is own text
      {"open", -1, "Bern", 1, "Bern", -1},     // nothing chosen: own text
      {"open", 1, "Rome", 0, "Rome", 1},
      {"fixed", 1, "Edited", 0, "Rome", 1},   // the edit alone changes nothing
      {"fixed", 2, "Oslo", 1, "Oslo", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    CFFL_FormFiller* pFiller = Filler()->GetFiller(Widget(m_pDoc, c.field), true);
    ASSERT_NE(pFiller, nullptr);
    pFiller->DestroyControl(PageView());
    Widget(m_pDoc, c.field)->SetOptionSelection(1, 1, 0);
    auto* pCombo = dynamic_cast<CPWL_ComboBox*>(pFiller->GetControl(PageView(), true));
    ASSERT_NE(pCombo, nullptr);
    pCombo->SetSelect(c.select);
    pCombo->SetText(W(c.text));
    EXPECT_EQ(pFiller->IsValueChanged(PageView()), c.changed);
    pFiller->WriteValue(PageView());
    EXPECT_EQ(Value(c.field), c.value);
    EXPECT_EQ(Widget(m_pDoc, c.field)->GetSelectedIndex(0), c.selected);
  }
}

}  // namespace
