// The module, its runtimes and the script-object frame: errors as scripts
// see them, one root for all documents, runtimes that find their own
// objects, restricted runtimes, teardown.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/IPDE_App.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

TEST_F(JSTest, Module_HandsTheHostItsFactoryAndMakesRuntimesOnDemand) {
  ASSERT_NE(Module(), nullptr);
  ASSERT_NE(host_->GetServiceFactory(), nullptr);
  EXPECT_EQ(Module()->GetName(), "JavaScript");
  // Runtimes are made without the engine: nothing is started until one
  // runs a script, so documents that never run one (closed again, or
  // asked for their runtime by a field without scripts) cost nothing.
  IJS_Runtime* pApp = host_->GetService();
  ASSERT_NE(pApp, nullptr);
  EXPECT_EQ(pApp->GetReaderDocument(), nullptr);
  EXPECT_EQ(pApp->IsReady(), 1);
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pDocRuntime = doc.GetJSContext();
  ASSERT_NE(pDocRuntime, nullptr);
  EXPECT_EQ(doc.GetJSContext(), pDocRuntime);
  {
    fvtest::CTestJSDocument closed(host_.get(), u"/docs/closed.pdf");
    ASSERT_NE(closed.GetJSContext(), nullptr);
    EXPECT_EQ(Module()->CountRuntimes(), 3);
  }
  EXPECT_EQ(Module()->CountRuntimes(), 2);
  EXPECT_FALSE(Module()->HasEngineRuntime());
  EXPECT_EQ(Module()->GetRootContext(), nullptr);
  // The first script starts it; each runtime then has its own world.
  EXPECT_EQ(Run(pDocRuntime, "var x = 6 * 7; if (x != 42 || app.id != '/docs/a.pdf') throw app.id;"), 1);
  EXPECT_TRUE(Module()->HasEngineRuntime());
  EXPECT_NE(Module()->GetRootContext(), nullptr);
  EXPECT_EQ(Run(pApp, "if (app.id != '' || typeof x != 'undefined') throw 1;"), 1);
}

#ifdef FV_V8_LAZY
// The programs load V8 with the first script: a start, and runtimes made
// without running one, leave libnode out of the process.
TEST_F(JSTest, Engine_LibraryLoadsWithTheFirstScript) {
  auto mapped = [] {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find("libnode.so") != std::string::npos;
  };
  IJS_Runtime* pApp = host_->GetService();
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  ASSERT_NE(doc.GetJSContext(), nullptr);
  EXPECT_FALSE(mapped());
  EXPECT_EQ(Run(pApp, "if (1 + 1 != 2) throw 1;"), 1);
  EXPECT_TRUE(mapped());
  EXPECT_EQ(Run(doc.GetJSContext(), "if (app.id != '/docs/a.pdf') throw app.id;"), 1);
}
#endif

TEST_F(JSTest, Errors_ComeBackAsLineNameAndMessage) {
  IJS_Runtime* pRuntime = host_->GetService();
  struct Case {
    const char* script;
    const char* info;
  } cases[] = {
      {"var = 1;", "[ Line: 00000 { SyntaxError } ] : Unexpected token '='"},
      {"\n\nundefinedName;", "[ Line: 00002 { ReferenceError } ] : undefinedName is not defined"},
      // A member that refuses: "Class.member" and its text.
      {"app.fail();", "[ Line: 00000 { app.fail } ] : refused here"},
      // A member that throws in C++.
      {"app.throwIt();", "[ Line: 00000 { app.throwIt } ] : Unknown error is catched!"},
      // A read-only property refuses the assignment with no message.
      {"app.readOnly = 2;", "[ Line: 00000 { app.readOnly } ] : "},
      // Objects made with `new` have no wrapper: the member refuses, it
      // never reaches one.
      {"var o = new app.constructor(); o.fail();",
       "[ Line: 00000 { app.fail } ] : The object is not a app object."},
      {"var o = new app.constructor(); o.id;",
       "[ Line: 00000 { app.id } ] : The object is not a app object."},
      // Nor does a member called on an object of another class.
      {"app.fail.call(event);", "[ Line: 00000 { app.fail } ] : The object is not a app object."},
      {"Object.getOwnPropertyDescriptor(app, 'id'); app.gate.call({}, 1, 'x');",
       "[ Line: 00000 { app.gate } ] : The object is not a app object."},
  };
  for (const Case& c : cases) {
    CFX_WideString info;
    EXPECT_EQ(Run(pRuntime, c.script, &info), 0) << c.script;
    EXPECT_EQ(info, CFX_WideString::FromUTF8(c.info)) << c.script;
  }
  // A getter that gives no value reads as undefined; nothing is raised.
  EXPECT_EQ(Run(pRuntime, "if (app.empty !== undefined) throw 1; if (app.readOnly !== 1) throw 2;"), 1);
  // An error a script catches carries the member's name.
  EXPECT_EQ(Run(pRuntime, "try { app.fail(); throw 0; } catch (e) {"
                          " if (e.name != 'app.fail' || e.message != 'refused here') throw 1; }"),
            1);
  // Empty scripts run nothing and fail without an info text.
  CFX_WideString info = u"kept";
  EXPECT_EQ(Run(pRuntime, "", &info), 0);
  EXPECT_EQ(info, u"kept");
}

