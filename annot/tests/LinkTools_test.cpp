// Links made and edited in the running editor: the rectangle link tool's
// drag and the Create Link dialog (cancel, named position, web link and the
// go-to-page step), the designer's resize rule, grips and moves to other
// pages, undo of each, and saved links that other programs read back.

#include <array>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/CPDE_LinkAnnotDesigner.h"
#include "engine/pdf/CPDF_Annot.h"
#include "annot/links/CPDE_LinkAnnotDlgAppearance.h"
#include "annot/links/CPDE_LinkAnnotDlgCreate.h"
#include "app/dialogs/common/CPDE_CMDlg_ColorBtn.h"
#include "annot/links/CPDE_LinkAnnotDlgNamedPosition.h"
#include "annot/links/CPDE_LinkAnnotHandler.h"
#include "annot/links/CPDE_LinkAnnotModule.h"
#include "annot/links/CPDE_LinkAnnotQuadToolHandler.h"
#include "annot/links/CPDE_LinkAnnotRectToolHandler.h"
#include "annot/links/CPDE_LinkAnnotUndo.h"
#include "annot/tests/FreeTextFixture.h"
#include "api/CDataType.h"
#include "api/IPDE_Tool.h"
#include "api/PDE_EmbeddedOrigin.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FileSpec.h"
#include "engine/pdf/CPDF_Creator.h"
#include "api/IReader_MousePtHandler.h"
#include "app/dialogs/common/CPDE_CMDlg_GotoPageDlg.h"
#include "app/core/url_services.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_handles.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace annottest {
namespace {

// The designer's resize rule on a 100 x 50 pixel rectangle at (100, 100).
TEST(LinkDesignerRule, ResizesByGripsWithAndWithoutShift) {
  // The expected rectangles trace the rule. Grip 2 taken to (250, 170) sets left to 250 and top to
  // 170, beyond right 200 and bottom 150, so each pair is swapped into order. Grip 6 with Shift
  // gets a plain 80 x 40, and the longer side decides: 100 + 80 = 180 for both far edges.
  const FX_RECT start(100, 100, 200, 150);
  struct Case {
    int grip, x, y;
    // Stands for Shift being held. With grip 9 the left edge goes to 140, so the side is 200 - 140
    // = 60, and the height is laid out around the old middle: 125 - 30 = 95 to 125 + 30 = 155.
    bool square;
    FX_RECT want;
  } cases[] = {
      {6, 180, 140, false, FX_RECT(100, 100, 180, 140)},
      {2, 250, 170, false, FX_RECT(200, 150, 250, 170)},  // past the far corner: edges swap
      {6, 180, 140, true, FX_RECT(100, 100, 180, 180)},   // 80 x 80 from the top-left
      {9, 140, 120, true, FX_RECT(140, 95, 200, 155)},    // 60 x 60 about the middle
      {5, 160, 120, true, FX_RECT(100, 110, 130, 140)},   // 30 x 30
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPDE_LinkAnnotDesigner::ResizeRect(start, c.grip, c.x, c.y, c.square), c.want) << c.grip;
  // A link without width or height keeps to the plain rule under Shift.
  EXPECT_EQ(CPDE_LinkAnnotDesigner::ResizeRect(FX_RECT(100, 100, 100, 150), 6, 140, 170, true),
            FX_RECT(100, 100, 140, 170));
  // Grip 9 moves the left edge alone, from 100 to 60. The pointer's y of 130 has no effect, and
  // the height stays 0 instead of growing to match the width.
  EXPECT_EQ(CPDE_LinkAnnotDesigner::ResizeRect(FX_RECT(100, 100, 200, 100), 9, 60, 130, true),
            FX_RECT(60, 100, 200, 100));
  // Grips: 5 pixels right of the top-left corner is grip 2, 7 the body.
  EXPECT_EQ(CPDE_LinkAnnotDesigner::GripAtPoint(start, PDE_Point{105, 100}), 2);
  EXPECT_EQ(CPDE_LinkAnnotDesigner::GripAtPoint(start, PDE_Point{107, 100}), 0);
}

// Programs the desktop would start are recorded instead while it lives.
class LaunchRecorder {
 public:
  // The current launcher is copied into saved_ before the body replaces it. The recorder keeps a
  // reference to the vector, so the vector must be declared before the recorder and outlive it.
  explicit LaunchRecorder(std::vector<std::vector<std::string>>& started) : saved_(GetProgramLauncher()) {
    GetProgramLauncher() = [&started](const std::vector<std::string>& argv) {
      started.push_back(argv);
      // Reports a successful start, so the calling code carries on as if the program had run.
      return TRUE;
    };
  }
  // Putting the launcher back in the destructor also covers a test that a failed ASSERT leaves
  // early.
  ~LaunchRecorder() { GetProgramLauncher() = saved_; }

 private:
  ProgramLauncher saved_;
};

// Fixture for the link tests. It opens a document with the link module and the shared dialogs in
// place, and drives the tools by calling their handlers directly. Dialogs that block the calling
// code are answered from timers, which is why an action goes through WithModal whenever it is
// expected to open one.
class LinkToolsTest : public FreeTextFixture {
 protected:
  // `raw` holds annotation dictionaries as PDF text, placed on the first of two unrotated pages.
  // The module factories are set before OpenFreeText, so the editor it brings up can use them.
  // Returns what OpenFreeText gave, which the tests assert on.
  CPE_Preview* OpenLinks(const std::vector<std::string>& raw = {}) {
    without_.insert("Link");
    SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
    SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
    CPE_Preview* pPreview = OpenFreeText(FreeTextDoc({}, 0, 2, raw));
    // Create Link remembers its last settings, so values left by an earlier test would change what
    // the dialog shows. The registry is reached through the host, hence the clearing after the
    // document is open. Tests that need stored settings write them after this point.
    if (IReader_RegistryManager* pRegistry = Host()->GetRegistryManager())
      pRegistry->DeleteSection(kSection);
    return pPreview;
  }
  // The section in which the dialog keeps "Position", "Thickness", "Highlight", "Action" and
  // "BColor". Tests write it before a dialog opens and read it after one closes.
  static constexpr const char16_t* kSection = u"Annotation\\Link";
  // The base fixture is taken down first, while both factories are still set. They are then
  // cleared so that the registration does not reach past this test.
  void TearDown() override {
    FreeTextFixture::TearDown();
    SetModuleFactory("LinkAnnot", nullptr);
    SetModuleFactory("CommnCtrls", nullptr);
  }
  CPDE_LinkAnnotModule* Links() { return GetLinkAnnotModule(Host()); }
  // Collects the page's links in annotation order and leaves out other kinds, for which
  // AsLinkAnnot gives null. `nPage` counts from 0 and must name an existing page. The pointers are
  // borrowed from the page; tests that move a link to another page identify it by its dictionary
  // afterwards instead.
  std::vector<CPDE_LinkAnnot*> PageLinks(int nPage = 0) {
    std::vector<CPDE_LinkAnnot*> out;
    IPDE_PEPage* pPage = Page(nPage);
    for (int i = 0; i < pPage->CountAnnots(); ++i)
      if (auto* p = AsLinkAnnot(pPage->GetAnnot(i)))
        out.push_back(p);
    return out;
  }
  // Runs `answer` on the modal dialog the action opens (waiting for it a
  // little), then the action itself; true when a modal dialog was answered.
  bool WithModal(const std::function<void(QWidget*)>& answer, const std::function<void()>& action) {
    // Shared between this call and the timer callbacks, since a callback may still be queued when
    // the function has returned. It has to live on the heap for such a late callback to read it.
    auto done = std::make_shared<bool>(false);
    // The polling function must be able to queue itself again, so it is held through a shared
    // pointer that it also captures.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [done, answer, poll] {
      // A poll left over after the action returned ends here. Without this check it could answer a
      // dialog that belongs to a later action.
      if (*done)
        return;
      // One dialog is answered per call. When the answer itself opens a second dialog on top, as
      // the named position and web link choices do, the test has to arm a timer of its own for
      // that one.
      if (QWidget* pModal = QApplication::activeModalWidget()) {
        *done = true;
        answer(pModal);
        return;
      }
      // No dialog yet: look again in 20 ms. The chain goes on until a dialog appears or the action
      // has returned.
      QTimer::singleShot(20, *poll);
    };
    // Armed before the action, because a modal dialog keeps the action from returning. The timer
    // then fires inside the dialog's own event loop, which is where the answer runs.
    QTimer::singleShot(20, *poll);
    action();
    // Read before the flag is set below. Up to here true means that a dialog was answered;
    // afterwards it merely tells late polls to stop. An action that opens no dialog and returns at
    // once gives false.
    const bool answered = *done;
    *done = true;
    *poll = nullptr;  // the function held itself: that cycle goes
    return answered;
  }
  // Presses a dialog button by its control id. The slot runs as a direct call on the same thread,
  // so Click returns after the button's whole effect, including any further modal dialog it
  // opened. Tests rely on this when they arm a timer before the call or inspect the dialog right
  // after it.
  static void Click(QWidget* pDialog, UINT id) {
    auto* pDlg = dynamic_cast<platform::CDialog*>(pDialog);
    QWidget* pButton = pDlg ? pDlg->GetDlgItem(id) : nullptr;
    // This ends Click alone; the calling test goes on with the failure recorded.
    ASSERT_TRUE(pButton) << id;
    QMetaObject::invokeMethod(pButton, "click");
  }
  // Selects one of the five link actions: `id` is checked and the rest of 6701 to 6705 are
  // cleared. Nothing is clicked, so this also selects a choice whose button is disabled.
  static void Check(QWidget* pDialog, UINT id) {
    auto* pDlg = dynamic_cast<platform::CDialog*>(pDialog);
    ASSERT_TRUE(pDlg);
    pDlg->CheckRadioButton(6701, 6705, id);
  }
  // The go-to-page dialog that is open, or null.
  static CPDE_CMDlg_GotoPageDlg* OpenGotoPageDialog() {
    CPDE_CMDlg_GotoPageDlg* pGoto = nullptr;
    // The dialog is modeless, so it has to be found among the application's top-level widgets.
    // IsWindowAlive filters out dialog objects whose window is already gone.
    for (QWidget* p : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<CPDE_CMDlg_GotoPageDlg*>(p); d && d->IsWindowAlive())
        pGoto = d;
    return pGoto;
  }
  // A rectangle link dragged on page 1 whose Create Link goes on to a page
  // view: the go-to-page dialog it opened.
  CPDE_CMDlg_GotoPageDlg* StartPageViewStep() {
    // Create Link closes on 6706 and the go-to-page dialog stays open after the drag has returned.
    // At that moment the link is on the page but has no action yet; the tests finish it with
    // button 1 of the returned dialog or abandon it with button 2.
    Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
    EXPECT_TRUE(WithModal(
        [&](QWidget* pDialog) {
          Check(pDialog, 6701);
          Click(pDialog, 6706);
        },
        [&] { Drag(100, 500, 300, 540); }));
    return OpenGotoPageDialog();
  }
  // A drag with the rectangle tool from one page point to another on page 1.
  void Drag(float x0, float y0, float x1, float y1, UINT flags = 0, int nPage = 0) {
    // The calls go straight to the tool's handler and bypass the window's mouse events, so this
    // works whichever tool is current. Points are given in page units, with y growing upwards, and
    // turned into device pixels of the chosen page's view.
    CPDE_LinkAnnotRectToolHandler* pTool = Links()->GetRectTool();
    IPDE_PageView* pView = View(nPage);
    pTool->OnLButtonDown(pView, flags, DeviceAt(pView, x0, y0));
    pTool->OnMouseMove(pView, flags, DeviceAt(pView, x1, y1));
    // Create Link opens inside this call, so Drag returns once that dialog has closed. Callers
    // therefore wrap it in WithModal.
    pTool->OnLButtonUp(pView, flags, DeviceAt(pView, x1, y1));
  }
};

