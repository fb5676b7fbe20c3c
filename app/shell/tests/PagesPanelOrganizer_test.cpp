// The pages panel of a document window with the page organizer installed:
// its context-menu commands, the Delete key and dropped files reach the
// organizer's dialogs and change the document, which stays whole when
// saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <fstream>
#include <map>

#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/module_table.h"
#include "app/core/tests/page_fixture.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_PODlg.h"
#include "organizer/CPDE_POModule.h"
#include "platform/win_window_types.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/ui/OnNextModal.h"

using fvtest::W;

namespace {

class PagesPanelOrganizer : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetModuleFactory("PageOrganizer", &CPDE_POModule::Create);
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetModuleFactory("PageOrganizer", nullptr);
  }
  // The ten-page fixture in a window, its pages panel shown.
  CPDE_ThumbView* Open() {
    Start();
    const std::string path = dir_.Child("doc.pdf");
    fvtest::WriteFixture(path, "Page");
    if (!app_->OpenDocumentFile(W(path)))
      return nullptr;
    CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
    pFrame->GetNavPanelMgrImpl()->ShowPanel("Pages", 1);
    fvtest::RunEvents(30);
    auto* pThumbs = pFrame->findChild<CPDE_ThumbView*>();
    if (pThumbs)
      pThumbs->resize(200, 900);
    return pThumbs;
  }
  IPDE_PEDocument* Doc() { return Frame()->GetActiveView()->GetDocViewImpl()->GetDocument(); }
  // The saved document shows these pages in order and stays whole.
  std::vector<std::string> Saved(const std::string& order) {
    const std::string out = dir_.Child("out.pdf");
    CPDF_Creator creator(Doc()->GetPDFDocument());
    if (!creator.Create(out.c_str()))
      return {"not saved"};
    return fvtest::CheckSaved(out, fvtest::Order(order));
  }
  // The range typed into the dialog's page edit, then OK.
  static void TypeRangeAndConfirm(QWidget* dialog, const char* range) {
    auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
    qobject_cast<QLineEdit*>(reinterpret_cast<QWidget*>(pDialog->GetPageEdit()))->setText(range);
    pDialog->OnOK();
  }
  // Drops the files on the panel in the lower half of the page's cell
  // (after that page).
  LRESULT DropAfter(CPDE_ThumbView* pThumbs, int page, const std::vector<std::string>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& file : files)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
    data.setUrls(urls);
    CPDE_OleDropInfopg info;
    info.m_pDataObject = &data;
    pThumbs->EnsureVisible(page);
    const QRect cell = pThumbs->CellRect(page);
    info.m_Point = QPoint(cell.center().x(), cell.bottom() - 2);
    return pThumbs->OnDropMessage(CPDE_ThumbView::kDrop, &info);
  }
};

