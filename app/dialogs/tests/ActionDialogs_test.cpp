// The dialogs that set up actions: form fields, menu items, destinations.
#include <gtest/gtest.h>
#include <set>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QWheelEvent>

#include <map>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEPage.h"
#include "app/dialogs/controls/CFX_BitMapButton.h"
#include "app/dialogs/common/CGW_ResetForm.h"
#include "app/dialogs/common/CGW_SelectMenuTree.h"
#include "app/dialogs/common/CGW_ShowHideField.h"
#include "app/dialogs/common/CGW_SubmitForm.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/common/form_field_list.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "engine/doc/CPDF_FormField.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "testing/ui/CTestHost.h"

namespace {

// Gives each test a form document and its sorted fields, with a scripted modal service in place of
// real message boxes so that a test does not wait for a user.
class ActionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetModalService(&modal_);
    doc_ = fvtest::MakeFormDocument();
    CollectSortedFormFields(doc_.get(), fields_);  // A, b, B, btn, c, secret
  }
  // The service is a member of the fixture, so the global pointer has to be cleared before the
  // fixture is destroyed.
  void TearDown() override { platform::SetModalService(nullptr); }

  // Looks a field up by its full name and gives null when there is none. Case counts, as the
  // document has both "b" and "B".
  CPDF_FormField* Field(const char* name) const {
    for (int i = 0; i < fields_.GetSize(); ++i)
      if (fields_.GetAt(i)->GetFullName() == CFX_WideString::FromUTF8(name)) return fields_.GetAt(i);
    return nullptr;
  }
  static std::vector<std::string> Names(const PDE_FormFieldArray& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->GetFullName().UTF8Encode().c_str());
    return out;
  }
  static std::vector<std::string> TreeNames(const QTreeWidget* tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out.push_back(tree->topLevelItem(i)->text(0).toStdString());
    return out;
  }

  platform::ScriptedModalService modal_;
  fvtest::CTestHost host_;
  std::unique_ptr<fvtest::FormDocument> doc_;
  PDE_FormFieldArray fields_;
};

TEST_F(ActionDialogTest, ResetFormTreeAndAllFields) {
  PDE_FormFieldArray chosen;
  chosen.Add(Field("c"));
  // The 0 means not all fields, so the checks come from `chosen`. With "btn" filtered out, "c"
  // sits at row 3 of the tree, not at its index 4 in fields_.
  CGW_ResetForm dialog(&host_, nullptr, doc_.get(), 0, chosen);
  ASSERT_TRUE(dialog.Create());
  QTreeWidget* tree = dialog.GetTree();
  // Push buttons are left out.
  EXPECT_EQ(TreeNames(tree), (std::vector<std::string>{"A", "b", "B", "c", "secret"}));
  EXPECT_EQ(tree->topLevelItem(3)->checkState(0), Qt::Checked);
  // One of five fields is checked, so selecting all and clearing all would both still change
  // something and both buttons are enabled.
  EXPECT_TRUE(dialog.IsDlgItemEnabled(2201));
  EXPECT_TRUE(dialog.IsDlgItemEnabled(2202));

  // Clearing leaves no field to reset, which turns off OK as well as the button itself.
  dialog.OnCommand(2202, BN_CLICKED);
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2202));
  tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  // Row 1 is "b". The results are read after OnOK, and the earlier choice "c" must be gone from
  // them.
  dialog.OnOK();
  EXPECT_EQ(dialog.m_bAllFields, 0);
  EXPECT_EQ(Names(dialog.m_Fields), (std::vector<std::string>{"b"}));

  // Checking every field by hand means all fields, as Select All does.
  CGW_ResetForm byHand(&host_, nullptr, doc_.get(), 0, chosen);
  ASSERT_TRUE(byHand.Create());
  for (int i = 0; i < byHand.GetTree()->topLevelItemCount(); ++i)
    byHand.GetTree()->topLevelItem(i)->setCheckState(0, Qt::Checked);
  EXPECT_FALSE(byHand.IsDlgItemEnabled(2201));
  byHand.OnOK();
  EXPECT_EQ(byHand.m_bAllFields, 1);
  // The list stays empty when the all-fields flag is set, so a caller has to look at the flag
  // before the list.
  EXPECT_TRUE(byHand.m_Fields.IsEmpty());
}

