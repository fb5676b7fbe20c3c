#pragma once

// Where a document opened from a file embedded in another open document came
// from. `IPDE_PEDocument::GetDocumentObject` points at this record for such a
// document and is null for every other one; the record is emptied (and the
// answer turns null) when the container closes, so the container pointer is
// never left dangling.
//
// A module that opens an embedded file as a document records its origin
// through `IPDE_EmbeddedOriginSink`, reached by dynamic_cast from the opened
// `IPDE_PEDocument`.

#include "api/IPDE_PEDocument.h"
#include "engine/core/CFX_WideString.h"

struct PDE_EmbeddedOrigin {
  // The open document that holds the file.
  IPDE_PEDocument* pContainer = nullptr;
  // The embedded file's name: the "UF" entry of the dictionary that names it.
  CFX_WideString fileName;
  // 1: listed in the container's "EmbeddedFiles" name tree under fileName;
  // 0: the file of the attachment annotation nAnnot of page nPage.
  int bInNameTree = 1;
  int nPage = -1;
  int nAnnot = -1;
};

class IPDE_EmbeddedOriginSink {
 public:
  virtual ~IPDE_EmbeddedOriginSink() = default;
  // Records the origin; a null container, or the document itself as its
  // container, clears it. 1 when an origin is kept afterwards.
  virtual int SetEmbeddedOrigin(const PDE_EmbeddedOrigin& origin) = 0;
};

// The origin of a document, or null (a plain file, or a container that has
// closed since).
inline const PDE_EmbeddedOrigin* GetEmbeddedOrigin(IPDE_PEDocument* pDoc) {
  return pDoc ? static_cast<const PDE_EmbeddedOrigin*>(pDoc->GetDocumentObject()) : nullptr;
}
