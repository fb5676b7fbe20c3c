#pragma once

// The OCR engine's object interfaces, as the adapter uses them. The engine
// library (libFREngine.so) implements them; callers get the engine object
// from its export GetEngineObjectEx and everything else from there. Every
// operation answers a result code; objects handed out through
// out-arguments carry one reference for the caller.

#include <cstdint>

#include "platform/ocrengine/com/com_types.h"

// Identifiers of our own interfaces: {4F43xxxx-5E1A-4C0B-9A2E-4F4C49564F43}.
#define FR_IID(n) \
  { 0x4F430000u + (n), 0x5E1A, 0x4C0B, { 0x9A, 0x2E, 0x4F, 0x4C, 0x49, 0x56, 0x4F, 0x43 } }

// Enumerations (32-bit values).
using PageFlushingPolicyEnum = int32_t;
constexpr PageFlushingPolicyEnum PFP_KeepInMemory = 0;
constexpr PageFlushingPolicyEnum PFP_FlushToDisk = 1;
constexpr PageFlushingPolicyEnum PFP_Auto = 2;

using FileExportFormatEnum = int32_t;
constexpr FileExportFormatEnum FEF_RTF = 0;
constexpr FileExportFormatEnum FEF_HTMLUnicodeDefaults = 2;
constexpr FileExportFormatEnum FEF_XLS = 3;
constexpr FileExportFormatEnum FEF_PDF = 4;
constexpr FileExportFormatEnum FEF_TextUnicodeDefaults = 6;
constexpr FileExportFormatEnum FEF_XML = 7;
constexpr FileExportFormatEnum FEF_DOCX = 8;
constexpr FileExportFormatEnum FEF_XLSX = 9;
constexpr FileExportFormatEnum FEF_PPTX = 10;
constexpr FileExportFormatEnum FEF_ALTO = 11;
constexpr FileExportFormatEnum FEF_EPUB = 12;
constexpr FileExportFormatEnum FEF_FB2 = 13;

using PageSynthesisModeEnum = int32_t;
constexpr PageSynthesisModeEnum PSM_RTFPlainText = 0;
constexpr PageSynthesisModeEnum PSM_RTFFormatParagraphs = 1;
constexpr PageSynthesisModeEnum PSM_RTFExactCopy = 2;
constexpr PageSynthesisModeEnum PSM_RTFEditableCopy = 3;

// Image rotation (of a page image) and text rotation (of a text block).
using RotationTypeEnum = int32_t;
constexpr RotationTypeEnum RT_NoRotation = 0;
constexpr RotationTypeEnum RT_Clockwise = 1;
constexpr RotationTypeEnum RT_Counterclockwise = 2;
constexpr RotationTypeEnum RT_Upsidedown = 3;

using BlockTypeEnum = int32_t;
constexpr BlockTypeEnum BT_Text = 0;
constexpr BlockTypeEnum BT_Picture = 1;
constexpr BlockTypeEnum BT_Table = 2;
constexpr BlockTypeEnum BT_Separator = 3;

using CorrectSkewModeEnum = int32_t;
constexpr CorrectSkewModeEnum CSM_DoNotCorrect = 0;
constexpr CorrectSkewModeEnum CSM_CorrectSkewByHorizontalLines = 0x04;
constexpr CorrectSkewModeEnum CSM_CorrectSkewByHorizontalText = 0x10;

using ImageCompressionEnum = int32_t;
constexpr ImageCompressionEnum IC_NoCompression = 0;

using ErrorHighlightLevelEnum = int32_t;
constexpr ErrorHighlightLevelEnum EHL_None = 0;

using BackgroundColorModeEnum = int32_t;
constexpr BackgroundColorModeEnum BCM_Color = 3;
using XLPaperSizeEnum = int32_t;
constexpr XLPaperSizeEnum XLPS_Autodetect = 1;

class IFRDocument;
class IFRPage;
class IFRPages;
class IImageDocument;
class ILayout;
class IPlainText;
class ITextLanguage;

// ---- parameter objects ----

