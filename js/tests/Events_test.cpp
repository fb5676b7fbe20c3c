// Contexts and prepared events: the 37 kinds, the caller's variables that
// scripts write through, refused re-entry.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_EventHandler.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

// Prepares events on contexts, runs scripts against them and checks what the scripts read, what
// reaches the caller's variables and which nested runs are refused. An On... call sets up the
// context's event, RunScript runs with it and ends it, so every run here that needs an event
// prepares it first. Contexts come from a runtime's NewContext and go back to that same runtime.
// The last tests call the runtime directly to check its record of running events and its choice of
// the current context.
TEST_F(JSTest, EventKinds_PreparedWithNameTypeAndDefaults) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/form.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // The cast gives access to GetEventHandler, through which the prepared event is read without
  // running a script.
  auto* pContext = static_cast<CJS_Context*>(pRuntime->NewContext());
  CFX_WideString value = u"v", change = u"c";
  int rc = 1, selStart = 0, selEnd = 0;
  // The preparing call is stored as a function because the context holds one event at a time: it
  // must run just before its own row is checked.
  struct Kind {
    int kind;
    const char16_t* type;
    const char16_t* name;
    std::function<void()> prepare;
  } kinds[] = {
      {1, u"App", u"Init", [&] { pContext->OnAppInit(); }},
      {2, u"Doc", u"Open", [&] { pContext->OnDocOpen(&doc, u"script"); }},
      {3, u"Doc", u"WillPrint", [&] { pContext->OnDocWillPrint(&doc); }},
      {4, u"Doc", u"DidPrint", [&] { pContext->OnDocDidPrint(&doc); }},
      {5, u"Doc", u"WillSave", [&] { pContext->OnDocWillSave(&doc); }},
      {6, u"Doc", u"DidSave", [&] { pContext->OnDocDidSave(&doc); }},
      {7, u"Doc", u"WillClose", [&] { pContext->OnDocWillClose(&doc); }},
      {8, u"Page", u"Open", [&] { pContext->OnPageOpen(&doc); }},
      {9, u"Page", u"Close", [&] { pContext->OnPageClose(&doc); }},
      {10, u"Page", u"InView", [&] { pContext->OnPageInView(&doc); }},
      {11, u"Page", u"OutView", [&] { pContext->OnPageOutView(&doc); }},
      {12, u"Field", u"Mouse Down", [&] { pContext->OnFieldMouseDownByName(1, 0, u"f"); }},
      {13, u"Field", u"Mouse Up", [&] { pContext->OnFieldMouseUpByName(1, 0, u"f"); }},
      {14, u"Field", u"Mouse Enter", [&] { pContext->OnFieldMouseEnterByName(1, 0, u"f"); }},
      {15, u"Field", u"Mouse Exit", [&] { pContext->OnFieldMouseExitByName(1, 0, u"f"); }},
      {16, u"Field", u"Focus", [&] { pContext->OnFieldFocusByName(1, 0, u"f", value); }},
      {17, u"Field", u"Blur", [&] { pContext->OnFieldBlurByName(1, 0, u"f", value); }},
      {18, u"Field", u"Keystroke",
       [&] { pContext->OnFieldKeystrokeByName(2, change, u"x", 1, 0, selEnd, selStart, 0, u"f", value, 1, 0, rc); }},
      {19, u"Field", u"Validate", [&] { pContext->OnFieldValidateByName(&change, u"", 0, 0, 0, u"f", value, &rc); }},
      {20, u"Field", u"Calculate", [&] { pContext->OnFieldCalculate(nullptr, nullptr, value, rc); }},
      {21, u"Field", u"Format", [&] { pContext->OnFieldFormatByName(0, u"f", value, 1); }},
      {22, u"Screen", u"Focus", [&] { pContext->OnScreenFocus(0, 0, nullptr); }},
      {23, u"Screen", u"Blur", [&] { pContext->OnScreenBlur(0, 0, nullptr); }},
      {24, u"Screen", u"Open", [&] { pContext->OnScreenOpen(0, 0, nullptr); }},
      {25, u"Screen", u"Close", [&] { pContext->OnScreenClose(0, 0, nullptr); }},
      {26, u"Screen", u"Mouse Down", [&] { pContext->OnScreenMouseDown(0, 0, nullptr); }},
      {27, u"Screen", u"Mouse Up", [&] { pContext->OnScreenMouseUp(0, 0, nullptr); }},
      {28, u"Screen", u"Mouse Enter", [&] { pContext->OnScreenMouseEnter(0, 0, nullptr); }},
      {29, u"Screen", u"Mouse Exit", [&] { pContext->OnScreenMouseExit(0, 0, nullptr); }},
      {30, u"Screen", u"InView", [&] { pContext->OnScreenInView(0, 0, nullptr); }},
      {31, u"Screen", u"OutView", [&] { pContext->OnScreenOutView(0, 0, nullptr); }},
      {32, u"Batch", u"Exec", [&] { pContext->OnBatchExec(&doc); }},
      {33, u"Menu", u"Exec", [&] { pContext->OnMenuExec(&doc, u"Menu item"); }},
      {34, u"Console", u"Exec", [&] { pContext->OnConsoleExec(); }},
      {35, u"External", u"Exec", [&] { pContext->OnExternalExec(); }},
      {36, u"BookMark", u"Mouse Up", [&] { pContext->OnBookmarkMouseUp(nullptr); }},
      {37, u"Link", u"Mouse Up", [&] { pContext->OnLinkMouseUp(&doc); }},
  };
  // Guards the table itself: a row lost in an edit would otherwise go unnoticed, as the loop
  // checks just the rows it finds.
  ASSERT_EQ(std::size(kinds), 37u);
  // Fetched once and read after each preparation, since the context reuses the same handler for
  // its events.
  CJS_EventHandler* pEvent = pContext->GetEventHandler();
  for (const Kind& k : kinds) {
    k.prepare();
    EXPECT_EQ(pEvent->Kind(), k.kind);
    EXPECT_EQ(pEvent->Type(), CFX_WideString(k.type)) << k.kind;
    EXPECT_EQ(pEvent->Name(), CFX_WideString(k.name)) << k.kind;
    // The script sees the same texts.
    const std::string script = "if (event.type + '/' + event.name != '" +
                               std::string(CFX_WideString(k.type).UTF8Encode().c_str()) + "/" +
                               std::string(CFX_WideString(k.name).UTF8Encode().c_str()) + "') throw event.name;";
    CFX_WideString info;
    // On a mismatch the script throws the name it saw, so the run returns 0 and info shows that
    // name in the failure message.
    EXPECT_EQ(pContext->RunScript(CFX_WideString::FromUTF8(script.c_str()), info), 1) << k.kind << " " << info;
  }
  // Defaults after preparing: commit key -1 unless the event sets it, no
  // return code of its own, targets only where the event names one.
  pContext->OnDocWillSave(&doc);
  EXPECT_EQ(pEvent->CommitKey(), -1);
  EXPECT_EQ(pEvent->Rc(), 0);
  // Value gives a pointer, null here because a save event carries no value.
  EXPECT_EQ(pEvent->Value(), nullptr);
  EXPECT_EQ(pEvent->Document(), &doc);
  pContext->OnDocOpen(&doc, u"init");
  // For a document opening, the target name is the script name passed in; for a menu event below,
  // it is the item's name.
  EXPECT_EQ(pEvent->TargetName(), u"init");
  pContext->OnMenuExec(&doc, u"File:Save");
  EXPECT_EQ(pEvent->TargetName(), u"File:Save");
  pContext->OnFieldCalculate(nullptr, nullptr, value, rc);
  // Both field pointers were null in this call, which gives an empty source name and no failure.
  EXPECT_EQ(pEvent->SourceName(), u"");
  // Kinds run from 1 to 37, so 0 and 38 are the nearest numbers outside and -1 stands for negative
  // ones. All three give empty texts.
  for (int kind : {0, 38, -1}) {
    EXPECT_EQ(CFX_WideString(CJS_EventHandler::NameOf(kind)), u"") << kind;
    EXPECT_EQ(CFX_WideString(CJS_EventHandler::TypeOf(kind)), u"") << kind;
  }
  pRuntime->ReleaseContext(pContext);
}

