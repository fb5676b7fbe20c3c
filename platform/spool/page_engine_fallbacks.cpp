#include "platform/spool/page_calls_internal.h"

#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "platform/spool/bmp_files.h"

namespace platform {
namespace page_calls_internal {

namespace {

// The objects of a content fragment written as content again: a prefix of a
// page's or form's objects with their clips and states, and in place of the
// form object that leads further in, a form whose content is the prefix of
// that form (so resources and pattern spaces stay the form's own).
class FragmentWriter : public CPDF_ContentGenerator {
 public:
  explicit FragmentWriter(CPDF_PageObjectHolder* holder) : CPDF_ContentGenerator(holder) {}

  // The object alone, with its clip and states.
  std::string WriteAlone(const CPDF_PageObject* obj) {
    CFX_ByteTextBuf buf;
    m_CurClipPath.SetNull();
    WriteOne(buf, obj);
    WriteClipPath(buf, CPDF_ClipPath());
    return std::string(buf.GetByteString().AsStringView());
  }

  // Objects [0, count) of the holder; then, when `inner` is given, `inner`
  // painted as the form object `form` paints its own stream (or, for an
  // annotation's appearance, through `annotMatrix`).
  std::string Write(int count, const CPDF_FormObject* form, const CFX_Matrix* annotMatrix,
                    CPDF_Stream* inner, CFX_ByteString* innerName) {
    CFX_ByteTextBuf buf;
    m_CurClipPath.SetNull();
    FX_POSITION pos = m_pObjectHolder->GetFirstObjectPosition();
    for (int i = 0; pos && i < count; ++i) {
      const CPDF_PageObject* obj = m_pObjectHolder->GetNextObject(pos);
      if (obj) WriteOne(buf, obj);
    }
    if (inner) {
      *innerName = RealizeResource(inner, "XObject", FALSE);
      if (form) {
        WriteClipPath(buf, form->m_ClipPath);
        buf << "q\n";
        WriteStates(buf, form);
        WriteMatrix(buf, form->m_FormMatrix);
      } else {
        WriteClipPath(buf, CPDF_ClipPath());
        buf << "q\n";
        if (annotMatrix) WriteMatrix(buf, *annotMatrix);
      }
      buf << "/" << innerName->c_str() << " Do\nQ\n";
    }
    WriteClipPath(buf, CPDF_ClipPath());
    return std::string(buf.GetByteString().AsStringView());
  }

