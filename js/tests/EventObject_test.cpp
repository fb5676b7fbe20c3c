// The event object as scripts see it, one table per kind of event: what
// each member reads, which assignments are refused, and which reach the
// caller's own variables.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

struct Row {
  const char* expr;
  const char* result;
};

class EventObjectTest : public JSTest {
 protected:
  // Prepares the event before every row (a run ends the event) and checks
  // what each expression gives.
  void Check(const std::function<void(IJS_Context*)>& prepare, std::initializer_list<Row> rows, const char* kind) {
    for (const Row& row : rows) {
      prepare(context_);
      EXPECT_EQ(EvalIn(context_, row.expr), row.result) << kind << ": " << row.expr;
    }
  }

  void SetUp() override {
    doc_ = std::make_unique<fvtest::CTestJSDocument>(host_.get(), u"/docs/form.pdf");
    runtime_ = doc_->GetJSContext();
    context_ = runtime_->NewContext();
  }
  void TearDown() override {
    runtime_->ReleaseContext(context_);
    doc_.reset();
  }

  std::unique_ptr<fvtest::CTestJSDocument> doc_;
  IJS_Runtime* runtime_ = nullptr;
  IJS_Context* context_ = nullptr;
};

TEST_F(EventObjectTest, Keystroke) {
  CFX_WideString change = u"a", value = u"12";
  int selStart = 1, selEnd = 2, rc = 1;
  auto prepare = [&](IJS_Context* c) {
    c->OnFieldKeystrokeByName(2, change, u"ex", 1, 1, selEnd, selStart, 0, u"amount", value, 1, 1, rc);
  };
  Check(prepare,
        {
            {"[event.name, event.type, event.targetName, event.changeEx]", R"(["Keystroke","Field","amount","ex"])"},
            {"[event.commitKey, event.keyDown, event.modifier, event.shift, event.willCommit, event.fieldFull]",
             "[2,true,true,false,true,true]"},
            {"[event.selStart, event.selEnd, event.rc, event.value]", R"([1,2,true,"12"])"},
            {"[event.richChange, event.richChangeEx, event.richValue]", "[null,null,null]"},
            {"(event.richValue = 'x', event.fieldFull = false, event.fieldFull)", "true"},
            {"event.keyDown = false", "error event.keyDown: "},
            {"event.changeEx = 'y'", "error event.changeEx: "},
            {"event.commitKey = 0", "error event.commitKey: "},
            {"event.name = 'x'", "error event.name: "},
            {"event.target = null", "error event.target: "},
            {"event.source = null", "error event.source: "},
            // A change that is no string is ignored.
            {"(event.change = 12, event.change)", R"("a")"},
            // A new Field object for the target on every read.
            {"[typeof event.target, event.target === event.target]", R"(["object",false])"},
        },
        "Keystroke");
  EXPECT_EQ(change, u"a");
  // Writes reach the caller's variables.
  prepare(context_);
  EXPECT_EQ(EvalIn(context_, "(event.change = '12', event.selStart = 2.9, event.selEnd = -1.5,"
                             " event.value = 3, event.rc = 0, 1)"),
            "1");
  EXPECT_EQ(change, u"12");
  EXPECT_EQ(selStart, 2);
  EXPECT_EQ(selEnd, -1);
  EXPECT_EQ(value, u"3");
  EXPECT_EQ(rc, 0);
}

TEST_F(EventObjectTest, ValidateCalculateAndFormat) {
  CFX_WideString change = u"c", value = u"5";
  int rc = 1;
  Check([&](IJS_Context* c) { c->OnFieldValidateByName(&change, u"", 0, 0, 1, u"total", value, &rc); },
        {
            {"[event.name, event.shift, event.commitKey, event.rc, event.value, event.change]",
             R"(["Validate",true,-1,true,"5","c"])"},
            {"event.fieldFull = true", "error event.fieldFull: "},
            // The selection belongs to Keystroke only.
            {"(event.selStart = 4, [event.selStart, event.selEnd])", "[null,null]"},
        },
        "Validate");
  Check([&](IJS_Context* c) { c->OnFieldCalculateByName(u"a", u"total", value, rc); },
        {
            {"[event.name, event.targetName, event.rc, event.value, event.selStart]",
             R"(["Calculate","total",true,"5",null])"},
            {"(event.selEnd = 3, event.selEnd)", "undefined"},
        },
        "Calculate");
  // No caller return code: rc reads false, and what a script sets lasts
  // for the run only.
  Check([&](IJS_Context* c) { c->OnFieldFormatByName(0, u"total", value, 1); },
        {
            {"[event.name, event.rc, event.commitKey, event.willCommit]", R"(["Format",false,0,true])"},
            {"(event.rc = true, event.rc)", "true"},
            {"event.rc", "false"},
        },
        "Format");
  rc = 1;
  Check([&](IJS_Context* c) { c->OnFieldCalculateByName(u"a", u"total", value, rc); },
        {{"(event.rc = false, event.value = 'x', 0)", "0"}}, "Calculate write");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(value, u"x");
}

TEST_F(EventObjectTest, MouseFocusAndDocumentEvents) {
  CFX_WideString value = u"v";
  Check([&](IJS_Context* c) { c->OnFieldMouseUpByName(1, 0, u"button"); },
        {
            {"[event.name, event.type, event.targetName, event.modifier, event.commitKey]",
             R"(["Mouse Up","Field","button",true,-1])"},
            {"event.value", "error event.value: "},
            {"event.value = 'x'", "error event.value: "},
            {"event.change", R"("")"},
        },
        "Mouse Up");
  Check([&](IJS_Context* c) { c->OnFieldFocusByName(0, 1, u"name", value); },
        {{"[event.name, event.value, event.shift]", R"(["Focus","v",true])"}}, "Focus");
  Check([&](IJS_Context* c) { c->OnDocOpen(doc_.get(), u"init"); },
        {
            {"[event.name, event.type, event.targetName, event.rc]", R"(["Open","Doc","init",false])"},
            {"event.value", "error event.value: "},
            // The target is a Document object, a new one on every read.
            {"[typeof event.target, event.target === event.target, event.target === this]",
             R"(["object",false,false])"},
            {"event.type = 'Field'", "error event.type: "},
        },
        "Doc Open");
  Check([&](IJS_Context* c) { c->OnConsoleExec(); },
        {{"[event.name, event.type, event.targetName, event.selStart]", R"(["Exec","Console","",null])"}},
        "Console Exec");
}

// In a dynamic XFA document the target of a field's mouse event is an
// XFAField, bound to nothing: rect reads zeros and keeps nothing, setFocus
// finds no view, the signature members do nothing.
TEST_F(EventObjectTest, DynamicXFATargetIsAnXFAFieldShell) {
  doc_->m_nKind = 1;
  Check([&](IJS_Context* c) { c->OnFieldMouseUpByName(0, 0, u"button"); },
        {
            {"[event.target.rect, event.target.rect === event.target.rect]", "[[0,0,0,0],false]"},
            {"(function(t) { t.rect = [1, 2, 3, 4, 5]; return t.rect; })(event.target)", "[0,0,0,0]"},
            {"event.target.rect = [1, 2, 3]", "error XFAField.rect: "},
            {"event.target.rect = 5", "error XFAField.rect: "},
            {"typeof event.target.signatureSign(1, 2)", R"("undefined")"},
            {"event.target.setFocus()", "error XFAField.setFocus: "},
            {"event.source.rect", "[0,0,0,0]"},
        },
        "XFA Mouse Up");
}

}  // namespace
