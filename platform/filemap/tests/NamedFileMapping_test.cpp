/*
 * Exercises named mappings and their views against the real shared memory of the system, across
 * processes where the behaviour depends on it. The tests cover the hand-over between a creator and
 * a reader, the bounds of views, access rights, error codes, the spelling of object names and the
 * refusal of another user's object. Tests that create objects take their names from UniqueName,
 * and the names are removed by the creating mapping or, for the planted object, by hand.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/filemap/NamedFileMapping.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/win_types.h"
#include "testing/ScopedEnv.h"

namespace platform {
namespace {

using Access = NamedFileMapping::Access;

// A name of this test process only, so tests running side by side never meet.
std::u16string UniqueName(const char* what) {
  // The process id keeps two runs apart; within one run each test has to pass a different word.
  return Utf8ToUtf16(std::string("fv test ") + what + " " + std::to_string(getpid()));
}

TEST(NamedFileMapping, CreatorWritesAndAnotherProcessReads) {
  const std::u16string name = UniqueName("map data");
  // Two pipes order the processes: ready says the data is written, done says the parent has
  // finished with the name. Without done the creator could remove the name before the parent opens
  // it.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Creator: fill the mapping, tell the parent, keep it until the parent is done.
    NamedFileMapping map;
    if (!map.Create(name, 4096)) _exit(1);
    auto view = map.MapView(Access::ReadWrite);
    size_t next = 0;
    // The path has 14 units, so with its terminator it takes 30 bytes from 16, and an integer
    // directly after it starts at 46, which is no multiple of four.
    if (!view || !view->WriteInt32(0, 7) || !view->WriteInt32(12, 0) ||
        !view->WriteUtf16String(16, u"/tmp/out \u00E9.pdf", &next) || !view->WriteInt32(next, -5))
      _exit(2);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(3);
    if (read(done[0], &c, 1) != 1) _exit(4);
    map.Close();  // _exit runs no destructors
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  NamedFileMapping map;
  ASSERT_TRUE(map.Open(name, Access::ReadWrite)) << map.GetLastError();
  EXPECT_EQ(map.GetSize(), 4096u);
  auto view = map.MapView(Access::ReadWrite);
  ASSERT_TRUE(view);
  int32_t value = 0;
  EXPECT_TRUE(view->ReadInt32(0, &value));
  EXPECT_EQ(value, 7);
  std::u16string path;
  size_t next = 0;
  ASSERT_TRUE(view->ReadUtf16String(16, &path, &next));
  EXPECT_EQ(path, u"/tmp/out \u00E9.pdf");
  EXPECT_TRUE(view->ReadInt32(next, &value));
  EXPECT_EQ(value, -5);
  EXPECT_TRUE(view->WriteInt32(12, 1));  // take it: the busy flag

  // Releases the creator; waiting for its exit before opening again makes sure that its Close has
  // run.
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The creator is gone and took the name with it; the view stays readable.
  NamedFileMapping again;
  EXPECT_FALSE(again.Open(name, Access::ReadOnly));
  EXPECT_EQ(again.GetLastError(), ERROR_FILE_NOT_FOUND);
  // Reads back the flag set through this view, now that the name is gone.
  EXPECT_TRUE(view->ReadInt32(12, &value));
  EXPECT_EQ(value, 1);
}

TEST(NamedFileMapping, AccessPastTheEndFails) {
  const std::u16string name = UniqueName("bounds");
  NamedFileMapping map;
  ASSERT_TRUE(map.Create(name, 64));
  auto view = map.MapView(Access::ReadWrite);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetSize(), 64u);
  // Larger than the mapping, so the 65-byte case stays within this buffer even if the view were to
  // let it through.
  uint8_t buffer[80] = {};
  struct Case {
    // Zero bytes are allowed exactly at the end (64) but not beyond it (65). In the two SIZE_MAX
    // cases offset plus count wraps round to 1, so a check that merely adds them would accept
    // both.
    size_t offset, count;
    bool ok;
  } cases[] = {{0, 64, true},   {60, 4, true},  {64, 0, true},         {61, 4, false},
               {0, 65, false},  {65, 0, false}, {SIZE_MAX, 2, false}, {2, SIZE_MAX, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(view->Read(c.offset, buffer, c.count), c.ok ? TRUE : FALSE) << c.offset << "+" << c.count;
    EXPECT_EQ(view->Write(c.offset, buffer, c.count), c.ok ? TRUE : FALSE) << c.offset << "+" << c.count;
  }
  int32_t value = 0;
  // Four bytes from 60 end exactly at 64; from 61 or 62 they would end at 65 or 66.
  EXPECT_TRUE(view->ReadInt32(60, &value));
  EXPECT_FALSE(view->ReadInt32(61, &value));
  EXPECT_FALSE(view->WriteInt32(62, 1));
  // A string whose zero never comes: fill the tail with 'A's.
  for (size_t i = 40; i < 64; i += 2) view->Write(i, "A", 2);
  std::u16string text;
  EXPECT_FALSE(view->ReadUtf16String(40, &text));
  EXPECT_FALSE(view->WriteUtf16String(56, u"1234"));  // 10 bytes from 56 do not fit
  // Four units and the terminator take 10 bytes, and 54 + 10 is exactly 64.
  EXPECT_TRUE(view->WriteUtf16String(54, u"1234"));
}

TEST(NamedFileMapping, ReadOnlyOpeningGivesOnlyReadOnlyViews) {
  const std::u16string name = UniqueName("read only");
  NamedFileMapping creator;
  ASSERT_TRUE(creator.Create(name, 100));
  NamedFileMapping reader;
  ASSERT_TRUE(reader.Open(name, Access::ReadOnly));
  // The request for a writable view fails as a whole; it is not lowered to a read-only one.
  EXPECT_EQ(reader.MapView(Access::ReadWrite), nullptr);
  auto view = reader.MapView(Access::ReadOnly);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->IsWritable());
  EXPECT_EQ(view->GetWritableData(), nullptr);
  EXPECT_FALSE(view->WriteInt32(0, 1));
  EXPECT_FALSE(view->WriteUtf16String(0, u"x"));
}

TEST(NamedFileMapping, ViewsAtAnyOffsetStayInsideTheMapping) {
  const std::u16string name = UniqueName("offsets");
  NamedFileMapping map;
  ASSERT_TRUE(map.Create(name, 10000));
  {
    auto whole = map.MapView(Access::ReadWrite);
    ASSERT_TRUE(whole);
    // An odd offset beyond the first 4096 bytes, read back below through a second view that starts
    // right there, after this one is gone.
    EXPECT_TRUE(whole->WriteInt32(5001, 0x12345678));
  }
  auto part = map.MapView(Access::ReadOnly, 5001, 8);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetSize(), 8u);
  int32_t value = 0;
  EXPECT_TRUE(part->ReadInt32(0, &value));
  EXPECT_EQ(value, 0x12345678);
  // The part ends after 8 bytes although the mapping goes on: 5 + 4 is 9.
  EXPECT_FALSE(part->ReadInt32(5, &value));
  // No size given, so the view takes the 10 bytes up to the end.
  auto tail = map.MapView(Access::ReadOnly, 9990);
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->GetSize(), 10u);
  EXPECT_EQ(map.MapView(Access::ReadOnly, 9990, 11), nullptr);
  // An offset equal to the size leaves nothing to map, which gives null and not an empty view.
  EXPECT_EQ(map.MapView(Access::ReadOnly, 10000), nullptr);
  EXPECT_EQ(map.MapView(Access::ReadOnly, 20000, 1), nullptr);
}

TEST(NamedFileMapping, CreateAndOpenReportWindowsErrors) {
  const std::u16string name = UniqueName("errors");
  NamedFileMapping missing;
  EXPECT_FALSE(missing.Open(name, Access::ReadOnly));
  EXPECT_EQ(missing.GetLastError(), ERROR_FILE_NOT_FOUND);

  NamedFileMapping first;
  ASSERT_TRUE(first.Create(name, 16));
  struct stat info{};
  const std::string object = NamedFileMapping::MakeObjectName(name, geteuid());
  // On Linux shared-memory objects appear as files in /dev/shm. The object name starts with a
  // slash, so it can be appended directly.
  ASSERT_EQ(stat(("/dev/shm" + object).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  NamedFileMapping second;
  EXPECT_FALSE(second.Create(name, 16));
  EXPECT_EQ(second.GetLastError(), ERROR_ALREADY_EXISTS);
  // A leftover can be replaced on purpose.
  EXPECT_TRUE(second.Create(name, 32, true));
  // The size shows that a new object was made and the 16-byte one was not reused.
  EXPECT_EQ(second.GetSize(), 32u);

  NamedFileMapping bad;
  EXPECT_FALSE(bad.Create(u"", 16));
  EXPECT_FALSE(bad.Create(UniqueName("zero size"), 0));
  EXPECT_EQ(bad.GetLastError(), ERROR_INVALID_PARAMETER);
  // A mapping whose Create calls failed behaves as closed.
  EXPECT_EQ(bad.MapView(Access::ReadOnly), nullptr);
  EXPECT_EQ(bad.GetSize(), 0u);
}

TEST(NamedFileMapping, ObjectNamesStayInTheUsersOwnSpace) {
  const uid_t uid = 1000;
  {
    // A test's own space of names is one more escaped part of the name.
    fvtest::ScopedEnv space("FOLIVANE_FILEMAP_NAMESPACE", "t 1");
    // The space "t 1" and a slash go in front of the name: the blank becomes _20 and the slash
    // _2F, which gives t_201_2Fx.
    EXPECT_EQ(NamedFileMapping::MakeObjectName(u"x", uid), "/fvmap-1000-t_201_2Fx");
  }
  fvtest::ScopedEnv noSpace("FOLIVANE_FILEMAP_NAMESPACE", std::nullopt);
  EXPECT_EQ(NamedFileMapping::MakeObjectName(u"Quillon Printer map data", uid),
            "/fvmap-1000-Quillon_20Printer_20map_20data");
  // Every unsafe character is escaped, '/' included, so the name is one
  // object in the flat namespace and never another user's.
  const std::u16string tricky[] = {u"../fvmap-1001-x", u"a/b", u"a\\b", u"a b", u"a_20b",
                                   u"a_b", u"\u00E9", std::u16string(u"nul\0x", 5)};
  // Collects the spellings to catch collisions. "a b" becomes a_20b, while the literal "a_20b"
  // becomes a_5F20b, because the underscore is escaped as well.
  std::set<std::string> seen;
  for (const std::u16string& name : tricky) {
    const std::string object = NamedFileMapping::MakeObjectName(name, uid);
    ASSERT_FALSE(object.empty());
    EXPECT_EQ(object.rfind("/fvmap-1000-", 0), 0u) << object;
    EXPECT_EQ(object.find('/', 1), std::string::npos) << object;
    EXPECT_EQ(object.find('\0'), std::string::npos) << object;
    EXPECT_TRUE(seen.insert(object).second) << "two names meet in " << object;
  }
  EXPECT_NE(NamedFileMapping::MakeObjectName(u"x", 1000),
            NamedFileMapping::MakeObjectName(u"x", 1001));
  EXPECT_EQ(NamedFileMapping::MakeObjectName(u"", uid), "");
  EXPECT_EQ(NamedFileMapping::MakeObjectName(std::u16string(300, u'a'), uid), "");
}

TEST(NamedFileMapping, OpenRefusesAnObjectSquattedByAnotherUser) {
  // Only root can switch to another user id in the child.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  const std::u16string name = UniqueName("squatted");
  const std::string object = NamedFileMapping::MakeObjectName(name, geteuid());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Another user plants an object under our name, open to everybody.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    // O_EXCL makes the child fail if the object exists already, so the test cannot run against a
    // leftover with another owner.
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) _exit(2);
    // The umask may have taken bits from the mode given to shm_open; fchmod sets them regardless.
    fchmod(fd, 0666);
    if (ftruncate(fd, 64) != 0) _exit(3);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  NamedFileMapping map;
  EXPECT_FALSE(map.Open(name, Access::ReadOnly));
  EXPECT_EQ(map.GetLastError(), ERROR_ACCESS_DENIED);
  // Creating under the name fails too instead of adopting the planted object.
  EXPECT_FALSE(map.Create(name, 64));
  // The child left the object behind and map never owned it, so nothing else removes the name.
  shm_unlink(object.c_str());
}

}  // namespace
}  // namespace platform
