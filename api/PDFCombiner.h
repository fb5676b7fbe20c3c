#pragma once

// Combines whole PDF files, in the order they are appended, into one new
// document. The page organizer offers it; the main frame's Combine PDF uses
// it.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Document;

// The information entries of a combined document.
struct CombineDocInfo {
  CFX_WideString title, author, subject, keywords, creator, producer;
};

class PDFCombiner {
 public:
  virtual ~PDFCombiner() = default;
  // Appends every page of the file: 1 when appended, 0 when the file could
  // not be read as a PDF (it is then left out and named by GetLeftOut).
  // The file's bookmarks go under one named displayName (else the file's
  // name).
  virtual int AppendFile(const CFX_WideString& path, const CFX_ByteString& password,
                         const CFX_WideString& displayName = CFX_WideString()) = 0;
  // Ends the document with the information entries; written to the output
  // path when it is not empty. 1 on success.
  virtual int Finish(const CFX_WideString& outputPath, const std::vector<CFX_WideString>& names,
                     const CombineDocInfo& info, int nReserved1, int nReserved2) = 0;
  // The combined document; the caller owns it from now on. Null before
  // Finish or when nothing could be appended.
  virtual CPDF_Document* TakeDocument() = 0;
  // The files left out, in order.
  virtual const std::vector<CFX_WideString>& GetLeftOut() const = 0;
  // Starts again with an empty document.
  virtual void Reset() = 0;
};
