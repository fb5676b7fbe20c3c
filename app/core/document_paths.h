#pragma once

// Finding open documents by path and turning path separators around.

#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

// The open document whose full path equals the path ignoring case, searched
// from the most recently opened; null when none. Callers reuse it instead of
// parsing the file a second time.
IPDE_PEDocument* FindOpenDocumentByPath(const CFX_WideString& path);

// A copy in which every backslash becomes a slash and every slash a backslash.
CFX_WideString SwapPathSeparators(const CFX_WideString& text);
