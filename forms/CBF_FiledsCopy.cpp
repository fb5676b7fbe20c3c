#include "forms/CBF_FiledsCopy.h"

#include <utility>
#include <vector>

#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

// Field entries a split of a merged field and widget moves to the field.
constexpr const char* kFieldKeys[] = {"FT", "T", "TU", "TM", "Ff", "V", "DV", "Opt", "TI", "I", "MaxLen", "RV", "DS"};
// Additional actions of the field (keystroke, format, validate, calculate).
constexpr const char* kFieldTriggers[] = {"K", "F", "V", "C"};

CPDF_Dictionary* AcroFormOf(CPDF_Document* pDoc, bool bCreate) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  if (!pRoot)
    return nullptr;
  CPDF_Dictionary* pForm = pRoot->GetDict("AcroForm");
  if (!pForm && bCreate) {
    pForm = new CPDF_Dictionary;
    pRoot->SetAtReference("AcroForm", pDoc, pDoc->AddIndirectObject(pForm));
  }
  return pForm;
}

CPDF_Dictionary* SubDict(CPDF_Dictionary* pDict, const char* key) {
  CPDF_Dictionary* pSub = pDict->GetDict(key);
  if (!pSub) {
    pSub = new CPDF_Dictionary;
    pDict->SetAt(key, pSub);
  }
  return pSub;
}

CPDF_Array* SubArray(CPDF_Dictionary* pDict, const char* key) {
  CPDF_Array* pArray = pDict->GetArray(key);
  if (!pArray) {
    pArray = new CPDF_Array;
    pDict->SetAt(key, pArray);
  }
  return pArray;
}

// The options of a field as (label, export value) pairs.
std::vector<std::pair<CFX_WideString, CFX_WideString>> OptionsOf(CPDF_FormField* pField) {
  std::vector<std::pair<CFX_WideString, CFX_WideString>> options;
  for (int i = 0; pField && i < pField->CountOptions(); ++i)
    options.emplace_back(pField->GetOptionLabel(i), pField->GetOptionValue(i));
  return options;
}

}  // namespace

std::map<CPDF_Dictionary*, CFX_WideString>& PendingFieldValues() {
  static std::map<CPDF_Dictionary*, CFX_WideString> values;
  return values;
}

// ---------------------------------------------------------------------------
// The deep copy

