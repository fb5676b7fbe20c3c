/*
 * Builds the visible appearance of a signature and renders it to a device or into a PDF form.
 * CreatePreviewForField takes size, style and colour from a field and hands them to CreatePreview,
 * which constructs the preview, calls Init and then applies the settings. The setters store their
 * value first and pass it on to the window if there is one, so Init can make the window anew
 * without losing them. Text changes go through BuildNameText or BuildDetailText, which lay the
 * window out again because empty texts change how it is divided. Paint and DrawIntoForm then read
 * the same child rectangles, so Init must have succeeded before either has an effect.
 */
#include "security/sign/CSG_SignaturePreview.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>
#include <cmath>
#include <cstdio>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "text/appearance/pwl_device_painting.h"
#include "text/appearance/pwl_marks_and_icons.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/font_map_factory.h"

namespace {

// Child styles: the picture is only a visible child; the labels also take
// automatic font size, and the text label every font-size step, automatic
// line breaks, several lines; both centred vertically and left-aligned
// until a direction is set.
constexpr uint32_t kImageStyle = 0x84000000;
constexpr uint32_t kNameLabelStyle = 0x84800484;
constexpr uint32_t kTextLabelStyle = 0x84810485;
// The window itself: visible, with background.
constexpr uint32_t kWindowStyle = 0x24000000;

// Red sits in the low byte, so 0x0000FF gives (1, 0, 0) and 0xFF0000 gives (0, 0, 1).
// RGBComponentsToColor packs in the same order.
PWL_Color ColorOf(DWORD c) {
  return PWL_Color(COLORTYPE_RGB, (c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
}

// The words of a default appearance text.
std::vector<std::string> DATokens(const CFX_ByteString& da) {
  std::vector<std::string> tokens;
  std::string token;
  // The added space ends the last word; without it a text such as "0 g" would lose its "g".
  for (char ch : std::string(da.c_str(), da.GetLength()) + " ") {
    // The cast matters where char is signed: isspace is undefined for negative values other than
    // EOF, which bytes above 0x7F would give.
    if (std::isspace(static_cast<unsigned char>(ch))) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += ch;
    }
  }
  return tokens;
}

// The logo behind the text, in a pale violet: a seal (a ring round a tick)
// in the emblem's square frame. The toolkit's emblem icon has no shape of
// its own, so the signature draws this one.
const PWL_Color kLogoColor(COLORTYPE_RGB, 0.9f, 0.822f, 0.9f);

void AppendCircle(CFX_PathData* path, float cx, float cy, float r) {
  // Four Bezier curves approximate a circle when their control points lie about 0.5523 of the
  // radius from the end points, from 4/3 × (√2 − 1).
  const float k = 0.5523f * r;  // control distance of a quarter circle
  path->MoveTo(cx + r, cy);
  path->BezierTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  path->BezierTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  path->BezierTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  path->BezierTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  path->ClosePath();
}

}  // namespace

// Gives an empty path when the emblem frame has no area; both users test the point count before
// they draw. The radius comes from the frame's width, and all other measures scale with it.
CFX_PathData GetSignatureLogoPath(const CFX_FloatRect& rect) {
  CFX_PathData path;
  const CFX_FloatRect box = PWL_GetEmblemRect(rect);
  if (box.Width() <= 0 || box.Height() <= 0) return path;
  const float cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2, r = box.Width() / 2;
  AppendCircle(&path, cx, cy, r);
  // With the even-odd rule this second circle cuts the hole that turns the disc into a ring. The
  // tick lies wholly inside the hole, its farthest corner about 0.62 r from the centre, so it
  // counts as a third outline and is filled again.
  AppendCircle(&path, cx, cy, r * 0.8f);
  // The tick inside the ring.
  path.MoveTo(cx - 0.45f * r, cy + 0.02f * r);
  path.LineTo(cx - 0.12f * r, cy - 0.32f * r);
  path.LineTo(cx + 0.48f * r, cy + 0.38f * r);
  path.LineTo(cx + 0.36f * r, cy + 0.50f * r);
  path.LineTo(cx - 0.12f * r, cy - 0.08f * r);
  path.LineTo(cx - 0.33f * r, cy + 0.14f * r);
  path.ClosePath();
  return path;
}

// The rotation in "MK" wins if present. Otherwise it is read from the matrix of the normal
// appearance, where only pure quarter turns without scaling are recognised; anything else counts
// as 0.
int GetWidgetRotation(const CPDF_Dictionary* pWidget) {
  if (!pWidget) return 0;
  const CPDF_Dictionary* mk = pWidget->GetDict("MK");
  // The second modulo brings negative angles into 0..359: -90 % 360 is -90, plus 360 is 270. 450
  // becomes 90. Values that are not multiples of 90 are passed through.
  if (mk && mk->KeyExist("R")) return (mk->GetInteger("R") % 360 + 360) % 360;
  const CPDF_Dictionary* ap = pWidget->GetDict("AP");
  const CPDF_Stream* n = ap ? ap->GetStream("N") : nullptr;
  if (!n) return 0;
  const CFX_Matrix m = n->GetDict()->GetMatrix("Matrix");
  // Matrix entries are parsed decimals, so they are compared with a small tolerance instead of
  // exactly.
  auto near = [](float v, float want) { return std::fabs(v - want) < 0.001f; };
  if (near(m.a, 0) && near(m.b, 1) && near(m.c, -1) && near(m.d, 0)) return 90;
  if (near(m.a, -1) && near(m.b, 0) && near(m.c, 0) && near(m.d, -1)) return 180;
  if (near(m.a, 0) && near(m.b, -1) && near(m.c, 1) && near(m.d, 0)) return 270;
  return 0;
}

DWORD RGBComponentsToColor(int colorType, float red, float green, float blue) {
  (void)colorType;
  // Components outside 0..1 are clamped before the conversion, so they cannot spill into a
  // neighbouring byte. The cast truncates: 0.5 gives 127, not 128.
  auto byte = [](float v) { return static_cast<DWORD>(std::clamp(v, 0.0f, 1.0f) * 255.0f) & 0xFF; };
  return byte(red) | (byte(green) << 8) | (byte(blue) << 16);
}

HWND CSG_FlexiblePreviewOwner::GetWindow() { return m_pPageView ? m_pPageView->GetWindowHandle() : nullptr; }

// ---- CSG_Image ----

CSG_Image::CSG_Image() = default;

// A borrowed bitmap is left to its owner; the prepared copy belongs to the control and goes with
// its unique_ptr.
CSG_Image::~CSG_Image() {
  if (m_bOwned) delete m_pSource;
}

void CSG_Image::SetImage(CFX_DIBitmap* pBitmap, int bOwned) {
  // The old bitmap is freed only if it was owned and really changes. Passing the same pointer
  // again therefore keeps the bitmap alive and just updates the ownership flag.
  if (m_pSource != pBitmap && m_bOwned) delete m_pSource;
  m_pSource = pBitmap;
  m_bOwned = bOwned;
  Prepare();
}

void CSG_Image::SetOpacity(int opacity) {
  m_nOpacity = std::clamp(opacity, 0, 255);
  Prepare();
}

// Starts from the source each time, since multiplying the alpha of the earlier copy would add up:
// opacity 128 followed by 255 must give the full picture again, not a half-transparent one.
// Without a usable source no copy remains and nothing is drawn.
void CSG_Image::Prepare() {
  m_pPrepared.reset();
  if (!m_pSource || m_pSource->GetWidth() <= 0 || m_pSource->GetHeight() <= 0) return;
  // A copy with its own alpha (full for an opaque source), times the opacity.
  m_pPrepared = m_pSource->CloneConvert(FXDIB_Argb);
  if (m_pPrepared) m_pPrepared->MultiplyAlpha(m_nOpacity);
}

CFX_FloatRect CSG_Image::GetImageRect() const {
  const CFX_FloatRect client = GetClientRect();
  if (!m_pSource || m_pSource->GetWidth() <= 0 || m_pSource->GetHeight() <= 0) return client;
  // The 4 units are taken off the whole width and height, 2 on each side. Clamping at 0 keeps a
  // very small client from giving negative sizes.
  const float availW = std::max(0.0f, client.Width() - 4), availH = std::max(0.0f, client.Height() - 4);
  const float iw = static_cast<float>(m_pSource->GetWidth()), ih = static_cast<float>(m_pSource->GetHeight());
  float w = availW, h = availH;
  // The smaller of the two scales limits the picture. A 200×100 image in a 104×104 client has
  // 100×100 available: 0.5 is less than 1, so w = 100 and h = 50, and with the client at the
  // origin the result is 2..102 by 27..77. Small images are enlarged in the same way.
  if (availW / iw < availH / ih)
    h = availW * ih / iw;  // the client is relatively narrower: the width limits
  else
    w = availH * iw / ih;
  const float cx = (client.left + client.right) / 2, cy = (client.bottom + client.top) / 2;
  return CFX_FloatRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
}

// Relates the whole client to the bitmap, separately in each direction and without the margin, so
// these factors differ from the proportional fit of GetImageRect. They stay 1 when there is no
// usable image.
void CSG_Image::GetScale(float& fHScale, float& fVScale) {
  fHScale = fVScale = 1;
  if (!m_pSource || m_pSource->GetWidth() <= 0 || m_pSource->GetHeight() <= 0) return;
  const CFX_FloatRect client = GetClientRect();
  fHScale = client.Width() / static_cast<float>(m_pSource->GetWidth());
  fVScale = client.Height() / static_cast<float>(m_pSource->GetHeight());
}

void CSG_Image::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  CPWL_Image::DrawThisAppearance(pDevice, pUser2Device);
  if (!m_pPrepared || !pDevice) return;
  CFX_FloatRect rect = GetImageRect();
  if (pUser2Device) pUser2Device->TransformRect(rect);
  rect.Normalize();
  // After Normalize, bottom is the smaller y. On a device whose y grows downwards that is the
  // upper edge, hence the exchanged names. Width and height are differences of rounded edges, so
  // the right and lower edges also land on the rounded pixel positions.
  const int left = static_cast<int>(std::lround(rect.left)), top = static_cast<int>(std::lround(rect.bottom));
  const int width = static_cast<int>(std::lround(rect.right)) - left;
  const int height = static_cast<int>(std::lround(rect.top)) - top;
  if (width > 0 && height > 0) pDevice->StretchDIBits(m_pPrepared.get(), left, top, width, height);
}

