#include "platform/spool/page_calls.h"

#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "platform/spool/field_appearances.h"
#include "platform/spool/freetext_appearances.h"
#include "platform/spool/markup_appearances.h"
#include "platform/spool/page_calls_internal.h"

namespace platform {

DocumentFonts::DocumentFonts() : impl_(std::make_unique<Impl>()) {}
DocumentFonts::~DocumentFonts() = default;

namespace page_calls_internal {

namespace {

// A form's box, in its own space as mapped by its matrix, kept with the
// level and added to its clips in device space (an empty box clips nothing).
void ClipToFormBox(const CPDF_Form& form, Level* level) {
  CFX_FloatRect box = form.GetBBox();
  box.Normalize();
  if (!(box.Width() > 0 && box.Height() > 0)) return;
  CFX_Matrix formMatrix = form.GetFormMatrix();
  CFX_PathData boxPath;
  boxPath.AppendRect(box.left, box.bottom, box.right, box.top);
  boxPath.Transform(&formMatrix);
  level->hasBox = true;
  level->box = boxPath.GetBoundingBox();
  CFX_PathData device = boxPath;
  device.Transform(&level->toDevice);
  level->clips.push_back(ClipItem{std::move(device), PDFFILL_WINDING});
}

}  // namespace


PageCallCounts PageWalker::Run() {
  Level page;
  page.holder = page_;
  page.toDevice = PageMatrix();
  levels_.push_back(page);
  WalkLevel();
  levels_.pop_back();
  WalkAnnotations();
  FlushFallback();
  return counts_;
}

void PageWalker::WalkLevel() {
  CPDF_PageObjectHolder* holder = levels_.back().holder;
  FX_POSITION pos = holder->GetFirstObjectPosition();
  int index = 0;
  while (pos) {
    CPDF_PageObject* obj = holder->GetNextObject(pos);
    levels_.back().index = index++;
    if (obj) WalkObject(obj);
  }
}

bool PageWalker::IsHidden(const CPDF_PageObject* obj) const {
  const CPDF_ContentMark& marks = obj->m_ContentMark;
  for (int i = 0; i < marks.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = marks.GetItem(i);
    if (item.GetName() != "OC") continue;
    if (CPDF_Dictionary* dict = item.GetParam(); dict && !oc_.CheckOCGVisible(dict)) return true;
  }
  if (obj->GetType() == PDFPAGE_FORM) {
    const auto* form = static_cast<const CPDF_FormObject*>(obj);
    CPDF_Dictionary* dict = form->m_pForm ? form->m_pForm->GetFormDict() : nullptr;
    if (dict && dict->GetDict("OC") && !oc_.CheckOCGVisible(dict->GetDict("OC"))) return true;
  }
  if (obj->GetType() == PDFPAGE_IMAGE) {
    const CPDF_Stream* stream = static_cast<const CPDF_ImageObject*>(obj)->GetStream();
    CPDF_Dictionary* dict = stream ? stream->GetDict() : nullptr;
    if (dict && dict->GetDict("OC") && !oc_.CheckOCGVisible(dict->GetDict("OC"))) return true;
  }
  return false;
}

// Transparency, blend modes and soft masks have no GDI form. Soft masks
// and constant alpha blend the object over what lies below; other blend
// modes mix it with what lies below.
PageWalker::Transparency PageWalker::TransparencyOf(const CPDF_PageObject* obj) const {
  const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
  if (!g) return Transparency::None;
  if (std::strcmp(g->m_BlendMode, "Normal") != 0 && std::strcmp(g->m_BlendMode, "Compatible") != 0)
    return Transparency::Backdrop;
  if (g->m_pSoftMask) return Transparency::Alpha;
  const bool fills = obj->GetType() != PDFPAGE_PATH ||
                     static_cast<const CPDF_PathObject*>(obj)->m_FillType != PDFFILL_NONE;
  const bool strokes = obj->GetType() == PDFPAGE_PATH
                           ? static_cast<const CPDF_PathObject*>(obj)->m_bStroke != FALSE
                           : obj->GetType() == PDFPAGE_TEXT;
  if (fills && g->m_FillAlpha < 0.999f) return Transparency::Alpha;
  if (strokes && g->m_StrokeAlpha < 0.999f) return Transparency::Alpha;
  return Transparency::None;
}

bool PageWalker::PaintsWithConstantAlpha(const CPDF_PageObject* obj) const {
  const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
  if (!g || g->m_pSoftMask) return false;
  if (obj->GetType() == PDFPAGE_IMAGE) {
    // An image (not a stencil mask, which paints a colour) keeps its
    // picture; its own mask and opacity go with the picture.
    if (IsStencil(static_cast<const CPDF_ImageObject*>(obj))) return false;
  } else if (obj->GetType() != PDFPAGE_PATH && obj->GetType() != PDFPAGE_TEXT) {
    return false;
  }
  // Knockout and isolation of a group around it are the engine's.
  for (const Level& level : levels_) {
    const CPDF_Dictionary* form =
        level.opener && level.opener->m_pForm ? level.opener->m_pForm->GetFormDict() : nullptr;
    if (form && form->GetDict("Group") && !level.group) return false;
  }
  const CPDF_Color* fill = obj->m_ColorState.GetFillColor();
  const CPDF_Color* stroke = obj->m_ColorState.GetStrokeColor();
  if ((fill && fill->IsPattern()) || (stroke && stroke->IsPattern())) return false;
  if (obj->GetType() == PDFPAGE_TEXT) {
    const auto* text = static_cast<const CPDF_TextObject*>(obj);
    if (!text->GetFont() || text->GetFont()->IsType3Font()) return false;
  }
  return true;
}

void PageWalker::WalkObject(CPDF_PageObject* obj) {
  if (IsHidden(obj)) return;
  WriteClipTexts(obj);
  if (obj->GetType() == PDFPAGE_FORM) {
    WalkForm(static_cast<CPDF_FormObject*>(obj));
    return;
  }
  WriteObject(obj);
  drawn_.push_back(BoundsOf(levels_.back().toDevice, obj->GetRect()));
}

bool PageWalker::AnythingBelow(const RECTL& region) const {
  for (const RECTL& r : drawn_) {
    RECTL overlap = r;
    if (Intersect(&overlap, region)) return true;
  }
  return false;
}

void PageWalker::WriteObject(CPDF_PageObject* obj) {
  const Transparency transparency = TransparencyOf(obj);
  if (transparency != Transparency::None) {
    // An image with constant alpha keeps its picture, the alpha applied by
    // the blend.
    const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
    if (transparency == Transparency::Alpha && obj->GetType() == PDFPAGE_IMAGE && !g->m_pSoftMask &&
        !IsStencil(static_cast<const CPDF_ImageObject*>(obj))) {
      WriteImage(static_cast<CPDF_ImageObject*>(obj), g->m_FillAlpha);
      return;
    }
    // A path or text of constant opacity, in any blend mode, stays vector:
    // the driver paints it so over what lies below. So does an image in a
    // blend mode stay an image, its opacity applied by the picture's blend.
    int blend = 0;
    for (ULONG b = 0; b < BLEND_MODE_COUNT; ++b)
      if (std::strcmp(g->m_BlendMode, kBlendModeNames[b]) == 0) blend = static_cast<int>(b);
    const bool knownBlend = transparency != Transparency::Backdrop || blend != 0;
    if (knownBlend && PaintsWithConstantAlpha(obj)) {
      const bool image = obj->GetType() == PDFPAGE_IMAGE;
      alpha_ = {image ? 255 : static_cast<int>(std::lround(std::clamp(g->m_FillAlpha, 0.0f, 1.0f) * 255)),
                image ? 255 : static_cast<int>(std::lround(std::clamp(g->m_StrokeAlpha, 0.0f, 1.0f) * 255))};
      blend_ = blend;
      if (obj->GetType() == PDFPAGE_PATH)
        WritePath(static_cast<CPDF_PathObject*>(obj));
      else if (image)
        WriteImage(static_cast<CPDF_ImageObject*>(obj), g->m_FillAlpha);
      else
        WriteText(static_cast<CPDF_TextObject*>(obj));
      alpha_ = {-1, -1};
      blend_ = 0;
      return;
    }
    // An object painted through a soft mask stays what it is, in a group
    // the driver paints through the mask, written as content where it can
    // be, else drawn as a picture. Its blend mode goes to the group: the
    // group of one object blends as the object would.
    std::string mask;
    RECTL maskDest;
    if (knownBlend && g->m_pSoftMask &&
        (WriteVectorMask(obj) || SoftMaskPicture(obj, &mask, &maskDest))) {
      std::unique_ptr<CPDF_PageObject> plain(obj->Clone());
      CPDF_GeneralStateData* reset = plain->m_GeneralState.GetModify();
      reset->m_pSoftMask = nullptr;
      std::strcpy(reset->m_BlendMode, "Normal");
      BeginGroupCall(255, blend, false, false, mask, maskDest);
      WriteObject(plain.get());
      Call("EndGroup");
      return;
    }
    // Other objects of one opacity (a shading, a pattern fill, Type 3
    // text) stay what they are in a group of that opacity and blend mode,
    // which the driver composes: for one object the same.
    const bool fills = obj->GetType() != PDFPAGE_PATH ||
                       static_cast<const CPDF_PathObject*>(obj)->m_FillType != PDFFILL_NONE;
    const bool strokes = obj->GetType() == PDFPAGE_PATH && static_cast<const CPDF_PathObject*>(obj)->m_bStroke;
    const float opacity = fills ? g->m_FillAlpha : g->m_StrokeAlpha;
    if (knownBlend && !g->m_pSoftMask &&
        (obj->GetType() != PDFPAGE_IMAGE || IsStencil(static_cast<const CPDF_ImageObject*>(obj))) &&
        (!fills || !strokes || std::fabs(g->m_FillAlpha - g->m_StrokeAlpha) < 0.002f)) {
      std::unique_ptr<CPDF_PageObject> plain(obj->Clone());
      CPDF_GeneralStateData* reset = plain->m_GeneralState.GetModify();
      reset->m_FillAlpha = reset->m_StrokeAlpha = 1;
      std::strcpy(reset->m_BlendMode, "Normal");
      BeginGroupCall(static_cast<int>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255)), blend, false, false,
                     std::string(), RECTL{0, 0, 0, 0});
      WriteObject(plain.get());
      Call("EndGroup");
      return;
    }
    AddFallback(obj);
    if (obj->GetType() == PDFPAGE_TEXT)
      WriteTextOut(static_cast<CPDF_TextObject*>(obj), TEXT_RENDER_INVISIBLE);
    return;
  }
  switch (obj->GetType()) {
    case PDFPAGE_PATH: WritePath(static_cast<CPDF_PathObject*>(obj)); break;
    case PDFPAGE_TEXT: WriteText(static_cast<CPDF_TextObject*>(obj)); break;
    case PDFPAGE_IMAGE: WriteImage(static_cast<CPDF_ImageObject*>(obj)); break;
    case PDFPAGE_SHADING: {
      const auto* sh = static_cast<const CPDF_ShadingObject*>(obj);
      CFX_Matrix toDevice = sh->m_Matrix;
      toDevice.Concat(levels_.back().toDevice);
      if (!WriteShading(sh->m_pShading, toDevice, ObjectClips(obj))) AddFallback(obj);
      break;
    }
    default: break;
  }
}

