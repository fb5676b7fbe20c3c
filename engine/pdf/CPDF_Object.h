#pragma once

// The engine's PDF object model: booleans, numbers, strings, names, arrays,
// dictionaries, streams, null and references. A container owns its children;
// indirect objects (object number > 0) are owned by their document; a
// standalone object is freed with Release().

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// Object type codes.
#define PDFOBJ_INVALID 0
#define PDFOBJ_BOOLEAN 1
#define PDFOBJ_NUMBER 2
#define PDFOBJ_STRING 3
#define PDFOBJ_NAME 4
#define PDFOBJ_ARRAY 5
#define PDFOBJ_DICTIONARY 6
#define PDFOBJ_STREAM 7
#define PDFOBJ_NULL 8
#define PDFOBJ_REFERENCE 9

class CPDF_Array;
class CPDF_Boolean;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Name;
class CPDF_Null;
class CPDF_Number;
class CPDF_Reference;
class CPDF_Stream;
class CPDF_String;

// Maps object numbers of a source document to those of a target document
// while objects are copied between them.
using CPDF_ObjNumMap = std::map<DWORD, DWORD>;

class CPDF_Object {
 public:
  virtual ~CPDF_Object() = default;
  CPDF_Object(const CPDF_Object&) = delete;
  CPDF_Object& operator=(const CPDF_Object&) = delete;

  int GetType() const { return m_Type; }
  DWORD GetObjNum() const { return m_ObjNum; }
  DWORD GetGenNum() const { return m_GenNum; }
  // The document an indirect object belongs to (null for direct objects).
  CPDF_Document* GetDocument() const { return m_pDocument; }
  // The document told of this object's edits: that of the indirect object
  // holding it (itself when indirect); null when none is.
  CPDF_Document* GetHolderDocument() const;

  BOOL IsBoolean() const { return m_Type == PDFOBJ_BOOLEAN; }
  BOOL IsNumber() const { return m_Type == PDFOBJ_NUMBER; }
  BOOL IsString() const { return m_Type == PDFOBJ_STRING; }
  BOOL IsName() const { return m_Type == PDFOBJ_NAME; }
  BOOL IsArray() const { return m_Type == PDFOBJ_ARRAY; }
  BOOL IsDictionary() const { return m_Type == PDFOBJ_DICTIONARY; }
  BOOL IsStream() const { return m_Type == PDFOBJ_STREAM; }
  BOOL IsNull() const { return m_Type == PDFOBJ_NULL; }
  BOOL IsReference() const { return m_Type == PDFOBJ_REFERENCE; }

  CPDF_Boolean* AsBoolean();
  CPDF_Number* AsNumber();
  CPDF_String* AsString();
  CPDF_Name* AsName();
  CPDF_Array* AsArray();
  CPDF_Dictionary* AsDictionary();
  CPDF_Stream* AsStream();
  CPDF_Reference* AsReference();
  const CPDF_Array* AsArray() const;
  const CPDF_Dictionary* AsDictionary() const;
  const CPDF_Stream* AsStream() const;
  const CPDF_Reference* AsReference() const;

  // The object itself, or for a reference the object it refers to (chains of
  // references are followed); null when the target cannot be had.
  CPDF_Object* GetDirect() const;
  int GetDirectType() const;

  // Deep copy. References stay references unless bDirect, which replaces them
  // by copies of their targets (a reference cycle is cut with a null).
  CPDF_Object* Clone(BOOL bDirect = FALSE) const;
  // Deep copy into pDest: every indirect object this one reaches is copied
  // into pDest once (pMap records source -> target numbers and is reused
  // across calls, so shared objects stay shared and cycles end).
  CPDF_Object* CloneToDocument(CPDF_Document* pDest, CPDF_ObjNumMap* pMap) const;

  // Value readers with the engine's defaults for other types.
  CFX_ByteString GetString() const;       // strings, names, numbers as text
  CFX_WideString GetUnicodeText() const;  // strings as PDF text, names as bytes
  float GetNumber() const;
  float GetFloat() const { return GetNumber(); }
  int GetInteger() const;
  CPDF_Dictionary* GetDict() const;  // a dictionary, or a stream's dictionary
  CPDF_Array* GetArray() const;

  // Same type and value: dictionaries key by key, arrays element by element,
  // references by object number, streams by dictionary and decoded data.
  BOOL IsIdentical(const CPDF_Object* pOther) const;

  // Frees a standalone object; indirect objects belong to their document and
  // are left alone (delete them through the document).
  void Release();
  void Destroy() { Release(); }

 protected:
  explicit CPDF_Object(int type) : m_Type(static_cast<uint8_t>(type)) {}
  // Tells the document of the indirect object this one belongs to (through
  // its containers) that it changed; objects outside any document tell
  // nobody. Every setter calls it.
  void NoteEdit() const;

  friend class CPDF_Document;
  friend class CPDF_Dictionary;
  friend class CPDF_Array;
  friend class CPDF_Stream;
  friend class CPDF_ValueSlot;
  // Laid out in 32 bytes with the table pointer: a page of tens of
  // thousands of annotations holds about a million objects.
  DWORD m_ObjNum = 0;
  // Generations fit 16 bits, as the file format and the backend keep them.
  uint16_t m_GenNum = 0;
  uint8_t m_Type;
  // A byte of the object's own kind (a number's integer flag).
  uint8_t m_KindFlag = 0;
  CPDF_Document* m_pDocument = nullptr;
  // The dictionary, array or stream that owns this object (null for
  // indirect and standalone objects).
  CPDF_Object* m_pParent = nullptr;
};

// Deleter for std::unique_ptr<CPDF_Object> holders of standalone objects.
struct CPDF_ObjectDeleter {
  void operator()(CPDF_Object* p) const { delete p; }
};
