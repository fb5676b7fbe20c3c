/*
 * Binds the script object "app" to the host application. Two tables map script names to members of
 * app, and Init gives a runtime its one instance. A property member serves both reading and
 * assigning, told apart by bPut. It answers through vp, while a method answers through
 * args.Return(), and the bool result reports success or failure. Members reach the host through
 * GetApp, which can give null. Those that open files, links, mail or menu commands first stop when
 * CheckJSEnabled returns true, or ask CJS_SecurityGate, or both, before they touch the host.
 */
#include "js/app/CJS_App.h"

#include "api/CReader_InterForm.h"
#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_PrintMgr.h"
#include "api/IReader_UIMgr.h"
#include "js/app/CJS_FullScreen.h"
#include "js/app/CJS_Timer.h"
#include "js/app/app_values.h"
#include "js/document/CJS_Document.h"
#include "js/form/CJS_Color.h"
#include "js/media/CJS_Media.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/message_beep.h"
#include "platform/ui/window_handles.h"
#include "text/appearance/PWL_Color.h"

namespace {

// The script name is the member's own name turned into text, so renaming a member also renames
// what scripts see. Getter and setter are the same thunk, so each member has to look at bPut
// itself.
#define PROPERTY(n) {#n, &JSPropertyThunkOf<app, &app::n>, &JSPropertyThunkOf<app, &app::n>}
const JSPropertyEntry kProperties[] = {
    PROPERTY(activeDocs),       PROPERTY(calculate),        PROPERTY(formsVersion),
    PROPERTY(fs),               PROPERTY(fullscreen),       PROPERTY(language),
    PROPERTY(media),            PROPERTY(platform),         PROPERTY(plugIns),
    PROPERTY(printerNames),     PROPERTY(runtimeHighlight), PROPERTY(runtimeHighlightColor),
    PROPERTY(viewerType),       PROPERTY(viewerVariation),  PROPERTY(viewerVersion),
    PROPERTY(appVersion),       {nullptr, nullptr, nullptr},
};
#undef PROPERTY

#undef METHOD  // Qt's (qobjectdefs.h); nothing here connects by method name
// As with PROPERTY, the C++ name is the script name, odd capitals included: scripts have to write
// clearTimeOut and setTimeOut.
#define METHOD(n) {#n, &JSMethodThunkOf<app, &app::n>}
const JSMethodEntry kMethods[] = {
    METHOD(alert),       METHOD(beep),          METHOD(browseForDoc), METHOD(clearInterval),
    METHOD(clearTimeOut), METHOD(execDialog),   METHOD(execMenuItem), METHOD(findComponent),
    METHOD(goBack),      METHOD(goForward),     METHOD(launchURL),    METHOD(mailMsg),
    METHOD(newFDF),      METHOD(newDoc),        METHOD(openDoc),      METHOD(openFDF),
    METHOD(popUpMenuEx), METHOD(popUpMenu),     METHOD(response),     METHOD(setInterval),
    METHOD(setTimeOut),  {nullptr, nullptr},
};
#undef METHOD

// The closing null row is not counted: 17 rows give 16 properties.
constexpr int kPropertyCount = static_cast<int>(sizeof(kProperties) / sizeof(kProperties[0])) - 1;
constexpr int kMethodCount = static_cast<int>(sizeof(kMethods) / sizeof(kMethods[0])) - 1;
// Adding or removing a row stops the build here until the expected count is changed too, which
// catches an entry lost by accident.
static_assert(kPropertyCount == 16);
static_assert(kMethodCount == 21);

// Maps the host's language ids to the codes scripts read. English has no row, because language()
// starts from "ENU" and keeps it when nothing matches.
const struct {
  int nId;
  const char16_t* code;
} kLanguages[] = {
    {49003, u"PTB"}, {49007, u"CHS"}, {49008, u"CHT"}, {49009, u"DAN"}, {49010, u"NLD"},
    {49013, u"SUO"}, {49014, u"FRA"}, {49016, u"DEU"}, {49018, u"ITA"}, {49019, u"KOR"},
    {49022, u"NOR"}, {49029, u"ESP"}, {49030, u"SVE"}, {49033, u"JPN"},
};

// A path is relative unless it starts at a root ("/" or "\") or a drive.
bool IsRelativePath(const CFX_WideString& path) {
  // An empty path counts as not relative. ResolveRelativePath therefore hands it back empty
  // instead of turning it into the base's folder.
  if (path.IsEmpty())
    return false;
  if (path[0] == u'/' || path[0] == u'\\')
    return false;
  // The length test has to come first, as it guards the read of path[1]. "C:a.pdf" counts as
  // having a drive even without a slash after the colon, while "1:a.pdf" is relative because a
  // drive must be a letter.
  if (path.GetLength() >= 2 && path[1] == u':' &&
      ((path[0] >= u'a' && path[0] <= u'z') || (path[0] >= u'A' && path[0] <= u'Z')))
    return false;
  return true;
}

}  // namespace

