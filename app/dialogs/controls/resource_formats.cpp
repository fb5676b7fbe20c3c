/*
 * Turns raw Windows resource data (bitmaps, icons, cursors, menus, dialogs, string blocks,
 * toolbars and accelerator tables) into Qt images and plain structures. Fields are read through
 * Reader, whose failure flag stays set, so a run of reads can be checked once at its end. Pixels
 * are read through raw pointers instead, after DibToImage has compared the whole size needed with
 * the data. Icons and cursors use that same path with their transparency mask, except for icons
 * stored as PNG. The BOOL parsers build a local result and write to the output only on success.
 */
#include "app/dialogs/controls/resource_formats.h"

#include <QBitmap>
#include <QPixmap>

#include <cstdlib>

namespace resfmt {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// Menu nesting is driven by the data and read by recursion, so this bounds the stack.
constexpr int kMaxMenuDepth = 32;
constexpr int kMaxDialogItems = 4096;

// Little-endian reads that fail instead of running past the data.
class Reader {
 public:
  // Keeps a reference to the data, which must outlive the reader. The start position is not
  // checked here but by the first read.
  Reader(const Bytes& data, size_t pos = 0) : data_(data), pos_(pos) {}

  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  void Seek(size_t pos) {
    // A position equal to the size is allowed and means the end. Nothing sets ok_ back to true, so
    // seeking back does not undo a failure.
    if (pos > data_.size()) ok_ = false;
    pos_ = pos;
  }
  // Rounds up, counted from the start of the data: 13 becomes 16, and 16 stays.
  void AlignTo4() { Seek((pos_ + 3) & ~static_cast<size_t>(3)); }

