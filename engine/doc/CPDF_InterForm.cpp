/*
 * Keeps the fields and widget controls of a document's form, finds them by name, dictionary or
 * position, and edits, resets, exports and imports them. Fields come from two sources:
 * FixPageFields makes those of one page's widgets early, and the first call that needs the whole
 * form reads the Fields tree and puts early fields in tree order. m_Fields owns the placed fields
 * in that order; m_FieldMap and m_ControlMap lead from dictionaries to them, and m_NameIndex holds
 * positions in m_Fields by full name. A change to the order or to a name must therefore drop the
 * index.
 */
#include "engine/doc/CPDF_InterForm.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_FormNotify.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_String.h"

namespace {

// Deepest Kids nesting, and most nodes, read from a field tree.
constexpr int kMaxFieldDepth = 32;
constexpr size_t kMaxFieldNodes = 200000;

// True when full is the filter or a name below it. The dot must follow the prefix directly: filter
// "a.b" reaches "a.b" and "a.b.c" but not "a.bc". An empty filter reaches every name.
bool NameReaches(const CFX_WideString& full, const CFX_WideString& filter) {
  if (filter.IsEmpty() || full == filter)
    return true;
  FX_STRSIZE len = filter.GetLength();
  return full.GetLength() > len && full.Left(len) == filter && full.GetAt(len) == u'.';
}

// Splits a full name at its dots.
std::vector<CFX_WideString> SplitName(const CFX_WideString& full) {
  std::vector<CFX_WideString> parts;
  CFX_WideString part;
  for (FX_STRSIZE i = 0; i < full.GetLength(); ++i) {
    if (full.GetAt(i) == u'.') {
      parts.push_back(part);
      part = CFX_WideString();
    } else {
      part += full.GetAt(i);
    }
  }
  // The last part has no dot after it, so it is added here. The result has at least one part:
  // "a..b" gives "a", "" and "b", and an empty name gives one empty part.
  parts.push_back(part);
  return parts;
}

// Whether a field holds no value, as the required check sees it.
bool IsEmptyValue(const CPDF_FormField* pField) {
  // Buttons are judged by their checked controls and list boxes by their selected items, not by
  // the text of the value.
  switch (pField->GetType()) {
    case CPDF_FormField::CheckBox:
    case CPDF_FormField::RadioButton:
      return pField->CountCheckedControls() == 0;
    case CPDF_FormField::ListBox:
      return pField->CountSelectedItems() == 0;
    default:
      return pField->GetValue().IsEmpty();
  }
}

// One node of the FDF field hierarchy being built.
struct FdfNode {
  CFX_WideString name;
  // MakeFdfField hands the object to the dictionary it builds and clears this pointer, so the
  // destructor releases just the values that were not written.
  CPDF_Object* value = nullptr;  // owned when set
  std::vector<std::unique_ptr<FdfNode>> kids;
  ~FdfNode() {
    if (value)
      value->Release();
  }
  // Finds the kid of this name or adds it at the end, so kids keep the order in which their names
  // first came up.
  FdfNode* Child(const CFX_WideString& part) {
    for (auto& kid : kids) {
      if (kid->name == part)
        return kid.get();
    }
    kids.push_back(std::make_unique<FdfNode>());
    kids.back()->name = part;
    return kids.back().get();
  }
};

// Builds the FDF dictionary of a node and its kids.
CPDF_Dictionary* MakeFdfField(FdfNode& node) {
  // Works from the node down and gives the caller the new dictionary. A node can write both Kids
  // and V, as when one field is named "a" and another "a.b".
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtString("T", node.name);
  if (!node.kids.empty()) {
    auto* pKids = new CPDF_Array;
    for (auto& kid : node.kids)
      pKids->Add(MakeFdfField(*kid));
    pDict->SetAt("Kids", pKids);
  }
  if (node.value) {
    pDict->SetAt("V", node.value);
    node.value = nullptr;
  }
  return pDict;
}

// The value a field writes into FDF: a name for buttons, an array of strings
// for several list selections, a text string otherwise.
CPDF_Object* FdfValue(const CPDF_FormField* pField) {
  switch (pField->GetType()) {
    case CPDF_FormField::CheckBox:
    case CPDF_FormField::RadioButton:
      // A button without a value is written as the name Off, so the V entry is present in the
      // unchecked state too.
      return new CPDF_Name(pField->GetValue().IsEmpty() ? CFX_ByteString("Off") : pField->GetValue().UTF8Encode());
    case CPDF_FormField::ListBox: {
      int count = pField->CountSelectedItems();
      // With one item selected, or none, the value goes out as a plain string; the array form
      // starts at two.
      if (count > 1) {
        auto* pArray = new CPDF_Array;
        for (int i = 0; i < count; ++i)
          pArray->Add(new CPDF_String(pField->GetOptionValue(pField->GetSelectedIndex(i))));
        return pArray;
      }
      return new CPDF_String(pField->GetValue());
    }
    default:
      return new CPDF_String(pField->GetValue());
  }
}

// Reads the FDF Fields hierarchy into full names and value objects.
void CollectFdfFields(const CPDF_Array* pFields, const CFX_WideString& prefix, int depth,
                      std::set<const CPDF_Dictionary*>* visited,
                      std::vector<std::pair<CFX_WideString, CPDF_Object*>>* out) {
  // Depth counts from 0 at the top list, so levels 0 to 32 are read and deeper ones are dropped.
  if (!pFields || depth > kMaxFieldDepth)
    return;
  for (DWORD i = 0; i < pFields->GetCount(); ++i) {
    CPDF_Dictionary* pField = pFields->GetDict(i);
    // The visited set is shared by the whole walk, which ends Kids loops and reads a dictionary
    // listed twice just the first time.
    if (!pField || !visited->insert(pField).second || visited->size() > kMaxFieldNodes)
      continue;
    CFX_WideString name = pField->GetUnicodeText("T");
    // With prefix "a", a node named "b" becomes "a.b", while a node without a name keeps "a" and
    // passes it on to its kids.
    CFX_WideString full = prefix.IsEmpty() ? name : (name.IsEmpty() ? prefix : prefix + u"." + name);
    // The value pointers are not owned by the list, so the FDF document must outlive it. A node
    // with both V and Kids gives its own value before those of its kids.
    if (CPDF_Object* pValue = pField->GetElementValue("V"))
      out->emplace_back(full, pValue);
    CollectFdfFields(pField->GetArray("Kids"), full, depth + 1, visited, out);
  }
}

}  // namespace

