// The Sign Document dialog, the style dialog and the Digital Signatures
// preferences page as a user fills them: the IDs listed and remembered, a
// file ID's password, reason and location remembered, the modes' layouts,
// the request OK leaves, and the styles file.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <filesystem>

#include "api/IReader_RegistryManager.h"
#include "app/shell/CPE_App.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "security/ids/CPDE_DigitalIdWizardPages.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_BasePreDlg.h"
#include "security/sign/CSG_CfgStyleDlg.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "security/sign/CSG_SigStyleData.h"
#include "security/sign/CSG_SigPropDlg.h"
#include "security/sign/CSG_SignDocDlg.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/tests/sign_dialogs_support.h"
#include "security/tests/signed_fixtures.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

using fvtest::U8;
using fvtest::W;

class SignDocument : public fvtest::SignDialogsTest {
 protected:
  IReader_RegistryManager* Registry() { return Signatures()->GetApp()->GetRegistryManager(); }
  std::unique_ptr<CSG_SignDocDlg> Show(SignDocRequest* request, int mode,
                                       const std::function<void(CSG_SignDocDlg&)>& prepare = {}) {
    auto dialog = std::make_unique<CSG_SignDocDlg>(request, mode, Signatures(), nullptr);
    if (prepare) prepare(*dialog);
    EXPECT_TRUE(dialog->Create());
    dialog->show();
    return dialog;
  }
  static QComboBox* Combo(platform::CDialog& d, UINT id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id)); }
  // Chooses an item as the user does (the list's activation).
  static void Choose(platform::CDialog& d, UINT id, int index) {
    QComboBox* combo = Combo(d, id);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static std::vector<std::string> Items(platform::CDialog& d, UINT id) {
    std::vector<std::string> items;
    for (int i = 0; i < Combo(d, id)->count(); ++i) items.push_back(Combo(d, id)->itemText(i).toStdString());
    return items;
  }
  static bool Shown(platform::CDialog& d, UINT id) { return d.GetDlgItem(id)->isVisibleTo(&d); }
  std::string StyleFile() { return CSG_SigStyleData(Signatures()).GetPath(); }
  // A style file with one style of that title.
  void WriteStyles(const char* title) {
    CSG_SigStyleData styles(Signatures());
    styles.NewStyle()->title = W(title);
    ASSERT_TRUE(styles.Save());
  }
  // "New ID..." answered by the wizard importing the .pfx file.
  void AnswerWizardWith(fvtest::ModalAnswers** holder, const std::string& pfx, const std::string& password);
};

TEST_F(SignDocument, IdsAreListedAndTheRememberedOneSelected) {
  InstallSigner(0);
  InstallSigner(1);
  SignDocRequest request;
  // A remembered ID that is gone: the first ID.
  Signatures()->SetDefaultSigner(u"gone");
  {
    auto d = Show(&request, CSG_SignDocDlg::kSign);
    EXPECT_EQ(Items(*d, 20194), (std::vector<std::string>{"Signer", "Other Signer", "Refresh ID List", "New ID..."}));
    EXPECT_EQ(Combo(*d, 20194)->currentIndex(), 0);
    EXPECT_TRUE(d->IsDlgItemEnabled(20191));
    EXPECT_TRUE(d->IsDlgItemEnabled(20195));
    // System-store IDs need no password.
    EXPECT_FALSE(Shown(*d, 20242));
    EXPECT_FALSE(Shown(*d, 20275));
    // Choosing one remembers it.
    Choose(*d, 20194, 1);
    EXPECT_EQ(U8(Signatures()->GetDefaultSigner()), SerialOf(1));
    // "Refresh ID List" lists them again and selects the first.
    Choose(*d, 20194, 2);
    EXPECT_EQ(Combo(*d, 20194)->count(), 4);
    EXPECT_EQ(Combo(*d, 20194)->currentIndex(), 0);
  }
  Signatures()->SetDefaultSigner(W(SerialOf(1)));
  auto d = Show(&request, CSG_SignDocDlg::kSign);
  EXPECT_EQ(Combo(*d, 20194)->currentText().toStdString(), "Other Signer");
}

TEST_F(SignDocument, NoIdLeavesSignDisabled) {
  SignDocRequest request;
  auto d = Show(&request, CSG_SignDocDlg::kSign);
  EXPECT_EQ(Items(*d, 20194), (std::vector<std::string>{"", "Refresh ID List", "New ID..."}));
  EXPECT_FALSE(d->IsDlgItemEnabled(20191));
  EXPECT_FALSE(d->IsDlgItemEnabled(20195));
}

