/*
 * Answers a script's reads, writes and calls on a document by passing them to the viewer's
 * document, view, form and PDF layers. Scripts come in through the property and method tables,
 * whose thunks lead to the member of the same name; a property member serves both directions, told
 * apart by bPut, and returns false to refuse. Where a script itself names a file, mail or web
 * target, CJS_SecurityGate is asked before the work starts, and a refusal ends the call quietly
 * with true. Between calls the object keeps queued field changes in m_DelayData, one script object
 * per field name in m_FieldCache, and the base URL that the URL property prefers over the file
 * path.
 */
#include "js/document/CJS_Document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FieldCreationService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_ServiceBase.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "js/form/CJS_XFAField.h"
#include "js/media/CJS_Media.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

namespace {

// One thunk fills both the read and the write slot, since the member learns from bPut which of the
// two is meant. The script name is the member's own name turned into text, so renaming a member
// renames it for scripts too.
#define PROP(n) {#n, &JSPropertyThunkOf<Document, &Document::n>, &JSPropertyThunkOf<Document, &Document::n>}
const JSPropertyEntry kProperties[] = {
    PROP(ADBE),          PROP(author),         PROP(baseURL),    PROP(bookmarkRoot),
    PROP(calculate),     PROP(Collab),         PROP(creationDate), PROP(creator),
    PROP(delay),         PROP(dirty),          PROP(documentFileName), PROP(external),
    PROP(filesize),      PROP(icons),          PROP(info),       PROP(keywords),
    PROP(layout),        PROP(media),          PROP(modDate),    PROP(mouseX),
    PROP(mouseY),        PROP(numFields),      PROP(numPages),   PROP(pageNum),
    PROP(pageWindowRect), PROP(path),          PROP(producer),   PROP(securityHandler),
    PROP(subject),       PROP(title),          PROP(zoom),       PROP(zoomType),
    PROP(dynamicXFAForm), PROP(URL),           PROP(dataObjects), {nullptr, nullptr, nullptr},
};
#undef PROP

#undef METHOD  // Qt's (qobjectdefs.h); nothing here connects by method name
#define METHOD(n) {#n, &JSMethodThunkOf<Document, &Document::n>}
#define LATER(n) {#n, &JSMethodThunkOf<Document, &Document::LaterMethod>}
const JSMethodEntry kMethods[] = {
    METHOD(addAnnot), METHOD(addField), METHOD(addLink), METHOD(addIcon),
    METHOD(calculateNow), METHOD(closeDoc), METHOD(createDataObject), METHOD(createIcon),
    METHOD(deletePages), METHOD(exportAsText), METHOD(exportAsFDF), METHOD(exportAsXFDF),
    METHOD(extractPages), METHOD(exportDataObject), METHOD(getAnnot), METHOD(getAnnots),
    METHOD(getAnnot3D), METHOD(getAnnots3D), METHOD(getField), METHOD(getIcon),
    METHOD(getLinks), METHOD(getNthFieldName), METHOD(getOCGs), METHOD(getPageBox),
    METHOD(getPageNthWord), METHOD(getPageNthWordQuads), METHOD(getPageNumWords), METHOD(getPageRotation),
    METHOD(getPageTransition), METHOD(getPrintParams), METHOD(getURL), METHOD(getDataObject),
    METHOD(gotoNamedDest), METHOD(importAnFDF), METHOD(importAnXFDF), METHOD(importDataObject),
    METHOD(importTextData), METHOD(insertPages), METHOD(mailDoc), METHOD(mailForm),
    METHOD(print), METHOD(removeField), METHOD(removeDataObject), METHOD(replacePages),
    METHOD(resetForm), METHOD(removeIcon), METHOD(saveAs), METHOD(submitForm),
    METHOD(spawnPageFromTemplate), METHOD(scroll), {nullptr, nullptr},
};
#undef METHOD
#undef LATER

// The closing null row is part of the array but not of the count, hence the minus one here and for
// the methods.
constexpr int kPropertyCount = static_cast<int>(sizeof(kProperties) / sizeof(kProperties[0])) - 1;
constexpr int kMethodCount = static_cast<int>(sizeof(kMethods) / sizeof(kMethods[0])) - 1;
// Adding or dropping a row breaks the build until the number here is changed with it, so a row
// cannot get lost unnoticed.
static_assert(kPropertyCount == 35);
static_assert(kMethodCount == 50);

#define INFOPROP(n) {#n, &JSPropertyThunkOf<Info, &Info::n>, &JSPropertyThunkOf<Info, &Info::n>}
const JSPropertyEntry kInfoProperties[] = {
    INFOPROP(Title),    INFOPROP(Author),       INFOPROP(Subject), INFOPROP(Keywords), INFOPROP(Creator),
    INFOPROP(Producer), INFOPROP(CreationDate), INFOPROP(ModDate), INFOPROP(Trapped),  {nullptr, nullptr, nullptr},
};
#undef INFOPROP

v8::Local<v8::Context> Current(v8::Isolate* isolate) { return isolate->GetCurrentContext(); }

// The length of an array-like value, or 0 when there is nothing to walk: a value that is not an
// object (a plain string too), a failing read, or a length that is no 32-bit integer. A negative
// length also counts 0, so callers can loop without checks of their own.
int LengthOf(const CJS_Value& value) {
  if (!value.IsObject())
    return 0;
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> length;
  if (!value.ToV8().As<v8::Object>()->Get(Current(isolate), jsbinding::NewString(isolate, "length")).ToLocal(&length) ||
      !length->IsInt32())
    return 0;
  return std::max(0, length.As<v8::Int32>()->Value());
}

// Undefined stands for an element that cannot be read, so a loop over a script's list needs no
// error path.
CJS_Value ElementOf(const CJS_Value& value, int index) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> element;
  if (!value.IsObject() || !value.ToV8().As<v8::Object>()->Get(Current(isolate), index).ToLocal(&element))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, element);
}

// A property of a plain object; empty when absent.
CJS_Value PropertyOf(const CJS_Value& object, const char* key) {
  v8::Isolate* isolate = object.GetIsolate();
  v8::Local<v8::Value> value;
  if (!object.IsObject() ||
      !object.ToV8().As<v8::Object>()->Get(Current(isolate), jsbinding::NewString(isolate, key)).ToLocal(&value))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, value);
}

// Empty when there is no document, which callers treat like a document without a file.
CFX_WideString FullPath(IPDE_PEDocument* pDoc) {
  CFX_WideString path;
  if (pDoc)
    pDoc->GetFilePath(path, 1, 1);
  return path;
}

