#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_CommandLine.h"
#include "app/shell/tests/shell_test_env.h"

using fvtest::U8;
using fvtest::W;

namespace {

// "name=[v1,v2];..." in name order.
std::string Dump(CPE_CommandLine& cmd, const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    const int count = cmd.GetSwitchValueCount(W(name));
    if (count < 0)
      continue;
    out += name + "=[";
    for (int i = 0; i < count; ++i) {
      CFX_WideString value;
      cmd.GetSwitchValueOr(value, W(name), i, u"?");
      out += (i ? "," : "") + U8(value);
    }
    out += "];";
  }
  return out;
}

std::vector<CFX_WideString> Args(const std::vector<std::string>& rest) {
  std::vector<CFX_WideString> args = {u"folivane"};
  for (const std::string& arg : rest)
    args.push_back(W(arg));
  return args;
}

}  // namespace

TEST(ShellCommandLine, ParsesSwitchesAndValues) {
  const std::vector<std::string> names = {"file", "p", "A", "pwd", "restart", "Embedding",
                                          "embedding", "x", "printx", "t"};
  struct Case {
    std::vector<std::string> args;
    std::string expected;
    int result;
  } cases[] = {
      {{"a.pdf", "b.pdf"}, "file=[a.pdf,b.pdf];", 1},
      {{"-p", "a.pdf", "b.pdf"}, "p=[a.pdf,b.pdf];", 1},
      {{"-A", "page=3", "a.pdf"}, "file=[a.pdf];A=[page=3];", 2},
      {{"-pwd", "x", "a.pdf"}, "pwd=[x,a.pdf];", 1},
      {{"-restart", "a.pdf"}, "restart=[a.pdf];", 1},
      {{"/Embedding"}, "Embedding=[];", 1},
      {{"-Embedding"}, "Embedding=[];", 1},
      {{"/embedding"}, "embedding=[];", 1},
      {{"-x", "-5"}, "x=[-5];", 1},
      {{"-print-x"}, "printx=[];", 1},
      // A lone "-" is a value; "--" is a switch whose name comes out empty.
      {{"-"}, "file=[-];", 1},
      {{"a.pdf", "--", "b.pdf"}, "file=[a.pdf];", -1},
      // A name given twice keeps its first entry; the second's value is lost.
      {{"-p", "c.pdf", "-p", "d.pdf"}, "p=[c.pdf];", 1},
      // An empty first value is not stored, later ones are.
      {{"-p", "", "a.pdf", ""}, "p=[a.pdf,];", 1},
      {{"arg=raw", "a.pdf", "UmlimitedArgs=more"}, "file=[a.pdf];", 1},
      // Absolute paths are values: a "/" switch is one word naming nothing.
      {{"/no/such/a.pdf", "/tmp"}, "file=[/no/such/a.pdf,/tmp];", 1},
  };
  for (const Case& c : cases) {
    CPE_CommandLine cmd;
    const std::vector<CFX_WideString> args = Args(c.args);
    EXPECT_EQ(cmd.Parse(args), c.result) << c.expected;
    EXPECT_EQ(Dump(cmd, names), c.expected);
  }
}

TEST(ShellCommandLine, PathsAreMadeAbsoluteForTheHandOver) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;
  } cases[] = {
      {{"a.pdf", "./b.pdf", "/abs/c.pdf", "sub/../d.pdf"},
       {"/work/dir/a.pdf", "/work/dir/b.pdf", "/abs/c.pdf", "/work/dir/sub/../d.pdf"}},
      // The file of a print request; the printer name and the password stay.
      {{"-t", "a.pdf", "Office Printer"}, {"-t", "/work/dir/a.pdf", "Office Printer"}},
      {{"-p", "-h", "a.pdf"}, {"-p", "-h", "/work/dir/a.pdf"}},
      {{"-pwd", "secret.pdf", "-p", "a.pdf", "b.pdf"},
       {"-pwd", "secret.pdf", "-p", "/work/dir/a.pdf", "b.pdf"}},
      // Addresses, switch values, raw arguments and switches stay.
      {{"http://example.org/a.pdf", "-A", "page=3", "arg=x.pdf", "/restart"},
       {"http://example.org/a.pdf", "-A", "page=3", "arg=x.pdf", "/restart"}},
      {{"x|-p|y.pdf", "-restart", "r.pdf"}, {"/work/dir/x|-p|y.pdf", "-restart", "r.pdf"}},
  };
  for (const Case& c : cases) {
    const std::vector<CFX_WideString> out =
        CPE_CommandLine::MakePathsAbsolute(Args(c.args), u"/work/dir");
    std::vector<std::string> got;
    for (size_t i = 1; i < out.size(); ++i)
      got.push_back(U8(out[i]));
    EXPECT_EQ(got, c.expected) << c.args.front();
    EXPECT_EQ(U8(out[0]), "folivane");
  }
  // Without a usable folder nothing changes.
  EXPECT_EQ(CPE_CommandLine::MakePathsAbsolute(Args({"a.pdf"}), CFX_WideString()), Args({"a.pdf"}));
}

