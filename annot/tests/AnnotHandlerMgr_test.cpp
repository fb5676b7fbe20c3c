#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotGrids.h"
#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/CPDE_AnnotIterator.h"
#include "annot/framework/dest_functions.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/tests/RecordingAnnotHandler.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CXML_Element.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/menu_handles.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/key_codes.h"
#include "platform/win_window_types.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace {

// A 600 x 800 page shown at scale 1: device y runs down from the page top.
constexpr float kPageHeight = 800;

class FakeDoc;
class FakeDocView;

class FakePage : public IPDE_PEPage {
 public:
  FakePage(FakeDoc* pDoc, int index) : m_pDoc(pDoc), m_nIndex(index) {}
  IPDE_PEDocument* GetDocument() override;
  CPDF_Page* GetPDFPage() override { return &m_Page; }
  int GetPageIndex() override { return m_nIndex; }
  int CountAnnots() override { return static_cast<int>(m_Annots.size()); }
  CReader_Annot* GetAnnot(int i) override { return i >= 0 && i < CountAnnots() ? m_Annots[i] : nullptr; }
  int HasAnnot(CReader_Annot* p) override { return std::count(m_Annots.begin(), m_Annots.end(), p) ? 1 : 0; }
  IPDE_PageView* GetPageView(IPDE_DocView* pDocView) override;
  CReader_Annot* GetLastAnnotOfType(const char*) override { return m_Annots.empty() ? nullptr : m_Annots.back(); }
  CReader_Annot* GetPrevAnnotOfType(CReader_Annot* p, const char*) override {
    auto it = std::find(m_Annots.begin(), m_Annots.end(), p);
    return it == m_Annots.end() || it == m_Annots.begin() ? nullptr : *(it - 1);
  }

  CPDF_Page m_Page;
  FakeDoc* m_pDoc;
  int m_nIndex;
  std::vector<CReader_Annot*> m_Annots;
  IPDE_PageView* m_pView = nullptr;
};

class FakePageView : public IPDE_PageView {
 public:
  FakePageView(FakePage* pPage, IPDE_DocView* pDocView) : m_pPage(pPage), m_pDocView(pDocView) {}
  IPDE_PEPage* GetPage() override { return m_pPage; }
  IPDE_DocView* GetDocView() override { return m_pDocView; }
  int GetDisplayMatrix(CFX_Matrix& m) override {
    m = m_bTurned ? CFX_Matrix(0, 1, 1, 0, 0, 0) : CFX_Matrix(1, 0, 0, -1, 0, kPageHeight);
    return 1;
  }
  // Turned a quarter clockwise, page (x, y) shows at device (y, x).
  void PageRectToDevice(float l, float r, float b, float t, FX_RECT& rect) override {
    if (m_bTurned)
      rect = FX_RECT(static_cast<int>(b), static_cast<int>(l), static_cast<int>(t), static_cast<int>(r));
    else
      rect = FX_RECT(static_cast<int>(l), static_cast<int>(kPageHeight - t), static_cast<int>(r),
                     static_cast<int>(kPageHeight - b));
  }
  void PagePointToDevice(float x, float y, int& dx, int& dy) override {
    dx = static_cast<int>(std::lround(m_bTurned ? y : x));
    dy = static_cast<int>(std::lround(m_bTurned ? x : kPageHeight - y));
  }
  void DevicePointToPage(int x, int y, float& px, float& py) override {
    px = static_cast<float>(m_bTurned ? y : x);
    py = m_bTurned ? static_cast<float>(x) : kPageHeight - static_cast<float>(y);
  }
  void DeviceRectToPage(int l, int t, int r, int b, CFX_FloatRect& rect) override {
    if (m_bTurned)
      rect = CFX_FloatRect(static_cast<float>(t), static_cast<float>(l), static_cast<float>(b), static_cast<float>(r));
    else
      rect = CFX_FloatRect(static_cast<float>(l), kPageHeight - b, static_cast<float>(r), kPageHeight - t);
  }
  FX_RECT& GetPageRect(FX_RECT& rect) override {
    if (!m_Rect.IsEmpty())
      rect = m_Rect;
    else
      rect = m_bTurned ? FX_RECT(0, 0, 800, 600) : FX_RECT(0, 0, 600, 800);
    return rect;
  }
  CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect) override {
    rect = m_Visible;
    return rect;
  }

  FakePage* m_pPage;
  IPDE_DocView* m_pDocView;
  CFX_FloatRect m_Visible{0, 0, 600, 800};
  bool m_bTurned = false;
  FX_RECT m_Rect{0, 0, 0, 0};  // the page rectangle when not empty
};

class FakeDocView : public IPDE_DocView {
 public:
  explicit FakeDocView(FakeDoc* pDoc) : m_pDoc(pDoc) {}
  IPDE_PEDocument* GetDocument() override;
  IPDE_PageView* GetPageViewAtPoint(int x, int y) override {
    FX_RECT second;
    if (m_pSecond && m_pSecond->GetPageRect(second).Contains(x, y))
      return m_pSecond;
    return x >= 0 && x < 600 && y >= 0 && y < 800 ? m_pView : nullptr;
  }
  IPDE_PageView* GetCurrentPageView() override { return m_pView; }
  int GetRotation() override { return m_nTurns; }
  int GotoPage(int nPage) override {
    m_nGoto = nPage;
    return 1;
  }

  FakeDoc* m_pDoc;
  IPDE_PageView* m_pView = nullptr;
  int m_nTurns = 0;
  IPDE_PageView* m_pSecond = nullptr;  // another page, shown beside the first
  int m_nGoto = -1;                    // the page last gone to
};

class FakeDoc : public IPDE_PEDocument {
 public:
  CPDF_Document* GetPDFDocument() override { return m_pPDFDoc; }
  IPDE_App* GetApp() override { return m_pApp; }
  int GetPageCount() override { return static_cast<int>(m_Pages.size()); }
  IPDE_PEPage* GetPage(int n) override { return n >= 0 && n < GetPageCount() ? m_Pages[n].get() : nullptr; }
  int HasAnnot(CReader_Annot* p) override {
    for (auto& page : m_Pages)
      if (page->HasAnnot(p))
        return 1;
    return 0;
  }
  int HasPageView(IPDE_PageView*) override { return 1; }
  CReader_Annot* GetFocusAnnot() override { return m_pFocus; }
  int SetFocusAnnot(CReader_Annot* p, int) override {
    m_pFocus = p;
    return 1;
  }
  void AddSelectedAnnot(CReader_Annot* p) override {
    if (p && !p->IsSelected()) {
      p->SetSelected(1);
      m_Selected.push_back(p);
    }
  }
  void RemoveSelectedAnnot(CReader_Annot* p) override {
    auto it = std::find(m_Selected.begin(), m_Selected.end(), p);
    if (it != m_Selected.end()) {
      p->SetSelected(0);
      m_Selected.erase(it);
    }
  }
  void ClearSelectedAnnots() override {
    for (CReader_Annot* p : m_Selected)
      p->SetSelected(0);
    m_Selected.clear();
  }
  CReader_Annot* GetSelectedAnnot(int i) override {
    return i >= 0 && i < CountSelectedAnnots() ? m_Selected[i] : nullptr;
  }
  int CountSelectedAnnots() override { return static_cast<int>(m_Selected.size()); }
  IPDE_DocView* GetActiveDocView() override { return m_pView; }
  int GetDocumentKind() override { return m_nKind; }
  CReader_InterForm* GetFormHandler() override { return m_pForm; }
  int SetEditingObject(const CFX_ByteString&, void* p) override {
    m_pEditing = p;
    return 1;
  }
  void* GetEditingObject() override { return m_pEditing; }
  void EndEditing() override { m_pEditing = nullptr; }

  CPDF_Document* m_pPDFDoc = nullptr;
  IPDE_App* m_pApp = nullptr;
  std::vector<std::unique_ptr<FakePage>> m_Pages;
  std::vector<CReader_Annot*> m_Selected;
  CReader_Annot* m_pFocus = nullptr;
  void* m_pEditing = nullptr;
  IPDE_DocView* m_pView = nullptr;
  int m_nKind = 0;
  CReader_InterForm* m_pForm = nullptr;
};

// The comments service: the annotations it was told are changing.
class FakeComments : public IPDE_CommentsAnnot {
 public:
  int NotifyCommentChanging(CReader_Annot* p) override {
    m_Changing.push_back(p);
    return 1;
  }
  std::vector<CReader_Annot*> m_Changing;
};

// Settings kept in memory, by section and name.
class FakeRegistry : public IReader_RegistryManager {
 public:
  int GetInt(const FX_WCHAR* section, const FX_WCHAR* name, int def) override {
    auto it = m_Ints.find(std::u16string(section) + u"/" + name);
    return it == m_Ints.end() ? def : it->second;
  }
  int WriteInt(const FX_WCHAR* section, const FX_WCHAR* name, int value) override {
    m_Ints[std::u16string(section) + u"/" + name] = value;
    return 1;
  }
  std::map<std::u16string, int> m_Ints;
};

// The host: its active document is the fixture's.
class FakeApp : public IPDE_App {
 public:
  IReader_RegistryManager* GetRegistryManager() override { return &m_Registry; }
  FakeRegistry m_Registry;
  IPDE_PEDocument* GetActiveDocument() override { return m_pDoc; }
  IPDE_CommentsAnnot* GetCommentsAnnot() override { return &m_Comments; }
  FakeComments m_Comments;
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    return name == "Clipboard" ? m_pClipboard : nullptr;
  }
  // Popup menus: the commands and whether each is enabled; the answer.
  int TrackAppPopupMenu(HMENU hMenu, int, int, int, HWND, PDE_PopupMenuCallback, UINT) override {
    platform::MenuTemplate menu;
    m_Menu.clear();
    if (platform::GetMenuHandleTemplate(hMenu, &menu)) {
      for (const platform::MenuItemTemplate& item : menu.items)
        if (item.id)
          m_Menu.push_back({item.id, !item.grayed});
    }
    return static_cast<int>(m_nMenuAnswer);
  }
  IPDE_Tool* GetCurrentTool() override { return m_pTool; }
  IPDE_PEDocument* m_pDoc = nullptr;
  IPDE_Module* m_pClipboard = nullptr;
  IPDE_Tool* m_pTool = nullptr;
  std::vector<std::pair<UINT, bool>> m_Menu;
  UINT m_nMenuAnswer = 0;
};

