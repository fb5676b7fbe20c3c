// pdfprobe pages: page operations through the page organizer, each followed
// by a full save.
//   pdfprobe pages combine OUT.pdf IN.pdf...      every page of every input
//   pdfprobe pages split IN.pdf OUTPREFIX         one file per page, PREFIX-N.pdf
//   pdfprobe pages insert A.pdf B.pdf AT OUT.pdf  every page of B before page AT of A

#include "bench/probe/probe_pages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/core/CPE_PageOrganizerMgr.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"

namespace probe {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pdfprobe pages combine OUT.pdf IN.pdf... | split IN.pdf OUTPREFIX | insert A.pdf B.pdf AT OUT.pdf\n");
  return 1;
}

std::unique_ptr<CPDF_Parser> OpenPdf(const std::string& path) {
  auto parser = std::make_unique<CPDF_Parser>();
  if (parser->StartParse(path.c_str()) != 0 || !parser->GetDocument()) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return nullptr;
  }
  return parser;
}

bool SavePdf(CPDF_Document* pDoc, const std::string& path) {
  CPDF_Creator creator(pDoc);
  if (creator.Create(path.c_str()))
    return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

// Every page of the source before position `at` of the target.
bool ImportAll(CPDF_Document* pTarget, CPDF_Document* pSource, int at) {
  CPE_PageOrganizerMgr organizer(pTarget, nullptr);
  if (!organizer.Begin(pSource, 0))
    return false;
  const int count = pSource->GetPageCount();
  for (int i = 0; i < count; ++i) {
    if (!organizer.ImportPage(at + i, i))
      return false;
  }
  organizer.End();
  return true;
}

}  // namespace

int Pages(const std::vector<std::string>& args) {
  if (args.empty())
    return Usage();
  const auto start = std::chrono::steady_clock::now();
  const std::string& what = args[0];
  if (what == "combine" && args.size() >= 3) {
    CPDF_Document target;
    target.CreateNewDoc();
    for (size_t i = 2; i < args.size(); ++i) {
      auto source = OpenPdf(args[i]);
      if (!source || !ImportAll(&target, source->GetDocument(), target.GetPageCount()))
        return 1;
    }
    if (!SavePdf(&target, args[1]))
      return 1;
    std::printf("pages: %d\n", target.GetPageCount());
  } else if (what == "split" && args.size() == 3) {
    auto source = OpenPdf(args[1]);
    if (!source)
      return 1;
    CPDF_Document* pDoc = source->GetDocument();
    const int count = pDoc->GetPageCount();
    for (int i = 0; i < count; ++i) {
      CPDF_Document target;
      target.CreateNewDoc();
      CPE_PageOrganizerMgr organizer(pDoc, nullptr);
      if (!organizer.Begin(&target, 1) || !organizer.CopyPageOut(i))
        return 1;
      organizer.End();
      if (!SavePdf(&target, args[2] + "-" + std::to_string(i + 1) + ".pdf"))
        return 1;
    }
    std::printf("pages: %d\n", count);
  } else if (what == "insert" && args.size() == 5) {
    auto a = OpenPdf(args[1]);
    auto b = OpenPdf(args[2]);
    if (!a || !b || !ImportAll(a->GetDocument(), b->GetDocument(), std::atoi(args[3].c_str())) ||
        !SavePdf(a->GetDocument(), args[4]))
      return 1;
    std::printf("pages: %d\n", a->GetDocument()->GetPageCount());
  } else {
    return Usage();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("time: %.1f ms\n", ms);
  return 0;
}

}  // namespace probe
