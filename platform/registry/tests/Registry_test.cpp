/*
 * Checks the registry calls against real hive files, from exact value bytes through key deletion
 * up to writers in several processes. The fixture points FOLIVANE_REGISTRY_DIR at a folder of its
 * own and closes the hives around each test, so the first registry call of a test opens databases
 * in that folder. The small helpers wrap creating, opening, reading and enumerating; they report
 * failures with EXPECT and hand back whatever they have, so a test goes on after one. Tests of
 * concurrent access fork children that talk to the parent only through the hive files and their
 * exit status, and the parent then reads the stored result.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

// The key is returned rather than asserted on, because the ASSERT macros work only in functions
// that return void. After a failed creation the caller holds whatever the call left in `key`,
// which starts as null. The caller closes the handle.
HKEY CreateKey(HKEY root, const char16_t* path) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(root, path, 0, nullptr,
                                          REG_OPTION_NON_VOLATILE,
                                          KEY_ALL_ACCESS, nullptr, &key,
                                          nullptr));
  return key;
}

LSTATUS OpenKey(HKEY root, const char16_t* path, HKEY* key) {
  return RegOpenKeyEx(root, path, 0, KEY_READ, key);
}

std::string Bytes(const void* p, size_t n) {
  return std::string(static_cast<const char*>(p), n);
}

// Reads in two steps, as callers of the Win32 call do: a null buffer asks for the size, then a
// buffer of that size takes the data. For an empty value the second call passes a non-null pointer
// with size 0, which must also succeed. `type` is written by both calls, so it must not be null if
// the caller wants to check it.
std::string QueryBytes(HKEY key, const char16_t* name, DWORD* type) {
  DWORD size = 0;
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueEx(key, name, nullptr, type, nullptr, &size));
  std::string out(size, '\0');
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueEx(key, name, nullptr, type,
                            reinterpret_cast<BYTE*>(out.data()), &size));
  out.resize(size);
  return out;
}

std::vector<std::u16string> EnumKeys(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    // 256 units fit the longest key name of 255 and its terminator.
    char16_t buf[256];
    // Set anew in each round: the call replaces the buffer size with the name's length, so after
    // "mid" a kept value would offer only 3 units to the next name.
    DWORD cch = 256;
    LSTATUS rc =
        RegEnumKeyEx(key, i, buf, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(ERROR_SUCCESS, rc);
    // Without this break an error that repeats for every index, such as that of a deleted key,
    // would keep the loop running forever.
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(buf, cch);
  }
  return names;
}

std::vector<std::u16string> EnumValues(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    // Enough for the names used in these tests, not for the longest allowed value name; one of 512
    // units or more would end the loop with a reported failure.
    char16_t buf[512];
    DWORD cch = 512;
    LSTATUS rc =
        RegEnumValue(key, i, buf, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(ERROR_SUCCESS, rc);
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(buf, cch);
  }
  return names;
}

// Runs `body` (index -> number of failures) in `count` forked processes at
// once and expects each to end without a failure.
void RunInProcesses(int count, const std::function<int(int)>& body) {
  // An SQLite connection must not be carried across fork, so the parent drops its own first and
  // each child opens the hive for itself.
  RegCloseHives();
  std::vector<pid_t> children;
  for (int p = 0; p < count; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the parent's exit handlers or the rest of the test
    // program in the copy. The failure count is reduced to 0 or 1 because an exit status keeps
    // only 8 bits: 256 failures would otherwise read as 0. A failed EXPECT inside a child does not
    // reach the parent, so `body` has to count its failures.
    if (child == 0)
      _exit(body(p) == 0 ? 0 : 1);
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A child killed by a signal has no exit status to read, so this is checked before
    // WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
  }
}

// Every test gets a registry folder of its own, also when the tests share a
// process.
class Registry : public ::testing::Test {
 protected:
  // The members below are already constructed when SetUp runs, so closing the hives here makes the
  // next call open them in the new folder. TearDown runs before the members are destroyed, so the
  // databases are closed while the folder and the variable are still in place.
  void SetUp() override { RegCloseHives(); }
  void TearDown() override { RegCloseHives(); }
  fvtest::ScopedTempDir dir_;
  // Has to be declared after `dir_`, since members are initialized in order of declaration and
  // this one calls `dir_.Child`.
  fvtest::ScopedEnv env_{"FOLIVANE_REGISTRY_DIR", dir_.Child("registry")};
};

TEST_F(Registry, SetValue_KeepsTypeAndExactBytes) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Test");
  const char16_t sz[] = u"abc";
  const char16_t multi[] = u"one\0two\0";  // with the array's own NUL: ends in two NULs
  const BYTE bin[] = {0, 1, 2, 0xFF, 0};
  const BYTE dw[] = {0x78, 0x56, 0x34, 0x12};
  const BYTE qw[] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The byte counts given by hand include the terminator: "%HOME%\x" has 8 units, so (8 + 1) x 2 =
  // 18 bytes. The name containing a quote and SQL text must be stored and found like any other
  // name, and the REG_NONE case covers a value without data.
  struct Case {
    const char16_t* name;
    DWORD type;
    std::string data;
  } cases[] = {
      {u"None", REG_NONE, ""},
      {u"Sz", REG_SZ, Bytes(sz, sizeof(sz))},
      {u"Expand", REG_EXPAND_SZ, Bytes(u"%HOME%\\x", 18)},
      {u"Binary", REG_BINARY, Bytes(bin, sizeof(bin))},
      {u"Dword", REG_DWORD, Bytes(dw, sizeof(dw))},
      {u"Qword", REG_QWORD, Bytes(qw, sizeof(qw))},
      {u"Multi", REG_MULTI_SZ, Bytes(multi, sizeof(multi))},
      {u"", REG_SZ, Bytes(u"default", 16)},  // the key's default value
      {u"'); DROP TABLE vals;--", REG_SZ, Bytes(u"x", 4)},
  };
  // All values are written before the first is read, so a write that landed on another name's
  // value would show up in the second loop.
  for (const auto& c : cases) {
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueEx(key, c.name, 0, c.type,
                            reinterpret_cast<const BYTE*>(c.data.data()),
                            static_cast<DWORD>(c.data.size())));
  }
  for (const auto& c : cases) {
    // Narrows each UTF-16 unit to a char, which is enough for the ASCII names in the table.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    // None of the cases uses this type, so a call that left `type` alone would be noticed, even
    // for REG_NONE, which is 0.
    DWORD type = 0xFFFF;
    EXPECT_EQ(c.data, QueryBytes(key, c.name, &type));
    EXPECT_EQ(c.type, type);
  }
  // A null name is the default value too.
  DWORD type = 0;
  EXPECT_EQ(Bytes(u"default", 16), QueryBytes(key, nullptr, &type));
  RegCloseKey(key);
}

TEST_F(Registry, TypedGetters_AnswerDefaultOnOtherType) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Typed");
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(key, u"D", 7));
  ASSERT_EQ(ERROR_SUCCESS, RegSetQword(key, u"Q", 0x1122334455667788ull));
  ASSERT_EQ(ERROR_SUCCESS, RegSetString(key, u"S", REG_SZ, u"text"));
  ASSERT_EQ(ERROR_SUCCESS, RegSetString(key, u"M", REG_MULTI_SZ, u"multi"));
  ASSERT_EQ(ERROR_SUCCESS, RegSetBinary(key, u"B", std::string("\x01\x02\x03\x04", 4)));
  // Four bytes of REG_BINARY look like a number but are not a REG_DWORD.
  EXPECT_EQ(7u, RegGetDword(key, u"D", 99));
  EXPECT_EQ(99u, RegGetDword(key, u"B", 99));
  // A REG_QWORD is not cut down to its low 32 bits, and in the reverse case below a REG_DWORD is
  // not widened: both getters give the default.
  EXPECT_EQ(99u, RegGetDword(key, u"Q", 99));
  EXPECT_EQ(99u, RegGetDword(key, u"Missing", 99));
  EXPECT_EQ(0x1122334455667788ull, RegGetQword(key, u"Q", 1));
  EXPECT_EQ(1u, RegGetQword(key, u"D", 1));
  EXPECT_EQ(u"text", RegGetString(key, u"S", REG_SZ, u"def"));
  // The text types are not interchangeable for the getter: a REG_SZ asked for as REG_MULTI_SZ
  // gives the default, and so does the reverse.
  EXPECT_EQ(u"def", RegGetString(key, u"S", REG_MULTI_SZ, u"def"));
  EXPECT_EQ(u"multi", RegGetString(key, u"M", REG_MULTI_SZ, u"def"));
  EXPECT_EQ(u"def", RegGetString(key, u"M", REG_SZ, u"def"));
  EXPECT_EQ(u"def", RegGetString(key, u"D", REG_SZ, u"def"));
  std::string bin = "untouched";
  EXPECT_FALSE(RegGetBinary(key, u"S", &bin));
  EXPECT_EQ("untouched", bin);
  EXPECT_TRUE(RegGetBinary(key, u"B", &bin));
  EXPECT_EQ(std::string("\x01\x02\x03\x04", 4), bin);
  // The text writer stores the text and one NUL unit.
  DWORD type = 0;
  EXPECT_EQ(Bytes(u"multi", 12), QueryBytes(key, u"M", &type));
  EXPECT_EQ(REG_MULTI_SZ, type);
  RegCloseKey(key);
}

TEST_F(Registry, Names_MatchWithoutCaseAndKeepTheirCase) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Corvalis\\Folivane");
  RegCloseKey(key);
  // The second path ends in a backslash, which adds no level. The third differs only by one extra
  // letter, so a match on the beginning of a name would wrongly succeed. The fourth lacks a level
  // in the middle.
  struct Case {
    const char16_t* path;
    LSTATUS expected;
  } opens[] = {
      {u"SOFTWARE\\corvalis\\FOLIVANE", ERROR_SUCCESS},
      {u"software\\CORVALIS\\folivane\\", ERROR_SUCCESS},
      {u"Software\\Corvalis\\Folivanex", ERROR_FILE_NOT_FOUND},
      {u"Software\\Nobody\\Folivane", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : opens) {
    HKEY k = nullptr;
    EXPECT_EQ(c.expected, OpenKey(HKEY_CURRENT_USER, c.path, &k));
    if (k) RegCloseKey(k);
  }
  // Creating with another case opens the same key.
  DWORD disposition = 0;
  HKEY again = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\CORVALIS", 0, nullptr,
                           0, KEY_ALL_ACCESS, nullptr, &again, &disposition));
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  // One sub-key in its first spelling: neither the opens in other case nor this create call added
  // a second entry.
  EXPECT_EQ(std::vector<std::u16string>{u"Folivane"}, EnumKeys(again));

  // Unicode simple case folding, not just ASCII; no full folding (ß != ss).
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(again, u"Ärger", 1));
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(again, u"ΣΟΦΟΣ", 2));
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(again, u"Straße", 3));
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(again, u"Value", 4));
  EXPECT_EQ(1u, RegGetDword(again, u"äRGER", 0));
  // Tells folding from plain lowercasing: the query ends in the final sigma ς, which lowercasing
  // leaves as it is, while simple folding maps Σ, σ and ς all to σ, so both names become "σοφοσ".
  EXPECT_EQ(2u, RegGetDword(again, u"σοφος", 0));
  EXPECT_EQ(0u, RegGetDword(again, u"STRASSE", 0));
  // ß folds to itself here, so this spelling matches while the one with SS does not.
  EXPECT_EQ(3u, RegGetDword(again, u"STRAßE", 0));
  // Rewriting under another case keeps the first spelling and the position.
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(again, u"VALUE", 5));
  EXPECT_EQ(5u, RegGetDword(again, u"value", 0));
  EXPECT_EQ((std::vector<std::u16string>{u"Ärger", u"ΣΟΦΟΣ", u"Straße", u"Value"}),
            EnumValues(again));
  RegCloseKey(again);
}

TEST_F(Registry, QueryValue_SizeQueryAndMoreData) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Sizes");
  ASSERT_EQ(ERROR_SUCCESS, RegSetString(key, u"Text", REG_SZ, u"hello"));

  DWORD type = 0, size = 0;
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueEx(key, u"Text", nullptr, &type, nullptr, &size));
  // Five letters and the terminator make 6 units, or 12 bytes.
  EXPECT_EQ(12u, size);
  EXPECT_EQ(REG_SZ, type);

  BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  size = sizeof(small);
  EXPECT_EQ(ERROR_MORE_DATA,
            RegQueryValueEx(key, u"Text", nullptr, &type, small, &size));
  EXPECT_EQ(12u, size);

  // The boundary case: a buffer of exactly the stored size is enough, no spare byte is required.
  BYTE exact[12];
  size = sizeof(exact);
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueEx(key, u"Text", nullptr, nullptr, exact, &size));
  EXPECT_EQ(0, memcmp(exact, u"hello", 12));

  BYTE big[64];
  size = sizeof(big);
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueEx(key, u"Text", nullptr, nullptr, big, &size));
  // On success the size is lowered from the buffer's 64 to the 12 bytes written.
  EXPECT_EQ(12u, size);

  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueEx(key, u"Missing", nullptr, &type, nullptr, &size));
  // A data buffer without a size cannot be bounded, so the call refuses it.
  EXPECT_EQ(ERROR_INVALID_PARAMETER,
            RegQueryValueEx(key, u"Text", nullptr, &type, big, nullptr));
  RegCloseKey(key);
}

TEST_F(Registry, Enumeration_FollowsCreationOrderAndEnds) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Enum");
  // The names are in neither alphabetical nor length order, so a result sorted either way would
  // fail the check below.
  for (const char16_t* name : {u"zeta", u"Alpha", u"mid"}) {
    HKEY child = CreateKey(key, name);
    RegCloseKey(child);
  }
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(key, u"b", 1));
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(key, u"a", 2));
  ASSERT_EQ(ERROR_SUCCESS, RegSetBinary(key, u"longest-name", std::string(40, 'x')));
  EXPECT_EQ((std::vector<std::u16string>{u"zeta", u"Alpha", u"mid"}), EnumKeys(key));

  // A deleted and re-created value moves to the end.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValue(key, u"B"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(key, u"b"));
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(key, u"b", 3));
  EXPECT_EQ((std::vector<std::u16string>{u"a", u"longest-name", u"b"}), EnumValues(key));

  // Names too long for the buffer; index past the end.
  char16_t buf[8];
  DWORD cch = 4;  // "zeta" needs 5 with its terminator
  EXPECT_EQ(ERROR_MORE_DATA,
            RegEnumKeyEx(key, 0, buf, &cch, nullptr, nullptr, nullptr, nullptr));
  // Set again because the failed call may have changed it; the next calls should fail for the
  // index alone. With three entries the valid indexes are 0 to 2.
  cch = 8;
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumKeyEx(key, 3, buf, &cch, nullptr, nullptr, nullptr, nullptr));
  cch = 8;
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumValue(key, 3, buf, &cch, nullptr, nullptr, nullptr, nullptr));

  // Data of an enumerated value, with ERROR_MORE_DATA for a short buffer.
  char16_t name[16];
  BYTE data[8];
  DWORD type = 0, size = sizeof(data);
  cch = 16;
  // Index 1 is "longest-name" since "b" moved to the end. Its 12 units and terminator fit the
  // 16-unit buffer, but its 40 bytes of data do not fit in 8. Name, type and needed size must
  // still arrive along with ERROR_MORE_DATA.
  EXPECT_EQ(ERROR_MORE_DATA,
            RegEnumValue(key, 1, name, &cch, nullptr, &type, data, &size));
  EXPECT_EQ(std::u16string(u"longest-name"), std::u16string(name, cch));
  EXPECT_EQ(40u, size);
  EXPECT_EQ(REG_BINARY, type);

  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  // Outputs the caller does not want may be null.
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey,
                            nullptr, &values, &maxValueName, &maxValue, nullptr,
                            nullptr));
  EXPECT_EQ(3u, subKeys);
  EXPECT_EQ(5u, maxSubKey);  // "Alpha"
  EXPECT_EQ(3u, values);
  EXPECT_EQ(12u, maxValueName);  // "longest-name"
  EXPECT_EQ(40u, maxValue);
  RegCloseKey(key);
}

TEST_F(Registry, DeleteKey_RefusesKeyWithSubKeys_DeleteTreeRemovesAll) {
  HKEY top = CreateKey(HKEY_CURRENT_USER, u"Software\\Tree\\A\\B\\C");
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(top, u"deep", 1));
  RegCloseKey(top);
  HKEY tree = CreateKey(HKEY_CURRENT_USER, u"Software\\Tree");
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(tree, u"own", 1));
  HKEY sibling = CreateKey(tree, u"Sibling");
  RegCloseKey(sibling);

  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(tree, u"A"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKey(tree, u"Nothing"));
  // Only the last level of the path is removed; A and B stay, so the tree deletion that follows
  // still has something to delete.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(tree, u"A\\B\\C"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(tree, u"a"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTree(tree, u"A"));
  HKEY gone = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenKey(tree, u"A\\B", &gone));
  // Deleting one branch leaves its neighbour alone.
  EXPECT_EQ(std::vector<std::u16string>{u"Sibling"}, EnumKeys(tree));

  // Without a sub-key the key stays and loses its content.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(tree, nullptr));
  // Both enumerations go through the handle used for the deletion; had the key itself been
  // removed, they would report an error instead of ending empty.
  EXPECT_TRUE(EnumKeys(tree).empty());
  EXPECT_TRUE(EnumValues(tree).empty());
  HKEY still = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, OpenKey(HKEY_CURRENT_USER, u"Software\\Tree", &still));
  RegCloseKey(still);
  RegCloseKey(tree);
}

TEST_F(Registry, HandlesOfDeletedKey_FailWithKeyDeleted) {
  HKEY parent = CreateKey(HKEY_CURRENT_USER, u"Software\\Parent");
  HKEY child = CreateKey(parent, u"Child\\Grandchild");
  HKEY second = nullptr;
  // A second handle to the same key, opened by another path. The deletion below names an ancestor
  // and uses neither handle, so both must find out from the stored state that their key is gone.
  ASSERT_EQ(ERROR_SUCCESS,
            OpenKey(HKEY_CURRENT_USER, u"Software\\Parent\\Child\\Grandchild", &second));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Parent\\Child"));

  DWORD size = 0;
  HKEY sub = nullptr;
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetDword(child, u"x", 1));
  EXPECT_EQ(ERROR_KEY_DELETED,
            RegQueryValueEx(second, u"x", nullptr, nullptr, nullptr, &size));
  // An empty sub-key would normally give a new handle to the same key; for a deleted key it must
  // not.
  EXPECT_EQ(ERROR_KEY_DELETED, RegOpenKeyEx(child, u"", 0, KEY_READ, &sub));
  EXPECT_EQ(ERROR_KEY_DELETED,
            RegCreateKeyEx(child, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &sub, nullptr));
  EXPECT_EQ(ERROR_KEY_DELETED, RegDeleteValue(child, u"x"));
  // With every output null there is nothing to return, yet the key is still checked.
  EXPECT_EQ(ERROR_KEY_DELETED, RegQueryInfoKey(child, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr));
  // Re-creating the path makes a new key; the old handles stay dead.
  HKEY fresh = CreateKey(parent, u"Child\\Grandchild");
  EXPECT_EQ(ERROR_SUCCESS, RegSetDword(fresh, u"x", 1));
  EXPECT_EQ(ERROR_KEY_DELETED, RegSetDword(child, u"x", 1));

  // The order matters: a handle of a deleted key is still a handle and closes with success once.
  // From then on the answer changes from ERROR_KEY_DELETED to ERROR_INVALID_HANDLE.
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(child));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(child));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetDword(child, u"x", 1));
  RegCloseKey(second);
  RegCloseKey(fresh);
  RegCloseKey(parent);
}

TEST_F(Registry, OpenOnly_DoesNotCreateAndRootsAreSeparate) {
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenKey(HKEY_CURRENT_USER, u"Software\\Never", &key));
  EXPECT_EQ(nullptr, key);
  // The failed open must not leave "Software" behind as a created first level.
  EXPECT_TRUE(EnumKeys(HKEY_CURRENT_USER).empty());

  HKEY user = CreateKey(HKEY_CURRENT_USER, u"Software\\Corvalis\\Folivane");
  ASSERT_EQ(ERROR_SUCCESS, RegSetString(user, u"where", REG_SZ, u"user"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            OpenKey(HKEY_LOCAL_MACHINE, u"Software\\Corvalis\\Folivane", &key));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenKey(HKEY_CLASSES_ROOT, u"Software", &key));
  // The key is deleted while `user` is still open, which is allowed; the handle is closed at the
  // end all the same.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Corvalis\\Folivane"));
  // An empty sub-key names the root itself, which cannot be deleted.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CURRENT_USER, u""));
  RegCloseKey(user);
}

TEST_F(Registry, Storage_PersistsAcrossReopenWithPrivateFiles) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Persist");
  ASSERT_EQ(ERROR_SUCCESS, RegSetString(key, u"Name", REG_SZ, u"kept"));
  RegCloseKey(key);
  key = CreateKey(HKEY_LOCAL_MACHINE, u"Software\\Machine");
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(key, u"n", 42));
  RegCloseKey(key);
  // Forces the reads below to open the files again, so they show what was stored and not what a
  // connection still held.
  RegCloseHives();

  ASSERT_EQ(ERROR_SUCCESS, OpenKey(HKEY_CURRENT_USER, u"software\\persist", &key));
  EXPECT_EQ(u"kept", RegGetString(key, u"name", REG_SZ, u""));
  RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS, OpenKey(HKEY_LOCAL_MACHINE, u"Software\\Machine", &key));
  EXPECT_EQ(42u, RegGetDword(key, u"n", 0));
  RegCloseKey(key);

  std::string folder = RegGetStorageFolder();
  const char* env = getenv("FOLIVANE_REGISTRY_DIR");
  ASSERT_NE(nullptr, env);
  EXPECT_EQ(env, folder);
  struct stat st;
  ASSERT_EQ(0, stat(folder.c_str(), &st));
  // The mask drops the file type bits and leaves the permission bits to compare.
  EXPECT_EQ(0700u, st.st_mode & 0777);
  for (const char* file : {"/HKEY_CURRENT_USER.db", "/HKEY_LOCAL_MACHINE.db"}) {
    ASSERT_EQ(0, stat((folder + file).c_str(), &st)) << file;
    EXPECT_EQ(0600u, st.st_mode & 0777) << file;
  }
}

// An empty registry variable gives the same folder as none at all. A relative XDG_CONFIG_HOME is
// passed over in favour of .config below HOME, as the XDG rules ask.
TEST_F(Registry, StorageFolder_FollowsEnvironment) {
  using fvtest::ScopedEnv;
  ScopedEnv home("HOME", std::string("/home/someone"));
  struct Case {
    std::optional<std::string> registryDir;
    std::optional<std::string> configHome;
    std::string expected;
  } cases[] = {
      {std::string("/reg"), std::string("/cfg"), "/reg"},
      {std::string(""), std::string("/cfg"), "/cfg/folivane-registry"},
      {std::nullopt, std::string("/cfg"), "/cfg/folivane-registry"},
      {std::nullopt, std::string("relative"), "/home/someone/.config/folivane-registry"},
      {std::nullopt, std::nullopt, "/home/someone/.config/folivane-registry"},
  };
  for (const auto& c : cases) {
    // Both are built anew for each case and last until the end of the round; the first takes
    // precedence over the fixture's own setting meanwhile.
    ScopedEnv reg("FOLIVANE_REGISTRY_DIR", c.registryDir);
    ScopedEnv cfg("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(c.expected, RegGetStorageFolder());
  }
}

TEST_F(Registry, TwoProcesses_WritingOneKey_LoseNothing) {
  constexpr int kWrites = 200;
  RunInProcesses(2, [](int p) {
    int failures = 0;
    for (int i = 0; i < kWrites; ++i) {
      // The key is created or opened in every round, so the two processes also compete to create
      // it at the start.
      HKEY key = nullptr;
      if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Shared", 0, nullptr, 0,
                         KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        ++failures;
        continue;
      }
      // The process number keeps the names apart, as in "p0_5" and "p1_5", so each write must
      // leave its own value; "last" is the one name both write.
      std::string ascii = "p" + std::to_string(p) + "_" + std::to_string(i);
      std::u16string name(ascii.begin(), ascii.end());
      if (RegSetDword(key, name.c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
        ++failures;
      if (RegSetDword(key, u"last", static_cast<DWORD>(i)) != ERROR_SUCCESS)
        ++failures;
      RegCloseKey(key);
    }
    return failures;
  });
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, OpenKey(HKEY_CURRENT_USER, u"Software\\Shared", &key));
  std::vector<std::u16string> names = EnumValues(key);
  std::set<std::u16string> unique(names.begin(), names.end());
  // 2 x 200 names of their own and the shared "last" make 401. The comparison with the set then
  // rules out a name stored twice, such as "last" created once by each process.
  EXPECT_EQ(2u * kWrites + 1, names.size());
  EXPECT_EQ(names.size(), unique.size());
  for (int p = 0; p < 2; ++p) {
    // Samples the indexes 0, 37, 74, 111, 148 and 185. The default 9999 is never written, so a
    // missing value cannot pass for a stored one.
    for (int i = 0; i < kWrites; i += 37) {
      std::string ascii = "p" + std::to_string(p) + "_" + std::to_string(i);
      std::u16string name(ascii.begin(), ascii.end());
      EXPECT_EQ(static_cast<DWORD>(i), RegGetDword(key, name.c_str(), 9999));
    }
  }
  // Holds whichever process finishes later: each writes "last" in rising order, so the final write
  // of either one is 199.
  EXPECT_EQ(static_cast<DWORD>(kWrites - 1), RegGetDword(key, u"last", 9999));
  RegCloseKey(key);
}

// Each of three processes reads a count and writes it back one higher, many
// times: as one update nothing is lost; a plain read then write would lose
// the increments made between the two.
TEST_F(Registry, UpdateAtomically_ReadModifyWriteAcrossProcessesLosesNothing) {
  constexpr int kProcesses = 3;
  constexpr int kIncrements = 60;
  HKEY made = CreateKey(HKEY_CURRENT_USER, u"Software\\Counter");
  // The count exists before the fork, so the children only need to open the key and a failed open
  // counts as a failure.
  ASSERT_EQ(ERROR_SUCCESS, RegSetDword(made, u"count", 0));
  RegCloseKey(made);
  RunInProcesses(kProcesses, [](int) {
    int failures = 0;
    for (int i = 0; i < kIncrements; ++i) {
      // The read and the write have to lie in the same update. If two processes both read 5
      // outside of one, both would write 6 and one increment would be gone.
      const LSTATUS rc = RegUpdateAtomically(HKEY_CURRENT_USER, [] {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Counter", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
          return false;
        const DWORD count = RegGetDword(key, u"count", 0);
        usleep(200);  // room for another process to come in between
        const bool ok = RegSetDword(key, u"count", count + 1) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
      });
      failures += rc == ERROR_SUCCESS ? 0 : 1;
    }
    return failures;
  });
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, OpenKey(HKEY_CURRENT_USER, u"Software\\Counter", &key));
  // 3 x 60 = 180 only if no increment was overwritten.
  EXPECT_EQ(static_cast<DWORD>(kProcesses * kIncrements), RegGetDword(key, u"count", 0));
  RegCloseKey(key);
}

// An update that answers false leaves nothing of what it wrote, nested
// ones included; a nested update joins the outer one.
TEST_F(Registry, UpdateAtomically_RefusedUpdateRollsBackAndNestedJoins) {
  HKEY key = CreateKey(HKEY_CURRENT_USER, u"Software\\Txn");
  ASSERT_NE(key, nullptr);
  EXPECT_NE(ERROR_SUCCESS, RegUpdateAtomically(HKEY_CURRENT_USER, [&] {
              RegSetDword(key, u"outer", 1);
              // The inner update names its hive by a key handle and not by the root. It answers
              // success although its write is undone later, because the outer update decides.
              EXPECT_EQ(ERROR_SUCCESS, RegUpdateAtomically(key, [&] { return RegSetDword(key, u"inner", 2) == 0; }));
              return false;
            }));
  // The default 9 coming back means that the value does not exist; neither write was kept.
  EXPECT_EQ(9u, RegGetDword(key, u"outer", 9));
  EXPECT_EQ(9u, RegGetDword(key, u"inner", 9));
  EXPECT_EQ(ERROR_SUCCESS, RegUpdateAtomically(HKEY_CURRENT_USER, [&] {
              // A failing call inside undoes only its own part.
              EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(key, u"missing"));
              return RegSetDword(key, u"outer", 1) == ERROR_SUCCESS;
            }));
  // The value is read through a new connection, which shows that the update was committed; `key`,
  // opened before, keeps working across the close.
  RegCloseHives();
  EXPECT_EQ(1u, RegGetDword(key, u"outer", 9));
  RegCloseKey(key);
}

}  // namespace
}  // namespace platform