IPDE_PEDocument* FakePage::GetDocument() { return m_pDoc; }
IPDE_PageView* FakePage::GetPageView(IPDE_DocView*) { return m_pView; }
IPDE_PEDocument* FakeDocView::GetDocument() { return m_pDoc; }

// Remembers the last cursor the manager asked for.
class CursorProbe : public IPDE_Annot {
 public:
  UINT GetCursor(int nKind) override {
    m_nLast = nKind;
    return 0;
  }
  int m_nLast = -1;
};

// Takes deleted annotations off the fake page and pastes records as new
// annotations of it.
class RecordingHandler : public annottest::RecordingHandler {
 public:
  using annottest::RecordingHandler::RecordingHandler;
  int OnRemove(CReader_Annot* p) override {
    auto* pPage = static_cast<FakePage*>(p->GetPage());
    pPage->m_Annots.erase(std::find(pPage->m_Annots.begin(), pPage->m_Annots.end(), p));
    // Released with the page's others, as a page releases what it took off.
    m_Removed.push_back(p);
    return 1;
  }
  std::vector<CReader_Annot*> m_Removed;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override;
  std::vector<std::unique_ptr<CPDF_Annot>> m_Pasted;
};

// A new annotation on the page, rebuilt from the record at the rectangle.
CReader_Annot* RecordingHandler::PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  auto* pFake = static_cast<FakePage*>(pPage);
  CPDF_Document* pPDFDoc = pFake->m_pDoc->GetPDFDocument();
  auto* pDict = new CPDF_Dictionary;
  pPDFDoc->AddIndirectObject(pDict);
  CPDE_AnnotClipboard serializer(pPDFDoc);
  ReadAnnotRecord(pRecord, &serializer, nullptr);  // no annotation: nothing happens
  serializer.ReadAnnot(pRecord, pDict);
  pDict->SetAtRect("Rect", rect);
  pFake->m_Page.GetFormDict()->GetArray("Annots")->AddReference(pPDFDoc, pDict->GetObjNum());
  m_Pasted.push_back(std::make_unique<CPDF_Annot>(pDict, pPDFDoc));
  auto* pAnnot = new CPDE_Annot(m_Pasted.back().get(), pPage);
  pFake->m_Annots.push_back(pAnnot);
  return pAnnot;
}

// One page with three squares (at x 100, 300 and 500 below y 700) and a
// hidden one, opened into fake host objects.
class AnnotMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Bytes = fvtest::MakePdfBytes(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R] >>",
         "<< /Type /Annot /Subtype /Square /Rect [100 600 150 700] >>",
         "<< /Type /Annot /Subtype /Square /Rect [300 600 350 700] >>",
         "<< /Type /Annot /Subtype /Square /Rect [500 600 550 700] >>",
         "<< /Type /Annot /Subtype /Square /F 2 /Rect [10 10 20 20] >>"});
    ASSERT_EQ(m_Parser.StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()),
              PDFPARSE_ERROR_SUCCESS);
    CPDF_Document* pPDFDoc = m_Parser.GetDocument();
    m_Doc.m_pPDFDoc = pPDFDoc;
    m_Doc.m_pApp = &m_App;
    m_App.m_pDoc = &m_Doc;
    m_Doc.m_Pages.push_back(std::make_unique<FakePage>(&m_Doc, 0));
    FakePage* pPage = m_Doc.m_Pages[0].get();
    ASSERT_TRUE(pPage->m_Page.Load(pPDFDoc, pPDFDoc->GetPage(0)));
    m_PageView.m_pPage = pPage;
    m_View.m_pView = &m_PageView;
    pPage->m_pView = &m_PageView;
    m_Doc.m_pView = &m_View;
    CPDF_Array* pAnnots = pPDFDoc->GetPage(0)->GetArray("Annots");
    for (DWORD i = 0; i < pAnnots->GetCount(); ++i)
      m_PDFAnnots.push_back(std::make_unique<CPDF_Annot>(pAnnots->GetDict(i), pPDFDoc));
    m_Mgr.RegisterHandler(&m_Handler);
    for (auto& pPDFAnnot : m_PDFAnnots)
      pPage->m_Annots.push_back(m_Mgr.NewAnnot(pPDFAnnot.get(), pPage));
  }
  void TearDown() override { ReleaseAnnots(); }
  // Hands every annotation object back through its handler.
  void ReleaseAnnots() {
    for (auto& page : m_Doc.m_Pages) {
      for (CReader_Annot* p : page->m_Annots)
        m_Mgr.ReleaseAnnot(p);
      page->m_Annots.clear();
    }
    for (CReader_Annot* p : m_Handler.m_Removed)
      m_Mgr.ReleaseAnnot(p);
    m_Handler.m_Removed.clear();
  }

  CReader_Annot* Annot(int i) { return m_Doc.m_Pages[0]->m_Annots[i]; }
  static PDE_Point Pt(int x, int y) {
    PDE_Point p;
    p.x = x;
    p.y = y;
    return p;
  }
  // A press, an optional movement and a release.
  void Click(CReader_Annot* p, PDE_Point down, PDE_Point up, UINT flags = 0) {
    ASSERT_EQ(m_Mgr.OnLButtonDown(&m_PageView, p, flags, down), 1);
    if (down.x != up.x || down.y != up.y)
      m_Mgr.OnMouseMove(&m_PageView, p, flags | MK_LBUTTON, up);
    m_Mgr.OnLButtonUp(&m_PageView, p, flags, up);
  }
  std::vector<CReader_Annot*> Selected() { return m_Doc.m_Selected; }
  // A manager over the grid module with a widget handler, and a new object
  // of the first square put first on the page while it lives.
  struct GridWidget {
    GridWidget(AnnotMgrTest* pTest, CPDE_AnnotModule* pModule)
        : pPage(pTest->m_Doc.m_Pages[0].get()), mgr(&pTest->m_App, pModule), square(pTest->m_PDFAnnots[0].get(), pPage) {
      widget.m_bWidget = 1;
      mgr.RegisterHandler(&widget);
      pPage->m_Annots.insert(pPage->m_Annots.begin(), &square);
    }
    ~GridWidget() { pPage->m_Annots.erase(pPage->m_Annots.begin()); }
    FakePage* pPage;
    CPDE_AnnotHandlerMgr mgr;
    RecordingHandler widget{"Square"};
    CPDE_Annot square;
  };

  std::string m_Bytes;
  CPDF_Parser m_Parser;
  FakeDoc m_Doc;
  FakeDocView m_View{&m_Doc};
  FakePageView m_PageView{nullptr, &m_View};
  std::vector<std::unique_ptr<CPDF_Annot>> m_PDFAnnots;
  RecordingHandler m_Handler{"Square"};
  FakeApp m_App;
  CursorProbe m_Cursor;
  CPDE_AnnotHandlerMgr m_Mgr{&m_App, &m_Cursor};
};

TEST_F(AnnotMgrTest, LookupLaterRegistrationWinsAndObjectsKeepTheirFirstHandler) {
  EXPECT_EQ(m_Handler.m_nMade, 4);
  EXPECT_EQ(m_Mgr.GetHandler(Annot(0)), &m_Handler);
  RecordingHandler second("Square");
  m_Mgr.RegisterHandler(&second);
  EXPECT_EQ(m_Mgr.FindHandlerByType("Square"), &second);
  EXPECT_EQ(m_Mgr.GetHandler(Annot(0)), &m_Handler);  // attached at its first lookup
  EXPECT_EQ(m_Mgr.GetHandler(Annot(1)), &second);     // never looked up before

  // Hidden annotations have a handler only in design mode.
  RecordingHandler useMode("Circle", 0);
  EXPECT_EQ(m_Mgr.GetHandler(Annot(3)), &second);
  m_Mgr.RegisterHandler(&useMode);
  CPDF_Dictionary* pDict = Annot(3)->GetPDFAnnot()->GetAnnotDict();
  pDict->SetAtName("Subtype", "Circle");
  CPDF_Annot circle(pDict, m_Doc.m_pPDFDoc);
  CPDE_Annot plain(&circle, m_Doc.m_Pages[0].get());
  EXPECT_EQ(m_Mgr.GetHandler(&plain), nullptr);

  // A subtype without a handler still gets an editor object of its own.
  CReader_Annot* pOther = m_Mgr.NewAnnot(m_PDFAnnots[2].get(), nullptr);
  EXPECT_NE(dynamic_cast<CPDE_Annot*>(pOther), nullptr);
  m_Mgr.ReleaseAnnot(pOther);
  ReleaseAnnots();  // while the local handlers live
}

TEST_F(AnnotMgrTest, DrawingUsesDecorationsOnlyInTheActiveView) {
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(600, 800, FXDIB_Argb));
  CFX_RenderDevice device;
  device.Attach(&bitmap);
  CFX_Matrix matrix(1, 0, 0, -1, 0, kPageHeight);
  m_Mgr.DrawAnnot(&m_PageView, nullptr, Annot(0), &device, &matrix, 0, 0);
  FakeDocView other(&m_Doc);
  FakePageView otherView(m_Doc.m_Pages[0].get(), &other);
  m_Mgr.DrawAnnot(&otherView, nullptr, Annot(0), &device, &matrix, 0, 0);
  // The hidden annotation is drawn while designed, never in another view.
  m_Mgr.DrawAnnot(&otherView, nullptr, Annot(3), &device, &matrix, 0, 0);
  EXPECT_EQ(m_Handler.m_Log, (std::vector<std::string>{"draw", "appearance"}));
}

