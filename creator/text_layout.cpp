// Lays styled paragraphs out on pages and writes them as a recorded print
// job: each line's glyphs with their positions in device pixels (300 dpi),
// over the Liberation font files the job carries. A character the style's
// Liberation face lacks (Japanese, Chinese, ...) is drawn from an installed
// face that has it, as fontconfig finds one through the engine's font
// mapper.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "creator/text_documents.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/recorded_job.h"
#include "platform/sysinfo/locale_info.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 300;
constexpr double kMargin = 25.0 * 72.0 / 25.4;
constexpr double kTabStop = 36.0;  // half an inch

const char* const kFamilyNames[] = {"Liberation Mono", "Liberation Serif", "Liberation Sans"};
const char* const kFileStems[] = {"LiberationMono", "LiberationSerif", "LiberationSans"};
const char* const kStyleNames[] = {"Regular", "Italic", "Bold", "BoldItalic"};
const char* const kStyleTexts[] = {"Regular", "Italic", "Bold", "Bold Italic"};

int FontKey(const TextStyle& s) { return s.family * 4 + (s.bold ? 2 : 0) + (s.italic ? 1 : 0); }

// Keys from here on are installed faces taken for characters the styles'
// faces lack: kFallbackKey + the font mapper's index of the face.
constexpr int kFallbackKey = 100;
bool IsFallbackKey(int key) { return key >= kFallbackKey; }

// The font file of a key, looked up once in the system's font folders.
std::string FindFontFile(int key) {
  static std::map<int, std::string> cache;
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  const std::string name =
      std::string(kFileStems[key / 4]) + "-" + kStyleNames[key % 4] + ".ttf";
  std::string path;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().filename() == name) {
        path = it->path().string();
        break;
      }
    }
    if (!path.empty()) break;
  }
  return cache[key] = path;
}

// A font file opened with FreeType for its glyphs and advances.
struct Face {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;  // the face in a collection file
  int unitsPerEm = 2048;
  double ascender = 0.8, descender = 0.2, lineGap = 0;  // of the size
  std::map<char16_t, std::pair<unsigned, int>> glyphs;  // glyph and advance (font units)

  std::pair<unsigned, int> Glyph(char16_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    unsigned g = FT_Get_Char_Index(face, c);
    if (g == 0 && c == 0x00A0) g = FT_Get_Char_Index(face, u' ');
    int advance = 0;
    if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) == 0) advance = static_cast<int>(face->glyph->advance.x);
    return glyphs[c] = {g, advance};
  }
};

class FontSet {
 public:
  ~FontSet() {
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
  }
  Face* Get(int key) {
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    if (!library_ && FT_Init_FreeType(&library_) != 0) return nullptr;
    std::string file;
    int index = 0;
    if (IsFallbackKey(key)) {
      const FX_SystemFontFace* system = CFX_FontMapper::Get()->GetFace(key - kFallbackKey);
      if (!system) return nullptr;
      file = system->filePath;
      index = system->faceIndex;
    } else {
      file = FindFontFile(key);
    }
    if (file.empty()) return nullptr;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library_, file.c_str(), index, &face->face) != 0) return nullptr;
    face->file = file;
    face->index = index;
    face->unitsPerEm = face->face->units_per_EM > 0 ? face->face->units_per_EM : 2048;
    face->ascender = static_cast<double>(face->face->ascender) / face->unitsPerEm;
    face->descender = -static_cast<double>(face->face->descender) / face->unitsPerEm;
    face->lineGap = std::max(0.0, static_cast<double>(face->face->height) / face->unitsPerEm -
                                      face->ascender - face->descender);
    Face* raw = face.get();
    faces_[key] = std::move(face);
    return raw;
  }
  const std::map<int, std::unique_ptr<Face>>& All() const { return faces_; }

  // The key of an installed face that has the character, preferring the
  // style's family; -1 when none has it.
  int FallbackKey(char16_t c, const TextStyle& style) {
    const std::pair<int, char16_t> asked(FontKey(style), c);
    auto it = fallbacks_.find(asked);
    if (it != fallbacks_.end()) return it->second;
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    mapper->LoadInstalledFonts();
    const DWORD flags = (style.bold ? FXFONT_BOLD : 0) | (style.italic ? FXFONT_ITALIC : 0) |
                        (style.family == 0 ? FXFONT_FIXED_PITCH : 0) | (style.family == 1 ? FXFONT_SERIF : 0);
    const FX_FontMatchResult match = mapper->MatchFaceForChar(c, kFamilyNames[style.family], flags, 0);
    int key = -1;
    if (match.faceIndex >= 0 && mapper->FaceHasChar(match.faceIndex, c)) {
      Face* face = Get(kFallbackKey + match.faceIndex);
      if (face && face->Glyph(c).first != 0) key = kFallbackKey + match.faceIndex;
    }
    return fallbacks_[asked] = key;
  }

 private:
  struct FaceDeleter {};
  FT_Library library_ = nullptr;
  std::map<int, std::unique_ptr<Face>> faces_;
  std::map<std::pair<int, char16_t>, int> fallbacks_;  // (style key, character) -> face key
};