class ISynthesisParamsForDocument : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x10);
  virtual HRESULT put_PagePoolSize(int32_t size) = 0;
  virtual HRESULT get_PagePoolSize(int32_t* size) = 0;
  virtual HRESULT put_LowMemoryMode(VARIANT_BOOL on) = 0;
  virtual HRESULT get_LowMemoryMode(VARIANT_BOOL* on) = 0;
};

class IPagePreprocessingParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x11);
  virtual HRESULT put_CorrectOrientation(VARIANT_BOOL on) = 0;
  virtual HRESULT get_CorrectOrientation(VARIANT_BOOL* on) = 0;
};

class ITableAnalysisParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x12);
  virtual HRESULT put_SplitOnlyBySeparators(VARIANT_BOOL on) = 0;
  virtual HRESULT get_SplitOnlyBySeparators(VARIANT_BOOL* on) = 0;
};

class IPageAnalysisParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x13);
  virtual HRESULT put_NoShadowsMode(VARIANT_BOOL on) = 0;
  virtual HRESULT get_NoShadowsMode(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_EnableTextExtractionMode(VARIANT_BOOL on) = 0;
  virtual HRESULT get_EnableTextExtractionMode(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_DetectPictures(VARIANT_BOOL on) = 0;
  virtual HRESULT get_DetectPictures(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_TableAnalysisParams(ITableAnalysisParams** params) = 0;
};

class IRecognizerParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x14);
  virtual HRESULT put_TextLanguage(ITextLanguage* language) = 0;
  virtual HRESULT get_TextLanguage(ITextLanguage** language) = 0;
  virtual HRESULT put_ErrorHighlightLevel(ErrorHighlightLevelEnum level) = 0;
  virtual HRESULT get_ErrorHighlightLevel(ErrorHighlightLevelEnum* level) = 0;
};

class IObjectsExtractionParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x15);
  virtual HRESULT put_FullTextIndexDA(VARIANT_BOOL on) = 0;
  virtual HRESULT put_EnableAggressiveTextExtraction(VARIANT_BOOL on) = 0;
  virtual HRESULT get_EnableAggressiveTextExtraction(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_DetectTextOnPictures(VARIANT_BOOL on) = 0;
  virtual HRESULT get_DetectTextOnPictures(VARIANT_BOOL* on) = 0;
};

class IPageProcessingParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x16);
  virtual HRESULT get_PagePreprocessingParams(IPagePreprocessingParams** params) = 0;
  virtual HRESULT get_PageAnalysisParams(IPageAnalysisParams** params) = 0;
  virtual HRESULT get_RecognizerParams(IRecognizerParams** params) = 0;
  virtual HRESULT get_ObjectsExtractionParams(IObjectsExtractionParams** params) = 0;
};

class IDocumentProcessingParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x17);
  virtual HRESULT get_PageProcessingParams(IPageProcessingParams** params) = 0;
  virtual HRESULT put_SynthesisParamsForDocument(ISynthesisParamsForDocument* params) = 0;
  virtual HRESULT get_SynthesisParamsForDocument(ISynthesisParamsForDocument** params) = 0;
};

class IPrepareImageMode : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x18);
  virtual HRESULT put_CorrectSkewMode(CorrectSkewModeEnum mode) = 0;
  virtual HRESULT put_CreatePreview(VARIANT_BOOL on) = 0;
  virtual HRESULT put_DiscardColorImage(VARIANT_BOOL on) = 0;
  virtual HRESULT put_ImageCompression(ImageCompressionEnum compression) = 0;
  virtual HRESULT put_UseFastBinarization(VARIANT_BOOL on) = 0;
};

class IIntsCollection : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x19);
  virtual HRESULT Add(int32_t value) = 0;
  virtual HRESULT get_Count(int32_t* count) = 0;
  virtual HRESULT Item(int32_t index, int32_t* value) = 0;
};

class ITextLanguage : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x1A);
  // The engine language names it was made from, comma-separated, and the
  // recognition languages they gave ("eng+deu").
  virtual HRESULT get_Name(BSTR* names) = 0;
  virtual HRESULT get_RecognitionLanguages(BSTR* codes) = 0;
};

