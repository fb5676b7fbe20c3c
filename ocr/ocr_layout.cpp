// Layout recognition: the walk of the engine's recognised layout into the
// caller's page list, and the accessors of that list.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ocr/OCRContext.h"
#include "ocr/OCRPage.h"
#include "ocr/ocr_errors.h"
#include "ocr/ocr_functions.h"

namespace {

using platform::ComPtr;

// Confidences of one character, from its first recognition variant.
void AddCharConfidence(std::vector<int32_t>* confidences, ICharParams* pCharParams) {
  try {
    ComPtr<ICharacterRecognitionVariants> pCharRecognitionVars;
    CHECK_ABBYY(u"pCharParams->get_CharacterRecognitionVariants(&pCharRecognitionVars)",
                pCharParams->get_CharacterRecognitionVariants(pCharRecognitionVars.GetBuffer()));
    int32_t count = 0;
    if (pCharRecognitionVars) pCharRecognitionVars->get_Count(&count);
    if (count <= 0) return;
    ComPtr<ICharacterRecognitionVariant> pCharRecognitionVar;
    CHECK_ABBYY(u"pCharRecognitionVars->get_Element(0, &pCharRecognitionVar)",
                pCharRecognitionVars->get_Element(0, pCharRecognitionVar.GetBuffer()));
    if (!pCharRecognitionVar) return;
    int32_t confidence = 0;
    CHECK_ABBYY(u"pCharRecognitionVar->get_CharConfidence(&confidence)",
                pCharRecognitionVar->get_CharConfidence(&confidence));
    confidences->push_back(confidence);
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
}

void AppendBox(ICharParams* params, std::vector<int32_t>* xs, std::vector<int32_t>* ys, bool check) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (check) {
    CHECK_ABBYY(u"pCharParams->get_Top(&top)", params->get_Top(&top));
    CHECK_ABBYY(u"pCharParams->get_Bottom(&bottom)", params->get_Bottom(&bottom));
    CHECK_ABBYY(u"pCharParams->get_Left(&left)", params->get_Left(&left));
    CHECK_ABBYY(u"pCharParams->get_Right(&right)", params->get_Right(&right));
  } else {
    params->get_Left(&left);
    params->get_Right(&right);
    params->get_Top(&top);
    params->get_Bottom(&bottom);
  }
  xs->push_back(left);
  xs->push_back(right);
  ys->push_back(top);
  ys->push_back(bottom);
}

// Smallest and largest value after dropping zeros (a coordinate of 0 counts
// as missing); both 0 when nothing is left.
void Span(std::vector<int32_t> values, int32_t* low, int32_t* high) {
  values.erase(std::remove(values.begin(), values.end(), 0), values.end());
  if (values.empty()) {
    *low = *high = 0;
    return;
  }
  *low = *std::min_element(values.begin(), values.end());
  *high = *std::max_element(values.begin(), values.end());
}

int32_t Corrected(int32_t value, float factor) { return static_cast<int32_t>(static_cast<float>(value) * factor + 0.5f); }

void BuildParagraphWords(const FXImage* image, IParagraph* paragraph, ITextOrientation* textOrientation,
                         OCRPageList* list) {
  // Bitmaps with unequal resolutions: the engine worked on square pixels at
  // the larger one; scale the other axis back.
  const int32_t h = image->horizontalDPI, v = image->verticalDPI;
  const int mode = h == v ? 0 : (h > v ? 1 : 2);  // 1 vertical, 2 horizontal correction
  const float factor = h > v ? static_cast<float>(v) / static_cast<float>(h)
                             : (h < v ? static_cast<float>(h) / static_cast<float>(v) : 1.0f);
  OCRPage& page = list->back();
  try {
    int32_t charLen = 0;
    CHECK_ABBYY(u"paragraph->get_Length(&charLen)", paragraph->get_Length(&charLen));
    ComPtr<IWords> words;
    CHECK_ABBYY(u"paragraph->get_Words(&words)", paragraph->get_Words(words.GetBuffer()));
    RotationTypeEnum rotation = RT_NoRotation;
    textOrientation->get_RotationType(&rotation);
    ComPtr<ICharParams> pCharParams;
    CHECK_ABBYY(u"g_pContext->Engine->CreateCharParams(&pCharParams)",
                g_pContext->Engine->CreateCharParams(pCharParams.GetBuffer()));
    WordUnit unit;
    int32_t allWordsCountInParagraph = 0;
    CHECK_ABBYY(u"words->get_Count(&allWordsCountInParagraph)", words->get_Count(&allWordsCountInParagraph));
    int32_t FirstCharPosInParagraph = -1;
    for (int32_t index = 0; index < allWordsCountInParagraph; ++index) {
      ComPtr<IWord> word;
      CHECK_ABBYY(u"words->Item(index, &word)", words->Item(index, word.GetBuffer()));
      platform::BStr text;
      CHECK_ABBYY(u"word->get_Text(&text)", word->get_Text(text.GetBuffer()));
      unit.text = std::u16string(text.view());
      unit.orientation = rotation != 2 ? 1 : 0;
      word->get_FirstSymbolPosition(&FirstCharPosInParagraph);
      const int32_t len = static_cast<int32_t>(unit.text.size());
      if (rotation == 2) continue;

      std::vector<int32_t> confidences, xs, ys;
      CHECK_ABBYY(u"paragraph->GetCharParams(FirstCharPosInParagraph, pCharParams)",
                  paragraph->GetCharParams(FirstCharPosInParagraph, pCharParams.get()));
      AddCharConfidence(&confidences, pCharParams.get());
      AppendBox(pCharParams.get(), &xs, &ys, false);

      VARIANT_BOOL bSmallCaps = VARIANT_FALSE;
      CHECK_ABBYY(u"pCharParams->get_IsSmallCaps(&bSmallCaps)", pCharParams->get_IsSmallCaps(&bSmallCaps));
      if (bSmallCaps) {
        for (char16_t& c : unit.text)
          if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      }
      int32_t lanId = 0, LCD = 0;
      CHECK_ABBYY(u"pCharParams->get_LanguageId(&lanId)", pCharParams->get_LanguageId(&lanId));
      CHECK_ABBYY(u"g_pContext->Engine->ConvertLanguageIdToLCID(lanId, &LCD)",
                  g_pContext->Engine->ConvertLanguageIdToLCID(lanId, &LCD));

      const int32_t upperLimit = FirstCharPosInParagraph + len - 1;
      if (upperLimit > charLen) continue;
      for (int32_t charInx = FirstCharPosInParagraph + 1; charInx <= upperLimit - 1; ++charInx) {
        CHECK_ABBYY(u"paragraph->GetCharParams(charInx, pCharParams)",
                    paragraph->GetCharParams(charInx, pCharParams.get()));
        AddCharConfidence(&confidences, pCharParams.get());
        AppendBox(pCharParams.get(), &xs, &ys, true);
      }
      CHECK_ABBYY(u"paragraph->GetCharParams(upperLimit, pCharParams)",
                  paragraph->GetCharParams(upperLimit, pCharParams.get()));
      AddCharConfidence(&confidences, pCharParams.get());
      int32_t lFontSize = -1;
      CHECK_ABBYY(u"pCharParams->get_FontSize(&lFontSize)", pCharParams->get_FontSize(&lFontSize));
      unit.fontSize = lFontSize / 20.0;
      platform::BStr fontName;
      CHECK_ABBYY(u"pCharParams->get_FontName(&fontName)", pCharParams->get_FontName(fontName.GetBuffer()));
      unit.fontName = std::u16string(fontName.view());
      AppendBox(pCharParams.get(), &xs, &ys, true);

      int32_t charset = 0;
      unit.charset = TranslateLocaleCharset(LCD, &charset) ? charset : 0;

      Span(ys, &unit.rect[1], &unit.rect[3]);
      Span(xs, &unit.rect[0], &unit.rect[2]);
      if (mode == 1) {
        unit.rect[1] = Corrected(unit.rect[1], factor);
        unit.rect[3] = Corrected(unit.rect[3], factor);
      } else if (mode == 2) {
        unit.rect[0] = Corrected(unit.rect[0], factor);
        unit.rect[2] = Corrected(unit.rect[2], factor);
      }
      // A word without any confidence cannot be vouched for.
      if (confidences.empty()) {
        unit.uncertain = 1;
      } else {
        uint32_t sum = 0;
        for (int32_t c : confidences) sum += static_cast<uint32_t>(c);
        unit.uncertain = sum / static_cast<uint32_t>(confidences.size()) < 60 ? 1 : 0;
      }
      page.words.push_back(unit);
    }
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
}

void CollectBlock(const FXImage* image, IBlock* block, OCRPageList* list);

void CollectTextBlock(const FXImage* image, ITextBlock* textBlockProperties, OCRPageList* list) {
  try {
    ComPtr<IText> text;
    CHECK_ABBYY(u"textBlockProperties->get_Text(&text)", textBlockProperties->get_Text(text.GetBuffer()));
    ComPtr<ITextOrientation> textOrientation;
    CHECK_ABBYY(u"text->get_TextOrientation(&textOrientation)", text->get_TextOrientation(textOrientation.GetBuffer()));
    ComPtr<IParagraphs> paragraphs;
    CHECK_ABBYY(u"text->get_Paragraphs(&paragraphs)", text->get_Paragraphs(paragraphs.GetBuffer()));
    int32_t paragraphsCount = 0;
    CHECK_ABBYY(u"paragraphs->get_Count(&paragraphsCount)", paragraphs->get_Count(&paragraphsCount));
    for (int32_t index = 0; index < paragraphsCount; ++index) {
      ComPtr<IParagraph> paragraph;
      CHECK_ABBYY(u"paragraphs->Item(index, &paragraph)", paragraphs->Item(index, paragraph.GetBuffer()));
      list->back().paragraphs.push_back(ParagraphEntry{paragraph, textOrientation});
    }
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
}

void CollectTableBlock(const FXImage* image, ITableBlock* tableBlockProperties, OCRPageList* list) {
  try {
    ComPtr<ITableCells> cells;
    CHECK_ABBYY(u"tableBlockProperties->get_Cells(&cells)", tableBlockProperties->get_Cells(cells.GetBuffer()));
    int32_t cellsCount = 0;
    CHECK_ABBYY(u"cells->get_Count(&cellsCount)", cells->get_Count(&cellsCount));
    for (int32_t index = 0; index < cellsCount; ++index) {
      ComPtr<ITableCell> cell;
      CHECK_ABBYY(u"cells->Item(index, &cell)", cells->Item(index, cell.GetBuffer()));
      ComPtr<IBlock> block;
      CHECK_ABBYY(u"cell->get_Block(&block)", cell->get_Block(block.GetBuffer()));
      CollectBlock(image, block.get(), list);
    }
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
}

void CollectBlock(const FXImage* image, IBlock* block, OCRPageList* list) {
  try {
    BlockTypeEnum kind = BT_Picture;
    block->get_Type(&kind);
    if (kind == BT_Text) {
      ComPtr<ITextBlock> textBlockProperties;
      CHECK_ABBYY(u"block->GetAsTextBlock(&textBlockProperties)",
                  block->GetAsTextBlock(textBlockProperties.GetBuffer()));
      CollectTextBlock(image, textBlockProperties.get(), list);
    } else if (kind == BT_Table) {
      ComPtr<ITableBlock> tableBlockProperties;
      CHECK_ABBYY(u"block->GetAsTableBlock(&tableBlockProperties)",
                  block->GetAsTableBlock(tableBlockProperties.GetBuffer()));
      CollectTableBlock(image, tableBlockProperties.get(), list);
    }
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
}

void WalkPageLayout(const FXImage* image, ILayout* layout, OCRPageList* list) {
  try {
    ComPtr<ILayoutBlocks> blocks;
    CHECK_ABBYY(u"layout->get_Blocks(&blocks)", layout->get_Blocks(blocks.GetBuffer()));
    int32_t blocksCount = 0;
    CHECK_ABBYY(u"blocks->get_Count(&blocksCount)", blocks->get_Count(&blocksCount));
    for (int32_t index = 0; index < blocksCount; ++index) {
      ComPtr<IBlock> block;
      CHECK_ABBYY(u"blocks->Item(index, &block)", blocks->Item(index, block.GetBuffer()));
      CollectBlock(image, block.get(), list);
    }
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
}

// The page list behind a caller's handle.
OCRPageList* AsList(void* pageList) { return static_cast<OCRPageList*>(pageList); }

// The word at (page, word); null when either index lies outside the list.
const WordUnit* FindWord(void* pageList, uint32_t page, uint32_t word) {
  const OCRPageList* list = AsList(pageList);
  if (!list || page >= list->size()) return nullptr;
  const OCRPage& p = (*list)[page];
  if (word >= p.words.size()) return nullptr;
  return &p.words[word];
}

}  // namespace

int32_t CollectOCRLayout(const FXImage* image, void** pageList) {
  auto list = std::make_unique<OCRPageList>();
  ComPtr<IFRPages> frPages;
  try {
    CHECK_ABBYY(u"g_pContext->frDocument->get_Pages(&frPages)", g_pContext->frDocument->get_Pages(frPages.GetBuffer()));
    int32_t count = 0;
    CHECK_ABBYY(u"frPages->get_Count(&count)", frPages->get_Count(&count));
    for (int32_t i = 0; i < count; ++i) {
      ComPtr<IFRPage> frPage;
      ComPtr<ILayout> layout;
      ComPtr<IImageDocument> pFRImageDoc;
      CHECK_ABBYY(u"frPages->Item(i, &frPage)", frPages->Item(i, frPage.GetBuffer()));
      CHECK_ABBYY(u"frPage->get_Layout(&layout)", frPage->get_Layout(layout.GetBuffer()));
      OCRPage page;
      CHECK_ABBYY(u"frPage->get_ImageDocument(&pFRImageDoc)", frPage->get_ImageDocument(pFRImageDoc.GetBuffer()));
      double rawSkew = 0.0;
      CHECK_ABBYY(u"pFRImageDoc->get_SkewAngle(&page.skewAngle)", pFRImageDoc->get_SkewAngle(&rawSkew));
      CHECK_ABBYY(u"pFRImageDoc->get_ImageRotation(&page.rotation)", pFRImageDoc->get_ImageRotation(&page.rotation));
      // The single-precision pi the layout walk has always used.
      page.skewAngle = SkewDegrees(rawSkew, page.rotation, static_cast<double>(3.1415927410125732f));
      list->push_back(page);
      WalkPageLayout(image, layout.get(), list.get());

      const uint32_t n = static_cast<uint32_t>(list->back().paragraphs.size());
      if (g_pContext->eventCbk) g_pContext->eventCbk(g_pContext->eventUserData, 7);
      OCRProgressParam* progress = g_pContext->progressParam;
      if (progress && progress->progressCbk) progress->progressCbk(progress->userData, 0.0);
      // A copy of the entries: the words are appended to the same page.
      const std::vector<ParagraphEntry> entries = list->back().paragraphs;
      for (uint32_t k = 0; k < n; ++k) {
        if (progress && progress->progressCbk) progress->progressCbk(progress->userData, k * 100.0 / n);
        BuildParagraphWords(image, entries[k].paragraph.get(), entries[k].orientation.get(), list.get());
      }
    }
  } catch (const CAbbyyException& e) {
    // A failure of the walk's own steps is a failure, not an empty success.
    WriteOCRExceptionLog(e.Text());
    return -8;
  }
  *pageList = list.release();
  if (g_pContext->progressParam) {
    if (g_pContext->progressParam->progressCbk)
      g_pContext->progressParam->progressCbk(g_pContext->progressParam->userData, 1.0);
    delete g_pContext->progressParam;
    g_pContext->progressParam = nullptr;
  }
  try {
    CHECK_ABBYY(u"g_pContext->frDocument->Close()", g_pContext->frDocument->Close());
  } catch (const CAbbyyException& e) {
    // The list is already the caller's, whole: a success it frees as any
    // other (a failure code would leave it to leak).
    WriteOCRExceptionLog(e.Text());
  }
  return 0;
}

int32_t RecognizeOCRLayout(void* caller, const FXImage* image, void** pageList, int32_t keepDocument) {
  const int32_t result = RecognizeBitmap(caller, image, keepDocument);
  if (result != 0) return result;
  if (!pageList) return -8;
  return CollectOCRLayout(image, pageList);
}

void FreeOCRLayout(void*, void* pageList) { delete AsList(pageList); }

int32_t GetOCRPageCount(void*, void* pageList) {
  const OCRPageList* list = AsList(pageList);
  return list ? static_cast<int32_t>(list->size()) : 0;
}

int32_t GetOCRWordCount(void*, void* pageList, uint32_t page) {
  const OCRPageList* list = AsList(pageList);
  if (!list || page >= list->size()) return 0;
  return static_cast<int32_t>((*list)[page].words.size());
}

const char16_t* GetOCRWordText(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->text.c_str() : nullptr;
}

const int32_t* GetOCRWordRect(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->rect : nullptr;
}

const char16_t* GetOCRWordFontName(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->fontName.c_str() : nullptr;
}

double GetOCRWordFontSize(void*, void* pageList, uint32_t page, uint32_t word) {
  if (!pageList) return 0.0;
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->fontSize : -1.0;
}

uint8_t IsOCRWordUncertain(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->uncertain : 0;
}

double GetOCRPageSkewAngle(void*, void* pageList, uint32_t page) {
  const OCRPageList* list = AsList(pageList);
  if (!list || page >= list->size()) return 0.0;
  return (*list)[page].skewAngle;
}

int32_t GetOCRWordOrientation(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->orientation : 1;
}

int32_t GetOCRWordCharset(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->charset : 1;
}

int32_t GetOCRWordFlags(void*, void* pageList, uint32_t page, uint32_t word) {
  const WordUnit* unit = FindWord(pageList, page, word);
  return unit ? unit->flags : 1;
}
