// The Actions page and its back-ends, off screen: which selections it is
// offered for, what its tree shows, and adding, moving, editing and
// deleting through scripted dialogs, each undone exactly.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "annot/actions/CPDE_PageAct_AnnotHandler.h"
#include "annot/actions/CPDE_PageAct_BmkHandler.h"
#include "annot/actions/CPDE_PageAct_PageHandler.h"
#include "annot/actions/action_writers.h"
#include "annot/actions/form_action_values.h"
#include "app/core/url_services.h"
#include "annot/actions/CPDE_PropertyActs.h"
#include "annot/actions/CPDE_PropertyActsWnd.h"
#include "api/CReader_Annot.h"
#include "api/CReader_InterForm.h"
#include "engine/doc/CPDF_InterForm.h"
#include "api/IGlobalWnd.h"
#include "engine/pdf/CPDF_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IPropertyBox.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPDE_UndoModule.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/qt_string.h"
#include "testing/pdf_bytes.h"

namespace {

// Answers the action dialogs from a queue; nothing queued cancels.
class ScriptedDialogs : public IPDE_Module, public IGlobalWnd {
 public:
  CFX_ByteString GetName() override { return "CommnCtrls"; }
  int ShowColorPanel(HWND, const FX_RECT&, COLORREF, COLORREF*) override { return 0; }
  int ShowColorPanelWithNone(HWND, const FX_RECT&, int, COLORREF, int*, COLORREF*) override { return 0; }
  CFX_WideString BrowseIconImage(HWND) override { return {}; }
  int SelectFileFormat(HWND, const CFX_Int32Array&, int&) override { return 0; }
  void ShowGotoPageDialog(IPDE_PageView*, uint32_t value, PDE_GotoPageEndProc, IGW_GotoPageView_Notify* p) override {
    gotoValue = value;
    pGotoNotify = p;
  }
  int BrowseAnyFile(HWND, CFX_WideString& path) override {
    shown.push_back(path);
    return Answer(path);
  }
  int EditURL(HWND, CFX_WideString& url) override {
    shown.push_back(url);
    return Answer(url);
  }
  int SelectShowHideField(HWND, IPDE_PEDocument*, int& bShow, CPDF_FormField*&) override {
    shownShowFlag = bShow;
    return 0;
  }
  int SelectMenuItem(HWND, CFX_ByteString& name) override {
    CFX_WideString text;
    const int ok = Answer(text);
    if (ok)
      name = text.UTF8Encode();
    return ok;
  }
  int EditSubmitForm(HWND, IPDE_PEDocument*, int&, int&, CFX_WideString&, int&, PDE_FormFieldArray&, int&,
                     CFX_WideString&, CFX_WideString&) override { return 0; }
  int EditResetForm(HWND, IPDE_PEDocument*, int&, PDE_FormFieldArray&) override { return 0; }
  int EditJavaScript(HWND, CFX_WideString& script) override { return Answer(script); }
  int EditCalculationOrder(HWND, PDE_FormFieldArray&) override { return 0; }
  int BrowseFormDataFile(HWND, int, CFX_WideString& path, int) override { return Answer(path); }
  int Reserved14(PDE_Value, PDE_Value) override { return 0; }
  int Reserved15(PDE_Value, PDE_Value) override { return 0; }
  int Reserved16(PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value) override { return 0; }
  void CloseGotoPageDialogs(IPDE_DocView*) override {}
  int Reserved18(PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value,
                 PDE_Value) override { return 0; }
  int AskDocumentPassword(const CFX_WideString&, int, CFX_WideString&, const CFX_WideString&) override { return 0; }
  int Reserved20(void*, CFX_WideString, PDE_Value) override { return 0; }
  HCERTSTORE AddDigitalId(HWND, CFX_WideString&, CFX_WideString&) override { return nullptr; }
  int SyncDigitalIds() override { return 0; }
  HCERTSTORE OpenDigitalIdStore() override { return nullptr; }
  int FindDigitalIdFile(PCCERT_CONTEXT, CFX_WideString&, CFX_WideString&) override { return 0; }
  int ConfirmLargeFile(CPDF_Document*, const CFX_WideString&, int, int*, int, int*, int, int) override { return 0; }

  int Answer(CFX_WideString& value) {
    if (answers.empty())
      return 0;
    value = answers.front();
    answers.pop_front();
    return 1;
  }
  std::deque<CFX_WideString> answers;
  std::vector<CFX_WideString> shown;
  uint32_t gotoValue = 0;
  IGW_GotoPageView_Notify* pGotoNotify = nullptr;
  int shownShowFlag = -1;
};

class PageDoc : public IPDE_PEDocument {
 public:
  explicit PageDoc(const std::string& bytes) : m_Bytes(bytes) {
    EXPECT_EQ(m_Parser.StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()), 0u);
  }
  CPDF_Document* GetPDFDocument() override { return m_Parser.GetDocument(); }
  IPDE_App* GetApp() override { return pApp; }
  void SetModified() override { ++modified; }
  void SetPrivateData(void* pKey, void* pData, PD_CALLBACK_FREEDATA callback) override {
    m_Private.SetPrivateData(pKey, pData, callback);
  }
  void* GetPrivateData(void* pKey) override { return m_Private.GetPrivateData(pKey); }
  // The loaded file may be a private copy elsewhere; every other answer is
  // the user's file.
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int bLoadedFile) override {
    path = bLoadedFile && !m_CopyPath.IsEmpty() ? m_CopyPath : m_Path;
    return path;
  }
  CFX_WideString m_Path = u"/docs/doc.pdf";
  CFX_WideString m_CopyPath;
  IPDE_App* pApp = nullptr;
  CFX_PrivateData m_Private;
  std::string m_Bytes;
  CPDF_Parser m_Parser;
  int modified = 0;
};