void CSG_Image::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Image::GetThisAppearanceStream(sAppStream);
}

// Embeds the source bitmap, not the prepared copy: the opacity goes into the graphics state
// instead, so using the copy would apply it twice.
int CSG_Image::AddToPageObjects(CPDF_PageObjectHolder* pHolder, CPDF_Document* pDoc) {
  if (!pHolder || !pDoc || !m_pSource) return 0;
  auto* pImage = new CPDF_ImageObject;
  pImage->DefaultStates();
  // Until it is appended to the holder the object belongs to this method, so a failed SetImage has
  // to delete it.
  if (!pImage->SetImage(m_pSource, pDoc)) {
    delete pImage;
    return 0;
  }
  const CFX_FloatRect rect = GetImageRect();
  // A PDF image fills the unit square, so the matrix carries its size and position: a 100×50
  // picture at (2, 27) gets (100, 0, 0, 50, 2, 27).
  pImage->m_Matrix = CFX_Matrix(rect.Width(), 0, 0, rect.Height(), rect.left, rect.bottom);
  CPDF_GeneralStateData* state = pImage->m_GeneralState.GetModify();
  state->m_FillAlpha = state->m_StrokeAlpha = static_cast<float>(m_nOpacity) / 255.0f;
  pImage->CalcBoundingBox();
  pHolder->AppendObject(pImage);
  return 1;
}

