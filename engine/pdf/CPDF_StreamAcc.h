#pragma once

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Stream;

// Reads a stream's data: decoded through its filters, or raw.
class CPDF_StreamAcc {
 public:
  CPDF_StreamAcc() = default;

  // bRawAccess keeps the bytes encoded. bImageAcc stops decoding before an
  // image filter (DCT, JPX, JBIG2, CCITT), whose name GetImageDecoder gives.
  // FALSE when the data cannot be read or decoded.
  BOOL LoadAllData(const CPDF_Stream* pStream, BOOL bRawAccess = FALSE, DWORD estimated_size = 0,
                   BOOL bImageAcc = FALSE);

  const CPDF_Stream* GetStream() const { return m_pStream; }
  CPDF_Dictionary* GetDict() const;
  const BYTE* GetData() const { return m_Data.data(); }
  DWORD GetSize() const { return static_cast<DWORD>(m_Data.size()); }
  const std::vector<BYTE>& GetDataVector() const { return m_Data; }
  const CFX_ByteString& GetImageDecoder() const { return m_ImageDecoder; }
  // Hands the data over; the accessor is empty afterwards.
  std::vector<BYTE> DetachData();

 private:
  const CPDF_Stream* m_pStream = nullptr;
  std::vector<BYTE> m_Data;
  CFX_ByteString m_ImageDecoder;
};
