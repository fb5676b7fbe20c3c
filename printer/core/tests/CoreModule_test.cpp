/*
 * Checks the core module's plugin list, its modified flag, its font name table, its path mapping,
 * and the start-up and release of the one global instance. Most tests build a CFXC_CoreModule
 * directly, while the lifetime test goes through CreateCoreModule and Release and so touches
 * process-wide state. Fake plugins write their calls to a shared log, and a fake sheet and a
 * window map hook bump counters, so order and lifetime can be compared afterwards. A test that
 * sets framework hooks has to clear them again, because they outlast the module.
 */
#include "printer/core/CFXC_CoreModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/IFXC_Language.h"
#include "printer/core/IFXC_PluginModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/settings_store.h"
#include "printer/core/tests/private_folders.h"

namespace {

// Call log shared by the fake plugins, in call order. The fixture empties it before each of its
// tests; the lifetime test has no fixture and empties it itself.
std::vector<std::string> g_Calls;

// Logs "name.method" for each call and deletes nothing in Release, so instances can live on a
// test's stack.
class FakePlugin : public IFXC_PluginModule {
 public:
  FakePlugin(std::string name, int storeResult) : m_Name(std::move(name)), m_Store(storeResult) {}
  void Release() override { g_Calls.push_back(m_Name + ".Release"); }
  void LoadDefaults() override { g_Calls.push_back(m_Name + ".LoadDefaults"); }
  int StoreDefaults() override {
    g_Calls.push_back(m_Name + ".StoreDefaults");
    return m_Store;
  }

 private:
  std::string m_Name;
  int m_Store;
};

class CoreModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_Calls.clear(); }
  // Declared before m_Core, so the folders are built before the module and torn down after it.
  printer_test::PrivateFolders m_Folders;
  CFXC_CoreModule m_Core;
};

TEST_F(CoreModuleTest, Plugins_AreWalkedInRegistrationOrder) {
  // Positions count from 1; 0 means there is no plugin, both for an empty list and after the last
  // one.
  EXPECT_EQ(m_Core.GetFirstPluginPosition(), 0);
  EXPECT_EQ(m_Core.StoreDefaults(), 0);

  // The 0 in the middle shows that a plugin answering 0 does not stop the walk. The total answer
  // of 7 is also what the last plugin gives, and not the sum, which would be 8.
  FakePlugin general("general", 1), watermark("watermark", 0), security("security", 7);
  m_Core.AddPlugin(&general);
  m_Core.AddPlugin(&watermark);
  m_Core.AddPlugin(&security);
  int position = m_Core.GetFirstPluginPosition();
  EXPECT_EQ(position, 1);
  // GetNextPlugin returns the plugin at the position and moves the caller's variable on: 1, 2, 3,
  // then 0 at the end.
  EXPECT_EQ(m_Core.GetNextPlugin(position), &general);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(m_Core.GetNextPlugin(position), &watermark);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(m_Core.GetNextPlugin(position), &security);
  EXPECT_EQ(position, 0);

  EXPECT_EQ(m_Core.StoreDefaults(), 7);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"general.StoreDefaults", "watermark.StoreDefaults",
                                               "security.StoreDefaults"}));
}

TEST_F(CoreModuleTest, CommitSettings_ReloadsOnlyWhenModified) {
  FakePlugin general("general", 1), security("security", 1);
  m_Core.AddPlugin(&general);
  m_Core.AddPlugin(&security);
  // The flag is already set before any SetModified, so the first commit loads the defaults.
  EXPECT_TRUE(m_Core.IsModified());
  m_Core.CommitSettings();
  EXPECT_FALSE(m_Core.IsModified());
  // Nothing has changed since the last commit, so this one adds no calls: three commits give two
  // rounds of LoadDefaults.
  m_Core.CommitSettings();
  m_Core.SetModified();
  m_Core.CommitSettings();
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"general.LoadDefaults", "security.LoadDefaults",
                                               "general.LoadDefaults", "security.LoadDefaults"}));
}

