// The document object as modules use it: modified state, permissions,
// focus and the annotation selection, typed selection, capture editing,
// hover, posted focus changes and the values kept for modules.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_CaptureHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_MousePtHandler.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IJS_RuntimeFactory.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageLabel.h"
#include "app/core/CReader_Format.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/tests/document_test_env.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/MessageWindow.h"

namespace fvtest {
namespace {

std::string S(const CFX_ByteString& s) { return s.c_str(); }

// A tool with a name (and optionally a selection and mouse-point handler).
class NamedTool : public IPDE_Tool {
 public:
  explicit NamedTool(const char* name) : m_Name(name) {}
  // Fills the caller's string and returns that same string, so the result stays valid as long as
  // the caller's variable does.
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = m_Name.c_str();
    return name;
  }
  void OnMouseLeave(IPDE_PageView*) override { log.push_back("tool: mouse left"); }
  // Null until a test sets selection, which stands for a tool that has no selection handler of its
  // own.
  IPDE_SelectionHandler* GetToolSelectionHandler() override { return selection; }
  IReader_MousePtHandler* GetMousePtHandlerMgr() override { return pointer; }
  std::string m_Name;
  std::vector<std::string> log;
  IPDE_SelectionHandler* selection = nullptr;
  IReader_MousePtHandler* pointer = nullptr;
};

// Writes one word per notice into a single list. Tests compare the whole list, so a notice that is
// missing, doubled or out of order fails them.
class DocEvents : public IReader_DocEventHandler {
 public:
  void OnDocModified(IPDE_PEDocument*) override { log.push_back("modified"); }
  void OnDocPermissionsChanged(IPDE_PEDocument*) override { log.push_back("permissions"); }
  void OnSelectedAnnotsChanged() override { log.push_back("selection"); }
  void OnDocViewerChanged(IPDE_PEDocument*, CFX_ByteString name) override {
    log.push_back("viewer '" + S(name) + "'");
  }
  std::vector<std::string> log;
};

// Opens a two-page file and keeps pointers to the three annotations of its first page. A failed
// ASSERT in SetUp makes gtest skip the test body, so tests can use the pointers without checking
// them again.
class DocumentObjectTest : public DocumentTest {
 protected:
  void SetUp() override {
    // The order of the array fixes the indices used below: 0 is the text note, 1 the square, 2 the
    // form widget. The widget is needed because its changes are tracked apart from those of other
    // annotations.
    path_ = WritePdf(Path("doc.pdf"), 2,
                     {"<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] >>",
                      "<< /Subtype /Square /Rect [40 40 90 90] >>",
                      "<< /Subtype /Widget /FT /Tx /Rect [100 100 200 120] >>"});
    // The manager and the event handler are installed before the file is opened and its page is
    // loaded.
    app_->SetAnnotHandlerMgr(&mgr_);
    app_->RegisterDocEventHandler(&events_);
    ASSERT_EQ(source_.OpenFile(path_), 1);
    doc_ = source_.GetDocumentImpl();
    page_ = doc_->GetPage(0);
    ASSERT_NE(page_->GetPDFPage(), nullptr);
    ASSERT_EQ(page_->CountAnnots(), 3);
    text_ = page_->GetAnnot(0);
    square_ = page_->GetAnnot(1);
    widget_ = page_->GetAnnot(2);
    // Calls made during loading are dropped, so a test sees just the calls it causes itself.
    mgr_.calls.clear();
  }
  // Both objects are members of this fixture and are destroyed before the base fixture's app_, so
  // the host must let go of them here.
  void TearDown() override {
    app_->UnregisterDocEventHandler(&events_);
    app_->SetAnnotHandlerMgr(nullptr);
  }