void PageWalker::WalkForm(CPDF_FormObject* form, bool hiddenText) {
  if (!form->m_pForm || levels_.size() > 32) return;
  // A form painted with transparency (or a blend mode, or a soft mask) is
  // drawn by the engine as a whole: its group composes before it is blended.
  // So is a knockout group, whose objects replace each other. Its text goes
  // over that drawing invisible.
  const CPDF_Dictionary* formDict = form->m_pForm->GetFormDict();
  const CPDF_Dictionary* group = formDict ? formDict->GetDict("Group") : nullptr;
  const bool knockout = group && group->GetBoolean("K");
  // An isolated group whose objects blend in blend modes is drawn alone as
  // a whole: they blend with each other only, so what lies below needs no
  // drawing for them (object by object it would, under each of them).
  const bool blendsAlone = group && group->GetBoolean("I") && !knockout && BlendsInside(form->m_pForm.get(), 0);
  bool engine = !hiddenText && (TransparencyOf(form) != Transparency::None || knockout || blendsAlone);
  // A transparency group without a soft mask whose objects need nothing of
  // what lies below goes to the driver as a group of its own: its objects
  // stay vector, the driver composes them and paints the group with its
  // opacity and blend mode.
  const CPDF_GeneralStateData* g = form->m_GeneralState.GetObject();
  std::unique_ptr<CPDF_Form> groupForm;
  std::string maskName;
  RECTL maskDest = {0, 0, 0, 0};
  if (engine && group && group->GetString("S") == "Transparency" &&
      form->m_pForm->GetFormStream()) {
    // The group's content starts at opacity 1, without a soft mask, in
    // Normal; the rest of the states it inherits.
    CPDF_AllStates states;
    states.m_GraphState = form->m_GraphState;
    states.m_ColorState = form->m_ColorState;
    states.m_TextState = form->m_TextState;
    states.m_GeneralState = form->m_GeneralState;
    if (g) {
      CPDF_GeneralStateData* reset = states.m_GeneralState.GetModify();
      reset->m_FillAlpha = reset->m_StrokeAlpha = 1;
      reset->m_pSoftMask = nullptr;
      std::strcpy(reset->m_BlendMode, "Normal");
    }
    groupForm = std::make_unique<CPDF_Form>(doc_, page_->GetResources(), form->m_pForm->GetFormStream(),
                                            levels_.back().holder->GetResources());
    groupForm->ParseContent(&states, static_cast<int>(levels_.size()));
    // Objects inside blend with the group's backdrop as they do in the
    // source, since the group goes into the file as a group; only a blend
    // mode the driver does not know is the engine's. A soft mask goes as
    // content, else as a picture.
    if (BlendsInside(groupForm.get(), 0, true) || (g && g->m_pSoftMask && !WriteVectorMask(form) &&
                                                   !SoftMaskPicture(form, &maskName, &maskDest)))
      groupForm.reset();
    else
      engine = false;
  }
  // A knockout group that is not isolated knocks out to what lies below.
  if (engine) AddFallback(form, knockout && !group->GetBoolean("I"));
  Level level;
  level.holder = groupForm ? groupForm.get() : form->m_pForm.get();
  level.group = groupForm != nullptr;
  level.toParent = form->m_FormMatrix;
  level.toDevice = form->m_FormMatrix;
  level.toDevice.Concat(levels_.back().toDevice);
  level.parentClip = &form->m_ClipPath;
  level.opener = form;
  level.id = form;
  level.clips = ObjectClips(form);
  ClipToFormBox(*form->m_pForm, &level);
  levels_.push_back(std::move(level));
  if (groupForm) {
    int blend = 0;
    for (ULONG b = 0; g && b < BLEND_MODE_COUNT; ++b)
      if (std::strcmp(g->m_BlendMode, kBlendModeNames[b]) == 0) blend = static_cast<int>(b);
    BeginGroupCall(static_cast<int>(std::lround(std::clamp(g ? g->m_FillAlpha : 1.0f, 0.0f, 1.0f) * 255)), blend,
                   group->GetBoolean("I"), knockout, maskName, maskDest);
    groupForms_.push_back(std::move(groupForm));
    WalkLevel();
    Call("EndGroup");
  } else if (engine || hiddenText) {
    WriteHiddenText();
  } else {
    WalkLevel();
  }
  levels_.pop_back();
}

