// Page recognition: the worker shared by text and layout recognition, the
// text language, plain text and skew measurement.

#include <cmath>

#include "ocr/OCRContext.h"
#include "ocr/OCREventSinks.h"
#include "ocr/ocr_errors.h"
#include "ocr/ocr_functions.h"

namespace {

bool NamesEastAsianLanguage(const std::u16string& languages) {
  for (const char16_t* name : {u"Chinese", u"Japanese", u"Korean"})
    if (languages.find(name) != std::u16string::npos) return true;
  return false;
}

}  // namespace

double SkewDegrees(double slope, int32_t rotation, double pi) {
  double angle = std::atan2(slope, 1.0) / -pi * 180.0;
  switch (rotation) {
    case 1: angle += 90.0; break;
    case 2: angle -= 90.0; break;
    case 3: angle += 180.0; break;
    default: break;
  }
  return angle;
}

ITextLanguage* makeTextLanguage() { return MakeTextLanguageFromList(g_pContext->curLang); }

ITextLanguage* MakeTextLanguageFromList(const std::u16string& list) {
  platform::ComPtr<ILanguageDatabase> languageDatabase;
  ITextLanguage* textLanguage = nullptr;
  try {
    CHECK_ABBYY(u"Engine->CreateLanguageDatabase(&languageDatabase)",
                g_pContext->Engine->CreateLanguageDatabase(languageDatabase.GetBuffer()));
    platform::BStr names(list);
    CHECK_ABBYY(u"languageDatabase->CreateCompoundTextLanguage(_bstr_t(g_pContext->curLang.data()), &textLanguage)",
                languageDatabase->CreateCompoundTextLanguage(names.get(), &textLanguage));
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
    if (textLanguage) textLanguage->Release();
    return nullptr;
  }
  return textLanguage;
}

