#include "app/ui/tests/ui_test_support.h"

#include "app/ui/ui_setup.h"

namespace fvtest {

namespace {

platform::MenuItemTemplate Command(UINT id, const char16_t* text) {
  platform::MenuItemTemplate item;
  item.id = id;
  item.text = CFX_WideString(text);
  return item;
}

platform::MenuItemTemplate Separator() {
  platform::MenuItemTemplate item;
  item.separator = true;
  return item;
}

platform::MenuItemTemplate Popup(const char16_t* text, std::vector<platform::MenuItemTemplate> children) {
  platform::MenuItemTemplate item;
  item.popup = true;
  item.text = CFX_WideString(text);
  item.children = std::move(children);
  return item;
}

}  // namespace

platform::MenuTemplate SampleMenuBar() {
  platform::MenuTemplate menu;
  menu.items = {
      Popup(u"&File", {Command(57601, u"&Open...\tCtrl+O"), Separator(), Command(57616, u"Recent File"),
                       Command(57665, u"E&xit")}),
      Popup(u"&View", {Popup(u"&Zoom", {Command(3230, u"Fit &Page"), Command(3231, u"Fit &Width")}),
                       Command(3382, u"&Full Screen")}),
  };
  return menu;
}

platform::MenuTemplate SampleMenuNames() {
  platform::MenuTemplate menu;
  menu.items = {
      Popup(u"File", {Command(57601, u"Open"), Separator(), Command(57616, u"RecentFile"),
                      Command(57665, u"")}),
      Popup(u"View", {Popup(u"Zoom", {Command(3230, u"FitPage"), Command(3231, u"FitWidth")}),
                      Command(3382, u"FullScreen")}),
  };
  return menu;
}

void UITestBase::SetUp() {
  ResetPoolCommandIds();
  InstallResourceStrings();
  host_ = std::make_unique<CTestHost>();
  frame_ = std::make_unique<CTestFrameWnd>(UIMgr());
  host_->SetMainHWnd(frame_->GetSafeHwnd());
  frame_->LoadMenuBar(SampleMenuBar(), SampleMenuNames());
}

void UITestBase::TearDown() {
  frame_.reset();
  host_.reset();
}

}  // namespace fvtest
