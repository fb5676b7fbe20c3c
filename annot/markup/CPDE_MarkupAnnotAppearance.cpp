/*
 * Wraps content bytes in a form XObject and hangs it under an annotation's "AP" dictionary. The
 * constructor caches the three mode entries and the later calls work on these cached objects, so
 * AttachStream has to update cache and dictionary together. WriteAppearance looks for a stream
 * through GetAppearanceStream and refills it; when there is none it builds one and passes it down
 * through AttachNewStream to AttachStream. The box and matrix setters touch only streams that
 * already exist.
 */
#include "annot/markup/CPDE_MarkupAnnotAppearance.h"

#include "annot/markup/markup_utilities.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

const char* ModeKey(int nMode) {
  switch (nMode) {
    case 0:
      return "N";
    case 1:
      return "R";
    case 2:
      return "D";
    default:
      return nullptr;
  }
}

// Every stream of an appearance entry: the stream itself or the streams of
// a state dictionary.
template <typename Fn>
void ForEachStream(CPDF_Object* pEntry, Fn fn) {
  if (!pEntry)
    return;
  CPDF_Object* pDirect = pEntry->GetDirect();
  if (!pDirect)
    return;
  if (pDirect->IsStream()) {
    fn(pDirect->AsStream());
    return;
  }
  if (CPDF_Dictionary* pStates = pDirect->AsDictionary()) {
    for (const CFX_ByteString& key : pStates->GetKeys()) {
      if (CPDF_Stream* pStream = pStates->GetStream(key.AsStringView()))
        fn(pStream);
    }
  }
}

// A new dictionary is stored in the parent before it is returned, so callers can fill it without
// attaching it themselves.
CPDF_Dictionary* EnsureDict(CPDF_Dictionary* pParent, const char* key) {
  CPDF_Dictionary* pDict = pParent->GetDict(key);
  if (!pDict) {
    pDict = new CPDF_Dictionary;
    pParent->SetAt(key, pDict);
  }
  return pDict;
}

}  // namespace

CPDE_MarkupAnnotAppearance::CPDE_MarkupAnnotAppearance(CPDF_Dictionary* pAnnotDict, CPDF_Document* pDoc)
    : m_pDocument(pDoc), m_pAnnotDict(pAnnotDict) {
  if (!pAnnotDict)
    return;
  // An annotation without "AP" leaves the three entries null, which the other methods read as no
  // appearance yet.
  if (CPDF_Dictionary* pAP = pAnnotDict->GetDict("AP")) {
    m_pNormal = pAP->GetElementValue("N");
    m_pRollover = pAP->GetElementValue("R");
    m_pDown = pAP->GetElementValue("D");
  }
}

// Returns a reference so that AttachStream can replace the cached entry. Any mode but 1 and 2
// lands on the normal entry, so the mode has to pass ModeKey first.
CPDF_Object*& CPDE_MarkupAnnotAppearance::Entry(int nMode) {
  return nMode == 1 ? m_pRollover : nMode == 2 ? m_pDown : m_pNormal;
}

int CPDE_MarkupAnnotAppearance::SetAppearanceBBox(const CFX_FloatRect& box) {
  for (CPDF_Object* pEntry : {m_pNormal, m_pRollover, m_pDown})
    ForEachStream(pEntry, [&](CPDF_Stream* pStream) { pStream->GetDict()->SetAtRect("BBox", box); });
  return 1;
}

int CPDE_MarkupAnnotAppearance::SetAppearanceMatrix(const CFX_Matrix& matrix) {
  for (CPDF_Object* pEntry : {m_pNormal, m_pRollover, m_pDown})
    ForEachStream(pEntry, [&](CPDF_Stream* pStream) { pStream->GetDict()->SetAtMatrix("Matrix", matrix); });
  return 1;
}

// A plain stream entry answers for every state name; only a state dictionary looks at the state,
// and a name it lacks gives null.
CPDF_Stream* CPDE_MarkupAnnotAppearance::GetAppearanceStream(int nMode, const CFX_ByteString& state) const {
  if (!ModeKey(nMode))
    return nullptr;
  CPDF_Object* pEntry = nMode == 1 ? m_pRollover : nMode == 2 ? m_pDown : m_pNormal;
  if (!pEntry)
    return nullptr;
  if (pEntry->IsStream())
    return pEntry->AsStream();
  if (CPDF_Dictionary* pStates = pEntry->AsDictionary())
    return pStates->KeyExist(state.AsStringView()) ? pStates->GetStream(state.AsStringView()) : nullptr;
  return nullptr;
}