// Writes ppView even when the result is null. Callers use that to tell a document without a view
// from a view that has no current page view, as pageNum does.
IPDE_PageView* CurrentPageView(IPDE_PEDocument* pDoc, IPDE_DocView** ppView = nullptr) {
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (ppView)
    *ppView = pView;
  return pView ? pView->GetCurrentPageView() : nullptr;
}

bool IsWhiteSpace(FX_WCHAR c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

// Text of nothing but white space comes out empty: the first loop runs start up to end, and the
// second then has nothing left to do.
CFX_WideString Trimmed(const CFX_WideString& text) {
  FX_STRSIZE start = 0, end = text.GetLength();
  while (start < end && IsWhiteSpace(text[start]))
    ++start;
  while (end > start && IsWhiteSpace(text[end - 1]))
    --end;
  return text.Mid(start, end - start);
}

// The file dialog of the FDF members: the chosen path, empty on cancel.
CFX_WideString AskForFDFPath(bool bSave) {
  // Without a modal service the result is the same empty path as on cancel, so callers have one
  // case to handle.
  platform::IModalService* pModal = platform::GetModalService();
  if (!pModal)
    return CFX_WideString();
  platform::FileDialogOptions options;
  options.defaultExt = u"FDF";
  options.filter = u"FDF Files (*.FDF)|*.FDF|";
  if (bSave) {
    CFX_WideString file;
    int index = 1;
    return pModal->GetSaveFileName(nullptr, options, &file, &index) ? file : CFX_WideString();
  }
  // The open dialog hands back a list; only its first entry is used.
  std::vector<CFX_WideString> files;
  int index = 1;
  if (!pModal->GetOpenFileName(nullptr, options, &files, &index) || files.empty())
    return CFX_WideString();
  return files[0];
}

// The recipient a "mailto:" target names (what the mail is asked for).
CFX_WideString MailRecipient(const CFX_WideString& url) {
  // The query part goes first, then the scheme in any letter case: "MailTo:Name?subject=Hi"
  // becomes "MailTo:Name" and then "Name". Text without the scheme comes back as it is up to the
  // question mark.
  CFX_WideString part = url;
  const FX_STRSIZE question = part.Find(u'?');
  if (question >= 0)
    part = part.Left(question);
  CFX_WideString lower = part.Left(7);
  lower.MakeLower();
  return lower == u"mailto:" ? part.Mid(7) : part;
}

// Leading white space and letter case do not hide the scheme. submitForm picks the kind of consent
// by this answer.
bool IsMailTarget(const CFX_WideString& url) {
  CFX_WideString head = Trimmed(url).Left(7);
  head.MakeLower();
  return head == u"mailto:";
}

}  // namespace

// ---------------------------------------------------------------------------
// Paths

CFX_WideString FilePathToPdfPath(const CFX_WideString& path) {
  // Drops each colon and turns backslashes into slashes behind one added slash: "C:\docs\a.pdf"
  // becomes "/C/docs/a.pdf". A path that already starts with a slash would get a second one, which
  // is why SysPathToPDFPath returns such paths before coming here.
  CFX_WideString result = u"/";
  for (FX_STRSIZE i = 0; i < path.GetLength(); ++i) {
    if (path[i] == u':')
      continue;
    result += path[i] == u'\\' ? u'/' : path[i];
  }
  return result;
}

// The way back for drive paths: "/C/docs/a.pdf" becomes "C:\docs\a.pdf". The form must be slash,
// one ASCII letter, slash; "/docs/a.pdf" has no slash in third place and comes back merely
// trimmed, as does the too short "/C".
CFX_WideString PdfPathToFilePath(const CFX_WideString& path) {
  CFX_WideString text = Trimmed(path);
  const bool bDrive = text.GetLength() >= 3 && text[0] == u'/' && text[2] == u'/' &&
                      ((text[1] >= u'a' && text[1] <= u'z') || (text[1] >= u'A' && text[1] <= u'Z'));
  if (!bDrive)
    return text;
  CFX_WideString result;
  result += text[1];
  result += u':';
  // Starts at the slash behind the drive letter, so that slash becomes the backslash that follows
  // the colon.
  for (FX_STRSIZE i = 2; i < text.GetLength(); ++i)
    result += text[i] == u'/' ? u'\\' : text[i];
  return result;
}

// A path from the root is already in the form scripts see and stays untouched; anything else takes
// the drive conversion, so "a.pdf" becomes "/a.pdf".
CFX_WideString SysPathToPDFPath(const CFX_WideString& path) {
  if (!path.IsEmpty() && path[0] == u'/')
    return path;
  return FilePathToPdfPath(path);
}

// Only trims: slashes and drive letters are left as the script wrote them.
CFX_WideString PDFPathToSysPath(const CFX_WideString& path) { return Trimmed(path); }

// Makes one absolute path of what a script passed, so that the consent question and the file
// access work on the same text. With the working folder /home/u, "a/./x/../b.fdf" becomes
// "/home/u/a/b.fdf". Blank input stays empty, and if the working folder cannot be had the trimmed
// text is returned unresolved.
CFX_WideString ScriptFilePath(const CFX_WideString& path) {
  const CFX_WideString trimmed = PDFPathToSysPath(path);
  if (trimmed.IsEmpty())
    return trimmed;
  std::string text = trimmed.UTF8Encode().c_str();
  if (text[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof(cwd)))
      return trimmed;
    text = std::string(cwd) + "/" + text;
  }
  // Empty and "." parts go, ".." takes the part before it away.
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is "less or equal" so that a text ending in a slash gets one last, empty part. After
  // the last part start is size plus one and the loop ends: for "/a/b" it takes 0, 1, 3 and then
  // 5.
  while (start <= text.size()) {
    const size_t slash = std::min(text.find('/', start), text.size());
    const std::string part = text.substr(start, slash - start);
    // A ".." with nothing before it is dropped, so the path cannot climb above the root.
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  if (parts.empty())
    return u"/";
  // The folder as the file system finds it (through its links), when it is
  // there: the file the question names is the file the member uses.
  std::string folder;
  // The last part is left out because the file may not exist yet when it is about to be written,
  // and realpath fails on a path that is not there.
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    folder += "/" + parts[i];
  // With a null buffer realpath allocates its result, which is why it is freed here. When it
  // fails, for instance because the folder does not exist, the folder stays as put together from
  // the parts.
  if (char* real = ::realpath(folder.empty() ? "/" : folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
    // The root becomes empty because the return adds its own slash; otherwise the result would
    // start with two.
    if (folder == "/")
      folder.clear();
  }
  return CFX_WideString::FromUTF8((folder + "/" + parts.back()).c_str());
}

// ---------------------------------------------------------------------------
// Information

bool DocInfoEntry(IPDE_PEDocument* pDoc, const char* key, CJS_Value& vp, bool bPut) {
  // Every link from the document to its information dictionary may be missing; then both reading
  // and writing are refused.
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pInfo = pPDFDoc ? pPDFDoc->GetInfo() : nullptr;
  if (!pInfo)
    return false;
  if (!bPut) {
    vp.SetWideString(pInfo->GetUnicodeText(key));
    return true;
  }
  // Only writing needs the permission; reading has already returned above.
  if (!pDoc->IsAllowed(8))
    return false;
  // The new text goes straight into the dictionary, and the document is marked modified only after
  // that, so a refused write leaves it unmarked.
  pInfo->SetAtString(key, vp.ToWideString());
  pDoc->SetModified();
  return true;
}

void CJS_DocInfoList::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kInfoProperties;
  // The rows before the closing null row. No assertion guards this number, so it has to follow the
  // table by hand.
  count = 9;
}

