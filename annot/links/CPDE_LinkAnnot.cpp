/*
 * Reads and writes the dictionary of a link annotation, resolves named destinations and builds the
 * stream that draws the link's border. The setters change the dictionary alone, so a caller that
 * alters geometry, color or border has to call ResetAppearance afterwards to bring the drawing in
 * line. Named destinations are searched in two ways: by key bytes for a lookup, and by walking the
 * whole tree for listing names or finding the key behind a decoded text. Both walks share a set of
 * visited nodes and a depth limit per call.
 */
#include "annot/links/CPDE_LinkAnnot.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "annot/links/link_geometry.h"
#include "api/IPDE_PEPage.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/doc_tree.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_String.h"

namespace {

CPDF_Object* Direct(CPDF_Object* p) { return p ? p->GetDirect() : nullptr; }

// Accepts both shapes a destination can have, the bare array and a dictionary that holds the array
// under "D", and resolves references at both levels. So [3 0 R /Fit] and << /D [3 0 R /Fit] >>
// give the same array; anything else gives null.
CPDF_Array* DArrayOf(CPDF_Object* pFound) {
  pFound = Direct(pFound);
  if (!pFound)
    return nullptr;
  if (pFound->IsArray())
    return pFound->AsArray();
  if (pFound->IsDictionary()) {
    CPDF_Object* pD = Direct(pFound->AsDictionary()->GetElement("D"));
    return pD && pD->IsArray() ? pD->AsArray() : nullptr;
  }
  return nullptr;
}

// Anything but a string or name reads as empty bytes, so a malformed key or limit can be compared
// without a separate check.
CFX_ByteString KeyBytes(CPDF_Object* p) {
  p = Direct(p);
  return p && (p->IsString() || p->IsName()) ? p->GetString() : CFX_ByteString();
}

// One node of a name tree, searched as the lookup says; seen and the depth
// keep a tree whose kids loop from running away.
CPDF_Object* SearchNameTreeNode(CPDF_Dictionary* pNode, const CFX_ByteString& name, std::set<CPDF_Dictionary*>& seen,
                        int depth) {
  // The insertion comes last, so a node refused for its depth is not marked as seen. The set
  // covers the whole search and not just the current path: a node shared by two parents is
  // searched once.
  if (!pNode || depth > engine::detail::kMaxTreeDepth || !seen.insert(pNode).second)
    return nullptr;
  if (CPDF_Array* pLimits = pNode->GetArray("Limits")) {
    // Compares bytes, not decoded text. With limits "b" and "d", the name "c" goes on and "e" ends
    // here. An upper limit that is no string or name reads as empty and sorts below the name, so
    // that node is passed over.
    if (name < KeyBytes(pLimits->GetElement(0)) || KeyBytes(pLimits->GetElement(1)) < name)
      return nullptr;
  }
  if (CPDF_Array* pNames = pNode->GetArray("Names")) {
    // Keys and values alternate, and the division drops a key without a value: five elements make
    // two pairs. The scan is linear, so the keys of a node need not be sorted.
    const DWORD pairs = pNames->GetCount() / 2;
    for (DWORD i = 0; i < pairs; ++i)
      if (KeyBytes(pNames->GetElement(2 * i)) == name)
        return Direct(pNames->GetElement(2 * i + 1));
    return nullptr;
  }
  if (CPDF_Array* pKids = pNode->GetArray("Kids")) {
    for (DWORD i = 0; i < pKids->GetCount(); ++i) {
      CPDF_Object* pKid = Direct(pKids->GetElement(i));
      // A kid that finds nothing does not end the search; the next one is tried, so kids without
      // limits or with overlapping ones still work.
      if (pKid && pKid->IsDictionary())
        if (CPDF_Object* pFound = SearchNameTreeNode(pKid->AsDictionary(), name, seen, depth + 1))
          return pFound;
    }
    return nullptr;
  }
  // The older form: a plain dictionary of names.
  CPDF_Object* pValue = Direct(pNode->GetElement(name.AsStringView()));
  if (pValue && pValue->IsArray())
    return pValue;
  // In the older form a dictionary is reduced to its "D" array here, while a value from a "Names"
  // array is returned as stored and left for the caller to unwrap.
  if (pValue && pValue->IsDictionary())
    return DArrayOf(pValue);
  return nullptr;
}

// Every key of the tree in order, as its bytes; visit returns false to
// stop. A root without "Names" and "Kids" is the older plain dictionary of
// names.
template <typename Visit>
bool CollectNameTreeNames(CPDF_Dictionary* pNode, Visit& visit, std::set<CPDF_Dictionary*>& seen, int depth) {
  // True means "go on", so a node refused as repeated or too deep merely adds no names, and its
  // siblings are still listed. False comes only from visit and ends the walk at every level.
  if (!pNode || depth > engine::detail::kMaxTreeDepth || !seen.insert(pNode).second)
    return true;
  CPDF_Array* pNames = pNode->GetArray("Names");
  CPDF_Array* pKids = pNode->GetArray("Kids");
  if (pNames) {
    const DWORD pairs = pNames->GetCount() / 2;
    for (DWORD i = 0; i < pairs; ++i) {
      CPDF_Object* pKey = Direct(pNames->GetElement(2 * i));
      if (pKey && pKey->IsString() && !visit(pKey->GetString()))
        return false;
    }
  }
  for (DWORD i = 0; pKids && i < pKids->GetCount(); ++i) {
    CPDF_Object* pKid = Direct(pKids->GetElement(i));
    if (pKid && pKid->IsDictionary() && !CollectNameTreeNames(pKid->AsDictionary(), visit, seen, depth + 1))
      return false;
  }
  // The older form's names are listed too: the lookup resolves them, and
  // without them such a document would offer no named position at all.
  if (!pNames && !pKids && depth == 0)
    for (const CFX_ByteString& key : pNode->GetKeys())
      if (DArrayOf(pNode->GetElement(key.AsStringView())) && !visit(key))
        return false;
  return true;
}

// The tree a listing walks: the category under "Names", or for "Dests" the
// catalog's older dictionary when the document has no "Names".
CPDF_Dictionary* ListingRoot(CPDF_Document* pDoc, const CFX_ByteString& category) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  if (!pRoot || category.IsEmpty())
    return nullptr;
  CPDF_Dictionary* pNames = pRoot->GetDict("Names");
  CPDF_Dictionary* pTree = pNames ? pNames->GetDict(category.AsStringView()) : nullptr;
  if (!pNames && category == "Dests")
    pTree = pRoot->GetDict("Dests");
  return pTree;
}

}  // namespace