// Each part passes local variables to an event, lets a script assign to the event's members, and
// then reads the locals to see which writes arrived.
TEST_F(JSTest, EventWrites_ReachTheCallersVariables) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/form.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  IJS_Context* pContext = pRuntime->NewContext();
  CFX_WideString info;

  // Keystroke: change, selection and return code are the caller's.
  CFX_WideString change = u"a", value = u"12";
  // Both ends start equal, and the script sets them to 0 and 3, so a mix-up of the two would show.
  int selStart = 2, selEnd = 2, rc = 1;
  // The selection's end is passed before its start.
  pContext->OnFieldKeystrokeByName(0, change, u"", 1, 0, selEnd, selStart, 0, u"amount", value, 0, 0, rc);
  EXPECT_EQ(pContext->RunScript(u"if (event.change != 'a' || event.commitKey != 0) throw 1;"
                                u"event.change = '\U0001F600\u00e9'; event.selStart = 0; event.selEnd = 3;"
                                u"event.value = 'x'; event.rc = false;",
                                info),
            1)
      << info;
  // The first character lies outside the basic plane and takes two UTF-16 units, so this also
  // checks that such a pair survives the way through the script engine.
  EXPECT_EQ(change, u"\U0001F600\u00e9");
  EXPECT_EQ(selStart, 0);
  EXPECT_EQ(selEnd, 3);
  EXPECT_EQ(value, u"x");
  EXPECT_EQ(rc, 0);

  // Validate without change and return-code references: the writes stay in
  // the event and are gone after the run; without a reference rc reads 0.
  CFX_WideString validated = u"5";
  // The null pointers stand for the change text and the return code; the value is still passed by
  // reference.
  pContext->OnFieldValidateByName(nullptr, u"", 0, 0, 0, u"amount", validated, nullptr);
  EXPECT_EQ(pContext->RunScript(u"if (event.rc !== false) throw 1; event.change = 'lost'; event.rc = true;"
                                u"event.value = '6';",
                                info),
            1)
      << info;
  // Of the three members the script wrote, only the value had a caller's variable behind it.
  EXPECT_EQ(validated, u"6");
  auto* pEvent = static_cast<CJS_Context*>(pContext)->GetEventHandler();
  // The run has ended the event, so the handler holds no valid one until the next preparation.
  EXPECT_EQ(pEvent->IsValid(), 0);
  // The text 'lost' did not land in the variable given to the earlier Keystroke event: a new event
  // does not keep the references of the one before.
  EXPECT_EQ(change, u"\U0001F600\u00e9");

  // A script error keeps what was written before it.
  int calcRc = 1;
  CFX_WideString total = u"0";
  pContext->OnFieldCalculateByName(u"a", u"total", total, calcRc);
  // app.fail() makes the run return 0, but the two assignments before it have already reached
  // total and calcRc and are not rolled back.
  EXPECT_EQ(pContext->RunScript(u"event.value = '7'; event.rc = false; app.fail();", info), 0);
  EXPECT_EQ(total, u"7");
  EXPECT_EQ(calcRc, 0);
  pRuntime->ReleaseContext(pContext);
}

