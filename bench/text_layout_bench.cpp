// Layout of a long rich text: a full rearrangement of 10,000 paragraphs
// (a million characters) against the rearrangement of one paragraph in
// the middle after an edit there, which must cost a small fraction of it.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/pdf/CPDF_Document.h"
#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

constexpr int kParagraphs = 10000;

struct LongText {
  LongText() {
    doc.CreateNewDoc();
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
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
    vt->RearrangeAll();
  }
  ~LongText() { IFX_VariableText::DelVariableText(vt); }

  CPDF_Document doc;
  CFX_Font font;
  std::unique_ptr<CPWL_FontMap> map;
  std::unique_ptr<CFX_Edit_Provider> provider;
  CFX_VariableText* vt = nullptr;
};

LongText& Text() {
  static LongText* text = new LongText();
  return *text;
}

void BM_RearrangeAll(benchmark::State& state) {
  LongText& text = Text();
  for (auto _ : state)
    benchmark::DoNotOptimize(text.vt->RearrangeAll());
  state.counters["characters"] = text.vt->GetTotalWords();
}
BENCHMARK(BM_RearrangeAll)->Unit(benchmark::kMillisecond);

void BM_RearrangePartAfterEdit(benchmark::State& state) {
  LongText& text = Text();
  const CFVT_WordProps wordProps(0, 10);
  const CFVT_WordPlace head(kParagraphs / 2, 0, -1);
  const CFVT_WordRange paragraph(head, text.vt->GetSectionEndPlace(head));
  for (auto _ : state) {
    // Type a letter at the head of the middle paragraph, then take it away.
    const CFVT_WordPlace typed = text.vt->InsertWord(head, 'x', 0, &wordProps);
    benchmark::DoNotOptimize(text.vt->RearrangePart(paragraph));
    text.vt->DeleteWords(CFVT_WordRange(head, typed));
    benchmark::DoNotOptimize(text.vt->RearrangePart(paragraph));
  }
}
BENCHMARK(BM_RearrangePartAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace
