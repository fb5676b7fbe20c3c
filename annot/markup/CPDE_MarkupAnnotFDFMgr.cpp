/*
 * Brings the annotations of an FDF file into an open PDF document as new indirect objects. Import
 * reads and parses the file, and ImportDocument then runs three passes over one State: ImportAnnot
 * clones the wanted dictionaries along with their replies and popups, LinkReplies turns reply
 * names into references, and AttachToPages builds the page annotations. The passes must keep that
 * order, since attaching follows the references that linking writes. State.copies maps source to
 * new dictionaries and stops loops, while State.created lists the new ones for the two later
 * passes. The font methods serve the DA entries met while cloning.
 */
#include "annot/markup/CPDE_MarkupAnnotFDFMgr.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "annot/framework/CPDE_Annot.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDefAppearance.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// How deep comment links (replies, popups) and copied objects are followed.
constexpr int kMaxDepth = 256;

// The list IsSkipped accepts at the top level of the file. Replies and popups do not pass through
// it, because ImportAnnot reaches them from their comment.
const char* const kImportedSubtypes[] = {"Text",      "FreeText",  "Line",      "Square",   "Circle",
                                         "Polygon",   "PolyLine",  "Highlight", "Underline", "Squiggly",
                                         "StrikeOut", "Caret",     "Ink",       "FileAttachment", "Stamp"};

// Drops spaces and hyphens but keeps case, so "Times New-Roman" and "TimesNewRoman" compare equal
// while "timesnewroman" does not.
CFX_ByteString WithoutBlanks(const CFX_ByteString& name) {
  CFX_ByteString out;
  for (FX_STRSIZE i = 0; i < name.GetLength(); ++i) {
    if (name[i] != ' ' && name[i] != '-')
      out += name[i];
  }
  return out;
}