class ILanguageDatabase : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x1B);
  // A text language from engine language names separated by commas. Names
  // without installed recognition data are left out; an error when none is
  // left.
  virtual HRESULT CreateCompoundTextLanguage(BSTR languageNames, ITextLanguage** language) = 0;
};

// Export parameters.
class IRTFExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x20);
  virtual HRESULT put_PageSynthesisMode(PageSynthesisModeEnum mode) = 0;
  virtual HRESULT get_PageSynthesisMode(PageSynthesisModeEnum* mode) = 0;
};
class IHTMLExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x21);
};
class IPDFExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x22);
};
class ITextExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x23);
};
class IXMLExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x24);
};
class IXLExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x25);
  virtual HRESULT put_BackgroundColorMode(BackgroundColorModeEnum mode) = 0;
  virtual HRESULT put_ConvertStringsToNumbers(VARIANT_BOOL on) = 0;
  virtual HRESULT get_ConvertStringsToNumbers(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_PaperSize(XLPaperSizeEnum size) = 0;
};
class IPPTExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x26);
  virtual HRESULT put_KeepLines(VARIANT_BOOL on) = 0;
  virtual HRESULT get_KeepLines(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_WrapTextInBlock(VARIANT_BOOL on) = 0;
};
class IAltoExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x27);
};
class IEBookExportParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x28);
};

// A list the engine hands out: its length and its elements by 0-based
// index (each with a reference for the caller).
template <class Element, uint32_t kNumber>
class IFRCollection : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(kNumber);
  virtual HRESULT get_Count(int32_t* count) = 0;
  virtual HRESULT Item(int32_t index, Element** element) = 0;
};

// ---- layout ----

class ICharacterRecognitionVariant : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x30);
  virtual HRESULT get_CharConfidence(int32_t* confidence) = 0;  // 0..100
  virtual HRESULT get_Character(BSTR* text) = 0;
};

class ICharacterRecognitionVariants : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x31);
  virtual HRESULT get_Count(int32_t* count) = 0;
  virtual HRESULT get_Element(int32_t index, ICharacterRecognitionVariant** variant) = 0;
};

// The parameters of one character; Paragraph::GetCharParams fills them.
class ICharParams : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x32);
  // Box in pixels of the processed page image; 0 on every side for
  // characters without a box (blanks, line breaks).
  virtual HRESULT get_Left(int32_t* value) = 0;
  virtual HRESULT get_Top(int32_t* value) = 0;
  virtual HRESULT get_Right(int32_t* value) = 0;
  virtual HRESULT get_Bottom(int32_t* value) = 0;
  virtual HRESULT get_IsSmallCaps(VARIANT_BOOL* on) = 0;
  virtual HRESULT get_LanguageId(int32_t* id) = 0;
  virtual HRESULT get_FontSize(int32_t* twentiethsOfPoint) = 0;
  virtual HRESULT get_FontName(BSTR* name) = 0;
  virtual HRESULT get_CharacterRecognitionVariants(ICharacterRecognitionVariants** variants) = 0;
};

class ITextOrientation : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x33);
  virtual HRESULT get_RotationType(RotationTypeEnum* rotation) = 0;
};

class IWord : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x34);
  virtual HRESULT get_Text(BSTR* text) = 0;
  // Position of the word's first character in its paragraph's text.
  virtual HRESULT get_FirstSymbolPosition(int32_t* position) = 0;
};

class IWords : public IFRCollection<IWord, 0x35> {};

class IParagraph : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x36);
  // Number of characters of the paragraph's text (UTF-16 units, blanks and
  // line breaks between words included).
  virtual HRESULT get_Length(int32_t* length) = 0;
  virtual HRESULT get_Text(BSTR* text) = 0;
  virtual HRESULT get_Words(IWords** words) = 0;
  virtual HRESULT GetCharParams(int32_t position, ICharParams* params) = 0;
};

class IParagraphs : public IFRCollection<IParagraph, 0x37> {};

class IText : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x38);
  virtual HRESULT get_TextOrientation(ITextOrientation** orientation) = 0;
  virtual HRESULT get_Paragraphs(IParagraphs** paragraphs) = 0;
};

class ITextBlock : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x39);
  virtual HRESULT get_Text(IText** text) = 0;
};