TEST_F(AnnotMgrTest, ClicksSelectWithCtrlAndShiftAndDragsMoveTheSelection) {
  // Device boxes: (100,100)-(150,200), (300,100)-(350,200), (500,100)-(550,200).
  Click(Annot(0), Pt(120, 150), Pt(120, 150));
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0)}));
  EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(0));
  EXPECT_EQ(m_Doc.GetEditingObject(), nullptr);  // the capture ended at the release
  EXPECT_EQ(m_Mgr.IsProcessing(), 0);

  Click(Annot(1), Pt(320, 150), Pt(320, 150), MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0), Annot(1)}));
  Click(Annot(0), Pt(120, 150), Pt(120, 150), MK_CONTROL);  // toggles off
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(1)}));
  Click(Annot(0), Pt(120, 150), Pt(120, 150));  // a plain click replaces
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0)}));
  Click(Annot(1), Pt(320, 150), Pt(320, 150), MK_CONTROL);

  // A click on a member of a multi-selection keeps it; the drag moves both.
  m_Handler.m_Moves.clear();
  Click(Annot(0), Pt(120, 150), Pt(150, 170));
  ASSERT_EQ(m_Handler.m_Moves.size(), 2u);
  for (const auto& move : m_Handler.m_Moves) {
    EXPECT_EQ(move.dx, 30);
    EXPECT_EQ(move.dy, 20);
  }
  EXPECT_EQ(Selected().size(), 2u);

  // Shift keeps the move on the axis the pointer went further along.
  m_Handler.m_Moves.clear();
  Click(Annot(0), Pt(120, 150), Pt(140, 190), MK_SHIFT);
  ASSERT_FALSE(m_Handler.m_Moves.empty());
  EXPECT_EQ(m_Handler.m_Moves[0].dx, 0);
  EXPECT_EQ(m_Handler.m_Moves[0].dy, 40);

  // Two selected are kept inside the page: a drag far right stops at the edge.
  m_Handler.m_Moves.clear();
  Click(Annot(0), Pt(120, 150), Pt(590, 150));
  ASSERT_EQ(m_Handler.m_Moves.size(), 2u);
  EXPECT_EQ(m_Handler.m_Moves[0].dx, 250);  // the box 100..350 ends at 600
}

TEST_F(AnnotMgrTest, MarqueeAndSelectAllTakeDesignModeAnnotationsOfThePage) {
  m_Mgr.SelectAnnotsInRect(&m_PageView, FX_RECT(90, 90, 320, 210));
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0), Annot(1)}));
  EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(0));
  m_Doc.ClearSelectedAnnots();
  EXPECT_EQ(m_Mgr.CanSelectAll(&m_Doc, nullptr), 1);
  m_Mgr.DoSelectAll(&m_Doc, nullptr);
  EXPECT_EQ(Selected().size(), 4u);
  EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(3));
}

TEST_F(AnnotMgrTest, HeldArrowKeysCommitOneStepAtTheRelease) {
  Click(Annot(0), Pt(120, 150), Pt(120, 150));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_RIGHT, 0), 1);
  EXPECT_TRUE(m_Handler.m_Placed.empty());
  EXPECT_NE(m_Mgr.IsProcessing(), 0);
  EXPECT_EQ(m_Mgr.OnKeyUp(&m_Doc, nullptr, platform::VK_RIGHT, 0), 1);
  ASSERT_EQ(m_Handler.m_Placed.size(), 1u);
  EXPECT_EQ(m_Handler.m_Placed[0].nCode, 14);
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.left, 105);
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.right, 155);
  EXPECT_EQ(m_Mgr.IsProcessing(), 0);

  // With Shift held each press is 10 units.
  m_Handler.m_Placed.clear();
  Click(Annot(1), Pt(320, 150), Pt(320, 150));
  platform::SetModifierSource([] { return 0x02000000; });  // Shift
  for (int i = 0; i < 5; ++i)
    m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_RIGHT, 0);
  m_Mgr.OnKeyUp(&m_Doc, nullptr, platform::VK_RIGHT, 0);
  platform::SetModifierSource({});
  ASSERT_EQ(m_Handler.m_Placed.size(), 1u);
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.left, 350);
  EXPECT_EQ(m_Handler.m_Placed[0].nCode, 15);

  // A step at the page edge is refused and commits nothing.
  m_Handler.m_Placed.clear();
  Click(Annot(2), Pt(520, 150), Pt(520, 150));
  for (int i = 0; i < 60; ++i)
    m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_RIGHT, 0);
  m_Mgr.OnKeyUp(&m_Doc, nullptr, platform::VK_RIGHT, 0);
  ASSERT_EQ(m_Handler.m_Placed.size(), 1u);
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.right, 600);
}

TEST_F(AnnotMgrTest, ArrangingAlignsAndDistributesTheUnits) {
  // Move the middle square out of line first, then distribute horizontally.
  m_Doc.AddSelectedAnnot(Annot(0));
  m_Doc.AddSelectedAnnot(Annot(1));
  m_Doc.AddSelectedAnnot(Annot(2));
  m_Doc.SetFocusAnnot(Annot(0), 0);
  int enabled = -1;
  m_Mgr.IsArrangeEnabled(2, &enabled);
  EXPECT_EQ(enabled, 1);
  Annot(1)->GetPDFAnnot()->GetAnnotDict()->SetAtRect("Rect", CFX_FloatRect(200, 600, 250, 700));
  Annot(1)->GetPDFAnnot()->ClearCachedAP();
  m_Mgr.OnDistributeObjects(1);
  ASSERT_EQ(m_Handler.m_Placed.size(), 1u);  // only the middle one moves
  EXPECT_EQ(m_Handler.m_Placed[0].pAnnot, Annot(1));
  EXPECT_EQ(m_Handler.m_Placed[0].nCode, 10);

  m_Handler.m_Placed.clear();
  m_Mgr.OnAlignObjects(2);  // top: all already at 700
  ASSERT_EQ(m_Handler.m_Placed.size(), 2u);
  for (const auto& placed : m_Handler.m_Placed)
    EXPECT_FLOAT_EQ(placed.rect.top, 700);
}

TEST_F(AnnotMgrTest, TheSelectionsMenuOffersTheArrangeCommandsItCanRun) {
  m_Doc.AddSelectedAnnot(Annot(0));
  m_Doc.AddSelectedAnnot(Annot(1));
  m_Doc.SetFocusAnnot(Annot(0), 0);
  Annot(1)->GetPDFAnnot()->GetAnnotDict()->SetAtRect("Rect", CFX_FloatRect(300, 650, 350, 750));
  Annot(1)->GetPDFAnnot()->ClearCachedAP();
  // A right click on the selection in design mode shows the menu; Align
  // Top is chosen.
  m_App.m_nMenuAnswer = 6379;
  ASSERT_EQ(m_Mgr.OnRButtonDown(&m_PageView, Annot(0), 0, Pt(120, 150)), 1);
  ASSERT_EQ(m_Mgr.OnRButtonUp(&m_PageView, Annot(0), 0, Pt(120, 150)), 1);
  const std::vector<std::pair<UINT, bool>> expected = {
      {6377, true},  {6378, true}, {6379, true}, {6383, true},  {6381, true}, {6380, true},
      {6382, true},  {6384, true}, {6385, true},  // centring needs one unit
      {6394, false}, {6395, false},               // distributing three
  };
  EXPECT_EQ(m_App.m_Menu, expected);
  ASSERT_EQ(m_Handler.m_Placed.size(), 1u);
  EXPECT_EQ(m_Handler.m_Placed[0].pAnnot, Annot(1));
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.top, 700);
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.bottom, 600);
  // Nothing chosen: nothing moves.
  m_Handler.m_Placed.clear();
  m_App.m_nMenuAnswer = 0;
  m_Mgr.OnRButtonDown(&m_PageView, Annot(0), 0, Pt(120, 150));
  m_Mgr.OnRButtonUp(&m_PageView, Annot(0), 0, Pt(120, 150));
  EXPECT_TRUE(m_Handler.m_Placed.empty());
}

TEST_F(AnnotMgrTest, DeleteKeyDeletesEveryUnitOnce) {
  m_Doc.AddSelectedAnnot(Annot(0));
  m_Doc.AddSelectedAnnot(Annot(1));
  EXPECT_EQ(m_Mgr.CanDelete(&m_Doc, nullptr), 1);
  EXPECT_EQ(m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_DELETE, 0), 1);
  EXPECT_EQ(std::count(m_Handler.m_Log.begin(), m_Handler.m_Log.end(), "delete"), 2);
  EXPECT_EQ(m_Doc.m_Pages[0]->m_Annots.size(), 2u);
  EXPECT_EQ(m_Doc.CountSelectedAnnots(), 0);

  // Locked annotations are not deleted.
  CReader_Annot* pLeft = Annot(0);
  pLeft->GetPDFAnnot()->GetAnnotDict()->SetAtInteger("F", 0x80);
  m_Doc.AddSelectedAnnot(pLeft);
  EXPECT_EQ(m_Mgr.CanDelete(&m_Doc, nullptr), 0);
  m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_DELETE, 0);
  EXPECT_EQ(m_Doc.m_Pages[0]->m_Annots.size(), 2u);
}

TEST(AnnotModule, RelativePaths) {
  CPDE_AnnotModule module(nullptr, nullptr);
  struct Case {
    const char16_t* base;
    const char16_t* target;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\a\\b\\doc.pdf", u"C:\\a\\b\\f.pdf", u"f.pdf"},
      {u"C:\\a\\b\\doc.pdf", u"C:\\a\\x\\f.pdf", u"../x/f.pdf"},
      {u"C:\\a\\b\\doc.pdf", u"C:\\a\\f.pdf", u"../f.pdf"},
      {u"C:\\a\\b\\doc.pdf", u"C:\\a\\b\\c\\f.pdf", u"c/f.pdf"},
      {u"C:\\a\\b\\doc.pdf", u"D:\\f.pdf", u"D:\\f.pdf"},
      {u"C:\\a\\b\\doc.pdf", u"c:\\a\\b\\f.pdf", u"c:\\a\\b\\f.pdf"},
      {u"C:\\a\\b\\c\\doc.pdf", u"C:\\a\\x\\y\\f.pdf", u"../../x/y/f.pdf"},
      {u"C:\\A\\b\\doc.pdf", u"C:\\a\\B\\f.pdf", u"f.pdf"},
      // POSIX folders that differ by case are different folders.
      {u"/home/u/Docs/doc.pdf", u"/home/u/docs/f.pdf", u"../docs/f.pdf"},
      {u"/home/u/docs/doc.pdf", u"/home/u/docs/f.pdf", u"f.pdf"},
  };
  for (const Case& c : cases) {
    CFX_WideString out;
    module.GetRelativePath(out, c.base, c.target);
    EXPECT_EQ(out, CFX_WideString(c.expected)) << CFX_WideString(c.target).UTF8Encode().c_str();
  }
  EXPECT_EQ(module.GetCursor(12), 0u);
  EXPECT_EQ(module.GetCursor(-1), 0u);
  EXPECT_EQ(module.GetCursor(0), 6650u);
  EXPECT_EQ(module.GetLineWidthIndex(), -1);
  EXPECT_EQ(module.SelectGalleryItem("x"), 0);
}