CPDF_InterForm::CPDF_InterForm(CPDF_Document* pDocument, BOOL bGenerateAP)
    : m_pDocument(pDocument), m_bGenerateAP(bGenerateAP) {
  // A document without a field tree has nothing to wait for.
  CPDF_Dictionary* pForm = GetFormDict();
  // Only the presence of Fields is checked here; reading the tree waits for the first call that
  // needs it.
  if (!pForm || !pForm->GetArray("Fields"))
    m_bTreeLoaded = true;
}

CPDF_InterForm::~CPDF_InterForm() = default;

// An object with a number is known by that number alone, so its key does not depend on the address
// of its dictionary: object 12 gives (12, null). A direct dictionary has number 0 and is told
// apart by its address.
CPDF_InterForm::DictKey CPDF_InterForm::KeyOf(const CPDF_Dictionary* pDict) {
  const DWORD objnum = pDict ? pDict->GetObjNum() : 0;
  return objnum ? DictKey(objnum, nullptr) : DictKey(0, pDict);
}

// Clears the dictionary pointers of fields and controls whose objects are named by number, but
// keeps the fields, controls and map entries themselves. Number 0 is passed over because it does
// not identify one object.
void CPDF_InterForm::ReleaseDicts(const std::vector<DWORD>& objnums) {
  for (DWORD objnum : objnums) {
    if (!objnum)
      continue;
    const DictKey key(objnum, nullptr);
    if (auto control = m_ControlMap.find(key); control != m_ControlMap.end() && control->second)
      control->second->m_pWidgetDict = nullptr;
    // m_FieldMap also leads from a widget to its field. The number is compared so that releasing a
    // widget does not clear the dictionary of a field that has one of its own.
    if (auto field = m_FieldMap.find(key); field != m_FieldMap.end() && field->second &&
                                           field->second->m_DictObjNum == objnum)
      field->second->m_pDict = nullptr;
  }
  // Fields that joined another keep their dictionaries too (rarely any).
  if (m_MergedFields.empty() && m_Unplaced.empty())
    return;
  // The map cannot lead to a merged field, since PlaceEarlyField turned its entries towards the
  // field it joined. These are searched one by one instead.
  const std::set<DWORD> released(objnums.begin(), objnums.end());
  for (auto& pField : m_MergedFields) {
    if (released.count(pField->m_DictObjNum))
      pField->m_pDict = nullptr;
  }
  for (auto& entry : m_Unplaced) {
    if (entry.second && released.count(entry.second->m_DictObjNum))
      entry.second->m_pDict = nullptr;
  }
}

// Null without a document, a root or an AcroForm entry; callers treat that as a form with nothing
// in it.
CPDF_Dictionary* CPDF_InterForm::GetFormDict() const {
  CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  return pRoot ? pRoot->GetDict("AcroForm") : nullptr;
}

void CPDF_InterForm::ReloadForm() {
  // The index and the maps hold positions and plain pointers into the fields, so they are emptied
  // before the fields go. Field pointers obtained before a reload must not be used after it.
  DropNameIndex();
  m_FieldMap.clear();
  m_ControlMap.clear();
  m_MadeControls.clear();
  ++m_ReloadCount;
  // LoadFields takes whatever it finds in m_Fields for early fields, so the list has to be empty
  // for a fresh read.
  m_Fields.clear();
  m_MergedFields.clear();
  LoadFields();
}

// Const getters pass through here, so a first query may fill m_Fields and the maps and change the
// order of fields. Later calls return at once.
void CPDF_InterForm::LoadFieldTree() const {
  if (!m_bTreeLoaded)
    const_cast<CPDF_InterForm*>(this)->LoadFields();
}

void CPDF_InterForm::LoadFields() {
  // Set before the reading starts, so that a nested call to LoadFieldTree does not begin a second
  // read.
  m_bTreeLoaded = true;
  // Fields made with their pages wait to be placed in tree order.
  std::vector<CPDF_FormField*> early;
  for (auto& pField : m_Fields) {
    early.push_back(pField.get());
    // m_Unplaced takes over ownership while the tree is read, and early remembers the order in
    // which the fields were made, for those left over at the end. The field objects do not move,
    // so pointers to them stay good.
    m_Unplaced.emplace(pField.get(), std::move(pField));
  }
  m_Fields.clear();
  DropNameIndex();
  // The visited nodes and the node count belong to one read and start afresh with it.
  m_Visited.clear();
  m_NodeCount = 0;
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Array* pFields = pForm ? pForm->GetArray("Fields") : nullptr;
  for (DWORD i = 0; pFields && i < pFields->GetCount(); ++i)
    LoadField(pFields->GetDict(i), 0);
  m_Visited.clear();
  // Those the tree does not reach follow, as a page's widgets outside the
  // tree do.
  for (CPDF_FormField* pField : early) {
    auto it = m_Unplaced.find(pField);
    // A field still waiting here was not met in the tree. Those that were placed or merged have
    // already left m_Unplaced.
    if (it != m_Unplaced.end())
      m_Fields.push_back(std::move(it->second));
  }
  m_Unplaced.clear();
  // The leftover fields were added to m_Fields directly, without an index entry, so the index is
  // built again at the next search.
  DropNameIndex();
}

