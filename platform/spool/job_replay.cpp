/*
 * Feeds the calls of a recorded print job to a printer driver's entry points. Replayer holds the
 * device and its locked surface: Start creates them, Play sends one call through Dispatch, and
 * Finish takes them down. Dispatch handles fonts, documents, pages, groups and resets, and leaves
 * the rest to Draw, which calls the driver's hook when the surface has it and the matching Eng
 * function otherwise. Free functions turn the text fields of a call into DDI structures; a
 * malformed field throws LineError through Bad, which stops the replay. What a DDI call cannot
 * carry goes ahead of it by DrvEscape.
 */
#include "platform/spool/job_replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <memory>

#include "engine/core/fx_stream.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/bmp_files.h"

namespace platform {
namespace {

using ddi::BrushObject;
using ddi::ClipObject;
using ddi::FontFace;
using ddi::FontObject;
using ddi::PathObject;
using ddi::StringObject;
using ddi::XformObject;
using ddi::XlateObject;

// A malformed line: the replay stops with its message.
struct LineError {
  // Complete as it stands, with the line number and the call's name in it: Start and Play only put
  // "ERROR: " before it.
  std::string message;
};

// Throws, so the readers need no error return and can use a value straight after checking it.
// Anything that calls this has to run under a catch of LineError, as Start, Play and
// ApplyDevModeFields do.
[[noreturn]] void Bad(const RecordedCall& call, const std::string& what) {
  throw LineError{"line " + std::to_string(call.line) + " (" + call.name + "): " + what};
}

// The fallback covers a missing key only; a key with unreadable text stops the replay. The range
// is left to the caller, since the result is often cast to a narrower type.
long long Integer(const RecordedCall& call, const std::string& key, long long fallback) {
  const std::string* value = call.Find(key);
  if (!value) return fallback;
  long long v = 0;
  if (!ParseInteger(*value, &v)) Bad(call, "\"" + key + "\" is not a number");
  return v;
}

// Here a missing key is an error, unlike in Integer. Because exactly `count` values come back,
// callers index the result without checking its size.
std::vector<long long> Integers(const RecordedCall& call, const std::string& key, size_t count) {
  std::vector<long long> values;
  const std::string* value = call.Find(key);
  if (!value || !ParseIntegerList(*value, &values) || values.size() != count)
    Bad(call, "\"" + key + "\" needs " + std::to_string(count) + " numbers");
  return values;
}

// Tells only that the key is there, so that a caller can pick a default; a malformed rectangle is
// still reported when Rect reads it.
bool HasRect(const RecordedCall& call, const std::string& key) { return call.Has(key); }

// The numbers stand in the order left, top, right, bottom. The key is required, so optional
// rectangles are asked for with HasRect first.
RECTL Rect(const RecordedCall& call, const std::string& key) {
  const auto v = Integers(call, key, 4);
  return RECTL{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]),
               static_cast<LONG>(v[3])};
}

// Callers give the fallback for a missing key; a key that is present needs exactly two numbers, X
// then Y.
POINTL Point(const RecordedCall& call, const std::string& key, POINTL fallback) {
  if (!call.Has(key)) return fallback;
  const auto v = Integers(call, key, 2);
  return POINTL{static_cast<LONG>(v[0]), static_cast<LONG>(v[1])};
}

// The counterpart of Integers for fractions, with the same rule: the key must be there and hold
// exactly `count` values.
std::vector<double> Numbers(const RecordedCall& call, const std::string& key, size_t count) {
  std::vector<double> values;
  const std::string* value = call.Find(key);
  if (!value || !ParseNumberList(*value, &values) || values.size() != count)
    Bad(call, "\"" + key + "\" needs " + std::to_string(count) + " numbers");
  return values;
}

// Turns a name from the job into a path by way of ResolveSideFile, and makes its refusal an error
// of the line, so that no path is opened that it did not accept.
std::string SideFile(const RecordedCall& call, const RecordedJob& job, const std::string& name) {
  std::string path;
  if (!ResolveSideFile(job.folder, name, &path))
    Bad(call, "\"" + name + "\" must be a file inside the job's folder");
  return path;
}

// Reads the whole file at once and puts the reader's own reason into the line's error.
std::vector<uint8_t> ReadBytes(const RecordedCall& call, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!FX_ReadWholeFile(path.c_str(), &bytes, &why))
    Bad(call, "cannot read \"" + path + "\": " + why);
  return bytes;
}

// A side file's bytes: the job's own copy when it carries one, else the file
// in the job's folder.
std::vector<uint8_t> SideBytes(const RecordedCall& call, const RecordedJob& job,
                               const std::string& name) {
  // A copy the job carries wins over the folder: its name is then not resolved and the disk is not
  // touched.
  auto it = job.files.find(name);
  if (it != job.files.end()) return it->second;
  return ReadBytes(call, SideFile(call, job, name));
}

// Only the end of `text` is put in lower case, so the suffix has to be given in lower case:
// "SCAN.PNG" ends with ".png", but a suffix of ".PNG" would match nothing.
bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  std::string tail = text.substr(text.size() - suffix.size());
  std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
  return tail == suffix;
}

// The pixel size a PNG (IHDR) or JPEG (frame header) file gives; false
// when the header is not there.
bool PictureSize(const std::vector<uint8_t>& bytes, bool png, LONG* width, LONG* height) {
  // Two bytes, most significant first: 0x01 0x2C gives 300. It checks no bounds, so each use below
  // comes after a test of the size.
  auto be16 = [&](size_t at) { return static_cast<LONG>((bytes[at] << 8) | bytes[at + 1]); };
  if (png) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of "IHDR",
    // then width and height of 4 bytes each, at offsets 16 and 20.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(&bytes[12], "IHDR", 4) != 0)
      return false;
    *width = (be16(16) << 16) | be16(18);
    *height = (be16(20) << 16) | be16(22);
    // A side of zero or less counts as no size at all, which sends Bitmap::Load to the decoder
    // instead.
    return *width > 0 && *height > 0;
  }
  // A JPEG starts with the two-byte marker FF D8, which has no length field; the segments that can
  // be skipped by their length begin at offset 2.
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  // Walks from segment to segment. The 9 bytes asked for cover the marker, the length, the sample
  // precision, the height and the width of a frame header, so the reads below stay inside the
  // data.
  for (size_t at = 2; at + 9 <= bytes.size() && bytes[at] == 0xFF;) {
    const int marker = bytes[at + 1];
    const size_t length = static_cast<size_t>(be16(at + 2));
    // A segment's length counts its own two bytes, so less than 2 is malformed. At DA (start of
    // scan) or D9 (end of image) no frame header has come, and what follows a scan header is not
    // laid out in segments.
    if (length < 2 || marker == 0xDA || marker == 0xD9) return false;
    // C0 to CF are the frame headers of the JPEG processes, except C4 (Huffman tables), C8
    // (reserved) and CC (arithmetic coding conditioning), which lie in the same range but hold no
    // picture size.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      *height = be16(at + 5);
      *width = be16(at + 7);
      return *width > 0 && *height > 0;
    }
    // The length leaves out the two marker bytes, hence the 2: a segment at offset 2 with a length
    // of 16 puts the next one at 20.
    at += 2 + length;
  }
  return false;
}

// A gray picture's values (0..255, rows top to bottom): an 8-bit bitmap
// file of gray palette entries, or a picture file another codec reads.
std::vector<uint8_t> GrayValues(const RecordedCall& call, const RecordedJob& job, const std::string& name,
                                LONG* width, LONG* height) {
  // Both branches give the same layout: width times height bytes without padding between rows. The
  // escapes for group masks and picture alpha copy the result as it is behind their headers.
  const std::vector<uint8_t> bytes = SideBytes(call, job, name);
  std::vector<uint8_t> values;
  if (EndsWith(name, ".bmp")) {
    BmpImage image;
    std::string why;
    // The sides are held to PICTURE_ALPHA_MAX_SIDE before the buffer is sized, so a header with
    // huge numbers cannot ask for a huge allocation.
    if (!ParseBmp(bytes, &image, &why) || image.bitsPerPixel != 8 || image.width > PICTURE_ALPHA_MAX_SIDE ||
        image.height > PICTURE_ALPHA_MAX_SIDE)
      Bad(call, "\"" + name + "\" is not an 8-bit gray picture");
    *width = image.width;
    *height = image.height;
    values.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      // Rows in the file are `stride` bytes apart, which may be more than the width; the result
      // drops that padding.
      const uint8_t* row = image.rows.data() + static_cast<size_t>(y) * image.stride;
      // The low byte of the palette entry is the gray value, as the three colours of a gray entry
      // are equal. An index past the end of the palette stands for itself: with 16 entries, pixel
      // 200 gives 200, while pixel 5 with the entry 0x808080 gives 128.
      for (int x = 0; x < image.width; ++x)
        values[static_cast<size_t>(y) * image.width + x] =
            row[x] < image.palette.size() ? static_cast<uint8_t>(image.palette[row[x]] & 0xFF) : row[x];
    }
    return values;
  }
  // The decoder goes by the data and not by the name, so any format it reads will do here. The
  // same limit on the sides applies as for bitmap files.
  std::unique_ptr<CFX_DIBitmap> picture = FXCodec_DecodeImage(bytes.data(), bytes.size());
  if (!picture || picture->GetWidth() > PICTURE_ALPHA_MAX_SIDE || picture->GetHeight() > PICTURE_ALPHA_MAX_SIDE)
    Bad(call, "\"" + name + "\" is not a readable gray picture");
  *width = picture->GetWidth();
  *height = picture->GetHeight();
  values.resize(static_cast<size_t>(*width) * *height);
  // Takes the byte at bits 16 to 23 of each pixel. In a gray picture the colour bytes are equal,
  // so one of them is enough.
  for (LONG y = 0; y < *height; ++y)
    for (LONG x = 0; x < *width; ++x)
      values[static_cast<size_t>(y) * *width + x] = static_cast<uint8_t>((picture->GetPixel(x, y) >> 16) & 0xFF);
  return values;
}

// A source bitmap: its surface, locked, and its colour translation.
class Bitmap {
 public:
  // The lock is given back before the surface is deleted. Both tests matter when Load throws
  // half-way: the handle or the lock may not exist yet.
  ~Bitmap() {
    if (so_) EngUnlockSurface(so_);
    if (hsurf_) EngDeleteSurface(hsurf_);
  }
  // Borrowed, as is the pointer from xlate(): both end with this Bitmap, so the caller keeps it in
  // a local variable until the drawing call has returned.
  SURFOBJ* get() const { return so_; }
  XLATEOBJ* xlate() const { return xlate_.get(); }

