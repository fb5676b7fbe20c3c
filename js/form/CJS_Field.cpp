/*
 * Implements the script object "Field", which ties a field name and an optional control index to
 * the form fields of a document. It keeps the name and not field pointers, so accesses look the
 * fields up again in the form. Reads answer from the first field found. Assignments of value,
 * default value and selection are packed into a change that an Apply function later writes to the
 * fields of that name; flags, export values and list items are written at once. After a write the
 * appearance is refreshed and the document marked as modified.
 */
#include "js/form/CJS_Field.h"

#include <algorithm>
#include <cmath>

#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FieldCreationService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_FormNotify.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "js/document/CJS_Document.h"
#include "js/form/number_text.h"
#include "js/runtime/js_define.h"

namespace {

// Read and assignment go through one member function, told apart by bPut. The script name comes
// from the member name.
#define PROP(n) {#n, &JSPropertyThunkOf<Field, &Field::n>, &JSPropertyThunkOf<Field, &Field::n>}
const JSPropertyEntry kProperties[] = {
    PROP(alignment),       PROP(borderStyle),      PROP(buttonAlignX),  PROP(buttonAlignY),
    PROP(buttonFitBounds), PROP(buttonPosition),   PROP(buttonScaleHow), PROP(buttonScaleWhen),
    PROP(calcOrderIndex),  PROP(charLimit),        PROP(comb),          PROP(commitOnSelChange),
    PROP(currentValueIndices), PROP(defaultStyle),   PROP(defaultValue),   PROP(doNotScroll),
    PROP(doNotSpellCheck), PROP(delay),             PROP(display),       PROP(doc),
    PROP(editable),        PROP(exportValues),      PROP(hidden),        PROP(fileSelect),
    PROP(fillColor),       PROP(lineWidth),        PROP(highlight),     PROP(multiline),
    PROP(multipleSelection), PROP(name),            PROP(numItems),       PROP(page),
    PROP(password),        PROP(print),            PROP(radiosInUnison), PROP(readonly),
    PROP(rect),            PROP(required),          PROP(richText),      PROP(richValue),
    PROP(rotation),        PROP(strokeColor),      PROP(style),         PROP(submitName),
    PROP(textColor),       PROP(textFont),         PROP(textSize),      PROP(type),
    PROP(userName),        PROP(value),             PROP(valueAsString),  PROP(source),
    {nullptr, nullptr, nullptr},
};
#undef PROP

#define METHOD(n) {#n, &JSMethodThunkOf<Field, &Field::n>}
// Binds a script name to a member of another name; the lock and signature methods share the member
// Succeed this way.
#define METHOD_AS(n, m) {#n, &JSMethodThunkOf<Field, &Field::m>}
const JSMethodEntry kMethods[] = {
    METHOD(browseForFileToSubmit), METHOD(buttonGetCaption),
    METHOD(buttonGetIcon),         METHOD(buttonImportIcon),
    METHOD(buttonSetCaption),      METHOD(buttonSetIcon),
    METHOD(checkThisBox),          METHOD(clearItems),
    METHOD(defaultIsChecked),      METHOD(deleteItemAt),
    METHOD(getArray),              METHOD(getItemAt),
    METHOD(getLock),                               METHOD(insertItemAt),
    METHOD(isBoxChecked),          METHOD(isDefaultChecked),
    METHOD(setAction),             METHOD(setFocus),
    METHOD(setItems),                              METHOD_AS(setLock, Succeed),
    METHOD_AS(signatureGetModifications, Succeed), METHOD_AS(signatureGetSeedValue, Succeed),
    METHOD_AS(signatureInfo, Succeed),             METHOD_AS(signatureSetSeedValue, Succeed),
    METHOD_AS(signatureSign, Succeed),             METHOD_AS(signatureValidate, Succeed),
    {nullptr, nullptr},
};
#undef METHOD
#undef METHOD_AS

// The subtracted 1 is the closing null row, which the binding must not count as a property.
constexpr int kPropertyCount = static_cast<int>(sizeof(kProperties) / sizeof(kProperties[0])) - 1;
constexpr int kMethodCount = static_cast<int>(sizeof(kMethods) / sizeof(kMethods[0])) - 1;
// These stop the build when a row is added or lost by accident; change the number together with
// the table.
static_assert(kPropertyCount == 52);
static_assert(kMethodCount == 26);

v8::Local<v8::Context> Current(v8::Isolate* isolate) { return isolate->GetCurrentContext(); }

// The integer "length" of an object; 0 for anything else.
int LengthOf(const CJS_Value& value) {
  if (!value.IsObject())
    return 0;
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> length;
  // A "length" getter that throws gives no result and counts as 0, and so does a length that is
  // not a 32-bit integer, such as 1.5.
  if (!value.ToV8().As<v8::Object>()->Get(Current(isolate), jsbinding::NewString(isolate, "length")).ToLocal(&length) ||
      !length->IsInt32())
    return 0;
  // A plain object may carry a negative length; 0 keeps the callers' loops from running.
  return std::max(0, length.As<v8::Int32>()->Value());
}

// A missing element, a failed read and a value that is no object give undefined, so callers can
// ask for an index without checking the length first.
CJS_Value ElementOf(const CJS_Value& value, int index) {
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Value> element;
  if (!value.IsObject() || !value.ToV8().As<v8::Object>()->Get(Current(isolate), index).ToLocal(&element))
    return CJS_Value(isolate, v8::Undefined(isolate));
  return CJS_Value(isolate, element);
}

v8::Local<v8::Array> NewArray(v8::Isolate* isolate) { return v8::Array::New(isolate); }

void PutText(v8::Isolate* isolate, v8::Local<v8::Array> array, int index, const CFX_WideString& text) {
  array->Set(Current(isolate), index, jsbinding::NewString(isolate, text)).Check();
}

// The form counts a change of the field.
void Touch(CPDF_FormField* pField) {
  // A null field, or one without a form, is passed over, so callers need no test of their own.
  if (CPDF_InterForm* pForm = pField ? pField->GetInterForm() : nullptr)
    pForm->SetModified(TRUE);
}

bool IsListOrCombo(CPDF_FormField* pField) {
  const int type = pField->GetFieldType();
  return type == FIELDTYPE_COMBOBOX || type == FIELDTYPE_LISTBOX;
}

// The export value of the first checked control; "Off" when none is.
CFX_WideString CheckedExportValue(CPDF_FormField* pField) {
  for (int i = 0; i < pField->CountControls(); ++i) {
    if (pField->GetControl(i)->IsChecked())
      return pField->GetControl(i)->GetExportValue();
  }
  return u"Off";
}

// An option's export value, its label when it has none.
CFX_WideString OptionExportValue(CPDF_FormField* pField, int index) {
  const CFX_WideString text = pField->GetOptionValue(index);
  return text.IsEmpty() ? pField->GetOptionLabel(index) : text;
}

// The first field of the name when it is a list or combo box.
CPDF_FormField* FirstChoiceField(const Field* pObject) {
  return pObject->FirstField({FIELDTYPE_COMBOBOX, FIELDTYPE_LISTBOX});
}

// The rich value "RV" of a rich-text field; one over 64 bytes goes into a
// stream.
void WriteRichValue(CPDF_FormField* pField, const CFX_WideString& text) {
  CPDF_Dictionary* pDict = pField->GetFieldDict();
  CPDF_InterForm* pForm = pField->GetInterForm();
  CPDF_Document* pPDFDoc = pForm ? pForm->GetDocument() : nullptr;
  if (!pDict)
    return;
  const CFX_ByteString bytes = CPDF_String(text).GetString();
  // The limit counts the encoded bytes of the PDF string, not characters: 64 bytes still go in as
  // a string, 65 go into a stream. Without a document there is nowhere to register a stream, and
  // the text is stored directly whatever its length.
  if (bytes.GetLength() > 64 && pPDFDoc) {
    auto* pStream = new CPDF_Stream(new CPDF_Dictionary);
    pStream->SetData(reinterpret_cast<const BYTE*>(bytes.c_str()), bytes.GetLength(), FALSE, FALSE);
    // A PDF stream has to be an indirect object, so the dictionary gets a reference to it and not
    // the stream itself.
    pDict->SetAtReference("RV", pPDFDoc, pPDFDoc->AddIndirectObject(pStream));
  } else {
    pDict->SetAtString("RV", text);
  }
}

// ---------------------------------------------------------------------------
// Options ("Opt"): a text, or a pair of export value and display text.
//
// A change with notification asks the form first with the value the field
// will hold (its Keystroke and Validate actions may refuse it; the field
// then stays as it was) and tells it afterwards (the form's calculation and
// the field's redraw follow).

CPDF_FormNotify* NotifyOf(CPDF_FormField* pField, bool bNotify) {
  // A null result turns both the question and the report into nothing. It comes from bNotify being
  // false, a field without a form, or a form without a notifier.
  CPDF_InterForm* pForm = bNotify ? pField->GetInterForm() : nullptr;
  return pForm ? pForm->GetFormNotify() : nullptr;
}

// A negative answer from the notifier is a refusal; with no notifier the change is allowed. Must
// be called before the dictionary is touched, since nothing here can undo a change.
bool AskOptionChange(CPDF_FormField* pField, bool bNotify, CFX_WideString value) {
  CPDF_FormNotify* pNotify = NotifyOf(pField, bNotify);
  if (!pNotify)
    return true;
  const int result = pField->GetFieldType() == FIELDTYPE_LISTBOX ? pNotify->BeforeSelectionChange(pField, value)
                                                                  : pNotify->BeforeValueChange(pField, value);
  return result >= 0;
}

// The counterpart of AskOptionChange, to be called with the same bNotify once the dictionary holds
// the new state. List boxes report a selection change, other fields a value change, as in the
// question.
void TellOptionChange(CPDF_FormField* pField, bool bNotify) {
  if (CPDF_FormNotify* pNotify = NotifyOf(pField, bNotify)) {
    if (pField->GetFieldType() == FIELDTYPE_LISTBOX)
      pNotify->AfterSelectionChange(pField);
    else
      pNotify->AfterValueChange(pField);
  }
}

// With bCreate a missing array is made and hung into the field dictionary; the result can then be
// null only for a field without a dictionary.
CPDF_Array* OptionArray(CPDF_FormField* pField, bool bCreate) {
  CPDF_Dictionary* pDict = pField->GetFieldDict();
  CPDF_Array* pOpt = pDict ? pDict->GetArray("Opt") : nullptr;
  if (!pOpt && bCreate && pDict) {
    pOpt = new CPDF_Array;
    pDict->SetAt("Opt", pOpt);
  }
  return pOpt;
}

CPDF_String* NewText(const CFX_WideString& text) { return new CPDF_String(text); }

// Inserts a text option; an index outside the list appends. The index it
// took, -1 when refused.
int InsertOption(CPDF_FormField* pField, const CFX_WideString& label, int index, bool bNotify) {
  // A field without a dictionary has nowhere to keep options. Past this test the creating call
  // below cannot return null.
  if (!OptionArray(pField, false) && !pField->GetFieldDict())
    return -1;
  if (!AskOptionChange(pField, bNotify, pField->GetValue()))
    return -1;
  // The array is created after the form has agreed, so a refused insertion leaves no empty "Opt"
  // behind.
  CPDF_Array* pOpt = OptionArray(pField, true);
  // With options [a, b], index 1 inserts between them, while 2, 9 and -1 append and return 2. In
  // an empty list index 0 appends as well.
  if (index < 0 || index >= static_cast<int>(pOpt->GetCount())) {
    pOpt->Add(NewText(label));
    index = static_cast<int>(pOpt->GetCount()) - 1;
  } else {
    pOpt->InsertAt(index, NewText(label));
  }
  Touch(pField);
  TellOptionChange(pField, bNotify);
  return index;
}

// Writes the option as [export label], or as the label alone when they are
// the same.
void SetOption(CPDF_FormField* pField, int index, const CFX_WideString& exportValue, const CFX_WideString& label,
               bool bNotify) {
  CPDF_Array* pOpt = OptionArray(pField, false);
  if (!pOpt || index < 0 || index >= static_cast<int>(pOpt->GetCount()))
    return;
  // The value passed is the present one, because rewriting an option does not itself alter what
  // the field holds. Asking before the new item is allocated means a refusal has nothing to
  // release.
  if (!AskOptionChange(pField, bNotify, pField->GetValue()))
    return;
  CPDF_Object* pItem = nullptr;
  if (exportValue == label) {
    pItem = NewText(label);
  } else {
    auto* pPair = new CPDF_Array;
    pPair->Add(NewText(exportValue));
    pPair->Add(NewText(label));
    pItem = pPair;
  }
  // Removal and insertion at the same index replace the entry in place, so later options keep
  // their indexes.
  pOpt->RemoveAt(index);
  pOpt->InsertAt(index, pItem);
  Touch(pField);
  TellOptionChange(pField, bNotify);
}

// Removes one option with notification. The other selected options stay
// selected under their new indexes; the deleted one leaves the selection.
void DeleteOption(CPDF_FormField* pField, int index) {
  CPDF_Array* pOpt = OptionArray(pField, false);
  if (!pOpt || index < 0 || index >= static_cast<int>(pOpt->GetCount()))
    return;
  // The selection is copied before the option is removed, since the indexes after it shift down by
  // one.
  std::vector<int> selected;
  for (int n = 0; n < pField->CountSelectedItems(); ++n)
    selected.push_back(pField->GetSelectedIndex(n));
  std::vector<int> kept;
  for (int i : selected) {
    if (i != index)
      kept.push_back(i);
  }
  // The selection needs rewriting if it held the deleted option or one behind it. Deleting index 1
  // from a selection of 0 and 2 keeps both but counts as moved, as 2 must become 1; with only 0
  // selected nothing moves and the selection is left alone.
  const bool bMoved = kept.size() != selected.size() ||
                      std::any_of(kept.begin(), kept.end(), [index](int i) { return i > index; });
  // The value announced to the form: the present one if the selection is unaffected, empty if
  // nothing stays selected, otherwise that of the first option kept. It has to be read before
  // RemoveAt, while the old indexes still hold.
  const CFX_WideString after = !bMoved ? pField->GetValue()
                               : kept.empty() ? CFX_WideString()
                                              : pField->GetOptionValue(kept.front());
  if (!AskOptionChange(pField, true, after))
    return;
  pOpt->RemoveAt(index);
  if (bMoved) {
    // The old selection is dropped as a whole and rebuilt with corrected indexes: kept indexes 0
    // and 2 around a deleted 1 are set as 0 and 1.
    pField->ClearSelection(FALSE);
    for (int i : kept)
      pField->SetItemSelection(i > index ? i - 1 : i, TRUE, FALSE);
  }
  Touch(pField);
  TellOptionChange(pField, true);
}

// Removes every option with the value, default value, selection and top
// index, with notification.
void ClearOptions(CPDF_FormField* pField) {
  CPDF_Dictionary* pDict = pField->GetFieldDict();
  // The form is asked with an empty text, because that is what the field holds once "V" is gone. A
  // refusal leaves the five keys as they are.
  if (!pDict || !AskOptionChange(pField, true, CFX_WideString()))
    return;
  for (const char* key : {"Opt", "V", "DV", "I", "TI"})
    pDict->RemoveAt(key);
  Touch(pField);
  TellOptionChange(pField, true);
}

}  // namespace

