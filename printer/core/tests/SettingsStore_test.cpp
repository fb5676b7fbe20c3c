/*
 * Checks the registry-backed settings: the per-user values, the driver data kept with a printer
 * and the table of user defaults. Each test declares a PrivateFolders object before it touches the
 * registry or the spooler. Several tests write through the store's own functions and then look at
 * the raw registry as well, so that a mistake shared by writer and reader still shows. Others
 * plant values of the wrong type, or leave the store empty, to see which default comes back.
 */
#include "printer/core/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "platform/ddi/printer_spooler.h"
#include "printer/core/settings_names.h"
#include "printer/core/user_defaults.h"
#include "testing/ScopedEnv.h"
#include "printer/core/tests/private_folders.h"

namespace {

// Type and bytes of a value under the per-user key, read directly.
bool RawUserValue(const char16_t* name, DWORD* type, std::string* bytes) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, GetUserSettingsKeyPath().c_str(), 0,
                             platform::KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  // The value is queried twice: the first call has no buffer and yields the type and the size in
  // bytes, the second fills a string of exactly that size. A DWORD gives size 4. A missing value
  // fails the first call and leaves bytes as it was.
  DWORD size = 0;
  bool ok = platform::RegQueryValueEx(key, name, nullptr, type, nullptr, &size) == ERROR_SUCCESS;
  if (ok) {
    bytes->assign(size, '\0');
    ok = platform::RegQueryValueEx(key, name, nullptr, type,
                                   reinterpret_cast<BYTE*>(bytes->data()), &size) == ERROR_SUCCESS;
  }
  platform::RegCloseKey(key);
  return ok;
}

// Builds the bytes expected in the registry for a text: low byte first, then a 16-bit zero. u"Hi"
// gives 48 00 69 00 00 00, and an empty text gives just the two zero bytes.
std::string Utf16LeZ(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  out.append(2, '\0');
  return out;
}

TEST(SettingsStore, UserKey_IsNamedAfterTheAccount) {
  printer_test::PrivateFolders folders;
  ASSERT_TRUE(CreateUserSettingsKey());
  EXPECT_EQ(GetUserSettingsKeyPath(),
            u"Software\\Tessal\\Docweaver\\" + platform::Utf8ToUtf16(platform::GetUserName()));
  platform::HKEY key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, GetUserSettingsKeyPath().c_str(),
                                   0, platform::KEY_READ, &key),
            ERROR_SUCCESS);
  platform::RegCloseKey(key);
}

TEST(SettingsStore, Values_RoundTripUnderTheirExactNamesAndTypes) {
  printer_test::PrivateFolders folders;
  ASSERT_TRUE(CreateUserSettingsKey());
  struct Number {
    const char16_t* name;
    DWORD value;
  } numbers[] = {{u"PDFVersion", 15}, {u"WatermarkFontItalia", 1}, {u"UOM", 0},
                 {u"WatermarkColor", 0x00FF8000}, {u"HeadfootFontsize", 12}};
  for (const Number& n : numbers) ASSERT_TRUE(WriteUserDword(n.name, n.value));
  struct Text {
    const char16_t* name;
    const char16_t* value;
  } texts[] = {{u"DocTile", u"Annual report"}, {u"Folder", u"/home/u/PDF/"},
               {u"WatermarkFontName", u"Liberation Sans"}, {u"HeadLeft", u""}};
  for (const Text& t : texts) ASSERT_TRUE(WriteUserString(t.name, t.value));

  for (const Number& n : numbers) {
    // 777 is none of the written numbers, so a value that was not found cannot pass. With a
    // default of 0, a lost UOM would look like its stored 0.
    EXPECT_EQ(ReadUserDword(n.name, 777), n.value);
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(RawUserValue(n.name, &type, &bytes));
    EXPECT_EQ(type, platform::REG_DWORD);
    EXPECT_EQ(bytes.size(), 4u);
  }
  for (const Text& t : texts) {
    FX_WCHAR buffer[261] = {};
    ReadUserString(t.name, buffer, 261, u"default");
    EXPECT_EQ(std::u16string(buffer), t.value);
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(RawUserValue(t.name, &type, &bytes));
    // Texts are stored as REG_MULTI_SZ although each ends with one 16-bit zero, without the extra
    // zero that normally closes such a list. Both the type and the bytes are part of the stored
    // format.
    EXPECT_EQ(type, platform::REG_MULTI_SZ);
    EXPECT_EQ(bytes, Utf16LeZ(t.value));
  }
}

