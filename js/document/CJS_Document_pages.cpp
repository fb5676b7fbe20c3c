// Document members over pages and what they hold: deleting, extracting,
// inserting and replacing pages through the host, page rotation and words,
// the named icons, new links, bookmarks and data objects.

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "js/document/CJS_Bookmark.h"
#include "js/document/CJS_Document.h"
#include "js/document/CJS_Icon.h"
#include "js/document/CJS_Link.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"

namespace {

v8::Local<v8::Context> Current(v8::Isolate* isolate) { return isolate->GetCurrentContext(); }

// A positional page number: the number truncated, INT_MIN for anything
// that is not a number in range.
int PageNumber(const CJS_Value& value) {
  if (!value.IsNumber())
    return INT_MIN;
  const double d = value.ToDouble();
  if (!(d > static_cast<double>(INT_MIN) - 1) || !(d < static_cast<double>(INT_MAX) + 1))
    return INT_MIN;
  return static_cast<int>(d);
}

CJS_Value Property(const CJS_Value& object, const char* key) {
  v8::Isolate* isolate = object.GetIsolate();
  v8::Local<v8::Value> value;
  if (!object.ToV8().As<v8::Object>()->Get(Current(isolate), jsbinding::NewString(isolate, key)).ToLocal(&value))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, value);
}

// The arguments of the page methods by name: positional, or the
// properties of one object (integers and strings only).
struct PageArgs {
  int values[4];
  CFX_WideString path;
  bool bHasPath = false;
};

void ReadPageArgs(JSCallArguments& args, const char* const names[4], int pathSlot, PageArgs& out) {
  const int argc = args.GetLength();
  if (argc == 1 && args.Get(0).IsObject() && !args.Get(0).IsArray()) {
    for (int i = 0; i < 4; ++i) {
      if (!names[i])
        continue;
      CJS_Value value = Property(args.Get(0), names[i]);
      if (i == pathSlot) {
        if (value.IsString()) {
          out.path = value.ToWideString();
          out.bHasPath = true;
        }
      } else if (value.IsInteger()) {
        out.values[i] = value.ToInt();
      }
    }
    return;
  }
  for (int i = 0; i < argc && i < 4; ++i) {
    if (!names[i])
      continue;
    if (i == pathSlot) {
      out.path = args.Get(i).ToWideString();
      out.bHasPath = true;
    } else {
      out.values[i] = PageNumber(args.Get(i));
    }
  }
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// A page list of the 16-bit host form; false when a page is past 65535.
bool BuildPageList(int first, int last, PDE_PageIndexList& list) {
  if (first < 0 || last > 0xFFFF)
    return false;
  for (int i = first; i <= last; ++i)
    list.Add(static_cast<WORD>(i));
  return true;
}

// The character value of one code: the first UTF-16 unit of its text.
FX_WCHAR CharValue(CPDF_Font* pFont, DWORD code) {
  const CFX_WideString text = pFont->UnicodeFromCharCode(code);
  return text.IsEmpty() ? 0 : text[0];
}

bool IsStripped(FX_WCHAR c) { return (c >= 0x09 && c <= 0x0D) || c == u' '; }

// The word counter as it stands after a character of the given value: a
// space closes the open word, a character from U+2900 up is a word of its
// own, any other opens a word when none is open.
void StepWords(FX_WCHAR c, int& counter, bool& bOpen) {
  if (c == u' ') {
    bOpen = false;
  } else if (c >= 0x2900) {
    ++counter;
    bOpen = false;
  } else if (!bOpen) {
    ++counter;
    bOpen = true;
  }
}

}  // namespace

int Document::CountTextObjectWords(CPDF_TextObject* pText) {
  CPDF_Font* pFont = pText->GetFont();
  if (!pFont)
    return 0;
  int count = 0;
  bool bOpen = false;
  for (DWORD code : pText->GetCharCodes()) {
    if (code != PDF_TEXT_KERNING)
      StepWords(CharValue(pFont, code), count, bOpen);
  }
  return count;
}