  // The name's extension picks the way in: JPEG 2000, JPEG and PNG stay compressed, with their
  // size found beforehand, and any other name is read as a bitmap file. Failures throw, so the
  // result is not null.
  static std::unique_ptr<Bitmap> Load(const RecordedCall& call, const RecordedJob& job,
                                      const std::string& name) {
    auto bitmap = std::make_unique<Bitmap>();
    const std::vector<uint8_t> bytes = SideBytes(call, job, name);
    // Only the header is read, for the size that the surface needs; the data itself goes to the
    // surface still compressed.
    if (EndsWith(name, ".jpx") || EndsWith(name, ".jp2") || EndsWith(name, ".j2k")) {
      FXCodec_JpxInfo info;
      if (!FXCodec_JpxReadHeader(bytes.data(), bytes.size(), &info))
        Bad(call, "\"" + name + "\" is not a readable image");
      bitmap->hsurf_ = ddi::CreateCompressedSurface(BMF_JPX, bytes.data(), static_cast<ULONG>(bytes.size()),
                                                    info.width, info.height);
      bitmap->xlate_ = std::make_unique<XlateObject>(XlateObject::Kind::SwapRB);
    } else if (EndsWith(name, ".jpg") || EndsWith(name, ".jpeg") || EndsWith(name, ".png")) {
      const bool png = EndsWith(name, ".png");
      // The size from the file's header; a file without a readable one is
      // decoded to find out whether it is a picture at all.
      LONG width = 0, height = 0;
      if (!PictureSize(bytes, png, &width, &height)) {
        std::unique_ptr<CFX_DIBitmap> probe = FXCodec_DecodeImage(bytes.data(), bytes.size());
        if (!probe) Bad(call, "\"" + name + "\" is not a readable image");
        width = probe->GetWidth();
        height = probe->GetHeight();
      }
      bitmap->hsurf_ = ddi::CreateCompressedSurface(
          png ? BMF_PNG : BMF_JPEG, bytes.data(), static_cast<ULONG>(bytes.size()), width, height);
      bitmap->xlate_ = std::make_unique<XlateObject>(XlateObject::Kind::SwapRB);
    } else {
      BmpImage image;
      std::string why;
      if (!ParseBmp(bytes, &image, &why)) Bad(call, "\"" + name + "\": " + why);
      // Bits per pixel to the DDI's surface format. The rows go in with the stride of the file, so
      // they need no repacking.
      static const std::map<int, ULONG> kFormats = {{1, BMF_1BPP},   {4, BMF_4BPP},
                                                    {8, BMF_8BPP},   {16, BMF_16BPP},
                                                    {24, BMF_24BPP}, {32, BMF_32BPP}};
      bitmap->hsurf_ = ddi::CreateSurfaceFromRows(image.width, image.height,
                                                  kFormats.at(image.bitsPerPixel),
                                                  image.rows.data(), image.stride);
      // Asked before the depth, since by its depth alone a CMYK bitmap would be taken for one of
      // the RGB or palette kinds below. The profile is moved out of `image`, which is not used for
      // it again.
      if (image.cmyk) {
        bitmap->xlate_ = std::make_unique<XlateObject>(XlateObject::Kind::Cmyk);
        bitmap->xlate_->SetProfile(std::move(image.profile));
      } else if (image.bitsPerPixel <= 8) {
        // Up to 8 bits a pixel is an index, so the palette itself becomes the translation table.
        std::vector<ULONG> table(image.palette.begin(), image.palette.end());
        bitmap->xlate_ = XlateObject::MakeTable(std::move(table));
      } else if (image.bitsPerPixel == 16) {
        // The depth of 16 does not tell how the bits are shared among the colours: five for each,
        // or six for green. The file's flag decides.
        bitmap->xlate_ = std::make_unique<XlateObject>(image.rgb565 ? XlateObject::Kind::Rgb565
                                                                    : XlateObject::Kind::Rgb555);
      } else {
        bitmap->xlate_ = std::make_unique<XlateObject>(XlateObject::Kind::SwapRB);
      }
    }
    // One test for the three ways of making the surface above. It comes before the lock, which
    // needs a valid handle.
    if (!bitmap->hsurf_) Bad(call, "\"" + name + "\" cannot be made into a surface");
    bitmap->so_ = EngLockSurface(bitmap->hsurf_);
    return bitmap;
  }

 private:
  // Owned here, together with the lock in so_ and the translation that goes with the surface's
  // pixel format.
  HSURF hsurf_ = nullptr;
  SURFOBJ* so_ = nullptr;
  std::unique_ptr<XlateObject> xlate_;
};

// Null means that the call names no such bitmap; a name whose file cannot be used stops the
// replay.
std::unique_ptr<Bitmap> OptionalBitmap(const RecordedCall& call, const RecordedJob& job,
                                       const std::string& key) {
  const std::string* name = call.Find(key);
  return name ? Bitmap::Load(call, job, *name) : nullptr;
}

// Returns null when the key is missing, and the caller then chooses the default or passes no
// brush. The value is either "pattern:" with the name of a bitmap, or a colour as a number.
std::unique_ptr<BrushObject> Brush(const RecordedCall& call, const RecordedJob& job,
                                   const std::string& key) {
  const std::string* value = call.Find(key);
  if (!value) return nullptr;
  // rfind from position 0 tests the start of the text alone. The 8 in the next step is the length
  // of "pattern:".
  if (value->rfind("pattern:", 0) == 0) {
    const std::string name = value->substr(8);
    BmpImage image;
    std::string why;
    if (!ParseBmp(SideBytes(call, job, name), &image, &why)) Bad(call, "\"" + name + "\": " + why);
    // The surface below is made as BMF_24BPP whatever the file says, so rows of another depth
    // would be misread.
    if (image.bitsPerPixel != 24)
      Bad(call, "a pattern brush needs a bitmap of 24 bits per pixel");
    HSURF pattern = ddi::CreateSurfaceFromRows(image.width, image.height, BMF_24BPP,
                                               image.rows.data(), image.stride);
    if (!pattern) Bad(call, "the pattern cannot be made into a surface");
    // Made once and shared by the pattern brushes, so its address stays good for as long as the
    // program runs.
    static XlateObject swap(XlateObject::Kind::SwapRB);
    return BrushObject::MakePattern(pattern, &swap);
  }
  long long color = 0;
  if (!ParseInteger(*value, &color)) Bad(call, "\"" + key + "\" is not a colour");
  auto brush = std::make_unique<BrushObject>(static_cast<ULONG>(color));
  // The CMYK the colour was given in, beside it.
  if (const std::string* cmyk = call.Find(key + "-cmyk")) {
    long long inks = 0;
    // Read as a long long because four ink bytes fill all 32 bits: 0xFF000000 would be out of
    // range for a signed 32-bit number.
    if (!ParseInteger(*cmyk, &inks) || inks < 0 || inks > 0xFFFFFFFFLL)
      Bad(call, "\"" + key + "-cmyk\" is not a CMYK colour");
    brush->SetCmyk(static_cast<ULONG>(inks));
  }
  return brush;
}

// Clip needs Path for outline clips and stands before it. The default key may be given in one
// declaration only, so the definition below leaves it out.
std::unique_ptr<PathObject> Path(const RecordedCall& call, const char* key = "path");

// Builds the clip from up to three fields: "clip" for the kind and its rectangles, "clip-path" for
// an outline's shape, and "clip-uniq". A missing clip is the same as "trivial". ClipFor keeps the
// result, and its list of keys has to name the fields read here.
std::unique_ptr<ClipObject> Clip(const RecordedCall& call) {
  const std::string* value = call.Find("clip");
  const ULONG uniq = static_cast<ULONG>(Integer(call, "clip-uniq", 0));
  if (!value || *value == "trivial") return std::make_unique<ClipObject>();
  std::vector<std::vector<long long>> groups;
  // Without a colon, find gives npos and the whole text becomes the kind; the test for npos below
  // then refuses even a known kind that has no numbers.
  std::string kind = value->substr(0, value->find(':'));
  if ((kind != "rect" && kind != "region" && kind != "outline" && kind != "outline-eo") ||
      value->find(':') == std::string::npos ||
      !ParseIntegerGroups(value->substr(value->find(':') + 1), &groups))
    Bad(call, "\"clip\" must be trivial, rect:L,T,R,B, region:L,T,R,B;... or outline:L,T,R,B");
  // The four numbers are only the bounding rectangle; the shape comes from "clip-path", which is
  // required here. "outline-eo" passes true for the even-odd rule.
  if (kind == "outline" || kind == "outline-eo") {
    if (groups.size() != 1 || groups[0].size() != 4) Bad(call, "an outline clip has one bounding rectangle");
    const RECTL bounds{static_cast<LONG>(groups[0][0]), static_cast<LONG>(groups[0][1]),
                       static_cast<LONG>(groups[0][2]), static_cast<LONG>(groups[0][3])};
    return ClipObject::MakeOutline(bounds, *Path(call, "clip-path"), kind == "outline-eo", uniq);
  }
  std::vector<RECTL> rects;
  for (const auto& g : groups) {
    if (g.size() != 4) Bad(call, "a clip rectangle needs four numbers");
    rects.push_back(RECTL{static_cast<LONG>(g[0]), static_cast<LONG>(g[1]),
                          static_cast<LONG>(g[2]), static_cast<LONG>(g[3])});
  }
  // A rect and a region share the reading of the groups, so the count is checked here:
  // "rect:0,0,10,10;5,5,20,20" is refused, while the same groups make a region of two rectangles.
  if (kind == "rect") {
    if (rects.size() != 1) Bad(call, "a rect clip has one rectangle");
    return ClipObject::MakeRect(rects[0], uniq);
  }
  return ClipObject::MakeRegion(std::move(rects), uniq);
}

// Records are separated by '|', and each has the PD_ flags before a colon and its points after it.
// "1:0,0;160,0|2:160,160" gives two records, the first with two points.
std::unique_ptr<PathObject> Path(const RecordedCall& call, const char* key) {
  const std::string* value = call.Find(key);
  if (!value) Bad(call, std::string("a path is needed (\"") + key + "\")");
  auto path = std::make_unique<PathObject>();
  size_t start = 0;
  // `<=` lets the empty text after a final '|', or an empty value, through as a record; it has no
  // colon and so is reported instead of being dropped.
  while (start <= value->size()) {
    size_t end = value->find('|', start);
    if (end == std::string::npos) end = value->size();
    const std::string record = value->substr(start, end - start);
    const size_t colon = record.find(':');
    long long flags = 0;
    std::vector<std::vector<long long>> points;
    if (colon == std::string::npos || !ParseInteger(record.substr(0, colon), &flags) ||
        !ParseIntegerGroups(record.substr(colon + 1), &points))
      Bad(call, "a path record must be FLAGS:X,Y;X,Y;...");
    std::vector<POINTFIX> fixes;
    for (const auto& p : points) {
      if (p.size() != 2) Bad(call, "a path point needs two numbers");
      fixes.push_back(POINTFIX{static_cast<FIX>(p[0]), static_cast<FIX>(p[1])});
    }
    // A curve takes three points and starts where the last one ended. A record that begins a
    // subpath has its start point in front, so 4 or 7 points fit there, and 3 or 6 in a record
    // that goes on.
    if ((flags & PD_BEZIERS) && fixes.size() % 3 != ((flags & PD_BEGINSUBPATH) ? 1u : 0u))
      Bad(call, "a curve record needs three points per curve");
    path->AddRecord(static_cast<FLONG>(flags), std::move(fixes));
    // After the last record `end` is the size of the text, so `start` goes one past it and ends
    // the loop.
    start = end + 1;
  }
  return path;
}

// Null when the key is missing, which the stroke calls pass on as no transform. The six numbers
// fill XFORML in order: the four matrix elements, then the two offsets.
std::unique_ptr<XformObject> Xform(const RecordedCall& call, const std::string& key) {
  if (!call.Has(key)) return nullptr;
  const auto m = Numbers(call, key, 6);
  return std::make_unique<XformObject>(XFORML{static_cast<FLOATL>(m[0]), static_cast<FLOATL>(m[1]),
                                              static_cast<FLOATL>(m[2]), static_cast<FLOATL>(m[3]),
                                              static_cast<FLOATL>(m[4]), static_cast<FLOATL>(m[5])});
}

// Line attributes and the style array they point at.
struct LineAttributes {
  // Once the style is set, its pstyle points into `style` below, so this has to live as long as
  // the attributes are used, and the vector must not grow after that.
  LINEATTRS attrs = {};
  std::vector<FLOAT_LONG> style;
};

// A cosmetic width or style length: whole pixels that fit a LONG.
LONG WholePixels(const RecordedCall& call, const std::string& key, double value) {
  // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
  // refused too. The cast then drops the fraction: 2.7 becomes 2.
  if (!(value >= INT32_MIN && value <= INT32_MAX)) Bad(call, "\"" + key + "\" is out of range");
  return static_cast<LONG>(value);
}