TEST_F(AnnotMgrTest, TabWalksTheAnnotationsInThePagesOrder) {
  CPDF_Dictionary* pPageDict = m_Doc.m_Pages[0]->m_Page.GetFormDict();
  // In design mode the hidden square (3, at the page's bottom left) is
  // drawn and takes part.
  struct Case {
    const char* tabs;
    int from;  // -1: no focus
    int expected;
  } cases[] = {
      {"R", 0, 1}, {"R", 2, 3}, {"R", 3, 0},  // rows: top to bottom, left to right; the walk wraps
      {"C", -1, 3},                           // columns: the leftmost first
      {"", -1, 3},                            // structure order: the list from its end
  };
  for (const Case& c : cases) {
    pPageDict->SetAtName("Tabs", c.tabs);
    m_Doc.m_pFocus = c.from >= 0 ? Annot(c.from) : nullptr;
    EXPECT_EQ(m_Mgr.OnChar(&m_View, platform::VK_TAB, 0), 1) << c.tabs << c.from;
    EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(c.expected)) << c.tabs << c.from;
    // The annotation gone to is the selection.
    EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(c.expected)})) << c.tabs << c.from;
  }
  // In design mode the arrows are the selection's (they move it).
  m_Doc.m_pFocus = Annot(0);
  EXPECT_EQ(m_Mgr.OnChar(&m_View, platform::VK_RIGHT, 0), 0);
  m_Doc.ClearSelectedAnnots();

  // A dynamic XFA form names the next annotation itself, from the page and
  // the focus; an answer of the focus itself goes nowhere.
  struct XFAForm : CReader_InterForm {
    PDE_Value OnReserved13(PDE_Value page, PDE_Value current, PDE_Value forward) override {
      asked = {page, current, forward};
      return answer;
    }
    std::vector<PDE_Value> asked;
    PDE_Value answer = 0;
  } form;
  m_Doc.m_nKind = 1;
  m_Doc.m_pForm = &form;
  form.answer = reinterpret_cast<PDE_Value>(Annot(2));
  EXPECT_EQ(m_Mgr.OnChar(&m_View, platform::VK_TAB, 0), 1);
  EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(2));
  EXPECT_EQ(form.asked, (std::vector<PDE_Value>{reinterpret_cast<PDE_Value>(m_Doc.m_Pages[0].get()),
                                                reinterpret_cast<PDE_Value>(Annot(0)), 1}));
  EXPECT_EQ(m_Mgr.OnChar(&m_View, platform::VK_TAB, 0), 0);
  EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(2));
  m_Doc.m_nKind = 0;
  m_Doc.m_pForm = nullptr;
  m_Doc.ClearSelectedAnnots();
}

// A square in a comment group of its own number.
class GroupedAnnot : public CPDE_Annot {
 public:
  GroupedAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage, int group) : CPDE_Annot(pPDFAnnot, pPage), m_nGroup(group) {}
  int IsSameGroup(CReader_Annot* pOther) override {
    auto* pGrouped = dynamic_cast<GroupedAnnot*>(pOther);
    return pGrouped && pGrouped->m_nGroup == m_nGroup;
  }
  int m_nGroup;
};

TEST_F(AnnotMgrTest, ArrowsWalkTheFocusGroupAndCtrlHomeAndEndGoToTheEnds) {
  // Use mode: the squares 0 and 2 and the hidden one are group 1, square 1
  // group 2; in rows they come 0, 1, 2, hidden.
  RecordingHandler user("Square", 0);
  CPDE_AnnotHandlerMgr mgr(&m_App, &m_Cursor);
  mgr.RegisterHandler(&user);
  FakePage* pPage = m_Doc.m_Pages[0].get();
  pPage->m_Page.GetFormDict()->SetAtName("Tabs", "R");
  const std::vector<CReader_Annot*> original = pPage->m_Annots;
  GroupedAnnot g0(m_PDFAnnots[0].get(), pPage, 1), g1(m_PDFAnnots[1].get(), pPage, 2),
      g2(m_PDFAnnots[2].get(), pPage, 1), hidden(m_PDFAnnots[3].get(), pPage, 1);
  pPage->m_Annots = {&g0, &g1, &g2, &hidden};
  struct Case {
    CReader_Annot* from;
    UINT key;
    int modifiers;  // Qt modifiers
    int result;
    CReader_Annot* to;  // the focus afterwards
  } cases[] = {
      {&g0, platform::VK_RIGHT, 0, 1, &g2},         // inside the group, past square 1
      {&g2, platform::VK_DOWN, 0, 1, &g0},          // past the hidden one, round the pages to the start
      {&g0, platform::VK_LEFT, 0, 1, &g2},          // backwards round
      {&g0, platform::VK_TAB, 0, 1, &g1},           // Tab leaves the group
      {&g1, platform::VK_TAB, 0x02000000, 1, &g0},  // Shift+Tab backwards
      {nullptr, platform::VK_RIGHT, 0, 0, nullptr},  // the arrows need a focus annotation
      {&g0, platform::VK_TAB, 0x08000000, 0, &g0},  // Alt
      {&g0, platform::VK_HOME, 0x04000000, 0, &g0},  // Ctrl with a focus annotation
      {nullptr, platform::VK_HOME, 0x04000000, 1, &g0},  // Ctrl+Home: the first on the first page
      {nullptr, platform::VK_END, 0x04000000, 0, nullptr},  // Ctrl+End: the last page, key not taken
  };
  for (const Case& c : cases) {
    m_Doc.m_pFocus = c.from;
    m_View.m_nGoto = -1;
    platform::SetModifierSource([&] { return c.modifiers; });
    EXPECT_EQ(mgr.OnChar(&m_View, c.key, 0), c.result) << c.key << " " << c.modifiers;
    platform::SetModifierSource({});
    EXPECT_EQ(m_Doc.GetFocusAnnot(), c.to) << c.key << " " << c.modifiers;
    EXPECT_EQ(m_View.m_nGoto, c.key == platform::VK_END ? 0 : -1) << c.key;
  }
  // While a button is held on an annotation the keys go no further.
  m_Doc.m_pFocus = nullptr;
  ASSERT_EQ(mgr.OnLButtonDown(&m_PageView, &g1, 0, Pt(320, 150)), 1);
  EXPECT_EQ(mgr.OnChar(&m_View, platform::VK_TAB, 0), 1);
  EXPECT_EQ(m_Doc.GetFocusAnnot(), nullptr);
  mgr.OnLButtonUp(&m_PageView, &g1, 0, Pt(320, 150));
  m_Doc.ClearSelectedAnnots();
  pPage->m_Annots = original;
}

TEST_F(AnnotMgrTest, AStructureTreeWithAKidsLoopEnds) {
  CPDF_Document* pPDFDoc = m_Doc.m_pPDFDoc;
  // Two form fields in the tree: element A's kids hold B, B's kids hold A
  // and the fields' object references.
  CPDF_Dictionary* pField = Annot(2)->GetPDFAnnot()->GetAnnotDict();
  pField->SetAtName("Subtype", "Widget");
  pField->SetAtInteger("StructParent", 0);
  auto* pA = new CPDF_Dictionary;
  auto* pB = new CPDF_Dictionary;
  const DWORD a = pPDFDoc->AddIndirectObject(pA);
  const DWORD b = pPDFDoc->AddIndirectObject(pB);
  auto* pKidsA = new CPDF_Array;
  pKidsA->AddReference(pPDFDoc, b);
  pA->SetAt("K", pKidsA);
  pB->SetAtName("S", "Form");
  auto* pKidsB = new CPDF_Array;
  pKidsB->AddReference(pPDFDoc, a);
  CPDF_Dictionary* pOther = Annot(1)->GetPDFAnnot()->GetAnnotDict();
  pOther->SetAtName("Subtype", "Widget");
  pOther->SetAtInteger("StructParent", 1);
  for (CPDF_Dictionary* pWidget : {pOther, pField}) {
    auto* pObjRef = new CPDF_Dictionary;
    pObjRef->SetAtName("Type", "OBJR");
    pObjRef->SetAtReference("Obj", pPDFDoc, pWidget->GetObjNum());
    pKidsB->Add(pObjRef);
  }
  pB->SetAt("K", pKidsB);
  pPDFDoc->GetRoot()->SetAtReference("StructTreeRoot", pPDFDoc, a);

  CPDE_AnnotIterator iterator(m_Doc.m_Pages[0].get(), CFX_ByteString(), CFX_ByteString());
  EXPECT_EQ(iterator.GetOrder(), 0);
  // The list from its end, the two fields swapped into the tree's order.
  EXPECT_EQ(iterator.GetList(), (std::vector<CReader_Annot*>{Annot(3), Annot(1), Annot(2), Annot(0)}));
}

TEST_F(AnnotMgrTest, DestinationPagesStayInsideTheDocument) {
  struct Case {
    const char* first;  // element 0 as PDF text
    bool ok;
    int page;
  } cases[] = {{"0", true, 0}, {"1", true, -1}, {"-3", true, -1}, {"3 0 R", true, 0}, {"(x)", true, -1}};
  for (const Case& c : cases) {
    auto* pDest = new CPDF_Array;
    if (c.first[0] == '(')
      pDest->AddString("x");
    else if (c.first[1] == ' ')
      pDest->AddReference(m_Doc.m_pPDFDoc, 3);
    else
      pDest->AddInteger(std::atoi(c.first));
    pDest->AddName("FitH");
    int page = 99;
    EXPECT_EQ(GetDestPageIndex(&m_Doc, pDest, page), c.ok) << c.first;
    EXPECT_EQ(page, c.page) << c.first;
    int fit = 0;
    GetDestFitType(pDest, fit);
    EXPECT_EQ(fit, 3);
    delete pDest;
  }
}