CFX_WideString ResolveRelativePath(const CFX_WideString& path, const CFX_WideString& base) {
  if (!IsRelativePath(path))
    return path;
  // Ends as the index of the last separator of either kind, or stays -1 when the base has none.
  FX_STRSIZE cut = -1;
  for (FX_STRSIZE i = 0; i < base.GetLength(); ++i) {
    if (base[i] == u'/' || base[i] == u'\\')
      cut = i;
  }
  // A base without a folder adds nothing: the path stays as it is. (Putting
  // the base's first character before it, as was once done, made "b.pdf"
  // against "a.pdf" into "ab.pdf", a file nobody named.)
  if (cut < 0)
    return path;
  // The separator is kept, hence the + 1. With base "/docs/a.pdf" the cut is 5, Left(6) is
  // "/docs/", and "b.pdf" becomes "/docs/b.pdf". Parts such as ".." are joined as they stand, not
  // folded.
  return base.Left(cut + 1) + path;
}

const JSClassDefinition& CJS_App::GetClass() {
  // The definition points into the static tables above rather than copying their rows, so one
  // shared instance serves all runtimes.
  static const JSClassDefinition def = {"app", 0, kProperties, kMethods, kPropertyCount, kMethodCount};
  return def;
}

int CJS_App::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_App(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "app", pWrapper, new app(pWrapper));
}

// m_Timers holds raw pointers that this object owns. A timer taken out by RemoveTimer is no longer
// deleted here, so whoever takes it out has to see to it.
app::~app() {
  // Timers first: no tick may reach this object once it goes.
  for (CJS_Timer* pTimer : m_Timers)
    delete pTimer;
  m_Timers.clear();
}

// Null when the object has no runtime or the runtime has no application; callers have to check.
IPDE_App* app::GetApp() const {
  CJS_Runtime* pRuntime = GetRuntime();
  return pRuntime ? pRuntime->GetApp() : nullptr;
}

// The document this runtime belongs to, which need not be the active one. openDoc resolves
// relative paths against it, while media and printerNames ask the application for its active
// document.
IPDE_PEDocument* app::GetDocument() const {
  CJS_Runtime* pRuntime = GetRuntime();
  return pRuntime ? pRuntime->GetReaderDocument() : nullptr;
}

// Creates the script wrapper in out first and attaches the host document afterwards. When the
// creation fails it returns false and pDoc is not used.
bool app::NewDocumentObject(IPDE_PEDocument* pDoc, CJS_Value& out) {
  Document* pDocument = JSNewOwnedObject<CJS_Document, Document>(GetRuntime(), this, "Document", out);
  if (!pDocument)
    return false;
  pDocument->AttachDoc(pDoc);
  return true;
}

// ---------------------------------------------------------------------------
// Properties

bool app::activeDocs(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  if (CheckJSEnabled()) {
    // Scripts get null here rather than an empty array, and the read still succeeds.
    vp.SetNull();
    return true;
  }
  v8::Local<v8::Array> docs = jsapp::SetNewArray(vp);
  IPDE_App* pApp = GetApp();
  const int count = pApp ? pApp->CountDocuments() : 0;
  for (int i = 0; i < count; ++i) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(i);
    // A null document is skipped but its index is not reused, so array positions match the host's
    // and a gap can remain.
    if (!pDoc)
      continue;
    CJS_Value element(vp.GetIsolate());
    if (NewDocumentObject(pDoc, element))
      jsapp::SetElement(docs, static_cast<uint32_t>(i), element);
  }
  return true;
}