// Null when the call has no "line" field. The caller keeps the result alive while the driver uses
// the LINEATTRS in it.
std::unique_ptr<LineAttributes> Line(const RecordedCall& call) {
  const std::string* kind = call.Find("line");
  if (!kind) return nullptr;
  auto line = std::make_unique<LineAttributes>();
  LINEATTRS& a = line->attrs;
  const bool geometric = *kind == "geometric";
  if (!geometric && *kind != "cosmetic") Bad(call, "\"line\" must be geometric or cosmetic");
  a.fl = geometric ? LA_GEOMETRIC : 0;
  const double width = call.Has("width") ? Numbers(call, "width", 1)[0] : 1.0;
  // Width and style entries are FLOAT_LONG unions: a geometric line uses the float member, a
  // cosmetic one the integer. Filling the wrong member would make the driver read the bits of one
  // as the other.
  if (geometric)
    a.elWidth.e = static_cast<FLOATL>(width);
  else
    a.elWidth.l = WholePixels(call, "width", width);
  static const std::map<std::string, ULONG> kJoins = {
      {"round", JOIN_ROUND}, {"bevel", JOIN_BEVEL}, {"miter", JOIN_MITER}};
  static const std::map<std::string, ULONG> kCaps = {
      {"round", ENDCAP_ROUND}, {"square", ENDCAP_SQUARE}, {"butt", ENDCAP_BUTT}};
  // Round joins and caps and a miter limit of 10 stand in when the line does not name them.
  a.iJoin = JOIN_ROUND;
  a.iEndCap = ENDCAP_ROUND;
  if (const std::string* join = call.Find("join")) {
    if (!kJoins.count(*join)) Bad(call, "\"join\" must be round, bevel or miter");
    a.iJoin = kJoins.at(*join);
  }
  if (const std::string* cap = call.Find("cap")) {
    if (!kCaps.count(*cap)) Bad(call, "\"cap\" must be round, square or butt");
    a.iEndCap = kCaps.at(*cap);
  }
  a.eMiterLimit = call.Has("miter") ? static_cast<FLOATL>(Numbers(call, "miter", 1)[0]) : 10.0f;
  if (const std::string* style = call.Find("style")) {
    std::vector<double> values;
    if (!ParseNumberList(*style, &values)) Bad(call, "\"style\" is a list of numbers");
    for (double v : values) {
      FLOAT_LONG item;
      if (geometric)
        item.e = static_cast<FLOATL>(v);
      else
        item.l = WholePixels(call, "style", v);
      line->style.push_back(item);
    }
    // Set after the loop, because adding an item can move the vector's storage and leave an
    // earlier pointer dangling.
    a.fl |= LA_STYLED;
    a.cstyle = static_cast<ULONG>(line->style.size());
    a.pstyle = line->style.data();
  }
  return line;
}

// Needs at least one point, as the box starts from the first; GradientFill refuses an empty vertex
// list before calling. Right and bottom are the largest coordinates themselves.
RECTL BoundsOf(const std::vector<POINTL>& points) {
  RECTL r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const POINTL& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

// The state of one replay: the device in use, whether a document is open, the fonts by id and the
// last clip. The calls have an order: Start, then Play for each call, then Finish. The driver, the
// job and the error stream are held by reference and have to outlive it.
class Replayer {
 public:
  Replayer(PrinterDriverLibrary& driver, const RecordedJob& job, std::ostream& err)
      : driver_(driver), job_(job), err_(err) {}

  ReplayOutcome Run(std::vector<BYTE> devMode, HANDLE printer, const std::u16string& deviceName);
  bool Start(std::vector<BYTE> devMode, HANDLE printer, const std::u16string& deviceName);
  bool Play(const RecordedCall& call);
  ReplayOutcome Finish();
  const GDIINFO& GetGdiInfo() const { return gdi_; }

 private:
  bool EnableDevice(std::vector<BYTE>& devMode);
  void DisableDevice();
  void Dispatch(const RecordedCall& call);
  void DefineFont(const RecordedCall& call);
  void Draw(const RecordedCall& call);
  // Asked again for each call and not remembered, since ResetPDEV puts another surface in the
  // place of this one.
  bool Hooked(FLONG hook) const { return (ddi::GetSurfaceHooks(hsurf_) & hook) != 0; }
  template <typename T>
  T DriverHook(ULONG index) const {
    return driver_.Hook<T>(index);
  }
  // A warning leaves the outcome alone, so the replay goes on with the next call; what has to stop
  // it sets outcome_.failed or throws through Bad.
  void Warn(const RecordedCall& call, const std::string& what) {
    err_ << "WARNING: line " << call.line << " (" << call.name << "): " << what << "\n";
  }

  PrinterDriverLibrary& driver_;
  const RecordedJob& job_;
  std::ostream& err_;
  // This and the device name are kept from Start because ResetPDEV has to enable a second device
  // with them.
  HANDLE printer_ = nullptr;
  std::u16string deviceName_;
  // The mode of the device now in use. ResetPDEV applies its fields to a copy and stores that only
  // when the new device has been made.
  std::vector<BYTE> devMode_;
  // The engine's handle of the device; dhpdev_ is the driver's own for the same device. They are
  // made, bound and given up together.
  HDEV hdev_ = nullptr;
  DHPDEV dhpdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* so_ = nullptr;
  bool inDocument_ = false;
  // True from a successful Start to Finish. It keeps Play from reaching a device that does not
  // exist, and Finish from taking it down twice.
  bool started_ = false;
  GDIINFO gdi_ = {};
  ReplayOutcome outcome_;
  // By the id of the font line. A later line with the same id replaces the face for the strings
  // after it.
  std::map<long long, std::shared_ptr<FontFace>> fonts_;
  // The glyph procedures of fonts that stand for Type 3 fonts, and the
  // glyphs the driver has taken them for.
  struct Type3Font {
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    double box[4] = {0, 0, 0, 0};
    std::map<HGLYPH, std::string> procs;
    // What keeps a procedure from being sent with each string that uses its glyph. Defining the
    // font again clears it.
    std::set<HGLYPH> taken;
  };
  std::map<long long, Type3Font> type3_;
  // Gives the driver the procedures of the string's glyphs it has not
  // taken yet.
  void SendType3Glyphs(long long fontId, const std::vector<GLYPHPOS>& glyphs);
  // The clip of a drawing call. The fields of the last one are kept with
  // the clip read from them: a clip of thousands of shapes given again
  // with each of thousands of calls is read once.
  ClipObject* ClipFor(const RecordedCall& call);
  struct ClipFieldsSeen {
    const char* key;
    bool present = false;
    // A value shared by calls is known by its text alone, which it keeps.
    FieldText value;
  };
  // These have to be exactly the fields that Clip reads. If Clip came to read another one and it
  // was not added here, two calls that differ in it alone would share a stale clip.
  std::array<ClipFieldsSeen, 3> lastClipFields_{{{"clip"}, {"clip-path"}, {"clip-uniq"}}};
  std::unique_ptr<ClipObject> lastClip_;
};

// Returns a clip owned by lastClip_, good until the next call with other clip fields. It stays the
// same object over equal calls.
ClipObject* Replayer::ClipFor(const RecordedCall& call) {
  const bool same = lastClip_ && std::all_of(lastClipFields_.begin(), lastClipFields_.end(), [&](const ClipFieldsSeen& seen) {
    const FieldText* value = call.FindField(seen.key);
    // A missing field equals only a missing field: "clip" left out and an empty "clip" are told
    // apart.
    if (!value || !seen.present) return !value && !seen.present;
    // Two calls that hold the same shared text need no comparison of characters, which matters
    // when the text describes a large path. Texts held apart are still compared below.
    if (value->shared() && value->shared() == seen.value.shared()) return true;
    return value->str() == seen.value.str();
  });
  if (same) return lastClip_.get();
  // Dropped before the new one is read, so that after a throw in Clip there is no clip left to
  // return and the next call reads its own.
  lastClip_.reset();
  std::unique_ptr<ClipObject> clip = Clip(call);
  // The fields are noted only after Clip has succeeded; noted earlier, they could describe a clip
  // that was not made.
  for (ClipFieldsSeen& seen : lastClipFields_) {
    const FieldText* value = call.FindField(seen.key);
    seen.present = value != nullptr;
    seen.value = value ? *value : FieldText();
  }
  lastClip_ = std::move(clip);
  return lastClip_.get();
}

// Follows the DDI's order: DrvEnablePDEV, the binding of the two handles, DrvCompletePDEV,
// DrvEnableSurface, then the lock. On false, Start calls DisableDevice, which clears up whatever
// had been made.
bool Replayer::EnableDevice(std::vector<BYTE>& devMode) {
  auto enable = DriverHook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  auto complete = DriverHook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
  auto surface = DriverHook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  // Checked before a device is made, so that a driver without these entry points leaves nothing to
  // undo.
  if (!enable || !complete || !surface) {
    err_ << "ERROR: the driver lacks the device hooks\n";
    return false;
  }
  GDIINFO gdi = {};
  DEVINFO info = {};
  HSURF patterns[HS_DDI_MAX] = {};
  // The hook takes a pointer to writable, zero-terminated WCHARs, so it gets a copy with the zero
  // added.
  std::vector<WCHAR> name(deviceName_.begin(), deviceName_.end());
  name.push_back(0);
  // Made before the driver is called, because DrvEnablePDEV receives the engine's handle among its
  // arguments.
  hdev_ = ddi::CreateDevice();
  dhpdev_ = enable(reinterpret_cast<DEVMODEW*>(devMode.data()), nullptr, HS_DDI_MAX, patterns,
                   sizeof(gdi), reinterpret_cast<ULONG*>(&gdi), sizeof(info), &info, hdev_,
                   name.data(), printer_);
  gdi_ = gdi;
  // There is no driver device to disable here, only the engine's. Setting hdev_ to null keeps the
  // DisableDevice that follows in Start from deleting it again.
  if (!dhpdev_) {
    err_ << "ERROR: the driver could not make its device\n";
    ddi::DeleteDevice(hdev_);
    hdev_ = nullptr;
    return false;
  }
  ddi::BindDevice(hdev_, dhpdev_, info.hpalDefault);
  complete(dhpdev_, hdev_);
  hsurf_ = surface(dhpdev_);
  so_ = hsurf_ ? EngLockSurface(hsurf_) : nullptr;
  // The device exists by now and stays in the members; DisableDevice gives it up and leaves out
  // DrvDisableSurface when there is no surface.
  if (!so_) {
    err_ << "ERROR: the driver could not make its surface\n";
    return false;
  }
  return true;
}

// Undoes EnableDevice in reverse: the lock, the surface, the driver's device, then the engine's.
// Each handle is tested and then set to null, so it can be called at any stage of a failed start,
// and twice.
void Replayer::DisableDevice() {
  if (so_) EngUnlockSurface(so_);
  so_ = nullptr;
  if (dhpdev_) {
    // The driver is asked to disable a surface only when it had made one; its device is disabled
    // in either case.
    if (hsurf_) {
      if (auto disable = DriverHook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface))
        disable(dhpdev_);
    }
    if (auto disable = DriverHook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) disable(dhpdev_);
  }
  hsurf_ = nullptr;
  dhpdev_ = nullptr;
  if (hdev_) ddi::DeleteDevice(hdev_);
  hdev_ = nullptr;
}

// Gets everything ready for Play. A failure is noted in the outcome, what had been made is given
// up, and no Finish is needed for it.
bool Replayer::Start(std::vector<BYTE> devMode, HANDLE printer, const std::u16string& deviceName) {
  printer_ = printer;
  deviceName_ = deviceName;
  devMode_ = std::move(devMode);
  try {
    // Font definitions and the device mode line come before the device.
    for (const RecordedCall& call : job_.calls) {
      // Goes through the whole list, so a faulty font line anywhere in the job stops it before the
      // driver is touched. With an id defined twice the later line holds at first, until Dispatch
      // meets the lines in their places.
      if (call.name == "font") DefineFont(call);
    }
    if (!EnableDevice(devMode_)) {
      outcome_.failed = true;
      DisableDevice();
      return false;
    }
  } catch (const LineError& e) {
    // What throws here is DefineFont, before there is a device; DisableDevice then finds nothing
    // to do.
    err_ << "ERROR: " << e.message << "\n";
    outcome_.failed = true;
    DisableDevice();
    return false;
  }
  started_ = true;
  return true;
}

// Once a call has failed, later ones are refused without being looked at. A hook's failure that
// only gives a warning still returns true.
bool Replayer::Play(const RecordedCall& call) {
  if (!started_ || outcome_.failed) return false;
  try {
    Dispatch(call);
  } catch (const LineError& e) {
    err_ << "ERROR: " << e.message << "\n";
    outcome_.failed = true;
  }
  return !outcome_.failed;
}