// The class has properties only; a null table goes with a count of zero.
void CJS_DocInfoList::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

// The definition is built on the first call and lives until the program ends. DefineClass is
// handed its address, so it must remain one object and not become a temporary.
const JSClassDefinition& CJS_DocInfoList::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Info", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_DocInfoList::Init(CJS_Runtime* pRuntime) {
  pRuntime->GetEngine()->DefineClass(&GetClass());
  return 1;
}

// These members reach the same dictionary entries as the Document properties author, subject,
// creator and so on, so a change made through one is read back through the other.
bool Info::Author(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Author", vp, bPut); }
bool Info::Subject(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Subject", vp, bPut); }
bool Info::Creator(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Creator", vp, bPut); }
bool Info::Producer(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DocInfoEntry(m_pDocument, "Producer", vp, bPut);
}
bool Info::CreationDate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DocInfoEntry(m_pDocument, "CreationDate", vp, bPut);
}
bool Info::ModDate(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "ModDate", vp, bPut); }

// ---------------------------------------------------------------------------
// Document

void CJS_Document::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  count = kPropertyCount;
}

void CJS_Document::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = kMethodCount;
}

// As with the information class, a single static object: its address is what goes to the engine
// when the class is defined.
const JSClassDefinition& CJS_Document::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Document", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Document::Init(CJS_Runtime* pRuntime) {
  pRuntime->GetEngine()->DefineClass(&GetClass());
  return 1;
}

Document::~Document() {
  // Pending changes go unapplied; the cached script values before the
  // objects they stand for.
  m_DelayData.clear();
  m_FieldCache.clear();
}

// Null when no document is set; callers have to test the result.
CPDF_Document* Document::GetPDFDocument() const {
  return m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
}

// Many members branch on this: most property and form members then refuse, getField answers null,
// and zooming takes another road. Without a document the answer is false, so such members still
// need their own null test.
bool Document::IsDynamicXFA() const { return m_pDocument && m_pDocument->GetDocumentKind() == 1; }

// Applies the queued changes of one field and control index, in the order they were queued, and
// leaves the rest waiting. Both name and index must match exactly. It does not look at m_bDelay,
// so it works while delaying is still on.
void Document::FlushFieldChanges(const CFX_WideString& name, int nControlIndex) {
  std::vector<DelayedFieldChange> pending;
  std::vector<DelayedFieldChange> kept;
  for (DelayedFieldChange& change : m_DelayData) {
    if (change.sFieldName == name && change.nControlIndex == nControlIndex)
      pending.push_back(std::move(change));
    else
      kept.push_back(std::move(change));
  }
  // The queue is put back before anything is applied. A change queued while applying then lands in
  // m_DelayData, and the loop runs over a list that nobody else touches.
  m_DelayData = std::move(kept);
  for (const DelayedFieldChange& change : pending)
    Field::ApplyPostponedChange(m_pDocument, change);
}

// -- properties --------------------------------------------------------------

bool Document::ADBE(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // Reads give null; a write is accepted and has no effect.
  if (!bPut)
    vp.SetNull();
  return true;
}

// The information properties differ only in the key they pass on; null checks, permission and the
// modified mark are all in DocInfoEntry.
bool Document::author(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Author", vp, bPut); }
bool Document::creationDate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DocInfoEntry(m_pDocument, "CreationDate", vp, bPut);
}
bool Document::creator(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Creator", vp, bPut); }
bool Document::keywords(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DocInfoEntry(m_pDocument, "Keywords", vp, bPut);
}
bool Document::modDate(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "ModDate", vp, bPut); }
bool Document::producer(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DocInfoEntry(m_pDocument, "Producer", vp, bPut);
}
bool Document::subject(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Subject", vp, bPut); }
bool Document::title(CJS_Value& vp, CFX_WideString&, bool bPut) { return DocInfoEntry(m_pDocument, "Title", vp, bPut); }

// Kept in this object alone: writing it does not touch the PDF or mark it modified. A text that is
// not empty takes over the answer of the URL property.
bool Document::baseURL(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_BaseURL = vp.ToWideString();
  else
    vp.SetWideString(m_BaseURL);
  return true;
}

// Switches calculation for the form handler of the whole document, so the setting outlasts the
// script that made it.
bool Document::calculate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (IsDynamicXFA())
    return false;
  CReader_InterForm* pForm = m_pDocument ? m_pDocument->GetFormHandler() : nullptr;
  if (!pForm)
    return false;
  if (bPut)
    pForm->SetCalculateEnabled(vp.ToBool() ? 1 : 0);
  else
    vp.SetBool(pForm->IsCalculateEnabled() != 0);
  return true;
}

// Hands out the runtime's named object, the same one for each document; a write is treated like a
// read.
bool Document::Collab(CJS_Value& vp, CFX_WideString&, bool) {
  CJS_Runtime* pRuntime = GetRuntime();
  CJS_ValueHolder holder(pRuntime->GetIsolate());
  if (!pRuntime->HasOwnNamedObject("Collab") || !pRuntime->GetNamedObject("Collab", holder))
    return false;
  vp.Set(holder.Get());
  return true;
}

// The named object belongs to the runtime and is shared, so each access points it at this document
// before handing it out. If the name is not there or does not hold an object of the expected
// class, the property fails.
bool Document::media(CJS_Value& vp, CFX_WideString&, bool) {
  CJS_Runtime* pRuntime = GetRuntime();
  CJS_ValueHolder holder(pRuntime->GetIsolate());
  if (!pRuntime->HasOwnNamedObject("doc_media") || !pRuntime->GetNamedObject("doc_media", holder))
    return false;
  // The media entry works on this document.
  auto* pWrapper = static_cast<CJS_Object*>(
      jsbinding::GetWrapper(pRuntime->GetIsolate(), holder.Get(), &CJS_doc_media::GetClass()));
  auto* pMedia = pWrapper ? static_cast<doc_media*>(pWrapper->GetEmbedObject()) : nullptr;
  if (!pMedia)
    return false;
  pMedia->SetDocument(m_pDocument);
  vp.Set(holder.Get());
  return true;
}