int32_t RecognizeBitmap(void* caller, const FXImage* pFXImage, int32_t keepDocument) {
  if (!g_pContext || !g_pContext->frDocument) InitOCREngine(caller, nullptr, u"English", nullptr);
  // The start can fail; without a context there is nothing to recognise with.
  if (!g_pContext || !g_pContext->frDocument) return -3;
  if (!pFXImage) return -5;

  platform::ComPtr<IImageDocument> pImageDoc;
  platform::ComPtr<IPageProcessingParams> pageProcessingParams;
  platform::ComPtr<IPagePreprocessingParams> ptrPagepreProcessingParams;
  platform::ComPtr<IPageAnalysisParams> pageAnalysisParams;
  platform::ComPtr<IObjectsExtractionParams> objectsExtractionParams;
  platform::ComPtr<IRecognizerParams> recognizerParams;
  platform::ComPtr<IFRPages> frPages;
  platform::ComPtr<IFRPage> frPage;
  platform::ComPtr<IConnectionPointContainer> pConnectionPointContainer;
  platform::ComPtr<IConnectionPoint> pConnectionPoint;
  pageCallback callbackObject(g_pContext);
  DWORD cookie = static_cast<DWORD>(-1);
  bool connected = false;
  try {
    if (keepDocument == 0)
      CHECK_ABBYY(u"g_pContext->frDocument->Close()", g_pContext->frDocument->Close());

    // Handles travel as 64-bit values, widened with their sign.
    const int64_t handle = static_cast<int64_t>(static_cast<int32_t>(pFXImage->hBitmap));
    HRESULT result = g_pContext->Engine->OpenBitmap(handle, pFXImage->horizontalDPI, pFXImage->verticalDPI,
                                                    nullptr, pImageDoc.GetBuffer());
    CHECK_ABBYY(u"result = g_pContext->Engine->OpenBitmap((int)pFXImage->hBitmap, pFXImage->horizontalDPI, "
                u"pFXImage->verticalDPI, 0, &pImageDoc)",
                result);
    CHECK_ABBYY(u"result", result);
    if (!pImageDoc) return -5;

    IDocumentProcessingParams* processingParams = g_pContext->ptrDocProcessingParams;
    CHECK_ABBYY(u"processingParams->get_PageProcessingParams(&pageProcessingParams)",
                processingParams->get_PageProcessingParams(pageProcessingParams.GetBuffer()));
    CHECK_ABBYY(u"pageProcessingParams->get_PagePreprocessingParams(&ptrPagepreProcessingParams)",
                pageProcessingParams->get_PagePreprocessingParams(ptrPagepreProcessingParams.GetBuffer()));
    if (!NamesEastAsianLanguage(g_pContext->curLang))
      CHECK_ABBYY(u"ptrPagepreProcessingParams->put_CorrectOrientation(VARIANT_TRUE)",
                  ptrPagepreProcessingParams->put_CorrectOrientation(VARIANT_TRUE));

    CHECK_ABBYY(u"pageProcessingParams->get_PageAnalysisParams(&pageAnalysisParams)",
                pageProcessingParams->get_PageAnalysisParams(pageAnalysisParams.GetBuffer()));
    CHECK_ABBYY(u"pageAnalysisParams->put_NoShadowsMode(true)", pageAnalysisParams->put_NoShadowsMode(1));
    CHECK_ABBYY(u"pageAnalysisParams->put_EnableTextExtractionMode(VARIANT_TRUE)",
                pageAnalysisParams->put_EnableTextExtractionMode(VARIANT_TRUE));
    CHECK_ABBYY(u"pageAnalysisParams->put_DetectPictures(VARIANT_FALSE)",
                pageAnalysisParams->put_DetectPictures(VARIANT_FALSE));

    CHECK_ABBYY(u"pageProcessingParams->get_ObjectsExtractionParams(&objectsExtractionParams)",
                pageProcessingParams->get_ObjectsExtractionParams(objectsExtractionParams.GetBuffer()));
    CHECK_ABBYY(u"objectsExtractionParams->put_FullTextIndexDA(true)", objectsExtractionParams->put_FullTextIndexDA(1));
    CHECK_ABBYY(u"objectsExtractionParams->put_EnableAggressiveTextExtraction(VARIANT_TRUE)",
                objectsExtractionParams->put_EnableAggressiveTextExtraction(VARIANT_TRUE));
    CHECK_ABBYY(u"objectsExtractionParams->put_DetectTextOnPictures(VARIANT_TRUE)",
                objectsExtractionParams->put_DetectTextOnPictures(VARIANT_TRUE));

    result = g_pContext->frDocument->AddImageDocument(pImageDoc.get());
    CHECK_ABBYY(u"result = g_pContext->frDocument->AddImageDocument(pImageDoc)", result);

    CHECK_ABBYY(u"pageProcessingParams->get_RecognizerParams(&recognizerParams)",
                pageProcessingParams->get_RecognizerParams(recognizerParams.GetBuffer()));
    platform::ComPtr<ITextLanguage> language(makeTextLanguage());
    CHECK_ABBYY(u"recognizerParams->put_TextLanguage(makeTextLanguage())",
                recognizerParams->put_TextLanguage(language.get()));

    CHECK_ABBYY(u"g_pContext->frDocument->get_Pages(&frPages)", g_pContext->frDocument->get_Pages(frPages.GetBuffer()));
    CHECK_ABBYY(u"frPages->Item(0, &frPage)", frPages->Item(0, frPage.GetBuffer()));
    int32_t newResolution = -1;
    CHECK_ABBYY(u"frPage->DetectResolution(objectsExtractionParams, 50, 500, &newResolution)",
                frPage->DetectResolution(objectsExtractionParams.get(), 50, 500, &newResolution));
    if (newResolution != -1)
      CHECK_ABBYY(u"pImageDoc->ChangeResolution(newResolution)", pImageDoc->ChangeResolution(newResolution));

    if (g_pContext->progressParam) {
      CHECK_ABBYY(u"frPage->QueryInterface(IID_IConnectionPointContainer, pConnectionPointContainer.GetQIBuffer())",
                  frPage->QueryInterface(IConnectionPointContainer::kIid, pConnectionPointContainer.GetQIBuffer()));
      CHECK_ABBYY(u"pConnectionPointContainer->FindConnectionPoint(__uuidof(IFRPageEvents), "
                  u"pConnectionPoint.GetBuffer())",
                  pConnectionPointContainer->FindConnectionPoint(uuidof<IFRPageEvents>(),
                                                                 pConnectionPoint.GetBuffer()));
      CHECK_ABBYY(u"pConnectionPoint->Advise(&callbackObject, &cookie)",
                  pConnectionPoint->Advise(&callbackObject, &cookie));
      connected = true;
    }

    CHECK_ABBYY(u"g_pContext->frDocument->Process(g_pContext->ptrDocProcessingParams)",
                g_pContext->frDocument->Process(g_pContext->ptrDocProcessingParams));
  } catch (const CAbbyyException& e) {
    if (connected) pConnectionPoint->Unadvise(cookie);
    WriteOCRExceptionLog(e.Text());
    return -8;
  }
  if (connected) pConnectionPoint->Unadvise(cookie);
  return 0;
}