class Source : public IRP_PropertySource {
 public:
  IPDE_PEDocument* GetDocument() override { return pDoc; }
  int GetCount() override { return static_cast<int>(objects.size()); }
  void* GetAt(int i) override { return i >= 0 && i < GetCount() ? objects[static_cast<size_t>(i)] : nullptr; }
  int GetAll(std::vector<CFX_ByteString>& out) override {
    out = keys;
    return static_cast<int>(out.size());
  }
  IPDE_PEDocument* pDoc = nullptr;
  std::vector<void*> objects;
  std::vector<CFX_ByteString> keys;
};

class Box : public IPropertyBox {
 public:
  void AddPage(IRP_PropertyPage* p) override { p->SetContext(this); }
  int GetCurrentKind() override { return kind; }
  IRP_PropertySource* GetSource(int k) override { return k == 0 ? &annots : k == 1 ? &bookmarks : &pages; }
  void SelectSource(int) override { ++reloads; }
  int IsVisible() override { return visible; }
  void Show(int k) override { shownKind = k; }
  int kind = 2;
  int visible = 0;
  int reloads = 0;
  int shownKind = -1;
  Source annots, bookmarks, pages;
};

class ServicesApp : public IPDE_App {
 public:
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    if (name == "CommnCtrls")
      return &dialogs;
    if (name == "Undo")
      return undo.get();
    return nullptr;
  }
  int IsDocumentOpen(IPDE_PEDocument* p) override { return p == pOpen ? 1 : 0; }
  // The open documents, in the order the window list has them.
  int CountDocuments() override { return static_cast<int>(docs.size()); }
  IPDE_PEDocument* GetDocument(int i) override { return i >= 0 && i < CountDocuments() ? docs[static_cast<size_t>(i)] : nullptr; }
  // The dialogs whose texts the host was asked to translate.
  void TranslateDialog(HWND hDialog, const char* section, PDE_Value dialogId) override {
    translated.push_back({hDialog, section, static_cast<UINT>(dialogId)});
  }
  struct Translation {
    HWND hDialog;
    std::string section;
    UINT id;
  };
  std::vector<Translation> translated;
  std::vector<IPDE_PEDocument*> docs;
  ScriptedDialogs dialogs;
  std::unique_ptr<CPDE_UndoModule> undo = std::make_unique<CPDE_UndoModule>();
  IPDE_PEDocument* pOpen = nullptr;
};

// A dictionary written out with its references followed (each object once),
// so that "the same" means the same content.
std::string Dump(CPDF_Object* pObj, std::set<CPDF_Object*>& seen) {
  if (!pObj)
    return "null";
  CPDF_Object* pDirect = pObj->GetDirect();
  if (!pDirect)
    return "null";
  if (CPDF_Dictionary* pDict = pDirect->AsDictionary()) {
    if (!seen.insert(pDict).second)
      return "@";
    // Keys in sorted order: a PDF dictionary has no order of its own.
    std::map<std::string, CPDF_Object*> entries;
    FX_POSITION pos = pDict->GetStartPos();
    while (pos) {
      CFX_ByteString key;
      CPDF_Object* pValue = pDict->GetNextElement(pos, key);
      if (key != "Parent")
        entries[key.c_str()] = pValue;
    }
    std::string out = "<<";
    for (const auto& [key, pValue] : entries)
      out += "/" + key + " " + Dump(pValue, seen) + " ";
    return out + ">>";
  }
  if (CPDF_Array* pArray = pDirect->AsArray()) {
    std::string out = "[";
    for (DWORD i = 0; i < pArray->GetCount(); ++i)
      out += Dump(pArray->GetElementValue(i), seen) + " ";
    return out + "]";
  }
  return pDirect->GetString().c_str();
}
std::string Dump(CPDF_Dictionary* pDict) {
  std::set<CPDF_Object*> seen;
  return Dump(pDict, seen);
}

std::vector<std::string> TreeLines(QTreeWidget* pTree) {
  std::vector<std::string> lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* pItem, int depth) {
    lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + pItem->text(0).toStdString());
    for (int i = 0; i < pItem->childCount(); ++i)
      walk(pItem->child(i), depth + 1);
  };
  for (int i = 0; i < pTree->topLevelItemCount(); ++i)
    walk(pTree->topLevelItem(i), 0);
  return lines;
}

class ActionsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    app.undo->Initialize(nullptr, &app);
    doc = std::make_unique<PageDoc>(fvtest::MakePdfBytes({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /AA << /O 5 0 R >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /S /JavaScript /JS (one) /Next 6 0 R >>",
        "<< /S /Named /N /FitWidth >>",
    }));
    app.pOpen = doc.get();
    doc->pApp = &app;
    app.docs = {doc.get()};
    box.pages.pDoc = doc.get();
    box.pages.objects = {doc->GetPDFDocument()->GetPage(0)};
    box.bookmarks.pDoc = doc.get();
    box.annots.pDoc = doc.get();
    page = std::make_unique<CPDE_PropertyActs>(&app);
    box.AddPage(page.get());
    page->RegisterHandler(0, &annotHandler);
    page->RegisterHandler(1, &bookmarkHandler);
    page->RegisterHandler(2, &pageHandler);
    ASSERT_TRUE(page->CreatePage(nullptr));
  }
  IPDE_Undo* Undo() { return GetUndo(&app); }
  CPDF_Dictionary* Page0() { return doc->GetPDFDocument()->GetPage(0); }
  QTreeWidget* Tree() { return page->GetWindow()->Tree(); }
  void Select(const std::string& text) {
    for (QTreeWidgetItem* pItem : Tree()->findItems(QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly))
      Tree()->setCurrentItem(pItem);
  }
  void Choose(QComboBox* pList, const char16_t* text) { pList->setCurrentIndex(pList->findText(platform::ToQString(CFX_WideString(text)))); }

  ServicesApp app;
  Box box;
  std::unique_ptr<PageDoc> doc;
  CPDE_PageAct_AnnotHandler annotHandler{&app};
  CPDE_PageAct_BmkHandler bookmarkHandler{&app};
  CPDE_PageAct_PageHandler pageHandler{&app};
  std::unique_ptr<CPDE_PropertyActs> page;
};

