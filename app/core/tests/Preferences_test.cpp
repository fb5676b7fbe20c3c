/*
 * Checks how the preferences travel to the registry store and back. The store holds texts under
 * section and value names; SaveAll writes them from a CPE_Preferences object and LoadAll converts
 * them back, keeping the defaults where nothing is stored. The tests fill the store through
 * SaveAll or by writing raw texts, then look at the loaded fields or the stored texts. The
 * registry names must be set before an application object is made, which SetUp does for each test.
 */
#include <gtest/gtest.h>

#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/tests/core_test_env.h"
#include "platform/registry/registry.h"

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppRegistryNames(u"Corvalis", u"Folivane"); }

  CFX_WideString Stored(const FX_WCHAR* section, const FX_WCHAR* name) {
    CPE_AppImpl app;
    CFX_WideString text;
    app.GetRegistryManager()->GetString(text, section, name, u"<none>");
    return text;
  }

  fvtest::CoreTestEnv env_;
};

TEST_F(PreferencesTest, FirstStart_KeepsDefaults) {
  CPE_AppImpl app;
  CPE_Preferences prefs;
  prefs.LoadAll(app.GetRegistryManager(), &app);
  EXPECT_EQ(prefs.m_nTabWidth, 150);
  EXPECT_EQ(prefs.m_nPageBackClr, 16777215);
  EXPECT_DOUBLE_EQ(prefs.m_dDefaultZoom, 1.0);
  EXPECT_EQ(prefs.m_nUnitType, 1);  // language id 0 means inches
  EXPECT_EQ(prefs.m_bEnableJS, 1);
  EXPECT_EQ(prefs.m_nReadMode, 2);
}

TEST_F(PreferencesTest, Restart_AFreshHostReadsWhatTheFirstWrote) {
  {
    CPE_AppImpl app;
    CPE_Preferences prefs;
    prefs.m_nTabWidth = 222;
    prefs.m_nHilightType = 3;
    prefs.m_dDefaultZoom = 1.5;
    prefs.m_nPageForeClr = 255;
    prefs.m_wsOpenFolder = u"/home/u/Docs";
    prefs.m_bEnableJS = 0;
    prefs.m_nUnitType = 4;
    // The session list is read back only with this switch on; the test of rewritten groups stores
    // an entry without it and loads an empty list.
    prefs.m_bLastSession = 1;
    CPE_LastSessionItem item;
    item.nOrdinal = 1;
    item.nPage = 7;
    item.top[0] = 9;
    item.wsFileName = u"/tmp/a.pdf";
    prefs.m_LastSession.push_back(item);
    // The item is reused, so the second entry also carries page 7 and top 9; only ordinal and file
    // name differ.
    item.nOrdinal = 2;
    item.wsFileName = u"/tmp/b.pdf";
    prefs.m_LastSession.push_back(item);
    prefs.m_wsActiveDocName = u"/tmp/b.pdf";
    prefs.SaveAll(app.GetRegistryManager(), &app);
  }
  // The block above has already destroyed the first host. Closing the hives as well makes the
  // reads below start from what was stored.
  platform::RegCloseHives();
  // Fractions are stored with six decimals, so 1.5 becomes "1.500000".
  EXPECT_EQ(Stored(u"Settings\\ShowState", u"DefaultZoom"), u"1.500000");
  EXPECT_EQ(Stored(u"Settings\\ShowState", u"UseHilightType"), u"3");
  EXPECT_EQ(Stored(u"Settings\\Commn", u"FirstRun"), u"0");
  EXPECT_EQ(Stored(u"Settings\\Commn", u"LastTool"), u"<none>");  // no tool was current

  CPE_AppImpl app;
  CPE_Preferences prefs;
  prefs.LoadAll(app.GetRegistryManager(), &app);
  EXPECT_EQ(prefs.m_nTabWidth, 222);
  EXPECT_EQ(prefs.m_nHilightType, 3);
  EXPECT_DOUBLE_EQ(prefs.m_dDefaultZoom, 1.5);
  EXPECT_EQ(prefs.m_nPageForeClr, 255);
  EXPECT_EQ(prefs.m_wsOpenFolder, u"/home/u/Docs");
  EXPECT_EQ(prefs.m_bEnableJS, 0);
  EXPECT_EQ(prefs.m_nUnitType, 4);
  ASSERT_EQ(prefs.m_LastSession.size(), 2u);
  EXPECT_EQ(prefs.m_LastSession[1].wsFileName, u"/tmp/b.pdf");
  EXPECT_EQ(prefs.m_LastSession[0].nPage, 7);
  EXPECT_EQ(prefs.m_LastSession[0].top[0], 9);
  EXPECT_EQ(prefs.m_wsActiveDocName, u"/tmp/b.pdf");
}