CFX_WideString Document::GetTextObjectWord(CPDF_TextObject* pText, int index) {
  CFX_WideString word;
  CPDF_Font* pFont = pText->GetFont();
  if (!pFont)
    return word;
  int counter = -1;
  bool bOpen = false;
  for (DWORD code : pText->GetCharCodes()) {
    if (code == PDF_TEXT_KERNING)
      continue;
    const FX_WCHAR c = CharValue(pFont, code);
    StepWords(c, counter, bOpen);
    if (counter == index)
      word += c;
  }
  return word;
}

bool Document::PageOperationAllowed(bool bExtract) const {
  if (!m_pDocument || IsDynamicXFA())
    return false;
  return bExtract ? m_pDocument->IsAllowed(16) != 0 : (m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(1024));
}

bool Document::deletePages(JSCallArguments& args, CFX_WideString&) {
  if (!PageOperationAllowed(false))
    return false;
  static const char* const kNames[4] = {"nStart", "nEnd", nullptr, nullptr};
  PageArgs a{{0, 0, 0, 0}, CFX_WideString()};
  ReadPageArgs(args, kNames, -1, a);
  const int count = m_pDocument->GetPageCount();
  const int start = Clamp(a.values[0], 0, count - 1);
  const int end = std::max(start, Clamp(a.values[1], 0, count - 1));
  if (end - start + 1 >= count)
    return false;
  return m_pDocument->DeletePageRange(start, end - start + 1) != 0;
}

bool Document::extractPages(JSCallArguments& args, CFX_WideString&) {
  if (!PageOperationAllowed(true))
    return false;
  const int count = m_pDocument->GetPageCount();
  static const char* const kNames[4] = {"nStart", "nEnd", "cPath", nullptr};
  PageArgs a{{0, count - 1, 0, 0}, CFX_WideString()};
  ReadPageArgs(args, kNames, 2, a);
  const int start = Clamp(a.values[0], 0, count - 1);
  const int end = std::max(start, Clamp(a.values[1], 0, count - 1));
  PDE_PageIndexList list;
  if (!BuildPageList(start, end, list))
    return false;
  // A script's path is a POSIX path here: only white space is trimmed.
  CFX_WideString path = a.bHasPath ? ScriptFilePath(a.path) : CFX_WideString();
  // A path of blanks names no file: the write fails, which is the
  // script's error as below, and nothing is opened.
  if (a.bHasPath && path.IsEmpty())
    return false;
  if (!path.IsEmpty() && !CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kWriteFile, path)) {
    args.Return().SetNull();
    return true;
  }
  auto pNew = std::make_unique<CPDF_Document>();
  pNew->CreateNewDoc();
  if (!m_pDocument->ExtractPage(list, pNew.get()))
    return false;
  IPDE_App* pApp = m_pDocument->GetApp();
  if (path.IsEmpty()) {
    IPDE_PEDocument* pOpened = pApp ? pApp->OpenEngineDocument(pNew.release(), u"temp.pdf") : nullptr;
    if (!pOpened)
      return false;
    Document* pObject = JSNewOwnedObject<CJS_Document, Document>(GetRuntime(), this, "Document", args.Return());
    if (!pObject)
      return false;
    pObject->AttachDoc(pOpened);
    return true;
  }
  // Written through a temporary file beside the target: a failed write
  // leaves no half file and is the script's error (reporting it as done
  // would lose the extracted pages without a word), and nothing is opened.
  CPDF_Creator creator(pNew.get());
  if (!creator.Create(path.UTF8Encode().c_str()))
    return false;
  pNew.reset();
  if (pApp)
    pApp->OpenFile(path, 0, 1, CFX_WideString(), 1);
  args.Return().SetNull();
  return true;
}

