#pragma once

// The fonts a document uses, as the Fonts page of the Document Properties
// lists them: the font objects named by the resources of the page tree's
// nodes and of the XObjects those resources name (one level deep), each
// described by name, type and encoding, duplicates left out, and for a font
// without its own program the font the engine draws it with.
//
// Gathering runs on a worker thread: it reads the document under the
// document's lock, checks a stop flag before each font and each comparison,
// and hands each finished record to a callback in production order.

#include <atomic>
#include <functional>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;

// What one font object is.
struct DocumentFontInfo {
  CFX_WideString name;      // the base font name (UTF-8 when valid, else the ANSI code page)
  CFX_WideString type;      // "Type1", "TrueType (CID)", ...
  CFX_WideString encoding;  // "Ansi", "Roman", "Identity-H", ... or empty
  BOOL embedded = FALSE;    // Type 3, or a font program in the file
  CFX_WideString actualFont;      // the face drawn in its place ("Nimbus Sans-Bold")
  CFX_WideString actualFontType;  // "TrueType" or "Type1"
};

// One line set of the tree, with the language texts applied.
struct DocumentFontRecord {
  CFX_WideString name;          // with " (Embedded Subset)" for Type 3 and embedded fonts
  CFX_WideString typeLine;      // "Type:" + type
  CFX_WideString encodingLine;  // "Encoding:" + encoding
  int bNoActualFont = 0;        // 1 for Type 3 and embedded fonts
  CFX_WideString actualFontLine;
  CFX_WideString actualFontTypeLine;
  CFX_WideString progress;      // "Gathering font information... (40%)"
};

// The language texts the records are made of (read on the UI thread).
struct DocumentFontTexts {
  CFX_WideString embeddedSuffix = u" (Embedded Subset)";  // 4051
  CFX_WideString type = u"Type:";                          // 4060
  CFX_WideString encoding = u"Encoding:";                  // 4061
  CFX_WideString actualFont = u"Actual Font:";             // 4063
  CFX_WideString actualFontType = u"Actual Font Type:";    // 4064
  CFX_WideString progress = u"Gathering font information... (%s)";  // 5333
};

// The font dictionaries of the page tree's resources and of the resources
// of the XObjects they name, each once; loops in the tree are cut.
std::vector<CPDF_Dictionary*> CollectDocumentFontObjects(CPDF_Document* pDoc,
                                                         const std::atomic<bool>* pStop = nullptr);

// Describes one font object; FALSE when the engine cannot load it.
BOOL DescribeDocumentFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict, DocumentFontInfo* pInfo);

// The type and encoding texts of a font dictionary: the Subtype (a Type 0
// font's descendant's, CID kinds named "Type1 (CID)" and "TrueType (CID)"),
// and the Encoding name or the BaseEncoding of an Encoding dictionary
// (empty without either), the Mac and Windows encodings by short names.
CFX_WideString FontTypeText(CPDF_Dictionary* pFontDict);
CFX_WideString FontEncodingText(CPDF_Dictionary* pFontDict);

// Describes the listed font objects in their order until done or stopped,
// skipping those the engine cannot load, and calls `sink` with each record
// as it is finished. A font whose shown name, type and encoding an earlier
// one already has is taken out of `fonts` and not listed again.
void BuildDocumentFontRecords(CPDF_Document* pDoc, std::vector<CPDF_Dictionary*>& fonts,
                              const DocumentFontTexts& texts, const std::atomic<bool>& stop,
                              const std::function<void(DocumentFontRecord&&)>& sink);

// Collects the document's font objects and describes them.
void GatherDocumentFonts(CPDF_Document* pDoc, const DocumentFontTexts& texts,
                         const std::atomic<bool>& stop,
                         const std::function<void(DocumentFontRecord&&)>& sink);
