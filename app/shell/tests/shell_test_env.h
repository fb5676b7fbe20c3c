#pragma once

// Test support for the application shell: a started application (main frame
// offscreen, modal windows answered by a scripted service), sample files in a
// private folder, and waiting for the event loop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/ScriptedModalService.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

class CMainFrame;
class QLineEdit;
class QAction;
class CPE_App;
class CPE_Document;
class CPE_MultiDocTemplate;

namespace fvtest {

CFX_WideString W(const std::string& utf8);
std::string U8(const CFX_WideString& text);

// Runs the event loop for about `ms` milliseconds.
void RunEvents(int ms);
// Runs the event loop until pred holds or `ms` milliseconds passed.
bool WaitFor(const std::function<bool()>& pred, int ms = 5000);

class ShellTest : public ::testing::Test {
 protected:
  // Made and ended where CPE_App is complete: the header only names it.
  ShellTest();
  ~ShellTest() override;
  void SetUp() override;
  void TearDown() override;

  // Starts the application with the arguments after the program name.
  void Start(const std::vector<std::string>& args = {});
  CMainFrame* Frame() const;
  CPE_MultiDocTemplate* Template() const;
  // Copies samples/welcome.pdf (three pages) into the private folder.
  std::string CopySample(const std::string& name);
  std::string WriteFile(const std::string& name, const std::string& content);
  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const;
  // The titles of the document tabs in order.
  std::vector<std::string> TabTitles() const;
  // The page-number box of the "Basic" toolbar; null when there is none.
  QLineEdit* ToolbarPageBox() const;
  // Hands the frame what a second start with these arguments (after the
  // program name) sends; the frame's answer.
  long long SendSecondStart(const std::vector<std::string>& args);
  // The menu bar's item of a command (in any submenu) with its state brought
  // up to date as when its menu opens; null when the bar has none.
  QAction* MenuItem(UINT nID) const;

  platform::ScriptedModalService modal_;
  ScopedTempDir dir_;
  std::unique_ptr<CPE_App> app_;

 private:
  // The test's application data, beside its own files (tests list dir_).
  ScopedTempDir appDataDir_;
  std::unique_ptr<ScopedEnv> appData_;
};

}  // namespace fvtest

inline void PrintTo(const CFX_WideString& text, std::ostream* os) {
  *os << '"' << text.UTF8Encode().c_str() << '"';
}