  std::string path_;
  TestAnnotMgr mgr_;
  DocEvents events_;
  // Declared after mgr_ and events_ on purpose of lifetime: members are destroyed in reverse
  // order, so the document goes while both still exist.
  TestDocSource source_;
  CPE_DocumentImpl* doc_ = nullptr;
  IPDE_PEPage* page_ = nullptr;
  CReader_Annot* text_ = nullptr;
  CReader_Annot* square_ = nullptr;
  CReader_Annot* widget_ = nullptr;
};

// With two pages the valid indices are 0 and 1, so -1 and 2 both give null. Asking for page 1
// twice gives the same object, which means that a page is kept once made and its pointer can be
// compared.
TEST_F(DocumentObjectTest, PagesAreMadeOnRequestWithinTheCount) {
  EXPECT_EQ(doc_->GetPage(-1), nullptr);
  EXPECT_EQ(doc_->GetPage(2), nullptr);
  IPDE_PEPage* second = doc_->GetPage(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, doc_->GetPage(1));
  EXPECT_EQ(second->GetPageIndex(), 1);
  EXPECT_EQ(second->GetDocument(), doc_);
  EXPECT_TRUE(doc_->HasPage(second));
  EXPECT_FALSE(doc_->HasPage(nullptr));
  // An annotation of a page never made is simply not found.
  TestAnnot stranger(nullptr, nullptr);
  EXPECT_FALSE(doc_->HasAnnot(&stranger));
  EXPECT_TRUE(doc_->HasAnnot(square_));
  EXPECT_EQ(doc_->GetApp(), app_.get());
  EXPECT_EQ(doc_->GetDocumentKind(), 0);
  EXPECT_EQ(doc_->GetParser(), source_.GetContentProvider()->GetParser());
  // Before attach nothing is there.
  TestDocSource fresh;
  EXPECT_EQ(fresh.CreateDocumentObject()->GetPage(0), nullptr);
}

TEST_F(DocumentObjectTest, TheHostKeepsTwoViewValuesOnTheFrameworkDocumentOfAnOpenDocument) {
  app_->SetDocumentViewOption(doc_, 7);
  app_->SetDocumentViewOption2(doc_, 9);
  EXPECT_EQ(source_.GetViewOption(), 7);
  EXPECT_EQ(source_.GetViewOption2(), 9);
  // A document the host does not list is left alone, as is null.
  TestDocSource other;
  // This document object exists but no file was opened into it, so the host does not list it and
  // its option stays 0.
  CPE_DocumentImpl* pOther = other.CreateDocumentObject();
  app_->SetDocumentViewOption(pOther, 1);
  app_->SetDocumentViewOption2(nullptr, 1);
  EXPECT_EQ(other.GetViewOption(), 0);
  EXPECT_EQ(source_.GetViewOption2(), 9);
}

TEST_F(DocumentObjectTest, ModifiedStateCountsChangesAndRecordsWhatChangedIt) {
  struct Case {
    const char* tool;  // current tool, or null
    int flag;          // the change-kind flag set, -1 none
  };
  // Different tools can share a kind: "Typewriter" and "Callout" both count as text box changes,
  // "Select Text" and "Note" as markup. "Annot" marks the document modified without setting a
  // kind. The row without a tool must stay first, because the loop does not take the current tool
  // away again.
  const Case cases[] = {
      {nullptr, -1},  // first: no tool has been current yet
      {"Typewriter", CPE_DocSource::kChangeTextBox},
      {"Callout", CPE_DocSource::kChangeTextBox},
      {"Select Text", CPE_DocSource::kChangeMarkup},
      {"Note", CPE_DocSource::kChangeMarkup},
      {"ContentEditImageObj", CPE_DocSource::kChangeContent},
      {"Hand", CPE_DocSource::kChangeOtherTool},
      {"Annot", -1},
  };
  // The tools live as long as the host may call them.
  std::vector<std::unique_ptr<NamedTool>> tools;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool ? c.tool : "no tool");
    // The change flags live in the framework document, so a new one per case starts with all of
    // them at 0.
    TestDocSource source;
    ASSERT_EQ(source.OpenFile(path_), 1);
    CPE_DocumentImpl* pDoc = source.GetDocumentImpl();
    if (c.tool) {
      tools.push_back(std::make_unique<NamedTool>(c.tool));
      app_->RegisterTool(tools.back().get());
      app_->SetCurrentTool(tools.back().get(), 1, 0);
    }
    // Cleared after the open and the tool change, so that the list holds nothing but what
    // SetModified sends.
    events_.log.clear();
    EXPECT_FALSE(pDoc->IsModified());
    pDoc->SetModified();
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(events_.log, std::vector<std::string>({"modified"}));
    EXPECT_EQ(source.titleRefreshes, 1);
    // All kinds are compared, not just the expected one, so a change that sets an extra flag fails
    // as well. With flag -1 each kind must read 0.
    for (int kind = 0; kind < CPE_DocSource::kChangeKindCount; ++kind)
      EXPECT_EQ(source.GetChangeFlag(kind), kind == c.flag ? 1 : 0) << kind;
    pDoc->ClearModified();
    EXPECT_FALSE(pDoc->IsModified());
  }
}