// Follows the button from the task pane to the tool and the dialog. The link is put on the page
// before the dialog opens, so Cancel has to remove it again and must leave no undo step.
TEST_F(LinkToolsTest, TheRectLinkButtonAndADragOpenCreateLinkWhoseCancelTakesTheLinkAway) {
  ASSERT_TRUE(OpenLinks());
  ASSERT_TRUE(Links());
  // The task pane's button makes the tool current.
  CPDE_LinkAnnotModule::ButtonData data{Host(), Links()->GetRectTool()};
  // The button callbacks take their context as an integer that carries the address of `data`, so
  // `data` has to live until the last of them has returned.
  EXPECT_EQ(CPDE_LinkAnnotModule::IsButtonEnabled(reinterpret_cast<PDE_Value>(&data)), 1);
  CPDE_LinkAnnotModule::OnButton(reinterpret_cast<PDE_Value>(&data));
  EXPECT_EQ(CPDE_LinkAnnotModule::IsButtonChecked(reinterpret_cast<PDE_Value>(&data)), 1);
  // Choosing the rectangle tool also puts the links of the document into design mode, where they
  // are edited rather than followed.
  EXPECT_EQ(Links()->GetHandler()->IsDesignMode(""), 1);
  // The button's text is its tooltip, which the task pane draws beside the
  // image; it has no title of its own.
  auto* pUIMgr = dynamic_cast<CPE_UIMgrImpl*>(Host()->GetUIMgr());
  ASSERT_TRUE(pUIMgr);
  const PDE_ToolPaneButtonInfo* pButton = nullptr;
  // The registered button is found by its task pane page, group and name together.
  for (const TaskPanelPageGroupButtonInfo* pRecord : pUIMgr->GetTaskPanelGroupButtons())
    if (pRecord->pageName == "EditingTools" && pRecord->groupName == "Link" && pRecord->pButton->name == "RectLink")
      pButton = pRecord->pButton;
  ASSERT_TRUE(pButton);
  EXPECT_EQ(fvtest::U8(pButton->tooltip), "Insert Rectangle Link");
  EXPECT_TRUE(pButton->title.IsEmpty());

  QWidget* pMain = platform::GetHandleWidget(Host()->GetMainHWnd());
  ASSERT_TRUE(pMain);
  QWidget* pParent = nullptr;
  std::string caption;
  int highlights = 0;
  // The drag runs from (300, 400) to (100, 500), right to left and upwards, so a start point that
  // is not the top-left corner opens the dialog too.
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        pParent = pDialog->parentWidget();
        caption = pDialog->windowTitle().toStdString();
        if (auto* pCombo = qobject_cast<QComboBox*>(dynamic_cast<platform::CDialog*>(pDialog)->GetDlgItem(6695)))
          highlights = pCombo->count();
        Click(pDialog, 6707);  // Cancel
      },
      [&] { Drag(300, 400, 100, 500); }));
  EXPECT_EQ(caption, "Create Link");
  EXPECT_EQ(pParent, pMain);  // over the main window, not a stray top-level window
  EXPECT_EQ(highlights, 4);  // None, Invert, Outline, Inset
  EXPECT_TRUE(PageLinks().empty());
  // The document was freshly opened, so an empty undo list shows that neither the creation nor its
  // removal was recorded.
  EXPECT_FALSE(Undo()->CanUndo(Doc()));
}

// A destination name is a byte string. The test picks a name that is shown as text in the list but
// has to reach the link's action unchanged, byte for byte.
TEST_F(LinkToolsTest, ANamedPositionKeepsItsKeysBytesAndIsOneCreateLinkStep) {
  ASSERT_TRUE(OpenLinks());
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  // A name tree whose key has bytes outside any code page.
  CPDF_Document* pDoc = PDFDoc();
  auto* pNames = new CPDF_Dictionary;
  auto* pTree = new CPDF_Dictionary;
  auto* pPairs = new CPDF_Array;
  // The bytes FE FF mark big-endian UTF-16, followed by the units 041A and 0430. In UTF-8 the same
  // two letters are D0 9A D0 B0, which is how the list entry is compared below.
  const CFX_ByteString key("\xFE\xFF\x04\x1A\x04\x30", 6);  // UTF-16 "Ka" in Cyrillic
  // A "Names" array alternates key and value: key, destination, key, destination. The Cyrillic key
  // is stored first here although the dialog lists "alpha" first, so list order and storage order
  // differ.
  pPairs->Add(new CPDF_String(key));
  auto* pDest = new CPDF_Array;
  // The destination is [page 2, /Fit], with the page written as a reference to its object.
  pDest->AddReference(pDoc, PDFDoc()->GetPage(1)->GetObjNum());
  pDest->AddName("Fit");
  pPairs->Add(pDest);
  pPairs->Add(new CPDF_String("alpha"));
  // `pDest` already belongs to the array, so the second name gets a destination of its own by
  // cloning.
  pPairs->Add(pDest->Clone());
  pTree->SetAt("Names", pPairs);
  pNames->SetAt("Dests", pTree);
  pDoc->GetRoot()->SetAt("Names", pNames);

  std::vector<std::string> listed;
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        // The timer for the second dialog must be armed before Next is clicked. That click does
        // not return until the named-position dialog has closed, so nothing after it could answer
        // the dialog.
        Check(pDialog, 6702);
        // The named-position dialog opens over it.
        QTimer::singleShot(30, [&listed] {
          auto* pNamed = dynamic_cast<CPDE_LinkAnnotDlgNamedPosition*>(QApplication::activeModalWidget());
          if (!pNamed)
            return;
          auto* pList = qobject_cast<QListWidget*>(pNamed->GetDlgItem(6711));
          for (int i = 0; pList && i < pList->count(); ++i)
            listed.push_back(pList->item(i)->text().toStdString());
          // Row 1 is the Cyrillic name, since "alpha" takes row 0.
          if (pList)
            pList->setCurrentRow(1);
          // Button 1 confirms the named-position dialog, and with it the Click on Next that opened
          // it can return.
          QMetaObject::invokeMethod(pNamed->GetDlgItem(1), "click");
        });
        Click(pDialog, 6706);  // Next ...
      },
      [&] { Drag(100, 500, 300, 540); }));
  EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "\xD0\x9A\xD0\xB0"}));
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDF_Dictionary* pAction = links[0]->GetLinkAction();
  ASSERT_TRUE(pAction);
  EXPECT_EQ(pAction->GetString("S"), "GoTo");
  // The exact bytes of the key: the name still finds its destination.
  EXPECT_EQ(pAction->GetString("D"), key);
  EXPECT_TRUE(CPDE_LinkAnnot::FindNamedDest(pDoc, "Dests", pAction->GetString("D")));
  EXPECT_EQ(TopUndoText(), "Create Link");
  // A new link is printed; the dialog's first settings replace the tool's
  // defaults: thickness 1, the first highlight entry ("None"), red.
  EXPECT_EQ(links[0]->GetAnnotDict()->GetInteger("F"), 4);
  EXPECT_EQ(links[0]->GetBorderWidth(), 1);
  EXPECT_EQ(links[0]->GetHighlightMode(), CPDE_LinkAnnot::kHighlightNone);
  COLORREF color = 0;
  links[0]->GetColor(color);
  // A COLORREF keeps red in its low byte, so 0x0000FF is pure red.
  EXPECT_EQ(color, 0x0000FFu);
  // A single undo takes the whole link away and a single redo brings it back, so the action and
  // the dialog's settings are not steps of their own.
  Undo()->Undo(Doc());
  EXPECT_TRUE(PageLinks().empty());
  Undo()->Redo(Doc());
  EXPECT_EQ(PageLinks().size(), 1u);
}

// Covers the path in which the target is chosen in the document itself: the modal dialog closes,
// the link waits without an action, and the view shown when the button is pressed becomes the
// destination.
TEST_F(LinkToolsTest, GoingToAPageViewWritesTheTargetPagesReference) {
  ASSERT_TRUE(OpenLinks());
  // The go-to-page dialog is modeless: the user turns to page 2 and sets it.
  CPDE_CMDlg_GotoPageDlg* pGoto = StartPageViewStep();
  ASSERT_TRUE(pGoto);
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  // The action is written when the view is set, not when Create Link closes.
  EXPECT_FALSE(links[0]->GetLinkAction());
  // Page numbers count from 0 here, so 1 is page 2. The view is brought to rest before the dialog
  // reads it.
  DocView()->GotoPage(1);
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  QMetaObject::invokeMethod(pGoto->GetDlgItem(1), "click");  // Set here
  CPDF_Dictionary* pAction = links[0]->GetLinkAction();
  ASSERT_TRUE(pAction);
  EXPECT_EQ(pAction->GetString("S"), "GoTo");
  CPDF_Array* pD = pAction->GetArray("D");
  ASSERT_TRUE(pD);
  // Within one file the target page is a reference to the page object. GetDirect follows it, and
  // comparing pointers shows that it is page 2's own dictionary and not a copy.
  ASSERT_TRUE(pD->GetElement(0)->IsReference());
  EXPECT_EQ(pD->GetElement(0)->GetDirect(), PDFDoc()->GetPage(1));
  // Although the action came later than the dialog, the undo list still ends with the one creation
  // step.
  EXPECT_EQ(TopUndoText(), "Create Link");
  // With the link finished, the rectangle tool gives way to the hand tool.
  EXPECT_TRUE(Host()->IsHandToolActive());

  // Saved, other programs read the link and its target.
  fvtest::ScopedTempDir dir;
  const std::string path = dir.path() + "/links.pdf";
  ASSERT_TRUE(Save(path));
  for (const char* tool : {"qpdf", "pdfinfo"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(fvtest::PdfInfo(path).status, 0);
  // The JSON listing writes names with their slash, so the pairs can be searched as plain text.
  // The saved file has a single link, so both matches speak for it.
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", path});
  EXPECT_NE(json.output.find("\"/Subtype\": \"/Link\""), std::string::npos);
  EXPECT_NE(json.output.find("\"/S\": \"/GoTo\""), std::string::npos);
}

// Resizes a link and then moves it to page 2. Each gesture must be one undo step that restores the
// exact rectangle, not one recomputed from pixels.
TEST_F(LinkToolsTest, LinksMoveToOtherPagesAndResizeAsOneStepEach) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 600 200 650] /Border [0 0 1] "
                         "/Dest [3 0 R /Fit] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  // From the move on, the test looks the link up by its dictionary, which keeps its identity while
  // it passes from page to page.
  CPDE_LinkAnnot* pLink = links[0];
  CPDF_Dictionary* pDict = pLink->GetAnnotDict();
  EXPECT_EQ(pHandler->CanResize("Link"), 1);
  // Grip 6 (bottom-right) dragged 30 pixels right and 20 down.
  IPDE_PageView* pView = View(0);
  FX_RECT box;
  // The designer is told of the press first, as in a real drag. In page units (200, 600) is the
  // lower right corner, because y grows upwards there and downwards in device pixels.
  pHandler->GetDesigner()->OnLButtonDown(pView, pLink, 0, DeviceAt(pView, 200, 600));
  const PDE_Point corner = DeviceAt(pView, 200, 600);
  const PDE_Point to{corner.x + 30, corner.y + 20};
  EXPECT_EQ(pHandler->HitTestGrip(pView, pLink, corner), 6);
  pHandler->OnResizing(pView, pLink, 6, corner, corner, to, 1);
  pHandler->OnEndResize(pView, pLink, 6, corner, to);
  CFX_FloatRect r = pLink->GetAnnotRect();
  // The corner opposite the grip stays where it was; right and bottom alone follow the pointer.
  EXPECT_NEAR(r.left, 100, 1);
  EXPECT_NEAR(r.top, 650, 1);
  // 30 pixels are 22.5 points at 96 dpi, so the width would come to about 122.5. It has to be a
  // whole number of points, which is why the next check asks for more than 120 and not for an
  // exact value.
  EXPECT_FLOAT_EQ(r.Width(), std::trunc(r.Width()));
  EXPECT_GT(r.Width(), 120);
  EXPECT_EQ(TopUndoText(), "Change Link");
  Undo()->Undo(Doc());
  // Undo compares equal to the rectangle of the file, so the old values were stored and nothing is
  // left of the rounding.
  EXPECT_EQ(pLink->GetAnnotRect(), CFX_FloatRect(100, 600, 200, 650));

  // Dragged onto page 2: the same dictionary lives there, undone it is back.
  IPDE_PageView* pSecond = View(1);
  ASSERT_TRUE(pSecond);
  FX_RECT from;
  // The arguments are left, right, bottom, top in page units. Normalize puts the device edges in
  // order, because the y axis is turned over on the way.
  pView->PageRectToDevice(100, 200, 600, 650, from);
  from.Normalize();
  FX_RECT onto;
  // The target box is also 100 x 50 points, so this is a plain move without a change of size.
  pSecond->PageRectToDevice(300, 400, 300, 350, onto);
  onto.Normalize();
  pHandler->MoveToPage(pView, pSecond, pLink, from, onto);
  // The link has to leave the first page as it arrives on the second, with the very same
  // dictionary.
  EXPECT_FALSE(Page(0)->GetAnnotByDict(pDict));
  ASSERT_TRUE(Page(1)->GetAnnotByDict(pDict));
  EXPECT_EQ(TopUndoText(), "Move Link");
  Undo()->Undo(Doc());
  ASSERT_TRUE(Page(0)->GetAnnotByDict(pDict));
  EXPECT_FALSE(Page(1)->GetAnnotByDict(pDict));
  EXPECT_EQ(Page(0)->GetAnnotByDict(pDict)->GetPDFAnnot()->GetRect(), CFX_FloatRect(100, 600, 200, 650));
  Undo()->Redo(Doc());
  EXPECT_TRUE(Page(1)->GetAnnotByDict(pDict));
}

