#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocViewEventHandler.h"
#include "api/IReader_MousePtHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/tests/core_test_env.h"

namespace {

std::vector<std::string> g_calls;

class RecordingTool : public IPDE_Tool {
 public:
  explicit RecordingTool(const char* name) : m_Name(name) {}
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = m_Name;
    return name;
  }
  void OnActivate(int nActivation) override {
    g_calls.push_back(m_Name + ".activate(" + std::to_string(nActivation) + ")");
  }
  void OnDeactivate() override { g_calls.push_back(m_Name + ".deactivate"); }
  int IsEnabled() override { return 1; }
  IReader_MousePtHandler* GetMousePtHandlerMgr() override { return m_pHandler; }
  IReader_MousePtHandler* m_pHandler = nullptr;

 private:
  std::string m_Name;
};

class RecordingDoc : public IPDE_PEDocument {
 public:
  void ClearSelection(int bFlag) override {
    g_calls.push_back("doc.clear(" + std::to_string(bFlag) + ")");
  }
};

class ToolWatcher : public IReader_AppEventHandler {
 public:
  void OnActiveToolChanged(IPDE_Tool* pOld, IPDE_Tool* pNew) override {
    CFX_ByteString a, b;
    if (pOld)
      pOld->GetName(a);
    pNew->GetName(b);
    g_calls.push_back(std::string("changed ") + a.c_str() + "->" + b.c_str());
  }
};

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.LoadModules();
    app_.RegisterAppEventHandler(&watcher_);
    g_calls.clear();
  }

  fvtest::CoreTestEnv env_;
  CPE_AppImpl app_;
  ToolWatcher watcher_;
};

TEST_F(ToolsTest, Switch_ClearsSelectionDeactivatesActivatesThenRaises) {
  RecordingTool hand("Hand2"), other("Other");
  app_.RegisterTool(&hand);
  app_.RegisterTool(&other);
  app_.SetCurrentTool(&hand, 0, 0);
  RecordingDoc doc;
  app_.SetActiveDocument(&doc);
  g_calls.clear();

  app_.SetCurrentTool(&other, 7, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"doc.clear(1)", "Hand2.deactivate",
                                               "Other.activate(7)", "changed Hand2->Other"}));
  EXPECT_EQ(app_.GetCurrentTool(), &other);
  EXPECT_EQ(app_.GetPreviousTool(), &hand);

  g_calls.clear();
  app_.SetCurrentTool(&other, 1, 0);
  EXPECT_TRUE(g_calls.empty());
  app_.SetCurrentTool(nullptr, 1, 0);
  EXPECT_EQ(app_.GetCurrentTool(), &other);
}

TEST_F(ToolsTest, Switch_WithoutDocumentClearsNothing) {
  RecordingTool other("Other");
  app_.RegisterTool(&other);
  app_.SetCurrentTool(&other, 0, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Other.activate(0)", "changed Hand->Other"}));
  EXPECT_EQ(app_.IsHandToolActive(), 0);
}

TEST_F(ToolsTest, PostedSwitch_WaitsForTheFrame) {
  RecordingTool other("Other");
  app_.RegisterTool(&other);
  IPDE_Tool* hand = app_.GetCurrentTool();
  app_.SetCurrentTool(&other, 3, 1);
  EXPECT_EQ(app_.GetCurrentTool(), hand);
  app_.RunPostedToolSwitches();
  EXPECT_EQ(app_.GetCurrentTool(), &other);

  std::vector<std::pair<IPDE_Tool*, int>> posted;
  app_.SetToolSwitchPoster([&](IPDE_Tool* t, int a) { posted.emplace_back(t, a); });
  app_.SetCurrentTool(hand, 2, 1);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(app_.GetCurrentTool(), &other);
  app_.OnToolSwitchMessage(posted[0].first, posted[0].second);
  EXPECT_EQ(app_.GetCurrentTool(), hand);
}

TEST_F(ToolsTest, ByName_FirstRegisteredWinsAndUnknownChangesNothing) {
  RecordingTool first("Twin"), second("Twin");
  app_.RegisterTool(&first);
  app_.RegisterTool(&second);
  EXPECT_EQ(app_.GetToolByName("Twin"), &first);
  EXPECT_EQ(app_.GetToolByName(nullptr), nullptr);
  app_.SetCurrentToolByName("Nothing", 0);
  EXPECT_EQ(app_.IsHandToolActive(), 1);
  app_.SetCurrentToolByName("Twin", 0);
  EXPECT_EQ(app_.GetCurrentTool(), &first);
}

class AnsweringHook : public IReader_DocViewEventHandler {
 public:
  int OnLButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override {
    g_calls.push_back("hook");
    return 1;
  }
};
class RecordingPointHandler : public IReader_MousePtHandler {
 public:
  int OnLButtonDown(IPDE_PageView*, void*, UINT, const PDE_Point&) override {
    g_calls.push_back("point");
    return 5;
  }
};

TEST_F(ToolsTest, InputRouting_HooksAnswerAndPointHandlersNeedAnObject) {
  PDE_Point pt{10, 20};
  auto* pageView = reinterpret_cast<IPDE_PageView*>(&pt);
  EXPECT_EQ(app_.RaiseDocViewLButtonDown(pageView, 0, pt), 0);
  AnsweringHook hook;
  app_.RegisterDocViewEventHandler(&hook);
  EXPECT_EQ(app_.RaiseDocViewLButtonDown(pageView, 0, pt), 1);

  RecordingTool tool("Other");
  RecordingPointHandler handler;
  tool.m_pHandler = &handler;
  app_.RegisterTool(&tool);
  app_.SetCurrentTool(&tool, 0, 0);
  int object = 0;
  EXPECT_EQ(app_.DispatchMousePoint(pageView, nullptr, 0, pt), 0);
  EXPECT_EQ(app_.DispatchMousePoint(pageView, &object, 0, pt), 5);
  EXPECT_EQ(g_calls.back(), "point");
}

}  // namespace