TEST_F(ActionDialogTest, ShowHideFieldListsEveryField) {
  // Starts with show off, which must check the hide button 2214, and with the push button "btn"
  // chosen, since this dialog does not filter by field type.
  CGW_ShowHideField dialog(&host_, nullptr, doc_.get(), 0, Field("btn"));
  ASSERT_TRUE(dialog.Create());
  QListWidget* list = dialog.GetList();
  ASSERT_EQ(list->count(), 6);
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("btn"));
  EXPECT_EQ(dialog.IsDlgButtonChecked(2214), platform::BST_CHECKED);
  dialog.CheckRadioButton(2213, 2214, 2213);
  // Row 4 is "c" here because "btn" takes row 3 in the unfiltered list.
  list->setCurrentRow(4);
  dialog.OnOK();
  EXPECT_EQ(dialog.m_bShow, 1);
  EXPECT_EQ(dialog.m_pField, Field("c"));

  // A field that is gone selects the first one.
  CGW_ShowHideField gone(&host_, nullptr, doc_.get(), 1, reinterpret_cast<CPDF_FormField*>(0x10));
  // The made-up pointer refers to no object, so the dialog may compare it with the listed fields
  // but must not dereference it.
  ASSERT_TRUE(gone.Create());
  EXPECT_EQ(gone.GetList()->currentRow(), 0);
  // Without fields OK stays disabled.
  doc_->withHandler = false;
  // From here on the document supplies no fields, so the list is empty and there is nothing OK
  // could return.
  CGW_ShowHideField none(&host_, nullptr, doc_.get(), 1, nullptr);
  ASSERT_TRUE(none.Create());
  EXPECT_FALSE(none.IsDlgItemEnabled(IDOK));
}

