#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_ValueSlot.h"

namespace engine::detail {
struct FreshObjects;
}

class CPDF_Array : public CPDF_Object {
 public:
  CPDF_Array() : CPDF_Object(PDFOBJ_ARRAY) {}

  DWORD GetCount() const { return static_cast<DWORD>(m_Objects.size()); }
  // The element as stored (a reference stays a reference); null out of range.
  // A number, boolean or name held in the array's word becomes an object now.
  CPDF_Object* GetElement(DWORD index) const;
  // The element's type without making an object of it (PDFOBJ_INVALID out
  // of range).
  int GetElementType(DWORD index) const;
  // Calls f(const CPDF_ValueSlot&) for each element in order, making no
  // object of those held in a word (see CPDF_ValueSlot::Visit).
  template <typename F>
  void ForEachSlot(F&& f) const {
    for (const CPDF_ValueSlot& slot : m_Objects) f(slot);
  }
  // Appends a copy of a value held in a word (see CPDF_ValueSlot::CopyInline).
  void AddInlineCopy(const CPDF_ValueSlot& slot);
  // The element with references followed.
  CPDF_Object* GetElementValue(DWORD index) const;

  CFX_ByteString GetString(DWORD index) const;
  CFX_WideString GetUnicodeText(DWORD index) const;
  int GetInteger(DWORD index) const;
  float GetNumber(DWORD index) const;
  float GetFloat(DWORD index) const { return GetNumber(index); }
  CPDF_Dictionary* GetDict(DWORD index) const;
  CPDF_Stream* GetStream(DWORD index) const;
  CPDF_Array* GetArray(DWORD index) const;
  // Four numbers as a rectangle (normalised); zeros when not four numbers.
  CFX_FloatRect GetRect() const;
  // Six numbers as a matrix; identity when not six numbers.
  CFX_Matrix GetMatrix() const;

  // Takes ownership of pObj. An indirect object is added as a reference.
  void Add(CPDF_Object* pObj);
  void InsertAt(DWORD index, CPDF_Object* pObj);
  void SetAt(DWORD index, CPDF_Object* pObj);
  void AddInteger(int value);
  void AddNumber(float value);
  void AddString(const CFX_ByteString& str);
  void AddName(const CFX_ByteString& name);
  void AddReference(CPDF_Document* pDoc, DWORD objnum);
  void RemoveAt(DWORD index, DWORD count = 1);

 private:
  // Objects made from the backend's fill fresh arrays through these
  // (engine/pdf/fx_mupdf_objects.cpp), with no edit noted.
  friend struct engine::detail::FreshObjects;
  void ReserveElements(size_t count) { m_Objects.reserve(count); }
  void AppendFresh(CPDF_Object* pObj) {
    pObj->m_pParent = this;
    m_Objects.emplace_back(pObj);
  }
  void AppendFresh(CPDF_ValueSlot slot) {
    if (CPDF_Object* p = slot.GetHeldObject()) p->m_pParent = this;
    m_Objects.push_back(std::move(slot));
  }
  void Append(CPDF_ValueSlot slot);

  std::vector<CPDF_ValueSlot> m_Objects;
};
