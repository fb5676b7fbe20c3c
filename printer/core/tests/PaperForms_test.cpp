/*
 * Checks how a paper size is found: by form number, by form name, from the device mode or, failing
 * these, from the user's locale. The lookups go through a spooler printer handle, which the
 * fixture opens and closes around each of its tests. They report through output parameters, so the
 * tests fill these with marker values beforehand to see whether they were touched. The locale
 * tests change environment variables or the per-user country setting within private folders.
 */
#include "printer/core/paper_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry/registry.h"
#include "printer/core/FXC_DEVMODE.h"
#include "platform/ddi/printer_spooler.h"
#include "testing/ScopedEnv.h"
#include "printer/core/tests/private_folders.h"

namespace {

// Writes the country where Windows keeps it, as text and not as a number. A failed assertion in
// here ends this helper but not the test that called it.
void SetCountry(const char16_t* value) {
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Control Panel\\International",
                                     0, nullptr, 0, platform::KEY_ALL_ACCESS, nullptr, &key,
                                     nullptr),
            ERROR_SUCCESS);
  platform::RegSetString(key, u"iCountry", platform::REG_SZ, value);
  platform::RegCloseKey(key);
}

class PaperFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &m_hPrinter)); }
  void TearDown() override { platform::spooler::ClosePrinter(m_hPrinter); }
  printer_test::PrivateFolders m_Folders;
  HANDLE m_hPrinter = nullptr;
};

// No country is stored in the fresh folders, so the environment decides. LC_ALL takes precedence
// over LANG, and both are set so that the surroundings of the test run cannot interfere.
TEST(MetricLocale, PaperDefaultFollowsTheLocale) {
  printer_test::PrivateFolders folders;
  struct Case {
    const char* locale;
    BOOL metric;
  } cases[] = {{"de_DE.UTF-8", 1}, {"en_US.UTF-8", 0}, {"fr_CA.UTF-8", 0},
               {"en_GB.UTF-8", 1}, {"C.UTF-8", 0}};
  for (const Case& c : cases) {
    fvtest::ScopedEnv all("LC_ALL", std::string(c.locale));
    fvtest::ScopedEnv lang("LANG", std::string(c.locale));
    EXPECT_EQ(IsMetricLocale(), c.metric) << c.locale;
  }
}

TEST(MetricLocale, CountrySettingWinsOverTheLocale) {
  printer_test::PrivateFolders folders;
  // A German locale alone would give 1, so each 0 below can come only from the country setting.
  fvtest::ScopedEnv all("LC_ALL", std::string("de_DE.UTF-8"));
  struct Case {
    const char16_t* country;
    BOOL metric;
  } cases[] = {{u"1", 0},   {u"2", 0},  {u"55", 0},  {u"520", 0}, {u"599", 0},
               {u"49", 1},  {u"0", 1},  {u"60", 1},  {u"44", 1},  {u"abc", 1}};
  for (const Case& c : cases) {
    SetCountry(c.country);
    EXPECT_EQ(IsMetricLocale(), c.metric) << std::string(c.country, c.country + 1);
  }
}

// The position in the list counts from 1 and is also the Windows paper number, so A4 has to stay
// at 9. Inserting or removing a form would shift all later numbers. Lengths and widths are tenths
// of a millimetre: Letter is 11 by 8.5 inches, so 2794 by 2159.
TEST_F(PaperFormsTest, FormsTable_KeepsWindowsPaperNumbers) {
  struct Case {
    int position;
    const char16_t* name;
    short length;
    short width;
  } cases[] = {{1, u"Letter", 2794, 2159},  {5, u"Legal", 3556, 2159},
               {8, u"A3", 4200, 2970},      {9, u"A4", 2970, 2100},
               {11, u"A5", 2100, 1480},     {13, u"B5 (JIS)", 2570, 1820},
               {20, u"Envelope #10", 2413, 1047}, {27, u"Envelope DL", 2200, 1100},
               {66, u"A2", 5940, 4200},     {70, u"A6", 1480, 1050},
               {118, u"PRC Envelope #10 Rotated", 3240, 4580}};
  for (const Case& c : cases) {
    short length = -1, width = -1;
    FX_WCHAR name[32] = {};
    GetFormByIndex(m_hPrinter, c.position, &length, &width, name);
    EXPECT_EQ(std::u16string(name), c.name) << c.position;
    EXPECT_EQ(length, c.length) << c.position;
    EXPECT_EQ(width, c.width) << c.position;
    short found = 0;
    length = width = -1;
    // The search by name has to lead back to the same position and length that the search by
    // number gave.
    FindFormByName(m_hPrinter, c.name, &length, &width, &found);
    EXPECT_EQ(found, c.position);
    EXPECT_EQ(length, c.length);
  }
  EXPECT_EQ(platform::spooler::GetBuiltinFormCount(), 118);
}

