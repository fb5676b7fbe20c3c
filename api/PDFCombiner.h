#pragma once

// Combines whole PDF files, in the order they are appended, into one new
// document. The page organizer implements it; the main frame's Combine PDF
// reaches it through the factory the program installs.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Document;

// The information entries of a combined document, in the record's order;
// nReserved is not read.
struct CombineDocInfo {
  CFX_WideString title, subject, author, keywords, creator, producer;
  int nReserved = 0;
};

class PDFCombiner {
 public:
  virtual ~PDFCombiner() = default;
  // Appends every page of the file, opened with the password when one is
  // given, then its named destinations, attachments, bookmarks (under one
  // bookmark named displayName, else the file's name), form fields and page
  // labels: 1 when appended, 0 when the file could not be read as a PDF or
  // copied (nothing of it stays; GetLeftOut names it).
  virtual int AppendFile(const CFX_WideString& path, const CFX_ByteString& password,
                         const CFX_WideString& displayName = CFX_WideString()) = 0;
  // Completes the document: page tree, name trees, the information entries
  // and one file name of `names` per appended file as its bookmark's title.
  // The combiner writes no file: outputPath and the two numbers are not read.
  // 1 on success, 0 when no file was appended.
  virtual int Finish(const CFX_WideString& outputPath, const std::vector<CFX_WideString>& names,
                     const CombineDocInfo& info, int nReserved1, int nReserved2) = 0;
  // The combined document; the caller owns it from now on. Null before
  // Finish or when nothing could be appended.
  virtual CPDF_Document* TakeDocument() = 0;
  // The files left out, in order.
  virtual const std::vector<CFX_WideString>& GetLeftOut() const = 0;
  // For each appended file, the index of its first page in the output.
  virtual const std::vector<int>& GetFileStarts() const = 0;
  // Starts a fresh combine: an untaken document is freed, counters, maps and
  // file starts are cleared.
  virtual void Reset() = 0;
};

// The program installs the page organizer's combiner at start-up; without
// one Combine PDF has nothing to combine with.
using PDFCombinerFactory = PDFCombiner* (*)();
inline PDFCombinerFactory& PDFCombinerFactorySlot() {
  static PDFCombinerFactory pFactory = nullptr;
  return pFactory;
}
inline void SetPDFCombinerFactory(PDFCombinerFactory pFactory) { PDFCombinerFactorySlot() = pFactory; }
inline PDFCombiner* CreatePDFCombiner() {
  PDFCombinerFactory pFactory = PDFCombinerFactorySlot();
  return pFactory ? pFactory() : nullptr;
}
