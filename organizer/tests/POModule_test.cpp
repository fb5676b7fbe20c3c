// The "Pages" task-pane buttons: which are enabled for a document, what a
// click hands to the page organizer service, and the service's rotation,
// run-wise deletion and copy-out rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_SecurityHandler.h"
#include "api/IReader_SecurityMethod.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/CPDE_PODlg.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/CPDE_POModule.h"
#include "organizer/crop/CPDE_POCropToolHandler.h"
#include "platform/win_window_types.h"
#include "testing/pdf_bytes.h"

namespace {

// A document whose pages come from the given "Rotate" entries (an empty
// entry: none), opened by the engine.
class ParsedPdf {
 public:
  // Object numbers follow the order of bodies: 1 is the catalog, 2 the page tree root, and page i
  // is object i + 3. The root's body starts as a placeholder because its Kids list is known once
  // the loop has run, so two pages give "3 0 R 4 0 R ".
  explicit ParsedPdf(const std::vector<std::string>& rotates, bool encrypted = false) {
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < rotates.size(); ++i) {
      kids += std::to_string(i + 3) + " 0 R ";
      std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300]";
      // The entry is pasted in unchecked, so a test can give a value such as "-90" as well as a
      // usual quarter turn.
      if (!rotates[i].empty())
        page += " /Rotate " + rotates[i];
      bodies.push_back(page + " >>");
    }
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(rotates.size()) + " >>";
    m_Bytes = fvtest::MakePdfBytes(bodies);
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. A failed parse is therefore reported while construction goes on.
    EXPECT_EQ(m_Parser.StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()), 0u);
    // Only the trailer's key is consulted before the security handler.
    if (encrypted)
      m_Parser.GetTrailer()->SetAtName("Encrypt", "Standard");
  }
  CPDF_Parser* Parser() { return &m_Parser; }
  CPDF_Document* Doc() { return m_Parser.GetDocument(); }

 private:
  // Declared before the parser, so the bytes the parser was started on are destroyed after it.
  std::string m_Bytes;
  CPDF_Parser m_Parser;
};

// This and the next two fakes form the chain from document view to page view to page; a test sets
// the current page through index at its end.
class FakePage : public IPDE_PEPage {
 public:
  int GetPageIndex() override { return index; }
  int index = 0;
};

class FakePageView : public IPDE_PageView {
 public:
  IPDE_PEPage* GetPage() override { return &page; }
  FakePage page;
};

class FakeDocView : public IPDE_DocView {
 public:
  IPDE_PageView* GetCurrentPageView() override { return &pageView; }
  FakePageView pageView;
};

// Answers from plain fields a test sets beforehand and records the edits asked of it. Edits change
// nothing here: pageCount stays the same after a deletion, so one instance can serve several
// attempts.
class FakeDocument : public IPDE_PEDocument {
 public:
  // Without a pdf both the document and the parser are null, which is enough for tests that work
  // on page lists alone.
  CPDF_Document* GetPDFDocument() override { return pdf ? pdf->Doc() : nullptr; }
  CPDF_Parser* GetParser() override { return pdf ? pdf->Parser() : nullptr; }
  int GetPageCount() override { return pageCount; }
  // Returns the bits of the mask that are granted, so a mask of several bits gives nonzero as soon
  // as one of them is set.
  DWORD IsAllowed(DWORD mask) override { return permissions & mask; }
  int GetModuleValue() override { return moduleValue; }
  int GetStateValue() override { return stateValue; }
  IPDE_DocView* GetActiveDocView() override { return &view; }
  // Clears the caller's array first, so pages from an earlier query don't mix with the current
  // selection.
  int GetThumbnailSelection(CFX_ArrayTemplate<int>& pages) override {
    pages.RemoveAll();
    for (int page : selection)
      pages.Add(page);
    return pages.GetSize();
  }
  // Records the first page and the length of the run, in call order, so tests can check the order
  // of deletions too.
  int DeletePageRange(int first, int count) override {
    deleted.push_back({first, count});
    return 1;
  }
  // Keeps the rotation exactly as passed in, without reducing it to 0..3; the test does that
  // reduction.
  int RotatePage(int page, int rotation) override {
    rotated.push_back({page, rotation});
    return 1;
  }
  void SetModified() override { ++modified; }

