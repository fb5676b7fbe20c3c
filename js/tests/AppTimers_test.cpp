// Timers, popup menus and FullScreen objects of the app object, on a clock
// the tests step; ticks are delivered through the timers' shared procedure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "js/app/CJS_App.h"
#include "js/runtime/CJS_Module.h"
#include "js/app/CJS_FullScreen.h"
#include "js/app/CJS_Timer.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/app_test_support.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/thread_timers.h"

using jstest::AppTest;

namespace {

// The clock lives at file scope because the tick source is a plain function pointer, which can't
// carry a fixture with it.
DWORD g_Ticks = 0;
DWORD Ticks() { return g_Ticks; }

// Puts the test clock in place for the length of one test. Time stands still between calls of
// Tick, so the timer counts below don't depend on the speed of the machine.
class AppTimersTest : public AppTest {
 protected:
  AppTimersTest() {
    // This is 4096 short of the wrap. With steps of 1000 the fifth one passes it and the counter
    // reads 904, so a test of more than four such steps also covers time-outs and intervals across
    // the wrap.
    g_Ticks = 0xFFFFF000u;  // the counter wraps during the tests
    platform::SetTickCountSource(&Ticks);
  }
  ~AppTimersTest() override { platform::SetTickCountSource(nullptr); }

  // Moves the clock on and ticks every running timer once.
  static void Tick(DWORD ms) {
    // The clock moves first, so that the timers see the new time when their tick arrives. The tick
    // goes to each running timer whatever its interval, so the caller has to pick steps that suit
    // the intervals.
    g_Ticks += ms;
    for (UINT_PTR id : CJS_Timer::RunningIds())
      CJS_Timer::OnSystemTimer(id);
  }
};

// Follows one interval and three time-outs over the same ticks. A time-out runs its script at the
// first tick at which its delay has passed, so 300 runs at 1000 and 2500 at 3000.
TEST_F(AppTimersTest, IntervalAndTimeOutRunOnTheirTicks) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  ASSERT_EQ(Run(pRuntime, "var i = 0, t0 = 0, t300 = 0, t2500 = 0;"
                          "var iv = app.setInterval('i++');"
                          "var a = app.setTimeOut('t0++', 0), b = app.setTimeOut('t300++', 300),"
                          "    c = app.setTimeOut('t2500++', 2500);"),
            1);
  const std::vector<UINT_PTR> ids = CJS_Timer::RunningIds();
  // The next lines depend on this number, so the test stops here if a timer failed to start.
  ASSERT_EQ(ids.size(), 4u);
  // The interval defaults to 1000; time-outs tick every second.
  for (UINT_PTR id : ids)
    EXPECT_EQ(CJS_Timer::Find(id)->GetInterval(), 1000u);
  // The application's own list is counted apart from the running timers, and the two numbers drift
  // apart as time-outs finish.
  EXPECT_EQ(CountAppTimers(pRuntime), 4);
  const char* state = "[i, t0, t300, t2500]";
  // The interval and the time-out of 300 both run on this first tick; the one of 2500 has waited
  // just 1000.
  Tick(1000);
  EXPECT_EQ(Eval(pRuntime, state), "[1,0,1,0]");
  Tick(1000);
  EXPECT_EQ(Eval(pRuntime, state), "[2,0,1,0]");
  Tick(1000);
  EXPECT_EQ(Eval(pRuntime, state), "[3,0,1,1]");
  // Five more ticks take the interval from 3 to 8 and the clock past its wrap, while the finished
  // time-outs must not run again.
  for (int n = 0; n < 5; ++n)
    Tick(1000);
  EXPECT_EQ(Eval(pRuntime, state), "[8,0,1,1]");
  // Done time-outs stop; the one of 0 ticks on, never running.
  EXPECT_EQ(CJS_Timer::RunningIds().size(), 2u);
  // A finished time-out has stopped but keeps its place in the application's list, so the count is
  // still 4.
  EXPECT_EQ(CountAppTimers(pRuntime), 4);
  // Either method clears either kind; twice does nothing more.
  EXPECT_EQ(Eval(pRuntime, "[app.clearTimeOut(iv), app.clearInterval(a), app.clearInterval(a),"
                           " app.clearInterval(5), app.clearInterval(this)]"),
            "[null,null,null,null,null]");
  // Clearing the interval and the time-out of 0 leaves nothing running. The two entries still
  // counted on the next line are the finished time-outs, which were not cleared.
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
  EXPECT_EQ(CountAppTimers(pRuntime), 2);
  Tick(1000);
  EXPECT_EQ(Eval(pRuntime, state), "[8,0,1,1]");
}

