#pragma once

// What happened to a file after one signature: the signed revision is read
// again from the signed bytes, every object that the later revisions'
// cross-reference sections define is compared with its signed version, and
// each difference is judged against the signature's modification
// permission (1 no changes, 2 form filling and signing, 3 also
// annotations). Results: 0 nothing after the signed bytes (or later
// sections that define and free no object), 2 permitted
// later changes (or only new objects and the document information), 3 a
// change the permission does not allow (or a later section that cannot be
// read), 4 the signed revision cannot be read.

#include <map>
#include <memory>

#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class CPDF_Parser;

class CSG_DMDetector {
 public:
  // The parser of the file as saved (its document's objects are the
  // current ones).
  explicit CSG_DMDetector(const CPDF_Parser* pParser) : m_pParser(pParser) {}
  virtual ~CSG_DMDetector();

  // The signature value with the end of its signed bytes (the end of a
  // revision, checked by the caller).
  int Detect(const CPDF_Dictionary& value, FX_FILESIZE signedEnd);
  int GetPermissionLevel() const { return m_Level; }

  // Object comparison: rectangles and matrices within 0.0001, streams by
  // dictionary and decoded data, everything else identical.
  static bool SameObject(const CPDF_Object* pSigned, const CPDF_Object* pCurrent);

 private:
  bool Permitted(DWORD num, const CPDF_Object* pCurrent, const CPDF_Object* pSigned);

  const CPDF_Parser* m_pParser;
  std::unique_ptr<CPDF_Parser> m_pSigned;
  int m_Level = 3;
};

// 1 when a signed revision of the file is followed by an unsafe update
// (the engine's revision analysis); 0 without a parser.
int HasUnsafeSignature(const CPDF_Parser* pParser);
// The same for a rebuilt revision held in memory, read with the parser's
// password and callback: 1 or 0, -1 when it cannot be read.
int CheckRevisionUnsafe(const CPDF_Parser* pParser, const BYTE* pData, size_t size);