// While this is on, field changes can wait in m_DelayData. Setting false applies them in order;
// setting true, even when it was true before, throws away what had been waiting.
bool Document::delay(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (IsDynamicXFA())
    return false;
  if (!bPut) {
    vp.SetBool(m_bDelay);
    return true;
  }
  if (!m_pDocument || !m_pDocument->IsAllowed(8))
    return false;
  m_bDelay = vp.ToBool();
  // The queue is taken out and left empty before any change is applied, so applying cannot alter
  // the list being walked. The clear makes the emptiness certain, as a moved-from vector only
  // promises to be valid.
  std::vector<DelayedFieldChange> pending = std::move(m_DelayData);
  m_DelayData.clear();
  if (!m_bDelay) {
    for (const DelayedFieldChange& change : pending)
      Field::ApplyPostponedChange(m_pDocument, change);
  }
  return true;
}

// Writing false clears the modified mark without saving anything; the changes stay in the
// document.
bool Document::dirty(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!m_pDocument)
    return false;
  if (!bPut) {
    vp.SetBool(m_pDocument->IsModified() != 0);
  } else if (vp.ToBool()) {
    m_pDocument->SetModified();
  } else {
    m_pDocument->ClearModified();
  }
  return true;
}

bool Document::documentFileName(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  const CFX_WideString path = FullPath(m_pDocument);
  // Walks back to just behind the last separator of either kind: for "/tmp/a.pdf" i stops at 5 and
  // the rest is "a.pdf". A path with no separator leaves i at 0 and gives an empty name.
  FX_STRSIZE i = path.GetLength();
  while (i > 0 && path[i - 1] != u'\\' && path[i - 1] != u'/')
    --i;
  vp.SetWideString(i > 0 ? path.Mid(i) : CFX_WideString());
  return true;
}

bool Document::external(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetBool(false);
  return true;
}

bool Document::filesize(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  // The size is that of the file on disk, so unsaved changes do not count. No path or a failing
  // stat gives 0, not an error.
  const CFX_WideString path = FullPath(m_pDocument);
  struct stat info;
  // The size in 64 bits: files over 2 GiB stay positive.
  const double size = !path.IsEmpty() && ::stat(path.UTF8Encode().c_str(), &info) == 0
                          ? static_cast<double>(static_cast<long long>(info.st_size))
                          : 0.0;
  vp.SetDouble(size);
  return true;
}


bool Document::info(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return true;
  // Each read makes a new object; it keeps no texts of its own but goes to the document on every
  // access. A write to the property itself is ignored above, while writes to the object's entries
  // do work.
  Info* pInfo = JSNewOwnedObject<CJS_DocInfoList, Info>(GetRuntime(), this, "Info", vp);
  if (!pInfo)
    return false;
  pInfo->SetDocument(m_pDocument);
  return true;
}

bool Document::layout(CJS_Value& vp, CFX_WideString&, bool bPut) {
  IPDE_DocView* pView = m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
  if (!pView)
    return false;
  // The index is the display mode number, so the order matters: 2 is the two-page mode and 3 the
  // two-column one.
  static const FX_WCHAR* const kModes[] = {u"SinglePage", u"OneColumn", u"TwoPageLeft", u"TwoColumnLeft"};
  if (!bPut) {
    const int mode = pView->GetDisplayMode();
    if (mode >= 0 && mode <= 3)
      vp.SetWideString(kModes[mode]);
    return true;
  }
  // The views know no right-hand variants: "TwoColumnRight" sets mode 3, which reads back as
  // "TwoColumnLeft". An unknown name changes nothing and still counts as success.
  const CFX_WideString text = vp.ToWideString();
  if (text == u"SinglePage")
    pView->SetDisplayMode(0);
  else if (text == u"OneColumn")
    pView->SetDisplayMode(1);
  else if (text == u"TwoColumnLeft" || text == u"TwoColumnRight")
    pView->SetDisplayMode(3);
  else if (text == u"TwoPageLeft" || text == u"TwoPageRight")
    pView->SetDisplayMode(2);
  return true;
}

namespace {

// Takes the cursor from screen to view coordinates and from there to the page, in that order,
// since each step expects the result of the one before. It fails without a current page view or a
// cursor position.
bool MouseCoordinate(IPDE_PEDocument* pDoc, CJS_Value& vp, bool bPut, bool bX) {
  if (bPut)
    return false;
  IPDE_PageView* pPageView = CurrentPageView(pDoc);
  POINT point;
  if (!pPageView || !platform::GetCursorPos(&point))
    return false;
  int x = 0, y = 0;
  pPageView->ScreenToClient(point.x, point.y, x, y);
  float fx = 0, fy = 0;
  pPageView->DevicePointToPage(x, y, fx, fy);
  // The fraction is cut off towards zero: 12.9 gives 12 and -0.5 gives 0.
  vp.SetInt(static_cast<int>(bX ? fx : fy));
  return true;
}

}  // namespace

bool Document::mouseX(CJS_Value& vp, CFX_WideString&, bool bPut) { return MouseCoordinate(m_pDocument, vp, bPut, true); }
bool Document::mouseY(CJS_Value& vp, CFX_WideString&, bool bPut) { return MouseCoordinate(m_pDocument, vp, bPut, false); }

bool Document::numFields(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  CPDF_InterForm* pForm = Field::GetInterForm(m_pDocument);
  if (!pForm)
    return false;
  vp.SetInt(static_cast<int>(pForm->CountFields()));
  return true;
}

bool Document::numPages(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut || !m_pDocument)
    return false;
  vp.SetInt(m_pDocument->GetPageCount());
  return true;
}

bool Document::pageNum(CJS_Value& vp, CFX_WideString&, bool bPut) {
  IPDE_DocView* pView = nullptr;
  IPDE_PageView* pPageView = CurrentPageView(m_pDocument, &pView);
  // With no view there is nothing to read or turn; the call succeeds and vp stays as it came.
  if (!pView)
    return true;
  if (!bPut) {
    IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
    if (pPage)
      vp.SetInt(pPage->GetPageIndex());
    return true;
  }
  const int count = m_pDocument->GetPageCount();
  int page = vp.ToInt();
  // The upper bound comes first and the lower one second, so a document without pages ends at 0
  // and not at -1. With 10 pages, 25 goes to page 9 and -3 to page 0.
  if (page >= count)
    page = count - 1;
  if (page < 0)
    page = 0;
  pView->GotoPage(page);
  return true;
}