bool app::calculate(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (!bPut) {
    // Reads come from the stored flag, which starts as true, and not from any form.
    vp.SetBool(m_bCalculate);
    return true;
  }
  // Stored before the loop, so the value is kept even when there is no application or no open
  // document. A document without a form handler is passed over.
  m_bCalculate = vp.ToBool();
  // The switch is the application's: every open document's form gets it.
  IPDE_App* pApp = GetApp();
  const int count = pApp ? pApp->CountDocuments() : 0;
  for (int i = 0; i < count; ++i) {
    IPDE_PEDocument* pDoc = pApp->GetDocument(i);
    if (CReader_InterForm* pForm = pDoc ? pDoc->GetFormHandler() : nullptr)
      pForm->SetCalculateEnabled(m_bCalculate ? 1 : 0);
  }
  return true;
}

bool app::formsVersion(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetInt(11);
  return true;
}

bool app::fs(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  // A new object on every read; it stays in the owned list so that its
  // page-turning timer stops when this runtime goes.
  FullScreen* pFullScreen = JSNewOwnedObject<CJS_FullScreen, FullScreen>(GetRuntime(), this, "FullScreen", vp);
  if (!pFullScreen)
    return false;
  pFullScreen->SetApp(GetApp());
  return true;
}

bool app::fullscreen(CJS_Value& vp, CFX_WideString&, bool bPut) {
  IPDE_App* pApp = GetApp();
  if (!bPut) {
    // Any main frame state other than 0 reads as true; without an application the value is false.
    vp.SetBool(pApp && pApp->GetMainFrameState() != 0);
    return true;
  }
  if (!vp.ToBool() || !pApp || pApp->GetMainFrameState() != 0)
    return true;
  if (!pApp->GetActiveDocument())
    return false;
  pApp->RefreshActiveView();
  return true;
}

bool app::language(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  int nId = 0;
  if (IPDE_App* pApp = GetApp())
    pApp->GetLanguageIdTo(nId);
  // The fallback for an unknown id and for a missing application, where nId stays 0. An id of
  // 49016 gives "DEU", 0 gives "ENU".
  const char16_t* code = u"ENU";
  for (const auto& row : kLanguages) {
    if (row.nId == nId)
      code = row.code;
  }
  vp.SetWideString(code);
  return true;
}

bool app::media(CJS_Value& vp, CFX_WideString&, bool) {
  // A read, and an assignment alike, give a new app_media object bound to
  // the active document; without one there is none.
  IPDE_App* pApp = GetApp();
  IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr;
  // Tested before the object is made, so a failing call leaves vp as it was and adds nothing to
  // the owned list.
  if (!pActive)
    return false;
  app_media* pMedia = JSNewOwnedObject<CJS_app_media, app_media>(GetRuntime(), this, "app_media", vp);
  if (!pMedia)
    return false;
  pMedia->SetDocument(pActive);
  return true;
}

bool app::platform(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  // Scripts test this value; it names the platform family they know.
  vp.SetWideString(u"WIN");
  return true;
}

bool app::plugIns(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // Reading gives an empty array. Assigning is accepted and ignored, unlike the read-only
  // properties here that return false for it.
  if (!bPut)
    jsapp::SetNewArray(vp);
  return true;
}

bool app::printerNames(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  IPDE_App* pApp = GetApp();
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IReader_PrintMgr* pPrintMgr = pDoc ? pDoc->GetPrinterMgr() : nullptr;
  if (!pPrintMgr)
    return false;
  std::vector<CFX_WideString> names;
  pPrintMgr->GetPrinterNames(names);
  // The names are in the local vector by now, so the manager can be released before the script
  // array is built. A return added between GetPrinterNames and this line would have to release it
  // as well.
  pPrintMgr->Release();
  v8::Local<v8::Array> array = jsapp::SetNewArray(vp);
  for (size_t i = 0; i < names.size(); ++i) {
    CJS_Value name(vp.GetIsolate());
    name.SetWideString(names[i]);
    jsapp::SetElement(array, static_cast<uint32_t>(i), name);
  }
  return true;
}