void SignDocument::AnswerWizardWith(fvtest::ModalAnswers** holder, const std::string& pfx,
                                    const std::string& password) {
  *holder = new fvtest::ModalAnswers([pfx, password](QWidget* w, int) {
    auto* page = dynamic_cast<platform::CDialog*>(w);
    switch (page->GetTemplateId()) {
      case CPDE_CertCreateModeDlg::kTemplate:
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      case CPDE_CertImportDlg::kTemplate:
        page->SetDlgItemText(CPDE_CertImportDlg::kPath, W(pfx));
        fvtest::TypeInto(w, CPDE_CertImportDlg::kPassword, password);
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      case CPDE_CertDetailDlg::kTemplate:
        fvtest::ClickItem(w, CPDE_CertDetailDlg::kFinish);
        break;
      default:
        page->EndDialog(IDCANCEL);
    }
  });
}

TEST_F(SignDocument, NewIdIsSelectedAndItsPasswordChecked) {
  InstallSigner(0);
  SignDocRequest request;
  auto d = Show(&request, CSG_SignDocDlg::kSign);
  const int passwordTop = d->GetDlgItemRect(20206).top();
  const int height = d->height();
  fvtest::ModalAnswers* wizard = nullptr;
  AnswerWizardWith(&wizard, MakePfx(2, "id-secret"), "id-secret");
  Choose(*d, 20194, Combo(*d, 20194)->count() - 1);
  EXPECT_GT(wizard->Count(), 0);
  delete wizard;
  EXPECT_EQ(Combo(*d, 20194)->currentText().toStdString(), "File Signer");
  EXPECT_EQ(U8(Signatures()->GetDefaultSigner()), SerialOf(2));
  // A file ID shows its password row and issuer; what is under it moves down.
  EXPECT_TRUE(Shown(*d, 20242));
  EXPECT_TRUE(Shown(*d, 20275));
  EXPECT_EQ(U8(d->GetDlgItemText(20275)), "Test CA");
  EXPECT_GT(d->GetDlgItemRect(20206).top(), passwordTop);
  EXPECT_EQ(d->height() - height, d->GetDlgItemRect(20206).top() - passwordTop);

  // Empty, then wrong: the messages, and the dialog stays.
  fvtest::ClickItem(d.get(), 20191);
  fvtest::TypeInto(d.get(), 20242, "wrong");
  fvtest::ClickItem(d.get(), 20191);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Please enter the password! ", "Incorrect Password."}));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(request.certificate, nullptr);
  fvtest::TypeInto(d.get(), 20242, "id-secret");
  fvtest::ClickItem(d.get(), 20191);
  EXPECT_EQ(d->result(), IDOK);
  ASSERT_NE(request.certificate, nullptr);
  EXPECT_EQ(U8(GetCertDisplayName(request.certificate, 0)), "File Signer");
  EXPECT_NE(request.store, nullptr);
  // The password is gone from its edit once compared.
  EXPECT_TRUE(qobject_cast<QLineEdit*>(d->GetDlgItem(20242))->text().isEmpty());
  // Back to a system ID: the row goes and leaves no gap.
  Choose(*d, 20194, 0);
  EXPECT_FALSE(Shown(*d, 20242));
  EXPECT_EQ(d->GetDlgItemRect(20206).top(), passwordTop);
  EXPECT_EQ(d->height(), height);
}

