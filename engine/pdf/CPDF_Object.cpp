/*
 * Implements what the PDF object types share: reporting edits, deep copies, comparison, and
 * reading a value without knowing its type first. Copying and comparing recurse through containers
 * and carry a depth, so damaged nesting ends at kMaxDepth instead of exhausting the stack. Values
 * a container keeps inline are copied slot to slot, and only held objects recurse. The value
 * readers resolve a reference through GetDirect and fall back to a default when the type does not
 * fit.
 */
#include "engine/pdf/CPDF_Object.h"

#include <set>
#include <vector>

#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_String.h"

// Climbs to the outermost container, since only that one can carry an object number. Setting a
// number in an array inside dictionary 12 therefore reports 12. A tree still being built has no
// numbered root and reports nothing.
void CPDF_Object::NoteEdit() const {
  const CPDF_Object* p = this;
  while (p->m_pParent) p = p->m_pParent;
  if (p->m_pDocument && p->m_ObjNum) p->m_pDocument->NoteObjectEdit(p->m_ObjNum);
}

CPDF_Document* CPDF_Object::GetHolderDocument() const {
  const CPDF_Object* p = this;
  while (p->m_pParent) p = p->m_pParent;
  // The number is tested as well as the pointer, so a root without a number gives null whatever
  // its document field holds.
  return p->m_ObjNum ? p->m_pDocument : nullptr;
}

