/*
 * Exercises the interactive form built over a parsed document: listing and lookup of fields,
 * values and selections, button states, appearance entries, notifications, reset, renaming and the
 * joining of page widgets. Each test opens small PDF files built in code, puts a CPDF_InterForm on
 * the document and checks both the form's answers and the dictionaries beneath. Recorder logs
 * notifications in order and can refuse or rewrite a change. The later tests also cover the two
 * ways in which fields come into being: from a page's widgets through FixPageFields, or from the
 * whole field tree once a call needs it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_FormNotify.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/doc/tests/FormFixtures.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// Lets gtest compare names and values with plain literals and print them readably.
std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

// Hands out the document's own dictionary, not a copy, so tests can compare pointers with it or
// change it behind the form's back. The object must exist and be a dictionary, since the lookup
// result is used unchecked.
CPDF_Dictionary* Obj(const doctest::OpenDoc& opened, DWORD objnum) {
  return opened.doc->GetIndirectObject(objnum)->AsDictionary();
}

// Records every notification; answers BeforeValueChange and
// BeforeSelectionChange with `answer` and may rewrite the value.
struct Recorder : CPDF_FormNotify {
  // One entry per call, in order of arrival, so a test can check nesting as well as presence.
  std::vector<std::string> calls;
  // A negative answer refuses the change; 0 and 1 both let it go ahead.
  int answer = 0;
  // While empty, the value passes through as it came.
  CFX_WideString replacement;
  int resetAnswer = 0;
  int importAnswer = 0;
  // The states the controls had before the change, one byte per control. When a group goes from
  // its second button to its first, this holds {0, 1}.
  std::vector<BYTE> lastStates;
  int BeforeValueChange(CPDF_FormField* pField, CFX_WideString& csValue) override {
    // Logged before the rewrite, so the entry shows the value that was asked for, not the one that
    // gets stored.
    calls.push_back("BeforeValue " + Utf8(pField->GetFullName()) + "=" + Utf8(csValue));
    if (!replacement.IsEmpty())
      csValue = replacement;
    return answer;
  }
  int AfterValueChange(CPDF_FormField* pField) override {
    calls.push_back("AfterValue " + Utf8(pField->GetFullName()));
    return 0;
  }
  int BeforeSelectionChange(CPDF_FormField* pField, CFX_WideString& csValue) override {
    calls.push_back("BeforeSelection " + Utf8(pField->GetFullName()) + "=" + Utf8(csValue));
    return answer;
  }
  int AfterSelectionChange(CPDF_FormField* pField) override {
    calls.push_back("AfterSelection " + Utf8(pField->GetFullName()));
    return 0;
  }
  int AfterCheckedStatusChange(CPDF_FormField* pField, const std::vector<BYTE>& states) override {
    calls.push_back("AfterChecked " + Utf8(pField->GetFullName()));
    lastStates = states;
    return 0;
  }
  int BeforeFormReset(CPDF_InterForm*) override {
    calls.push_back("BeforeReset");
    return resetAnswer;
  }
  int AfterFormReset(CPDF_InterForm*) override {
    calls.push_back("AfterReset");
    return 0;
  }
  int BeforeFormImportData(CPDF_InterForm*) override {
    calls.push_back("BeforeImport");
    return importAnswer;
  }
  int AfterFormImportData(CPDF_InterForm*) override {
    calls.push_back("AfterImport");
    return 0;
  }
};

TEST(InterForm, ListsEveryFieldWithNameTypeAndValue) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // Rows follow the order of the tree. The node "addr" has no row because it only groups other
  // fields, and "addr.langs" gives just "fr", the first of its two selected values.
  struct Expect {
    const char* name;
    CPDF_FormField::Type type;
    int fieldType;
    const char* value;
    int controls;
  } expected[] = {
      {"name", CPDF_FormField::Text, FIELDTYPE_TEXTFIELD, "Alice", 1},
      {"agree", CPDF_FormField::CheckBox, FIELDTYPE_CHECKBOX, "Yes", 1},
      {"choice", CPDF_FormField::RadioButton, FIELDTYPE_RADIOBUTTON, "b", 2},
      {"go", CPDF_FormField::PushButton, FIELDTYPE_PUSHBUTTON, "", 1},
      {"addr.city", CPDF_FormField::Text, FIELDTYPE_TEXTFIELD, "Paris", 1},
      {"addr.langs", CPDF_FormField::ListBox, FIELDTYPE_LISTBOX, "fr", 1},
      {"size", CPDF_FormField::ComboBox, FIELDTYPE_COMBOBOX, "M", 1},
  };
  ASSERT_EQ(form.CountFields(), std::size(expected));
  for (DWORD i = 0; i < form.CountFields(); ++i) {
    CPDF_FormField* pField = form.GetField(i);
    EXPECT_EQ(Utf8(pField->GetFullName()), expected[i].name);
    EXPECT_EQ(pField->GetType(), expected[i].type) << expected[i].name;
    EXPECT_EQ(pField->GetFieldType(), expected[i].fieldType) << expected[i].name;
    EXPECT_EQ(Utf8(pField->GetValue()), expected[i].value) << expected[i].name;
    EXPECT_EQ(pField->CountControls(), expected[i].controls) << expected[i].name;
    // Lookup by name must lead to the very object that the index gave, not to an equal one.
    EXPECT_EQ(form.GetFieldByFullName(pField->GetFullName()), pField);
  }
  // The controls of the table add up to 8, since "choice" has two widgets and each other field has
  // one.
  EXPECT_EQ(form.CountControls(), 8u);
  // The fixture sets NeedAppearances, so this state is separate from that entry, which
  // NeedConstructAP reports.
  EXPECT_FALSE(form.IsGenerateAP());
}

TEST(InterForm, NameFiltersAndDictionaryLookups) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  EXPECT_EQ(form.CountFields(u"addr"), 2u);
  // The index counts within the filtered fields: 0 is addr.city, 1 is addr.langs, and 2 lies past
  // the end and gives null.
  EXPECT_EQ(Utf8(form.GetField(1, u"addr")->GetFullName()), "addr.langs");
  EXPECT_EQ(form.CountFields(u"addr.city"), 1u);
  EXPECT_EQ(form.CountFields(u"add"), 0u);  // not a whole name part
  EXPECT_EQ(form.GetField(2, u"addr"), nullptr);

  CPDF_FormField* pRadio = form.GetFieldByDict(Obj(opened, 6));
  ASSERT_NE(pRadio, nullptr);
  EXPECT_EQ(form.GetFieldByDict(Obj(opened, 8)), pRadio);  // a widget gives its field
  CPDF_FormControl* pB = form.GetControlByDict(Obj(opened, 8));
  ASSERT_NE(pB, nullptr);
  // Control indexes follow the Kids of the field, where widget 8 stands second.
  EXPECT_EQ(pRadio->GetControlIndex(pB), 1);
  // Object 10 is the grouping node "addr". Asked for a field, it answers with the first one below
  // it; asked for a control, it has none.
  EXPECT_EQ(Utf8(form.GetFieldByDict(Obj(opened, 10))->GetFullName()), "addr.city");
  EXPECT_EQ(form.GetControlByDict(Obj(opened, 10)), nullptr);
}

TEST(InterForm, FieldAttributesOptionsAndSelections) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  CPDF_FormField* pName = form.GetFieldByFullName(u"name");
  EXPECT_EQ(Utf8(pName->GetAlternateName()), "Your name");
  EXPECT_EQ(Utf8(pName->GetMappingName()), "NAME");
  EXPECT_EQ(Utf8(pName->GetDefaultValue()), "Bob");
  EXPECT_EQ(pName->GetMaxLen(), 20);
  // The field's own Q 1 wins over the form's Q 2.
  EXPECT_EQ(pName->GetFieldAlignment(), 1);
  EXPECT_EQ(pName->GetFieldFlags() & FORMFIELD_REQUIRED, static_cast<DWORD>(FORMFIELD_REQUIRED));

  CPDF_FormField* pCity = form.GetFieldByFullName(u"addr.city");
  EXPECT_EQ(pCity->GetFieldAlignment(), 2);  // from the form
  EXPECT_TRUE(pCity->GetAdditionalAction().ActionExist(CPDF_AAction::KeyStroke));

  CPDF_FormField* pLangs = form.GetFieldByFullName(u"addr.langs");
  ASSERT_EQ(pLangs->CountOptions(), 3);
  // An option is either a pair of export value and label, such as [(fr) (French)], or one string
  // that serves as both, such as (en). FindOption below searches by export value.
  EXPECT_EQ(Utf8(pLangs->GetOptionLabel(1)), "French");
  EXPECT_EQ(Utf8(pLangs->GetOptionValue(1)), "fr");
  EXPECT_EQ(Utf8(pLangs->GetOptionLabel(0)), "en");
  EXPECT_EQ(pLangs->FindOption(u"de"), 2);
  EXPECT_EQ(pLangs->CountSelectedItems(), 2);
  // The argument counts selected items and the result is an option index: the second selected item
  // is "de", which is option 2.
  EXPECT_EQ(pLangs->GetSelectedIndex(1), 2);
  EXPECT_TRUE(pLangs->IsItemDefaultSelected(0));
  EXPECT_EQ(pLangs->GetTopVisibleIndex(), 1);

  // Multi-select adds; then removing one leaves a single string value.
  EXPECT_TRUE(pLangs->SetItemSelection(0, TRUE));
  EXPECT_EQ(pLangs->CountSelectedItems(), 3);
  EXPECT_TRUE(pLangs->SetItemSelection(1, FALSE));
  EXPECT_TRUE(pLangs->SetItemSelection(2, FALSE));
  // V changes its type with the number of selections: an array for several, a plain string for
  // one. Code that reads V must accept both.
  CPDF_Object* pV = pLangs->GetFieldDict()->GetElementValue("V");
  ASSERT_TRUE(pV && pV->IsString());
  EXPECT_EQ(pV->GetString(), "en");
  EXPECT_EQ(pLangs->GetFieldDict()->GetArray("I")->GetInteger(0), 0);
  // There are three options, so index 7 is refused.
  EXPECT_FALSE(pLangs->SetItemSelection(7, TRUE));

  // A combo box: typed text without an option clears I.
  CPDF_FormField* pSize = form.GetFieldByFullName(u"size");
  EXPECT_EQ(pSize->CountSelectedItems(), 1);
  EXPECT_TRUE(pSize->SetValue(u"XL"));
  EXPECT_EQ(pSize->CountSelectedItems(), 0);
  EXPECT_EQ(Utf8(pSize->GetValue()), "XL");
  // "L" is an option again, so the selection comes back with its index 2.
  EXPECT_TRUE(pSize->SetValue(u"L"));
  EXPECT_EQ(pSize->GetSelectedIndex(0), 2);
}

TEST(InterForm, ControlsOnStatesAndChecking) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  Recorder recorder;
  form.SetFormNotify(&recorder);

  CPDF_FormField* pAgree = form.GetFieldByFullName(u"agree");
  CPDF_FormControl* pBox = pAgree->GetControl(0);
  // The on state is the name in the normal appearance dictionary that is not Off; here that
  // dictionary holds Yes and Off.
  EXPECT_EQ(pBox->GetOnStateName(), "Yes");
  EXPECT_TRUE(pBox->IsChecked());
  EXPECT_FALSE(pBox->IsDefaultChecked());
  EXPECT_TRUE(pAgree->SetValue(u"Off", TRUE));
  EXPECT_FALSE(pBox->IsChecked());
  EXPECT_EQ(pAgree->GetFieldDict()->GetString("V"), "Off");
  // The box was checked before the change, and that earlier state is what the notification
  // carries.
  EXPECT_EQ(recorder.lastStates, std::vector<BYTE>{1});

  CPDF_FormField* pChoice = form.GetFieldByFullName(u"choice");
  EXPECT_EQ(Utf8(pChoice->GetControl(0)->GetExportValue()), "a");
  // Checking one radio button must clear the others and update three places: AS of the button
  // checked, AS of the button cleared and V of the group. AS picks the appearance that is drawn,
  // so a stale one would show two buttons as on.
  EXPECT_TRUE(pChoice->CheckControl(0, TRUE, TRUE));
  EXPECT_TRUE(pChoice->GetControl(0)->IsChecked());
  EXPECT_FALSE(pChoice->GetControl(1)->IsChecked());
  EXPECT_EQ(Obj(opened, 8)->GetString("AS"), "Off");
  EXPECT_EQ(Utf8(pChoice->GetValue()), "a");
  EXPECT_EQ(recorder.lastStates, (std::vector<BYTE>{0, 1}));
  // A radio group is set by the on state of one of its buttons. "zzz" below belongs to none of
  // them and is refused.
  EXPECT_TRUE(pChoice->SetValue(u"b"));
  EXPECT_EQ(pChoice->CountCheckedControls(), 1);
  EXPECT_TRUE(pChoice->GetControl(1)->IsChecked());
  EXPECT_FALSE(pChoice->SetValue(u"zzz"));
  // A text field has a control but no on state, so checking it fails.
  EXPECT_FALSE(form.GetFieldByFullName(u"name")->CheckControl(0, TRUE));
}

TEST(InterForm, AppearanceCharacteristicsOfControls) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  CPDF_FormControl* pGo = form.GetFieldByFullName(u"go")->GetControl(0);
  EXPECT_EQ(Utf8(pGo->GetNormalCaption()), "Go");
  EXPECT_EQ(Utf8(pGo->GetRolloverCaption()), "Go!");
  EXPECT_EQ(Utf8(pGo->GetDownCaption()), "Gone");
  EXPECT_NE(pGo->GetNormalIcon(), nullptr);
  EXPECT_EQ(pGo->GetRolloverIcon(), nullptr);
  // The fixture says R 450, which is brought into one turn: 450 - 360 = 90.
  EXPECT_EQ(pGo->GetRotation(), 90);
  EXPECT_EQ(pGo->GetTextPosition(), 3);
  EXPECT_EQ(pGo->GetHighlightingMode(), CPDF_FormControl::Push);
  EXPECT_EQ(pGo->GetAction().GetType(), CPDF_Action::ResetForm);
  CPDF_IconFit fit = pGo->GetIconFit();
  EXPECT_EQ(fit.GetScaleMethod(), CPDF_IconFit::Bigger);
  // S is A, which scales width and height separately.
  EXPECT_FALSE(fit.IsProportionalScale());
  float left = 0, bottom = 0;
  // The pair [0 1] in IF places the icon at the left edge and at the top.
  fit.GetIconPosition(left, bottom);
  EXPECT_FLOAT_EQ(left, 0);
  EXPECT_FLOAT_EQ(bottom, 1);
  EXPECT_TRUE(fit.GetFittingBounds());
  int type = -1;
  // The number of components picks the colour space: four for CMYK, three for RGB, one for gray.
  // For [1 1 0 0] red and green are 1 - 1 = 0 and blue is 1 - 0 = 1, which gives FF0000FF with
  // full alpha.
  EXPECT_EQ(pGo->GetBackgroundColor(type), 0xFF0000FFu);  // CMYK cyan+magenta = blue
  EXPECT_EQ(type, COLORTYPE_CMYK);

  CPDF_FormControl* pBox = form.GetFieldByFullName(u"agree")->GetControl(0);
  EXPECT_EQ(pBox->GetBackgroundColor(type), 0xFFFFFF00u);
  EXPECT_EQ(type, COLORTYPE_RGB);
  // Gray 0.5 is 127.5 of 255 and is rounded up to 128, or 0x80, in all three channels.
  EXPECT_EQ(pBox->GetBorderColor(type), 0xFF808080u);
  EXPECT_EQ(type, COLORTYPE_GRAY);
  // The index picks a component as stored in the file: 1 is the green part of [1 1 0].
  EXPECT_FLOAT_EQ(pBox->GetOriginalColor(1, "BG"), 1);
  // The box has neither H nor IF, so this line and the next check the defaults.
  EXPECT_EQ(pBox->GetHighlightingMode(), CPDF_FormControl::Invert);
  EXPECT_EQ(pBox->GetIconFit().GetScaleMethod(), CPDF_IconFit::Always);

  // DA: the field's own, else the form's.
  CFX_ByteString font;
  float size = 0;
  form.GetFieldByFullName(u"name")->GetControl(0)->GetDefaultAppearance().GetFont(font, size);
  EXPECT_EQ(font, "Helv");
  EXPECT_FLOAT_EQ(size, 12);
  // Neither field 13 nor its widget 17 has a DA, so the search ends at the form's entry.
  EXPECT_EQ(form.GetFieldByFullName(u"size")->GetControl(0)->GetDefaultAppearance().GetStr(), "/Helv 0 Tf 0 g");
  EXPECT_EQ(form.GetFieldByFullName(u"name")->GetControl(0)->GetControlAlignment(), 1);
}

TEST(InterForm, NotifyBracketsRefusalAndRewrite) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  Recorder recorder;
  form.SetFormNotify(&recorder);
  CPDF_FormField* pName = form.GetFieldByFullName(u"name");

  // Refusal is checked for a value and for a selection. Both calls report failure, leave the field
  // as it was and produce no After call in the log below.
  recorder.answer = -1;
  EXPECT_FALSE(pName->SetValue(u"Eve", TRUE));
  EXPECT_EQ(Utf8(pName->GetValue()), "Alice");
  EXPECT_FALSE(form.GetFieldByFullName(u"addr.langs")->SetItemSelection(0, TRUE, TRUE));
  EXPECT_EQ(form.GetFieldByFullName(u"addr.langs")->CountSelectedItems(), 2);

  // A positive answer does not refuse, and the rewritten text is what gets stored.
  recorder.answer = 1;
  recorder.replacement = u"EVE";
  EXPECT_TRUE(pName->SetValue(u"Eve", TRUE));
  EXPECT_EQ(Utf8(pName->GetValue()), "EVE");
  EXPECT_TRUE(pName->SetValue(u"Quiet"));  // without notify
  // The list is notified with "fr", its first value in V, although the option being added is "en".
  // "Quiet" leaves no entry because notification was not asked for.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"BeforeValue name=Eve", "BeforeSelection addr.langs=fr",
                                                      "BeforeValue name=Eve", "AfterValue name"}));

  recorder.calls.clear();
  // Without this the recorder would turn the default "Bob" into "EVE" during the reset below.
  recorder.replacement = CFX_WideString();
  recorder.resetAnswer = -1;
  EXPECT_FALSE(form.ResetForm(TRUE));
  EXPECT_EQ(Utf8(pName->GetValue()), "Quiet");
  recorder.resetAnswer = 0;
  // Drops the entry that the refused reset left behind.
  recorder.calls.clear();
  std::vector<CPDF_FormField*> only{pName, form.GetFieldByFullName(u"addr.langs")};
  // The first TRUE means that only the listed fields are reset, the second asks for notifications.
  // The form's own calls enclose those of the fields, and each field gets its own Before and After
  // pair with the default as the proposed value.
  EXPECT_TRUE(form.ResetForm(only, TRUE, TRUE));
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"BeforeReset", "BeforeValue name=Bob", "AfterValue name",
                                      "BeforeSelection addr.langs=en", "AfterSelection addr.langs", "AfterReset"}));
  EXPECT_EQ(Utf8(pName->GetValue()), "Bob");
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"addr.city")->GetValue()), "Paris");  // not listed
}

TEST(InterForm, ResetAllButListedAndDefaultsOfEveryKind) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  std::vector<CPDF_FormField*> keep{form.GetFieldByFullName(u"size")};
  // FALSE turns the list around: every field except those listed is reset.
  EXPECT_TRUE(form.ResetForm(keep, FALSE));
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"name")->GetValue()), "Bob");
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"agree")->GetValue()), "Off");
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"choice")->GetValue()), "a");
  // The reset of a radio group must reach its widgets too, not only V.
  EXPECT_TRUE(form.GetFieldByFullName(u"choice")->GetControl(0)->IsChecked());
  // A field without a default loses its V entry altogether rather than getting an empty one.
  EXPECT_EQ(form.GetFieldByFullName(u"addr.city")->GetFieldDict()->KeyExist("V"), FALSE);  // no DV
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"addr.langs")->GetValue()), "en");
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"size")->GetValue()), "M");  // kept
  EXPECT_TRUE(form.ResetForm());
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"size")->GetValue()), "S");
}

// Names that sort next to a filter ("a-b", "a0", "a/x", "ab") are not below
// it; lookups stay right after a rename, a field added by a page's widgets,
// and an outside change of T followed by ReloadForm.
TEST(InterForm, NameLookupsAcrossNeighboursRenamesAndReloads) {
  // In character order "-" comes before ".", and "/", "0" and "b" come after it, so the full names
  // sort as a-b, a.c, a.z, a/x, a0, ab, b. A range that starts at "a" therefore touches names that
  // are not below it. The kids of "a" are listed as z, c, against the alphabet, to tell tree order
  // from sorted order.
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Annots [12 0 R] >>",
      "<< /FT /Tx /T (a-b) >>",
      "<< /T (a) /Kids [10 0 R 11 0 R] >>",
      "<< /FT /Tx /T (a0) >>",
      "<< /FT /Tx /T (a/x) >>",
      "<< /FT /Tx /T (ab) >>",
      "<< /FT /Tx /T (b) >>",
      "<< /FT /Tx /T (z) /Parent 5 0 R >>",
      "<< /FT /Tx /T (c) /Parent 5 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (late) /Rect [0 0 9 9] >>",
  });
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // Widget 12, "late", is not counted yet: it hangs on the page but is missing from Fields.
  ASSERT_EQ(form.CountFields(), 7u);
  // A filter must end at a whole name part. "a." has an empty last part and "a.z.q" goes below a
  // field, so both find nothing.
  struct Row {
    const char16_t* filter;
    std::vector<const char*> names;  // in tree order
  } rows[] = {
      {u"a", {"a.z", "a.c"}}, {u"a.c", {"a.c"}}, {u"a-b", {"a-b"}}, {u"a/x", {"a/x"}},
      {u"a.", {}},            {u"ab", {"ab"}},   {u"a.z.q", {}},     {u"q", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.filter));
    ASSERT_EQ(form.CountFields(row.filter), row.names.size());
    for (size_t i = 0; i < row.names.size(); ++i)
      EXPECT_EQ(Utf8(form.GetField(static_cast<DWORD>(i), row.filter)->GetFullName()), row.names[i]);
    // One past the last match gives null even though the form has more fields.
    EXPECT_EQ(form.GetField(static_cast<DWORD>(row.names.size()), row.filter), nullptr);
  }
  EXPECT_EQ(form.GetFieldByFullName(u"a"), nullptr);  // a node, not a field

  CPDF_FormField* pC = form.GetFieldByFullName(u"a.c");
  // Only the last part of the name changes. The field object and its place in the tree stay the
  // same, so held pointers remain good and index 1 under "a" still leads to it.
  ASSERT_TRUE(form.RenameField(pC, u"d"));
  EXPECT_EQ(form.GetFieldByFullName(u"a.c"), nullptr);
  EXPECT_EQ(form.GetFieldByFullName(u"a.d"), pC);
  EXPECT_EQ(Utf8(form.GetField(1, u"a")->GetFullName()), "a.d");

  // The widget's field is added after the seven of the tree, at index 7.
  form.FixPageFields(opened.doc->GetPage(0));
  ASSERT_NE(form.GetFieldByFullName(u"late"), nullptr);
  EXPECT_EQ(form.GetFieldByFullName(u"late"), form.GetField(7));

  // T changed outside the form: the old name no longer answers at once (a
  // hit is checked against the tree); the new one after ReloadForm.
  Obj(opened, 5)->SetAtString("T", "m");
  EXPECT_EQ(form.GetFieldByFullName(u"a.z"), nullptr);
  EXPECT_EQ(form.CountFields(u"a"), 0u);
  form.ReloadForm();
  // Both kids of object 5 moved along with it: m.z and m.d, the latter renamed above.
  EXPECT_EQ(form.CountFields(u"m"), 2u);
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"m.z")->GetFullName()), "m.z");
}

TEST(InterForm, RequiredRenameCalculationOrderFontsAndNeedAppearances) {
  auto opened = doctest::Open(doctest::FormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  CPDF_FormField* pName = form.GetFieldByFullName(u"name");
  // "name" is required and holds "Alice", so no field is reported; an empty string then counts as
  // no value.
  EXPECT_EQ(form.CheckRequiredFields(), nullptr);
  pName->SetValue(u"");
  EXPECT_EQ(form.CheckRequiredFields(), pName);
  std::vector<CPDF_FormField*> list{pName};
  // With FALSE the listed fields are left out of the check, with TRUE only they are checked.
  EXPECT_EQ(form.CheckRequiredFields(&list, FALSE), nullptr);
  EXPECT_EQ(form.CheckRequiredFields(&list, TRUE), pName);

  CPDF_FormField* pCity = form.GetFieldByFullName(u"addr.city");
  EXPECT_FALSE(form.RenameField(pCity, u"langs"));    // sibling clash
  // A dot separates name parts, so it cannot stand inside one.
  EXPECT_FALSE(form.RenameField(pCity, u"a.b"));
  EXPECT_FALSE(form.RenameField(pCity, u""));
  EXPECT_TRUE(form.RenameField(pCity, u"town"));
  EXPECT_EQ(Utf8(pCity->GetFullName()), "addr.town");
  EXPECT_EQ(form.GetFieldByFullName(u"addr.town"), pCity);
  // "addr" is already a node with fields below it; a field of that name would be both a value and
  // a parent.
  EXPECT_FALSE(form.RenameField(pName, u"addr"));    // would stand above other fields

  EXPECT_EQ(form.CountFieldsInCalculationOrder(), 1);
  EXPECT_EQ(form.GetFieldInCalculationOrder(0), pName);
  EXPECT_EQ(form.FindFieldInCalculationOrder(pName), 0);
  // City is not in CO, which gives -1 for the position. An index past the end gives null.
  EXPECT_EQ(form.FindFieldInCalculationOrder(pCity), -1);
  EXPECT_EQ(form.GetFieldInCalculationOrder(1), nullptr);

  EXPECT_EQ(form.CountFormFonts(), 2u);
  CFX_ByteString tag;
  ASSERT_NE(form.GetFormFont(1, tag), nullptr);
  EXPECT_EQ(tag, "ZaDb");
  EXPECT_EQ(form.GetFormFont("Helv")->GetString("BaseFont"), "Helvetica");
  // The wanted tag is left empty and BaseFont is "Helv". That tag already belongs to object 14,
  // whose font is Helvetica, so a number is added and the new font becomes "Helv1" instead of
  // replacing the old one.
  auto* pFont = new CPDF_Dictionary;
  pFont->SetAtName("BaseFont", "Helv");
  CFX_ByteString newTag;
  EXPECT_TRUE(form.AddFormFont(pFont, newTag));
  EXPECT_EQ(newTag, "Helv1");
  EXPECT_EQ(form.CountFormFonts(), 3u);

  EXPECT_TRUE(form.NeedConstructAP());
  form.NeedConstructAP(FALSE);
  EXPECT_FALSE(form.NeedConstructAP());
}

TEST(InterForm, HostileFieldTreesEndCleanly) {
  // 4's Kids hold itself and 5; 5's Kids hold 4 (a cycle) and widget 6;
  // 7's Parent chain loops (7 -> 8 -> 7) for inherited entries.
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 4 0 R 7 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R >>",
      "<< /T (a) /Kids [4 0 R 5 0 R] >>",
      "<< /T (b) /Parent 4 0 R /FT /Tx /Kids [4 0 R 6 0 R] >>",
      "<< /Parent 5 0 R /Subtype /Widget /Rect [0 0 1 1] >>",
      "<< /T (c) /Parent 8 0 R /Subtype /Widget /Rect [0 0 1 1] >>",
      "<< /T (d) /Parent 7 0 R /FT /Tx /V (deep) >>",
  });
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // Fields lists object 4 twice and the cycle leads back to it again, yet it is read once. The
  // result is one field from object 5 and one from object 7.
  ASSERT_EQ(form.CountFields(), 2u);
  EXPECT_EQ(Utf8(form.GetField(0)->GetFullName()), "a.b");
  EXPECT_EQ(form.GetField(0)->CountControls(), 1);
  CPDF_FormField* pLoop = form.GetField(1);
  // The name is collected from 7 upwards: "c", then "d" from 8, whose Parent is 7 again, where the
  // walk stops. The type and the value are inherited from 8 along the same chain.
  EXPECT_EQ(Utf8(pLoop->GetFullName()), "d.c");
  EXPECT_EQ(Utf8(pLoop->GetValue()), "deep");
  // Object 8 is the parent of 7, and asking for its field finds the one below it.
  EXPECT_EQ(form.GetFieldByDict(opened.doc->GetIndirectObject(8)->AsDictionary()), pLoop);
}

TEST(InterForm, DocumentWithoutForm) {
  // The empty second argument adds nothing to the catalog, so there is no AcroForm, and the
  // questions below must answer without creating one.
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  EXPECT_EQ(form.CountFields(), 0u);
  EXPECT_EQ(form.GetField(0), nullptr);
  EXPECT_EQ(form.CheckRequiredFields(), nullptr);
  EXPECT_FALSE(form.NeedConstructAP());
  form.NeedConstructAP(FALSE);  // nothing to say: no form dictionary for it
  EXPECT_EQ(opened.doc->GetRoot()->GetDict("AcroForm"), nullptr);
  form.NeedConstructAP(TRUE);  // makes the form dictionary
  EXPECT_TRUE(form.NeedConstructAP());
  // The new form dictionary comes with a Fields array, so fields can be added to it later.
  EXPECT_NE(opened.doc->GetRoot()->GetDict("AcroForm")->GetArray("Fields"), nullptr);
}

}  // namespace

namespace {

TEST(InterForm, APageWithoutWidgetsAddsNoFormDictionary) {
  // Comments and a link only: saving such a page must not make the document
  // report a form.
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Annots [4 0 R 5 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] >>",
  });
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // Neither annotation has the subtype Widget, so the pass finds nothing to add and must leave the
  // catalog untouched.
  form.FixPageFields(opened.doc->GetPage(0));
  EXPECT_EQ(form.CountFields(), 0u);
  EXPECT_FALSE(opened.doc->GetRoot()->KeyExist("AcroForm"));
}

TEST(InterForm, PageWidgetsOutsideTheFieldTreeJoinTheForm) {
  // No AcroForm: page widgets 4 (a field of its own) and 5 (a widget of
  // field 6), plus a link annotation 7 that is not a widget.
  auto opened = doctest::Open({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /Annots [4 0 R 5 0 R 7 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (solo) /V (1) /Rect [0 0 9 9] >>",
      "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 0 9 9] >>",
      "<< /FT /Tx /T (group) /V (2) /Kids [5 0 R] >>",
      "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] >>",
  });
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // Opening the form does not look at page widgets, and it does not count as a change.
  EXPECT_EQ(form.CountFields(), 0u);
  EXPECT_FALSE(form.IsModified());
  form.FixPageFields(opened.doc->GetPage(0));
  ASSERT_EQ(form.CountFields(), 2u);
  EXPECT_EQ(Utf8(form.GetField(0)->GetValue()), "1");
  EXPECT_EQ(Utf8(form.GetField(1)->GetFullName()), "group");
  // Widget 5 has no name of its own; its control belongs to the field made from its parent, object
  // 6.
  EXPECT_EQ(form.GetControlByDict(Obj(opened, 5))->GetField(), form.GetField(1));
  CPDF_Array* pFields = opened.doc->GetRoot()->GetDict("AcroForm")->GetArray("Fields");
  ASSERT_NE(pFields, nullptr);
  EXPECT_EQ(pFields->GetCount(), 2u);
  // The tree gets the field, object 6, and not the widget found on the page. Listing widget 5
  // itself would cut it off from its name and value.
  EXPECT_EQ(pFields->GetDict(1)->GetObjNum(), 6u);
  form.FixPageFields(opened.doc->GetPage(0));  // a second pass adds nothing
  EXPECT_EQ(form.CountFields(), 2u);
  EXPECT_EQ(form.CountControls(), 2u);

  CPDF_FormControl* pControl = form.GetControlByDict(Obj(opened, 5));
  // Renaming through a control renames the field behind it.
  EXPECT_TRUE(form.RenameControl(pControl, u"renamed"));
  EXPECT_EQ(Utf8(pControl->GetField()->GetFullName()), "renamed");
  EXPECT_TRUE(form.IsModified());
  // The flag is cleared so that the next check sees the value change alone, which marks the form
  // even without notification.
  form.SetModified(FALSE);
  form.GetField(0)->SetValue(u"x");
  EXPECT_TRUE(form.IsModified());
}

}  // namespace

namespace {

// Two pages: text "text" (6), widget 8 of radio group "r" (7) and a second
// dictionary 10 named "dup" on page 1; the first "dup" (5), the radio's
// other widget 9 and "late" (11) on page 2. The tree lists 5 first.
std::vector<std::string> TwoPageFormBodies() {
  return {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 7 0 R 10 0 R 11 0 R] /CO [11 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [6 0 R 8 0 R 10 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 9 0 R 11 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (dup) /V (first) /Rect [0 0 9 9] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (text) /V (t) /Rect [0 0 9 9] >>",
      "<< /FT /Btn /Ff 49152 /T (r) /V /a /Kids [8 0 R 9 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /a /Rect [0 0 9 9] /AP << /N << /a 12 0 R /Off 12 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /AS /Off /Rect [0 0 9 9] /AP << /N << /b 12 0 R /Off 12 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (dup) /V (second) /Rect [0 0 9 9] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (late) /V (l) /Rect [0 0 9 9] >>",
      "<< /Length 0 >>\nstream\n\nendstream",
  };
}

TEST(InterForm, PageFieldsComeFirstAndTheTreeIsReadWhenNeeded) {
  auto opened = doctest::Open(TwoPageFormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // The form can tell that it has fields without reading the tree, as the check after the page
  // pass shows.
  EXPECT_TRUE(form.HasFields());
  // Page index 0 is object 3, with the widgets 6, 8 and 10.
  form.FixPageFields(opened.doc->GetPage(0));
  EXPECT_FALSE(form.IsFieldTreeLoaded());

  // The page's widgets have their fields, the radio group with its widget
  // on the other page too.
  CPDF_FormControl* pText = form.GetControlByDict(Obj(opened, 6));
  CPDF_FormControl* pRadio = form.GetControlByDict(Obj(opened, 8));
  CPDF_FormControl* pSecond = form.GetControlByDict(Obj(opened, 10));
  ASSERT_TRUE(pText && pRadio && pSecond);
  EXPECT_FALSE(form.IsFieldTreeLoaded());
  CPDF_FormField* pGroup = pRadio->GetField();
  // A field made for a page takes in all its Kids. With only the widget on this page, checking one
  // button could not clear the other.
  ASSERT_EQ(pGroup->CountControls(), 2);
  EXPECT_EQ(pGroup->GetControl(1)->GetWidget(), Obj(opened, 9));
  EXPECT_EQ(form.GetFieldByDict(Obj(opened, 7)), pGroup);
  EXPECT_FALSE(form.IsFieldTreeLoaded());
  // The controls made so far, the radio's on the other page among them.
  const std::vector<CPDF_FormControl*> early = form.GetMadeControls();
  // Four controls: 6, 8 and 10 from the page, and 9 through the group.
  EXPECT_EQ(early.size(), 4u);
  EXPECT_EQ(std::count(early.begin(), early.end(), pGroup->GetControl(1)), 1);

  // The field list reads the tree: tree order, the same objects, and the
  // second "dup" joins the first, as a whole read makes it.
  ASSERT_EQ(form.CountFields(), 4u);
  EXPECT_TRUE(form.IsFieldTreeLoaded());
  std::vector<std::string> names;
  for (DWORD i = 0; i < form.CountFields(); ++i)
    names.push_back(Utf8(form.GetField(i)->GetFullName()));
  EXPECT_EQ(names, (std::vector<std::string>{"dup", "text", "r", "late"}));
  EXPECT_EQ(form.GetField(1), pText->GetField());
  EXPECT_EQ(form.GetField(2), pGroup);
  // The control made earlier survives the merge, but its field is now another object. Pointers to
  // controls may be held across the reading of the tree; the field of a control should be asked
  // for again.
  EXPECT_EQ(form.GetControlByDict(Obj(opened, 10)), pSecond);
  EXPECT_EQ(pSecond->GetField(), form.GetField(0));
  EXPECT_EQ(form.GetField(0)->CountControls(), 2);
  EXPECT_EQ(form.GetFieldByDict(Obj(opened, 10)), form.GetField(0));
  // Widgets 5 and 11 join the four controls made before.
  EXPECT_EQ(form.CountControls(), 6u);
  // CO names object 11, which is "late", the last field of the tree.
  EXPECT_EQ(form.GetFieldInCalculationOrder(0), form.GetField(3));
  // The tree's other controls follow those made before; a reload makes
  // every control anew.
  ASSERT_EQ(form.GetMadeControls().size(), 6u);
  EXPECT_TRUE(std::equal(early.begin(), early.end(), form.GetMadeControls().begin()));
  // Reading the tree for the first time is not a reload, so code that watches this count keeps its
  // control pointers.
  EXPECT_EQ(form.GetReloadCount(), 0u);
  form.ReloadForm();
  EXPECT_EQ(form.GetReloadCount(), 1u);
  EXPECT_EQ(form.GetMadeControls().size(), 6u);
  // After a reload the controls are made in tree order, so the first one belongs to "dup" and no
  // longer to the page that was read first.
  EXPECT_EQ(form.GetMadeControls().front(), form.GetField(0)->GetControl(0));
}

// Three actions on a page's field are run, each on a new document, and each must bring in the
// whole tree before it takes effect. Otherwise a change would land in dictionary 10 while the form
// takes its value from dictionary 5.
TEST(InterForm, ValueChangesAndLookupsOfPageFieldsActOnTheWholeForm) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer.
    bool (*act)(CPDF_InterForm& form, CPDF_FormField* pPageField);
    const char16_t* firstValue;  // V of the first "dup" afterwards
  };
  // The first "dup" has no DV, so the reset removes its V, which then reads as empty text. The
  // lookup changes nothing and leaves "first".
  const Case cases[] = {
      {"value set through the page's field",
       [](CPDF_InterForm&, CPDF_FormField* pField) { return pField->SetValue(u"typed", TRUE) != FALSE; }, u"typed"},
      {"reset of the page's field", [](CPDF_InterForm&, CPDF_FormField* pField) { return pField->ResetField(TRUE) != FALSE; },
       u""},
      {"lookup by name",
       [](CPDF_InterForm& form, CPDF_FormField*) { return form.GetFieldByFullName(u"dup") != nullptr; }, u"first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = doctest::Open(TwoPageFormBodies());
    ASSERT_TRUE(opened);
    CPDF_InterForm form(opened.doc);
    Recorder recorder;
    form.SetFormNotify(&recorder);
    form.FixPageFields(opened.doc->GetPage(0));
    // The field made for the page's "dup" before the tree was read.
    CPDF_FormField* pPageField = form.GetControlByDict(Obj(opened, 10))->GetField();
    // Before the tree is read, the page's widget is its own field with its own value.
    EXPECT_EQ(pPageField->GetFieldDict(), Obj(opened, 10));
    ASSERT_FALSE(form.IsFieldTreeLoaded());
    // The action may replace the page's field by the merged one, so the lines below fetch the
    // field again instead of using pPageField.
    EXPECT_TRUE(c.act(form, pPageField));
    EXPECT_TRUE(form.IsFieldTreeLoaded());
    // The change went to the field of the first dictionary, which both
    // widgets show, and was notified once.
    CPDF_FormField* pDup = form.GetFieldByFullName(u"dup");
    EXPECT_EQ(pDup->GetFieldDict(), Obj(opened, 5));
    EXPECT_EQ(form.GetControlByDict(Obj(opened, 10))->GetField(), pDup);
    EXPECT_EQ(Utf8(Obj(opened, 5)->GetUnicodeText("V")), Utf8(c.firstValue));
    EXPECT_EQ(Utf8(Obj(opened, 10)->GetUnicodeText("V")), "second");
    // A change gives one Before and one After call, a lookup none. The std::u16string makes this a
    // comparison of text and not of pointers.
    EXPECT_EQ(recorder.calls.size(), c.firstValue == std::u16string(u"first") ? 0u : 2u);
  }
}

TEST(InterForm, RadioOfAPageChecksItsWidgetsOnOtherPages) {
  auto opened = doctest::Open(TwoPageFormBodies());
  ASSERT_TRUE(opened);
  CPDF_InterForm form(opened.doc);
  // Page index 1 is object 4, which shows widget 9; widget 8 of the same group is on the page that
  // is not passed in.
  form.FixPageFields(opened.doc->GetPage(1));
  CPDF_FormField* pGroup = form.GetControlByDict(Obj(opened, 9))->GetField();
  // Index 1 is widget 9 by its place in Kids, although it is the group's only widget on this page.
  EXPECT_TRUE(pGroup->CheckControl(1, TRUE));
  EXPECT_EQ(Obj(opened, 8)->GetString("AS"), "Off");
  EXPECT_EQ(Obj(opened, 9)->GetString("AS"), "b");
  // The value is written to the group, object 7, from which both widgets inherit it.
  EXPECT_EQ(Obj(opened, 7)->GetString("V"), "b");
}

}  // namespace