// A quadrilateral link moved to page 2 comes back with its own corners and
// a "Rect" made from them; redone, it has the corners it got there.
TEST_F(LinkToolsTest, AQuadrilateralLinkMovedToAnotherPageUndoesToItsCorners) {
  // The file's "Rect" (90 490 310 610) is on purpose larger than the corners' own box, 100 to 300
  // by 500 to 600. That lets the check after undo tell a rectangle made from the corners from the
  // one that was loaded.
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [90 490 310 610] /Border [0 0 1] "
                         "/QuadPoints [100 600 300 580 300 500 120 500] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  CPDE_LinkAnnot* pLink = PageLinks()[0];
  CPDF_Dictionary* pDict = pLink->GetAnnotDict();
  // Reads the dictionary anew at each call, so the results before, after the move and after undo
  // can be compared. A missing array gives an empty list.
  auto numbers = [&] {
    std::vector<float> out;
    CPDF_Array* pQuad = pDict->GetArray("QuadPoints");
    for (DWORD i = 0; pQuad && i < pQuad->GetCount(); ++i)
      out.push_back(pQuad->GetNumber(i));
    return out;
  };
  const std::vector<float> before = numbers();
  IPDE_PageView* pView = View(0);
  IPDE_PageView* pSecond = View(1);
  ASSERT_TRUE(pSecond);
  FX_RECT from;
  pHandler->GetViewBBox(from, pView, pLink);
  FX_RECT onto;
  // The target is 210 x 120 points, left 100, right 310, bottom 300, top 420, which differs from
  // the box the link came from.
  pSecond->PageRectToDevice(100, 310, 300, 420, onto);
  onto.Normalize();
  pHandler->MoveToPage(pView, pSecond, pLink, from, onto);
  ASSERT_TRUE(Page(1)->GetAnnotByDict(pDict));
  const std::vector<float> moved = numbers();
  // Four corners with an x and a y each.
  ASSERT_EQ(moved.size(), 8u);
  EXPECT_NE(moved, before);
  EXPECT_EQ(TopUndoText(), "Move Link");
  Undo()->Undo(Doc());
  ASSERT_TRUE(Page(0)->GetAnnotByDict(pDict));
  // The corners come back exactly, not converted through device pixels.
  EXPECT_EQ(numbers(), before);
  // The corners' box, grown by the one-pixel border (0.75 point at 96 dpi).
  EXPECT_EQ(pDict->GetRect("Rect"), CFX_FloatRect(99.25f, 499.25f, 300.75f, 600.75f));
  Undo()->Redo(Doc());
  ASSERT_TRUE(Page(1)->GetAnnotByDict(pDict));
  // Redo restores the corners reached on page 2, so the step holds both states and does not repeat
  // the calculation.
  EXPECT_EQ(numbers(), moved);
}

// Takes one web link through tool changes, hit tests, the pressed look and the question before the
// browser starts. The rhombus fills half of its "Rect", so there are points inside the rectangle
// but outside the link.
TEST_F(LinkToolsTest, APressedLinkInvertsInsideItsQuadrilateralWhileHeldAndAWebLinkAsksFirst) {
  // A rhombus in the box 100..300 x 500..600, without a border.
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 0] /H /I "
                         "/QuadPoints [200 600 300 550 200 500 100 550] "
                         "/A << /S /URI /URI (https://example.org/a) >> >>"}));
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDE_LinkAnnot* pLink = links[0];
  IPDE_PageView* pView = View(0);
  // Links answer the hand and the link tools only.
  Host()->SetCurrentToolByName("Quadrilateral Link Tool", 1);
  // Under a link tool the link answers in order to be edited; under the hand tool further down it
  // also answers, but design mode is off and a click follows it.
  EXPECT_EQ(pHandler->CanAnswer(pLink), 1);
  EXPECT_EQ(pHandler->IsDesignMode(""), 1);
  Host()->SetCurrentToolByName("Select Text", 1);
  // The comparison runs when a tool other than the hand is really current. Whether a link answers
  // must then agree with whether it is in design mode.
  if (Host()->GetCurrentTool() && !Host()->IsHandToolActive()) {
    EXPECT_EQ(pHandler->CanAnswer(pLink), pHandler->IsDesignMode(""));
  }
  Host()->SetCurrentToolByName("Hand", 1);
  EXPECT_EQ(pHandler->CanAnswer(pLink), 1);
  EXPECT_EQ(pHandler->IsDesignMode(""), 0);
  // Hit tests: inside the rhombus, near an edge, and in the box's corner
  // outside both.
  EXPECT_EQ(pHandler->HitTest(pView, pLink, DeviceAt(pView, 200, 550)), 1);
  // The lower left edge runs from (100, 550) to (200, 500), so at x = 151 it lies at y = 524.5.
  // The point is 2.5 above it, just inside.
  EXPECT_EQ(pHandler->HitTest(pView, pLink, DeviceAt(pView, 151, 527)), 1);
  // At x = 110 the upper left edge lies at y = 555, so 590 is well outside although it is within
  // "Rect".
  EXPECT_EQ(pHandler->HitTest(pView, pLink, DeviceAt(pView, 110, 590)), 0);

  CFX_Matrix matrix;
  pView->GetDisplayMatrix(matrix);
  // Paints the link alone on a white bitmap of its own and gives the colour at a point inside and
  // one outside the shape. Nothing of the page is drawn, so a pixel that is not white comes from
  // the link.
  auto draw = [&](const PDE_Point& inside, const PDE_Point& outside) {
    CFX_DIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(1200, 1200, FXDIB_Rgb32));
    bitmap.Clear(0xFFFFFFFF);
    CFX_RenderDevice device;
    device.Attach(&bitmap);
    pHandler->OnDraw(pView, nullptr, pLink, &device, &matrix, 0, 0);
    device.Detach();
    return std::make_pair(bitmap.GetPixel(inside.x, inside.y) & 0xFFFFFF,
                          bitmap.GetPixel(outside.x, outside.y) & 0xFFFFFF);
  };
  const PDE_Point in = DeviceAt(pView, 200, 550);
  const PDE_Point out = DeviceAt(pView, 110, 590);
  // Without a border and not pressed, the link paints nothing under the hand tool.
  EXPECT_EQ(draw(in, out), std::make_pair(0xFFFFFFu, 0xFFFFFFu));
  // The press turns on the highlight that "/H /I" asks for. The point outside stays white in the
  // next check, so the inversion follows the quadrilateral and not its rectangle.
  pHandler->OnLButtonDown(pView, pLink, 0, in);
  // White XOR 0x00FFFF (blue, green and red in that order) leaves blue.
  EXPECT_EQ(draw(in, out), std::make_pair(0x0000FFu, 0xFFFFFFu));

  // Released, the web address is asked for first; refused, nothing starts.
  std::vector<std::vector<std::string>> started;
  // Declared after `started`, so it is destroyed first and its reference stays valid to the end.
  LaunchRecorder recorder(started);
  // The question appears inside OnLButtonUp, so its answer has to be queued beforehand.
  modal_.QueueMessageBoxAnswer(IDNO);
  pHandler->OnLButtonUp(pView, pLink, 0, in);
  EXPECT_TRUE(started.empty());
  // Letting go takes the highlight away even though the address was refused.
  EXPECT_EQ(draw(in, out), std::make_pair(0xFFFFFFu, 0xFFFFFFu));
  // A release 3 pixels outside the link still follows it; allowed, once.
  pHandler->OnLButtonDown(pView, pLink, 0, in);
  // The page point (300, 500) is the lower right corner of "Rect", so adding 3 to both device
  // coordinates leads out of it. The press itself was inside.
  const PDE_Point corner = DeviceAt(pView, 300, 500);
  modal_.QueueMessageBoxAnswer(IDYES);
  pHandler->OnLButtonUp(pView, pLink, 0, PDE_Point{corner.x + 3, corner.y + 3});
  // One start in total: the refused release before left no entry. The address is the last argument
  // of the command.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].back(), "https://example.org/a");
}

// Walks the quadrilateral tool through its states: corners gathered click by click, a dialog at
// the fourth, and a return to the empty state after cancel, a figure that is too small, Esc or the
// right button. Each part starts from the state the one before left.
TEST_F(LinkToolsTest, FourClicksMakeAQuadrilateralLinkAndSmallOrAbandonedOnesMakeNone) {
  ASSERT_TRUE(OpenLinks());
  Host()->SetCurrentToolByName("Quadrilateral Link Tool", 1);
  CPDE_LinkAnnotQuadToolHandler* pTool = Links()->GetQuadTool();
  IPDE_PageView* pView = View(0);
  // A corner takes a press and a release at the same spot. The fourth click opens Create Link, so
  // it has to go through WithModal.
  auto click = [&](float x, float y, UINT flags = 0) {
    pTool->OnLButtonDown(pView, flags, DeviceAt(pView, x, y));
    pTool->OnLButtonUp(pView, flags, DeviceAt(pView, x, y));
  };
  // Shift snaps the second corner to the horizontal through the first.
  click(100, 500);
  {
    // The second point is 200 pixels right and 12 down. The horizontal offset is the larger one,
    // so Shift drops the 12 and both corners share one height.
    const PDE_Point first = DeviceAt(pView, 100, 500);
    pTool->OnLButtonDown(pView, MK_SHIFT, PDE_Point{first.x + 200, first.y + 12});
    pTool->OnLButtonUp(pView, MK_SHIFT, PDE_Point{first.x + 200, first.y + 12});
  }
  ASSERT_EQ(pTool->GetCorners().size(), 2u);
  EXPECT_NEAR(pTool->GetCorners()[1].y, pTool->GetCorners()[0].y, 0.01);
  click(300, 600);
  int entries = 0;
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        if (auto* pCombo = qobject_cast<QComboBox*>(dynamic_cast<platform::CDialog*>(pDialog)->GetDlgItem(6695)))
          entries = pCombo->count();
        Click(pDialog, 6707);
      },
      [&] { click(100, 600); }));
  EXPECT_EQ(entries, 3);  // no "Inset" for a quadrilateral
  EXPECT_TRUE(PageLinks().empty());
  // Cancel also clears the gathered corners, so the next click starts a new figure.
  EXPECT_FALSE(pTool->IsActive());

  // Four corners within 6 x 6 pixels make no link and no dialog.
  EXPECT_FALSE(WithModal([&](QWidget* pDialog) { Click(pDialog, 6707); },
                         [&] {
                           // The points lie 1 page unit apart, little more than a pixel. The
                           // fourth click still ends the figure, because the clicks after this
                           // start another one from its first corner.
                           click(100, 500);
                           click(101, 500);
                           click(101, 501);
                           click(100, 501);
                         }));
  EXPECT_TRUE(PageLinks().empty());
  // Esc and the right button abandon a figure.
  click(100, 500);
  click(200, 500);
  // The handler is called without real window events, so the test takes the mouse capture itself
  // to have something that Esc must release.
  platform::SetCapture(pView->GetWindowHandle());
  // 0x1B is the Escape key, and 1 tells the caller that the key was used.
  EXPECT_EQ(pTool->OnKeyDown(0x1B, 0), 1);
  EXPECT_FALSE(pTool->IsActive());
  EXPECT_EQ(platform::GetCapture(), nullptr);  // Esc lets the mouse go
  click(100, 500);
  // Abandoning a figure consumes the right button's release, so it is not passed on as a click on
  // the page.
  EXPECT_EQ(pTool->OnRButtonUp(pView, 0, DeviceAt(pView, 100, 500)), 1);
  EXPECT_FALSE(pTool->IsActive());

  // Confirmed with the page view: the go-to-page step starts for it.
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        Check(pDialog, 6701);
        Click(pDialog, 6706);
      },
      [&] {
        // The corners are given in order around the shape, starting at the lower left.
        click(100, 500);
        click(300, 500);
        click(300, 600);
        click(100, 600);
      }));
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  // The figure is an upright rectangle, yet it is still stored with its corners and not as a plain
  // rectangle link.
  EXPECT_TRUE(links[0]->HasQuadPoints());
  EXPECT_TRUE(OpenGotoPageDialog());
}

