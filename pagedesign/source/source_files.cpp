/*
 * Reads image files and PDF pages for two uses: as content of an element's form XObject, and as
 * preview bitmaps. For a form, the picture becomes an image stream of the form's document, is
 * named in the form's resources and placed as a page object, and the content writer then produces
 * the drawing operators. For a preview, a page or form is parsed if needed and rendered onto a
 * transparent bitmap of limited size. The rest decides by file name what is accepted and lists
 * folders. Failures come back as null, an empty box or 0.
 */
#include "pagedesign/source/source_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_gif.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/source/page_content_writer.h"
#include "pagedesign/source/source_pdf_page.h"

namespace {

constexpr FX_ARGB kTransparentWhite = 0x00FFFFFF;

// The text after the last '.' that stands after the last folder separator;
// empty without one.
CFX_WideString ExtensionOf(const CFX_WideString& path) {
  // A dot in a folder name does not count: in "a.b/c" the dot is at 1 and the slash at 3, so the
  // result is empty. ReverseFind gives -1 for a missing character, which makes a plain "c.PDF"
  // yield "pdf".
  const int dot = path.ReverseFind(u'.');
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  if (dot < 0 || dot < slash) return CFX_WideString();
  CFX_WideString ext = path.Mid(dot + 1);
  ext.MakeLower();
  return ext;
}

std::filesystem::path FsPath(const CFX_WideString& path) {
  const CFX_ByteString utf8 = path.UTF8Encode();
  return std::filesystem::path(std::string(utf8.c_str(), utf8.GetLength()));
}

std::unique_ptr<CFX_DIBitmap> NewTransparentBitmap(int width, int height) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, FXDIB_Argb)) return nullptr;
  // Alpha 0 everywhere, so pixels the renderer does not touch let the background show through.
  bitmap->Clear(kTransparentWhite);
  return bitmap;
}

}  // namespace

// Judges by the name alone and does not open the file; whether the data fits the name shows when
// it is decoded.
int SourceKindOfFile(const CFX_WideString& path) {
  const CFX_WideString ext = ExtensionOf(path);
  if (ext == u"pdf") return 2;
  for (const char16_t* image : {u"rle", u"bmp", u"dib", u"jpg", u"jpeg", u"jpe", u"png", u"tif", u"tiff", u"gif"})
    if (ext == image) return 1;
  return -1;
}

std::unique_ptr<CFX_DIBitmap> GifFirstFrameBitmap(const CFX_WideString& path) {
  if (ExtensionOf(path) != u"gif") return nullptr;
  std::vector<uint8_t> data;
  if (!FXCodec_ReadFile(path.UTF8Encode(), &data)) return nullptr;
  return FXCodec_GifDecode(data.data(), data.size());
}

std::unique_ptr<CFX_DIBitmap> LoadImageFile(const CFX_WideString& path) {
  // A GIF that its own decoder rejects is not given up: the file goes on to the general decoder
  // below, as do files with other extensions.
  if (auto gif = GifFirstFrameBitmap(path)) return gif;
  std::vector<uint8_t> data;
  if (!FXCodec_ReadFile(path.UTF8Encode(), &data)) return nullptr;
  return FXCodec_DecodeImage(data.data(), data.size());
}

std::unique_ptr<CPDF_ImageObject> LoadImageXObject(const CFX_WideString& path, CPDF_Document* pDoc) {
  if (!pDoc) return nullptr;
  std::unique_ptr<CFX_DIBitmap> bitmap = LoadImageFile(path);
  if (!bitmap) return nullptr;
  auto image = std::make_unique<CPDF_ImageObject>();
  // The stream is checked as well because callers use its object number without a further test.
  if (!image->SetImage(bitmap.get(), pDoc) || !image->GetStream()) return nullptr;
  return image;
}

CPDF_Stream* NewElementFormStream(CPDF_Document* pDoc) {
  if (!pDoc) return nullptr;
  auto* pStream = new CPDF_Stream;
  CPDF_Dictionary* pDict = pStream->GetDict();
  pDict->SetAtName("Type", "XObject");
  pDict->SetAtName("Subtype", "Form");
  pDict->SetAtInteger("FormType", 1);
  pDoc->AddIndirectObject(pStream);
  return pStream;
}

