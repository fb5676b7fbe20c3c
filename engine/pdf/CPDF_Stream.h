#pragma once

#include <memory>
#include <vector>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Object.h"

// A stream: a dictionary and data. Data of a stream read from a file stays
// in the file's document until it is replaced; SetData keeps new data here.
class CPDF_Stream : public CPDF_Object {
 public:
  // Takes ownership of pDict (null makes an empty dictionary).
  explicit CPDF_Stream(CPDF_Dictionary* pDict = nullptr);
  CPDF_Stream(const BYTE* pData, DWORD size, CPDF_Dictionary* pDict);

  CPDF_Dictionary* GetDict() const { return m_pDict.get(); }

  // Replaces the data. With bCompressed the bytes are already encoded with
  // the dictionary's filters, which stay; without it the bytes are plain and
  // Filter and DecodeParms are dropped. Length is set either way. bKeepBuf is
  // accepted for the engine's signature; the bytes are always copied.
  void SetData(const BYTE* pData, DWORD size, BOOL bCompressed = FALSE, BOOL bKeepBuf = FALSE);
  // Replaces the data with plain bytes and encodes them with Flate.
  BOOL SetDataFlate(const BYTE* pData, DWORD size);

  // The encoded bytes as stored (decrypted); FALSE when they cannot be read.
  BOOL GetRawData(std::vector<BYTE>* pOut) const;
  DWORD GetRawSize() const;
  // TRUE when the data are held here rather than in the file's document.
  BOOL HasMemoryData() const { return m_bMemoryData; }
  const std::vector<BYTE>& GetMemoryData() const { return m_Data; }
  // The file's document holding the data and their object number there
  // (null when the data are held here).
  CPDF_Document* GetBackendDocument() const { return m_bMemoryData ? nullptr : m_pBackendDoc; }
  DWORD GetBackendObjNum() const { return m_BackendObjNum; }
  // Increases whenever the data are replaced.
  DWORD GetDataVersion() const { return m_DataVersion; }

 private:
  friend class CPDF_Document;
  friend class CPDF_StreamAcc;
  std::unique_ptr<CPDF_Dictionary> m_pDict;
  std::vector<BYTE> m_Data;
  bool m_bMemoryData = true;
  DWORD m_DataVersion = 0;
  // Document whose backend holds the data (set for streams read from a file).
  CPDF_Document* m_pBackendDoc = nullptr;
  DWORD m_BackendObjNum = 0;
};