// ---------------------------------------------------------------------------

bool Field::HasOptionLabel(CPDF_FormField* pField, const CFX_WideString& label) {
  // Compares the label and not the export value. insertItemAt and setItems use it to keep labels
  // unique, so a second option that differs only in its export value is not added.
  for (int i = 0; i < pField->CountOptions(); ++i) {
    if (pField->GetOptionLabel(i) == label)
      return true;
  }
  return false;
}

// Splits "Group.2" into "Group" and 2 at the last dot. A name without a dot, or with a last part
// that is no number as in "form.city", comes back whole with index -1. Digits are read up to the
// first other character, so "Group.2x" also gives 2.
void SplitWidgetIndex(const CFX_WideString& name, CFX_WideString& base, int& index) {
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  if (dot < 0) {
    base = name;
    index = -1;
    return;
  }
  const CFX_WideString suffix = name.Mid(dot + 1);
  // An optional minus, then decimal digits up to the first other character.
  FX_STRSIZE i = 0;
  bool bNegative = false;
  if (i < suffix.GetLength() && suffix[i] == u'-') {
    bNegative = true;
    ++i;
  }
  // Wider than int so that one more digit can be added to a number just under the loop's limit
  // without overflowing.
  long long number = 0;
  while (i < suffix.GetLength() && suffix[i] >= u'0' && suffix[i] <= u'9' && number < 0x7FFFFFFF) {
    number = number * 10 + (suffix[i] - u'0');
    ++i;
  }
  const int value = static_cast<int>(bNegative ? -number : number);
  // Zero is ambiguous: it is either a written 0 or a suffix with no leading digits. The suffix
  // without blanks must be exactly "0" to count as index 0, so "a.0" gives 0, while "a.b" and
  // "a.00" are taken as whole names.
  if (value == 0) {
    CFX_WideString digits = suffix;
    digits.Remove(u' ');
    if (digits != u"0") {
      base = name;
      index = -1;
      return;
    }
  }
  base = name.Left(dot);
  index = value;
}

