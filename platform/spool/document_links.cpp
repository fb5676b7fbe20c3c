/*
 * Turns a PDF's named destinations, outline and link annotations into one MapData and publishes it
 * through a named mapping. The collector's passes share that growing MapData: named destinations
 * come first, because outline items and links look up the names registered there, and a target
 * without such a name gets one made. Positions pass through a page display matrix, cached per
 * page. Publishing takes the user's lock before it creates the mapping, and the hand-over ends in
 * the reverse order.
 */
#include "platform/spool/document_links.h"

#include <cmath>
#include <functional>
#include <set>

#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_BookmarkTree.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

// Most outline items handed over; deeper levels than this are left out.
constexpr size_t kMaxOutlineItems = 100000;
// Compared with the depth of the parent, where the root is 0, so the deepest items kept sit at
// level 65. It bounds the recursion of the outline walk.
constexpr int kMaxOutlineDepth = 64;

// A key of the document's destinations as text: UTF-16BE or UTF-8 with
// their marks, else one character per byte.
std::u16string DecodeKey(const CFX_ByteString& key) {
  const std::string_view bytes = key.AsStringView();
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF) {
    // A trailing odd byte is dropped: FE FF 00 41 00 gives just "A".
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                           static_cast<unsigned char>(bytes[i + 1])));
    return text;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return Utf8ToUtf16(std::string(bytes.substr(3)));
  // The unsigned type matters: byte 0xE9 becomes U+00E9, where a signed char would be
  // sign-extended to 0xFFE9.
  for (unsigned char c : bytes) text.push_back(c);
  return text;
}

std::u16string Widen(const CFX_WideString& text) { return text.ToU16String(); }

class LinkCollector {
 public:
  LinkCollector(CPDF_Document* doc, MapData* data) : doc_(doc), data_(data) {}

  void Run() {
    // DestPosition checks page indexes against this count, so it has to be set before the first
    // pass; at 0 every destination would be refused.
    pageCount_ = doc_->GetPageCount();
    CollectNamedDests();
    CollectOutline();
    for (int index = 0; index < pageCount_; ++index) CollectPageLinks(index);
    data_->totalPages = pageCount_;
  }

 private:
  // The display matrix of a page: user space to points from its top-left.
  bool PageMatrix(int index, CFX_Matrix* matrix) {
    auto found = matrices_.find(index);
    if (found != matrices_.end()) {
      *matrix = found->second;
      return true;
    }
    CPDF_Dictionary* dict = doc_->GetPage(index);
    CPDF_Page page;
    if (!dict || !page.Load(doc_, dict)) return false;
    // A user unit of zero or less counts as 1. With unit 2, a page 595.28 wide becomes 1191
    // points.
    const float unit = page.GetUserUnit() > 0 ? page.GetUserUnit() : 1.0f;
    const int w = std::max(1, static_cast<int>(std::lround(page.GetPageWidth() * unit)));
    const int h = std::max(1, static_cast<int>(std::lround(page.GetPageHeight() * unit)));
    page.GetDisplayMatrix(*matrix, 0, 0, w, h, 0);
    // Reached after a successful load, so a page that fails to load is tried again at the next
    // request.
    matrices_[index] = *matrix;
    return true;
  }

  // An explicit destination as (page from 1, y from the top); false when
  // its page is not in the document.
  bool DestPosition(const CPDF_Dest& dest, MapDest* out) {
    if (!dest.GetObject()) return false;
    const int index = dest.GetPageIndex(doc_);
    if (index < 0 || index >= pageCount_) return false;
    // A page given as a number is only meant for remote destinations.
    if (!dest.GetPageObjNum() && dest.GetArray()) {
      CPDF_Object* first = dest.GetArray()->GetElementValue(0);
      if (!first || !first->IsDictionary()) return false;
    }
    out->page = index + 1;
    // The top of the page is the answer for zoom modes without a top, for a null or absent top,
    // and when the page gives no matrix.
    out->y = 0;
    float top = 0;
    bool hasTop = false;
    switch (dest.GetZoomMode()) {
      case PDFZOOM_XYZ:
        // The parameters follow the mode name: XYZ has left, top, zoom, so top is number 1. FitH
        // and FitBH start with it, and FitR has left, bottom, right, top, which makes it number 3.
        hasTop = dest.GetParamCount() >= 2 && !dest.IsParamNull(1);
        if (hasTop) top = dest.GetParam(1);
        break;
      case PDFZOOM_FITHORZ:
      case PDFZOOM_FITBHORZ:
        hasTop = dest.GetParamCount() >= 1 && !dest.IsParamNull(0);
        if (hasTop) top = dest.GetParam(0);
        break;
      case PDFZOOM_FITRECT:
        hasTop = dest.GetParamCount() >= 4;
        if (hasTop) top = dest.GetParam(3);
        break;
      default:
        break;
    }
    CFX_Matrix m;
    if (hasTop && PageMatrix(index, &m)) {
      float x = 0, y = top;
      // On an unrotated page 792 points high with its origin at 0, a top of 700 becomes y = 92.
      m.TransformPoint(x, y);
      out->y = static_cast<int>(std::lround(y));
    }
    return true;
  }

