// The Security tab of Document Properties: the method list, the
// restrictions summary, changing the security from there, and the
// documents that get no tab.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"
#include "app/dialogs/shell/CTabSheet.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorCertPolicy.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordEncryptDlg.h"
#include "security/protect/CPDE_ProtectorSecurityPropertyDlg.h"
#include "security/tests/security_test_env.h"
#include "testing/pdf_bytes.h"

namespace {

using Tab = CPDE_ProtectorSecurityPropertyDlg;

class SecurityTab : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    Start();
    Module()->GetApp()->GetRegistryManager()->WriteInt(u"Security", u"NoSaveWarning", 1);
  }
  // The fixture keeps the parent and the test keeps the tab, so the tab is destroyed first. A
  // second call replaces the parent: let go of an earlier tab before making another.
  std::unique_ptr<Tab> MakeTab() {
    parent_ = std::make_unique<QWidget>();
    auto tab = std::make_unique<Tab>(Module()->GetApp(), parent_.get());
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(tab->CreatePage(parent_.get()));
    return tab;
  }
  QComboBox* List(Tab& t) { return qobject_cast<QComboBox*>(t.GetDlgItem(Tab::kMethodList)); }
  // The titles of the Document Properties tabs.
  std::vector<std::string> PropertyTabs() {
    std::vector<std::string> titles;
    // The titles are gathered inside the callback, while the dialog is open. Whatever dialog comes
    // up is rejected as well, since ShowDocProperties returns once it is closed.
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      if (auto* d = dynamic_cast<CReader_DlgDocumentProperties*>(w)) {
        CTabSheet* sheet = d->GetTabSheet();
        for (int i = 0; i < sheet->GetCount(); ++i) titles.push_back(fvtest::U8(sheet->GetTitle(i)));
      }
      static_cast<QDialog*>(w)->reject();
    });
    Module()->GetApp()->GetUIMgr()->ShowDocProperties("Security");
    return titles;
  }
  std::unique_ptr<QWidget> parent_;
};

TEST_F(SecurityTab, SummaryRowsFollowThePermissions) {
  // Each right follows its own bit. 0xFFFFF0C4 has just the print bit 0x4; 0xFFFFF3C0 has 0x100
  // and 0x200, which give filling with signing, and accessibility; 0xFFFFF7C0 adds 0x400, which
  // gives assembly and extraction. So extraction here goes with assembly and not with copying.
  struct Row {
    DWORD p;
    // Two conditions beside the permission bits. With full rights, blocked takes away signing
    // alone, while state takes away filling and signing.
    bool blocked, state;
    // Filled by position, so the values in the rows depend on the order in which Summary declares
    // its members.
    Tab::Summary expected;
  } rows[] = {
      {0xFFFFFFFC, false, false, {true, true, true, true, true, true, true, true, true}},
      {0xFFFFF0C4, false, false, {true, false, false, false, false, false, false, false, false}},
      {0xFFFFF3C0, false, false, {false, false, false, false, true, false, false, true, true}},
      {0xFFFFF7C0, false, false, {false, false, true, false, true, true, false, true, true}},
      {0xFFFFFFFC, true, false, {true, true, true, true, true, true, true, true, false}},
      {0xFFFFFFFC, false, true, {true, true, true, true, true, true, true, false, false}},
  };
  for (const Row& row : rows) {
    const Tab::Summary s = Tab::Summarize(row.p, row.blocked, row.state);
    // Both arrays are built by member name in one order, so the line number in a failure message
    // means the same right on either side.
    const bool got[] = {s.printing, s.changing, s.assembly, s.copying, s.accessibility,
                        s.extraction, s.commenting, s.filling, s.signing};
    const bool want[] = {row.expected.printing, row.expected.changing, row.expected.assembly,
                         row.expected.copying, row.expected.accessibility, row.expected.extraction,
                         row.expected.commenting, row.expected.filling, row.expected.signing};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], want[i]) << std::hex << row.p << " line " << i;
  }
}

TEST_F(SecurityTab, AnUnsecuredDocumentIsProtectedFromTheList) {
  CPE_Document* pDoc = Open(CopySample("tab.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  auto tab = MakeTab();
  // Certificate security has no entry of its own; a later test shows what the list does with it.
  ASSERT_EQ(List(*tab)->count(), 2);
  EXPECT_EQ(List(*tab)->itemText(0), QStringLiteral("No Protection"));
  EXPECT_EQ(List(*tab)->itemText(1), QStringLiteral("Password Encryption"));
  EXPECT_EQ(List(*tab)->currentIndex(), 0);
  EXPECT_FALSE(tab->IsDlgItemEnabled(Tab::kChangeSettings));
  EXPECT_EQ(fvtest::U8(tab->GetDlgItemText(1024)), "Allowed");
  // Choosing the password method opens its dialog; the tab then shows the
  // new restrictions.
  {
    // Lives just inside these braces, so the question asked further down is answered by modal_ and
    // not by this callback. A dialog of another kind is rejected, which keeps the test from
    // waiting on it.
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      auto* d = dynamic_cast<CPDE_ProtectorPasswordEncryptDlg*>(w);
      if (!d) {
        static_cast<QDialog*>(w)->reject();
        return;
      }
      fvtest::ClickItem(d, 2783);
      fvtest::TypeInto(d, 1048, "perm");
      fvtest::TypeInto(d, 1050, "perm");
      fvtest::ClickItem(d, IDOK);
    });
    // The index is set first and the handler is then called by the test itself, standing for the
    // user's choice in the list.
    List(*tab)->setCurrentIndex(1);
    tab->OnMethodChanged();
  }
  // The document counts as secured at once, before it is saved.
  EXPECT_EQ(doc->IsSecured(), 1);
  EXPECT_EQ(List(*tab)->currentIndex(), 1);
  EXPECT_TRUE(tab->IsDlgItemEnabled(Tab::kChangeSettings));
  // This user set the passwords: every right stays until the save.
  EXPECT_EQ(fvtest::U8(tab->GetDlgItemText(1024)), "Allowed");
  // Back to "No Protection": asked first, then removed.
  modal_.QueueMessageBoxAnswer(IDOK);
  List(*tab)->setCurrentIndex(0);
  tab->OnMethodChanged();
  EXPECT_EQ(Messages().back(), "Are you sure to remove security of this document?");
  EXPECT_EQ(doc->IsSecured(), 0);
  EXPECT_EQ(List(*tab)->currentIndex(), 0);
}

