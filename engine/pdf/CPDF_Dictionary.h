#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_ValueSlot.h"

namespace engine::detail {
struct FreshObjects;
}

// A dictionary; keys keep the order in which they were first added.
class CPDF_Dictionary : public CPDF_Object {
 public:
  CPDF_Dictionary() : CPDF_Object(PDFOBJ_DICTIONARY) {}

  DWORD GetCount() const { return static_cast<DWORD>(m_Entries.size()); }
  // Walk in key order: pos = GetStartPos(); while (pos) GetNextElement(pos, key).
  FX_POSITION GetStartPos() const;
  CPDF_Object* GetNextElement(FX_POSITION& pos, CFX_ByteString& key) const;
  std::vector<CFX_ByteString> GetKeys() const;

  // Calls f(const CFX_ByteString& key, const CPDF_ValueSlot& value) for
  // each entry in key order, making no object of values held in a word
  // (see CPDF_ValueSlot::Visit).
  template <typename F>
  void ForEachEntry(F&& f) const {
    for (const auto& entry : m_Entries) f(entry.first, entry.second);
  }
  // The value under key as stored, making no object of it; null when missing.
  const CPDF_ValueSlot* GetSlot(std::string_view key) const {
    const int i = Find(key);
    return i < 0 ? nullptr : &m_Entries[static_cast<size_t>(i)].second;
  }
  // Sets a copy of a value held in a word (see CPDF_ValueSlot::CopyInline).
  void SetInlineCopy(std::string_view key, const CPDF_ValueSlot& slot);

  // The value as stored (a reference stays a reference); null when missing.
  // A number, boolean or name held in the dictionary's word becomes an
  // object now.
  CPDF_Object* GetElement(std::string_view key) const;
  // The value's type without making an object of it (PDFOBJ_INVALID when
  // missing).
  int GetElementType(std::string_view key) const;
  // The value with references followed.
  CPDF_Object* GetElementValue(std::string_view key) const;

  CFX_ByteString GetString(std::string_view key, const CFX_ByteString& def = CFX_ByteString()) const;
  CFX_WideString GetUnicodeText(std::string_view key) const;
  int GetInteger(std::string_view key, int def = 0) const;
  float GetNumber(std::string_view key, float def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const { return GetNumber(key, def); }
  BOOL GetBoolean(std::string_view key, BOOL def = FALSE) const;
  CPDF_Dictionary* GetDict(std::string_view key) const;
  CPDF_Array* GetArray(std::string_view key) const;
  CPDF_Stream* GetStream(std::string_view key) const;
  CFX_FloatRect GetRect(std::string_view key) const;   // zeros when missing
  CFX_Matrix GetMatrix(std::string_view key) const;    // identity when missing
  BOOL KeyExist(std::string_view key) const;

  // Takes ownership of pObj (null removes the key). An indirect object is
  // stored as a reference to it.
  void SetAt(std::string_view key, CPDF_Object* pObj);
  void SetAtName(std::string_view key, const CFX_ByteString& name);
  void SetAtString(std::string_view key, const CFX_ByteString& str);
  void SetAtString(std::string_view key, const CFX_WideString& text);
  void SetAtInteger(std::string_view key, int value);
  void SetAtNumber(std::string_view key, float value);
  void SetAtBoolean(std::string_view key, BOOL value);
  void SetAtRect(std::string_view key, const CFX_FloatRect& rect);
  void SetAtMatrix(std::string_view key, const CFX_Matrix& matrix);
  void SetAtReference(std::string_view key, CPDF_Document* pDoc, DWORD objnum);
  void AddReference(std::string_view key, CPDF_Document* pDoc, DWORD objnum) {
    SetAtReference(key, pDoc, objnum);
  }
  void RemoveAt(std::string_view key);
  // Renames a key, keeping its value and position; an existing newkey is replaced.
  void ReplaceKey(std::string_view oldkey, std::string_view newkey);

 private:
  // MakeIndirect moves a value out of its entry.
  friend class CPDF_Document;
  // Objects made from the backend's fill fresh dictionaries through these
  // (engine/pdf/fx_mupdf_objects.cpp): room for every entry at once, and a
  // value appended under a key the dictionary does not hold, with no
  // look-up and no edit noted (nobody else sees the dictionary yet).
  friend struct engine::detail::FreshObjects;
  void ReserveEntries(size_t count) { m_Entries.reserve(count); }
  void AppendFresh(CFX_ByteString key, CPDF_Object* pObj) { AppendFresh(std::move(key), CPDF_ValueSlot(pObj)); }
  void AppendFresh(CFX_ByteString key, CPDF_ValueSlot value);
  // Puts the value under key (replacing one there) and notes the edit.
  void SetSlot(std::string_view key, CPDF_ValueSlot value);
  int Find(std::string_view key) const;
  void Reindex();

  // Keys are found by walking the entries; dictionaries of many keys (a
  // font's widths, a large name tree node) also get an index, made once
  // they reach kIndexedFrom keys. An index for every dictionary cost more
  // memory than the entries themselves and slowed the small ones.
  static constexpr size_t kIndexedFrom = 16;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  using Index = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

  std::vector<std::pair<CFX_ByteString, CPDF_ValueSlot>> m_Entries;
  std::unique_ptr<Index> m_pIndex;
};
