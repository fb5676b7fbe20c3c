// The page-design module against a fake host: the task-pane section and its
// buttons, their enable states, the element menus and the factory.

#include <gtest/gtest.h>

#include <QMenu>

#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/control_classes.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"

namespace {

// Both answers are public fields, so a test can change the document's state between two calls to
// the same button.
class FakeDocument : public IPDE_PEDocument {
 public:
  // The answer is the part of the asked mask that is permitted, not a yes or no. With allowed set
  // to ~8u, a query for 8 yields 0 while a query for 12 still yields 4.
  DWORD IsAllowed(DWORD mask) override { return allowed & mask; }
  int GetModuleValue() override { return moduleValue; }
  DWORD allowed = 0xFFFFFFFF;
  int moduleValue = 0;
};

class FakeUIMgr : public IReader_UIMgr {
 public:
  int AddTaskPanelPageGroupButton(CFX_ByteString page, CFX_ByteString group,
                                  const PDE_ToolPaneButtonInfo* pInfo) override {
    EXPECT_EQ(page, "Pages");
    EXPECT_EQ(group, "Pages");
    // The struct is copied because the test reads it long after the registering call has returned.
    // From here on this fake is responsible for each copy's userData.
    buttons.push_back(*pInfo);
    return 1;
  }
  int ShowMessageBox(const FX_WCHAR* text, UINT, CFX_WideString, void*, PDE_Value, HWND) override {
    messages.push_back(text);
    return 6;
  }
  // Gives back the userData of every button that brought a release function. The fixture destroys
  // its host after TearDown, so these callbacks run once the module itself has been released.
  ~FakeUIMgr() override {
    for (const PDE_ToolPaneButtonInfo& info : buttons)
      if (info.release) info.release(info.userData);
  }
  std::vector<PDE_ToolPaneButtonInfo> buttons;
  std::vector<CFX_WideString> messages;
};

class FakeHost : public IPDE_App {
 public:
  IReader_UIMgr* GetUIMgr() override { return &uiMgr; }
  IPDE_PEDocument* GetActiveDocument() override { return pDoc; }
  // While the factory runs in SetUp, pModule is still null and a lookup finds nothing. Later
  // lookups find the module that SetUp stored.
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    return name == "PageDesign" ? pModule : nullptr;
  }
  CFX_WideString& LoadLangString(CFX_WideString& out, const char* section, UINT id) override {
    // Emptying first means an unknown section leaves an empty string instead of whatever the
    // caller's variable held before.
    out.Empty();
    if (platform::ResourceModule* pRes = platform::ResourceModule::Find(section))
      pRes->LoadString(id, &out);
    return out;
  }
  // Shows nothing: it records the item IDs and the position, then returns the preset choice as if
  // the user had picked it. Just the latest menu is kept, and a handle without a QMenu leaves
  // menuIds empty.
  int TrackAppPopupMenu(HMENU hMenu, int x, int y, int, HWND, PDE_PopupMenuCallback, UINT) override {
    menuIds.clear();
    QMenu* pMenu = platform::QMenuFromHMenu(hMenu);
    for (int i = 0; pMenu && i < platform::GetMenuItemCount(pMenu); ++i)
      menuIds.push_back(platform::GetMenuItemID(pMenu, i));
    menuAt = {x, y};
    return choice;
  }
  void WriteLog(CFX_WideString text) override { log.push_back(text.UTF8Encode().c_str()); }
  // Registering returns the new count as the handler's ID. The counter returns to 0 when each
  // registration has been matched by an unregistration, which the factory test uses to detect a
  // leftover handler.
  int RegisterAppEventHandler(IReader_AppEventHandler*) override { return ++handlers; }
  int UnregisterAppEventHandler(IReader_AppEventHandler*) override { return handlers--; }

  FakeUIMgr uiMgr;
  IPDE_PEDocument* pDoc = nullptr;
  IPDE_Module* pModule = nullptr;
  std::vector<UINT> menuIds;
  std::pair<int, int> menuAt;
  int choice = 0;
  int handlers = 0;
  std::vector<std::string> log;
};

