// Page objects: the annotation list and "Annots" kept in step, the objects
// made by the annotation handler manager, iteration order, widget order,
// parse notices, text pages, page data and highlight rectangles.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_PageEventHandler.h"
#include "api/IReader_TextPage.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageAnnotList.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/CReader_AnnotIteratorEx.h"
#include "app/core/IPE_ViewPageSite.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/CPDE_ThumbRenderPool.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/app_host.h"
#include "engine/doc/CPDF_OCContext.h"
#include "app/core/tests/document_test_env.h"
#include "app/core/text_services_host.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_handles.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace fvtest {
namespace {

std::string NameOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? std::string(pPDFAnnot->GetAnnotDict()->GetString("NM").c_str()) : "-";
}

std::vector<std::string> Names(IPDE_PEPage* pPage) {
  std::vector<std::string> names;
  for (int i = 0; i < pPage->CountAnnots(); ++i)
    names.push_back(NameOf(pPage->GetAnnot(i)));
  return names;
}

// The "NM" of every dictionary in the page's Annots, "?" for entries without.
std::vector<std::string> AnnotsArray(CPDF_Dictionary* pPageDict) {
  std::vector<std::string> names;
  CPDF_Array* pAnnots = pPageDict->GetArray("Annots");
  for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
    CPDF_Dictionary* pDict = pAnnots->GetDict(i);
    names.push_back(pDict && pDict->KeyExist("NM") ? pDict->GetString("NM").c_str() : "?");
  }
  return names;
}

std::vector<std::string> IteratorOrder(CReader_AnnotIteratorEx& it) {
  std::vector<std::string> names;
  int pos = -1;
  while (CReader_Annot* pAnnot = it.Next(pos))
    names.push_back(NameOf(pAnnot));
  return names;
}

std::string Annot(const char* subtype, const char* name, const char* extra = "") {
  return std::string("<< /Type /Annot /Subtype /") + subtype + " /NM (" + name +
         ") /Rect [10 10 50 50] " + extra + " >>";
}

// ---------------------------------------------------------------------------
// Iteration order

// A page that only answers its annotation list and current annotation.
class ListPage : public IPDE_PEPage {
 public:
  PDE_AnnotArray* GetAnnotArray() override { return &annots; }
  CReader_Annot* GetCurrentAnnot() override { return current; }
  PDE_AnnotArray annots;
  CReader_Annot* current = nullptr;
};

TEST(AnnotIterator, KindsThenWidgetsByPositionWithTheCurrentOneFirst) {
  // Storage order A (link), B (widget 2), C (note), D (widget 5).
  CPDF_Dictionary dA, dB, dC, dD;
  dA.SetAtString("NM", CFX_ByteString("A"));
  dB.SetAtString("NM", CFX_ByteString("B"));
  dC.SetAtString("NM", CFX_ByteString("C"));
  dD.SetAtString("NM", CFX_ByteString("D"));
  CPDF_Annot pA(&dA, nullptr), pB(&dB, nullptr), pC(&dC, nullptr), pD(&dD, nullptr);
  TestAnnot a(&pA, nullptr), b(&pB, nullptr), c(&pC, nullptr), d(&pD, nullptr);
  a.kind = 2;
  b.kind = 3;
  c.kind = 5;
  d.kind = 3;
  b.SetIndex(2);
  d.SetIndex(5);
  ListPage page;
  for (CReader_Annot* p : {static_cast<CReader_Annot*>(&a), static_cast<CReader_Annot*>(&b),
                           static_cast<CReader_Annot*>(&c), static_cast<CReader_Annot*>(&d)})
    page.annots.Add(p);

  struct Case {
    const char* name;
    CReader_Annot* current;
    int reverse, noFront;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"no current annotation", nullptr, 0, 0, {"A", "D", "B", "C"}},
      {"B current", &b, 0, 0, {"B", "A", "D", "C"}},
      {"B current, left in place", &b, 0, 1, {"A", "D", "B", "C"}},
      {"reversed", nullptr, 1, 0, {"C", "B", "D", "A"}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    page.current = cs.current;
    CReader_AnnotIteratorEx it(&page, cs.reverse, cs.noFront, 0);
    EXPECT_EQ(it.GetCount(), 4);
    EXPECT_EQ(IteratorOrder(it), cs.order);
  }

  // Widgets out of their order in the list change places among themselves.
  page.current = nullptr;
  b.SetIndex(7);
  CReader_AnnotIteratorEx byPosition(&page, 0, 0, 0);
  EXPECT_EQ(IteratorOrder(byPosition), std::vector<std::string>({"A", "B", "D", "C"}));
  b.SetIndex(2);

  CReader_AnnotIteratorEx wrap(&page, 0, 0, 1);
  int pos = 3;
  EXPECT_EQ(wrap.Next(pos), &a);  // past the end: the first again
  pos = 0;
  EXPECT_EQ(wrap.Prev(pos), &c);
  CReader_AnnotIteratorEx noWrap(&page, 0, 0, 0);
  pos = 3;
  EXPECT_EQ(noWrap.Next(pos), nullptr);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(noWrap.Next(pos), &a);
  EXPECT_EQ(noWrap.NextAfter(nullptr), &a);
  EXPECT_EQ(noWrap.NextAfter(&d), &b);
  EXPECT_EQ(noWrap.PrevBefore(&d), &a);
  CReader_AnnotIteratorEx reverse(&page, 1, 0, 0);
  EXPECT_EQ(reverse.NextAfter(nullptr), &c);  // the last entry of the list

  ListPage empty;
  CReader_AnnotIteratorEx none(&empty, 0, 0, 1);
  pos = 2;
  EXPECT_EQ(none.Next(pos), nullptr);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(none.Prev(pos), nullptr);
  EXPECT_EQ(none.GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Page objects over a real document

class PageEvents : public IReader_PageEventHandler {
 public:
  void OnPageWillParse(IPDE_PEPage* pPage, PDE_Value value) override {
    log.push_back("will parse " + std::to_string(pPage->GetPageIndex()) + " " + std::to_string(value));
  }
  void OnPageParsed(IPDE_PEPage* pPage, PDE_Value value) override {
    log.push_back("parsed " + std::to_string(pPage->GetPageIndex()) + " " + std::to_string(value));
  }
  std::vector<std::string> log;
};

class DisplayView : public platform::MessageWindow, public IPE_ViewWindow {
 public:
  int HasPageDisplay() override { return shown; }
  PDE_Value GetPageDisplayValue(int nPage) override { return 100 + nPage; }
  int shown = 1;
};

class ViewOf : public IPDE_DocView {
 public:
  explicit ViewOf(HWND hWnd) : m_hWnd(hWnd) {}
  HWND GetViewHWnd() override { return m_hWnd; }

 private:
  HWND m_hWnd;
};

class PageObjectTest : public DocumentTest {
 protected:
  void Open(const std::vector<std::string>& annots, int pages = 2) {
    path_ = WritePdf(Path("page.pdf"), pages, annots);
    app_->SetAnnotHandlerMgr(&mgr_);
    ASSERT_EQ(source_.OpenFile(path_), 1);
    doc_ = source_.GetDocumentImpl();
    page_ = doc_->GetPageImpl(0);
  }
  void TearDown() override { app_->SetAnnotHandlerMgr(nullptr); }
  CPDF_Dictionary* PageDict(int n = 0) { return doc_->GetPDFDocument()->GetPage(n); }
  CPDF_Dictionary* NewDict(const char* subtype, const char* name) {
    auto* pDict = new CPDF_Dictionary;
    pDict->SetAtName("Subtype", subtype);
    pDict->SetAtString("NM", CFX_ByteString(name));
    pDict->SetAtRect("Rect", CFX_FloatRect(0, 0, 10, 10));
    return pDict;
  }

  std::string path_;
  TestAnnotMgr mgr_;
  TestDocSource source_;
  CPE_DocumentImpl* doc_ = nullptr;
  CPE_PageImpl* page_ = nullptr;
};

TEST_F(PageObjectTest, LoadingListsOnlyRealAnnotationsInAnnotsOrder) {
  Open({Annot("Link", "L1"), "<< /Type /XObject /Subtype /Form /NM (X) >>",
        "<< /Subtype /Text /NM (T1) /Rect [0 0 5 5] >>", "<< /Type /Annot /NM (NoSubtype) >>",
        Annot("Widget", "W1", "/FT /Tx"), Annot("Square", "S1")});
  EXPECT_EQ(page_->CountAnnots(), 0);  // nothing before the page is loaded
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  EXPECT_EQ(page_->GetAnnotDictList()->Count(), 4);
  EXPECT_EQ(Names(page_), std::vector<std::string>({"L1", "T1", "W1", "S1"}));
  // "Annots" itself is untouched by the filter.
  EXPECT_EQ(AnnotsArray(PageDict()).size(), 6u);
  // Load notices in iterator order: link, widget, then the others from last to first.
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"new Link", "new Text", "new Widget",
                                                  "new Square", "loaded Link", "loaded Widget",
                                                  "loaded Square", "loaded Text"}));
  EXPECT_EQ(page_->GetAnnot(2)->GetIndex(), 1);  // the widget's position
  EXPECT_EQ(page_->GetAnnot(4), nullptr);
  EXPECT_EQ(page_->GetAnnot(-1), nullptr);

  // Loading again (or after annotations were added) makes no second set.
  mgr_.calls.clear();
  const int live = mgr_.live;
  page_->LoadPDFPage();
  EXPECT_EQ(mgr_.live, live);
  EXPECT_EQ(Names(page_), std::vector<std::string>({"L1", "T1", "W1", "S1"}));
  EXPECT_TRUE(mgr_.calls.empty());
}

