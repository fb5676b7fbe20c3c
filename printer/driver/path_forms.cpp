// Outlines drawn more than once written once, as form XObjects.

#include "printer/driver/path_forms.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/ddi/engine_services.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"

namespace {

// How far (in sixteenths of a pixel) a point of one instance of an outline
// may lie from where another instance has it: each point and the first
// point are rounded to the fixed-point grid on their own.
constexpr LONG kTolerance = 1;
// Outlines are filed by the size of their box in cells of this many
// sixteenths; a lookup tries the cells of sizes within the tolerance.
constexpr LONG kCell = 8;
// Outlines compared at most in one cell, and points kept for comparing at
// most in one job (beyond them, new outlines are written inline only).
constexpr size_t kMaxCellOutlines = 32;
constexpr size_t kMaxKeptPoints = size_t{1} << 22;

struct Outline {
  std::vector<std::pair<FLONG, ULONG>> records;
  std::vector<POINTFIX> relative;  // the points less the first one
  std::string paint;
  double margin = 0;
  LONG left = 0, top = 0, right = 0, bottom = 0;  // box of `relative`
  int form = 0;                                   // its form's object number
  // Its first use on this page while it has no form: where its operators
  // lie in the page content, and the point they start at.
  bool waiting = false;
  size_t offset = 0, length = 0;
  POINTFIX origin = {0, 0};
};

class PathForms : public IFXC_DeferredObject {
 public:
  // The forms are written when first needed; nothing is left for the end.
  void WriteDeferred(CFXC_JobContext*) override {}

  std::vector<Outline> outlines;
  std::unordered_map<uint64_t, std::vector<size_t>> cells;
  size_t keptPoints = 0;
  int page = -1;
  std::vector<size_t> waiting;  // outlines with a first use on this page
  struct Patch {
    size_t offset, length;
    std::string text;
  };
  std::vector<Patch> patches;
  std::vector<int> pageForms;
  std::unordered_set<int> pageFormSet;
};

// The job's outlines: kept as its first deferred object, made on first use
// (and gone with the job's other deferred objects when it is reset).
PathForms* FormsOf(CFXC_JobContext* job) {
  if (!job->m_Deferred.empty())
    if (auto* forms = dynamic_cast<PathForms*>(job->m_Deferred.front().get())) return forms;
  auto made = std::make_unique<PathForms>();
  PathForms* forms = made.get();
  forms->page = job->GetPageCount();
  job->m_Deferred.insert(job->m_Deferred.begin(), std::move(made));
  return forms;
}

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

uint64_t ShapeHash(const PathPoints& path, const std::string& paint, double margin) {
  uint64_t h = 1469598103934665603ull;
  for (const auto& [flags, count] : path.records) h = Mix(h, (static_cast<uint64_t>(flags) << 32) | count);
  for (char c : paint) h = Mix(h, static_cast<unsigned char>(c));
  uint64_t bits = 0;
  std::memcpy(&bits, &margin, sizeof(bits));
  return Mix(h, bits);
}

uint64_t CellKey(uint64_t shape, LONG width, LONG height) {
  return Mix(Mix(shape, static_cast<uint64_t>(std::max<LONG>(width, 0) / kCell)),
             static_cast<uint64_t>(std::max<LONG>(height, 0) / kCell));
}

bool Matches(const Outline& outline, const PathPoints& path, const std::vector<POINTFIX>& relative,
             const std::string& paint, double margin) {
  if (outline.margin != margin || outline.paint != paint || outline.records != path.records ||
      outline.relative.size() != relative.size())
    return false;
  for (size_t i = 0; i < relative.size(); ++i) {
    if (std::abs(outline.relative[i].x - relative[i].x) > kTolerance ||
        std::abs(outline.relative[i].y - relative[i].y) > kTolerance)
      return false;
  }
  return true;
}

std::string Stream(double v) { return FormatStreamNumber(v); }

// The operators that paint the outline's form at `origin` (device).
std::string UseText(CFXC_JobContext* job, int form, const POINTFIX& origin) {
  double x = origin.x * 0.0625, y = origin.y * 0.0625;
  DeviceToPage(job, x, y);
  return "q 1 0 0 1 " + Stream(x) + " " + Stream(y) + " cm /Fm" + std::to_string(form) + " Do Q ";
}

// Writes the outline's form: its points relative to the first one, in page
// units, painted as the outline is.
int WriteForm(CFXC_JobContext* job, const Outline& outline) {
  const double s = job->m_dFactor;
  PathPoints relative;
  relative.records = outline.records;
  relative.points = outline.relative;
  const std::string content =
      PathOperators(relative, [s](const POINTFIX& p) {
        return Stream(p.x * 0.0625 * s) + " " + Stream(-p.y * 0.0625 * s);
      }) +
      outline.paint;
  // The box holds the paint with a point to spare (page y grows upwards).
  const double reach = outline.margin + 1;
  const std::string box = "[" + Stream(outline.left * 0.0625 * s - reach) + " " +
                          Stream(-outline.bottom * 0.0625 * s - reach) + " " +
                          Stream(outline.right * 0.0625 * s + reach) + " " +
                          Stream(-outline.top * 0.0625 * s + reach) + "]";
  CFXC_Stream form;
  SetLiteral(&form.m_Dict, "/Type", "/XObject");
  SetLiteral(&form.m_Dict, "/Subtype", "/Form");
  SetLiteral(&form.m_Dict, "/BBox", CFX_ByteString(box));
  std::string packed = DeflateBytes(content);
  if (!packed.empty() && packed.size() < content.size()) {
    SetLiteral(&form.m_Dict, "/Filter", "/FlateDecode");
    form.m_Data = std::move(packed);
  } else {
    form.m_Data = content;
  }
  const int objnum = job->NextObjectNumber();
  job->WriteObject(objnum, &form);
  return objnum;
}

void UseForm(PathForms* forms, int form) {
  if (forms->pageFormSet.insert(form).second) forms->pageForms.push_back(form);
}

}  // namespace