TEST_F(SignDocument, ReasonIndexWinsOverReasonAndBothAreSaved) {
  InstallSigner(0);
  IReader_RegistryManager* reg = Registry();
  reg->WriteInt(u"Signature", u"ReasonIndex", 2);
  reg->WriteString(u"Signature", u"Reason", u"My own reason");
  reg->WriteString(u"Signature", u"Location", u"Berlin");
  {
    SignDocRequest request;
    auto d = Show(&request, CSG_SignDocDlg::kSign);
    EXPECT_EQ(Combo(*d, 20196)->currentText().toStdString(), "I am approving this document");
    EXPECT_EQ(U8(d->GetDlgItemText(20197)), "Berlin");
    // A custom reason goes to "Reason"; "ReasonIndex" keeps its value.
    Combo(*d, 20196)->setEditText(QStringLiteral("Checked the figures"));
    fvtest::ClickItem(d.get(), 20191);
    EXPECT_EQ(d->result(), IDOK);
    ASSERT_NE(request.reason, nullptr);
    EXPECT_EQ(U8(*request.reason), "Checked the figures");
    EXPECT_EQ(U8(*request.location), "Berlin");
    ASSERT_NE(request.style, nullptr);
    EXPECT_EQ(U8(request.style->title), "Standard Style");
    EXPECT_EQ(request.permission, 0);
  }
  CFX_WideString reason;
  reg->GetString(reason, u"Signature", u"Reason", u"");
  EXPECT_EQ(U8(reason), "Checked the figures");
  EXPECT_EQ(reg->GetInt(u"Signature", u"ReasonIndex", -1), 2);
  SignDocRequest request;
  auto d = Show(&request, CSG_SignDocDlg::kSign);
  EXPECT_EQ(Combo(*d, 20196)->currentText().toStdString(), "I am approving this document");
  // Without an index the remembered text is shown.
  d.reset();
  reg->WriteInt(u"Signature", u"ReasonIndex", -1);
  d = Show(&request, CSG_SignDocDlg::kSign);
  EXPECT_EQ(Combo(*d, 20196)->currentText().toStdString(), "Checked the figures");
  // A typed start of a list reason, in any case, is saved as that item's index.
  Combo(*d, 20196)->setEditText(QStringLiteral("i am the AUTHOR"));
  fvtest::ClickItem(d.get(), 20191);
  EXPECT_EQ(d->result(), IDOK);
  EXPECT_EQ(reg->GetInt(u"Signature", u"ReasonIndex", -1), 0);
}

TEST_F(SignDocument, ModesLayOutWithoutGapsAndFillTheRequest) {
  InstallSigner(0);
  struct Row {
    int mode;
    bool hideLock;
    bool permitted, preview, lock;
    int permitChoice;
    int permission;
    bool style;
  } rows[] = {
      {CSG_SignDocDlg::kSign, false, false, true, true, -1, 1, true},
      {CSG_SignDocDlg::kSign, true, false, true, false, -1, 0, true},
      {CSG_SignDocDlg::kCertify, false, true, true, false, 1, 2, true},
      {CSG_SignDocDlg::kCertifyInvisible, false, true, false, false, 2, 3, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    SignDocRequest request;
    auto d = Show(&request, row.mode, [&](CSG_SignDocDlg& dlg) { dlg.HideLockOption(row.hideLock); });
    EXPECT_EQ(Shown(*d, 20245), row.permitted);
    EXPECT_EQ(Shown(*d, 20258), row.permitted);
    EXPECT_EQ(Shown(*d, 20200), row.preview);
    EXPECT_EQ(Shown(*d, 20204), row.preview);
    EXPECT_EQ(Shown(*d, 20198), row.lock);
    EXPECT_EQ(U8(d->GetWindowText()), row.mode == CSG_SignDocDlg::kSign ? "Sign Document" : "Certify Document");
    // The buttons sit right under the last group shown, and the dialog ends
    // under them.
    const UINT lastGroup = row.preview ? 20204 : 20245;
    const int gap = d->GetDlgItemRect(20191).top() - d->GetDlgItemRect(lastGroup).bottom();
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, 20);
    EXPECT_LT(d->height() - d->GetDlgItemRect(20191).bottom(), 20);
    if (row.permitted) {
      EXPECT_EQ(Items(*d, 20245), (std::vector<std::string>{"No changes allowed", "Form fill-in and digital signatures",
                                                              "Annotations, form fill-in, and digital signatures"}));
      Combo(*d, 20245)->setCurrentIndex(row.permitChoice);
    }
    if (row.lock) fvtest::ClickItem(d.get(), 20198);
    d->SetDlgItemText(20197, u"Paris");
    fvtest::ClickItem(d.get(), 20191);
    ASSERT_EQ(d->result(), IDOK);
    EXPECT_EQ(request.permission, row.permission);
    EXPECT_EQ(request.style != nullptr, row.style);
    EXPECT_EQ(request.reason != nullptr, row.style);
    EXPECT_EQ(request.location != nullptr, row.style);
    // Reason and location are remembered in every mode.
    CFX_WideString location;
    Registry()->GetString(location, u"Signature", u"Location", u"");
    EXPECT_EQ(U8(location), "Paris");
    Registry()->WriteString(u"Signature", u"Location", u"");
  }
}