TEST_F(PageObjectTest, AnnotationsAddedBeforeTheFirstLoadAreNotMadeTwice) {
  Open({Annot("Square", "S1")});
  CPE_PageImpl* pPage = doc_->GetPageImpl(1);
  CReader_Annot* pAdded = pPage->AddAnnotDict(NewDict("Circle", "C1"));
  ASSERT_NE(pAdded, nullptr);
  EXPECT_EQ(pPage->GetPDFPage(), pPage->GetPDFPage());
  EXPECT_NE(pPage->GetAnnotListPage(), nullptr);
  EXPECT_EQ(pPage->CountAnnots(), 1);
  EXPECT_EQ(pPage->GetAnnot(0), pAdded);
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"new Circle", "created Circle"}));
  EXPECT_TRUE(pPage->IsAnnotsModified());
  // The same dictionary again: the object it has already.
  EXPECT_EQ(pPage->AddAnnotDict(pAdded->GetPDFAnnot()->GetAnnotDict()), pAdded);
  EXPECT_EQ(AnnotsArray(PageDict(1)), std::vector<std::string>({"C1"}));
}

TEST_F(PageObjectTest, InsertionPositionsKeepObjectsAndAnnotsInStep) {
  Open({Annot("Square", "S1"), Annot("Square", "S2")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  struct Case {
    const char* name;
    int pos;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"F", 0, {"F", "S1", "S2"}},
      {"E", -1, {"F", "S1", "S2", "E"}},
      {"B", 99, {"F", "S1", "S2", "E", "B"}},
      {"M", 2, {"F", "S1", "M", "S2", "E", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReader_Annot* pAnnot = page_->AddAnnotFromDict(NewDict("Circle", c.name), c.pos);
    ASSERT_NE(pAnnot, nullptr);
    EXPECT_EQ(Names(page_), c.order);
    EXPECT_EQ(AnnotsArray(PageDict()), c.order);
    EXPECT_EQ(pAnnot->GetPDFAnnot()->GetAnnotDict()->GetDict("P"), PageDict());
  }
  CReader_Annot* pNew = page_->CreateAnnot("Ink", CFX_FloatRect(1, 2, 3, 4));
  ASSERT_NE(pNew, nullptr);
  CPDF_Dictionary* pDict = pNew->GetPDFAnnot()->GetAnnotDict();
  EXPECT_EQ(pDict->GetString("Subtype"), "Ink");
  EXPECT_EQ(pDict->GetDict("P"), PageDict());
  EXPECT_EQ(page_->GetAnnot(page_->CountAnnots() - 1), pNew);
  EXPECT_TRUE(page_->IsAnnotsModified());
  EXPECT_FALSE(page_->IsWidgetsModified());
}

TEST_F(PageObjectTest, WithoutAManagerTheListStillFollowsAnnots) {
  Open({Annot("Square", "S1")});
  app_->SetAnnotHandlerMgr(nullptr);
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  EXPECT_EQ(page_->CountAnnots(), 0);
  EXPECT_EQ(page_->AddAnnotFromDict(NewDict("Circle", "C"), -1), nullptr);
  EXPECT_EQ(AnnotsArray(PageDict()), std::vector<std::string>({"S1", "C"}));
  EXPECT_FALSE(page_->IsAnnotsModified());
}

TEST_F(PageObjectTest, DeletingLetsGoOfEveryReferenceToTheAnnotation) {
  Open({Annot("Square", "S1"), Annot("Circle", "C1"), Annot("Widget", "W1", "/FT /Tx")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  CReader_Annot* pCircle = page_->GetAnnot(1);
  doc_->SetCurrentAnnot(pCircle);
  EXPECT_EQ(page_->GetCurrentAnnot(), pCircle);
  page_->SetFocusAnnot(pCircle);
  doc_->AddSelectedAnnot(pCircle);
  mgr_.calls.clear();
  EXPECT_EQ(page_->DeleteAnnot(pCircle), 1);
  EXPECT_EQ(doc_->GetCurrentAnnot(), nullptr);
  EXPECT_EQ(doc_->GetFocusAnnot(), nullptr);
  EXPECT_EQ(doc_->CountSelectedAnnots(), 0);
  EXPECT_EQ(Names(page_), std::vector<std::string>({"S1", "W1"}));
  EXPECT_EQ(AnnotsArray(PageDict()), std::vector<std::string>({"S1", "W1"}));
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"kill Circle", "focus?  from Circle",
                                                  "deselected Circle", "release Circle"}));
  EXPECT_EQ(page_->DeleteAnnot(nullptr), 0);
  TestAnnot stranger(nullptr, nullptr);
  EXPECT_EQ(page_->DeleteAnnot(&stranger), 0);
  EXPECT_TRUE(page_->IsAnnotsModified());
  EXPECT_FALSE(page_->IsWidgetsModified());
}

TEST_F(PageObjectTest, WidgetOrderSwapsFillsAndRenumbers) {
  Open({Annot("Widget", "W1", "/FT /Tx"), Annot("Widget", "W2", "/FT /Tx"),
        Annot("Widget", "W3", "/FT /Tx"), Annot("Widget", "W4", "/FT /Tx"),
        Annot("Widget", "W5", "/FT /Tx"), Annot("Square", "S1")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  auto positions = [&] {
    std::vector<int> result;
    for (int i = 0; i < page_->CountAnnots(); ++i)
      result.push_back(page_->GetAnnot(i)->GetIndex());
    return result;
  };
  auto orderNames = [&] {
    std::vector<std::string> result;
    for (CReader_Annot* p : page_->GetWidgetOrder())
      result.push_back(NameOf(p));
    return result;
  };
  EXPECT_EQ(positions(), std::vector<int>({1, 2, 3, 4, 5, -1}));
  CReader_Annot* w2 = page_->GetAnnot(1);
  CReader_Annot* w5 = page_->GetAnnot(4);
  CReader_Annot* square = page_->GetAnnot(5);
  EXPECT_EQ(page_->SetAnnotZOrder(w2, 2), 2);  // its own position: nothing changes
  EXPECT_EQ(page_->SetAnnotZOrder(w5, 2), 2);  // the two exchange places and positions
  EXPECT_EQ(positions(), std::vector<int>({1, 5, 3, 4, 2, -1}));
  EXPECT_EQ(orderNames(), std::vector<std::string>({"W1", "W5", "W3", "W4", "W2"}));
  EXPECT_EQ(page_->SetAnnotZOrder(w5, 40), 6);  // beyond the end: count + 1
  EXPECT_EQ(page_->SetAnnotZOrder(w5, 2), 2);
  // A non-widget joins the order when it is given a position.
  EXPECT_EQ(page_->SetAnnotZOrder(square, 3), 3);
  EXPECT_EQ(positions(), std::vector<int>({1, 5, 6, 4, 2, 3}));
  EXPECT_EQ(page_->GetAnnotZOrder(square), 3);
  // Deleting the widget at position 2 of six renumbers those behind it.
  page_->DeleteAnnot(w5);
  EXPECT_EQ(positions(), std::vector<int>({1, 4, 5, 3, 2}));
  EXPECT_TRUE(page_->IsWidgetsModified());
}

TEST_F(PageObjectTest, MovingToAnotherPageRewritesBothPagesAndP) {
  Open({Annot("Widget", "W1", "/FT /Tx"), Annot("Square", "S1")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  CPE_PageImpl* second = doc_->GetPageImpl(1);
  ASSERT_EQ(second->AddAnnotFromDict(NewDict("Widget", "W2"), -1)->GetIndex(), 1);
  second->ClearModifiedFlags();
  CReader_Annot* w1 = page_->GetAnnot(0);
  CReader_Annot* s1 = page_->GetAnnot(1);
  EXPECT_EQ(page_->MoveAnnotToPage(second, w1), 1);
  EXPECT_EQ(page_->MoveAnnotToPage(second, s1), 1);
  EXPECT_EQ(page_->CountAnnots(), 0);
  EXPECT_EQ(AnnotsArray(PageDict(0)), std::vector<std::string>());
  EXPECT_EQ(Names(second), std::vector<std::string>({"W2", "W1", "S1"}));
  EXPECT_EQ(AnnotsArray(PageDict(1)), std::vector<std::string>({"W2", "W1", "S1"}));
  EXPECT_EQ(w1->GetIndex(), 2);  // the last position on the target
  EXPECT_EQ(w1->GetPage(), second);
  EXPECT_EQ(w1->GetPDFAnnot()->GetAnnotDict()->GetDict("P"), PageDict(1));
  EXPECT_TRUE(page_->IsWidgetsModified() && page_->IsAnnotsModified());
  EXPECT_TRUE(second->IsWidgetsModified() && second->IsAnnotsModified());
  EXPECT_TRUE(page_->GetWidgetOrder().empty());
}

TEST_F(PageObjectTest, SavedAnnotsOrderAndPReadBackAndPassQpdf) {
  ASSERT_TRUE(NeedTool("qpdf"));
  Open({Annot("Square", "S1"), Annot("Link", "L1"), Annot("Widget", "W1", "/FT /Tx")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  page_->AddAnnotFromDict(NewDict("Circle", "C1"), 0);
  page_->DeleteAnnot(page_->GetAnnot(2));  // L1
  page_->MoveAnnotToPage(doc_->GetPageImpl(1), page_->GetAnnot(1));  // S1
  const std::string out = Path("saved.pdf");
  ASSERT_TRUE(SaveDocument(doc_->GetPDFDocument(), out));
  const ToolResult check = QpdfCheck(out);
  EXPECT_EQ(check.status, 0) << check.output;
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(out.c_str()), 0u);
  CPDF_Document* pSaved = parser.GetDocument();
  EXPECT_EQ(AnnotsArray(pSaved->GetPage(0)), std::vector<std::string>({"C1", "W1"}));
  EXPECT_EQ(AnnotsArray(pSaved->GetPage(1)), std::vector<std::string>({"S1"}));
  // The inserted and the moved annotation name their page; the file's own
  // widget had no "P" and still has none.
  CPDF_Array* pFirst = pSaved->GetPage(0)->GetArray("Annots");
  EXPECT_EQ(pFirst->GetDict(0)->GetDict("P"), pSaved->GetPage(0));
  EXPECT_FALSE(pFirst->GetDict(1)->KeyExist("P"));
  EXPECT_EQ(pSaved->GetPage(1)->GetArray("Annots")->GetDict(0)->GetDict("P"), pSaved->GetPage(1));
}

// What is saved layers as the window draws: a comment added over the form
// stays after its widgets (other readers draw it on top), and only the
// widgets change places, into their tab positions.
TEST_F(PageObjectTest, NormalisingKeepsTheDrawingOrderWithTheWidgetsInTabOrder) {
  Open({Annot("Square", "S1"), Annot("Widget", "W1", "/FT /Tx"), Annot("Link", "L1"),
        Annot("Widget", "W2", "/FT /Tx"), Annot("Circle", "C1")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  EXPECT_EQ(doc_->ReleasePageResources(), 1);
  EXPECT_EQ(AnnotsArray(PageDict()), std::vector<std::string>({"S1", "W1", "L1", "W2", "C1"}));
  page_->AddAnnotFromDict(NewDict("Circle", "C2"), -1);
  page_->SetAnnotZOrder(page_->GetAnnot(3), 1);  // W2 first in tab order
  doc_->ReleasePageResources();
  EXPECT_EQ(AnnotsArray(PageDict()), std::vector<std::string>({"S1", "W2", "L1", "W1", "C1", "C2"}));
  EXPECT_EQ(Names(page_), std::vector<std::string>({"S1", "W1", "L1", "W2", "C1", "C2"}));
  doc_->SetKeepPages(1);
  page_->AddAnnotFromDict(NewDict("Circle", "C3"), 0);
  doc_->ReleasePageResources();  // kept: nothing moves
  EXPECT_EQ(AnnotsArray(PageDict()).front(), "C3");
}

TEST_F(PageObjectTest, TypeLookupsFollowIteratorOrderWithoutWrapping) {
  Open({Annot("Square", "S1"), Annot("Circle", "C1"), Annot("Square", "S2")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  // Forward order: S2, C1, S1 (others from last to first).
  EXPECT_EQ(NameOf(page_->GetFirstAnnotOfType(nullptr)), "S2");
  EXPECT_EQ(NameOf(page_->GetLastAnnotOfType(nullptr)), "S1");
  EXPECT_EQ(NameOf(page_->GetFirstAnnotOfType("Square")), "S2");
  CReader_Annot* s2 = page_->GetFirstAnnotOfType("Square");
  EXPECT_EQ(NameOf(page_->GetNextAnnotOfType(s2, "Square")), "S1");
  EXPECT_EQ(page_->GetNextAnnotOfType(page_->GetAnnot(0), "Square"), nullptr);  // no wrap
  EXPECT_EQ(NameOf(page_->GetPrevAnnotOfType(page_->GetAnnot(0), nullptr)), "C1");
  TestAnnot stranger(nullptr, nullptr);
  EXPECT_EQ(page_->GetNextAnnotOfType(&stranger, nullptr), nullptr);
  EXPECT_EQ(page_->GetAnnotByDict(page_->GetAnnot(1)->GetPDFAnnot()->GetAnnotDict()),
            page_->GetAnnot(1));
  // Id 0: the first in forward order with the current one first.
  doc_->SetCurrentAnnot(page_->GetAnnot(1));
  EXPECT_EQ(NameOf(page_->GetAnnotById(0)), "C1");
  EXPECT_EQ(doc_->GetPageImpl(1)->GetFirstAnnotOfType(nullptr), nullptr);
}

TEST_F(PageObjectTest, ParsingOnceWithNoticesForTheShownActiveDocument) {
  Open({});
  PageEvents events;
  app_->RegisterPageEventHandler(&events);
  DisplayView window;
  ViewOf view(window.GetSafeHwnd());
  doc_->AddDocView(&view);
  doc_->SetActiveDocView(&view);
  // Not the active document: parsed without notices.
  EXPECT_EQ(doc_->GetPage(1)->ParsePage(), 1);
  EXPECT_TRUE(events.log.empty());
  app_->SetActiveDocument(doc_);
  EXPECT_EQ(page_->ParsePage(), 1);
  EXPECT_EQ(page_->ParsePage(), 0);
  EXPECT_TRUE(page_->IsParsed());
  EXPECT_EQ(events.log, std::vector<std::string>({"will parse 0 100", "parsed 0 100"}));
  app_->SetActiveDocument(nullptr);
  doc_->RemoveDocView(&view);
  app_->UnregisterPageEventHandler(&events);
}

// A module that reads the page's objects when told the page is parsed.
class ObjectReader : public IReader_PageEventHandler {
 public:
  void OnPageParsed(IPDE_PEPage* pPage, PDE_Value) override {
    objects.push_back(pPage->GetPDFPage()->CountObjects());
  }
  std::vector<int> objects;
};

TEST_F(PageObjectTest, ObjectsAreMadeForTheirFirstReaderIncludingTheParsedNotice) {
  Open({});
  DisplayView window;
  ViewOf view(window.GetSafeHwnd());
  doc_->AddDocView(&view);
  doc_->SetActiveDocView(&view);
  app_->SetActiveDocument(doc_);
  // Parsed for drawing only: the content waits, unread, the page counts as
  // parsed and holds nothing of it.
  CPE_PageImpl* pDrawn = doc_->GetPageImpl(1);
  EXPECT_EQ(pDrawn->ParsePageWithoutWaiting(), 1);
  EXPECT_TRUE(pDrawn->IsParsed());
  EXPECT_TRUE(pDrawn->GetPDFPage()->IsParsed());
  EXPECT_TRUE(pDrawn->GetPDFPage()->HasDeferredContent());
  EXPECT_EQ(pDrawn->GetStateBytes(), 0u);
  const int made = pDrawn->GetPDFPage()->CountObjects();
  EXPECT_GT(made, 0);
  EXPECT_GT(pDrawn->GetStateBytes(), 0u);
  // A module reading them in the notice finds them there.
  ObjectReader reader;
  app_->RegisterPageEventHandler(&reader);
  EXPECT_EQ(page_->ParsePage(), 1);
  EXPECT_EQ(reader.objects, std::vector<int>({made}));
  app_->UnregisterPageEventHandler(&reader);
  app_->SetActiveDocument(nullptr);
  doc_->RemoveDocView(&view);
}

int g_textPages = 0;
class CountedTextPage : public IReader_TextPage {
 public:
  CountedTextPage() { ++g_textPages; }
  ~CountedTextPage() override { --g_textPages; }
};
IReader_TextPage* MakeTextPage(CPDF_Page* pPage, int) {
  return pPage->IsParsed() ? new CountedTextPage : nullptr;
}

TEST_F(PageObjectTest, TextPagesComeFromTheInstalledFactoryAfterParsing) {
  Open({});
  EXPECT_EQ(doc_->GetTextPage(0), nullptr);  // no factory: nothing to do
  SetTextServiceFactories(&MakeTextPage, nullptr, nullptr);
  IReader_TextPage* pText = doc_->GetTextPage(0);
  ASSERT_NE(pText, nullptr);
  EXPECT_EQ(doc_->GetTextPage(0), pText);
  EXPECT_EQ(doc_->GetTextPage(5), nullptr);
  page_->RebuildTextPage();
  EXPECT_EQ(g_textPages, 1);
  EXPECT_EQ(doc_->GetTextSelectTool(), nullptr);
  EXPECT_EQ(doc_->GetBookmarkTitleFinder(), nullptr);
  SetTextServiceFactories(nullptr, nullptr, nullptr);
}

// A text-selection tool whose selection spans the pages it is given.
class SelectionOver : public IReader_TextSelectTool {
 public:
  int HasSelection() override { return last >= first; }
  int GetSelectedPageRange(int& nFirst, int& nLast) override {
    nFirst = first;
    nLast = last;
    return last - first + 1;
  }
  void Release() override {}
  int first = 0;
  int last = -1;
};
SelectionOver g_selection;
IReader_TextSelectTool* MakeSelectTool(IPDE_PEDocument*, int) { return &g_selection; }

class ReleaseEvents : public IReader_PageEventHandler {
 public:
  void OnPageStateWillRelease(IPDE_PEPage* pPage) override {
    released.push_back(pPage->GetPageIndex());
    // Told while the page still has what it gives back.
    parsedWhenTold.push_back(pPage->IsParsed());
  }
  std::vector<int> released;
  std::vector<int> parsedWhenTold;
};

// Shows the page in one view and leaves it, with its content parsed and
// its text page made meanwhile.
void ShowAndLeave(CPE_PageImpl* pPage) {
  pPage->LockPage();
  pPage->ParsePage();
  pPage->GetTextPage();
  pPage->UnlockPage();
}

TEST_F(PageObjectTest, PagesThatLeftTheViewGiveBackTheirStateOldestFirst) {
  constexpr int kKept = static_cast<int>(CPE_DocumentImpl::kKeptPageStates);
  constexpr int kPages = kKept + 4;
  Open({}, kPages);
  SetTextServiceFactories(&MakeTextPage, nullptr, nullptr);
  ReleaseEvents events;
  app_->RegisterPageEventHandler(&events);
  // Page 1 stays shown throughout, in two views, one of which leaves it.
  CPE_PageImpl* pShown = doc_->GetPageImpl(1);
  pShown->LockPage();
  pShown->LockPage();
  pShown->ParsePage();
  pShown->UnlockPage();
  for (int i = 0; i < kPages; ++i) {
    if (i != 1)
      ShowAndLeave(doc_->GetPageImpl(i));
  }
  // Beyond the newest pages, the oldest to leave gave theirs back.
  EXPECT_EQ(events.released, std::vector<int>({0, 2, 3}));
  EXPECT_EQ(events.parsedWhenTold, std::vector<int>({1, 1, 1}));
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(doc_->GetPageImpl(i)->IsParsed());
    EXPECT_EQ(doc_->GetPageImpl(i)->GetPDFPage()->CountObjects(), 0);
  }
  EXPECT_TRUE(pShown->IsParsed());
  EXPECT_TRUE(doc_->GetPageImpl(kPages - 1)->IsParsed());
  EXPECT_EQ(g_textPages, kKept);
  // A page that comes back makes its content again.
  EXPECT_EQ(page_->ParsePage(), 1);
  EXPECT_GT(page_->GetPDFPage()->CountObjects(), 0);
  EXPECT_NE(page_->GetTextPage(), nullptr);
  app_->UnregisterPageEventHandler(&events);
  SetTextServiceFactories(nullptr, nullptr, nullptr);
}

TEST_F(PageObjectTest, KeptPagesAndSelectedTextKeepTheirPageStates) {
  constexpr int kPages = static_cast<int>(CPE_DocumentImpl::kKeptPageStates) + 4;
  Open({}, kPages);
  SetTextServiceFactories(&MakeTextPage, &MakeSelectTool, nullptr);
  ASSERT_EQ(doc_->GetTextSelectTool(), &g_selection);
  // Text of pages 0 and 1 is selected: they keep their text; the keep-pages
  // flag holds back everything while it is set.
  g_selection.first = 0;
  g_selection.last = 1;
  doc_->SetKeepPages(1);
  for (int i = 0; i < kPages; ++i)
    ShowAndLeave(doc_->GetPageImpl(i));
  for (int i = 0; i < kPages; ++i)
    EXPECT_TRUE(doc_->GetPageImpl(i)->IsParsed()) << i;
  doc_->SetKeepPages(0);
  doc_->TrimPageStates();
  EXPECT_TRUE(doc_->GetPageImpl(0)->IsParsed());
  EXPECT_TRUE(doc_->GetPageImpl(1)->IsParsed());
  // The next four oldest went in their place.
  for (int i = 2; i < 6; ++i)
    EXPECT_FALSE(doc_->GetPageImpl(i)->IsParsed()) << i;
  EXPECT_TRUE(doc_->GetPageImpl(6)->IsParsed());
  // Once the selection is gone they go first.
  g_selection.last = -1;
  ShowAndLeave(doc_->GetPageImpl(2));
  ShowAndLeave(doc_->GetPageImpl(3));
  EXPECT_FALSE(doc_->GetPageImpl(0)->IsParsed());
  EXPECT_FALSE(doc_->GetPageImpl(1)->IsParsed());
  EXPECT_TRUE(doc_->GetPageImpl(6)->IsParsed());
  SetTextServiceFactories(nullptr, nullptr, nullptr);
}

// Leaves page 0 (loaded, with its annotation objects) and then enough
// other pages for it to give its state back.
void LeavePageZeroForGood(CPE_DocumentImpl* pDoc, int nPages) {
  ShowAndLeave(pDoc->GetPageImpl(0));
  for (int i = 1; i < nPages; ++i)
    ShowAndLeave(pDoc->GetPageImpl(i));
}

TEST_F(PageObjectTest, AnnotationsOfAPageThatLeftTheViewGoAndComeBackFromTheFile) {
  constexpr int kPages = static_cast<int>(CPE_DocumentImpl::kKeptPageStates) + 2;
  Open({Annot("Link", "L1"), Annot("Square", "S1")}, kPages);
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  ASSERT_EQ(page_->CountAnnots(), 2);
  CPDF_Document* pPDFDoc = doc_->GetPDFDocument();
  const DWORD linkNum = page_->GetAnnotDictList()->GetAt(0)->GetAnnotDict()->GetObjNum();
  LeavePageZeroForGood(doc_, kPages);
  EXPECT_TRUE(page_->AreAnnotsReleased());
  EXPECT_FALSE(page_->IsParsed());
  EXPECT_EQ(mgr_.live, 0);
  // The backend holds nothing of the page's annotations for it to forget:
  // the document's reads let the backend's parses go, in a copy of the
  // document that keeps the page too.
  EXPECT_EQ(pPDFDoc->ReleaseBackendObjects({page_->GetPageObjNum()}), 0u);
  {
    TestDocSource kept;
    ASSERT_EQ(kept.OpenFile(path_), 1);
    CPE_PageImpl* pKept = kept.GetDocumentImpl()->GetPageImpl(0);
    ASSERT_NE(pKept->GetPDFPage(), nullptr);
    ASSERT_EQ(pKept->CountAnnots(), 2);
    EXPECT_EQ(kept.GetDocumentImpl()->GetPDFDocument()->ReleaseBackendObjects({pKept->GetPageObjNum()}), 0u);
  }
  // Asked again, the objects are made from dictionaries read afresh.
  mgr_.calls.clear();
  EXPECT_EQ(Names(page_), std::vector<std::string>({"L1", "S1"}));
  EXPECT_FALSE(page_->AreAnnotsReleased());
  EXPECT_EQ(mgr_.live, 2);
  EXPECT_EQ(mgr_.calls, std::vector<std::string>({"new Link", "new Square", "loaded Link", "loaded Square"}));
  EXPECT_EQ(page_->GetAnnotDictList()->GetAt(0)->GetAnnotDict(), pPDFDoc->GetIndirectObject(linkNum));
  EXPECT_EQ(page_->GetAnnotByDict(pPDFDoc->GetIndirectObject(linkNum)->AsDictionary()), page_->GetAnnot(0));
  // Released again, an annotation added to the page joins the ones read
  // back: none is lost or made twice, and the page keeps them from now on.
  LeavePageZeroForGood(doc_, kPages);
  ASSERT_TRUE(page_->AreAnnotsReleased());
  ASSERT_NE(page_->AddAnnotDict(NewDict("Circle", "C1")), nullptr);
  EXPECT_EQ(Names(page_), std::vector<std::string>({"L1", "S1", "C1"}));
  EXPECT_EQ(AnnotsArray(PageDict()), std::vector<std::string>({"L1", "S1", "C1"}));
  EXPECT_EQ(mgr_.live, 3);
  CReader_Annot* pFirst = page_->GetAnnot(0);
  LeavePageZeroForGood(doc_, kPages);
  EXPECT_FALSE(page_->AreAnnotsReleased());
  EXPECT_EQ(page_->GetAnnot(0), pFirst);
}

// An annotation that counts what is read of it and written to it: the
// steps of the page's searches, sorts and comparisons over its annotations.
class CountingAnnot : public TestAnnot {
 public:
  CountingAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage, long long* pSteps)
      : TestAnnot(pPDFAnnot, pPage), m_pSteps(pSteps) {}
  CPDF_Annot* GetPDFAnnot() override { return ++*m_pSteps, TestAnnot::GetPDFAnnot(); }
  int GetAnnotKind() override { return ++*m_pSteps, TestAnnot::GetAnnotKind(); }
  int GetIndex() override { return ++*m_pSteps, TestAnnot::GetIndex(); }
  void SetIndex(int nIndex) override {
    ++*m_pSteps;
    TestAnnot::SetIndex(nIndex);
  }
  int IsSelected() override { return ++*m_pSteps, TestAnnot::IsSelected(); }

 private:
  long long* m_pSteps;
};

class CountingAnnotMgr : public TestAnnotMgr {
 public:
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override {
    ++live;
    return new CountingAnnot(pPDFAnnot, pPage, &steps);
  }
  void OnAnnotLoaded(CReader_Annot*) override { ++loaded; }
  void ReleaseAnnot(CReader_Annot* pAnnot) override {
    --live;
    delete pAnnot;
  }
  long long steps = 0;
  int loaded = 0;
};

TEST_F(PageObjectTest, AnnotationsLoadInStepsProportionalToTheirNumber) {
  // Links, notes and fields in turn: every kind has to find its place
  // among the others, and the fields their positions.
  const auto stepsFor = [this](int count) -> long long {
    std::vector<std::string> annots;
    const char* kinds[] = {"Link", "Text", "Widget"};
    for (int i = 0; i < count; ++i) {
      const std::string name = "A" + std::to_string(i);
      annots.push_back(Annot(kinds[i % 3], name.c_str(), i % 3 == 2 ? "/FT /Tx" : ""));
    }
    const std::string path = WritePdf(Path("many" + std::to_string(count) + ".pdf"), 1, annots);
    CountingAnnotMgr mgr;
    app_->SetAnnotHandlerMgr(&mgr);
    long long steps = -1;
    {
      TestDocSource source;
      EXPECT_EQ(source.OpenFile(path), 1);
      CPE_PageImpl* pPage = source.GetDocumentImpl()->GetPageImpl(0);
      // Loaded, and loaded again: the second load finds every annotation
      // with its object and makes none.
      EXPECT_NE(pPage->GetPDFPage(), nullptr);
      EXPECT_EQ(pPage->LoadAnnots(), 1);
      steps = mgr.steps;
      EXPECT_EQ(mgr.live, count);
      EXPECT_EQ(mgr.loaded, count);
      EXPECT_EQ(pPage->CountAnnots(), count);
      // The fields take their positions in the order of the page.
      const std::vector<CReader_Annot*>& fields = pPage->GetWidgetOrder();
      EXPECT_EQ(fields.size(), static_cast<size_t>(count / 3));
      if (!fields.empty()) {
        EXPECT_EQ(fields.front(), pPage->GetAnnot(2));
        EXPECT_EQ(fields.front()->GetIndex(), 1);
        EXPECT_EQ(fields.back(), pPage->GetAnnot(3 * (count / 3) - 1));
        EXPECT_EQ(fields.back()->GetIndex(), count / 3);
      }
    }
    app_->SetAnnotHandlerMgr(nullptr);
    return steps;
  };
  const long long small = stepsFor(1000);
  const long long large = stepsFor(8000);
  ASSERT_GT(small, 0);
  // Eight times the annotations, about eight times the steps (a search of
  // all for each would take 64 times as many).
  EXPECT_LE(large, small * 9) << small << " steps for 1,000, " << large << " for 8,000";
}

TEST_F(PageObjectTest, APageThatLeftTheViewLetsGoOfItsDictionaryAndKeepsItsAddress) {
  constexpr int kPages = static_cast<int>(CPE_DocumentImpl::kKeptPageStates) + 2;
  Open({Annot("Link", "L1"), Annot("Square", "S1")}, kPages);
  CPDF_Document* pPDFDoc = doc_->GetPDFDocument();
  CPDF_Page* pPage = page_->GetPDFPage();
  ASSERT_NE(pPage, nullptr);
  ASSERT_EQ(page_->CountAnnots(), 2);
  const DWORD objnum = page_->GetPageObjNum();
  ASSERT_NE(objnum, 0u);
  const CFX_FloatRect box = pPage->GetPageBBox();
  LeavePageZeroForGood(doc_, kPages);
  EXPECT_TRUE(pPage->IsUnloaded());
  EXPECT_EQ(pPage->GetFormDict(), nullptr);
  EXPECT_FALSE(pPDFDoc->IsObjectLoaded(objnum));
  EXPECT_EQ(page_->GetPageObjNum(), objnum);
  // Asked again (or for its annotations), the same object is loaded in place.
  EXPECT_EQ(Names(page_), std::vector<std::string>({"L1", "S1"}));
  EXPECT_FALSE(pPage->IsUnloaded());
  EXPECT_EQ(page_->GetPDFPage(), pPage);
  EXPECT_EQ(pPage->GetFormDict(), pPDFDoc->GetIndirectObject(objnum));
  EXPECT_EQ(pPage->GetPageBBox(), box);
  EXPECT_TRUE(page_->ParsePage());
  EXPECT_GT(pPage->CountObjects(), 0);

  // A page without annotations goes the same way; what holds it or changed
  // it keeps it.
  CPE_PageImpl* pPlain = doc_->GetPageImpl(1);
  CPDF_Page* pPlainPage = pPlain->GetPDFPage();
  ASSERT_NE(pPlainPage, nullptr);
  LeavePageZeroForGood(doc_, kPages);
  EXPECT_TRUE(pPage->IsUnloaded());
  EXPECT_TRUE(pPlainPage->IsUnloaded());
  EXPECT_EQ(pPlain->CountAnnots(), 0);
  EXPECT_FALSE(pPlainPage->IsUnloaded());
  {
    CPDF_RenderContext context(page_->GetPDFPage());
    LeavePageZeroForGood(doc_, kPages);
    EXPECT_FALSE(pPage->IsUnloaded());
    EXPECT_TRUE(page_->AreAnnotsReleased());
  }
  LeavePageZeroForGood(doc_, kPages);
  EXPECT_TRUE(pPage->IsUnloaded());
  page_->GetPDFPage()->GetFormDict()->SetAtInteger("Rotate", 90);
  LeavePageZeroForGood(doc_, kPages);
  EXPECT_FALSE(pPage->IsUnloaded());
  EXPECT_EQ(PageDict()->GetInteger("Rotate"), 90);
}

TEST_F(PageObjectTest, AnnotationsTheUserHoldsOrChangedStayWithTheirPage) {
  constexpr int kPages = static_cast<int>(CPE_DocumentImpl::kKeptPageStates) + 2;
  app_->SetAnnotHandlerMgr(&mgr_);
  struct Case {
    const char* name;
    std::vector<std::string> annots;
    std::function<void(CPE_DocumentImpl*, CPE_PageImpl*)> hold;
  };
  auto dictOf = [](CPE_PageImpl* pPage, int i) { return pPage->GetAnnotDictList()->GetAt(i)->GetAnnotDict(); };
  const Case cases[] = {
      {"edited dictionary", {Annot("Link", "L1"), Annot("Square", "S1")},
       [&](CPE_DocumentImpl*, CPE_PageImpl* p) { dictOf(p, 1)->SetAtString("Contents", CFX_ByteString("x")); }},
      {"edited and saved", {Annot("Link", "L1"), Annot("Square", "S1")},
       [&](CPE_DocumentImpl* d, CPE_PageImpl* p) {
         dictOf(p, 1)->SetAtString("Contents", CFX_ByteString("x"));
         d->GetPDFDocument()->SyncToBackend();
         p->ClearModifiedFlags();
       }},
      {"one deleted (undo holds it)", {Annot("Link", "L1"), Annot("Square", "S1"), Annot("Circle", "C1")},
       [](CPE_DocumentImpl*, CPE_PageImpl* p) {
         p->DeleteAnnot(p->GetAnnot(2));
         p->ClearModifiedFlags();
       }},
      {"selected", {Annot("Link", "L1"), Annot("Square", "S1")},
       [](CPE_DocumentImpl*, CPE_PageImpl* p) { p->GetAnnot(1)->SetSelected(1); }},
      {"focused", {Annot("Link", "L1"), Annot("Square", "S1")},
       [](CPE_DocumentImpl* d, CPE_PageImpl* p) { d->SetFocusAnnot(p->GetAnnot(1), 0); }},
      {"form widget", {Annot("Link", "L1"), Annot("Widget", "W1", "/FT /Tx /T (f)")},
       [](CPE_DocumentImpl*, CPE_PageImpl*) {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDocSource source;
    ASSERT_EQ(source.OpenFile(WritePdf(Path("kept" + std::to_string(n++) + ".pdf"), kPages, c.annots)), 1);
    CPE_DocumentImpl* pDoc = source.GetDocumentImpl();
    CPE_PageImpl* pPage = pDoc->GetPageImpl(0);
    ASSERT_NE(pPage->GetPDFPage(), nullptr);
    ASSERT_GE(pPage->CountAnnots(), 2);
    c.hold(pDoc, pPage);
    CReader_Annot* pSecond = pPage->GetAnnot(1);
    const std::vector<std::string> names = Names(pPage);
    LeavePageZeroForGood(pDoc, kPages);
    // The content went; the annotation objects, with the change, stayed.
    EXPECT_FALSE(pPage->IsParsed());
    EXPECT_FALSE(pPage->AreAnnotsReleased());
    EXPECT_EQ(pPage->GetAnnot(1), pSecond);
    EXPECT_EQ(Names(pPage), names);
    if (pPage->GetAnnotDictList()->GetAt(1)->GetAnnotDict()->KeyExist("Contents"))
      EXPECT_EQ(pPage->GetAnnotDictList()->GetAt(1)->GetAnnotDict()->GetString("Contents"), "x");
    pSecond->SetSelected(0);
    pDoc->SetFocusAnnot(nullptr, 0);
  }
}

TEST_F(PageObjectTest, AThumbnailOfAPageTheWindowHoldsLeavesItsAnnotationsInPlace) {
  Open({Annot("Link", "L1", "/Border [0 0 8] /C [1 0 0]"), Annot("Square", "S1", "/C [0 0 1]"),
        Annot("Widget", "W1", "/FT /Tx /T (f)")});
  ASSERT_NE(page_->GetPDFPage(), nullptr);
  ASSERT_EQ(page_->CountAnnots(), 3);
  CPDF_Document* pPDFDoc = doc_->GetPDFDocument();
  std::vector<CPDF_Dictionary*> dicts;
  for (int i = 0; i < 3; ++i)
    dicts.push_back(page_->GetAnnotDictList()->GetAt(i)->GetAnnotDict());
  page_->GetAnnot(1)->SetSelected(1);
  dicts[1]->SetAtString("Contents", CFX_ByteString("x"));
  CPDF_RenderOptions options;
  options.m_Flags = CPDE_ViewerImpl::kRenderFlags;
  auto thumb = CPDE_ThumbRenderPool::RenderThumbnail(pPDFDoc, {0, 61, 79, 0, 0}, options, true);
  ASSERT_NE(thumb, nullptr);
  EXPECT_NE(thumb->GetPixel(1, 76) & 0xFFFFFF, 0xFFFFFFu);  // the boxes drawn
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(pPDFDoc->IsObjectLoaded(dicts[i]->GetObjNum()));
    EXPECT_EQ(page_->GetAnnotDictList()->GetAt(i)->GetAnnotDict(), dicts[i]);
  }
  EXPECT_EQ(dicts[1]->GetString("Contents"), "x");
  EXPECT_EQ(Names(page_), std::vector<std::string>({"L1", "S1", "W1"}));
  page_->GetAnnot(1)->SetSelected(0);
}

// A page drawn but never shown (a thumbnail, a page drawn ahead) has no
// state to release: what the backend parsed for it goes when, after so many
// pages released, the backend lets go of all it parsed that nothing holds.
TEST_F(PageObjectTest, WhatAPageNeverShownHadParsedGoesInTime) {
  constexpr int kPages = static_cast<int>(CPE_DocumentImpl::kKeptPageStates) + 140;
  Open({}, kPages);
  CPDF_Document* pPDFDoc = doc_->GetPDFDocument();
  const int content = 4 + 2 * (kPages - 1) + 1;
  auto parsed = [&] {
    fz_context* ctx = engine::detail::GetMuPDFContext();
    pdf_document* backend = engine::detail::BackendOf(pPDFDoc);
    pdf_xref_entry* entry = pdf_get_xref_entry(ctx, backend, content);
    return entry && entry->obj;
  };
  CPDF_RenderOptions options;
  options.m_Flags = CPDE_ViewerImpl::kRenderFlags;
  auto thumb = CPDE_ThumbRenderPool::RenderThumbnail(pPDFDoc, {kPages - 1, 61, 79, 0, 0}, options, true);
  ASSERT_NE(thumb, nullptr);
  ASSERT_TRUE(parsed());
  for (int i = 0; i < kPages - 1; ++i)
    ShowAndLeave(doc_->GetPageImpl(i));
  EXPECT_FALSE(parsed());
  // Drawn again alike, from the file.
  auto again = CPDE_ThumbRenderPool::RenderThumbnail(pPDFDoc, {kPages - 1, 61, 79, 0, 0}, options, true);
  ASSERT_NE(again, nullptr);
  for (int y = 0; y < 79; y += 3)
    for (int x = 0; x < 61; x += 3)
      ASSERT_EQ(again->GetPixel(x, y), thumb->GetPixel(x, y)) << x << "," << y;
}

TEST_F(PageObjectTest, PageDataAndHighlightRectangles) {
  Open({});
  CPDF_Page* pPage = page_->GetPDFPage();
  ASSERT_TRUE(page_->ParsePage());
  const DWORD generation = pPage->GetRenderCacheGeneration();
  // Two holders (a page view and a thumbnail): the page stays locked, its
  // data kept, until the last of them lets go; one unlock too many does
  // not take a later holder's lock.
  page_->LockPage();
  page_->LockPage();
  page_->UnlockPage();
  EXPECT_TRUE(page_->IsLocked());
  EXPECT_EQ(page_->GetLockCount(), 1);
  page_->ReleasePageData();
  EXPECT_EQ(pPage->GetRenderCacheGeneration(), generation);
  page_->UnlockPage();
  page_->UnlockPage();
  EXPECT_FALSE(page_->IsLocked());
  EXPECT_EQ(page_->GetLockCount(), 0);
  page_->ReleasePageData();
  EXPECT_NE(pPage->GetRenderCacheGeneration(), generation);
  EXPECT_TRUE(page_->IsParsed());
  EXPECT_EQ(page_->ParsePage(), 0);

  PDE_FloatRectArray rects;
  rects.Add(CFX_FloatRect(1, 2, 3, 4));
  rects.Add(CFX_FloatRect(5, 6, 7, 8));
  doc_->AddPageHighlightRects(0, rects, 0);
  PDE_FloatRectArray got;
  EXPECT_EQ(doc_->GetPageHighlightRects(0, got), 2);
  EXPECT_EQ(got.GetAt(1).right, 7);
  doc_->ClearAllHighlightRects();
  EXPECT_EQ(page_->GetHighlightRects(got), 0);
}

// ---------------------------------------------------------------------------
// Annotation under a device point

// Every annotation covers device [0, 0, 100, 100); the hit test refuses the
// objects listed in `refuse`.
class BoxAnnotMgr : public CReader_AnnotHandlerMgr {
 public:
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView*, CReader_Annot* pAnnot) override {
    auto it = boxes.find(pAnnot);
    rect = it != boxes.end() ? it->second : FX_RECT(0, 0, 100, 100);
    return rect;
  }
  // Boxes of their own for some annotations.
  std::map<CReader_Annot*, FX_RECT> boxes;
  int HitTest(IPDE_PageView*, CReader_Annot* pAnnot, const PDE_Point&) override {
    return std::find(refuse.begin(), refuse.end(), pAnnot) == refuse.end() ? 1 : 0;
  }
  std::vector<CReader_Annot*> refuse;
};

class OCDocView : public IPDE_DocView {
 public:
  CPDF_OCContext* GetOCContext() override { return pOC; }
  CPDF_OCContext* pOC = nullptr;
};

class DocViewSite : public IPE_ViewPageSite {
 public:
  int GetPageIndex() const override { return 0; }
  void GetPageRect(FX_RECT&, int) override {}
  int GetDisplayMatrix(CFX_Matrix&) override { return 0; }
  int IsVisible() const override { return 1; }
  HWND GetViewerWindow() override { return hViewer; }
  IPDE_DocView* GetDocView() override { return &docView; }
  float GetZoomScale() override { return 1.0f; }
  void GetVisiblePageRect(CFX_FloatRect&) override {}
  void GetCurrentDest(PDE_DestInfo&) override {}
  void ClientToScreen(int, int, int&, int&) override {}
  void ScreenToClient(int, int, int&, int&) override {}
  void DrawRegion(HDC, void*, int, int) override {}
  void DrawHighlightRects(HDC, const PDE_FloatRectArray&, int, int) override {}
  void AddRectsToRegion(const PDE_FloatRectArray&, void*) override {}
  OCDocView docView;
  HWND hViewer = nullptr;
};

// A viewer window that keeps what it was asked to repaint.
class RepaintRecorder : public QWidget {
 public:
  RepaintRecorder() { resize(300, 300); }
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

class AnnotAtPointTest : public DocumentTest {
 protected:
  void SetUp() override {
    SetHostApp(app_.get());
    app_->SetAnnotHandlerMgr(&mgr_);
  }
  void TearDown() override {
    app_->SetAnnotHandlerMgr(nullptr);
    SetHostApp(nullptr);
  }
  BoxAnnotMgr mgr_;
};

TEST_F(AnnotAtPointTest, TopmostHitSkipsOtherSubtypesAndHiddenOptionalContent) {
  CPDF_Dictionary dNote, dLink, dHidden;
  dNote.SetAtName("Subtype", "Text");
  dLink.SetAtName("Subtype", "Link");
  dHidden.SetAtName("Subtype", "Square");
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtName("Type", "OCG");
  dHidden.SetAt("OC", pGroup);
  CPDF_Annot pNote(&dNote, nullptr), pLink(&dLink, nullptr), pHidden(&dHidden, nullptr);
  TestAnnot note(&pNote, nullptr), link(&pLink, nullptr), hidden(&pHidden, nullptr);
  note.kind = 5;
  link.kind = 2;
  hidden.kind = 5;
  ListPage page;
  page.annots.Add(&link);
  page.annots.Add(&note);
  page.annots.Add(&hidden);

  CPDF_Document doc;
  CPDF_OCContext oc(&doc, CPDF_OCContext::View);
  oc.SetOCGState(pGroup, FALSE);
  DocViewSite site;
  site.docView.pOC = &oc;
  CPE_PageViewImpl view(&page, &site);

  struct Case {
    const char* name;
    CReader_Annot* current;
    int x, y;
    const char* subtype;
    bool refuseLink;
    CReader_Annot* expected;
  };
  const Case cases[] = {
      {"the current note lies over the link", &note, 50, 50, nullptr, false, &note},
      {"a link is found under the note", &note, 50, 50, "Link", false, &link},
      {"the hit test refuses the link", &note, 50, 50, "Link", true, nullptr},
      {"a hidden group's annotation is never hit", &hidden, 50, 50, nullptr, false, &link},
      {"right edge excluded", &note, 100, 50, nullptr, false, nullptr},
      {"bottom edge excluded", &note, 50, 100, nullptr, false, nullptr},
      {"top-left corner included", &note, 0, 0, nullptr, false, &note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.current = c.current;
    mgr_.refuse.clear();
    if (c.refuseLink)
      mgr_.refuse.push_back(&link);
    EXPECT_EQ(view.GetAnnotAtPoint(c.x, c.y, c.subtype), c.expected);
  }

  // Shown again, the group's annotation is hit; without a manager nothing is.
  oc.SetOCGState(pGroup, TRUE);
  page.current = &hidden;
  EXPECT_EQ(view.GetAnnotAtPoint(50, 50, nullptr), &hidden);
  app_->SetAnnotHandlerMgr(nullptr);
  EXPECT_EQ(view.GetAnnotAtPoint(50, 50, nullptr), nullptr);
}

TEST_F(AnnotAtPointTest, InvalidateAnnotsOfTypeRepaintsTheBoxesOfThatSubtypeOnly) {
  CPDF_Dictionary dLink, dNote, dBare;
  dLink.SetAtName("Subtype", "Link");
  dNote.SetAtName("Subtype", "Text");
  CPDF_Annot pLink(&dLink, nullptr), pNote(&dNote, nullptr), pBare(&dBare, nullptr);
  TestAnnot link(&pLink, nullptr), note(&pNote, nullptr), bare(&pBare, nullptr), empty(nullptr, nullptr);
  link.kind = 2;
  note.kind = bare.kind = empty.kind = 5;
  ListPage page;
  for (TestAnnot* p : {&link, &note, &bare, &empty})
    page.annots.Add(p);
  mgr_.boxes[&link] = FX_RECT(10, 10, 20, 20);
  mgr_.boxes[&note] = FX_RECT(50, 60, 70, 90);
  mgr_.boxes[&bare] = FX_RECT(200, 200, 210, 210);
  mgr_.boxes[&empty] = FX_RECT(5, 5, 5, 5);

  RepaintRecorder viewer;
  viewer.show();
  QApplication::processEvents();
  DocViewSite site;
  site.hViewer = platform::GetWidgetHandle(&viewer);
  CPE_PageViewImpl view(&page, &site);
  auto repainted = [&](const char* subtype) {
    viewer.painted = QRegion();
    view.InvalidateAnnotsOfType(subtype);
    QApplication::processEvents();
    return viewer.painted;
  };
  EXPECT_EQ(repainted("Link"), QRegion(10, 10, 10, 10));
  EXPECT_EQ(repainted("Text"), QRegion(50, 60, 20, 30));
  EXPECT_EQ(repainted("Square"), QRegion());
  // All of them; an annotation without dictionary or with an empty box
  // only then, and the empty box paints nothing.
  EXPECT_EQ(repainted(nullptr),
            QRegion(10, 10, 10, 10) + QRegion(50, 60, 20, 30) + QRegion(200, 200, 10, 10));
  // Nothing without a window or without a manager.
  site.hViewer = nullptr;
  EXPECT_EQ(repainted(nullptr), QRegion());
  site.hViewer = platform::GetWidgetHandle(&viewer);
  app_->SetAnnotHandlerMgr(nullptr);
  EXPECT_EQ(repainted(nullptr), QRegion());
}

}  // namespace
}  // namespace fvtest