TEST_F(CoreModuleTest, PrinterContext_IsCreatedZeroedAndKept) {
  FXC_PRINTER_CONTEXT* context = m_Core.GetPrinterContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->hOwnPrinter, nullptr);
  EXPECT_EQ(context->bSaveAsDefault, 0);
  EXPECT_EQ(context->szPrinterName[0], 0);
  EXPECT_EQ(m_Core.GetPrinterContext(), context);
}

TEST(FontNameTable, LocalizedFamilyGivesOnePairWithItsPostScriptName) {
  printer_test::PrivateFolders folders;
  CFXC_CoreModule core;
  // A leading space marks a PostScript name that belongs to the family name after it. " XPS" and
  // "X" form one pair, and "Arial" alone serves as its own PostScript name. The second "X" adds no
  // row, nor does " Trailing", which has no family after it, so eight names give four rows.
  core.BuildFontNames({" XPS", "X", "Arial", " TimesNewRomanPSMT", "Times New Roman", "X",
                       "DejaVu Sans Mono", " Trailing"});
  const FXC_FONT_NAME_TABLE& table = *core.GetFontNames();
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].familyName, u"X");
  EXPECT_EQ(table[0].postScriptName, u"XPS");
  EXPECT_EQ(table[1].postScriptName, u"Arial");
  EXPECT_EQ(table[2].postScriptName, u"TimesNewRomanPSMT");

  struct Case {
    const char16_t* face;
    const char16_t* postScript;
  } postScript[] = {{u"X", u"XPS"},
                    {u"Times New Roman", u"TimesNewRomanPSMT"},
                    {u"Times", u"TimesNewRomanPSMT"},       // part of a family name
                    {u"Arial Narrow", u"Arial"},            // contains a family name
                    {u"Courier", u""}};
  for (const Case& c : postScript) {
    // Starts non-empty to show that a failed search clears the output, as "Courier" expects.
    CFX_WideString out(u"stale");
    core.FindPostScriptName(&out, c.face);
    EXPECT_EQ(out, CFX_WideString(c.postScript));
  }
  // The names that hit differ from their table entry only in spaces and hyphens: "X P-S" finds the
  // row whose PostScript name is "XPS".
  struct Family {
    const char16_t* name;
    const char16_t* family;
  } families[] = {{u"X P-S", u"X"},
                  {u"TimesNewRoman-PSMT", u"Times New Roman"},
                  {u"DejaVuSans-Mono", u"DejaVu Sans Mono"},
                  {u"Helvetica", u""}};
  for (const Family& f : families) {
    CFX_WideString out(u"stale");
    core.FindFamilyName(&out, f.name);
    EXPECT_EQ(out, CFX_WideString(f.family));
  }
}

