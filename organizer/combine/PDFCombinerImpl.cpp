#include "organizer/combine/PDFCombinerImpl.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/doc/doc_tree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"

namespace {

// Inputs are outside data: direct nesting deeper than this imports as null,
// and trees (pages, bookmarks, labels) are followed no deeper than the
// engine's own readers follow them.
constexpr int kMaxImportDepth = 128;
constexpr int kMaxTreeDepth = engine::detail::kMaxTreeDepth;
// Most label nodes and bookmarks taken from one file.
constexpr int kMaxLabelNodes = 10000;
constexpr int kMaxBookmarks = 1000000;

CFX_WideString FileNameOf(const CFX_WideString& path) {
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

CFX_WideString FileTitleOf(const CFX_WideString& path) {
  CFX_WideString name = FileNameOf(path);
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

// The engine's rule for telling page-tree nodes from pages.
bool IsPagesNode(const CPDF_Dictionary* pDict) {
  const CFX_ByteString type = pDict->GetString("Type");
  return type == "Pages" || (type != "Page" && pDict->KeyExist("Kids"));
}

CFX_ByteString FileSuffix(int n) {
  CFX_ByteString suffix;
  suffix.Format(".F%d", n);
  return suffix;
}

// The full name of a field dictionary: the partial names up its parents.
CFX_WideString FieldFullName(const CPDF_Dictionary* pField) {
  CFX_WideString full;
  for (int level = 0; pField && level < kMaxTreeDepth; ++level) {
    if (pField->KeyExist("T")) {
      const CFX_WideString part = pField->GetUnicodeText("T");
      full = full.IsEmpty() ? part : part + u"." + full;
    }
    pField = pField->GetDict("Parent");
  }
  return full;
}

// Every name a field stands under, itself included ("a.b.c": a, a.b, a.b.c).
std::vector<CFX_WideString> NameAndParents(const CFX_WideString& full) {
  std::vector<CFX_WideString> names;
  for (FX_STRSIZE i = 0; i < full.GetLength(); ++i) {
    if (full[i] == u'.')
      names.push_back(full.Left(i));
  }
  names.push_back(full);
  return names;
}

// Appends pChild (object childNum) as the last child of outline item pParent.
void AppendOutlineChild(CPDF_Document* pDoc, CPDF_Dictionary* pParent, DWORD parentNum,
                        CPDF_Dictionary* pChild, DWORD childNum) {
  pChild->SetAtReference("Parent", pDoc, parentNum);
  CPDF_Object* pLastRef = pParent->GetElement("Last");
  CPDF_Dictionary* pLast = pParent->GetDict("Last");
  if (pLast && pLastRef && pLastRef->IsReference()) {
    pLast->SetAtReference("Next", pDoc, childNum);
    pChild->SetAtReference("Prev", pDoc, pLastRef->AsReference()->GetRefObjNum());
  } else {
    pParent->SetAtReference("First", pDoc, childNum);
  }
  pParent->SetAtReference("Last", pDoc, childNum);
}

}  // namespace

void PDFCombinerImpl::ObjectDeleter::operator()(CPDF_Object* p) const { delete p; }

PDFCombinerImpl::PDFCombinerImpl() = default;

PDFCombinerImpl::~PDFCombinerImpl() { Reset(); }

void PDFCombinerImpl::Reset() {
  m_DestNames.clear();
  m_FileNames.clear();
  m_pOutput.reset();
  m_PagesHolder = 0;
  m_pInput = nullptr;
  m_ObjectMap.Clear();
  m_Blocked.clear();
  m_Pending.clear();
  m_FileStarts.clear();
  m_nFilesAppended = 0;
  m_bAnyAppended = 0;
  m_nPagesPlaced = 0;
  m_nFieldCounter = 0;
  m_FileTitle = CFX_WideString();
  m_PageSlots.clear();
  m_OutputPages.clear();
  m_FieldTerminals.clear();
  m_FieldAll.clear();
  m_InputFieldNames.clear();
  m_bInputFieldNamesKnown = false;
  m_InputFields.clear();
  m_bInputFieldPaths = false;
  m_FieldRenameParts.clear();
  m_FieldRenames.clear();
  m_LabelRanges.clear();
  m_FileBookmarks.clear();
  m_LeftOut.clear();
  m_pGiveBackPause.reset();
}

BOOL PDFCombinerImpl::CreateOutput() {
  auto pOutput = std::make_unique<CPDF_Document>();
  if (!pOutput->CreateNewDoc())
    return FALSE;
  CPDF_Dictionary* pRoot = pOutput->GetRoot();
  CPDF_Dictionary* pPages = pRoot ? pRoot->GetDict("Pages") : nullptr;
  if (!pPages || !pPages->GetObjNum())
    return FALSE;
  if (!pPages->GetArray("Kids"))
    pPages->SetAt("Kids", new CPDF_Array);
  pPages->SetAtInteger("Count", 0);
  auto* pHolder = new CPDF_Dictionary;
  pHolder->SetAt("Kids", new CPDF_Array);
  pHolder->SetAtName("Type", "Pages");
  const DWORD holderNum = pOutput->AddIndirectObject(pHolder);
  if (!holderNum)
    return FALSE;
  m_pOutput = std::move(pOutput);
  m_PagesHolder = holderNum;
  return TRUE;
}

CPDF_Array* PDFCombinerImpl::HolderKids() {
  CPDF_Object* pHolder = m_pOutput && m_PagesHolder ? m_pOutput->GetIndirectObject(m_PagesHolder) : nullptr;
  CPDF_Dictionary* pDict = pHolder ? pHolder->AsDictionary() : nullptr;
  return pDict ? pDict->GetArray("Kids") : nullptr;
}

int PDFCombinerImpl::AppendFile(const CFX_WideString& path, const CFX_ByteString& password,
                                const CFX_WideString& displayName) {
  if (!m_pGiveBackPause)
    m_pGiveBackPause = std::make_unique<FX_HeapGiveBackPause>();
  m_FileTitle = FileTitleOf(displayName.IsEmpty() ? path : displayName);
  m_bInputFieldNamesKnown = false;
  m_bInputFieldPaths = false;
  m_InputFields.clear();
  m_FieldRenames.clear();
  m_FieldRenameParts.clear();
  CPDF_Parser parser;
  if (!password.IsEmpty())
    parser.SetPassword(password.c_str());
  CPDF_Document* pInput = nullptr;
  if (parser.StartParse(path.UTF8Encode().c_str()) == PDFPARSE_ERROR_SUCCESS)
    pInput = parser.GetDocument();
  int result = 0;
  if (pInput && pInput->GetPageCount() > 0 && (m_pOutput || CreateOutput())) {
    ListInputFields(pInput);
    // Renamed fields take their new names in their copies; a field that is
    // not an object of its own is renamed in the file's backend, from which
    // the copies are made.
    if (FieldNamesCollide(pInput) && !RenameCollidingFields(pInput))
      pInput->SyncToBackend();
    result = AppendDocument(pInput);
  }
  if (result) {
    ++m_nFilesAppended;
    AddFieldNames(pInput);
  } else {
    m_LeftOut.push_back(path);
  }
  m_bAnyAppended |= result;
  m_pInput = nullptr;
  m_ObjectMap.Clear();
  m_Pending.clear();
  // What was copied goes into the output's backend document, which holds it
  // once (streams with their data as stored); the output's own objects are
  // read from there again when next needed. Nothing here holds one of them
  // from one file to the next.
  if (m_pOutput)
    m_pOutput->FlushToBackend();
  return result;
}

int PDFCombinerImpl::AppendDocument(CPDF_Document* pInput) {
  m_ObjectMap.Clear();
  m_Blocked.clear();
  m_Pending.clear();
  m_PageSlots.clear();
  m_InputPages.clear();
  m_InputPageSet.clear();
  m_KidSlots.clear();
  m_pInput = pInput;
  const int n = pInput->GetPageCount();
  if (n < 1)
    return 0;
  m_FileStarts.push_back(m_nPagesPlaced);
  CPDF_Dictionary* pRoot = m_pOutput->GetRoot();
  CPDF_Dictionary* pPagesRoot = pRoot->GetDict("Pages");
  CPDF_Array* pFileNodes = HolderKids();
  if (!pFileNodes)
    return 0;

  // The file's pages in page order (not read: they are copied in the
  // backend); the page tree walk below places each under its node, then
  // they are copied in one go.
  for (int i = 0; i < n; ++i) {
    const DWORD num = pInput->GetPageObjNum(i);
    if (!num) {
      WithdrawFile(0);
      return 0;
    }
    m_InputPages.push_back(num);
  }
  m_InputPageSet.insert(m_InputPages.begin(), m_InputPages.end());
  m_PageParents.assign(m_InputPages.size(), 0);
  // The input's catalog is never copied (an action naming it would bring
  // the whole file along).
  m_Blocked.insert(pInput->GetRootObjNum());

  auto* pNode = new CPDF_Dictionary;
  pNode->SetAtName("Type", "Pages");
  pNode->SetAt("Kids", new CPDF_Array);
  const DWORD nodeNum = m_pOutput->AddIndirectObject(pNode);
  if (!nodeNum) {
    WithdrawFile(0);
    return 0;
  }
  pFileNodes->AddReference(m_pOutput.get(), nodeNum);

  CPDF_Dictionary* pInRoot = pInput->GetRoot();
  CPDF_Object* pInPagesRef = pInRoot ? pInRoot->GetElement("Pages") : nullptr;
  CPDF_Dictionary* pInPages = pInRoot ? pInRoot->GetDict("Pages") : nullptr;
  int placed = -1;
  if (pInPages) {
    if (pInPagesRef->IsReference())
      m_ObjectMap.Set(pInPagesRef->AsReference()->GetRefObjNum(), nodeNum);
    m_nPlacedInFile = 0;
    m_VisitedNodes.clear();
    placed = CopyPageTreeNode(pInPages, pNode, pPagesRoot->GetObjNum(), 0);
  }
  // Every page the file has must have found its place; otherwise nothing of
  // the file stays (no blank pages).
  if (placed != n || !CopyPages()) {
    WithdrawFile(nodeNum);
    return 0;
  }
  pPagesRoot->SetAtInteger("Count", m_nPagesPlaced + n);
  m_nPagesPlaced += n;
  m_OutputPages.insert(m_PageSlots.begin(), m_PageSlots.end());
  m_pOutput->ResetPageList();
  return MergeDocumentData(pInput);
}

CPDF_Document::CopyRules PDFCombinerImpl::FileCopyRules() const {
  CPDF_Document::CopyRules rules;
  rules.destSuffix = FileSuffix(m_nFilesAppended);
  rules.pageOffset = m_FileStarts.empty() ? 0 : m_FileStarts.back();
  rules.fieldNames = m_FieldRenames;
  return rules;
}

BOOL PDFCombinerImpl::CopyPages() {
  // The pages with what they reach, inside the engine's backend: their
  // drawing data as stored, destinations moved with the file's pages, every
  // annotation naming the page it is on.
  CPDF_Document::CopyRules rules = FileCopyRules();
  rules.pageParents = m_PageParents;
  std::vector<DWORD> pages;
  m_pOutput->CopyObjectsFrom(m_pInput, m_InputPages, &m_ObjectMap, m_Blocked, &pages, &rules);
  for (DWORD num : pages) {
    if (!num)
      return FALSE;
  }
  m_PageSlots = pages;
  for (const KidSlot& slot : m_KidSlots)
    slot.pKids->SetAt(slot.index, new CPDF_Reference(m_pOutput.get(), m_PageSlots[slot.page]));
  m_KidSlots.clear();
  return TRUE;
}

void PDFCombinerImpl::WithdrawFile(DWORD nodeNum) {
  m_Pending.clear();
  m_ObjectMap.ForEach([this](DWORD, DWORD outNum) { m_pOutput->DeleteIndirectObject(outNum); });
  for (DWORD num : m_PageSlots)
    m_pOutput->DeleteIndirectObject(num);
  if (nodeNum) {
    CPDF_Array* pFileNodes = HolderKids();
    for (DWORD i = pFileNodes ? pFileNodes->GetCount() : 0; i-- > 0;) {
      CPDF_Object* pKid = pFileNodes->GetElement(i);
      if (pKid && pKid->IsReference() && pKid->AsReference()->GetRefObjNum() == nodeNum) {
        pFileNodes->RemoveAt(i);
        break;
      }
    }
    m_pOutput->DeleteIndirectObject(nodeNum);
  }
  m_ObjectMap.Clear();
  m_PageSlots.clear();
  if (!m_FileStarts.empty())
    m_FileStarts.pop_back();
  m_pOutput->ResetPageList();
}

int PDFCombinerImpl::CopyPageTreeNode(CPDF_Dictionary* pIn, CPDF_Dictionary* pOut, DWORD parentNum, int depth) {
  // Inherited attributes and anything else the node carries; Count is
  // computed from the pages actually copied.
  FX_POSITION pos = pIn->GetStartPos();
  CFX_ByteString key;
  while (pos) {
    CPDF_Object* pValue = pIn->GetNextElement(pos, key);
    if (key == "Parent" || key == "Kids" || key == "Count" || key == "Type")
      continue;
    pOut->SetAt(key.AsStringView(), key == "Resources" ? ImportAsStored(pValue) : ImportObject(pValue));
  }
  pOut->SetAtReference("Parent", m_pOutput.get(), parentNum);
  CPDF_Array* pOutKids = pOut->GetArray("Kids");
  const DWORD outNum = pOut->GetObjNum();
  int count = 0;
  CPDF_Array* pKids = depth <= kMaxTreeDepth ? pIn->GetArray("Kids") : nullptr;
  for (DWORD i = 0; pKids && i < pKids->GetCount(); ++i) {
    CPDF_Object* pKid = pKids->GetElement(i);
    if (!pKid || !pKid->IsReference())
      continue;
    const DWORD kidNum = pKid->AsReference()->GetRefObjNum();
    if (!m_VisitedNodes.insert(kidNum).second)
      continue;
    // Read for the walk only: a page is copied in the backend.
    CPDF_Document::TransientRead read(m_pInput, kidNum);
    CPDF_Object* pTarget = pKid->GetDirect();
    CPDF_Dictionary* pKidDict = pTarget ? pTarget->GetDict() : nullptr;
    if (!pKidDict)
      continue;
    if (IsPagesNode(pKidDict)) {
      auto* pSub = new CPDF_Dictionary;
      pSub->SetAtName("Type", "Pages");
      pSub->SetAt("Kids", new CPDF_Array);
      const DWORD subNum = m_pOutput->AddIndirectObject(pSub);
      if (!subNum)
        return -1;
      m_ObjectMap.Set(kidNum, subNum);
      const int sub = CopyPageTreeNode(pKidDict, pSub, outNum, depth + 1);
      if (sub < 0)
        return -1;
      if (sub == 0) {
        m_ObjectMap.Erase(kidNum);
        m_pOutput->DeleteIndirectObject(subNum);
        continue;
      }
      pOutKids->AddReference(m_pOutput.get(), subNum);
      count += sub;
      continue;
    }
    if (!m_InputPageSet.count(kidNum))
      continue;
    // Pages come in the engine's page order; a page that is not a
    // dictionary breaks the tree. Its place in the kids is filled once the
    // pages are copied.
    if (m_nPlacedInFile >= static_cast<int>(m_InputPages.size()) || kidNum != m_InputPages[m_nPlacedInFile] ||
        !pTarget->IsDictionary())
      return -1;
    m_PageParents[m_nPlacedInFile] = outNum;
    m_KidSlots.push_back({pOutKids, pOutKids->GetCount(), m_nPlacedInFile});
    pOutKids->AddInteger(m_nPlacedInFile);
    ++m_nPlacedInFile;
    ++count;
  }
  pOut->SetAtInteger("Count", count);
  return count;
}

CPDF_Object* PDFCombinerImpl::ImportObject(const CPDF_Object* pObj) {
  CPDF_Object* pCopy = nullptr;
  if (pObj && !pObj->IsReference() && pObj->GetObjNum() && pObj->GetDocument() == m_pInput) {
    const DWORD num = ImportIndirect(pObj->GetObjNum());
    pCopy = num ? static_cast<CPDF_Object*>(new CPDF_Reference(m_pOutput.get(), num)) : new CPDF_Null;
  } else {
    pCopy = CopyValue(pObj, 0);
  }
  DrainPending();
  return pCopy;
}

CPDF_Object* PDFCombinerImpl::ImportAsStored(const CPDF_Object* pValue) {
  CPDF_Object* pCopy = nullptr;
  if (pValue && (pValue->IsReference() || (pValue->GetObjNum() && pValue->GetDocument() == m_pInput))) {
    const DWORD inNum = pValue->IsReference() ? pValue->AsReference()->GetRefObjNum() : pValue->GetObjNum();
    const DWORD num = ImportIndirectAsStored(inNum);
    pCopy = num ? static_cast<CPDF_Object*>(new CPDF_Reference(m_pOutput.get(), num)) : new CPDF_Null;
  } else {
    // A direct dictionary or array: the objects it names are copied as
    // stored, all in one go and numbered in the order named, then the
    // dictionary or array names their copies.
    std::vector<DWORD> named;
    CollectReferences(pValue, 0, &named);
    std::vector<DWORD> copied;
    if (!named.empty())
      m_pOutput->CopyObjectsFrom(m_pInput, named, &m_ObjectMap, m_Blocked, &copied);
    const bool bWasAsStored = m_bAsStored;
    m_bAsStored = true;
    pCopy = CopyValue(pValue, 0);
    m_bAsStored = bWasAsStored;
  }
  return pCopy;
}

void PDFCombinerImpl::CollectReferences(const CPDF_Object* pObj, int depth, std::vector<DWORD>* pOut) {
  if (!pObj || depth > kMaxImportDepth)
    return;
  if (pObj->IsReference()) {
    pOut->push_back(pObj->AsReference()->GetRefObjNum());
  } else if (pObj->IsArray()) {
    const CPDF_Array* pArray = pObj->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i)
      CollectReferences(pArray->GetElement(i), depth + 1, pOut);
  } else if (pObj->IsDictionary()) {
    FX_POSITION pos = pObj->AsDictionary()->GetStartPos();
    CFX_ByteString key;
    while (pos)
      CollectReferences(pObj->AsDictionary()->GetNextElement(pos, key), depth + 1, pOut);
  }
}

DWORD PDFCombinerImpl::ImportIndirectAsStored(DWORD inNum) {
  if (const DWORD num = m_ObjectMap.Find(inNum))
    return num;
  std::vector<DWORD> copied;
  m_pOutput->CopyObjectsFrom(m_pInput, {inNum}, &m_ObjectMap, m_Blocked, &copied);
  return copied.empty() ? 0 : copied[0];
}

DWORD PDFCombinerImpl::ImportIndirect(DWORD inNum) {
  if (const DWORD num = m_ObjectMap.Find(inNum))
    return num;
  if (!inNum || m_Blocked.count(inNum))
    return 0;
  CPDF_Object* pTarget = m_pInput->GetIndirectObject(inNum);
  if (!pTarget)
    return 0;
  CPDF_Object* pShell = nullptr;
  bool bContainer = true;
  switch (pTarget->GetType()) {
    case PDFOBJ_DICTIONARY:
      pShell = new CPDF_Dictionary;
      break;
    case PDFOBJ_ARRAY:
      pShell = new CPDF_Array;
      break;
    case PDFOBJ_STREAM:
      pShell = new CPDF_Stream;
      break;
    case PDFOBJ_REFERENCE:
      return 0;
    default:
      pShell = pTarget->Clone();
      bContainer = false;
      break;
  }
  // The copy is numbered and mapped before its contents are copied, so that
  // cycles (Parent, P) end and nothing is copied twice; its contents are
  // copied from the work list, never by recursion through references.
  const DWORD num = m_pOutput->AddIndirectObject(pShell);
  if (!num)
    return 0;
  m_ObjectMap.Set(inNum, num);
  if (bContainer)
    m_Pending.push_back({pTarget, pShell});
  return num;
}

void PDFCombinerImpl::DrainPending() {
  while (!m_Pending.empty()) {
    const Pending item = m_Pending.front();
    m_Pending.pop_front();
    FillContainer(item.source, item.copy);
  }
}

void PDFCombinerImpl::FillContainer(const CPDF_Object* pSource, CPDF_Object* pCopy) {
  if (pSource->IsDictionary()) {
    CopyDictEntries(pSource->AsDictionary(), pCopy->AsDictionary(), 0);
  } else if (pSource->IsArray()) {
    const CPDF_Array* pArray = pSource->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i)
      pCopy->AsArray()->Add(CopyValue(pArray->GetElement(i), 1));
  } else if (pSource->IsStream()) {
    CPDF_Stream* pStream = pCopy->AsStream();
    CopyDictEntries(pSource->GetDict(), pStream->GetDict(), 0);
    // The data as stored (decrypted, still filtered).
    std::vector<BYTE> raw;
    pSource->AsStream()->GetRawData(&raw);
    pStream->SetData(raw.data(), static_cast<DWORD>(raw.size()), TRUE);
  }
}

