/*
 * Decides whether optional content is shown. A group's state is worked out from the document's
 * default configuration on first use and then kept in m_OCGStates, the same map that explicit
 * settings and merges write to, so whichever wrote last is what later checks see. Membership
 * dictionaries are reduced to group states, through their VE expression or else their policy.
 * Missing or malformed data mostly counts as visible. The listeners for state changes are shared
 * by all contexts and kept behind one mutex.
 */
#include "engine/doc/CPDF_OCContext.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "engine/doc/IPDF_OCNotify.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// Deepest VE expression evaluated; deeper ones count as visible.
constexpr int kMaxVEDepth = 32;

std::mutex& NotifyMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hold NotifyMutex() while touching this list, since every context in the process shares it.
std::vector<IPDF_OCNotify*>& Notifies() {
  static std::vector<IPDF_OCNotify*> list;
  return list;
}

const char* UsageEvent(CPDF_OCContext::UsageType type) {
  switch (type) {
    case CPDF_OCContext::View:
      return "View";
    case CPDF_OCContext::Print:
      return "Print";
    case CPDF_OCContext::Export:
      return "Export";
    // Design has no event name; the empty string makes LoadOCGState skip the AS entries.
    default:
      return "";
  }
}

// Groups are matched by object address, not by content: a copy of a group's dictionary is not
// found. The state map is keyed the same way.
bool ArrayHolds(const CPDF_Array* pArray, const CPDF_Dictionary* pDict) {
  if (!pArray)
    return false;
  for (DWORD i = 0; i < pArray->GetCount(); ++i) {
    if (pArray->GetDict(i) == pDict)
      return true;
  }
  return false;
}

bool IsType(const CPDF_Dictionary* pDict, const char* type) {
  return pDict && pDict->GetString("Type") == type;
}

}  // namespace

CPDF_OCContext::CPDF_OCContext(CPDF_Document* pDoc, UsageType eUsageType)
    : m_pDocument(pDoc), m_eUsageType(eUsageType) {}

CPDF_Array* CPDF_OCContext::GetOCGs() const {
  CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  CPDF_Dictionary* pOCProps = pRoot ? pRoot->GetDict("OCProperties") : nullptr;
  return pOCProps ? pOCProps->GetArray("OCGs") : nullptr;
}

BOOL CPDF_OCContext::LoadOCGState(const CPDF_Dictionary* pOCG) const {
  CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  CPDF_Dictionary* pOCProps = pRoot ? pRoot->GetDict("OCProperties") : nullptr;
  CPDF_Dictionary* pConfig = pOCProps ? pOCProps->GetDict("D") : nullptr;
  if (!pConfig)
    return TRUE;
  // Later steps override earlier ones: BaseState, then the ON list, then the OFF list, then usage.
  // A group in both lists therefore ends up off. Any BaseState other than "OFF" counts as on.
  BOOL bState = pConfig->GetString("BaseState", "ON") != "OFF";
  if (ArrayHolds(pConfig->GetArray("ON"), pOCG))
    bState = TRUE;
  if (ArrayHolds(pConfig->GetArray("OFF"), pOCG))
    bState = FALSE;
  // Usage application: for this context's event, the categories an AS entry
  // names decide from the group's Usage dictionary.
  const char* event = UsageEvent(m_eUsageType);
  CPDF_Array* pAS = *event ? pConfig->GetArray("AS") : nullptr;
  CPDF_Dictionary* pUsage = pOCG->GetDict("Usage");
  if (!pAS || !pUsage)
    return bState;
  for (DWORD i = 0; i < pAS->GetCount(); ++i) {
    CPDF_Dictionary* pEntry = pAS->GetDict(i);
    if (!pEntry || pEntry->GetString("Event") != event || !ArrayHolds(pEntry->GetArray("OCGs"), pOCG))
      continue;
    CPDF_Array* pCategories = pEntry->GetArray("Category");
    for (DWORD j = 0; pCategories && j < pCategories->GetCount(); ++j) {
      // A category names both the Usage entry and the key in it: "Print" reads PrintState from the
      // Print dictionary. If several categories or AS entries apply, the last one with a state key
      // decides.
      CFX_ByteString category = pCategories->GetString(j);
      CPDF_Dictionary* pCat = pUsage->GetDict(category.AsStringView());
      if (!pCat)
        continue;
      CFX_ByteString stateKey = category + "State";
      // Without this test a missing key would read as something other than "OFF" and switch the
      // group on.
      if (pCat->KeyExist(stateKey.AsStringView()))
        bState = pCat->GetString(stateKey.AsStringView()) != "OFF";
    }
  }
  return bState;
}

