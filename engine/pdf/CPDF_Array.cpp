/*
 * Reads and edits the elements of a PDF array. A number or a name may sit in the slot's own word
 * while other elements are held as objects, so the numeric getters try the word first and fall
 * back to WithValue, which follows references. Edits that store an object pass it through Adopt,
 * which decides whether the object or a reference to it goes in, then set its parent and call
 * NoteEdit. A getter given an index out of range returns null, zero or an empty value.
 */
#include "engine/pdf/CPDF_Array.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"

#include "engine/pdf/CPDF_Null.h"

namespace {

// An indirect object goes into a container as a reference to it.
CPDF_Object* Adopt(CPDF_Object* pObj) {
  // Null becomes a null object, so callers can set the parent of the result without a check.
  if (!pObj) return new CPDF_Null;
  // A nonzero object number marks an indirect object. The array then owns just the new reference,
  // not pObj.
  if (pObj->GetObjNum() != 0) return new CPDF_Reference(pObj->GetDocument(), pObj->GetObjNum());
  return pObj;
}

// The element's value (references followed) handed to f, or null.
template <typename F>
auto WithValue(const std::vector<CPDF_ValueSlot>& slots, DWORD index, F f) {
  // f must accept null, which it gets for an index past the end as well as for a slot without a
  // value.
  if (index >= slots.size()) return f(nullptr);
  return slots[index].Visit([&](const CPDF_Object* p) { return f(p ? p->GetDirect() : nullptr); });
}

}  // namespace

CPDF_Object* CPDF_Array::GetElement(DWORD index) const {
  return index < m_Objects.size() ? m_Objects[index].GetObject(this) : nullptr;
}

int CPDF_Array::GetElementType(DWORD index) const {
  return index < m_Objects.size() ? m_Objects[index].GetType() : PDFOBJ_INVALID;
}

CPDF_Object* CPDF_Array::GetElementValue(DWORD index) const {
  CPDF_Object* p = GetElement(index);
  return p ? p->GetDirect() : nullptr;
}

CFX_ByteString CPDF_Array::GetString(DWORD index) const {
  return WithValue(m_Objects, index, [](const CPDF_Object* p) { return p ? p->GetString() : CFX_ByteString(); });
}

CFX_WideString CPDF_Array::GetUnicodeText(DWORD index) const {
  return WithValue(m_Objects, index, [](const CPDF_Object* p) { return p ? p->GetUnicodeText() : CFX_WideString(); });
}

int CPDF_Array::GetInteger(DWORD index) const {
  if (index < m_Objects.size()) {
    // An integer in the word is clamped to the range of int without making an object. Other kinds
    // go through WithValue.
    const uintptr_t bits = m_Objects[index].GetBits();
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kInteger)
      return CPDF_Number::ClampToInt(CPDF_ValueSlot::IntegerOf(bits));
  }
  return WithValue(m_Objects, index, [](const CPDF_Object* p) { return p ? p->GetInteger() : 0; });
}

float CPDF_Array::GetNumber(DWORD index) const {
  if (index < m_Objects.size()) {
    const uintptr_t bits = m_Objects[index].GetBits();
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kReal) return CPDF_ValueSlot::RealOf(bits);
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kInteger)
      return static_cast<float>(CPDF_ValueSlot::IntegerOf(bits));
  }
  return WithValue(m_Objects, index, [](const CPDF_Object* p) { return p ? p->GetNumber() : 0.0f; });
}

CPDF_Dictionary* CPDF_Array::GetDict(DWORD index) const {
  // A dictionary can't sit in a word, so the held object is enough. GetElement would turn a number
  // into an object for nothing.
  CPDF_Object* p = index < m_Objects.size() ? m_Objects[index].GetHeldObject() : nullptr;
  p = p ? p->GetDirect() : nullptr;
  return p ? p->GetDict() : nullptr;
}