// The page is a property page of the program: when its window is made the
// host puts the texts of the interface language on it.
TEST_F(ActionsPage, TakesTheLanguageTextsWhenItsWindowIsMade) {
  ASSERT_EQ(app.translated.size(), 1u);
  EXPECT_EQ(app.translated[0].hDialog, page->GetHwnd());
  EXPECT_EQ(app.translated[0].section, "Quillon");
  EXPECT_EQ(app.translated[0].id, CPDE_PropertyActsWnd::kTemplate);
}

TEST_F(ActionsPage, OfferedForLinksScreensFieldsBookmarksAndPages) {
  struct Case {
    int kind;
    std::vector<CFX_ByteString> keys;
    int applicable;
  };
  const Case cases[] = {
      {0, {"Link"}, 1},           {0, {"Link "}, 1},        {0, {"Screen Image"}, 1},
      {0, {"Widget TextField"}, 1},
      {0, {"Widge"}, 0},          {0, {"Link", "Widget"}, 0}, {0, {}, 0},
      {0, {"Square"}, 0},         {1, {}, 1},               {2, {}, 1},
      {3, {"Link"}, 0},
  };
  for (const Case& c : cases) {
    Source source;
    source.keys = c.keys;
    EXPECT_EQ(page->IsApplicable(c.kind, &source), c.applicable) << c.kind << " " << c.keys.size();
  }
  // Triggers the annotation back-end offers by the selection's kind.
  box.annots.keys = {"Link"};
  EXPECT_TRUE(annotHandler.IsTriggerAvailable(0));
  EXPECT_FALSE(annotHandler.IsTriggerAvailable(1));
  box.annots.keys = {"Widget"};
  for (int t = 0; t < 10; ++t)
    EXPECT_EQ(annotHandler.IsTriggerAvailable(t) != 0, t <= 3 || t >= 8) << t;
}

TEST_F(ActionsPage, ListsPageActionsAndEditsThemWithUndo) {
  page->UpdatePage();
  EXPECT_EQ(TreeLines(Tree()), (std::vector<std::string>{"Page Open", "  Run a JavaScript", "  Execute a menu item",
                                                         "    Menu:FitWidth"}));
  QComboBox* pTriggers = page->GetWindow()->TriggerList();
  EXPECT_EQ(pTriggers->count(), 4);  // visible, invisible, open, close
  const std::string original = Dump(Page0());

  // A web link added on "Page Close" through the URL dialog.
  app.dialogs.answers = {u"https://example.org/"};
  Choose(pTriggers, u"Page Close");
  Choose(page->GetWindow()->ActionList(), u"Open a web link");
  page->OnAdd();
  EXPECT_EQ(Page0()->GetDict("AA")->GetDict("C")->GetString("URI"), CFX_ByteString("https://example.org/"));
  EXPECT_EQ(TreeLines(Tree()).back(), "    URL:https://example.org/");
  const std::string added = Dump(Page0());

  // Moving the menu item above the script, editing the script, deleting it.
  Select("Execute a menu item");
  page->OnUp();
  EXPECT_EQ(Page0()->GetDict("AA")->GetDict("O")->GetString("S"), CFX_ByteString("Named"));
  const std::string moved = Dump(Page0());
  Select("Run a JavaScript");
  app.dialogs.answers = {u"two"};
  page->OnEdit();
  EXPECT_EQ(Page0()->GetDict("AA")->GetDict("O")->GetDict("Next")->GetUnicodeText("JS"), CFX_WideString(u"two"));
  const std::string edited = Dump(Page0());
  // An edit to the same text writes nothing and records nothing.
  Select("Run a JavaScript");
  app.dialogs.answers = {u"two"};
  page->OnEdit();
  Select("Page Open");
  page->OnDelete();
  EXPECT_EQ(Page0()->GetDict("AA")->GetDict("O"), nullptr);

  // Each step undone gives back the page dictionary it had before.
  for (const std::string* pState : {&edited, &moved, &added, &original}) {
    ASSERT_TRUE(Undo()->CanUndo(doc.get()));
    Undo()->Undo(doc.get());
    EXPECT_EQ(Dump(Page0()), *pState);
  }
  EXPECT_FALSE(Undo()->CanUndo(doc.get()));
  Undo()->Redo(doc.get());
  EXPECT_EQ(Dump(Page0()), added);
  EXPECT_EQ(box.reloads, 0);  // a hidden box stays hidden and is not reloaded

  // A show action ("H" false) opens its dialog as showing.
  auto* pShow = new CPDF_Dictionary;
  pShow->SetAtName("S", "Hide");
  pShow->SetAtString("T", CFX_ByteString("f"));
  pShow->SetAtBoolean("H", FALSE);
  Page0()->GetDict("AA")->SetAt("C", pShow);
  page->UpdatePage();
  Select("Show/hide a field");
  page->OnEdit();
  EXPECT_EQ(app.dialogs.shownShowFlag, 1);
}