// Places a new widget given in the page as it is seen: the rectangle is turned back into unrotated
// page coordinates before the field creation service gets it. Without a page, a form or the
// service it does nothing, and it reports nothing to the caller.
void CreateNewFieldWidget(IPDE_PEDocument* pDoc, int nPageIndex, int nFieldType, const CFX_WideString& name,
                          CFX_FloatRect rect) {
  float left = rect.left, right = rect.right, bottom = rect.bottom, top = rect.top;
  // A side shorter than one unit is widened to one, measured from the left or bottom edge: left
  // 100 and right 100.4 give right 101.
  if (std::fabs(right - left) < 1.0f)
    right = left + 1;
  if (std::fabs(top - bottom) < 1.0f)
    top = bottom + 1;
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(nPageIndex) : nullptr;
  CPDF_InterForm* pForm = Field::GetInterForm(pDoc);
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  // The application hands out one service object; the cast finds out whether it can also create
  // fields and gives null when it cannot.
  auto* pService = pApp ? dynamic_cast<IPDE_FieldCreationService*>(pApp->GetSignatureService()) : nullptr;
  // The service refuses a name the form cannot take for a new field.
  if (!pPage || !pForm || !pService)
    return;
  CPDF_Dictionary* pPageDict = pDoc->GetPDFDocument() ? pDoc->GetPDFDocument()->GetPage(nPageIndex) : nullptr;
  int pageRotate = 0;
  // "Rotate" is an inheritable page attribute, so the walk goes up the page tree and the nearest
  // node that has the key decides. None at all means 0.
  for (CPDF_Dictionary* pNode = pPageDict; pNode; pNode = pNode->GetDict("Parent")) {
    if (pNode->KeyExist("Rotate")) {
      pageRotate = pNode->GetInteger("Rotate");
      break;
    }
  }
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  // Without an engine page the size falls back to 612 by 792. Normalize puts the edges in order,
  // so the width and height below are not negative.
  CFX_FloatRect box = pPDFPage ? pPDFPage->GetPageBBox() : CFX_FloatRect(0, 0, 612, 792);
  box.Normalize();
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  // The view counts quarter turns and the page counts degrees: one view turn on a page rotated by
  // 90 makes 180.
  const int rotation = 90 * (pView ? pView->GetRotation() : 0) + pageRotate;
  const float W = box.right - box.left, H = box.top - box.bottom;
  float l = left, r = right, b = bottom, t = top;
  // On a 600 by 800 box at 90, the rectangle left 100, right 200, bottom 50, top 80 becomes l =
  // 520, r = 550, b = 100, t = 200: width and height change places, as they must for a quarter
  // turn.
  switch (rotation % 360) {
    case 0: break;
    case 90: l = W - top; r = W - bottom; b = left; t = right; break;
    case 180: l = W - right; r = W - left; b = H - top; t = H - bottom; break;
    case 270: l = bottom; r = top; b = H - right; t = H - left; break;
    default: l = r = b = t = 0; break;
  }
  // The rotation is passed on as the plain sum. A view turned by 270 on a page at 180 gives 450,
  // although the rectangle was computed as for 90.
  pService->CreateField(pDoc, nPageIndex, l, r, b, t, nFieldType, rotation, name, 1);
}

