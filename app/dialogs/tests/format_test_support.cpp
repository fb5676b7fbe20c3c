/*
 * Runs the format toolbar and text selection modules inside a real host and frame, and turns what
 * they report into text that tests can compare. SetUp fills the global tables, creates host and
 * frame, then loads the modules; TearDown undoes this so that no global setting reaches the next
 * test. The accessors look modules and controls up again on each call instead of caching pointers.
 * RecordingNotify appends one line per callback, so a test can check order as well as values.
 */
#include "app/dialogs/tests/format_test_support.h"

#include <QAction>
#include <QComboBox>

#include "app/core/module_table.h"
#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/ui_setup.h"
#include "app/ui/uimgr/command_pool.h"
#include "app/core/CPDE_SysHandleModule.h"
#include "engine/core/fx_number_text.h"

namespace fvtest {

// Passing the length explicitly keeps text after an embedded null character.
std::string U8(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), bytes.GetLength());
}

namespace {

std::string Number(float value) { return FX_FormatG(value, 6); }

std::string Colour(COLORREF color) {
  char text[16];
  // A COLORREF holds red in its lowest byte, so pure red is recorded as "0000FF", not "FF0000".
  std::snprintf(text, sizeof(text), "%06X", color);
  return text;
}

}  // namespace

void RecordingNotify::OnFontChanged(CFX_WideString name, CFX_WideString alt) {
  calls.push_back("font " + U8(name) + " / " + U8(alt));
}
void RecordingNotify::OnFontSizeChanged(float size) { calls.push_back("size " + Number(size)); }
void RecordingNotify::OnTextColorChanged(COLORREF color) { calls.push_back("text colour " + Colour(color)); }
void RecordingNotify::OnBoldChanged(int bold, int valid) {
  calls.push_back("bold " + std::to_string(bold) + " " + std::to_string(valid));
}
void RecordingNotify::OnItalicChanged(int italic, int valid) {
  calls.push_back("italic " + std::to_string(italic) + " " + std::to_string(valid));
}
void RecordingNotify::OnAlignChanged(int align) { calls.push_back("align " + std::to_string(align)); }
void RecordingNotify::OnCharSpaceChanged(float space) { calls.push_back("char space " + Number(space)); }
void RecordingNotify::OnHorzScaleChanged(int scale) { calls.push_back("scale " + std::to_string(scale)); }
void RecordingNotify::OnLineLeadingChanged(float leading) { calls.push_back("leading " + Number(leading)); }
void RecordingNotify::OnUnderlineChanged(int on) { calls.push_back("underline " + std::to_string(on)); }
void RecordingNotify::OnStrikeoutChanged(int on) { calls.push_back("strikeout " + std::to_string(on)); }
void RecordingNotify::OnSuperscriptChanged(int on) { calls.push_back("superscript " + std::to_string(on)); }
void RecordingNotify::OnSubscriptChanged(int on) { calls.push_back("subscript " + std::to_string(on)); }
void RecordingNotify::OnReservedA(float spacing) { calls.push_back("word spacing " + Number(spacing)); }
// A null pointer is recorded as -1, the same text a real value of -1 gives.
void RecordingNotify::OnReservedB(int* value) { calls.push_back("border " + std::to_string(value ? *value : -1)); }
void RecordingNotify::QueryEnabled(int* value) {
  // Recorded before the base class runs, so the line shows the value the caller passed in, not an
  // answer the base may write.
  calls.push_back("fill " + std::to_string(value ? *value : -1));
  IPDE_FormatToolsNotify::QueryEnabled(value);
}

// Order matters here: the factories and the font source must be in place before LoadModules, which
// creates the modules from them.
void FormatTestBase::SetUp() {
  platform::SetModalService(&modal_);
  ResetPoolCommandIds();
  InstallResourceStrings();
  ClearModuleFactories();
  SetModuleFactory("SystemHandle", &CPDE_SysHandleModule::Create);
  SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
  SetModuleFactory("Select Text", &CPDE_TextSelModule::Create);
  // The lambda captures this copy rather than the fixture, so changing fonts_ after SetUp has no
  // effect on the list.
  const std::vector<CFX_ByteString> fonts = fonts_;
  CPDE_FormatToolModule::SetFontListSource(
      [fonts]() { return std::make_unique<CPDE_FormatToolSysFontImpl>(fonts); });
  host_ = std::make_unique<FormatTestHost>();
  // The frame is built on the host's UI manager, and the host learns its main window before the
  // modules load.
  frame_ = std::make_unique<CTestFrameWnd>(host_->UIMgr());
  host_->SetMainHWnd(frame_->GetSafeHwnd());
  host_->LoadModules();
}

void FormatTestBase::TearDown() {
  // Detaches the test's notify while the module still exists; Tools() needs host_, so this has to
  // come before the host is released.
  if (Tools()) Tools()->SetNotify(nullptr);
  // The frame goes before the host because it was built with the host's UI manager.
  frame_.reset();
  host_->ReleaseAll();
  host_.reset();
  CPDE_FormatToolModule::SetFontListSource(nullptr);
  ClearModuleFactories();
  platform::SetModalService(nullptr);
}

CPDE_FormatToolModule* FormatTestBase::Module() const { return CPDE_FormatToolModule::Of(host_.get()); }

// Null when the module is not loaded, which TearDown relies on.
CPDE_FormatToolsImpl* FormatTestBase::Tools() const {
  return Module() ? Module()->GetFormatToolsImpl() : nullptr;
}

// Needs the module loaded by SetUp, since the pointer is used without a check; the combo accessors
// below have the same precondition.
void FormatTestBase::BuildToolbar() { Module()->LoadToolPaneButtons(); }

CPE_ToolBarImpl* FormatTestBase::FormatToolbar() const {
  return frame_->GetToolsUIMgr() ? frame_->GetToolsUIMgr()->FindToolbarByName("Format") : nullptr;
}

QComboBox* FormatTestBase::FontNameCombo() const { return Module()->GetFontNameCombo(); }

QComboBox* FormatTestBase::FontSizeCombo() const { return Module()->GetFontSizeCombo(); }

QAction* FormatTestBase::ControlAction(int nControlCmd) const {
  // The cast assumes that each control found by command id is a CPE_ToolBarBtnImpl; a null result
  // stays null and gives no action.
  auto* button = static_cast<CPE_ToolBarBtnImpl*>(Module()->FindControl(nControlCmd));
  return button ? button->GetBarButton() : nullptr;
}

std::string FormatTestBase::ShownName() const {
  // Reads the text through the module's own function, so tests compare what the module itself
  // takes as shown.
  return U8(CPDE_FormatToolModule::GetShownText(FontNameCombo()));
}

std::string FormatTestBase::ShownSize() const {
  return U8(CPDE_FormatToolModule::GetShownText(FontSizeCombo()));
}

std::vector<std::string> FormatTestBase::FontNames() const {
  std::vector<std::string> names;
  QComboBox* combo = FontNameCombo();
  // A missing combo ends the loop at once and gives an empty list; otherwise the names keep the
  // combo's order.
  for (int i = 0; combo && i < combo->count(); ++i) names.push_back(combo->itemText(i).toStdString());
  return names;
}

void FormatTestBase::RunUpdatePass() {
  // The frame serves as both arguments, and the pass is a local object, so each call starts with a
  // new one.
  CPE_ToolbarUpdatePass pass(frame_.get(), frame_.get());
  pass.RunNow();
}

}  // namespace fvtest