TEST_F(AnnotMgrTest, RepeatedPastesCascadeUntilTheViewMoves) {
  std::unique_ptr<IPDE_Module> clipboard(CPDE_ClipboardModule::Create(nullptr, &m_App));
  m_App.m_pClipboard = clipboard.get();
  m_Doc.AddSelectedAnnot(Annot(0));
  m_Doc.AddSelectedAnnot(Annot(1));
  ASSERT_EQ(m_Mgr.CanCopy(&m_Doc, nullptr), 1);
  m_Mgr.DoCopy(&m_Doc, nullptr);
  ASSERT_EQ(m_Mgr.CanPaste(&m_Doc, nullptr), 1);
  // Not while the page editor's select tool is current.
  struct PageEditorTool : IPDE_Tool {
    CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "PageEditor_SelectTool"; }
  } tool;
  m_App.m_pTool = &tool;
  EXPECT_EQ(m_Mgr.CanPaste(&m_Doc, nullptr), 0);
  m_App.m_pTool = nullptr;

  // The block of both squares is 250 wide and 100 high; its top-left goes to
  // the centre of the visible area (300, 400), then 10 units right and down.
  auto pasteTopLeft = [&]() {
    m_Mgr.DoPaste(&m_Doc, nullptr);
    EXPECT_EQ(m_Doc.CountSelectedAnnots(), 2);
    CFX_FloatRect box = m_Doc.GetSelectedAnnot(0)->GetPDFAnnot()->GetRect();
    for (int i = 1; i < m_Doc.CountSelectedAnnots(); ++i) {
      const CFX_FloatRect r = m_Doc.GetSelectedAnnot(i)->GetPDFAnnot()->GetRect();
      box.left = std::min(box.left, r.left);
      box.top = std::max(box.top, r.top);
    }
    return std::make_pair(box.left, box.top);
  };
  EXPECT_EQ(pasteTopLeft(), std::make_pair(300.0f, 400.0f));
  EXPECT_EQ(pasteTopLeft(), std::make_pair(310.0f, 390.0f));
  EXPECT_EQ(pasteTopLeft(), std::make_pair(320.0f, 380.0f));
  EXPECT_EQ(m_Doc.m_Pages[0]->m_Annots.size(), 10u);
  // The pasted dictionaries keep the copied entries.
  CPDF_Dictionary* pPasted = m_Doc.GetSelectedAnnot(0)->GetPDFAnnot()->GetAnnotDict();
  EXPECT_EQ(pPasted->GetString("Subtype"), "Square");

  // After a scroll the next paste goes to the centre of what shows.
  m_PageView.m_Visible = CFX_FloatRect(0, 0, 600, 600);
  EXPECT_EQ(pasteTopLeft(), std::make_pair(300.0f, 300.0f));
  // A closing document takes its page out of the memory: no cascade then.
  m_Mgr.OnDocWillClose(&m_Doc);
  EXPECT_EQ(pasteTopLeft(), std::make_pair(300.0f, 300.0f));
  m_App.m_pClipboard = nullptr;
}

TEST_F(AnnotMgrTest, ACtrlDragCopiesAndPastesAtTheDrop) {
  std::unique_ptr<IPDE_Module> clipboard(CPDE_ClipboardModule::Create(nullptr, &m_App));
  m_App.m_pClipboard = clipboard.get();
  Click(Annot(0), Pt(120, 150), Pt(220, 250), MK_CONTROL);
  // The original stays; a copy lies 100 right and 100 lower.
  EXPECT_EQ(m_Handler.m_Moves.size(), 0u);
  ASSERT_EQ(m_Doc.m_Pages[0]->m_Annots.size(), 5u);
  const CFX_FloatRect copy = m_Doc.m_Pages[0]->m_Annots.back()->GetPDFAnnot()->GetRect();
  EXPECT_FLOAT_EQ(copy.left, 200);
  EXPECT_FLOAT_EQ(copy.top, 600);
  EXPECT_FLOAT_EQ(Annot(0)->GetPDFAnnot()->GetRect().left, 100);
  m_App.m_pClipboard = nullptr;
}


TEST_F(AnnotMgrTest, CommonXfdfAttributesRoundTripAndBadNumbersChangeNothing) {
  auto* pSource = dynamic_cast<CPDE_Annot*>(Annot(0));
  ASSERT_NE(pSource, nullptr);
  pSource->SetFlags(kAnnotFlagPrint | kAnnotFlagLocked);
  pSource->SetColor(0x0000FF);  // red
  pSource->SetAnnotName(GenerateAnnotName());
  CXML_Element element;
  pSource->ExportXFDF(&element);
  EXPECT_EQ(element.GetTagName(), "square");
  EXPECT_EQ(element.GetAttrValue("flags"), CFX_WideString(u"print,locked"));
  EXPECT_EQ(element.GetAttrValue("color"), CFX_WideString(u"#FF0000"));

  // The text is well-formed XFDF for an outside checker.
  const std::string xfdf = std::string("<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>") +
                           element.OutputStream().c_str() + "</annots></xfdf>";
  if (fvtest::IsToolAvailable("xmllint")) {
    const std::string path = ::testing::TempDir() + "/annot.xfdf";
    std::ofstream(path) << xfdf;
    const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", path});
    EXPECT_EQ(lint.status, 0) << lint.output;
  }

  auto* pTarget = dynamic_cast<CPDE_Annot*>(Annot(1));
  pTarget->ImportXFDF(&element);
  EXPECT_EQ(pTarget->GetFlags(), kAnnotFlagPrint | kAnnotFlagLocked);
  COLORREF color = 0;
  ASSERT_TRUE(pTarget->GetColor(color));
  EXPECT_EQ(color, 0x0000FFu);
  EXPECT_EQ(pTarget->GetAnnotRect().left, 100);
  EXPECT_EQ(pTarget->GetAnnotName(), pSource->GetAnnotName());

  for (const char16_t* bad : {u"nan,1,2,3", u"1,2,3", u"1,2,3,inf", u"1e999,0,1,1"}) {
    element.SetAttrValue("rect", CFX_WideString(bad));
    pTarget->ImportXFDF(&element);
    EXPECT_EQ(pTarget->GetAnnotRect().left, 100) << CFX_WideString(bad).UTF8Encode().c_str();
    EXPECT_EQ(pTarget->GetAnnotRect().top, 700);
  }
}

TEST_F(AnnotMgrTest, CommonColoursAndFlagsReadAsTheirEntriesSay) {
  auto* pAnnot = dynamic_cast<CPDE_Annot*>(Annot(0));
  ASSERT_NE(pAnnot, nullptr);
  CPDF_Dictionary* pDict = pAnnot->GetAnnotDict();
  // "C" by its number of components; 0xBBGGRR out.
  struct ColorCase {
    std::vector<float> c;
    int ok;
    COLORREF color;
  } colors[] = {{{0.5f}, 1, 0x808080},          {{1, 0, 0}, 1, 0x0000FF},
                {{0, 0, 0, 1}, 1, 0},           {{0.2f, 0, 0, 0.9f}, 1, 0x191900},
                {{1, 1}, 0, 0x123456},          {{}, 0, 0x123456}};
  for (const ColorCase& cc : colors) {
    auto* pC = new CPDF_Array;
    for (float v : cc.c)
      pC->AddNumber(v);
    pDict->SetAt("C", pC);
    COLORREF got = 0x123456;
    EXPECT_EQ(pAnnot->GetColor(got), cc.ok) << cc.c.size();
    EXPECT_EQ(got, cc.color) << cc.c.size();
  }

  // XFDF "flags": names in any case, blanks around the commas, unknown words
  // ignored; no attribute leaves "F" alone. "color": seven characters or
  // nothing changes; no attribute removes "C".
  pAnnot->SetColor(0x00FF00);
  CXML_Element element("square");
  element.SetAttrValue("flags", CFX_WideString(u" Hidden , PRINT,bogus"));
  element.SetAttrValue("color", CFX_WideString(u"#F00"));
  pAnnot->ImportXFDF(&element);
  EXPECT_EQ(pAnnot->GetFlags(), kAnnotFlagHidden | kAnnotFlagPrint);
  COLORREF color = 0;
  ASSERT_TRUE(pAnnot->GetColor(color));
  EXPECT_EQ(color, 0x00FF00u);
  element.SetAttrValue("color", CFX_WideString(u"#FF0000"));
  pAnnot->ImportXFDF(&element);
  ASSERT_TRUE(pAnnot->GetColor(color));
  EXPECT_EQ(color, 0x0000FFu);
  CXML_Element bare("square");
  pAnnot->ImportXFDF(&bare);
  EXPECT_FALSE(pDict->KeyExist("C"));
  EXPECT_EQ(pAnnot->GetFlags(), kAnnotFlagHidden | kAnnotFlagPrint);

  // Export: "invisible" alone for 1, no "flags" for 0.
  for (const auto& [flags, text] : std::vector<std::pair<int, const char16_t*>>{{1, u"invisible"}, {0, nullptr}}) {
    pAnnot->SetFlags(flags);
    CXML_Element out;
    pAnnot->ExportXFDF(&out);
    CFX_WideString value;
    EXPECT_EQ(out.GetAttrValue("flags", value), text != nullptr) << flags;
    if (text)
      EXPECT_EQ(value, CFX_WideString(text));
  }
}

TEST(AnnotNames, AreRandomVersion4UuidsInLowerCase) {
  const CFX_WideString a = GenerateAnnotName();
  const CFX_WideString b = GenerateAnnotName();
  EXPECT_NE(a, b);
  const std::string text = a.UTF8Encode().c_str();
  ASSERT_EQ(text.size(), 36u);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(text[i], '-');
    else
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) && !std::isupper(static_cast<unsigned char>(text[i])))
          << text;
  }
  EXPECT_EQ(text[14], '4');
  EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
}