// ---- CSG_Label ----

void CSG_Label::AddToPageObjects(CPDF_PageObjectHolder* pHolder, CPDF_Document* pDoc) {
  (void)pDoc;
  IFX_Edit* edit = GetEdit();
  // An empty label adds no objects. The zero offset in the call below keeps the text in the
  // window's own coordinates, which are also those of the form's BBox.
  if (!pHolder || !edit || GetText().IsEmpty()) return;
  edit->Paint();
  const CFVT_WordRange range = edit->GetWholeWordRange();
  CFX_ArrayTemplate<CPDF_TextObject*> objects;
  IFX_Edit::GeneratePageObjects(pHolder, edit, CFX_PointF(0, 0), &range, PWL_ColorToARGB(GetTextColor(), 255),
                                objects);
}

void CSG_Label::SetEditFontMap(IPWL_FontMap* pFontMap, int32_t nFontIndex) {
  if (IFX_Edit* edit = GetEdit()) edit->SetFontMap(pFontMap, nFontIndex);
}

// ---- CSG_SignatureWnd ----

CSG_SignatureWnd::CSG_SignatureWnd() = default;

CSG_SignatureWnd::~CSG_SignatureWnd() {
  // Done here and not left to the base destructor, because virtual calls made from there would no
  // longer reach this class's overrides.
  if (IsCreated()) Destroy();
}

void CSG_SignatureWnd::CreateChildWnd(const CPWL_CreateParam& cp) {
  // The children get a copy of the window's own parameters, so font map, font index and text
  // colour reach them unchanged; only parent and style flags differ.
  CPWL_CreateParam child = cp;
  child.parent = this;
  child.flags = kImageStyle;
  m_pImage = new CSG_Image;
  m_pImage->Create(child);
  child.flags = kNameLabelStyle;
  m_pNameLabel = new CSG_Label;
  m_pNameLabel->Create(child);
  child.flags = kTextLabelStyle;
  m_pTextLabel = new CSG_Label;
  m_pTextLabel->Create(child);
}

void CSG_SignatureWnd::SetWindowDirection(int direction) {
  m_nDirection = direction;
  for (CSG_Label* label : {m_pNameLabel, m_pTextLabel}) {
    if (!label) continue;
    // The three alignments exclude each other, so the others are cleared whenever one is set. Any
    // direction other than 1 or 2 centres the text.
    if (direction == 1) {
      label->RemoveFlag(PWL_EDIT_CENTER | PWL_EDIT_RIGHT);
      label->AddFlag(PWL_EDIT_LEFT);
    } else if (direction == 2) {
      label->RemoveFlag(PWL_EDIT_CENTER | PWL_EDIT_LEFT);
      label->AddFlag(PWL_EDIT_RIGHT);
    } else {
      label->AddFlag(PWL_EDIT_CENTER);
      label->RemoveFlag(PWL_EDIT_LEFT | PWL_EDIT_RIGHT);
    }
    // Changing the flags alone does not alter the edit inside the label; this copies them over.
    label->ApplyStyleFlags();
  }
  RePosChildWnd();
}