int CPDE_MarkupAnnotAppearance::AttachStream(DWORD objnum, int nMode, const CFX_ByteString& state) {
  const char* key = ModeKey(nMode);
  if (!m_pDocument || !m_pAnnotDict || !key)
    return 0;
  CPDF_Object* pObj = m_pDocument->GetIndirectObject(objnum);
  if (!pObj || !pObj->IsStream())
    return 0;
  CPDF_Object*& entry = Entry(nMode);
  if (entry && entry->IsDictionary() && state.IsEmpty())
    return 0;
  CPDF_Dictionary* pAP = m_pAnnotDict->GetDict("AP");
  const bool bNewAP = !pAP;
  // The failing checks all come before this point, so a new dictionary always reaches the
  // annotation at the end.
  if (bNewAP)
    pAP = new CPDF_Dictionary;
  // Three cases: a state dictionary gains or replaces one state; an existing plain entry, or an
  // empty state, makes the stream the whole entry; a missing entry with a state name starts a
  // state dictionary. With state "On" and no "N" yet, "N" becomes a dictionary holding "On".
  if (entry && entry->IsDictionary()) {
    entry->AsDictionary()->SetAtReference(state.AsStringView(), m_pDocument, objnum);
  } else if (entry || state.IsEmpty()) {
    pAP->SetAtReference(key, m_pDocument, objnum);
    // GetAppearanceStream tests the cached object's type directly, so the cache holds the stream
    // itself while "AP" holds the reference.
    entry = pObj;
  } else {
    auto* pStates = new CPDF_Dictionary;
    pStates->SetAtReference(state.AsStringView(), m_pDocument, objnum);
    pAP->SetAt(key, pStates);
    entry = pStates;
  }
  if (bNewAP)
    m_pAnnotDict->SetAt("AP", pAP);
  return 1;
}

int CPDE_MarkupAnnotAppearance::AttachNewStream(CPDF_Stream* pStream, int nMode, const CFX_ByteString& state) {
  if (!pStream || !m_pDocument)
    return 0;
  DWORD objnum = pStream->GetObjNum();
  if (!objnum)
    objnum = m_pDocument->AddIndirectObject(pStream);
  return AttachStream(objnum, nMode, state);
}

int CPDE_MarkupAnnotAppearance::WriteAppearance(const BYTE* pData, DWORD size, MKA_AppearanceContent& content,
                                                int nMode, const CFX_ByteString& state) {
  if (!m_pDocument || !m_pAnnotDict || !ModeKey(nMode))
    return 0;
  CPDF_Stream* pExisting = GetAppearanceStream(nMode, state);
  // An existing stream's own dictionary is edited in place, so entries not named below survive the
  // rewrite.
  CPDF_Dictionary* pDict = pExisting ? pExisting->GetDict() : new CPDF_Dictionary;
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Form");
  pDict->SetAtInteger("FormType", 1);
  pDict->SetAtRect("BBox", content.box);
  // Without a matrix of its own the content is shifted so that the box's lower left corner lands
  // on the origin: a box starting at (100, 200) gives [1 0 0 1 -100 -200].
  pDict->SetAtMatrix("Matrix", content.bHasMatrix
                                   ? content.matrix
                                   : CFX_Matrix(1, 0, 0, 1, -content.box.left, -content.box.bottom));

  CPDF_Dictionary* pResources = EnsureDict(pDict, "Resources");
  CPDF_Array* pProcSet = pResources->GetArray("ProcSet");
  if (!pProcSet) {
    pProcSet = new CPDF_Array;
    pResources->SetAt("ProcSet", pProcSet);
  }
  // Emptied first, so that writing the same stream again does not pile up names.
  pProcSet->RemoveAt(0, pProcSet->GetCount());
  for (const CFX_ByteString& name : content.procSets)
    pProcSet->AddName(name);

  CPDF_Dictionary* pExtGStates = EnsureDict(pResources, "ExtGState");
  CPDF_Dictionary* pGS = pExtGStates->GetDict(content.gsName.AsStringView());
  if (!pGS && pExtGStates->KeyExist("XJC")) {
    // A state left under the old fixed key takes the record's name.
    pExtGStates->ReplaceKey("XJC", content.gsName.AsStringView());
    pGS = pExtGStates->GetDict(content.gsName.AsStringView());
  }
  if (!pGS) {
    pGS = new CPDF_Dictionary;
    pExtGStates->SetAt(content.gsName.AsStringView(), pGS);
  }
  pGS->SetAtName("Type", "ExtGState");
  pGS->SetAtNumber("CA", content.opacity);
  pGS->SetAtNumber("ca", content.opacity);
  pGS->SetAtBoolean("AIS", FALSE);

  if (content.bHasFonts && (content.pFont1 || content.pFont2)) {
    CPDF_Dictionary* pFonts = EnsureDict(pResources, "Font");
    for (auto slot : {std::make_pair(&content.fontName1, content.pFont1),
                      std::make_pair(&content.fontName2, content.pFont2)}) {
      // The name is made even when the slot has no font, and goes back to the caller through
      // content.
      if (slot.first->IsEmpty())
        *slot.first = MKA_MakeResourceName(pResources, "Font", 4, CFX_ByteString());
      if (slot.second && slot.second->GetFontDict()) {
        CPDF_Dictionary* pFontDict = slot.second->GetFontDict();
        // Only a font dictionary with an object number can be referred to; one without gets no
        // entry.
        if (pFontDict->GetObjNum())
          pFonts->SetAtReference(slot.first->AsStringView(), m_pDocument, pFontDict->GetObjNum());
      }
    }
  }

  if (pExisting) {
    pExisting->SetData(pData, size);
    return 1;
  }
  auto* pStream = new CPDF_Stream(pData, size, pDict);
  return AttachNewStream(pStream, nMode, state);
}
