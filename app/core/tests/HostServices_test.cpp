#include <gtest/gtest.h>

#include "api/IPDE_OCRConverter.h"

#include <cstring>
#include <string>
#include <vector>

#include "api/IJS_RuntimeFactory.h"
#include "api/IReader_AppEventHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "api/IReader_Theme.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "app/core/tests/core_test_env.h"
#include "app/core/url_services.h"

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

TEST_F(HostServicesTest, RestrictedMode_FollowsThePreferencesAndTheActiveDocument) {
  CPE_AppImpl app;
  CPE_Preferences& prefs = CPE_Preferences::Get();
  CPE_DocumentImpl doc(nullptr);
  doc.SetOptionFlag(1);
  struct Case {
    int restrict, exemptRms, exemptFlagged;
    bool withDoc;
    int expected;
  } cases[] = {
      {0, 1, 1, true, 0},   // off
      {2, 0, 0, true, 2},   // on, no exemption
      {2, 1, 0, true, 2},   // the document is not rights-managed
      {2, 1, 1, true, 0},   // a flagged document is exempt
      {2, 0, 1, true, 2},   // flagged alone exempts nothing
      {2, 1, 1, false, 2},  // no active document
  };
  for (const Case& c : cases) {
    prefs.m_nRestrictScripts = c.restrict;
    prefs.m_bRestrictExemptRMS = c.exemptRms;
    prefs.m_bRestrictExemptFlagged = c.exemptFlagged;
    app.SetActiveDocument(c.withDoc ? &doc : nullptr);
    EXPECT_EQ(app.GetCurrentPrintScale(), c.expected) << c.restrict << c.exemptRms << c.exemptFlagged << c.withDoc;
  }
  app.SetActiveDocument(nullptr);
  prefs.m_nRestrictScripts = 0;
  prefs.m_bRestrictExemptRMS = 0;
  prefs.m_bRestrictExemptFlagged = 0;
}

TEST_F(HostServicesTest, StoredValues_AndBusyCounter) {
  CPE_AppImpl app;
  EXPECT_EQ(app.GetOCRConverter(), nullptr);
  IPDE_OCRConverter converter;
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

TEST_F(HostServicesTest, StartupFlagFileSchemeAndTheEngineMemoryManager) {
  CPE_AppImpl app;
  // The start-up value is the preferences' option that "UseHilightType" keeps.
  CPE_Preferences::Get().m_nHilightType = 3;
  EXPECT_EQ(app.GetStartupFlag(), 3);
  CPE_Preferences::Get().m_nHilightType = 0;
  EXPECT_EQ(app.GetStartupFlag(), 0);
  // "file" addresses are the service a submission to a file URL reports.
  EXPECT_EQ(app.QueryFileScheme(), 4097);
  EXPECT_EQ(SubmitSchemeName(static_cast<int>(app.QueryFileScheme())), "File");
  EXPECT_EQ(ParseSubmitUrl(u"FILE:///tmp/x.fdf").nService, app.QueryFileScheme());

  // One manager, whoever hands it out; a block moves between its functions.
  struct PlainHost : IPDE_App {} plain;
  FXMEM_SystemMgr* pMgr = app.GetMemoryMgr();
  ASSERT_NE(pMgr, nullptr);
  EXPECT_EQ(plain.GetMemoryMgr(), pMgr);
  auto* pBlock = static_cast<char*>(pMgr->Alloc(pMgr, 4));
  ASSERT_NE(pBlock, nullptr);
  std::memcpy(pBlock, "abc", 4);
  pBlock = static_cast<char*>(pMgr->Realloc(pMgr, pBlock, 1 << 20));
  ASSERT_NE(pBlock, nullptr);
  EXPECT_STREQ(pBlock, "abc");
  pMgr->Free(pMgr, pBlock);
  EXPECT_EQ(pMgr->Alloc(pMgr, 0), nullptr);
  EXPECT_EQ(pMgr->Realloc(pMgr, pMgr->Alloc(pMgr, 8), 0), nullptr);  // freed
  pMgr->Free(pMgr, nullptr);
}

TEST_F(HostServicesTest, FixedAnswers_TheHostOverridesTheInterfaceDefaults) {
  CPE_AppImpl host;
  struct PlainHost : IPDE_App {} plain;
  IPDE_App* pHost = &host;
  IPDE_App* pPlain = &plain;
  const CFX_WideString path(u"/tmp/notes.txt");
  // A launch a document asks for is taken by the host without starting
  // anything; a host without the override does not take it.
  EXPECT_EQ(pHost->Reserved161(path, CFX_WideString(), CFX_WideString(), 1), 1);
  EXPECT_EQ(pPlain->Reserved161(path, CFX_WideString(), CFX_WideString(), 1), 0);
  struct Row { int host; int plain; } rows[] = {
      {pHost->Reserved10(), pPlain->Reserved10()},
      {pHost->Reserved107(), pPlain->Reserved107()},
      {pHost->Reserved137(), pPlain->Reserved137()},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.host, 1);
    EXPECT_EQ(row.plain, 0);
  }
  EXPECT_EQ(host.Reserved240(), 0);
  EXPECT_EQ(host.Reserved241(), 1);
  EXPECT_EQ(pHost->IsRibbonMode(), 0);
}

