/*
 * Gives scripts the media objects of the application and of a document, on a system without a
 * media player. Tables of thunks bind script names to member functions, and each class's Init
 * pairs a wrapper with an embedded object that holds the state. app_media and doc_media create the
 * result objects; openPlayer reads its arguments but yields no player. Renditions and screen
 * annotations are looked up in the PDF document, and the small property methods at the end answer
 * from what those lookups stored.
 */
#include "js/media/CJS_Media.h"

#include "api/CReader_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "js/document/CJS_Document.h"
#include "js/document/script_arrays.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/js_define.h"

using jsarrays::ElementOf;
using jsarrays::PropertyOf;

namespace {

// One member function serves reads and writes, so it fills both slots and has to tell them apart
// by bPut. The member's name is also the name scripts use, so renaming a member changes the script
// interface.
#define MEDIA_PROP(C, n) \
  { #n, &JSPropertyThunkOf < C, &C::n>, &JSPropertyThunkOf < C, &C::n> }
#define MEDIA_METHOD(C, n) \
  { #n, &JSMethodThunkOf < C, &C::n> }

const JSPropertyEntry kAppMediaProperties[] = {MEDIA_PROP(app_media, closeReason),
                                               MEDIA_PROP(app_media, windowType),
                                               {nullptr, nullptr, nullptr}};
const JSMethodEntry kAppMediaMethods[] = {MEDIA_METHOD(app_media, getPlayers),
                                          MEDIA_METHOD(app_media, getURLData),
                                          MEDIA_METHOD(app_media, openPlayer),
                                          {nullptr, nullptr}};
const JSMethodEntry kDocMediaMethods[] = {MEDIA_METHOD(doc_media, getAnnot),
                                          MEDIA_METHOD(doc_media, getRendition),
                                          MEDIA_METHOD(doc_media, getOpenPlayers),
                                          {nullptr, nullptr}};
const JSPropertyEntry kRenditionProperties[] = {MEDIA_PROP(Rendition, uiName),
                                                {nullptr, nullptr, nullptr}};
const JSPropertyEntry kScreenAnnotProperties[] = {MEDIA_PROP(ScreenAnnot, page),
                                                  {nullptr, nullptr, nullptr}};
const JSPropertyEntry kMediaPlayerProperties[] = {MEDIA_PROP(MediaPlayer, isOpen),
                                                  MEDIA_PROP(MediaPlayer, settings),
                                                  MEDIA_PROP(MediaPlayer, visible),
                                                  {nullptr, nullptr, nullptr}};
const JSMethodEntry kMediaPlayerMethods[] = {
    MEDIA_METHOD(MediaPlayer, close), MEDIA_METHOD(MediaPlayer, stop), {nullptr, nullptr}};
const JSPropertyEntry kMediaSettingsProperties[] = {MEDIA_PROP(MediaSettings, name),
                                                    {nullptr, nullptr, nullptr}};
// A class without properties or methods still needs a table to point at; these hold just the end
// row.
const JSPropertyEntry kNoProperties[] = {{nullptr, nullptr, nullptr}};
const JSMethodEntry kNoMethods[] = {{nullptr, nullptr}};

#undef MEDIA_PROP
#undef MEDIA_METHOD

struct NamedValue {
  const char* name;
  int value;
};

// Builds a new object on each call, so a script that changes a constant changes only its own copy.
// Check ends the process if a member cannot be set.
void SetConstantTable(CJS_Value& vp, std::initializer_list<NamedValue> members) {
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Object> table = v8::Object::New(isolate);
  for (const NamedValue& member : members)
    table
        ->Set(context, jsbinding::NewString(isolate, member.name),
              v8::Integer::New(isolate, member.value))
        .Check();
  vp.Set(table);
}

// The embedded object of a script object of exactly that class, or null.
template <class Wrapper, class Embed>
Embed* EmbedOfClass(const CJS_Value& value) {
  if (!value.IsObject()) return nullptr;
  // The address of the class definition identifies the class, which works because GetClass returns
  // one static object. The casts are unchecked: Wrapper and Embed must be the pair that the
  // class's Init creates.
  auto* pWrapper = static_cast<CJS_Object*>(
      jsbinding::GetWrapper(value.GetIsolate(), value.ToV8(), &Wrapper::GetClass()));
  return pWrapper ? static_cast<Embed*>(pWrapper->GetEmbedObject()) : nullptr;
}

// Leaves out untouched when the member is no integer, so the value set beforehand serves as the
// default. TakeBool and TakeText work the same way.
void TakeInt(const CJS_Value& object, const char* key, int& out) {
  const CJS_Value value = PropertyOf(object, key);
  if (value.IsInteger()) out = value.ToInt();
}

void TakeBool(const CJS_Value& object, const char* key, int& out) {
  const CJS_Value value = PropertyOf(object, key);
  // The settings hold their flags as int, so a boolean is stored as 1 or 0.
  if (value.IsBoolean()) out = value.ToBool() ? 1 : 0;
}

void TakeText(const CJS_Value& object, const char* key, CFX_WideString& out) {
  const CJS_Value value = PropertyOf(object, key);
  if (value.IsString()) out = value.ToWideString();
}

// The player arguments openPlayer reads: objects of other classes than the
// ones named are not taken.
struct PlayerArguments {
  // These three point into script objects found in the arguments and are not owned here. Each
  // stays null when its member is absent or of another class.
  Rendition* pRendition = nullptr;
  ScreenAnnot* pAnnot = nullptr;
  Document* pDoc = nullptr;
  CFX_WideString url;
  CFX_WideString mimeType;
  // Built without a wrapper: it is storage for one call, not an object scripts can reach.
  MediaSettings settings{nullptr};
};

// Fills settings from a script object by member name. A member that is missing or of the wrong
// type is passed over without an error, and unknown names are ignored.
void ReadPlainSettings(const CJS_Value& object, MediaSettings& settings) {
  // The window type and the page start from 0 here; the numbers, flags and texts read below
  // otherwise keep what MediaSettings was built with.
  settings.m_nWindowType = 0;
  settings.m_nPage = 0;
  TakeInt(object, "windowType", settings.m_nWindowType);
  TakeText(object, "name", settings.m_Name);
  TakeBool(object, "autoPlay", settings.m_bAutoPlay);
  TakeText(object, "baseURL", settings.m_BaseURL);
  const CJS_Value opacity = PropertyOf(object, "bgOpacity");
  // Any number is taken, unlike the integer members around it, so an opacity of 0.5 gets through.
  if (opacity.IsNumber()) settings.m_fBgOpacity = opacity.ToFloat();
  TakeInt(object, "duration", settings.m_nDuration);
  TakeInt(object, "layout", settings.m_nLayout);
  TakeInt(object, "page", settings.m_nPage);
  TakeInt(object, "repeat", settings.m_nRepeat);
  TakeBool(object, "showUI", settings.m_bShowUI);
  TakeBool(object, "visible", settings.m_bVisible);
  TakeInt(object, "volume", settings.m_nVolume);
  // Assigned in every case: an object of another class leaves null here, not an earlier value.
  settings.m_pPlayers =
      EmbedOfClass<CJS_PlayerInfoList, PlayerInfoList>(PropertyOf(object, "players"));
  settings.m_pData = EmbedOfClass<CJS_MediaData, MediaData>(PropertyOf(object, "data"));
  const CJS_Value floating = PropertyOf(object, "floating");
  if (floating.IsObject()) {
    // Filled apart and stored at the end, so without a floating object m_Floating is not touched
    // at all.
    MediaFloatingWindow window;
    TakeInt(floating, "align", window.align);
    TakeInt(floating, "over", window.over);
    TakeInt(floating, "canResize", window.canResize);
    TakeInt(floating, "hasClose", window.hasClose);
    TakeBool(floating, "hasTitle", window.hasTitle);
    TakeText(floating, "title", window.title);
    TakeBool(floating, "isOffScreen", window.isOffScreen);
    const CJS_Value rect = PropertyOf(floating, "rect");
    if (rect.IsArray()) {
      // Reads exactly four elements, whatever the array's length. When rect is no array, the
      // window keeps its initial rectangle.
      for (int i = 0; i < 4; ++i) window.rect[i] = ElementOf(rect, i).ToInt();
    }
    TakeInt(floating, "width", window.width);
    TakeInt(floating, "height", window.height);
    settings.m_Floating = window;
  }
}

void CopySettings(const MediaSettings& from, MediaSettings& to) {
  to.m_Name = from.m_Name;
  to.m_nWindowType = from.m_nWindowType;
  // The list and the data are not cloned: both settings refer to the same objects afterwards.
  to.m_pPlayers = from.m_pPlayers;
  to.m_pData = from.m_pData;
  to.m_bAutoPlay = from.m_bAutoPlay;
  to.m_BaseURL = from.m_BaseURL;
  to.m_fBgOpacity = from.m_fBgOpacity;
  to.m_nDuration = from.m_nDuration;
  to.m_bShowUI = from.m_bShowUI;
  to.m_bVisible = from.m_bVisible;
  to.m_nLayout = from.m_nLayout;
  to.m_nPage = from.m_nPage;
  to.m_nRepeat = from.m_nRepeat;
  to.m_nVolume = from.m_nVolume;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class definitions and the runtime's instances.

#define JS_MEDIA_CLASS(Name, props, methods, nProps, nMethods)                           \
  const JSClassDefinition& CJS_##Name::GetClass() {                                      \
    static const JSClassDefinition def = {#Name, 0, props, methods, nProps, nMethods};   \
    return def;                                                                          \
  }                                                                                      \
  int CJS_##Name::Init(CJS_Runtime* pRuntime) {                                          \
    auto* pWrapper = new CJS_##Name(pRuntime);                                           \
    return JSDefineSingleton(pRuntime, GetClass(), #Name, pWrapper, new Name(pWrapper)); \
  }

// The two numbers count the rows of the property and method tables without the null end row, so
// adding a member means changing its table and its count here. The first argument gives the script
// name, the embedded class and, with CJS_ in front, the wrapper class.
JS_MEDIA_CLASS(app_media, kAppMediaProperties, kAppMediaMethods, 2, 3)
JS_MEDIA_CLASS(doc_media, kNoProperties, kDocMediaMethods, 0, 3)
JS_MEDIA_CLASS(Rendition, kRenditionProperties, kNoMethods, 1, 0)
JS_MEDIA_CLASS(ScreenAnnot, kScreenAnnotProperties, kNoMethods, 1, 0)
JS_MEDIA_CLASS(MediaData, kNoProperties, kNoMethods, 0, 0)
JS_MEDIA_CLASS(PlayerInfoList, kNoProperties, kNoMethods, 0, 0)
JS_MEDIA_CLASS(MediaPlayer, kMediaPlayerProperties, kMediaPlayerMethods, 3, 2)
JS_MEDIA_CLASS(MediaSettings, kMediaSettingsProperties, kNoMethods, 1, 0)
#undef JS_MEDIA_CLASS

// ---------------------------------------------------------------------------
// app_media

bool app_media::closeReason(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // The table is read-only: a write is refused before vp is touched.
  if (bPut) return false;
  SetConstantTable(vp, {{"general", 1},
                        {"error", 2},
                        {"done", 3},
                        {"stop", 4},
                        {"play", 5},
                        {"uiGeneral", 6},
                        {"uiScreen", 7},
                        {"uiEdit", 8},
                        {"docClose", 9},
                        {"docSave", 10},
                        {"docChange", 11}});
  return true;
}

bool app_media::windowType(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut) return false;
  SetConstantTable(vp, {{"docked", 1}, {"floating", 2}, {"fullScreen", 4}});
  return true;
}

// Looks up no players. It returns a new PlayerInfoList that keeps the argument as text, whatever
// its type.
bool app_media::getPlayers(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1) return false;
  // The new object goes straight into the return value, and the embedded part comes back for
  // filling in.
  PlayerInfoList* pList = JSNewOwnedObject<CJS_PlayerInfoList, PlayerInfoList>(
      GetRuntime(), this, "PlayerInfoList", args.Return());
  if (!pList) return false;
  pList->m_Text = args.Get(0).ToWideString();
  return true;
}

// Loads nothing from the URL: both arguments are only kept as text in a new MediaData object.
bool app_media::getURLData(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 2) return false;
  MediaData* pData =
      JSNewOwnedObject<CJS_MediaData, MediaData>(GetRuntime(), this, "MediaData", args.Return());
  if (!pData) return false;
  pData->m_URL = args.Get(0).ToWideString();
  pData->m_Second = args.Get(1).ToWideString();
  return true;
}

// A call with one argument answers false on every path, after a usable object has been read. A
// call with any other number of arguments answers true and sets no return value.
bool app_media::openPlayer(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1) return true;
  CJS_Context* pContext = GetRuntime()->GetCurrentContext();
  // With no current context there is no document, and the call stops before it reads any argument.
  IPDE_PEDocument* pDoc = pContext ? pContext->GetReaderDocument() : nullptr;
  const CJS_Value object = args.Get(0);
  if (!pDoc || !object.IsObject()) return false;
  PlayerArguments player;
  player.pRendition = EmbedOfClass<CJS_Rendition, Rendition>(PropertyOf(object, "rendition"));
  player.pDoc = EmbedOfClass<CJS_Document, Document>(PropertyOf(object, "doc"));
  player.pAnnot = EmbedOfClass<CJS_ScreenAnnot, ScreenAnnot>(PropertyOf(object, "annot"));
  TakeText(object, "URL", player.url);
  TakeText(object, "mimeType", player.mimeType);
  const CJS_Value settings = PropertyOf(object, "settings");
  // A MediaSettings object is copied field by field and a plain script object is read by member
  // name. An object of any other class of the runtime matches neither branch, and the settings
  // keep their initial values.
  if (MediaSettings* pSettings = EmbedOfClass<CJS_MediaSettings, MediaSettings>(settings))
    CopySettings(*pSettings, player.settings);
  else if (settings.IsObject() && !jsbinding::GetObjectClass(settings.ToV8()))
    ReadPlainSettings(settings, player.settings);
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  if (!pView || !pView->GetCurrentPageView()) return false;
  // No player can be made: the system has no media player.
  return false;
}