BOOL CPDF_OCContext::GetOCGVisible(const CPDF_Dictionary* pOCG) const {
  // A state stored by SetOCGState or MergeContext is found here first, so it wins over the
  // configuration. Later edits to the configuration go unnoticed until ResetOCContext.
  auto it = m_OCGStates.find(pOCG);
  if (it != m_OCGStates.end())
    return it->second;
  BOOL bState = LoadOCGState(pOCG);
  m_OCGStates[pOCG] = bState;
  return bState;
}

// Evaluates a nested expression whose leaves are group dictionaries and whose arrays start with an
// operator. With A and B both on, [And A [Not B]] gives TRUE for A and FALSE for the Not, so
// FALSE. Unusable parts yield TRUE, which an enclosing Not turns into FALSE.
BOOL CPDF_OCContext::EvaluateVE(const CPDF_Object* pExpr, int depth) const {
  // The depth limit also ends expressions that contain themselves through references.
  const CPDF_Object* pDirect = pExpr ? pExpr->GetDirect() : nullptr;
  if (!pDirect || depth > kMaxVEDepth)
    return TRUE;
  if (const CPDF_Dictionary* pDict = pDirect->AsDictionary())
    return GetOCGVisible(pDict);
  const CPDF_Array* pArray = pDirect->AsArray();
  if (!pArray || pArray->GetCount() == 0)
    return TRUE;
  CFX_ByteString op = pArray->GetString(0);
  if (op == "Not")
    return pArray->GetCount() >= 2 ? !EvaluateVE(pArray->GetElement(1), depth + 1) : TRUE;
  bool bAnd = op == "And";
  if (!bAnd && op != "Or")
    return TRUE;
  // An operator without operands counts as visible; otherwise an empty Or would fall through the
  // loop and return FALSE.
  if (pArray->GetCount() < 2)
    return TRUE;
  for (DWORD i = 1; i < pArray->GetCount(); ++i) {
    BOOL bValue = EvaluateVE(pArray->GetElement(i), depth + 1);
    // The first deciding operand ends the loop: a false one for And, a true one for Or.
    if (bAnd && !bValue)
      return FALSE;
    if (!bAnd && bValue)
      return TRUE;
  }
  return bAnd ? TRUE : FALSE;
}

BOOL CPDF_OCContext::CheckOCMD(const CPDF_Dictionary* pOCMD) const {
  // A VE array takes precedence; OCGs and P are then not looked at.
  if (CPDF_Object* pVE = pOCMD->GetElementValue("VE"); pVE && pVE->IsArray())
    return EvaluateVE(pVE, 0);
  std::vector<const CPDF_Dictionary*> groups;
  CPDF_Object* pOCGs = pOCMD->GetElementValue("OCGs");
  if (pOCGs && pOCGs->IsDictionary()) {
    groups.push_back(pOCGs->AsDictionary());
  } else if (CPDF_Array* pArray = pOCGs ? pOCGs->AsArray() : nullptr) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      if (CPDF_Dictionary* pGroup = pArray->GetDict(i))
        groups.push_back(pGroup);
    }
  }
  // With no groups, on and size are both 0, and AnyOn and AnyOff would hide the content; it is
  // shown instead.
  if (groups.empty())
    return TRUE;
  CFX_ByteString policy = pOCMD->GetString("P", "AnyOn");
  size_t on = 0;
  for (const CPDF_Dictionary* pGroup : groups)
    on += GetOCGVisible(pGroup) ? 1 : 0;
  // With three groups of which one is on, AllOn fails (1 is not 3), AnyOff holds (1 < 3), AllOff
  // fails and AnyOn holds. An unknown policy is treated as AnyOn.
  if (policy == "AllOn")
    return on == groups.size();
  if (policy == "AnyOff")
    return on < groups.size();
  if (policy == "AllOff")
    return on == 0;
  return on > 0;  // AnyOn
}

BOOL CPDF_OCContext::CheckOCGVisible(const CPDF_Dictionary* pOCDict) const {
  if (!pOCDict)
    return TRUE;
  if (IsType(pOCDict, "OCG"))
    return GetOCGVisible(pOCDict);
  if (IsType(pOCDict, "OCMD"))
    return CheckOCMD(pOCDict);
  return TRUE;
}

