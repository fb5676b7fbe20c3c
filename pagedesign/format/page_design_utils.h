#pragma once

// Small routines the page-design records, elements and dialogs share: unit
// conversion, comparisons with tolerance, the file test of a saved profile,
// the test that a PDF may receive page elements, file names as on disk, the
// page box as displayed and zero-padded numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CPDF_Document;
class CPDF_Page;
class CPDF_Parser;
class CPDF_Stream;

// Display units of the dialogs: 0 points, 1 inches, 2 mm, 3 cm, 4 picas,
// 10 percent; `userUnit` is the page's /UserUnit (1 when absent). Results
// are single precision.
float UnitToPoints(float value, float userUnit, int unit);
float PointsToUnit(float value, float userUnit, int unit);

// Within 0.001 and 0.0001; the difference is taken in single precision.
bool NearlyEqual3(float a, float b);
bool NearlyEqual4(float a, float b);
bool MatrixNearlyEqual(const CFX_Matrix& m1, const CFX_Matrix& m2);
bool BoxNearlyEqual(const CFX_FloatRect& r1, const CFX_FloatRect& r2);

// What the file test of a saved profile found.
enum class PDE_ProfileCheck { Usable, Missing, TooLarge, KeyMissing };
// Profiles are small; a larger file is not read.
inline constexpr uint64_t kPDE_MaxProfileFileSize = 64 * 1024;
// The file at `path` exists, is at most 64 KiB and holds every key as a
// whole word (a key next to a letter, digit or '_' does not count).
PDE_ProfileCheck CheckProfileFileContent(const std::string& path,
                                         const std::vector<std::string>& keys);

// The parser's document when page elements may be added to it: modifiable
// (also for the user unless opened with the owner password), not a dynamic
// XFA form, not a rights-management wrapper, at least one page. Null else.
CPDF_Document* IsUsablePDFDocument(CPDF_Parser* pParser);

// The name (without folder) of the first file the path, wildcards allowed,
// finds on disk, spelt as on disk; the path unchanged when none.
CFX_WideString ResolveFilePath(const CFX_WideString& path);

// The page's bounding box turned as the page is displayed; returns the
// quarter turns 0..3 of its /Rotate (inherited; not a multiple of 90 or
// absent: 0). The edges may come out reversed; callers take absolute sizes.
int GetDisplayedPageBox(const CPDF_Page* pPage, CFX_FloatRect* box);

// The decimal text of `value` with zeros in front up to `digits` characters
// (before a minus sign); digits <= 0 gives the plain text.
CFX_WideString FormatPaddedNumber(int64_t value, int digits);

// The decoded data of a stream, at most `limit` bytes, decoded in pieces so
// that a small stream that inflates enormously is stopped early: 1 read, 0
// it cannot be read, -1 it decodes to more (*pOut is empty but for 1).
int ReadDecodedData(const CPDF_Stream* pStream, size_t limit, std::vector<BYTE>* pOut);
