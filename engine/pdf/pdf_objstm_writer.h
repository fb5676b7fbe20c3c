#pragma once

// Object-stream layout: rewrites a complete, unencrypted PDF file so that
// its plain objects are packed into compressed object streams and its
// cross-reference section is a cross-reference stream. Streams, objects with
// a generation above 0 and signature dictionaries stay outside object streams.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

BOOL PDF_RewriteWithObjectStreams(const std::vector<BYTE>& file, std::vector<BYTE>* pOut, CFX_ByteString* pError);