// The caller must pass a form that has a dictionary and a document. Other entries of existing
// resources stay, but ProcSet and XObject are replaced, so the form ends up naming one image.
CFX_FloatRect ImageToForm(const CFX_WideString& path, CPDF_Form* pForm) {
  CPDF_Dictionary* pFormDict = pForm ? pForm->GetFormDict() : nullptr;
  if (!pFormDict) return CFX_FloatRect();
  std::unique_ptr<CPDF_ImageObject> image = LoadImageXObject(path, pForm->GetDocument());
  if (!image) return CFX_FloatRect();
  CPDF_Stream* pImageStream = image->GetStream();
  const CPDF_Dictionary* pImageDict = pImageStream->GetDict();
  const int width = image->GetPixelWidth(), height = image->GetPixelHeight();
  // A picture without a colour space, or flagged as an image mask, is announced in ProcSet as
  // ImageB, anything else as ImageC.
  const bool mask = !pImageDict->KeyExist("ColorSpace") || pImageDict->GetBoolean("ImageMask");
  CPDF_Dictionary* pResources = pFormDict->GetDict("Resources");
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pFormDict->SetAt("Resources", pResources);
  }
  auto* pProcSet = new CPDF_Array;
  pProcSet->AddName("PDF");
  pProcSet->AddName(mask ? "ImageB" : "ImageC");
  pResources->SetAt("ProcSet", pProcSet);
  auto* pXObjects = new CPDF_Dictionary;
  // The form refers to the image by object number, which works because LoadImageXObject made the
  // stream an indirect object of the same document.
  pXObjects->SetAtReference("Im0", pForm->GetDocument(), pImageStream->GetObjNum());
  pResources->SetAt("XObject", pXObjects);
  pForm->SetResources(pResources);
  pFormDict->SetAtRect("BBox", CFX_FloatRect(0, 0, static_cast<float>(width), static_cast<float>(height)));
  // The object must carry the same name as the XObject entry above, or the written content would
  // draw a resource the form does not have.
  image->SetStream(pImageStream, "Im0");
  // Images are drawn in the unit square, so this stretches one to its pixel size: 640 by 480
  // pixels cover [0 0 640 480], the same as BBox.
  image->m_Matrix = CFX_Matrix(static_cast<float>(width), 0, 0, static_cast<float>(height), 0, 0);
  image->CalcBoundingBox();
  // release() hands the image object over to the form; it must not be used here afterwards.
  pForm->AppendObject(image.release());
  // Has to come last, since it writes the stream from the object list and the resources set up
  // above.
  WritePageDesignContent(pForm);
  return CFX_FloatRect(0, 0, static_cast<float>(width), static_cast<float>(height));
}

CFX_FloatRect SourceContentToForm(const _tagPDE_PD_SOURCEFILE& source, CPDF_Form* pForm) {
  CFX_FloatRect box;
  if (source.fileKind == 1) box = ImageToForm(source.fileName, pForm);
  else if (source.fileKind == 2) box = PdfPageToForm(source, pForm);
  // Catches every failure in one test, including a null form and an unknown fileKind, which leave
  // the box at zero. Past this point pForm can be used without a check.
  if (box.right <= box.left || box.top <= box.bottom) return CFX_FloatRect();
  auto* pGroup = new CPDF_Dictionary;
  pGroup->SetAtBoolean("K", TRUE);
  pGroup->SetAtName("S", "Transparency");
  pGroup->SetAtName("Type", "Group");
  CPDF_Document* pDoc = pForm->GetDocument();
  // The group is made an indirect object and the form dictionary just refers to it.
  pForm->GetFormDict()->SetAtReference("Group", pDoc, pDoc->AddIndirectObject(pGroup));
  return box;
}

std::unique_ptr<CFX_DIBitmap> RenderPageToBitmap(CPDF_Page* pPage, CPDF_Document* pDoc, int width, int height,
                                                 const CPDF_RenderOptions* pOptions) {
  if (!pPage || !pDoc) return nullptr;
  // The fallback options and their context live to the end of the function because the renderer
  // reads them through pointers.
  CPDF_RenderOptions ownOptions;
  std::unique_ptr<CPDF_OCContext> ownContext;
  if (!pOptions) {
    ownContext = std::make_unique<CPDF_OCContext>(pDoc, CPDF_OCContext::View);
    ownOptions.m_pOCContext = ownContext.get();
    ownOptions.m_Flags = kPreviewRenderFlags;
    pOptions = &ownOptions;
  }
  // Only when both sizes are missing is the page's own size taken. With 100 by 0 this is skipped
  // and the test further down returns null.
  if (width <= 0 && height <= 0) {
    const CFX_FloatRect box = pPage->GetPageBBox();
    double w = box.right - box.left, h = box.top - box.bottom;
    // An odd number of quarter turns lays the page on its side: a 612 by 792 page turned once
    // becomes 792 by 612.
    if (pPage->GetPageRotation() % 2) std::swap(w, h);
    // A page of hostile size is drawn smaller rather than refused.
    if (w * h > static_cast<double>(kMaxPreviewPixels)) {
      // Both sides shrink by the same factor, which keeps the proportions. A page of 14400 by
      // 14400 gets a scale of about 0.402 and becomes 5792 by 5792, just under the 33554432 pixel
      // limit.
      const double scale = std::sqrt(static_cast<double>(kMaxPreviewPixels) / (w * h));
      w *= scale;
      h *= scale;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
  }
  // A size given by the caller is refused when too large, not scaled. The product is taken in long
  // long, as two int sizes could overflow.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPreviewPixels) return nullptr;
  std::unique_ptr<CFX_DIBitmap> bitmap = NewTransparentBitmap(width, height);
  if (!bitmap) return nullptr;
  CFX_FxgeDevice device;
  if (!device.Attach(bitmap.get())) return nullptr;
  // An unparsed page has no objects yet and would render empty.
  if (!pPage->IsParsed()) pPage->ParseContent();
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, 0, 0, width, height, 0);
  CPDF_RenderContext context(pPage);
  context.AppendObjectList(pPage, &matrix);
  context.Render(&device, pOptions);
  return bitmap;
}

