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
#include "platform/ui/instance_arguments.h"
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
    received.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
    return 77;
  }
  // The argument vector of the i-th record (empty when it is none).
  std::vector<CFX_WideString> Arguments(size_t i) const {
    std::vector<CFX_WideString> args;
    ParseInstanceArguments(received[i].data(), received[i].size(), &args);
    return args;
  }
  std::vector<std::string> received;  // the records' bytes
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

TEST(SingleInstanceTest, ArgumentRecordKeepsEveryArgumentWhole) {
  const std::vector<CFX_WideString> args = {
      CFX_WideString(u"/opt/folivane/folivane"), CFX_WideString(u"/home/u/a|-p|b.pdf"),
      CFX_WideString(u"-pwd"), CFX_WideString(), CFX_WideString(u"r\u00E9sum\u00E9 \U0001F600.pdf")};
  const std::string record = EncodeInstanceArguments(args);
  ASSERT_FALSE(record.empty());
  std::vector<CFX_WideString> back;
  ASSERT_TRUE(ParseInstanceArguments(record.data(), record.size(), &back));
  EXPECT_EQ(back, args);
  // Read as a zero-ended UTF-16 text (what an earlier release does), the
  // record is its tag alone: no "|", so no argument at all.
  EXPECT_EQ(CFX_WideString(reinterpret_cast<const FX_WCHAR*>(record.data())), u"FolivaneArguments");

  // What cannot be encoded.
  EXPECT_TRUE(EncodeInstanceArguments({}).empty());
  EXPECT_TRUE(EncodeInstanceArguments({CFX_WideString(u"a\0b", 3)}).empty());
  EXPECT_TRUE(
      EncodeInstanceArguments({CFX_WideString(std::u16string(kMaxInstanceArgumentUnits + 1, u'x'))})
          .empty());
}

TEST(SingleInstanceTest, MalformedArgumentRecordsAreRefused) {
  const std::string good = EncodeInstanceArguments({CFX_WideString(u"prog"), CFX_WideString(u"x.pdf")});
  const size_t tag = 36;  // "FolivaneArguments" and its zero, as UTF-16
  auto le32 = [](uint32_t v) {
    std::string b;
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
  };
  auto withCount = [&](uint32_t count) { return good.substr(0, tag) + le32(count) + good.substr(tag + 4); };
  auto withFirstLength = [&](uint32_t units) {
    return good.substr(0, tag + 4) + le32(units) + good.substr(tag + 8);
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", std::string()},
      {"tag only", good.substr(0, tag)},
      {"other tag", "G" + good.substr(1)},
      {"old bar text", std::string("a\0|\0\0\0", 6)},
      {"no argument", withCount(0)},
      {"count above the bound", withCount(kMaxInstanceArguments + 1)},
      {"count past the end", withCount(3)},
      {"huge count", withCount(0xFFFFFFFFu)},
      {"length past the end", withFirstLength(1000)},
      {"huge length", withFirstLength(0x7FFFFFFFu)},
      {"zero inside an argument", [&] {
         std::string b = good;
         b[tag + 8] = 0;
         b[tag + 9] = 0;
         return b;
       }()},
      {"no final zero", good.substr(0, good.size() - 2)},
      {"final character not zero", good.substr(0, good.size() - 2) + "x\0"},
      {"bytes after the end", good + std::string(2, '\0')},
      {"odd tail", good + "x"},
  };
  for (const Case& c : cases) {
    std::vector<CFX_WideString> args = {CFX_WideString(u"stale")};
    EXPECT_FALSE(ParseInstanceArguments(c.bytes.data(), c.bytes.size(), &args)) << c.what;
    EXPECT_TRUE(args.empty()) << c.what;
  }
  std::vector<CFX_WideString> args;
  EXPECT_FALSE(ParseInstanceArguments(nullptr, 0, &args));
  EXPECT_TRUE(ParseInstanceArguments(good.data(), good.size(), &args));
}

TEST(SingleInstanceTest, SecondStartHandsItsArgumentsToTheFirst) {
  FrameWindow frame;
  SingleInstance first("Folivane");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  first.SetTarget(frame.GetSafeHwnd());

  SingleInstance second("Folivane");
  EXPECT_EQ(second.Acquire(), SingleInstance::Role::kOtherRunning);
  const std::vector<CFX_WideString> args = {CFX_WideString(u"/usr/bin/folivane"),
                                            CFX_WideString(u"/tmp/a|b.pdf"),
                                            CFX_WideString(u"/tmp/-p x\u00E9.pdf")};
  LRESULT reply = 0;
  const BOOL sent = RunClient([&] { return second.SendArgumentsToRunning(args, &reply); });
  ASSERT_TRUE(sent);
  EXPECT_EQ(reply, 77);
  ASSERT_EQ(frame.received.size(), 1u);
  EXPECT_EQ(frame.Arguments(0), args);
  // The record is the byte count the window sees.
  EXPECT_EQ(frame.received[0], EncodeInstanceArguments(args));
  // Texts still travel as UTF-16 ending in their zero character.
  ASSERT_TRUE(RunClient([&] { return second.SendToRunning(CFX_WideString(u"TessalUpdaterData:x:")); }));
  ASSERT_EQ(frame.received.size(), 2u);
  EXPECT_EQ(frame.received[1], std::string("T\0e\0", 4) + frame.received[1].substr(4));
  EXPECT_EQ(frame.received[1].size(), (20u + 1u) * 2u);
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
  const std::vector<CFX_WideString> args = frame.Arguments(0);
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