bool Document::pageWindowRect(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  IPDE_PageView* pPageView = CurrentPageView(m_pDocument);
  RECT rect;
  if (!pPageView || !platform::GetWindowRect(pPageView->GetWindowHandle(), &rect))
    return false;
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Array> array = v8::Array::New(isolate);
  // Scripts get the four numbers in this order: left, top, right, bottom.
  const long values[] = {rect.left, rect.top, rect.right, rect.bottom};
  for (int i = 0; i < 4; ++i)
    array->Set(Current(isolate), i, v8::Number::New(isolate, static_cast<double>(values[i]))).Check();
  vp.Set(array);
  return true;
}

bool Document::path(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetWideString(SysPathToPDFPath(FullPath(m_pDocument)));
  return true;
}

bool Document::securityHandler(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut || !m_pDocument)
    return false;
  CPDF_Parser* pParser = m_pDocument->GetParser();
  // Follows trailer, Encrypt and Filter; whichever link is missing leaves the filter empty, and
  // the script sees null, as for a document that is not encrypted.
  CPDF_Dictionary* pTrailer = pParser ? pParser->GetTrailer() : nullptr;
  CPDF_Dictionary* pEncrypt = pTrailer ? pTrailer->GetDict("Encrypt") : nullptr;
  const CFX_ByteString filter = pEncrypt ? pEncrypt->GetString("Filter") : CFX_ByteString();
  if (filter.IsEmpty())
    vp.SetNull();
  else
    vp.SetWideString(CFX_WideString::FromUTF8(filter.c_str()));
  return true;
}

// Scripts count in percent and the view in factors: writing 150 gives a scale of 1.5, and a factor
// of 1.5 reads as 150. Both directions work in whole percent, so fractions are lost.
bool Document::zoom(CJS_Value& vp, CFX_WideString&, bool bPut) {
  IPDE_DocView* pView = nullptr;
  IPDE_PageView* pPageView = CurrentPageView(m_pDocument, &pView);
  if (!pView || !pPageView)
    return true;
  if (!bPut) {
    vp.SetInt(static_cast<int>(pPageView->GetZoomScale() * 100.0));
    return true;
  }
  const float scale = static_cast<float>(vp.ToInt()) / 100.0f;
  if (IsDynamicXFA()) {
    pView->SetZoom(1, scale, -1, -1);
  } else {
    // The scale travels as the third parameter of a destination of type 1, behind two entries for
    // the position; the order of the three is fixed.
    CFX_ArrayTemplate<float> params;
    params.Add(-32768.0f);
    params.Add(-32768.0f);
    params.Add(scale);
    pPageView->GotoDest(1, &params);
  }
  return true;
}

bool Document::zoomType(CJS_Value& vp, CFX_WideString&, bool bPut) {
  IPDE_DocView* pView = nullptr;
  IPDE_PageView* pPageView = CurrentPageView(m_pDocument, &pView);
  if (!pView || !pPageView)
    return false;
  if (!bPut) {
    // The name comes from the fit type of the current destination. Types without a case, such as
    // the 7 that "FitVisibleWidth" sends, read as "NoVary".
    PDE_DestInfo dest;
    pPageView->GetCurrentDest(dest);
    const FX_WCHAR* name = u"NoVary";
    switch (dest.nFitType) {
      case 1: case 5: name = u"Preferred"; break;
      case 2: name = u"FitPage"; break;
      case 3: name = u"FitWidth"; break;
      case 4: name = u"FitHeight"; break;
      default: break;
    }
    vp.SetWideString(name);
    return true;
  }
  // One row per accepted name, with separate numbers for the two roads: SetZoom for a dynamic XFA
  // document, GotoDest for others. "FitWidth" is 4 on the first and 3 on the second, so the
  // columns must not be mixed up.
  struct Row {
    const char* name;
    int xfaMode;  // 0: nothing
    int fitType;  // 0: nothing
  };
  static const Row kRows[] = {
      {"NoVary", 0, 0},   {"FitPage", 3, 2},   {"FitWidth", 4, 3},    {"FitHeight", 5, 4},
      {"FitVisibleWidth", 7, 7}, {"Preferred", 6, 2}, {"ReflowWidth", 0, 0},
  };
  // The comparison is exact, letter case included. "NoVary" and "ReflowWidth" have 0 in both
  // columns: they are accepted and change nothing, whereas a name without a row makes the write
  // fail.
  const CFX_ByteString text = vp.ToUTF8();
  for (const Row& row : kRows) {
    if (text != row.name)
      continue;
    if (IsDynamicXFA()) {
      if (row.xfaMode)
        pView->SetZoom(row.xfaMode, 0, -1, -1);
    } else if (row.fitType) {
      pPageView->GotoDest(row.fitType, nullptr);
    }
    return true;
  }
  return false;
}

bool Document::dynamicXFAForm(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetBool(IsDynamicXFA());
  return true;
}

bool Document::URL(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  if (!m_BaseURL.IsEmpty())
    vp.SetWideString(m_BaseURL);
  else
    vp.SetWideString(CFX_WideString(u"file://") + SysPathToPDFPath(FullPath(m_pDocument)));
  return true;
}

bool Document::dataObjects(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // A new empty array on each read, so what a script puts into it is not seen by the next read.
  if (!bPut)
    vp.Set(v8::Array::New(vp.GetIsolate()));
  return true;
}

// -- methods -----------------------------------------------------------------

bool Document::getField(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() < 1)
    return false;
  // Looks up the name first and the cache second. A name that no longer matches a field or control
  // therefore gives null, even if an object for it is still cached.
  const CFX_WideString name = args.Get(0).ToWideString();
  CJS_Value& result = args.Return();
  if (IsDynamicXFA()) {
    // No XFA form exists here: no field answers.
    result.SetNull();
    return true;
  }
  CPDF_InterForm* pForm = Field::GetInterForm(m_pDocument);
  if (!pForm) {
    result.SetNull();
    return true;
  }
  // The full name has priority. Only if no field has it is the name split into a field name and a
  // control index, and that index must be below the number of controls: with 3 controls, 0 to 2
  // are found and 3 gives null. A negative index is no obstacle.
  if (pForm->CountFields(name) == 0) {
    CFX_WideString base;
    int index = -1;
    SplitWidgetIndex(name, base, index);
    CPDF_FormField* pBase = pForm->CountFields(base) > 0 ? pForm->GetField(0, base) : nullptr;
    if (!pBase || (index >= 0 && index >= pBase->CountControls())) {
      result.SetNull();
      return true;
    }
  }
  // The key is the name as the script gave it, index part included, so a field and one of its
  // controls have separate objects. Asking twice for the same name returns the same script object.
  const std::string key = name.UTF8Encode().c_str();
  auto it = m_FieldCache.find(key);
  if (it != m_FieldCache.end()) {
    result.Set(it->second->Get());
    return true;
  }
  Field* pField = JSNewOwnedObject<CJS_Field, Field>(GetRuntime(), this, "Field", result);
  if (!pField)
    return false;
  pField->BindField(this, name);
  // Stored only after the object is made and bound, so a failed creation leaves no entry behind.
  // The holder keeps the script value until the cache is cleared.
  m_FieldCache[key] = std::make_unique<CJS_ValueHolder>(result.GetIsolate(), result.ToV8());
  return true;
}