// Too few or too many arguments are script errors, with the text "Error" for setInterval and no
// text for the other three. An empty script is no error: the call returns undefined and starts
// nothing.
TEST_F(AppTimersTest, ArgumentErrorsAndEmptyScripts) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  const struct {
    const char* expr;
    const char* expected;
  } rows[] = {
      {"app.setInterval()", "error app.setInterval: Error"},
      {"app.setInterval('x', 1, 2)", "error app.setInterval: Error"},
      {"app.setTimeOut()", "error app.setTimeOut: "},
      {"app.setTimeOut('x', 1, 2)", "error app.setTimeOut: "},
      {"app.clearInterval()", "error app.clearInterval: "},
      {"app.clearTimeOut(1, 2)", "error app.clearTimeOut: "},
      {"app.setInterval('')", "undefined"},
      {"app.setTimeOut('', 10)", "undefined"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Eval(pRuntime, row.expr), row.expected) << row.expr;
  // Neither list may keep a trace of the refused calls and the empty scripts.
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
  EXPECT_EQ(CountAppTimers(pRuntime), 0);
}

// Ticks can arrive while a script is held up in a message box. Both timers are due at that moment,
// and neither script may run inside the waiting one.
TEST_F(AppTimersTest, ATimeOutDueWhileAnAlertBlocksIsDropped) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  ASSERT_EQ(Run(pRuntime, "var n = 0, k = 0; app.setTimeOut('n++', 300); app.setInterval('k++', 500);"), 1);
  // The hook runs while the box is up, so this tick is delivered in the middle of app.alert. At
  // 1000 it is late enough for the time-out of 300 and the interval of 500.
  modal_.SetWhileShown([] { Tick(1000); });
  Eval(pRuntime, "app.alert('wait')");
  // The hook is taken out at once, since a later box would otherwise move the clock again.
  modal_.SetWhileShown(nullptr);
  // The time-out came due and stopped without running; the interval's tick
  // was dropped and it runs again afterwards.
  EXPECT_EQ(Eval(pRuntime, "[n, k]"), "[0,0]");
  // The one left is the interval. The time-out has used up its single chance, which is why n is
  // still 0 after the next tick.
  EXPECT_EQ(CJS_Timer::RunningIds().size(), 1u);
  Tick(1000);
  EXPECT_EQ(Eval(pRuntime, "[n, k]"), "[0,1]");
}

TEST_F(AppTimersTest, ClosingTheDocumentStopsItsTimersAndForeignClearsLeaveTheOwnersList) {
  // B stands outside the block so that it outlives A, whose closing is what the end of the block
  // tests.
  fvtest::CTestJSDocument docB(host_.get(), u"/docs/b.pdf");
  {
    fvtest::CTestJSDocument docA(host_.get(), u"/docs/a.pdf");
    // The global object is shared between the documents' runtimes, which is how B gets hold of a
    // timer that A started.
    ASSERT_EQ(Run(docA.GetJSContext(), "global.shared = app.setInterval('1', 1000); app.setTimeOut('2', 10);"), 1);
    EXPECT_EQ(CJS_Timer::RunningIds().size(), 2u);
    // B clears A's timer: it leaves A's list, so A does not delete it again.
    EXPECT_EQ(Eval(docB.GetJSContext(), "app.clearInterval(global.shared)"), "undefined");
    // A is left with its time-out: the cleared interval is gone from A's list as well as from the
    // running timers.
    EXPECT_EQ(CountAppTimers(docA.GetJSContext()), 1);
    EXPECT_EQ(CJS_Timer::RunningIds().size(), 1u);
    // A new interval brings the running timers back to two, so that closing A has both kinds to
    // stop.
    ASSERT_EQ(Run(docA.GetJSContext(), "delete global.shared; app.setInterval('3', 1000);"), 1);
    EXPECT_EQ(CJS_Timer::RunningIds().size(), 2u);
  }
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
  // No timer is left to tick, so this must pass without a call into the closed document.
  Tick(5000);
}