 private:
  // A soft mask lies in the space in force when it was set, which the
  // generator's order (states before the object's matrix) would lose: such an
  // object is written inside that space, its own matrix made relative to it.
  void WriteOne(CFX_ByteTextBuf& buf, const CPDF_PageObject* obj) {
    const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
    if (!g || !g->m_pSoftMask || g->m_SMaskMatrix.IsIdentity() ||
        !g->m_SMaskMatrix.IsInvertible()) {
      WriteClipPath(buf, obj->m_ClipPath);
      WriteObject(buf, obj);
      return;
    }
    std::unique_ptr<CPDF_PageObject> copy(obj->Clone());
    copy->Transform(g->m_SMaskMatrix.GetInverse());
    WriteClipPath(buf, CPDF_ClipPath());
    buf << "q\n";
    WriteMatrix(buf, g->m_SMaskMatrix);
    WriteClipPath(buf, copy->m_ClipPath);
    WriteObject(buf, copy.get());
    WriteClipPath(buf, CPDF_ClipPath());
    buf << "Q\n";
  }
};

}  // namespace

bool PageWalker::RegionOf(const CPDF_PageObject* obj, RECTL* region, DeviceClip* clip) {
  const Level& level = levels_.back();
  RECTL r = BoundsOf(level.toDevice, obj->GetRect());
  // Strokes reach beyond the path's box by half their width.
  const double grow = 2 + (obj->m_GraphState.GetObject()
                               ? obj->m_GraphState.GetObject()->m_LineWidth * LengthScale(level.toDevice)
                               : 0);
  r = RECTL{r.left - static_cast<LONG>(grow), r.top - static_cast<LONG>(grow),
            r.right + static_cast<LONG>(grow), r.bottom + static_cast<LONG>(grow)};
  *clip = ClipOf(obj);
  if (!clip->visible || !Intersect(&r, clip->bounds)) return false;
  if (!Intersect(&r, RECTL{0, 0, device_.width, device_.height})) return false;
  *region = r;
  return true;
}

void PageWalker::AddFallback(const CPDF_PageObject* obj, bool backdrop) {
  // Only a blend mode needs what lies below; everything else the engine
  // draws alone. A soft mask's content has no page below it: there the
  // object is drawn alone too.
  if (maskDepth_ > 0 || (!backdrop && TransparencyOf(obj) != Transparency::Backdrop)) {
    WriteIsolated(obj);
    return;
  }
  RECTL region;
  DeviceClip clip;
  if (!RegionOf(obj, &region, &clip)) return;
  // A pending area joins this one only when they overlap and this drawing
  // of what lies below also holds the earlier object (an annotation's
  // content does not hold another annotation's).
  if (fallback_.pending) {
    RECTL overlap = region;
    const bool sameRoot = fallback_.path.size() < 2 || levels_.size() < 2 ||
                          fallback_.path[1].opener || levels_[1].opener ||
                          fallback_.path[1].holder == levels_[1].holder;
    if (!Intersect(&overlap, fallback_.region) || !sameRoot) FlushFallback();
  }
  fallback_.region = fallback_.pending ? Union(fallback_.region, region) : region;
  fallback_.path = levels_;
  fallback_.pending = true;
}

void PageWalker::WriteIsolated(const CPDF_PageObject* obj) {
  RECTL r;
  DeviceClip clip;
  if (!RegionOf(obj, &r, &clip)) return;
  FragmentWriter writer(levels_.back().holder);
  BlendDrawn(writer.WriteAlone(obj), levels_.back().holder->GetResources(), levels_.back().toDevice,
             r, clip);
}

bool PageWalker::Drawing::Start(const RECTL& r, int dpi, const CFX_Matrix& toDevice, FXDIB_Format format,
                                FX_ARGB background, int maxDpi) {
  // Drawn at the device's resolution up to 300 dpi, stretched above it.
  scale = dpi > maxDpi ? static_cast<double>(maxDpi) / dpi : 1.0;
  const int width = std::max(1, static_cast<int>(std::ceil((r.right - r.left) * scale)));
  const int height = std::max(1, static_cast<int>(std::ceil((r.bottom - r.top) * scale)));
  if (!bitmap.Create(width, height, format)) return false;
  bitmap.Clear(background);
  device.Attach(&bitmap);
  matrix = toDevice;
  matrix.Concat(CFX_Matrix(1, 0, 0, 1, -static_cast<float>(r.left), -static_cast<float>(r.top)));
  matrix.Concat(CFX_Matrix(static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0));
  options.m_Flags |= RENDER_PRINTING;
  return true;
}

void PageWalker::BlendDrawn(const std::string& content, CPDF_Dictionary* resources,
                            const CFX_Matrix& toDevice, const RECTL& r, const DeviceClip& clip) {
  Drawing drawing;
  if (!drawing.Start(r, device_.dpi, toDevice, FXDIB_Argb, 0x00000000)) return;
  DrawAsPage(content, resources, drawing.matrix, &drawing.device, &drawing.options);
  const double f = drawing.scale;
  const CFX_DIBitmap& bitmap = drawing.bitmap;
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  // Only the part that was drawn goes to the printer.
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.GetScanline(y);
    for (int x = 0; x < width; ++x) {
      if (row[4 * x + 3] == 0) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) return;
  const RECTL dest{r.left + static_cast<LONG>(std::floor(left / f)),
                   r.top + static_cast<LONG>(std::floor(top / f)),
                   r.left + static_cast<LONG>(std::ceil((right + 1) / f)),
                   r.top + static_cast<LONG>(std::ceil((bottom + 1) / f))};
  const bool bare = !AnythingBelow(dest);
  CFX_DIBitmap part;
  if (!part.Create(right - left + 1, bottom - top + 1, bare ? FXDIB_Rgb32 : FXDIB_Argb)) return;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* in = bitmap.GetScanline(y) + 4 * left;
    uint8_t* out = part.GetScanline(y - top);
    if (!bare) {
      std::memcpy(out, in, 4 * (right - left + 1));
      continue;
    }
    for (int x = 0; x <= right - left; ++x) {
      const int a = in[4 * x + 3];
      for (int k = 0; k < 3; ++k) out[4 * x + k] = static_cast<uint8_t>((in[4 * x + k] * a + 255 * (255 - a) + 127) / 255);
      out[4 * x + 3] = 255;
    }
  }
  PictureOptions pictureOptions;
  pictureOptions.withAlpha = !bare;
  pictureOptions.rendered = true;
  const PrinterPicture picture = PictureOfBitmap(part, {}, pictureOptions);
  if (picture.format == PrinterPicture::Format::None) return;
  const std::string name = AddPicture(picture);
  if (bare) {
    Call("StretchBlt");
    out_->Field("dest", RectText(dest)).Field("src", name);
  } else {
    Call("AlphaBlend");
    out_->Field("dest", RectText(dest))
        .Field("src", name)
        .Field("alpha", 255)
        .Field("alpha-format", picture.alpha ? 1 : 0);
  }
  ClipFields(clip);
  AlphaField();
  ++counts_.rendered;
}

// Content drawn the way a page is drawn (a page of its own, added to the
// document for the drawing and taken out again): soft masks and groups need
// the page's drawing.
void PageWalker::DrawAsPage(const std::string& content, CPDF_Dictionary* resources,
                            const CFX_Matrix& matrix, CFX_RenderDevice* device,
                            const CPDF_RenderOptions* options) {
  const int index = doc_->GetPageCount();
  CPDF_Dictionary* dict = doc_->CreateNewPage(index);
  if (!dict) return;
  auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()),
                                 static_cast<DWORD>(content.size()), new CPDF_Dictionary);
  const DWORD contentNum = doc_->AddIndirectObject(stream);
  dict->SetAtReference("Contents", doc_, contentNum);
  if (resources) {
    if (resources->GetObjNum())
      dict->SetAtReference("Resources", doc_, resources->GetObjNum());
    else
      dict->SetAt("Resources", resources->Clone());
  }
  dict->SetAtRect("MediaBox", page_->GetPageBBox());
  {
    CPDF_Page page;
    if (page.Load(doc_, dict)) {
      CPDF_RenderContext context(&page);
      context.AppendObjectList(&page, &matrix);
      context.Render(device, options);
    }
  }
  const DWORD pageNum = dict->GetObjNum();
  doc_->DeletePage(index);
  if (pageNum) doc_->DeleteIndirectObject(pageNum);
  doc_->DeleteIndirectObject(contentNum);
}