CPDF_Object* PDFCombinerImpl::CopyValue(const CPDF_Object* pObj, int depth) {
  if (!pObj || depth > kMaxImportDepth)
    return new CPDF_Null;
  switch (pObj->GetType()) {
    case PDFOBJ_REFERENCE: {
      const DWORD inNum = pObj->AsReference()->GetRefObjNum();
      const DWORD num = m_bAsStored ? ImportIndirectAsStored(inNum) : ImportIndirect(inNum);
      return num ? static_cast<CPDF_Object*>(new CPDF_Reference(m_pOutput.get(), num)) : new CPDF_Null;
    }
    case PDFOBJ_ARRAY: {
      auto* pArray = new CPDF_Array;
      const CPDF_Array* pSource = pObj->AsArray();
      for (DWORD i = 0; i < pSource->GetCount(); ++i)
        pArray->Add(CopyValue(pSource->GetElement(i), depth + 1));
      return pArray;
    }
    case PDFOBJ_DICTIONARY: {
      auto* pDict = new CPDF_Dictionary;
      CopyDictEntries(pObj->AsDictionary(), pDict, depth);
      return pDict;
    }
    case PDFOBJ_STREAM:
      // A stream inside another object, not an indirect object of its own.
      return new CPDF_Null;
    default:
      return pObj->Clone();
  }
}

