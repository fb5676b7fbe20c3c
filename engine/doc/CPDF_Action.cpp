#include "engine/doc/CPDF_Action.h"

#include <set>

#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"

namespace {

const char* const kTypeNames[] = {"",      "GoTo",       "GoToR",     "GoToE",      "Launch",     "Thread",
                                  "URI",   "Sound",      "Movie",     "Hide",       "Named",      "SubmitForm",
                                  "ResetForm", "ImportData", "JavaScript", "SetOCGState", "Rendition", "Trans",
                                  "GoTo3DView"};

// Most actions a Next chain is followed through.
constexpr size_t kMaxChain = 10000;

void Flatten(CPDF_Dictionary* pDict, std::set<CPDF_Dictionary*>* visited, std::vector<CPDF_Dictionary*>* out) {
  // Iterative depth-first walk: a deep chain must not exhaust the stack.
  std::vector<std::pair<CPDF_Dictionary*, int>> stack;
  stack.emplace_back(pDict, 0);
  while (!stack.empty() && out->size() < kMaxChain) {
    auto& [pCur, next] = stack.back();
    CPDF_Action action(pCur);
    if (next >= action.GetSubActionsCount()) {
      stack.pop_back();
      continue;
    }
    CPDF_Dictionary* pSub = action.GetSubAction(next++).GetDict();
    if (!pSub || !visited->insert(pSub).second) {
      // The rest of this Next array is skipped, as a loop or a gap ends it.
      stack.pop_back();
      continue;
    }
    out->push_back(pSub);
    stack.emplace_back(pSub, 0);
  }
}

// Whether a URI starts with a scheme ("http:", "mailto:", ...).
bool HasScheme(const CFX_ByteString& uri) {
  FX_STRSIZE colon = uri.Find(':');
  if (colon <= 0)
    return false;
  for (FX_STRSIZE i = 0; i < colon; ++i) {
    char ch = static_cast<char>(uri.GetAt(i));
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
              (i > 0 && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.'));
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace

CPDF_Action::ActionType CPDF_Action::GetTypeFromName(const CFX_ByteString& name) {
  for (int i = 1; i <= GoTo3DView; ++i) {
    if (name == kTypeNames[i])
      return static_cast<ActionType>(i);
  }
  return Unknown;
}

CFX_ByteString CPDF_Action::GetTypeName(ActionType type) {
  if (type <= Unknown || type > GoTo3DView)
    return CFX_ByteString();
  return kTypeNames[type];
}

CPDF_Action::ActionType CPDF_Action::GetType() const {
  return m_pDict ? GetTypeFromName(m_pDict->GetString("S")) : Unknown;
}

CFX_ByteString CPDF_Action::GetTypeName() const {
  return m_pDict ? m_pDict->GetString("S") : CFX_ByteString();
}

CPDF_Action CPDF_Action::CreateAction(CPDF_Document* pDoc, ActionType type) {
  if (type <= Unknown || type > GoTo3DView)
    return CPDF_Action();
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "Action");
  pDict->SetAtName("S", GetTypeName(type));
  if (pDoc)
    pDoc->AddIndirectObject(pDict);
  return CPDF_Action(pDict);
}

CPDF_Dest CPDF_Action::GetDest() const {
  ActionType type = GetType();
  if (type != GoTo && type != GoToR && type != GoToE)
    return CPDF_Dest();
  return CPDF_Dest(m_pDict->GetElementValue("D"));
}

CPDF_Dest CPDF_Action::GetDest(CPDF_Document* pDoc) const {
  CPDF_Dest dest = GetDest();
  if (!dest.GetObject())
    return dest;
  if (dest.IsNamed() && GetType() == GoToE)
    return dest;
  return dest.Resolve(pDoc);
}

void CPDF_Action::SetDest(CPDF_Object* pDest) {
  if (m_pDict)
    m_pDict->SetAt("D", pDest);
  else if (pDest && !pDest->GetObjNum())
    pDest->Release();
}

CPDF_FileSpec CPDF_Action::GetFileSpec() const {
  if (!m_pDict)
    return CPDF_FileSpec();
  if (GetType() == Launch) {
    CPDF_Dictionary* pWin = m_pDict->GetDict("Win");
    if (pWin && !pWin->GetString("F").IsEmpty())
      return CPDF_FileSpec(pWin->GetElementValue("F"));
  }
  return CPDF_FileSpec(m_pDict->GetElementValue("F"));
}

CFX_WideString CPDF_Action::GetFilePath() const {
  CPDF_FileSpec spec = GetFileSpec();
  if (!spec.GetObj())
    return CFX_WideString();
  // A Win dictionary's F is a Windows path as it stands, not a PDF path.
  if (GetType() == Launch && spec.GetObj() && spec.GetObj()->IsString() && m_pDict->GetDict("Win") &&
      spec.GetObj() == m_pDict->GetDict("Win")->GetElementValue("F"))
    return spec.GetObj()->GetUnicodeText();
  return spec.GetFileName();
}

CFX_ByteString CPDF_Action::GetWinParam(const char* key) const {
  CPDF_Dictionary* pWin = m_pDict ? m_pDict->GetDict("Win") : nullptr;
  return pWin ? pWin->GetString(key) : CFX_ByteString();
}

int CPDF_Action::GetNewWindow() const {
  if (!m_pDict || !m_pDict->KeyExist("NewWindow"))
    return -1;
  return m_pDict->GetBoolean("NewWindow") ? 1 : 0;
}

CFX_ByteString CPDF_Action::GetURI(CPDF_Document* pDoc) const {
  if (!m_pDict || GetType() != URI)
    return CFX_ByteString();
  CFX_ByteString uri = m_pDict->GetString("URI");
  if (HasScheme(uri) || !pDoc)
    return uri;
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  CPDF_Dictionary* pURI = pRoot ? pRoot->GetDict("URI") : nullptr;
  if (!pURI)
    return uri;
  CFX_ByteString base = pURI->GetString("Base");
  if (base.IsEmpty())
    return uri;
  if (!uri.IsEmpty() && uri.GetAt(0) == '/') {
    // An absolute path replaces everything after the base's authority.
    FX_STRSIZE scheme = base.Find("://");
    if (scheme >= 0) {
      FX_STRSIZE slash = base.Find('/', scheme + 3);
      if (slash >= 0)
        base = base.Left(slash);
      return base + uri;
    }
  }
  return base + uri;
}

void CPDF_Action::SetURI(const CFX_ByteString& uri) {
  if (m_pDict)
    m_pDict->SetAtString("URI", uri);
}

CFX_WideString CPDF_Action::GetJavaScript() const {
  CPDF_Object* pJS = m_pDict ? m_pDict->GetElementValue("JS") : nullptr;
  if (!pJS)
    return CFX_WideString();
  if (pJS->IsString())
    return pJS->GetUnicodeText();
  if (CPDF_Stream* pStream = pJS->AsStream()) {
    CPDF_StreamAcc acc;
    if (!acc.LoadAllData(pStream))
      return CFX_WideString();
    return PDF_DecodeText(acc.GetData(), static_cast<FX_STRSIZE>(acc.GetSize()));
  }
  return CFX_WideString();
}

void CPDF_Action::SetJavaScript(const CFX_WideString& script) {
  if (m_pDict)
    m_pDict->SetAtString("JS", script);
}

CFX_ByteString CPDF_Action::GetNamedAction() const {
  return m_pDict ? m_pDict->GetString("N") : CFX_ByteString();
}

BOOL CPDF_Action::GetHideStatus() const {
  return m_pDict ? m_pDict->GetBoolean("H", TRUE) : TRUE;
}

std::vector<CPDF_Object*> CPDF_Action::GetFields() const {
  std::vector<CPDF_Object*> fields;
  if (!m_pDict)
    return fields;
  CPDF_Object* pFields = m_pDict->GetElementValue(GetType() == Hide ? "T" : "Fields");
  if (!pFields)
    return fields;
  if (CPDF_Array* pArray = pFields->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      if (CPDF_Object* pField = pArray->GetElementValue(i))
        fields.push_back(pField);
    }
  } else {
    fields.push_back(pFields);
  }
  return fields;
}

DWORD CPDF_Action::GetFlags() const {
  return m_pDict ? static_cast<DWORD>(m_pDict->GetInteger("Flags")) : 0;
}

CPDF_Dictionary* CPDF_Action::GetTarget() const {
  return m_pDict && GetType() == GoToE ? m_pDict->GetDict("T") : nullptr;
}

CPDF_FileSpec CPDF_Action::GetEmbeddedTarget(CPDF_Document* pDoc) const {
  CPDF_Dictionary* pTarget = GetTarget();
  if (!pTarget || !pDoc || pTarget->GetString("R") != "C")
    return CPDF_FileSpec();
  if (pTarget->KeyExist("N")) {
    CPDF_Object* pSpec = CPDF_NameTree(pDoc, "EmbeddedFiles").LookupValue(pTarget->GetString("N"));
    return CPDF_FileSpec(pSpec);
  }
  // A file attachment annotation: page P (index or named destination), annotation A
  // (index in Annots or its NM).
  CPDF_Object* pPageObj = pTarget->GetElementValue("P");
  if (!pPageObj)
    return CPDF_FileSpec();
  int pageIndex = -1;
  if (pPageObj->IsNumber())
    pageIndex = pPageObj->GetInteger();
  else if (pPageObj->IsString() || pPageObj->IsName())
    pageIndex = CPDF_Dest(pPageObj).GetPageIndex(pDoc);
  CPDF_Dictionary* pPage = pageIndex >= 0 ? pDoc->GetPage(pageIndex) : nullptr;
  CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
  CPDF_Object* pA = pTarget->GetElementValue("A");
  if (!pAnnots || !pA)
    return CPDF_FileSpec();
  CPDF_Dictionary* pAnnot = nullptr;
  if (pA->IsNumber()) {
    pAnnot = pAnnots->GetDict(static_cast<DWORD>(pA->GetInteger()));
  } else {
    CFX_WideString nm = pA->GetUnicodeText();
    for (DWORD i = 0; i < pAnnots->GetCount() && !pAnnot; ++i) {
      CPDF_Dictionary* pCand = pAnnots->GetDict(i);
      if (pCand && pCand->GetUnicodeText("NM") == nm)
        pAnnot = pCand;
    }
  }
  if (!pAnnot || pAnnot->GetString("Subtype") != "FileAttachment")
    return CPDF_FileSpec();
  return CPDF_FileSpec(pAnnot->GetElementValue("FS"));
}

int CPDF_Action::GetSubActionsCount() const {
  CPDF_Object* pNext = m_pDict ? m_pDict->GetElementValue("Next") : nullptr;
  if (!pNext)
    return 0;
  if (pNext->IsDictionary())
    return 1;
  if (CPDF_Array* pArray = pNext->AsArray())
    return static_cast<int>(pArray->GetCount());
  return 0;
}

CPDF_Action CPDF_Action::GetSubAction(int index) const {
  CPDF_Object* pNext = m_pDict ? m_pDict->GetElementValue("Next") : nullptr;
  if (!pNext || index < 0)
    return CPDF_Action();
  if (CPDF_Dictionary* pDict = pNext->AsDictionary())
    return index == 0 ? CPDF_Action(pDict) : CPDF_Action();
  if (CPDF_Array* pArray = pNext->AsArray())
    return CPDF_Action(pArray->GetDict(static_cast<DWORD>(index)));
  return CPDF_Action();
}

void CPDF_Action::AddSubAction(CPDF_Document* pDoc, CPDF_Action action) {
  CPDF_Dictionary* pSub = action.GetDict();
  if (!m_pDict || !pSub)
    return;
  if (pDoc && !pSub->GetObjNum())
    pDoc->AddIndirectObject(pSub);
  CPDF_Object* pNext = m_pDict->GetElementValue("Next");
  CPDF_Array* pArray = pNext ? pNext->AsArray() : nullptr;
  if (!pArray) {
    pArray = new CPDF_Array;
    if (pNext && pNext->IsDictionary())
      pArray->Add(m_pDict->GetElement("Next")->Clone());
    m_pDict->SetAt("Next", pArray);
  }
  pArray->Add(pSub);
}

std::vector<CPDF_Dictionary*> CPDF_Action::GetAllSubActions() const {
  std::vector<CPDF_Dictionary*> out;
  if (!m_pDict)
    return out;
  std::set<CPDF_Dictionary*> visited{m_pDict};
  Flatten(m_pDict, &visited, &out);
  return out;
}