void CSG_SignatureWnd::SetGraphicMode(int mode) {
  m_nGraphicMode = mode;
  RePosChildWnd();
}

// Divides the client between graphic and detail text. A name graphic needs a non-empty name, and
// an image shares the space only if there is detail text; otherwise it gets the whole client.
// Returns early while the children are not yet made.
void CSG_SignatureWnd::RePosChildWnd() {
  if (!m_pNameLabel || !m_pTextLabel || !m_pImage) return;
  const CFX_FloatRect client = GetClientRect();
  const bool nameGraphic = m_nGraphicMode == 2 && !m_pNameLabel->GetText().IsEmpty();
  const bool imageGraphic = m_nGraphicMode == 1 && !m_pTextLabel->GetText().IsEmpty();
  CFX_FloatRect first = client, second = client;
  if (nameGraphic || imageGraphic) {
    // The longer side is halved. In mode 1, a 200×100 client with direction 1 puts the image at x
    // 0..100 and the text at 100..200; a 100×200 client puts the image in the lower half and the
    // text above it. A square is split side by side.
    if (client.Height() <= client.Width()) {
      const float mid = (client.left + client.right) / 2;
      first = CFX_FloatRect(client.left, client.bottom, mid, client.top);
      second = CFX_FloatRect(mid, client.bottom, client.right, client.top);
    } else {
      const float mid = (client.bottom + client.top) / 2;
      first = CFX_FloatRect(client.left, client.bottom, client.right, mid);
      second = CFX_FloatRect(client.left, mid, client.right, client.top);
    }
    // Right to left exchanges the halves, so the graphic moves to the right, or to the top in a
    // tall window.
    if (m_nDirection == 2) std::swap(first, second);
    m_rcGraphic = first;
    m_rcText = second;
  } else {
    // Also reached in mode 1 with empty detail text: the image is then visible over the whole
    // client although the stored graphic rectangle is empty.
    m_rcGraphic = CFX_FloatRect();
    m_rcText = client;
  }
  m_pNameLabel->SetVisible(nameGraphic);
  m_pImage->SetVisible(m_nGraphicMode == 1);
  // Hidden children are moved as well, so they already have a valid rectangle when a later change
  // shows them.
  m_pNameLabel->Move(first, true, false);
  m_pImage->Move(first, true, false);
  m_pTextLabel->Move(second, true, false);
}

void CSG_SignatureWnd::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Wnd::GetThisAppearanceStream(sAppStream);
}

void CSG_SignatureWnd::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
  if (!m_bShowLogo || !pDevice) return;
  const CFX_PathData logo = GetSignatureLogoPath(GetClientRect());
  if (logo.GetPointCount() > 0)
    pDevice->DrawPath(&logo, pUser2Device, nullptr, PWL_ColorToARGB(kLogoColor, 255), 0, FXFILL_ALTERNATE);
}

// Builds a form XObject with its own dictionary, stream and object list, fills it with the logo
// and the children's objects, and appends it to the target as one form object. The content uses
// window coordinates; only the matrix places it in the target.
int CSG_SignatureWnd::WriteAppearance(CPDF_Form* pForm, CPDF_Document* pDoc, const CFX_Matrix& matrix) {
  if (!pForm || !pDoc) return 0;
  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAt("Resources", new CPDF_Dictionary);
  const CFX_FloatRect client = GetClientRect();
  dict->SetAtRect("BBox", client);
  auto* stream = new CPDF_Stream(dict);
  auto* formObj = new CPDF_FormObject;
  formObj->DefaultStates();
  formObj->m_pForm = std::make_unique<CPDF_Form>(pDoc, nullptr, stream);
  CPDF_Form* inner = formObj->m_pForm.get();
  // Objects are painted in the order they are appended, so the logo has to come first to lie
  // beneath the text and the graphic.
  if (m_bShowLogo) {
    CFX_PathData logo = GetSignatureLogoPath(client);
    if (logo.GetPointCount() > 0) {
      auto* path = new CPDF_PathObject;
      path->DefaultStates();
      CPDF_ColorStateData* colors = path->m_ColorState.GetModify();
      colors->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICERGB);
      const float rgb[3] = {kLogoColor.fColor1, kLogoColor.fColor2, kLogoColor.fColor3};
      colors->m_FillColor.SetValue(rgb, 3);
      path->m_Path = logo;
      path->m_FillType = PDFFILL_ALTERNATE;
      path->CalcBoundingBox();
      inner->AppendObject(path);
    }
  }
  if (m_pTextLabel) m_pTextLabel->AddToPageObjects(inner, pDoc);
  if (m_nGraphicMode == 1 && m_pImage) m_pImage->AddToPageObjects(inner, pDoc);
  // RePosChildWnd hides the name label when its text is empty, so the last layout decides whether
  // the name is written.
  if (m_nGraphicMode == 2 && m_pNameLabel && m_pNameLabel->IsVisible()) m_pNameLabel->AddToPageObjects(inner, pDoc);
  // Turns the object list into the content stream, so it must follow the last append to the inner
  // form.
  CPDF_ContentGenerator(inner).GenerateContent();
  // Set before the bounding box is calculated, because the box of a form object depends on its
  // matrix.
  formObj->m_FormMatrix = matrix;
  formObj->CalcBoundingBox();
  pForm->AppendObject(formObj);
  return 1;
}