TEST_F(DocumentObjectTest, FeatureFlagsIgnoreCaseAndOutliveClearModified) {
  struct Case {
    const char* feature;
    int flag;
  };
  // The name must match as a whole apart from case: "pageorganizer" sets its flag, but "Organizer"
  // alone sets none.
  const Case cases[] = {
      {"pageorganizer", CPE_DocSource::kChangePageOrganize},
      {"EditContent", CPE_DocSource::kChangeContent},
      {"FORMDESIGNER", CPE_DocSource::kChangeFormDesign},
      {"OCR", CPE_DocSource::kChangeOCR},
      {"PageDesign", CPE_DocSource::kChangePageDesign},
      {"Security", CPE_DocSource::kChangeSecurity},
      {"create", CPE_DocSource::kChangeCreate},
      {"Organizer", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    TestDocSource source;
    ASSERT_EQ(source.OpenFile(path_), 1);
    CPE_DocumentImpl* pDoc = source.GetDocumentImpl();
    events_.log.clear();
    // Naming a feature just sets its flag. The document does not become modified and no notice
    // goes out, so code that needs those must call SetModified as well.
    pDoc->SetModifiedBy(c.feature);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(events_.log.empty());
    // Called before the flags are read, so the loop below proves that they survive it.
    pDoc->ClearModified();
    for (int kind = 0; kind < CPE_DocSource::kChangeKindCount; ++kind)
      EXPECT_EQ(source.GetChangeFlag(kind), kind == c.flag ? 1 : 0) << kind;
  }
  // The tool-family flags do go with ClearModified.
  source_.SetChangeFlag(CPE_DocSource::kChangeMarkup, 1);
  source_.SetChangeFlag(CPE_DocSource::kChangeOtherTool, 1);
  doc_->ClearModified();
  EXPECT_EQ(source_.GetChangeFlag(CPE_DocSource::kChangeMarkup), 0);
  EXPECT_EQ(source_.GetChangeFlag(CPE_DocSource::kChangeOtherTool), 0);
}

TEST_F(DocumentObjectTest, PageChangesMakeTheDocumentModifiedUntilCleared) {
  EXPECT_FALSE(doc_->IsModified());
  // Deleting an annotation marks its page, and IsModified looks at those marks too, so SetModified
  // is not needed. The square counts as an annotation change and the widget as a widget change;
  // the two marks do not affect each other.
  page_->DeleteAnnot(square_);
  EXPECT_TRUE(doc_->HasModifiedAnnots());
  EXPECT_FALSE(doc_->HasModifiedWidgets());
  EXPECT_TRUE(doc_->IsModified());
  page_->DeleteAnnot(widget_);
  EXPECT_TRUE(doc_->HasModifiedWidgets());
  // The framework document's flags: each kind is cleared on its own.
  source_.ClearPageAnnotsModified();
  EXPECT_EQ(source_.AnyPageAnnotsModified(), 0);
  EXPECT_EQ(source_.AnyPageWidgetsModified(), 1);
  // Still modified, because the widget mark alone is enough.
  EXPECT_TRUE(doc_->IsModified());
  source_.ClearPageWidgetsModified();
  EXPECT_FALSE(doc_->HasModifiedWidgets());
  // Sets the annotation mark again so that ClearModified has a mark on the page to remove; the
  // last check shows that it reaches down to the page.
  page_->DeleteAnnot(text_);
  EXPECT_TRUE(doc_->HasModifiedAnnots());
  doc_->ClearModified();
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(page_->IsAnnotsModified());
}

TEST_F(DocumentObjectTest, PermissionMasksCombineAndAnnounceChanges) {
  // Annotating is refused by the file, everything else allowed.
  const std::string locked =
      WritePdf(Path("noannot.pdf"), 1, {}, "pw", 0xFFFFFFFC & ~0x20u);
  TestDocSource source;
  ASSERT_EQ(source.OpenFile(locked, CFX_WideString(u"pw")), 1);
  CPE_DocumentImpl* pDoc = source.GetDocumentImpl();
  // The file was written with bit 0x20 taken out of 0xFFFFFFFC, which leaves 0xFFFFFFDC. Bit 8 is
  // still in it, and the extra mask starts with all bits set.
  EXPECT_EQ(pDoc->CanModifyAnnots(), 0);
  EXPECT_EQ(pDoc->HasPermission(0x20), 0u);
  EXPECT_EQ(pDoc->HasPermission(8), 8u);
  EXPECT_EQ(pDoc->GetExtraPermissions(), 0xFFFFFFFFu);
  events_.log.clear();
  // There are two masks, and IsAllowed needs the bit in both. With ~8 as the extra mask, bit 8 is
  // in the document's mask but not in the extra one, so IsAllowed(8) is 0; bit 4 is in both, so
  // IsAllowed(4) is 4.
  pDoc->SetExtraPermissions(~8u);
  EXPECT_EQ(pDoc->HasPermission(8), 8u);
  EXPECT_EQ(pDoc->HasExtraPermission(8), 0u);
  EXPECT_EQ(pDoc->IsAllowed(8), 0u);
  EXPECT_EQ(pDoc->IsAllowed(4), 4u);
  // The stored bits and the engine's bits of the moment can differ.
  pDoc->SetPermissions(0xFFFFFFFF);
  EXPECT_EQ(pDoc->HasPermission(0x20), 0x20u);
  // CanModifyAnnots follows the engine and not the stored bits, so writing all ones does not
  // unlock annotating. RefreshPermissions then takes the engine's bits over again and 0x20
  // disappears.
  EXPECT_EQ(pDoc->CanModifyAnnots(), 0);
  pDoc->RefreshPermissions();
  EXPECT_EQ(pDoc->HasPermission(0x20), 0u);
  // One notice for each of the three calls that write a mask: SetExtraPermissions, SetPermissions
  // and RefreshPermissions.
  EXPECT_EQ(events_.log, std::vector<std::string>({"permissions", "permissions", "permissions"}));
  EXPECT_EQ(source.CanPrintDocument(), 1);
  EXPECT_EQ(source.IsSecured(), 1);
}

TEST_F(DocumentObjectTest, SignedDocumentsAreEditableUnlessAppendOnlyAndModifyingIsRefused) {
  struct Case {
    int sigFlags;  // -1: no entry
    DWORD extra;
    int expected;
  };
  // In the PDF format, bit 1 of SigFlags says that signatures exist and bit 2 that the file may
  // only be appended to. A value of 3 has both, and with bit 8 refused by the extra mask the
  // answer is 0. With just one of the two conditions the answer stays 1.
  const Case cases[] = {{-1, ~0u, 1}, {1, ~8u, 1}, {3, ~0u, 1}, {3, ~8u, 0}};
  CPDF_Dictionary* pRoot = doc_->GetPDFDocument()->GetRoot();
  for (const Case& c : cases) {
    auto* pForm = new CPDF_Dictionary;
    if (c.sigFlags >= 0)
      pForm->SetAtInteger("SigFlags", c.sigFlags);
    // The root dictionary takes the new form over, and it replaces the form of the previous case,
    // so no flag is carried along.
    pRoot->SetAt("AcroForm", pForm);
    doc_->SetExtraPermissions(c.extra);
    EXPECT_EQ(doc_->CanEditSignedDocument(), c.expected) << c.sigFlags << " " << c.extra;
  }
}

TEST_F(DocumentObjectTest, XFAKindsAreDetectedAndStaticXFACanBeRemoved) {
  CPDF_Dictionary* pRoot = doc_->GetPDFDocument()->GetRoot();
  // DetectXFA just tells whether there is an XFA form; the document kind separates the sorts: 0
  // for none, 1 for dynamic and 2 for static. NeedsRendering makes the difference here, so
  // detection is run again after it changes.
  EXPECT_EQ(source_.DetectXFA(), 0);
  auto* pForm = new CPDF_Dictionary;
  pForm->SetAtString("XFA", CFX_ByteString("<xdp/>"));
  pRoot->SetAt("AcroForm", pForm);
  pRoot->SetAtBoolean("NeedsRendering", TRUE);
  EXPECT_EQ(source_.DetectXFA(), 1);
  EXPECT_EQ(doc_->GetDocumentKind(), 1);
  EXPECT_EQ(doc_->RemoveXFA(), 0);  // only static forms
  EXPECT_EQ(doc_->GetPage(0)->GetPDFPage(), nullptr);  // dynamic XFA has no engine pages
  EXPECT_EQ(doc_->GetRenderContentProvider()->IsDynamicXFA(), 1);
  pRoot->SetAtBoolean("NeedsRendering", FALSE);
  EXPECT_EQ(source_.DetectXFA(), 1);
  EXPECT_EQ(doc_->GetDocumentKind(), 2);
  EXPECT_EQ(doc_->CheckKind(), 1);
  // Removal takes the XFA entry out of the AcroForm dictionary and sets the kind back to 0. The
  // dictionary itself stays, so pForm can still be read.
  EXPECT_EQ(doc_->RemoveXFA(), 1);
  EXPECT_EQ(doc_->GetDocumentKind(), 0);
  EXPECT_FALSE(pForm->KeyExist("XFA"));
}

TEST_F(DocumentObjectTest, FocusMovesOnlyWhenTheManagerAgrees) {
  // Focus on the square.
  EXPECT_EQ(doc_->SetFocusAnnot(square_, 0), 1);
  EXPECT_EQ(doc_->GetFocusAnnot(), square_);
  EXPECT_EQ(page_->GetFocusAnnot(), nullptr);  // not given through the page
  EXPECT_EQ(doc_->SetFocusAnnot(square_, 0), 1);  // already the focus
  // The manager is asked first and told afterwards. The name after "from" is empty because nothing
  // had the focus, and the repeated call for the same annotation returns 1 without reaching the
  // manager.
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"focus? Square from ", "focus Square"}));

  // The manager refuses the move to the widget: the old focus is gone.
  mgr_.calls.clear();
  mgr_.allowFocusChange = 0;
  EXPECT_EQ(doc_->SetFocusAnnot(widget_, 0), 0);
  EXPECT_EQ(doc_->GetFocusAnnot(), nullptr);
  // The old focus is killed before the question is put, so a refusal does not bring it back: the
  // document ends up with no focus at all.
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"kill Square", "focus? Widget from Square"}));
  mgr_.allowFocusChange = 1;

  // Null drops the focus and answers 0.
  page_->SetFocusAnnot(text_);
  EXPECT_EQ(page_->GetFocusAnnot(), text_);
  EXPECT_EQ(doc_->SetFocusAnnot(nullptr, 0), 0);
  EXPECT_EQ(doc_->GetFocusAnnot(), nullptr);
  EXPECT_EQ(page_->GetFocusAnnot(), nullptr);

  // Killing: 0 without focus; a refusing manager keeps it.
  EXPECT_EQ(doc_->KillFocusAnnot(), 0);
  doc_->SetFocusAnnot(text_, 0);
  // A result of 0 from KillFocusAnnot has two meanings: nothing had the focus, or the manager
  // refused. GetFocusAnnot tells them apart.
  mgr_.acceptKill = 0;
  EXPECT_EQ(doc_->KillFocusAnnot(), 0);
  EXPECT_EQ(doc_->GetFocusAnnot(), text_);
  mgr_.acceptKill = 1;
  EXPECT_EQ(doc_->KillFocusAnnot(), 1);
  EXPECT_EQ(doc_->GetFocusAnnot(), nullptr);

  // A closing document refuses focus.
  doc_->SetClosing(1);
  EXPECT_EQ(doc_->SetFocusAnnot(text_, 0), 0);
  doc_->SetClosing(0);
}