CPDF_Object* CBF_FiledsCopy::CloneObject(CPDF_Object* pSource) {
  if (!pSource)
    return new CPDF_Null;
  if (pSource->IsReference()) {
    CPDF_Object* pTarget = pSource->GetDirect();
    if (!pTarget)
      return new CPDF_Null;
    return CloneObject(pTarget);
  }
  auto found = m_Copies.find(pSource);
  if (found != m_Copies.end())
    return found->second->GetObjNum() ? found->second : found->second->Clone();
  if (CPDF_Dictionary* pDict = pSource->IsDictionary() ? pSource->AsDictionary() : nullptr) {
    // Pages: the page inserted from it in this copy; the page tree never.
    const CFX_ByteString type = pDict->GetString("Type");
    if (type == "Page") {
      auto page = m_Pages.find(pDict);
      return page != m_Pages.end() ? static_cast<CPDF_Object*>(page->second) : new CPDF_Null;
    }
    if (type == "Pages")
      return new CPDF_Null;
    auto* pCopy = new CPDF_Dictionary;
    // Indirect in the source, indirect in the target (and copied once).
    if (pDict->GetObjNum())
      m_pTarget->AddIndirectObject(pCopy);
    m_Copies[pSource] = pCopy;
    FX_POSITION pos = pDict->GetStartPos();
    while (pos) {
      CFX_ByteString key;
      CPDF_Object* pEntry = pDict->GetNextElement(pos, key);
      if (key == "P" || key == "Parent")
        continue;
      SetCopy(pCopy, key.c_str(), pEntry);
    }
    return pCopy;
  }
  if (CPDF_Array* pArray = pSource->IsArray() ? pSource->AsArray() : nullptr) {
    auto* pCopy = new CPDF_Array;
    if (pArray->GetObjNum())
      m_pTarget->AddIndirectObject(pCopy);
    m_Copies[pSource] = pCopy;
    for (DWORD i = 0; i < pArray->GetCount(); ++i) {
      CPDF_Object* pElement = CloneObject(pArray->GetElement(i));
      if (pElement->GetObjNum())
        pCopy->AddReference(m_pTarget, pElement->GetObjNum());
      else
        pCopy->Add(pElement);
    }
    return pCopy;
  }
  if (CPDF_Stream* pStream = pSource->IsStream() ? pSource->AsStream() : nullptr) {
    std::vector<BYTE> data;
    pStream->GetRawData(&data);
    auto* pCopy = new CPDF_Stream(new CPDF_Dictionary);
    m_pTarget->AddIndirectObject(pCopy);
    m_Copies[pSource] = pCopy;
    FX_POSITION pos = pStream->GetDict()->GetStartPos();
    while (pos) {
      CFX_ByteString key;
      CPDF_Object* pEntry = pStream->GetDict()->GetNextElement(pos, key);
      if (key != "Length")
        SetCopy(pCopy->GetDict(), key.c_str(), pEntry);
    }
    // The bytes as stored, with the filters copied above.
    pCopy->SetData(data.data(), static_cast<DWORD>(data.size()), TRUE);
    return pCopy;
  }
  CPDF_Object* pCopy = pSource->Clone();
  if (pSource->GetObjNum())
    m_pTarget->AddIndirectObject(pCopy);
  m_Copies[pSource] = pCopy;
  return pCopy;
}

void CBF_FiledsCopy::SetCopy(CPDF_Dictionary* pDict, const char* key, CPDF_Object* pSource) {
  CPDF_Object* pCopy = CloneObject(pSource);
  if (pCopy->GetObjNum())
    pDict->SetAtReference(key, m_pTarget, pCopy->GetObjNum());
  else
    pDict->SetAt(key, pCopy);
}

void CBF_FiledsCopy::CopyEntry(CPDF_Dictionary* pTarget, CPDF_Dictionary* pSource, const char* key) {
  if (CPDF_Object* pEntry = pSource ? pSource->GetElement(key) : nullptr)
    SetCopy(pTarget, key, pEntry);
}

// ---------------------------------------------------------------------------
// Fields and controls

