// The forms module's rules with a host of the test's own: who serves a
// widget (tool, kind and the parties attached), when the message bar shows,
// what the highlight switches do and which settings are written, the
// toolbar menu item, and the appearance-stream record.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/CReader_CaptionBar.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_AnnotDesigner.h"
#include "api/IPDE_AnnotFiller.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "forms/CBF_AnnotHandler.h"
#include "forms/CBF_HighLight.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/CBF_Widget.h"
#include "forms/tests/forms_test_support.h"

namespace {

// The settings store of the fake host: values live in a map, so a test can read back what the
// module wrote without touching real settings. `writes` grows with each write, also when the value
// stays the same.
class Store : public IReader_RegistryManager {
 public:
  int WriteInt(const FX_WCHAR* section, const FX_WCHAR* name, int value) override {
    values[Key(section, name)] = value;
    ++writes;
    return 1;
  }
  // A name that was not written yet gives the caller's own default, so a module made over a fresh
  // store starts from its built-in settings.
  int GetInt(const FX_WCHAR* section, const FX_WCHAR* name, int defValue) override {
    auto it = values.find(Key(section, name));
    return it == values.end() ? defValue : it->second;
  }
  // Section and name are joined with a slash in UTF-8: `GlobalData\Widget` and `HighLight` give
  // `GlobalData\Widget/HighLight`. `Get` builds the same text by hand, so the two must change
  // together.
  static std::string Key(const FX_WCHAR* section, const FX_WCHAR* name) {
    return CFX_WideString(section).UTF8Encode().c_str() + std::string("/") + CFX_WideString(name).UTF8Encode().c_str();
  }
  // Looks up a name in the one section the tests ask about. -1 means nothing was written, which
  // keeps a stored 0 apart from a missing entry; the count comes first because indexing the map
  // would insert the name.
  int Get(const char* name) { return values.count(std::string("GlobalData\\Widget/") + name) ? values[std::string("GlobalData\\Widget/") + name] : -1; }
  std::map<std::string, int> values;
  int writes = 0;
};

// A message bar that draws nothing and keeps the last thing it was told. `visible` and `pressed`
// start at -1, so a bar that was not told anything differs from one that was switched off.
class Bar : public CReader_CaptionBar {
 public:
  int Show(int bShow, int, int) override {
    visible = bShow;
    return 1;
  }
  int IsVisible() override { return visible; }
  void SetText(CFX_WideString t, int, int) override { text = t; }
  void AddButton(CFX_ByteString name, CFX_WideString title, CFX_DIBitmap*, int, int) override {
    button = name;
    buttonTitle = title;
  }
  int SetButtonCallback(CFX_ByteString, PDE_ExecuteProc p) override {
    proc = p;
    return 1;
  }
  int SetButtonData(CFX_ByteString, PDE_Value d) override {
    data = d;
    return 1;
  }
  // The value is kept whatever button is named; only the result tells whether the name is that of
  // the button added before.
  int SetButtonFlag(CFX_ByteString name, int value) override {
    pressed = value;
    return name == button ? 1 : 0;
  }
  // Stands for the user's click. Callback and data must have been set first, since `proc` starts
  // as null.
  void Click() { proc(data); }
  int visible = -1;
  int pressed = -1;
  CFX_WideString text, buttonTitle;
  CFX_ByteString button;
  PDE_ExecuteProc proc = nullptr;
  PDE_Value data = 0;
};

class Item : public CReader_MenuItem {
 public:
  explicit Item(const PDE_MenuItemInfo& info) : name(info.name), title(info.title), separator(info.bSeparator) {}
  PDE_ExecuteProc SetExecuteProc(PDE_ExecuteProc p) override {
    proc = p;
    return nullptr;
  }
  void SetUserData(PDE_Value d, PDE_ReleaseProc) override { data = d; }
  CFX_ByteString name;
  CFX_WideString title;
  int separator;
  PDE_ExecuteProc proc = nullptr;
  PDE_Value data = 0;
};

// The menu takes ownership of the items put into it. The cast holds because
// `UIMgr::CreateMenuItem` makes nothing but `Item` objects. Positions are ignored, so `items`
// shows the order of insertion.
class Menu : public CReader_Menu {
 public:
  int InsertItem(CReader_MenuItem* p, int, int) override {
    items.emplace_back(static_cast<Item*>(p));
    return 1;
  }
  std::vector<std::unique_ptr<Item>> items;
};

class UIMgr : public IReader_UIMgr {
 public:
  CReader_CaptionBar* CreateCaptionBar(HWND, int, int) override {
    // Bars are held by pointer, so a `Bar*` a test keeps stays valid while the vector grows. They
    // stand in the order they were made, and `bars.back()` is the newest.
    bars.push_back(std::make_unique<Bar>());
    return bars.back().get();
  }
  void DestroyCaptionBar(CReader_CaptionBar* p) override {
    for (auto it = bars.begin(); it != bars.end(); ++it) {
      if (it->get() == p) {
        // Erasing frees the bar and ends the use of any pointer to it. The loop must stop here, as
        // the iterator is no longer valid; a bar that is not in the list changes nothing.
        bars.erase(it);
        return;
      }
    }
  }
  CReader_MenuItem* CreateMenuItem(const PDE_MenuItemInfo* pInfo, CReader_Menu*, int) override {
    // Nothing here keeps the new item; it belongs to the `Menu` it is inserted into.
    return new Item(*pInfo);
  }
  int AddContextMenuAddition(CFX_ByteString name, PDE_ContextMenuProc proc, PDE_Value data) override {
    // A second registration under the same name replaces the first, so the map holds one callback
    // for each name together with the data to call it with.
    menus[name.c_str()] = {proc, data};
    return 1;
  }
  int RemoveContextMenuAddition(CFX_ByteString name, PDE_ContextMenuProc) override {
    menus.erase(name.c_str());
    return 1;
  }
  std::vector<std::unique_ptr<Bar>> bars;
  std::map<std::string, std::pair<PDE_ContextMenuProc, PDE_Value>> menus;
};

class Tool : public IPDE_Tool {
 public:
  explicit Tool(const char* n) : name(n) {}
  CFX_ByteString& GetName(CFX_ByteString& out) override {
    out = name;
    return out;
  }
  CFX_ByteString name;
};

class Doc;

class App : public IPDE_App {
 public:
  IReader_RegistryManager* GetRegistryManager() override { return &store; }
  IReader_UIMgr* GetUIMgr() override { return &ui; }
  int CountDocuments() override { return static_cast<int>(docs.size()); }
  IPDE_PEDocument* GetDocument(int i) override;
  IPDE_PEDocument* GetActiveDocument() override;
  IPDE_Tool* GetCurrentTool() override { return pTool; }
  // Having no tool at all counts as not having the hand tool, which the row without a tool in the
  // widget table relies on.
  int IsHandToolActive() override { return pTool && pTool->name == "Hand"; }
  Store store;
  UIMgr ui;
  // The documents are borrowed: the fixture or the test owns them, and the first in the list is
  // the active one.
  std::vector<Doc*> docs;
  Tool* pTool = nullptr;
};

// A document whose form the test gives; its permissions are a mask.
class Doc : public IPDE_PEDocument {
 public:
  explicit Doc(const std::string& bytes) : m_Bytes(bytes) {
    // The parser is given the member's bytes, not the argument's, because callers pass a temporary
    // string. `m_Bytes` is declared before `m_Parser`, so the buffer outlives the parser. A result
    // of 0 means the file was read.
    EXPECT_EQ(m_Parser.StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()), 0u);
  }
  CPDF_Document* GetPDFDocument() override { return m_Parser.GetDocument(); }
  IPDE_App* GetApp() override { return pApp; }
  // Returns the asked bits that are granted. With `allowed` set to `~0x100u`, asking for 0x100
  // gives 0 while every other bit still passes.
  DWORD IsAllowed(DWORD mask) override { return mask & allowed; }
  CReader_InterForm* GetFormHandler() override { return pForm; }
  void SetFormHandler(CReader_InterForm* p) override { pForm = p; }
  void InvalidateOtherViews(IPDE_DocView*) override { ++repaints; }
  void SetPrivateData(void* key, void* data, PD_CALLBACK_FREEDATA free) override { m_Data.SetPrivateData(key, data, free); }
  void* GetPrivateData(void* key) override { return m_Data.GetPrivateData(key); }
  std::string m_Bytes;
  CPDF_Parser m_Parser;
  CFX_PrivateData m_Data;
  IPDE_App* pApp = nullptr;
  DWORD allowed = 0xFFFFFFFF;
  CReader_InterForm* pForm = nullptr;
  int repaints = 0;
};

