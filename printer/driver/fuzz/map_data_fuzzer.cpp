// Feeds bytes as the map data a converter hands the printer (named
// destinations, outline records, links, page total and output path) to its
// reader and to the driver's checks of each link. What reads must write and
// read back the same; a refused link must stay refused whatever its case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/filemap/map_data_format.h"
#include "printer/driver/map_data.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

bool Same(const platform::MapData& a, const platform::MapData& b) {
  if (a.totalPages != b.totalPages || a.outputPath != b.outputPath || a.dests.size() != b.dests.size() ||
      a.outlines.size() != b.outlines.size() || a.links.size() != b.links.size())
    return false;
  for (auto x = a.dests.begin(), y = b.dests.begin(); x != a.dests.end(); ++x, ++y) {
    if (x->first != y->first || x->second.page != y->second.page || x->second.y != y->second.y) return false;
  }
  for (size_t i = 0; i < a.outlines.size(); ++i) {
    const platform::MapOutline &x = a.outlines[i], &y = b.outlines[i];
    if (x.title != y.title || x.dest != y.dest || x.parent != y.parent || x.prev != y.prev ||
        x.next != y.next || x.first != y.first || x.last != y.last)
      return false;
  }
  for (auto x = a.links.begin(), y = b.links.begin(); x != a.links.end(); ++x, ++y) {
    if (x->first != y->first || x->second.target != y->second.target || x->second.kind != y->second.kind ||
        x->second.left != y->second.left || x->second.bottom != y->second.bottom)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  platform::MapData map;
  std::string why;
  if (!platform::ParseMapData(data, size, &map, &why)) return 0;
  const std::vector<uint8_t> bytes = platform::SerializeMapData(map);
  platform::MapData again;
  if (!platform::ParseMapData(bytes.data(), bytes.size(), &again, &why) || !Same(map, again))
    __builtin_trap();
  for (const auto& [page, link] : map.links) {
    if (FXC_IsAllowedLink(link.kind, link.target)) {
      FXC_ToPdfUriString(link.target);
    } else {
      std::u16string upper = link.target;
      for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      if (FXC_IsAllowedLink(link.kind, upper)) __builtin_trap();
    }
  }
  return 0;
}

// Seeds: a converter's data with destinations, a two-level outline and
// links of every kind; an empty one.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  platform::MapData map;
  map.dests[u"Chapter"] = {2, 100};
  map.dests[u"D\u00e9but"] = {1, 0};
  platform::MapOutline root, one, two;
  root.first = 1;
  root.last = 2;
  one.title = u"One";
  one.dest = u"D\u00e9but";
  one.next = 2;
  two.title = u"Two";
  two.dest = u"Chapter";
  two.prev = 1;
  map.outlines = {root, one, two};
  map.links.emplace(1, platform::MapLink{u"Chapter", FXC_LINK_DEST, 10, 10, 100, 30, 1});
  map.links.emplace(1, platform::MapLink{u"https://example.org/a b", FXC_LINK_URI, 10, 40, 100, 60, 1});
  map.links.emplace(2, platform::MapLink{u"NextPage", FXC_LINK_NAMED, 0, 0, 50, 50, 2});
  map.links.emplace(2, platform::MapLink{u"other.pdf", FXC_LINK_LAUNCH, 0, 60, 50, 80, 2});
  map.totalPages = 2;
  map.outputPath = u"/tmp/out.pdf";
  const std::vector<uint8_t> full = platform::SerializeMapData(map);
  const std::vector<uint8_t> empty = platform::SerializeMapData(platform::MapData());
  return {{"converter.map", std::string(full.begin(), full.end())},
          {"empty.map", std::string(empty.begin(), empty.end())}};
}
