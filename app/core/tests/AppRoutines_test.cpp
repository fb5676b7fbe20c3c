/*
 * Checks the application's free helper routines: unit conversion, version text, registry access
 * and image decoding. Each test calls the routines directly, on an env_ that is new for each test
 * because gtest builds a fresh fixture object. The registry test is one long sequence, where later
 * checks rest on what earlier lines wrote or deleted. The image test encodes its own PNG in
 * memory, decodes it and hands the result on to the icon scaler.
 */
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "app/core/app_routines.h"
#include "app/core/image_resources.h"
#include "app/core/localisation.h"
#include "app/core/registry_routines.h"
#include "app/core/tests/core_test_env.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_png.h"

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
  // A value becomes inches first and then the target unit: 6 of unit 3 make 1 inch, which is 72 of
  // unit 0. An unknown source (7) gives 0, while an unknown target (9) leaves the inches, so 1
  // stays 1.
  const Case cases[] = {
      {72, 0, 1, 1},  {1, 1, 4, 25.4f}, {5, 7, 0, 0},  {1, 1, 0, 72},
      {2.54f, 2, 1, 1}, {6, 3, 0, 72},  {1, 1, 9, 1},  {25.4f, 4, 2, 2.54f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ConvertUnit(c.value, c.from, c.to), c.expected, 1e-4)
        << c.value << " " << c.from << "->" << c.to;
}

TEST_F(AppRoutinesTest, VersionString_PadsTheBuildNumber) {
  // The build number is filled up to four digits; with FALSE the whole fourth part is left out.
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
  // The write of 200 characters succeeded, yet the read answers with an empty string, so an empty
  // result does not prove that the value is missing.
  EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\T", u"long").IsEmpty());
  EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\T", u"missing"), 0u);

  // A value name longer than the registry allows cannot be written.
  EXPECT_EQ(WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T", std::u16string(16384, u'n'),
                                u"v"),
            0);

  // Two branches of different depth make the delete go down several levels. The second delete
  // answers 0 because the key is gone.
  WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T\\A\\B\\C", u"v", u"1");
  WriteRegistryString(HKEY_CURRENT_USER, u"Software\\T\\D", u"v", u"1");
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, u"Software\\T"), 1);
  EXPECT_TRUE(ReadRegistryString(HKEY_CURRENT_USER, u"Software\\T\\A\\B\\C", u"v").IsEmpty());
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, u"Software\\T"), 0);
  EXPECT_EQ(DeleteRegistryValue(HKEY_CURRENT_USER, u"Software\\T", u"name"), 0);

  // The installer's language goes through the string routine.
  EXPECT_EQ(ReadInstallLanguageId(), 0);
  // The number is stored as text; before this write the routine answered 0.
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, u"Software\\Corvalis\\Folivane", u"installLangid", u"1031");
  EXPECT_EQ(ReadInstallLanguageId(), 1031);
}

TEST_F(AppRoutinesTest, ImageResource_TransparencyIsPremultiplied) {
  CFX_DIBitmap source;
  ASSERT_TRUE(source.Create(4, 2, FXDIB_Argb));
  for (int y = 0; y < 2; ++y) {
    uint8_t* row = source.GetScanline(y);
    for (int x = 0; x < 4; ++x) {
      row[4 * x + 0] = 200;  // blue
      row[4 * x + 1] = 100;  // green
      row[4 * x + 2] = 50;   // red
      row[4 * x + 3] = 128;  // alpha
    }
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(FXCodec_PngEncode(&source, FALSE, nullptr, &png));
  std::unique_ptr<CFX_DIBitmap> bitmap = DecodeImageResource(png.data(), png.size());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetFormat(), FXDIB_Argb);
  // The last pixel of the second row. Colours are scaled by alpha in integer division: 200 * 128 /
  // 255 = 100, 100 gives 50 and 50 gives 25.
  const uint8_t* pixel = bitmap->GetScanline(1) + 4 * 3;
  EXPECT_EQ(pixel[0], 200 * 128 / 255);
  EXPECT_EQ(pixel[1], 100 * 128 / 255);
  EXPECT_EQ(pixel[2], 50 * 128 / 255);
  EXPECT_EQ(pixel[3], 128);

  // The 4 by 2 source becomes a full square, so proportions are not kept.
  std::unique_ptr<CFX_DIBitmap> icon = StretchBitmapTo16(bitmap.get());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetWidth(), 16);
  EXPECT_EQ(icon->GetHeight(), 16);
  EXPECT_EQ(StretchBitmapTo24(nullptr), nullptr);
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_EQ(DecodeImageResource(junk, sizeof(junk)), nullptr);
}

}  // namespace
