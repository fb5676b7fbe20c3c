/*
 * Builds the annotation handler, the three tools, the paste handler and an event sink, registers
 * them with the host application, and adds the tools to the Comment menu. One FreeTextFormat is
 * shared by the tools, pasting and the format bar; it is loaded from the settings at first use and
 * written back when the module is destroyed. Document events come in through the sink, which ends
 * open edits or resets pending tool gestures. Initialize has to run before LoadUI, because the
 * menu items carry pointers to the tools.
 */
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"

#include <algorithm>

#include "annot/freetext/CPDE_FreeTextAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotTools.h"
#include "annot/freetext/freetext_text.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_POEventHandler.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"

// Forwards host events to the module through a plain back pointer. The module owns the sink and
// unregisters it before freeing it, so the pointer stays valid for as long as events can arrive.
class CPDE_FreeTextAnnotModule::EventSink : public IReader_DocEventHandler,
                                            public IReader_AppEventHandler,
                                            public IReader_POEventHandler {
 public:
  explicit EventSink(CPDE_FreeTextAnnotModule* pModule) : m_pModule(pModule) {}

  void OnDocActivate(IPDE_PEDocument* pDoc) override { m_pModule->SetActiveDocument(pDoc); }
  // The in-place editor counts as a selection of its document, so clearing the selection closes an
  // open edit and keeps its text.
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override {
    if (pDoc)
      pDoc->ClearSelection(1);
  }
  void OnCreateUI() override {}
  // What is being typed is part of the page the user prints: the open
  // editor ends and its text goes into the appearance that prints.
  void OnDocWillPrint(IPDE_PEDocument* pDoc) override {
    if (pDoc && m_pModule->GetAnnotHandler())
      m_pModule->GetAnnotHandler()->EndEditsInDocument(pDoc);
  }
  // A pending gesture remembers a page view and points on it, which a change to the pages can make
  // stale. The gesture is therefore dropped before the change, whichever pages are affected.
  void OnWillDeletePages(IPDE_PEDocument*, int, int) override { m_pModule->ResetTools(); }
  void OnWillReplacePages(IPDE_PEDocument*, int, int, const PageList*) override { m_pModule->ResetTools(); }
  void OnWillSwapPages(IPDE_PEDocument*, int, int) override { m_pModule->ResetTools(); }
  void OnWillRotatePage(IPDE_PEDocument*, int, int) override { m_pModule->ResetTools(); }
  void OnWillChangePageBox(IPDE_PEDocument*, int, const CFX_FloatRect*, const CFX_FloatRect*) override {
    m_pModule->ResetTools();
  }
  void OnWillExtractPages(IPDE_PEDocument*, const PageList*, PDE_Value) override { m_pModule->ResetTools(); }

 private:
  CPDE_FreeTextAnnotModule* m_pModule;
};

// Overwrites the whole structure, so earlier values are lost. The font name is set separately
// because the structure's own default for it is empty.
void InitFreeTextFormat(FreeTextFormat& format) { format = FreeTextFormat(); format.fontName = u"Helvetica"; }

