// Recognising an image or PDF file and exporting the recognised document.

#include <string>

#include "ocr/OCRContext.h"
#include "ocr/OCREventSinks.h"
#include "ocr/ocr_errors.h"
#include "ocr/ocr_functions.h"

namespace {

using platform::ComPtr;

// One match is enough, whatever else stands in the list. The list must hold the engine names
// MakeEngineLanguageList produces, not codes: "zh_tw" is stored as "English,ChineseTaiwan", where
// the fragment "Chinese" covers the PRC and the Taiwan name alike.
bool NamesEastAsianLanguage(const std::u16string& languages) {
  for (const char16_t* name : {u"Chinese", u"Japanese", u"Korean"})
    if (languages.find(name) != std::u16string::npos) return true;
  return false;
}

}  // namespace

// Loads the input into the context's shared frDocument, adjusts the shared processing parameters
// and runs Process. The recognised pages stay in frDocument, where ExportOCRDocument picks them
// up. A negative engine result checked in the try block arrives as CAbbyyException and leaves as
// -8.
int32_t RecognizeImageFile(const char16_t* inputFile, const int32_t* pageIndexes, int32_t pageCount,
                           const char16_t* password, int32_t keepDocument, int32_t splitTablesBySeparators) {
  if (!g_pContext || !g_pContext->frDocument) return -3;
  const std::u16string filename = inputFile ? inputFile : u"";
  // These stand outside the try block because the catch block still needs pConnectionPoint to
  // detach the sink.
  ComPtr<IIntsCollection> szIndex;
  ComPtr<IConnectionPointContainer> pConnectionPointContainer;
  ComPtr<IConnectionPoint> pConnectionPoint;
  ComPtr<IPageProcessingParams> pageProcParams;
  ComPtr<IPageAnalysisParams> pageAnalysisParams;
  ComPtr<ITableAnalysisParams> tableAnalysisParams;
  ComPtr<IRecognizerParams> recognizerParams;
  ComPtr<IPageProcessingParams> pageProcessingParams;
  ComPtr<IObjectsExtractionParams> objectsExtractionParams;
  ComPtr<IPagePreprocessingParams> ptrPagePreprocessingParams;
  // The sink lives in this stack frame, so the engine must not hold it past the return; both exits
  // after Advise therefore call Unadvise.
  docCallback callbackObject(g_pContext);
  // -1 is a filler until Advise writes the real cookie; the connected flag, not this value,
  // decides whether Unadvise runs.
  DWORD cookie = static_cast<DWORD>(-1);
  bool connected = false;
  try {
    // 0 starts from a closed document. Any other value adds the file to the pages already there,
    // and a following export then covers old and new pages together.
    if (keepDocument == 0)
      CHECK_ABBYY(u"g_pContext->frDocument->Close()", g_pContext->frDocument->Close());
    platform::BStr file(filename);
    // The password goes to the engine only; no log text names its value.
    platform::BStr secret(password ? std::u16string_view(password) : std::u16string_view());
    HRESULT result = S_OK;
    // A count of 0 passes no index collection, which asks for the whole file.
    if (pageCount == 0) {
      // The pointer decides, not the text: a non-null but empty password still takes the password
      // call.
      if (password) {
        result = g_pContext->frDocument->AddImageFileWithPassword(file.get(), secret.get(), nullptr, nullptr);
        CHECK_ABBYY(u"result = g_pContext->frDocument->AddImageFileWithPassword(_bstr_t(filename.c_str()), password)",
                  result);
      } else {
        result = g_pContext->frDocument->AddImageFile(file.get(), nullptr, nullptr);
        CHECK_ABBYY(u"result = g_pContext->frDocument->AddImageFile(_bstr_t(filename.c_str()))", result);
      }
    } else {
      result = g_pContext->Engine->CreateIntsCollection(szIndex.GetBuffer());
      CHECK_ABBYY(u"result = g_pContext->Engine->CreateIntsCollection(&szIndex)", result);
      // Indexes go in unchanged and in the caller's order, duplicates included: {0, 2} with a
      // count of 2 gives a collection of 0 and 2. A null pageIndexes stops the loop at once and
      // leaves the collection empty.
      for (int32_t i = 0; i < pageCount && pageIndexes; ++i) szIndex->Add(pageIndexes[i]);
      if (password) {
        result = g_pContext->frDocument->AddImageFileWithPassword(file.get(), secret.get(), nullptr, szIndex.get());
        CHECK_ABBYY(u"result = g_pContext->frDocument->AddImageFileWithPassword(_bstr_t(filename.c_str()), "
                  u"password, nullptr, szIndex)",
                  result);
      } else {
        result = g_pContext->frDocument->AddImageFile(file.get(), nullptr, szIndex.get());
        CHECK_ABBYY(u"result = g_pContext->frDocument->AddImageFile(_bstr_t(filename.c_str()), nullptr, szIndex)", result);
      }
    }
    // The checks above throw for negative results only, so this catches a positive code such as
    // S_FALSE (1). No sink is attached yet, so the return needs no Unadvise.
    if (result != 0) return -9;

    // Without a registered progress callback no sink is attached. Otherwise the usual COM steps
    // follow, each needing the pointer from the one before: the document's connection point
    // container, its point for IFRDocumentEvents, then Advise with the sink.
    if (g_pContext->progressParam) {
      CHECK_ABBYY(u"g_pContext->frDocument->QueryInterface(IID_IConnectionPointContainer, "
                  u"pConnectionPointContainer.GetQIBuffer())",
                  g_pContext->frDocument->QueryInterface(IConnectionPointContainer::kIid,
                                                         pConnectionPointContainer.GetQIBuffer()));
      CHECK_ABBYY(u"pConnectionPointContainer->FindConnectionPoint( __uuidof(IFRDocumentEvents), "
                  u"pConnectionPoint.GetBuffer())",
                  pConnectionPointContainer->FindConnectionPoint(uuidof<IFRDocumentEvents>(),
                                                                 pConnectionPoint.GetBuffer()));
      CHECK_ABBYY(u"pConnectionPoint->Advise(&callbackObject, &cookie)",
                  pConnectionPoint->Advise(&callbackObject, &cookie));
      // Set after the check, which throws when Advise fails, so the catch block never detaches a
      // sink that was not attached.
      connected = true;
    }

    // The settings from here on go through sub-objects of ptrDocProcessingParams, the object
    // Process receives below. No put hands these sub-objects back, so the setup relies on the
    // getters giving out the live objects, and it must be complete before Process.
    CHECK_ABBYY(u"g_pContext->ptrDocProcessingParams->get_PageProcessingParams(&pageProcParams)",
                g_pContext->ptrDocProcessingParams->get_PageProcessingParams(pageProcParams.GetBuffer()));
    CHECK_ABBYY(u"pageProcParams->get_PageAnalysisParams(&pageAnalysisParams)",
                pageProcParams->get_PageAnalysisParams(pageAnalysisParams.GetBuffer()));
    CHECK_ABBYY(u"pageAnalysisParams->put_EnableTextExtractionMode(VARIANT_FALSE)",
                pageAnalysisParams->put_EnableTextExtractionMode(VARIANT_FALSE));
    CHECK_ABBYY(u"pageAnalysisParams->put_NoShadowsMode(VARIANT_TRUE)", pageAnalysisParams->put_NoShadowsMode(VARIANT_TRUE));
    if (splitTablesBySeparators) {
      CHECK_ABBYY(u"pageAnalysisParams->get_TableAnalysisParams(&tableAnalysisParams)",
                  pageAnalysisParams->get_TableAnalysisParams(tableAnalysisParams.GetBuffer()));
      CHECK_ABBYY(u"tableAnalysisParams->put_SplitOnlyBySeparators(VARIANT_TRUE)",
                  tableAnalysisParams->put_SplitOnlyBySeparators(VARIANT_TRUE));
    }
    CHECK_ABBYY(u"pageProcParams->get_RecognizerParams(&recognizerParams)",
                pageProcParams->get_RecognizerParams(recognizerParams.GetBuffer()));
    CHECK_ABBYY(u"recognizerParams->put_ErrorHighlightLevel(EHL_None)", recognizerParams->put_ErrorHighlightLevel(EHL_None));
    // SetOCRLanguages stores its list unchecked, so a language the engine refuses first shows up
    // in a recognition like this one.
    ComPtr<ITextLanguage> language(makeTextLanguage());
    CHECK_ABBYY(u"recognizerParams->put_TextLanguage(makeTextLanguage())",
                recognizerParams->put_TextLanguage(language.get()));

    // Reads the same property as pageProcParams, this time on the way to the extraction and
    // preprocessing settings.
    CHECK_ABBYY(u"g_pContext->ptrDocProcessingParams->get_PageProcessingParams(&pageProcessingParams)",
                g_pContext->ptrDocProcessingParams->get_PageProcessingParams(pageProcessingParams.GetBuffer()));
    CHECK_ABBYY(u"pageProcessingParams->get_ObjectsExtractionParams(&objectsExtractionParams)",
                pageProcessingParams->get_ObjectsExtractionParams(objectsExtractionParams.GetBuffer()));
    CHECK_ABBYY(u"objectsExtractionParams->put_FullTextIndexDA(true)", objectsExtractionParams->put_FullTextIndexDA(1));
    CHECK_ABBYY(u"objectsExtractionParams->put_EnableAggressiveTextExtraction(VARIANT_FALSE)",
                objectsExtractionParams->put_EnableAggressiveTextExtraction(VARIANT_FALSE));
    CHECK_ABBYY(u"objectsExtractionParams->put_DetectTextOnPictures(VARIANT_FALSE)",
                objectsExtractionParams->put_DetectTextOnPictures(VARIANT_FALSE));

    CHECK_ABBYY(u"pageProcessingParams->get_PagePreprocessingParams(&ptrPagePreprocessingParams)",
                pageProcessingParams->get_PagePreprocessingParams(ptrPagePreprocessingParams.GetBuffer()));
    // MakeEngineLanguageList puts English first in every list, so one East Asian name beside it is
    // enough to skip this call: "ja" gives "English,Japanese" and no request for orientation
    // correction, while "de" gives "English,German" and the request is made.
    if (!NamesEastAsianLanguage(g_pContext->curLang))
      CHECK_ABBYY(u"ptrPagePreprocessingParams->put_CorrectOrientation(VARIANT_TRUE)",
                  ptrPagePreprocessingParams->put_CorrectOrientation(VARIANT_TRUE));

    // An attached sink can be called while this runs, so callbackObject must stay alive and
    // connected until it returns.
    CHECK_ABBYY(u"g_pContext->frDocument->Process(g_pContext->ptrDocProcessingParams)",
                g_pContext->frDocument->Process(g_pContext->ptrDocProcessingParams));
  } catch (const CAbbyyException& e) {
    // The sink is detached before progressParam is deleted, because callbackObject was given the
    // context that points to it.
    if (connected) pConnectionPoint->Unadvise(cookie);
    WriteOCRExceptionLog(e.Text());
    // A failure uses up the progress registration. The pointer is cleared along with the delete
    // because SetOCRProgressCallback and FreeContext delete it too.
    delete g_pContext->progressParam;
    g_pContext->progressParam = nullptr;
    return -8;
  }
  if (connected) pConnectionPoint->Unadvise(cookie);
  return 0;
}

