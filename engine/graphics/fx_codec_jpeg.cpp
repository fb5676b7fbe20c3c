/*
 * Converts between JPEG data in memory and CFX_DIBitmap, one scanline at a time, through libjpeg.
 * Both directions install the same error manager and arm setjmp; an error during the work jumps
 * back there, the codec object is destroyed and the call fails. Bitmap, rows and output buffer sit
 * in a heap state object, so a jump passes over no destructor and the ordinary return releases
 * them. Decoding turns CMYK into RGB by hand before a row reaches the bitmap, and encoding blends
 * alpha away before a row reaches libjpeg.
 */
#include "engine/graphics/fx_codec_jpeg.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstdlib>
#include <csetjmp>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <new>

#include "engine/graphics/fx_codec_rows.h"

using engine::detail::CodecChannelsOf;
using engine::detail::CodecSizeOk;
using engine::detail::CreateCodecBitmap;
using engine::detail::ReadBitmapRow;
using engine::detail::WriteBitmapRow;

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the setjmp of the function that started the work.
struct ErrorManager {
  // Must stay the first member: libjpeg hands back a jpeg_error_mgr pointer, and the handlers cast
  // it to ErrorManager to reach jump.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void OnErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are quiet, except that data ending early counts as an error (the
// library would otherwise fill the rest of the picture with gray).
void OnEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnOutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager* err) {
  // jpeg_std_error fills in the whole handler table, so the replacements have to be set after it.
  jpeg_std_error(&err->pub);
  err->pub.error_exit = OnErrorExit;
  err->pub.emit_message = OnEmitMessage;
  err->pub.output_message = OnOutputMessage;
}

// State that must outlive a longjmp lives on the heap, reached through a
// pointer set before setjmp.
struct DecodeState {
  std::unique_ptr<CFX_DIBitmap> bitmap;
  std::vector<uint8_t> row;
  std::vector<uint8_t> rgb;
};

struct EncodeState {
  std::vector<uint8_t> row;
  // jpeg_mem_dest allocates with malloc when this starts out null, so the memory is released with
  // std::free and not by a destructor.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

}  // namespace

std::unique_ptr<CFX_DIBitmap> FXCodec_JpegDecode(const uint8_t* pData, size_t size,
                                                 CFX_DIBAttribute* pAttr) {
  if (!pData || size < 4)
    return nullptr;
  auto state = std::make_unique<DecodeState>();
  DecodeState* const st = state.get();
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = &err.pub;
  InstallErrorManager(&err);
  jpeg_create_decompress(&cinfo);
  // Gives 0 when armed and 1 when a handler jumps back. The state pointer is not changed after
  // this point, so it still holds after a jump and returning frees a half-filled bitmap.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  jpeg_mem_src(&cinfo, pData, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    ERREXIT(&cinfo, JERR_NO_IMAGE);

  // Channels of the bitmap, not of the decoder's rows: CMYK input keeps 3 here although libjpeg
  // delivers 4 components per pixel.
  int channels = 3;
  bool cmyk = false;
  if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
    cinfo.out_color_space = JCS_GRAYSCALE;
    channels = 1;
  } else if (cinfo.jpeg_color_space == JCS_CMYK ||
             cinfo.jpeg_color_space == JCS_YCCK) {
    cinfo.out_color_space = JCS_CMYK;
    cmyk = true;
  } else {
    cinfo.out_color_space = JCS_RGB;
  }
  jpeg_start_decompress(&cinfo);
  // The output fields are filled in by jpeg_start_decompress, so they can only be tested after it.
  // ERREXIT goes through OnErrorExit to the cleanup above.
  if (!CodecSizeOk(cinfo.output_width, cinfo.output_height) ||
      cinfo.output_components != (cmyk ? 4 : channels))
    ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);

  st->bitmap = CreateCodecBitmap(static_cast<int>(cinfo.output_width),
                                 static_cast<int>(cinfo.output_height), channels);
  if (!st->bitmap)
    ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
  // The flag takes the failure out of the catch block, so that the longjmp happens after the
  // exception has been fully handled.
  bool allocated = true;
  try {
    st->row.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    st->rgb.resize(static_cast<size_t>(cinfo.output_width) * 3);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated)
    ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
  // Adobe writes CMYK JPEGs with inverted values.
  const bool inverted = cmyk && cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowPtr = st->row.data();
    int y = static_cast<int>(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, &rowPtr, 1) != 1)
      ERREXIT(&cinfo, JERR_INPUT_EMPTY);
    if (cmyk) {
      for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
        // Stored values c = 55 and k = 127 without an Adobe marker become 200 and 128, so red is
        // 200 * 128 / 255 = 100. With the marker, 200 and 128 would be stored directly. Full black
        // ink (k = 0 after this step) gives 0 in all three colours.
        int c = st->row[x * 4], m = st->row[x * 4 + 1];
        int ye = st->row[x * 4 + 2], k = st->row[x * 4 + 3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          ye = 255 - ye;
          k = 255 - k;
        }
        // Here c, m, y, k are "amount of ink left out" (255 = none).
        st->rgb[x * 3] = static_cast<uint8_t>(c * k / 255);
        st->rgb[x * 3 + 1] = static_cast<uint8_t>(m * k / 255);
        st->rgb[x * 3 + 2] = static_cast<uint8_t>(ye * k / 255);
      }
      WriteBitmapRow(st->bitmap.get(), y, 3, st->rgb.data());
    } else {
      WriteBitmapRow(st->bitmap.get(), y, channels, st->row.data());
    }
  }
  jpeg_finish_decompress(&cinfo);
  // Without a JFIF marker pAttr keeps whatever the caller put in it.
  if (pAttr && cinfo.saw_JFIF_marker) {
    pAttr->m_nXDPI = cinfo.X_density;
    pAttr->m_nYDPI = cinfo.Y_density;
    pAttr->m_wDPIUnit = cinfo.density_unit == 1   ? FXCODEC_RESUNIT_INCH
                        : cinfo.density_unit == 2 ? FXCODEC_RESUNIT_CENTIMETER
                                                  : FXCODEC_RESUNIT_NONE;
  }
  jpeg_destroy_decompress(&cinfo);
  return std::move(st->bitmap);
}