CPDF_FormField* CPDF_InterForm::FindFieldByFullName(const CFX_WideString& csFullName) const {
  // Does not load the tree, which lets the loading methods call it midway. Positions come back in
  // ascending order, so the first one is the earliest field of that name.
  const std::vector<size_t> found = FieldsReached(csFullName, false);
  return found.empty() ? nullptr : m_Fields[found.front()].get();
}

CPDF_FormField* CPDF_InterForm::PlaceEarlyField(CPDF_FormField* pField) {
  // A field that is not waiting has its place already and is returned unchanged, so meeting it
  // again through another dictionary does no harm.
  auto it = m_Unplaced.find(pField);
  if (it == m_Unplaced.end())
    return pField;
  std::unique_ptr<CPDF_FormField> pOwned = std::move(it->second);
  m_Unplaced.erase(it);
  const CFX_WideString fullName = pField->GetFullName();
  // Fields without a name never join one another, since an empty name does not identify a field.
  CPDF_FormField* pEarlier = fullName.IsEmpty() ? nullptr : FindFieldByFullName(fullName);
  if (!pEarlier) {
    m_Fields.push_back(std::move(pOwned));
    // An index that is already built must learn of the new field at once, or the next dictionary
    // of the same name would not find it.
    if (m_bNameIndexBuilt)
      m_NameIndex.emplace(fullName, m_Fields.size() - 1);
    return pField;
  }
  // Its controls move over (the same objects); its dictionaries lead there.
  for (auto& pControl : pField->m_Controls) {
    // The back pointer is set first, because the move on the next line leaves pControl empty.
    pControl->m_pField = pEarlier;
    pEarlier->m_Controls.push_back(std::move(pControl));
  }
  pField->m_Controls.clear();
  // Several keys can lead to the joined field, its own dictionary and those of its widgets, so the
  // whole map is gone through.
  for (auto& entry : m_FieldMap) {
    if (entry.second == pField)
      entry.second = pEarlier;
  }
  // The joined field is kept alive, so pointers to it from before the tree was read stay valid,
  // and m_pJoined leads on to the field that now has its controls.
  pField->m_pJoined = pEarlier;
  m_MergedFields.push_back(std::move(pOwned));
  return pEarlier;
}

void CPDF_InterForm::LoadWidgetField(CPDF_Dictionary* pWidget) {
  CPDF_Dictionary* pParent = pWidget->GetDict("Parent");
  // A widget with a name of its own, or without a parent, is its own field. Otherwise it is one of
  // the widgets of its parent, and the parent is the field.
  CPDF_Dictionary* pFieldDict = (pWidget->KeyExist("T") || !pParent) ? pWidget : pParent;
  CPDF_FormField* pField = nullptr;
  auto known = m_FieldMap.find(KeyOf(pFieldDict));
  if (known != m_FieldMap.end()) {
    pField = known->second;
  } else {
    // As at a whole read: a second dictionary of a full name joins the
    // field of the first.
    CPDF_FormField probe(this, pFieldDict);
    // The probe exists just to work out the full name; it is not stored, and the field that stays
    // is made by AppendField if no other has the name.
    const CFX_WideString fullName = probe.GetFullName();
    pField = fullName.IsEmpty() ? nullptr : FindFieldByFullName(fullName);
    if (!pField)
      pField = AppendField(pFieldDict);
    m_FieldMap[KeyOf(pFieldDict)] = pField;
    // Every widget of the field, not only the page's: a check or a value
    // reaches all of them.
    if (CPDF_Array* pKids = pFieldDict->GetArray("Kids")) {
      for (DWORD i = 0; i < pKids->GetCount(); ++i) {
        CPDF_Dictionary* pKid = pKids->GetDict(i);
        // Kids with a name or with Kids are fields of their own, and kids already in m_ControlMap
        // have a control. Both are left out, so no widget gets two.
        if (!pKid || pKid == pFieldDict || pKid->KeyExist("T") || pKid->KeyExist("Kids") || m_ControlMap.count(KeyOf(pKid)))
          continue;
        m_ControlMap[KeyOf(pKid)] = pField->AddControl(pKid);
        m_FieldMap[KeyOf(pKid)] = pField;
      }
    } else if (pFieldDict->GetString("Subtype") == "Widget" || pFieldDict->KeyExist("Rect")) {
      m_ControlMap[KeyOf(pFieldDict)] = pField->AddControl(pFieldDict);
    }
  }
  // Covers a widget that names a parent whose Kids do not list it, and one that turns up after its
  // field was made.
  if (!m_ControlMap.count(KeyOf(pWidget))) {
    m_ControlMap[KeyOf(pWidget)] = pField->AddControl(pWidget);
    m_FieldMap[KeyOf(pWidget)] = pField;
  }
}

