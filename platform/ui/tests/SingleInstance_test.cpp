#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/ui/MessageWindow.h"
#include "platform/ui/SingleInstance.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

// Stands in for the main frame: keeps the texts handed over by WM_COPYDATA.
class FrameWindow : public MessageWindow {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_COPYDATA) return 0;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    received.push_back(
        CFX_WideString(static_cast<const FX_WCHAR*>(data->lpData)));  // up to the zero
    byte_counts.push_back(data->cbData);
    return 77;
  }
  std::vector<CFX_WideString> received;
  std::vector<DWORD> byte_counts;
};

// Runs a blocking client on a worker while the UI thread serves it.
template <typename F>
auto RunClient(F client) {
  using R = decltype(client());
  std::atomic<bool> done{false};
  R result{};
  std::thread worker([&] {
    result = client();
    done = true;
  });
  const bool finished = QTest::qWaitFor([&] { return done.load(); }, 15000);
  worker.join();
  EXPECT_TRUE(finished);
  return result;
}

TEST(SingleInstanceTest, CommandLineTextSplitsAtEachBar) {
  const std::vector<CFX_WideString> args = {CFX_WideString(u"/opt/folivane/folivane"),
                                            CFX_WideString(u"/home/u/a b.pdf"),
                                            CFX_WideString(u"-pwd"), CFX_WideString()};
  const CFX_WideString text = SingleInstance::BuildCommandLineText(args);
  EXPECT_EQ(text, u"/opt/folivane/folivane|/home/u/a b.pdf|-pwd||");
  EXPECT_EQ(SingleInstance::SplitCommandLineText(text), args);
  // Text after the last bar is dropped.
  EXPECT_EQ(SingleInstance::SplitCommandLineText(CFX_WideString(u"a|b")).size(), 1u);
}

TEST(SingleInstanceTest, SecondStartHandsItsCommandLineToTheFirst) {
  FrameWindow frame;
  SingleInstance first("Folivane");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  first.SetTarget(frame.GetSafeHwnd());

  SingleInstance second("Folivane");
  EXPECT_EQ(second.Acquire(), SingleInstance::Role::kOtherRunning);
  const CFX_WideString text = SingleInstance::BuildCommandLineText(
      {CFX_WideString(u"/usr/bin/folivane"), CFX_WideString(u"x\u00E9.pdf")});
  LRESULT reply = 0;
  const BOOL sent = RunClient([&] { return second.SendToRunning(text, &reply); });
  ASSERT_TRUE(sent);
  EXPECT_EQ(reply, 77);
  ASSERT_EQ(frame.received.size(), 1u);
  EXPECT_EQ(frame.received[0], u"/usr/bin/folivane|x\u00E9.pdf|");
  // The byte count includes the terminating zero.
  EXPECT_EQ(frame.byte_counts[0], static_cast<DWORD>((text.GetLength() + 1) * 2));
}

TEST(SingleInstanceTest, SecondProcessHandsOverAndEnds) {
  FrameWindow frame;
  SingleInstance first("Process");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  first.SetTarget(frame.GetSafeHwnd());

  QProcess second;
  second.start(QStringLiteral(FV_INSTANCE_SENDER),
               {QStringLiteral("Process"), QStringLiteral("/docs/r\u00E9sum\u00E9 1.pdf")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_EQ(frame.received.size(), 1u);
  const std::vector<CFX_WideString> args = SingleInstance::SplitCommandLineText(frame.received[0]);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[1], u"Process");
  EXPECT_EQ(args[2], u"/docs/r\u00E9sum\u00E9 1.pdf");
}

TEST(SingleInstanceTest, RunningInstanceWithoutItsWindowLeavesTheSenderOnItsOwn) {
  SingleInstance first("Early");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  SingleInstance second("Early");
  const BOOL sent =
      RunClient([&] { return second.SendToRunning(CFX_WideString(u"prog|"), nullptr, 3000); });
  EXPECT_FALSE(sent);
  {
    FrameWindow gone;
    first.SetTarget(gone.GetSafeHwnd());
  }
  EXPECT_FALSE(RunClient([&] { return second.SendToRunning(CFX_WideString(u"prog|"), nullptr, 3000); }));
}

TEST(SingleInstanceTest, StaleSocketFromACrashedInstanceIsTakenOver) {
  std::string path;
  {
    SingleInstance crashed("Stale");
    ASSERT_EQ(crashed.Acquire(), SingleInstance::Role::kFirst);
    path = crashed.GetSocketPath().c_str();
  }
  // Leave a file where the socket was, as a crash would.
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  SingleInstance next("Stale");
  EXPECT_EQ(next.Acquire(), SingleInstance::Role::kFirst);
  EXPECT_TRUE(next.IsListening());
}

TEST(SingleInstanceTest, MalformedPayloadsAreDroppedUnanswered) {
  FrameWindow frame;
  SingleInstance first("Guarded");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  first.SetTarget(frame.GetSafeHwnd());
  const QString path = QString::fromUtf8(first.GetSocketPath().c_str());

  auto le32 = [](uint32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  };
  const QByteArray bad[] = {
      le32(3) + QByteArray("ab\0", 3),                           // odd byte count
      le32(SingleInstance::kMaxPayloadBytes + 2),                // too large
      le32(4) + QByteArray("a\0b\0", 4),                         // no final zero character
      le32(0),                                                   // empty
      le32(4) + QByteArray("a\0\0\0", 4) + QByteArray("extra"),  // more than announced
  };
  for (const QByteArray& message : bad) {
    const bool answered = RunClient([&] {
      QLocalSocket socket;
      socket.connectToServer(path);
      if (!socket.waitForConnected(2000)) return true;
      socket.write(message);
      socket.waitForBytesWritten(2000);
      // The server closes without an answer.
      while (socket.waitForReadyRead(2000))
        if (socket.bytesAvailable() > 0) return true;
      return false;
    });
    EXPECT_FALSE(answered) << message.toHex().toStdString();
  }
  EXPECT_TRUE(frame.received.empty());
}

TEST(SingleInstanceTest, RuntimeFolderIsPrivateAndLooseXdgFoldersAreSkipped) {
  CFX_ByteString folder;
  ASSERT_TRUE(SingleInstance::GetRuntimeFolder(&folder));
  struct stat info;
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());

  fvtest::ScopedTempDir temp;
  const std::string loose = temp.path() + "/open";
  ASSERT_EQ(::mkdir(loose.c_str(), 0777), 0);
  ::chmod(loose.c_str(), 0777);
  {
    fvtest::ScopedEnv env("XDG_RUNTIME_DIR", loose);
    ASSERT_TRUE(SingleInstance::GetRuntimeFolder(&folder));
    EXPECT_EQ(std::string(folder.c_str()), "/tmp/folivane-" + std::to_string(::getuid()));
  }
  {
    fvtest::ScopedEnv env("XDG_RUNTIME_DIR", std::string("relative/dir"));
    ASSERT_TRUE(SingleInstance::GetRuntimeFolder(&folder));
    EXPECT_EQ(std::string(folder.c_str()).rfind("/tmp/folivane-", 0), 0u);
  }
}

}  // namespace
}  // namespace platform