bool PageWalker::BlendsInside(CPDF_PageObjectHolder* holder, int depth, bool unknownOnly) const {
  FX_POSITION pos = holder->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* obj = holder->GetNextObject(pos);
    if (!obj || IsHidden(obj)) continue;
    if (TransparencyOf(obj) == Transparency::Backdrop) {
      if (!unknownOnly) return true;
      const char* name = obj->m_GeneralState.GetObject()->m_BlendMode;
      if (std::none_of(std::begin(kBlendModeNames), std::end(kBlendModeNames),
                       [&](const char* known) { return std::strcmp(name, known) == 0; }))
        return true;
    }
    if (obj->GetType() == PDFPAGE_FORM && depth < 4) {
      const auto* inner = static_cast<const CPDF_FormObject*>(obj);
      if (inner->m_pForm && BlendsInside(inner->m_pForm.get(), depth + 1, unknownOnly)) return true;
    }
  }
  return false;
}

bool PageWalker::WriteVectorMask(const CPDF_PageObject* obj) {
  const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
  const CPDF_Dictionary* mask = g && g->m_pSoftMask ? g->m_pSoftMask->GetDict() : nullptr;
  CPDF_Stream* shape = mask ? const_cast<CPDF_Stream*>(mask->GetStream("G")) : nullptr;
  if (!shape || maskDepth_ >= 4 || levels_.size() > 32) return false;
  auto form = std::make_unique<CPDF_Form>(doc_, page_->GetResources(), shape);
  form->ParseContent();
  // What blends in a blend mode needs what lies below it, which a mask's
  // content does not have as the page does: such a mask is drawn.
  if (BlendsInside(form.get(), 0)) return false;
  std::vector<uint8_t> transfer;
  if (!SampleTransfer(mask, &transfer)) return false;
  const bool luminosity = mask->GetString("S") != "Alpha";
  const FX_ARGB backdrop = MaskBackdrop(mask);
  Call("BeginMask");
  if (!luminosity) out_->Field("alpha", 1LL);
  out_->Field("backdrop",
              Hex(((backdrop >> 16) & 0xFF) | (backdrop & 0xFF00) | ((backdrop & 0xFF) << 16)));
  if (!transfer.empty()) {
    std::string text;
    for (size_t i = 0; i < transfer.size(); ++i)
      text += (i ? "," : "") + std::to_string(transfer[i]);
    out_->Field("transfer", text);
  }
  // The mask's group in the space in force when it was set, clipped to its
  // box; nothing of the masked object's clips applies to it.
  Level level;
  level.holder = form.get();
  level.toParent = g->m_SMaskMatrix;
  level.toDevice = g->m_SMaskMatrix;
  level.toDevice.Concat(levels_.back().toDevice);
  level.id = form.get();
  ClipToFormBox(*form, &level);
  groupForms_.push_back(std::move(form));
  // The walk of the mask's content keeps its own levels (the page's, then
  // the mask's) and its own record of what is drawn.
  Level page;
  page.holder = page_;
  page.toDevice = PageMatrix();
  std::vector<Level> saved;
  saved.swap(levels_);
  levels_.push_back(page);
  levels_.push_back(std::move(level));
  std::vector<RECTL> drawn;
  drawn.swap(drawn_);
  ++maskDepth_;
  WalkLevel();
  --maskDepth_;
  drawn_.swap(drawn);
  levels_.swap(saved);
  Call("EndMask");
  return true;
}

