#pragma once

// Private to engine/pdf: engine objects made from what was read (the
// backend's objects, or the plain text of packed objects), which fill
// fresh arrays and dictionaries with no look-up and no edit noted (see
// CPDF_Dictionary::AppendFresh).

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <utility>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace engine::detail {

struct FreshObjects {
  static CPDF_Object* FromMuPDF(fz_context* ctx, pdf_obj* obj, CPDF_Document* pDoc, int depth);
  // A value inside an array or dictionary: numbers, booleans and the
  // table's names are held in the container's word.
  static CPDF_ValueSlot ValueFromMuPDF(fz_context* ctx, pdf_obj* obj, CPDF_Document* pDoc, int depth);
  // A new array or dictionary of the values given (moved out of them, in
  // their order; a dictionary's keys are each given once).
  static CPDF_Array* NewArray(std::vector<CPDF_ValueSlot>* pValues);
  static CPDF_Dictionary* NewDictionary(std::vector<std::pair<CFX_ByteString, CPDF_ValueSlot>>* pEntries);
};

}  // namespace engine::detail
