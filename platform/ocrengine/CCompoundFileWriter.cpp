#include "platform/ocrengine/CCompoundFileWriter.h"

#include <cstdint>
#include <vector>

namespace ocrengine {
namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kFreeSect = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFatSect = 0xFFFFFFFDu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;

void Put16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One 128-byte directory entry.
std::string DirectoryEntry(const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
  std::string entry;
  for (size_t i = 0; i < 32; ++i) Put16(&entry, i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
  Put16(&entry, name.empty() ? 0 : static_cast<uint32_t>((name.size() + 1) * 2));
  entry.push_back(static_cast<char>(type));
  entry.push_back(static_cast<char>(type == 0 ? 0 : 1));  // black
  Put32(&entry, kNoStream);                                // left sibling
  Put32(&entry, kNoStream);                                // right sibling
  Put32(&entry, child);
  entry.append(16, '\0');  // class id
  Put32(&entry, 0);        // state bits
  entry.append(16, '\0');  // creation and modification times
  Put32(&entry, start);
  Put32(&entry, size);
  Put32(&entry, 0);        // size, high part
  return entry;
}

}  // namespace

std::string CCompoundFileWriter::Build(const std::string& name, std::string stream) {
  if (name.empty() || name.size() > 31) return std::string();
  if (stream.size() < 4096) stream.resize(4096, '\0');
  const uint32_t streamSectors = static_cast<uint32_t>((stream.size() + kSectorSize - 1) / kSectorSize);
  // Sectors: the stream, one directory sector, then the sector table.
  uint32_t fatSectors = 1;
  while ((streamSectors + 1 + fatSectors) > fatSectors * (kSectorSize / 4)) ++fatSectors;
  if (fatSectors > 109) return std::string();
  const uint32_t directorySector = streamSectors;
  const uint32_t firstFatSector = streamSectors + 1;

  std::string out;
  // Header.
  const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  out.append(reinterpret_cast<const char*>(signature), sizeof signature);
  out.append(16, '\0');  // class id
  Put16(&out, 0x003E);   // minor version
  Put16(&out, 0x0003);   // major version
  Put16(&out, 0xFFFE);   // byte order
  Put16(&out, 9);        // sector shift
  Put16(&out, 6);        // mini sector shift
  out.append(6, '\0');
  Put32(&out, 0);        // directory sectors (always 0 in version 3)
  Put32(&out, fatSectors);
  Put32(&out, directorySector);
  Put32(&out, 0);        // transaction signature
  Put32(&out, 4096);     // mini stream cutoff
  Put32(&out, kEndOfChain);
  Put32(&out, 0);
  Put32(&out, kEndOfChain);
  Put32(&out, 0);
  for (uint32_t i = 0; i < 109; ++i) Put32(&out, i < fatSectors ? firstFatSector + i : kFreeSect);

  // The stream.
  const uint32_t streamSize = static_cast<uint32_t>(stream.size());
  stream.resize(static_cast<size_t>(streamSectors) * kSectorSize, '\0');
  out += stream;

  // The directory: root, the stream, two empty entries.
  std::string directory = DirectoryEntry("Root Entry", 5, 1, kEndOfChain, 0);
  directory += DirectoryEntry(name, 2, kNoStream, 0, streamSize);
  directory += DirectoryEntry("", 0, kNoStream, 0, 0);
  directory += DirectoryEntry("", 0, kNoStream, 0, 0);
  out += directory;

  // The sector table.
  std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * (kSectorSize / 4), kFreeSect);
  for (uint32_t i = 0; i < streamSectors; ++i) fat[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
  fat[directorySector] = kEndOfChain;
  for (uint32_t i = 0; i < fatSectors; ++i) fat[firstFatSector + i] = kFatSect;
  for (uint32_t entry : fat) Put32(&out, entry);
  return out;
}

}  // namespace ocrengine
