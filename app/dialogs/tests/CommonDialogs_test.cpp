// The common-dialogs service as modules call it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <fstream>

#include "api/IPDE_DigitalIdProvider.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/common/form_field_list.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "engine/doc/CPDF_FormField.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/file_filters.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"
#include "testing/ui/CTestHost.h"

namespace {

using fvtest::OnNextModal;

// Each test runs with a scripted modal service installed, so message boxes and file choosers are
// answered from a queue and recorded. The Qt dialogs do not go through that queue: a test closes
// those with an OnNextModal driver.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModalService(&modal_); }
  // The global pointer has to be cleared here, because modal_ is destroyed with the fixture right
  // after TearDown.
  void TearDown() override { platform::SetModalService(nullptr); }

  // gtest builds a new fixture for each test, so queued answers and recorded calls do not carry
  // over from one test to the next.
  platform::ScriptedModalService modal_;
};

TEST_F(ServiceTest, ServiceIsFoundOnlyWhenTheModuleIsLoaded) {
  fvtest::CTestHost host;
  host.LoadModules();
  // This host loaded its modules before the factory was registered below, so it has no service to
  // find.
  EXPECT_EQ(GetGlobalWnd(&host), nullptr);

  fvtest::CTestHost withModule;
  // The registration must come before LoadModules, which is when the host builds its modules.
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  withModule.LoadModules();
  IGlobalWnd* service = GetGlobalWnd(&withModule);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(withModule.GetModuleByName("CommnCtrls")->GetName(), "CommnCtrls");
  // The factory table is shared by all hosts in the process; the null factory takes the entry out
  // again so that later tests do not load the module.
  SetModuleFactory("CommnCtrls", nullptr);
  host.ReleaseAll();
  withModule.ReleaseAll();
}

TEST_F(ServiceTest, LargeFileLimits) {
  fvtest::CTestHost host;
  CPDE_CMDlg_Module module(nullptr, &host);
  // The document cases rest on its page count: a limit of 3 is not exceeded and a limit of 2 is.
  // Their path names no existing file and serves only for the name in the message.
  auto pdf = fvtest::OpenPdf(3);
  ASSERT_NE(pdf->doc, nullptr);
  fvtest::ScopedTempDir dir;
  const std::string exact = dir.path() + "/exact.pdf";
  const std::string over = dir.path() + "/over.pdf";
  // 1048576 bytes is exactly 1 MB and still passes; the file with one byte more is the first size
  // over the limit.
  std::ofstream(exact) << std::string(1048576, 'x');
  std::ofstream(over) << std::string(1048577, 'x');

  struct Case {
    CPDF_Document* doc;
    std::string path;
    int pageLimit;
    const char* message;  // null: no limit exceeded
  } cases[] = {
      {pdf->doc, "/nowhere/missing.pdf", 3, nullptr},
      {pdf->doc, "/nowhere/missing.pdf", 2, "The pages of \"missing.pdf\" are more than 2."},
      {nullptr, exact, 100, nullptr},
      {nullptr, over, 100, "The file size of \"over.pdf\" is larger than 1 MB."},
      {nullptr, "/nowhere/missing.pdf", 0, nullptr},
  };
  // Each case runs unasked first. Only the cases that exceed a limit go on to the two asked runs,
  // with and without an out choice.
  for (const Case& c : cases) {
    // The record of calls grows over the whole loop, so the checks compare against the count at
    // the start of the case.
    const size_t boxes = modal_.MessageBoxCalls().size();
    // 99 is neither 0 nor a button value, so it shows whether the call wrote to the variable.
    int choice = 99;
    int answer = 99;
    // Not asked: the limit shows in the result alone.
    EXPECT_EQ(module.ConfirmLargeFile(c.doc, CFX_WideString::FromUTF8(c.path.c_str()), 0, &answer, 1,
                                      &choice, c.pageLimit, 1),
              c.message ? 0 : 1)
        << c.path;
    // The choice is reset to 0 even when no box appears, while the answer is written only after a
    // question.
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(answer, 99);
    EXPECT_EQ(modal_.MessageBoxCalls().size(), boxes);
    if (!c.message) continue;

    // Asked, with a choice to keep: the check box shows and its state comes back.
    modal_.QueueMessageBoxAnswer(IDYES, TRUE);
    // The result stays 0 although the user said yes: it reports that a limit was exceeded, and the
    // user's decision comes back only through the answer.
    EXPECT_EQ(module.ConfirmLargeFile(c.doc, CFX_WideString::FromUTF8(c.path.c_str()), 1, &answer, 1,
                                      &choice, c.pageLimit, 1),
              0);
    ASSERT_EQ(modal_.MessageBoxCalls().size(), boxes + 1);
    const auto& box = modal_.MessageBoxCalls().back();
    // Find returning 0 means that the box text begins with the message; more text may follow it.
    EXPECT_TRUE(box.text.UTF8Encode().Find(c.message) == 0) << box.text.UTF8Encode().c_str();
    // The mask keeps only the button set, so icon and default button flags do not matter here.
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(box.checkText, u"Keep the same operation for the next files. ");
    EXPECT_EQ(answer, IDYES);
    // With the box ticked the answer is copied into the choice, which the unasked call had left at
    // 0.
    EXPECT_EQ(choice, IDYES);

    // Without an out choice there is no check box.
    modal_.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(module.ConfirmLargeFile(c.doc, CFX_WideString::FromUTF8(c.path.c_str()), 1, &answer, 1,
                                      nullptr, c.pageLimit, 1),
              0);
    EXPECT_TRUE(modal_.MessageBoxCalls().back().checkText.IsEmpty());
    // The answer was IDYES from the call before, so IDNO proves that it was written again.
    EXPECT_EQ(answer, IDNO);
  }
}