// A view window that hands the posted focus change to the document, as the
// program's view window does.
class FocusView : public platform::MessageWindow {
 public:
  explicit FocusView(CPE_DocumentImpl* pDoc) : m_pDoc(pDoc) {}
  // The annotation travels as a bare pointer in wParam and may be deleted before the message is
  // handled. It is therefore handed to the document as it is, without being read here, and the
  // document's answer is kept.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == CPE_DocumentImpl::kFocusAnnotMessage)
      results.push_back(m_pDoc->OnPostedFocusChange(reinterpret_cast<CReader_Annot*>(wParam)));
    return 0;
  }
  std::vector<int> results;

 private:
  CPE_DocumentImpl* m_pDoc;
};

// The least a document view needs for posted messages: one window, given as both view window and
// viewer window. AddDocView fills in the document through SetDocument.
class WindowView : public IPDE_DocView {
 public:
  explicit WindowView(HWND hView) : m_hView(hView) {}
  HWND GetViewHWnd() override { return m_hView; }
  HWND GetViewerWindow() override { return m_hView; }
  IPDE_PEDocument* GetDocument() override { return m_pDoc; }
  void SetDocument(IPDE_PEDocument* pDoc) override { m_pDoc = pDoc; }

 private:
  HWND m_hView;
  IPDE_PEDocument* m_pDoc = nullptr;
};