void CJS_Field::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  count = kPropertyCount;
}

void CJS_Field::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = kMethods;
  count = kMethodCount;
}

const JSClassDefinition& CJS_Field::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Field", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Field::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Field(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Field", pWrapper, new Field(pWrapper));
}

CReader_InterForm* Field::GetFormHandler(IPDE_PEDocument* pDoc) { return pDoc ? pDoc->GetFormHandler() : nullptr; }

CPDF_InterForm* Field::GetInterForm(IPDE_PEDocument* pDoc) {
  CReader_InterForm* pHandler = GetFormHandler(pDoc);
  return pHandler ? pHandler->GetInterForm() : nullptr;
}

// Ties the object to a document and a name. The whole name is tried first, so a field really
// called "Group.2" wins over control 2 of "Group". The split name is not looked up here: binding
// succeeds for it, and a base without fields shows up later, when the members find no field.
bool Field::BindField(Document* pDocument, const CFX_WideString& fieldName) {
  m_pJSDoc = pDocument;
  m_pDocument = pDocument ? pDocument->GetReaderDoc() : nullptr;
  // One of the three permissions is enough. Setters test this flag, while reads work without it.
  // It is fixed here, at binding time.
  m_bCanSet = m_pDocument && (m_pDocument->IsAllowed(256) || m_pDocument->IsAllowed(32) || m_pDocument->IsAllowed(8));
  CPDF_InterForm* pForm = GetInterForm(m_pDocument);
  if (!pForm)
    return false;
  CFX_WideString name = fieldName;
  // A doubled dot from an empty name part is folded before the lookup: "a..b" is searched as
  // "a.b".
  name.Replace(u"..", u".");
  if (pForm->CountFields(name) > 0) {
    m_FieldName = name;
    // -1 stands for the field as a whole; members that work on a single widget then take its first
    // control.
    m_nFormControlIndex = -1;
    return true;
  }
  CFX_WideString base;
  int index = -1;
  SplitWidgetIndex(name, base, index);
  if (index == -1)
    return false;
  m_FieldName = base;
  m_nFormControlIndex = index;
  return true;
}

// Appends to the vector without clearing it. The order is that of the form, which makes the first
// entry the one that reads answer from.
void Field::CollectFormFields(IPDE_PEDocument* pDoc, const CFX_WideString& name, std::vector<CPDF_FormField*>& fields) {
  CPDF_InterForm* pForm = GetInterForm(pDoc);
  const DWORD count = pForm ? pForm->CountFields(name) : 0;
  for (DWORD i = 0; i < count; ++i) {
    if (CPDF_FormField* pField = pForm->GetField(i, name))
      fields.push_back(pField);
  }
}

void Field::MatchingFields(std::vector<CPDF_FormField*>& fields) const {
  CollectFormFields(m_pDocument, m_FieldName, fields);
}

CPDF_FormControl* Field::GetTargetControl(CPDF_FormField* pField) const {
  if (!pField)
    return nullptr;
  // An object bound to the whole field uses control 0. An index beyond the controls gives null,
  // which callers must expect even when the field exists.
  const int index = m_nFormControlIndex < 0 ? 0 : m_nFormControlIndex;
  return index < pField->CountControls() ? pField->GetControl(index) : nullptr;
}

CPDF_FormField* Field::FirstField(std::initializer_list<int> types) const {
  std::vector<CPDF_FormField*> fields;
  MatchingFields(fields);
  if (fields.empty())
    return nullptr;
  // The type test looks at the first field alone. If that has another type the result is null,
  // even where a later field of the name would fit. An empty list accepts every type.
  const int type = fields[0]->GetFieldType();
  if (types.size() && std::find(types.begin(), types.end(), type) == types.end())
    return nullptr;
  return fields[0];
}

CPDF_FormControl* Field::FirstControl(std::initializer_list<int> types, CPDF_FormField** ppField) const {
  CPDF_FormField* pField = FirstField(types);
  if (!pField)
    return nullptr;
  // The field is handed out before the control is looked up, so it is set even when the control
  // turns out to be missing and the result is null.
  if (ppField)
    *ppField = pField;
  return GetTargetControl(pField);
}

bool Field::IsXFA() const { return m_pDocument && m_pDocument->GetDocumentKind() == 1; }

// Refreshes the field through the document's form handler. Marking the document as modified does
// not depend on that handler, so a change is still noted when there is none to redraw it.
void Field::UpdateFieldAppearance(IPDE_PEDocument* pDoc, CPDF_FormField* pField, bool bChangeMark, bool bRegenerate,
                                  bool bRepaint, bool bValueChanged) {
  if (CReader_InterForm* pHandler = GetFormHandler(pDoc))
    pHandler->RefreshField(pField, bRegenerate, bRepaint, bValueChanged);
  if (bChangeMark && pDoc)
    pDoc->SetModified();
}

void Field::UpdateWidgetAppearance(IPDE_PEDocument* pDoc, CPDF_FormControl* pControl, bool bChangeMark,
                                   bool bRegenerate, bool bRepaint) {
  if (CReader_InterForm* pHandler = GetFormHandler(pDoc))
    pHandler->RefreshControl(pControl, bRegenerate, bRepaint);
  if (bChangeMark && pDoc)
    pDoc->SetModified();
}

// Stamps the change with this object's name and control index before queueing it on the script
// document, so the caller fills in just the property and its value. The later flush finds the
// change by the same pair.
void Field::PostponeChange(DelayedFieldChange change) {
  change.sFieldName = m_FieldName;
  change.nControlIndex = m_nFormControlIndex;
  if (m_pJSDoc)
    m_pJSDoc->AddDelayData(std::move(change));
}