  uint8_t U8() {
    // A failed read gives 0 and does not move, so only Ok() tells it from a stored zero.
    if (!Need(1)) return 0;
    return data_[pos_++];
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    const uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                       (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                       (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // A zero-terminated UTF-16 text.
  CFX_WideString Text() {
    std::u16string text;
    while (ok_) {
      const uint16_t c = U16();
      if (!ok_ || c == 0) break;
      text.push_back(static_cast<char16_t>(c));
    }
    return CFX_WideString(text.c_str());
  }

  // A name or ordinal: 0 (none), 0xFFFF + ordinal, or a text.
  void NameOrOrdinal(CFX_WideString* text, UINT* ordinal) {
    if (text) text->Empty();
    if (ordinal) *ordinal = 0;
    if (!Need(2)) return;
    // The first unit is only peeked at. If it is neither marker it is already the first character
    // of the text, and Text() has to read it again.
    const uint16_t first = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    if (first == 0) {
      pos_ += 2;
    } else if (first == 0xFFFF) {
      pos_ += 2;
      const uint16_t value = U16();
      if (ordinal) *ordinal = value;
    } else {
      const CFX_WideString t = Text();
      if (text) *text = t;
    }
  }

 private:
  bool Need(size_t n) {
    // The last test catches a sum that wraps around after a seek to a huge position.
    if (!ok_ || pos_ + n > data_.size() || pos_ + n < pos_) {
      ok_ = false;
      return false;
    }
    return true;
  }

  const Bytes& data_;
  size_t pos_;
  bool ok_ = true;
};

struct DibHeader {
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t clrUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  int64_t tableOffset = 0;
  int64_t tableEntries = 0;
  int64_t pixelOffset = 0;
};

bool ReadDibHeader(const Bytes& dib, DibHeader* h) {
  Reader r(dib);
  h->size = r.U32();
  // 40 bytes is the size of BITMAPINFOHEADER; the older, shorter header is refused.
  if (!r.Ok() || h->size < 40 || h->size > dib.size()) return false;
  h->width = r.I32();
  h->height = r.I32();
  r.U16();  // planes
  h->bitCount = r.U16();
  h->compression = r.U32();
  r.U32();  // biSizeImage
  r.U32();
  r.U32();
  h->clrUsed = r.U32();
  if (!r.Ok()) return false;
  int64_t offset = h->size;
  if (h->compression == BI_BITFIELDS) {
    // After a 40-byte header the three masks follow it and push the colour table to offset 52.
    // Headers of 52 bytes or more hold the masks inside themselves, at the same offset 40, so
    // nothing moves.
    if (h->size == 40) {
      Reader m(dib, 40);
      for (uint32_t& mask : h->masks) mask = m.U32();
      if (!m.Ok()) return false;
      offset += 12;
    } else if (h->size >= 52) {
      Reader m(dib, 40);
      for (uint32_t& mask : h->masks) mask = m.U32();
    }
  }
  h->tableOffset = offset;
  // A stated colour count wins at any depth. Otherwise up to 8 bits the table is full: 4 bits give
  // 16 entries, so with a 40-byte header the pixels start at 40 + 64 = 104.
  if (h->clrUsed != 0)
    h->tableEntries = h->clrUsed;
  else if (h->bitCount <= 8)
    h->tableEntries = int64_t{1} << h->bitCount;
  // Keeps a corrupt count from causing a huge table allocation in DibToImage.
  if (h->tableEntries > 65536) return false;
  h->pixelOffset = offset + h->tableEntries * 4;
  return true;
}

// Position and width of a colour mask's bits.
void MaskShift(uint32_t mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  // Without this return the next loop would never end for a zero mask. A mask of 0x07E0 gives
  // shift 5 and 6 bits.
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*bits;
  }
}

int Component(uint32_t pixel, uint32_t mask) {
  int shift = 0;
  int bits = 0;
  MaskShift(mask, &shift, &bits);
  // An absent channel reads as 0; going on would divide by a maximum of 0.
  if (!bits) return 0;
  const uint32_t value = (pixel & mask) >> shift;
  const uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  // Scales to 0..255, rounding down: in a 5-bit channel 31 gives 255 and 16 gives 16 * 255 / 31 =
  // 131.
  return static_cast<int>(value * 255 / max);
}

}  // namespace

// Gives -1 when the header cannot be read. The offset itself is not compared with the size of the
// data.
int64_t DibPixelOffset(const Bytes& dib) {
  DibHeader h;
  return ReadDibHeader(dib, &h) ? h.pixelOffset : -1;
}

QImage DibToImage(const Bytes& dib, const std::vector<ColorSwap>& swaps, bool andMask) {
  DibHeader h;
  if (!ReadDibHeader(dib, &h)) return QImage();
  if (h.compression != BI_RGB && h.compression != BI_BITFIELDS) return QImage();
  const int bpp = h.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return QImage();
  const bool topDown = h.height < 0;
  // A negative height means the rows are stored top first. The sign is dropped in 64 bits because
  // the lowest 32-bit value has no positive counterpart.
  const int64_t rows = std::llabs(static_cast<int64_t>(h.height));
  const int64_t width = h.width;
  // Rows may reach twice the side limit because an icon's height counts its colour rows and its
  // mask rows together.
  if (width <= 0 || rows <= 0 || width > kMaxBitmapSide || rows > 2 * kMaxBitmapSide) return QImage();
  // A stored height of 64 with a mask is a picture of 32 rows.
  const int64_t height = andMask ? rows / 2 : rows;
  if (height <= 0 || width * height > kMaxBitmapPixels) return QImage();

  std::vector<QRgb> table(static_cast<size_t>(h.tableEntries));
  Reader t(dib, static_cast<size_t>(h.tableOffset));
  for (int64_t i = 0; i < h.tableEntries; ++i) {
    const uint8_t b = t.U8();
    const uint8_t g = t.U8();
    const uint8_t r = t.U8();
    t.U8();
    QRgb color = qRgb(r, g, b);
    // Swaps touch only the first 16 table entries, and the first match wins. The bytes are stored
    // blue first, but swap.from is compared as 0xRRGGBB.
    if (i < 16) {
      const uint32_t rgb = (static_cast<uint32_t>(r) << 16) | (g << 8) | b;
      for (const ColorSwap& swap : swaps) {
        if (swap.from == rgb) {
          color = swap.to.rgb();
          break;
        }
      }
    }
    table[static_cast<size_t>(i)] = color;
  }
  if (!t.Ok()) return QImage();

  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  const int64_t stride = ((width * bpp + 31) / 32) * 4;
  const int64_t maskStride = ((width + 31) / 32) * 4;
  const int64_t pixelBytes = stride * height;
  const int64_t need = h.pixelOffset + pixelBytes + (andMask ? maskStride * height : 0);
  // This is the only bounds check for the pixel and mask loops below, which use raw pointers.
  // Anything more they read must be added to the sum above.
  if (need > static_cast<int64_t>(dib.size())) return QImage();

  uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
  // Without usable masks the standard layouts apply: 5 bits per channel at 16 bits, 8 per channel
  // otherwise.
  if (h.compression != BI_BITFIELDS || !(masks[0] | masks[1] | masks[2])) {
    if (bpp == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000;
      masks[1] = 0x00FF00;
      masks[2] = 0x0000FF;
    }
  }

  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
  bool anyAlpha = false;
  const uint8_t* base = dib.data() + h.pixelOffset;
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up data holds the last row first, so with 32 rows the top line comes from stored row
    // 31.
    const int64_t sourceRow = topDown ? y : height - 1 - y;
    const uint8_t* row = base + sourceRow * stride;
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (int64_t x = 0; x < width; ++x) {
      QRgb color = qRgb(0, 0, 0);
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const int64_t bit = x * bpp;
          const uint8_t byte = row[bit / 8];
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x = 1
          // gives shift 0 in the same byte.
          const int shift = 8 - bpp - static_cast<int>(bit % 8);
          const size_t index = (byte >> shift) & ((1 << bpp) - 1);
          // The table may be shorter than the depth allows when the header states a colour count;
          // indexes past it draw black.
          color = index < table.size() ? table[index] : qRgb(0, 0, 0);
          break;
        }
        case 16: {
          const uint32_t p = row[x * 2] | (row[x * 2 + 1] << 8);
          color = qRgb(Component(p, masks[0]), Component(p, masks[1]), Component(p, masks[2]));
          break;
        }
        case 24:
          color = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
          break;
        case 32: {
          const uint32_t p = row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) |
                             (static_cast<uint32_t>(row[x * 4 + 3]) << 24);
          const int alpha = row[x * 4 + 3];
          // One non-zero byte anywhere makes the whole image keep its stored alpha, which decides
          // both passes after this loop.
          if (alpha) anyAlpha = true;
          color = qRgba(Component(p, masks[0]), Component(p, masks[1]), Component(p, masks[2]),
                        alpha);
          break;
        }
      }
      out[x] = color;
    }
  }
  // 32-bit images without any alpha are opaque, as a plain bitmap draws.
  if (bpp == 32 && !anyAlpha) {
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] |= 0xFF000000u;
    }
  }
  // The mask is left out when the pixels carry their own alpha, which already describes the shape.
  if (andMask && !(bpp == 32 && anyAlpha)) {
    const uint8_t* maskBase = base + pixelBytes;
    for (int64_t y = 0; y < height; ++y) {
      const int64_t sourceRow = topDown ? y : height - 1 - y;
      const uint8_t* row = maskBase + sourceRow * maskStride;
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
      for (int64_t x = 0; x < width; ++x) {
        // A set bit makes the pixel fully transparent. The highest bit is the leftmost pixel, so x
        // = 10 tests 0x20 in byte 1.
        if (row[x / 8] & (0x80 >> (x % 8))) line[x] = 0;
      }
    }
  }
  return image;
}