void PDFCombinerImpl::CopyDictEntries(const CPDF_Dictionary* pSource, CPDF_Dictionary* pCopy, int depth) {
  const CFX_ByteString action = pSource->GetString("S");
  const bool bGoTo = !pSource->KeyExist("F") && (action.EqualNoCase("GoTo") || action.EqualNoCase("GoToR") ||
                                                 action.EqualNoCase("GoToE"));
  FX_POSITION pos = pSource->GetStartPos();
  CFX_ByteString key;
  while (pos) {
    CPDF_Object* pValue = pSource->GetNextElement(pos, key);
    if (key == "Dest" || (key == "D" && bGoTo))
      pCopy->SetAt(key.AsStringView(), ImportDestination(pValue, depth + 1));
    else if (key == "AP" && !m_bAsStored)
      pCopy->SetAt(key.AsStringView(), ImportAsStored(pValue));
    else
      pCopy->SetAt(key.AsStringView(), CopyValue(pValue, depth + 1));
  }
}

CPDF_Object* PDFCombinerImpl::ImportDestination(const CPDF_Object* pDest, int depth) {
  const CPDF_Object* pDirect = pDest ? pDest->GetDirect() : nullptr;
  if (!pDirect || depth > kMaxImportDepth)
    return new CPDF_Null;
  // A named destination leads to this file's entry of the merged name tree;
  // names become strings, as the tree is keyed by strings.
  if (pDirect->IsString() || pDirect->IsName()) {
    CFX_ByteString name = pDirect->GetString();
    name += FileSuffix(m_nFilesAppended);
    return new CPDF_String(name);
  }
  // A destination by page index moves with the file's pages.
  const CPDF_Array* pArray = pDirect->AsArray();
  CPDF_Object* pFirst = pArray && pArray->GetCount() ? pArray->GetElementValue(0) : nullptr;
  if (pFirst && pFirst->IsNumber()) {
    auto* pCopy = new CPDF_Array;
    pCopy->AddInteger(pFirst->GetInteger() + (m_FileStarts.empty() ? 0 : m_FileStarts.back()));
    for (DWORD i = 1; i < pArray->GetCount(); ++i)
      pCopy->Add(CopyValue(pArray->GetElement(i), depth + 1));
    return pCopy;
  }
  return CopyValue(pDest, depth);
}

