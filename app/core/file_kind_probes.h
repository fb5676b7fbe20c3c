#pragma once

// File-kind probes that tell a PDF, an FDF or an embedded-document file from
// its first bytes: up to 20 bytes are read from the start, cut at the first
// zero byte, and the marker may stand anywhere in them. A file that cannot
// be read is none of the kinds.

#include "engine/core/CFX_WideString.h"

// "%PDF" among the first bytes.
int IsPdfFile(const CFX_WideString& path);
// "%FDF" among the first bytes.
int IsFdfFile(const CFX_WideString& path);
// "%DocumentOle:" among the first bytes, read as local text.
int IsOleDocumentFile(const CFX_WideString& path);
