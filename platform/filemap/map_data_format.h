#pragma once

// The map data a converter hands the virtual printer beside a print job: the
// named file mapping "Quillon Printer map data" of the user, little-endian,
// strings UTF-16LE ending with a 16-bit zero, integers int32 directly after
// the string before them:
//
//   header   destination bytes, outline bytes, link bytes, busy flag
//            (0 free; the job that takes the data sets 1)
//   dests    name, page (from 1), y (points from the page's top)
//   outline  title, destination name, parent, previous, next, first, last
//            (record 0 is the root; negative = none)
//   links    target, kind (0 destination, 2 URI, 3 named action, other: a
//            file to open), left, top, right, bottom (points from the page's
//            top-left corner), page
//   trailer  page total, output path

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

inline constexpr char16_t kMapDataName[] = u"Quillon Printer map data";

struct MapDest {
  int page = 0;
  int y = 0;
};

struct MapOutline {
  std::u16string title;
  std::u16string dest;
  int parent = 0;
  int prev = -1;
  int next = -1;
  int first = -1;
  int last = -1;
};

struct MapLink {
  std::u16string target;
  int kind = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int page = 0;
};

struct MapData {
  // Ascending by UTF-16 code units; of two equal names the first read stays.
  std::map<std::u16string, MapDest> dests;
  std::vector<MapOutline> outlines;
  // Page number -> links of that page, in section order.
  std::multimap<int, MapLink> links;
  int totalPages = 0;
  std::u16string outputPath;
};

// Reads map data (the busy flag is not looked at). False, with the reason
// and nothing kept, when a section count is negative or runs past the data,
// a record crosses the end of its section (a string without its terminator
// inside it included), or the trailer is cut.
bool ParseMapData(const uint8_t* data, size_t size, MapData* out, std::string* why);

// The bytes of map data with the busy flag 0.
std::vector<uint8_t> SerializeMapData(const MapData& data);

}  // namespace platform
