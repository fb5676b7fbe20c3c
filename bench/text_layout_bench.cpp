// Layout of a long rich text: a full rearrangement of 10,000 paragraphs
// (a million characters) against the rearrangement of one paragraph in
// the middle after an edit there, which must cost a small fraction of it.
// The same for an edit: typing one character with its repaint against a full
// Paint. And reading a megabyte of rich text against xmllint reading it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/pdf/CPDF_Document.h"
#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/CFX_RichTextXML.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Notify.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

namespace {

// Both fixtures append this many copies of a line of 100 characters and a line break, so the text
// holds 10,000 x 101 = 1,010,000 characters. The benchmarks take kParagraphs / 2, section 5000, as
// the middle.
constexpr int kParagraphs = 10000;

// Member order matters here: the map is given pointers to doc and font, and the provider one to
// the map, so reverse destruction takes down each user before what it uses. vt is a raw pointer,
// released in the destructor body while all of them still exist.
struct LongText {
  LongText() {
    doc.CreateNewDoc();
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    // A null face only skips the load; the rest of the set-up goes on.
    if (const FX_SystemFontFace* face = mapper->GetFace(mapper->FindFamilyFace("Liberation Sans", 0, 1)))
      font.LoadFile(CFX_ByteString(face->filePath), face->faceIndex);
    map = std::make_unique<CPWL_FontMap>(nullptr, &doc);
    map->InitSystemFonts();
    map->AddFontByFXFont(&font, "Liberation Sans", 0, 0);
    provider = std::make_unique<CFX_Edit_Provider>(map.get());
    vt = static_cast<CFX_VariableText*>(IFX_VariableText::NewVariableText());
    vt->SetProvider(provider.get());
    vt->SetPlateRect(CFX_FloatRect(0, 0, 400, 800));
    vt->SetFontSize(10);
    vt->SetMultiLine(1);
    vt->SetAutoReturn(1);
    vt->SetRichText(1);
    vt->GetIterator();
    vt->Initialize();
    CFX_WideString text;
    const CFX_WideString paragraph =
        u"The quick brown fox jumps over the lazy dog, then rests a while by the river bank near the old mill.\n";
    for (int i = 0; i < kParagraphs; ++i)
      text += paragraph;
    const CFVT_SecProps secProps(0, 0, 0, 1, 0);
    const CFVT_WordProps wordProps(0, 10);
    vt->SetText(text, 0, &secProps, &wordProps);
    // Lays the whole text out once during set-up, so that BM_RearrangePartAfterEdit starts from a
    // finished layout even when a filter runs it alone.
    vt->RearrangeAll();
  }
  ~LongText() { IFX_VariableText::DelVariableText(vt); }

  CPDF_Document doc;
  CFX_Font font;
  std::unique_ptr<CPWL_FontMap> map;
  std::unique_ptr<CFX_Edit_Provider> provider;
  CFX_VariableText* vt = nullptr;
};

// Built on the first call and kept until the process ends. Callers fetch it before their timing
// loop, which keeps the set-up out of the figures. Both rearrangement benchmarks share it, so each
// must leave the text as it found it.
LongText& Text() {
  static LongText* text = new LongText();
  return *text;
}

void BM_RearrangeAll(benchmark::State& state) {
  LongText& text = Text();
  for (auto _ : state)
    benchmark::DoNotOptimize(text.vt->RearrangeAll());
  // A plain counter, reported as it is and not divided by the iterations.
  state.counters["characters"] = text.vt->GetTotalWords();
}
BENCHMARK(BM_RearrangeAll)->Unit(benchmark::kMillisecond);

void BM_RearrangePartAfterEdit(benchmark::State& state) {
  LongText& text = Text();
  const CFVT_WordProps wordProps(0, 10);
  const CFVT_WordPlace head(kParagraphs / 2, 0, -1);
  // Worked out once, before the loop: every pass removes the letter it typed, so the range fits
  // the paragraph again when the next pass starts.
  const CFVT_WordRange paragraph(head, text.vt->GetSectionEndPlace(head));
  for (auto _ : state) {
    // Type a letter at the head of the middle paragraph, then take it away.
    const CFVT_WordPlace typed = text.vt->InsertWord(head, 'x', 0, &wordProps);
    benchmark::DoNotOptimize(text.vt->RearrangePart(paragraph));
    // InsertWord returned the place after the new letter, so the range from head to typed covers
    // just that letter.
    text.vt->DeleteWords(CFVT_WordRange(head, typed));
    // The second partial layout of the pass. The reported time therefore covers an insertion, a
    // deletion and two layouts, which matters when it is set against one RearrangeAll.
    benchmark::DoNotOptimize(text.vt->RearrangePart(paragraph));
  }
}
BENCHMARK(BM_RearrangePartAfterEdit)->Unit(benchmark::kMillisecond);

// An edit over the same text, shown in a plate that scrolls, with a sink
// that takes the repaint rectangles.
class CountingNotify : public IFX_Edit_Notify {
 public:
  // Counts and draws nothing, so the typing benchmark measures the edit's work and not a window's
  // painting.
  void IOnInvalidateRect(CFX_FloatRect* pRect) override { ++rects; }
  long rects = 0;
};

// The edit holds pointers to map and notify, so the destructor body deletes it before any member
// goes away.
struct LongEdit {
  LongEdit() {
    doc.CreateNewDoc();
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    if (const FX_SystemFontFace* face = mapper->GetFace(mapper->FindFamilyFace("Liberation Sans", 0, 1)))
      font.LoadFile(CFX_ByteString(face->filePath), face->faceIndex);
    map = std::make_unique<CPWL_FontMap>(nullptr, &doc);
    map->InitSystemFonts();
    map->AddFontByFXFont(&font, "Liberation Sans", 0, 0);
    edit = IFX_Edit::NewEdit();
    edit->SetFontMap(map.get(), 0);
    edit->SetFontSize(10, 0);
    edit->SetMultiLine(1, 0);
    edit->SetAutoReturn(1, 0);
    edit->SetAutoScroll(1, 0);
    edit->SetRichText(1, 0);
    edit->SetPlateRect(CFX_FloatRect(0, 0, 400, 800), 0);
    edit->Initialize();
    edit->SetNotify(&notify);
    CFX_WideString text;
    const CFX_WideString paragraph =
        u"The quick brown fox jumps over the lazy dog, then rests a while by the river bank near the old mill.\n";
    for (int i = 0; i < kParagraphs; ++i)
      text += paragraph;
    const CFVT_SecProps secProps(0, 0, 0, 1, 0);
    const CFVT_WordProps wordProps(0, 10);
    edit->SetText(text, 0, &secProps, &wordProps);
    const auto start = std::chrono::steady_clock::now();
    edit->Paint();
    // A single sample, taken on the first Paint after SetText. It is the divisor of
    // share_of_paint; BM_EditPaint does its own timing and leaves it alone.
    paintSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The caret in the middle paragraph, the view scrolled there.
    edit->SetCaret(edit->WordPlaceToWordIndex(CFVT_WordPlace(kParagraphs / 2, 0, 40)));
  }
  ~LongEdit() { IFX_Edit::DelEdit(edit); }

