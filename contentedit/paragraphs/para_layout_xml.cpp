/*
 * Saves paragraph rectangles and chains of linked rectangles as XML streams hung on the page
 * dictionary, and reads them back. Writers turn the rectangles into the text of a "Rect" attribute
 * and replace the stream's data as a whole; readers parse the XML, split that text and convert the
 * numbers. List readers collect into a local list and append to the caller's list only at the end,
 * so a stream that fails leaves the caller's list as it was. Merging is a full cycle: read, drop
 * the replaced entries, append the new groups, write.
 */
#include "contentedit/paragraphs/para_layout_xml.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

namespace {

constexpr size_t kMaxParaXmlBytes = 1024 * 1024;
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// The buffer fits the longest float: 39 integer digits, a sign, the point and six decimals make 47
// characters. A value that is not finite is written as 0, because one such number would make
// SplitRects refuse the whole text on reading.
void AppendNumber(std::string& out, float value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof(text), std::isfinite(value) ? static_cast<double>(value) : 0.0,
                              std::chars_format::fixed, 6);
  out.append(text, result.ec == std::errc() ? result.ptr : text);
}

CFX_WideString RectsText(const std::vector<CFX_FloatRect>& rects) {
  std::string text;
  for (const CFX_FloatRect& r : rects) {
    for (float v : {r.left, r.bottom, r.right, r.top}) {
      AppendNumber(text, v);
      text += ',';
    }
    // Each number was followed by a comma, and the last one becomes the rectangle's end mark:
    // "1.000000,2.000000,3.000000,4.000000;". SplitRects depends on this final semicolon, since it
    // drops an unfinished tail.
    text.back() = ';';
  }
  return CFX_WideString(std::u16string(text.begin(), text.end()));
}

std::vector<CFX_FloatRect> GroupRects(const ParaLinkGroup& group) {
  std::vector<CFX_FloatRect> rects;
  for (const ParaLinkEntry& e : group) rects.push_back(e.rect);
  return rects;
}

void StoreXml(CPDF_Stream* pStream, CXML_Element* pRoot) {
  CFX_ByteString bytes = CFX_ByteString(kDeclaration) + pRoot->OutputStream();
  pStream->SetData(reinterpret_cast<const BYTE*>(bytes.c_str()), bytes.GetLength(), FALSE);
}

// The stream's root element; null when it is missing, too large or not XML.
std::unique_ptr<CXML_Element> LoadRoot(CPDF_Stream* pStream) {
  // The raw size is tested before decoding, to avoid loading an oversized stream at all. The
  // decoded size needs its own test below, because a small compressed stream can expand far beyond
  // the limit.
  if (!pStream || pStream->GetRawSize() > kMaxParaXmlBytes) return nullptr;
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(pStream) || acc.GetSize() > kMaxParaXmlBytes || acc.GetSize() == 0) return nullptr;
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(acc.GetData(), acc.GetSize()));
}

// Children for which GetElement gives null, such as text, are stepped over. With pIndex the search
// starts at its value and leaves the found position there; it is unchanged when nothing is found.
CXML_Element* FirstChildElement(CXML_Element* pRoot, DWORD* pIndex) {
  for (DWORD i = pIndex ? *pIndex : 0; i < pRoot->CountChildren(); ++i) {
    if (CXML_Element* e = pRoot->GetElement(i)) {
      if (pIndex) *pIndex = i;
      return e;
    }
  }
  return nullptr;
}

// Splits "r;r;...;" into rectangles (text after the last ";" is ignored).
// False when a number is not finite.
bool SplitRects(const CFX_WideString& text, std::vector<CFX_FloatRect>& rects) {
  // On failure the rectangles before the bad one are already in rects, so callers pass a temporary
  // list and discard it.
  CFX_WideString rest = text;
  for (FX_STRSIZE at = rest.Find(u';'); at >= 0; at = rest.Find(u';')) {
    CFX_FloatRect rect;
    if (!ParseParaRect(rest.Left(at), rect)) return false;
    rects.push_back(rect);
    rest = rest.Mid(at + 1);
  }
  return true;
}

CPDF_Stream* StoredStream(CPDF_Dictionary* pPageDict, const char* key) {
  CPDF_Object* v = pPageDict ? pPageDict->GetElementValue(key) : nullptr;
  return v && v->IsStream() ? v->AsStream() : nullptr;
}

}  // namespace

