// The user's named locks: one holder at a time, the lock file gone with its
// holder, and no lock through a file the user does not own.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/filemap/user_lock.h"
#include "testing/ScopedEnv.h"

namespace {

using platform::UserLock;

TEST(UserLock, OneHolderAtATime) {
  fvtest::ScopedEnv space("FOLIVANE_FILEMAP_NAMESPACE", "lock" + std::to_string(getpid()));
  const std::string path = UserLock::PathFor(u"job lock");
  ASSERT_FALSE(path.empty());
  UserLock first, second;
  ASSERT_TRUE(first.Acquire(u"job lock"));
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(second.Acquire(u"job lock", false));
  EXPECT_TRUE(second.Acquire(u"other lock", false));
  second.Release();

  // A waiter gets the lock once the holder lets go, and the file goes with
  // the last holder.
  bool got = false;
  std::thread waiter([&] { got = second.Acquire(u"job lock"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  first.Release();
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_TRUE(second.IsHeld());
  second.Release();
  EXPECT_NE(lstat(path.c_str(), &st), 0);

  // A link in the lock file's place is never followed.
  ASSERT_EQ(symlink("/tmp", path.c_str()), 0);
  EXPECT_FALSE(first.Acquire(u"job lock", false));
  EXPECT_EQ(first.GetError(), "the lock file \"" + path + "\" cannot be opened: it is a link");
  unlink(path.c_str());
  // Another holder is no error of the lock file.
  ASSERT_TRUE(first.Acquire(u"job lock"));
  EXPECT_FALSE(second.Acquire(u"job lock", false));
  EXPECT_EQ(second.GetError(), "");
}

}  // namespace
