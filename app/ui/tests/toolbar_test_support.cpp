#include "app/ui/tests/toolbar_test_support.h"

#include <QAction>

#include <sstream>

#include "app/core/app_host.h"

namespace fvtest {

std::unique_ptr<CFX_DIBitmap> SolidBitmap(int size, uint32_t argb) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  bitmap->Create(size, size, FXDIB_Argb);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) bitmap->SetPixel(x, y, argb);
  return bitmap;
}

namespace {

std::string NameOf(CPE_ToolBarBtnImpl* button) {
  if (!button->GetTitle().IsEmpty()) return button->GetTitle().UTF8Encode().c_str();
  return button->GetName().c_str();
}

}  // namespace

std::string ShownButtons(CPE_ToolBarImpl* toolbar) {
  std::ostringstream out;
  bool first = true;
  for (CPE_ToolBarBtnImpl* button : toolbar->GetButtons()) {
    if (!button->IsShown()) continue;
    if (!first) out << ' ';
    first = false;
    out << (button->GetLookupId() == 0 ? std::string("|") : NameOf(button));
  }
  return out.str();
}

std::string ButtonObjects(CPE_ToolBarImpl* toolbar) {
  std::ostringstream out;
  bool first = true;
  for (CPE_ToolBarBtnImpl* button : toolbar->GetButtons()) {
    if (!first) out << ' ';
    first = false;
    const std::string text = button->GetLookupId() == 0 ? std::string("-") : NameOf(button);
    out << (button->IsShown() ? text : "(" + text + ")");
  }
  return out.str();
}

void ToolbarTestBase::SetUp() {
  // The settings root the application object sets at start-up.
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  UITestBase::SetUp();
}

CPE_ToolBarImpl* ToolbarTestBase::MakeToolbar(const char* name) {
  auto* toolbar = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateToolbar(name, CFX_WideString::FromUTF8(name), frame_->GetSafeHwnd(), nullptr, 1));
  if (toolbar && !toolbar->GetToolBarWnd()) toolbar->Create(frame_->GetSafeHwnd(), 1);
  return toolbar;
}

CPE_ToolBarBtnImpl* ToolbarTestBase::AddNamed(CPE_ToolBarImpl* toolbar, const char* name) {
  PDE_ToolbarButtonInfo info;
  info.name = name;
  info.pImage24 = image24_.get();
  return static_cast<CPE_ToolBarBtnImpl*>(toolbar->AddButton(&info, -1));
}

CPE_ToolBarBtnImpl* ToolbarTestBase::AddSeparator(CPE_ToolBarImpl* toolbar) {
  PDE_ToolbarButtonInfo info;
  info.bSeparator = 1;
  return static_cast<CPE_ToolBarBtnImpl*>(toolbar->AddButton(&info, -1));
}

CPE_ToolBarImpl* ToolbarTestBase::MakePattern(const char* name, const std::string& pattern) {
  CPE_ToolBarImpl* toolbar = MakeToolbar(name);
  std::istringstream in(pattern);
  std::string word;
  while (in >> word) {
    if (word == "-")
      AddSeparator(toolbar);
    else
      AddNamed(toolbar, (std::string(name) + "." + word).c_str())->SetTitle(CFX_WideString::FromUTF8(word));
  }
  return toolbar;
}

}  // namespace fvtest