// The module comes back already initialised and is ended through Release, which deletes it.
IPDE_Module* CPDE_FreeTextAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_FreeTextAnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_FreeTextAnnotModule::CPDE_FreeTextAnnotModule(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {}

// Saving comes first, while the format and the application's settings store can still be reached.
// The unregistering comes before the resets, so that the host does not keep event or selection
// pointers to freed objects.
CPDE_FreeTextAnnotModule::~CPDE_FreeTextAnnotModule() {
  if (m_pFormat)
    SaveFreeTextFormat();
  m_pFormat.reset();
  if (m_pApp && m_pPasteHandler)
    m_pApp->UnregisterSelectionHandler(m_pPasteHandler.get());
  if (m_pApp && m_pEventSink) {
    m_pApp->UnregisterDocEventHandler(m_pEventSink.get());
    m_pApp->UnregisterAppEventHandler(m_pEventSink.get());
    m_pApp->UnregisterPOEventHandler(m_pEventSink.get());
  }
  if (m_pApp)
    ForEachTool([this](CPDE_FreeTextAnnotToolBase* pTool) { m_pApp->UnregisterDocEventHandler(pTool); });
  m_pAnnotHandler.reset();
  m_pCalloutTool.reset();
  m_pTextBoxTool.reset();
  m_pTypewriterTool.reset();
  m_pEventSink.reset();
}

int CPDE_FreeTextAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  // A second call finds the annotation handler in place and returns success without building or
  // registering anything twice. Without an application there is nothing to register with, and the
  // module stays empty.
  if (!pApp || m_pAnnotHandler)
    return 1;
  // Made before the tools, since each tool's constructor takes the raw pointer to this handler.
  m_pAnnotHandler = std::make_unique<CPDE_FreeTextAnnotHandler>(pApp, this);
  m_pCalloutTool = std::make_unique<CPDE_FreeTextAnnotCOToolHandler>(pApp, this, m_pAnnotHandler.get());
  m_pTextBoxTool = std::make_unique<CPDE_FreeTextAnnotTBToolHandler>(pApp, this, m_pAnnotHandler.get());
  m_pTypewriterTool = std::make_unique<CPDE_FreeTextAnnotTWToolHandler>(pApp, this, m_pAnnotHandler.get());
  // In the host's tool list, so that the tools can be chosen by name; each
  // also hears the document events.
  for (CPDE_FreeTextAnnotToolBase* pTool : std::initializer_list<CPDE_FreeTextAnnotToolBase*>{
           m_pCalloutTool.get(), m_pTextBoxTool.get(), m_pTypewriterTool.get()}) {
    pApp->RegisterTool(pTool);
    // ResetTools follows the order of these calls: call-out, text box, typewriter.
    AddToolReset(pTool);
  }
  for (CPDE_FreeTextAnnotToolBase* pTool : std::initializer_list<CPDE_FreeTextAnnotToolBase*>{
           m_pCalloutTool.get(), m_pTextBoxTool.get(), m_pTypewriterTool.get()})
    pApp->RegisterDocEventHandler(pTool);
  m_pPasteHandler = std::make_unique<CPDE_FreeTextAnnotPasteHandler>(pApp, this);
  pApp->RegisterSelectionHandler(m_pPasteHandler.get());
  m_pEventSink = std::make_unique<EventSink>(this);
  pApp->RegisterDocEventHandler(m_pEventSink.get());
  pApp->RegisterAppEventHandler(m_pEventSink.get());
  pApp->RegisterPOEventHandler(m_pEventSink.get());
  if (IPDE_Annot* pBase = GetBaseAnnot(pApp))
    pBase->RegisterAnnotHandler(m_pAnnotHandler.get());
  return 1;
}

// Does nothing unless the menu bar has a "Comment" item with a submenu; each step of the lookup
// may give null.
void CPDE_FreeTextAnnotModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  CReader_MenuItem* pComment = pBar ? pBar->FindItemByName("Comment", 0) : nullptr;
  CReader_Menu* pMenu = pComment ? pComment->GetSubMenu() : nullptr;
  if (!pMenu)
    return;
  struct Entry {
    const char* name;
    const char16_t* title;
    CPDE_FreeTextAnnotToolBase* pTool;
  } entries[] = {{"FreeTextTypewriter", u"&Typewriter", m_pTypewriterTool.get()},
                 {"FreeTextTextbox", u"Te&xt Box", m_pTextBoxTool.get()},
                 {"FreeTextCallout", u"C&allout", m_pCalloutTool.get()}};
  for (const Entry& e : entries) {
    // An entry whose name is already in the menu is skipped, so a repeated call adds no
    // duplicates.
    if (!e.pTool || pMenu->GetItemIndexByName(e.name) >= 0)
      continue;
    PDE_MenuItemInfo info;
    info.name = e.name;
    info.title = e.title;
    info.tooltip = e.title;
    CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0);
    if (!pItem)
      continue;
    pItem->SetExecuteProc(&CPDE_FreeTextAnnotToolBase::ActivateProc);
    pItem->SetEnableProc(&CPDE_FreeTextAnnotToolBase::EnabledProc);
    pItem->SetCheckProc(&CPDE_FreeTextAnnotToolBase::CurrentProc);
    // The menu procedures cast this value straight back to CPDE_FreeTextAnnotToolBase*. The
    // pointer must therefore be stored as exactly that base type, as the entry table does, and not
    // as a pointer to the derived tool, whose address may differ.
    pItem->SetUserData(reinterpret_cast<PDE_Value>(e.pTool), nullptr);
    pMenu->InsertItem(pItem, -1, 1);
  }
}

// Tools not yet made are skipped, so this also works on a module that was never initialised, as
// the destructor needs.
void CPDE_FreeTextAnnotModule::ForEachTool(const std::function<void(CPDE_FreeTextAnnotToolBase*)>& fn) {
  for (CPDE_FreeTextAnnotToolBase* pTool : std::initializer_list<CPDE_FreeTextAnnotToolBase*>{
           m_pTypewriterTool.get(), m_pTextBoxTool.get(), m_pCalloutTool.get()})
    if (pTool)
      fn(pTool);
}

