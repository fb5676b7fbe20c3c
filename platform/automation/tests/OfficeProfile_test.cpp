// The LibreOffice profile conversions share: kept per user in the cache
// folder, private, reused by the next conversion, and never a reason to wait
// or hang when it is busy, foreign, stale or broken.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/automation/OfficeProfile.h"
#include "platform/automation/automation.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

namespace fs = std::filesystem;
using platform::automation::OfficeProfile;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class OfficeProfileTest : public ::testing::Test {
 protected:
  OfficeProfileTest() : cache_("XDG_CACHE_HOME", dir_.Child("cache")), temp_("TMPDIR", dir_.Child("tmp")) {
    fs::create_directories(dir_.Child("cache"));
    fs::create_directories(dir_.Child("tmp"));
  }
  std::string Kept() const { return dir_.Child("cache/folivane/office-profile"); }

  fvtest::ScopedTempDir dir_;
  fvtest::ScopedEnv cache_;
  fvtest::ScopedEnv temp_;
};

TEST_F(OfficeProfileTest, KeptProfileIsPrivateAndTheNextConversionGetsItBack) {
  ASSERT_EQ(OfficeProfile::KeptPath(), Kept());
  {
    OfficeProfile profile;
    std::string error;
    ASSERT_TRUE(profile.Acquire(&error)) << error;
    EXPECT_TRUE(profile.IsKept());
    EXPECT_EQ(profile.Path(), Kept());
    EXPECT_EQ(ModeOf(Kept()), 0700u);
    EXPECT_EQ(ModeOf(dir_.Child("cache/folivane")), 0700u);
    std::ofstream(Kept() + "/registrymodifications.xcu") << "set up";
    // The lock file a killed LibreOffice leaves in its profile.
    std::ofstream(Kept() + "/.lock") << "stale";
  }
  std::string error;
  {
    OfficeProfile again;
    ASSERT_TRUE(again.Acquire(&error)) << error;
    EXPECT_TRUE(again.IsKept());
    EXPECT_TRUE(fs::exists(Kept() + "/registrymodifications.xcu"));
    EXPECT_FALSE(fs::exists(Kept() + "/.lock"));
  }
  // A wider folder is made private again.
  ::chmod(Kept().c_str(), 0755);
  OfficeProfile widened;
  ASSERT_TRUE(widened.Acquire(&error)) << error;
  EXPECT_TRUE(widened.IsKept());
  EXPECT_EQ(ModeOf(Kept()), 0700u);
}

