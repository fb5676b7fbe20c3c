/*
 * Matches a font name against the fourteen listed here and hands out the bytes that MuPDF carries
 * for it. Lookups share one context, made on first use, and callers get a pointer into the
 * library's own data, so they must not free it.
 */
#include "engine/graphics/fx_standard_fonts.h"

#include <cstring>
#include <mutex>

#include <mupdf/fitz.h>

namespace {

constexpr const char* kStandardNames[] = {
    "Courier",     "Courier-Bold",      "Courier-Oblique",  "Courier-BoldOblique",
    "Helvetica",   "Helvetica-Bold",    "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",        "Times-Italic",     "Times-BoldItalic",
    "Symbol",      "ZapfDingbats",
};

// A context of our own for the font table lookup; it is never used for
// anything else and lives for the process.
fz_context* LookupContext() {
  // Made once, on the first call. A failure is kept too: the null stays, and every later lookup
  // returns FALSE.
  static fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  return ctx;
}

}  // namespace

BOOL FX_GetStandardFontData(const CFX_ByteString& stdName, const uint8_t** ppData,
                            DWORD* pSize) {
  if (!ppData || !pSize)
    return FALSE;
  const char* name = nullptr;
  for (const char* candidate : kStandardNames) {
    if (std::strcmp(candidate, stdName.c_str()) == 0)
      name = candidate;
  }
  fz_context* ctx = LookupContext();
  // The match is exact, case included: "helvetica" ends here, with both outputs untouched.
  if (!name || !ctx)
    return FALSE;
  int size = 0;
  const unsigned char* data = fz_lookup_base14_font(ctx, name, &size);
  if (!data || size <= 0)
    return FALSE;
  *ppData = data;
  *pSize = static_cast<DWORD>(size);
  return TRUE;
}

BOOL FX_IsSymbolicStandardFont(const CFX_ByteString& stdName) {
  return std::strcmp(stdName.c_str(), "Symbol") == 0 ||
         std::strcmp(stdName.c_str(), "ZapfDingbats") == 0;
}