std::vector<GroupEntry> ReadGroupDirectory(const Bytes& group, bool icon) {
  std::vector<GroupEntry> entries;
  Reader r(group);
  r.U16();  // reserved
  const uint16_t type = r.U16();
  const uint16_t count = r.U16();
  // The type word is 1 for icons and 2 for cursors; a mismatch gives an empty list.
  if (!r.Ok() || type != (icon ? 1 : 2)) return entries;
  for (uint16_t i = 0; i < count; ++i) {
    GroupEntry e;
    if (icon) {
      e.width = r.U8();
      e.height = r.U8();
      r.U8();  // colour count
      r.U8();
      r.U16();  // planes
      e.bitCount = r.U16();
      // A single byte cannot hold 256, so the format writes it as 0.
      if (e.width == 0) e.width = 256;
      if (e.height == 0) e.height = 256;
    } else {
      e.width = r.U16();
      e.height = r.U16() / 2;  // the cursor's height counts its mask too
      r.U16();
      e.bitCount = r.U16();
    }
    // Both branches above consume 8 bytes, so the size and id line up for icons and cursors alike.
    e.bytes = r.U32();
    e.id = r.U16();
    // A directory cut short keeps the entries that were read completely.
    if (!r.Ok()) break;
    entries.push_back(e);
  }
  return entries;
}

