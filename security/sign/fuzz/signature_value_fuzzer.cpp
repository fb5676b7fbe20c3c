// Feeds signed PDF files to the signature checks: every signature field's
// value (and the catalog's document-level signatures) has its byte range
// checked against the file, its permission, certification and signing time
// read, and is verified by the built-in handlers. A range taken as sound
// lies within the file, in order, around the value's Contents string.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "api/PDE_LocalDateTime.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/sign/CSG_SigHandlersMgr.h"
#include "security/sign/signature_verify.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

CSG_SigHandlersMgr& Handlers() {
  static CSG_SigHandlersMgr* handlers = [] {
    auto* made = new CSG_SigHandlersMgr;
    made->RegisterBuiltinHandlers();
    return made;
  }();
  return *handlers;
}

void CheckValue(const CPDF_Parser& parser, const CPDF_Dictionary& value, size_t fileSize) {
  SG_SignedRange range;
  if (CheckSignatureByteRange(parser, value, &range)) {
    if (range.a <= 0 || range.a >= range.b || range.b > range.e || range.e > static_cast<FX_FILESIZE>(fileSize))
      std::abort();
  }
  GetMDPPermission(value);
  IsCertification(value);
  IsSignedValue(value);
  PDE_DateTime time = {};
  int zone = 0;
  GetSigningTime(value, &time, &zone);
  std::unique_ptr<CSG_PKIVerifyResult> result;
  VerifySignatureValue(parser, value, Handlers(), &result);
}

// Fields and their kids, to a bounded depth and count.
void WalkFields(const CPDF_Parser& parser, CPDF_Array* fields, size_t fileSize, int depth, int* budget) {
  if (!fields || depth > 8) return;
  for (DWORD i = 0; i < fields->GetCount() && *budget > 0; ++i, --*budget) {
    CPDF_Dictionary* field = fields->GetDict(i);
    if (!field) continue;
    if (CPDF_Dictionary* value = field->GetDict("V")) CheckValue(parser, *value, fileSize);
    WalkFields(parser, field->GetArray("Kids"), fileSize, depth + 1, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(data, size) != PDFPARSE_ERROR_SUCCESS) return 0;
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Dictionary* root = doc ? doc->GetRoot() : nullptr;
  if (!root) return 0;
  int budget = 64;
  if (CPDF_Dictionary* form = root->GetDict("AcroForm")) WalkFields(parser, form->GetArray("Fields"), size, 0, &budget);
  if (CPDF_Dictionary* perms = root->GetDict("Perms")) {
    for (const char* key : {"DocMDP", "UR3"}) {
      if (CPDF_Dictionary* value = perms->GetDict(key)) {
        CheckValue(parser, *value, size);
        CheckPermsSignature(parser, *value, Handlers());
      }
    }
  }
  return 0;
}