// ---- CSG_SignaturePreview ----

CSG_SignaturePreview::CSG_SignaturePreview(ISG_PreviewOwner* pOwner, int bOwnsOwner, IPDE_PEDocument* pDoc,
                                           CSG_Module* pModule)
    : m_pState(std::make_unique<SigPreviewState>()),
      m_pOwner(pOwner),
      m_bOwnsOwner(bOwnsOwner),
      m_pDocSource(pDoc),
      m_Matrix(1, 0, 0, 1, 0, 0),
      m_pModule(pModule) {}

// The order follows the dependencies: the window uses the font map, and the font map uses the
// document. A map made here is destroyed; one the application made for the private document is
// released by that document, which must still exist then. A map for the host's document is left to
// the application. The owner goes last and only if it was handed over.
CSG_SignaturePreview::~CSG_SignaturePreview() {
  m_pState->window.reset();
  IPDE_App* app = m_pModule ? m_pModule->GetApp() : nullptr;
  if (m_pOwnFontMap) DestroyDocumentFontMap(m_pOwnFontMap);
  else if (m_pPrivateDoc && app) app->ReleaseFontMap(m_pPrivateDoc.get());
  m_pPrivateDoc.reset();
  if (m_pSigner) platform::CertFreeCertificateContext(m_pSigner);
  if (m_bOwnsOwner) delete m_pOwner;
}

// Looks up the text in the application's language; without an application, or if the lookup leaves
// the text empty, the UTF-8 fallback is used.
CFX_WideString CSG_SignaturePreview::Text(unsigned id, const char* fallback) const {
  CFX_WideString text;
  if (IPDE_App* app = m_pModule ? m_pModule->GetApp() : nullptr) app->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString::FromUTF8(fallback) : text;
}

// Chooses the document first, the host's or else a private one made once and kept, then the font
// map: one made earlier by this preview, the application's, or a new one. Fails only when none of
// these gives a map.
int CSG_SignaturePreview::LoadPreviewFont(const CFX_WideString& face) {
  (void)face;  // every face is drawn as Helvetica
  CPDF_Document* pdf = m_pDocSource ? m_pDocSource->GetPDFDocument() : nullptr;
  if (!pdf) {
    if (!m_pPrivateDoc) {
      m_pPrivateDoc = std::make_unique<CPDF_Document>();
      m_pPrivateDoc->CreateNewDoc();
    }
    pdf = m_pPrivateDoc.get();
  }
  IPDE_App* app = m_pModule ? m_pModule->GetApp() : nullptr;
  IPWL_FontMap* map = m_pOwnFontMap;
  if (!map && app) map = app->GetFontMap(pdf);
  if (!map) map = m_pOwnFontMap = CreateDocumentFontMap(app, pdf);
  m_pState->font = map;
  if (!map) return 0;
  m_pState->fontIndex = map->FindOrAddFont("Helvetica", 1, 0, 1, 0, 0);
  // A font that cannot be found or added does not fail the call; the labels then use index 0 of
  // the map.
  if (m_pState->fontIndex < 0) m_pState->fontIndex = 0;
  return 1;
}

// Needs the font map and index that LoadPreviewFont has stored. The text colour comes from the
// state, so a window made again starts with the current one.
int CSG_SignaturePreview::CreatePreviewWindow() {
  CPWL_CreateParam cp;
  cp.rect = m_Rect;
  cp.fontMap = m_pState->font;
  cp.fontIndex = m_pState->fontIndex;
  cp.attachedHWnd = m_pOwner ? m_pOwner->GetWindow() : nullptr;
  cp.textColor = ColorOf(m_pState->textColor);
  cp.fontSize = 0;
  cp.flags = kWindowStyle;
  m_pState->window = std::make_unique<CSG_SignatureWnd>();
  m_pState->window->Create(cp);
  return 1;
}

int CSG_SignaturePreview::Init(const CFX_WideString& fontFace, const CFX_FloatRect& rect) {
  m_Rect = rect;
  // The old window goes before the font is loaded, as its labels refer to the earlier font map. If
  // loading then fails there is no window, and the setters merely store their values until the
  // next successful Init.
  m_pState->window.reset();
  m_FontFace = u"Helvetica";
  (void)fontFace;
  if (!LoadPreviewFont(fontFace)) return 0;
  if (!CreatePreviewWindow()) return 0;
  // A window made again keeps the settings already given.
  CSG_SignatureWnd* wnd = m_pState->window.get();
  wnd->SetShowLogo(m_pState->showLogo);
  wnd->SetWindowDirection(m_pState->textDirection);
  // Passed as not owned: the bitmap has to outlive the window, and remaking the window must not
  // free it.
  if (m_pState->image) wnd->GetImageCtrl()->SetImage(m_pState->image, 0);
  wnd->GetImageCtrl()->SetOpacity(m_nImageAlpha);
  BuildNameText();
  BuildDetailText();
  wnd->SetGraphicMode(m_pState->graphicMode);
  return 1;
}