bool PageWalker::SoftMaskPicture(const CPDF_PageObject* obj, std::string* name, RECTL* dest) {
  const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
  const CPDF_Dictionary* mask = g && g->m_pSoftMask ? g->m_pSoftMask->GetDict() : nullptr;
  if (!mask) return false;
  const bool luminosity = mask->GetString("S") != "Alpha";
  const CPDF_Stream* shape = mask->GetStream("G");
  if (!shape || !shape->GetObjNum()) return false;
  // A transfer function other than the identity is the engine's.
  if (const CPDF_Object* tr = mask->GetElementValue("TR"); tr && !(tr->IsName() && tr->GetString() == "Identity"))
    return false;
  RECTL r;
  DeviceClip clip;
  if (!RegionOf(obj, &r, &clip)) return false;
  // The mask lies in the space in force when it was set; it is drawn in
  // the page's space (the drawing's page clips to its box there).
  CFX_Matrix inPage = g->m_SMaskMatrix;
  inPage.Concat(levels_.back().toDevice);
  const CFX_Matrix toDevice = PageMatrix();
  inPage.Concat(toDevice.GetInverse());
  const FX_ARGB backdrop = MaskBackdrop(mask);
  Drawing drawing;
  if (!drawing.Start(r, device_.dpi, toDevice, luminosity ? FXDIB_Rgb32 : FXDIB_Argb, backdrop, kMaxMaskDpi))
    return false;
  const std::string place = "q " + Num(inPage.a) + " " + Num(inPage.b) + " " + Num(inPage.c) + " " + Num(inPage.d) +
                            " " + Num(inPage.e) + " " + Num(inPage.f) + " cm ";
  // A group without transparency inside composes onto the backdrop as its
  // content draws there: drawn so, without the group's blending.
  CPDF_Form form(doc_, page_->GetResources(), const_cast<CPDF_Stream*>(shape));
  form.ParseContent();
  CPDF_StreamAcc acc;
  if (!form.m_Transparency && acc.LoadAllData(shape)) {
    CFX_FloatRect box = form.GetBBox();
    box.Normalize();
    const CFX_Matrix m = form.GetFormMatrix();
    const std::string content =
        place + Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " + Num(m.d) + " " + Num(m.e) + " " + Num(m.f) +
        " cm " + Num(box.left) + " " + Num(box.bottom) + " " + Num(box.Width()) + " " + Num(box.Height()) +
        " re W n\n" + std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()) + "\nQ";
    DrawAsPage(content, form.GetResources(), drawing.matrix, &drawing.device, &drawing.options);
  } else {
    ObjectPtr resources(new CPDF_Dictionary);
    auto* xobjects = new CPDF_Dictionary;
    xobjects->SetAtReference("SoftMaskGroup", doc_, shape->GetObjNum());
    static_cast<CPDF_Dictionary*>(resources.get())->SetAt("XObject", xobjects);
    DrawAsPage(place + "/SoftMaskGroup Do Q", static_cast<CPDF_Dictionary*>(resources.get()), drawing.matrix,
               &drawing.device, &drawing.options);
  }
  // An 8-bit bitmap of gray palette entries: quick to make and to read for
  // a picture that may cover the page.
  const CFX_DIBitmap& bitmap = drawing.bitmap;
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  const int stride = (width + 3) & ~3;
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.GetScanline(y);
    uint8_t* out = rows.data() + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + 4 * x;  // B, G, R, A
      out[x] = luminosity ? static_cast<uint8_t>((p[2] * 77 + p[1] * 151 + p[0] * 28 + 128) >> 8) : p[3];
    }
  }
  std::vector<uint32_t> grays(256);
  for (uint32_t i = 0; i < 256; ++i) grays[i] = i * 0x010101;
  PrinterPicture picture;
  picture.format = PrinterPicture::Format::Bmp;
  picture.bytes = EncodeBmp(width, height, 8, rows, stride, grays);
  if (picture.bytes.empty()) return false;
  *name = AddPicture(picture);
  *dest = r;
  return true;
}