void CPDE_LinkAnnot::SetRotate(int nDegrees) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtInteger("Rotate", nDegrees);
}

int CPDE_LinkAnnot::GetRotate() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetInteger("Rotate") % 360 : 0;
}

void CPDE_LinkAnnot::SetHighlightMode(int nMode) {
  static constexpr const char* kModes[4] = {"N", "I", "O", "P"};
  CPDF_Dictionary* pDict = GetAnnotDict();
  // A mode outside 0 to 3 leaves the stored value as it was and keeps the table index in range.
  if (pDict && nMode >= 0 && nMode <= 3)
    pDict->SetAtName("H", kModes[nMode]);
}

int CPDE_LinkAnnot::GetHighlightMode() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  const CFX_ByteString h = pDict && pDict->KeyExist("H") ? pDict->GetString("H") : CFX_ByteString("N");
  // Only the first letter counts. An absent or empty "H", or an unknown letter, reads as no
  // highlight.
  const char c = h.IsEmpty() ? 'N' : h.c_str()[0];
  return c == 'I' ? kHighlightInvert : c == 'O' ? kHighlightOutline : c == 'P' ? kHighlightPush : kHighlightNone;
}

void CPDE_LinkAnnot::SetLinkAction(CPDF_Dictionary* pAction) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Document* pDoc = GetPDFDocument();
  if (!pDict)
    return;
  if (!pAction) {
    pDict->RemoveAt("A");
    return;
  }
  // Setting the action that is already there leaves the entry untouched. Without a document no
  // reference can be made, so the old action stays.
  if (pDict->GetDict("A") == pAction || !pDoc)
    return;
  // Object number 0 marks a direct dictionary. It has to be added to the document first, since the
  // reference written below needs a real number.
  if (!pAction->GetObjNum())
    pDoc->AddIndirectObject(pAction);
  pDict->SetAtReference("A", pDoc, pAction->GetObjNum());
}

CPDF_Dictionary* CPDE_LinkAnnot::GetLinkAction() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetDict("A") : nullptr;
}

void CPDE_LinkAnnot::SetQuadPoints(const std::vector<CFX_PointF>& points) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  // With fewer than four points neither "Rect" nor "QuadPoints" changes; points beyond the fourth
  // are ignored.
  if (!pDict || points.size() < 4)
    return;
  // The box starts at the first point, not at zero, or the page origin would be drawn into it.
  // Points (10,20), (50,20), (50,40), (10,40) give left 10, bottom 20, right 50, top 40.
  CFX_FloatRect box(points[0].x, points[0].y, points[0].x, points[0].y);
  for (size_t i = 1; i < 4; ++i)
    box.UpdateRect(points[i].x, points[i].y);
  SetRect(box);
  auto* pQuad = new CPDF_Array;
  for (size_t i = 0; i < 4; ++i) {
    pQuad->AddNumber(points[i].x);
    pQuad->AddNumber(points[i].y);
  }
  pDict->SetAt("QuadPoints", pQuad);
}

