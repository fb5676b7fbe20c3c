#include "testing/heavy_pdf.h"

#include <zlib.h>

#include <vector>

#include "testing/pdf_bytes.h"

namespace fvtest {
namespace {

std::string Deflate(z_stream* z, const std::string& in, int flush) {
  std::string out;
  z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z->avail_in = static_cast<uInt>(in.size());
  std::vector<unsigned char> buf(64 * 1024);
  do {
    z->next_out = buf.data();
    z->avail_out = static_cast<uInt>(buf.size());
    deflate(z, flush);
    out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z->avail_out);
  } while (z->avail_out == 0);
  return out;
}

std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

void PutBig32(std::string* s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A JBIG2 segment (embedded stream form: no file header) of page 1.
std::string Segment(uint32_t number, uint8_t type, const std::string& data) {
  std::string s;
  PutBig32(&s, number);
  s.push_back(static_cast<char>(type));
  s.push_back(0);  // no referred-to segments
  s.push_back(1);  // page 1
  PutBig32(&s, static_cast<uint32_t>(data.size()));
  return s + data;
}

std::string Jbig2Page(uint32_t pixels) { return Jbig2Data(pixels, pixels, 1); }

std::string OnePagePdf(const std::string& content, const std::string& xobjects,
                       const std::vector<std::string>& more) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
      "/XObject << " +
          xobjects + " >> >> >>",
      content,
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  bodies.insert(bodies.end(), more.begin(), more.end());
  return MakePdfBytes(bodies);
}

std::string TextLine(const std::string& text) { return "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET\n"; }

}  // namespace

std::string Jbig2Data(uint32_t page, uint32_t region, int regions) {
  std::string info;
  PutBig32(&info, page);
  PutBig32(&info, page);
  PutBig32(&info, 0);
  PutBig32(&info, 0);
  info.append(3, '\0');  // flags, striping
  std::string body;
  PutBig32(&body, region);
  PutBig32(&body, region);
  PutBig32(&body, 0);
  PutBig32(&body, 0);
  body.push_back(0);  // combination operator
  body.push_back(0);  // generic region: arithmetic coding, template 0
  const char at[] = {3, -1, -3, -1, 2, -2, -2, -2};
  body.append(at, sizeof at);
  body.append(64, '\0');  // coded data: a plain region
  std::string out = Segment(0, 48, info);
  for (int i = 0; i < regions; ++i) out += Segment(static_cast<uint32_t>(1 + i), 38, body);
  return out;
}

std::string Jbig2OversizedImagePagePdf(int regions, uint32_t region, const std::string& text) {
  const std::string image = Stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray "
                                   "/BitsPerComponent 1 /Filter /JBIG2Decode",
                                   Jbig2Data(64, region, regions));
  return OnePagePdf(Stream("", "q 72 0 0 72 72 400 cm /Im0 Do Q\n" + TextLine(text)), "/Im0 6 0 R", {image});
}

std::string DeflatedSpacesThen(uint64_t megabytes, const std::string& tail) {
  const std::string chunk(1 << 20, ' ');
  z_stream z{};
  deflateInit(&z, 9);
  // After a full flush the compressor starts afresh: every further chunk
  // of spaces compresses to the same bytes, which are repeated.
  std::string out = Deflate(&z, chunk, Z_FULL_FLUSH);
  const std::string repeat = megabytes > 1 ? Deflate(&z, chunk, Z_FULL_FLUSH) : std::string();
  for (uint64_t i = 1; i < megabytes; ++i) out += repeat;
  std::string end = Deflate(&z, tail, Z_FINISH);
  deflateEnd(&z);
  // The checksum the compressor wrote covers only the chunks it saw.
  uLong sum = adler32(0L, Z_NULL, 0);
  const uLong chunkSum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.data()),
                                 static_cast<uInt>(chunk.size()));
  for (uint64_t i = 0; i < megabytes; ++i) sum = adler32_combine(sum, chunkSum, static_cast<z_off_t>(chunk.size()));
  sum = adler32_combine(sum,
                        adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(tail.data()),
                                static_cast<uInt>(tail.size())),
                        static_cast<z_off_t>(tail.size()));
  end.resize(end.size() - 4);
  PutBig32(&end, static_cast<uint32_t>(sum));
  return out + end;
}

std::string SpacePaddedPagePdf(uint64_t megabytes, const std::string& text) {
  return OnePagePdf(Stream("/Filter /FlateDecode", DeflatedSpacesThen(megabytes, TextLine(text))), "", {});
}

std::string Jbig2ImagesPagePdf(int count, uint32_t pixels, const std::string& text) {
  std::string content;
  std::string names;
  std::vector<std::string> images;
  const std::string data = Jbig2Page(pixels);
  for (int i = 0; i < count; ++i) {
    content += "q 72 0 0 72 " + std::to_string(72 + i % 6 * 80) + " " + std::to_string(100 + i / 6 * 80) +
               " cm /Im" + std::to_string(i) + " Do Q\n";
    names += "/Im" + std::to_string(i) + " " + std::to_string(6 + i) + " 0 R ";
    images.push_back(Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(pixels) + " /Height " +
                                std::to_string(pixels) +
                                " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode",
                            data));
  }
  content += TextLine(text);
  return OnePagePdf(Stream("", content), names, images);
}

}  // namespace fvtest
