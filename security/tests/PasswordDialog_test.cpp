// The Password Protection dialog as a user fills it: its fresh state, the
// permission value both ways, its warnings, kept passwords and limits.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/dialogs/common/CPDE_CMDlg_PasswordEdit.h"
#include "app/shell/CPE_App.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordEncryptDlg.h"
#include "security/tests/security_test_env.h"

namespace {

using Dialog = CPDE_ProtectorPasswordEncryptDlg;

// Drives the dialog through its controls by numeric id, then checks which items are enabled, the
// messages shown and the fields left after OK. Show is the way in: a test seeds public members in
// its callback, Create turns them into control states, and the fvtest helpers click and type. A
// test may open several dialogs and owns each one. Warnings are read from the fixture's message
// list, newest last.
class PasswordDialog : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    Start();
  }
  // A dialog shown without a modal loop, set up by `prepare`.
  std::unique_ptr<Dialog> Show(const std::function<void(Dialog&)>& prepare = {}) {
    auto dialog = std::make_unique<Dialog>(Module()->GetApp(), nullptr);
    // Seeding has to come before Create, since the tests expect the checkboxes, lists and edits to
    // show these members from the start.
    if (prepare) prepare(*dialog);
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function must return a dialog.
    EXPECT_TRUE(dialog->Create());
    dialog->show();
    return dialog;
  }
  // The id must name a combo box: qobject_cast gives null for any other widget, and callers
  // dereference the result directly.
  QComboBox* List(Dialog& d, UINT id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id)); }
  bool Checked(Dialog& d, UINT id) { return d.IsDlgButtonChecked(id) != 0; }
  bool OkEnabled(Dialog& d) { return d.IsDlgItemEnabled(IDOK) != 0; }
  void Ok(Dialog& d) { fvtest::ClickItem(&d, IDOK); }
  QString EditText(Dialog& d, UINT id) { return qobject_cast<QLineEdit*>(d.GetDlgItem(id))->text(); }
};

TEST_F(PasswordDialog, FreshStateAndThePermissionValueBothWays) {
  auto d = Show();
  EXPECT_FALSE(OkEnabled(*d));
  EXPECT_TRUE(Checked(*d, 2805));
  EXPECT_EQ(List(*d, 1064)->currentText(), QStringLiteral("None"));
  EXPECT_EQ(List(*d, 1066)->currentText(), QStringLiteral("None"));
  EXPECT_FALSE(d->IsDlgItemEnabled(1044));
  EXPECT_FALSE(d->IsDlgItemEnabled(1064));
  EXPECT_EQ(d->m_P, 0xFFFFFFFCu);
  EXPECT_EQ(fvtest::U8(d->GetDlgItemText(1061)), "No password will be required to open document.");

  // Only a permission password: high-resolution printing, commenting and
  // copying.
  fvtest::ClickItem(d.get(), 2783);
  EXPECT_TRUE(d->IsDlgItemEnabled(1064));
  fvtest::TypeInto(d.get(), 1048, "perm");
  EXPECT_FALSE(OkEnabled(*d));
  fvtest::TypeInto(d.get(), 1050, "perm");
  EXPECT_TRUE(OkEnabled(*d));
  List(*d, 1064)->setCurrentIndex(2);
  List(*d, 1066)->setCurrentIndex(3);
  fvtest::ClickItem(d.get(), 1067);
  Ok(*d);
  EXPECT_EQ(d->result(), IDOK);
  // Starting from the no-rights value 0xFFFFF0C0, high-resolution printing adds 0x804, commenting
  // 0x120 and copying 0x210. Together that is 0xB34, which gives 0xFFFFFBF4.
  EXPECT_EQ(d->m_P, 0xFFFFFBF4u);
  EXPECT_EQ(d->GetPermissionPassword(), CFX_WideString(u"perm"));
  EXPECT_TRUE(d->GetOpenPassword().IsEmpty());

  // The table both ways, and -4 whenever no permission password is asked.
  struct Row {
    bool required;
    // The changes values are not list positions: on top of 0xFFFFF0C0, 4 adds 0x400, 8 adds 0x28
    // and 16 adds 0x100. Printing 1 adds 0x4 and printing 2 adds 0x804.
    int printing, changes;
    bool copy, reader;
    DWORD p;
  } rows[] = {{false, 2, 8, true, true, 0xFFFFFFFC},
              {true, 0, 0, false, false, 0xFFFFF0C0},
              {true, 1, 4, false, true, 0xFFFFF6C4},
              {true, 2, 16, false, false, 0xFFFFF9C4},
              {true, 0, 8, false, false, 0xFFFFF0E8}};
  for (const Row& row : rows) {
    EXPECT_EQ(Dialog::ComputePermissions(row.required, row.printing, row.changes, row.copy, row.reader), row.p);
    // Without a permission password the value is fixed and does not carry the row's choices, so
    // there is nothing to read back.
    if (!row.required) continue;
    EXPECT_EQ(Dialog::PrintingChoice(row.p), row.printing);
    EXPECT_EQ(Dialog::ChangesChoice(row.p), row.changes);
  }

  // Reopened with accessibility only.
  auto again = Show([](Dialog& x) {
    x.m_bPermissionRequired = 1;
    // The no-rights value plus 0x200, the accessibility bit alone, so 1068 is checked while
    // copying (1067) stays clear.
    x.m_P = 0xFFFFF2C0;
  });
  EXPECT_TRUE(Checked(*again, 1068));
  EXPECT_FALSE(Checked(*again, 1067));
  EXPECT_EQ(List(*again, 1066)->currentText(), QStringLiteral("None"));
}