CPDF_Dictionary* CBF_FiledsCopy::FieldDictFor(const CFX_WideString& fullName) {
  if (CPDF_FormField* pExisting = m_pTargetForm->GetFieldByFullName(fullName)) {
    CPDF_Dictionary* pDict = pExisting->GetFieldDict();
    if (pDict->KeyExist("Kids") || pDict->GetString("Subtype") != "Widget")
      return pDict;
    // A field that is its own widget gets a field of its own above it.
    auto* pField = new CPDF_Dictionary;
    const DWORD objnum = m_pTarget->AddIndirectObject(pField);
    for (const char* key : kFieldKeys) {
      if (CPDF_Object* pEntry = pDict->GetElement(key)) {
        pField->SetAt(key, pEntry->Clone());
        pDict->RemoveAt(key);
      }
    }
    if (CPDF_Dictionary* pAA = pDict->GetDict("AA")) {
      for (const char* key : kFieldTriggers) {
        if (CPDF_Object* pEntry = pAA->GetElement(key))
          SubDict(pField, "AA")->SetAt(key, pEntry->Clone());
      }
    }
    if (CPDF_Dictionary* pParent = pDict->GetDict("Parent")) {
      pField->SetAtReference("Parent", m_pTarget, pParent->GetObjNum());
      CPDF_Array* pKids = pParent->GetArray("Kids");
      for (DWORD i = 0; pKids && i < pKids->GetCount(); ++i) {
        if (pKids->GetDict(i) == pDict)
          pKids->SetAt(i, new CPDF_Reference(m_pTarget, objnum));
      }
    } else if (CPDF_Dictionary* pForm = AcroFormOf(m_pTarget, false)) {
      CPDF_Array* pFields = pForm->GetArray("Fields");
      for (DWORD i = 0; pFields && i < pFields->GetCount(); ++i) {
        if (pFields->GetDict(i) == pDict)
          pFields->SetAt(i, new CPDF_Reference(m_pTarget, objnum));
      }
    }
    SubArray(pField, "Kids")->AddReference(m_pTarget, pDict->GetObjNum());
    pDict->SetAtReference("Parent", m_pTarget, objnum);
    m_pTargetForm->ReloadForm();
    return pField;
  }
  // New: under its parents by the parts of the name, made where missing.
  CPDF_Dictionary* pForm = AcroFormOf(m_pTarget, true);
  CPDF_Array* pLevel = SubArray(pForm, "Fields");
  CPDF_Dictionary* pParent = nullptr;
  CFX_WideString rest = fullName;
  while (true) {
    const FX_STRSIZE dot = rest.Find(u'.');
    const CFX_WideString part = dot < 0 ? rest : rest.Left(dot);
    CPDF_Dictionary* pNode = nullptr;
    for (DWORD i = 0; dot >= 0 && i < pLevel->GetCount(); ++i) {
      CPDF_Dictionary* pKid = pLevel->GetDict(i);
      if (pKid && pKid->KeyExist("Kids") && pKid->GetUnicodeText("T") == part)
        pNode = pKid;
    }
    if (!pNode) {
      pNode = new CPDF_Dictionary;
      const DWORD objnum = m_pTarget->AddIndirectObject(pNode);
      pNode->SetAtString("T", part);
      pNode->SetAt("Kids", new CPDF_Array);
      if (pParent)
        pNode->SetAtReference("Parent", m_pTarget, pParent->GetObjNum());
      pLevel->AddReference(m_pTarget, objnum);
    }
    if (dot < 0)
      return pNode;
    pParent = pNode;
    pLevel = SubArray(pNode, "Kids");
    rest = rest.Mid(dot + 1);
  }
}

CPDF_FormControl* CBF_FiledsCopy::CopyControl(CPDF_FormControl* pSource) {
  CPDF_FormField* pSourceField = pSource ? pSource->GetField() : nullptr;
  if (!pSourceField || !m_pTarget || !m_pTargetForm)
    return nullptr;
  const CFX_WideString name = pSourceField->GetFullName();
  const int type = pSourceField->GetFieldType();
  if (name.IsEmpty() || type == FIELDTYPE_UNKNOWN)
    return nullptr;
  // A signed signature is the source document's alone.
  if (type == FIELDTYPE_SIGNATURE && pSourceField->GetFieldDict()->GetDict("V"))
    return nullptr;
  CPDF_FormField* pExisting = m_pTargetForm->GetFieldByFullName(name);
  if (pExisting && pExisting->GetFieldType() != type)
    return nullptr;
  CPDF_Dictionary* pFieldDict = FieldDictFor(name);
  if (!pFieldDict)
    return nullptr;
  if (!pExisting) {
    if (CPDF_Object* pFT = pSourceField->GetFieldAttr("FT"))
      pFieldDict->SetAtName("FT", pFT->GetString());
    pFieldDict->SetAtInteger("Ff", static_cast<int>(pSourceField->GetFieldFlags()));
  }
  auto* pWidget = new CPDF_Dictionary;
  const DWORD objnum = m_pTarget->AddIndirectObject(pWidget);
  pWidget->SetAtName("Type", "Annot");
  pWidget->SetAtName("Subtype", "Widget");
  pWidget->SetAtReference("Parent", m_pTarget, pFieldDict->GetObjNum());
  SubArray(pFieldDict, "Kids")->AddReference(m_pTarget, objnum);
  CPDF_FormControl* pTarget = m_pTargetForm->AddControl(pFieldDict, pWidget);
  if (!pTarget)
    return nullptr;
  CopyCommonProperties(pTarget, pSource);
  switch (type) {
    case FIELDTYPE_PUSHBUTTON: CopyPushButton(pTarget, pSource); break;
    case FIELDTYPE_CHECKBOX: CopyCheckBox(pTarget, pSource); break;
    case FIELDTYPE_RADIOBUTTON: CopyRadioButton(pTarget, pSource); break;
    case FIELDTYPE_COMBOBOX: CopyComboBox(pTarget, pSource); break;
    case FIELDTYPE_LISTBOX: CopyListBox(pTarget, pSource); break;
    case FIELDTYPE_TEXTFIELD: CopyTextField(pTarget, pSource); break;
    case FIELDTYPE_SIGNATURE: CopySignatureField(pTarget, pSource); break;
    default: break;
  }
  CPDF_Dictionary* pForm = AcroFormOf(m_pTarget, true);
  if (!m_pTargetForm->GetFormNotify() && pTarget->GetField()->CountControls() > 1 &&
      !pForm->GetBoolean("NeedAppearances"))
    pForm->SetAtBoolean("NeedAppearances", TRUE);
  return pTarget;
}

