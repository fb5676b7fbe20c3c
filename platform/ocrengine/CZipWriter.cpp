/*
 * Builds a ZIP archive in one growing string. AddFile appends a local header, the name and the
 * body, and remembers an Entry; Finish writes the central directory from those entries, adds the
 * end record and hands the string over. Recorded offsets are positions in that string, so bytes
 * already written must not move.
 */
#include "platform/ocrengine/CZipWriter.h"

#include <zlib.h>

namespace ocrengine {
namespace {

// Writes the low byte first whatever the machine's byte order: 0x0800 goes out as 00 08. Bits
// above the lowest 16 are dropped.
void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// 1980-01-01 00:00:00 in DOS form.
constexpr uint16_t kDosTime = 0;
// Years since 1980 from bit 9, the month from bit 5, the day below: 0, 1 and 1 give 33.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

bool Deflate(const std::string& data, std::string* out) {
  z_stream stream{};
  // Negative window bits make zlib emit raw deflate data without its own header and checksum,
  // which is what a ZIP entry holds.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // Room for the worst case lets a single Z_FINISH call complete; the string is cut to the real
  // length afterwards.
  out->resize(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out->data());
  stream.avail_out = static_cast<uInt>(out->size());
  const int result = deflate(&stream, Z_FINISH);
  out->resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

}  // namespace

bool CZipWriter::AddFile(const std::string& name, const std::string& data, bool compress) {
  // Sizes stay within the plain (not ZIP64) format.
  if (data.size() >= 0xFFFFFFF0u || m_Out.size() >= 0xFFFFFFF0u - data.size()) return false;
  Entry entry;
  entry.name = name;
  entry.size = static_cast<uint32_t>(data.size());
  entry.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  // Taken before the header is appended, since the directory must point at the header and not at
  // the body.
  entry.offset = static_cast<uint32_t>(m_Out.size());
  std::string deflated;
  const std::string* body = &data;
  if (compress) {
    // Nothing has been appended yet, so a failure here leaves the archive as it was.
    if (!Deflate(data, &deflated)) return false;
    body = &deflated;
    entry.method = 8;
  }
  entry.compressedSize = static_cast<uint32_t>(body->size());
  Put32(&m_Out, 0x04034b50);
  Put16(&m_Out, 20);
  Put16(&m_Out, 0x0800);  // names are UTF-8
  Put16(&m_Out, entry.method);
  Put16(&m_Out, kDosTime);
  Put16(&m_Out, kDosDate);
  Put32(&m_Out, entry.crc);
  Put32(&m_Out, entry.compressedSize);
  Put32(&m_Out, entry.size);
  Put16(&m_Out, static_cast<uint32_t>(name.size()));
  Put16(&m_Out, 0);
  m_Out += name;
  m_Out += *body;
  m_Entries.push_back(entry);
  return true;
}

std::string CZipWriter::Finish() {
  // Must be read before the loop appends the directory; the directory's size is later measured
  // from it.
  const uint32_t directoryOffset = static_cast<uint32_t>(m_Out.size());
  for (const Entry& entry : m_Entries) {
    Put32(&m_Out, 0x02014b50);
    Put16(&m_Out, 20);
    Put16(&m_Out, 20);
    Put16(&m_Out, 0x0800);
    Put16(&m_Out, entry.method);
    Put16(&m_Out, kDosTime);
    Put16(&m_Out, kDosDate);
    Put32(&m_Out, entry.crc);
    Put32(&m_Out, entry.compressedSize);
    Put32(&m_Out, entry.size);
    Put16(&m_Out, static_cast<uint32_t>(entry.name.size()));
    Put16(&m_Out, 0);
    Put16(&m_Out, 0);
    Put16(&m_Out, 0);
    Put16(&m_Out, 0);
    Put32(&m_Out, 0);
    Put32(&m_Out, entry.offset);
    m_Out += entry.name;
  }
  const uint32_t directorySize = static_cast<uint32_t>(m_Out.size()) - directoryOffset;
  Put32(&m_Out, 0x06054b50);
  Put16(&m_Out, 0);
  Put16(&m_Out, 0);
  Put16(&m_Out, static_cast<uint32_t>(m_Entries.size()));
  Put16(&m_Out, static_cast<uint32_t>(m_Entries.size()));
  Put32(&m_Out, directorySize);
  Put32(&m_Out, directoryOffset);
  Put16(&m_Out, 0);
  std::string out;
  // Emptying both members lets the next archive start again at offset 0.
  out.swap(m_Out);
  m_Entries.clear();
  return out;
}

}  // namespace ocrengine
