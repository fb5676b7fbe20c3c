#pragma once

// Marked-content sequences a page object lies in, outermost first: each item
// a tag with no parameter, a property dictionary held indirectly (named in
// the Properties resources), a direct property dictionary, or an MCID.

#include <memory>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_SharedState.h"

class CPDF_Dictionary;

class CPDF_ContentMarkItem {
 public:
  enum ParamType { None = 0, PropertiesDict, DirectDict, MCID };

  CPDF_ContentMarkItem() = default;
  CPDF_ContentMarkItem(const CPDF_ContentMarkItem& src);
  CPDF_ContentMarkItem& operator=(const CPDF_ContentMarkItem& src);

  const CFX_ByteString& GetName() const { return m_MarkName; }
  void SetName(const CFX_ByteString& name) { m_MarkName = name; }
  ParamType GetParamType() const { return m_ParamType; }
  // The dictionary (indirect or direct kind), or null.
  CPDF_Dictionary* GetParam() const;
  // The resource name of an indirect property dictionary.
  const CFX_ByteString& GetPropertyName() const { return m_PropertyName; }
  int GetMCID() const { return m_MCID; }

  void SetNoParam() { Reset(None); }
  // pDict observed (held by the document's resources), named pName there.
  void SetPropertiesDict(CPDF_Dictionary* pDict, const CFX_ByteString& name);
  // Takes ownership of a direct dictionary; an "MCID" alone makes the MCID kind.
  void SetDirectDict(CPDF_Dictionary* pDict);
  void SetMCID(int mcid);

  // Same tag and same parameter (kind and value; dictionaries by identity
  // for the indirect kind, by value for direct ones).
  bool IsSame(const CPDF_ContentMarkItem& o) const;

 private:
  void Reset(ParamType type);
  CFX_ByteString m_MarkName;
  ParamType m_ParamType = None;
  CPDF_Dictionary* m_pPropertiesDict = nullptr;
  CFX_ByteString m_PropertyName;
  std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> m_pDirectDict;
  int m_MCID = -1;
};

struct CPDF_ContentMarkData {
  std::vector<CPDF_ContentMarkItem> m_Marks;
};

class CPDF_ContentMark : public CPDF_SharedState<CPDF_ContentMarkData> {
 public:
  int CountItems() const { return GetObject() ? static_cast<int>(GetObject()->m_Marks.size()) : 0; }
  const CPDF_ContentMarkItem& GetItem(int i) const { return GetObject()->m_Marks[i]; }
  // The innermost MCID, or -1.
  int GetMCID() const;
  BOOL HasMark(const CFX_ByteString& name) const;
  void AddMark(const CPDF_ContentMarkItem& item);
  void DeleteLastMark();
  BOOL IsSameValue(const CPDF_ContentMark& other) const;
};
