// The OCR add-on package: unpacked only with the pinned hash, never outside
// its folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/ocr_package.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"

namespace fs = std::filesystem;

namespace {

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// A zip of stored entries {name, data, unix mode}.
struct Entry {
  std::string name, data;
  uint32_t mode = 0100644;
};
std::string MakeZip(const std::vector<Entry>& entries) {
  std::string out, central;
  for (const Entry& e : entries) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const uint32_t crc = Crc32(e.data);
    Put32(out, 0x04034b50);
    Put16(out, 20); Put16(out, 0); Put16(out, 0); Put16(out, 0); Put16(out, 0x21);
    Put32(out, crc); Put32(out, static_cast<uint32_t>(e.data.size()));
    Put32(out, static_cast<uint32_t>(e.data.size()));
    Put16(out, static_cast<uint16_t>(e.name.size())); Put16(out, 0);
    out += e.name + e.data;
    Put32(central, 0x02014b50);
    Put16(central, (3 << 8) | 20); Put16(central, 20); Put16(central, 0); Put16(central, 0);
    Put16(central, 0); Put16(central, 0x21);
    Put32(central, crc); Put32(central, static_cast<uint32_t>(e.data.size()));
    Put32(central, static_cast<uint32_t>(e.data.size()));
    Put16(central, static_cast<uint16_t>(e.name.size())); Put16(central, 0); Put16(central, 0);
    Put16(central, 0); Put16(central, 0); Put32(central, e.mode << 16); Put32(central, offset);
    central += e.name;
  }
  const uint32_t cdOffset = static_cast<uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0); Put16(out, 0);
  Put16(out, static_cast<uint16_t>(entries.size())); Put16(out, static_cast<uint16_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(central.size())); Put32(out, cdOffset); Put16(out, 0);
  return out;
}

std::string Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(OcrPackage, EntryNamesThatLeaveTheFolderAreRefused) {
  struct Case {
    const char* name;
    int safe;
  } cases[] = {{"tessdata/eng.traineddata", 1}, {"a..b/c", 1}, {"dir/", 1},
               {"../evil", 0},                  {"a/../../b", 0}, {"/etc/passwd", 0},
               {"c:/x", 0},                     {"a\\..\\b", 0},  {"..", 0},
               {"", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(IsSafeZipEntry(c.name), c.safe) << c.name;
}

TEST(OcrPackage, UnpacksOnlyWithThePinnedHashAndSafeEntries) {
  ASSERT_TRUE(fvtest::NeedTool("unzip"));
  fvtest::ScopedTempDir dir;
  const std::string good = Write(dir.Child("good.zip"), MakeZip({{"tessdata/eng.txt", "ENGLISH"},
                                                                 {"README", "hello"}}));
  const std::string pin = FileSha256(good);
  ASSERT_EQ(pin.size(), 64u);
  const std::string target = dir.Child("addon");
  EXPECT_EQ(UnpackOcrPackage(good, target, ""), OcrUnpackResult::kNoPin);
  EXPECT_EQ(UnpackOcrPackage(good, target, std::string(64, '0')), OcrUnpackResult::kHashMismatch);
  EXPECT_FALSE(fs::exists(target));
  std::string upper = pin;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_EQ(UnpackOcrPackage(good, target, upper), OcrUnpackResult::kOk);
  std::ifstream in(target + "/tessdata/eng.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "ENGLISH");

  // An entry leaving the folder, or a link, refuses the whole package.
  const std::string slip = Write(dir.Child("slip.zip"), MakeZip({{"ok.txt", "1"}, {"../escaped.txt", "2"}}));
  EXPECT_EQ(UnpackOcrPackage(slip, dir.Child("slip"), FileSha256(slip)), OcrUnpackResult::kUnsafeEntry);
  EXPECT_FALSE(fs::exists(dir.Child("escaped.txt")));
  EXPECT_FALSE(fs::exists(dir.Child("slip/ok.txt")));
  const std::string link = Write(dir.Child("link.zip"), MakeZip({{"evil", "/etc", 0120777}}));
  EXPECT_EQ(UnpackOcrPackage(link, dir.Child("link"), FileSha256(link)), OcrUnpackResult::kUnsafeEntry);
  EXPECT_EQ(UnpackOcrPackage(dir.Child("missing.zip"), target, pin), OcrUnpackResult::kUnreadable);
}

// A program of the build tree finds the adapter and its engine where the
// installed package puts them beside the program's libraries, so the OCR
// command opens its pane instead of the install dialog.
TEST(OcrPackage, TheBuildTreeHasTheAddonWhereTheEditorLooks) {
  EXPECT_EQ(IsOcrAdapterInstalled(), 1);
}