void PageWalker::WriteHiddenText() {
  CPDF_PageObjectHolder* holder = levels_.back().holder;
  FX_POSITION pos = holder->GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* obj = holder->GetNextObject(pos);
    if (!obj || IsHidden(obj)) continue;
    if (obj->GetType() == PDFPAGE_TEXT)
      WriteTextOut(static_cast<CPDF_TextObject*>(obj), TEXT_RENDER_INVISIBLE);
    else if (obj->GetType() == PDFPAGE_FORM)
      WalkForm(static_cast<CPDF_FormObject*>(obj), true);
  }
}

void PageWalker::WalkAnnotations() {
  CPDF_Dictionary* pageDict = page_->GetFormDict();
  CPDF_Array* annots = pageDict ? pageDict->GetArray("Annots") : nullptr;
  if (!annots) return;
  Level page;
  page.holder = page_;
  page.toDevice = PageMatrix();
  page.index = page_->CountObjects();
  // Field values the document asks readers to draw are drawn as the form
  // controls draw them.
  std::unique_ptr<CPDF_InterForm> interForm;
  for (DWORD i = 0; i < annots->GetCount(); ++i) {
    CPDF_Dictionary* dict = annots->GetDict(i);
    if (!dict) continue;
    CPDF_Annot annot(dict, doc_);
    const DWORD flags = annot.GetFlags();
    // Printed: the Print flag set, Hidden clear; pop-ups never print.
    if (!(flags & 4) || (flags & 2) || annot.GetSubType() == "Popup") continue;
    if (dict->GetDict("OC") && !oc_.CheckOCGVisible(dict->GetDict("OC"))) continue;
    CPDF_Stream* ap = nullptr;
    if (annot.GetSubType() == "Widget") {
      if (!interForm) interForm = std::make_unique<CPDF_InterForm>(doc_);
      if (NeedsFieldAppearance(*interForm, dict)) {
        if (std::unique_ptr<CPDF_Stream> made = MakeFieldAppearance(doc_, *interForm, dict)) {
          ap = made.get();
          madeAppearances_.push_back(std::move(made));
        }
      }
    }
    if (!ap) ap = annot.GetAPStream(CPDF_Annot::Normal);
    if (!ap) {
      // Shapes and free text that come without an appearance are drawn
      // from their entries.
      std::unique_ptr<CPDF_Stream> made = annot.GetSubType() == "FreeText" ? MakeFreeTextAppearance(doc_, dict)
                                                                          : MakeMarkupAppearance(dict);
      if (made) {
        ap = made.get();
        madeAppearances_.push_back(std::move(made));
      }
    }
    if (!ap) continue;
    // A widget's appearance without resources of its own names the fonts
    // of the form's resources (DR), as the form's default appearances do.
    CPDF_Dictionary* formResources = nullptr;
    if (annot.GetSubType() == "Widget" && doc_->GetRoot())
      if (CPDF_Dictionary* acroForm = doc_->GetRoot()->GetDict("AcroForm")) formResources = acroForm->GetDict("DR");
    auto form = std::make_unique<CPDF_Form>(doc_, page_->GetResources(), ap, formResources);
    form->ParseContent();
    // The appearance's objects carry its Matrix already; what is left of
    // the appearance matrix fits its box onto the annotation rectangle.
    CFX_Matrix fit = form->GetFormMatrix().GetInverse();
    fit.Concat(annot.GetAPMatrix(ap));
    Level level;
    level.holder = form.get();
    level.toParent = fit;
    level.toDevice = fit;
    level.toDevice.Concat(page.toDevice);
    // An annotation that does not turn with the page stays upright about
    // the upper left corner of its rectangle, as viewers show it.
    if ((flags & 16) && page_->GetPageRotation() != 0) {
      CFX_FloatRect rect = annot.GetRect();
      rect.Normalize();
      const DevicePoint corner = Map(page.toDevice, rect.left, rect.top);
      const double turn = page_->GetPageRotation() * M_PI / 2;
      const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
      level.toDevice.Concat(CFX_Matrix(1, 0, 0, 1, static_cast<float>(-corner.x),
                                       static_cast<float>(-corner.y)));
      level.toDevice.Concat(CFX_Matrix(c, -s, s, c, 0, 0));
      level.toDevice.Concat(CFX_Matrix(1, 0, 0, 1, static_cast<float>(corner.x),
                                       static_cast<float>(corner.y)));
      level.toParent = level.toDevice;
      level.toParent.Concat(page.toDevice.GetInverse());
    }
    ClipToFormBox(*form, &level);
    annotForms_.push_back(std::move(form));
    levels_.push_back(page);
    levels_.push_back(std::move(level));
    WalkLevel();
    levels_.clear();
  }
}

