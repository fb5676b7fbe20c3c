#pragma once

// Shared set-up of the toolbar tests: the test frame's toolbar set, module
// toolbars with windows, buttons made from plain images, and a readable
// picture of what a toolbar shows.

#include <memory>
#include <string>

#include "api/CReader_Toolbar.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "engine/graphics/CFX_DIBitmap.h"

namespace fvtest {

// A square bitmap of one colour.
std::unique_ptr<CFX_DIBitmap> SolidBitmap(int size, uint32_t argb = 0xFF3366CC);

// "Open Save | Hand": the shown buttons by title (name without one), a
// shown separator as "|"; hidden ones are left out.
std::string ShownButtons(CPE_ToolBarImpl* toolbar);
// The same over the objects: every object, "(name)" when hidden, "-" for a
// separator object, "(-)" for a hidden one.
std::string ButtonObjects(CPE_ToolBarImpl* toolbar);

class ToolbarTestBase : public UITestBase {
 protected:
  void SetUp() override;

  CPE_ToolsUIMgr* Set() const { return frame_->GetToolsUIMgr(); }
  // A module toolbar of the frame with its window.
  CPE_ToolBarImpl* MakeToolbar(const char* name);
  // A button (or separator for an empty name with bSeparator) at the end.
  CPE_ToolBarBtnImpl* AddNamed(CPE_ToolBarImpl* toolbar, const char* name);
  CPE_ToolBarBtnImpl* AddSeparator(CPE_ToolBarImpl* toolbar);
  // Builds a toolbar from a pattern such as "A - - B -" (names and
  // separators).
  CPE_ToolBarImpl* MakePattern(const char* name, const std::string& pattern);

  std::unique_ptr<CFX_DIBitmap> image24_ = SolidBitmap(24);
};

}  // namespace fvtest