TEST_F(AppTimersTest, TimerScriptsRunUnderTheWatchdog) {
  SetAppRegistryNames(u"Folivane Test", u"Folivane");
  // The limit counts in seconds, as the message below shows, and it is stored before the document
  // and its runtime are made.
  host_->GetRegistryManager()->WriteInt(u"JavaScript", u"ScriptTimeLimit", 1);
  {
    fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
    IJS_Runtime* pRuntime = doc.GetJSContext();
    // The counter goes up before the endless loop begins, so the stopped first run still counts
    // and the second run skips the loop.
    ASSERT_EQ(Run(pRuntime, "var runs = 0; app.setInterval('if (runs++ == 0) for (;;) {}', 100);"), 1);
    // Emptied first, because the check below compares the console's whole text with the one
    // message.
    Module()->ClearConsole();
    Tick(100);
    EXPECT_EQ(Module()->GetConsoleText(), u"Script stopped: it ran longer than 1 seconds");
    // The timer goes on.
    Tick(100);
    // Two runs show that stopping a script does not stop its timer.
    EXPECT_EQ(Eval(pRuntime, "runs"), "2");
  }
  // The names are emptied again after the document has closed, so that they don't stay set for the
  // tests that follow.
  SetAppRegistryNames(CFX_WideString(), CFX_WideString());
}

// The script clears the timer that is running it, so the timer has to bear being cleared in the
// middle of its own tick. The second tick finds nothing to run and the count stays at 1.
TEST_F(AppTimersTest, AnIntervalScriptMayClearItself) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  ASSERT_EQ(Run(pRuntime, "var runs = 0; var me = app.setInterval('runs++; app.clearInterval(me);', 100);"), 1);
  Tick(100);
  Tick(100);
  EXPECT_EQ(Eval(pRuntime, "runs"), "1");
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
}

// ---------------------------------------------------------------------------
// Popup menus

std::string Describe(const std::vector<platform::MenuItemTemplate>& items) {
  // Writes a menu as one line for the tables below: commas between entries, "-" for a separator,
  // "*" for checked, "~" for grayed and brackets around a submenu. "S*~[x]" is a checked, grayed
  // entry S that opens a menu with x.
  std::string text;
  for (const auto& item : items) {
    if (!text.empty())
      text += ",";
    if (item.separator) {
      text += "-";
      continue;
    }
    text += item.text.UTF8Encode().c_str();
    if (item.checked)
      text += "*";
    if (item.grayed)
      text += "~";
    // An entry marked as a popup gets its brackets even when it has no children, so an empty
    // submenu reads differently from a plain entry.
    if (item.popup || !item.children.empty())
      text += "[" + Describe(item.children) + "]";
  }
  return text;
}

