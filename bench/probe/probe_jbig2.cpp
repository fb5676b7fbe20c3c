#include "bench/probe/probe_jbig2.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace probe {
namespace {

// The arithmetic coder's probability states: Qe, next state after a more
// probable symbol, after a less probable one, and whether the latter swaps
// the more probable symbol.
struct QeState {
  uint16_t qe;
  uint8_t nmps;
  uint8_t nlps;
  uint8_t swap;
};
constexpr QeState kQe[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// The MQ arithmetic encoder. A context byte holds its state index in the
// low seven bits and its more probable symbol in the high bit.
class ArithmeticEncoder {
 public:
  void Encode(uint8_t* cx, int bit) {
    const QeState& s = kQe[*cx & 0x7F];
    const int mps = *cx >> 7;
    m_A -= s.qe;
    if (bit == mps) {
      if (m_A & 0x8000) {
        m_C += s.qe;
        return;
      }
      if (m_A < s.qe)
        m_A = s.qe;
      else
        m_C += s.qe;
      *cx = static_cast<uint8_t>(s.nmps | (mps << 7));
    } else {
      if (m_A < s.qe)
        m_C += s.qe;
      else
        m_A = s.qe;
      *cx = static_cast<uint8_t>(s.nlps | ((s.swap ? 1 - mps : mps) << 7));
    }
    do {
      m_A <<= 1;
      m_C <<= 1;
      if (--m_CT == 0)
        ByteOut();
    } while ((m_A & 0x8000) == 0);
  }

  // Flushes the coder and ends the data with its marker.
  std::string Finish() {
    const uint32_t top = m_C + m_A;
    m_C |= 0xFFFF;
    if (m_C >= top)
      m_C -= 0x8000;
    m_C <<= m_CT;
    ByteOut();
    m_C <<= m_CT;
    ByteOut();
    Emit();
    if (m_B != 0xFF)
      m_Out.push_back('\xFF');
    m_Out.push_back('\xAC');
    return std::move(m_Out);
  }

 private:
  // The byte in hand is final once the next one starts (a carry reaches
  // only the byte in hand); the one before the first is not data.
  void Emit() {
    if (m_bStarted)
      m_Out.push_back(static_cast<char>(m_B));
    m_bStarted = true;
  }
  void ByteOut() {
    if (m_B != 0xFF && m_C >= 0x8000000) {
      ++m_B;
      if (m_B == 0xFF)
        m_C &= 0x7FFFFFF;
    }
    Emit();
    if (m_B == 0xFF) {
      m_B = m_C >> 20;
      m_C &= 0xFFFFF;
      m_CT = 7;
    } else {
      m_B = m_C >> 19;
      m_C &= 0x7FFFF;
      m_CT = 8;
    }
  }

  uint32_t m_A = 0x8000;
  uint32_t m_C = 0;
  int m_CT = 12;
  uint32_t m_B = 0;
  bool m_bStarted = false;
  std::string m_Out;
};

void PutBig32(std::string* s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A segment header of page 1 with no referred-to segments, and its data.
std::string Segment(uint32_t number, uint8_t type, const std::string& data) {
  std::string s;
  PutBig32(&s, number);
  s.push_back(static_cast<char>(type));
  s.push_back(0);
  s.push_back(1);
  PutBig32(&s, static_cast<uint32_t>(data.size()));
  return s + data;
}

// Pixels of one row, one byte each, with four white pixels either side
// (the widest reach of template 0's context).
constexpr int kPad = 4;
void Unpack(const uint8_t* packed, uint32_t width, std::vector<uint8_t>* row) {
  for (uint32_t x = 0; x < width; ++x) (*row)[kPad + x] = (packed[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace

std::string Jbig2GenericRegion(uint32_t width, uint32_t height, const std::vector<uint8_t>& rows) {
  const size_t stride = (width + 7) / 8;
  std::vector<uint8_t> above2(width + 2 * kPad), above1(width + 2 * kPad), row(width + 2 * kPad);
  std::vector<uint8_t> contexts(1 << 16);
  ArithmeticEncoder coder;
  int typical = 0;
  const std::vector<uint8_t> white(stride);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* packed = rows.data() + y * stride;
    const uint8_t* previous = y ? packed - stride : white.data();
    // Typical prediction: a row equal to the one above is one bit.
    const int same = std::memcmp(packed, previous, stride) == 0 ? 1 : 0;
    coder.Encode(&contexts[0x9B25], typical ^ same);
    typical = same;
    if (same) {
      above2 = above1;  // the row above repeats
      continue;
    }
    Unpack(packed, width, &row);
    const uint8_t* r = row.data() + kPad;
    const uint8_t* u = above1.data() + kPad;
    const uint8_t* v = above2.data() + kPad;
    for (int x = 0; x < static_cast<int>(width); ++x) {
      // Template 0 with its nominal adaptive pixels (3,-1), (-3,-1),
      // (2,-2), (-2,-2).
      const unsigned context = r[x - 1] | r[x - 2] << 1 | r[x - 3] << 2 | r[x - 4] << 3 | u[x + 3] << 4 |
                               u[x + 2] << 5 | u[x + 1] << 6 | u[x] << 7 | u[x - 1] << 8 | u[x - 2] << 9 |
                               u[x - 3] << 10 | v[x + 2] << 11 | v[x + 1] << 12 | v[x] << 13 | v[x - 1] << 14 |
                               v[x - 2] << 15;
      coder.Encode(&contexts[context], r[x]);
    }
    std::swap(above2, above1);
    std::swap(above1, row);
  }
  std::string info;
  PutBig32(&info, width);
  PutBig32(&info, height);
  PutBig32(&info, 0);
  PutBig32(&info, 0);
  info.append(3, '\0');  // flags (lossless, white default), no striping
  std::string region;
  PutBig32(&region, width);
  PutBig32(&region, height);
  PutBig32(&region, 0);
  PutBig32(&region, 0);
  region.push_back(0);     // combination: or
  region.push_back(0x08);  // arithmetic, template 0, typical prediction
  const char at[] = {3, -1, -3, -1, 2, -2, -2, -2};
  region.append(at, sizeof at);
  region += coder.Finish();
  return Segment(0, 48, info) + Segment(1, 38, region);
}

int Jbig2(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "pdfprobe: usage: pdfprobe jbig2 IN.pbm OUT.jb2\n");
    return 1;
  }
  std::ifstream in(args[0], std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "P4", then width and height (no comments), one white space, the rows.
  unsigned long width = 0, height = 0;
  int header = 0;
  if (std::sscanf(data.c_str(), "P4 %lu %lu%n", &width, &height, &header) != 2 || width == 0 || height == 0 ||
      width > 1u << 20 || height > 1u << 20) {
    std::fprintf(stderr, "pdfprobe: %s is not a binary PBM image\n", args[0].c_str());
    return 1;
  }
  const size_t bytes = (width + 7) / 8 * height;
  if (data.size() < static_cast<size_t>(header) + 1 + bytes) {
    std::fprintf(stderr, "pdfprobe: %s is cut short\n", args[0].c_str());
    return 1;
  }
  const std::vector<uint8_t> rows(data.begin() + header + 1, data.begin() + header + 1 + bytes);
  const std::string out = Jbig2GenericRegion(width, height, rows);
  std::ofstream file(args[1], std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file.flush()) {
    std::fprintf(stderr, "pdfprobe: cannot write %s\n", args[1].c_str());
    return 1;
  }
  return 0;
}

}  // namespace probe