// Form fields --------------------------------------------------------------

BOOL PDFCombinerImpl::NameClashes(const CFX_WideString& full) const {
  // A name clashes when it is already a field or a parent of the output, or
  // when one of its parents is a terminal field of the output.
  if (m_FieldAll.count(full))
    return TRUE;
  const std::vector<CFX_WideString> names = NameAndParents(full);
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    if (m_FieldTerminals.count(names[i]))
      return TRUE;
  }
  return FALSE;
}

void PDFCombinerImpl::ListFields(CPDF_Document* pInput, std::vector<FieldEntry>* pFields) const {
  // The terminal fields under the form's Fields, in order, with their full
  // names; a field whose kids carry no partial name is terminal (its kids
  // are its widgets). Followed no deeper than the engine's form reader.
  pFields->clear();
  CPDF_Dictionary* pRoot = pInput->GetRoot();
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  CPDF_Array* pTop = pForm ? pForm->GetArray("Fields") : nullptr;
  if (!pTop)
    return;
  std::set<const CPDF_Dictionary*> seen;
  struct Level {
    CPDF_Array* kids;
    DWORD next;
    CFX_WideString prefix;
  };
  std::vector<Level> stack = {{pTop, 0, CFX_WideString()}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.kids->GetCount()) {
      stack.pop_back();
      continue;
    }
    CPDF_Dictionary* pField = level.kids->GetDict(level.next++);
    if (!pField || !seen.insert(pField).second)
      continue;
    CFX_WideString full = level.prefix;
    if (pField->KeyExist("T")) {
      if (!full.IsEmpty())
        full += u".";
      full += pField->GetUnicodeText("T");
    }
    CPDF_Array* pKids = pField->GetArray("Kids");
    bool bParent = false;
    for (DWORD i = 0; pKids && i < pKids->GetCount() && !bParent; ++i) {
      CPDF_Dictionary* pKid = pKids->GetDict(i);
      bParent = pKid && pKid->KeyExist("T");
    }
    if (bParent && static_cast<int>(stack.size()) < kMaxTreeDepth)
      stack.push_back({pKids, 0, full});
    else if (!bParent)
      pFields->push_back({pField, full});
  }
}

void PDFCombinerImpl::ListInputFields(CPDF_Document* pInput) {
  m_InputFields.clear();
  m_FieldRenameParts.clear();
  std::vector<std::vector<CPDF_Document::FormFieldStep>> paths;
  m_bInputFieldPaths = pInput->ListFormFields(&paths, kMaxTreeDepth);
  for (std::vector<CPDF_Document::FormFieldStep>& steps : paths) {
    for (const CPDF_Document::FormFieldStep& step : steps)
      m_bInputFieldPaths = m_bInputFieldPaths && step.objnum;
    if (!m_bInputFieldPaths)
      break;
    FieldPath field;
    field.fullName = PathName(steps, steps.size() - 1, nullptr);
    field.steps = std::move(steps);
    m_InputFields.push_back(std::move(field));
  }
  // A field that is not an object of its own: the file's fields are looked
  // at in its objects, where a rename is made.
  if (!m_bInputFieldPaths)
    m_InputFields.clear();
}

CFX_WideString PDFCombinerImpl::PathName(const std::vector<CPDF_Document::FormFieldStep>& steps, size_t last,
                                         const std::map<DWORD, CFX_WideString>* pRenamed) {
  CFX_WideString full;
  for (size_t i = 0; i <= last && i < steps.size(); ++i) {
    const CPDF_Document::FormFieldStep& step = steps[i];
    auto renamed = pRenamed ? pRenamed->find(step.objnum) : std::map<DWORD, CFX_WideString>::const_iterator();
    const bool bRenamed = pRenamed && renamed != pRenamed->end();
    if (!step.hasName && !bRenamed)
      continue;
    if (!full.IsEmpty())
      full += u".";
    full += bRenamed ? renamed->second : step.name;
  }
  return full;
}

BOOL PDFCombinerImpl::FieldNamesCollide(CPDF_Document* pInput) {
  if (!m_bInputFieldPaths)
    return FieldNamesCollideInObjects(pInput);
  if (m_FieldTerminals.empty())
    return FALSE;
  for (const FieldPath& field : m_InputFields) {
    if (NameClashes(field.fullName))
      return TRUE;
  }
  return FALSE;
}