void CPDE_FreeTextAnnotModule::ResetTools() {
  for (IPDE_FreeTextToolReset* pTool : m_ToolResets)
    if (pTool)
      pTool->ResetTool();
}

// The pointer stays the same for the module's lifetime unless the format is freed, and callers
// change the format through it in place. Those changes are what the destructor saves.
FreeTextFormat* CPDE_FreeTextAnnotModule::GetFreeTextFormat() {
  if (!m_pFormat) {
    m_pFormat = std::make_unique<FreeTextFormat>();
    // The defaults go in before the load, because a setting that is missing from the store leaves
    // its field as it was.
    InitFreeTextFormat(*m_pFormat);
    LoadFreeTextFormat();
  }
  return m_pFormat.get();
}

namespace {

// Without a settings store the result is the default. An empty result therefore tells the caller
// that no value is there, whichever way it came about.
CFX_WideString ReadValue(IReader_RegistryManager* pRegistry, const char16_t* name, const char16_t* def = u"") {
  CFX_WideString out;
  if (pRegistry)
    pRegistry->GetString(out, kFreeTextFormatSection, name, def);
  else
    out = def;
  return out;
}

}  // namespace

// For most settings an empty string means "not stored" and the field keeps its present value,
// which the format tools are then told all the same. Calling this again on a used format therefore
// does not bring back the built-in defaults for missing settings.
void CPDE_FreeTextAnnotModule::LoadFreeTextFormat() {
  if (!m_pFormat) {
    m_pFormat = std::make_unique<FreeTextFormat>();
    InitFreeTextFormat(*m_pFormat);
  }
  FreeTextFormat& f = *m_pFormat;
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  IPDE_FormatTools* pTools = GetFormatTools(m_pApp);

  CFX_WideString name = ReadValue(pRegistry, u"FontName");
  // With no stored font the application's default name is used, and then the face name the system
  // font list finds for it, if there is one.
  if (name.IsEmpty() && m_pApp) {
    m_pApp->GetDefaultFontName(name);
    if (IPDE_Toolbar* pToolbar = GetToolbarService(m_pApp))
      if (IPDE_SysFont* pSysFont = pToolbar->GetSysFont()) {
        const CFX_WideString face = pSysFont->FindFaceName(name);
        if (!face.IsEmpty())
          name = face;
      }
  }
  if (!name.IsEmpty())
    f.fontName = name;
  if (pTools) {
    // An answer of -1 means the tools do not list this font. The name then joins m_FontList, once
    // at most, and the list is handed over before the font is set by name below.
    if (pTools->SelectFontName(f.fontName) == -1) {
      if (std::find(m_FontList.begin(), m_FontList.end(), f.fontName) == m_FontList.end())
        m_FontList.push_back(f.fontName);
      pTools->SetFontNames(m_FontList);
    }
    pTools->SetFontName(f.fontName);
  }

  // The fallback here is 9, so a missing setting gives 9 and not the structure's 11. The clamp
  // keeps odd stored values usable: 450 becomes 300 and -3 becomes 0.
  CFX_WideString v = ReadValue(pRegistry, u"FontSize", u"9");
  if (!v.IsEmpty())
    f.fFontSize = std::clamp(FT_ParseFloat(v), 0.0f, 300.0f);
  if (pTools)
    pTools->SetFontSize(f.fFontSize);

  v = ReadValue(pRegistry, u"TextColor");
  if (!v.IsEmpty())
    f.textColor = static_cast<COLORREF>(FT_ParseInt(v));
  if (pTools)
    pTools->SetTextColor(f.textColor);

  v = ReadValue(pRegistry, u"BorderColor");
  if (!v.IsEmpty())
    f.borderColor = static_cast<COLORREF>(FT_ParseInt(v));
  if (pTools)
    pTools->SetBorderColor(f.borderColor, 0);

  const CFX_WideString fill = ReadValue(pRegistry, u"BKColor");
  const CFX_WideString noFill = ReadValue(pRegistry, u"NoBKColor");
  // Colour and "no fill" flag are taken as a pair; if either is missing, both fields stay as they
  // are.
  if (!fill.IsEmpty() && !noFill.IsEmpty()) {
    f.fillColor = static_cast<COLORREF>(FT_ParseInt(fill));
    f.bNoFill = FT_ParseInt(noFill);
  }
  if (pTools)
    pTools->SetFillColor(f.fillColor, f.bNoFill);

  v = ReadValue(pRegistry, u"Bold");
  if (!v.IsEmpty())
    f.bBold = FT_ParseInt(v);
  if (pTools)
    pTools->SetBold(f.bBold, f.bBold);

  v = ReadValue(pRegistry, u"Italic");
  if (!v.IsEmpty())
    f.bItalic = FT_ParseInt(v);
  if (pTools)
    pTools->SetItalic(f.bItalic, f.bItalic);

  v = ReadValue(pRegistry, u"Align");
  // Unlike the other settings, a missing alignment is set to 0 (left) and does not keep the value
  // already in the format.
  f.nAlign = v.IsEmpty() ? 0 : FT_ParseInt(v);
  if (pTools)
    pTools->SetAlign(f.nAlign);

  v = ReadValue(pRegistry, u"HorzScale");
  if (!v.IsEmpty())
    f.nHorzScale = FT_ParseInt(v);
  if (pTools)
    pTools->SetHorzScale(f.nHorzScale);

  v = ReadValue(pRegistry, u"CharSpace");
  if (!v.IsEmpty())
    f.fCharSpace = FT_ParseFloat(v);
  if (pTools)
    pTools->SetCharSpace(f.fCharSpace);

  v = ReadValue(pRegistry, u"LineLeading");
  if (!v.IsEmpty())
    f.fLineLeading = FT_ParseFloat(v);
  if (pTools)
    pTools->SetLineLeading(f.fLineLeading);

  v = ReadValue(pRegistry, u"CrossOut");
  if (!v.IsEmpty())
    f.bStrikeout = FT_ParseInt(v);
  if (pTools)
    pTools->SetStrikeout(f.bStrikeout);

  // The store matches names without case: "Underline" is the saved "UnderLine".
  v = ReadValue(pRegistry, u"Underline");
  if (!v.IsEmpty()) {
    f.bUnderline = FT_ParseInt(v);
    if (pTools)
      pTools->SetUnderline(f.bUnderline);
  }

  v = ReadValue(pRegistry, u"ScriptType");
  if (!v.IsEmpty())
    f.nScriptType = FT_ParseInt(v);
  if (pTools) {
    // One number drives two switches: 2 turns subscript on and superscript off, 1 does the
    // reverse, and 0 turns both off.
    pTools->SetSubscript(f.nScriptType == 2);
    pTools->SetSuperscript(f.nScriptType == 1);
  }
}