// The dialog is filled from stored settings and its link changes while the dialog is still open.
// The test reads both at several moments inside the answer and compares them after the dialog has
// closed.
TEST_F(LinkToolsTest, CreateLinkKeepsItsSettingsAndKeepsTheThicknessInRange) {
  ASSERT_TRUE(OpenLinks());
  IReader_RegistryManager* pRegistry = Host()->GetRegistryManager();
  ASSERT_TRUE(pRegistry);
  pRegistry->WriteString(kSection, u"Position", u"100,50");
  // 15 is above the largest thickness, so the dialog must show 12 and give the link 12. The
  // settings are written before the drag, since the dialog takes them up when it opens.
  pRegistry->WriteInt(kSection, u"Thickness", 15);
  pRegistry->WriteString(kSection, u"Highlight", u"Outline");
  // The stored number counts the choices from 6701, so 2 stands for 6703, the file choice. It
  // comes up checked even though its button is disabled.
  pRegistry->WriteInt(kSection, u"Action", 2);
  pRegistry->WriteInt(kSection, u"BColor", 0x00FF00);
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  QPoint at;
  // The colour button is the shared one and shows the remembered colour.
  COLORREF buttonColor = 0;
  QRgb buttonPixel = 0;
  std::string shown, typed, wrapped, highlight;
  bool fileChecked = false, fileEnabled = true;
  std::string cleared;
  int width = -1, mode = -1, clearedWidth = -1;
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        auto* pDlg = dynamic_cast<CPDE_LinkAnnotDlgCreate*>(pDialog);
        // An ASSERT in this lambda leaves the lambda only. The variables outside it keep starting
        // values that the checks below do not accept.
        ASSERT_TRUE(pDlg);
        at = pDlg->pos();
        auto* pColor = dynamic_cast<CPDE_CMDlg_ColorBtn*>(pDlg->GetDlgItem(6699));
        ASSERT_TRUE(pColor);
        buttonColor = pColor->m_Color;
        // The button is painted into an image and its middle pixel read, so the colour is tested
        // as drawn and not just as held in the member.
        buttonPixel = pColor->grab().toImage().pixel(pColor->width() / 2, pColor->height() / 2);
        auto* pEdit = qobject_cast<QLineEdit*>(pDlg->GetDlgItem(6692));
        ASSERT_TRUE(pEdit);
        shown = pEdit->text().toStdString();
        highlight = qobject_cast<QComboBox*>(pDlg->GetDlgItem(6695))->currentText().toStdString();
        fileChecked = pDlg->IsDlgButtonChecked(6703) != 0;
        fileEnabled = pDlg->GetDlgItem(6703)->isEnabled();
        // The link is on the page while the dialog is open and already carries the restored
        // thickness and highlight.
        std::vector<CPDE_LinkAnnot*> links = PageLinks();
        if (links.size() == 1) {
          width = links[0]->GetBorderWidth();
          mode = links[0]->GetHighlightMode();
        }
        // The edit shows 12 before this. Setting 3 first makes sure that the 12 read afterwards
        // results from limiting the typed 15 and is not left over.
        pEdit->setText(QStringLiteral("3"));
        pEdit->setText(QStringLiteral("15"));
        typed = pEdit->text().toStdString();
        pDlg->OnSpinDelta(1);
        wrapped = pEdit->text().toStdString();
        // A cleared edit reads 0: it shows "0" and the border goes.
        pDlg->OnSpinDelta(1);
        // The spin step before this raised the value from 0 to 1. The 0 found after clearing
        // therefore comes from the empty edit and not from the earlier wrap.
        pEdit->clear();
        cleared = pEdit->text().toStdString();
        if (links.size() == 1)
          clearedWidth = links[0]->GetBorderWidth();
        // Cancel removes the link, but the dialog's settings are stored all the same, as the
        // registry checks below show.
        Click(pDialog, 6707);
      },
      [&] { Drag(100, 500, 300, 540); }));
  EXPECT_EQ(at, QPoint(100, 50));
  EXPECT_EQ(buttonColor, 0x00FF00u);
  EXPECT_EQ(QColor(buttonPixel).rgb(), qRgb(0, 255, 0));
  EXPECT_EQ(shown, "12");
  EXPECT_EQ(highlight, "Outline");
  EXPECT_TRUE(fileChecked);
  EXPECT_FALSE(fileEnabled);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(mode, CPDE_LinkAnnot::kHighlightOutline);
  EXPECT_EQ(typed, "12");
  EXPECT_EQ(wrapped, "0");  // 12 + 1 wraps to 0
  EXPECT_EQ(cleared, "0");
  EXPECT_EQ(clearedWidth, 0);
  // The last value in the edit was kept, not the 15 written at the start.
  EXPECT_EQ(pRegistry->GetInt(kSection, u"Thickness", -1), 0);
  EXPECT_EQ(pRegistry->GetInt(kSection, u"Action", -1), 2);
  CFX_WideString position;
  pRegistry->GetString(position, kSection, u"Position", u"");
  EXPECT_EQ(position, CFX_WideString(u"100,50"));
}

// In design mode a link without a border still gets an outline, in its own colour XOR 0xAAAAAA, so
// that it can be seen and grabbed.
TEST_F(LinkToolsTest, InDesignModeLinksShowOutlinesInTheirColourXorAAAAAA) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 0] /C [1 0 0] >>",
                         "<< /Type /Annot /Subtype /Link /Rect [100 300 300 400] /Border [0 0 0] /C [1 1 1] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 2u);
  IPDE_PageView* pView = View(0);
  CFX_Matrix matrix;
  pView->GetDisplayMatrix(matrix);
  // The colours found along a vertical line through each link's middle.
  auto colours = [&](CPDE_LinkAnnot* pLink, float x) {
    CFX_DIBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(1200, 1200, FXDIB_Rgb32));
    // The grey ground is taken out of the result at the end, so what remains in the set was
    // painted by the link.
    bitmap.Clear(0xFF808080);
    CFX_RenderDevice device;
    device.Attach(&bitmap);
    pHandler->OnDraw(pView, nullptr, pLink, &device, &matrix, 0, 0);
    device.Detach();
    std::set<uint32_t> found;
    const CFX_FloatRect r = pLink->GetAnnotRect();
    // The line starts 5 units above the link and ends 5 below it, so it crosses both the top and
    // the bottom outline. In device pixels the top has the smaller y.
    const PDE_Point top = DeviceAt(pView, x, r.top + 5);
    const PDE_Point bottom = DeviceAt(pView, x, r.bottom - 5);
    for (int y = top.y; y <= bottom.y; ++y)
      found.insert(bitmap.GetPixel(top.x, y) & 0xFFFFFF);
    found.erase(0x808080);
    return found;
  };
  // Red (0x0000FF) gives 0xAAAA55, white gives 0x555555 (as 0xBBGGRR).
  EXPECT_EQ(colours(links[0], 200), (std::set<uint32_t>{0x55AAAA}));
  // The bitmap's pixels have red in the high byte, the reverse of a COLORREF: 0xAAAA55 for the red
  // link is read as 0x55AAAA. White gives the same value in both orders.
  EXPECT_EQ(colours(links[1], 200), (std::set<uint32_t>{0x555555}));
  // Selected and focused: eight filled grips in that colour.
  Doc()->AddSelectedAnnot(links[0]);
  Doc()->SetFocusAnnot(links[0], 0);
  // The line now runs down the left edge, through the outline and the grips on that side. Grips in
  // another colour would add an entry to the set.
  EXPECT_EQ(colours(links[0], links[0]->GetAnnotRect().left), (std::set<uint32_t>{0x55AAAA}));
  EXPECT_EQ(pHandler->IsCommandEnabled("Link", 8), 1);
  // Command 8 is refused once any selected link is a quadrilateral.
  links[1]->SetQuadPoints({{100, 400}, {300, 400}, {300, 300}, {100, 300}});
  // Adding the quadrilateral to a selection that was accepted a moment ago is enough to switch the
  // command off.
  Doc()->AddSelectedAnnot(links[1]);
  EXPECT_EQ(pHandler->IsCommandEnabled("Link", 8), 0);
}

// The go-to-page dialog belongs to the link but takes the view of whichever document is active.
// When that is another file, the action has to name the file and count the page, because an object
// reference has no meaning outside its own file.
TEST_F(LinkToolsTest, AViewInAnotherDocumentGivesAGoToRWithTheRelativePathAndItsPageNumber) {
  ASSERT_TRUE(OpenLinks());
  // Kept because Doc() follows the active document, which changes below.
  IPDE_PEDocument* pSource = Doc();
  CPDE_CMDlg_GotoPageDlg* pGoto = StartPageViewStep();
  ASSERT_TRUE(pGoto);
  // The user opens another file beside this one and sets its second page.
  ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(WriteFile("target.pdf", FreeTextDoc({}, 0, 3)))));
  // Makes sure that the new file really is active, otherwise the view would be set in the source
  // document.
  ASSERT_NE(Doc(), pSource);
  Frame()->GetActiveView()->GetDocViewImpl()->GotoPage(1);
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  QMetaObject::invokeMethod(pGoto->GetDlgItem(1), "click");
  CPDE_LinkAnnot* pLink = nullptr;
  // The link is looked for through `pSource`, since the target document is the active one now.
  IPDE_PEPage* pPage = pSource->GetPage(0);
  for (int i = 0; pPage && i < pPage->CountAnnots() && !pLink; ++i)
    pLink = AsLinkAnnot(pPage->GetAnnot(i));
  ASSERT_TRUE(pLink);
  CPDF_Dictionary* pAction = pLink->GetLinkAction();
  ASSERT_TRUE(pAction);
  EXPECT_EQ(pAction->GetString("S"), "GoToR");
  CPDF_Dictionary* pFile = pAction->GetDict("F");
  ASSERT_TRUE(pFile);
  // Both files lie in the same directory, so the path relative to the source is the bare file
  // name.
  EXPECT_EQ(pFile->GetString("F"), "target.pdf");
  CPDF_Array* pD = pAction->GetArray("D");
  ASSERT_TRUE(pD);
  // A plain page number counted from 0, in place of the page reference that a "GoTo" holds.
  EXPECT_EQ(pD->GetInteger(0), 1);
}

