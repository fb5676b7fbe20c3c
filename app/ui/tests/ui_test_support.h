#pragma once

// Shared set-up of the user-interface tests: the test host with its UI
// manager, a main test frame, menu templates, and readable strings.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "api/CReader_StatusBarBtn.h"
#include "app/ui/skin/skin_colors.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/command_pool.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/ResourceModule.h"
#include "testing/ui/CTestFrameWnd.h"
#include "testing/ui/CTestHost.h"

inline void PrintTo(const CFX_WideString& text, std::ostream* os) {
  *os << '"' << text.UTF8Encode().c_str() << '"';
}
inline void PrintTo(const CFX_ByteString& text, std::ostream* os) { *os << '"' << text.c_str() << '"'; }

namespace fvtest {

// A menu-bar template: "&File" (Open 57601, separator, first recent file
// 57616, Exit 57665), "&View" (Zoom submenu: Fit Page 3230, Fit Width 3231;
// Full Screen 3382), and its reference menu of names. The names menu leaves
// the Exit entry's name empty.
platform::MenuTemplate SampleMenuBar();
platform::MenuTemplate SampleMenuNames();

// The host (with its UI manager) and a main frame that is the host's main
// window, with the sample menu bar loaded.
class UITestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CPE_UIMgrImpl* UIMgr() const { return host_->UIMgr(); }
  std::unique_ptr<CTestHost> host_;
  std::unique_ptr<CTestFrameWnd> frame_;
};

}  // namespace fvtest
