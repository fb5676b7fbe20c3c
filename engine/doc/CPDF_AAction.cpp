#include "engine/doc/CPDF_AAction.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

const char* const kKeys[] = {"E", "X", "D", "U", "Fo", "Bl", "PO", "PC", "PV", "PI", "O",
                             "C", "K", "F", "V", "C", "WC", "WS", "DS", "WP", "DP"};
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == CPDF_AAction::NumberOfActions);

}  // namespace

CFX_ByteString CPDF_AAction::GetKey(AActionType type) {
  if (type < 0 || type >= NumberOfActions)
    return CFX_ByteString();
  return kKeys[type];
}

BOOL CPDF_AAction::ActionExist(AActionType type) const {
  CFX_ByteString key = GetKey(type);
  return m_pDict && !key.IsEmpty() && m_pDict->KeyExist(key.AsStringView());
}

CPDF_Action CPDF_AAction::GetAction(AActionType type) const {
  CFX_ByteString key = GetKey(type);
  if (!m_pDict || key.IsEmpty())
    return CPDF_Action();
  return CPDF_Action(m_pDict->GetDict(key.AsStringView()));
}

void CPDF_AAction::SetAction(CPDF_Document* pDoc, AActionType type, const CPDF_Action& action) {
  CFX_ByteString key = GetKey(type);
  CPDF_Dictionary* pAction = action.GetDict();
  if (!m_pDict || key.IsEmpty() || !pAction)
    return;
  if (pDoc && !pAction->GetObjNum())
    pDoc->AddIndirectObject(pAction);
  m_pDict->SetAt(key.AsStringView(), pAction);
}

void CPDF_AAction::RemoveAction(AActionType type) {
  CFX_ByteString key = GetKey(type);
  if (m_pDict && !key.IsEmpty())
    m_pDict->RemoveAt(key.AsStringView());
}

FX_POSITION CPDF_AAction::GetStartPos() const {
  return m_pDict ? m_pDict->GetStartPos() : nullptr;
}

CPDF_Action CPDF_AAction::GetNextAction(FX_POSITION& pos, AActionType& type) const {
  while (m_pDict && pos) {
    CFX_ByteString key;
    CPDF_Object* pObj = m_pDict->GetNextElement(pos, key);
    CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
    if (!pDirect || !pDirect->IsDictionary())
      continue;
    for (int i = 0; i < NumberOfActions; ++i) {
      if (key == kKeys[i]) {
        type = static_cast<AActionType>(i);
        return CPDF_Action(pDirect->AsDictionary());
      }
    }
  }
  return CPDF_Action();
}
