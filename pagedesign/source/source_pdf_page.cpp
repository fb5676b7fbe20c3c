/*
 * Flattens one page of a PDF file into a scratch document, copies it into a form XObject and then
 * gives the form's resources regular names. The renaming works on two things that must stay in
 * step, the resource dictionary and the decoded content: a category pass lexes the content for
 * name tokens, renames or drops dictionary entries, and splices the new names into the bytes. A
 * splice moves the bytes after it, so token offsets hold for one pass only and the next pass lexes
 * afresh. The form is parsed last, when both sides agree.
 */
#include "pagedesign/source/source_pdf_page.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentLexer.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_StreamContentParser.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/source/CPE_FlatBasic.h"
#include "pagedesign/source/source_page_import.h"

namespace {

// Resource categories, in the order their passes run.
enum Category { kFont, kXObject, kColorSpace, kExtGState, kPattern, kShading, kProperties, kCategoryCount };
// Indexed by Category, as is the prefix table below, so all three must keep the same order.
const char* const kCategoryKeys[kCategoryCount] = {"Font",    "XObject", "ColorSpace", "ExtGState",
                                                   "Pattern", "Shading", "Properties"};
// Font and XObject are empty because their prefix depends on the entry's subtype; see
// NewNamePrefix.
const char* const kCategoryPrefixes[kCategoryCount] = {"", "", "CS", "GS", "P", "Sh", "MC"};

// One name token of the content that a resource operator uses.
struct NameUse {
  // Byte range of the token, slash included and end exclusive, in the content that was lexed.
  size_t start = 0;
  size_t end = 0;
  CFX_ByteString name;  // as the content names it now
  // Stays as first read, so that comparing it with name shows whether the token must be rewritten.
  CFX_ByteString original;
  Category category = kFont;
};

// Operands that are not names are kept too, because an operator's name is found by counting back
// from the last one.
struct Operand {
  bool isName = false;
  size_t start = 0, end = 0;
  CFX_ByteString name;
};

// The resource names the operators of the content use, from the tokens of
// the engine's content lexer (strings and inline image data are never
// looked into).
std::vector<NameUse> FindNameUses(std::vector<BYTE> content, CPDF_Dictionary* pResources) {
  // Found in content order.
  std::vector<NameUse> uses;
  CPDF_ContentLexer lexer;
  lexer.SetData(std::move(content));
  std::vector<Operand> operands;
  // fromEnd 0 is the last operand. In "/F1 12 Tf" the size comes last, so the font is at 1. Too
  // few operands, or one that is not a name, records nothing: "0.5 scn" sets a colour and uses no
  // pattern.
  auto use = [&](int fromEnd, Category category) {
    if (fromEnd >= static_cast<int>(operands.size())) return;
    const Operand& op = operands[operands.size() - 1 - fromEnd];
    if (op.isName) uses.push_back({op.start, op.end, op.name, op.name, category});
  };
  CFX_ByteString text;
  while (true) {
    const CPDF_ContentLexer::TokenType type = lexer.NextToken(&text);
    if (type == CPDF_ContentLexer::kEof) break;
    const size_t start = lexer.GetTokenStart(), end = lexer.GetPos();
    // The lexer reports these three words as keywords, but they are operands and must not clear
    // the list.
    if (type == CPDF_ContentLexer::kKeyword && !(text == "true" || text == "false" || text == "null")) {
      if (text == "Tf") use(1, kFont);
      else if (text == "Do") use(0, kXObject);
      else if (text == "gs") use(0, kExtGState);
      else if (text == "sh") use(0, kShading);
      else if (text == "cs" || text == "CS") use(0, kColorSpace);
      else if (text == "scn" || text == "SCN") use(0, kPattern);
      else if (text == "BDC" || text == "DP") use(0, kProperties);
      else if (text == "BI") {
        std::pair<size_t, size_t> csName{0, 0};
        std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> pDict(lexer.ReadInlineImageDict(&csName));
        if (!pDict) break;
        CPDF_Object* pCS = pDict->GetElementValue("ColorSpace");
        if (pCS && pCS->IsName() && csName.second > csName.first) {
          // A colour space the image names as a resource.
          CPDF_Dictionary* pSpaces = pResources->GetDict("ColorSpace");
          // A name without an entry here, as a device colour space usually is, counts as no
          // resource use and stays as written.
          CPDF_Object* pResolved = pSpaces ? pSpaces->GetElementValue(pCS->GetString().AsStringView()) : nullptr;
          if (pResolved) {
            uses.push_back({csName.first, csName.second, pCS->GetString(), pCS->GetString(), kColorSpace});
            pCS = pResolved;
          }
        }
        // Image data is raw bytes that could look like operators, so the lexer is moved past it,
        // by a length worked out from the dictionary and the resolved colour space.
        size_t dataStart = 0, dataEnd = 0;
        if (!lexer.ReadInlineImageData(CPDF_StreamContentParser::InlineImageDataLength(pDict.get(), pCS),
                                       &dataStart, &dataEnd))
          break;
      }
      // An operator consumes its operands, so the next one starts with none.
      operands.clear();
      continue;
    }
    if (type == CPDF_ContentLexer::kName) {
      operands.push_back({true, start, end, text});
      continue;
    }
    if (type == CPDF_ContentLexer::kArrayEnd || type == CPDF_ContentLexer::kDictEnd ||
        type == CPDF_ContentLexer::kOther)
      continue;
    // Numbers, strings, arrays and dictionaries are operands too.
    std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> pObj(lexer.ReadObject(type, text, 0));
    // A whole array or dictionary counts as one operand, so the names inside it are not taken for
    // the operator's own.
    if (pObj) operands.push_back({false, start, lexer.GetPos(), CFX_ByteString()});
  }
  return uses;
}

// The prefix (with its own counter) a font gets from its subtype; empty
// when it keeps its name.
CFX_ByteString FontPrefix(const CPDF_Dictionary* pFont) {
  // A Type0 font is named after its first descendant: CIDFontType2 gives C2_, so the first such
  // font becomes C2_0. Without descendants it gets T0_, and with another kind of descendant it
  // keeps its name.
  const CFX_ByteString subtype = pFont->GetString("Subtype");
  if (subtype == "Type0") {
    const CPDF_Array* pDescendants = pFont->GetArray("DescendantFonts");
    if (!pDescendants || pDescendants->GetCount() == 0) return "T0_";
    const CPDF_Dictionary* pFirst = pDescendants->GetDict(0);
    const CFX_ByteString cid = pFirst ? pFirst->GetString("Subtype") : CFX_ByteString();
    if (cid == "CIDFontType0") return "C0_";
    if (cid == "CIDFontType2") return "C2_";
    return CFX_ByteString();
  }
  if (subtype == "Type1") return "T1_";
  if (subtype == "Type3") return "T3_";
  if (subtype == "TrueType") return "TT";
  if (subtype == "CIDFontType0") return "C0_";
  if (subtype == "CIDFontType2") return "C2_";
  if (subtype == "MMType1") return "F";
  return CFX_ByteString();
}

// The prefix of the entry's new name in its category; empty when the entry
// keeps its name.
CFX_ByteString NewNamePrefix(Category category, CPDF_Object* pValue) {
  switch (category) {
    case kFont: {
      // Only indirect entries get a new name; a font written directly into the dictionary keeps
      // its own.
      if (!pValue->IsReference()) return CFX_ByteString();
      CPDF_Object* pTarget = pValue->GetDirect();
      return pTarget && pTarget->IsDictionary() ? FontPrefix(pTarget->AsDictionary()) : CFX_ByteString();
    }
    case kXObject: {
      if (!pValue->IsReference()) return CFX_ByteString();
      CPDF_Object* pTarget = pValue->GetDirect();
      if (!pTarget || !pTarget->IsStream()) return CFX_ByteString();
      const CFX_ByteString subtype = pTarget->GetDict()->GetString("Subtype");
      if (subtype == "Form") return "Fm";
      if (subtype == "Image") return "Im";
      return CFX_ByteString();
    }
    default:
      return kCategoryPrefixes[category];
  }
}

// Two references are equal when they name the same object of the same document. An entry already
// stored under its new name meets itself here and is left as it is. Direct objects that are merely
// alike count as different.
bool SameValue(const CPDF_Object* a, const CPDF_Object* b) {
  if (a == b) return true;
  return a && b && a->IsReference() && b->IsReference() &&
         a->AsReference()->GetRefObjNum() == b->AsReference()->GetRefObjNum() &&
         a->AsReference()->GetReferencedDocument() == b->AsReference()->GetReferencedDocument();
}

// One category pass over its dictionary: each entry present at the start,
// in the dictionary's order, is dropped when no use names it, else renamed
// (or exchanged with the entry that holds its new name), the uses following.
void RenameCategory(CPDF_Dictionary* pDict, Category category, std::vector<NameUse>& uses,
                    const CFX_ByteString* pPrefix) {
  // Numbers start at 0 in each pass and run separately for each prefix: two Type1 fonts and a
  // TrueType one become T1_0, T1_1 and TT0.
  std::map<CFX_ByteString, int> counters;
  auto rename = [&uses, category](const CFX_ByteString& from, const CFX_ByteString& to) {
    for (NameUse& u : uses)
      if (u.category == category && u.name == from) u.name = to;
  };
  // The list of keys is fixed before the first change, so a key added by the loop gets no turn of
  // its own.
  for (const CFX_ByteString& key : pDict->GetKeys()) {
    CPDF_Object* pValue = pDict->GetElement(key.AsStringView());
    if (!pValue) continue;
    bool used = false;
    // Compared with the current name, not the original, since an earlier rename or exchange may
    // have changed it.
    for (const NameUse& u : uses) used = used || (u.category == category && u.name == key);
    if (!used) {
      pDict->RemoveAt(key.AsStringView());
      continue;
    }
    // Every entry of the categories after XObject is renamed, with the
    // prefix asked for (an empty one leaves names of the counter alone).
    const bool every = category >= kColorSpace;
    const CFX_ByteString prefix = every && pPrefix ? *pPrefix : NewNamePrefix(category, pValue);
    if (prefix.IsEmpty() && !every) continue;
    // Entries dropped or skipped above have taken no number.
    const CFX_ByteString newName = prefix + CFX_ByteString(std::to_string(counters[prefix]++));
    CPDF_Object* pExisting = pDict->GetElement(newName.AsStringView());
    if (!pExisting) {
      rename(key, newName);
      // Stored as a clone because pValue belongs to the old entry, which the next line removes.
      pDict->SetAt(newName.AsStringView(), pValue->Clone());
      pDict->RemoveAt(key.AsStringView());
    } else if (!SameValue(pExisting, pValue)) {
      // The two entries trade values, and the content trades the names.
      CPDF_Object* pMine = pValue->Clone();
      // pMine had to be cloned first, because this replaces the entry pValue points to.
      pDict->SetAt(key.AsStringView(), pExisting->Clone());
      pDict->SetAt(newName.AsStringView(), pMine);
      // Both directions are handled in one walk. Done one after the other, the uses of key would
      // first merge with those of newName and could no longer be told apart.
      for (NameUse& u : uses) {
        if (u.category != category) continue;
        if (u.name == key) u.name = newName;
        else if (u.name == newName) u.name = key;
      }
    }
  }
}

// Empty both when the stream cannot be read and when it has no data; RenameFormResources leaves
// the form alone in either case.
std::vector<BYTE> DecodedData(const CPDF_Stream* pStream) {
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream)) return {};
  return acc.DetachData();
}