TEST_F(DocumentObjectTest, APostedFocusChangeArrivesOnlyForAnAnnotationStillThere) {
  FocusView window(doc_);
  WindowView view(window.GetSafeHwnd());
  doc_->AddDocView(&view);
  EXPECT_EQ(view.GetDocument(), doc_);
  doc_->SetActiveDocView(&view);
  // Posted: the answer is 1 at once, the focus is unchanged until the view
  // window handles the message.
  EXPECT_EQ(doc_->SetFocusAnnot(square_, 1), 1);
  EXPECT_EQ(doc_->GetFocusAnnot(), nullptr);
  // Runs the event loop by hand; until then the posted message waits in the queue.
  QCoreApplication::processEvents();
  EXPECT_EQ(doc_->GetFocusAnnot(), square_);
  // The annotation is deleted between the post and its arrival.
  EXPECT_EQ(doc_->SetFocusAnnot(text_, 1), 1);
  page_->DeleteAnnot(text_);
  // Taken after the delete, so an equal count later shows that the late message did not change it.
  const int live = mgr_.live;
  QCoreApplication::processEvents();
  // The square was still there and gave 1; the deleted note gave 0 and left the focus on the
  // square.
  EXPECT_EQ(window.results, std::vector<int>({1, 0}));
  EXPECT_EQ(mgr_.live, live);
  EXPECT_EQ(doc_->GetFocusAnnot(), square_);
  // The view and its window are locals while the document belongs to the fixture, so the view has
  // to be removed first. Removing it also clears the active view.
  doc_->RemoveDocView(&view);
  EXPECT_EQ(doc_->GetActiveDocView(), nullptr);
  EXPECT_EQ(doc_->CountDocViews(), 0);
}

TEST_F(DocumentObjectTest, ThePageNumberListNamesEveryPageAmongAll) {
  CPE_PageLabel* pLabels = doc_->GetPageLabelService();
  pLabels->BuildCaches();
  std::vector<CFX_WideString> list;
  pLabels->FillPageList(&list);  // no view window: nothing
  EXPECT_TRUE(list.empty());
  FocusView window(doc_);
  WindowView view(window.GetSafeHwnd());
  doc_->AddDocView(&view);
  doc_->SetActiveDocView(&view);
  // The same call that left the list empty now fills it, since the active view has a window.
  pLabels->FillPageList(&list);
  const int n = doc_->GetPageCount();
  ASSERT_EQ(static_cast<int>(list.size()), n);
  CFX_WideString last;
  // The number comes first and the total second, so two pages end with "2 / 2". FormatPageNumber
  // takes an index from 0, which is why the first entry is asked for with 0.
  last.Format(u"%d / %d", n, n);
  EXPECT_EQ(list.front(), FormatPageNumber(n, 0));
  EXPECT_EQ(list.back(), last);
  doc_->RemoveDocView(&view);
}

TEST_F(DocumentObjectTest, TheAnnotationSelectionTellsManagerAndHandlers) {
  doc_->AddSelectedAnnot(square_);
  doc_->AddSelectedAnnot(square_);  // listed once
  doc_->AddSelectedAnnot(widget_);
  EXPECT_EQ(doc_->CountSelectedAnnots(), 2);
  EXPECT_EQ(doc_->GetSelectedAnnot(1), widget_);
  EXPECT_EQ(doc_->GetSelectedAnnot(2), nullptr);
  EXPECT_TRUE(square_->IsSelected());
  doc_->RemoveSelectedAnnot(text_);  // not selected: nothing
  doc_->RemoveSelectedAnnot(square_);
  doc_->ClearSelectedAnnots();
  doc_->ClearSelectedAnnots();  // empty, still announced
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"selected Square", "selected Widget",
                                                  "deselected Square", "deselected Widget"}));
  // Five notices: two additions, one removal and two clears. Adding the square twice and removing
  // the unselected note send none. The second clear reaches the handlers but not the manager,
  // which has nothing to deselect.
  EXPECT_EQ(events_.log, std::vector<std::string>(5, "selection"));
  EXPECT_FALSE(widget_->IsSelected());
}

// A selection handler that records the calls it gets.
class RecordingSelection : public IPDE_SelectionHandler {
 public:
  // The list is kept by reference, so several handlers write into one list and their order
  // relative to each other can be checked. It must outlive them.
  RecordingSelection(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), calls(log) {}
  CFX_ByteString& GetType(CFX_ByteString& type) override {
    type = m_Name.c_str();
    return type;
  }
  void ReleaseSelection(IPDE_PEDocument*, void* p, int flag) override {
    Log("release " + Str(p) + " " + std::to_string(flag));
  }
  // Reached when SetSelection installs an object, hence the word "take". SelectNext moves on to
  // another object without this call.
  void IsReserved16(IPDE_PEDocument*, void* p) override { Log("take " + Str(p)); }
  // Returns whatever the test put into next, which then becomes the document's selection object.
  void* IsReserved18(IPDE_PEDocument*, void*, PDE_Value) override { return next; }
  int CanCopy(IPDE_PEDocument*, void*) override { return canCopy; }
  int DoCopy(IPDE_PEDocument*, void* p) override {
    Log("copy " + Str(p));
    return 1;
  }
  int CanPaste(IPDE_PEDocument*, void*) override { return canPaste; }
  int DoPaste(IPDE_PEDocument*, void*) override {
    Log("paste");
    return 1;
  }
  // A 1 here sends paste past the selected handler alone and on to every registered handler whose
  // canPaste is set.
  int IsReserved10(IPDE_PEDocument*) override { return reserved10; }
  int DoSelectAll(IPDE_PEDocument*, void* p) override {
    Log("select all " + Str(p));
    return 1;
  }
  int OnKeyDown(IPDE_PEDocument*, void* p, UINT key, UINT) override {
    Log("key " + std::to_string(key) + " " + Str(p));
    return 1;
  }
  // The selection objects in these tests are character arrays, so the pointer can be read as text.
  // Selecting any other kind of object would break this cast.
  std::string Str(void* p) const { return p ? static_cast<const char*>(p) : "null"; }
  void Log(const std::string& text) { calls.push_back(m_Name + ": " + text); }

