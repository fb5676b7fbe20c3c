/*
 * Exercises message delivery and timers on top of the Qt event loop. Posted messages wait in a
 * queue until events are processed, whereas a message sent from the UI thread is handled inside
 * the call. Worker threads may post, send and start window timers by handle, and the handlers
 * still run on the UI thread. The tests record what arrives in a window subclass or a callback,
 * and pump events with processEvents, qWait or qWaitFor, since nothing queued is delivered without
 * that.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/MessageWindow.h"
#include "platform/ui/thread_timers.h"

namespace platform {
namespace {

constexpr UINT kPageChanged = WM_USER + 1;  // 1025
constexpr UINT kStartupChecks = 1045;
constexpr UINT kWorkerStart = 1060;
constexpr UINT kWorkerDone = 1061;

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool onUiThread;
};

class RecordingWindow : public MessageWindow {
 public:
  // The result is derived from the message, so a sender can tell that its own message was
  // answered: 1025 gives 10250.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    received.push_back({message, wParam, lParam, IsUiThread()});
    return static_cast<LRESULT>(message) * 10;
  }
  void OnTimer(UINT_PTR id) override {
    timers.push_back(id);
    // Killing the timer from inside its own handler is the case under test, so it happens here and
    // not after the wait.
    if (killOnFire) KillTimer(id);
  }
  std::vector<Received> received;
  std::vector<UINT_PTR> timers;
  bool killOnFire = false;
};

TEST(MessageWindowTest, PostedMessagesArriveInOrderAfterSendReturns) {
  RecordingWindow window;
  ASSERT_TRUE(window.PostMessage(kStartupChecks, 1, 2));
  ASSERT_TRUE(PostMessage(window.GetSafeHwnd(), kWorkerStart, 3, 4));
  ASSERT_TRUE(window.PostMessage(kWorkerDone));
  // Sent from the UI thread: handled at once, ahead of the queued ones.
  EXPECT_EQ(SendMessage(window.GetSafeHwnd(), kPageChanged, 7, 0), kPageChanged * 10);
  // Only the sent message has arrived, because no events have been processed since the three
  // posts.
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].message, kPageChanged);

  // Delivers the three queued messages in the order they were posted, behind the sent one at index
  // 0.
  QCoreApplication::processEvents();
  ASSERT_EQ(window.received.size(), 4u);
  EXPECT_EQ(window.received[1].message, kStartupChecks);
  EXPECT_EQ(window.received[1].wParam, 1u);
  EXPECT_EQ(window.received[1].lParam, 2);
  EXPECT_EQ(window.received[2].message, kWorkerStart);
  EXPECT_EQ(window.received[3].message, kWorkerDone);
}

TEST(MessageWindowTest, MessagesFromAWorkerAreHandledOnTheUiThreadInOrder) {
  RecordingWindow window;
  const HWND hwnd = window.GetSafeHwnd();
  std::atomic<LRESULT> sent_result{0};
  std::atomic<bool> done{false};
  // The references captured here stay valid because the worker is joined before the test's locals
  // go away.
  std::thread worker([&] {
    for (WPARAM i = 0; i < 50; ++i) PostMessage(hwnd, kWorkerStart, i, 0);
    // Waits for the UI thread, which handles the 50 posts first.
    sent_result = SendMessage(hwnd, kWorkerDone, 0, 0);
    done = true;
  });
  // Waiting has to pump events. A plain join at this point would block the UI thread while the
  // worker's SendMessage waits for that same thread, and neither would go on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(sent_result.load(), kWorkerDone * 10);
  // Fifty posts and one send. The send comes last although it is the blocking call, so it does not
  // overtake earlier posts from its own thread.
  ASSERT_EQ(window.received.size(), 51u);
  for (size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(window.received[i].message, kWorkerStart);
    EXPECT_EQ(window.received[i].wParam, i);
  }
  EXPECT_EQ(window.received[50].message, kWorkerDone);
  for (const Received& r : window.received) EXPECT_TRUE(r.onUiThread);
}

TEST(MessageWindowTest, DestroyedWindowGetsNothingAndItsHandleStaysDead) {
  HWND stale = nullptr;
  {
    // The window lives only in this inner block, so it is destroyed with one message still queued
    // and a 10 ms timer running.
    auto window = std::make_unique<RecordingWindow>();
    stale = window->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(stale));
    ASSERT_TRUE(window->PostMessage(kWorkerDone));
    window->SetTimer(5, 10);
  }
  // The queued message and the timer must not reach the freed object.
  QTest::qWait(50);
  // Each call through the dead handle fails quietly: posting and killing report FALSE, and sending
  // returns 0, not the 10610 a live RecordingWindow would give.
  EXPECT_FALSE(IsWindow(stale));
  EXPECT_FALSE(PostMessage(stale, kWorkerDone, 0, 0));
  EXPECT_EQ(SendMessage(stale, kWorkerDone, 0, 0), 0);
  EXPECT_FALSE(KillTimer(stale, 5));
  // A new window never takes over the old handle.
  RecordingWindow next;
  EXPECT_NE(next.GetSafeHwnd(), stale);
}

TEST(MessageWindowTest, TimerFiresWithItsIdUntilKilled) {
  RecordingWindow window;
  // The window's timers keep the id chosen by the caller, and SetTimer returns it.
  EXPECT_EQ(window.SetTimer(2, 20), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.timers.size() >= 2; }, 2000));
  EXPECT_EQ(window.timers[0], 2u);
  EXPECT_TRUE(window.KillTimer(2));
  EXPECT_FALSE(window.IsTimerActive(2));
  const size_t fired = window.timers.size();
  // 80 ms is four periods of the 20 ms timer, long enough for a timer that was still alive to add
  // a tick.
  QTest::qWait(80);
  EXPECT_EQ(window.timers.size(), fired);
  // The second kill finds no timer with this id and says so.
  EXPECT_FALSE(window.KillTimer(2));
}

TEST(MessageWindowTest, ResettingATimerRestartsItsPeriod) {
  RecordingWindow window;
  window.SetTimer(7, 150);
  QTest::qWait(100);
  window.SetTimer(7, 150);  // restarts: the first tick moves to about 250 ms
  QTest::qWait(100);
  // About 200 ms have passed since the first SetTimer. Without the restart, a tick would have come
  // at about 150 ms.
  EXPECT_TRUE(window.timers.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.timers.empty(); }, 2000));
  EXPECT_EQ(window.timers[0], 7u);
}

TEST(MessageWindowTest, ZeroPeriodTimerFiresAndCanKillItselfWhileFiring) {
  RecordingWindow window;
  // Set before the timers start, so that the first tick already kills its timer.
  window.killOnFire = true;
  window.SetTimer(1, 0);
  window.SetTimer(3, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.timers.size() >= 2; }, 2000));
  // Leaves time for further ticks. A zero-period timer that survived its kill would push the count
  // above two.
  QTest::qWait(50);
  // Each fired once and stopped itself from inside OnTimer.
  EXPECT_EQ(window.timers.size(), 2u);
  EXPECT_FALSE(window.IsTimerActive(1));
  EXPECT_FALSE(window.IsTimerActive(3));
}

TEST(MessageWindowTest, TimerStartedFromAWorkerFiresOnTheUiThread) {
  RecordingWindow window;
  const HWND hwnd = window.GetSafeHwnd();
  std::thread worker([hwnd] { SetTimer(hwnd, 9, 10); });
  // The join blocks the UI thread without pumping events, so SetTimer on a worker must return
  // without waiting for the UI thread to act.
  worker.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.timers.empty(); }, 2000));
  EXPECT_EQ(window.timers[0], 9u);
  EXPECT_TRUE(KillTimer(hwnd, 9));
}

// Unlike RecordingWindow, this class leaves OnTimer alone. A tick then comes through OnMessage as
// WM_TIMER, with the timer id in wParam.
TEST(MessageWindowTest, TimersReachAWindowProcedureAsWmTimer) {
  class ProcedureWindow : public MessageWindow {
   public:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
      if (message == WM_TIMER) ids.push_back(wParam);
      return 0;
    }
    std::vector<WPARAM> ids;
  } window;
  window.SetTimer(4, 10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.ids.empty(); }, 2000));
  EXPECT_EQ(window.ids[0], 4u);
}

TEST(ThreadTimersTest, EachTimerGetsAFreshIdAndItsOwnTicks) {
  std::vector<UINT_PTR> first_ticks, second_ticks;
  // The callback refers to local vectors, so this timer has to be killed before the test ends.
  const UINT_PTR first = SetThreadTimer(10, [&](UINT_PTR id, DWORD) { first_ticks.push_back(id); });
  const UINT_PTR second = SetThreadTimer(10, [&](UINT_PTR id, DWORD) {
    second_ticks.push_back(id);
    KillThreadTimer(id);  // one tick, then stops itself
  });
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  // Three ticks of the first timer give the second one, with the same period, time to fire again
  // if its kill had failed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return first_ticks.size() >= 3; }, 2000));
  EXPECT_EQ(second_ticks, std::vector<UINT_PTR>({second}));
  for (UINT_PTR id : first_ticks) EXPECT_EQ(id, first);
  EXPECT_TRUE(KillThreadTimer(first));
  EXPECT_FALSE(KillThreadTimer(first));
  // A restarted timer has a new id; the old one stays dead.
  const UINT_PTR again = SetThreadTimer(10, [](UINT_PTR, DWORD) {});
  EXPECT_NE(again, first);
  EXPECT_TRUE(KillThreadTimer(again));
}

TEST(ThreadTimersTest, WorkerThreadsAndEmptyCallbacksGetNoTimer) {
  EXPECT_EQ(SetThreadTimer(10, nullptr), 0u);
  // Starts at 1 so that the 0 checked below can only come from SetThreadTimer.
  UINT_PTR from_worker = 1;
  std::thread worker([&] { from_worker = SetThreadTimer(10, [](UINT_PTR, DWORD) {}); });
  worker.join();
  EXPECT_EQ(from_worker, 0u);
}

}  // namespace
}  // namespace platform