void CBF_FiledsCopy::CopyCommonProperties(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CPDF_FormField* pSourceField = pSource->GetField();
  CPDF_Dictionary* pField = pTarget->GetField()->GetFieldDict();
  CPDF_Dictionary* pWidget = pTarget->GetWidget();
  CPDF_Dictionary* pFrom = pSource->GetWidget();
  const CFX_WideString alternate = pSourceField->GetAlternateName();
  if (!alternate.IsEmpty())
    pField->SetAtString("TU", alternate);
  pField->SetAtInteger("Ff", static_cast<int>(pSourceField->GetFieldFlags()));
  if (pFrom->KeyExist("F"))
    pWidget->SetAtInteger("F", pFrom->GetInteger("F"));
  for (const char* key : {"BS", "Border"}) {
    if (CPDF_Object* pEntry = pFrom->GetElementValue(key))
      pWidget->SetAt(key, pEntry->Clone(TRUE));
  }
  // The appearance characteristics whole (colours, captions, icons,
  // rotation).
  CopyEntry(pWidget, pFrom, "MK");
  const CPDF_DefaultAppearance da = pSource->GetDefaultAppearance();
  if (!da.GetStr().IsEmpty()) {
    CFX_ByteString tag;
    float size = 0;
    da.GetFont(tag, size);
    CPDF_Dictionary* pSourceForm = AcroFormOf(m_pSource, false);
    CPDF_Dictionary* pFonts = nullptr;
    if (CPDF_Dictionary* pDR = pFrom->GetDict("DR"))
      pFonts = pDR->GetDict("Font");
    if ((!pFonts || !pFonts->GetDict(tag.AsStringView())) && pSourceForm && pSourceForm->GetDict("DR"))
      pFonts = pSourceForm->GetDict("DR")->GetDict("Font");
    CPDF_Dictionary* pFont = pFonts && !tag.IsEmpty() ? pFonts->GetDict(tag.AsStringView()) : nullptr;
    if (pFont) {
      CPDF_Dictionary* pTargetFonts = SubDict(SubDict(AcroFormOf(m_pTarget, true), "DR"), "Font");
      if (!pTargetFonts->KeyExist(tag.AsStringView())) {
        CPDF_Object* pCopy = CloneObject(pFont);
        if (!pCopy->GetObjNum())
          m_pTarget->AddIndirectObject(pCopy);
        pTargetFonts->SetAtReference(tag.AsStringView(), m_pTarget, pCopy->GetObjNum());
      }
    }
    pWidget->SetAtString("DA", da.GetStr());
  }
  pWidget->SetAtRect("Rect", pSource->GetRect());
  if (pFrom->KeyExist("H"))
    pWidget->SetAtName("H", pFrom->GetString("H"));
  for (const char* key : {"A", "AA"}) {
    if (CPDF_Object* pEntry = pFrom->GetElement(key)) {
      CPDF_Object* pCopy = CloneObject(pEntry);
      if (!pCopy->GetObjNum())
        m_pTarget->AddIndirectObject(pCopy);
      pWidget->SetAtReference(key, m_pTarget, pCopy->GetObjNum());
    }
  }
  // The field's own scripts (keystroke, format, validate, calculate).
  CPDF_Dictionary* pSourceFieldDict = pSourceField->GetFieldDict();
  if (CPDF_Dictionary* pAA = pSourceFieldDict->GetDict("AA")) {
    for (const char* key : kFieldTriggers) {
      if (CPDF_Object* pEntry = pAA->GetElement(key))
        SetCopy(SubDict(pField, "AA"), key, pEntry);
    }
  }
  // Inheritable entries the field's text needs.
  for (const char* key : {"MaxLen", "Q", "DS"}) {
    if (CPDF_Object* pEntry = pSourceField->GetFieldAttr(key))
      pField->SetAt(key, pEntry->GetDirect() ? pEntry->GetDirect()->Clone(TRUE) : pEntry->Clone(TRUE));
  }
}

