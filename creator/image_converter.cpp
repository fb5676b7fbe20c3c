// Image files become a one-page PDF directly, through the PDF engine.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "creator/Creator.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/paths/path_names.h"
#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"

namespace {

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The printable area of the image page: a quarter inch inside each edge.
constexpr float kPrintableMargin = 18;

// Pixels per inch along one axis as the file records them; 0 for none.
int DotsPerInch(int value, int unit) {
  const int dpi = FXCodec_ConvertResolution(value, unit, FXCODEC_RESUNIT_INCH);
  return dpi > 0 ? dpi : 0;
}

bool RecordsResolution(const CFX_DIBAttribute& resolution) {
  return DotsPerInch(resolution.m_nXDPI, resolution.m_wDPIUnit) > 0 &&
         DotsPerInch(resolution.m_nYDPI, resolution.m_wDPIUnit) > 0;
}

// The image's place on a page of `width` x `height` points: its own size at
// its resolution, shrunk (never enlarged) to fit the printable area with
// its proportions kept, and centred.
CFX_Matrix PlaceOnPage(int pixelWidth, int pixelHeight, const CFX_DIBAttribute& resolution,
                       float width, float height) {
  double w = pixelWidth * 72.0 / DotsPerInch(resolution.m_nXDPI, resolution.m_wDPIUnit);
  double h = pixelHeight * 72.0 / DotsPerInch(resolution.m_nYDPI, resolution.m_wDPIUnit);
  const double scale =
      std::min({1.0, (width - 2 * kPrintableMargin) / w, (height - 2 * kPrintableMargin) / h});
  w *= scale;
  h *= scale;
  return CFX_Matrix(static_cast<float>(w), 0, 0, static_cast<float>(h),
                    static_cast<float>((width - w) / 2), static_cast<float>((height - h) / 2));
}

bool EndsWithJpg(const std::u16string& path) {
  if (path.size() < 4) return false;
  std::u16string tail = path.substr(path.size() - 4);
  for (char16_t& c : tail)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return tail == u".jpg";
}

}  // namespace

bool InitImageDocument(CPDF_Document* doc) {
  CPDF_Dictionary* root = doc->GetRoot();
  CPDF_Dictionary* info = doc->GetInfo();
  if (!root || !info) return false;
  info->SetAtString("Producer", CFX_ByteString("Quillon"));
  std::string user = platform::GetUserName();
  std::u16string author = platform::Utf8ToUtf16(user);
  if (author.size() > 260) author.resize(260);
  info->SetAtString("Author", CFX_WideString(std::u16string_view(author)));
  const time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char date[80];
  std::snprintf(date, sizeof(date), "D:%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  info->SetAtString("CreationDate", CFX_ByteString(date));
  info->SetAtString("ModDate", CFX_ByteString(date));
  root->SetAtName("Type", "Catalog");
  CPDF_Dictionary* pages = root->GetDict("Pages");
  if (!pages) {
    pages = new CPDF_Dictionary();
    root->SetAtReference("Pages", doc, doc->AddIndirectObject(pages));
  }
  pages->SetAtName("Type", "Pages");
  pages->SetAt("Kids", new CPDF_Array());
  pages->SetAtInteger("Count", 0);
  doc->ResetPageList();
  return true;
}

bool PlaceImagePage(CPDF_Document* doc, const std::u16string& source) {
  float width = 612, height = 792;
  const std::string path = platform::ToPosixPath(platform::Utf16ToUtf8(source));
  auto image = std::make_unique<CPDF_ImageObject>();
  const std::vector<uint8_t> bytes = ReadWhole(path);
  if (bytes.empty()) return false;
  if (EndsWithJpg(source)) {
    // Embedded as it is; one point per pixel.
    if (!image->SetJpegImage(bytes.data(), static_cast<DWORD>(bytes.size()), doc)) return false;
    width = static_cast<float>(image->GetPixelWidth());
    height = static_cast<float>(image->GetPixelHeight());
    if (width <= 0 || height <= 0) return false;
    image->m_Matrix = CFX_Matrix(width, 0, 0, height, 0, 0);
  } else {
    // Decoded. With a resolution it is placed on a Letter page at its own
    // size; without one it takes the ".jpg" rule: one point per pixel, the
    // page as large as the picture.
    CFX_DIBAttribute resolution;
    std::unique_ptr<CFX_DIBitmap> bitmap =
        FXCodec_DecodeImage(bytes.data(), bytes.size(), &resolution);
    if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0 ||
        !image->SetImage(bitmap.get(), doc))
      return false;
    if (RecordsResolution(resolution)) {
      image->m_Matrix =
          PlaceOnPage(bitmap->GetWidth(), bitmap->GetHeight(), resolution, width, height);
    } else {
      width = static_cast<float>(bitmap->GetWidth());
      height = static_cast<float>(bitmap->GetHeight());
      image->m_Matrix = CFX_Matrix(width, 0, 0, height, 0, 0);
    }
  }
  image->CalcBoundingBox();
  CPDF_Dictionary* dict = doc->CreateNewPage(0);
  if (!dict) return false;
  dict->SetAtRect("MediaBox", CFX_FloatRect(0, 0, width, height));
  dict->SetAtRect("CropBox", CFX_FloatRect(0, 0, width, height));
  CPDF_Page page;
  if (!page.Load(doc, dict)) return false;
  page.AppendObject(image.release());
  CPDF_ContentGenerator(&page).GenerateContent();
  return true;
}

int ConvertImage(Creator* creator) {
  CPDF_Document doc;
  if (!doc.CreateNewDoc() || !InitImageDocument(&doc)) return kCreateFailed;
  // An image that cannot be read makes no file at all.
  if (!PlaceImagePage(&doc, creator->source)) return kCreateFailed;
  const std::string output = platform::ToPosixPath(platform::Utf16ToUtf8(creator->output));
  CPDF_Creator writer(&doc);
  return writer.Create(output.c_str()) ? kCreateDone : kCreateFailed;
}