class PageDesignModule : public testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so the tests may use host_.pModule
  // without checking it again. The buttons have to be loaded here because the tests reach them by
  // index.
  void SetUp() override {
    host_.pModule = CreatePageDesignModule(nullptr, &host_);
    ASSERT_NE(host_.pModule, nullptr);
    host_.pModule->LoadToolPaneButtons();
  }
  void TearDown() override {
    // The check lets a test release the module itself, provided it sets the pointer to null
    // afterwards.
    if (host_.pModule) host_.pModule->Release();
  }
  // Index 0 is the section label and 1 to 4 are the buttons in the order they were added. The at()
  // call throws on a button that was never added instead of reading past the vector.
  const PDE_ToolPaneButtonInfo& Button(int i) { return host_.uiMgr.buttons.at(static_cast<size_t>(i)); }

  FakeHost host_;
};

TEST_F(PageDesignModule, SectionAndButtonsInOrder) {
  ASSERT_EQ(host_.uiMgr.buttons.size(), 5u);
  EXPECT_EQ(Button(0).tooltip, u"Page Design");
  EXPECT_EQ(Button(0).nOption, -1);  // a label
  struct Row {
    const char* name;
    const char16_t* title;
    const char16_t* tooltip;
  };
  const Row rows[] = {{"Header and Footer", u"Header&&Footer", u"Edit Header and Footer"},
                      {"Background", u"Background", u"Edit Background"},
                      {"Watermark", u"Watermark", u"Edit Watermark"},
                      {"Bates Number", u"Bates Numbering", u"Edit Bates Numbering"}};
  for (int i = 0; i < 4; ++i) {
    const PDE_ToolPaneButtonInfo& b = Button(i + 1);
    EXPECT_EQ(b.name, rows[i].name);
    // The two texts are compared crosswise: the info's tooltip field carries the short caption and
    // its title field the longer "Edit ..." text. The doubled ampersand is how a Qt or Windows
    // caption shows a single one.
    EXPECT_EQ(b.tooltip, rows[i].title);
    EXPECT_EQ(b.title, rows[i].tooltip);
    EXPECT_EQ(b.nOption, 3);
    EXPECT_NE(b.pCallback2, nullptr);
    EXPECT_NE(b.release, nullptr);
  }
}

TEST_F(PageDesignModule, EnableStatesFollowTheDocument) {
  struct Case {
    const char* name;
    bool document;
    DWORD allowed;
    int moduleValue;
    bool editable;
  };
  // The first case shows that a missing document disables editing. The last two each spoil one
  // condition of the editable case: ~8u withdraws a single permission bit, and a module value of 1
  // disables the buttons although every bit is allowed.
  const Case cases[] = {{"no document", false, 0, 0, false},
                        {"editable document", true, 0xFFFFFFFF, 0, true},
                        {"content changes not allowed", true, ~8u, 0, false},
                        {"module value set", true, 0xFFFFFFFF, 1, false}};
  for (const Case& c : cases) {
    FakeDocument doc;
    doc.allowed = c.allowed;
    doc.moduleValue = c.moduleValue;
    host_.pDoc = c.document ? &doc : nullptr;
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(Button(i).enabled(Button(i).userData), c.editable ? 1 : 0) << c.name << " " << i;
    EXPECT_EQ(Button(4).enabled(Button(4).userData), 1) << c.name;  // Bates: always
  }
  // The last document was local to the loop and is gone, so the host must not keep its address
  // into TearDown.
  host_.pDoc = nullptr;
}

TEST_F(PageDesignModule, ElementMenusAndTheirCommands) {
  // The drop-down entry is stored in pCallback2 under a general type and must be cast back before
  // the call. The four numbers are left 10, top 20, right 110 and bottom 44, hence the expected
  // menu position (10, 44).
  const auto dropDown = [&](int button) {
    reinterpret_cast<PDE_DropDownProc>(Button(button).pCallback2)(Button(button).userData, 10, 20,
                                                                  110, 44);
  };
  // The choice is set before the menu opens because the fake returns it at once. Update on the
  // Background button leaves the trace line "AddBackGround".
  host_.choice = CPDE_PD_UIMgr::kUpdateCommand;
  dropDown(2);
  EXPECT_EQ(host_.menuIds, (std::vector<UINT>{3144, 3145, 3146}));
  EXPECT_EQ(host_.menuAt, std::make_pair(10, 44));  // the button's lower-left corner
  host_.choice = CPDE_PD_UIMgr::kRemoveCommand;
  dropDown(4);
  EXPECT_EQ(host_.menuIds, (std::vector<UINT>{3144, 3146}));  // Bates: no Update
  host_.choice = 0;  // closed
  dropDown(1);
  // This runs the button's own action without going through dropDown. Four actions thus leave
  // three log lines, since the closed menu before it wrote none.
  Button(3).execute(Button(3).userData);
  // Without a document the commands write their trace line and stop.
  EXPECT_EQ(host_.log, (std::vector<std::string>{"PageDesigner:AddBackGround",
                                                 "PageDesigner:RemoveBatesNumber",
                                                 "PageDesigner:AddWaterMark"}));
}

