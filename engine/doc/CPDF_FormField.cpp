#include "engine/doc/CPDF_FormField.h"

#include <algorithm>
#include <set>

#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormNotify.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"

namespace {

// Deepest Parent chain followed for inherited entries and names.
constexpr int kMaxParentDepth = 32;

// A value object as text: strings as PDF text, names as UTF-8, streams
// decoded, arrays by their first element.
CFX_WideString ObjectText(const CPDF_Object* pObj, int depth = 0) {
  const CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
  if (!pDirect || depth > 4)
    return CFX_WideString();
  switch (pDirect->GetType()) {
    case PDFOBJ_STRING:
      return pDirect->GetUnicodeText();
    case PDFOBJ_NAME:
      return CFX_WideString::FromUTF8(pDirect->GetString().AsStringView());
    case PDFOBJ_NUMBER:
      return CFX_WideString::FromUTF8(pDirect->GetString().AsStringView());
    case PDFOBJ_STREAM: {
      CPDF_StreamAcc acc;
      if (!acc.LoadAllData(pDirect->AsStream()))
        return CFX_WideString();
      return PDF_DecodeText(acc.GetData(), static_cast<FX_STRSIZE>(acc.GetSize()));
    }
    case PDFOBJ_ARRAY: {
      const CPDF_Array* pArray = pDirect->AsArray();
      return pArray->GetCount() ? ObjectText(pArray->GetElement(0), depth + 1) : CFX_WideString();
    }
    default:
      return CFX_WideString();
  }
}

// Every text of a value object (an array gives each element).
std::vector<CFX_WideString> ObjectTexts(const CPDF_Object* pObj) {
  std::vector<CFX_WideString> texts;
  const CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
  if (!pDirect)
    return texts;
  if (const CPDF_Array* pArray = pDirect->AsArray()) {
    for (DWORD i = 0; i < pArray->GetCount(); ++i)
      texts.push_back(ObjectText(pArray->GetElement(i)));
  } else {
    texts.push_back(ObjectText(pDirect));
  }
  return texts;
}

CFX_ByteString StateName(const CFX_WideString& text) {
  return text.UTF8Encode();
}

}  // namespace

CPDF_FormField::CPDF_FormField(CPDF_InterForm* pForm, CPDF_Dictionary* pDict)
    : m_pForm(pForm), m_pDict(pDict), m_DictObjNum(pDict ? pDict->GetObjNum() : 0) {}

CPDF_Dictionary* CPDF_FormField::ResolveDict() const {
  CPDF_Document* pDoc = m_pForm ? m_pForm->GetDocument() : nullptr;
  if (!pDoc || !m_DictObjNum)
    return nullptr;
  CPDF_Object* pObj = pDoc->GetIndirectObject(m_DictObjNum);
  m_pDict = pObj ? pObj->AsDictionary() : nullptr;
  return m_pDict;
}

CPDF_FormField::~CPDF_FormField() = default;

CPDF_Object* CPDF_FormField::GetFieldAttr(const char* key) const {
  std::set<const CPDF_Dictionary*> seen;
  const CPDF_Dictionary* pNode = GetFieldDict();
  for (int depth = 0; pNode && depth <= kMaxParentDepth && seen.insert(pNode).second; ++depth) {
    if (CPDF_Object* pValue = pNode->GetElementValue(key))
      return pValue;
    pNode = pNode->GetDict("Parent");
  }
  return nullptr;
}

CFX_WideString CPDF_FormField::GetFullName() const {
  std::vector<CFX_WideString> parts;
  std::set<const CPDF_Dictionary*> seen;
  const CPDF_Dictionary* pNode = GetFieldDict();
  for (int depth = 0; pNode && depth <= kMaxParentDepth && seen.insert(pNode).second; ++depth) {
    if (pNode->KeyExist("T"))
      parts.push_back(pNode->GetUnicodeText("T"));
    pNode = pNode->GetDict("Parent");
  }
  CFX_WideString name;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!name.IsEmpty())
      name += u'.';
    name += *it;
  }
  return name;
}

CFX_WideString CPDF_FormField::GetAlternateName() const {
  return ObjectText(GetFieldAttr("TU"));
}

CFX_WideString CPDF_FormField::GetMappingName() const {
  return ObjectText(GetFieldAttr("TM"));
}

DWORD CPDF_FormField::GetFieldFlags() const {
  CPDF_Object* pFf = GetFieldAttr("Ff");
  return pFf ? static_cast<DWORD>(pFf->GetInteger()) : 0;
}