UINT LookupIconIdFromDirectory(const Bytes& group, bool icon) {
  const std::vector<GroupEntry> entries = ReadGroupDirectory(group, icon);
  const GroupEntry* best = nullptr;
  int bestDistance = 0;
  for (const GroupEntry& e : entries) {
    // Picks the entry nearest to 32x32. Sizes 16x16 and 48x48 both score 32, and then the higher
    // bit depth wins; on a full tie the earlier entry stays. An empty directory gives 0.
    const int distance = std::abs(e.width - 32) + std::abs(e.height - 32);
    if (!best || distance < bestDistance || (distance == bestDistance && e.bitCount > best->bitCount)) {
      best = &e;
      bestDistance = distance;
    }
  }
  return best ? best->id : 0;
}

QImage IconImageToImage(const Bytes& image) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  // Icon images may be stored as a whole PNG file, told by its first four bytes. Anything else is
  // read as a bitmap with doubled height and a mask.
  if (image.size() >= 4 && std::equal(kPng, kPng + 4, image.begin()))
    return QImage::fromData(image.data(), static_cast<int>(image.size()), "PNG");
  return DibToImage(image, {}, true);
}

QCursor CursorImageToCursor(const Bytes& image) {
  if (image.size() < 4) return QCursor();
  Reader r(image);
  const int hotX = r.U16();
  const int hotY = r.U16();
  // The hot spot's two words come before the bitmap. They are cut off because DibToImage counts
  // its offsets from the bitmap header.
  const Bytes dib(image.begin() + 4, image.end());
  const QImage picture = DibToImage(dib, {}, true);
  if (picture.isNull()) return QCursor();
  return QCursor(QPixmap::fromImage(picture), hotX, hotY);
}