  ParsedPdf* pdf = nullptr;
  int pageCount = 10;
  DWORD permissions = 0xFFFFFFFF;
  int moduleValue = 0;
  int stateValue = 0;
  std::vector<int> selection;
  FakeDocView view;
  std::vector<std::pair<int, int>> deleted;
  std::vector<std::pair<int, int>> rotated;
  int modified = 0;
};

class FakeMethod : public IReader_SecurityMethod {
 public:
  CFX_WideString GetName() override { return name; }
  CFX_WideString name;
};

class FakeSecurity : public IReader_SecurityHandler {
 public:
  // Hands out a pointer to the member, so the method lives as long as this handler and its name
  // can be changed between queries.
  IReader_SecurityMethod* FindMethod(IPDE_PEDocument*) override { return hasMethod ? &method : nullptr; }
  int CanRemoveSecurity(IPDE_PEDocument*) override { return canRemove; }
  FakeMethod method;
  bool hasMethod = true;
  int canRemove = 0;
};

// What a click handed to the service.
class RecordingMgr : public IReader_PageOrganizeMgr {
 public:
  // Turns a page list into text that a test can compare at once: pages 0 and 4 with "Delete" give
  // "Delete(0,4)", and an empty list gives "Delete(none)" rather than empty brackets.
  std::string Describe(const char* op, const CFX_ArrayTemplate<int>& pages) {
    std::string text = op;
    if (pages.GetSize() == 0)
      return text + "(none)";
    text += "(";
    for (int i = 0; i < pages.GetSize(); ++i)
      text += (i ? "," : "") + std::to_string(pages[i]);
    return text + ")";
  }
  int InsertPagesFromFile(int n) override { calls.push_back("InsertFile " + std::to_string(n)); return 1; }
  int InsertBlankPages(int n) override { calls.push_back("InsertBlank " + std::to_string(n)); return 1; }
  // A nonzero second argument adds " dialog", so the expected text also checks which way of
  // deleting the click asked for.
  int DeletePages(const CFX_ArrayTemplate<int>& p, int d) override {
    calls.push_back(Describe("Delete", p) + (d ? " dialog" : ""));
    return 1;
  }
  int ExtractPages(const CFX_ArrayTemplate<int>& p) override { calls.push_back(Describe("Extract", p)); return 1; }
  int ReplacePages(const CFX_ArrayTemplate<int>& p) override { calls.push_back(Describe("Replace", p)); return 1; }
  int ShowRotateDialog(const CFX_ArrayTemplate<int>& p) override { calls.push_back(Describe("Rotate", p)); return 1; }
  int SplitDocument() override { calls.push_back("Split"); return 1; }
  std::vector<std::string> calls;
};

class FakeUIMgr : public IReader_UIMgr {
 public:
  // Copies the button description, callbacks and userData pointer included. The test thereby takes
  // the host's part and must call release once for each button.
  int AddTaskPanelPageGroupButton(CFX_ByteString page, CFX_ByteString group,
                                  const PDE_ToolPaneButtonInfo* pInfo) override {
    EXPECT_EQ(page, "Pages");
    EXPECT_EQ(group, "Pages");
    buttons.push_back(*pInfo);
    return 1;
  }
  // Returns at once with the scripted answer, so a question to the user doesn't block the test.
  // The text and style are kept for later checks.
  int ShowMessageBox(const FX_WCHAR* text, UINT style, CFX_WideString, void*, PDE_Value, HWND) override {
    messages.push_back(CFX_WideString(text));
    styles.push_back(style);
    return answer;
  }
  std::vector<PDE_ToolPaneButtonInfo> buttons;
  std::vector<CFX_WideString> messages;
  std::vector<UINT> styles;
  int answer = IDYES;
};