TEST_F(PagesPanelOrganizer, MenuCommandsAndTheDeleteKeyOpenTheOrganizersDialogs) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  CPDE_ThumbView* thumbs = Open();
  ASSERT_NE(thumbs, nullptr);
  ASSERT_EQ(Doc()->GetPageCount(), 10);
  // With the organizer its commands are offered.
  thumbs->SetSelection({1}, 1);
  std::unique_ptr<QMenu> menu(thumbs->BuildContextMenu(thumbs));
  std::map<UINT, bool> enabled;
  for (QAction* pAction : menu->actions()) {
    if (!pAction->isSeparator())
      enabled[pAction->data().toUInt()] = pAction->isEnabled();
  }
  for (UINT id : {CPDE_ThumbView::kCmdDelete, CPDE_ThumbView::kCmdRotate, CPDE_ThumbView::kCmdMove,
                  CPDE_ThumbView::kCmdExtract, CPDE_ThumbView::kCmdInsertBlank})
    EXPECT_TRUE(enabled.at(id)) << id;

  // Delete Pages starts with the selected page.
  {
    fvtest::OnNextModal driver([](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      EXPECT_EQ(qobject_cast<QLineEdit*>(reinterpret_cast<QWidget*>(pDialog->GetPageEdit()))->text(),
                QString("2"));
      pDialog->OnOK();
    });
    EXPECT_EQ(thumbs->OnCommand(CPDE_ThumbView::kCmdDelete), 1);
    EXPECT_TRUE(driver.Ran());
  }
  EXPECT_TRUE(thumbs->GetSelection().empty());
  EXPECT_EQ(Saved("P1 P3 P4 P5 P6 P7 P8 P9 P10"), std::vector<std::string>());

  // Rotate Pages turns the selected pages.
  thumbs->SetSelection({0, 2}, 2);
  {
    fvtest::OnNextModal driver([](QWidget* dialog) { static_cast<CPDE_PODlg*>(dialog)->OnOK(); });
    EXPECT_EQ(thumbs->OnCommand(CPDE_ThumbView::kCmdRotate), 1);
  }
  CPDF_Document* pPDF = Doc()->GetPDFDocument();
  EXPECT_EQ(pPDF->GetPage(0)->GetInteger("Rotate"), 90);
  EXPECT_EQ(pPDF->GetPage(1)->GetInteger("Rotate"), 0);
  EXPECT_EQ(pPDF->GetPage(2)->GetInteger("Rotate"), 90);

  // Move Pages takes the last page to the beginning.
  thumbs->SetSelection({8}, 8);
  {
    fvtest::OnNextModal driver([](QWidget* dialog) {
      auto* pDialog = static_cast<CPDE_PODlg*>(dialog);
      const std::vector<UINT> group = pDialog->GetRadioGroup(1433);
      pDialog->CheckRadioButton(group.front(), group.back(), 1433);
      pDialog->OnCommand(1433, BN_CLICKED);
      pDialog->OnOK();
    });
    EXPECT_EQ(thumbs->OnCommand(CPDE_ThumbView::kCmdMove), 1);
  }
  EXPECT_EQ(Saved("P10 P1 P3 P4 P5 P6 P7 P8 P9"), std::vector<std::string>());

  // The Delete key asks, then deletes the selection.
  thumbs->SetSelection({1, 2}, 2);
  thumbs->setFocus();
  modal_.QueueMessageBoxAnswer(IDNO);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(thumbs, &key);
  EXPECT_EQ(Doc()->GetPageCount(), 9);
  modal_.QueueMessageBoxAnswer(IDYES);
  QApplication::sendEvent(thumbs, &key);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Do you want to delete these pages? The operation cannot be undone.",
                            "Do you want to delete these pages? The operation cannot be undone."}));
  EXPECT_EQ(Saved("P10 P4 P5 P6 P7 P8 P9"), std::vector<std::string>());

  // Split Document opens its dialog (cancelled here).
  {
    fvtest::OnNextModal driver([](QWidget* dialog) {
      EXPECT_EQ(static_cast<CPDE_PODlg*>(dialog)->GetWindowText(), CFX_WideString(u"Split Document"));
      static_cast<CPDE_PODlg*>(dialog)->OnCancel();
    });
    EXPECT_EQ(thumbs->OnCommand(CPDE_ThumbView::kCmdSplit), 1);
    EXPECT_TRUE(driver.Ran());
  }
}

TEST_F(PagesPanelOrganizer, ADroppedPdfInsertsItsPagesWhereItFalls) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  CPDE_ThumbView* thumbs = Open();
  ASSERT_NE(thumbs, nullptr);
  const std::string other = dir_.Child("other.pdf");
  fvtest::WriteFixture(other, "Other");
  // Between pages 2 and 3.
  EXPECT_EQ(DropAfter(thumbs, 1, {other}), 1);
  EXPECT_EQ(thumbs->GetLastDropIndex(), 2);
  EXPECT_EQ(Saved("P1 P2 O1 O2 O3 O4 O5 O6 O7 O8 O9 O10 P3 P4 P5 P6 P7 P8 P9 P10"), std::vector<std::string>());

  // A protected file asks its password; cancelling inserts nothing.
  const std::string locked = dir_.Child("locked.pdf");
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "user", "owner", "256", "--", other, locked}).status, 0);
  modal_.QueuePasswordCancel();
  EXPECT_EQ(DropAfter(thumbs, 0, {locked}), 0);
  EXPECT_EQ(Doc()->GetPageCount(), 20);
  modal_.QueuePassword(u"user");
  EXPECT_EQ(DropAfter(thumbs, 19, {locked}), 1);
  EXPECT_EQ(Doc()->GetPageCount(), 30);

  // A file that is not a PDF inserts nothing and says so.
  const std::string text = WriteFile("notes.txt", "plain text");
  EXPECT_EQ(DropAfter(thumbs, 0, {text}), 0);
  EXPECT_EQ(Doc()->GetPageCount(), 30);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Folivane can not open this file!"});
}

}  // namespace
