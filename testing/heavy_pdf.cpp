#include "testing/heavy_pdf.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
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

// Objects of a document under construction, numbered from 1 in order.
class Objects {
 public:
  int Reserve() {
    bodies_.emplace_back();
    return static_cast<int>(bodies_.size());
  }
  int Add(std::string body) {
    bodies_.push_back(std::move(body));
    return static_cast<int>(bodies_.size());
  }
  void Put(int number, std::string body) { bodies_[static_cast<size_t>(number - 1)] = std::move(body); }
  const std::vector<std::string>& Bodies() const { return bodies_; }

 private:
  std::vector<std::string> bodies_;
};

std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

std::string Compressed(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 1);
  out.resize(size);
  return out;
}

std::string FlateStream(const std::string& dict, const std::string& data) {
  return Stream(dict + " /Filter /FlateDecode", Compressed(data));
}

// Numbers with one decimal, in the C locale whatever the process's.
void AppendNumber(std::string* out, double v) {
  const long tenths = std::lround(v * 10);
  if (tenths < 0)
    out->push_back('-');
  const long a = std::labs(tenths);
  *out += std::to_string(a / 10);
  if (a % 10) {
    out->push_back('.');
    out->push_back(static_cast<char>('0' + a % 10));
  }
  out->push_back(' ');
}

// A small linear congruential generator: the same pages every run.
struct Lcg {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

std::string DrawingContent(int seed) {
  Lcg rng{static_cast<uint32_t>(seed) * 2654435761u + 1};
  std::string out;
  out.reserve(1 << 20);
  for (int path = 0; path < 3000; ++path) {
    AppendNumber(&out, rng.Next());
    AppendNumber(&out, rng.Next());
    AppendNumber(&out, rng.Next());
    out += "RG ";
    double x = 20 + rng.Next() * 570;
    double y = 20 + rng.Next() * 750;
    AppendNumber(&out, x);
    AppendNumber(&out, y);
    out += "m\n";
    for (int segment = 0; segment < 6; ++segment) {
      x += rng.Next() * 16 - 8;
      y += rng.Next() * 16 - 8;
      AppendNumber(&out, x);
      AppendNumber(&out, y);
      out += "l\n";
    }
    out += "S\n";
  }
  return out;
}

std::string WordsContent(int seed) {
  static const char* const kWords[] = {"memory", "budget", "page", "view", "window", "drawn", "kept",
                                       "given", "back", "heavy", "document", "flat"};
  std::string out;
  int n = seed;
  for (int line = 0; line < 60; ++line) {
    double x = 40;
    for (int word = 0; word < 20; ++word) {
      const char* text = kWords[(n++ * 7 + line) % 12];
      out += "BT /F1 9 Tf ";
      AppendNumber(&out, x);
      AppendNumber(&out, 760 - line * 12);
      out += "Td (";
      out += text;
      out += ") Tj ET\n";
      x += 27;
    }
  }
  return out;
}

// A 400 x 400 picture and its round soft mask, deflated once.
const std::pair<std::string, std::string>& PictureData() {
  static const std::pair<std::string, std::string> data = [] {
    std::string rgb;
    std::string alpha;
    rgb.reserve(400 * 400 * 3);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 400; ++x) {
        rgb.push_back(static_cast<char>(x * 255 / 400));
        rgb.push_back(static_cast<char>(y * 255 / 400));
        rgb.push_back(static_cast<char>((x * y / 300) & 0xFF));
        const double d = std::hypot(x - 200.0, y - 200.0) / 200.0;
        alpha.push_back(static_cast<char>(std::clamp(static_cast<int>(255 * (1.2 - d) * 2), 0, 255)));
      }
    }
    return std::make_pair(Compressed(rgb), Compressed(alpha));
  }();
  return data;
}

std::string Appearance(int width, int height, const std::string& content) {
  return Stream("/Type /XObject /Subtype /Form /BBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "] /Resources << /Font << /Helv 3 0 R >> >>",
                content);
}

}  // namespace

