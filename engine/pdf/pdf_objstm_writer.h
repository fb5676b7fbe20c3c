#pragma once

// Object-stream layout: rewrites a complete PDF file so that its plain
// objects are packed into compressed object streams and its cross-reference
// section is a cross-reference stream. Streams, objects with a generation
// above 0 and signature dictionaries stay outside object streams. An
// encrypted file (opened with `password`) stays encrypted with the same file
// key: object streams, streams and the strings of plain objects are
// encrypted, signature Contents are not. signatureContents gives the clear
// Contents of signature dictionaries by object number (a reader may not tell
// every signature dictionary of an encrypted file apart).

#include <map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

BOOL PDF_RewriteWithObjectStreams(const std::vector<BYTE>& file, const CFX_ByteString& password,
                                  const std::map<DWORD, CFX_ByteString>& signatureContents, std::vector<BYTE>* pOut,
                                  CFX_ByteString* pError);


// Turns the classic cross-reference table and trailer that end an
// incremental update (starting at updateStart) into a cross-reference
// stream, as an update of a file that uses cross-reference streams needs.
// Objects of the update keep their bytes and offsets.
BOOL PDF_ConvertUpdateToXRefStream(std::vector<BYTE>* pFile, size_t updateStart, CFX_ByteString* pError);
