// Feeds what a clipboard can hold to the readers behind "pages from the
// clipboard". The first byte picks the rest: 0 an image file (any format
// the image reader knows) made into a page of its own, 1 text set on a
// page, 2 an "HTML Format" record, whose parts must lie within it and whose
// fragment, written into a record again, reads back the same. Pages made
// are written as a file that must parse again.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/clipboard_pages.h"
#include "platform/ui/clipboard.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

class StringWriter : public IFX_StreamWrite {
 public:
  BOOL WriteBlock(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return TRUE;
  }
  std::string bytes;
};

void WriteAndRead(CPDF_Document* doc) {
  if (!doc) return;
  StringWriter out;
  CPDF_Creator creator(doc);
  if (!creator.Create(&out, 0)) std::abort();
  CPDF_Parser again;
  if (again.StartParse(reinterpret_cast<const BYTE*>(out.bytes.data()), out.bytes.size()) != PDFPARSE_ERROR_SUCCESS ||
      again.GetDocument()->GetPageCount() != 1)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 17) return 0;
  const char* body = reinterpret_cast<const char*>(data) + 1;
  const int length = static_cast<int>(size - 1);
  switch (data[0]) {
    case 0: {
      const QImage image = QImage::fromData(QByteArray(body, length));
      // The reader's own limit keeps the fuzzer's pages small enough.
      if (!image.isNull() && static_cast<long long>(image.width()) * image.height() <= 1 << 20)
        WriteAndRead(NewImagePageDocument(image).get());
      break;
    }
    case 1:
      WriteAndRead(NewTextPageDocument(CFX_WideString::FromUTF8(std::string_view(body, length)), 612, 792).get());
      break;
    case 2: {
      const CFX_ByteString record(body, length);
      platform::CFHtmlParts parts;
      if (!platform::ParseCFHtml(record, &parts)) break;
      if (parts.startHtml < 0 || parts.startHtml > parts.startFragment || parts.startFragment > parts.endFragment ||
          parts.endFragment > parts.endHtml || parts.endHtml > length)
        std::abort();
      platform::CFHtmlParts again;
      if (!platform::ParseCFHtml(platform::BuildCFHtml(parts.fragment), &again) || again.fragment != parts.fragment)
        std::abort();
      break;
    }
    default:
      break;
  }
  return 0;
}

// Seeds: a small PNG and BMP, text with long lines, tabs and characters
// outside Latin-1, and an HTML record as browsers write it.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  std::vector<fvfuzz::Seed> seeds;
  QImage image(5, 3, QImage::Format_ARGB32);
  image.fill(0x80FF8000u);
  image.setPixel(1, 1, 0xFF0000FFu);
  for (const char* format : {"PNG", "BMP", "JPG"}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    seeds.push_back({std::string("image.") + format, std::string(1, '\0') + bytes.toStdString()});
  }
  seeds.push_back({"text", std::string(1, '\1') + "First line\r\nA tab\there and " + std::string(300, 'w') +
                               "\n\xE2\x82\xAC \xE4\xB8\xAD \xC3\xA9\n\n\nlast"});
  const CFX_ByteString html = platform::BuildCFHtml("<b>bold</b> <i>and</i> \xC3\xA9");
  seeds.push_back({"html", std::string(1, '\2') + std::string(html.c_str(), html.GetLength())});
  return seeds;
}
