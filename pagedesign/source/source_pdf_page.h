#pragma once

// A page of another PDF file as the content of an element's form XObject:
// the page is flattened into a scratch document, copied into the form, and
// the form's resources get normalised names (Fm0, Im0, T1_0, GS0 ...) with
// the ones its content never uses dropped.

#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Form;
struct _tagPDE_PD_SOURCEFILE;

// The source's page in the element form; the flattened page's box, or an
// empty box (the form unchanged but for its /BBox) when the file cannot be
// opened with the descriptor's password, has no such page or cannot be
// copied.
CFX_FloatRect PdfPageToForm(const _tagPDE_PD_SOURCEFILE& source, CPDF_Form* pForm);

// A new one-page document holding the flattened page; null on any failure
// (a wrong or missing password included).
std::unique_ptr<CPDF_Document> OpenFlattenedSourcePage(const CFX_WideString& path, const CFX_ByteString& password,
                                                       int pageIndex);

// The visible box of the page as the engine's page object computes it.
CFX_FloatRect FlattenedPageBox(CPDF_Dictionary* pPage, CPDF_Document* pDoc);

// Renames the form's resources category by category (Font, XObject,
// ColorSpace, ExtGState, Pattern, Shading, Properties), drops the entries
// its content does not use and rewrites the content to match. Names are
// found as the tokens the engine's content lexer reads and counted by the
// operator that uses them, so a name inside a string or inline image data,
// or one followed by a line feed or a delimiter, is never mistaken.
void RenameFormResources(CPDF_Form* pForm);

// The category passes of RenameFormResources, each over the /Resources
// dictionary and the content (changed in place): fonts by subtype, forms
// and images, and one of the other categories with its prefix
// ("ColorSpace" "CS", "ExtGState" "GS", "Pattern" "P", "Shading" "Sh",
// "Properties" "MC" in the form's own pass; another prefix is used as
// given).
void RenameFontResources(CPDF_Dictionary* pResources, std::vector<BYTE>* pContent);
void RenameXObjectResources(CPDF_Dictionary* pResources, std::vector<BYTE>* pContent);
void RenameResourceCategory(CPDF_Dictionary* pResources, std::vector<BYTE>* pContent, const CFX_ByteString& key,
                            const CFX_ByteString& prefix);