// An open document is reported only when nothing failed earlier, as a job stopped by an error
// nearly always ends inside one. A second call finds started_ false and just returns the outcome
// again.
ReplayOutcome Replayer::Finish() {
  if (started_ && inDocument_ && !outcome_.failed) {
    err_ << "ERROR: the job ends inside a document (no EndDoc)\n";
    outcome_.failed = true;
  }
  if (started_) DisableDevice();
  started_ = false;
  return outcome_;
}

ReplayOutcome Replayer::Run(std::vector<BYTE> devMode, HANDLE printer,
                            const std::u16string& deviceName) {
  if (!Start(std::move(devMode), printer, deviceName)) return outcome_;
  for (const RecordedCall& call : job_.calls) {
    // Leaves the loop and not the method, so that Finish still gives the device back.
    if (!Play(call)) break;
  }
  return Finish();
}

// Builds the face either from a font file or from metrics alone, then adds what holds for both:
// the overrides and the Type 3 procedures. It runs for the job's list in Start and again where the
// line stands.
void Replayer::DefineFont(const RecordedCall& call) {
  const long long id = Integer(call, "id", -1);
  // The driver knows a font by a 32-bit number (its face and uniqueness).
  if (id < 0 || id > 0xFFFFFFFFLL) Bad(call, "a font needs an id from 0 to 4294967295");
  FontFace::Names names;
  // A name left out becomes an empty string, so a missing name and an empty one are the same from
  // here on.
  auto text = [&](const char* key) {
    const std::string* v = call.Find(key);
    return v ? Utf8ToUtf16(*v) : std::u16string();
  };
  names.family = text("family");
  names.style = text("style");
  names.face = text("face");
  names.unique = text("unique");
  std::shared_ptr<FontFace> face;
  if (const std::string* file = call.Find("file")) {
    std::vector<uint8_t> bytes = SideBytes(call, job_, *file);
    std::vector<std::pair<WCHAR, HGLYPH>> glyphMap;
    if (const std::string* cmap = call.Find("cmap")) {
      std::vector<std::vector<long long>> pairs;
      if (!ParseIntegerGroups(*cmap, &pairs)) Bad(call, "\"cmap\" needs U,H;...");
      for (const auto& pair : pairs) {
        // Both numbers have to fit 16 bits, which is tested before the casts; "65,36" maps the
        // character 65 to the glyph 36.
        if (pair.size() != 2 || pair[0] < 0 || pair[0] > 0xFFFF || pair[1] < 0 || pair[1] > 0xFFFF)
          Bad(call, "a \"cmap\" item is a character and a glyph index");
        glyphMap.emplace_back(static_cast<WCHAR>(pair[0]), static_cast<HGLYPH>(pair[1]));
      }
    }
    // The map is passed only when the line has a "cmap": null says that none was given, which
    // differs from a map without entries.
    face = FontFace::FromFile(std::move(bytes), static_cast<int>(Integer(call, "index", 0)), names,
                              call.Has("cmap") ? &glyphMap : nullptr);
    if (!face) Bad(call, "\"" + *file + "\" is not a font file");
  } else {
    // A font without a file has only these numbers. The defaults describe an em of 1000 units,
    // with 800 above the baseline and 200 below it.
    IFIMETRICS m = {};
    m.fwdUnitsPerEm = static_cast<FWORD>(Integer(call, "units", 1000));
    m.fwdTypoAscender = static_cast<FWORD>(Integer(call, "ascender", 800));
    m.fwdTypoDescender = static_cast<FWORD>(Integer(call, "descender", -200));
    m.fwdWinAscender = m.fwdTypoAscender;
    // The typographic descender is negative below the baseline and the Windows one counts
    // downwards, so -200 becomes 200.
    m.fwdWinDescender = static_cast<FWORD>(-m.fwdTypoDescender);
    // Without "max-advance" the widest character is one em, and the average below is half of it:
    // 1000 units give 1000 and 500.
    m.fwdMaxCharInc = static_cast<FWORD>(Integer(call, "max-advance", m.fwdUnitsPerEm));
    m.fwdAveCharWidth = static_cast<FWORD>(m.fwdMaxCharInc / 2);
    m.jWinCharSet = static_cast<BYTE>(Integer(call, "charset", ANSI_CHARSET));
    m.usWinWeight = 400;
    if (names.face.empty()) names.face = names.family;
    face = FontFace::FromMetrics(names, m, {}, text("chars"));
  }
  FontFace::Overrides overrides;
  overrides.fsType = static_cast<int>(Integer(call, "fstype", -1));
  // A font made from metrics has had its "charset" put into the IFIMETRICS above, so only a font
  // with a file gets it as an override; -1 is passed where the line gives no number.
  overrides.winCharSet = call.Has("file") ? static_cast<int>(Integer(call, "charset", -1)) : -1;
  overrides.pitchAndFamily = static_cast<int>(Integer(call, "pitch", -1));
  face->Override(overrides);
  fonts_[id] = std::move(face);
  // The old procedures go along with the record of what the driver took, so a font defined again
  // has its glyphs sent again. It also holds when the new definition has no "type3".
  type3_.erase(id);
  if (const std::string* file = call.Find("type3")) {
    // Records of a glyph handle, a length and that many bytes of content
    // (32-bit numbers, least significant byte first).
    const std::vector<uint8_t> bytes = SideBytes(call, job_, *file);
    Type3Font type3;
    // Put together from single bytes, so it depends on neither the byte order nor the alignment of
    // the machine. The caller has made sure that the bytes are there.
    auto get32 = [&](size_t at) {
      return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
             (uint32_t{bytes[at + 3]} << 24);
    };
    for (size_t at = 0; at < bytes.size();) {
      // Comparing with what is left (size minus position) cannot wrap around, since `at` stays
      // within the size.
      if (bytes.size() - at < 8) Bad(call, "\"" + *file + "\" ends inside a glyph record");
      const uint32_t glyph = get32(at), length = get32(at + 4);
      at += 8;
      // The same care for a length read from the file: added to `at`, a huge one could wrap,
      // compared with the rest it cannot. In a file of 20 bytes the first content starts at 8, so
      // a length of 12 fits and 13 is refused.
      if (length == 0 || length > TYPE3_PROC_MAX || bytes.size() - at < length)
        Bad(call, "\"" + *file + "\" holds a glyph procedure of a wrong length");
      // emplace keeps the first procedure when a glyph handle comes twice.
      type3.procs.emplace(glyph, std::string(bytes.begin() + static_cast<ptrdiff_t>(at),
                                             bytes.begin() + static_cast<ptrdiff_t>(at + length)));
      at += length;
    }
    // Both fields are required once "type3" is there. The font is stored only after they are read,
    // so an error leaves no half-filled entry.
    const std::vector<double> m = Numbers(call, "type3-matrix", 6), box = Numbers(call, "type3-box", 4);
    std::copy(m.begin(), m.end(), type3.matrix);
    std::copy(box.begin(), box.end(), type3.box);
    type3_[id] = std::move(type3);
  }
}

// Called just before a string is drawn, so that the driver has the glyphs' procedures when it
// needs them. Fonts without an entry in type3_ return at once.
void Replayer::SendType3Glyphs(long long fontId, const std::vector<GLYPHPOS>& glyphs) {
  auto found = type3_.find(fontId);
  if (found == type3_.end()) return;
  Type3Font& font = found->second;
  std::set<HGLYPH> added;
  std::vector<uint8_t> records;
  for (const GLYPHPOS& g : glyphs) {
    auto proc = font.procs.find(g.hg);
    // Leaves out a glyph without a procedure, one the driver already has, and one met earlier in
    // this string: insert gives false for the second of two equal handles.
    if (proc == font.procs.end() || font.taken.count(g.hg) || !added.insert(g.hg).second) continue;
    TYPE3GLYPH record = {g.hg, static_cast<ULONG>(proc->second.size())};
    const auto* head = reinterpret_cast<const uint8_t*>(&record);
    // The header's size is that of the content alone; the zero bytes added after it only bring the
    // next record to a multiple of four, and a reader has to step over them.
    records.insert(records.end(), head, head + sizeof(record));
    records.insert(records.end(), proc->second.begin(), proc->second.end());
    while (records.size() % 4) records.push_back(0);
  }
  // The first string of the font goes with its procedures even when none
  // of its glyphs has one, so that the driver makes it a Type 3 font.
  if (added.empty() && !font.taken.empty()) return;
  TYPE3GLYPHS head = {};
  // The total covers the head and the padded records, and matches the length passed to the escape.
  head.cjSize = static_cast<ULONG>(sizeof(head) + records.size());
  head.cGlyphs = static_cast<ULONG>(added.size());
  std::copy(font.matrix, font.matrix + 6, head.matrix);
  std::copy(font.box, font.box + 4, head.bbox);
  std::vector<uint8_t> input(reinterpret_cast<const uint8_t*>(&head),
                             reinterpret_cast<const uint8_t*>(&head) + sizeof(head));
  input.insert(input.end(), records.begin(), records.end());
  auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape);
  // Only an answer of 1 counts as taken. With any other answer nothing is noted, and the same
  // procedures are offered again with the font's next string.
  if (escape && escape(so_, ESCAPE_TYPE3_GLYPHS, static_cast<ULONG>(input.size()), input.data(), 0, nullptr) == 1) {
    font.taken.insert(added.begin(), added.end());
    // 0 stands for "the font was given its procedures".
    font.taken.insert(0);
  }
}

