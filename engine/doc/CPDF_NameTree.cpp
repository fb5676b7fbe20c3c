/*
 * Looks up, lists and edits the entries of a PDF name tree held in document dictionaries. Lookup
 * by name descends recursively and skips nodes whose Limits exclude the name, while access by
 * position, counting and listing go through the shared WalkTree with a small visitor. Edits do not
 * patch nodes: they collect every pair, change that list and write the whole tree anew into the
 * same root dictionary. The object keeps only a pointer to that root, which it does not own.
 */
#include "engine/doc/CPDF_NameTree.h"

#include <algorithm>
#include <set>

#include "engine/doc/doc_tree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"

using engine::detail::kMaxTreeDepth;

namespace {

// Whether name lies outside a node's Limits (so the node can be skipped).
bool OutsideLimits(const CPDF_Dictionary* pNode, const CFX_ByteString& name) {
  // Limits that are missing, too short or not strings never exclude a node, so its entries are
  // searched anyway.
  CPDF_Array* pLimits = pNode->GetArray("Limits");
  if (!pLimits || pLimits->GetCount() < 2)
    return false;
  CPDF_Object* pLow = pLimits->GetElementValue(0);
  CPDF_Object* pHigh = pLimits->GetElementValue(1);
  if (!pLow || !pHigh || !pLow->IsString() || !pHigh->IsString())
    return false;
  CFX_ByteString low = pLow->GetString();
  CFX_ByteString high = pHigh->GetString();
  if (high < low)
    return false;  // broken limits: do not trust them
  // Both bounds are inclusive: with Limits "b" and "f", the names "b" and "f" are inside, while
  // "a" and "g" are outside.
  return name < low || high < name;
}

CPDF_Object* Find(const CPDF_Dictionary* pNode, const CFX_ByteString& name, int depth,
                  std::set<const CPDF_Dictionary*>* visited) {
  // The visited set stops a Kids loop and also keeps a node shared by several parents from being
  // searched twice. A kid that is not a dictionary arrives here as null and is passed over.
  if (!pNode || depth > kMaxTreeDepth || !visited->insert(pNode).second)
    return nullptr;
  // Limits are ignored at the root, so stray Limits there cannot hide the whole tree.
  if (depth > 0 && OutsideLimits(pNode, name))
    return nullptr;
  if (CPDF_Array* pNames = pNode->GetArray("Names")) {
    // Names alternates keys and values. The scan compares every key instead of relying on sorted
    // order, and i + 1 keeps a last key without a value from being read as a pair: five elements
    // give pairs at 0 and 2.
    for (DWORD i = 0; i + 1 < pNames->GetCount(); i += 2) {
      CPDF_Object* pKey = pNames->GetElementValue(i);
      if (pKey && pKey->IsString() && pKey->GetString() == name)
        return pNames->GetElementValue(i + 1);
    }
  }
  if (CPDF_Array* pKids = pNode->GetArray("Kids")) {
    for (DWORD i = 0; i < pKids->GetCount(); ++i) {
      if (CPDF_Object* pFound = Find(pKids->GetDict(i), name, depth + 1, visited))
        return pFound;
    }
  }
  return nullptr;
}

}  // namespace

// Any missing link on the way from document to category leaves the root null, in which case
// LookupValue by name finds nothing and SetValue refuses.
CPDF_NameTree::CPDF_NameTree(CPDF_Document* pDoc, const CFX_ByteString& category) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pNames = pRoot ? pRoot->GetDict("Names") : nullptr;
  m_pRoot = pNames ? pNames->GetDict(category) : nullptr;
}

CPDF_Object* CPDF_NameTree::LookupValue(const CFX_ByteString& csName) const {
  std::set<const CPDF_Dictionary*> visited;
  return Find(m_pRoot, csName, 0, &visited);
}

CPDF_Object* CPDF_NameTree::LookupValue(int nIndex, CFX_ByteString& csName) const {
  if (nIndex < 0)
    return nullptr;
  int pos = 0;
  CPDF_Object* pResult = nullptr;
  auto visit = [&](const CFX_ByteString& name, CPDF_Object* pValue) {
    // Returning false ends the walk once the position is reached. When nIndex is past the end,
    // csName keeps what the caller put in it.
    if (pos++ == nIndex) {
      csName = name;
      pResult = pValue;
      return false;
    }
    return true;
  };
  engine::detail::WalkTree<CFX_ByteString>(m_pRoot, visit);
  return pResult;
}

