#pragma once

// The text export's pieces: the page separator, the page text from the
// engine's line extractor, the bytes of a text file (UTF-8 with a byte
// order mark, every line end one CR LF), the names proposed for exported
// files, and whether another program holds a target file.

#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"

class CPDF_Document;

// An empty line unless the page is the document's first, a line of 35
// asterisks, " Page ", the page number and 35 asterisks, and an empty line
// (with bare line feeds).
CFX_WideString MakePageSeparator(int pageIndex);
// The separator of the page and its lines, each ending in CR LF; empty when
// the document has no such page.
CFX_WideString GetExportPageText(CPDF_Document* pDoc, int pageIndex);
// The file name of a path with its extension ("b.pdf"; "name." without
// one); "Default.pdf" for an empty path.
CFX_WideString GetDocumentFileName(const CFX_WideString& path);
// The file name of the path cut before its last "." with the extension
// added ("report.v2.txt", "Default.txt").
CFX_WideString ProposeExportName(const CFX_WideString& path, const CFX_WideString& extension);
// EF BB BF and the text in UTF-8, every LF and CR LF as one CR LF.
std::string MakeTextFileBytes(const CFX_WideString& text);
// Writes the bytes through a temporary file renamed over the path.
bool WriteExportFile(const CFX_WideString& path, const std::string& bytes);
// An existing file that cannot be opened for writing, or that another
// program keeps locked (a non-blocking exclusive lock fails).
bool IsFileHeldByAnotherProgram(const CFX_WideString& path);
bool ExportFileExists(const CFX_WideString& path);