void CPDF_InterForm::LoadField(CPDF_Dictionary* pDict, int depth) {
  // The count goes up within the test, after the null and depth checks. Depth 0 is an entry of
  // Fields itself, so 33 levels can be read.
  if (!pDict || depth > kMaxFieldDepth || ++m_NodeCount > kMaxFieldNodes)
    return;
  if (!m_Visited.emplace(pDict, depth).second)
    return;  // a Kids cycle or a node shared between parents
  CPDF_Array* pKids = pDict->GetArray("Kids");
  if (!pKids) {
    AddTerminalField(pDict);
    return;
  }
  // Kids with a name (or with Kids of their own) are fields; the others are
  // this field's widgets.
  CPDF_FormField* pField = nullptr;
  // A node may mix both sorts of kids. Its field is made at its first widget, so a node with
  // nothing but named kids makes no field and just lends its name to those below.
  for (DWORD i = 0; i < pKids->GetCount(); ++i) {
    CPDF_Dictionary* pKid = pKids->GetDict(i);
    if (!pKid || pKid == pDict)
      continue;
    if (pKid->KeyExist("T") || pKid->KeyExist("Kids")) {
      LoadField(pKid, depth + 1);
      continue;
    }
    // Widgets count towards the node limit just as fields do.
    if (m_Visited.count(pKid) || ++m_NodeCount > kMaxFieldNodes)
      continue;
    m_Visited.emplace(pKid, depth + 1);
    if (!pField)
      pField = AddTerminalField(pDict);
    if (!pField)
      continue;
    // The control exists from LoadWidgetField. The call to AddTerminalField above has still put
    // its field in tree order.
    if (m_ControlMap.count(KeyOf(pKid)))
      continue;  // made with its page
    CPDF_FormControl* pControl = pField->AddControl(pKid);
    m_ControlMap[KeyOf(pKid)] = pControl;
    m_FieldMap[KeyOf(pKid)] = pField;
  }
  // An empty Kids array still makes a field, but one without a control, because AddTerminalField
  // looks for the Kids key and not for its contents.
  if (pKids->GetCount() == 0)
    AddTerminalField(pDict);
}

CPDF_FormField* CPDF_InterForm::AddTerminalField(CPDF_Dictionary* pFieldDict) {
  auto it = m_FieldMap.find(KeyOf(pFieldDict));
  // The dictionary is known, either from a page read earlier or from an earlier step of this read.
  // An early field gets its place in the order now.
  if (it != m_FieldMap.end())
    return PlaceEarlyField(it->second);
  // A second dictionary with the same full name joins the first field.
  CPDF_FormField probe(this, pFieldDict);
  CFX_WideString fullName = probe.GetFullName();
  CPDF_FormField* pField = fullName.IsEmpty() ? nullptr : FindFieldByFullName(fullName);
  if (!pField)
    pField = AppendField(pFieldDict);
  m_FieldMap[KeyOf(pFieldDict)] = pField;
  // A terminal dictionary without Kids is its own widget.
  if (!pFieldDict->KeyExist("Kids") && (pFieldDict->GetString("Subtype") == "Widget" || pFieldDict->KeyExist("Rect"))) {
    m_ControlMap[KeyOf(pFieldDict)] = pField->AddControl(pFieldDict);
  }
  return pField;
}

CPDF_FormControl* CPDF_InterForm::AddControl(CPDF_Dictionary* pFieldDict, CPDF_Dictionary* pWidgetDict) {
  if (!pFieldDict || !pWidgetDict)
    return nullptr;
  // The whole tree is read first, so that a widget or field already in it is found instead of
  // being made twice.
  LoadFieldTree();
  if (CPDF_FormControl* pControl = GetControlByDict(pWidgetDict))
    return pControl;
  CPDF_FormField* pField = GetFieldByDict(pFieldDict);
  // For a node above other fields GetFieldByDict answers the first field below it: asked for "a"
  // it may give "a.b". A new widget of "a" must not land there, so a field with another dictionary
  // counts only if the map leads to it exactly.
  if (!pField || pField->GetFieldDict() != pFieldDict) {
    auto exact = m_FieldMap.find(KeyOf(pFieldDict));
    pField = exact != m_FieldMap.end() ? exact->second : nullptr;
  }
  if (!pField) {
    pField = AppendField(pFieldDict);
    m_FieldMap[KeyOf(pFieldDict)] = pField;
  }
  CPDF_FormControl* pControl = pField->AddControl(pWidgetDict);
  m_ControlMap[KeyOf(pWidgetDict)] = pControl;
  m_FieldMap[KeyOf(pWidgetDict)] = pField;
  return pControl;
}

void CPDF_InterForm::FixPageFields(CPDF_Dictionary* pPageDict) {
  CPDF_Array* pAnnots = pPageDict ? pPageDict->GetArray("Annots") : nullptr;
  for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
    CPDF_Dictionary* pWidget = pAnnots->GetDict(i);
    if (!pWidget || pWidget->GetString("Subtype") != "Widget" || m_ControlMap.count(KeyOf(pWidget)))
      continue;
    // Before the tree is read, just the fields of this page's widgets are made, which spares
    // opening a page the cost of the whole form.
    if (!m_bTreeLoaded) {
      LoadWidgetField(pWidget);
      continue;
    }
    CPDF_Dictionary* pParent = pWidget->GetDict("Parent");
    CPDF_Dictionary* pFieldDict = (pWidget->KeyExist("T") || !pParent) ? pWidget : pParent;
    AddControl(pFieldDict, pWidget);
  }
  // From here on the document has no form, and one is made from the fields known so far.
  if (GetFormDict() || !m_pDocument || !m_pDocument->GetRoot())
    return;
  auto* pForm = new CPDF_Dictionary;
  auto* pFields = new CPDF_Array;
  for (const auto& pField : m_Fields) {
    CPDF_Dictionary* pDict = pField->GetFieldDict();
    if (!pDict->GetObjNum())
      continue;  // a direct dictionary cannot be listed by reference
    pFields->AddReference(m_pDocument, pDict->GetObjNum());
  }
  if (pFields->GetCount() == 0) {
    // No widget on the page: a document without fields stays without a form.
    pFields->Release();
    pForm->Release();
    return;
  }
  pForm->SetAt("Fields", pFields);
  m_pDocument->AddIndirectObject(pForm);
  m_pDocument->GetRoot()->SetAt("AcroForm", pForm);
}