TEST(SettingsStore, Reads_WantTheExactNameAndType) {
  printer_test::PrivateFolders folders;
  ASSERT_TRUE(CreateUserSettingsKey());
  ASSERT_TRUE(WriteUserString(u"DocTile", u"Report"));
  ASSERT_TRUE(WriteUserDword(u"Overwrite", 0));
  platform::HKEY key = nullptr;
  // The key exists already, so this call opens it with write access. The two values are planted as
  // REG_SZ, because WriteUserString would give them the type that the reader accepts.
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER,
                                     GetUserSettingsKeyPath().c_str(), 0, nullptr, 0,
                                     platform::KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  platform::RegSetString(key, u"Folder", platform::REG_SZ, u"/wrong/type/");
  platform::RegSetString(key, u"OpenFile", platform::REG_SZ, u"0");
  platform::RegCloseKey(key);

  FX_WCHAR buffer[64] = {};
  ReadUserString(u"DocTitle", buffer, 64, u"");  // the stored name keeps its typo
  EXPECT_EQ(std::u16string(buffer), u"");
  ReadUserString(u"doctile", buffer, 64, u"none");  // names compare with case
  EXPECT_EQ(std::u16string(buffer), u"none");
  ReadUserString(u"Folder", buffer, 64, u"fallback");
  EXPECT_EQ(std::u16string(buffer), u"fallback");
  // The text "0" is not converted to a number: a wrong type counts as missing. In the next two
  // reads the stored value is 0 and the default 1, so the result tells whether the name was found.
  EXPECT_EQ(ReadUserDword(u"OpenFile", 1), 1u);
  EXPECT_EQ(ReadUserDword(u"overwrite", 1), 1u);
  EXPECT_EQ(ReadUserDword(u"Overwrite", 1), 0u);
  ReadUserString(u"Overwrite", buffer, 64, u"text");
  EXPECT_EQ(std::u16string(buffer), u"text");
}

TEST(SettingsStore, ReadUserString_CutsToTheBuffer) {
  printer_test::PrivateFolders folders;
  ASSERT_TRUE(CreateUserSettingsKey());
  ASSERT_TRUE(WriteUserString(u"HeadCenter", u"<<page 1>> of many"));
  // Left uninitialised, so the comparison relies on the reader writing the terminator. Eight
  // characters leave room for seven and the zero: "<<page " is kept and "1>> of many" is lost.
  FX_WCHAR buffer[8];
  ReadUserString(u"HeadCenter", buffer, 8, u"");
  EXPECT_EQ(std::u16string(buffer), u"<<page ");
  ReadUserString(u"FootCenter", buffer, 4, u"defaults");
  EXPECT_EQ(std::u16string(buffer), u"def");
}

// Makes a driver data record: a 4-byte size, low byte first, then the names in UTF-16, each with
// its own 16-bit zero. The size counts itself, so the single name u"A" gives 08 00 00 00 41 00 00
// 00.
std::vector<BYTE> FaceList(const std::vector<std::u16string>& names) {
  std::vector<BYTE> data(4, 0);
  for (const std::u16string& name : names) {
    for (char16_t c : name) {
      data.push_back(static_cast<BYTE>(c & 0xFF));
      data.push_back(static_cast<BYTE>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
  }
  DWORD size = static_cast<DWORD>(data.size());
  // Fills the four bytes reserved at the start, now that the length is known. The two names used
  // below take 4 + 32 + 26 = 62 bytes, so the first byte is 0x3E and the others are 0.
  for (int i = 0; i < 4; ++i) data[i] = static_cast<BYTE>((size >> (8 * i)) & 0xFF);
  return data;
}

TEST(PrinterDriverData, FaceList_RoundTripsForAllUsersOfThePrinter) {
  printer_test::PrivateFolders folders;
  HANDLE printer = nullptr;
  ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &printer));
  std::vector<BYTE> faces = FaceList({u"Liberation Sans", u"DejaVu Serif"});
  // Bytes after the recorded size are not part of the value.
  std::vector<BYTE> padded = faces;
  // The vector is now 64 bytes long but its header still says 62. SetPrinterDriverData gets only a
  // pointer, so it has to take the length from the header.
  padded.insert(padded.end(), {0xAA, 0xBB});
  EXPECT_EQ(SetPrinterDriverData(printer, u"FFaces", padded.data()), ERROR_SUCCESS);

  std::vector<BYTE> buffer(8);  // too small: grown and read again
  ASSERT_TRUE(GetPrinterDriverData(printer, u"FFaces", &buffer));
  EXPECT_EQ(buffer, faces);

  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegOpenKeyEx(
                platform::HKEY_LOCAL_MACHINE,
                u"System\\CurrentControlSet\\Control\\Print\\Printers\\Quillon Printer\\"
                u"PrinterDriverData",
                0, platform::KEY_READ, &key),
            ERROR_SUCCESS);
  std::string stored;
  EXPECT_TRUE(platform::RegGetBinary(key, u"FFaces", &stored));
  EXPECT_EQ(stored.size(), faces.size());
  platform::RegCloseKey(key);
  platform::spooler::ClosePrinter(printer);
}

