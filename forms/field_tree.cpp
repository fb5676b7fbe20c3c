/*
 * Moves a field to another place in the form's tree in two phases. The first only reads: it splits
 * the name, looks for another owner of it and walks the nodes that exist, so a refusal there
 * leaves the tree as it was. The second unlinks the field, prunes the ancestors this empties,
 * finds or makes the nodes of the new path and links the field below the last. Kids and Parent
 * change together, since the tree is walked both ways.
 */
#include "forms/field_tree.h"

#include <string>
#include <vector>

#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

// Bounds the climbs along Parent, which would not end in a document whose parents form a loop.
constexpr int kMaxTreeDepth = 32;

// The field's type, its own or inherited.
CFX_ByteString FieldTypeOf(CPDF_Dictionary* pField) {
  CPDF_Dictionary* node = pField;
  for (int depth = 0; node && depth < kMaxTreeDepth; ++depth, node = node->GetDict("Parent"))
    if (node->KeyExist("FT")) return node->GetString("FT");
  return CFX_ByteString();
}

// The node of the partial name below `kids`, made when missing. Null when
// a widget of its own has that name.
CPDF_Dictionary* FindOrMakeNode(CPDF_Document* pdf, CPDF_Array* kids, CPDF_Dictionary* parent,
                                const CFX_WideString& partial, const CFX_ByteString& type) {
  for (DWORD i = 0; kids && i < kids->GetCount(); ++i) {
    CPDF_Dictionary* node = kids->GetDict(i);
    if (!node || node->GetUnicodeText("T") != partial) continue;
    return node->GetString("Subtype") == "Widget" ? nullptr : node;
  }
  auto* node = new CPDF_Dictionary;
  node->SetAtString("T", partial);
  if (!type.IsEmpty()) node->SetAtName("FT", type);
  node->SetAt("Kids", new CPDF_Array);
  if (parent) node->SetAtReference("Parent", pdf, parent->GetObjNum());
  // The node must become indirect before it is linked, as the reference needs its object number.
  const DWORD objnum = pdf->AddIndirectObject(node);
  kids->AddReference(pdf, objnum);
  return node;
}

}  // namespace

bool MoveFieldToFullName(CPDF_Document* pdf, CPDF_InterForm* form, CPDF_Dictionary* pField,
                         const CFX_WideString& fullName) {
  CPDF_Dictionary* acroForm = pdf && pdf->GetRoot() ? pdf->GetRoot()->GetDict("AcroForm") : nullptr;
  CPDF_Array* fields = acroForm ? acroForm->GetArray("Fields") : nullptr;
  if (!pField || !fields || !form || fullName.IsEmpty() || !pField->GetObjNum()) return false;
  // Partial names never hold a dot: the full name's parts become nodes.
  std::vector<CFX_WideString> parts;
  const std::u16string text = fullName.c_str();
  for (size_t from = 0;;) {
    // "a.b" gives "a" and "b"; "a..b", ".a" and "a." give an empty part and are refused.
    const size_t dot = text.find(u'.', from);
    parts.emplace_back(text.substr(from, dot == std::u16string::npos ? std::u16string::npos : dot - from).c_str());
    if (parts.back().IsEmpty()) return false;
    if (dot == std::u16string::npos) break;
    from = dot + 1;
  }
  // The field may already have this name; it is then unlinked and linked again at the end of its
  // list.
  if (CPDF_FormField* taken = form->GetFieldByFullName(fullName))
    if (taken->GetFieldDict() != pField) return false;
  // No other widget may stand where a node of the name would be.
  CPDF_Array* path = fields;
  for (size_t i = 0; path && i + 1 < parts.size(); ++i) {
    CPDF_Dictionary* found = nullptr;
    for (DWORD k = 0; k < path->GetCount() && !found; ++k) {
      CPDF_Dictionary* node = path->GetDict(k);
      // The field itself is skipped because it will have left by then: moving "a" to "a.b" makes a
      // new node "a" and puts the field below it.
      if (node && node != pField && node->GetUnicodeText("T") == parts[i]) found = node;
    }
    if (!found) break;
    if (found->GetString("Subtype") == "Widget" || !found->GetArray("Kids")) return false;
    path = found->GetArray("Kids");
  }
  // Read while Parent still points to the old place, or an inherited type would be lost.
  const CFX_ByteString type = FieldTypeOf(pField);
  // The field keeps its type where it no longer inherits it.
  if (!type.IsEmpty() && !pField->KeyExist("FT")) pField->SetAtName("FT", type);
  // Out of the old place; empty nodes above it go too.
  CPDF_Dictionary* parent = pField->GetDict("Parent");
  if (!(parent && RemoveFieldRef(parent->GetArray("Kids"), pField))) RemoveFieldRef(fields, pField);
  // Climbs until a node still has kids: when "a.b.c" is the only field, moving it to "d" removes
  // "b" and then "a".
  for (int depth = 0; parent && depth < kMaxTreeDepth; ++depth) {
    CPDF_Array* kids = parent->GetArray("Kids");
    if (kids && kids->GetCount() > 0) break;
    CPDF_Dictionary* above = parent->GetDict("Parent");
    if (!(above && RemoveFieldRef(above->GetArray("Kids"), parent))) RemoveFieldRef(fields, parent);
    parent = above;
  }
  CPDF_Array* kids = fields;
  CPDF_Dictionary* node = nullptr;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    CPDF_Dictionary* next = FindOrMakeNode(pdf, kids, node, parts[i], type);
    if (!next) break;
    node = next;
    kids = node->GetArray("Kids");
  }
  pField->SetAtString("T", parts.back());
  // For a name of one part the loop made no node: the field becomes a root and must lose its old
  // Parent.
  if (node)
    pField->SetAtReference("Parent", pdf, node->GetObjNum());
  else
    pField->RemoveAt("Parent");
  kids->AddReference(pdf, pField->GetObjNum());
  return true;
}

bool RemoveFieldRef(CPDF_Array* array, const CPDF_Dictionary* dict) {
  if (!array || !dict) return false;
  for (DWORD i = array->GetCount(); i-- > 0;) {
    const CPDF_Object* item = array->GetElement(i);
    const CPDF_Object* target = item ? item->GetDirect() : nullptr;
    if (target == dict || (dict->GetObjNum() && target && target->GetObjNum() == dict->GetObjNum())) {
      array->RemoveAt(i);
      return true;
    }
  }
  return false;
}
