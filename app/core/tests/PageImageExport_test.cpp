#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/PageImageExporter.h"
#include "app/core/tests/core_test_env.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/pdf_bytes.h"

namespace {

// A one-page PDF whose page has the box, rotation and a red 100 x 100 point
// square at the lower left corner of the page.
std::string MakePdf(const std::string& mediaBox, int rotate) {
  const std::string content = "1 0 0 rg 0 0 100 100 re f\n";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Rotate " +
          std::to_string(rotate) + " /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
  };
  return fvtest::MakePdfBytes(objects, "", "%PDF-1.4");
}

std::unique_ptr<CFX_DIBitmap> ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FXCodec_DecodeImage(data.data(), data.size());
}

class PageImageExportTest : public ::testing::Test {
 protected:
  CPDF_Document* Open(const std::string& mediaBox, int rotate) {
    pdf_ = MakePdf(mediaBox, rotate);
    parser_ = std::make_unique<CPDF_Parser>();
    if (parser_->StartParse(reinterpret_cast<const BYTE*>(pdf_.data()), pdf_.size()) != 0)
      return nullptr;
    return parser_->GetDocument();
  }
  std::string Base() const { return env_.root() + "/out/page"; }

  fvtest::CoreTestEnv env_;
  std::string pdf_;
  std::unique_ptr<CPDF_Parser> parser_;
};

TEST_F(PageImageExportTest, PageSize_At96Dpi) {
  struct Case {
    const char* box;
    int rotate;
    int width, height;
  };
  const Case cases[] = {
      {"0 0 612 792", 0, 816, 1056},
      {"0 0 595.276 841.89", 0, 794, 1123},
      {"0 0 612 792", 90, 1056, 816},
  };
  std::filesystem::create_directories(env_.root() + "/out");
  for (const Case& c : cases) {
    CPDF_Document* pDoc = Open(c.box, c.rotate);
    ASSERT_NE(pDoc, nullptr);
    PageImageExporter exporter;
    exporter.SetDocument(pDoc);
    ASSERT_EQ(exporter.RenderPageToImageFile(0, CFX_WideString::FromUTF8(Base()), nullptr,
                                             PageImageExporter::kPng),
              1);
    std::unique_ptr<CFX_DIBitmap> image = ReadImage(Base() + ".png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), c.width) << c.box << " " << c.rotate;
    EXPECT_EQ(image->GetHeight(), c.height) << c.box << " " << c.rotate;
  }
}

TEST_F(PageImageExportTest, Content_IsDrawnOnWhite) {
  std::filesystem::create_directories(env_.root() + "/out");
  PageImageExporter exporter;
  exporter.SetDocument(Open("0 0 612 792", 0));
  ASSERT_EQ(exporter.RenderPageToImageFile(0, CFX_WideString::FromUTF8(Base()), nullptr,
                                           PageImageExporter::kBmp),
            1);
  std::unique_ptr<CFX_DIBitmap> image = ReadImage(Base() + ".bmp");
  ASSERT_NE(image, nullptr);
  ASSERT_GE(image->GetBPP(), 24);
  const int bytes = image->GetBPP() / 8;
  const uint8_t* corner = image->GetScanline(image->GetHeight() - 10) + 10 * bytes;
  EXPECT_GT(corner[2], 200);  // red
  EXPECT_LT(corner[1], 60);
  const uint8_t* middle = image->GetScanline(image->GetHeight() / 2) + 400 * bytes;
  EXPECT_EQ(middle[0], 255);
  EXPECT_EQ(middle[1], 255);
  EXPECT_EQ(middle[2], 255);
}

TEST_F(PageImageExportTest, Formats_ChooseTheExtension) {
  std::filesystem::create_directories(env_.root() + "/out");
  PageImageExporter exporter;
  EXPECT_EQ(exporter.RenderPageToImageFile(0, CFX_WideString::FromUTF8(Base()), nullptr, 3), 0);
  exporter.SetDocument(Open("0 0 200 100", 0));
  const std::pair<int, const char*> formats[] = {
      {0, ".bmp"}, {1, ".jpg"}, {2, ".jpg"}, {3, ".png"}, {4, ".tiff"}, {5, ".gif"}};
  for (const auto& f : formats) {
    std::string base = Base() + std::to_string(f.first);
    ASSERT_EQ(exporter.RenderPageToImageFile(0, CFX_WideString::FromUTF8(base), nullptr, f.first),
              1);
    std::unique_ptr<CFX_DIBitmap> image = ReadImage(base + f.second);
    ASSERT_NE(image, nullptr) << f.second;
    EXPECT_EQ(image->GetWidth(), 267);
  }
  EXPECT_EQ(exporter.RenderPageToImageFile(1, CFX_WideString::FromUTF8(Base()), nullptr, 3), 0);
  // A format without an encoder writes nothing and says so.
  EXPECT_EQ(exporter.RenderPageToImageFile(0, CFX_WideString::FromUTF8(Base() + "x"), nullptr, 6),
            0);
}

}  // namespace