TEST(PrinterDriverData, MissingValuesAndBadRecordsFail) {
  printer_test::PrivateFolders folders;
  HANDLE printer = nullptr;
  ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &printer));
  std::vector<BYTE> buffer;
  EXPECT_FALSE(GetPrinterDriverData(printer, u"FFaces", &buffer));
  // A size of 3 cannot even cover the 4 bytes of the size field and is refused. A size of 4 is the
  // smallest valid record, a list with no names.
  const BYTE tooShort[4] = {3, 0, 0, 0};
  EXPECT_EQ(SetPrinterDriverData(printer, u"FFaces", tooShort), ERROR_INVALID_PARAMETER);
  const BYTE empty[4] = {4, 0, 0, 0};
  EXPECT_EQ(SetPrinterDriverData(printer, u"FFaces", empty), ERROR_SUCCESS);
  ASSERT_TRUE(GetPrinterDriverData(printer, u"FFaces", &buffer));
  EXPECT_EQ(buffer.size(), 4u);
  // A value is stored by now, so this failure comes from the null handle.
  EXPECT_FALSE(GetPrinterDriverData(nullptr, u"FFaces", &buffer));
  platform::spooler::ClosePrinter(printer);
}

}  // namespace

namespace {

// The key is created once, yet both locales give their own unit and paper. The defaults are
// therefore worked out at each read and are not stored by it. Paper sides are in tenths of a
// millimetre: A4 is 210 by 297 mm, so 2100 and 2970.
TEST(UserDefaults, FreshStoreGivesLocaleDefaults) {
  printer_test::PrivateFolders folders;
  ASSERT_TRUE(CreateUserSettingsKey());
  struct Case {
    const char* locale;
    DWORD uom, paper, width, length;
    const char16_t* form;
  } cases[] = {{"de_DE.UTF-8", 1, 9, 2100, 2970, u"A4"},
               {"en_US.UTF-8", 0, 1, 2159, 2794, u"Letter"}};
  for (const Case& c : cases) {
    fvtest::ScopedEnv all("LC_ALL", std::string(c.locale));
    EXPECT_EQ(ReadUserSettingDword(FXC_USER_UOM), c.uom) << c.locale;
    EXPECT_EQ(ReadUserSettingDword(FXC_USER_PAPER_SIZE), c.paper) << c.locale;
    EXPECT_EQ(ReadUserSettingDword(FXC_USER_PAPER_WIDTH), c.width) << c.locale;
    EXPECT_EQ(ReadUserSettingDword(FXC_USER_PAPER_LENGTH), c.length) << c.locale;
    FX_WCHAR form[32] = {};
    ReadUserSettingString(FXC_USER_FORM_NAME, form, 32);
    EXPECT_EQ(std::u16string(form), c.form) << c.locale;
  }
  EXPECT_EQ(ReadUserSettingDword(FXC_USER_PDF_VERSION), 17u);
  EXPECT_EQ(ReadUserSettingDword(FXC_USER_WM_TEXT_OPACITY), 100u);
  EXPECT_EQ(ReadUserSettingDword(FXC_USER_FONT_EMBED), 2u);
  EXPECT_EQ(ReadUserSettingDword(u"NotASetting"), 0u);
}

TEST(UserDefaults, EveryValueRoundTripsUnderItsStoredName) {
  printer_test::PrivateFolders folders;
  ASSERT_TRUE(CreateUserSettingsKey());
  const auto& table = FXC_GetUserDefaults();
  // Each number is used once (1000, 1001 and so on) and each text contains its own name, so two
  // entries that share or swap a stored name are noticed. The second loop must walk the table in
  // the same order.
  DWORD n = 1000;
  for (const FXC_USER_DEFAULT& entry : table) {
    if (entry.isText)
      ASSERT_TRUE(WriteUserString(entry.name, (std::u16string(u"v-") + entry.name).c_str()));
    else
      ASSERT_TRUE(WriteUserDword(entry.name, n++));
  }
  n = 1000;
  for (const FXC_USER_DEFAULT& entry : table) {
    if (entry.isText) {
      FX_WCHAR buffer[64] = {};
      ReadUserSettingString(entry.name, buffer, 64);
      EXPECT_EQ(std::u16string(buffer), std::u16string(u"v-") + entry.name);
    } else {
      EXPECT_EQ(ReadUserSettingDword(entry.name), n++);
    }
  }
  // The names as the registry lists them, misspellings included.
  std::vector<std::u16string> stored;
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, GetUserSettingsKeyPath().c_str(),
                                   0, platform::KEY_READ, &key),
            ERROR_SUCCESS);
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Goes in as the room in characters and comes out as the length without the terminator. It has
    // to be set again for each call, or a short name would leave too little room for a longer one
    // after it.
    DWORD len = 256;
    if (platform::RegEnumValue(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    stored.emplace_back(name, len);
  }
  platform::RegCloseKey(key);
  ASSERT_EQ(stored.size(), table.size());
  // Spelled out instead of taken from the constants, so a corrected spelling in a constant fails
  // here. Values already stored are found only under their exact name.
  for (const char16_t* name : {u"DocTile", u"WatermarkFontItalia", u"UseDefFileName",
                               u"IgnoreBackground", u"MergeImages", u"WMTextRotation",
                               u"HeadfootFontsize", u"DocKeyWords"}) {
    EXPECT_NE(std::find(stored.begin(), stored.end(), name), stored.end())
        << std::string(name, name + std::char_traits<char16_t>::length(name));
  }
}

}  // namespace
