#pragma once

// Opening a protected source PDF with a typed password, and copying one
// page of a source document into a form XObject of another document, with
// every object the page's resources reach, so that the form no longer
// depends on the source file.

#include <unordered_map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "pagedesign/format/page_design_utils.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Form;
class CPDF_Object;
class CPDF_Parser;
class CPDF_Reference;
class CPDF_Stream;

// Source object number -> number of its copy in the target document.
using PDE_ObjectNumberMap = std::unordered_map<DWORD, DWORD>;

// Parses the file at `path` with the typed password: as UTF-8 first, then,
// when refused and different, in the system code page. The parse result;
// *pUsed receives the form that was given last.
DWORD ParseWithTypedPassword(CPDF_Parser* pParser, const CFX_WideString& path,
                             const CFX_ByteString& utf8, const CFX_ByteString& codePage,
                             CFX_ByteString* pUsed);

// Page `index` of pSource into the form: its resources, its decoded
// content, and copies of everything they reach in the form's document. 1
// when everything was copied; 0 when a dictionary on the way held a
// signature (those entries are gone) or the page cannot be had.
int ImportPageIntoForm(CPDF_Document* pSource, CPDF_Form* pForm, int index);

// The most a source stream may decode to here: past it a stream is kept
// encoded, and a page's content is refused, so that a small file that
// inflates enormously cannot exhaust memory.
constexpr size_t kMaxDecodedSourceStream = size_t{256} << 20;


// The decoded data of the page's /Contents: its stream, or the streams of
// its array joined with a line feed between two of them (so that the last
// token of one never runs into the first of the next); streams that cannot
// be read are left out. 1 also without /Contents (no data); 0 when
// /Contents is neither; -1 when it decodes to more than
// kMaxDecodedSourceStream.
int JoinPageContents(const CPDF_Dictionary* pPage, std::vector<BYTE>* pOut);

// The steps of ImportPageIntoForm.
int CopyPageResources(const CPDF_Dictionary* pPage, CPDF_Dictionary* pFormDict);
int CopyPageContents(const CPDF_Dictionary* pPage, CPDF_Form* pForm);
// Walks pObj (of the target document), copying what its references reach
// into pTarget and re-pointing them; references to pages, page-tree nodes
// and signatures become null references. 0 when a direct dictionary on the
// way is a signature (the entries leading to it are removed).
int ImportObjectTree(CPDF_Object* pObj, CPDF_Document* pTarget, PDE_ObjectNumberMap* pMap);
// The object pRef names, with what it reaches, copied into pTarget (once per
// map) and pRef re-pointed to the copy; the copy's number, 0 when nothing
// was copied (pRef then is a null reference).
DWORD ImportIndirectObject(CPDF_Reference* pRef, CPDF_Document* pTarget, PDE_ObjectNumberMap* pMap);