// Sorts the calls by name: first what may stand outside a document, then the check for an open
// one, then pages, groups, masks, patterns and resets. A name not known here goes to Draw, which
// reports it when it does not know it either.
void Replayer::Dispatch(const RecordedCall& call) {
  const std::string& name = call.name;
  // A font line defines (or defines again) its font where it stands, so
  // jobs made while printing can bring fonts in before their first use.
  if (name == "font") {
    DefineFont(call);
    return;
  }
  // The device mode was given to Start and is in force already, so the line has no work to do
  // here.
  if (name == "devmode") return;
  if (name == "StartDoc") {
    const std::string* title = call.Find("name");
    std::u16string docName = title ? Utf8ToUtf16(*title) : u"";
    docName.push_back(0);
    const DWORD jobId = static_cast<DWORD>(Integer(call, "job", 1));
    auto start = DriverHook<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
    // Counted before the driver is asked, so a refused document shows in `documents` but not in
    // `finishedDocuments`.
    ++outcome_.documents;
    inDocument_ = true;
    if (!start || !start(so_, docName.data(), jobId)) {
      err_ << "ERROR: line " << call.line << ": the driver refused to start the document\n";
      outcome_.failed = true;
      inDocument_ = false;
    }
    return;
  }
  // An Escape and a ResetPDEV may come between documents. Anything else that reaches this point
  // needs one, EndDoc and the drawing calls included.
  if (!inDocument_ && name != "Escape" && name != "ResetPDEV")
    Bad(call, "the call comes outside a document (StartDoc first)");
  if (name == "StartPage") {
    // A missing hook is treated as a failed one. Either is only a warning, so the calls of the
    // page are still replayed.
    if (auto hook = DriverHook<PFN_DrvStartPage>(INDEX_DrvStartPage); !hook || !hook(so_))
      Warn(call, "the driver could not start the page");
    // backdrop=0: nothing on the page reads what lies below it.
    if (Integer(call, "backdrop", 1) == 0)
      if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
        escape(so_, ESCAPE_NO_BACKDROP, 0, nullptr, 0, nullptr);
    return;
  }
  if (name == "SendPage") {
    if (auto hook = DriverHook<PFN_DrvSendPage>(INDEX_DrvSendPage); !hook || !hook(so_))
      Warn(call, "the driver could not finish the page");
    return;
  }
  if (name == "EndDoc") {
    // Cleared whatever the driver answers: the job did close its document, even if the driver
    // could not finish it.
    inDocument_ = false;
    auto hook = DriverHook<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
    if (hook && hook(so_, static_cast<FLONG>(Integer(call, "flags", 0)))) {
      ++outcome_.finishedDocuments;
    } else {
      err_ << "ERROR: line " << call.line << ": the driver could not finish the document\n";
      outcome_.failed = true;
    }
    return;
  }
  if (name == "Escape") {
    auto hook = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape);
    // The input is a single number. Without "in" the hook gets a length of 0 and null, which an
    // escape may tell apart from an input of 0.
    ULONG input = static_cast<ULONG>(Integer(call, "in", 0));
    if (hook)
      hook(so_, static_cast<ULONG>(Integer(call, "code", 0)), call.Has("in") ? sizeof(input) : 0,
           call.Has("in") ? &input : nullptr, 0, nullptr);
    return;
  }
  if (name == "BeginGroup" || name == "EndGroup") {
    // A transparency group, handed to the driver by its escape (one that
    // does not take it draws the group's objects onto the page as they are).
    TRANSPARENCYGROUP group = {sizeof(TRANSPARENCYGROUP), GROUP_END, 255, 0, 0};
    // EndGroup sends the structure as filled above, with GROUP_END and neutral values; only a
    // beginning reads the fields of the call.
    if (name == "BeginGroup") {
      const long long alpha = Integer(call, "alpha", 255), blend = Integer(call, "blend", 0);
      if (alpha < 0 || alpha > 255 || blend < 0 || blend >= static_cast<long long>(BLEND_MODE_COUNT))
        Bad(call, "a group needs an opacity of 0 to 255 and a blend mode");
      group.iAction = GROUP_BEGIN;
      group.iAlpha = static_cast<ULONG>(alpha);
      group.iBlend = static_cast<ULONG>(blend);
      group.fFlags = (Integer(call, "isolated", 0) ? GROUP_ISOLATED : 0) | (Integer(call, "knockout", 0) ? GROUP_KNOCKOUT : 0);
      // The mask goes out before the escape that begins its group, since the group's structure has
      // no place for it.
      if (const std::string* mask = call.Find("mask")) {
        const RECTL dest = Rect(call, "mask-dest");
        // The layout of the mask's input: the destination rectangle, the width and the height as
        // six LONGs, then one byte a sample. With LONGs of 4 bytes a mask of 100 by 50 takes 24 +
        // 5000 = 5024 bytes.
        LONG head[6] = {dest.left, dest.top, dest.right, dest.bottom, 0, 0};
        const std::vector<uint8_t> values = GrayValues(call, job_, *mask, &head[4], &head[5]);
        std::vector<uint8_t> input(sizeof(head) + values.size());
        std::memcpy(input.data(), head, sizeof(head));
        std::memcpy(input.data() + sizeof(head), values.data(), values.size());
        if (auto hook = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
          hook(so_, ESCAPE_GROUP_MASK, static_cast<ULONG>(input.size()), input.data(), 0, nullptr);
      }
    }
    if (auto hook = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      hook(so_, ESCAPE_TRANSPARENCY_GROUP, sizeof(group), &group, 0, nullptr);
    return;
  }
  if (name == "BeginMask" || name == "EndMask") {
    // A soft mask drawn as content, handed to the driver by its escape; the
    // next group is painted through it.
    MASKGROUP mask = {};
    mask.cjSize = sizeof(MASKGROUP);
    mask.iAction = MASK_END;
    // EndMask sends only the size and MASK_END, with zeros for the rest.
    if (name == "BeginMask") {
      mask.iAction = MASK_BEGIN;
      const long long backdrop = Integer(call, "backdrop", 0);
      if (backdrop < 0 || backdrop > 0xFFFFFF) Bad(call, "\"backdrop\" needs a colour 0x00BBGGRR");
      mask.iBackdrop = static_cast<ULONG>(backdrop);
      if (Integer(call, "alpha", 0)) mask.fFlags |= MASK_ALPHA;
      if (call.Has("transfer")) {
        // One output value for each of the 256 possible mask values, in order. MASK_TRANSFER tells
        // the driver to read the table; without the flag it holds zeros that mean nothing.
        const std::vector<long long> table = Integers(call, "transfer", 256);
        if (std::any_of(table.begin(), table.end(), [](long long v) { return v < 0 || v > 255; }))
          Bad(call, "\"transfer\" needs 256 values of 0 to 255");
        for (size_t i = 0; i < 256; ++i) mask.abTransfer[i] = static_cast<BYTE>(table[i]);
        mask.fFlags |= MASK_TRANSFER;
      }
    }
    if (auto hook = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      hook(so_, ESCAPE_MASK_GROUP, sizeof(mask), &mask, 0, nullptr);
    return;
  }
  if (name == "BeginPattern" || name == "EndPattern") {
    // The cell of a tiling pattern, handed to the driver by its escape.
    TILINGPATTERN pattern = {};
    // For EndPattern the size and the action are all that is set. BeginPattern requires the box,
    // the step and both matrices, which have no defaults.
    pattern.cjSize = sizeof(pattern);
    pattern.iAction = PATTERN_END;
    if (name == "BeginPattern") {
      const long long paint = Integer(call, "paint", 1), tiling = Integer(call, "tiling", 1);
      if ((paint != 1 && paint != 2) || tiling < 1 || tiling > 3)
        Bad(call, "a pattern needs a paint type of 1 or 2 and a tiling type of 1 to 3");
      pattern.iAction = PATTERN_BEGIN;
      pattern.iPaintType = static_cast<ULONG>(paint);
      pattern.iTilingType = static_cast<ULONG>(tiling);
      const std::vector<double> box = Numbers(call, "bbox", 4), step = Numbers(call, "step", 2);
      const std::vector<double> matrix = Numbers(call, "matrix", 6), cell = Numbers(call, "cell-matrix", 6);
      std::copy(box.begin(), box.end(), pattern.bbox);
      std::copy(step.begin(), step.end(), pattern.step);
      std::copy(matrix.begin(), matrix.end(), pattern.matrix);
      std::copy(cell.begin(), cell.end(), pattern.cellMatrix);
    }
    if (auto hook = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      hook(so_, ESCAPE_TILING_PATTERN, sizeof(pattern), &pattern, 0, nullptr);
    return;
  }
  if (name == "ResetPDEV") {
    // Changed in a copy, so that a bad field or a driver that refuses leaves devMode_ in step with
    // the device still in use.
    std::vector<BYTE> newMode = devMode_;
    std::string why;
    if (!ApplyDevModeFields(call, reinterpret_cast<DEVMODEW*>(newMode.data()), &why))
      Bad(call, why);
    auto enable = DriverHook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
    auto complete = DriverHook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
    auto reset = DriverHook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
    auto surface = DriverHook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
    // Asked for before the new device is made, so that a missing hook cannot leave the replay
    // between two devices.
    if (!enable || !complete || !reset || !surface) Bad(call, "the driver cannot reset its device");
    GDIINFO gdi = {};
    DEVINFO info = {};
    HSURF patterns[HS_DDI_MAX] = {};
    std::vector<WCHAR> deviceName(deviceName_.begin(), deviceName_.end());
    deviceName.push_back(0);
    HDEV hdev = ddi::CreateDevice();
    DHPDEV dhpdev = enable(reinterpret_cast<DEVMODEW*>(newMode.data()), nullptr, HS_DDI_MAX,
                           patterns, sizeof(gdi), reinterpret_cast<ULONG*>(&gdi), sizeof(info),
                           &info, hdev, deviceName.data(), printer_);
    // Only the new engine handle is given up. The members have not been touched, so the job goes
    // on with the old device after a warning.
    if (!dhpdev) {
      ddi::DeleteDevice(hdev);
      Warn(call, "the driver could not make the new device; the old one stays");
      return;
    }
    ddi::BindDevice(hdev, dhpdev, info.hpalDefault);
    complete(dhpdev, hdev);
    // The driver gets both devices here to carry over what it needs, so the old one must still
    // exist and the new one must be complete.
    reset(dhpdev_, dhpdev);
    gdi_ = gdi;
    // Works on the members, which still hold the old device. Storing the new handles first would
    // tear down the new device and lose the old one.
    DisableDevice();
    hdev_ = hdev;
    dhpdev_ = dhpdev;
    devMode_ = std::move(newMode);
    hsurf_ = surface(dhpdev_);
    so_ = hsurf_ ? EngLockSurface(hsurf_) : nullptr;
    // The new device is already in the members, and started_ stays true, so Finish will disable
    // it.
    if (!so_) {
      err_ << "ERROR: line " << call.line << ": the driver could not make its new surface\n";
      outcome_.failed = true;
    }
    return;
  }
  Draw(call);
}

// Works in two steps. Fields that a DDI call has no parameter for are sent by escapes first, so
// that the driver knows them when the drawing call arrives; then the name picks the call. A driver
// without an escape hook still gets the drawing call.
void Replayer::Draw(const RecordedCall& call) {
  const std::string& name = call.name;
  // Read before the name is looked at, so a malformed clip is reported even for a call that is not
  // known.
  ClipObject* clip = ClipFor(call);
  bool ok = true;
  // A path or string painted with constant opacity: the driver learns it
  // through its escape (one that does not take it paints it opaque).
  if (const std::string* alpha = call.Find("opacity")) {
    std::vector<long long> values;
    // The third number may be left out: "128,255" gives the fill 128, the stroke 255 and the blend
    // mode 0. The size is tested first, so the tests after it can index freely.
    if (!ParseIntegerList(*alpha, &values) || values.size() < 2 || values.size() > 3 || values[0] < 0 ||
        values[0] > 255 || values[1] < 0 || values[1] > 255 ||
        (values.size() == 3 && (values[2] < 0 || values[2] >= static_cast<long long>(BLEND_MODE_COUNT))))
      Bad(call, "\"opacity\" needs the fill's and the stroke's opacity, 0 to 255, and a blend mode");
    CONSTANTALPHA how = {sizeof(CONSTANTALPHA), static_cast<ULONG>(values[0]), static_cast<ULONG>(values[1]),
                         values.size() == 3 ? static_cast<ULONG>(values[2]) : 0};
    if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      escape(so_, ESCAPE_CONSTANT_ALPHA, sizeof(how), &how, 0, nullptr);
  }
  // Where a blit's destination edges lie within their pixels, likewise.
  if (const std::string* given = call.Find("subpixel-dest")) {
    std::vector<long long> values;
    if (!ParseIntegerList(*given, &values) || values.size() != 4 ||
        std::any_of(values.begin(), values.end(), [](long long v) { return std::llabs(v) > GLYPH_OFFSET_UNITS; }))
      Bad(call, "\"subpixel-dest\" needs L,T,R,B of -64 to 64");
    // Passed as a bare array in the order left, top, right, bottom; the range test above makes the
    // casts exact.
    LONG offsets[4];
    for (int i = 0; i < 4; ++i) offsets[i] = static_cast<LONG>(values[i]);
    if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      escape(so_, ESCAPE_PICTURE_OFFSETS, sizeof(offsets), offsets, 0, nullptr);
  }
  // A picture on a parallelogram (turned, mirrored) and the alpha of a JPEG
  // picture, likewise.
  if (const std::string* given = call.Find("picture-corners")) {
    std::vector<std::vector<long long>> corners;
    if (!ParseIntegerGroups(*given, &corners) || corners.size() != 3 ||
        std::any_of(corners.begin(), corners.end(), [](const std::vector<long long>& c) {
          return c.size() != 2 || std::llabs(c[0]) > (1LL << 30) || std::llabs(c[1]) > (1LL << 30);
        }))
      Bad(call, "\"picture-corners\" needs three corners X,Y;X,Y;X,Y in 28.4 fixed point");
    // Flattened to X, Y pairs in the order given. In 28.4 fixed point 16 units make a pixel, so
    // 160 is pixel 10; the limit of 2 to the 30th keeps the values well inside a LONG.
    LONG values[6];
    for (int i = 0; i < 3; ++i) {
      values[2 * i] = static_cast<LONG>(corners[i][0]);
      values[2 * i + 1] = static_cast<LONG>(corners[i][1]);
    }
    if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      escape(so_, ESCAPE_PICTURE_CORNERS, sizeof(values), values, 0, nullptr);
  }
  if (const std::string* given = call.Find("picture-alpha")) {
    LONG size[3] = {0, 0, 0};
    const std::vector<uint8_t> values = GrayValues(call, job_, *given, &size[0], &size[1]);
    std::vector<LONG> matte;
    if (call.Has("picture-matte")) {
      std::vector<double> numbers;
      // The test is negated so that NaN is refused as well. An empty list is an error: a picture
      // without a matte leaves the key out.
      if (!ParseNumberList(*call.Find("picture-matte"), &numbers) || numbers.empty() || numbers.size() > 4 ||
          std::any_of(numbers.begin(), numbers.end(), [](double v) { return !(v >= 0 && v <= 1); }))
        Bad(call, "\"picture-matte\" needs 1 to 4 components of 0 to 1");
      // Fractions go as fixed point with 16 bits after the point: 0.5 becomes 32768 and 1 becomes
      // 65536.
      for (double v : numbers) matte.push_back(static_cast<LONG>(std::lround(v * 65536)));
    }
    size[2] = static_cast<LONG>(matte.size());
    // The input has the width, the height and the number of matte components, then the components,
    // then the alpha values. With three components and LONGs of 4 bytes the values start at 24,
    // and without a matte at 12.
    const size_t head = sizeof(size) + sizeof(LONG) * matte.size();
    std::vector<uint8_t> input(head + values.size());
    std::memcpy(input.data(), size, sizeof(size));
    if (!matte.empty()) std::memcpy(input.data() + sizeof(size), matte.data(), sizeof(LONG) * matte.size());
    std::memcpy(input.data() + head, values.data(), values.size());
    if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      escape(so_, ESCAPE_PICTURE_ALPHA, static_cast<ULONG>(input.size()), input.data(), 0, nullptr);
  }
  // A gradient's mesh that stands for an axial or radial shading: the
  // shading goes to the driver by its escape (one that does not take it
  // draws the mesh).
  if (const std::string* given = call.Find("shading")) {
    std::vector<long long> kind, colors;
    if (!ParseIntegerList(*given, &kind) || kind.size() != 2 ||
        (kind[0] != SHADING_AXIAL && kind[0] != SHADING_RADIAL && kind[0] != SHADING_FUNCTION) ||
        kind[1] < 0 || kind[1] > 3)
      Bad(call,
          "\"shading\" needs the kind (1 function-based, 2 axial, 3 radial) and its extend bits (0 "
          "to 3)");
    // An axial shading takes 4 coordinates and the two other kinds take 6. `kind` has been checked
    // by now, so the choice between them is sound.
    const std::vector<double> coords = Numbers(call, "shading-coords", kind[0] == SHADING_AXIAL ? 4 : 6);
    const std::vector<double> matrix = Numbers(call, "shading-matrix", 6);
    const std::string* list = call.Find("shading-colors");
    if (!list || !ParseIntegerList(*list, &colors) || colors.size() < 2 ||
        colors.size() > SHADING_MAX_COLORS ||
        std::any_of(colors.begin(), colors.end(), [](long long c) { return c < 0 || c > 0xFFFFFF; }))
      Bad(call, "\"shading-colors\" needs 2 to 4096 colours 0x00BBGGRR");
    SHADINGDATA data = {};
    // The colours follow the structure as 4 bytes each, so two of them add 8 to the size. The
    // driver gets the same size in the structure and as the length of the input.
    data.cjSize = static_cast<ULONG>(sizeof(data) + 4 * colors.size());
    data.iType = static_cast<ULONG>(kind[0]);
    for (size_t i = 0; i < coords.size(); ++i) data.coords[i] = coords[i];
    for (size_t i = 0; i < 6; ++i) data.matrix[i] = matrix[i];
    data.fExtend = static_cast<ULONG>(kind[1]);
    data.cColors = static_cast<ULONG>(colors.size());
    std::vector<uint8_t> bytes(data.cjSize);
    std::memcpy(bytes.data(), &data, sizeof(data));
    for (size_t i = 0; i < colors.size(); ++i) {
      const uint32_t c = static_cast<uint32_t>(colors[i]);
      std::memcpy(bytes.data() + sizeof(data) + 4 * i, &c, 4);
    }
    if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
      escape(so_, ESCAPE_SHADING, data.cjSize, bytes.data(), 0, nullptr);
  }
  if (name == "BitBlt") {
    RECTL dest = Rect(call, "dest");
    // These locals own the surfaces and the brush whose raw pointers are passed below, so they
    // have to stay in scope until the call returns.
    auto src = OptionalBitmap(call, job_, "src");
    auto mask = OptionalBitmap(call, job_, "mask");
    auto brush = Brush(call, job_, "brush");
    POINTL srcPoint = Point(call, "src-point", POINTL{0, 0});
    POINTL maskPoint = Point(call, "mask-point", POINTL{0, 0});
    POINTL brushOrigin = Point(call, "brush-origin", POINTL{0, 0});
    // The default depends on the source: 0xCCCC copies it, and 0xF0F0 paints the brush when there
    // is none. A ROP4 has one code for each side of the mask, here the same in both bytes.
    const ROP4 rop = static_cast<ROP4>(Integer(call, "rop", src ? 0xCCCC : 0xF0F0));
    SURFOBJ* s = src ? src->get() : nullptr;
    SURFOBJ* m = mask ? mask->get() : nullptr;
    XLATEOBJ* x = src ? src->xlate() : nullptr;
    // The pattern for the drawing calls below: the surface's hook flags say whether the driver
    // takes the call, and the engine's function gets the same arguments if not. Points and
    // translation are null when their surface is missing.
    if (Hooked(HOOK_BITBLT))
      ok = DriverHook<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(so_, s, m, clip, x, &dest,
                                                     s ? &srcPoint : nullptr,
                                                     m ? &maskPoint : nullptr, brush.get(),
                                                     &brushOrigin, rop);
    else
      ok = EngBitBlt(so_, s, m, clip, x, &dest, s ? &srcPoint : nullptr,
                     m ? &maskPoint : nullptr, brush.get(), &brushOrigin, rop);
  } else if (name == "CopyBits") {
    RECTL dest = Rect(call, "dest");
    // Asked for here because Find gives null for a missing key, and the next line dereferences it.
    if (!call.Has("src")) Bad(call, "a source bitmap is needed");
    auto src = Bitmap::Load(call, job_, *call.Find("src"));
    POINTL srcPoint = Point(call, "src-point", POINTL{0, 0});
    if (Hooked(HOOK_COPYBITS))
      ok = DriverHook<PFN_DrvCopyBits>(INDEX_DrvCopyBits)(so_, src->get(), clip,
                                                         src->xlate(), &dest, &srcPoint);
    else
      ok = EngCopyBits(so_, src->get(), clip, src->xlate(), &dest, &srcPoint);
  } else if (name == "StretchBlt" || name == "StretchBltROP" || name == "AlphaBlend" ||
             name == "TransparentBlt") {
    RECTL dest = Rect(call, "dest");
    if (!call.Has("src")) Bad(call, "a source bitmap is needed");
    auto src = Bitmap::Load(call, job_, *call.Find("src"));
    // Without "src-rect" the whole source is used, with the size the surface was made with.
    RECTL srcRect = HasRect(call, "src-rect")
                        ? Rect(call, "src-rect")
                        : RECTL{0, 0, src->get()->sizlBitmap.cx, src->get()->sizlBitmap.cy};
    if (name == "AlphaBlend") {
      // The defaults are an opaque constant alpha and a format of 0, which ignores alpha in the
      // source's pixels.
      BLENDOBJ blend = {};
      blend.BlendFunction.BlendOp = AC_SRC_OVER;
      blend.BlendFunction.SourceConstantAlpha = static_cast<BYTE>(Integer(call, "alpha", 255));
      blend.BlendFunction.AlphaFormat = static_cast<BYTE>(Integer(call, "alpha-format", 0));
      if (Hooked(HOOK_ALPHABLEND))
        ok = DriverHook<PFN_DrvAlphaBlend>(INDEX_DrvAlphaBlend)(so_, src->get(), clip,
                                                               src->xlate(), &dest, &srcRect,
                                                               &blend);
      else
        ok = EngAlphaBlend(so_, src->get(), clip, src->xlate(), &dest, &srcRect, &blend);
    } else if (name == "TransparentBlt") {
      const ULONG trans = static_cast<ULONG>(Integer(call, "trans-color", 0));
      if (Hooked(HOOK_TRANSPARENTBLT))
        ok = DriverHook<PFN_DrvTransparentBlt>(INDEX_DrvTransparentBlt)(
            so_, src->get(), clip, src->xlate(), &dest, &srcRect, trans, 0);
      else
        ok = EngTransparentBlt(so_, src->get(), clip, src->xlate(), &dest, &srcRect, trans,
                               0);
    } else {
      // Only the two StretchBlt calls read a mask; they share these fields and part below, where
      // StretchBltROP adds a brush and a raster operation.
      auto mask = OptionalBitmap(call, job_, "mask");
      POINTL maskPoint = Point(call, "mask-point", POINTL{0, 0});
      POINTL origin = Point(call, "brush-origin", POINTL{0, 0});
      const ULONG mode = static_cast<ULONG>(Integer(call, "mode", COLORONCOLOR));
      SURFOBJ* m = mask ? mask->get() : nullptr;
      if (name == "StretchBlt") {
        if (Hooked(HOOK_STRETCHBLT))
          ok = DriverHook<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt)(
              so_, src->get(), m, clip, src->xlate(), nullptr, &origin, &dest, &srcRect,
              m ? &maskPoint : nullptr, mode);
        else
          ok = EngStretchBlt(so_, src->get(), m, clip, src->xlate(), nullptr, &origin, &dest,
                             &srcRect, m ? &maskPoint : nullptr, mode);
      } else {
        auto brush = Brush(call, job_, "brush");
        const DWORD rop = static_cast<DWORD>(Integer(call, "rop", 0xCCCC));
        if (Hooked(HOOK_STRETCHBLTROP))
          ok = DriverHook<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP)(
              so_, src->get(), m, clip, src->xlate(), nullptr, &origin, &dest, &srcRect,
              m ? &maskPoint : nullptr, mode, brush.get(), rop);
        else
          ok = EngStretchBltROP(so_, src->get(), m, clip, src->xlate(), nullptr, &origin,
                                &dest, &srcRect, m ? &maskPoint : nullptr, mode, brush.get(), rop);
      }
    }
  } else if (name == "PlgBlt") {
    // Three corners fix the parallelogram: upper left A, upper right B and lower left C, with the
    // fourth at B + C - A. They go on as FIX values, so the numbers are in fixed point and not in
    // pixels.
    std::vector<std::vector<long long>> corners;
    const std::string* points = call.Find("points");
    if (!points || !ParseIntegerGroups(*points, &corners) || corners.size() != 3)
      Bad(call, "\"points\" needs three corners X,Y;X,Y;X,Y");
    POINTFIX fix[3];
    for (int i = 0; i < 3; ++i) {
      if (corners[i].size() != 2) Bad(call, "a corner needs two numbers");
      fix[i] = POINTFIX{static_cast<FIX>(corners[i][0]), static_cast<FIX>(corners[i][1])};
    }
    if (!call.Has("src")) Bad(call, "a source bitmap is needed");
    auto src = Bitmap::Load(call, job_, *call.Find("src"));
    auto mask = OptionalBitmap(call, job_, "mask");
    RECTL srcRect = HasRect(call, "src-rect")
                        ? Rect(call, "src-rect")
                        : RECTL{0, 0, src->get()->sizlBitmap.cx, src->get()->sizlBitmap.cy};
    POINTL maskPoint = Point(call, "mask-point", POINTL{0, 0});
    POINTL origin = Point(call, "brush-origin", POINTL{0, 0});
    const ULONG mode = static_cast<ULONG>(Integer(call, "mode", COLORONCOLOR));
    SURFOBJ* m = mask ? mask->get() : nullptr;
    if (Hooked(HOOK_PLGBLT))
      ok = DriverHook<PFN_DrvPlgBlt>(INDEX_DrvPlgBlt)(so_, src->get(), m, clip,
                                                     src->xlate(), nullptr, &origin, fix,
                                                     &srcRect, m ? &maskPoint : nullptr, mode);
    else
      ok = EngPlgBlt(so_, src->get(), m, clip, src->xlate(), nullptr, &origin, fix, &srcRect,
                     m ? &maskPoint : nullptr, mode);
  } else if (name == "GradientFill") {
    // Meshes run to thousands of vertices: their groups are read into one
    // list each.
    std::vector<long long> vertices, mesh;
    // Holds for each group the index just past its last number in the flat list: two vertices of
    // six numbers give the ends 6 and 12.
    std::vector<size_t> vertexEnds, meshEnds;
    const std::string* v = call.Find("vertices");
    const std::string* m = call.Find("mesh");
    if (!v || !ParseIntegerGroups(*v, &vertices, &vertexEnds) || vertexEnds.empty())
      Bad(call, "\"vertices\" needs X,Y,R,G,B,A;...");
    if (!m || !ParseIntegerGroups(*m, &mesh, &meshEnds) || meshEnds.empty()) Bad(call, "\"mesh\" is needed");
    std::vector<TRIVERTEX> tri;
    std::vector<POINTL> corners;
    // `from` is the end of the group before. The step reads the end of the current group and only
    // then moves k on, so with the ends 6 and 12 the groups are 0 to 5 and 6 to 11.
    for (size_t k = 0, from = 0; k < vertexEnds.size(); from = vertexEnds[k++]) {
      if (vertexEnds[k] - from != 6) Bad(call, "a vertex needs X,Y,R,G,B,A");
      const long long* g = vertices.data() + from;
      tri.push_back(TRIVERTEX{static_cast<LONG>(g[0]), static_cast<LONG>(g[1]),
                              static_cast<COLOR16>(g[2]), static_cast<COLOR16>(g[3]),
                              static_cast<COLOR16>(g[4]), static_cast<COLOR16>(g[5])});
      corners.push_back(POINTL{static_cast<LONG>(g[0]), static_cast<LONG>(g[1])});
    }
    const std::string* kind = call.Find("gradient");
    const std::string mode = kind ? *kind : "triangle";
    ULONG ulMode = GRADIENT_FILL_TRIANGLE;
    std::vector<GRADIENT_RECT> rects;
    std::vector<GRADIENT_TRIANGLE> triangles;
    // A rectangle is given by two opposite vertices and a triangle by three, so the size of a mesh
    // group depends on the mode.
    if (mode == "rect-h" || mode == "rect-v") {
      ulMode = mode == "rect-h" ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V;
      for (size_t k = 0, from = 0; k < meshEnds.size(); from = meshEnds[k++]) {
        if (meshEnds[k] - from != 2) Bad(call, "a rectangle of the mesh needs two vertex numbers");
        rects.push_back(GRADIENT_RECT{static_cast<ULONG>(mesh[from]), static_cast<ULONG>(mesh[from + 1])});
      }
    } else if (mode == "triangle") {
      for (size_t k = 0, from = 0; k < meshEnds.size(); from = meshEnds[k++]) {
        if (meshEnds[k] - from != 3) Bad(call, "a triangle of the mesh needs three vertex numbers");
        triangles.push_back(GRADIENT_TRIANGLE{static_cast<ULONG>(mesh[from]), static_cast<ULONG>(mesh[from + 1]),
                                              static_cast<ULONG>(mesh[from + 2])});
      }
    } else {
      Bad(call, "\"gradient\" must be rect-h, rect-v or triangle");
    }
    // Checked for both kinds at once, on the numbers as they were read: the casts to ULONG above
    // would hide a negative one. It has to come before the mesh is handed over, as the driver
    // indexes the vertices with them.
    for (long long index : mesh) {
      if (index < 0 || static_cast<size_t>(index) >= tri.size())
        Bad(call, "the mesh names a vertex that does not exist");
    }
    RECTL extents = HasRect(call, "extents") ? Rect(call, "extents") : BoundsOf(corners);
    POINTL dither{0, 0};
    // Just one of the two lists is filled, because the mesh has at least one group and the mode
    // sends them all to the same list.
    void* meshData = rects.empty() ? static_cast<void*>(triangles.data()) : rects.data();
    const ULONG meshCount = static_cast<ULONG>(rects.empty() ? triangles.size() : rects.size());
    XlateObject trivial;
    if (Hooked(HOOK_GRADIENTFILL))
      ok = DriverHook<PFN_DrvGradientFill>(INDEX_DrvGradientFill)(
          so_, clip, &trivial, tri.data(), static_cast<ULONG>(tri.size()), meshData,
          meshCount, &extents, &dither, ulMode);
    else
      ok = EngGradientFill(so_, clip, &trivial, tri.data(), static_cast<ULONG>(tri.size()),
                           meshData, meshCount, &extents, &dither, ulMode);
  } else if (name == "LineTo") {
    const POINTL from = Point(call, "from", POINTL{0, 0});
    const POINTL to = Point(call, "to", POINTL{0, 0});
    auto brush = Brush(call, job_, "brush");
    if (!brush) brush = std::make_unique<BrushObject>(0);
    const MIX mix = static_cast<MIX>(Integer(call, "mix", 0x0D0D));
    // The pixel after the far end, kept inside a LONG.
    auto after = [](LONG a, LONG b) {
      // Adding 1 to the largest LONG would overflow, so that value is kept. A line from x 10 to x
      // 4 gets the right edge 11.
      return std::max(a, b) == INT32_MAX ? INT32_MAX : std::max(a, b) + 1;
    };
    RECTL bounds = HasRect(call, "bounds")
                       ? Rect(call, "bounds")
                       : RECTL{std::min(from.x, to.x), std::min(from.y, to.y), after(from.x, to.x),
                               after(from.y, to.y)};
    if (Hooked(HOOK_LINETO))
      ok = DriverHook<PFN_DrvLineTo>(INDEX_DrvLineTo)(so_, clip, brush.get(), from.x, from.y,
                                                     to.x, to.y, &bounds, mix);
    else
      ok = EngLineTo(so_, clip, brush.get(), from.x, from.y, to.x, to.y, &bounds, mix);
  } else if (name == "StrokePath" || name == "FillPath" || name == "StrokeAndFillPath") {
    // The three path calls share these fields and all are read first, so a malformed "xform" or
    // "line" stops a FillPath too, though it passes neither on.
    auto path = Path(call);
    auto xform = Xform(call, "xform");
    auto line = Line(call);
    POINTL origin = Point(call, "brush-origin", POINTL{0, 0});
    const MIX mix = static_cast<MIX>(Integer(call, "mix", 0x0D0D));
    const FLONG options = static_cast<FLONG>(Integer(call, "options", FP_ALTERNATEMODE));
    // Points into `line`, which is why that is kept in a local; null when the call describes no
    // line.
    LINEATTRS* attrs = line ? &line->attrs : nullptr;
    if (name == "StrokePath") {
      auto brush = Brush(call, job_, "brush");
      if (!brush) brush = std::make_unique<BrushObject>(0);
      if (Hooked(HOOK_STROKEPATH))
        ok = DriverHook<PFN_DrvStrokePath>(INDEX_DrvStrokePath)(
            so_, path.get(), clip, xform.get(), brush.get(), &origin, attrs, mix);
      else
        ok = EngStrokePath(so_, path.get(), clip, xform.get(), brush.get(), &origin, attrs,
                           mix);
    } else if (name == "FillPath") {
      auto brush = Brush(call, job_, "brush");
      if (!brush) brush = std::make_unique<BrushObject>(0);
      if (Hooked(HOOK_FILLPATH))
        ok = DriverHook<PFN_DrvFillPath>(INDEX_DrvFillPath)(so_, path.get(), clip,
                                                           brush.get(), &origin, mix, options);
      else
        ok = EngFillPath(so_, path.get(), clip, brush.get(), &origin, mix, options);
    } else {
      auto stroke = Brush(call, job_, "stroke");
      auto fill = Brush(call, job_, "fill");
      if (!stroke) stroke = std::make_unique<BrushObject>(0);
      // Without brushes the path gets a black outline and a white inside.
      if (!fill) fill = std::make_unique<BrushObject>(0xFFFFFF);
      if (Hooked(HOOK_STROKEANDFILLPATH))
        ok = DriverHook<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath)(
            so_, path.get(), clip, xform.get(), stroke.get(), attrs, fill.get(), &origin,
            mix, options);
      else
        ok = EngStrokeAndFillPath(so_, path.get(), clip, xform.get(), stroke.get(), attrs,
                                  fill.get(), &origin, mix, options);
    }
  } else if (name == "TextOut") {
    const long long fontId = Integer(call, "font", -1);
    auto it = fonts_.find(fontId);
    if (it == fonts_.end()) Bad(call, "\"font\" names no font defined earlier");
    FontObject font(it->second);
    // One more than the id, so that font 0 gets the number 1 unless the call gives its own.
    font.iUniq = static_cast<ULONG>(Integer(call, "uniq", fontId + 1));
    font.iFace = static_cast<ULONG>(fontId);
    const bool hasFile = it->second->GetFileData() != nullptr;
    // A font with file data counts as TrueType and one made from metrics as a device font, unless
    // "type" says otherwise.
    font.flFontType = static_cast<FLONG>(
        Integer(call, "type", hasFile ? FO_TYPE_TRUETYPE : FO_TYPE_DEVICE));
    font.ulStyleSize = static_cast<ULONG>(Integer(call, "style-size", 0));
    font.cxMax = static_cast<ULONG>(Integer(call, "cx-max", 0));
    font.sizLogResPpi = SIZE{300, 300};
    // Four numbers only: a font's transform scales, turns and slants, while the positions come
    // with the glyphs, so the offsets are 0.
    if (call.Has("font-xform")) {
      const auto m = Numbers(call, "font-xform", 4);
      font.SetXform(XFORML{static_cast<FLOATL>(m[0]), static_cast<FLOATL>(m[1]),
                           static_cast<FLOATL>(m[2]), static_cast<FLOATL>(m[3]), 0, 0});
    }
    std::vector<long long> glyphValues;
    std::vector<size_t> glyphs;
    const std::string* g = call.Find("glyphs");
    if (!g || !ParseIntegerGroups(*g, &glyphValues, &glyphs)) Bad(call, "\"glyphs\" needs H,X,Y;...");
    std::vector<GLYPHPOS> positions;
    positions.reserve(glyphs.size());
    // `glyphs` holds the end of each group in the flat list, so a group starts where the one
    // before it ended. "36,100,200;37,150,200" gives the ends 3 and 6.
    for (size_t k = 0; k < glyphs.size(); ++k) {
      const size_t start = k == 0 ? 0 : glyphs[k - 1];
      if (glyphs[k] - start != 3) Bad(call, "a glyph needs its handle and position H,X,Y");
      const long long* item = glyphValues.data() + start;
      positions.push_back(GLYPHPOS{static_cast<HGLYPH>(item[0]), nullptr,
                                   POINTL{static_cast<LONG>(item[1]), static_cast<LONG>(item[2])}});
    }
    std::u16string text;
    if (const std::string* t = call.Find("text")) text = Utf8ToUtf16(*t);
    // An empty text is accepted for glyphs whose characters are not known. The count is in UTF-16
    // units, so a character outside the basic plane counts as two.
    if (!text.empty() && text.size() != positions.size())
      Bad(call, "\"text\" needs one character per glyph");
    RECTL background =
        HasRect(call, "background") ? Rect(call, "background") : RECTL{0, 0, 0, 0};
    // Both lists are moved away here. What follows takes the number of glyphs from glyphs.size()
    // and the glyphs themselves from str.
    StringObject str(std::move(positions), std::move(text),
                     static_cast<FLONG>(Integer(call, "accel", SO_HORIZONTAL)), background);
    auto fore = Brush(call, job_, "fore");
    if (!fore) fore = std::make_unique<BrushObject>(0);
    auto opaqueBrush = Brush(call, job_, "opaque-brush");
    RECTL opaque = HasRect(call, "opaque") ? Rect(call, "opaque") : RECTL{0, 0, 0, 0};
    // Null tells the driver that there is no background to paint, which an empty rectangle would
    // not say.
    RECTL* pOpaque = HasRect(call, "opaque") ? &opaque : nullptr;
    POINTL origin = Point(call, "origin", POINTL{0, 0});
    const MIX mix = static_cast<MIX>(Integer(call, "mix", 0x0D0D));
    // Text that is not simply filled: the driver learns how to paint the
    // string through its escape; without it, invisible text is left out and
    // stroked text is filled.
    const long long render = Integer(call, "render", TEXT_RENDER_FILL);
    if (render < TEXT_RENDER_FILL || render > TEXT_RENDER_INVISIBLE)
      Bad(call, "\"render\" must be 0, 1, 2 or 3");
    const bool vertical = Integer(call, "vertical", 0) != 0;
    // Plain horizontal filling is what a driver does anyway, so the escape is left out for it.
    if (render != TEXT_RENDER_FILL || vertical) {
      TEXTRENDER how = {};
      how.cjSize = sizeof(how);
      how.iMode = static_cast<ULONG>(render);
      how.flOptions = vertical ? TEXT_RENDER_VERTICAL : 0;
      auto stroke = Brush(call, job_, "stroke");
      how.iStrokeColor = stroke ? BRUSHOBJ_ulGetBrushColor(stroke.get()) & 0xFFFFFF : 0;
      // The pen when the call has no "line": one unit wide, with miter joins, butt caps and a
      // limit of 10. A line given below replaces all four.
      how.eWidth = 1;
      how.iJoin = JOIN_MITER;
      how.iEndCap = ENDCAP_BUTT;
      how.eMiterLimit = 10;
      if (auto line = Line(call)) {
        const LINEATTRS& a = line->attrs;
        // The width is a union, so LA_GEOMETRIC decides which member is read, as it decided which
        // one Line filled.
        how.eWidth = (a.fl & LA_GEOMETRIC) ? a.elWidth.e : static_cast<FLOATL>(a.elWidth.l);
        how.iJoin = a.iJoin;
        how.iEndCap = a.iEndCap;
        how.eMiterLimit = a.eMiterLimit;
      }
      auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape);
      const bool taken = escape && escape(so_, ESCAPE_TEXT_RENDER, sizeof(how), &how, 0, nullptr) == 1;
      // Drawn without the escape, invisible text would show up on paper. Leaving early is no
      // failure, so there is no warning.
      if (!taken && render == TEXT_RENDER_INVISIBLE) return;
    }
    // The document's widths of the glyphs, likewise.
    if (const std::string* widths = call.Find("advances")) {
      std::vector<long long> values;
      if (!ParseIntegerList(*widths, &values) || values.size() != glyphs.size())
        Bad(call, "\"advances\" needs one width per glyph");
      std::vector<LONG> units;
      // Held to -1 at the least and 1048576 at the most, so the cast loses nothing: -7 goes as -1.
      for (long long w : values) units.push_back(static_cast<LONG>(std::clamp<long long>(w, -1, 1 << 20)));
      if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
        escape(so_, ESCAPE_GLYPH_WIDTHS, static_cast<ULONG>(units.size() * sizeof(LONG)), units.data(), 0,
               nullptr);
    }
    // Glyphs that stand for several characters: the driver learns them
    // through its escape (one that does not take it reads the first).
    if (const std::string* texts = call.Find("glyph-text")) {
      std::vector<std::vector<long long>> groups;
      if (!ParseIntegerGroups(*texts, &groups)) Bad(call, "\"glyph-text\" needs I,C,C;...");
      std::vector<WCHAR> units;
      for (const auto& group : groups) {
        if (group.size() < 2 || group.size() > GLYPH_TEXT_MAX_CHARS + 1 || group[0] < 0 ||
            group[0] >= static_cast<long long>(glyphs.size()))
          Bad(call, "\"glyph-text\" needs a glyph's index and 1 to 16 characters");
        // The input is a run of WCHARs: the glyph's index, the number of characters, then the
        // characters. "5,102,105" for a glyph that stands for "fi" becomes 5, 2, 102, 105.
        units.push_back(static_cast<WCHAR>(group[0]));
        units.push_back(static_cast<WCHAR>(group.size() - 1));
        for (size_t i = 1; i < group.size(); ++i) {
          if (group[i] <= 0 || group[i] > 0xFFFF) Bad(call, "\"glyph-text\" holds a character out of range");
          units.push_back(static_cast<WCHAR>(group[i]));
        }
      }
      if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
        escape(so_, ESCAPE_GLYPH_TEXT, static_cast<ULONG>(units.size() * sizeof(WCHAR)), units.data(), 0,
               nullptr);
    }
    // Where the glyphs lie within their pixels, likewise.
    if (const std::string* given = call.Find("subpixel")) {
      std::vector<long long> offsets;
      std::vector<size_t> groups;
      if (!ParseIntegerGroups(*given, &offsets, &groups) || groups.size() != glyphs.size())
        Bad(call, "\"subpixel\" needs X,Y for each glyph");
      std::vector<LONG> values;
      values.reserve(offsets.size());
      for (size_t k = 0; k < groups.size(); ++k) {
        const size_t start = k == 0 ? 0 : groups[k - 1];
        const long long* group = offsets.data() + start;
        // The size of the group is tested first, and the || stops there when it is wrong, so
        // group[1] is read only when it exists.
        if (groups[k] - start != 2 || std::llabs(group[0]) > GLYPH_OFFSET_UNITS || std::llabs(group[1]) > GLYPH_OFFSET_UNITS)
          Bad(call, "\"subpixel\" needs X,Y of -64 to 64 for each glyph");
        values.push_back(static_cast<LONG>(group[0]));
        values.push_back(static_cast<LONG>(group[1]));
      }
      if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
        escape(so_, ESCAPE_GLYPH_OFFSETS, static_cast<ULONG>(values.size() * sizeof(LONG)), values.data(), 0,
               nullptr);
    }
    // The document's codes of glyphs that stand for no character, likewise.
    if (const std::string* given = call.Find("glyph-code")) {
      std::vector<std::vector<long long>> groups;
      if (!ParseIntegerGroups(*given, &groups)) Bad(call, "\"glyph-code\" needs I,C;...");
      std::vector<ULONG> values;
      for (const auto& group : groups) {
        // The index is that of the glyph within this string, counted from 0, and not its handle.
        // Glyphs that need no code are simply not listed.
        if (group.size() != 2 || group[0] < 0 || group[0] >= static_cast<long long>(glyphs.size()) ||
            group[1] < 0 || group[1] > 0xFFFF)
          Bad(call, "\"glyph-code\" needs a glyph's index and a code of 0 to 65535");
        values.push_back(static_cast<ULONG>(group[0]));
        values.push_back(static_cast<ULONG>(group[1]));
      }
      if (auto escape = DriverHook<PFN_DrvEscape>(INDEX_DrvEscape))
        escape(so_, ESCAPE_GLYPH_CODES, static_cast<ULONG>(values.size() * sizeof(ULONG)), values.data(), 0,
               nullptr);
    }
    // The last escape before the string, and the glyphs come from str because `positions` was
    // moved into it.
    SendType3Glyphs(fontId, str.GetGlyphs());
    if (Hooked(HOOK_TEXTOUT))
      ok = DriverHook<PFN_DrvTextOut>(INDEX_DrvTextOut)(so_, &str, &font, clip, nullptr,
                                                       pOpaque, fore.get(), opaqueBrush.get(),
                                                       &origin, mix);
    else
      ok = EngTextOut(so_, &str, &font, clip, nullptr, pOpaque, fore.get(),
                      opaqueBrush.get(), &origin, mix);
  } else {
    // The end of the line for a name that neither Dispatch nor Draw knows; it stops the job
    // instead of leaving something off the page unnoticed.
    Bad(call, "unknown call");
  }
  // A drawing call that returns false costs a warning and not the job; the rest of the page is
  // still drawn.
  if (!ok) Warn(call, "the call failed");
}

}  // namespace