TEST_F(ActionsPage, BookmarkDestinationsAndAGoToPickedInTheView) {
  box.kind = 1;
  CPDF_Document* pPDF = doc->GetPDFDocument();
  auto* pBookmark = new CPDF_Dictionary;
  auto* pDest = new CPDF_Array;
  pDest->AddReference(pPDF, Page0()->GetObjNum());
  pDest->AddName("FitBH");
  pDest->AddNumber(10);
  pBookmark->SetAt("Dest", pDest);
  pPDF->AddIndirectObject(pBookmark);
  box.bookmarks.objects = {pBookmark};
  page->UpdatePage();
  EXPECT_EQ(TreeLines(Tree()), (std::vector<std::string>{"Mouse Up", "  Go to a page view", "    Document: this document",
                                                         "    Page No: 1", "    Zoom level: Fit Visible"}));
  EXPECT_TRUE(pBookmark->KeyExist("Dest"));  // listing changes nothing

  // Adding a go-to: the view answers with page 2 at fit width.
  Choose(page->GetWindow()->ActionList(), u"Go to a page view");
  page->OnAdd();
  ASSERT_NE(app.dialogs.pGotoNotify, nullptr);
  PDE_DestInfo dest;
  dest.nFitType = 3;
  dest.params.Add(150);
  struct OnePage : IPDE_PageView {
    IPDE_PEPage* GetPage() override { return &page; }
    struct : IPDE_PEPage {
      int GetPageIndex() override { return 1; }
    } page;
  } pageView;
  app.dialogs.pGotoNotify->OnSetDestination(1, app.dialogs.gotoValue, doc.get(), &pageView, dest);
  // The old destination became the first action, the new one follows it;
  // both name pages by reference.
  EXPECT_FALSE(pBookmark->KeyExist("Dest"));
  CPDF_Dictionary* pFirst = pBookmark->GetDict("A");
  ASSERT_NE(pFirst, nullptr);
  CPDF_Dictionary* pSecond = pFirst->GetDict("Next");
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pSecond->GetArray("D")->GetDict(0), pPDF->GetPage(1));
  EXPECT_EQ(pSecond->GetArray("D")->GetString(1), CFX_ByteString("FitH"));
  EXPECT_EQ(box.shownKind, 1);
  page->ReloadActions();
  EXPECT_EQ(page->GetEntries().size(), 2u);
}

TEST_F(ActionsPage, AViewInAnotherFileIsARemoteGoToWithARelativePathAndPageNumber) {
  PageDoc other(fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}));
  other.m_Path = u"/docs/other.pdf";
  // Both read from private copies: the path is between the users' files.
  doc->m_CopyPath = u"/tmp/copies/fvt0001.tmp";
  other.m_CopyPath = u"/tmp/copies/fvt0002.tmp";
  struct SecondPage : IPDE_PageView {
    IPDE_PEPage* GetPage() override { return &page; }
    struct : IPDE_PEPage {
      int GetPageIndex() override { return 1; }
    } page;
  } pageView;
  PDE_DestInfo dest;
  dest.nFitType = 1;
  for (float f : {10.f, 20.f, 2.f})
    dest.params.Add(f);
  auto* pRequest = new GoToRequest;
  pRequest->pDoc = doc.get();
  pRequest->owners = {Page0()};
  pRequest->trigger = 7;
  EXPECT_EQ(pageHandler.ApplyActions(1, pRequest, &other, &pageView, dest), 1);
  delete pRequest;
  CPDF_Dictionary* pGoToR = Page0()->GetDict("AA")->GetDict("C");
  ASSERT_NE(pGoToR, nullptr);
  EXPECT_EQ(pGoToR->GetString("S"), CFX_ByteString("GoToR"));
  EXPECT_EQ(pGoToR->GetDict("F")->GetUnicodeText("UF"), CFX_WideString(u"other.pdf"));
  CPDF_Array* pDest = pGoToR->GetArray("D");
  ASSERT_EQ(pDest->GetCount(), 5u);
  EXPECT_TRUE(pDest->GetElementValue(0)->IsNumber());
  EXPECT_EQ(pDest->GetInteger(0), 1);
  EXPECT_EQ(pDest->GetString(1), CFX_ByteString("XYZ"));
  EXPECT_EQ(box.shownKind, 2);

  // Cancel writes nothing and shows the box again.
  box.shownKind = -1;
  auto* pCancelled = new GoToRequest;
  pCancelled->pDoc = doc.get();
  pCancelled->owners = {Page0()};
  EXPECT_EQ(pageHandler.ApplyActions(0, pCancelled, nullptr, nullptr, PDE_DestInfo()), 0);
  delete pCancelled;
  EXPECT_EQ(box.shownKind, 2);
}