void Field::SetDelayMode(bool bDelay) {
  // The flag is cleared before the flush, so changes are no longer held back while the queued ones
  // are applied. Setting false flushes even if delay was not on before.
  m_bDelay = bDelay;
  if (!bDelay && m_pJSDoc)
    m_pJSDoc->FlushFieldChanges(m_FieldName, m_nFormControlIndex);
}

// Routes a stored change to the Apply function of its kind. The slot read here must be the one its
// setter filled, for example widestringarray for FP_VALUE; a mismatch would apply an empty value
// without an error.
void Field::ApplyPostponedChange(IPDE_PEDocument* pDoc, const DelayedFieldChange& change) {
  switch (change.eProp) {
    case FP_CURRENTVALUEINDICES:
      ApplyCurrentValueIndices(pDoc, change.sFieldName, change.nControlIndex, change.wordarray);
      break;
    case FP_DEFAULTVALUE:
      ApplyDefaultValue(pDoc, change.sFieldName, change.nControlIndex, change.widestring);
      break;
    case FP_VALUE:
      ApplyValue(pDoc, change.sFieldName, change.nControlIndex, change.widestringarray);
      break;
// FIELD_KIND_SETTERS lists the remaining kinds once; this expansion makes a case for each, and the
// one below defines the matching Apply functions, so a new entry in the list yields both.
#define FIELD_APPLY_CASE(Name, kind, Type, slot)                     \
  case kind:                                                         \
    Apply##Name(pDoc, change.sFieldName, change.nControlIndex, change.slot); \
    break;
      FIELD_KIND_SETTERS(FIELD_APPLY_CASE)
#undef FIELD_APPLY_CASE
    default:
      // A kind no property postpones changes nothing.
      break;
  }
}

// Each generated function packs its arguments into a change record again and passes it to
// ApplyAppearanceChange, so direct and postponed assignments of these kinds end in one place.
#define FIELD_DEFINE_SETTER(Name, kind, Type, slot)                                                  \
  void Field::Apply##Name(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,      \
                          const Type& value) {                                                       \
    DelayedFieldChange change;                                                                       \
    change.sFieldName = name;                                                                        \
    change.nControlIndex = nControlIndex;                                                            \
    change.eProp = kind;                                                                             \
    change.slot = value;                                                                             \
    ApplyAppearanceChange(pDoc, change);                                                             \
  }
FIELD_KIND_SETTERS(FIELD_DEFINE_SETTER)
#undef FIELD_DEFINE_SETTER

// ---------------------------------------------------------------------------
// doc, delay

bool Field::doc(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut || !m_pJSDoc)
    return false;
  // The script object is made around the document's existing wrapper. An empty handle means the
  // engine could not make it, and the read fails.
  v8::Local<v8::Object> object = GetRuntime()->GetEngine()->NewObject("Document", m_pJSDoc->GetWrapper());
  if (object.IsEmpty())
    return false;
  value.Set(object);
  return true;
}

bool Field::delay(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (!bPut) {
    value.SetBool(m_bDelay);
    return true;
  }
  // Reading the flag needs no permission, switching it does. Setting it to false also applies the
  // changes collected for this name and control.
  if (!m_bCanSet)
    return false;
  SetDelayMode(value.ToBool());
  return true;
}

// ---------------------------------------------------------------------------
// value and friends

bool Field::value(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (IsXFA())
    return false;
  if (bPut) {
    if (!m_bCanSet)
      return false;
    // A single value is stored as a list of one, so ApplyValue has one form to deal with; it uses
    // further entries for list boxes only.
    CJS_WideStringArray values;
    if (vp.IsArray()) {
      const int count = LengthOf(vp);
      for (int i = 0; i < count; ++i)
        values.push_back(ElementOf(vp, i).ToWideString());
    } else {
      values.push_back(vp.ToWideString());
    }
    return SetChange(FP_VALUE, &DelayedFieldChange::widestringarray, std::move(values));
  }
  CPDF_FormField* pField = FirstField();
  if (!pField)
    return false;
  switch (pField->GetFieldType()) {
    case FIELDTYPE_PUSHBUTTON:
      return false;
    case FIELDTYPE_CHECKBOX:
    case FIELDTYPE_RADIOBUTTON:
      vp.SetWideString(CheckedExportValue(pField));
      return true;
    case FIELDTYPE_LISTBOX:
      // Several selected options come back as an array of export values. With one or none selected
      // the case falls through and is read like a text field.
      if (pField->CountSelectedItems() > 1) {
        v8::Isolate* isolate = vp.GetIsolate();
        v8::Local<v8::Array> array = NewArray(isolate);
        for (int n = 0; n < pField->CountSelectedItems(); ++n)
          PutText(isolate, array, n, OptionExportValue(pField, pField->GetSelectedIndex(n)));
        vp.Set(array);
        return true;
      }
      [[fallthrough]];
    case FIELDTYPE_TEXTFIELD:
    case FIELDTYPE_COMBOBOX: {
      // The script receives a number when the text parses as one and a string otherwise, so the
      // type of the result depends on what the field holds. valueAsString avoids that.
      const CFX_WideString text = pField->GetValue();
      double number = 0;
      bool bDot = false;
      // A number keeps every digit a double holds (amounts keep their cents).
      if (ParseNumberWithFlag(text, number, bDot))
        vp.SetDouble(number);
      else
        vp.SetWideString(text);
      return true;
    }
    default:
      vp.SetWideString(pField->GetValue());
      return true;
  }
}