  // Reads both places where a PDF can define names: the "Dests" name tree, then the older
  // dictionary of that name in the catalog.
  void CollectNamedDests() {
    CPDF_NameTree tree(doc_, "Dests");
    for (const auto& [key, value] : tree.GetAll()) AddNamedDest(key, value);
    if (CPDF_Dictionary* root = doc_->GetRoot()) {
      if (CPDF_Dictionary* dests = root->GetDict("Dests")) {
        for (const CFX_ByteString& key : dests->GetKeys()) AddNamedDest(key, dests->GetElementValue(key.AsStringView()));
      }
    }
  }

  void AddNamedDest(const CFX_ByteString& key, CPDF_Object* value) {
    if (!value) return;
    CPDF_Object* direct = value->GetDirect();
    // A named destination may be a dictionary that holds the real array under "D"; from here on
    // both forms are handled as the array.
    if (direct && direct->IsDictionary()) direct = direct->AsDictionary()->GetElementValue("D");
    if (!direct || !direct->IsArray()) return;
    MapDest dest;
    if (!DestPosition(CPDF_Dest(direct), &dest)) return;
    const std::u16string name = DecodeKey(key);
    if (name.empty()) return;
    data_->dests.emplace(name, dest);
    // Keyed by the raw bytes, since NameForDest looks up the undecoded name, and holding the
    // decoded text under which the destination is handed over.
    known_[std::string(key.AsStringView())] = name;
  }

  // The name a destination is handed over under: its own name when the
  // document defines it, else a name made for its target. Empty when the
  // destination leads nowhere in this document.
  std::u16string NameForDest(const CPDF_Dest& dest) {
    if (!dest.GetObject()) return {};
    if (dest.IsNamed()) {
      const CFX_ByteString name = dest.GetRemoteName();
      auto found = known_.find(std::string(name.AsStringView()));
      if (found != known_.end()) return found->second;
      // The name was not registered by CollectNamedDests, so the document is asked directly; an
      // array found this way goes out under a made name.
      CPDF_Array* array = CPDF_NameTree::LookupNamedDest(doc_, name);
      return array ? MadeName(CPDF_Dest(array)) : std::u16string();
    }
    return MadeName(dest);
  }

  // Registers the position under a fresh name at each call, so two links to the same spot get two
  // names. Nothing is registered for a target outside the document.
  std::u16string MadeName(const CPDF_Dest& dest) {
    MapDest position;
    if (!DestPosition(dest, &position)) return {};
    std::u16string name;
    // The document may define such a name itself: if "goto.1" is taken, the loop moves on to
    // "goto.2". The counter is kept between calls, so numbers already tried are not tried again.
    do {
      name = u"goto." + Utf8ToUtf16(std::to_string(++made_));
    } while (data_->dests.count(name));
    data_->dests.emplace(name, position);
    return name;
  }

  // The destination of an outline item or a link: Dest, or the GoTo action.
  std::u16string TargetName(CPDF_Dictionary* dict) {
    // "Dest" takes precedence: when it is present, the action is not looked at, even if the
    // destination leads nowhere.
    if (CPDF_Object* dest = dict->GetElementValue("Dest")) return NameForDest(CPDF_Dest(dest));
    CPDF_Action action(dict->GetDict("A"));
    if (action && action.GetType() == CPDF_Action::GoTo) return NameForDest(action.GetDest());
    return {};
  }