  std::string m_Name;
  std::vector<std::string>& calls;
  void* next = nullptr;
  int canCopy = 1;
  int canPaste = 0;
  int reserved10 = 0;
};

TEST_F(DocumentObjectTest, TypedSelectionGoesThroughItsHandler) {
  std::vector<std::string> calls;
  RecordingSelection shapes("Shapes", calls), text("Text", calls);
  app_->RegisterSelectionHandler(&shapes);
  app_->RegisterSelectionHandler(&text);
  char a[] = "a", b[] = "b", c[] = "c";

  // The steps below depend on each other, and the recorded calls are compared once at the end.
  // "Shapes" takes a, and the attempt with "Nobody" releases a with flag 1 although it fails and
  // leaves the stored selection in place.
  EXPECT_EQ(doc_->SetSelection("Shapes", a), 1);
  EXPECT_EQ(doc_->SetSelection("Shapes", a), 0);  // same: no call
  EXPECT_EQ(doc_->SetSelection("Nobody", b), 0);  // no handler: old one released, kept stored
  CFX_ByteString type;
  EXPECT_EQ(S(doc_->GetSelectionType(type)), "Shapes");
  EXPECT_EQ(doc_->GetSelection(), a);
  EXPECT_EQ(doc_->SelectNext(b, 0), nullptr);  // not the selection
  shapes.next = c;
  // SelectNext works just from the current object: b gave null, a moves on to c. The later copy,
  // key and select-all entries therefore name c.
  EXPECT_EQ(doc_->SelectNext(a, 0), c);
  EXPECT_EQ(doc_->GetSelection(), c);
  doc_->CopySelection();
  EXPECT_EQ(doc_->SelectionKeyDown(37, 0), 1);
  doc_->SelectAll();
  EXPECT_EQ(doc_->CanCopySelection(), 1);
  // Paste with a selection whose handler declines the question: every
  // handler that accepts pastes, in registration order.
  shapes.reserved10 = 1;
  shapes.canPaste = 1;
  text.canPaste = 1;
  EXPECT_EQ(doc_->CanPasteSelection(), 1);
  doc_->PasteSelection();
  doc_->ClearSelection(1);
  doc_->ClearSelection(1);  // nothing selected: nothing happens
  EXPECT_EQ(doc_->GetSelection(), nullptr);
  EXPECT_EQ(S(doc_->GetSelectionType(type)), "");
  EXPECT_EQ(calls, std::vector<std::string>({"Shapes: take a", "Shapes: release a 1", "Shapes: copy c",
                                             "Shapes: key 37 c", "Shapes: select all c",
                                             "Shapes: paste", "Text: paste", "Shapes: release c 1"}));
  // A typed selection without an object steps through its handler too.
  shapes.next = b;
  EXPECT_EQ(doc_->SetSelection("Shapes", nullptr), 1);
  EXPECT_EQ(doc_->SelectNext(nullptr, 0), b);
  EXPECT_EQ(doc_->GetSelection(), b);
  doc_->ClearSelection(1);

  // Without a selection the current tool's handler answers Select All.
  calls.clear();
  // Static because the host keeps it as the current tool and may still call it after this test's
  // locals are gone.
  static NamedTool tool("Hand");
  tool.selection = &text;
  app_->RegisterTool(&tool);
  app_->SetCurrentTool(&tool, 1, 0);
  doc_->SelectAll();
  EXPECT_EQ(doc_->CanCutSelection(), 0);
  // The tool's handler gets a null object, since there is no selection to pass on.
  EXPECT_EQ(calls, std::vector<std::string>({"Text: select all null"}));
  // The static tool outlives the local handler, so its pointer is cleared before the handler goes.
  tool.selection = nullptr;
  app_->UnregisterSelectionHandler(&text);
  app_->UnregisterSelectionHandler(&shapes);
}

class RecordingCapture : public IReader_CaptureHandler {
 public:
  RecordingCapture(const char* name, std::vector<std::string>& log) : m_Name(name), calls(log) {}
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = m_Name.c_str();
    return name;
  }
  void OnBeginCapture(IPDE_PEDocument*, void*) override { calls.push_back(m_Name + " begins"); }
  void OnEndCapture(IPDE_PEDocument*, void*) override { calls.push_back(m_Name + " ends"); }
  // Logs the x position so that the test can see that the point arrives unchanged; the 1 becomes
  // the result of DispatchToEditingObject.
  int OnLButtonDown(IPDE_PageView*, void*, UINT, const PDE_Point& point) override {
    calls.push_back(m_Name + " down at " + std::to_string(point.x));
    return 1;
  }
  std::string m_Name;
  std::vector<std::string>& calls;
};

// Tells entering an object from entering with null, because the document sends an enter notice in
// both cases. An exit has just one form.
class RecordingPointer : public IReader_MousePtHandler {
 public:
  explicit RecordingPointer(std::vector<std::string>& log) : calls(log) {}
  void OnMouseEnter(IPDE_PageView*, void* p) override { calls.push_back(p ? "enter" : "enter nothing"); }
  void OnMouseExit(IPDE_PageView*, void*) override { calls.push_back("exit"); }
  std::vector<std::string>& calls;
};