void Field::ApplyValue(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,
                       const CJS_WideStringArray& values) {
  (void)nControlIndex;
  // An empty array changes nothing; the cases below rely on values[0] being there.
  if (values.empty())
    return;
  std::vector<CPDF_FormField*> fields;
  CollectFormFields(pDoc, name, fields);
  for (CPDF_FormField* pField : fields) {
    // The value goes just to fields whose full name is the bound name; others that the form lists
    // under it are passed over. The default value and the selection have no such test.
    if (pField->GetFullName() != name)
      continue;
    switch (pField->GetFieldType()) {
      case FIELDTYPE_CHECKBOX:
      case FIELDTYPE_RADIOBUTTON:
        // An assignment of the value already held is skipped, which also saves the redraw and
        // leaves the document's modified mark alone.
        if (values[0] != pField->GetValue()) {
          pField->SetValue(values[0], FALSE);
          UpdateFieldAppearance(pDoc, pField, true, true, true, true);
        }
        break;
      case FIELDTYPE_TEXTFIELD:
      case FIELDTYPE_COMBOBOX:
        if (values[0] != pField->GetValue()) {
          pField->SetValue(values[0], FALSE);
          // A rich-text field holds its text a second time in "RV"; writing it here keeps the two
          // from differing after the assignment.
          if (pField->GetFieldType() == FIELDTYPE_TEXTFIELD && (pField->GetFieldFlags() & FORMTEXT_RICHTEXT))
            WriteRichValue(pField, values[0]);
          UpdateFieldAppearance(pDoc, pField, true, true, true, true);
        }
        break;
      case FIELDTYPE_LISTBOX: {
        // Values that name no option are dropped: for options a, b, c the values ["b", "x"] give
        // found = {1}. If the found options are already selected, or none was found, the selection
        // stays as it is.
        std::vector<int> found;
        bool bAllSelected = true;
        for (const CFX_WideString& text : values) {
          const int index = pField->FindOption(text);
          if (index >= 0) {
            found.push_back(index);
            if (!pField->IsItemSelected(index))
              bAllSelected = false;
          }
        }
        if (bAllSelected)
          break;
        // The old selection goes first, so the result holds the found options and not a mixture
        // with earlier ones.
        pField->ClearSelection(TRUE);
        for (int index : found)
          pField->SetItemSelection(index, TRUE, FALSE);
        UpdateFieldAppearance(pDoc, pField, true, true, true, true);
        break;
      }
      default:
        break;
    }
  }
}

bool Field::valueAsString(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (IsXFA() || bPut)
    return false;
  CPDF_FormField* pField = FirstField();
  if (!pField)
    return false;
  switch (pField->GetFieldType()) {
    case FIELDTYPE_PUSHBUTTON:
      return false;
    case FIELDTYPE_CHECKBOX:
      // Looks at the first control and answers with fixed words, whatever the export value is; the
      // property value gives the export value instead.
      vp.SetWideString(pField->CountControls() > 0 && pField->GetControl(0)->IsChecked() ? u"Yes" : u"Off");
      return true;
    case FIELDTYPE_RADIOBUTTON:
      // Without the unison flag the answer is the export value of the first checked button. With
      // it the case leaves the switch and the field's own value is returned.
      if (!(pField->GetFieldFlags() & FORMBUTTON_RADIOSINUNISON)) {
        if (pField->CountControls() > 0)
          vp.SetWideString(CheckedExportValue(pField));
        return true;
      }
      break;
    case FIELDTYPE_LISTBOX:
      // Several selected options have no single text, so the result is empty, where the property
      // value returns an array.
      if (pField->CountSelectedItems() > 1) {
        vp.SetWideString(CFX_WideString());
        return true;
      }
      break;
    default:
      break;
  }
  vp.SetWideString(pField->GetValue());
  return true;
}

bool Field::defaultValue(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (IsXFA())
    return false;
  if (bPut) {
    if (!m_bCanSet)
      return false;
    return SetChange(FP_DEFAULTVALUE, &DelayedFieldChange::widestring, vp.ToWideString());
  }
  CPDF_FormField* pField = FirstField();
  if (!pField)
    return false;
  const int type = pField->GetFieldType();
  if (type == FIELDTYPE_PUSHBUTTON || type == FIELDTYPE_SIGNATURE)
    return false;
  vp.SetWideString(pField->GetDefaultValue());
  return true;
}

void Field::ApplyDefaultValue(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,
                              const CFX_WideString& text) {
  (void)nControlIndex;
  std::vector<CPDF_FormField*> fields;
  CollectFormFields(pDoc, name, fields);
  for (CPDF_FormField* pField : fields) {
    const int type = pField->GetFieldType();
    if (type == FIELDTYPE_PUSHBUTTON || type == FIELDTYPE_SIGNATURE || type == FIELDTYPE_UNKNOWN)
      continue;
    if (pField->GetDefaultValue() == text)
      continue;
    CPDF_Dictionary* pDict = pField->GetFieldDict();
    if (!pDict)
      continue;
    // The default of a check box or radio button names an appearance state, so it is stored as a
    // PDF name; other fields store a text string.
    if (type == FIELDTYPE_CHECKBOX || type == FIELDTYPE_RADIOBUTTON)
      pDict->SetAtName("DV", text.UTF8Encode());
    else
      pDict->SetAtString("DV", text);
    Touch(pField);
    const CFX_WideString current = pField->GetValue();
    // The new default also becomes the value of a field that is empty or already shows that text.
    // A field holding "x" keeps "x" when its default becomes "y".
    if (current.IsEmpty() || current == text)
      pField->SetValue(text, TRUE);
    UpdateFieldAppearance(pDoc, pField, true, true, true, false);
  }
}

bool Field::currentValueIndices(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (IsXFA())
    return false;
  if (bPut) {
    if (!m_bCanSet)
      return false;
    // A value that is neither a number nor an array leaves this list empty, and applying an empty
    // list clears the selection.
    std::vector<int32_t> indices;
    if (vp.IsNumber()) {
      indices.push_back(vp.ToInt());
    } else if (vp.IsArray()) {
      const int count = LengthOf(vp);
      for (int i = 0; i < count; ++i) {
        const CJS_Value element = ElementOf(vp, i);
        // Truncated toward zero, the low 32 bits kept; no number is 0.
        const double raw = element.ToDouble();
        // Two examples: -1.7 is cut to -1, raised by 4294967296 to 4294967295 and ends as -1;
        // 4294967298 leaves the remainder 2. Infinite values are caught first, because fmod of
        // them is not a number and could not be converted to an integer.
        double number = std::isfinite(raw) ? std::fmod(std::trunc(raw), 4294967296.0) : 0;
        if (number < 0)
          number += 4294967296.0;
        indices.push_back(element.IsInteger() ? element.ToInt()
                                              : static_cast<int32_t>(static_cast<uint32_t>(number)));
      }
    }
    return SetChange(FP_CURRENTVALUEINDICES, &DelayedFieldChange::wordarray, std::move(indices));
  }
  CPDF_FormField* pField = FirstChoiceField(this);
  if (!pField)
    return false;
  // The form of the answer depends on the count: the index itself for one selected option, -1 for
  // none, an array of indexes for several.
  const int count = pField->CountSelectedItems();
  if (count == 1) {
    vp.SetInt(pField->GetSelectedIndex(0));
  } else if (count == 0) {
    vp.SetInt(-1);
  } else {
    v8::Isolate* isolate = vp.GetIsolate();
    v8::Local<v8::Array> array = NewArray(isolate);
    for (int n = 0; n < count; ++n)
      array->Set(Current(isolate), n, v8::Integer::New(isolate, pField->GetSelectedIndex(n))).Check();
    vp.Set(array);
  }
  return true;
}

