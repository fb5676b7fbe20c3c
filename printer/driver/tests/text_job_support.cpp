/*
 * Drives the driver's text code from tests and reads back what it wrote. Fonts are built from file
 * bytes or bare metrics, and a job opens its file and page on construction, so drawing can start
 * at once. Drawn text stays pending in the job until a flush moves it to the page content, which
 * reading the content or finishing the fonts does first. The free functions then find objects in
 * the finished file by plain text search and undo compression and row filters.
 */
#include "printer/driver/tests/text_job.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "engine/graphics/CFX_Font.h"
#include "platform/ddi/engine_services.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/text_writer.h"

namespace text_test {

using platform::ddi::FontFace;
using platform::ddi::FontObject;

// Looks through the runs of the glyph set in order. A run without a handle table uses the
// character code itself as the handle.
HGLYPH TestFont::Glyph(char16_t c) const {
  FD_GLYPHSET* set = face->GetGlyphSet();
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    if (c >= run.wcLow && c < run.wcLow + run.cGlyphs)
      return run.phg ? run.phg[c - run.wcLow] : c;
  }
  return 0;
}

// Widths are thousandths of the em, and a pixel at 300 dpi is 72 / 300 = 0.24 points. A width of
// 500 at 12 points is 6 points, or 25 pixels. Without a font the advance is 0.
double TestFont::Advance(char16_t c) const {
  CFX_Font* font = face->GetFont();
  const int width = font ? font->GetGlyphWidth(Glyph(c)) : 0;
  return width * points / 1000.0 / 0.24;
}

namespace {

// The transform takes design units to pixels: 12 points with 1000 units gives 0.05. DrawText
// multiplies by the em and by 0.24 again and is back at 12.
void SetSize(FontObject* object, const IFIMETRICS* ifi, double points) {
  const double perUnit = points / 0.24 / (ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 1000);
  object->SetXform(XFORML{static_cast<FLOATL>(perUnit), 0, 0, static_cast<FLOATL>(perUnit), 0, 0});
}

}  // namespace

TestFont MakeFont(const std::vector<uint8_t>& file, const FontNames& names, double points,
                  FLONG type, int index, FontFace::Overrides overrides) {
  TestFont font;
  FontFace::Names n{names.family, names.style, names.face, names.unique};
  font.face = FontFace::FromFile(file, index, n);
  // A file that cannot be loaded leaves both pointers null, so test them before using the font.
  if (!font.face) return font;
  font.face->Override(overrides);
  font.object = std::make_unique<FontObject>(font.face);
  font.object->flFontType = type;
  font.points = points;
  SetSize(font.object.get(), font.face->GetMetrics(), points);
  return font;
}

TestFont MakeDeviceFont(const FontNames& names, const std::u16string& characters,
                        std::vector<BYTE> charsets, BYTE pitch, double points) {
  IFIMETRICS m = {};
  m.fwdUnitsPerEm = 1000;
  m.fwdTypoAscender = 800;
  m.fwdTypoDescender = -200;
  m.fwdMaxCharInc = 1000;
  // The first charset given becomes the font's main one; with none it is 0.
  m.jWinCharSet = charsets.empty() ? 0 : charsets.front();
  m.jWinPitchAndFamily = pitch;
  m.usWinWeight = 400;
  TestFont font;
  font.face = FontFace::FromMetrics(FontFace::Names{names.family, names.style, names.face, names.unique},
                                    m, charsets, characters);
  font.object = std::make_unique<FontObject>(font.face);
  font.object->flFontType = FO_TYPE_DEVICE;
  font.points = points;
  SetSize(font.object.get(), font.face->GetMetrics(), points);
  return font;
}

TextJob::TextJob(int embedMode, int pdfVersion) {
  job_ = std::make_unique<CFXC_JobContext>(nullptr);
  // At 0.24 points a pixel the page is 595.2 by 792 points.
  job_->m_nPageWidth = 2480;
  job_->m_nPageHeight = 3300;
  job_->m_dFactor = 0.24;
  job_->m_bGDIPunt = FALSE;
  job_->m_nFontEmbed = embedMode;
  job_->m_nPDFVersion = pdfVersion;
  job_->m_bFontWarnMsg = TRUE;
  path_ = session.dir.Child("text.pdf");
  job_->m_File.Create(path_);
  job_->WriteDocumentHead();
  job_->StartPage();
  pageOpen_ = true;
}

// The flush ends the open text object, so drawing after this call starts a new one that states
// font and colour again.
std::string TextJob::Content() {
  FlushText(job_.get());
  return job_->GetPageContent();
}