int CPDF_NameTree::GetIndex(const CFX_ByteString& csName) const {
  int pos = 0;
  int found = -1;
  auto visit = [&](const CFX_ByteString& name, CPDF_Object*) {
    if (name == csName) {
      found = pos;
      return false;
    }
    ++pos;
    return true;
  };
  engine::detail::WalkTree<CFX_ByteString>(m_pRoot, visit);
  return found;
}

// Counts by walking the whole tree on each call. To go through all entries, GetAll needs one walk,
// where a loop over LookupValue by index starts again from the front each time.
int CPDF_NameTree::GetCount() const {
  int count = 0;
  auto visit = [&](const CFX_ByteString&, CPDF_Object*) {
    ++count;
    return true;
  };
  engine::detail::WalkTree<CFX_ByteString>(m_pRoot, visit);
  return count;
}

std::vector<std::pair<CFX_ByteString, CPDF_Object*>> CPDF_NameTree::GetAll() const {
  std::vector<std::pair<CFX_ByteString, CPDF_Object*>> all;
  auto visit = [&](const CFX_ByteString& name, CPDF_Object* pValue) {
    all.emplace_back(name, pValue);
    return true;
  };
  engine::detail::WalkTree<CFX_ByteString>(m_pRoot, visit);
  return all;
}

CPDF_Array* CPDF_NameTree::LookupNamedDest(CPDF_Document* pDoc, const CFX_ByteString& sName) {
  if (!pDoc)
    return nullptr;
  CPDF_Object* pValue = CPDF_NameTree(pDoc, "Dests").LookupValue(sName);
  // The catalog's Dests dictionary is consulted only when the tree has no value for the name; a
  // tree value of an unusable type gives null without this second try.
  if (!pValue) {
    CPDF_Dictionary* pRoot = pDoc->GetRoot();
    CPDF_Dictionary* pDests = pRoot ? pRoot->GetDict("Dests") : nullptr;
    if (pDests)
      pValue = pDests->GetElementValue(sName.AsStringView());
  }
  if (!pValue)
    return nullptr;
  if (pValue->IsArray())
    return pValue->AsArray();
  if (pValue->IsDictionary())
    return pValue->AsDictionary()->GetArray("D");
  return nullptr;
}

void CPDF_NameTree::WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot,
                              const std::vector<std::pair<CFX_ByteString, CPDF_Object*>>& pairs) {
  engine::detail::WriteTree(pDoc, pRoot, pairs);
}

BOOL CPDF_NameTree::SetValue(CPDF_Document* pDoc, const CFX_ByteString& csName, CPDF_Object* pValue) {
  std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> holder;
  CPDF_Object* pStored = pValue;
  // A value without an object number belongs to this call and is freed on every return, including
  // the refusal below. That works because WriteTree stores copies. A numbered object belongs to
  // the document and must not be freed here.
  if (pValue && pValue->GetObjNum() == 0)
    holder.reset(pValue);
  if (!m_pRoot)
    return FALSE;
  auto all = GetAll();
  // The new pair goes last because WriteTree keeps the last value of a repeated name. With a=1 and
  // b=2, setting a to 3 writes a=3 and b=2.
  all.emplace_back(csName, pStored);
  WriteTree(pDoc, m_pRoot, all);
  return TRUE;
}

BOOL CPDF_NameTree::RemoveValue(CPDF_Document* pDoc, const CFX_ByteString& csName) {
  auto all = GetAll();
  // Every pair of that name is removed, not just the first. When none matches, the tree is left
  // unwritten.
  auto it = std::remove_if(all.begin(), all.end(), [&](const auto& pair) { return pair.first == csName; });
  if (it == all.end())
    return FALSE;
  all.erase(it, all.end());
  WriteTree(pDoc, m_pRoot, all);
  return TRUE;
}

CPDF_Dictionary* CPDF_NameTree::GetOrCreateRoot(CPDF_Document* pDoc, const CFX_ByteString& category) {
  CPDF_Dictionary* pCatalog = pDoc ? pDoc->GetRoot() : nullptr;
  if (!pCatalog)
    return nullptr;
  CPDF_Dictionary* pNames = pCatalog->GetDict("Names");
  if (!pNames) {
    pNames = new CPDF_Dictionary;
    pCatalog->SetAt("Names", pNames);
  }
  CPDF_Dictionary* pTree = pNames->GetDict(category);
  if (!pTree) {
    // The new tree root gets its object number before it is put into Names, so it is already an
    // indirect object by then. The Names dictionary above is made as a direct object of the
    // catalog.
    pTree = new CPDF_Dictionary;
    pDoc->AddIndirectObject(pTree);
    pNames->SetAt(category.AsStringView(), pTree);
  }
  return pTree;
}
