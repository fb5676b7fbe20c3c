// Special layouts (ZIP, ZIP+4, telephone, SSN), the mask and telephone
// keystroke checks, AFSimple_Calculate over a form built in code and
// AFRange_Validate, as field scripts call them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Parser.h"
#include "js/tests/AFTest.h"
#include "testing/pdf_bytes.h"

using jstest::AFTest;

namespace {

// Each row runs one layout in a Format event and compares the event's value afterwards. Characters
// other than digits drop out first: "12-345" becomes "12345" and "abc" leaves nothing.
TEST_F(AFTest, AFSpecial_FormatRows) {
  struct Case {
    // The telephone layout (2) goes by the digit count: ten or more take the area code form and
    // drop the excess, so twelve digits end as "(123) 456-7890", while nine fall back to seven
    // digits, "123-4567". An index with no layout, 7, leaves the value empty.
    int index;
    const char* value;
    const char* shown;
  } cases[] = {
      {0, "12-345", "12345"},          {0, "abc", ""},
      {1, "12345", "12345"},           {1, "123456789", "12345-6789"},
      {2, "5551234", "555-1234"},      {2, "555 123 4567", "(555) 123-4567"},
      {2, "123456789", "123-4567"},    {2, "123456789012", "(123) 456-7890"},
      {3, "123456789", "123-45-6789"}, {7, "12345", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format("AFSpecial_Format(" + std::to_string(c.index) + ")", c.value).value, c.shown)
        << c.index << " " << c.value;
  // A call without its argument fails as a script error, which Format returns in result as the
  // text "error " followed by the method's name and message.
  EXPECT_EQ(Format("AFSpecial_Format()", "1").result,
            "error Root.AFSpecial_Format: The value entered does not match the format of the field");
}

// Each row sets up one keystroke event, runs one expression in it and checks what the script left
// in rc, change and value, and how many alerts it showed. At commit the whole value is judged;
// while typing, the change is judged at its place in the mask.
TEST_F(AFTest, MaskKeystrokes) {
  struct Case {
    const char* expr;
    const char* value;
    const char* change;
    // Keystroke takes -2 as its default, the end of the value for the start and the start for the
    // end. Other negatives, such as the -5 and -1 below, reach the event as they are.
    int selStart, selEnd;
    bool bCommit;
    // The event starts with rc at 1, so 0 means that the script refused the input.
    int rc;
    size_t alerts;
    // The script may rewrite the change: "1" typed after "555" under 999-9999 meets the place of
    // the dash and comes back as "-". A refused change keeps its text.
    const char* changeAfter;
  } cases[] = {
      // AFSpecial_KeystrokeEx with 999-9999 at commit.
      {"AFSpecial_KeystrokeEx('999-9999')", "555-1234", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_KeystrokeEx('999-9999')", "5551234", "", 0, 0, true, 0, 1, ""},
      {"AFSpecial_KeystrokeEx('999-9999')", "555-12345", "", 0, 0, true, 0, 1, ""},
      {"AFSpecial_KeystrokeEx('999-9999')", "", "", 0, 0, true, 1, 0, ""},
      // While typing: the literal is put in, a refused character has no
      // alert, an excess has one.
      {"AFSpecial_KeystrokeEx('999-9999')", "555", "1", 3, 3, false, 1, 0, "-"},
      {"AFSpecial_KeystrokeEx('999-9999')", "555", "a", 2, 2, false, 0, 0, "a"},
      {"AFSpecial_KeystrokeEx('999-9999')", "555-1234", "9", 8, 8, false, 0, 1, "9"},
      {"AFSpecial_KeystrokeEx('999-9999')", "555", "-12", 3, 3, false, 1, 0, "-12"},
      {"AFSpecial_KeystrokeEx('AAO')", "", "a1", 0, 0, false, 0, 0, "a1"},
      {"AFSpecial_KeystrokeEx('AAO')", "", "ab1", 0, 0, false, 1, 0, "ab1"},
      {"AFSpecial_KeystrokeEx('')", "anything", "x", 8, 8, false, 1, 0, "x"},
      // Selections before the mask's start or past its end read nothing.
      {"AFSpecial_KeystrokeEx('999')", "12", "3", -5, -5, false, 0, 1, "3"},
      {"AFSpecial_KeystrokeEx('999')", "", "3", 7, 7, false, 0, 1, "3"},
      // The built-in layouts' masks.
      {"AFSpecial_Keystroke(0)", "12345", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(1)", "12345-6789", "", 0, 0, true, 0, 1, ""},
      {"AFSpecial_Keystroke(1)", "123456789", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(3)", "12345678", "9", 8, 8, false, 1, 0, "9"},
      {"AFSpecial_Keystroke(9)", "abc", "", 0, 0, true, 1, 0, ""},
      // Telephone at commit.
      {"AFSpecial_Keystroke(2)", "(555) 123-4567", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(2)", "(555)123-4567", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(2)", "555 123-4567", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(2)", "555-1234", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(2)", "5551234567", "", 0, 0, true, 1, 0, ""},
      {"AFSpecial_Keystroke(2)", "555-123-4567", "", 0, 0, true, 0, 1, ""},
      {"AFSpecial_Keystroke(2)", "5555555555555555555555555555555555555555", "", 0, 0, true, 0, 1, ""},
      // Telephone while typing.
      {"AFSpecial_Keystroke(2)", "(5", "5", 2, 2, false, 1, 0, "5"},
      {"AFSpecial_Keystroke(2)", "(55", "a", 3, 3, false, 0, 0, "a"},
      {"AFSpecial_Keystroke(2)", "(555) 123-4567", "8", 14, 14, false, 0, 1, "8"},
      {"AFSpecial_Keystroke(2)", "(555) 123-4567", "8", 13, -1, false, 1, 0, "8"},
      {"AFSpecial_Keystroke(2)", "", "", 0, 0, false, 1, 0, ""},
  };
  for (const Case& c : cases) {
    const jstest::EventOutcome out = Keystroke(c.expr, c.value, c.change, c.selStart, c.selEnd, c.bCommit);
    // A refusal is told through rc, not through a script error, so the expression itself has to
    // end normally in the refused rows too.
    EXPECT_EQ(out.result, "undefined") << c.expr << " " << c.value << " + " << c.change;
    EXPECT_EQ(out.rc, c.rc) << c.expr << " " << c.value << " + " << c.change;
    EXPECT_EQ(out.alerts, c.alerts) << c.expr << " " << c.value << " + " << c.change;
    EXPECT_EQ(out.change, c.changeAfter) << c.expr << " " << c.value << " + " << c.change;
    // The value stays as it was even where the change is accepted or rewritten, since merging the
    // two is not the script's work.
    EXPECT_EQ(out.value, c.value) << c.expr;
  }
  // A telephone selection outside the value is a script error.
  EXPECT_EQ(Keystroke("AFSpecial_Keystroke(2)", "555", "1", 9, 9).result,
            "error Root.AFSpecial_Keystroke: Unknown error is catched!");
  // The missing mask is reported with the format message, unlike the selection error above, which
  // has a text of its own.
  EXPECT_EQ(Keystroke("AFSpecial_KeystrokeEx()", "555", "1").result,
            "error Root.AFSpecial_KeystrokeEx: The value entered does not match the format of the field");
}

// The form handler of a document whose form is built in code.
class CFormHandler : public CReader_InterForm {
 public:
  // The form is borrowed, not owned, so it has to outlive this handler. CalculateTest sees to that
  // by resetting the document, and the handler with it, while form_ still exists.
  explicit CFormHandler(CPDF_InterForm* pForm) : m_pForm(pForm) {}
  CPDF_InterForm* GetInterForm() override { return m_pForm; }

 private:
  CPDF_InterForm* m_pForm;
};

// A test document that answers with a form handler of its own, so that calculations find the
// fields of a form parsed from bytes. The handler is a member and goes away with the document.
class CFormDocument : public fvtest::CTestJSDocument {
 public:
  CFormDocument(IPDE_App* pApp, CPDF_InterForm* pForm) : CTestJSDocument(pApp, u"/docs/calc.pdf"), m_Handler(pForm) {}
  // The flag is read at each call, so a test can take the form away from a document that is
  // already open.
  CReader_InterForm* GetFormHandler() override { return m_bHasForm ? &m_Handler : nullptr; }
  bool m_bHasForm = true;

 private:
  CFormHandler m_Handler;
};

// Runs calculations against a real parsed form. It swaps the inherited context_ for one of the
// form document's runtime, which lets the inherited Calculate work here unchanged.
class CalculateTest : public AFTest {
 protected:
  void SetUp() override {
    // Text fields by value, then a combo box, list boxes, a check box,
    // radio buttons, a push button and a group with two children.
    std::vector<std::string> bodies = {
        "", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Length 0 >>\nstream\n\nendstream"};
    // The body at index n is object n + 1, so the page is object 3 and the empty stream, used for
    // the button appearances, is object 4. Index 0 is kept free for the catalog, which needs the
    // finished field list.
    std::string fields;
    // The values probe how text is read as a number. A comma counts as the decimal separator:
    // "1,5" plus 2 gives 3.5, and "1,234" plus 1 gives 2.234.
    const std::pair<const char*, const char*> texts[] = {
        {"comma", "1,5"},   {"two", "2"},        {"thousand", "1,234"}, {"one", "1"},       {"dollar", "$12"},
        {"junk", "12abc"},  {"five", "5"},       {"three", "3"},        {"four", "4"},      {"p1", "0.1"},
        {"p2", "0.2"},      {"third", "0.3333333333"}, {"twothirds", "0.6666666666"}, {"near1", "1.0000004"},
        {"below1", "0.9999995"}, {"minus", "-1.5"},
    };
    // Appends a top-level field. The size after the push is the new object's number: the first
    // field makes five bodies and is listed as "5 0 R". Children are pushed without this, so they
    // are reached through their parent's Kids.
    auto add = [&](const std::string& body) {
      bodies.push_back(body);
      fields += std::to_string(bodies.size()) + " 0 R ";
    };
    // Field and widget share one dictionary. The spaces at both ends keep the joined pieces apart
    // as separate tokens.
    const std::string widget = " /Subtype /Widget /Rect [0 0 10 10] /P 3 0 R ";
    add("<< /FT /Tx /T (empty)" + widget + ">>");
    for (const auto& text : texts)
      add(std::string("<< /FT /Tx /T (") + text.first + ") /V (" + text.second + ")" + widget + ">>");
    // 131072 is bit 18 of the PDF field flags, which makes a choice field a combo box. Without it
    // the next field is a list box, and 2097152, bit 22, then allows several selections.
    add("<< /FT /Ch /Ff 131072 /T (combo) /Opt [(3) (6)] /V (3)" + widget + ">>");
    add("<< /FT /Ch /T (list) /Opt [(4) (5)] /V (4)" + widget + ">>");
    add("<< /FT /Ch /Ff 2097152 /T (multi) /Opt [(4) (5)] /V [(4) (5)]" + widget + ">>");
    // A check box exports the name of its on state, so this one counts 5 and the next one, whose
    // state is Off, counts 0.
    add("<< /FT /Btn /T (check) /V /5 /AS /5 /AP << /N << /5 4 0 R /Off 4 0 R >> >>" + widget + ">>");
    add("<< /FT /Btn /T (unchecked) /V /Off /AS /Off /AP << /N << /5 4 0 R /Off 4 0 R >> >>" + widget + ">>");
    // 65536 is bit 17, a push button. Its value of 7 would show up in the total if push buttons
    // were counted.
    add("<< /FT /Btn /Ff 65536 /T (button) /V (7)" + widget + ">>");
    // This number is worked out before the field is added, because the field names its children by
    // it. They must follow at once and in order, as radio + 1 and radio + 2; a body pushed between
    // them would shift the references.
    const size_t radio = bodies.size() + 1;
    add("<< /FT /Btn /Ff 49152 /T (radio) /V /9 /Kids [" + std::to_string(radio + 1) + " 0 R " +
        std::to_string(radio + 2) + " 0 R] >>");
    bodies.push_back("<< /Parent " + std::to_string(radio) + " 0 R /AS /Off /AP << /N << /7 4 0 R /Off 4 0 R >> >>" +
                     widget + ">>");
    bodies.push_back("<< /Parent " + std::to_string(radio) + " 0 R /AS /9 /AP << /N << /9 4 0 R /Off 4 0 R >> >>" +
                     widget + ">>");
    // The numbering works as for the radio buttons. The parent has no field type or value, and its
    // children bear names of their own, which makes them grp.a and grp.b.
    const size_t group = bodies.size() + 1;
    add("<< /T (grp) /Kids [" + std::to_string(group + 1) + " 0 R " + std::to_string(group + 2) + " 0 R] >>");
    bodies.push_back("<< /FT /Tx /T (a) /V (1) /Parent " + std::to_string(group) + " 0 R" + widget + ">>");
    bodies.push_back("<< /FT /Tx /T (b) /V (2) /Parent " + std::to_string(group) + " 0 R" + widget + ">>");
    bodies[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields + "] >> >>";
    bytes_ = fvtest::MakePdfBytes(bodies);
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(bytes_.data()), bytes_.size()),
              static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
    form_ = std::make_unique<CPDF_InterForm>(parser_.GetDocument());
    // The base comes after the form and before the form document: it makes the runtime_ and
    // context_ that the next steps use.
    AFTest::SetUp();
    // The calculations run in the form document's runtime.
    runtime_->ReleaseContext(context_);
    formDoc_ = std::make_unique<CFormDocument>(host_.get(), form_.get());
    formRuntime_ = formDoc_->GetJSContext();
    context_ = formRuntime_->NewContext();
  }
  void TearDown() override {
    // The steps of SetUp in reverse. Each context goes back to the runtime that made it, and a
    // fresh one from runtime_ takes its place because AFTest::TearDown releases context_ through
    // runtime_.
    formRuntime_->ReleaseContext(context_);
    context_ = runtime_->NewContext();
    formDoc_.reset();
    AFTest::TearDown();
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // document goes before the form, the form before the parser and the parser before the bytes it
  // was given.
  std::string bytes_;
  CPDF_Parser parser_;
  std::unique_ptr<CPDF_InterForm> form_;
  std::unique_ptr<CFormDocument> formDoc_;
  IJS_Runtime* formRuntime_ = nullptr;
};

// The case of the operation's name counts. 'AVG' divides by all three fields, empty ones included:
// (1 + 2 + 0) / 3 = 1, while 'avg' leaves the sum, 3. 'min', 'max' and 'prd' start from 0, so
// min(0, 5, 3) is 0 and 0 * 2 * 4 is 0.
TEST_F(CalculateTest, AFSimple_CalculateRows) {
  struct Case {
    const char* expr;
    // The total is compared as text, which also pins the printing: at most six decimals here, and
    // 0.1 + 0.2 prints as "0.3". The mixed row adds 3 + 4 + 0 + 5 + 0 + 9 + 0 = 21.
    const char* total;
  } cases[] = {
      {"AFSimple_Calculate('SUM', ['comma', 'two'])", "3.5"},
      {"AFSimple_Calculate('SUM', ['thousand', 'one'])", "2.234"},
      {"AFSimple_Calculate('SUM', ['dollar', 'junk', 'empty'])", "12"},
      {"AFSimple_Calculate('AVG', ['one', 'two', 'empty'])", "1"},
      {"AFSimple_Calculate('avg', ['one', 'two', 'empty'])", "3"},
      {"AFSimple_Calculate('MIN', ['five', 'three'])", "3"},
      {"AFSimple_Calculate('min', ['five', 'three'])", "0"},
      {"AFSimple_Calculate('MAX', ['three', 'five', 'minus'])", "5"},
      {"AFSimple_Calculate('max', ['minus'])", "0"},
      {"AFSimple_Calculate('PRD', ['two', 'four'])", "8"},
      {"AFSimple_Calculate('prd', ['two', 'four'])", "0"},
      {"AFSimple_Calculate('sum', ['two', 'four'])", "6"},
      // Combo and list boxes by value (several selections count 0), check
      // boxes and radio buttons by the export value of the one that is on,
      // push buttons 0; a group name reaches the fields below it.
      {"AFSimple_Calculate('SUM', ['combo', 'list', 'multi', 'check', 'unchecked', 'radio', 'button'])", "21"},
      {"AFSimple_Calculate('SUM', ['grp'])", "3"},
      {"AFSimple_Calculate('SUM', ['grp.b'])", "2"},
      // Rounding and printing.
      {"AFSimple_Calculate('SUM', ['third'])", "0.333333"},
      {"AFSimple_Calculate('SUM', ['twothirds'])", "0.666667"},
      {"AFSimple_Calculate('SUM', ['p1', 'p2'])", "0.3"},
      {"AFSimple_Calculate('SUM', ['near1'])", "1"},
      {"AFSimple_Calculate('SUM', ['below1'])", "0.999999"},
      {"AFSimple_Calculate('SUM', ['minus'])", "-1.5"},
      // A string names no fields; the start value is the result.
      {"AFSimple_Calculate('PRD', 'two')", "1"},
      {"AFSimple_Calculate('SUM', [])", "0"},
  };
  for (const Case& c : cases) {
    // The event starts with "old", so a calculation that wrote nothing could not pass for one that
    // gave 0.
    const jstest::EventOutcome out = Calculate(c.expr, "old");
    EXPECT_EQ(out.result, "undefined") << c.expr;
    EXPECT_EQ(out.value, c.total) << c.expr;
  }
  // One unknown name fails the whole call, though 'one' exists, and no partial sum reaches the
  // event's value.
  const jstest::EventOutcome missing = Calculate("AFSimple_Calculate('SUM', ['one', 'nothere'])", "old");
  EXPECT_EQ(missing.result, "error Root.AFSimple_Calculate: ");
  EXPECT_EQ(missing.value, "old");
  EXPECT_EQ(Calculate("AFSimple_Calculate('SUM', 5)", "old").result,
            "error Root.AFSimple_Calculate: The value entered does not match the format of the field");
  EXPECT_EQ(Calculate("AFSimple_Calculate('SUM')", "old").result,
            "error Root.AFSimple_Calculate: The value entered does not match the format of the field");
  // A document without a form handler has no fields.
  formDoc_->m_bHasForm = false;
  // The field 'one' still exists in the form, but without the handler the call ends in the same
  // error as an unknown name.
  EXPECT_EQ(Calculate("AFSimple_Calculate('SUM', ['one'])", "old").result, "error Root.AFSimple_Calculate: ");
}

TEST_F(AFTest, AFRange_ValidateRows) {
  struct Case {
    // The arguments are a flag and a lower bound, then a flag and an upper bound. A bound whose
    // flag is false is ignored, so its number is a filler. Empty text, text that is no number and
    // bounds that are no numbers all pass.
    const char* args;
    const char* value;
    int rc;
    const char* message;
  } cases[] = {
      {"true, 0, true, 100", "150", 0,
       "Invalid value: must be greater than or equal to 0 and less than or equal to 100."},
      {"true, 0, true, 100", "-1", 0,
       "Invalid value: must be greater than or equal to 0 and less than or equal to 100."},
      {"true, 0, true, 100", "0", 1, nullptr},
      {"true, 0, true, 100", "100", 1, nullptr},
      {"true, 0, true, 100", "", 1, nullptr},
      {"true, 0, true, 100", "abc", 1, nullptr},
      {"true, 0, true, 100", "1e3", 0,
       "Invalid value: must be greater than or equal to 0 and less than or equal to 100."},
      {"true, 0.5, false, 0", "0.25", 0, "Invalid value: must be greater than or equal to 0.5."},
      {"false, 0, true, 2.5", "3", 0, "Invalid value: must be less than or equal to 2.5."},
      // Bounds in double precision: a value equal to a bound passes.
      {"true, 0.1, false, 0", "0.1", 1, nullptr},
      {"false, 0, true, 1234567.89", "1234567.89", 1, nullptr},
      {"false, 0, true, 1234567.88", "1234567.89", 0, "Invalid value: must be less than or equal to 1234567.88."},
      {"true, 'x', true, 'y'", "5", 1, nullptr},
      {"false, 0, false, 0", "-5", 1, nullptr},
  };
  for (const Case& c : cases) {
    const jstest::EventOutcome out = Validate(std::string("AFRange_Validate(") + c.args + ")", c.value);
    EXPECT_EQ(out.result, "undefined") << c.args << " " << c.value;
    EXPECT_EQ(out.rc, c.rc) << c.args << " " << c.value;
    // This has to be an assertion: reading the last message box below is undefined if none was
    // shown.
    ASSERT_EQ(out.alerts, c.message ? 1u : 0u) << c.args << " " << c.value;
    if (c.message) {
      EXPECT_EQ(modal_.MessageBoxCalls().back().text, CFX_WideString::FromUTF8(c.message)) << c.args;
    }
  }
  EXPECT_EQ(Validate("AFRange_Validate(true, 0, true)", "5").result,
            "error Root.AFRange_Validate: The value entered does not match the format of the field");
  // With message boxes off the value is still refused, without a box.
  context_->EnableMessageBox(0);
  // The boxes stay off for this context, so checks that expect an alert belong above this point.
  const jstest::EventOutcome quiet = Validate("AFRange_Validate(true, 0, true, 100)", "150");
  EXPECT_EQ(quiet.rc, 0);
  EXPECT_EQ(quiet.alerts, 0u);
}

}  // namespace
