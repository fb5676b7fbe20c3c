// The Document members getPrintParams and print: positional arguments, a
// plain object of named settings or a PrintParams object become settings
// of the active view's print job. Printing without the Print dialog asks
// the user first; a page range prints those pages.

#include <algorithm>
#include <climits>

#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_PrintMgr.h"
#include "js/document/CJS_Document.h"
#include "js/document/CJS_PrintParams.h"
#include "js/document/script_arrays.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"

using jsarrays::PropertyOf;

namespace {

// Job range kind of pages first to last (one-based).
constexpr int kRangeFirstToLast = 3;

struct PrintSettings {
  bool bUI = true;
  int nStart = -1;  // one-based; -1 when not given
  int nEnd = -1;
  bool bReverse = false;
  bool bAnnotations = true;
  bool bObjectForm = false;
};

// What a quiet print goes to, as its question names it: the printer the job
// prints on (the one the script named, else the job's own), never the
// document.
CFX_WideString QuietPrintTarget(IReader_PrintMgr* pJob, const CFX_WideString& printer) {
  CFX_WideString name = printer;
  if (name.IsEmpty() && pJob)
    pJob->GetPrinterName(name);
  return name.IsEmpty() ? CFX_WideString(u"(the default printer)") : name;
}

// A 0-based page number as a 1-based one; the last integer stays the last
// (it is capped at the page count later) instead of wrapping to a negative.
int OneBased(const CJS_Value& value) {
  const int page = value.ToInt();
  return page == INT_MAX ? INT_MAX : page + 1;
}

}  // namespace

bool Document::getPrintParams(JSCallArguments& args, CFX_WideString&) {
  PrintParams* pParams = JSNewOwnedObject<CJS_PrintParams, PrintParams>(
      GetRuntime(), this, "PrintParams", args.Return());
  return pParams != nullptr;
}

bool Document::print(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled()) return true;
  if (!m_pDocument) return false;
  int count = args.GetLength();
  const CJS_Value first = args.Get(0);
  if (count == 1 && !first.IsBoolean() && !first.IsObject()) return false;
  const int pages = m_pDocument->GetPageCount();
  auto* pParams =
      count == 1 && first.IsObject()
          ? static_cast<CJS_PrintParams*>(args.GetWrapper(0, &CJS_PrintParams::GetClass()))
          : nullptr;
  if (pParams) {
    auto* pEmbed = static_cast<PrintParams*>(pParams->GetEmbedObject());
    int level = pEmbed ? pEmbed->GetInteractive() : 0;
    int subset = -3;
    CFX_WideString printer;
    const CJS_Value firstPage = PropertyOf(first, "firstPage"),
                    lastPage = PropertyOf(first, "lastPage");
    int f = firstPage.IsNumber() ? OneBased(firstPage) : 1;
    int l = lastPage.IsNumber() ? OneBased(lastPage) : -1;
    if (f < 0 || f > pages) f = 1;
    l = l < f ? pages : std::min(l, pages);
    const CJS_Value interactive = PropertyOf(first, "interactive"),
                    subsetValue = PropertyOf(first, "subset");
    if (interactive.IsNumber()) level = interactive.ToInt();
    if (subsetValue.IsNumber()) subset = subsetValue.ToInt();
    const CJS_Value printerName = PropertyOf(first, "printerName");
    if (printerName.IsString()) printer = printerName.ToWideString();
    const bool bQuiet = level == 1 || level == 2;
    IReader_PrintMgr* pJob = m_pDocument->GetPrinterMgr();
    if (!pJob) return false;
    if (bQuiet &&
        !CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kQuietPrint, QuietPrintTarget(pJob, printer))) {
      m_pDocument->ReleaseObject(pJob);
      return true;
    }
    pJob->SetPageRange(kRangeFirstToLast, f, l);
    pJob->SetQuiet(bQuiet ? 1 : 0);
    pJob->SetSubset(subset == -5 ? 2 : subset == -4 ? 1 : 0);
    if (!printer.IsEmpty()) pJob->SetPrinterName(printer);
    pJob->SetCopies(1);
    pJob->Print();
    m_pDocument->ReleaseObject(pJob);
    return true;
  }

  PrintSettings settings;
  auto readBool = [](const CJS_Value& value, bool& out) {
    if (value.IsBoolean()) out = value.ToBool();
  };
  auto readPage = [](const CJS_Value& value, int& out) {
    if (value.IsNumber()) out = OneBased(value);
  };
  if (count == 1 && first.IsObject()) {
    settings.bObjectForm = true;
    readBool(PropertyOf(first, "bUI"), settings.bUI);
    readPage(PropertyOf(first, "nStart"), settings.nStart);
    readPage(PropertyOf(first, "nEnd"), settings.nEnd);
    readBool(PropertyOf(first, "bReverse"), settings.bReverse);
    readBool(PropertyOf(first, "bAnnotations"), settings.bAnnotations);
  } else {
    if (count > 10) count = 0;
    if (count > 0) readBool(args.Get(0), settings.bUI);
    if (count > 1) readPage(args.Get(1), settings.nStart);
    if (count > 2) readPage(args.Get(2), settings.nEnd);
    if (count > 6) readBool(args.Get(6), settings.bReverse);
    if (count > 7) readBool(args.Get(7), settings.bAnnotations);
  }
  int s = settings.nStart <= -1 ? -1 : settings.nStart;
  int e = settings.nEnd <= -1 ? -1 : settings.nEnd;
  bool bUI = settings.bUI;
  if (s >= 0) {
    if (e >= 0)
      bUI = false;
    else
      e = s;
  } else if (e >= 0) {
    s = 1;
  }
  s = std::min(s, pages);
  e = std::min(e, pages);
  IReader_PrintMgr* pJob = m_pDocument->GetPrinterMgr();
  if (!pJob) return false;
  if (!bUI &&
      !CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kQuietPrint, QuietPrintTarget(pJob, CFX_WideString()))) {
    m_pDocument->ReleaseObject(pJob);
    return true;
  }
  if (s >= 0 && e >= 0)
    pJob->SetPageRange(kRangeFirstToLast, s, e);
  else
    pJob->SetPageRange(0, 0, 0);
  pJob->SetQuiet(bUI ? 0 : 1);
  pJob->SetReversePages(settings.bReverse ? 1 : 0);
  if (settings.bObjectForm) pJob->SetCopies(1);
  pJob->SetPrintWhat(settings.bAnnotations ? 1 : 0);
  pJob->Print();
  m_pDocument->ReleaseObject(pJob);
  return true;
}
