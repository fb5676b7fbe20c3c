#pragma once

// The driver's own PDF object model: a handful of object kinds that the
// writers build, serialise straight into the output file and destroy. Each
// container owns what it holds. The kinds form one small family and live
// together here.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// Type codes.
constexpr int FXC_OBJ_LITERAL = 1;
constexpr int FXC_OBJ_NUMBER = 2;
constexpr int FXC_OBJ_TEXT = 3;
constexpr int FXC_OBJ_STREAM = 4;
constexpr int FXC_OBJ_DICTIONARY = 5;
constexpr int FXC_OBJ_ARRAY = 6;
constexpr int FXC_OBJ_REFERENCE = 9;

class CFXC_Object {
 public:
  virtual ~CFXC_Object() = default;
  int GetType() const { return m_nType; }

 protected:
  explicit CFXC_Object(int type) : m_nType(type) {}

 private:
  int m_nType;
};

// Bytes written as they are: names ("/Page"), keywords, and arrays or
// dictionaries given as text.
class CFXC_Literal : public CFXC_Object {
 public:
  explicit CFXC_Literal(const CFX_ByteString& text) : CFXC_Object(FXC_OBJ_LITERAL), m_Text(text) {}
  CFX_ByteString m_Text;
};

class CFXC_Number : public CFXC_Object {
 public:
  explicit CFXC_Number(double value) : CFXC_Object(FXC_OBJ_NUMBER), m_Value(value) {}
  double m_Value;
};

// A UTF-16 text, written as a string with a byte-order mark.
class CFXC_Text : public CFXC_Object {
 public:
  explicit CFXC_Text(const CFX_WideString& text) : CFXC_Object(FXC_OBJ_TEXT), m_Text(text) {}
  CFX_WideString m_Text;
};

// Keys compare as bytes, the shorter first on a tie.
struct FXC_KeyLess {
  bool operator()(const CFX_ByteString& a, const CFX_ByteString& b) const {
    return a.AsStringView() < b.AsStringView();
  }
};

class CFXC_Dictionary : public CFXC_Object {
 public:
  CFXC_Dictionary() : CFXC_Object(FXC_OBJ_DICTIONARY) {}
  // Setting a key that exists replaces its value.
  void SetAt(const CFX_ByteString& key, std::unique_ptr<CFXC_Object> value);
  CFXC_Object* GetAt(const CFX_ByteString& key) const;
  void RemoveAll() { m_Entries.clear(); }
  // Entries in ascending byte order of their keys.
  const std::map<CFX_ByteString, std::unique_ptr<CFXC_Object>, FXC_KeyLess>& GetEntries() const {
    return m_Entries;
  }

 private:
  std::map<CFX_ByteString, std::unique_ptr<CFXC_Object>, FXC_KeyLess> m_Entries;
};

// A stream: its dictionary and its data bytes.
class CFXC_Stream : public CFXC_Object {
 public:
  CFXC_Stream() : CFXC_Object(FXC_OBJ_STREAM) {}
  CFXC_Dictionary m_Dict;
  std::string m_Data;
};

class CFXC_Array : public CFXC_Object {
 public:
  CFXC_Array() : CFXC_Object(FXC_OBJ_ARRAY) {}
  // A null element is kept and written as nothing.
  void Add(std::unique_ptr<CFXC_Object> element) { m_Elements.push_back(std::move(element)); }
  std::vector<std::unique_ptr<CFXC_Object>> m_Elements;
};

class CFXC_Reference : public CFXC_Object {
 public:
  explicit CFXC_Reference(int objnum) : CFXC_Object(FXC_OBJ_REFERENCE), m_nObjNum(objnum) {}
  int m_nObjNum;
};

// The dictionary setters; each makes the value object and stores it.
void SetLiteral(CFXC_Dictionary* dict, const CFX_ByteString& key, const CFX_ByteString& text);
void SetNumber(CFXC_Dictionary* dict, const CFX_ByteString& key, double value);
void SetReference(CFXC_Dictionary* dict, const CFX_ByteString& key, int objnum);
void SetText(CFXC_Dictionary* dict, const CFX_ByteString& key, const CFX_WideString& text);
// Destroys every value; the dictionary is empty for its next use.
void ClearDictionary(CFXC_Dictionary* dict);

// Appends the object's serial form (a stream first gets its /Length).
void SerializeObject(std::string& out, CFXC_Object* object);