// Writes the fields a call names into the device mode and turns a LineError into a false return
// with its message. Fields handled before a bad one have been written by then, so a caller that
// needs all or nothing passes a copy, as ResetPDEV does.
bool ApplyDevModeFields(const RecordedCall& call, DEVMODEW* dm, std::string* error) {
  try {
    // Pairs a key with the member it sets and the dmFields bit that declares the member valid, so
    // another field of type short needs just one more row.
    struct Field {
      const char* key;
      short DEVMODEW::*member;
      DWORD flag;
    };
    static const Field kFields[] = {
        {"orientation", &DEVMODEW::dmOrientation, DM_ORIENTATION},
        {"paper", &DEVMODEW::dmPaperSize, DM_PAPERSIZE},
        {"length", &DEVMODEW::dmPaperLength, DM_PAPERLENGTH},
        {"width", &DEVMODEW::dmPaperWidth, DM_PAPERWIDTH},
        {"scale", &DEVMODEW::dmScale, DM_SCALE},
        {"quality", &DEVMODEW::dmPrintQuality, DM_PRINTQUALITY},
        {"yresolution", &DEVMODEW::dmYResolution, DM_YRESOLUTION},
    };
    for (const Field& f : kFields) {
      if (!call.Has(f.key)) continue;
      const long long v = Integer(call, f.key, 0);
      // The members are shorts; a larger number would change its value in the cast, so it is
      // refused.
      if (v < -32768 || v > 32767) Bad(call, std::string("\"") + f.key + "\" is out of range");
      dm->*(f.member) = static_cast<short>(v);
      // A driver looks at a member only when its bit is set, so the value and the bit are written
      // together. Bits set earlier stay.
      dm->dmFields |= f.flag;
    }
    if (const std::string* form = call.Find("form")) {
      const std::u16string name = Utf8ToUtf16(*form);
      // dmFormName has room for 32 characters, of which the last is needed for the terminating
      // zero.
      if (name.size() > 31) Bad(call, "\"form\" is longer than 31 characters");
      // Clears the whole array first, which ends the new name with a zero and removes what is left
      // of a longer one.
      std::fill(std::begin(dm->dmFormName), std::end(dm->dmFormName), WCHAR(0));
      std::copy(name.begin(), name.end(), dm->dmFormName);
      dm->dmFields |= DM_FORMNAME;
    }
    return true;
  } catch (const LineError& e) {
    if (error) *error = e.message;
    return false;
  }
}