// Each UTF-16 unit becomes one glyph, and xs needs at least as many entries as the text. The
// opaque brush is passed only together with a rectangle.
void TextJob::Draw(const TestFont& font, const std::u16string& text, const std::vector<LONG>& xs,
                   LONG y, ULONG color, RECTL* opaque, ULONG opaqueColor, const TEXTRENDER* render) {
  std::vector<GLYPHPOS> glyphs;
  for (size_t i = 0; i < text.size(); ++i)
    glyphs.push_back(GLYPHPOS{font.Glyph(text[i]), nullptr, POINTL{xs[i], y}});
  platform::ddi::StringObject str(std::move(glyphs), text, SO_HORIZONTAL, RECTL{0, 0, 0, 0});
  platform::ddi::BrushObject fore(color), back(opaqueColor);
  platform::ddi::ClipObject clip;
  UpdateClip(job_.get(), nullptr, &clip, nullptr);
  DrawText(job_.get(), nullptr, &str, font.get(), opaque, &fore, opaque ? &back : nullptr, render);
}

void TextJob::DrawRun(const TestFont& font, const std::u16string& text, LONG x0, LONG y,
                      ULONG color, const TEXTRENDER* render) {
  std::vector<LONG> xs;
  double x = x0;
  for (char16_t c : text) {
    // Only the stored position is rounded while x keeps its fraction, so errors do not add up: an
    // advance of 25.4 from 0 gives 0, 25, 51, 76.
    xs.push_back(static_cast<LONG>(std::lround(x)));
    x += font.Advance(c);
  }
  Draw(font, text, xs, y, color, nullptr, 0xFFFFFF, render);
}

std::string TextJob::FinishFonts() {
  FlushText(job_.get());
  for (const auto& object : job_->m_Deferred) object->WriteDeferred(job_.get());
  job_->m_Deferred.clear();
  // FindOrCreateFont keeps plain pointers here to fonts that the job owns as deferred objects.
  // Both lists are emptied together, or a later draw would compare against a deleted font.
  job_->m_Fonts.clear();
  job_->m_File.Commit();
  return driver_test::ReadFile(path_);
}

bool TextJob::WriteDocument() {
  // The flag keeps a second call from ending the page twice.
  if (pageOpen_) job_->EndPage(nullptr);
  pageOpen_ = false;
  if (!job_->WriteDocumentStructure(nullptr)) return false;
  return job_->m_File.Commit();
}

// The number has to start a line, otherwise a search for object 2 would also hit "12 0 obj". A
// missing object gives two empty strings.
WrittenObject FindObject(const std::string& file, int num) {
  WrittenObject o;
  const std::string head = std::to_string(num) + " 0 obj\n";
  size_t start = 0;
  if (file.rfind(head, 0) == 0) {
    start = head.size();
  } else {
    const size_t at = file.find("\n" + head);
    if (at == std::string::npos) return o;
    start = at + 1 + head.size();
  }
  const size_t end = file.find("\nendobj", start);
  const std::string body = file.substr(start, end - start);
  const size_t stream = body.find("stream\n");
  o.dict = body.substr(0, stream);
  if (stream != std::string::npos) {
    // Searched from the end, so the same word inside the data does not cut it short.
    const size_t dataEnd = body.rfind("\nendstream");
    o.data = body.substr(stream + 7, dataEnd - stream - 7);
  }
  return o;
}

// The numbers come in file order, not sorted.
std::vector<int> ObjectsWith(const std::string& file, const std::string& text) {
  std::vector<int> found;
  static const std::regex head("(^|\n)([0-9]+) 0 obj\n");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), head); it != std::sregex_iterator(); ++it) {
    const int num = std::stoi((*it)[2]);
    if (FindObject(file, num).dict.find(text) != std::string::npos) found.push_back(num);
  }
  return found;
}

std::string Inflate(const std::string& data) {
  // Output is limited to 16 MiB. Larger or damaged data gives an empty string, just as data that
  // is truly empty does.
  std::string out(1 << 24, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())) != Z_OK)
    return std::string();
  out.resize(size);
  return out;
}

std::string Unfilter(const std::string& rows, size_t stride, size_t bpp) {
  if (stride == 0 || rows.size() % (stride + 1) != 0) return std::string();
  std::string out;
  for (size_t at = 0; at < rows.size(); at += stride + 1) {
    const int type = static_cast<uint8_t>(rows[at]);
    const size_t start = out.size();
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours to the left, above and above left come from bytes already decoded, so rows
      // must be handled in order. Those outside the image count as 0. bpp must be at least 1.
      const int a = i >= bpp ? static_cast<uint8_t>(out[start + i - bpp]) : 0;
      const int b = start ? static_cast<uint8_t>(out[start - stride + i]) : 0;
      const int c = start && i >= bpp ? static_cast<uint8_t>(out[start - stride + i - bpp]) : 0;
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Type 4 takes the neighbour closest to a + b - c, ties going to a, then b. With a = 10, b =
      // 20, c = 15 the estimate is 15, so c is chosen. An unknown type predicts 0 and copies the
      // byte.
      const int predicted = type == 1   ? a
                            : type == 2 ? b
                            : type == 3 ? (a + b) / 2
                            : type == 4 ? (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)
                                        : 0;
      out.push_back(static_cast<char>(static_cast<uint8_t>(rows[at + 1 + i]) + predicted));
    }
  }
  return out;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace text_test