// Defined down here because turning a `Doc*` into its base needs the complete class, which `App`
// only knows by a forward declaration. The index is not checked and must be below
// `CountDocuments()`.
IPDE_PEDocument* App::GetDocument(int i) { return docs[static_cast<size_t>(i)]; }
IPDE_PEDocument* App::GetActiveDocument() { return docs.empty() ? nullptr : docs.front(); }

class View : public IPDE_DocView {
 public:
  explicit View(IPDE_PEDocument* p) : pDoc(p) {}
  IPDE_PEDocument* GetDocument() override { return pDoc; }
  IPDE_PEDocument* pDoc;
};

class Page : public IPDE_PEPage {
 public:
  explicit Page(IPDE_PEDocument* p) : pDoc(p) {}
  IPDE_PEDocument* GetDocument() override { return pDoc; }
  IPDE_PEDocument* pDoc;
};

class Rules : public ::testing::Test {
 protected:
  // A module over the test's host; `pDoc` opened in it.
  void Make(const std::vector<std::string>& widgets = {"<< /FT /Tx /T (t) /Rect [0 0 10 10] >>"},
            const std::vector<std::string>& more = {}) {
    pDoc = std::make_unique<Doc>(fvtest::FormPdf(widgets, "", more));
    // The document gets its host, and the host its document list, before the module is made and
    // told about the opening.
    pDoc->pApp = &app;
    app.docs = {pDoc.get()};
    pModule.reset(new CBF_Module(nullptr, &app));
    // Opening installs the form through `SetFormHandler`, so `pDoc->pForm` can be used once `Make`
    // returns.
    pModule->OnDocDidOpen(pDoc.get());
  }
  void TearDown() override {
    // The form goes before the module that made it. A test that releases the form itself must set
    // `pForm` to null, or it would be released a second time here.
    if (pDoc && pDoc->pForm)
      pDoc->pForm->Release();
    pModule.reset();
  }
  CBF_HighLight* Light() { return pModule->GetHighLight(); }