class FakeApp : public IPDE_App {
 public:
  IPDE_PEDocument* GetActiveDocument() override { return doc; }
  IReader_UIMgr* GetUIMgr() override { return &ui; }
  IReader_SecurityHandler* GetSecurityHandler() override { return security; }
  void SetPageOrganizeMgr(IReader_PageOrganizeMgr* p) override { mgr = p; }
  IReader_PageOrganizeMgr* GetPageOrganizeMgr() override { return mgr; }
  // Builds "section:id" in place of a translated text, for example "Quillon:19726", so a test can
  // tell which string was asked for without any language file.
  CFX_WideString& LoadLangString(CFX_WideString& out, const char* section, UINT id) override {
    out = CFX_WideString::FromUTF8((std::string(section) + ":" + std::to_string(id)).c_str());
    return out;
  }
  int RegisterTool(IPDE_Tool* pTool) override {
    tools.push_back(pTool);
    return 1;
  }
  int RegisterPOEventHandler(IReader_POEventHandler* pHandler) override {
    poHandlers.push_back(pHandler);
    return 1;
  }
  // Knows a single name; a lookup of another module gives null.
  IPDE_Module* GetModuleByName(CFX_ByteString name) override { return name == "PageOrganizer" ? module : nullptr; }
  void SetCurrentTool(IPDE_Tool* pTool, int, int) override { current = pTool; }
  IPDE_Tool* GetCurrentTool() override { return current; }
  // The pointers here are borrowed: the test that sets them owns the objects, and FakeApp deletes
  // none of them.
  IPDE_PEDocument* doc = nullptr;
  IReader_SecurityHandler* security = nullptr;
  IReader_PageOrganizeMgr* mgr = nullptr;
  IPDE_Module* module = nullptr;
  std::vector<IPDE_Tool*> tools;
  std::vector<IReader_POEventHandler*> poHandlers;
  IPDE_Tool* current = nullptr;
  FakeUIMgr ui;
};

// The module with its buttons registered with a fake UI manager.
class POModuleTest : public ::testing::Test {
 protected:
  // The module is put into app before LoadUI, so a lookup by name during the registration already
  // finds it.
  void SetUp() override {
    module = static_cast<CPDE_POModule*>(CPDE_POModule::Create(nullptr, &app));
    app.module = module;
    module->LoadUI();
  }
  // Buttons are released before the module, while what their contexts may point to still exists. A
  // test that releases them itself must clear the list, or they would be released twice here.
  void TearDown() override {
    for (auto& button : app.ui.buttons)
      button.release(button.userData);
    module->Release();
  }
  // An unknown name fails the test but still returns the first button, so the caller gets a valid
  // reference. This needs at least one registered button.
  const PDE_ToolPaneButtonInfo& Button(const char* name) {
    for (const auto& button : app.ui.buttons) {
      if (button.name == name)
        return button;
    }
    ADD_FAILURE() << name;
    return app.ui.buttons.front();
  }
  // Enabled and Click are independent: Click runs execute without asking enabled first, so a click
  // on a disabled button can be tested too.
  int Enabled(const char* name) { const auto& b = Button(name); return b.enabled(b.userData); }
  void Click(const char* name) { const auto& b = Button(name); b.execute(b.userData); }

  FakeApp app;
  CPDE_POModule* module = nullptr;
};

// The order is that of registration and also of the digits in the state table. The spelling must
// equal the registered names, since Button compares them exactly.
const char* const kNames[] = {"InsertPage", "InsertBlank", "DeletePage", "ExtractPage",
                              "RepalcePage", "SplitDocument", "CropPage", "RotatePage"};

TEST_F(POModuleTest, RegistersEightButtonsAndHandsItsServiceToTheHost) {
  ASSERT_EQ(app.ui.buttons.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(app.ui.buttons[i].name, kNames[i]);
    // The tooltip ids are consecutive in button order, from 19726 for the first to 19733 for the
    // eighth.
    EXPECT_EQ(app.ui.buttons[i].tooltip, CFX_WideString::FromUTF8(("Quillon:" + std::to_string(19726 + i)).c_str()));
  }
  EXPECT_EQ(app.mgr, module->GetMgr());
  // The host keeps no pointer to a service that is gone.
  for (auto& button : app.ui.buttons)
    button.release(button.userData);
  // Emptied so that TearDown doesn't release the same contexts again.
  app.ui.buttons.clear();
  module->Release();
  module = nullptr;
  EXPECT_EQ(app.mgr, nullptr);
  // TearDown calls Release on module without a null check, so a fresh one is put in place. LoadUI
  // is not run for it, hence there are no buttons to release.
  module = static_cast<CPDE_POModule*>(CPDE_POModule::Create(nullptr, &app));
  app.module = module;
}