TEST_F(PageDesignModule, FactoryTwiceGivesOneModuleAndThePreviewClassLivesWithIt) {
  // The second call registers no further event handler and needs no Release of its own: the single
  // Release below removes both the handler and the control class.
  EXPECT_EQ(CreatePageDesignModule(nullptr, &host_), host_.pModule);
  EXPECT_TRUE(platform::IsControlClassRegistered(u"Dynamic Preview"));
  // Registering the class again succeeds and keeps it.
  EXPECT_TRUE(platform::RegisterControlClass(u"dynamic preview", nullptr));
  EXPECT_EQ(host_.handlers, 1);
  host_.pModule->Release();
  // Keeps TearDown from releasing the module a second time.
  host_.pModule = nullptr;
  EXPECT_FALSE(platform::IsControlClassRegistered(u"Dynamic Preview"));
  EXPECT_EQ(host_.handlers, 0);
}

TEST_F(PageDesignModule, RecordsAskTheModuleForFacesAndUnits) {
  // The queries below belong to the concrete class, not to the interface pointer the host holds.
  auto* pModule = dynamic_cast<CPDE_PageDesignModule*>(host_.pModule);
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(pModule->GetUnitType(), 1);
  EXPECT_TRUE(pModule->FindFaceName(u"Arial").IsEmpty());  // no toolbar service
  EXPECT_FALSE(pModule->IsWatermarkPreviewHidden());       // no settings store
}

}  // namespace

#include <QComboBox>

#include <cstdio>
#include <fstream>

#include "pagedesign/page_design_host.h"
#include "platform/ui/ScriptedModalService.h"

namespace {

TEST_F(PageDesignModule, ProfileCheckReportsAMissingFileAndDropsItsEntry) {
  auto* pModule = dynamic_cast<CPDE_PageDesignModule*>(host_.pModule);
  QComboBox combo;
  combo.addItems({"[None specified]", "Gone", "Kept"});
  combo.setCurrentIndex(1);
  const std::string path = testing::TempDir() + "pd_profile.xml";
  // A file left by an earlier run would make the first check find it, so it is removed before the
  // missing-file case.
  std::remove(path.c_str());
  const CFX_WideString wide = CFX_WideString::FromUTF8(path);
  EXPECT_FALSE(CheckProfileFile(pModule, &combo, 1, wide, {"WatermarkSettings"}));
  EXPECT_EQ(host_.uiMgr.messages,
            std::vector<CFX_WideString>{u"The source file you specified is no exist. Please try again."});
  // The entry at the checked index 1, "Gone", is taken out, which leaves two of three, and the
  // selection ends on entry 0.
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentIndex(), 0);

  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the next check reads it.
  std::ofstream(path) << "<WatermarkSettings version=\"8.0\"/>";
  EXPECT_TRUE(CheckProfileFile(pModule, &combo, 1, wide, {"WatermarkSettings"}));
  EXPECT_FALSE(CheckProfileFile(pModule, &combo, 1, wide, {"Watermark"}));  // inside a word
  EXPECT_EQ(host_.uiMgr.messages.size(), 1u);  // silent refusals
  EXPECT_EQ(combo.count(), 2);
  std::remove(path.c_str());
}

TEST(PageDesignFolders, BrowseForFolderKeepsThePathWhenCancelled) {
  platform::ScriptedModalService modal;
  // The service is set globally while the object is local to this test, so it has to be cleared
  // again at the end. Queued answers are used in order: the cancel first, then the folder.
  platform::SetModalService(&modal);
  CFX_WideString path = u"/unchanged";
  modal.QueueCancel();
  EXPECT_EQ(BrowseForFolder(u"Select Folder for Output Files", &path, nullptr), 0);
  EXPECT_EQ(path, u"/unchanged");
  modal.QueueFolder(u"/tmp/out");
  EXPECT_EQ(BrowseForFolder(u"Select Folder for Output Files", &path, nullptr), 1);
  EXPECT_EQ(path, u"/tmp/out");
  platform::SetModalService(nullptr);
}

}  // namespace