std::vector<std::pair<size_t, CFX_WideString>> PDFCombinerImpl::ChooseRenames(
    const std::vector<CFX_WideString>& fullNames,
    const std::function<std::vector<RenameCandidate>(size_t field)>& candidates) {
  // The input's own names, so that a new name clashes with nothing there
  // either.
  std::set<CFX_WideString> inputNames;
  for (const CFX_WideString& full : fullNames) {
    for (const CFX_WideString& name : NameAndParents(full))
      inputNames.insert(name);
  }
  std::vector<std::pair<size_t, CFX_WideString>> renames;
  std::set<uintptr_t> renamed;
  for (size_t i = 0; i < fullNames.size(); ++i) {
    if (!NameClashes(fullNames[i]))
      continue;
    // The field itself takes the new name, or the parent that is a terminal
    // field of the output.
    const std::vector<RenameCandidate> up = candidates(i);
    size_t target = 0;
    if (!m_FieldAll.count(fullNames[i])) {
      for (size_t k = 1; k < up.size(); ++k) {
        if (m_FieldTerminals.count(up[k].fullName)) {
          target = k;
          break;
        }
      }
    }
    if (!renamed.insert(up[target].id).second)
      continue;
    const CFX_WideString& targetFull = up[target].fullName;
    const FX_STRSIZE dot = targetFull.ReverseFind(u'.');
    const CFX_WideString prefix = dot >= 0 ? targetFull.Left(dot + 1) : CFX_WideString();
    CFX_WideString part;
    for (int tries = 0; tries < 100000; ++tries) {
      part.Format(u"Field%d", m_nFieldCounter++);
      if (!NameClashes(prefix + part) && !inputNames.count(prefix + part))
        break;
    }
    inputNames.insert(prefix + part);
    renames.emplace_back(up[target].index, part);
  }
  return renames;
}

BOOL PDFCombinerImpl::RenameCollidingFields(CPDF_Document* pInput) {
  if (!m_bInputFieldPaths)
    return RenameCollidingFieldsInObjects(pInput);
  std::vector<CFX_WideString> fullNames;
  for (const FieldPath& field : m_InputFields)
    fullNames.push_back(field.fullName);
  // A field and the fields above it, nearest first, by object number.
  auto candidates = [this](size_t i) {
    const std::vector<CPDF_Document::FormFieldStep>& steps = m_InputFields[i].steps;
    std::vector<RenameCandidate> up;
    for (size_t k = steps.size(); k-- > 0 && up.size() <= static_cast<size_t>(kMaxTreeDepth);)
      up.push_back({steps[k].objnum, steps[k].objnum, PathName(steps, k, nullptr)});
    return up;
  };
  // The copies of the renamed fields take the new names; the file stays as
  // it is.
  for (const auto& [num, part] : ChooseRenames(fullNames, candidates)) {
    m_FieldRenames[static_cast<DWORD>(num)] = PDF_EncodeText(part);
    m_FieldRenameParts[static_cast<DWORD>(num)] = part;
  }
  return TRUE;
}

void PDFCombinerImpl::AddFieldNames(CPDF_Document* pInput) {
  if (!m_bInputFieldPaths) {
    AddFieldNamesInObjects(pInput);
    return;
  }
  for (const FieldPath& field : m_InputFields) {
    const CFX_WideString full = PathName(field.steps, field.steps.size() - 1, &m_FieldRenameParts);
    m_FieldTerminals.insert(full);
    for (const CFX_WideString& name : NameAndParents(full))
      m_FieldAll.insert(name);
  }
  m_InputFields.clear();
  m_FieldRenameParts.clear();
}

BOOL PDFCombinerImpl::FieldNamesCollideInObjects(CPDF_Document* pInput) {
  m_bInputFieldNamesKnown = false;
  if (m_FieldTerminals.empty())
    return FALSE;
  std::vector<FieldEntry> fields;
  ListFields(pInput, &fields);
  // Kept for AddFieldNames while nothing renames them.
  m_InputFieldNames.clear();
  for (const FieldEntry& field : fields)
    m_InputFieldNames.push_back(field.fullName);
  m_bInputFieldNamesKnown = true;
  for (const FieldEntry& field : fields) {
    if (NameClashes(field.fullName))
      return TRUE;
  }
  return FALSE;
}

BOOL PDFCombinerImpl::RenameCollidingFieldsInObjects(CPDF_Document* pInput) {
  m_bInputFieldNamesKnown = false;
  std::vector<FieldEntry> fields;
  ListFields(pInput, &fields);
  std::vector<CFX_WideString> fullNames;
  for (const FieldEntry& field : fields)
    fullNames.push_back(field.fullName);
  // A field and the fields above it, nearest first, up its parents; the
  // candidates name their dictionaries by their place in `dicts`.
  std::vector<CPDF_Dictionary*> dicts;
  auto candidates = [&](size_t i) {
    std::vector<RenameCandidate> up;
    CPDF_Dictionary* pDict = fields[i].pDict;
    for (int level = 0; pDict && level <= kMaxTreeDepth; ++level, pDict = pDict->GetDict("Parent")) {
      up.push_back({reinterpret_cast<uintptr_t>(pDict), dicts.size(), FieldFullName(pDict)});
      dicts.push_back(pDict);
    }
    return up;
  };
  // Renamed after the scan, before any page is copied: the widgets carry
  // the new names into the output.
  BOOL bAllIndirect = TRUE;
  for (const auto& [index, part] : ChooseRenames(fullNames, candidates)) {
    CPDF_Dictionary* pDict = dicts[index];
    pDict->SetAtString("T", part);
    if (pDict->GetObjNum())
      m_FieldRenames[pDict->GetObjNum()] = pDict->GetString("T");
    else
      bAllIndirect = FALSE;
  }
  return bAllIndirect;
}

void PDFCombinerImpl::AddFieldNamesInObjects(CPDF_Document* pInput) {
  if (!m_bInputFieldNamesKnown) {
    std::vector<FieldEntry> fields;
    ListFields(pInput, &fields);
    m_InputFieldNames.clear();
    for (const FieldEntry& field : fields)
      m_InputFieldNames.push_back(field.fullName);
  }
  m_bInputFieldNamesKnown = false;
  for (const CFX_WideString& full : m_InputFieldNames) {
    m_FieldTerminals.insert(full);
    for (const CFX_WideString& name : NameAndParents(full))
      m_FieldAll.insert(name);
  }
  m_InputFieldNames.clear();
}

void PDFCombinerImpl::MergeFormFields(CPDF_Dictionary* pInForm, CPDF_Dictionary* pOutForm) {
  CPDF_Array* pInFields = pInForm->GetArray("Fields");
  if (!pInFields)
    return;
  CPDF_Array* pOutFields = pOutForm->GetArray("Fields");
  if (!pOutFields) {
    pOutFields = new CPDF_Array;
    pOutForm->SetAt("Fields", pOutFields);
  }
  // The field trees inside the engine's backend, as the pages were.
  std::vector<DWORD> roots;
  for (DWORD i = 0; i < pInFields->GetCount(); ++i) {
    CPDF_Object* pField = pInFields->GetElement(i);
    if (pField && pField->IsReference())
      roots.push_back(pField->AsReference()->GetRefObjNum());
  }
  if (roots.empty())
    return;
  const CPDF_Document::CopyRules rules = FileCopyRules();
  std::vector<DWORD> copied;
  m_pOutput->CopyObjectsFrom(m_pInput, roots, &m_ObjectMap, m_Blocked, &copied, &rules);
  for (DWORD num : copied) {
    if (num)
      pOutFields->AddReference(m_pOutput.get(), num);
  }
}