// One glyph placed on a line (x in points from the left margin's origin).
struct Placed {
  int key;
  TextStyle style;
  unsigned glyph;
  char16_t unit;
  double x;
  double width;
  bool space;
};

struct Line {
  std::vector<Placed> glyphs;
  double ascent = 0, descent = 0;
};

// A page's paper and margins in points; `dmPaper` is the printer's paper
// number when the paper is the printer's own, else 0 (a size of its own).
struct PageGeometry {
  double width = 0, height = 0;
  double left = kMargin, right = kMargin, top = kMargin, bottom = kMargin;
  int dmPaper = 0;
  bool operator==(const PageGeometry& o) const {
    return width == o.width && height == o.height && left == o.left && right == o.right &&
           top == o.top && bottom == o.bottom && dmPaper == o.dmPaper;
  }
  bool operator!=(const PageGeometry& o) const { return !(*this == o); }
};

// The document's page where it gives one, the printer's paper and 25 mm
// margins where not. Margins that would leave less than half an inch of
// text are shrunk in proportion.
PageGeometry Resolve(const PageSetup& setup, const PaperSizePt& paper) {
  PageGeometry g;
  g.width = setup.width > 0 ? setup.width : paper.width;
  g.height = setup.height > 0 ? setup.height : paper.height;
  g.dmPaper = setup.width > 0 || setup.height > 0 ? 0 : paper.dmPaper;
  if (setup.landscape && g.width < g.height) std::swap(g.width, g.height);
  auto margin = [](double given) { return given >= 0 ? given : kMargin; };
  g.left = margin(setup.left);
  g.right = margin(setup.right);
  g.top = margin(setup.top);
  g.bottom = margin(setup.bottom);
  auto fit = [](double side, double* a, double* b) {
    const double room = std::max(0.0, side - 36.0);
    if (*a + *b > room) {
      const double k = *a + *b > 0 ? room / (*a + *b) : 0;
      *a *= k;
      *b *= k;
    }
  };
  fit(g.width, &g.left, &g.right);
  fit(g.height, &g.top, &g.bottom);
  return g;
}

struct Page {
  PageGeometry geometry;
  // Baseline (points from the top) and glyphs per line.
  std::vector<std::pair<double, std::vector<Placed>>> lines;
};

class Layout {
 public:
  Layout(FontSet& fonts, const PaperSizePt& paper) : fonts_(fonts), paper_(paper) {}

  bool Run(const TextDocument& doc, std::vector<Page>* pages, std::string* error) {
    NewPage(Resolve(doc.empty() ? PageSetup() : doc.front().page, paper_));
    for (const TextParagraph& p : doc) {
      const PageGeometry geometry = Resolve(p.page, paper_);
      const bool untouched = pages_.back().lines.empty() && y_ == pages_.back().geometry.top;
      if (geometry != pages_.back().geometry) {
        // Another paper or margins: a page of its own.
        if (untouched) pages_.pop_back();
        NewPage(geometry);
      } else if (p.pageBreakBefore && !untouched) {
        NewPage(geometry);
      }
      y_ += p.spaceBefore;
      if (!Paragraph(p, error)) return false;
      y_ += p.spaceAfter;
    }
    *pages = std::move(pages_);
    return true;
  }

 private:
  void NewPage(const PageGeometry& geometry) {
    pages_.push_back(Page{geometry, {}});
    y_ = geometry.top;
  }