bool IsPadding(BYTE c) { return c == '\n' || c == '\r' || c == ' ' || c == 0; }

}  // namespace

namespace {

// One category's pass over the content: its uses found, the dictionary
// renamed and pruned, and the content rewritten where a use changed.
void RunCategoryPass(CPDF_Dictionary* pResources, Category category, std::vector<BYTE>* pContent,
                     const CFX_ByteString* pPrefix = nullptr) {
  CPDF_Dictionary* pDict = pResources ? pResources->GetDict(kCategoryKeys[category]) : nullptr;
  // Without content no use could be found and the whole category would be dropped, so nothing is
  // touched.
  if (!pDict || !pContent || pContent->empty()) return;
  std::vector<NameUse> uses;
  // The lexer works on a copy, as the original bytes are still needed for the splice below.
  for (const NameUse& u : FindNameUses(*pContent, pResources))
    if (u.category == category) uses.push_back(u);
  RenameCategory(pDict, category, uses, pPrefix);
  std::vector<BYTE> out;
  out.reserve(pContent->size());
  size_t at = 0;
  for (const NameUse& u : uses) {  // in content order
    // An unchanged name is carried over with the bytes around it, exactly as it was written.
    if (u.name == u.original || u.start < at) continue;
    out.insert(out.end(), pContent->begin() + at, pContent->begin() + u.start);
    // Encoded because a name that came from an exchange may hold characters that must be escaped
    // in content. With Xy renamed to T1_0, "/Xy 12 Tf" becomes "/T1_0 12 Tf".
    const CFX_ByteString encoded = PDF_NameEncode(u.name.AsStringView());
    out.push_back('/');
    out.insert(out.end(), encoded.c_str(), encoded.c_str() + encoded.GetLength());
    at = u.end;
  }
  // The rest after the last rewritten token, or the entire content when no name changed.
  out.insert(out.end(), pContent->begin() + at, pContent->end());
  pContent->swap(out);
}

}  // namespace