TEST_F(PaperFormsTest, Lookups_LeaveValuesAloneWhenNothingMatches) {
  // A position below the list, one beyond its end, a null printer and an unknown name must all
  // leave these values as they are. Callers can therefore preset a default before the lookup.
  short length = 11, width = 22, position = 33;
  GetFormByIndex(m_hPrinter, 0, &length, &width, nullptr);
  GetFormByIndex(m_hPrinter, 500, &length, &width, nullptr);
  GetFormByIndex(nullptr, 9, &length, &width, nullptr);
  FindFormByName(m_hPrinter, u"No Such Form", &length, &width, &position);
  EXPECT_EQ(length, 11);
  EXPECT_EQ(width, 22);
  EXPECT_EQ(position, 33);
  // Names are matched without regard to case.
  FindFormByName(m_hPrinter, u"a4", &length, &width, &position);
  EXPECT_EQ(position, 9);
}

TEST_F(PaperFormsTest, UserForms_FollowTheBuiltInForms) {
  platform::spooler::FORM_INFO_1 form;
  form.Name = u"Receipt 80mm";
  // Spooler forms are measured in thousandths of a millimetre: 80000 is 80 mm, which the lookup
  // below returns as 800 tenths.
  form.cx = 80000;
  form.cy = 200000;
  ASSERT_TRUE(platform::spooler::AddFormW(m_hPrinter, form));
  EXPECT_FALSE(platform::spooler::AddFormW(m_hPrinter, form));  // same name
  form.Name = u"letter";
  // The name differs from Letter in case alone and is still refused, since lookups by name could
  // not tell the two apart.
  EXPECT_FALSE(platform::spooler::AddFormW(m_hPrinter, form));  // a built-in name

  std::vector<platform::spooler::FORM_INFO_1> forms;
  ASSERT_TRUE(platform::spooler::EnumFormsW(m_hPrinter, &forms));
  // The new form is appended after the 118 built-in ones, so it gets position 119 and their
  // numbers do not move.
  ASSERT_EQ(forms.size(), 119u);
  EXPECT_EQ(forms.back().Flags, platform::spooler::FORM_USER);
  short length = 0, width = 0, position = 0;
  FindFormByName(m_hPrinter, u"RECEIPT 80MM", &length, &width, &position);
  EXPECT_EQ(position, 119);
  EXPECT_EQ(length, 2000);
  EXPECT_EQ(width, 800);
  EXPECT_TRUE(platform::spooler::DeleteFormW(m_hPrinter, u"Receipt 80mm"));
  ASSERT_TRUE(platform::spooler::EnumFormsW(m_hPrinter, &forms));
  EXPECT_EQ(forms.size(), 118u);
}

TEST_F(PaperFormsTest, ResolvePaperDimensions_TakesTheFirstRuleThatApplies) {
  // The mode is zeroed first, so the copied name ends with a zero as long as it is shorter than
  // the field.
  auto mode = [](DWORD fields, short paper, const char16_t* form, short length, short width) {
    FXC_DEVMODE dm = {};
    dm.dmFields = fields;
    dm.dmPaperSize = paper;
    std::u16string name = form;
    std::copy(name.begin(), name.end(), dm.dmFormName);
    dm.dmPaperLength = length;
    dm.dmPaperWidth = width;
    return dm;
  };
  const DWORD all = FXC_DM_PAPERSIZE | FXC_DM_FORMNAME | FXC_DM_PAPERLENGTH | FXC_DM_PAPERWIDTH;
  // The rules run in this order: paper number, form name, explicit length and width, locale
  // default. A value counts only when its field bit is set: the A4 name without its bit is ignored
  // and 1000 by 1200 is used. Length alone is not enough for an explicit size, so that case ends
  // at the default, Letter.
  struct Case {
    FXC_DEVMODE dm;
    short length;
    short width;
  } cases[] = {
      {mode(all, 9, u"Legal", 1000, 1000), 2970, 2100},                  // paper number
      {mode(all, 256, u"Legal", 1000, 1000), 3556, 2159},                // user size: form name
      // A name no form has (a custom size's label) falls through to the size.
      {mode(FXC_DM_FORMNAME | FXC_DM_PAPERLENGTH | FXC_DM_PAPERWIDTH, 9, u"Nope", 1000, 1200),
       1000, 1200},
      {mode(FXC_DM_FORMNAME, 9, u"Nope", 1000, 1200), 2794, 2159},
      {mode(FXC_DM_PAPERLENGTH | FXC_DM_PAPERWIDTH, 9, u"A4", 1000, 1200), 1000, 1200},
      {mode(FXC_DM_PAPERLENGTH, 9, u"A4", 1000, 1200), 2794, 2159},      // locale default
  };
  for (const Case& c : cases) {
    short length = -1, width = -1;
    ResolvePaperDimensions(m_hPrinter, &c.dm, &length, &width);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(width, c.width);
  }
  fvtest::ScopedEnv all_("LC_ALL", std::string("de_DE.UTF-8"));
  short length = -1, width = -1;
  // With no field bits set just the locale default is left, and the German locale makes it A4.
  FXC_DEVMODE dm = mode(0, 0, u"", 0, 0);
  ResolvePaperDimensions(m_hPrinter, &dm, &length, &width);
  EXPECT_EQ(length, 2970);
  EXPECT_EQ(width, 2100);
}

}  // namespace
