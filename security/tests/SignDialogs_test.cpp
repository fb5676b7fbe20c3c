// The signing dialogs as a user sees them: the validation status text and
// the signature properties over fixed verification results, the date line
// per language, and the sign prompt.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/dialogs/controls/CFXHyperLink.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "app/shell/CPE_App.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/crypt/crypto_api.h"
#include "security/sign/CPDE_SignPromptDlg.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "security/sign/CSG_SigCheckStatusDlg.h"
#include "security/sign/CSG_SigPropDlg.h"
#include "security/tests/security_test_env.h"
#include "security/tests/sign_dialogs_support.h"
#include "testing/needs.h"

namespace {

using fvtest::U8;

class SignDialogs : public fvtest::SignDialogsTest {};

// The texts the dialogs assemble, by number.
std::string T(CSG_Module* module, UINT id) {
  CFX_WideString text;
  module->GetApp()->LoadLangString(text, "Quillon", id);
  return U8(text);
}

TEST(FormatSignDate, EachLanguageLayout) {
  // What varies is the field order, the padding and the clock. 49008 turns 13:05 into 01:05 pm;
  // 49010 writes day, month and hour without leading zeros, "5-3-2024 9:07:08"; 49016 pads the day
  // with a space, " 5/03/2024"; 0 and 49001 keep 24 hours.
  struct Row {
    int language;
    const char* date;
    const char* expected;
  } rows[] = {
      {49033, "D:20240305003000+09'00'", "2024/03/05 00:30:00 am +09'00'"},
      {49033, "D:20240305123000+09'00'", "2024/03/05 12:30:00 am +09'00'"},
      {49008, "D:20240305130500+08'00'", "2024/03/05 01:05:00 pm +08'00'"},
      {49019, "D:20241231235959+09'30'", "2024/12/31 11:59:59 pm +09'30'"},
      {49010, "D:20240305090708-05'00'", "5-3-2024 9:07:08 -05'00'"},
      {49016, "D:20240305090708+01'00'", " 5/03/2024 09:07:08 +01'00'"},
      {49039, "D:20241105090708+00'00'", " 5/11/2024 09:07:08 +00'00'"},
      {0, "D:20240305130500-05'00'", "2024/03/05 13:05:00 -05'00'"},
      {49001, "D:20240305130500Z", "2024/03/05 13:05:00 +00'00'"},
  };
  for (const Row& row : rows) {
    CPDE_DateTime time;
    // The time is printed as the string has it, with its offset behind it and no change to the
    // local zone. A "Z" is printed as +00'00'.
    time.ParsePDFDate(row.date);
    EXPECT_EQ(U8(FormatSignDate(row.language, time)), row.expected) << row.language << " " << row.date;
  }
}

TEST_F(SignDialogs, StatusTextsOverFixedResults) {
  CSG_Module* m = Signatures();
  // Goes before the detail lines but not before a headline. In the row without a handler there is
  // no headline, and the text starts with the gap.
  const std::string P = T(m, 20027);
  const std::string gap = "\r\n\r\n";
  struct Row {
    const char* name;
    int status;
    bool signer;  // the result carries the test signer's certificate
    bool own;     // ... and it is the user's own ID
    bool certification;
    const char* handler;
    // Paragraphs are parted by an empty line. The byte range row is the exception: 20035 and 20036
    // have a single line break between them. The leak row is one text and nothing else.
    std::string expected;
  } rows[] = {
      {"valid approval, unknown signer", 0, true, false, false, "adbe.pkcs7.detached",
       T(m, 20033) + gap + P + T(m, 20015) + gap + P + T(m, 20031)},
      {"no handler (status 3)", 3, false, false, false, "", gap + P + T(m, 20043)},
      {"invalid with the signer's certificate", 1, true, false, false, "adbe.pkcs7.detached",
       T(m, 20032) + gap + P + T(m, 20030) + gap + P + T(m, 20031)},
      {"byte range error", 4, false, false, false, "adbe.pkcs7.detached",
       T(m, 20034) + gap + P + T(m, 20035) + "\r\n" + P + T(m, 20036) + gap + P + T(m, 20043)},
      {"changed since, unknown signer", 5, true, false, false, "adbe.pkcs7.detached",
       T(m, 20033) + gap + P + T(m, 20000) + gap + P + T(m, 20031)},
      {"leak without a handler", 6, false, false, false, "", T(m, 20044)},
      {"own certification", 0, true, true, true, "adbe.pkcs7.detached",
       "Document certification is VALID, signed by Signer." + gap + P + T(m, 20283) + gap + P +
           T(m, 20286)},
      {"own approval", 0, true, true, false, "adbe.pkcs7.detached",
       "Signature is VALID, signed by Signer." + gap + P + T(m, 20015) + gap + P + T(m, 20016)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The ID stays installed for the rows that follow, so the rows that need an unknown signer
    // must come before the first one that sets own. A new row without it belongs above them.
    if (row.own) InstallOwnSigner();
    auto field = MakeField(row.status, row.signer, row.certification, row.handler);
    EXPECT_EQ(U8(CSG_SigCheckStatusDlg::BuildStatusText(field.get(), m)), row.expected);
  }
  // The dialog shows that text and the field's small status icon.
  auto field = MakeField(1, true, false, "adbe.pkcs7.detached");
  CSG_SigCheckStatusDlg dialog(field.get(), m, nullptr);
  ASSERT_TRUE(dialog.Create());
  // Compared with a newly built text and not with the "invalid" row above, because the user's own
  // ID is installed by now and the signer is the same.
  EXPECT_EQ(dialog.GetDlgItemText(20158), CSG_SigCheckStatusDlg::BuildStatusText(field.get(), m));
  auto* icon = dynamic_cast<CSG_Static*>(dialog.GetDlgItem(20157));
  ASSERT_NE(icon, nullptr);
  // Compares pointers: the dialog shows the very image the module gives for this field.
  EXPECT_EQ(icon->GetImage(), m->GetFieldIcon(field.get(), 0));
  EXPECT_EQ(icon->width(), 16);
}

TEST_F(SignDialogs, SignaturePropertiesOpensThePropertiesOfTheSameField) {
  CSG_Module* m = Signatures();
  auto field = MakeField(1, true, false, "adbe.pkcs7.detached");
  // Keeps the template numbers in the order the dialogs open, which proves that the properties
  // came from the status dialog and opened once.
  std::vector<UINT> shown;
  std::string headline;
  fvtest::ModalAnswers answers([&](QWidget* w, int) {
    auto* d = dynamic_cast<platform::CDialog*>(w);
    shown.push_back(d->GetTemplateId());
    if (d->GetTemplateId() == CSG_SigCheckStatusDlg::kTemplate) {
      // Clicked from the event loop: the properties dialog runs its own.
      QTimer::singleShot(0, w, [w] { fvtest::ClickItem(w, IDOK); });
    } else {
      headline = U8(d->GetDlgItemText(20148));
      // Closes the inner dialog, which lets the click in the status dialog finish; its DoModal
      // then returns IDOK.
      fvtest::ClickItem(w, IDCANCEL);
    }
  });
  CSG_SigCheckStatusDlg status(field.get(), m, nullptr);
  EXPECT_EQ(status.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<UINT>{CSG_SigCheckStatusDlg::kTemplate, CSG_SigPropDlg::kTemplate}));
  EXPECT_EQ(headline, "Signature is INVALID.");
}

TEST_F(SignDialogs, PropertiesOfANeverVerifiedField) {
  CSG_Module* m = Signatures();
  auto field = MakeField(0, true, false, "adbe.pkcs7.detached");
  // Leaves the field with its signature dictionary and no verification result, so what the dialog
  // shows about the signer has to come from the dictionary.
  field->verified = false;
  field->result.reset();
  field->value->SetAtString("Name", CFX_WideString(u"Value Name"));
  field->value->SetAtString("Reason", CFX_WideString(u"I agree"));
  CSG_SigPropDlg dialog(field.get(), m, nullptr);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(U8(dialog.GetIdentityLine()), T(m, 20043));
  EXPECT_EQ(U8(dialog.GetIntegrityLine()), T(m, 20042));
  EXPECT_FALSE(dialog.IsDlgItemEnabled(20153));
  // Without a result the value's "Name" names the signer.
  EXPECT_EQ(U8(dialog.GetDlgItemText(20150)), "Value Name");
  EXPECT_EQ(U8(dialog.GetDlgItemText(20151)), "I agree");
  // The dictionary got a name and a reason but neither of these two entries, so both items show
  // the placeholder.
  EXPECT_EQ(U8(dialog.GetDlgItemText(20154)), "Not available");
  EXPECT_EQ(U8(dialog.GetDlgItemText(20155)), "Not available");
  EXPECT_EQ(U8(dialog.GetDlgItemText(20152)), "2024/03/05 13:05:00 -05'00'");
  // Without a full stop, unlike the headline for a verified signature of an unknown signer,
  // "Signature validity is UNKNOWN." They are two different texts.
  EXPECT_EQ(U8(dialog.GetDlgItemText(20148)), "Signature validity is UNKNOWN");
  auto* integrity = dynamic_cast<CSG_Static*>(dialog.GetDlgItem(20174));
  ASSERT_NE(integrity, nullptr);
  EXPECT_EQ(integrity->GetImage(), Icon(2, 1));
  // An unknown signer gets the note on trusting one in place of the text area.
  EXPECT_TRUE(dialog.ShowsTrustNote());
  // The dialog is created but not shown, so isVisible would be false for every child. isVisibleTo
  // tells whether the item would show along with the dialog.
  EXPECT_FALSE(dialog.GetDlgItem(20156)->isVisibleTo(&dialog));
}

// A contact that is an e-mail or web address becomes a link in place of the
// contact text; any other contact stays text.
TEST_F(SignDialogs, PropertiesShowAnAddressContactAsALink) {
  CSG_Module* m = Signatures();
  struct Row {
    const char16_t* contact;
    bool link;
  } rows[] = {
      {u"Ann@Example.com", true},
      {u"mailto:ann@example.com", true},
      {u"  https://example.org/keys ", true},
      {u"+1 555 0100", false},
      {u"http://example.org/a page", false},
  };
  for (const Row& row : rows) {
    auto field = MakeField(0, true, false, "adbe.pkcs7.detached");
    field->verified = false;
    field->result.reset();
    field->value->SetAtString("ContactInfo", CFX_WideString(row.contact));
    CSG_SigPropDlg dialog(field.get(), m, nullptr);
    ASSERT_TRUE(dialog.Create());
    CFXHyperLink* link = dialog.GetContactLink();
    QWidget* text = dialog.GetDlgItem(20155);
    const std::string contact = U8(CFX_WideString(row.contact));
    if (row.link) {
      ASSERT_NE(link, nullptr) << contact;
      EXPECT_TRUE(link->isVisibleTo(&dialog)) << contact;
      EXPECT_FALSE(text->isVisibleTo(&dialog)) << contact;
      CFX_WideString trimmed(row.contact);
      trimmed.TrimLeft();
      trimmed.TrimRight();
      EXPECT_EQ(U8(link->GetURL()), U8(trimmed)) << contact;
      EXPECT_EQ(link->text().toStdString(), U8(trimmed)) << contact;
      EXPECT_EQ(link->toolTip().toStdString(), U8(trimmed)) << contact;
      // Shown, its text is drawn in the link colour, whatever the program's
      // style sheet gives other labels.
      dialog.show();
      const QImage drawn = link->grab().toImage();
      int linkPixels = 0;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          linkPixels += drawn.pixel(x, y) == qRgb(0, 0, 238);
      EXPECT_GT(linkPixels, 20) << contact;
    } else {
      // A plain contact may have no link at all or a hidden one; both are accepted.
      EXPECT_TRUE(!link || !link->isVisibleTo(&dialog)) << contact;
      EXPECT_TRUE(text->isVisibleTo(&dialog)) << contact;
      EXPECT_EQ(U8(dialog.GetDlgItemText(20155)), contact);
    }
  }
}

TEST_F(SignDialogs, PropertiesSummaryOverFixedResults) {
  CSG_Module* m = Signatures();
  struct Row {
    const char* name;
    int status;
    bool signer, own, certification;
    const char* handler;
    const char* headline;
    // 0 stands for "no line", where an empty text is expected; for the icons below, -1 stands for
    // "no image".
    UINT integrity;
    int integrityIcon;
    UINT identity;
    int identityIcon;
    bool showCertificate;
    bool trustNote;
  } rows[] = {
      {"unknown signer", 0, true, false, false, "adbe.pkcs7.detached", "Signature validity is UNKNOWN.", 20029, 3,
       20031, 1, true, true},
      {"invalid with certificate", 1, true, false, false, "adbe.pkcs7.detached", "Signature is INVALID.", 20030, 6,
       20031, 1, true, true},
      {"no handler", 3, false, false, false, "", "Signature validity is UNKNOWN", 0, -1, 20043, 2, false, true},
      {"leak", 6, false, false, false, "adbe.pkcs7.detached", "There is a leak in this digital signature document",
       20044, 6, 0, -1, false, true},
      // The user's own ID last: it stays installed.
      {"own certification", 0, true, true, true, "adbe.pkcs7.detached",
       "Document certification is VALID, signed by Signer.", 20029, 7, 20286, 3, true, false},
      {"own approval changed since", 5, true, true, false, "adbe.pkcs7.detached",
       "Signature is VALID, signed by Signer.", 20000, 4, 20016, 3, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.own) InstallOwnSigner();
    auto field = MakeField(row.status, row.signer, row.certification, row.handler);
    CSG_SigPropDlg dialog(field.get(), m, nullptr);
    ASSERT_TRUE(dialog.Create());
    // The headline is compared with its literal wording, the lines after it by text number.
    EXPECT_EQ(U8(dialog.GetDlgItemText(20148)), row.headline);
    EXPECT_EQ(U8(dialog.GetIntegrityLine()), row.integrity ? T(m, row.integrity) : "");
    EXPECT_EQ(U8(dialog.GetIdentityLine()), row.identity ? T(m, row.identity) : "");
    // Item 20172 repeats the integrity line, so the getter and what the user sees are checked
    // against the same text.
    EXPECT_EQ(U8(dialog.GetDlgItemText(20172)), row.integrity ? T(m, row.integrity) : "");
    auto image = [&](UINT id) { return dynamic_cast<CSG_Static*>(dialog.GetDlgItem(id))->GetImage(); };
    EXPECT_EQ(image(20174), row.integrityIcon < 0 ? nullptr : Icon(row.integrityIcon, 1));
    EXPECT_EQ(image(20177), row.identityIcon < 0 ? nullptr : Icon(row.identityIcon, 1));
    EXPECT_EQ(image(20178), nullptr);
    EXPECT_EQ(image(20157), m->GetFieldIcon(field.get(), 0));
    // The comparison with 0 makes a bool of the returned number, which can then be compared with
    // the row's flag.
    EXPECT_EQ(dialog.IsDlgItemEnabled(20153) != 0, row.showCertificate);
    EXPECT_EQ(dialog.ShowsTrustNote(), row.trustNote);
    // The note on trusting a signer and the image in 20167 appear together: in every row but the
    // two with the user's own ID.
    EXPECT_EQ(image(20167) != nullptr, row.trustNote);
  }
}

TEST_F(SignDialogs, ThePromptOnItsGreyWithItsText) {
  IPDE_App* app = Signatures()->GetApp();
  // An empty prompt is no blank label: the dialog then falls back on its own text. 2858 is both
  // the item's number and the number of that text.
  for (const char* prompt : {"", "Drag a rectangle where the signature goes."}) {
    CPDE_SignPromptDlg dialog(app, nullptr);
    // Given before Create, which is when the label gets its text.
    dialog.SetPromptText(fvtest::W(prompt));
    ASSERT_TRUE(dialog.Create());
    // 0xFAFAFA is 250 in all three parts, so the order of red and blue in the number makes no
    // difference. The label's palette is checked for the same grey further down, as a label with
    // another background would stand out as a patch.
    EXPECT_EQ(dialog.GetBackgroundColor(), 0xFAFAFAu);
    const std::string shown = U8(dialog.GetDlgItemText(2858));
    EXPECT_EQ(shown, *prompt ? std::string(prompt) : T(Signatures(), 2858));
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(2858));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(250, 250, 250));
    EXPECT_EQ(U8(dialog.GetDlgItemText(IDOK)), "Drag New Signature Rectangle");
  }
}

}  // namespace