void CSG_SignaturePreview::Repaint(int bRepaint) {
  // Note the argument order left, right, bottom, top, which differs from the left, bottom, right,
  // top of the CFX_FloatRect constructor.
  if (bRepaint && m_pOwner) m_pOwner->Invalidate(m_Rect.left, m_Rect.right, m_Rect.bottom, m_Rect.top);
}

int CSG_SignaturePreview::SetFontFace(const CFX_WideString& face) {
  m_FontFace = u"Helvetica";
  if (!LoadPreviewFont(face)) return 0;
  if (CSG_SignatureWnd* wnd = GetWindow()) {
    // Both labels get the new map and index before their texts are set again, so that the texts
    // are laid out with the new font.
    for (CSG_Label* label : {wnd->GetNameLabel(), wnd->GetTextLabel()})
      if (label) label->SetEditFontMap(m_pState->font, m_pState->fontIndex);
    BuildNameText();
    BuildDetailText();
  }
  Repaint(1);
  return 1;
}

void CSG_SignaturePreview::SetTextColour(DWORD colour, int bRepaint) {
  m_pState->textColor = colour;
  if (CSG_SignatureWnd* wnd = GetWindow()) {
    for (CSG_Label* label : {wnd->GetNameLabel(), wnd->GetTextLabel()})
      if (label) label->SetTextColor(ColorOf(colour));
  }
  Repaint(bRepaint);
}

void CSG_SignaturePreview::SetTextDirection(int direction, int bRepaint) {
  m_pState->textDirection = direction;
  if (CSG_SignatureWnd* wnd = GetWindow()) wnd->SetWindowDirection(direction);
  Repaint(bRepaint);
}

void CSG_SignaturePreview::SetShowLogo(int bShow, int bRepaint) {
  m_pState->showLogo = bShow;
  if (CSG_SignatureWnd* wnd = GetWindow()) wnd->SetShowLogo(bShow);
  Repaint(bRepaint);
}

// The preview only borrows the bitmap, so the caller must keep it alive as long as the preview can
// draw it. A null bitmap still lets the opacity change.
void CSG_SignaturePreview::SetImage(CFX_DIBitmap* pBitmap, int opacityPercent, int bRepaint) {
  if (pBitmap) m_pState->image = pBitmap;
  if (CSG_SignatureWnd* wnd = GetWindow()) {
    CSG_Image* image = wnd->GetImageCtrl();
    if (image->GetImage() != m_pState->image) image->SetImage(m_pState->image, 0);
    // Integer arithmetic turns percent into 0..255: 50 gives 127 and 100 gives 255. SetOpacity
    // clamps, so 150 percent, which gives 382, ends as 255. It also prepares the copy again, even
    // if the bitmap pointer is unchanged.
    image->SetOpacity(opacityPercent * 255 / 100);
  }
  m_nImageAlpha = std::clamp(opacityPercent * 255 / 100, 0, 255);
  Repaint(bRepaint);
}

void CSG_SignaturePreview::SetGraphicMode(int mode, int bRepaint) {
  m_pState->graphicMode = mode;
  // The name must be in its label before the layout runs, since an empty label gets no half of its
  // own.
  if (mode == 2) BuildNameText();
  if (CSG_SignatureWnd* wnd = GetWindow()) wnd->SetGraphicMode(mode);
  Repaint(bRepaint);
}

void CSG_SignaturePreview::SetSignerCertificate(platform::PCCERT_CONTEXT pCert, int bRepaint) {
  // The same certificate, or null when none is set, returns without rebuilding or repainting.
  if (pCert == m_pSigner) return;
  if (m_pSigner) platform::CertFreeCertificateContext(m_pSigner);
  // Takes its own reference, so the caller may free the context it passed in. Null brings back the
  // placeholder name and distinguished name.
  m_pSigner = pCert ? platform::CertDuplicateCertificateContext(pCert) : nullptr;
  BuildNameText();
  BuildDetailText();
  Repaint(bRepaint);
}

void CSG_SignaturePreview::SetReasonText(const CFX_WideString* pText, int bRepaint) {
  // Null and empty differ: null shows the placeholder for the reason, while an empty string is
  // stored and shows nothing after the label.
  m_pState->reason = pText ? std::make_unique<CFX_WideString>(*pText) : nullptr;
  BuildDetailText();
  Repaint(bRepaint);
}