CPDF_FormField::Type CPDF_FormField::GetType() const {
  CPDF_Object* pFT = GetFieldAttr("FT");
  CFX_ByteString ft = pFT ? pFT->GetString() : CFX_ByteString();
  DWORD flags = GetFieldFlags();
  if (ft == "Btn") {
    if (flags & FORMBUTTON_PUSHBUTTON)
      return PushButton;
    return (flags & FORMBUTTON_RADIO) ? RadioButton : CheckBox;
  }
  if (ft == "Tx") {
    if (flags & FORMTEXT_RICHTEXT)
      return RichText;
    return (flags & FORMTEXT_FILESELECT) ? File : Text;
  }
  if (ft == "Ch")
    return (flags & FORMCOMBO_COMBO) ? ComboBox : ListBox;
  if (ft == "Sig")
    return Sign;
  return Unknown;
}

int CPDF_FormField::GetFieldType() const {
  switch (GetType()) {
    case PushButton:
      return FIELDTYPE_PUSHBUTTON;
    case CheckBox:
      return FIELDTYPE_CHECKBOX;
    case RadioButton:
      return FIELDTYPE_RADIOBUTTON;
    case ComboBox:
      return FIELDTYPE_COMBOBOX;
    case ListBox:
      return FIELDTYPE_LISTBOX;
    case Text:
    case RichText:
    case File:
      return FIELDTYPE_TEXTFIELD;
    case Sign:
      return FIELDTYPE_SIGNATURE;
    default:
      return FIELDTYPE_UNKNOWN;
  }
}

CPDF_FormNotify* CPDF_FormField::GetNotify() const {
  return m_pForm ? m_pForm->GetFormNotify() : nullptr;
}

CFX_WideString CPDF_FormField::GetValue() const {
  switch (GetType()) {
    case PushButton:
    case Sign:
      return CFX_WideString();
    case ListBox: {
      std::vector<int> selected = ReadSelection(FALSE);
      if (!selected.empty())
        return GetOptionValue(selected.front());
      return ObjectText(GetFieldAttr("V"));
    }
    default:
      return ObjectText(GetFieldAttr("V"));
  }
}

CFX_WideString CPDF_FormField::GetDefaultValue() const {
  switch (GetType()) {
    case PushButton:
    case Sign:
      return CFX_WideString();
    default:
      return ObjectText(GetFieldAttr("DV"));
  }
}

BOOL CPDF_FormField::SetTextValue(const CFX_WideString& value, BOOL bNotify) {
  CFX_WideString csValue = value;
  CPDF_FormNotify* pNotify = bNotify ? GetNotify() : nullptr;
  if (pNotify && pNotify->BeforeValueChange(this, csValue) < 0)
    return FALSE;
  GetFieldDict()->SetAtString("V", csValue);
  MarkModified();
  if (GetType() == ComboBox) {
    int index = FindOption(csValue);
    if (index >= 0) {
      auto* pI = new CPDF_Array;
      pI->AddInteger(index);
      GetFieldDict()->SetAt("I", pI);
    } else {
      GetFieldDict()->RemoveAt("I");
    }
  }
  if (pNotify)
    pNotify->AfterValueChange(this);
  return TRUE;
}

CPDF_FormField* CPDF_FormField::WholeFormField() {
  if (m_pForm)
    m_pForm->LoadFieldTree();
  return m_pJoined;
}