// Documents opened from files embedded in open documents: the user opens an
// attachment through a GoToE action and links between it and its container.
class EmbeddedLinkTest : public LinkToolsTest {
 protected:
  // Embeds `bytes` into the active document's "EmbeddedFiles" under `name`.
  void Embed(const std::string& name, const std::string& bytes) {
    CPDF_Document* pPDF = Doc()->GetPDFDocument();
    auto* pSpec = new CPDF_Dictionary;
    pSpec->SetAtName("Type", "Filespec");
    pSpec->SetAtString("UF", CFX_WideString::FromUTF8(name));
    // The file specification becomes an indirect object first, as the name tree refers to it by
    // its object number.
    pPDF->AddIndirectObject(pSpec);
    CPDF_FileSpec(pSpec).SetEmbeddedFile(pPDF, reinterpret_cast<const BYTE*>(bytes.data()),
                                         static_cast<DWORD>(bytes.size()));
    CPDF_Dictionary* pRoot = pPDF->GetRoot();
    // The catalog may already have "Names" for other trees, so it is created just when absent.
    // "EmbeddedFiles" under it is set anew by each call, so the document lists the file embedded
    // last.
    if (!pRoot->GetDict("Names"))
      pRoot->SetAt("Names", new CPDF_Dictionary);
    auto* pFiles = new CPDF_Dictionary;
    pFiles->SetAt("Names", new CPDF_Array);
    pRoot->GetDict("Names")->SetAt("EmbeddedFiles", pFiles);
    // Key and value follow each other in the array: the name's bytes, then the reference to the
    // specification.
    pFiles->GetArray("Names")->AddString(CFX_ByteString(name.c_str()));
    pFiles->GetArray("Names")->AddReference(pPDF, pSpec->GetObjNum());
  }
  // Runs a GoToE to the active document's attachment `name` (the user
  // agrees); the document it opened, or null.
  IPDE_PEDocument* OpenAttachment(const std::string& name) {
    // Remembered to tell whether the action opened anything: the attachment becomes the active
    // document when it does.
    IPDE_PEDocument* pBefore = Doc();
    CPDF_Dictionary action;
    action.SetAtName("S", "GoToE");
    auto* pTarget = new CPDF_Dictionary;
    // "R" /C with "N" names a child: the attachment of that name in the current document.
    // `pTarget` belongs to `action` once it is set.
    pTarget->SetAtName("R", "C");
    pTarget->SetAtString("N", CFX_WideString::FromUTF8(name));
    action.SetAt("T", pTarget);
    // The question comes up while the action runs, so the answer is queued first.
    modal_.QueueMessageBoxAnswer(IDYES);
    DocView()->ExecuteAction(CPDF_Action(&action));
    if (Doc() == pBefore)
      return nullptr;
    // The new window gets a size and is rendered to the end, so that its page views can be used
    // right away.
    Frame()->GetActiveView()->GetPreview()->resize(800, 900);
    Frame()->GetActiveView()->GetPreview()->FinishRendering();
    return Doc();
  }
  // A rectangle link dragged on page 1 of the active document, set to page
  // `nPage` of `pTarget`: the link's action.
  CPDF_Dictionary* LinkTo(IPDE_PEDocument* pTarget, int nPage) {
    // The active document is the source. It is remembered, left for the target while the view is
    // set, and made active again before the action is returned.
    IPDE_PEDocument* pSource = Doc();
    CPDE_CMDlg_GotoPageDlg* pGoto = StartPageViewStep();
    EXPECT_TRUE(pGoto);
    if (!pGoto)
      return nullptr;
    // The dialog reads the active document's view, so the target is activated and turned to the
    // page before button 1 is pressed.
    Host()->ActivateDocument(pTarget);
    DocView()->GotoPage(nPage);
    Frame()->GetActiveView()->GetPreview()->FinishRendering();
    QMetaObject::invokeMethod(pGoto->GetDlgItem(1), "click");
    // Callers go on with Doc() and TopUndoText(), which must speak of the source and not of the
    // target.
    Host()->ActivateDocument(pSource);
    IPDE_PEPage* pPage = pSource->GetPage(0);
    CPDE_LinkAnnot* pLink = nullptr;
    // The loop keeps the last link it meets, because a page can hold links from earlier calls.
    for (int i = 0; pPage && i < pPage->CountAnnots(); ++i)
      if (auto* p = AsLinkAnnot(pPage->GetAnnot(i)))
        pLink = p;  // the newest
    return pLink ? pLink->GetLinkAction() : nullptr;
  }
  // Puts the target chain into a short text for comparing: "R=P" for the container, "R=C
  // N=inner.pdf" for a named attachment, with " T" added when the chain goes on. A missing action
  // or target gives an empty text.
  static std::string Target(CPDF_Dictionary* pAction) {
    CPDF_Dictionary* pT = pAction ? pAction->GetDict("T") : nullptr;
    if (!pT)
      return "";
    std::string out = std::string("R=") + pT->GetString("R").c_str();
    if (pT->KeyExist("N"))
      out += " N=" + fvtest::U8(pT->GetUnicodeText("N"));
    if (pT->KeyExist("T"))
      out += " T";
    return out;
  }
  // Closes a document as its window's close does.
  void CloseDocument(IPDE_PEDocument* pDoc) {
    for (CPE_Document* p : Template()->GetDocuments())
      if (p->GetDocumentImpl() == pDoc) {
        p->OnCloseDocument();
        // The loop ends at once after the close, so neither `p` nor the list being walked is used
        // again.
        return;
      }
    ADD_FAILURE() << "not open";
  }
};

// Links an attachment and its container in both directions, saves both, then closes the container.
// The attachment keeps a pointer to its container for as long as that is open, and this pointer
// decides between "GoToE" and "GoToR".
TEST_F(EmbeddedLinkTest, LinksBetweenAnOpenedAttachmentAndItsContainerAreGoToEUntilTheContainerCloses) {
  ASSERT_TRUE(OpenLinks());
  IPDE_PEDocument* pContainer = Doc();
  Embed("inner.pdf", FreeTextDoc({}, 0, 3));
  IPDE_PEDocument* pInner = OpenAttachment("inner.pdf");
  ASSERT_TRUE(pInner);
  // The document object of a document opened from an attachment is the record of where it came
  // from. An ordinary document such as the container has none, as the null check below shows.
  const auto* pOrigin = static_cast<const PDE_EmbeddedOrigin*>(pInner->GetDocumentObject());
  ASSERT_TRUE(pOrigin);
  EXPECT_EQ(pOrigin->pContainer, pContainer);
  EXPECT_EQ(fvtest::U8(pOrigin->fileName), "inner.pdf");
  EXPECT_EQ(pOrigin->bInNameTree, 1);
  EXPECT_EQ(pContainer->GetDocumentObject(), nullptr);

  // From the attachment up to its container: "R" /P; the other way: the
  // container's attachment by name.
  CPDF_Dictionary* pUp = LinkTo(pContainer, 1);
  ASSERT_TRUE(pUp);
  EXPECT_EQ(pUp->GetString("S"), "GoToE");
  EXPECT_EQ(Target(pUp), "R=P");
  EXPECT_TRUE(pUp->GetBoolean("NewWindow"));
  // The container is reached by the relation alone, so no file is named.
  EXPECT_FALSE(pUp->KeyExist("F"));
  ASSERT_TRUE(pUp->GetArray("D"));
  EXPECT_EQ(pUp->GetArray("D")->GetInteger(0), 1);
  EXPECT_EQ(TopUndoText(), "Create Link");

  // The container has to be active for LinkTo to create the link in it.
  Host()->ActivateDocument(pContainer);
  CPDF_Dictionary* pDown = LinkTo(pInner, 2);
  ASSERT_TRUE(pDown);
  EXPECT_EQ(pDown->GetString("S"), "GoToE");
  EXPECT_EQ(Target(pDown), "R=C N=inner.pdf");
  EXPECT_TRUE(pDown->GetBoolean("NewWindow"));
  // Counted from 0, so this is the last of the attachment's three pages.
  EXPECT_EQ(pDown->GetArray("D")->GetInteger(0), 2);

  // Saved, both files are sound and hold their GoToE links.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  fvtest::ScopedTempDir dir;
  for (IPDE_PEDocument* pDoc : {pInner, pContainer}) {
    const std::string path = dir.path() + (pDoc == pInner ? "/inner.pdf" : "/container.pdf");
    // The documents are written straight from their PDF objects, which leaves the open documents
    // and their windows out of it.
    ASSERT_TRUE(CPDF_Creator(pDoc->GetPDFDocument()).Create(path.c_str()));
    const fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
    const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", path});
    EXPECT_NE(json.output.find("\"/S\": \"/GoToE\""), std::string::npos) << path;
  }

  // The container closes first: the attachment no longer points at it, and a
  // new link to another file is a plain GoToR.
  CloseDocument(pContainer);
  ASSERT_FALSE(Host()->IsDocumentOpen(pContainer));
  ASSERT_TRUE(Host()->IsDocumentOpen(pInner));
  // The record has to go with the container, since its pointer would otherwise lead to a closed
  // document.
  EXPECT_EQ(pInner->GetDocumentObject(), nullptr);
  ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(WriteFile("other.pdf", FreeTextDoc({}, 0, 2)))));
  IPDE_PEDocument* pOther = Doc();
  Host()->ActivateDocument(pInner);
  CPDF_Dictionary* pPlain = LinkTo(pOther, 1);
  ASSERT_TRUE(pPlain);
  EXPECT_EQ(pPlain->GetString("S"), "GoToR");
}

// The target chain cannot be written (the chosen document sits in another
// file than the one this attachment came from): no "T", and then no
// "NewWindow" either.
TEST_F(EmbeddedLinkTest, AGoToEWhoseTargetCannotBeWrittenOpensNoNewWindow) {
  ASSERT_TRUE(OpenLinks());
  Embed("inner.pdf", FreeTextDoc({}, 0, 2));
  IPDE_PEDocument* pInner = OpenAttachment("inner.pdf");
  ASSERT_TRUE(pInner);
  ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(WriteFile("second.pdf", FreeTextDoc({}, 0, 2)))));
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  // The second file is active here, so it becomes the container of far.pdf while inner.pdf belongs
  // to the first file.
  Embed("far.pdf", FreeTextDoc({}, 0, 2));
  IPDE_PEDocument* pFar = OpenAttachment("far.pdf");
  ASSERT_TRUE(pFar);
  // far.pdf does have an origin. The missing target below is therefore due to the two containers
  // being different and not to a missing record.
  ASSERT_TRUE(pFar->GetDocumentObject());
  Host()->ActivateDocument(pInner);
  CPDF_Dictionary* pAction = LinkTo(pFar, 0);
  ASSERT_TRUE(pAction);
  // The kind of action stays "GoToE" even when no target chain could be written.
  EXPECT_EQ(pAction->GetString("S"), "GoToE");
  EXPECT_EQ(Target(pAction), "");
  EXPECT_FALSE(pAction->KeyExist("NewWindow"));
}

TEST_F(LinkToolsTest, TheLinkOfARealFileLeadsToItsTarget) {
  const std::string dir = fvtest::CorpusDir();
  // The sample files are optional, so the test is skipped where they are absent.
  if (dir.empty())
    GTEST_SKIP() << "no corpus";
  std::ifstream in(dir + "/pdfjs/extract_link.pdf", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  ASSERT_TRUE(OpenFreeText(bytes));
  Host()->SetCurrentToolByName("Hand", 1);
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  ASSERT_TRUE(links[0]->GetLinkAction());
  const CFX_FloatRect r = links[0]->GetAnnotRect();
  IPDE_PageView* pView = View(0);
  // The middle of the link's rectangle, used for the hit test and for the click.
  const PDE_Point at = DeviceAt(pView, (r.left + r.right) / 2, (r.bottom + r.top) / 2);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  EXPECT_EQ(pHandler->HitTest(pView, links[0], at), 1);
  // Under the hand tool the press arms the link and the release follows it.
  pHandler->OnLButtonDown(pView, links[0], 0, at);
  pHandler->OnLButtonUp(pView, links[0], 0, at);
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  IPDE_PageView* pCurrent = DocView()->GetCurrentPageView();
  ASSERT_TRUE(pCurrent);
  // Counted from 0: the click led from the first page to page 2.
  EXPECT_EQ(pCurrent->GetPage()->GetPageIndex(), 1);
}

// "/AA" holds actions that run on events of the page. Its web address must ask just as a click
// would, once per closing.
TEST_F(LinkToolsTest, PageCloseActionsAskFirstAndCopiedLinksPasteAsOneStep) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 200 540] /Border [0 0 1] "
                         "/QuadPoints [100 540 200 540 200 500 100 500] /Dest [3 0 R /Fit] "
                         "/AA << /PC << /S /URI /URI (https://example.org/closed) >> >> >>"}));
  Host()->SetCurrentToolByName("Hand", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  std::vector<std::vector<std::string>> started;
  LaunchRecorder recorder(started);
  // Only "PC" is there: opening runs nothing, closing asks first.
  pHandler->OnPageOpen(View(0), links[0]);
  // No answer was queued for the opening, and nothing was started by it.
  EXPECT_TRUE(started.empty());
  modal_.QueueMessageBoxAnswer(IDNO);
  pHandler->OnPageClose(View(0), links[0]);
  EXPECT_TRUE(started.empty());
  modal_.QueueMessageBoxAnswer(IDYES);
  pHandler->OnPageClose(View(0), links[0]);
  // The refused closing left no entry, so the one start belongs to the allowed closing.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].back(), "https://example.org/closed");

  // Copied and pasted elsewhere: the quadrilateral keeps its shape.
  std::unique_ptr<CXML_Element> pRecord(pHandler->CopyAnnot(links[0]));
  // The record is owned by the test through the unique pointer and has to last until PasteAnnot
  // has returned.
  ASSERT_TRUE(pRecord);
  // The target box is 100 x 40, the same size as the copied link, so the pasted shape should not
  // be scaled.
  CReader_Annot* pPasted = pHandler->PasteAnnot(pRecord.get(), Page(0), CFX_FloatRect(300, 200, 400, 240));
  CPDE_LinkAnnot* pCopy = AsLinkAnnot(pPasted);
  ASSERT_TRUE(pCopy);
  std::vector<CFX_PointF> before, after;
  links[0]->GetQuadPoints(before);
  pCopy->GetQuadPoints(after);
  ASSERT_EQ(after.size(), 4u);
  // Corner 0 to corner 1 gives the width of 100, and corner 2 to corner 0 gives the height of 40.
  // Comparing differences leaves the new position out.
  EXPECT_NEAR(after[1].x - after[0].x, before[1].x - before[0].x, 0.01);
  EXPECT_NEAR(after[0].y - after[2].y, before[0].y - before[2].y, 0.01);
  EXPECT_GT(after[0].x, 250);
  // The destination is copied along with the shape.
  EXPECT_TRUE(pCopy->GetDest());
  EXPECT_EQ(PageLinks().size(), 2u);
  Undo()->Undo(Doc());
  EXPECT_EQ(PageLinks().size(), 1u);
}

