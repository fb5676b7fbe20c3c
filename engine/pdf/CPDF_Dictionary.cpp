/*
 * Keeps a dictionary as a vector of key and slot pairs in insertion order, so walks follow the
 * order in which keys were added. Lookups go through Find, which scans short dictionaries and uses
 * a key-to-position index once there are kIndexedFrom entries. A slot carries either a small value
 * packed in a word or a held object, and the typed getters try the packed form first or go
 * straight to the held object. Setters meet in SetSlot, which sets the parent link, updates the
 * index and notes the edit. Code that shifts entries must rebuild the index before the next
 * lookup.
 */
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/pdf_shared_names.h"

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"

namespace {

// An object with a nonzero number is indirect, so the entry gets a new reference to it instead of
// the object itself: object 12 is stored as a reference to 12. Number 0 means a direct object,
// which is stored as it is.
CPDF_Object* Adopt(CPDF_Object* pObj) {
  if (pObj->GetObjNum() != 0) return new CPDF_Reference(pObj->GetDocument(), pObj->GetObjNum());
  return pObj;
}

// The value's value (references followed) handed to f, or null.
template <typename F>
auto WithValue(const CPDF_ValueSlot* slot, F f) {
  // f sees null both for a missing key and for a value that resolves to nothing, so callers handle
  // the two cases in one place.
  if (!slot) return f(nullptr);
  return slot->Visit([&](const CPDF_Object* p) { return f(p ? p->GetDirect() : nullptr); });
}

}  // namespace

// A position is the entry's index plus one cast to a pointer, which leaves null free to mean the
// end.
FX_POSITION CPDF_Dictionary::GetStartPos() const {
  return m_Entries.empty() ? nullptr : reinterpret_cast<FX_POSITION>(static_cast<uintptr_t>(1));
}

// With three entries pos runs 1, 2, 3, null. It is an index, so removing an entry already returned
// moves the next one down and the walk skips it. When pos is null or out of range, key is left
// untouched.
CPDF_Object* CPDF_Dictionary::GetNextElement(FX_POSITION& pos, CFX_ByteString& key) const {
  size_t index = reinterpret_cast<uintptr_t>(pos);
  if (index == 0 || index > m_Entries.size()) {
    pos = nullptr;
    return nullptr;
  }
  const auto& entry = m_Entries[index - 1];
  key = entry.first;
  pos = index < m_Entries.size() ? reinterpret_cast<FX_POSITION>(static_cast<uintptr_t>(index + 1)) : nullptr;
  return entry.second.GetObject(this);
}

std::vector<CFX_ByteString> CPDF_Dictionary::GetKeys() const {
  std::vector<CFX_ByteString> keys;
  keys.reserve(m_Entries.size());
  for (const auto& entry : m_Entries) keys.push_back(entry.first);
  return keys;
}

int CPDF_Dictionary::Find(std::string_view key) const {
  if (m_pIndex) {
    auto it = m_pIndex->find(key);
    return it == m_pIndex->end() ? -1 : it->second;
  }
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].first.AsStringView() == key) return static_cast<int>(i);
  }
  return -1;
}

// Rebuilds the index from scratch, because an erase shifts the position of later entries. Below
// kIndexedFrom the index is dropped and Find goes back to scanning.
void CPDF_Dictionary::Reindex() {
  if (m_Entries.size() < kIndexedFrom) {
    m_pIndex.reset();
    return;
  }
  if (!m_pIndex) m_pIndex = std::make_unique<Index>();
  m_pIndex->clear();
  for (size_t i = 0; i < m_Entries.size(); ++i) (*m_pIndex)[m_Entries[i].first.ToStdString()] = static_cast<int>(i);
}

// Returns the entry as stored, so a reference comes back as a reference; GetElementValue follows
// it.
CPDF_Object* CPDF_Dictionary::GetElement(std::string_view key) const {
  int i = Find(key);
  return i < 0 ? nullptr : m_Entries[i].second.GetObject(this);
}

int CPDF_Dictionary::GetElementType(std::string_view key) const {
  int i = Find(key);
  return i < 0 ? PDFOBJ_INVALID : m_Entries[i].second.GetType();
}

CPDF_Object* CPDF_Dictionary::GetElementValue(std::string_view key) const {
  CPDF_Object* p = GetElement(key);
  return p ? p->GetDirect() : nullptr;
}