void Field::ApplyCurrentValueIndices(IPDE_PEDocument* pDoc, const CFX_WideString& name, int nControlIndex,
                                     const std::vector<int32_t>& indices) {
  (void)nControlIndex;
  std::vector<CPDF_FormField*> fields;
  CollectFormFields(pDoc, name, fields);
  for (CPDF_FormField* pField : fields) {
    if (!IsListOrCombo(pField))
      continue;
    pField->ClearSelection(TRUE);
    const bool bMulti = (pField->GetFieldFlags() & FORMLIST_MULTISELECT) != 0;
    // Without the multiple-selection flag just the first index is considered: [2, 0] selects
    // option 2. If that index is out of range nothing is selected, and the second is not tried.
    for (size_t i = 0; i < indices.size() && (bMulti || i == 0); ++i) {
      const int index = indices[i];
      // Indexes outside the list are skipped, and a repeated one is set once, since it is already
      // selected the second time.
      if (index >= 0 && index < pField->CountOptions() && !pField->IsItemSelected(index))
        pField->SetItemSelection(index, TRUE, FALSE);
    }
    UpdateFieldAppearance(pDoc, pField, true, true, true, false);
  }
}

bool Field::exportValues(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (IsXFA())
    return false;
  CPDF_FormField* pField = FirstField({FIELDTYPE_CHECKBOX, FIELDTYPE_RADIOBUTTON});
  if (!pField)
    return false;
  if (bPut) {
    if (!m_bCanSet || !vp.IsArray())
      return false;
    // Gives one control a new export value. A control without a widget, or one that already has
    // that value, is left alone, with no change counted and no notification sent.
    auto setExport = [pField](CPDF_FormControl* pControl, const CFX_WideString& text) {
      CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
      if (!pWidget || pControl->GetExportValue() == text)
        return;
      // The checked states are recorded before anything is renamed, because the notification at
      // the end reports them to the form.
      std::vector<BYTE> states;
      for (int i = 0; i < pField->CountControls(); ++i)
        states.push_back(pField->GetControl(i)->IsChecked() ? 1 : 0);
      // A field with options keeps its export values there, one per
      // control; otherwise the export value is the name of the widget's on
      // state, which is renamed with the field's value when it is checked.
      CPDF_Object* pOptAttr = pField->GetFieldAttr("Opt");
      CPDF_Array* pOpt = pOptAttr ? pOptAttr->AsArray() : nullptr;
      const int index = pField->GetControlIndex(pControl);
      if (pOpt && index >= 0 && static_cast<DWORD>(index) < pOpt->GetCount()) {
        pOpt->SetAt(static_cast<DWORD>(index), NewText(text));
      } else {
        const CFX_ByteString oldState = pControl->GetOnStateName();
        const CFX_ByteString newState = text.UTF8Encode();
        // Read before the states are renamed, so the answer belongs to the old name.
        const bool bChecked = pControl->IsChecked();
        if (CPDF_Dictionary* pAP = pWidget->GetDict("AP")) {
          for (const char* key : {"N", "D"}) {
            CPDF_Dictionary* pStates = pAP->GetDict(key);
            CPDF_Object* pOn = pStates && !oldState.IsEmpty() ? pStates->GetElement(oldState) : nullptr;
            if (pOn) {
              // The appearance is copied to the new name before the old entry goes, so it is not
              // lost in between. Renaming "Yes" to "Paid" moves the "Yes" entry of both "N" and
              // "D", where present.
              pStates->SetAt(newState, pOn->Clone());
              pStates->RemoveAt(oldState);
            }
          }
        }
        if (bChecked && !oldState.IsEmpty()) {
          if (pWidget->KeyExist("AS"))
            pWidget->SetAtName("AS", newState);
          if (CPDF_Dictionary* pFieldDict = pField->GetFieldDict()) {
            // The field's value follows only if it named the old state. A value that belongs to
            // another control of the field is kept.
            if (pFieldDict->GetString("V") == oldState)
              pFieldDict->SetAtName("V", newState);
          }
        }
      }
      Touch(pField);
      // Calculations that read the export value of a checked box run again.
      if (CPDF_FormNotify* pNotify = NotifyOf(pField, true))
        pNotify->AfterCheckedStatusChange(pField, states);
    };
    // An object bound to the whole field hands element i to control i; one bound to a single
    // control takes element 0, whatever its own index is.
    if (m_nFormControlIndex < 0) {
      for (int i = 0; i < pField->CountControls(); ++i)
        setExport(pField->GetControl(i), ElementOf(vp, i).ToWideString());
      UpdateFieldAppearance(m_pDocument, pField, true, false, true, false);
    } else {
      CPDF_FormControl* pControl = GetTargetControl(pField);
      if (!pControl)
        return false;
      setExport(pControl, ElementOf(vp, 0).ToWideString());
      UpdateWidgetAppearance(m_pDocument, pControl, true, false, true);
    }
    return true;
  }
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Array> array = NewArray(isolate);
  // Mirrors the assignment: one entry per control for the whole field, an array of a single entry
  // for one control.
  if (m_nFormControlIndex < 0) {
    for (int i = 0; i < pField->CountControls(); ++i)
      PutText(isolate, array, i, pField->GetControl(i)->GetExportValue());
  } else {
    CPDF_FormControl* pControl = GetTargetControl(pField);
    if (!pControl)
      return false;
    PutText(isolate, array, 0, pControl->GetExportValue());
  }
  vp.Set(array);
  return true;
}

bool Field::numItems(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  // An assignment is turned into a null field and so fails on the same path as a missing field.
  // type uses the same form.
  CPDF_FormField* pField = bPut ? nullptr : FirstChoiceField(this);
  if (!pField)
    return false;
  vp.SetInt(pField->CountOptions());
  return true;
}

bool Field::name(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut || !FirstField())
    return false;
  // This is the name the object was bound to without the control index: an object bound as control
  // 2 through "Group.2" answers "Group".
  vp.SetWideString(m_FieldName);
  return true;
}

bool Field::type(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  CPDF_FormField* pField = IsXFA() || bPut ? nullptr : FirstField();
  if (!pField)
    return false;
  // The position in the list is the field type number, so the order must stay that of the type
  // constants. Numbers outside 0 to 7 read as "unknown".
  static const FX_WCHAR* const kNames[] = {u"unknown",  u"button",  u"checkbox", u"radiobutton",
                                           u"combobox", u"listbox", u"text",     u"signature"};
  const int kind = pField->GetFieldType();
  vp.SetWideString(kind >= 0 && kind <= 7 ? kNames[kind] : u"unknown");
  return true;
}