// Annotations 0 and 1 are one comment group (0 the head); 2 is a reply.
class FakeMarkup : public IPDE_AnnotMarkupHandler {
 public:
  explicit FakeMarkup(std::vector<CReader_Annot*> annots) : m_Annots(std::move(annots)) {}
  int IsMarkupAnnot(CReader_Annot* p) override { return p == m_Annots[0] || p == m_Annots[1] || p == m_Annots[2]; }
  CReader_Annot* GetGroupHead(CReader_Annot* p) override { return p == m_Annots[2] ? nullptr : m_Annots[0]; }
  int CountGroupMembers(CReader_Annot*) override { return 1; }
  CReader_Annot* GetGroupMember(CReader_Annot*, int) override { return m_Annots[1]; }
  int IsAnnotShown(CReader_Annot* p) override { return p != m_Annots[2]; }
  std::vector<CReader_Annot*> m_Annots;
};

TEST_F(AnnotMgrTest, CommentGroupsAreSelectedAndDeletedAsOneUnit) {
  FakeMarkup markup({Annot(0), Annot(1), Annot(2)});
  m_Mgr.SetMarkupHandler(&markup);
  Click(Annot(1), Pt(320, 150), Pt(320, 150));
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0), Annot(1)}));
  EXPECT_EQ(m_Doc.GetFocusAnnot(), Annot(0));  // the head takes the focus

  // A reply is neither drawn nor given input.
  EXPECT_EQ(m_Mgr.GetInputHandler(Annot(2)), nullptr);
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(10, 10, FXDIB_Argb));
  CFX_RenderDevice device;
  device.Attach(&bitmap);
  m_Handler.m_Log.clear();
  EXPECT_EQ(m_Mgr.DrawAnnot(&m_PageView, nullptr, Annot(2), &device, nullptr, 0, 0), 0);
  EXPECT_TRUE(m_Handler.m_Log.empty());

  // The head's handler deletes the whole group.
  m_Mgr.DoDelete(&m_Doc, nullptr);
  EXPECT_EQ(std::count(m_Handler.m_Log.begin(), m_Handler.m_Log.end(), "delete"), 1);
  EXPECT_EQ(m_Doc.m_Pages[0]->m_Annots.size(), 3u);
  m_Mgr.SetMarkupHandler(nullptr);
}


TEST_F(AnnotMgrTest, AKeyboardResizeReportsTheCommentsItShowsOnce) {
  FakeMarkup markup({Annot(0), Annot(1), Annot(2)});
  m_Mgr.SetMarkupHandler(&markup);
  Click(Annot(0), Pt(120, 150), Pt(120, 150));
  m_App.m_Comments.m_Changing.clear();
  platform::SetModifierSource([] { return 0x04000000; });  // Ctrl
  // The first preview reports the comment and its group member; the next
  // ones have nothing new to tell.
  EXPECT_EQ(m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_RIGHT, 0), 1);
  EXPECT_EQ(m_App.m_Comments.m_Changing, (std::vector<CReader_Annot*>{Annot(0), Annot(1)}));
  EXPECT_EQ(m_Mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_RIGHT, 0), 1);
  EXPECT_EQ(m_App.m_Comments.m_Changing.size(), 2u);
  EXPECT_EQ(m_Mgr.OnKeyUp(&m_Doc, nullptr, platform::VK_RIGHT, 0), 1);
  platform::SetModifierSource({});
  ASSERT_EQ(m_Handler.m_Placed.size(), 2u);
  EXPECT_EQ(m_Handler.m_Placed[0].nCode, 13);
  EXPECT_FLOAT_EQ(m_Handler.m_Placed[0].rect.right, 152);
  m_Doc.ClearSelectedAnnots();
  m_Mgr.SetMarkupHandler(nullptr);
}

TEST_F(AnnotMgrTest, GridSettingsAreKeptWithinTheirBoundsAndPlaceTheLines) {
  // Values as stored (floats times 10000): the vertical lines they give.
  struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, int>> settings;
    std::vector<int> major;  // the first major lines from the page's left
    std::vector<int> minor;  // minor lines among them; none when empty
  } cases[] = {
      {"defaults", {}, {0, 72, 144}, {24, 48, 96}},
      {"no subdivisions below one", {{u"Subdiv", 0}}, {0, 72, 144}, {}},
      {"cells no narrower than 2", {{u"Width", 10000}, {u"Subdiv", 1}}, {0, 2, 4}, {}},
      {"an origin 18 to the right", {{u"LeftEdge", 180000}}, {18, 90, 162}, {42, 66, 114}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_App.m_Registry.m_Ints.clear();
    m_App.m_Registry.m_Ints[u"Grid/SnapEnabled"] = 1;
    for (const auto& [name, value] : c.settings)
      m_App.m_Registry.m_Ints[std::u16string(u"Grid/") + name] = value;
    CPDE_AnnotModule module(nullptr, &m_App);
    module.Initialize(nullptr, &m_App);
    CFX_ArrayTemplate<int> xs, ys, majorX, majorY;
    ASSERT_NE(module.GetGridLines(&m_PageView, xs, ys), 0);
    ASSERT_NE(module.GetMajorGridLines(&m_PageView, majorX, majorY), 0);
    const std::vector<int> all(xs.GetData(), xs.GetData() + xs.GetSize());
    const std::vector<int> major(majorX.GetData(), majorX.GetData() + majorX.GetSize());
    ASSERT_GE(major.size(), 3u);
    EXPECT_EQ(std::vector<int>(major.begin(), major.begin() + 3), c.major);
    if (c.minor.empty())
      EXPECT_EQ(all.size(), major.size());
    for (int line : c.minor) {
      EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
      EXPECT_EQ(std::find(major.begin(), major.end(), line), major.end()) << line;
    }
  }
  // A point between lines is only converted.
  m_App.m_Registry.m_Ints.clear();
  m_App.m_Registry.m_Ints[u"Grid/SnapEnabled"] = 1;
  CPDE_AnnotModule module(nullptr, &m_App);
  module.Initialize(nullptr, &m_App);
  float px = 0;
  float py = 0;
  module.SnapPoint(&m_PageView, 49, 73, px, py);
  EXPECT_FLOAT_EQ(px, 49);
  EXPECT_FLOAT_EQ(py, 727);
  m_App.m_Registry.m_Ints.clear();
}

TEST_F(AnnotMgrTest, TheGridGivesLinesAndWidgetDragsSnapToThem) {
  // One-inch cells in three parts: lines every 24 units, majors every 72.
  CPDE_AnnotModule module(nullptr, &m_App);
  module.Initialize(nullptr, &m_App);
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  EXPECT_EQ(module.GetGridLines(&m_PageView, xs, ys), 0);  // snapping is off
  module.GetGrids()->SetSnapEnabled(1);
  ASSERT_NE(module.GetGridLines(&m_PageView, xs, ys), 0);
  std::vector<int> x(xs.GetData(), xs.GetData() + xs.GetSize());
  std::vector<int> y(ys.GetData(), ys.GetData() + ys.GetSize());
  for (int line : {0, 24, 48, 72, 576})
    EXPECT_NE(std::find(x.begin(), x.end(), line), x.end()) << line;
  for (int line : {0, 24, 72, 792})
    EXPECT_NE(std::find(y.begin(), y.end(), line), y.end()) << line;
  CFX_ArrayTemplate<int> majorX;
  CFX_ArrayTemplate<int> majorY;
  module.GetMajorGridLines(&m_PageView, majorX, majorY);
  for (int i = 0; i < majorX.GetSize(); ++i)
    EXPECT_EQ(majorX.GetAt(i) % 72, 0);
  float px = 0;
  float py = 0;
  module.SnapPoint(&m_PageView, 48, 72, px, py);
  EXPECT_FLOAT_EQ(px, 48);
  EXPECT_FLOAT_EQ(py, 728);

  // A widget dragged by (30, 20): its box (130,120)-(180,220) puts its left
  // edge 10 past a line and its top on one, so it lands 20 right, 20 down.
  GridWidget grid(this, &module);
  ASSERT_EQ(grid.mgr.OnLButtonDown(&m_PageView, &grid.square, 0, Pt(120, 150)), 1);
  grid.mgr.OnMouseMove(&m_PageView, &grid.square, MK_LBUTTON, Pt(150, 170));
  grid.mgr.OnLButtonUp(&m_PageView, &grid.square, 0, Pt(150, 170));
  ASSERT_EQ(grid.widget.m_Moves.size(), 1u);
  EXPECT_EQ(grid.widget.m_Moves[0].dx, 20);
  EXPECT_EQ(grid.widget.m_Moves[0].dy, 20);
}

TEST_F(AnnotMgrTest, WidgetArrowStepsGoFromGridLineToGridLine) {
  // Lines every 24 device pixels from the page's top-left corner, majors
  // every 72, on the plain and on the quarter-turned page alike. The widget
  // lies at page [100 600 150 700].
  CPDE_AnnotModule module(nullptr, &m_App);
  module.Initialize(nullptr, &m_App);
  module.GetGrids()->SetSnapEnabled(1);
  GridWidget grid(this, &module);
  CPDE_AnnotHandlerMgr& mgr = grid.mgr;
  RecordingHandler& widget = grid.widget;
  CPDE_Annot& square = grid.square;

  constexpr int kShift = 0x02000000;
  constexpr int kCtrl = 0x04000000;
  struct Case {
    bool turned;
    UINT key;
    int modifiers;
    int presses;
    CFX_FloatRect expected;  // left, bottom, right, top
  } cases[] = {
      // Unturned: the right edge 150 goes to 168, then 192.
      {false, platform::VK_RIGHT, 0, 2, {142, 600, 192, 700}},
      {false, platform::VK_RIGHT, kShift, 1, {166, 600, 216, 700}},  // the next major line, 216
      {false, platform::VK_LEFT, 0, 1, {96, 600, 146, 700}},
      {false, platform::VK_DOWN, kCtrl, 1, {100, 584, 150, 700}},    // the bottom edge grows to device 216
      {false, platform::VK_LEFT, kCtrl, 1, {100, 600, 144, 700}},    // the right edge shrinks to 144
      // Turned: the box shows at device x 600..700, y 100..150; up goes
      // towards smaller page x (device top 100 to 96, then 72).
      {true, platform::VK_UP, 0, 2, {72, 600, 122, 700}},
      {true, platform::VK_RIGHT, 0, 1, {100, 620, 150, 720}},        // screen right is page top: 700 to 720
      {true, platform::VK_RIGHT, kCtrl, 1, {100, 600, 150, 720}},
  };
  for (const Case& c : cases) {
    m_PageView.m_bTurned = c.turned;
    m_View.m_nTurns = c.turned ? 1 : 0;
    widget.m_Placed.clear();
    m_Doc.ClearSelectedAnnots();
    m_Doc.AddSelectedAnnot(&square);
    m_Doc.SetFocusAnnot(&square, 0);
    const int modifiers = c.modifiers;
    platform::SetModifierSource([modifiers] { return modifiers; });
    for (int i = 0; i < c.presses; ++i)
      EXPECT_EQ(mgr.OnKeyDown(&m_Doc, nullptr, c.key, 0), 1);
    platform::SetModifierSource([] { return 0; });
    mgr.OnKeyUp(&m_Doc, nullptr, c.key, 0);
    platform::SetModifierSource({});
    ASSERT_EQ(widget.m_Placed.size(), 1u) << c.turned << " key " << c.key;
    const CFX_FloatRect& r = widget.m_Placed[0].rect;
    EXPECT_FLOAT_EQ(r.left, c.expected.left) << c.turned << " key " << c.key << " mods " << c.modifiers;
    EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom) << c.turned << " key " << c.key << " mods " << c.modifiers;
    EXPECT_FLOAT_EQ(r.right, c.expected.right) << c.turned << " key " << c.key << " mods " << c.modifiers;
    EXPECT_FLOAT_EQ(r.top, c.expected.top) << c.turned << " key " << c.key << " mods " << c.modifiers;
  }

  // Without snapping the widget steps by one unit again.
  module.GetGrids()->SetSnapEnabled(0);
  m_PageView.m_bTurned = false;
  m_View.m_nTurns = 0;
  widget.m_Placed.clear();
  mgr.OnKeyDown(&m_Doc, nullptr, platform::VK_RIGHT, 0);
  mgr.OnKeyUp(&m_Doc, nullptr, platform::VK_RIGHT, 0);
  ASSERT_EQ(widget.m_Placed.size(), 1u);
  EXPECT_FLOAT_EQ(widget.m_Placed[0].rect.left, 101);
  m_Doc.ClearSelectedAnnots();
}