void CSG_SignaturePreview::SetLocationText(const CFX_WideString* pText, int bRepaint) {
  m_pState->location = pText ? std::make_unique<CFX_WideString>(*pText) : nullptr;
  BuildDetailText();
  Repaint(bRepaint);
}

// Each generated setter stores its flag and rebuilds the detail text at once. SetShowLogo is not
// among them because the logo is not part of that text.
#define SG_FLAG_SETTER(Name, field)                               \
  void CSG_SignaturePreview::Name(int bShow, int bRepaint) {      \
    m_pState->field = bShow;                                      \
    BuildDetailText();                                            \
    Repaint(bRepaint);                                            \
  }
SG_FLAG_SETTER(SetShowName, showName)
SG_FLAG_SETTER(SetShowDistinguishedName, showDN)
SG_FLAG_SETTER(SetShowReason, showReason)
SG_FLAG_SETTER(SetShowLocation, showLocation)
SG_FLAG_SETTER(SetShowDate, showDate)
SG_FLAG_SETTER(SetShowLabels, showLabels)
#undef SG_FLAG_SETTER

CFX_WideString CSG_SignaturePreview::GetNameText() const {
  return m_pSigner ? GetCertDisplayName(m_pSigner, 0) : Text(20061, "your common name here");
}

// Joins the enabled parts in a fixed order. Each part after the name brings its own line break, so
// parts can be switched independently. With name, reason and labels on, no signer or reason and
// the fallback texts, the result is "Digitally signed by your common name here", a line break and
// "Reason: your signing reason here". With all parts off it is empty, which gives an image the
// whole window.
CFX_WideString CSG_SignaturePreview::GetDetailText() const {
  const SigPreviewState& s = *m_pState;
  const bool labels = s.showLabels != 0;
  auto label = [&](unsigned id, const char* fallback) { return labels ? Text(id, fallback) : CFX_WideString(); };
  CFX_WideString text;
  if (s.showName) text += label(20062, "Digitally signed by ") + GetNameText();
  if (s.showDN)
    text += CFX_WideString(u"\r\n") + label(20064, "DN: ") +
            (m_pSigner ? GetCertSubjectText(m_pSigner) : Text(20063, "your distinguished name here"));
  if (s.showReason)
    text += CFX_WideString(u"\r\n") + label(20067, "Reason: ") +
            (s.reason ? *s.reason : Text(20065, "your signing reason here"));
  if (s.showLocation)
    text += CFX_WideString(u"\r\n") + label(20068, "Location: ") +
            (s.location ? *s.location : Text(20066, "your signing location here"));
  if (s.showDate)
    text += CFX_WideString(u"\r\n") + label(20069, "Date: ") +
            GetSignDateText(m_pModule ? m_pModule->GetApp() : nullptr, 1);
  return text;
}

void CSG_SignaturePreview::BuildDetailText() {
  CSG_SignatureWnd* wnd = GetWindow();
  if (!wnd || !wnd->GetTextLabel()) return;
  wnd->GetTextLabel()->SetText(GetDetailText());
  // The layout depends on whether this text is empty, so the division of the window may change
  // with it.
  wnd->Relayout();
}

void CSG_SignaturePreview::BuildNameText() {
  CSG_SignatureWnd* wnd = GetWindow();
  if (!wnd || !wnd->GetNameLabel()) return;
  wnd->GetNameLabel()->SetText(GetNameText());
  wnd->Relayout();
}

int CSG_SignaturePreview::DrawIntoForm(CPDF_Form* pForm, CPDF_Document* pDoc, const CFX_Matrix& matrix) {
  CSG_SignatureWnd* wnd = GetWindow();
  return wnd ? wnd->WriteAppearance(pForm, pDoc, matrix) : 0;
}

// Removes each fill colour operator (g, rg, k) with its operands and appends the new colour.
// "/Helv 12 Tf 0 g" with 0x0000FF becomes "/Helv 12 Tf 1.000 0.000 0.000 rg". The stroke operators
// G, RG and K stay, and runs of white space shrink to single spaces.
CFX_ByteString CSG_SignaturePreview::SetDAFillColour(const CFX_ByteString& da, DWORD colour) {
  std::string out;
  std::vector<std::string> kept;
  for (const std::string& token : DATokens(da)) {
    const int operands = token == "g" ? 1 : token == "rg" ? 3 : token == "k" ? 4 : -1;
    if (operands < 0) {
      kept.push_back(token);
      continue;
    }
    // Operands stand before their operator, so they are already in the list and are taken off its
    // end. The empty test covers an operator with too few words before it.
    for (int n = 0; n < operands && !kept.empty(); ++n) kept.pop_back();
  }
  for (const std::string& token : kept) out += token + " ";
  const DWORD c = colour;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f rg", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                ((c >> 16) & 0xFF) / 255.0);
  out += buf;
  return CFX_ByteString(out.c_str());
}

void CSG_SignaturePreview::Paint(CFX_RenderDevice* pDevice, const CFX_Matrix& matrix) {
  CSG_SignatureWnd* wnd = GetWindow();
  if (!wnd || !pDevice) return;
  m_pState->visible = m_bDraw;
  if (m_pState->visible) wnd->DrawAppearance(pDevice, &matrix);
}