TEST_F(JSTest, TwoDocuments_EachScriptReachesItsOwnRuntime) {
  fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pA = docA.GetJSContext();
  // Its classes, made on first use, build the root.
  pA->GetCJSRuntime()->GetEngine();
  CJS_EngineContext* pRoot = Module()->GetRootContext();
  ASSERT_NE(pRoot, nullptr);
  auto docB = std::make_unique<fvtest::CTestJSDocument>(host_.get(), u"/docs/b.pdf");
  IJS_Runtime* pB = docB->GetJSContext();
  pB->GetCJSRuntime()->GetEngine();
  // The root is built once; both documents share it.
  EXPECT_EQ(Module()->GetRootContext(), pRoot);
  // A's scripts see A's app after B's runtime was made, and the other way.
  EXPECT_EQ(Run(pA, "if (app.id != '/docs/a.pdf') throw app.id;"), 1);
  EXPECT_EQ(Run(pB, "if (app.id != '/docs/b.pdf') throw app.id;"), 1);
  EXPECT_EQ(Run(pA, "if (app.id != '/docs/a.pdf') throw app.id;"), 1);
  // The application runtime runs in the shared root context.
  EXPECT_EQ(Run(host_->GetService(), "if (app.id != '') throw app.id;"), 1);
  // Document globals stay apart; the global-scope names are shared.
  EXPECT_EQ(Run(pA, "var onlyInA = 1;"), 1);
  EXPECT_EQ(Run(pB, "if (typeof onlyInA != 'undefined') throw 1;"), 1);
  // Once B is closed, A goes on.
  docB.reset();
  EXPECT_EQ(Module()->CountRuntimes(), 2);
  EXPECT_EQ(Run(pA, "if (app.id != '/docs/a.pdf') throw app.id;"), 1);
}

template <int I>
int RecordInit(CJS_Runtime*);
std::set<std::string> g_Registered;
template <int I>
int RecordInit(CJS_Runtime*) {
  g_Registered.insert(CJS_Runtime::GetClassRows()[I].name);
  return 1;
}
template <int... I>
void RecordAll(std::integer_sequence<int, I...>) {
  (CJS_Runtime::InstallClassInit(CJS_Runtime::GetClassRows()[I].name, &RecordInit<I>), ...);
}

TEST_F(JSTest, RestrictedRuntime_LeavesOutTheEightDatabaseClasses) {
  ASSERT_EQ(CJS_Runtime::GetClassRows().size(), 49u);
  // The table is the process's: the recording rows are undone at the end.
  std::vector<CJS_Runtime::ClassRow> saved = CJS_Runtime::GetClassRows();
  RecordAll(std::make_integer_sequence<int, 49>());
  // A runtime registers its classes when it first needs them.
  IJS_Runtime* pFull = host_->GetServiceFactory()->NewJSRuntime(host_.get(), 0, 0, nullptr);
  EXPECT_TRUE(g_Registered.empty());
  pFull->GetCJSRuntime()->GetEngine();
  EXPECT_EQ(g_Registered.size(), 49u);
  g_Registered.clear();
  IJS_Runtime* pRestricted = host_->GetServiceFactory()->NewJSRuntime(host_.get(), 1, 0, nullptr);
  EXPECT_EQ(pRestricted->IsReady(), 0);
  pRestricted->GetCJSRuntime()->GetEngine();
  std::set<std::string> missing;
  for (const CJS_Runtime::ClassRow& row : CJS_Runtime::GetClassRows()) {
    if (!g_Registered.count(row.name))
      missing.insert(row.name);
  }
  EXPECT_EQ(missing, (std::set<std::string>{"ADBC", "Column", "ColumnInfo", "Connection", "DataSourceInfo",
                                            "Row", "StatementObj", "TableInfo"}));
  host_->GetServiceFactory()->DeleteJSRuntime(pRestricted);
  host_->GetServiceFactory()->DeleteJSRuntime(pFull);
  for (const CJS_Runtime::ClassRow& row : saved)
    CJS_Runtime::InstallClassInit(row.name, row.init);
}

