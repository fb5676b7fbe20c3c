#include "printer/core/CPF_Watermark.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"

namespace {

// Text sits 2 mm lower than an image with the same offsets.
constexpr double kTextDrop = 5.669291338582678;
// Image files larger than this are not read.
constexpr size_t kMaxImageBytes = 64u << 20;

// Rotation by `degrees` and the move that puts the top-left corner of the
// rotated box on the page box's top-left corner (or whichever edges the
// alignments name: 0 left/bottom, 1 centre/middle, 2 right/top).
CFX_Matrix RotateAndAlign(const CFX_FloatRect& box, float degrees, int horizAlign, int vertAlign,
                          const CFX_FloatRect& pageBox) {
  CFX_Matrix matrix;
  const float w = box.Width();
  const float h = box.Height();
  if (!box.IsEmpty()) {
    const double radians = degrees * 3.1415926 / 180;
    const float cosine = static_cast<float>(std::cos(radians));
    const float sine = static_cast<float>(std::sin(radians));
    matrix.Translate(w / 2, h / 2);
    matrix.Concat(cosine, sine, -sine, cosine, 0, 0);
    matrix.Translate(-w / 2, -h / 2);
  }
  CFX_FloatRect moved = box;
  matrix.TransformRect(moved);
  float dx = 0;
  float dy = 0;
  switch (horizAlign) {
    case 0: dx = pageBox.left - moved.left; break;
    case 1: dx = (pageBox.left + pageBox.right) / 2 - (moved.left + moved.right) / 2; break;
    case 2: dx = pageBox.right - moved.right; break;
    default: break;
  }
  switch (vertAlign) {
    case 0: dy = pageBox.bottom - moved.bottom; break;
    case 1: dy = (pageBox.bottom + pageBox.top) / 2 - (moved.bottom + moved.top) / 2; break;
    case 2: dy = pageBox.top - moved.top; break;
    default: break;
  }
  matrix.Translate(dx, dy);
  return matrix;
}

CFX_ByteString Fixed(const char* format, double value) {
  CFX_ByteString text;
  text.Format(format, value);
  return text;
}

}  // namespace

CPF_Watermark::CPF_Watermark(CPDF_Document* pDoc) : CPF_PageFormat(pDoc, "Watermark") {}

CPF_Watermark::~CPF_Watermark() = default;

CFX_ByteString CPF_Watermark::BuildSettingsXml(const WatermarkStampSettings& s,
                                               const CFX_ByteString& psName) {
  CFX_ByteString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
  xml += "<WatermarkSettings version = \"8.0\">";
  CFX_ByteString part;
  if (s.imagePath.IsEmpty()) {
    part.Format("<Font name=\"%s\" type=\"%s\" size=\"%f\"/>", psName.c_str(), s.fontType.c_str(),
                static_cast<double>(s.fontSize));
    xml += part;
  } else {
    xml += "<SourceFile name=\"CurrentImage\" type=\"\"/>";
  }
  xml += FXC_XmlEscapeText(s.text);
  xml += Fixed("<Scale value=\"%f\"/>", s.scale);
  xml += Fixed("<Rotation value=\"%f\"/>", s.rotation);
  xml += Fixed("<Opacity value=\"%f\"/>", s.opacity);
  part.Format("<Location ontop=\"%d\"/>", s.onTop);
  xml += part;
  part.Format("<Color b=\"%f\" r=\"%f\" g=\"%f\"/>", ((s.color >> 16) & 0xFF) / 255.0,
              (s.color & 0xFF) / 255.0, ((s.color >> 8) & 0xFF) / 255.0);
  xml += part;
  part.Format("<Alignment unit=\"%d\" horizvalue=\"%f\" vertvalue=\"%f\" horizalign=\"%d\" "
              "vertalign=\"%d\"/>",
              s.alignUnit, static_cast<double>(s.horizValue), static_cast<double>(s.vertValue),
              s.horizAlign, 0);
  xml += part;
  part.Format("<Appearance onscreen=\"%d\" onprint=\"%d\" fixedprint=\"%d\"/>", s.onScreen,
              s.onPrint, s.fixedPrint);
  xml += part;
  part.Format("<PageRange end=\"%d\" start=\"%d\" even=\"%d\" odd=\"%d\" />", s.pageRange.end,
              s.pageRange.start, s.pageRange.even, s.pageRange.odd);
  xml += part;
  xml += "</WatermarkSettings>";
  return xml;
}

DWORD CPF_Watermark::CreateSettingsStream() {
  const CFX_ByteString psName =
      m_Settings.imagePath.IsEmpty() ? FXC_XmlPostScriptName(m_Settings.fontFace) : CFX_ByteString();
  return FXC_CreateSettingsStream(m_pDocument, BuildSettingsXml(m_Settings, psName));
}