// Appends without clearing, so callers pass an empty vector. Every full pair is read, even when
// there are more than four; a last number without a partner is dropped and a non-finite coordinate
// becomes 0.
void CPDE_LinkAnnot::GetQuadPoints(std::vector<CFX_PointF>& points) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pQuad = pDict ? pDict->GetArray("QuadPoints") : nullptr;
  for (DWORD i = 0; pQuad && i + 1 < pQuad->GetCount(); i += 2) {
    float x = pQuad->GetNumber(i);
    float y = pQuad->GetNumber(i + 1);
    points.emplace_back(std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0);
  }
}

bool CPDE_LinkAnnot::HasQuadPoints() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pQuad = pDict ? pDict->GetArray("QuadPoints") : nullptr;
  return pQuad && pQuad->GetCount() == 8;
}

CPDF_Array* CPDE_LinkAnnot::GetDest() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Object* pDest = pDict ? Direct(pDict->GetElement("Dest")) : nullptr;
  if (!pDest)
    return nullptr;
  // A name can lead to an array or to a dictionary with "D", hence the unwrapping of the looked-up
  // value.
  if (pDest->IsString() || pDest->IsName())
    return DArrayOf(FindNamedDest(GetPDFDocument(), "Dests", pDest->GetString()));
  if (pDest->IsDictionary())
    return DArrayOf(pDest);
  return pDest->IsArray() ? pDest->AsArray() : nullptr;
}

CPDF_Object* CPDE_LinkAnnot::FindNamedDest(CPDF_Document* pDoc, const CFX_ByteString& category,
                                           const CFX_ByteString& name) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  if (!pRoot || category.IsEmpty() || name.IsEmpty())
    return nullptr;
  CPDF_Dictionary* pNames = pRoot->GetDict("Names");
  CPDF_Dictionary* pTree = pNames ? pNames->GetDict(category.AsStringView()) : nullptr;
  // The lookup also falls back when "Names" exists but holds no "Dests" tree; ListingRoot does so
  // only when there is no "Names" at all.
  if (!pTree && category == "Dests")
    pTree = pRoot->GetDict("Dests");
  if (!pTree)
    return nullptr;
  std::set<CPDF_Dictionary*> seen;
  return SearchNameTreeNode(pTree, name, seen, 0);
}

// Appends to out and skips keys that decode to nothing. True says that a tree was found, even if
// no name was added.
bool CPDE_LinkAnnot::EnumNamedDests(CPDF_Document* pDoc, const CFX_ByteString& category,
                                    std::vector<CFX_WideString>& out) {
  CPDF_Dictionary* pTree = ListingRoot(pDoc, category);
  if (!pTree)
    return false;
  std::set<CPDF_Dictionary*> seen;
  auto visit = [&out](const CFX_ByteString& key) {
    const CFX_WideString text = PDF_DecodeText(key.AsStringView());
    if (!text.IsEmpty())
      out.push_back(text);
    return true;
  };
  CollectNameTreeNames(pTree, visit, seen, 0);
  return true;
}

CFX_ByteString CPDE_LinkAnnot::FindNamedDestKey(CPDF_Document* pDoc, const CFX_ByteString& category,
                                                const CFX_WideString& name) {
  CFX_ByteString found;
  CPDF_Dictionary* pTree = ListingRoot(pDoc, category);
  if (!pTree || name.IsEmpty())
    return found;
  std::set<CPDF_Dictionary*> seen;
  auto visit = [&found, &name](const CFX_ByteString& key) {
    // Compares decoded text because one text can be stored as different bytes, while FindNamedDest
    // matches bytes. The caller therefore needs the stored key, not a fresh encoding of the text.
    if (PDF_DecodeText(key.AsStringView()) != name)
      return true;
    found = key;
    return false;
  };
  CollectNameTreeNames(pTree, visit, seen, 0);
  return found;
}