// Selected links merge into one list: one entry per trigger where they differ.
TEST_F(ActionsPage, SelectedLinksMergeWhereTheirActionsDiffer) {
  CPDF_Document* pPDF = doc->GetPDFDocument();
  auto link = [&](CPDF_Dictionary* pAction) {
    auto* pDict = new CPDF_Dictionary;
    pDict->SetAtName("Subtype", "Link");
    if (pAction)
      pDict->SetAtReference("A", pPDF, pAction->GetObjNum());
    pPDF->AddIndirectObject(pDict);
    return pDict;
  };
  auto action = [&](const char* type, const char* key, const char* value) {
    auto* pDict = new CPDF_Dictionary;
    pDict->SetAtName("S", type);
    pDict->SetAtString(key, CFX_ByteString(value));
    pPDF->AddIndirectObject(pDict);
    return pDict;
  };
  struct Annot : CReader_Annot {
    Annot(CPDF_Dictionary* pDict, CPDF_Document* pDoc) : annot(pDict, pDoc) {}
    CPDF_Annot* GetPDFAnnot() override { return &annot; }
    CPDF_Annot annot;
  };
  CPDF_Dictionary* pUri = action("URI", "URI", "https://example.org/");
  CPDF_Dictionary* pOtherUri = action("URI", "URI", "https://other.example/");
  CPDF_Dictionary* pLaunch = action("Launch", "F", "notes.txt");
  Annot shared1(link(pUri), pPDF), shared2(link(pUri), pPDF), otherUri(link(pOtherUri), pPDF),
      launch(link(pLaunch), pPDF);
  box.kind = 0;
  box.annots.keys = {"Link"};
  struct Case {
    std::vector<Annot*> selected;
    int kind;
    bool hasAction;
    size_t lines;
  };
  const Case cases[] = {
      {{&shared1, &shared2}, 3, true, 1},   // the same action object: kept
      {{&shared1, &otherUri}, 3, false, 0}, // same type, other action
      {{&shared1, &launch}, 0, false, 0},   // different types
  };
  for (const Case& c : cases) {
    box.annots.objects.assign(c.selected.begin(), c.selected.end());
    std::vector<ActionListEntry*> entries;
    annotHandler.LoadActions(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->kind, c.kind);
    EXPECT_EQ(entries[0]->pAction != nullptr, c.hasAction);
    EXPECT_EQ(entries[0]->description.size(), c.lines);
    for (ActionListEntry* p : entries)
      delete p;
  }

  // A link with a destination and no action gets a GoTo action on loading.
  auto* pDest = new CPDF_Array;
  pDest->AddInteger(0);
  pDest->AddName("Fit");
  CPDF_Dictionary* pDestLink = link(nullptr);
  pDestLink->SetAt("Dest", pDest);
  Annot withDest(pDestLink, pPDF);
  box.annots.objects = {&withDest};
  page->UpdatePage();
  EXPECT_FALSE(pDestLink->KeyExist("Dest"));
  EXPECT_EQ(TreeLines(Tree()), (std::vector<std::string>{"Mouse Up", "  Go to a page view",
                                                         "    Document: this document", "    Page No: 1",
                                                         "    Zoom level: Fit Page"}));
  // The trigger list of a link offers "Mouse Up" alone.
  EXPECT_EQ(page->GetWindow()->TriggerList()->count(), 1);

  // Deleting the whole mouse-up trigger of a link that has it both under
  // "AA" and under "A" removes both; undo puts each back where it was.
  CPDF_Dictionary* pBoth = link(action("URI", "URI", "https://a.example/"));
  auto* pAA = new CPDF_Dictionary;
  pAA->SetAtReference("U", pPDF, action("JavaScript", "JS", "one")->GetObjNum());
  pBoth->SetAt("AA", pAA);
  Annot both(pBoth, pPDF);
  box.annots.objects = {&both};
  page->UpdatePage();
  const std::string before = Dump(pBoth);
  Select("Mouse Up");
  page->OnDelete();
  EXPECT_FALSE(pBoth->KeyExist("A"));
  EXPECT_FALSE(pBoth->KeyExist("AA"));
  Undo()->Undo(doc.get());
  EXPECT_EQ(Dump(pBoth), before);

  // Editing a link's launched file shows that file at first; a page's
  // file dialog starts without one.
  box.annots.objects = {&launch};
  page->UpdatePage();
  Select("Open a file");
  page->OnEdit();
  ASSERT_FALSE(app.dialogs.shown.empty());
  EXPECT_EQ(app.dialogs.shown.back(), CFX_WideString(u"notes.txt"));
  box.kind = 2;
  auto* pPageAA = new CPDF_Dictionary;
  pPageAA->SetAtReference("C", pPDF, action("Launch", "F", "notes.txt")->GetObjNum());
  Page0()->SetAt("AA", pPageAA);
  page->UpdatePage();
  Select("Open a file");
  page->OnEdit();
  EXPECT_EQ(app.dialogs.shown.back(), CFX_WideString());
}

namespace {

// Puts files of these names into the document's "EmbeddedFiles" tree.
void Embed(CPDF_Document* pPDF, const std::vector<const char16_t*>& names) {
  auto* pNames = new CPDF_Array;
  for (const char16_t* name : names) {
    auto* pSpec = new CPDF_Dictionary;
    pSpec->SetAtString("UF", CFX_WideString(name));
    pPDF->AddIndirectObject(pSpec);
    pNames->AddString(CFX_WideString(name).UTF8Encode());
    pNames->AddReference(pPDF, pSpec->GetObjNum());
  }
  auto* pFiles = new CPDF_Dictionary;
  pFiles->SetAt("Names", pNames);
  auto* pTree = new CPDF_Dictionary;
  pTree->SetAt("EmbeddedFiles", pFiles);
  pPDF->GetRoot()->SetAt("Names", pTree);
}

// A document opened from a file embedded in another one.
struct EmbeddedDoc : PageDoc {
  using PageDoc::PageDoc;
  void* GetDocumentObject() override { return this; }
};

struct PageViewAt : IPDE_PageView {
  explicit PageViewAt(int index) { page.index = index; }
  IPDE_PEPage* GetPage() override { return &page; }
  struct : IPDE_PEPage {
    int GetPageIndex() override { return index; }
    int index = 0;
  } page;
};

// A link on the first page of the document.
CPDF_Dictionary* AddLink(CPDF_Document* pPDF) {
  auto* pLink = new CPDF_Dictionary;
  pLink->SetAtName("Subtype", "Link");
  pPDF->AddIndirectObject(pLink);
  auto* pAnnots = new CPDF_Array;
  pAnnots->AddReference(pPDF, pLink->GetObjNum());
  pPDF->GetPage(0)->SetAt("Annots", pAnnots);
  return pLink;
}

}  // namespace