bool Document::getNthFieldName(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() < 1)
    return false;
  const int index = args.Get(0).ToInt();
  CPDF_InterForm* pForm = Field::GetInterForm(m_pDocument);
  // The negative test has to come before the cast, which would turn -1 into a huge unsigned
  // number.
  if (index < 0 || !pForm || static_cast<DWORD>(index) >= pForm->CountFields())
    return false;
  CPDF_FormField* pField = pForm->GetField(static_cast<DWORD>(index));
  if (!pField)
    return false;
  args.Return().SetWideString(pField->GetFullName());
  return true;
}

bool Document::addField(JSCallArguments& args, CFX_WideString&) {
  // One of the two permissions is enough, and all four arguments are required; nothing has been
  // created when this fails.
  if (IsDynamicXFA() || !m_pDocument || !(m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32)) ||
      args.GetLength() < 4)
    return false;
  const CFX_WideString name = args.Get(0).ToWideString();
  const CFX_ByteString typeName = args.Get(1).ToUTF8();
  const int page = args.Get(2).ToInt();
  // Coordinates that are not whole numbers count 0.
  float coords[4] = {0, 0, 0, 0};
  const CJS_Value rect = args.Get(3);
  if (rect.IsArray()) {
    for (int i = 0; i < 4; ++i) {
      const CJS_Value element = ElementOf(rect, i);
      if (element.IsInteger())
        coords[i] = static_cast<float>(element.ToInt());
    }
  }
  // A script may give the corners in either order. From [100, 200, 50, 250] come left 50, top 250,
  // right 100 and bottom 200, so top is never below bottom.
  float left = coords[0], top = coords[1], right = coords[2], bottom = coords[3];
  if (right < left)
    std::swap(left, right);
  if (top < bottom)
    std::swap(top, bottom);
  static const char* const kTypes[] = {"button", "checkbox", "radiobutton", "combobox", "listbox", "text"};
  // The type is the position in the list plus one, which leaves 0 for an unknown name: "button" is
  // 1 and "text" is 6. The test stands before the widget is made, so a wrong type leaves the
  // document unchanged.
  int type = 0;
  for (int i = 0; i < 6; ++i) {
    if (typeName == kTypes[i])
      type = i + 1;
  }
  if (!type)
    return false;
  // CFX_FloatRect takes left, bottom, right, top, which is not the order of the script's array.
  CreateNewFieldWidget(m_pDocument, page, type, name, CFX_FloatRect(left, bottom, right, top));
  Field* pField = JSNewOwnedObject<CJS_Field, Field>(GetRuntime(), this, "Field", args.Return());
  if (!pField)
    return false;
  pField->BindField(this, name);
  return true;
}

bool Document::removeField(JSCallArguments& args, CFX_WideString&) {
  if (IsDynamicXFA() || !m_pDocument || !(m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32)))
    return false;
  // No name means nothing to remove, which counts as success.
  if (args.GetLength() < 1)
    return true;
  CReader_InterForm* pForm = m_pDocument->GetFormHandler();
  // The document is marked modified only if the form handler reports a removal.
  if (pForm && pForm->RemoveFieldsByName(args.Get(0).ToWideString()))
    m_pDocument->SetModified();
  return true;
}

bool Document::resetForm(JSCallArguments& args, CFX_WideString&) {
  // Any one of the three permissions will do. The check stands before the XFA test, so a document
  // without the right fails even where the call would have had no effect.
  if (!m_pDocument || !(m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32) || m_pDocument->IsAllowed(256)))
    return false;
  if (IsDynamicXFA())
    return true;
  CPDF_InterForm* pForm = Field::GetInterForm(m_pDocument);
  if (!pForm)
    return true;
  bool bChanged = false;
  if (args.GetLength() == 0) {
    pForm->ResetForm(TRUE);
    bChanged = true;
  } else {
    // With an argument only the listed fields are reset. A list that matches nothing resets
    // nothing and leaves both the modified mark and the undo record alone; it does not fall back
    // to the whole form.
    std::vector<CPDF_FormField*> fields;
    const CJS_Value list = args.Get(0);
    const int count = LengthOf(list);
    for (int i = 0; i < count; ++i)
      Field::CollectFormFields(m_pDocument, ElementOf(list, i).ToWideString(), fields);
    if (!fields.empty()) {
      pForm->ResetForm(fields, TRUE, TRUE);
      bChanged = true;
    }
  }
  if (bChanged) {
    m_pDocument->SetModified();
    // The document's undo record is dropped once values have been reset, so earlier steps cannot
    // be undone across the reset.
    if (IPDE_Undo* pUndo = GetUndo(m_pDocument->GetApp()))
      pUndo->ClearUndo(m_pDocument);
  }
  return true;
}

// Adds to fields without clearing it. With bAll the list is not looked at, so the caller may pass
// an undefined value; the empty name then stands for the whole form.
void Document::CollectListedFields(const CJS_Value& list, bool bAll, std::vector<CPDF_FormField*>& fields) {
  if (bAll) {
    Field::CollectFormFields(m_pDocument, CFX_WideString(), fields);
    return;
  }
  const int count = LengthOf(list);
  for (int i = 0; i < count; ++i)
    Field::CollectFormFields(m_pDocument, ElementOf(list, i).ToWideString(), fields);
}

bool Document::exportAsFDF(JSCallArguments& args, CFX_WideString&) {
  if (IsDynamicXFA() || !m_pDocument || !m_pDocument->IsAllowed(512))
    return false;
  const int argc = args.GetLength();
  const bool bAllFields = argc > 0 && args.Get(0).ToBool();
  // Left out, this argument counts as true, so password fields are exported only when a script
  // passes false explicitly.
  const bool bNoPassword = argc > 1 ? args.Get(1).ToBool() : true;
  // A missing or null list means every field, whereas an empty array selects none.
  const bool bEveryField = argc < 3 || args.Get(2).IsNull();
  CFX_WideString path = argc > 4 ? args.Get(4).ToWideString() : CFX_WideString();
  CReader_InterForm* pForm = m_pDocument->GetFormHandler();
  if (!pForm)
    return false;
  if (!path.IsEmpty()) {
    // The path is resolved before the question, so the user sees the very file that will be
    // written. A path from the dialog needs no question, as the user has just chosen it.
    path = ScriptFilePath(path);
    // A path the script names is written only with the user's word.
    if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kWriteFile, path))
      return true;
  } else {
    path = AskForFDFPath(true);
    if (path.IsEmpty())
      return true;
  }
  m_pDocument->SetFocusAnnot(nullptr, 0);
  std::vector<CPDF_FormField*> candidates, kept;
  CollectListedFields(argc > 2 ? args.Get(2) : CJS_Value(args.GetIsolate()), bEveryField, candidates);
  // Two filters, in this order: empty fields go unless all fields were asked for, and password
  // fields go if bNoPassword is set. An empty password field is therefore left out even with
  // bAllFields true, unless the second argument is false.
  for (CPDF_FormField* pField : candidates) {
    if (!bAllFields && pField->GetValue().IsEmpty())
      continue;
    if (bNoPassword && (pField->GetFieldFlags() & FORMTEXT_PASSWORD))
      continue;
    kept.push_back(pField);
  }
  return pForm->ExportFieldsToFDF(path, kept, 1) != 0;
}

