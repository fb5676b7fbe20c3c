// The global scope as document scripts see it: the IDS_ texts, isNumber,
// position kept per runtime, names looked up through the running runtime,
// and the small application objects (identity, Collab, cursor, SOAP, FDF).

#include <gtest/gtest.h>

#include <string>

#include "api/IPDE_Markup.h"
#include "api/IPDE_Module.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/module_table.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/form/CJS_Root.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/js_test_support.h"
#include "platform/paths/user_names.h"

using jstest::JSTest;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

TEST_F(JSTest, Root_TextsIsNumberAndPosition) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  IJS_Runtime* pA = docA.GetJSContext();
  IJS_Runtime* pB = docB.GetJSContext();
  struct Case {
    const char* expr;
    std::string result;
  } cases[] = {
      {"IDS_MONTH_INFO.length", "189"},
      {"IDS_MONTH_INFO", Quoted("January[1]February[2]March[3]April[4]May[5]June[6]July[7]August[8]"
                                "September[9]October[10]November[11]December[12]Sept[9]Jan[1]Feb[2]Mar[3]"
                                "Apr[4]Jun[6]Jul[7]Aug[8]Sep[9]Oct[10]Nov[11]Dec[12]")},
      {"IDS_INVALID_MONTH", Quoted("** Invalid **")},
      {"IDS_GT_AND_LT", Quoted("Invalid value: must be greater than or equal to %s and less than or equal to %s.")},
      {"IDS_INVALID_VALUE", Quoted("The value entered does not match the format of the field")},
      {"IDS_STARTUP_CONSOLE_MSG", Quoted("** ^_^ **")},
      {"IDS_AM = 'x'", "error Root.IDS_AM: "},
      {"IDS_AM", Quoted("am")},
      // isNumber looks at the first character of the value's text only.
      {"[isNumber(0), isNumber('12abc'), isNumber(3.5), isNumber('-1'), isNumber(' 1'), isNumber(),"
       " isNumber(''), isNumber(null)]",
       "[true,true,true,false,false,false,false,false]"},
      // A bare entry point: any receiver will do.
      {"isNumber.call({}, '7')", "true"},
      // position takes an assignment; border ignores one.
      {"(position = 5, position)", "5"},
      {"(border = 5, border.s)", Quoted("solid")},
      {"typeof global", Quoted("object")},
      // Called from a
      // document script, a global-scope method reaches the global scope;
      // a member of another class refuses the document's global object.
      {"AFSimple('SUM', 1, 2)", "3"},
      {"this.AFSimple('SUM', 1, 2)", "3"},
      {"app.fail.call(this)", "error app.fail: The object is not a app object."},
      {"typeof Report", Quoted("undefined")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(pA, c.expr), c.result) << c.expr;
  // position is kept per runtime.
  EXPECT_EQ(Eval(pB, "position.overlay"), "6");
  EXPECT_EQ(Eval(pA, "position"), "5");
  // The editor lists the 42 properties and 23 methods of the global scope
  // before the document's own.
  CFX_ArrayTemplate<CFX_WideString> names;
  CJS_Runtime* pAppRuntime = host_->GetService()->GetCJSRuntime();
  pAppRuntime->GetPropertyNames("this", names);
  EXPECT_EQ(names.GetSize(), 42);
  names.RemoveAll();
  pAppRuntime->GetMethodNames("this", names);
  ASSERT_EQ(names.GetSize(), 23);
  EXPECT_EQ(names.GetAt(22), u"isNumber");
}

TEST_F(JSTest, Root_WhatADocumentChangesOnItsGlobalScopeStaysInIt) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  // A plants names on its prototypes and replaces a global-scope method.
  EXPECT_EQ(Eval(docA.GetJSContext(),
                 "(function (scope) { scope.planted = 1; Object.getPrototypeOf(scope).deeper = 2;"
                 " scope.AFSimple = function () { return 'A'; }; global.shared = 3;"
                 " return [planted, deeper, AFSimple()]; })(Object.getPrototypeOf(this))"),
            R"([1,2,"A"])");
  // B (and the application's runtime) see the global scope as it was; only
  // the global object is shared.
  for (IJS_Runtime* pRuntime : {docB.GetJSContext(), host_->GetService()})
    EXPECT_EQ(Eval(pRuntime, "[typeof planted, typeof deeper, AFSimple('SUM', 1, 2), global.shared]"),
              R"(["undefined","undefined",3,3])");
}

TEST_F(JSTest, Root_NamesAreLookedUpWhenRead) {
  // No app object yet: reading it raises Root.app; once the class is
  // registered, a new runtime's scripts find it.
  CJS_Runtime::InstallClassInit("app", nullptr);
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  EXPECT_EQ(Eval(doc.GetJSContext(), "app"), "error Root.app: ");
  jstest::InstallStandIns();
  fvtest::CTestJSDocument later(host_.get(), u"/docs/b.pdf");
  EXPECT_EQ(Eval(later.GetJSContext(), "app.id"), Quoted("/docs/b.pdf"));
  EXPECT_EQ(Eval(doc.GetJSContext(), "app"), "error Root.app: ");
}

