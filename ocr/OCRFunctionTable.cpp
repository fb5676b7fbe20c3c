// The exports and the function table.

#include "ocr/OCRFunctionTable.h"

#include "ocr/ocr_functions.h"

namespace {

template <class F>
void* Address(F function) {
  return reinterpret_cast<void*>(function);
}

// The table, in its fixed order (not sorted by id).
const OCRFunctionEntry kFunctionTable[29] = {
    {0x00, Address(&GetOCREngineInfo)},
    {0x01, Address(&FreeOCREngineInfo)},
    {0x02, Address(&GetOCREngineName)},
    {0x03, Address(&GetOCREngineVendor)},
    {0x04, Address(&GetOCRInfoCountA)},
    {0x05, Address(&GetOCRInfoCountB)},
    {0x06, Address(&GetOCRLanguageCode)},
    {0x14, Address(&InitOCREngine)},
    {0x16, Address(&DeinitOCREngine)},
    {0x17, Address(&SetOCRProgressCallback)},
    {0x18, Address(&SetOCRLanguages)},
    {0x29, Address(&RecognizeOCRLayout)},
    {0x2A, Address(&FreeOCRLayout)},
    {0x2B, Address(&GetOCRPageCount)},
    {0x2C, Address(&GetOCRWordCount)},
    {0x2D, Address(&GetOCRWordText)},
    {0x2E, Address(&GetOCRWordRect)},
    {0x2F, Address(&GetOCRWordFontName)},
    {0x30, Address(&GetOCRWordFontSize)},
    {0x31, Address(&IsOCRWordUncertain)},
    {0x32, Address(&GetOCRPageSkewAngle)},
    {0x33, Address(&GetOCRWordOrientation)},
    {0x34, Address(&GetOCRWordCharset)},
    {0x35, Address(&GetOCRWordFlags)},
    {0x3C, Address(&RecognizeOCRText)},
    {0x5E, Address(&SetOCRProfile)},
    {0x5A, Address(&ExportOCRDocument)},
    {0x5F, Address(&DetectOCRImageSkew)},
    {0x19, Address(&SetOCREventCallback)},
};

}  // namespace

extern "C" int32_t GetOCRFuncs(void*, const OCRFunctionEntry** table, int32_t* count) {
  if (table) *table = kFunctionTable;
  if (count) *count = 29;
  return 1;
}

extern "C" uint32_t GetOCRVersion(void*) { return 0x01000A00u; }

extern "C" int32_t StartRecognizePage(void*) { return 0; }

extern "C" void EndRecognizePage(void*) {}