// False when the object holds a number that is not finite (depth-bounded).
bool IsFinite(const CPDF_Object* pObj, int depth) {
  if (!pObj || depth > kMaxDepth)
    return true;
  switch (pObj->GetType()) {
    case PDFOBJ_NUMBER:
      return std::isfinite(pObj->GetNumber());
    case PDFOBJ_ARRAY: {
      const CPDF_Array* pArray = pObj->AsArray();
      for (DWORD i = 0; i < pArray->GetCount(); ++i)
        if (!IsFinite(pArray->GetElement(i), depth + 1))
          return false;
      return true;
    }
    // A stream is judged by its dictionary, which covers numbers such as a form's BBox and Matrix;
    // the stream data itself is not looked at.
    case PDFOBJ_DICTIONARY:
    case PDFOBJ_STREAM: {
      const CPDF_Dictionary* pDict = pObj->GetDict();
      if (!pDict)
        return true;
      for (const CFX_ByteString& key : pDict->GetKeys())
        if (!IsFinite(pDict->GetElement(key.AsStringView()), depth + 1))
          return false;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Font names

CFX_ByteString CPDE_MarkupAnnotFDFMgr::NormaliseFontName(const CFX_ByteString& name) {
  // The first two letters choose the family and the last two the style. "HeBo" becomes "Helvetica"
  // and then gains "-Bold"; "Helv" ends in "lv", which is no style, and stays "Helvetica".
  CFX_ByteString out = name;
  const CFX_ByteString head = name.Left(2);
  if (head == "Co" || name == "Cour")
    out = "Courier";
  else if (head == "He" || name == "Helv")
    out = "Helvetica";
  else if (head == "Ti" || name == "TiRo")
    out = "Times Roman";
  else if (name == "Symb")
    out = "Symbol";
  else if (name == "ZaDb")
    out = "ZapfDingbats";
  // The style comes from the last two letters of the short name.
  const CFX_ByteString tail = name.GetLength() >= 2 ? name.Right(2) : CFX_ByteString();
  // Case matters here: "Bo" is bold but "BO" is bold oblique, so folding the case of the name
  // beforehand would merge the two.
  if (tail == "Bo")
    out += "-Bold";
  else if (tail == "Ob")
    out += "-Oblique";
  else if (tail == "It")
    out += "-Italic";
  else if (tail == "BO")
    out += "-BoldOblique";
  else if (tail == "BI")
    out += "-BoldItalic";
  return out;
}

// Expects the spelling NormaliseFontName produces, including the blank in "Times Roman". A styled
// name such as "Helvetica-Bold" is not in the list and goes to the installed fonts instead.
bool CPDE_MarkupAnnotFDFMgr::IsStandardFont(const CFX_ByteString& name) {
  return name == "Courier" || name == "Helvetica" || name == "Symbol" || name == "Times Roman" ||
         name == "ZapfDingbats";
}

CFX_ByteString CPDE_MarkupAnnotFDFMgr::MatchSystemFont(const CFX_ByteString& name) {
  IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp);
  IPDE_SysFont* pFonts = pToolbar ? pToolbar->GetSysFont() : nullptr;
  if (!pFonts || pFonts->GetFontCount() <= 0)
    return CFX_ByteString();
  const CFX_ByteString wanted = WithoutBlanks(name);
  // Exact matches (blanks and hyphens ignored) first, face then localised
  // name; else the installed face whose name begins the wanted one longest.
  CFX_ByteString best;
  // Length of the best prefix so far, counted without blanks and hyphens.
  FX_STRSIZE bestLength = 0;
  for (int i = 0; i < pFonts->GetFontCount(); ++i) {
    CFX_WideString face;
    CFX_WideString local;
    pFonts->GetFont(i, face, local);
    const CFX_ByteString faceBytes = face.UTF8Encode();
    const CFX_ByteString f = WithoutBlanks(faceBytes);
    const CFX_ByteString l = WithoutBlanks(local.UTF8Encode());
    // A match on the localised name also returns the face name, unstripped and in UTF-8, so
    // callers get one kind of name whichever side matched.
    if ((!f.IsEmpty() && f == wanted) || (!l.IsEmpty() && l == wanted))
      return faceBytes;
    for (const CFX_ByteString* candidate : {&f, &l}) {
      if (candidate->IsEmpty() || candidate->GetLength() > wanted.GetLength())
        continue;
      // For "Helvetica-Bold" the wanted text is "HelveticaBold", so an installed "Helvetica"
      // matches with 9 letters and beats a face named "Helv" with 4. The strict comparison keeps
      // the first face found when lengths tie.
      if (wanted.Left(candidate->GetLength()) == *candidate && candidate->GetLength() > bestLength) {
        best = faceBytes;
        bestLength = candidate->GetLength();
      }
    }
  }
  return best;
}

// Returns the resource key to write into a default appearance, not a font name. On an empty result
// ImportAnnot leaves the font of the appearance as the file gave it.
CFX_ByteString CPDE_MarkupAnnotFDFMgr::MapFont(const CFX_ByteString& fontName, int nPage) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  CPDF_Dictionary* pPageDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr;
  if (!pPDFDoc || !pPageDict)
    return CFX_ByteString();
  CFX_ByteString name = NormaliseFontName(fontName);
  // Decided before MatchSystemFont can replace the name, because it also selects how the font is
  // created below.
  const bool bStandard = IsStandardFont(name);
  if (!bStandard)
    name = MatchSystemFont(name);
  if (name.IsEmpty())
    return CFX_ByteString();
  CPDF_Font* pFont = nullptr;
  CFX_ByteString key;
  // Reusing a font found here keeps a page from gaining another resource for each imported comment
  // that uses the same font.
  if (MKA_FindTaggedFont(pPDFDoc, pPageDict, name, pFont, key))
    return key;
  pFont = bStandard ? MKA_CreateStandardFont(pPDFDoc, name) : MKA_AddSystemFont(pPDFDoc, name, 255);
  if (!pFont)
    return CFX_ByteString();
  // Cleared so that nothing the search may have left in the key reaches MKA_AddFontResource, which
  // fills it for the new font.
  key = CFX_ByteString();
  MKA_AddFontResource(pPageDict, pFont, key);
  return key;
}

// ---------------------------------------------------------------------------
// Import

int CPDE_MarkupAnnotFDFMgr::Import(IPDE_PEDocument* pDoc, const CFX_WideString& path, int* pCreated) {
  if (!pDoc || path.IsEmpty())
    return 0;
  std::unique_ptr<CFDF_Document> pFDF;
  // A second try reads the file again (it may have been busy).
  for (int attempt = 0; attempt < 2 && !pFDF; ++attempt) {
    std::ifstream in(path.UTF8Encode().c_str(), std::ios::binary);
    if (!in)
      continue;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty read uses up a try just like a file that cannot be opened; after two failures the
    // import returns 0 with pCreated untouched.
    if (bytes.empty())
      continue;
    pFDF = CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  }
  if (!pFDF)
    return 0;
  return ImportDocument(pDoc, pFDF.get(), pCreated);
}

// Filters the top-level walk only. Replies and popups are refused here because they must arrive
// through their comment, which gives them its page and lets them be linked.
bool CPDE_MarkupAnnotFDFMgr::IsSkipped(CPDF_Dictionary* pDict) {
  if (!pDict || pDict->KeyExist("IRT"))
    return true;
  const CFX_ByteString subtype = pDict->GetString("Subtype");
  if (subtype == "Popup")
    return true;
  for (const char* name : kImportedSubtypes)
    if (subtype == name)
      return false;
  return true;
}

// Page numbers count from 0, so a document of three pages accepts 0 to 2. KeyExist tells a missing
// entry from page 0, and a page that yields no PDF page is refused as well.
int CPDE_MarkupAnnotFDFMgr::GetTargetPage(IPDE_PEDocument* pDoc, CPDF_Dictionary* pDict) {
  const int nPage = pDict->KeyExist("Page") ? pDict->GetInteger("Page") : -1;
  if (nPage < 0 || nPage >= pDoc->GetPageCount())
    return -1;
  IPDE_PEPage* pPage = pDoc->GetPage(nPage);
  return pPage && pPage->GetPDFPage() ? nPage : -1;
}

int CPDE_MarkupAnnotFDFMgr::ImportDocument(IPDE_PEDocument* pDoc, CFDF_Document* pFDF, int* pCreated) {
  CPDF_Dictionary* pFDFDict = pFDF ? pFDF->GetFDFDict() : nullptr;
  CPDF_Array* pAnnots = pFDFDict ? pFDFDict->GetArray("Annots") : nullptr;
  if (!pDoc || !pDoc->GetPDFDocument() || !pAnnots)
    return 0;
  // An empty array still returns 1. Otherwise pCreated is written only when something is copied,
  // so the caller should set it before the call to tell "nothing new" apart.
  if (pAnnots->GetCount() == 0 && pCreated)
    *pCreated = -1;
  State state;
  state.pDoc = pDoc;
  state.pTarget = pDoc->GetPDFDocument();
  state.pSource = pAnnots;
  for (DWORD j = 0; j < pAnnots->GetCount(); ++j) {
    CPDF_Dictionary* pDict = pAnnots->GetDict(j);
    if (!pDict || IsSkipped(pDict))
      continue;
    const int nPage = GetTargetPage(pDoc, pDict);
    if (nPage < 0)
      continue;
    ImportAnnot(state, pDict, nPage, pCreated, 0);
  }
  // Linking needs all copies to exist, and attaching needs the links: it starts from dictionaries
  // without "IRT" and finds replies by comparing their "IRT" dictionary.
  LinkReplies(state);
  AttachToPages(state);
  return 1;
}

// Returns a clone the caller places in a dictionary, or null when the value is missing or holds a
// number that is not finite; ImportAnnot then omits the entry. One number map serves all values of
// the import.
CPDF_Object* CPDE_MarkupAnnotFDFMgr::CopyValue(State& state, CPDF_Object* pValue) {
  CPDF_Object* pDirect = pValue ? pValue->GetDirect() : nullptr;
  if (!pDirect || !IsFinite(pDirect, 0))
    return nullptr;
  return pDirect->CloneToDocument(state.pTarget, &state.numbers);
}

CPDF_Dictionary* CPDE_MarkupAnnotFDFMgr::ImportAnnot(State& state, CPDF_Dictionary* pSource, int nPage,
                                                     int* pCreated, int depth) {
  // Ends loops in the links: a comment leads to its popup, whose "Parent" leads back to the
  // comment and gets the copy already registered here.
  auto found = state.copies.find(pSource);
  if (found != state.copies.end())
    return found->second;
  if (!pSource || depth > kMaxDepth)
    return nullptr;
  IPDE_PEPage* pPage = state.pDoc->GetPage(nPage);
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  CPDF_Dictionary* pPageDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr;
  if (!pPageDict)
    return nullptr;
  const CFX_ByteString name = pSource->GetString("NM");
  CPDF_Array* pPageAnnots = pPageDict->GetArray("Annots");
  // Already on its page: not copied again. Only a name finds it; comments
  // without one are always new.
  if (pPageAnnots && pSource->GetString("Subtype") != "Popup" && !name.IsEmpty()) {
    for (DWORD i = 0; i < pPageAnnots->GetCount(); ++i) {
      CPDF_Dictionary* pExisting = pPageAnnots->GetDict(i);
      // An existing comment enters neither copies nor created, so the linking and attaching passes
      // do not work on it.
      if (pExisting && pExisting->GetString("NM") == name)
        return pExisting;
    }
  }
  // Reached only for a new copy. The nested calls for replies, popups and parents pass null, so
  // the flag is set by top-level comments.
  if (pCreated)
    *pCreated = 1;
  // The new dictionary gets its object number and its place in the map before any recursion. A
  // popup can then refer to its comment through "Parent" while the comment is still being filled,
  // and a loop finds the copy instead of making another.
  auto* pNew = new CPDF_Dictionary;
  state.pTarget->AddIndirectObject(pNew);
  state.copies[pSource] = pNew;
  state.created.push_back(pNew);
  // Only the empty array is made here; putting the comment on its page is left to AttachToPage.
  if (!pPageAnnots) {
    auto* pArray = new CPDF_Array;
    pPageDict->SetAtReference("Annots", state.pTarget, state.pTarget->AddIndirectObject(pArray));
  }
  // Replies follow their parent, on the parent's page.
  if (!name.IsEmpty()) {
    // A reply names its parent by text: with "NM" equal to "a1", the entries whose "IRT" is the
    // string "a1" are imported now, using this page number.
    for (DWORD j = 0; j < state.pSource->GetCount(); ++j) {
      CPDF_Dictionary* pReply = state.pSource->GetDict(j);
      if (!pReply || pReply == pSource || !pReply->KeyExist("IRT"))
        continue;
      CPDF_Object* pIRT = pReply->GetElementValue("IRT");
      if (pIRT && pIRT->IsString() && pIRT->GetString() == name)
        ImportAnnot(state, pReply, nPage, nullptr, depth + 1);
    }
  }
  for (const CFX_ByteString& key : pSource->GetKeys()) {
    CPDF_Object* pValue = pSource->GetElement(key.AsStringView());
    // "P" is rebuilt from "Page" below, since the page it names belongs to the source file. "AP"
    // is left to CopySpecialEntries, which carries it over for stamps and free text only.
    if (key == "AP" || key == "P")
      continue;
    if (key == "DA") {
      const CFX_ByteString da = pSource->GetString("DA");
      if (da.IsEmpty()) {
        pNew->SetAtString("DA", CFX_ByteString());
        continue;
      }
      CPDE_MarkupAnnotDefAppearance appearance(da);
      CFX_ByteString font;
      float size = 0;
      appearance.GetFont(font, size);
      // The font name in the file refers to resources the target page may not have, so it is
      // exchanged for a key of that page; size and the remaining operators stay.
      const CFX_ByteString mapped = font.IsEmpty() ? CFX_ByteString() : MapFont(font, nPage);
      if (!mapped.IsEmpty() && std::isfinite(size))
        appearance.SetFont(mapped, size);
      pNew->SetAtString("DA", appearance.GetDA());
    } else if (key == "Page") {
      // The page number becomes a reference to the page dictionary, which AttachToPage later reads
      // to find the page. "Page" itself is not copied.
      if (pPageDict->GetObjNum())
        pNew->SetAtReference("P", state.pTarget, pPageDict->GetObjNum());
    } else if (key == "Popup" || key == "Parent") {
      // These links go through ImportAnnot rather than CopyValue, so that both ends point at the
      // registered copies instead of at separate clones.
      CPDF_Dictionary* pLinked = pSource->GetDict(key.AsStringView());
      CPDF_Dictionary* pCopy = pLinked ? ImportAnnot(state, pLinked, nPage, nullptr, depth + 1) : nullptr;
      if (pCopy && pCopy->GetObjNum())
        pNew->SetAtReference(key.AsStringView(), state.pTarget, pCopy->GetObjNum());
    } else if (key == "IRT") {
      // Parents are named by text; LinkReplies turns it into a reference.
      CPDF_Object* pIRT = pSource->GetElementValue("IRT");
      if (pIRT && pIRT->IsString())
        pNew->SetAtString("IRT", pIRT->GetString());
    } else if (CPDF_Object* pCopy = CopyValue(state, pValue)) {
      pNew->SetAt(key.AsStringView(), pCopy);
    }
  }
  // Must follow the loop, because the attachment case looks up the "FS" entry that the loop has
  // just copied into the new dictionary.
  CopySpecialEntries(state, pSource, pNew);
  state.pDoc->SetModified();
  return pNew;
}

void CPDE_MarkupAnnotFDFMgr::CopySpecialEntries(State& state, CPDF_Dictionary* pSource, CPDF_Dictionary* pNew) {
  const CFX_ByteString subtype = pSource->GetString("Subtype");
  if (subtype == "FileAttachment") {
    CPDF_Dictionary* pSourceFS = pSource->GetDict("FS");
    CPDF_Dictionary* pNewFS = pNew->GetDict("FS");
    CPDF_Dictionary* pSourceEF = pSourceFS ? pSourceFS->GetDict("EF") : nullptr;
    CPDF_Dictionary* pNewEF = pNewFS ? pNewFS->GetDict("EF") : nullptr;
    CPDF_Object* pFile = pSourceEF ? pSourceEF->GetElement("F") : nullptr;
    if (pNewEF && pFile) {
      CPDF_ObjNumMap numbers;
      if (CPDF_Object* pCopy = pFile->GetDirect() ? pFile->GetDirect()->CloneToDocument(state.pTarget, &numbers) : nullptr)
        pNewEF->SetAtReference("F", state.pTarget, state.pTarget->AddIndirectObject(pCopy));
    }
  } else if (subtype == "Stamp" || subtype == "FreeText") {
    // The appearance becomes an indirect object of the target document, whether the source held it
    // directly or by reference.
    if (CPDF_Object* pAP = pSource->GetElementValue("AP")) {
      CPDF_ObjNumMap numbers;
      if (IsFinite(pAP, 0)) {
        if (CPDF_Object* pCopy = pAP->CloneToDocument(state.pTarget, &numbers))
          pNew->SetAtReference("AP", state.pTarget, state.pTarget->AddIndirectObject(pCopy));
      }
    }
    if (!pSource->GetString("DA").IsEmpty())
      pNew->SetAtString("DA", pSource->GetString("DA"));
  }
}

// Resolves names among the new dictionaries only. If several share an "NM", the earliest created
// is taken as the parent.
void CPDE_MarkupAnnotFDFMgr::LinkReplies(State& state) {
  for (CPDF_Dictionary* pDict : state.created) {
    if (!pDict->KeyExist("IRT"))
      continue;
    const CFX_ByteString name = pDict->GetString("IRT");
    CPDF_Dictionary* pParent = nullptr;
    for (CPDF_Dictionary* pOther : state.created) {
      if (pOther->GetString("NM") == name) {
        pParent = pOther;
        break;
      }
    }
    // A reply never answers itself; one whose parent is not here keeps no
    // link (a text "IRT" is no valid link).
    if (pParent && pParent != pDict && pParent->GetObjNum())
      pDict->SetAtReference("IRT", state.pTarget, pParent->GetObjNum());
    else
      pDict->RemoveAt("IRT");
  }
}

void CPDE_MarkupAnnotFDFMgr::AttachToPages(State& state) {
  std::vector<CPDF_Dictionary*> attached;
  for (CPDF_Dictionary* pDict : std::vector<CPDF_Dictionary*>(state.created)) {
    // Starts at the roots of the reply trees. Popups and replies are attached from their comment,
    // after it.
    if (pDict->GetString("Subtype") != "Popup" && !pDict->KeyExist("IRT"))
      AttachToPage(state, pDict, attached, 0);
  }
}

// Attaches one comment, then its popup, then its replies depth first. The attached list lets each
// dictionary through once, which also ends loops among replies.
void CPDE_MarkupAnnotFDFMgr::AttachToPage(State& state, CPDF_Dictionary* pDict,
                                          std::vector<CPDF_Dictionary*>& attached, int depth) {
  if (depth > kMaxDepth || std::find(attached.begin(), attached.end(), pDict) != attached.end())
    return;
  attached.push_back(pDict);
  CPDF_Dictionary* pPageDict = pDict->GetDict("P");
  const int nPage = pPageDict ? state.pTarget->GetPageIndex(pPageDict) : -1;
  IPDE_PEPage* pPage = nPage >= 0 ? state.pDoc->GetPage(nPage) : nullptr;
  CReader_Annot* pAnnot = pPage ? pPage->AddAnnotFromDict(pDict, -1) : nullptr;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  // A missing "RT" means a plain reply, as "R" does. Another value, such as "Group", makes it a
  // group member, which has its appearance refreshed like a comment of its own.
  const bool bReply = pDict->KeyExist("IRT") && (!pDict->KeyExist("RT") || pDict->GetString("RT") == "R");
  if (pAnnot && !bReply) {
    if (auto* pPDE = dynamic_cast<CPDE_Annot*>(pAnnot)) {
      pPDE->ResetAppearance();
      pPDE->ClearCachedAppearance();
    }
    IPDE_DocView* pDocView = state.pDoc->GetActiveDocView();
    IPDE_PageView* pView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
    IPDE_PEPage* pShown = pView ? pView->GetPage() : nullptr;
    if (pShown)
      pShown->UpdateAnnotInOtherViews(nullptr, pAnnot);
  }
  // The popup belongs on the page with its comment.
  if (CPDF_Dictionary* pPopup = pPage ? pDict->GetDict("Popup") : nullptr) {
    // The popup may already be on the page, and adding it again would give it a second annotation.
    if (!pPage->GetAnnotByDict(pPopup))
      pPage->AddAnnotFromDict(pPopup, -1);
  }
  for (CPDF_Dictionary* pOther : std::vector<CPDF_Dictionary*>(state.created)) {
    if (pOther != pDict && pOther->GetDict("IRT") == pDict)
      AttachToPage(state, pOther, attached, depth + 1);
  }
  // Done last, when the replies below this comment have been attached and can be found.
  if (pComment)
    pComment->RebuildRelations();
}