namespace {

constexpr uint16_t MF_GRAYED = 0x0001;
constexpr uint16_t MF_DISABLED = 0x0002;
constexpr uint16_t MF_CHECKED = 0x0008;
constexpr uint16_t MF_POPUP = 0x0010;
constexpr uint16_t MF_END = 0x0080;
constexpr uint32_t MFT_SEPARATOR = 0x0800;
// Holds two bits, and either one greys the item.
constexpr uint32_t MFS_GRAYED = 0x0003;
constexpr uint32_t MFS_CHECKED = 0x0008;

// Reads one level of a version 0 menu and calls itself for each popup, whose children directly
// follow it in the data. The caller starts with depth 1.
bool ReadClassicItems(Reader& r, std::vector<platform::MenuItemTemplate>* items, int depth) {
  if (depth > kMaxMenuDepth) return false;
  while (r.Ok() && !r.AtEnd()) {
    platform::MenuItemTemplate item;
    const uint16_t flags = r.U16();
    item.popup = (flags & MF_POPUP) != 0;
    // Popups store no id in this format; reading one would swallow the start of their text.
    if (!item.popup) item.id = r.U16();
    item.text = r.Text();
    item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
    item.checked = (flags & MF_CHECKED) != 0;
    // This format is read without a separator flag: a plain item with id 0 and no text counts as
    // one.
    item.separator = !item.popup && item.id == 0 && item.text.IsEmpty();
    if (!r.Ok()) return false;
    if (item.popup && !ReadClassicItems(r, &item.children, depth + 1)) return false;
    items->push_back(std::move(item));
    // The end mark belongs to this level's last item, so it is tested only after that item's
    // children have been read.
    if (flags & MF_END) return true;
  }
  // Data that ends without an end mark is accepted at the top level only; inside a popup it means
  // the menu was cut short.
  return r.Ok() && depth == 1;
}

bool ReadExtendedItems(Reader& r, std::vector<platform::MenuItemTemplate>* items, int depth) {
  if (depth > kMaxMenuDepth) return false;
  while (r.Ok() && !r.AtEnd()) {
    platform::MenuItemTemplate item;
    const uint32_t type = r.U32();
    const uint32_t state = r.U32();
    const uint32_t id = r.U32();
    const uint16_t resInfo = r.U16();
    item.text = r.Text();
    // Items are padded to 4 bytes, and the padding comes before a popup's help id and children.
    r.AlignTo4();
    item.popup = (resInfo & 0x01) != 0;
    item.id = item.popup ? 0 : (id & 0xFFFF);
    item.separator = (type & MFT_SEPARATOR) != 0;
    item.grayed = (state & MFS_GRAYED) != 0;
    item.checked = (state & MFS_CHECKED) != 0;
    if (!r.Ok()) return false;
    if (item.popup) {
      // Present only for popups, and it must be consumed before the children. A failed read needs
      // no check here, since the nested call then returns false.
      r.U32();  // help id
      if (!ReadExtendedItems(r, &item.children, depth + 1)) return false;
    }
    items->push_back(std::move(item));
    if (resInfo & 0x80) return true;
  }
  return r.Ok() && depth == 1;
}

// Dialog items may name a standard control class by number instead of text. Other numbers give an
// empty name.
CFX_WideString ClassOfAtom(UINT atom) {
  switch (atom) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    default: return CFX_WideString();
  }
}

}  // namespace

BOOL ParseMenuTemplate(const Bytes& data, platform::MenuTemplate* out) {
  if (!out) return FALSE;
  Reader r(data);
  const uint16_t version = r.U16();
  const uint16_t offset = r.U16();
  if (!r.Ok()) return FALSE;
  std::vector<platform::MenuItemTemplate> items;
  bool ok = false;
  if (version == 0) {
    // The offset is counted from the end of the 4-byte header, so an offset of 4 starts reading at
    // byte 8.
    r.Seek(4 + offset);
    ok = ReadClassicItems(r, &items, 1);
  } else if (version == 1) {
    r.Seek(4 + offset);
    ok = ReadExtendedItems(r, &items, 1);
  }
  if (!ok) return FALSE;
  out->items = std::move(items);
  return TRUE;
}