// The first element of an inner array is the submenu's title and the rest are its entries. If the
// first element is itself an array the title stays empty, as in "[Inner[i]]". An empty array adds
// nothing, and neither does the number 2 among the entries.
TEST_F(AppTest, PopUpMenu_BuiltMenusAndChosenEntries) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  const struct {
    const char* args;
    const char* menu;
    // Separators and submenu titles take no id. In the third row 7 is 1, 'z' is 2 and 'd' is 3, so
    // choosing 3 returns "d".
    UINT chosen;  // ids count the entries in the order they are built
    const char* result;
  } rows[] = {
      {"'a', '-', 'b'", "a,-,b", 2, R"("b")"},
      {"'t', ['Sub', 'x', 'y']", "t,Sub[x,y]", 3, R"("y")"},
      {"7, [1, 2, 'z', [ 'Deep', 'd' ]]", "7,1[z,Deep[d]]", 3, R"("d")"},
      {"'first', [], 'last'", "first", 1, R"("first")"},
      {"'a', [['Inner', 'i']]", "a,[Inner[i]]", 2, R"("i")"},
      {"'a', 'b'", "a,b", 0, "undefined"},
  };
  for (const auto& row : rows) {
    // With 0 no command is queued, which stands for a menu closed without a choice.
    if (row.chosen)
      modal_.QueueMenuCommand(row.chosen);
    EXPECT_EQ(Eval(pRuntime, std::string("app.popUpMenu(") + row.args + ")"), row.result) << row.args;
    EXPECT_EQ(Describe(modal_.LastMenu().items), row.menu) << row.args;
  }
}

// The chosen item returns its cReturn, or its cName if cReturn is missing or empty. Without a
// choice the result is the text "Undefined", where popUpMenu gives the value undefined.
TEST_F(AppTest, PopUpMenuEx_BuiltMenusAndChosenItems) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  const struct {
    const char* args;
    const char* menu;
    // Ids work as in the table above: the item with a submenu takes none, so in the fifth row 'x'
    // is 1 and 'y' is 2.
    UINT chosen;
    const char* result;
  } rows[] = {
      {"{cName: 'a', cReturn: 'A'}, {cName: '-'}, {cName: 'b'}", "a,-,b", 1, R"("A")"},
      {"{cName: 'b', cReturn: ''}", "b", 1, R"("b")"},
      {"{cName: 'm', bMarked: true}, {cName: 'off', bEnabled: false}", "m*,off~", 1, R"("m")"},
      {"{cName: 'S', oSubMenu: {cName: 'only', cReturn: 'O'}}", "S[only]", 1, R"("O")"},
      {"{cName: 'S', oSubMenu: [{cName: 'x'}, {cName: 'y'}]}, {cName: 'z'}", "S[x,y],z", 2, R"("y")"},
      {"{cName: 'S', bMarked: true, bEnabled: false, oSubMenu: {cName: 'x'}}", "S*~[x]", 0, R"("Undefined")"},
      {"", "", 0, R"("Undefined")"},
      {"{cName: 'a'}", "a", 0, R"("Undefined")"},
  };
  for (const auto& row : rows) {
    if (row.chosen)
      modal_.QueueMenuCommand(row.chosen);
    EXPECT_EQ(Eval(pRuntime, std::string("app.popUpMenuEx(") + row.args + ")"), row.result) << row.args;
    EXPECT_EQ(Describe(modal_.LastMenu().items), row.menu) << row.args;
  }
}

TEST_F(AppTest, PopupMenus_NestingAndLengthStopAtTheirCaps) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // A menu that holds itself, and a nesting 40 deep: both end at the cap.
  EXPECT_EQ(Eval(pRuntime, "(function () { var o = {cName: 'loop'}; o.oSubMenu = o; return app.popUpMenuEx(o); })()"),
            R"("Undefined")");
  int depth = 0;
  // Each step goes down through the first entry, as the looping menu has one entry per level, and
  // the count is the number of menus that are not empty.
  for (const auto* pItems = &modal_.LastMenu().items; !pItems->empty(); pItems = &pItems->front().children)
    ++depth;
  EXPECT_EQ(depth, kMaxPopupMenuDepth);
  EXPECT_EQ(Eval(pRuntime, "(function () { var a = ['leaf', 'x']; for (var i = 0; i < 40; ++i)"
                           " a = ['level' + i, 'e', a]; return app.popUpMenu(a); })()"),
            "undefined");
  depth = 0;
  // This nesting puts the submenu behind the entry 'e', so the way down is through the last entry.
  // The first would end the count after one level.
  for (const auto* pItems = &modal_.LastMenu().items; !pItems->empty(); pItems = &pItems->back().children)
    ++depth;
  EXPECT_EQ(depth, kMaxPopupMenuDepth);
  // An object that claims a huge length shows a bounded menu.
  EXPECT_EQ(Eval(pRuntime, "app.popUpMenuEx({cName: 'big', oSubMenu: {length: 1e9}})"), R"("Undefined")");
  ASSERT_EQ(modal_.LastMenu().items.size(), 1u);
  // The object has a length but no elements, and the missing ones still make entries, so the cap
  // alone decides the size.
  EXPECT_EQ(modal_.LastMenu().items[0].children.size(), static_cast<size_t>(kMaxPopupMenuItems));
  EXPECT_EQ(Eval(pRuntime, "app.popUpMenu({length: 1e9, 0: 'T'})"), "undefined");
  // The claimed length belongs to the submenu titled 'T', so the top level holds that one entry.
  ASSERT_EQ(modal_.LastMenu().items.size(), 1u);
}

