#pragma once

// Shared set-up of the format-toolbar and text-selection tests: the real
// host with its UI manager, a main test frame that is the host's main
// window, the "Toolbar" and "Select Text" modules loaded from the module
// table, a fixed installed-font list, and modal windows answered by a
// scripted service.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/CCmdUI.h"
#include "api/IPDE_FormatTools.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_FormatToolsImpl.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/ui/ScriptedModalService.h"
#include "testing/ui/CTestFrameWnd.h"
#include "testing/ui/CTestHost.h"

class QAction;
class QComboBox;
class CPE_ToolBarImpl;

namespace fvtest {

// A host whose popup menus go through the modal service, as the program's do.
class FormatTestHost : public CTestHost {
 public:
  int TrackAppPopupMenu(HMENU hMenu, int x, int y, int bReturnCmd, HWND hOwner,
                        PDE_PopupMenuCallback callback, UINT nFlags) override {
    return CPE_AppImpl::TrackAppPopupMenu(hMenu, x, y, bReturnCmd, hOwner, callback, nFlags);
  }
};

// A notify that records what it is told, one line per call ("bold 1 1").
class RecordingNotify : public IPDE_FormatToolsNotify {
 public:
  std::vector<std::string> calls;
  void OnFontChanged(CFX_WideString name, CFX_WideString alt) override;
  void OnFontSizeChanged(float size) override;
  void OnTextColorChanged(COLORREF color) override;
  void OnBoldChanged(int bold, int valid) override;
  void OnItalicChanged(int italic, int valid) override;
  void OnAlignChanged(int align) override;
  void OnCharSpaceChanged(float space) override;
  void OnHorzScaleChanged(int scale) override;
  void OnLineLeadingChanged(float leading) override;
  void OnUnderlineChanged(int on) override;
  void OnStrikeoutChanged(int on) override;
  void OnSuperscriptChanged(int on) override;
  void OnSubscriptChanged(int on) override;
  void OnIncreaseIndent() override { calls.push_back("increase indent"); }
  void OnDecreaseIndent() override { calls.push_back("decrease indent"); }
  void OnReservedA(float spacing) override;
  void OnReservedB(int* value) override;
  void QueryEnabled(int* value) override;
  void OnAlignObjects(int kind) override { calls.push_back("align objects " + std::to_string(kind)); }
  void IsArrangeEnabled(int kind, int* enabled) override {
    calls.push_back("arrange enabled " + std::to_string(kind));
    if (enabled) *enabled = 7;
  }
};

// A command-update object that records what it was told (-1: nothing).
struct RecordingCmdUI : CCmdUI {
  explicit RecordingCmdUI(UINT id = 0) { m_nID = id; }
  int enabled = -1;
  int checked = -1;
  void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { checked = nCheck; }
  void SetText(const CFX_WideString&) override {}
};

class FormatTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The installed families the module's list is built from (the engine's
  // item form); set before SetUp runs to change it.
  std::vector<CFX_ByteString> fonts_ = {"Arial", "Arial Black", " TimesNewRomanPSMT", "Times New Roman",
                                        "Times", "Courier New"};

  CPDE_FormatToolModule* Module() const;
  CPDE_FormatToolsImpl* Tools() const;
  // Builds the "Format" toolbar as the main frame's set-up does.
  void BuildToolbar();
  CPE_ToolBarImpl* FormatToolbar() const;
  QComboBox* FontNameCombo() const;
  QComboBox* FontSizeCombo() const;
  // The bar action of a control (3338-3357).
  QAction* ControlAction(int nControlCmd) const;
  // What the font-name or font-size control shows.
  std::string ShownName() const;
  std::string ShownSize() const;
  // The entries of the font-name control.
  std::vector<std::string> FontNames() const;
  // Runs the frame's update pass over the Format toolbar.
  void RunUpdatePass();

  platform::ScriptedModalService modal_;
  std::unique_ptr<FormatTestHost> host_;
  std::unique_ptr<CTestFrameWnd> frame_;
  RecordingNotify notify_;
};

std::string U8(const CFX_WideString& text);

}  // namespace fvtest
