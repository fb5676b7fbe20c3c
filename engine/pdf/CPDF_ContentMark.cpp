/*
 * Keeps marked-content marks as a list in the order they were added, and compares such lists by
 * value. An item has a name and one kind of parameter: none, a properties dictionary it only
 * points to, or a direct dictionary it owns, with MCID as the kind for one that holds nothing
 * else. The setters go through Reset, so nothing of an earlier kind lingers.
 */
#include "engine/pdf/CPDF_ContentMark.h"

#include "engine/pdf/CPDF_Dictionary.h"

CPDF_ContentMarkItem::CPDF_ContentMarkItem(const CPDF_ContentMarkItem& src) { *this = src; }

CPDF_ContentMarkItem& CPDF_ContentMarkItem::operator=(const CPDF_ContentMarkItem& src) {
  if (this == &src) return *this;
  m_MarkName = src.m_MarkName;
  m_ParamType = src.m_ParamType;
  m_pPropertiesDict = src.m_pPropertiesDict;
  m_PropertyName = src.m_PropertyName;
  // Cloned because each item owns its direct dictionary, while the properties dictionary above
  // stays shared by pointer.
  m_pDirectDict.reset(src.m_pDirectDict ? src.m_pDirectDict->Clone() : nullptr);
  m_MCID = src.m_MCID;
  return *this;
}

void CPDF_ContentMarkItem::Reset(ParamType type) {
  m_ParamType = type;
  m_pPropertiesDict = nullptr;
  m_PropertyName = CFX_ByteString();
  m_pDirectDict.reset();
  m_MCID = -1;
}

CPDF_Dictionary* CPDF_ContentMarkItem::GetParam() const {
  if (m_ParamType == PropertiesDict) return m_pPropertiesDict;
  if (m_ParamType == DirectDict || m_ParamType == MCID)
    return m_pDirectDict ? m_pDirectDict->AsDictionary() : nullptr;
  return nullptr;
}

void CPDF_ContentMarkItem::SetPropertiesDict(CPDF_Dictionary* pDict, const CFX_ByteString& name) {
  Reset(PropertiesDict);
  m_pPropertiesDict = pDict;
  m_PropertyName = name;
  if (pDict && pDict->KeyExist("MCID")) m_MCID = pDict->GetInteger("MCID");
}

// Takes ownership of pDict, which must not be the dictionary already held here, as Reset frees
// that one first.
void CPDF_ContentMarkItem::SetDirectDict(CPDF_Dictionary* pDict) {
  Reset(DirectDict);
  m_pDirectDict.reset(pDict);
  if (pDict && pDict->KeyExist("MCID")) {
    m_MCID = pDict->GetInteger("MCID");
    // A dictionary with only MCID 5 thus equals an item made by SetMCID(5). With a second entry it
    // stays DirectDict, so IsSame compares the entries too.
    if (pDict->GetCount() == 1) m_ParamType = MCID;
  }
}

void CPDF_ContentMarkItem::SetMCID(int mcid) {
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtInteger("MCID", mcid);
  Reset(MCID);
  m_pDirectDict.reset(pDict);
  m_MCID = mcid;
}

bool CPDF_ContentMarkItem::IsSame(const CPDF_ContentMarkItem& o) const {
  if (m_MarkName != o.m_MarkName || m_ParamType != o.m_ParamType) return false;
  switch (m_ParamType) {
    case None:
      return true;
    case PropertiesDict:
      // Compared by address: separate dictionaries with equal entries count as different.
      return m_pPropertiesDict == o.m_pPropertiesDict && m_PropertyName == o.m_PropertyName;
    case MCID:
      return m_MCID == o.m_MCID;
    case DirectDict:
      if (!m_pDirectDict || !o.m_pDirectDict) return m_pDirectDict == o.m_pDirectDict;
      return m_pDirectDict->IsIdentical(o.m_pDirectDict.get());
  }
  return false;
}

// Searches backwards, so the mark added last wins: IDs 3 and then 7 give 7.
int CPDF_ContentMark::GetMCID() const {
  for (int i = CountItems() - 1; i >= 0; --i)
    if (GetItem(i).GetMCID() >= 0) return GetItem(i).GetMCID();
  return -1;
}

BOOL CPDF_ContentMark::HasMark(const CFX_ByteString& name) const {
  for (int i = 0; i < CountItems(); ++i)
    if (GetItem(i).GetName() == name) return TRUE;
  return FALSE;
}

void CPDF_ContentMark::AddMark(const CPDF_ContentMarkItem& item) { GetModify()->m_Marks.push_back(item); }

void CPDF_ContentMark::DeleteLastMark() {
  // Needed because pop_back on an empty list is undefined.
  if (CountItems() == 0) return;
  GetModify()->m_Marks.pop_back();
  if (GetObject()->m_Marks.empty()) SetNull();
}

BOOL CPDF_ContentMark::IsSameValue(const CPDF_ContentMark& other) const {
  if (*this == other) return TRUE;
  if (CountItems() != other.CountItems()) return FALSE;
  for (int i = 0; i < CountItems(); ++i)
    if (!GetItem(i).IsSame(other.GetItem(i))) return FALSE;
  return TRUE;
}