// Checks which object event.target gives: a Document for document events, also when the event
// belongs to another document, and a Field for field events.
TEST_F(JSTest, EventTarget_IsTheDocumentsObjectOrAFieldObject) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/form.pdf");
  fvtest::CTestJSDocument other(host_.get(), u"/docs/other.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  IJS_Context* pContext = pRuntime->NewContext();
  CFX_WideString info, value;
  pContext->OnDocWillSave(&doc);
  // A new script object over the document's own Document object: it shares
  // the document's state (here its delay mode).
  EXPECT_EQ(pContext->RunScript(u"var t = event.target;"
                                u"if (typeof t != 'object' || t === this) throw 1;"
                                u"if (Object.getPrototypeOf(t).constructor.name != 'Document') throw 2;"
                                u"this.delay = true; if (t.delay !== true) throw 3; this.delay = false;",
                                info),
            1)
      << info;
  // An event of another document never turns this runtime's Document to it.
  pContext->OnDocWillSave(&other);
  // Both objects are read in one script: the target reports the other document's path while this
  // still reports the runtime's own.
  EXPECT_EQ(pContext->RunScript(u"var t = event.target; if (t.path != '/docs/other.pdf') throw 1;"
                                u"if (this.path != '/docs/form.pdf') throw 2;",
                                info),
            1)
      << info;
  // The application runtime gets one too.
  IJS_Context* pAppContext = host_->GetService()->NewContext();
  // This event is given no document, yet in the application's runtime its target must still be an
  // object.
  pAppContext->OnConsoleExec();
  EXPECT_EQ(pAppContext->RunScript(u"if (typeof event.target != 'object') throw 1;", info), 1) << info;
  host_->GetService()->ReleaseContext(pAppContext);
  // A field event's target is a Field object.
  pContext->OnFieldFocusByName(0, 0, u"name", value);
  // typeof gives 'object' for a Document as well, so the constructor's name is what tells the two
  // apart.
  EXPECT_EQ(pContext->RunScript(u"if (Object.getPrototypeOf(event.target).constructor.name != 'Field') throw 1;",
                                info),
            1)
      << info;
  pRuntime->ReleaseContext(pContext);
}