void ReadPathPoints(PATHOBJ* ppo, PathPoints* path) {
  path->records.clear();
  path->points.clear();
  if (!ppo) return;
  PATHOBJ_vEnumStart(ppo);
  BOOL more = TRUE;
  while (more) {
    PATHDATA data = {};
    more = PATHOBJ_bEnum(ppo, &data);
    const ULONG count = data.pptfx ? data.count : 0;
    if (count == 0) continue;
    path->records.emplace_back(data.flags & (PD_BEGINSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS), count);
    path->points.insert(path->points.end(), data.pptfx, data.pptfx + count);
  }
}

void WritePathOnce(CFXC_JobContext* job, std::string& stream, const PathPoints& path,
                   const std::string& paint, double margin) {
  auto inline_text = [job](const PathPoints& p) {
    return PathOperators(p, [job](const POINTFIX& q) {
      double x = q.x * 0.0625, y = q.y * 0.0625;
      DeviceToPage(job, x, y);
      return Stream(x) + " " + Stream(y);
    });
  };
  // Only what paints, and only into the page content whose offsets the
  // page's end patches.
  // Inside a transparency group or a pattern cell the content is the
  // group's or the cell's, not the page's.
  if (path.points.size() < FXC_MIN_FORM_POINTS || paint == "n " || &stream != &job->GetPageContent() ||
      job->InGroup() || job->InPatternCell()) {
    stream += inline_text(path);
    stream += paint;
    return;
  }
  PathForms* forms = FormsOf(job);
  const POINTFIX origin = path.points.front();
  std::vector<POINTFIX> relative;
  relative.reserve(path.points.size());
  LONG left = 0, top = 0, right = 0, bottom = 0;
  for (const POINTFIX& p : path.points) {
    const POINTFIX r = {p.x - origin.x, p.y - origin.y};
    left = std::min(left, r.x);
    right = std::max(right, r.x);
    top = std::min(top, r.y);
    bottom = std::max(bottom, r.y);
    relative.push_back(r);
  }
  const LONG width = right - left, height = bottom - top;
  const uint64_t shape = ShapeHash(path, paint, margin);
  Outline* found = nullptr;
  std::vector<uint64_t> tried;
  for (LONG w : {width - kTolerance, width + kTolerance}) {
    for (LONG h : {height - kTolerance, height + kTolerance}) {
      const uint64_t key = CellKey(shape, w, h);
      if (std::find(tried.begin(), tried.end(), key) != tried.end()) continue;
      tried.push_back(key);
      auto cell = forms->cells.find(key);
      if (cell == forms->cells.end()) continue;
      for (size_t index : cell->second) {
        if (Matches(forms->outlines[index], path, relative, paint, margin)) {
          found = &forms->outlines[index];
          break;
        }
      }
      if (found) break;
    }
    if (found) break;
  }
  if (found) {
    // A second use: the outline gets its form, and its first use on this
    // page (if any) becomes a use of it when the page ends.
    if (!found->form) {
      found->form = WriteForm(job, *found);
      if (found->waiting) {
        forms->patches.push_back({found->offset, found->length, UseText(job, found->form, found->origin)});
        found->waiting = false;
      }
    }
    UseForm(forms, found->form);
    stream += UseText(job, found->form, origin);
    return;
  }
  const size_t offset = stream.size();
  stream += inline_text(path);
  stream += paint;
  const uint64_t key = CellKey(shape, width, height);
  std::vector<size_t>& cell = forms->cells[key];
  if (cell.size() >= kMaxCellOutlines || forms->keptPoints + relative.size() > kMaxKeptPoints) return;
  Outline outline;
  outline.records = path.records;
  outline.relative = std::move(relative);
  outline.paint = paint;
  outline.margin = margin;
  outline.left = left;
  outline.top = top;
  outline.right = right;
  outline.bottom = bottom;
  outline.waiting = true;
  outline.offset = offset;
  outline.length = stream.size() - offset;
  outline.origin = origin;
  forms->keptPoints += outline.relative.size();
  cell.push_back(forms->outlines.size());
  forms->waiting.push_back(forms->outlines.size());
  forms->outlines.push_back(std::move(outline));
}