class IBlock;

class ITableCell : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x3A);
  virtual HRESULT get_Block(IBlock** block) = 0;
};

class ITableCells : public IFRCollection<ITableCell, 0x3B> {};

class ITableBlock : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x3C);
  virtual HRESULT get_Cells(ITableCells** cells) = 0;
};

class IBlock : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x3D);
  virtual HRESULT get_Type(BlockTypeEnum* type) = 0;
  // The block's box in pixels of the processed page image.
  virtual HRESULT GetRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) = 0;
  virtual HRESULT GetAsTextBlock(ITextBlock** block) = 0;
  virtual HRESULT GetAsTableBlock(ITableBlock** block) = 0;
};

class ILayoutBlocks : public IFRCollection<IBlock, 0x3E> {};

class ILayout : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x3F);
  virtual HRESULT get_Blocks(ILayoutBlocks** blocks) = 0;
};

// ---- documents, pages, images ----

class IPlainText : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x40);
  virtual HRESULT get_Text(BSTR* text) = 0;
};

class IImageDocument : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x41);
  // Skew of the image as a slope: the tangent of the angle by which text
  // lines fall to the right (negative) or rise (positive).
  virtual HRESULT get_SkewAngle(double* slope) = 0;
  // The rotation the engine found and corrected (RT_*).
  virtual HRESULT get_ImageRotation(RotationTypeEnum* rotation) = 0;
  virtual HRESULT ChangeResolution(int32_t resolution) = 0;
  virtual HRESULT get_Width(int32_t* pixels) = 0;
  virtual HRESULT get_Height(int32_t* pixels) = 0;
  virtual HRESULT get_XResolution(int32_t* dpi) = 0;
  virtual HRESULT get_YResolution(int32_t* dpi) = 0;
};

class IFRPage : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x42);
  virtual HRESULT get_Layout(ILayout** layout) = 0;
  virtual HRESULT get_ImageDocument(IImageDocument** image) = 0;
  virtual HRESULT get_PlainText(IPlainText** text) = 0;
  // The resolution the page's text suggests, written to `resolution` only
  // when the image's own one looks wrong; kept within min..max.
  virtual HRESULT DetectResolution(IObjectsExtractionParams* params, int32_t minResolution,
                                   int32_t maxResolution, int32_t* resolution) = 0;
  // Moves the page image out of memory (to the document's private cache
  // folder when `save`); `flushed` tells whether anything was moved.
  virtual HRESULT Flush(VARIANT_BOOL save, VARIANT_BOOL* flushed) = 0;
};

class IFRPages : public IFRCollection<IFRPage, 0x43> {
 public:
  virtual HRESULT get_Element(int32_t index, IFRPage** page) = 0;
};

class IFRDocument : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x44);
  virtual HRESULT put_PageFlushingPolicy(PageFlushingPolicyEnum policy) = 0;
  // Adds the pages of an image file (PNG, JPEG, TIFF, BMP, GIF) or a PDF
  // file, all of them or those of `pageIndexes` (0-based) in that order.
  virtual HRESULT AddImageFile(BSTR path, IPrepareImageMode* mode = nullptr,
                               IIntsCollection* pageIndexes = nullptr) = 0;
  virtual HRESULT AddImageFileWithPassword(BSTR path, BSTR password,
                                           IPrepareImageMode* mode = nullptr,
                                           IIntsCollection* pageIndexes = nullptr) = 0;
  virtual HRESULT AddImageDocument(IImageDocument* image) = 0;
  // Recognises every page not recognised yet.
  virtual HRESULT Process(IDocumentProcessingParams* params) = 0;
  virtual HRESULT get_Pages(IFRPages** pages) = 0;
  virtual HRESULT get_PlainText(IPlainText** text) = 0;
  virtual HRESULT Export(BSTR path, FileExportFormatEnum format, IUnknown* params) = 0;
  // Removes every page.
  virtual HRESULT Close() = 0;
};

// ---- events ----