TEST(RootHelpers, CharacterTestsMasksAndSimpleFunctions) {
  struct Mask {
    char16_t c, mask;
    bool bAccepts;
  } masks[] = {
      {u'5', u'9', true},  {u'a', u'9', false}, {u'z', u'A', true},  {u'\u00e9', u'A', false},
      {u'7', u'O', true},  {u'-', u'O', false}, {u'-', u'X', true},  {u'(', u'(', true},
      {u')', u'(', false}, {u'0', u'0', true},
  };
  for (const Mask& m : masks)
    EXPECT_EQ(JS_MaskAccepts(m.c, m.mask), m.bAccepts) << static_cast<int>(m.c) << " " << static_cast<char>(m.mask);
  for (char16_t reserved : {u'9', u'A', u'O', u'X'})
    EXPECT_TRUE(JS_IsMaskReserved(reserved));
  EXPECT_FALSE(JS_IsMaskReserved(u'a'));
  EXPECT_FALSE(JS_IsDigit(u'\u0663'));  // an Arabic-Indic three

  struct Simple {
    const char16_t* name;
    double a, b, result;
  } simple[] = {
      {u"SUM", 2, 3, 5}, {u"avg", 2, 3, 5}, {u"PRD", 2, 3, 6}, {u"min", 2, 3, 2},
      {u"MAX", 2, 3, 3}, {u"Max", 3, 3, 3}, {u"MEDIAN", 2, 3, 2},
  };
  for (const Simple& s : simple)
    EXPECT_EQ(ApplySimpleFunction(s.name, s.a, s.b), s.result) << CFX_WideString(s.name);
  EXPECT_EQ(JSGetStringFromID(), u"The value entered does not match the format of the field");
}

TEST_F(JSTest, AppObjects_IdentityCollabCursorSoapAndFdf) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  IJS_Runtime* pA = docA.GetJSContext();
  const std::string user = Quoted(platform::GetUserName());
  struct Case {
    const char* expr;
    std::string result;
  } cases[] = {
      {"[cursor.delay, cursor.hidden, cursor.visible]", "[2,1,0]"},
      {"cursor.hidden = 5", "error cursor.hidden: "},
      {"cursor.hidden", "1"},
      {"Collab.user", user},
      {"(Collab.user = 'someone', Collab.user)", user},
      {"identity.corporation", Quoted("")},
      {"(identity.corporation = 42, identity.corporation)", Quoted("42")},
      {"(identity.email = 'a@b.example', [identity.email, identity.corporation])", R"(["a@b.example","42"])"},
      {"identity.loginName", user},
      {"(identity.loginName = 'x', identity.name = 'y', identity.loginName)", user},
      // Without an identity in the settings, the account name.
      {"identity.name", user},
      {"SOAP.connect('http://192.0.2.1/any')", "undefined"},
      {"(SOAP.wireDump = true, SOAP.wireDump)", "undefined"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(pA, c.expr), c.result) << c.expr;
  // FDF is no global name; the runtime keeps it under "FDF". Its methods
  // accept anything and do nothing.
  EXPECT_EQ(Eval(pA, "typeof FDF"), Quoted("undefined"));
  {
    CJS_Runtime* pRuntime = pA->GetCJSRuntime();
    v8::Isolate* isolate = pRuntime->GetIsolate();
    v8::HandleScope scope(isolate);
    CJS_ValueHolder fdf(isolate);
    ASSERT_EQ(pA->GetNamedObject("FDF", fdf), 1);
    v8::Local<v8::Context> context = pRuntime->GetEngine()->Get();
    v8::Context::Scope contextScope(context);
    context->Global()->Set(context, jsbinding::NewString(isolate, "fdfUnderTest"), fdf.Get()).Check();
  }
  EXPECT_EQ(Eval(pA, "(function (f) { return [f.addContact(), f.addRequest(1, 'x'), f.close({}), f.mail(),"
                     " f.save('/tmp/x.fdf'), f.anything]; })(fdfUnderTest)"),
            "[null,null,null,null,null,null]");
  // identity's texts are this runtime's.
  EXPECT_EQ(Eval(docB.GetJSContext(), "identity.corporation"), Quoted(""));
  // The identity name of the settings wins.
  jstest::ScopedSettings settings;
  host_->GetRegistryManager()->WriteString(u"Settins\\Identity", u"IdentityName", u"Ada L\u00f6we");
  EXPECT_EQ(Eval(pA, "identity.name"), Quoted("Ada L\xc3\xb6we"));
  // Every runtime has its objects; Report is never one of them.
  EXPECT_EQ(Eval(host_->GetService(), "[typeof cursor, typeof Collab, typeof identity, typeof SOAP, typeof Report]"),
            R"(["object","object","object","object","undefined"])");
}

// A comment module whose default author carries its own mark.
class MarkupStandIn : public IPDE_Module, public IPDE_Markup {
 public:
  static IPDE_Module* Create(HINSTANCE, IPDE_App*) { return new MarkupStandIn; }
  int Initialize(HINSTANCE, IPDE_App*) override { return 1; }
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "MarkupAnnot"; }
  void GetDefaultAuthor(CFX_WideString& author) override { author = u"Ada (ada@example.org)"; }
};

TEST_F(JSTest, Identity_NameIsTheCommentModulesAuthorWhenItIsLoaded) {
  host_->ReleaseAll();
  SetModuleFactory("MarkupAnnot", &MarkupStandIn::Create);
  host_ = std::make_unique<jstest::CRestrictingHost>();
  host_->LoadModules();
  ASSERT_NE(GetMarkupAnnot(host_.get()), nullptr);
  jstest::ScopedSettings settings;
  host_->GetRegistryManager()->WriteString(u"Settins\\Identity", u"IdentityName", u"From the settings");
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  EXPECT_EQ(Eval(doc.GetJSContext(), "identity.name"), Quoted("Ada (ada@example.org)"));
}

}  // namespace