// Going back from the second step leads to the first: cancelling the go-to-page dialog shows
// Create Link again for the same waiting link, and cancelling that removes it without an undo
// step.
TEST_F(LinkToolsTest, ACancelledPageViewStepShowsCreateLinkAgainWhoseCancelDeletesTheLink) {
  ASSERT_TRUE(OpenLinks());
  CPDE_CMDlg_GotoPageDlg* pGoto = StartPageViewStep();
  ASSERT_TRUE(pGoto);
  // The link is on the page while its target is still open, so there is something for the final
  // cancel to take away.
  ASSERT_EQ(PageLinks().size(), 1u);
  std::string caption;
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        caption = pDialog->windowTitle().toStdString();
        Click(pDialog, 6707);
      },
      [&] { QMetaObject::invokeMethod(pGoto->GetDlgItem(2), "click"); }));
  EXPECT_EQ(caption, "Create Link");
  EXPECT_TRUE(PageLinks().empty());
  EXPECT_FALSE(Undo()->CanUndo(Doc()));
}

// A web address in the page's text can be clicked without an annotation. Where a link annotation
// covers it, the annotation has to win the hit test.
TEST_F(LinkToolsTest, ALinkOverAPlainTextWebAddressTakesTheClickBeforeTheTextLink) {
  // The first address starts at (72, 700) and the second 100 units lower. The annotation spans y
  // 690 to 720 and so covers the first one alone.
  const std::string content =
      "BT /F1 12 Tf 72 700 Td (https://example.org/under) Tj 0 -100 Td (https://example.org/bare) Tj ET\n";
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R] >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Annot /Subtype /Link /Rect [60 690 300 720] /Border [0 0 0] "
      "/A << /S /URI /URI (https://example.org/annot) >> >>",
  });
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  ASSERT_TRUE(OpenFreeText(bytes));
  Host()->SetCurrentToolByName("Hand", 1);
  IPDE_Tool* pTool = Host()->GetCurrentTool();
  ASSERT_TRUE(pTool);
  IReader_MousePtHandler* pMouse = pTool->GetMousePtHandlerMgr();
  ASSERT_TRUE(pMouse);
  IPDE_PageView* pView = View(0);
  // The point lies on the first line of text and inside the link's rectangle.
  const PDE_Point over = DeviceAt(pView, 120, 704);
  CDataType* pHit = pMouse->HitTest(pView, over.x, over.y);
  ASSERT_TRUE(pHit);
  EXPECT_NE(pHit->GetDataType(), "TextLink");
  EXPECT_TRUE(AsLinkAnnot(dynamic_cast<CReader_Annot*>(pHit)));
  // The bare address below is the text link's.
  const PDE_Point bare = DeviceAt(pView, 120, 604);
  CDataType* pBare = pMouse->HitTest(pView, bare.x, bare.y);
  // No hit at all is accepted here as well. What matters is that the link annotation does not
  // reach beyond its rectangle.
  if (pBare) {
    EXPECT_FALSE(AsLinkAnnot(dynamic_cast<CReader_Annot*>(pBare)));
  }
}

TEST_F(LinkToolsTest, ANewLinkTurnsWithItsPageAndTheViewAndShiftMakesItSquare) {
  // OpenLinks makes unrotated pages, so its preparations are repeated here around a document with
  // a rotation.
  without_.insert("Link");
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({}, 90, 2)));
  if (IReader_RegistryManager* pRegistry = Host()->GetRegistryManager())
    pRegistry->DeleteSection(kSection);
  // Page 2 has "Rotate" 90; the view turns a quarter more.
  Frame()->GetActiveView()->GetPreview()->RotateClockwise();
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  // The view's rotation is counted in quarter turns.
  ASSERT_EQ(DocView()->GetRotation(), 1);
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  // Confirms the page view choice, which leaves the new link on the page.
  auto keep = [&](QWidget* pDialog) {
    Check(pDialog, 6701);
    Click(pDialog, 6706);
  };
  EXPECT_TRUE(WithModal(keep, [&] { Drag(100, 300, 200, 400, 0, 1); }));
  std::vector<CPDE_LinkAnnot*> links = PageLinks(1);
  ASSERT_EQ(links.size(), 1u);
  // 90 from the page and 90 from one turn of the view.
  EXPECT_EQ(links[0]->GetAnnotDict()->GetInteger("Rotate"), 180);
  // Shift: the smaller extent wins, from the start point, in either direction.
  IPDE_PageView* pView = View(0);
  const PDE_Point start = DeviceAt(pView, 300, 400);
  CPDE_LinkAnnotRectToolHandler* pTool = Links()->GetRectTool();
  EXPECT_TRUE(WithModal(keep, [&] {
    pTool->OnLButtonDown(pView, MK_SHIFT, start);
    // The pointer goes 80 left and 30 down. The smaller extent of 30 becomes the side, and the
    // square lies left of and below the start: x - 30 to x and y to y + 30.
    pTool->OnMouseMove(pView, MK_SHIFT, PDE_Point{start.x - 80, start.y + 30});
    const FX_RECT dragged = pTool->GetDragRect();
    // Checked between move and release, because the release opens the dialog and ends the drag.
    EXPECT_EQ(dragged, FX_RECT(start.x - 30, start.y, start.x, start.y + 30));
    pTool->OnLButtonUp(pView, MK_SHIFT, PDE_Point{start.x - 80, start.y + 30});
  }));
  links = PageLinks(0);
  ASSERT_EQ(links.size(), 1u);
  const CFX_FloatRect r = links[0]->GetAnnotRect();
  EXPECT_NEAR(r.Width(), r.Height(), 0.5f);
  // 30 pixels are 22.5 points at 96 dpi. The lower limit keeps an empty rectangle from passing as
  // a square.
  EXPECT_GT(r.Width(), 20);
}

// A selection with fixed keys.
class KeySource : public IRP_PropertySource {
 public:
  explicit KeySource(std::vector<CFX_ByteString> keys) : keys_(std::move(keys)) {}
  // Replaces the caller's list and returns the number of keys.
  int GetAll(std::vector<CFX_ByteString>& keys) override {
    keys = keys_;
    return static_cast<int>(keys.size());
  }

 private:
  std::vector<CFX_ByteString> keys_;
};

TEST_F(LinkToolsTest, TheLinkPageOfThePropertiesBoxAppliesToLinksOnly) {
  ASSERT_TRUE(OpenLinks());
  CPDE_LinkAnnotDlgAppearance* pPage = Links()->GetAppearancePage();
  ASSERT_TRUE(pPage);
  CFX_WideString caption;
  pPage->GetCaption(caption);
  EXPECT_EQ(caption, CFX_WideString(u"Link Apperance"));
  struct Case {
    int kind;
    std::vector<CFX_ByteString> keys;
    // For kind 0 the page applies when nothing but links is selected, and an empty selection
    // counts as such. One other annotation among them is enough to refuse it, and kind 1 is
    // refused even for links alone.
    int applies;
  } cases[] = {{0, {"Link"}, 1}, {0, {}, 1}, {0, {"Link", "Square"}, 0}, {1, {"Link"}, 0}};
  for (const Case& c : cases) {
    KeySource source(c.keys);
    EXPECT_EQ(pPage->IsApplicable(c.kind, &source), c.applies) << c.kind << " " << c.keys.size();
  }
  // Without a parent window no page is made, and the result is 0.
  EXPECT_EQ(pPage->CreatePage(nullptr), 0);
}

TEST_F(LinkToolsTest, AQuadrilateralCornerDragStopsAtThePageEdgeAndUndoesExactly) {
  // Corner P0 has fractions on purpose. A corner rebuilt from whole pixels would miss 110.25 and
  // 590.5, and the exact comparison after undo would fail.
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 1] "
                         "/QuadPoints [110.25 590.5 290 600 300 500 100 510] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDE_LinkAnnot* pLink = links[0];
  IPDE_PageView* pView = View(0);
  std::vector<CFX_PointF> before;
  pLink->GetQuadPoints(before);
  // Corner P0 is taken within 9 pixels, the body beyond.
  const PDE_Point p0 = DeviceAt(pView, 110.25f, 590.5f);
  // Grip 3 is this corner and 1 is the body of the link.
  EXPECT_EQ(pHandler->HitTestGrip(pView, pLink, PDE_Point{p0.x + 8, p0.y}), 3);
  EXPECT_EQ(pHandler->HitTestGrip(pView, pLink, PDE_Point{p0.x + 10, p0.y}), 1);
  // Dragged far past the page's top-left, the corner stops at the corner of
  // the page.
  pHandler->GetDesigner()->OnLButtonDown(pView, pLink, 0, p0);
  const PDE_Point far{p0.x - 5000, p0.y - 5000};
  pHandler->OnResizing(pView, pLink, 3, p0, p0, far, 1);
  pHandler->OnEndResize(pView, pLink, 3, p0, far);
  std::vector<CFX_PointF> after;
  pLink->GetQuadPoints(after);
  ASSERT_EQ(after.size(), 4u);
  // The page's top-left corner is (0, 800) in page units, so the corner was held at the edge in
  // both directions.
  EXPECT_NEAR(after[0].x, 0, 1);
  EXPECT_NEAR(after[0].y, 800, 1);
  // The opposite corner has not moved at all, not even by rounding.
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(TopUndoText(), "Change Link");
  Undo()->Undo(Doc());
  std::vector<CFX_PointF> undone;
  pLink->GetQuadPoints(undone);
  EXPECT_EQ(undone, before);
}

TEST_F(LinkToolsTest, SeveralLinksArrangedTogetherAreOneUndoStep) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 600 200 650] /Border [0 0 1] >>",
                         "<< /Type /Annot /Subtype /Link /Rect [250 680 300 700] /Border [0 0 1] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 2u);
  for (CPDE_LinkAnnot* p : links)
    Doc()->AddSelectedAnnot(p);
  // One of the selected links also has the focus, as when a user picks several and arranges them.
  Doc()->SetFocusAnnot(links[0], 0);
  auto* pBase = dynamic_cast<CPDE_AnnotModule*>(GetBaseAnnot(Host()));
  ASSERT_TRUE(pBase && pBase->GetHandlerMgr());
  const int steps = UndoSteps();
  pBase->GetHandlerMgr()->OnCenterObjects(2);  // both ways, on the page
  // Two links changed, yet the undo list grew by one. A step for each link would leave the page
  // half restored after a single undo.
  EXPECT_EQ(UndoSteps(), steps + 1);
  const CFX_FloatRect a = links[0]->GetAnnotRect();
  const CFX_FloatRect b = links[1]->GetAnnotRect();
  EXPECT_NE(a, CFX_FloatRect(100, 600, 200, 650));
  // The left edges were 250 - 100 = 150 apart and still are, so the links were centred as a group
  // and not one by one.
  EXPECT_NEAR(b.left - a.left, 150, 1);  // moved together
  Undo()->Undo(Doc());
  EXPECT_EQ(links[0]->GetAnnotRect(), CFX_FloatRect(100, 600, 200, 650));
  EXPECT_EQ(links[1]->GetAnnotRect(), CFX_FloatRect(250, 680, 300, 700));
}

