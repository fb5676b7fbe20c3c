#pragma once

// Builds a ZIP archive in memory: the container of the office and e-book
// formats. Entries keep the order they are added in; times are fixed, so the
// same content gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace ocrengine {

class CZipWriter {
 public:
  // Adds a file; `compress` deflates it, otherwise it is stored as it is
  // (EPUB needs its "mimetype" entry stored). False when deflating fails.
  bool AddFile(const std::string& name, const std::string& data, bool compress = true);
  // The archive: the entries, the central directory and its end record.
  std::string Finish();

 private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
    uint16_t method = 0;
  };
  std::vector<Entry> m_Entries;
  std::string m_Out;
};

}  // namespace ocrengine
