#pragma once

// The XFDF attributes the drawn comments share: the border ("style",
// "width", "dashes"), the fill ("interior-color") and the number lists of
// their geometry. Numbers come from outside files: a value that does not
// read as a finite number makes its attribute count as unreadable, and the
// importers then leave the entry as it was.

#include <vector>

#include "engine/core/CFX_WideString.h"

class CPDE_MarkupAnnot;
class CXML_Element;
class CPDF_Dictionary;

namespace drawing {

// "style" of border types 1-5 ("solid", "dash", "bevelled", "inset",
// "underline"); nothing for others.
void ExportBorderStyle(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);
// "width" "%d" (1 when unset).
void ExportWidth(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);
// "dashes": the dash and gap of every pair joined by commas; without a
// pair empty, or "3,3" with bDefaultPair.
void ExportDashes(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement, bool bDefaultPair = false);
// "interior-color" "#RRGGBB" when "IC" exists.
void ExportInteriorColor(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);

// "width" read as a number and truncated.
void ImportWidth(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);
// "dashes": pairs of the comma-separated numbers, an odd last one paired
// with itself, phase 0.
void ImportDashes(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);
// "style" without case: "dash" 2, "bevelled" 3, "inset" 4, "underline" 5,
// else 1; "cloudy" turns the cloudy effect on first when bCloudy.
void ImportBorderStyle(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement, bool bCloudy);
// "interior-color" of exactly 7 characters sets "IC"; another length
// changes nothing; no attribute removes "IC".
void ImportInteriorColor(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);

// Only when "head" is present: a new "LE" of the "head" and "tail" names
// that are not empty.
void ImportEndings(CPDF_Dictionary* pDict, CXML_Element* pElement);

// The numbers of "%f,%f,..." (at most n; those missing stay 0, as a scan
// would leave them); false when one of them is not finite.
bool ScanNumbers(const CFX_WideString& text, int n, float* out);
// Every number of a comma-separated list; false when one is not finite.
bool ScanNumberList(const CFX_WideString& text, std::vector<float>& out);
// "%f,%f" pieces of a text cut at ";" (an empty last piece dropped); false
// when a number is not finite.
bool ScanPointList(const CFX_WideString& text, std::vector<std::pair<float, float>>& out);

// "%f" in the C locale.
CFX_WideString FormatF(float value);

}  // namespace drawing
