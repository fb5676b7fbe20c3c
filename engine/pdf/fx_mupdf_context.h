#pragma once

// MuPDF contexts for the engine. Internal to engine/: never include this header
// outside engine/ (no MuPDF type crosses the engine's public headers).
//
// Each thread gets its own context, cloned from one process-wide base context
// that carries the locks, so engine calls may come from any thread.

#include <mupdf/fitz.h>

#include <string>

namespace engine::detail {

// The calling thread's context (created on first use, dropped at thread exit).
fz_context* GetMuPDFContext();

// The last error or warning text MuPDF reported on this thread.
std::string GetLastMuPDFMessage();

}  // namespace engine::detail
