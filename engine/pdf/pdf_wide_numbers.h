#pragma once

// Private to engine/pdf: integers beyond 32 bits. The backend reads an
// integer token into 32 bits (9999999999 becomes 1410065407) and writes its
// integers in 32 bits, though it holds them in 64. A file's wide integers
// are put back into the backend's objects as the file has them, and a file
// the backend wrote gets its objects' wide integers written as they are, so
// that numbers are written back as read.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/fx_system.h"

namespace engine::detail {

// The value the backend's lexer makes of an integer token (its 32 bits).
int32_t WrapTo32Bits(int64_t value);

// Finds the integer tokens of `file` beyond 32 bits in the objects its
// table lists (outside strings, comments and stream data; in its object
// streams while those are 16 MiB or less) and gives the backend's objects
// their values (up to 64 bits). Returns how many. `pWideRuns`, when given,
// are the runs of digits beyond 32 bits that ScanFileObjects found in
// `file`: only the objects that hold one are read then. `read`, when
// given, is told each stretch of `file` the walk has passed (a caller whose
// bytes are a mapped file lets them go).
int RestoreWideIntegers(fz_context* ctx, pdf_document* doc, std::span<const BYTE> file,
                        const std::vector<std::pair<size_t, size_t>>* pWideRuns = nullptr,
                        const std::function<void(size_t begin, size_t end)>& read = {});

// Notes that the backend document holds integers beyond 32 bits (an object
// of ours was written into it with one).
void NoteWideIntegers(pdf_document* doc);
// Whether the backend document holds such integers (put back or written
// in): those live in its parsed objects only.
bool HasWideIntegers(pdf_document* doc);

// After the backend wrote `bytes` (its own full write, or an update that
// starts at `from`): writes out the wide integers of the objects it wrote
// as they are, moving the offsets of its last cross-reference table with
// them. False (bytes as they were) when the file ends otherwise than the
// backend writes it.
bool WriteWideIntegers(fz_context* ctx, pdf_document* doc, std::vector<BYTE>* bytes, size_t from);

}  // namespace engine::detail