TEST_F(JSTest, Teardown_DeletesRuntimesTheHostLeftBehind) {
  // Runtimes nobody deleted: the module deletes them before its contexts
  // and its isolate go (an address checker reports any use after that).
  IJS_Runtime* pLeft = host_->GetServiceFactory()->NewJSRuntime(host_.get(), 0, 0, nullptr);
  auto* pDoc = new fvtest::CTestJSDocument(host_.get(), u"/docs/left.pdf");
  ASSERT_NE(pDoc->GetJSContext(), nullptr);
  EXPECT_EQ(Run(pLeft, "var kept = 1;"), 1);
  EXPECT_EQ(Module()->CountRuntimes(), 2);
  host_->ReleaseAll();
  EXPECT_EQ(std::count(host_->m_Log.begin(), host_->m_Log.end(),
                       CFX_WideString(u"JavaScript: a script runtime was still alive at shutdown and is deleted")),
            2);
  // The document outlives the module; its runtime is already gone and the
  // host no longer has a factory to ask.
  EXPECT_EQ(host_->GetServiceFactory(), nullptr);
  delete pDoc;
}

}  // namespace

namespace {

std::vector<std::string> Names(const CFX_ArrayTemplate<CFX_WideString>& names) {
  std::vector<std::string> out;
  for (int i = 0; i < names.GetSize(); ++i)
    out.push_back(names.GetAt(i).UTF8Encode().c_str());
  return out;
}

TEST_F(JSTest, NameLists_ForTheScriptEditor) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  CFX_ArrayTemplate<CFX_WideString> names;
  names.Add(u"stale");
  pRuntime->GetObjectNames(names);  // emptied first
  const std::vector<std::string> objects = Names(names);
  ASSERT_EQ(objects.size(), 43u);
  EXPECT_EQ(objects.front(), "border");
  EXPECT_EQ(objects[12], "app.media");
  EXPECT_EQ(objects[23], "this");
  EXPECT_EQ(objects.back(), "util");
  // Only the two media classes are dotted: the identity class keeps its name.
  EXPECT_EQ(objects[29], "CJS_IdentityRoot");

  // The other lists append to what the list holds.
  names.RemoveAll();
  names.Add(u"kept");
  pRuntime->GetMethodNames("app", names);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"kept", "fail", "throwIt", "spin", "modal", "nested", "gate"}));
  names.RemoveAll();
  pRuntime->GetPropertyNames("event", names);
  EXPECT_EQ(Names(names).size(), 20u);
  // "this" is the global scope; unknown and undotted names give nothing.
  names.RemoveAll();
  pRuntime->GetPropertyNames("this", names);
  ASSERT_GE(names.GetSize(), 5);
  EXPECT_EQ(Names(names)[0], "app");
  // The media classes go by their dotted names only.
  names.RemoveAll();
  pRuntime->GetPropertyNames("app.media", names);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"closeReason", "windowType"}));
  names.RemoveAll();
  pRuntime->GetMethodNames("doc.media", names);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"getAnnot", "getRendition", "getOpenPlayers"}));
  names.RemoveAll();
  pRuntime->GetPropertyNames("CJS_IdentityRoot", names);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"corporation", "email", "loginName", "name"}));
  EXPECT_EQ(std::string(DottedClassName("a_b_c").c_str()), "a.b.c");
  for (const char* name : {"Root", "app_media", "doc_media", "nothing", "Row"}) {
    names.RemoveAll();
    pRuntime->GetMethodNames(name, names);
    EXPECT_EQ(names.GetSize(), 0) << name;
  }
}

// A host whose scripts are restricted: privileged members do nothing and
// the first refusal for a document shows an empty alert.
TEST_F(JSTest, CheckJSEnabled_AlertsOncePerDocumentWhenRestricted) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  CJS_Runtime* pRuntime = doc.GetJSContext()->GetCJSRuntime();
  pRuntime->NewContext();
  CJS_Object wrapper(pRuntime);
  auto* pEmbed = new CJS_EmbedObj(&wrapper);
  wrapper.SetEmbedObject(pEmbed);
  // Unrestricted: privileged members do their work, nothing is shown.
  EXPECT_EQ(pEmbed->CheckJSEnabled(), 0);
  EXPECT_TRUE(modal_.MessageBoxCalls().empty());
  // Restricted: refused every time, the empty alert once per document.
  host_->m_nScale = 1;
  EXPECT_EQ(pEmbed->CheckJSEnabled(), 1);
  EXPECT_EQ(pEmbed->CheckJSEnabled(), 1);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  EXPECT_EQ(modal_.MessageBoxCalls()[0].text, u"");
  EXPECT_EQ(modal_.MessageBoxCalls()[0].type & 0xF0, 0x30u);  // exclamation icon
  // A runtime without a document never alerts.
  CJS_Object appWrapper(host_->GetService()->GetCJSRuntime());
  auto* pAppEmbed = new CJS_EmbedObj(&appWrapper);
  appWrapper.SetEmbedObject(pAppEmbed);
  EXPECT_EQ(pAppEmbed->CheckJSEnabled(), 1);
  EXPECT_EQ(modal_.MessageBoxCalls().size(), 1u);
}

}  // namespace