// def is used only when there is no value. A value of another type answers with its own GetString,
// unlike the numeric getters, which fall back to def.
CFX_ByteString CPDF_Dictionary::GetString(std::string_view key, const CFX_ByteString& def) const {
  const int i = Find(key);
  if (i >= 0) {
    const uintptr_t bits = m_Entries[i].second.GetBits();
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kName) return CPDF_ValueSlot::NameOf(bits);
  }
  return WithValue(i < 0 ? nullptr : &m_Entries[i].second,
                   [&](const CPDF_Object* p) { return p ? p->GetString() : def; });
}

CFX_WideString CPDF_Dictionary::GetUnicodeText(std::string_view key) const {
  const int i = Find(key);
  return WithValue(i < 0 ? nullptr : &m_Entries[i].second,
                   [](const CPDF_Object* p) { return p ? p->GetUnicodeText() : CFX_WideString(); });
}

int CPDF_Dictionary::GetInteger(std::string_view key, int def) const {
  const int i = Find(key);
  if (i >= 0) {
    const uintptr_t bits = m_Entries[i].second.GetBits();
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kInteger)
      return CPDF_Number::ClampToInt(CPDF_ValueSlot::IntegerOf(bits));
  }
  return WithValue(i < 0 ? nullptr : &m_Entries[i].second,
                   [&](const CPDF_Object* p) { return p && p->IsNumber() ? p->GetInteger() : def; });
}

float CPDF_Dictionary::GetNumber(std::string_view key, float def) const {
  const int i = Find(key);
  if (i >= 0) {
    const uintptr_t bits = m_Entries[i].second.GetBits();
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kReal) return CPDF_ValueSlot::RealOf(bits);
    // An integer beyond float precision is rounded here: 16777217 comes back as 16777216.
    if ((bits & CPDF_ValueSlot::kKindMask) == CPDF_ValueSlot::kInteger)
      return static_cast<float>(CPDF_ValueSlot::IntegerOf(bits));
  }
  return WithValue(i < 0 ? nullptr : &m_Entries[i].second,
                   [&](const CPDF_Object* p) { return p && p->IsNumber() ? p->GetNumber() : def; });
}

// A number does not count as a boolean, so an entry holding 1 yields def.
BOOL CPDF_Dictionary::GetBoolean(std::string_view key, BOOL def) const {
  const int i = Find(key);
  return WithValue(i < 0 ? nullptr : &m_Entries[i].second, [&](const CPDF_Object* p) -> BOOL {
    return p && p->IsBoolean() ? static_cast<const CPDF_Boolean*>(p)->GetValue() : def;
  });
}

// Dictionaries, arrays and streams are never held in a word.
CPDF_Dictionary* CPDF_Dictionary::GetDict(std::string_view key) const {
  const int i = Find(key);
  CPDF_Object* p = i < 0 ? nullptr : m_Entries[i].second.GetHeldObject();
  p = p ? p->GetDirect() : nullptr;
  return p ? p->GetDict() : nullptr;
}

CPDF_Array* CPDF_Dictionary::GetArray(std::string_view key) const {
  const int i = Find(key);
  CPDF_Object* p = i < 0 ? nullptr : m_Entries[i].second.GetHeldObject();
  p = p ? p->GetDirect() : nullptr;
  return p ? p->AsArray() : nullptr;
}

CPDF_Stream* CPDF_Dictionary::GetStream(std::string_view key) const {
  const int i = Find(key);
  CPDF_Object* p = i < 0 ? nullptr : m_Entries[i].second.GetHeldObject();
  p = p ? p->GetDirect() : nullptr;
  return p ? p->AsStream() : nullptr;
}

CFX_FloatRect CPDF_Dictionary::GetRect(std::string_view key) const {
  CPDF_Array* a = GetArray(key);
  return a ? a->GetRect() : CFX_FloatRect();
}

CFX_Matrix CPDF_Dictionary::GetMatrix(std::string_view key) const {
  CPDF_Array* a = GetArray(key);
  return a ? a->GetMatrix() : CFX_Matrix();
}

// Tests only for the entry, so a key whose reference resolves to nothing still exists.
BOOL CPDF_Dictionary::KeyExist(std::string_view key) const { return Find(key) >= 0; }

void CPDF_Dictionary::SetAt(std::string_view key, CPDF_Object* pObj) {
  if (!pObj) {
    RemoveAt(key);
    return;
  }
  int i = Find(key);
  // Without this return, two slots would hold the same object while one replaces the other. An
  // indirect object never matches here, since its entry holds the reference made by Adopt.
  if (i >= 0 && m_Entries[i].second.GetHeldObject() == pObj) return;
  SetSlot(key, CPDF_ValueSlot(Adopt(pObj)));
}

