#include "annot/actions/goto_targets.h"

#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace actions {

namespace {

// Nested documents are followed this deep at most.
constexpr int kMaxHops = 32;

CFX_WideString BaseName(const CFX_WideString& path) {
  FX_STRSIZE cut = -1;
  for (FX_STRSIZE i = 0; i < path.GetLength(); ++i) {
    if (path[i] == u'/' || path[i] == u'\\')
      cut = i;
  }
  return path.Mid(cut + 1);
}

// The user's file (not a private copy it may be read from); the extracted
// file of a document opened from an attachment.
CFX_WideString FullPath(IPDE_PEDocument* pDoc) {
  CFX_WideString path;
  if (pDoc)
    pDoc->GetFilePath(path, 1, 0);
  return path;
}

bool IsEmbedded(IPDE_PEDocument* pDoc) { return pDoc && pDoc->GetDocumentObject(); }

// A document opened from an embedded file is known by its file name, any
// other by its path.
CFX_WideString DocumentFileName(IPDE_PEDocument* pDoc) {
  const CFX_WideString path = FullPath(pDoc);
  return IsEmbedded(pDoc) ? BaseName(path) : path;
}

// "F" of the action: a new indirect file specification of the path.
void SetActionFile(IPDE_PEDocument* pSource, CPDF_Dictionary* pAction, const CFX_WideString& path) {
  CPDF_Document* pPDFDoc = pSource->GetPDFDocument();
  auto* pSpec = new CPDF_Dictionary;
  pSpec->SetAtName("Type", "Filespec");
  pSpec->SetAtString("F", path);
  pSpec->SetAtString("UF", path);
  pPDFDoc->AddIndirectObject(pSpec);
  pAction->SetAtReference("F", pPDFDoc, pSpec->GetObjNum());
}

// "N" for a file of the name tree, "P" and "A" for an attachment annotation.
void SetPlace(CPDF_Dictionary* pTarget, const STRGOTOE& where) {
  if (where.bInNameTree) {
    pTarget->SetAtString("N", where.embeddedName);
  } else {
    pTarget->SetAtInteger("P", where.nPage);
    pTarget->SetAtInteger("A", where.nAnnot);
  }
}

// Builds the chain backwards, from the chosen document towards the source:
// each round finds the document that holds `name` and steps out to it.
int ResolveGoToEChain(IPDE_PEDocument* pSource, CFX_WideString name, IPDE_PEDocument* pChosen,
                      CPDF_Dictionary* pAction, CPDF_Dictionary* pOuter, const GoToETargets& candidates) {
  const bool bSourceEmbedded = IsEmbedded(pSource);
  CPDF_Dictionary* pChain = nullptr;
  auto attach = [&](CPDF_Dictionary* pTo) {
    if (pChain)
      pTo->SetAt("T", pChain);
    pChain = nullptr;
  };
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const STRGOTOE* pFound = nullptr;
    for (auto it = candidates.rbegin(); it != candidates.rend() && !pFound; ++it) {
      if ((*it)->embeddedName == name)
        pFound = it->get();
    }
    if (!pFound) {
      if (pChain)
        pChain->Release();
      return 1;
    }
    IPDE_PEDocument* pContainer = pFound->pDoc;
    if (pContainer == pSource) {
      SetPlace(pOuter, *pFound);
      attach(pOuter);
      return 1;
    }
    if (IsEmbedded(pContainer)) {
      if (bSourceEmbedded && pContainer == pChosen) {
        pOuter->SetAtName("R", "P");
        attach(pOuter);
        return 1;
      }
      // One hop further out: into the named file from its container.
      auto* pHop = new CPDF_Dictionary;
      if (bSourceEmbedded) {
        pHop->SetAtName("R", "P");
      } else {
        pHop->SetAtName("R", "C");
        SetPlace(pHop, *pFound);
      }
      attach(pHop);
      pChain = pHop;
      name = pFound->docFileName;
      continue;
    }
    // An ordinary file holds it: the action opens that file first.
    if (bSourceEmbedded && pContainer != pChosen) {
      SetActionFile(pSource, pAction, RelativeDocumentPath(pSource, FullPath(pContainer), FullPath(pChosen)));
      if (pChain)
        pChain->Release();
      return 0;
    }
    SetActionFile(pSource, pAction, RelativeDocumentPath(pSource, FullPath(pSource), FullPath(pContainer)));
    if (bSourceEmbedded)
      pOuter->SetAtName("R", "P");
    else
      SetPlace(pOuter, *pFound);
    attach(pOuter);
    return 1;
  }
  // Nested deeper than any real file: nothing is written.
  if (pChain)
    pChain->Release();
  return 0;
}