// The summary shows what the document's security forbids, also to the user
// who set it, right after the save as after opening the file again.
// Escape closes Document Properties while the Security tab is shown, as it
// does on Description.
TEST_F(SecurityTab, EscapeClosesDocumentPropertiesOnTheSecurityTab) {
  ASSERT_NE(Open(CopySample("escape.pdf")), nullptr);
  std::string shown;
  bool closed = false;
  fvtest::ModalAnswers answers([&](QWidget* w, int) {
    auto* d = dynamic_cast<CReader_DlgDocumentProperties*>(w);
    if (d) {
      CTabSheet* sheet = d->GetTabSheet();
      shown = fvtest::U8(sheet->GetTitle(sheet->GetCurrentIndex()));
      // The user was at the method list of the page.
      QWidget* target = sheet->GetPage(sheet->GetCurrentIndex())->findChild<QComboBox*>();
      if (target) {
        // The key goes to the list and not to the dialog: a focused child gets it first, and
        // Escape must still reach the dialog from there.
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // Read inside the callback, while the dialog surely exists. If the page has no list,
        // closed stays false and the test fails.
        closed = !d->isVisible();
      }
    }
    // If Escape did not close the dialog, this does, so the test ends with a failed check and
    // doesn't hang.
    if (w->isVisible()) static_cast<QDialog*>(w)->reject();
  });
  Module()->GetApp()->GetUIMgr()->ShowDocProperties("Security");
  EXPECT_EQ(shown, "Security");
  EXPECT_TRUE(closed);
}

TEST_F(SecurityTab, TheSummaryShowsTheRestrictionsJustSetAndSaved) {
  const std::string path = CopySample("restricted.pdf");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  {
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      auto* d = dynamic_cast<CPDE_ProtectorPasswordEncryptDlg*>(w);
      if (!d) {
        static_cast<QDialog*>(w)->reject();
        return;
      }
      fvtest::ClickItem(d, 2783);
      fvtest::TypeInto(d, 1048, "perm");
      fvtest::TypeInto(d, 1050, "perm");
      // The difference from the earlier test, which left this list as it was: the first entry is
      // what makes item 1024 read "Not Allowed" after the save.
      qobject_cast<QComboBox*>(d->GetDlgItem(1064))->setCurrentIndex(0);
      fvtest::ClickItem(d, IDOK);
    });
    // Reaches the same password dialog through the command, without the tab.
    Module()->RunCommand(kProtectorEncryptPassword);
  }
  ASSERT_EQ(pDoc->GetDocumentImpl()->IsSecured(), 1);
  ASSERT_TRUE(Save());
  auto tab = MakeTab();
  // The summary speaks of the saved security, while GetPermissions below speaks of what this
  // session may do. The two differ for the user who set the passwords, so neither can stand for
  // the other.
  EXPECT_EQ(fvtest::U8(tab->GetDlgItemText(1024)), "Not Allowed");
  // The user who set the passwords keeps every right.
  EXPECT_EQ(pDoc->GetDocumentImpl()->GetPermissions(), 0xFFFFFFFC);
}

TEST_F(SecurityTab, CertificateSecuritySelectsNothingAndSomeDocumentsGetNoTab) {
  CPE_Document* pDoc = Open(CopySample("cert.pdf"));
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  // The tab sits between Description and Fonts.
  const std::vector<std::string> tabs = PropertyTabs();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[1], "Security");
  Module()->GetDocPolicy()->Set(doc, new CPDE_ProtectorCertPolicy(Module()->GetApp()));
  // Set beside the policy, because this document was opened without security. In the summary test
  // this value allows printing and nothing else, so 1024 is the printing line and 1234 one of the
  // others.
  doc->SetPermissions(0xFFFFF0C4);
  auto tab = MakeTab();
  // -1 is Qt's "no selection": the list has no entry to pick for this method, and GetSelectedTitle
  // still gives its name.
  EXPECT_EQ(List(*tab)->currentIndex(), -1);
  EXPECT_EQ(fvtest::U8(tab->GetDlgItemText(1024)), "Allowed");
  EXPECT_EQ(fvtest::U8(tab->GetDlgItemText(1234)), "Not Allowed");
  EXPECT_EQ(fvtest::U8(tab->GetSelectedTitle()), "Certificate Encryption");

  // A dynamic form without pages and a portfolio get no Security tab.
  pDoc->SetDocumentKind(1);
  EXPECT_EQ(PropertyTabs(), (std::vector<std::string>{"Description", "Fonts"}));
  pDoc->SetDocumentKind(0);
  // The /Collection entry in the catalog is what makes a PDF a portfolio; the rest is an ordinary
  // one-page file.
  const std::string portfolio = WriteFile(
      "portfolio.pdf",
      fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R /Collection << /Type /Collection >> >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}));
  ASSERT_NE(Open(portfolio), nullptr);
  // PropertyTabs names no document, so it asks about the one opened last, which is the portfolio.
  EXPECT_EQ(PropertyTabs(), (std::vector<std::string>{"Description", "Fonts"}));
}

}  // namespace