TEST_F(LinkToolsTest, CursorsShowTheHandTheGripsAndTheCornersOfTheFocusedLink) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 1] "
                         "/QuadPoints [100 600 300 600 300 500 100 500] /Dest [3 0 R /Fit] >>",
                         "<< /Type /Annot /Subtype /Link /Rect [100 300 300 400] /Border [0 0 1] >>"}));
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 2u);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  IPDE_Annot* pBase = GetBaseAnnot(Host());
  IPDE_PageView* pView = View(0);
  HWND hWnd = pView->GetWindowHandle();
  ASSERT_TRUE(hWnd);
  auto cursor = [&] { return platform::GetWindowResourceCursor(hWnd); };
  // The checks below tell the states apart by these cursors, which would prove nothing if two of
  // them were the same.
  ASSERT_NE(pBase->GetCursor(1), pBase->GetCursor(4));
  ASSERT_NE(pBase->GetCursor(0), pBase->GetCursor(1));
  // The hand tool shows the pointing hand over a link.
  Host()->SetCurrentToolByName("Hand", 1);
  pHandler->OnMouseMove(pView, links[1], 0, DeviceAt(pView, 200, 350));
  EXPECT_EQ(cursor(), pBase->GetCursor(0));
  // Design mode: over the focused quadrilateral 10 pixels from a corner the
  // move cursor, farther the arrow; a press 10 pixels away takes no corner.
  Host()->SetCurrentToolByName("Annot", 1);
  Doc()->AddSelectedAnnot(links[0]);
  Doc()->SetFocusAnnot(links[0], 0);
  const PDE_Point corner = DeviceAt(pView, 100, 600);
  // Moving over the link reacts farther out than pressing it: at 10 pixels the cursor already
  // changes, while the press at 10 pixels further down takes no corner and the one at 8 does.
  pHandler->OnMouseMove(pView, links[0], 0, PDE_Point{corner.x + 10, corner.y + 10});
  EXPECT_EQ(cursor(), pBase->GetCursor(4));
  pHandler->OnMouseMove(pView, links[0], 0, PDE_Point{corner.x + 20, corner.y + 20});
  EXPECT_EQ(cursor(), pBase->GetCursor(1));
  pHandler->OnLButtonDown(pView, links[0], 0, PDE_Point{corner.x + 10, corner.y + 10});
  EXPECT_EQ(cursor(), pBase->GetCursor(1));
  pHandler->OnLButtonDown(pView, links[0], 0, PDE_Point{corner.x + 8, corner.y + 8});
  EXPECT_EQ(cursor(), pBase->GetCursor(4));
  // The focused rectangle link: its top-left grip gives the diagonal cursor.
  Doc()->ClearSelectedAnnots();
  Doc()->AddSelectedAnnot(links[1]);
  Doc()->SetFocusAnnot(links[1], 0);
  // The page point (100, 400) is the top-left corner of the rectangle link, which is grip 2.
  pHandler->OnMouseMove(pView, links[1], 0, DeviceAt(pView, 100, 400));
  EXPECT_EQ(cursor(), pBase->GetCursor(CPDE_LinkAnnotDesigner::CursorOfGrip(2)));
}

// A double click gives a link of a fixed size without dragging. Near the right edge there is no
// room for it, so it has to be moved inwards.
TEST_F(LinkToolsTest, ADoubleClickNearTheEdgeMakesADefaultSizeLinkInsideTheVisiblePage) {
  ASSERT_TRUE(OpenLinks());
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  IPDE_PageView* pView = View(0);
  CFX_FloatRect visible;
  pView->GetVisiblePageRect(visible);
  FX_RECT area;
  pView->PageRectToDevice(visible.left, visible.right, visible.bottom, visible.top, area);
  area.Normalize();
  // 20 pixels from the right edge, where a link 100 pixels wide would reach 80 pixels beyond it.
  const PDE_Point at{area.right - 20, area.top + 100};
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        Check(pDialog, 6701);
        Click(pDialog, 6706);
      },
      [&] { Links()->GetRectTool()->OnLButtonDblClk(pView, 0, at); }));
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  const CFX_FloatRect r = links[0]->GetAnnotRect();
  FX_RECT device;
  // The result is measured in device pixels, since the default size of 100 x 30 is meant in
  // pixels.
  pView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
  device.Normalize();
  EXPECT_NEAR(device.Width(), 100, 1);
  EXPECT_NEAR(device.Height(), 30, 1);
  // The link was moved left until its right edge met the page's. Its height on the page did not
  // change, as the next check shows.
  EXPECT_NEAR(device.right, area.right, 1);
  EXPECT_NEAR(device.top, at.y, 1);
}

TEST_F(LinkToolsTest, AWebLinkGetsItsAddressAndIsOneCreateLinkStep) {
  ASSERT_TRUE(OpenLinks());
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        // As with the named position, the timer for the second dialog is armed before the click
        // that opens it, because that click returns after the dialog has closed.
        Check(pDialog, 6704);
        // The address dialog opens over it.
        QTimer::singleShot(30, [] {
          QWidget* pUrl = QApplication::activeModalWidget();
          auto* pBox = pUrl ? pUrl->findChild<QComboBox*>() : nullptr;
          if (!pBox)
            return;
          // The spaces around the address are on purpose; the address stored in the action has
          // none.
          pBox->setEditText(QStringLiteral(" https://example.org/made "));
          if (auto* pDlg = dynamic_cast<platform::CDialog*>(pUrl))
            pDlg->OnOK();
        });
        Click(pDialog, 6706);
      },
      [&] { Drag(100, 500, 300, 540); }));
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDF_Dictionary* pAction = links[0]->GetLinkAction();
  ASSERT_TRUE(pAction);
  EXPECT_EQ(pAction->GetString("S"), "URI");
  EXPECT_EQ(pAction->GetString("URI"), "https://example.org/made");
  EXPECT_EQ(TopUndoText(), "Create Link");
  // The web choice 6704 is remembered as 3, counted from 6701.
  EXPECT_EQ(Host()->GetRegistryManager()->GetInt(kSection, u"Action", -1), 3);
}

// This document has no name tree, so the named position choice fails with a message. The dialog
// must survive that and accept another choice, which then completes the same link.
TEST_F(LinkToolsTest, WithoutNamedPositionsCreateLinkSaysSoAndStaysThenAFileIsLaunched) {
  ASSERT_TRUE(OpenLinks());
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  // Counted beforehand, so that the check below sees the messages of this test's own action.
  const size_t messages = modal_.MessageBoxCalls().size();
  bool stayed = false;
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        Check(pDialog, 6702);
        Click(pDialog, 6706);
        // Read after Click has returned, when the message box is gone. The dialog has to be the
        // active modal window again and not merely exist.
        stayed = pDialog->isVisible() && QApplication::activeModalWidget() == pDialog;
        // The disabled file choice still works when checked (a stored
        // "Action" 2 does that).
        Check(pDialog, 6703);
        // The file chooser opens inside the next click, so its answer is queued first.
        modal_.QueueOpenFiles({u"/tmp/linked/notes.txt"});
        Click(pDialog, 6706);
      },
      [&] { Drag(100, 500, 300, 540); }));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), messages + 1);
  EXPECT_EQ(fvtest::U8(modal_.MessageBoxCalls().back().caption), "Error");
  EXPECT_NE(fvtest::U8(modal_.MessageBoxCalls().back().text).find("No named position find!"), std::string::npos);
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDF_Dictionary* pAction = links[0]->GetLinkAction();
  ASSERT_TRUE(pAction);
  EXPECT_EQ(pAction->GetString("S"), "Launch");
  EXPECT_TRUE(pAction->KeyExist("F"));
  // The failed attempt in between left no step of its own on top of the creation.
  EXPECT_EQ(TopUndoText(), "Create Link");
}

// Keys held while it lives (a Qt::KeyboardModifiers value).
class HeldKeys {
 public:
  // The value is copied into the source. The destructor sets an empty source and does not restore
  // an earlier one, so two of these must not overlap; the tests put them in separate blocks.
  explicit HeldKeys(int modifiers) { platform::SetModifierSource([modifiers] { return modifiers; }); }
  ~HeldKeys() { platform::SetModifierSource({}); }
};

TEST_F(LinkToolsTest, ShiftResizesASquareAndALinkWithoutHeightByThePlainRule) {
  // 75 x 37.5 points are 100 x 50 pixels at 96 dpi. The second link has a height of 0.
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 175 537.5] /Border [0 0 1] >>",
                         "<< /Type /Annot /Subtype /Link /Rect [100 300 200 300] /Border [0 0 1] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 2u);
  IPDE_PageView* pView = View(0);
  // The resize calls carry no key flags, so Shift has to come from the modifier source for the
  // whole test.
  HeldKeys shift(Qt::ShiftModifier);
  // 100 x 50 pixels at 100 %: the bottom-right grip to 80 x 40 gives 80 x 80.
  auto resize = [&](CPDE_LinkAnnot* pLink, const PDE_Point& grip, const PDE_Point& to) {
    // The order of a real drag: the press, a step, the end. The end gets the same pointer position
    // as the step.
    pHandler->GetDesigner()->OnLButtonDown(pView, pLink, 0, grip);
    pHandler->OnResizing(pView, pLink, 6, grip, grip, to, 1);
    pHandler->OnEndResize(pView, pLink, 6, grip, to);
  };
  const PDE_Point topLeft = DeviceAt(pView, 100, 537.5f);
  const PDE_Point corner = DeviceAt(pView, 175, 500);
  // The pixel figures below assume this scale, so it is checked before they are used.
  ASSERT_NEAR(corner.x - topLeft.x, 100, 1);
  resize(links[0], corner, PDE_Point{topLeft.x + 80, topLeft.y + 40});
  CFX_FloatRect r = links[0]->GetAnnotRect();
  EXPECT_NEAR(r.Width(), r.Height(), 1);
  EXPECT_NEAR(r.Width(), 60, 1);  // 80 pixels in points
  // Without height the ratio is not kept: the grip goes where it is taken.
  const PDE_Point flat = DeviceAt(pView, 200, 300);
  resize(links[1], flat, PDE_Point{flat.x + 40, flat.y + 20});
  r = links[1]->GetAnnotRect();
  // A proportion taken from a height of 0 would mean dividing by zero, and the result would not be
  // finite.
  EXPECT_TRUE(std::isfinite(r.Width()) && std::isfinite(r.Height()));
  EXPECT_NEAR(r.Width(), 130, 1);  // 100 points and 40 pixels
  // 20 pixels are 15 points, so the flat link gains a height from the drag.
  EXPECT_NEAR(r.Height(), 15, 1);
}

TEST_F(LinkToolsTest, CtrlZWithALinkToolUndoesAndCtrlShiftZRedoes) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 600 200 650] /Border [0 0 1] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  // Leaves one step on the undo list, from (100, 600) to (110, 500), for the shortcuts to act on.
  Links()->GetHandler()->MoveLink(links[0], CFX_FloatRect(110, 500, 210, 550), u"Move Link");
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  CPDE_LinkAnnotRectToolHandler* pTool = Links()->GetRectTool();
  {
    HeldKeys keys(Qt::ControlModifier | Qt::AltModifier);
    // 26 is the control character that Ctrl+Z produces. With Alt held as well it is not the
    // shortcut: the handler returns 0 and the link stays where it is.
    EXPECT_EQ(pTool->OnChar(26, 0), 0);
    EXPECT_EQ(links[0]->GetAnnotRect(), CFX_FloatRect(110, 500, 210, 550));
  }
  {
    HeldKeys keys(Qt::ControlModifier);
    EXPECT_EQ(pTool->OnChar(26, 0), 1);
    EXPECT_EQ(links[0]->GetAnnotRect(), CFX_FloatRect(100, 600, 200, 650));
  }
  {
    HeldKeys keys(Qt::ControlModifier | Qt::ShiftModifier);
    // The quadrilateral tool answers the same character, so undo through one tool can be redone
    // through the other.
    EXPECT_EQ(Links()->GetQuadTool()->OnChar(26, 0), 1);
    EXPECT_EQ(links[0]->GetAnnotRect(), CFX_FloatRect(110, 500, 210, 550));
  }
}

