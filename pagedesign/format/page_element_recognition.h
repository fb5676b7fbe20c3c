#pragma once

// How a page element is recognised in a page: a form XObject whose
// /PieceInfo /ADBE_CompoundType /Private names the element's kind, and whose
// /DocSettings stream holds its settings document.

#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_FormObject;
class CPDF_PageObject;
class CPDF_PageObjectHolder;

// The "Private" words of the four kinds.
inline constexpr char kPDE_BackgroundWord[] = "Background";
inline constexpr char kPDE_HeaderFooterWord[] = "Header";
inline constexpr char kPDE_WatermarkWord[] = "Watermark";
inline constexpr char kPDE_BatesWord[] = "BatesN";

// Whether the object is a form object of a form with a dictionary and a
// stream whose page-piece data names `word` (compared exactly).
BOOL IsElementForm(const CPDF_PageObject* pObj, const char* word);

// The element forms of a page's or form's object list, in list order.
std::vector<CPDF_FormObject*> FindElementForms(const CPDF_PageObjectHolder* pHolder,
                                               const char* word);

// The settings document of an element form, without its byte-order mark.
// FALSE when /PieceInfo, /ADBE_CompoundType or /DocSettings is missing, and
// when the stream decodes to more than kPDE_MaxSettingsDocumentSize.
BOOL GetElementSettingsData(const CPDF_FormObject* pForm, std::string* xml);
// /LastModified of the element's page-piece data; empty when none.
CFX_ByteString GetElementLastModified(const CPDF_FormObject* pForm);
