#pragma once

// A job context that text is drawn into, with the print core of a driver
// session (language texts, the message sink), and fonts made from font
// files as the engine realizes them.

#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/engine_objects.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/tests/driver_session.h"

namespace text_test {

constexpr char kSans[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr char kSansBold[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
constexpr char kSerif[] = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
constexpr char kMono[] = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
constexpr char kWenQuanYi[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char kFreeSerif[] = "/usr/share/fonts/opentype/freefont/FreeSerif.otf";

// A font as the engine realizes it: its face and a FONTOBJ at a size (in
// points at 300 dpi) or without a transform.
struct TestFont {
  std::shared_ptr<platform::ddi::FontFace> face;
  std::unique_ptr<platform::ddi::FontObject> object;
  double points = 12;
  FONTOBJ* get() const { return object.get(); }
  // The glyph handle of a character through the font's glyph set; 0 when
  // none.
  HGLYPH Glyph(char16_t c) const;
  // A character's advance in device pixels.
  double Advance(char16_t c) const;
};

struct FontNames {
  std::u16string family, style, face, unique;
};
// From a font file (face `index` of a collection), with names over the
// file's own and licence/charset/pitch values over what the file says.
TestFont MakeFont(const std::vector<uint8_t>& file, const FontNames& names, double points,
                  FLONG type = FO_TYPE_TRUETYPE, int index = 0,
                  platform::ddi::FontFace::Overrides overrides = {});
// A device font without a file: the characters, charsets and pitch given.
TestFont MakeDeviceFont(const FontNames& names, const std::u16string& characters,
                        std::vector<BYTE> charsets, BYTE pitch, double points);

class TextJob {
 public:
  explicit TextJob(int embedMode = 0, int pdfVersion = 14);
  CFXC_JobContext* get() { return job_.get(); }
  CFXC_JobContext* operator->() { return job_.get(); }
  // The page content with the pending text written.
  std::string Content();
  // Draws characters at device positions along a baseline.
  void Draw(const TestFont& font, const std::u16string& text, const std::vector<LONG>& xs, LONG y,
            ULONG color = 0, RECTL* opaque = nullptr, ULONG opaqueColor = 0xFFFFFF,
            const TEXTRENDER* render = nullptr);
  // Draws a string laid out by its advances from x0 (one call), painted as
  // `render` says (null: filled).
  void DrawRun(const TestFont& font, const std::u16string& text, LONG x0, LONG y, ULONG color = 0,
               const TEXTRENDER* render = nullptr);
  // Writes the document's fonts and answers the file's bytes.
  std::string FinishFonts();
  // Writes a whole document (the page, fonts, catalog) to `path`; false when
  // it could not be.
  bool WriteDocument();
  const std::string& Path() const { return path_; }

  driver_test::DriverSession session;

 private:
  std::unique_ptr<CFXC_JobContext> job_;
  std::string path_;
  bool pageOpen_ = false;
};

// The dictionary and data of object `num` in a file of the writer.
struct WrittenObject {
  std::string dict;
  std::string data;
};
WrittenObject FindObject(const std::string& file, int num);
// The numbers of the objects whose dictionaries contain `text`.
std::vector<int> ObjectsWith(const std::string& file, const std::string& text);
std::string Inflate(const std::string& data);
// 8-bit samples of PNG rows (each led by its filter type) of `stride` bytes
// and `bpp` bytes a pixel, as /Predictor 15 gives them; empty when the rows
// do not fit.
std::string Unfilter(const std::string& rows, size_t stride, size_t bpp);
int Count(const std::string& text, const std::string& what);

}  // namespace text_test