void PDFCombinerImpl::MergeFormResources(CPDF_Dictionary* pInForm, CPDF_Dictionary* pOutForm) {
  // The first default appearance stays; resources merge by name, the first
  // definition winning, so that every field keeps the font its DA names.
  if (!pOutForm->KeyExist("DA") && pInForm->KeyExist("DA"))
    pOutForm->SetAt("DA", ImportObject(pInForm->GetElement("DA")));
  if (pInForm->GetBoolean("NeedAppearances"))
    pOutForm->SetAtBoolean("NeedAppearances", TRUE);
  CPDF_Dictionary* pInDR = pInForm->GetDict("DR");
  if (!pInDR)
    return;
  CPDF_Dictionary* pOutDR = pOutForm->GetDict("DR");
  if (!pOutDR) {
    pOutDR = new CPDF_Dictionary;
    pOutForm->SetAt("DR", pOutDR);
  }
  FX_POSITION pos = pInDR->GetStartPos();
  CFX_ByteString category;
  while (pos) {
    CPDF_Object* pValue = pInDR->GetNextElement(pos, category);
    CPDF_Dictionary* pInCat = pValue ? pValue->GetDirect() ? pValue->GetDirect()->AsDictionary() : nullptr : nullptr;
    if (!pInCat) {
      if (!pOutDR->KeyExist(category.AsStringView()))
        pOutDR->SetAt(category.AsStringView(), ImportObject(pValue));
      continue;
    }
    CPDF_Dictionary* pOutCat = pOutDR->GetDict(category.AsStringView());
    if (!pOutCat) {
      pOutCat = new CPDF_Dictionary;
      pOutDR->SetAt(category.AsStringView(), pOutCat);
    }
    FX_POSITION inner = pInCat->GetStartPos();
    CFX_ByteString name;
    while (inner) {
      CPDF_Object* pResource = pInCat->GetNextElement(inner, name);
      if (!pOutCat->KeyExist(name.AsStringView()))
        pOutCat->SetAt(name.AsStringView(), ImportObject(pResource));
    }
  }
}

// Document-level data ------------------------------------------------------

int PDFCombinerImpl::MergeDocumentData(CPDF_Document* pInput) {
  CPDF_Dictionary* pInRoot = pInput->GetRoot();
  CPDF_Dictionary* pOutRoot = m_pOutput->GetRoot();
  if (!pInRoot || !pOutRoot)
    return 1;
  if (CPDF_Dictionary* pNames = pInRoot->GetDict("Names"))
    CollectNames(pNames);
  // Destinations of the older kind: a dictionary of names in the catalog.
  if (CPDF_Dictionary* pOldDests = pInRoot->GetDict("Dests")) {
    FX_POSITION pos = pOldDests->GetStartPos();
    CFX_ByteString name;
    while (pos) {
      CPDF_Object* pValue = pOldDests->GetNextElement(pos, name);
      CPDF_Object* pDirect = pValue ? pValue->GetDirect() : nullptr;
      if (pDirect && pDirect->IsDictionary())
        pValue = pDirect->AsDictionary()->GetElement("D");
      if (pValue)
        AddNamePair(&m_DestNames, name + FileSuffix(m_nFilesAppended), pValue);
    }
  }

  CPDF_Dictionary* pOutlines = pOutRoot->GetDict("Outlines");
  if (!pOutlines) {
    pOutlines = new CPDF_Dictionary;
    pOutlines->SetAtName("Type", "Outlines");
    pOutRoot->SetAtReference("Outlines", m_pOutput.get(), m_pOutput->AddIndirectObject(pOutlines));
  }
  // The file's bookmark is visible, and with it what it opens.
  const int opened = AddFileBookmark(pInRoot->GetDict("Outlines"));
  pOutlines->SetAtInteger("Count", pOutlines->GetInteger("Count") + 1 + opened);

  if (CPDF_Dictionary* pInForm = pInRoot->GetDict("AcroForm")) {
    CPDF_Dictionary* pOutForm = pOutRoot->GetDict("AcroForm");
    if (!pOutForm) {
      pOutForm = new CPDF_Dictionary;
      pOutRoot->SetAt("AcroForm", pOutForm);
    }
    MergeFormFields(pInForm, pOutForm);
    MergeFormResources(pInForm, pOutForm);
  }

  if (CPDF_Object* pOC = pInRoot->GetElement("OCProperties"))
    MergeOptionalContent(pOC, pOutRoot);

  const int first = m_FileStarts.back();
  const int last = m_nPagesPlaced - 1;
  DWORD labelNode = 0;
  if (CPDF_Dictionary* pInLabels = pInRoot->GetDict("PageLabels")) {
    auto* pNode = new CPDF_Dictionary;
    m_nLabelNodesLeft = kMaxLabelNodes;
    MergePageLabels(pInLabels, pNode, first, first, last, 0);
    labelNode = m_pOutput->AddIndirectObject(pNode);
  }
  m_LabelRanges.push_back({first, last, labelNode});
  return 1;
}

void PDFCombinerImpl::MergeOptionalContent(CPDF_Object* pInProps, CPDF_Dictionary* pOutRoot) {
  // The layers keep the states the file shows them in: the first file's
  // properties become the output's, later files' layers and the lists of
  // their default configuration are appended.
  ObjectPtr pCopy(ImportObject(pInProps));
  CPDF_Dictionary* pProps = pCopy->GetDirect() ? pCopy->GetDirect()->AsDictionary() : nullptr;
  if (!pProps)
    return;
  CPDF_Dictionary* pOutProps = pOutRoot->GetDict("OCProperties");
  if (!pOutProps) {
    pOutRoot->SetAt("OCProperties", pCopy.release());
    return;
  }
  auto append = [](CPDF_Dictionary* pTo, CPDF_Dictionary* pFrom, const char* key) {
    CPDF_Array* pFromArray = pFrom ? pFrom->GetArray(key) : nullptr;
    if (!pTo || !pFromArray)
      return;
    CPDF_Array* pToArray = pTo->GetArray(key);
    if (!pToArray) {
      pToArray = new CPDF_Array;
      pTo->SetAt(key, pToArray);
    }
    for (DWORD i = 0; i < pFromArray->GetCount(); ++i)
      pToArray->Add(pFromArray->GetElement(i)->Clone());
  };
  append(pOutProps, pProps, "OCGs");
  CPDF_Dictionary* pOutD = pOutProps->GetDict("D");
  if (!pOutD) {
    pOutD = new CPDF_Dictionary;
    pOutProps->SetAt("D", pOutD);
  }
  for (const char* key : {"ON", "OFF", "Order", "RBGroups", "Locked", "AS"})
    append(pOutD, pProps->GetDict("D"), key);
}

void PDFCombinerImpl::AddNamePair(std::map<CFX_ByteString, ObjectPtr>* pMap, const CFX_ByteString& key,
                                  const CPDF_Object* pValue) {
  (*pMap)[key] = ObjectPtr(ImportObject(pValue));
}