TEST_F(AnnotMgrTest, DropsOnAnotherPageNeedRoomForTheSelection) {
  // The square at device (100,100)-(150,200) is dragged by 520 onto a page
  // shown beside the first, 200 high and as wide as the case says.
  FakePageView second(m_Doc.m_Pages[0].get(), &m_View);
  m_View.m_pSecond = &second;
  struct Case {
    int right;               // of the second page, which starts at x 620
    int cursor;              // while dragging over it
    std::vector<std::string> log;  // what the handler hears at the drop
    int movedBy;             // on the press page; -1: no move there
  } cases[] = {
      {660, 10, {"cancel"}, 450},           // narrower than the square: lands on the press page, kept inside it
      {670, 10, {"cancel"}, 450},           // exactly as wide: the same at the drop
      {720, 10, {"to-page 620,100", "cancel"}, -1},
  };
  for (const Case& c : cases) {
    second.m_Rect = FX_RECT(620, 100, c.right, 300);
    m_Doc.ClearSelectedAnnots();
    m_Handler.m_Moves.clear();
    ASSERT_EQ(m_Mgr.OnLButtonDown(&m_PageView, Annot(0), 0, Pt(120, 150)), 1);
    m_Mgr.OnMouseMove(&m_PageView, Annot(0), MK_LBUTTON, Pt(640, 150));
    EXPECT_EQ(m_Cursor.m_nLast, c.cursor) << c.right;
    m_Handler.m_Log.clear();
    m_Mgr.OnLButtonUp(&m_PageView, Annot(0), 0, Pt(640, 150));
    EXPECT_EQ(m_Handler.m_Log, c.log) << c.right;
    if (c.movedBy < 0) {
      EXPECT_TRUE(m_Handler.m_Moves.empty()) << c.right;
    } else {
      ASSERT_EQ(m_Handler.m_Moves.size(), 1u) << c.right;
      EXPECT_EQ(m_Handler.m_Moves[0].dx, c.movedBy);
      EXPECT_EQ(m_Handler.m_Moves[0].dy, 0);
    }
    EXPECT_EQ(m_Mgr.IsProcessing(), 0);
  }
  EXPECT_FLOAT_EQ(Annot(0)->GetPDFAnnot()->GetRect().left, 100);
  m_View.m_pSecond = nullptr;
}

TEST_F(AnnotMgrTest, RightClicksSelectByModifierAndModeAndReleaseReachesTheHandlerOutsideDesignMode) {
  // Device boxes: 0 at x 100, 1 at x 300, 2 at x 500, all at y 100..200.
  const PDE_Point points[] = {Pt(120, 150), Pt(320, 150), Pt(520, 150)};
  struct Case {
    std::vector<int> before;
    int target;
    UINT flags;
    int design;
    int answer;  // the handler's answer to the press
    std::vector<int> after;
    bool upReachesHandler;
  } cases[] = {
      {{0, 1}, 2, 0, 1, 1, {2}, false},                // a plain press replaces the selection
      {{0, 1}, 1, 0, 1, 1, {0, 1}, false},             // a member of it keeps it
      {{0}, 2, MK_CONTROL, 1, 1, {0, 2}, false},       // Ctrl adds
      {{0, 1}, 0, MK_CONTROL, 1, 1, {0, 1}, false},    // and never removes
      {{0}, 2, MK_SHIFT, 1, 1, {0, 2, 1}, false},      // Shift extends over what lies between
      {{0, 1}, 2, 0, 0, 1, {}, true},                  // use mode clears the page's selection
      {{0, 1}, 2, 0, 1, 0, {0, 1}, true},              // a declined press changes nothing
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    m_Doc.ClearSelectedAnnots();
    for (int n : c.before)
      m_Doc.AddSelectedAnnot(Annot(n));
    m_Doc.m_pFocus = nullptr;
    m_Handler.m_nDesign = c.design;
    m_Handler.m_nRButtonAnswer = c.answer;
    m_Handler.m_Log.clear();
    EXPECT_EQ(m_Mgr.OnRButtonDown(&m_PageView, Annot(c.target), c.flags, points[c.target]), 1) << i;
    std::vector<CReader_Annot*> expected;
    for (int n : c.after)
      expected.push_back(Annot(n));
    EXPECT_EQ(Selected(), expected) << i;
    EXPECT_EQ(m_Doc.GetEditingObject(), c.answer ? Annot(c.target) : nullptr) << i;  // the capture
    EXPECT_EQ(m_Doc.GetFocusAnnot(), c.answer ? Annot(c.target) : nullptr) << i;
    EXPECT_EQ(m_Mgr.OnRButtonUp(&m_PageView, Annot(c.target), c.flags, points[c.target]), 1) << i;
    EXPECT_EQ(m_Handler.m_Log, c.upReachesHandler ? std::vector<std::string>{"rup"} : std::vector<std::string>{})
        << i;
    EXPECT_EQ(m_Doc.GetEditingObject(), nullptr) << i;
    EXPECT_EQ(m_Mgr.IsProcessing(), 0) << i;
  }
  m_Handler.m_nDesign = 1;
  m_Handler.m_nRButtonAnswer = 1;

  // While a drag runs, the right button is taken and nothing else happens.
  m_Doc.ClearSelectedAnnots();
  m_Mgr.OnLButtonDown(&m_PageView, Annot(0), 0, Pt(120, 150));
  m_Mgr.OnMouseMove(&m_PageView, Annot(0), MK_LBUTTON, Pt(130, 150));
  EXPECT_EQ(m_Mgr.OnRButtonDown(&m_PageView, Annot(2), 0, Pt(520, 150)), 1);
  EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0)}));
  m_Mgr.OnLButtonUp(&m_PageView, Annot(0), 0, Pt(130, 150));
}

TEST_F(AnnotMgrTest, GripDragsResizeThroughTheHandler) {
  struct Case {
    int grip;
    std::vector<PDE_Point> moves;
    PDE_Point up;
    std::vector<std::string> log;
    int cursor;
  } cases[] = {
      {5, {Pt(130, 160), Pt(140, 170)}, Pt(140, 170),
       {"resizing 1 0,0 130,160", "resizing 0 130,160 140,170", "end-resize 5 140,170"}, -1},
      {5, {Pt(130, 160)}, Pt(120, 150), {"resizing 1 0,0 130,160", "cancel-resize 5 120,150"}, -1},  // back at the press
      {0, {Pt(130, 160)}, Pt(130, 160), {}, 11},  // no grip: not allowed, nothing changes
  };
  for (const Case& c : cases) {
    m_Handler.m_nGrip = c.grip;
    m_Cursor.m_nLast = -1;
    m_Doc.ClearSelectedAnnots();
    ASSERT_EQ(m_Mgr.OnLButtonDown(&m_PageView, Annot(0), 0, Pt(120, 150)), 1);
    m_Handler.m_Log.clear();
    m_Handler.m_Moves.clear();
    for (const PDE_Point& p : c.moves)
      m_Mgr.OnMouseMove(&m_PageView, Annot(0), MK_LBUTTON, p);
    EXPECT_EQ(m_Cursor.m_nLast, c.cursor) << c.grip;
    m_Mgr.OnLButtonUp(&m_PageView, Annot(0), 0, c.up);
    EXPECT_EQ(m_Handler.m_Log, c.log) << c.grip;
    EXPECT_TRUE(m_Handler.m_Moves.empty());
    EXPECT_EQ(Selected(), (std::vector<CReader_Annot*>{Annot(0)}));
    EXPECT_EQ(m_Mgr.IsProcessing(), 0);
  }
  m_Handler.m_nGrip = 1;
}

}  // namespace