BOOL CPDF_InterForm::NeedConstructAP() const {
  CPDF_Dictionary* pForm = GetFormDict();
  return pForm ? pForm->GetBoolean("NeedAppearances") : FALSE;
}

void CPDF_InterForm::NeedConstructAP(BOOL bNeedAP) {
  CPDF_Dictionary* pForm = GetFormDict();
  if (!pForm) {
    CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
    // Turning the flag off needs no form, as a missing one already reads as FALSE; a form is made
    // just to turn it on.
    if (!pRoot || !bNeedAP)
      return;
    pForm = new CPDF_Dictionary;
    pForm->SetAt("Fields", new CPDF_Array);
    m_pDocument->AddIndirectObject(pForm);
    pRoot->SetAt("AcroForm", pForm);
  }
  pForm->SetAtBoolean("NeedAppearances", bNeedAP);
}

// Adds to m_Fields and, if built, to the name index, but not to m_FieldMap. Callers enter the
// dictionary themselves, since a field may be reached from several.
CPDF_FormField* CPDF_InterForm::AppendField(CPDF_Dictionary* pFieldDict) {
  m_Fields.push_back(std::make_unique<CPDF_FormField>(this, pFieldDict));
  CPDF_FormField* pField = m_Fields.back().get();
  if (m_bNameIndexBuilt)
    m_NameIndex.emplace(pField->GetFullName(), m_Fields.size() - 1);
  return pField;
}

void CPDF_InterForm::DropNameIndex() const {
  m_NameIndex.clear();
  m_bNameIndexBuilt = false;
}

// Gives positions in m_Fields, in ascending order. The index is built on first use and can fall
// behind names changed in the dictionaries, so a search that meets a wrong hit is made once more
// on a new index.
std::vector<size_t> CPDF_InterForm::FieldsReached(const CFX_WideString& csFilter, bool bBelow) const {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!m_bNameIndexBuilt) {
      for (size_t i = 0; i < m_Fields.size(); ++i)
        m_NameIndex.emplace(m_Fields[i]->GetFullName(), i);
      m_bNameIndexBuilt = true;
    }
    // The name itself, then (bBelow) the names below it: those starting
    // with "name." sort between "name." and "name/" ('/' follows '.').
    std::vector<size_t> found;
    auto exact = m_NameIndex.equal_range(csFilter);
    for (auto it = exact.first; it != exact.second; ++it)
      found.push_back(it->second);
    if (bBelow) {
      // For the filter "a" the range holds "a.b" and "a.b.c" but neither "a-b", which sorts before
      // it, nor "ab", which sorts after it.
      const CFX_WideString end = csFilter + u'/';
      for (auto it = m_NameIndex.lower_bound(csFilter + u'.'); it != m_NameIndex.end() && it->first < end; ++it)
        found.push_back(it->second);
    }
    // The index yields hits in name order, while callers count on tree order.
    std::sort(found.begin(), found.end());
    // Each hit is checked against the tree; a stale entry rebuilds the index.
    bool stale = false;
    for (size_t i : found) {
      const CFX_WideString full = i < m_Fields.size() ? m_Fields[i]->GetFullName() : CFX_WideString();
      if (i >= m_Fields.size() || !(bBelow ? NameReaches(full, csFilter) : full == csFilter)) {
        stale = true;
        break;
      }
    }
    if (!stale)
      return found;
    DropNameIndex();
  }
  return {};
}

namespace {

// Whether a whole read of the tree below pDict makes a field: a node
// without kids is one, and so is a node with a widget among its kids.
bool TreeHasField(const CPDF_Dictionary* pDict, int depth, std::set<const CPDF_Dictionary*>* seen) {
  // Follows the rules of LoadField without making any field. The seen set is shared by all entries
  // of Fields, so a node is looked into once.
  if (!pDict || depth > kMaxFieldDepth || seen->size() >= kMaxFieldNodes || !seen->insert(pDict).second)
    return false;
  const CPDF_Array* pKids = pDict->GetArray("Kids");
  if (!pKids || pKids->GetCount() == 0)
    return true;
  for (DWORD i = 0; i < pKids->GetCount(); ++i) {
    const CPDF_Dictionary* pKid = pKids->GetDict(i);
    if (!pKid || pKid == pDict)
      continue;
    if (!pKid->KeyExist("T") && !pKid->KeyExist("Kids")) {
      if (!seen->count(pKid))
        return true;
      continue;
    }
    if (TreeHasField(pKid, depth + 1, seen))
      return true;
  }
  return false;
}

}  // namespace

BOOL CPDF_InterForm::HasFields() const {
  // One early field is enough for a yes. Without any, the tree is searched up to the first field
  // and stays unloaded.
  if (m_bTreeLoaded || !m_Fields.empty())
    return !m_Fields.empty();
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Array* pFields = pForm ? pForm->GetArray("Fields") : nullptr;
  std::set<const CPDF_Dictionary*> seen;
  for (DWORD i = 0; pFields && i < pFields->GetCount(); ++i) {
    if (TreeHasField(pFields->GetDict(i), 0, &seen))
      return TRUE;
  }
  return FALSE;
}

DWORD CPDF_InterForm::CountFields(const CFX_WideString& csFieldName) const {
  LoadFieldTree();
  if (csFieldName.IsEmpty())
    return static_cast<DWORD>(m_Fields.size());
  return static_cast<DWORD>(FieldsReached(csFieldName).size());
}