void CBF_FiledsCopy::CopyPushButton(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CopyEntry(pTarget->GetWidget(), pSource->GetWidget(), "AP");
}

void CBF_FiledsCopy::CopyCheckBox(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CPDF_Dictionary* pWidget = pTarget->GetWidget();
  CopyEntry(pWidget, pSource->GetWidget(), "AP");
  const CFX_ByteString state = pSource->GetWidget()->GetString("AS");
  pWidget->SetAtName("AS", state.IsEmpty() ? CFX_ByteString("Off") : state);
  CPDF_Dictionary* pField = pTarget->GetField()->GetFieldDict();
  CPDF_FormField* pSourceField = pSource->GetField();
  if (CPDF_Object* pDV = pSourceField->GetFieldAttr("DV"))
    pField->SetAtName("DV", pDV->GetString());
  pField->SetAtName("V", pSource->IsChecked() ? pSource->GetOnStateName() : CFX_ByteString("Off"));
}

void CBF_FiledsCopy::CopyRadioButton(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CopyCheckBox(pTarget, pSource);
  // The group's value: the checked button's state, once one is checked.
  CPDF_Dictionary* pField = pTarget->GetField()->GetFieldDict();
  const CFX_WideString value = pSource->GetField()->GetValue();
  pField->SetAtName("V", value.IsEmpty() ? CFX_ByteString("Off") : value.UTF8Encode());
}

void CBF_FiledsCopy::CopyTextField(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CPDF_Dictionary* pField = pTarget->GetField()->GetFieldDict();
  CPDF_FormField* pSourceField = pSource->GetField();
  if (CPDF_Object* pDV = pSourceField->GetFieldAttr("DV"))
    pField->SetAtString("DV", pDV->GetUnicodeText());
  PendingFieldValues()[pField] = pSourceField->GetValue();
  CopyEntry(pTarget->GetWidget(), pSource->GetWidget(), "AP");
}

void CBF_FiledsCopy::CopySignatureField(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CPDF_Dictionary* pWidget = pTarget->GetWidget();
  if (CPDF_Object* pLock = pSource->GetWidget()->GetElement("Lock")) {
    CPDF_Object* pCopy = CloneObject(pLock);
    if (!pCopy->GetObjNum())
      m_pTarget->AddIndirectObject(pCopy);
    pWidget->SetAtReference("Lock", m_pTarget, pCopy->GetObjNum());
  }
  CopyEntry(pWidget, pSource->GetWidget(), "AP");
}