BOOL CPF_Watermark::BuildStamp(CPDF_FormObject* pFormObj, CPDF_Page* pPage) {
  if (!pFormObj || !pFormObj->m_pForm || !pPage || !m_pDocument) return 0;
  CPDF_Dictionary* formDict = pFormObj->m_pForm->GetFormDict();
  if (!formDict) return 0;
  // The form names only its own resources.
  formDict->SetAt("Resources", new CPDF_Dictionary());
  const DWORD settings = CreateSettingsStream();
  if (!settings) return 0;
  FXC_SetPieceInfo(formDict, m_pDocument, settings, FormatPdfDate(TRUE), "Watermark");
  if (m_dwMembershipObjNum) formDict->SetAtReference("OC", m_pDocument, m_dwMembershipObjNum);
  return m_Settings.text.IsEmpty() ? BuildImage(pFormObj, pPage) : BuildText(pFormObj, pPage);
}

CPDF_Stream* CPF_Watermark::GetImageStream() {
  if (m_bImageTried) return m_pImage;
  m_bImageTried = TRUE;
  const std::string path =
      platform::ToPosixPath(platform::Utf16ToUtf8(m_Settings.imagePath.AsStringView()));
  std::vector<uint8_t> data;
  if (!FXCodec_ReadFile(CFX_ByteString(path), &data) || data.empty() ||
      data.size() > kMaxImageBytes)
    return nullptr;
  std::unique_ptr<CFX_DIBitmap> bitmap = FXCodec_DecodeImage(data.data(), data.size());
  if (!bitmap) return nullptr;
  CPDF_ImageObject image;
  // JPEG files keep their own bytes; anything else goes in decoded.
  const BOOL stored =
      FXCodec_DetectImageType(data.data(), data.size()) == FXCODEC_IMAGE_JPG
          ? image.SetJpegImage(data.data(), static_cast<DWORD>(data.size()), m_pDocument)
          : image.SetImage(bitmap.get(), m_pDocument);
  if (!stored && !image.SetImage(bitmap.get(), m_pDocument)) return nullptr;
  m_pImage = image.GetStream();
  return m_pImage;
}

BOOL CPF_Watermark::BuildImage(CPDF_FormObject* pFormObj, CPDF_Page* pPage) {
  const WatermarkStampSettings& s = m_Settings;
  const float x = s.left;
  const float y = -s.top;
  const CFX_FloatRect rect(x, y, x + s.width, y + s.height);
  CPDF_Dictionary* formDict = pFormObj->m_pForm->GetFormDict();
  formDict->SetAtRect("BBox", rect);
  formDict->SetAtString("LastModified", FormatPdfDate(TRUE));
  pFormObj->m_FormMatrix =
      RotateAndAlign(rect, s.rotation, s.horizAlign, s.vertAlign, pPage->GetPageBBox());
  pFormObj->Transform(CFX_Matrix(1, 0, 0, 1, x, -y));

  CPDF_Stream* imageStream = GetImageStream();
  if (!imageStream) return 0;
  auto* image = new CPDF_ImageObject();
  image->SetStream(imageStream);
  image->m_Matrix = CFX_Matrix(s.width, 0, 0, s.height, x, y);
  image->DefaultStates();
  image->CalcBoundingBox();
  pFormObj->m_pForm->AppendObject(image);
  pFormObj->m_GeneralState.GetModify()->m_FillAlpha = s.opacity;
  CPDF_ContentGenerator(pFormObj->m_pForm.get()).GenerateContent();
  return 1;
}

BOOL CPF_Watermark::BuildText(CPDF_FormObject* pFormObj, CPDF_Page* pPage) {
  const WatermarkStampSettings& s = m_Settings;
  CFX_WideString line = s.text;
  const int lineEnd = line.Find(u"\r\n");
  if (lineEnd >= 0) line = line.Left(lineEnd);
  if (line.IsEmpty()) return 0;
  if (!m_bFontTried) {
    m_bFontTried = TRUE;
    FXC_GetStampFont(m_pDocument, s.fontFace, line, &m_pFont);
  }
  if (!m_pFont) return 0;

  const float size = s.fontSize;
  const double boxWidth =
      std::trunc(m_pFont->GetStringWidth(line) / 1000.0 * size) * 1.1;
  const float boxHeight = size * 1.2f;
  const CFX_FloatRect box(0, 0, static_cast<float>(boxWidth), boxHeight);
  CPDF_Dictionary* formDict = pFormObj->m_pForm->GetFormDict();
  formDict->SetAtRect("BBox", box);
  formDict->SetAtString("LastModified", FormatPdfDate(TRUE));
  pFormObj->m_FormMatrix =
      RotateAndAlign(box, s.rotation, s.horizAlign, s.vertAlign, pPage->GetPageBBox());
  pFormObj->Transform(
      CFX_Matrix(1, 0, 0, 1, s.left, static_cast<float>(s.top - kTextDrop)));
  pFormObj->m_GeneralState.GetModify()->m_FillAlpha = s.opacity;

  CPDF_TextObject* text = FXC_MakeStampText(m_pFont, size, line, s.color, 0, boxHeight - size);
  if (!text) return 0;
  pFormObj->m_pForm->AppendObject(text);
  CPDF_ContentGenerator(pFormObj->m_pForm.get()).GenerateContent();
  return 1;
}