  bool Paragraph(const TextParagraph& p, std::string* error) {
    const PageGeometry page = pages_.back().geometry;
    const double left = page.left + std::max(0.0, p.leftIndent);
    const double right = page.width - page.right - std::max(0.0, p.rightIndent);
    // Glyphs of the whole paragraph, then broken into lines.
    std::vector<Placed> all;
    std::vector<bool> forced;  // a line break after this glyph
    double height = 0, depth = 0, gap = 0;
    for (const TextRun& run : p.runs) {
      const int key = FontKey(run.style);
      Face* face = fonts_.Get(key);
      if (!face) {
        *error = std::string("the font ") + kFamilyNames[key / 4] + " " + kStyleTexts[key % 4] +
                 " is not installed (package fonts-liberation2)";
        return false;
      }
      height = std::max(height, face->ascender * run.style.size);
      depth = std::max(depth, face->descender * run.style.size);
      gap = std::max(gap, face->lineGap * run.style.size);
      for (char16_t c : run.text) {
        if (c == u'\n') {
          if (!forced.empty()) forced.back() = true;
          else {
            all.push_back(Placed{key, run.style, 0, u' ', 0, 0, true});
            forced.push_back(true);
          }
          continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = u'?';
        const bool tab = c == u'\t';
        auto [glyph, advance] = face->Glyph(tab ? u' ' : c);
        int glyphKey = key;
        Face* glyphFace = face;
        if (glyph == 0 && !tab && c != u' ' && c >= 0x20) {
          const int fallback = fonts_.FallbackKey(c, run.style);
          if (Face* other = fallback >= 0 ? fonts_.Get(fallback) : nullptr) {
            std::tie(glyph, advance) = other->Glyph(c);
            glyphKey = fallback;
            glyphFace = other;
            height = std::max(height, other->ascender * run.style.size);
            depth = std::max(depth, other->descender * run.style.size);
          }
        }
        all.push_back(Placed{glyphKey, run.style, glyph, tab ? u'\t' : c, 0,
                             advance * run.style.size / glyphFace->unitsPerEm, c == u' ' || tab});
        forced.push_back(false);
      }
    }
    if (height == 0) {
      Face* face = fonts_.Get(0);
      height = (face ? face->ascender : 0.8) * 10;
      depth = (face ? face->descender : 0.2) * 10;
    }
    // A single line is the fonts' ascent, descent and line gap.
    const double single = height + depth + gap;
    const double lineHeight = p.lineExact > 0 ? p.lineExact
                              : std::max(single * std::clamp(p.lineMultiple, 0.1, 10.0), p.lineAtLeast);
    // An exact line shorter than the fonts' lines keeps the descent inside it.
    const double above = std::clamp(lineHeight - depth, 0.0, height);
    size_t start = 0;
    bool first = true;
    do {
      const double indent = first ? p.firstIndent : 0;
      const double lineLeft = std::max(page.left, left + indent);
      const double width = std::max(10.0, right - lineLeft);
      // Take glyphs while they fit; break after the last space that fits.
      double x = 0;
      size_t end = start, lastSpace = std::string::npos;
      while (end < all.size()) {
        Placed& g = all[end];
        double w = g.width;
        if (g.unit == u'\t') w = kTabStop * (std::floor((lineLeft - left + x) / kTabStop) + 1) - (lineLeft - left + x);
        if (x + w > width && !g.space && end > start) break;
        g.x = x;
        g.width = w;
        x += w;
        if (g.space) lastSpace = end;
        ++end;
        if (forced[end - 1]) break;
      }
      bool brokeInside = end < all.size() && !forced[end - 1];
      if (brokeInside && lastSpace != std::string::npos && lastSpace >= start && lastSpace + 1 < end)
        end = lastSpace + 1;
      std::vector<Placed> line(all.begin() + static_cast<long>(start), all.begin() + static_cast<long>(end));
      // Trailing blanks take no room.
      double used = 0;
      for (const Placed& g : line)
        if (!g.space) used = std::max(used, g.x + g.width);
      double shift = 0, extra = 0;
      const bool last = end >= all.size() || forced[end - 1];
      if (p.align == 1) shift = (width - used) / 2;
      else if (p.align == 2) shift = width - used;
      else if (p.align == 3 && !last) {
        int gaps = 0;
        for (const Placed& g : line)
          if (g.space && g.x + g.width < used) ++gaps;
        if (gaps > 0) extra = (width - used) / gaps;
      }
      double added = 0;
      for (Placed& g : line) {
        g.x += lineLeft + shift + added;
        if (extra > 0 && g.space && g.x + g.width < lineLeft + used + added) added += extra;
      }
      if (y_ + lineHeight > page.height - page.bottom && !pages_.back().lines.empty()) NewPage(page);
      const double baseline = y_ + above;
      pages_.back().lines.emplace_back(baseline, std::move(line));
      y_ += lineHeight;
      start = end;
      first = false;
    } while (start < all.size());
    return true;
  }

  FontSet& fonts_;
  PaperSizePt paper_;
  std::vector<Page> pages_;
  double y_ = 0;
};

long Px(double points) { return std::lround(points * kDpi / 72.0); }

// The device mode fields of a page's paper: the printer's paper by its
// number, a size of the document's own by its sides (tenths of a
// millimetre, the longer as the length) and orientation.
std::string PaperFields(const PageGeometry& g) {
  const int orientation = g.width > g.height ? 2 : 1;
  if (g.dmPaper > 0)
    return " paper=" + std::to_string(g.dmPaper) + " orientation=" + std::to_string(orientation);
  auto tenths = [](double points) {
    return std::to_string(std::clamp(std::lround(points * 254.0 / 72.0), 10L, 32767L));
  };
  return " length=" + tenths(std::max(g.width, g.height)) + " width=" + tenths(std::min(g.width, g.height)) +
         " orientation=" + std::to_string(orientation);
}

std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.6g", v);
  return text;
}

}  // namespace