// Unlike a page, a form box over the pixel limit is refused and not scaled down, and so is one
// less than a pixel wide or high.
std::unique_ptr<CFX_DIBitmap> RenderFormToBitmap(CPDF_Form* pForm, CPDF_Document* pDoc, const CFX_FloatRect& box) {
  const double bw = box.right - box.left, bh = box.top - box.bottom;
  if (!pForm || bw <= 0 || bh <= 0 || bw * bh > static_cast<double>(kMaxPreviewPixels)) return nullptr;
  const int w = static_cast<int>(bw), h = static_cast<int>(bh);
  if (w <= 0 || h <= 0) return nullptr;
  std::unique_ptr<CFX_DIBitmap> bitmap = NewTransparentBitmap(w, h);
  if (!bitmap) return nullptr;
  CFX_FxgeDevice device;
  if (!device.Attach(bitmap.get())) return nullptr;
  // Moves the box's top left corner to pixel (0, 0) and turns y downwards. For the box 10, 20,
  // 110, 70 (left, bottom, right, top), y = 70 lands on row 0 and y = 20 on row 50.
  const CFX_Matrix matrix(static_cast<float>(w / bw), 0, 0, static_cast<float>(-h / bh), -box.left, box.top);
  if (!pForm->IsParsed()) pForm->ParseContent();
  CPDF_OCContext context(pDoc, CPDF_OCContext::View);
  CPDF_RenderOptions options;
  options.m_pOCContext = &context;
  options.m_Flags = kPreviewRenderFlags;
  CPDF_RenderContext render(pDoc);
  render.AppendObjectList(pForm, &matrix);
  render.Render(&device, &options);
  return bitmap;
}

// Stops at the first page that loads, so damaged pages before it do not make the document
// unusable.
int HasLoadablePage(CPDF_Document* pDoc) {
  if (!pDoc) return 0;
  const int count = pDoc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Page page;
    if (CPDF_Dictionary* pDict = pDoc->GetPage(i); pDict && page.Load(pDoc, pDict)) return 1;
  }
  return 0;
}

void CollectFilesByExtensions(const CFX_WideString& folder, const CFX_WideString& pattern,
                              std::vector<CFX_WideString>* pOut) {
  if (!pOut) return;
  // "*.xml;*.txt;" names xml and txt.
  std::vector<CFX_WideString> extensions;
  // Each dot starts an extension that runs to the next semicolon or the end. In "*.xml;*.txt;" the
  // dot at 1 and the semicolon at 5 give Mid(2, 3), "xml"; the dot at 7 then gives "txt".
  for (int dot = pattern.Find(u'.'); dot >= 0; dot = pattern.Find(u'.', dot + 1)) {
    int end = pattern.Find(u';', dot + 1);
    CFX_WideString ext = end < 0 ? pattern.Mid(dot + 1) : pattern.Mid(dot + 1, end - dot - 1);
    ext.MakeLower();
    extensions.push_back(ext);
  }
  // A subfolder is listed where the walk meets it; a link to a folder is
  // not followed (one to a parent would never end).
  std::error_code ec;
  // The error_code forms keep the file system from throwing. A folder that cannot be opened yields
  // no files, and an error during the walk ends it with the files found so far.
  std::filesystem::recursive_directory_iterator it(FsPath(folder), std::filesystem::directory_options::skip_permission_denied, ec);
  for (const std::filesystem::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec so that one entry whose type cannot be read is skipped without ending the
    // walk.
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_directory(ignored)) continue;
    const CFX_WideString name = CFX_WideString::FromUTF8(it->path().filename().string());
    const int dot = name.ReverseFind(u'.');
    CFX_WideString ext = dot >= 0 ? name.Mid(dot + 1) : name;
    ext.MakeLower();
    const CFX_WideString full = CFX_WideString::FromUTF8(it->path().string());
    if (extensions.empty()) {
      pOut->push_back(full);
      continue;
    }
    for (const CFX_WideString& wanted : extensions)
      if (ext == wanted) pOut->push_back(full);
  }
}

int pagedesign::FileExists(const CFX_WideString& path) {
  // A folder counts as existing too. A failed query sets ec and reads as not existing; an empty
  // path is answered without asking.
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::exists(FsPath(path), ec) ? 1 : 0;
}