// Keeps Replayer, which lives in this file's unnamed namespace, out of the public header.
struct JobReplayer::Impl {
  Impl(PrinterDriverLibrary& driver, const RecordedJob& job, std::ostream& err)
      : replayer(driver, job, err) {}
  Replayer replayer;
};

// The three references are passed on and kept, so the driver, the job and the stream have to
// outlive this object.
JobReplayer::JobReplayer(PrinterDriverLibrary& driver, const RecordedJob& job, std::ostream& err)
    : impl_(std::make_unique<Impl>(driver, job, err)) {}
// Gives the device back when the caller did not call Finish, and may still write an error about an
// open document to the stream. After a Finish it does nothing more.
JobReplayer::~JobReplayer() { impl_->replayer.Finish(); }
bool JobReplayer::Start(std::vector<BYTE> devMode, HANDLE printer,
                        const std::u16string& deviceName) {
  return impl_->replayer.Start(std::move(devMode), printer, deviceName);
}
// Takes a call from anywhere, not just from the job's list; Start had defined only the fonts of
// that list, so a call from elsewhere needs its font line played before it.
bool JobReplayer::Play(const RecordedCall& call) { return impl_->replayer.Play(call); }
ReplayOutcome JobReplayer::Finish() { return impl_->replayer.Finish(); }
// The reference stays good as long as this object does, but its contents change when a ResetPDEV
// succeeds.
const GDIINFO& JobReplayer::GetGdiInfo() const { return impl_->replayer.GetGdiInfo(); }

// The way to replay a job whose calls are all at hand: Run starts, plays and finishes in one go,
// so the device is gone again when this returns. JobReplayer is for calls that arrive one by one.
ReplayOutcome ReplayRecordedJob(PrinterDriverLibrary& driver, const RecordedJob& job,
                                std::vector<BYTE> devMode, HANDLE printer,
                                const std::u16string& deviceName, std::ostream& err) {
  Replayer replayer(driver, job, err);
  return replayer.Run(std::move(devMode), printer, deviceName);
}

}  // namespace platform