CPDF_FormField* CPDF_InterForm::GetField(DWORD index, const CFX_WideString& csFieldName) const {
  LoadFieldTree();
  // Without a filter the index is the position in tree order.
  if (csFieldName.IsEmpty())
    return index < m_Fields.size() ? m_Fields[index].get() : nullptr;
  // Uses the same search as CountFields, so for one filter the valid indexes run from 0 to that
  // count less one.
  const std::vector<size_t> found = FieldsReached(csFieldName);
  return index < found.size() ? m_Fields[found[index]].get() : nullptr;
}

CPDF_FormField* CPDF_InterForm::GetFieldByFullName(const CFX_WideString& csFullName) const {
  LoadFieldTree();
  return FindFieldByFullName(csFullName);
}

CPDF_FormField* CPDF_InterForm::GetFieldByDict(CPDF_Dictionary* pFieldDict) const {
  if (!pFieldDict)
    return nullptr;
  auto it = m_FieldMap.find(KeyOf(pFieldDict));
  if (it != m_FieldMap.end())
    return it->second;
  // An unknown dictionary may belong to a part not read yet, so the tree is loaded and the search
  // repeated. The flag is set by then, which keeps this to one repeat.
  if (!m_bTreeLoaded) {
    LoadFieldTree();
    return GetFieldByDict(pFieldDict);
  }
  // A non-terminal node: the first field whose dictionary lies below it.
  for (const auto& pField : m_Fields) {
    std::set<const CPDF_Dictionary*> seen;
    const CPDF_Dictionary* pNode = pField->GetFieldDict();
    // Climbs from each field through Parent. The seen set ends a loop of parents and the depth
    // limit a very long chain.
    for (int depth = 0; pNode && depth <= kMaxFieldDepth && seen.insert(pNode).second; ++depth) {
      if (pNode == pFieldDict)
        return pField.get();
      pNode = pNode->GetDict("Parent");
    }
  }
  return nullptr;
}

CPDF_FormControl* CPDF_InterForm::GetControlByDict(CPDF_Dictionary* pWidgetDict) const {
  auto it = m_ControlMap.find(KeyOf(pWidgetDict));
  if (it != m_ControlMap.end())
    return it->second;
  if (m_bTreeLoaded || !pWidgetDict)
    return nullptr;
  LoadFieldTree();
  return GetControlByDict(pWidgetDict);
}

DWORD CPDF_InterForm::CountControls() const {
  LoadFieldTree();
  // Counts widget dictionaries, as the map has one entry for each.
  return static_cast<DWORD>(m_ControlMap.size());
}

int CPDF_InterForm::CountFieldsInCalculationOrder() const {
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Array* pCO = pForm ? pForm->GetArray("CO") : nullptr;
  // Counts the entries as they stand, including those that lead to no field, so
  // GetFieldInCalculationOrder can return null for an index below this count.
  return pCO ? static_cast<int>(pCO->GetCount()) : 0;
}

CPDF_FormField* CPDF_InterForm::GetFieldInCalculationOrder(int index) const {
  LoadFieldTree();
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Array* pCO = pForm ? pForm->GetArray("CO") : nullptr;
  if (!pCO || index < 0 || index >= static_cast<int>(pCO->GetCount()))
    return nullptr;
  return GetFieldByDict(pCO->GetDict(static_cast<DWORD>(index)));
}

int CPDF_InterForm::FindFieldInCalculationOrder(const CPDF_FormField* pField) const {
  LoadFieldTree();
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Array* pCO = pForm ? pForm->GetArray("CO") : nullptr;
  if (!pCO || !pField)
    return -1;
  for (DWORD i = 0; i < pCO->GetCount(); ++i) {
    // Compares the dictionaries themselves, so the first entry that leads to the field's own
    // dictionary gives the index.
    if (pCO->GetDict(i) == pField->GetFieldDict())
      return static_cast<int>(i);
  }
  return -1;
}

DWORD CPDF_InterForm::CountFormFonts() const {
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Dictionary* pDR = pForm ? pForm->GetDict("DR") : nullptr;
  CPDF_Dictionary* pFonts = pDR ? pDR->GetDict("Font") : nullptr;
  if (!pFonts)
    return 0;
  DWORD count = 0;
  // Entries that are not dictionaries are left out, as in GetFormFont, so an index below this
  // count finds a font there.
  for (const CFX_ByteString& key : pFonts->GetKeys())
    count += pFonts->GetDict(key.AsStringView()) ? 1 : 0;
  return count;
}

CPDF_Dictionary* CPDF_InterForm::GetFormFont(DWORD index, CFX_ByteString& csNameTag) const {
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Dictionary* pDR = pForm ? pForm->GetDict("DR") : nullptr;
  CPDF_Dictionary* pFonts = pDR ? pDR->GetDict("Font") : nullptr;
  if (!pFonts)
    return nullptr;
  for (const CFX_ByteString& key : pFonts->GetKeys()) {
    CPDF_Dictionary* pFont = pFonts->GetDict(key.AsStringView());
    if (!pFont)
      continue;
    // The index counts down over the usable fonts: with 1 the first is passed and the second
    // returned. When none is left, csNameTag stays as it was.
    if (index-- == 0) {
      csNameTag = key;
      return pFont;
    }
  }
  return nullptr;
}

CPDF_Dictionary* CPDF_InterForm::GetFormFont(const CFX_ByteString& csNameTag) const {
  CPDF_Dictionary* pForm = GetFormDict();
  CPDF_Dictionary* pDR = pForm ? pForm->GetDict("DR") : nullptr;
  CPDF_Dictionary* pFonts = pDR ? pDR->GetDict("Font") : nullptr;
  return pFonts ? pFonts->GetDict(csNameTag.AsStringView()) : nullptr;
}

