#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_DocEventHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/module_table.h"
#include "app/core/tests/core_test_env.h"

namespace {

// What the fake modules saw, by module name.
struct ModuleLog {
  std::map<std::string, int> loadUI;
  std::map<std::string, int> toolPane;
  std::map<std::string, int> released;
  std::vector<std::string> created;
};
ModuleLog g_log;

class FakeModule : public IPDE_Module {
 public:
  explicit FakeModule(std::string name) : m_Name(std::move(name)) {}
  int Initialize(HINSTANCE, IPDE_App*) override { return 1; }
  void Release() override {
    ++g_log.released[m_Name];
    delete this;
  }
  CFX_ByteString GetName() override { return CFX_ByteString(m_Name.c_str()); }
  void LoadUI() override { ++g_log.loadUI[m_Name]; }
  void LoadToolPaneButtons() override { ++g_log.toolPane[m_Name]; }

 private:
  std::string m_Name;
};

template <int I>
IPDE_Module* MakeFake(HINSTANCE, IPDE_App*) {
  std::string name = GetModuleTableEntries()[I].name;
  g_log.created.push_back(name);
  return new FakeModule(name);
}

IPDE_Module* RefuseToLoad(HINSTANCE, IPDE_App*) { return nullptr; }

template <int... I>
void InstallAll(std::integer_sequence<int, I...>) {
  (SetModuleFactory(GetModuleTableEntries()[I].name, &MakeFake<I>), ...);
}

class HostModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = ModuleLog();
    InstallAll(std::make_integer_sequence<int, kModuleTableSize>());
  }
  fvtest::CoreTestEnv env_;
};

TEST_F(HostModulesTest, LoadModules_CreatesInTableOrderAndFindsByExactName) {
  CPE_AppImpl app;
  app.LoadModules();
  ASSERT_EQ(g_log.created.size(), 25u);
  for (int i = 0; i < kModuleTableSize; ++i) {
    const char* name = GetModuleTableEntries()[i].name;
    EXPECT_EQ(g_log.created[static_cast<size_t>(i)], name);
    ASSERT_NE(app.GetModuleByName(name), nullptr) << name;
    EXPECT_EQ(app.GetModuleNames()[static_cast<size_t>(i)], name);
  }
  EXPECT_EQ(g_log.created[17], "Select Text");
  EXPECT_EQ(g_log.created[14], "qle_drawingannot");

  const char* misses[] = {"select text", "SelectText", "Select Text ", "QLE_DrawingAnnot",
                          "Undo ", " Undo", ""};
  for (const char* name : misses)
    EXPECT_EQ(app.GetModuleByName(name), nullptr) << "'" << name << "'";
  app.ReleaseAll();
}

TEST_F(HostModulesTest, NullFactory_LeavesTheModuleOutOfEveryPass) {
  SetModuleFactory("Signature", &RefuseToLoad);
  SetModuleFactory("Undo", nullptr);
  CPE_AppImpl app;
  app.LoadModules();
  EXPECT_EQ(app.GetModuleNames().size(), 23u);
  EXPECT_EQ(app.GetModuleByName("Signature"), nullptr);
  EXPECT_EQ(app.GetModuleByName("Undo"), nullptr);

  app.LoadModuleUI();
  app.LoadModuleToolPaneButtons();
  app.LoadModuleToolPaneButtons();
  EXPECT_EQ(g_log.loadUI.size(), 23u);
  EXPECT_EQ(g_log.loadUI.count("Signature"), 0u);
  for (const auto& entry : g_log.toolPane)
    EXPECT_EQ(entry.second, 2) << entry.first;

  app.ReleaseAll();
  EXPECT_EQ(g_log.released.size(), 23u);
}

TEST_F(HostModulesTest, ReleaseAllTwice_ReleasesEachModuleOnce) {
  {
    CPE_AppImpl app;
    app.LoadModules();
    EXPECT_EQ(app.IsModulesLoaded(), 1);
    app.ReleaseAll();
    app.ReleaseAll();
    EXPECT_EQ(app.IsModulesLoaded(), 0);
    EXPECT_EQ(app.GetModuleByName("Undo"), nullptr);
    EXPECT_EQ(app.GetCurrentTool(), nullptr);
  }
  ASSERT_EQ(g_log.released.size(), 25u);
  for (const auto& entry : g_log.released)
    EXPECT_EQ(entry.second, 1) << entry.first;
}

TEST_F(HostModulesTest, SecondModuleWithTakenName_IsReleasedAndNotListed) {
  ClearModuleFactories();
  SetModuleFactory("Undo", &MakeFake<2>);
  SetModuleFactory("Clipboard", &MakeFake<2>);  // answers "Undo" as well
  CPE_AppImpl app;
  app.LoadModules();
  EXPECT_EQ(app.GetModuleNames().size(), 1u);
  app.LoadModuleUI();
  EXPECT_EQ(g_log.loadUI["Undo"], 1);
  EXPECT_EQ(g_log.released["Undo"], 1);  // the refused second one
  app.ReleaseAll();
  EXPECT_EQ(g_log.released["Undo"], 2);
}

TEST_F(HostModulesTest, BuiltInTools_ComeFirstAndHandIsCurrent) {
  ClearModuleFactories();
  CPE_AppImpl app;
  app.LoadModules();
  ASSERT_EQ(app.CountTools(), 2);
  CFX_ByteString name;
  EXPECT_EQ(app.GetTool(0)->GetName(name), "Hand");
  EXPECT_EQ(app.GetTool(1)->GetName(name), "Marquee Zoom");
  EXPECT_EQ(app.GetCurrentTool(), app.GetTool(0));
  EXPECT_EQ(app.IsHandToolActive(), 1);
  EXPECT_EQ(app.GetTool(2), nullptr);
  EXPECT_EQ(app.GetTool(-1), nullptr);
  EXPECT_NE(app.GetMousePtHandler("TextLink"), nullptr);
  EXPECT_NE(app.GetMousePtHandler("GuidesLine"), nullptr);
  EXPECT_EQ(app.GetTool(0)->GetMousePtHandlerMgr(),
            app.GetMousePtHandler("Annotation&TextLink&GuidesLine"));
  app.ReleaseAll();
}

class DisabledTool : public IPDE_Tool {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "Annot";
    return name;
  }
  int IsEnabled() override { return 0; }
};

TEST_F(HostModulesTest, SetActiveDocument_FallsBackToHandWhenToolIsDisabled) {
  ClearModuleFactories();
  CPE_AppImpl app;
  app.LoadModules();
  DisabledTool tool;
  app.RegisterTool(&tool);
  app.SetCurrentTool(&tool, 0, 0);
  app.SetActiveDocument(nullptr);
  EXPECT_EQ(app.GetCurrentTool(), &tool);
  IPDE_PEDocument doc;
  app.SetActiveDocument(&doc);
  EXPECT_EQ(app.GetActiveDocument(), &doc);
  EXPECT_EQ(app.IsHandToolActive(), 1);
  app.ReleaseAll();
}

}  // namespace