CPDF_Stream* CPDF_Array::GetStream(DWORD index) const {
  CPDF_Object* p = index < m_Objects.size() ? m_Objects[index].GetHeldObject() : nullptr;
  p = p ? p->GetDirect() : nullptr;
  return p ? p->AsStream() : nullptr;
}

CPDF_Array* CPDF_Array::GetArray(DWORD index) const {
  CPDF_Object* p = index < m_Objects.size() ? m_Objects[index].GetHeldObject() : nullptr;
  p = p ? p->GetDirect() : nullptr;
  return p ? p->AsArray() : nullptr;
}

CFX_FloatRect CPDF_Array::GetRect() const {
  CFX_FloatRect rect;
  if (m_Objects.size() != 4) return rect;
  rect = CFX_FloatRect(GetNumber(0), GetNumber(1), GetNumber(2), GetNumber(3));
  // Puts the corners in order, so [100 200 0 50] becomes left 0, bottom 50, right 100, top 200.
  rect.Normalize();
  return rect;
}

CFX_Matrix CPDF_Array::GetMatrix() const {
  if (m_Objects.size() != 6) return CFX_Matrix();
  return CFX_Matrix(GetNumber(0), GetNumber(1), GetNumber(2), GetNumber(3), GetNumber(4), GetNumber(5));
}

void CPDF_Array::Append(CPDF_ValueSlot slot) {
  // The parent is set before the move, as slot must not be read after it. A value in a word has no
  // object to carry a parent.
  if (CPDF_Object* p = slot.GetHeldObject()) p->m_pParent = this;
  m_Objects.push_back(std::move(slot));
  NoteEdit();
}

void CPDF_Array::Add(CPDF_Object* pObj) { Append(CPDF_ValueSlot(Adopt(pObj))); }

void CPDF_Array::AddInlineCopy(const CPDF_ValueSlot& slot) { Append(slot.CopyInline()); }

void CPDF_Array::InsertAt(DWORD index, CPDF_Object* pObj) {
  // An index at or past the end appends: inserting at 10 into three elements puts the new one at
  // index 3.
  if (index >= m_Objects.size()) {
    Add(pObj);
    return;
  }
  CPDF_Object* p = Adopt(pObj);
  p->m_pParent = this;
  m_Objects.insert(m_Objects.begin() + index, CPDF_ValueSlot(p));
  NoteEdit();
}

void CPDF_Array::SetAt(DWORD index, CPDF_Object* pObj) {
  if (index >= m_Objects.size()) {
    // No slot takes the object here, so a direct one is deleted, since the caller has given it up.
    // An indirect one is left alone, as the array would only have referred to it.
    if (pObj && pObj->GetObjNum() == 0) delete pObj;
    return;
  }
  // Assigning the slot destroys what it held, so storing the same object again would leave a
  // dangling pointer.
  if (pObj && m_Objects[index].GetHeldObject() == pObj) return;
  CPDF_Object* p = Adopt(pObj);
  p->m_pParent = this;
  m_Objects[index] = CPDF_ValueSlot(p);
  NoteEdit();
}

void CPDF_Array::AddInteger(int value) { Append(CPDF_ValueSlot::Integer(value)); }
void CPDF_Array::AddNumber(float value) { Append(CPDF_ValueSlot::Real(value)); }
void CPDF_Array::AddString(const CFX_ByteString& str) { Add(new CPDF_String(str)); }
void CPDF_Array::AddName(const CFX_ByteString& name) { Append(CPDF_ValueSlot::Name(name)); }
void CPDF_Array::AddReference(CPDF_Document* pDoc, DWORD objnum) { Add(new CPDF_Reference(pDoc, objnum)); }

void CPDF_Array::RemoveAt(DWORD index, DWORD count) {
  // Removing nothing returns before NoteEdit, so no edit is noted.
  if (index >= m_Objects.size() || count == 0) return;
  DWORD end = index + count > m_Objects.size() ? static_cast<DWORD>(m_Objects.size()) : index + count;
  m_Objects.erase(m_Objects.begin() + index, m_Objects.begin() + end);
  NoteEdit();
}