// Editing the action that several selected links share records one group
// with an item for every link: one undo runs each of them (each reloads the
// shown box) and gives the old address back.
TEST_F(ActionsPage, AnEditOfSelectedLinksRecordsOneGroupWithAnItemPerLink) {
  CPDF_Document* pPDF = doc->GetPDFDocument();
  auto* pUri = new CPDF_Dictionary;
  pUri->SetAtName("S", "URI");
  pUri->SetAtString("URI", CFX_ByteString("https://example.org/"));
  pPDF->AddIndirectObject(pUri);
  struct Annot : CReader_Annot {
    Annot(CPDF_Dictionary* pDict, CPDF_Document* pDoc) : annot(pDict, pDoc) {}
    CPDF_Annot* GetPDFAnnot() override { return &annot; }
    CPDF_Annot annot;
  };
  std::vector<std::unique_ptr<Annot>> links;
  for (int i = 0; i < 3; ++i) {
    auto* pDict = new CPDF_Dictionary;
    pDict->SetAtName("Subtype", "Link");
    pDict->SetAtReference("A", pPDF, pUri->GetObjNum());
    pPDF->AddIndirectObject(pDict);
    links.push_back(std::make_unique<Annot>(pDict, pPDF));
  }
  box.kind = 0;
  box.annots.keys = {"Link"};
  for (auto& link : links)
    box.annots.objects.push_back(link.get());
  page->UpdatePage();
  Select("Open a web link");
  app.dialogs.answers = {u"https://new.example/"};
  page->OnEdit();
  EXPECT_EQ(pUri->GetString("URI"), CFX_ByteString("https://new.example/"));
  box.visible = 1;
  const int before = box.reloads;
  Undo()->Undo(doc.get());
  EXPECT_EQ(box.reloads - before, 3);
  EXPECT_EQ(pUri->GetString("URI"), CFX_ByteString("https://example.org/"));
  EXPECT_FALSE(Undo()->CanUndo(doc.get()));
}

TEST_F(ActionsPage, AViewInAnAttachmentIsAnEmbeddedGoToThatUndoGivesBack) {
  CPDF_Document* pPDF = doc->GetPDFDocument();
  // The source names the attachment "inner.pdf" in its name tree.
  Embed(pPDF, {u"inner.pdf"});
  EmbeddedDoc inner(fvtest::MakeBlankPagesPdfBytes(3));
  inner.m_Path = u"/tmp/$frd_/00000/inner.pdf";
  inner.pApp = &app;
  app.docs = {doc.get(), &inner};

  CPDF_Dictionary* pLink = AddLink(pPDF);
  PageViewAt pageView(2);
  PDE_DestInfo dest;
  dest.nFitType = 2;
  auto* pRequest = new GoToRequest;
  pRequest->pDoc = doc.get();
  pRequest->owners = {pLink};
  EXPECT_EQ(annotHandler.ApplyActions(1, pRequest, &inner, &pageView, dest), 1);
  CPDF_Dictionary* pAction = pLink->GetDict("A");
  ASSERT_NE(pAction, nullptr);
  EXPECT_EQ(pAction->GetString("S"), CFX_ByteString("GoToE"));
  EXPECT_TRUE(pAction->GetBoolean("NewWindow"));
  EXPECT_EQ(pAction->GetDict("T")->GetString("R"), CFX_ByteString("C"));
  EXPECT_EQ(pAction->GetDict("T")->GetUnicodeText("N"), CFX_WideString(u"inner.pdf"));
  EXPECT_FALSE(pAction->KeyExist("F"));
  EXPECT_EQ(pAction->GetArray("D")->GetInteger(0), 2);
  const std::string embedded = Dump(pLink);

  // Edited to a view of this document it becomes a GoTo; undo gives the
  // embedded go-to back.
  pRequest->pAction = pAction;
  EXPECT_EQ(annotHandler.ApplyActions(1, pRequest, doc.get(), &pageView, dest), 0);  // page 3 is not in this file
  PageViewAt here(1);
  EXPECT_EQ(annotHandler.ApplyActions(1, pRequest, doc.get(), &here, dest), 1);
  EXPECT_EQ(pAction->GetString("S"), CFX_ByteString("GoTo"));
  EXPECT_EQ(pAction->GetArray("D")->GetDict(0), pPDF->GetPage(1));
  Undo()->Undo(doc.get());
  EXPECT_EQ(Dump(pLink), embedded);

  // A view chosen after the link was deleted writes nothing.
  pPDF->GetPage(0)->RemoveAt("Annots");
  const std::string before = Dump(pLink);
  annotHandler.ApplyActions(1, pRequest, doc.get(), &here, dest);
  EXPECT_EQ(Dump(pLink), before);
  delete pRequest;
}