TEST(ShellCommandLine, LookupsAndRawArgument) {
  CPE_CommandLine cmd;
  cmd.Parse(Args({"arg=first", "a.pdf", "arg=last"}));
  CFX_WideString raw;
  EXPECT_EQ(U8(cmd.GetRawArgument(raw)), "arg=last");
  EXPECT_EQ(cmd.HasSwitch(u"file"), 1);
  EXPECT_EQ(cmd.HasSwitch(u"File"), 0);
  EXPECT_EQ(cmd.GetSwitchValueCount(u"p"), -1);
  CFX_WideString value = u"kept";
  EXPECT_EQ(U8(cmd.GetSwitchValueOr(value, u"file", 1, u"default")), "default");
  EXPECT_EQ(U8(cmd.GetSwitchValue(value, u"nothing", 0)), "");
  // A copy (a queued request) keeps the map and the unregister flag.
  cmd.SetUnregisterFlag(1);
  CPE_CommandLine copy = cmd;
  cmd.Clear();
  EXPECT_EQ(copy.GetSwitchValueCount(u"file"), 1);
  EXPECT_EQ(copy.GetUnregisterFlag(), 1);
  EXPECT_EQ(cmd.GetSwitchValueCount(u"file"), -1);
}

TEST(ShellCommandLine, SwitchesSetTheStartFlags) {
  struct Case {
    std::vector<std::string> args;
    int shell, embedded, automated, splash, unregister, restart, reopen;
  } cases[] = {
      {{"a.pdf"}, 0, 0, 0, 1, 0, 0, 0},
      {{"a.pdf", "-p"}, 2, 0, 0, 1, 0, 0, 0},
      {{"-p", "a.pdf", "-t", "a.pdf", "printer"}, 3, 0, 0, 1, 0, 0, 0},
      {{"/unregserver"}, 7, 0, 0, 1, 1, 0, 0},
      {{"-unregister"}, 7, 0, 0, 1, 1, 0, 0},
      {{"-dde"}, 4, 0, 0, 1, 0, 0, 0},
      {{"-Embedding"}, 0, 1, 0, 0, 0, 0, 0},
      {{"/Automation"}, 0, 0, 1, 0, 0, 0, 0},
      {{"/restart", "/openlastfile"}, 0, 0, 0, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    CPE_App app;
    CPE_CommandLineInfo info;
    EXPECT_EQ(app.ApplyCommandLineSwitches(info, Args(c.args)), 1);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(info.m_nShellCommand, c.shell);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
    EXPECT_EQ(app.GetCommandLine()->GetUnregisterFlag(), c.unregister);
    EXPECT_EQ(app.IsRestartRequested(), c.restart);
    EXPECT_EQ(app.IsReopenRequested(), c.reopen);
  }
}

TEST(ShellCommandLine, PasswordStaysOnlyAsThePendingOpenPassword) {
  CPE_App app;
  CPE_CommandLineInfo info;
  app.ApplyCommandLineSwitches(info, Args({"a.pdf", "-pwd", "s3cret"}));
  // Taken as the password of the next open, and gone from the command line
  // and from the joined command-line text.
  EXPECT_EQ(app.GetHost()->HasPendingOpenPassword(), 1);
  EXPECT_EQ(app.GetCommandLine()->HasSwitch(u"pwd"), 1);
  EXPECT_EQ(app.GetCommandLine()->GetSwitchValueCount(u"pwd"), 0);
  EXPECT_EQ(app.GetRawCommandLineText().Find(u"s3cret"), -1);
  EXPECT_EQ(U8(app.GetHost()->TakePendingOpenPassword()), "s3cret");
  EXPECT_EQ(app.GetHost()->HasPendingOpenPassword(), 0);
}
