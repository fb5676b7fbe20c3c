#include <gtest/gtest.h>

#include <string>

#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "app/core/tests/core_test_env.h"
#include "platform/registry/registry.h"

namespace {

using platform::HKEY;

class RegistryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppRegistryNames(u"Corvalis", u"Folivane"); }

  // A handle on HKCU\Software\Corvalis\Folivane\<section>, or null.
  static HKEY OpenRaw(const std::u16string& section) {
    HKEY hKey = nullptr;
    std::u16string path = u"Software\\Corvalis\\Folivane";
    if (!section.empty())
      path += u"\\" + section;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, platform::KEY_READ,
                               &hKey) != ERROR_SUCCESS)
      return nullptr;
    return hKey;
  }

  fvtest::CoreTestEnv env_;
  CReader_RegistryManager store_;
};

TEST_F(RegistryManagerTest, RootPath_EmptyUntilTheNamesAreKnown) {
  SetAppRegistryNames(CFX_WideString(), CFX_WideString());
  CReader_RegistryManager store;
  CFX_WideString path;
  EXPECT_TRUE(store.GetRootPath(path).IsEmpty());
  EXPECT_EQ(store.WriteInt(u"A", u"v", 1), 0);
  EXPECT_EQ(store.GetInt(u"A", u"v", 9), 9);
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  EXPECT_EQ(store.GetRootPath(path), u"HKEY_CURRENT_USER\\Software\\Corvalis\\Folivane");
  EXPECT_EQ(store.WriteInt(u"A", u"v", 1), 1);
}

TEST_F(RegistryManagerTest, TypedValues_RoundTripAndReadsDoNotCreate) {
  CFX_WideString text;
  EXPECT_EQ(store_.GetString(text, u"Never\\Written", u"v", u"dflt"), u"dflt");
  EXPECT_EQ(OpenRaw(u"Never"), nullptr);

  EXPECT_EQ(store_.WriteInt(u"One\\Two\\Three", u"n", -5), 1);
  EXPECT_EQ(store_.GetInt(u"One\\Two\\Three", u"n", 0), -5);
  HKEY hKey = OpenRaw(u"One\\Two");
  ASSERT_NE(hKey, nullptr);
  platform::RegCloseKey(hKey);

  std::u16string longText(3000, u'x');
  EXPECT_EQ(store_.WriteString(u"S", u"long", longText.c_str()), 1);
  EXPECT_EQ(store_.GetString(text, u"S", u"long", nullptr), longText);

  EXPECT_EQ(store_.WriteString(u"", u"top", u"root"), 1);
  EXPECT_EQ(store_.GetString(text, u"", u"top", nullptr), u"root");

  const BYTE bytes[] = {1, 2, 3, 0, 5};
  EXPECT_EQ(store_.WriteBinary(u"B", u"blob", bytes, 5), 1);
  BYTE* data = nullptr;
  int count = 0;
  ASSERT_EQ(store_.GetBinary(u"B", u"blob", &data, &count), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 5), std::string("\1\2\3\0\5", 5));
  delete[] data;
  EXPECT_EQ(store_.GetBinary(u"B", u"missing", &data, &count), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(RegistryManagerTest, StringWrites_NullDeletesEmptyStoresTerminator) {
  store_.WriteString(u"S", u"v", u"");
  HKEY hKey = OpenRaw(u"S");
  ASSERT_NE(hKey, nullptr);
  DWORD type = 0, size = 0;
  ASSERT_EQ(platform::RegQueryValueEx(hKey, u"v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, platform::REG_SZ);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(store_.WriteString(u"S", u"v", nullptr), 1);
  EXPECT_EQ(platform::RegQueryValueEx(hKey, u"v", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  platform::RegCloseKey(hKey);
}

TEST_F(RegistryManagerTest, GetInt_TakesAnyFourByteValueOnly) {
  store_.WriteString(u"T", u"text", u"ab");  // 6 bytes
  const BYTE four[] = {0x78, 0x56, 0x34, 0x12};
  store_.WriteBinary(u"T", u"four", four, 4);
  EXPECT_EQ(store_.GetInt(u"T", u"text", 77), 77);
  EXPECT_EQ(store_.GetInt(u"T", u"four", 77), 0x12345678);
}

TEST_F(RegistryManagerTest, Enumeration_AndTreeDelete) {
  store_.WriteInt(u"P", u"a", 1);
  store_.WriteInt(u"P", u"b", 2);
  store_.WriteInt(u"P\\C1", u"x", 1);
  store_.WriteInt(u"P\\C2\\Deep\\Deeper", u"y", 1);
  EXPECT_EQ(store_.CountValues(u"P"), 2);
  EXPECT_EQ(store_.CountSubKeys(u"P"), 2);
  CFX_WideString name;
  EXPECT_EQ(store_.GetValueName(name, u"P", 1), u"b");
  EXPECT_EQ(store_.GetSubKeyName(name, u"P", 1), u"C2");
  EXPECT_EQ(store_.CountValues(u"Missing"), 0);
  EXPECT_TRUE(store_.GetValueName(name, u"Missing", 0).IsEmpty());

  EXPECT_EQ(store_.DeleteSection(u"P"), 0);
  EXPECT_EQ(OpenRaw(u"P"), nullptr);
  EXPECT_EQ(store_.CountSubKeys(u"P"), 0);
}

TEST_F(RegistryManagerTest, SectionKey_BatchOperations) {
  HKEY hKey = store_.OpenSectionKey(u"Batch");
  ASSERT_NE(hKey, nullptr);
  EXPECT_EQ(store_.SetKeyString(hKey, u"s", u"text"), 1);
  EXPECT_EQ(store_.SetKeyInt(hKey, u"i", 42), 1);
  CFX_WideString text;
  EXPECT_EQ(store_.GetKeyString(text, hKey, u"s", nullptr), u"text");
  EXPECT_EQ(store_.GetKeyInt(hKey, u"i", 0), 42);
  EXPECT_EQ(store_.GetKeyValueName(text, hKey, 1), u"i");
  EXPECT_EQ(store_.CloseKey(hKey), ERROR_SUCCESS);
  EXPECT_EQ(store_.SetKeyInt(nullptr, u"i", 1), 0);
  EXPECT_EQ(store_.GetKeyInt(nullptr, u"i", 3), 3);
}

}  // namespace