// ---------------------------------------------------------------------------
// doc_media

IPDE_PEDocument* doc_media::GetDocument() const {
  // A document set on this object wins; otherwise the runtime's own document serves.
  return m_pDocument ? m_pDocument : GetRuntime()->GetReaderDocument();
}

// Finds a rendition by its key in the name tree under Names, Renditions in the document catalog.
// Every link on the way may be absent, and any gap answers false.
bool doc_media::getRendition(JSCallArguments& args, CFX_WideString&) {
  IPDE_PEDocument* pDoc = GetDocument();
  if (!pDoc || args.GetLength() != 1 || !args.Get(0).IsString()) return false;
  // The tree is searched by bytes, so the script text is turned into UTF-8 first.
  const CFX_ByteString key = args.Get(0).ToUTF8();
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  CPDF_Dictionary* pRoot = pPDFDoc ? pPDFDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pNames = pRoot ? pRoot->GetDict("Names") : nullptr;
  CPDF_Dictionary* pRenditions = pNames ? pNames->GetDict("Renditions") : nullptr;
  if (!pRenditions) return false;
  CPDF_Object* pFound = CPDF_NameTree(pRenditions).LookupValue(key);
  CPDF_Dictionary* pDict = pFound ? pFound->GetDict() : nullptr;
  if (!pDict) return false;
  // Created only once the dictionary is found, so a failed lookup leaves no empty Rendition in the
  // return value.
  Rendition* pRendition =
      JSNewOwnedObject<CJS_Rendition, Rendition>(GetRuntime(), this, "Rendition", args.Return());
  if (!pRendition) return false;
  pRendition->SetDict(pDict);
  return true;
}

