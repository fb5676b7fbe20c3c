/*
 * Checks path joining, splitting and separator conversion, and the UTF-8/UTF-16 conversion that
 * the tests also use to reach the wide overloads. The table-driven tests print the failing input
 * where a message is attached.
 */
#include <gtest/gtest.h>

#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

TEST(PathNames, JoinPath_AcceptsEitherSeparatorOnBothSides) {
  struct Case {
    const char* folder;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"/a", "b", "/a/b"},
      {"/a/", "b", "/a/b"},
      {"/a", "/b", "/a/b"},
      {"/a/", "\\sub\\file.txt", "/a/sub/file.txt"},
      {"/a\\", "\\\\b", "/a/b"},
      {"/data/Tessal\\Folivane\\", "Addons\\x.zip", "/data/Tessal/Folivane/Addons/x.zip"},
      {"", "\\b", "/b"},
      {"/a", "", "/a"},
      {"/", "b", "/b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.folder, c.relative), c.expected) << c.folder << " + " << c.relative;
    // The wide overload must give the same result, so each row is converted, joined and converted
    // back.
    EXPECT_EQ(Utf16ToUtf8(JoinPath(Utf8ToUtf16(c.folder), Utf8ToUtf16(c.relative))), c.expected);
  }
}

// Splitting does not normalise: "/a\\b/c" keeps its backslash in the folder part. A trailing
// separator leaves an empty file name, and "/top" keeps "/" as its folder.
TEST(PathNames, FolderAndFileParts_SplitAtLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
  } cases[] = {
      {"/a/b.pdf", "/a", "b.pdf"},
      {"C:\\x\\y.exe", "C:\\x", "y.exe"},
      {"/a\\b/c", "/a\\b", "c"},
      {"/top", "/", "top"},
      {"plain", "", "plain"},
      {"/a/", "/a", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFolderPart(std::string(c.path)), c.folder) << c.path;
    EXPECT_EQ(GetFileNamePart(std::string(c.path)), c.file) << c.path;
    EXPECT_EQ(Utf16ToUtf8(GetFolderPart(Utf8ToUtf16(c.path))), c.folder) << c.path;
  }
}

TEST(PathNames, ToPosixAndWindowsForms_SwapSeparators) {
  EXPECT_EQ(ToPosixPath("C:\\a\\\\b/c"), "C:/a/b/c");
  EXPECT_EQ(ToPosixPath(u"\\\\srv\\share"), u"/srv/share");
  EXPECT_EQ(ToWindowsPath(u"/home/u/x.pdf"), u"\\home\\u\\x.pdf");
}

TEST(Utf16Conversion, RoundTripsAllPlanes) {
  // The characters take one, two, three, four and one bytes, so every branch of the encoder and
  // decoder runs. The fourth needs a surrogate pair in UTF-16.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"a\u00E9\u20AC\U0001F600z");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

// Each malformed sequence here becomes a single U+FFFD, however many bytes it spans, and the valid
// text around it survives. "\xC0\xAF" would decode to 0x2F, a '/', which must not slip in through
// an overlong form; "\xED\xA0\x80" would decode to 0xD800.
TEST(Utf16Conversion, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xFFz"), u"a\uFFFDz");
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");                // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");              // overlong '/'
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");          // encoded surrogate
  // A high surrogate without its partner is replaced alone; the following "b" must not be
  // swallowed.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"),
            "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace platform