  // Declared first and so destroyed last: the module writes its settings into `app.store` while it
  // shuts down.
  App app;
  std::unique_ptr<Doc> pDoc;
  // A module is given up through `Release`, not by a plain delete, so the smart pointer needs its
  // own deleter.
  struct ModuleDeleter {
    void operator()(CBF_Module* p) { p->Release(); }
  };
  std::unique_ptr<CBF_Module, ModuleDeleter> pModule;
};

TEST_F(Rules, TheModuleIsBaseFormAndSetsItselfUpWhenMade) {
  Make();
  EXPECT_EQ(pModule->GetName(), CFX_ByteString("BaseForm"));
  // The constructor has already set the module up, so a further call reports 0.
  EXPECT_EQ(pModule->Initialize(nullptr, &app), 0);
  EXPECT_NE(dynamic_cast<CBF_InterForm*>(pDoc->pForm), nullptr);
  EXPECT_EQ(app.ui.menus.count("Toolbar"), 1u);
  EXPECT_EQ(pModule->IsDesignerAssistOn(), 1);
  EXPECT_EQ(pModule->IsAutoCompleteEnabled(), 1);
  EXPECT_EQ(pModule->SetDesignerAssist(0), 1);
  // This switch reaches the store at once, while the module is still alive; the highlight settings
  // are checked after shutdown instead.
  EXPECT_EQ(app.store.Get("EnableDesignerAssist"), 0);
  // All five special characters in one text. The ampersands of the replacements must not be
  // escaped again: `<` has to end as `&lt;`, not as `&amp;lt;`.
  CFX_WideString text(u"a<b>&'\"");
  EscapeXMLText(text);
  EXPECT_EQ(fvtest::U8(text), "a&lt;b&gt;&amp;&apos;&quot;");
}