// Takes either one object with nPage, cAnnotName and cAnnotTitle, or the page, the name and an
// optional title in that order.
bool doc_media::getAnnot(JSCallArguments& args, CFX_WideString&) {
  // Stays at -1 for any other form of call, which ends the search below before it starts.
  int nPage = -1;
  CFX_WideString name, title;
  const int count = args.GetLength();
  if (count == 1 && args.Get(0).IsObject()) {
    const CJS_Value object = args.Get(0);
    TakeInt(object, "nPage", nPage);
    TakeText(object, "cAnnotName", name);
    TakeText(object, "cAnnotTitle", title);
  } else if (count == 2 || count == 3) {
    nPage = args.Get(0).ToInt();
    name = args.Get(1).ToWideString();
    if (count == 3) title = args.Get(2).ToWideString();
  }
  IPDE_PEDocument* pDoc = GetDocument();
  if (!pDoc) return false;
  // Created before the search: when nothing matches, the script gets a ScreenAnnot without an
  // annotation and the call still answers true. Reading page on that object is what then fails.
  ScreenAnnot* pScreen = JSNewOwnedObject<CJS_ScreenAnnot, ScreenAnnot>(
      GetRuntime(), this, "ScreenAnnot", args.Return());
  if (!pScreen) return false;
  if (nPage < 0 || (name.IsEmpty() && title.IsEmpty())) return true;
  IPDE_PEPage* pPage = pDoc->GetPage(nPage);
  if (!pPage) return true;
  pPage->GetPDFPage();
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
    CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
    // An annotation without a T entry is passed over even when the title asked for is empty.
    if (!pDict || pAnnot->GetType() != "Screen" || !pDict->KeyExist("T")) continue;
    if (pDict->GetUnicodeText("T") == title) {
      // The first match in the page's order wins, so later annotations with the same title are not
      // reached.
      pScreen->SetAnnot(pDoc, pAnnot);
      break;
    }
  }
  return true;
}