// ---------------------------------------------------------------------------
// FullScreen

TEST_F(AppTimersTest, FullScreen_TurnsPagesOnItsTimerAndWraps) {
  // Three pages, numbered from 0, are enough to show the step from the last page back to the
  // first.
  jstest::CViewedDocument doc(host_.get(), u"/docs/a.pdf", 3);
  // Page turning needs both an active document and a view in full screen, which the frame state of
  // 1 stands for here.
  Host()->m_pActive = &doc;
  Host()->m_nFrameState = 1;
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Two reads are two objects: this starts nothing.
  EXPECT_EQ(Eval(pRuntime, "app.fs === app.fs"), "false");
  // The delay is set on one object and the timer switched on in another, whose delay is still 0,
  // so no timer starts. Scripts have to keep the object in a variable, as fs does below.
  EXPECT_EQ(Eval(pRuntime, "app.fs.timeDelay = 3, app.fs.useTimer = true, app.fs.timeDelay"), "0");
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
  // Switching the timer on a second time must not start a second one.
  ASSERT_EQ(Run(pRuntime, "var fs = app.fs; fs.timeDelay = 3; fs.useTimer = true; fs.useTimer = true;"), 1);
  ASSERT_EQ(CJS_Timer::RunningIds().size(), 1u);
  // timeDelay is in seconds and the timer's interval in milliseconds, so 3 becomes 3000.
  EXPECT_EQ(CJS_Timer::Find(CJS_Timer::RunningIds()[0])->GetInterval(), 3000u);
  // Starting from page 1, the three ticks ask for page 2, then wrap to 0 and go on to 1.
  doc.m_nCurrent = 1;
  Tick(3000);
  Tick(3000);
  Tick(3000);
  EXPECT_EQ(doc.m_GotoPages, (std::vector<int>{2, 0, 1}));
  // Not in full screen: the ticks do nothing.
  Host()->m_nFrameState = 0;
  Tick(3000);
  // The timer keeps running outside full screen, but its ticks ask for no page, so the list stays
  // at three.
  EXPECT_EQ(doc.m_GotoPages.size(), 3u);
  EXPECT_EQ(Eval(pRuntime, "fs.useTimer = false, fs.useTimer"), "false");
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
  // Left running: it goes with the document's runtime.
  ASSERT_EQ(Run(pRuntime, "fs.useTimer = true;"), 1);
  EXPECT_EQ(CJS_Timer::RunningIds().size(), 1u);
}