namespace {

// The square at page [100 600 150 700], moved or resized by one unit with
// every arrow key at each view rotation: a direction on screen becomes a
// page direction by the rotation.
TEST_F(AnnotMgrTest, ArrowStepsFollowTheViewRotation) {
  constexpr int kCtrl = 0x04000000;
  struct Case {
    int turns;
    UINT key;
    int modifiers;
    CFX_FloatRect expected;  // left, bottom, right, top
  } cases[] = {
      {0, platform::VK_LEFT, 0, {99, 600, 149, 700}},
      {0, platform::VK_UP, 0, {100, 601, 150, 701}},
      {1, platform::VK_LEFT, 0, {100, 599, 150, 699}},
      {1, platform::VK_RIGHT, 0, {100, 601, 150, 701}},
      {1, platform::VK_UP, 0, {99, 600, 149, 700}},  // towards smaller page x
      {1, platform::VK_DOWN, 0, {101, 600, 151, 700}},
      {2, platform::VK_LEFT, 0, {101, 600, 151, 700}},
      {2, platform::VK_UP, 0, {100, 599, 150, 699}},
      {3, platform::VK_LEFT, 0, {100, 601, 150, 701}},
      {3, platform::VK_UP, 0, {101, 600, 151, 700}},
      // Ctrl moves the edge on the screen's right (left and right arrows)
      // or bottom (up and down): left and up shrink, right and down grow.
      {0, platform::VK_LEFT, kCtrl, {100, 600, 149, 700}},
      {0, platform::VK_DOWN, kCtrl, {100, 599, 150, 700}},
      {1, platform::VK_LEFT, kCtrl, {100, 600, 150, 699}},
      {1, platform::VK_UP, kCtrl, {100, 600, 149, 700}},
      {1, platform::VK_DOWN, kCtrl, {100, 600, 151, 700}},
      {2, platform::VK_RIGHT, kCtrl, {99, 600, 150, 700}},
      {2, platform::VK_UP, kCtrl, {100, 600, 150, 699}},
      {3, platform::VK_LEFT, kCtrl, {100, 601, 150, 700}},
      {3, platform::VK_DOWN, kCtrl, {99, 600, 150, 700}},
  };
  for (const Case& c : cases) {
    m_View.m_nTurns = c.turns;
    m_Handler.m_Placed.clear();
    m_Doc.ClearSelectedAnnots();
    m_Doc.AddSelectedAnnot(Annot(0));
    m_Doc.SetFocusAnnot(Annot(0), 0);
    const int modifiers = c.modifiers;
    platform::SetModifierSource([modifiers] { return modifiers; });
    EXPECT_EQ(m_Mgr.OnKeyDown(&m_Doc, nullptr, c.key, 0), 1);
    m_Mgr.OnKeyUp(&m_Doc, nullptr, c.key, 0);
    platform::SetModifierSource({});
    ASSERT_EQ(m_Handler.m_Placed.size(), 1u) << c.turns << " key " << c.key << " mods " << c.modifiers;
    const CFX_FloatRect& r = m_Handler.m_Placed[0].rect;
    EXPECT_TRUE(r.left == c.expected.left && r.bottom == c.expected.bottom && r.right == c.expected.right &&
                r.top == c.expected.top)
        << c.turns << " key " << c.key << " mods " << c.modifiers << ": " << r.left << " " << r.bottom << " "
        << r.right << " " << r.top;
  }
  m_View.m_nTurns = 0;
}

// Aligning and centring the first two squares (the first is the focus and
// the reference), by command and view rotation.
TEST_F(AnnotMgrTest, ArrangingFollowsTheViewRotation) {
  // The second square lies at [300 500 340 560]: narrower and lower.
  Annot(1)->GetPDFAnnot()->GetAnnotDict()->SetAtRect("Rect", CFX_FloatRect(300, 500, 340, 560));
  Annot(1)->GetPDFAnnot()->ClearCachedAP();
  enum Command { kAlign, kCenter };
  struct Case {
    Command command;
    int kind;
    int turns;
    CFX_FloatRect expected;  // the second square afterwards
  } cases[] = {
      {kAlign, 0, 0, {100, 500, 140, 560}},  // left
      {kAlign, 0, 1, {300, 600, 340, 660}},  // left on screen is the page's bottom
      {kAlign, 0, 2, {110, 500, 150, 560}},  // right
      {kAlign, 0, 3, {300, 640, 340, 700}},  // top
      {kAlign, 1, 1, {300, 640, 340, 700}},  // right on screen: the page's top
      {kAlign, 2, 0, {300, 640, 340, 700}},  // top
      {kAlign, 2, 1, {100, 500, 140, 560}},  // top on screen: the page's left
      {kAlign, 3, 3, {100, 500, 140, 560}},  // bottom on screen: the page's left
      {kAlign, 4, 0, {105, 500, 145, 560}},  // horizontal centres
      {kAlign, 4, 1, {300, 620, 340, 680}},  // vertical centres
      {kAlign, 5, 0, {300, 620, 340, 680}},
      // The union [100 500 340 700] is centred in the 600 x 800 page box:
      // by (80, -200), vertically or horizontally on screen.
      {kCenter, 0, 0, {300, 300, 340, 360}},
      {kCenter, 0, 1, {380, 500, 420, 560}},
      {kCenter, 1, 0, {380, 500, 420, 560}},
      {kCenter, 2, 2, {380, 300, 420, 360}},
  };
  for (const Case& c : cases) {
    m_View.m_nTurns = c.turns;
    m_Handler.m_Placed.clear();
    m_Doc.ClearSelectedAnnots();
    m_Doc.AddSelectedAnnot(Annot(0));
    m_Doc.AddSelectedAnnot(Annot(1));
    m_Doc.SetFocusAnnot(Annot(0), 0);
    if (c.command == kAlign)
      m_Mgr.OnAlignObjects(c.kind);
    else
      m_Mgr.OnCenterObjects(c.kind);
    const RecordingHandler::Placed* pSecond = nullptr;
    for (const auto& placed : m_Handler.m_Placed)
      if (placed.pAnnot == Annot(1))
        pSecond = &placed;
    ASSERT_NE(pSecond, nullptr) << c.command << " " << c.kind << " " << c.turns;
    const CFX_FloatRect& r = pSecond->rect;
    EXPECT_TRUE(r.left == c.expected.left && r.bottom == c.expected.bottom && r.right == c.expected.right &&
                r.top == c.expected.top)
        << c.command << " " << c.kind << " " << c.turns << ": " << r.left << " " << r.bottom << " " << r.right
        << " " << r.top;
  }
  m_View.m_nTurns = 0;
}

// An annotation in a layer that the document's default configuration hides
// is not drawn, designed or not.
TEST_F(AnnotMgrTest, AnnotationsOfAHiddenLayerAreNotDrawn) {
  CPDF_Document* pPDFDoc = m_Doc.m_pPDFDoc;
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtName("Type", "OCG");
  pGroup->SetAtString("Name", "Notes");
  const DWORD group = pPDFDoc->AddIndirectObject(pGroup);
  auto* pProperties = new CPDF_Dictionary;
  auto* pGroups = new CPDF_Array;
  pGroups->AddReference(pPDFDoc, group);
  pProperties->SetAt("OCGs", pGroups);
  auto* pDefault = new CPDF_Dictionary;
  auto* pOff = new CPDF_Array;
  pOff->AddReference(pPDFDoc, group);
  pDefault->SetAt("OFF", pOff);
  pProperties->SetAt("D", pDefault);
  pPDFDoc->GetRoot()->SetAt("OCProperties", pProperties);
  Annot(0)->GetPDFAnnot()->GetAnnotDict()->SetAtReference("OC", pPDFDoc, group);

  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(600, 800, FXDIB_Argb));
  CFX_RenderDevice device;
  device.Attach(&bitmap);
  CFX_Matrix matrix(1, 0, 0, -1, 0, kPageHeight);
  FakeDocView other(&m_Doc);
  FakePageView otherView(m_Doc.m_Pages[0].get(), &other);
  for (int design : {0, 1}) {
    m_Handler.m_nDesign = design;
    m_Handler.m_Log.clear();
    EXPECT_EQ(m_Mgr.DrawAnnot(&otherView, nullptr, Annot(0), &device, &matrix, 0, 0), 0);
    m_Mgr.DrawAnnot(&otherView, nullptr, Annot(1), &device, &matrix, 0, 0);  // outside the layer
    EXPECT_EQ(m_Handler.m_Log, std::vector<std::string>{"appearance"}) << design;
  }
  // In the active view a designed annotation still shows, so that it can
  // be found and edited; in use mode it is hidden like the others.
  m_Handler.m_Log.clear();
  m_Handler.m_nDesign = 0;
  m_Mgr.DrawAnnot(&m_PageView, nullptr, Annot(0), &device, &matrix, 0, 0);
  EXPECT_TRUE(m_Handler.m_Log.empty());
  m_Handler.m_nDesign = 1;
}

// On a page turned a quarter the grid stays level with the screen: lines
// every 24 device pixels from the shown page's top-left corner, majors every
// 72, and snapping takes the lines' page positions.
TEST_F(AnnotMgrTest, TheGridStaysLevelOnATurnedPage) {
  CPDE_AnnotModule module(nullptr, &m_App);
  module.Initialize(nullptr, &m_App);
  module.GetGrids()->SetSnapEnabled(1);
  m_PageView.m_bTurned = true;
  m_View.m_nTurns = 1;
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  ASSERT_NE(module.GetGridLines(&m_PageView, xs, ys), 0);
  std::vector<int> x(xs.GetData(), xs.GetData() + xs.GetSize());
  std::vector<int> y(ys.GetData(), ys.GetData() + ys.GetSize());
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  std::vector<int> everyCell;
  for (int v = 0; v <= 800; v += 24)
    everyCell.push_back(v);
  EXPECT_EQ(x, everyCell);  // the shown page is 800 wide
  everyCell.clear();
  for (int v = 0; v <= 600; v += 24)
    everyCell.push_back(v);
  EXPECT_EQ(y, everyCell);
  CFX_ArrayTemplate<int> majorX;
  CFX_ArrayTemplate<int> majorY;
  module.GetMajorGridLines(&m_PageView, majorX, majorY);
  for (int i = 0; i < majorX.GetSize(); ++i)
    EXPECT_EQ(majorX.GetAt(i) % 72, 0);
  for (int i = 0; i < majorY.GetSize(); ++i)
    EXPECT_EQ(majorY.GetAt(i) % 72, 0);
  // Device (48, 72) shows page (72, 48).
  float px = 0;
  float py = 0;
  module.SnapPoint(&m_PageView, 48, 72, px, py);
  EXPECT_FLOAT_EQ(px, 72);
  EXPECT_FLOAT_EQ(py, 48);
  m_PageView.m_bTurned = false;
  m_View.m_nTurns = 0;
}

}  // namespace