TEST_F(DocumentObjectTest, EditingObjectAndHoverReachTheirHandlers) {
  std::vector<std::string> calls;
  RecordingCapture box("TextBox", calls);
  app_->RegisterCaptureHandler(&box);
  int object = 0;
  PDE_Point point;
  point.x = 12;
  // Without an editing object there is nobody to receive the button press, so the answer is 0. An
  // unknown handler name also gives 0 and starts nothing.
  EXPECT_EQ(doc_->DispatchToEditingObject(nullptr, 0, point), 0);
  EXPECT_EQ(doc_->SetEditingObject("Unknown", &object), 0);
  EXPECT_EQ(doc_->SetEditingObject("TextBox", &object), 1);
  EXPECT_EQ(doc_->DispatchToEditingObject(nullptr, 0, point), 1);
  // Setting the same object again is not skipped, unlike SetSelection: editing ends and begins
  // anew, which gives the second "ends" and "begins" pair in the list.
  EXPECT_EQ(doc_->SetEditingObject("TextBox", &object), 1);
  doc_->EndEditing();
  EXPECT_EQ(doc_->GetEditingObject(), nullptr);
  EXPECT_EQ(calls, std::vector<std::string>({"TextBox begins", "TextBox down at 12", "TextBox ends",
                                             "TextBox begins", "TextBox ends"}));
  app_->UnregisterCaptureHandler(&box);

  calls.clear();
  // The host keeps the tool, the tool keeps the pointer handler and the handler keeps this list,
  // so all three are static and live equally long.
  static std::vector<std::string> pointerCalls;
  static RecordingPointer pointer(pointerCalls);
  static NamedTool tool("Hand");
  tool.pointer = &pointer;
  app_->RegisterTool(&tool);
  app_->SetCurrentTool(&tool, 1, 0);
  // A made-up address that serves as an identity. The handlers here ignore the page view, and
  // nothing may read through it.
  auto* pageView = reinterpret_cast<IPDE_PageView*>(0x10);
  doc_->SetHoverObject(pageView, square_);
  doc_->SetHoverObject(pageView, square_);  // the same: one enter notice
  EXPECT_EQ(doc_->GetHoverObject(), square_);
  // Deleting the hovered annotation sends the exit notice.
  page_->DeleteAnnot(square_);
  EXPECT_EQ(doc_->GetHoverObject(), nullptr);
  doc_->SetHoverObject(pageView, nullptr);
  doc_->ClearHoverObject();  // no object: no exit notice
  doc_->SetHoverPageView(pageView);
  doc_->SetHoverPageView(pageView);
  EXPECT_EQ(doc_->ReleaseHoverPageView(), pageView);
  EXPECT_EQ(doc_->ReleaseHoverPageView(), nullptr);
  // One "enter" for two identical calls, "exit" from the delete, then "enter nothing" for the null
  // object, whose clearing is silent.
  EXPECT_EQ(pointerCalls, std::vector<std::string>({"enter", "exit", "enter nothing"}));
  EXPECT_EQ(tool.log, std::vector<std::string>({"tool: mouse left"}));
}

TEST_F(DocumentObjectTest, ValuesKeptForModules) {
  int p = 0, q = 0;
  // A missing name gives the pointer value 1 and not null, so a null check does not detect it and
  // the result must not be followed.
  EXPECT_EQ(doc_->GetNamedObject("missing"), reinterpret_cast<void*>(1));
  doc_->SetNamedObject("a", &p);
  EXPECT_EQ(doc_->GetNamedObject("a"), &p);
  doc_->SetNamedObject("a", &q);
  EXPECT_EQ(doc_->GetNamedObject("a"), &q);

  EXPECT_TRUE(doc_->IsPageRangeClear(0));
  // The argument of IsPageRangeClear is a count of pages from the start: 3 covers pages 0 to 2 and
  // meets the flag, 2 stops before it, and 0 covers no page and is clear.
  doc_->SetPageFlag(2, 1);
  EXPECT_FALSE(doc_->IsPageRangeClear(3));
  EXPECT_TRUE(doc_->IsPageRangeClear(2));
  doc_->SetPageFlag(2, 0);
  EXPECT_TRUE(doc_->IsPageRangeClear(3));

  // Static so that the lambda can count without capturing anything; a lambda with captures could
  // not become a plain function pointer. Its address also serves as the key of the private data.
  static int freed = 0;
  {
    TestDocSource other;
    ASSERT_EQ(other.OpenFile(path_), 1);
    auto freeInt = [](void* data) {
      ++freed;
      delete static_cast<int*>(data);
    };
    other.GetDocumentImpl()->SetPrivateData(&freed, new int(5), freeInt);
    EXPECT_EQ(*static_cast<int*>(other.GetDocumentImpl()->GetPrivateData(&freed)), 5);
    other.GetDocumentImpl()->SetPrivateData(&freed, new int(6), freeInt);  // the old one is freed
    // Storing under a key already in use frees the earlier value at once with the function given
    // for it, so the caller must not keep pointers to it.
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);  // freed with the document

  EXPECT_EQ(doc_->IsJSEnabled(), 1);
  EXPECT_EQ(doc_->GetJSContext(), nullptr);  // no script engine
  EXPECT_EQ(doc_->GetDocFlag(), 1);
  EXPECT_EQ(doc_->UpdateEmbedded(nullptr, 5), 0);  // not in update mode
  EXPECT_EQ(doc_->GetUpdateData(), 0u);
  EXPECT_EQ(doc_->OnReserved101(0, 0), 1);
  EXPECT_EQ(doc_->GetSecurityMethod(), nullptr);
  EXPECT_EQ(doc_->ChangeSecurity(), 0);
  CFX_ArrayTemplate<int> pages;
  EXPECT_EQ(doc_->GetThumbnailSelection(pages), 0);  // no thumbnail panel

  // A custom viewer removed that was never set still restores the page viewer.
  events_.log.clear();
  doc_->SetCustomViewer(nullptr);
  EXPECT_EQ(events_.log, std::vector<std::string>({"viewer ''"}));
}

