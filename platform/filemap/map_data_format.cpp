/*
 * Turns the bytes of map data into a MapData and back. ParseMapData first checks the three section
 * lengths in the header and turns them into end offsets, then gives each section a SectionReader
 * of its own, so a damaged record cannot read on into the next section. SerializeMapData writes
 * the sections first and fills in the lengths afterwards, when the offsets are known. Both walk
 * the fields of a record in the same order, so a field added to one must be added to the other at
 * the same place.
 */
#include "platform/filemap/map_data_format.h"

namespace platform {
namespace {

constexpr size_t kHeaderSize = 16;

// A bounds-checked reader over one section of the data.
class SectionReader {
 public:
  SectionReader(const uint8_t* data, size_t begin, size_t end)
      : data_(data), pos_(begin), end_(end) {}
  bool Int(int* value) {
    // The bytes left are taken as a difference, which cannot wrap because pos_ stays at or below
    // end_.
    if (end_ - pos_ < 4) return false;
    uint32_t v = 0;
    // The last byte is the highest: FB FF FF FF builds 0xFFFFFFFB, which the cast below turns into
    // -5.
    for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
    *value = static_cast<int32_t>(v);
    pos_ += 4;
    return true;
  }
  // A string whose terminator must lie inside the section.
  bool String(std::u16string* text) {
    text->clear();
    // A single byte left over cannot hold a unit, so the loop ends there and the string counts as
    // unterminated.
    while (end_ - pos_ >= 2) {
      const char16_t unit = static_cast<char16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
      pos_ += 2;
      if (unit == 0) return true;
      text->push_back(unit);
    }
    return false;
  }
  size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ == end_; }

 private:
  const uint8_t* data_;
  size_t pos_;
  size_t end_;
};

void PutInt(std::vector<uint8_t>& out, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutString(std::vector<uint8_t>& out, const std::u16string& text) {
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  out.push_back(0);
  out.push_back(0);
}

// Overwrites four bytes that must exist already; the vector is not grown here.
void SetInt(std::vector<uint8_t>& out, size_t at, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool ParseMapData(const uint8_t* data, size_t size, MapData* out, std::string* why) {
  auto fail = [&](const std::string& reason) {
    // The reason is optional. The reset after it drops the records read so far, so a caller does
    // not see half a result.
    if (why) *why = reason;
    *out = MapData();
    return false;
  };
  *out = MapData();
  if (!data || size < kHeaderSize) return fail("the header is cut");
  int counts[3];
  SectionReader header(data, 0, kHeaderSize);
  for (int& count : counts) header.Int(&count);
  size_t pos = kHeaderSize;
  size_t ends[3];
  for (int i = 0; i < 3; ++i) {
    // The sign is tested first because the cast would make a huge size of a negative count. With
    // size 100 and counts 40, 30 and 20, the first two ends are 56 and 86, and 20 is then more
    // than the 14 bytes left.
    if (counts[i] < 0 || static_cast<size_t>(counts[i]) > size - pos)
      return fail("a section count runs past the data");
    pos += static_cast<size_t>(counts[i]);
    ends[i] = pos;
  }

  SectionReader dests(data, kHeaderSize, ends[0]);
  while (!dests.AtEnd()) {
    std::u16string name;
    MapDest dest;
    if (!dests.String(&name) || !dests.Int(&dest.page) || !dests.Int(&dest.y))
      return fail("a named destination crosses the end of its section");
    out->dests.emplace(std::move(name), dest);  // the first of equal names stays
  }
  SectionReader outlines(data, ends[0], ends[1]);
  while (!outlines.AtEnd()) {
    MapOutline item;
    if (!outlines.String(&item.title) || !outlines.String(&item.dest) ||
        !outlines.Int(&item.parent) || !outlines.Int(&item.prev) || !outlines.Int(&item.next) ||
        !outlines.Int(&item.first) || !outlines.Int(&item.last))
      return fail("an outline item crosses the end of its section");
    out->outlines.push_back(std::move(item));
  }
  SectionReader links(data, ends[1], ends[2]);
  while (!links.AtEnd()) {
    MapLink link;
    if (!links.String(&link.target) || !links.Int(&link.kind) || !links.Int(&link.left) ||
        !links.Int(&link.top) || !links.Int(&link.right) || !links.Int(&link.bottom) ||
        !links.Int(&link.page))
      return fail("a link crosses the end of its section");
    out->links.emplace(link.page, std::move(link));
  }
  // The trailer has no length in the header: it may run to the end of the data, and bytes after
  // the path's terminator are ignored.
  SectionReader trailer(data, ends[2], size);
  if (!trailer.Int(&out->totalPages) || !trailer.String(&out->outputPath))
    return fail("the page total or the output path is cut");
  return true;
}

std::vector<uint8_t> SerializeMapData(const MapData& data) {
  // Reserves the header as zeros; the busy flag at offset 12 stays that way, since only offsets 0,
  // 4 and 8 are filled in below.
  std::vector<uint8_t> out(kHeaderSize, 0);
  const size_t destStart = out.size();
  for (const auto& [name, dest] : data.dests) {
    PutString(out, name);
    PutInt(out, dest.page);
    PutInt(out, dest.y);
  }
  const size_t outlineStart = out.size();
  for (const MapOutline& item : data.outlines) {
    PutString(out, item.title);
    PutString(out, item.dest);
    for (int v : {item.parent, item.prev, item.next, item.first, item.last}) PutInt(out, v);
  }
  const size_t linkStart = out.size();
  for (const auto& [page, link] : data.links) {
    PutString(out, link.target);
    for (int v : {link.kind, link.left, link.top, link.right, link.bottom, link.page})
      PutInt(out, v);
  }
  const size_t trailerStart = out.size();
  PutInt(out, data.totalPages);
  PutString(out, data.outputPath);
  // One destination named "A" takes 2 + 2 + 4 + 4 = 12 bytes, so offset 0 gets 12; an empty
  // section gives 0.
  SetInt(out, 0, static_cast<int>(outlineStart - destStart));
  SetInt(out, 4, static_cast<int>(linkStart - outlineStart));
  SetInt(out, 8, static_cast<int>(trailerStart - linkStart));
  return out;
}

}  // namespace platform