TEST_F(ActionDialogTest, SubmitFormMethodsAndFormats) {
  PDE_FormFieldArray chosen;
  CGW_SubmitForm dialog(&host_, nullptr, doc_.get(), CGW_SubmitForm::kFormatFDF, CGW_SubmitForm::kMethodEmail,
                        u"me@example.org", 1, chosen, 1, CFX_WideString(), CFX_WideString());
  ASSERT_TRUE(dialog.Create());
  // Qt reports a child as visible only when its parents are shown, so the isVisible checks below
  // depend on this call.
  dialog.show();
  // Push buttons and NoExport fields are left out; all fields start checked.
  EXPECT_EQ(TreeNames(dialog.GetTree()), (std::vector<std::string>{"A", "b", "B", "c"}));
  EXPECT_EQ(dialog.GetDlgItemText(2228), u"E-mail address:");
  EXPECT_FALSE(dialog.GetDlgItem(2236)->isVisible());
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2240));  // "All fields": the tree is off

  auto* methods = qobject_cast<QComboBox*>(dialog.GetDlgItem(2227));
  // Sets the index and then calls the handler with the selection notification, so the method
  // change is processed before the next check.
  auto selectMethod = [&](int index) {
    methods->setCurrentIndex(index);
    dialog.OnCommand(2227, platform::CBN_SELCHANGE);
  };
  // Each method shows its own remembered address.
  selectMethod(CGW_SubmitForm::kMethodFTP);
  EXPECT_EQ(dialog.GetDlgItemText(2228), u"FTP address:");
  EXPECT_TRUE(dialog.GetDlgItemText(2229).IsEmpty());
  EXPECT_TRUE(dialog.GetDlgItem(2236)->isVisible());
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2236));  // anonymous
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));  // no address
  // Typed text has to survive a change of method: it is stored when e-mail is selected and comes
  // back when FTP is selected again.
  dialog.SetDlgItemText(2229, u"ftp://files.example/in");
  selectMethod(CGW_SubmitForm::kMethodEmail);
  EXPECT_EQ(dialog.GetDlgItemText(2229), u"me@example.org");
  selectMethod(CGW_SubmitForm::kMethodFTP);
  EXPECT_EQ(dialog.GetDlgItemText(2229), u"ftp://files.example/in");

  // A local file follows the format's extension; the browse button shows.
  selectMethod(CGW_SubmitForm::kMethodLocalFile);
  EXPECT_TRUE(dialog.GetDlgItem(2230)->isVisible());
  // The address box has to end to the left of the browse button, or the two would overlap while
  // the button is visible.
  EXPECT_LT(dialog.GetDlgItem(2229)->geometry().right(), dialog.GetDlgItem(2230)->geometry().left());
  // It is a flat bitmap button that draws its folder image: more than the
  // one ground colour shows.
  auto* browse = qobject_cast<CFX_BitMapButton*>(dialog.GetDlgItem(2230));
  ASSERT_NE(browse, nullptr);
  EXPECT_TRUE(browse->IsFlat());
  // Renders the button and counts distinct pixel colours. More than two are required, so a plain
  // face with a single extra colour would not pass.
  const QImage look = browse->grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < look.height(); ++y)
    for (int x = 0; x < look.width(); ++x) colours.insert(look.pixel(x, y));
  EXPECT_GT(colours.size(), 2u);
  dialog.SetDlgItemText(2229, u"/out/form.fdf");
  // Checking the radio button and running its handler are separate steps. Each format change
  // replaces the extension left by the one before: form.fdf, form.xfdf, form.tmp and finally
  // form.pdf.
  dialog.CheckRadioButton(2221, 2224, 2223);
  dialog.OnCommand(2223, BN_CLICKED);
  EXPECT_EQ(dialog.GetDlgItemText(2229), u"/out/form.xfdf");
  dialog.CheckRadioButton(2221, 2224, 2222);
  dialog.OnCommand(2222, BN_CLICKED);
  EXPECT_EQ(dialog.GetDlgItemText(2229), u"/out/form.tmp");

  // "Selected fields" unchecks everything, so OK waits for a field.
  dialog.CheckRadioButton(2238, 2239, 2239);
  dialog.OnCommand(2239, BN_CLICKED);
  EXPECT_TRUE(dialog.IsDlgItemEnabled(2240));
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  // Row 3 is "c" in the four-row tree; one checked field is enough to enable OK.
  dialog.GetTree()->topLevelItem(3)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));

  // PDF: the selection is off and the result is all fields.
  dialog.CheckRadioButton(2221, 2224, 2224);
  dialog.OnCommand(2224, BN_CLICKED);
  // Both the all/selected choice and the tree are turned off, yet OK stays enabled because the
  // selection no longer matters.
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2238));
  EXPECT_FALSE(dialog.IsDlgItemEnabled(2240));
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  dialog.OnOK();
  EXPECT_EQ(dialog.m_nFormat, CGW_SubmitForm::kFormatPDF);
  EXPECT_EQ(dialog.m_nMethod, CGW_SubmitForm::kMethodLocalFile);
  EXPECT_EQ(dialog.m_Address, u"/out/form.pdf");
  EXPECT_EQ(dialog.m_bAllFields, 1);
  // "c" was still checked when PDF was chosen, so this shows that the format overrides the
  // selection instead of returning it.
  EXPECT_TRUE(dialog.m_Fields.IsEmpty());
}