class IFRPageEvents : public IUnknown {
 public:
  static constexpr IID kIid = {0x11001083, 0x0000, 0x1056, {0x97, 0x6E, 0x00, 0x80, 0x48, 0xD5, 0x3A, 0xE3}};
  // Percentage 0..100 of the page's processing; *cancel = VARIANT_TRUE stops.
  virtual HRESULT OnProgress(IFRPage* sender, int32_t percentage, VARIANT_BOOL* cancel) = 0;
  virtual HRESULT OnWarning(IFRPage* sender, int32_t reason, VARIANT_BOOL* cancel) = 0;
  virtual HRESULT OnBlockProcessed(IFRPage* sender, int32_t blockIndex, int32_t blockCount,
                                   VARIANT_BOOL* cancel) = 0;
  // The processing stage the page enters (PageStage*).
  virtual HRESULT OnStageChanged(IFRPage* sender, int32_t stage) = 0;
};

constexpr int32_t PageStagePreprocessing = 1;
constexpr int32_t PageStageRecognition = 2;
constexpr int32_t PageStageFinished = 3;

// Warnings a page reports.
constexpr int32_t PageWarningNoText = 1;

class IFRDocumentEvents : public IUnknown {
 public:
  static constexpr IID kIid = {0x11001088, 0x0000, 0x1056, {0x97, 0x6E, 0x00, 0x80, 0x48, 0xD5, 0x3A, 0xE3}};
  // Percentage 0..100 of the whole document's processing.
  virtual HRESULT OnProgress(IFRDocument* sender, int32_t percentage, VARIANT_BOOL* cancel) = 0;
  virtual HRESULT OnPageProcessed(IFRDocument* sender, int32_t pageIndex, VARIANT_BOOL* cancel) = 0;
  virtual HRESULT OnProcessingStarted(int32_t firstPage, int32_t pageCount, int32_t reserved) = 0;
};

// ---- the engine ----

class IEngine : public IUnknown {
 public:
  static constexpr IID kIid = FR_IID(0x50);
  virtual HRESULT CreateFRDocument(IFRDocument** document) = 0;
  virtual HRESULT CreateDocumentProcessingParams(IDocumentProcessingParams** params) = 0;
  virtual HRESULT CreateSynthesisParamsForDocument(ISynthesisParamsForDocument** params) = 0;
  virtual HRESULT CreatePrepareImageMode(IPrepareImageMode** mode) = 0;
  // Opens a GDI bitmap handle (the low 32 bits of `bitmap`) as an image.
  virtual HRESULT OpenBitmap(int64_t bitmap, int32_t xResolution, int32_t yResolution,
                             IPrepareImageMode* mode, IImageDocument** image) = 0;
  virtual HRESULT CreateCharParams(ICharParams** params) = 0;
  virtual HRESULT CreateIntsCollection(IIntsCollection** collection) = 0;
  virtual HRESULT CreateLanguageDatabase(ILanguageDatabase** database) = 0;
  virtual HRESULT ConvertLanguageIdToLCID(int32_t languageId, int32_t* lcid) = 0;
  virtual HRESULT CreateRTFExportParams(IRTFExportParams** params) = 0;
  virtual HRESULT CreateHTMLExportParams(IHTMLExportParams** params) = 0;
  virtual HRESULT CreatePDFExportParams(IPDFExportParams** params) = 0;
  virtual HRESULT CreateTextExportParams(ITextExportParams** params) = 0;
  virtual HRESULT CreateXMLExportParams(IXMLExportParams** params) = 0;
  virtual HRESULT CreateXLExportParams(IXLExportParams** params) = 0;
  virtual HRESULT CreatePPTExportParams(IPPTExportParams** params) = 0;
  virtual HRESULT CreateAltoExportParams(IAltoExportParams** params) = 0;
  virtual HRESULT CreateEBookExportParams(IEBookExportParams** params) = 0;
};

// Exports of the engine library.
extern "C" {
// Starts the engine and hands out its object. `reserved` values are not
// read. Fails (and leaves error information) when no recognition data is
// installed.
using GetEngineObjectExFunc = HRESULT (*)(const OLECHAR* reserved1, const OLECHAR* reserved2,
                                          int32_t reserved3, IEngine** engine);
// Frees what the engine keeps for the process after the last engine object
// is released.
using DeinitializeEngineFunc = HRESULT (*)();
}