TEST_F(SignDocument, StylesListedRememberedAndCreateNewCancelled) {
  InstallSigner(0);
  WriteStyles("Mine");
  const std::string before = fvtest::ReadFileBytes(StyleFile());
  Signatures()->SetDefaultSigStyles(u"Mine");
  {
    SignDocRequest request;
    auto d = Show(&request, CSG_SignDocDlg::kSign);
    EXPECT_EQ(Items(*d, 20199), (std::vector<std::string>{"Standard Style", "Mine", "Create New Style"}));
    EXPECT_EQ(Combo(*d, 20199)->currentText().toStdString(), "Mine");
    // "Create New Style", then Cancel in the style dialog.
    fvtest::ModalAnswers cancel([](QWidget* w, int) { dynamic_cast<platform::CDialog*>(w)->EndDialog(IDCANCEL); });
    Choose(*d, 20199, 2);
    EXPECT_EQ(cancel.Count(), 1);
    EXPECT_EQ(Combo(*d, 20199)->currentText().toStdString(), "Standard Style");
    EXPECT_EQ(Combo(*d, 20199)->count(), 3);
  }
  EXPECT_EQ(fvtest::ReadFileBytes(StyleFile()), before);
  // A remembered style that is gone is forgotten.
  Signatures()->SetDefaultSigStyles(u"Gone");
  SignDocRequest request;
  auto d = Show(&request, CSG_SignDocDlg::kSign);
  EXPECT_EQ(Combo(*d, 20199)->currentIndex(), 0);
  EXPECT_TRUE(Signatures()->GetDefaultSigStyles().IsEmpty());
  // A new style kept goes into the file when the dialog goes.
  fvtest::ModalAnswers name([](QWidget* w, int) {
    auto* style = dynamic_cast<platform::CDialog*>(w);
    style->SetDlgItemText(20208, u"Fresh");
    fvtest::ClickItem(w, IDOK);
  });
  Choose(*d, 20199, 2);
  EXPECT_EQ(Combo(*d, 20199)->currentText().toStdString(), "Fresh");
  fvtest::ClickItem(d.get(), 20191);
  EXPECT_EQ(U8(Signatures()->GetDefaultSigStyles()), "Fresh");
  d.reset();
  CSG_SigStyleData styles(Signatures());
  ASSERT_TRUE(styles.Load());
  ASSERT_EQ(styles.GetCount(), 2);
  EXPECT_EQ(U8(styles.GetItem(1)->title), "Fresh");
}

TEST(SignDocumentIssuer, ALongIssuerIsCutWithin270Pixels) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const CFX_WideString longName =
      u"Very Long Certification Authority Name For Qualified Electronic Signatures Of Europe";
  const QSize box(200, 16);
  const CFX_WideString cut = CSG_SignDocDlg::CutIssuerText(longName, font, box);
  ASSERT_TRUE(U8(cut).size() > 3 && U8(cut).substr(U8(cut).size() - 3) == "...");
  const CFX_WideString prefix = cut.Left(cut.GetLength() - 3);
  EXPECT_EQ(longName.Left(prefix.GetLength()), prefix);
  EXPECT_LE(metrics.horizontalAdvance(platform::ToQString(prefix)), 270);
  EXPECT_GT(metrics.horizontalAdvance(platform::ToQString(longName.Left(prefix.GetLength() + 2))), 270);
  // What fits, and short names, stay whole.
  EXPECT_EQ(CSG_SignDocDlg::CutIssuerText(u"Test CA", font, box), CFX_WideString(u"Test CA"));
  EXPECT_EQ(CSG_SignDocDlg::CutIssuerText(u"WWWWWWWWWW", font, QSize(5, 5)), CFX_WideString(u"WWWWWWWWWW"));
  EXPECT_EQ(CSG_SignDocDlg::CutIssuerText(longName, font, QSize(2000, 40)), longName);
}

class StyleDialog : public fvtest::SignDialogsTest {
 protected:
  std::unique_ptr<CSG_CfgStyleDlg> Show(CSG_SigStyleData* styles, SigAppearanceStyle* style) {
    auto dialog = std::make_unique<CSG_CfgStyleDlg>(styles, Signatures(), nullptr);
    dialog->SetStyle(style);
    EXPECT_TRUE(dialog->Create());
    dialog->show();
    return dialog;
  }
};