// The message bar: shown for a form the user may fill, its button pressed
// while fields are highlighted; each frame of a document has its own.
TEST_F(Rules, MessageBarsFollowFieldsPermissionsAndTheirOwnButton) {
  Make();
  View view(pDoc.get());
  // The window handles are made-up numbers that only tell the frames apart.
  pModule->OnDocFrameCreated(&view, reinterpret_cast<HWND>(1));
  pModule->OnDocFrameCreated(&view, reinterpret_cast<HWND>(2));
  ASSERT_EQ(app.ui.bars.size(), 2u);
  Bar* first = app.ui.bars[0].get();
  Bar* second = app.ui.bars[1].get();
  EXPECT_EQ(first->visible, 1);
  EXPECT_EQ(fvtest::U8(first->text), "This document contains interactive form fields.");
  EXPECT_EQ(first->button, CFX_ByteString("HighLightFields"));
  EXPECT_EQ(fvtest::U8(first->buttonTitle), "Highlight Fields");
  EXPECT_EQ(first->pressed, 1);
  // The button toggles the highlight everywhere; only its own bar changes
  // at once.
  first->Click();
  EXPECT_EQ(pModule->IsHighlightOn(), 0);
  EXPECT_EQ(first->pressed, 0);
  EXPECT_EQ(second->pressed, 1);
  EXPECT_GT(pDoc->repaints, 0);
  EXPECT_EQ(pModule->SetHighlight(1), 1);
  EXPECT_EQ(second->pressed, 1);
  // The first bar made answers for the document.
  second->visible = 0;
  EXPECT_EQ(Light()->IsMessageBarVisible(pDoc.get()), 1);
  pModule->OnDocFrameDestroy(&view, reinterpret_cast<HWND>(1));
  EXPECT_EQ(app.ui.bars.size(), 1u);
  // With the first frame gone the second bar answers, and its `visible` was set to 0 above.
  EXPECT_EQ(Light()->IsMessageBarVisible(pDoc.get()), 0);

  // Filling forbidden (0x100): no bar, although the form has fields.
  pDoc->allowed = ~0x100u;
  pModule->OnDocFrameCreated(&view, reinterpret_cast<HWND>(3));
  // The bar is still made for the frame, only not shown.
  EXPECT_EQ(app.ui.bars.back()->visible, 0);
  // A document without fields gets a hidden bar.
  Doc empty(fvtest::FormPdf({}));
  empty.pApp = &app;
  pModule->OnDocDidOpen(&empty);
  View emptyView(&empty);
  pModule->OnDocFrameCreated(&emptyView, reinterpret_cast<HWND>(4));
  EXPECT_EQ(app.ui.bars.back()->visible, 0);
  pModule->OnDocFrameDestroy(&emptyView, reinterpret_cast<HWND>(4));
  // `TearDown` looks after `pDoc` only, so the form of this local document is released by hand,
  // after its frame is destroyed.
  empty.pForm->Release();
}