// Every modal operation, cancelled, answers 0 and leaves what it was given.
TEST_F(ServiceTest, CancelLeavesOutputsUntouched) {
  auto formDoc = fvtest::MakeFormDocument();
  PDE_FormFieldArray fields;
  CollectSortedFormFields(formDoc.get(), fields);
  // The blocks below take fields 0, 1 and 2, so a shorter list has to stop the test here.
  ASSERT_GE(fields.GetSize(), 3);
  fvtest::RecordingHost host;
  CPDE_CMDlg_Module module(nullptr, &host);
  // Rejecting the dialog is what its Cancel button does, and it ends the modal loop inside the
  // service call.
  auto cancel = [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); };

  {
    // The driver must exist before the call, since the call does not return until the dialog is
    // closed. One driver per block handles one dialog.
    OnNextModal driver(cancel);
    COLORREF color = 0x123456;
    EXPECT_EQ(module.ShowColorPanel(nullptr, FX_RECT(10, 10, 40, 30), 0xFF, &color), 0);
    EXPECT_EQ(color, 0x123456u);
    // Without this check, a method that returned 0 and never opened a dialog would pass as well.
    EXPECT_TRUE(driver.Ran());
  }
  {
    OnNextModal driver(cancel);
    COLORREF color = 0x123456;
    // 7 is not a value a yes/no flag would be given, so any write to it would show.
    int none = 7;
    EXPECT_EQ(module.ShowColorPanelWithNone(nullptr, FX_RECT(10, 10, 40, 30), 1, 0xFF, &none, &color), 0);
    EXPECT_EQ(color, 0x123456u);
    EXPECT_EQ(none, 7);
  }
  {
    OnNextModal driver(cancel);
    // The path is the return value here, so a cancelled dialog is reported by an empty string
    // instead of 0.
    EXPECT_TRUE(module.BrowseIconImage(nullptr).IsEmpty());
  }
  {
    OnNextModal driver(cancel);
    CFX_Int32Array formats;
    formats.Add(0);
    formats.Add(3);
    // The starting format is one of the two offered, and it has to survive the cancel.
    int format = 3;
    EXPECT_EQ(module.SelectFileFormat(nullptr, formats, format), 0);
    EXPECT_EQ(format, 3);
  }
  {
    OnNextModal driver(cancel);
    CFX_WideString url = u"http://keep.example/";
    EXPECT_EQ(module.EditURL(nullptr, url), 0);
    EXPECT_EQ(url, u"http://keep.example/");
  }
  {
    OnNextModal driver(cancel);
    int show = 1;
    CPDF_FormField* field = fields.GetAt(1);
    EXPECT_EQ(module.SelectShowHideField(nullptr, formDoc.get(), show, field), 0);
    EXPECT_EQ(show, 1);
    // Fields are compared by pointer: the reference must still name the same field object, not
    // just one with an equal name.
    EXPECT_EQ(field, fields.GetAt(1));
  }
  {
    OnNextModal driver(cancel);
    CFX_ByteString name = "Keep";
    EXPECT_EQ(module.SelectMenuItem(nullptr, name), 0);
    EXPECT_EQ(name, "Keep");
  }
  {
    OnNextModal driver(cancel);
    int format = 3, method = 2, all = 0, anonymous = 0;
    CFX_WideString address = u"http://a/", user = u"u", password = u"p";
    PDE_FormFieldArray chosen;
    // One field is chosen beforehand, so both a cleared and a refilled array would change the size
    // checked below.
    chosen.Add(fields.GetAt(0));
    EXPECT_EQ(module.EditSubmitForm(nullptr, formDoc.get(), format, method, address, all, chosen, anonymous,
                                    user, password),
              0);
    EXPECT_EQ(format, 3);
    EXPECT_EQ(method, 2);
    EXPECT_EQ(address, u"http://a/");
    EXPECT_EQ(chosen.GetSize(), 1);
    EXPECT_EQ(password, u"p");
  }
  {
    OnNextModal driver(cancel);
    int all = 0;
    PDE_FormFieldArray chosen;
    chosen.Add(fields.GetAt(2));
    EXPECT_EQ(module.EditResetForm(nullptr, formDoc.get(), all, chosen), 0);
    EXPECT_EQ(all, 0);
    EXPECT_EQ(chosen.GetSize(), 1);
  }
  {
    OnNextModal driver(cancel);
    CFX_WideString script = u"app.alert(1);";
    EXPECT_EQ(module.EditJavaScript(nullptr, script), 0);
    EXPECT_EQ(script, u"app.alert(1);");
  }
  {
    OnNextModal driver(cancel);
    // The dialog works on a copy of the array, which leaves the original order in fields to
    // compare with.
    PDE_FormFieldArray order = fields;
    EXPECT_EQ(module.EditCalculationOrder(nullptr, order), 0);
    EXPECT_EQ(order.GetAt(0), fields.GetAt(0));
    EXPECT_EQ(order.GetSize(), fields.GetSize());
  }
  // The file choosers run through the modal service, which cancels.
  CFX_WideString path = u"/keep/me.fdf";
  // Nothing was queued, so both choosers come back as cancelled. They share one path variable, and
  // the single check after them covers both.
  EXPECT_EQ(module.BrowseAnyFile(nullptr, path), 0);
  EXPECT_EQ(module.BrowseFormDataFile(nullptr, 0, path, 1), 0);
  EXPECT_EQ(path, u"/keep/me.fdf");
  // Without the signature module there is no digital ID.
  CFX_WideString idPath = u"keep", idPassword = u"keep";
  EXPECT_EQ(module.AddDigitalId(nullptr, idPath, idPassword), nullptr);
  EXPECT_EQ(idPath, u"keep");
  EXPECT_EQ(module.OpenDigitalIdStore(), nullptr);
  // The answer is 1 even with no provider, so this result does not tell a caller whether one is
  // present.
  EXPECT_EQ(module.SyncDigitalIds(), 1);
}