CPDF_Stream* GetParaXmlStream(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const CFX_ByteString& key,
                              bool bCreate) {
  if (!pPageDict) return nullptr;
  if (CPDF_Stream* s = StoredStream(pPageDict, key.c_str())) return s;
  if (!bCreate || !pDoc) return nullptr;
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("SubType", "XML");
  pDict->SetAtName("Type", key);
  auto* pStream = new CPDF_Stream(pDict);
  // PDF streams must be indirect objects, so the document takes the stream in first and the page
  // dictionary then refers to it by number.
  const DWORD objnum = pDoc->AddIndirectObject(pStream);
  pPageDict->SetAtReference(key.c_str(), pDoc, objnum);
  return pStream;
}

void WriteParaInfo(CPDF_Stream* pStream, const std::vector<CFX_FloatRect>& rects) {
  if (!pStream) return;
  CXML_Element root("xmlParaInfo");
  auto* pChild = new CXML_Element("RectsInfo");
  pChild->SetAttrValue("Rect", RectsText(rects));
  root.AddChildElement(pChild);
  StoreXml(pStream, &root);
}

void WriteParaInfoOfPage(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const std::vector<CFX_FloatRect>& rects) {
  // A null stream, from a missing page dictionary or document, is passed on and ignored by
  // WriteParaInfo.
  WriteParaInfo(GetParaXmlStream(pDoc, pPageDict, "xmlParaInfo", true), rects);
}

void WriteParaInfoArray(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const CFX_ArrayTemplate<CFX_FloatRect>& rects) {
  std::vector<CFX_FloatRect> list;
  for (int i = 0; i < rects.GetSize(); ++i) list.push_back(rects.GetAt(i));
  WriteParaInfoOfPage(pDoc, pPageDict, list);
}

bool ReadParaXmlRectAttr(CPDF_Stream* pStream, CFX_WideString& text) {
  // Clearing first means a failed read cannot leave the caller's earlier text in place.
  text = CFX_WideString();
  std::unique_ptr<CXML_Element> root = LoadRoot(pStream);
  CXML_Element* pChild = root ? FirstChildElement(root.get(), nullptr) : nullptr;
  if (!pChild) return false;
  text = pChild->GetAttrValue("Rect");
  return true;
}

void ReadParaInfo(CPDF_Dictionary* pPageDict, std::vector<CFX_FloatRect>& rects) {
  CFX_WideString text;
  if (!ReadParaXmlRectAttr(StoredStream(pPageDict, "xmlParaInfo"), text)) return;
  std::vector<CFX_FloatRect> read;
  if (SplitRects(text, read)) rects.insert(rects.end(), read.begin(), read.end());
}

void ReadParaInfoArray(CPDF_Dictionary* pPageDict, CFX_ArrayTemplate<CFX_FloatRect>& rects) {
  std::vector<CFX_FloatRect> list;
  ReadParaInfo(pPageDict, list);
  for (const CFX_FloatRect& r : list) rects.Add(r);
}

void WriteParaLinks(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const ParaLinkList& links) {
  CPDF_Stream* pStream = GetParaXmlStream(pDoc, pPageDict, "xmlParaLinks", true);
  if (!pStream) return;
  CXML_Element root("xmlParaLinks");
  // Only rectangles are written, so ref and paraId are lost. A group emptied by RemoveLinkedRects
  // still gets an element here, but ReadParaLinks skips it, so it disappears at the next merge.
  for (const ParaLinkGroup& group : links) {
    auto* pChild = new CXML_Element("AllRectInfo");
    pChild->SetAttrValue("Rect", RectsText(GroupRects(group)));
    root.AddChildElement(pChild);
  }
  StoreXml(pStream, &root);
}