bool Document::insertPages(JSCallArguments& args, CFX_WideString&) {
  if (!PageOperationAllowed(false))
    return false;
  static const char* const kNames[4] = {"nPage", "cPath", "nStart", "nEnd"};
  PageArgs a{{0, 0, 0, 0}, CFX_WideString()};
  ReadPageArgs(args, kNames, 1, a);
  const int count = m_pDocument->GetPageCount();
  // In a wide sum: nPage at the integer limit appends instead of wrapping.
  const long long after = static_cast<long long>(a.values[0]) + 1;
  const int position = static_cast<int>(std::max(0LL, std::min(after, static_cast<long long>(count))));
  if (a.path.IsEmpty())
    return false;
  const CFX_WideString path = ScriptFilePath(a.path);
  if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kImportFile, path))
    return true;
  CPDF_Parser parser;
  if (parser.StartParse(path.UTF8Encode().c_str()) != 0 || !parser.GetDocument())
    return false;
  const int m = parser.GetDocument()->GetPageCount();
  const int start = Clamp(a.values[2], 0, m - 1);
  const int end = std::max(start, Clamp(a.values[3], 0, m - 1));
  PDE_InsertPagesRequest request;
  request.nPosition = position;
  request.pSource = parser.GetDocument();
  request.bAsk = 1;
  if (!BuildPageList(start, end, request.pages))
    return false;
  // The host's answer is not the script's: a merge the user cancels is no
  // error.
  m_pDocument->InsertPagesFromFile(request);
  return true;
}

bool Document::replacePages(JSCallArguments& args, CFX_WideString&) {
  if (!PageOperationAllowed(false))
    return false;
  static const char* const kNames[4] = {"nPage", "cPath", "nStart", "nEnd"};
  PageArgs a{{0, 0, -1, -1}, CFX_WideString()};
  ReadPageArgs(args, kNames, 1, a);
  const int count = m_pDocument->GetPageCount();
  const int page = Clamp(a.values[0], 0, count - 1);
  if (a.path.IsEmpty())
    return false;
  const CFX_WideString path = ScriptFilePath(a.path);
  if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kImportFile, path))
    return true;
  CPDF_Parser parser;
  if (parser.StartParse(path.UTF8Encode().c_str()) != 0 || !parser.GetDocument())
    return false;
  const int m = parser.GetDocument()->GetPageCount();
  int start = a.values[2], end = a.values[3];
  if (start < 0) {
    if (end < 0)
      end = m - 1;
    start = 0;
  } else if (end < 0) {
    end = start;
  } else {
    start = std::min(start, m - 1);
    end = std::max(start, std::min(end, m - 1));
  }
  PDE_ReplacePagesRequest request;
  request.nFirstTarget = page;
  request.pSource = parser.GetDocument();
  if (!BuildPageList(start, end, request.pages))
    return false;
  m_pDocument->ReplacePages(request);
  return true;
}

bool Document::getPageRotation(JSCallArguments& args, CFX_WideString&) {
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  const int page = args.GetLength() > 0 ? PageNumber(args.Get(0)) : 0;
  if (!pPDFDoc || page < 0 || page >= pPDFDoc->GetPageCount())
    return false;
  CPDF_Dictionary* pPageDict = pPDFDoc->GetPage(page);
  if (!pPageDict)
    return false;
  CPDF_Page pdfPage;
  pdfPage.Load(pPDFDoc, pPageDict, FALSE);
  CPDF_Object* pRotate = pdfPage.GetPageAttr("Rotate");
  args.Return().SetInt(pRotate ? pRotate->GetInteger() : 0);
  return true;
}

bool Document::VisitPageTextObjects(int nPage, const std::function<bool(CPDF_TextObject*)>& visit) {
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  if (!pPDFDoc || nPage < 0 || nPage >= pPDFDoc->GetPageCount())
    return false;
  CPDF_Dictionary* pPageDict = pPDFDoc->GetPage(nPage);
  if (!pPageDict)
    return false;
  // Read anew on every call: what a page shows can change in ways no
  // version number tells (a font or an XObject of its resources).
  CPDF_Page page;
  page.Load(pPDFDoc, pPageDict, FALSE);
  page.ParseContent();
  FX_POSITION pos = page.GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* pObject = page.GetNextObject(pos);
    if (pObject && pObject->GetType() == PDFPAGE_TEXT && !visit(static_cast<CPDF_TextObject*>(pObject)))
      break;
  }
  return true;
}

bool Document::getPageNumWords(JSCallArguments& args, CFX_WideString&) {
  if (!m_pDocument || !m_pDocument->IsAllowed(512))
    return false;
  int count = 0;
  if (!VisitPageTextObjects(args.GetLength() > 0 ? PageNumber(args.Get(0)) : 0, [&](CPDF_TextObject* pText) {
        count += CountTextObjectWords(pText);
        return true;
      }))
    return false;
  args.Return().SetInt(count);
  return true;
}

