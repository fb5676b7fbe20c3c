#pragma once

// The paragraph layout that content editing keeps with each page of the
// file: the rectangles of edited paragraph boxes ("xmlParaInfo") and the
// chains of linked paragraphs ("xmlParaLinks"), each an XML stream referred
// to from the page dictionary. Rectangles are written "%f,%f,%f,%f;" as
// left, bottom, right, top in the C locale.
//
// The streams come from documents: a stream over 1 MiB, or one holding a
// number that is not finite, reads as empty.

#include <cstdint>
#include <vector>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Stream;

// One paragraph of a chain. Only the rectangle is stored; entries read back
// have reference 0 and paragraph id -1.
struct ParaLinkEntry {
  uint32_t ref = 0;
  int32_t paraId = -1;
  CFX_FloatRect rect;
};
using ParaLinkGroup = std::vector<ParaLinkEntry>;
using ParaLinkList = std::vector<ParaLinkGroup>;

// The stream under key ("xmlParaInfo" or "xmlParaLinks"); with bCreate a
// missing one (or a value that is not a stream) is replaced by a new empty
// stream /SubType /XML /Type /<key>.
CPDF_Stream* GetParaXmlStream(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const CFX_ByteString& key,
                              bool bCreate);

void WriteParaInfo(CPDF_Stream* pStream, const std::vector<CFX_FloatRect>& rects);
void WriteParaInfoOfPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const std::vector<CFX_FloatRect>& rects);
void WriteParaInfoArray(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const CFX_ArrayTemplate<CFX_FloatRect>& rects);
// Append the page's stored rectangles.
void ReadParaInfo(CPDF_Dictionary* pPageDict, std::vector<CFX_FloatRect>& rects);
void ReadParaInfoArray(CPDF_Dictionary* pPageDict, CFX_ArrayTemplate<CFX_FloatRect>& rects);

void WriteParaLinks(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const ParaLinkList& links);
// Appends the page's stored groups (empty ones are skipped).
void ReadParaLinks(CPDF_Dictionary* pPageDict, ParaLinkList& links);
// Stored entries equal (within 0.001) to an entry of the new groups leave
// their group; the new groups are appended and the whole list written.
void MergeParaLinks(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const ParaLinkList& newGroups);
// Removes, for each new entry, the first equal stored entry (groups that
// become empty stay).
void RemoveLinkedRects(ParaLinkList& stored, const ParaLinkList& newGroups);

// The "Rect" attribute of the first child of the stream's root; false when
// the stream is too large, does not parse, or has no such child.
bool ReadParaXmlRectAttr(CPDF_Stream* pStream, CFX_WideString& text);
// Four numbers "left,bottom,right,top"; a number that does not parse reads
// as 0. False when one of them is not finite.
bool ParseParaRect(const CFX_WideString& text, CFX_FloatRect& rect);
bool ParaRectsEqual(const CFX_FloatRect& a, const CFX_FloatRect& b, float tolerance);