TEST_F(ServiceTest, UrlHistoryIsKeptMostRecentFirst) {
  // The checks below list the exact contents of the history, so the registry branch has to be
  // empty when the test starts.
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  fvtest::CTestHost host;
  CPDE_CMDlg_Module module(nullptr, &host);
  // Builds a driver that fills in the address and accepts. The text is captured by value because
  // the driver runs after the temporary string passed in is gone.
  auto enter = [](const QString& text) {
    return [text](QWidget* dialog) {
      auto* box = dialog->findChild<QComboBox*>();
      // ASSERT macros leave the function with a plain return, so they work only in lambdas that
      // return nothing.
      ASSERT_NE(box, nullptr);
      box->setEditText(text);
      static_cast<QDialog*>(dialog)->accept();
    };
  };
  auto history = [&host] {
    std::vector<std::string> values;
    IReader_RegistryManager* registry = host.GetRegistryManager();
    for (int i = 0; i < registry->CountValues(u"WebLinkEditURL\\WebLinkList"); ++i) {
      CFX_WideString name;
      CFX_WideString value;
      registry->GetValueName(name, u"WebLinkEditURL\\WebLinkList", i);
      registry->GetString(value, u"WebLinkEditURL\\WebLinkList", name.c_str(), u"");
      values.push_back(std::string(name.UTF8Encode().c_str()) + "=" + value.UTF8Encode().c_str());
    }
    // Sorting makes the result independent of the order in which the registry lists its values. It
    // sorts as text, so L10 would come before L2; the three entries here are not affected.
    std::sort(values.begin(), values.end());
    return values;
  };
  // The driver holds its own reference to this list and fills it while the dialog is open; the
  // test reads it after the dialog has closed.
  auto offered = std::make_shared<QStringList>();

  CFX_WideString url;
  {
    OnNextModal driver(enter(QStringLiteral("  http://first.example/ ")));
    ASSERT_EQ(module.EditURL(nullptr, url), 1);
  }
  // Returned trimmed; kept as typed.
  EXPECT_EQ(url, u"http://first.example/");
  // The surrounding blanks are cut only from the returned address; the registry entry keeps them.
  EXPECT_EQ(history(), (std::vector<std::string>{"L0=  http://first.example/ "}));
  {
    OnNextModal driver(enter(QStringLiteral("http://second.example/")));
    ASSERT_EQ(module.EditURL(nullptr, url), 1);
  }
  {
    OnNextModal driver(enter(QStringLiteral("http://third.example/")));
    ASSERT_EQ(module.EditURL(nullptr, url), 1);
  }
  // A new address takes L0 and pushes the others down one place: the first address was L0, then
  // L1, and is now L2.
  const std::vector<std::string> three = {"L0=http://third.example/", "L1=http://second.example/",
                                          "L2=  http://first.example/ "};
  EXPECT_EQ(history(), three);
  // An address already listed, or the beginning of one, adds nothing.
  {
    // The comparison ignores case, so this counts as the stored second address. The entry keeps
    // its spelling and its place and does not move to the front.
    OnNextModal driver(enter(QStringLiteral("http://SECOND.example/")));
    ASSERT_EQ(module.EditURL(nullptr, url), 1);
  }
  {
    // Typed, the beginning of a stored address stays as typed: the box does
    // not complete it.
    OnNextModal driver([](QWidget* dialog) {
      auto* box = dialog->findChild<QComboBox*>();
      ASSERT_NE(box, nullptr);
      // The box is emptied first so that the keystrokes are not added to text already in it.
      box->setEditText(QString());
      // Real key events are needed here, because setEditText does not trigger completion and would
      // prove nothing.
      QTest::keyClicks(box->lineEdit(), QStringLiteral("http://thi"));
      static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_EQ(module.EditURL(nullptr, url), 1);
  }
  EXPECT_EQ(url, u"http://thi");
  EXPECT_EQ(history(), three);
  // The list offers the history; blank input keeps the dialog open.
  {
    OnNextModal driver([offered](QWidget* dialog) {
      auto* box = dialog->findChild<QComboBox*>();
      // The entries are read before the dialog is closed, since its combo box exists only as long
      // as the dialog.
      for (int i = 0; i < box->count(); ++i) offered->push_back(box->itemText(i));
      box->setEditText(QStringLiteral("   "));
      static_cast<QDialog*>(dialog)->accept();
      EXPECT_TRUE(dialog->isVisible());
      // The refused accept leaves the modal loop running, so without this reject EditURL would
      // never return.
      static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(module.EditURL(nullptr, url), 0);
  }
  EXPECT_EQ(*offered, (QStringList{QStringLiteral("http://third.example/"),
                                   QStringLiteral("http://second.example/"),
                                   QStringLiteral("  http://first.example/ ")}));
}

TEST(FormFields, SortedWithoutRegardToCase) {
  auto doc = fvtest::MakeFormDocument();
  PDE_FormFieldArray fields;
  CollectSortedFormFields(doc.get(), fields);
  auto names = [&fields] {
    // Collects the names in array order, so the comparison checks the order as well as the
    // contents.
    std::vector<std::string> out;
    for (int i = 0; i < fields.GetSize(); ++i) out.push_back(fields.GetAt(i)->GetFullName().UTF8Encode().c_str());
    return out;
  };
  // "b" and "B" stay next to each other as two fields. Sorting by character code would give A, B,
  // b instead.
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "b", "B", "btn", "c", "secret"}));
  CollectSortedFormFields(doc.get(), fields);
  // Fields are appended to what the array already holds: six from the first call and six from the
  // second. A caller that wants a fresh list must pass an empty array.
  EXPECT_EQ(fields.GetSize(), 12);
  // Without a form handler nothing is added.
  doc->withHandler = false;
  PDE_FormFieldArray none;
  CollectSortedFormFields(doc.get(), none);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(FormFields, CorpusFormListsEveryField) {
  const std::string corpus = fvtest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "corpus not found";
  const std::string path = corpus + "/pdfjs/160F-2019.pdf";
  // Parser and document travel together in this object, which then moves into the FormDocument, so
  // pdf is null afterwards.
  auto pdf = std::make_unique<fvtest::OpenedPdf>();
  pdf->parser = std::make_unique<CPDF_Parser>();
  // The document is fetched from the parser only after a successful parse, so a failure has to end
  // the test here.
  ASSERT_EQ(pdf->parser->StartParse(path.c_str()), PDFPARSE_ERROR_SUCCESS);
  pdf->doc = pdf->parser->GetDocument();
  fvtest::FormDocument doc(std::move(pdf));
  PDE_FormFieldArray fields;
  CollectSortedFormFields(&doc, fields);
  // The count must match the form's own, so no field is lost or listed twice. The cast avoids
  // comparing signed with unsigned.
  ASSERT_EQ(static_cast<DWORD>(fields.GetSize()), doc.GetInterForm()->CountFields());
  ASSERT_GT(fields.GetSize(), 1);
  // Comparing neighbours is enough to prove the whole order. Equal results are allowed, since
  // names may differ in case alone.
  for (int i = 1; i < fields.GetSize(); ++i)
    EXPECT_LE(fields.GetAt(i - 1)->GetFullName().CompareNoCase(fields.GetAt(i)->GetFullName()), 0);
}

TEST_F(ServiceTest, FormDataFiltersAndTheFollowingExtension) {
  fvtest::RecordingHost host;
  CPDE_CMDlg_Module module(nullptr, &host);
  // Splits a filter string of the form "description|pattern||" and keeps the descriptions, in the
  // order the dialog lists them.
  auto descriptions = [&](int kind, BOOL open) {
    std::vector<std::string> out;
    for (const platform::FileFilter& f : platform::ParseMfcFilter(module.GetFormDataFilter(kind, open)))
      out.push_back(f.description.UTF8Encode().c_str());
    return out;
  };
  EXPECT_EQ(descriptions(1, TRUE).back(), "Text Files (*.txt)");
  EXPECT_EQ(descriptions(1, FALSE).front(), "PDF Form Data Files (*.fdf)");
  EXPECT_EQ(descriptions(1, FALSE).back(), "CSV Files (*.csv)");
  EXPECT_EQ(descriptions(2, TRUE),
            (std::vector<std::string>{"All Files (*.*)", "XML Files (*.xml)", "XML Data Package Files (*.XDP)"}));
  // The description shows the extension in capitals, but the pattern used for matching is in lower
  // case.
  EXPECT_EQ(platform::ParseMfcFilter(module.GetFormDataFilter(2, TRUE)).back().patterns.front(), u"*.xdp");
  EXPECT_EQ(descriptions(2, FALSE), (std::vector<std::string>{"XML Files (*.xml)", "XML Data Package Files (*.XDP)",
                                                              "CSV Files (*.csv)"}));
  EXPECT_EQ(descriptions(0, TRUE), (std::vector<std::string>{"PDF Form Data Files (*.fdf)", "All Files (*.*)"}));
  // An unknown kind gives an empty filter, not a default one.
  EXPECT_TRUE(module.GetFormDataFilter(5, TRUE).IsEmpty());

  // Saving data.fdf and picking XML shows data.xml; "All Files" leaves it.
  CFX_WideString path = u"/forms/data.fdf";
  modal_.QueueTypeChangeThenCancel(2);
  EXPECT_EQ(module.BrowseFormDataFile(nullptr, FALSE, path, 1), 0);
  EXPECT_EQ(modal_.LastTypeChangeName(), u"data.xml");
  // The chooser is given the full path to start from, while the name shown after a type change is
  // the file name alone.
  EXPECT_EQ(modal_.FileDialogCalls().back().initialName, u"/forms/data.fdf");
  modal_.QueueTypeChangeThenCancel(2);
  EXPECT_EQ(module.BrowseFormDataFile(nullptr, FALSE, path, 0), 0);
  EXPECT_TRUE(modal_.LastTypeChangeName().IsEmpty());
  // Both choosers were cancelled, so the name proposed for the other type must not have reached
  // the caller's path.
  EXPECT_EQ(path, u"/forms/data.fdf");
  // A chosen file comes back.
  modal_.QueueSaveFile(u"/forms/out.xfdf", 4);
  EXPECT_EQ(module.BrowseFormDataFile(nullptr, FALSE, path, 1), 1);
  EXPECT_EQ(path, u"/forms/out.xfdf");
  modal_.QueueOpenFiles({u"/any/file.bin"});
  EXPECT_EQ(module.BrowseAnyFile(nullptr, path), 1);
  EXPECT_EQ(path, u"/any/file.bin");
  EXPECT_EQ(modal_.FileDialogCalls().back().filter, u"All Files (*.*)|*.*||");
}

// A signature module whose wizard pages answer from a script and whose
// stores count their closing.
struct FakeStore : PDE_CertStore {
  // The counter belongs to the caller and must outlive the store, which writes to it on closing.
  explicit FakeStore(int* closed) : closed_(closed) {}
  int Close(DWORD flags) override {
    EXPECT_EQ(flags, CERT_CLOSE_STORE_FORCE_FLAG);
    ++*closed_;
    // The store frees itself, so it must be created with new and closed exactly once; no member
    // may be touched after this line.
    delete this;
    return 1;
  }
  int* closed_;
};

// Stands in for the module and the provider at once. The wizard's page calls are checked against a
// script, and each store it hands out reports its closing to the same counter.
struct FakeSignatureModule : IPDE_Module, IPDE_DigitalIdProvider {
  // Each step pairs the page expected next with the action that fills in the data and returns the
  // button pressed.
  std::vector<std::pair<UINT, std::function<int(DigitalIdWizardData*)>>> script;
  std::vector<UINT> shown;
  std::vector<std::string> listed;
  int closed = 0;
  int syncs = 0;

  int RunWizardPage(UINT page, IPDE_App*, DigitalIdWizardData* data, HWND) override {
    // Recorded before the script is checked, so a page that was not expected also appears in the
    // list.
    shown.push_back(page);
    // A page out of turn is answered with Cancel, which ends the wizard instead of letting it run
    // on without a script.
    if (script.empty() || script.front().first != page) return IDCANCEL;
    // The action is copied out first, because the erase destroys the element that holds it.
    auto step = script.front().second;
    script.erase(script.begin());
    return step(data);
  }
  HCERTSTORE ImportPfxFile(DigitalIdWizardData*) override { return new FakeStore(&closed); }
  HCERTSTORE CreateSelfSignedId(DigitalIdWizardData*) override { return new FakeStore(&closed); }
  int AddDigitalIdsToList(const CFX_WideString& path, const CFX_WideString& password, HCERTSTORE) override {
    listed.push_back(std::string(path.UTF8Encode().c_str()) + "|" + password.UTF8Encode().c_str());
    // An empty path is still recorded above, but the result is 0 because no file was listed.
    return path.IsEmpty() ? 0 : 1;
  }
  HCERTSTORE OpenDigitalIdStoreFile() override { return new FakeStore(&closed); }
  int SyncDigitalIdStore() override { return ++syncs; }
};

TEST(DigitalIdWizard, PagesFollowTheChoices) {
  // Declared before the module so that it is destroyed after it: closing the stores still writes
  // to its counter.
  FakeSignatureModule signature;
  fvtest::RecordingHost host;
  host.module = &signature;
  {
    // The inner block ends the module's life before the number of closed stores is checked.
    CPDE_CMDlg_Module module(nullptr, &host);
    // An existing ID from a file.
    signature.script = {
        {kCertCreateModePage, [](DigitalIdWizardData* d) { d->createNew = 0; return kWizardNext; }},
        {kCertImportPage,
         [](DigitalIdWizardData* d) {
           d->importPath = u"/ids/me.pfx";
           d->importPassword = u"secret";
           return kWizardNext;
         }},
        {kCertDetailPage, [](DigitalIdWizardData*) { return kWizardFinish; }},
    };
    CFX_WideString path, password;
    HCERTSTORE store = module.AddDigitalId(nullptr, path, password);
    EXPECT_NE(store, nullptr);
    EXPECT_EQ(path, u"/ids/me.pfx");
    EXPECT_EQ(password, u"secret");
    EXPECT_EQ(signature.listed.back(), "/ids/me.pfx|secret");
    // The module keeps the returned handle as well and closes it later, so the caller must not
    // close it.
    EXPECT_EQ(module.GetCertStores().size(), 1u);

    // A new ID in the system store: no file page; path and password empty.
    signature.shown.clear();
    // The last page answers Next, not Finish; on this route the identity page is the final one,
    // and the wizard still completes and returns a store.
    signature.script = {
        {kCertCreateModePage, [](DigitalIdWizardData* d) { d->createNew = 1; return kWizardNext; }},
        {kCertStoreSelPage, [](DigitalIdWizardData* d) { d->windowsStore = 1; return kWizardNext; }},
        {kCertIdentityPage, [](DigitalIdWizardData*) { return kWizardNext; }},
    };
    // A leftover value shows that a successful run overwrites the path even when the new one is
    // empty.
    path = u"old";
    EXPECT_NE(module.AddDigitalId(nullptr, path, password), nullptr);
    EXPECT_EQ(signature.shown, (std::vector<UINT>{kCertCreateModePage, kCertStoreSelPage, kCertIdentityPage}));
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(password.IsEmpty());

    // Back shows the mode page again with the choice kept; Cancel ends with nothing.
    signature.shown.clear();
    // Stays -1 if the mode page is never shown a second time, which neither value of createNew
    // could be mistaken for.
    int modeSeenAgain = -1;
    signature.script = {
        {kCertCreateModePage, [](DigitalIdWizardData* d) { d->createNew = 1; return kWizardNext; }},
        {kCertStoreSelPage, [](DigitalIdWizardData*) { return kWizardBack; }},
        {kCertCreateModePage, [&modeSeenAgain](DigitalIdWizardData* d) { modeSeenAgain = d->createNew; return IDCANCEL; }},
    };
    path = u"untouched";
    EXPECT_EQ(module.AddDigitalId(nullptr, path, password), nullptr);
    EXPECT_EQ(modeSeenAgain, 1);
    EXPECT_EQ(path, u"untouched");

    // Two store openings give two handles, each closed once at the end.
    HCERTSTORE first = module.OpenDigitalIdStore();
    HCERTSTORE second = module.OpenDigitalIdStore();
    EXPECT_NE(first, second);
    // Each opening also syncs the store once.
    EXPECT_EQ(signature.syncs, 2);
    // One imported, one self-signed and two opened; the cancelled wizard added none.
    EXPECT_EQ(module.GetCertStores().size(), 4u);
  }
  EXPECT_EQ(signature.closed, 4);
}

}  // namespace
