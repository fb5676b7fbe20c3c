#pragma once
// A name tree (Names / Kids with Limits): lookup, enumeration in tree order
// and rewriting. Reading is depth-limited and cycle-guarded, so a hostile
// tree ends cleanly.
#include <utility>
#include <vector>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

class CPDF_NameTree {
 public:
  explicit CPDF_NameTree(CPDF_Dictionary* pRoot) : m_pRoot(pRoot) {}
  // The tree of a category of the catalog's Names dictionary ("Dests",
  // "EmbeddedFiles", "JavaScript", ...); no root when the document has none.
  CPDF_NameTree(CPDF_Document* pDoc, const CFX_ByteString& category);

  CPDF_Dictionary* GetRoot() const { return m_pRoot; }

  // The value under a name (references followed); null when absent.
  CPDF_Object* LookupValue(const CFX_ByteString& csName) const;
  // The pair at a position in tree order; null when out of range.
  CPDF_Object* LookupValue(int nIndex, CFX_ByteString& csName) const;
  // Position of a name in tree order; -1 when absent.
  int GetIndex(const CFX_ByteString& csName) const;
  int GetCount() const;
  // Every pair in tree order.
  std::vector<std::pair<CFX_ByteString, CPDF_Object*>> GetAll() const;

  // A named destination: the explicit destination array under the name in
  // the Names/Dests tree, else in the catalog's Dests dictionary; a value
  // that is a dictionary gives its D. Null when not found.
  static CPDF_Array* LookupNamedDest(CPDF_Document* pDoc, const CFX_ByteString& sName);

  // Sets (adds or replaces) a value and rewrites the tree. pValue is taken;
  // an indirect object is stored as a reference. FALSE without a root.
  BOOL SetValue(CPDF_Document* pDoc, const CFX_ByteString& csName, CPDF_Object* pValue);
  // Removes a name and rewrites the tree; FALSE when it was not there.
  BOOL RemoveValue(CPDF_Document* pDoc, const CFX_ByteString& csName);

  // Writes the pairs (values copied) as a new tree into pRoot, which loses
  // its old Names, Kids and Limits. Names are sorted by their bytes; a name
  // given twice keeps its last value.
  static void WriteTree(CPDF_Document* pDoc, CPDF_Dictionary* pRoot,
                        const std::vector<std::pair<CFX_ByteString, CPDF_Object*>>& pairs);

  // The catalog's Names/<category> tree root, created (with the Names
  // dictionary) when missing.
  static CPDF_Dictionary* GetOrCreateRoot(CPDF_Document* pDoc, const CFX_ByteString& category);

 private:
  CPDF_Dictionary* m_pRoot = nullptr;
};