TEST_F(POModuleTest, ButtonStatesFollowTheDocumentAndItsSecurity) {
  struct Case {
    const char* what;
    bool document;
    int pages;
    DWORD permissions;
    const char* method;  // null: not encrypted
    int canRemove;
    int moduleValue;
    int stateValue;
    // Read by position: "11011111" for one page means that just DeletePage is off, and "00000100"
    // without a document leaves just SplitDocument on.
    const char* enabled;  // one digit per button in kNames order
  };
  // Most rows change one thing against "modify allowed". With 0x400 alone, RepalcePage and
  // CropPage go off; with no permission, ExtractPage and SplitDocument remain. The encrypted rows
  // that restrict anything switch off those same two instead.
  const Case cases[] = {
      {"no document", false, 0, 0, nullptr, 0, 0, 0, "00000100"},
      {"modify allowed", true, 10, 0xFFFFFFFF, nullptr, 0, 0, 0, "11111111"},
      {"one page", true, 1, 0xFFFFFFFF, nullptr, 0, 0, 0, "11011111"},
      {"assemble only", true, 10, 0x400, nullptr, 0, 0, 0, "11110101"},
      {"nothing allowed", true, 10, 0, nullptr, 0, 0, 0, "00010100"},
      {"RMS Encryption", true, 10, 0xFFFFFFFF, "rms encryption", 0, 0, 0, "11101011"},
      {"password, owner may remove", true, 10, 0xFFFFFFFF, "Password Encryption", 1, 0, 0, "11101011"},
      {"password, may not remove", true, 10, 0xFFFFFFFF, "Password Encryption", 0, 0, 0, "11111111"},
      {"module value", true, 10, 0xFFFFFFFF, nullptr, 0, 1, 0, "00000000"},
      {"state value", true, 10, 0xFFFFFFFF, nullptr, 0, 0, 1, "11111011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file has one page in every row; the page count the buttons should follow comes from
    // doc.pageCount. A row with a method name gets the trailer's Encrypt entry.
    ParsedPdf pdf({""}, c.method != nullptr);
    FakeDocument doc;
    FakeSecurity security;
    doc.pdf = &pdf;
    doc.pageCount = c.pages;
    doc.permissions = c.permissions;
    doc.moduleValue = c.moduleValue;
    doc.stateValue = c.stateValue;
    security.method.name = CFX_WideString::FromUTF8(c.method ? c.method : "");
    security.canRemove = c.canRemove;
    // Document and security handler are locals of the loop, so both pointers are set anew in each
    // round before a button is asked.
    app.doc = c.document ? &doc : nullptr;
    app.security = &security;
    // Joining the states into one string shows all eight buttons in a single failure message, not
    // just the first wrong one.
    std::string states;
    for (const char* name : kNames)
      states += Enabled(name) ? '1' : '0';
    EXPECT_EQ(states, c.enabled);
  }
}

TEST_F(POModuleTest, ClicksHandTheCurrentPageAndTheSelection) {
  RecordingMgr recorder;
  FakeDocument doc;
  // Page 6 appears in none of the selections below, so a 6 in a recorded call can only come from
  // the current page.
  doc.view.pageView.page.index = 6;
  app.doc = &doc;
  // The buttons reach the service the host was given.
  for (auto& button : app.ui.buttons)
    reinterpret_cast<POButtonContext*>(button.userData)->pMgr = &recorder;
  struct Case {
    std::vector<int> selection;
    const char* button;
    const char* call;
  };
  // Inserting goes by the current page even when page 1 is selected. Replacing takes one unbroken
  // run: 2,3,4 is passed on, while 2,4 has a gap and arrives as an empty list.
  const Case cases[] = {
      {{}, "InsertPage", "InsertFile 6"},
      {{1}, "InsertBlank", "InsertBlank 6"},
      {{}, "DeletePage", "Delete(none) dialog"},
      {{0, 4}, "DeletePage", "Delete(0,4) dialog"},
      {{}, "ExtractPage", "Extract(none)"},
      {{2, 3, 4}, "RepalcePage", "Replace(2,3,4)"},
      {{2, 4}, "RepalcePage", "Replace(none)"},
      {{5}, "RepalcePage", "Replace(5)"},
      {{}, "RotatePage", "Rotate(none)"},
      {{1, 2}, "SplitDocument", "Split"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    recorder.calls.clear();
    doc.selection = c.selection;
    Click(c.button);
    // Exactly one call is required, so a click that reaches the service twice fails as well.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], c.call);
  }
  // Crop makes the crop tool current (registered, with the handler that
  // clears its rectangle); without a document only the split runs.
  recorder.calls.clear();
  ASSERT_EQ(app.tools, std::vector<IPDE_Tool*>{module->GetCropTool()});
  EXPECT_EQ(app.poHandlers.size(), 1u);
  // Crop goes through the host's current tool and not through the service, which is why the
  // recorder is still empty at the end.
  Click("CropPage");
  EXPECT_EQ(app.current, module->GetCropTool());
  app.doc = nullptr;
  app.current = nullptr;
  // Since Click skips the enabled check, these clicks show that the execute callbacks themselves
  // cope with a missing document.
  Click("DeletePage");
  Click("CropPage");
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(app.current, nullptr);
}

TEST(POMgrTest, RotatePagesTurnsFromEachPagesOwnValue) {
  struct Case {
    const char* rotate;
    int direction;
    int stored;  // quarter turns handed to the document
  };
  // Directions 0, 1 and 2 add one, two and three quarter turns. "270" with direction 0 is 3 + 1 =
  // 4, stored as 0; an absent entry with direction 2 is 0 + 3 = 3; "-90" counts as 270 and also
  // ends at 0.
  const Case cases[] = {
      {"270", 0, 0}, {"", 2, 3}, {"90", 1, 3}, {"-90", 0, 0}, {"0", 0, 1}, {"180", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rotate) + " dir " + std::to_string(c.direction));
    // The tested page is the second one, after a page without a Rotate entry, so reading the value
    // from the wrong page shows up: "270" would give 1 instead of 0.
    ParsedPdf pdf({"", c.rotate});
    FakeDocument doc;
    doc.pdf = &pdf;
    FakeApp app;
    app.doc = &doc;
    CPDE_POMgr mgr(&app);
    CFX_ArrayTemplate<int> pages;
    pages.Add(1);
    // The null document makes the service use the host's active one, which is how the call reaches
    // doc.
    EXPECT_EQ(mgr.RotatePages(nullptr, pages, c.direction), 1);
    ASSERT_EQ(doc.rotated.size(), 1u);
    EXPECT_EQ(doc.rotated[0].first, 1);
    // Reduced modulo 4, so a full turn may arrive as 4 or 0. C++ keeps the sign of a negative
    // remainder, so -1 would not pass for 3.
    EXPECT_EQ(doc.rotated[0].second % 4, c.stored);
    EXPECT_EQ(doc.modified, 1);
  }
  FakeApp app;
  FakeDocument doc;
  app.doc = &doc;
  CPDE_POMgr mgr(&app);
  // An empty list gives 0 and touches no page.
  EXPECT_EQ(mgr.RotatePages(nullptr, CFX_ArrayTemplate<int>(), 0), 0);
  EXPECT_TRUE(doc.rotated.empty());
}

TEST(POPageBoxTest, BoxFallsBackToTheMediaBoxAndScalesByAUsableUserUnit) {
  struct Case {
    const char* page;  // extra entries of the page dictionary
    const char* box;
    float left, bottom, right, top;
    bool override = false;  // the crop box (5 5 50 60) given by the caller
    const char* tree = "";  // extra entries of the page tree's root
  };
  // An empty box such as [50 50 50 80] falls back to the media box, and swapped corners are put in
  // order. A caller's crop box wins over the page's own and is scaled too: 5 5 50 60 with unit 2
  // gives 10 10 100 120. Units of 0 and -3 are ignored.
  const Case cases[] = {
      {"", "CropBox", 0, 0, 200, 300},
      {"/CropBox [10 20 110 220]", "CropBox", 10, 20, 110, 220},
      {"/ArtBox [50 50 50 80]", "ArtBox", 0, 0, 200, 300},
      {"/CropBox [110 220 10 20]", "CropBox", 10, 20, 110, 220},
      {"/UserUnit 2", "CropBox", 0, 0, 400, 600},
      {"/UserUnit 0", "MediaBox", 0, 0, 200, 300},
      {"/UserUnit -3", "MediaBox", 0, 0, 200, 300},
      {"/CropBox [10 20 110 220]", "CropBox", 5, 5, 50, 60, true},
      {"/CropBox [10 20 110 220] /UserUnit 2", "CropBox", 10, 10, 100, 120, true},
      // An empty media box takes the crop box; with neither, Letter size.
      {"/MediaBox [0 0 0 300] /CropBox [10 20 110 220]", "MediaBox", 10, 20, 110, 220},
      {"/MediaBox [5 5 5 5] /Rotate 90", "CropBox", 0, 0, 612, 792},
      {"/MediaBox [5 5 5 5] /TrimBox [1 1 1 1]", "TrimBox", 0, 0, 612, 792},
      // The user unit of the page tree counts.
      {"", "MediaBox", 0, 0, 600, 900, false, " /UserUnit 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // The media box sits on the tree root, so a page without its own inherits 200 by 300, and a
    // MediaBox entry in the row overrides it.
    const std::string bytes = fvtest::MakePdfBytes(
        {"<< /Type /Catalog /Pages 2 0 R >>", std::string("<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 300]") + c.tree + " >>",
         std::string("<< /Type /Page /Parent 2 0 R ") + c.page + " >>"});
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
    const CFX_FloatRect crop(5, 5, 50, 60);
    const CFX_FloatRect box =
        CPDE_PODlg::GetPageBox(parser.GetDocument()->GetPage(0), c.box, c.override ? &crop : nullptr);
    // Exact comparison works because the expected values are whole numbers small enough for a
    // float to hold without rounding.
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.bottom, c.bottom);
    EXPECT_EQ(box.right, c.right);
    EXPECT_EQ(box.top, c.top);
  }
}

// Working from the last run keeps the remaining page numbers valid: removing pages 1 to 3 first
// would turn page 7 into page 4.
TEST(POMgrTest, DeletePageListRemovesRunsFromTheLast) {
  struct Case {
    std::vector<int> pages;
    std::vector<std::pair<int, int>> ranges;
  };
  // Each pair is first page and count, so pages 9 and 10 become {9, 2}. The lists here are in
  // ascending order without duplicates.
  const Case cases[] = {
      {{1, 2, 3, 7, 9, 10}, {{9, 2}, {7, 1}, {1, 3}}},
      {{0, 2, 3, 6}, {{6, 1}, {2, 2}, {0, 1}}},
      {{4}, {{4, 1}}},
      {{0, 1, 2, 3}, {{0, 4}}},
  };
  for (const Case& c : cases) {
    FakeDocument doc;
    CFX_ArrayTemplate<int> pages;
    for (int p : c.pages)
      pages.Add(p);
    CPDE_POMgr::DeletePageList(&doc, pages);
    EXPECT_EQ(doc.deleted, c.ranges);
  }
}

TEST(POMgrTest, DeleteWithoutDialogAsksAndRefusesAllPages) {
  FakeApp app;
  FakeDocument doc;
  doc.pageCount = 3;
  app.doc = &doc;
  CPDE_POMgr mgr(&app);
  CFX_ArrayTemplate<int> pages;
  pages.Add(0);
  pages.Add(2);
  // Answering No must leave the document untouched and return 0; the same call with Yes then goes
  // through.
  app.ui.answer = IDNO;
  EXPECT_EQ(mgr.DeletePages(pages, 0), 0);
  EXPECT_TRUE(doc.deleted.empty());
  app.ui.answer = IDYES;
  EXPECT_EQ(mgr.DeletePages(pages, 0), 1);
  EXPECT_EQ(doc.deleted, (std::vector<std::pair<int, int>>{{2, 1}, {0, 1}}));
  // The list is now 0, 2, 1, which covers all three pages because the fake's count didn't drop
  // after the earlier deletion. The refusal comes although the scripted answer is still Yes.
  pages.Add(1);
  doc.deleted.clear();
  EXPECT_EQ(mgr.DeletePages(pages, 0), 0);
  EXPECT_TRUE(doc.deleted.empty());
  // Checks the last message, so the text asked for must be the refusal and not the earlier
  // question.
  EXPECT_EQ(app.ui.messages.back(), CFX_WideString::FromUTF8("PageOrganizer_DLL:6449"));
}

}  // namespace