// Covers the designer's record of a move from its first step to the end, then the move's undo, and
// last the placing of the link at a rectangle given in page units.
TEST_F(LinkToolsTest, AQuadrilateralLinkDraggedShowsItsOwnOutlineAndMovesAllCorners) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 1] "
                         "/QuadPoints [100 600 300 580 300 500 120 500] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnotHandler* pHandler = Links()->GetHandler();
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDE_LinkAnnot* pLink = links[0];
  IPDE_PageView* pView = View(0);
  std::vector<CFX_PointF> before;
  pLink->GetQuadPoints(before);
  FX_RECT start;
  pHandler->GetViewBBox(start, pView, pLink);
  // The manager draws no frame for it: the link shows its own outline.
  EXPECT_EQ(pHandler->DrawDragFrame(pView, pLink, start, start, 1), 1);
  FX_RECT moved = start;
  moved.Offset(40, 20);
  // The drag lives on the link's engine annotation, under the designer.
  CPDE_LinkAnnotDesigner* pDesigner = pHandler->GetDesigner();
  EXPECT_EQ(pDesigner->GetDragRecord(pLink), nullptr);
  // A step that does not claim to be the first is refused while there is no record. The next call
  // passes 1 as its last argument and creates the record.
  EXPECT_EQ(pHandler->OnMoving(pView, pLink, start, moved, 0), 0);
  EXPECT_EQ(pHandler->OnMoving(pView, pLink, start, start, 1), 1);
  CPDE_LinkAnnotDesigner::DragRecord* pRecord = pDesigner->GetDragRecord(pLink);
  ASSERT_NE(pRecord, nullptr);
  // The record hangs on the engine annotation with the designer's address as its key, and
  // GetDragRecord finds it there.
  EXPECT_EQ(pLink->GetPDFAnnot()->GetPrivateData(pDesigner), pRecord);
  EXPECT_EQ(pRecord->pAnnot, pLink);
  EXPECT_EQ(pRecord->startRect, start);
  EXPECT_EQ(pHandler->OnMoving(pView, pLink, start, moved, 0), 1);
  // The start rectangle stays as it was, while this one follows the pointer from step to step.
  EXPECT_EQ(pDesigner->GetDragRecord(pLink)->lastRect, moved);
  pHandler->OnEndMove(pView, pLink, start, moved);
  std::vector<CFX_PointF> after;
  pLink->GetQuadPoints(after);
  ASSERT_EQ(after.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // 40 pixels x 0.75 = 30 points to the right, and 20 pixels down are -15 because y grows
    // upwards on the page. The four corners share one offset, so the shape is kept.
    EXPECT_NEAR(after[i].x - before[i].x, 30, 0.01) << i;   // 40 pixels
    EXPECT_NEAR(after[i].y - before[i].y, -15, 0.01) << i;  // 20 pixels down
  }
  EXPECT_EQ(TopUndoText(), "Move Link");
  Undo()->Undo(Doc());
  after.clear();
  pLink->GetQuadPoints(after);
  EXPECT_EQ(after, before);

  // Placed at a page rectangle by the manager, the corners follow the
  // rectangle's left and top edges, whatever its height.
  const CFX_FloatRect box = pLink->GetAnnotRect();
  // The rectangle is 10 further right and reaches 30 lower, with the same top. Had the corners
  // been fitted into it, their heights would change; they move by (10, 0) instead.
  pHandler->OnEndMoveToPage(pView, pLink, CFX_FloatRect(box.left + 10, box.bottom - 30, box.right + 10, box.top), 14);
  after.clear();
  pLink->GetQuadPoints(after);
  ASSERT_EQ(after.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x - before[i].x, 10, 0.01) << i;
    EXPECT_NEAR(after[i].y, before[i].y, 0.01) << i;
  }
}

// Dragged with the mouse, a quadrilateral link is outlined where it goes,
// also in a later drag that takes it in only after the first step (a
// Ctrl-press on it when it is not selected): that outline follows the
// pointer, not the start of the earlier drag.
TEST_F(LinkToolsTest, AQuadrilateralLinkDraggedAgainIsOutlinedWhereItGoes) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 500 300 600] /Border [0 0 1] "
                         "/QuadPoints [100 600 300 580 300 500 120 500] >>"}));
  Host()->SetCurrentToolByName("Annot", 1);
  CPDE_LinkAnnot* pLink = PageLinks()[0];
  IPDE_PageView* pView = View(0);
  auto* pBase = dynamic_cast<CPDE_AnnotModule*>(GetBaseAnnot(Host()));
  ASSERT_TRUE(pBase && pBase->GetHandlerMgr());
  // The outline shown during a drag is read from the manager's mark, so it can be tested without
  // looking at pixels.
  const CPDE_AnnotDragMark* pMark = pBase->GetHandlerMgr()->GetDragMark();
  QWidget* pWindow = Frame()->GetActiveView()->GetPreview();
  // The move is sent with the left button marked as held, so that the window takes it as part of a
  // drag.
  auto move = [&](const PDE_Point& p, Qt::KeyboardModifiers mods) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p.x, p.y), pWindow->mapToGlobal(QPointF(p.x, p.y)), Qt::NoButton,
                  Qt::LeftButton, mods);
    QApplication::sendEvent(pWindow, &e);
  };
  // The device box of the link's corners, moved.
  auto corners = [&](int dx, int dy) {
    std::vector<CFX_PointF> points;
    pLink->GetQuadPoints(points);
    CFX_FloatRect box;
    for (size_t i = 0; i < points.size(); ++i) {
      int x = 0, y = 0;
      pView->PagePointToDevice(points[i].x, points[i].y, x, y);
      const CFX_FloatRect at(x + dx, y + dy, x + dx, y + dy);
      // The first corner starts the box. Joining it to the empty rectangle would take in the point
      // (0, 0).
      if (i == 0)
        box = at;
      else
        box.Union(at);
    }
    return box;
  };
  auto expectOutline = [&](const CFX_FloatRect& want) {
    const CFX_FloatRect got = pMark->GetOutline().GetBoundingBox();
    EXPECT_NEAR(got.left, want.left, 2);
    EXPECT_NEAR(got.right, want.right, 2);
    EXPECT_NEAR(got.bottom, want.bottom, 2);
    EXPECT_NEAR(got.top, want.top, 2);
  };

  const PDE_Point press = DeviceAt(pView, 200, 550);
  QTest::mousePress(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(press.x, press.y));
  move(PDE_Point{press.x + 20, press.y + 10}, Qt::NoModifier);
  // The first step gets the drag going and the second moves it on. The outline is expected at the
  // total offset from the press.
  move(PDE_Point{press.x + 40, press.y + 20}, Qt::NoModifier);
  {
    SCOPED_TRACE("first drag");
    // The link itself has not moved yet while the button is down, so the expected box is its
    // present corners plus the offset.
    expectOutline(corners(40, 20));
  }
  QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::NoModifier, QPoint(press.x + 40, press.y + 20), 20);
  EXPECT_EQ(TopUndoText(), "Move Link");

  // With the selection empty, the Ctrl-press comes upon a link that is not selected, which is the
  // late start this test is about.
  Doc()->ClearSelectedAnnots();
  // The first drag has moved the link, so the same spot on it now lies 40 right and 20 down.
  const PDE_Point again{press.x + 40, press.y + 20};
  QTest::mousePress(pWindow, Qt::LeftButton, Qt::ControlModifier, QPoint(again.x, again.y));
  move(PDE_Point{again.x + 10, again.y}, Qt::ControlModifier);
  move(PDE_Point{again.x + 30, again.y}, Qt::ControlModifier);
  SCOPED_TRACE("Ctrl-drag");
  // The earlier drag has ended, so the corners are read at their new place and 30 pixels added. An
  // outline built on the old drag's start would be off by its 40 and 20.
  expectOutline(corners(30, 0));
  QTest::mouseRelease(pWindow, Qt::LeftButton, Qt::ControlModifier, QPoint(again.x + 30, again.y), 20);
}

TEST_F(LinkToolsTest, TheQuadrilateralToolPaintsItsRubberBandOverThePage) {
  ASSERT_TRUE(OpenLinks());
  Host()->SetCurrentToolByName("Quadrilateral Link Tool", 1);
  CPDE_LinkAnnotQuadToolHandler* pTool = Links()->GetQuadTool();
  IPDE_PageView* pView = View(0);
  const PDE_Point a = DeviceAt(pView, 100, 500);
  const PDE_Point b{a.x + 100, a.y};
  pTool->OnLButtonDown(pView, 0, a);
  pTool->OnLButtonUp(pView, 0, a);
  // One corner is fixed and the pointer is 100 pixels to its right, so the band is a horizontal
  // line.
  pTool->OnMouseMove(pView, 0, b);
  CFX_DIBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(1200, 1200, FXDIB_Rgb32));
  bitmap.Clear(0xFFFFFFFF);
  CFX_RenderDevice device;
  device.Attach(&bitmap);
  pTool->OnDraw(pView, &device, nullptr);
  device.Detach();
  // The band from the corner to the pointer inverts white to black.
  EXPECT_EQ(bitmap.GetPixel(a.x + 50, a.y) & 0xFFFFFF, 0u);
  // 5 pixels below the line the page is untouched: the band is a thin line and not an area.
  EXPECT_EQ(bitmap.GetPixel(a.x + 50, a.y + 5) & 0xFFFFFF, 0xFFFFFFu);
  // Another page view gets nothing.
  bitmap.Clear(0xFFFFFFFF);
  device.Attach(&bitmap);
  // The figure belongs to the view where its corner was clicked, so painting for the second page
  // has to leave the bitmap white.
  pTool->OnDraw(View(1), &device, nullptr);
  device.Detach();
  EXPECT_EQ(bitmap.GetPixel(a.x + 50, a.y) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(LinkToolsTest, UndoingACreationWhoseLinkLeftThePageDoesNothing) {
  ASSERT_TRUE(OpenLinks({"<< /Type /Annot /Subtype /Link /Rect [100 600 200 650] /Border [0 0 1] >>"}));
  std::vector<CPDE_LinkAnnot*> links = PageLinks();
  ASSERT_EQ(links.size(), 1u);
  CPDF_Dictionary* pDict = links[0]->GetAnnotDict();
  // The item is made by hand and kept off the undo list, so its steps can be called directly.
  // Release at the end gives it up.
  auto* pItem = new CPDE_LinkAnnotUndoCreate(Page(0), pDict, 0);
  // The link goes to page 2 before the creation is undone.
  ASSERT_TRUE(Page(0)->MoveAnnotToPage(Page(1), links[0]));
  // The item remembers page 1 and the dictionary. The dictionary is no longer on that page, so
  // there is nothing for it to take away.
  pItem->Undo();
  EXPECT_TRUE(Page(1)->GetAnnotByDict(pDict));
  EXPECT_FALSE(Page(0)->GetAnnotByDict(pDict));
  // Redo does not put a second copy anywhere while it lives on page 2.
  pItem->Redo();
  // Counted over both pages, so a copy on either of them would show.
  EXPECT_EQ(PageLinks(0).size() + PageLinks(1).size(), 1u);
  pItem->Release();
}

// The page's "Rotate" as written plus the view's quarter turns, never
// reduced: a page written -90 or 450 keeps that value in the sum.
class LinkRotateTest : public LinkToolsTest, public ::testing::WithParamInterface<std::array<int, 3>> {};

// Each case gives the page's "Rotate", the number of clockwise turns of the view and the sum
// expected in the link.
TEST_P(LinkRotateTest, ANewLinksRotateIsNotReducedModulo360) {
  const auto [pageRotate, turns, expected] = GetParam();
  without_.insert("Link");
  SetModuleFactory("LinkAnnot", &CPDE_LinkAnnotModule::Create);
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  ASSERT_TRUE(OpenFreeText(FreeTextDoc({}, pageRotate, 2)));
  for (int i = 0; i < turns; ++i)
    Frame()->GetActiveView()->GetPreview()->RotateClockwise();
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  // The view counts its own turns and leaves the page's rotation out.
  ASSERT_EQ(DocView()->GetRotation(), turns);
  Host()->SetCurrentToolByName("Rectangle Link Tool", 1);
  EXPECT_TRUE(WithModal(
      [&](QWidget* pDialog) {
        Check(pDialog, 6701);
        Click(pDialog, 6706);
      },
      [&] { Drag(100, 300, 200, 400, 0, 1); }));
  std::vector<CPDE_LinkAnnot*> links = PageLinks(1);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]->GetAnnotDict()->GetInteger("Rotate"), expected);
}

// 270 + 3 x 90 = 540, -90 + 90 = 0 and 450 + 90 = 540. Reduced to one full turn, both 540 results
// would read 180.
INSTANTIATE_TEST_SUITE_P(PageAndView, LinkRotateTest,
                         ::testing::Values(std::array<int, 3>{270, 3, 540}, std::array<int, 3>{-90, 1, 0},
                                           std::array<int, 3>{450, 1, 540}));

}  // namespace
}  // namespace annottest
