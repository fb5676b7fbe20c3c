/*
 * Converts signature appearance styles to and from the pages of a PDF file and keeps them in
 * memory as an owned list. Load parses the file and lets ReadStyle turn each page that carries a
 * style dictionary into one entry; Save builds a new document and lets WriteStyle fill one page
 * per entry, in list order. The two must agree on keys, defaults and colour layout, or a saved
 * style comes back changed. A change counter, raised by NewStyle, lowered by DiscardLastStyle and
 * cleared by a successful Save, tells the owner whether writing is due.
 */
#include "security/sign/CSG_SigStyleData.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "api/IPDE_App.h"
#include "app/core/document_writer.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "security/sign/CSG_Module.h"

namespace {

constexpr UINT kStandardStyleText = 20052;

// Mode 2 uses no imported image: WriteStyle and ReadStyle handle one for mode 1 only.
void ShowEverything(SigAppearanceStyle* style) {
  style->graphicMode = 2;
  style->showDN = style->showDate = style->showLabels = style->showLocation = style->showLogo = style->showName =
      style->showReason = 1;
}

// The image's bitmap with the alpha of its soft mask, when it has one.
std::unique_ptr<CFX_DIBitmap> LoadImageWithMask(CPDF_ImageObject* pImage, CPDF_Document* pDoc) {
  // The fallback is the plain bitmap: it is returned when there is no soft mask, when the mask
  // cannot be loaded or converted, or when its size differs, since the loop below reads both at
  // the same x and y.
  std::unique_ptr<CFX_DIBitmap> bitmap = pImage->LoadDIBitmap(pDoc);
  CPDF_Stream* stream = pImage->GetStream();
  CPDF_Stream* smask = stream ? stream->GetDict()->GetStream("SMask") : nullptr;
  if (!bitmap || !smask) return bitmap;
  CPDF_ImageObject maskObject;
  maskObject.SetStream(smask);
  std::unique_ptr<CFX_DIBitmap> mask = maskObject.LoadDIBitmap(pDoc);
  if (!mask || mask->GetWidth() != bitmap->GetWidth() || mask->GetHeight() != bitmap->GetHeight()) return bitmap;
  auto result = bitmap->CloneConvert(FXDIB_Argb);
  if (!result) return bitmap;
  for (int y = 0; y < result->GetHeight(); ++y)
    for (int x = 0; x < result->GetWidth(); ++x) {
      const FX_ARGB m = mask->GetPixel(x, y);  // gray: every channel alike
      // Keeps the colour and replaces the alpha by the mask's low byte: pixel 0xFF204060 with mask
      // value 0x80 becomes 0x80204060.
      result->SetPixel(x, y, (result->GetPixel(x, y) & 0xFFFFFF) | ((m & 0xFF) << 24));
    }
  return result;
}

}  // namespace

// Builds the path with exactly one slash before the subfolder: both "/data/app" and "/data/app/"
// give "/data/app/Signature/". An empty result means there is no place to store anything, and
// GetPath, Load and Save pass that on.
std::string GetSignatureFolder(IPDE_App* pApp) {
  CFX_WideString folder;
  if (!pApp || pApp->GetAppDataFolder(folder).IsEmpty()) return std::string();
  std::string path = folder.UTF8Encode().c_str();
  if (path.back() != '/') path += '/';
  path += "Signature/";
  // Creates one level only, so the application-data folder must exist already. A folder that is
  // there makes mkdir fail and stays as it is.
  mkdir(path.c_str(), 0700);
  return path;
}

CSG_SigStyleData::CSG_SigStyleData(CSG_Module* pModule)
    : m_Folder(GetSignatureFolder(pModule ? pModule->GetApp() : nullptr)) {}

CSG_SigStyleData::~CSG_SigStyleData() = default;

// The collection keeps ownership. The pointer stays valid while other styles are added or removed,
// because the vector holds pointers and not the styles themselves.
SigAppearanceStyle* CSG_SigStyleData::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? m_Styles[static_cast<size_t>(index)].get() : nullptr;
}