void CBF_FiledsCopy::CopyOptions(CPDF_FormControl* pTarget, CPDF_FormControl* pSource, bool bSelections) {
  CPDF_FormField* pField = pTarget->GetField();
  CPDF_FormField* pSourceField = pSource->GetField();
  const auto existing = OptionsOf(pField);
  CPDF_Array* pOpt = SubArray(pField->GetFieldDict(), "Opt");
  for (int i = 0; i < pSourceField->CountOptions(); ++i) {
    const CFX_WideString label = pSourceField->GetOptionLabel(i);
    const CFX_WideString value = pSourceField->GetOptionValue(i);
    bool bKnown = false;
    for (const auto& option : existing)
      bKnown = bKnown || (option.first == label && option.second == value);
    if (bKnown)
      continue;
    if (label == value) {
      pOpt->Add(new CPDF_String(label));
    } else {
      auto* pPair = new CPDF_Array;
      pPair->Add(new CPDF_String(value));
      pPair->Add(new CPDF_String(label));
      pOpt->Add(pPair);
    }
    if (bSelections && pSourceField->IsItemSelected(i))
      pField->SetItemSelection(pField->CountOptions() - 1, TRUE, TRUE);
  }
}

void CBF_FiledsCopy::CopyComboBox(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CopyEntry(pTarget->GetWidget(), pSource->GetWidget(), "AP");
  CopyOptions(pTarget, pSource, false);
  CPDF_FormField* pField = pTarget->GetField();
  if (CPDF_Object* pDV = pSource->GetField()->GetFieldAttr("DV"))
    pField->GetFieldDict()->SetAtString("DV", pDV->GetUnicodeText());
  pField->SetValue(pSource->GetField()->GetValue(), TRUE);
}

void CBF_FiledsCopy::CopyListBox(CPDF_FormControl* pTarget, CPDF_FormControl* pSource) {
  CopyEntry(pTarget->GetWidget(), pSource->GetWidget(), "AP");
  CPDF_FormField* pField = pTarget->GetField();
  if (!(pField->GetFieldFlags() & FORMLIST_MULTISELECT))
    pField->ClearSelection(TRUE);
  if (CPDF_Object* pDV = pSource->GetField()->GetFieldAttr("DV"))
    pField->GetFieldDict()->SetAt("DV", pDV->GetDirect() ? pDV->GetDirect()->Clone(TRUE) : pDV->Clone(TRUE));
  const bool bNew = pField->CountOptions() == 0;
  if (!bNew) {
    // The source's value: its selected options that the field has already.
    CPDF_FormField* pSourceField = pSource->GetField();
    for (int i = 0; i < pSourceField->CountOptions(); ++i) {
      if (!pSourceField->IsItemSelected(i))
        continue;
      for (int k = 0; k < pField->CountOptions(); ++k) {
        if (pField->GetOptionLabel(k) == pSourceField->GetOptionLabel(i) &&
            pField->GetOptionValue(k) == pSourceField->GetOptionValue(i)) {
          pField->SetItemSelection(k, TRUE, TRUE);
          break;
        }
      }
    }
  }
  CopyOptions(pTarget, pSource, true);
  if (!bNew)
    return;
  // A new field takes the source's selection as it stands.
  if (CPDF_Object* pV = pSource->GetField()->GetFieldAttr("V"))
    pField->GetFieldDict()->SetAt("V", pV->GetDirect() ? pV->GetDirect()->Clone(TRUE) : pV->Clone(TRUE));
  if (CPDF_Object* pI = pSource->GetField()->GetFieldAttr("I"))
    pField->GetFieldDict()->SetAt("I", pI->GetDirect() ? pI->GetDirect()->Clone(TRUE) : pI->Clone(TRUE));
}