// csNameTag goes in as the wished name and comes out as the one in use. A font dictionary already
// listed keeps its name, whatever was wished for.
BOOL CPDF_InterForm::AddFormFont(CPDF_Dictionary* pFont, CFX_ByteString& csNameTag) {
  CPDF_Dictionary* pForm = GetFormDict();
  if (!pForm || !pFont)
    return FALSE;
  CPDF_Dictionary* pDR = pForm->GetDict("DR");
  if (!pDR) {
    pDR = new CPDF_Dictionary;
    pForm->SetAt("DR", pDR);
  }
  CPDF_Dictionary* pFonts = pDR->GetDict("Font");
  if (!pFonts) {
    pFonts = new CPDF_Dictionary;
    pDR->SetAt("Font", pFonts);
  }
  for (const CFX_ByteString& key : pFonts->GetKeys()) {
    if (pFonts->GetDict(key.AsStringView()) == pFont) {
      csNameTag = key;
      return TRUE;
    }
  }
  CFX_ByteString base = csNameTag;
  if (base.IsEmpty()) {
    // Letters and digits of the base font name, as a resource name.
    for (char ch : pFont->GetString("BaseFont").AsStringView()) {
      // A base font "My-Font 1" gives "MyFont1"; if no character is left, the name is "F".
      if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
        base += ch;
    }
    if (base.IsEmpty())
      base = "F";
  }
  CFX_ByteString tag = base;
  // The first free name is taken: with "F" and "F1" in use the font becomes "F2".
  for (int n = 1; pFonts->KeyExist(tag.AsStringView()); ++n)
    tag = base + CFX_ByteString::FormatInteger(n);
  if (!pFont->GetObjNum() && m_pDocument)
    m_pDocument->AddIndirectObject(pFont);
  pFonts->SetAt(tag.AsStringView(), pFont);
  csNameTag = tag;
  return TRUE;
}

CPDF_DefaultAppearance CPDF_InterForm::GetDefaultAppearance() const {
  CPDF_Dictionary* pForm = GetFormDict();
  return CPDF_DefaultAppearance(pForm ? pForm->GetString("DA") : CFX_ByteString());
}

int CPDF_InterForm::GetFormAlignment() const {
  CPDF_Dictionary* pForm = GetFormDict();
  return pForm ? pForm->GetInteger("Q") : 0;
}

BOOL CPDF_InterForm::ValidateFieldName(const CPDF_FormField* pField, const CFX_WideString& csNewName) const {
  // The new name is a single part of a full name, so a dot, which would add a level, is refused
  // like an empty name.
  if (!pField || csNewName.IsEmpty() || csNewName.Find(u'.') >= 0)
    return FALSE;
  LoadFieldTree();
  CFX_WideString oldFull = pField->GetFullName();
  CFX_WideString parent;
  FX_STRSIZE dot = oldFull.ReverseFind(u'.');
  // The parent part of the full name stays; only the last part changes.
  if (pField->GetFieldDict()->KeyExist("T") && dot >= 0)
    parent = oldFull.Left(dot + 1);
  CFX_WideString newFull = parent + csNewName;
  for (const auto& pOther : m_Fields) {
    if (pOther.get() == pField)
      continue;
    CFX_WideString other = pOther->GetFullName();
    // A clash: the same name, or one name standing above the other.
    if (NameReaches(other, newFull) || NameReaches(newFull, other))
      return FALSE;
  }
  return TRUE;
}

BOOL CPDF_InterForm::RenameField(CPDF_FormField* pField, const CFX_WideString& csNewName) {
  if (!ValidateFieldName(pField, csNewName))
    return FALSE;
  pField->GetFieldDict()->SetAtString("T", csNewName);
  // The index is keyed by full names, which this change has made out of date.
  DropNameIndex();
  m_bModified = TRUE;
  return TRUE;
}

BOOL CPDF_InterForm::RenameControl(CPDF_FormControl*& pControl, const CFX_WideString& csNewName) {
  // The name belongs to the field, so all controls of that field are renamed with it.
  return pControl ? RenameField(pControl->GetField(), csNewName) : FALSE;
}

bool CPDF_InterForm::FieldTaken(const CPDF_FormField* pField, const std::vector<CPDF_FormField*>* fields,
                                BOOL bIncludeOrExclude) const {
  // An empty list to exclude takes every field, as does a null list; an empty list to include
  // takes none. Otherwise listed fields are taken when including and unlisted ones when excluding.
  if (!fields || (fields->empty() && !bIncludeOrExclude))
    return true;
  bool bListed = std::find(fields->begin(), fields->end(), pField) != fields->end();
  return bListed == (bIncludeOrExclude != FALSE);
}

CPDF_FormField* CPDF_InterForm::CheckRequiredFields(const std::vector<CPDF_FormField*>* fields,
                                                    BOOL bIncludeOrExclude) const {
  LoadFieldTree();
  for (const auto& pField : m_Fields) {
    if (!FieldTaken(pField.get(), fields, bIncludeOrExclude))
      continue;
    CPDF_FormField::Type type = pField->GetType();
    // Push buttons and signature fields are passed over here even when flagged as required.
    if (type == CPDF_FormField::PushButton || type == CPDF_FormField::Sign)
      continue;
    DWORD flags = pField->GetFieldFlags();
    // The first required field without a value is the answer, in tree order; null means none is
    // lacking. Fields barred from export are not held to it.
    if ((flags & FORMFIELD_REQUIRED) && !(flags & FORMFIELD_NOEXPORT) && IsEmptyValue(pField.get()))
      return pField.get();
  }
  return nullptr;
}