// app.nested runs its script on the context in g_pNestedContext while the calling script is still
// running, and returns that run's result: 1 when it ran, 0 when it was refused.
TEST_F(JSTest, Reentry_BusyContextAndSameEventAreRefused) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/form.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  IJS_Context* pOuter = pRuntime->NewContext();
  IJS_Context* pInner = pRuntime->NewContext();
  CFX_WideString value = u"1", info;
  int rc = 1;

  // The running context itself is busy.
  jstest::g_pNestedContext = pOuter;
  pOuter->OnFieldCalculateByName(u"", u"total", value, rc);
  // The outer run itself must return 1: a refused nested run is reported as a result and does not
  // fail the script that tried it.
  EXPECT_EQ(pOuter->RunScript(u"if (app.nested('1') !== 0) throw 1;", info), 1) << info;

  // Another context may not run the same field's calculation meanwhile,
  // but another field's, or another event of the same field.
  jstest::g_pNestedContext = pInner;
  // The rows vary one thing at a time against a running calculation of total: the same field and
  // event give 0, another field gives 1, and the same field with Format gives 1.
  struct Case {
    std::function<void()> prepare;
    int expected;
  } cases[] = {
      {[&] { pInner->OnFieldCalculateByName(u"", u"total", value, rc); }, 0},
      {[&] { pInner->OnFieldCalculateByName(u"", u"other", value, rc); }, 1},
      {[&] { pInner->OnFieldFormatByName(0, u"total", value, 1); }, 1},
      {[&] { pInner->OnExternalExec(); }, 1},  // no target: never refused
  };
  for (const Case& c : cases) {
    // Both events are prepared anew for each row because a run ends them. Preparing the clashing
    // event is allowed; it is refused only when its script is to start while the outer one runs.
    pOuter->OnFieldCalculateByName(u"", u"total", value, rc);
    c.prepare();
    CFX_WideString script;
    // The expected result is written into the script, which throws when the nested run returned
    // something else. The outer run then returns 0.
    script.Format(u"if (app.nested('1') !== %d) throw 1;", c.expected);
    EXPECT_EQ(pOuter->RunScript(script, info), 1) << info;
  }
  // Both contexts stay usable afterwards.
  pInner->OnFieldCalculateByName(u"", u"total", value, rc);
  // The calculation refused in the first row now runs, which shows that the outer run took its
  // entry off the record when it ended.
  EXPECT_EQ(pInner->RunScript(u"1;", info), 1);
  // The pointer is global and outlives this test, so it is cleared before the contexts it pointed
  // to are released.
  jstest::g_pNestedContext = nullptr;
  pRuntime->ReleaseContext(pInner);
  pRuntime->ReleaseContext(pOuter);
}