// The toolbar menu item shows and hides one document's bars and is not a
// setting; full screen hides every bar and gives the switch back after.
TEST_F(Rules, MenuItemFullScreenAndSettingsWrittenAtShutDown) {
  Make();
  View view(pDoc.get());
  pModule->OnDocFrameCreated(&view, reinterpret_cast<HWND>(1));
  Bar* bar = app.ui.bars[0].get();
  auto [proc, data] = app.ui.menus["Toolbar"];
  Menu menu;
  proc(data, &menu);
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0]->separator, 1);
  EXPECT_EQ(menu.items[1]->name, CFX_ByteString("ShowHighlight"));
  EXPECT_EQ(fvtest::U8(menu.items[1]->title), "Hide &Message Bar");
  menu.items[1]->proc(menu.items[1]->data);
  EXPECT_EQ(bar->visible, 0);
  // The title is chosen when the menu is filled, so the changed wording shows only in a newly
  // built menu.
  Menu again;
  proc(data, &again);
  EXPECT_EQ(fvtest::U8(again.items[1]->title), "Show &Message Bar");
  EXPECT_EQ(Light()->IsBarEnabled(), 1);  // the setting is untouched
  again.items[1]->proc(again.items[1]->data);
  EXPECT_EQ(bar->visible, 1);

  // Full screen: every bar hidden; back: shown again as before.
  pModule->OnEnterFullScreen();
  EXPECT_EQ(bar->visible, 0);
  pModule->OnExitFullScreen();
  EXPECT_EQ(bar->visible, 1);
  // Leaving the program in full screen stores the user's switch, not the
  // one full screen put in its place.
  pModule->SetHighlightColor(0x123456);
  pModule->OnEnterFullScreen();
  pModule->OnDocFrameDestroy(&view, reinterpret_cast<HWND>(1));
  pDoc->pForm->Release();
  // Keeps `TearDown` from releasing the form again.
  pDoc->pForm = nullptr;
  pModule.reset();
  // Full screen had hidden the bar when the module went away, yet the stored switch is 1, the
  // state before entering.
  EXPECT_EQ(app.store.Get("HighLightBar"), 1);
  EXPECT_EQ(app.store.Get("HighLight"), 1);
  EXPECT_EQ(app.store.Get("HighLightColor"), 0x123456);
  EXPECT_EQ(app.store.Get("ReqiredColor"), 16756912);
  // Without form fields there is no item.
  Doc empty(fvtest::FormPdf({}));
  empty.pApp = &app;
  app.docs = {&empty};
  // The callback and data copied above came from the module that is gone, so the entry is looked
  // up afresh in the map below.
  pModule.reset(new CBF_Module(nullptr, &app));
  pModule->OnDocDidOpen(&empty);
  Menu none;
  app.ui.menus["Toolbar"].first(app.ui.menus["Toolbar"].second, &none);
  EXPECT_TRUE(none.items.empty());
  empty.pForm->Release();
}

class Filler : public IPDE_AnnotFiller {
 public:
  int OnLButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return calls.push_back("filler"), 1; }
  std::vector<std::string> calls;
};

// Serves both as the attached designer and as the design component's object; the name in `calls`
// tells which one was reached. It always agrees to a move, so a refusal in use mode has to come
// from the handler.
class Designer : public IBF_DesignNotify {
 public:
  explicit Designer(const char* n) : name(n) {}
  int OnLButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override {
    return calls.push_back(name), 1;
  }
  int OnFocusChanged(CReader_Annot*) override { return 1; }
  int CanMove() override { return 1; }
  std::string name;
  std::vector<std::string> calls;
};

// Answers for its widgets and is not in design mode, so the signature rows show when the module's
// handler passes a question on: `CanAnswer` on `sig` gives 1 with it attached and 0 without.
class SignatureHandler : public CBF_AnnotHandler {
 public:
  SignatureHandler() : CBF_AnnotHandler(nullptr, nullptr) {}
  int OnLButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return calls.push_back("signature"), 1; }
  int CanAnswer(CReader_Annot*) override { return 1; }
  int IsDesignMode(const CFX_ByteString&) override { return 0; }
  std::vector<std::string> calls;
};