BOOL ParseDialogTemplate(const Bytes& data, platform::DialogTemplate* out) {
  if (!out) return FALSE;
  Reader r(data);
  const uint16_t dlgVer = r.U16();
  const uint16_t signature = r.U16();
  // A classic template starts with its 32-bit style instead, so these two words together tell the
  // formats apart.
  const bool extended = dlgVer == 1 && signature == 0xFFFF;
  platform::DialogTemplate t;
  int count = 0;
  // In a classic template the four bytes just read are the style and must be read again.
  r.Seek(0);
  if (extended) {
    r.Seek(4);
    r.U32();  // help id
    t.exStyle = r.U32();
    t.style = r.U32();
  } else {
    t.style = r.U32();
    t.exStyle = r.U32();
  }
  count = r.U16();
  t.x = r.I16();
  t.y = r.I16();
  t.cx = r.I16();
  t.cy = r.I16();
  // Menu and class are not kept, but their length varies, so they must be parsed to reach the
  // caption.
  r.NameOrOrdinal(nullptr, nullptr);  // menu
  r.NameOrOrdinal(nullptr, nullptr);  // class
  CFX_WideString caption;
  r.NameOrOrdinal(&caption, nullptr);
  t.caption = caption;
  constexpr DWORD kSetFont = 0x40;
  // The font fields exist only when this style bit is set; reading them without it would eat into
  // the first item.
  if (t.style & kSetFont) {
    t.pointSize = r.U16();
    if (extended) {
      r.U16();  // weight
      r.U8();   // italic
      r.U8();   // character set
    }
    t.fontName = r.Text();
  }
  if (!r.Ok() || count > kMaxDialogItems) return FALSE;
  // Sizes outside 1 to 72 fall back to 8.
  if (t.pointSize <= 0 || t.pointSize > 72) t.pointSize = 8;
  for (int i = 0; i < count; ++i) {
    // Each item starts on a 4-byte boundary, while the texts before it can end on any even offset.
    r.AlignTo4();
    platform::DialogItemTemplate item;
    if (extended) {
      r.U32();  // help id
      r.U32();  // extended style
      item.style = r.U32();
    } else {
      item.style = r.U32();
      r.U32();
    }
    item.x = r.I16();
    item.y = r.I16();
    item.cx = r.I16();
    item.cy = r.I16();
    // Extended templates store 32-bit ids, of which the low 16 bits are kept.
    item.id = extended ? (r.U32() & 0xFFFF) : r.U16();
    CFX_WideString className;
    UINT atom = 0;
    r.NameOrOrdinal(&className, &atom);
    item.className = atom ? ClassOfAtom(atom) : className;
    CFX_WideString title;
    r.NameOrOrdinal(&title, nullptr);
    item.text = title;
    const uint16_t extra = r.U16();
    if (!r.Ok()) return FALSE;
    // Steps over the item's creation data; a length that runs past the end fails the whole dialog.
    r.Seek(r.Pos() + extra);
    if (!r.Ok()) return FALSE;
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return TRUE;
}

// A block holds 16 strings, each with its length in front and no index, so the earlier ones must
// be walked. With lengths 3 and 0 before it, string 2 starts at byte 8 + 2 = 10. A string of
// length 0 gives TRUE and an empty text.
BOOL ReadStringFromBlock(const Bytes& block, int index, CFX_WideString* out) {
  if (!out || index < 0 || index > 15) return FALSE;
  Reader r(block);
  for (int i = 0; i < index; ++i) {
    const uint16_t length = r.U16();
    r.Seek(r.Pos() + 2u * length);
    if (!r.Ok()) return FALSE;
  }
  const uint16_t length = r.U16();
  if (!r.Ok()) return FALSE;
  std::u16string text;
  for (uint16_t i = 0; i < length; ++i) {
    const uint16_t c = r.U16();
    if (!r.Ok()) return FALSE;
    if (c == 0) break;
    text.push_back(static_cast<char16_t>(c));
  }
  *out = CFX_WideString(text.c_str());
  return TRUE;
}

BOOL ParseToolBarResource(const Bytes& data, ToolBarResource* out) {
  if (!out) return FALSE;
  Reader r(data);
  r.U16();  // version
  ToolBarResource res;
  res.buttonWidth = r.U16();
  res.buttonHeight = r.U16();
  const uint16_t count = r.U16();
  // A count larger than the data stops at the first failed read, and the check below then drops
  // the whole result.
  for (uint16_t i = 0; i < count && r.Ok(); ++i) res.commandIds.push_back(r.U16());
  if (!r.Ok()) return FALSE;
  *out = std::move(res);
  return TRUE;
}

BOOL ParseAcceleratorTable(const Bytes& data, std::vector<PDE_Accel>* out) {
  if (!out) return FALSE;
  Reader r(data);
  std::vector<PDE_Accel> table;
  // Ends at the marked last entry or at the end of the data, so empty data gives TRUE and an empty
  // table.
  while (!r.AtEnd()) {
    const uint16_t flags = r.U16();
    const uint16_t key = r.U16();
    const uint16_t command = r.U16();
    // Padding that makes each entry 8 bytes long.
    r.U16();
    if (!r.Ok()) return FALSE;
    PDE_Accel accel;
    // Bit 0x80 only marks the last entry, so it is kept out of the key flags and tested after the
    // entry is stored.
    accel.fVirt = static_cast<uint8_t>(flags & 0x7F);
    accel.key = key;
    accel.cmd = command;
    table.push_back(accel);
    if (flags & 0x80) break;
  }
  *out = std::move(table);
  return TRUE;
}

}  // namespace resfmt