// An existing key keeps its place in the order; a new one goes to the end.
void CPDF_Dictionary::SetSlot(std::string_view key, CPDF_ValueSlot value) {
  // Must come before the slot is moved from. For an indirect object it is the reference that gets
  // this parent, not the target.
  if (CPDF_Object* p = value.GetHeldObject()) p->m_pParent = this;
  int i = Find(key);
  if (i >= 0) {
    m_Entries[i].second = std::move(value);
  } else {
    m_Entries.emplace_back(PDF_SharedName(key), std::move(value));
    // Appending shifts no position, so one insertion keeps an existing index right; a full build
    // is needed only on reaching kIndexedFrom.
    if (m_pIndex)
      (*m_pIndex)[std::string(key)] = static_cast<int>(m_Entries.size() - 1);
    else if (m_Entries.size() >= kIndexedFrom)
      Reindex();
  }
  NoteEdit();
}

void CPDF_Dictionary::SetInlineCopy(std::string_view key, const CPDF_ValueSlot& slot) {
  SetSlot(key, slot.CopyInline());
}

// Skips the lookup, so the key must not be present yet, or it would end up in two entries. It also
// does not call NoteEdit, unlike SetSlot.
void CPDF_Dictionary::AppendFresh(CFX_ByteString key, CPDF_ValueSlot value) {
  if (CPDF_Object* p = value.GetHeldObject()) p->m_pParent = this;
  m_Entries.emplace_back(std::move(key), std::move(value));
  // The key is read back from the stored entry because the parameter has been moved from.
  if (m_pIndex)
    (*m_pIndex)[m_Entries.back().first.ToStdString()] = static_cast<int>(m_Entries.size() - 1);
  else if (m_Entries.size() >= kIndexedFrom)
    Reindex();
}

void CPDF_Dictionary::SetAtName(std::string_view key, const CFX_ByteString& name) {
  SetSlot(key, CPDF_ValueSlot::Name(name));
}
void CPDF_Dictionary::SetAtString(std::string_view key, const CFX_ByteString& str) { SetAt(key, new CPDF_String(str)); }
void CPDF_Dictionary::SetAtString(std::string_view key, const CFX_WideString& text) { SetAt(key, new CPDF_String(text)); }
void CPDF_Dictionary::SetAtInteger(std::string_view key, int value) { SetSlot(key, CPDF_ValueSlot::Integer(value)); }
void CPDF_Dictionary::SetAtNumber(std::string_view key, float value) { SetSlot(key, CPDF_ValueSlot::Real(value)); }
void CPDF_Dictionary::SetAtBoolean(std::string_view key, BOOL value) {
  SetSlot(key, CPDF_ValueSlot::Boolean(value != 0));
}

// Element order is left, bottom, right, top: a 612 by 792 page at the origin becomes [0 0 612
// 792].
void CPDF_Dictionary::SetAtRect(std::string_view key, const CFX_FloatRect& rect) {
  auto* a = new CPDF_Array;
  a->AddNumber(rect.left);
  a->AddNumber(rect.bottom);
  a->AddNumber(rect.right);
  a->AddNumber(rect.top);
  SetAt(key, a);
}

void CPDF_Dictionary::SetAtMatrix(std::string_view key, const CFX_Matrix& m) {
  auto* a = new CPDF_Array;
  a->AddNumber(m.a);
  a->AddNumber(m.b);
  a->AddNumber(m.c);
  a->AddNumber(m.d);
  a->AddNumber(m.e);
  a->AddNumber(m.f);
  SetAt(key, a);
}

void CPDF_Dictionary::SetAtReference(std::string_view key, CPDF_Document* pDoc, DWORD objnum) {
  SetAt(key, new CPDF_Reference(pDoc, objnum));
}

void CPDF_Dictionary::RemoveAt(std::string_view key) {
  int i = Find(key);
  if (i < 0) return;
  m_Entries.erase(m_Entries.begin() + i);
  Reindex();
  NoteEdit();
}

// The renamed entry keeps its value, and an entry already under newkey is dropped so that keys
// stay unique. With A, B, C, renaming C to A leaves B and then A with C's value. If oldkey is
// absent, newkey is not touched.
void CPDF_Dictionary::ReplaceKey(std::string_view oldkey, std::string_view newkey) {
  int i = Find(oldkey);
  if (i < 0 || oldkey == newkey) return;
  // Looked up before the rename; afterwards a scan for newkey could find the renamed entry itself.
  int j = Find(newkey);
  m_Entries[i].first = PDF_SharedName(newkey);
  if (j >= 0) m_Entries.erase(m_Entries.begin() + j);
  Reindex();
  NoteEdit();
}
