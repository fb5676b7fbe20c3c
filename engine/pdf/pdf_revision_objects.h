#pragma once

// What the revisions of a file hold: the objects later revisions define
// (plainly or in object streams), a revision read as a file of its own, and
// the revision analysis of signed files: a signed revision (its catalog's
// AcroForm has "SigFlags" with the signatures-exist bit and "Fields")
// followed by a revision that redefines an object its pages reach through
// "Contents" or "Resources" (fonts, XObjects and their resources) is unsafe.

#include <memory>
#include <set>
#include <vector>

#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Parser;

// The objects whose current definition was written at or after `offset`
// (plainly, or in an object stream written there): what the revisions
// after that point define.
BOOL PDF_GetObjectsDefinedAfter(const CPDF_Parser* pParser, FX_FILESIZE offset, std::set<DWORD>* pObjNums);

// The file as it was at the end of revision `index`, opened with the
// parser's password and decryption callback; null when it does not open.
std::unique_ptr<CPDF_Parser> PDF_OpenRevision(const CPDF_Parser* pParser, size_t index);
// Bytes of a revision (or any rebuilt file) opened the same way.
std::unique_ptr<CPDF_Parser> PDF_OpenRevisionBytes(const CPDF_Parser* pParser, const BYTE* pData, size_t size);

// The objects that a value reaches, following references (with a visited
// set and a depth limit), skipping the keys "P", "Parent", "AN" and "Data".
void PDF_CollectReachable(const CPDF_Object* pValue, std::set<DWORD>* pReached);
// The objects a document's pages reach through "Contents" and "Resources".
std::set<DWORD> PDF_PageContentObjects(CPDF_Document* pDoc);

// 1 when a signed revision of the file is followed by a revision that
// redefines one of its pages' content objects; 0 otherwise (also without
// a document).
int PDF_HasUnsafeSignature(const CPDF_Parser* pParser);