// Where the chosen document lives decides the target chain: in another
// open file (the action opens that file first), one level further down
// (nested "T"), or up in the parent of an attached source.
TEST_F(ActionsPage, EmbeddedGoToTargetsFollowTheWayToTheChosenFile) {
  CPDF_Document* pPDF = doc->GetPDFDocument();
  PageDoc other(fvtest::MakeBlankPagesPdfBytes(1));
  other.m_Path = u"/docs/other.pdf";
  other.pApp = &app;
  Embed(other.GetPDFDocument(), {u"far.pdf"});
  EmbeddedDoc far(fvtest::MakeBlankPagesPdfBytes(2));
  far.m_Path = u"/tmp/$frd_/00001/far.pdf";
  far.pApp = &app;
  Embed(pPDF, {u"mid.pdf"});
  EmbeddedDoc mid(fvtest::MakeBlankPagesPdfBytes(1));
  mid.m_Path = u"/tmp/$frd_/00002/mid.pdf";
  mid.pApp = &app;
  Embed(mid.GetPDFDocument(), {u"deep.pdf"});
  EmbeddedDoc deep(fvtest::MakeBlankPagesPdfBytes(1));
  deep.m_Path = u"/tmp/$frd_/00003/deep.pdf";
  deep.pApp = &app;
  app.docs = {doc.get(), &other, &far, &mid, &deep};
  PageViewAt first(0);
  PDE_DestInfo dest;

  auto pick = [&](IPDE_PEDocument* pSource, IPDE_PEDocument* pChosen) {
    CPDF_Document* pSourcePDF = pSource->GetPDFDocument();
    CPDF_Dictionary* pLink = AddLink(pSourcePDF);
    app.pOpen = pSource;
    box.annots.pDoc = pSource;
    auto* pRequest = new GoToRequest;
    pRequest->pDoc = pSource;
    pRequest->owners = {pLink};
    annotHandler.ApplyActions(1, pRequest, pChosen, &first, dest);
    delete pRequest;
    return pLink->GetDict("A");
  };
  struct Case {
    IPDE_PEDocument* pSource;
    IPDE_PEDocument* pChosen;
    const char* file;  // the action's "F", or null
    std::string target;
  };
  const std::vector<Case> cases = {
      {doc.get(), &far, "other.pdf", "<</N far.pdf /R C >>"},
      {doc.get(), &deep, nullptr, "<</N mid.pdf /R C /T <</N deep.pdf /R C >> >>"},
      {&deep, &mid, nullptr, "<</R P >>"},
      {&deep, doc.get(), nullptr, "<</R P /T <</R P >> >>"},
  };
  for (const Case& c : cases) {
    CPDF_Dictionary* pAction = pick(c.pSource, c.pChosen);
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->GetString("S"), CFX_ByteString("GoToE"));
    EXPECT_EQ(Dump(pAction->GetDict("T")), c.target);
    if (c.file) {
      CPDF_Dictionary* pFile = pAction->GetDict("F");
      ASSERT_NE(pFile, nullptr);
      EXPECT_NE(pFile->GetObjNum(), 0u);  // an indirect file specification
      EXPECT_EQ(pFile->GetUnicodeText("UF"), CFX_WideString::FromUTF8(c.file));
    } else {
      EXPECT_FALSE(pAction->KeyExist("F"));
    }
  }
}

TEST(SubmitTargets, ComposedWithoutPasswordsSplitAndDecoded) {
  struct Compose {
    int kind;
    const char16_t* address;
    int anonymous;
    const char16_t* user;
    const char16_t* url;
  };
  const Compose composed[] = {
      {1, u"ftp://host.example/dir", 0, u"", u"ftp://anonymous@host.example/dir"},
      {1, u"ftp:/host/p", 0, u" bob ", u"ftp://bob@host/p"},
      {1, u"host/dir", 1, u"", u"ftp://host/dir"},
      {0, u"MAILTO:a@example.org", 1, u"", u"MAILTO:a@example.org"},
      {0, u"a@example.org", 1, u"", u"mailto:a@example.org"},
      {2, u"https://example.org/s", 1, u"", u"https://example.org/s"},
      {2, u"example.org/s", 1, u"", u"http://example.org/s"},
      {3, u"/tmp/data.fdf", 1, u"", u"file:///tmp/data.fdf"},
  };
  for (const Compose& c : composed) {
    EXPECT_EQ(actions::ComposeSubmitUrl(c.kind, c.address, c.anonymous, c.user, u"secret"), CFX_WideString(c.url))
        << CFX_WideString(c.address).UTF8Encode().c_str();
  }

  struct Split {
    const char16_t* url;
    int kind;
    const char16_t* address;
    const char16_t* user;
    const char16_t* password;
  };
  const Split splits[] = {
      {u"ftp://bob:s%41cret@host/p", 1, u"host/p", u"bob", u"sAcret"},
      {u"ftp://host/p", 1, u"host/p", u"", u""},
      {u"http://example.org/a%41", 2, u"http://example.org/aA", u"", u""},
      {u"https://example.org/", 2, u"https://example.org/", u"", u""},
      {u"mailto:a@example.org", 0, u"mailto:a@example.org", u"", u""},
      {u"file:///tmp/x.fdf", 3, u"file:///tmp/x.fdf", u"", u""},
      {u"not a url", 2, u"not a url", u"", u""},
  };
  for (const Split& c : splits) {
    const actions::SubmitUrlParts parts = actions::SplitSubmitUrl(c.url);
    EXPECT_EQ(parts.nKind, c.kind) << CFX_WideString(c.url).UTF8Encode().c_str();
    EXPECT_EQ(parts.address, CFX_WideString(c.address)) << CFX_WideString(c.url).UTF8Encode().c_str();
    EXPECT_EQ(parts.user, CFX_WideString(c.user));
    EXPECT_EQ(parts.password, CFX_WideString(c.password));
    EXPECT_EQ(parts.bAnonymous, parts.user.IsEmpty() ? 1 : 0);
  }
  EXPECT_EQ(actions::DecodePercentEscapes(u"%41%4"), CFX_WideString(u"A\u0004"));
  EXPECT_EQ(actions::DecodePercentEscapes(u"%G1 100%"), CFX_WideString(u"%G1 100%"));

  for (auto [flags, format] : std::vector<std::pair<int, int>>{{0, 0}, {0x20, 3}, {0x120, 6}, {4, 5}, {0x24, 3}, {1, 0}})
    EXPECT_EQ(actions::SubmitFlagsToFormat(flags), format) << flags;
  EXPECT_EQ(actions::SubmitFormatToFlags(6), 0x100);
  EXPECT_EQ(actions::SubmitFormatToFlags(1), 0);

  // The anonymous password is added when sending, nowhere else.
  EXPECT_EQ(AddFtpPassword("ftp://anonymous@h.example/p", "guest pwd"), "ftp://anonymous:guest%20pwd@h.example/p");
  EXPECT_EQ(AddFtpPassword("ftp://u:kept@h/p", "x"), "ftp://u:kept@h/p");
  EXPECT_EQ(AddFtpPassword("https://u@h/p", "x"), "https://u@h/p");
}

