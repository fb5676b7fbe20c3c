#include "platform/spool/page_calls_internal.h"

#include "platform/spool/bmp_files.h"

namespace platform {
namespace page_calls_internal {

// Whether an image is a stencil mask (painted in the fill colour).
bool IsStencil(const CPDF_ImageObject* image) {
  const CPDF_Stream* stream = image->GetStream();
  const CPDF_Dictionary* dict = stream ? stream->GetDict() : nullptr;
  return dict && (dict->GetBoolean("ImageMask") || dict->GetBoolean("IM"));
}

namespace {

// The device pixels of a picture's parallelogram (its upper-left,
// upper-right and lower-left corners).
RECTL CornerBox(const DevicePoint& ul, const DevicePoint& ur, const DevicePoint& ll) {
  const DevicePoint lr{ur.x + ll.x - ul.x, ur.y + ll.y - ul.y};
  return PixelsOf(std::min({ul.x, ur.x, ll.x, lr.x}), std::min({ul.y, ur.y, ll.y, lr.y}),
                  std::max({ul.x, ur.x, ll.x, lr.x}), std::max({ul.y, ur.y, ll.y, lr.y}));
}

std::string CornerText(const DevicePoint& ul, const DevicePoint& ur, const DevicePoint& ll) {
  return std::to_string(ToFix(ul.x)) + "," + std::to_string(ToFix(ul.y)) + ";" + std::to_string(ToFix(ur.x)) +
         "," + std::to_string(ToFix(ur.y)) + ";" + std::to_string(ToFix(ll.x)) + "," + std::to_string(ToFix(ll.y));
}

}  // namespace

std::string PageWalker::AddPicture(const PrinterPicture& picture) {
  const char* kind = picture.format == PrinterPicture::Format::Jpeg  ? ".jpg"
                     : picture.format == PrinterPicture::Format::Jpx ? ".jpx"
                     : picture.format == PrinterPicture::Format::Bmp ? ".bmp"
                                                                     : ".png";
  const std::string name = prefix_ + std::to_string(nextFile_++) + kind;
  (*files_)[name] = picture.bytes;
  return name;
}

void PageWalker::WriteImage(CPDF_ImageObject* obj, float alpha) {
  CFX_Matrix toDevice = obj->m_Matrix;
  toDevice.Concat(levels_.back().toDevice);
  const CPDF_Stream* stream = obj->GetStream();
  if (!stream) return;
  const CPDF_Dictionary* dict = stream->GetDict();
  // Unit square corners: upper left (0, 1), upper right (1, 1), lower left
  // (0, 0); the image's first row is at the top.
  const DevicePoint ul = Map(toDevice, 0, 1), ur = Map(toDevice, 1, 1), ll = Map(toDevice, 0, 0);
  const bool upright = std::fabs(ur.y - ul.y) < 0.01 && std::fabs(ll.x - ul.x) < 0.01 &&
                       ur.x > ul.x && ll.y > ul.y;
  const bool stencil = IsStencil(obj);
  if (stencil) {
    const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
    if (alpha < 0.999f || (fillColor && fillColor->IsPattern())) {
      WriteIsolated(obj);
      return;
    }
    std::unique_ptr<CFX_DIBitmap> mask = obj->LoadDIBitmap(doc_);
    if (mask) WriteStencil(obj, *mask, toDevice);
    return;
  }
  const bool masked =
      dict && (dict->KeyExist("SMask") || dict->KeyExist("Mask") || dict->KeyExist("SMaskInData"));
  const bool blended = masked || alpha < 0.999f;
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return;
  // A blend takes a rectangle: a turned or mirrored picture with alpha is
  // blended onto its bounding box, its corners given with it.
  RECTL dest = blended && !upright ? CornerBox(ul, ur, ll) : PixelsOf(ul.x, ul.y, ur.x, ll.y);
  if (dest.right == dest.left) dest.right = dest.left + 1;
  if (dest.bottom == dest.top) dest.bottom = dest.top + 1;
  // An image of far more pixels than the device gives it is brought down to
  // the device's resolution, as a printing application does.
  PictureOptions options;
  options.withAlpha = masked;
  options.maxWidth = static_cast<int>(std::ceil(std::hypot(ur.x - ul.x, ur.y - ul.y)));
  options.maxHeight = static_cast<int>(std::ceil(std::hypot(ll.x - ul.x, ll.y - ul.y)));
  options.resources = levels_.back().holder->GetResources();
  options.separateMask = masked;
  const PrinterPicture picture = PictureOfImage(doc_, obj, options);
  if (picture.format == PrinterPicture::Format::None) {
    // What cannot be read as a picture (a soft mask with a matte, say)
    // the engine draws.
    if (blended) WriteIsolated(obj);
    return;
  }
  const std::string name = AddPicture(picture);
  if (blended) {
    // A JPEG picture keeps its data; its mask goes beside it.
    std::string maskName;
    if (!picture.mask.empty()) {
      PrinterPicture mask;
      mask.format = PrinterPicture::Format::Png;
      mask.bytes = picture.mask;
      maskName = AddPicture(mask);
    }
    Call("AlphaBlend");
    out_->Field("dest", RectText(dest))
        .Field("src", name)
        .Field("alpha", std::clamp(static_cast<long long>(std::lround(alpha * 255)), 0LL, 255LL))
        .Field("alpha-format", picture.alpha || !maskName.empty() ? 1 : 0);
    if (!maskName.empty()) out_->Field("picture-alpha", maskName);
    if (!maskName.empty() && !picture.maskMatte.empty()) {
      std::string matte;
      for (double v : picture.maskMatte) matte += (matte.empty() ? "" : ",") + Num(v);
      out_->Field("picture-matte", matte);
    }
    if (!upright) out_->Field("picture-corners", CornerText(ul, ur, ll));
  } else if (upright) {
    Call("StretchBlt");
    out_->Field("dest", RectText(dest)).Field("src", name);
    // Images the file asks to smooth are stretched in halftone mode.
    if (dict && dict->GetBoolean("Interpolate")) out_->Field("mode", HALFTONE);
  } else {
    Call("PlgBlt");
    out_->Field("points", std::to_string(ToFix(ul.x)) + "," + std::to_string(ToFix(ul.y)) + ";" +
                              std::to_string(ToFix(ur.x)) + "," + std::to_string(ToFix(ur.y)) +
                              ";" + std::to_string(ToFix(ll.x)) + "," + std::to_string(ToFix(ll.y)))
        .Field("src", name);
  }
  ClipFields(clip);
  AlphaField();
  if (upright) PlaceField(dest, ul.x, ul.y, ur.x, ll.y);
  ++counts_.images;
  if (picture.format == PrinterPicture::Format::Jpeg) ++counts_.jpegImages;
}

// A stencil mask paints the fill colour where the mask is set: a solid fill
// through the region of the mask and the object's clip.
void PageWalker::WriteStencil(CPDF_ImageObject* obj, const CFX_DIBitmap& mask,
                              const CFX_Matrix& toDevice) {
  // Upright: the mask's own bits blitted with the fill colour where they are
  // black, what lies below kept elsewhere (an image mask in the file).
  // Turned or mirrored: the same blit onto the bounding box, with the
  // picture's corners.
  const DevicePoint ul = Map(toDevice, 0, 1), ur = Map(toDevice, 1, 1), ll = Map(toDevice, 0, 0);
  const bool upright =
      std::fabs(ur.y - ul.y) < 0.01 && std::fabs(ll.x - ul.x) < 0.01 && ur.x > ul.x && ll.y > ul.y;
  const double area = (ur.x - ul.x) * (ll.y - ul.y) - (ur.y - ul.y) * (ll.x - ul.x);
  if (upright || std::fabs(area) >= 1) {
    const DeviceClip clip = ClipOf(obj);
    if (!clip.visible) return;
    RECTL dest = upright ? PixelsOf(ul.x, ul.y, ur.x, ll.y) : CornerBox(ul, ur, ll);
    if (dest.right == dest.left) dest.right = dest.left + 1;
    if (dest.bottom == dest.top) dest.bottom = dest.top + 1;
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int stride = (w + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = mask.GetScanline(y);
      for (int x = 0; x < w; ++x) {
        if (in[x] < 128) rows[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    PrinterPicture picture;
    picture.format = PrinterPicture::Format::Bmp;
    picture.bytes = EncodeBmp(w, h, 1, rows, stride, {0x000000, 0xFFFFFF});
    const std::string name = AddPicture(picture);
    Call("StretchBltROP");
    out_->Field("dest", RectText(dest))
        .Field("src", name)
        .Field("brush", Hex(colors_.ToBgr(obj->m_ColorState.GetFillColor())));
    const std::string inks = ColorResolver::CmykOf(obj->m_ColorState.GetFillColor());
    if (!inks.empty()) out_->Field("brush-cmyk", inks);
    out_->Field("rop", "0xB8B8");
    if (!upright) out_->Field("picture-corners", CornerText(ul, ur, ll));
    ClipFields(clip);
    if (upright) PlaceField(dest, ul.x, ul.y, ur.x, ll.y);
    ++counts_.stencils;
    counts_.readsBackdrop = true;
    return;
  }
  std::vector<ClipItem> items = ObjectClips(obj);
  RECTL box = BoundsOf(toDevice, CFX_FloatRect(0, 0, 1, 1));
  if (!Intersect(&box, RECTL{0, 0, device_.width, device_.height})) return;
  for (const ClipItem& item : items) {
    if (item.path.GetPointCount() == 0) return;
    if (!Intersect(&box, BoundsOf(CFX_Matrix(), item.path.GetBoundingBox()))) return;
  }
  std::vector<RECTL> rects = RegionOf(items, box, &mask, &toDevice);
  if (rects.empty()) return;
  DeviceClip clip;
  clip.visible = true;
  if (rects.size() == 1) {
    clip.field = "rect:" + RectText(rects[0]);
    clip.bounds = rects[0];
  } else {
    clip.field = RegionField(rects, &clip.bounds);
  }
  clip.uniq = nextUniq_++;
  Call("BitBlt");
  out_->Field("dest", RectText(clip.bounds))
      .Field("brush", Hex(colors_.ToBgr(obj->m_ColorState.GetFillColor())))
      .Field("rop", "0xF0F0");
  ClipFields(clip);
  ++counts_.stencils;
}

}  // namespace page_calls_internal
}  // namespace platform