// Reads an FDF file into the form, from the script's path after consent or from the dialog.
// Cancelling the dialog returns false here, while exportAsFDF returns true for it; a refused
// consent returns true in both.
bool Document::importAnFDF(JSCallArguments& args, CFX_WideString&) {
  if (IsDynamicXFA() || !m_pDocument ||
      !(m_pDocument->IsAllowed(8) || m_pDocument->IsAllowed(32) || m_pDocument->IsAllowed(256)))
    return false;
  CReader_InterForm* pForm = m_pDocument->GetFormHandler();
  if (!pForm)
    return false;
  CFX_WideString path = args.GetLength() > 0 ? args.Get(0).ToWideString() : CFX_WideString();
  if (!path.IsEmpty()) {
    path = ScriptFilePath(path);
    if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kImportFile, path))
      return true;
  } else {
    path = AskForFDFPath(false);
    if (path.IsEmpty())
      return false;
  }
  m_pDocument->SetFocusAnnot(nullptr, 0);
  if (!pForm->ImportFDF(path, 1))
    return false;
  // Reached only after a successful import; the undo record goes too, as in resetForm.
  m_pDocument->SetModified();
  if (IPDE_Undo* pUndo = GetUndo(m_pDocument->GetApp()))
    pUndo->ClearUndo(m_pDocument);
  return true;
}

// Takes either separate arguments or one object with named entries, brings both into the same
// local values, asks for consent and then sends. Sending problems do not reach the script: after
// the first argument check each way out returns true.
bool Document::submitForm(JSCallArguments& args, CFX_WideString&) {
  const int argc = args.GetLength();
  if (argc < 1)
    return false;
  CFX_WideString url;
  bool bFDF = true, bEmpty = false;
  std::vector<CFX_WideString> names;
  int format = 0;
  // The first argument decides the form: a string is the URL and later arguments go by position,
  // an object is read by entry name. Any other type leaves the URL empty and the format at 0.
  const CJS_Value first = args.Get(0);
  if (first.IsString()) {
    url = first.ToWideString();
    if (argc > 1)
      bFDF = args.Get(1).ToBool();
    if (argc > 2)
      bEmpty = args.Get(2).ToBool();
    if (argc > 3)
      names.push_back(args.Get(3).ToWideString());
    // FDF, turned into URL-encoded pairs without the flag.
    format = 0;
  } else if (first.IsObject()) {
    // An entry counts only if it has the expected type; otherwise the default stays, which is true
    // for bFDF and false for bEmpty.
    const CJS_Value cURL = PropertyOf(first, "cURL");
    if (cURL.IsString())
      url = cURL.ToWideString();
    const CJS_Value fdf = PropertyOf(first, "bFDF");
    if (fdf.IsBoolean())
      bFDF = fdf.ToBool();
    const CJS_Value empty = PropertyOf(first, "bEmpty");
    if (empty.IsBoolean())
      bEmpty = empty.ToBool();
    const CJS_Value fields = PropertyOf(first, "aFields");
    if (fields.IsArray()) {
      const int count = LengthOf(fields);
      for (int i = 0; i < count; ++i)
        names.push_back(ElementOf(fields, i).ToWideString());
    }
    const CJS_Value submitAs = PropertyOf(first, "cSubmitAs");
    if (submitAs.IsUndefined()) {
      // FDF for a true bFDF, form data for a false one: never the whole
      // document unasked.
      format = bFDF ? 0 : 5;
      // A true bXML overrules bFDF, but only while cSubmitAs is undefined: {bFDF: false, bXML:
      // true} ends at format 1, not 5.
      if (PropertyOf(first, "bXML").ToBool())
        format = 1;
    } else if (submitAs.IsString()) {
      const CFX_ByteString as = submitAs.ToUTF8();
      // Names are matched with their exact letter case, and an unknown one falls back to 0, which
      // is FDF.
      format = as == "XFDF" ? 3 : as == "HTML" ? 5 : as == "XDP" ? 4 : as == "XML" ? 1 : as == "XFD" ? 7
                                                                                                          : as == "PDF" ? 6 : 0;
      // This format is not sent at all; the call ends here, before the user is asked anything.
      if (format == 7)
        return true;
    }
  }
  // Past the test below, m_pDocument and pForm cannot be null either, since the inner form was
  // reached through them; the code further down relies on that.
  CReader_InterForm* pForm = m_pDocument ? m_pDocument->GetFormHandler() : nullptr;
  CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
  if (!pInterForm)
    return true;
  // The user agrees to the target first ("mailto:" is mail); a refusal
  // ends the call without effect. An empty URL is no target: nothing can
  // be sent, so nothing is asked, and the call goes on to its end.
  CFX_ByteString token;
  if (!url.IsEmpty()) {
    // Mail is tested before the format, so a whole PDF going to a mail target asks for mail
    // consent and names the recipient, not the URL. The token from the gate is handed on to the
    // sending call.
    const bool bMail = IsMailTarget(url);
    const int nConsent = bMail ? IPDE_ConsentService::kSendMail
                         : format == 6 ? IPDE_ConsentService::kSubmitDocument
                                       : IPDE_ConsentService::kSubmitData;
    if (!CJS_SecurityGate::Allow(GetRuntime(), nConsent, bMail ? MailRecipient(url) : url, &token))
      return true;
  }
  m_pDocument->CheckKind();
  CJS_Runtime* pRuntime = GetRuntime();
  CFX_ByteString reply;
  // Must be matched by the SetBusy(0) after sending; a return added in between would leave the
  // runtime busy.
  pRuntime->SetBusy(1);
  if (names.empty() && bEmpty) {
    // The whole form goes in the format asked for (FDF, URL-encoded when
    // bFDF is false), as the field-list road sends it: sending FDF for
    // every other format would hand the target data it did not ask for.
    if (!pInterForm->CheckRequiredFields())
      pForm->SubmitFormDataEx(format, url, (format == 0 && !bFDF) ? 1 : 0, reply, token);
  } else {
    // An empty list becomes one empty name, which collects the whole form. This happens when no
    // names were given but empty fields are to be left out.
    std::vector<CPDF_FormField*> fields;
    if (names.empty())
      names.push_back(CFX_WideString());
    for (const CFX_WideString& name : names) {
      std::vector<CPDF_FormField*> found;
      Field::CollectFormFields(m_pDocument, name, found);
      for (CPDF_FormField* pField : found) {
        if (!bEmpty && pField->GetValue().IsEmpty())
          continue;
        fields.push_back(pField);
      }
    }
    // The flag for URL-encoded pairs matters for format 0 alone. submitForm(url, false) gives
    // format 0 with the flag, while {cURL: url, bFDF: false} gives format 5 without it.
    pForm->SubmitFormData(format, url, fields, 1, (format == 0 && !bFDF) ? 1 : 0, reply, token);
  }
  pRuntime->SetBusy(0);
  m_pDocument->RemoveXFA();
  // The sending routines tell the user what went wrong; the script goes on.
  return true;
}

