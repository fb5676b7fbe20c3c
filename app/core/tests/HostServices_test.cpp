#include <gtest/gtest.h>

#include "api/IJS_RuntimeFactory.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/tests/core_test_env.h"

namespace {

class FakeFactory : public IJS_RuntimeFactory {
 public:
  IJS_Runtime* NewJSRuntime(IPDE_App* pApp, PDE_Value, PDE_Value, IPDE_PEDocument* pDoc) override {
    ++m_nCreated;
    m_pApp = pApp;
    m_pDoc = pDoc;
    return reinterpret_cast<IJS_Runtime*>(&m_nCreated);
  }
  void DeleteJSRuntime(IJS_Runtime*) override { ++m_nDeleted; }
  void Release() override { ++m_nReleased; }

  int m_nCreated = 0;
  int m_nDeleted = 0;
  int m_nReleased = 0;
  IPDE_App* m_pApp = nullptr;
  IPDE_PEDocument* m_pDoc = reinterpret_cast<IPDE_PEDocument*>(1);
};

class HostServicesTest : public ::testing::Test {
 protected:
  fvtest::CoreTestEnv env_;
};

TEST_F(HostServicesTest, ScriptRuntime_OnlyWhenEnabledAndMadeOnce) {
  FakeFactory factory;
  CPE_AppImpl app;
  app.SetServiceFactory(&factory);
  CPE_Preferences::Get().m_bEnableJS = 0;
  EXPECT_EQ(app.GetServiceIfEnabled(), nullptr);
  EXPECT_EQ(factory.m_nCreated, 0);

  IJS_Runtime* runtime = app.GetService();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(factory.m_pApp, &app);
  EXPECT_EQ(factory.m_pDoc, nullptr);
  CPE_Preferences::Get().m_bEnableJS = 1;
  EXPECT_EQ(app.GetServiceIfEnabled(), runtime);
  EXPECT_EQ(factory.m_nCreated, 1);

  app.LoadModules();
  app.ReleaseAll();
  EXPECT_EQ(factory.m_nDeleted, 1);
  EXPECT_EQ(factory.m_nReleased, 1);
  EXPECT_EQ(app.GetServiceFactory(), nullptr);
}

TEST_F(HostServicesTest, StoredValues_AndBusyCounter) {
  CPE_AppImpl app;
  EXPECT_EQ(app.GetOCRConverter(), nullptr);
  int converter = 0;
  app.SetOCRConverter(&converter);
  EXPECT_EQ(app.GetOCRConverter(), &converter);
  EXPECT_FALSE(app.IsBusy());
  app.BeginBusy();
  app.BeginBusy();
  app.EndBusy();
  EXPECT_TRUE(app.IsBusy());
  app.EndBusy();
  EXPECT_FALSE(app.IsBusy());
  CFX_ByteString name;
  EXPECT_EQ(app.GetAppName(name), "Folivane");
  EXPECT_EQ(app.GetEditionName(name), "Enterprise");
  EXPECT_NE(app.GetRegistryManager(), nullptr);
  EXPECT_NE(app.GetUIMgr(), nullptr);
}

}  // namespace