bool Document::getPageNthWord(JSCallArguments& args, CFX_WideString&) {
  if (!m_pDocument || !m_pDocument->IsAllowed(512))
    return false;
  const int argc = args.GetLength();
  const int index = argc > 1 ? PageNumber(args.Get(1)) : 0;
  const bool bStrip = argc > 2 ? args.Get(2).ToBool() : true;
  CFX_WideString word;
  // Words before the object looked at, in a wide count: an index near the
  // integer limit must not wrap.
  long long passed = 0;
  if (!VisitPageTextObjects(argc > 0 ? PageNumber(args.Get(0)) : 0, [&](CPDF_TextObject* pText) {
        const long long total = passed + CountTextObjectWords(pText);
        if (index < total) {
          word = GetTextObjectWord(pText, static_cast<int>(index - passed));
          return false;
        }
        passed = total;
        return true;
      }))
    return false;
  if (bStrip) {
    FX_STRSIZE start = 0, end = word.GetLength();
    while (start < end && IsStripped(word[start]))
      ++start;
    while (end > start && IsStripped(word[end - 1]))
      --end;
    word = word.Mid(start, end - start);
  }
  args.Return().SetWideString(word);
  return true;
}

// ---------------------------------------------------------------------------
// Icons

bool Document::icons(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  if (!m_pIconTree) {
    vp.SetNull();
    return true;
  }
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Object> object = v8::Object::New(isolate);
  for (int i = 0; i < m_pIconTree->GetCount(); ++i) {
    const IconElement* pElement = m_pIconTree->GetAt(i);
    CJS_Value value(isolate);
    Icon* pIcon = JSNewOwnedObject<CJS_Icon, Icon>(GetRuntime(), this, "Icon", value);
    if (!pIcon)
      return false;
    pIcon->SetStream(pElement->pStream);
    pIcon->SetName(pElement->name);
    object->Set(Current(isolate), i, value.ToV8()).Check();
  }
  vp.Set(object);
  return true;
}

bool Document::addIcon(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 2)
    return false;
  // The class's own Icon object has no stream and draws nothing.
  Icon* pIcon = IconOfValue(args.Get(1));
  if (!pIcon || !pIcon->GetStream())
    return false;
  if (!m_pIconTree)
    m_pIconTree = std::make_unique<IconTree>();
  m_pIconTree->Append({args.Get(0).ToWideString(), pIcon->GetStream()});
  return true;
}

bool Document::removeIcon(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1 || !m_pIconTree)
    return false;
  m_pIconTree->RemoveByName(args.Get(0).ToWideString());
  return true;
}

bool Document::getIcon(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1 || !m_pIconTree)
    return false;
  const CFX_WideString name = args.Get(0).ToWideString();
  const IconElement* pFound = nullptr;
  for (int i = 0; i < m_pIconTree->GetCount() && !pFound; ++i) {
    if (m_pIconTree->GetAt(i)->name == name)
      pFound = m_pIconTree->GetAt(i);
  }
  if (!pFound)
    return false;
  Icon* pIcon = JSNewOwnedObject<CJS_Icon, Icon>(GetRuntime(), this, "Icon", args.Return());
  if (!pIcon)
    return false;
  pIcon->SetName(name);
  pIcon->SetStream(pFound->pStream);
  return true;
}

bool Document::createIcon(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 3)
    return true;
  const CFX_ByteString content = args.Get(0).ToUTF8();
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  if (content.IsEmpty() || !pPDFDoc)
    return true;
  int width = args.Get(1).ToInt(), height = args.Get(2).ToInt();
  if (width <= 0)
    width = 200;
  if (height <= 0)
    height = 200;
  Icon* pIcon = JSNewOwnedObject<CJS_Icon, Icon>(GetRuntime(), this, "Icon", args.Return());
  if (!pIcon)
    return true;
  auto* pDict = new CPDF_Dictionary;
  auto* pBBox = new CPDF_Array;
  pBBox->AddInteger(0);
  pBBox->AddInteger(0);
  pBBox->AddInteger(width);
  pBBox->AddInteger(height);
  pDict->SetAt("BBox", pBBox);
  pDict->SetAtName("Subtype", "Form");
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtInteger("FormType", 1);
  auto* pStream = new CPDF_Stream(pDict);
  pStream->SetData(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength());
  pPDFDoc->AddIndirectObject(pStream);
  pIcon->SetStream(pStream);
  m_pDocument->SetModified();
  return true;
}