std::string HeavyDocumentPdf(int pages) {
  Objects objects;
  const int catalog = objects.Reserve();
  const int tree = objects.Reserve();
  objects.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");  // 3
  std::string kids;
  std::string fields;
  for (int i = 0; i < pages; ++i) {
    const int page = objects.Reserve();
    kids += Ref(page) + " ";
    std::string content;
    std::string resources = "/Font << /F1 3 0 R >>";
    std::string extra;
    switch (i % 4) {
      case 0:
        content = DrawingContent(i);
        break;
      case 1:
        content = WordsContent(i);
        break;
      case 2: {
        const auto& [rgb, alpha] = PictureData();
        const int mask = objects.Add(Stream("/Type /XObject /Subtype /Image /Width 400 /Height 400 "
                                            "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                                            alpha));
        const int picture = objects.Add(Stream("/Type /XObject /Subtype /Image /Width 400 /Height 400 "
                                               "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode "
                                               "/SMask " + Ref(mask),
                                               rgb));
        const int gs = objects.Add("<< /Type /ExtGState /BM /Multiply /ca 0.6 >>");
        const int group = objects.Add(Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S "
                                             "/Transparency /CS /DeviceRGB /I true >> /Resources << /XObject << "
                                             "/Im0 " + Ref(picture) + " >> /ExtGState << /G0 " + Ref(gs) + " >> >>",
                                             "q 400 0 0 400 50 300 cm /Im0 Do Q q /G0 gs 400 0 0 400 160 180 cm "
                                             "/Im0 Do Q"));
        resources += " /XObject << /Fm0 " + Ref(group) + " >>";
        content = "0.9 0.95 1 rg 0 0 612 792 re f /Fm0 Do\n" + TextLine("Picture " + std::to_string(i + 1));
        extra = "/Group << /S /Transparency /CS /DeviceRGB >>";
        break;
      }
      default: {
        std::string annots;
        for (int k = 0; k < 20; ++k) {
          const std::string y = std::to_string(740 - k * 34);
          const std::string value = "Value " + std::to_string(i + 1) + "." + std::to_string(k + 1);
          const int ap = objects.Add(Appearance(200, 18, "/Tx BMC BT /Helv 10 Tf 2 5 Td (" + value + ") Tj ET EMC"));
          const int widget = objects.Add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (p" + std::to_string(i + 1) +
                                         "f" + std::to_string(k + 1) + ") /V (" + value +
                                         ") /DA (/Helv 10 Tf 0 g) /Rect [60 " + y + " 260 " +
                                         std::to_string(740 - k * 34 + 18) + "] /P " + Ref(page) +
                                         " /F 4 /AP << /N " + Ref(ap) + " >> >>");
          fields += Ref(widget) + " ";
          const int note = objects.Reserve();
          const int popup = objects.Add("<< /Type /Annot /Subtype /Popup /Parent " + Ref(note) + " /Rect [330 " + y +
                                        " 530 " + std::to_string(740 - k * 34 + 80) + "] /Open false >>");
          const int icon = objects.Add(Appearance(20, 20, "1 0.8 0 rg 0 G 1 1 18 18 re B"));
          objects.Put(note, "<< /Type /Annot /Subtype /Text /Rect [300 " + y + " 320 " +
                                std::to_string(740 - k * 34 + 20) + "] /Contents (Note " + std::to_string(k + 1) +
                                " of page " + std::to_string(i + 1) + ") /T (Reviewer) /Popup " + Ref(popup) +
                                " /P " + Ref(page) + " /F 4 /AP << /N " + Ref(icon) + " >> >>");
          annots += Ref(widget) + " " + Ref(note) + " " + Ref(popup) + " ";
        }
        content = TextLine("Form " + std::to_string(i + 1));
        resources = "/Font << /F1 3 0 R /Helv 3 0 R >>";
        extra = "/Annots [" + annots + "]";
        break;
      }
    }
    const int contents = objects.Add(FlateStream("", content));
    objects.Put(page, "<< /Type /Page /Parent " + Ref(tree) + " /MediaBox [0 0 612 792] /Contents " + Ref(contents) +
                          " /Resources << " + resources + " >> " + extra + " >>");
  }
  objects.Put(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.Put(catalog, "<< /Type /Catalog /Pages " + Ref(tree) + " /AcroForm << /Fields [" + fields +
                           "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >> >>");
  return MakePdfBytes(objects.Bodies());
}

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

std::string Jbig2ContentBombPdf(const std::string& text) {
  constexpr uint32_t kPixels = 100000;
  constexpr size_t kStreamBytes = 40763;
  std::string info;
  PutBig32(&info, kPixels);
  PutBig32(&info, kPixels);
  PutBig32(&info, 0);
  PutBig32(&info, 0);
  info.append(3, '\0');  // flags, striping
  std::string region;
  PutBig32(&region, kPixels);
  PutBig32(&region, kPixels);
  PutBig32(&region, 0);
  PutBig32(&region, 0);
  region.push_back(0);  // combination operator
  region.push_back(0);  // generic region: arithmetic coding, template 0
  const char at[] = {3, -1, -3, -1, 2, -2, -2, -2};
  region.append(at, sizeof at);
  const std::string page = Segment(0, 48, info);
  const size_t header = 11;  // of the region's segment
  // Coded data to the stream's size: bytes that keep the arithmetic
  // decoder busy, not a run it could finish early.
  const size_t coded = kStreamBytes - page.size() - header - region.size();
  for (size_t i = 0; i < coded; ++i) region.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  const std::string data = page + Segment(1, 38, region);
  const std::string bomb = Stream("/Filter /JBIG2Decode", data);
  return MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 5 0 R 6 0 R 7 0 R] "
      "/Resources << /Font << /F1 8 0 R >> >> >>",
      Stream("", TextLine(text)),
      bomb,
      bomb,
      bomb,
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

std::string DeflatedSpacesThen(uint64_t megabytes, const std::string& tail) {
  return DeflatedRepeatsThen(" ", megabytes, tail);
}

std::string DeflatedRepeatsThen(const std::string& unit, uint64_t megabytes, const std::string& tail) {
  std::string chunk;
  chunk.reserve(1 << 20);
  while (chunk.size() + unit.size() <= (1u << 20)) chunk += unit;
  chunk.resize(1 << 20, ' ');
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

std::string DoublyDeflatedPagePdf(const std::string& unit, uint64_t megabytes, const std::string& text) {
  const std::string inner = DeflatedRepeatsThen(unit, megabytes, TextLine(text));
  uLongf size = compressBound(static_cast<uLong>(inner.size()));
  std::string outer(size, '\0');
  compress2(reinterpret_cast<Bytef*>(outer.data()), &size, reinterpret_cast<const Bytef*>(inner.data()),
            static_cast<uLong>(inner.size()), 9);
  outer.resize(size);
  return OnePagePdf(Stream("/Filter [/FlateDecode /FlateDecode]", outer), "", {});
}

std::string SpacePaddedPagesPdf(int pages, uint64_t megabytes, const std::string& text) {
  // 1 catalog, 2 page tree, 3 font, then each page and its content.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const int page = 4 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                     " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    bodies.push_back(Stream("/Filter /FlateDecode",
                            DeflatedSpacesThen(megabytes, TextLine(text + " " + std::to_string(i + 1)))));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return MakePdfBytes(bodies);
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