PaperSizePt DefaultPaper() {
  if (platform::GetDefaultPaperSize() == platform::PaperSize::Letter) return PaperSizePt{612, 792, 1};
  return PaperSizePt{2100 * 72.0 / 254.0, 2970 * 72.0 / 254.0, 9};
}

bool WriteTextJob(const TextDocument& document, const PaperSizePt& paper,
                  const std::string& title, const std::string& folder, std::string* jobPath,
                  std::string* error) {
  FontSet fonts;
  std::vector<Page> pages;
  Layout layout(fonts, paper);
  if (!layout.Run(document, &pages, error)) return false;

  platform::RecordedJobWriter job;
  const std::string firstPaper = PaperFields(pages.front().geometry);
  job.Call("devmode" + firstPaper).Field("quality", kDpi);
  std::map<int, int> ids;
  for (const auto& [key, face] : fonts.All()) {
    const std::string file =
        IsFallbackKey(key) ? "face" + std::to_string(key - kFallbackKey) + "-" + fs::path(face->file).filename().string()
                           : std::string(kFileStems[key / 4]) + "-" + kStyleNames[key % 4] + ".ttf";
    std::error_code ec;
    fs::copy_file(face->file, fs::path(folder) / file, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = "the font file cannot be copied: " + ec.message();
      return false;
    }
    const int id = static_cast<int>(ids.size()) + 1;
    ids[key] = id;
    if (IsFallbackKey(key)) {
      // An installed face goes by its own names (a face of a collection is
      // found by its full name).
      job.Call("font").Field("id", id).Field("file", file).Field("index", face->index);
      continue;
    }
    // Weight and slant come from the font file; the face is named by its
    // PostScript name, so each style is a font of its own in the PDF.
    const std::string postscript =
        std::string(kFileStems[key / 4]) + (key % 4 ? std::string("-") + kStyleNames[key % 4] : std::string());
    job.Call("font").Field("id", id).Field("file", file).Field("index", 0)
        .Text("face", postscript).Text("unique", postscript);
  }
  job.Call("StartDoc").Text("name", title).Field("job", 1);
  std::string currentPaper = firstPaper;
  for (const Page& page : pages) {
    // A page of another paper gets a device of its own, as ResetDC does.
    const std::string paperFields = PaperFields(page.geometry);
    if (paperFields != currentPaper) {
      job.Call("ResetPDEV" + paperFields);
      currentPaper = paperFields;
    }
    job.Call("StartPage");
    for (const auto& [baseline, glyphs] : page.lines) {
      size_t i = 0;
      while (i < glyphs.size()) {
        // One call per stretch of one style and face, blanks left out.
        size_t j = i;
        while (j < glyphs.size() && glyphs[j].style == glyphs[i].style && glyphs[j].key == glyphs[i].key) ++j;
        std::string list;
        std::u16string text;
        for (size_t k = i; k < j; ++k) {
          if (glyphs[k].space) continue;
          if (!list.empty()) list += ';';
          list += std::to_string(glyphs[k].glyph) + "," + std::to_string(Px(glyphs[k].x)) + "," +
                  std::to_string(Px(baseline));
          text.push_back(glyphs[k].unit);
        }
        const TextStyle& style = glyphs[i].style;
        Face* face = fonts.Get(glyphs[i].key);
        if (!list.empty() && face) {
          const double k = style.size * kDpi / (72.0 * face->unitsPerEm);
          job.Call("TextOut").Field("font", ids[glyphs[i].key])
              .Field("font-xform", Num(k) + ",0,0," + Num(k))
              .Field("glyphs", list)
              .Text("text", platform::Utf16ToUtf8(text))
              .Field("fore", platform::RecordedJobWriter::Hex(style.color));
        }
        if (style.underline) {
          const double from = glyphs[i].x, to = glyphs[j - 1].x + glyphs[j - 1].width;
          const double top = baseline + style.size * 0.1, bottom = top + std::max(0.5, style.size / 18);
          auto fx = [](double pt) { return std::to_string(Px(pt) * 16); };
          job.Call("FillPath")
              .Field("path", "0xB:" + fx(from) + "," + fx(top) + ";" + fx(to) + "," + fx(top) + ";" +
                                 fx(to) + "," + fx(bottom) + ";" + fx(from) + "," + fx(bottom))
              .Field("brush", platform::RecordedJobWriter::Hex(style.color))
              .Field("mix", "0x0D0D").Field("options", 1);
        }
        i = j;
      }
    }
    job.Call("SendPage");
  }
  job.Call("EndDoc");
  *jobPath = (fs::path(folder) / "job.spxj").string();
  return job.WriteTo(*jobPath, error);
}