void PDFCombinerImpl::CollectNames(CPDF_Dictionary* pNames) {
  if (CPDF_Dictionary* pDests = pNames->GetDict("Dests"))
    CollectDests(pDests);
  if (CPDF_Dictionary* pFiles = pNames->GetDict("EmbeddedFiles"))
    CollectEmbeddedFiles(pFiles);
}

void PDFCombinerImpl::CollectDests(const CPDF_Dictionary* pNode) {
  const CFX_ByteString suffix = FileSuffix(m_nFilesAppended);
  engine::detail::WalkTree<CFX_ByteString>(pNode, [&](const CFX_ByteString& key, CPDF_Object* pValue) {
    // A dictionary contributes its D; one without D is left out.
    if (pValue && pValue->IsDictionary())
      pValue = pValue->AsDictionary()->GetElement("D");
    if (pValue)
      AddNamePair(&m_DestNames, key + suffix, pValue);
    return true;
  });
}

void PDFCombinerImpl::CollectEmbeddedFiles(const CPDF_Dictionary* pNode) {
  engine::detail::WalkTree<CFX_ByteString>(pNode, [&](const CFX_ByteString& key, CPDF_Object* pValue) {
    if (pValue)
      AddNamePair(&m_FileNames, MarkEmbeddedFileName(key, m_nFilesAppended), pValue);
    return true;
  });
}

CFX_ByteString PDFCombinerImpl::MarkEmbeddedFileName(const CFX_ByteString& name, int n) {
  const CFX_ByteString suffix = FileSuffix(n);
  const FX_STRSIZE dot = name.Find('.');
  if (dot > 0) {
    CFX_ByteString marked = name.Left(dot);
    marked += suffix;
    marked += name.Mid(dot);
    return marked;
  }
  CFX_ByteString marked = name;
  marked += suffix;
  return marked;
}

int PDFCombinerImpl::AddFileBookmark(CPDF_Dictionary* pInOutlines) {
  CPDF_Dictionary* pOutlines = m_pOutput->GetRoot()->GetDict("Outlines");
  auto* pItem = new CPDF_Dictionary;
  pItem->SetAtString("Title", m_FileTitle);
  const DWORD itemNum = m_pOutput->AddIndirectObject(pItem);
  AppendOutlineChild(m_pOutput.get(), pOutlines, pOutlines->GetObjNum(), pItem, itemNum);
  m_FileBookmarks.push_back(itemNum);

  // It shows the file's first page from the top of its media box (inherited
  // or its own), as the file gives it: the copy, which has the same, is not
  // read back.
  const DWORD firstPage = m_PageSlots.empty() ? 0 : m_PageSlots.front();
  float top = 0.0f;
  if (firstPage && m_pInput) {
    CPDF_Document::TransientRead read(m_pInput, m_pInput->GetPageObjNum(0));
    CPDF_Dictionary* pPage = m_pInput->GetPage(0);
    CPDF_Object* pBoxObj = pPage ? CPDF_Document::GetPageAttr(pPage, "MediaBox") : nullptr;
    CPDF_Array* pBox = pBoxObj ? pBoxObj->GetArray() : nullptr;
    top = pBox ? pBox->GetRect().top : 0.0f;
  }
  auto* pDest = new CPDF_Array;
  pDest->AddReference(m_pOutput.get(), firstPage);
  pDest->AddName("FitH");
  pDest->AddNumber(top);
  auto* pAction = new CPDF_Dictionary;
  pAction->SetAt("D", pDest);
  pAction->SetAtName("S", "GoTo");
  pItem->SetAtReference("A", m_pOutput.get(), m_pOutput->AddIndirectObject(pAction));

  int opened = 0;
  if (pInOutlines) {
    m_BookmarksLeft = kMaxBookmarks;
    m_SeenBookmarks.clear();
    opened = ImportOutlines(pInOutlines, pItem, itemNum, 0);
  }
  if (opened > 0)
    pItem->SetAtInteger("Count", opened);
  return opened;
}

int PDFCombinerImpl::ImportOutlines(const CPDF_Dictionary* pInParent, CPDF_Dictionary* pOutParent,
                                    DWORD outParentNum, int depth) {
  int visible = 0;
  for (const CPDF_Dictionary* pChild = pInParent->GetDict("First");
       pChild && m_BookmarksLeft > 0 && m_SeenBookmarks.insert(pChild).second; pChild = pChild->GetDict("Next")) {
    --m_BookmarksLeft;
    CPDF_Dictionary* pItem = ConvertBookmark(pChild);
    const DWORD itemNum = m_pOutput->AddIndirectObject(pItem);
    if (!itemNum)
      continue;
    AppendOutlineChild(m_pOutput.get(), pOutParent, outParentNum, pItem, itemNum);
    ++visible;
    // Children open under their item, whatever the input's Count said.
    if (depth < kMaxTreeDepth && pChild->GetDict("First")) {
      const int opened = ImportOutlines(pChild, pItem, itemNum, depth + 1);
      if (opened > 0) {
        pItem->SetAtInteger("Count", opened);
        visible += opened;
      }
    }
  }
  return visible;
}

CPDF_Dictionary* PDFCombinerImpl::ConvertBookmark(const CPDF_Dictionary* pInItem) {
  auto* pItem = new CPDF_Dictionary;
  CPDF_Object* pTitle = pInItem->GetElementValue("Title");
  pItem->SetAt("Title", pTitle && pTitle->IsString() ? pTitle->Clone() : new CPDF_String(CFX_ByteString()));
  if (CPDF_Object* pColor = pInItem->GetElementValue("C"))
    pItem->SetAt("C", CopyValue(pColor, 0));
  if (CPDF_Object* pAction = pInItem->GetElement("A")) {
    pItem->SetAt("A", ImportObject(pAction));
  } else if (CPDF_Object* pDest = pInItem->GetElement("Dest")) {
    pItem->SetAt("Dest", ImportDestination(pDest, 0));
  }
  DrainPending();
  return pItem;
}

void PDFCombinerImpl::MergePageLabels(const CPDF_Dictionary* pIn, CPDF_Dictionary* pOut, int offset, int low,
                                      int high, int depth) {
  if (CPDF_Array* pKids = depth < kMaxTreeDepth ? pIn->GetArray("Kids") : nullptr) {
    auto* pOutKids = new CPDF_Array;
    for (DWORD i = 0; i < pKids->GetCount() && m_nLabelNodesLeft > 0; ++i) {
      CPDF_Dictionary* pKid = pKids->GetDict(i);
      if (!pKid)
        continue;
      --m_nLabelNodesLeft;
      auto* pOutKid = new CPDF_Dictionary;
      if (CPDF_Array* pLimits = pKid->GetArray("Limits"); pLimits && pLimits->GetCount() >= 2)
        MergePageLabels(pKid, pOutKid, offset, offset + pLimits->GetInteger(0), offset + pLimits->GetInteger(1),
                        depth + 1);
      else
        MergePageLabels(pKid, pOutKid, offset, low, high, depth + 1);
      pOutKids->AddReference(m_pOutput.get(), m_pOutput->AddIndirectObject(pOutKid));
    }
    pOut->SetAt("Kids", pOutKids);
  } else if (CPDF_Array* pNums = pIn->GetArray("Nums")) {
    // Labels for pages the file does not have are left out; a file whose
    // labels start after its first page counts from 1 up to there.
    auto* pOutNums = new CPDF_Array;
    for (DWORD i = 0; i + 1 < pNums->GetCount(); i += 2) {
      const int page = pNums->GetInteger(i) + offset;
      if (page < offset || page > m_nPagesPlaced - 1)
        continue;
      if (depth == 0 && pOutNums->GetCount() == 0 && page != offset) {
        pOutNums->AddInteger(offset);
        auto* pStyle = new CPDF_Dictionary;
        pStyle->SetAtName("S", "D");
        pOutNums->Add(pStyle);
      }
      pOutNums->AddInteger(page);
      pOutNums->Add(ImportObject(pNums->GetElement(i + 1)));
    }
    pOut->SetAt("Nums", pOutNums);
  }
  auto* pLimits = new CPDF_Array;
  pLimits->AddInteger(low);
  pLimits->AddInteger(high);
  pOut->SetAt("Limits", pLimits);
}

