#pragma once

// Stream filters. Decoding covers FlateDecode (with PNG and TIFF predictors),
// LZWDecode, ASCII85Decode, ASCIIHexDecode and RunLengthDecode; encoding
// covers Flate, ASCII85 and RunLength. Abbreviated names (Fl, LZW, A85, AHx,
// RL) are accepted.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Object;

// Image filters that CPDF_StreamAcc may leave in place: DCTDecode, JPXDecode,
// JBIG2Decode, CCITTFaxDecode (and their abbreviations).
BOOL PDF_IsImageFilter(const CFX_ByteString& name);

// Whether the stream dictionary's Filter chain holds an image filter. Such a
// stream decodes to samples, never to content operators: as a page's or a
// form's content it gives nothing (and is not decoded at all).
BOOL PDF_HasImageFilter(const CPDF_Dictionary* pDict);

// Decodes one filter. pParams is the filter's DecodeParms dictionary or null.
// FALSE for an unknown filter or damaged data.
BOOL PDF_DecodeFilter(const CFX_ByteString& name, const CPDF_Dictionary* pParams, const BYTE* pData,
                      size_t size, std::vector<BYTE>* pOut);

// Applies a stream dictionary's Filter / DecodeParms chain. With
// bStopAtImage the chain ends before the first image filter, whose name goes
// to *pImageFilter (empty when none was met).
BOOL PDF_DecodeStream(const CPDF_Dictionary* pDict, const BYTE* pData, size_t size, std::vector<BYTE>* pOut,
                      BOOL bStopAtImage = FALSE, CFX_ByteString* pImageFilter = nullptr);

BOOL PDF_FlateEncode(const BYTE* pData, size_t size, std::vector<BYTE>* pOut);
// ASCII85 with the "~>" end marker.
BOOL PDF_A85Encode(const BYTE* pData, size_t size, std::vector<BYTE>* pOut);
BOOL PDF_RunLengthEncode(const BYTE* pData, size_t size, std::vector<BYTE>* pOut);