// ---- Making previews ----

CSG_SignaturePreview* CreatePreview(const CFX_FloatRect& rect, CSG_SignatureV* pValue, IPDE_PageView* pPageView,
                                    IPDE_PEDocument* pDoc, CSG_Module* pModule, const SigAppearanceStyle& style) {
  // The preview owns this owner object, so a failed Init frees both. On success the caller
  // receives the preview and must delete it. The repaint flags below have no effect, since this
  // owner ignores Invalidate.
  auto preview = std::make_unique<CSG_SignaturePreview>(new CSG_FlexiblePreviewOwner(pPageView), 1, pDoc, pModule);
  if (!preview->Init(style.fontFace, rect)) return nullptr;
  preview->SetTextDirection(style.textDirection, 1);
  SigSignParams* params = pValue ? pValue->GetSignParams() : nullptr;
  preview->SetSignerCertificate(params ? params->signer : nullptr, 1);
  preview->SetGraphicMode(style.graphicMode, 1);
  // Only the pointer is passed on, so the style's picture must stay alive while the preview is in
  // use.
  preview->SetImage(style.image.get(), style.imageOpacity, 1);
  CPDF_Dictionary* v = pValue ? pValue->GetDict() : nullptr;
  // The key is tested and not the text: a missing entry keeps the placeholder, while an empty one
  // is shown as empty. The setters copy the string, so the local may go out of scope.
  if (v && v->KeyExist("Location")) {
    const CFX_WideString location = v->GetUnicodeText("Location");
    preview->SetLocationText(&location, 1);
  }
  if (v && v->KeyExist("Reason")) {
    const CFX_WideString reason = v->GetUnicodeText("Reason");
    preview->SetReasonText(&reason, 1);
  }
  preview->SetShowDate(style.showDate, 1);
  preview->SetShowDistinguishedName(style.showDN, 1);
  preview->SetShowLogo(style.showLogo, 1);
  preview->SetShowLabels(style.showLabels, 1);
  preview->SetShowLocation(style.showLocation, 1);
  preview->SetShowName(style.showName, 1);
  preview->SetShowReason(style.showReason, 1);
  preview->SetTextColour(style.textColor, 1);
  return preview.release();
}

CSG_SignaturePreview* CreatePreviewForField(CSG_SignatureF* pField, IPDE_PageView* pPageView, IPDE_PEDocument* pDoc,
                                            CSG_Module* pModule) {
  CPDF_Dictionary* dict = pField ? pField->GetDict() : nullptr;
  if (!dict) return nullptr;
  const CFX_FloatRect annotRect = dict->GetRect("Rect");
  float w = annotRect.Width(), h = annotRect.Height();
  const int rotation = GetWidgetRotation(dict);
  // A quarter turn exchanges the sides: a 100×40 rectangle turned by 90 degrees is laid out as
  // 40×100. The origin is always (0, 0); the position on the page plays no part here.
  if (rotation == 90 || rotation == 270) std::swap(w, h);
  // A field without a style is given one that shows name, date and labels, and the field keeps it
  // after this call.
  if (!pField->GetAppearanceStyle()) {
    SigAppearanceStyle fallback;
    fallback.showName = fallback.showDate = fallback.showLabels = 1;
    pField->SetAppearanceStyle(fallback);
  }
  // Points at the field's own style, so the colour and font set below remain in the field.
  SigAppearanceStyle* style = pField->GetAppearanceStyle();
  // The colour of the widget's default appearance ("r g b rg" or "g g").
  const CFX_ByteString da = dict->GetString("DA");
  if (!da.IsEmpty()) {
    const std::vector<std::string> tokens = DATokens(da);
    // The last g or rg wins, because each match overwrites the one before. In "/Helv 12 Tf 0.5 g"
    // the operator is word 4 and word 3 gives the grey, so the colour is 0x7F7F7F. The index tests
    // keep i - 3 and i - 1 from wrapping below zero; a k colour leaves the style unchanged.
    for (size_t i = 0; i < tokens.size(); ++i) {
      auto num = [&](size_t k) { return static_cast<float>(std::atof(tokens[k].c_str())); };
      if (tokens[i] == "rg" && i >= 3)
        style->textColor = RGBComponentsToColor(COLORTYPE_RGB, num(i - 3), num(i - 2), num(i - 1));
      else if (tokens[i] == "g" && i >= 1)
        style->textColor = RGBComponentsToColor(COLORTYPE_RGB, num(i - 1), num(i - 1), num(i - 1));
    }
  }
  style->fontFace = u"Helvetica";
  // A field without a value gets one created here, so making a preview can change the field.
  return CreatePreview(CFX_FloatRect(0, 0, w, h), pField->GetValue() ? pField->GetValue() : pField->GetOrCreateValue(),
                       pPageView, pDoc, pModule, *style);
}