FX_ARGB PageWalker::MaskBackdrop(const CPDF_Dictionary* mask) {
  // A luminosity mask is its group drawn over its backdrop colour (black
  // unless given); an alpha mask over nothing.
  const bool luminosity = mask->GetString("S") != "Alpha";
  FX_ARGB backdrop = luminosity ? 0xFF000000 : 0x00000000;
  if (const CPDF_Array* bc = mask->GetArray("BC"); luminosity && bc) {
    auto byte = [&](int i) {
      return static_cast<uint32_t>(std::lround(std::clamp(bc->GetNumber(i), 0.0f, 1.0f) * 255));
    };
    if (bc->GetCount() == 1)
      backdrop = 0xFF000000 | byte(0) * 0x010101;
    else if (bc->GetCount() == 3)
      backdrop = 0xFF000000 | (byte(0) << 16) | (byte(1) << 8) | byte(2);
    else if (bc->GetCount() == 4) {
      const uint32_t k = 255 - byte(3);
      backdrop = 0xFF000000 | ((255 - byte(0)) * k / 255 << 16) | ((255 - byte(1)) * k / 255 << 8) |
                 (255 - byte(2)) * k / 255;
    }
  }
  return backdrop;
}

bool PageWalker::SampleTransfer(const CPDF_Dictionary* mask, std::vector<uint8_t>* table) {
  table->clear();
  const CPDF_Object* tr = mask->GetElementValue("TR");
  if (!tr || (tr->IsName() && tr->GetString() == "Identity")) return true;
  CPDF_Object* given = mask->GetElement("TR");
  if (!given || tr->IsName()) return false;
  // The engine draws the function as the colour function of a gray axial
  // shading whose pixel v lies at the value v / 255: each pixel's gray is
  // the function's value there.
  CPDF_Dictionary* axial = nullptr;
  ObjectPtr resources = AxialShadingResources(0.5f, 255.5f, &axial);
  axial->SetAtName("ColorSpace", "DeviceGray");
  axial->SetAt("Function", given->Clone());
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(256, 1, FXDIB_Rgb32)) return false;
  // Drawn twice on backgrounds of black and of white: a function the engine
  // cannot evaluate leaves the background, which the two drawings tell.
  std::vector<uint8_t> drawn[2];
  for (int pass = 0; pass < 2; ++pass) {
    if (!DrawContentOn(doc_, &bitmap, pass ? 0xFFFFFFFF : 0xFF000000, "/Sh0 sh", resources.get(), CFX_Matrix()))
      return false;
    for (int i = 0; i < 256; ++i)
      drawn[pass].push_back(static_cast<uint8_t>((bitmap.GetPixel(i, 0) >> 8) & 0xFF));
  }
  for (int i = 0; i < 256; ++i)
    if (std::abs(drawn[0][i] - drawn[1][i]) > 2) return false;
  *table = drawn[0];
  return true;
}