void StartPathFormsPage(CFXC_JobContext* job) {
  if (job->m_Deferred.empty()) return;
  auto* forms = dynamic_cast<PathForms*>(job->m_Deferred.front().get());
  if (!forms) return;
  for (size_t index : forms->waiting) forms->outlines[index].waiting = false;
  forms->waiting.clear();
  forms->patches.clear();
  forms->pageForms.clear();
  forms->pageFormSet.clear();
  forms->page = job->GetPageCount();
}

void FinishPathFormsPage(CFXC_JobContext* job, std::string& content, std::string& xobjects) {
  if (job->m_Deferred.empty()) return;
  auto* forms = dynamic_cast<PathForms*>(job->m_Deferred.front().get());
  if (!forms) return;
  if (!forms->patches.empty()) {
    std::sort(forms->patches.begin(), forms->patches.end(),
              [](const PathForms::Patch& a, const PathForms::Patch& b) { return a.offset < b.offset; });
    std::string patched;
    patched.reserve(content.size());
    size_t at = 0;
    for (const PathForms::Patch& patch : forms->patches) {
      if (patch.offset < at || patch.offset + patch.length > content.size()) continue;
      patched.append(content, at, patch.offset - at);
      patched += patch.text;
      at = patch.offset + patch.length;
    }
    patched.append(content, at, std::string::npos);
    content.swap(patched);
  }
  for (int form : forms->pageForms) xobjects += "/Fm" + std::to_string(form) + " " + std::to_string(form) + " 0 R ";
  StartPathFormsPage(job);
}