// Whatever keeps the kept profile from being used, the conversion runs at
// once on a private temporary profile, removed afterwards; the kept folder
// and what it points to are left alone.
TEST_F(OfficeProfileTest, BusyOrForeignKeptProfileGivesATemporaryOne) {
  fvtest::ScopedTempDir elsewhere;
  const struct Case {
    const char* name;
    bool held;  // another conversion holds the kept profile
    std::function<void(const std::string& kept)> prepare;
  } cases[] = {
      {"held by another conversion", true, [](const std::string&) {}},
      {"a link to another folder", false,
       [&](const std::string& kept) { fs::create_directory_symlink(elsewhere.path(), kept); }},
      {"a file", false, [](const std::string& kept) { std::ofstream(kept) << "not a folder"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_.Child("cache/folivane"), ec);
    fs::create_directories(dir_.Child("cache/folivane"));
    c.prepare(Kept());
    OfficeProfile holder;
    std::string error;
    if (c.held) {
      ASSERT_TRUE(holder.Acquire(&error) && holder.IsKept());
    }
    std::string temporary;
    {
      OfficeProfile profile;
      ASSERT_TRUE(profile.Acquire(&error)) << error;
      EXPECT_FALSE(profile.IsKept());
      temporary = profile.Path();
      EXPECT_EQ(temporary.rfind(dir_.Child("tmp/"), 0), 0u) << temporary;
      EXPECT_EQ(ModeOf(temporary), 0700u);
    }
    EXPECT_FALSE(fs::exists(temporary));
  }
  EXPECT_TRUE(fs::is_directory(elsewhere.path()));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST_F(OfficeProfileTest, DiscardedProfileIsMadeAgain) {
  OfficeProfile profile;
  std::string error;
  ASSERT_TRUE(profile.Acquire(&error)) << error;
  std::ofstream(Kept() + "/broken") << "x";
  profile.Discard();
  EXPECT_FALSE(fs::exists(Kept()));
  // Discarding released the lock: another conversion gets a new kept one.
  OfficeProfile next;
  ASSERT_TRUE(next.Acquire(&error)) << error;
  EXPECT_TRUE(next.IsKept());
  EXPECT_TRUE(fs::is_empty(Kept()));
}

// LibreOffice runs in a temporary folder of the conversion's own: what it
// leaves in it when it ends badly (a crash leaves its "lu*.tmp" folder) is
// gone with the conversion, and nothing reaches the user's temporary folder.
TEST_F(OfficeProfileTest, WhatTheOfficeLeavesInItsTemporaryFolderGoesWithTheConversion) {
  const std::string pdf = dir_.Child("made.pdf");
  std::ofstream(pdf) << fvtest::MakeBlankPagesPdfBytes(1);
  const std::string office = dir_.Child("office");
  std::ofstream(office) << "#!/bin/sh\n"
                           "for a; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; src=$a; done\n"
                           "name=$(basename \"$src\")\n"
                           "mkdir \"$TMPDIR/lu1234.tmp\" && echo x > \"$TMPDIR/lu1234.tmp/x\"\n"
                           "cp \"$FAKE_OFFICE_PDF\" \"$out/${name%.*}.pdf\"\n";
  fs::permissions(office, fs::perms::owner_all);
  fvtest::ScopedEnv program("FOLIVANE_SOFFICE", office);
  fvtest::ScopedEnv made("FAKE_OFFICE_PDF", pdf);
  const std::string source = dir_.Child("letter.docx");
  std::ofstream(source) << "x";
  fs::create_directories(dir_.Child("out"));
  std::string converted, error;
  ASSERT_TRUE(platform::automation::ConvertToPdf(source, dir_.Child("out"), &converted, &error)) << error;
  EXPECT_EQ(converted, dir_.Child("out/letter.pdf"));
  EXPECT_EQ(platform::automation::CountPdfPages(converted), 1);
  EXPECT_TRUE(fs::is_empty(dir_.Child("tmp")));
}

// LibreOffice itself: the first conversion sets the profile up, the second
// runs on that same folder, and a profile LibreOffice cannot start on is
// replaced rather than failing every conversion after it.
TEST_F(OfficeProfileTest, SecondConversionReusesTheProfileFolder) {
  if (platform::automation::FindOffice().empty())
    GTEST_SKIP() << "LibreOffice (soffice) not installed: Office conversion not tested";
  const std::string source = fvtest::TestDataPath("docforge/report.docx");
  std::string pdf, error;
  fs::create_directories(dir_.Child("out1"));
  ASSERT_TRUE(platform::automation::ConvertToPdf(source, dir_.Child("out1"), &pdf, &error)) << error;
  const std::string settings = Kept() + "/user/registrymodifications.xcu";
  ASSERT_TRUE(fs::exists(settings));
  EXPECT_EQ(ModeOf(Kept()), 0700u);
  const ino_t user = InodeOf(Kept() + "/user");
  std::ofstream(Kept() + "/user/marker") << "kept";

  fs::create_directories(dir_.Child("out2"));
  ASSERT_TRUE(platform::automation::ConvertToPdf(source, dir_.Child("out2"), &pdf, &error)) << error;
  EXPECT_EQ(platform::automation::CountPdfPages(pdf), 1);
  EXPECT_EQ(InodeOf(Kept() + "/user"), user);
  EXPECT_TRUE(fs::exists(Kept() + "/user/marker"));
  // No temporary profile was left behind.
  EXPECT_TRUE(fs::is_empty(dir_.Child("tmp")));

  // A profile LibreOffice cannot start on ("User installation could not be
  // completed") is made again by the same conversion.
  fs::remove_all(Kept() + "/user");
  std::ofstream(Kept() + "/user") << "not a folder";
  fs::create_directories(dir_.Child("out3"));
  ASSERT_TRUE(platform::automation::ConvertToPdf(source, dir_.Child("out3"), &pdf, &error)) << error;
  EXPECT_TRUE(fs::is_directory(Kept() + "/user"));
  EXPECT_TRUE(fs::exists(settings));
}

// LibreOffice runs its graphics self-tests (two thirds of a short
// conversion) at every start on a profile that has not recorded its
// version, and a headless start never records it: the kept profile does.
TEST_F(OfficeProfileTest, KeptProfileRecordsTheVersionSoLibreOfficeSkipsItsSelfTests) {
  if (platform::automation::FindOffice().empty())
    GTEST_SKIP() << "LibreOffice (soffice) not installed: Office conversion not tested";
  const std::string source = fvtest::TestDataPath("docforge/report.docx");
  const std::string log = Kept() + "/user/GraphicsRenderTests.log";
  std::string pdf, error;
  for (const char* out : {"out1", "out2"}) {
    SCOPED_TRACE(out);
    fs::create_directories(dir_.Child(out));
    ASSERT_TRUE(platform::automation::ConvertToPdf(source, dir_.Child(out), &pdf, &error)) << error;
    EXPECT_EQ(platform::automation::CountPdfPages(pdf), 1);
    EXPECT_FALSE(fs::exists(log)) << "LibreOffice ran its self-tests";
    std::ifstream in(Kept() + "/user/registrymodifications.xcu");
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("\"ooSetupLastVersion\" oor:op=\"fuse\"><value>"), std::string::npos);
  }
}

// The record goes into LibreOffice's settings file as LibreOffice writes
// it: an older version's record is replaced, the other settings stay, and a
// file that is not LibreOffice's settings is left alone.
TEST_F(OfficeProfileTest, VersionRecordJoinsTheProfileSettings) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"x\">\n";
  const std::string other =
      "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
      "oor:op=\"fuse\"><value>false</value></prop></item>\n";
  const auto record = [](const char* version) {
    return std::string("<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                       "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>") +
           version + "</value></prop></item>\n";
  };
  const struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no settings file yet
    bool recorded;
    std::string after;  // what the file holds afterwards ("" for a new file: checked by search)
  } cases[] = {
      {"no settings yet", std::nullopt, true, ""},
      {"other settings", head + other + "</oor:items>\n", true, head + other + record("7.4") + "</oor:items>\n"},
      {"an older version", head + record("7.3") + other + "</oor:items>\n", true,
       head + other + record("7.4") + "</oor:items>\n"},
      {"already recorded", head + record("7.4") + "</oor:items>\n", true, head + record("7.4") + "</oor:items>\n"},
      {"not LibreOffice's settings", std::string("set up"), false, "set up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfficeProfile profile;
    std::string error;
    ASSERT_TRUE(profile.Acquire(&error)) << error;
    const std::string settings = Kept() + "/user/registrymodifications.xcu";
    std::error_code ec;
    fs::remove_all(Kept() + "/user", ec);
    if (c.before) {
      fs::create_directories(Kept() + "/user");
      std::ofstream(settings) << *c.before;
    }
    EXPECT_EQ(profile.RecordVersion("7.4"), c.recorded);
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.after.empty())
      EXPECT_NE(text.find(record("7.4")), std::string::npos) << text;
    else
      EXPECT_EQ(text, c.after);
    EXPECT_EQ(ModeOf(Kept() + "/user"), 0700u);
  }
  OfficeProfile profile;
  std::string error;
  ASSERT_TRUE(profile.Acquire(&error)) << error;
  EXPECT_FALSE(profile.RecordVersion("7.4\"/><x"));
}

}  // namespace