bool doc_media::getOpenPlayers(JSCallArguments& args, CFX_WideString&) {
  // No player is ever open.
  args.Return().Set(v8::Array::New(args.GetIsolate()));
  return true;
}

// ---------------------------------------------------------------------------
// Results

bool Rendition::uiName(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // A write is accepted and dropped, unlike the read-only properties that answer false. Without a
  // dictionary the name reads as empty text.
  if (!bPut) vp.SetWideString(m_pDict ? m_pDict->GetUnicodeText("N") : CFX_WideString());
  return true;
}

// Read-only. HasAnnot comes before any use of m_pAnnot because the annotation can leave the
// document while the script still holds this object.
bool ScreenAnnot::page(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // Without an annotation (or after it left its page) there is no page.
  if (bPut || !m_pAnnot || !m_pDocument || !m_pDocument->HasAnnot(m_pAnnot)) return false;
  IPDE_PEPage* pPage = m_pAnnot->GetPage();
  if (!pPage) return false;
  // Asked anew on each read; this object stores no page number that could go stale.
  vp.SetInt(pPage->GetPageIndex());
  return true;
}

// The false is the outcome of the access, not the property's value: vp is never set, for reads and
// writes alike.
bool MediaPlayer::isOpen(CJS_Value&, CFX_WideString&, bool) {
  return false;
}

bool MediaPlayer::settings(CJS_Value&, CFX_WideString&, bool) {
  return false;
}

bool MediaPlayer::visible(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // No player: a read has no value to give, a boolean is accepted.
  return bPut && vp.IsBoolean();
}

// Needs exactly one argument, which is converted to a number and then dropped, as there is nothing
// to close.
bool MediaPlayer::close(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1) return false;
  (void)args.Get(0).ToInt();
  return true;
}

// Accepts any arguments and does nothing.
bool MediaPlayer::stop(JSCallArguments&, CFX_WideString&) {
  return true;
}

// Gives the name held in this object's m_Name; scripts cannot change it through this property.
bool MediaSettings::name(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut) return false;
  vp.SetWideString(m_Name);
  return true;
}