void RenameFontResources(CPDF_Dictionary* pResources, std::vector<BYTE>* pContent) {
  RunCategoryPass(pResources, kFont, pContent);
}

void RenameXObjectResources(CPDF_Dictionary* pResources, std::vector<BYTE>* pContent) {
  RunCategoryPass(pResources, kXObject, pContent);
}

void RenameResourceCategory(CPDF_Dictionary* pResources, std::vector<BYTE>* pContent, const CFX_ByteString& key,
                            const CFX_ByteString& prefix) {
  // The search starts at ColorSpace, so "Font", "XObject" and unknown keys do nothing.
  for (int c = kColorSpace; c < kCategoryCount; ++c)
    if (key == kCategoryKeys[c]) RunCategoryPass(pResources, static_cast<Category>(c), pContent, &prefix);
}

void RenameFormResources(CPDF_Form* pForm) {
  CPDF_Stream* pStream = pForm ? pForm->GetFormStream() : nullptr;
  CPDF_Dictionary* pResources = pStream ? pStream->GetDict()->GetDict("Resources") : nullptr;
  if (!pResources) return;
  // One decoded buffer goes through the passes in turn and is written back once, at the end.
  std::vector<BYTE> content = DecodedData(pStream);
  if (content.empty()) return;
  RenameFontResources(pResources, &content);
  RenameXObjectResources(pResources, &content);
  for (int c = kColorSpace; c < kCategoryCount; ++c)
    RenameResourceCategory(pResources, &content, kCategoryKeys[c], kCategoryPrefixes[c]);
  // An empty "q..Q" pair left at the start by the writer goes.
  if (content.size() >= 4 && content[0] == 'q' && IsPadding(content[1]) && IsPadding(content[2]) && content[3] == 'Q')
    content.erase(content.begin(), content.begin() + 4);
  pStream->SetData(content.data(), static_cast<DWORD>(content.size()));
}