bool app::runtimeHighlight(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // Without a form the highlight reads as false, and assigning to it succeeds without effect.
  IBaseForm* pForm = GetBaseForm(GetApp());
  if (!bPut) {
    vp.SetBool(pForm && pForm->IsHighlightOn());
    return true;
  }
  if (pForm)
    pForm->SetHighlight(vp.ToBool() ? 1 : 0);
  return true;
}

bool app::runtimeHighlightColor(CJS_Value& vp, CFX_WideString&, bool bPut) {
  IBaseForm* pForm = GetBaseForm(GetApp());
  if (!bPut) {
    // A COLORREF keeps red in the low byte, then green, then blue: 0x0000FF is pure red and
    // becomes 1.0, 0, 0. Without a form the colour is black.
    const COLORREF c = pForm ? pForm->GetHighlightColor() : 0;
    const PWL_Color color(COLORTYPE_RGB, static_cast<float>(c & 0xFF) / 255.0f,
                          static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                          static_cast<float>((c >> 16) & 0xFF) / 255.0f);
    CJS_Color::ConvertColorToArray(color, vp);
    return true;
  }
  // Anything but an array is refused, whether or not there is a form. A proper array without a
  // form is accepted and dropped.
  if (!vp.IsArray())
    return false;
  PWL_Color color;
  ConvertArrayToColor(vp, color);
  // The script's array may describe another colour space, so it is converted before the three
  // fields are read as red, green and blue.
  color.ConvertColorType(COLORTYPE_RGB);
  // Scales 0 to 1 up to 0 to 255, cutting off the fraction: 0.5 gives 127. Red 1, green 0.5 and
  // blue 0 pack to 0x007FFF. The mask keeps an out-of-range component from spilling into its
  // neighbour's bits.
  auto component = [](float value) { return static_cast<uint32_t>(static_cast<int>(value * 255.0f)) & 0xFF; };
  if (pForm)
    pForm->SetHighlightColor(component(color.fColor1) | component(color.fColor2) << 8 |
                             component(color.fColor3) << 16);
  return true;
}

bool app::viewerType(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  CFX_ByteString name;
  if (IPDE_App* pApp = GetApp())
    pApp->GetAppName(name);
  // Just one exact application name gives "Exchange-Pro". Any other gives "Reader", as does the
  // empty name left when there is no application.
  vp.SetWideString(name == "Quillon" ? u"Exchange-Pro" : u"Reader");
  return true;
}

bool app::viewerVariation(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetWideString(u"Full");
  return true;
}

bool app::viewerVersion(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetDouble(11.007);
  return true;
}

bool app::appVersion(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetWideString(u"Folivane");
  return true;
}

// ---------------------------------------------------------------------------
// Methods without a host

bool app::execDialog(JSCallArguments& args, CFX_WideString&) {
  // The script sees null as the dialog's result; no dialog is shown and the arguments are not
  // read.
  args.Return().SetNull();
  return true;
}
// This and the four methods below take any arguments, do nothing and report success, so a script
// that calls them carries on.
bool app::findComponent(JSCallArguments&, CFX_WideString&) { return true; }
bool app::goBack(JSCallArguments&, CFX_WideString&) { return true; }
bool app::goForward(JSCallArguments&, CFX_WideString&) { return true; }
bool app::newFDF(JSCallArguments&, CFX_WideString&) { return true; }
bool app::openFDF(JSCallArguments&, CFX_WideString&) { return true; }

bool app::beep(JSCallArguments& args, CFX_WideString& error) {
  // Exactly one argument is required; none or two fail with the error text set.
  if (args.GetLength() != 1) {
    error = u"Error";
    return false;
  }
  // The kind of sound: 0 exclamation, 1 hand, 2 question, 3 asterisk, 4 the
  // default sound; anything else the simple beep.
  static const UINT kSounds[] = {MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONQUESTION, MB_ICONASTERISK, MB_OK};
  const int nType = args.Get(0).ToInt();
  // The range test guards the table read, so -1 or 5 gives the simple beep instead of reading
  // outside kSounds.
  platform::MessageBeep(nType >= 0 && nType <= 4 ? kSounds[nType] : 0xFFFFFFFFu);
  return true;
}