  CPDF_Document doc;
  CFX_Font font;
  std::unique_ptr<CPWL_FontMap> map;
  IFX_Edit* edit = nullptr;
  CountingNotify notify;
  double paintSeconds = 0;
};

LongEdit& Edit() {
  static LongEdit* edit = new LongEdit();
  return *edit;
}

void BM_EditPaint(benchmark::State& state) {
  LongEdit& e = Edit();
  for (auto _ : state)
    e.edit->Paint();
}
BENCHMARK(BM_EditPaint)->Unit(benchmark::kMillisecond);

void BM_EditTypeInTheMiddle(benchmark::State& state) {
  LongEdit& e = Edit();
  const CFVT_WordProps wordProps(0, 10);
  double typing = 0;
  int64_t count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Types at the caret, which the LongEdit constructor put in the middle paragraph.
    e.edit->InsertWord('x', 0, &wordProps);
    typing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++count;
    state.PauseTiming();
    // Undoes the insertion outside both clocks, so the text does not grow and every pass types at
    // the same place.
    e.edit->Backspace();
    state.ResumeTiming();
  }
  // Typing one character, repaint included, as a share of one full Paint.
  state.counters["share_of_paint"] = count ? typing / count / e.paintSeconds : 0;
}
BENCHMARK(BM_EditTypeInTheMiddle)->Unit(benchmark::kMicrosecond);

// About a megabyte of rich text: styled spans in many paragraphs.
const std::string& RichText() {
  static const std::string* xml = [] {
    auto* s = new std::string(
        "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
        "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" "
        "xfa:APIVersion=\"Acroform:2.7.0.0\" xfa:spec=\"2.1\">");
    // The size is tested before each append, so the result passes 1,000,000 bytes by less than one
    // paragraph plus the closing tag.
    while (s->size() < 1000000) {
      *s += "<p dir=\"ltr\"><span style=\"text-align:left;font-size:12pt;font-style:normal;"
            "font-weight:normal;color:#000000;font-family:Helvetica\">A paragraph of plain "
            "text&#x20;</span><span style=\"font-size:12pt;font-weight:bold;color:#FF0000;"
            "text-decoration:underline\">and a bold red part</span></p>";
    }
    *s += "</body>";
    return s;
  }();
  return *xml;
}

void BM_RichTextRead(benchmark::State& state) {
  // Converted before the loop, so decoding UTF-8 is not part of the reading time.
  const CFX_WideString xml = CFX_WideString::FromUTF8(RichText());
  double ours = 0;
  int64_t count = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // A new reader for each pass, so nothing parsed earlier is reused. It is destroyed after the
    // clock is read, so its clean-up counts in the benchmark's own time but not in ours.
    CFX_RichTextXML reader;
    reader.SetXML(xml, nullptr);
    benchmark::DoNotOptimize(reader.CountRuns());
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++count;
  }
  // xmllint reading the same string from a file, start-up included.
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("rich.xml");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint opens it.
  std::ofstream(path) << RichText();
  double theirs = 0;
  const int kRuns = 5;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fvtest::RunTool({"xmllint", "--noout", path});
    theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["bytes"] = static_cast<double>(RichText().size());
  // Mean against mean: 100 passes in 2 s are 0.02 s each, five xmllint runs in 0.125 s are 0.025 s
  // each, and the ratio is 0.8. Below 1 the reader is the faster.
  state.counters["ratio_to_xmllint"] = count ? (ours / count) / (theirs / kRuns) : 0;
}
BENCHMARK(BM_RichTextRead)->Unit(benchmark::kMillisecond);

}  // namespace