// The form of a document, as the forms module installs it.
class FormOfDoc : public CReader_InterForm {
 public:
  explicit FormOfDoc(CPDF_Document* pDoc) : m_Form(pDoc) {}
  CPDF_InterForm* GetInterForm() override { return &m_Form; }
  CPDF_InterForm m_Form;
};

class FormDoc : public PageDoc {
 public:
  using PageDoc::PageDoc;
  CReader_InterForm* GetFormHandler() override {
    if (!m_pForm)
      m_pForm = std::make_unique<FormOfDoc>(GetPDFDocument());
    return m_pForm.get();
  }
  std::unique_ptr<FormOfDoc> m_pForm;
};

// The lines under an action: a Hide action is described only when it names
// one field (by name, or by a field dictionary the form holds); remote and
// embedded go-tos name their document; the texts are the string table's.
TEST(ActionLines, DescribeTheTargetOfEachKind) {
  struct Case {
    const char* action;  // the action dictionary's entries
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"/S /Hide /T (price)", {"Hide Field:price"}},
      {"/S /Hide /T (price) /H false", {"Show Field:price"}},
      {"/S /Hide /T 4 0 R", {"Hide Field:total"}},
      {"/S /Hide /T [4 0 R]", {"Hide Field:total"}},
      {"/S /Hide /T [(a)]", {"Hide Field:a"}},
      {"/S /Hide /T [(a) (b)]", {}},
      {"/S /Hide /T 5 0 R", {}},  // not a field of the form
      {"/S /GoToR /F (other.pdf) /D [2 /FitH 300]",
       {"Document: other.pdf", "Page No: 3", "Zoom level: Fit Page Width "}},
      {"/S /GoToR /F (other.pdf) /D (chapter)", {"Document: other.pdf", "Destination name: chapter "}},
      {"/S /GoToE /T << /R /C /N (a.pdf) >> /D [0 /FitBH 0]",
       {"Document: PDF Attachment", "Page No: 1", "Zoom level: Fit Visible "}},
      {"/S /Launch /F (run.txt)", {"Files:run.txt"}},
      {"/S /Named /N /NextPage", {"Menu:NextPage"}},
  };
  // Fields 4 (in the form) and 5 (not), then one object per action.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (total) /Rect [0 0 50 20] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (stray) /Rect [0 0 50 20] >>",
  };
  for (const Case& c : cases)
    objects.push_back(std::string("<< ") + c.action + " >>");
  FormDoc doc(fvtest::MakePdfBytes(objects));
  for (size_t i = 0; i < std::size(cases); ++i) {
    CPDF_Object* pObject = doc.GetPDFDocument()->GetIndirectObject(static_cast<DWORD>(6 + i));
    ASSERT_NE(pObject, nullptr);
    std::vector<std::string> lines;
    for (const CFX_WideString& line : CPDE_PageActHandler::BuildActionDescription(&doc, pObject->GetDict()))
      lines.push_back(line.UTF8Encode().c_str());
    EXPECT_EQ(lines, cases[i].lines) << cases[i].action;
  }
}

TEST_F(ActionsPage, SubmitAndResetWritersKeepNoPassword) {
  actions::SubmitValues values;
  values.nFormat = 6;
  values.nAddressKind = 1;
  values.address = u"ftp://host.example/in";
  values.bAnonymous = 0;
  values.user = u"alice";
  values.password = u"hunter2";
  CPDF_Dictionary* pAfter = nullptr;
  CPDF_Dictionary* pSubmit =
      actions::WriteSubmitFormAction(doc.get(), Page0(), values, "O", nullptr, &pAfter);
  EXPECT_EQ(pSubmit->GetInteger("Flags"), 0x100);
  CPDF_Dictionary* pSpec = pSubmit->GetDict("F");
  ASSERT_NE(pSpec, nullptr);
  EXPECT_EQ(pSpec->GetString("FS"), CFX_ByteString("URL"));
  EXPECT_EQ(pSpec->GetUnicodeText("F"), CFX_WideString(u"ftp://alice@host.example/in"));
  EXPECT_FALSE(pSubmit->KeyExist("Fields"));
  EXPECT_EQ(Dump(Page0()).find("hunter2"), std::string::npos);

  CPDF_Dictionary* pReset = actions::WriteResetFormAction(doc.get(), Page0(), 1, {}, "O", nullptr, &pAfter);
  EXPECT_EQ(pAfter, pSubmit);
  EXPECT_FALSE(pReset->KeyExist("Flags"));
  EXPECT_FALSE(pReset->KeyExist("Fields"));
  actions::WriteResetFormAction(doc.get(), Page0(), 0, {}, "O", pReset, nullptr);
  EXPECT_EQ(pReset->GetInteger("Flags", -1), 0);
  ASSERT_NE(pReset->GetArray("Fields"), nullptr);
}

}  // namespace