BOOL CPDF_FormField::SetValue(const CFX_WideString& value, BOOL bNotify) {
  if (CPDF_FormField* pField = WholeFormField())
    return pField->SetValue(value, bNotify);
  switch (GetType()) {
    case Text:
    case RichText:
    case File:
    case ComboBox:
      return SetTextValue(value, bNotify);
    case ListBox: {
      if (value.IsEmpty())
        return SetSelection({}, bNotify);
      int index = FindOption(value);
      return index >= 0 ? SetSelection({index}, bNotify) : FALSE;
    }
    case CheckBox:
    case RadioButton: {
      if (value.IsEmpty() || value == u"Off") {
        BOOL bChanged = TRUE;
        for (int i = 0; i < CountControls(); ++i) {
          if (m_Controls[i]->IsChecked())
            bChanged = CheckControl(i, FALSE, bNotify) && bChanged;
        }
        GetFieldDict()->SetAtName("V", "Off");
        return bChanged;
      }
      for (int i = 0; i < CountControls(); ++i) {
        if (m_Controls[i]->GetOnStateName() == StateName(value))
          return CheckControl(i, TRUE, bNotify);
      }
      for (int i = 0; i < CountControls(); ++i) {
        if (m_Controls[i]->GetExportValue() == value)
          return CheckControl(i, TRUE, bNotify);
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

BOOL CPDF_FormField::ResetField(BOOL bNotify) {
  if (CPDF_FormField* pField = WholeFormField())
    return pField->ResetField(bNotify);
  switch (GetType()) {
    case CheckBox:
    case RadioButton: {
      CPDF_Object* pDV = GetFieldAttr("DV");
      CFX_ByteString state = pDV ? pDV->GetString() : CFX_ByteString();
      std::vector<BYTE> before;
      for (const auto& pControl : m_Controls)
        before.push_back(pControl->IsChecked() ? 1 : 0);
      CFX_ByteString value = "Off";
      for (const auto& pControl : m_Controls) {
        BOOL bOn = !state.IsEmpty() && state != "Off" && pControl->GetOnStateName() == state;
        pControl->CheckControl(bOn);
        if (bOn)
          value = state;
      }
      GetFieldDict()->SetAtName("V", value);
      MarkModified();
      if (CPDF_FormNotify* pNotify = bNotify ? GetNotify() : nullptr)
        pNotify->AfterCheckedStatusChange(this, before);
      return TRUE;
    }
    case ListBox:
      return SetSelection(ReadSelection(TRUE), bNotify);
    case Text:
    case RichText:
    case File:
    case ComboBox: {
      CPDF_Object* pDV = GetFieldAttr("DV");
      CFX_WideString csValue = ObjectText(pDV);
      CPDF_FormNotify* pNotify = bNotify ? GetNotify() : nullptr;
      if (pNotify && pNotify->BeforeValueChange(this, csValue) < 0)
        return FALSE;
      if (pDV)
        GetFieldDict()->SetAt("V", pDV->Clone());
      else
        GetFieldDict()->RemoveAt("V");
      GetFieldDict()->RemoveAt("I");
      MarkModified();
      if (GetType() == RichText)
        GetFieldDict()->RemoveAt("RV");
      if (pNotify)
        pNotify->AfterValueChange(this);
      return TRUE;
    }
    default:
      return TRUE;
  }
}

int CPDF_FormField::GetMaxLen() const {
  if (CPDF_Object* pMaxLen = GetFieldAttr("MaxLen"))
    return pMaxLen->GetInteger();
  for (const auto& pControl : m_Controls) {
    if (pControl->GetWidget() && pControl->GetWidget()->KeyExist("MaxLen"))
      return pControl->GetWidget()->GetInteger("MaxLen");
  }
  return 0;
}

int CPDF_FormField::GetFieldAlignment() const {
  if (CPDF_Object* pQ = GetFieldAttr("Q"))
    return pQ->GetInteger();
  return m_pForm ? m_pForm->GetFormAlignment() : 0;
}

CPDF_DefaultAppearance CPDF_FormField::GetDefaultAppearance() const {
  if (CPDF_Object* pDA = GetFieldAttr("DA"))
    return CPDF_DefaultAppearance(pDA->GetString());
  return m_pForm ? m_pForm->GetDefaultAppearance() : CPDF_DefaultAppearance();
}

CFX_WideString CPDF_FormField::GetDefaultStyle() const {
  return ObjectText(GetFieldAttr("DS"));
}

CFX_WideString CPDF_FormField::GetRichTextString() const {
  return ObjectText(GetFieldAttr("RV"));
}

CPDF_AAction CPDF_FormField::GetAdditionalAction() const {
  CPDF_Object* pAA = GetFieldDict() ? GetFieldDict()->GetElementValue("AA") : nullptr;
  return CPDF_AAction(pAA ? pAA->AsDictionary() : nullptr);
}

int CPDF_FormField::GetTopVisibleIndex() const {
  CPDF_Object* pTI = GetFieldAttr("TI");
  return pTI ? pTI->GetInteger() : 0;
}

int CPDF_FormField::CountOptions() const {
  CPDF_Object* pOpt = GetFieldAttr("Opt");
  CPDF_Array* pArray = pOpt ? pOpt->AsArray() : nullptr;
  return pArray ? static_cast<int>(pArray->GetCount()) : 0;
}

CFX_WideString CPDF_FormField::GetOptionLabel(int index) const {
  CPDF_Object* pOpt = GetFieldAttr("Opt");
  CPDF_Array* pArray = pOpt ? pOpt->AsArray() : nullptr;
  if (!pArray || index < 0 || index >= static_cast<int>(pArray->GetCount()))
    return CFX_WideString();
  CPDF_Object* pEntry = pArray->GetElementValue(static_cast<DWORD>(index));
  if (CPDF_Array* pPair = pEntry ? pEntry->AsArray() : nullptr)
    return ObjectText(pPair->GetElement(pPair->GetCount() >= 2 ? 1 : 0));
  return ObjectText(pEntry);
}

CFX_WideString CPDF_FormField::GetOptionValue(int index) const {
  CPDF_Object* pOpt = GetFieldAttr("Opt");
  CPDF_Array* pArray = pOpt ? pOpt->AsArray() : nullptr;
  if (!pArray || index < 0 || index >= static_cast<int>(pArray->GetCount()))
    return CFX_WideString();
  CPDF_Object* pEntry = pArray->GetElementValue(static_cast<DWORD>(index));
  if (CPDF_Array* pPair = pEntry ? pEntry->AsArray() : nullptr)
    return ObjectText(pPair->GetElement(0));
  return ObjectText(pEntry);
}

int CPDF_FormField::FindOption(const CFX_WideString& csOptValue) const {
  int count = CountOptions();
  for (int i = 0; i < count; ++i) {
    if (GetOptionValue(i) == csOptValue)
      return i;
  }
  return -1;
}

std::vector<int> CPDF_FormField::ReadSelection(BOOL bDefault) const {
  std::vector<int> selected;
  int count = CountOptions();
  if (count == 0)
    return selected;
  CPDF_Object* pValue = GetFieldAttr(bDefault ? "DV" : "V");
  if (pValue) {
    // I tells apart options that share an export value.
    std::set<int> fromI;
    if (!bDefault) {
      if (CPDF_Array* pI = GetFieldDict()->GetArray("I")) {
        for (DWORD i = 0; i < pI->GetCount(); ++i)
          fromI.insert(pI->GetInteger(i));
      }
    }
    for (const CFX_WideString& text : ObjectTexts(pValue)) {
      int found = -1;
      for (int i = 0; i < count; ++i) {
        if (GetOptionValue(i) != text || std::find(selected.begin(), selected.end(), i) != selected.end())
          continue;
        if (found < 0 || (fromI.count(i) && !fromI.count(found)))
          found = i;
      }
      if (found >= 0)
        selected.push_back(found);
    }
  } else if (!bDefault) {
    if (CPDF_Array* pI = GetFieldDict()->GetArray("I")) {
      for (DWORD i = 0; i < pI->GetCount(); ++i) {
        int index = pI->GetInteger(i);
        if (index >= 0 && index < count && std::find(selected.begin(), selected.end(), index) == selected.end())
          selected.push_back(index);
      }
    }
  }
  return selected;
}

void CPDF_FormField::MarkModified() {
  if (m_pForm)
    m_pForm->SetModified(TRUE);
}

void CPDF_FormField::WriteSelection(const std::vector<int>& indices) {
  MarkModified();
  std::vector<int> sorted = indices;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) {
    GetFieldDict()->RemoveAt("V");
    GetFieldDict()->RemoveAt("I");
    return;
  }
  auto* pI = new CPDF_Array;
  for (int index : sorted)
    pI->AddInteger(index);
  GetFieldDict()->SetAt("I", pI);
  if (sorted.size() == 1) {
    GetFieldDict()->SetAtString("V", GetOptionValue(sorted.front()));
    return;
  }
  auto* pV = new CPDF_Array;
  for (int index : sorted)
    pV->Add(new CPDF_String(GetOptionValue(index)));
  GetFieldDict()->SetAt("V", pV);
}

BOOL CPDF_FormField::SetSelection(const std::vector<int>& indices, BOOL bNotify) {
  CFX_WideString csValue = indices.empty() ? CFX_WideString() : GetOptionValue(indices.front());
  CPDF_FormNotify* pNotify = bNotify ? GetNotify() : nullptr;
  BOOL bList = GetType() == ListBox;
  if (pNotify) {
    int result = bList ? pNotify->BeforeSelectionChange(this, csValue) : pNotify->BeforeValueChange(this, csValue);
    if (result < 0)
      return FALSE;
  }
  WriteSelection(indices);
  if (pNotify) {
    if (bList)
      pNotify->AfterSelectionChange(this);
    else
      pNotify->AfterValueChange(this);
  }
  return TRUE;
}

int CPDF_FormField::CountSelectedItems() const {
  return static_cast<int>(ReadSelection(FALSE).size());
}

int CPDF_FormField::GetSelectedIndex(int index) const {
  std::vector<int> selected = ReadSelection(FALSE);
  return index >= 0 && index < static_cast<int>(selected.size()) ? selected[index] : -1;
}

BOOL CPDF_FormField::IsItemSelected(int index) const {
  std::vector<int> selected = ReadSelection(FALSE);
  return std::find(selected.begin(), selected.end(), index) != selected.end();
}

BOOL CPDF_FormField::IsItemDefaultSelected(int index) const {
  std::vector<int> selected = ReadSelection(TRUE);
  return std::find(selected.begin(), selected.end(), index) != selected.end();
}

BOOL CPDF_FormField::SetItemSelection(int index, BOOL bSelected, BOOL bNotify) {
  if (CPDF_FormField* pField = WholeFormField())
    return pField->SetItemSelection(index, bSelected, bNotify);
  Type type = GetType();
  if ((type != ListBox && type != ComboBox) || index < 0 || index >= CountOptions())
    return FALSE;
  std::vector<int> selected = ReadSelection(FALSE);
  bool bHas = std::find(selected.begin(), selected.end(), index) != selected.end();
  if (bSelected) {
    if (bHas && (selected.size() == 1 || (GetFieldFlags() & FORMLIST_MULTISELECT)))
      return TRUE;
    if (type == ListBox && (GetFieldFlags() & FORMLIST_MULTISELECT))
      selected.push_back(index);
    else
      selected = {index};
  } else {
    if (!bHas)
      return TRUE;
    selected.erase(std::remove(selected.begin(), selected.end(), index), selected.end());
  }
  return SetSelection(selected, bNotify);
}

BOOL CPDF_FormField::ClearSelection(BOOL bNotify) {
  if (CPDF_FormField* pField = WholeFormField())
    return pField->ClearSelection(bNotify);
  Type type = GetType();
  if (type != ListBox && type != ComboBox)
    return FALSE;
  return SetSelection({}, bNotify);
}

CPDF_FormControl* CPDF_FormField::GetControl(int index) const {
  return index >= 0 && index < CountControls() ? m_Controls[index].get() : nullptr;
}

int CPDF_FormField::GetControlIndex(const CPDF_FormControl* pControl) const {
  for (int i = 0; i < CountControls(); ++i) {
    if (m_Controls[i].get() == pControl)
      return i;
  }
  return -1;
}

CPDF_FormControl* CPDF_FormField::AddControl(CPDF_Dictionary* pWidgetDict) {
  for (const auto& pControl : m_Controls) {
    if (pControl->GetWidget() == pWidgetDict)
      return pControl.get();
  }
  m_Controls.push_back(std::make_unique<CPDF_FormControl>(this, pWidgetDict));
  if (m_pForm)
    m_pForm->m_MadeControls.push_back(m_Controls.back().get());
  return m_Controls.back().get();
}

int CPDF_FormField::CountCheckedControls() const {
  int count = 0;
  for (const auto& pControl : m_Controls)
    count += pControl->IsChecked() ? 1 : 0;
  return count;
}

BOOL CPDF_FormField::CheckControl(int iControlIndex, BOOL bChecked, BOOL bNotify) {
  CPDF_FormControl* pChecked = GetControl(iControlIndex);
  if (CPDF_FormField* pField = WholeFormField())
    return pField->CheckControl(pField->GetControlIndex(pChecked), bChecked, bNotify);
  Type type = GetType();
  if ((type != CheckBox && type != RadioButton) || iControlIndex < 0 || iControlIndex >= CountControls())
    return FALSE;
  std::vector<BYTE> before;
  for (const auto& pControl : m_Controls)
    before.push_back(pControl->IsChecked() ? 1 : 0);
  CFX_ByteString on = m_Controls[iControlIndex]->GetOnStateName();
  // Controls sharing the on state move together for check boxes, and for
  // radio buttons in unison.
  bool bUnison = type == CheckBox || (GetFieldFlags() & FORMBUTTON_RADIOSINUNISON);
  for (int i = 0; i < CountControls(); ++i) {
    CPDF_FormControl* pControl = m_Controls[i].get();
    bool bSame = i == iControlIndex || (bUnison && !on.IsEmpty() && pControl->GetOnStateName() == on);
    if (bSame)
      pControl->CheckControl(bChecked);
    else if (bChecked && type == RadioButton)
      pControl->CheckControl(FALSE);
  }
  CFX_ByteString value = "Off";
  for (const auto& pControl : m_Controls) {
    if (pControl->IsChecked()) {
      value = pControl->GetOnStateName();
      if (value.IsEmpty())
        value = "Yes";
      break;
    }
  }
  GetFieldDict()->SetAtName("V", value);
  MarkModified();
  if (CPDF_FormNotify* pNotify = bNotify ? GetNotify() : nullptr)
    pNotify->AfterCheckedStatusChange(this, before);
  return TRUE;
}
