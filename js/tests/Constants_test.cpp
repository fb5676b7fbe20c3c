// The constant objects of every runtime and the RE_ pattern arrays of the
// process, as scripts see them and as the script editor lists them.

#include <gtest/gtest.h>

#include <string>

#include "js/form/js_constants.h"
#include "js/runtime/CJS_Module.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

// Evaluates expressions in document runtimes and in the application's runtime, and compares the
// results as JSON text. The constant objects belong to each runtime, so a write in one must not
// show in another, while the pattern arrays are shared and must refuse writes. The patterns are
// also tried on sample texts, and the member lists for the editor are read through the runtime
// interface.
TEST_F(JSTest, Constants_MembersCountsAndPerDocumentCopies) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  IJS_Runtime* pA = docA.GetJSContext();
  IJS_Runtime* pB = docB.GetJSContext();
  // Results are JSON, so an expected string carries its own quotes and a number does not.
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"border.s", R"("solid")"},
      {"display.noView", "3"},
      {"font.HelvI", R"("Helvetica-Oblique")"},
      {"zoomtype.fitV", R"("FitVisibleWidth")"},
      {"style.sq", R"("square")"},
      {"highlight.o", R"("outline")"},
      {"scaleWhen.tooSmall", "3"},
      {"[border, display, font, highlight, position, scaleHow, scaleWhen, style, zoomtype]"
       ".map(function (o) { return Object.keys(o).length; })",
       "[5,4,14,4,7,2,4,6,7]"},
      {"Object.keys(position)", R"(["textOnly","iconOnly","iconTextV","textIconV","iconTextH","textIconH","overlay"])"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(pA, c.expr), c.result) << c.expr;
  // The members are plain properties of this document's objects.
  EXPECT_EQ(Eval(pA, "(display.hidden = 7, display.hidden)"), "7");
  // Document A has just set its own display.hidden to 7; B and the application's runtime still
  // read 1.
  EXPECT_EQ(Eval(pB, "display.hidden"), "1");
  EXPECT_EQ(Eval(host_->GetService(), "display.hidden"), "1");

  // The script editor's member lists come from the same tables.
  CFX_ArrayTemplate<CFX_WideString> names;
  // The entry put in first shows that GetConstantMembers appends: one entry plus the two members
  // of scaleHow makes 3, with the members at indexes 1 and 2.
  names.Add(u"kept");
  pA->GetConstantMembers("scaleHow", names);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names.GetAt(1), u"proportional");
  EXPECT_EQ(names.GetAt(2), u"anamorphic");
  // The name is not among the constant objects checked above, and the call leaves the array as it
  // was instead of emptying it.
  pA->GetConstantMembers("color", names);
  EXPECT_EQ(names.GetSize(), 3);
}

TEST_F(JSTest, PatternArrays_CompileAndWholeMatchTheirSamples) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Every pattern compiles as a script regular expression.
  EXPECT_EQ(Eval(pRuntime,
                 "['RE_NUMBER_ENTRY_DOT_SEP', 'RE_NUMBER_COMMIT_DOT_SEP', 'RE_NUMBER_ENTRY_COMMA_SEP',"
                 " 'RE_NUMBER_COMMIT_COMMA_SEP', 'RE_ZIP_ENTRY', 'RE_ZIP_COMMIT', 'RE_ZIP4_ENTRY', 'RE_ZIP4_COMMIT',"
                 " 'RE_PHONE_ENTRY', 'RE_PHONE_COMMIT', 'RE_SSN_ENTRY', 'RE_SSN_COMMIT'].map(function (n) {"
                 " var a = this[n]; a.forEach(function (p) { new RegExp(p); }); return a.length; })"),
            "[1,3,1,3,1,1,1,1,6,4,1,1]");
  // These are the last entries of arrays with 6 and 4 patterns. JSON doubles each backslash, so
  // the script's own string holds a single one.
  EXPECT_EQ(Eval(pRuntime, "RE_PHONE_ENTRY[5] + ' ' + RE_PHONE_COMMIT[3]"), R"("011(\\.|[- \\d])* 011(\\.|[- \\d])*")");
  struct Sample {
    const char* array;
    const char* text;
    bool bMatches;
  } samples[] = {
      {"RE_PHONE_COMMIT", "(555) 123-4567", true}, {"RE_PHONE_COMMIT", "011 44 20", true},
      {"RE_PHONE_COMMIT", "555-12345", false},     {"RE_PHONE_ENTRY", "(55", true},
      {"RE_ZIP4_COMMIT", "12345-6789", true},      {"RE_ZIP_COMMIT", "12345", true},
      {"RE_ZIP_COMMIT", "1234", false},            {"RE_SSN_COMMIT", "123-45-6789", true},
      {"RE_SSN_ENTRY", "123-4", true},             {"RE_NUMBER_COMMIT_COMMA_SEP", "-12,5", true},
      {"RE_NUMBER_COMMIT_DOT_SEP", "12,5", false}, {"RE_NUMBER_ENTRY_DOT_SEP", "-.", true},
  };
  for (const Sample& s : samples) {
    // The group keeps a pattern with alternatives inside both anchors: ^a|b$ would accept any text
    // starting with a, ^(?:a|b)$ only a or b. One matching pattern in the array is enough for a
    // sample to pass.
    const std::string expr = std::string(s.array) + ".some(function (p) { return new RegExp('^(?:' + p + ')$').test('" +
                             s.text + "'); })";
    EXPECT_EQ(Eval(pRuntime, expr), s.bMatches ? "true" : "false") << s.array << " " << s.text;
  }
  // Made once for the process and shared, so frozen: no document changes
  // them for another.
  EXPECT_EQ(Eval(pRuntime, "(RE_ZIP_COMMIT.marked = 1, RE_ZIP_COMMIT[0] = 'x', Object.isFrozen(RE_ZIP_COMMIT))"),
            "true");
  // Outside strict mode, assignments to a frozen array are dropped without an error, so the
  // expression above ran to its end. Read from another runtime, marked is undefined, which JSON
  // writes as null, and the first pattern is unchanged.
  EXPECT_EQ(Eval(host_->GetService(), "[RE_ZIP_COMMIT.marked, RE_ZIP_COMMIT[0]]"), R"([null,"\\d{5}"])");
}

}  // namespace