// ---------------------------------------------------------------------------
// Links and bookmarks

bool Document::addLink(JSCallArguments& args, CFX_WideString&) {
  if (IsDynamicXFA() || !m_pDocument || !(m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32)))
    return false;
  if (args.GetLength() != 2 || !args.Get(0).IsNumber() || !args.Get(1).IsObject())
    return false;
  IPDE_PEPage* pPage = m_pDocument->GetPage(args.Get(0).ToInt());
  if (!pPage)
    return false;
  v8::Isolate* isolate = args.GetIsolate();
  float v[4];
  for (int i = 0; i < 4; ++i) {
    v8::Local<v8::Value> element;
    v[i] = args.Get(1).ToV8().As<v8::Object>()->Get(Current(isolate), i).ToLocal(&element)
               ? CJS_Value(isolate, element).ToFloat()
               : 0.0f;
  }
  // [left, top, right, bottom] as given; the rectangle keeps its order.
  CFX_FloatRect rect;
  rect.left = v[0];
  rect.top = v[1];
  rect.right = v[2];
  rect.bottom = v[3];
  CReader_Annot* pAnnot = pPage->CreateAnnot("Link", rect);
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  if (!pDict)
    return false;
  if (pDict->KeyExist("BS")) {
    CPDF_Dictionary* pBS = pDict->GetDict("BS");
    if (!pBS)
      return false;
    pBS->SetAtInteger("W", 0);
  } else {
    auto* pBS = new CPDF_Dictionary;
    pBS->SetAtInteger("W", 0);
    pBS->SetAtName("S", "S");
    pBS->SetAtName("Type", "Border");
    pDict->SetAt("BS", pBS);
  }
  auto* pC = new CPDF_Array;
  for (int i = 0; i < 3; ++i)
    pC->AddInteger(0);
  pDict->SetAt("C", pC);
  pAnnot->ResetAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  Link* pLink = JSNewOwnedObject<CJS_Link, Link>(GetRuntime(), this, "Link", args.Return());
  if (!pLink)
    return false;
  pLink->SetAnnot(m_pDocument, pDict);
  return true;
}

bool Document::bookmarkRoot(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  return NewBookmarkObject(this, nullptr, vp) != nullptr;
}

// ---------------------------------------------------------------------------
// Data objects: no member puts entries into the table; createDataObject
// writes a file of the current folder after the user's word.

bool Document::createDataObject(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled())
    return true;
  const CFX_WideString name = args.GetLength() > 0 ? args.Get(0).ToWideString() : CFX_WideString();
  const CFX_ByteString value = args.GetLength() > 1 ? args.Get(1).ToUTF8() : CFX_ByteString();
  if (name.IsEmpty() || name == u"." || name == u".." || name.Find(u'/') >= 0 || name.Find(u'\\') >= 0 ||
      name.Find(u':') >= 0)
    return false;
  char cwd[4096];
  if (!getcwd(cwd, sizeof(cwd)))
    return false;
  const CFX_WideString path = CFX_WideString::FromUTF8(cwd) + u"/" + name;
  if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kWriteFile, path))
    return true;
  const std::string file = path.UTF8Encode().c_str();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
      return false;
    out.write(value.c_str(), value.GetLength());
    if (!out)
      return false;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? !back.empty() : false;
}

bool Document::getDataObject(JSCallArguments&, CFX_WideString&) { return true; }

bool Document::removeDataObject(JSCallArguments&, CFX_WideString&) {
  CheckJSEnabled();
  return true;
}

bool Document::importDataObject(JSCallArguments&, CFX_WideString&) {
  return m_pDocument && (m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32) || m_pDocument->IsAllowed(256));
}
