#pragma once

// Private to engine/pdf: the MuPDF side of a CPDF_Document and the
// conversions between MuPDF objects and the engine's object model.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/fx_mupdf_context.h"

namespace engine::detail {
// Forgets what pdf_wide_numbers noted about the document.
void ForgetWideIntegers(pdf_document* doc);
}  // namespace engine::detail

struct CPDF_DocumentBackend {
  pdf_document* doc = nullptr;
  ~CPDF_DocumentBackend() {
    if (!doc) return;
    engine::detail::ForgetWideIntegers(doc);
    pdf_drop_document(engine::detail::GetMuPDFContext(), doc);
  }
};

namespace engine::detail {

// Converts a MuPDF object to a new engine object (references become
// CPDF_Reference into pDoc). Never throws; damaged parts become null.
CPDF_Object* ObjectFromMuPDF(fz_context* ctx, pdf_obj* obj, CPDF_Document* pDoc);

// Converts an engine object to a new MuPDF object of `doc`; streams give
// their dictionary. May throw a MuPDF error.
pdf_obj* ObjectToMuPDF(fz_context* ctx, pdf_document* doc, const CPDF_Object* obj);

// The backend document of an engine document, or null.
pdf_document* BackendOf(CPDF_Document* pDoc);

}  // namespace engine::detail