void PageWalker::BeginGroupCall(int alpha, int blend, bool isolated, bool knockout, const std::string& mask,
                                const RECTL& maskDest) {
  Call("BeginGroup");
  out_->Field("alpha", static_cast<long long>(std::clamp(alpha, 0, 255)));
  if (blend) out_->Field("blend", static_cast<long long>(blend));
  if (isolated) out_->Field("isolated", 1LL);
  if (knockout) out_->Field("knockout", 1LL);
  if (!mask.empty()) out_->Field("mask", mask).Field("mask-dest", RectText(maskDest));
}

void PageWalker::FlushFallback() {
  if (!fallback_.pending) return;
  fallback_.pending = false;
  const RECTL r = fallback_.region;
  Drawing drawing;
  if (!drawing.Start(r, device_.dpi, fallback_.path.front().toDevice, FXDIB_Rgb32, 0xFFFFFFFF)) return;
  const double f = drawing.scale;
  // What lies below and the object itself, in one piece of content so that
  // blending and soft masks see their backdrop: at each level the objects
  // before the one that leads further in (at the innermost level that one
  // too), the way in being a form that holds the next level's part.
  struct Made {
    CPDF_Dictionary* resources;
    CFX_ByteString name;
    DWORD objnum;
  };
  std::vector<Made> made;
  CPDF_Stream* inner = nullptr;
  std::string content;
  for (size_t i = fallback_.path.size(); i-- > 0;) {
    const Level& level = fallback_.path[i];
    const bool last = i + 1 == fallback_.path.size();
    const Level* next = last ? nullptr : &fallback_.path[i + 1];
    FragmentWriter writer(level.holder);
    CFX_ByteString name;
    content = writer.Write(last ? level.index + 1 : level.index, next ? next->opener : nullptr,
                           next && !next->opener ? &next->toParent : nullptr, inner, &name);
    if (inner) made.push_back(Made{level.holder->GetResources(), name, inner->GetObjNum()});
    inner = nullptr;
    if (i == 0) break;
    // This level's part as a form like the level's own: resources, group
    // and box. Its objects carry the level's matrix already, so the box is
    // the one that matrix gives and the form has no matrix of its own.
    const CPDF_Dictionary* original = level.holder->GetFormDict();
    auto* dict = new CPDF_Dictionary;
    for (const char* key : {"Resources", "Group"}) {
      if (CPDF_Object* value = original ? original->GetElement(key) : nullptr)
        dict->SetAt(key, value->Clone());
    }
    dict->SetAtRect("BBox", level.hasBox ? level.box : CFX_FloatRect(-1e6f, -1e6f, 1e6f, 1e6f));
    dict->SetAtName("Type", "XObject");
    dict->SetAtName("Subtype", "Form");
    auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()),
                                   static_cast<DWORD>(content.size()), dict);
    doc_->AddIndirectObject(stream);
    inner = stream;
  }
  DrawAsPage(content, fallback_.path.front().holder->GetResources(), drawing.matrix, &drawing.device,
             &drawing.options);
  // The forms made for this drawing go again.
  for (const Made& m : made) {
    if (CPDF_Dictionary* xobjects = m.resources ? m.resources->GetDict("XObject") : nullptr)
      xobjects->RemoveAt(std::string_view(m.name.c_str()));
    if (m.objnum) doc_->DeleteIndirectObject(m.objnum);
  }
  PictureOptions pictureOptions;
  pictureOptions.rendered = true;
  const PrinterPicture picture = PictureOfBitmap(drawing.bitmap, {}, pictureOptions);
  if (picture.format == PrinterPicture::Format::None) return;
  const std::string file = AddPicture(picture);
  out_->Call(f == 1.0 ? "BitBlt" : "StretchBlt");
  out_->Field("dest", RectText(r)).Field("src", file).Field("clip", "trivial");
  if (f == 1.0) out_->Field("rop", "0xCCCC");
  ++counts_.rendered;
}

}  // namespace page_calls_internal
}  // namespace platform