// Who serves a widget: a table of tool, widget kind and parties attached.
TEST_F(Rules, WidgetEventsGoToThePartyOfToolAndKind) {
  // `/Ff 1` makes a field read-only, `/Ff 65536` makes a button a push button, and `/F 2` hides
  // the widget. The names must differ, because the widgets are looked up by `/T` below.
  Make({
      "<< /FT /Tx /T (text) /Rect [0 0 10 10] >>",
      "<< /FT /Tx /T (readonlyText) /Ff 1 /Rect [0 20 10 30] >>",
      "<< /FT /Btn /T (check) /Rect [0 40 10 50] >>",
      "<< /FT /Btn /T (readonlyCheck) /Ff 1 /Rect [0 60 10 70] >>",
      "<< /FT /Btn /Ff 65536 /T (push) /Rect [0 80 10 90] >>",
      "<< /FT /Sig /T (sig) /Rect [0 100 10 110] >>",
      "<< /FT /Tx /T (hidden) /F 2 /Rect [0 120 10 130] >>",
  });
  Page page(pDoc.get());
  CPDF_Array* pAnnots = pDoc->GetPDFDocument()->GetPage(0)->GetArray("Annots");
  std::vector<std::unique_ptr<CPDF_Annot>> annots;
  std::map<std::string, CReader_Annot*> widgets;
  CBF_AnnotHandler* pHandler = pModule->GetAnnotHandler();
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    // The engine annotations are kept in `annots` so that they outlive the widgets made over them.
    annots.push_back(std::make_unique<CPDF_Annot>(pAnnots->GetDict(i), pDoc->GetPDFDocument()));
    CReader_Annot* pWidget = pHandler->NewAnnot(annots.back().get(), &page);
    ASSERT_NE(pWidget, nullptr);
    widgets[pAnnots->GetDict(i)->GetString("T").c_str()] = pWidget;
  }
  Filler filler;
  Designer designer("designer");
  Designer notify("notify");
  SignatureHandler signature;
  Tool hand("Hand"), pencil("Pencil"), select("Annot"), checkTool("CheckBox Tool"), zoom("Zoom");
  struct Case {
    Tool* tool;
    const char* widget;
    int bFiller, bDesigner, bSignature;
    int canAnswer;
    int designMode;
    const char* clickGoesTo;  // "" nobody
  };
  // Answering and receiving a click are separate matters. With the zoom tool `CanAnswer` is 0, yet
  // the click reaches the filler. The check box tool is in design mode for a text field too, and
  // the designer gets the click, but only the check box answers. A read-only text field answers
  // under the hand tool, a read-only check box does not. In design mode without a designer the
  // click reaches nobody, not even the filler.
  const Case cases[] = {
      {&hand, "text", 1, 1, 1, 1, 0, "filler"},
      {&hand, "readonlyText", 1, 0, 0, 1, 0, "filler"},
      {&hand, "readonlyCheck", 1, 0, 0, 0, 0, "filler"},
      {&hand, "push", 1, 0, 0, 1, 0, "filler"},
      {&hand, "hidden", 1, 0, 0, 0, 0, "filler"},
      {&pencil, "check", 1, 0, 0, 1, 0, "filler"},
      {&hand, "text", 0, 0, 0, 1, 0, ""},
      {&hand, "sig", 1, 1, 1, 1, 0, "signature"},
      {&hand, "sig", 1, 1, 0, 0, 0, ""},
      {&select, "text", 1, 1, 0, 1, 1, "designer"},
      {&select, "text", 1, 0, 0, 0, 1, ""},
      {&checkTool, "check", 1, 1, 0, 1, 1, "designer"},
      {&checkTool, "text", 1, 1, 0, 0, 1, "designer"},
      {&zoom, "text", 1, 1, 0, 0, 0, "filler"},
      {nullptr, "text", 1, 1, 0, 0, 0, "filler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool ? c.tool->name.c_str() : "none") + " " + c.widget);
    app.pTool = c.tool;
    // Each party is set or removed for each row, so nothing carries over from the row before.
    pHandler->SetFiller(c.bFiller ? &filler : nullptr);
    pHandler->SetDesigner(c.bDesigner ? &designer : nullptr);
    pHandler->SetSignatureHandler(c.bSignature ? &signature : nullptr);
    filler.calls.clear();
    designer.calls.clear();
    signature.calls.clear();
    CReader_Annot* pWidget = widgets[c.widget];
    EXPECT_EQ(pHandler->CanAnswer(pWidget), c.canAnswer);
    EXPECT_EQ(pHandler->IsDesignMode(pWidget->GetKindName()), c.designMode);
    pHandler->OnLButtonDown(nullptr, pWidget, 0, PDE_Point());
    // The three lists are joined so that one comparison proves both that the right party was
    // called once and that no other was called.
    std::vector<std::string> all = filler.calls;
    all.insert(all.end(), designer.calls.begin(), designer.calls.end());
    all.insert(all.end(), signature.calls.begin(), signature.calls.end());
    // An empty `clickGoesTo` starts with the terminating zero, so the expected list is empty.
    EXPECT_EQ(all, *c.clickGoesTo ? std::vector<std::string>{c.clickGoesTo} : std::vector<std::string>{});
    // Nothing moves in use mode.
    if (!c.designMode && std::string(c.widget) != "sig") {
      EXPECT_EQ(pHandler->CanMove(pWidget->GetKindName()), 0);
    }
  }
  // The design component's object takes everything while design mode is on.
  pModule->SetDesignNotify(&notify);
  pModule->BeginDesign(1);
  // The hand tool would normally send the text click to the filler; both clicks landing at
  // `notify` shows that the design switch outranks the tool and the widget kind.
  app.pTool = &hand;
  pHandler->OnLButtonDown(nullptr, widgets["text"], 0, PDE_Point());
  pHandler->OnLButtonDown(nullptr, widgets["sig"], 0, PDE_Point());
  EXPECT_EQ(notify.calls, (std::vector<std::string>{"notify", "notify"}));
  EXPECT_EQ(pHandler->IsDesignMode("TextField"), 1);
  pModule->EndDesign(0);
  EXPECT_EQ(pHandler->IsDesignMode("TextField"), 0);
  // The module lives on until `TearDown`, when the local `notify` no longer exists, so it is
  // detached here, and the signature handler after it.
  pModule->SetDesignNotify(nullptr);
  pHandler->SetSignatureHandler(nullptr);
  for (auto& [name, pWidget] : widgets)
    pHandler->ReleaseAnnot(pWidget);
}