// Recognises the input, flushes the pages and writes one output file in the format the id selects.
// pageIndexes limits what is added from the input, not what is written: Export is called on the
// whole document.
int32_t ExportOCRDocument(void*, uint32_t format, const int32_t* pageIndexes, int32_t pageCount,
                          const char16_t* inputFile, const char16_t* outputFile, const char16_t* password,
                          int32_t keepDocument, int32_t splitTablesBySeparators, int32_t rtfMode) {
  // The worker's -3, -8 and -9 pass through unchanged, before any output is attempted. A 0 also
  // proves that g_pContext and its frDocument exist, so the code below uses them without a test.
  const int32_t worker =
      RecognizeImageFile(inputFile, pageIndexes, pageCount, password, keepDocument, splitTablesBySeparators);
  if (worker != 0) return worker;
  const std::u16string filename = outputFile ? outputFile : u"";
  platform::BStr file(filename);
  try {
    ComPtr<IFRPages> frPages;
    CHECK_ABBYY(u"g_pContext->frDocument->get_Pages(&frPages)", g_pContext->frDocument->get_Pages(frPages.GetBuffer()));
    int32_t pageCnt = 0;
    CHECK_ABBYY(u"frPages->get_Count(&pageCnt)", frPages->get_Count(&pageCnt));
    // Runs over the whole document, pages kept from an earlier call included; a count of 3 visits
    // 0, 1 and 2. One failed page throws and so prevents the export.
    for (int32_t pageInx = 0; pageInx < pageCnt; ++pageInx) {
      ComPtr<IFRPage> frPage;
      CHECK_ABBYY(u"frPages->get_Element(pageInx, &frPage)", frPages->get_Element(pageInx, frPage.GetBuffer()));
      // Flush needs a place for its answer, but the loop does not read it: a negative result alone
      // counts as failure.
      VARIANT_BOOL bFlag = VARIANT_FALSE;
      CHECK_ABBYY(u"frPage->Flush(VARIANT_TRUE, &bFlag)", frPage->Flush(VARIANT_TRUE, &bFlag));
    }
    // Borrowed pointers: the context owns both objects, so they are not released here.
    IEngine* engine = g_pContext->Engine;
    IFRDocument* document = g_pContext->frDocument;
    switch (format) {
      case 0: {
        ComPtr<IRTFExportParams> rtfParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateRTFExportParams(&rtfParams)",
                    engine->CreateRTFExportParams(rtfParams.GetBuffer()));
        // rtfMode matters for this format alone; the DOCX export in case 7 ignores it.
        switch (rtfMode) {
          case 1:
            CHECK_ABBYY(u"rtfParams->put_PageSynthesisMode(PSM_RTFPlainText)",
                        rtfParams->put_PageSynthesisMode(PSM_RTFPlainText));
            break;
          case 2:
            CHECK_ABBYY(u"rtfParams->put_PageSynthesisMode(PSM_RTFFormatParagraphs)",
                        rtfParams->put_PageSynthesisMode(PSM_RTFFormatParagraphs));
            break;
          // Modes 3 and 5 mean the same here.
          case 3:
          case 5:
            CHECK_ABBYY(u"rtfParams->put_PageSynthesisMode(PSM_RTFEditableCopy)",
                        rtfParams->put_PageSynthesisMode(PSM_RTFEditableCopy));
            break;
          case 4:
            CHECK_ABBYY(u"rtfParams->put_PageSynthesisMode(PSM_RTFExactCopy)",
                        rtfParams->put_PageSynthesisMode(PSM_RTFExactCopy));
            break;
          // Any other mode, 0 included, keeps the synthesis mode the new parameter object came
          // with.
          default:
            break;
        }
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_RTF, rtfParams)",
                    document->Export(file.get(), FEF_RTF, rtfParams.get()));
        break;
      }
      case 1: {
        ComPtr<IHTMLExportParams> htmlParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateHTMLExportParams(&htmlParams)",
                    engine->CreateHTMLExportParams(htmlParams.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_HTMLUnicodeDefaults, htmlParams)",
                    document->Export(file.get(), FEF_HTMLUnicodeDefaults, htmlParams.get()));
        break;
      }
      // No parameter object is built here, nor for DOCX in case 7, so no export options are set
      // for either; XLSX in case 8 does set some.
      case 2:
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_XLS, nullptr)",
                    document->Export(file.get(), FEF_XLS, nullptr));
        break;
      case 3: {
        ComPtr<IPDFExportParams> pdfParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreatePDFExportParams(&pdfParams)",
                    engine->CreatePDFExportParams(pdfParams.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_PDF, pdfParams)",
                    document->Export(file.get(), FEF_PDF, pdfParams.get()));
        break;
      }
      case 4: {
        ComPtr<ITextExportParams> textParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateTextExportParams(&textParams)",
                    engine->CreateTextExportParams(textParams.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_TextUnicodeDefaults, textParams)",
                    document->Export(file.get(), FEF_TextUnicodeDefaults, textParams.get()));
        break;
      }
      case 5: {
        ComPtr<IXMLExportParams> xmlParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateXMLExportParams(&xmlParams)",
                    engine->CreateXMLExportParams(xmlParams.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_XML, xmlParams)",
                    document->Export(file.get(), FEF_XML, xmlParams.get()));
        break;
      }
      case 7:
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_DOCX, nullptr)",
                    document->Export(file.get(), FEF_DOCX, nullptr));
        break;
      case 8: {
        ComPtr<IXLExportParams> xlsxParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateXLExportParams(&xlsxParams)",
                    engine->CreateXLExportParams(xlsxParams.GetBuffer()));
        CHECK_ABBYY(u"xlsxParams->put_BackgroundColorMode(BCM_Color)", xlsxParams->put_BackgroundColorMode(BCM_Color));
        CHECK_ABBYY(u"xlsxParams->put_ConvertStringsToNumbers(VARIANT_TRUE)",
                    xlsxParams->put_ConvertStringsToNumbers(VARIANT_TRUE));
        CHECK_ABBYY(u"xlsxParams->put_PaperSize(XLPS_Autodetect)", xlsxParams->put_PaperSize(XLPS_Autodetect));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_XLSX, xlsxParams)",
                    document->Export(file.get(), FEF_XLSX, xlsxParams.get()));
        break;
      }
      case 9: {
        ComPtr<IPPTExportParams> pptxParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreatePPTExportParams(&pptxParams)",
                    engine->CreatePPTExportParams(pptxParams.GetBuffer()));
        CHECK_ABBYY(u"pptxParams->put_KeepLines(VARIANT_TRUE)", pptxParams->put_KeepLines(VARIANT_TRUE));
        CHECK_ABBYY(u"pptxParams->put_WrapTextInBlock(VARIANT_TRUE)", pptxParams->put_WrapTextInBlock(VARIANT_TRUE));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_PPTX, pptxParams)",
                    document->Export(file.get(), FEF_PPTX, pptxParams.get()));
        break;
      }
      case 10: {
        ComPtr<IAltoExportParams> altoParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateAltoExportParams(&altoParams)",
                    engine->CreateAltoExportParams(altoParams.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_ALTO, altoParams)",
                    document->Export(file.get(), FEF_ALTO, altoParams.get()));
        break;
      }
      case 11: {
        ComPtr<IEBookExportParams> epubParams;
        CHECK_ABBYY(u"g_pContext->Engine->CreateEBookExportParams(&epubParams)",
                    engine->CreateEBookExportParams(epubParams.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_EPUB, epubParams)",
                    document->Export(file.get(), FEF_EPUB, epubParams.get()));
        break;
      }
      // Shares its parameter type with EPUB above; the FEF constant alone tells the engine which
      // e-book format to write.
      case 12: {
        ComPtr<IEBookExportParams> fb2Params;
        CHECK_ABBYY(u"g_pContext->Engine->CreateEBookExportParams(&fb2Params)",
                    engine->CreateEBookExportParams(fb2Params.GetBuffer()));
        CHECK_ABBYY(u"g_pContext->frDocument->Export(_bstr_t(filename.c_str()), FEF_FB2, fb2Params)",
                    document->Export(file.get(), FEF_FB2, fb2Params.get()));
        break;
      }
      // Recognition and flushing have already run by now and the function still returns 0, so for
      // such an id 0 does not mean that a file was written.
      default:
        break;  // format 6 and unknown ids export nothing
    }
  } catch (const CAbbyyException& e) {
    // A failed flush or export is a failure: the caller must not look for a file.
    WriteOCRExceptionLog(e.Text());
    // The recognised pages stay in frDocument after a failed export, as after a good one, until a
    // later call with keepDocument 0 closes it or the engine is stopped.
    return -8;
  }
  return 0;
}