// The appearance is written even when the border width is 0: the stream is then empty and replaces
// the border drawn before.
void CPDE_LinkAnnot::ResetAppearance() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  const int style = GetDictBorderStyle(pDict);
  if (style == 1) {
    // Only an existing "BS" takes the [3]: a "BS" made for a legacy dashed
    // "Border" would lack "S" and turn the border solid at the next reset.
    if (CPDF_Dictionary* pBS = pDict->GetDict("BS")) {
      auto* pDash = new CPDF_Array;
      pDash->AddInteger(3);
      pBS->SetAt("D", pDash);
    }
  }
  CFX_FloatRect R = GetAnnotRect();
  R.Normalize();
  const int rotate = GetRotate();
  const int w = GetBorderWidth();
  CFX_ByteTextBuf buf;
  if (w > 0) {
    COLORREF color = 0;
    GetColor(color);
    // The red part is in the low byte, so 0x0000FF is written as "1 0 0 RG".
    buf << "q\n" << (color & 0xFF) / 255.0f << " " << ((color >> 8) & 0xFF) / 255.0f << " "
        << ((color >> 16) & 0xFF) / 255.0f << " RG\n" << w << " w\n";
    std::vector<int> dash;
    GetBorderDash(dash);
    const int d0 = dash.size() > 0 ? dash[0] : 3;
    const int d1 = dash.size() > 1 ? dash[1] : 3;
    const int d2 = dash.size() > 2 ? dash[2] : 0;
    if (HasQuadPoints()) {
      std::vector<CFX_PointF> q;
      GetQuadPoints(q);
      // The box is built afresh from the corners and not from "Rect", which already holds the
      // margin of an earlier reset. Starting from "Rect" would make the link grow each time.
      CFX_FloatRect box(q[0].x, q[0].y, q[0].x, q[0].y);
      for (size_t i = 1; i < 4; ++i)
        box.UpdateRect(q[i].x, q[i].y);
      float gx = 0;
      float gy = 0;
      PixelsToPoints(static_cast<float>(w), static_cast<float>(w), gx, gy, 1.0f / 72);
      box = CFX_FloatRect(box.left - gx, box.bottom - gy, box.right + gx, box.top + gy);
      float minW = 0;
      float minH = 0;
      PixelsToPoints(16, 16, minW, minH, 1.0f / 72);
      // A narrow box is widened about its centre. If minW comes out as 16, a box from 10 to 12 has
      // its centre at 11 and becomes 3 to 19. The corners themselves stay as they are.
      if (box.Width() < minW) {
        const float c = (box.left + box.right) / 2;
        box.left = c - minW / 2;
        box.right = c + minW / 2;
      }
      if (box.Height() < minH) {
        const float c = (box.bottom + box.top) / 2;
        box.bottom = c - minH / 2;
        box.top = c + minH / 2;
      }
      SetRect(box);
      // The bounding box and matrix below are computed from R, so it has to follow the new "Rect".
      R = box;
      auto point = [&](const CFX_PointF& p, const char* op) { buf << p.x << " " << p.y << op; };
      buf << "0 J\n0 j\n";
      if (style == 4) {
        // The underline of a quadrilateral is its first edge, from corner 0 to corner 1; "Rotate"
        // plays no part here.
        point(q[0], " m\n");
        point(q[1], " l\n");
        buf << "S\n";
      } else {
        if (style == 1)
          buf << "[" << d0 << " " << d1 << "] " << d2 << " d\n";
        point(q[0], " m\n");
        point(q[1], " l\n");
        point(q[2], " l\n");
        point(q[3], " l\n");
        buf << "h\nS\n";
      }
    } else if (style == 4) {
      CFX_PointF a;
      CFX_PointF b;
      // The rotation picks the side that is drawn: bottom for 0, right for 90, top for 180 and
      // left for 270.
      switch (rotate) {
        case 0:
          a = CFX_PointF(R.left, R.bottom), b = CFX_PointF(R.right, R.bottom);
          break;
        case 90:
          a = CFX_PointF(R.right, R.bottom), b = CFX_PointF(R.right, R.top);
          break;
        case 180:
          a = CFX_PointF(R.right, R.top), b = CFX_PointF(R.left, R.top);
          break;
        case 270:
          a = CFX_PointF(R.left, R.top), b = CFX_PointF(R.left, R.bottom);
          break;
        default:
          break;
      }
      buf << "0 J\n0 j\n" << a.x << " " << a.y << " m\n" << b.x << " " << b.y << " l\nS\n";
    } else {
      buf << "0 J\n0 j\n";
      if (style == 1)
        buf << "[3 " << d1 << "] " << d2 << " d\n";
      buf << R.left << " " << R.bottom << " " << R.Width() << " " << R.Height() << " re S\n";
    }
    buf << "Q\n";
  }
  const CFX_FloatRect bbox(R.left - 1, R.bottom - 1, R.right + 1, R.top + 1);
  // Moves the lower left corner of the bounding box to the origin. With R.left 100 and R.bottom
  // 600 the box starts at (99, 599) and the matrix shifts by -99 and -599.
  const CFX_Matrix matrix(1, 0, 0, 1, -(R.left - 1), -(R.bottom - 1));
  WriteAnnotAppearance(GetPDFDocument(), pDict, "N", CFX_ByteString(), bbox, matrix, buf.GetByteString(), 0);
  ClearCachedAppearance();
}