TEST_F(PasswordDialog, MismatchesAndEqualPasswordsKeepTheDialogOpen) {
  auto d = Show();
  fvtest::ClickItem(d.get(), 1042);
  fvtest::ClickItem(d.get(), 2783);
  fvtest::TypeInto(d.get(), 1044, "open");
  fvtest::TypeInto(d.get(), 1046, "opex");
  fvtest::TypeInto(d.get(), 1048, "perm");
  fvtest::TypeInto(d.get(), 1050, "perx");
  // Both pairs are wrong here, yet the last message is about the open password: that pair is
  // judged first, and the permission pair waits for the next OK.
  Ok(*d);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "Document Open Password and confirm password do not match!");
  EXPECT_EQ(modal_.MessageBoxCalls().back().type & 0xF0, MB_ICONWARNING);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->focusWidget(), d->GetDlgItem(1046));
  // All four characters of "opex" are selected, so the user's next typing replaces them.
  EXPECT_EQ(qobject_cast<QLineEdit*>(d->GetDlgItem(1046))->selectedText().size(), 4);

  fvtest::TypeInto(d.get(), 1046, "open");
  Ok(*d);
  EXPECT_EQ(Messages().back(), "Document Permission Password and confirm password do not match!");
  EXPECT_EQ(d->focusWidget(), d->GetDlgItem(1050));

  fvtest::TypeInto(d.get(), 1048, "open");
  fvtest::TypeInto(d.get(), 1050, "open");
  Ok(*d);
  EXPECT_EQ(Messages().back(),
            "The Document Open and Permission Passwords cannot be same, please enter a different password.");
  EXPECT_TRUE(d->isVisible());

  // RC4 and AES (128bit) take Latin-1 passwords only; AES (256bit) any.
  fvtest::TypeInto(d.get(), 1048, "\xD0\xBF\xD0\xB0");
  fvtest::TypeInto(d.get(), 1050, "\xD0\xBF\xD0\xB0");
  // The algorithm is still the default 2805, so these two letters are refused. Choosing 2806 below
  // lets the same text through without retyping it.
  Ok(*d);
  EXPECT_NE(Messages().back().find("ISO 8859-1"), std::string::npos) << Messages().back();
  EXPECT_TRUE(d->isVisible());
  fvtest::ClickItem(d.get(), 2806);
  Ok(*d);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), IDOK);
  EXPECT_EQ(d->m_nKeyBytes, 32);
  EXPECT_EQ(d->GetPermissionPassword(), CFX_WideString::FromUTF8("\xD0\xBF\xD0\xB0"));
}

TEST_F(PasswordDialog, KeptPasswordsTipsAndTheLengthLimit) {
  // AES-256 with an open password that cannot be known: its edits show the
  // keep marker and OK leaves it empty and required.
  auto d = Show([](Dialog& x) {
    x.m_nCipher = 2;
    x.m_nKeyBytes = 32;
    x.m_bOpenRequired = 1;
    x.m_bPermissionRequired = 1;
    x.KeepPermissionPassword(u"owner");
  });
  EXPECT_TRUE(Checked(*d, 2806));
  EXPECT_EQ(platform::FromQString(EditText(*d, 1044)), Dialog::KeepMarker());
  EXPECT_TRUE(OkEnabled(*d));
  Ok(*d);
  EXPECT_EQ(d->result(), IDOK);
  // An empty password with the required flag set and the changed flag clear stands for a kept
  // password whose text is unknown.
  EXPECT_TRUE(d->GetOpenPassword().IsEmpty());
  EXPECT_EQ(d->m_bOpenRequired, 1);
  EXPECT_EQ(d->m_bOpenChanged, 0);
  EXPECT_EQ(d->GetPermissionPassword(), CFX_WideString(u"owner"));

  // Unchecking the permission password empties kept open edits and tips.
  auto e = Show([](Dialog& x) {
    x.m_nCipher = 2;
    x.m_nKeyBytes = 32;
    x.m_bOpenRequired = 1;
    x.m_bPermissionRequired = 1;
  });
  // The box starts checked because of the seeded flag, so this single click clears it.
  fvtest::ClickItem(e.get(), 2783);
  EXPECT_TRUE(EditText(*e, 1044).isEmpty());
  EXPECT_TRUE(EditText(*e, 1046).isEmpty());
  EXPECT_EQ(e->GetLastTipControl(), 2783u);
  EXPECT_EQ(e->m_bOpenChanged, 1);
  EXPECT_EQ(fvtest::U8(CFX_WideString(platform::FromQString(e->GetDlgItem(2783)->toolTip()))),
            "Please confirm your document open password again.");
  EXPECT_EQ(e->GetDlgItem(2783)->toolTipDuration(), 30000);

  // An algorithm change alone never marks a password changed.
  auto f = Show([](Dialog& x) {
    x.m_nCipher = 2;
    x.m_nKeyBytes = 32;
    x.m_bOpenRequired = 1;
  });
  fvtest::ClickItem(f.get(), 2804);
  EXPECT_TRUE(EditText(*f, 1044).isEmpty());
  EXPECT_EQ(f->m_bOpenChanged, 0);
  // The tip sits on 2805 although 2804 was the control clicked.
  EXPECT_EQ(f->GetLastTipControl(), 2805u);

  // At most 32 characters can be typed.
  fvtest::ClickItem(f.get(), 1042);
  fvtest::ClickItem(f.get(), 1042);
  fvtest::TypeInto(f.get(), 1044, std::string(40, 'x'));
  // Of the 40 characters typed, the last 8 are dropped.
  EXPECT_EQ(EditText(*f, 1044).size(), 32);
}

}  // namespace