  // Flattens the outline tree into a vector in which items refer to each other by index. Each item
  // is followed by its descendants: A with child A1, then B, become entries 1, 2 and 3; the root's
  // first is 1 and last is 3, A's next is 3 and B's prev is 1.
  void CollectOutline() {
    CPDF_BookmarkTree tree(doc_);
    if (!tree.GetOutlines()) return;
    std::vector<MapOutline>& items = data_->outlines;
    // Entry 0 stands for the root, the parent of the top-level items. It counts towards the limit,
    // which leaves room for 99999 real items.
    items.push_back(MapOutline());
    std::set<CPDF_Dictionary*> seen;
    std::function<void(const CPDF_Bookmark&, int, int)> walk = [&](const CPDF_Bookmark& parent,
                                                                  int parentIndex, int depth) {
      if (depth > kMaxOutlineDepth) return;
      std::vector<int> children;
      for (const CPDF_Bookmark& child : tree.GetChildren(parent)) {
        // A dictionary met a second time ends this list of siblings, so an outline that loops back
        // on itself still terminates.
        if (items.size() >= kMaxOutlineItems || !seen.insert(child.GetDict()).second) break;
        MapOutline item;
        item.title = Widen(child.GetTitle());
        item.dest = TargetName(child.GetDict());
        item.parent = parentIndex;
        // Indexes are kept rather than references, because the recursive walk appends to the same
        // vector and may move its storage.
        const int index = static_cast<int>(items.size());
        items.push_back(std::move(item));
        children.push_back(index);
        walk(child, index, depth + 1);
      }
      if (children.empty()) return;
      items[parentIndex].first = children.front();
      items[parentIndex].last = children.back();
      for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) items[children[i]].prev = children[i - 1];
        if (i + 1 < children.size()) items[children[i]].next = children[i + 1];
      }
    };
    walk(CPDF_Bookmark(), 0, 0);
    // With just the root left there is no outline to hand over.
    if (items.size() == 1) items.clear();
  }

  void CollectPageLinks(int index) {
    CPDF_Dictionary* page = doc_->GetPage(index);
    CPDF_Array* annots = page ? page->GetArray("Annots") : nullptr;
    if (!annots) return;
    CFX_Matrix m;
    // Without a matrix the rectangles cannot be converted, so the page's links are left out.
    if (!PageMatrix(index, &m)) return;
    for (DWORD i = 0; i < annots->GetCount(); ++i) {
      CPDF_Dictionary* annot = annots->GetDict(i);
      if (!annot || annot->GetString("Subtype") != "Link") continue;
      MapLink link;
      link.page = index + 1;
      CPDF_Action action(annot->GetDict("A"));
      // A "Dest" key decides the kind before any action is considered, matching the precedence in
      // TargetName.
      if (annot->KeyExist("Dest") || (action && action.GetType() == CPDF_Action::GoTo)) {
        link.kind = 0;
        link.target = TargetName(annot);
      } else if (action && action.GetType() == CPDF_Action::URI) {
        link.kind = 2;
        const CFX_ByteString uri = action.GetURI(doc_);
        link.target = Utf8ToUtf16(std::string(uri.AsStringView()));
      } else if (action && action.GetType() == CPDF_Action::Named) {
        link.kind = 3;
        link.target = DecodeKey(action.GetNamedAction());
      } else if (action && action.GetType() == CPDF_Action::Launch) {
        link.kind = 1;
        link.target = Widen(action.GetFilePath());
      } else {
        continue;
      }
      // This also drops internal links whose destination does not resolve to a page of this
      // document.
      if (link.target.empty()) continue;
      CFX_FloatRect rect = annot->GetRect("Rect");
      float left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
      // On an unrotated page 792 points high with its origin at 0, a rectangle from 700 up to 720
      // ends with top 72 and bottom 92.
      m.TransformRect(left, right, top, bottom);
      // Device space runs downward: top is the smaller value.
      link.left = static_cast<int>(std::lround(std::min(left, right)));
      link.right = static_cast<int>(std::lround(std::max(left, right)));
      link.top = static_cast<int>(std::lround(std::min(top, bottom)));
      link.bottom = static_cast<int>(std::lround(std::max(top, bottom)));
      data_->links.emplace(link.page, std::move(link));
    }
  }

  // Both pointers are borrowed and must outlive the collector.
  CPDF_Document* doc_;
  MapData* data_;
  int pageCount_ = 0;
  int made_ = 0;
  std::map<int, CFX_Matrix> matrices_;
  std::map<std::string, std::u16string> known_;
};

}  // namespace

MapData CollectDocumentLinks(CPDF_Document* doc, const std::u16string& outputPath) {
  MapData data;
  // A null document still yields a result, with the output path filled in and nothing collected.
  if (doc) LinkCollector(doc, &data).Run();
  data.outputPath = outputPath;
  return data;
}

bool PublishedMapData::Publish(const MapData& data, std::string* error) {
  if (!lock_.Acquire(kMapDataName)) {
    if (error)
      *error = "the printer's hand-over lock cannot be had" +
               (lock_.GetError().empty() ? std::string() : ": " + lock_.GetError());
    // An Acquire that fails without an error text does not count as a refusal.
    lockRefused_ = !lock_.GetError().empty();
    return false;
  }
  const std::vector<uint8_t> bytes = SerializeMapData(data);
  // A mapping left by a converter that ended without closing it is stale:
  // the lock says no other converter is running.
  if (!mapping_.Create(kMapDataName, bytes.size(), true)) {
    if (error) *error = "the map data cannot be made";
    // Each failure past this point gives the lock back, so a failed publication does not hold up
    // the user's other jobs.
    lock_.Release();
    return false;
  }
  // The view ends with this call, while the member mapping_ stays open and keeps the data
  // available until EndHandOver or destruction.
  std::unique_ptr<MappedView> view = mapping_.MapView(NamedFileMapping::Access::ReadWrite);
  if (!view || !view->Write(0, bytes.data(), bytes.size())) {
    if (error) *error = "the map data cannot be written";
    mapping_.Close();
    lock_.Release();
    return false;
  }
  return true;
}

// The mapping is closed while the lock is still held; the other way round, the next converter
// could take the lock and meet this mapping under the same name.
void PublishedMapData::EndHandOver() {
  mapping_.Close();
  lock_.Release();
}

// Has to be asked before EndHandOver, since a closed mapping reports false. A view that cannot be
// made or read also counts as not taken.
bool PublishedMapData::WasTaken() const {
  if (!mapping_.IsOpen()) return false;
  std::unique_ptr<MappedView> view = mapping_.MapView(NamedFileMapping::Access::ReadOnly);
  int busy = 0;
  // The busy flag is the 32-bit integer at byte offset 12 of the mapped data.
  return view && view->ReadInt32(12, &busy) && busy != 0;
}

}  // namespace platform
