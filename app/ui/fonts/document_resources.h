#pragma once

// Reading a document's resources for the document-fonts list: the objects a
// resource category ("Font", ...) names in the page tree and in the forms
// it draws, and the kind of font file the engine really draws a font with.

#include <atomic>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Document;
class CPDF_Font;
class CPDF_Object;

// Appends every distinct object named under `category` in the "Resources"
// of each page-tree node (root, intermediate nodes and pages alike) and of
// the form XObjects (by reference, "Subtype" "Form") those resources name,
// one level deep. Null and unresolvable values are skipped; each object is
// listed once, in the order first met. An object written directly inside a
// resource dictionary becomes an indirect object of the document first (the
// entry then refers to it), so every listed object has an object number. The walk keeps a visited set and a
// depth limit, reads the document under its lock and stops early when
// *pStop is set.
void CollectDocumentResources(CPDF_Document* pDoc, const CFX_ByteString& category,
                              std::vector<CPDF_Object*>* pOut, const std::atomic<bool>* pStop = nullptr);

// "TrueType" when the engine draws the font with an SFNT face (a TrueType or
// OpenType file), "Type1" otherwise, also without a face.
void GetActualFontType(CPDF_Font* pFont, CFX_WideString& type);