TEST(FontNameTable, InstalledFontsComeFromTheEngine) {
  printer_test::PrivateFolders folders;
  CFXC_CoreModule core;
  const FXC_FONT_NAME_TABLE* table = core.GetFontNames();
  ASSERT_NE(table, nullptr);
  CFX_WideString family;
  core.FindFamilyName(&family, u"LiberationSans");
  // The fonts depend on the machine, so only the check for a non-null table is made everywhere.
  if (family.IsEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
  EXPECT_EQ(family, u"Liberation Sans");
  CFX_WideString postScript;
  core.FindPostScriptName(&postScript, u"Liberation Sans");
  EXPECT_EQ(postScript, u"LiberationSans");
}

TEST(VirtualizedPath, DrivePathsMapAndOthersDoNot) {
  printer_test::PrivateFolders folders;
  CFXC_CoreModule core;
  CFX_WideString out(u"unchanged");
  // The drive's colon is dropped and its letter becomes a folder: "C:\Users" ends up as
  // "Virtualized\C\Users" below the local application data.
  ASSERT_TRUE(core.GetVirtualizedPath(u"C:\\Users\\ann\\AppData\\FXCPrivate_1a.ini", &out));
  std::u16string local = platform::Utf8ToUtf16(platform::GetLocalAppDataDir());
  EXPECT_EQ(out, CFX_WideString(local + u"\\Microsoft\\Windows\\Temporary Internet Files\\"
                                        u"Virtualized\\C\\Users\\ann\\AppData\\FXCPrivate_1a.ini"));
  // A share, a path without a drive, a bare drive and a drive followed by a forward slash are all
  // refused. Unlike the font searches, a refusal leaves the output as it was.
  for (const char16_t* path : {u"\\\\server\\share\\a.ini", u"/home/ann/a.ini", u"C:", u"C:/x"}) {
    CFX_WideString kept(u"unchanged");
    EXPECT_FALSE(core.GetVirtualizedPath(path, &kept));
    EXPECT_EQ(kept, u"unchanged");
  }
}

// Constructed minus destroyed sheets; back at 0 after Release, it proves that the module deletes
// the sheet it got from the hook.
int g_SheetsAlive = 0;
int g_WindowMapResets = 0;

class FakeSheet : public IFXC_PropertySheet {
 public:
  FakeSheet() { ++g_SheetsAlive; }
  ~FakeSheet() override { --g_SheetsAlive; }
};

TEST(CoreModuleLifetime, StartUpReleaseAndFrameworkHooks) {
  printer_test::PrivateFolders folders;
  g_Calls.clear();
  // Holds only if earlier users of the global module have released it.
  EXPECT_EQ(GetCoreModule(), nullptr);
  FXC_FRAMEWORK_HOOKS hooks;
  hooks.CreatePropertySheet = []() -> IFXC_PropertySheet* { return new FakeSheet(); };
  hooks.CreatePropertyProcMap = []() { return new IFXC_PropertyProcMap(); };
  hooks.ResetWindowMap = []() { ++g_WindowMapResets; };
  // Set before the module is created, because start-up already calls ResetWindowMap.
  CFXC_CoreModule::SetFrameworkHooks(hooks);

  IFXC_CoreModule* core = CreateCoreModule(nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(GetCoreModule(), core);
  // A second call hands back the existing module without a new start-up, so the reset count stays
  // at 1.
  EXPECT_EQ(CreateCoreModule(nullptr), core);
  EXPECT_EQ(g_WindowMapResets, 1);

  // Start-up made the per-user key, the job settings object and the texts.
  platform::HKEY key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, GetUserSettingsKeyPath().c_str(),
                                   0, platform::KEY_READ, &key),
            ERROR_SUCCESS);
  platform::RegCloseKey(key);
  ASSERT_NE(core->GetDataExchange(), nullptr);
  EXPECT_EQ(std::u16string(core->GetDataExchange()->GetFilePath()), u"");
  ASSERT_NE(core->GetLanguage(), nullptr);
  FX_WCHAR text[64] = {};
  EXPECT_TRUE(core->GetLanguage()->GetString(2226, text, 64));
  EXPECT_EQ(std::u16string(text), u"Custom-size Form");

  IFXC_PropertySheet* sheet = core->GetPropertySheet();
  ASSERT_NE(sheet, nullptr);
  // The module keeps the sheet: two requests leave one sheet alive.
  EXPECT_EQ(core->GetPropertySheet(), sheet);
  EXPECT_NE(core->GetPropertyProcMap(), nullptr);
  EXPECT_EQ(g_SheetsAlive, 1);

  FakePlugin general("general", 1), security("security", 1);
  core->AddPlugin(&general);
  core->AddPlugin(&security);
  // Release ends the global module, so `core` must not be used after this. It releases the plugins
  // in registration order, destroys the sheet and resets the window map a second time.
  core->Release();
  EXPECT_EQ(GetCoreModule(), nullptr);
  EXPECT_EQ(g_SheetsAlive, 0);
  EXPECT_EQ(g_WindowMapResets, 2);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"general.Release", "security.Release"}));
  // The hooks are static; left in place, they would give the next test a sheet where it expects
  // none.
  CFXC_CoreModule::SetFrameworkHooks(FXC_FRAMEWORK_HOOKS());
}

TEST(CoreModuleLifetime, WithoutFrameworkThereIsNoSheet) {
  printer_test::PrivateFolders folders;
  CFXC_CoreModule core;
  EXPECT_EQ(core.GetPropertySheet(), nullptr);
  EXPECT_EQ(core.GetPropertyProcMap(), nullptr);
}

}  // namespace
