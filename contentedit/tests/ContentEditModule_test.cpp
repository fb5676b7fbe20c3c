/*
 * Drives the content-editing module against recording fakes for the host, the UI manager, the
 * format tools and the undo service, with small PDFs built in memory in place of files. The fakes
 * append strings or counters to lists, and most tests compare those lists whole, so order and
 * absence are checked along with presence. The fixture plugs the module into the host before
 * initializing it and destroys it while the host still stands. The later tests use real engine
 * documents to follow paragraph data between the paragraph store, the saved-page cache and the
 * page dictionaries as pages are saved, rotated, released, deleted or replaced.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_Toolbar.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "contentedit/paragraphs/CE_EnginePageView.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"
#include "contentedit/tools/CPDE_CE_AppEventHandler.h"
#include "contentedit/tools/CPDE_CE_DocEventHandler.h"
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_Notify.h"
#include "contentedit/tools/CPDE_CE_POEventHandler.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/ui/ScriptedModalService.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

std::string Narrow(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }
std::string Narrow(const CFX_WideString& s) { return Narrow(s.UTF8Encode()); }

// A null tool gives an empty name, so switching to no tool with activation 1 would be recorded as
// ":1" and not crash.
std::string ToolName(IPDE_Tool* pTool) {
  CFX_ByteString name;
  return pTool ? Narrow(pTool->GetName(name)) : "";
}

// A document over engine bytes whose permissions, kind and module value the
// test sets, recording the selections it is given.
class TestDoc : public CE_EngineDocument {
 public:
  // StartParse answers 0 on success. On any other answer m_pDoc stays null and the page count is
  // 0, so broken bytes show up as a document without pages.
  explicit TestDoc(const std::string& bytes) : CE_EngineDocument(nullptr), m_Bytes(bytes) {
    m_pParser = std::make_unique<CPDF_Parser>();
    if (m_pParser->StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()) == 0)
      m_pDoc = m_pParser->GetDocument();
  }
  CPDF_Document* GetPDFDocument() override { return m_pDoc; }
  int GetPageCount() override { return m_pDoc ? m_pDoc->GetPageCount() : 0; }
  // Every bit of the mask must be granted: with allowed at ~8u a query for 8, or for 8 and 16
  // together, gives 0, while 16 alone gives 1.
  DWORD IsAllowed(DWORD mask) override { return (allowed & mask) == mask ? 1 : 0; }
  int GetDocumentKind() override { return kind; }
  int GetModuleValue() override { return moduleValue; }
  // The suffix tells a selection with an object from one without, so a bare type name in the list
  // means a null object was passed.
  int SetSelection(const CFX_ByteString& type, void* pObject) override {
    selections.push_back(Narrow(type) + (pObject ? "+object" : ""));
    return 1;
  }

  DWORD allowed = 0xFFFFFFFF;
  int kind = 0;
  int moduleValue = 0;
  std::vector<std::string> selections;

 private:
  // The parser is handed a pointer into this string, so the bytes are held here and declared
  // before the parser, which makes them outlive it on destruction.
  std::string m_Bytes;
  std::unique_ptr<CPDF_Parser> m_pParser;
  CPDF_Document* m_pDoc = nullptr;
};

// Pages of 200 x 200; each shows "Line N" in Helvetica, or nothing.
std::string PagesPdf(int count, bool text) {
  // Position decides the object number, the first body being object 1. The page tree is object 2
  // and stays empty until the loop has gathered the kids.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  const int first = 4;
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < count; ++i) {
    // Each page takes two numbers, its dictionary and then its content: page 0 is objects 4 and 5,
    // page 1 is 6 and 7. Another body put in front of the pages must raise first by one.
    const int page = first + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(page + 1) +
                     " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    // Two Tj operators give two text objects on each page, at heights 150 and 136. The tests that
    // read rendering modes count on exactly two, and on mode 0, since no Tr operator is written.
    const std::string content =
        text ? "BT /F1 12 Tf 20 150 Td (Line " + std::to_string(i + 1) + " first) Tj 0 -14 Td (and more) Tj ET" : "";
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  // For two pages this becomes Kids [4 0 R 6 0 R ] and Count 2.
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return fvtest::MakePdfBytes(bodies);
}

class RecordingUIMgr : public IReader_UIMgr {
 public:
  // Stands in for the host's release of its pane buttons. The fixture destroys the module first,
  // so these callbacks run when the module is already gone and get nothing but their own user
  // data.
  ~RecordingUIMgr() override {
    for (auto& e : entries)
      if (e.second.release) e.second.release(e.second.userData);
  }
  int AddTaskPanelPageGroupButton(CFX_ByteString page, CFX_ByteString group,
                                  const PDE_ToolPaneButtonInfo* pInfo) override {
    entries.emplace_back(Narrow(page) + "/" + Narrow(group), *pInfo);
    return 1;
  }
  int ShowSearchingNotice() override { return ++notices; }
  // The reference points into the vector, so it holds only until another button is added. An
  // unknown name yields a shared blank entry, which makes a missing button fail an expectation and
  // not the lookup.
  const PDE_ToolPaneButtonInfo& Entry(const char* name) const {
    for (const auto& e : entries)
      if (e.second.name == name) return e.second;
    static PDE_ToolPaneButtonInfo none;
    return none;
  }

  std::vector<std::pair<std::string, PDE_ToolPaneButtonInfo>> entries;
  int notices = 0;
};

// The test sets the font, bold and italic values by hand; nothing here changes them when a style
// notification passes through.
class RecordingFormatTools : public IPDE_FormatTools {
 public:
  void SetNotify(IPDE_FormatToolsNotify* pNotify) override { notify = pNotify; }
  IPDE_FormatToolsNotify* GetNotify() override { return notify; }
  CFX_WideString GetFontName() override { return font; }
  int IsBold() override { return bold; }
  int IsItalic() override { return italic; }
  IPDE_FormatToolsNotify* notify = nullptr;
  CFX_WideString font = u"Arial";
  int bold = 0;
  int italic = 0;
};

class RecordingHost;

// The "Undo" and "Toolbar" modules the content-editing module reaches.
class ServicesModule : public IPDE_Module, public IPDE_UndoAccess, public IPDE_ToolbarAccess, public IPDE_Undo {
 public:
  // The list belongs to the host, so undo registrations fall into the same sequence as the host's
  // own and their place between "page" and "docproperty" can be checked.
  explicit ServicesModule(std::vector<std::string>* steps) : m_pSteps(steps) {}
  IPDE_Undo* GetUndoService() override { return this; }
  IPDE_Toolbar* GetToolbar() override { return nullptr; }
  IPDE_FormatTools* GetFormatTools() override { return &formatTools; }
  void AddUndoEventHandler(IPDE_UndoEventHandler*) override { m_pSteps->push_back("undo"); }
  void RemoveUndoEventHandler(IPDE_UndoEventHandler*) override { m_pSteps->push_back("-undo"); }
  RecordingFormatTools formatTools;

 private:
  std::vector<std::string>* m_pSteps;
};

// Each registration and its removal leaves one step, the removal with a leading "-", and reports
// 1. Tool switches and log lines go to lists of their own so that they do not disturb the step
// order.
class RecordingHost : public IPDE_App {
 public:
  int RegisterTool(IPDE_Tool* pTool) override { return Step("tool:" + ToolName(pTool)); }
  int RegisterSelectionHandler(IPDE_SelectionHandler* pHandler) override {
    CFX_ByteString type;
    return Step("selection:" + Narrow(pHandler->GetType(type)));
  }
  int RegisterPOEventHandler(IReader_POEventHandler*) override { return Step("po"); }
  int RegisterDocEventHandler(IReader_DocEventHandler*) override { return Step("doc"); }
  int RegisterPageEventHandler(IReader_PageEventHandler*) override { return Step("page"); }
  int RegisterDocPropertyHandler(IReader_DocPropertyHandler*) override { return Step("docproperty"); }
  int RegisterAppEventHandler(IReader_AppEventHandler*) override { return Step("app"); }
  int UnregisterSelectionHandler(IPDE_SelectionHandler* pHandler) override {
    CFX_ByteString type;
    return Step("-selection:" + Narrow(pHandler->GetType(type)));
  }
  int UnregisterPOEventHandler(IReader_POEventHandler*) override { return Step("-po"); }
  int UnregisterDocEventHandler(IReader_DocEventHandler*) override { return Step("-doc"); }
  int UnregisterPageEventHandler(IReader_PageEventHandler*) override { return Step("-page"); }
  int UnregisterAppEventHandler(IReader_AppEventHandler*) override { return Step("-app"); }
  // One services object answers to both names. The module under test is found only under
  // "EditContent", and only once the fixture has set the pointer.
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    if (name == "Undo" || name == "Toolbar") return &services;
    return name == "EditContent" ? module : nullptr;
  }
  IReader_UIMgr* GetUIMgr() override { return &uimgr; }
  IPDE_PEDocument* GetActiveDocument() override { return activeDoc; }
  IPDE_Tool* GetCurrentTool() override { return current; }
  // Changes the current tool and notes the switch, but calls neither OnActivate nor OnDeactivate.
  // A test that needs the effects of activation has to call them itself.
  void SetCurrentTool(IPDE_Tool* pTool, int nActivation, int) override {
    current = pTool;
    switches.push_back(ToolName(pTool) + ":" + std::to_string(nActivation));
  }
  void WriteLog(CFX_WideString text) override { log.push_back(Narrow(text)); }
  // The tests set this answer to 0 to make the host refuse, which turns the tool entries off.
  int Reserved107() override { return consents; }

  std::vector<std::string> steps;
  ServicesModule services{&steps};
  RecordingUIMgr uimgr;
  IPDE_Module* module = nullptr;
  IPDE_PEDocument* activeDoc = nullptr;
  IPDE_Tool* current = nullptr;
  int consents = 1;
  std::vector<std::string> switches;
  std::vector<std::string> log;

 private:
  int Step(const std::string& s) {
    steps.push_back(s);
    return 1;
  }
};

// Text tools that record what reaches them.
template <typename Base>
class RecordingTool : public Base {
 public:
  // The name goes in front of each call, so both tools can write to one list and still be told
  // apart. The list is borrowed from the module.
  RecordingTool(IPDE_App* pApp, const char* who, std::vector<std::string>* calls)
      : Base(pApp), m_Who(who), m_pCalls(calls) {}
  void ChangFontSize(float size) override { Add("ChangFontSize " + std::to_string(static_cast<int>(size))); }
  void ChangFontStyle(CFX_WideString font, int bold, int italic, int which) override {
    // The three digits are bold, italic and which, in that order, so "Arial 111" is bold and
    // italic with which at 1. The base version is not called, so no text is changed.
    Add("ChangFontStyle " + Narrow(font) + " " + std::to_string(bold) + std::to_string(italic) + std::to_string(which));
  }
  void EndEditForDocument(IPDE_PEDocument* pDoc) override {
    // Looks at the first page at the moment of the call: the suffix appears only if its
    // xmlParaInfo is still there. This is how the saving test learns whether stripping came before
    // the end of the edit. A null document gives the plain "EndEdit".
    CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
    CPDF_Dictionary* pPage = pPDFDoc ? pPDFDoc->GetPage(0) : nullptr;
    Add(std::string("EndEdit") + (pPage && pPage->KeyExist("xmlParaInfo") ? " with layout" : ""));
  }

 private:
  void Add(const std::string& call) { m_pCalls->push_back(m_Who + " " + call); }
  std::string m_Who;
  std::vector<std::string>* m_pCalls;
};

// Swaps the two text tools for recording ones through the factory methods. These overrides can
// only be reached after the base constructor has finished, because a virtual call made inside it
// would not get here.
class TestModule : public CPDE_CE_Module {
 public:
  explicit TestModule(IPDE_App* pApp) : CPDE_CE_Module(nullptr, pApp) {}
  std::vector<std::string> calls;

 protected:
  std::unique_ptr<CPDE_CE_EditToolHandler> MakeEditTool(IPDE_App* pApp) override {
    return std::make_unique<RecordingTool<CPDE_CE_EditToolHandler>>(pApp, "edit", &calls);
  }
  std::unique_ptr<CPDE_CE_AddTextToolHandler> MakeAddTextTool(IPDE_App* pApp) override {
    return std::make_unique<RecordingTool<CPDE_CE_AddTextToolHandler>>(pApp, "add", &calls);
  }
};

// The members are declared so that the host and the dialogs are built before the module and
// destroyed after it, which the module needs because its destruction calls back into the host.
class ContentEditModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The image tool asks for a file: the scripted dialogs cancel.
    platform::SetModalService(&modal_);
    module_ = std::make_unique<TestModule>(&host_);
    // Set before Initialize, so that a lookup of "EditContent" during registration already finds
    // the module.
    host_.module = module_.get();
    module_->Initialize(nullptr, &host_);
  }
  void TearDown() override {
    // Destroyed here, while the scripted dialogs are still installed. A test that has already
    // reset the module makes this a harmless second reset of a null pointer.
    module_.reset();
    platform::SetModalService(nullptr);
  }
  CE_TaskPaneContext* Context(const char* name) {
    return reinterpret_cast<CE_TaskPaneContext*>(host_.uimgr.Entry(name).userData);
  }
  PDE_Value Data(const char* name) { return host_.uimgr.Entry(name).userData; }
  CPDE_CE_ParaBuilder* Builder() { return module_->GetParaBuilder(); }
  CPDE_CE_POEventHandler* PO() { return module_->GetPOHandler(); }

  platform::ScriptedModalService modal_;
  RecordingHost host_;
  std::unique_ptr<TestModule> module_;
};

TEST_F(ContentEditModule, RegistersToolsAndHandlersInOrder) {
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"tool:EditTextAndImages", "selection:Edit Touchup",
                                                   "tool:ContentAddTextObj", "selection:Add Text",
                                                   "tool:ContentEditImageObj", "selection:Add ImageObj", "po", "doc",
                                                   "page", "undo", "docproperty", "app"}));
  EXPECT_EQ(GetCEModule(&host_), module_.get());
  EXPECT_EQ(Narrow(module_->GetName()), "EditContent");
  // Activating the edit tool hands the format tools content editing's notify.
  module_->GetEditTool()->OnActivate(1);
  // The recording host does not activate tools, so the notify can only have come from the direct
  // OnActivate call; the deactivation below must take it back to null.
  EXPECT_EQ(host_.services.formatTools.notify, module_->GetNotify());
  module_->GetEditTool()->OnDeactivate();
  EXPECT_EQ(host_.services.formatTools.notify, nullptr);
  // When it goes, the host and the undo service let go of every handler
  // that can be taken back.
  host_.steps.clear();
  module_.reset();
  EXPECT_EQ(host_.steps, (std::vector<std::string>{"-selection:Edit Touchup", "-selection:Add Text",
                                                   "-selection:Add ImageObj", "-po", "-doc", "-page", "-undo",
                                                   "-app"}));
}

TEST_F(ContentEditModule, TaskPaneEntriesFollowTheDocument) {
  module_->LoadUI();
  std::vector<std::string> made;
  for (const auto& e : host_.uimgr.entries)
    made.push_back(e.first + " " + Narrow(e.second.name) + " " + Narrow(e.second.title) + " " +
                   std::to_string(e.second.nOption));
  // The last number is the entry's nOption: -1 for the "FormatBlock" entry and 1 for the others.
  EXPECT_EQ(made, (std::vector<std::string>{"EditingTools/ContentEditing ParaEdit Edit Text && Images 1",
                                            "EditingTools/ContentEditing AddText Add Text 1",
                                            "EditingTools/ContentEditing AddImage Add Image 1",
                                            "EditingTools/ContentEditing FormatBlock Format -1",
                                            "EditingTools/ContentEditing FormatWnd Format 1"}));
  TestDoc doc(PagesPdf(1, false));
  // The second row is the only one that enables the entries, and each other row differs from it in
  // a single condition. A failure therefore names the condition that was not honoured.
  const struct {
    const char* name;
    bool hasDoc;
    DWORD allowed;
    int kind;
    int consents;  // the host's reserved query
    int enabled;
  } cases[] = {
      {"no document", false, 0xFFFFFFFF, 0, 1, 0}, {"everything allowed", true, 0xFFFFFFFF, 0, 1, 1},
      {"no mask 8", true, ~8u, 0, 1, 0},          {"no mask 16", true, ~16u, 0, 1, 0},
      {"dynamic XFA", true, 0xFFFFFFFF, 1, 1, 0}, {"the host refuses", true, 0xFFFFFFFF, 0, 0, 0},
  };
  // Each pass sets all four conditions anew, so no row depends on the one before. The three tool
  // entries must agree in every row.
  for (const auto& c : cases) {
    host_.activeDoc = c.hasDoc ? &doc : nullptr;
    host_.consents = c.consents;
    doc.allowed = c.allowed;
    doc.kind = c.kind;
    for (const char* entry : {"ParaEdit", "AddText", "AddImage"})
      EXPECT_EQ(CPDE_CE_Module::IsToolEntryEnabled(Data(entry)), c.enabled) << c.name << " " << entry;
  }
  // The last row left the host refusing. The permissions and the kind already have their enabling
  // values there, so only this one needs restoring for the clicks below.
  host_.consents = 1;
  EXPECT_EQ(host_.uimgr.Entry("FormatBlock").enabled, nullptr);

  // Without a document a click does nothing.
  host_.activeDoc = nullptr;
  CPDE_CE_Module::OnToolEntryClick(Data("ParaEdit"));
  EXPECT_TRUE(host_.switches.empty());
  // A document busy with a search gives the notice and nothing else.
  host_.activeDoc = &doc;
  doc.moduleValue = 1;
  CPDE_CE_Module::OnToolEntryClick(Data("AddText"));
  CPDE_CE_Module::OnAddImageClick(Data("AddImage"));
  // One notice for each of the two clicks, the text entry's and the image entry's, though they go
  // through different callbacks.
  EXPECT_EQ(host_.uimgr.notices, 2);
  EXPECT_TRUE(host_.switches.empty());
  doc.moduleValue = 0;

  // "Add Text" remembers the tool that was current.
  IPDE_Tool hand;
  host_.current = &hand;
  CPDE_CE_Module::OnToolEntryClick(Data("AddText"));
  EXPECT_EQ(host_.switches, (std::vector<std::string>{"ContentAddTextObj:1"}));
  EXPECT_EQ(module_->GetAddTextTool()->GetReturnTool(), &hand);
  CPDE_CE_Module::OnToolEntryClick(Data("ParaEdit"));
  // The click before made the add-text tool current in the host, so that tool, and no longer the
  // hand, is what the edit tool remembers.
  EXPECT_EQ(module_->GetEditTool()->GetReturnTool(), module_->GetAddTextTool());
  // The check mark follows the host's current tool, which the last click changed from the add-text
  // tool to the edit tool.
  EXPECT_EQ(CPDE_CE_Module::IsToolEntryChecked(Data("ParaEdit")), 1);
  EXPECT_EQ(CPDE_CE_Module::IsToolEntryChecked(Data("AddText")), 0);

  // "Add Image": a switch, then (being current) the image chooser; never
  // checked.
  CPDE_CE_Module::OnAddImageClick(Data("AddImage"));
  EXPECT_EQ(host_.switches.back(), "ContentEditImageObj:1");
  host_.log.clear();
  CPDE_CE_Module::OnAddImageClick(Data("AddImage"));
  // Still the three switches made by "Add Text", "Edit Text" and the first image click: the second
  // image click opens the chooser without switching again. The scripted dialogs cancel it, so no
  // image is needed.
  EXPECT_EQ(host_.switches.size(), 3u);
  EXPECT_EQ(host_.log.front(), "CPDE_CE_ImageEditToolHandler::GetImageSource");
  EXPECT_EQ(CPDE_CE_Module::IsToolEntryChecked(Data("AddImage")), 0);
}

// The changed attribute comes from the notification and the rest of the style from the format
// tools. Bold 1 arrives while the tools still say 0, and with their italic 1 gives "Arial 111".
// Italic 0 then joins their bold 1 and new font as "Times Roman 100". The last digit is 1 for a
// bold change and 0 for an italic one. Border, fill and opacity changes must leave no call.
TEST_F(ContentEditModule, NotifyForwardsToBothToolsWithTheStyleCompleted) {
  CPDE_CE_Notify* notify = module_->GetNotify();
  RecordingFormatTools& tools = host_.services.formatTools;
  tools.italic = 1;
  notify->OnBoldChanged(1, 1);
  tools.bold = 1;
  tools.italic = 0;
  tools.font = u"Times Roman";
  notify->OnItalicChanged(0, 1);
  notify->OnFontSizeChanged(14);
  notify->OnBorderColorChanged(0xFF, 1);
  notify->OnFillColorChanged(0xFF, 1);
  notify->OnOpacityChanged(50);
  EXPECT_EQ(module_->calls,
            (std::vector<std::string>{"edit ChangFontStyle Arial 111", "add ChangFontStyle Arial 111",
                                      "edit ChangFontStyle Times Roman 100", "add ChangFontStyle Times Roman 100",
                                      "edit ChangFontSize 14", "add ChangFontSize 14"}));
}

// The current tool is a plain one outside the module, yet both mode changes reach the edit tool,
// once each. The add-text tool gets no call, and creating the UI adds none.
TEST_F(ContentEditModule, FullScreenAndReadModeEndTheEditWhateverToolIsCurrent) {
  IPDE_Tool hand;
  host_.current = &hand;
  module_->GetAppHandler()->OnEnterFullScreen();
  module_->GetAppHandler()->OnEnterReadMode();
  module_->GetAppHandler()->OnCreateUI();
  EXPECT_EQ(module_->calls, (std::vector<std::string>{"edit EndEdit", "edit EndEdit"}));
}

TEST_F(ContentEditModule, ResetPageParasKeepsOrDropsTheStoredLayout) {
  // Page 1 is reset in both passes while page 0 stays in the store as a control, which shows that
  // the reset goes by page index and does not clear the whole document.
  for (int keep : {1, 0}) {
    TestDoc doc(PagesPdf(2, true));
    CPDF_Dictionary* page = doc.GetPDFDocument()->GetPage(1);
    WriteParaInfoOfPage(doc.GetPDFDocument(), page, {CFX_FloatRect(20, 140, 120, 165)});
    WriteParaLinks(doc.GetPDFDocument(), page, {});
    ASSERT_TRUE(Builder()->GetPageParas(&doc, doc.GetPage(1)));
    ASSERT_TRUE(Builder()->GetPageParas(&doc, doc.GetPage(0)));
    PO()->SavePageParas(&doc, 1);
    ASSERT_TRUE(PO()->HasSavedPage(&doc, 1));
    // Fetched again after saving, so that the store is known to hold the page when the reset comes
    // and the null result below is the work of the reset.
    ASSERT_TRUE(Builder()->GetPageParas(&doc, doc.GetPage(1)));
    module_->ResetPageParas(&doc, {1}, keep);
    EXPECT_EQ(Builder()->FindPageParas(&doc, doc.GetPage(1)), nullptr) << keep;
    EXPECT_NE(Builder()->FindPageParas(&doc, doc.GetPage(0)), nullptr) << keep;
    EXPECT_EQ(page->KeyExist("xmlParaInfo"), keep == 1) << keep;
    EXPECT_EQ(page->KeyExist("xmlParaLinks"), keep == 1) << keep;
    // The saved copy goes the opposite way to the dictionary entries: with keep at 1 the entries
    // stay and the copy is dropped, with 0 the entries go and the copy stays.
    EXPECT_EQ(PO()->HasSavedPage(&doc, 1), keep == 0) << keep;
    // The document dies at the end of the pass but the store lives on in the module, and the next
    // document may get the same address. Without this it could find the old one's paragraphs.
    Builder()->ForgetDocument(&doc);
  }
}

TEST_F(ContentEditModule, SavingStripsTheLayoutOfEveryPageBeforeTheEditEnds) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  TestDoc doc(PagesPdf(3, true));
  CPDF_Document* pdf = doc.GetPDFDocument();
  // Page 0 gets both kinds of layout entry, so stripping has to remove two keys there and the same
  // two from the page that shares their streams.
  WriteParaInfoOfPage(pdf, pdf->GetPage(0), {CFX_FloatRect(20, 140, 120, 165)});
  ParaLinkEntry a, b;
  a.rect = CFX_FloatRect(20, 140, 120, 165);
  b.rect = CFX_FloatRect(20, 20, 120, 60);
  WriteParaLinks(pdf, pdf->GetPage(0), {{a, b}});
  // A duplicated page names the same streams.
  for (const char* key : {"xmlParaInfo", "xmlParaLinks"})
    pdf->GetPage(2)->SetAt(key, pdf->GetPage(0)->GetElement(key)->Clone());
  host_.activeDoc = &doc;

  // No tool current: nothing is stripped.
  module_->GetDocHandler()->OnDocWillSave(&doc);
  EXPECT_TRUE(pdf->GetPage(0)->KeyExist("xmlParaInfo"));

  host_.current = module_->GetEditTool();
  module_->GetDocHandler()->OnDocWillSave(&doc);
  // A single call without the " with layout" suffix proves two things: the save with no tool
  // current ended no edit, and in the second one the entry had left page 0 before the edit was
  // ended.
  EXPECT_EQ(module_->calls, (std::vector<std::string>{"edit EndEdit"}));
  // No "+object" here, so the edit selection was set with a null object.
  EXPECT_EQ(doc.selections, (std::vector<std::string>{"Edit Touchup"}));
  fvtest::ScopedTempDir dir;
  const std::string out = dir.Child("saved.pdf");
  CPDF_Creator creator(pdf);
  ASSERT_TRUE(creator.Create(out.c_str(), 0));
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", out});
  ASSERT_EQ(json.status, 0);
  // The common prefix covers both xmlParaInfo and xmlParaLinks, and the dump lists the objects of
  // the whole file, so one key left on any page would be found.
  EXPECT_EQ(json.output.find("xmlPara"), std::string::npos);
}

TEST_F(ContentEditModule, StrippingKeepsAStreamAnotherPageStillNames) {
  TestDoc doc(PagesPdf(2, false));
  CPDF_Document* pdf = doc.GetPDFDocument();
  WriteParaInfoOfPage(pdf, pdf->GetPage(0), {CFX_FloatRect(1, 2, 3, 4)});
  CPDF_Object* ref = pdf->GetPage(0)->GetElement("xmlParaInfo");
  ASSERT_TRUE(ref && ref->IsReference());
  // The number is noted while page 0 still has its key, because afterwards the stream has to be
  // looked up without going through that page.
  const DWORD objnum = static_cast<CPDF_Reference*>(ref)->GetRefObjNum();
  // The other page keeps the stream under a key of its own.
  pdf->GetPage(1)->SetAt("PieceInfoCopy", ref->Clone());
  // Called directly, so neither a current tool nor an active document in the host is needed,
  // unlike stripping through OnDocWillSave.
  CPDE_CE_DocEventHandler::StripParaLayout(&doc);
  EXPECT_FALSE(pdf->GetPage(0)->KeyExist("xmlParaInfo"));
  // Removing the key must not delete the object blindly: page 1 still refers to it by the same
  // number, and its reference would otherwise lead nowhere.
  ASSERT_NE(pdf->GetIndirectObject(objnum), nullptr);
  EXPECT_NE(pdf->GetPage(1)->GetStream("PieceInfoCopy"), nullptr);
}

// The text rendering modes of a page's text objects.
std::vector<int> Modes(IPDE_PEPage* page) {
  // One mode for each text object in page order; objects of other types are skipped. GetNextObject
  // moves the position on, and the loop ends when it becomes null.
  std::vector<int> modes;
  CPDF_Page* pdfPage = page->GetPDFPage();
  for (FX_POSITION pos = pdfPage->GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* obj = pdfPage->GetNextObject(pos);
    if (obj && obj->GetType() == PDFPAGE_TEXT) modes.push_back(obj->m_TextState->m_TextMode);
  }
  return modes;
}

void SetModes(IPDE_PEPage* page, int mode) {
  CPDF_Page* pdfPage = page->GetPDFPage();
  for (FX_POSITION pos = pdfPage->GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* obj = pdfPage->GetNextObject(pos);
    // Text states are shared between objects by reference count; GetModify gives this object a
    // state of its own before writing, so the change goes through it and not through the shared
    // copy.
    if (obj && obj->GetType() == PDFPAGE_TEXT) obj->m_TextState.GetModify()->m_TextMode = mode;
  }
}

// Keeps the list's order, so comparing two results also catches reordered paragraphs. The list
// must not be null.
std::vector<int32_t> Ids(const CE_ParaList* list) {
  std::vector<int32_t> ids;
  for (const CE_ParaInfo& p : *list) ids.push_back(p.id);
  return ids;
}

// The page's paragraphs came back with their ids, each bound to objects the
// page holds now.
void ExpectParasOnPageObjects(const CE_ParaList* back, const std::vector<int32_t>& ids, IPDE_PEPage* page) {
  // A fatal assertion leaves only this helper, not the test that called it; it is here to keep the
  // null list from being read below.
  ASSERT_TRUE(back);
  EXPECT_EQ(Ids(back), ids);
  CPDF_Page* pdfPage = page->GetPDFPage();
  for (const CE_ParaInfo& p : *back)
    for (CPDF_PageObject* obj : p.objects) EXPECT_GE(pdfPage->GetObjectIndex(obj), 0);
}

TEST_F(ContentEditModule, RotatedPageGetsItsParagraphsBackOnTheNewObjects) {
  TestDoc doc(PagesPdf(2, true));
  IPDE_PEPage* page = doc.GetPage(1);
  const std::vector<int32_t> ids = Ids(Builder()->GetPageParas(&doc, page));
  ASSERT_FALSE(ids.empty());
  // Mode 2 is set only on the objects in memory, while the page content still says 0. It marks
  // them, so the test can tell freshly parsed objects from restored ones.
  SetModes(page, 2);
  module_->GetPOHandler()->OnWillRotatePage(&doc, 1, 90);
  EXPECT_EQ(Builder()->FindPageParas(&doc, page), nullptr);
  page->ParsePage();
  // Back at 0: the parse has made new objects from the content, and nothing is restored until
  // OnPageParsed is called.
  EXPECT_EQ(Modes(page), (std::vector<int>{0, 0}));
  module_->GetDocHandler()->OnPageParsed(page, 0);
  ExpectParasOnPageObjects(Builder()->FindPageParas(&doc, page), ids, page);
  EXPECT_EQ(Modes(page), (std::vector<int>{2, 2}));
  // The saved entry is used up by the restore, so another parse of this page would not apply it a
  // second time.
  EXPECT_FALSE(PO()->HasSavedPage(&doc, 1));
}

TEST_F(ContentEditModule, AReleasedPageGetsItsParagraphsBackWhenParsedAgain) {
  TestDoc doc(PagesPdf(2, true));
  IPDE_PEPage* page = doc.GetPage(1);
  const std::vector<int32_t> ids = Ids(Builder()->GetPageParas(&doc, page));
  ASSERT_FALSE(ids.empty());
  // The page gives back its parsed content: the paragraphs are kept by
  // position, and bound to the new objects of the next parse.
  module_->GetDocHandler()->OnPageStateWillRelease(page);
  EXPECT_EQ(Builder()->FindPageParas(&doc, page), nullptr);
  EXPECT_TRUE(PO()->HasSavedPage(&doc, 1));
  // The content is dropped and parsed on the engine page itself, so the paragraphs can only return
  // through the OnPageParsed call below.
  page->GetPDFPage()->ReleaseContent();
  page->GetPDFPage()->ParseContent();
  module_->GetDocHandler()->OnPageParsed(page, 0);
  ExpectParasOnPageObjects(Builder()->FindPageParas(&doc, page), ids, page);
}

TEST_F(ContentEditModule, ReloadCacheKeepsDocumentsApart) {
  // Both documents have the same bytes and the same page index, so the document itself is all that
  // can keep their cache entries apart.
  TestDoc first(PagesPdf(1, true)), second(PagesPdf(1, true));
  Builder()->GetPageParas(&first, first.GetPage(0));
  SetModes(first.GetPage(0), 3);
  // Puts page 0 of the first document in the cache with mode 3 on its two text objects and removes
  // it from the store.
  PO()->OnWillRotatePage(&first, 0, 90);
  // A page of the same index parsed in the other document gets nothing.
  second.GetPage(0)->ParsePage();
  module_->GetDocHandler()->OnPageParsed(second.GetPage(0), 0);
  EXPECT_EQ(Builder()->FindPageParas(&second, second.GetPage(0)), nullptr);
  EXPECT_EQ(Modes(second.GetPage(0)), (std::vector<int>{0, 0}));
  // The first document's page still gets its own back.
  first.GetPage(0)->ParsePage();
  module_->GetDocHandler()->OnPageParsed(first.GetPage(0), 0);
  EXPECT_NE(Builder()->FindPageParas(&first, first.GetPage(0)), nullptr);
  EXPECT_EQ(Modes(first.GetPage(0)), (std::vector<int>{3, 3}));
  // Closing any document empties the cache of all.
  PO()->OnWillRotatePage(&first, 0, 90);
  // The document being closed is the second one, which never had a page saved, yet the first one's
  // entry must go as well.
  module_->GetDocHandler()->OnDocWillClose(&second);
  EXPECT_FALSE(PO()->HasSavedPage(&first, 0));
}

// Indexes count from 0, so first 2 is page 3. Deleting three pages forgets 2, 3 and 4 and keeps 5
// to 9 in the store. Replacing one page forgets it and every page after it, 2 to 9, even though
// the count is 1.
TEST_F(ContentEditModule, PageOperationsForgetExactlyTheTouchedPages) {
  const struct {
    const char* name;
    bool replace;
    int first, count;
    std::set<int> forgotten;
  } cases[] = {
      {"deleting pages 3 to 5", false, 2, 3, {2, 3, 4}},
      {"replacing page 3 of ten", true, 2, 1, {2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    TestDoc doc(PagesPdf(10, false));
    CE_ParaList empty;
    // An empty list still counts as an entry, so blank pages are enough: a null answer from
    // FindPageParas later means forgotten, not merely without paragraphs.
    for (int i = 0; i < 10; ++i) Builder()->SetPageParas(&doc, doc.GetPage(i), 0, &empty, 1);
    if (c.replace)
      PO()->OnWillReplacePages(&doc, c.first, c.count, nullptr);
    else
      PO()->OnWillDeletePages(&doc, c.first, c.count);
    std::set<int> forgotten;
    for (int i = 0; i < 10; ++i)
      if (!Builder()->FindPageParas(&doc, doc.GetPage(i))) forgotten.insert(i);
    // Comparing whole sets catches both a page that should have been forgotten and one that was
    // forgotten needlessly.
    EXPECT_EQ(forgotten, c.forgotten) << c.name;
    Builder()->ForgetDocument(&doc);
  }
}

}  // namespace