void CPDF_OCContext::SetOCGState(const CPDF_Dictionary* pOCGDict, BOOL bState, BOOL bNotify) {
  if (!pOCGDict)
    return;
  m_OCGStates[pOCGDict] = bState ? TRUE : FALSE;
  if (!bNotify)
    return;
  std::vector<IPDF_OCNotify*> notifies;
  {
    // The list is copied under the lock and the calls are made after it is released. The mutex is
    // not recursive, so a listener that adds or removes listeners from its callback would
    // otherwise deadlock.
    std::lock_guard<std::mutex> lock(NotifyMutex());
    notifies = Notifies();
  }
  for (IPDF_OCNotify* pNotify : notifies)
    pNotify->OnOCGStateChanged(m_pDocument, const_cast<CPDF_Dictionary*>(pOCGDict), bState);
}

void CPDF_OCContext::ResetOCContext() {
  m_OCGStates.clear();
}

void CPDF_OCContext::MergeContext(const CPDF_OCContext* pOther) {
  if (!pOther || pOther == this || pOther->m_pDocument != m_pDocument)
    return;
  // On conflict the other context's state replaces this one's, even if it was only read from the
  // configuration there.
  for (const auto& [pOCG, bState] : pOther->m_OCGStates)
    m_OCGStates[pOCG] = bState;
}

BOOL CPDF_OCContext::IsPageUsingOCG(const CPDF_Dictionary* pPage, const CPDF_Dictionary* pOCG) {
  if (!pPage || !pOCG)
    return FALSE;
  CPDF_Object* pResObj = CPDF_Document::GetPageAttr(pPage, "Resources");
  CPDF_Dictionary* pResources = pResObj ? pResObj->GetDict() : nullptr;
  if (!pResources)
    return FALSE;
  // Tells whether one OC entry leads to the group, either by being it or by being an OCMD that
  // names it in OCGs or VE. Only the mention counts; states and operators play no part.
  auto uses = [&](const CPDF_Dictionary* pOC) {
    if (!pOC)
      return false;
    if (pOC == pOCG)
      return true;
    if (!IsType(pOC, "OCMD"))
      return false;
    CPDF_Object* pOCGs = pOC->GetElementValue("OCGs");
    if (pOCGs && pOCGs->AsDictionary() == pOCG)
      return true;
    if (ArrayHolds(pOCGs ? pOCGs->AsArray() : nullptr, pOCG))
      return true;
    // The groups a VE expression names, one level of nesting per step.
    std::vector<const CPDF_Object*> pending{pOC->GetElementValue("VE")};
    std::set<const CPDF_Array*> seen;
    // Uses a work list instead of recursion. Each array is expanded once, so shared or cyclic
    // arrays do not repeat, and the step count bounds the total work.
    for (int steps = 0; !pending.empty() && steps < 10000; ++steps) {
      const CPDF_Object* pExpr = pending.back();
      pending.pop_back();
      const CPDF_Object* pDirect = pExpr ? pExpr->GetDirect() : nullptr;
      if (!pDirect)
        continue;
      if (pDirect->AsDictionary() == pOCG)
        return true;
      if (const CPDF_Array* pArray = pDirect->AsArray(); pArray && seen.insert(pArray).second) {
        // Starts at 1 because element 0 is the operator.
        for (DWORD i = 1; i < pArray->GetCount(); ++i)
          pending.push_back(pArray->GetElement(i));
      }
    }
    return false;
  };
  if (CPDF_Dictionary* pProps = pResources->GetDict("Properties")) {
    for (const CFX_ByteString& key : pProps->GetKeys()) {
      if (uses(pProps->GetDict(key.AsStringView())))
        return TRUE;
    }
  }
  if (CPDF_Dictionary* pXObjects = pResources->GetDict("XObject")) {
    for (const CFX_ByteString& key : pXObjects->GetKeys()) {
      CPDF_Dictionary* pXDict = pXObjects->GetDict(key.AsStringView());
      if (pXDict && uses(pXDict->GetDict("OC")))
        return TRUE;
    }
  }
  return FALSE;
}

void CPDF_OCContext::AddOCNotify(IPDF_OCNotify* pNotify) {
  if (!pNotify)
    return;
  std::lock_guard<std::mutex> lock(NotifyMutex());
  auto& list = Notifies();
  // A listener added twice would otherwise be called twice for each change.
  if (std::find(list.begin(), list.end(), pNotify) == list.end())
    list.push_back(pNotify);
}

void CPDF_OCContext::RemoveOCNotify(IPDF_OCNotify* pNotify) {
  std::lock_guard<std::mutex> lock(NotifyMutex());
  auto& list = Notifies();
  list.erase(std::remove(list.begin(), list.end(), pNotify), list.end());
}
