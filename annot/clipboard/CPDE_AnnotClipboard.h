#pragma once

// Writes an annotation dictionary, with everything it reaches, as a tree of
// XML elements (a record) and builds the objects back into a document from
// such a record. Copy and paste of annotations put these records on the
// clipboard. Records are outside input when read: a large stream's data
// file is read only when this process wrote it (see ReadStreamFile).

#include <set>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Stream;
class CReader_Annot;
class CXML_Element;

class CPDE_AnnotClipboard {
 public:
  // Streams above this many bytes go to a temporary file.
  static constexpr size_t kInlineStreamLimit = 102400;

  explicit CPDE_AnnotClipboard(CPDF_Document* pDoc) : m_pDoc(pDoc) {}
  virtual ~CPDE_AnnotClipboard() = default;

  virtual int WriteAnnot(CPDF_Dictionary* pAnnotDict, CXML_Element* pElement);
  virtual int ReadAnnot(CXML_Element* pRecord, CPDF_Dictionary* pAnnotDict);
  virtual int IsCopiedKey(const CFX_ByteString& key);
  virtual int IsRestoredKey(const CFX_ByteString& key);
  virtual int WriteArray(const CFX_ByteString& key, CPDF_Array* pArray, CXML_Element* pElement);
  virtual int ReadArray(const CFX_ByteString& key, CXML_Element* pElement, CPDF_Array* pArray);
  virtual int WriteDictionary(const CFX_ByteString& key, CPDF_Dictionary* pDict, CXML_Element* pElement);
  virtual int ReadDictionary(const CFX_ByteString& key, CXML_Element* pElement, CPDF_Dictionary* pDict);
  virtual int WriteObject(const CFX_ByteString& key, CPDF_Object* pObject, CXML_Element* pParent);
  virtual int ReadObject(const CFX_ByteString& key, CXML_Element* pElement);
  virtual int WriteStream(const CFX_ByteString& key, CPDF_Stream* pStream, CXML_Element* pElement);
  virtual int ReadStream(const CFX_ByteString& key, CXML_Element* pElement, CPDF_Stream* pStream);
  virtual int WriteStreamToTempFile(const CFX_ByteString& key, CPDF_Stream* pStream, CXML_Element* pElement);
  virtual void EncodeString(CFX_ByteString& key);
  virtual void DecodeString(CFX_ByteString& key);

  CPDF_Document* GetDocument() const { return m_pDoc; }

 private:
  // Fills an element from a value of the dictionary/array rules.
  int FillValue(const CFX_ByteString& key, CPDF_Object* pValue, CXML_Element* pElement);
  CPDF_Object* MakeObject(const CFX_ByteString& key, CXML_Element* pElement, int& nType);

  CPDF_Document* m_pDoc;
  std::set<unsigned long> m_Written;
};

int WriteAnnotRecord(CReader_Annot* pAnnot, CPDE_AnnotClipboard* pSerializer, CXML_Element* pElement);
int ReadAnnotRecord(CXML_Element* pRecord, CPDE_AnnotClipboard* pSerializer, CReader_Annot* pAnnot);
void GetRecordSubtype(CFX_ByteString& subtype, CXML_Element* pRecord);
void GetRecordKind(CFX_ByteString& kind, CXML_Element* pRecord);
// Zero when "Rect" is missing or its numbers are not finite.
void GetRecordRect(CFX_FloatRect& rect, CXML_Element* pRecord);

namespace annot {

// Base64 of the standard alphabet with "=" filler; decoding skips CR, LF and
// blanks and gives empty data for malformed text.
CFX_ByteString Base64Encode(const unsigned char* data, size_t size);
bool Base64Decode(const CFX_ByteString& text, std::vector<unsigned char>& out);

// The data file of a large stream: written by this process with mkstemp
// (0600) in its own 0700 folder "Quillon" of the temporary folder, and
// removed at exit. ReadStreamFile gives the bytes only for a path this
// process wrote, that is still a regular file (no symbolic link) of exactly
// `size` bytes; anything else gives false.
bool WriteStreamFile(const std::vector<unsigned char>& data, CFX_ByteString& path);
bool ReadStreamFile(const CFX_ByteString& path, size_t size, std::vector<unsigned char>& out);

}  // namespace annot