// The record of appearance streams counts every use; collected twice it
// counts twice. An appearance dictionary (here the indirect one of the
// third widget, object 11) is walked, state dictionaries included, but is
// no use of its own.
TEST_F(Rules, AppearanceStreamRecordCountsUses) {
  Make({
      "<< /FT /Tx /T (a) /Rect [0 0 10 10] /AP << /N 9 0 R >> >>",
      "<< /FT /Tx /T (b) /Rect [0 20 10 30] /AP << /N 9 0 R /D 10 0 R >> >>",
      "<< /FT /Btn /T (c) /Rect [0 40 10 50] /AP 11 0 R >>"},
      {"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream",
      "<< /N 9 0 R /D << /On 10 0 R /Off 10 0 R >> >>"});
  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  int count = 0;
  EXPECT_EQ(pModule->FindAppearanceStream(pPDF, 9, count), 0);
  // Nothing was collected yet, so there is no record to drop and the result is 0; after
  // collecting, the same call gives 1.
  EXPECT_EQ(pModule->ReleaseAppearanceStreams(pPDF), 0);
  pModule->CollectAppearanceStreams(pPDF);
  ASSERT_EQ(pModule->FindAppearanceStream(pPDF, 9, count), 1);
  // Object 9 is the normal appearance of all three widgets: 1 + 1 + 1 = 3.
  EXPECT_EQ(count, 3);
  ASSERT_EQ(pModule->FindAppearanceStream(pPDF, 10, count), 1);
  // Object 10 is used once as the down appearance of `b` and twice in `c`, for the states `On` and
  // `Off`: 1 + 2 = 3.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(pModule->FindAppearanceStream(pPDF, 11, count), 0);
  pModule->CollectAppearanceStreams(pPDF);
  pModule->FindAppearanceStream(pPDF, 9, count);
  // The second collection adds to the record instead of starting anew: 3 + 3 = 6. A caller who
  // wants fresh counts must release the record first.
  EXPECT_EQ(count, 6);
  EXPECT_EQ(pModule->ReleaseAppearanceStreams(pPDF), 1);
  EXPECT_EQ(pModule->FindAppearanceStream(pPDF, 9, count), 0);
}

}  // namespace