TEST_F(PreferencesTest, Save_RewritesGroupsWhole) {
  CPE_AppImpl app;
  IReader_RegistryManager* store = app.GetRegistryManager();
  // Leftovers for LoadAll and SaveAll to deal with: a value in two groups that disagree, an
  // unknown name, an empty text and a session entry.
  store->WriteString(u"Settings\\Commn", u"PrintAsImages", u"0");
  store->WriteString(u"Settings\\Print", u"UseGraphicsPrintAsImages", u"1");
  store->WriteString(u"Settings\\IE", u"Old", u"1");
  store->WriteString(u"Settings\\LevState", u"PageBackClr", u"");
  store->WriteString(u"Settings\\History\\LastSession\\0001", u"FileName", u"/x.pdf");
  // Makes a tool current, so that SaveAll has a LastTool to write; without it the value stays
  // absent, as in the restart test.
  app.LoadModules();

  CPE_Preferences prefs;
  prefs.LoadAll(store, &app);
  EXPECT_EQ(prefs.m_bPrintAsImages, 1);          // the Print group is read later
  EXPECT_EQ(prefs.m_nPageBackClr, 16777215);     // an empty text keeps the default
  EXPECT_TRUE(prefs.m_LastSession.empty());      // "LastSession" is 0
  prefs.SaveAll(store, &app);

  CFX_WideString text;
  // Saving clears a group before writing it, so PrintAsImages, which is now kept only under Print,
  // disappears from here.
  EXPECT_EQ(store->GetString(text, u"Settings\\Commn", u"PrintAsImages", u"<none>"), u"<none>");
  EXPECT_EQ(store->GetString(text, u"Settings\\Commn", u"LastTool", nullptr), u"Hand");
  EXPECT_EQ(store->GetString(text, u"Settings\\Commn", u"DPI_SNAPSHOT_CMMN", nullptr), u"72");
  EXPECT_EQ(store->CountValues(u"Settings\\IE"), 0);
  EXPECT_EQ(store->CountSubKeys(u"Settings\\History\\LastSession"), 0);
  app.ReleaseAll();
}

TEST_F(PreferencesTest, NumberTexts_ConvertLikeTheCRuntime) {
  CPE_AppImpl app;
  IReader_RegistryManager* store = app.GetRegistryManager();
  // Leading blanks are skipped and reading stops at the first character that is no digit, so this
  // gives 42. A text without digits gives 0, unlike an empty text, which keeps the default.
  store->WriteString(u"Settings\\Commn", u"TabWidth", u"  42px");
  store->WriteString(u"Settings\\Commn", u"MenuRow", u"abc");
  store->WriteString(u"Settings\\ReadState", u"PageCount", u"-7");
  CPE_Preferences prefs;
  prefs.LoadAll(store, &app);
  EXPECT_EQ(prefs.m_nTabWidth, 42);
  EXPECT_EQ(prefs.m_nMenuRow, 0);
  EXPECT_EQ(prefs.m_nReadPageCount, -7);
}

}  // namespace
