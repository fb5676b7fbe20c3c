// The desktop's thumbnailer for PDF files: draws the first page of a document
// as a PNG whose longer side is the size asked for. File managers run it
// through the entry the editor registers in the user's "thumbnailers" folder:
//   folivane-thumbnailer INPUT OUTPUT [SIZE]
// It never asks for a password: a protected document gets no thumbnail.

#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/pdf/PreviewDocument.h"

namespace {

constexpr int kDefaultSize = 256;
// Past this the desktop would only scale the picture down again.
constexpr int kLargestSize = 2048;

int Fail(const std::string& reason) {
  std::fprintf(stderr, "folivane-thumbnailer: %s\n", reason.c_str());
  return 1;
}

// A file:// URI from the desktop's %u becomes the path it names.
std::string PathOf(std::string input) {
  if (input.rfind("file://", 0) != 0)
    return input;
  input.erase(0, 7);
  std::string path;
  for (size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && std::isxdigit(static_cast<unsigned char>(input[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(input[i + 2]))) {
      path += static_cast<char>(std::stoi(input.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += input[i];
    }
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4)
    return Fail("usage: folivane-thumbnailer INPUT OUTPUT [SIZE]");
  int size = kDefaultSize;
  if (argc == 4) {
    char* end = nullptr;
    const long asked = std::strtol(argv[3], &end, 10);
    if (!end || *end || asked < 1)
      return Fail(std::string("not a size: ") + argv[3]);
    size = static_cast<int>(std::min<long>(asked, kLargestSize));
  }
  std::string error;
  std::unique_ptr<engine::PreviewDocument> doc = engine::PreviewDocument::Open(PathOf(argv[1]), std::string(), &error);
  if (!doc)
    return Fail(error.empty() ? "the document does not open" : error);
  if (doc->CountPages() < 1)
    return Fail("the document has no pages");
  float width = 0, height = 0;
  if (!doc->GetPageSize(0, &width, &height, &error) || width <= 0 || height <= 0)
    return Fail(error.empty() ? "the first page has no size" : error);
  // The longer side becomes the size asked for (points are 1/72 inch).
  const float dpi = 72.0f * static_cast<float>(size) / std::max(width, height);
  engine::RenderedPage page;
  if (!doc->RenderPage(0, dpi, &page, &error) || page.width < 1 || page.height < 1)
    return Fail(error.empty() ? "the first page does not draw" : error);
  // B, G, R, A bytes in memory are Qt's 32-bit ARGB on this byte order.
  const QImage image(page.pixels.data(), page.width, page.height, page.stride, QImage::Format_ARGB32);
  if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[2]), "PNG"))
    return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