namespace {

// Deeper nesting than this is treated as damaged input.
constexpr int kMaxDepth = 512;

CPDF_Object* CloneImpl(const CPDF_Object* src, BOOL bDirect, std::set<DWORD>* visiting, int depth);

// Handles only the three container types; CloneImpl sends no others here. The new container owns
// every copy added to it.
CPDF_Object* CloneChildren(const CPDF_Object* src, BOOL bDirect, std::set<DWORD>* visiting, int depth) {
  switch (src->GetType()) {
    case PDFOBJ_ARRAY: {
      auto* out = new CPDF_Array;
      src->AsArray()->ForEachSlot([&](const CPDF_ValueSlot& slot) {
        if (slot.IsInline())
          out->AddInlineCopy(slot);
        else
          out->Add(CloneImpl(slot.GetHeldObject(), bDirect, visiting, depth + 1));
      });
      return out;
    }
    case PDFOBJ_DICTIONARY: {
      auto* out = new CPDF_Dictionary;
      src->AsDictionary()->ForEachEntry([&](const CFX_ByteString& key, const CPDF_ValueSlot& slot) {
        if (slot.IsInline())
          out->SetInlineCopy(key.AsStringView(), slot);
        else
          out->SetAt(key.AsStringView(), CloneImpl(slot.GetHeldObject(), bDirect, visiting, depth + 1));
      });
      return out;
    }
    case PDFOBJ_STREAM: {
      const CPDF_Stream* s = src->AsStream();
      auto* dict = static_cast<CPDF_Dictionary*>(CloneImpl(s->GetDict(), bDirect, visiting, depth + 1));
      auto* out = new CPDF_Stream(dict);
      std::vector<BYTE> raw;
      // The bytes are copied still encoded, so the Filter entry cloned with the dictionary goes on
      // describing them.
      s->GetRawData(&raw);
      out->SetData(raw.data(), static_cast<DWORD>(raw.size()), TRUE);
      return out;
    }
    default:
      return nullptr;
  }
}

CPDF_Object* CloneImpl(const CPDF_Object* src, BOOL bDirect, std::set<DWORD>* visiting, int depth) {
  // Gives a null object rather than a null pointer, so containers have something to store. Depth
  // starts at 0: level 512 is still copied, level 513 becomes null.
  if (!src || depth > kMaxDepth) return new CPDF_Null;
  switch (src->GetType()) {
    case PDFOBJ_BOOLEAN:
      return new CPDF_Boolean(static_cast<const CPDF_Boolean*>(src)->GetValue());
    case PDFOBJ_NUMBER: {
      auto* n = static_cast<const CPDF_Number*>(src);
      // Integers go through the 64-bit getter because a float would round them: 16777217 would
      // become 16777216.
      return n->IsInteger() ? new CPDF_Number(n->GetInteger64()) : new CPDF_Number(n->GetNumber());
    }
    case PDFOBJ_STRING: {
      auto* s = static_cast<const CPDF_String*>(src);
      return new CPDF_String(s->GetString(), s->IsHex());
    }
    case PDFOBJ_NAME:
      return new CPDF_Name(static_cast<const CPDF_Name*>(src)->GetString());
    case PDFOBJ_REFERENCE: {
      auto* r = src->AsReference();
      if (!bDirect) return new CPDF_Reference(r->GetObjList(), r->GetRefObjNum());
      DWORD num = r->GetRefObjNum();
      CPDF_Object* target = r->GetTarget();
      // The set holds the targets being expanded on the current path, not all those seen. Two
      // neighbouring references to object 5 each get a full copy, while a reference to 5 met
      // inside the copy of 5 becomes null. That is why the number is erased again below.
      if (!target || visiting->count(num)) return new CPDF_Null;
      visiting->insert(num);
      CPDF_Object* out = CloneImpl(target, bDirect, visiting, depth + 1);
      visiting->erase(num);
      return out;
    }
    case PDFOBJ_ARRAY:
    case PDFOBJ_DICTIONARY:
    case PDFOBJ_STREAM:
      return CloneChildren(src, bDirect, visiting, depth);
    default:
      return new CPDF_Null;
  }
}

// Copies direct values in place and turns each reference into one to an object of pDest. The keys
// of pMap are source numbers, so one map must not serve two source documents. It must not be null
// here; CloneToDocument sees to that.
CPDF_Object* CloneToDocImpl(const CPDF_Object* src, CPDF_Document* pDest, CPDF_ObjNumMap* pMap, int depth) {
  if (!src || depth > kMaxDepth) return new CPDF_Null;
  if (src->IsReference()) {
    auto* r = src->AsReference();
    DWORD num = r->GetRefObjNum();
    auto it = pMap->find(num);
    if (it != pMap->end()) return new CPDF_Reference(pDest, it->second);
    CPDF_Object* target = r->GetTarget();
    // Tested before a number is reserved, so a missing target leaves neither an unused object in
    // pDest nor a map entry.
    if (!target) return new CPDF_Null;
    // Reserve the target number first so that cycles find it in the map.
    DWORD newnum = pDest->AddIndirectObject(new CPDF_Null);
    (*pMap)[num] = newnum;
    CPDF_Object* copy = CloneToDocImpl(target, pDest, pMap, depth + 1);
    // The copy takes over the reserved number, so references made during the recursion stay right.
    // If source 3 and 7 refer to each other and 3 was given 20, the copy of 7 already points at
    // 20.
    pDest->ReplaceIndirectObject(newnum, copy);
    return new CPDF_Reference(pDest, newnum);
  }
  if (src->IsArray()) {
    auto* out = new CPDF_Array;
    src->AsArray()->ForEachSlot([&](const CPDF_ValueSlot& slot) {
      if (slot.IsInline())
        out->AddInlineCopy(slot);
      else
        out->Add(CloneToDocImpl(slot.GetHeldObject(), pDest, pMap, depth + 1));
    });
    return out;
  }
  if (src->IsDictionary() || src->IsStream()) {
    // For a stream this is its own dictionary, so both types share the entry loop and a stream
    // only adds its data afterwards.
    const CPDF_Dictionary* d = src->GetDict();
    auto* dict = new CPDF_Dictionary;
    d->ForEachEntry([&](const CFX_ByteString& key, const CPDF_ValueSlot& slot) {
      if (slot.IsInline())
        dict->SetInlineCopy(key.AsStringView(), slot);
      else
        dict->SetAt(key.AsStringView(), CloneToDocImpl(slot.GetHeldObject(), pDest, pMap, depth + 1));
    });
    if (src->IsDictionary()) return dict;
    auto* out = new CPDF_Stream(dict);
    std::vector<BYTE> raw;
    src->AsStream()->GetRawData(&raw);
    out->SetData(raw.data(), static_cast<DWORD>(raw.size()), TRUE);
    return out;
  }
  // The types left have neither children nor references, so nothing in them depends on the target
  // document.
  return src->Clone();
}

BOOL IdenticalImpl(const CPDF_Object* a, const CPDF_Object* b, int depth);

// Two values of arrays or dictionaries, either of them perhaps held in a
// word.
BOOL IdenticalValues(const CPDF_ValueSlot& a, const CPDF_ValueSlot& b, int depth) {
  // Visit presents either kind of slot as an object, so an inline value can equal a separately
  // held one.
  return a.Visit([&](const CPDF_Object* x) {
    return b.Visit([&](const CPDF_Object* y) { return IdenticalImpl(x, y, depth); });
  });
}

BOOL IdenticalImpl(const CPDF_Object* a, const CPDF_Object* b, int depth) {
  if (a == b) return TRUE;
  // Unlike cloning, which puts in a null, nesting that is too deep counts as different.
  if (!a || !b || depth > kMaxDepth) return FALSE;
  // References are not resolved first, so a reference differs from a direct copy of its target.
  if (a->GetType() != b->GetType()) return FALSE;
  switch (a->GetType()) {
    case PDFOBJ_BOOLEAN:
      return static_cast<const CPDF_Boolean*>(a)->GetValue() == static_cast<const CPDF_Boolean*>(b)->GetValue();
    case PDFOBJ_NUMBER: {
      auto* x = static_cast<const CPDF_Number*>(a);
      auto* y = static_cast<const CPDF_Number*>(b);
      // Two integers compare in all 64 bits. A mixed pair compares as floats, so integer 1 equals
      // real 1.0.
      if (x->IsInteger() && y->IsInteger()) return x->GetInteger64() == y->GetInteger64();
      return x->GetNumber() == y->GetNumber();
    }
    case PDFOBJ_STRING:
    case PDFOBJ_NAME:
      // The hex flag of a string is not compared, only its bytes.
      return a->GetString() == b->GetString();
    case PDFOBJ_NULL:
      return TRUE;
    case PDFOBJ_REFERENCE:
      // Targets are not visited, so reference cycles cannot trap the comparison.
      return a->AsReference()->GetRefObjNum() == b->AsReference()->GetRefObjNum();
    case PDFOBJ_ARRAY: {
      const CPDF_Array* x = a->AsArray();
      const CPDF_Array* y = b->AsArray();
      // Equal counts also keep the index into theirs within range below.
      if (x->GetCount() != y->GetCount()) return FALSE;
      std::vector<const CPDF_ValueSlot*> theirs;
      theirs.reserve(y->GetCount());
      y->ForEachSlot([&](const CPDF_ValueSlot& slot) { theirs.push_back(&slot); });
      BOOL same = TRUE;
      size_t i = 0;
      x->ForEachSlot([&](const CPDF_ValueSlot& slot) {
        // The walk cannot be left early, so after the first difference the remaining slots are
        // passed over without comparing.
        if (same) same = IdenticalValues(slot, *theirs[i], depth + 1);
        ++i;
      });
      return same;
    }
    case PDFOBJ_DICTIONARY: {
      const CPDF_Dictionary* x = a->AsDictionary();
      const CPDF_Dictionary* y = b->AsDictionary();
      if (x->GetCount() != y->GetCount()) return FALSE;
      BOOL same = TRUE;
      x->ForEachEntry([&](const CFX_ByteString& key, const CPDF_ValueSlot& slot) {
        if (!same) return;
        // Looked up by key, so entry order does not matter. With equal counts, finding every key
        // of x in y means that y has no others.
        const CPDF_ValueSlot* other = y->GetSlot(key.AsStringView());
        same = other && IdenticalValues(slot, *other, depth + 1);
      });
      return same;
    }
    case PDFOBJ_STREAM: {
      // Streams with different Filter entries differ here, even if their data would decode to the
      // same bytes.
      if (!IdenticalImpl(a->GetDict(), b->GetDict(), depth + 1)) return FALSE;
      // Decoded up to any image filter; data that cannot be decoded compare raw.
      CPDF_StreamAcc x, y;
      if (x.LoadAllData(a->AsStream(), FALSE, 0, TRUE) && y.LoadAllData(b->AsStream(), FALSE, 0, TRUE))
        return x.GetDataVector() == y.GetDataVector();
      std::vector<BYTE> rawA, rawB;
      return a->AsStream()->GetRawData(&rawA) && b->AsStream()->GetRawData(&rawB) && rawA == rawB;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// These casts go by the type code and give null for another type. They do not follow references;
// call GetDirect first where one may occur.
CPDF_Boolean* CPDF_Object::AsBoolean() { return IsBoolean() ? static_cast<CPDF_Boolean*>(this) : nullptr; }
CPDF_Number* CPDF_Object::AsNumber() { return IsNumber() ? static_cast<CPDF_Number*>(this) : nullptr; }
CPDF_String* CPDF_Object::AsString() { return IsString() ? static_cast<CPDF_String*>(this) : nullptr; }
CPDF_Name* CPDF_Object::AsName() { return IsName() ? static_cast<CPDF_Name*>(this) : nullptr; }
CPDF_Array* CPDF_Object::AsArray() { return IsArray() ? static_cast<CPDF_Array*>(this) : nullptr; }
CPDF_Dictionary* CPDF_Object::AsDictionary() { return IsDictionary() ? static_cast<CPDF_Dictionary*>(this) : nullptr; }
CPDF_Stream* CPDF_Object::AsStream() { return IsStream() ? static_cast<CPDF_Stream*>(this) : nullptr; }
CPDF_Reference* CPDF_Object::AsReference() { return IsReference() ? static_cast<CPDF_Reference*>(this) : nullptr; }
const CPDF_Array* CPDF_Object::AsArray() const { return IsArray() ? static_cast<const CPDF_Array*>(this) : nullptr; }
const CPDF_Dictionary* CPDF_Object::AsDictionary() const {
  return IsDictionary() ? static_cast<const CPDF_Dictionary*>(this) : nullptr;
}
const CPDF_Stream* CPDF_Object::AsStream() const { return IsStream() ? static_cast<const CPDF_Stream*>(this) : nullptr; }
const CPDF_Reference* CPDF_Object::AsReference() const {
  return IsReference() ? static_cast<const CPDF_Reference*>(this) : nullptr;
}

CPDF_Object* CPDF_Object::GetDirect() const {
  const CPDF_Object* p = this;
  for (int hops = 0; p && p->IsReference(); ++hops) {
    // A chain of 33 references still resolves; a 34th gives null.
    if (hops > 32) return nullptr;  // a loop of references
    p = p->AsReference()->GetTarget();
  }
  return const_cast<CPDF_Object*>(p);
}

int CPDF_Object::GetDirectType() const {
  CPDF_Object* p = GetDirect();
  return p ? p->GetType() : PDFOBJ_INVALID;
}

CPDF_Object* CPDF_Object::Clone(BOOL bDirect) const {
  std::set<DWORD> visiting;
  // The object's own number counts as being expanded from the start, so with bDirect a reference
  // back to it becomes null at once.
  if (m_ObjNum) visiting.insert(m_ObjNum);
  return CloneImpl(this, bDirect, &visiting, 0);
}

CPDF_Object* CPDF_Object::CloneToDocument(CPDF_Document* pDest, CPDF_ObjNumMap* pMap) const {
  CPDF_ObjNumMap local;
  // Without a caller's map, sharing is kept within this call only: a second call copies the same
  // targets again.
  if (!pMap) pMap = &local;
  return CloneToDocImpl(this, pDest, pMap, 0);
}

CFX_ByteString CPDF_Object::GetString() const {
  switch (m_Type) {
    case PDFOBJ_BOOLEAN:
      return static_cast<const CPDF_Boolean*>(this)->GetValue() ? "true" : "false";
    case PDFOBJ_NUMBER:
      return static_cast<const CPDF_Number*>(this)->GetText();
    case PDFOBJ_STRING:
      return static_cast<const CPDF_String*>(this)->GetString();
    case PDFOBJ_NAME:
      return static_cast<const CPDF_Name*>(this)->GetString();
    case PDFOBJ_REFERENCE: {
      // GetDirect never returns a reference, so this recurses once at most. The other readers rely
      // on the same.
      CPDF_Object* p = GetDirect();
      return p && p != this ? p->GetString() : CFX_ByteString();
    }
    default:
      return CFX_ByteString();
  }
}

CFX_WideString CPDF_Object::GetUnicodeText() const {
  switch (m_Type) {
    case PDFOBJ_STRING:
    case PDFOBJ_NAME:
      return PDF_DecodeText(GetString().AsStringView());
    case PDFOBJ_REFERENCE: {
      CPDF_Object* p = GetDirect();
      return p && p != this ? p->GetUnicodeText() : CFX_WideString();
    }
    // Numbers and booleans give empty text here, although GetString spells them out.
    default:
      return CFX_WideString();
  }
}

float CPDF_Object::GetNumber() const {
  if (m_Type == PDFOBJ_NUMBER) return static_cast<const CPDF_Number*>(this)->GetNumber();
  if (m_Type == PDFOBJ_REFERENCE) {
    CPDF_Object* p = GetDirect();
    return p && p != this ? p->GetNumber() : 0;
  }
  // Booleans read as 0 here, while GetInteger gives their value.
  return 0;
}

int CPDF_Object::GetInteger() const {
  // Reals are cut toward zero and large values clamped: 2.9 gives 2, and 9999999999 gives
  // 2147483647.
  if (m_Type == PDFOBJ_NUMBER) return static_cast<const CPDF_Number*>(this)->GetInteger();
  if (m_Type == PDFOBJ_BOOLEAN) return static_cast<const CPDF_Boolean*>(this)->GetValue();
  if (m_Type == PDFOBJ_REFERENCE) {
    CPDF_Object* p = GetDirect();
    return p && p != this ? p->GetInteger() : 0;
  }
  return 0;
}

// The result still belongs to this object or its stream; callers must not free it.
CPDF_Dictionary* CPDF_Object::GetDict() const {
  if (m_Type == PDFOBJ_DICTIONARY) return const_cast<CPDF_Dictionary*>(static_cast<const CPDF_Dictionary*>(this));
  if (m_Type == PDFOBJ_STREAM) return static_cast<const CPDF_Stream*>(this)->GetDict();
  if (m_Type == PDFOBJ_REFERENCE) {
    CPDF_Object* p = GetDirect();
    return p && p != this ? p->GetDict() : nullptr;
  }
  return nullptr;
}

CPDF_Array* CPDF_Object::GetArray() const {
  if (m_Type == PDFOBJ_ARRAY) return const_cast<CPDF_Array*>(static_cast<const CPDF_Array*>(this));
  if (m_Type == PDFOBJ_REFERENCE) {
    CPDF_Object* p = GetDirect();
    return p && p != this ? p->GetArray() : nullptr;
  }
  return nullptr;
}

BOOL CPDF_Object::IsIdentical(const CPDF_Object* pOther) const { return IdenticalImpl(this, pOther, 0); }

void CPDF_Object::Release() {
  // A child inside a container has no number either, so Release is only for objects that no
  // container owns.
  if (m_ObjNum == 0) delete this;
}