BOOL FXCodec_JpegEncode(const CFX_DIBitmap* pBitmap, int quality,
                        const CFX_DIBAttribute* pAttr, std::vector<uint8_t>* pOut) {
  // 65500 is libjpeg's own limit on either dimension.
  if (!pBitmap || !pOut || pBitmap->GetWidth() <= 0 || pBitmap->GetHeight() <= 0 ||
      pBitmap->GetWidth() > 65500 || pBitmap->GetHeight() > 65500 ||
      !pBitmap->GetBuffer())
    return FALSE;
  const int width = pBitmap->GetWidth();
  const int height = pBitmap->GetHeight();
  const int srcChannels = CodecChannelsOf(pBitmap);
  const int channels = srcChannels == 1 ? 1 : 3;
  auto state = std::make_unique<EncodeState>();
  EncodeState* const st = state.get();
  try {
    // Four bytes per pixel even for RGB output, because a row with alpha is read whole and then
    // packed to three bytes in place.
    st->row.resize(static_cast<size_t>(width) * 4);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }

  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = &err.pub;
  InstallErrorManager(&err);
  jpeg_create_compress(&cinfo);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(st->buffer);
    return FALSE;
  }
  jpeg_mem_dest(&cinfo, &st->buffer, &st->size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = channels;
  cinfo.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Needs in_color_space to be set already, and resets quality and density, so both are set after
  // it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 0, 100), TRUE);
  cinfo.write_JFIF_header = TRUE;
  // If either density is missing or not positive, the defaults stay: no unit and a 1:1 pixel
  // aspect.
  if (pAttr && pAttr->m_nXDPI > 0 && pAttr->m_nYDPI > 0) {
    int unit = pAttr->m_wDPIUnit;
    int x = pAttr->m_nXDPI, y = pAttr->m_nYDPI;
    if (unit == FXCODEC_RESUNIT_METER) {
      x = FXCodec_ConvertResolution(x, unit, FXCODEC_RESUNIT_INCH);
      y = FXCodec_ConvertResolution(y, unit, FXCODEC_RESUNIT_INCH);
      unit = FXCODEC_RESUNIT_INCH;
    }
    cinfo.density_unit = unit == FXCODEC_RESUNIT_INCH         ? 1
                         : unit == FXCODEC_RESUNIT_CENTIMETER ? 2
                                                              : 0;
    // The fields have 16 bits; 70000 is written as 65535 instead of wrapping to 4464.
    cinfo.X_density = static_cast<UINT16>(std::clamp(x, 1, 65535));
    cinfo.Y_density = static_cast<UINT16>(std::clamp(y, 1, 65535));
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    uint8_t* row = st->row.data();
    if (srcChannels == 4) {
      // Flatten onto white.
      ReadBitmapRow(pBitmap, y, 4, row);
      // Packing in place works from left to right because the write index x * 3 + c is never ahead
      // of the read index x * 4 + c. A value of 100 with alpha 128 gives (12800 + 32385 + 127) /
      // 255 = 177; alpha 0 gives 255.
      for (int x = 0; x < width; ++x) {
        int a = row[x * 4 + 3];
        for (int c = 0; c < 3; ++c)
          row[x * 3 + c] =
              static_cast<uint8_t>((row[x * 4 + c] * a + 255 * (255 - a) + 127) / 255);
      }
    } else {
      ReadBitmapRow(pBitmap, y, channels, row);
    }
    JSAMPROW rowPtr = row;
    jpeg_write_scanlines(&cinfo, &rowPtr, 1);
  }
  // Finishing stores the final buffer address and length in the state, so neither may be used
  // before it. Destroying the compressor leaves that buffer to the caller.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // A failed copy still has to reach the std::free below, so it is noted here instead of returning
  // at once.
  bool ok = true;
  try {
    pOut->assign(st->buffer, st->buffer + st->size);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::free(st->buffer);
  return ok ? TRUE : FALSE;
}