void CSG_SigStyleData::WriteStyle(CPDF_Dictionary* pPage, const SigAppearanceStyle& style, CPDF_Document* pDoc) {
  auto* dict = new CPDF_Dictionary;
  dict->SetAtBoolean("DN", style.showDN != 0);
  dict->SetAtBoolean("Date", style.showDate != 0);
  dict->SetAtBoolean("Label", style.showLabels != 0);
  dict->SetAtBoolean("Location", style.showLocation != 0);
  dict->SetAtBoolean("Logo", style.showLogo != 0);
  dict->SetAtBoolean("Name", style.showName != 0);
  dict->SetAtBoolean("Reason", style.showReason != 0);
  dict->SetAtString("DisplayTitle", style.title);
  dict->SetAtInteger("TxtDir", style.textDirection);
  dict->SetAtInteger("IconType", style.graphicMode);
  dict->SetAtInteger("Opactify", style.imageOpacity);
  auto* color = new CPDF_Dictionary;
  // The colour is 0x00BBGGRR, red in the low byte: 0x336699 is stored as Red 153, Green 102, Blue
  // 51, and ReadStyle shifts them back into the same places.
  color->SetAtInteger("Red", static_cast<int>(style.textColor & 0xFF));
  color->SetAtInteger("Green", static_cast<int>((style.textColor >> 8) & 0xFF));
  color->SetAtInteger("Blue", static_cast<int>((style.textColor >> 16) & 0xFF));
  dict->SetAt("Color", color);
  pPage->SetAt("TessalSignStyle", dict);

  // The imported image as the page's only content, over the whole page.
  if (style.graphicMode != 1 || !style.image || !pDoc) return;
  CPDF_ImageObject image;
  if (!image.SetImage(style.image.get(), pDoc) || !image.GetStream()) return;
  const int w = style.image->GetWidth(), h = style.image->GetHeight();
  pPage->SetAtRect("MediaBox", CFX_FloatRect(0, 0, static_cast<float>(w), static_cast<float>(h)));
  auto* resources = new CPDF_Dictionary;
  auto* xobjects = new CPDF_Dictionary;
  // The page refers to the image by object number, so the image stream has to be an indirect
  // object of the same document.
  xobjects->SetAtReference("Im0", pDoc, image.GetStream()->GetObjNum());
  resources->SetAt("XObject", xobjects);
  pPage->SetAt("Resources", resources);
  // An image is drawn in a unit square, so the matrix scales it to the page: 200 by 80 pixels give
  // "q 200 0 0 80 0 0 cm /Im0 Do Q", which fills the 200 by 80 MediaBox set above.
  const std::string content = "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm /Im0 Do Q\n";
  auto* contents = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()),
                                   new CPDF_Dictionary);
  pPage->SetAtReference("Contents", pDoc, pDoc->AddIndirectObject(contents));
}

// Missing flags read as off, a missing opacity as 100, and a missing colour dictionary leaves the
// new style's own colour.
std::unique_ptr<SigAppearanceStyle> CSG_SigStyleData::ReadStyle(CPDF_Dictionary* pPage, CPDF_Document* pDoc) {
  const CPDF_Dictionary* dict = pPage ? pPage->GetDict("TessalSignStyle") : nullptr;
  if (!dict) return nullptr;
  auto style = std::make_unique<SigAppearanceStyle>();
  style->showDN = dict->GetBoolean("DN", FALSE) ? 1 : 0;
  style->showDate = dict->GetBoolean("Date", FALSE) ? 1 : 0;
  style->showLabels = dict->GetBoolean("Label", FALSE) ? 1 : 0;
  style->showLocation = dict->GetBoolean("Location", FALSE) ? 1 : 0;
  style->showLogo = dict->GetBoolean("Logo", FALSE) ? 1 : 0;
  style->showName = dict->GetBoolean("Name", FALSE) ? 1 : 0;
  style->showReason = dict->GetBoolean("Reason", FALSE) ? 1 : 0;
  style->title = dict->GetUnicodeText("DisplayTitle");
  style->textDirection = dict->GetInteger("TxtDir", 0);
  style->graphicMode = dict->GetInteger("IconType", 0);
  style->imageOpacity = dict->GetInteger("Opactify", 100);
  if (const CPDF_Dictionary* color = dict->GetDict("Color")) {
    style->textColor = static_cast<DWORD>(color->GetInteger("Red") & 0xFF) |
                       (static_cast<DWORD>(color->GetInteger("Green") & 0xFF) << 8) |
                       (static_cast<DWORD>(color->GetInteger("Blue") & 0xFF) << 16);
  }
  if (style->graphicMode == 1) {
    // The image is the page's first object (its soft mask comes with it).
    if (pDoc) {
      CPDF_Page page;
      if (page.Load(pDoc, pPage, FALSE)) {
        page.ParseContent();
        FX_POSITION pos = page.GetFirstObjectPosition();
        CPDF_PageObject* first = pos ? page.GetObjectAt(pos) : nullptr;
        if (first && first->GetType() == PDFPAGE_IMAGE) style->image = LoadImageWithMask(static_cast<CPDF_ImageObject*>(first), pDoc);
      }
    }
    // Mode 1 without a bitmap cannot be drawn, so the style drops to mode 0 and is still returned.
    if (!style->image) style->graphicMode = 0;
  }
  return style;
}

