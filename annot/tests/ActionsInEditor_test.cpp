// Actions in the running editor: the base module installs the action
// handler, bookmarks run through it with the user's consent, and the page's
// right-click menu opens the Actions tab of Page Properties.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include <string>
#include <vector>

#include "annot/actions/CPDE_ActionHandler.h"
#include "annot/actions/CPDE_PropertyActs.h"
#include "annot/actions/CPDE_PropertyActsWnd.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPropertyBox.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/module_table.h"
#include "app/core/url_services.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

// Two pages; the first closes with a web link, an outline item goes to the
// second page.
std::string ActionsPdf() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /AA << /C 5 0 R >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
      "<< /S /URI /URI (https://example.org/closing) >>",
      "<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
      "<< /Title (Second) /Parent 6 0 R /A << /S /GoTo /D [4 0 R /Fit] >> >>",
  });
}

class ActionsInEditor : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open() {
    SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
    SetModuleFactory("PropertyBox", &CRP_Module::Create);
    SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
    Start();
    if (!app_->OpenDocumentFile(W(WriteFile("actions.pdf", ActionsPdf()))))
      return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->resize(800, 900);
    p->FinishRendering();
    return p;
  }
  void TearDown() override {
    fvtest::ShellTest::TearDown();
    SetModuleFactory("BaseAnnot", nullptr);
    SetModuleFactory("PropertyBox", nullptr);
    SetModuleFactory("CommnCtrls", nullptr);
  }
  CPE_DocViewImpl* DocView() { return Frame()->GetActiveView()->GetDocViewImpl(); }
};

TEST_F(ActionsInEditor, BookmarksAndLinksRunThroughTheHandlerAndAskFirst) {
  ASSERT_NE(Open(), nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  ASSERT_NE(dynamic_cast<CPDE_ActionHandler*>(pHost->GetActionHandler()), nullptr);
  IPDE_PEDocument* pDoc = pHost->GetActiveDocument();
  CPDF_Document* pPDF = pDoc->GetPDFDocument();

  // The outline item's GoTo moves the view to the second page.
  CPDF_Dictionary* pItem = pPDF->GetRoot()->GetDict("Outlines")->GetDict("First");
  EXPECT_EQ(pDoc->GetActiveDocView(), static_cast<IPDE_DocView*>(DocView()));
  EXPECT_EQ(DocView()->ExecuteAction(CPDF_Action(pItem->GetDict("A"))), 1);
  Frame()->GetActiveView()->GetPreview()->FinishRendering();
  IPDE_PageView* pCurrent = DocView()->GetCurrentPageView();
  ASSERT_NE(pCurrent, nullptr);
  EXPECT_EQ(pCurrent->GetPage()->GetPageIndex(), 1);

  // A web address is asked for first; refused, nothing is started.
  std::vector<std::vector<std::string>> started;
  ProgramLauncher saved = GetProgramLauncher();
  GetProgramLauncher() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  modal_.QueueMessageBoxAnswer(IDNO);
  CPDF_Dictionary* pUri = pPDF->GetIndirectObject(5)->GetDict();
  EXPECT_EQ(DocView()->ExecuteAction(CPDF_Action(pUri)), 0);
  EXPECT_TRUE(started.empty());
  // Allowed, the address goes to the desktop once, without a second question.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(DocView()->ExecuteAction(CPDF_Action(pUri)), 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].back(), "https://example.org/closing");
  GetProgramLauncher() = saved;
}

// A link naming a file, in a document read from a private copy: the file
// beside the user's file is asked for with its path, then a text file goes
// to the desktop and a PDF opens in the editor.
TEST_F(ActionsInEditor, FileLinksOpenBesideTheUsersFileAfterAsking) {
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  Start();
  const std::string user = WriteFile("linked.pdf", ActionsPdf());
  const std::string folder = user.substr(0, user.rfind('/'));
  WriteFile("notes.txt", "notes");
  WriteFile("other.pdf", fvtest::MakeBlankPagesPdfBytes(1, "[0 0 200 200]"));
  CPE_AppImpl* pHost = app_->GetHost();
  pHost->SetOpenThroughCopyPath(W(user));
  ASSERT_TRUE(app_->OpenDocumentFile(W(user)));
  IPDE_PEDocument* pDoc = pHost->GetActiveDocument();
  CFX_WideString loaded;
  pDoc->GetFilePath(loaded, 1, 1);
  ASSERT_NE(fvtest::U8(loaded), user);  // read from a private copy

  std::vector<std::vector<std::string>> started;
  ProgramLauncher saved = GetProgramLauncher();
  GetProgramLauncher() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  CPDF_Dictionary uri;
  uri.SetAtName("S", "URI");
  uri.SetAtString("URI", CFX_ByteString("notes.txt"));
  const size_t asked = modal_.MessageBoxCalls().size();
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(DocView()->ExecuteAction(CPDF_Action(&uri)), 1);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), asked + 1);  // one question, naming the path
  EXPECT_NE(fvtest::U8(modal_.MessageBoxCalls().back().text).find(folder + "/notes.txt"), std::string::npos);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", fvtest::U8(FileUrlFromPath(W(folder + "/notes.txt")))}));

  uri.SetAtString("URI", CFX_ByteString("other.pdf"));
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(DocView()->ExecuteAction(CPDF_Action(&uri)), 1);
  EXPECT_EQ(started.size(), 1u);  // nothing more started: the PDF is open here
  CFX_WideString opened;
  pHost->GetActiveDocument()->GetFilePath(opened, 1, 0);
  EXPECT_EQ(fvtest::U8(opened), folder + "/other.pdf");
  GetProgramLauncher() = saved;
}

TEST_F(ActionsInEditor, PagePropertiesShowsThePagesActions) {
  ASSERT_NE(Open(), nullptr);
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  CReader_Menu* pMenu = pUIMgr->CreateMenu();
  ASSERT_NE(pMenu, nullptr);
  pUIMgr->InvokeContextMenuAdditions(pMenu, "Page");
  CReader_MenuItem* pItem = pMenu->FindItemByName("PageActionProperties", 0);
  ASSERT_NE(pItem, nullptr);
  pItem->Execute();
  IPropertyBox* pBox = GetPropertyBox(app_->GetHost());
  ASSERT_NE(pBox, nullptr);
  EXPECT_TRUE(pBox->IsVisible());
  EXPECT_EQ(pBox->GetCurrentKind(), 2);
  auto* pPage = dynamic_cast<CPDE_PropertyActs*>(pBox->FindPage(u"Actions"));
  ASSERT_NE(pPage, nullptr);
  ASSERT_NE(pPage->GetWindow(), nullptr);
  QTreeWidget* pTree = pPage->GetWindow()->Tree();
  ASSERT_EQ(pTree->topLevelItemCount(), 1);
  EXPECT_EQ(pTree->topLevelItem(0)->text(0).toStdString(), "Page Close");
  EXPECT_EQ(pTree->topLevelItem(0)->child(0)->child(0)->text(0).toStdString(), "URL:https://example.org/closing");
  pBox->Hide();
  pUIMgr->DestroyMenu(pMenu);
}

}  // namespace
