/*
 * Turns encoded stream bytes into plain bytes and back. Decoding resolves short filter names, then
 * runs each filter of a stream's chain in order through MuPDF streams, the output of one filter
 * becoming the input of the next. Filters that yield image samples are not decoded here: they stop
 * the chain or fail it, as the caller chooses. Encoding relies on zlib for Flate and on plain
 * loops for the other two formats. Nothing is kept between calls, and results replace what the
 * caller's vector held.
 */
#include "engine/pdf/pdf_filters.h"

#include <zlib.h>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/fx_mupdf_context.h"

namespace {

CFX_ByteString CanonicalName(const CFX_ByteString& name) {
  if (name == "Fl") return "FlateDecode";
  if (name == "LZW") return "LZWDecode";
  if (name == "A85") return "ASCII85Decode";
  if (name == "AHx") return "ASCIIHexDecode";
  if (name == "RL") return "RunLengthDecode";
  if (name == "DCT") return "DCTDecode";
  if (name == "CCF") return "CCITTFaxDecode";
  return name;
}

// Gives the PDF default when a filter has no parameter dictionary, so callers need no null check.
int Param(const CPDF_Dictionary* p, const char* key, int def) {
  return p ? p->GetInteger(key, def) : def;
}

}  // namespace

BOOL PDF_IsImageFilter(const CFX_ByteString& name) {
  CFX_ByteString n = CanonicalName(name);
  return n == "DCTDecode" || n == "JPXDecode" || n == "JBIG2Decode" || n == "CCITTFaxDecode";
}

BOOL PDF_HasImageFilter(const CPDF_Dictionary* pDict) {
  CPDF_Object* filter = pDict ? pDict->GetElementValue("Filter") : nullptr;
  if (filter && filter->IsName()) return PDF_IsImageFilter(filter->GetString());
  if (!filter || !filter->IsArray()) return FALSE;
  const CPDF_Array* names = filter->AsArray();
  for (DWORD i = 0; i < names->GetCount(); ++i)
    if (PDF_IsImageFilter(names->GetString(i))) return TRUE;
  return FALSE;
}

BOOL PDF_DecodeFilter(const CFX_ByteString& rawName, const CPDF_Dictionary* pParams, const BYTE* pData,
                      size_t size, std::vector<BYTE>* pOut) {
  if (!pOut) return FALSE;
  CFX_ByteString name = CanonicalName(rawName);
  fz_context* ctx = engine::detail::GetMuPDFContext();
  if (!ctx) return FALSE;
  fz_buffer* in = nullptr;
  fz_buffer* result = nullptr;
  fz_stream* stm = nullptr;
  BOOL ok = FALSE;
  // These are changed inside fz_try, which may be left by longjmp; fz_var keeps their current
  // values readable in the always and catch blocks.
  fz_var(ok);
  fz_var(in);
  fz_var(result);
  fz_var(stm);
  fz_try(ctx) {
    in = fz_new_buffer_from_copied_data(ctx, pData ? pData : reinterpret_cast<const BYTE*>(""), size);
    stm = fz_open_buffer(ctx, in);
    fz_stream* filtered = nullptr;
    bool predicted = false;
    if (name == "FlateDecode") {
      // 15 is zlib's largest window (32 KB) and, being positive, expects data with a zlib header.
      filtered = fz_open_flated(ctx, stm, 15);
      predicted = true;
    } else if (name == "LZWDecode") {
      filtered = fz_open_lzwd(ctx, stm, Param(pParams, "EarlyChange", 1), 9, 0, 0);
      predicted = true;
    } else if (name == "ASCII85Decode") {
      filtered = fz_open_a85d(ctx, stm);
    } else if (name == "ASCIIHexDecode") {
      filtered = fz_open_ahxd(ctx, stm);
    } else if (name == "RunLengthDecode") {
      filtered = fz_open_rld(ctx, stm);
    }
    // Unknown names and image filters end up here; the throw leads through the cleanup to a FALSE
    // return.
    if (!filtered) fz_throw(ctx, FZ_ERROR_GENERIC, "unsupported filter");
    // Each filter keeps its own reference to the stream it reads from, so the
    // reference held here is dropped as soon as the stream is wrapped.
    fz_drop_stream(ctx, stm);
    stm = filtered;
    int predictor = Param(pParams, "Predictor", 1);
    // Only Flate and LZW data take a predictor, and 1 means none. If opening the predictor throws,
    // stm still holds the unwrapped stream, which the always block drops.
    if (predicted && predictor > 1) {
      fz_stream* predict = fz_open_predict(ctx, stm, predictor, Param(pParams, "Columns", 1),
                                           Param(pParams, "Colors", 1), Param(pParams, "BitsPerComponent", 8));
      fz_drop_stream(ctx, stm);
      stm = predict;
    }
    // The size given is a first guess for the buffer, not a limit on the output.
    result = fz_read_all(ctx, stm, size * 2 + 64);
    unsigned char* data = nullptr;
    size_t len = fz_buffer_storage(ctx, result, &data);
    // The bytes belong to result, so they are copied before it is dropped. A failure before this
    // point leaves *pOut as it was.
    pOut->assign(data, data + len);
    ok = TRUE;
  }
  fz_always(ctx) {
    fz_drop_stream(ctx, stm);
    fz_drop_buffer(ctx, result);
    fz_drop_buffer(ctx, in);
  }
  fz_catch(ctx) { ok = FALSE; }
  return ok;
}