namespace {

// A field flag read from the first field and written to every field of the
// name whose flags change.
bool FieldFlag(Field* pField, IPDE_PEDocument* pDoc, bool bCanSet, bool bXFA, DWORD flag, bool bRefusePushButton,
               CJS_Value& vp, bool bPut) {
  if (bXFA)
    return false;
  std::vector<CPDF_FormField*> fields;
  pField->MatchingFields(fields);
  if (fields.empty())
    return false;
  if (!bPut) {
    // The push button test applies to reading alone; an assignment goes to the fields of the name
    // whatever their type.
    if (bRefusePushButton && fields[0]->GetFieldType() == FIELDTYPE_PUSHBUTTON)
      return false;
    vp.SetBool((fields[0]->GetFieldFlags() & flag) != 0);
    return true;
  }
  if (!bCanSet)
    return false;
  const bool bOn = vp.ToBool();
  for (CPDF_FormField* pFormField : fields) {
    const DWORD old = pFormField->GetFieldFlags();
    // With flag 2, flags of 5 become 7 when it is switched on; switching it off leaves 5, and the
    // field is skipped below without a redraw or a modified mark. The other bits are kept in both
    // cases.
    const DWORD now = bOn ? (old | flag) : (old & ~flag);
    if (now == old || !pFormField->GetFieldDict())
      continue;
    pFormField->GetFieldDict()->SetAtInteger("Ff", static_cast<int>(now));
    Touch(pFormField);
    Field::UpdateFieldAppearance(pDoc, pFormField, true, false, true, false);
  }
  return true;
}

}  // namespace

bool Field::readonly(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  return FieldFlag(this, m_pDocument, m_bCanSet, IsXFA(), FORMFIELD_READONLY, false, vp, bPut);
}

// Differs from readonly in the refusal for push buttons: there the read fails instead of giving
// false.
bool Field::required(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  return FieldFlag(this, m_pDocument, m_bCanSet, IsXFA(), FORMFIELD_REQUIRED, true, vp, bPut);
}

// ---------------------------------------------------------------------------
// Items

bool Field::getItemAt(JSCallArguments& args, CFX_WideString& error) {
  if (IsXFA())
    return false;
  const int argc = args.GetLength();
  // Without arguments the index is -1, which stands for the last option, and the export value is
  // asked for rather than the label.
  int index = argc > 0 ? args.Get(0).ToInt() : -1;
  const bool bExport = argc > 1 ? args.Get(1).ToBool() : true;
  CPDF_FormField* pField = FirstChoiceField(this);
  if (!pField)
    return false;
  const int count = pField->CountOptions();
  // With three options both -1 and 7 become 2. In an empty list the result is -1, which the range
  // test below turns into an empty text and a successful call.
  if (index == -1 || index > count)
    index = count - 1;
  CFX_WideString text;
  if (index >= 0 && index < count)
    text = bExport ? OptionExportValue(pField, index) : pField->GetOptionLabel(index);
  args.Return().SetWideString(text);
  return true;
}

bool Field::insertItemAt(JSCallArguments& args, CFX_WideString& error) {
  if (IsXFA() || !m_bCanSet)
    return false;
  const int argc = args.GetLength();
  const CFX_WideString label = argc > 0 ? args.Get(0).ToWideString() : CFX_WideString();
  const bool bHasExport = argc > 1;
  // Without a second argument the label is its own export value, so SetOption stores a plain text
  // and not a pair. Without a third the option goes to the front.
  const CFX_WideString exportValue = bHasExport ? args.Get(1).ToWideString() : label;
  const int index = argc > 2 ? args.Get(2).ToInt() : 0;
  CPDF_FormField* pField = FirstChoiceField(this);
  if (!pField)
    return false;
  // A label already in the list counts as done: the call succeeds, and neither the option's place
  // nor its export value changes.
  if (HasOptionLabel(pField, label))
    return true;
  // The export value goes to the option where it was put: an index outside
  // the list appends the option, which then still gets its export value.
  const int at = InsertOption(pField, label, index, true);
  SetOption(pField, at, exportValue, label, true);
  // The inserted label also becomes the field's value, so this has to follow the insertion.
  pField->SetValue(label, FALSE);
  UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  return true;
}

bool Field::setItems(JSCallArguments& args, CFX_WideString& error) {
  if (IsXFA() || !m_bCanSet || args.GetLength() < 1)
    return false;
  CPDF_FormField* pField = FirstChoiceField(this);
  if (!pField)
    return false;
  const CJS_Value items = args.Get(0);
  // An argument that is not an array adds nothing, but the selection and the redraw below still
  // take place.
  const int count = items.IsArray() ? LengthOf(items) : 0;
  for (int i = 0; i < count; ++i) {
    const CJS_Value element = ElementOf(items, i);
    CFX_WideString label, exportValue;
    if (element.IsArray()) {
      // A nested array is read as label first and export value second, while SetOption writes the
      // pair into the file with the export value first.
      label = ElementOf(element, 0).ToWideString();
      exportValue = ElementOf(element, 1).ToWideString();
    } else {
      label = exportValue = element.ToWideString();
    }
    if (HasOptionLabel(pField, label))
      continue;
    // New items are put in front of options already there, which are not removed: adding [a, b] to
    // a list holding x gives [a, x] and then [a, b, x]. The insertion itself is made without
    // asking or telling the form.
    const int at = InsertOption(pField, label, i, false);
    SetOption(pField, at, exportValue, label, pField->GetFieldType() == FIELDTYPE_COMBOBOX);
  }
  // Runs once after the loop, when index 0 is the option that ends up first in the list.
  pField->SetItemSelection(0, TRUE, TRUE);
  UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  return true;
}

bool Field::clearItems(JSCallArguments& args, CFX_WideString& error) {
  // Wrong document kind, missing permission and a field that is no list or combo box all lead to
  // null and one refusal.
  CPDF_FormField* pField = IsXFA() || !m_bCanSet ? nullptr : FirstChoiceField(this);
  if (!pField)
    return false;
  ClearOptions(pField);
  UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  return true;
}

bool Field::deleteItemAt(JSCallArguments& args, CFX_WideString& error) {
  CPDF_FormField* pField = IsXFA() || !m_bCanSet ? nullptr : FirstChoiceField(this);
  if (!pField)
    return false;
  // Without an argument the first selected option is deleted. If nothing is selected, or the index
  // is out of range, no option goes, yet the call succeeds and the field is refreshed.
  if (args.GetLength() > 0)
    DeleteOption(pField, args.Get(0).ToInt());
  else if (pField->CountSelectedItems() > 0)
    DeleteOption(pField, pField->GetSelectedIndex(0));
  UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  return true;
}