std::unique_ptr<CPDF_Document> OpenFlattenedSourcePage(const CFX_WideString& path, const CFX_ByteString& password,
                                                       int pageIndex) {
  CPDF_Parser parser;
  // Must precede StartParse, which needs the password to read a protected file.
  if (!password.IsEmpty()) parser.SetPassword(password.c_str());
  if (parser.StartParse(path.UTF8Encode().c_str()) != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument()) return nullptr;
  auto scratch = std::make_unique<CPDF_Document>();
  if (!scratch->CreateNewDoc()) return nullptr;
  CPE_FlatBasic flat;
  const int flattened = flat.FlattenPage(pageIndex, parser.GetDocument(), scratch.get());
  // The flattened page now lives in scratch, so the source can be closed before the result is
  // handed over.
  parser.CloseParser();
  return flattened ? std::move(scratch) : nullptr;
}

CFX_FloatRect FlattenedPageBox(CPDF_Dictionary* pPage, CPDF_Document* pDoc) {
  CPDF_Page page;
  if (!pPage || !page.Load(pDoc, pPage)) return CFX_FloatRect();
  return page.GetPageBBox();
}

CFX_FloatRect PdfPageToForm(const _tagPDE_PD_SOURCEFILE& source, CPDF_Form* pForm) {
  if (!pForm || !pForm->GetFormDict()) return CFX_FloatRect();
  std::unique_ptr<CPDF_Document> scratch = OpenFlattenedSourcePage(source.fileName, source.password, source.pageIndex);
  if (!scratch) return CFX_FloatRect();
  // The scratch document holds just the flattened page, so its index is 0 whatever the index in
  // the source was.
  const CFX_FloatRect box = FlattenedPageBox(scratch->GetPage(0), scratch.get());
  pForm->GetFormDict()->SetAtRect("BBox", box);
  // This is also 0 when a signature was met while copying, so such a page gives an empty box too.
  if (!ImportPageIntoForm(scratch.get(), pForm, 0)) return CFX_FloatRect();
  RenameFormResources(pForm);
  // The import and the renaming worked on the form's dictionary, so the form is pointed at the
  // final resources before its content is parsed against them.
  pForm->SetResources(pForm->GetFormDict()->GetDict("Resources"));
  // Objects from earlier content are dropped before the new content is parsed.
  pForm->ClearObjects();
  pForm->ParseContent();
  return box;
}