TEST_F(AppTest, FullScreen_EnteringTheViewAndTheCursor) {
  jstest::CViewedDocument doc(host_.get(), u"/docs/a.pdf", 2);
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Without an active document switching on fails.
  EXPECT_EQ(Eval(pRuntime, "app.fs.isFullScreen = true"), "error FullScreen.isFullScreen: ");
  EXPECT_EQ(Eval(pRuntime, "app.fullscreen = true"), "error app.fullscreen: ");
  Host()->m_pActive = &doc;
  // The counter belongs to the class and not to one object, so the checks compare with its value
  // at the start.
  const int hidden = FullScreen::CountHiddenCursors();
  ASSERT_EQ(Run(pRuntime, "var f = app.fs; f.cursor = 1;"), 1);
  EXPECT_EQ(Eval(pRuntime, "f.isFullScreen = true, f.isFullScreen"), "true");
  // The host counts the refreshes, which tells a real switch from an assignment that had nothing
  // to do.
  EXPECT_EQ(Host()->m_nRefreshes, 1);
  EXPECT_EQ(FullScreen::CountHiddenCursors(), hidden + 1);
  // Already full screen, or false: nothing.
  EXPECT_EQ(Eval(pRuntime, "f.isFullScreen = true, f.isFullScreen = false, app.fullscreen = false, app.fullscreen"),
            "true");
  EXPECT_EQ(Host()->m_nRefreshes, 1);
  // The cursor comes back when a shown cursor is asked for.
  Host()->m_nFrameState = 0;
  ASSERT_EQ(Run(pRuntime, "var g = app.fs; g.cursor = 0;"), 1);
  EXPECT_EQ(Eval(pRuntime, "g.isFullScreen = true"), "true");
  // Asking for a shown cursor takes back the hiding done through f, though g is another object,
  // and the count is where it began.
  EXPECT_EQ(FullScreen::CountHiddenCursors(), hidden);
  // app.fullscreen asks the same command; a view that does not switch fails.
  Host()->m_nFrameState = 0;
  EXPECT_EQ(Eval(pRuntime, "app.fullscreen = true, app.fullscreen"), "true");
  // One refresh each for f, for g and for app.fullscreen; the assignments that changed nothing
  // added none.
  EXPECT_EQ(Host()->m_nRefreshes, 3);
  Host()->m_nFrameState = 0;
  // The host still gets the request but stays in its old state, and the setter reports that as an
  // error.
  Host()->m_bRefreshEntersFullScreen = false;
  EXPECT_EQ(Eval(pRuntime, "app.fs.isFullScreen = true"), "error FullScreen.isFullScreen: ");
  // Each of these reads makes a new object, so the values are those of an object that no script
  // has set; the cursor of 1 given to f does not show.
  EXPECT_EQ(Eval(pRuntime, "[app.fs.backgroundColor, app.fs.cursor, app.fs.usePageTiming]"), "[null,-1,false]");
}

TEST_F(AppTest, FullScreen_TheRegisteredObjectHasNoApplication) {
  jstest::CViewedDocument doc(host_.get(), u"/docs/a.pdf", 2);
  Host()->m_pActive = &doc;
  Host()->m_nFrameState = 1;
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Scripts have no name for it: the test gives it one.
  {
    CJS_Runtime* pJS = pRuntime->GetCJSRuntime();
    v8::Isolate* isolate = pJS->GetIsolate();
    // The handle scope has to exist before the first local handle is made, and the context must be
    // entered before the object is stored in its global.
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> context = pJS->GetEngine()->Get();
    v8::Context::Scope contextScope(context);
    CJS_ValueHolder holder(isolate);
    ASSERT_TRUE(pJS->GetNamedObject("FullScreen", holder));
    // Check ends the process if the property can't be set, so the expressions below can count on
    // the name FS.
    context->Global()->Set(context, jsbinding::NewString(isolate, "FS"), holder.Get()).Check();
  }
  // The view is in full screen, yet this object answers false, as it has no application to ask.
  EXPECT_EQ(Eval(pRuntime, "FS.isFullScreen"), "false");
  // The assignments raise no error and useTimer reads back as true, but the value is merely kept:
  // the lines below find no refresh and no running timer.
  EXPECT_EQ(Eval(pRuntime, "FS.isFullScreen = true, FS.timeDelay = 1, FS.useTimer = true, FS.useTimer"), "true");
  EXPECT_EQ(Host()->m_nRefreshes, 0);
  EXPECT_TRUE(CJS_Timer::RunningIds().empty());
}

}  // namespace
