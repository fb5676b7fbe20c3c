/*
 * Builds an sRGB ICC profile in memory and hands out one shared copy. The tag data is written
 * first, recording each tag's offset and size; the header and tag table follow in a second buffer,
 * and the data is appended to them. The offsets count from the start of the finished profile, so
 * they hold only if header and table fill exactly the space reserved for them.
 */
#include "printer/driver/srgb_profile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Collects bytes in the big-endian order ICC profiles use, whatever the machine's own order.
class ProfileBuilder {
 public:
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(v >> 8);
    U8(v & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  // Takes exactly four bytes, so shorter signatures are padded with spaces in the literal.
  void Sig(const char* s) { bytes_.append(s, 4); }
  // Signed 16.16 fixed point, rounded: 1.0 becomes 0x00010000 and 0.9642 becomes 0x0000F6D6.
  void Fixed(double v) { U32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0)))); }
  void Xyz(double x, double y, double z) {
    Fixed(x);
    Fixed(y);
    Fixed(z);
  }
  void Zeros(size_t n) { bytes_.append(n, '\0'); }
  void Align() {
    while (bytes_.size() % 4) U8(0);
  }
  size_t Size() const { return bytes_.size(); }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// A text description: ASCII with its NUL, empty Unicode and ScriptCode parts.
void Description(ProfileBuilder& b, const char* text) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(text) + 1);
  b.Sig("desc");
  b.U32(0);
  b.U32(n);
  b.Bytes().append(text, n);
  b.U32(0);  // Unicode language
  b.U32(0);  // Unicode count
  b.U16(0);  // ScriptCode code
  b.U8(0);   // ScriptCode count
  // The ScriptCode text has a fixed field of 67 bytes, present even when its count is 0.
  b.Zeros(67);
}

void XyzTag(ProfileBuilder& b, double x, double y, double z) {
  b.Sig("XYZ ");
  b.U32(0);
  b.Xyz(x, y, z);
}

std::string Build() {
  struct Tag {
    const char* sig;
    uint32_t offset;
    uint32_t size;
  };
  ProfileBuilder data;  // tag data, positioned after header and table
  // Must equal the number of tags pushed below, shared ones included. It sets the base to 128 + 4
  // + 108 = 240, and a wrong count would shift every offset.
  const uint32_t kTagCount = 9;
  const uint32_t base = 128 + 4 + kTagCount * 12;
  std::vector<Tag> tags;
  auto begin = [&](const char* sig) { tags.push_back(Tag{sig, base + static_cast<uint32_t>(data.Size()), 0}); };
  auto end = [&]() {
    tags.back().size = base + static_cast<uint32_t>(data.Size()) - tags.back().offset;
    data.Align();
  };

  begin("desc");
  Description(data, "sRGB IEC61966-2.1");
  end();
  begin("cprt");
  data.Sig("text");
  data.U32(0);
  // The length 13 includes the terminating NUL.
  data.Bytes().append("No copyright", 13);
  end();
  begin("wtpt");
  XyzTag(data, 0.95045, 1.0, 1.08905);
  end();
  begin("rXYZ");
  XyzTag(data, 0.4360747, 0.2225045, 0.0139322);
  end();
  begin("gXYZ");
  XyzTag(data, 0.3850649, 0.7168786, 0.0971045);
  end();
  begin("bXYZ");
  XyzTag(data, 0.1430804, 0.0606169, 0.7141733);
  end();
  // One tone curve shared by the three channels: the sRGB transfer function
  // sampled at FXC_SRGB_CURVE_POINTS points. Interpolated linearly, it gives
  // every 8-bit value back unchanged through the exact inverse.
  begin("rTRC");
  data.Sig("curv");
  data.U32(0);
  data.U32(FXC_SRGB_CURVE_POINTS);
  for (uint32_t i = 0; i < FXC_SRGB_CURVE_POINTS; ++i) {
    const double v = i / static_cast<double>(FXC_SRGB_CURVE_POINTS - 1);
    // Near black the curve is a straight line: 0.04 / 12.92 is about 0.0031, stored as 203. The
    // ends come out as exactly 0 and 65535.
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    data.U16(static_cast<uint16_t>(std::lround(linear * 65535.0)));
  }
  end();
  // The green and blue entries point at the red curve's bytes, adding table rows but no data.
  tags.push_back(Tag{"gTRC", tags.back().offset, tags.back().size});
  tags.push_back(Tag{"bTRC", tags.back().offset, tags.back().size});

  ProfileBuilder out;
  const uint32_t total = base + static_cast<uint32_t>(data.Size());
  out.U32(total);
  out.U32(0);  // no preferred colour management module
  out.U32(0x02100000);
  out.Sig("mntr");
  out.Sig("RGB ");
  out.Sig("XYZ ");
  const uint16_t date[6] = {1999, 10, 18, 0, 0, 0};
  for (uint16_t v : date) out.U16(v);
  out.Sig("acsp");
  out.U32(0);  // platform
  out.U32(0);  // flags
  out.Sig("IEC ");
  out.Sig("sRGB");
  out.Zeros(8);  // attributes
  out.U32(0);    // perceptual
  out.Xyz(0.9642, 1.0, 0.8249);
  out.U32(0);  // creator
  // Fills the header up to 128 bytes; the fields above must not exceed that, or the unsigned
  // difference would wrap.
  out.Zeros(128 - out.Size());
  out.U32(static_cast<uint32_t>(tags.size()));
  for (const Tag& tag : tags) {
    out.Sig(tag.sig);
    out.U32(tag.offset);
    out.U32(tag.size);
  }
  out.Bytes() += data.Bytes();
  return out.Bytes();
}

}  // namespace

const std::string& GetSRGBProfile() {
  // Built on the first call and kept for the life of the process, so callers may hold the
  // reference.
  static const std::string profile = Build();
  return profile;
}