BOOL PDF_DecodeStream(const CPDF_Dictionary* pDict, const BYTE* pData, size_t size, std::vector<BYTE>* pOut,
                      BOOL bStopAtImage, CFX_ByteString* pImageFilter) {
  if (!pOut) return FALSE;
  if (pImageFilter) pImageFilter->Empty();
  // Parallel lists: params[i] belongs to names[i] and is null where the filter has no parameters.
  std::vector<CFX_ByteString> names;
  std::vector<const CPDF_Dictionary*> params;
  if (pDict) {
    CPDF_Object* filter = pDict->GetElementValue("Filter");
    CPDF_Object* parms = pDict->GetElementValue("DecodeParms");
    if (filter && filter->IsName()) {
      names.push_back(filter->GetString());
      params.push_back(parms ? parms->GetDict() : nullptr);
    } else if (filter && filter->IsArray()) {
      const CPDF_Array* a = filter->AsArray();
      const CPDF_Array* pa = parms ? parms->AsArray() : nullptr;
      for (DWORD i = 0; i < a->GetCount(); ++i) {
        names.push_back(a->GetString(i));
        params.push_back(pa ? pa->GetDict(i) : nullptr);
      }
    }
  }
  // Without filters this copy is itself the result.
  std::vector<BYTE> current(pData, pData + size);
  for (size_t i = 0; i < names.size(); ++i) {
    if (PDF_IsImageFilter(names[i])) {
      if (bStopAtImage) {
        if (pImageFilter) *pImageFilter = CanonicalName(names[i]);
        // For [ASCII85Decode DCTDecode] the output is the JPEG data with only the ASCII85 layer
        // removed.
        break;
      }
      return FALSE;
    }
    if (names[i] == "Crypt") continue;  // identity crypt filter; data are already decrypted
    std::vector<BYTE> next;
    if (!PDF_DecodeFilter(names[i], params[i], current.data(), current.size(), &next)) return FALSE;
    current.swap(next);
  }
  // Reached only when the chain succeeded, so a failed decode leaves *pOut untouched.
  pOut->swap(current);
  return TRUE;
}

BOOL PDF_FlateEncode(const BYTE* pData, size_t size, std::vector<BYTE>* pOut) {
  if (!pOut) return FALSE;
  uLongf bound = compressBound(static_cast<uLong>(size));
  // compress2 takes bound as the room available and sets it to the length written, hence the
  // second resize.
  pOut->resize(bound);
  if (compress2(pOut->data(), &bound, pData ? pData : reinterpret_cast<const BYTE*>(""), static_cast<uLong>(size),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    pOut->clear();
    return FALSE;
  }
  pOut->resize(bound);
  return TRUE;
}

BOOL PDF_A85Encode(const BYTE* pData, size_t size, std::vector<BYTE>* pOut) {
  if (!pOut) return FALSE;
  pOut->clear();
  size_t column = 0;
  auto put = [&](BYTE c) {
    pOut->push_back(c);
    if (++column == 75) {
      pOut->push_back('\n');
      column = 0;
    }
  };
  for (size_t i = 0; i < size; i += 4) {
    size_t n = size - i < 4 ? size - i : 4;
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (k < n ? pData[i + k] : 0);
    // The short form stands for four zero bytes, so a shorter zero tail is written out in digits.
    if (n == 4 && word == 0) {
      put('z');
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + word % 85);
      word /= 85;
    }
    // A tail of n bytes, padded with zeros, needs n + 1 digits: the single byte "M" gives "9`",
    // from which a decoder recovers the length.
    for (size_t k = 0; k < n + 1; ++k) put(static_cast<BYTE>(digits[k]));
  }
  pOut->push_back('~');
  pOut->push_back('>');
  return TRUE;
}

BOOL PDF_RunLengthEncode(const BYTE* pData, size_t size, std::vector<BYTE>* pOut) {
  if (!pOut) return FALSE;
  pOut->clear();
  size_t i = 0;
  while (i < size) {
    size_t run = 1;
    while (i + run < size && run < 128 && pData[i + run] == pData[i]) ++run;
    if (run >= 2) {
      // Runs of 2 to 128 give length bytes 255 down to 129, clear of the end marker 128. "ABBB"
      // becomes 0 'A' 254 'B' 128.
      pOut->push_back(static_cast<BYTE>(257 - run));
      pOut->push_back(pData[i]);
      i += run;
      continue;
    }
    // A literal stretch up to the next run of two or more equal bytes.
    size_t start = i;
    size_t len = 0;
    while (i < size && len < 128) {
      if (i + 1 < size && pData[i + 1] == pData[i]) break;
      ++i;
      ++len;
    }
    if (len == 0) {  // a run starts right here; handled by the next round
      continue;
    }
    // Literal lengths 1 to 128 are stored as 0 to 127.
    pOut->push_back(static_cast<BYTE>(len - 1));
    pOut->insert(pOut->end(), pData + start, pData + start + len);
  }
  pOut->push_back(128);
  return TRUE;
}