TEST_F(StyleDialog, TitlesOpacityAndTheGraphic) {
  CSG_SigStyleData styles(Signatures());
  SigAppearanceStyle* taken = styles.NewStyle();
  taken->title = u"Taken";
  SigAppearanceStyle* style = styles.NewStyle();
  // An empty title becomes "Created" and the time.
  {
    auto d = Show(&styles, style);
    EXPECT_EQ(qobject_cast<QComboBox*>(d->GetDlgItem(20221))->count(), 3);
    fvtest::ClickItem(d.get(), IDOK);
    EXPECT_EQ(d->result(), IDOK);
    EXPECT_EQ(U8(style->title).rfind("Created ", 0), 0u) << U8(style->title);
    EXPECT_GT(style->title.GetLength(), 12);
  }
  // Another style's title: 20281, the dialog stays and the record keeps its
  // own; its own title is no duplicate.
  {
    auto d = Show(&styles, style);
    d->SetDlgItemText(20208, u"Taken");
    fvtest::ClickItem(d.get(), IDOK);
    EXPECT_EQ(Messages().back(), "Signature style Taken already exists. ");
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(U8(style->title), "Taken");
    d->SetDlgItemText(20208, u"Kept");
    fvtest::ClickItem(d.get(), IDOK);
    EXPECT_EQ(U8(style->title), "Kept");
    auto again = Show(&styles, style);
    fvtest::ClickItem(again.get(), IDOK);
    EXPECT_EQ(again->result(), IDOK);
  }
  // The spin keeps 0 to 100; the track bar follows.
  {
    auto d = Show(&styles, style);
    fvtest::ClickItem(d.get(), 20210);
    EXPECT_TRUE(d->IsDlgItemEnabled(20212));
    EXPECT_EQ(U8(d->GetDlgItemText(20325)), "100%");
    d->StepOpacity(1);
    EXPECT_EQ(d->GetOpacityValue(), 100);
    for (int i = 0; i < 105; ++i) d->StepOpacity(-1);
    EXPECT_EQ(d->GetOpacityValue(), 0);
    EXPECT_EQ(U8(d->GetDlgItemText(20325)), "0%");
    EXPECT_EQ(qobject_cast<QSlider*>(d->GetDlgItem(20259))->value(), 0);
    // The track is the slider that leaves the dialog's background around it.
    EXPECT_NE(qobject_cast<CPDE_SliderCtrl*>(d->GetDlgItem(20259)), nullptr);
    d->StepOpacity(1);
    EXPECT_EQ(d->GetOpacityValue(), 1);
    // Imported graphic without a picture: 20279 and the dialog stays.
    fvtest::ClickItem(d.get(), IDOK);
    EXPECT_EQ(Messages().back(), "Please select a picture as the icon.");
    EXPECT_TRUE(d->isVisible());
    // A picture that does not decode leaves none.
    const std::string bad = WriteFile("bad.png", "not an image");
    EXPECT_FALSE(d->LoadGraphicFile(W(bad)));
    ASSERT_TRUE(d->LoadGraphicFile(W(fvtest::SourceDir() + "/resources/signature/20123.png")));
    fvtest::ClickItem(d.get(), IDOK);
    EXPECT_EQ(d->result(), IDOK);
    EXPECT_EQ(style->graphicMode, 1);
    ASSERT_NE(style->image, nullptr);
    EXPECT_EQ(style->imageOpacity, 1);
  }
  // "Name" after the import drops the picture.
  auto d = Show(&styles, style);
  EXPECT_TRUE(d->IsDlgButtonChecked(20210));
  fvtest::ClickItem(d.get(), 20211);
  EXPECT_FALSE(d->IsDlgItemEnabled(20212));
  fvtest::ClickItem(d.get(), 20214);  // name off
  fvtest::ClickItem(d.get(), IDOK);
  EXPECT_EQ(style->graphicMode, 2);
  EXPECT_EQ(style->image, nullptr);
  EXPECT_EQ(style->showName, 0);
  EXPECT_EQ(style->showReason, 1);
}