void PDFCombinerImpl::WritePageLabels() {
  bool bAny = false;
  for (const LabelRange& range : m_LabelRanges)
    bAny = bAny || range.node;
  if (!bAny)
    return;
  // One node per file in page order; a file without labels of its own
  // counts its pages from 1, so that it never takes the labels of the file
  // before it.
  auto* pLabels = new CPDF_Dictionary;
  auto* pKids = new CPDF_Array;
  for (const LabelRange& range : m_LabelRanges) {
    DWORD node = range.node;
    if (!node) {
      auto* pNode = new CPDF_Dictionary;
      auto* pNums = new CPDF_Array;
      pNums->AddInteger(range.first);
      auto* pStyle = new CPDF_Dictionary;
      pStyle->SetAtName("S", "D");
      pNums->Add(pStyle);
      pNode->SetAt("Nums", pNums);
      auto* pLimits = new CPDF_Array;
      pLimits->AddInteger(range.first);
      pLimits->AddInteger(range.last);
      pNode->SetAt("Limits", pLimits);
      node = m_pOutput->AddIndirectObject(pNode);
    }
    pKids->AddReference(m_pOutput.get(), node);
  }
  pLabels->SetAt("Kids", pKids);
  m_pOutput->GetRoot()->SetAt("PageLabels", pLabels);
}

void PDFCombinerImpl::SetBookmarkTitles(const std::vector<CFX_WideString>& names) {
  for (size_t i = 0; i < m_FileBookmarks.size() && i < names.size(); ++i) {
    const CFX_WideString name = FileNameOf(names[i]);
    if (name.IsEmpty())
      continue;
    CPDF_Object* pItem = m_pOutput->GetIndirectObject(m_FileBookmarks[i]);
    if (pItem && pItem->IsDictionary())
      pItem->AsDictionary()->SetAtString("Title", name);
  }
}

int PDFCombinerImpl::Finish(const CFX_WideString&, const std::vector<CFX_WideString>& names,
                            const CombineDocInfo& info, int, int) {
  if (!m_pOutput || !m_bAnyAppended)
    return 0;
  CPDF_Dictionary* pRoot = m_pOutput->GetRoot();
  CPDF_Dictionary* pPagesRoot = pRoot ? pRoot->GetDict("Pages") : nullptr;
  CPDF_Array* pFileNodes = HolderKids();
  if (!pPagesRoot || !pFileNodes)
    return 0;
  // The root page node takes one kid per appended file; the holder goes.
  // Both go to the backend as the files' objects did, so that none of them
  // stays held in memory.
  pPagesRoot->SetAt("Kids", pFileNodes->Clone());
  m_pOutput->DeleteIndirectObject(m_PagesHolder);
  m_PagesHolder = 0;
  m_pOutput->FlushToBackend();
  pRoot = m_pOutput->GetRoot();
  if (!pRoot)
    return 0;
  auto writeTree = [&](const char* category, const std::map<CFX_ByteString, ObjectPtr>& names) {
    if (names.empty())
      return;
    CPDF_Dictionary* pNames = pRoot->GetDict("Names");
    if (!pNames) {
      pNames = new CPDF_Dictionary;
      pRoot->SetAtReference("Names", m_pOutput.get(), m_pOutput->AddIndirectObject(pNames));
    }
    auto* pTree = new CPDF_Dictionary;
    pNames->SetAtReference(category, m_pOutput.get(), m_pOutput->AddIndirectObject(pTree));
    // Leaves of up to 50 pairs, each with its Limits, under the root's
    // Kids (the root itself has no Limits); a tree of more leaves than one
    // Kids array should hold gets intermediate nodes.
    constexpr size_t kLeafPairs = 50, kRootLeaves = 100;
    if (names.size() > kLeafPairs * kRootLeaves) {
      std::vector<std::pair<CFX_ByteString, CPDF_Object*>> pairs;
      pairs.reserve(names.size());
      for (const auto& [key, value] : names)
        pairs.emplace_back(key, value.get());
      CPDF_NameTree::WriteTree(m_pOutput.get(), pTree, pairs);
      return;
    }
    auto* pKids = new CPDF_Array;
    pTree->SetAt("Kids", pKids);
    auto it = names.begin();
    while (it != names.end()) {
      auto* pLeaf = new CPDF_Dictionary;
      auto* pPairs = new CPDF_Array;
      auto* pLimits = new CPDF_Array;
      pLimits->Add(new CPDF_String(it->first));
      CFX_ByteString last;
      for (size_t k = 0; k < kLeafPairs && it != names.end(); ++k, ++it) {
        const CPDF_Object* pValue = it->second.get();
        pPairs->Add(new CPDF_String(it->first));
        if (pValue && pValue->GetObjNum())
          pPairs->AddReference(m_pOutput.get(), pValue->GetObjNum());
        else
          pPairs->Add(pValue ? pValue->Clone() : new CPDF_Null);
        last = it->first;
      }
      pLimits->Add(new CPDF_String(last));
      pLeaf->SetAt("Names", pPairs);
      pLeaf->SetAt("Limits", pLimits);
      pKids->AddReference(m_pOutput.get(), m_pOutput->AddIndirectObject(pLeaf));
    }
  };
  writeTree("Dests", m_DestNames);
  writeTree("EmbeddedFiles", m_FileNames);

  if (CPDF_Dictionary* pInfo = m_pOutput->GetInfo()) {
    const std::pair<const char*, const CFX_WideString*> entries[] = {
        {"Producer", &info.producer}, {"Author", &info.author},   {"Creator", &info.creator},
        {"Keywords", &info.keywords}, {"Subject", &info.subject}, {"Title", &info.title}};
    for (const auto& [key, value] : entries)
      pInfo->SetAtString(key, *value);
  }
  SetBookmarkTitles(names);
  WritePageLabels();
  m_pOutput->ResetPageList();
  return 1;
}

CPDF_Document* PDFCombinerImpl::TakeDocument() {
  if (!m_pOutput || !m_bAnyAppended)
    return nullptr;
  // The host owns the document from now on; a later combine starts afresh.
  std::vector<CFX_WideString> leftOut = std::move(m_LeftOut);
  m_DestNames.clear();
  m_FileNames.clear();
  CPDF_Document* pDoc = m_pOutput.release();
  Reset();
  m_LeftOut = std::move(leftOut);
  return pDoc;
}