// Counts the runtimes the host asks for.
class CountingFactory : public IJS_RuntimeFactory {
 public:
  // Returns the address of its own counter as a runtime. The test just compares this pointer; it
  // is no real object and must not be called.
  IJS_Runtime* NewJSRuntime(IPDE_App*, PDE_Value, PDE_Value, IPDE_PEDocument* pDoc) override {
    ++m_nCreated;
    m_pDoc = pDoc;
    return reinterpret_cast<IJS_Runtime*>(&m_nCreated);
  }
  int m_nCreated = 0;
  IPDE_PEDocument* m_pDoc = nullptr;
};

TEST_F(DocumentObjectTest, ScriptRuntime_OnlyWhileTheApplicationsSwitchIsOn) {
  CountingFactory factory;
  app_->SetServiceFactory(&factory);
  CPE_Preferences::Get().m_bEnableJS = 0;
  // With the switch off the factory is not even asked, which the count of 0 confirms.
  EXPECT_EQ(doc_->GetJSContext(), nullptr);
  EXPECT_EQ(factory.m_nCreated, 0);
  CPE_Preferences::Get().m_bEnableJS = 1;
  IJS_Runtime* pRuntime = doc_->GetJSContext();
  ASSERT_NE(pRuntime, nullptr);
  EXPECT_EQ(doc_->GetJSContext(), pRuntime);
  // The second request got the runtime made by the first, so one creation serves both.
  EXPECT_EQ(factory.m_nCreated, 1);
  EXPECT_EQ(factory.m_pDoc, doc_);
  // The factory is a local object, so the host must forget it before the test ends.
  app_->SetServiceFactory(nullptr);
}

// A view of one page that says which annotation updates it was given.
class UpdatedPageView : public IPDE_PageView {
 public:
  void UpdateAnnot(CReader_Annot* pAnnot, int nFlag) override { updates.emplace_back(pAnnot, nFlag); }
  // Counts as visible, so the null from GetPageViewIfShown cannot be put down to a hidden page.
  int IsVisible() override { return 1; }
  IPDE_PEPage* GetPage() override { return pPage; }
  std::vector<std::pair<CReader_Annot*, int>> updates;
  IPDE_PEPage* pPage = nullptr;
};

class ViewedPage : public IPDE_PEPage {
 public:
  ViewedPage() { view.pPage = this; }
  int GetPageIndex() override { return 0; }
  // Hands out the one view it owns and notes which document view asked, so the test can check that
  // the caller passed itself.
  IPDE_PageView* GetPageView(IPDE_DocView* pDocView) override {
    asked = pDocView;
    return &view;
  }
  UpdatedPageView view;
  IPDE_DocView* asked = nullptr;
};

class AnnotOnPage : public CReader_Annot {
 public:
  // A null page stands for an annotation that belongs to no page.
  explicit AnnotOnPage(IPDE_PEPage* pPage) : m_pPage(pPage) {}
  IPDE_PEPage* GetPage() override { return m_pPage; }

 private:
  IPDE_PEPage* m_pPage;
};

TEST(DocViewForwarders, AnnotationUpdatesReachThePageViewsAndNoPageViewIsHandedOutAsShown) {
  CPE_DocViewImpl view(nullptr);
  ViewedPage page;
  AnnotOnPage a(&page);
  AnnotOnPage b(&page);
  AnnotOnPage loose(nullptr);
  CFX_ArrayTemplate<CReader_Annot*> annots;
  annots.Add(&a);
  annots.Add(&loose);
  annots.Add(&b);
  // The calls go through the interface, as a module would make them. This test needs no host, no
  // document and no window.
  IPDE_DocView* pView = &view;
  // The result is the caller's own array and not a copy, which is why addresses are compared.
  EXPECT_EQ(&pView->UpdateAnnots(annots, 3), &annots);
  EXPECT_EQ(page.asked, &view);
  const std::vector<std::pair<CReader_Annot*, int>> expected{{&a, 3}, {&b, 3}};
  // The annotation without a page is passed over, and the others arrive in array order with the
  // flag 3 unchanged.
  EXPECT_EQ(page.view.updates, expected);
  // Never a page view by this road, also one registered and in sight.
  view.AddPageView(&page.view);
  EXPECT_EQ(pView->GetPageViewIfShown(0), nullptr);
  EXPECT_EQ(pView->OnReserved46(7), 0);
  // Locals are destroyed in reverse order, so the page goes before the document view, which must
  // have dropped the page view by then.
  view.RemovePageView(&page.view);
}

// Both a real window and a view window interface: the document view is given just the handle and
// has to get from it to SetPageLayoutMode.
class LayoutWindow : public platform::MessageWindow, public IPE_ViewWindow {
 public:
  void SetPageLayoutMode(int nMode) override { modes.push_back(nMode); }
  std::vector<int> modes;
};

TEST(DocViewForwarders, OnlyTheFourPageLayoutsReachTheViewWindow) {
  LayoutWindow window;
  CPE_DocViewImpl view(window.GetSafeHwnd());
  // The values sit on both sides of each limit: -1 and 4 lie just outside, 0 and 3 just inside,
  // and 7 is far off. Those outside are dropped, not moved to the nearest valid layout.
  for (int mode : {-1, 0, 1, 2, 3, 4, 7})
    view.SetDisplayMode(mode);
  EXPECT_EQ(window.modes, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace fvtest
