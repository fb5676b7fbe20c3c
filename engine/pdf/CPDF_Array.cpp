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
std::unique_ptr<CPDF_Object> Adopt(CPDF_Object* pObj) {
  if (!pObj) return std::make_unique<CPDF_Null>();
  if (pObj->GetObjNum() != 0) return std::make_unique<CPDF_Reference>(pObj->GetDocument(), pObj->GetObjNum());
  return std::unique_ptr<CPDF_Object>(pObj);
}

}  // namespace

CPDF_Object* CPDF_Array::GetElement(DWORD index) const {
  return index < m_Objects.size() ? m_Objects[index].get() : nullptr;
}

CPDF_Object* CPDF_Array::GetElementValue(DWORD index) const {
  CPDF_Object* p = GetElement(index);
  return p ? p->GetDirect() : nullptr;
}

CFX_ByteString CPDF_Array::GetString(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->GetString() : CFX_ByteString();
}

CFX_WideString CPDF_Array::GetUnicodeText(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->GetUnicodeText() : CFX_WideString();
}

int CPDF_Array::GetInteger(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->GetInteger() : 0;
}

float CPDF_Array::GetNumber(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->GetNumber() : 0;
}

CPDF_Dictionary* CPDF_Array::GetDict(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->GetDict() : nullptr;
}

CPDF_Stream* CPDF_Array::GetStream(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->AsStream() : nullptr;
}

CPDF_Array* CPDF_Array::GetArray(DWORD index) const {
  CPDF_Object* p = GetElementValue(index);
  return p ? p->AsArray() : nullptr;
}

CFX_FloatRect CPDF_Array::GetRect() const {
  CFX_FloatRect rect;
  if (m_Objects.size() != 4) return rect;
  rect = CFX_FloatRect(GetNumber(0), GetNumber(1), GetNumber(2), GetNumber(3));
  rect.Normalize();
  return rect;
}

CFX_Matrix CPDF_Array::GetMatrix() const {
  if (m_Objects.size() != 6) return CFX_Matrix();
  return CFX_Matrix(GetNumber(0), GetNumber(1), GetNumber(2), GetNumber(3), GetNumber(4), GetNumber(5));
}

void CPDF_Array::Add(CPDF_Object* pObj) {
  m_Objects.push_back(Adopt(pObj));
  m_Objects.back()->m_pParent = this;
  NoteEdit();
}

void CPDF_Array::InsertAt(DWORD index, CPDF_Object* pObj) {
  if (index >= m_Objects.size()) {
    Add(pObj);
    return;
  }
  auto it = m_Objects.insert(m_Objects.begin() + index, Adopt(pObj));
  (*it)->m_pParent = this;
  NoteEdit();
}

void CPDF_Array::SetAt(DWORD index, CPDF_Object* pObj) {
  if (index >= m_Objects.size()) {
    if (pObj && pObj->GetObjNum() == 0) delete pObj;
    return;
  }
  m_Objects[index] = Adopt(pObj);
  m_Objects[index]->m_pParent = this;
  NoteEdit();
}

void CPDF_Array::AddInteger(int value) { Add(new CPDF_Number(value)); }
void CPDF_Array::AddNumber(float value) { Add(new CPDF_Number(value)); }
void CPDF_Array::AddString(const CFX_ByteString& str) { Add(new CPDF_String(str)); }
void CPDF_Array::AddName(const CFX_ByteString& name) { Add(new CPDF_Name(name)); }
void CPDF_Array::AddReference(CPDF_Document* pDoc, DWORD objnum) { Add(new CPDF_Reference(pDoc, objnum)); }

void CPDF_Array::RemoveAt(DWORD index, DWORD count) {
  if (index >= m_Objects.size() || count == 0) return;
  DWORD end = index + count > m_Objects.size() ? static_cast<DWORD>(m_Objects.size()) : index + count;
  m_Objects.erase(m_Objects.begin() + index, m_Objects.begin() + end);
  NoteEdit();
}
