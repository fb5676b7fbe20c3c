/*
 * Moves JPEG 2000 images between memory and CFX_DIBitmap through OpenJPEG, and reads their basic
 * properties without decoding. OpenJPEG does its input and output through callbacks that share one
 * MemStream cursor, which either walks over the caller's bytes or grows a vector. Decoding first
 * yields interleaved 8-bit samples, from which the bitmap is then filled row by row. The header
 * reader does not use OpenJPEG: it parses the SIZ segment of a bare codestream or walks the boxes
 * of a JP2 file. Encoding splits the bitmap into component planes and writes a JP2 file.
 */
#include "engine/graphics/fx_codec_jpx.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_rows.h"

using engine::detail::CodecChannelsOf;
using engine::detail::CodecSizeOk;
using engine::detail::CreateCodecBitmap;
using engine::detail::ReadBitmapRow;
using engine::detail::WriteBitmapRow;

namespace {

// Either readData or writeData is set, and the callbacks test readData to tell the direction. When
// reading, size is the fixed input length; when writing, it is the furthest end written so far.
struct MemStream {
  const uint8_t* readData = nullptr;
  std::vector<uint8_t>* writeData = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  // OpenJPEG takes -1 as end of data; a short count is fine as long as some bytes were delivered.
  if (s->pos >= s->size)
    return static_cast<OPJ_SIZE_T>(-1);
  size_t count = std::min<size_t>(n, s->size - s->pos);
  std::memcpy(buffer, s->readData + s->pos, count);
  s->pos += count;
  return count;
}

OPJ_SIZE_T StreamWrite(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  // Writing may start before the end, after a seek back to fill in an earlier field, or beyond it
  // after a skip. The first overwrites without shortening the vector; the second leaves a gap that
  // resize fills with zeros.
  size_t end = s->pos + n;
  try {
    if (end > s->writeData->size())
      s->writeData->resize(end);
  } catch (const std::bad_alloc&) {
    // The exception must not travel through the C library, so it is turned into the error value.
    return static_cast<OPJ_SIZE_T>(-1);
  }
  std::memcpy(s->writeData->data() + s->pos, buffer, n);
  s->pos = end;
  s->size = std::max(s->size, end);
  return n;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  int64_t target = static_cast<int64_t>(s->pos) + n;
  if (target < 0)
    return -1;
  // Input skips stop at the end: from pos 90 of 100, a skip of 20 lands on 100 and returns 10.
  // Output skips may go past the end, as the next write enlarges the vector.
  if (s->readData && static_cast<size_t>(target) > s->size)
    target = static_cast<int64_t>(s->size);
  OPJ_OFF_T moved = static_cast<OPJ_OFF_T>(target - static_cast<int64_t>(s->pos));
  s->pos = static_cast<size_t>(target);
  return moved;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T n, void* user) {
  auto* s = static_cast<MemStream*>(user);
  if (n < 0 || (s->readData && static_cast<size_t>(n) > s->size))
    return OPJ_FALSE;
  s->pos = static_cast<size_t>(n);
  return OPJ_TRUE;
}

// Messages are dropped, so failures show only in the return values of the OpenJPEG calls.
void Quiet(const char*, void*) {}

void SilenceCodec(opj_codec_t* codec) {
  opj_set_error_handler(codec, Quiet, nullptr);
  opj_set_warning_handler(codec, Quiet, nullptr);
  opj_set_info_handler(codec, Quiet, nullptr);
}

opj_stream_t* CreateStream(MemStream* mem, bool input) {
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input);
  if (!stream)
    return nullptr;
  // No free function is given: the MemStream stays with the caller and has to outlive the stream.
  opj_stream_set_user_data(stream, mem, nullptr);
  opj_stream_set_user_data_length(stream, mem->size);
  if (input)
    opj_stream_set_read_function(stream, StreamRead);
  else
    opj_stream_set_write_function(stream, StreamWrite);
  opj_stream_set_skip_function(stream, StreamSkip);
  opj_stream_set_seek_function(stream, StreamSeek);
  return stream;
}

}  // namespace