int32_t RecognizeOCRText(void* caller, const FXImage* image, IPlainText** plainText, int32_t keepDocument) {
  const int32_t result = RecognizeBitmap(caller, image, keepDocument);
  if (result != 0) return result;
  IPlainText* pPlainText = nullptr;
  try {
    CHECK_ABBYY(u"g_pContext->frDocument->get_PlainText(&pPlainText)",
                g_pContext->frDocument->get_PlainText(&pPlainText));
    if (OCRProgressParam* progress = g_pContext->progressParam) {
      if (progress->progressCbk)
        CHECK_ABBYY(u"g_pContext->progressParam->progressCbk(g_pContext->progressParam->userData, 1.f)",
                    progress->progressCbk(progress->userData, 1.0));
      delete g_pContext->progressParam;
      g_pContext->progressParam = nullptr;
    }
  } catch (const CAbbyyException& e) {
    // A failure after recognition is a failure, not a success without text.
    WriteOCRExceptionLog(e.Text());
    if (pPlainText) pPlainText->Release();
    return -8;
  }
  if (plainText) *plainText = pPlainText;
  else if (pPlainText) pPlainText->Release();
  return 0;
}

double DetectOCRImageSkew(void*, uint32_t hBitmap, int32_t xResolution, int32_t yResolution) {
  double angle = 0.0;
  if (!g_pContext || !g_pContext->Engine || !g_pContext->frDocument) {
    WriteOCRExceptionLog(u"DetectOCRImageSkew: the OCR engine is not started.");
    return 0.0;
  }
  platform::ComPtr<IPrepareImageMode> pPrepareImageMode;
  platform::ComPtr<IImageDocument> pImageDoc;
  try {
    CHECK_ABBYY(u"g_pContext->Engine->CreatePrepareImageMode(&pPrepareImageMode)",
                g_pContext->Engine->CreatePrepareImageMode(pPrepareImageMode.GetBuffer()));
    CHECK_ABBYY(u"pPrepareImageMode->put_CorrectSkewMode(CSM_CorrectSkewByHorizontalLines | "
                u"CSM_CorrectSkewByHorizontalText)",
                pPrepareImageMode->put_CorrectSkewMode(CSM_CorrectSkewByHorizontalLines | CSM_CorrectSkewByHorizontalText));
    CHECK_ABBYY(u"pPrepareImageMode->put_CreatePreview(VARIANT_FALSE)", pPrepareImageMode->put_CreatePreview(VARIANT_FALSE));
    CHECK_ABBYY(u"pPrepareImageMode->put_DiscardColorImage(VARIANT_TRUE)",
                pPrepareImageMode->put_DiscardColorImage(VARIANT_TRUE));
    CHECK_ABBYY(u"pPrepareImageMode->put_ImageCompression(IC_NoCompression)",
                pPrepareImageMode->put_ImageCompression(IC_NoCompression));
    CHECK_ABBYY(u"pPrepareImageMode->put_UseFastBinarization(VARIANT_TRUE)",
                pPrepareImageMode->put_UseFastBinarization(VARIANT_TRUE));
    const int64_t handle = static_cast<int64_t>(static_cast<int32_t>(hBitmap));
    CHECK_ABBYY(u"g_pContext->Engine->OpenBitmap((long)hBitmap, xResolution, yResolution, pPrepareImageMode, &pImageDoc)",
                g_pContext->Engine->OpenBitmap(handle, xResolution, yResolution, pPrepareImageMode.get(),
                                               pImageDoc.GetBuffer()));
    double skewAngle = 0.0;
    CHECK_ABBYY(u"pImageDoc->get_SkewAngle(&skewAngle)", pImageDoc->get_SkewAngle(&skewAngle));
    angle = SkewDegrees(skewAngle, 0, 3.141592653589793);
    RotationTypeEnum rt = RT_NoRotation;
    CHECK_ABBYY(u"pImageDoc->get_ImageRotation(&rt)", pImageDoc->get_ImageRotation(&rt));
    angle = SkewDegrees(skewAngle, rt, 3.141592653589793);
    CHECK_ABBYY(u"g_pContext->frDocument->Close()", g_pContext->frDocument->Close());
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
  }
  return angle;
}
