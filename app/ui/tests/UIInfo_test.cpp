#include "api/IReader_RegistryManager.h"
#include "app/ui/panes/CPE_RibnToolTipCtrl.h"
#include "app/ui/tests/toolbar_test_support.h"
#include "app/ui/toolbars/CPE_InnerToolBar.h"
#include "app/ui/uimgr/CBCGUIInfo.h"

namespace fvtest {
namespace {

using UIInfoTest = ToolbarTestBase;

TEST_F(UIInfoTest, ToolbarNamesComeFromTheLastToolbarWithTheControlIdAndNeverFromDropDowns) {
  CPE_ToolBarImpl* first = MakeToolbar("First");
  CPE_ToolBarImpl* second = MakeToolbar("Second");
  first->GetHolder()->SetControlId(700);
  second->GetHolder()->SetControlId(700);
  auto* dropDown = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateFloatingToolbar("Shapes", CFX_WideString(u"Shapes"), frame_->GetSafeHwnd()));
  dropDown->Create(frame_->GetSafeHwnd(), 1);
  dropDown->GetHolder()->SetControlId(701);
  CBCGUIInfo* info = CBCGUIInfo::Get();
  EXPECT_EQ(info->GetToolbarName(700), u"Second");
  EXPECT_EQ(info->GetToolbarName(701), u"");
  EXPECT_EQ(info->GetToolbarName(999), u"");
}

TEST_F(UIInfoTest, AcceleratorsComeFromTheMainWindowAndShowInTooltips) {
  frame_->m_Accelerators.push_back(PDE_Accel{FVIRTKEY | FCONTROL, 'O', 57601});
  PDE_Accel accel;
  CBCGUIInfo::Get()->GetCommandAccelerator(&accel, 57601);
  EXPECT_EQ(accel.fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(accel.key, 'O');
  EXPECT_EQ(accel.cmd, 57601);
  CBCGUIInfo::Get()->GetCommandAccelerator(&accel, 3253);
  EXPECT_EQ(accel.cmd, 0);
  EXPECT_EQ(CPE_RibnToolTipCtrl::FormatToolTip("Open", "Click to open a PDF file", 57601),
            QStringLiteral("<b>Open (Ctrl+O)</b><br/>Click to open a PDF file"));
  EXPECT_EQ(CPE_RibnToolTipCtrl::FormatToolTip("A<B", "", 3253), QStringLiteral("<b>A&lt;B</b>"));
  EXPECT_EQ(CPE_RibnToolTipCtrl::FormatToolTip("", "", 0), QString());
  EXPECT_EQ(CPE_RibnToolTipCtrl().GetIconSize(), QSize(0, 0));
}

TEST_F(UIInfoTest, SettingsStateAndResourcesAreTheHosts) {
  CBCGUIInfo* info = CBCGUIInfo::Get();
  EXPECT_EQ(info->IsTabbedToolbarSettingOff(), 1);
  host_->GetRegistryManager()->WriteInt(u"Windows\\Toolbars", u"TabbedToolbar", 1);
  EXPECT_EQ(info->IsTabbedToolbarSettingOff(), 0);
  EXPECT_EQ(info->IsTabbedToolbarMode(), 0);
  EXPECT_EQ(info->IsFullScreen(), 0);
  frame_->m_bFullScreen = 1;
  EXPECT_EQ(info->IsFullScreen(), 1);
  EXPECT_EQ(info->GetMainWindow(), frame_->GetSafeHwnd());
  EXPECT_TRUE(info->LoadPngBitmap(0).isNull());
  EXPECT_EQ(info->LoadPngBitmap(1632).size(), QSize(24, 24));
  CFX_WideString text;
  EXPECT_EQ(info->LoadString(text, 5218), u"Exit Full Screen");
  EXPECT_EQ(info->GetLayoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(MakeToolbar("Left")->GetToolBarWnd()->layoutDirection(), Qt::LeftToRight);
  // A right-to-left language mirrors the toolbars the library makes, and the
  // frame's own mirroring leaves them so.
  host_->m_bRightToLeft = 1;
  EXPECT_EQ(info->GetLayoutDirection(), Qt::RightToLeft);
  CPE_ToolBar* right = MakeToolbar("Right")->GetToolBarWnd();
  EXPECT_EQ(right->layoutDirection(), Qt::RightToLeft);
  UIMgr()->ApplyLayoutDirection(frame_->GetSafeHwnd(), 0);
  EXPECT_EQ(right->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(info->GetRecentFileListInRibbon(0), nullptr);
}

}  // namespace
}  // namespace fvtest