class FileOpeningListener : public IReader_AppEventHandler {
 public:
  void OnFileOpening(CFX_WideString addonName) override { names.push_back(addonName.UTF8Encode().c_str()); }
  std::vector<std::string> names;
};

void CountCall(void* pData) { ++*static_cast<int*>(pData); }

TEST_F(HostServicesTest, AddonRequests_TheFirstOfANameRunsAndEmptyNamesAreIgnored) {
  CPE_AppImpl app;
  FileOpeningListener listener;
  app.RegisterAppEventHandler(&listener);
  int empty = 0, first = 0, second = 0;
  app.RequestAddon("", CountCall, &empty);
  EXPECT_TRUE(listener.names.empty());
  EXPECT_EQ(app.FindAddonRequest(""), nullptr);
  EXPECT_EQ(app.RunAddonRequest(""), 0);

  app.RequestAddon("OCR", CountCall, &first);
  app.RequestAddon("OCR", CountCall, &second);
  app.RequestAddon("FileOpen", nullptr, nullptr);
  EXPECT_EQ(listener.names, (std::vector<std::string>{"OCR", "OCR", "FileOpen"}));
  ASSERT_NE(app.FindAddonRequest("OCR"), nullptr);
  EXPECT_EQ(app.FindAddonRequest("OCR")->pData, &first);
  EXPECT_EQ(app.RunAddonRequest("OCR"), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(app.RunAddonRequest("FileOpen"), 0);  // recorded without a callback
  EXPECT_EQ(app.RunAddonRequest("ocr"), 0);       // names compare exactly
  EXPECT_EQ(empty, 0);
  app.UnregisterAppEventHandler(&listener);
}

TEST_F(HostServicesTest, LanguageNumber_IsTheLanguageTheProgramRunsIn) {
  CPE_AppImpl app;
  SetLanguageId(13);
  // The setting changed behind the program's back (another instance, a new
  // choice that waits for a restart) does not change the running language.
  app.GetRegistryManager()->WriteString(u"CmnSettings\\Lan", u"lang_id", u"10");
  EXPECT_EQ(app.GetLanguageId(), 13);
  int nId = 0;
  app.GetLanguageIdTo(nId);
  EXPECT_EQ(nId, 13);
  CFX_WideString text(u"1.5");
  app.ConvertDecimalSeparator(text, 0);
  EXPECT_EQ(text, u"1,5");
  SetLanguageId(0);
}

// The shared routines reach the one host: its decimal separator and its theme.
TEST_F(HostServicesTest, SharedRoutines_GoThroughTheHost) {
  struct Theme : IReader_Theme {
    COLORREF GetBackground(HWND) override { return 0x907948; }
  };
  struct UIMgr : IReader_UIMgr {
    Theme theme;
    IReader_Theme* GetTheme() override { return &theme; }
  };
  CFX_WideString text(u"1.5");
  LocalizeNumberText(text, 0);  // no host: unchanged
  EXPECT_EQ(text, u"1.5");
  EXPECT_EQ(GetThemeBackground(nullptr), 0u);

  CPE_AppImpl app(std::make_unique<UIMgr>());
  SetHostApp(&app);
  SetLanguageId(15);
  LocalizeNumberText(text, 0);
  EXPECT_EQ(text, u"1,5");
  CFX_WideString typed(u"2,25");
  LocalizeNumberText(typed, 1);
  EXPECT_EQ(typed, u"2.25");
  EXPECT_EQ(GetThemeBackground(nullptr), 0x907948u);
  SetLanguageId(0);
  SetHostApp(nullptr);
}

}  // namespace