// EnterEvent records a pair of target name and kind and returns 1, or returns 0 when that pair is
// already recorded. The record keeps the order of entry, which LeaveEvent relies on.
TEST_F(JSTest, RunningEvents_LeavingOneDropsTheEventsAfterIt) {
  IJS_Runtime* pApp = host_->GetService();
  CJS_Runtime* pRuntime = pApp->GetCJSRuntime();
  EXPECT_EQ(pRuntime->EnterEvent(u"a", 20), 1);
  EXPECT_EQ(pRuntime->EnterEvent(u"b", 20), 1);
  EXPECT_EQ(pRuntime->EnterEvent(u"c", 20), 1);
  // Refused because b/20 is still recorded, although c/20 was entered after it.
  EXPECT_EQ(pRuntime->EnterEvent(u"b", 20), 0);
  EXPECT_EQ(pRuntime->EnterEvent(u"b", 21), 1);  // another kind
  EXPECT_EQ(pRuntime->EnterEvent(u"", 20), 1);    // no target: not recorded
  EXPECT_EQ(pRuntime->EnterEvent(u"", 20), 1);
  // The record was a/20, b/20, c/20, b/21. Leaving b/20 cuts it off there, so a/20 alone remains.
  pRuntime->LeaveEvent(u"b", 20);  // drops b/20, c/20 and b/21
  // The entry before the cut is still running and is refused again.
  EXPECT_EQ(pRuntime->EnterEvent(u"a", 20), 0);
  // These enter again, which proves they were dropped; the record is now a/20, b/20, c/20.
  for (const char16_t* name : {u"b", u"c"})
    EXPECT_EQ(pRuntime->EnterEvent(name, 20), 1) << CFX_WideString(name);
  EXPECT_EQ(pRuntime->EnterEvent(u"b", 21), 1);
  pRuntime->LeaveEvent(u"zzz", 20);  // unknown: nothing changes
  // c/20 is still refused. Had the unknown name cut the record, this would return 1.
  EXPECT_EQ(pRuntime->EnterEvent(u"c", 20), 0);
}

// A new context becomes the current one. Releasing the current context passes the role to the last
// one still known, and releasing another leaves it alone.
TEST_F(JSTest, Contexts_ReleasingTheCurrentMakesTheLastOneCurrent) {
  IJS_Runtime* pApp = host_->GetService();
  CJS_Runtime* pRuntime = pApp->GetCJSRuntime();
  IJS_Context* p1 = pApp->NewContext();
  IJS_Context* p2 = pApp->NewContext();
  IJS_Context* p3 = pApp->NewContext();
  EXPECT_EQ(pRuntime->GetCurrentContext(), p3);
  pApp->ReleaseContext(p1);  // not current: the current one stays
  EXPECT_EQ(pRuntime->GetCurrentContext(), p3);
  pApp->ReleaseContext(p3);
  // p1 is gone already, so p2 is the only context left to take over.
  EXPECT_EQ(pRuntime->GetCurrentContext(), p2);
  pApp->ReleaseContext(p3);  // no longer known: ignored
  pApp->ReleaseContext(p2);
  // With no context left, the runtime has no current one and returns null.
  EXPECT_EQ(pRuntime->GetCurrentContext(), nullptr);
}

}  // namespace