bool Document::getURL(JSCallArguments& args, CFX_WideString&) {
  CJS_Runtime* pRuntime = GetRuntime();
  CJS_Context* pContext = pRuntime ? pRuntime->GetCurrentContext() : nullptr;
  // The document of the running script's context comes first; m_pDocument serves only when no
  // context is active.
  IPDE_PEDocument* pDoc = pContext ? pContext->GetReaderDocument() : m_pDocument;
  if (!pDoc || !pDoc->GetFormHandler())
    return false;
  const CFX_WideString url = args.GetLength() > 0 ? args.Get(0).ToWideString() : CFX_WideString();
  // An address a script opens needs the user's word.
  if (!CJS_SecurityGate::Allow(pRuntime, IPDE_ConsentService::kOpenURL, url))
    return true;
  IPDE_App* pApp = pDoc->GetApp();
  // Busy is set only around the opening itself, after the user has answered. Without an
  // application object the result is 0 and the call fails.
  pRuntime->SetBusy(1);
  const int result = pApp ? pApp->OpenURL(url, CFX_WideString()) : 0;
  pRuntime->SetBusy(0);
  return result != 0;
}

// Finds the destination through a second parse of the stored file, carries the page over to the
// open document and moves the view there. The parsed copy lives until the function ends, so
// whatever is taken from it has to be used before that.
bool Document::gotoNamedDest(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1)
    return false;
  const CFX_ByteString name = args.Get(0).ToUTF8();
  if (name.IsEmpty() || !m_pDocument)
    return false;
  const CFX_WideString path = FullPath(m_pDocument);
  // The destination is looked up in the file as stored.
  CPDF_Parser parser;
  if (path.IsEmpty() || parser.StartParse(path.UTF8Encode().c_str()) != 0 || !parser.GetDocument())
    return false;
  CPDF_Document* pParsed = parser.GetDocument();
  // A temporary GoTo action lets CPDF_Action do the name lookup. The dictionary is ours to
  // release, after the destination has been read.
  auto* pActionDict = new CPDF_Dictionary;
  pActionDict->SetAtName("S", "GoTo");
  pActionDict->SetAtString("D", name);
  const CPDF_Dest dest = CPDF_Action(pActionDict).GetDest(pParsed);
  int pageIndex = 0;
  // The first element names the page, either as a number used directly or as a page dictionary.
  // Without an array, or with another kind of element, the index stays 0, the first page.
  if (CPDF_Array* pArray = dest.GetArray()) {
    CPDF_Object* pPage = pArray->GetElementValue(0);
    if (pPage && pPage->GetType() == PDFOBJ_NUMBER) {
      pageIndex = pPage->GetInteger();
    } else if (pPage && pPage->GetType() == PDFOBJ_DICTIONARY) {
      // The page of the open document with the same object number.
      pageIndex = -1;
      CPDF_Document* pOpen = m_pDocument->GetPDFDocument();
      // The two documents hold separate objects for the same page, so pointers would never match;
      // object numbers do. If no page matches, the index stays -1 and the view does not move.
      for (int i = 0; pOpen && i < pOpen->GetPageCount(); ++i) {
        CPDF_Dictionary* pOpenPage = pOpen->GetPage(i);
        if (pOpenPage && pOpenPage->GetObjNum() == pPage->GetObjNum())
          pageIndex = i;
      }
    }
  }
  // The view shows the destination as it is written (its fit and place);
  // a destination that leaves a coordinate to the view, or none, shows the
  // page.
  int fitType = 0;
  CFX_ArrayTemplate<float> params;
  if (dest.GetArray()) {
    // A null parameter sets fitType to 0, which also ends the loop. The parameters gathered so far
    // are then not used, because 0 leads to GotoPage below.
    fitType = dest.GetZoomMode();
    for (int i = 0; i < dest.GetParamCount() && fitType; ++i) {
      if (dest.IsParamNull(i))
        fitType = 0;
      else
        params.Add(dest.GetParam(i));
    }
  }
  // Stands after the last use of dest, whose array may belong to this dictionary; params holds
  // plain numbers and stays valid.
  pActionDict->Release();
  IPDE_DocView* pView = m_pDocument->GetActiveDocView();
  // The index may come straight from the file, so it is checked against the open document's page
  // count before the view gets it.
  if (pView && pageIndex >= 0 && pageIndex < m_pDocument->GetPageCount()) {
    // The fits a view is handed by number (FitB and FitBV show the page).
    if (fitType >= PDFZOOM_XYZ && fitType <= PDFZOOM_FITBHORZ && fitType != PDFZOOM_FITBBOX)
      pView->GotoDest(pageIndex, fitType, &params);
    else
      pView->GotoPage(pageIndex);
  }
  return true;
}

// Scrolls within the current page; it cannot turn to another one, as the page index is taken from
// the current page view.
bool Document::scroll(JSCallArguments& args, CFX_WideString&) {
  IPDE_DocView* pView = nullptr;
  IPDE_PageView* pPageView = CurrentPageView(m_pDocument, &pView);
  if (!pView || !pPageView)
    return true;
  IPDE_PEPage* pPage = pPageView->GetPage();
  // Exactly two arguments are needed; with any other number the call succeeds without scrolling.
  // Both are read as integers, so fractions of a coordinate are lost.
  if (args.GetLength() == 2 && pPage) {
    pView->ScrollToPagePoint(pPage->GetPageIndex(), static_cast<float>(args.Get(0).ToInt()),
                             static_cast<float>(args.Get(1).ToInt()));
  }
  return true;
}