void ReadParaLinks(CPDF_Dictionary* pPageDict, ParaLinkList& links) {
  std::unique_ptr<CXML_Element> root = LoadRoot(StoredStream(pPageDict, "xmlParaLinks"));
  if (!root) return;
  ParaLinkList read;
  for (DWORD i = 0; i < root->CountChildren(); ++i) {
    CXML_Element* pChild = root->GetElement(i);
    if (!pChild) continue;
    std::vector<CFX_FloatRect> rects;
    if (!SplitRects(pChild->GetAttrValue("Rect"), rects)) return;  // a stream with a bad number reads as empty
    if (rects.empty()) continue;
    ParaLinkGroup group;
    for (const CFX_FloatRect& r : rects) group.push_back(ParaLinkEntry{0, -1, r});
    read.push_back(std::move(group));
  }
  links.insert(links.end(), read.begin(), read.end());
}

// One new entry removes at most one stored entry, so two equal stored copies need two new entries
// to go. The loop must stop right after erase, which invalidates the iterator, and the flag then
// ends the search through the other groups.
void RemoveLinkedRects(ParaLinkList& stored, const ParaLinkList& newGroups) {
  for (const ParaLinkGroup& group : newGroups) {
    for (const ParaLinkEntry& entry : group) {
      bool removed = false;
      for (ParaLinkGroup& target : stored) {
        for (auto it = target.begin(); it != target.end(); ++it) {
          // The tolerance absorbs rounding to six decimals and small shifts: 10.0004 matches 10,
          // while 10.002 does not.
          if (ParaRectsEqual(it->rect, entry.rect, 0.001f)) {
            target.erase(it);
            removed = true;
            break;
          }
        }
        if (removed) break;
      }
    }
  }
}

void MergeParaLinks(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict, const ParaLinkList& newGroups) {
  // Makes sure there is somewhere to write before any work is done; WriteParaLinks later finds
  // this same stream.
  if (!GetParaXmlStream(pDoc, pPageDict, "xmlParaLinks", true)) return;
  ParaLinkList stored;
  ReadParaLinks(pPageDict, stored);
  // Removal must come before the append, or a new entry without a stored equal would find and
  // delete itself.
  RemoveLinkedRects(stored, newGroups);
  stored.insert(stored.end(), newGroups.begin(), newGroups.end());
  WriteParaLinks(pDoc, pPageDict, stored);
}

// Missing numbers stay 0, so "5,6" gives left 5, bottom 6, right 0 and top 0; text after a fourth
// comma is ignored. The rectangle is assigned only once every number has passed, so it keeps its
// old value on failure, and its edges are not put in order.
bool ParseParaRect(const CFX_WideString& text, CFX_FloatRect& rect) {
  float values[4] = {0, 0, 0, 0};
  FX_STRSIZE start = 0;
  for (int i = 0; i < 4; ++i) {
    if (start > text.GetLength()) break;
    FX_STRSIZE comma = text.Find(u',', start);
    const FX_STRSIZE end = comma < 0 ? text.GetLength() : comma;
    // The part as ASCII, read from its start like the C library would
    // (leading blanks and a plus sign allowed), in the C locale.
    std::string part;
    for (FX_STRSIZE k = start; k < end; ++k) {
      const FX_WCHAR c = text.GetAt(k);
      part += c < 128 ? static_cast<char>(c) : '?';
    }
    size_t p = part.find_first_not_of(" \t\r\n");
    if (p == std::string::npos) p = part.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (p < part.size() && part[p] == '+') ++p;
    double v = 0;
    auto result = std::from_chars(part.data() + p, part.data() + part.size(), v);
    if (result.ec == std::errc::result_out_of_range) return false;
    // Catches the words "inf" and "nan", which std::from_chars accepts, and values such as 1e39
    // that fit a double but not a float. A number followed by other text passes with its leading
    // part: "12abc" reads as 12.
    if (result.ec == std::errc() && !std::isfinite(static_cast<float>(v))) return false;
    values[i] = result.ec == std::errc() ? static_cast<float>(v) : 0.0f;
    if (comma < 0) break;
    start = comma + 1;
  }
  rect.left = values[0];
  rect.bottom = values[1];
  rect.right = values[2];
  rect.top = values[3];
  return true;
}

// The comparison is strict, so a tolerance of 0 matches nothing, not even identical rectangles.
bool ParaRectsEqual(const CFX_FloatRect& a, const CFX_FloatRect& b, float tolerance) {
  return std::fabs(a.left - b.left) < tolerance && std::fabs(a.right - b.right) < tolerance &&
         std::fabs(a.top - b.top) < tolerance && std::fabs(a.bottom - b.bottom) < tolerance;
}