// Appends without clearing, so a second call would list the file's styles twice. Pages without a
// style are skipped, which means a list index need not equal a page number. The change counter is
// left alone: loading is not a modification.
int CSG_SigStyleData::Load() {
  const std::string path = GetPath();
  if (path.empty()) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument()) return 0;
  CPDF_Document* doc = parser.GetDocument();
  for (int i = 0; i < doc->GetPageCount(); ++i)
    if (std::unique_ptr<SigAppearanceStyle> style = ReadStyle(doc->GetPage(i), doc)) m_Styles.push_back(std::move(style));
  return 1;
}

bool CSG_SigStyleData::Save() {
  const std::string path = GetPath();
  if (path.empty()) return false;
  if (m_Styles.empty()) {
    // No styles: no file.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) return false;
    m_Changes = 0;
    return true;
  }
  // A file that cannot be replaced keeps its styles.
  if (!CanReplaceFile(path)) return false;
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return false;
  for (size_t i = 0; i < m_Styles.size(); ++i) {
    CPDF_Dictionary* page = doc.CreateNewPage(static_cast<int>(i));
    if (!page) return false;
    WriteStyle(page, *m_Styles[i], &doc);
  }
  // The old file stays in place until Commit, which is reached only after the writer and Finish
  // have succeeded. Any earlier return leaves the change counter standing, so IsModified still
  // reports unsaved styles.
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(path);
  if (!out) return false;
  CPDF_Creator writer(&doc);
  if (!writer.Create(out.get()) || !out->Finish() || !out->Commit()) return false;
  m_Changes = 0;
  return true;
}

// The new style is in the list at once, before the user has confirmed it; a caller whose dialog is
// cancelled has to call DiscardLastStyle.
SigAppearanceStyle* CSG_SigStyleData::NewStyle() {
  auto style = std::make_unique<SigAppearanceStyle>();
  ShowEverything(style.get());
  m_Styles.push_back(std::move(style));
  ++m_Changes;
  return m_Styles.back().get();
}

// Takes back the latest NewStyle, so it must run before another style is appended. The counter
// returns to its earlier value, and pointers to the dropped style become invalid.
void CSG_SigStyleData::DiscardLastStyle() {
  if (m_Styles.empty()) return;
  m_Styles.pop_back();
  --m_Changes;
}

// Later styles move down by one index, while pointers to them stay valid.
void CSG_SigStyleData::RemoveStyle(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_Styles.erase(m_Styles.begin() + index);
}

// A style being edited is passed as `ignore`, so keeping its own title is no clash.
int CSG_SigStyleData::TitleExists(const CFX_WideString& title, const SigAppearanceStyle* ignore) const {
  for (const auto& style : m_Styles)
    if (style.get() != ignore && style->title == title) return 1;
  return 0;
}

// This style never enters m_Styles, so Save does not write it and TitleExists does not see its
// title. The English title serves when there is no host or its language string is empty.
std::unique_ptr<SigAppearanceStyle> CSG_SigStyleData::GetStandardStyle(IPDE_App* pApp) {
  auto style = std::make_unique<SigAppearanceStyle>();
  if (pApp) pApp->LoadLangString(style->title, "Quillon", kStandardStyleText);
  if (style->title.IsEmpty()) style->title = u"Standard Style";
  ShowEverything(style.get());
  return style;
}
