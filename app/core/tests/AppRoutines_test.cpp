#include <gtest/gtest.h>

#include <string>

#include "app/core/app_routines.h"
#include "app/core/registry_routines.h"
#include "app/core/tests/core_test_env.h"

namespace {

class AppRoutinesTest : public ::testing::Test {
 protected:
  fvtest::CoreTestEnv env_;
};

TEST_F(AppRoutinesTest, ConvertUnit_GoesThroughInches) {
  struct Case {
    float value;
    int from, to;
    float expected;
  };
  const Case cases[] = {
      {72, 0, 1, 1},  {1, 1, 4, 25.4f}, {5, 7, 0, 0},  {1, 1, 0, 72},
      {2.54f, 2, 1, 1}, {6, 3, 0, 72},  {1, 1, 9, 1},  {25.4f, 4, 2, 2.54f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ConvertUnit(c.value, c.from, c.to), c.expected, 1e-4)
        << c.value << " " << c.from << "->" << c.to;
}

TEST_F(AppRoutinesTest, VersionString_PadsTheBuildNumber) {
  EXPECT_EQ(FormatVersionString(3, 1, 0, 12, TRUE), u"3.1.0.0012");
  EXPECT_EQ(FormatVersionString(3, 1, 0, 12, FALSE), u"3.1.0");
}

TEST_F(AppRoutinesTest, RegistryRoutines_ReadWriteAndTreeDelete) {
  using platform::HKEY_CURRENT_USER;
  EXPECT_EQ(WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T", u"name", u"value"), 1);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\T", u"name"), u"value");
  EXPECT_EQ(WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T", u"long",
                                std::u16string(200, u'x')),
            1);
  EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\T", u"long").IsEmpty());
  EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\T", u"missing"), 0u);

  // A value name longer than the registry allows cannot be written.
  EXPECT_EQ(WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T", std::u16string(16384, u'n'),
                                u"v"),
            0);

  WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T\\A\\B\\C", u"v", u"1");
  WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T\\D", u"v", u"1");
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, u"Software\\T"), 1);
  EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\T\\A\\B\\C", u"v").IsEmpty());
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, u"Software\\T"), 0);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER, u"Software\\T", u"name"), 0);
}

}  // namespace
