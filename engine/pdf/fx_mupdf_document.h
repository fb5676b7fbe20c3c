#pragma once

// Private to engine/pdf: the MuPDF side of a CPDF_Document and the
// conversions between MuPDF objects and the engine's object model.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/fx_mupdf_context.h"
#include "engine/pdf/fx_mupdf_fonts.h"
#include "engine/pdf/pdf_packed_objects.h"

namespace engine::detail {
// Forgets what pdf_wide_numbers noted about the document.
void ForgetWideIntegers(pdf_document* doc);
// Forgets what pdf_lenient_read noted about the document.
void ForgetReadPastDamage(pdf_document* doc);
}  // namespace engine::detail

struct CPDF_DocumentBackend {
  pdf_document* doc = nullptr;
  // Objects that other threads read into the backend's cache while a
  // reader was parked half-way through reading an object of its own (see
  // RecordingCheckpoint), by number, with the revision of the document and
  // whether it was repaired when the first was noted. The parked reader,
  // once back, stores the object it read over the one another thread put
  // there: that one is dropped when nobody is parked any more.
  std::vector<std::pair<int, pdf_obj*>> cachedWhileParked;
  uint64_t cachedWhileParkedRevision = 0;
  int cachedWhileParkedRepaired = 0;
  // A document built in memory (no file of its own) may keep the data of
  // its streams in a private temporary file instead (SpillStreamData): the
  // file stands in as the document's file, from which the backend reads
  // them. Its descriptor (owned by the stream that stands in) and its end.
  int spillFd = -1;
  int64_t spillEnd = 0;
  // Objects written whole into that file (SpillBatch), by number: how many
  // bytes each takes there (0 for the others), from where its entry reads
  // it, as a file's objects are read.
  std::vector<uint32_t> spilled;
  size_t spilledCount = 0;
  // Whether one of them holds the empty name before a value that the compact
  // form writes without a delimiter (so it was written in the readable form).
  bool spilledEmptyNameBeforeBareValue = false;
  ~CPDF_DocumentBackend() {
    if (!doc) return;
    engine::detail::ForgetWideIntegers(doc);
    engine::detail::ForgetReadPastDamage(doc);
    engine::detail::ForgetPackedObjects(doc);
    engine::detail::ForgetFontWeights(engine::detail::GetMuPDFContext(), doc);
    // Frees every object the document read, each with its own frees and
    // reference counts: the allocation lock is taken once for them.
    engine::detail::ScopedAllocationLockHold hold;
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

// Whether CopyObjectsFrom prints objects of the plain form straight from
// the source file's text (on unless turned off), and turning it on or off
// (for a comparison with the parsed objects' printing); the latter returns
// what was set before.
bool CopiesFromFileText();
bool SetCopiesFromFileText(bool bOn);
// The copies printed so since the program started (one more for each).
size_t CountCopiesFromFileText();
void NoteCopyFromFileText();

// Appends stream data to the backend's temporary file (made on first use,
// for a document without a file of its own) and returns where it starts
// there, for the stream's entry (stm_ofs); 0 when it cannot (the caller
// keeps the data in memory then).
int64_t SpillStreamData(fz_context* ctx, CPDF_DocumentBackend* pBackend, const BYTE* data, size_t size);
// The same for any bytes (pieces written one after the other): where the
// first starts, 0 when they cannot be written.
int64_t SpillBytes(fz_context* ctx, CPDF_DocumentBackend* pBackend, const std::string_view* parts, size_t count);

}  // namespace engine::detail