BOOL CPDF_InterForm::ResetForm(BOOL bNotify) {
  // An empty list with FALSE excludes nothing, so all fields are reset.
  return ResetForm(std::vector<CPDF_FormField*>(), FALSE, bNotify);
}

BOOL CPDF_InterForm::ResetForm(const std::vector<CPDF_FormField*>& fields, BOOL bIncludeOrExclude, BOOL bNotify) {
  LoadFieldTree();
  // The sink is asked before any field is touched, so a refusal leaves the form as it was.
  if (bNotify && m_pFormNotify && m_pFormNotify->BeforeFormReset(this) < 0)
    return FALSE;
  for (const auto& pField : m_Fields) {
    if (FieldTaken(pField.get(), &fields, bIncludeOrExclude))
      pField->ResetField(bNotify);
  }
  if (bNotify && m_pFormNotify)
    m_pFormNotify->AfterFormReset(this);
  return TRUE;
}

std::unique_ptr<CFDF_Document> CPDF_InterForm::ExportToFDF(const CFX_WideString& pdf_path,
                                                           BOOL bSimpleFileSpec) const {
  return ExportToFDF(pdf_path, std::vector<CPDF_FormField*>(), FALSE, bSimpleFileSpec);
}

std::unique_ptr<CFDF_Document> CPDF_InterForm::ExportToFDF(const CFX_WideString& pdf_path,
                                                           const std::vector<CPDF_FormField*>& fields,
                                                           BOOL bIncludeOrExclude, BOOL bSimpleFileSpec) const {
  LoadFieldTree();
  std::unique_ptr<CFDF_Document> pFDF = CFDF_Document::CreateNewDoc();
  CPDF_Dictionary* pFDFDict = pFDF ? pFDF->GetFDFDict() : nullptr;
  if (!pFDFDict)
    return nullptr;
  if (!pdf_path.IsEmpty()) {
    // The path goes in as a plain string or as a file specification dictionary with the same path
    // under F and UF.
    if (bSimpleFileSpec) {
      pFDFDict->SetAtString("F", pdf_path);
    } else {
      auto* pSpec = new CPDF_Dictionary;
      pSpec->SetAtName("Type", "Filespec");
      pSpec->SetAtString("F", pdf_path);
      pSpec->SetAtString("UF", pdf_path);
      pFDFDict->SetAt("F", pSpec);
    }
  }
  // The root stands for the Fields array and has no name of its own; just its kids are written.
  FdfNode root;
  for (const auto& pField : m_Fields) {
    if (!FieldTaken(pField.get(), &fields, bIncludeOrExclude))
      continue;
    CPDF_FormField::Type type = pField->GetType();
    DWORD flags = pField->GetFieldFlags();
    if (type == CPDF_FormField::PushButton || type == CPDF_FormField::Sign || type == CPDF_FormField::Unknown)
      continue;
    // A required field without a value is left out, while an optional one is written even when
    // empty.
    if ((flags & FORMFIELD_NOEXPORT) || ((flags & FORMFIELD_REQUIRED) && IsEmptyValue(pField.get())))
      continue;
    CFX_WideString full = pField->GetFullName();
    if (full.IsEmpty())
      continue;
    // Walks down one node for each part of the name, adding those that are not there yet, so "a.b"
    // and "a.c" share the node "a".
    FdfNode* pNode = &root;
    for (const CFX_WideString& part : SplitName(full))
      pNode = pNode->Child(part);
    // A second field with the same full name replaces the value of the first, which is released
    // here.
    if (pNode->value)
      pNode->value->Release();
    pNode->value = FdfValue(pField.get());
  }
  auto* pFields = new CPDF_Array;
  for (auto& kid : root.kids)
    pFields->Add(MakeFdfField(*kid));
  pFDFDict->SetAt("Fields", pFields);
  return pFDF;
}

BOOL CPDF_InterForm::ImportFromFDF(const CFDF_Document* pFDF, BOOL bNotify) {
  CPDF_Dictionary* pFDFDict = pFDF ? pFDF->GetFDFDict() : nullptr;
  if (!pFDFDict)
    return FALSE;
  std::vector<std::pair<CFX_WideString, CPDF_Object*>> values;
  std::set<const CPDF_Dictionary*> visited;
  // The values are gathered into a flat list before any field is set. They still belong to the FDF
  // document.
  CollectFdfFields(pFDFDict->GetArray("Fields"), CFX_WideString(), 0, &visited, &values);

  LoadFieldTree();
  if (bNotify && m_pFormNotify && m_pFormNotify->BeforeFormImportData(this) < 0)
    return FALSE;
  for (const auto& [name, pValue] : values) {
    // The match is on the exact full name. Values for names the form does not have are passed over
    // without failing the import.
    CPDF_FormField* pField = GetFieldByFullName(name);
    if (!pField)
      continue;
    if (pField->GetType() == CPDF_FormField::ListBox && pValue->IsArray()) {
      std::vector<int> indices;
      CPDF_Array* pArray = pValue->AsArray();
      for (DWORD i = 0; i < pArray->GetCount(); ++i) {
        int index = pField->FindOption(pArray->GetUnicodeText(i));
        // Strings that match no option are dropped. If none matches, the selection is set to an
        // empty one.
        if (index >= 0)
          indices.push_back(index);
      }
      pField->SetSelection(indices, bNotify);
      continue;
    }
    // Names are read as UTF-8, which mirrors how FdfValue writes the value of a button.
    CFX_WideString text = pValue->IsName() ? CFX_WideString::FromUTF8(pValue->GetString().AsStringView())
                                           : pValue->GetUnicodeText();
    pField->SetValue(text, bNotify);
  }
  if (bNotify && m_pFormNotify)
    m_pFormNotify->AfterFormImportData(this);
  return TRUE;
}