std::unique_ptr<STRGOTOE> Candidate(IPDE_PEDocument* pDoc, IPDE_PEDocument* pSource, const CFX_WideString& name,
                                    int bInTree, int nPage, int nAnnot) {
  auto p = std::make_unique<STRGOTOE>();
  p->pDoc = pDoc;
  p->nPage = nPage;
  p->nAnnot = nAnnot;
  p->embeddedName = name;
  p->bInNameTree = bInTree;
  p->bDocIsEmbedded = IsEmbedded(pDoc) ? 1 : 0;
  p->docFileName = DocumentFileName(pDoc);
  p->bSourceIsEmbedded = IsEmbedded(pSource) ? 1 : 0;
  return p;
}

}  // namespace

CFX_WideString RelativeDocumentPath(IPDE_PEDocument* pDoc, const CFX_WideString& from, const CFX_WideString& to) {
  CFX_WideString relative = to;
  if (IPDE_Annot* pAnnot = pDoc ? GetBaseAnnot(pDoc->GetApp()) : nullptr) {
    pAnnot->GetRelativePath(relative, from, to);
    return relative;
  }
  const FX_STRSIZE slash = from.ReverseFind(u'/');
  if (slash >= 0 && to.GetLength() > slash + 1 && to.Left(slash + 1) == from.Left(slash + 1) &&
      to.Mid(slash + 1).Find(u'/') < 0)
    relative = to.Mid(slash + 1);
  return relative;
}

int BuildGoToETarget(IPDE_PEDocument* pSource, IPDE_PEDocument* pChosen, const CFX_WideString& targetName,
                     CPDF_Dictionary* pAction, CPDF_Dictionary* pTarget) {
  IPDE_App* pApp = pSource ? pSource->GetApp() : nullptr;
  if (!pApp || !pAction || !pTarget)
    return 0;
  const bool bSourceEmbedded = IsEmbedded(pSource);
  GoToETargets candidates;
  for (int d = 0; d < pApp->CountDocuments(); ++d) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(d);
    CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
    if (!pPDFDoc)
      continue;
    // The document's embedded files: its name tree, then its attachment
    // annotations.
    std::vector<std::unique_ptr<STRGOTOE>> places;
    CPDF_NameTree tree(pPDFDoc, "EmbeddedFiles");
    for (int i = 0; tree.GetRoot() && i < tree.GetCount(); ++i) {
      CFX_ByteString key;
      CPDF_Object* pValue = tree.LookupValue(i, key);
      if (CPDF_Dictionary* pSpec = pValue ? pValue->GetDict() : nullptr)
        places.push_back(Candidate(pDoc, pSource, pSpec->GetUnicodeText("UF"), 1, -1, -1));
    }
    for (int p = 0; p < pPDFDoc->GetPageCount(); ++p) {
      CPDF_Dictionary* pPage = pPDFDoc->GetPage(p);
      CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
      for (DWORD a = 0; pAnnots && a < pAnnots->GetCount(); ++a) {
        CPDF_Dictionary* pAnnot = pAnnots->GetDict(a);
        CPDF_Dictionary* pSpec =
            pAnnot && pAnnot->GetString("Subtype") == "FileAttachment" ? pAnnot->GetDict("FS") : nullptr;
        if (pSpec)
          places.push_back(Candidate(pDoc, pSource, pSpec->GetUnicodeText("UF"), 0, p, static_cast<int>(a)));
      }
    }
    for (std::unique_ptr<STRGOTOE>& pPlace : places) {
      const bool bMatch = pPlace->embeddedName == targetName && !bSourceEmbedded;
      STRGOTOE place = *pPlace;
      candidates.push_back(std::move(pPlace));
      if (!bMatch)
        continue;
      if (IsEmbedded(pDoc))
        return ResolveGoToEChain(pSource, targetName, pChosen, pAction, pTarget, candidates);
      if (pDoc != pSource)
        SetActionFile(pSource, pAction, RelativeDocumentPath(pSource, FullPath(pSource), FullPath(pDoc)));
      SetPlace(pTarget, place);
      return 1;
    }
  }
  if (!bSourceEmbedded)
    return 1;
  // Up from an attached source: through the documents each one was taken
  // from, one "R" /P per level, until the chosen one.
  IPDE_PEDocument* pCurrent = pSource;
  for (int levels = 1; levels <= kMaxHops; ++levels) {
    const CFX_WideString name = DocumentFileName(pCurrent);
    IPDE_PEDocument* pParent = nullptr;
    for (auto it = candidates.rbegin(); it != candidates.rend() && !pParent; ++it) {
      if ((*it)->embeddedName == name && (*it)->pDoc != pCurrent)
        pParent = (*it)->pDoc;
    }
    if (!pParent)
      break;
    if (pParent == pChosen) {
      pTarget->SetAtName("R", "P");
      for (CPDF_Dictionary* pOuter = pTarget; --levels > 0;) {
        auto* pUp = new CPDF_Dictionary;
        pUp->SetAtName("R", "P");
        pOuter->SetAt("T", pUp);
        pOuter = pUp;
      }
      return 1;
    }
    if (!IsEmbedded(pParent))
      break;
    pCurrent = pParent;
  }
  return ResolveGoToEChain(pSource, targetName, pChosen, pAction, pTarget, candidates);
}

}  // namespace actions