TEST_F(StyleDialog, ThePreferencesPageWritesItsValuesAndEditsStyles) {
  CSG_Module* m = Signatures();
  m->SetOpenWithCheck(0);
  m->SetInstantlySign(1);
  m->SetNameSigned(0);
  QWidget parent;
  CSG_BasePreDlg page(m);
  page.OnCreatePage(platform::GetWidgetHandle(&parent));
  ASSERT_TRUE(page.IsCreated());
  EXPECT_EQ(page.parentWidget(), &parent);
  auto* list = qobject_cast<QListWidget*>(page.GetDlgItem(20236));
  ASSERT_NE(list, nullptr);
  // No style file: nothing to edit.
  EXPECT_EQ(list->count(), 0);
  for (UINT id : {20235u, 20233u, 20234u}) EXPECT_FALSE(page.IsDlgItemEnabled(id)) << id;
  EXPECT_TRUE(page.IsDlgButtonChecked(20230));
  fvtest::ClickItem(&page, 20184);
  fvtest::ClickItem(&page, 20230);
  fvtest::ClickItem(&page, 20265);
  // New, then Duplicate (which asks for a new title), then Delete.
  int step = 0;
  fvtest::ModalAnswers answers([&](QWidget* w, int) {
    auto* style = dynamic_cast<platform::CDialog*>(w);
    if (step == 0) style->SetDlgItemText(20208, u"First");
    if (step == 1) {
      fvtest::ClickItem(w, IDOK);  // the copy's title is taken
      style->SetDlgItemText(20208, u"Second");
    }
    ++step;
    fvtest::ClickItem(w, IDOK);
  });
  fvtest::ClickItem(&page, 20232);
  EXPECT_EQ(list->count(), 1);
  EXPECT_TRUE(page.IsDlgItemEnabled(20235));
  fvtest::ClickItem(&page, 20233);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text().toStdString(), "Second");
  EXPECT_EQ(Messages().back(), "Signature style First already exists. ");
  list->setCurrentRow(0);
  fvtest::ClickItem(&page, 20234);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text().toStdString(), "Second");
  // Nothing is written before OK.
  EXPECT_EQ(m->GetOpenWithCheck(), 0);
  EXPECT_FALSE(std::filesystem::exists(CSG_SigStyleData(m).GetPath()));
  page.OnOK();
  page.OnDestroyPage();
  EXPECT_EQ(m->GetOpenWithCheck(), 1);
  EXPECT_EQ(m->GetInstantlySign(), 0);
  EXPECT_EQ(m->GetNameSigned(), 1);
  CSG_SigStyleData styles(m);
  ASSERT_TRUE(styles.Load());
  ASSERT_EQ(styles.GetCount(), 1);
  EXPECT_EQ(U8(styles.GetItem(0)->title), "Second");
  // Shown again: the page reads the values and the file anew; Cancel
  // (no OK) leaves both.
  page.OnCreatePage(platform::GetWidgetHandle(&parent));
  EXPECT_EQ(list->count(), 1);
  EXPECT_TRUE(page.IsDlgButtonChecked(20184));
  fvtest::ClickItem(&page, 20234);
  fvtest::ClickItem(&page, 20184);
  page.OnDestroyPage();
  EXPECT_EQ(m->GetOpenWithCheck(), 1);
  CSG_SigStyleData again(m);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetCount(), 1);
}

// Not run by the suite: shows the dialogs one after another for a person
// (or a screenshot under a virtual X server) to look at.
TEST_F(StyleDialog, DISABLED_LookAtTheDialogs) {
  const int ms = 4000;
  {
    auto field = MakeField(0, true, false, "adbe.pkcs7.detached");
    field->value->SetAtString("Reason", CFX_WideString(u"I am the author of this document"));
    field->value->SetAtString("Location", CFX_WideString(u"Berlin"));
    CSG_SigPropDlg d(field.get(), Signatures(), nullptr);
    ASSERT_TRUE(d.Create());
    d.show();
    fvtest::RunEvents(ms);
  }
  InstallSigner(0);
  {
    SignDocRequest request;
    CSG_SignDocDlg d(&request, CSG_SignDocDlg::kSign, Signatures(), nullptr);
    ASSERT_TRUE(d.Create());
    d.SetDlgItemText(20197, u"Berlin");
    d.show();
    fvtest::RunEvents(ms);
  }
  {
    CSG_SigStyleData styles(Signatures());
    SigAppearanceStyle* style = styles.NewStyle();
    style->title = u"My style";
    CSG_CfgStyleDlg d(&styles, Signatures(), nullptr);
    d.SetStyle(style);
    ASSERT_TRUE(d.Create());
    d.show();
    fvtest::RunEvents(ms);
  }
}

}  // namespace