// ---------------------------------------------------------------------------
// Methods that reach the host

bool app::browseForDoc(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled())
    return true;
  bool bSave = false;
  CFX_WideString initialName, fileSystem;
  const CJS_Value options = args.Get(0);
  if (options.IsObject()) {
    const CJS_Value save = jsapp::MemberOf(options, "bSave");
    // Each option counts only when it has the expected type. A bSave of 1 or "true" is ignored and
    // the open dialog is shown.
    if (save.IsBoolean())
      bSave = save.ToBool();
    const CJS_Value name = jsapp::MemberOf(options, "cFilenameInit");
    if (name.IsString())
      initialName = name.ToWideString();
    const CJS_Value fs = jsapp::MemberOf(options, "cFSInit");
    if (fs.IsString())
      fileSystem = fs.ToWideString();
  }
  platform::FileDialogOptions dialog;
  dialog.filter = u"Adobe Pdf Files|*.pdf||";
  dialog.filterIndex = 1;
  dialog.initialName = initialName;
  dialog.defaultExt = u"pdf";
  IPDE_App* pApp = GetApp();
  QWidget* pParent = pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
  CFX_WideString path;
  CJS_Runtime* pRuntime = GetRuntime();
  // The earlier state is remembered and put back, not simply cleared, because the runtime may
  // already be blocked by an outer call. No path may return between here and the restoring call,
  // or the runtime would stay blocked.
  const int bWasBlocked = pRuntime->IsBlocked();
  pRuntime->SetBlocked(1);
  int filterIndex = 1;
  if (bSave) {
    if (!platform::GetModalService()->GetSaveFileName(pParent, dialog, &path, &filterIndex))
      path.Empty();
  } else {
    std::vector<CFX_WideString> files;
    if (platform::GetModalService()->GetOpenFileName(pParent, dialog, &files, &filterIndex) && !files.empty())
      path = files.front();
  }
  pRuntime->SetBlocked(bWasBlocked);
  // A cancelled dialog is no error: the method succeeds and sets no return value.
  if (path.IsEmpty())
    return true;
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Object> result = v8::Object::New(isolate);
  CJS_Value text(isolate);
  text.SetWideString(SysPathToPDFPath(path));
  // cPath and cURL carry the same text, the chosen path in PDF notation.
  jsapp::SetMember(result, "cPath", text);
  jsapp::SetMember(result, "cURL", text);
  // cFS echoes the caller's cFSInit, or "DOS" when none was given; it plays no part in choosing
  // the file.
  text.SetWideString(fileSystem.IsEmpty() ? CFX_WideString(u"DOS") : fileSystem);
  jsapp::SetMember(result, "cFS", text);
  args.Return().Set(result);
  return true;
}

bool app::execMenuItem(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() != 1)
    return false;
  if (CheckJSEnabled())
    return true;
  const CFX_WideString name = args.Get(0).ToWideString();
  IPDE_App* pApp = GetApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  // Names the menus do not run for documents do nothing, unasked.
  if (!pUIMgr || !pUIMgr->IsFrameCommandName(name.UTF8Encode()))
    return true;
  if (!CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kMenuCommand, name))
    return true;
  // pApp needs no test of its own: pUIMgr was not null, and it could only come from pApp.
  pApp->GetUIMgrObject(name.UTF8Encode());
  return true;
}

bool app::launchURL(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled())
    return true;
  const CFX_WideString url = args.Get(0).ToWideString();
  CJS_Runtime* pRuntime = GetRuntime();
  // Filled by the gate when it allows the address, then handed to OpenURL together with that same
  // address.
  CFX_ByteString token;
  if (!CJS_SecurityGate::Allow(pRuntime, IPDE_ConsentService::kOpenURL, url, &token))
    return true;
  IPDE_App* pApp = GetApp();
  // Set only after the gate has answered, so a refusal returns without a flag to restore.
  const int bWasBlocked = pRuntime->IsBlocked();
  pRuntime->SetBlocked(1);
  if (pApp)
    pApp->OpenURL(url, CFX_WideString::FromUTF8(token.c_str(), token.GetLength()));
  pRuntime->SetBlocked(bWasBlocked);
  return true;
}