void PageWalker::Call(const std::string& name) {
  FlushFallback();
  out_->Call(name);
}

void PageWalker::ClipFields(const DeviceClip& clip) {
  out_->Field("clip", clip.field);
  if (clip.path) out_->Field("clip-path", clip.path);
  if (clip.uniq) out_->Field("clip-uniq", static_cast<long long>(clip.uniq));
}

void PageWalker::PlaceField(const RECTL& dest, double left, double top, double right, double bottom) {
  const double edges[4] = {std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom)};
  const LONG whole[4] = {dest.left, dest.top, dest.right, dest.bottom};
  std::string text;
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const long long v = std::clamp<long long>(std::llround((edges[i] - whole[i]) * GLYPH_OFFSET_UNITS),
                                              -GLYPH_OFFSET_UNITS, GLYPH_OFFSET_UNITS);
    text += (i ? "," : "") + std::to_string(v);
    any = any || v != 0;
  }
  if (any) out_->Field("subpixel-dest", text);
}

void PageWalker::AlphaField() {
  if (alpha_.first >= 0)
    out_->Field("opacity", std::to_string(alpha_.first) + "," + std::to_string(alpha_.second) +
                               (blend_ ? "," + std::to_string(blend_) : std::string()));
}

}  // namespace page_calls_internal

PageCallCounts WritePageCalls(CPDF_Document* doc, CPDF_Page* page, const PageDevice& device,
                              const std::string& filePrefix, RecordedJobWriter* out,
                              std::map<std::string, std::vector<uint8_t>>* files,
                              DocumentFonts* fonts) {
  if (!doc || !page || !out || !files || device.width <= 0 || device.height <= 0) return {};
  if (!page->IsParsed()) page->ParseContent();
  page_calls_internal::PageWalker walker(doc, page, device, filePrefix, out, files, fonts);
  return walker.Run();
}

}  // namespace platform