TEST_F(ActionDialogTest, SubmitFormLoginAndEmailCheck) {
  PDE_FormFieldArray chosen;
  chosen.Add(Field("b"));
  // The first 0 selects listed fields over all fields, the second asks for a login instead of
  // anonymous access. Name and password are therefore expected back unchanged.
  CGW_SubmitForm dialog(&host_, nullptr, doc_.get(), CGW_SubmitForm::kFormatXFDF, CGW_SubmitForm::kMethodFTP,
                        u"ftp://host/", 0, chosen, 0, u"user", u"pa55");
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.IsDlgButtonChecked(2223), platform::BST_CHECKED);
  EXPECT_TRUE(dialog.IsDlgItemEnabled(2236));
  auto* password = qobject_cast<QLineEdit*>(dialog.GetDlgItem(2236));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // Of the six fields, "btn" and "secret" are left out, which puts the chosen "b" at row 1.
  EXPECT_EQ(TreeNames(dialog.GetTree()).size(), 4u);
  EXPECT_EQ(dialog.GetTree()->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(dialog.GetTree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
  dialog.OnOK();
  EXPECT_EQ(dialog.m_UserName, u"user");
  EXPECT_EQ(dialog.m_Password, u"pa55");
  EXPECT_EQ(Names(dialog.m_Fields), (std::vector<std::string>{"b"}));

  // Anonymous: no name, no password.
  CGW_SubmitForm anonymous(&host_, nullptr, doc_.get(), 0, CGW_SubmitForm::kMethodFTP, u"ftp://host/", 1,
                           chosen, 0, u"user", u"pa55");
  ASSERT_TRUE(anonymous.Create());
  // The dialog was given a login; switching to anonymous disables the password box, and OnOK must
  // then drop both texts even though they were supplied.
  anonymous.CheckRadioButton(2231, 2232, 2231);
  anonymous.OnCommand(2231, BN_CLICKED);
  EXPECT_FALSE(anonymous.IsDlgItemEnabled(2236));
  anonymous.OnOK();
  EXPECT_EQ(anonymous.m_bAnonymous, 1);
  EXPECT_TRUE(anonymous.m_UserName.IsEmpty());
  EXPECT_TRUE(anonymous.m_Password.IsEmpty());

  // A bad e-mail address keeps the dialog open with the message.
  CGW_SubmitForm mail(&host_, nullptr, doc_.get(), 0, CGW_SubmitForm::kMethodEmail, u"not an address", 1,
                      chosen, 1, CFX_WideString(), CFX_WideString());
  ASSERT_TRUE(mail.Create());
  mail.show();
  // The scripted service records the message box, so this call returns at once and the dialog can
  // be examined afterwards.
  mail.OnOK();
  // An assertion and not an expectation, because back() on an empty list would be undefined.
  ASSERT_FALSE(modal_.MessageBoxCalls().empty());
  EXPECT_EQ(modal_.MessageBoxCalls().back().text, u"Please enter a valid email address!");
  EXPECT_TRUE(mail.isVisible());
  EXPECT_EQ(mail.m_Address, u"not an address");
}

// A menu model for the picker.
class Item : public CReader_MenuItem {
 public:
  // The submenu is held as a plain pointer and not owned; the tests keep menus and items as locals
  // that live as long as the dialog.
  Item(const char* name, const char16_t* title, CReader_Menu* sub = nullptr, bool separator = false)
      : name_(name), title_(title), sub_(sub), separator_(separator) {}
  CFX_ByteString GetName() override { return name_; }
  CFX_WideString GetTitle() override { return title_; }
  CReader_Menu* GetSubMenu() override { return sub_; }
  int IsSeparator() override { return separator_; }

 private:
  CFX_ByteString name_;
  CFX_WideString title_;
  CReader_Menu* sub_;
  bool separator_;
};

class Menu : public CReader_Menu {
 public:
  std::vector<CReader_MenuItem*> items;
  int GetItemCount() override { return static_cast<int>(items.size()); }
  // There is no range check, so callers must stay within 0 and GetItemCount() - 1.
  CReader_MenuItem* GetItem(int i) override { return items[static_cast<size_t>(i)]; }
};

class Bar : public CReader_MenuBar {
 public:
  std::vector<CReader_MenuItem*> items;
  int GetItemCount() override { return static_cast<int>(items.size()); }
  CReader_MenuItem* GetItem(int i) override { return items[static_cast<size_t>(i)]; }
};

TEST(MenuPicker, ListsOnlyAllowedCommandsAndTheirMenus) {
  // The menus are declared before the items because the submenu items take their addresses; the
  // entries are filled in afterwards.
  Menu send, file, edit, view;
  Item email("AcroSendMail:SendMail", u"E-&mail..."), fax("Fax", u"Fax");
  send.items = {&email, &fax};
  Item saveAs("SaveAs", u"Save &As...\tCtrl+Shift+S"), sep("", u"", nullptr, true),
      props("Props", u"Properties"), sendMenu("SendMenu", u"&Send", &send);
  // Of these four entries only Save As and Send may appear: the separator and "Props" are dropped.
  // Send stays because it holds an allowed command.
  file.items = {&saveAs, &sep, &props, &sendMenu};
  Item undo("Undo", u"&Undo");
  // "Undo" is not an allowed command, so the Edit menu ends up empty and must be missing from the
  // tree altogether.
  edit.items = {&undo};
  // The two names differ only in case. "fitpage" must be left out, which shows that the match
  // against the allowed names is exact.
  Item lower("fitpage", u"fit page"), fit("FitPage", u"  &Fit Page\tCtrl+0 ");
  view.items = {&lower, &fit};
  Item fileTop("File", u"&File", &file), editTop("Edit", u"&Edit", &edit), viewTop("View", u"&View", &view);
  Bar bar;
  bar.items = {&fileTop, &editTop, &viewTop};
  fvtest::RecordingHost host;
  host.menuBar = &bar;

  CGW_SelectMenuTree dialog(&host, nullptr, "FitPage");
  ASSERT_TRUE(dialog.Create());
  QTreeWidget* tree = dialog.GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* fileNode = tree->topLevelItem(0);
  EXPECT_EQ(fileNode->text(0), QStringLiteral("File"));
  EXPECT_TRUE(fileNode->isExpanded());
  ASSERT_EQ(fileNode->childCount(), 2);
  // The ampersand and everything from the tab on are removed: "Save &As...\tCtrl+Shift+S" becomes
  // "Save As...".
  EXPECT_EQ(fileNode->child(0)->text(0), QStringLiteral("Save As..."));
  EXPECT_EQ(fileNode->child(1)->text(0), QStringLiteral("Send"));
  ASSERT_EQ(fileNode->child(1)->childCount(), 1);
  EXPECT_EQ(fileNode->child(1)->child(0)->text(0), QStringLiteral("E-mail..."));
  QTreeWidgetItem* viewNode = tree->topLevelItem(1);
  ASSERT_EQ(viewNode->childCount(), 1);
  EXPECT_EQ(viewNode->child(0)->text(0), QStringLiteral("Fit Page"));

  // The initial command is selected; submenus disable OK.
  EXPECT_EQ(tree->currentItem(), viewNode->child(0));
  EXPECT_EQ(dialog.m_ChosenName, "FitPage");
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  // Send is a submenu and not a command, so selecting it has to clear the name chosen before.
  // m_ChosenName follows the selection without waiting for OK.
  tree->setCurrentItem(fileNode->child(1));
  EXPECT_TRUE(dialog.m_ChosenName.IsEmpty());
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  tree->setCurrentItem(fileNode->child(1)->child(0));
  EXPECT_EQ(dialog.m_ChosenName, "AcroSendMail:SendMail");

  // An unknown initial name selects the first menu, OK off.
  CGW_SelectMenuTree unknown(&host, nullptr, "fitpage");
  ASSERT_TRUE(unknown.Create());
  EXPECT_EQ(unknown.GetTree()->currentItem(), unknown.GetTree()->topLevelItem(0));
  EXPECT_FALSE(unknown.IsDlgItemEnabled(IDOK));
  // No menu bar: nothing to pick.
  host.menuBar = nullptr;
  CGW_SelectMenuTree empty(&host, nullptr, CFX_ByteString());
  ASSERT_TRUE(empty.Create());
  EXPECT_EQ(empty.GetTree()->topLevelItemCount(), 0);
  EXPECT_FALSE(empty.IsDlgItemEnabled(IDOK));

  // A tab cuts the title only when text precedes it, so a leading tab is kept. Every ampersand
  // goes, doubled ones too, and outer spaces are trimmed: "  A&&B  " gives "AB".
  EXPECT_EQ(CGW_SelectMenuTree::CleanTitle(u"&Open\tCtrl+O"), u"Open");
  EXPECT_EQ(CGW_SelectMenuTree::CleanTitle(u"\tTab first"), u"\tTab first");
  EXPECT_EQ(CGW_SelectMenuTree::CleanTitle(u"  A&&B  "), u"AB");
}

TEST(MenuPicker, AMenuThatContainsItselfIsListedToABoundedDepth) {
  // The submenu lists itself next to an allowed command: the tree must stop.
  Menu loop;
  // `self` points back to the menu that will contain it, so walking the model without a depth
  // limit would not end.
  Item self("Again", u"Again", &loop), quit("Quit", u"E&xit");
  loop.items = {&self, &quit};
  Item top("File", u"&File", &loop);
  Bar bar;
  bar.items = {&top};
  fvtest::RecordingHost host;
  host.menuBar = &bar;

  CGW_SelectMenuTree dialog(&host, nullptr, "Quit");
  ASSERT_TRUE(dialog.Create());
  QTreeWidget* tree = dialog.GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  int depth = 0;
  // Follows the first child downwards. While nesting lasts that is "Again"; at the deepest level
  // it is a command without children, which ends the loop. "Exit" must be the last child on each
  // level.
  for (QTreeWidgetItem* node = tree->topLevelItem(0); node && node->childCount() > 0;
       node = node->child(0)) {
    ++depth;
    EXPECT_EQ(node->child(node->childCount() - 1)->text(0), QStringLiteral("Exit"));
  }
  // More than one level proves that nested menus are followed at all; the upper limit proves that
  // the walk stops.
  EXPECT_GT(depth, 1);
  EXPECT_LE(depth, 40);
  // "Quit" occurs on several levels, and the initial name must still be found among them.
  EXPECT_EQ(dialog.m_ChosenName, "Quit");
}

// Documents, views and pages for the go-to-page dialog.
struct Page;
struct View;
// `active` stays null unless a test sets it, which stands for a document without an active view.
struct Doc : IPDE_PEDocument {
  IPDE_DocView* active = nullptr;
  IPDE_DocView* GetActiveDocView() override { return active; }
};
struct Page : IPDE_PEPage {
  Doc* doc = nullptr;
  int index = 0;
  IPDE_PEDocument* GetDocument() override { return doc; }
  int GetPageIndex() override { return index; }
};
struct PageView : IPDE_PageView {
  Page* page = nullptr;
  IPDE_DocView* view = nullptr;
  int fit = 1;
  float zoom = 1.0f;
  IPDE_PEPage* GetPage() override { return page; }
  IPDE_DocView* GetDocView() override { return view; }
  // Appends three parameters with the zoom last, at index 2, where View::GotoDest reads it back.
  void GetCurrentDest(PDE_DestInfo& dest) override {
    dest.nFitType = fit;
    dest.params.Add(0);
    dest.params.Add(792);
    dest.params.Add(zoom);
  }
};
// Counts wheel events and accepts them, so Qt does not pass them on to a parent widget.
struct Viewer : QWidget, platform::MessageWindow {
  int wheels = 0;
  void wheelEvent(QWheelEvent* event) override {
    ++wheels;
    event->accept();
  }
};
struct View : IPDE_DocView {
  PageView* current = nullptr;
  Viewer* viewer = nullptr;
  std::vector<std::string> gone;
  IPDE_PageView* GetCurrentPageView() override { return current; }
  HWND GetViewerWindow() override { return viewer ? viewer->GetSafeHwnd() : nullptr; }
  // Records each jump as page/fit/zoom in percent: page 4, fit 1 and zoom 1.5 give "4/1/150". The
  // parameters must be present with at least three entries.
  int GotoDest(int page, int fit, const CFX_ArrayTemplate<float>* params) override {
    gone.push_back(std::to_string(page) + "/" + std::to_string(fit) + "/" +
                   std::to_string(static_cast<int>(params->GetAt(2) * 100)));
    return 1;
  }
};
struct Notify : IGW_GotoPageView_Notify {
  std::vector<std::string> calls;
  // Writes each report as one string: set flag, caller value, document, page view and parameter
  // count. A cancelled dialog with value 8 reads "0 8 null null 0".
  void OnSetDestination(int bSet, uint32_t value, IPDE_PEDocument* doc, IPDE_PageView* pv,
                        const PDE_DestInfo& dest) override {
    calls.push_back(std::to_string(bSet) + " " + std::to_string(value) + " " + (doc ? "doc" : "null") + " " +
                    (pv ? "view" : "null") + " " + std::to_string(dest.params.GetSize()));
  }
};

TEST(GotoPageDestination, SetHereReportsTheViewAndRestoresTheStart) {
  // Static, so the end function below can reach it without a capture; it is therefore cleared at
  // the start of the test.
  static std::vector<uint32_t> ended;
  ended.clear();
  Doc first, second;
  View firstView, secondView;
  Page firstPage, secondPage;
  PageView firstPV, secondPV;
  Viewer viewer;
  firstPage.doc = &first;
  firstPage.index = 4;
  firstPV.page = &firstPage;
  firstPV.view = &firstView;
  firstPV.zoom = 1.5f;
  first.active = &firstView;
  firstView.current = &firstPV;
  secondPage.doc = &second;
  secondPV.page = &secondPage;
  secondPV.view = &secondView;
  second.active = &secondView;
  secondView.current = &secondPV;
  secondView.viewer = &viewer;

  fvtest::RecordingHost host;
  host.openDocs = {&first, &second};
  host.usedPageViews = {&firstPV, &secondPV};
  host.activeDoc = &first;
  Notify notify;
  CPDE_CMDlg_Module module(nullptr, &host);
  auto end = [](uint32_t value) { ended.push_back(value); };

  // The values 7 and 8 identify the two dialogs in the notifications and end calls that follow.
  module.ShowGotoPageDialog(&firstPV, 7, end, &notify);
  module.ShowGotoPageDialog(&secondPV, 8, end, &notify);
  ASSERT_EQ(module.GetGotoPageDialogs().size(), 2u);
  CPDE_CMDlg_GotoPageDlg* dialog = module.GetGotoPageDialogs()[0];
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->GetDlgItemText(2180).Left(12), u"Go to where ");

  // The user moves to the second document; a wheel turn scrolls it.
  host.activeDoc = &second;
  QWheelEvent wheel(QPointF(5, 5), dialog->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers synchronously, so the counter can be checked right away. The dialog has to
  // forward the turn to the viewer of the document that is active now, not the one it was opened
  // from.
  QApplication::sendEvent(dialog, &wheel);
  EXPECT_EQ(viewer.wheels, 1);
  dialog->OnOK();
  // The report carries caller value 7 from the first dialog but describes the second document's
  // view, with its three destination parameters.
  EXPECT_EQ(notify.calls, (std::vector<std::string>{"1 7 doc view 3"}));
  // The first document came back at its page and zoom.
  EXPECT_EQ(host.activeDoc, &first);
  EXPECT_EQ(firstView.gone, (std::vector<std::string>{"4/1/150"}));
  // The window is gone while the object is still in the module's list, so the pointer taken above
  // can still be used here.
  EXPECT_FALSE(dialog->IsWindowAlive());
  EXPECT_EQ(ended, (std::vector<uint32_t>{7}));
  // The object stays until its view's dialogs are closed.
  EXPECT_EQ(module.GetGotoPageDialogs().size(), 2u);
  // Removal goes by the view a dialog was started from, so the dialog opened on the second view
  // remains.
  module.CloseGotoPageDialogs(&firstView);
  ASSERT_EQ(module.GetGotoPageDialogs().size(), 1u);
  EXPECT_EQ(module.GetGotoPageDialogs()[0]->GetStartDocView(), &secondView);
  // The end function for 7 already ran on OK and must not run again when the object is removed.
  EXPECT_EQ(ended.size(), 1u);

  // The second document closes; Cancel restores nothing and reports 0.
  host.openDocs = {&first};
  module.GetGotoPageDialogs()[0]->OnCancel();
  EXPECT_EQ(notify.calls.back(), "0 8 null null 0");
  EXPECT_TRUE(secondView.gone.empty());
  EXPECT_EQ(ended, (std::vector<uint32_t>{7, 8}));
}

TEST(GotoPageDestination, ModuleEndClosesOpenDialogs) {
  static int ended = 0;
  Doc doc;
  View view;
  Page page;
  PageView pv;
  page.doc = &doc;
  pv.page = &page;
  pv.view = &view;
  fvtest::RecordingHost host;
  {
    // The module lives in an inner scope, so its destructor runs while the host, view and document
    // still exist and before `ended` is checked.
    CPDE_CMDlg_Module module(nullptr, &host);
    module.ShowGotoPageDialog(&pv, 3, [](uint32_t) { ++ended; }, nullptr);
    // Without an active view Set here waits.
    module.GetGotoPageDialogs()[0]->OnOK();
    EXPECT_TRUE(module.GetGotoPageDialogs()[0]->IsWindowAlive());
    // A caller value of 0 runs no end function.
    module.ShowGotoPageDialog(&pv, 0, [](uint32_t) { ++ended; }, nullptr);
  }
  // Only the dialog with value 3 counts: OK did not end it, the module's end did, exactly once.
  // The dialog with value 0 adds nothing.
  EXPECT_EQ(ended, 1);
}

}  // namespace