// Reduces up to four components to 8 bits, interleaved by pixel. An early return leaves pOut
// alone; a later failure clears its samples, and the size and component count are written only on
// success.
bool FXCodec_JpxDecodeSamples(const uint8_t* pData, size_t size, FXCodec_JpxSamples* pOut) {
  FXCODEC_IMAGE_TYPE type = FXCodec_DetectImageType(pData, size);
  if (type != FXCODEC_IMAGE_JPX || !pOut)
    return false;
  // A bare codestream starts with the marker byte 0xFF, while a JP2 file starts with a box length.
  const bool raw = pData[0] == 0xFF;
  opj_codec_t* codec = opj_create_decompress(raw ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  if (!codec)
    return false;
  SilenceCodec(codec);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  MemStream mem;
  mem.readData = pData;
  mem.size = size;
  opj_stream_t* stream = CreateStream(&mem, true);
  opj_image_t* image = nullptr;
  // Each step needs the one before it, and && stops at the first failure. The image may exist by
  // then, so cleanup below tests each object by itself.
  bool ok = stream && opj_setup_decoder(codec, &params) &&
            opj_read_header(stream, codec, &image) && image &&
            opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
  if (ok) {
    const int numComps = static_cast<int>(image->numcomps);
    const int width = static_cast<int>(image->x1 - image->x0);
    const int height = static_cast<int>(image->y1 - image->y0);
    ok = numComps >= 1 && CodecSizeOk(width, height);
    const int used = std::min(numComps, 4);
    for (int c = 0; ok && c < used; ++c) {
      const opj_image_comp_t& comp = image->comps[c];
      // These checks guard the arithmetic below: dx and dy are divisors, w - 1 and h - 1 are clamp
      // limits, and prec is a shift count.
      ok = comp.data && comp.w > 0 && comp.h > 0 && comp.dx > 0 && comp.dy > 0 &&
           comp.prec > 0 && comp.prec <= 31;
    }
    if (ok) {
      try {
        pOut->samples.assign(static_cast<size_t>(width) * height * used, 0);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    if (ok) {
      pOut->width = width;
      pOut->height = height;
      pOut->components = used;
      uint8_t* out = pOut->samples.data();
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          for (int c = 0; c < used; ++c) {
            const opj_image_comp_t& comp = image->comps[c];
            // Components may be subsampled: sample i covers image columns
            // from (comp.x0 + i) * dx on.
            int64_t cx = static_cast<int64_t>((image->x0 + x) / comp.dx) - comp.x0;
            int64_t cy = static_cast<int64_t>((image->y0 + y) / comp.dy) - comp.y0;
            // The origin can fall before the first sample: with image x0 = 1, dx = 2 and comp.x0 =
            // 1, column 0 gives 1 / 2 - 1 = -1, which becomes 0. Otherwise a subsampled value is
            // simply repeated over its columns.
            cx = std::clamp<int64_t>(cx, 0, comp.w - 1);
            cy = std::clamp<int64_t>(cy, 0, comp.h - 1);
            int64_t v = comp.data[static_cast<size_t>(cy) * comp.w + cx];
            // Signed samples are moved up by half the range, so 8-bit -128 to 127 becomes 0 to
            // 255.
            if (comp.sgnd)
              v += int64_t{1} << (comp.prec - 1);
            // Scales to 8 bits with rounding: for 12 bits max is 4095, and 2048 becomes (522240 +
            // 2047) / 4095 = 128. A 1-bit sample becomes 0 or 255.
            int64_t max = (int64_t{1} << comp.prec) - 1;
            v = std::clamp<int64_t>(v, 0, max);
            if (comp.prec != 8)
              v = (v * 255 + max / 2) / max;
            *out++ = static_cast<uint8_t>(v);
          }
        }
      }
    }
  }
  if (image)
    opj_image_destroy(image);
  if (stream)
    opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  if (!ok)
    pOut->samples.clear();
  return ok;
}

std::unique_ptr<CFX_DIBitmap> FXCodec_JpxDecode(const uint8_t* pData, size_t size) {
  FXCodec_JpxSamples decoded;
  if (!FXCodec_JpxDecodeSamples(pData, size, &decoded))
    return nullptr;
  // Two components are gray with alpha; more than two colour (with alpha).
  const int from = decoded.components;
  const int used = from >= 3 ? from : std::min(from, 2);
  std::unique_ptr<CFX_DIBitmap> bitmap = CreateCodecBitmap(decoded.width, decoded.height, used);
  if (!bitmap)
    return nullptr;
  // Samples have no row padding: with 10 pixels of 3 components, row 2 starts at byte 60.
  const size_t stride = static_cast<size_t>(decoded.width) * from;
  for (int y = 0; y < decoded.height; ++y)
    WriteBitmapRow(bitmap.get(), y, used, decoded.samples.data() + stride * y);
  return bitmap;
}

namespace {

// Each byte is widened before shifting; as a plain int, a high first byte would be shifted into
// the sign bit.
uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The SIZ marker segment that follows a codestream's SOC marker.
bool ReadSiz(const uint8_t* p, size_t size, FXCodec_JpxInfo* info) {
  if (size < 4 + 38 || p[0] != 0xFF || p[1] != 0x4F || p[2] != 0xFF || p[3] != 0x51) return false;
  // Offsets from here on count from the segment's length field, which includes itself: 38 fixed
  // bytes plus 3 per component, so 47 for three components.
  const uint8_t* siz = p + 4;
  const size_t length = (siz[0] << 8) | siz[1];
  const int comps = (siz[36] << 8) | siz[37];
  if (comps < 1 || comps > 16384 || length != 38 + 3 * static_cast<size_t>(comps) ||
      4 + length > size)
    return false;
  const uint32_t xs = Be32(siz + 4), ys = Be32(siz + 8), xo = Be32(siz + 12), yo = Be32(siz + 16);
  // The image area is the grid extent minus its offset. Testing the order first keeps the unsigned
  // subtraction from wrapping, and the upper limit makes the result fit an int.
  if (xs <= xo || ys <= yo || xs - xo > 0x7FFFFFFF || ys - yo > 0x7FFFFFFF) return false;
  info->width = static_cast<int>(xs - xo);
  info->height = static_cast<int>(ys - yo);
  info->components = comps;
  // The low seven bits hold the depth minus one and the top bit the sign: 0x87 means 8 bits,
  // signed.
  const uint8_t first = siz[38];
  info->bitsPerComponent = (first & 0x7F) + 1;
  info->sign = (first & 0x80) != 0;
  for (int c = 1; c < comps; ++c) {
    // Zero stands for components that differ in depth or sign; sign itself keeps the first
    // component's value.
    if (siz[38 + 3 * c] != first) info->bitsPerComponent = 0;
  }
  return true;
}

// The boxes of a JP2 file from `at` to `end`: the header box's image
// header, colour space box, palette and channel definitions.
bool ReadBoxes(const uint8_t* p, size_t at, size_t end, FXCodec_JpxInfo* info, bool* header) {
  // Fewer than 8 bytes left cannot hold a box header and are ignored.
  while (at + 8 <= end) {
    uint64_t length = Be32(p + at);
    const uint32_t type = Be32(p + at + 4);
    size_t body = at + 8;
    // A length of 1 means that a 64-bit length follows the type, and 0 means that the box runs to
    // the end of the range.
    if (length == 1) {
      if (at + 16 > end) return false;
      length = (uint64_t{Be32(p + at + 8)} << 32) | Be32(p + at + 12);
      body = at + 16;
    } else if (length == 0) {
      length = end - at;
    }
    // The length counts the box header too. Requiring at least that much makes every round move
    // forward, and the upper bound keeps the body inside the range.
    if (length < body - at || length > end - at) return false;
    const size_t next = at + static_cast<size_t>(length);
    const size_t n = next - body;
    switch (type) {
      case 0x6A703268:  // 'jp2h'
        // This box holds further boxes, so its body is walked the same way, with the parent's end
        // as the limit and the same info and header flag.
        if (!ReadBoxes(p, body, next, info, header)) return false;
        break;
      case 0x69686472:  // 'ihdr'
        if (n < 14) return false;
        // Height comes before width in this box. Larger values are capped so that the int does not
        // turn negative.
        info->height = static_cast<int>(std::min<uint32_t>(Be32(p + body), 0x7FFFFFFF));
        info->width = static_cast<int>(std::min<uint32_t>(Be32(p + body + 4), 0x7FFFFFFF));
        info->components = (p[body + 8] << 8) | p[body + 9];
        // 0xFF says that the depth varies between components and is reported as 0; otherwise 7
        // means 8 bits.
        info->bitsPerComponent = p[body + 10] == 0xFF ? 0 : (p[body + 10] & 0x7F) + 1;
        info->sign = p[body + 10] != 0xFF && (p[body + 10] & 0x80);
        *header = true;
        break;
      case 0x636F6C72:  // 'colr': the first one counts
        // Method 1 carries a 32-bit colour space number after three bytes, for example 16 for
        // sRGB; anything else is recorded as -1. That nonzero value also keeps a later box from
        // replacing it.
        if (info->colourSpace == 0 && n >= 3)
          info->colourSpace = p[body] == 1 && n >= 7 ? static_cast<int>(Be32(p + body + 3)) : -1;
        break;
      case 0x70636C72:  // 'pclr'
        info->palette = true;
        break;
      case 0x63646566:  // 'cdef'
        info->channels = true;
        break;
      default:
        break;
    }
    at = next;
  }
  return true;
}

}  // namespace

bool FXCodec_JpxReadHeader(const uint8_t* pData, size_t size, FXCodec_JpxInfo* pInfo) {
  if (!pData || !pInfo || FXCodec_DetectImageType(pData, size) != FXCODEC_IMAGE_JPX) return false;
  // Filled locally and copied at the end, so a failure leaves pInfo unchanged.
  FXCodec_JpxInfo info;
  if (pData[0] == 0xFF) {
    info.codestream = true;
    if (!ReadSiz(pData, size, &info)) return false;
  } else {
    bool header = false;
    if (!ReadBoxes(pData, 0, size, &info, &header) || !header) return false;
  }
  if (info.width <= 0 || info.height <= 0 || info.components <= 0) return false;
  *pInfo = info;
  return true;
}

BOOL FXCodec_JpxEncode(const CFX_DIBitmap* pBitmap, int tileSize, double rate,
                       std::vector<uint8_t>* pOut) {
  if (!pBitmap || !pOut || !pBitmap->GetBuffer() ||
      !CodecSizeOk(pBitmap->GetWidth(), pBitmap->GetHeight()))
    return FALSE;
  const int width = pBitmap->GetWidth();
  const int height = pBitmap->GetHeight();
  const int channels = CodecChannelsOf(pBitmap);

  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // A tile larger than the longer side is cut down to it; zero or less means no tiling.
  int tile = tileSize > 0 ? std::min(tileSize, std::max(width, height)) : 0;
  int tileEdge = tile > 0 ? std::min({tile, width, height}) : std::min(width, height);
  if (tile > 0) {
    params.tile_size_on = OPJ_TRUE;
    params.cp_tdx = tile;
    params.cp_tdy = tile;
    params.cp_tx0 = 0;
    params.cp_ty0 = 0;
  }
  // Each resolution level halves the tile; keep at least one pixel.
  int levels = 1;
  // The count includes the full size. An edge of 5 gives 3 levels, since 5 >> 2 is 1 but 5 >> 3 is
  // 0; an edge of 256 stops at the cap of 6.
  while (levels < 6 && (tileEdge >> levels) > 0)
    ++levels;
  params.numresolution = levels;
  params.tcp_numlayers = 1;
  params.cp_disto_alloc = 1;
  // The rate is in bits per pixel: three channels at rate 2 give 24 / 2 = 12, a 12:1 ratio. Rates
  // above the raw depth would give less than 1 and are raised to 1. Zero or less selects the
  // reversible path.
  if (rate > 0) {
    params.irreversible = 1;
    // Compression ratio for the wanted bits per pixel.
    params.tcp_rates[0] = static_cast<float>(std::max(1.0, channels * 8 / rate));
  } else {
    params.irreversible = 0;
    params.tcp_rates[0] = 0;  // lossless
  }
  // The colour transform works on the first three components; a fourth, alpha, is coded as it is.
  params.tcp_mct = channels >= 3 ? 1 : 0;

  opj_image_cmptparm_t comps[4];
  std::memset(comps, 0, sizeof(comps));
  for (int c = 0; c < channels; ++c) {
    comps[c].dx = 1;
    comps[c].dy = 1;
    comps[c].w = static_cast<OPJ_UINT32>(width);
    comps[c].h = static_cast<OPJ_UINT32>(height);
    comps[c].prec = 8;
    comps[c].sgnd = 0;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(channels), comps,
                                        channels == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!image)
    return FALSE;
  // The encoder takes the image area from these four fields, which opj_image_create does not
  // derive from the component sizes.
  image->x0 = 0;
  image->y0 = 0;
  image->x1 = static_cast<OPJ_UINT32>(width);
  image->y1 = static_cast<OPJ_UINT32>(height);
  if (channels == 4)
    image->comps[3].alpha = 1;
  std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    ReadBitmapRow(pBitmap, y, channels, row.data());
    for (int x = 0; x < width; ++x) {
      // OpenJPEG wants one plane per component, so each interleaved row is spread over the planes.
      for (int c = 0; c < channels; ++c)
        image->comps[c].data[static_cast<size_t>(y) * width + x] =
            row[static_cast<size_t>(x) * channels + c];
    }
  }

  // Collected in a local vector, so pOut keeps its old content if encoding fails.
  std::vector<uint8_t> out;
  MemStream mem;
  mem.writeData = &out;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  bool ok = codec != nullptr;
  opj_stream_t* stream = nullptr;
  if (ok) {
    SilenceCodec(codec);
    stream = CreateStream(&mem, false);
    ok = stream && opj_setup_encoder(codec, &params, image) &&
         opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
         opj_end_compress(codec, stream);
  }
  if (stream)
    opj_stream_destroy(stream);
  if (codec)
    opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok)
    return FALSE;
  out.resize(mem.size);
  *pOut = std::move(out);
  return TRUE;
}
