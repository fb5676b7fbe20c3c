#include "printer/ui/stamp_preview.h"

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"

namespace {

// Previews are never taller than this many pixels.
constexpr int kMaxPreviewHeight = 4000;

}  // namespace

std::unique_ptr<CPDF_Document> FXC_MakePreviewDocument(int orientation, double width,
                                                       double length) {
  if (width <= 0 || length <= 0) return nullptr;
  auto doc = std::make_unique<CPDF_Document>();
  if (!doc->CreateNewDoc()) return nullptr;
  CPDF_Dictionary* pageDict = doc->CreateNewPage(0);
  if (!pageDict) return nullptr;
  float w = static_cast<float>(width / 254 * 72);
  float h = static_cast<float>(length / 254 * 72);
  if (orientation == 2) std::swap(w, h);
  const CFX_FloatRect box(0, 0, w, h);
  pageDict->SetAtRect("MediaBox", box);
  pageDict->SetAtRect("CropBox", box);
  pageDict->SetAtRect("ArtBox", box);
  pageDict->SetAt("Resources", new CPDF_Dictionary());
  CPDF_Page page;
  if (!page.Load(doc.get(), pageDict)) return nullptr;
  CPDF_ContentGenerator(&page).GenerateContent();
  return doc;
}

std::unique_ptr<CFX_DIBitmap> FXC_RenderPreview(CPDF_Document* doc, int width) {
  if (!doc || width < 1) return nullptr;
  CPDF_EmbeddedFont::FinishDocument(doc);
  CPDF_Page page;
  if (!page.Load(doc, doc->GetPage(0))) return nullptr;
  page.ParseContent();
  if (page.GetPageWidth() <= 0) return nullptr;
  const int height = static_cast<int>(width * page.GetPageHeight() / page.GetPageWidth());
  if (height < 1 || height > kMaxPreviewHeight) return nullptr;
  CFX_FxgeDevice device;
  if (!device.Create(width, height, FXDIB_Rgb32)) return nullptr;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  CFX_Matrix matrix;
  page.GetDisplayMatrix(matrix, 0, 0, width, height, 0);
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  context.Render(&device);
  return device.TakeBitmap();
}