// If the format was never asked for there is nothing to save, and the stored settings stay
// untouched.
void CPDE_FreeTextAnnotModule::SaveFreeTextFormat() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pRegistry || !m_pFormat)
    return;
  // The names must match those LoadFreeTextFormat reads. The font index, the character set and the
  // writing direction are neither written here nor loaded there.
  const FreeTextFormat& f = *m_pFormat;
  auto put = [&](const char16_t* name, const CFX_WideString& value) {
    pRegistry->WriteString(kFreeTextFormatSection, name, value.c_str());
  };
  put(u"FontName", f.fontName);
  put(u"FontSize", FT_FormatFixed(f.fFontSize, 3));
  // Colours go out as plain integers: the default text colour 0xFF0000 is written as 16711680 and
  // parsed back by the load.
  put(u"TextColor", FT_FormatInt(static_cast<int>(f.textColor)));
  put(u"BorderColor", FT_FormatInt(static_cast<int>(f.borderColor)));
  put(u"BKColor", FT_FormatInt(static_cast<int>(f.fillColor)));
  put(u"NoBKColor", FT_FormatInt(f.bNoFill));
  put(u"Bold", FT_FormatInt(f.bBold));
  put(u"Italic", FT_FormatInt(f.bItalic));
  put(u"Align", FT_FormatInt(f.nAlign));
  put(u"HorzScale", FT_FormatInt(f.nHorzScale));
  put(u"CharSpace", FT_FormatFixed(f.fCharSpace, 6));
  put(u"LineLeading", FT_FormatFixed(f.fLineLeading, 6));
  put(u"CrossOut", FT_FormatInt(f.bStrikeout));
  put(u"UnderLine", FT_FormatInt(f.bUnderline));
  put(u"ScriptType", FT_FormatInt(f.nScriptType));
}

// The cast gives null when the module found under this name is of another type.
CPDE_FreeTextAnnotModule* GetFreeTextModule(IPDE_App* pApp) {
  return pApp ? dynamic_cast<CPDE_FreeTextAnnotModule*>(pApp->GetModuleByName("FreeText")) : nullptr;
}

// The first call may load the settings and update the format bar, because the module makes its
// format on demand.
FreeTextFormat* GetFreeTextFormat(IPDE_App* pApp) {
  CPDE_FreeTextAnnotModule* pModule = GetFreeTextModule(pApp);
  return pModule ? pModule->GetFreeTextFormat() : nullptr;
}
