// The object writer of the job: numbered objects written straight to the
// output file with their byte offsets, then the cross-reference table and the
// trailer.

#include <cstdio>

#include "platform/ddi/driver_system.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"

void CFXC_JobContext::WriteBytes(const std::string& bytes) {
  // Offsets are 32-bit: a file that would pass 2^31 bytes fails instead of
  // ending with a broken cross-reference table.
  if (m_nOffset + bytes.size() > FXC_MAX_FILE_SIZE) {
    m_File.SetFailed("the file would grow past 2 GiB");
  } else {
    m_File.Write(bytes.data(), bytes.size());
  }
  m_nOffset += bytes.size();
}

void CFXC_JobContext::RecordOffset(int objnum) {
  if (objnum <= 0) return;
  if (m_Offsets.size() < static_cast<size_t>(objnum)) m_Offsets.resize(objnum, 0);
  m_Offsets[objnum - 1] = static_cast<uint32_t>(m_nOffset);
}

void CFXC_JobContext::WriteObject(int objnum, CFXC_Object* object) {
  RecordOffset(objnum);
  std::string buffer = std::to_string(objnum);
  buffer += " 0 obj\n";
  SerializeObject(buffer, object);
  buffer += "endobj\n";
  WriteBytes(buffer);
}

void CFXC_JobContext::WriteCrossReference(int catalogNum, int infoNum, BOOL bPDFA1B) {
  const uint64_t tableOffset = m_nOffset;
  const int last = m_nObjectCount;
  std::string table = "xref\n0 ";
  table += std::to_string(last + 1);
  table += "\n0000000000 65535 f\r\n";
  char entry[32];
  for (int n = 1; n <= last; ++n) {
    const uint32_t offset = static_cast<size_t>(n) <= m_Offsets.size() ? m_Offsets[n - 1] : 0;
    if (offset != 0)
      std::snprintf(entry, sizeof(entry), "%010d 00000 n\r\n", static_cast<int>(offset));
    else
      std::snprintf(entry, sizeof(entry), "%010d 00000 f\r\n", 0);
    table += entry;
  }
  WriteBytes(table);

  // The identifier: with PDF/A-1b only, from a fresh UUID's 32 digits.
  std::string id;
  if (bPDFA1B) {
    platform::ddi::UUID uuid;
    if (platform::ddi::UuidCreate(&uuid) == platform::ddi::RPC_S_OK) {
      unsigned char* text = nullptr;
      if (platform::ddi::UuidToStringA(&uuid, &text) == platform::ddi::RPC_S_OK && text) {
        for (const unsigned char* p = text; *p; ++p) {
          if (*p != '-') id.push_back(static_cast<char>(*p));
        }
        platform::ddi::RpcStringFreeA(&text);
      }
    }
  }
  std::string trailer = "trailer\n<</Size " + std::to_string(last + 1) + " /Root " +
                        std::to_string(catalogNum) + " 0 R /Info " + std::to_string(infoNum) +
                        " 0 R";
  if (!id.empty()) trailer += " /ID [<" + id + "><" + id + ">]";
  trailer += ">>\nstartxref\n" + std::to_string(static_cast<int64_t>(tableOffset)) + "\n%%EOF";
  WriteBytes(trailer);
}