bool app::mailMsg(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled())
    return true;
  bool bUI = true;
  CFX_WideString texts[5];  // cTo, cCc, cBcc, cSubject, cMsg
  // The order of keys has to match the order of texts, since both the positional and the object
  // form fill the same slots and SendDocumentByMail takes them by index.
  static const char* const kKeys[5] = {"cTo", "cCc", "cBcc", "cSubject", "cMsg"};
  const int count = args.GetLength();
  // The positional form is bUI followed by up to five texts. A call with (false, "a", "b") has
  // count 3 and fills texts[0] and texts[1]. The limit of 6 keeps i - 1 within the array. No
  // arguments, more than six, or a single non-object leave the defaults: user interface on and all
  // texts empty.
  if (count >= 2 && count <= 6) {
    bUI = args.Get(0).ToBool();
    for (int i = 1; i < count; ++i)
      texts[i - 1] = args.Get(i).ToWideString();
  } else if (count == 1 && args.Get(0).IsObject()) {
    const CJS_Value options = args.Get(0);
    const CJS_Value ui = jsapp::MemberOf(options, "bUI");
    if (ui.IsBoolean())
      bUI = ui.ToBool();
    for (int i = 0; i < 5; ++i) {
      const CJS_Value text = jsapp::MemberOf(options, kKeys[i]);
      if (text.IsString())
        texts[i] = text.ToWideString();
    }
  }
  CJS_Runtime* pRuntime = GetRuntime();
  if (!CJS_SecurityGate::Allow(pRuntime, IPDE_ConsentService::kSendMail, texts[0]))
    return true;
  IPDE_App* pApp = GetApp();
  int nUI = bUI ? 1 : 0;
  const int bWasBlocked = pRuntime->IsBlocked();
  pRuntime->SetBlocked(1);
  if (pApp)
    pApp->SendDocumentByMail(nullptr, texts[0], texts[1], texts[2], texts[3], texts[4], nUI, 1, 0, 1, 0);
  pRuntime->SetBlocked(bWasBlocked);
  return true;
}

bool app::newDoc(JSCallArguments& args, CFX_WideString&) {
  if (CheckJSEnabled())
    return true;
  IPDE_App* pApp = GetApp();
  IPDE_PEDocument* pDoc = pApp ? pApp->OpenNewDocument(0.0f, 0.0f) : nullptr;
  // Fails when there is no application, when the host gives no document, or when the script object
  // cannot be made.
  return pDoc && NewDocumentObject(pDoc, args.Return());
}

bool app::openDoc(JSCallArguments& args, CFX_WideString&) {
  if (args.GetLength() < 1)
    return false;
  CFX_WideString path = args.Get(0).ToWideString();
  if (path.IsEmpty())
    return false;
  // Converted to system notation before the relative test and the comparison with own, as both
  // work on system paths.
  path = PDFPathToSysPath(path);
  CFX_WideString own;
  if (IPDE_PEDocument* pOwn = GetDocument()) {
    pOwn->GetFilePath(own, 1, 1);
    // Without a document of its own the runtime has no base folder, and a relative path stays as
    // the script gave it.
    if (IsRelativePath(path))
      path = ResolveRelativePath(path, own);
  }
  // An absolute path as the file system reads it, as the question shows it.
  if (path[0] == u'/')
    path = ScriptFilePath(path);
  // Another file opens (and is read) only with the user's word, as for a
  // link or launch action; the script's own file is no way out.
  if (path != own && !CJS_SecurityGate::Allow(GetRuntime(), IPDE_ConsentService::kLaunch, path)) {
    // A refusal is not a script error: the call succeeds and gives null, which the script can
    // test.
    args.Return().SetNull();
    return true;
  }
  IPDE_App* pApp = GetApp();
  // Opens the very path that was compared and asked about. Any further change to path belongs
  // above the gate, or the user would approve one file and get another.
  IPDE_PEDocument* pDoc = pApp ? pApp->OpenFile(path, 0, 1, CFX_WideString(), 1) : nullptr;
  return pDoc && NewDocumentObject(pDoc, args.Return());
}
